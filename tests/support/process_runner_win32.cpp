/*
 * Runs a test's child process and collects what it did. The constructor builds the command line,
 * sets the requested environment in this process for the start only, starts the program and
 * launches a watcher thread. Every 150 ms that thread records and answers the child's message
 * boxes. Wait ends the child at its time limit, stops and joins the watcher, then reads the exit
 * code, the recorded boxes and the trace file. The destructor calls Wait when nobody has.
 */
#include "tests/support/process_runner_win32.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "core/text_convert.h"
#include "core/unique_handle.h"
#include "tests/support/process_start_win32.h"
#include "tests/support/scratch_folder_win32.h"

namespace testsupport {

namespace {

// The text control of a message box.
constexpr int kMessageTextId = 0xFFFF;

// Shared by the watcher thread and Wait: processId and answer are set before the thread starts,
// and lock guards boxes and answered.
struct Watch
{
    DWORD processId = 0;
    int answer = 0;  // the button pressed where a box has it
    std::mutex lock;
    std::vector<std::string> boxes;
    std::set<HWND> answered;  // a box posted its answer may still be listed a moment
};

std::string WindowText(HWND window)
{
    char text[2048] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

// Called by EnumWindows for each top-level window and returns TRUE every time so the enumeration
// goes on; only visible dialogs of the watched process that have a message text control are taken.
BOOL CALLBACK AnswerMessageBox(HWND window, LPARAM parameter)
{
    auto* watch = reinterpret_cast<Watch*>(parameter);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof className);
    if (owner != watch->processId || std::string(className) != "#32770" ||
        !::IsWindowVisible(window))
        return TRUE;
    // A message box has its text control and a default button; other dialogs are left alone.
    const HWND text = ::GetDlgItem(window, kMessageTextId);
    if (!text)
        return TRUE;
    {
        std::lock_guard guard(watch->lock);
        // insert fails for a window already answered, so a box still closing is neither recorded
        // nor clicked twice.
        if (!watch->answered.insert(window).second)
            return TRUE;
        watch->boxes.push_back(WindowText(window) + "|" + WindowText(text));
    }
    if (watch->answer != 0) {
        // The asked-for button is clicked when the box has it; otherwise the default answer below
        // is posted.
        if (const HWND asked = ::GetDlgItem(window, watch->answer)) {
            ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(watch->answer, BN_CLICKED),
                           reinterpret_cast<LPARAM>(asked));
            return TRUE;
        }
    }
    // IDOK and IDCANCEL both end a box that has only one button.
    const HWND ok = ::GetDlgItem(window, IDOK);
    ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(ok));
    return TRUE;
}

// Sets environment variables of this process for as long as it lives (the child inherits them)
// and puts the old values back.
class EnvironmentOverride
{
public:
    // ANSI entries are set before wide ones, so a wide entry of the same name wins.
    explicit EnvironmentOverride(const ProcessOptions& options)
    {
        for (const auto& [name, value] : options.environment)
            Set(core::AnsiToWide(name), core::AnsiToWide(value));
        for (const auto& [name, value] : options.wideEnvironment)
            Set(name, value);
    }
    ~EnvironmentOverride()
    {
        // Restoring in reverse puts back the value from before the first Set: a name set twice
        // holds (name, original) and then (name, first value).
        for (auto it = m_old.rbegin(); it != m_old.rend(); ++it)
            ::SetEnvironmentVariableW(it->first.c_str(),
                                      it->second ? it->second->c_str() : nullptr);
    }

private:
    void Set(const std::wstring& name, const std::wstring& value)
    {
        wchar_t old[32768];
        // A length of 0, or one that does not fit, is stored as no value, and restoring it deletes
        // the variable.
        const DWORD length = ::GetEnvironmentVariableW(name.c_str(), old, 32768);
        m_old.emplace_back(name, length == 0 || length >= 32768 ? std::optional<std::wstring>()
                                                                : std::optional<std::wstring>(old));
        ::SetEnvironmentVariableW(name.c_str(), value.c_str());
    }

    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> m_old;
};

}  // namespace

// The watcher thread holds a reference to this state, so the state must live until Wait joins that
// thread.
struct RunningProcess::State
{
    ProcessOptions options;
    core::UniqueProcess process;
    core::UniqueThread mainThread;
    Watch watch;
    // Set when the process has ended: the watcher stops at once instead of finishing its pause,
    // so that Wait returns when the process does (the start-up benchmark times it).
    core::UniqueEvent done{::CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::thread watcher;
    bool started = false;
    std::string startFailure;
};

RunningProcess::RunningProcess(const std::string& program, const ProcessOptions& options)
    : RunningProcess(core::AnsiToWide(program), options)
{}

RunningProcess::RunningProcess(const std::wstring& program, const ProcessOptions& options)
    : m_state(std::make_unique<State>())
{
    State& state = *m_state;
    state.options = options;
    // A whole commandLine wins over wideArguments, which win over arguments; e.g. C:\t\a.exe with
    // arguments "x y" gives "C:\t\a.exe" x y. With a whole command line no application is passed,
    // so its first word names the program.
    std::wstring commandLine = L"\"" + program + L"\"";
    if (!options.commandLine.empty())
        commandLine = core::AnsiToWide(options.commandLine);
    else if (!options.wideArguments.empty())
        commandLine += L" " + options.wideArguments;
    else if (!options.arguments.empty())
        commandLine += L" " + core::AnsiToWide(options.arguments);
    // Set before the start so the child inherits it, and put back when the constructor returns, on
    // a failed start as well.
    const EnvironmentOverride environment(options);
    StartedProcess started =
        StartProcess(options.commandLine.empty() ? program : std::wstring(), commandLine);
    if (!started) {
        std::fprintf(stderr, "%s\n", started.failure.c_str());
        state.startFailure = std::move(started.failure);
        return;
    }
    state.started = true;
    state.process = std::move(started.process);
    state.mainThread = std::move(started.thread);
    state.watch.processId = started.processId;
    state.watch.answer = options.messageBoxAnswer;
    // The loop enumerates at least once, then waits up to 150 ms for done before the next round.
    state.watcher = std::thread([&state] {
        // A box answered stays listed until it closes; give it time to go between rounds.
        do {
            ::EnumWindows(AnswerMessageBox, reinterpret_cast<LPARAM>(&state.watch));
        } while (::WaitForSingleObject(state.done.Get(), 150) == WAIT_TIMEOUT);
    });
}

RunningProcess::~RunningProcess()
{
    // After Wait the watcher is joined, so Wait does not run twice; a std::thread destroyed while
    // joinable ends the program.
    if (m_state->started && m_state->watcher.joinable())
        Wait();
}

ProcessResult RunningProcess::Wait()
{
    State& state = *m_state;
    ProcessResult result;
    if (!state.started) {
        result.exitCode = 0xFFFFFFFF;
        result.startFailure = state.startFailure;
        return result;
    }
    result.started = true;
    // At the time limit the child is ended with 0xDEAD and waited for, so the exit code read below
    // is that code.
    if (::WaitForSingleObject(state.process.Get(), state.options.timeoutMs) == WAIT_TIMEOUT) {
        result.timedOut = true;
        ::TerminateProcess(state.process.Get(), 0xDEAD);
        ::WaitForSingleObject(state.process.Get(), INFINITE);
    }
    ::SetEvent(state.done.Get());
    // Joined only after done is set, so the boxes copied below are all the watcher will ever
    // record.
    if (state.watcher.joinable())
        state.watcher.join();
    DWORD exitCode = 0;
    ::GetExitCodeProcess(state.process.Get(), &exitCode);
    result.exitCode = exitCode;
    {
        std::lock_guard guard(state.watch.lock);
        result.messageBoxes = state.watch.boxes;
    }
    if (!state.options.traceFile.empty())
        result.trace = ReadUtf16Lines(state.options.traceFile);
    return result;
}

ProcessResult RunProcess(const std::string& program, const ProcessOptions& options)
{
    // The temporary's destructor sees the watcher joined and does not wait again.
    return RunningProcess(program, options).Wait();
}

ProcessResult RunProcess(const std::wstring& program, const ProcessOptions& options)
{
    return RunningProcess(program, options).Wait();
}

std::vector<std::string> ReadUtf16Lines(const std::string& path)
{
    // The programs write their records beside and rename them into place: read as the scratch
    // helpers do, sharing with the rename.
    const std::wstring widePath = core::AnsiToWide(path);
    std::vector<std::uint8_t> bytes;
    if (FileExists(widePath))
        bytes = ReadWholeFile(widePath);
    std::wstring text;
    // Bytes pair up little-endian, so 0x41 0x00 becomes L'A'; an odd last byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (!text.empty() && text.front() == 0xFEFF)
        text.erase(0, 1);
    std::vector<std::string> lines;
    size_t start = 0;
    // Lines split on CRLF only; a final CRLF adds no empty line, since start then moves past the
    // end. E.g. "a\r\nb\r\n" gives {"a", "b"}.
    while (start < text.size()) {
        size_t end = text.find(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(start, end - start);
        const int size = ::WideCharToMultiByte(
            CP_ACP, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr, nullptr);
        std::string ansi(static_cast<size_t>(size), '\0');
        ::WideCharToMultiByte(CP_ACP, 0, line.c_str(), static_cast<int>(line.size()), ansi.data(),
                              size, nullptr, nullptr);
        lines.push_back(std::move(ansi));
        start = end + 2;
    }
    return lines;
}

std::ostream& operator<<(std::ostream& out, const ExitStatus& status)
{
    // A start failure is shown alone, so a test's message gives the reason rather than the ~0u
    // code.
    if (!status.startFailure.empty())
        return out << status.startFailure;
    out << "exit code " << status.code;
    return status.timedOut ? out << " (still running at the time limit)" : out;
}

ExitStatus RunRegsvr32(const std::wstring& arguments)
{
    ExitStatus status;
    const StartedProcess started = StartProcess({}, L"regsvr32.exe /s " + arguments);
    if (!started) {
        status.startFailure = started.failure;
        return status;
    }
    // The child is not ended at the 60-second limit; timedOut alone makes the status unequal to
    // any code.
    status.timedOut = ::WaitForSingleObject(started.process.Get(), 60000) == WAIT_TIMEOUT;
    DWORD code = ~0u;
    ::GetExitCodeProcess(started.process.Get(), &code);
    status.code = code;
    return status;
}

}  // namespace testsupport
