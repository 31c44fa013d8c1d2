/*
 * Turns an HTML page into the lines of text a reader sees, in one pass over the input. Tags are
 * dropped, style and script blocks are skipped, and entities are replaced through Entity.
 * Characters build up in a current line, which endLine trims and keeps when something is left. A
 * newline in the source ends a line. A tag that is not an inline one adds a space, so words in
 * neighbouring cells or blocks stay apart, and runs of spaces later collapse to one.
 */
#include "demo/html_text.h"

#include <cstdlib>

namespace demo {
namespace {

// Case-insensitive prefix test at a position. Only the text side is lowered, so word must be given
// in lower case. Running off the end of text returns false: "<SCRIPT" matches "script" at 1.
bool StartsWithAt(const std::string& text, std::size_t at, const char* word)
{
    for (std::size_t i = 0; word[i]; ++i) {
        if (at + i >= text.size() ||
            std::tolower(static_cast<unsigned char>(text[at + i])) != word[i])
            return false;
    }
    return true;
}

// "&#233;", "&amp;", "&nbsp;" and "&copy;" as text; anything else as written.
std::string Entity(const std::string& name)
{
    // Only decimal references: "#65" gives "A", while "#233", "#0" and "#x41" (strtol reads 0 in
    // base 10) all give "?".
    if (name.size() > 1 && name[0] == '#') {
        const long code = std::strtol(name.c_str() + 1, nullptr, 10);
        if (code > 0 && code < 0x80)
            return std::string(1, static_cast<char>(code));
        return "?";
    }
    if (name == "amp")
        return "&";
    if (name == "lt")
        return "<";
    if (name == "gt")
        return ">";
    if (name == "nbsp")
        return " ";
    if (name == "copy")
        return "(c)";
    // An unknown name is written back with its ampersand and semicolon, so "&foo;" stays as it
    // was.
    return "&" + name + ";";
}

}  // namespace

std::vector<std::string> HtmlTextLines(const std::string& html)
{
    std::vector<std::string> lines;
    std::string line;
    // A space is kept only after a kept character that is not a space, which drops leading spaces
    // and collapses runs. "  a   b " becomes "a b" once the trailing space is popped. A line empty
    // after this is not kept, so blank lines and lines of only tags leave no entry.
    const auto endLine = [&] {
        std::string trimmed;
        for (char c : line)
            if (!(c == ' ' && (trimmed.empty() || trimmed.back() == ' ')))
                trimmed += c;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        if (!trimmed.empty())
            lines.push_back(trimmed);
        line.clear();
    };
    for (std::size_t at = 0; at < html.size();) {
        const char c = html[at];
        if (c == '<') {
            // After "<style" or "<script", jumps to the matching closing tag, which the '>' search
            // below then consumes. With no closing tag, the rest of the input is skipped.
            for (const char* block : {"style", "script"}) {
                if (StartsWithAt(html, at + 1, block)) {
                    const std::size_t end = html.find(std::string("</") + block, at);
                    at = end == std::string::npos ? html.size() : end;
                }
            }
            const std::size_t close = html.find('>', at);
            // Cells, breaks and blocks part words; font, bold, link and span tags do not.
            std::size_t nameAt = at + 1 + (at + 1 < html.size() && html[at + 1] == '/');
            // The trailing '>' or ' ' tells "<b>" and "<b class" apart from "<br>" and "<body",
            // and "<a href" apart from "<abbr".
            for (const char* inline_ : {"font", "b>", "b ", "i>", "a ", "a>", "span"}) {
                if (StartsWithAt(html, nameAt, inline_))
                    nameAt = std::string::npos;
                if (nameAt == std::string::npos)
                    break;
            }
            // A tag with no closing '>' swallows the rest of the input.
            at = close == std::string::npos ? html.size() : close + 1;
            // Breaks, cells, comments and every other non-inline tag part the words with a space.
            if (nameAt != std::string::npos)
                line += ' ';
        } else if (c == '&') {
            const std::size_t semicolon = html.find(';', at);
            // An ampersand with no semicolon within 8 characters stays literal, and scanning
            // resumes just after it. "&nbsp;" at 0 has its semicolon at 5, so it is decoded.
            if (semicolon == std::string::npos || semicolon - at > 8) {
                line += c;
                ++at;
            } else {
                line += Entity(html.substr(at + 1, semicolon - at - 1));
                at = semicolon + 1;
            }
        } else if (c == '\n') {
            endLine();
            ++at;
        } else {
            // Carriage returns are dropped so CRLF lines end cleanly at the '\n'. Tabs become
            // spaces that endLine can collapse.
            if (c != '\r')
                line += c == '\t' ? ' ' : c;
            ++at;
        }
    }
    // Keeps a last line that has no newline after it.
    endLine();
    return lines;
}

}  // namespace demo
