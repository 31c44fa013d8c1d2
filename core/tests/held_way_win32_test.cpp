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

}  // namespace
}  // namespace core
