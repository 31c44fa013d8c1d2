/*
 * Prepares a run before its statements execute. It fills the variables with the engine's defaults,
 * the process and script facts and the command-line values, builds the label index and picks the
 * language. The functions share the ScriptRun's host services and EngineState. Variables are
 * written under the pre-initialization or initialization context, and ApplyCommandLineOverrides
 * writes under the override context. ChooseLanguage leaves LANGUAGE and SelectedLanguage set for
 * ApplyLanguageChange to load, and returns false only when the user cancels the language form.
 */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "setup/engine/interpreter/interpreter_steps.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/code_page.h"

namespace setup::engine {

namespace {

void Define(ScriptVariables& variables, std::string_view name, std::string_view value)
{
    variables.Set(name, value, kInitializationContext);
}

// The package path with another extension (same folder and base name).
std::string WithExtension(const std::string& path, std::string_view extension)
{
    const std::string oldExtension = ExtractFileExt(path);
    // E.g. "D:\pkg\app.msi" with ".msp" gives "D:\pkg\app.msp".
    return path.substr(0, path.size() - oldExtension.size()) + std::string(extension);
}

bool IsSharedOrAuxiliary(const std::string& path)
{
    const std::string name = ExtractFileName(path);
    // Only the file's own name marks a shared translation: a support folder below a folder
    // whose name holds "shared" must not hide every translation.
    return rtl::AnsiSameText(name, "translations.Map") ||
           rtl::AnsiSameText(name, "translations.Original") ||
           name.find("shared") != std::string::npos;
}

int FindEntry(const std::vector<std::string>& entries, const std::string& name)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        // Compared without regard to case, and the first match wins; an empty name matches
        // nothing, so it yields -1.
        if (!name.empty() && rtl::AnsiSameText(entries[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void StoreThreadProgressDefaults(ScriptVariables& variables)
{
    // Stored directly: no command-line value may hold these back.
    TVariableManager& store = variables.Store();
    // Resets the thread progress to 0 within 0..100, with no text and neither finished nor
    // cancelled.
    store.SetValue("TARQ_thProgress", "0");
    store.SetValue("TARQ_thMax", "100");
    store.SetValue("TARQ_thMin", "0");
    store.SetValue("TARQ_thProgressText", "");
    store.SetValue("TARQ_thFinished", "FALSE");
    store.SetValue("TARQ_thCancelled", "FALSE");
}

void StorePreInitializationVariables(const ScriptRun& run)
{
    const InterpreterHost& host = run.host;
    ScriptVariables& variables = run.engine.Variables;
    // ALLUSERS starts true only on an NT system where HasAdminRights holds.
    variables.Set("TARGETDIR", host.detection.DefaultTargetDir(), kPreInitializationContext);
    variables.Set("STARTMENU", run.script.ProductTitle, kPreInitializationContext);
    variables.Set("ALLUSERS",
                  BoolToText(GetOsVersionInfo(host.system).nt && HasAdminRights(host.system)),
                  kPreInitializationContext);
}

std::unordered_map<std::string, int> BuildLabelTable(const SetupScript& script)
{
    std::unordered_map<std::string, int> labels;
    for (size_t i = 0; i < script.CommandList.Count(); ++i) {
        if (script.CommandList[i] != "Label")
            continue;
        const std::string key = script.StatementKeyList.ItemOrEmpty(static_cast<long long>(i));
        const std::string name =
            rtl::AnsiUpperCase(GetStatementParam(script.ParameterPools, key, 1));
        // Names are stored upper-cased, and emplace keeps the first index when two labels share a
        // name after upper-casing: "Start" at 4 and "START" at 9 map to 4.
        labels.emplace(name, static_cast<int>(i));
    }
    return labels;
}

bool PatchBesidePackage(const ScriptRun& run)
{
    return run.host.files.FileExists(WithExtension(run.packagePath, ".msp"));
}

bool PackagePresent(const ScriptRun& run)
{
    // The package counts as present when the .msi itself exists, or a patch with the same base
    // name exists beside it.
    return run.host.files.FileExists(run.packagePath) || PatchBesidePackage(run);
}

void StorePredefinedVariables(const ScriptRun& run)
{
    IUserEnvironment& environment = run.host.environment;
    const SetupScript& script = run.script;
    const ProcessFacts& process = run.engine.process;
    const std::string exeDir = ExtractFilePath(process.exeFile);
    ScriptVariables& variables = run.engine.Variables;
    // Qualified so that the call reaches the namespace helper, not the lambda being declared under
    // the same name.
    const auto Define = [&variables](std::string_view name, std::string_view value) {
        ::setup::engine::Define(variables, name, value);
    };
    Define("TARQ_COMPRESS_INSTALLER_CACHE", "TRUE");
    Define("TARQ_DISABLE_ROLLBACK", "FALSE");
    Define("TARQ_DISABLE_VISTA_RESTART_MANAGER", "FALSE");
    Define("IISHOST", "localhost");
    // Defined only when absent, so a value the variable already holds is not reset to empty.
    if (!variables.Exists("OVERRIDECACHE"))
        Define("OVERRIDECACHE", "");
    Define("TARQLOGO", "");
    Define("SELECTED", "0");
    Define("WINDOWHANDLE", "0");
    Define("EXEFILE", process.exeFile);
    Define("EXEDIR", exeDir);
    Define("PROGRESSTEXT", "");
    Define("PROGRESSMODE", "");
    Define("ABORT", "FALSE");
    Define("PROGRESS", "0");
    Define("LASTERROR", "");
    Define("LICENSE", "FALSE");
    Define("USERNAME", environment.RegisteredOwner());
    Define("USERCOMPANY", environment.RegisteredOrganization());
    Define("COPYWEBLOCK", "");
    Define("REBOOTCOMPUTER", "FALSE");
    Define("RUNAPP", "TRUE");
    Define("WIZARD", "NEXT");
    Define("VERSION", script.ProductVersion);
    // SILENT mirrors the silent switch already held by the variables.
    Define("SILENT", BoolToText(variables.SilentMode));
    Define("LOGGED", process.traceLogPath);
    Define("CMDLINE", process.commandTail);
    Define("REBOOTNOW", "OK");
    Define("SFXPATH", ExtractFilePath(process.sfxArgument));
    Define("SFXFILE", ExtractFileName(process.sfxArgument));
    Define("GPOPATH", ExtractFilePath(process.gpoArgument));
    Define("COMPLETE", "TRUE");
    Define("NEWLINE", "\r\n");
    Define("MINIMUM", "FALSE");
    Define("PERSONALIZED", "FALSE");
    Define("MODIFY", "TRUE");
    Define("REPAIR", "FALSE");
    Define("REMOVE", "FALSE");
    Define("ROOTDIR", exeDir);
    Define("TITLE", script.ProductTitle);
    Define("COMPANY", script.CompanyName);
    Define("ADVERTISE", "FALSE");
    Define("DATE", environment.ShortDateText());
    Define("TIME", environment.LongTimeText());
    Define("TEMPDIR", process.tempDir);
    Define("SUPPORTDIR", process.supportDir);
    Define("MSIFILE", run.packagePath);
}

void PreScanCommandHeaders(const ScriptRun& run)
{
    for (size_t i = 0; i < run.script.CommandList.Count(); ++i) {
        const std::string header = GetCommandHeader(run.script, static_cast<int>(i), true);
        if (header.empty())
            continue;
        // Each statement with a header queues the property "A" plus the header as FALSE. The
        // property goes to the installer records, and the name and value go as a pair into
        // PackagePropertyList; the header "Foo" gives "AFoo" = "FALSE".
        run.host.records.AddMSIProperty("A" + header, "FALSE");
        run.engine.PackagePropertyList.Add("A" + header);
        run.engine.PackagePropertyList.Add("FALSE");
    }
}

bool ChooseLanguage(const ScriptRun& run)
{
    const InterpreterHost& host = run.host;
    EngineState& engine = run.engine;
    const SetupScript& script = run.script;
    const std::string& supportDir = engine.process.supportDir;
    engine.SelectedLanguage.clear();
    // A placeholder that is not empty, so ApplyLanguageChange treats a selection as not yet
    // loaded; LANGUAGE starts empty and stays empty on each early return.
    engine.LoadedLanguage = "ZILCH";
    ScriptVariables& variables = engine.Variables;
    Define(variables, "LANGUAGE", "");
    // Without the product's .mtx title file there is nothing to translate, and no language is
    // chosen.
    if (!host.files.FileExists(supportDir + script.ProductTitleAsRead + ".mtx"))
        return true;

    std::vector<std::string> translations = host.files.FindFiles(supportDir + "translations.*");
    // E.g. translations.English, translations.German, translations.Map and
    // shared.translations.German leave English and German.
    std::erase_if(translations, IsSharedOrAuxiliary);
    for (const std::string& path : translations) {
        // The default language is preselected only when it has its own file; the full paths are
        // compared without regard to case.
        if (rtl::AnsiSameText(path, supportDir + "translations." + script.DefaultLanguage))
            engine.SelectedLanguage = script.DefaultLanguage;
    }
    if (translations.empty())
        return true;

    const bool maintenance = TextToBool(variables.Get("MAINTENANCE"));
    const bool patch = PatchBesidePackage(run);
    // The form is offered only outside maintenance and patch runs; those take the installed
    // language from the cache instead.
    if (script.AskLanguage && !maintenance && !patch) {
        std::vector<std::string> entries;
        for (const std::string& path : translations)
            entries.push_back(ExtractFileExtNoDot(path));
        // Preselection falls back from the user's language to the script default and then to the
        // first entry; a silent run takes it without showing the form.
        int preselected = FindEntry(entries, host.environment.UserLanguageName());
        if (preselected < 0)
            preselected = FindEntry(entries, script.DefaultLanguage);
        if (preselected < 0)
            preselected = 0;
        int chosen = preselected;
        if (!variables.SilentMode) {
            const LanguageChoice choice = host.ui.ShowLanguageForm(entries, preselected);
            // Result 2 cancels the run, and LANGUAGE keeps the empty value set above.
            if (choice.modalResult == 2)
                return false;
            chosen = choice.index;
        }
        // An index outside the list keeps the default language chosen earlier.
        if (chosen >= 0 && chosen < static_cast<int>(entries.size()))
            engine.SelectedLanguage = entries[chosen];
    } else if (maintenance || patch) {
        // Nothing when the cache folder is missing, or the file is not there or refused.
        if (const std::optional<std::string> language =
                host.cache.InstalledLanguage(run.packagePath))
            engine.SelectedLanguage = *language;
    }
    Define(variables, "LANGUAGE", engine.SelectedLanguage);
    return true;
}

void ApplyCommandLineOverrides(ScriptVariables& variables)
{
    const rtl::TStringList& overrides = variables.CommandLineOverrides;
    // Entries come in name/value pairs, and a trailing name without a value is skipped: with five
    // entries, pairs 0-1 and 2-3 are applied and the fifth is ignored.
    for (size_t i = 0; i + 1 < overrides.Count(); i += 2) {
        const std::string name = rtl::AnsiUpperCase(overrides[i]);
        const std::string& value = overrides[i + 1];
        // The name is upper-cased before the lookup, so "silent" reaches SILENT; an existing
        // variable is assigned, and a missing one is created.
        if (variables.Exists(name))
            variables.Assign(name, value, kInjectOverrideContext);
        else
            variables.Set(name, value, kInjectOverrideContext);
    }
}

}  // namespace setup::engine
