// The judgment of a folder's way: the first folder from the volume's root down that is a link, or,
// where owners count, another account's or open to another account's deletions; the folders
// below the last one there are missing. Nothing below the first fault or missing folder is read.
#include "core/path_way.h"

#include <gtest/gtest.h>

#include <map>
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

// One account's relaxed rule holds only where its place lies in the account's own folders, told
// by what each folder is (here a number standing for its identity), not by its spelling: a short
// name or another case of the profile is the profile, a sibling whose name begins alike is not,
// and a named root, the machine's common data or a drive's root are judged as all users' are.
TEST(PathWay, OneAccountsRuleHoldsOnlyInItsOwnFolders)
{
    // The folders there, by spelling, as the system side would identify them; 1 is the profile
    // and 2 the local application data moved to another drive.
    const std::map<std::wstring, int> identities = {
        {L"C:\\", 10},
        {L"C:\\Users", 11},
        {L"C:\\Users\\ann", 1},
        {L"C:\\Users\\ANN~1", 1},
        {L"C:\\USERS\\ANN", 1},
        {L"C:\\Users\\ann\\AppData", 12},
        {L"C:\\Users\\ann2", 13},
        {L"C:\\Users\\ann2\\AppData", 14},
        {L"C:\\ProgramData", 15},
        {L"C:\\ProgramData\\Vendor", 16},
        {L"D:\\", 20},
        {L"D:\\Local", 2},
        {L"E:\\", 30},
        {L"E:\\Cache", 31},
    };
    const auto isOwn = [&](const std::wstring& folder) {
        const auto found = identities.find(folder);
        return found != identities.end() && (found->second == 1 || found->second == 2);
    };
    struct Case
    {
        const char* name;
        bool allUsers;
        const wchar_t* place;
        WayRule rule;
    };
    const std::vector<Case> cases = {
        {"all users, even in the profile", true, L"C:\\Users\\ann\\AppData",
         WayRule::LinksAndOwners},
        {"the profile itself", false, L"C:\\Users\\ann", WayRule::OwnLinks},
        {"below the profile", false, L"C:\\Users\\ann\\AppData", WayRule::OwnLinks},
        {"below the profile, not there yet", false, L"C:\\Users\\ann\\AppData\\Local\\Quill",
         WayRule::OwnLinks},
        {"the profile by its short name", false, L"C:\\Users\\ANN~1\\Cache", WayRule::OwnLinks},
        {"the profile in another case", false, L"C:\\USERS\\ANN\\Cache", WayRule::OwnLinks},
        {"its application data on another drive", false, L"D:\\Local\\Quill", WayRule::OwnLinks},
        {"a sibling spelled alike at the start", false, L"C:\\Users\\ann2\\AppData",
         WayRule::LinksAndOwners},
        {"above the profile", false, L"C:\\Users", WayRule::LinksAndOwners},
        {"below the machine's common data", false, L"C:\\ProgramData\\Vendor",
         WayRule::LinksAndOwners},
        {"a named root on another drive", false, L"E:\\Cache", WayRule::LinksAndOwners},
        {"a drive's root", false, L"D:\\", WayRule::LinksAndOwners},
        {"nowhere", false, L"", WayRule::LinksAndOwners},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WayRuleForPlace(c.allUsers, c.place, isOwn), c.rule);
    }
}

}  // namespace
}  // namespace core
