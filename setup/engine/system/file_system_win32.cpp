#include <windows.h>

#include "setup/engine/system/file_system_win32.h"

#include <optional>

#include "core/link_check_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/checked_entry_win32.h"
#include "setup/engine/system/listed_name_win32.h"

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

std::wstring WidePath(const std::string& path)
{
    return core::AnsiToWide(path, FileApiCodePage());
}

bool IsDots(const std::string& name)
{
    return name == "." || name == "..";
}

class Win32FileSystemView : public IFileSystemView
{
public:
    // Listed through the wide calls, so that each name is judged as the system spells it.
    std::vector<FileEntry> List(const std::string& pattern) override
    {
        std::vector<FileEntry> entries;
        const std::wstring widePattern = WidePath(pattern);
        WIN32_FIND_DATAW data{};
        core::UniqueFind find(::FindFirstFileW(widePattern.c_str(), &data));
        if (!find)
            return entries;
        const std::string folder = ExtractFilePath(pattern);
        const core::FolderLinkCheck links = core::LinkCheckForEntriesOf(widePattern);
        do {
            std::optional<std::string> name = OwnAnsiName(data.cFileName, folder);
            if (!name)
                continue;
            std::uint32_t attributes = data.dwFileAttributes;
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && !IsDots(*name) &&
                links.OpensElsewhere(data.cFileName))
                attributes |= kAttributeReparsePoint;
            entries.push_back(
                {std::move(*name), attributes,
                 (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow});
        } while (::FindNextFileW(find.Get(), &data));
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
        return SetCheckedAttributes(WidePath(path), attributes);
    }

    bool RemoveFile(const std::string& path) override
    {
        return RemoveCheckedEntry(WidePath(path), EntryKind::File);
    }

    bool RemoveFolder(const std::string& path) override
    {
        return RemoveCheckedEntry(WidePath(path), EntryKind::Folder);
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
