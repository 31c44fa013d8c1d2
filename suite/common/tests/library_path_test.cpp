/*
 * Checks the pure functions of library_path with tables of cases: folder joining and collapsing,
 * which folder a library is loaded from, how registry bytes become text, folder extraction,
 * message texts and version splitting. Each EXPECT streams the case's input, so a failure shows
 * which row broke.
 */
#include "suite/common/library_path.h"

#include <gtest/gtest.h>

#include <string>

namespace suite {
namespace {

TEST(LibraryPath, FolderWithOrWithoutTrailingBackslashGivesOnePath)
{
    struct Case
    {
        const wchar_t* folder;
        const wchar_t* expected;
    };
    // In the third row the folder has two backslashes after "C:" and three at the end. Joining
    // adds a fourth, and two pairs collapse to two backslashes. In the UNC row the leading pair
    // collapses to one.
    const Case cases[] = {
        {L"C:\\Suite", L"C:\\Suite\\Lingotext.dll"},
        {L"C:\\Suite\\", L"C:\\Suite\\Lingotext.dll"},
        {L"C:\\\\Suite\\\\\\", L"C:\\Suite\\\\Lingotext.dll"},  // pairs collapse without overlap
        {L"\\\\server\\share", L"\\server\\share\\Lingotext.dll"},
        {L"", L"Lingotext.dll"},  // the system's search order finds it
    };
    for (const Case& c : cases)
        EXPECT_EQ(JoinLibraryPath(c.folder, L"Lingotext.dll"), c.expected) << c.folder;
}

TEST(LibraryPath, ALibraryToLoadAlwaysNamesItsFolder)
{
    struct Case
    {
        const wchar_t* recorded;
        const wchar_t* program;
        const wchar_t* expected;
    };
    // Each row traces SuiteLibraryPath's choice: a non-empty recorded folder is used, otherwise
    // the program folder, and only with both empty does the bare name come back.
    const Case cases[] = {
        {L"C:\\Suite", L"C:\\Host\\", L"C:\\Suite\\Filewipe.dll"},  // the setup's record wins
        {L"", L"C:\\Host\\", L"C:\\Host\\Filewipe.dll"},  // none: the program's folder, no search
        {L"", L"", L"Filewipe.dll"},  // neither: the bare name, which the loader then refuses
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuiteLibraryPath(c.recorded, c.program, L"Filewipe.dll"), c.expected)
            << c.recorded;
}

TEST(LibraryPath, RegistryDataTakesWhatFitsAndEndsItself)
{
    // 520 bytes hold 260 characters, so a value that fills the buffer leaves no place for a zero.
    std::wstring full(kRegistryTextBytes / sizeof(wchar_t), L'x');  // no room for a terminator
    struct Case
    {
        const wchar_t* data;
        std::size_t bytes;
        std::wstring expected;
    };
    const Case cases[] = {
        {full.c_str(), kRegistryTextBytes, full},     // stored without a terminator
        {full.c_str(), kRegistryTextBytes + 1, L""},  // longer than the buffer: missing
        {L"C:\\Suite\0junk", 14 * sizeof(wchar_t), L"C:\\Suite"},  // stops at the terminator
        {L"C:\\Suite", 8 * sizeof(wchar_t), L"C:\\Suite"},         // terminator not counted
        {L"C:\\Suite", 7 * sizeof(wchar_t) + 1, L"C:\\Suit"},      // a partial character is dropped
        {L"", 0, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextFromRegistryData(c.data, c.bytes), c.expected) << c.bytes;
}

TEST(LibraryPath, FolderOfPathKeepsTheLastBackslash)
{
    EXPECT_EQ(FolderOfPath(L"C:\\Program Files\\Suite\\main.exe"), L"C:\\Program Files\\Suite\\");
    EXPECT_EQ(FolderOfPath(L"main.exe"), L"");
    // A drive root is its own folder, because its only backslash is the last one.
    EXPECT_EQ(FolderOfPath(L"C:\\"), L"C:\\");
}

TEST(LibraryPath, MessagesNameTheLibraryAndExport)
{
    EXPECT_EQ(MissingLibraryMessage(L"Lingotext.dll"),
              L"Could not locate necessary dll 'Lingotext.dll'");
    EXPECT_EQ(MissingExportMessage(L"Lingotext.dll", L"GetAmountLanguages"),
              L"Could not locate necessary dll 'Lingotext.dll' (GetAmountLanguages)");
    EXPECT_EQ(MissingLanguageLibraryMessage(L"C:\\S\\LingotextUpdate_DE.dll"),
              L"Could not locate necessary dll C:\\S\\LingotextUpdate_DE.dll");
}

TEST(LibraryPath, VersionTextSplitsBothWords)
{
    EXPECT_EQ(FormatVersionText(0x00070002, 0x0003000A), L"7.2.3.10");
    // All 32 bits set give 65535 in each half, and zero gives 0.
    EXPECT_EQ(FormatVersionText(0xFFFFFFFF, 0), L"65535.65535.0.0");
}

}  // namespace
}  // namespace suite
