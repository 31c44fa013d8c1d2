/*
 * Tests for the file statements that RegisterFileStatements installs, run against fakes: a WOW64
 * service that records each redirection switch, file facts answered from maps, an in-memory file
 * system, and a search worker that runs inline and notes the engine's busy flag. Each test feeds
 * script lines through Run and reads back the variables the statements set. SetUp fills the
 * services before it registers the handlers. The last test points services.fs at a view and
 * registers again so the handlers use that view.
 */
#include "setup/engine/statements/statements_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "setup/engine/testing/fake_file_system.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/engine/testing/windows_paths_view.h"
#include "setup/engine/workers/worker_protocol.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine::testing {
namespace {

// Claims WOW64 every time and logs each disable and revert in order, so tests can check that every
// statement pairs them.
class RecordingWow64 : public IWow64Services
{
public:
    std::vector<std::string> calls;
    bool IsWow64() override { return true; }
    bool DisableRedirection(void*& oldValue) override
    {
        calls.push_back("disable");
        // No real previous state exists, so null is handed back, and RevertRedirection ignores its
        // argument.
        oldValue = nullptr;
        return true;
    }
    bool RevertRedirection(void*) override
    {
        calls.push_back("revert");
        return true;
    }
};

class FakeFileFacts : public IFileFacts
{
public:
    std::map<std::string, std::uint32_t> attributes;
    std::map<std::string, FileVersion> versions;
    std::string tempFile;
    std::vector<std::string> tempRequests;

    std::optional<std::uint32_t> GetAttributes(const std::string& path) override
    {
        const auto found = attributes.find(path);
        if (found == attributes.end())
            return std::nullopt;
        return found->second;
    }
    FileVersion GetFileVersionParts(const std::string& path) override
    {
        const auto found = versions.find(path);
        return found == versions.end() ? FileVersion{} : found->second;
    }
    std::string CreateTempFile(const std::string& folder, const std::string& prefix) override
    {
        // Recorded as "folder|prefix", for example "C:\Temp\|qbr" for the engine's temp folder and
        // the statement's prefix.
        tempRequests.push_back(folder + "|" + prefix);
        return tempFile;
    }
};

// The leading true fills FileVersion's first member, which FileVersion{} leaves false for a file
// without a version.
FileVersion Version(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
    return {true, a, b, c, d};
}

// The search on the calling thread, noting whether the engine's busy flag was up meanwhile.
class BusyNotingWorker : public IFindAllFilesWorker
{
public:
    std::vector<bool> busyDuringRun;
    // Dereferenced without a check in Run, so it must point at the engine's WorkerFlags before any
    // search; SetUp sets it.
    const WorkerFlags* flags = nullptr;

    std::vector<std::string> Run(IFileSystemView& fs, const FindAllFilesRequest& request,
                                 const std::function<int()>& checkCancel) override
    {
        busyDuringRun.push_back(flags->busy);
        return m_inner.Run(fs, request, checkCancel);
    }

private:
    InlineFindAllFilesWorker m_inner;
};

class FileStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        engine.TargetPlatform = "x64";
        engine.process.tempDir = "C:\\Temp\\";
        // Aggregate order matters: WOW64, file system, file facts, then the search worker.
        services = {&wow64, &fs, &facts, &worker};
        worker.flags = &engine.Parts.Get<WorkerFlags>();
        RegisterFileStatements(handlers, services);
    }

    RecordingWow64 wow64;
    FakeFileSystem fs;
    FakeFileFacts facts;
    BusyNotingWorker worker;
    FileStatementServices services;
};

// A folder asked for as a file is FALSE, and an empty test-file argument asks for a folder.
// "C:\\ro" (doubled separator) and lower-case "true" still find the read-only file. A wildcard is
// not expanded, so "C:\*.txt" has no attributes and gives FALSE.
TEST_F(FileStatementTest, ExistenceOfFilesAndFolders)
{
    facts.attributes = {{"C:\\file.txt", kAttributeNormal},
                        {"C:\\folder", kAttributeDirectory},
                        {"C:\\ro", kAttributeReadOnly}};
    struct Case
    {
        const char* path;
        const char* testFile;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\file.txt", "TRUE", "TRUE"}, {"C:\\file.txt", "FALSE", "FALSE"},
        {"C:\\folder", "TRUE", "FALSE"},  {"C:\\folder", "", "TRUE"},
        {"C:\\missing", "TRUE", "FALSE"}, {"C:\\missing", "FALSE", "FALSE"},
        {"C:\\\\ro", "true", "TRUE"},     {"C:\\*.txt", "TRUE", "FALSE"},
    };
    for (const Case& c : cases) {
        // "$found$" is read back as FOUND, so the dollar signs are stripped and the name is
        // upper-cased.
        Run({std::string("Does File/Folder Exist|$found$|") + c.path + "|" + c.testFile});
        EXPECT_EQ(GetVariable("FOUND"), c.expected) << c.path << " " << c.testFile;
    }
    // Across all the runs the first switch is a disable and the last a revert.
    EXPECT_EQ(wow64.calls.front(), "disable");
    EXPECT_EQ(wow64.calls.back(), "revert");
}

TEST_F(FileStatementTest, VersionTextAndComparisonTable)
{
    facts.versions = {{"C:\\a.dll", Version(1, 2, 3, 4)}, {"C:\\b.dll", Version(1, 2, 3, 3)}};
    Run({"Get File Version|C:\\a.dll|$VA$", "Get File Version|C:\\none.dll|VN"});
    EXPECT_EQ(GetVariable("VA"), "1.2.3.4");
    EXPECT_EQ(GetVariable("VN"), "0.0.0.0");

    struct Case
    {
        const char* a;
        const char* againstFile;
        const char* b;
        const char* expected;
    };
    const Case cases[] = {
        {"C:\\a.dll", "FALSE", "1.2.3.4", "FALSE"},
        {"C:\\a.dll", "FALSE", "1.2.3", "TRUE"},
        {"C:\\a.dll", "FALSE", "1.2.3.5", "FALSE"},
        {"C:\\a.dll", "FALSE", "1.10", "FALSE"},
        {"C:\\a.dll", "FALSE", "1.2.3.4.9", "FALSE"},
        {"C:\\a.dll", "FALSE", "0.65535.65535.65535", "TRUE"},
        {"C:\\a.dll", "FALSE", "1.2.3.x", "TRUE"},  // the last field counts as 0
        {"C:\\a.dll", "FALSE", "", "TRUE"},
        {"C:\\a.dll", "FALSE", "70000", "FALSE"},
        {"C:\\none.dll", "FALSE", "0", "FALSE"},
        {"C:\\a.dll", "TRUE", "C:\\b.dll", "TRUE"},
        {"C:\\b.dll", "TRUE", "C:\\a.dll", "FALSE"},
        {"C:\\a.dll", "TRUE", "C:\\a.dll", "FALSE"},
        {"C:\\a.dll", "TRUE", "C:\\none.dll", "TRUE"},
    };
    for (const Case& c : cases) {
        const bool file = std::string(c.againstFile) == "TRUE";
        // Fields: variable, file, against-file flag, other file, version text; only one of the
        // last two is filled for each case.
        Run({std::string("Check File Version|NEWER|") + c.a + "|" + c.againstFile + "|" +
             (file ? c.b : "") + "|" + (file ? "" : c.b)});
        EXPECT_EQ(GetVariable("NEWER"), c.expected) << c.a << " vs " << c.b;
    }
}

TEST_F(FileStatementTest, AVersionFieldBeforeADotMustBeANumber)
{
    facts.versions = {{"C:\\a.dll", Version(1, 2, 3, 4)}};
    SetVariable("V", "1.x.3", "test");
    // Unlike the last field ("1.2.3.x" counts as 0), a non-numeric field before a dot throws
    // EConvertError.
    EXPECT_THROW(Run({"Check File Version|NEWER|C:\\a.dll|FALSE||$V$"}), rtl::EConvertError);
    // The redirection is still reverted when the statement throws.
    EXPECT_EQ(wow64.calls.back(), "revert");
}

TEST_F(FileStatementTest, TemporaryFileInTheEngineTempFolderOrEmpty)
{
    // The old value is overwritten below, including by an empty result.
    SetVariable("TMP", "old", "test");
    facts.tempFile = "C:\\Temp\\qbr1A2B.tmp";
    Run({"Get Temporary File|$tmp$"});
    EXPECT_EQ(GetVariable("TMP"), "C:\\Temp\\qbr1A2B.tmp");
    facts.tempFile.clear();
    Run({"Get Temporary File|TMP"});
    EXPECT_EQ(GetVariable("TMP"), "");
    // Both calls ask in the engine's temp folder with the prefix "qbr", even the one whose
    // creation failed.
    EXPECT_EQ(facts.tempRequests, (std::vector<std::string>{"C:\\Temp\\|qbr", "C:\\Temp\\|qbr"}));
}

TEST_F(FileStatementTest, FindAllFilesJoinsTheResultAndFlagsTheWait)
{
    fs.AddFolder("C:");
    fs.AddFolder("C:\\My Data");
    fs.AddFolder("C:\\My Data\\S");
    fs.AddFile("C:\\My Data\\S\\a.txt");
    fs.AddFile("C:\\My Data\\b.txt");
    SetVariable("ROOT", "C:\\My Data", "test");
    // The doubled separator after the expanded root still matches. The missing folder gives an
    // empty list, not an error.
    Run({"Find All Files|$ROOT$\\\\*.txt|TRUE|TRUE|$list$",
         "Find All Files|C:\\Missing\\*.*|TRUE|TRUE|NONE"});
    // A folder's contents come before the folder itself, and here each entry is quoted and joined
    // with "|".
    EXPECT_EQ(GetVariable("LIST"),
              "\"C:\\My Data\\S\\a.txt\"|\"C:\\My Data\\S\"|\"C:\\My Data\\b.txt\"");
    EXPECT_EQ(GetVariable("NONE"), "");
    // The busy flag is up during both searches and down again afterwards.
    EXPECT_EQ(worker.busyDuringRun, (std::vector<bool>{true, true}));
    EXPECT_FALSE(engine.Parts.Get<WorkerFlags>().busy);
    // Each statement gets its own disable and revert pair.
    EXPECT_EQ(wow64.calls, (std::vector<std::string>{"disable", "revert", "disable", "revert"}));
}

TEST_F(FileStatementTest, ACancelledSearchStoresThePathsFoundSoFar)
{
    fs.AddFolder("C:");
    fs.AddFolder("C:\\X");
    for (const char* name : {"a", "b", "c"}) {
        fs.AddFolder(std::string("C:\\X\\") + name);
        fs.AddFile(std::string("C:\\X\\") + name + "\\f.txt");
    }
    // With the host reporting a cancel (-1), the search stops after the first folder's file, yet
    // the statement stores what it found so far.
    host.cancelState = -1;
    Run({"Find All Files|C:\\X\\*.*|TRUE|FALSE|LIST"});
    EXPECT_EQ(GetVariable("LIST"), "C:\\X\\a\\f.txt");
}

TEST_F(FileStatementTest, RecursiveDeleteNormalisesItsPathOnly)
{
    fs.AddFolder("C:");
    fs.AddFolder("C:\\X");
    fs.AddFile("C:\\X\\a.tmp");
    fs.AddFile("C:\\X\\b.txt");
    Run({"Delete Files Recursive|C:\\\\X\\\\*.tmp"});
    EXPECT_FALSE(fs.Exists("C:\\X\\a.tmp"));
    EXPECT_TRUE(fs.Exists("C:\\X\\b.txt"));
    EXPECT_EQ(wow64.calls, (std::vector<std::string>{"disable", "revert"}));
}

// A removal of a drive's or share's root, in any spelling, of a path with a name made only of
// variables that expanded to nothing (or to blanks, dots or separators; in front or further in),
// of a folder every product or user shares (as the system facts name it, in either form) or one
// holding such a folder, whatever the mask, or of a folder that is itself a link, removes nothing;
// the statement's own refusals are a line of the trace log each. The same statement still empties
// a folder it names properly, also inside a shared folder.
TEST_F(FileStatementTest, RecursiveDeleteNeverEmptiesARootASharedOrTheCurrentFolder)
{
    // The short form "C:\PROGRA~1" sits beside the long one, so either spelling of Program Files
    // is judged shared.
    host.system.specialFolders = {"C:\\Program Files", "C:\\PROGRA~1",
                                  "C:\\Users\\Me\\AppData\\Roaming", "C:\\Windows\\System32"};
    const char* const keptFiles[] = {"C:\\boot.ini",
                                     "C:\\Data\\keep.txt",
                                     "\\\\server\\share\\doc.txt",
                                     "C:\\Linked\\seen.txt",
                                     "C:\\Program Files\\Other\\keep.exe",
                                     "C:\\Users\\Me\\AppData\\Roaming\\keep.ini",
                                     "C:\\Windows\\System32\\keep.dll"};
    // Rebuilds the tree for each case, so one case's removals cannot mask another's. fs is
    // assigned, staying the same object the view below was built on.
    const auto makeMachine = [&] {
        fs = FakeFileSystem();
        for (const char* folder :
             {"C:", "C:\\Data", "C:\\Data\\Empty", "\\\\server\\share", "C:\\Program Files",
              "C:\\Program Files\\Vendor", "C:\\Program Files\\Other", "C:\\Users", "C:\\Users\\Me",
              "C:\\Users\\Me\\AppData", "C:\\Users\\Me\\AppData\\Roaming", "C:\\Windows",
              "C:\\Windows\\System32"})
            fs.AddFolder(folder);
        // A junction to the data folder: emptying it would empty what it leads to.
        fs.AddFolder("C:\\Linked", kAttributeReparsePoint);
        fs.AddFolder("C:\\Linked\\Data");
        for (const char* file : keptFiles)
            fs.AddFile(file);
        fs.AddFile("C:\\Program Files\\Vendor\\app.exe");
    };
    // The statements are registered again after services.fs is pointed at the view, so that the
    // handlers use it.
    WindowsPathsView view(fs);
    services.fs = &view;
    RegisterFileStatements(handlers, services);
    const std::pair<const char*, const char*> variables[] = {
        {"EMPTY", ""},
        {"ALSOEMPTY", ""},
        {"DATA", "C:\\Data"},
        {"BASE", "C:\\"},
        {"PARENT", "C:\\Data\\"},
        {"APP", "Data"},
        {"TARGETDIR", "C:\\Program Files\\"},
        {"SHORT", "C:\\PROGRA~1"},
        {"SLASH", "\\"},
        {"FORWARD", "/"},
        {"DOT", "."},
        {"BLANK", " "},
        {"VENDOR", "Vendor"},
    };
    for (const auto& [name, value] : variables)
        SetVariable(name, value, "test");
    // No trace line is expected for this path, which is why the check at 347 skips it.
    const char* const linked = "C:\\Linked\\*.*";  // refused by the walk, not the statement
    const char* const refused[] = {
        // A name made only of variables that expanded to nothing, anywhere in the path.
        "$PARENT$$EMPTY$\\*.*",
        "$PARENT$$EMPTY$$ALSOEMPTY$\\*.*",
        "$DATA$\\$EMPTY$\\*.*",
        "C:\\Data\\$EMPTY$\\*.*",
        "$DATA$\\$EMPTY$",
        "$EMPTY$\\*.*",
        "$EMPTY$*.*",
        "$EMPTY$",
        "$EMPTY$$ALSOEMPTY$\\Data\\*.*",
        "$EMPTY$Data\\*.*",
        // ... or only of blanks, dots or separators.
        "$TARGETDIR$$SLASH$\\*.*",
        "$TARGETDIR$$FORWARD$\\*.*",
        "$TARGETDIR$$DOT$\\*.*",
        "$TARGETDIR$$BLANK$\\*.*",
        "$PARENT$$SLASH$\\*.*",
        // A root or the current folder.
        "",
        "*.*",
        "\\*.*",
        "C:\\*.*",
        "C:\\",
        "C:",
        "C:*.*",
        "c:/*.*",
        // The folder ends at the last backslash or colon: "c:", the drive's current folder.
        "c:/data/*.*",
        "C:\\\\*.*",
        "C:\\Data\\..\\*.*",
        "C:\\.\\*.*",
        "\\\\?\\C:\\*.*",
        "\\\\server\\share\\*.*",
        "//server/share/*.*",
        "\\\\server\\share",
        // A shared folder, or one holding one, whatever the mask.
        "$TARGETDIR$*.*",
        "$TARGETDIR$app.exe",
        "$SHORT$\\*.*",
        "c:/program files/*.*",
        "C:\\Program Files.\\*.*",
        "C:\\Program Files\\Vendor\\..\\*.*",
        "C:\\Users\\*.*",
        "C:\\Users\\Me\\AppData\\*.*",
        "C:\\Windows\\*.*",
        "C:\\Windows\\System32\\*.dll",
        // A mask that lists another folder.
        "C:\\Data\\Empty\\../*.*",
        "C:\\Program Files\\Vendor\\../Other/*.*",
        "C:\\Data\\Empty\\..",
        // A top folder that is itself a link.
        linked,
    };
    for (const char* path : refused) {
        makeMachine();
        host.traces.clear();
        Run({std::string("Delete Files Recursive|") + path});
        // An empty fs.log means the refused removal changed nothing at all in the fake file
        // system.
        EXPECT_TRUE(fs.log.empty()) << path << ": " << ::testing::PrintToString(fs.log);
        for (const char* file : keptFiles)
            EXPECT_TRUE(fs.Exists(file)) << path << ": " << file;
        EXPECT_TRUE(fs.Exists("C:\\Program Files\\Vendor\\app.exe")) << path;
        if (std::string_view(path) == linked)
            continue;
        // Every refusal by the statement itself leaves exactly one trace line, starting with the
        // "<Refused>" prefix.
        EXPECT_EQ(host.traces.size(), 1u) << path;
        EXPECT_TRUE(!host.traces.empty() &&
                    host.traces[0].starts_with("    <Refused>Delete Files Recursive of \""))
            << ::testing::PrintToString(host.traces);
    }
    // "$BASE$$APP$" expands to "C:\" + "Data" = "C:\Data", a proper name: Data is emptied of files
    // and sub-folders but kept, and nothing outside it goes.
    for (const char* path : {"C:\\Data\\*.*", "$DATA$\\*.*", "$BASE$$APP$\\*.*"}) {
        makeMachine();
        Run({std::string("Delete Files Recursive|") + path});
        EXPECT_FALSE(fs.Exists("C:\\Data\\keep.txt")) << path;
        EXPECT_FALSE(fs.Exists("C:\\Data\\Empty")) << path;
        EXPECT_TRUE(fs.Exists("C:\\Data") && fs.Exists("C:\\boot.ini")) << path;
    }
    // Vendor inside the shared Program Files may be emptied, by variables or literally, with no
    // refusal traced, while its sibling Other keeps its file.
    for (const char* path : {"$TARGETDIR$$VENDOR$\\*.*", "C:\\Program Files\\Vendor\\*.*"}) {
        makeMachine();
        host.traces.clear();
        Run({std::string("Delete Files Recursive|") + path});
        EXPECT_FALSE(fs.Exists("C:\\Program Files\\Vendor\\app.exe")) << path;
        EXPECT_TRUE(fs.Exists("C:\\Program Files\\Other\\keep.exe")) << path;
        EXPECT_TRUE(host.traces.empty()) << path;
    }
}

}  // namespace
}  // namespace setup::engine::testing
