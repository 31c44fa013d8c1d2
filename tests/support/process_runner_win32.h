// Runs a program of the build from a test and reports what it did: the full 32-bit exit code,
// the message boxes it showed (each answered with its default button, or the one asked for) and its
// trace file.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProcessOptions
{
    std::string arguments;       // appended to the quoted program path
    std::wstring wideArguments;  // instead, where they hold what the ANSI code page lacks
    // Instead of the program and its arguments: a whole command line as a shell starts it (the
    // command an Add/Remove Programs entry holds), whose first word names the program.
    std::string commandLine;
    std::string traceFile;        // read back (UTF-16LE lines) after the run when not empty
    unsigned timeoutMs = 120000;  // the process is ended with 0xDEAD after this
    // Environment variables set or replaced for the process (TMP, for a private temp folder).
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::pair<std::wstring, std::wstring>> wideEnvironment;  // set after those
    // The button pressed on a message box that has it (IDYES, to confirm a question); 0, or a box
    // without it, gets the default answer.
    int messageBoxAnswer = 0;
};

struct ProcessResult
{
    std::uint32_t exitCode = 0;
    bool started = false;
    std::string startFailure;  // why it did not start: the command and the system's errors
    bool timedOut = false;
    // "caption|text" of every message box the process showed, in order.
    std::vector<std::string> messageBoxes;
    std::vector<std::string> trace;  // trace lines without their line ends
};

// A started process, answered and watched until Wait; lets a test run several at once.
class RunningProcess
{
public:
    RunningProcess(const std::string& program, const ProcessOptions& options);
    RunningProcess(const std::wstring& program, const ProcessOptions& options);
    ~RunningProcess();
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    ProcessResult Wait();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

ProcessResult RunProcess(const std::string& program, const ProcessOptions& options);
ProcessResult RunProcess(const std::wstring& program, const ProcessOptions& options);

// A program's exit code, or why it did not start or end (then equal to no code), so that a test
// comparing it with a code shows the reason.
struct ExitStatus
{
    std::uint32_t code = ~0u;
    std::string startFailure;
    bool timedOut = false;

    bool operator==(std::uint32_t expected) const
    {
        return startFailure.empty() && !timedOut && code == expected;
    }
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

// Runs regsvr32 silently with these arguments (the library's quoted path, "/u" first to
// unregister) and gives its exit code.
ExitStatus RunRegsvr32(const std::wstring& arguments);

// The lines of a UTF-16LE text file (an optional byte-order mark skipped), as ANSI text.
std::vector<std::string> ReadUtf16Lines(const std::string& path);

}  // namespace testsupport
