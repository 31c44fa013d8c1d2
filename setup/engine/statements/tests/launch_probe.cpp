// A program of the launch tests' own: records its command line, current folder, process id, the
// last line of its own image (what a light setup carries) and environment in the file named by
// LAUNCH_PROBE_RECORD (with LAUNCH_PROBE_LIBRARY set, also the first line of the archive library in
// its current folder; with LAUNCH_PROBE_LOAD set, it loads that library first, as a light setup
// does) and ends with a chosen exit code.
// Arguments "exit=N" and "sleep=MS" choose the code and a pause before it ends; LAUNCH_PROBE_EXIT
// does the same for starts that pass no arguments of ours. "tag=NAME" records to the record's name
// + "." + NAME, so that probes started at once keep their records apart. With LAUNCH_PROBE_LATER
// set it waits for that file to appear (half a minute at most) and then makes a file in its
// temporary folder, recording how that went in the record's name + ".later". With the argument
// "launcher" it is a launcher, as a bootstrapper or "cmd /c start" is: it starts itself again
// ("launched" in its place, the rest as given) and ends at once, leaving the record to that child.
// With "await=PATH" (the last argument) it only waits for that file to appear (half a minute at
// most) and ends.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string EnvironmentValue(const char* name)
{
    char buffer[1024] = {};
    const DWORD length = ::GetEnvironmentVariableA(name, buffer, sizeof(buffer));
    return length > 0 && length < sizeof(buffer) ? std::string(buffer, length) : std::string();
}

int NumberAfter(const std::string& commandLine, const char* key, int fallback)
{
    const std::size_t at = commandLine.find(key);
    if (at == std::string::npos)
        return fallback;
    return std::atoi(commandLine.c_str() + at + std::char_traits<char>::length(key));
}

#pragma push_macro("GetEnvironmentStrings")
#undef GetEnvironmentStrings
std::string EnvironmentLines()
{
    std::string lines;
    char* block = ::GetEnvironmentStrings();
    if (block == nullptr)
        return lines;
    for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1)
        lines += std::string("env=") + entry + "\n";
    ::FreeEnvironmentStringsA(block);
    return lines;
}
#pragma pop_macro("GetEnvironmentStrings")

// The first line of the file; "(none)" when it cannot be read.
std::string FirstLine(const std::string& path)
{
    const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(none)";
    char buffer[256] = {};
    DWORD read = 0;
    ::ReadFile(file, buffer, sizeof(buffer) - 1, &read, nullptr);
    ::CloseHandle(file);
    const std::string text(buffer, read);
    return text.substr(0, text.find_first_of("\r\n"));
}

// The text after the last line break among the last bytes of the program's own image.
std::string OwnImageTail()
{
    char path[MAX_PATH + 1] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    const HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(none)";
    char buffer[256] = {};
    DWORD read = 0;
    LARGE_INTEGER back{};
    back.QuadPart = -static_cast<LONGLONG>(sizeof(buffer));
    ::SetFilePointerEx(file, back, nullptr, FILE_END);
    ::ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    ::CloseHandle(file);
    const std::string text(buffer, read);
    return text.substr(text.find_last_of('\n') + 1);
}

void WriteRecord(const std::string& path, const std::string& text)
{
    // Written beside and renamed, so a test polling for the file never reads half of it.
    const std::string partial = path + ".partial";
    const HANDLE file = ::CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(file);
    ::MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int main()
{
    const std::string commandLine = ::GetCommandLineA();
    if (const std::size_t await = commandLine.find("await="); await != std::string::npos) {
        const std::string awaited = commandLine.substr(await + 6);
        for (int waited = 0;
             waited < 600 && ::GetFileAttributesA(awaited.c_str()) == INVALID_FILE_ATTRIBUTES;
             ++waited)
            ::Sleep(50);
        return 0;
    }
    if (const std::size_t launcher = commandLine.find("launcher"); launcher != std::string::npos) {
        std::string child = commandLine;
        child.replace(launcher, 8, "launched");
        STARTUPINFOA startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info = {};
        if (!::CreateProcessA(nullptr, child.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &info))
            return 99;
        ::CloseHandle(info.hThread);
        ::CloseHandle(info.hProcess);
        return NumberAfter(commandLine, "exit=", 0);
    }
    char folder[MAX_PATH + 1] = {};
    ::GetCurrentDirectoryA(sizeof(folder), folder);
    if (!EnvironmentValue("LAUNCH_PROBE_LOAD").empty())
        ::LoadLibraryA((std::string(folder) + "\\qbr.lib").c_str());
    std::string record = EnvironmentValue("LAUNCH_PROBE_RECORD");
    const std::size_t tag = commandLine.find("tag=");
    if (tag != std::string::npos && !record.empty())
        record += "." + commandLine.substr(tag + 4, commandLine.find(' ', tag) - tag - 4);
    if (!record.empty())
        WriteRecord(record,
                    "cmd=" + commandLine + "\ncwd=" + folder +
                        "\npid=" + std::to_string(::GetCurrentProcessId()) +
                        "\ntail=" + OwnImageTail() + "\n" +
                        (EnvironmentValue("LAUNCH_PROBE_LIBRARY").empty()
                             ? std::string()
                             : "lib=" + FirstLine(std::string(folder) + "\\qbr.lib") + "\n") +
                        EnvironmentLines());
    const int sleep = NumberAfter(commandLine, "sleep=", 0);
    if (sleep > 0)
        ::Sleep(static_cast<DWORD>(sleep));
    const std::string later = EnvironmentValue("LAUNCH_PROBE_LATER");
    if (!later.empty() && !record.empty()) {
        for (int waited = 0;
             waited < 600 && ::GetFileAttributesA(later.c_str()) == INVALID_FILE_ATTRIBUTES;
             ++waited)
            ::Sleep(50);
        char temp[MAX_PATH + 1] = {};
        ::GetTempPathA(sizeof(temp), temp);
        const HANDLE made =
            ::CreateFileA((std::string(temp) + "probe-later.txt").c_str(), GENERIC_WRITE, 0,
                          nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        const std::string outcome =
            made != INVALID_HANDLE_VALUE ? "written" : "error " + std::to_string(::GetLastError());
        if (made != INVALID_HANDLE_VALUE)
            ::CloseHandle(made);
        WriteRecord(record + ".later", outcome + " in " + temp);
    }
    const std::string exitText = EnvironmentValue("LAUNCH_PROBE_EXIT");
    return NumberAfter(commandLine, "exit=", exitText.empty() ? 0 : std::atoi(exitText.c_str()));
}
