/*
 * Tests a listed name against its ANSI read-back, and spells names for reports.
 */
#include "setup/engine/system/listed_name.h"

#include <cstdio>

namespace setup::engine {

bool IsOwnListedName(std::wstring_view listed, std::wstring_view ansiReadBack)
{
    return !listed.empty() && listed == ansiReadBack &&
           listed.find_first_of(L"\\/:") == std::wstring_view::npos;
}

std::string ShownListedName(std::wstring_view listed)
{
    std::string shown;
    for (const wchar_t c : listed) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
            continue;
        }
        char code[16];
        // Each UTF-16 unit is escaped on its own, so a character beyond U+FFFF shows as two codes;
        // 16 bytes hold the longest one, "<U+FFFF>".
        std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
        shown += code;
    }
    return shown;
}

}  // namespace setup::engine
