/*
 * Pure helpers for binding and running wizard pages: path text for folder controls, window
 * placement, caption suffix, progress parsing, browsed-folder text, the scroll-to-end test, link
 * classification and default document names. Most take only values and return text or a decision.
 * PlacePage is the exception: it reads and updates the PagePlacement passed to it, so callers must
 * keep one placement object across pages for positions to carry over.
 */
#include "setup/wizard/page_decisions.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "setup/engine/script/path_text.h"
#include "setup/htmlview/util/reference_path.h"
#include "setup/rtl/code_page.h"

namespace setup::wizard {

namespace {

std::string Upper(std::string_view text)
{
    return rtl::AnsiUpperCase(text);
}

std::string WithBackslash(std::string_view path)
{
    // An empty path gives "\".
    std::string result(path);
    if (result.empty() || result.back() != '\\')
        result += '\\';
    return result;
}

// The folder part of the path without its trailing backslash.
std::string ParentOf(std::string_view path)
{
    std::string trimmed(path);
    // Trailing backslashes are trimmed first so that a folder path yields its parent rather than
    // itself; a lone "\" is kept.
    while (trimmed.size() > 1 && trimmed.back() == '\\')
        trimmed.pop_back();
    return engine::ExtractFilePath(trimmed);
}

}  // namespace

std::string CollapseBackslashes(std::string_view path)
{
    std::string result;
    result.reserve(path.size());
    // Each run of backslashes becomes one: "C:\\\Dir" gives "C:\Dir".
    for (char c : path) {
        if (c == '\\' && !result.empty() && result.back() == '\\')
            continue;
        result += c;
    }
    // A leading double backslash is restored after collapsing, so "\\srv\\a" gives "\\srv\a".
    if (path.substr(0, 2) == "\\\\")
        result.insert(result.begin(), '\\');
    return result;
}

std::string NearestExistingFolder(std::string_view path,
                                  const std::function<bool(const std::string&)>& folderExists)
{
    std::string folder(path);
    // Climbs one parent at a time until the folder exists. It gives up with empty text once the
    // parent stops changing or reaches "\". Empty input returns empty.
    while (!folder.empty() && !folderExists(folder)) {
        const std::string parent = WithBackslash(ParentOf(folder));
        if (parent == folder || parent == WithBackslash(folder) || parent == "\\")
            return {};
        folder = parent;
    }
    return folder;
}

std::string TargetDirTail(std::string_view targetDir, std::string_view nearestFolder)
{
    if (nearestFolder.empty())
        return {};
    // The prefix is skipped by length alone, without comparing text. With target "C:\A\B\C" and
    // nearest "C:\A\", it returns "B\C"; it returns empty when the target is no longer than the
    // prefix.
    const std::size_t skip = WithBackslash(nearestFolder).size();
    return skip >= targetDir.size() ? std::string() : std::string(targetDir.substr(skip));
}

PagePosition PlacePage(PagePlacement& placement, int width, int height, int screenWidth,
                       int screenHeight)
{
    // A size change forces recentring even if no recentre was requested.
    if (!placement.recentreNext &&
        (width != placement.lastWidth || height != placement.lastHeight))
        placement.recentreNext = true;
    PagePosition position{placement.lastLeft, placement.lastTop};
    if (placement.recentreNext) {
        // For example, a 500 by 400 page on a 1920 by 1080 screen is placed at (710, 340).
        position = {(screenWidth - width) / 2, (screenHeight - height) / 2};
        placement.lastWidth = width;
        placement.lastHeight = height;
    }
    // The request is consumed by every call, and the position used is remembered for the next
    // page.
    placement.recentreNext = false;
    placement.lastLeft = position.left;
    placement.lastTop = position.top;
    return position;
}

std::string ApplyCaptionSuffix(std::string caption, std::string_view suffix, bool logoSwitch)
{
    // An empty suffix leaves the caption unchanged.
    if (suffix.empty())
        return caption;
    const std::size_t at = caption.find(suffix);
    // With the switch set, the first occurrence of the suffix is removed; without it, the suffix
    // is appended only when it is absent, so repeated calls add it just once.
    if (logoSwitch) {
        if (at != std::string::npos)
            caption.erase(at, suffix.size());
    } else if (at == std::string::npos) {
        caption += suffix;
    }
    return caption;
}

int ClampProgressPercent(std::string_view value)
{
    const std::string text(value);
    char* end = nullptr;
    errno = 0;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be a base-10 number. Empty text, trailing characters, overflow or
    // leading whitespace (which strtoll would skip) all give 100. For example, "42" gives 42, "-3"
    // gives 0, "150" gives 100 and " 42" gives 100.
    if (text.empty() || end != text.c_str() + text.size() || errno == ERANGE ||
        std::isspace(static_cast<unsigned char>(text.front())))
        return 100;
    if (number > 100)
        return 100;
    if (number < 0)
        return 0;
    return static_cast<int>(number);
}

std::string BrowsedFolderText(std::string_view targetDirAtShow, std::string_view targetDirTail,
                              std::string_view chosenFolder)
{
    // The comparison ignores case and drops the chosen folder's trailing backslashes. If the
    // chosen folder is the base or one of its ancestors, the base is kept.
    const std::string base(targetDirAtShow.empty() ? chosenFolder : targetDirAtShow);
    const std::string upperBase = Upper(base);
    std::string upperChosen = Upper(chosenFolder);
    while (!upperChosen.empty() && upperChosen.back() == '\\')
        upperChosen.pop_back();
    const bool withinBase =
        upperBase.compare(0, upperChosen.size(), upperChosen) == 0 &&
        (upperBase.size() == upperChosen.size() || upperBase[upperChosen.size()] == '\\');
    if (withinBase)
        return base;
    // Otherwise the tail is re-rooted: chosen "D:\Tools" with tail "App" gives "D:\Tools\App".
    return WithBackslash(chosenFolder) + std::string(targetDirTail);
}

bool IsScrolledToEnd(const ScrollState& scroll)
{
    // Computed in long long so that a maximum minus a position cannot overflow. A negative
    // remainder counts as the end. With maximum 100 and position 80, a page of 20 is at the end
    // and a page of 10 is not.
    const long long left = static_cast<long long>(scroll.maximum) - scroll.position;
    return left < 0 || scroll.page >= left;
}

std::string MetaRefreshUrlToPath(std::string_view url)
{
    // The viewer's own reading of a link as a file.
    return htmlview::ReferenceToPath(url);
}

HotSpotAction ClassifyHotSpot(std::string_view link)
{
    HotSpotAction action;
    const std::string upper = Upper(link);
    const std::size_t colon = link.find(':');
    // A colon at index 0 or 1, as in "C:\x", is treated as having no scheme, so drive paths count
    // as local.
    const bool noScheme = colon == std::string_view::npos || colon < 2;
    if (noScheme || upper.find("FILE:") != std::string::npos) {
        // A local link is cut to 255 characters, and its parameters start after the first space,
        // or after the first '?' when there is no space.
        std::string path(link.substr(0, 255));
        std::size_t split = path.find(' ');
        if (split == std::string::npos)
            split = path.find('?');
        if (split != std::string::npos) {
            action.parameters = path.substr(split + 1);
            path.erase(split);
        }
        action.path = path;
        return action;  // the kind follows from the expanded path (LocalLinkKind)
    }
    // Only mailto and http links go to the shell; any other link keeps the default action.
    if (upper.find("MAILTO:") != std::string::npos || upper.find("HTTP:") != std::string::npos) {
        action.kind = HotSpotAction::OpenWithShell;
        action.path = std::string(link);
    }
    return action;
}

HotSpotAction::Kind LocalLinkKind(std::string_view expandedPath)
{
    // The extension is compared ignoring case: ".wav" plays, ".exe" starts, and anything else is
    // left to the viewer.
    const std::string extension = Upper(engine::ExtractFileExt(expandedPath));
    if (extension == ".WAV")
        return HotSpotAction::PlaySound;
    if (extension == ".EXE")
        return HotSpotAction::StartProgram;
    return HotSpotAction::LeaveToViewer;
}

std::string QuotedCommandLine(std::string_view program, std::string_view parameters)
{
    // The program is always quoted, and a space plus parameters is added only when parameters are
    // given.
    std::string line = "\"" + std::string(program) + "\"";
    if (!parameters.empty())
        line += " " + std::string(parameters);
    return line;
}

std::vector<std::string> DefaultDocumentNames(bool richEdit, int tag, std::string_view language)
{
    // Tag 2 means the licence and any other Tag the readme. Rich edits try RTF before TXT, and
    // each tries the language's file before the generic one.
    const std::string base = tag == 2 ? "license." : "readme.";
    const std::string lang(language);
    if (richEdit)
        return {base + lang + ".rtf", base + "rtf", base + lang + ".txt", base + "txt"};
    return {base + lang + ".txt", base + "txt"};
}

std::string MissingDocumentText(bool richEdit, int tag, std::string_view language)
{
    const std::string name = tag == 2 ? "license" : "readme";
    const std::string lang(language);
    const std::string tail = " file to your project as a support file/creative to display it here.";
    if (richEdit)
        return "Add a " + name + "." + lang + ".rtf or " + name + ".rtf, or " + name + "." + lang +
               ".txt or " + name + ".txt" + tail;
    return "Add a " + name + "." + lang + ".txt or " + name + ".txt" + tail;
}

std::vector<std::string> IndexPageNames(std::string_view language)
{
    return {"index." + std::string(language) + ".htm", "index.htm"};
}

}  // namespace setup::wizard
