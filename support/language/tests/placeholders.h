// The printf-style fields of a language text, in order, as the callers that fill them know them;
// "<unknown>" for a '%' that is none of them.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace language {

inline std::vector<std::wstring> Placeholders(std::wstring_view text)
{
    static const std::wstring_view kKnown[] = {L"%I64d", L"%ld", L"%ws", L"%d",
                                               L"%s",    L"%c",  L"%C"};
    std::vector<std::wstring> found;
    for (std::size_t i = text.find(L'%'); i != std::wstring_view::npos;
         i = text.find(L'%', i + 1)) {
        const auto known =
            std::find_if(std::begin(kKnown), std::end(kKnown),
                         [&](std::wstring_view k) { return text.substr(i).starts_with(k); });
        found.emplace_back(known == std::end(kKnown) ? L"<unknown>" : std::wstring(*known));
    }
    return found;
}

}  // namespace language
