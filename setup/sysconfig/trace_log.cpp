/*
 * Writes trace log lines through one mutex, so writes from any thread are serialized. Each write
 * asks the files object to ready the file, and only the process's first write asks for it to be
 * emptied. A non-empty notice returned by Open is written before the line. Each line gets CR LF
 * and, in the Unicode format, is converted to little-endian UTF-16 bytes.
 */
#include "setup/sysconfig/trace_log.h"

namespace setup::sysconfig {

std::string TraceLog::Encoded(std::string_view line) const
{
    const std::string text = std::string(line) + "\r\n";
    if (!m_format.unicode || !m_format.ansiToUtf16)
        return text;
    // No byte-order mark and no terminating zero: the characters before any zero, two bytes each.
    std::u16string wide = m_format.ansiToUtf16(text);
    // The text is cut at its first zero character: "ab\0c" plus CR LF keeps only "ab", which
    // becomes 4 bytes.
    wide.resize(wide.find(u'\0') == std::u16string::npos ? wide.size() : wide.find(u'\0'));
    std::string bytes;
    for (char16_t c : wide) {
        // The low byte goes first, so 'A' (0x0041) is written as 0x41 then 0x00.
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

void TraceLog::Write(const std::string& path, std::string_view line)
{
    if (path.empty())
        return;
    const std::lock_guard<std::mutex> hold(m_lock);
    const bool startAnew = m_firstWrite;
    // Cleared before Open is tried, so a failed first write still leaves later writes appending
    // rather than emptying the file.
    m_firstWrite = false;
    const std::optional<std::string> notice = m_files->Open(path, startAnew);
    if (!notice)
        return;
    if (!notice->empty())
        m_files->Append(path, Encoded(*notice));
    m_files->Append(path, Encoded(line));
}

std::string TraceLog::FileFor(const std::string& path)
{
    const std::lock_guard<std::mutex> hold(m_lock);
    return path.empty() ? std::string() : m_files->FileFor(path);
}

void WriteTraceLog(const std::string& path, std::string_view line)
{
    ProcessTraceLog().Write(path, line);
}

}  // namespace setup::sysconfig
