#include "setup/engine/system/program_group_win32.h"

#include <windows.h>

#include <algorithm>

#include "setup/engine/system/unwaited_programs_win32.h"

namespace setup::engine {
namespace {

// The ids of the job's processes still running.
std::vector<DWORD> MemberIds(HANDLE job)
{
    std::vector<ULONG_PTR> buffer(64);
    for (;;) {
        const DWORD bytes =
            static_cast<DWORD>(offsetof(JOBOBJECT_BASIC_PROCESS_ID_LIST, ProcessIdList) +
                               buffer.size() * sizeof(ULONG_PTR));
        std::vector<unsigned char> block(bytes);
        auto* list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(block.data());
        list->NumberOfAssignedProcesses = static_cast<DWORD>(buffer.size());
        if (::QueryInformationJobObject(job, JobObjectBasicProcessIdList, list, bytes, nullptr) ||
            ::GetLastError() == ERROR_MORE_DATA) {
            if (list->NumberOfAssignedProcesses > list->NumberOfProcessIdsInList &&
                buffer.size() < list->NumberOfAssignedProcesses + 16) {
                buffer.resize(list->NumberOfAssignedProcesses + 16);
                continue;
            }
            std::vector<DWORD> ids;
            for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i)
                ids.push_back(static_cast<DWORD>(list->ProcessIdList[i]));
            return ids;
        }
        return {};
    }
}

// The member `id` as the system tells it apart, while it still runs. A process given the id of a
// member that ended since the list was read is noted too, which only keeps the folder longer.
std::optional<StartedProgram> RunningMember(DWORD id)
{
    const core::UniqueProcess process(
        ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
    if (!process || ::WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT)
        return std::nullopt;
    return StartedProgramOf(process.Get());
}

}  // namespace

void ProgramGroup::Form()
{
    if (m_tried)
        return;
    m_tried = true;
    core::UniqueKernelHandle job(::CreateJobObjectW(nullptr, nullptr));
    if (!job) {
        m_whyNot = "no job object can be made (error " + std::to_string(::GetLastError()) + ")";
        return;
    }
    // The group only tells who is a member: a program that asks to leave it (some installers start
    // their own engine so) may, and nothing ends with the run.
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
    ::SetInformationJobObject(job.Get(), JobObjectExtendedLimitInformation, &limits,
                              sizeof(limits));
    if (!::AssignProcessToJobObject(job.Get(), ::GetCurrentProcess())) {
        m_whyNot = "the run's process is in a job that takes it into no other (error " +
                   std::to_string(::GetLastError()) + ")";
        return;
    }
    m_job = std::move(job);
}

void ProgramGroup::Started(void* process)
{
    if (process == nullptr)
        return;
    BOOL member = FALSE;
    const bool joined =
        m_job &&
        ((::IsProcessInJob(static_cast<HANDLE>(process), m_job.Get(), &member) && member) ||
         ::AssignProcessToJobObject(m_job.Get(), static_cast<HANDLE>(process)));
    const std::lock_guard<std::mutex> lock(m_lock);
    m_anyStarted = true;
    if (joined)
        return;
    if (const std::optional<StartedProgram> program = StartedProgramOf(process))
        m_outside.push_back(*program);
}

ProgramsAtTheEnd ProgramGroup::AtTheEnd() const
{
    ProgramsAtTheEnd end;
    end.everyStartKnown = Formed();
    if (m_job) {
        for (const DWORD id : MemberIds(m_job.Get())) {
            if (id == ::GetCurrentProcessId())
                continue;
            if (const std::optional<StartedProgram> program = RunningMember(id))
                end.stillRunning.push_back(*program);
        }
    }
    const std::lock_guard<std::mutex> lock(m_lock);
    end.anyStarted = m_anyStarted;
    for (const StartedProgram& program : m_outside) {
        if (!ProgramHasEnded(program) && std::find(end.stillRunning.begin(), end.stillRunning.end(),
                                                   program) == end.stillRunning.end())
            end.stillRunning.push_back(program);
    }
    return end;
}

}  // namespace setup::engine
