/*
 * Checks SaveComponentState and LoadComponentState against a MemoryStateFileStore, which holds
 * files as text in a map and logs each write, replace and remove in its action list. The saved
 * file is a list of CRLF rows: five "$"-closed lists, the "$"-closed size table, four folder rows,
 * then name/value pairs. A full write lays out the current model and variables. An update save
 * keeps an existing file's head and rewrites only the pairs, and over a damaged head it falls back
 * to the full layout. A plain load replaces the model's lists, while a merge applies states only
 * to components the model already has.
 */
#include "setup/engine/components/component_state_file.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "setup/engine/script/variables.h"
#include "setup/engine/statements/statements_variables.h"
#include "setup/engine/testing/memory_state_file_store.h"
#include "setup/engine/testing/variable_names.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {
namespace {

using testing::MemoryStateFileStore;

// Adds "\r\n" after every line, the last one included, so {"a","b"} gives "a\r\nb\r\n", matching
// how saved rows end; an empty vector gives "".
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

constexpr const char* kPath = "C:\\Cache\\setup.dat";
// The name the save writes first, in the state file's own folder; the action lists and the
// failed-replace test compare against it.
constexpr const char* kTemporary = "C:\\Cache\\~new.tmp";

// RunVariables points the VariableNames helpers at m_variables, so SetVariable and GetVariable act
// on the same variables that the save and load receive.
class ComponentStateFileTest : public ::testing::Test, protected testing::VariableNames
{
protected:
    ScriptVariables& RunVariables() override { return m_variables; }
    // Between a save and a load: nothing of the run's variables left.
    void Reset()
    {
        ClearVariables();
        // The persisted list is emptied too, so the round trip can show which names the load
        // itself adds back.
        PersistedVariables.Clear();
    }

    void FillModelAndVariables()
    {
        // Docs is hidden without being named, and it still appears in kFullFile's hidden list: the
        // lists are written as they stand.
        model.ComponentNames = {std::string(kPredefinedComponent), "Main", "Docs\\Pdf"};
        model.ComponentStates = {"TRUE", "TRUE", "FALSE"};
        model.DeletedComponents = {"Docs\\Pdf"};
        model.HiddenComponents = {"Docs"};
        model.ChoiceLockedComponents = {"Main"};
        model.ComponentTable = {std::string(kPredefinedComponent), "100", "Main", "2048"};
        SetVariable("TARGETDIR", "C:\\Program Files\\Product\\", "test");
        SetVariable("ALLUSERS", "TRUE", "test");
        SetVariable("STARTMENU", "Product", "test");
        // Set to empty and not persisted, yet OVERRIDECACHE still gets the last pair in the file,
        // after the platform pair.
        SetVariable("OVERRIDECACHE", "", "test");
        SetVariable("SERIAL", "12-34", "test");
        // The CRLF inside the value is written as the $NEWLINE$ marker, so the value stays on one
        // row.
        SetVariable("NOTES", "one\r\ntwo", "test");
        // Only these names produce name/value pairs, in list order; TARGETDIR, ALLUSERS and
        // STARTMENU reach the file through fixed rows instead.
        PersistedVariables = {"SERIAL", "NOTES"};
    }

    std::string Save(bool fullWrite, bool omitCacheFolder = false)
    {
        ComponentStateSave options;
        options.fullWrite = fullWrite;
        options.omitCacheFolder = omitCacheFolder;
        options.dataDir = "C:\\Data Folder";
        options.targetPlatform = "x64";
        SaveComponentState(store, model, m_variables, kPath, options);
        // count comes before operator[] so that a save which made no file is reported as
        // "<missing>" and no empty entry is created at kPath.
        return store.files.count(kPath) ? store.files[kPath] : "<missing>";
    }
    void Load(bool merge, bool skipSizes = false)
    {
        ComponentStateLoad options;
        options.merge = merge;
        options.skipSizes = skipSizes;
        // platform is overwritten by the TARQ64WOW value when the file has one and keeps "Win32"
        // otherwise.
        LoadComponentState(store, model, m_variables, kPath, options, platform);
    }

    ScriptVariables m_variables;
    rtl::TStringList& PersistedVariables = m_variables.PersistedVariables;
    MemoryStateFileStore store;
    ComponentModel model;
    std::string platform = "Win32";
};

// Names, states by position, deleted, hidden and choice-locked lists, then name/size pairs, each
// closed by "$". Next come TARGETDIR, ALLUSERS, STARTMENU and the data folder's short form. The
// pairs follow: SERIAL and NOTES, the platform and OVERRIDECACHE.
const std::vector<std::string> kFullFile = {
    "TARQ-PREDEF-COMPONENT",
    "Main",
    "Docs\\Pdf",
    "$",
    "TRUE",
    "TRUE",
    "FALSE",
    "$",
    "Docs\\Pdf",
    "$",
    "Docs",
    "$",
    "Main",
    "$",
    "TARQ-PREDEF-COMPONENT",
    "100",
    "Main",
    "2048",
    "$",
    "C:\\Program Files\\Product\\",
    "TRUE",
    "Product",
    "SHORT(C:\\Data Folder)",
    "SERIAL",
    "12-34",
    "NOTES",
    "one$NEWLINE$two",
    "TARQ64WOW",
    "x64",
    "OVERRIDECACHE",
    "",
};

TEST_F(ComponentStateFileTest, FullWriteLaysOutEveryRowInOrder)
{
    FillModelAndVariables();
    EXPECT_EQ(Save(true), Lines(kFullFile));
    const std::string temporary = kTemporary;
    // The text goes to the temporary name and then replaces kPath in one step; no remove follows
    // because the replace consumed the temporary.
    EXPECT_EQ(store.actions, (std::vector<std::string>{
                                 "write " + temporary,
                                 std::string("replace ") + kPath + " by " + temporary,
                             }));
}

TEST_F(ComponentStateFileTest, RoundTripRestoresTheModelTheFoldersAndTheVariables)
{
    FillModelAndVariables();
    Save(true);
    const ComponentModel saved = model;
    model = ComponentModel();
    Reset();

    Load(false);
    EXPECT_EQ(model.ComponentNames, saved.ComponentNames);
    EXPECT_EQ(model.ComponentStates, saved.ComponentStates);
    EXPECT_EQ(model.DeletedComponents, saved.DeletedComponents);
    EXPECT_EQ(model.HiddenComponents, saved.HiddenComponents);
    EXPECT_EQ(model.ChoiceLockedComponents, saved.ChoiceLockedComponents);
    EXPECT_EQ(model.ComponentTable, saved.ComponentTable);
    // The data folder row is kept in the short form it was written in.
    EXPECT_EQ(model.EarlierDataDir, "SHORT(C:\\Data Folder)");
    EXPECT_EQ(platform, "x64");
    EXPECT_EQ(GetVariable("TARGETDIR"), "C:\\Program Files\\Product\\");
    EXPECT_EQ(GetVariable("ALLUSERS"), "TRUE");
    EXPECT_EQ(GetVariable("STARTMENU"), "Product");
    EXPECT_EQ(GetVariable("SERIAL"), "12-34");
    EXPECT_EQ(GetVariable("NOTES"), "one$NEWLINE$two");  // markers stay until a statement decodes
    // The TARQ64WOW pair only sets platform and never becomes a script variable.
    EXPECT_FALSE(VariableExists("TARQ64WOW"));
    EXPECT_EQ(PersistedVariables.Items(),
              (std::vector<std::string>{"SERIAL", "NOTES", "OVERRIDECACHE"}));

    // Saving again does not grow the file by the names the load added.
    Save(true);
    Load(false);
    // Still three names after a second save and load, so the OVERRIDECACHE name added by the first
    // load is not listed twice.
    EXPECT_EQ(PersistedVariables.Count(), 3u);
}

TEST_F(ComponentStateFileTest, OmittingTheCacheFolderLeavesAnEmptyEarlierDataFolder)
{
    FillModelAndVariables();
    // The data folder row comes from options.dataDir, never from EarlierDataDir. With
    // omitCacheFolder the row is left empty, so the plain load overwrites "C:\\Old" with "".
    model.EarlierDataDir = "C:\\Old";
    Save(true, true);
    model.ClearComponents();
    Load(false);
    EXPECT_EQ(model.EarlierDataDir, "");
}

TEST_F(ComponentStateFileTest, LoadedSizesComeAfterTheTablesOwnAndSkippedOnRequest)
{
    // Traced: names {A}, states {TRUE}, three empty lists, then the pair A/999 closed by "$". The
    // file ends before the folder rows.
    store.files[kPath] = Lines({"A", "$", "TRUE", "$", "$", "$", "$", "A", "999", "$"});
    model.ComponentTable = {"A", "5"};
    Load(false, true);
    EXPECT_EQ(model.ComponentTable.Items(), (std::vector<std::string>{"A", "5"}));
    Load(false);
    // Without skipSizes the file's pairs are appended after the model's own instead of replacing
    // them, and the size lookup takes the first pair, so A's size stays 5.
    EXPECT_EQ(model.ComponentTable.Items(), (std::vector<std::string>{"A", "5", "A", "999"}));
    EXPECT_EQ(model.GetComponentSize("A"), 5);
}

TEST_F(ComponentStateFileTest, UpdateModeKeepsTheStoredHeadAndRewritesTheVariables)
{
    // An earlier run's file, LF line ends, with a persisted variable and rows after it.
    store.files[kPath] =
        "Old\n$\nFALSE\n$\n$\nOld\n$\n$\nOld\n7\n$\nD:\\Old\\\nFALSE\nOld Menu\nD:\\OLDDATA\n"
        "GONE\nvalue\nTARQ64WOW\nWin32\nOVERRIDECACHE\nX:\\\nextra\n";
    FillModelAndVariables();
    SetVariable("OVERRIDECACHE", "E:\\Cache\\", "test");

    // The head (lists, table Old/7, and the folder rows up to D:\\OLDDATA) is copied row for row
    // but with CRLF ends. The current model is not written. GONE, the old platform and cache
    // pairs, and "extra" are dropped for the current pairs.
    EXPECT_EQ(Save(false), Lines({"Old",
                                  "$",
                                  "FALSE",
                                  "$",
                                  "$",
                                  "Old",
                                  "$",
                                  "$",
                                  "Old",
                                  "7",
                                  "$",
                                  "D:\\Old\\",
                                  "FALSE",
                                  "Old Menu",
                                  "D:\\OLDDATA",
                                  "SERIAL",
                                  "12-34",
                                  "NOTES",
                                  "one$NEWLINE$two",
                                  "TARQ64WOW",
                                  "x64",
                                  "OVERRIDECACHE",
                                  "E:\\Cache\\"}));
    const std::string temporary = kTemporary;
    EXPECT_EQ(store.actions, (std::vector<std::string>{
                                 "write " + temporary,
                                 std::string("replace ") + kPath + " by " + temporary,
                             }));
    // After a successful replace only kPath is left; the temporary does not linger.
    EXPECT_EQ(store.files.count(temporary), 0u);
}

TEST_F(ComponentStateFileTest, UpdateModeLeavesAMissingFileMissing)
{
    FillModelAndVariables();
    // An update save only rewrites an existing file; with none present it writes nothing and logs
    // no action.
    EXPECT_EQ(Save(false), "<missing>");
    EXPECT_TRUE(store.actions.empty());
}

TEST_F(ComponentStateFileTest, AFailedReplaceKeepsTheOldFileAndRemovesTheTemporaryOne)
{
    // A complete head: names A, states TRUE, three empty lists, an empty table, then T, 1, M and D
    // as the four folder rows.
    const std::string old = Lines({"A", "$", "TRUE", "$", "$", "$", "$", "$", "T", "1", "M", "D"});
    FillModelAndVariables();
    // Both modes go through the temporary and the replace, so a failing replace must behave the
    // same in each.
    for (const bool fullWrite : {false, true}) {
        store.files = {{kPath, old}};
        store.failReplace = true;
        EXPECT_THROW(Save(fullWrite), rtl::EInOutError);
        EXPECT_EQ(store.files[kPath], old);
        EXPECT_EQ(store.files.size(), 1u);
        // The temporary is removed last, and the single map entry shows nothing else was left
        // behind.
        EXPECT_EQ(store.actions.back(), std::string("remove ") + kTemporary);
    }
}

TEST_F(ComponentStateFileTest, UpdateModeOverADamagedHeadWritesTheCurrentState)
{
    FillModelAndVariables();
    const struct
    {
        const char* name;
        std::vector<std::string> old;
    } cases[] = {
        {"cut in the lists", {"Old", "$", "FALSE"}},
        {"cut in the folder rows", {"O", "$", "TRUE", "$", "$", "$", "$", "O", "1", "$", "D:\\"}},
    };
    for (const auto& c : cases) {
        store.files[kPath] = Lines(c.old);
        EXPECT_EQ(Save(false), Lines(kFullFile)) << c.name;
    }
}

TEST_F(ComponentStateFileTest, MergeAppliesStatesToKnownComponentsAndReplacesTheMarks)
{
    // "b" differs from "B" only in case.
    model.ComponentNames = {"A", "B", "C", "b"};
    model.ComponentStates = {"TRUE", "TRUE", "FALSE", "TRUE"};
    model.HiddenComponents = {"X"};
    model.DeletedComponents = {"C"};
    model.ChoiceLockedComponents = {"A"};
    model.ComponentTable = {"A", "1"};
    model.EarlierDataDir = "C:\\Kept";
    // Traced: names B,Z; states FALSE,TRUE; deleted empty; hidden Y; choice empty; pairs B/5 and
    // Z/6; folder rows D:\\New\\, FALSE, Menu, D:\\DATA; then TARQ64WOW/ia64 and SERIAL/99.
    store.files[kPath] =
        Lines({"B",     "Z",    "$",        "FALSE",     "TRUE", "$",      "$", "Y",
               "$",     "$",    "B",        "5",         "Z",    "6",      "$", "D:\\New\\",
               "FALSE", "Menu", "D:\\DATA", "TARQ64WOW", "ia64", "SERIAL", "99"});
    Load(true);
    EXPECT_EQ(model.ComponentNames.Items(), (std::vector<std::string>{"A", "B", "C", "b"}));
    // B's FALSE reaches both B and b because matching ignores case. Z has no component and is
    // dropped.
    EXPECT_EQ(model.ComponentStates.Items(),
              (std::vector<std::string>{"TRUE", "FALSE", "FALSE", "FALSE"}));
    // Each mark list is replaced by the file's list, even an empty one, so C leaves the deleted
    // list and A loses its lock.
    EXPECT_EQ(model.HiddenComponents.Items(), std::vector<std::string>{"Y"});
    EXPECT_EQ(model.DeletedComponents.Count(), 0u);
    EXPECT_EQ(model.ChoiceLockedComponents.Count(), 0u);
    // A merge leaves the table and EarlierDataDir alone, even though the file has both.
    EXPECT_EQ(model.ComponentTable.Items(), (std::vector<std::string>{"A", "1"}));
    EXPECT_EQ(model.EarlierDataDir, "C:\\Kept");
    EXPECT_EQ(GetVariable("TARGETDIR"), "D:\\New\\");
    // SERIAL is restored even though it comes after the platform pair, so the order of pairs does
    // not matter.
    EXPECT_EQ(GetVariable("SERIAL"), "99");
    EXPECT_EQ(platform, "ia64");
}

TEST_F(ComponentStateFileTest, ATruncatedFileLoadsWhatItHolds)
{
    // Names A,B; states TRUE,FALSE; deleted A; hidden H with no closing "$".
    const std::vector<std::string> truncated = {"A", "B", "$", "TRUE", "FALSE", "$", "A", "$", "H"};
    store.files[kPath] = Lines(truncated);
    SetVariable("TARGETDIR", "C:\\Unchanged\\", "test");

    Load(false);
    EXPECT_EQ(model.ComponentNames.Items(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(model.ComponentStates.Items(), (std::vector<std::string>{"TRUE", "FALSE"}));
    EXPECT_EQ(model.DeletedComponents.Items(), std::vector<std::string>{"A"});
    EXPECT_EQ(model.HiddenComponents.Items(), std::vector<std::string>{"H"});
    // The file has no folder rows, so TARGETDIR keeps its value.
    EXPECT_EQ(GetVariable("TARGETDIR"), "C:\\Unchanged\\");

    // Merged: the marks the file reached are replaced, the rest stay.
    ComponentModel merged;
    merged.ComponentNames = {"B"};
    merged.ComponentStates = {"TRUE"};
    merged.ChoiceLockedComponents = {"B"};
    merged.DeletedComponents = {"B"};
    model = merged;
    Load(true);
    EXPECT_EQ(model.ComponentStates.Items(), std::vector<std::string>{"FALSE"});
    EXPECT_EQ(model.DeletedComponents.Items(), std::vector<std::string>{"A"});
    EXPECT_EQ(model.HiddenComponents.Items(), std::vector<std::string>{"H"});
    // The file ends before the choice list, so B keeps its lock, while the deleted and hidden
    // lists the file reached are replaced.
    EXPECT_EQ(model.ChoiceLockedComponents.Items(), std::vector<std::string>{"B"});
}

TEST_F(ComponentStateFileTest, AFileWithMoreNamesThanStatesLeavesTheRestWithoutState)
{
    store.files[kPath] = Lines({"A", "B", "$", "TRUE", "$", "$", "$", "$", "$"});
    Load(false);
    model.DefineComponent("B", "", true);
    model.DefineComponent("C", "", false);
    // A keeps the file's TRUE. B was named without a state, so it takes the TRUE from its
    // definition, and the new C appends FALSE.
    EXPECT_EQ(model.ComponentStates.Items(), (std::vector<std::string>{"TRUE", "TRUE", "FALSE"}));
}

TEST_F(ComponentStateFileTest, AMissingFileLoadsNothing)
{
    SetVariable("TARGETDIR", "C:\\Unchanged\\", "test");
    Load(false);
    Load(true);
    EXPECT_EQ(model.ComponentNames.Count(), 0u);
    EXPECT_EQ(GetVariable("TARGETDIR"), "C:\\Unchanged\\");
    // Neither load mode throws or changes the model, the variables or the platform when no file
    // exists.
    EXPECT_EQ(platform, "Win32");
}

}  // namespace
}  // namespace setup::engine
