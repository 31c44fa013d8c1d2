/*
 * Free functions parse a META refresh, split and classify references and resolve them to local
 * paths. Two classes keep capped, newest-first lists: VisitedList holds visited URLs compared
 * ignoring case, and PageHistory holds the documents shown before, with entry 0 rewritten with the
 * state of the page being left on each Push.
 */
#include "setup/htmlview/viewer/link_rules.h"

#include <algorithm>
#include <charconv>

#include "setup/htmlview/util/reference_path.h"
#include "setup/htmlview/util/text.h"

namespace htmlview {

std::optional<MetaRefresh> ParseMetaRefresh(std::string_view httpEquiv, std::string_view content)
{
    if (!EqualsNoCase(Trim(httpEquiv), "refresh"))
        return std::nullopt;
    // The delay is the trimmed text before the first ';' and must be entirely digits: "0;
    // URL=next.htm" gives delay 0, raised to 1 below, and url "next.htm". A delay of "5s" gives no
    // refresh.
    const std::string_view delayText = Trim(content.substr(0, content.find(';')));
    int delay = -1;
    const auto [end, error] =
        std::from_chars(delayText.data(), delayText.data() + delayText.size(), delay);
    if (error != std::errc() || end != delayText.data() + delayText.size() || delay < 0)
        return std::nullopt;
    MetaRefresh refresh;
    refresh.delay = std::max(delay, 1);
    // Lower-casing keeps every index, so the position found in `lower` cuts the original content;
    // the URL keeps its case and is not trimmed.
    const std::string lower = LowerAscii(content);
    if (const auto at = lower.find("url="); at != std::string::npos)
        refresh.url = std::string(content.substr(at + 4));
    return refresh;
}

std::string FolderOf(std::string_view path)
{
    // A colon counts as a separator, so "C:page.htm" gives "C:".
    const auto slash = path.find_last_of("\\/:");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

NameAndAnchor SplitAnchor(std::string_view reference)
{
    const auto hash = reference.find('#');
    if (hash == std::string_view::npos)
        return {std::string(reference), {}};
    return {std::string(reference.substr(0, hash)), std::string(reference.substr(hash + 1))};
}

LinkKind KindOfLinkPath(std::string_view path)
{
    // An extension exists only when the last dot comes after every separator: "dir.v2\readme" has
    // none, while "a.htmlx" is cut to ".HTML" and counts as a page.
    const auto dot = path.find_last_of(".\\/:");
    if (dot == std::string_view::npos || path[dot] != '.')
        return LinkKind::Other;
    const std::string extension = UpperAscii(path.substr(dot, 5));
    if (extension == ".HTM" || extension == ".HTML")
        return LinkKind::Page;
    if (extension == ".BMP" || extension == ".GIF" || extension == ".JPG" || extension == ".JPEG" ||
        extension == ".PNG")
        return LinkKind::Image;
    return LinkKind::Other;
}

std::string ExpandReference(std::string_view reference, const ReferenceContext& context)
{
    const auto scheme = reference.find("://");
    if (scheme != std::string_view::npos && scheme > 0 &&
        LowerAscii(reference).find("file://") == std::string::npos)
        return std::string(reference);
    std::string result = ReferenceToServerPath(Trim(reference), context.serverRoot);
    const auto full = [&](const std::string& path) {
        return context.fullPath ? context.fullPath(path) : path;
    };
    // A single leading backslash is rooted at the server root and made full; a drive letter, a UNC
    // path or the base "DosPath" returns the path as it is.
    const bool rooted = !result.empty() && result[0] == '\\';
    const bool unc = result.size() > 1 && result[0] == '\\' && result[1] == '\\';
    if (rooted && !unc)
        return full(result);
    if ((result.size() > 1 && result[1] == ':') || unc || EqualsNoCase(context.base, "DosPath"))
        return result;
    // A relative path is resolved against the BASE's folder when there is one, otherwise against
    // the current file's folder.
    if (!context.base.empty())
        return full(FolderOf(ReferenceToPath(context.base)) + result);
    return full(FolderOf(context.currentFile) + result);
}

void VisitedList::SetMaxCount(int count)
{
    m_max = std::max(count, 0);
    // Lowering the count drops the oldest URLs from the end.
    if (m_urls.size() > static_cast<std::size_t>(m_max))
        m_urls.resize(m_max);
}

bool VisitedList::Contains(std::string_view url) const
{
    return std::any_of(m_urls.begin(), m_urls.end(),
                       [&](const std::string& known) { return EqualsNoCase(known, url); });
}

bool VisitedList::Remember(const std::string& url)
{
    if (m_max <= 0)
        return false;
    const auto found = std::find_if(m_urls.begin(), m_urls.end(), [&](const std::string& known) {
        return EqualsNoCase(known, url);
    });
    // A URL already first leaves the list unchanged; one found further down moves to the front and
    // also returns false.
    if (found == m_urls.begin() && found != m_urls.end())
        return false;
    const bool isNew = found == m_urls.end();
    if (!isNew)
        m_urls.erase(found);
    m_urls.insert(m_urls.begin(), url);
    // A new URL past the cap pushes the oldest one out.
    if (m_urls.size() > static_cast<std::size_t>(m_max))
        m_urls.resize(m_max);
    return isNew;
}

bool PageHistory::SetMaxCount(int count)
{
    if (count < 0 || count == m_max)
        return false;
    // Lowering the count empties the whole history; raising it keeps the entries.
    const bool emptied = count < m_max && Reset();
    m_max = count;
    return emptied;
}

bool PageHistory::Push(const Entry& left, const Entry& shown)
{
    // Nothing is recorded without room, without a shown file, or when the left and shown places
    // are the same.
    if (m_max < 1 || shown.file.empty() ||
        (left.file == shown.file && left.kind == shown.kind && left.position == shown.position))
        return false;
    if (!m_entries.empty() && !left.file.empty()) {
        // The front entry was recorded as `shown` by the previous push and is replaced with the
        // fuller state of the page now being left.
        m_entries.front() = left;
        // What was typed is worth keeping only for a page that was left.
        if (left.file == shown.file)
            m_entries.front().formValues.clear();
    }
    m_entries.insert(m_entries.begin(), shown);
    if (m_entries.size() > static_cast<std::size_t>(m_max))
        m_entries.erase(m_entries.begin() + m_max);
    return true;
}

bool PageHistory::Reset()
{
    const bool had = !m_entries.empty();
    m_entries.clear();
    return had;
}

}  // namespace htmlview
