// Files with more than one name (hard links): their data lives on under the other names, so the
// engine neither overwrites, cuts nor redates it through any one of them. Such a file is left as
// it is and reported not shredded, however it was reached.
#include "shred/engine/shred_exports.h"
#include "tests/support/scratch_folder_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace shred::testing {
namespace {

std::string TextOf(const std::wstring& path)
{
    const std::vector<std::uint8_t> bytes = testsupport::ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

FILETIME LastWrite(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// tree: plain.txt, sub\x.txt and sub\linked.txt, another name of outside\kept.txt.
struct HardLinkedTree
{
    HardLinkedTree()
    {
        scratch.Make("tree\\sub");
        scratch.Make("outside");
        scratch.Write("tree\\plain.txt", "plain");
        scratch.Write("tree\\sub\\x.txt", "x");
        scratch.Write("outside\\kept.txt", "kept content");
        made = ::CreateHardLinkW(linked.c_str(), kept.c_str(), nullptr) != FALSE;
        keptWritten = LastWrite(kept);
    }
    void ExpectKeptWhole() const
    {
        EXPECT_EQ(TextOf(kept), "kept content");
        EXPECT_EQ(TextOf(linked), "kept content");
        const FILETIME now = LastWrite(kept);
        EXPECT_EQ(::CompareFileTime(&now, &keptWritten), 0);
    }

    testsupport::ScratchFolder scratch;
    std::wstring tree = scratch / L"tree";
    std::wstring kept = scratch / L"outside\\kept.txt";
    std::wstring linked = scratch / L"tree\\sub\\linked.txt";
    bool made = false;
    FILETIME keptWritten{};
};

TEST(HardLinks, AFileWithAnotherNameIsLeftAndReportedNotShredded)
{
    const struct
    {
        const char* name;
        std::wstring target;  // relative to the tree
        bool plainGoes;       // plain.txt is part of the target
    } cases[] = {
        {"the folder", L"", true},
        {"a pattern", L"\\sub\\*.txt", false},
        {"the named file", L"\\sub\\linked.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HardLinkedTree links;
        ASSERT_TRUE(links.made) << ::GetLastError();
        const std::wstring target = links.tree + c.target;
        const int result = ExportShredFile(kFilewipe, target.c_str(), 0, nullptr, nullptr, nullptr,
                                           nullptr, nullptr, 0);
        EXPECT_EQ(result, kShredNotFound);
        links.ExpectKeptWhole();
        EXPECT_NE(testsupport::FileExists(links.tree + L"\\plain.txt"), c.plainGoes);
        if (c.target != L"\\sub\\linked.txt") {
            EXPECT_FALSE(testsupport::FileExists(links.tree + L"\\sub\\x.txt"));
        }
        // Kept too when only its name was to stay (the free-space wiper's start-up shred).
        EXPECT_EQ(ExportShredFile(kFilewipe, links.linked.c_str(), 0, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, 1),
                  kShredNotFound);
        links.ExpectKeptWhole();
    }
}

// VNTCreateFileHandle gives no handle to such a file: VNTShredFilePart could not reach it.
TEST(HardLinks, GetNoHandleForARegionOverwrite)
{
    const HardLinkedTree links;
    ASSERT_TRUE(links.made) << ::GetLastError();
    EXPECT_EQ(ExportCreateFileHandle(links.linked.c_str()), nullptr);
    EXPECT_EQ(ExportCreateFileHandle(links.kept.c_str()), nullptr);
    void* plain = ExportCreateFileHandle((links.tree + L"\\plain.txt").c_str());
    EXPECT_NE(plain, nullptr);
    EXPECT_EQ(ExportCloseFileHandle(plain), 1);
    links.ExpectKeptWhole();
}

}  // namespace
}  // namespace shred::testing
