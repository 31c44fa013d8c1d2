/*
 * Provides ASCII case folding and comparison, trimming, and strict number parsers that give
 * nullopt unless the whole text is used. Case changes touch only the bytes a-z and A-Z, except
 * ChangeLetterCase, which also maps the Latin-1 letter ranges by the fixed 0x20 offset.
 * EqualsNoCase and StartsWithNoCase build on the single-character UpperAscii.
 */
#include "setup/htmlview/util/text.h"

#include <charconv>
#include <cstdlib>

namespace htmlview {

char UpperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string LowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string UpperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = UpperAscii(c);
    return result;
}

bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

char16_t ChangeLetterCase(char16_t c, bool upper)
{
    // Lower Latin-1 letters run from U+00E0 to U+00FE without U+00F7, and upper ones from U+00C0
    // to U+00DE without U+00D7. Each pair differs by 0x20, so U+00E9 becomes U+00C9. U+00DF and
    // U+00FF fall outside both ranges and stay as they are.
    const bool isLower = (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    const bool isUpper = (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    if (upper && isLower)
        return static_cast<char16_t>(c - 0x20);
    if (!upper && isUpper)
        return static_cast<char16_t>(c + 0x20);
    return c;
}

std::string_view Trim(std::string_view text)
{
    // Every byte at or below the space is removed, control characters included. The unsigned cast
    // keeps bytes 0x80 and above from reading as negative, which would make them count as space.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Different lengths fail at once; otherwise the bytes are compared one by one after ASCII
    // upper-casing.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i]))
            return false;
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size is checked first, so substr never reaches past the text.
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::optional<double> ParseDecimal(std::string_view text)
{
    std::size_t i = 0;
    bool negative = false;
    // The sign is kept out of the text given to strtod and applied to the result.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digitsStart = i;
    bool anyDigit = false;
    while (i < text.size() && IsAsciiDigit(text[i])) {
        ++i;
        anyDigit = true;
    }
    // A fraction may stand on either side of the point: ".5" and "5." pass, while "." alone fails
    // for want of a digit.
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsAsciiDigit(text[i])) {
            ++i;
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    std::size_t end = i;
    // An exponent needs at least one digit after its optional sign, so "1e" and "1e+" give
    // nullopt.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t exponentDigits = j;
        while (j < text.size() && IsAsciiDigit(text[j]))
            ++j;
        if (j == exponentDigits)
            return std::nullopt;
        end = j;
    }
    // Anything left over rejects the whole text; for example, "12px" gives nullopt.
    if (end != text.size())
        return std::nullopt;
    // The text is known to be a well-formed number here; strtod reads it in the "C" locale the
    // program never leaves, and gives HUGE_VAL or 0 for what is out of range.
    const std::string normal(text.substr(digitsStart, end - digitsStart));
    const double value = std::strtod(normal.c_str(), nullptr);
    return negative ? -value : value;
}

std::optional<int> ParseInteger(std::string_view text)
{
    // from_chars accepts '-' but not '+', so one leading '+' is removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a value out of the int range and trailing characters all give nullopt.
    if (text.empty() || error != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<unsigned> ParseHex(std::string_view text)
{
    // More than eight digits are refused before parsing. Neither a sign nor "0x" is taken, so
    // "0xFF" stops at the 'x' and fails.
    if (text.empty() || text.size() > 8)
        return std::nullopt;
    unsigned value = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (error != std::errc() || ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace htmlview
