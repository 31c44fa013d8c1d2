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

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A folder opened to be read, as itself or, for a link gone through, where it leads.
UniqueFile OpenToRead(const std::wstring& folder, bool asItself)
{
    return UniqueFile(::CreateFileW(
        folder.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES | SYNCHRONIZE, kShareAll, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | (asItself ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
        nullptr));
}

// The owner and the access list of a folder; an unreadable one is nobody's the rule accepts.
void ReadOwners(const std::wstring& folder, bool asItself, IOwnerSource& owners, WayFolder& facts)
{
    const UniqueFile opened = OpenToRead(folder, asItself);
    if (!opened)
        return;
    facts.owner = owners.OwnerOf(opened.Get());
    // Nobody's rules are kept there; the owner says so already.
    if (facts.owner != Owner::NotKept)
        facts.othersMayReplace = owners.OthersMayReplaceEntries(opened.Get());
}

// The step at the link at `link`, by its own facts (asked by its name and its handle opened as
// itself) and where it leads; `leadsTo` where it is followed.
LinkStep StepAt(const std::wstring& link, WayRule rule, IOwnerSource& owners, std::wstring& leadsTo)
{
    const UniqueFile asItself = OpenToRead(link, true);
    if (!asItself)
        return LinkStep::Refused;
    Win32FinalPaths paths;
    return StepAtLink(link, owners.LinkOf(link, asItself.Get()), rule, paths, leadsTo);
}

// Links followed on one way at most: a loop of them ends refused.
constexpr int kMostLinksFollowed = 8;

WayJudgment JudgeWayFrom(const std::wstring& fullFolder, WayRule rule, WalkLinkCheck& links,
                         IOwnerSource* owners, bool heldWay, int followed);

}  // namespace

WayJudgment JudgeWay(const std::wstring& fullFolder, WayRule rule, WalkLinkCheck& links,
                     IOwnerSource* owners, bool heldWay)
{
    return JudgeWayFrom(fullFolder, rule, links, owners, heldWay, 0);
}

namespace {

WayJudgment JudgeWayFrom(const std::wstring& fullFolder, WayRule rule, WalkLinkCheck& links,
                         IOwnerSource* owners, bool heldWay, int followed)
{
    const std::wstring path = AsJudged(fullFolder);
    const std::vector<std::wstring> below = FoldersBelowRoot(path);
    std::vector<std::wstring> way{RootOf(path, below)};
    way.insert(way.end(), below.begin(), below.end());
    Win32OwnerSource systemOwners;
    IOwnerSource& judge = owners != nullptr ? *owners : systemOwners;
    std::wstring leadsTo;
    std::vector<std::wstring> goneThrough;
    const WayVerdict verdict = JudgeWay(way.size(), rule, [&](std::size_t i) {
        WayFolder facts;
        facts.present = !Missing(way[i]);
        if (!facts.present)
            return facts;
        // The walk's check judges each folder once, its parents first (they are by now).
        facts.link = i != 0 && links.LinkOnTheWay(way[i]);
        bool asItself = true;
        // Nothing comes of a link on a way neither held nor judged by a rule that follows links.
        const bool stepsAtLinks =
            heldWay || rule == WayRule::OwnLinks || rule == WayRule::KeptLinksAndOwners;
        if (facts.link && stepsAtLinks && followed < kMostLinksFollowed) {
            const LinkStep step = StepAt(way[i], rule, judge, leadsTo);
            if (step == LinkStep::GoneThrough && heldWay) {
                // A folder of the way from now on; what counts is the folder it opens.
                links.GoThrough(way[i]);
                goneThrough.push_back(way[i]);
                facts.link = false;
                asItself = false;
            } else if (step != LinkStep::Followed) {
                leadsTo.clear();
            }
        }
        if (!facts.link && (rule == WayRule::LinksAndOwners || rule == WayRule::KeptLinksAndOwners))
            ReadOwners(way[i], asItself, judge, facts);
        return facts;
    });
    if (verdict.fault == WayFault::Link && !leadsTo.empty()) {
        // The rest of the way below where the link leads, judged afresh from that volume's root:
        // the link's own folders are not the way any more.
        WalkLinkCheck beyond;
        return JudgeWayFrom(leadsTo + path.substr(way[verdict.at].size()), rule, beyond, owners,
                            heldWay, followed + 1);
    }
    WayJudgment judgment;
    judgment.fault = verdict.fault;
    judgment.judged = path;
    if (!judgment.Sound()) {
        judgment.failed = way[verdict.at];
    } else {
        judgment.missing.assign(way.begin() + verdict.missingFrom, way.end());
        judgment.goneThrough = std::move(goneThrough);
    }
    return judgment;
}

}  // namespace

std::vector<UniqueFile> HoldWay(const std::wstring& fullFolder)
{
    const std::wstring path = AsJudged(fullFolder);
    const std::vector<std::wstring> below = FoldersBelowRoot(path);
    std::vector<std::wstring> way{RootOf(path, below)};
    way.insert(way.end(), below.begin(), below.end());
    std::vector<UniqueFile> held;
    for (const std::wstring& folder : way) {
        UniqueFile opened = HoldFolder([&](unsigned long access, unsigned long share) {
            return UniqueFile(
                ::CreateFileW(folder.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        });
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
    const std::wstring path = AsJudged(fullFolder);
    const std::size_t there = ExistingPartLength(
        path, [](std::wstring_view part) { return !Missing(std::wstring(part)); });
    Win32FinalPaths paths;
    const std::optional<std::wstring> lies =
        there == 0 ? std::nullopt : WhereFolderLies(path.substr(0, there), paths);
    if (!lies)
        return WayRule::LinksAndOwners;
    std::wstring place = *lies;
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
    return 1 + FoldersBelowRoot(AsJudged(fullFolder)).size();
}

std::string WayRefusal(const WayJudgment& way)
{
    if (way.Sound())
        return {};
    const std::string shown = OwnAnsiPathOrShortForm(way.failed).value_or(WideToAnsi(way.failed));
    return "\"" + shown + "\" " + WayFaultReason(way.fault);
}

}  // namespace core
