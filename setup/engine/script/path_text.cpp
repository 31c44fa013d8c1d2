/*
 * Splits and rebuilds Windows-style path texts and command lines. Each function that takes a code
 * page finds delimiters through LastDelimiter, which steps over the byte after every lead byte, so
 * a trail byte equal to '\', ':' or '.' is never taken as a delimiter. The composite helpers reuse
 * the simpler ones: the base name and the bare extension start from ExtractFileName and
 * ExtractFileExt, and CleanPathEnd removes quotes before it drops one trailing backslash. The
 * narrow and wide command-line overloads share one splitting template.
 */
#include "setup/engine/script/path_text.h"

#include <type_traits>

#include "setup/rtl/code_page.h"

namespace setup::engine {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Index of the last character of the text that is one of the delimiters, skipping the trail
// bytes of double-byte characters.
std::size_t LastDelimiter(std::string_view text, std::string_view delimiters,
                          const rtl::CodePageFacts& codePage)
{
    const auto& leadByte = codePage.leadByte;
    // kNone is returned when no delimiter appears, and callers read it as "no folder" or "no
    // extension".
    std::size_t last = kNone;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The cast keeps bytes above 0x7F from becoming negative indexes. On a lead byte the extra
        // ++i skips its trail byte; a lead byte in the last position simply ends the loop.
        if (leadByte[static_cast<unsigned char>(text[i])]) {
            ++i;
            continue;
        }
        if (delimiters.find(text[i]) != std::string_view::npos)
            last = i;
    }
    return last;
}

bool EndsWithBackslash(std::string_view path, const rtl::CodePageFacts& codePage)
{
    // LastDelimiter is used instead of path.back(), so a final trail byte equal to '\' does not
    // count; only a backslash that starts a character ends the path.
    return !path.empty() && LastDelimiter(path, "\\", codePage) == path.size() - 1;
}

}  // namespace

std::string IncludeBackslash(std::string_view path, const rtl::CodePageFacts& codePage)
{
    // An empty path stays empty and does not become a lone backslash, and an existing final
    // backslash is not doubled.
    if (path.empty() || EndsWithBackslash(path, codePage))
        return std::string(path);
    return std::string(path) + '\\';
}

std::string ExcludeBackslash(std::string_view path, const rtl::CodePageFacts& codePage)
{
    // Only one backslash is removed: "C:\a\\" becomes "C:\a\".
    if (EndsWithBackslash(path, codePage))
        path.remove_suffix(1);
    return std::string(path);
}

std::string ExtractFilePath(std::string_view path, const rtl::CodePageFacts& codePage)
{
    // ':' counts as a delimiter so that a bare drive keeps it: "C:file.txt" gives "C:", and
    // "C:\dir\file.txt" gives "C:\dir\".
    const std::size_t at = LastDelimiter(path, "\\:", codePage);
    return at == kNone ? std::string() : std::string(path.substr(0, at + 1));
}

std::string ExtractFileName(std::string_view path, const rtl::CodePageFacts& codePage)
{
    const std::size_t at = LastDelimiter(path, "\\:", codePage);
    return std::string(at == kNone ? path : path.substr(at + 1));
}

std::string ExtractFileExt(std::string_view path, const rtl::CodePageFacts& codePage)
{
    // The last dot counts only when no '\' or ':' follows it. "C:\dir.d\file" finds the '\' at
    // index 8 and returns empty, while "a\b.tar.gz" returns ".gz".
    const std::size_t at = LastDelimiter(path, ".\\:", codePage);
    if (at == kNone || path[at] != '.')
        return {};
    return std::string(path.substr(at));
}

std::string ExtractFileDrive(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':')
        return std::string(path.substr(0, 2));
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // \\server\share: up to the backslash after the share name.
        std::size_t separators = 0;
        // The scan starts after the leading pair and counts separators. For "\\srv\share\dir" the
        // '\' at 5 ends the server and the one at 11 ends the share, giving "\\srv\share". With
        // fewer than two separators the whole path is returned.
        std::size_t i = 2;
        for (; i < path.size(); ++i) {
            if (path[i] == '\\' && ++separators == 2)
                break;
        }
        return std::string(path.substr(0, i));
    }
    return {};
}

std::string ExtractFileBaseName(std::string_view path, const rtl::CodePageFacts& codePage)
{
    const std::string name = ExtractFileName(path, codePage);
    // Only the name is searched for dots, so a dotted folder is never cut. "archive.tar.gz" keeps
    // "archive.tar", and ".profile" gives the empty text because its dot is at index 0.
    const std::size_t at = LastDelimiter(name, ".", codePage);
    return at == kNone ? name : name.substr(0, at);
}

std::string ExtractFileExtNoDot(std::string_view path, const rtl::CodePageFacts& codePage)
{
    const std::string ext = ExtractFileExt(path, codePage);
    return ext.empty() ? ext : ext.substr(1);
}

std::string RemoveDoubleQuotes(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    // Every quote is dropped wherever it stands, not only a surrounding pair: a"b"c gives abc.
    for (char c : text) {
        if (c != '"')
            result += c;
    }
    return result;
}

std::string CleanPathEnd(std::string_view path, const rtl::CodePageFacts& codePage)
{
    return ExcludeBackslash(RemoveDoubleQuotes(path), codePage);
}

std::pair<std::string, std::string> SplitAtFirst(std::string_view text, std::string_view separator)
{
    // An empty separator counts as absent; otherwise find would match it at 0 and return an empty
    // first part.
    const std::size_t at = separator.empty() ? kNone : text.find(separator);
    if (at == kNone)
        return {std::string(text), std::string()};
    // Later separators stay in the second part: "a=b=c" split at "=" gives "a" and "b=c".
    return {std::string(text.substr(0, at)), std::string(text.substr(at + separator.size()))};
}

namespace {

template <typename Char>
std::vector<std::basic_string<Char>> SplitCommandLine(std::basic_string_view<Char> line)
{
    using Unit = std::make_unsigned_t<Char>;
    const auto isBlank = [&](std::size_t i) {
        // Any code unit up to ' ' counts as blank, control characters included, but NUL does not.
        // The comparison is unsigned, so narrow bytes above 0x7F are never blanks.
        return static_cast<Unit>(line[i]) <= Unit(' ') && line[i] != Char(0);
    };
    std::vector<std::basic_string<Char>> arguments;
    std::size_t p = 0;
    for (;;) {
        while (p < line.size() && isBlank(p))
            ++p;
        if (p >= line.size() || line[p] == Char(0))
            return arguments;
        std::basic_string<Char> argument;
        bool quoted = false;
        // Inside quotes, blanks are kept. Quote characters toggle the state and are never copied,
        // so a"b c"d is one argument, ab cd, and "" gives an empty argument.
        while (p < line.size() && line[p] != Char(0) && (quoted || !isBlank(p))) {
            if (line[p] == Char('"'))
                quoted = !quoted;
            else
                argument += line[p];
            ++p;
        }
        arguments.push_back(std::move(argument));
    }
}

}  // namespace

std::vector<std::string> CommandLineArguments(std::string_view commandLine)
{
    return SplitCommandLine(commandLine);
}

std::vector<std::wstring> CommandLineArguments(std::wstring_view commandLine)
{
    return SplitCommandLine(commandLine);
}

std::string ParamStrOf(std::string_view commandLine, int index)
{
    const std::vector<std::string> arguments = CommandLineArguments(commandLine);
    return index >= 0 && static_cast<std::size_t>(index) < arguments.size() ? arguments[index]
                                                                            : std::string();
}

std::string UninstallCommandPath(std::string_view uninstallString)
{
    std::string text(uninstallString);
    // Only the first quote is erased, and then the text from the second quote onward is cut,
    // dropping arguments such as /x. Without a second quote the rest of the text is kept.
    const size_t first = text.find('"');
    if (first != std::string::npos) {
        text.erase(first, 1);
        const size_t second = text.find('"', first);
        if (second != std::string::npos)
            text.erase(second);
    }
    return text;
}

}  // namespace setup::engine
