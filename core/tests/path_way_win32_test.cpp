// A folder's way judged on the system: a host link under Wine stands for a junction another user
// put on it, the owner stand-in for a folder on it another account owns or may rename entries of
// (Wine keeps neither owners nor access rules).
#include "core/path_way_win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "tests/support/host_link_win32.h"
#include "tests/support/owners_by_path_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace core {
namespace {

using testsupport::OwnersByPath;

std::wstring VolumeRootOf(const std::wstring& path)
{
    return path.substr(0, path.find(L'\\') + 1);
}

TEST(PathWayWin32, TheFirstFolderRefusedIsNamedAndWhatIsMissingBelowListed)
{
    const testsupport::ScratchFolder scratch;
    scratch.Make("company\\deep");
    scratch.Make("a");
    std::unique_ptr<testsupport::HostLink> link;
    if (testsupport::HostLinksPossible())
        link = std::make_unique<testsupport::HostLink>(scratch / L"x", scratch / L"a");
    const std::wstring root = VolumeRootOf(scratch.Path());
    struct Case
    {
        const char* name;
        std::wstring target;
        WayRule rule;
        std::vector<std::pair<std::wstring, OwnersByPath::Answer>> answers;
        WayFault fault;
        std::wstring failed;
        std::vector<std::wstring> missing;
        bool needsLink = false;
    };
    const OwnersByPath::Answer other{Owner::Other, false, false};
    const OwnersByPath::Answer open{Owner::Administrators, true, false};
    const OwnersByPath::Answer addOnly{Owner::Administrators, false, true};
    const std::vector<Case> cases = {
        {"every folder there",
         scratch / L"company\\deep",
         WayRule::LinksAndOwners,
         {},
         WayFault::None,
         L"",
         {}},
        {"two folders missing",
         scratch / L"company\\deep\\m\\n\\",
         WayRule::LinksAndOwners,
         {},
         WayFault::None,
         L"",
         {scratch / L"company\\deep\\m", scratch / L"company\\deep\\m\\n"}},
        {"another's folder above",
         scratch / L"company\\deep\\cache",
         WayRule::LinksAndOwners,
         {{scratch / L"company", other}},
         WayFault::ForeignOwner,
         scratch / L"company",
         {}},
        {"a folder others may rename entries of",
         scratch / L"company\\deep\\cache",
         WayRule::LinksAndOwners,
         {{scratch / L"company\\deep", open}},
         WayFault::OthersMayReplace,
         scratch / L"company\\deep",
         {}},
        // Adding folders is no replacing: ProgramData, a drive's root.
        {"folders others may add to",
         scratch / L"company\\deep",
         WayRule::LinksAndOwners,
         {{scratch / L"company", addOnly}, {root, addOnly}},
         WayFault::None,
         L"",
         {}},
        {"the volume's root others may rename entries of",
         scratch / L"company",
         WayRule::LinksAndOwners,
         {{root, open}},
         WayFault::OthersMayReplace,
         root,
         {}},
        // Ordinary work asks for links only: a user's folder anywhere is theirs to work in.
        {"another's folder, links only",
         scratch / L"company\\deep\\cache",
         WayRule::Links,
         {{scratch / L"company", other}, {scratch / L"company\\deep", open}},
         WayFault::None,
         L"",
         {scratch / L"company\\deep\\cache"}},
        {"a link on the way",
         scratch / L"x\\cache",
         WayRule::Links,
         {},
         WayFault::Link,
         scratch / L"x",
         {},
         true},
        {"a link on the way, owners too",
         scratch / L"x\\cache\\more",
         WayRule::LinksAndOwners,
         {},
         WayFault::Link,
         scratch / L"x",
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsLink && !link)
            continue;  // host links are made only under Wine
        if (c.needsLink) {
            ASSERT_TRUE(link->Made());
        }
        OwnersByPath owners;
        for (const auto& [path, answer] : c.answers)
            owners.Set(path, answer);
        WalkLinkCheck links;
        const WayJudgment way = JudgeWay(c.target, c.rule, links, &owners);
        EXPECT_EQ(way.fault, c.fault);
        EXPECT_EQ(way.failed, c.failed);
        EXPECT_EQ(way.missing, c.missing);
        const std::string refusal = WayRefusal(way);
        EXPECT_EQ(refusal.empty(), c.fault == WayFault::None) << refusal;
    }
    // Judging made nothing, through the link or anywhere else.
    EXPECT_EQ(testsupport::FolderNames(scratch / L"a"), std::vector<std::wstring>{});
    EXPECT_FALSE(testsupport::FolderExists(scratch / L"company\\deep\\m"));
}

}  // namespace
}  // namespace core
