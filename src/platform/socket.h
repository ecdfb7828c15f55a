#pragma once
// TCP sockets over POSIX. Errors are return values (a status and the errno value),
// never exceptions. Every socket is close-on-exec; sends never raise SIGPIPE.
//
// Blocking helpers that wait (Connect, SendAll, ReceiveExact, WaitReadable, Accept)
// wait at most their time-out on the real steady clock, and when called on a
// plat::Thread they also return early with kStopped once that thread is asked to stop.
#include <sys/socket.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/thread.h"
#include "platform/types.h"

namespace plat {

enum class SockStatus {
    kOk,
    kWouldBlock,   // non-blocking socket: nothing could be done now
    kInProgress,   // ConnectStart: connecting goes on; wait until writable, then FinishConnect
    kTimedOut,
    kClosed,       // the peer has shut down its side (receive of 0 bytes)
    kStopped,      // the calling plat::Thread was asked to stop
    kNotResolved,  // name resolution failed
    kError,        // see SockResult::error
};

struct SockResult {
    SockStatus status = SockStatus::kOk;
    int error = 0;          // errno value (EBADF on a closed socket; EAI_* for kNotResolved)
    std::size_t bytes = 0;  // bytes moved; for WaitReadable the number of ready sockets
    bool ok() const { return status == SockStatus::kOk; }
    explicit operator bool() const { return ok(); }
};

const char* SockStatusName(SockStatus s);

// One resolved address (IPv4 or IPv6) with its port.
struct SockAddr {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family() const { return storage.ss_family; }
    std::uint16_t port() const;
    // "1.2.3.4:80" or "[::1]:80".
    std::string ToString() const;
};

// Name resolution (getaddrinfo) for TCP. Dotted IPv4 and IPv6 text resolve without a
// name lookup.
SockResult Resolve(const std::string& host, std::uint16_t port, std::vector<SockAddr>& out);
// Strict dotted IPv4 ("a.b.c.d", each 0..255); the bytes in network order.
bool ParseDottedIPv4(std::string_view text, std::array<std::uint8_t, 4>& out);
// Dotted text as is, otherwise the first IPv4 address of the name.
SockResult ResolveIPv4(const std::string& host, std::array<std::uint8_t, 4>& out);

enum class ShutdownHow { kReceive, kSend, kBoth };

class Socket {
public:
    Socket() = default;
    // Takes ownership of an open descriptor.
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() { Close(); }
    Socket(Socket&& o) noexcept : fd_(o.Release()) {}
    Socket& operator=(Socket&& o) noexcept;
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // The descriptor, -1 when closed. Event-loop notices watch it; they must stop
    // watching before Close.
    int fd() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Gives up ownership; the socket is closed afterwards.
    int Release();
    void Close();

    // Connects to the first address of `host` that accepts within the time-out (the
    // time-out covers all addresses). Closes any previous descriptor first. The socket
    // is blocking afterwards; ConnectStart is the connect that does not block.
    SockResult Connect(const std::string& host, std::uint16_t port, DWORD timeoutMs);
    SockResult Connect(const SockAddr& addr, DWORD timeoutMs);
    // Starts a non-blocking connect to the first resolved address: kOk when connected
    // at once, kInProgress when under way (the socket becomes writable when it ends;
    // then FinishConnect tells the outcome). The socket stays non-blocking.
    SockResult ConnectStart(const std::string& host, std::uint16_t port);
    SockResult ConnectStart(const SockAddr& addr);
    SockResult FinishConnect();

    SockResult SetNonBlocking(bool on);
    bool IsNonBlocking() const;
    SockResult SetNoDelay(bool on);

    // One send: bytes written (maybe fewer than asked), or kWouldBlock.
    SockResult Send(const void* data, std::size_t size);
    // Writes everything, in pieces of at most maxPiece bytes when maxPiece > 0; on a
    // full send buffer waits until writable, up to timeoutMs in all. `bytes` tells
    // how much went out, also on failure.
    SockResult SendAll(const void* data, std::size_t size, DWORD timeoutMs = kInfinite,
                       std::size_t maxPiece = 0);
    // One receive of at most size bytes: kOk with bytes > 0, kClosed when the peer has
    // shut down, kWouldBlock on an empty non-blocking socket.
    SockResult Receive(void* data, std::size_t size);
    // Reads exactly size bytes within timeoutMs; `bytes` tells how many arrived.
    SockResult ReceiveExact(void* data, std::size_t size, DWORD timeoutMs);

    // Readable: data, a peer shutdown or a pending error (a receive will not block).
    SockResult WaitReadable(DWORD timeoutMs) const;
    SockResult WaitWritable(DWORD timeoutMs) const;

    SockResult Shutdown(ShutdownHow how);
    // Bytes ready to be read without blocking (FIONREAD), -1 on error.
    long Available() const;
    // Local and peer address; port 0 / empty when unknown.
    SockAddr LocalAddress() const;
    SockAddr PeerAddress() const;

private:
    int fd_ = -1;
};

// Waits until at least one of the descriptors is readable (as Socket::WaitReadable).
// kOk with `bytes` = number ready and their indexes in `ready` (when given, in order),
// kTimedOut, kStopped or kError. Negative descriptors are skipped.
SockResult WaitReadable(std::span<const int> fds, DWORD timeoutMs, std::vector<std::size_t>* ready = nullptr);

// A listening TCP socket, for tests and the simulated host.
class Listener {
public:
    Listener() = default;
    ~Listener() { Close(); }
    Listener(Listener&& o) noexcept : sock_(std::move(o.sock_)), port_(o.port_) { o.port_ = 0; }
    Listener& operator=(Listener&& o) noexcept;
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    // Binds (address reuse on) and listens; port 0 picks a free port.
    SockResult Listen(std::uint16_t port = 0, int backlog = 64, const std::string& address = "127.0.0.1");
    // Waits up to timeoutMs for a connection; the accepted socket is blocking.
    SockResult Accept(Socket& out, DWORD timeoutMs = kInfinite);
    void Close();

    int fd() const { return sock_.fd(); }
    bool IsOpen() const { return sock_.IsOpen(); }
    std::uint16_t port() const { return port_; }

private:
    Socket sock_;
    std::uint16_t port_ = 0;
};

}  // namespace plat
