// The judgment of a folder's way: the first folder from the volume's root down that is a link, or,
// where owners count, another account's or open to another account's deletions; the folders
// below the last one there are missing. Nothing below the first fault or missing folder is read.
#include "core/path_way.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

constexpr WayFolder kSound{true, false, Owner::Administrators, false};
constexpr WayFolder kMissing{false, false, Owner::Unknown, true};
constexpr WayFolder kLink{true, true, Owner::Administrators, false};
constexpr WayFolder kUsersFolder{true, false, Owner::Other, false};
constexpr WayFolder kOpenToUsers{true, false, Owner::Administrators, true};
constexpr WayFolder kFat{true, false, Owner::NotKept, true};
constexpr WayFolder kOwnersFolder{true, false, Owner::RunningUser, false};

TEST(PathWay, TheFirstFolderThatFailsOrIsMissingEndsTheWay)
{
    struct Case
    {
        const char* name;
        WayRule rule;
        std::vector<WayFolder> way;  // the volume's root first
        WayFault fault;
        std::size_t at;
        std::size_t missingFrom;
        std::size_t read;  // folders read
    };
    const std::vector<Case> cases = {
        {"all there",
         WayRule::LinksAndOwners,
         {kSound, kSound, kOwnersFolder},
         WayFault::None,
         0,
         3,
         3},
        {"the last two missing",
         WayRule::LinksAndOwners,
         {kSound, kSound, kMissing, kMissing},
         WayFault::None,
         0,
         2,
         3},
        {"a link above", WayRule::Links, {kSound, kLink, kSound}, WayFault::Link, 1, 3, 2},
        {"a link with owners",
         WayRule::LinksAndOwners,
         {kSound, kLink, kSound},
         WayFault::Link,
         1,
         3,
         2},
        // Owners count only where asked: a user's own folders in any place are ordinary work.
        {"another's folder, links only",
         WayRule::Links,
         {kSound, kUsersFolder, kOpenToUsers},
         WayFault::None,
         0,
         3,
         3},
        {"another's folder",
         WayRule::LinksAndOwners,
         {kSound, kUsersFolder, kSound},
         WayFault::ForeignOwner,
         1,
         3,
         2},
        {"a folder users may rename entries of",
         WayRule::LinksAndOwners,
         {kSound, kSound, kOpenToUsers, kMissing},
         WayFault::OthersMayReplace,
         2,
         4,
         3},
        {"the volume's root open to users",
         WayRule::LinksAndOwners,
         {kOpenToUsers, kSound},
         WayFault::OthersMayReplace,
         0,
         2,
         1},
        {"a volume that keeps no rules",
         WayRule::LinksAndOwners,
         {kFat, kFat},
         WayFault::NotKept,
         0,
         2,
         1},
        {"a volume that keeps no rules, links only",
         WayRule::Links,
         {kFat, kFat},
         WayFault::None,
         0,
         2,
         2},
        {"a missing folder ends the reading",
         WayRule::LinksAndOwners,
         {kSound, kMissing, kLink},
         WayFault::None,
         0,
         1,
         2},
        {"nothing there at all", WayRule::Links, {kMissing, kMissing}, WayFault::None, 0, 0, 1},
        // The link itself is the system side's to follow; owners are not judged past it.
        {"one account's way with a link",
         WayRule::OwnLinks,
         {kSound, kLink, kSound},
         WayFault::Link,
         1,
         3,
         2},
        {"one account's way through another's folder",
         WayRule::OwnLinks,
         {kSound, kUsersFolder, kOpenToUsers},
         WayFault::None,
         0,
         3,
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t read = 0;
        const WayVerdict verdict = JudgeWay(c.way.size(), c.rule, [&](std::size_t i) {
            EXPECT_EQ(i, read);
            ++read;
            return c.way[i];
        });
        EXPECT_EQ(verdict.fault, c.fault);
        if (c.fault != WayFault::None) {
            EXPECT_EQ(verdict.at, c.at);
        }
        EXPECT_EQ(verdict.missingFrom, c.missingFrom);
        EXPECT_EQ(read, c.read);
        EXPECT_EQ(WayFaultReason(verdict.fault).empty(), c.fault == WayFault::None);
    }
}

// A link on one account's way is followed only where its maker could change the account's
// folders anyway and nobody else may change the link; on the all-users way, and for a link another
// account made or may change, never.
TEST(PathWay, OnlyOneAccountsWayFollowsALinkItsOwnMakerPutThere)
{
    struct Case
    {
        Owner linkOwner;
        bool othersMayChange;  // the link's own rules let another account change it
        WayRule rule;
        bool followed;
    };
    const std::vector<Case> cases = {
        {Owner::RunningUser, false, WayRule::OwnLinks, true},
        {Owner::Administrators, false, WayRule::OwnLinks, true},
        {Owner::AdministratorAccount, false, WayRule::OwnLinks, true},
        {Owner::System, false, WayRule::OwnLinks, true},
        {Owner::TrustedInstaller, false, WayRule::OwnLinks, true},
        {Owner::NotKept, true, WayRule::OwnLinks, true},
        {Owner::Other, false, WayRule::OwnLinks, false},
        {Owner::Unknown, false, WayRule::OwnLinks, false},
        {Owner::RunningUser, true, WayRule::OwnLinks, false},
        {Owner::Administrators, true, WayRule::OwnLinks, false},
        {Owner::RunningUser, false, WayRule::Links, false},
        {Owner::Administrators, false, WayRule::LinksAndOwners, false},
        {Owner::NotKept, false, WayRule::LinksAndOwners, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.linkOwner)) +
                     (c.othersMayChange ? " open" : "") + " rule " +
                     std::to_string(static_cast<int>(c.rule)));
        EXPECT_EQ(FollowsLink({c.linkOwner, c.othersMayChange}, c.rule), c.followed);
    }
}

}  // namespace
}  // namespace core
