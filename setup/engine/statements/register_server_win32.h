// Registering and unregistering COM servers: type libraries, server programs ("/regserver") and
// server libraries (DllRegisterServer), chosen by the file's extension.
#pragma once

#include <string>

#include "core/unique_handle.h"

namespace setup::engine {

// False on any failure; the current folder is the file's own while it registers. A server program
// started receives its process in `started`, when given.
bool RegisterServerFile(const std::string& path, bool registering,
                        core::UniqueProcess* started = nullptr);

bool RegisterTypeLibraryFile(const std::string& path, bool registering);
// Started with the quoted path and the switch, not waited for: true once it started; `started`,
// when given, receives its process.
bool RegisterServerProgram(const std::string& path, bool registering,
                           core::UniqueProcess* started = nullptr);
bool RegisterServerLibrary(const std::string& path, bool registering);

}  // namespace setup::engine
