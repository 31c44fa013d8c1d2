// The HTTP client on real sockets under Wine against the project's origin peer
// (tests/peers/http_origin_peer.py), which CTest starts around this program and stops after it.
#include "setup/media/net/http_client_win32.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace {

using namespace net;

std::string PeerUrl(const std::string& path)
{
    const char* port = std::getenv("NET_TEST_HTTP_PORT");
    return port == nullptr ? std::string() : "http://127.0.0.1:" + std::string(port) + path;
}

// Reads the peer's whole log through the Z: drive prefix; with no variable or no readable file the
// result is empty, so a find on it fails.
std::string PeerLog()
{
    const char* path = std::getenv("NET_TEST_HTTP_LOG");
    std::ifstream log(std::string("Z:") + (path == nullptr ? "" : path), std::ios::binary);
    return {std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
}

class HttpClientWin32Test : public ::testing::Test
{
protected:
    // Every test in this fixture skips when the port variable is unset, so none of them reaches
    // the network without the peer.
    void SetUp() override
    {
        if (PeerUrl("").empty())
            GTEST_SKIP() << "runs under the origin peer (setup_media_net_peer_tests)";
    }

    // Settings on m_http stay between calls, so credentials, version or proxy set earlier in a
    // test carry into every later Fetch.
    std::string Fetch(const std::string& path, HttpRequestKind kind = HttpRequestKind::Get)
    {
        m_http.Client().settings.url = PeerUrl(path);
        m_http.RequestSync(kind, 30000);
        return m_http.Client().responseBody;
    }

    HttpClientWin32 m_http;
};

TEST_F(HttpClientWin32Test, FetchesAHundredKilobytesInPiecesInOrder)
{
    const std::string body = Fetch("/big");
    ASSERT_EQ(body.size(), 100u * 1024);
    bool ordered = true;
    // Byte i must be (i * 31 + i / 997) & 0xFF, e.g. i = 1000 gives 31001 & 255 = 25; the i / 997
    // term shifts the pattern every 997 bytes, so a piece placed out of turn mismatches.
    for (std::size_t i = 0; i < body.size(); ++i)
        ordered = ordered && static_cast<unsigned char>(body[i]) == ((i * 31 + i / 997) & 0xFF);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(m_http.Client().ResponseStatus(), 200);
    // The default request version shows in the request line the peer logged.
    EXPECT_NE(PeerLog().find("GET /big HTTP/1.0\r\n"), std::string::npos);
}

TEST_F(HttpClientWin32Test, LooksTheHostNameUpOnTheWindowFirst)
{
    const std::string url = PeerUrl("/big");
    m_http.Client().settings.url = "http://localhost" + url.substr(url.rfind(':'));
    m_http.RequestSync(HttpRequestKind::Get, 30000);
    EXPECT_EQ(m_http.Client().responseBody.size(), 100u * 1024);
}

TEST_F(HttpClientWin32Test, ReusesTheConnectionAcrossChunkedAnswersWithTrailers)
{
    // Version 1.1 lets the connection stay open; it holds for all four fetches below.
    m_http.Client().settings.requestVer = "1.1";
    const std::string before = Fetch("/stats");
    EXPECT_EQ(Fetch("/chunked"), "firstsecond");
    EXPECT_EQ(Fetch("/chunked"), "firstsecond");
    const std::string after = Fetch("/stats");
    // All four requests went over the one connection the first opened.
    EXPECT_EQ(after, before);
}

TEST_F(HttpClientWin32Test, FollowsRelocationsAndStopsACircle)
{
    EXPECT_EQ(Fetch("/redirect").size(), 100u * 1024);
    // The single hop of /redirect counts as one relocation.
    EXPECT_EQ(m_http.Client().Relocations(), 1);
    try {
        // /loop relocates without end; the client must give up with a local 404 carrying
        // kTooManyRelocations.
        Fetch("/loop");
        FAIL() << "a circle of relocations must end with an error status";
    } catch (const HttpException& e) {
        EXPECT_EQ(e.Code(), 404);
        EXPECT_STREQ(e.what(), kTooManyRelocations);
    }
}

TEST_F(HttpClientWin32Test, AnswersBasicAndReadsToTheClose)
{
    // These credentials stay set for the three fetches after /basic.
    m_http.Client().settings.username = "u";
    m_http.Client().settings.password = "p";
    EXPECT_EQ(Fetch("/basic"), "welcome");
    EXPECT_EQ(Fetch("/close"), "to the close");
    // A HEAD answer has an empty body, yet the announced length is still read from its headers.
    EXPECT_EQ(Fetch("/big", HttpRequestKind::Head), "");
    EXPECT_EQ(m_http.Client().Response().length, 100 * 1024);
}

// A handler that fails ends the wait with its error, never as a request that succeeded.
TEST_F(HttpClientWin32Test, AFailingHandlerFailsTheRequest)
{
    m_http.Client().onRequestDone = [](HttpRequestKind, int) {
        throw std::runtime_error("the handler failed");
    };
    try {
        Fetch("/close");
        ADD_FAILURE() << "the handler's failure was not raised";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the handler failed");
    }
    // Clearing the handler and fetching again shows the thrown failure left the client able to
    // serve the next request.
    m_http.Client().onRequestDone = nullptr;
    EXPECT_EQ(Fetch("/close"), "to the close");
}

TEST_F(HttpClientWin32Test, MultiThreadedWaitsOnAnotherThreadWhileTheOwnerDrivesTheRequest)
{
    // The client lives on a thread of its own, whose message loop runs the request.
    HttpClientWin32* client = nullptr;
    // A manual-reset event, unsignaled at first, that tells this thread when client points at a
    // built object.
    HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    DWORD ownerId = 0;
    // The client is built and destroyed on the owner thread, and its loop dispatches messages
    // until WM_QUIT makes GetMessageW return 0; ownerId is written before SetEvent, so it is set
    // once the wait returns.
    std::thread owner([&] {
        ownerId = ::GetCurrentThreadId();
        HttpClientWin32 http;
        client = &http;
        ::SetEvent(ready);
        MSG message;
        while (::GetMessageW(&message, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&message);
    });
    ::WaitForSingleObject(ready, INFINITE);
    ::CloseHandle(ready);
    // With multiThreaded set, RequestSync called here waits on this thread while the owner's loop
    // runs the request.
    client->multiThreaded = true;
    client->Client().settings.url = PeerUrl("/big");
    std::string error;
    // Errors are caught into a string so the owner thread is always told to quit and joined; a
    // throw past a joinable std::thread would end the program.
    try {
        client->RequestSync(HttpRequestKind::Get, 30000);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The size is read before WM_QUIT, because http is destroyed as soon as the owner's loop ends.
    const std::size_t size = client->Client().responseBody.size();
    ::PostThreadMessageW(ownerId, WM_QUIT, 0, 0);
    owner.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(size, 100u * 1024);
}

}  // namespace

namespace {

// The Debian peers in front of the origin: each test runs only when its peer was started.
std::string PortOf(const char* variable)
{
    // An unset variable gives an empty port, which each peer test below takes as the sign to skip.
    const char* port = std::getenv(variable);
    return port == nullptr ? std::string() : port;
}

TEST_F(HttpClientWin32Test, FetchesThroughMicrosocksWithAPassword)
{
    const std::string port = PortOf("NET_TEST_SOCKS_PORT");
    if (port.empty())
        GTEST_SKIP() << "microsocks is not installed";
    HttpSettings& settings = m_http.Client().settings;
    // Traffic goes through the SOCKS peer with user and password authentication.
    settings.socksServer = "127.0.0.1";
    settings.socksPort = port;
    settings.socksUsercode = "su";
    settings.socksPassword = "sp";
    settings.socksAuthenticate = true;
    EXPECT_EQ(Fetch("/big").size(), 100u * 1024);
    // With the wrong password the SOCKS handshake fails, so RequestSync throws and the status is
    // set to 404 without any answer from the origin.
    settings.socksPassword = "wrong";
    EXPECT_THROW(Fetch("/big"), HttpException);  // the tunnel never stands: a local 404
    EXPECT_EQ(m_http.Client().ResponseStatus(), 404);
}

TEST_F(HttpClientWin32Test, AnswersTinyproxysBasicChallenge)
{
    const std::string port = PortOf("NET_TEST_PROXY_PORT");
    if (port.empty())
        GTEST_SKIP() << "tinyproxy is not installed";
    HttpSettings& settings = m_http.Client().settings;
    // Only the proxy is set here, so the first request carries no proxy credentials.
    settings.proxy = "127.0.0.1";
    settings.proxyPort = port;
    m_http.Client().settings.url = PeerUrl("/big");
    m_http.RequestSync(HttpRequestKind::Get, 30000);
    // RequestSync returns here with the proxy's 407 status instead of throwing.
    EXPECT_EQ(m_http.Client().ResponseStatus(), 407);  // no credentials: the challenge stands
    // Adding credentials to the same settings lets the next fetch answer the proxy's challenge.
    settings.proxyUsername = "pu";
    settings.proxyPassword = "pp";
    EXPECT_EQ(Fetch("/big").size(), 100u * 1024);
    EXPECT_EQ(m_http.Client().ResponseStatus(), 200);
}

}  // namespace

namespace {

TEST_F(HttpClientWin32Test, CompletesNtlmWithAPeerThatChecksTheResponse)
{
    HttpSettings& settings = m_http.Client().settings;
    // The NTLM peer checks the response computed from these credentials.
    settings.username = "User";
    settings.password = "Password";
    EXPECT_EQ(Fetch("/ntlm"), "ntlm ok");
    settings.password = "wrong";
    // With the wrong password the peer refuses the third message, and RequestSync returns with
    // status 401.
    m_http.Client().settings.url = PeerUrl("/ntlm");
    m_http.RequestSync(HttpRequestKind::Get, 30000);
    EXPECT_EQ(m_http.Client().ResponseStatus(), 401);  // the refusal of message 3 stands
}

}  // namespace

namespace {

TEST_F(HttpClientWin32Test, WorksWithNginxRangesKeepAliveBasicAndRedirects)
{
    const std::string port = PortOf("NET_TEST_NGINX_PORT");
    if (port.empty())
        GTEST_SKIP() << "nginx is not installed";
    HttpClient& client = m_http.Client();
    const std::string origin = "http://127.0.0.1:" + port;
    // Requests go straight to the web server peer's port, not through PeerUrl.
    const auto get = [&](const std::string& path) {
        client.settings.url = origin + path;
        m_http.RequestSync(HttpRequestKind::Get, 30000);
        return client.responseBody;
    };
    client.settings.requestVer = "1.1";
    // A range start of 100 asks for bytes 100 onward: 102400 - 100 = 102300 bytes with status 206.
    client.settings.rangeBegin = "100";
    EXPECT_EQ(get("/big.bin").size(), 100u * 1024 - 100);
    EXPECT_EQ(client.ResponseStatus(), 206);
    EXPECT_EQ(client.Response().contentRangeBegin, "100");
    // The socket handle is kept to show the next request reuses the same connection.
    const SocketHandle kept = client.Socket().Handle();
    // The full size shows rangeBegin applied to one request only.
    EXPECT_EQ(get("/big.bin").size(), 100u * 1024);  // the range was used once
    EXPECT_EQ(client.Socket().Handle(), kept);
    EXPECT_EQ(client.Socket().State(), SocketState::Connected);

    get("/secret/");
    EXPECT_EQ(client.ResponseStatus(), 401);  // no credentials: the challenge stands
    client.settings.username = "nu";
    client.settings.password = "np";
    EXPECT_EQ(get("/secret/"), "behind basic");

    // /moved relocates once, and NewLocation holds the address it pointed to.
    EXPECT_EQ(get("/moved").size(), 100u * 1024);
    EXPECT_EQ(client.Relocations(), 1);
    EXPECT_EQ(client.NewLocation(), origin + "/big.bin");
}

}  // namespace
