// "Parse String" and "Extract Path": texts and paths cut into parts.
#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/fast_strings.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/statements/statements_variables.h"
#include "setup/rtl/int_text.h"

namespace setup::engine {

namespace {

// Characters from a 1-based start position to the end; a start below 1 counts as 1.
std::string TailFrom(const std::string& text, std::int64_t start)
{
    // Start 0 gives the whole text; a start past the end gives "".
    if (start < 1)
        start = 1;
    if (start > static_cast<std::int64_t>(text.size()))
        return {};
    return text.substr(static_cast<std::size_t>(start - 1));
}

// The first count characters; a count below 0 counts as 0.
std::string HeadOf(const std::string& text, std::int64_t count)
{
    if (count <= 0)
        return {};
    // substr stops at the end, so a count past the length gives the whole text.
    return text.substr(0, static_cast<std::size_t>(count));
}

}  // namespace

// Positions are found in searchText but cut from text, so the two must line up character for
// character. The first part is HeadOf(text, pos - cut) and the second TailFrom(text, pos + skip).
// Mode 1 with "a,b,c" and ",": rfind gives 3, pos 4, so "a,b" and "c"; with no delimiter all the
// text goes to the second part. Mode 2 with "abcdef" and "2" gives "ab" and "cdef", and "0" gives
// "" and the whole text. Mode 3 with "2" gives "abcd" and "ef".
ParsedParts ParseStringParts(const std::string& text, const std::string& searchText,
                             const std::string& searchDelimiter, std::int32_t mode)
{
    const auto length = static_cast<std::int64_t>(searchText.size());
    const auto delimiterLength = static_cast<std::int64_t>(searchDelimiter.size());
    std::int64_t pos = 0;
    std::int64_t skip = 1;
    std::int64_t cut = 1;
    switch (mode) {
        case 0: {
            skip = delimiterLength;
            const int found = searchDelimiter.empty()
                                  ? 0
                                  : SearchText(searchDelimiter, searchText, true, 1, true);
            // With no match, pos sits one past the end: the whole text goes to the first part and
            // the second is empty.
            pos = found > 0 ? found : length + 1;
            break;
        }
        case 1: {
            skip = delimiterLength;
            const std::size_t last =
                searchDelimiter.empty() ? std::string::npos : searchText.rfind(searchDelimiter);
            if (last == std::string::npos) {
                pos = 1;
                skip = 0;
            } else {
                pos = static_cast<std::int64_t>(last) + 1;
            }
            break;
        }
        case 2:
            if (const auto count = rtl::TryStrToInt(searchDelimiter)) {
                cut = 0;
                pos = *count;
                if (*count == 0) {
                    pos = 1;
                    cut = 1;
                    skip = -1;
                }
            }
            break;
        case 3:
            if (const auto count = rtl::TryStrToInt(searchDelimiter)) {
                cut = 0;
                pos = length - *count;
            }
            break;
        default:
            break;
    }
    // A non-numeric count, an unknown mode, or a mode 3 count equal to the length leaves pos at 0,
    // and both parts come back empty.
    if (pos == 0)
        return {};
    return {HeadOf(text, pos - cut), TailFrom(text, pos + skip)};
}

void ParseStringStatement(StatementContext& statement, const rtl::CodePageFacts& codePage)
{
    const std::string text = ExpandedNormalizedParam(statement, 1);
    const std::string delimiter = ExpandedNormalizedParam(statement, 2);
    const ResultVariable firstResult(statement, RawParam(statement, 3));
    const ResultVariable secondResult(statement, RawParam(statement, 4));
    const std::int32_t mode = TextToInt32(RawParam(statement, 5));
    const bool ignoreCase = TextToBool(RawParam(statement, 7));
    // Case is ignored by searching lowercased copies while cutting the original, so the results
    // keep their case.
    ParsedParts parts = ignoreCase ? ParseStringParts(text, LowerCaseWith(codePage, text),
                                                      LowerCaseWith(codePage, delimiter), mode)
                                   : ParseStringParts(text, text, delimiter, mode);
    // Trimming happens after the split, so it never shifts the cut.
    if (TextToBool(RawParam(statement, 6))) {
        parts.first = TrimText(parts.first);
        parts.second = TrimText(parts.second);
    }
    firstResult.Assign(parts.first);
    secondResult.Assign(parts.second);
}

std::string ExtractPathPart(const std::string& path, std::int32_t part)
{
    switch (part) {
        case 0:
            return ExtractFileName(path);
        case 1:
            return ExtractFileBaseName(path);
        case 2:
            return ExtractFileExtNoDot(path);
        case 3:
            return ExtractFilePath(path);
        case 4:
            // The directory part is taken twice with its trailing backslash dropped between,
            // giving the directory one level above.
            return ExtractFilePath(ExcludeBackslash(ExtractFilePath(path)));
        case 5:
            return IncludeBackslash(ExtractFileDrive(path));
        case 6:
            // The literal is two backslashes, so each doubled backslash collapses to one.
            return StrReplace(path, "\\\\", "\\", kReplaceAll);
        default:
            // Any other part number returns the path unchanged.
            return path;
    }
}

}  // namespace setup::engine
