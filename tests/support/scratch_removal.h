// The one way tests remove a folder tree or a registry tree. A removal is judged before anything is
// touched: only a folder strictly inside the temporary folder or this build tree goes, never an
// empty, relative or drive-relative path, a drive, share or file-system root in any spelling, a
// device name, or a path with wildcards or dot segments; a registry tree must lie at least two keys
// below its root. A fixture whose set-up failed before it named its folder removes nothing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

enum class PathStyle
{
    Windows,  // drive letters, UNC shares, "\\?\" and "\\.\" prefixes; either slash; any case
    Posix,
};

enum class RemovalVerdict
{
    Allowed,
    Empty,           // nothing named: the current folder or the current drive's root
    Relative,        // relative or drive-relative: it depends on the current folder
    DriveRoot,       // a drive, a share or the file system's root
    Device,          // a device or volume name
    Unclear,         // wildcards, dot segments, a stray colon or NUL: not one plain folder
    OutsideScratch,  // absolute, but inside none of the folders a test may clear
};

// Whether a tree at `path` may be removed, given the folders inside which removals are allowed.
// A root that is itself empty, relative or a drive root allows nothing.
RemovalVerdict JudgeTreeRemoval(std::wstring_view path, const std::vector<std::wstring>& roots,
                                PathStyle style);

enum class KeyVerdict
{
    Allowed,
    Empty,      // the root key itself, with everything under it
    RootLevel,  // one key directly below the root ("Software")
    Unclear,    // an empty key name between separators, a leading separator, a NUL
};

// Whether a registry tree at `subKey` below a root key may be removed.
KeyVerdict JudgeKeyTreeRemoval(std::wstring_view subKey);

const char* Describe(RemovalVerdict verdict);
const char* Describe(KeyVerdict verdict);

// The folders inside which tests may remove trees: the temporary folder and this build tree.
std::vector<std::wstring> ScratchRoots();

// Removes the folder (or file) and everything in it when JudgeTreeRemoval allows it; a link inside
// goes by itself, never what it leads to. A refused path is named on stderr, and nothing is
// removed. True when nothing is left at the path.
bool RemoveScratchTree(const std::filesystem::path& folder);

// A folder of this test program's own below the temporary folder, made at the first call and
// removed with everything in it when the program ends: for fixture files that need no folder of
// their own.
const std::filesystem::path& ProgramScratchFolder();

}  // namespace testsupport
