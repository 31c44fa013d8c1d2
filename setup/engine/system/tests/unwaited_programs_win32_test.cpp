// Folders of the run's own kept for the programs a run started without waiting: noted with them,
// and removed by a later run once all of them have ended, and only then.
#include "setup/engine/system/unwaited_programs_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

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
        // What the program left there: a file, a folder of it, and where asked a link of the
        // host's to another's folder.
        scratch.Write("local\\qbt\\setup.tmp", "left");
        scratch.Make("local\\qbt\\unpacked");
        scratch.Write("local\\qbt\\unpacked\\setup.dll", "left");
        std::optional<testsupport::HostLink> link;
        if (c.hostLink) {
            link.emplace(kept + L"\\unpacked\\linked", scratch / L"outside");
            ASSERT_TRUE(link->Made());
        }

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

}  // namespace
}  // namespace setup::engine
