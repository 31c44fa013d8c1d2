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

// The way's last folder, which another program keeps from being held (it has it open to rename),
// opened as itself, its rules readable, sharing everything: it is there, and can be made in.
void OpenLastToMakeIn(const std::wstring& folder, std::vector<UniqueFile>& way)
{
    UniqueFile opened(::CreateFileW(
        folder.c_str(), FILE_READ_ATTRIBUTES | READ_CONTROL | SYNCHRONIZE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
        FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (opened)
        way.push_back(std::move(opened));
}

}  // namespace

bool HeldWay::Take(const std::wstring& folder, const WayAsk& ask, std::string& reason)
{
    std::wstring asked = AsJudged(folder);
    bool followed = false;
    std::wstring raced;
    // Held before it is judged: the folders judged are the ones the caller goes on to make in. A
    // way the account's own links led elsewhere is held and judged again where they lead; one
    // where another made a missing folder between the judgment and the making is held and judged
    // again as it is now, once.
    for (int pass = 0; pass < 4; ++pass) {
        m_folders.clear();
        std::vector<UniqueFile> way = HoldWay(asked);
        if (ask.lastOpenedToMakeIn && way.size() + 1 == WayLength(asked))
            OpenLastToMakeIn(asked, way);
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
        m_judgment = JudgeWay(asked, ask.rule, links, ask.owners);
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
            reason = "a folder on the way to it, " + Quoted(WayFolderAt(asked, m_folders.size())) +
                     ", cannot be held while the run uses it";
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

std::wstring AsJudged(std::wstring path)
{
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

bool SameSpelling(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace core
