// Folders of the run's own kept for the programs a run started without waiting: noted with them,
// and removed by a later run once all of them have ended, and only then.
#include "setup/engine/system/unwaited_programs_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/text_convert.h"
#include "setup/engine/system/temp_folder_win32.h"
#include "setup/engine/system/tests/temp_folder_fixture_win32.h"
#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace setup::engine {
namespace {

using testing::ScratchPlaces;
using testing::TemporaryFolderScope;

StartedProgram ThisProcess()
{
    const std::optional<StartedProgram> self = StartedProgramOf(::GetCurrentProcess());
    EXPECT_TRUE(self);
    return self.value_or(StartedProgram{});
}

// No process has this id: ids are multiples of four far below it.
constexpr StartedProgram kGone{0xFFFFFFF0u, 1};

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

constexpr std::uint64_t kDay = 24ull * 60 * 60 * 10'000'000;

// Marks the files and folders at `paths` as last written `days` ago (each named itself, no link).
void WrittenDaysAgo(const std::vector<std::wstring>& paths, int days)
{
    FILETIME now{};
    ::GetSystemTimeAsFileTime(&now);
    const std::uint64_t ticks =
        ((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
        static_cast<std::uint64_t>(days) * kDay;
    const FILETIME then{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    for (const std::wstring& path : paths) {
        const core::UniqueFile entry(
            ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        ASSERT_TRUE(entry) << core::WideToAnsi(path);
        ASSERT_TRUE(::SetFileTime(entry.Get(), nullptr, nullptr, &then)) << core::WideToAnsi(path);
    }
}

// The system's answers of which programs have ended, as the case says.
class ProgramStatesStandIn final : public IProgramStates
{
public:
    explicit ProgramStatesStandIn(std::vector<StartedProgram> running)
        : m_running(std::move(running))
    {}
    bool HasEnded(const StartedProgram& program) override
    {
        return std::find(m_running.begin(), m_running.end(), program) == m_running.end();
    }

private:
    std::vector<StartedProgram> m_running;
};

// One run that does not work in its temporary folder (another account's): its own folder is made
// in the account's local application data and let go with the programs it started without
// waiting. Its path.
std::wstring OneRun(const testsupport::ScratchFolder& scratch, core::IOwnerSource& owners,
                    const UnwaitedPrograms& unwaited)
{
    const TemporaryFolderScope scope(scratch / L"Temp");
    TempFolderHold hold;
    std::string refusal;
    const std::optional<std::string> prepared =
        PrepareTempDir(refusal, hold, owners, ScratchPlaces(scratch));
    EXPECT_TRUE(prepared) << refusal;
    const std::wstring own = hold.path;
    ReleaseOwnTempFolder(hold, unwaited, owners);
    return own;
}

// A run that started programs without waiting leaves its folder with a note of them (the process
// found for each, its creation time telling it from a later process given the same id; a document
// a running viewer opened gives none). A later run removes it once every program noted has ended
// (its id names no process, or one made at another time), with all it holds, and leaves it while
// one still runs. The removal follows no link in it: a link of the host's (Wine's, which opens as
// what it names) is not removed through, so it stays, with its folder, and what it names too.
TEST(KeptFolder, AFolderKeptForProgramsGoesOnceTheyHaveAllEnded)
{
    if (!ThisProcess().created)
        GTEST_SKIP() << "the system tells no process's creation time";
    struct Case
    {
        const char* name;
        std::vector<StartedProgram> programs;
        bool stays;
        bool hostLink = false;  // left in it by the program
    };
    const StartedProgram self = ThisProcess();
    const Case cases[] = {
        {"a document a running viewer opened", {}, false},
        {"a program that has ended", {kGone}, false},
        {"its id given to a later process", {{self.id, self.created + 1}}, false},
        {"a program still running", {self}, true},
        {"one ended, one still running", {kGone, self}, true},
        {"a program that has ended, a link of the host's left", {kGone}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hostLink && !testsupport::HostLinksPossible()) {
            std::printf("not checked: %s (%s)\n", c.name, testsupport::kNoHostLinks);
            continue;
        }
        const testsupport::ScratchFolder scratch;
        scratch.Make("Temp");
        scratch.Make("local");
        scratch.Make("outside");
        scratch.Write("outside\\theirs.txt", "theirs");
        testsupport::OwnersByPath owners;
        owners.Set(scratch / L"Temp", {core::Owner::Other, false, false});
        UnwaitedPrograms unwaited;
        unwaited.started = true;
        unwaited.programs = c.programs;
        const std::wstring kept = OneRun(scratch, owners, unwaited);
        ASSERT_EQ(kept, scratch / L"local\\qbt");
        ASSERT_TRUE(testsupport::FolderExists(kept));
        EXPECT_EQ(ParseKeptNote(scratch.Read("local\\qbt\\qbt.started")), c.programs);
        // What the program left there, last written long ago: a file, a folder of it, and where
        // asked a link of the host's to another's folder.
        scratch.Write("local\\qbt\\setup.tmp", "left");
        scratch.Make("local\\qbt\\unpacked");
        scratch.Write("local\\qbt\\unpacked\\setup.dll", "left");
        WrittenDaysAgo(
            {kept + L"\\unpacked\\setup.dll", kept + L"\\setup.tmp", kept + L"\\qbt.started"}, 30);
        std::optional<testsupport::HostLink> link;
        if (c.hostLink) {
            link.emplace(kept + L"\\unpacked\\linked", scratch / L"outside");
            ASSERT_TRUE(link->Made());
        }
        WrittenDaysAgo({kept + L"\\unpacked", kept}, 30);

        EXPECT_EQ(OneRun(scratch, owners, {}), scratch / L"local\\qbt1");
        EXPECT_EQ(testsupport::FolderExists(kept), c.stays);
        EXPECT_EQ(scratch.Read("outside\\theirs.txt"), "theirs");
        EXPECT_FALSE(testsupport::FolderExists(scratch / L"local\\qbt1"));
    }
}

// What a later run finds beside its own folder and is not a folder an earlier run kept for programs
// that have ended stays as it is: another account's, one that others may change, one with no note
// (an earlier run left a trace log there) or a note of another text, one a run still holds, a
// file, and a link of the host's to a folder that has such a note.
TEST(KeptFolder, OnlyAnEarlierRunsOwnFolderWithItsNoteIsRemoved)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("Temp");
    scratch.Make("local");
    scratch.Make("outside");
    testsupport::OwnersByPath owners;
    owners.Set(scratch / L"Temp", {core::Owner::Other, false, false});
    const std::string ended = KeptNoteText({kGone});
    struct Planted
    {
        const char* name;
        bool stays;
        const char* note = nullptr;
        std::optional<testsupport::OwnersByPath::Answer> answer = std::nullopt;
    };
    const Planted planted[] = {
        {"qbt2", false, ended.c_str()},
        {"qbt{0B6E2F4C-9D31-4A57-8C2E-51F0A9D3B7E1}", false, ended.c_str()},
        {"qbt3", true, ended.c_str(), testsupport::OwnersByPath::Answer{core::Owner::Other}},
        {"qbt4", true, ended.c_str(),
         testsupport::OwnersByPath::Answer{core::Owner::Administrators, false, true}},
        {"qbt5", true},
        {"qbt6", true, "a trace log\r\n"},
        {"qbt7", true, ended.c_str()},
    };
    for (const Planted& p : planted) {
        const std::wstring folder = scratch / (L"local\\" + core::AnsiToWide(p.name));
        ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr)) << p.name;
        if (p.note != nullptr)
            testsupport::WriteWholeFile(folder + L"\\qbt.started", Bytes(p.note));
        if (p.answer)
            owners.Set(folder, *p.answer);
    }
    // A run still working in its folder holds it, its deletion not shared.
    const core::UniqueFile held(::CreateFileW(
        (scratch / L"local\\qbt7").c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    ASSERT_TRUE(held);
    scratch.Write("local\\qbt8", "a file");
    scratch.Make("outside\\noted");
    testsupport::WriteWholeFile(scratch / L"outside\\noted\\qbt.started", Bytes(ended));
    std::optional<testsupport::HostLink> link;
    if (testsupport::HostLinksPossible()) {
        link.emplace(scratch / L"local\\qbt9", scratch / L"outside\\noted");
        ASSERT_TRUE(link->Made());
    }

    EXPECT_EQ(OneRun(scratch, owners, {}), scratch / L"local\\qbt");
    for (const Planted& p : planted)
        EXPECT_EQ(testsupport::FolderExists(scratch / (L"local\\" + core::AnsiToWide(p.name))),
                  p.stays)
            << p.name;
    EXPECT_EQ(scratch.Read("local\\qbt8"), "a file");
    EXPECT_EQ(testsupport::FolderNames(scratch / L"outside\\noted"),
              std::vector<std::wstring>{L"qbt.started"});
}

// A folder kept for a program nobody may know has ended (a document or page the shell handed to a
// viewer and gave no process for; a launcher's child, where the run could form no group of its
// programs) is not removed at once by the next run: only once every program noted has ended and
// nothing in it is in use, it holding nothing but its note or nothing in it, itself included,
// written for seven days.
TEST(KeptFolder, AKeptFolderGoesOnlyOnceNothingInItIsInUse)
{
    const StartedProgram viewer{4242, 133476480000000000ull};
    enum class Left
    {
        OnlyTheNote,
        AFileJustNow,
        AFileSixDaysAgo,
        FilesEightDaysAgo,
        AnOldFileInAFolderWrittenJustNow,
    };
    struct Case
    {
        const char* name;
        std::vector<StartedProgram> noted;
        std::vector<StartedProgram> running;
        Left left;
        bool stays;
    };
    const Case cases[] = {
        {"a document with no process, nothing but the note", {}, {}, Left::OnlyTheNote, false},
        {"a document with no process, a file the viewer wrote just now",
         {},
         {},
         Left::AFileJustNow,
         true},
        {"a document with no process, a file written six days ago",
         {},
         {},
         Left::AFileSixDaysAgo,
         true},
        {"a document with no process, files written eight days ago",
         {},
         {},
         Left::FilesEightDaysAgo,
         false},
        {"a document with no process, an old file in a folder written just now",
         {},
         {},
         Left::AnOldFileInAFolderWrittenJustNow,
         true},
        {"an ended program, files written eight days ago",
         {viewer},
         {},
         Left::FilesEightDaysAgo,
         false},
        {"a program still running, nothing but the note",
         {viewer},
         {viewer},
         Left::OnlyTheNote,
         true},
        {"a program still running, files written eight days ago",
         {viewer},
         {viewer},
         Left::FilesEightDaysAgo,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("place");
        scratch.Make("place\\qbt");
        const std::wstring kept = scratch / L"place\\qbt";
        scratch.Write("place\\qbt\\qbt.started", KeptNoteText(c.noted));
        std::vector<std::wstring> old{kept + L"\\qbt.started"};
        int days = 8;
        switch (c.left) {
            case Left::OnlyTheNote:
                days = 0;
                old.clear();
                break;
            case Left::AFileJustNow:
                scratch.Write("place\\qbt\\viewer.tmp", "in use");
                old.clear();
                break;
            case Left::AFileSixDaysAgo:
                scratch.Write("place\\qbt\\viewer.tmp", "in use");
                old.push_back(kept + L"\\viewer.tmp");
                days = 6;
                break;
            case Left::FilesEightDaysAgo:
            case Left::AnOldFileInAFolderWrittenJustNow:
                scratch.Make("place\\qbt\\cache");
                scratch.Write("place\\qbt\\cache\\viewer.dat", "old");
                old.push_back(kept + L"\\cache\\viewer.dat");
                if (c.left == Left::FilesEightDaysAgo)
                    old.push_back(kept + L"\\cache");
                break;
        }
        if (!old.empty()) {
            old.push_back(kept);
            WrittenDaysAgo(old, days);
        }
        const core::UniqueFile place(::CreateFileW(
            (scratch / L"place").c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        ASSERT_TRUE(place);
        testsupport::OwnersByPath owners;
        ProgramStatesStandIn states(c.running);
        RemoveEndedKeptFolders(place.Get(), scratch / L"place", owners, scratch / L"place\\own",
                               states);
        EXPECT_EQ(testsupport::FolderExists(kept), c.stays);
    }
}

}  // namespace
}  // namespace setup::engine
