/*
 * Decides whether a folder tree or a registry tree may be removed, without touching the file
 * system or the registry. A path is taken apart into its volume and its folder names, with Windows
 * names folded to lower case, and spellings that are empty, relative, device names or roots, or
 * that hold wildcards, streams or dot segments, are refused with their reason. A path that passes
 * is allowed only when it lies strictly below one of the given roots, parsed the same way. Also
 * holds the program's own scratch folder, removed at exit, and the text shown for each verdict.
 */
#include "tests/support/scratch_removal.h"

#include <algorithm>
#include <optional>
#include <random>

namespace testsupport {
namespace {

// An absolute path taken apart: the volume ("c:", "\\server\share", "/") and the folder names
// below it, compared as the file system compares them.
struct Parsed
{
    // Windows volumes are stored folded, such as "c:" or "\\server\share"; POSIX paths always have
    // "/".
    std::wstring volume;
    std::vector<std::wstring> names;
};

// Only A to Z are folded, so any other letter must match exactly between a path and its root.
wchar_t FoldAscii(wchar_t c)
{
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

std::wstring Folded(std::wstring_view text)
{
    std::wstring folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
    return folded;
}

// Only text is folded, so prefix must already be lower case, as every caller here passes it.
bool StartsWithFolded(std::wstring_view text, std::wstring_view prefix)
{
    return text.size() >= prefix.size() && Folded(text.substr(0, prefix.size())) == prefix;
}

bool IsDriveLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

// Empty parts are kept: two separators in a row give an empty part between them, a trailing
// separator gives an empty last part, and an empty text gives one empty part.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::wstring_view::npos ? end : end - start));
        if (end == std::wstring_view::npos)
            return parts;
        start = end + 1;
    }
}

// The folder names below a Windows volume. Win32 drops a name's trailing dots and spaces, so a
// name made of them alone ("..", "...", " .") would climb or stay put: refused.
std::optional<std::vector<std::wstring>> WindowsNames(std::wstring_view rest)
{
    std::vector<std::wstring> names;
    for (std::wstring_view name : Split(rest, L'\\')) {
        if (name.empty())
            continue;
        // A colon inside a name would name a stream, as in "scratch_1:stream", so it is refused
        // along with wildcards, quotes, angle brackets and pipes.
        if (name.find_first_of(L"*?:\"<>|") != std::wstring_view::npos)
            return std::nullopt;
        const std::size_t kept = name.find_last_not_of(L". ");
        if (kept == std::wstring_view::npos)
            return std::nullopt;
        // Trailing dots and spaces are trimmed as Win32 trims them, so "Temp." matches a root's
        // "temp".
        names.push_back(Folded(name.substr(0, kept + 1)));
    }
    return names;
}

std::optional<Parsed> ParseWindows(std::wstring text, RemovalVerdict& why)
{
    // The copy lets forward slashes become backslashes, so "C:/" and "//server/share" parse as
    // their backslash spellings.
    std::replace(text.begin(), text.end(), L'/', L'\\');
    std::wstring_view path = text;
    bool unc = false;
    if (StartsWithFolded(path, L"\\\\?\\") || StartsWithFolded(path, L"\\??\\")) {
        path.remove_prefix(4);
        if (StartsWithFolded(path, L"unc\\")) {
            path.remove_prefix(4);
            unc = true;
        } else if (path.size() < 3 || !IsDriveLetter(path[0]) || path[1] != L':' ||
                   path[2] != L'\\') {
            why = RemovalVerdict::Device;  // "\\?\Volume{...}\", "\\?\GLOBALROOT\..."
            return std::nullopt;
        }
    } else if (StartsWithFolded(path, L"\\\\.\\")) {
        why = RemovalVerdict::Device;
        return std::nullopt;
    } else if (StartsWithFolded(path, L"\\\\")) {
        path.remove_prefix(2);
        unc = true;
    }

    Parsed parsed;
    std::wstring_view rest;
    if (unc) {
        // A server and a share are both needed: "\\server" gives one part and counts as a share
        // root, while "\\\server\share\x" starts with an empty server name and is Unclear.
        const std::vector<std::wstring_view> parts = Split(path, L'\\');
        if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) {
            why = parts.size() >= 2 && parts[0].empty() ? RemovalVerdict::Unclear
                                                        : RemovalVerdict::DriveRoot;
            return std::nullopt;
        }
        if (parts[0].find_first_of(L"*?:\"<>|") != std::wstring_view::npos ||
            parts[1].find_first_of(L"*?:\"<>|") != std::wstring_view::npos) {
            why = RemovalVerdict::Unclear;
            return std::nullopt;
        }
        parsed.volume = L"\\\\" + Folded(parts[0]) + L"\\" + Folded(parts[1]);
        // For "server\share\x" this is 6 + 1 + 5 = 12, leaving "\x"; an empty rest, as for
        // "server\share" or "server\share\", ends as DriveRoot in Parse.
        const std::size_t shareEnd = parts[0].size() + 1 + parts[1].size();
        rest = path.substr(std::min(shareEnd, path.size()));
    } else if (path.size() >= 2 && IsDriveLetter(path[0]) && path[1] == L':') {
        if (path.size() == 2 || path[2] != L'\\') {
            why = RemovalVerdict::Relative;  // "C:" and "C:name" follow drive C's current folder
            return std::nullopt;
        }
        // Only "x:" is kept as the volume, and the rest starts at its backslash, so "C:\" names
        // nothing and becomes DriveRoot in Parse.
        parsed.volume = Folded(path.substr(0, 2));
        rest = path.substr(2);
    } else if (!path.empty() && path[0] == L'\\') {
        // Below the current drive's root: "\" is that root itself.
        why = path.find_first_not_of(L'\\') == std::wstring_view::npos ? RemovalVerdict::DriveRoot
                                                                       : RemovalVerdict::Relative;
        return std::nullopt;
    } else {
        // Anything else, a leading space before a drive letter included, depends on the current
        // folder.
        why = RemovalVerdict::Relative;
        return std::nullopt;
    }

    std::optional<std::vector<std::wstring>> names = WindowsNames(rest);
    if (!names) {
        // Whatever WindowsNames refused, a wildcard or a name of dots and spaces, is reported as
        // Unclear.
        why = RemovalVerdict::Unclear;
        return std::nullopt;
    }
    parsed.names = std::move(*names);
    return parsed;
}

// Names are kept as written, so "/TMP/x" is not inside "/tmp"; doubled slashes are skipped, and
// anything not starting with "/", Windows spellings included, is Relative.
std::optional<Parsed> ParsePosix(std::wstring_view path, RemovalVerdict& why)
{
    if (path.empty() || path[0] != L'/') {
        why = RemovalVerdict::Relative;
        return std::nullopt;
    }
    Parsed parsed;
    parsed.volume = L"/";
    for (std::wstring_view name : Split(path, L'/')) {
        if (name.empty())
            continue;
        if (name == L"." || name == L"..") {
            why = RemovalVerdict::Unclear;
            return std::nullopt;
        }
        parsed.names.emplace_back(name);
    }
    return parsed;
}

// The checks run in a fixed order: empty, then an embedded NUL, then the style's own parse, then a
// parse that named no folder.
std::optional<Parsed> Parse(std::wstring_view path, PathStyle style, RemovalVerdict& why)
{
    if (path.empty()) {
        why = RemovalVerdict::Empty;
        return std::nullopt;
    }
    if (path.find(L'\0') != std::wstring_view::npos) {
        why = RemovalVerdict::Unclear;  // the system would read only the part before it
        return std::nullopt;
    }
    std::optional<Parsed> parsed =
        style == PathStyle::Windows ? ParseWindows(std::wstring(path), why) : ParsePosix(path, why);
    // Every spelling of a root, such as "//", "C:/" or "\\?\UNC\server\share", arrives here with
    // no names, so DriveRoot is set in one place.
    if (parsed && parsed->names.empty()) {
        why = RemovalVerdict::DriveRoot;
        return std::nullopt;
    }
    return parsed;
}

// The path needs more names than the root, so the root itself and its parents fail; names are
// compared whole, so "temporary" is not inside "temp".
bool StrictlyInside(const Parsed& path, const Parsed& root)
{
    return path.volume == root.volume && path.names.size() > root.names.size() &&
           std::equal(root.names.begin(), root.names.end(), path.names.begin());
}

}  // namespace

// The path's own fault is returned before any root is looked at; a root that fails to parse, being
// empty, relative or a root, is skipped and so allows nothing, and OutsideScratch comes only for a
// well-formed path below no root.
RemovalVerdict JudgeTreeRemoval(std::wstring_view path, const std::vector<std::wstring>& roots,
                                PathStyle style)
{
    RemovalVerdict why = RemovalVerdict::Allowed;
    const std::optional<Parsed> parsed = Parse(path, style, why);
    if (!parsed)
        return why;
    for (const std::wstring& root : roots) {
        RemovalVerdict ignored = RemovalVerdict::Allowed;
        const std::optional<Parsed> parsedRoot = Parse(root, style, ignored);
        if (parsedRoot && StrictlyInside(*parsed, *parsedRoot))
            return RemovalVerdict::Allowed;
    }
    return RemovalVerdict::OutsideScratch;
}

KeyVerdict JudgeKeyTreeRemoval(std::wstring_view subKey)
{
    if (subKey.empty())
        return KeyVerdict::Empty;
    if (subKey.find(L'\0') != std::wstring_view::npos || subKey[0] == L'\\')
        return KeyVerdict::Unclear;
    // Only one trailing separator is dropped: "Software\Tests" followed by two separators keeps an
    // empty last name and is Unclear.
    if (subKey.back() == L'\\')
        subKey.remove_suffix(1);
    const std::vector<std::wstring_view> names = Split(subKey, L'\\');
    // Wildcards are not looked at here, so "*" counts as an ordinary key name.
    if (std::any_of(names.begin(), names.end(),
                    [](std::wstring_view name) { return name.empty(); }))
        return KeyVerdict::Unclear;
    // At least two names, as in "Software\Tests", are needed.
    return names.size() < 2 ? KeyVerdict::RootLevel : KeyVerdict::Allowed;
}

// The function-local static is built on the first call and destroyed at program exit, which
// removes the folder through RemoveScratchTree; the random number keeps runs apart, and if
// create_directories throws, the static stays unbuilt and the next call tries again.
const std::filesystem::path& ProgramScratchFolder()
{
    struct Folder
    {
        Folder()
            : path(std::filesystem::temp_directory_path() /
                   ("test-program-" + std::to_string(std::random_device{}())))
        {
            std::filesystem::create_directories(path);
        }
        ~Folder() { RemoveScratchTree(path); }
        std::filesystem::path path;
    };
    static const Folder folder;
    return folder.path;
}

// "?" covers a value outside the enumerators.
const char* Describe(RemovalVerdict verdict)
{
    switch (verdict) {
        case RemovalVerdict::Allowed:
            return "allowed";
        case RemovalVerdict::Empty:
            return "an empty path";
        case RemovalVerdict::Relative:
            return "a relative or drive-relative path";
        case RemovalVerdict::DriveRoot:
            return "a drive, share or file-system root";
        case RemovalVerdict::Device:
            return "a device or volume name";
        case RemovalVerdict::Unclear:
            return "wildcards, dot segments or stray characters";
        case RemovalVerdict::OutsideScratch:
            return "not inside the temporary folder or the build tree";
    }
    return "?";
}

const char* Describe(KeyVerdict verdict)
{
    switch (verdict) {
        case KeyVerdict::Allowed:
            return "allowed";
        case KeyVerdict::Empty:
            return "the root key itself";
        case KeyVerdict::RootLevel:
            return "a key directly below the root";
        case KeyVerdict::Unclear:
            return "an empty key name or a stray character";
    }
    return "?";
}

}  // namespace testsupport
