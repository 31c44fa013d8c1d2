// A raw-data resource of a module copied into a file: how the setup program carries the helper
// programs and libraries it writes into the support folder. Each is written as a new file, never
// over one already at its name, so what it runs or loads is what it wrote.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/new_file.h"
#include "core/own_names_win32.h"

namespace setup::engine {

// The RT_RCDATA resource of the name (null module: the program itself). Raises when it is missing.
std::string_view ResourceData(HMODULE module, const char* name);

// The bytes as a new file at the path; Taken (nothing written) when something holds the name.
// made: the new file's identity. Raises when the file cannot be made or written; a file made but
// not written whole is deleted.
core::NewFileResult WriteNewFile(const std::string& path, std::string_view bytes,
                                 core::FileIdentity& made);

// A file the setup wrote and still knows as its own.
struct WrittenFile
{
    std::string path;
    core::FileIdentity identity;
};

// The resource as a new file under the first free name stem[N]extension in the folder (with its
// trailing backslash). Raises when the resource is missing or no file can be made or written.
WrittenFile WriteResourceUnderFreeName(HMODULE module, const char* name, const std::string& folder,
                                       const std::string& stem, const std::string& extension);

// Deletes the file only while its path still names the file written (nothing put there since).
bool RemoveWrittenFile(const WrittenFile& file);

}  // namespace setup::engine
