#include "setup/engine/system/listed_name_win32.h"

#include <windows.h>

#include <mutex>

#include "core/text_convert.h"
#include "setup/engine/system/listed_name.h"

namespace setup::engine {
namespace {

// Process-wide like the trace log it feeds: the walks run on the script's and the workers'
// threads alike.
struct LeftEntryReport
{
    std::mutex lock;
    std::function<void(const std::string&)> report;
};

LeftEntryReport& Report()
{
    static LeftEntryReport report;
    return report;
}

void ReportLine(const std::string& line)
{
    LeftEntryReport& sink = Report();
    const std::lock_guard<std::mutex> hold(sink.lock);
    if (sink.report)
        sink.report(line);
}

void ReportLeft(const std::string& folder, const std::wstring& listed)
{
    ReportLine("Left alone, its name has no ANSI form of its own: " + folder +
               ShownListedName(listed));
}

}  // namespace

std::optional<std::string> OwnAnsiName(const std::wstring& listed, const std::string& folder)
{
    const UINT codePage = FileApiCodePage();
    std::string ansi = core::WideToAnsi(listed, codePage);
    if (IsOwnListedName(listed, core::AnsiToWide(ansi, codePage)))
        return ansi;
    ReportLeft(folder, listed);
    return std::nullopt;
}

std::optional<std::string> OwnAnsiPath(const std::wstring& path)
{
    // Separators are the path's own here; each name must come back as itself.
    if (std::optional<std::string> own = core::OwnAnsiPathOrShortForm(path))
        return own;
    ReportLine("Not taken, its name has neither an ANSI form of its own nor a short form: " +
               ShownListedName(path));
    return std::nullopt;
}

void SetLeftEntryReport(std::function<void(const std::string& line)> report)
{
    LeftEntryReport& sink = Report();
    const std::lock_guard<std::mutex> hold(sink.lock);
    sink.report = std::move(report);
}

}  // namespace setup::engine
