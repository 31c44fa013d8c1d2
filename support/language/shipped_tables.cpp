/*
 * Builds the two main tables from the shared German bitmap list and collects all six shipped
 * tables into one array, in the order the header declares.
 */
#include "support/language/shipped_tables.h"

#include "support/language/language_rows.h"

namespace language {

LanguageTable GermanTable() noexcept
{
    return {L"Lingotext_DE.dll", L"DE", LanguageRows(), BitmapNames()};
}

LanguageTable EnglishTable() noexcept
{
    return {L"Lingotext_NTV.dll", L"NTV", EnglishRows(), BitmapNames()};
}

std::span<const LanguageTable> ShippedTables() noexcept
{
    // The array is built on the first call and kept until the program ends, so every returned span
    // stays valid.
    static const LanguageTable tables[] = {
        GermanTable(),
        EnglishTable(),
        GermanUpdateTable(),
        EnglishUpdateTable(),
        GermanShellExtensionTable(),
        EnglishShellExtensionTable(),
    };
    return tables;
}

}  // namespace language
