#include "core/path_way_win32.h"

#include <windows.h>

#include "core/ansi_path_win32.h"
#include "core/existing_part.h"
#include "core/link_rule.h"
#include "core/new_file_win32.h"
#include "core/own_names_win32.h"
#include "core/text_convert.h"
#include "core/unique_handle.h"

#include <optional>
#include <string_view>

namespace core {
namespace {

std::wstring WithoutTrailingSeparators(std::wstring path)
{
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

// The volume's root of a full path with its separator ("C:\", "\\server\share\"); the folders
// below it come from FoldersBelowRoot.
std::wstring RootOf(const std::wstring& path, const std::vector<std::wstring>& below)
{
    std::wstring root = below.empty() ? path : FolderOf(below.front());
    if (!root.empty() && root.back() != L'\\' && root.back() != L'/')
        root += L'\\';
    return root;
}

bool Missing(const std::wstring& folder)
{
    if (::GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES)
        return false;
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The owner and the access list of a folder opened as itself; an unreadable one is nobody's the
// rule accepts.
void ReadOwners(const std::wstring& folder, IOwnerSource& owners, WayFolder& facts)
{
    const UniqueFile opened(::CreateFileW(
        folder.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!opened)
        return;
    facts.owner = owners.OwnerOf(opened.Get());
    // Nobody's rules are kept there; the owner says so already.
    if (facts.owner != Owner::NotKept)
        facts.othersMayReplace = owners.OthersMayReplaceEntries(opened.Get());
}

// A final path as a full path names it again: without the "\\?\" it is read with.
std::wstring WithoutLongPrefix(std::wstring path)
{
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return L"\\" + path.substr(7);
    if (path.rfind(L"\\\\?\\", 0) == 0)
        path.erase(0, 4);
    return path;
}

// Where the link at `link` leads, when its own facts (asked by its name and its handle opened as
// itself) are those `rule` follows it for: the folder it opens, as a full path; nothing otherwise.
std::optional<std::wstring> FollowedLink(const std::wstring& link, WayRule rule,
                                         IOwnerSource& owners)
{
    const UniqueFile asItself(::CreateFileW(
        link.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!asItself || !FollowsLink(owners.LinkOf(link, asItself.Get()), rule))
        return std::nullopt;
    Win32FinalPaths paths;
    const std::optional<std::wstring> target = paths.OfFolder(link);
    if (!target)
        return std::nullopt;
    return WithoutLongPrefix(*target);
}

// Links followed on one way at most: a loop of them ends refused.
constexpr int kMostLinksFollowed = 8;

WayJudgment JudgeWayFrom(const std::wstring& fullFolder, WayRule rule, WalkLinkCheck& links,
                         IOwnerSource* owners, int followed);

}  // namespace

WayJudgment JudgeWay(const std::wstring& fullFolder, WayRule rule, WalkLinkCheck& links,
                     IOwnerSource* owners)
{
    return JudgeWayFrom(fullFolder, rule, links, owners, 0);
}

namespace {

WayJudgment JudgeWayFrom(const std::wstring& fullFolder, WayRule rule, WalkLinkCheck& links,
                         IOwnerSource* owners, int followed)
{
    const std::wstring path = WithoutTrailingSeparators(fullFolder);
    const std::vector<std::wstring> below = FoldersBelowRoot(path);
    std::vector<std::wstring> way{RootOf(path, below)};
    way.insert(way.end(), below.begin(), below.end());
    Win32OwnerSource systemOwners;
    IOwnerSource& judge = owners != nullptr ? *owners : systemOwners;
    const WayVerdict verdict = JudgeWay(way.size(), rule, [&](std::size_t i) {
        WayFolder facts;
        facts.present = !Missing(way[i]);
        if (!facts.present)
            return facts;
        // The walk's check judges each folder once, its parents first (they are by now).
        facts.link = i != 0 && links.LinkOnTheWay(way[i]);
        if (!facts.link && rule == WayRule::LinksAndOwners)
            ReadOwners(way[i], judge, facts);
        return facts;
    });
    if (verdict.fault == WayFault::Link && rule == WayRule::OwnLinks &&
        followed < kMostLinksFollowed) {
        const std::optional<std::wstring> target = FollowedLink(way[verdict.at], rule, judge);
        if (target) {
            // The rest of the way below where the link leads, judged afresh from that volume's
            // root: the link's own folders are not the way any more.
            WalkLinkCheck beyond;
            return JudgeWayFrom(*target + path.substr(way[verdict.at].size()), rule, beyond,
                                owners, followed + 1);
        }
    }
    WayJudgment judgment;
    judgment.fault = verdict.fault;
    judgment.judged = path;
    if (!judgment.Sound())
        judgment.failed = way[verdict.at];
    else
        judgment.missing.assign(way.begin() + verdict.missingFrom, way.end());
    return judgment;
}

}  // namespace

std::vector<UniqueFile> HoldWay(const std::wstring& fullFolder)
{
    const std::wstring path = WithoutTrailingSeparators(fullFolder);
    const std::vector<std::wstring> below = FoldersBelowRoot(path);
    std::vector<std::wstring> way{RootOf(path, below)};
    way.insert(way.end(), below.begin(), below.end());
    std::vector<UniqueFile> held;
    const auto open = [](const std::wstring& folder, DWORD access) {
        return UniqueFile(
            ::CreateFileW(folder.c_str(), access, kHeldFolderShare, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    };
    for (const std::wstring& folder : way) {
        // Its rules readable where they may be: whoever holds it judges its owner by the handle.
        UniqueFile opened = open(folder, kHeldFolderAccess | READ_CONTROL);
        if (!opened && ::GetLastError() == ERROR_ACCESS_DENIED)
            opened = open(folder, kHeldFolderAccess);
        // A folder the account may pass through and add to but not list (C:\Windows\Temp for a
        // standard user): passing through counts in the checks of sharing as listing does.
        if (!opened && ::GetLastError() == ERROR_ACCESS_DENIED)
            opened = open(folder, FILE_TRAVERSE | FILE_READ_ATTRIBUTES | SYNCHRONIZE);
        if (!opened)
            break;
        held.push_back(std::move(opened));
    }
    return held;
}

WayRule WayRuleAt(const std::wstring& fullFolder, bool allUsers,
                  const std::vector<std::wstring>& ownFolders)
{
    if (allUsers)
        return WayRule::LinksAndOwners;
    // Where it lies: the final path of the part that is there, the names not there yet below it.
    const std::wstring path = WithoutTrailingSeparators(fullFolder);
    const std::size_t there = ExistingPartLength(
        path, [](std::wstring_view part) { return !Missing(std::wstring(part)); });
    Win32FinalPaths paths;
    const std::optional<std::wstring> lies =
        there == 0 ? std::nullopt : paths.OfFolder(path.substr(0, there));
    if (!lies)
        return WayRule::LinksAndOwners;
    std::wstring place = WithoutTrailingSeparators(WithoutLongPrefix(*lies));
    const std::wstring rest = path.substr(there);
    if (!rest.empty() && rest.front() != L'\\')
        place += L'\\';
    place += rest;
    // A drive's root keeps its separator: "C:" alone names the drive's current folder.
    if (place.size() == 2 && place[1] == L':')
        place += L'\\';
    std::vector<FileIdentity> own;
    for (const std::wstring& folder : ownFolders)
        own.push_back(IdentityAt(folder));
    return WayRuleForPlace(false, place, [&](const std::wstring& folder) {
        const FileIdentity identity = IdentityAt(folder);
        for (const FileIdentity& ownFolder : own) {
            if (SameIdentity(identity, ownFolder))
                return true;
        }
        return false;
    });
}

std::size_t WayLength(const std::wstring& fullFolder)
{
    return 1 + FoldersBelowRoot(WithoutTrailingSeparators(fullFolder)).size();
}

std::string WayRefusal(const WayJudgment& way)
{
    if (way.Sound())
        return {};
    const std::string shown = OwnAnsiPathOrShortForm(way.failed).value_or(WideToAnsi(way.failed));
    return "\"" + shown + "\" " + WayFaultReason(way.fault);
}

}  // namespace core
