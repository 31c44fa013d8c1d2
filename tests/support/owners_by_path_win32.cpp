/*
 * Answers owner questions from two maps that the tests fill. Set keys an object by the final path
 * the system reports for it, and SetLink keys a link by its folder's final path plus the link's
 * own name. The IOwnerSource calls look up an open handle by its final path. Every key goes
 * through ComparablePath, so two spellings of one object meet. A handle or link with no entry gets
 * a default Answer.
 */
#include "tests/support/owners_by_path_win32.h"

#include <windows.h>

#include <cwctype>

#include "core/unique_handle.h"

namespace testsupport {
namespace {

// Empty when the call fails or the path does not fit: the call then returns the size it needs,
// which is at least 2048.
std::wstring FinalPath(HANDLE object)
{
    wchar_t buffer[2048] = {};
    const DWORD length = ::GetFinalPathNameByHandleW(object, buffer, 2048, FILE_NAME_NORMALIZED);
    return length == 0 || length >= 2048 ? std::wstring() : std::wstring(buffer, length);
}

// The link's own name, under its folder's final path: a short name or another spelling of the
// folder reaches the same key, and the link itself is never opened (that would reach its target).
std::wstring LinkKey(const std::wstring& path)
{
    std::wstring trimmed = path;
    while (trimmed.size() > 3 && (trimmed.back() == L'\\' || trimmed.back() == L'/'))
        trimmed.pop_back();
    const std::size_t cut = trimmed.find_last_of(L"\\/");
    // No separator at all: the bare name is only upper-cased.
    if (cut == std::wstring::npos)
        return ComparablePath(trimmed);
    // A cut at index 2 means the folder is a drive root, as in "C:\link"; keeping its separator
    // opens "C:\" rather than the drive's current folder.
    const std::wstring folder = trimmed.substr(0, cut == 2 ? cut + 1 : cut);
    const core::UniqueFile opened(
        ::CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::wstring base = opened ? FinalPath(opened.Get()) : std::wstring();
    if (base.empty())
        base = folder;
    // A root's final path ends with a separator, and the name part added below starts with one.
    if (base.back() == L'\\')
        base.pop_back();
    // E.g. folder final path "\\?\C:\Data" with "c:\data\link\" gives "C:\DATA\LINK".
    return ComparablePath(base + trimmed.substr(cut));
}

}  // namespace

std::wstring ComparablePath(std::wstring path)
{
    if (path.rfind(L"\\\\?\\", 0) == 0)
        path.erase(0, 4);
    // The size check keeps a root such as "C:\" whole.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    for (wchar_t& c : path)
        c = static_cast<wchar_t>(std::towupper(c));
    return path;
}

std::wstring ComparablePathOf(void* object)
{
    const std::wstring final = FinalPath(static_cast<HANDLE>(object));
    return final.empty() ? final : ComparablePath(final);
}

void OwnersByPath::Set(const std::wstring& path, Answer answer)
{
    // Keyed as the system names it: a short name or another spelling reaches the same object.
    const core::UniqueFile opened(::CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
        nullptr));
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, not its target; when the open or the path
    // read fails, the given spelling becomes the key, and a later Set for the same key replaces
    // the answer.
    const std::wstring final = opened ? FinalPath(opened.Get()) : std::wstring();
    m_answers[ComparablePath(final.empty() ? path : final)] = answer;
}

void OwnersByPath::SetLink(const std::wstring& path, Answer answer)
{
    m_links[LinkKey(path)] = answer;
}

core::IOwnerSource::LinkFacts OwnersByPath::LinkOf(const std::wstring& path, void*)
{
    const auto found = m_links.find(LinkKey(path));
    // The handle argument is unused; a link not set gets Answer{}'s owner and othersMayChange
    // false.
    const Answer answer = found == m_links.end() ? Answer{} : found->second;
    return {answer.owner, answer.othersMayChange};
}

OwnersByPath::Answer OwnersByPath::Of(void* object) const
{
    const auto found = m_answers.find(ComparablePathOf(object));
    return found == m_answers.end() ? Answer{} : found->second;
}

}  // namespace testsupport
