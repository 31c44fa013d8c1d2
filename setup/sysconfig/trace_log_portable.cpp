// Off Windows the trace log is written as ASCII taken to UTF-16LE.
#include "setup/sysconfig/trace_log.h"

#include <fstream>

namespace setup::sysconfig {

bool AppendTraceLogBytes(const std::string& path, bool startAnew, std::string_view bytes)
{
    std::ofstream file(
        path, std::ios::out | std::ios::binary | (startAnew ? std::ios::trunc : std::ios::app));
    return file && file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TraceLog& ProcessTraceLog()
{
    static TraceLog log(TraceLogFormat{
        true, [](std::string_view text) { return std::u16string(text.begin(), text.end()); }});
    return log;
}

}  // namespace setup::sysconfig
