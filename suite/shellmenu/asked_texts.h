// What Explorermenu asks its language libraries ("LingotextShellExt_*.dll") for: the texts of the
// commands the suite's setup writes under "Shell Extension" (their value names are the keys), and
// the menu bitmap it names there.
#pragma once

#include "suite/common/asked_texts.h"

namespace shellmenu {

// The file names of the language libraries the client loads.
inline constexpr wchar_t kShellLanguagePattern[] = L"LingotextShellExt_*.dll";

const suite::AskedTexts& AskedTexts();

}  // namespace shellmenu
