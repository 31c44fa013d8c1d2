/*
 * Implements the variable and string statements and registers them by name in a handler table.
 * Each body builds a ResultVariable from one raw parameter, works out a new text from expanded
 * parameters or the variable's current value, and assigns it. Registration copies the progress
 * redraw pointer and a code page pointer into lambdas. The code page comes from the services, or
 * from the process's code page when none is given, so the pointed-to object has to outlive the
 * handler table.
 */
#include "setup/engine/statements/statements_variables.h"

#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/condition.h"
#include "setup/engine/script/fast_strings.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/int_text.h"

namespace setup::engine {

namespace {

// A linear scan with AnsiSameText, so "Name" and "NAME" count as one entry; Set Variable relies on
// this to keep the persisted list free of case-only duplicates.
bool IsListed(const rtl::TStringList& list, std::string_view name)
{
    for (std::size_t i = 0; i < list.Count(); ++i) {
        if (rtl::AnsiSameText(list[i], name))
            return true;
    }
    return false;
}

// Both variables are read fresh from the store, so a change to either one redraws with the other's
// current value.
void RedrawProgress(const ScriptVariables& variables, IProgressRedraw* progress)
{
    // A position that is no number fails the statement; the value stays stored.
    const std::int32_t position = rtl::StrToInt(variables.Get("PROGRESS"));
    if (progress != nullptr)
        progress->RedrawProgress(variables.Get("PROGRESSTEXT"), position);
}

// Returns a reference either to the services' code page or to the process-wide one, which is what
// lets registration keep a plain pointer to it.
const rtl::CodePageFacts& CodePageOf(const VariableStatementServices& services)
{
    return services.codePage != nullptr ? *services.codePage : rtl::SystemCodePage();
}

}  // namespace

void SetVariableStatement(StatementContext& statement, IProgressRedraw* progress)
{
    // The value is expanded and localized under the statement's own key before the name is looked
    // at.
    std::string value = ExpandedParam(statement, 2);
    value = LocalizeExpanded(statement, value, statement.Key(), 1);

    const std::string first = RawParam(statement, 1);
    std::string namePart = first;
    bool persist = false;
    // Only the first marker splits the parameter: "COUNT" + kPersistMarker + flag gives the name
    // part "COUNT", and the flag text decides persistence. Without a marker, the whole parameter
    // is the name and nothing is persisted.
    if (const std::size_t marker = first.find(kPersistMarker); marker != std::string::npos) {
        namePart = first.substr(0, marker);
        persist = IsExactlyTrue(std::string_view(first).substr(marker + kPersistMarker.size()));
    }
    const ResultVariable result(statement, namePart);
    // The value is assigned before the persisted-list bookkeeping and the redraw, so
    // RedrawProgress reads the new value.
    result.Assign(value);
    rtl::TStringList& persisted = statement.Vars().PersistedVariables;
    // An empty resolved name never enters the list, and a name already listed is not added again.
    if (persist && !result.Name().empty() && !IsListed(persisted, result.Name()))
        persisted.Add(result.Name());
    if (result.Name() == "PROGRESS" || result.Name() == "PROGRESSTEXT")
        RedrawProgress(statement.Vars(), progress);
}

void LocalizationVariableStatement(StatementContext& statement)
{
    const ResultVariable result(statement, RawParam(statement, 1));
    std::string value = ExpandedParam(statement, 2);
    // The translation key is built from the target's name rather than the statement's key; for
    // example, the name TITLE gives "TOOLWORK$TITLE$TOOLWORK", so each variable has its own entry.
    value = LocalizeExpanded(statement, value, "TOOLWORK$" + result.Name() + "$TOOLWORK", 1);
    result.Assign(value);
}

void ReplaceStringStatement(StatementContext& statement)
{
    const ResultVariable result(statement, RawParam(statement, 1));
    // Newlines in the pattern and the replacement are encoded the same way, so a pattern spanning
    // lines can match the stored value.
    const std::string find = EncodeNewlines(ExpandedParam(statement, 2));
    const std::string replacement = EncodeNewlines(ExpandedParam(statement, 3));
    int flags = 0;
    if (TextToBool(RawParam(statement, 4)))
        flags |= kReplaceIgnoreCase;
    if (TextToBool(RawParam(statement, 5)))
        flags |= kReplaceAll;
    // Parameters are expanded before this check, so their expansion still runs when there is no
    // target to assign.
    if (result.Name().empty())
        return;
    // An empty pattern finds nothing; the value stays as it is.
    const std::string value = statement.Vars().Get(result.Name());
    result.Assign(find.empty() ? value : StrReplace(value, find, replacement, flags));
}

void ConvertCaseStatement(StatementContext& statement, const rtl::CodePageFacts& codePage)
{
    const ResultVariable result(statement, RawParam(statement, 1));
    // The current value passes through NormalizePath first. Parameter 2 chooses upper case when it
    // reads as true and lower case otherwise, using the code page captured at registration.
    const std::string value = statement.Vars().NormalizePath(statement.Vars().Get(result.Name()));
    result.Assign(TextToBool(RawParam(statement, 2)) ? UpperCaseWith(codePage, value)
                                                     : LowerCaseWith(codePage, value));
}

void EvaluateExpressionStatement(StatementContext& statement)
{
    // Here the target is parameter 2 and the expression is parameter 1, the reverse of the other
    // statements. The expression is expanded with ExpandQuoted before it is evaluated.
    const ResultVariable result(statement, RawParam(statement, 2));
    result.Assign(EvaluateCondition(statement.Vars().ExpandQuoted(RawParam(statement, 1))));
}

void ExtractPathStatement(StatementContext& statement)
{
    const ResultVariable result(statement, RawParam(statement, 1));
    const std::string value = statement.Vars().NormalizePath(statement.Vars().Get(result.Name()));
    // The part number comes from parameter 2. Per ExtractPathPart, 0-6 pick a part and any other
    // number leaves the normalised path as it is.
    result.Assign(ExtractPathPart(value, TextToInt32(RawParam(statement, 2))));
}

void RegisterVariableStatements(StatementHandlerTable& table,
                                const VariableStatementServices& services)
{
    IProgressRedraw* progress = services.progress;
    // Resolved once here, so every later "Convert Case" and "Parse String" uses the same code
    // page.
    const rtl::CodePageFacts* codePage = &CodePageOf(services);
    table.Register("Set Variable",
                   [progress](StatementContext& s) { SetVariableStatement(s, progress); });
    table.Register("Localization Variable", LocalizationVariableStatement);
    table.Register("Replace String", ReplaceStringStatement);
    table.Register("Convert Case",
                   [codePage](StatementContext& s) { ConvertCaseStatement(s, *codePage); });
    table.Register("Evaluate Expression", EvaluateExpressionStatement);
    table.Register("Parse String",
                   [codePage](StatementContext& s) { ParseStringStatement(s, *codePage); });
    table.Register("Extract Path", ExtractPathStatement);
    table.Register("Mathematics", MathematicsStatement);
}

}  // namespace setup::engine
