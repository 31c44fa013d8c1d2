/*
 * Drives the setup program's start-up in a fixed order: it finds its folders, loads the language
 * strings and reads the command line, then shows the preparing window. It reads the script from
 * the program's overlay, claims a support folder, extracts the resources, copies the packages,
 * preloads the pages and runs the script. Paired trace tags bracket each stage. A Fail throws
 * EarlyExit, which returns at once and skips the clean-up. Any other std::exception shows its text
 * and still removes the support folder.
 */
#include "setup/deployrun/setup_main.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "setup/engine/script/path_text.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/engine/script/setup_script.h"

namespace setup::deployrun {

namespace {

// Setup message numbers.
constexpr int kResourceMissingMessage = 2;
// Numbers passed to the loaded messages' Text.
constexpr int kExtractionFailedMessage = 3;
constexpr int kDatabaseMissingMessage = 4;
constexpr int kRuntimeErrorMessage = 5;
constexpr int kPreparingCaption = 23;
constexpr int kPreparingText = 24;

// Ends the start-up early with an exit code; the closing trace tags are not written and the
// support folder stays.
struct EarlyExit
{
    // Thrown only by Fail and caught in Run, which returns this code without CleanUp.
    int exitCode;
};

class Startup
{
public:
    explicit Startup(const StartupServices& services)
        : m_services(services), m_system(services.system)
    {}

    // Language strings come before the command line is judged, so a refusal can already be shown
    // in the user's language.
    int Run()
    {
        m_system.SetProcessAffinity();
        PrepareFolders();
        LoadLanguageStrings();
        ReadCommandLine();
        // Known only now whether a message may be shown.
        if (!m_refusal.empty()) {
            // Every refusal is shown in one box: for example, a missing temporary folder plus one
            // unreadable argument gives both reasons joined by "; ".
            ShowError(Message(kRuntimeErrorMessage) + m_refusal, false);
            return kStartupFailureExitCode;
        }
        // Trace writes to the command line's trace log path, so no tag can be written before
        // ReadCommandLine.
        Trace("<Quillbay>");
        Trace("  <SetupSplash>");
        if (!m_facts.switches.noWindows) {
            m_services.windows.Show(m_facts.exeDir + "setup.bmp", Message(kPreparingCaption),
                                    Message(kPreparingText));
        }
        // A std::exception falls through to CleanUp, so a failure after the support folder is
        // claimed still removes it.
        try {
            Prepare();
            RunScript();
        } catch (const EarlyExit& exit) {
            return exit.exitCode;
        } catch (const std::exception& failure) {
            // No owner: the preparing window may be what failed.
            ShowError(Message(kRuntimeErrorMessage) + failure.what(), false);
            m_exitCode = kStartupFailureExitCode;
        }
        CleanUp();
        return m_exitCode;
    }

private:
    void Trace(const std::string& line) { m_system.Trace(m_facts.switches.traceLogPath, line); }
    std::string Message(int n) const { return m_facts.messages->Text(n); }

    // A silent run shows nothing. Before the script runs, the caption is the default one, because
    // the runner has none yet.
    void ShowError(const std::string& text, bool owned)
    {
        if (!m_facts.switches.silent) {
            const std::string caption = m_scriptRan ? m_services.runner.WizardCaption()
                                                    : engine::GetWizardCaption("", false);
            m_services.prompt.ShowError(text, caption, owned);
        }
    }

    // Unlike the failure box in Run, this one is owned, because the preparing window is still
    // expected to stand.
    [[noreturn]] void Fail(const std::string& text, int exitCode)
    {
        ShowError(text, true);
        throw EarlyExit{exitCode};
    }

    // Joins the reasons with "; ", so "A" then "B" gives "A; B".
    void Refuse(const std::string& why) { m_refusal += (m_refusal.empty() ? "" : "; ") + why; }

    void PrepareFolders()
    {
        std::string refusal;
        // An empty path counts as failure, and the system's reason goes into the refusal.
        m_facts.exeFile = m_system.ProgramFile(refusal).value_or(std::string());
        if (m_facts.exeFile.empty())
            Refuse(refusal);
        m_facts.exeDir = engine::ExtractFilePath(m_facts.exeFile);
        m_facts.exeName = engine::ExtractFileBaseName(m_facts.exeFile);
        m_facts.tempDir = m_system.TempDir(refusal).value_or(std::string());
        if (m_facts.tempDir.empty())
            Refuse(refusal);
        m_facts.windowsDir = m_system.WindowsDir();
    }

    // Read from memory: two setups starting at once must not share a temporary file.
    void LoadLanguageStrings()
    {
        // Read from the program's folder; when the library is absent the messages are left as they
        // are.
        const auto text = m_system.LibraryOverlay(m_facts.exeDir + "qbr.lib");
        if (text)
            m_facts.messages->LoadFromText(*text, m_system.UserLanguageName());
    }

    void ReadCommandLine()
    {
        const engine::StartupCommandLine commandLine = m_system.CommandLine();
        // An argument listed as unreadable is refused rather than dropped.
        m_facts.switches = engine::ParseStartupCommandLine(commandLine.arguments, commandLine.tail);
        // Its best-fit form could read as a switch or a variable nobody gave.
        for (const std::string& argument : commandLine.unreadable)
            Refuse("The command line's argument \"" + argument +
                   "\" has no form of its own in this system's code page");
    }

    void Prepare()
    {
        Trace("    <StubSize>");
        const auto overlay = m_system.ProgramOverlay();
        // Fails before the closing StubSize tag, so the trace is left open.
        if (!overlay)
            Fail(kNoScriptMessage, kNoScriptExitCode);
        Trace("    </StubSize>");
        Trace("    <StubData>");
        Trace("    </StubData>");
        Trace("    <GlobalLists>");
        m_script = engine::ReadSetupScript(*overlay);
        Trace("    </GlobalLists>");

        Trace("    <SupportDir>");
        const auto supportDir = m_system.ClaimSupportDir(m_facts.tempDir);
        // A thrown runtime_error rather than Fail, so CleanUp still runs; the support folder stays
        // empty and nothing is removed.
        if (!supportDir)
            throw std::runtime_error("Unable to create the support folder under " +
                                     m_facts.tempDir);
        m_facts.supportDir = *supportDir;
        Trace("    </SupportDir>");

        ExtractResources();
        CopyPackages();
        // The data folder is beside the program, not in the support folder.
        m_facts.dataDir = m_facts.exeDir + "data\\";
        PreloadDialogs();
        // The window closes only after the pages load, since it shows their progress.
        if (!m_facts.switches.noWindows)
            m_services.windows.Close();
    }

    void ExtractResources()
    {
        Trace("    <ExtractArchive>");
        const std::string archive = m_facts.exeDir + m_facts.exeName + ".res";
        if (!m_system.FileExists(archive))
            Fail(Message(kResourceMissingMessage), kResourceMissingExitCode);
        std::string errorText;
        if (!m_services.archive.ExtractAll(archive, m_facts.supportDir, errorText))
            Fail(Message(kExtractionFailedMessage), kResourceExtractionExitCode);
        Trace("    </ExtractArchive>");
    }

    void CopyPackages()
    {
        Trace("    <ExtractResource>");
        const std::string base = m_facts.exeDir + m_facts.exeName;
        if (!m_system.FileExists(base + ".msi") && !m_system.FileExists(base + ".msp"))
            Fail(Message(kDatabaseMissingMessage), kDatabaseMissingExitCode);
        Trace("    </ExtractResource>");
        Trace("    <ResourcePath>");
        for (const char* extension : {".msi", ".msp"}) {
            if (m_system.FileExists(base + extension))
                m_system.CopyPackage(base + extension,
                                     m_facts.supportDir + m_facts.exeName + extension);
        }
        Trace("    </ResourcePath>");
    }

    void PreloadDialogs()
    {
        Trace("    <Dialogs>");
        std::vector<int> pages;
        // Pages are the "Display Dialog" statements not flagged "C". With statements 1 and 2 both
        // "Display Dialog" and only 2 flagged "C", the list is {1}, the range is 1 and the page is
        // keyed "1".
        for (size_t i = 0; i < m_script.CommandList.Count(); ++i) {
            const long long index = static_cast<long long>(i);
            if (m_script.CommandList[i] == "Display Dialog" &&
                m_script.StatementFlagList.ItemOrEmpty(index) != "C")
                pages.push_back(static_cast<int>(i));
        }
        const bool windows = !m_facts.switches.noWindows && m_services.windows.Shown();
        if (windows)
            m_services.windows.SetProgressRange(static_cast<int>(pages.size()));
        m_services.dialogs.InitDialogPool(m_facts.supportDir);
        for (const int index : pages) {
            const std::string key = m_script.StatementKeyList.ItemOrEmpty(index);
            // The statement's first parameter names the page's form file, loaded from the support
            // folder.
            const std::string name = engine::GetStatementParam(m_script.ParameterPools, key, 1);
            m_services.dialogs.LoadDialog(std::to_string(index),
                                          m_facts.supportDir + name + ".dfm");
            if (windows)
                m_services.windows.StepProgress();
        }
        Trace("    </Dialogs>");
    }

    void RunScript()
    {
        Trace("  </SetupSplash>");
        Trace("  <RunScript>");
        // Set before the run, so a failure inside it uses the runner's caption.
        m_scriptRan = true;
        m_exitCode = m_services.runner.RunScript(m_script, m_facts,
                                                 m_facts.supportDir + m_facts.exeName + ".msi");
        Trace("  </RunScript>");
        Trace("  <Free>");
        // Assigning an empty script frees the lists before clean-up.
        m_script = engine::SetupScript();
        Trace("  </Free>");
    }

    void CleanUp()
    {
        Trace("  <CachedSupportDir>");
        // The folder is removed only when it exists, but the temporary folder is always released.
        if (!m_facts.supportDir.empty() && m_system.DirectoryExists(m_facts.supportDir))
            m_system.RemoveSupportDir(m_facts.supportDir);
        m_system.ReleaseTempDir();
        Trace("  </CachedSupportDir>");
        Trace("</Quillbay>");
    }

    const StartupServices& m_services;
    IStartupSystem& m_system;
    StartupFacts m_facts;
    engine::SetupScript m_script;
    bool m_scriptRan = false;
    int m_exitCode = 0;
    // Why the run cannot start with what it was given (its folder, its temporary folder, its
    // arguments).
    std::string m_refusal;
};

}  // namespace

int SetupMain(const StartupServices& services)
{
    return Startup(services).Run();
}

}  // namespace setup::deployrun
