// The two pictures of the language form's icon, drawn here as 32 x 32 icon files: a globe with a
// speech balloon, in soft shades with an alpha edge for Windows XP and later, and in the flat
// colours of the 16-colour palette with a hard edge for older Windows.
#pragma once

#include <string>

namespace setup::wizard {

inline constexpr int kLanguageIconSize = 32;

// An icon file (one 32-bit image with its mask).
std::string LanguageIconFile(bool xpStyle);

}  // namespace setup::wizard
