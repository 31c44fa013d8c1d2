// The one rule every folder walk of the setup applies to the names a listing gives: the engine
// acts on paths in the ANSI code page, and the system's best-fit conversion turns characters that
// code page lacks into look-alikes (U+FF0E into ".", U+FF3C and U+2216 into "\", U+FF0F into "/",
// U+FF1A into ":"), so a name such as "．．＼victim" would come out as "..\victim" and lead the
// walk out of its tree. Such an entry is left alone and reported.
#pragma once

#include <string>
#include <string_view>

namespace setup::engine {

// Whether a listed name may be handed on in its ANSI form: only when that form, read back, is the
// very name listed, and the name holds no separator, so it adds no folder step and names no
// other entry. The folder's own "." and ".." pass as themselves.
bool IsOwnListedName(std::wstring_view listed, std::wstring_view ansiReadBack);

// The listed name for a report in ANSI text: what is not plain ASCII shown as <U+XXXX>.
std::string ShownListedName(std::wstring_view listed);

}  // namespace setup::engine
