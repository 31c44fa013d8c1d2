// What kind of element a tag opens, as the document builder groups them, and the tag's name as the
// style rules match it.
#pragma once

#include <string>

#include "setup/htmlview/parser/symbols.h"

namespace htmlview {

bool IsBlockTag(Sym s);
bool IsInlineTag(Sym s);
bool IsListTag(Sym s);
// LI, DD and DT.
bool IsItemTag(Sym s);
// The lower-case name; H carries its level, tags without a rule name of their own are "body".
std::string TagName(Sym s, int level);

}  // namespace htmlview
