// Removal of an overwritten object: its name is replaced by a random, a long and a one-letter name
// before the file is cut to nothing, re-dated and deleted, or the folder removed.
#pragma once

#include "shred/engine/crt_random.h"
#include "shred/engine/shred_system.h"
#include "shred/engine/shred_types.h"

#include <cstddef>
#include <string>

namespace shred {

// Draws for a free random name before the object keeps its own name.
inline constexpr int kMaxRandomNameDraws = 1000;

// The long name fills the path to 258 characters: 'a' up to index 253, then ".aaa".
inline constexpr std::size_t kLongNameDotIndex = 254;

// The long name an object gets in a folder whose path (with its closing separator) has
// folderLength characters; empty when the folder leaves no room for one 'a'.
std::wstring LongNameIn(std::size_t folderLength);

// -100, -3 (the first rename failed), -4 (reopening or deleting the file failed) or -5.
ShredResult WipeNameAndRemove(IShredSystem& system, const std::wstring& path);
// The same for an object whose facts the caller has just established.
ShredResult WipeNameAndRemove(IShredSystem& system, const std::wstring& path,
                              const ObjectFacts& facts);

// Moves the object at path to a name whose file-name part has every character but its last dot
// replaced by a random lower-case letter, drawn again while the name is taken; current receives
// the new path. False (the object keeps its name) when no free name was drawn or the move failed.
bool MoveToRandomName(IShredSystem& system, CrtRandom& random, const std::wstring& path,
                      std::wstring& current);

// Deletes without overwriting: 1 done, -1 nothing matches or a file cannot be deleted, -2 a
// folder cannot be removed. Links are removed, never entered; names that are not literal
// (IsLiteralName) are left alone.
int DeleteTree(IShredSystem& system, const std::wstring& path);

}  // namespace shred
