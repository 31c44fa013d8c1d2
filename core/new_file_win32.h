// A new file opened for writing where nothing is yet (CREATE_NEW), with the access to delete it
// through its handle.
#pragma once

#include "core/new_file.h"
#include "core/unique_handle.h"

#include <string>

namespace core {

// file holds the new file only when Created.
NewFileResult CreateNewFile(const std::wstring& path, UniqueFile& file);

}  // namespace core
