/*
 * Parses integer text for the 32- and 64-bit conversions in one shared pass. ParseIntegerText
 * strips blanks, sign and base prefix and builds an unsigned magnitude bounded per base; each
 * caller then maps that magnitude onto its signed range. Decimal text must fit the signed range,
 * with one more allowed when negative; hexadecimal text is read as a bit pattern and may use the
 * full unsigned width. StrToInt and StrToIntDef turn a failed parse into an exception or a
 * fallback.
 */
#include "setup/rtl/int_text.h"

#include "setup/rtl/exceptions.h"

namespace setup::rtl {

namespace {

// Sign and base as read, and the magnitude without its sign.
struct ParsedInteger
{
    bool negative = false;
    unsigned base = 10;
    std::uint64_t magnitude = 0;
};

// Leading blanks, an optional sign, then decimal digits or '$' / "0x" and hexadecimal digits.
// The magnitude may not exceed the limit of its base.
std::optional<ParsedInteger> ParseIntegerText(std::string_view text, std::uint64_t decimalLimit,
                                              std::uint64_t hexLimit)
{
    ParsedInteger parsed;
    std::size_t i = 0;
    // Only spaces are skipped, not tabs.
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        parsed.negative = text[i] == '-';
        ++i;
    }
    // "0x" counts as a prefix only with a character after the 0, so "0" alone is decimal zero.
    if (i < text.size() && text[i] == '$') {
        parsed.base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        parsed.base = 16;
        i += 2;
    }
    // Nothing left after blanks, sign and prefix (empty text, "-", "$", "0x") fails.
    if (i >= text.size())
        return std::nullopt;
    const std::uint64_t limit = parsed.base == 16 ? hexLimit : decimalLimit;
    // Any character that is not a digit of the base, a trailing blank too, fails the whole text.
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (parsed.base == 16 && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (parsed.base == 16 && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        // Checked before multiplying so nothing overflows: with limit 4294967295 and magnitude
        // 429496729, digit 6 gives (4294967295-6)/10 = 429496728 and is rejected, digit 5 gives
        // 429496729 and is accepted.
        if (parsed.magnitude > (limit - digit) / parsed.base)
            return std::nullopt;
        parsed.magnitude = parsed.magnitude * parsed.base + digit;
    }
    return parsed;
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text)
{
    // Both limits are 2^32-1; the decimal sign ranges are checked below.
    const auto parsed = ParseIntegerText(text, 0xFFFFFFFFull, 0xFFFFFFFFull);
    if (!parsed)
        return std::nullopt;
    const std::uint64_t value = parsed->magnitude;
    if (parsed->base == 16) {
        // Hexadecimal texts name the 32-bit pattern, so $FFFFFFFF is -1.
        const auto bits = static_cast<std::uint32_t>(value);
        const auto result = static_cast<std::int32_t>(bits);
        // "-$1" gives 0-1, the pattern of -1; "$80000000" gives the smallest int32.
        return parsed->negative ? static_cast<std::int32_t>(0u - bits) : result;
    }
    if (parsed->negative) {
        // A negative decimal may reach 2147483648 (the smallest int32), a positive one only
        // 2147483647.
        if (value > 0x80000000ull)
            return std::nullopt;
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    }
    if (value > 0x7FFFFFFFull)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<std::int64_t> TryStrToInt64(std::string_view text)
{
    // The decimal limit 2^63 lets the smallest int64 through; the positive side is cut one lower
    // below. Hexadecimal may use all 64 bits.
    const auto parsed = ParseIntegerText(text, 0x8000000000000000ull, ~0ull);
    if (!parsed)
        return std::nullopt;
    if (parsed->base == 10 && !parsed->negative && parsed->magnitude > 0x7FFFFFFFFFFFFFFFull)
        return std::nullopt;
    // Two's complement without signed overflow: hexadecimal names the bit pattern.
    const std::uint64_t bits = parsed->negative ? 0ull - parsed->magnitude : parsed->magnitude;
    return static_cast<std::int64_t>(bits);
}

std::int32_t StrToInt(std::string_view text)
{
    if (auto value = TryStrToInt(text))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

// The fallback stands for every text TryStrToInt rejects.
std::int32_t StrToIntDef(std::string_view text, std::int32_t fallback)
{
    return TryStrToInt(text).value_or(fallback);
}

}  // namespace setup::rtl
