/*
 * Binds the sockets 1.1 API of wsock32.dll at run time and wraps each call for the rest of the
 * network code. Addresses and ports go in and come out in host order. WinsockLibrary::Acquire
 * hands out one shared instance. Its Bound holds the modules and one slot per function; Get fills
 * a slot on its first use, and the first Get loads the library and calls WSAStartup with the
 * version set through SetRequestedVersion. WSAIoctl alone comes from ws2_32.dll, through GetIoctl.
 * When the last owner lets go, the destructor calls WSACleanup if startup succeeded, and a later
 * Acquire builds a new instance that starts the library again.
 */
#include "setup/media/net/socket_library_win32.h"

#include <winsock.h>

#include <mutex>
#include <string>

#include "core/system_library_win32.h"
#include "core/unique_handle.h"
#include "setup/media/net/async_socket.h"

namespace net {

namespace {

// kLibraryName is used only in error texts, while Load passes its own wide literal to
// LoadSystemLibrary, so a change of name must be made in both places; the same holds for
// kRawLibraryName in GetIoctl.
constexpr const char* kLibraryName = "wsock32.dll";
constexpr const char* kRawLibraryName = "ws2_32.dll";
constexpr DWORD kReceiveAllControl = 0x98000001;  // SIO_RCVALL

// A function-local static, so the mutex exists before its first lock, whatever order statics
// elsewhere are built in.
std::recursive_mutex& LibraryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Process-wide, as the library is: sockets 1.1 unless changed before the first call.
int g_requestedLow = 1;
// These are shared by every instance, so a version set before the first load still applies when a
// later Acquire builds a new instance.
int g_requestedHigh = 1;

// An unconditional swap, which gives network order only on a little-endian host: port 8080
// (0x1F90) becomes 0x901F.
std::uint16_t ToNetwork16(std::uint16_t value)
{
    return static_cast<std::uint16_t>((value >> 8) | (value << 8));
}

std::uint32_t ToNetwork32(std::uint32_t value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

}  // namespace

// One per WinsockLibrary, held through m_bound, so each new instance binds its functions afresh.
struct WinsockLibrary::Bound
{
    core::UniqueModule module, rawModule;
    // Set only after WSAStartup succeeded; the destructor calls WSACleanup only when it is true.
    bool started = false;

    // The first call of the process loads and starts the library.
    void Load()
    {
        // The check on module is made under the lock, so two threads reaching their first call
        // together load and start the library once.
        std::lock_guard<std::recursive_mutex> guard(LibraryLock());
        if (module)
            return;
        // Loaded into a local first: module is assigned only after WSAStartup succeeds, so after
        // any failure module stays empty and the next call tries the whole sequence again.
        core::UniqueModule loaded(core::LoadSystemLibrary(L"wsock32.dll"));
        if (!loaded) {
            throw SocketException(std::string("Unable to load ") + kLibraryName + " Error #" +
                                  std::to_string(::GetLastError()));
        }
        auto startup =
            reinterpret_cast<decltype(&::WSAStartup)>(::GetProcAddress(loaded.Get(), "WSAStartup"));
        if (startup == nullptr) {
            throw SocketException(std::string("Procedure WSAStartup not found in ") + kLibraryName +
                                  " Error #" + std::to_string(::GetLastError()));
        }
        WSADATA data{};
        // MAKEWORD puts g_requestedLow in the low byte, which WSAStartup reads as the major
        // version; the defaults 1 and 1 ask for 1.1. A non-zero result is itself the error code.
        const int error = startup(MAKEWORD(g_requestedLow, g_requestedHigh), &data);
        if (error != 0) {
            throw SocketException(std::string(kLibraryName) + ": WSAStartup error #" +
                                  std::to_string(error));
        }
        module = std::move(loaded);
        started = true;
    }

    // The function `name`, found at its first use.
    template <typename Function>
    Function Get(Function& slot, const char* name)
    {
        // A filled slot is returned without the lock or Load, so after the first call each wrapper
        // costs one pointer test. A failed lookup leaves the slot null and throws, so the next
        // call looks it up again.
        if (slot == nullptr) {
            Load();
            slot = reinterpret_cast<Function>(::GetProcAddress(module.Get(), name));
            if (slot == nullptr) {
                throw SocketException(std::string("Procedure ") + name + " not found in " +
                                      kLibraryName + " Error #" + std::to_string(::GetLastError()));
            }
        }
        return slot;
    }

    // WSAIoctl lives in ws2_32.dll, loaded only for it.
    using WsaIoctl = int(WINAPI*)(SOCKET, DWORD, void*, DWORD, void*, DWORD, DWORD*, void*, void*);
    // Load runs first so that WSAStartup has been called before any ws2_32 call. rawModule is
    // loaded once and kept even if the WSAIoctl lookup then fails.
    WsaIoctl GetIoctl()
    {
        if (wsaIoctl != nullptr)
            return wsaIoctl;
        Load();
        std::lock_guard<std::recursive_mutex> guard(LibraryLock());
        if (!rawModule) {
            rawModule.Reset(core::LoadSystemLibrary(L"ws2_32.dll"));
            if (!rawModule) {
                throw SocketException(std::string("Unable to load ") + kRawLibraryName +
                                      " Error #" + std::to_string(::GetLastError()));
            }
        }
        wsaIoctl = reinterpret_cast<WsaIoctl>(::GetProcAddress(rawModule.Get(), "WSAIoctl"));
        if (wsaIoctl == nullptr) {
            throw SocketException(std::string("Procedure WSAIoctl not found in ") +
                                  kRawLibraryName + " Error #" + std::to_string(::GetLastError()));
        }
        return wsaIoctl;
    }
    WsaIoctl wsaIoctl = nullptr;

    // WSACleanup is not fetched through Get: the destructor looks it up with GetProcAddress
    // itself, so no Load or throw happens there.
    decltype(&::WSACleanup) wsaCleanup = nullptr;
    decltype(&::WSAGetLastError) wsaGetLastError = nullptr;
    decltype(&::WSAAsyncSelect) wsaAsyncSelect = nullptr;
    decltype(&::socket) socket = nullptr;
    decltype(&::connect) connect = nullptr;
    decltype(&::bind) bind = nullptr;
    decltype(&::listen) listen = nullptr;
    decltype(&::accept) accept = nullptr;
    decltype(&::getsockname) getsockname = nullptr;
    decltype(&::getpeername) getpeername = nullptr;
    decltype(&::send) send = nullptr;
    decltype(&::recv) recv = nullptr;
    decltype(&::sendto) sendto = nullptr;
    decltype(&::recvfrom) recvfrom = nullptr;
    decltype(&::closesocket) closesocket = nullptr;
    decltype(&::shutdown) shutdown = nullptr;
    decltype(&::setsockopt) setsockopt = nullptr;
    decltype(&::getsockopt) getsockopt = nullptr;
    decltype(&::ioctlsocket) ioctlsocket = nullptr;
    decltype(&::gethostbyname) gethostbyname = nullptr;
    decltype(&::getservbyname) getservbyname = nullptr;
    decltype(&::getprotobyname) getprotobyname = nullptr;
    decltype(&::gethostname) gethostname = nullptr;
    decltype(&::WSAAsyncGetHostByName) wsaAsyncGetHostByName = nullptr;
    decltype(&::WSAAsyncGetHostByAddr) wsaAsyncGetHostByAddr = nullptr;
    decltype(&::WSACancelAsyncRequest) wsaCancelAsyncRequest = nullptr;
};

// current is weak, so it does not keep the library alive. Once the last shared_ptr is gone, lock()
// yields null and this call builds a new instance, whose first call loads and starts the library
// again.
std::shared_ptr<WinsockLibrary> WinsockLibrary::Acquire()
{
    static std::weak_ptr<WinsockLibrary> current;
    std::lock_guard<std::recursive_mutex> guard(LibraryLock());
    if (auto library = current.lock())
        return library;
    std::shared_ptr<WinsockLibrary> library(new WinsockLibrary());
    current = library;
    return library;
}

WinsockLibrary::WinsockLibrary() : m_bound(std::make_unique<Bound>()) {}

// Returns false once this instance has loaded the library, since WSAStartup has already run. The
// values are process-wide and apply to the next load.
bool WinsockLibrary::SetRequestedVersion(int low, int high)
{
    std::lock_guard<std::recursive_mutex> guard(LibraryLock());
    if (m_bound->module)
        return false;
    g_requestedLow = low;
    g_requestedHigh = high;
    return true;
}

int WinsockLibrary::RequestedVersionLow() const
{
    std::lock_guard<std::recursive_mutex> guard(LibraryLock());
    return g_requestedLow;
}

int WinsockLibrary::RequestedVersionHigh() const
{
    std::lock_guard<std::recursive_mutex> guard(LibraryLock());
    return g_requestedHigh;
}

// Pairs each successful WSAStartup of this instance with one WSACleanup. If WSACleanup cannot be
// found, nothing is reported.
WinsockLibrary::~WinsockLibrary()
{
    if (m_bound->started && m_bound->wsaCleanup == nullptr) {
        m_bound->wsaCleanup = reinterpret_cast<decltype(&::WSACleanup)>(
            ::GetProcAddress(m_bound->module.Get(), "WSACleanup"));
    }
    if (m_bound->started && m_bound->wsaCleanup != nullptr)
        m_bound->wsaCleanup();
}

// The family is always AF_INET, and any type other than Stream or Datagram opens a raw socket.
// INVALID_SOCKET maps to kInvalidSocket, so callers test one value.
SocketHandle WinsockLibrary::socket(SocketType type, int protocol)
{
    const int kind = type == SocketType::Stream     ? SOCK_STREAM
                     : type == SocketType::Datagram ? SOCK_DGRAM
                                                    : SOCK_RAW;
    const SOCKET s = m_bound->Get(m_bound->socket, "socket")(AF_INET, kind, protocol);
    return s == INVALID_SOCKET ? kInvalidSocket : static_cast<SocketHandle>(s);
}

// address and port arrive in host order and are swapped into sockaddr_in. The library's result is
// returned as is: 0 on success, SOCKET_ERROR otherwise, with the code from WSAGetLastError.
int WinsockLibrary::connect(SocketHandle s, std::uint32_t address, std::uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = ToNetwork16(port);
    target.sin_addr.s_addr = ToNetwork32(address);
    return m_bound->Get(m_bound->connect, "connect")(
        static_cast<SOCKET>(s), reinterpret_cast<const sockaddr*>(&target), sizeof target);
}

// Converted as in connect. An address of 0 binds to every local interface.
int WinsockLibrary::bind(SocketHandle s, std::uint32_t address, std::uint16_t port)
{
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = ToNetwork16(port);
    local.sin_addr.s_addr = ToNetwork32(address);
    return m_bound->Get(m_bound->bind, "bind")(
        static_cast<SOCKET>(s), reinterpret_cast<const sockaddr*>(&local), sizeof local);
}

int WinsockLibrary::listen(SocketHandle s, int backlog)
{
    return m_bound->Get(m_bound->listen, "listen")(static_cast<SOCKET>(s), backlog);
}

namespace {

// Byte swapping is its own inverse: the same helpers bring network order back.
void FromAddress(const sockaddr_in& from, std::uint32_t& address, std::uint16_t& port)
{
    address = ToNetwork32(from.sin_addr.s_addr);
    port = ToNetwork16(from.sin_port);
}

}  // namespace

// On failure, address and port keep what the caller passed. On success they hold the peer's
// address and port in host order.
SocketHandle WinsockLibrary::accept(SocketHandle s, std::uint32_t& address, std::uint16_t& port)
{
    sockaddr_in peer{};
    int length = sizeof peer;
    const SOCKET accepted = m_bound->Get(m_bound->accept, "accept")(
        static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&peer), &length);
    if (accepted == INVALID_SOCKET)
        return kInvalidSocket;
    FromAddress(peer, address, port);
    return static_cast<SocketHandle>(accepted);
}

int WinsockLibrary::sendto(SocketHandle s, const char* data, int length, std::uint32_t address,
                           std::uint16_t port)
{
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = ToNetwork16(port);
    target.sin_addr.s_addr = ToNetwork32(address);
    return m_bound->Get(m_bound->sendto, "sendto")(static_cast<SOCKET>(s), data, length, 0,
                                                   reinterpret_cast<const sockaddr*>(&target),
                                                   sizeof target);
}

// A result of 0 still fills the sender, since a datagram may be empty. SOCKET_ERROR (-1) leaves
// address and port untouched.
int WinsockLibrary::recvfrom(SocketHandle s, char* buffer, int length, std::uint32_t& address,
                             std::uint16_t& port)
{
    sockaddr_in from{};
    int size = sizeof from;
    const int result = m_bound->Get(m_bound->recvfrom, "recvfrom")(
        static_cast<SOCKET>(s), buffer, length, 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (result >= 0)
        FromAddress(from, address, port);
    return result;
}

// address and port are filled only when the result is 0. After a bind to port 0, this reports the
// port the system chose.
int WinsockLibrary::getsockname(SocketHandle s, std::uint32_t& address, std::uint16_t& port)
{
    sockaddr_in local{};
    int length = sizeof local;
    const int result = m_bound->Get(m_bound->getsockname, "getsockname")(
        static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&local), &length);
    if (result == 0)
        FromAddress(local, address, port);
    return result;
}

int WinsockLibrary::getpeername(SocketHandle s, std::uint32_t& address, std::uint16_t& port)
{
    sockaddr_in peer{};
    int length = sizeof peer;
    const int result = m_bound->Get(m_bound->getpeername, "getpeername")(
        static_cast<SOCKET>(s), reinterpret_cast<sockaddr*>(&peer), &length);
    if (result == 0)
        FromAddress(peer, address, port);
    return result;
}

// urgent sends the bytes as out-of-band data. The result is either the count the library took,
// which may be less than length, or SOCKET_ERROR.
int WinsockLibrary::send(SocketHandle s, const char* data, int length, bool urgent)
{
    return m_bound->Get(m_bound->send, "send")(static_cast<SOCKET>(s), data, length,
                                               urgent ? MSG_OOB : 0);
}

// A result of 0 means the peer ended its stream. SOCKET_ERROR with a would-block code means
// nothing is waiting on a non-blocking socket.
int WinsockLibrary::recv(SocketHandle s, char* buffer, int length)
{
    return m_bound->Get(m_bound->recv, "recv")(static_cast<SOCKET>(s), buffer, length, 0);
}

int WinsockLibrary::closesocket(SocketHandle s)
{
    return m_bound->Get(m_bound->closesocket, "closesocket")(static_cast<SOCKET>(s));
}

int WinsockLibrary::shutdown(SocketHandle s, int how)
{
    return m_bound->Get(m_bound->shutdown, "shutdown")(static_cast<SOCKET>(s), how);
}

// Any option other than NoDelay, KeepAlive and Broadcast sets SO_REUSEADDR. Only NoDelay uses the
// TCP level. The value is passed as a 4-byte BOOL.
int WinsockLibrary::setsockopt(SocketHandle s, SocketOption option, bool on)
{
    const BOOL value = on ? TRUE : FALSE;
    int level = SOL_SOCKET, name = SO_REUSEADDR;
    if (option == SocketOption::NoDelay)
        level = IPPROTO_TCP, name = TCP_NODELAY;
    else if (option == SocketOption::KeepAlive)
        name = SO_KEEPALIVE;
    else if (option == SocketOption::Broadcast)
        name = SO_BROADCAST;
    return m_bound->Get(m_bound->setsockopt, "setsockopt")(
        static_cast<SOCKET>(s), level, name, reinterpret_cast<const char*>(&value), sizeof value);
}

// l_linger is a u_short, so seconds must lie within 0..65535 to survive the cast. on with 0
// seconds makes closesocket reset the connection at once instead of closing gracefully.
int WinsockLibrary::SetLinger(SocketHandle s, bool on, int seconds)
{
    linger value{};
    value.l_onoff = on ? 1 : 0;
    value.l_linger = static_cast<u_short>(seconds);
    return m_bound->Get(m_bound->setsockopt, "setsockopt")(
        static_cast<SOCKET>(s), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&value),
        sizeof value);
}

int WinsockLibrary::GetSendBufferSize(SocketHandle s, int& size)
{
    int length = sizeof size;
    return m_bound->Get(m_bound->getsockopt, "getsockopt")(
        static_cast<SOCKET>(s), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&size), &length);
}

// FIONREAD gives the count of bytes waiting to be read. waiting is written whatever the result.
int WinsockLibrary::ioctlsocket(SocketHandle s, unsigned long& waiting)
{
    u_long count = 0;
    const int result =
        m_bound->Get(m_bound->ioctlsocket, "ioctlsocket")(static_cast<SOCKET>(s), FIONREAD, &count);
    waiting = count;
    return result;
}

// Goes through Get like any other call, so asking for the error before any other call loads the
// library.
int WinsockLibrary::WSAGetLastError()
{
    return m_bound->Get(m_bound->wsaGetLastError, "WSAGetLastError")();
}

// Only an IPv4 first address of 4 bytes is accepted; every other outcome returns false with error
// taken from WSAGetLastError. The network-order bytes are assembled most significant first: 10, 1,
// 2, 3 gives 0x0A010203 in host order.
bool WinsockLibrary::gethostbyname(const std::string& name, std::uint32_t& address, int& error)
{
    const hostent* host = m_bound->Get(m_bound->gethostbyname, "gethostbyname")(name.c_str());
    if (host == nullptr || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr ||
        host->h_length != 4) {
        error = WSAGetLastError();
        return false;
    }
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(host->h_addr_list[0]);
    address =
        static_cast<std::uint32_t>(bytes[0]) << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3];
    return true;
}

int WinsockLibrary::WSAAsyncSelect(SocketHandle s, HWND window, UINT message, int events)
{
    return m_bound->Get(m_bound->wsaAsyncSelect, "WSAAsyncSelect")(static_cast<SOCKET>(s), window,
                                                                   message, events);
}

// An empty proto passes null, which matches the service under any protocol. s_port is in network
// order and is swapped back: 0x5000 read on a little-endian host gives port 80.
bool WinsockLibrary::getservbyname(const std::string& name, const std::string& proto,
                                   std::uint16_t& port, int& error)
{
    const servent* service = m_bound->Get(m_bound->getservbyname, "getservbyname")(
        name.c_str(), proto.empty() ? nullptr : proto.c_str());
    if (service == nullptr) {
        error = WSAGetLastError();
        return false;
    }
    port = ToNetwork16(static_cast<std::uint16_t>(service->s_port));
    return true;
}

// p_proto is a plain protocol number, so unlike s_port it needs no swap.
bool WinsockLibrary::getprotobyname(const std::string& name, int& number, int& error)
{
    const protoent* protocol =
        m_bound->Get(m_bound->getprotobyname, "getprotobyname")(name.c_str());
    if (protocol == nullptr) {
        error = WSAGetLastError();
        return false;
    }
    number = protocol->p_proto;
    return true;
}

// The buffer is one byte longer than the size passed and starts zeroed, so name is terminated even
// if the library fills all 64 bytes.
int WinsockLibrary::gethostname(std::string& name)
{
    char buffer[65] = {};
    const int result = m_bound->Get(m_bound->gethostname, "gethostname")(buffer, 64);
    if (result == 0)
        name = buffer;
    return result;
}

namespace {

// sizeof value follows the option's type: 4 bytes for the TTL int and the in_addr interface, 8
// bytes for ip_mreq.
template <typename Option>
int SetIpOption(decltype(&::setsockopt) setsockopt, SocketHandle s, int name, const Option& value)
{
    return setsockopt(static_cast<SOCKET>(s), IPPROTO_IP, name,
                      reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// wsock32.dll takes the option numbers of sockets 1.1 (winsock.h), not those of ws2_32.
int WinsockLibrary::SetMulticastTtl(SocketHandle s, int ttl)
{
    return SetIpOption(m_bound->Get(m_bound->setsockopt, "setsockopt"), s, IP_MULTICAST_TTL, ttl);
}

int WinsockLibrary::SetMulticastInterface(SocketHandle s, std::uint32_t address)
{
    in_addr value{};
    value.s_addr = ToNetwork32(address);
    return SetIpOption(m_bound->Get(m_bound->setsockopt, "setsockopt"), s, IP_MULTICAST_IF, value);
}

// Both addresses are swapped into network order. An interfaceAddress of 0 lets the system choose
// the interface.
int WinsockLibrary::AddMembership(SocketHandle s, std::uint32_t group,
                                  std::uint32_t interfaceAddress)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = ToNetwork32(group);
    request.imr_interface.s_addr = ToNetwork32(interfaceAddress);
    return SetIpOption(m_bound->Get(m_bound->setsockopt, "setsockopt"), s, IP_ADD_MEMBERSHIP,
                       request);
}

// GetIoctl loads ws2_32.dll on first use. The input is a DWORD 1 that turns the mode on; no output
// buffer is given.
int WinsockLibrary::ReceiveAll(SocketHandle s)
{
    DWORD on = 1, returned = 0;
    return m_bound->GetIoctl()(static_cast<SOCKET>(s), kReceiveAllControl, &on, sizeof on, nullptr,
                               0, &returned, nullptr, nullptr);
}

// The answer is written into buffer later and announced to window with message, so buffer must
// stay valid until then. A null handle means the request did not start; only then is error taken
// from WSAGetLastError, and otherwise it is 0.
LookupHandle WinsockLibrary::WSAAsyncGetHostByName(HWND window, UINT message,
                                                   const std::string& name, char* buffer,
                                                   int length, int& error)
{
    const HANDLE lookup = m_bound->Get(m_bound->wsaAsyncGetHostByName, "WSAAsyncGetHostByName")(
        window, message, name.c_str(), buffer, length);
    error = lookup == nullptr ? WSAGetLastError() : 0;
    return reinterpret_cast<LookupHandle>(lookup);
}

// The address is passed as its 4 bytes in network order, with AF_INET.
LookupHandle WinsockLibrary::WSAAsyncGetHostByAddr(HWND window, UINT message, std::uint32_t address,
                                                   char* buffer, int length, int& error)
{
    const std::uint32_t networkOrder = ToNetwork32(address);
    const HANDLE lookup = m_bound->Get(m_bound->wsaAsyncGetHostByAddr, "WSAAsyncGetHostByAddr")(
        window, message, reinterpret_cast<const char*>(&networkOrder), sizeof networkOrder, AF_INET,
        buffer, length);
    error = lookup == nullptr ? WSAGetLastError() : 0;
    return reinterpret_cast<LookupHandle>(lookup);
}

// Unlike the other wrappers, this returns the error code itself rather than SOCKET_ERROR, and 0 on
// success.
int WinsockLibrary::WSACancelAsyncRequest(LookupHandle lookup)
{
    const int result = m_bound->Get(m_bound->wsaCancelAsyncRequest,
                                    "WSACancelAsyncRequest")(reinterpret_cast<HANDLE>(lookup));
    return result == 0 ? 0 : WSAGetLastError();
}

}  // namespace net
