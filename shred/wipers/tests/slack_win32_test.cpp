/*
 * Runs the slack wipers on a real folder tree inside a per-test scratch folder, through the
 * exported entry points and the Win32 slack system. TempTree creates the tree in SetUp, and Make
 * fills files with a repeating a-to-z byte pattern. Read and Times let a test compare content and
 * file times before and after a wipe. Tests that set a file read-only add it to readOnly, and
 * TearDown clears that attribute before the scratch folder is removed with everything in it.
 */
#include "shred/wipers/slack_exports.h"

#include "core/unique_handle.h"
#include "shred/wipers/progress_file_win32.h"
#include "shred/wipers/slack_walk.h"
#include "shred/wipers/slack_win32.h"
#include "shred/wipers/tests/recording_slack_system.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace shred::wipers::testing {
namespace {

// The tree the wipers walk, inside the test's own scratch folder (which also holds the progress
// file beside it).
struct TempTree : ::testing::Test
{
    testsupport::ScratchFolder scratch;
    // Declared after scratch, so the scratch folder exists when the path is formed from it.
    std::wstring root = scratch / L"tree";

    void SetUp() override
    {
        // Fails the test with the system's error code if the tree folder can't be made.
        ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr)) << GetLastError();
    }
    void TearDown() override
    {
        // Read-only files are the fixture's own doing; the scratch folder's removal takes the rest.
        for (const std::wstring& file : readOnly)
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
    std::wstring Make(const std::wstring& name, std::size_t size)
    {
        const std::wstring path = root + L"\\" + name;
        std::string bytes(size, '\0');
        // Non-zero, varied content, so a wipe that wrote over the file's data, and not just past
        // its end, would change what Read returns.
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>('a' + i % 26);
        std::ofstream(path.c_str(), std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::wstring& path)
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Returns the creation time and fills the access and write times, read through a handle opened
    // for reading only.
    static FILETIME Times(const std::wstring& path, FILETIME& access, FILETIME& write)
    {
        core::UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
        FILETIME creation{};
        GetFileTime(file.Get(), &creation, &access, &write);
        return creation;
    }
    static void SetOldTimes(const std::wstring& path)
    {
        core::UniqueFile file(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        // A fixed time unlike the current one, so a wipe that left behind the times its own writes
        // set would be seen.
        const FILETIME old{0x12345600u, 0x01c00000u};
        SetFileTime(file.Get(), &old, &old, &old);
    }
    // Files TearDown must make writable again so the scratch folder can be removed.
    std::vector<std::wstring> readOnly;
};

// Lets the tests compare FILETIME values field by field inside EXPECT_TRUE.
bool operator==(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

TEST_F(TempTree, SlackWipeKeepsContentSizeTimesAndAttributes)
{
    // A size that ends part-way into a block, one that ends on 8192, and an empty file.
    for (std::size_t size : {std::size_t{10000}, std::size_t{8192}, std::size_t{0}}) {
        const std::wstring path = Make(L"f" + std::to_wstring(size), size);
        const std::string before = Read(path);
        SetOldTimes(path);
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
        FILETIME access{}, write{};
        const FILETIME creation = Times(path, access, write);

        // Every time, content, size and attribute read before the wipe is checked unchanged after
        // it.
        EXPECT_EQ(ExportWipeSpecifiedFileSlack(path.c_str(), 4), kSlackDone) << size;
        FILETIME accessAfter{}, writeAfter{};
        EXPECT_TRUE(Times(path, accessAfter, writeAfter) == creation);
        EXPECT_TRUE(accessAfter == access);
        EXPECT_TRUE(writeAfter == write);
        EXPECT_EQ(Read(path), before) << size;  // reading last: it moves the access time
        EXPECT_EQ(GetFileAttributesW(path.c_str()),
                  static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    }
}

// The read-only file is either wiped or refused with an open failure, depending on whether this
// account can open it for writing. Either way its size and attributes must survive. A folder, a
// missing path, a null path and an unknown algorithm id each get their own code.
TEST_F(TempTree, SlackWipeRefusesWhatItCannotWipe)
{
    const std::wstring locked = Make(L"locked", 100);
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    readOnly.push_back(locked);
    const DWORD attributes = GetFileAttributesW(locked.c_str());
    // An administrator on some systems may still open it for writing; then it is wiped as usual.
    const bool writable = core::UniqueFile(CreateFileW(locked.c_str(), GENERIC_WRITE, 0, nullptr,
                                                       OPEN_EXISTING, 0, nullptr))
                              .IsValid();
    EXPECT_EQ(ExportWipeSpecifiedFileSlack(locked.c_str(), 0),
              writable ? kSlackDone : kSlackOpenFailed);
    EXPECT_EQ(Read(locked).size(), 100u);
    EXPECT_EQ(GetFileAttributesW(locked.c_str()), attributes);
    EXPECT_EQ(ExportWipeSpecifiedFileSlack(root.c_str(), 0), kSlackIsFolder);
    EXPECT_EQ(ExportWipeSpecifiedFileSlack((root + L"\\none").c_str(), 0), kSlackNotFound);
    EXPECT_EQ(ExportWipeSpecifiedFileSlack(nullptr, 0), kSlackNotFound);
    // 1234 is just an id outside the known algorithms; the file it names exists.
    EXPECT_EQ(ExportWipeSpecifiedFileSlack(Make(L"ok", 5).c_str(), 1234), kSlackAlgorithmRefused);
}

// A host link under Wine is listed as an ordinary file or folder: the slack wiper tells it by
// opening it and never walks into it or writes past the end of what it names.
TEST_F(TempTree, HostLinksAreNeitherWalkedNorWritten)
{
    // Skips where host links can't be made rather than failing.
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    scratch.Make("outside\\folder");
    scratch.Write("outside\\target.txt", "target");
    Make(L"plain.txt", 10);
    const testsupport::HostLink fileLink(root + L"\\file-link", scratch / L"outside\\target.txt");
    const testsupport::HostLink folderLink(root + L"\\folder-link", scratch / L"outside\\folder");
    ASSERT_TRUE(fileLink.Made() && folderLink.Made())
        << "a host link was not made, or not listed in time";
    Win32SlackSystem system;
    // Facts marks both link kinds, but not the plain file or the tree root.
    EXPECT_TRUE(system.Facts(root + L"\\file-link").isLink);
    EXPECT_TRUE(system.Facts(root + L"\\folder-link").isLink);
    EXPECT_FALSE(system.Facts(root + L"\\plain.txt").isLink);
    EXPECT_FALSE(system.Facts(root).isLink);
    // A search lists the links as links, and nothing else as one.
    for (const SlackEntry& entry : system.FindMatches(root + L"\\*"))
        EXPECT_EQ(entry.isLink, entry.name == L"file-link" || entry.name == L"folder-link")
            << std::string(entry.name.begin(), entry.name.end());
    // The link can't be opened for a slack wipe, so the exported single-file wipe does not report
    // done.
    EXPECT_EQ(system.OpenForSlack(root + L"\\file-link"), nullptr);
    EXPECT_NE(system.OpenForSlack(root + L"\\plain.txt"), nullptr);
    EXPECT_NE(ExportWipeSpecifiedFileSlack((root + L"\\file-link").c_str(), 0), kSlackDone);
    // A wipe of the whole tree passes the links over and is done, as a drive's would be: it opens
    // the plain file alone and searches no folder through a link.
    RecordingSlackSystem recording(DefaultSlackSystem());
    SlackRequest request;
    request.path = root + L"\\";
    EXPECT_EQ(WipeFileSlack(request, recording, DefaultProgressSystem(), DefaultSlackServices()),
              kSlackDone);
    // Only the plain file is opened, and no search pattern passes through either link.
    EXPECT_EQ(recording.opened, std::vector<std::wstring>{root + L"\\plain.txt"});
    for (const std::wstring& pattern : recording.searched)
        EXPECT_EQ(pattern.find(L"-link"), std::wstring::npos) << ::testing::PrintToString(pattern);
}

// Wipes a real tree with a hidden-style name in a subfolder through the folder export, then checks
// the progress file's closing text, the files' sizes and the path string's reference count.
TEST_F(TempTree, FolderWipeOfTheRealTreeFinishesTheProgressFileAndReleasesThePath)
{
    Make(L"a.txt", 3000);
    CreateDirectoryW((root + L"\\sub").c_str(), nullptr);
    Make(L"sub\\.b", 5000);
    const std::wstring progress = scratch / L"progress.xml";
    std::ofstream(progress.c_str(), std::ios::binary) << "<H/>\r\n";

    // Holds one reference; Share hands a second to the argument, and the check after the call
    // expects the export to have released it.
    const core::CStringHolder kept(root + L"\\");
    core::CStringArgument path(kept.Share());
    // Algorithm 0, ctx 0, no done callback, the progress file's path, no pause event, no abort
    // flag and no caller total.
    EXPECT_EQ(ExportWipeFileSlack(path.Pass(), 0, 0, nullptr,
                                  const_cast<wchar_t*>(progress.c_str()), nullptr, nullptr, 0),
              kSlackDone);
    EXPECT_EQ(core::CStringHeader(kept.Get())->refs, 1);

    const std::string text = Read(progress);
    // rfind from position 0 checks that the text starts with the expected lines, allowing anything
    // after them.
    EXPECT_EQ(text.rfind("<H/>\r\n<OperationName>Shred Slack Space</OperationName>\r\n"
                         "<Progress>100</Progress>\r\n<Status>Finished</Status>\r\n",
                         0),
              0u);
    EXPECT_EQ(Read(root + L"\\a.txt").size(), 3000u);
    EXPECT_EQ(Read(root + L"\\sub\\.b").size(), 5000u);
    // The progress file sits beside the tree, so it is removed here; the scratch folder takes the
    // rest.
    DeleteFileW(progress.c_str());
}

}  // namespace
}  // namespace shred::wipers::testing
