// The walk that holds a way and judges it, making its missing folders through the folder above.
#include "core/held_way_win32.h"

#include <windows.h>

#include "core/link_check_win32.h"
#include "core/link_rule.h"
#include "core/path_way_win32.h"
#include "core/text_convert.h"

namespace core {
namespace {

std::string Quoted(const std::wstring& path)
{
    return "\"" + WideToAnsi(path) + "\"";
}

// The folder `index` of the way to a full folder path: its volume's root first.
std::wstring WayFolderAt(const std::wstring& path, std::size_t index)
{
    const std::vector<std::wstring> below = FoldersBelowRoot(path);
    if (index == 0 || index > below.size())
        return below.empty() ? path : FolderOf(below.front());
    return below[index - 1];
}

std::string WayReason(const WayJudgment& way)
{
    // Spelled alike by the caller's full path and the way's judgment (a drive's root with its
    // separator).
    const bool isFolder = way.failed == way.judged;
    return (isFolder ? "the folder it is in, " : "a folder on the way to it, ") +
           Quoted(way.failed) + ", " + WayFaultReason(way.fault);
}

std::string MakingReason(const std::wstring& folder, FolderOnWay result)
{
    return "the folder " + Quoted(folder) + " on the way to it " +
           (result == FolderOnWay::Taken
                ? "was made by another while the run made it, and again after"
            : result == FolderOnWay::Elsewhere
                ? "was made where its path no longer leads (a folder above it was replaced "
                  "meanwhile), and removed again"
                : "could not be made");
}

std::string NotHeldReason(const std::wstring& folder)
{
    return "a folder on the way to it, " + Quoted(folder) +
           ", cannot be held while the run uses it";
}

bool IsFolderHeld(void* held)
{
    BY_HANDLE_FILE_INFORMATION facts{};
    return ::GetFileInformationByHandle(held, &facts) &&
           (facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The links a held way goes through as given, each held where it leads beside the link itself;
// the first that cannot be, empty when none.
std::wstring HoldWhereLinksLead(std::vector<HeldFolder>& folders,
                                const std::vector<std::wstring>& links, bool knowFound)
{
    for (HeldFolder& folder : folders) {
        bool goneThrough = false;
        for (const std::wstring& link : links)
            goneThrough = goneThrough || SameSpelling(link, folder.path);
        if (!goneThrough)
            continue;
        UniqueFile leadsTo = HoldFolder([&](unsigned long access, unsigned long share) {
            return UniqueFile(::CreateFileW(folder.path.c_str(), access, share, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        });
        if (!leadsTo)
            return folder.path;
        folder.link = std::move(folder.held);
        folder.held = std::move(leadsTo);
        if (knowFound)
            folder.identity = IdentityOf(folder.held.Get());
    }
    return {};
}

}  // namespace

bool HeldWay::Take(const std::wstring& folder, const WayAsk& ask, std::string& reason)
{
    std::wstring asked = AsJudged(folder);
    bool followed = false;
    std::wstring raced;
    // Held before it is judged: the folders judged are the ones the caller goes on to make in. A
    // way the links the rule follows led elsewhere is held and judged again where they lead; one
    // where another made a missing folder between the judgment and the making is held and judged
    // again as it is now, once.
    for (int pass = 0; pass < 4; ++pass) {
        m_folders.clear();
        std::vector<UniqueFile> way = HoldWay(asked);
        for (UniqueFile& held : way) {
            HeldFolder found;
            found.path = WayFolderAt(asked, m_folders.size());
            if (ask.knowFound)
                found.identity = IdentityOf(held.Get());
            found.made = ask.madeBefore && ask.madeBefore(held.Get());
            found.held = std::move(held);
            m_folders.push_back(std::move(found));
        }
        WalkLinkCheck links;
        m_judgment = JudgeWay(asked, ask.rule, links, ask.owners, true);
        const WayJudgment& judgment = m_judgment;
        if (!judgment.Sound()) {
            reason = WayReason(judgment);
            return false;
        }
        if (!SameSpelling(judgment.judged, asked)) {
            if (followed)
                break;
            followed = true;
            asked = judgment.judged;
            continue;
        }
        m_length = WayLength(asked);
        if (m_folders.size() + judgment.missing.size() != m_length) {
            reason = NotHeldReason(WayFolderAt(asked, m_folders.size()));
            return false;
        }
        if (const std::wstring unheld =
                HoldWhereLinksLead(m_folders, judgment.goneThrough, ask.knowFound);
            !unheld.empty()) {
            reason = NotHeldReason(unheld);
            return false;
        }
        // A way's folders are folders: a file at its end (a TEMP naming one) is nothing to make
        // in, whatever the rule says of links.
        if (!m_folders.empty() && !IsFolderHeld(m_folders.back().held.Get())) {
            reason = Quoted(m_folders.back().path) + " is no folder";
            return false;
        }
        if (!ask.makeMissing || judgment.missing.empty())
            return true;
        for (const std::wstring& missing : judgment.missing) {
            HeldFolder next;
            next.path = missing;
            const FolderRules* const rules =
                &missing == &judgment.missing.back() && ask.lastRules ? ask.lastRules : ask.rules;
            const FolderOnWay result = m_folders.empty()
                                           ? FolderOnWay::Failed
                                           : ask.maker(Top(), missing, next.held, rules);
            if (result == FolderOnWay::Made) {
                next.made = true;
                next.identity = IdentityOf(next.held.Get());
                if (ask.onMade)
                    ask.onMade(m_folders.back(), next);
                m_folders.push_back(std::move(next));
                continue;
            }
            if (result == FolderOnWay::Taken && raced.empty()) {
                raced = missing;
                break;
            }
            reason = MakingReason(missing, result);
            return false;
        }
        if (raced.empty() || Whole())
            return true;
    }
    m_judgment.fault = WayFault::Link;
    reason =
        "a folder on the way to it, " + Quoted(asked) + ", " + WayFaultReason(m_judgment.fault);
    return false;
}

void* HeldWay::Top() const
{
    return m_folders.empty() ? nullptr : m_folders.back().held.Get();
}

bool HeldWay::MadeAny() const
{
    for (const HeldFolder& folder : m_folders) {
        if (folder.made)
            return true;
    }
    return false;
}

void* HeldWay::Holding(const FileIdentity& identity) const
{
    for (const HeldFolder& folder : m_folders) {
        if (folder.held && SameIdentity(folder.identity, identity))
            return folder.held.Get();
    }
    return nullptr;
}

void HeldWay::LetGoFrom(const FileIdentity& identity)
{
    for (std::size_t i = 0; i < m_folders.size(); ++i) {
        if (SameIdentity(m_folders[i].identity, identity)) {
            m_folders.erase(m_folders.begin() + static_cast<std::ptrdiff_t>(i), m_folders.end());
            return;
        }
    }
}

bool SameSpelling(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace core
