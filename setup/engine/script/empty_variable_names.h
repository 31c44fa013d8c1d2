// Whether a path or registry key built from variables lost a name to variables that expanded to
// nothing: "$BASE$$APP$\*.*" with APP empty names BASE itself, "Software\$X$" with X empty the
// whole Software key. A value of blanks, dots and separators only names nothing either ("\" or
// "." as APP). What deletes, removes or rewrites a target refuses such a text.
#pragma once

#include <string_view>

#include "setup/engine/script/variables.h"

namespace setup::engine {

// Separators of a file path and of a registry key path ('/' is a letter in a key's name).
inline constexpr std::string_view kPathSeparators = "\\/";
inline constexpr std::string_view kKeySeparators = "\\";

// True when, in the text as written, a name (what lies between two separators of the expansion,
// or before the first or after the last) is made only of references to defined variables that
// expanded to nothing (or to blanks, dots and separators only), or when the text begins with such
// references ("$DIR$Temp" with DIR empty is a folder of whatever folder is current). Undefined
// references stay as written and count as text.
bool LosesNameToEmptyVariables(const ScriptVariables& variables, std::string_view text,
                               std::string_view separators);

}  // namespace setup::engine
