// The least a Windows program can do to download over the sockets library as the HTTP client
// does: one GET over a socket whose read events come as window messages, read 1 MiB at a time
// until no byte waits, the messages taken as RequestSync takes them. Prints the bytes of the
// answer and the rate, so that the client's rate can be set against what Wine's sockets allow.
// Usage: winsock_download_baseline <port on 127.0.0.1> <path>
#include <windows.h>
#include <winsock2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support_win32.h"

namespace {

constexpr UINT kSocketMessage = WM_USER;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: winsock_download_baseline <port> <path>\n");
        return 2;
    }
    WSADATA data;
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return 1;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(static_cast<u_short>(std::atoi(argv[1])));
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    if (s == INVALID_SOCKET ||
        ::connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::fprintf(stderr, "cannot connect\n"), 1;
    const std::string request =
        std::string("GET ") + argv[2] + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(s, request.data(), static_cast<int>(request.size()), 0);

    const HWND window =
        ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ::WSAAsyncSelect(s, window, kSocketMessage, FD_READ | FD_CLOSE);
    std::vector<char> buffer(1 << 20);
    long long received = 0;
    bool ended = false;
    const double start = bench::Now();
    while (!ended) {
        MSG message;
        if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 1000, QS_ALLINPUT);
            continue;
        }
        if (message.message != kSocketMessage) {
            ::DispatchMessageA(&message);
            continue;
        }
        // Read while bytes wait; the end of the stream or an error ends the download.
        for (;;) {
            const int count = ::recv(s, buffer.data(), static_cast<int>(buffer.size()), 0);
            if (count <= 0) {
                ended = count == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK;
                break;
            }
            received += count;
            u_long waiting = 0;
            if (::ioctlsocket(s, FIONREAD, &waiting) != 0 || waiting == 0)
                break;
        }
        if (WSAGETSELECTEVENT(message.lParam) == FD_CLOSE)
            ended = true;
    }
    const double seconds = bench::Now() - start;
    ::closesocket(s);
    std::printf("minimal Winsock program (Wine): %lld bytes, %.1f MiB/s\n", received,
                static_cast<double>(received) / 1048576.0 / seconds);
    return received > 0 ? 0 : 1;
}
