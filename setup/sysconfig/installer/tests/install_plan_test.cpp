/*
 * Checks the planning pieces of a Windows Installer run without calling Windows Installer: the
 * command line for each kind of run, the choice between the patch call and the product call, how
 * each source folder is handed over short or quoted, the source list and media path, the text of
 * the hand-off file, the standard-property lookup, how a result code becomes the starter's answer
 * and error text, the trace-log header pieces and the progress callback's published variables.
 * Every test feeds fixed inputs and compares exact strings, so a blank, a quote or a line end out
 * of place fails it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "setup/engine/script/variables.h"
#include "setup/sysconfig/installer/command_line_plan.h"
#include "setup/sysconfig/installer/handoff_file.h"
#include "setup/sysconfig/installer/install_outcome.h"
#include "setup/sysconfig/installer/standard_properties.h"
#include "setup/sysconfig/installer/thread_progress.h"

namespace setup::sysconfig::installer {
namespace {

// A fresh install, not for all users, whose folders are already short; each case below changes
// only what it tests, and the expected lines are built from these values.
CommandLineInputs BaseInputs()
{
    CommandLineInputs in;
    // Only the exact text TRUE gives ALLUSERS=1; this value, and the lowercase "true" case below,
    // both give ALLUSERS="".
    in.allUsers = "FALSE";
    in.installLocation = "C:\\Program Files\\Probe";
    in.dataFolder = "C:\\SETUP~1\\data\\";
    in.patchSourceFolder = "C:\\SETUP~1\\patch\\";
    in.sourceList = "C:\\SETUP~1\\data\\;C:\\SETUP~1\\";
    in.mediaPackagePath = "\\SETUP~1\\";
    return in;
}

// Every name=value pair in the built line ends with one blank, the last pair included, so the
// expected strings end in a blank too.
TEST(BuildCommandLine, EveryModeWithItsExactBlanksAndQuotes)
{
    // The ARP pairs appear in install, advertise and repair lines only; removal and patch lines
    // carry none of them.
    const std::string arp =
        "ARPSYSTEMCOMPONENT=1 ARPNOREMOVE=1 ARPNOMODIFY=1 ARPNOREPAIR=1 "
        "ARPINSTALLLOCATION=\"C:\\Program Files\\Probe\" ";
    // The source pairs close every line but a patch's, REBOOT=R always last.
    const std::string sources =
        "SRCDIR=C:\\SETUP~1\\data\\ SOURCELIST=C:\\SETUP~1\\data\\;"
        "C:\\SETUP~1\\ MEDIAPACKAGEPATH=\\SETUP~1\\ REBOOT=R ";
    struct Case
    {
        const char* name;
        // A plain function pointer: the lambdas below capture nothing, so they convert to it.
        void (*adjust)(CommandLineInputs&);
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"fresh install", [](CommandLineInputs&) {}, "ADDLOCAL=ALL ALLUSERS=\"\" " + arp + sources},
        {"fresh advertise", [](CommandLineInputs& in) { in.advertiseFlag = true; },
         "ADVERTISE=ALL ALLUSERS=\"\" " + arp + sources},
        {"repair", [](CommandLineInputs& in) { in.installed = true; },
         "REINSTALL=ALL REINSTALLMODE=vomus ALLUSERS=\"\" " + arp + sources},
        {"install after an advertisement",
         [](CommandLineInputs& in) {
             // Installed and advertised before: the run installs with ADDLOCAL and clears
             // ADVERTISE instead of repairing.
             in.installed = true;
             in.advertisedBefore = true;
         },
         "ADDLOCAL=ALL ADVERTISE=\"\" ALLUSERS=\"\" " + arp + sources},
        {"advertise an installed product is a repair",
         [](CommandLineInputs& in) {
             in.installed = true;
             in.advertisedBefore = true;
             // With the advertise flag also set on a product that is installed, the line is the
             // same repair line as a plain repair.
             in.advertiseFlag = true;
         },
         "REINSTALL=ALL REINSTALLMODE=vomus ALLUSERS=\"\" " + arp + sources},
        {"remove", [](CommandLineInputs& in) { in.installFlag = false; },
         "REMOVE=ALL ALLUSERS=\"\" ALLUSERS=\"\" REMOVE=ALL " + sources},
        {"remove for all users",
         [](CommandLineInputs& in) {
             // A removal's line carries its ALLUSERS and REMOVE pairs twice each, on both sides,
             // and no ARP pairs; "TRUE" turns both ALLUSERS values into 1.
             in.installFlag = false;
             in.allUsers = "TRUE";
         },
         "REMOVE=ALL ALLUSERS=1 ALLUSERS=1 REMOVE=ALL " + sources},
        {"patch",
         [](CommandLineInputs& in) {
             in.patchMode = true;
             // A patch line ignores the install flag: it still starts ADDLOCAL=ALL, and the patch
             // folder fills both SRCDIR and SRCDIREX, with no SOURCELIST, MEDIAPACKAGEPATH or
             // REBOOT.
             in.installFlag = false;
         },
         "ADDLOCAL=ALL ALLUSERS=\"\" SRCDIR=C:\\SETUP~1\\patch\\ SRCDIREX=C:\\SETUP~1\\patch\\ "},
        {"patch from a folder with a blank",
         [](CommandLineInputs& in) {
             in.patchMode = true;
             // quoteSources wraps the patch folder in quotes in both of its values.
             in.quoteSources = true;
             in.patchSourceFolder = "C:\\My Setup\\";
         },
         "ADDLOCAL=ALL ALLUSERS=\"\" SRCDIR=\"C:\\My Setup\\\" SRCDIREX=\"C:\\My Setup\\\" "},
        {"all users only for TRUE exactly", [](CommandLineInputs& in) { in.allUsers = "true"; },
         "ADDLOCAL=ALL ALLUSERS=\"\" " + arp + sources},
        {"rollback and restart manager off",
         [](CommandLineInputs& in) {
             in.allUsers = "TRUE";
             // Each of these options adds its pair only for the exact text TRUE, in this order
             // after ALLUSERS.
             in.disableRollback = "TRUE";
             in.disableRestartManager = "TRUE";
         },
         "ADDLOCAL=ALL ALLUSERS=1 DISABLEROLLBACK=1 MSIRESTARTMANAGERCONTROL=Disable " + arp +
             sources},
        {"quoted sources",
         [](CommandLineInputs& in) {
             // quoteSources quotes SRCDIR and MEDIAPACKAGEPATH itself; the source list comes in
             // already quoted and is passed as given.
             in.quoteSources = true;
             in.dataFolder = "C:\\My Setup\\data\\";
             in.sourceList = "\"C:\\My Setup\\data\\;C:\\My Setup\\\"";
             in.mediaPackagePath = "\\My Setup\\";
         },
         "ADDLOCAL=ALL ALLUSERS=\"\" " + arp +
             "SRCDIR=\"C:\\My Setup\\data\\\" SOURCELIST=\"C:\\My Setup\\data\\;C:\\My Setup\\\" "
             "MEDIAPACKAGEPATH=\"\\My Setup\\\" REBOOT=R "},
    };
    for (const auto& c : cases) {
        // A fresh base for each case, so no case leaks its changes into the next.
        CommandLineInputs in = BaseInputs();
        c.adjust(in);
        EXPECT_EQ(BuildCommandLine(in), c.expected) << c.name;
    }
}

// Patch mode alone decides the call; the install and advertise flags change nothing once it is
// set.
TEST(ChooseInstallerCall, APatchIsAppliedAndEverythingElseGoesThroughInstallProduct)
{
    struct Case
    {
        bool patchMode, installFlag, advertiseFlag;
        InstallerCall expected;
    };
    const Case cases[] = {
        {true, false, false, InstallerCall::ApplyPatch},
        {true, true, true, InstallerCall::ApplyPatch},
        {false, true, false, InstallerCall::InstallProduct},
        {false, false, true, InstallerCall::InstallProduct},
        {false, false, false, InstallerCall::InstallProduct},  // removal
    };
    for (const Case& c : cases) {
        CommandLineInputs in = BaseInputs();
        in.patchMode = c.patchMode;
        in.installFlag = c.installFlag;
        in.advertiseFlag = c.advertiseFlag;
        EXPECT_EQ(ChooseInstallerCall(in), c.expected)
            << c.patchMode << c.installFlag << c.advertiseFlag;
    }
}

// Every folder value reaches Windows Installer whole: short where the folder has a short form,
// else quoted, whether or not it has a blank (a removal's data folder is never made, and a cache
// root may hold a blank).
TEST(PlanSourceFolders, EachFolderIsShortOrQuoted)
{
    // Each FolderFacts pairs a folder as given, with its trailing backslash, and its short form
    // without one, or none when the folder is missing; the plan puts the backslash back, as the
    // package folder's expected value shows.
    const FolderFacts package{"C:\\Temp\\qbr1\\", "C:\\Temp\\qbr1"};
    // Holds blanks, so where its short form is missing the only way to keep it whole on the
    // command line is quoting.
    const std::string cache =
        "C:\\Setup Files\\Product cache\\{0C0A0000-0000-0000-0000-000000000001}\\";
    struct Case
    {
        const char* name;
        FolderFacts data;
        FolderFacts patch;
        bool patchPackage;
        std::string dataFolder, patchFolder, media;
        bool quoteSources;
    };
    // In these cases quoteSources turns on when the data folder, or a patch package's source
    // folder, has no short form or its short form still holds a blank; a patch folder without a
    // patch package never counts. The media path comes from the data folder as handed: cache +
    // "data\\" without a short form gives cache.substr(2), the cache folder without its drive.
    const std::vector<Case> cases = {
        {"an existing data folder by its short form",
         {cache + "data\\", "C:\\SETUPF~1\\PRODUC~1\\{0C0A0~1\\data"},
         {"", std::nullopt},
         false,
         "C:\\SETUPF~1\\PRODUC~1\\{0C0A0~1\\data\\",
         "",
         "\\SETUPF~1\\PRODUC~1\\{0C0A0~1\\",
         false},
        {"a removal's data folder, not there, under a root with a blank",
         {cache + "data\\", std::nullopt},
         {"", std::nullopt},
         false,
         cache + "data\\",
         "",
         cache.substr(2),
         true},
        {"a missing data folder without a blank is quoted too",
         {"C:\\Cache\\data\\", std::nullopt},
         {"", std::nullopt},
         false,
         "C:\\Cache\\data\\",
         "",
         "\\Cache\\",
         true},
        {"a short form that keeps a blank",
         {"D:\\A B\\data\\", "D:\\A B\\data"},
         {"", std::nullopt},
         false,
         "D:\\A B\\data\\",
         "",
         "\\A B\\",
         true},
        {"a patch's missing source folder",
         {"C:\\Cache\\data\\", "C:\\Cache\\data"},
         {cache, std::nullopt},
         true,
         "C:\\Cache\\data\\",
         cache,
         "\\Cache\\",
         true},
        {"a patch's existing source folder by its short form",
         {"C:\\Cache\\data\\", "C:\\Cache\\data"},
         {cache, "C:\\SETUPF~1\\PRODUC~1\\{0C0A0~1"},
         true,
         "C:\\Cache\\data\\",
         "C:\\SETUPF~1\\PRODUC~1\\{0C0A0~1\\",
         "\\Cache\\",
         false},
        {"no patch: its folder goes as given and quotes nothing",
         {"C:\\Cache\\data\\", "C:\\Cache\\data"},
         {cache, std::nullopt},
         false,
         "C:\\Cache\\data\\",
         cache,
         "\\Cache\\",
         false},
    };
    for (const Case& c : cases) {
        const SourceFolders sources =
            PlanSourceFolders(package, c.data, c.patch, c.patchPackage, rtl::AsciiCodePage());
        // The package folder has a short form here, so it is handed short and the source list
        // needs no quotes of its own.
        EXPECT_EQ(sources.packageFolder, "C:\\Temp\\qbr1\\") << c.name;
        EXPECT_FALSE(sources.quoteList) << c.name;
        EXPECT_EQ(sources.dataFolder, c.dataFolder) << c.name;
        EXPECT_EQ(sources.patchSourceFolder, c.patchFolder) << c.name;
        EXPECT_EQ(sources.mediaPackagePath, c.media) << c.name;
        EXPECT_EQ(sources.quoteSources, c.quoteSources) << c.name;
    }
    // A package folder without a short form quotes the source list alone.
    const SourceFolders unshortened = PlanSourceFolders(
        {"C:\\A B\\", std::nullopt}, {"C:\\D\\", "C:\\D"}, {}, false, rtl::AsciiCodePage());
    EXPECT_TRUE(unshortened.quoteList);
    EXPECT_FALSE(unshortened.quoteSources);
}

TEST(BuildSourceList, QuotesTheWholeListWhenAsked)
{
    // The data folder comes first, then the package folder, joined by one semicolon; asked to
    // quote, the whole list is wrapped once, not each part.
    EXPECT_EQ(BuildSourceList("C:\\D\\", "C:\\P\\", false), "C:\\D\\;C:\\P\\");
    EXPECT_EQ(BuildSourceList("C:\\D\\", "C:\\P Q\\", true), "\"C:\\D\\;C:\\P Q\\\"");
}

TEST(MediaPackagePathOf, TheDataFoldersParentWithoutItsDrive)
{
    // The drive or the server and share are dropped, then the last folder: "D:\\A\\B\\data\\"
    // gives "\\A\\B\\", with or without the data folder's trailing backslash; an empty folder
    // gives an empty path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Setup\\data\\", "\\Setup\\"},
        {"C:\\Setup\\data", "\\Setup\\"},
        {"C:\\data\\", "\\"},
        {"\\\\server\\share\\Setup\\data\\", "\\Setup\\"},
        {"\\\\server\\share\\data\\", "\\"},
        {"D:\\A\\B\\data\\", "\\A\\B\\"},
        {"", ""},
    };
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(MediaPackagePathOf(data), expected) << data;
}

TEST(MediaPackagePathOf, ATrailByteLikeABackslashStaysInTheFolderName)
{
    rtl::CodePageFacts dbcs = rtl::AsciiCodePage();
    // With 0x83 marked as a lead byte, the 0x5C after it is a trail byte, not a separator: in
    // "C:\\x\x83\x5C\\" the last folder is "x\x83\x5C", so its parent is the root "\\".
    dbcs.leadByte[0x83] = true;  // 0x83 0x5C is one character
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\x\x83\x5C\\", "\\"},
        {"C:\\x\x83\x5C", "\\"},
        {"C:\\\x83\x5C\\data\\", "\\\x83\x5C\\"},
        {"\\\\server\\share\\\x83\x5C\\data", "\\\x83\x5C\\"},
    };
    for (const auto& [data, expected] : cases)
        EXPECT_EQ(MediaPackagePathOf(data, dbcs), expected) << data;
}

// The report writes into the same store the variables read, so a test sees what the progress
// callback publishes through it.
class HandoffFileTest : public ::testing::Test
{
protected:
    engine::ScriptVariables variables;
    engine::VariableWorkerReport report{variables.Store()};
};

TEST_F(HandoffFileTest, WritesRecordsByteForByte)
{
    // The variable that $ROOT$ in the INSTALLDIR value below expands to.
    variables.Store().Update("ROOT", "C:\\\\Root");
    HandoffInputs in;
    in.dataFolder = "C:\\SETUP~1\\data\\";
    in.patchSourceFolder = "C:\\SETUP~1\\patch\\";
    in.mediaPackagePath = "\\SETUP~1\\";
    in.propertiesText = rtl::ToCommaText(
        {"INSTALLDIR", "$ROOT$\\\\Probe", "NOTE", "two\r\nlines", "SHARE", "\\\\server\\\\share"});
    in.variablesText = rtl::ToCommaText(
        {"TITLE", "Probe Setup", "SILENT", "true", "ALLUSERS", "TRUE", "MYVAR", "it's"});
    // Values go through this expand before they are written, as the INSTALLDIR record's expected
    // value shows.
    in.expand = [this](std::string_view text) { return variables.Expand(text); };
    const HandoffFile file = BuildHandoffFile(in);
    // Each record is the name, CRLF, the value, CRLF, then $ex and CRLF; SourceDir (the data
    // folder) and MEDIAPACKAGEPATH come first, then properties, then variables, with ALLUSERS left
    // out because Windows Installer owns it. A value holding CRLF, as NOTE's, is written as it is.
    EXPECT_EQ(file.text,
              "SourceDir\r\nC:\\SETUP~1\\data\\\r\n$ex\r\n"
              "MEDIAPACKAGEPATH\r\n\\SETUP~1\\\r\n$ex\r\n"
              "INSTALLDIR\r\nC:\\Root\\Probe\r\n$ex\r\n"
              "NOTE\r\ntwo\r\nlines\r\n$ex\r\n"
              "SHARE\r\n\\\\server\\share\r\n$ex\r\n"
              "TITLE\r\nProbe Setup\r\n$ex\r\n"
              "SILENT\r\ntrue\r\n$ex\r\n"
              "MYVAR\r\nit's\r\n$ex\r\n");
    // SILENT "true" makes the file silent, and TITLE becomes its caption.
    EXPECT_TRUE(file.silent);
    EXPECT_EQ(file.caption, "Probe Setup");
}

TEST_F(HandoffFileTest, PatchModeNamesThePatchSource)
{
    HandoffInputs in;
    // In patch mode the patch folder takes the data folder's place as SourceDir and is repeated as
    // SRCDIREX.
    in.patchMode = true;
    in.dataFolder = "C:\\D\\";
    in.patchSourceFolder = "C:\\P\\";
    in.variablesText = rtl::ToCommaText({"SILENT", "FALSE"});
    const HandoffFile file = BuildHandoffFile(in);
    EXPECT_EQ(file.text,
              "SourceDir\r\nC:\\P\\\r\n$ex\r\nSRCDIREX\r\nC:\\P\\\r\n$ex\r\n"
              "SILENT\r\nFALSE\r\n$ex\r\n");
    // The text FALSE reads as not silent.
    EXPECT_FALSE(file.silent);
}

TEST(IsMSIStandardProperty, FindsListedNamesInAnyCase)
{
    const std::vector<std::pair<const char*, bool>> cases = {
        {"ALLUSERS", true},
        {"allusers", true},
        {"MsiLogging", true},
        {"MSILOGGING", true},
        {"SourceDir", true},
        {"sourcedir", true},
        {"SOURCEDIRPRODUCT", true},
        {"MSIDISABLEEEUI", true},
        {"REDIRECTEDDLLSUPORT", true},
        {"REDIRECTEDDLLSUPPORT", false},
        {"TITLE", false},
        {"SILENT", false},
        {"ALLUSER", false},
        {"", false},
        {"INSTALLDIR", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IsMSIStandardProperty(name), expected) << name;
}

TEST(InstallOutcome, ResultCodesBecomeTheStartersAnswer)
{
    // System text only for 1603 and 1618; every other code has none, so the error text must come
    // from the last message or the fallback.
    const auto systemText = [](std::uint32_t code) -> std::string {
        if (code == 1603)
            return "Fatal error during installation.\r\n";
        if (code == 1618)
            return "Another installation is already in progress.\r\n";
        return "";
    };
    struct Case
    {
        std::uint32_t code;
        bool cancelRequested;
        const char* lastMessage;
        int result;
        const char* errorText;
    };
    // The answer is 1 installed, 2 installed but a restart needed (3010, 1641), 0 cancelled, -1
    // failed. A cancel request turns a failure into 0 whatever the code, yet a success code still
    // counts as installed. Without a cancel request 1602 is a plain failure with the fallback
    // text. A code without system text takes the last message: "Disk full." loses its period while
    // "A. B." is kept whole.
    const std::vector<Case> cases = {
        {0, false, "", 1, ""},
        {3010, false, "", 2, ""},
        {1641, false, "", 2, ""},
        {1602, true, "", 0, ""},
        // A cancel Windows Installer did not honour: the product is installed.
        {0, true, "", 1, ""},
        {3010, true, "", 2, ""},
        {1603, false, "", -1, "Fatal error during installation"},
        // A cancelled run that failed is cancelled, whatever the code.
        {1603, true, "", 0, ""},
        {9999, true, "Disk full.", 0, ""},
        {1602, false, "", -1, "General setup failure"},
        {9999, false, "Disk full.", -1, "Disk full"},
        {9999, false, "A. B.", -1, "A. B."},
        {9999, false, "", -1, "General setup failure"},
    };
    for (const auto& c : cases) {
        InstallOutcome outcome;
        // Order matters: the result sets the outcome first, then FinishErrorText fills an empty
        // error text from the last message or the fallback.
        ApplyInstallerResult(outcome, c.code, c.cancelRequested, systemText);
        FinishErrorText(outcome, c.lastMessage, "General setup failure");
        EXPECT_EQ(RunResult(outcome), c.result) << c.code << " " << c.cancelRequested;
        EXPECT_EQ(outcome.errorText, c.errorText) << c.code << " " << c.cancelRequested;
    }
}

TEST(InstallOutcome, TrimsTrailingBlanksLineEndsAndPeriods)
{
    // Blanks, tabs, line ends and periods are stripped from the end until none is left ("Text.
    // .\t" gives "Text"); a period inside the text stays.
    EXPECT_EQ(TrimSystemText("Text.\r\n"), "Text");
    EXPECT_EQ(TrimSystemText("Text. .\t"), "Text");
    EXPECT_EQ(TrimSystemText(" "), "");
    EXPECT_EQ(TrimSystemText("A.b"), "A.b");
}

TEST(InstallOutcome, HeaderBlockPiecesEachCarryTheirLineEnds)
{
    // In order: title, local date and time, variables, properties, package path, product code,
    // data folder, media folder and the package's folder.
    InstallHeader header{
        "Probe Setup", "12/10/2026 15:00:00", "V", "P", "C:\\p.msi", "{G}", "C:\\d\\", "\\",
        "C:\\"};
    // Every piece carries its own line ends, and the list ends with an empty piece.
    const std::vector<std::string> expected = {
        "=== Probe Setup: Applying Changes @12/10/2026 15:00:00 ===\r\n",
        "*** Variables ***\r\nV\r\n",
        "*** Properties ***\r\nP\r\n",
        "*** MSI Database ***\r\nC:\\p.msi\r\n",
        "*** GUID ***\r\n{G}\r\n",
        "*** Data Directory ***\r\nC:\\d\\\r\n",
        "*** Media Directory ***\r\n\\\r\n",
        "*** MSI Directory ***\r\nC:\\\r\n",
        ""};
    EXPECT_EQ(InstallHeaderPieces(header), expected);
}

TEST_F(HandoffFileTest, ProgressCallbackPublishesAndReadsTheCancel)
{
    variables.Store().Update("TARQ_thCancelled", "FALSE");
    // A call publishes its numbers and text into the thread-progress variables and answers true,
    // to go on, while the cancel flag reads FALSE.
    EXPECT_TRUE(MSIProgressCallback(report, "Copying", 5, 10, 0));
    EXPECT_EQ(variables.Get("TARQ_thProgress"), "5");
    EXPECT_EQ(variables.Get("TARQ_thMax"), "10");
    EXPECT_EQ(variables.Get("TARQ_thMin"), "0");
    EXPECT_EQ(variables.Get("TARQ_thProgressText"), "Copying");
    // Only the exact text FALSE lets the install go on: TRUE, empty and lowercase false all answer
    // false.
    for (const char* value : {"TRUE", "", "false"}) {
        variables.Store().Update("TARQ_thCancelled", value);
        EXPECT_FALSE(MSIProgressCallback(report, "x", 0, 0, 0)) << value;
    }

    // The $IGNORE$ text with -1 changes nothing, so the values of the last callback (0 and "x")
    // stay.
    report.Progress("$IGNORE$", -1, 7, 7);  // neither numbers nor text
    EXPECT_EQ(variables.Get("TARQ_thProgress"), "0");
    EXPECT_EQ(variables.Get("TARQ_thProgressText"), "x");
    // A plain call replaces progress, maximum and text together.
    report.Progress("Windows Installer", 100, 100, 0);
    EXPECT_EQ(variables.Get("TARQ_thProgress"), "100");
    EXPECT_EQ(variables.Get("TARQ_thMax"), "100");
    EXPECT_EQ(variables.Get("TARQ_thProgressText"), "Windows Installer");
}

}  // namespace
}  // namespace setup::sysconfig::installer
