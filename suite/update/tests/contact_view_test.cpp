/*
 * Checks how the contact view turns update settings into a row, how only string places get filled,
 * how sizes are shown, and when OK accepts a row. Each test runs a table of cases and names the
 * failing case in its message. Text lookups go through KeyText, so the expected texts show which
 * key was used.
 */
#include "suite/update/contact_view.h"

#include "suite/update/asked_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace update {
namespace {

// Only keys on Refreshkit's list, which the shipped language libraries are checked against.
std::wstring KeyText(std::wstring_view key)
{
    // A key missing from AskedTexts fails the test, and the message prints that key as a narrow
    // string.
    EXPECT_TRUE(suite::IsAskedKey(AskedTexts(), key)) << std::string(key.begin(), key.end());
    // The only real format here has four string places over two lines. The cases expect only the
    // first line, through its newline, filled with release date, installed version and offered
    // version.
    if (key == L"contact_ex_info")
        return L"Released %s; you have %s, new is %s.\nSecond line %s";
    // Every other key comes back as <key>, so a status text shows exactly which key the view
    // chose.
    return L"<" + std::wstring(key) + L">";
}

TEST(ContactView, RowCasesInOrder)
{
    struct Case
    {
        const char* name;
        int status;
        const wchar_t* message;
        const wchar_t* version;
        // Only "1" together with a version newer than the installed 7.1 gives the update-available
        // row.
        const wchar_t* updateStatus;
        int icon;
        bool checked;
        const wchar_t* statusText;
        const wchar_t* information;
        bool ok;
    };
    const wchar_t* info = L"Released 2026-12-01; you have 7.1, new is 7.2.\n";
    // Trace of "newer": status 200, no server message, 7.2 above 7.1 and "1" give the update icon,
    // a checked row, contact_update_available and OK enabled. With 7.1 offered, the up-to-date
    // icon shows and OK stays off.
    const Case cases[] = {
        {"unreachable", -1, L"", L"", L"", kIconInformation, false, L"<err_status_no_internet>",
         L"", false},
        {"script failed", 500, L"", L"7.2", L"1", kIconInformation, false,
         L"<err_status_script_failed>", L"", false},
        {"server message", 200, L"No such product", L"", L"", kIconInformation, false, L"info text",
         L"No such product", false},
        {"no version", 200, L"", L"", L"1", kIconInformation, false, L"info text", L"", false},
        {"not offered", 200, L"", L"7.2", L"0", kIconInformation, false, L"info text", info, false},
        {"newer", 200, L"", L"7.2", L"1", kIconUpdateAvailable, true, L"<contact_update_available>",
         info, true},
        {"up to date", 200, L"", L"7.1", L"1", kIconUpToDate, false, L"<contact_uptodate>",
         L"Released 2026-12-01; you have 7.1, new is 7.1.\n", false},
    };
    for (const Case& c : cases) {
        CRefreshkitSettings settings;
        settings.installedVersion = L"7.1";
        settings.httpStatus = c.status;
        settings.serverMessage = c.message;
        settings.version = c.version;
        settings.updateStatus = c.updateStatus;
        settings.updateInfo = L"info text";
        settings.releaseDate = L"2026-12-01";
        const ContactView view = BuildContactView(settings, KeyText);
        EXPECT_EQ(view.icon, c.icon) << c.name;
        EXPECT_EQ(view.checked, c.checked) << c.name;
        EXPECT_EQ(view.status, c.statusText) << c.name;
        EXPECT_EQ(view.information, c.information) << c.name;
        EXPECT_EQ(view.okEnabled, c.ok) << c.name;
    }
}

TEST(ContactView, OnlyStringPlacesAreFilled)
{
    struct Case
    {
        const wchar_t* format;
        const wchar_t* expected;
    };
    // Only %s takes a value, in order. Other conversions stay as written, %% becomes one %, a
    // trailing % stays, and a place with no value left becomes empty.
    const Case cases[] = {
        {L"%s-%s-%s", L"a-b-c"},
        {L"%s %s %s %s", L"a b c "},  // no fourth value: nothing is read for it
        {L"%d %n %ls %x", L"%d %n %ls %x"},
        {L"100%% %s", L"100% a"},
        {L"end %", L"end %"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStringsOnly(c.format, {L"a", L"b", L"c"}), c.expected) << c.format;
}

TEST(ContactView, SizeInMegabytesWithTwoDecimals)
{
    // Bytes are divided by 1048576 and shown with two decimals: 1572864 gives "1.50", and a
    // negative count keeps its sign.
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"0.00"},       {1048576, L"1.00"},   {22020096, L"21.00"},
        {1572864, L"1.50"}, {-1048576, L"-1.00"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(SizeInMegabytes(bytes), text) << bytes;
}

TEST(ContactView, OkCountsACheckedNewerRowAfterAYes)
{
    struct Case
    {
        const char* name;
        bool checked;
        const wchar_t* version;
        const wchar_t* question;
        bool answer;
        bool accepted;
        int asked;
    };
    // A row is accepted only when it is checked and newer than installed. Any question is asked
    // only for such a row, and a no refuses it.
    const Case cases[] = {
        {"no question", true, L"7.2", L"", false, true, 0},
        {"answered yes", true, L"7.2", L"Sure?", true, true, 1},
        {"answered no", true, L"7.2", L"Sure?", false, false, 1},
        {"unchecked", false, L"7.2", L"Sure?", true, false, 0},
        {"not newer", true, L"7.1", L"", true, false, 0},
    };
    for (const Case& c : cases) {
        CRefreshkitSettings settings;
        settings.installedVersion = L"7.1";
        settings.version = c.version;
        settings.postOkText = c.question;
        int asked = 0;
        EXPECT_EQ(AcceptsRow(c.checked, settings,
                             [&] {
                                 ++asked;
                                 return c.answer;
                             }),
                  c.accepted)
            << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
}

}  // namespace
}  // namespace update
