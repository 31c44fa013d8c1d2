#include <windows.h>

#include "setup/engine/system/file_system_win32.h"

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/script/path_text.h"

namespace setup::engine {
namespace {

using FinalPathFunction = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

// The path the opened object really has, without the "\\?\" prefix nor a trailing backslash;
// empty where the system cannot tell (before Vista, or the folder does not open).
std::wstring FinalPath(const std::wstring& path)
{
    static const auto finalPath = reinterpret_cast<FinalPathFunction>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "GetFinalPathNameByHandleW")));
    if (finalPath == nullptr)
        return {};
    const core::UniqueFile handle(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle)
        return {};
    std::wstring buffer(MAX_PATH, L'\0');
    DWORD length = finalPath(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length >= buffer.size()) {
        buffer.assign(length, L'\0');
        length = finalPath(handle.Get(), buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    }
    if (length == 0 || length >= buffer.size())
        return {};
    buffer.resize(length);
    if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0)
        buffer.replace(0, 8, L"\\\\");
    else if (buffer.rfind(L"\\\\?\\", 0) == 0)
        buffer.erase(0, 4);
    while (!buffer.empty() && buffer.back() == L'\\')
        buffer.pop_back();
    return buffer;
}

}  // namespace

bool IsLinkedFolderWin32(const std::string& folder)
{
    const std::string path = ExcludeBackslash(folder);
    WIN32_FIND_DATAW data{};
    const std::wstring widePath = core::AnsiToWide(path);
    {
        const core::UniqueFind find(::FindFirstFileW(widePath.c_str(), &data));
        if (!find)
            return false;  // nothing there to walk
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return true;
    const std::wstring opened = FinalPath(widePath);
    const std::wstring parent = FinalPath(core::AnsiToWide(ExtractFilePath(path)));
    if (opened.empty() || parent.empty())
        return false;
    std::wstring listed = parent + L"\\" + data.cFileName;
    std::wstring found = opened;
    ::CharUpperBuffW(listed.data(), static_cast<DWORD>(listed.size()));
    ::CharUpperBuffW(found.data(), static_cast<DWORD>(found.size()));
    return found != listed;
}

namespace {

class Win32FileSystemView : public IFileSystemView
{
public:
    std::vector<FileEntry> List(const std::string& pattern) override
    {
        std::vector<FileEntry> entries;
        WIN32_FIND_DATAA data{};
        core::UniqueFind find(::FindFirstFileA(pattern.c_str(), &data));
        if (!find)
            return entries;
        do {
            entries.push_back(
                {data.cFileName, data.dwFileAttributes,
                 (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
        } while (::FindNextFileA(find.Get(), &data));
        return entries;
    }

    bool FolderExists(const std::string& path) override
    {
        const DWORD attributes = ::GetFileAttributesA(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool CreateFolder(const std::string& path) override
    {
        return ::CreateDirectoryA(path.c_str(), nullptr) != FALSE;
    }

    bool SetAttributes(const std::string& path, std::uint32_t attributes) override
    {
        return ::SetFileAttributesA(path.c_str(), attributes) != FALSE;
    }

    bool RemoveFile(const std::string& path) override
    {
        return ::DeleteFileA(path.c_str()) != FALSE;
    }

    bool RemoveFolder(const std::string& path) override
    {
        return ::RemoveDirectoryA(path.c_str()) != FALSE;
    }

    bool IsLinkedFolder(const std::string& folder) override { return IsLinkedFolderWin32(folder); }
};

}  // namespace

IFileSystemView& Win32FileSystem()
{
    static Win32FileSystemView view;
    return view;
}

}  // namespace setup::engine
