/*
 * Registers the script statements that act on the run's component model, plus the
 * feature-selection save and load statements that go through a state file store. Each model
 * statement resolves its name parameter, translated and then expanded, and calls into
 * ComponentModel; RunComponentModel fetches the model kept among the engine's parts, made with the
 * system disk service. Save and load use the store and WOW64 service bound at registration, with
 * file-system redirection turned off for the call when a WOW64 service is given.
 */
#include "setup/engine/components/statements_components.h"

#include <optional>

#include "setup/engine/components/components_system.h"
#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/code_page.h"
#include "setup/rtl/int_text.h"

namespace setup::engine {
namespace {

// Translation indices passed to LocalizeParameter for the name and description parameters.
constexpr int kNameTranslation = 1;
constexpr int kDescriptionTranslation = 2;

// The run's component model, as the engine keeps it among its parts.
struct RunComponents
{
    ComponentModel model{&SystemDiskSpace()};
};

// Copied into the save and load handlers; the store referenced must outlive the statement table.
struct Bound
{
    IStateFileStore& files;
    IWow64Services* wow64;
};

// Under a translation language the stored parameter is translated first, then expanded.
std::string TranslatedParam(StatementContext& statement, int n, int translationIndex)
{
    // With no language selected the raw parameter is only expanded.
    std::string value = RawParam(statement, n);
    const EngineState& engine = statement.Engine();
    if (!engine.SelectedLanguage.empty())
        value = LocalizeParameter(statement.Script(), engine.Translations, value, statement.Key(),
                                  translationIndex);
    return statement.Vars().Expand(value);
}

std::string NameParam(StatementContext& statement)
{
    return TranslatedParam(statement, 1, kNameTranslation);
}

void DefineComponentStatement(StatementContext& statement, ComponentModel& model)
{
    const std::string name = NameParam(statement);
    const bool selected = TextToBool(RawParam(statement, 2));
    const std::string description = TranslatedParam(statement, 3, kDescriptionTranslation);
    // The translated name may differ from the name the size table holds. With "Tools" sized 5000
    // shown as "Werkzeuge", a "Werkzeuge", "5000" pair is added, so DefineComponent then finds the
    // name and adds no "0" pair.
    if (!statement.Engine().SelectedLanguage.empty()) {
        // The size table knows the component under its untranslated name only.
        const std::string untranslated = ExpandedParam(statement, 1);
        const std::int64_t size = model.GetComponentSize(untranslated);
        if (size != 0 && !rtl::AnsiSameText(untranslated, name)) {
            model.ComponentTable.Add(name);
            model.ComponentTable.Add(std::to_string(size));
        }
    }
    model.DefineComponent(name, description, selected);
}

void DeleteComponentStatement(StatementContext& statement, ComponentModel& model)
{
    const std::string name = NameParam(statement);
    // Only existing components are marked, and only once.
    if (model.ComponentExists(name) && !model.IsComponentDeleted(name))
        model.DeletedComponents.Add(name);
}

void GetComponentStateStatement(StatementContext& statement, ComponentModel& model)
{
    // Parameter 2 is the raw name of the variable that receives the result.
    const ResultVariable result(statement, RawParam(statement, 2));
    result.Assign(BoolToText(model.GetComponentState(NameParam(statement))));
}

void SetComponentStateStatement(StatementContext& statement, ComponentModel& model)
{
    model.SetComponentState(NameParam(statement), TextToBool(RawParam(statement, 2)));
}

void GetComponentSpaceStatement(StatementContext& statement, ComponentModel& model)
{
    const ResultVariable result(statement, RawParam(statement, 2));
    const std::string name = NameParam(statement);
    // An empty name asks for the required space net of the installed size instead of one
    // component's size.
    const std::int64_t bytes =
        name.empty() ? model.GetRequiredSpace() : model.GetComponentSize(name);
    result.Assign(std::to_string(bytes));
}

void SetComponentSpaceStatement(StatementContext& statement, ComponentModel& model)
{
    const std::string name = NameParam(statement);
    const std::optional<std::int64_t> size = rtl::TryStrToInt64(ExpandedParam(statement, 2));
    // A non-numeric size or an unknown component changes nothing.
    if (!size || !model.ComponentExists(name))
        return;
    rtl::TStringList& table = model.ComponentTable;
    const std::string upperName = rtl::AnsiUpperCase(name);
    // The first table line matching the name, ignoring letter case, takes the new size on its
    // following line; with no match a new pair is appended.
    for (std::size_t i = 0; i < table.Count(); ++i) {
        if (rtl::AnsiUpperCase(table[i]) != upperName)
            continue;
        if (i + 1 < table.Count())
            table[i + 1] = std::to_string(*size);
        else
            table.Add(std::to_string(*size));  // completes a pair cut short
        return;
    }
    table.Add(name);
    table.Add(std::to_string(*size));
}

void SetComponentChoiceStatement(StatementContext& statement, ComponentModel& model)
{
    const std::string name = NameParam(statement);
    // A true choice unlocks the component; false locks an existing one, adding it once.
    if (TextToBool(RawParam(statement, 2)))
        RemoveFirstText(model.ChoiceLockedComponents, name);
    else if (model.ComponentExists(name) && !model.IsInChoiceLockedList(name))
        model.ChoiceLockedComponents.Add(name);
}

void SetComponentVisibilityStatement(StatementContext& statement, ComponentModel& model)
{
    const std::string name = NameParam(statement);
    // A true visibility unhides the component; false hides an existing one, adding it once.
    if (TextToBool(RawParam(statement, 2)))
        RemoveFirstText(model.HiddenComponents, name);
    else if (model.ComponentExists(name) && !model.IsComponentHidden(name))
        model.HiddenComponents.Add(name);
}

void SwitchRedirectionOff(std::optional<FsRedirectionScope>& scope, const Bound& bound,
                          StatementContext& statement)
{
    // Without a WOW64 service no scope is made; otherwise the scope lives in the caller's optional
    // until the statement returns.
    if (bound.wow64 != nullptr)
        scope.emplace(*bound.wow64, statement.Engine().TargetPlatform);
}

void SaveFeatureSelectionsStatement(StatementContext& statement, const Bound& bound)
{
    const std::string path = ExpandedParam(statement, 1);
    std::optional<FsRedirectionScope> redirection;
    SwitchRedirectionOff(redirection, bound, statement);
    ComponentStateSave options;
    // Feature selections leave the data-folder row empty, always write whole, and record the
    // engine's target platform.
    options.omitCacheFolder = true;
    options.fullWrite = true;
    options.targetPlatform = statement.Engine().TargetPlatform;
    SaveComponentState(bound.files, RunComponentModel(statement.Engine()), statement.Vars(), path,
                       options);
}

void LoadFeatureSelectionsStatement(StatementContext& statement, const Bound& bound)
{
    const std::string path = ExpandedParam(statement, 1);
    std::optional<FsRedirectionScope> redirection;
    SwitchRedirectionOff(redirection, bound, statement);
    // A missing file loads nothing; an existing one is merged onto the model's own components.
    if (!bound.files.Exists(path))
        return;
    ComponentStateLoad options;
    options.merge = true;
    // The engine's target platform is passed by reference so the file can set it.
    LoadComponentState(bound.files, RunComponentModel(statement.Engine()), statement.Vars(), path,
                       options,
                       statement.Engine().TargetPlatform);
}

}  // namespace

void RegisterComponentStatements(StatementHandlerTable& table,
                                 const ComponentStatementServices& services)
{
    // A null store in the services falls back to the process-wide system store.
    const Bound bound{services.files != nullptr ? *services.files : SystemStateFileStore(),
                      services.wow64};
    using ModelStatement = void (*)(StatementContext&, ComponentModel&);
    const std::pair<const char*, ModelStatement> modelStatements[] = {
        {"Define Component", DefineComponentStatement},
        {"Delete Component", DeleteComponentStatement},
        {"Get Component State", GetComponentStateStatement},
        {"Set Component State", SetComponentStateStatement},
        {"Get Component Space", GetComponentSpaceStatement},
        {"Set Component Space", SetComponentSpaceStatement},
        {"Set Component Choice", SetComponentChoiceStatement},
        {"Set Component Visibility", SetComponentVisibilityStatement},
    };
    // The entry is captured whole: older compilers cannot capture a structured binding.
    for (const auto& entry : modelStatements)
        table.Register(entry.first, [run = entry.second](StatementContext& statement) {
            // The model is looked up through the engine on each run, not at registration.
            run(statement, RunComponentModel(statement.Engine()));
        });
    table.Register("Save Feature Selections", [bound](StatementContext& statement) {
        SaveFeatureSelectionsStatement(statement, bound);
    });
    table.Register("Load Feature Selections", [bound](StatementContext& statement) {
        LoadFeatureSelectionsStatement(statement, bound);
    });
}

ComponentModel& RunComponentModel(EngineState& engine)
{
    return engine.Parts.Get<RunComponents>().model;
}

void ResetComponentModel(ComponentModel& model)
{
    // Only ClearComponents runs, so the size table and installed size stay.
    model.ClearComponents();
}

void DefinePredefinedComponent(ComponentModel& model)
{
    // Defined as selected; a state stored earlier for it still wins, as in DefineComponent.
    model.DefineComponent(kPredefinedComponent, "", true);
}

}  // namespace setup::engine
