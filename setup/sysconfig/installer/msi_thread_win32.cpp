/*
 * Runs one Windows Installer install or patch on a worker thread and turns its end into the
 * bridge's outcome. Install first prepares the source folders, the hand-off file that the
 * package's actions read, and the package's properties and stamps, in that order. It then starts
 * the session (trace log header, installer log, UI handler), calls the installer with a built
 * command line, and folds the code into the outcome. Execute turns anything Install throws into a
 * failure, and ReportFinished always marks the run finished and wakes the main thread.
 */
#include "setup/sysconfig/installer/msi_thread_win32.h"

#include <optional>

#include "setup/engine/script/path_text.h"
#include "setup/engine/script/setup_messages.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/system/file_utils_win32.h"
#include "setup/rtl/exceptions.h"
#include "setup/sysconfig/installer/command_line_plan.h"
#include "setup/sysconfig/installer/handoff_file.h"
#include "setup/sysconfig/installer/handoff_file_win32.h"
#include "setup/sysconfig/installer/installer_bridge_win32.h"
#include "setup/sysconfig/installer/msi_api.h"
#include "setup/sysconfig/installer/package_edits_win32.h"
#include "setup/sysconfig/installer/system_queries_win32.h"
#include "setup/sysconfig/installer/thread_progress.h"
#include "setup/sysconfig/trace_log.h"

namespace setup::sysconfig::installer {
namespace {

// These values are passed unchanged to MsiEnableLogA, MsiSetExternalUIA and MsiSetInternalUI.
constexpr DWORD kLogModes = 0x3FDF;
constexpr DWORD kLogAppendAndFlush = 3;
constexpr DWORD kMessageFilter = 0x7FDF;
constexpr INSTALLUILEVEL kNoUiWithSourceResolution = static_cast<INSTALLUILEVEL>(0x102);

bool EndsWithIgnoringCase(const std::string& text, const std::string& suffix)
{
    // A suffix longer than the text never matches. Otherwise the tail is compared byte by byte in
    // upper case, so "SETUP.MSP" ends with ".msp".
    if (text.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (::toupper(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) !=
            ::toupper(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

void WriteInstallHeader(const InstallHeader& header, const std::string& logPath)
{
    MakeTraceLogFolder(logPath);
    for (const std::string& piece : InstallHeaderPieces(header))
        WriteTraceLog(logPath, piece);
}

UINT InstallWithBusyRetry(InstallerBridge& bridge, const std::string& packagePath,
                          const std::string& commandLine)
{
    // The loop ends only when RetryWhileInstallerBusy returns true for the code. While it returns
    // false the install is called again, and only the last code is returned.
    UINT code;
    do
        code = MsiApi().MsiInstallProductA(packagePath.c_str(), commandLine.c_str());
    while (!RetryWhileInstallerBusy(bridge, code));
    return code;
}

// The source folders by their short forms, where they have them: a folder not there has none.
FolderFacts FolderFactsOf(const std::string& folder, bool exists)
{
    // The package folder is always passed as existing; the other folders are passed as the
    // directory checks found them.
    return {folder, exists ? ShortForm(folder) : std::nullopt};
}

SourceFolders PrepareSourceFolders(const MsiRunParameters& block)
{
    const std::string packageFolder =
        engine::IncludeBackslash(engine::ExtractFilePath(block.packagePath));
    // A patch package is recognized here by its ".msp" extension, not by block.patchMode.
    const bool patchPackage = EndsWithIgnoringCase(block.packagePath, ".msp");
    // A removal reads no sources: it makes no folder (one beside a setup run from a cache folder
    // the run refused would be made in that folder).
    if (!patchPackage && block.installFlag)
        engine::ForceDirectoriesAnsi(block.dataFolder);
    // The patch source folder counts as existing only for a patch package, so for any other
    // package it gets no short form.
    return PlanSourceFolders(
        FolderFactsOf(packageFolder, true),
        FolderFactsOf(block.dataFolder, engine::DirectoryExistsAnsi(block.dataFolder)),
        FolderFactsOf(block.patchSourceFolder,
                      patchPackage && engine::DirectoryExistsAnsi(block.patchSourceFolder)),
        patchPackage);
}

// Hands the properties to the package's custom actions and stamps the package's platform.
void PreparePackage(InstallerBridge& bridge)
{
    const MsiRunParameters& block = bridge.parameters;
    // Progress goes to 50 before the properties are written and to 100 after, on the 0 to 100
    // scale that Install started at 0.
    RunReport(bridge.settings).Progress("Windows Installer", 50, 100, 0);
    if (!block.patchMode)
        WriteMSIProperties(block.packagePath, bridge.instance, bridge.properties);
    RunReport(bridge.settings).Progress("Windows Installer", 100, 100, 0);
    try {
        // In patch mode a failure of either stamp is swallowed. Otherwise it reaches Install,
        // which logs it as a refusal.
        SetPackagePlatform(block.packagePath, bridge.settings.setupPlatform);
        SetPackageWordCount(block.packagePath);
    } catch (const rtl::Exception&) {
        // A patch is no database these edits open.
        if (!block.patchMode)
            throw;
    }
}

// The trace log's header and Windows Installer's own log behind it; then the external handler,
// which finds the bridge's message state through its context.
void StartInstallerSession(InstallerBridge& bridge, const SourceFolders& sources)
{
    const MsiRunParameters& block = bridge.parameters;
    const InstallerSettings& settings = bridge.settings;
    // With no trace log path, neither the header nor Windows Installer's own log is written.
    if (!settings.traceLogPath.empty()) {
        WriteInstallHeader({engine::GetWizardCaption(settings.script.title, settings.captionSuffix),
                            LocalDateTimeText(), block.variablesText, block.propertiesText,
                            block.packagePath, block.productCode, sources.dataFolder,
                            sources.mediaPackagePath, sources.packageFolder},
                           settings.traceLogPath);
        // Windows Installer opens the log by name: the name of the file the trace log made or
        // judged and holds, never the one given when that was another's.
        const std::string log = ProcessTraceLog().FileFor(settings.traceLogPath);
        if (!log.empty())
            MsiApi().MsiEnableLogA(kLogModes, log.c_str(), kLogAppendAndFlush);
    }
    MsiApi().MsiSetInternalUI(kNoUiWithSourceResolution, nullptr);
    // The handler publishes into the run's report.
    engine::IWorkerReport& report = RunReport(settings);
    // The lambda holds a reference to the report, so the report must stay alive as long as Windows
    // Installer may call the handler.
    bridge.handler.publish = [&report](const std::string& text, std::int64_t position,
                                       std::int64_t total, std::int64_t min) {
        return MSIProgressCallback(report, text, position, total, min);
    };
    // The handler's context is the address of bridge.handler, which holds the session state that
    // Install filled in. The bridge must stay in place while the installer runs.
    MsiApi().MsiSetExternalUIA(&InstallUIHandler, kMessageFilter, &bridge.handler);
}

CommandLineInputs CommandLineInputsOf(const MsiRunParameters& block,
                                      const InstallerSettings& settings,
                                      const SourceFolders& sources, bool installed)
{
    CommandLineInputs inputs;
    inputs.patchMode = block.patchMode;
    inputs.installFlag = block.installFlag;
    inputs.advertiseFlag = block.advertiseFlag;
    inputs.installed = installed;
    inputs.quoteSources = sources.quoteSources;
    inputs.allUsers = settings.script.allUsers;
    inputs.disableRollback = settings.script.disableRollback;
    inputs.disableRestartManager = settings.script.disableRestartManager;
    inputs.installLocation = block.installLocation;
    inputs.dataFolder = sources.dataFolder;
    inputs.patchSourceFolder = sources.patchSourceFolder;
    // The source list is quoted when either flag asks for it.
    inputs.sourceList = BuildSourceList(sources.dataFolder, sources.packageFolder,
                                        sources.quoteSources || sources.quoteList);
    inputs.mediaPackagePath = sources.mediaPackagePath;
    // advertisedBefore holds only when the product is already installed, this run is not itself
    // advertising, and the settings say the product was advertised.
    inputs.advertisedBefore = installed && !block.advertiseFlag && settings.advertisedBefore;
    return inputs;
}

UINT ApplyPatch(const MsiRunParameters& block, const std::string& patchSourceFolder,
                const std::string& commandLine)
{
    // The patch source folder is added to the product's source list twice, once with no user name
    // and once for the current user, before the patch is applied.
    MsiApi().MsiSourceListAddSourceA(block.productCode.c_str(), nullptr, 0,
                                     patchSourceFolder.c_str());
    const std::string user = GetCurrentUserName();
    MsiApi().MsiSourceListAddSourceA(block.productCode.c_str(), user.c_str(), 0,
                                     patchSourceFolder.c_str());
    // The package path is the patch here. No installed package is named, so Windows Installer
    // applies the patch to the products it targets.
    return MsiApi().MsiApplyPatchA(block.packagePath.c_str(), nullptr, INSTALLTYPE_DEFAULT,
                                   commandLine.c_str());
}

UINT CallInstaller(InstallerCall call, InstallerBridge& bridge, const CommandLineInputs& inputs)
{
    const MsiRunParameters& block = bridge.parameters;
    const std::string commandLine = BuildCommandLine(inputs);
    // Only a product install waits out a busy installer; a patch is called once.
    switch (call) {
        case InstallerCall::ApplyPatch:
            return ApplyPatch(block, inputs.patchSourceFolder, commandLine);
        case InstallerCall::InstallProduct:
            return InstallWithBusyRetry(bridge, block.packagePath, commandLine);
    }
    return ERROR_SUCCESS;
}

}  // namespace

TMSIThread::~TMSIThread()
{
    // WaitFor returns only after Execute has ended, so the bridge that Execute writes to is not
    // destroyed while it runs.
    Terminate();
    WaitFor();
}

void TMSIThread::Execute()
{
    // Whatever happens inside, the waiting side must learn that the run is over.
    try {
        Install();
    } catch (const std::exception& error) {
        // An exception's own text becomes the error text, and FinishErrorText does not run on this
        // path, so the text stays as it was thrown.
        m_bridge.outcome.failed = true;
        m_bridge.outcome.errorText = error.what();
    } catch (...) {
        m_bridge.outcome.failed = true;
        m_bridge.outcome.errorText = m_bridge.settings.generalFailureText;
    }
    ReportFinished();
}

void TMSIThread::ReportFinished()
{
    try {
        // Finished is set on the main thread through Synchronize. If that throws, it is set from
        // this thread instead. The wake follows either way so that the main side notices the end.
        Synchronize([this] { RunReport(m_bridge.settings).SetFinished(true); });
    } catch (...) {
        RunReport(m_bridge.settings).SetFinished(true);
    }
    rtl::WakeMainThread();
}

void TMSIThread::Install()
{
    const MsiRunParameters& block = m_bridge.parameters;
    InstallOutcome& outcome = m_bridge.outcome;
    const InstallerSettings& settings = m_bridge.settings;
    HandlerSession& session = m_bridge.handler.session;
    // The handler reads these session fields, so they are filled before anything can reach it.
    session.titles = settings.titles;
    session.prompt = settings.prompt ? settings.prompt : &SystemPrompt();
    session.owner = block.ownerWindow;

    ClearTempPackages(block.productCode);
    const SourceFolders sources = PrepareSourceFolders(block);

    RunReport(settings).Progress("Windows Installer", 0, 100, 0);
    const HandoffFile handoff = BuildHandoffFile(
        {block.patchMode, sources.dataFolder, sources.patchSourceFolder, sources.mediaPackagePath,
         block.propertiesText, block.variablesText, settings.script.expand});
    session.silent = handoff.silent;
    session.caption = handoff.caption;
    core::Win32OwnerSource owners;
    // Held until this returns, after Windows Installer has ended: its actions read it to the end.
    std::optional<OwnHandoffFile> handoffFile;
    try {
        // The file's name is the product code inside the temporary folder.
        handoffFile.emplace(TempFolder(), block.productCode, handoff.text, owners);
    } catch (const rtl::Exception& refusal) {
        // Windows Installer is not started without the file its actions read.
        WriteTraceLog(settings.traceLogPath,
                      std::string("    <Refused>") + refusal.what() + "</Refused>");
        throw;
    }
    if (!handoffFile->Replaced().empty())
        WriteTraceLog(settings.traceLogPath,
                      "    <Replaced>" + handoffFile->Replaced() + "</Replaced>");
    try {
        // A failure here is logged in the same Refused form and rethrown, so Execute records it as
        // the run's failure.
        PreparePackage(m_bridge);
    } catch (const rtl::Exception& failure) {
        WriteTraceLog(settings.traceLogPath,
                      std::string("    <Refused>") + failure.what() + "</Refused>");
        throw;
    }

    m_bridge.busyDots.clear();
    // Queried before the run, so this reflects the product's state before this install; only
    // INSTALLSTATE_DEFAULT counts as installed.
    const bool installed =
        MsiApi().MsiQueryProductStateA(block.productCode.c_str()) == INSTALLSTATE_DEFAULT;
    // This is the last point where a cancel stops the run before Windows Installer starts. The
    // outcome then has cancelled set and failed unset, which RunResult answers with 0.
    if (RunReport(settings).CancelRequested()) {
        outcome.cancelled = true;  // Windows Installer was never started
        return;
    }

    StartInstallerSession(m_bridge, sources);
    const CommandLineInputs inputs = CommandLineInputsOf(block, settings, sources, installed);
    const UINT code = CallInstaller(ChooseInstallerCall(inputs), m_bridge, inputs);

    // Read after the installer returns, so a cancel made during the run is seen.
    const bool cancelRequested = RunReport(settings).CancelRequested();
    // On this path ApplyInstallerResult is skipped, so failed stays unset.
    if (code == kErrorInstallAlreadyRunning && cancelRequested)
        outcome.cancelled = true;  // given up while waiting: Windows Installer never ran it
    else
        ApplyInstallerResult(outcome, code, cancelRequested, &SystemErrorText);
    // Runs on every path. It changes nothing unless failed is set, and then it fills an empty text
    // from the last message or the general failure text.
    FinishErrorText(outcome, session.lastMessageText, settings.generalFailureText);
}

}  // namespace setup::sysconfig::installer
