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

void ReportLeft(const std::string& folder, const std::wstring& listed)
{
    LeftEntryReport& sink = Report();
    const std::lock_guard<std::mutex> hold(sink.lock);
    if (sink.report)
        sink.report("Left alone, its name has no ANSI form of its own: " + folder +
                    ShownListedName(listed));
}

}  // namespace

unsigned FileApiCodePage()
{
    return ::AreFileApisANSI() ? CP_ACP : CP_OEMCP;
}

std::optional<std::string> OwnAnsiName(const std::wstring& listed, const std::string& folder)
{
    const UINT codePage = FileApiCodePage();
    std::string ansi = core::WideToAnsi(listed, codePage);
    if (IsOwnListedName(listed, core::AnsiToWide(ansi, codePage)))
        return ansi;
    ReportLeft(folder, listed);
    return std::nullopt;
}

void SetLeftEntryReport(std::function<void(const std::string& line)> report)
{
    LeftEntryReport& sink = Report();
    const std::lock_guard<std::mutex> hold(sink.lock);
    sink.report = std::move(report);
}

}  // namespace setup::engine
