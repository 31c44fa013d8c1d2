/*
 * Converts published property values to and from text, choosing by the type's kind and, for
 * integers and floats, by its flavour: colours, shortcuts, cursors and charsets go through
 * identifier tables, and dates and times through the format settings in the context.
 * GetPropertyText reads through the property's getter. SetPropertyText compares with that text,
 * parses with ValueFromText and stores through the setter. GetPropertyValues lists the texts an
 * editor can offer. Text that cannot be parsed and a failing setter both end in the same generic
 * exception.
 */
#include "setup/forms/property_text.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "setup/rtl/exceptions.h"

namespace setup::forms {
namespace {

// Modifier bits and virtual key codes, combined into the 16-bit shortcut values that
// ShortCutValues builds.
constexpr std::uint16_t kShift = 0x2000;
constexpr std::uint16_t kCtrl = 0x4000;
constexpr std::uint16_t kAlt = 0x8000;
constexpr std::uint16_t kF1 = 0x70;
constexpr std::uint16_t kBackspace = 0x08;
constexpr std::uint16_t kInsert = 0x2D;
constexpr std::uint16_t kDelete = 0x2E;

[[noreturn]] void Invalid()
{
    throw rtl::Exception("Invalid property value");
}

// A decimal integer with an optional sign, or "$" and hexadecimal digits.
std::optional<std::int64_t> TextToInteger(std::string_view text)
{
    // Twenty characters leave room for a sign and the nineteen digits of INT64_MAX; longer text is
    // refused before any arithmetic.
    if (text.empty() || text.size() > 20)
        return std::nullopt;
    const bool negative = text.front() == '-';
    if (negative || text.front() == '+')
        text.remove_prefix(1);
    const bool hex = !text.empty() && text.front() == '$';
    if (hex)
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        // The magnitude may not exceed INT64_MAX, so the negation below cannot overflow; for the
        // same reason "-9223372036854775808" is refused.
        if (value > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
    }
    const auto signedValue = static_cast<std::int64_t>(value);
    return negative ? -signedValue : signedValue;
}

std::string IntegerText(const TypeInfo& type, std::int64_t value)
{
    // Identifier lookup takes only 32-bit values; anything wider falls back to decimal.
    const auto named = [&]() -> std::optional<std::string> {
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return IntToIdent(type.idents, static_cast<std::int32_t>(value));
    };
    switch (type.flavour) {
        case TypeFlavour::Color:
            return ColorToText(static_cast<std::int32_t>(value));
        case TypeFlavour::ShortCut:
            // Zero means no shortcut and is shown as "(None)", which ShortCutValues also lists
            // first.
            return value == 0 ? "(None)" : ShortCutToText(static_cast<std::uint16_t>(value));
        case TypeFlavour::Cursor:
        case TypeFlavour::Charset:
            return named().value_or(std::to_string(value));
        default:
            return std::to_string(value);
    }
}

// Parses by flavour, then refuses anything outside the type's minValue to maxValue, so a colour or
// shortcut that parses can still be refused by a narrower type.
std::int64_t TextToIntegerOf(const TypeInfo& type, std::string_view text)
{
    std::optional<std::int64_t> value;
    switch (type.flavour) {
        case TypeFlavour::Color:
            value = TextToColor(text);
            break;
        case TypeFlavour::ShortCut:
            value = TextToShortCut(text);
            break;
        case TypeFlavour::Cursor:
        case TypeFlavour::Charset:
            // An identifier wins over a number; a plain number is still taken when no identifier
            // matches.
            value = IdentToInt(type.idents, text);
            if (!value)
                value = TextToInteger(text);
            break;
        default:
            value = TextToInteger(text);
            break;
    }
    if (!value || *value < type.minValue || *value > type.maxValue)
        Invalid();
    return *value;
}

bool IsDateOrTime(const TypeInfo& type)
{
    return type.flavour == TypeFlavour::DateTime || type.flavour == TypeFlavour::Date ||
           type.flavour == TypeFlavour::Time;
}

std::string FloatText(const TypeInfo& type, long double value, const FormatSettings& settings)
{
    if (!IsDateOrTime(type))
        return FloatToText(value, settings);
    // Zero stands for no date and is written empty; TextToFloatOf reads empty text back as zero,
    // so the pair round-trips.
    if (value == 0)
        return {};
    // A value outside the date range makes the date writers raise, and it is then written as a
    // plain number.
    try {
        const auto date = static_cast<double>(value);
        if (type.flavour == TypeFlavour::Date)
            return DateToText(date, settings);
        if (type.flavour == TypeFlavour::Time)
            return TimeToText(date, settings);
        return DateTimeToText(date, settings);
    } catch (const rtl::Exception&) {
        return FloatToText(value, settings);  // no date: the number says what it is
    }
}

long double TextToFloatOf(const TypeInfo& type, std::string_view text,
                          const FormatSettings& settings)
{
    if (!IsDateOrTime(type)) {
        const auto value = TextToFloat(text, settings);
        if (!value)
            Invalid();
        return *value;
    }
    if (text.empty())
        return 0;
    const auto value = TextToDateTime(text, settings);
    if (!value)
        Invalid();
    // A date keeps only the date it was given, a time only the time of day.
    if (type.flavour == TypeFlavour::Date)
        return std::trunc(*value);
    // The time of day stays a positive fraction even before day zero: -1.25 truncates to -1,
    // leaving -0.25, which is taken as 0.25; a Date keeps the -1.
    if (type.flavour == TypeFlavour::Time)
        return std::fabs(*value - std::trunc(*value));
    return *value;
}

std::string SetText(const TypeInfo& type, std::int64_t bits)
{
    std::string text = "[";
    // Only ordinals 0 to 31 are written, lowest first, joined by commas without spaces; bits 5
    // (ordinals 0 and 2) give the two members' names in that order.
    for (std::int64_t ordinal = 0; ordinal < 32; ++ordinal) {
        if (!((bits >> ordinal) & 1))
            continue;
        if (text.size() > 1)
            text += ',';
        text += EnumName(*type.elementType, ordinal);
    }
    return text + "]";
}

std::string MethodText(const TMethod& method, const TComponent* root)
{
    // A method is shown by name only when it is bound to the root and the root's class resolves
    // that name to the same method record; any other binding reads as empty.
    if (!method || !root || method.data != root)
        return {};
    return root->ClassType().FindMethod(method.method->name) == method.method ? method.method->name
                                                                              : "";
}

// The value a text stands for; none when the text leaves the property as it is.
std::optional<PropValue> ValueFromText(const PropInfo& info, std::string_view text,
                                       const PropertyTextContext& context)
{
    const TypeInfo& type = *info.type;
    switch (type.kind) {
        case TypeKind::Integer:
            return TextToIntegerOf(type, text);
        case TypeKind::Char:
        case TypeKind::WChar:
            // Only the first byte of the text is kept; empty text stores code 0.
            return std::int64_t{text.empty() ? 0 : static_cast<unsigned char>(text[0])};
        case TypeKind::Enumeration:
            if (const auto value = EnumValue(type, text))
                return *value;
            // Invalid never returns, so control does not run on into the Float case.
            Invalid();
        case TypeKind::Float:
            return TextToFloatOf(type, text, context.settings);
        case TypeKind::Set: {
            // Text shorter than three characters, "[]" included, leaves the set unchanged rather
            // than clearing it.
            if (text.size() < 3)
                return std::nullopt;
            if (text.front() == '[')
                text.remove_prefix(1);
            if (text.back() == ']')
                text.remove_suffix(1);
            std::int64_t bits = 0;
            for (;;) {
                // Each piece up to the next comma, or up to the end, must name a member with an
                // ordinal from 0 to 31, or the whole text is refused.
                const std::size_t comma = std::min(text.find(','), text.size());
                const auto ordinal = EnumValue(*type.elementType, text.substr(0, comma));
                if (!ordinal || *ordinal < 0 || *ordinal >= 32)
                    Invalid();
                bits |= std::int64_t{1} << *ordinal;
                if (comma == text.size())
                    break;
                text.remove_prefix(comma + 1);
            }
            return bits;
        }
        case TypeKind::Class: {
            // Only component-typed references can be set by text, because the text is a component
            // name.
            if (!type.classType || !type.classType->InheritsFrom(TComponent::StaticClass()))
                Invalid();
            // Empty text, or no root to search, clears the reference.
            if (text.empty() || !context.root)
                return static_cast<TObject*>(nullptr);
            // The root itself is matched by name before its components are searched; a component
            // that is found but is of the wrong class is refused.
            TComponent* found = SameName(context.root->Name(), text)
                                    ? context.root
                                    : context.root->FindComponent(text);
            if (found && !found->InheritsFrom(*type.classType))
                Invalid();
            return static_cast<TObject*>(found);
        }
        case TypeKind::Method: {
            if (text.empty())
                return TMethod{};
            const MethodInfo* method =
                context.root ? context.root->ClassType().FindMethod(text) : nullptr;
            // When the property type carries a signature, the method's invoke type must match it
            // exactly.
            if (!method || (type.signature && method->invoke.type() != *type.signature))
                Invalid();
            return TMethod{method, context.root};
        }
        case TypeKind::String:
        case TypeKind::WString:
            return std::string(text);
        case TypeKind::Int64:
            // Int64 properties have no text form: reading gives empty text and writing leaves them
            // unchanged.
            break;
    }
    return std::nullopt;
}

std::vector<std::string> IdentValues(std::span<const IdentEntry> idents,
                                     const std::vector<std::int32_t>& values)
{
    // Keeps the order of `values` and skips each value that has no identifier.
    std::vector<std::string> texts;
    for (const std::int32_t value : values)
        if (const auto name = IntToIdent(idents, value))
            texts.push_back(*name);
    return texts;
}

std::vector<std::string> ColorValues()
{
    std::vector<std::string> texts;
    // The sixteen standard colours lead the table; the system colours have the top byte set.
    const std::span<const IdentEntry> colors = ColorIdents();
    for (std::size_t i = 0; i < colors.size(); ++i)
        if (i < 16 || (static_cast<std::uint32_t>(colors[i].value) >> 24) == 0xFF)
            texts.push_back(colors[i].name);
    return texts;
}

std::vector<std::string> ShortCutValues()
{
    std::vector<std::uint16_t> keys;
    for (std::uint16_t letter = 'A'; letter <= 'Z'; ++letter)
        keys.push_back(kCtrl | letter);
    // Adding 0 promotes each single constant to int, so the braced list has one element type.
    for (const int modifiers : {0, kCtrl + 0, kShift + 0, kShift | kCtrl})
        for (std::uint16_t f = 0; f < 12; ++f)
            keys.push_back(static_cast<std::uint16_t>(modifiers | (kF1 + f)));
    for (const int modifiers : {0, kShift + 0, kCtrl + 0}) {
        keys.push_back(static_cast<std::uint16_t>(modifiers | kInsert));
        keys.push_back(static_cast<std::uint16_t>(modifiers | kDelete));
    }
    keys.push_back(kAlt | kBackspace);
    keys.push_back(kShift | kAlt | kBackspace);
    // Yields 83 texts: "(None)", 26 Ctrl letters, F1 to F12 under four modifier sets, six Insert
    // and Delete keys and two Backspace keys.
    std::vector<std::string> texts = {"(None)"};
    for (const std::uint16_t key : keys)
        texts.push_back(ShortCutToText(key));
    return texts;
}

}  // namespace

std::string ColorToText(std::int32_t color)
{
    if (const auto name = IntToIdent(ColorIdents(), color))
        return *name;
    char text[16];
    // An unnamed colour is written as "$" and eight hexadecimal digits of its unsigned bit
    // pattern, so -16777211 reads "$FF000005".
    std::snprintf(text, sizeof text, "$%08" PRIX32, static_cast<std::uint32_t>(color));
    return text;
}

std::optional<std::int32_t> TextToColor(std::string_view text)
{
    if (const auto value = IdentToInt(ColorIdents(), text))
        return value;
    const auto number = TextToInteger(text);
    // "$FF000005" is a system colour: hexadecimal texts span the unsigned range too.
    if (!number || *number < INT32_MIN || *number > UINT32_MAX)
        return std::nullopt;
    // The cast goes through unsigned, so "$FF000005" (4278190085) becomes the int32 -16777211, the
    // same bits ColorToText writes back.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(*number));
}

std::string GetPropertyText(const TPersistent& instance, const PropInfo& info,
                            const PropertyTextContext& context)
{
    const TypeInfo& type = *info.type;
    const PropValue value = info.get(instance);
    switch (type.kind) {
        case TypeKind::Integer:
            return IntegerText(type, std::get<std::int64_t>(value));
        case TypeKind::Char:
        case TypeKind::WChar: {
            const std::int64_t code = std::get<std::int64_t>(value);
            // Codes above 0xFF do not fit in one byte and show as "?".
            return std::string(1, code <= 0xFF ? static_cast<char>(code) : '?');
        }
        case TypeKind::Enumeration:
            return EnumName(type, std::get<std::int64_t>(value));
        case TypeKind::Float:
            return FloatText(type, std::get<long double>(value), context.settings);
        case TypeKind::Set:
            return SetText(type, std::get<std::int64_t>(value));
        case TypeKind::Class: {
            TObject* object = std::get<TObject*>(value);
            if (const auto* component = dynamic_cast<const TComponent*>(object))
                return component->Name();
            if (!object)
                return {};
            // An object that is not a component has no name and is shown by its address in
            // decimal.
            return std::to_string(reinterpret_cast<std::uintptr_t>(object));
        }
        case TypeKind::Method:
            return MethodText(std::get<TMethod>(value), context.root);
        case TypeKind::String:
        case TypeKind::WString:
            return std::get<std::string>(value);
        case TypeKind::Int64:
            break;
    }
    return {};
}

void SetPropertyText(TPersistent& instance, const PropInfo& info, std::string_view text,
                     const PropertyTextContext& context)
{
    // A property without a setter refuses every text, even one equal to its current text.
    if (!info.set)
        Invalid();
    // Equal text returns before parsing, so the setter is not called and a text that would not
    // parse raises nothing.
    if (GetPropertyText(instance, info, context) == text)
        return;
    const std::optional<PropValue> value = ValueFromText(info, text, context);
    if (!value)
        return;
    try {
        info.set(instance, *value);
    } catch (const rtl::Exception&) {
        // Any library exception from the setter is replaced by the generic invalid-value
        // exception, and its message is dropped.
        Invalid();
    }
}

std::vector<std::string> GetPropertyValues(const PropInfo& info, const PropertyTextContext& context)
{
    const TypeInfo& type = *info.type;
    switch (type.kind) {
        case TypeKind::Integer:
            if (type.flavour == TypeFlavour::Color)
                return ColorValues();
            if (type.flavour == TypeFlavour::ShortCut)
                return ShortCutValues();
            if (type.flavour == TypeFlavour::Cursor) {
                std::vector<std::int32_t> cursors;
                // Cursor ordinals run from 0 down to -32; only those with an identifier are
                // offered.
                for (std::int32_t cursor = 0; cursor >= -32; --cursor)
                    cursors.push_back(cursor);
                return IdentValues(type.idents, cursors);
            }
            if (type.flavour == TypeFlavour::Charset) {
                std::vector<std::int32_t> charsets;
                // Every charset ordinal from 0 to 255 is tried, in order.
                for (std::int32_t charset = 0; charset <= 255; ++charset)
                    charsets.push_back(charset);
                return IdentValues(type.idents, charsets);
            }
            return {};
        case TypeKind::Enumeration:
            return type.enumNames;
        case TypeKind::Class: {
            std::vector<std::string> names;
            if (!context.root || !type.classType)
                return names;
            // Offered are the root's components that have a non-empty name and belong to the
            // property's class, in component order.
            for (std::size_t i = 0; i < context.root->ComponentCount(); ++i) {
                const TComponent* component = context.root->Component(i);
                if (!component->Name().empty() && component->InheritsFrom(*type.classType))
                    names.push_back(component->Name());
            }
            return names;
        }
        default:
            return {};
    }
}

}  // namespace setup::forms
