/*
 * Keeps the run's variables in a TVariableManager store and applies the run's assignment rule. Set
 * stores a new name directly and sends an existing one through Assign, where silent mode keeps a
 * command-line value unless the context is kInjectOverrideContext. Lookups take "$NAME$" or a bare
 * NAME and expand the stored value when it is read. The whole store also converts to and from
 * NAME,VALUE comma text, and free helpers handle the newline marker, TRUE/FALSE text and dotted
 * version fields.
 */
#include "setup/engine/script/variables.h"

#include "setup/engine/script/fast_strings.h"
#include "setup/rtl/code_page.h"
#include "setup/rtl/int_text.h"

namespace setup::engine {

namespace {

constexpr std::string_view kNewlineMarker = "$NEWLINE$";
constexpr std::string_view kUndefinedMarker = "$TARQNX$";

// "$PATH$" gives "PATH"; a bare "PATH", or anything StripDollars rejects such as "$A$B$", is
// looked up as it stands.
std::string ReferencedName(std::string_view reference)
{
    std::string name = StripDollars(reference);
    return name.empty() ? std::string(reference) : name;
}

}  // namespace

std::string ScriptVariables::Get(std::string_view name) const
{
    return m_store.GetValue(name);
}

bool ScriptVariables::IsCommandLineOverride(std::string_view name) const
{
    // Only name entries (even positions) count; a value that happens to equal the name does not.
    const std::string upper = rtl::AnsiUpperCase(name);
    // Steps by two, so only even indexes are compared; with three entries, indexes 0 and 2 are
    // checked, so a trailing name without a value still counts.
    for (std::size_t i = 0; i < CommandLineOverrides.Count(); i += 2) {
        if (rtl::AnsiSameText(CommandLineOverrides[i], upper))
            return true;
    }
    return false;
}

// A new name is stored with no silent-mode check, while an existing one goes through Assign, so
// that a command-line value can hold.
void ScriptVariables::Set(std::string_view name, std::string_view value, std::string_view context)
{
    if (name.empty())
        return;
    if (m_store.Exists(name))
        Assign(name, value, context);
    else
        m_store.SetValue(name, value);
}

void ScriptVariables::Assign(std::string_view name, std::string_view value,
                             std::string_view context)
{
    // Only kInjectOverrideContext may change a command-line variable in silent mode; any other
    // context is dropped without notice.
    if (SilentMode && context != kInjectOverrideContext && IsCommandLineOverride(name))
        return;
    // A name that is still absent falls back to Set, which stores it directly because Set finds it
    // missing too.
    if (m_store.Exists(name))
        m_store.Update(name, value);
    else
        Set(name, value, context);
}

bool ScriptVariables::Exists(std::string_view name) const
{
    return m_store.Exists(name);
}

std::string ScriptVariables::Expand(std::string_view text) const
{
    return m_store.Expand(text);
}

std::string ScriptVariables::ExpandQuoted(std::string_view text) const
{
    return m_store.ExpandQuoted(text);
}

std::string StripDollars(std::string_view text)
{
    // "$$" passes this test but yields an empty inner name, so the result is empty, just as for a
    // rejected reference.
    if (text.size() < 2 || text.front() != '$' || text.back() != '$')
        return {};
    const std::string_view inner = text.substr(1, text.size() - 2);
    if (inner.find('$') != std::string_view::npos)
        return {};
    return std::string(inner);
}

std::string ScriptVariables::ValueOf(std::string_view reference) const
{
    std::string value;
    // An undefined variable and one defined as empty both give ""; ValueOrMarker is the call that
    // tells them apart.
    if (!m_store.TryGetValue(ReferencedName(reference), value))
        return {};
    return Expand(value);
}

std::string ScriptVariables::ValueOrMarker(std::string_view reference) const
{
    std::string value;
    if (!m_store.TryGetValue(ReferencedName(reference), value))
        return std::string(kUndefinedMarker);
    return Expand(value);
}

std::string ScriptVariables::AsCommaText() const
{
    rtl::TStringList list;
    m_store.GetList(list);
    return list.CommaText();
}

void ScriptVariables::SetFromCommaText(std::string_view text)
{
    const std::vector<std::string> items = rtl::FromCommaText(text);
    m_store.Lock(true);
    m_store.Clear();
    // Takes items in pairs, so a trailing name without a value is dropped: "A,1,B" stores only
    // A=1, and empty text leaves the store cleared.
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        m_store.SetValue(items[i], items[i + 1]);
    m_store.Unlock(true);
}

void ScriptVariables::Clear()
{
    m_store.Clear();
}

std::string DecodeNewlines(std::string_view text)
{
    // Decoding ignores case, so "$newline$" becomes CRLF too, while encoding replaces only exact
    // CRLF; a lone "\n" stays as it is.
    return StrReplace(text, kNewlineMarker, "\r\n", kReplaceAll | kReplaceIgnoreCase);
}

std::string EncodeNewlines(std::string_view text)
{
    return StrReplace(text, "\r\n", kNewlineMarker, kReplaceAll);
}

std::string ScriptVariables::NormalizePath(std::string_view text) const
{
    const std::string expanded = Expand(text);
    // The expanded text "\\srv\\a" (two backslashes in each place) becomes "\srv\a", and the test
    // below, made on the unreplaced text, puts the leading pair back.
    std::string result = StrReplace(expanded, "\\\\", "\\", kReplaceAll);
    if (expanded.starts_with("\\\\"))
        result.insert(0, 1, '\\');
    return result;
}

std::string BoolToText(bool flag)
{
    return flag ? "TRUE" : "FALSE";
}

bool TextToBool(std::string_view text)
{
    // Only "TRUE" in any case, or exactly "-1", is true; "1" and "" are false.
    return rtl::AnsiUpperCase(text) == "TRUE" || text == "-1";
}

// For "1.2.3", calls return 1 ("2.3" left), 2 ("3" left), 3 (text emptied), then 0; an empty field
// such as the one in "1..2" throws from StrToInt.
std::int32_t NextVersionField(std::string& text)
{
    if (text.empty())
        return 0;
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos) {
        const std::int32_t value = rtl::StrToIntDef(text, 0);
        text.clear();
        return value;
    }
    const std::int32_t value = rtl::StrToInt(std::string_view(text).substr(0, dot));
    text.erase(0, dot + 1);
    return value;
}

}  // namespace setup::engine
