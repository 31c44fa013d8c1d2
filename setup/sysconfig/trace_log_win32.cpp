// The process's trace log as the running Windows writes it.
#include <windows.h>

#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/sysconfig/trace_log.h"

namespace setup::sysconfig {
namespace {

constexpr DWORD kAccess = GENERIC_WRITE | FILE_READ_ATTRIBUTES;
// Shared as the runtime's files are, so a reader or another writer of the log is not locked out.
constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

core::UniqueFile OpenAsItself(const std::wstring& path, DWORD disposition)
{
    return core::UniqueFile(::CreateFileW(path.c_str(), kAccess, kShare, nullptr, disposition,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
}

// The log's file opened as itself: an existing one, else a new one made where nothing is (a new
// file is never made through a link that names nothing yet). Nothing when the name holds a link,
// a file with other names (its data is another name's too) or what cannot be told.
core::UniqueFile OpenLogFile(const std::wstring& path)
{
    core::UniqueFile file = OpenAsItself(path, OPEN_EXISTING);
    if (!file && ::GetLastError() == ERROR_FILE_NOT_FOUND) {
        file = OpenAsItself(path, CREATE_NEW);
        if (!file && ::GetLastError() == ERROR_FILE_EXISTS)
            file = OpenAsItself(path, OPEN_EXISTING);
    }
    if (!file || !core::IsSoleFile(file.Get(), path))
        return {};
    return file;
}

}  // namespace

bool AppendTraceLogBytes(const std::string& path, bool startAnew, std::string_view bytes)
{
    const std::wstring full = core::FullPathName(core::AnsiToWide(path));
    if (full.empty())
        return false;
    const core::UniqueFile file = OpenLogFile(full);
    if (!file)
        return false;
    LARGE_INTEGER none{};
    if (startAnew ? !::SetEndOfFile(file.Get())
                  : !::SetFilePointerEx(file.Get(), none, nullptr, FILE_END))
        return false;
    DWORD written = 0;
    return ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

TraceLog& ProcessTraceLog()
{
    static TraceLog log(
        TraceLogFormat{(::GetVersion() & 0x80000000u) == 0,  // the high bit marks Windows 9x
                       [](std::string_view text) {
                           const std::wstring wide = core::AnsiToWide(text);
                           return std::u16string(wide.begin(), wide.end());
                       }});
    return log;
}

}  // namespace setup::sysconfig
