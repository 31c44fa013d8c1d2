/*
 * Carries out one plug-in statement: finds the library, calls it through the host, and replaces
 * the variable store with the comma text it returns. The constructor reads from the script the
 * statement's parameter 1 (the plug-in's parameters), parameter 2 (the library path) and its
 * media. Run chooses the path by media and setup mode, falls back to asking the user for sources,
 * and reports a missing library without raising. SelectPatchSources and LocateSources change the
 * engine's DataDir and MediaDir, so later statements use the folder they chose.
 */
#include "setup/engine/workers/plugin_statement.h"

#include "setup/engine/script/path_text.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/engine/script/variables.h"
#include "setup/rtl/exceptions.h"

namespace setup::engine {

namespace {

class PluginStatement
{
public:
    PluginStatement(const SetupScript& script, EngineState& engine, int index,
                    IPluginStatementHost& host)
        : m_script(script), m_engine(engine), m_index(index), m_host(host)
    {
        const std::string key = script.StatementKeyList.ItemOrEmpty(index);
        m_parameters = GetStatementParam(script.ParameterPools, key, 1);
        m_library = GetStatementParam(script.ParameterPools, key, 2);
        m_media = script.StatementMediaList.ItemOrEmpty(index);
    }

    void Run()
    {
        std::string path = LibraryPath();
        // A missing library is searched for only when the statement has media and the setup is not
        // a web one (mode 2). A missing support-folder library goes straight to the error box.
        if (!m_media.empty() && m_script.SetupMode != 2 && !m_host.FileExists(path))
            path = LocateSources();
        const std::string variables = m_engine.Variables.AsCommaText();
        if (!m_host.FileExists(path)) {
            m_host.ShowPluginError(kPluginMissingMessage);
            return;
        }
        const std::string result = m_host.RunPlugin(path, variables, m_parameters);
        // An empty answer raises before the store is touched, so the variables are not wiped.
        if (result.empty())
            throw rtl::Exception(m_engine.Messages->Text(kGeneralFailureMessage));
        // The store is replaced, not merged: names absent from the result are gone.
        m_engine.Variables.SetFromCommaText(result);
    }

private:
    std::string MediaPath() const { return m_engine.MediaDir + m_media + m_library; }

    std::string LibraryPath()
    {
        // Without media only the file name is used: "plugins\probe.dll" becomes supportDir +
        // "probe.dll".
        if (m_media.empty())
            return m_engine.process.supportDir + ExtractFileName(m_library);
        // Web media must be fetched before its path can hold the library.
        if (m_script.SetupMode == 2) {
            m_host.AcquireMediaBlock(m_media);
            return MediaPath();
        }
        std::string path = MediaPath();
        // A patch (mode 3) whose own media lacks the library switches folders and builds the path
        // again from the new MediaDir.
        if (m_script.SetupMode == 3 && !m_host.FileExists(path)) {
            SelectPatchSources();
            path = MediaPath();
        }
        return path;
    }

    // A patch takes the plug-in from the installed product, the "/p=" folder, or the data
    // folder when that holds the source marker.
    void SelectPatchSources()
    {
        // ALLUSERS chooses which hive holds the uninstall entry.
        const bool machineHive = TextToBool(m_engine.Variables.Get("ALLUSERS"));
        // Each later assignment wins: a marker in DataDir beats the "/p=" folder, which beats the
        // installed product's folder. DataDir is tested here before it is overwritten.
        m_engine.PreviousInstallFolder = ExtractFilePath(UninstallCommandPath(
            m_host.ReadUninstallString(m_engine.Variables.Get("TITLE"), machineHive)));
        if (!m_engine.SourceOverride.empty())
            m_engine.PreviousInstallFolder = IncludeBackslash(m_engine.SourceOverride);
        if (m_host.FileExists(m_engine.DataDir + m_engine.SourceMarkerName))
            m_engine.PreviousInstallFolder = m_engine.DataDir;
        m_engine.DataDir = m_engine.PreviousInstallFolder;
        m_engine.MediaDir = m_engine.PreviousInstallFolder;
    }

    bool HoldsMarker(const std::string& folder)
    {
        // With no marker name, no folder is accepted.
        return !m_engine.SourceMarkerName.empty() &&
               m_host.FileExists(folder + m_engine.SourceMarkerName);
    }

    std::string LocateSources()
    {
        // Silent mode skips the dialog. Otherwise the user is asked again until a picked folder,
        // or its "data\" subfolder, holds the marker.
        while (!m_engine.Variables.SilentMode) {
            const auto picked =
                m_host.BrowseForFolder(m_engine.Messages->Text(kLocateSourcesMessage));
            if (!picked || picked->empty())
                break;
            const std::string folder = IncludeBackslash(*picked);
            std::string accepted;
            if (HoldsMarker(folder))
                accepted = folder;
            else if (HoldsMarker(folder + "data\\"))
                accepted = folder + "data\\";
            if (!accepted.empty()) {
                m_engine.DataDir = accepted;
                m_engine.MediaDir = accepted;
                return MediaPath();
            }
        }
        // Reached in silent mode, and when the dialog is dismissed or gives an empty folder.
        throw rtl::Exception(m_engine.Messages->Text(kSourcesNotFoundMessage));
    }

    const SetupScript& m_script;
    EngineState& m_engine;
    int m_index;
    IPluginStatementHost& m_host;
    std::string m_parameters;
    std::string m_library;
    std::string m_media;
};

}  // namespace

void ExecutePluginStatement(const SetupScript& script, EngineState& engine, int index,
                            IPluginStatementHost& host)
{
    PluginStatement(script, engine, index, host).Run();
}

}  // namespace setup::engine
