// A scripted sockets library and window: records every call, takes sent bytes onto a wire, and
// answers with would-block, partial sends and errors as a test plans them.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "setup/media/net/socket_errors.h"
#include "setup/media/net/socket_library.h"

namespace net::testing {

// Stands in for the sockets library. Each logging call appends a short text line to calls, and
// results come from the public fields a test sets beforehand. Errors go through Fails, so
// WSAGetLastError returns the last one stored.
class FakeSocketLibrary : public ISocketLibrary
{
public:
    // Every socket call returns kHandle and every successful accept returns kAcceptedHandle, so
    // these two values are the only way to tell the listening socket from an accepted one.
    static constexpr SocketHandle kHandle = 7;
    static constexpr SocketHandle kAcceptedHandle = 8;

    // getsockname, getpeername, GetSendBufferSize, ioctlsocket, WSAGetLastError, gethostname and
    // the version calls add nothing here; recvfrom shows up as the recv it calls.
    std::vector<std::string> calls;
    std::string wire;      // what the peer received
    std::string incoming;  // what the peer sent, waiting to be read
    // With this default each connect returns kSocketError with the would-block code stored, so a
    // connect reports as pending; a test sets 0 for an immediate success or another code for a
    // failure.
    int connectError = kWsaWouldBlock;
    // Per send call: n > 0 takes at most n bytes, n < 0 fails with -n; empty takes everything.
    std::deque<int> sendPlan;
    int recvError = 0;   // a recv with nothing waiting fails with this (0: would block)
    bool ended = false;  // the peer ended its stream: a recv with nothing waiting gives 0
    bool resolves = false;
    int bindError = 0, acceptError = 0;

    // These are reset here and not in closesocket, so bytes queued before the socket is opened are
    // lost; a test fills incoming only after the socket exists.
    SocketHandle socket(SocketType type, int protocol) override
    {
        incoming.clear();  // a new connection starts with nothing from the last one
        ended = false;
        if (type == SocketType::Stream)
            return Log("socket"), kHandle;
        // The table is indexed by the enum's value, so SocketType must run stream, dgram, raw from
        // 0; a dgram socket with protocol 17 logs "socket dgram 17".
        static const char* const kTypes[] = {"stream", "dgram", "raw"};
        return Log(std::string("socket ") + kTypes[static_cast<int>(type)] + " " +
                   std::to_string(protocol)),
               kHandle;
    }
    int connect(SocketHandle, std::uint32_t address, std::uint16_t port) override
    {
        Log("connect " + std::to_string(address >> 24) + "." + std::to_string(address & 0xFF) +
            ":" + std::to_string(port));
        return Fails(connectError);
    }
    int bind(SocketHandle, std::uint32_t address, std::uint16_t port) override
    {
        Log("bind " + std::to_string(address >> 24) + "." + std::to_string(address & 0xFF) + ":" +
            std::to_string(port));
        return Fails(bindError);
    }
    int listen(SocketHandle, int backlog) override
    {
        return Log("listen " + std::to_string(backlog)), 0;
    }
    SocketHandle accept(SocketHandle, std::uint32_t& address, std::uint16_t& port) override
    {
        Log("accept");
        if (acceptError != 0)
            return Fails(acceptError), kInvalidSocket;
        address = 0x7F000001;
        port = 50000;
        return kAcceptedHandle;
    }
    int getsockname(SocketHandle, std::uint32_t& address, std::uint16_t& port) override
    {
        address = 0x7F000001;
        port = 8080;
        return 0;
    }
    int getpeername(SocketHandle, std::uint32_t& address, std::uint16_t& port) override
    {
        address = 0x7F000002;
        port = 50001;
        return 0;
    }
    int send(SocketHandle, const char* data, int length, bool) override
    {
        Log("send " + std::to_string(length));
        // Each send uses up one plan entry, whatever that entry does; once the plan is empty, all
        // of length is taken.
        int take = length;
        if (!sendPlan.empty()) {
            const int step = sendPlan.front();
            sendPlan.pop_front();
            if (step < 0)
                return Fails(-step);
            // Example: with a plan of {8193, 5000} and two sends of 8193 bytes, the first takes
            // 8193 and the second 5000, leaving 3193 bytes for the caller to send again; a step of
            // -n takes nothing and stores n.
            take = std::min(step, length);
        }
        wire.append(data, static_cast<std::size_t>(take));
        return take;
    }
    int recv(SocketHandle, char* buffer, int length) override
    {
        Log("recv " + std::to_string(length));
        // End of stream is reported only after every queued byte has been read, so data and a
        // close can both be scripted for the same socket.
        if (incoming.empty() && ended)
            return 0;
        if (incoming.empty())
            return Fails(recvError != 0 ? recvError : kWsaWouldBlock);
        // Bytes come off the front: reading "unasked" with length 4 returns "unas" and leaves
        // "ked" for the next recv.
        const std::size_t take = std::min(incoming.size(), static_cast<std::size_t>(length));
        incoming.copy(buffer, take);
        incoming.erase(0, take);
        return static_cast<int>(take);
    }
    int sendto(SocketHandle, const char* data, int length, std::uint32_t address,
               std::uint16_t port) override
    {
        Log("sendto " + std::to_string(address >> 24) + "." + std::to_string(address & 0xFF) + ":" +
            std::to_string(port) + " " + std::string(data, static_cast<std::size_t>(length)));
        return length;
    }
    int recvfrom(SocketHandle s, char* buffer, int length, std::uint32_t& address,
                 std::uint16_t& port) override
    {
        // The sender is fixed, and the datagram comes from the same incoming buffer recv uses, so
        // stream and datagram reads share one queue.
        address = 0x7F000003;
        port = 5353;
        return recv(s, buffer, length);
    }
    int closesocket(SocketHandle) override { return Log("closesocket"), 0; }
    int shutdown(SocketHandle, int how) override
    {
        return Log("shutdown " + std::to_string(how)), 0;
    }
    int setsockopt(SocketHandle, SocketOption option, bool) override
    {
        // The table is indexed by the option enum, which must keep the order reuse, nodelay,
        // keepalive, broadcast from 0.
        static const char* const kNames[] = {"reuse", "nodelay", "keepalive", "broadcast"};
        return Log(std::string("setsockopt ") + kNames[static_cast<int>(option)]), 0;
    }
    int SetLinger(SocketHandle, bool on, int seconds) override
    {
        return Log("linger " + std::to_string(on) + "," + std::to_string(seconds)), 0;
    }
    // Always reports 8192 and success.
    int GetSendBufferSize(SocketHandle, int& size) override { return size = 8192, 0; }
    int ioctlsocket(SocketHandle, unsigned long& waiting) override
    {
        // Reports the bytes still queued in incoming, so the count drops as recv consumes them.
        waiting = incoming.size();
        return 0;
    }
    // Returns what the last Fails call stored, including 0 after a Fails call that succeeded;
    // calls that skip Fails leave it unchanged.
    int WSAGetLastError() override { return m_lastError; }
    // The service and protocol databases know "http" and "icmp"; other names fail with 11001.
    bool getservbyname(const std::string& name, const std::string& proto, std::uint16_t& port,
                       int& error) override
    {
        Log("getservbyname " + name + " " + proto);
        // The port is written even when the name is unknown; only the return value and error tell
        // whether the lookup succeeded.
        port = 80;
        error = name == "http" ? 0 : 11001;
        return error == 0;
    }
    bool getprotobyname(const std::string& name, int& number, int& error) override
    {
        Log("getprotobyname " + name);
        number = 1;
        error = name == "icmp" ? 0 : 11001;
        return error == 0;
    }
    int gethostname(std::string& name) override { return name = "fakehost", 0; }
    int multicastError = 0;  // the multicast options and SIO_RCVALL fail with this
    int SetMulticastTtl(SocketHandle, int ttl) override
    {
        return Log("multicast ttl " + std::to_string(ttl)), Fails(multicastError);
    }
    int SetMulticastInterface(SocketHandle, std::uint32_t address) override
    {
        return Log("multicast if " + std::to_string(address >> 24)), Fails(multicastError);
    }
    int AddMembership(SocketHandle, std::uint32_t group, std::uint32_t) override
    {
        return Log("membership " + std::to_string(group >> 24)), Fails(multicastError);
    }
    int ReceiveAll(SocketHandle) override { return Log("rcvall"), Fails(multicastError); }
    // Nothing in this class sets started. A test sets it to check that a later version request is
    // refused and both versions keep their old values.
    bool started = false;  // a started library keeps its version
    int versionLow = 1, versionHigh = 1;
    bool SetRequestedVersion(int low, int high) override
    {
        if (started)
            return false;
        versionLow = low, versionHigh = high;
        return true;
    }
    int RequestedVersionLow() const override { return versionLow; }
    int RequestedVersionHigh() const override { return versionHigh; }
    bool gethostbyname(const std::string& name, std::uint32_t& address, int& error) override
    {
        Log("gethostbyname " + name);
        // The address is loopback whether or not resolves is set; only the return value and the
        // error change.
        address = 0x7F000001;
        error = resolves ? 0 : 11001;
        return resolves;
    }

private:
    void Log(std::string call) { calls.push_back(std::move(call)); }
    // Stores the code for WSAGetLastError and maps 0 to success and anything else to kSocketError,
    // so an error field left at 0 makes its call succeed.
    int Fails(int error)
    {
        m_lastError = error;
        return error == 0 ? 0 : kSocketError;
    }
    int m_lastError = 0;
};

// Records what the socket code posts to its window instead of delivering it. Network events are
// kept as handle and event pairs, while the other posts are only counted. Its clock moves only
// when messages are pumped.
class FakeSocketWindow : public ISocketWindow
{
public:
    struct Posted
    {
        SocketHandle handle;
        int events;
    };
    std::vector<Posted> posted;
    int closesPosted = 0;
    int rescansPosted = 0;
    int pumps = 0;

    // Accepts every event selection without recording it.
    int SelectEvents(SocketHandle, int) override { return 0; }
    void PostNetworkEvent(SocketHandle handle, int events, int) override
    {
        posted.push_back({handle, events});
    }
    void PostClose() override { ++closesPosted; }
    void PostLineRescan() override { ++rescansPosted; }
    // Each pump advances the clock by pumpMs: with pumpMs at 1000, three pumps move now from 0 to
    // 3000. With the default 0, time never passes.
    void PumpMessages() override
    {
        ++pumps;
        now += pumpMs;
    }
    int freesPosted = 0;
    void PostFree() override { ++freesPosted; }

    // Lookups: each start gets the next handle, or fails with startError.
    std::vector<std::string> lookups;
    LookupHandle nextLookup = 100;
    int startError = 0, cancelError = 0;
    std::vector<LookupHandle> cancelled;
    // Called with the new handle before the start call returns, so a test can deliver an answer
    // while the caller does not yet hold that handle.
    std::function<void(LookupHandle)> answerWhileStarting;
    LookupHandle StartHostLookup(const std::string& host, int& error) override
    {
        return Start("host " + host, error);
    }
    LookupHandle StartReverseLookup(std::uint32_t address, int& error) override
    {
        // Only the first octet is recorded, as with connect.
        return Start("reverse " + std::to_string(address >> 24), error);
    }
    int CancelLookup(LookupHandle lookup) override
    {
        cancelled.push_back(lookup);
        // The handle is recorded even when cancelError makes the cancel fail.
        return cancelError;
    }
    std::uint64_t now = 0, pumpMs = 0;
    std::uint64_t TickCount() override { return now; }

private:
    // A failing start records the lookup, returns 0 and does not use up a handle; successful
    // starts hand out 100, 101 and so on.
    LookupHandle Start(std::string what, int& error)
    {
        lookups.push_back(std::move(what));
        error = startError;
        if (startError != 0)
            return 0;
        const LookupHandle lookup = nextLookup++;
        if (answerWhileStarting)
            answerWhileStarting(lookup);
        return lookup;
    }
};

}  // namespace net::testing
