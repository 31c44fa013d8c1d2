/*
 * Counts the files under a path and adds up their sizes, for the bin's entries and for the old
 * bin's files. VNTCountPath looks the path up first, then CountObject walks folders recursively;
 * links and name surrogates count as one entry and are not followed. ReadRecycleBin uses it to
 * fill each item's file count, size and folder flag from the bin source's listing.
 */
#include "suite/recyclebin/count_path_win32.h"

#include "core/link_check_win32.h"
#include "core/unique_handle.h"

#include <windows.h>

#include <cstdio>

namespace trashwipe {

namespace {

bool IsNameSurrogate(const WIN32_FIND_DATAW& found)
{
    return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
           IsReparseTagNameSurrogate(found.dwReserved0);
}

// A link names another object: it is one entry of its own, and its target is neither counted nor
// sized.
int CountObject(const std::wstring& path, const WIN32_FIND_DATAW& found, bool isLink,
                std::uint64_t& size)
{
    // A folder whose listing cannot be opened counts as 0 files.
    if (isLink || IsNameSurrogate(found))
        return 1;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        int count = 0;
        WIN32_FIND_DATAW entry{};
        core::UniqueFind search(::FindFirstFileW((path + L"\\*").c_str(), &entry));
        if (!search)
            return 0;
        // Folder links are found here per folder, and each child is told whether its name opens
        // elsewhere.
        const core::FolderLinkCheck links(path);
        // Every name is looked at: the dot names are passed over by name, not by position.
        do {
            if (entry.cFileName[0] != L'.')
                count += CountObject(path + L"\\" + entry.cFileName, entry,
                                     links.OpensElsewhere(entry.cFileName), size);
        } while (::FindNextFileW(search.Get(), &entry));
        return count;
    }
    // Opened without sharing, only to read the size; a file that cannot be opened still counts as
    // one, with no size added.
    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) {
        LARGE_INTEGER bytes{};
        if (::GetFileSizeEx(file.Get(), &bytes))
            size += static_cast<std::uint64_t>(bytes.QuadPart);
    }
    return 1;
}

}  // namespace

// A path that cannot be found prints the error and counts as one file, with size unchanged. The
// search handle is closed in its own scope before the walk begins.
int VNTCountPath(const std::wstring& path, std::uint64_t& size)
{
    WIN32_FIND_DATAW found{};
    {
        core::UniqueFind search(::FindFirstFileW(path.c_str(), &found));
        if (!search) {
            std::printf("Invalid File Handle in dll VNTCountPath. GetLastError reports %lu\n",
                        ::GetLastError());
            return 1;
        }
    }
    return CountObject(path, found, core::OpensElsewhere(path), size);
}

RecycledItemList ReadRecycleBin(IRecycleBinSource& source)
{
    RecycledItemList items;
    for (const RecycleBinEntry& entry : source.Enumerate()) {
        RecycledItem item{entry.realPath, entry.displayPath};
        const DWORD attributes = ::GetFileAttributesW(entry.realPath.c_str());
        // A path whose attributes cannot be read is treated as a file.
        item.isFolder =
            attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        item.fileCount = VNTCountPath(entry.realPath, item.size);
        items.Add(std::move(item));
    }
    return items;
}

}  // namespace trashwipe
