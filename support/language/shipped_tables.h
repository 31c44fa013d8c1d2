// The per-language libraries the suite ships: for each, the file it is built as, its table of rows
// and the bitmaps it carries. The suite's own libraries find them by pattern: "Lingotext_*.dll"
// (the recycle-bin shredder and the main program), "LingotextUpdate_*.dll" (the update client) and
// "LingotextShellExt_*.dll" (the Explorer menu); the code after the underscore is the language.
#pragma once

#include "support/language/text_table.h"

#include <span>
#include <string_view>

namespace language {

struct LanguageTable
{
    std::wstring_view fileName;  // "Lingotext_DE.dll"
    std::wstring_view code;      // the language code the file name and "Language_codes" carry
    std::span<const LanguageRow> rows;
    std::span<const BitmapName> bitmaps;
};

LanguageTable GermanTable() noexcept;
LanguageTable EnglishTable() noexcept;
LanguageTable GermanUpdateTable() noexcept;
LanguageTable EnglishUpdateTable() noexcept;
LanguageTable GermanShellExtensionTable() noexcept;
LanguageTable EnglishShellExtensionTable() noexcept;

// Every table above, the main tables first.
std::span<const LanguageTable> ShippedTables() noexcept;

// The bitmap lists of the update and context-menu libraries (the main tables share the German
// list).
std::span<const BitmapName> UpdateBitmapNames() noexcept;
std::span<const BitmapName> ShellExtensionBitmapNames() noexcept;

// English rows in the German table's order: every row has the same key as the German row of the
// same number, so a caller that reads by row number gets the same meaning in both.
std::span<const LanguageRow> EnglishRows() noexcept;

}  // namespace language
