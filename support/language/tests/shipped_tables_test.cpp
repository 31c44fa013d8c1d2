// What holds for every table the suite ships, and between the languages of one library family:
// the same keys in the same order with the same fields, and registry names that do not change with
// the language.
#include "support/language/shipped_tables.h"
#include "support/language/result_code_keys.h"
#include "support/language/tests/placeholders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace language {
namespace {

std::string Ascii(std::wstring_view text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::wstring TextOf(const LanguageTable& table, std::wstring_view key)
{
    const auto row = FindRow(table.rows, key, KeyMatch::Exact);
    return row ? std::wstring(table.rows[*row].text) : std::wstring(L"<missing>");
}

TEST(ShippedTables, EveryTableNamesItsLanguageAndFillsEveryText)
{
    for (const LanguageTable& table : ShippedTables()) {
        SCOPED_TRACE(Ascii(table.fileName));
        EXPECT_TRUE(
            table.fileName.ends_with(std::wstring(L"_") + std::wstring(table.code) + L".dll"));
        EXPECT_EQ(TextOf(table, L"Language_codes"), table.code);
        EXPECT_NE(TextOf(table, L"Language"), L"<missing>");
        for (const LanguageRow& row : table.rows) {
            EXPECT_FALSE(row.text.empty()) << Ascii(row.key);
            EXPECT_EQ(row.text.find_first_of(L"\r\t"), std::wstring_view::npos) << Ascii(row.key);
            if (row.key != L"dateformat") {
                for (const std::wstring& field : Placeholders(row.text))
                    EXPECT_NE(field, L"<unknown>") << Ascii(row.key);
            }
        }
        EXPECT_FALSE(table.bitmaps.empty());
    }
}

// Each family's languages side by side: row n has the same key in both, and the same fields in
// the same order, so a caller formats every language alike.
TEST(ShippedTables, LanguagesOfOneFamilyHaveTheSameKeysAndFields)
{
    const std::pair<LanguageTable, LanguageTable> families[] = {
        {GermanTable(), EnglishTable()},
        {GermanUpdateTable(), EnglishUpdateTable()},
        {GermanShellExtensionTable(), EnglishShellExtensionTable()},
    };
    for (const auto& [german, english] : families) {
        SCOPED_TRACE(Ascii(english.fileName));
        ASSERT_EQ(german.rows.size(), english.rows.size());
        for (std::size_t i = 0; i < german.rows.size(); ++i) {
            ASSERT_EQ(german.rows[i].key, english.rows[i].key) << "row " << i;
            if (german.rows[i].key == L"dateformat")
                continue;
            EXPECT_EQ(Placeholders(german.rows[i].text), Placeholders(english.rows[i].text))
                << Ascii(german.rows[i].key);
        }
        EXPECT_TRUE(std::equal(german.bitmaps.begin(), german.bitmaps.end(),
                               english.bitmaps.begin(), english.bitmaps.end(),
                               [](const BitmapName& a, const BitmapName& b) {
                                   return a.name == b.name && a.number == b.number;
                               }));
    }
}

// The "_ntv" texts and the update server name registry keys and addresses the setup writes and
// the libraries read: a translation must not move them.
TEST(ShippedTables, RegistryNamesStandTheSameInEveryLanguage)
{
    for (const LanguageTable& table : ShippedTables()) {
        SCOPED_TRACE(Ascii(table.fileName));
        for (const LanguageRow& row : table.rows) {
            if (!row.key.ends_with(L"_ntv"))
                continue;
            for (const LanguageTable& other : ShippedTables()) {
                const auto found = FindRow(other.rows, row.key, KeyMatch::Exact);
                if (found) {
                    EXPECT_EQ(other.rows[*found].text, row.text) << Ascii(row.key);
                }
            }
        }
    }
    EXPECT_EQ(TextOf(GermanTable(), L"company_ntv"), L"Vontar Security");
    EXPECT_EQ(TextOf(EnglishUpdateTable(), L"company_ntv"), L"Vontar Security");
}

TEST(ShippedTables, EveryResultCodeHasAMessageInTheEnglishTable)
{
    for (const ResultCodeFamily& family : ResultCodeFamilies())
        for (const int code : family.codes)
            EXPECT_NE(TextOf(EnglishTable(), ResultCodeKey(family.prefix, code)), L"<missing>")
                << Ascii(ResultCodeKey(family.prefix, code));
}

TEST(ShippedTables, EveryShredAlgorithmHasItsFourTexts)
{
    std::vector<int> algorithms = {99, 100, 101, 102, 103};
    for (int n = 0; n <= 12; ++n)
        algorithms.push_back(n);
    for (const LanguageTable& table : {GermanTable(), EnglishTable()}) {
        for (const int n : algorithms) {
            for (const wchar_t* prefix : {L"shred_algo_", L"shred_algo_short_",
                                          L"shred_algo_description_", L"shred_algo_passes_"}) {
                const std::wstring key = prefix + std::to_wstring(n);
                EXPECT_NE(TextOf(table, key), L"<missing>")
                    << Ascii(table.fileName) << " " << Ascii(key);
            }
        }
    }
}

}  // namespace
}  // namespace language
