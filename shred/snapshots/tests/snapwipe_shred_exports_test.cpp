/*
 * Tests the Snapwipe DLL's two shred exports, bound by decorated name: one takes an algorithm id,
 * the other a SnapOwRun of passes. The fixture loads the DLL, builds a scratch folder holding
 * a.txt and sub\b.txt, and points the global g_seen at its Seen record. The __stdcall callbacks
 * have no other way to reach the test, so they write into that record, and each callback counts
 * any call whose ctx is not kCallerTag.
 */
#include "core/cstring_abi.h"
#include "core/unique_handle.h"
#include "shred/engine/algorithm.h"
#include "shred/engine/tests/decorated_export_names.h"
#include "shred/snapshots/tests/snapwipe_dll_support.h"
#include "tests/support/scratch_folder_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace shred::snapshots {
namespace {

using testing::BesideTest;

// What Snapwipe's callers see: the callbacks get the caller's ctx, and file-done calls carry the
// path and the result only, for files only.
struct Seen
{
    // File names with their folder part cut off, each with the result it was reported with.
    std::vector<std::pair<std::wstring, int>> done;
    std::vector<int> fileCounts;  // of every progress call
    int foreignCtx = 0;
};
// A tag value that is only compared, never dereferenced.
void* const kCallerTag = reinterpret_cast<void*>(0x5A5A);
// Set in SetUp and cleared in TearDown, so callbacks reach only the running test's record.
Seen* g_seen = nullptr;

void __stdcall OnProgress(void* ctx, int, int, int fileCount, int, std::uint64_t, void**, float,
                          std::uint64_t)
{
    g_seen->foreignCtx += ctx != kCallerTag;
    g_seen->fileCounts.push_back(fileCount);
}

void __stdcall OnFileDone(void* ctx, core::CStringArg path, int result)
{
    g_seen->foreignCtx += ctx != kCallerTag;
    const core::CStringHolder held = core::CStringHolder::AdoptArgument(path);
    const std::wstring text(held.View());
    // With no backslash, find_last_of gives npos and npos + 1 wraps to 0, keeping the whole text.
    g_seen->done.emplace_back(text.substr(text.find_last_of(L'\\') + 1), result);
}

using ShredFile = int(__stdcall*)(const wchar_t*, int, void*, void**, char*, decltype(&OnProgress),
                                  decltype(&OnFileDone), int);
using ShredFileEx = int(__stdcall*)(const wchar_t*, SnapOwRun*, void*, void**, char*,
                                    decltype(&OnProgress), decltype(&OnFileDone), int);

// Creates or truncates the file and writes the bytes, without checking for errors.
void WriteFile(const std::wstring& path, const std::string& bytes)
{
    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Reads at most 256 bytes, more than the 100-byte test files need.
std::string ReadFile(const std::wstring& path)
{
    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    char bytes[256] = {};
    DWORD read = 0;
    ::ReadFile(file.Get(), bytes, sizeof bytes, &read, nullptr);
    return std::string(bytes, read);
}

class SnapwipeShredExports : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The module object takes ownership of the loaded DLL and frees it with the fixture.
        m_module.Reset(::LoadLibraryW(BesideTest(L"Snapwipe.dll").c_str()));
        ASSERT_TRUE(m_module);
        m_shredFile = reinterpret_cast<ShredFile>(
            ::GetProcAddress(m_module.Get(), shred::testing::decorated::kSnapShredFile));
        m_shredFileEx = reinterpret_cast<ShredFileEx>(
            ::GetProcAddress(m_module.Get(), shred::testing::decorated::kSnapShredFileEx));
        ASSERT_TRUE(m_shredFile && m_shredFileEx);

        ::CreateDirectoryW(m_root.c_str(), nullptr);
        ::CreateDirectoryW((m_root + L"\\sub").c_str(), nullptr);
        // 100 bytes of 'a' and 10 of 'b', one file at the top and one in a subfolder.
        WriteFile(m_root + L"\\a.txt", std::string(100, 'a'));
        WriteFile(m_root + L"\\sub\\b.txt", std::string(10, 'b'));
        g_seen = &m_seen;
    }
    void TearDown() override { g_seen = nullptr; }

    core::UniqueModule m_module;
    ShredFile m_shredFile = nullptr;
    ShredFileEx m_shredFileEx = nullptr;
    // The folder the tests shred whole, in a scratch folder that goes with the fixture.
    testsupport::ScratchFolder m_scratch;
    // Members are initialised in declaration order, so m_scratch exists before m_root is built
    // from it.
    const std::wstring m_root = m_scratch / L"snapwipe_shred";
    Seen m_seen;
};

TEST_F(SnapwipeShredExports, FolderIsShreddedAndOnlyItsFilesAreReported)
{
    char abortFlag = 0;
    // Shreds the whole folder with algorithm 7 and a clear abort flag, passing kCallerTag as the
    // ctx.
    EXPECT_EQ(m_shredFile(m_root.c_str(), 7, kCallerTag, nullptr, &abortFlag, &OnProgress,
                          &OnFileDone, 0),
              kShredDone);
    // The folder itself must be gone, not just emptied.
    EXPECT_EQ(::GetFileAttributesW(m_root.c_str()), INVALID_FILE_ATTRIBUTES);
    // Only the two files are reported, each with kShredDone; the folders are not.
    ASSERT_EQ(m_seen.done.size(), 2u);
    for (const auto& [name, result] : m_seen.done)
        EXPECT_EQ(result, kShredDone);
    ASSERT_FALSE(m_seen.fileCounts.empty());
    // The first progress call already counts both files, the one in the subfolder included.
    EXPECT_EQ(m_seen.fileCounts.front(), 2);
    EXPECT_EQ(m_seen.foreignCtx, 0);
}

TEST_F(SnapwipeShredExports, RunsOfNineByteRecordsAreReadAsSnapwipeLaysThemOut)
{
    struct Case
    {
        const char* name;
        PassList passes;
        bool nullRun;
        int expected;
        std::string content;  // of a.txt afterwards, kept in place
    };
    // With passes 0x11 then "xy", the 100-byte file ends as "xy" 50 times, the last pass's
    // pattern. A missing run is refused and the file keeps its 100 'a' bytes.
    const std::vector<Case> cases = {
        {"two fixed passes, the last one stays",
         {{{0x11}, false}, {{'x', 'y'}, false}},
         false,
         kShredDone,
         [] {
             std::string s;
             for (int i = 0; i < 50; ++i)
                 s += "xy";
             return s;
         }()},
        {"no run", {}, true, kShredRefused, std::string(100, 'a')},
    };
    for (const Case& c : cases) {
        // Cleared so each case counts only its own callbacks.
        m_seen = {};
        // Rewritten so each case starts from the same 100 bytes.
        WriteFile(m_root + L"\\a.txt", std::string(100, 'a'));
        // The null case passes no run at all, and FreeShredRun is then called with null.
        SnapOwRun* run = c.nullRun ? nullptr : MakeShredRun<SnapOwRun>(c.passes, 0);
        // No progress callback and no abort flag: only file-done calls are recorded.
        EXPECT_EQ(m_shredFileEx((m_root + L"\\a.txt").c_str(), run, kCallerTag, nullptr, nullptr,
                                nullptr, &OnFileDone, 1),
                  c.expected)
            << c.name;
        FreeShredRun(run);
        EXPECT_EQ(ReadFile(m_root + L"\\a.txt"), c.content) << c.name;
        // A refused run reports no file at all.
        const std::size_t reported = c.expected == kShredDone ? 1 : 0;
        EXPECT_EQ(m_seen.done.size(), reported) << c.name;
        EXPECT_EQ(m_seen.foreignCtx, 0) << c.name;
    }
}

TEST_F(SnapwipeShredExports, SnapwipesAlgorithmSetDecidesWhatIsRefused)
{
    // Each of these ids is refused before any callback fires, so nothing is recorded.
    for (const int id : {13, 98, 100, 103, -1}) {
        EXPECT_EQ(m_shredFile(m_root.c_str(), id, kCallerTag, nullptr, nullptr, &OnProgress,
                              &OnFileDone, 1),
                  kShredRefused)
            << id;
    }
    EXPECT_TRUE(m_seen.done.empty());
    EXPECT_TRUE(m_seen.fileCounts.empty());
}

}  // namespace
}  // namespace shred::snapshots
