/*
 * Serves fixed HTTP answers on the loopback address for tests. The constructor binds a
 * system-chosen port, listens, and starts Serve on a thread. Serve polls the listener and hands
 * each accepted connection to Answer on the same thread. Answer records the request line and picks
 * a route, then either sends at once or passes the socket to a thread of its own in m_delayed.
 * m_lock guards m_requests and m_held. The destructor sets m_stop, joins Serve and then the
 * delayed threads, and closes the listener.
 */
#include "tests/support/loopback_http_server_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>

namespace testsupport {
namespace {

// Starts Winsock 2.2 and cleans it up on destruction, but only if it started.
class WinsockStarted
{
public:
    WinsockStarted()
    {
        WSADATA data;
        m_ok = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockStarted()
    {
        if (m_ok)
            ::WSACleanup();
    }

private:
    bool m_ok = false;
};

SOCKET BoundLoopbackSocket(std::uint16_t& port)
{
    // A function-local static: Winsock starts on the first socket made and stays started until the
    // process ends.
    static WinsockStarted winsock;
    SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
        return s;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname then reads the chosen one in network
    // order, hence ntohs.
    address.sin_port = 0;
    int length = sizeof(address);
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::closesocket(s);
        // On failure the caller's port is left unchanged.
        return INVALID_SOCKET;
    }
    port = ntohs(address.sin_port);
    return s;
}

const char* ReasonOf(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            // Any status not listed gets the generic phrase "Status".
            return "Status";
    }
}

}  // namespace

// m_answered gets one zero counter per route; it may be sized from m_routes because m_routes is
// declared, and so built, first.
LoopbackHttpServer::LoopbackHttpServer(std::vector<HttpRoute> routes, unsigned lifetimeMs)
    : m_routes(std::move(routes)), m_listener(INVALID_SOCKET), m_answered(m_routes.size(), 0)
{
    std::uint16_t port = 0;
    SOCKET listener = BoundLoopbackSocket(port);
    if (listener == INVALID_SOCKET)
        return;
    if (::listen(listener, 8) != 0) {
        ::closesocket(listener);
        return;
    }
    // On any earlier failure m_port stays 0, so Started is false and no thread runs.
    m_listener = listener;
    m_port = port;
    m_thread = std::thread([this, lifetimeMs] { Serve(lifetimeMs); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // Serve sees the flag within its 100 ms poll, and a delayed wait within its 20 ms step.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    // The delayed threads are joined only after Serve, so that no new one is added while they are
    // being joined.
    for (std::thread& delayed : m_delayed)
        delayed.join();
    if (m_listener != INVALID_SOCKET)
        ::closesocket(m_listener);
}

std::string LoopbackHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::wstring LoopbackHttpServer::WideUrl(const std::string& path) const
{
    const std::string url = Url(path);
    // A byte-by-byte widening, which holds for the ASCII URL that Url builds.
    return std::wstring(url.begin(), url.end());
}

std::vector<std::string> LoopbackHttpServer::Requests() const
{
    std::lock_guard guard(m_lock);
    return m_requests;
}

std::vector<LoopbackHttpServer::HeldRequest> LoopbackHttpServer::Held() const
{
    std::lock_guard guard(m_lock);
    return m_held;
}

// Bound and then closed, so nothing listens on the port right after, though the system may hand it
// out again.
std::uint16_t LoopbackHttpServer::ClosedPort()
{
    std::uint16_t port = 0;
    SOCKET s = BoundLoopbackSocket(port);
    if (s != INVALID_SOCKET)
        ::closesocket(s);
    return port;
}

void LoopbackHttpServer::Serve(unsigned lifetimeMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs);
    while (!m_stop && std::chrono::steady_clock::now() < end) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(static_cast<SOCKET>(m_listener), &readable);
        timeval wait = {0, 100000};
        // Winsock ignores select's first argument. The 100 ms timeout lets the loop check m_stop
        // and the lifetime.
        if (::select(0, &readable, nullptr, nullptr, &wait) <= 0)
            continue;
        SOCKET client = ::accept(static_cast<SOCKET>(m_listener), nullptr, nullptr);
        if (client != INVALID_SOCKET)
            Answer(client);
    }
}

LoopbackHttpServer::Wait LoopbackHttpServer::WaitUnlessAbandoned(std::uintptr_t client,
                                                                 unsigned delayMs) const
{
    // Unsigned subtraction of tick counts stays correct across GetTickCount's wraparound.
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < delayMs) {
        if (m_stop)
            return Wait::Stopped;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(client, &readable);
        timeval step{0, 20000};
        if (::select(0, &readable, nullptr, nullptr, &step) > 0) {
            char byte = 0;
            // Readable with zero bytes or an error means the client hung up. MSG_PEEK leaves any
            // request bytes unread.
            if (::recv(client, &byte, 1, MSG_PEEK) <= 0)
                return Wait::HungUp;
            ::Sleep(20);  // more request bytes: nothing to do with them while waiting
        }
    }
    return Wait::Over;
}

void LoopbackHttpServer::Answer(std::uintptr_t clientSocket)
{
    const SOCKET client = static_cast<SOCKET>(clientSocket);
    // A client that never ends its request holds Serve for at most 5 s per receive.
    DWORD receiveTimeout = 5000;
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&receiveTimeout),
                 sizeof(receiveTimeout));
    std::string request;
    char buffer[4096];
    // Only the head is read, up to its blank line or 64 KiB; any body is ignored.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int got = ::recv(client, buffer, sizeof(buffer), 0);
        if (got <= 0)
            break;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // The first line, or the whole request when it has no CRLF.
    const std::string line = request.substr(0, request.find("\r\n"));
    {
        std::lock_guard guard(m_lock);
        m_requests.push_back(line);
    }
    std::string target;
    // The target lies between the first two spaces: "GET /update?productid=1 HTTP/1.1" gives
    // "/update?productid=1", whose path is "/update".
    if (const std::size_t space = line.find(' '); space != std::string::npos)
        target = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    const std::string path = target.substr(0, target.find('?'));

    HttpRoute answer{path, 404, "not found", 0};
    bool cut = false;
    // There is no break: every route with the path advances its counter, and the last one decides
    // the answer.
    for (std::size_t i = 0; i < m_routes.size(); ++i) {
        if (m_routes[i].path != path)
            continue;
        // With answers 2, the third request and later ones are held 2 s and closed unanswered;
        // answers 0 sets no limit.
        if (m_routes[i].answers && m_answered[i] >= m_routes[i].answers) {
            // Longer than any client here waits; a connection closed at once would read as an
            // empty answer.
            ::Sleep(2000);
            ::closesocket(client);
            return;
        }
        ++m_answered[i];
        answer = m_routes[i];
        // With cutFirst 1, the first answer is cut and the second is whole.
        cut = m_answered[i] <= answer.cutFirst;
    }
    if (answer.delayMs) {
        // A long delay ends early when the server stops or the client hangs up: a test that saw
        // its client give up does not wait for an answer nobody reads.
        std::size_t held = 0;
        {
            std::lock_guard guard(m_lock);
            held = m_held.size();
            // held is this request's index; m_held only grows, so the index stays valid for the
            // thread.
            m_held.push_back({line});
        }
        // The route is captured by value; the thread owns the socket from here on.
        m_delayed.emplace_back([this, client, answer, cut, held] {
            const Wait wait = WaitUnlessAbandoned(client, answer.delayMs);
            if (wait == Wait::HungUp) {
                std::lock_guard guard(m_lock);
                m_held[held].hungUp = true;
            }
            // A client that hung up, or a server that stopped, gets its socket closed without an
            // answer.
            if (wait == Wait::Over)
                Send(client, answer, cut);
            else
                ::closesocket(client);
        });
        return;
    }
    Send(client, answer, cut);
}

void LoopbackHttpServer::Send(std::uintptr_t clientSocket, const HttpRoute& answer, bool cut) const
{
    const SOCKET client = static_cast<SOCKET>(clientSocket);
    std::string response =
        "HTTP/1.1 " + std::to_string(answer.status) + " " + ReasonOf(answer.status) +
        "\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
        std::to_string(answer.body.size()) + "\r\nConnection: close\r\n\r\n" + answer.body;
    std::size_t sent = 0;
    // The cut keeps the headers whole: for a 10-byte body it sends the headers plus 5 bytes, while
    // Content-Length still says 10.
    const std::size_t headerBytes = response.size() - answer.body.size();
    if (cut)
        response.resize(headerBytes + answer.body.size() / 2);
    while (sent < response.size()) {
        const std::size_t piece = std::min<std::size_t>(response.size() - sent, 65536);
        const int put = ::send(client, response.data() + sent, static_cast<int>(piece), 0);
        if (put <= 0)
            break;
        sent += static_cast<std::size_t>(put);
        // The pause comes only once some body has gone out and more remains.
        if (answer.pieceDelayMs && sent > headerBytes && sent < response.size())
            ::Sleep(answer.pieceDelayMs);
    }
    ::shutdown(client, SD_SEND);
    ::closesocket(client);
}

}  // namespace testsupport
