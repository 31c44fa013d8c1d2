// The WinINet functions the update client calls, bound at their first use from the system folder.
// wininet.dll is no known system library: as an import of this library it would be looked up in
// the folder of whatever program loaded it.
#pragma once

#include <windows.h>
#include <wininet.h>

namespace update::inet {

// Each behaves as the system function of its name; without the system's wininet.dll it fails
// (nullptr or FALSE) with ERROR_PROC_NOT_FOUND.
HINTERNET InternetOpenW(LPCWSTR agent, DWORD accessType, LPCWSTR proxy, LPCWSTR bypass,
                        DWORD flags) noexcept;
HINTERNET InternetConnectW(HINTERNET session, LPCWSTR server, INTERNET_PORT port, LPCWSTR user,
                           LPCWSTR password, DWORD service, DWORD flags,
                           DWORD_PTR context) noexcept;
HINTERNET HttpOpenRequestW(HINTERNET connection, LPCWSTR verb, LPCWSTR object, LPCWSTR version,
                           LPCWSTR referrer, LPCWSTR* acceptTypes, DWORD flags,
                           DWORD_PTR context) noexcept;
BOOL HttpSendRequestW(HINTERNET request, LPCWSTR headers, DWORD headersLength, LPVOID optional,
                      DWORD optionalLength) noexcept;
BOOL HttpQueryInfoW(HINTERNET request, DWORD level, LPVOID buffer, LPDWORD bufferLength,
                    LPDWORD index) noexcept;
BOOL InternetReadFile(HINTERNET file, LPVOID buffer, DWORD toRead, LPDWORD read) noexcept;
BOOL InternetSetOptionW(HINTERNET handle, DWORD option, LPVOID buffer, DWORD length) noexcept;
BOOL InternetCrackUrlW(LPCWSTR url, DWORD urlLength, DWORD flags,
                       LPURL_COMPONENTSW components) noexcept;
BOOL InternetCloseHandle(HINTERNET handle) noexcept;
// The loaded library, for its message table; nullptr when it did not load.
HMODULE Library() noexcept;

}  // namespace update::inet
