/*
 * Forwards each WinINet call through a pointer looked up by name in wininet.dll, which
 * core::LoadSystemLibrary loads once and keeps for the process. Each wrapper resolves its pointer
 * on its own first call into a function-local static, so later calls skip the lookup. When the
 * library or the export is absent the pointer is null, and the wrapper returns nullptr or FALSE
 * without calling anything. Library() also serves as the message table that ErrorText formats
 * WinINet errors from.
 */
#include "suite/update/wininet_library_win32.h"

#include "core/library_function_win32.h"
#include "core/system_library_win32.h"

namespace update::inet {
namespace {

template <typename Function>
Function Bound(const char* name) noexcept
{
    // Every wrapper checks the result for null before calling it.
    return core::ModuleFunction<Function>(Library(), name);
}

}  // namespace

// Loaded once and kept for the process, as an import would be.
HMODULE Library() noexcept
{
    // A static local is set once, thread-safely, on the first call from any wrapper or ErrorText;
    // a failed load stays nullptr and is not tried again.
    static const HMODULE module = core::LoadSystemLibrary(L"wininet.dll");
    return module;
}

HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR bypass,
                        DWORD flags) noexcept
{
    // Looked up on this wrapper's first call only; the same pattern holds for each wrapper below.
    static const auto function = Bound<decltype(&::InternetOpenW)>("InternetOpenW");
    return function ? function(agent, accessType, proxy, bypass, flags) : nullptr;
}

HINTERNET InternetConnectW(HINTERNET session, LPCWSTR server, INTERNET_PORT port, LPCWSTR user,
                           LPCWSTR password, DWORD service, DWORD flags, DWORD_PTR context) noexcept
{
    static const auto function = Bound<decltype(&::InternetConnectW)>("InternetConnectW");
    return function ? function(session, server, port, user, password, service, flags, context)
                    : nullptr;
}

HINTERNET HttpOpenRequestW(HINTERNET connection, LPCWSTR verb, LPCWSTR object, LPCWSTR version,
                           LPCWSTR referrer, LPCWSTR* acceptTypes, DWORD flags,
                           DWORD_PTR context) noexcept
{
    static const auto function = Bound<decltype(&::HttpOpenRequestW)>("HttpOpenRequestW");
    return function
               ? function(connection, verb, object, version, referrer, acceptTypes, flags, context)
               : nullptr;
}

BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength) noexcept
{
    static const auto function = Bound<decltype(&::HttpSendRequestW)>("HttpSendRequestW");
    return function ? function(request, headers, headersLength, optional, optionalLength) : FALSE;
}

BOOL HttpQueryInfoW(HINTERNET request, DWORD level, LPVOID buffer, LPDWORD bufferLength,
                    LPDWORD index) noexcept
{
    static const auto function = Bound<decltype(&::HttpQueryInfoW)>("HttpQueryInfoW");
    return function ? function(request, level, buffer, bufferLength, index) : FALSE;
}

BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read) noexcept
{
    static const auto function = Bound<decltype(&::InternetReadFile)>("InternetReadFile");
    return function ? function(file, buffer, toRead, read) : FALSE;
}

BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) noexcept
{
    static const auto function = Bound<decltype(&::InternetSetOptionW)>("InternetSetOptionW");
    return function ? function(handle, option, buffer, length) : FALSE;
}

BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags,
                       LPURL_COMPONENTSW components) noexcept
{
    static const auto function = Bound<decltype(&::InternetCrackUrlW)>("InternetCrackUrlW");
    return function ? function(url, urlLength, flags, components) : FALSE;
}

BOOL InternetCloseHandle(HINTERNET handle) noexcept
{
    static const auto function = Bound<decltype(&::InternetCloseHandle)>("InternetCloseHandle");
    return function ? function(handle) : FALSE;
}

}  // namespace update::inet
