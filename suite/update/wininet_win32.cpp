/*
 * Runs HTTP GETs over WinINet for the update client. OpenAndSend splits the URL, opens session,
 * connection and request with time-outs on each, then sends. WinInetHttpGet::Get reads a whole 200
 * body into memory, while WinInetDownloadSource keeps the three handles after Open so Length and
 * Read can stream the body piece by piece. Win32InstallerFile writes those pieces to a file made
 * by core::CreateNewFile. Open must come before Length and Read, which return nullopt while no
 * request is held.
 */
#include "suite/update/wininet_win32.h"

#include "core/new_file_win32.h"
#include "suite/update/wininet_library_win32.h"

#include <cstdint>
#include <vector>

namespace update {
namespace {

// Fetch from the server rather than the cache, reuse an existing connection, and store nothing in
// the cache.
constexpr DWORD kRequestFlags =
    INTERNET_FLAG_RELOAD | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_CACHE_WRITE;
// Downloads get 3 s to connect and no receive or send time-out.
constexpr DWORD kDownloadConnectTimeoutMs = 3000;

struct UrlParts
{
    std::wstring server;
    INTERNET_PORT port = 0;
    std::wstring object;
};

std::optional<UrlParts> SplitUrl(const std::wstring& url)
{
    std::vector<wchar_t> host(url.size() + 1), path(url.size() + 1), extra(url.size() + 1);
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host.data();
    parts.dwHostNameLength = static_cast<DWORD>(host.size());
    parts.lpszUrlPath = path.data();
    parts.dwUrlPathLength = static_cast<DWORD>(path.size());
    parts.lpszExtraInfo = extra.data();
    parts.dwExtraInfoLength = static_cast<DWORD>(extra.size());
    // Length 0 means the URL is NUL-terminated; a URL with no host fails.
    if (!inet::InternetCrackUrlW(url.c_str(), 0, 0, &parts) || parts.dwHostNameLength == 0)
        return std::nullopt;
    UrlParts result;
    result.server.assign(host.data(), parts.dwHostNameLength);
    result.port = parts.nPort;
    result.object.assign(path.data(), parts.dwUrlPathLength);
    result.object.append(extra.data(), parts.dwExtraInfoLength);
    // A URL without path or query asks for "/".
    if (result.object.empty())
        result.object = L"/";
    return result;
}

// Wine does not hand a session's time-outs down to its connections: every handle gets them.
void SetTimeouts(HINTERNET handle, DWORD connectMs, DWORD transferMs)
{
    inet::InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connectMs,
                             sizeof(connectMs));
    // 0 leaves the receive and send time-outs at WinINet's own values.
    if (transferMs) {
        inet::InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &transferMs,
                                 sizeof(transferMs));
        inet::InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &transferMs,
                                 sizeof(transferMs));
    }
}

std::wstring ErrorText(DWORD error)
{
    wchar_t text[256] = {};
    // Looks in wininet's message table, then the system's; at most 255 characters.
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        inet::Library(), error, 0, text, 255, nullptr);
    if (length == 0)
        return L"Error " + std::to_wstring(error);
    std::wstring message(text, length);
    // FormatMessage ends its text with a line break, stripped here.
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n'))
        message.pop_back();
    return message;
}

int StatusOf(HINTERNET request)
{
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!inet::HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                              &size, nullptr))
        return -1;
    return static_cast<int>(status);
}

// Opens session, connection and request for the URL, time-outs on each, and sends the request.
struct OpenedRequest
{
    // Declared in this order so the request closes first and the session last.
    UniqueInternet session, connection, request;
    bool parsed = false;
    bool sent = false;
    // GetLastError from the step that failed; 0 while all went well.
    DWORD error = 0;
};

OpenedRequest OpenAndSend(const std::wstring& url, DWORD connectMs, DWORD transferMs)
{
    OpenedRequest opened;
    opened.session.Reset(
        inet::InternetOpenW(L"Refreshkit", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    const auto parts = SplitUrl(url);
    opened.parsed = parts.has_value();
    if (!opened.session || !parts) {
        opened.error = ::GetLastError();
        return opened;
    }
    SetTimeouts(opened.session.Get(), connectMs, transferMs);
    opened.connection.Reset(inet::InternetConnectW(opened.session.Get(), parts->server.c_str(),
                                                   parts->port, nullptr, nullptr,
                                                   INTERNET_SERVICE_HTTP, 0, 0));
    // Each step runs only if the one before succeeded; any failure leaves sent false.
    if (opened.connection) {
        SetTimeouts(opened.connection.Get(), connectMs, transferMs);
        opened.request.Reset(inet::HttpOpenRequestW(opened.connection.Get(), L"GET",
                                                    parts->object.c_str(), nullptr, nullptr,
                                                    nullptr, kRequestFlags, 0));
    }
    if (opened.request) {
        SetTimeouts(opened.request.Get(), connectMs, transferMs);
        opened.sent = inet::HttpSendRequestW(opened.request.Get(), nullptr, 0, nullptr, 0);
    }
    if (!opened.sent)
        opened.error = ::GetLastError();
    return opened;
}

}  // namespace

HttpAnswer WinInetHttpGet::Get(const std::wstring& url, unsigned timeoutMs)
{
    HttpAnswer answer;
    // One value serves both as connect and as transfer time-out.
    OpenedRequest opened = OpenAndSend(url, timeoutMs, timeoutMs);
    if (!opened.parsed) {
        answer.outcome = HttpAnswer::Outcome::BadUrl;
        return answer;
    }
    if (!opened.sent) {
        answer.outcome = HttpAnswer::Outcome::SendFailed;
        answer.error = ErrorText(opened.error);
        return answer;
    }
    answer.outcome = HttpAnswer::Outcome::Answered;
    answer.status = StatusOf(opened.request.Get());
    // Any status other than 200 returns with an empty body.
    if (answer.status != 200)
        return answer;
    char piece[400];
    DWORD read = 0;
    // Reads 400 bytes at a time until a read fails or returns 0 at the body's end.
    while (inet::InternetReadFile(opened.request.Get(), piece, sizeof(piece), &read) && read > 0)
        answer.body.append(piece, read);
    return answer;
}

std::optional<int> WinInetDownloadSource::Open(const std::wstring& url)
{
    OpenedRequest opened = OpenAndSend(url, kDownloadConnectTimeoutMs, 0);
    // Any failure to send, a bad URL included, gives nullopt; otherwise the status, -1 if
    // unreadable.
    if (!opened.sent)
        return std::nullopt;
    // Asks WinINet for reads of kDownloadPiece bytes.
    DWORD bufferSize = static_cast<DWORD>(kDownloadPiece);
    inet::InternetSetOptionW(opened.request.Get(), INTERNET_OPTION_READ_BUFFER_SIZE, &bufferSize,
                             sizeof(bufferSize));
    m_session = std::move(opened.session);
    m_connection = std::move(opened.connection);
    m_request = std::move(opened.request);
    return StatusOf(m_request.Get());
}

// Parses the decimal Content-Length by hand, e.g. "65537" gives 65537; an empty text, a non-digit
// or a value too large gives nullopt.
std::optional<std::uint64_t> WinInetDownloadSource::Length()
{
    wchar_t text[32] = {};
    // HttpQueryInfoW takes the buffer size in bytes, here 64.
    DWORD size = sizeof(text);
    if (!m_request ||
        !inet::HttpQueryInfoW(m_request.Get(), HTTP_QUERY_CONTENT_LENGTH, text, &size, nullptr))
        return std::nullopt;
    std::uint64_t length = 0;
    for (const wchar_t* digit = text; *digit != L'\0'; ++digit) {
        if (*digit < L'0' || *digit > L'9' || length > UINT64_MAX / 10)
            return std::nullopt;
        length = length * 10 + static_cast<std::uint64_t>(*digit - L'0');
    }
    return text[0] == L'\0' ? std::nullopt : std::optional<std::uint64_t>(length);
}

// nullopt on failure; 0 bytes marks the end of the body.
std::optional<std::size_t> WinInetDownloadSource::Read(std::span<std::uint8_t> buffer)
{
    DWORD read = 0;
    if (!m_request || !inet::InternetReadFile(m_request.Get(), buffer.data(),
                                              static_cast<DWORD>(buffer.size()), &read))
        return std::nullopt;
    return read;
}

core::NewFileResult Win32InstallerFile::CreateNew(const std::wstring& path)
{
    return core::CreateNewFile(path, m_file);
}

// False with no open file, a failed write or a short write.
bool Win32InstallerFile::Write(std::span<const std::uint8_t> bytes)
{
    DWORD written = 0;
    return m_file &&
           ::WriteFile(m_file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                       nullptr) &&
           written == bytes.size();
}

}  // namespace update
