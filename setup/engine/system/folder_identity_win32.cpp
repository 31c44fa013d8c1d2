/*
 * Resolves folder names into both their spellings and their identities, so that two folders can be
 * compared by what they are. Resolve records the full name, then opens the folder for attributes
 * only and adds its final path and its volume serial and file id; when asked, it also walks up
 * from the final path and identifies each folder above. One FolderResolver caches the identity of
 * each folder above by its path, so ResolveSharedFolders, which shares one resolver across its
 * list, opens a parent common to several folders only once. ResolveFolderName uses a fresh
 * resolver on each call.
 */
#include "setup/engine/system/folder_identity_win32.h"

#include <windows.h>

#include <map>
#include <optional>

#include "core/full_path_win32.h"
#include "core/link_check_win32.h"
#include "core/link_rule.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/system/file_utils_win32.h"

namespace setup::engine {
namespace {

// Every share mode is granted, so another handle already open on the folder, whatever its access,
// does not make this open fail.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// More folders above a shared one than any path holds: the walk up ends long before.
constexpr int kMostFoldersAbove = 128;

// FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all. Only attributes are
// asked for, so no right to read the folder's contents is needed.
core::UniqueFile OpenFolder(const std::wstring& path)
{
    return core::UniqueFile(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::optional<FileIdentity> IdentityOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information = {};
    if (!::GetFileInformationByHandle(handle, &information))
        return std::nullopt;
    // The 64-bit file id joins the two halves: a high part of 0x1 and a low part of 0x2 give
    // 0x100000002.
    const FileIdentity identity{
        information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    // A file system without file ids answers 0 for every object: nothing to compare by.
    if (identity.fileId == 0)
        return std::nullopt;
    return identity;
}

// Opens and identifies folders, each path once.
class FolderResolver
{
public:
    ResolvedFolder Resolve(const std::string& folder, bool withFoldersAbove)
    {
        const std::wstring wide = core::AnsiToWide(folder);
        const std::wstring full = core::FullPathName(wide);
        ResolvedFolder resolved;
        // The first name is the full form when it can be had, else the folder as given, so every
        // result holds at least one name even when nothing can be opened.
        resolved.names.push_back(full.empty() ? folder : AnsiOrShortPath(full));
        const core::UniqueFile opened = OpenFolder(wide);
        // With no open there is only the name, and the identities stay empty.
        if (!opened)
            return resolved;
        const std::optional<std::wstring> finalPath =
            core::Win32FinalPaths().OfObject(opened.Get());
        if (finalPath)
            resolved.names.push_back(AnsiOrShortPath(*finalPath));
        const std::optional<FileIdentity> identity = IdentityOf(opened.Get());
        if (!identity)
            return resolved;
        resolved.identities.push_back(*identity);
        // The folders above are taken from the final path, so they are the parents of the folder
        // the links led to, not of the spelling given.
        if (withFoldersAbove && finalPath)
            AddFoldersAbove(*finalPath, resolved.identities);
        return resolved;
    }

private:
    void AddFoldersAbove(const std::wstring& finalPath, std::vector<FileIdentity>& identities)
    {
        std::wstring path = finalPath;
        for (int step = 0; step < kMostFoldersAbove; ++step) {
            const std::wstring above = core::FolderOf(path);
            if (above.empty() || above == path)
                return;
            path = above;
            // A folder above that cannot be identified is skipped rather than ending the walk; the
            // folders over it are still tried.
            if (const std::optional<FileIdentity> identity = IdentityAt(path))
                identities.push_back(*identity);
        }
    }

    std::optional<FileIdentity> IdentityAt(const std::wstring& path)
    {
        // A failed open is cached too, as nullopt, so a parent that cannot be read is tried only
        // once per resolver.
        const auto known = m_identities.find(path);
        if (known != m_identities.end())
            return known->second;
        const core::UniqueFile opened = OpenFolder(path);
        const std::optional<FileIdentity> identity =
            opened ? IdentityOf(opened.Get()) : std::nullopt;
        m_identities.emplace(path, identity);
        return identity;
    }

    std::map<std::wstring, std::optional<FileIdentity>> m_identities;
};

}  // namespace

ResolvedFolder ResolveFolderName(const std::string& folder)
{
    return FolderResolver().Resolve(folder, false);
}

std::vector<ResolvedFolder> ResolveSharedFolders(const std::vector<std::string>& folders)
{
    FolderResolver resolver;
    std::vector<ResolvedFolder> resolved;
    resolved.reserve(folders.size());
    for (const std::string& folder : folders) {
        // A value such as the shell folders' "Use the SHGetFolderPath function" is no folder
        // of the current one.
        if (IsFullyQualifiedPath(folder))
            resolved.push_back(resolver.Resolve(folder, true));
    }
    return resolved;
}

}  // namespace setup::engine
