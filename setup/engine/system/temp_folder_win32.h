// The temporary folder as the system names it: taken in its wide form, and handed to the engine's
// ANSI calls only by a form that reads back as the very folder (its own ANSI form, else its short
// form), since the best-fit spelling of "C:\Users\Łukasz\...\Temp" may be another account's
// "C:\Users\Lukasz\...\Temp".
#pragma once

#include <optional>
#include <string>

#include "core/own_names_win32.h"

namespace setup::engine {

// GetTempPathW's answer; empty when it gives none.
std::wstring SystemTempPath();

// Makes a missing temporary folder: its missing parents as any folder is made there (they take
// their parents' rules), the folder itself with rules of the account's own, nothing inherited.
// Making stops at the first failure.
void MakeMissingTempFolder(std::wstring folder,
                           const core::NewFolderMaker& make = core::CreateNewFolder);

// The run's temporary folder with a trailing '\': made when missing (MakeMissingTempFolder), and
// given by its own ANSI form or short form. Nothing when it has neither or the system names none;
// `refusal` then says so, naming it.
std::optional<std::string> PrepareTempDir(std::string& refusal);

}  // namespace setup::engine
