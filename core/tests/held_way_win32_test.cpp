// A held way on the system: its missing folders made through the held folder above, each known by
// identity; a folder another makes meanwhile has the way held and judged again once, twice refuses
// it. The owner stand-in gives a folder on the way to another account (Wine keeps no owners).
#include "core/held_way_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/folder_rules_win32.h"
#include "core/text_convert.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace core {
namespace {

using testsupport::OwnersByPath;

TEST(HeldWayWin32, MissingFoldersAreMadeThroughTheFolderAboveAndAnotherMakingThemIsWalkedOnce)
{
    const FolderRules rules = OwnFolderRules(RunningAsAdministrator(), UsersRead::Yes);
    struct Case
    {
        const char* name;
        const wchar_t* target;  // below the scratch folder, which holds "company"
        bool make;
        int othersMake;  // how many of the missing folders another makes just before the walk
        bool foreignCompany;
        bool taken;
        bool whole;
        std::vector<bool> made;  // of the folders below the scratch folder, outermost first
        const char* reasonPart;
    };
    const std::vector<Case> cases = {
        {"every folder there", L"company", true, 0, false, true, true, {false}, ""},
        {"two missing, made",
         L"company\\m\\n",
         true,
         0,
         false,
         true,
         true,
         {false, true, true},
         ""},
        {"two missing, nothing to be made",
         L"company\\m\\n",
         false,
         0,
         false,
         true,
         false,
         {false},
         ""},
        {"one made by another meanwhile",
         L"company\\m\\n",
         true,
         1,
         false,
         true,
         true,
         {false, false, true},
         ""},
        {"made by another meanwhile, and again after",
         L"company\\m\\n",
         true,
         2,
         false,
         false,
         false,
         {false, false},
         "was made by another while the run made it, and again after"},
        {"another's folder on the way",
         L"company\\m",
         true,
         0,
         true,
         false,
         false,
         {false},
         "a folder on the way to it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("company");
        OwnersByPath owners;
        if (c.foreignCompany)
            owners.Set(scratch / L"company", {Owner::Other, false, false});
        int othersMake = c.othersMake;
        std::vector<FileIdentity> aboves;
        WayAsk ask;
        ask.rule = WayRule::LinksAndOwners;
        ask.owners = &owners;
        ask.makeMissing = c.make;
        ask.rules = &rules;
        ask.maker = [&](void* parent, const std::wstring& path, UniqueFile& made,
                        const FolderRules* given) {
            if (othersMake > 0) {
                --othersMake;
                ::CreateDirectoryW(path.c_str(), nullptr);
            }
            return MakeFolderOnWay(parent, path, made, given);
        };
        ask.onMade = [&](const HeldFolder& above, const HeldFolder&) {
            aboves.push_back(above.identity);
        };
        HeldWay way;
        std::string reason;
        const std::wstring target = scratch / c.target;
        EXPECT_EQ(way.Take(target, ask, reason), c.taken) << reason;
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << reason;
        EXPECT_EQ(way.Whole(), c.whole);
        // The folders below the scratch folder, each held as the one at its path.
        const std::vector<HeldFolder>& folders = way.Folders();
        std::size_t first = 0;
        while (first < folders.size() &&
               !SameIdentity(folders[first].identity, IdentityAt(scratch / L"company")))
            ++first;
        std::vector<bool> made;
        for (std::size_t i = first; i < folders.size(); ++i) {
            made.push_back(folders[i].made);
            EXPECT_TRUE(SameIdentity(folders[i].identity, IdentityAt(folders[i].path)));
            if (folders[i].made) {
                ASSERT_FALSE(aboves.empty());
                EXPECT_TRUE(SameIdentity(aboves.front(), folders[i - 1].identity));
                aboves.erase(aboves.begin());
            }
        }
        EXPECT_EQ(made, c.made);
        if (c.whole) {
            EXPECT_TRUE(SameIdentity(IdentityOf(way.Top()), IdentityAt(target)));
            EXPECT_TRUE(SameSpelling(way.Judged(), target));
        }
    }
}

// The folder itself, when made, may take rules of its own while the folders made above it take
// theirs (or their parents'): each making is asked with the rules meant for it, and none when
// nothing is missing.
TEST(HeldWayWin32, TheFolderItselfIsMadeWithItsOwnRulesWhereAsked)
{
    const FolderRules shared = OwnFolderRules(RunningAsAdministrator(), UsersRead::Yes);
    const FolderRules own = OwnFolderRules(RunningAsAdministrator(), UsersRead::No);
    using Asked = std::vector<std::optional<FolderRules>>;
    struct Case
    {
        const char* name;
        const wchar_t* target;  // below the scratch folder, which holds "company"
        const FolderRules* rules;
        const FolderRules* lastRules;
        Asked asked;
    };
    const std::vector<Case> cases = {
        {"above as their parents', the last its own",
         L"company\\m\\n\\o",
         nullptr,
         &own,
         {std::nullopt, std::nullopt, own}},
        {"above with the rules, the last its own", L"company\\m\\n", &shared, &own, {shared, own}},
        {"only the last missing", L"company\\m", nullptr, &own, {own}},
        {"no rules of its own for the last", L"company\\m\\n", &shared, nullptr, {shared, shared}},
        {"nothing missing", L"company", nullptr, &own, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("company");
        OwnersByPath owners;
        Asked asked;
        WayAsk ask;
        ask.rule = WayRule::Links;
        ask.owners = &owners;
        ask.makeMissing = true;
        ask.rules = c.rules;
        ask.lastRules = c.lastRules;
        ask.maker = [&](void* parent, const std::wstring& path, UniqueFile& made,
                        const FolderRules* given) {
            asked.push_back(given != nullptr ? std::optional(*given) : std::nullopt);
            return MakeFolderOnWay(parent, path, made, given);
        };
        HeldWay way;
        std::string reason;
        EXPECT_TRUE(way.Take(scratch / c.target, ask, reason)) << reason;
        EXPECT_TRUE(way.Whole());
        EXPECT_EQ(asked, c.asked);
    }
}

// Another program's open that would refuse a hold listing the folder without sharing its
// deletion (another account that lists a folder sharing nothing, as any user may; a program that
// has it open to rename) refuses no way: the folder is held all the same, with no access to its
// data, which binds nobody (once that program lets go, an open sharing nothing is not refused),
// and what is missing below it is made through that handle. Where nobody else holds a folder open
// it is held the stronger way, which even Wine keeps from being renamed: an open sharing nothing
// is refused.
TEST(HeldWayWin32, AFolderAnotherProgramHoldsOpenIsHeldAllTheSameBindingNobody)
{
    struct Case
    {
        const char* name;
        const wchar_t* target;       // below the scratch folder, which holds "company\m"
        const wchar_t* othersOpen;   // below the scratch folder; none: nobody else's
        unsigned long othersAccess;  // with no sharing of reading or deleting
        unsigned long othersShare;
    };
    const Case cases[] = {
        {"a folder above it listed by another sharing nothing", L"company\\m\\n", L"company",
         FILE_LIST_DIRECTORY, 0},
        {"the folder above the missing one open to be renamed", L"company\\m\\n", L"company\\m",
         DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"the folder itself listed by another sharing nothing", L"company\\m", L"company\\m",
         FILE_LIST_DIRECTORY, 0},
        {"nobody else's", L"company\\m\\n", nullptr, 0, 0},
    };
    const auto openSharingNothing = [](const std::wstring& folder) {
        return UniqueFile(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | SYNCHRONIZE, 0,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testsupport::ScratchFolder scratch;
        scratch.Make("company\\m");
        UniqueFile others;
        if (c.othersOpen != nullptr) {
            others.Reset(::CreateFileW((scratch / c.othersOpen).c_str(),
                                       c.othersAccess | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                                       c.othersShare, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
            ASSERT_TRUE(others);
        }
        WayAsk ask;
        ask.rule = WayRule::Links;
        ask.makeMissing = true;
        HeldWay way;
        std::string reason;
        const std::wstring target = scratch / c.target;
        ASSERT_TRUE(way.Take(target, ask, reason)) << reason;
        EXPECT_TRUE(way.Whole());
        EXPECT_TRUE(SameIdentity(IdentityOf(way.Top()), IdentityAt(target)));
        others.Reset();
        for (const std::wstring folder : {L"company", L"company\\m"}) {
            SCOPED_TRACE(core::WideToAnsi(folder));
            const bool heldWeakly = c.othersOpen != nullptr && folder == c.othersOpen;
            const UniqueFile exclusive = openSharingNothing(scratch / folder);
            EXPECT_EQ(static_cast<bool>(exclusive), heldWeakly);
            if (!heldWeakly) {
                EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            }
        }
    }
}

}  // namespace
}  // namespace core
