// The judgment of a folder's way: the first folder from the volume's root down that is a link, or,
// where owners count, another account's or open to another account's deletions; the folders
// below the last one there are missing. Nothing below the first fault or missing folder is read.
#include "core/path_way.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/stand_in_final_paths.h"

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
        {"a system place's way through another's folder",
         WayRule::KeptLinksAndOwners,
         {kSound, kUsersFolder, kSound},
         WayFault::ForeignOwner,
         1,
         3,
         2},
        {"a system place's way on a volume that keeps no rules",
         WayRule::KeptLinksAndOwners,
         {kFat, kFat},
         WayFault::NotKept,
         0,
         2,
         1},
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
// account made or may change, never. A system place's way follows a link nobody but the system,
// the administrators or the running account may change, as the account's own way does.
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
        {Owner::Administrators, false, WayRule::KeptLinksAndOwners, true},
        {Owner::System, false, WayRule::KeptLinksAndOwners, true},
        {Owner::Other, false, WayRule::KeptLinksAndOwners, false},
        {Owner::Unknown, false, WayRule::KeptLinksAndOwners, false},
        {Owner::Administrators, true, WayRule::KeptLinksAndOwners, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.linkOwner)) +
                     (c.othersMayChange ? " open" : "") + " rule " +
                     std::to_string(static_cast<int>(c.rule)));
        EXPECT_EQ(FollowsLink({c.linkOwner, c.othersMayChange}, c.rule), c.followed);
    }
}

// At a link on the way the judgment follows it to where it leads, goes on through it by the path
// as given, or refuses it, by the link's own facts and where it leads as the volume stand-in reads
// it. A volume mounted in a folder with no drive letter (a profile's disk mounted at
// C:\Users\ann) has no drive-letter path, or only the one back through that folder: following it
// would never leave it, so it is gone through, under every rule, where nobody else may change it,
// and refused where another may (it could be mounted elsewhere while the run works by the path).
// A link that leads elsewhere is followed as the rule has it: the account's own way follows only
// links nobody else may change, and so does a system place's; the other ways none.
TEST(PathWay, ALinkIsFollowedGoneThroughOrRefusedByItsFactsAndWhereItLeads)
{
    using Facts = IOwnerSource::LinkFacts;
    const Facts kept{Owner::System, false};
    const Facts usersMayChange{Owner::Administrators, true};
    const Facts anothers{Owner::Other, false};
    const Facts noOwners{Owner::NotKept, true};
    const std::wstring profile = L"C:\\Users\\ann";
    const std::wstring volume = L"\\Device\\HarddiskVolume7\\";
    struct Case
    {
        const char* name;
        std::wstring link;
        std::optional<std::wstring> driveForm;   // where it leads; none: unreadable
        std::optional<std::wstring> systemForm;  // the same in the system's form
        Facts facts;
        std::vector<WayRule> rules;
        LinkStep step;
        std::wstring leadsTo;
    };
    const std::vector<WayRule> everyRule = {WayRule::Links, WayRule::LinksAndOwners,
                                            WayRule::OwnLinks, WayRule::KeptLinksAndOwners};
    const std::vector<Case> cases = {
        {"a profile's disk mounted in its folder, no drive-letter path", profile, std::nullopt,
         volume, kept, everyRule, LinkStep::GoneThrough, L""},
        {"its drive-letter path back through its folder", profile, L"\\\\?\\C:\\Users\\ann\\",
         volume, kept, everyRule, LinkStep::GoneThrough, L""},
        {"back through its folder, spelled in another case", profile, L"\\\\?\\C:\\USERS\\ANN\\",
         volume, kept, everyRule, LinkStep::GoneThrough, L""},
        {"mounted in its folder on a volume that keeps no owners", profile, std::nullopt, volume,
         noOwners, everyRule, LinkStep::GoneThrough, L""},
        {"mounted in its folder, users may change it", profile, std::nullopt, volume,
         usersMayChange, everyRule, LinkStep::Refused, L""},
        {"mounted in its folder, another's", profile, L"\\\\?\\C:\\Users\\ann\\", volume, anothers,
         everyRule, LinkStep::Refused, L""},
        {"where it leads cannot be read", profile, std::nullopt, std::nullopt, kept, everyRule,
         LinkStep::Refused, L""},
        {"the same disk mounted at a drive letter too",
         profile,
         L"\\\\?\\X:\\",
         volume,
         kept,
         {WayRule::OwnLinks, WayRule::KeptLinksAndOwners},
         LinkStep::Followed,
         L"X:"},
        {"the same disk at a drive letter, no link followed",
         profile,
         L"\\\\?\\X:\\",
         volume,
         kept,
         {WayRule::Links, WayRule::LinksAndOwners},
         LinkStep::Refused,
         L""},
        {"a profile moved to another drive",
         profile,
         L"\\\\?\\D:\\Users\\ann",
         std::nullopt,
         kept,
         {WayRule::OwnLinks, WayRule::KeptLinksAndOwners},
         LinkStep::Followed,
         L"D:\\Users\\ann"},
        {"a sibling whose name begins alike is elsewhere",
         profile,
         L"\\\\?\\C:\\Users\\ann2",
         std::nullopt,
         kept,
         {WayRule::OwnLinks},
         LinkStep::Followed,
         L"C:\\Users\\ann2"},
        {"the Windows folder's Temp moved to a data volume by an administrator's link",
         L"C:\\Windows\\Temp",
         L"\\\\?\\D:\\WinTemp",
         std::nullopt,
         kept,
         {WayRule::OwnLinks, WayRule::KeptLinksAndOwners},
         LinkStep::Followed,
         L"D:\\WinTemp"},
        {"an administrator's junction in C:\\ users may change", L"C:\\Temp", L"\\\\?\\D:\\Temp",
         std::nullopt, usersMayChange, everyRule, LinkStep::Refused, L""},
        {"another account's link to a share", L"C:\\Temp", L"\\\\?\\UNC\\server\\share\\t",
         std::nullopt, anothers, everyRule, LinkStep::Refused, L""},
    };
    for (const Case& c : cases) {
        for (const WayRule rule : c.rules) {
            SCOPED_TRACE(std::string(c.name) + ", rule " + std::to_string(static_cast<int>(rule)));
            testsupport::StandInFinalPaths paths;
            if (c.driveForm)
                paths.folders[c.link] = *c.driveForm;
            if (c.systemForm)
                paths.systemFormFolders[c.link] = *c.systemForm;
            std::wstring leadsTo;
            EXPECT_EQ(StepAtLink(c.link, c.facts, rule, paths, leadsTo), c.step);
            EXPECT_EQ(leadsTo, c.leadsTo);
        }
    }
}

// Where a folder lies, as a full path with its links followed: its final path in the
// drive-letter form where it has one, else in the system's form as a full path reaches it (a
// volume mounted only in a folder), else nowhere.
TEST(PathWay, AFolderLiesWhereItsFinalPathSaysInEitherForm)
{
    struct Case
    {
        const char* name;
        std::optional<std::wstring> driveForm;
        std::optional<std::wstring> systemForm;
        std::optional<std::wstring> lies;
    };
    const std::vector<Case> cases = {
        {"a drive's folder", L"\\\\?\\D:\\Users\\ann\\AppData", L"\\Device\\HarddiskVolume2\\ann",
         L"D:\\Users\\ann\\AppData"},
        {"a share's folder", L"\\\\?\\UNC\\server\\share\\ann", std::nullopt,
         L"\\\\server\\share\\ann"},
        {"a drive's root", L"\\\\?\\D:\\", std::nullopt, L"D:"},
        {"a volume without a drive letter", std::nullopt, L"\\Device\\HarddiskVolume7\\AppData",
         L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume7\\AppData"},
        {"that volume's root", std::nullopt, L"\\Device\\HarddiskVolume7\\",
         L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume7"},
        {"unreadable", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::StandInFinalPaths paths;
        const std::wstring folder = L"C:\\Users\\ann\\AppData";
        if (c.driveForm)
            paths.folders[folder] = *c.driveForm;
        if (c.systemForm)
            paths.systemFormFolders[folder] = *c.systemForm;
        EXPECT_EQ(WhereFolderLies(folder, paths), c.lies);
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
        // A profile's disk mounted only in its folder, as where it lies names it.
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume7\\", 1},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume7\\AppData", 17},
        {L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume8\\", 40},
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
        {"below a profile mounted with no drive letter", false,
         L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume7\\AppData\\Quill", WayRule::OwnLinks},
        {"that mounted profile itself", false, L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume7",
         WayRule::OwnLinks},
        {"another volume without a drive letter", false,
         L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolume8\\Cache", WayRule::LinksAndOwners},
        {"nowhere", false, L"", WayRule::LinksAndOwners},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WayRuleForPlace(c.allUsers, c.place, isOwn), c.rule);
    }
}

}  // namespace
}  // namespace core
