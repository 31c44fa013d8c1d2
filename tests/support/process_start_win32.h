// Starts a program for a test and says why when it could not: the command line and the system's
// error of every attempt, for the test's failure message.
#pragma once

#include <windows.h>

#include <string>

#include "core/unique_handle.h"

namespace testsupport {

struct StartedProcess
{
    core::UniqueProcess process;
    core::UniqueThread thread;
    DWORD processId = 0;
    // Empty when the program started; otherwise the command and each attempt's error.
    std::string failure;

    explicit operator bool() const { return process.IsValid(); }
};

// CreateProcessW with the application (may be empty: the command line's first word) and the
// command line, inheriting no handles, in the current folder and environment.
StartedProcess StartProcess(const std::wstring& application, const std::wstring& commandLine,
                            DWORD creationFlags = 0);

}  // namespace testsupport
