#include "setup/sysconfig/trace_log.h"

namespace setup::sysconfig {

void TraceLog::Write(const std::string& path, std::string_view line)
{
    if (path.empty())
        return;
    const bool startAnew = m_firstWrite;
    m_firstWrite = false;
    const std::string text = std::string(line) + "\r\n";
    if (!m_format.unicode || !m_format.ansiToUtf16) {
        AppendTraceLogBytes(path, startAnew, text);
        return;
    }
    // No byte-order mark and no terminating zero: the characters before any zero, two bytes each.
    std::u16string wide = m_format.ansiToUtf16(text);
    wide.resize(wide.find(u'\0') == std::u16string::npos ? wide.size() : wide.find(u'\0'));
    std::string bytes;
    for (char16_t c : wide) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    AppendTraceLogBytes(path, startAnew, bytes);
}

void WriteTraceLog(const std::string& path, std::string_view line)
{
    ProcessTraceLog().Write(path, line);
}

}  // namespace setup::sysconfig
