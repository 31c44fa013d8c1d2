#include "setup/installer/statements_installer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/engine/components/statements_components.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/script_check.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/engine/testing/memory_state_file_store.h"
#include "setup/engine/testing/statements_test_support.h"
#include "setup/installer/tests/fake_cache_system.h"
#include "setup/installer/tests/fake_installer_system.h"

namespace setup::engine::testing {
namespace {

constexpr const char* kProduct = "{A1B2C3D4-0000-0000-0000-000000000001}";
constexpr const char* kCacheId = "{C0C0C0C0-0000-0000-0000-000000000001}";
constexpr const char* kCache = "C:\\ProgramData\\{C0C0C0C0-0000-0000-0000-000000000001}\\";

// The media blocks a run asked for, in order.
class RecordingMedia : public IPackageMedia
{
public:
    std::vector<std::string> blocks;
    void AcquireMediaBlock(const std::string& name) override { blocks.push_back(name); }
};

class InstallerStatementTest : public StatementTest
{
protected:
    void SetUp() override
    {
        StatementTest::SetUp();
        identity.ProductCode = kProduct;
        identity.CacheId = kCacheId;
        identity.ProductTitle = "Quill Suite";
        identity.SetupMode = 1;
        identity.CompanyName = "Brakstone";
        engine.process.exeFile = "D:\\Media\\setup.exe";
        engine.process.supportDir = "C:\\Temp\\sup\\";
        engine.SourceMarkerName = kProduct;
        state.DataDir = "D:\\Media\\";
        // The sources a patch needs lie beside the setup program, with the files the cache keeps.
        system.files.insert(std::string("D:\\Media\\") + kProduct);
        for (const char* name : {"setup.exe", "setup.msi", "setup.res", "qbr.lib", "setup.bmp"})
            system.files.insert(std::string("D:\\Media\\") + name);
        // The cache folder's holder sees the installer statements' folders.
        cacheFacts.cacheFolders = &system.folders;
        cacheFacts.cacheFiles = &system.files;
        cacheFacts.refused = &system.refusedFolders;
        ResetComponentModel(components);
        DefinePredefinedComponent(components);
        SetVariable("TITLE", "Quill Suite", "test");
        SetVariable("ALLUSERS", "TRUE", "test");
        SetVariable("TARGETDIR", "C:\\Program Files\\\\Quill Suite\\", "test");
        RegisterInstallerStatements(handlers, InstallerStatementServices{&context, &system});
    }

    std::string Reg(const std::string& key, const std::string& name)
    {
        const auto found = system.registry.find("HKLM|" + key + "|" + name);
        return found == system.registry.end() ? "<none>" : found->second;
    }

    SetupScript identity;
    ComponentModel components;
    MemoryStateFileStore store;
    FakeCacheSystem cacheFacts;
    InstallationState state;
    CacheContext context{
        identity, engine, components, store, cacheFacts, state, "C:\\Temp\\sup\\setup.msi", {}};
    FakeInstallerSystem system;
};

TEST_F(InstallerStatementTest, ResultWordsFollowTheThreadsAnswer)
{
    struct Case
    {
        int result;
        const char* error;
        const char* word;
        const char* lastError;
        const char* reboot;
    };
    const std::vector<Case> cases = {{1, "", "COMPLETE", "", ""},
                                     {2, "", "REBOOT", "", "TRUE"},
                                     {0, "", "CANCEL", "", ""},
                                     {-1, "Disk full", "ERROR", "Disk full", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        SetVariable("LASTERROR", "", "test");
        SetVariable("REBOOTCOMPUTER", "", "test");
        system.installResult = c.result;
        system.installError = c.error;
        Run({"Apply Changes|progress.dlg|$RESULT$|TRUE|FALSE", "Apply Patch|PATCHRESULT"});
        EXPECT_EQ(GetVariable("RESULT"), c.word);
        EXPECT_EQ(GetVariable("PATCHRESULT"), c.word);
        EXPECT_EQ(GetVariable("LASTERROR"), c.lastError);
        EXPECT_EQ(GetVariable("REBOOTCOMPUTER"), c.reboot);
    }
}

TEST_F(InstallerStatementTest, InstallHandsTheThreadItsModeAndWritesTheCache)
{
    engine.SelectedLanguage = "German";
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    ASSERT_EQ(system.requests.size(), 1u);
    const InstallRequest& request = system.requests.front();
    EXPECT_FALSE(request.patchMode);
    EXPECT_TRUE(request.install);
    EXPECT_FALSE(request.advertise);
    EXPECT_EQ(request.packagePath, "C:\\Temp\\sup\\setup.msi");
    EXPECT_EQ(request.dialogFilePath, "C:\\Temp\\sup\\progress.dlg");
    EXPECT_EQ(request.targetDir, "C:\\Program Files\\Quill Suite\\");
    EXPECT_EQ(request.targetPlatform, "Win32");
    EXPECT_NE(request.propertiesText.find("MSINTEMP"), std::string::npos);
    EXPECT_NE(request.propertiesText.find("ProductLanguage,1031"), std::string::npos);
    EXPECT_EQ(system.actions.front(), "localize C:\\Temp\\sup\\setup.msi");

    const std::string cache = kCache;
    const std::vector<std::string> copies = {"copy D:\\Media\\setup.exe > " + cache + "setup.exe",
                                             "copy D:\\Media\\setup.msi > " + cache + "setup.msi",
                                             "copy D:\\Media\\setup.res > " + cache + "setup.res",
                                             "copy D:\\Media\\qbr.lib > " + cache + "qbr.lib",
                                             "copy D:\\Media\\setup.bmp > " + cache + "setup.bmp"};
    std::vector<std::string> actualCopies;
    for (const std::string& action : system.actions)
        if (action.rfind("copy ", 0) == 0)
            actualCopies.push_back(action);
    EXPECT_EQ(actualCopies, copies);
    EXPECT_TRUE(store.files.count(cache + "setup.dat"));
    EXPECT_EQ(system.written[cache + "setup.lan"], std::vector<std::string>{"German"});
    EXPECT_EQ(system.written[cache + "setup.par"], engine.PackagePropertyList.Items());
    const std::vector<std::string> instance = {kProduct, kCacheId, "Quill Suite"};
    EXPECT_EQ(system.written[cache + "instance.dat"], instance);
    EXPECT_FALSE(system.FolderExists(cache + "__ad"));
    EXPECT_TRUE(engine.StateFileFullWrite);
    EXPECT_FALSE(engine.StateFileSuppressed);
}

// A package that cannot be opened for the language's edits is not handed to Windows Installer:
// "Apply Changes" ends with ERROR, naming it, and records no entry.
TEST_F(InstallerStatementTest, APackageThatTakesNoEditsEndsInError)
{
    engine.SelectedLanguage = "German";
    system.packageHeld = true;
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    EXPECT_EQ(GetVariable("RESULT"), "ERROR");
    EXPECT_NE(GetVariable("LASTERROR").find("\"C:\\Temp\\sup\\setup.msi\""), std::string::npos)
        << GetVariable("LASTERROR");
    EXPECT_TRUE(system.requests.empty());
    EXPECT_EQ(Reg(std::string(kUninstall) + "Quill Suite", "DisplayName"), "<none>");
}

TEST_F(InstallerStatementTest, TheThreadGetsTheRunsLanguageAndItsCurrentTraceLog)
{
    engine.Messages->Set(kGeneralFailureMessage, "Allgemeiner Fehler");
    engine.Messages->Set(kFatalErrorTitleMessage, "Schwerer Fehler");
    engine.Messages->Set(kErrorTitleMessage, "Fehler");
    engine.Messages->Set(kWarningTitleMessage, "Warnung");
    engine.Messages->Set(kOutOfDiskSpaceTitleMessage, "Kein Platz");
    engine.CaptionSuffix = true;
    // The log the script set after start-up, not the one of the command line.
    SetVariable("LOGGED", "C:\\Logs\\later.log", "test");
    engine.TraceLogPath = "C:\\Logs\\later.log";
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    ASSERT_EQ(system.requests.size(), 1u);
    const InstallRequest& request = system.requests.front();
    EXPECT_EQ(request.traceLogPath, "C:\\Logs\\later.log");
    EXPECT_TRUE(request.captionSuffix);
    EXPECT_EQ(request.generalFailureText, "Allgemeiner Fehler");
    EXPECT_EQ(request.titles.fatal, "Schwerer Fehler");
    EXPECT_EQ(request.titles.error, "Fehler");
    EXPECT_EQ(request.titles.warning, "Warnung");
    EXPECT_EQ(request.titles.outOfDiskSpace, "Kein Platz");
}

TEST_F(InstallerStatementTest, RegistryEntriesQuoteCommandLinesWithBlanks)
{
    SetVariable("OVERRIDECACHE", "E:\\My Cache\\", "test");
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    const std::string cache = std::string("E:\\My Cache\\") + kCacheId + "\\";
    const std::string title = std::string(kUninstall) + "Quill Suite";
    EXPECT_EQ(Reg(title, "DisplayName"), "Quill Suite");
    EXPECT_EQ(Reg(title, "DisplayIcon"), cache + "setup.exe");
    EXPECT_EQ(Reg(title, "UninstallString"), "\"" + cache + "setup.exe\" REMOVE=TRUE MODIFY=FALSE");
    EXPECT_EQ(Reg(title, "ModifyPath"), "\"" + cache + "setup.exe\"");
    EXPECT_EQ(Reg(title, "Publisher"), "Brakstone");
    EXPECT_EQ(Reg(title, "InstallLocation"), "C:\\Program Files\\Quill Suite\\");
    EXPECT_EQ(Reg(std::string(kUninstall) + kProduct, "UninstallString"),
              "\"" + cache + "setup.exe\"");
    EXPECT_EQ(Reg(std::string(kIdentCacheKey) + kProduct, ""), cache);
}

TEST_F(InstallerStatementTest, AdvertiseMarksTheCacheAndInstallRemovesTheMark)
{
    Run({"Apply Changes|progress.dlg|RESULT|FALSE|FALSE"});
    ASSERT_EQ(system.requests.size(), 1u);
    EXPECT_TRUE(system.requests[0].advertise);
    EXPECT_FALSE(system.requests[0].install);
    EXPECT_TRUE(system.FolderExists(std::string(kCache) + "__ad"));
    EXPECT_NE(Reg(std::string(kUninstall) + "Quill Suite", "DisplayName"), "<none>");
    EXPECT_FALSE(system.requests[0].advertisedBefore);
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    // The mark is read from the cache folder the run holds.
    ASSERT_EQ(system.requests.size(), 2u);
    EXPECT_TRUE(system.requests[1].advertisedBefore);
    EXPECT_FALSE(system.FolderExists(std::string(kCache) + "__ad"));
}

TEST_F(InstallerStatementTest, RemovalDeletesCacheAndEntries)
{
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    system.folders.insert(kCache);
    Run({"Apply Changes|progress.dlg|RESULT|FALSE|TRUE"});
    EXPECT_EQ(GetVariable("RESULT"), "COMPLETE");
    EXPECT_FALSE(system.requests.back().install);
    EXPECT_FALSE(system.requests.back().advertise);
    EXPECT_FALSE(system.FolderExists(kCache));
    EXPECT_FALSE(system.FileExists(std::string(kCache) + "setup.exe"));
    // Only the product code's entry is left: Windows Installer removes that key itself.
    EXPECT_EQ(system.registry.size(), 1u);
    EXPECT_NE(Reg(std::string(kUninstall) + kProduct, "UninstallString"), "<none>");
    EXPECT_TRUE(engine.StateFileSuppressed);
}

TEST_F(InstallerStatementTest, ApplyChangesRefusesAnIdentityThatIsNoBracedGuid)
{
    // Canaries in the cache root and beside it.
    const std::vector<std::string> canaries = {"C:\\ProgramData\\canary\\keep.txt",
                                               "C:\\VICTIM\\keep.txt"};
    struct Case
    {
        const char* name;
        std::string productCode;
        std::string cacheId;
    };
    const std::vector<Case> cases = {
        {"climbing revision code", kProduct, "..\\..\\..\\..\\VICTIM"},
        {"empty revision code", kProduct, ""},
        {"relative revision code", kProduct, "canary"},
        {"unbraced revision code", kProduct, "C0C0C0C0-0000-0000-0000-000000000001"},
        {"revision code with junk", kProduct, std::string(kCacheId) + "\\.."},
        {"empty product code", "", kCacheId},
        {"climbing product code", "..\\..\\VICTIM", kCacheId},
    };
    for (const Case& c : cases) {
        for (const char* run : {"Apply Changes|progress.dlg|RESULT|TRUE|FALSE",
                                "Apply Changes|progress.dlg|RESULT|FALSE|TRUE"}) {
            SCOPED_TRACE(std::string(c.name) + ": " + run);
            identity.ProductCode = c.productCode;
            identity.CacheId = c.cacheId;
            engine.StateFileSuppressed = false;
            system.requests.clear();
            system.actions.clear();
            system.registry.clear();
            system.folders = {"C:\\ProgramData\\", "C:\\ProgramData\\canary\\", "C:\\VICTIM\\"};
            system.files = std::set<std::string>(canaries.begin(), canaries.end());
            SetVariable("RESULT", "", "test");
            EXPECT_THROW(Run({run}), std::exception);
            // Refused before the installer ran: nothing was created, copied or deleted.
            EXPECT_TRUE(system.requests.empty());
            EXPECT_EQ(system.actions, std::vector<std::string>{});
            EXPECT_EQ(system.files, std::set<std::string>(canaries.begin(), canaries.end()));
            EXPECT_EQ(system.folders.size(), 3u);
            EXPECT_TRUE(system.registry.empty());
            EXPECT_TRUE(engine.StateFileSuppressed);
            EXPECT_EQ(GetVariable("RESULT"), "");
        }
    }
}

// A title that names no entry of its own would put the install's values on the Uninstall key
// itself and make the removal delete every product's entry: both are refused before the
// installer runs, with "ERROR", and the registry and the cache stay as they were.
TEST_F(InstallerStatementTest, ApplyChangesRefusesATitleThatNamesNoEntry)
{
    const std::string other = std::string(kUninstall) + "Other Product";
    for (const char* title : {"", " ", "\\", "  \\ ", "/", "\\\\"}) {
        for (const char* run : {"Apply Changes|progress.dlg|RESULT|TRUE|FALSE",
                                "Apply Changes|progress.dlg|RESULT|FALSE|TRUE",
                                "Apply Changes|progress.dlg|RESULT|FALSE|FALSE"}) {
            SCOPED_TRACE(std::string("\"") + title + "\": " + run);
            system.requests.clear();
            system.actions.clear();
            system.registry = {{"HKLM|" + other + "|DisplayName", "Other Product"},
                               {"HKCU|" + other + "|DisplayName", "Other Product"}};
            const auto registry = system.registry;
            system.folders = {kCache};
            system.files = {std::string(kCache) + "setup.exe"};
            SetVariable("TITLE", title, "test");
            SetVariable("RESULT", "", "test");
            SetVariable("LASTERROR", "", "test");
            Run({run});
            EXPECT_EQ(GetVariable("RESULT"), "ERROR");
            EXPECT_NE(GetVariable("LASTERROR").find("TITLE"), std::string::npos);
            EXPECT_TRUE(system.requests.empty());
            EXPECT_EQ(system.actions, std::vector<std::string>{});
            EXPECT_EQ(system.registry, registry);
            EXPECT_TRUE(system.FolderExists(kCache));
            EXPECT_TRUE(system.FileExists(std::string(kCache) + "setup.exe"));
        }
    }
    // With its own name the removal takes only its own entry.
    SetVariable("TITLE", "Quill Suite", "test");
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    Run({"Apply Changes|progress.dlg|RESULT|FALSE|TRUE"});
    EXPECT_EQ(GetVariable("RESULT"), "COMPLETE");
    EXPECT_EQ(Reg(other, "DisplayName"), "Other Product");
    EXPECT_EQ(Reg(std::string(kUninstall) + "Quill Suite", "DisplayName"), "<none>");
}

TEST_F(InstallerStatementTest, RemovalDeletesOnlyTheProductsOwnCacheFolder)
{
    const std::set<std::string> canaries = {"C:\\ProgramData\\canary\\keep.txt",
                                            "C:\\ProgramData\\keep.txt", "C:\\VICTIM\\keep.txt"};
    system.files = canaries;
    system.files.insert(std::string(kCache) + "setup.exe");
    system.folders = {"C:\\ProgramData\\", "C:\\ProgramData\\canary\\", "C:\\VICTIM\\", kCache};
    Run({"Apply Changes|progress.dlg|RESULT|FALSE|TRUE"});
    EXPECT_EQ(GetVariable("RESULT"), "COMPLETE");
    EXPECT_EQ(system.files, canaries);
    EXPECT_EQ(system.folders, (std::set<std::string>{"C:\\ProgramData\\",
                                                     "C:\\ProgramData\\canary\\", "C:\\VICTIM\\"}));
}

// A folder at the cache's name that another user made (or a link), which the install cannot move
// aside (another program holds it open): the install writes nothing into it and the removal
// neither empties, moves nor queues it; the script sees ERROR and why, the trace log the refusal;
// the removal still takes the product's entries away.
TEST_F(InstallerStatementTest, ACacheFolderOfAnotherUserIsLeftAsItIs)
{
    for (const bool install : {true, false}) {
        SCOPED_TRACE(install);
        system.actions.clear();
        system.requests.clear();
        system.files = {std::string(kCache) + "theirs.txt"};
        system.folders = {kCache};
        system.refusedFolders = {kCache};
        cacheFacts.unmovableFolders = {kCache};
        engine.StateFileSuppressed = false;
        host.traces.clear();
        SetVariable("LASTERROR", "", "test");
        Run({install ? "Apply Changes|progress.dlg|RESULT|TRUE|FALSE"
                     : "Apply Changes|progress.dlg|RESULT|FALSE|TRUE"});
        EXPECT_EQ(GetVariable("RESULT"), "ERROR");
        EXPECT_NE(GetVariable("LASTERROR").find(kCache), std::string::npos);
        EXPECT_NE(GetVariable("LASTERROR").find("another user made it"), std::string::npos);
        ASSERT_EQ(host.traces.size(), 1u);
        EXPECT_NE(host.traces[0].find("<Refused>"), std::string::npos);
        EXPECT_TRUE(system.actions.empty());
        EXPECT_EQ(system.files, std::set<std::string>{std::string(kCache) + "theirs.txt"});
        EXPECT_EQ(system.folders, std::set<std::string>{kCache});
        EXPECT_TRUE(engine.StateFileSuppressed);
        EXPECT_EQ(Reg(std::string(kIdentCacheKey) + kProduct, ""), "<none>");
        // An install does not start for a cache it could not keep; a removal still runs.
        EXPECT_EQ(system.requests.size(), install ? 0u : 1u);
    }
}

// A removal takes the product away whatever became of its cache folder, in every media mode: one
// another user made (or a link) is left as it is, and the script sees ERROR and why; a missing one
// is no failure and is not made. Windows Installer runs, both entries go in both hives, no media
// are acquired (a removal reads none), and Windows Installer's sources' folder is the one beside
// the setup program, never the cache's name.
TEST_F(InstallerStatementTest, ARemovalTakesTheProductAwayWhateverBecameOfItsCacheFolder)
{
    RecordingMedia media;
    RegisterInstallerStatements(handlers, InstallerStatementServices{&context, &system, &media});
    engine.OriginalDataDir = "D:\\Media\\data\\";
    const std::string theirs = std::string(kCache) + "theirs.txt";
    const std::set<std::string> besideTheSetup = system.files;
    for (const int mode : {1, 2, 3}) {
        for (const bool refused : {true, false}) {
            SCOPED_TRACE("media mode " + std::to_string(mode) +
                         (refused ? ", a folder another user made" : ", no folder"));
            identity.SetupMode = mode;
            // Detection hands a media mode 2 run the cache folder as its data folder.
            state.DataDir = mode == 2 ? kCache : "D:\\Media\\";
            system.requests.clear();
            system.actions.clear();
            cacheFacts.actions.clear();
            media.blocks.clear();
            system.files = besideTheSetup;
            system.folders.clear();
            system.refusedFolders.clear();
            if (refused) {
                system.files.insert(theirs);
                system.folders.insert(kCache);
                system.refusedFolders.insert(kCache);
            }
            const std::set<std::string> files = system.files;
            const std::set<std::string> folders = system.folders;
            system.registry.clear();
            for (const char* hive : {"HKLM|", "HKCU|"}) {
                system.registry[std::string(hive) + kUninstall + "Quill Suite|DisplayName"] =
                    "Quill Suite";
                system.registry[std::string(hive) + std::string(kIdentCacheKey) + kProduct + "|"] =
                    kCache;
            }
            engine.StateFileSuppressed = false;
            host.traces.clear();
            SetVariable("LASTERROR", "", "test");
            Run({"Apply Changes|progress.dlg|RESULT|FALSE|TRUE"});
            ASSERT_EQ(system.requests.size(), 1u);
            EXPECT_FALSE(system.requests[0].install);
            EXPECT_FALSE(system.requests[0].advertise);
            EXPECT_TRUE(system.registry.empty());
            EXPECT_EQ(system.files, files);
            EXPECT_EQ(system.folders, folders);
            EXPECT_TRUE(system.actions.empty());
            EXPECT_TRUE(cacheFacts.actions.empty());
            EXPECT_TRUE(media.blocks.empty());
            if (mode == 2) {
                EXPECT_EQ(state.DataDir, "D:\\Media\\data\\");
            }
            EXPECT_TRUE(engine.StateFileSuppressed);
            if (refused) {
                EXPECT_EQ(GetVariable("RESULT"), "ERROR");
                EXPECT_NE(GetVariable("LASTERROR").find(kCache), std::string::npos);
                EXPECT_NE(GetVariable("LASTERROR").find("another user made it"), std::string::npos);
                ASSERT_EQ(host.traces.size(), 1u);
                EXPECT_NE(host.traces[0].find("<Refused>"), std::string::npos);
            } else {
                EXPECT_EQ(GetVariable("RESULT"), "COMPLETE");
                EXPECT_EQ(GetVariable("LASTERROR"), "");
                EXPECT_TRUE(host.traces.empty());
            }
        }
    }
}

// A folder at the cache's name that is not the cache's own (another user's, one others may add to)
// is never read nor written into: an install, Change or Repair moves it aside whole to a free name
// beside it and makes the cache new. Whatever it held stays with it (an earlier advertisement's
// mark is not taken for the product's), and the install ends as any other.
TEST_F(InstallerStatementTest, AFolderNotTheCachesOwnIsMovedAsideAndTheCacheMadeNew)
{
    const std::string cache = kCache;
    const std::string aside = "C:\\ProgramData\\~1\\";
    const std::set<std::string> media = system.files;
    for (const char* statement : {"Apply Changes|progress.dlg|RESULT|TRUE|FALSE",
                                  "Apply Changes|progress.dlg|RESULT|FALSE|FALSE"}) {
        SCOPED_TRACE(statement);
        system.actions.clear();
        system.requests.clear();
        system.registry.clear();
        system.files = media;
        system.files.insert({cache + "theirs.txt", cache + "setup.exe"});
        // "~0" is someone else's already.
        system.folders = {kCache, cache + "__ad\\", "C:\\ProgramData\\~0\\"};
        system.refusedFolders = {kCache};
        Run({statement});
        EXPECT_EQ(GetVariable("RESULT"), "COMPLETE");
        ASSERT_EQ(system.requests.size(), 1u);
        EXPECT_FALSE(system.requests[0].advertisedBefore);
        EXPECT_TRUE(system.FileExists(aside + "theirs.txt"));
        EXPECT_TRUE(system.FolderExists(aside + "__ad"));
        EXPECT_TRUE(system.FileExists(aside + "setup.exe"));
        EXPECT_FALSE(system.FileExists(cache + "theirs.txt"));
        // The cache's program is the setup's own copy, not the one found there.
        EXPECT_NE(std::find(system.actions.begin(), system.actions.end(),
                            "copy D:\\Media\\setup.exe > " + cache + "setup.exe"),
                  system.actions.end());
        EXPECT_EQ(system.written[cache + "instance.dat"].size(), 3u);
        EXPECT_EQ(Reg(std::string(kIdentCacheKey) + kProduct, ""), cache);
    }
}

// A run that will write the cache and its entries makes and holds the cache folder before Windows
// Installer runs (a folder not the cache's own moved aside first), so nothing done meanwhile stops
// the cache or its entries afterwards. Where Windows Installer fails or is cancelled, or never
// starts after the hold, the folder made is removed and the one moved aside put back at its name:
// a failed Change leaves its entries starting the whole cache they started before. Where another
// program holds either folder open, so the one moved aside cannot go back, the entries start the
// setup where it was left, and the trace says so. Patches and removals make and move nothing.
TEST_F(InstallerStatementTest,
       WhatTheHoldMadeBeforeWindowsInstallerIsGivenBackWhenItDoesNotComplete)
{
    const std::string cache = kCache;
    const std::string entry = std::string(kUninstall) + "Quill Suite";
    const std::string install = "Apply Changes|progress.dlg|RESULT|TRUE|FALSE";
    struct Case
    {
        const char* name;
        std::string statement;
        bool found;  // a folder not the cache's own, holding a program, stands at the name
        int outcome;
        bool editsRefused;  // the package takes no language edits: Windows Installer never runs
        bool madeBefore;    // the cache folder was there as Windows Installer began
        std::vector<std::string> givenBack;
        const char* result;
        std::set<std::string> heldByAnother = {};  // folders another program holds open
    };
    const std::string aside = "C:\\ProgramData\\~0\\";
    const std::vector<Case> cases = {
        {"first install, failed", install, false, -1, false, true, {"remove " + cache}, "ERROR"},
        {"first install, cancelled", install, false, 0, false, true, {"remove " + cache}, "CANCEL"},
        {"advertisement, failed",
         "Apply Changes|progress.dlg|RESULT|FALSE|FALSE",
         false,
         -1,
         false,
         true,
         {"remove " + cache},
         "ERROR"},
        {"Change over a folder not the cache's own, failed",
         install,
         true,
         -1,
         false,
         true,
         {"remove " + cache, "put back C:\\ProgramData\\~0\\ to " + cache},
         "ERROR"},
        {"Change over a folder not the cache's own, failed, the folder made held by another",
         install,
         true,
         -1,
         false,
         true,
         {"leave " + cache, "leave " + aside},
         "ERROR",
         {cache}},
        {"Change over a folder not the cache's own, failed, the folder moved held by another",
         install,
         true,
         -1,
         false,
         true,
         {"remove " + cache, "leave " + aside},
         "ERROR",
         {aside}},
        {"first install, never started",
         install,
         false,
         1,
         true,
         false,
         {"remove " + cache},
         "ERROR"},
        {"first install, complete", install, false, 1, false, true, {}, "COMPLETE"},
        {"Change over a folder not the cache's own, complete",
         install,
         true,
         1,
         false,
         true,
         {},
         "COMPLETE"},
        {"patch, failed", "Apply Patch|RESULT", true, -1, false, true, {}, "ERROR"},
        {"removal, failed",
         "Apply Changes|progress.dlg|RESULT|FALSE|TRUE",
         true,
         -1,
         false,
         true,
         {},
         "ERROR"},
    };
    const std::set<std::string> media = system.files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.requests.clear();
        system.foldersAtInstall.clear();
        system.registry.clear();
        cacheFacts.actions.clear();
        cacheFacts.Release();
        system.files = media;
        system.folders.clear();
        system.refusedFolders.clear();
        cacheFacts.heldByAnother = c.heldByAnother;
        host.traces.clear();
        if (c.found) {
            system.files.insert(cache + "setup.exe");
            system.folders.insert(kCache);
            system.refusedFolders.insert(kCache);
            system.registry["HKLM|" + entry + "|UninstallString"] =
                "\"" + cache + "setup.exe\" REMOVE=TRUE MODIFY=FALSE";
        }
        system.installResult = c.outcome;
        system.packageHeld = c.editsRefused;
        engine.SelectedLanguage = c.editsRefused ? "German" : "";
        engine.StateFileSuppressed = false;
        SetVariable("MAINTENANCE", BoolToText(c.found), "test");
        Run({c.statement});
        EXPECT_EQ(GetVariable("RESULT"), c.result) << GetVariable("LASTERROR");
        if (!system.foldersAtInstall.empty()) {
            EXPECT_EQ(system.foldersAtInstall[0].count(kCache) != 0, c.madeBefore);
        }
        std::vector<std::string> givenBack;
        for (const std::string& action : cacheFacts.actions)
            if (action.rfind("remove ", 0) == 0 || action.rfind("put back ", 0) == 0 ||
                action.rfind("leave ", 0) == 0)
                givenBack.push_back(action);
        EXPECT_EQ(givenBack, c.givenBack);
        const bool complete = std::string(c.result) == "COMPLETE";
        if (c.found) {
            // What the entries start is there, whole, after every run: at the cache's name, or
            // where it was left.
            const bool left = !c.heldByAnother.empty();
            const std::string program = (left ? aside : cache) + "setup.exe";
            EXPECT_EQ(Reg(entry, "UninstallString"),
                      "\"" + program + "\" REMOVE=TRUE MODIFY=FALSE");
            EXPECT_TRUE(system.FileExists(program));
            EXPECT_EQ(system.FileExists(aside + "setup.exe"), complete || left);
            const bool traced =
                std::any_of(host.traces.begin(), host.traces.end(), [&](const std::string& line) {
                    return line.find("<Moved>The entries of \"Quill Suite\" start the setup in \"" +
                                     aside + "\"") != std::string::npos;
                });
            EXPECT_EQ(traced, left) << ::testing::PrintToString(host.traces);
        } else {
            EXPECT_EQ(system.FolderExists(kCache), complete);
        }
        EXPECT_EQ(Reg(entry, "DisplayName") != "<none>", complete);
        if (!givenBack.empty()) {
            EXPECT_EQ(cacheFacts.Held(), "");
        }
    }
    system.packageHeld = false;
    engine.SelectedLanguage.clear();
}

// A cache root whose way is refused, its cache folder not made yet: the check before an install or
// an advertisement judges the way the install will take, so Windows Installer never runs for a
// product whose cache and entry could not be written after it.
TEST_F(InstallerStatementTest, ARefusedRootStopsAnInstallBeforeWindowsInstallerRuns)
{
    struct Case
    {
        const char* name;
        const char* statement;
    };
    const std::vector<Case> cases = {
        {"install", "Apply Changes|progress.dlg|RESULT|TRUE|FALSE"},
        {"advertisement", "Apply Changes|progress.dlg|RESULT|FALSE|FALSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.actions.clear();
        system.requests.clear();
        system.files.clear();
        system.folders.clear();
        cacheFacts.refusedRoots = {"C:\\ProgramData\\"};
        engine.StateFileSuppressed = false;
        SetVariable("LASTERROR", "", "test");
        Run({c.statement});
        EXPECT_EQ(GetVariable("RESULT"), "ERROR");
        EXPECT_NE(GetVariable("LASTERROR").find("\"C:\\ProgramData\\\", lets other users"),
                  std::string::npos)
            << GetVariable("LASTERROR");
        EXPECT_EQ(system.requests.size(), 0u);
        EXPECT_TRUE(system.actions.empty());
        EXPECT_TRUE(system.folders.empty());
        EXPECT_TRUE(engine.StateFileSuppressed);
        EXPECT_EQ(Reg(std::string(kIdentCacheKey) + kProduct, ""), "<none>");
    }
}

// What a removal cannot delete (the cached setup program running it, the archive library it
// loaded) goes to a name new in the cache root, and only that is queued for the restart: the
// cache folder's name is free for an install before then. Names planted in the root cost a
// search; a leftover that can be neither deleted nor moved is reported. The emptied folder that
// another program holds goes at the restart by its own name, which then deletes it only while
// still empty. An account that may not queue deletions at the restart (any but an administrator)
// leaves what was set aside in its root, named in the trace, and the removal is no failure; what
// the queue refuses as not the run's own is reported, moved aside or the emptied folder alike.
TEST_F(InstallerStatementTest, ARemovalQueuesWhatIsInUseOnlyUnderNamesMadeForIt)
{
    const std::string root = "C:\\ProgramData\\";
    const std::string exe = std::string(kCache) + "setup.exe";
    const std::string library = std::string(kCache) + "qbr.lib";
    const std::string record = std::string(kCache) + "setup.par";
    const std::string cacheName = root + kCacheId;
    using Queue = RebootDeletion;
    struct Case
    {
        const char* name;
        std::set<std::string> inUse;
        std::set<std::string> pinned;
        bool foldersInUseMove;
        bool folderHeld;  // by another program, which keeps it from going or moving
        Queue queue;
        bool numberedNamesTaken;
        std::vector<std::string> expected;  // moves and queued deletions, in order
        const char* result;
        const char* lastError;
        bool folderLeft;
        std::vector<std::string> traced;  // left unqueued, named in the trace
    };
    const std::vector<Case> cases = {
        {"nothing in use",
         {},
         {},
         false,
         false,
         Queue::Queued,
         false,
         {},
         "COMPLETE",
         "",
         false,
         {}},
        {"the folder moves (Wine)",
         {exe, library},
         {},
         true,
         false,
         Queue::Queued,
         false,
         {"move " + root + kCacheId + " > " + root + "~3", "at restart " + root + "~3"},
         "COMPLETE",
         "",
         false,
         {}},
        {"the folder stays (Windows): what is in use moves out",
         {exe, library},
         {},
         false,
         false,
         Queue::Queued,
         false,
         {"move " + library + " > " + root + "~3", "at restart " + root + "~3",
          "move " + exe + " > " + root + "~4", "at restart " + root + "~4"},
         "COMPLETE",
         "",
         false,
         {}},
        {"every numbered name taken",
         {exe},
         {},
         false,
         false,
         Queue::Queued,
         true,
         // The folder's own move, refused, was given the first.
         {"move " + exe + " > " + root + "~{00000002-abcd-0000-0000-000000000000}",
          "at restart " + root + "~{00000002-abcd-0000-0000-000000000000}"},
         "COMPLETE",
         "",
         false,
         {}},
        // Moved aside but never deleted: a standard account's every removal of its own install.
        {"the file moved aside, and no deletion at the restart for this account",
         {exe},
         {},
         false,
         false,
         Queue::NotAllowed,
         false,
         {"move " + exe + " > " + root + "~3", "at restart " + root + "~3"},
         "COMPLETE",
         "",
         false,
         {root + "~3"}},
        {"the file moved aside, refused by the queue",
         {exe},
         {},
         false,
         false,
         Queue::Refused,
         false,
         {"move " + exe + " > " + root + "~3", "at restart " + root + "~3"},
         "ERROR",
         "Installer cache could not be removed: C:\\ProgramData\\~3",
         false,
         {root + "~3"}},
        {"the folder moves, and no deletion at the restart for this account",
         {exe, library},
         {},
         true,
         false,
         Queue::NotAllowed,
         false,
         {"move " + root + kCacheId + " > " + root + "~3", "at restart " + root + "~3"},
         "COMPLETE",
         "",
         false,
         {root + "~3"}},
        {"the folder moves, refused by the queue",
         {exe, library},
         {},
         true,
         false,
         Queue::Refused,
         false,
         {"move " + root + kCacheId + " > " + root + "~3", "at restart " + root + "~3"},
         "ERROR",
         "Installer cache could not be removed: C:\\ProgramData\\~3",
         false,
         {root + "~3"}},
        {"a file that neither goes nor moves",
         {exe},
         {record},
         false,
         false,
         Queue::Queued,
         false,
         {"move " + exe + " > " + root + "~3", "at restart " + root + "~3"},
         "ERROR",
         "Installer cache could not be removed: C:\\ProgramData\\"
         "{C0C0C0C0-0000-0000-0000-000000000001}\\setup.par",
         true,
         {}},
        // The account's answer excuses only what was set aside, not what stayed in the cache.
        {"a file that neither goes nor moves, and no deletion at the restart for this account",
         {exe},
         {record},
         false,
         false,
         Queue::NotAllowed,
         false,
         {"move " + exe + " > " + root + "~3", "at restart " + root + "~3"},
         "ERROR",
         "Installer cache could not be removed: C:\\ProgramData\\"
         "{C0C0C0C0-0000-0000-0000-000000000001}\\setup.par",
         true,
         {root + "~3"}},
        {"the emptied folder held by another program",
         {exe},
         {},
         false,
         true,
         Queue::Queued,
         false,
         {"move " + exe + " > " + root + "~3", "at restart " + root + "~3",
          "at restart " + cacheName},
         "COMPLETE",
         "",
         true,
         {}},
        {"the emptied folder held, and no deletion at the restart for this account",
         {exe},
         {},
         false,
         true,
         Queue::NotAllowed,
         false,
         {"move " + exe + " > " + root + "~3", "at restart " + root + "~3",
          "at restart " + cacheName},
         "COMPLETE",
         "",
         true,
         {root + "~3", cacheName}},
        {"the emptied folder held, refused by the queue",
         {exe},
         {},
         false,
         true,
         Queue::Refused,
         false,
         {"move " + exe + " > " + root + "~3", "at restart " + root + "~3",
          "at restart " + cacheName},
         "ERROR",
         "Installer cache could not be removed: C:\\ProgramData\\~3, C:\\ProgramData\\"
         "{C0C0C0C0-0000-0000-0000-000000000001}\\",
         true,
         {root + "~3", cacheName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.actions.clear();
        system.folders = {root, kCache, root + "~0\\", root + "~2\\"};
        system.files = {exe, library, record, std::string(kCache) + "setup.msi", root + "~1"};
        system.filesInUse = c.inUse;
        system.pinnedFiles = c.pinned;
        system.foldersInUseMove = c.foldersInUseMove;
        system.heldFolders = c.folderHeld ? std::set<std::string>{kCache} : std::set<std::string>{};
        system.queueAnswer = c.queue;
        system.numberedNamesTaken = c.numberedNamesTaken;
        system.guids = 0;
        host.traces.clear();
        SetVariable("LASTERROR", "", "test");
        Run({"Apply Changes|progress.dlg|RESULT|FALSE|TRUE"});
        EXPECT_EQ(system.actions, c.expected);
        EXPECT_EQ(GetVariable("RESULT"), c.result);
        EXPECT_EQ(GetVariable("LASTERROR"), c.lastError);
        EXPECT_EQ(system.FolderExists(kCache), c.folderLeft);
        // Whatever is left at the cache's names stays there as it is, never queued; only the
        // emptied folder itself may be.
        for (const std::string& action : system.actions) {
            const std::string inCache = std::string("at restart ") + kCache;
            EXPECT_TRUE(action.rfind(inCache, 0) != 0 || action.size() == inCache.size()) << action;
        }
        std::vector<std::string> traced;
        for (const std::string& path : c.traced)
            traced.push_back("    <Left>" + path +
                             " (not deleted at the next restart: it was not queued)</Left>");
        EXPECT_EQ(host.traces, traced);
        // The planted names are left as they were.
        EXPECT_TRUE(system.FolderExists(root + "~0"));
        EXPECT_TRUE(system.FileExists(root + "~1"));
        EXPECT_EQ(Reg(std::string(kUninstall) + "Quill Suite", "DisplayName"), "<none>");
    }
}

// A repair or change started from the cache folder, as Add/Remove Programs starts it: the files
// there are the ones running it (the program and its archive library cannot be replaced while they
// run), so they are no copies and no failures; the run records its selection, properties and
// entries where its sources were found, and ends "CANCEL" without them.
TEST_F(InstallerStatementTest, AMaintenanceRunFromTheCacheRecordsItsSelection)
{
    // The cache folder as the running program names it: another spelling of the same folder.
    const std::string spelled = "C:\\PROGRA~3\\{C0C0C0C0-0000-0000-0000-000000000001}\\";
    struct Case
    {
        const char* name;
        int mode;
        bool silent;
        std::vector<std::string> browseAnswers;
        const char* result;
    };
    // The selection of this run.
    components.DefineComponent("Extras", "Extra files", true);
    const std::vector<Case> cases = {
        {"the media in the cache", 2, true, {}, "COMPLETE"},
        {"the sources pointed to", 1, false, {"E:\\Media"}, "COMPLETE"},
        {"silent without sources", 1, true, {}, "CANCEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        identity.SetupMode = c.mode;
        SilentMode = c.silent;
        engine.process.exeFile = spelled + "setup.exe";
        state.DataDir = spelled;
        system.browseAnswers = c.browseAnswers;
        system.actions.clear();
        system.registry.clear();
        system.written.clear();
        store.files.clear();
        system.folders = {kCache};
        system.files = {std::string("E:\\Media\\") + kProduct};
        if (c.mode == 2)
            system.files.insert(spelled + kProduct);
        for (const char* name : {"setup.exe", "setup.msi", "setup.res", "qbr.lib"}) {
            system.files.insert(spelled + name);
            system.files.insert(kCache + std::string(name));
            system.sameFiles.insert({spelled + name, kCache + std::string(name)});
        }
        system.filesInUse = {kCache + std::string("setup.exe"), kCache + std::string("qbr.lib")};
        SetVariable("MAINTENANCE", "TRUE", "test");
        SetVariable("LASTERROR", "", "test");
        Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
        EXPECT_EQ(GetVariable("RESULT"), c.result) << GetVariable("LASTERROR");
        for (const std::string& action : system.actions)
            EXPECT_NE(action.rfind("copy ", 0), 0u) << action;
        const bool recorded = std::string(c.result) == "COMPLETE";
        const std::string stateFile = std::string(kCache) + "setup.dat";
        EXPECT_EQ(store.files.count(stateFile) != 0, recorded);
        if (recorded) {
            EXPECT_NE(store.files[stateFile].find("Extras"), std::string::npos);
        }
        EXPECT_EQ(system.written.count(std::string(kCache) + "setup.par") != 0, recorded);
        EXPECT_EQ(system.written.count(std::string(kCache) + "instance.dat") != 0, recorded);
        EXPECT_EQ(Reg(std::string(kUninstall) + "Quill Suite", "ModifyPath") ==
                      std::string(kCache) + "setup.exe",
                  recorded);
        EXPECT_EQ(Reg(std::string(kIdentCacheKey) + kProduct, "") == kCache, recorded);
        EXPECT_FALSE(engine.StateFileSuppressed);
    }
}

// The cache folder takes its compression before any file goes in: a file is made with its
// folder's compression, and one copied before would stay as it was.
TEST_F(InstallerStatementTest, TheCacheFolderIsCompressedBeforeItsFirstFile)
{
    cacheFacts.log = &system.actions;
    for (const int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        identity.SetupMode = mode;
        system.actions.clear();
        system.folders.clear();
        SetVariable("TARQ_COMPRESS_INSTALLER_CACHE", "TRUE", "test");
        Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
        ASSERT_EQ(GetVariable("RESULT"), "COMPLETE");
        const auto compressed = std::find(system.actions.begin(), system.actions.end(),
                                          "compress " + std::string(kCache));
        const auto firstCopy =
            std::find_if(system.actions.begin(), system.actions.end(),
                         [](const std::string& action) { return action.rfind("copy ", 0) == 0; });
        ASSERT_NE(compressed, system.actions.end());
        ASSERT_NE(firstCopy, system.actions.end());
        EXPECT_LT(compressed, firstCopy);
        EXPECT_EQ(system.actions.front(), "create " + std::string(kCache));
    }
}

TEST_F(InstallerStatementTest, PatchWritesNoCacheAndUsesNoDialog)
{
    Run({"Apply Patch|RESULT"});
    ASSERT_EQ(system.requests.size(), 1u);
    EXPECT_TRUE(system.requests[0].patchMode);
    EXPECT_EQ(system.requests[0].packagePath, "C:\\Temp\\sup\\setup.msp");
    EXPECT_EQ(system.requests[0].dialogFilePath, "");
    EXPECT_EQ(GetVariable("RESULT"), "COMPLETE");
    EXPECT_TRUE(system.registry.empty());
    EXPECT_TRUE(system.written.empty());
    EXPECT_FALSE(system.FolderExists(kCache));
    EXPECT_TRUE(store.files.empty());
    EXPECT_EQ(state.PreviousInstallFolder, "D:\\Media\\");
}

TEST_F(InstallerStatementTest, MissingSourcesCancelInMaintenance)
{
    struct Case
    {
        const char* name;
        bool silent;
        std::vector<std::string> answers;
        const char* result;
        const char* dataDir;
    };
    const std::vector<Case> cases = {
        {"silent gives up at once", true, {}, "CANCEL", "D:\\Media\\"},
        {"user gives up", false, {"F:\\Wrong"}, "CANCEL", "D:\\Media\\"},
        {"found in the data subfolder",
         false,
         {"F:\\Wrong", "G:\\Copy"},
         "COMPLETE",
         "G:\\Copy\\data\\"},
    };
    // The page on screen owns the folder picker.
    engine.ForegroundDialogWindow = 0x1234;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SilentMode = c.silent;
        system.requests.clear();
        system.browses = 0;
        system.browseOwner = 0;
        system.browseAnswers = c.answers;
        system.files = {std::string("G:\\Copy\\data\\") + kProduct};
        state.DataDir = "D:\\Media\\";
        SetVariable("MAINTENANCE", "TRUE", "test");
        SetVariable("LASTERROR", "", "test");
        Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
        EXPECT_EQ(GetVariable("RESULT"), c.result);
        EXPECT_EQ(state.DataDir, c.dataDir);
        const bool cancelled = std::string(c.result) == "CANCEL";
        EXPECT_EQ(system.requests.empty(), cancelled);
        EXPECT_EQ(GetVariable("LASTERROR"),
                  cancelled ? engine.Messages->Text(kSourcesNotFoundMessage) : "");
        if (c.silent) {
            EXPECT_EQ(system.browses, 0);
        } else {
            EXPECT_EQ(system.browseOwner, 0x1234u);
        }
    }
}

TEST_F(InstallerStatementTest, MediaModeThreeFindsSourcesThroughTheEarlierInstall)
{
    const std::string marker = kProduct;
    struct Case
    {
        const char* name;
        const char* uninstallString;
        const char* sourceSwitch;
        std::vector<std::string> files;
        const char* result;
        const char* previous;
    };
    const std::vector<Case> cases = {
        {"recorded install folder",
         "\"E:\\Old Cache\\setup.exe\" REMOVE=TRUE MODIFY=FALSE",
         "",
         {"E:\\Old Cache\\" + marker},
         "COMPLETE",
         "E:\\Old Cache\\"},
        {"the /p= folder wins",
         "\"E:\\Old Cache\\setup.exe\"",
         "F:\\Sources",
         {"F:\\Sources\\" + marker},
         "COMPLETE",
         "F:\\Sources\\"},
        {"data folder as fallback", "", "", {"D:\\Media\\" + marker}, "COMPLETE", "D:\\Media\\"},
        {"nowhere", "\"E:\\Old Cache\\setup.exe\"", "", {}, "CANCEL", "E:\\Old Cache\\"},
    };
    identity.SetupMode = 3;
    SilentMode = true;
    SetVariable("MAINTENANCE", "TRUE", "test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.registry.clear();
        if (*c.uninstallString != '\0')
            system.registry[std::string("HKLM|") + kUninstall + "Quill Suite|UninstallString"] =
                c.uninstallString;
        state.SourceSwitchFolder = c.sourceSwitch;
        system.files = std::set<std::string>(c.files.begin(), c.files.end());
        Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
        EXPECT_EQ(GetVariable("RESULT"), c.result);
        EXPECT_EQ(state.PreviousInstallFolder, c.previous);
    }
}

TEST_F(InstallerStatementTest, MediaModeTwoAcquiresOfflineMediaAndMarksItsCache)
{
    RecordingMedia media;
    RegisterInstallerStatements(handlers, InstallerStatementServices{&context, &system, &media});
    identity.SetupMode = 2;
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    EXPECT_EQ(media.blocks, std::vector<std::string>{"OFFLINE\\"});
    const std::string marker = std::string(kCache) + kProduct;
    EXPECT_TRUE(system.FileExists(marker));
    // No language chosen: no language file is kept.
    EXPECT_FALSE(system.FileExists(std::string(kCache) + "setup.lan"));

    // The marker must go even when the folder stays.
    system.filesInUse = {std::string(kCache) + "setup.exe"};
    Run({"Apply Changes|progress.dlg|RESULT|FALSE|TRUE"});
    EXPECT_FALSE(system.FileExists(marker));
}

// Web media go into the cache folder: one that is refused is neither given to the media driver nor
// to Windows Installer, and the script sees ERROR and why.
TEST_F(InstallerStatementTest, MediaModeTwoHoldsTheCacheFolderBeforeTheMediaDriverRuns)
{
    RecordingMedia media;
    RegisterInstallerStatements(handlers, InstallerStatementServices{&context, &system, &media});
    identity.SetupMode = 2;
    system.folders = {kCache};
    system.refusedFolders = {kCache};
    cacheFacts.unmovableFolders = {kCache};
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    EXPECT_EQ(GetVariable("RESULT"), "ERROR");
    EXPECT_NE(GetVariable("LASTERROR").find("another user made it"), std::string::npos);
    EXPECT_TRUE(media.blocks.empty());
    EXPECT_TRUE(system.requests.empty());
    EXPECT_TRUE(engine.StateFileSuppressed);

    // A missing one is made and held first.
    system.folders.clear();
    system.refusedFolders.clear();
    cacheFacts.unmovableFolders.clear();
    Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    EXPECT_EQ(GetVariable("RESULT"), "COMPLETE");
    EXPECT_EQ(media.blocks, std::vector<std::string>{"OFFLINE\\"});
    EXPECT_EQ(cacheFacts.holds.front(), kCache);
}

// Web media's hold puts a folder of its own in place of what is not the cache's own only for a
// run that will write the cache and its entries where no entries start what is there (a first
// install, an upgrade from another revision). A Change of the revision installed, or a patch, may
// fail and leave the entries starting what stands there: it is left as it is, and the run ends
// before Windows Installer.
TEST_F(InstallerStatementTest, MediaModeTwoMovesNothingTheEntriesMayStart)
{
    struct Case
    {
        const char* name;
        const char* statement;
        std::string installedRevision;  // none: the product is not installed
        bool movedAside;
    };
    const std::vector<Case> cases = {
        {"first install", "Apply Changes|progress.dlg|RESULT|TRUE|FALSE", "", true},
        {"upgrade", "Apply Changes|progress.dlg|RESULT|TRUE|FALSE",
         "{E0E0E0E0-0000-0000-0000-00000000000E}", true},
        {"Change of the revision installed", "Apply Changes|progress.dlg|RESULT|TRUE|FALSE",
         kCacheId, false},
        {"patch", "Apply Patch|RESULT", kCacheId, false},
    };
    RecordingMedia media;
    RegisterInstallerStatements(handlers, InstallerStatementServices{&context, &system, &media});
    identity.SetupMode = 2;
    const std::string cache = kCache;
    const std::set<std::string> sources = system.files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.actions.clear();
        system.requests.clear();
        media.blocks.clear();
        engine.StateFileSuppressed = false;
        cacheFacts.Release();
        cacheFacts.productState = c.installedRevision.empty() ? -1 : kProductInstalled;
        cacheFacts.installedPackageCode = c.installedRevision;
        system.files = sources;
        system.files.insert(cache + "setup.exe");
        system.folders = {kCache};
        system.refusedFolders = {kCache};
        Run({c.statement});
        if (c.movedAside) {
            EXPECT_EQ(GetVariable("RESULT"), "COMPLETE");
            EXPECT_TRUE(system.FileExists("C:\\ProgramData\\~0\\setup.exe"));
            EXPECT_EQ(media.blocks, std::vector<std::string>{"OFFLINE\\"});
            continue;
        }
        EXPECT_EQ(GetVariable("RESULT"), "ERROR");
        EXPECT_NE(GetVariable("LASTERROR").find("is left as it is: another user made it"),
                  std::string::npos)
            << GetVariable("LASTERROR");
        EXPECT_TRUE(system.FileExists(cache + "setup.exe"));
        EXPECT_FALSE(system.FolderExists("C:\\ProgramData\\~0\\"));
        EXPECT_TRUE(media.blocks.empty());
        EXPECT_TRUE(system.requests.empty());
    }
}

// A copy into the cache that fails (a folder where the library goes) leaves no Add/Remove Programs
// entry that would start a setup which cannot run: "ERROR", the reason in LASTERROR and the trace
// log. A file the setup does not carry (its splash bitmap) is no failure.
TEST_F(InstallerStatementTest, AFailedCacheCopyEndsInErrorWithoutAnUninstallEntry)
{
    struct Case
    {
        const char* name;
        std::string failing;  // a target the copy cannot be put at
        std::string missing;  // a source the setup does not carry
        const char* result;
    };
    const std::vector<Case> cases = {
        {"library blocked", std::string(kCache) + "qbr.lib", "", "ERROR"},
        {"setup program blocked", std::string(kCache) + "setup.exe", "", "ERROR"},
        {"no splash bitmap", "", "D:\\Media\\setup.bmp", "COMPLETE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        system.registry.clear();
        system.folders.clear();
        system.failingCopies = {c.failing};
        system.files.erase(c.missing);
        host.traces.clear();
        engine.StateFileSuppressed = false;
        SetVariable("LASTERROR", "", "test");
        Run({"Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
        EXPECT_EQ(GetVariable("RESULT"), c.result);
        const bool failed = std::string(c.result) == "ERROR";
        EXPECT_EQ(Reg(std::string(kUninstall) + "Quill Suite", "UninstallString") == "<none>",
                  failed);
        EXPECT_EQ(Reg(std::string(kIdentCacheKey) + kProduct, "") == "<none>", failed);
        if (failed) {
            EXPECT_NE(GetVariable("LASTERROR").find(c.failing), std::string::npos);
            ASSERT_EQ(host.traces.size(), 1u);
            EXPECT_NE(host.traces[0].find(c.failing), std::string::npos);
            EXPECT_TRUE(engine.StateFileSuppressed);
        }
        system.files.insert(c.missing);
    }
}

TEST_F(InstallerStatementTest, IsMsiSetupInstalledCountsOnlyAnInstalledProduct)
{
    for (const auto& [productState, expected] :
         std::vector<std::pair<int, const char*>>{{5, "TRUE"}, {1, "FALSE"}, {-1, "FALSE"}}) {
        system.productState = productState;
        Run({"Is MSI Setup Installed|{X}|ANSWER"});
        EXPECT_EQ(GetVariable("ANSWER"), expected) << productState;
    }
}

TEST_F(InstallerStatementTest, SetSixtyFourBitModeLetsLaterParametersWin)
{
    struct Case
    {
        const char* params;
        const char* platform;
    };
    const std::vector<Case> cases = {{"TRUE|FALSE|FALSE", "Win32"}, {"FALSE|TRUE|FALSE", "ia64"},
                                     {"TRUE|FALSE|TRUE", "x64"},    {"TRUE|TRUE|TRUE", "x64"},
                                     {"FALSE|FALSE|FALSE", "kept"}, {"true|FALSE|FALSE", "kept"}};
    for (const Case& c : cases) {
        engine.TargetPlatform = "kept";
        Run({std::string("Set 64 Bit Mode|") + c.params});
        EXPECT_EQ(engine.TargetPlatform, c.platform) << c.params;
    }
    // The install that follows prepares the package for the chosen platform.
    Run({"Set 64 Bit Mode|FALSE|FALSE|TRUE", "Apply Changes|progress.dlg|RESULT|TRUE|FALSE"});
    ASSERT_FALSE(system.requests.empty());
    EXPECT_EQ(system.requests.back().targetPlatform, "x64");
}

TEST_F(InstallerStatementTest, TransformInstanceOnlyForANewInstanceWithoutPatch)
{
    SetVariable("NEWINSTANCE", "FALSE", "test");
    Run({"Transform Instance"});
    EXPECT_EQ(identity.ProductCode, kProduct);

    SetVariable("NEWINSTANCE", "TRUE", "test");
    system.files.insert("C:\\Temp\\sup\\setup.msp");
    Run({"Transform Instance"});
    EXPECT_EQ(identity.ProductCode, kProduct);

    system.files.clear();
    Run({"Transform Instance"});
    EXPECT_EQ(identity.ProductCode, "{00000001-ABCD-0000-0000-000000000000}");
    EXPECT_EQ(identity.CacheId, "{00000002-ABCD-0000-0000-000000000000}");
    EXPECT_EQ(GetVariable("PRODUCTCODE"), identity.ProductCode);
    EXPECT_EQ(GetVariable("NEWINSTANCE"), "FALSE");
}

}  // namespace
}  // namespace setup::engine::testing
