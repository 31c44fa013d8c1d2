#include "setup/installer/installer_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "setup/engine/builtin/builtin_statements.h"
#include "setup/engine/components/statements_components.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/statements/statements_variables.h"
#include "setup/engine/testing/interpreter_fake_host.h"
#include "setup/engine/testing/interpreter_script_builder.h"
#include "setup/engine/testing/memory_state_file_store.h"
#include "setup/engine/testing/variable_names.h"
#include "setup/installer/tests/fake_cache_system.h"

namespace setup::engine {
namespace {

using testing::FakeCacheSystem;
using testing::MemoryStateFileStore;

constexpr const char* kCacheId = "{C0C0C0C0-0000-0000-0000-000000000001}";
constexpr const char* kOtherCacheId = "{D0D0D0D0-0000-0000-0000-000000000002}";
constexpr const char* kOtherProduct = "{B0000000-0000-0000-0000-000000000002}";

class InstallerCacheTest : public ::testing::Test, protected testing::VariableNames
{
protected:
    void SetUp() override
    {
        script.ProductCode = "{A0000000-0000-0000-0000-000000000001}";
        script.CacheId = kCacheId;
        script.ProductTitle = "Quill Suite";
        script.SetupMode = 1;
        engine.process.exeFile = "D:\\Media\\setup.exe";
        state.DataDir = "D:\\Media\\";
        // The runs here reached the installer, unless a test says otherwise.
        state.InstallerReached = true;
        ResetComponentModel(components);
        DefinePredefinedComponent(components);
    }
    ScriptVariables& RunVariables() override { return engine.Variables; }

    CacheContext Context()
    {
        return CacheContext{script,
                            engine,
                            components,
                            store,
                            system,
                            state,
                            "C:\\Temp\\support\\setup.msi",
                            [this](const std::string& line) { traces.push_back(line); }};
    }

    // A case of a table starts as the first did: nothing an earlier case ran, found or traced.
    void StartCase()
    {
        ClearVariables();
        ResetComponentModel(components);
        DefinePredefinedComponent(components);
        engine.PackagePropertyList.Clear();
        store.files.clear();
        system.files.clear();
        system.folders.clear();
        system.refusedFolders.clear();
        system.uninstallStrings.clear();
        system.loneFiles.clear();
        system.loneReads.clear();
        system.Release();
        system.Keep();
        traces.clear();
    }

    // A case of an upgrade, built to take the old selections over, of the product installed under
    // another revision from `oldFolder`.
    void StartUpgradeCase(const std::string& oldFolder)
    {
        StartCase();
        script.CompilerVariables.Clear();
        script.CompilerVariables.Add("LOADOLDDATA");
        script.CompilerVariables.Add("TRUE");
        system.identCache = oldFolder;
        system.productState = 5;
        system.installedPackageCode = kOtherCacheId;
    }

    // A state file for the cache folder under the given root, with one selected component.
    void StoreState(const std::string& folder, std::int64_t size)
    {
        ComponentModel saved;
        saved.DefineComponent("Core", "Core files", true);
        saved.ComponentTable[static_cast<std::size_t>(saved.ComponentTable.IndexOf("Core")) + 1] =
            std::to_string(size);
        SaveComponentState(store, saved, engine.Variables, folder + "setup.dat",
                           ComponentStateSave{});
        system.files.insert(folder + "setup.dat");
        system.folders.insert(folder);
    }

    SetupScript script;
    EngineState engine;
    ComponentModel components;
    MemoryStateFileStore store;
    FakeCacheSystem system;
    InstallationState state;
    std::vector<std::string> traces;
};

TEST_F(InstallerCacheTest, DetectsInstallationKindFromProductStateAndPackageCode)
{
    struct Case
    {
        const char* name;
        int productState;
        const char* installedPackage;
        const char* needsUpgrade;
        const char* maintenance;
        const char* newInstance;
    };
    const std::vector<Case> cases = {
        {"not installed", 2, kCacheId, "FALSE", "FALSE", "FALSE"},
        {"query failed", -1, kCacheId, "FALSE", "FALSE", "FALSE"},
        {"advertised only", 1, kCacheId, "FALSE", "FALSE", "FALSE"},
        {"same package", 5, kCacheId, "FALSE", "TRUE", "TRUE"},
        {"other package", 5, kOtherCacheId, "TRUE", "FALSE", "TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearVariables();
        system.productState = c.productState;
        system.installedPackageCode = c.installedPackage;
        DetectInstallation(Context());
        EXPECT_EQ(GetVariable("NEEDSUPGRADE"), c.needsUpgrade);
        EXPECT_EQ(GetVariable("MAINTENANCE"), c.maintenance);
        EXPECT_EQ(GetVariable("NEWINSTANCE"), c.newInstance);
        EXPECT_EQ(GetVariable("PRODUCTCODE"), script.ProductCode);
        EXPECT_EQ(GetVariable("REVISIONCODE"), kCacheId);
    }
}

TEST_F(InstallerCacheTest, RightsChooseTargetFolderAllUsersAndCacheRoot)
{
    struct Case
    {
        bool admin;
        const char* targetDir;
        const char* allUsers;
        const char* engineCache;
    };
    const std::vector<Case> cases = {
        {true, "C:\\Program Files\\Quill Suite\\", "TRUE",
         "C:\\ProgramData\\{C0C0C0C0-0000-0000-0000-000000000001}\\"},
        {false, "C:\\Users\\ann\\Quill Suite\\", "FALSE",
         "C:\\Users\\ann\\AppData\\Local\\{C0C0C0C0-0000-0000-0000-000000000001}\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.targetDir));
        ClearVariables();
        system.admin = c.admin;
        DetectInstallation(Context());
        EXPECT_EQ(GetVariable("TARGETDIR"), c.targetDir);
        EXPECT_EQ(state.DefaultTargetDir, c.targetDir);
        EXPECT_EQ(GetVariable("ALLUSERS"), c.allUsers);
        EXPECT_EQ(GetVariable("STARTMENU"), "Quill Suite");
        EXPECT_EQ(GetVariable("ENGINECACHE"), c.engineCache);
        EXPECT_EQ(GetVariable("UNINSTALLLINK"), std::string(c.engineCache) + "setup.exe");
    }
}

TEST_F(InstallerCacheTest, CacheRootFollowsOverrideRegistryAndSpecialFolders)
{
    struct Case
    {
        const char* name;
        const char* overrideCache;
        const char* identCache;
        bool allUsers;
        bool dropLocal;
        bool dropAll;
        const char* root;  // nullptr: refused
        bool dropDesktop = false;
    };
    const std::vector<Case> cases = {
        {"override kept as given", "E:\\Cache", "", true, false, false, "E:\\Cache"},
        {"registered folder of this revision", "",
         "F:\\Keep\\{C0C0C0C0-0000-0000-0000-000000000001}\\", true, false, false, "F:\\Keep\\"},
        {"registered folder of another revision ignored", "",
         "F:\\Keep\\{D0D0D0D0-0000-0000-0000-000000000002}", true, false, false,
         "C:\\ProgramData\\"},
        {"letter case of the revision counts", "",
         "F:\\Keep\\{c0c0c0c0-0000-0000-0000-000000000001}", false, false, false,
         "C:\\Users\\ann\\AppData\\Local\\"},
        {"roaming when there is no local folder", "", "", false, true, false,
         "C:\\Users\\ann\\AppData\\Roaming\\"},
        {"desktop's parent as the last resort", "", "", false, true, true,
         "C:\\Users\\ann\\Application Data\\"},
        {"share kept as given", "\\\\server\\cache\\", "", true, false, false,
         "\\\\server\\cache\\"},
        // No full path: refused rather than taken from the current folder.
        {"no special folder at all", "", "", false, true, true, nullptr, true},
        {"relative override", "Cache\\", "", true, false, false, nullptr},
        {"override on a drive's current folder", "E:Cache\\", "", true, false, false, nullptr},
        {"registered relative folder", "", "Keep\\{C0C0C0C0-0000-0000-0000-000000000001}", true,
         false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearVariables();
        SetVariable("OVERRIDECACHE", c.overrideCache, "Test");
        FakeCacheSystem facts;
        facts.identCache = c.identCache;
        if (c.dropLocal)
            facts.specialFolders.erase(28);
        if (c.dropAll) {
            facts.specialFolders.erase(26);
            facts.specialFolders.erase(35);
        }
        if (c.dropDesktop)
            facts.specialFolders.erase(0);
        if (c.root == nullptr)
            EXPECT_THROW(GetCacheRoot(facts, script, engine.Variables, c.allUsers), rtl::Exception);
        else
            EXPECT_EQ(GetCacheRoot(facts, script, engine.Variables, c.allUsers), c.root);
    }
}

// A per-user cache with no full path to go under holds no state to look for: the all-users cache
// is used, and the run goes on.
TEST_F(InstallerCacheTest, NoPerUserRootLeavesTheCommonCache)
{
    for (const int folder : {28, 26, 0})
        system.specialFolders.erase(folder);
    bool common = false;
    EXPECT_NO_THROW(common = UseCommonCacheRoot(Context()));
    EXPECT_TRUE(common);
    EXPECT_EQ(GetCacheRoot(system, script, engine.Variables, common), "C:\\ProgramData\\");
}

// Whether the per-user or the all-users cache is meant is the run's to say where both share one
// root (OVERRIDECACHE, the registered root): any user may put a state file there. Only in the
// account's own folder does its state file say the product is installed for the account.
TEST_F(InstallerCacheTest, PerUserOrAllUsersIsDecidedByTheRunNotByAFileInASharedRoot)
{
    const std::string shared = std::string("E:\\Shared\\") + kCacheId + "\\";
    const std::string own = std::string("C:\\Users\\ann\\AppData\\Local\\") + kCacheId + "\\";
    struct Case
    {
        const char* name;
        const char* overrideCache;
        std::string stateFolder;  // where a state file lies
        bool admin;
        const char* allUsers;  // the run's ALLUSERS so far
        bool common;
    };
    const std::vector<Case> cases = {
        {"a planted state file in the shared root", "E:\\Shared\\", shared, true, "", true},
        {"the run says all users", "E:\\Shared\\", shared, false, "TRUE", true},
        {"the run says one account", "E:\\Shared\\", shared, true, "FALSE", false},
        {"an account that may not install for all", "E:\\Shared\\", "", false, "", false},
        {"the account's own state", "", own, true, "", false},
        {"no state of the account's own", "", "", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearVariables();
        system.files.clear();
        SetVariable("OVERRIDECACHE", c.overrideCache, "Test");
        SetVariable("ALLUSERS", c.allUsers, "Test");
        system.admin = c.admin;
        if (!c.stateFolder.empty())
            system.files.insert(c.stateFolder + "setup.dat");
        EXPECT_EQ(UseCommonCacheRoot(Context()), c.common);
    }
}

TEST_F(InstallerCacheTest, InstanceFileBesideSetupGivesIdentityAndNoNewInstance)
{
    system.files.insert("D:\\Media\\instance.dat");
    system.fileLines["D:\\Media\\instance.dat"] = {kOtherProduct, kOtherCacheId, "Quill Second"};
    system.productState = 5;
    system.installedPackageCode = kOtherCacheId;
    DetectInstallation(Context());
    EXPECT_EQ(script.ProductCode, kOtherProduct);
    EXPECT_EQ(script.CacheId, kOtherCacheId);
    EXPECT_EQ(GetVariable("PRODUCTCODE"), kOtherProduct);
    EXPECT_EQ(GetVariable("REVISIONCODE"), kOtherCacheId);
    EXPECT_EQ(state.DefaultTargetDir, "C:\\Program Files\\Quill Second\\");
    EXPECT_EQ(GetVariable("MAINTENANCE"), "TRUE");
    EXPECT_EQ(GetVariable("NEWINSTANCE"), "FALSE");
}

// Values an instance file, a script or an uninstall entry may carry in place of a cache folder
// name; only the last is one.
struct IdentityValue
{
    const char* name;
    std::string value;
    bool accepted;
};

std::vector<IdentityValue> IdentityValues()
{
    return {{"climbs out of the root", "..\\..\\..\\..\\VICTIM", false},
            {"empty: the root itself", "", false},
            {"relative name", "VICTIM", false},
            {"relative climb", "..\\VICTIM", false},
            {"unbraced GUID", "E0E0E0E0-0000-0000-0000-000000000003", false},
            {"GUID with trailing junk", "{E0E0E0E0-0000-0000-0000-000000000003}\\..\\..", false},
            {"GUID with a trailing blank", "{E0E0E0E0-0000-0000-0000-000000000003} ", false},
            {"not hexadecimal", "{G0E0E0E0-0000-0000-0000-000000000003}", false},
            {"braced GUID", "{e0e0e0e0-0000-0000-0000-00000000000F}", true}};
}

TEST_F(InstallerCacheTest, IdentityThatIsNoBracedGuidIsRefusedBeforeAnythingIsTouched)
{
    enum class Source
    {
        InstanceRevision,
        InstanceProduct,
        ScriptCacheId
    };
    const std::string instanceFile = "D:\\Media\\instance.dat";
    for (const IdentityValue& v : IdentityValues()) {
        for (const Source source :
             {Source::InstanceRevision, Source::InstanceProduct, Source::ScriptCacheId}) {
            SCOPED_TRACE(std::string(v.name) + " from source " +
                         std::to_string(static_cast<int>(source)));
            ClearVariables();
            script.ProductCode = "{A0000000-0000-0000-0000-000000000001}";
            script.CacheId = kCacheId;
            engine.StateFileSuppressed = false;
            engine.StateFileFullWrite = true;
            system.files.clear();
            system.folders.clear();
            system.actions.clear();
            store.files.clear();
            if (source == Source::ScriptCacheId) {
                script.CacheId = v.value;
            } else {
                system.files.insert(instanceFile);
                system.fileLines[instanceFile] =
                    source == Source::InstanceRevision
                        ? std::vector<std::string>{kOtherProduct, v.value, "Quill"}
                        : std::vector<std::string>{v.value, kOtherCacheId, "Quill"};
            }
            if (v.accepted) {
                EXPECT_NO_THROW(DetectInstallation(Context()));
            } else {
                try {
                    DetectInstallation(Context());
                    ADD_FAILURE() << "accepted";
                } catch (const std::exception& refusal) {
                    const std::string message = refusal.what();
                    EXPECT_NE(message.find("not a GUID in braces: \"" + v.value + "\""),
                              std::string::npos)
                        << message;
                    EXPECT_NE(message.find(source == Source::ScriptCacheId ? "setup script"
                                                                           : instanceFile),
                              std::string::npos)
                        << message;
                }
                EXPECT_EQ(GetVariable("ENGINECACHE"), "");
            }
            // The end of the run records its state only under an accepted identity.
            WriteRunStateFile(Context());
            if (v.accepted) {
                ASSERT_EQ(store.files.size(), 1u);
                EXPECT_EQ(store.files.begin()->first,
                          "C:\\ProgramData\\" + script.CacheId + "\\setup.dat");
            } else {
                EXPECT_TRUE(store.files.empty());
                EXPECT_EQ(system.actions, std::vector<std::string>{});
            }
        }
    }
}

TEST_F(InstallerCacheTest, PatchRefusesAnUninstallEntryOutsideAGuidFolder)
{
    SetVariable("TITLE", "Quill Suite", "Test");
    script.SetupMode = 3;
    engine.StateFileFullWrite = true;
    for (const IdentityValue& v : IdentityValues()) {
        SCOPED_TRACE(v.name);
        engine.StateFileSuppressed = false;
        state.SecondCacheId = "left over";
        store.files.clear();
        system.actions.clear();
        // The folder of the uninstaller names the installed product's cache folder.
        const std::string folder = "C:\\ProgramData\\" + v.value;
        system.uninstallStrings["HKLM|Quill Suite"] = "\"" + folder + "\\setup.exe\" REMOVE=TRUE";
        if (v.accepted || v.value.empty()) {
            EXPECT_NO_THROW(TakeOverPatchState(Context()));
        } else {
            EXPECT_THROW(TakeOverPatchState(Context()), std::exception);
            EXPECT_TRUE(engine.StateFileSuppressed);
        }
        EXPECT_EQ(script.CacheId, kCacheId);
        EXPECT_EQ(state.SecondCacheId, v.accepted ? v.value : "");
        // Without a cache folder of the patched product nothing is written, not even into the
        // root.
        engine.StateFileSuppressed = false;
        WriteRunStateFile(Context());
        EXPECT_EQ(store.files.size(), v.accepted ? 1u : 0u);
        if (!v.accepted) {
            EXPECT_EQ(system.actions, std::vector<std::string>{});
        }
    }
}

TEST_F(InstallerCacheTest, MaintenanceLoadsStateAndPropertiesFromTheCache)
{
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    StoreState(folder, 4096);
    store.files[folder + "setup.par"] = "INSTALLLEVEL\r\n3\r\nGREETING\r\nhello$NEWLINE$there\r\n";
    system.productState = 5;
    system.installedPackageCode = kCacheId;
    DetectInstallation(Context());
    EXPECT_TRUE(components.ComponentExists("Core"));
    EXPECT_EQ(components.InstalledComponentSize, 4096);
    const std::vector<std::string> expected = {"INSTALLLEVEL", "3", "GREETING",
                                               "hello$NEWLINE$there"};
    EXPECT_EQ(engine.PackagePropertyList.Items(), expected);
}

// What stands at the cache folder's name is the cache's own only where a run made it so: a folder,
// no link, an accepted owner and nobody else allowed to change it (add to it, write it, rename or
// delete it, change its rules). A volume that keeps no owners tells nothing of either.
TEST(CacheFolderJudgment, OnlyAFolderNobodyElseMayChangeIsTheCachesOwn)
{
    struct Case
    {
        FoundAtCacheName found;
        const char* why;  // empty: the cache's own
    };
    const std::vector<Case> cases = {
        {{true, false, core::Owner::Administrators, false}, ""},
        {{true, false, core::Owner::AdministratorAccount, false}, ""},
        {{true, false, core::Owner::System, false}, ""},
        {{true, false, core::Owner::TrustedInstaller, false}, ""},
        {{true, false, core::Owner::RunningUser, false}, ""},
        {{true, false, core::Owner::NotKept, true}, ""},
        {{true, false, core::Owner::Administrators, true}, "other users may change it"},
        {{true, false, core::Owner::RunningUser, true}, "other users may change it"},
        {{true, false, core::Owner::Other, false}, "another user made it"},
        {{true, false, core::Owner::Unknown, false}, "another user made it"},
        {{false, false, core::Owner::Administrators, false}, "it is not a folder"},
        {{true, true, core::Owner::Administrators, false}, "it is a link"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.found.owner)) +
                     (c.found.folder ? " folder" : " file") + (c.found.link ? " link" : "") +
                     (c.found.othersMayChange ? " open" : ""));
        const std::string why = NotTheCachesOwn(c.found);
        EXPECT_EQ(why.empty(), std::string(c.why).empty()) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// A state file is taken only from a cache folder judged and held: one at a link, or made by
// another user, could set any variable of the run (a planted one stays unset), and nothing of the
// run is recorded there either. Nor is it moved: the run did not write the cache, and the
// product's entries may start what is there. The state is not written, and the trace says why.
TEST_F(InstallerCacheTest, StateOfARefusedCacheFolderIsNeverTaken)
{
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    const auto plant = [&] {
        engine.Variables.Set("PLANTED", "from the planted state", "Test");
        engine.Variables.PersistedVariables.Add("PLANTED");
        StoreState(folder, 4096);
        engine.Variables.PersistedVariables.Clear();
        engine.Variables.Set("PLANTED", "", "Test");
    };
    plant();
    system.productState = 5;
    system.installedPackageCode = kCacheId;
    system.refusedFolders.insert(folder);
    DetectInstallation(Context());
    EXPECT_EQ(GetVariable("PLANTED"), "");
    EXPECT_FALSE(components.ComponentExists("Core"));
    EXPECT_EQ(StateFolder(Context()), "");
    const std::string planted = store.files.at(folder + "setup.dat");
    traces.clear();
    WriteRunStateFile(Context());
    EXPECT_EQ(system.actions, std::vector<std::string>{});
    EXPECT_EQ(system.folders, std::set<std::string>{folder});
    EXPECT_EQ(store.files.at(folder + "setup.dat"), planted);
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_NE(traces[0].find("\"" + folder + "\" is left as it is: another user made it"),
              std::string::npos)
        << traces[0];

    // The same folder, judged the run's: its state is taken.
    system.Release();
    system.refusedFolders.clear();
    plant();
    DetectInstallation(Context());
    EXPECT_EQ(GetVariable("PLANTED"), "from the planted state");
    EXPECT_TRUE(components.ComponentExists("Core"));
}

// A user who opens the setup and cancels leaves no state in the all-users root (a folder made
// there would be theirs, and every later administrator's install refused); a run that reached
// the installer records it; a per-user cache is recorded either way.
TEST_F(InstallerCacheTest, OnlyARunThatReachedTheInstallerRecordsStateForAllUsers)
{
    const std::string common = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    const std::string perUser = std::string("C:\\Users\\ann\\AppData\\Local\\") + kCacheId + "\\";
    struct Case
    {
        bool reached;
        bool perUserState;  // the product is installed for this user
        std::string written;
    };
    const std::vector<Case> cases = {
        {false, false, ""},
        {true, false, common + "setup.dat"},
        {false, true, perUser + "setup.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reached) + std::to_string(c.perUserState));
        store.files.clear();
        system.files.clear();
        system.folders.clear();
        system.actions.clear();
        if (c.perUserState)
            StoreState(perUser, 1);
        state.InstallerReached = c.reached;
        engine.StateFileFullWrite = true;
        WriteRunStateFile(Context());
        EXPECT_EQ(store.files.count(common + "setup.dat"), c.written == common + "setup.dat");
        EXPECT_EQ(system.folders.count(common) != 0, c.written.rfind(common, 0) == 0);
        if (!c.written.empty()) {
            EXPECT_TRUE(store.files.count(c.written));
        }
    }
}

TEST_F(InstallerCacheTest, OverrideCacheIsUsedForEveryCachePath)
{
    SetVariable("OVERRIDECACHE", "E:\\Cache\\", "Test");
    const std::string folder = std::string("E:\\Cache\\") + kCacheId + "\\";
    StoreState(folder, 100);
    system.productState = 5;
    system.installedPackageCode = kCacheId;
    DetectInstallation(Context());
    EXPECT_EQ(GetVariable("ENGINECACHE"), folder);
    EXPECT_EQ(GetVariable("UNINSTALLLINK"), folder + "setup.exe");
    EXPECT_EQ(components.InstalledComponentSize, 100);
    EXPECT_EQ(StateFolder(Context()), folder);

    store.files.clear();
    engine.StateFileFullWrite = true;
    WriteRunStateFile(Context());
    EXPECT_TRUE(store.files.count(folder + "setup.dat"));
}

TEST_F(InstallerCacheTest, MediaModeTwoReadsItsDataFromTheCacheFolder)
{
    script.SetupMode = 2;
    DetectInstallation(Context());
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    EXPECT_EQ(state.OriginalDataDir, "D:\\Media\\");
    EXPECT_EQ(state.DataDir, folder);
    EXPECT_EQ(state.MediaDir, folder);
    EXPECT_EQ(GetVariable("DATADIR"), folder);
}

TEST_F(InstallerCacheTest, UpgradeLoadsOldSelectionsOnlyWhenAskedAtBuildTime)
{
    const std::string oldFolder = std::string("C:\\ProgramData\\") + kOtherCacheId + "\\";
    for (const bool loadOld : {false, true}) {
        SCOPED_TRACE(loadOld);
        ClearVariables();
        store.files.clear();
        system.files.clear();
        script.CompilerVariables.Clear();
        script.CompilerVariables.Add("LOADOLDDATA");
        script.CompilerVariables.Add(loadOld ? "TRUE" : "FALSE");
        system.folders.insert(oldFolder);
        system.identCache = oldFolder;
        system.uninstallStrings["HKLM|" + script.ProductCode] = oldFolder + "setup.exe";
        // Two state files: only the one of the setup its entry starts is the product's.
        StoreState(oldFolder, 5000);
        store.files[oldFolder + "stray.dat"] = "";
        system.files.insert(oldFolder + "stray.dat");
        system.files.insert(oldFolder + "instance.dat");
        for (const char* extension : {".exe", ".res", ".msi", ".par"})
            system.files.insert(oldFolder + "setup" + extension);
        system.productState = 5;
        system.installedPackageCode = kOtherCacheId;
        DetectInstallation(Context());
        EXPECT_EQ(state.LoadOldData, loadOld);
        EXPECT_EQ(components.ComponentExists("Core"), loadOld);
        // Sizes of the old product are not taken over.
        EXPECT_EQ(components.InstalledComponentSize, 0);
    }
}

// An upgrade takes the old selections from the installed product's cache folder held as the run's
// own as it takes its own; from one that is not (another user's, one others may add to, a link)
// only as a file judged by itself: a plain file of its own, no link, whose owner is accepted and
// which no other account may change, its bytes read through the handle that judged it. The same
// state lies at its path for a read by name to find. What is not read is named in the trace log
// with why.
TEST_F(InstallerCacheTest, AnUpgradeReadsOldSelectionsFromAFolderNotItsOwnOnlyAsAFileJudgedAlone)
{
    const std::string oldFolder = std::string("C:\\ProgramData\\") + kOtherCacheId + "\\";
    const std::string oldState = oldFolder + "setup.dat";
    const LoneFile sound{false, true, true, core::Owner::Administrators, false};
    const auto with = [&sound](const std::function<void(LoneFile&)>& change) {
        LoneFile facts = sound;
        change(facts);
        return facts;
    };
    enum class Folder
    {
        Own,
        NotOwn,
        Missing,
    };
    struct Case
    {
        const char* name;
        Folder folder;
        LoneFile facts;
        const char* why;  // empty: read
    };
    const std::vector<Case> cases = {
        {"the run's own folder", Folder::Own, with([](LoneFile& f) { f.link = true; }), ""},
        {"a sound file", Folder::NotOwn, sound, ""},
        {"a link", Folder::NotOwn, with([](LoneFile& f) { f.link = true; }), "it is a link"},
        {"no plain file", Folder::NotOwn, with([](LoneFile& f) { f.plain = false; }),
         "it is no plain file"},
        {"another name of a file", Folder::NotOwn, with([](LoneFile& f) { f.sole = false; }),
         "it has other names"},
        {"another user's file", Folder::NotOwn,
         with([](LoneFile& f) { f.owner = core::Owner::Other; }), "another user owns it"},
        {"an owner that cannot be read", Folder::NotOwn,
         with([](LoneFile& f) { f.owner = core::Owner::Unknown; }), "its owner cannot be read"},
        {"a file others may change", Folder::NotOwn,
         with([](LoneFile& f) { f.othersMayChange = true; }), "other users may change it"},
        {"no folder", Folder::Missing, sound, "is not there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartUpgradeCase(oldFolder);
        system.uninstallStrings["HKLM|" + script.ProductCode] = oldFolder + "setup.exe";
        StoreState(oldFolder, 5000);
        system.loneFiles[oldState] = {c.facts, store.files[oldState]};
        if (c.folder == Folder::NotOwn)
            system.refusedFolders.insert(oldFolder);
        if (c.folder == Folder::Missing)
            system.folders.erase(oldFolder);
        DetectInstallation(Context());
        const bool read = std::string(c.why).empty();
        EXPECT_EQ(components.ComponentExists("Core"), read);
        EXPECT_EQ(system.loneReads, c.folder == Folder::NotOwn && read
                                        ? std::vector<std::string>{oldState}
                                        : std::vector<std::string>{});
        if (read) {
            EXPECT_EQ(traces, std::vector<std::string>{});
        } else {
            ASSERT_EQ(traces.size(), 1u);
            EXPECT_NE(traces[0].find("<NotRead>"), std::string::npos) << traces[0];
            EXPECT_NE(traces[0].find(c.why), std::string::npos) << traces[0];
            EXPECT_NE(traces[0].find(c.folder == Folder::Missing ? ExcludeBackslash(oldFolder)
                                                                 : oldState),
                      std::string::npos)
                << traces[0];
        }
        if (c.folder == Folder::NotOwn && !read) {
            EXPECT_NE(traces[0].find("another user made it"), std::string::npos) << traces[0];
        }
    }
}

// The old selections are those of the installed product's own setup, the state file named after
// the program its entry by product code starts: another state file beside it, even one with a
// whole set of setup files of its own name, is anybody's and never read.
TEST_F(InstallerCacheTest, AnUpgradeChoosesTheOldStateFileByTheInstalledSetupsName)
{
    const std::string oldFolder = std::string("C:\\ProgramData\\") + kOtherCacheId + "\\";
    struct Case
    {
        const char* name;
        bool productsOwn;     // the product's own state file is there
        const char* entry;    // the program the entry starts; empty: no entry
        const char* machine;  // "HKLM" or "HKCU"
        bool read;
    };
    const std::vector<Case> cases = {
        {"a planted state file beside the product's", true, "setup.exe", "HKLM", true},
        {"the entry of a per-user install", true, "setup.exe", "HKCU", true},
        {"a planted state file alone", false, "setup.exe", "HKLM", false},
        {"no entry to name the setup", true, "", "HKLM", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartUpgradeCase(oldFolder);
        if (std::string(c.entry).size() != 0)
            system.uninstallStrings[std::string(c.machine) + "|" + script.ProductCode] =
                "\"" + oldFolder + c.entry + "\"";
        ComponentModel planted;
        planted.DefineComponent("Planted", "Put here by anybody", true);
        SaveComponentState(store, planted, engine.Variables, oldFolder + "a.dat",
                           ComponentStateSave{});
        for (const char* extension : {".dat", ".exe", ".res", ".msi", ".par"})
            system.files.insert(oldFolder + "a" + extension);
        system.folders.insert(oldFolder);
        if (c.productsOwn) {
            StoreState(oldFolder, 5000);
            for (const char* extension : {".exe", ".res", ".msi", ".par"})
                system.files.insert(oldFolder + "setup" + extension);
        }
        DetectInstallation(Context());
        EXPECT_FALSE(components.ComponentExists("Planted"));
        EXPECT_EQ(components.ComponentExists("Core"), c.read);
        if (c.read) {
            EXPECT_EQ(traces, std::vector<std::string>{});
        } else {
            ASSERT_EQ(traces.size(), 1u);
            EXPECT_NE(traces[0].find("<NotRead>The earlier selections"), std::string::npos)
                << traces[0];
        }
    }
}

// A maintenance run (a Change from media) over a folder of its own revision that is not the
// cache's own (an earlier build made it with the rules ProgramData hands down, or another user
// did) keeps the recorded selections and properties: it reads its state and property files as
// files judged alone, each through the handle that judged it, and traces the refusal of the
// folder and every file it does not read.
TEST_F(InstallerCacheTest, MaintenanceReadsAFolderNotTheCachesOwnOnlyAsFilesJudgedAlone)
{
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    const LoneFile sound{false, true, true, core::Owner::Administrators, false};
    LoneFile others = sound;
    others.owner = core::Owner::Other;
    LoneFile link = sound;
    link.link = true;
    struct Case
    {
        const char* name;
        LoneFile state;
        LoneFile properties;
        bool stateRead;
        bool propertiesRead;
    };
    const std::vector<Case> cases = {
        {"sound files", sound, sound, true, true},
        {"another user's state file", others, sound, false, true},
        {"a property file at a link", sound, link, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        StoreState(folder, 4096);
        const std::string properties = "INSTALLLEVEL\r\n3\r\n";
        system.files.insert(folder + "setup.par");
        system.loneFiles[folder + "setup.dat"] = {c.state, store.files[folder + "setup.dat"]};
        system.loneFiles[folder + "setup.par"] = {c.properties, properties};
        // Only what is read alone is read: not by its name.
        store.files.clear();
        system.refusedFolders = {folder};
        system.productState = 5;
        system.installedPackageCode = kCacheId;
        DetectInstallation(Context());
        EXPECT_EQ(components.ComponentExists("Core"), c.stateRead);
        EXPECT_EQ(components.InstalledComponentSize, c.stateRead ? 4096 : 0);
        const std::vector<std::string> recorded = {"INSTALLLEVEL", "3"};
        EXPECT_EQ(engine.PackagePropertyList.Items(),
                  c.propertiesRead ? recorded : std::vector<std::string>());
        ASSERT_FALSE(traces.empty());
        EXPECT_NE(traces[0].find("<Refused>The installer cache folder \"" + folder + "\""),
                  std::string::npos)
            << traces[0];
        EXPECT_NE(traces[0].find("another user made it"), std::string::npos) << traces[0];
        const std::size_t notRead = (c.stateRead ? 0 : 1) + (c.propertiesRead ? 0 : 1);
        ASSERT_EQ(traces.size(), 1 + notRead) << ::testing::PrintToString(traces);
        if (notRead != 0) {
            EXPECT_NE(traces[1].find(c.stateRead ? "setup.par" : "setup.dat"), std::string::npos)
                << traces[1];
        }
    }
}

// A Change from media over a folder of its own revision that is not the cache's own keeps the
// language the product was installed in: its ".lan" file is read as a file judged alone, as the
// state file is, where a folder held as the run's own is read as it is; a file refused so is not
// read, and the trace says why.
TEST_F(InstallerCacheTest, TheInstallLanguageIsReadAsTheStateIs)
{
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    const LoneFile sound{false, true, true, core::Owner::Administrators, false};
    LoneFile others = sound;
    others.owner = core::Owner::Other;
    struct Case
    {
        const char* name;
        bool own;  // the folder is the cache's own
        bool there;
        LoneFile file;
        std::optional<std::string> language;
    };
    const std::vector<Case> cases = {
        {"the cache's own folder", true, true, sound, "German"},
        {"an earlier build's folder", false, true, sound, "German"},
        {"an earlier build's folder, another user's file", false, true, others, std::nullopt},
        {"an earlier build's folder without the file", false, false, sound, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        system.productState = 5;
        system.installedPackageCode = kCacheId;
        system.folders.insert(folder);
        if (c.own) {
            store.files[folder + "setup.lan"] = "German\r\n";
        } else {
            system.refusedFolders = {folder};
            system.loneFiles[folder + "setup.lan"] = {c.file, "German\r\n"};
        }
        if (c.there)
            system.files.insert(folder + "setup.lan");
        EXPECT_EQ(ReadInstalledLanguage(Context()), c.language);
        const bool refused = c.there && !c.language;
        EXPECT_EQ(std::count_if(traces.begin(), traces.end(),
                                [](const std::string& line) {
                                    return line.find("<NotRead>") != std::string::npos &&
                                           line.find("setup.lan") != std::string::npos;
                                }),
                  refused ? 1 : 0)
            << ::testing::PrintToString(traces);
    }
}

// Web media of a first install or of an upgrade from another revision go into a cache folder made
// anew, what stands at its name and is not the cache's own moved aside, as that run's "Apply
// Changes" writes the cache; a run of the revision installed, whose entries may start what is
// there, and a patch make only a missing folder and leave such a one as it is.
TEST_F(InstallerCacheTest, WebMediaOfAFirstInstallOrAnUpgradeMakeTheCacheFolderAnew)
{
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    struct Case
    {
        const char* name;
        int productState;
        const char* installedPackage;
        bool patch;  // a ".msp" beside the package
        CacheMaking making;
    };
    const std::vector<Case> cases = {
        {"a first install", -1, "", false, CacheMaking::Anew},
        {"an upgrade from another revision", 5, kOtherCacheId, false, CacheMaking::Anew},
        {"a run of the revision installed", 5, kCacheId, false, CacheMaking::Missing},
        {"a patch", 5, kOtherCacheId, true, CacheMaking::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        system.actions.clear();
        system.productState = c.productState;
        system.installedPackageCode = c.installedPackage;
        if (c.patch)
            system.files.insert("C:\\Temp\\support\\setup.msp");
        const CacheMaking making = WebMediaCacheMaking(Context());
        EXPECT_EQ(making, c.making);
        // Another user's folder at the name, open to all.
        system.folders.insert(folder);
        system.files.insert(folder + "theirs.txt");
        system.refusedFolders = {folder};
        std::string refusal;
        const std::string held = HoldCacheFolder(Context(), true, making, refusal);
        const bool anew = c.making == CacheMaking::Anew;
        EXPECT_EQ(held, anew ? folder : "") << refusal;
        EXPECT_EQ(refusal.empty(), anew) << refusal;
        EXPECT_EQ(
            system.FileExists(anew ? "C:\\ProgramData\\~0\\theirs.txt" : folder + "theirs.txt"),
            true);
        system.Keep();
    }
}

// The run's end gives back what the hold for web media made and moved aside where no "Apply
// Changes" kept it: the folder moved aside goes back to its name, the media the run put in the one
// made in its place gone with it. A folder made where nothing stood keeps its media for a later
// run, and what an "Apply Changes" kept stays.
TEST_F(InstallerCacheTest, TheRunsEndGivesBackWhatWebMediaMovedAsideWhereNoInstallKeptIt)
{
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    const std::string aside = "C:\\ProgramData\\~0\\";
    struct Case
    {
        const char* name;
        bool found;  // another user's folder stood at the name
        bool kept;   // an "Apply Changes" wrote the cache
    };
    const std::vector<Case> cases = {
        {"moved aside, no install", true, false},
        {"moved aside, installed", true, true},
        {"made where nothing stood, no install", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase();
        system.actions.clear();
        if (c.found) {
            system.folders.insert(folder);
            system.files.insert(folder + "theirs.txt");
            system.refusedFolders = {folder};
        }
        std::string refusal;
        ASSERT_EQ(HoldCacheFolder(Context(), true, CacheMaking::Anew, refusal), folder) << refusal;
        system.files.insert(folder + "Docs\\readme.txt");
        if (c.kept)
            system.Keep();
        EndCacheRun(Context());
        const bool givenBack = c.found && !c.kept;
        EXPECT_EQ(std::count(system.actions.begin(), system.actions.end(),
                             "put back " + aside + " to " + folder),
                  givenBack ? 1 : 0)
            << ::testing::PrintToString(system.actions);
        EXPECT_EQ(system.FileExists(folder + "Docs\\readme.txt"), !givenBack);
        EXPECT_EQ(system.FileExists(folder + "theirs.txt"), givenBack);
        EXPECT_EQ(system.FileExists(aside + "theirs.txt"), c.found && c.kept);
    }
}

TEST_F(InstallerCacheTest, PatchTakesOverTheInstalledProductsState)
{
    const std::string oldFolder = std::string("C:\\ProgramData\\") + kOtherCacheId + "\\";
    SetVariable("TITLE", "Quill Suite", "Test");
    system.uninstallStrings["HKLM|Quill Suite"] =
        "\"" + oldFolder + "setup.exe\" REMOVE=TRUE MODIFY=FALSE";
    StoreState(oldFolder, 777);
    TakeOverPatchState(Context());
    EXPECT_EQ(state.SecondCacheId, kOtherCacheId);
    EXPECT_EQ(script.CacheId, kCacheId);
    EXPECT_EQ(components.InstalledComponentSize, 777);

    // Media mode 3 keeps its state in the patched product's folder.
    script.SetupMode = 3;
    EXPECT_EQ(StateFolder(Context()), oldFolder);
}

TEST_F(InstallerCacheTest, PatchWithoutUninstallEntryKeepsItsIdentity)
{
    TakeOverPatchState(Context());
    EXPECT_EQ(script.CacheId, kCacheId);
    EXPECT_EQ(state.SecondCacheId, "");
    EXPECT_EQ(components.InstalledComponentSize, 0);
}

TEST_F(InstallerCacheTest, StateFileIsWrittenOnlyWhenAllowedAndPossible)
{
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    struct Case
    {
        const char* name;
        bool suppressed;
        bool emptyList;
        bool createSucceeds;
        bool written;
        bool refused = false;    // the folder at the cache's name is a link or another user's
        bool unmovable = false;  // and it cannot be moved aside
    };
    const std::vector<Case> cases = {
        {"normal", false, false, true, true},
        {"suppressed after a removal", true, false, true, false},
        {"no components", false, true, true, false},
        {"folder cannot be made", false, false, false, false},
        // Never moved: the product's entries may start it.
        {"folder of another user, left as it is", false, false, true, false, true},
        {"folder of another user held open", false, false, true, false, true, true},
        {"folder of another user, nothing to record", false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.files.clear();
        system.actions.clear();
        system.folders.clear();
        engine.StateFileSuppressed = c.suppressed;
        engine.StateFileFullWrite = true;
        system.createSucceeds = c.createSucceeds;
        system.Release();
        system.refusedFolders.clear();
        system.unmovableFolders.clear();
        if (c.refused) {
            system.refusedFolders.insert(folder);
            system.folders.insert(folder);
        }
        if (c.unmovable)
            system.unmovableFolders.insert(folder);
        if (c.emptyList)
            components.ClearComponents();
        else
            DefinePredefinedComponent(components);
        WriteRunStateFile(Context());
        EXPECT_EQ(store.files.count(folder + "setup.dat") != 0, c.written);
        // What is found there and is not the cache's own is left as it is.
        if (c.refused) {
            EXPECT_TRUE(system.actions.empty());
            EXPECT_EQ(system.folders, std::set<std::string>{folder});
        }
    }
}

TEST_F(InstallerCacheTest, ExistingStateFolderIsHiddenAndCompressedAsAsked)
{
    const std::string folder = std::string("C:\\ProgramData\\") + kCacheId + "\\";
    system.folders.insert(folder);
    SetVariable("TARQ_COMPRESS_INSTALLER_CACHE", "TRUE", "Test");
    WriteRunStateFile(Context());
    // A folder that is there is judged once and not made again.
    const std::vector<std::string> expected = {"hide " + folder, "compress " + folder};
    EXPECT_EQ(system.actions, expected);
}

// The state is recorded also when the run fails; a state write that fails is told in the trace
// log, whether its failure is the one raised (the script ended well) or not (the script's own).
TEST_F(InstallerCacheTest, RunScriptRecordsTheStateAlsoWhenTheRunFails)
{
    const std::string stateFile = std::string("C:\\ProgramData\\") + kCacheId + "\\setup.dat";
    const std::string told =
        "    <NotWritten>The run's end: Cannot replace file \"" + stateFile + "\"</NotWritten>";
    for (const bool fails : {false, true}) {
        for (const bool writeFails : {false, true}) {
            SCOPED_TRACE(std::to_string(fails) + "/" + std::to_string(writeFails));
            store.files.clear();
            store.failReplace = false;
            traces.clear();
            // A run starts in update mode: only an existing state file is refreshed.
            StoreState(std::string("C:\\ProgramData\\") + kCacheId + "\\", 1);
            store.actions.clear();
            store.failReplace = writeFails;
            testing::FakeInterpreterHost host;
            host.files.insert("C:\\Temp\\support\\setup.msi");
            SetupScript run = testing::BuildScript({"Label|Start"});
            const StatementHandlerTable handlers = BuiltInStatementHandlers();
            // A failure no statement handler catches, as a host call could raise.
            const StatementCallback callback = [fails](int) {
                if (fails)
                    throw 42;
                return true;
            };
            const ScriptRun scriptRun{
                run, "C:\\Temp\\support\\setup.msi", callback, handlers, host.Bundle(), engine};
            if (fails)
                EXPECT_THROW(RunScript(scriptRun, Context()), int);
            else if (writeFails)
                EXPECT_THROW(RunScript(scriptRun, Context()), rtl::EInOutError);
            else
                RunScript(scriptRun, Context());
            // Written, or tried: a replacing that failed leaves the old file and removes the new.
            const auto replace = std::find_if(
                store.actions.begin(), store.actions.end(),
                [&](const std::string& a) { return a.rfind("replace " + stateFile, 0) == 0; });
            EXPECT_NE(replace, store.actions.end()) << ::testing::PrintToString(store.actions);
            EXPECT_EQ(std::count(traces.begin(), traces.end(), told), writeFails ? 1 : 0)
                << ::testing::PrintToString(traces);
        }
    }
    store.failReplace = false;
}

}  // namespace
}  // namespace setup::engine
