/*
 * Converts the engine's worker state to and from script variables. CheckCancel turns the shared
 * cancel flag into the -1 or 1 answer a worker wait reads. ReadThreadProgress and
 * SetThreadProgress read and store the TARQ_th progress values as decimal text.
 * VariableWorkerReport wraps a variable manager, so a worker's progress, finished and cancelled
 * state all pass through those variables, the last two as the text TRUE or FALSE.
 */
#include "setup/engine/workers/worker_protocol.h"

#include <string>

#include "setup/engine/script/variable_manager.h"
#include "setup/rtl/int_text.h"

namespace setup::engine {

int CheckCancel(const WorkerFlags& flags)
{
    // -1 is the value a wait's checkCancel step treats as a request to terminate the worker.
    return flags.cancelled ? -1 : 1;
}

StoredProgress ReadThreadProgress(const TVariableManager& variables)
{
    StoredProgress stored;
    stored.text = variables.GetValue("TARQ_thProgressText");
    // Each number comes back optional; SetThreadProgress turns an empty one into 0 when it keeps
    // the stored progress.
    stored.position = rtl::TryStrToInt64(variables.GetValue("TARQ_thProgress"));
    stored.max = rtl::TryStrToInt64(variables.GetValue("TARQ_thMax"));
    stored.min = rtl::TryStrToInt64(variables.GetValue("TARQ_thMin"));
    return stored;
}

void SetThreadProgress(TVariableManager& variables, std::string_view text, std::int64_t position,
                       std::int64_t max, std::int64_t min)
{
    std::string progressText(text);
    // The stored text and numbers are written back as they are, so a stored position of -1 again
    // leaves the numbers untouched.
    if (text == kKeepProgress) {
        const StoredProgress stored = ReadThreadProgress(variables);
        progressText = stored.text;
        position = stored.position.value_or(0);
        max = stored.max.value_or(0);
        min = stored.min.value_or(0);
    }
    // Stored directly, one by one: these are the engine's own values, never held back by a
    // command-line assignment, and a reader tolerates a new maximum beside an old position.
    if (position != -1) {
        // A position of -1 updates only the text, for example Progress("copying", -1, 0, 0) keeps
        // the old bar.
        variables.SetValue("TARQ_thMax", std::to_string(max));
        variables.SetValue("TARQ_thMin", std::to_string(min));
        variables.SetValue("TARQ_thProgress", std::to_string(position));
    }
    // kIgnoreProgressText lets a caller move the position while the displayed text stays.
    if (progressText != kIgnoreProgressText)
        variables.SetValue("TARQ_thProgressText", progressText);
}

void VariableWorkerReport::Progress(std::string_view text, std::int64_t position, std::int64_t max,
                                    std::int64_t min)
{
    SetThreadProgress(m_variables, text, position, max, min);
}

void VariableWorkerReport::SetFinished(bool finished)
{
    m_variables.Update("TARQ_thFinished", finished ? "TRUE" : "FALSE");
}

void VariableWorkerReport::ClearCancel()
{
    m_variables.Update("TARQ_thCancelled", "FALSE");
}

bool VariableWorkerReport::Finished() const
{
    return m_variables.GetValue("TARQ_thFinished") == "TRUE";
}

bool VariableWorkerReport::CancelRequested() const
{
    // CancelRequested and NoCancelRecorded are not opposites: a value that is neither TRUE nor
    // FALSE, such as an unset one, makes both false.
    return m_variables.GetValue("TARQ_thCancelled") == "TRUE";
}

bool VariableWorkerReport::NoCancelRecorded() const
{
    return m_variables.GetValue("TARQ_thCancelled") == "FALSE";
}

}  // namespace setup::engine
