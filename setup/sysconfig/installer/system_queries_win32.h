// The system facts the install thread asks for: short folder names, error texts, the local date
// and time for the trace log, the temporary folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace setup::sysconfig::installer {

// The path's short form as the system gives it; none where it is missing or has none.
std::optional<std::string> ShortForm(const std::string& path);
// The system's message text of a code, inserts ignored; empty when it has none.
std::string SystemErrorText(std::uint32_t code);
std::string LocalDateTimeText();
// The temporary folder by the engine's rule (its own ANSI form or short form); empty when none.
std::string TempFolder();

}  // namespace setup::sysconfig::installer
