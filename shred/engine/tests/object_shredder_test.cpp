/*
 * Typed tests run ShredObject against each backing: the in-memory one everywhere and a Win32 one
 * on Windows. The shred goes through a ScriptedSystem that records calls, opens, moves and waits,
 * and can be told to fail chosen steps. ReadBackEveryPass is a progress callback that reads the
 * target back at every pass boundary. It collects failures in its ReadBack context instead of
 * asserting, and the tests assert on that list afterwards. The tests check per-pass content,
 * progress counts, the order of stream work, what each failure leaves behind, the rename walk,
 * pause and abort, folders and the timing line.
 */
#include "shred/engine/object_shredder.h"

#include "shred/engine/tests/scripted_system.h"
#include "shred/engine/tests/shred_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace shred::testing {

// ctx is a ReadBack. Targets are visited in order, and each must see passCount full passes with a
// percent that never drops and never passes 100. A call whose byte count is a nonzero multiple of
// the target size ends a pass; that pass is read back and compared with its buffer expanded to the
// target size.
void SHRED_CALLBACK ReadBackEveryPass(void* ctx, int percent, int, int, int passCount,
                                      std::uint64_t bytesDone, void**, float,
                                      std::uint64_t fileSize)
{
    auto& readBack = *static_cast<ReadBack*>(ctx);
    ++readBack.calls;
    // A call after every target is done is recorded instead of indexing past the end.
    if (readBack.target >= readBack.targets.size()) {
        readBack.failures.push_back("progress after the last target");
        return;
    }
    const ReadBack::Target& target = readBack.targets[readBack.target];
    if (fileSize != target.size || static_cast<std::size_t>(passCount) != readBack.passCount)
        readBack.failures.push_back("size or pass count of target " +
                                    std::to_string(readBack.target));
    if (percent < readBack.lastPercent || percent > 100)
        readBack.failures.push_back("percent " + std::to_string(percent));
    readBack.lastPercent = percent;
    // Mid-pass calls are only checked for size, pass count and percent. For a 1025-byte target,
    // 1025 bytes ends pass 0 and 2050 ends pass 1.
    if (bytesDone == 0 || bytesDone % target.size != 0)
        return;  // inside a pass
    // bytesDone counts across all passes, so 2050 / 1025 - 1 gives pass 1.
    const std::size_t pass = static_cast<std::size_t>(bytesDone / target.size) - 1;
    const auto actual = readBack.backing->Read(target.path);
    if (!actual || *actual != Expand(readBack.buffers[pass], static_cast<std::size_t>(target.size)))
        readBack.failures.push_back("target " + std::to_string(readBack.target) + " pass " +
                                    std::to_string(pass) + " reads back wrong");
    ++readBack.checkedPasses;
    // The last pass must report 100%. Resetting lastPercent to -1 lets the next target start at
    // any percent, 0 included.
    if (pass + 1 == readBack.passCount) {
        if (percent != 100)
            readBack.failures.push_back("last chunk reports " + std::to_string(percent) + "%");
        ++readBack.target;
        readBack.lastPercent = -1;
    }
}

namespace {

// The optional parts of a walk. By default it uses volumewipe, removes the file, and has no
// callback, abort flag or pause event.
struct RunOptions
{
    const ShredVariant* variant = &kVolumewipe;
    bool keepFile = false;
    ShredProgressCallback progress = nullptr;
    void* ctx = nullptr;
    char* abortFlag = nullptr;
    void** pauseEvent = nullptr;
};

template <typename Backing>
class ShredObjectTest : public ::testing::Test
{
protected:
    // Every test file lives directly in the backing's root.
    std::wstring Path(const std::wstring& name) { return m_backing.Root() + L"\\" + name; }

    ShredResult Shred(const std::wstring& path, const PassList& passes,
                      const RunOptions& options = {})
    {
        // The walk holds the addresses of these locals, so it lives only for this call.
        int percent = 0;
        const int fileIndex = 1;
        const ShredWalk walk{m_system,           *options.variant,  passes,
                             &percent,           &fileIndex,        1,
                             options.pauseEvent, options.abortFlag, options.ctx,
                             options.progress,   options.keepFile};
        return ShredObject(path, walk);
    }

    bool Called(const std::wstring& call) const
    {
        return std::find(m_system.calls.begin(), m_system.calls.end(), call) !=
               m_system.calls.end();
    }
    // The index of the first matching call, or calls.size() when absent. An absent call therefore
    // sorts after every present one in the ordering checks.
    std::ptrdiff_t CallIndex(const std::wstring& call) const
    {
        return std::find(m_system.calls.begin(), m_system.calls.end(), call) -
               m_system.calls.begin();
    }

    // Declared before m_system so that it is built first, as m_system's initializer needs.
    Backing m_backing;
    ScriptedSystem m_system{m_backing.System()};
};

#if defined(_WIN32)
using Backings = ::testing::Types<MemoryBacking, Win32Backing>;
#else
using Backings = ::testing::Types<MemoryBacking>;
#endif
// Every TYPED_TEST below runs once per backing type.
TYPED_TEST_SUITE(ShredObjectTest, Backings);

TYPED_TEST(ShredObjectTest, EveryPassReadsBackAsItsPattern)
{
    struct Case
    {
        std::size_t size;
        int algorithmId;
        int expectedCalls;  // progress calls
    };
    // expectedCalls is the number of progress calls for the whole shred. A 0-byte file gets none,
    // so none of its passes is checked.
    const Case cases[] = {
        {0, 2, 0},     {1, 2, 35},      {1024, 4, 7}, {1025, 3, 3},     {65535, 2, 35},
        {65536, 1, 3}, {65537, 12, 14}, {4099, 5, 3}, {200000, 2, 140},  // 65535 * 3 + 3395 per
                                                                         // pass: 200000 is no
                                                                         // multiple of the 3-byte
                                                                         // patterns
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size) + ", algorithm " +
                     std::to_string(c.algorithmId));
        // Each case uses a new name in the shared fixture, and the check at the end shows each
        // file was removed.
        const std::wstring path = this->Path(L"target" + std::to_wstring(++number) + L".bin");
        this->m_backing.MakeFile(path, Original(c.size));
        const PassList passes = Passes(c.algorithmId);
        ReadBack readBack;
        readBack.backing = &this->m_backing;
        readBack.passCount = passes.size();
        // The expected patterns use the same seconds the scripted system reports to the shred.
        readBack.buffers = PassBuffers(passes, this->m_system.seconds);
        readBack.targets = {{path, c.size}};
        RunOptions options;
        options.progress = &ReadBackEveryPass;
        options.ctx = &readBack;

        EXPECT_EQ(this->Shred(path, passes, options), kShredDone);

        EXPECT_THAT(readBack.failures, ::testing::IsEmpty());
        EXPECT_EQ(readBack.calls, c.expectedCalls);
        // Each pass of a non-empty file is seen exactly once at its boundary.
        EXPECT_EQ(readBack.checkedPasses, c.size == 0 ? 0 : static_cast<int>(passes.size()));
        EXPECT_THAT(this->m_backing.Names(this->m_backing.Root()), ::testing::IsEmpty());
    }
}

TYPED_TEST(ShredObjectTest, NamedStreamsAreOverwrittenAndDeletedBeforeTheMainStream)
{
    const std::wstring one = L":one:$DATA";
    const std::wstring two = L":two:$DATA";
    for (const bool keepFile : {false, true}) {
        SCOPED_TRACE(keepFile ? "keepFile" : "remove");
        const std::wstring path = this->Path(keepFile ? L"kept.txt" : L"streams.txt");
        this->m_backing.MakeFile(path, Original(3000));
        this->m_backing.MakeFile(path + one, Original(5000));
        this->m_backing.MakeFile(path + two, Original(70000));
        // The stream names the shred is to find for this file.
        this->m_system.streamNames = std::vector<std::wstring>{one, two};
        // Both iterations share the fixture, so the call record is cleared each time.
        this->m_system.calls.clear();
        const PassList passes = Passes(1);
        ReadBack readBack;
        readBack.backing = &this->m_backing;
        readBack.passCount = passes.size();
        readBack.buffers = PassBuffers(passes, this->m_system.seconds);
        // The order in which targets must be overwritten: each named stream, then the main stream.
        readBack.targets = {{path + one, 5000}, {path + two, 70000}, {path, 3000}};
        RunOptions options;
        options.progress = &ReadBackEveryPass;
        options.ctx = &readBack;
        options.keepFile = keepFile;

        std::vector<bool> notContentIndexed;
        // Never refuses. It only records the notContentIndexed flag of each open.
        this->m_system.failOpen = [&](const std::wstring&, const OpenOptions& open) {
            notContentIndexed.push_back(open.notContentIndexed);
            return false;
        };

        EXPECT_EQ(this->Shred(path, passes, options), kShredDone);

        EXPECT_THAT(readBack.failures, ::testing::IsEmpty());
        // Three targets with three passes each.
        EXPECT_EQ(readBack.checkedPasses, 9);
        // Three overwrite opens, then (unless kept) the reopen before deletion.
        EXPECT_THAT(std::vector<bool>(notContentIndexed.begin(), notContentIndexed.begin() + 3),
                    ::testing::Each(true));
        // Each stream is opened and removed before the next is opened, and the main stream is
        // opened only after the last stream is gone.
        EXPECT_LT(this->CallIndex(L"open " + path + one), this->CallIndex(L"remove " + path + one));
        EXPECT_LT(this->CallIndex(L"remove " + path + one), this->CallIndex(L"open " + path + two));
        EXPECT_LT(this->CallIndex(L"remove " + path + two), this->CallIndex(L"open " + path));
        EXPECT_FALSE(this->m_backing.Exists(path + one));
        EXPECT_FALSE(this->m_backing.Exists(path + two));
        // With keepFile the main stream stays after its overwrite. Otherwise it is gone.
        EXPECT_EQ(this->m_backing.Exists(path), keepFile);
    }
}

TYPED_TEST(ShredObjectTest, SnapwipeOverwritesOnlyTheMainStream)
{
    const std::wstring path = this->Path(L"snap.txt");
    const std::wstring stream = L":one:$DATA";
    this->m_backing.MakeFile(path, Original(3000));
    this->m_backing.MakeFile(path + stream, Original(500));
    this->m_system.streamNames = std::vector<std::wstring>{stream};
    std::vector<bool> notContentIndexed;
    this->m_system.failOpen = [&](const std::wstring&, const OpenOptions& open) {
        notContentIndexed.push_back(open.notContentIndexed);
        return false;
    };
    RunOptions options;
    options.variant = &kSnapwipe;
    options.keepFile = true;

    EXPECT_EQ(this->Shred(path, Passes(0), options), kShredDone);

    // No backup read is made, so named streams are never looked for.
    EXPECT_FALSE(this->Called(L"backup " + path));
    // Exactly one open, and it does not ask for not-content-indexed.
    EXPECT_THAT(notContentIndexed, ::testing::ElementsAre(false));
    // The stream keeps its bytes while the main stream is all zeros.
    EXPECT_EQ(this->m_backing.Read(path + stream), Original(500));
    EXPECT_EQ(this->m_backing.Read(path), std::vector<std::uint8_t>(3000, 0));
    EXPECT_EQ(this->m_system.printed, "");
}

TYPED_TEST(ShredObjectTest, FailuresStopTheObjectAndLeaveItInPlace)
{
    enum class Fate
    {
        Untouched,
        TwoChunksWritten,
        ShortThirdChunk,
        OverwrittenInPlace,
        OverwrittenUnderA,
        EmptyUnderA
    };
    struct Case
    {
        const char* name;
        std::function<void(ScriptedSystem&, const std::wstring& path)> inject;
        ShredResult expected;
        Fate fate;
    };
    const Case cases[] = {
        {"open fails",
         [](ScriptedSystem& s, const std::wstring& path) {
             // Refuses only the open of the original path.
             s.failOpen = [path](const std::wstring& p, const OpenOptions&) { return p == path; };
         },
         kShredNotFound, Fate::Untouched},
        {"first write fails", [](ScriptedSystem& s, const std::wstring&) { s.failWriteAt = 0; },
         kShredNotFound, Fate::Untouched},
        {"third write fails", [](ScriptedSystem& s, const std::wstring&) { s.failWriteAt = 2; },
         kShredNotFound, Fate::TwoChunksWritten},
        {"third write falls short",
         [](ScriptedSystem& s, const std::wstring&) { s.shortWriteAt = 2; }, kShredNotFound,
         Fate::ShortThirdChunk},
        {"first rename fails",
         [](ScriptedSystem& s, const std::wstring& path) {
             s.failMove = [path](const std::wstring& from, const std::wstring&) {
                 return from == path;
             };
         },
         kShredRenameFailed, Fate::OverwrittenInPlace},
        {"reopen fails",
         [](ScriptedSystem& s, const std::wstring&) {
             // The overwrite's open shares read/write access and passes. The reopen before
             // deletion does not share, so it is refused after the renames.
             s.failOpen = [](const std::wstring&, const OpenOptions& o) {
                 return !o.shareReadWrite;
             };
         },
         kShredRemoveFailed, Fate::OverwrittenUnderA},
        {"delete fails",
         [](ScriptedSystem& s, const std::wstring&) {
             // Only the removal under the last name, ending in "\\a.", fails.
             s.failRemove = [](const std::wstring& p) { return p.ends_with(L"\\a."); };
         },
         kShredRemoveFailed, Fate::EmptyUnderA},
    };
    const std::size_t size = 200000;  // four chunks of 65536 with algorithm 0
    std::vector<std::uint8_t> twoChunks = Original(size);
    // Zeros over the first two chunks, as after two full 64 KiB writes.
    std::fill_n(twoChunks.begin(), 2 * 65536, 0);
    std::vector<std::uint8_t> shortThird = twoChunks;
    // The short third write leaves 3 * 65536 - 1 zeros, and the rest is original.
    std::fill_n(shortThird.begin(), 3 * 65536 - 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam backing;
        ScriptedSystem system(backing.System());
        const std::wstring path = backing.Root() + L"\\victim.doc";
        // The name wipe ends at "a.". With trailing dots dropped, that names the same file as "a".
        const std::wstring letterA = backing.Root() + L"\\a";
        backing.MakeFile(path, Original(size));
        c.inject(system, path);
        int percent = 0;
        const int fileIndex = 1;
        const PassList passes = Passes(0);
        const ShredWalk walk{system, kVolumewipe, passes, &percent, &fileIndex, 1};

        EXPECT_EQ(ShredObject(path, walk), c.expected);

        // Failures before the renames leave the file under its own name. Later ones leave it under
        // "a".
        const bool inPlace = c.fate != Fate::OverwrittenUnderA && c.fate != Fate::EmptyUnderA;
        // Exactly one entry remains in each case: nothing is deleted and nothing extra is made.
        EXPECT_EQ(backing.Names(backing.Root()).size(), 1u);
        switch (c.fate) {
            case Fate::Untouched:
                EXPECT_EQ(backing.Read(path), Original(size));
                break;
            case Fate::TwoChunksWritten:
                EXPECT_EQ(backing.Read(path), twoChunks);
                break;
            case Fate::ShortThirdChunk:
                EXPECT_EQ(backing.Read(path), shortThird);
                break;
            case Fate::OverwrittenInPlace:
                EXPECT_EQ(backing.Read(path), std::vector<std::uint8_t>(size, 0));
                break;
            case Fate::OverwrittenUnderA:
                EXPECT_EQ(backing.Read(letterA), std::vector<std::uint8_t>(size, 0));
                break;
            case Fate::EmptyUnderA:
                EXPECT_EQ(backing.Read(letterA), std::vector<std::uint8_t>());
                break;
        }
        if (inPlace) {
            // A file left in place was never moved at all.
            EXPECT_THAT(system.moves, ::testing::IsEmpty());
        }
    }
}

TYPED_TEST(ShredObjectTest, RenamesWalkRandomLongAndOneLetterNamesAndLeaveNoneBehind)
{
    const std::wstring root = this->m_backing.Root();
    const std::wstring path = this->Path(L"report.final.txt");
    this->m_backing.MakeFile(path, Original(100));

    EXPECT_EQ(this->Shred(path, Passes(0)), kShredDone);

    const auto& moves = this->m_system.moves;
    ASSERT_EQ(moves.size(), 3u);
    EXPECT_EQ(moves[0].first, path);
    // The first move's target, without the root and its backslash.
    const std::wstring randomName = moves[0].second.substr(root.size() + 1);
    EXPECT_TRUE(HasShape(randomName, L"????????????.???"))
        << std::string(randomName.begin(), randomName.end());
    EXPECT_EQ(moves[1].first, moves[0].second);
    // The root, a backslash, 253 - root size letters, a dot and three letters: root + 1 + 253 -
    // root + 4 = 258 characters.
    EXPECT_EQ(moves[1].second.size(), 258u);
    EXPECT_EQ(moves[1].second, root + L"\\" + std::wstring(253 - root.size(), L'a') + L".aaa");
    // The third move takes the long name to "a.".
    EXPECT_EQ(moves[2], std::make_pair(moves[1].second, root + L"\\a."));
    const auto& calls = this->m_system.calls;
    ASSERT_GE(calls.size(), 3u);
    // The last three calls are the truncation, the setting of times and the removal, in that
    // order.
    EXPECT_EQ(calls[calls.size() - 3], L"truncate");
    EXPECT_EQ(calls[calls.size() - 2], L"times 119600064000000000");
    EXPECT_EQ(calls.back(), L"remove " + root + L"\\a.");
    EXPECT_THAT(this->m_backing.Names(root), ::testing::IsEmpty());
}

// The renames, the cut, the new dates and the deletion are requests on one handle, opened as the
// reopen before the deletion is and with leave to rename and delete. A file that handle cannot be
// had for (somebody else holds it) takes the same steps by path.
TYPED_TEST(ShredObjectTest, TheNameWipeGoesThroughOneHandleOrElseByPath)
{
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "by path" : "through the handle");
        TypeParam backing;
        ScriptedSystem system(backing.System());
        const std::wstring root = backing.Root();
        const std::wstring path = root + L"\\held.txt";
        backing.MakeFile(path, Original(100));
        std::vector<OpenOptions> opens;
        system.failOpen = [&](const std::wstring&, const OpenOptions& options) {
            opens.push_back(options);
            // Every open is recorded. In the refused case, only opens for removal fail.
            return refused && options.forRemoval;
        };
        int percent = 0;
        const int fileIndex = 1;
        const PassList passes = Passes(0);
        const ShredWalk walk{system, kVolumewipe, passes, &percent, &fileIndex, 1};

        EXPECT_EQ(ShredObject(path, walk), kShredDone);

        EXPECT_THAT(backing.Names(root), ::testing::IsEmpty());
        ASSERT_EQ(system.moves.size(), 3u);
        EXPECT_EQ(system.moves.back().second, root + L"\\a.");
        // Through the handle, all three renames and the removal go via the file. By path, none do.
        EXPECT_EQ(system.movesThroughFile, refused ? 0 : 3);
        EXPECT_EQ(system.removalsThroughFile, refused ? 0 : 1);
        // The overwrite's open, then the one for the removal (and, refused, the reopen by path).
        ASSERT_EQ(opens.size(), refused ? 3u : 2u);
        EXPECT_FALSE(opens[0].forRemoval);
        EXPECT_TRUE(opens[1].forRemoval);
        // The open for removal does not share read/write.
        EXPECT_FALSE(opens[1].shareReadWrite);
        if (refused) {
            EXPECT_FALSE(opens[2].forRemoval);
            EXPECT_FALSE(opens[2].shareReadWrite);
        }
        const auto& calls = system.calls;
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[calls.size() - 3], L"truncate");
        EXPECT_EQ(calls[calls.size() - 2], L"times 119600064000000000");
        EXPECT_EQ(calls.back(), L"remove " + root + L"\\a.");
    }
}

TYPED_TEST(ShredObjectTest, NamesThatBelongToOthersAreNeverTaken)
{
    enum class Taken
    {
        LetterA,
        LongName,
        EveryLetter
    };
    const std::pair<Taken, const char*> cases[] = {
        {Taken::LetterA, "a is taken"},
        {Taken::LongName, "the long name is taken"},
        {Taken::EveryLetter, "every letter is taken"},
    };
    for (const auto& [taken, name] : cases) {
        SCOPED_TRACE(name);
        TypeParam backing;
        ScriptedSystem system(backing.System());
        const std::wstring root = backing.Root();
        const std::wstring longName =
            root + L"\\" + std::wstring(253 - root.size(), L'a') + L".aaa";
        std::vector<std::wstring> others;  // files of somebody else, left as they are
        std::wstring lastName;             // the name the shredded file is deleted under
        // With "a" taken, the wipe ends at "b.". With the long name taken, it still reaches "a.".
        // With all 26 single letters taken, it ends at the long name.
        switch (taken) {
            case Taken::LetterA:
                others = {root + L"\\a"};
                lastName = root + L"\\b.";
                break;
            case Taken::LongName:
                others = {longName};
                lastName = root + L"\\a.";
                break;
            case Taken::EveryLetter:
                for (wchar_t c = L'a'; c <= L'z'; ++c)
                    others.push_back(root + L"\\" + c);
                lastName = longName;
                break;
        }
        for (const std::wstring& other : others)
            backing.MakeFile(other, {0x42});
        const std::wstring path = root + L"\\mine.txt";
        backing.MakeFile(path, Original(10));
        int percent = 0;
        const int fileIndex = 1;
        const PassList passes = Passes(0);
        const ShredWalk walk{system, kVolumewipe, passes, &percent, &fileIndex, 1};

        EXPECT_EQ(ShredObject(path, walk), kShredDone);

        EXPECT_EQ(system.calls.back(), L"remove " + lastName);
        // Each foreign file keeps its single 0x42 byte.
        for (const std::wstring& other : others)
            EXPECT_EQ(backing.Read(other), std::vector<std::uint8_t>{0x42});
        // Only the foreign files remain in the root.
        EXPECT_EQ(backing.Names(root).size(), others.size());
    }
}

TYPED_TEST(ShredObjectTest, PauseAndAbortAreHonouredAfterEveryChunkWithoutACallback)
{
    const std::wstring path = this->Path(L"big.bin");
    this->m_backing.MakeFile(path, Original(200000));
    char abortFlag = 0;
    void* pauseHandle = reinterpret_cast<void*>(0x1234);
    // The third wait raises the abort flag.
    this->m_system.onWait = [&] {
        if (this->m_system.waits == 3)
            abortFlag = 1;
    };
    RunOptions options;
    options.abortFlag = &abortFlag;
    options.pauseEvent = &pauseHandle;

    EXPECT_EQ(this->Shred(path, Passes(0), options), kShredAborted);

    // One wait before the object, one after each of the two chunks reported; the third chunk
    // was already on its way when the abort was seen, and no chunk after it was started.
    EXPECT_EQ(this->m_system.waits, 3);
    // Three chunks were written, and a fourth was never started.
    EXPECT_EQ(this->m_system.writes, 3);
    std::vector<std::uint8_t> expected = Original(200000);
    std::fill_n(expected.begin(), 3 * 65536, 0);
    // 3 * 65536 bytes are zeroed, the last 3392 are original, and the file keeps its name.
    EXPECT_EQ(this->m_backing.Read(path), expected);
    EXPECT_THAT(this->m_system.moves, ::testing::IsEmpty());
}

// Without a callback nothing is waited for once the last chunk of the last pass is written: a
// file of one chunk is waited for only before it is touched, and its removal follows.
TYPED_TEST(ShredObjectTest, WithoutACallbackAOneChunkFileIsWaitedForOnlyBeforeItIsTouched)
{
    const std::wstring path = this->Path(L"small.bin");
    this->m_backing.MakeFile(path, Original(4096));
    char abortFlag = 0;
    void* pauseHandle = reinterpret_cast<void*>(0x1234);
    RunOptions options;
    options.abortFlag = &abortFlag;
    options.pauseEvent = &pauseHandle;

    EXPECT_EQ(this->Shred(path, Passes(0), options), kShredDone);

    // The single wait happens before the object, and no wait follows its one chunk.
    EXPECT_EQ(this->m_system.waits, 1);
    EXPECT_EQ(this->m_system.writes, 1);
    EXPECT_THAT(this->m_backing.Names(this->m_backing.Root()), ::testing::IsEmpty());
}

TYPED_TEST(ShredObjectTest, AnAbortBeforeTheObjectTouchesNothing)
{
    const std::wstring path = this->Path(L"early.bin");
    this->m_backing.MakeFile(path, Original(10));
    // The abort is already raised before the shred starts.
    char abortFlag = 1;
    RunOptions options;
    options.abortFlag = &abortFlag;

    EXPECT_EQ(this->Shred(path, Passes(0), options), kShredAborted);

    // Not even an open is attempted.
    EXPECT_THAT(this->m_system.calls, ::testing::IsEmpty());
    EXPECT_EQ(this->m_backing.Read(path), Original(10));
}

TYPED_TEST(ShredObjectTest, FoldersAreRenamedAndRemovedOnlyWhenEmptyAndNotKept)
{
    for (const bool keepFile : {true, false}) {
        SCOPED_TRACE(keepFile ? "keepFile" : "remove");
        TypeParam backing;
        ScriptedSystem system(backing.System());
        const std::wstring folder = backing.Root() + L"\\dir";
        backing.MakeFolder(folder);
        backing.MakeFile(folder + L"\\x.txt", Original(10));
        backing.MakeFolder(folder + L"\\sub");
        backing.MakeFile(folder + L"\\sub\\y.txt", Original(20));
        int percent = 0;
        const int fileIndex = 0;
        const PassList passes = Passes(0);
        // Here the walk also sets keepFile, with fileIndex and the count at 0.
        const ShredWalk walk{system,  kVolumewipe, passes,  &percent, &fileIndex, 0,
                             nullptr, nullptr,     nullptr, nullptr,  keepFile};

        // What is inside was never overwritten: the folder is renamed but not emptied.
        EXPECT_EQ(ShredObject(folder, walk), keepFile ? kShredDone : kShredFolderFailed);

        // A folder is never opened for overwriting, nor is anything in it.
        EXPECT_TRUE(
            std::none_of(system.calls.begin(), system.calls.end(),
                         [](const std::wstring& call) { return call.starts_with(L"open "); }));
        if (keepFile) {
            // With keepFile the folder stays in place, contents included.
            EXPECT_EQ(backing.Read(folder + L"\\sub\\y.txt"), Original(20));
        } else {
            ASSERT_EQ(system.moves.size(), 3u);
            const std::wstring last = system.moves.back().second;
            // The contents moved with the folder to its last name, unchanged.
            EXPECT_EQ(backing.Read(last + L"\\sub\\y.txt"), Original(20));
            EXPECT_EQ(backing.Read(last + L"\\x.txt"), Original(10));

            // Emptied, it goes.
            const std::wstring empty = backing.Root() + L"\\empty";
            backing.MakeFolder(empty);
            EXPECT_EQ(ShredObject(empty, walk), kShredDone);
            EXPECT_FALSE(backing.Exists(empty));
            // Only the renamed non-empty folder is left in the root.
            EXPECT_EQ(backing.Names(backing.Root()).size(), 1u);
        }
    }
}

TYPED_TEST(ShredObjectTest, TimingLineIsPrintedWhereTheVariantPrintsIt)
{
    // The same file name serves each variant, because each shred removes the file.
    for (const ShredVariant* variant : {&kVolumewipe, &kFilewipe, &kSnapwipe}) {
        SCOPED_TRACE(variant->name);
        const std::wstring path = this->Path(L"timed.bin");
        this->m_backing.MakeFile(path, Original(10));
        this->m_system.printed.clear();
        RunOptions options;
        options.variant = variant;

        EXPECT_EQ(this->Shred(path, Passes(0), options), kShredDone);

        if (variant->printsTiming) {
            // Two "%f" numbers and a line end, nothing else.
            double milliseconds = 0;
            double throughput = 0;
            ASSERT_EQ(
                std::sscanf(this->m_system.printed.c_str(), "%lf;%lf", &milliseconds, &throughput),
                2)
                << this->m_system.printed;
            // Reformats the parsed numbers and requires an exact match, so extra text or any other
            // format fails.
            char line[96];
            std::snprintf(line, sizeof line, "%f;%f\n", milliseconds, throughput);
            EXPECT_EQ(this->m_system.printed, line);
        } else {
            // Variants that do not print timing print nothing at all.
            EXPECT_EQ(this->m_system.printed, "");
        }
    }
}

}  // namespace
}  // namespace shred::testing
