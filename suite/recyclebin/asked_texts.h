// Every text and picture Trashwipe asks its language libraries ("Lingotext_*.dll") for.
#pragma once

#include "suite/common/asked_texts.h"

namespace trashwipe {

// The file names of the language libraries the client loads.
inline constexpr wchar_t kLanguagePattern[] = L"Lingotext_*.dll";

const suite::AskedTexts& AskedTexts();

}  // namespace trashwipe
