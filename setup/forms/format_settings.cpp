/*
 * Converts between date-time values and text, and between floating-point numbers and text,
 * following a FormatSettings. The whole part of a date-time value counts days from 30 December
 * 1899, and the fraction is the time of day. Decode splits a value into calendar fields using day
 * arithmetic relative to 1970. DateTimeFormatter then writes those fields by walking a format
 * string in runs of one letter, nesting into the settings' own formats. Parsing goes the other
 * way: TextToDate reads three numbers ordered as in the short date format, TextToTime reads
 * numbers, an optional fraction and an AM or PM mark, and TextToDateTime splits at the first
 * blank.
 */
#include "setup/forms/format_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "setup/forms/type_info.h"
#include "setup/rtl/exceptions.h"

namespace setup::forms {
namespace {

// The fraction of a value times this is the time of day in milliseconds.
constexpr std::int64_t kMsPerDay = 86'400'000;
// Days from 1 January 1970 back to 30 December 1899, the day 0 of dates.
constexpr std::int64_t kUnixDayOfDayZero = -25'569;

struct CivilDate
{
    int year;
    int month;
    int day;
};

// The proleptic Gregorian calendar, from and to days since 1 January 1970.
CivilDate CivilFromDays(std::int64_t z)
{
    // Shifts the count to days since 1 March of year 0. Each computed year then starts in March,
    // and its leap day falls at the end.
    z += 719'468;
    // Floor division into 400-year eras of 146,097 days. Subtracting 146,096 first makes negative
    // counts round down instead of toward zero.
    const std::int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const std::int64_t doe = z - era * 146'097;
    // Year of the era, 0 to 399, after taking out the leap days counted so far.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March, 0 for March to 11 for February, and (153 * mp + 2) / 5 is the
    // day of the year on which that month starts.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February belong to the calendar year after the March that began the computed
    // year.
    return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

std::int64_t DaysFromCivil(int year, int month, int day)
{
    // Jan and Feb count as months 10 and 11 of the previous year. Example, 1 January 1970: year
    // becomes 1969, era 4, yoe 369, doy 306 and doe 135,080, and 4 × 146,097 + 135,080 − 719,468 =
    // 0.
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yoe = year - era * 400;
    const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146'097 + doe - 719'468;
}

int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian leap rule: 2000 is a leap year, 1900 is not. month must be 1 to 12, which callers
    // check before calling.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// A value taken apart: the day from the whole part, the time of day from the fraction rounded to
// milliseconds (a fraction that rounds to a whole day is the next midnight).
struct DateTimeParts
{
    CivilDate date;
    int dayOfWeek;  // 0 Sunday
    int hour, minute, second, millisecond;
};

DateTimeParts Decode(double value)
{
    // NaN, infinity, or more than 4,000,000 days either way raises. The year check below narrows
    // the range further, to years 1 to 9999.
    if (!std::isfinite(value) || std::fabs(value) > 4.0e6)
        throw rtl::Exception("Invalid argument to date encode");
    // Truncation toward zero gives the day, and the absolute fraction gives the time. So -1.25 is
    // 29 December 1899 at 06:00, counted forward from that day.
    auto day = static_cast<std::int64_t>(std::trunc(value));
    std::int64_t ms = std::llround(std::fabs(value - std::trunc(value)) * kMsPerDay);
    // Example: 0.99999999999 rounds to 86,400,000 ms, which becomes day 1 at 00:00:00.000.
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        ++day;
    }
    DateTimeParts parts{};
    parts.date = CivilFromDays(day + kUnixDayOfDayZero);
    if (parts.date.year < 1 || parts.date.year > 9999)
        throw rtl::Exception("Invalid argument to date encode");
    // With 0 as Sunday and day 0 a Saturday, day 0 gives 6. Adding 7 after the first remainder
    // keeps negative days in range: day -1 gives 5, a Friday.
    parts.dayOfWeek = static_cast<int>(((day + 6) % 7 + 7) % 7);  // day 0 was a Saturday
    parts.hour = static_cast<int>(ms / 3'600'000);
    parts.minute = static_cast<int>(ms / 60'000 % 60);
    parts.second = static_cast<int>(ms / 1000 % 60);
    parts.millisecond = static_cast<int>(ms % 1000);
    return parts;
}

// A date before day 0 counts its time of day forward too, so the time is taken off.
double Combine(double date, double time)
{
    // Example: date -2 with time 0.25 combines to -2.25, which Decode reads back as day -2 at
    // 06:00.
    return date < 0 ? date - time : date + time;
}

char Lower(char c)
{
    // Lowers ASCII letters only; every other byte passes through.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

bool StartsWithName(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameName(text.substr(0, prefix.size()), prefix);
}

std::string Padded(int value, int width)
{
    std::string text = std::to_string(value);
    // Pads with zeros up to the width but never cuts: Padded(5, 2) is "05", while Padded(2024, 2)
    // stays "2024".
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
    return text;
}

// Whether the format asks for the 12-hour clock (outside quoted text).
bool UsesAmPm(std::string_view format)
{
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Quoted text is skipped. An unclosed quote ends the scan, counting the rest as quoted.
        if (format[i] == '"' || format[i] == '\'') {
            const std::size_t end = format.find(format[i], i + 1);
            if (end == std::string_view::npos)
                return false;
            i = end;
        } else if (StartsWithName(format.substr(i), "am/pm") ||
                   StartsWithName(format.substr(i), "a/p") ||
                   StartsWithName(format.substr(i), "ampm")) {
            return true;
        }
    }
    return false;
}

class DateTimeFormatter
{
public:
    DateTimeFormatter(const DateTimeParts& parts, const FormatSettings& settings)
        : m_parts(parts), m_settings(settings)
    {}

    // Formats named by a format (c, t, ddddd) nest at most twice, so a settings format that
    // names itself ends.
    void Append(std::string_view format, std::string& out, int depth = 0)
    {
        // The 12-hour choice is made once for the whole format, so an h written before the am/pm
        // marker is already converted.
        const bool twelveHour = UsesAmPm(format);
        bool afterHour = false;
        for (std::size_t i = 0; i < format.size();) {
            const char c = Lower(format[i]);
            std::size_t run = 1;
            // run counts repeats regardless of case, so "MMM" and "mmm" are both a run of three.
            while (i + run < format.size() && Lower(format[i + run]) == c)
                ++run;
            if (c == '"' || c == '\'') {
                const std::size_t end = format.find(format[i], i + 1);
                // Quoted text is copied without its quotes; an unclosed quote copies through to
                // the end of the format.
                const std::size_t stop = end == std::string_view::npos ? format.size() : end;
                out.append(format.substr(i + 1, stop - i - 1));
                i = stop == format.size() ? stop : stop + 1;
                continue;
            }
            if (c == 'a') {
                if (AppendAmPm(format.substr(i), out, i))
                    continue;
                // An 'a' that starts none of the markers is copied as one literal character; the
                // rest of its run is handled on later passes.
                out += format[i++];
                continue;
            }
            const bool isHour = c == 'h';
            switch (c) {
                case 'd':
                    AppendDay(run, out, depth);
                    break;
                case 'm':
                    // An m right after an h means minutes only in runs of one or two. Example:
                    // "hh:mm" gives minutes, because the ':' separator keeps afterHour, while
                    // "mm/dd" gives the month number. Runs of three or four give the short or long
                    // month name.
                    if (afterHour && run <= 2)
                        out += Padded(m_parts.minute, static_cast<int>(run));
                    else if (run <= 2)
                        out += Padded(m_parts.date.month, static_cast<int>(run));
                    else
                        out += (run == 3 ? m_settings.shortMonthNames
                                         : m_settings.longMonthNames)[m_parts.date.month - 1];
                    break;
                case 'y':
                    // Example: for 2005, short runs give the zero-padded year modulo 100, "05";
                    // any longer run gives four digits.
                    out += run <= 2 ? Padded(m_parts.date.year % 100, 2)
                                    : Padded(m_parts.date.year, 4);
                    break;
                case 'h': {
                    int hour = m_parts.hour;
                    if (twelveHour)
                        hour = hour % 12 == 0 ? 12 : hour % 12;
                    out += Padded(hour, run >= 2 ? 2 : 1);
                    break;
                }
                case 'n':
                    out += Padded(m_parts.minute, run >= 2 ? 2 : 1);
                    break;
                case 's':
                    out += Padded(m_parts.second, run >= 2 ? 2 : 1);
                    break;
                case 'z':
                    // z pads to three digits only for runs of three or more.
                    out += Padded(m_parts.millisecond, run >= 3 ? 3 : 1);
                    break;
                case 't':
                    // A single t gives the short time format; tt or longer gives the long time
                    // format.
                    Nested(run == 1 ? m_settings.shortTimeFormat : m_settings.longTimeFormat, out,
                           depth);
                    break;
                case 'c':
                    Nested(m_settings.shortDateFormat, out, depth);
                    // c adds the long time only when some time field is non-zero, so a value at
                    // midnight shows the date alone.
                    if (m_parts.hour || m_parts.minute || m_parts.second || m_parts.millisecond) {
                        out += ' ';
                        Nested(m_settings.longTimeFormat, out, depth);
                    }
                    break;
                default:
                    // Separators and literal text leave "m after an hour" as it was.
                    if (c == '/')
                        out.append(run, m_settings.dateSeparator);
                    else if (c == ':')
                        out.append(run, m_settings.timeSeparator);
                    else
                        out.append(format.substr(i, run));
                    i += run;
                    continue;
            }
            // Only letters handled by the switch reach here: an h sets afterHour, and any other
            // letter clears it.
            afterHour = isHour;
            i += run;
        }
    }

private:
    void Nested(std::string_view format, std::string& out, int depth)
    {
        // Example: a shortDateFormat containing "c" expands at depth 1 and again at depth 2, and
        // its third mention is dropped.
        if (depth < 2)
            Append(format, out, depth + 1);
    }

    void AppendDay(std::size_t run, std::string& out, int depth)
    {
        // d and dd give the day of the month, ddd and dddd the short and long day names (indexed
        // from Sunday), and five or more the short date format.
        if (run <= 2)
            out += Padded(m_parts.date.day, static_cast<int>(run));
        else if (run == 3)
            out += m_settings.shortDayNames[m_parts.dayOfWeek];
        else if (run == 4)
            out += m_settings.longDayNames[m_parts.dayOfWeek];
        else
            Nested(m_settings.shortDateFormat, out, depth);
    }

    // am/pm and a/p in the case the format writes them; ampm as the settings' strings.
    bool AppendAmPm(std::string_view rest, std::string& out, std::size_t& i)
    {
        const bool pm = m_parts.hour >= 12;
        if (StartsWithName(rest, "am/pm")) {
            // The marker's own letters are copied, so "AM/PM" writes "AM" or "PM" and "am/pm"
            // writes lower case. i then advances past the whole marker.
            out += rest.substr(pm ? 3 : 0, 2);
            i += 5;
        } else if (StartsWithName(rest, "a/p")) {
            out += rest.substr(pm ? 2 : 0, 1);
            i += 3;
        } else if (StartsWithName(rest, "ampm")) {
            out += pm ? m_settings.timePmString : m_settings.timeAmString;
            i += 4;
        } else {
            return false;
        }
        return true;
    }

    const DateTimeParts& m_parts;
    const FormatSettings& m_settings;
};

std::string_view Trimmed(std::string_view text)
{
    // Only spaces and tabs are trimmed.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Unsigned decimal numbers split by one separator; at most `most` of them, none empty or longer
// than nine digits. Each keeps how many digits it was written with.
struct Number
{
    int value;
    std::size_t digits;
};

std::optional<std::vector<Number>> Numbers(std::string_view text, char separator, std::size_t most)
{
    std::vector<Number> numbers;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        const std::string_view part = text.substr(start, end - start);
        // Nine digits at most keeps a value below 1,000,000,000, inside int, and a part beyond the
        // most-th is refused. Example: "12/5/2024" with '/' and most 3 gives 12 (2 digits), 5 (1)
        // and 2024 (4); "1/2/3/4", "1//2" and "" are refused.
        if (part.empty() || part.size() > 9 || numbers.size() == most)
            return std::nullopt;
        int value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        numbers.push_back({value, part.size()});
        if (end == text.size())
            return numbers;
        start = end + 1;
    }
}

// The order of day, month and year in the short date format, as the letters 'd', 'm', 'y'.
std::string DateOrder(std::string_view format)
{
    std::string order;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = Lower(format[i]);
        if (c == '"' || c == '\'') {
            const std::size_t end = format.find(format[i], i + 1);
            // An unclosed quote ends the scan here.
            if (end == std::string_view::npos)
                break;
            i = end;
        } else if ((c == 'd' || c == 'm' || c == 'y') && order.find(c) == std::string::npos) {
            order += c;
        }
    }
    // Example: "dd/MM/yyyy" gives "dmy". A format lacking any of the three letters falls back to
    // month, day, year.
    return order.size() == 3 ? order : "mdy";
}

}  // namespace

std::string FormatDateTime(std::string_view format, double value, const FormatSettings& settings)
{
    // Decode raises rtl::Exception for values outside years 1 to 9999, before any text is written.
    const DateTimeParts parts = Decode(value);
    std::string out;
    DateTimeFormatter(parts, settings).Append(format, out);
    return out;
}

std::string DateTimeToText(double value, const FormatSettings& settings)
{
    return FormatDateTime("c", value, settings);
}

std::string DateToText(double value, const FormatSettings& settings)
{
    // Five d's go through AppendDay to the settings' short date format.
    return FormatDateTime("ddddd", value, settings);
}

std::string TimeToText(double value, const FormatSettings& settings)
{
    // tt selects the settings' long time format.
    return FormatDateTime("tt", value, settings);
}

std::optional<double> TextToDate(std::string_view text, const FormatSettings& settings)
{
    const auto numbers = Numbers(Trimmed(text), settings.dateSeparator, 3);
    // Exactly three numbers are needed, so a two-part date is refused.
    if (!numbers || numbers->size() != 3)
        return std::nullopt;
    const std::string order = DateOrder(settings.shortDateFormat);
    int day = 0, month = 0, year = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const Number& number = (*numbers)[i];
        if (order[i] == 'd')
            day = number.value;
        else if (order[i] == 'm')
            month = number.value;
        else
            year = number.digits <= 2 ? number.value + (number.value < 50 ? 2000 : 1900)
                                      : number.value;
    }
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return std::nullopt;
    // Example: 1 January 1970 gives DaysFromCivil 0, returned as 25,569.
    return static_cast<double>(DaysFromCivil(year, month, day) - kUnixDayOfDayZero);
}

std::optional<double> TextToTime(std::string_view text, const FormatSettings& settings)
{
    text = Trimmed(text);
    // An AM or PM mark before or after the numbers, blanks allowed between.
    int half = -1;  // 0 AM, 1 PM
    // A mark at the end is tried first, then one at the start. The settings' strings are tried
    // before the plain AM and PM, and an empty settings string is skipped.
    const auto takeMark = [&](bool atEnd) {
        for (const auto& [mark, value] :
             {std::pair<std::string_view, int>{settings.timeAmString, 0},
              {settings.timePmString, 1},
              {"AM", 0},
              {"PM", 1}}) {
            if (mark.empty() || text.size() < mark.size())
                continue;
            const std::string_view candidate =
                atEnd ? text.substr(text.size() - mark.size()) : text.substr(0, mark.size());
            if (SameName(candidate, mark)) {
                if (atEnd)
                    text.remove_suffix(mark.size());
                else
                    text.remove_prefix(mark.size());
                text = Trimmed(text);
                half = value;
                return;
            }
        }
    };
    takeMark(true);
    if (half < 0)
        takeMark(false);

    int millisecond = 0;
    if (const std::size_t dot = text.find(settings.decimalSeparator);
        dot != std::string_view::npos) {
        // The digits after the decimal separator are read as one number, taken as milliseconds and
        // refused above 999.
        const auto ms = Numbers(text.substr(dot + 1), '\0', 1);
        if (!ms || (*ms)[0].value > 999)
            return std::nullopt;
        millisecond = (*ms)[0].value;
        text = text.substr(0, dot);
    }
    const auto numbers = Numbers(text, settings.timeSeparator, 3);
    // One to three numbers are accepted: a lone "9" is 09:00:00. Text that was only a mark leaves
    // no number and is refused.
    if (!numbers)
        return std::nullopt;
    int hour = (*numbers)[0].value;
    const int minute = numbers->size() > 1 ? (*numbers)[1].value : 0;
    const int second = numbers->size() > 2 ? (*numbers)[2].value : 0;
    if (half >= 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // Example: 12 AM becomes 0, 12 PM stays 12, and 3 PM becomes 15. With a mark, hours
        // outside 1 to 12 are refused.
        hour = hour % 12 + 12 * half;
    }
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::int64_t ms = ((hour * 60 + minute) * 60 + second) * 1000LL + millisecond;
    // Example: 06:00:00 is 21,600,000 ms, a quarter of a day, so 0.25.
    return static_cast<double>(ms) / kMsPerDay;
}

std::optional<double> TextToDateTime(std::string_view text, const FormatSettings& settings)
{
    text = Trimmed(text);
    const std::size_t blank = text.find_first_of(" \t");
    // Without a blank, the text is taken as a date if it parses as one, and otherwise as a time.
    if (blank == std::string_view::npos) {
        if (const auto date = TextToDate(text, settings))
            return date;
        return TextToTime(text, settings);
    }
    const auto date = TextToDate(text.substr(0, blank), settings);
    // When the part before the blank is not a date, the whole text is tried as a time, which lets
    // "3:15 PM" through.
    if (!date)
        return TextToTime(text, settings);
    // The time part keeps its leading blank, which TextToTime trims. Once a date has been found, a
    // bad time fails the whole text.
    const auto time = TextToTime(text.substr(blank), settings);
    if (!time)
        return std::nullopt;
    return Combine(*date, *time);
}

std::string FloatToText(long double value, const FormatSettings& settings)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    char buffer[64];
    // Fifteen significant digits, in fixed or exponent form as %Lg chooses.
    std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
    std::string text = buffer;
    // "1.5e-20" and "1e+25" become "1.5E-20" and "1E25".
    if (const std::size_t e = text.find('e'); e != std::string::npos) {
        // A '+' is dropped and a '-' kept, then leading zeros of the exponent are removed while at
        // least one digit remains: "1e-05" becomes "1E-5".
        std::size_t digits = e + 1;
        if (text[digits] == '+')
            text.erase(digits, 1);
        else if (text[digits] == '-')
            ++digits;
        while (digits + 1 < text.size() && text[digits] == '0')
            text.erase(digits, 1);
        text[e] = 'E';
    }
    if (const std::size_t dot = text.find('.'); dot != std::string::npos)
        text[dot] = settings.decimalSeparator;
    return text;
}

std::optional<long double> TextToFloat(std::string_view text, const FormatSettings& settings)
{
    text = Trimmed(text);
    // Only [sign] digits [separator digits] [E [sign] digits]: no hexadecimal, no "inf".
    std::string plain;
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            plain += text[i++];
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        plain += text[i++];
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == settings.decimalSeparator) {
        plain += '.';
        ++i;
        mantissa += digits();
    }
    // At least one digit is needed on either side of the separator: ".5" and "5." pass, while "."
    // and "E5" do not.
    if (mantissa == 0)
        return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        // An exponent marker needs digits, so "1E" and "1E+" are refused.
        if (digits() == 0)
            return std::nullopt;
    }
    // Any trailing text, such as "1.5x" or an inner blank, refuses the whole string.
    if (i != text.size())
        return std::nullopt;
    return std::strtold(plain.c_str(), nullptr);
}

}  // namespace setup::forms
