// The setup program's trace log: the file named by "/l=", one line per stage mark. The first
// write of a process starts the file anew; later writes append.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace setup::sysconfig {

struct TraceLogFormat
{
    // Windows NT writes UTF-16LE lines (converted from the ANSI code page); Windows 9x ANSI lines.
    bool unicode = true;
    std::function<std::u16string(std::string_view)> ansiToUtf16;
};

// The files behind the log's names.
class ITraceLogFiles
{
public:
    virtual ~ITraceLogFiles() = default;
    // Readies the file for the name `path` before a write, emptied when `startAnew`; nothing when
    // there is none. A text returned that is not empty is a line saying why the file is not at
    // `path` but beside it or in the run's temporary folder, which goes first into that file.
    virtual std::optional<std::string> Open(const std::string& path, bool startAnew) = 0;
    // Adds bytes at the end of the file opened for `path`; false when nothing was written.
    virtual bool Append(const std::string& path, std::string_view bytes) = 0;
    // The file opened for `path` in the ANSI code page, for Windows Installer to add its own log
    // to by that name; empty when there is none.
    virtual std::string FileFor(const std::string& path) = 0;
};

// The running system's: on Windows made new or judged as the run's own, and held (trace_log_win32).
std::unique_ptr<ITraceLogFiles> SystemTraceLogFiles();

class TraceLog
{
public:
    explicit TraceLog(TraceLogFormat format,
                      std::unique_ptr<ITraceLogFiles> files = SystemTraceLogFiles())
        : m_format(std::move(format)), m_files(std::move(files))
    {}

    // Appends line + CR LF to the file at path; nothing when path is empty. Failures lose the line.
    // Any thread may write.
    void Write(const std::string& path, std::string_view line);
    // Cleared by the first write of the process, whether a stage mark or an install header block.
    bool FirstWritePending() const { return m_firstWrite; }
    // The file the log writes for `path` (Windows Installer appends its own log there); empty when
    // it has none.
    std::string FileFor(const std::string& path);

private:
    std::string Encoded(std::string_view line) const;

    TraceLogFormat m_format;
    std::unique_ptr<ITraceLogFiles> m_files;
    std::mutex m_lock;
    bool m_firstWrite = true;
};

// The process's trace log, in the format of the running system.
TraceLog& ProcessTraceLog();
// Writes to the process's trace log at the engine's current trace-log path.
void WriteTraceLog(const std::string& path, std::string_view line);

// Makes the folder of a log path with its missing parents, never through a link in the part that
// is there.
void MakeTraceLogFolder(const std::string& path);

}  // namespace setup::sysconfig
