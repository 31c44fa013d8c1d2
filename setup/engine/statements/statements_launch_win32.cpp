#include "setup/engine/statements/statements_launch_win32.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "setup/engine/interpreter/statement_refusals.h"
#include "setup/engine/interpreter/statements_support.h"
#include "setup/engine/script/variables.h"
#include "setup/engine/statements/launch_plan.h"
#include "setup/engine/statements/launch_win32.h"
#include "setup/engine/statements/light_library_win32.h"
#include "setup/engine/statements/light_setup_win32.h"
#include "setup/engine/statements/program_end_tasks_win32.h"
#include "setup/engine/statements/register_server_win32.h"
#include "setup/engine/system/program_group_win32.h"
#include "setup/engine/system/unwaited_programs_win32.h"
#include "setup/engine/workers/worker_wait_win32.h"
#include "setup/rtl/thread_win32.h"

namespace setup::engine {

namespace {

// A worker that starts one program and reports its exit code through the GUI thread.
class LaunchWorker : public rtl::TThread
{
public:
    bool WorkerFinished() const { return m_finished; }
    int ExitCode() const { return m_exitCode; }

protected:
    // Every derived destructor calls this first: the worker reads the derived members. A
    // statement that fails while waiting stops the wait this way; the program itself runs on.
    void StopAndWait()
    {
        m_stop = true;
        Terminate();
        WaitFor();
    }
    virtual int Launch() = 0;
    StopFlag Stop() const { return &m_stop; }

    void Execute() override
    {
        m_exitCode = Launch();
        Synchronize([this] { m_finished = true; });
        rtl::WakeMainThread();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    int m_exitCode = kStillActive;
};

class TRunApp final : public LaunchWorker
{
public:
    // `started`, when given, receives the started process; read it once the worker has ended.
    // `group` is told of it as it starts.
    TRunApp(std::string program, std::string arguments, bool hide, bool wait, ProgramGroup& group,
            core::UniqueProcess* started = nullptr)
        : m_program(std::move(program)),
          m_arguments(std::move(arguments)),
          m_hide(hide),
          m_wait(wait),
          m_group(group),
          m_started(started)
    {}
    ~TRunApp() override { StopAndWait(); }

protected:
    int Launch() override
    {
        return RunProgram(m_program, m_arguments, FolderOf(m_program), !m_hide, m_wait, Stop(),
                          m_started, &m_group);
    }

private:
    std::string m_program;
    std::string m_arguments;
    bool m_hide;
    bool m_wait;
    ProgramGroup& m_group;
    core::UniqueProcess* m_started;
};

struct RunAsParameters
{
    std::string program;
    std::string arguments;
    std::string user;
    std::string password;
    std::string domain;
    std::string environment;
    int showCode = 0;
    bool wait = false;
    bool vistaOrLater = false;
    core::UniqueProcess* started = nullptr;  // receives the process started, when given
    ProgramGroup* group = nullptr;           // told of the process started
};

class TRunAs final : public LaunchWorker
{
public:
    explicit TRunAs(RunAsParameters parameters) : m_parameters(std::move(parameters)) {}
    ~TRunAs() override { StopAndWait(); }

protected:
    int Launch() override
    {
        StartRequest request;
        request.commandLine = QuotedCommandLine(m_parameters.program, m_parameters.arguments);
        request.environment = m_parameters.environment;
        request.showCode = m_parameters.showCode;
        request.wait = m_parameters.wait;
        request.stop = Stop();
        request.started = m_parameters.started;
        request.group = m_parameters.group;
        if (m_parameters.user == kShellTokenUser)
            return RunWithShellToken(request, m_parameters.vistaOrLater);
        return RunWithLogon(m_parameters.domain, m_parameters.user, m_parameters.password, request);
    }

private:
    RunAsParameters m_parameters;
};

// The started program inherits the current folder: it is set for the start and put back after.
class CurrentFolderScope
{
public:
    explicit CurrentFolderScope(const std::string& folder)
    {
        if (folder.empty())
            return;
        char buffer[MAX_PATH + 1] = {};
        const DWORD length = ::GetCurrentDirectoryA(sizeof(buffer), buffer);
        if (length > 0 && length < sizeof(buffer))
            m_remembered.assign(buffer, length);
        ::SetCurrentDirectoryA(folder.c_str());
    }
    ~CurrentFolderScope()
    {
        if (!m_remembered.empty())
            ::SetCurrentDirectoryA(m_remembered.c_str());
    }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::string m_remembered;
};

// A program not waited for may work in the run's temporary folder after the run: the folder stays
// for it, kept from before its start whatever ends the statement, and noted with the process
// started, until a later run finds that ended.
class UnwaitedStart
{
public:
    UnwaitedStart(StatementContext& statement, bool wait)
        : m_programs(wait ? nullptr : &statement.Engine().Parts.Get<UnwaitedPrograms>())
    {
        if (m_programs != nullptr)
            m_programs->started = true;
    }
    // Where the process started goes; none when it is waited for.
    core::UniqueProcess* Receiver() { return m_programs != nullptr ? &m_process : nullptr; }
    void Started(const core::UniqueProcess& process)
    {
        if (m_programs != nullptr)
            m_programs->Note(StartedProgramOf(process.Get()));
    }
    void Started() { Started(m_process); }

private:
    UnwaitedPrograms* m_programs;
    core::UniqueProcess m_process;
};

// Whether the program started has ended; true when none was started.
bool HasEnded(const core::UniqueProcess& process)
{
    return !process || ::WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT;
}

// A file of the script's that stays under its saved name is the statement's failure too.
void ReportPutBackFailure(StatementContext& statement, const PutBackOutcome& outcome)
{
    if (!outcome.failure.empty())
        statement.Vars().Set("LASTERROR", "Run Light Mode Setup: " + outcome.failure,
                             statement.ResultContext());
}

int RunWorker(ScriptVariables& variables, LaunchWorker& worker, WorkerFlags& flags)
{
    worker.Start();
    WaitWithScriptProgress(variables, worker, flags, [&worker] { return worker.WorkerFinished(); });
    return worker.ExitCode();
}

// Starts the program in its own folder and waits as the statement asks; its exit code.
int RunAppInItsFolder(StatementContext& statement, const std::string& program,
                      const std::string& arguments, bool hide, bool wait,
                      core::UniqueProcess* started = nullptr)
{
    // The worker ends before the folder is put back: when the wait is left by an error, its
    // start may still be under way and must not see, or restore, the wrong folder.
    const CurrentFolderScope folder(FolderOf(program));
    TRunApp worker(program, arguments, hide, wait, statement.Engine().Parts.Get<ProgramGroup>(),
                   started);
    return RunWorker(statement.Vars(), worker, statement.Engine().Parts.Get<WorkerFlags>());
}

}  // namespace

void RunProgramStatement(StatementContext& statement, const LaunchServices& services)
{
    const FsRedirectionScope redirection(*services.wow64, statement.Engine().TargetPlatform);
    const ResultVariable result(statement, RawParam(statement, 5));
    const std::string program = NormalizedParam(statement, 1);
    const std::string arguments = ExpandedParam(statement, 3);
    const bool hide = TextToBool(ExpandedParam(statement, 2));
    const bool wait = TextToBool(ExpandedParam(statement, 4));
    UnwaitedStart unwaited(statement, wait);
    const int exitCode =
        RunAppInItsFolder(statement, program, arguments, hide, wait, unwaited.Receiver());
    unwaited.Started();
    result.Assign(std::to_string(exitCode));
}

void RunProgramAsStatement(StatementContext& statement, const LaunchServices& services)
{
    const FsRedirectionScope redirection(*services.wow64, statement.Engine().TargetPlatform);
    const ResultVariable result(statement, RawParam(statement, 8));
    RunAsParameters parameters;
    parameters.program = NormalizedParam(statement, 1);
    const std::string workingFolder = NormalizedParam(statement, 2);
    parameters.arguments = ExpandedParam(statement, 3);
    parameters.showCode = TextToInt32(ExpandedParam(statement, 4));
    parameters.user = ExpandedParam(statement, 5);
    parameters.password = ExpandedParam(statement, 6);
    parameters.domain = ExpandedParam(statement, 7);
    parameters.wait = TextToBool(ExpandedParam(statement, 9));
    parameters.environment = ExpandedParam(statement, 10);
    parameters.vistaOrLater = GetOsVersionInfo(*services.facts).major > 5;
    UnwaitedStart unwaited(statement, parameters.wait);
    parameters.started = unwaited.Receiver();
    parameters.group = &statement.Engine().Parts.Get<ProgramGroup>();
    int exitCode = 0;
    {
        const CurrentFolderScope folder(workingFolder);
        TRunAs worker(std::move(parameters));
        exitCode = RunWorker(statement.Vars(), worker, statement.Engine().Parts.Get<WorkerFlags>());
    }
    unwaited.Started();
    result.Assign(std::to_string(exitCode));
}

void RegisterLibraryStatement(StatementContext& statement, const LaunchServices& services)
{
    const std::string& platform = statement.Engine().TargetPlatform;
    const FsRedirectionScope redirection(*services.wow64, platform);
    const TargetRegistryViewScope view(*services.wow64, statement.Engine());
    const std::string file = NormalizedParam(statement, 1);
    // A server program registers itself on its own, not waited for.
    UnwaitedStart unwaited(statement, ServerFileKindOf(file) != ServerFileKind::Program);
    const bool registered =
        RegisterServerFile(file, TextToBool(ExpandedParam(statement, 2)), unwaited.Receiver());
    unwaited.Started();
    ResultVariable(statement, RawParam(statement, 3)).Assign(BoolToText(registered));
}

namespace {

std::string Shown(const std::string& path)
{
    return "\"" + path + "\"";
}

// The light setup's library and file back in place once it has ended; what others had put at
// their names meanwhile, and what could not go back, go to the trace log through `run`.
PutBackOutcome PutBackLightSetup(LightLibrary& library, LightSetup& light, IRunControl& run)
{
    PutBackOutcome outcome;
    for (const PutBackOutcome& part : {library.Restore(), light.PutBack()}) {
        outcome.movedAside.insert(outcome.movedAside.end(), part.movedAside.begin(),
                                  part.movedAside.end());
        if (!part.failure.empty())
            outcome.failure += (outcome.failure.empty() ? "" : "; ") + part.failure;
    }
    for (const std::string& line : outcome.movedAside)
        run.Trace("    <Kept>Run Light Mode Setup: " + line + "</Kept>");
    if (!outcome.failure.empty())
        run.Trace("    <NotPutBack>Run Light Mode Setup: " + outcome.failure + "</NotPutBack>");
    return outcome;
}

// The put-back after the statement (a light setup not waited for, or a wait left by an error):
// the statement's result cannot tell how the light setup ended and that the file is back, so the
// trace log does (what could not go back it tells as any put-back does).
void PutBackAfterTheStatement(LightLibrary& library, LightSetup& light, IRunControl& run,
                              void* process)
{
    if (!PutBackLightSetup(library, light, run).failure.empty())
        return;
    DWORD exitCode = 0;
    run.Trace("    <PutBack>Run Light Mode Setup: " + Shown(light.Path()) +
              " is back at its name: the light setup " +
              (process != nullptr && ::GetExitCodeProcess(static_cast<HANDLE>(process), &exitCode)
                   ? "ended with exit code " + std::to_string(exitCode)
                   : std::string("has ended")) +
              "</PutBack>");
}

}  // namespace

void RunLightModeSetupStatement(StatementContext& statement, const LaunchServices& services)
{
    const FsRedirectionScope redirection(*services.wow64, statement.Engine().TargetPlatform);
    const ResultVariable result(statement, RawParam(statement, 2));
    const std::string file = NormalizedParam(statement, 1);
    // The parameters are read as a path is: a doubled backslash of the script stands for one.
    const std::string arguments = NormalizedParam(statement, 3);
    const bool wait = TextToBool(ExpandedParam(statement, 4));
    const std::string program = statement.Engine().process.exeFile;
    IRunControl& run = statement.Host().run;
    auto light = std::make_shared<LightSetup>();
    // The light setup opens its archives with the library beside it.
    auto library = std::make_shared<LightLibrary>();
    std::string refusal;
    if (light->Build(program, file, refusal))
        refusal = library->Place(FolderOf(program) + "qbr.lib", FolderOf(file) + "qbr.lib");
    else if (refusal.empty()) {
        result.Assign("-1");
        return;
    }
    if (!refusal.empty()) {
        TraceRefusal(statement, "Run Light Mode Setup: " + refusal);
        ReportPutBackFailure(statement, PutBackLightSetup(*library, *light, run));
        result.Assign("-1");
        return;
    }
    UnwaitedStart unwaited(statement, wait);
    // Put back once the light setup has ended, as it runs from the file and loads the library:
    // also when the statement does not wait, or its wait is left by an error. The run waits for
    // every put-back still to come before the script's element closes, saying so of a light
    // setup still running a while after the script's end (ProgramEndTasks); it reports to the
    // trace log alone.
    struct PutBack
    {
        ProgramEndTasks& tasks;
        ProgramEndTasks::Task restore;
        std::function<void()> stillRunning;
        core::UniqueProcess started;
        ~PutBack()
        {
            if (restore)
                tasks.After(std::move(started), std::move(restore), std::move(stillRunning));
        }
    } putBack{statement.Engine().Parts.Get<ProgramEndTasks>(),
              // On another thread, which needs the statement's view of the file system too.
              [library, light, &run, wow64 = services.wow64,
               platform = statement.Engine().TargetPlatform](void* process) {
                  const FsRedirectionScope redirection(*wow64, platform);
                  PutBackAfterTheStatement(*library, *light, run, process);
              },
              [light, &run] {
                  run.Trace("    <StillRuns>Run Light Mode Setup: " + Shown(light->Path()) +
                            ": the light setup still runs at the script's end; the run waits for "
                            "it to end to put the file back, which waits as " +
                            Shown(light->SavedPath()) + " until then</StillRuns>");
              },
              {}};
    const int exitCode =
        RunAppInItsFolder(statement, file, arguments, false, wait, &putBack.started);
    unwaited.Started(putBack.started);
    if (HasEnded(putBack.started)) {
        putBack.restore = nullptr;
        ReportPutBackFailure(statement, PutBackLightSetup(*library, *light, run));
    }
    result.Assign(std::to_string(exitCode));
}

void RegisterLaunchStatements(StatementHandlerTable& table, const LaunchServices& services)
{
    table.Register("Run Program",
                   [services](StatementContext& s) { RunProgramStatement(s, services); });
    table.Register("Run Program As",
                   [services](StatementContext& s) { RunProgramAsStatement(s, services); });
    table.Register("Run Light Mode Setup",
                   [services](StatementContext& s) { RunLightModeSetupStatement(s, services); });
    table.Register("Register Library",
                   [services](StatementContext& s) { RegisterLibraryStatement(s, services); });
}

}  // namespace setup::engine
