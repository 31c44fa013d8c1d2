/*
 * Brings engine state back in line with the script variables between statements: the trace, silent
 * and caption settings, the installer cache override, the date and time, the translation tables
 * and the uninstall link. Each function reads variables that statements may have changed. It
 * writes the derived values into EngineState, or back into variables under the initialization
 * context. State held by the caller (the applied override folder and the uninstall-link poll) lets
 * ApplyCacheOverride and RefreshUninstallLink skip their work when nothing they depend on has
 * changed.
 */
#include <exception>
#include <string>

#include "setup/engine/interpreter/interpreter_steps.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/script/variables.h"

namespace setup::engine {

namespace {

// Reads a translation file; an unreadable one ends the language change.
template <typename List>
List LoadList(IFileQueries& files, const std::string& path)
{
    List list;
    for (std::string& line : files.ReadLines(path))
        list.Add(std::move(line));
    return list;
}

}  // namespace

void RefreshEngineSettings(EngineState& engine)
{
    ScriptVariables& variables = engine.Variables;
    engine.TraceLogPath = variables.Get("LOGGED");
    // TARQLOGO must match "TRUE" exactly, case included, while SILENT is judged by TextToBool.
    variables.SilentMode = TextToBool(variables.Get("SILENT"));
    engine.CaptionTitle = variables.Get("TITLE");
    engine.CaptionSuffix = variables.Get("TARQLOGO") == "TRUE";
}

void ApplyCacheOverride(const ScriptRun& run, std::string& applied)
{
    ScriptVariables& variables = run.engine.Variables;
    const std::string requested = variables.Get("OVERRIDECACHE");
    // applied holds the folder as last stored, with its trailing backslash, so a request that has
    // not changed returns at once: "D:\Cache" is stored as "D:\Cache\", and the next call compares
    // "D:\Cache\" with "D:\Cache\".
    if (requested.empty() || requested == applied)
        return;
    // Judged before detection makes, opens or removes anything there; what is made is held, and
    // removed again as itself.
    std::string reason;
    if (run.host.cache.PrepareOverrideRoot(requested, reason)) {
        const std::string folder = IncludeBackslash(requested);
        variables.Set("OVERRIDECACHE", folder, kInjectOverrideContext);
        run.host.detection.DetectInstallation();
        // Remembered as stored, so the next statement does not apply it again.
        applied = folder;
        run.host.cache.RemoveOverrideFolders();
    } else {
        run.host.run.Trace("    <Refused>The installer cache root \"" + requested +
                           "\" is not taken: " + reason + "</Refused>");
        // A failed override, which not even a silent run's command line keeps: the default root
        // serves, and the root is not judged again before every statement.
        variables.Store().SetValue("OVERRIDECACHE", "");
        // Cleared together with the variable, so the next call sees an empty request and returns
        // early.
        applied.clear();
    }
}

void RefreshDateAndTime(ScriptVariables& variables, IUserEnvironment& environment)
{
    variables.Set("DATE", environment.ShortDateText(), kInitializationContext);
    variables.Set("TIME", environment.LongTimeText(), kInitializationContext);
}

void ApplyLanguageChange(const ScriptRun& run)
{
    EngineState& engine = run.engine;
    ScriptVariables& variables = engine.Variables;
    // LoadedLanguage takes the new name before any file is read, so setting LANGUAGE to that name
    // again after a failure does not retry the load.
    engine.SelectedLanguage = variables.Get("LANGUAGE");
    if (!engine.SelectedLanguage.empty() && engine.SelectedLanguage != engine.LoadedLanguage) {
        engine.LoadedLanguage = engine.SelectedLanguage;
        const std::string& supportDir = engine.process.supportDir;
        const std::string& language = engine.SelectedLanguage;
        try {
            TranslationTables& tables = engine.Translations;
            tables.TranslationMap =
                LoadList<rtl::TStringList>(run.host.files, supportDir + "translations.Map");
            tables.TranslationTexts =
                LoadList<rtl::TStringList>(run.host.files, supportDir + "translations." + language);
            tables.TranslationOriginal =
                LoadList<rtl::TStringList>(run.host.files, supportDir + "translations.Original");
            tables.TitleTranslation = LoadList<THashedStringList>(
                run.host.files, supportDir + run.script.ProductTitleAsRead + ".mtx");
            const std::string shared = supportDir + "shared.translations." + language;
            // The shared strings are optional and a missing file is skipped; an exception from any
            // step in the try clears the selection, so LANGUAGE ends empty.
            if (run.host.files.FileExists(shared))
                run.host.ui.LoadLanguageStrings(shared);
        } catch (const std::exception&) {
            engine.SelectedLanguage.clear();
        }
    }
    variables.Set("LANGUAGE", engine.SelectedLanguage, kInitializationContext);
}

void RefreshUninstallLink(const ScriptRun& run, UninstallLinkPoll& poll)
{
    const InterpreterHost& host = run.host;
    ScriptVariables& variables = run.engine.Variables;
    const bool allUsers = TextToBool(variables.Get("ALLUSERS"));
    // Mode 3 reads the link from the uninstall string registered under TITLE, in the machine hive
    // when ALLUSERS is set; other modes build it from the cache root.
    const bool instance = run.script.SetupMode == 3;
    const std::string title = instance ? variables.Get("TITLE") : std::string();
    // Everything the answer depends on that the engine itself changes.
    const std::string inputs = std::string(allUsers ? "1|" : "0|") + (instance ? "3|" : "|") +
                               run.script.CacheId + "|" + variables.Get("OVERRIDECACHE") + "|" +
                               title + "|" + run.engine.process.exeFile;
    const std::uint64_t now = host.environment.Milliseconds();
    // Answered again when never asked, when any input changed, or once kSystemPollInterval has
    // passed since the last answer; otherwise the cached link and folder are published again.
    if (!poll.asked || inputs != poll.inputs || now - poll.askedAt >= kSystemPollInterval) {
        if (!instance) {
            poll.cacheFolder = host.cache.GetCacheRoot(allUsers) + run.script.CacheId + "\\";
            // E.g. a cache root of "C:\Cache\", CacheId "abc" and exe "D:\dl\setup.exe" give the
            // folder "C:\Cache\abc\" and the link "C:\Cache\abc\setup.exe".
            poll.link = poll.cacheFolder + ExtractFileName(run.engine.process.exeFile);
        } else {
            const bool machineHive = allUsers;
            poll.link = UninstallCommandPath(host.cache.ReadUninstallString(title, machineHive));
            poll.cacheFolder = ExtractFilePath(poll.link);
        }
        poll.inputs = inputs;
        poll.askedAt = now;
        poll.asked = true;
    }
    variables.Set("UNINSTALLLINK", poll.link, kInitializationContext);
    variables.Set("ENGINECACHE", poll.cacheFolder, kInitializationContext);
}

}  // namespace setup::engine
