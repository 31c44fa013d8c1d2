// A new file opened for writing where nothing is yet (CREATE_NEW), with the access to read its
// identity and to delete it through its handle.
#pragma once

#include "core/folder_rules.h"
#include "core/new_file.h"
#include "core/unique_handle.h"

#include <functional>
#include <string>

namespace core {

// What CreateNewFile opens a new file for: writing, its identity and its removal by its handle.
inline constexpr unsigned long kNewFileAccess = GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES;

// file holds the new file only when Created, open for writing and for its removal by its handle,
// with `extraAccess` beside. With `rules` the file is made with those and nothing of its folder's
// (not made when they cannot be built); without, it takes its folder's.
NewFileResult CreateNewFile(const std::wstring& path, UniqueFile& file,
                            unsigned long extraAccess = 0, const FolderRules* rules = nullptr);

// The same with the handle's access and sharing the caller's: a file held while others add to it.
NewFileResult CreateNewFileOpenedAs(const std::wstring& path, UniqueFile& file,
                                    unsigned long access, unsigned long share,
                                    const FolderRules* rules);

// What makes a new file, given its handle's access and sharing and the rules it is to have:
// CreateNewFileOpenedAs, or a test's that records what it is given.
using NewFileMaker =
    std::function<NewFileResult(const std::wstring& path, UniqueFile& file, unsigned long access,
                                unsigned long share, const FolderRules* rules)>;

}  // namespace core
