// A new file opened for writing where nothing is yet (CREATE_NEW), with the access to read its
// identity and to delete it through its handle.
#pragma once

#include "core/new_file.h"
#include "core/unique_handle.h"

#include <string>

namespace core {

// file holds the new file only when Created, open for writing and for its removal by its handle,
// with `extraAccess` beside.
NewFileResult CreateNewFile(const std::wstring& path, UniqueFile& file,
                            unsigned long extraAccess = 0);

}  // namespace core
