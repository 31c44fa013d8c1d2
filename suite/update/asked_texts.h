// Every text and picture Refreshkit asks its language libraries ("LingotextUpdate_*.dll") for.
#pragma once

#include "suite/common/asked_texts.h"

namespace update {

// The file names of the language libraries the client loads.
inline constexpr wchar_t kLanguagePattern[] = L"LingotextUpdate_*.dll";

const suite::AskedTexts& AskedTexts();

}  // namespace update
