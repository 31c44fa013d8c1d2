/*
 * Checks the pure steps of a shred run. It turns the contents list's rows into a plan of stored
 * paths and entries, then decides whether to empty the bin afterwards. It also feeds each planned
 * path to a scripted engine through a shared pass, gathers drive letters for the prompt, and sorts
 * old-bin file names. The engine and observer are scripted test doubles, so every engine result
 * here is one the test sets.
 */
#include "suite/recyclebin/shred_run.h"

#include "suite/recyclebin/tests/scripted_engine.h"

#include <gtest/gtest.h>

#include <map>

namespace trashwipe {
namespace {

using testing::ScriptedEngine;
using testing::TallyObserver;

// Three entries, the first two with the same former path, so any match by former path alone has to
// count them as two.
RecycledItemList TwoFromOnePlace()
{
    RecycledItemList list;
    list.Add({L"C:\\Bin\\$R1.txt", L"C:\\Docs\\a.txt", 1, 1, false});
    list.Add({L"C:\\Bin\\$R2.txt", L"C:\\Docs\\a.txt", 1, 1, false});
    list.Add({L"D:\\Bin\\$R3.txt", L"D:\\b.txt", 1, 1, false});
    return list;
}

TEST(ShredRun, ChosenRowsNameEachEntryOnceAndDecideTheEmptying)
{
    const RecycledItemList items = TwoFromOnePlace();
    struct Case
    {
        const char* what;
        std::vector<ContentsRow> rows;
        std::vector<std::wstring> paths;
        bool emptiedNew;
    };
    // Each row is an item index and whether it is checked. The plan keeps row order, so rows 2, 1,
    // 0 all checked give $R3, $R2, $R1, and an unchecked row drops its path.
    const Case cases[] = {
        {"every row",
         {{2, true}, {1, true}, {0, true}},
         {L"D:\\Bin\\$R3.txt", L"C:\\Bin\\$R2.txt", L"C:\\Bin\\$R1.txt"},
         true},
        {"one left out",
         {{2, true}, {1, false}, {0, true}},
         {L"D:\\Bin\\$R3.txt", L"C:\\Bin\\$R1.txt"},
         false},
        {"none", {{2, false}, {1, false}, {0, false}}, {}, false},
        {"empty list", {}, {}, false},
    };
    for (const Case& c : cases) {
        const ShredRunPlan plan = PlanShredRun(items, c.rows);
        EXPECT_EQ(plan.paths, c.paths) << c.what;
        // With the first and second arguments false and true and the fourth false, the bin is
        // emptied only when every listed item was chosen. A true fourth argument empties it even
        // with nothing chosen, and a true first argument never does.
        EXPECT_EQ(ShouldEmptyRecycleBin(false, true, plan, false), c.emptiedNew) << c.what;
        EXPECT_FALSE(ShouldEmptyRecycleBin(true, true, plan, false)) << c.what;
        EXPECT_FALSE(ShouldEmptyRecycleBin(true, true, plan, true)) << c.what;
        EXPECT_TRUE(ShouldEmptyRecycleBin(false, true, plan, true)) << c.what;
        // An entry that could not be shred stays in the bin, on either kind of bin.
        EXPECT_FALSE(ShouldEmptyRecycleBin(false, false, plan, false)) << c.what;
        EXPECT_FALSE(ShouldEmptyRecycleBin(false, false, plan, true)) << c.what;
    }
}

TEST(ShredRun, TheBinIsEmptiedOnlyWhenItHoldsNothingButTheShreddedEntries)
{
    const std::vector<RecycleBinEntry> shredded{{L"C:\\Bin\\$R1.txt", L"C:\\Docs\\same.txt"},
                                                {L"C:\\Bin\\$R2.txt", L"C:\\Docs\\same.txt"}};
    // Stored paths compare without regard to case, and an entry with an empty stored path is
    // matched by its former path. The two shredded entries share one former path, so two such
    // listed entries use them both up, while a third from the same place is left over.
    const struct
    {
        const char* what;
        std::vector<RecycleBinEntry> listed;
        bool emptied;
    } cases[] = {
        {"the same entries", shredded, true},
        {"an empty bin", {}, true},
        {"stored paths in another case", {{L"c:\\bin\\$r2.TXT", L"C:\\Docs\\same.txt"}}, true},
        {"stored files gone: known by their former paths",
         {{L"", L"C:\\Docs\\same.txt"}, {L"", L"C:\\Docs\\same.txt"}},
         true},
        {"an entry deleted to the bin during the run",
         {shredded[0], shredded[1], {L"C:\\Bin\\$R9.txt", L"C:\\Docs\\new.txt"}},
         false},
        {"a third entry from the same place, its stored file not found",
         {{L"", L"C:\\Docs\\same.txt"}, {L"", L"C:\\Docs\\same.txt"}, {L"", L"C:\\Docs\\same.txt"}},
         false},
        {"an entry known by its former path alone is not one by its stored path",
         {{L"C:\\Bin\\$R7.txt", L"C:\\Docs\\same.txt"}},
         false},
        {"an entry with neither path", {{L"", L""}}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BinHoldsOnlyShredEntries({c.listed, true}, shredded), c.emptied) << c.what;
        // A listing that failed part of the way tells nothing of the rest of the bin.
        EXPECT_FALSE(BinHoldsOnlyShredEntries({c.listed, false}, shredded)) << c.what;
    }

    // The plan keeps the chosen entries for that look.
    const ShredRunPlan plan = PlanShredRun(TwoFromOnePlace(), {{2, true}, {1, false}, {0, true}});
    // Rows 2, 1, 0 with 1 unchecked keep $R3 and then $R1 as entries, in row order, so entry 1
    // carries $R1's former path.
    ASSERT_EQ(plan.entries.size(), 2u);
    EXPECT_EQ(plan.entries[0].realPath, L"D:\\Bin\\$R3.txt");
    EXPECT_EQ(plan.entries[1].displayPath, L"C:\\Docs\\a.txt");
}

TEST(ShredRun, EveryPathGoesToTheEngineOnceWithPerItemResultsAndCounts)
{
    ScriptedEngine engine;
    // Paths not in results get the scripted default of -100, which the tally counts as a success.
    engine.results[L"C:\\b"] = -1;
    TallyObserver observer;
    char abortFlag = 0;
    WorkerPass pass;
    pass.algorithm = 12;
    pass.observer = &observer;
    pass.abortFlag = &abortFlag;
    const std::vector<std::wstring> paths{L"C:\\a", L"C:\\b", L"C:\\c"};
    const std::vector<int> results = ShredPlannedPaths(engine, paths, pass);
    EXPECT_EQ(engine.calls, paths);
    EXPECT_EQ(engine.algorithms, (std::vector<int>{12, 12, 12}));
    EXPECT_EQ(results, (std::vector<int>{-100, -1, -100}));
    EXPECT_EQ(observer.tally.Succeeded(), 2);
    EXPECT_EQ(observer.tally.Failed(), 1);
    EXPECT_EQ(observer.tally.Aborted(), 0);
    EXPECT_EQ(observer.finished, 2);  // a failed file does not advance the total
}

TEST(ShredRun, AbortMidRunEndsEveryLaterPathAborted)
{
    ScriptedEngine engine;
    // The engine raises the abort flag after shredding C:\b, so a and b succeed and c and d come
    // back aborted, yet all four still reach the engine.
    engine.abortAfter = L"C:\\b";
    TallyObserver observer;
    char abortFlag = 0;
    WorkerPass pass;
    pass.observer = &observer;
    pass.abortFlag = &abortFlag;
    ShredPlannedPaths(engine, {L"C:\\a", L"C:\\b", L"C:\\c", L"C:\\d"}, pass);
    EXPECT_EQ(engine.calls.size(), 4u);  // the rest is still reported, each once
    EXPECT_EQ(observer.tally.Succeeded(), 2);
    EXPECT_EQ(observer.tally.Aborted(), 2);
    EXPECT_TRUE(observer.tally.AnyFailure());
    EXPECT_EQ(abortFlag, 1);
}

TEST(ShredRun, DriveLettersForThePromptKeepCaseOrderAndSkipNetworkPaths)
{
    ScriptedEngine engine;
    DriveLetterSet letters;
    WorkerPass pass;
    pass.promptLetters = &letters;
    pass.isNetworkPath = [](const std::wstring& p) { return p.starts_with(L"\\\\"); };
    // Letters keep their case and first-seen order. C:\c adds nothing after C:\a, and lower-case c
    // is its own letter. The UNC path is skipped through isNetworkPath, and neither Quarterly.txt
    // nor 1:\g has a letter drive part.
    ShredPlannedPaths(
        engine,
        {L"C:\\a", L"c:\\b", L"C:\\c", L"\\\\srv\\s\\d", L"D:\\e", L"Quarterly.txt", L"1:\\g"},
        pass);
    // A name without a drive part offers no letter.
    EXPECT_EQ(std::wstring(letters.Text()), L"CcD");

    DriveLetterSet networkOnly;
    pass.promptLetters = &networkOnly;
    ShredPlannedPaths(engine, {L"\\\\srv\\s\\d"}, pass);
    EXPECT_EQ(std::wstring(networkOnly.Text()), L"");
}

TEST(ShredRun, DriveLetterSetHoldsTwentyFiveAndStaysTerminated)
{
    DriveLetterSet letters;
    for (wchar_t c = L'A'; c < L'A' + 25; ++c)
        EXPECT_EQ(letters.Add(c), static_cast<std::size_t>(c - L'A'));
    // With A to Y taken, a new letter gets kSlots to say the set is full, while a letter already
    // held still answers its own slot, 2 for C.
    EXPECT_EQ(letters.Add(L'Z'), DriveLetterSet::kSlots);
    EXPECT_EQ(letters.Add(L'C'), 2u);
    EXPECT_EQ(std::wstring(letters.Text()).size(), 25u);
}

TEST(ShredRun, OldBinEntries)
{
    struct Case
    {
        const wchar_t* name;
        bool shred;
        bool index;
    };
    // Dot names and lower-case desktop.ini are skipped while Desktop.ini is shredded, so the match
    // is case-sensitive. INFO2 and INFO2.bak count as the index file; info2 does not.
    const Case cases[] = {
        {L".", false, false},           {L"..", false, false},         {L".hidden", false, false},
        {L"desktop.ini", false, false}, {L"Desktop.ini", true, false}, {L"INFO2", true, true},
        {L"INFO2.bak", true, true},     {L"info2", true, false},       {L"DC1.txt", true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsOldBinEntryShred(c.name), c.shred) << c.name;
        EXPECT_EQ(IsOldBinIndexFile(c.name), c.index) << c.name;
    }
}

}  // namespace
}  // namespace trashwipe
