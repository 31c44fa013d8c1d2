// Another account's program beside a light setup, racing the run for what it writes there. Two
// ways, each ending with an exit code for what came of it:
//   replace <target> <theirs> <trigger> <stop>: once <trigger> and <target> exist, tries again and
//     again, while both do and until <stop> exists (half a minute at most), to put <theirs> in
//     <target>'s place: a move over it, a write into it, its deletion and a copy at its name. 0:
//     it tried and every try was refused; 1: a try went through; 2: the trigger never came.
//   take <target> <holdMs> <ready>: opens <target> as the system's loader holds a program it
//     started (reading, sharing reading and deletion), says so by making <ready>, and keeps it
//     open until its deletion is pending or <holdMs> have passed; then tries for <holdMs> more to
//     make a file of its own at the name, held without sharing deletion for <holdMs> once made.
//     0: the name was never free; 1: it took the name; 2: <target> could not be opened.
// 3 for a wrong start.
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

bool Exists(const std::wstring& path)
{
    return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Bytes(const std::wstring& path)
{
    std::string bytes;
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[65536];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    ::CloseHandle(file);
    return bytes;
}

// One round of tries to put `theirs` in the target's place; whether one went through.
bool TryToReplace(const std::wstring& target, const std::wstring& theirs, const std::string& bytes)
{
    const std::wstring copy = target + L".theirs";
    if (::CopyFileW(theirs.c_str(), copy.c_str(), FALSE)) {
        if (::MoveFileExW(copy.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
            return true;
        ::DeleteFileW(copy.c_str());
    }
    const HANDLE written = ::CreateFileW(target.c_str(), GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, 0, nullptr);
    if (written != INVALID_HANDLE_VALUE) {
        DWORD count = 0;
        ::WriteFile(written, bytes.data(), static_cast<DWORD>(bytes.size()), &count, nullptr);
        ::SetEndOfFile(written);
        ::CloseHandle(written);
        return true;
    }
    if (::DeleteFileW(target.c_str())) {
        ::CopyFileW(theirs.c_str(), target.c_str(), TRUE);
        return true;
    }
    return false;
}

int Replace(const std::wstring& target, const std::wstring& theirs, const std::wstring& trigger,
            const std::wstring& stop)
{
    const std::string bytes = Bytes(theirs);
    const ULONGLONG until = ::GetTickCount64() + 30000;
    while (!(Exists(trigger) && Exists(target))) {
        if (::GetTickCount64() > until || Exists(stop))
            return 2;
        ::Sleep(0);
    }
    while (Exists(trigger) && Exists(target) && !Exists(stop) && ::GetTickCount64() < until) {
        if (TryToReplace(target, theirs, bytes))
            return 1;
        ::Sleep(1);
    }
    return 0;
}

bool DeletionPending(HANDLE file)
{
    FILE_STANDARD_INFO info{};
    return ::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof(info)) &&
           info.DeletePending;
}

int Take(const std::wstring& target, DWORD holdMs, const std::wstring& ready)
{
    const HANDLE image =
        ::CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    if (image == INVALID_HANDLE_VALUE)
        return 2;
    const HANDLE said =
        ::CreateFileW(ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (said != INVALID_HANDLE_VALUE)
        ::CloseHandle(said);
    ULONGLONG until = ::GetTickCount64() + holdMs;
    while (!DeletionPending(image) && ::GetTickCount64() < until)
        ::Sleep(1);
    ::CloseHandle(image);
    until = ::GetTickCount64() + holdMs;
    while (::GetTickCount64() < until) {
        const HANDLE theirs = ::CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                            CREATE_NEW, 0, nullptr);
        if (theirs != INVALID_HANDLE_VALUE) {
            ::Sleep(holdMs);
            ::CloseHandle(theirs);
            return 1;
        }
        ::Sleep(0);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring way = argc > 1 ? argv[1] : L"";
    if (way == L"replace" && argc == 6)
        return Replace(argv[2], argv[3], argv[4], argv[5]);
    if (way == L"take" && argc == 5)
        return Take(argv[2], static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)), argv[4]);
    return 3;
}
