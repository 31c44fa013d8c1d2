// A headless interpreter host for tests: the statement side's fake with scripted files, facts and
// detection; every call that acts is recorded as one line of text in `events`. One object stands
// behind every interface but the Windows facts, which come from the statement side's `system`.
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "setup/engine/components/statements_components.h"
#include "setup/engine/interpreter/interpreter_host.h"
#include "setup/engine/script/path_text.h"
#include "setup/engine/testing/fake_statement_host.h"
#include "setup/engine/testing/system_info_fakes.h"

namespace setup::engine::testing {

// Because it derives from the statement side's fake, `events`, the page script and `systemFacts`
// are shared with it.
class FakeInterpreterHost : public FakeStatementHost,
                            public IInstallationDetection,
                            public IComponentReset,
                            public IUserEnvironment,
                            public IInstallerCacheFacts,
                            public IFileQueries,
                            public IPluginRunner,
                            public IInterpreterResources,
                            public IRemovableMedia
{
public:
    // Paths that exist but have no text. FileExists and FindFiles see them, while ReadLines raises
    // for them.
    std::set<std::string> files;
    // Paths with their lines, which both exist and can be read. InstalledLanguage takes the first
    // line.
    std::map<std::string, std::vector<std::string>> fileLines;
    // What PrepareOverrideRoot answers. Only a false answer writes a reason.
    bool overrideRootTaken = true;
    std::string defaultTargetDir;
    std::string userLanguage = "French";
    std::string uninstallString;
    // Counts DetectInstallation calls, alongside its "detect" event.
    int detections = 0;
    // Counts GetCacheRoot calls for either scope.
    int cacheRootQueries = 0;
    std::uint64_t milliseconds = 0;  // the steady clock; tests move it

    // The braces fill InterpreterHost in order. The sixth place takes the Windows facts through
    // `systemFacts`, so a test that repoints it changes what the bundle sees.
    InterpreterHost Bundle()
    {
        return {*this, *this, *this, *this, *this, *systemFacts,
                *this, *this, *this, *this, *this, *this};
    }

    void DetectInstallation() override
    {
        ++detections;
        events.push_back("detect");
    }
    std::string DefaultTargetDir() override { return defaultTargetDir; }
    void TakeOverPatchState() override { events.push_back("patch"); }
    void ResetComponents(EngineState& engine) override
    {
        events.push_back("reset components");
        // Runs the real reset on the engine's component model, so a test sees its effect and not
        // just the event.
        ResetComponentModel(RunComponentModel(engine));
    }
    void DefinePredefinedComponent(EngineState& engine) override
    {
        events.push_back("predefined component");
        engine::DefinePredefinedComponent(RunComponentModel(engine));
    }
    std::string RegisteredOwner() override { return "Owner"; }
    std::string RegisteredOrganization() override { return "Organization"; }
    // Fixed texts keep expansions of date and time the same from run to run.
    std::string ShortDateText() override { return "10.12.2026"; }
    std::string LongTimeText() override { return "13:45:00"; }
    std::uint64_t Milliseconds() override { return milliseconds; }
    std::string UserLanguageName() override { return userLanguage; }
    std::string GetCacheRoot(bool allUsers) override
    {
        ++cacheRootQueries;
        // The scope picks between two fixed roots, and both end in a backslash.
        return allUsers ? "C:\\ProgramData\\Cache\\" : "C:\\Users\\Me\\Cache\\";
    }
    // The cache folder's language file read as the system reads it: raises when unreadable.
    std::optional<std::string> InstalledLanguage(const std::string& packagePath) override
    {
        // The folder is fixed and does not come from GetCacheRoot. Only the package's base name,
        // as ExtractFileBaseName gives it, plus ".lan" varies.
        const std::string path = "C:\\Cache\\Id\\" + ExtractFileBaseName(packagePath) + ".lan";
        // A path only in `files` passes this check, and then ReadLines raises: that is how an
        // unreadable file is scripted. A file with no lines gives an empty string, not nothing.
        if (!FileExists(path))
            return std::nullopt;
        const std::vector<std::string> lines = ReadLines(path);
        return lines.empty() ? std::string() : lines.front();
    }
    std::string ReadUninstallString(const std::string& title, bool machineHive) override
    {
        events.push_back("uninstall string " + title + (machineHive ? " machine" : " user"));
        return uninstallString;
    }
    bool PrepareOverrideRoot(const std::string& root, std::string& reason) override
    {
        events.push_back("prepare " + root);
        // On success the reason is left as the caller passed it.
        if (!overrideRootTaken)
            reason = "\"" + root + "\" is a link, or no folder of its own";
        return overrideRootTaken;
    }
    void RemoveOverrideFolders() override { events.push_back("remove prepared"); }
    bool FileExists(const std::string& path) override
    {
        return files.count(path) != 0 || fileLines.count(path) != 0;
    }
    std::vector<std::string> FindFiles(const std::string& pattern) override;
    std::vector<std::string> ReadLines(const std::string& path) override;
    void ExecutePlugin(int statementIndex) override
    {
        events.push_back("plugin " + std::to_string(statementIndex));
    }
    void CloseInterpreterResources() override { events.push_back("close"); }
    // Media is never reported gone, whatever the path.
    bool IsRemovableMediaGone(const std::string&) override { return false; }
    void EndAfterMediaRemoved(int exitCode) override
    {
        events.push_back("media gone " + std::to_string(exitCode));
    }
};

}  // namespace setup::engine::testing
