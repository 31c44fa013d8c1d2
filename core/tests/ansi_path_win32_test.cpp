// Paths handed on to the ANSI file calls: a name the code page lacks a character of goes by its
// short form, never by the best-fit look-alike that names another folder.
#include "core/ansi_path_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "core/text_convert.h"
#include "tests/support/ansi_round_trip_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace core {
namespace {

// The long form of an ANSI path, as the wide calls see it.
std::wstring LongForm(const std::string& path)
{
    const std::wstring wide = AnsiToWide(path, FileApiCodePage());
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = ::GetLongPathNameW(wide.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

TEST(AnsiPath, ANameWithoutAnAnsiFormGoesByItsShortFormOrNotAtAll)
{
    const testsupport::ScratchFolder scratch;
    // "proj＼．．": the best-fit form "proj\.." names the scratch folder itself.
    const std::wstring lookAlike = scratch / L"proj\uFF3C\uFF0E\uFF0E";
    if (testsupport::AnsiFileCodePageHolds(lookAlike))
        GTEST_SKIP() << testsupport::kAnsiHoldsLookAlikes;
    const std::wstring plain = scratch / L"Plain Folder";
    for (const std::wstring& folder : {lookAlike, plain})
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));

    EXPECT_EQ(OwnAnsiPathOrShortForm(plain), WideToAnsi(plain));
    const std::optional<std::string> shortForm = OwnAnsiPathOrShortForm(lookAlike);
    ASSERT_TRUE(shortForm) << "the scratch volume gives no short names";
    EXPECT_EQ(shortForm->find(".."), std::string::npos) << *shortForm;
    EXPECT_EQ(LongForm(*shortForm), lookAlike) << *shortForm;

    // Without a short form (gone, as a volume without 8.3 names gives none): nothing.
    ASSERT_TRUE(::RemoveDirectoryW(lookAlike.c_str()));
    EXPECT_EQ(OwnAnsiPathOrShortForm(lookAlike), std::nullopt);
    EXPECT_EQ(OwnAnsiForm(L"proj\uFF3C\uFF0E\uFF0E"), std::nullopt);
    EXPECT_EQ(OwnAnsiForm(L""), std::nullopt);
    EXPECT_EQ(OwnAnsiForm(L"C:\\Plain\\x.txt"), "C:\\Plain\\x.txt");
}

}  // namespace
}  // namespace core
