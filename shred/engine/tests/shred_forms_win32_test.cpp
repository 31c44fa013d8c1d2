// Real files under Wine: random trees with canaries beside, above and inside the target, the
// target written in every form a caller may use, and every file read back by its own name when
// an overwrite ends (a hard link would keep the engine from overwriting it at all).
#include "shred/engine/tests/shred_forms_win32.h"
#include "core/unique_handle.h"
#include "shred/engine/name_wiper.h"
#include "shred/engine/shred_exports.h"
#include "shred/engine/system_win32.h"
#include "shred/engine/tests/shred_backing.h"
#include "shred/engine/tests/shred_test_support.h"
#include "shred/engine/tests/walk_recorder.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <random>

namespace shred::testing {
namespace {

constexpr std::uint32_t kSeed = 20261210;
constexpr int kTrees = 3;

struct TreeFile
{
    std::wstring path;  // relative to the root
    std::vector<std::uint8_t> bytes;
    std::wstring fullPath;
    bool overwritten = false;  // seen holding nothing but the last pass's bytes (zeros)
};

struct TreeRun
{
    std::map<std::wstring, TreeFile> files;  // by path relative to the root
    std::vector<DoneCall> done;
};

bool AllZero(const std::vector<std::uint8_t>& bytes, std::size_t size)
{
    return bytes.size() == size &&
           std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::wstring& path)
{
    core::UniqueFile file(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.Get(), &size))
        return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size.QuadPart));
    DWORD read = 0;
    if (!bytes.empty() &&
        (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
         read != bytes.size()))
        return std::nullopt;
    return bytes;
}

// At the last chunk of the last pass the file in progress is fully overwritten and still has its
// name: whatever file reads back as zeros now was overwritten, whatever happens to it later.
void SHRED_CALLBACK CheckFiles(void* ctx, int percent, int, int, int, std::uint64_t, void**, float,
                               std::uint64_t)
{
    if (percent != 100)
        return;
    for (auto& [name, file] : static_cast<TreeRun*>(ctx)->files) {
        const std::optional<std::vector<std::uint8_t>> bytes = ReadBytes(file.fullPath);
        if (bytes && AllZero(*bytes, file.bytes.size()))
            file.overwritten = true;
    }
}

void SHRED_CALLBACK RecordTreeDone(void* ctx, core::CStringArg path, int kind, int result)
{
    const core::CStringHolder holder = core::CStringHolder::AdoptArgument(path);
    static_cast<TreeRun*>(ctx)->done.push_back(DoneCall{std::wstring(holder.View()), kind, result});
}

class ShredFormsTest : public ::testing::Test
{
protected:
    CurrentFolderGuard m_folder;
};

TEST_F(ShredFormsTest, EveryFormShredsExactlyItsTargetAndEverySuccessIsTrue)
{
    // The engine runs with the current folder at the root, so that relative and drive-relative
    // forms name the tree. The tree lies on the scratch drive: a drive-relative form read as the
    // drive's root would reach that drive only.
    const std::optional<ScratchDrive> drive = MappedScratchDrive();
    if (!drive)
        GTEST_SKIP() << "drive Q: is not the scratch drive of the shred_drive fixture";
    const std::vector<TargetForm> forms = TargetForms();
    for (int tree = 0; tree < kTrees; ++tree) {
        for (const TargetForm& form : forms) {
            const std::uint32_t seed = kSeed + static_cast<std::uint32_t>(tree);
            SCOPED_TRACE("seed " + std::to_string(seed) + " form " +
                         ::testing::PrintToString(form.text));
            std::mt19937 random(seed);
            Win32Backing backing(drive->root, drive->folder);
            const std::wstring root = LongForm(backing.Root());
            ASSERT_TRUE(::SetCurrentDirectoryW(root.c_str()));
            const FormsTreeLayout layout = MakeFormsTreeLayout(random, seed);
            for (const std::wstring& folder : layout.folders)
                backing.MakeFolder(root + L"\\" + folder);

            TreeRun run;
            for (const std::wstring& relative : layout.files) {
                TreeFile file;
                file.path = relative;
                file.bytes = Original(1 + random() % 70000);
                std::rotate(file.bytes.begin(), file.bytes.begin() + random() % 251,
                            file.bytes.end());
                file.fullPath = root + L"\\" + relative;
                backing.MakeFile(file.fullPath, file.bytes);
                run.files[relative] = file;
            }
            if (HasFatalFailure())
                return;
            ::SetFileAttributesW((root + L"\\t\\f1.bin").c_str(), FILE_ATTRIBUTE_READONLY);

            const std::wstring text = ExpandForm(form.text, root);
            const int result = ExportShredFile(kFilewipe, text.c_str(), 0, &run, nullptr, nullptr,
                                               CheckFiles, RecordTreeDone, 0);

            bool anyTarget = false;
            for (const auto& [path, file] : run.files) {
                const bool target = IsFormTarget(form, path);
                anyTarget = anyTarget || target;
                const bool inPlace = backing.Exists(root + L"\\" + path);
                if (!target) {
                    EXPECT_TRUE(inPlace) << "canary gone: " << ::testing::PrintToString(path);
                    EXPECT_EQ(backing.Read(file.fullPath), file.bytes)
                        << "canary changed: " << ::testing::PrintToString(path);
                    continue;
                }
                // Nothing leaves its place without having been overwritten.
                if (!inPlace) {
                    EXPECT_TRUE(file.overwritten)
                        << "removed unoverwritten: " << ::testing::PrintToString(path);
                }
                if (result == kShredDone) {
                    EXPECT_FALSE(inPlace) << ::testing::PrintToString(path);
                    EXPECT_TRUE(file.overwritten) << ::testing::PrintToString(path);
                }
            }
            EXPECT_NE(
                ::GetFileAttributesW((root + L"\\t\\f1.bin").c_str()) & FILE_ATTRIBUTE_READONLY,
                0u);
            ::SetFileAttributesW((root + L"\\t\\f1.bin").c_str(), FILE_ATTRIBUTE_NORMAL);
            if (form.refused) {
                EXPECT_EQ(result, kShredNotFound);
            } else {
                EXPECT_TRUE(anyTarget);
                EXPECT_EQ(result, kShredDone);
            }
            // Every file reported shredded was seen overwritten.
            for (const DoneCall& done : run.done) {
                if (done.kind != kDoneKindFile || done.result != kShredDone)
                    continue;
                ASSERT_TRUE(done.path.starts_with(root + L"\\"))
                    << ::testing::PrintToString(done.path);
                const auto it = run.files.find(done.path.substr(root.size() + 1));
                ASSERT_NE(it, run.files.end()) << ::testing::PrintToString(done.path);
                EXPECT_TRUE(it->second.overwritten) << ::testing::PrintToString(done.path);
            }
            ASSERT_TRUE(::SetCurrentDirectoryW(m_folder.Saved().c_str()));
        }
    }
}

// A range that reaches past the end of a real file extends it: every byte of the range holds
// the last pass, what lies before the range stays, a gap before it reads as zeros.
TEST(ShredFilePart, WritesTheWholeRangeAndExtendsARealFile)
{
    struct Case
    {
        const char* name;
        int algorithm;
        unsigned long offset;
        unsigned long length;
        std::uint8_t lastPass;
    };
    const std::vector<Case> cases{
        {"inside", 0, 0, 400, 0x00},
        {"from the start past the end", 0, 0, 5000, 0x00},
        {"over the end", 0, 900, 500, 0x00},
        {"beyond the end", 0, 3000, 10, 0x00},
        {"slack of a cluster, seven passes", 7, 1000, 3096, 0x61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Win32Backing backing;
        const std::wstring path = backing.Root() + L"\\region.bin";
        backing.MakeFile(path, Original(1000));
        void* handle = ExportCreateFileHandle(path.c_str());
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(ExportShredFilePart(kFilewipe, handle, c.algorithm, c.offset, 0, c.length, 0),
                  kShredDone);
        EXPECT_EQ(ExportCloseFileHandle(handle), 1);
        std::vector<std::uint8_t> expected = Original(1000);
        expected.resize(std::max<std::size_t>(expected.size(), c.offset + c.length), 0);
        std::fill_n(expected.begin() + c.offset, c.length, c.lastPass);
        const auto bytes = backing.Read(path);
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(bytes->size(), expected.size());
        EXPECT_TRUE(*bytes == expected);
    }
}

}  // namespace
}  // namespace shred::testing
