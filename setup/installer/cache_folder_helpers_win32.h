// What the cache folder's adapter files share: folder paths made whole as the system spells them,
// objects opened as themselves, and paths shown in reasons and trace lines.
#pragma once

#include <windows.h>

#include <string>

#include "core/unique_handle.h"

namespace setup::sysconfig::installer::cache_folder {

// A folder made whole as the system spells it, without trailing separators but a drive root's.
std::wstring FullFolderPath(const std::string& folder);
bool Exists(const std::wstring& path);
bool MissingError(DWORD error);
core::UniqueFile OpenAsItself(const std::wstring& path, DWORD access);
// A path as the run names it in its reasons, its trace and its entries: its own ANSI form, else its
// short form.
std::string NarrowPath(const std::wstring& path);
std::string Shown(const std::wstring& path);
// Whether `path` lies below the folder `folder`, by their spelling.
bool IsBelow(const std::wstring& path, const std::wstring& folder);
// What stands at the cache folder's name, opened as itself through the held root to be judged and
// held (core::HoldFolder): listing it takes part in sharing, and its deletion is not shared; where
// another program's open refuses that, with no access to its data, which binds nobody.
core::UniqueFile OpenFound(void* root, const std::wstring& name);
// Whether the folder open as `folder` (listing allowed) holds no entry but its own two.
bool HoldsNothing(void* folder);
// Deletes what the folder open as `folder` (listing allowed) holds, each entry opened as itself
// through it, a folder's entries before the folder; a link goes as itself, never followed. What
// cannot be deleted stays.
void EmptyByHandle(void* folder);

}  // namespace setup::sysconfig::installer::cache_folder
