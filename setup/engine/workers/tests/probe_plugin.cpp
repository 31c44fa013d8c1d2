// A setup plug-in of the tests' own. Its parameter text chooses what it does:
//   "echo"         gives the variables back with PROBE=seen added
//   "remove:NAME"  gives them back without NAME
//   "fail"         fails (-1)
//   "empty"        gives back nothing
//   "overrun"      announces 4 characters and writes 40
//   "progress"     reports 50 % "half way", then echoes
//   "until-cancel" reports progress until the engine answers false, then echoes
//   "save:PATH"    writes the variables it was given to PATH, then echoes
//   "wait-for:PATH" waits (two minutes at most) until PATH exists, then echoes
//   "fault"        writes through a null pointer
//   "fault-later"  answers the length, then faults while writing the text
//   "throw"        lets a C++ exception leave the call
//   "throw-foreign" raises the exception another compiler's C++ throw raises
//   "own-filter"   makes itself the process's unhandled-exception filter (which ends the
//                  process), then echoes
//   "own-filter-fault" the same, then writes through a null pointer
#include <windows.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "core/unique_handle.h"

namespace {

using Progress = BOOL(WINAPI*)(int, const char*);

// What many crash reporters do: end the process at the first fault nobody handled.
LONG WINAPI EndingFilter(EXCEPTION_POINTERS*)
{
    ::TerminateProcess(::GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

std::string Answer(const std::string& variables, const std::string& parameters, Progress progress)
{
    if (parameters == "echo" || parameters == "progress" || parameters == "until-cancel" ||
        parameters == "own-filter") {
        if (parameters == "progress")
            progress(50, "half way");
        if (parameters == "until-cancel")
            for (int i = 0; i < 10000 && progress(1, "waiting"); ++i)
                ::Sleep(1);
        return variables + (variables.empty() ? "" : ",") + "PROBE,seen";
    }
    if (parameters.rfind("wait-for:", 0) == 0) {
        const std::string path = parameters.substr(9);
        for (int i = 0; i < 12000 && ::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
             ++i)
            ::Sleep(10);
        return variables + (variables.empty() ? "" : ",") + "PROBE,seen";
    }
    if (parameters.rfind("save:", 0) == 0) {
        const core::UniqueFile file(::CreateFileA(parameters.substr(5).c_str(), GENERIC_WRITE, 0,
                                                  nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                  nullptr));
        DWORD written = 0;
        if (file)
            ::WriteFile(file.Get(), variables.data(), static_cast<DWORD>(variables.size()),
                        &written, nullptr);
        return variables;
    }
    if (parameters.rfind("remove:", 0) == 0) {
        // Comma text of plain names and values: drop the pair whose name matches.
        const std::string name = parameters.substr(7);
        std::string out;
        size_t start = 0;
        bool isName = true;
        bool skip = false;
        while (start <= variables.size()) {
            size_t comma = variables.find(',', start);
            if (comma == std::string::npos)
                comma = variables.size();
            const std::string item = variables.substr(start, comma - start);
            if (isName)
                skip = item == name;
            if (!skip)
                out += (out.empty() ? "" : ",") + item;
            isName = !isName;
            start = comma + 1;
        }
        return out;
    }
    return {};
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI
    RunTimeExecute(HWND, const char* variables, const char* parameters, Progress progress, int*,
                   char* output)
{
    const std::string request = parameters ? parameters : "";
    if (request == "fail")
        return -1;
    if (request == "own-filter" || request == "own-filter-fault")
        ::SetUnhandledExceptionFilter(&EndingFilter);
    if (request == "fault" || request == "own-filter-fault" ||
        (request == "fault-later" && output)) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    if (request == "fault-later")
        return 4;
    if (request == "throw")
        throw std::runtime_error("plug-in failure");
    if (request == "throw-foreign")
        ::RaiseException(0xE06D7363, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    if (request == "overrun") {
        if (output)
            std::memcpy(output, "0123456789012345678901234567890123456789", 41);
        return 4;
    }
    const std::string answer = Answer(variables ? variables : "", request, progress);
    if (output)
        std::memcpy(output, answer.c_str(), answer.size() + 1);
    return static_cast<int>(answer.size());
}
