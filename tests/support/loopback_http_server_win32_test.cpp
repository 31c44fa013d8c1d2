// The loopback server's record of the requests it held back: a client that hangs up while its
// answer is held is noted as such, one that waits gets the answer and is not.
#include "tests/support/loopback_http_server_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <gtest/gtest.h>

#include <string>

namespace testsupport {
namespace {

SOCKET SendRequest(std::uint16_t port, const std::string& path)
{
    const SOCKET client = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (client == INVALID_SOCKET ||
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return client;
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ::send(client, request.data(), static_cast<int>(request.size()), 0);
    return client;
}

std::string ReadToEnd(SOCKET client)
{
    std::string read;
    char buffer[512];
    for (int got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;)
        read.append(buffer, static_cast<std::size_t>(got));
    return read;
}

TEST(LoopbackHttpServer, ARequestHeldBackNotesWhetherItsClientHungUp)
{
    LoopbackHttpServer server({{"/held", 200, "answer", 1000}});
    ASSERT_TRUE(server.Started());
    for (const bool hangUp : {true, false}) {
        SCOPED_TRACE(hangUp ? "the client hangs up" : "the client waits");
        const std::size_t before = server.Held().size();
        const SOCKET client = SendRequest(server.Port(), "/held");
        ASSERT_NE(client, INVALID_SOCKET);
        for (int wait = 0; wait < 100 && server.Held().size() == before; ++wait)
            ::Sleep(20);
        std::string answer;
        if (hangUp)
            ::closesocket(client);
        else
            answer = ReadToEnd(client);
        // The answer's delay is over by now either way.
        ::Sleep(1500);
        if (!hangUp)
            ::closesocket(client);
        const auto held = server.Held();
        ASSERT_EQ(held.size(), before + 1);
        EXPECT_EQ(held.back().line, "GET /held HTTP/1.1");
        EXPECT_EQ(held.back().hungUp, hangUp);
        EXPECT_EQ(answer.find("answer") != std::string::npos, !hangUp) << answer;
    }
}

}  // namespace
}  // namespace testsupport
