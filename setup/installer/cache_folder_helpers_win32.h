// What the cache folder's adapter files share: folder paths spelled as the system and the way's
// judgment spell them, objects opened as themselves, and paths shown in reasons and trace lines.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "core/unique_handle.h"

namespace setup::sysconfig::installer::cache_folder {

// A folder made whole as the system spells it, without trailing separators but a drive root's.
std::wstring FullFolderPath(const std::string& folder);
// A folder as the way's judgment spells it: no trailing separators, a drive's root ("C:") too.
std::wstring AsJudged(std::wstring path);
bool SameSpelling(const std::wstring& a, const std::wstring& b);
bool Exists(const std::wstring& path);
bool MissingError(DWORD error);
core::UniqueFile OpenAsItself(const std::wstring& path, DWORD access);
std::string Quoted(const std::wstring& path);
std::string Shown(const std::wstring& path);
// The folder `index` of the way to a full folder path: its volume's root first.
std::wstring WayFolderAt(const std::wstring& path, std::size_t index);
// What stands at the cache folder's name, opened as itself through the held root to be judged and
// held: listing it takes part in sharing, and its deletion is not shared.
core::UniqueFile OpenFound(void* root, const std::wstring& name);
// Whether the folder open as `folder` (listing allowed) holds no entry but its own two.
bool HoldsNothing(void* folder);

}  // namespace setup::sysconfig::installer::cache_folder
