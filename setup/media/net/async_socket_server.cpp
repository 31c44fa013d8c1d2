// The server side of the socket: listening, accepting a waiting connection, taking over an
// accepted handle, and the names of both ends.
#include "setup/media/net/async_socket.h"
#include "setup/media/net/socket_errors.h"
#include "setup/media/net/socket_resolve.h"

namespace net {

namespace {

// A listening stream socket also takes accept events; kConnectionEvents, used by Dup for a
// taken-over connection, leaves them out.
constexpr int kServerEvents = kEventRead | kEventWrite | kEventAccept | kEventClose;
constexpr int kConnectionEvents = kEventRead | kEventWrite | kEventClose;
// Text returned by the name getters when the state rules out a name or the library call fails.
constexpr const char* kNoName = "error";

}  // namespace

// The code is in m_lastError by the time Fail runs.
void AsyncSocket::FailWithCode(int code, const std::string& text)
{
    m_lastError = code;
    Fail(text);
}

namespace {

// Only text is folded, and only ASCII A to Z: adding 32 turns 'T' (84) into 't' (116). lower must
// already be lowercase, so "TCP" matches "tcp" but never the reverse.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

}  // namespace

bool AsyncSocket::IsTcp() const
{
    // A numeric protocol is accepted too: "6" here, "17" for UDP below.
    return EqualsIgnoringCase(m_proto, "tcp") || m_proto == "6";
}

bool AsyncSocket::IsUdp() const
{
    return EqualsIgnoringCase(m_proto, "udp") || m_proto == "17";
}

bool AsyncSocket::IsRaw() const
{
    // At least one character must follow the prefix: "RAW_icmp" counts as raw, "raw_" alone does
    // not.
    return m_proto.size() > 4 && EqualsIgnoringCase(std::string_view(m_proto).substr(0, 4), "raw_");
}

// The first failing check reports and returns. The order is SOCKS, then whether port, protocol and
// address are set, then resolving protocol, port and address. Raw and UDP go to ListenDatagram;
// every other protocol gets a stream socket that passes through Opened, Bound and Listening before
// accept events are selected.
void AsyncSocket::Listen()
{
    if (!m_socksServer.empty())
        return Fail("Listening is not supported thru socks server");
    if (m_port.empty())
        return FailWithCode(kWsaInvalidArgument, "listen: port not assigned");
    if (m_proto.empty())
        return FailWithCode(kWsaInvalidArgument, "listen: protocol not assigned");
    if (m_addr.empty())
        return FailWithCode(kWsaInvalidArgument, "listen: address not assigned");
    // "raw_" and a protocol name: a raw socket of that protocol.
    const bool raw = IsRaw();
    int protocol = 0;
    // For "raw_icmp" the name looked up is "icmp"; otherwise it is the whole m_proto.
    const Resolved proto = ResolveProto(m_library, raw ? m_proto.substr(4) : m_proto, protocol);
    if (!proto.ok)
        return Fail("listen: " + proto.failure);
    std::uint16_t port = 0;
    std::uint32_t address = 0;
    std::string failure;
    if (!ResolvePortOf(m_port, port, failure))
        return Fail("listen: " + failure);
    if (!Resolve(m_addr, address, failure))
        return Fail("listen: " + failure);
    if (raw)
        return ListenDatagram(address, port, SocketType::Raw, protocol);
    if (IsUdp())
        return ListenDatagram(address, port, SocketType::Datagram, protocol);

    // Opened first, so a failed bind leaves a socket that Close releases.
    if (!OpenHandle(SocketType::Stream, protocol, "socket"))
        return;
    const SocketHandle handle = m_handle;
    if (m_library.bind(handle, address, port) != 0)
        return LibraryFailure(m_library.WSAGetLastError(), "Bind");
    ChangeState(SocketState::Bound);
    if (m_library.listen(handle, listenBacklog) != 0)
        return LibraryFailure(m_library.WSAGetLastError(), "Listen");
    ChangeState(SocketState::Listening);
    if (m_window.SelectEvents(handle, kServerEvents) != 0)
        return LibraryFailure(m_library.WSAGetLastError(), "WSAASyncSelect");
}

// Only a Listening socket may accept. The new handle goes back to the caller and is not adopted;
// kInvalidSocket marks a failure that has already been reported.
SocketHandle AsyncSocket::Accept()
{
    if (m_state != SocketState::Listening) {
        FailWithCode(kWsaInvalidArgument, "not a listening socket");
        return kInvalidSocket;
    }
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    const SocketHandle accepted = m_library.accept(m_handle, address, port);
    if (accepted == kInvalidSocket)
        LibraryFailure(m_library.WSAGetLastError(), "Accept");
    return accepted;
}

// Takes over an existing handle, such as one from Accept, as a connected stream. An open handle is
// closed first, with m_handle cleared and the state set to Closed before closesocket. If that
// close fails, the new handle is not adopted. The queue and SOCKS state are then reset, so nothing
// from the earlier connection carries over.
void AsyncSocket::Dup(SocketHandle handle)
{
    if (handle == kInvalidSocket || handle == 0)
        return LibraryFailure(kWsaInvalidArgument, "Dup");
    if (m_handle != kInvalidSocket && m_state != SocketState::Closed) {
        const SocketHandle current = m_handle;
        m_handle = kInvalidSocket;
        ChangeState(SocketState::Closed);
        if (m_library.closesocket(current) != 0)
            return LibraryFailure(m_library.WSAGetLastError(), "Dup (closesocket)");
    }
    AdoptHandle(handle);
    m_blocks.clear();
    m_allSent = true;
    m_socks.reset();
    int sendBuffer = 0;
    if (m_library.GetSendBufferSize(handle, sendBuffer) != 0)
        return LibraryFailure(m_library.WSAGetLastError(), "getsockopt(SO_SNDBUF)");
    ApplyLinger();
    if (m_window.SelectEvents(handle, kConnectionEvents) != 0)
        return LibraryFailure(m_library.WSAGetLastError(), "WSAAsyncSelect");
    ChangeState(SocketState::Connected);
}

// peer picks getpeername over getsockname. wantPort picks the port as decimal text (8080 gives
// "8080") over the dotted address. A failing call is reported and yields kNoName.
std::string AsyncSocket::NameText(bool peer, bool wantPort)
{
    std::uint32_t address = 0;
    std::uint16_t port = 0;
    const int result = peer ? m_library.getpeername(m_handle, address, port)
                            : m_library.getsockname(m_handle, address, port);
    if (result != 0) {
        LibraryFailure(m_library.WSAGetLastError(),
                       peer ? (wantPort ? "GetPeerPort" : "GetPeerAddr") : "getsockname");
        return kNoName;
    }
    return wantPort ? std::to_string(port) : FormatDottedAddress(address);
}

std::string AsyncSocket::PeerAddr()
{
    return m_state == SocketState::Connected ? NameText(true, false) : kNoName;
}

std::string AsyncSocket::PeerPort()
{
    return m_state == SocketState::Connected ? NameText(true, true) : kNoName;
}

// A local name exists in the Bound, Listening and Connected states; the peer getters above require
// Connected.
std::string AsyncSocket::BoundAddr()
{
    const bool bound = m_state == SocketState::Bound || m_state == SocketState::Connected ||
                       m_state == SocketState::Listening;
    return bound ? NameText(false, false) : kNoName;
}

std::string AsyncSocket::BoundPort()
{
    const bool bound = m_state == SocketState::Bound || m_state == SocketState::Connected ||
                       m_state == SocketState::Listening;
    return bound ? NameText(false, true) : kNoName;
}

}  // namespace net
