// A written HTML page as a reader sees its words: the text of each line without the markup, style
// and script blocks, with the entities the log writer and its template use read back.
#pragma once

#include <string>
#include <vector>

namespace demo {

std::vector<std::string> HtmlTextLines(const std::string& html);

}  // namespace demo
