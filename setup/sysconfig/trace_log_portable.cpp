// Off Windows the trace log is written as ASCII taken to UTF-16LE, into plain files.
#include "setup/sysconfig/trace_log.h"

#include <filesystem>
#include <fstream>

namespace setup::sysconfig {
namespace {

class PlainTraceLogFiles final : public ITraceLogFiles
{
public:
    std::optional<std::string> Open(const std::string& path, bool startAnew) override
    {
        // The temporary stream empties the file and closes at the end of the statement, and its
        // failure is never checked.
        if (startAnew)
            std::ofstream(path, std::ios::out | std::ios::binary | std::ios::trunc);
        // An empty notice means the file is at its own path; failure shows up only in Append.
        return std::string();
    }
    bool Append(const std::string& path, std::string_view bytes) override
    {
        std::ofstream file(path, std::ios::out | std::ios::binary | std::ios::app);
        // The file is reopened in append mode for every call; the result is false when it cannot
        // be opened or the write fails.
        return file && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string FileFor(const std::string& path) override { return path; }
};

}  // namespace

std::unique_ptr<ITraceLogFiles> SystemTraceLogFiles()
{
    return std::make_unique<PlainTraceLogFiles>();
}

TraceLog& ProcessTraceLog()
{
    // Each char becomes one char16_t of the same value, with no code-page conversion.
    static TraceLog log(TraceLogFormat{
        true, [](std::string_view text) { return std::u16string(text.begin(), text.end()); }});
    return log;
}

void MakeTraceLogFolder(const std::string& path)
{
    std::error_code ignored;
    // Errors are dropped, so a folder that cannot be made shows up only when the later write
    // fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
}

}  // namespace setup::sysconfig
