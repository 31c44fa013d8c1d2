#include "tests/support/process_start_win32.h"

#include <cstdio>

#include "core/text_convert.h"

namespace testsupport {

namespace {

// Wine under heavy load now and then refuses to start a process that starts a moment later (the
// same program, unchanged): a refused start is tried again after a short pause. Only the start is
// repeated; a program that started is never run twice.
constexpr int kStartAttempts = 5;
constexpr DWORD kPauseMs = 250;

std::string ErrorText(DWORD error)
{
    char* text = nullptr;
    const DWORD length = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length && text ? std::string(text, length) : std::string();
    ::LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return "error " + std::to_string(error) + (message.empty() ? "" : " (" + message + ")");
}

}  // namespace

StartedProcess StartProcess(const std::wstring& application, const std::wstring& commandLine,
                            DWORD creationFlags)
{
    StartedProcess started;
    std::string errors;
    for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
        if (attempt > 1)
            ::Sleep(kPauseMs * static_cast<DWORD>(attempt - 1));
        std::wstring writable = commandLine;  // CreateProcessW may write into it
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        if (::CreateProcessW(application.empty() ? nullptr : application.c_str(), writable.data(),
                             nullptr, nullptr, FALSE, creationFlags, nullptr, nullptr, &startup,
                             &info)) {
            started.process.Reset(info.hProcess);
            started.thread.Reset(info.hThread);
            started.processId = info.dwProcessId;
            if (!errors.empty())
                std::fprintf(stderr, "started %s at attempt %d after: %s\n",
                             core::WideToAnsi(commandLine).c_str(), attempt, errors.c_str());
            return started;
        }
        errors += (errors.empty() ? "" : ", ") + ErrorText(::GetLastError());
    }
    started.failure = "could not start " + core::WideToAnsi(commandLine) + " (" +
                      std::to_string(kStartAttempts) + " attempts): " + errors;
    return started;
}

}  // namespace testsupport
