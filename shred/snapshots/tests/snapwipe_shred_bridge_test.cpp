/*
 * Tests SnapwipeCallbackBridge, which stands between the engine's progress and file-done callbacks
 * and the callbacks a Snapwipe caller passes in. It also tests EngineRunFromSnapRun, which turns a
 * SnapOwRun pass record into an engine run. Caller records everything the caller-side callbacks
 * receive, so each test can compare it with what it fed into the engine side.
 */
#include "shred/snapshots/snapwipe_shred_bridge.h"
#include "tests/support/counting_string_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace shred::snapshots {
namespace {

using CountingManager = testsupport::CountingStringManager;

struct Caller
{
    struct Done
    {
        std::wstring path;
        int result;
    };
    std::vector<Done> done;
    std::vector<std::vector<std::uint64_t>> progress;
};

// Packs the eight progress arguments in order into one vector: the pause-event pointer is kept as
// its address and the speed is truncated to an integer.
void SHRED_CALLBACK CallerProgress(void* ctx, int percent, int fileIndex, int fileCount,
                                   int passCount, std::uint64_t bytesDone, void** pauseEvent,
                                   float megabytesPerSecond, std::uint64_t fileSize)
{
    static_cast<Caller*>(ctx)->progress.push_back(
        {static_cast<std::uint64_t>(percent), static_cast<std::uint64_t>(fileIndex),
         static_cast<std::uint64_t>(fileCount), static_cast<std::uint64_t>(passCount), bytesDone,
         reinterpret_cast<std::uintptr_t>(pauseEvent),
         static_cast<std::uint64_t>(megabytesPerSecond), fileSize});
}

void SHRED_CALLBACK CallerFileDone(void* ctx, core::CStringArg path, int result)
{
    // Adopting the argument makes the holder responsible for the string, so it is freed here and
    // the manager counts it.
    const core::CStringHolder held = core::CStringHolder::AdoptArgument(path);
    static_cast<Caller*>(ctx)->done.push_back({std::wstring(held.View()), result});
}

TEST(SnapwipeCallbackBridge, CallerHearsOfFilesWithItsOwnCtxAndFoldersAreReleased)
{
    CountingManager manager;
    Caller caller;
    SnapwipeCallbackBridge bridge(&caller, &CallerProgress, &CallerFileDone);
    void* pause = nullptr;
    // Values above 32 bits check that the 64-bit fields arrive whole, and a percent of 200 checks
    // that it passes unchanged.
    bridge.EngineProgress()(bridge.EngineCtx(), 200, 3, 4, 7, 0x100000002ull, &pause, 12.0f,
                            0x300000004ull);
    struct Case
    {
        const wchar_t* path;
        int kind;
        int result;
    };
    // Two file results and two folder results; only the file ones may reach the caller.
    const std::vector<Case> cases = {
        {L"C:\\d\\a.txt", kDoneKindFile, kShredDone},
        {L"C:\\d", kDoneKindFolder, kShredDone},
        {L"C:\\d\\b.txt", kDoneKindFile, kShredRemoveFailed},
        {L"C:\\e", kDoneKindFolder, kShredFolderFailed},
    };
    for (const Case& c : cases) {
        // Each path is made through the counting manager so that every free of it is counted.
        core::CStringArgument path(core::CStringCreate(c.path, manager));
        bridge.EngineFileDone()(bridge.EngineCtx(), path.Pass(), c.kind, c.result);
    }

    ASSERT_EQ(caller.progress.size(), 1u);
    EXPECT_EQ(
        caller.progress[0],
        (std::vector<std::uint64_t>{200, 3, 4, 7, 0x100000002ull,
                                    reinterpret_cast<std::uintptr_t>(&pause), 12, 0x300000004ull}));
    // Only the two file calls arrive, in order, with their results unchanged, the failed removal
    // included.
    ASSERT_EQ(caller.done.size(), 2u);
    EXPECT_EQ(caller.done[0].path, L"C:\\d\\a.txt");
    EXPECT_EQ(caller.done[0].result, kShredDone);
    EXPECT_EQ(caller.done[1].path, L"C:\\d\\b.txt");
    EXPECT_EQ(caller.done[1].result, kShredRemoveFailed);
    EXPECT_EQ(manager.frees, 4);  // two by the caller, two folder paths by the bridge
}

TEST(SnapwipeCallbackBridge, MissingCallbacksStayMissingForTheEngine)
{
    Caller caller;
    struct Case
    {
        ShredProgressCallback progress;
        SnapwipeFileDoneCallback fileDone;
    };
    // Each null caller callback must stay null on the engine side rather than become a wrapper.
    for (const Case& c : std::vector<Case>{
             {nullptr, nullptr}, {&CallerProgress, nullptr}, {nullptr, &CallerFileDone}}) {
        SnapwipeCallbackBridge bridge(&caller, c.progress, c.fileDone);
        EXPECT_EQ(bridge.EngineProgress() == nullptr, c.progress == nullptr);
        EXPECT_EQ(bridge.EngineFileDone() == nullptr, c.fileDone == nullptr);
    }
}

TEST(EngineRunFromSnapRun, CarriesThePassesOrRefusesTheRun)
{
    // Three passes, each a pattern of bytes and a flag, with patterns of one and three bytes.
    const PassList passes = {{{0x55}, false}, {{0, 0, 0}, true}, {{0x92, 0x49, 0x24}, false}};
    SnapOwRun* good = MakeShredRun<SnapOwRun>(passes, 0);
    ASSERT_NE(good, nullptr);
    SnapOwRun* broken = MakeShredRun<SnapOwRun>(passes, 0);
    ASSERT_NE(broken, nullptr);
    // One pass with a zero pattern length must make the whole record refused.
    broken->passes[1].patternLength = 0;

    struct Case
    {
        const char* name;
        const SnapOwRun* run;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{"three passes", good, true},
                                           {"NULL", nullptr, false},
                                           {"empty pass", broken, false}}) {
        // A null EngineRun means the record was refused.
        const EngineRun run = EngineRunFromSnapRun(c.run);
        ASSERT_EQ(run != nullptr, c.accepted) << c.name;
        if (run) {
            // An accepted record must give back exactly the passes it was made from.
            EXPECT_EQ(PassListFromRun(run.get()), passes) << c.name;
        }
    }
    // The test still owns both records after the conversion and frees them here.
    FreeShredRun(good);
    FreeShredRun(broken);
}

}  // namespace
}  // namespace shred::snapshots
