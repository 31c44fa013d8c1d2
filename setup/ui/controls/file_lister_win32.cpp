#include "setup/ui/controls/file_lister_win32.h"

#include <windows.h>

#include <optional>

#include "core/ansi_path_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"

namespace setup::ui {

namespace {

// The entry's name as the ANSI calls can name it: its own form, else its short one; none when the
// entry has neither, and the list leaves it out.
std::optional<std::string> OwnEntryName(const WIN32_FIND_DATAW& found)
{
    if (std::optional<std::string> own = core::OwnAnsiForm(found.cFileName))
        return own;
    if (found.cAlternateFileName[0] == L'\0')
        return std::nullopt;
    return core::OwnAnsiForm(found.cAlternateFileName);
}

}  // namespace

std::vector<FolderEntry> Win32FileLister::List(const std::string& folder,
                                               const std::string& pattern)
{
    std::vector<FolderEntry> entries;
    std::string query = folder;
    if (!query.empty() && query.back() != '\\')
        query += '\\';
    query += pattern;
    WIN32_FIND_DATAW found;
    // Folders are listed whatever the pattern: the search is for everything, matched here. The
    // wide listing: the ANSI one hands out best-fit names ("proj\.." for "proj＼．．").
    core::UniqueFind search(::FindFirstFileW(
        core::AnsiToWide(query.substr(0, query.rfind('\\') + 1) + "*", core::FileApiCodePage())
            .c_str(),
        &found));
    if (!search)
        return entries;
    do {
        const std::optional<std::string> name = OwnEntryName(found);
        if (!name || *name == "." || *name == "..")
            continue;
        const DWORD attributes = found.dwFileAttributes;
        const bool isFolder = attributes & FILE_ATTRIBUTE_DIRECTORY;
        if (!isFolder && !MatchesWildcard(*name, pattern))
            continue;
        entries.push_back({*name, isFolder, (attributes & FILE_ATTRIBUTE_READONLY) != 0,
                           (attributes & FILE_ATTRIBUTE_HIDDEN) != 0,
                           (attributes & FILE_ATTRIBUTE_SYSTEM) != 0,
                           (attributes & FILE_ATTRIBUTE_ARCHIVE) != 0});
    } while (::FindNextFileW(search.Get(), &found));
    return entries;
}

bool Win32FileLister::FolderExists(const std::string& folder)
{
    const DWORD attributes = ::GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string Win32FileLister::Drives()
{
    std::string drives;
    const DWORD mask = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (mask & (1u << i))
            drives += static_cast<char>('A' + i);
    return drives;
}

}  // namespace setup::ui
