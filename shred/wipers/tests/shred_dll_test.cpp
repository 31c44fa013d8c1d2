// The engine's exports as their callers meet them: each library loaded by name, every export
// bound by the name callers use, real files shredded in a folder of the test's own.
#include "core/cstring_abi.h"
#include "core/scope_guard.h"
#include "core/unique_handle.h"
#include "shred/engine/algorithm.h"
#include "shred/engine/tests/decorated_export_names.h"
#include "shred/engine/tests/walk_recorder.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <windows.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

namespace shred::testing {
namespace {

using ShredFileFn = int(__stdcall*)(const wchar_t*, int, void*, void**, char*,
                                    ShredProgressCallback, ShredFileDoneCallback, int);
using ShredFileExFn = int(__stdcall*)(const wchar_t*, const _OW_RUN*, void*, void**, char*,
                                      ShredProgressCallback, ShredFileDoneCallback, int);
using CreateFileHandleFn = void*(__stdcall*)(const wchar_t*);
using ShredFilePartFn = int(__stdcall*)(void*, int, unsigned long, long, unsigned long, long);
using CloseFileHandleFn = int(__stdcall*)(void*);

// Holds one library's file name and the names of its exports. Filewipe uses the plain names and
// Volumewipe the decorated ones, and every TEST_P runs once with each library.
struct Library
{
    const wchar_t* file;
    const char* shredFile;
    const char* shredFileEx;
    const char* createFileHandle;
    const char* shredFilePart;
    const char* closeFileHandle;
};

const Library kFilewipeDll{L"Filewipe.dll",       "VNTShredFile",     "VNTShredFileEx",
                           "VNTCreateFileHandle", "VNTShredFilePart", "VNTCloseFileHandle"};
const Library kVolumewipeDll{L"Volumewipe.dll",
                             decorated::kVolumeShredFile,
                             decorated::kVolumeShredFileEx,
                             decorated::kCreateFileHandle,
                             decorated::kShredFilePart,
                             decorated::kCloseFileHandle};

// Repeats the bytes 1 to 251 and never produces zero: index 250 gives 251 and index 251 gives 1.
// For example, Pattern(3) is {1, 2, 3}.
std::vector<std::uint8_t> Pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
    return bytes;
}

class ShredDllTest : public ::testing::TestWithParam<const Library*>
{
protected:
    // The scratch folder exists before anything here can fail; it goes with the fixture.
    void SetUp() override
    {
        // The work folder starts empty. The canary is placed one level up, beside the work folder,
        // outside every path a test shreds.
        ASSERT_TRUE(::CreateDirectoryW(m_work.c_str(), nullptr));
        MakeFile(m_root + L"\\canary.bin", Pattern(5000));
        // An ASSERT inside MakeFile only returns from MakeFile, so SetUp must check
        // HasFatalFailure itself to stop here.
        ASSERT_FALSE(HasFatalFailure());
        // Set only after the canary exists, so TearDown never compares a canary that was never
        // written.
        m_canaryMade = true;

        // Loads the library by file name through the normal DLL search.
        m_module.Reset(::LoadLibraryW(GetParam()->file));
        ASSERT_TRUE(m_module) << "cannot load the library";
        m_shredFile = Bind<ShredFileFn>(GetParam()->shredFile);
        m_shredFileEx = Bind<ShredFileExFn>(GetParam()->shredFileEx);
        m_createFileHandle = Bind<CreateFileHandleFn>(GetParam()->createFileHandle);
        m_shredFilePart = Bind<ShredFilePartFn>(GetParam()->shredFilePart);
        m_closeFileHandle = Bind<CloseFileHandleFn>(GetParam()->closeFileHandle);
        // An export missing under its expected name fails here, because GetProcAddress returns
        // null for an unknown name.
        ASSERT_TRUE(m_shredFile && m_shredFileEx && m_createFileHandle && m_shredFilePart &&
                    m_closeFileHandle);
    }

    // Runs after each test, including failed ones, so any test that wrote to or removed the canary
    // outside the work folder is reported.
    void TearDown() override
    {
        if (m_canaryMade) {
            EXPECT_EQ(Read(m_root + L"\\canary.bin"), Pattern(5000))
                << "the canary beside was touched";
        }
    }

    template <typename Fn>
    Fn Bind(const char* name)
    {
        // A null address stays null through the cast, and SetUp checks for null.
        return reinterpret_cast<Fn>(::GetProcAddress(m_module.Get(), name));
    }

    // CREATE_ALWAYS truncates an existing file, so a test can call this again on the same path to
    // reset its content. An empty vector makes a zero-length file without calling WriteFile.
    static void MakeFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes)
    {
        core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(file);
        if (!bytes.empty()) {
            ASSERT_TRUE(::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                    &written, nullptr));
        }
    }

    // Returns an empty vector when the file cannot be opened, so a removed file compares equal to
    // empty content. Otherwise the vector is sized from GetFileSizeEx.
    static std::vector<std::uint8_t> Read(const std::wstring& path)
    {
        core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
        std::vector<std::uint8_t> bytes;
        if (!file)
            return bytes;
        LARGE_INTEGER size{};
        ::GetFileSizeEx(file.Get(), &size);
        bytes.resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        if (!bytes.empty())
            ::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        return bytes;
    }

    // Counts folders as existing too, since only the attribute lookup is tested.
    static bool Exists(const std::wstring& path)
    {
        return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // Returns names in enumeration order, without . and ..; a folder that cannot be opened gives
    // an empty list.
    std::vector<std::wstring> Names(const std::wstring& folder)
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW data{};
        core::UniqueFind find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
        if (find) {
            do {
                if (std::wstring(data.cFileName) != L"." && std::wstring(data.cFileName) != L"..")
                    names.push_back(data.cFileName);
            } while (::FindNextFileW(find.Get(), &data));
        }
        return names;
    }

    // Builds the tree that the walk and abort tests use: a.bin of 200000 bytes at the top, and
    // b.txt of 1025 bytes plus a zero-length file in sub.
    void MakeTree()
    {
        ::CreateDirectoryW((m_work + L"\\tree").c_str(), nullptr);
        ::CreateDirectoryW((m_work + L"\\tree\\sub").c_str(), nullptr);
        MakeFile(m_work + L"\\tree\\a.bin", Pattern(200000));
        MakeFile(m_work + L"\\tree\\sub\\b.txt", Pattern(1025));
        MakeFile(m_work + L"\\tree\\sub\\empty", {});
    }

    // Calls the plain export with the recorder as context, m_abort as the abort flag and the
    // recording callbacks. A nonzero keepFile overwrites the file but leaves it in place.
    int Shred(const std::wstring& path, int algorithmId, int keepFile = 0,
              void** pauseEvent = nullptr)
    {
        return m_shredFile(path.c_str(), algorithmId, &m_recorder, pauseEvent, &m_abort,
                           RecordProgress, RecordDone, keepFile);
    }

    // Declared first so it is built before m_root and m_work read its path, since members are
    // initialized in declaration order. It is also destroyed last, after the module is released.
    testsupport::ScratchFolder m_scratch;
    const std::wstring m_root = m_scratch.Path();
    const std::wstring m_work = m_root + L"\\work";
    bool m_canaryMade = false;
    core::UniqueModule m_module;
    ShredFileFn m_shredFile = nullptr;
    ShredFileExFn m_shredFileEx = nullptr;
    CreateFileHandleFn m_createFileHandle = nullptr;
    ShredFilePartFn m_shredFilePart = nullptr;
    CloseFileHandleFn m_closeFileHandle = nullptr;
    WalkRecorder m_recorder;
    // Passed by address as the abort flag; tests set it to 1 before a call or from inside a
    // callback.
    char m_abort = 0;
};

TEST_P(ShredDllTest, TreeIsShreddedWithTheCallbackSequence)
{
    MakeTree();
    ASSERT_EQ(Shred(m_work + L"\\tree", 1), -100);
    // Each file is reported before its folder, so sub comes after b.txt and empty, and tree comes
    // last. The middle field is 10 on every file entry and 20 on every folder entry, and every
    // result is -100.
    const std::vector<DoneCall> expected{{m_work + L"\\tree\\a.bin", 10, -100},
                                         {m_work + L"\\tree\\sub\\b.txt", 10, -100},
                                         {m_work + L"\\tree\\sub\\empty", 10, -100},
                                         {m_work + L"\\tree\\sub", 20, -100},
                                         {m_work + L"\\tree", 20, -100}};
    EXPECT_EQ(m_recorder.done, expected);
    EXPECT_EQ(m_recorder.lastRefs, 1);
    EXPECT_FALSE(m_recorder.foreignRefs);
    ASSERT_FALSE(m_recorder.progress.empty());
    EXPECT_EQ(m_recorder.progress.front().percent, 0);
    // The count of 3 covers only the three files, not the two folders.
    EXPECT_EQ(m_recorder.progress.front().fileCount, 3);
    // One progress call per file carries percent 200.
    EXPECT_EQ(m_recorder.WithPercent(200).size(), 3u);
    // a.bin: 3 passes of four chunks; the percent reaches 100 on the last one.
    std::vector<ProgressCall> chunks;
    for (const ProgressCall& call : m_recorder.progress)
        if (call.passCount == 3 && call.fileIndex == 1)
            chunks.push_back(call);
    // a.bin has 200000 bytes, so 3 passes of four chunks give 12 calls. bytesDone ends at 3 ×
    // 200000 = 600000, so it adds up across passes rather than restarting on each pass.
    ASSERT_EQ(chunks.size(), 12u);
    EXPECT_EQ(chunks.back().percent, 100);
    EXPECT_EQ(chunks.back().bytesDone, 600000u);
    // Everything under tree, the folders included, is gone.
    EXPECT_TRUE(Names(m_work).empty());
}

TEST_P(ShredDllTest, EveryAlgorithmLeavesItsLastPassAndThenRemoves)
{
    // Id 13 is left out because the engine refuses it with -2, as the missing-path test shows.
    const int ids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 99, 100, 101, 102, 103};
    for (int id : ids) {
        SCOPED_TRACE(id);
        const std::wstring path = m_work + L"\\f" + std::to_wstring(id) + L".dat";
        MakeFile(path, Pattern(3000));
        // keepFile 1 leaves the overwritten file in place so its bytes can be compared with the
        // last pass.
        ASSERT_EQ(Shred(path, id, 1), -100);
        // Rebuilds the pass list for this id. The random source returns 0, and the bytes of random
        // passes are never compared, so that value does not matter.
        const PassList passes = *BuildPassList(id, kFilewipe, [] { return std::uint8_t{0}; });
        const std::vector<std::uint8_t> content = Read(path);
        ASSERT_EQ(content.size(), 3000u);
        if (!passes.back().random) {
            // The pattern repeats from offset 0: byte i is pattern[i mod length]. With a 3-byte
            // pattern, pattern[0] lands at offsets 0, 3, 6 and so on.
            for (std::size_t i = 0; i < content.size(); ++i)
                ASSERT_EQ(content[i], passes.back().pattern[i % passes.back().pattern.size()]);
        }
        // Called again without keepFile, so this time the file is removed.
        ASSERT_EQ(Shred(path, id), -100);
        EXPECT_FALSE(Exists(path));
    }
    EXPECT_TRUE(Names(m_work).empty());
}

TEST_P(ShredDllTest, PatternsTrailingBackslashesAndMissingPaths)
{
    MakeFile(m_work + L"\\x1.log", Pattern(10));
    MakeFile(m_work + L"\\x2.log", Pattern(70000));
    MakeFile(m_work + L"\\keep.txt", Pattern(10));
    ::CreateDirectoryW((m_work + L"\\d").c_str(), nullptr);
    // x*.log matches x1.log and x2.log only; keep.txt and the folder d stay.
    EXPECT_EQ(Shred(m_work + L"\\x*.log", 0), -100);
    EXPECT_EQ(m_recorder.progress.front().fileCount, 2);
    EXPECT_EQ(Names(m_work), (std::vector<std::wstring>{L"d", L"keep.txt"}));

    // Filewipe reports a file count of 1 for the last path, and Volumewipe reports 0.
    const int missingCount = GetParam() == &kFilewipeDll ? 1 : 0;
    for (const std::wstring& path : {m_work + L"\\d\\", m_work + L"\\nothing"}) {
        // Clears the recorder so each path's calls are counted alone; the check after the loop
        // therefore sees only the "nothing" path.
        m_recorder = {};
        // A folder named with a trailing backslash and a missing path both give -1, with one
        // progress call and no done call. The folder itself is left in place.
        EXPECT_EQ(Shred(path, 0), -1);
        EXPECT_TRUE(m_recorder.done.empty());
        EXPECT_EQ(m_recorder.progress.size(), 1u);
    }
    EXPECT_EQ(m_recorder.progress.front().fileCount, missingCount);
    EXPECT_TRUE(Exists(m_work + L"\\d"));
    // x.txt does not exist, yet the result is -2 rather than -1, so the unknown id 13 is checked
    // before the path.
    EXPECT_EQ(Shred(m_work + L"\\x.txt", 13), -2);
}

TEST_P(ShredDllTest, AbortBeforeAndDuringTheWalk)
{
    MakeTree();
    // With abort set before the call, no file is touched and the only done call is for the root,
    // with -6.
    m_abort = 1;
    EXPECT_EQ(Shred(m_work + L"\\tree", 0), -6);
    EXPECT_EQ(Read(m_work + L"\\tree\\a.bin"), Pattern(200000));
    EXPECT_EQ(m_recorder.done, (std::vector<DoneCall>{{m_work + L"\\tree", 20, -6}}));

    m_abort = 0;
    m_recorder = {};
    // Sets abort during the first mid-file progress call, so the abort arrives while a.bin is
    // being written.
    m_recorder.onProgress = [this](const ProgressCall& call) {
        if (call.percent > 0 && call.percent < 100)
            m_abort = 1;
    };
    EXPECT_EQ(Shred(m_work + L"\\tree", 0), -6);
    ASSERT_FALSE(m_recorder.done.empty());
    EXPECT_EQ(m_recorder.done.front(), (DoneCall{m_work + L"\\tree\\a.bin", 10, -6}));
    const DoneCall sub{m_work + L"\\tree\\sub", 20, -6};  // met after the abort, left whole
    EXPECT_NE(std::find(m_recorder.done.begin(), m_recorder.done.end(), sub),
              m_recorder.done.end());
    EXPECT_EQ(m_recorder.done.back(), (DoneCall{m_work + L"\\tree", 20, -6}));
    // b.txt comes after the abort and keeps its content.
    EXPECT_EQ(Read(m_work + L"\\tree\\sub\\b.txt"), Pattern(1025));
}

TEST_P(ShredDllTest, PauseFromTheProgressCallbackHoldsTheEngineUntilResumed)
{
    MakeFile(m_work + L"\\big.bin", Pattern(300000));
    // Atomic because the resumer thread writes it while the callback, on the engine's thread,
    // reads it.
    std::atomic<bool> resumed{false};
    std::thread resumer;
    bool pausedOnce = false;
    bool ranWhilePaused = false;
    m_recorder.onProgress = [&](const ProgressCall& call) {
        // Ignores the calls with percent 0 and 200 and reacts only to progress within a file.
        if (call.percent == 0 || call.percent == 200)
            return;
        if (pausedOnce) {
            // Any progress call that arrives before resumed is set means the engine kept going
            // while paused.
            ranWhilePaused = ranWhilePaused || !resumed;
            return;
        }
        pausedOnce = true;
        // Reset here, on the engine's own thread, so the engine meets a reset event however
        // late the resuming thread is scheduled.
        HANDLE event = *call.pauseEvent;
        ::ResetEvent(event);
        // Sets resumed before signalling the event, so a progress call after the wait always sees
        // true.
        resumer = std::thread([event, &resumed] {
            ::Sleep(300);
            resumed = true;
            ::SetEvent(event);
        });
    };
    EXPECT_EQ(Shred(m_work + L"\\big.bin", 0), -100);
    // Joins before the flags are read, since destroying a joinable std::thread terminates the
    // process. The thread is not joinable when the callback never paused.
    if (resumer.joinable())
        resumer.join();
    EXPECT_TRUE(pausedOnce);
    EXPECT_FALSE(ranWhilePaused);
}

TEST_P(ShredDllTest, FailureCodesFromHeldFilesAndATakenEventName)
{
    struct Case
    {
        const char* name;
        DWORD access;
        DWORD share;
        int expected;
    };
    // Each way of holding the file gives its own result: no sharing gives -1, read and write
    // sharing without delete gives -3, and all three sharing flags give -4.
    const std::vector<Case> cases{
        {"held unshared", GENERIC_READ, 0, -1},
        {"held without delete sharing", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, -3},
        {"held with delete sharing", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = m_work + L"\\held.bin";
        MakeFile(path, Pattern(1000));
        {
            // Closed at the end of the block, before the work folder is removed.
            core::UniqueFile holder(
                ::CreateFileW(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(holder);
            m_recorder = {};
            EXPECT_EQ(Shred(path, 0), c.expected);
            ASSERT_EQ(m_recorder.done.size(), 1u);
            EXPECT_EQ(m_recorder.done[0].result, c.expected);
        }
        // Removes and recreates the work folder so the next case starts empty.
        testsupport::RemoveScratchTree(m_work);
        ::CreateDirectoryW(m_work.c_str(), nullptr);
    }

    // Another object holds the name "PauseEvent": the engine cannot make its own event.
    MakeFile(m_work + L"\\x.bin", Pattern(10));
    // Kept open until the test ends so the name stays taken. A named event cannot be created over
    // a named object of another type.
    core::UniqueKernelHandle taken(::CreateMutexW(nullptr, FALSE, L"PauseEvent"));
    ASSERT_TRUE(taken);
    m_recorder = {};
    EXPECT_EQ(Shred(m_work + L"\\x.bin", 0), -10);
    // The call fails before any progress call, and the file keeps its bytes.
    EXPECT_TRUE(m_recorder.progress.empty());
    EXPECT_EQ(Read(m_work + L"\\x.bin"), Pattern(10));
}

TEST_P(ShredDllTest, CallerBuiltRunThroughTheExtendedEntry)
{
    std::uint8_t byte = 0x5A;
    // Builds a run of one pass that writes 0x5A from a one-byte pattern.
    PassRecord pass{&byte, 1, 0, {0, 0}};
    const _OW_RUN run{&pass, 1, 42};
    const std::wstring path = m_work + L"\\ex.bin";
    MakeFile(path, Pattern(100));
    // A manual-reset event created already signalled, passed by address so the engine uses it.
    void* ownEvent = ::CreateEventW(nullptr, TRUE, TRUE, nullptr);
    core::UniqueKernelHandle eventOwner(ownEvent);
    EXPECT_EQ(m_shredFileEx(path.c_str(), &run, &m_recorder, &ownEvent, nullptr, RecordProgress,
                            RecordDone, 1),
              -100);
    EXPECT_EQ(Read(path), std::vector<std::uint8_t>(100, 0x5A));
    // The progress callback receives the same pointer that was passed in, not a copy of the
    // handle.
    EXPECT_EQ(m_recorder.progress.front().pauseEvent, &ownEvent);
    // A null run is refused with -2, the same result as an unknown id.
    EXPECT_EQ(m_shredFileEx(path.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0),
              -2);
}

TEST_P(ShredDllTest, RegionOverwriteThroughTheFileHandleExports)
{
    const std::wstring path = m_work + L"\\region.bin";
    MakeFile(path, Pattern(200000));
    void* handle = m_createFileHandle(path.c_str());
    ASSERT_NE(handle, nullptr);
    // Uses algorithm 7 with offset 1000 and length 70000, both high parts 0, so bytes 1000 to
    // 70999 are overwritten.
    EXPECT_EQ(m_shredFilePart(handle, 7, 1000, 0, 70000, 0), -100);  // last pass writes 0x61
    EXPECT_EQ(m_shredFilePart(handle, 13, 0, 0, 10, 0), -2);
    // A zero-length region returns -100 and writes nothing.
    EXPECT_EQ(m_shredFilePart(handle, 0, 0, 0, 0, 0), -100);
    // Close returns 1 here and -1 for a null handle.
    EXPECT_EQ(m_closeFileHandle(handle), 1);
    std::vector<std::uint8_t> expected = Pattern(200000);
    std::fill(expected.begin() + 1000, expected.begin() + 71000, 0x61);
    EXPECT_EQ(Read(path), expected);

    EXPECT_EQ(m_createFileHandle((m_work + L"\\none").c_str()), nullptr);
    EXPECT_EQ(m_shredFilePart(nullptr, 0, 0, 0, 1, 0), -1);
    EXPECT_EQ(m_shredFilePart(INVALID_HANDLE_VALUE, 0, 0, 0, 1, 0), -1);
    EXPECT_EQ(m_closeFileHandle(nullptr), -1);
    core::UniqueFile readOnly(::CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    // A handle without write access gives -4, while a null or invalid handle gives -1.
    EXPECT_EQ(m_shredFilePart(readOnly.Get(), 0, 0, 0, 10, 0), -4);
}

// A Windows caller may name a file relative to the current folder, to the current drive's root or
// to a drive's current folder: every export that takes a path reaches the file the system would.
TEST_P(ShredDllTest, ARelativePathIsTakenFromTheCurrentFolder)
{
    const std::wstring file = m_work + L"\\t.bin";
    struct Export
    {
        const char* name;
        // Each entry returns true only when the export reached t.bin in the work folder.
        std::function<bool(const std::wstring& path)> worked;
    };
    std::uint8_t byte = 0x5A;
    PassRecord pass{&byte, 1, 0, {0, 0}};
    const _OW_RUN run{&pass, 1, 42};
    std::vector<Export> exports{
        {"VNTCreateFileHandle",
         [&](const std::wstring& path) {
             void* handle = m_createFileHandle(path.c_str());
             return handle != nullptr && m_closeFileHandle(handle) == 1;
         }},
        {"VNTShredFile",
         [&](const std::wstring& path) { return Shred(path, 0) == -100 && !Exists(file); }},
        {"VNTShredFileEx",
         [&](const std::wstring& path) {
             return m_shredFileEx(path.c_str(), &run, &m_recorder, nullptr, nullptr, nullptr,
                                  nullptr, 0) == -100 &&
                    !Exists(file);
         }},
    };
    // The slack wipe is added for Volumewipe only. It must return 1 and leave t.bin's 1000 bytes
    // unchanged.
    if (GetParam() == &kVolumewipeDll) {
        using WipeSpecifiedFileSlackFn = int(__stdcall*)(const wchar_t*, int);
        const auto wipeSlack = Bind<WipeSpecifiedFileSlackFn>(decorated::kWipeSpecifiedFileSlack);
        ASSERT_NE(wipeSlack, nullptr);
        // wipeSlack is captured by value because it goes out of scope when the if block ends,
        // before the lambdas run.
        exports.push_back({"VNTWipeSpecifiedFileSlack", [&, wipeSlack](const std::wstring& path) {
                               return wipeSlack(path.c_str(), 0) == 1 &&
                                      Read(file) == Pattern(1000);
                           }});
    }
    // With m_work as "C:\s\work", the last two forms are "C:t.bin", read against the drive's
    // current folder, and "\s\work\t.bin", read against the current drive's root. Both reach the
    // work folder because it is made current below.
    const std::wstring forms[] = {
        L"t.bin",
        L".\\t.bin",
        L"..\\work\\t.bin",
        m_work.substr(0, 2) + L"t.bin",  // the drive's current folder
        m_work.substr(2) + L"\\t.bin",   // the current drive's root
    };
    wchar_t saved[MAX_PATH] = {};
    ASSERT_NE(::GetCurrentDirectoryW(MAX_PATH, saved), 0u);
    // The current folder belongs to the whole process, so the guard restores it however the test
    // exits, and later tests do not inherit it.
    const auto restore = core::MakeScopeGuard([&saved] { ::SetCurrentDirectoryW(saved); });
    ASSERT_TRUE(::SetCurrentDirectoryW(m_work.c_str()));
    for (const Export& e : exports) {
        for (const std::wstring& form : forms) {
            SCOPED_TRACE(e.name + (" " + ::testing::PrintToString(form)));
            // Rewritten before each form because the shred exports remove it.
            MakeFile(file, Pattern(1000));
            EXPECT_TRUE(e.worked(form));
        }
    }
}

// The wipers are exported by Volumewipe only, under their decorated names.
TEST(VolumewipeWipers, ExportsTheWipersUnderTheirCallerNames)
{
    // Loaded outside the fixture, so there is no canary or scratch folder; the file goes in the
    // temp folder instead.
    core::UniqueModule library(::LoadLibraryW(L"Volumewipe.dll"));
    ASSERT_TRUE(library);
    const char* names[] = {decorated::kWipeFileSlack, decorated::kWipeFreeDiskSpace,
                           decorated::kWipeSpecifiedFileSlack};
    for (const char* name : names)
        EXPECT_NE(::GetProcAddress(library.Get(), name), nullptr) << name;

    // The slack past a small file's end is written and the file itself left as it was.
    wchar_t temp[MAX_PATH + 1] = {};
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring path = std::wstring(temp) + L"volumewipe-slack.bin";
    const std::vector<std::uint8_t> content = Pattern(1000);
    {
        core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(
            ::WriteFile(file.Get(), content.data(), DWORD(content.size()), &written, nullptr));
    }
    using WipeSpecifiedFileSlack = int(__stdcall*)(const wchar_t*, int);
    auto wipeSlack =
        reinterpret_cast<WipeSpecifiedFileSlack>(::GetProcAddress(library.Get(), names[2]));
    ASSERT_NE(wipeSlack, nullptr);
    EXPECT_EQ(wipeSlack(path.c_str(), 0), 1);
    // One byte larger than the content, so a file grown by the wipe would read 1001 bytes and fail
    // the comparison.
    std::vector<std::uint8_t> after(content.size() + 1);
    DWORD read = 0;
    {
        core::UniqueFile file(
            ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(::ReadFile(file.Get(), after.data(), DWORD(after.size()), &read, nullptr));
    }
    after.resize(read);
    EXPECT_EQ(after, content);
    ::DeleteFileW(path.c_str());
}

// Runs each TEST_P once per library, with Filewipe or Volumewipe as the readable suffix of the
// test name.
INSTANTIATE_TEST_SUITE_P(Libraries, ShredDllTest, ::testing::Values(&kFilewipeDll, &kVolumewipeDll),
                         [](const auto& info) {
                             return info.param == &kFilewipeDll ? "Filewipe" : "Volumewipe";
                         });

}  // namespace
}  // namespace shred::testing
