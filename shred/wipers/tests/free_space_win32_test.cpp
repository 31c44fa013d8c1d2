#include "shred/wipers/free_space_win32.h"

#include "core/scope_guard.h"
#include "core/unique_handle.h"
#include "shred/engine/shred_exports.h"
#include "shred/engine/tests/shred_forms_win32.h"
#include "shred/wipers/progress_file_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/scratch_folder_win32.h"
#include "tests/support/scratch_removal_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

namespace shred::wipers::testing {
namespace {

constexpr std::uint64_t kMiB = 1ull << 20;

// The real working folder and fillers on a drive letter mapped to a temp folder; the volume's
// free space is a capacity minus what the working folder holds, because fillers sized with
// SetEndOfFile take no room on this platform's host.
class SimulatedFreeSpace : public Win32FreeSpaceSystem
{
public:
    std::wstring folder;
    std::uint64_t capacity = 0;

    bool FreeSpace(const std::wstring&, VolumeSpace& space) override
    {
        std::uint64_t held = 0;
        WIN32_FIND_DATAW found{};
        core::UniqueFind find(FindFirstFileW((folder + L"\\*").c_str(), &found));
        if (find) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    held += (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) |
                            found.nFileSizeLow;
            } while (FindNextFileW(find.Get(), &found));
        }
        const std::uint64_t free = held >= capacity ? 0 : capacity - held;
        space = {free, free, capacity};
        return true;
    }
    bool Geometry(const std::wstring&, ClusterGeometry& geometry) override
    {
        geometry = {8, 512, 0, static_cast<std::uint32_t>(capacity / 4096)};
        return true;
    }
};

// Volumewipe's VNTShredFile, linked in.
ShredFileFunction RealEngine()
{
    return [](const std::wstring& path, int id, void* ctx, void** pause, char* abort,
              ShredProgressCallback callback, int keep) {
        return ExportShredFile(kVolumewipe, path.c_str(), id, ctx, pause, abort, callback, nullptr,
                               keep);
    };
}

// The shred tests' scratch drive Q: (MappedScratchDrive): a Q: mapped anywhere else, or none, is
// never filled; the wiper's folder is cleared through the scratch folder's own path.
struct MappedDrive : ::testing::Test
{
    SimulatedFreeSpace volume;
    std::wstring progress;
    std::wstring wiperFolder;

    void SetUp() override
    {
        const std::optional<shred::testing::ScratchDrive> drive =
            shred::testing::MappedScratchDrive();
        if (!drive)
            GTEST_SKIP() << "drive Q: is not the scratch drive of the shred_drive fixture";
        wiperFolder = drive->folder + L"\\VNTShred";
        ASSERT_TRUE(testsupport::RemoveScratchTree(wiperFolder));
        volume.folder = L"Q:\\VNTShred";
        wchar_t temp[MAX_PATH + 1] = {};
        GetTempPathW(MAX_PATH, temp);
        progress =
            std::wstring(temp) + L"wipers-progress-" + std::to_wstring(GetCurrentProcessId());
        std::ofstream(progress.c_str(), std::ios::binary) << "<H/>\r\n";
    }
    void TearDown() override
    {
        if (!wiperFolder.empty())
            testsupport::RemoveScratchTree(wiperFolder);
        if (!progress.empty())
            DeleteFileW(progress.c_str());
    }
    std::string Progress() const
    {
        std::ifstream in(progress.c_str(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(MappedDrive, SmallVolumeIsFilledShreddedByTheEngineAndTheFolderRemoved)
{
    volume.capacity = 24 * kMiB;
    const ShredFileFunction engine = RealEngine();
    FreeSpaceRequest request;
    request.driveLetter = 'Q';
    request.progress = progress.c_str();
    EXPECT_EQ(WipeFreeDiskSpace(request, volume, DefaultProgressSystem(), engine), kFreeSpaceDone);
    EXPECT_EQ(GetFileAttributesW(L"Q:\\VNTShred"), INVALID_FILE_ATTRIBUTES);
    // The last filler is shredded alone: one file, so its status stays "Starting up".
    EXPECT_NE(Progress().find("<Progress>100</Progress>\r\n<TimeLeft>0</TimeLeft>\r\n"),
              std::string::npos)
        << Progress();
}

TEST_F(MappedDrive, FillerLoopMakesRealSparseFillersAndAbortDeletesThem)
{
    volume.capacity = 700 * kMiB;
    std::vector<std::wstring> seen;
    char abortFlag = 0;
    const ShredFileFunction engine = [&](const std::wstring& path, int, void*, void**, char*,
                                         ShredProgressCallback, int keep) {
        WIN32_FIND_DATAW found{};
        core::UniqueFind find(FindFirstFileW(L"Q:\\VNTShred\\*", &found));
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                seen.push_back(found.cFileName);
        } while (find && FindNextFileW(find.Get(), &found));
        abortFlag = 1;  // the user stops the run during the start-up shred
        return kShredAborted;
    };
    FreeSpaceRequest request;
    request.driveLetter = 'q';
    request.abortFlag = &abortFlag;
    EXPECT_EQ(WipeFreeDiskSpace(request, volume, DefaultProgressSystem(), engine),
              kFreeSpaceAborted);
    EXPECT_EQ(seen.size(), 9u);  // 700 MiB less nine 64 MiB fillers leaves 124 MiB
    EXPECT_EQ(GetFileAttributesW(L"Q:\\VNTShred"), INVALID_FILE_ATTRIBUTES);
}

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A file's bytes; nothing when it is gone.
std::optional<std::vector<std::uint8_t>> Content(const std::wstring& path)
{
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    return testsupport::ReadWholeFile(path);
}

// What an interrupted run left (its folder of fillers) goes before the fill. Anything else at the
// working folder's name stays whole, and the run reports that it could not make its folder.
TEST_F(MappedDrive, ALeftoverOfFillersGoesAndAnythingElseStaysWhole)
{
    const std::wstring outside = wiperFolder + L"-outside";
    ASSERT_TRUE(testsupport::RemoveScratchTree(outside));
    const auto cleared = core::MakeScopeGuard([&] { testsupport::RemoveScratchTree(outside); });
    enum class Extra
    {
        None,
        HostLinkFiller,  // S1 names outside\target.txt
        HardLinkFiller,  // S2 is another name of outside\target.txt
    };
    const struct
    {
        const char* name;
        std::vector<std::wstring> files;  // beside S0
        Extra extra;
        bool removed;
    } cases[] = {
        {"a leftover of fillers", {L"S3"}, Extra::None, true},
        // An interrupted final shred leaves them so: "Q:\\VNTShred\\" and the long name fill
        // the path to 258 characters.
        {"fillers under the engine's random, long and one-letter names",
         {L"S3", L"kq", std::wstring(242, L'a') + L".aaa", L"x"},
         Extra::None,
         true},
        {"a leftover holding another file", {L"theirs.txt"}, Extra::None, false},
        {"a filler's name a host link", {}, Extra::HostLinkFiller, false},
        {"a filler's name a hard link", {}, Extra::HardLinkFiller, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.extra == Extra::HostLinkFiller && !testsupport::HostLinksPossible())
            continue;  // made only under Wine
        ASSERT_TRUE(CreateDirectoryW(wiperFolder.c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
        testsupport::WriteWholeFile(outside + L"\\target.txt", Bytes("theirs"));
        std::vector<std::wstring> held{L"S0"};
        held.insert(held.end(), c.files.begin(), c.files.end());
        // Through the drive: the scratch folder's own path leaves no room for the long name.
        for (const std::wstring& name : held) {
            testsupport::WriteWholeFile(L"Q:\\VNTShred\\" + name, Bytes("old data"));
            ASSERT_NE(GetFileAttributesW((L"Q:\\VNTShred\\" + name).c_str()),
                      INVALID_FILE_ATTRIBUTES);
        }
        std::unique_ptr<testsupport::HostLink> link;
        if (c.extra == Extra::HostLinkFiller) {
            link = std::make_unique<testsupport::HostLink>(wiperFolder + L"\\S1",
                                                           outside + L"\\target.txt");
            ASSERT_TRUE(link->Made());
        }
        if (c.extra == Extra::HardLinkFiller) {
            ASSERT_TRUE(CreateHardLinkW((wiperFolder + L"\\S2").c_str(),
                                        (outside + L"\\target.txt").c_str(), nullptr));
        }
        volume.capacity = 24 * kMiB;
        const ShredFileFunction engine = RealEngine();
        FreeSpaceRequest request;
        request.driveLetter = 'Q';
        const int result = WipeFreeDiskSpace(request, volume, DefaultProgressSystem(), engine);
        if (c.removed) {
            EXPECT_EQ(result, kFreeSpaceDone);
            EXPECT_EQ(GetFileAttributesW(L"Q:\\VNTShred"), INVALID_FILE_ATTRIBUTES);
        } else {
            EXPECT_EQ(result, kFreeSpaceFolderFailed);
            for (const std::wstring& name : held)
                EXPECT_EQ(Content(L"Q:\\VNTShred\\" + name), Bytes("old data"));
            // A folder that holds anything is not removed through its handle either.
            Win32FreeSpaceSystem system;
            EXPECT_FALSE(system.RemoveFolder(L"Q:\\VNTShred"));
            EXPECT_NE(GetFileAttributesW(L"Q:\\VNTShred"), INVALID_FILE_ATTRIBUTES);
        }
        EXPECT_EQ(Content(outside + L"\\target.txt"), Bytes("theirs"));
        if (link) {
            EXPECT_TRUE(link->Present());
        }
        link.reset();
        ASSERT_TRUE(testsupport::RemoveScratchTree(wiperFolder));
        ASSERT_TRUE(testsupport::RemoveScratchTree(outside));
    }
}

// The run judges the leftover's folder once: swapped for a link to another folder after it was
// looked at, what that other folder holds is neither held nor deleted.
TEST_F(MappedDrive, ALeftoverSwappedForALinkAfterItWasJudgedIsNotFollowed)
{
    if (!testsupport::HostLinksPossible())
        GTEST_SKIP() << testsupport::kNoHostLinks;
    class SwappingVolume : public SimulatedFreeSpace
    {
    public:
        std::function<void()> beforeList;
        std::vector<FolderEntry> List(const std::wstring& folder) override
        {
            if (beforeList)
                std::exchange(beforeList, nullptr)();
            return SimulatedFreeSpace::List(folder);
        }
    };
    const std::wstring outside = wiperFolder + L"-outside";
    const std::wstring moved = wiperFolder + L"-moved";
    const auto clear = [&] {
        return testsupport::RemoveScratchTree(moved) && testsupport::RemoveScratchTree(outside);
    };
    ASSERT_TRUE(clear());
    const auto cleared = core::MakeScopeGuard(clear);
    ASSERT_TRUE(CreateDirectoryW(wiperFolder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
    testsupport::WriteWholeFile(wiperFolder + L"\\S0", Bytes("old data"));
    testsupport::WriteWholeFile(outside + L"\\S0", Bytes("theirs"));
    std::unique_ptr<testsupport::HostLink> link;
    SwappingVolume swapping;
    swapping.folder = volume.folder;
    swapping.capacity = 24 * kMiB;
    swapping.beforeList = [&] {
        ASSERT_TRUE(MoveFileW(wiperFolder.c_str(), moved.c_str()));
        link = std::make_unique<testsupport::HostLink>(wiperFolder, outside);
        ASSERT_TRUE(link->Made());
    };
    const ShredFileFunction engine = RealEngine();
    FreeSpaceRequest request;
    request.driveLetter = 'Q';
    EXPECT_EQ(WipeFreeDiskSpace(request, swapping, DefaultProgressSystem(), engine),
              kFreeSpaceFolderFailed);
    EXPECT_EQ(Content(outside + L"\\S0"), Bytes("theirs"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->Present());
    link.reset();
}

// A filler is made new or not at all: whatever holds its name (a file, a link to another file)
// is neither opened, sized nor written through, and the run hears that the name was taken.
TEST_F(MappedDrive, AFillerIsNeverMadeOverWhatHoldsItsName)
{
    const std::wstring outside = wiperFolder + L"-outside";
    ASSERT_TRUE(testsupport::RemoveScratchTree(outside));
    const auto cleared = core::MakeScopeGuard([&] { testsupport::RemoveScratchTree(outside); });
    ASSERT_TRUE(CreateDirectoryW(wiperFolder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(outside.c_str(), nullptr));
    testsupport::WriteWholeFile(wiperFolder + L"\\S0", Bytes("theirs"));
    testsupport::WriteWholeFile(outside + L"\\target.txt", Bytes("target"));
    std::unique_ptr<testsupport::HostLink> link;
    std::vector<std::wstring> names{L"S0"};
    if (testsupport::HostLinksPossible()) {
        link = std::make_unique<testsupport::HostLink>(wiperFolder + L"\\S1",
                                                       outside + L"\\target.txt");
        ASSERT_TRUE(link->Made());
        names.push_back(L"S1");
    }
    Win32FreeSpaceSystem system;
    for (const std::wstring& name : names) {
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        for (const FillerWrite mode : {FillerWrite::WriteThrough, FillerWrite::Unbuffered}) {
            Creation creation = Creation::Made;
            EXPECT_EQ(system.CreateFiller(L"Q:\\VNTShred\\" + name, mode, creation), nullptr);
            EXPECT_EQ(creation, Creation::NameTaken);
        }
    }
    EXPECT_EQ(Content(wiperFolder + L"\\S0"), Bytes("theirs"));
    EXPECT_EQ(Content(outside + L"\\target.txt"), Bytes("target"));
    if (link) {
        EXPECT_TRUE(link->Present());
    }
    link.reset();
}

}  // namespace
}  // namespace shred::wipers::testing
