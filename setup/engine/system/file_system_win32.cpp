#include <windows.h>

#include "setup/engine/system/file_system_win32.h"

#include <optional>
#include <set>

#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/link_rule.h"
#include "core/path_way_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/system/checked_entry_win32.h"
#include "setup/engine/system/listed_name_win32.h"

namespace setup::engine {
namespace {

std::wstring WidePath(const std::string& path)
{
    return core::AnsiToWide(path, FileApiCodePage());
}

bool IsDots(const std::string& name)
{
    return name == "." || name == "..";
}

// One walk's view: every entry is judged, and changed, against the final path its folder had when
// the walk first judged that folder (a sub-folder as its parent's entry, when the parent was
// listed). Entries are named by their full paths, so that a folder has one spelling throughout.
class Win32WalkView final : public Win32Walk
{
public:
    core::WalkLinkCheck& Links() override { return m_links; }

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
        // Without a full path there is no folder to judge against: every entry counts as a link.
        const std::wstring fullPattern = core::FullPathName(widePattern);
        const std::wstring fullFolder = fullPattern.empty() ? L"" : core::FolderOf(fullPattern);
        // A folder the walk took for its parent's own entry and that has since been swapped for a
        // link: what the search reads is another folder's (it was opened above, so a swap from
        // now on changes nothing of it).
        if (m_ownFolders.count(fullFolder) != 0 && FolderOpensElsewhere(fullFolder))
            return entries;
        do {
            std::optional<std::string> name = OwnAnsiName(data.cFileName, folder);
            if (!name)
                continue;
            std::uint32_t attributes = data.dwFileAttributes;
            const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 && !IsDots(*name)) {
                if (fullFolder.empty() ||
                    m_links.EntryOpensElsewhere(fullFolder, data.cFileName, isFolder))
                    attributes |= kAttributeReparsePoint;
                else if (isFolder)
                    m_ownFolders.insert(EntryPath(fullFolder, data.cFileName));
            }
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
        return SetCheckedAttributes(m_links, WidePath(path), attributes);
    }

    bool RemoveFile(const std::string& path) override
    {
        return RemoveCheckedEntry(m_links, WidePath(path), EntryKind::File);
    }

    bool RemoveFolder(const std::string& path) override
    {
        return RemoveCheckedEntry(m_links, WidePath(path), EntryKind::Folder);
    }

    // A reparse point, or a folder with a link at it or above it up to its root: under Wine a
    // host's symbolic link is no reparse point, but it opens as what it names. A folder found to
    // be its own, with every folder above it, keeps the final path judged here for the walk.
    bool IsLinkedFolder(const std::string& folder) override
    {
        const std::wstring full = CheckedFullPath(WidePath(ExcludeBackslash(folder)));
        WIN32_FIND_DATAW data{};
        {
            const core::UniqueFind find(::FindFirstFileW(full.c_str(), &data));
            if (full.empty() || !find)
                return false;  // nothing there to walk
        }
        // The top's way as every place the product is given is judged: for a walk, links only
        // (a user's own folders in any place are ordinary work).
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
            !core::JudgeWay(full, core::WayRule::Links, m_links).Whole())
            return true;
        m_ownFolders.insert(full);
        return false;
    }

    // Already one walk.
    std::unique_ptr<IFileSystemView> NewWalk() override { return nullptr; }

private:
    static std::wstring EntryPath(const std::wstring& folder, const wchar_t* name)
    {
        return folder.back() == L'\\' ? folder + name : folder + L'\\' + name;
    }

    bool FolderOpensElsewhere(const std::wstring& folder)
    {
        // Followed, as the search reads it.
        const core::UniqueFile opened(
            ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        return !opened || m_links.OpensElsewhere(opened.Get(), folder);
    }

    core::WalkLinkCheck m_links;
    // The folders judged their parents' own entries, by full path.
    std::set<std::wstring> m_ownFolders;
};

// The process-wide view: each call is a walk of its own, so nothing is kept between calls, and
// any thread may use it.
class Win32FileSystemView final : public IFileSystemView
{
public:
    std::vector<FileEntry> List(const std::string& pattern) override
    {
        return Win32WalkView().List(pattern);
    }
    bool FolderExists(const std::string& path) override
    {
        return Win32WalkView().FolderExists(path);
    }
    bool CreateFolder(const std::string& path) override
    {
        return Win32WalkView().CreateFolder(path);
    }
    bool SetAttributes(const std::string& path, std::uint32_t attributes) override
    {
        return Win32WalkView().SetAttributes(path, attributes);
    }
    bool RemoveFile(const std::string& path) override { return Win32WalkView().RemoveFile(path); }
    bool RemoveFolder(const std::string& path) override
    {
        return Win32WalkView().RemoveFolder(path);
    }
    bool IsLinkedFolder(const std::string& folder) override
    {
        return Win32WalkView().IsLinkedFolder(folder);
    }
    std::unique_ptr<IFileSystemView> NewWalk() override
    {
        return std::make_unique<Win32WalkView>();
    }
};

}  // namespace

IFileSystemView& Win32FileSystem()
{
    static Win32FileSystemView view;
    return view;
}

std::unique_ptr<Win32Walk> NewWin32Walk()
{
    return std::make_unique<Win32WalkView>();
}

}  // namespace setup::engine
