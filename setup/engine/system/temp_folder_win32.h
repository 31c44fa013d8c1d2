// The temporary folder as the system names it: taken in its wide form, and handed to the engine's
// ANSI calls only by a form that reads back as the very folder (its own ANSI form, else its short
// form), since the best-fit spelling of "C:\Users\Łukasz\...\Temp" may be another account's
// "C:\Users\Lukasz\...\Temp".
#pragma once

#include <optional>
#include <string>

namespace setup::engine {

// GetTempPathW's answer; empty when it gives none.
std::wstring SystemTempPath();

// The run's temporary folder with a trailing '\': made when missing (its missing parents too) with
// rules of the account's own, nothing inherited, and given by its own ANSI form or short form.
// Nothing when it has neither or the system names none; `refusal` then says so, naming it.
std::optional<std::string> PrepareTempDir(std::string& refusal);

}  // namespace setup::engine
