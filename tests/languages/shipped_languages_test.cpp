// Every shipped language library, loaded the way its clients load it: each text Trashwipe,
// Refreshkit and Explorermenu ask for exists in every language and formats with the client's own
// formatter (numbers, sizes, names, dates), and every picture they ask for loads. A missing or
// broken text fails here, not on the user's screen.
#include "suite/common/language_client_win32.h"
#include "suite/recyclebin/asked_texts.h"
#include "suite/recyclebin/html_log.h"
#include "suite/recyclebin/text_format.h"
#include "suite/shellmenu/asked_texts.h"
#include "suite/update/asked_texts.h"
#include "suite/update/contact_view.h"
#include "tests/support/program_folder_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

namespace {

std::string Ascii(std::wstring_view text)
{
    std::string out;
    for (wchar_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The shipped libraries lie beside the test program, as the setup puts them beside each other.
class ProgramFolderLocator final : public suite::ISuiteLocator
{
public:
    // The library's name is ignored: every library, base or language, is looked for in the folder
    // of the test program.
    std::wstring SuiteLibraryFolder(std::wstring_view) override
    {
        return testsupport::ProgramFolder();
    }
    std::wstring ModuleFolder() override { return testsupport::ProgramFolder(); }
};

// Takes the place of the dialogs the language client would raise: each text it would show is kept
// in shown, so a test can assert that nothing went wrong while loading or looking up.
class RecordedMessages final : public suite::IUserMessages
{
public:
    void Show(std::wstring_view text, std::wstring_view, suite::MessageIcon) override
    {
        shown.emplace_back(text);
    }
    std::vector<std::wstring> shown;
};

// HtmlLogPage needs texts of its own; these give the empty text for every key and language 0,
// which is enough when only FormatTime is called.
class NoTexts final : public trashwipe::ILanguageTexts
{
public:
    std::wstring Text(std::wstring_view, int) override { return {}; }
    int CurrentLanguage() override { return 0; }
};

class LocalClock final : public trashwipe::ILogClock
{
public:
    // A fixed moment, the same one ExpectFormats formats, so every run fills a date format with
    // the same time.
    std::int64_t Now() override { return 1700000000; }
    // Converts through localtime_s and gives nullopt when it reports an error, instead of handing
    // back a zeroed tm.
    std::optional<std::tm> LocalTime(std::int64_t seconds) override
    {
        const std::time_t time = static_cast<std::time_t>(seconds);
        std::tm local{};
        if (::localtime_s(&local, &time) != 0)
            return std::nullopt;
        return local;
    }
};

bool Contains(std::wstring_view text, std::wstring_view part)
{
    return text.find(part) != std::wstring_view::npos;
}

// Checks one text the way its client fills it.
void ExpectFormats(const suite::AskedText& asked, const std::wstring& text)
{
    // The key in ASCII labels every failure below.
    const std::string key = Ascii(asked.key);
    // ASSERT_FALSE returns only from ExpectFormats, so an empty text stops the checks of this one
    // text while the caller goes on with the next key and language.
    ASSERT_FALSE(text.empty()) << key;
    switch (asked.form) {
        case suite::TextForm::Plain:
        case suite::TextForm::RegistryName:
            // A plain text or registry name is used as it stands, so any percent sign would be a
            // placeholder nobody fills.
            EXPECT_FALSE(Contains(text, L"%")) << key;
            break;
        case suite::TextForm::Numbers: {
            // Distinct numbers, so each can be found in the result; a text with one field gets
            // 1234567, any other count gets 1234567 and 7654321.
            const std::int64_t numbers[] = {1234567, 7654321, 5555};
            std::wstring filled;
            if (asked.fields == 1)
                filled = trashwipe::FormatNumbers(text, {numbers[0]});
            else
                filled = trashwipe::FormatNumbers(text, {numbers[0], numbers[1]});
            // A percent sign left after formatting means a placeholder the formatter did not fill,
            // such as a misspelled one.
            EXPECT_FALSE(Contains(filled, L"%")) << key << ": " << Ascii(filled);
            for (int i = 0; i < asked.fields; ++i)
                EXPECT_TRUE(Contains(filled, std::to_wstring(numbers[i]))) << key;
            break;
        }
        case suite::TextForm::Strings: {
            // Refreshkit shows the first line of a text it fills.
            const std::size_t lineBreak = text.find(L'\n');
            // The cut keeps the newline: "Version %s\nDetails" becomes "Version %s\n", so only
            // placeholders on the first line are filled and checked.
            const std::wstring firstLine =
                lineBreak == std::wstring::npos ? text : text.substr(0, lineBreak + 1);
            const std::vector<std::wstring> values = {L"2026-12-01", L"7.1.0.0", L"7.2.0.0"};
            const std::wstring filled = update::FormatStringsOnly(
                firstLine,
                std::vector<std::wstring>(values.begin(), values.begin() + asked.fields));
            EXPECT_FALSE(Contains(filled, L"%")) << key << ": " << Ascii(filled);
            for (int i = 0; i < asked.fields; ++i)
                EXPECT_TRUE(Contains(filled, values[i])) << key;
            break;
        }
        case suite::TextForm::OnePath: {
            // Only the first %s is replaced; a second placeholder or a stray percent sign stays in
            // and fails the check below.
            const std::size_t at = text.find(L"%s");
            ASSERT_NE(at, std::wstring::npos) << key;
            std::wstring filled = text;
            filled.replace(at, 2, L"C:\\Template\\logfile.html");
            EXPECT_FALSE(Contains(filled, L"%")) << key;
            break;
        }
        case suite::TextForm::DateFormat: {
            NoTexts texts;
            LocalClock clock;
            trashwipe::HtmlLogPage page({}, texts, clock);
            // The text is the format, filled with the same fixed second the clock reports as now.
            const std::wstring date = page.FormatTime(1700000000, text);
            EXPECT_FALSE(date.empty()) << key;
            EXPECT_FALSE(Contains(date, L"%")) << key;
            // It names the log files too.
            EXPECT_EQ(trashwipe::FileNameSafe(date), date) << key << ": " << Ascii(date);
            break;
        }
        case suite::TextForm::FileFilter:
            // A filter needs at least one '|' between description and pattern, and the whole
            // filter ends in "||".
            EXPECT_TRUE(Contains(text, L"|")) << key;
            EXPECT_TRUE(text.ends_with(L"||")) << key;
            break;
        case suite::TextForm::Address:
            // Only absolute http or https addresses pass, and a space anywhere fails.
            EXPECT_TRUE(text.starts_with(L"http://") || text.starts_with(L"https://")) << key;
            EXPECT_FALSE(Contains(text, L" ")) << key;
            break;
        case suite::TextForm::FileName: {
            // A picture the template shows: it lies in the template's picture folder.
            EXPECT_EQ(text.find_first_of(L"\\/:*?\"<>|%"), std::wstring::npos) << key;
            const std::wstring path = testsupport::ProgramFolder() + L"Template\\img\\" + text;
            // GetFileAttributesW gives INVALID_FILE_ATTRIBUTES when nothing exists at the path, so
            // this fails for each picture not installed with the template.
            EXPECT_NE(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES)
                << key << ": " << Ascii(path);
            break;
        }
    }
}

// One parameter of the suite: the name printed for the test, the list of texts and pictures the
// client asks for, and the base library the client loads.
struct Client
{
    const char* name;
    const suite::AskedTexts* asked;
    const wchar_t* baseLibrary;
};

// gtest calls this to print a parameter, so failures show the client's name instead of raw bytes.
void PrintTo(const Client& client, std::ostream* out)
{
    *out << client.name;
}

class ShippedLanguages : public ::testing::TestWithParam<Client>
{
};

TEST_P(ShippedLanguages, EveryAskedTextAndPictureIsThereInEveryLanguage)
{
    const Client& client = GetParam();
    ProgramFolderLocator locator;
    RecordedMessages messages;
    // The setup mirrors the client's own: its file pattern, a version, libraries kept loaded
    // between calls, and its base library.
    suite::LanguageClientSetup setup{client.asked->pattern, L"7.0.0.0",
                                     suite::LanguageLibraryUse::KeepLoaded, client.baseLibrary};
    suite::CVNTLanguageClient languages(locator, messages, setup);
    // The streamed message is built only when the assertion fails, so front() is read only when at
    // least one message was recorded.
    ASSERT_TRUE(messages.shown.empty()) << Ascii(messages.shown.front());
    std::set<std::wstring> codes;
    // Gathering the codes into a set ignores their order, so the shipped languages must be DE and
    // NTV in any order.
    for (int index = 0; index < languages.Count(); ++index)
        codes.insert(languages.GetString(L"Language_codes", index));
    EXPECT_EQ(codes, (std::set<std::wstring>{L"DE", L"NTV"}));

    for (int index = 0; index < languages.Count(); ++index) {
        const std::wstring code = languages.GetString(L"Language_codes", index);
        // Every failure below names the language it happened in.
        SCOPED_TRACE(Ascii(code));
        for (const suite::AskedText& asked : client.asked->texts) {
            const std::wstring text = languages.GetString(asked.key, index);
            ExpectFormats(asked, text);
            // Registry key names do not change with the language.
            if (asked.form == suite::TextForm::RegistryName) {
                // Index 0 is the reference: each other language must give the same key name.
                EXPECT_EQ(text, languages.GetString(asked.key, 0)) << Ascii(asked.key);
            }
        }
        for (const std::wstring& name : client.asked->bitmaps) {
            HBITMAP bitmap = languages.LoadBitmap(name, index);
            EXPECT_NE(bitmap, nullptr) << Ascii(name);
            // The handle belongs to the caller; deleting it keeps the loop from piling up GDI
            // objects over all languages and pictures.
            if (bitmap)
                ::DeleteObject(bitmap);
        }
    }
    // No lookup or picture load may have raised a message either.
    EXPECT_TRUE(messages.shown.empty());
}

// Reads a setup file whole and unconverted; a file that cannot be opened gives the empty string,
// which the assertion on the registry source catches for that file.
std::string SetupSource(const char* name)
{
    std::ifstream file(std::string(SUITE_SETUP_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Collects the first capture group of every match; duplicates collapse, so a command named twice
// counts once.
std::set<std::string> Matches(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

// What the suite's setup writes and the libraries then ask their language libraries for: every
// command of the Explorer menu and the shield the script names are on its list (so the check above
// covers them), and the names of the registry keys the shredder's settings lie under are the ones
// the setup writes its keys with.
TEST(ShippedLanguages, WhatTheSetupWritesIsWhatTheLibrariesAskFor)
{
    const std::string registry = SetupSource("suite_machine_registry.wxi");
    const std::string package = SetupSource("suite.wxs");
    const std::string script = SetupSource("suite_script.txt");
    ASSERT_FALSE(registry.empty());
    const std::set<std::string> commands =
        Matches(registry, std::regex("Name=\"(shell_ext_[A-Za-z0-9_]+)\""));
    // Exactly three distinct shell_ext_ names must be in the registry source.
    ASSERT_EQ(commands.size(), 3u);
    for (const std::string& key : commands)
        EXPECT_TRUE(
            suite::IsAskedKey(shellmenu::AskedTexts(), std::wstring(key.begin(), key.end())))
            << key;
    const std::set<std::string> shields = Matches(script, std::regex("MENUBITMAP \\| ([a-z_]+)"));
    ASSERT_EQ(shields, (std::set<std::string>{"vontar_shield", "vontar_shield_xp"}));
    for (const std::string& name : shields) {
        const std::wstring wide(name.begin(), name.end());
        const auto& bitmaps = shellmenu::AskedTexts().bitmaps;
        EXPECT_NE(std::find(bitmaps.begin(), bitmaps.end(), wide), bitmaps.end()) << name;
    }

    ProgramFolderLocator locator;
    RecordedMessages messages;
    // LoadPerCall and no base library here: only the first language's registry names are read.
    suite::CVNTLanguageClient languages(
        locator, messages,
        {trashwipe::AskedTexts().pattern, L"7.0.0.0", suite::LanguageLibraryUse::LoadPerCall});
    for (const suite::AskedText& asked : trashwipe::AskedTexts().texts) {
        if (asked.form != suite::TextForm::RegistryName)
            continue;
        // Index 0, since the parameterised test checks these names are the same in every language.
        const std::string name = Ascii(languages.GetString(asked.key, 0));
        // The name is searched with a backslash on each side, so "Foo" matches a key path
        // "...\Foo\..." but not "...\FooBar\...".
        EXPECT_NE((registry + package).find("\\" + name + "\\"), std::string::npos)
            << Ascii(asked.key) << ": " << name;
    }
}

// The name lambda gives each case a readable suffix such as /Trashwipe; Explorermenu loads a base
// library of its own.
INSTANTIATE_TEST_SUITE_P(
    Clients, ShippedLanguages,
    ::testing::Values(Client{"Trashwipe", &trashwipe::AskedTexts(), L"Lingotext.dll"},
                      Client{"Refreshkit", &update::AskedTexts(), L"Lingotext.dll"},
                      Client{"Explorermenu", &shellmenu::AskedTexts(), L"LingotextShellExt.dll"}),
    [](const ::testing::TestParamInfo<Client>& info) { return std::string(info.param.name); });

}  // namespace
