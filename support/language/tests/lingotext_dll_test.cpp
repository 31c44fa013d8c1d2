/*
 * Loads the German library that sits beside the test and calls each export through
 * LingotextLibrary, the way a caller does. Keys are allocated through a counting string manager
 * that stands for the caller's heap. TearDown checks that each of those keys was freed again,
 * which proves the exports release their by-value arguments on every path. Other tests check the
 * export table, lookups by key, by row and through ANSI, reference sharing, the language name and
 * the bitmap resources.
 */
#include "support/language/tests/lingotext_library.h"
#include "tests/support/counting_string_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace language::testing {
namespace {

// Stands for the caller's own string heap: every key the test hands over must come back here.
using CountingManager = testsupport::CountingStringManager;

// Each test gets a freshly loaded library and a counter starting at zero, so the allocation
// balance in TearDown counts only that test's keys.
class LingotextDll : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_lib.Load()) << "Lingotext_DE.dll beside the test"; }

    // Calls GetStringByString the way a caller does: a key of the caller's heap by value.
    std::wstring ByString(int column, std::wstring_view key)
    {
        // The key is created through m_keys and handed over by value. The library must free it
        // through that manager, and the result must be released here.
        core::CStringW result =
            m_lib.CallGetStringByString(column, core::CStringCreate(key, m_keys));
        std::wstring text(core::CStringView(result));
        core::CStringRelease(result);
        return text;
    }

    std::wstring ByInt(int column, int row)
    {
        core::CStringW result = m_lib.CallGetStringByInt(column, row);
        std::wstring text(core::CStringView(result));
        core::CStringRelease(result);
        return text;
    }

    // If an export returned on some path without freeing its argument, frees would fall short of
    // allocations.
    void TearDown() override
    {
        EXPECT_EQ(m_keys.frees, m_keys.allocations) << "the library released every argument";
    }

    LingotextLibrary m_lib;
    CountingManager m_keys;
};

// Each ordinal from 1 to 9 must resolve to the same address as its name, which fixes the order of
// the names.
TEST_F(LingotextDll, ExportsEachNameAtItsOrdinalUnderTheGermanLibraryName)
{
    const char* names[] = {"GetStringByInt",     "GetStringByString",  "GetStringByStringW",
                           "GetCurrentLanguage", "GetBitmapId",        "GetAmountLanguages",
                           "SetCurrentLanguage", "GetStringByStringA", "GetLanguageInt"};
    HMODULE module = m_lib.module.Get();
    for (int ordinal = 1; ordinal <= 9; ++ordinal) {
        FARPROC byOrdinal = ::GetProcAddress(module, MAKEINTRESOURCEA(ordinal));
        ASSERT_NE(byOrdinal, nullptr) << ordinal;
        EXPECT_EQ(byOrdinal, ::GetProcAddress(module, names[ordinal - 1])) << names[ordinal - 1];
    }
    // Reads the PE export directory by hand: from the DOS header, via e_lfanew, to the NT headers,
    // then to the export entry. This checks the name the export table records and that it holds
    // exactly nine functions.
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& entry = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    const auto* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
    EXPECT_STREQ(reinterpret_cast<const char*>(base + exports->Name), "Lingotext_DE.dll");
    EXPECT_EQ(exports->NumberOfFunctions, 9u);
}

// Column 1 holds the text and column 0 holds the key as the table spells it. Any other column, or
// an unknown or empty key, gives the empty text instead of failing.
TEST_F(LingotextDll, LooksTextsUpByKeyIgnoringCaseWithColumnFallback)
{
    struct Case
    {
        int column;
        const wchar_t* key;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {1, L"OK-button", L"OK"},
        {1, L"ok-button", L"OK"},
        {0, L"cancel-button", L"Cancel-button"},  // column 0 is the key as the table spells it
        {1, L"LANGUAGE_CODES", L"DE"},
        {1, L"vnt_desktop", L"Vontar Desktop"},
        {1, L"no_such_key", L""},
        {1, L"", L""},
        {2, L"OK-button", L""},
        {-1, L"OK-button", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ByString(c.column, c.key), c.expected) << c.column;
}

// This export allocates a new copy on each hit. An exact match is required, so a case-variant key
// misses. Every miss, including a null key, returns the library's single static empty text.
TEST_F(LingotextDll, WideLookupMatchesExactlyAndReturnsNewBuffersOrTheConstantEmptyText)
{
    wchar_t* ok = m_lib.getStringByStringW(1, L"OK-button");
    wchar_t* again = m_lib.getStringByStringW(1, L"OK-button");
    ASSERT_NE(ok, nullptr);
    EXPECT_STREQ(ok, L"OK");
    // Two calls for the same key must return different buffers.
    EXPECT_NE(ok, again);  // each call a new copy
    EXPECT_STREQ(m_lib.getStringByStringW(0, L"OK-button"), L"OK-button");

    wchar_t* missing = m_lib.getStringByStringW(1, L"ok-button");
    ASSERT_NE(missing, nullptr);
    EXPECT_STREQ(missing, L"");
    EXPECT_EQ(missing, m_lib.getStringByStringW(1, L"no_such_key"));  // the one constant text
    EXPECT_STREQ(m_lib.getStringByStringW(1, nullptr), L"");
    // The copies come from the library's heap and callers never free them: nor does the test.
}

// Keys are compared without regard to case. Each result is turned back to wide through the ANSI
// code page so it can be compared with the expected wide text. A missing key still gives a
// non-null buffer holding only the terminator.
TEST_F(LingotextDll, AnsiLookupConvertsKeyAndTextThroughTheCodePage)
{
    struct Case
    {
        const char* key;
        std::wstring expected;
    };
    const Case cases[] = {
        {"Cancel-button", L"Abbrechen"},
        {"cancel-BUTTON", L"Abbrechen"},
        {"recbin_size", L"Größe"},
        {"no_such_key", L""},
    };
    for (const Case& c : cases) {
        char* text = m_lib.getStringByStringA(1, c.key);
        ASSERT_NE(text, nullptr) << c.key;
        // 64 characters covers every expected text here, and passing -1 as the length converts up
        // to and including the terminator.
        wchar_t wide[64] = {};
        ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 64);
        EXPECT_EQ(std::wstring(wide), c.expected) << c.key;
        if (c.expected.empty()) {
            EXPECT_EQ(text[0], '\0');
        }
    }
}

// Row numbers index the table directly. Rows 9 and 26 share the key and the text, because the
// second copy of the product block repeats the first.
TEST_F(LingotextDll, ReadsRowsByNumberWithoutSearching)
{
    EXPECT_EQ(ByInt(1, 0), L"Deutsch (German)");
    EXPECT_EQ(ByInt(0, 0), L"Language");
    EXPECT_EQ(ByInt(1, 3), L"OK");
    // vnt_desktop opens the product block at row 9; its second copy starts 17 rows later.
    EXPECT_EQ(ByInt(0, 9), L"vnt_desktop");
    EXPECT_EQ(ByInt(0, 26), L"vnt_desktop");
    EXPECT_EQ(ByInt(1, 26), ByInt(1, 9));
    // -1 is refused because it is negative. 100000 and 0x7fffffff lie past the end of the table.
    // All three give the empty text.
    for (int row : {-1, 100000, 0x7fffffff})
        EXPECT_EQ(ByInt(1, row), L"") << row;
    // Column 7 is neither the key nor the text column, so it gives the empty text.
    EXPECT_EQ(ByInt(7, 0), L"");
}

// A key lookup and a row lookup that reach the same cell return the same character buffer. That
// buffer belongs to the library's string manager, not to the caller's.
TEST_F(LingotextDll, ResultsShareTheTableCellAndDropTheirReferenceOnRelease)
{
    core::CStringW first =
        m_lib.CallGetStringByString(1, core::CStringCreate(L"OK-button", m_keys));
    core::CStringW second = m_lib.CallGetStringByInt(1, 3);
    ASSERT_NE(first.chars, nullptr);
    EXPECT_EQ(first.chars, second.chars);
    core::CStringData* header = core::CStringHeader(first);
    EXPECT_NE(header->manager, static_cast<core::IStringManager*>(&m_keys));
    EXPECT_EQ(header->refs, 3);  // the table's own and the two results
    core::CStringRelease(first);
    core::CStringRelease(second);
    EXPECT_EQ(header->refs, 1);

    // An unknown key gives the library's shared empty string, never a null object.
    core::CStringW empty = m_lib.CallGetStringByString(1, core::CStringCreate(L"nothing", m_keys));
    ASSERT_NE(empty.chars, nullptr);
    EXPECT_EQ(empty.chars[0], L'\0');
    EXPECT_EQ(core::CStringHeader(empty)->dataLength, 0);
    // Even the empty result for an unknown key comes from the same manager as the table's cells.
    EXPECT_EQ(core::CStringHeader(empty)->manager, header->manager);
    core::CStringRelease(empty);
}

// Only the whole text of the Language row matches, ignoring case. The code, a partial name, an
// empty name or a null argument each give -1, and the library counts two languages.
TEST_F(LingotextDll, NamesTheLanguageAndCountsTwoLanguages)
{
    const std::pair<const wchar_t*, int> cases[] = {{L"Deutsch (German)", 1},
                                                    {L"deutsch (GERMAN)", 1},
                                                    {L"DE", -1},
                                                    {L"Deutsch", -1},
                                                    {L"", -1}};
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(m_lib.CallGetLanguageInt(core::CStringCreate(name, m_keys)), expected);
    EXPECT_EQ(m_lib.CallGetLanguageInt(core::CStringW{nullptr}), -1);
    EXPECT_EQ(m_lib.getAmountLanguages(), 2);
}

// Each of the eleven names must lead, through its id, to a resource the library carries.
TEST_F(LingotextDll, BitmapIdsPointAtTwentyFourBitResourcesOfTheirSize)
{
    const std::pair<const wchar_t*, int> ids[] = {{L"shred_recycle_bin", 109},
                                                  {L"Shred_recycle_bin", -1},
                                                  {L"secure_email", 112},
                                                  {L"shred_files_and_folders", 104},
                                                  {L"no_bitmap", -1}};
    for (const auto& [name, expected] : ids)
        EXPECT_EQ(m_lib.CallGetBitmapId(1, core::CStringCreate(name, m_keys)), expected);
    EXPECT_EQ(m_lib.CallGetBitmapId(2, core::CStringCreate(L"secure_email", m_keys)), 212);

    const std::pair<const wchar_t*, SIZE> bitmaps[] = {
        {L"decrypt_files_and_folders", {695, 62}},
        {L"encrypt_files_and_folders", {695, 62}},
        {L"encryption_main_top", {605, 81}},
        {L"shred_files_and_folders", {695, 62}},
        {L"desktop_main_top", {605, 81}},
        {L"shredding_main_top", {605, 81}},
        {L"shred_free_space", {695, 62}},
        {L"shred_recycle_bin", {695, 62}},
        {L"shred_system_files", {695, 62}},
        {L"encrypt_sfx", {695, 62}},
        {L"secure_email", {695, 62}},
    };
    HMODULE module = m_lib.module.Get();
    for (const auto& [name, size] : bitmaps) {
        const int id = m_lib.CallGetBitmapId(1, core::CStringCreate(name, m_keys));
        // Resource type 2 is RT_BITMAP. The resource starts with its BITMAPINFOHEADER, and no file
        // header comes before it.
        HRSRC resource = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2));
        ASSERT_NE(resource, nullptr) << id;
        const auto* info =
            static_cast<const BITMAPINFOHEADER*>(::LockResource(::LoadResource(module, resource)));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->biBitCount, 24) << id;
        EXPECT_EQ(info->biCompression, static_cast<DWORD>(BI_RGB)) << id;
        EXPECT_EQ(info->biWidth, size.cx) << id;
        EXPECT_EQ(info->biHeight, size.cy) << id;  // positive: rows stored bottom-up
        // Each row is padded to a multiple of 4 bytes. For a width of 695, 695 × 3 = 2085 bytes,
        // padded to 2088; over 62 rows that is 129456 bytes, plus biSize. The sizes must add up
        // exactly, which leaves no room for a color table.
        const DWORD stride = (static_cast<DWORD>(size.cx) * 3 + 3) & ~3u;
        EXPECT_EQ(::SizeofResource(module, resource), info->biSize + stride * size.cy) << id;
    }
}

}  // namespace
}  // namespace language::testing
