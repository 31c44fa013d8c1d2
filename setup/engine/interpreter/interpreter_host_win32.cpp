/*
 * Implements the interpreter's host interfaces on Win32. The Run value is deleted from both hives,
 * and owner and organization come from the CurrentVersion key. Dates and times use the user's
 * locale, files are tested, listed and read, and message boxes and the setup's window are shown,
 * hidden and restored. Registry and formatting failures come back as empty text or are ignored.
 */
#include "setup/engine/interpreter/interpreter_host_win32.h"

#include <windows.h>

#include <algorithm>

#include "core/unique_handle.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/rtl/stream.h"
#include "setup/rtl/thread_win32.h"

namespace setup::engine {

namespace {

constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

void DeleteValue(HKEY root, const std::string& name)
{
    // Opens with set-value access only. A key that cannot be opened is skipped, so a missing key
    // or a denied hive is no failure.
    core::UniqueKey key;
    if (::RegOpenKeyExA(root, kRunKey, 0, KEY_SET_VALUE, key.Put()) == ERROR_SUCCESS)
        ::RegDeleteValueA(key.Get(), name.c_str());
}

// A missing key or value, or a value that is not text, reads as the empty text: USERNAME is
// read at start, and an odd value there must not end the whole setup.
std::string ReadCurrentVersionValue(const char* valueName)
{
    // The values are read under "Windows NT" on NT systems and under "Windows" otherwise.
    const std::string path = std::string("SOFTWARE\\Microsoft\\") +
                             (engine::IsWindowsNT() ? "Windows NT" : "Windows") +
                             "\\CurrentVersion\\";
    core::UniqueKey key;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
        return {};
    DWORD type = 0;
    DWORD size = 0;
    // This first call passes no buffer and only asks for the type and the size in bytes.
    if (::RegQueryValueExA(key.Get(), valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return {};
    if (type != REG_SZ && type != REG_EXPAND_SZ)
        return {};
    // The stored size usually counts a terminating zero. A value "Owner" stored in 6 bytes reads
    // as "Owner\0", and the first zero found below cuts it back to "Owner".
    std::string value(size, '\0');
    if (size != 0 &&
        ::RegQueryValueExA(key.Get(), valueName, nullptr, &type,
                           reinterpret_cast<BYTE*>(value.data()), &size) != ERROR_SUCCESS)
        return {};
    // If the second call reports fewer bytes than the first, the string shrinks to that size.
    value.resize(std::min<size_t>(size, value.size()));
    const size_t end = value.find('\0');
    if (end != std::string::npos)
        value.erase(end);
    return value;
}

std::string FormatNow(bool date)
{
    // The buffer holds 256 characters. A format that fails or does not fit returns length 0 and so
    // gives empty text.
    char buffer[256] = {};
    const int length =
        date ? ::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer,
                                sizeof buffer)
             : ::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer) : std::string();
}

}  // namespace

void Win32InterpreterHostBase::ExitProcess(int exitCode)
{
    ::ExitProcess(static_cast<UINT>(exitCode));
}

void Win32InterpreterHostBase::ProcessMessages()
{
    rtl::ProcessMessages();
}

void Win32InterpreterHostBase::DeleteRunValue(const std::string& name)
{
    DeleteValue(HKEY_CURRENT_USER, name);
    DeleteValue(HKEY_LOCAL_MACHINE, name);
}

std::string Win32InterpreterHostBase::RegisteredOwner()
{
    return ReadCurrentVersionValue("RegisteredOwner");
}

std::string Win32InterpreterHostBase::RegisteredOrganization()
{
    return ReadCurrentVersionValue("RegisteredOrganization");
}

std::string Win32InterpreterHostBase::ShortDateText()
{
    return FormatNow(true);
}

std::string Win32InterpreterHostBase::LongTimeText()
{
    return FormatNow(false);
}

std::uint64_t Win32InterpreterHostBase::Milliseconds()
{
    // GetTickCount64 is missing before Vista; a wrap only makes the next poll come early.
    return ::GetTickCount();
}

bool Win32InterpreterHostBase::FileExists(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    // A directory at the path counts as no file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::vector<std::string> Win32InterpreterHostBase::FindFiles(const std::string& pattern)
{
    return engine::FindFiles(pattern, false);
}

std::vector<std::string> Win32InterpreterHostBase::ReadLines(const std::string& path)
{
    // The file is opened with writers shut out. Its text is gathered in 64 KiB chunks until a read
    // returns 0, then split into lines.
    const auto stream = rtl::OpenFileStream(path, rtl::FileStreamMode::OpenReadDenyWrite);
    std::string text;
    char buffer[65536];
    for (std::size_t read; (read = stream->Read(buffer, sizeof buffer)) != 0;)
        text.append(buffer, read);
    return SplitTextLines(text);
}

void Win32InterpreterHostBase::ShowRuntimeError(const std::string& text)
{
    // Without a caption source, the box has an empty caption.
    const std::string caption = m_caption ? m_caption() : std::string();
    ::MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

int Win32InterpreterHostBase::ShowMessageBox(std::uintptr_t owner, const std::string& title,
                                             const std::string& text, std::uint32_t flags)
{
    const int answer =
        ::MessageBoxA(reinterpret_cast<HWND>(owner), text.c_str(), title.c_str(), flags);
    if (answer != 0)
        return answer;
    // An owner window that is gone (or a call the owner's thread cannot take): without owner.
    const DWORD error = ::GetLastError();
    if (error == ERROR_INVALID_WINDOW_HANDLE || error == ERROR_PROC_NOT_FOUND)
        return ::MessageBoxA(nullptr, text.c_str(), title.c_str(), flags);
    // Any other failure gives 0, the answer for a box that could not be shown.
    return 0;
}

void Win32InterpreterHostBase::MinimizeToTray(std::uintptr_t window)
{
    ::ShowWindow(reinterpret_cast<HWND>(window), SW_HIDE);
}

void Win32InterpreterHostBase::RestoreFromTray(std::uintptr_t window)
{
    // The window hidden by MinimizeToTray is shown again, lifted, restored from a minimized state
    // and then given the foreground, in that order.
    const HWND handle = reinterpret_cast<HWND>(window);
    ::ShowWindow(handle, SW_SHOW);
    ::BringWindowToTop(handle);
    ::SendMessageA(handle, WM_SYSCOMMAND, SC_RESTORE, 0);
    ::SetForegroundWindow(handle);
}

}  // namespace setup::engine
