/*
 * Opens, connects, listens on and moves bytes over TCP sockets, with waits that end on a time-out
 * or a stop request. Connect, SendAll, ReceiveExact and Accept first make a system call that does
 * not block, and go to PollOne and from there to PollWait only when that call cannot finish at
 * once. Each of them fixes one Deadline and hands only the time left to every further wait, so
 * retries do not extend the limit. A Socket owns one descriptor, with -1 for closed, and a
 * Listener holds its descriptor in a Socket. A connect driven by an event loop runs in the order
 * ConnectStart, wait until writable, FinishConnect.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace plat {

namespace {

using Clock = std::chrono::steady_clock;

// A stoppable wait polls in slices this long so that a stop request is seen soon.
constexpr int kStopSliceMs = 50;

SockResult Make(SockStatus s, int error = 0, std::size_t bytes = 0) { return SockResult{s, error, bytes}; }
SockResult Errno(int e) { return Make(SockStatus::kError, e); }
SockResult WouldBlockOr(int e) {
    return (e == EAGAIN || e == EWOULDBLOCK) ? Make(SockStatus::kWouldBlock, e) : Errno(e);
}

// Deadline of a time-out; kInfinite has none.
struct Deadline {
    explicit Deadline(DWORD ms) : infinite(ms == kInfinite), at(Clock::now() + std::chrono::milliseconds(ms)) {}
    // Milliseconds left, rounded up, never negative.
    long Left() const {
        // Rounding up keeps a rest of 0.3 ms as 1 ms; rounded down it would be 0, and the caller
        // would report a time-out too early or poll without sleeping.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(at - Clock::now()).count();
        return left > 0 ? static_cast<long>(left) : 0;
    }
    // Passes kInfinite on unchanged, since `at` has no meaning for an infinite deadline.
    DWORD LeftMs() const { return infinite ? kInfinite : static_cast<DWORD>(Left()); }
    bool infinite;
    Clock::time_point at;
};

// poll() until one of the descriptors is ready, the time-out passes or the calling
// plat::Thread is asked to stop. `bytes` of the result is poll's count.
SockResult PollWait(pollfd* fds, nfds_t count, DWORD timeoutMs) {
    const std::stop_token stop = CurrentStopToken();
    const bool stoppable = stop.stop_possible();
    const Deadline deadline(timeoutMs);
    for (;;) {
        if (stoppable && stop.stop_requested()) return Make(SockStatus::kStopped);
        int waitMs;
        // Set when this wait uses up the rest of the time, so that a poll result of 0 means
        // time-out and not just the end of a slice.
        bool last = false;
        if (deadline.infinite) {
            waitMs = stoppable ? kStopSliceMs : -1;
        } else {
            long left = deadline.Left();
            if (!stoppable || left <= kStopSliceMs) {
                waitMs = static_cast<int>(std::min<long>(left, 0x7FFFFFFF));
                last = true;
            } else {
                waitMs = kStopSliceMs;
            }
        }
        int r = ::poll(fds, count, waitMs);
        if (r > 0) return Make(SockStatus::kOk, 0, static_cast<std::size_t>(r));
        if (r < 0) {
            // The next round works out the time left afresh, so signals do not lengthen the wait.
            if (errno == EINTR) continue;
            return Errno(errno);
        }
        if (last) return Make(SockStatus::kTimedOut);
    }
}

SockResult PollOne(int fd, short events, DWORD timeoutMs) {
    // poll ignores negative descriptors, so a closed socket would sleep out the whole time-out
    // instead of failing.
    if (fd < 0) return Errno(EBADF);
    pollfd p{fd, events, 0};
    SockResult r = PollWait(&p, 1, timeoutMs);
    // poll counts an invalid descriptor as ready and marks it POLLNVAL. POLLERR and POLLHUP stay
    // kOk: the send or receive that follows brings out the actual error or the end of the stream.
    if (r.ok() && (p.revents & POLLNVAL)) return Errno(EBADF);
    return r;
}

// Reads the flags first so that the other status flags survive, and skips the second call when
// nothing changes.
SockResult SetFlag(int fd, int flag, bool on) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0) return Errno(errno);
    int next = on ? (flags | flag) : (flags & ~flag);
    if (next != flags && ::fcntl(fd, F_SETFL, next) < 0) return Errno(errno);
    return Make(SockStatus::kOk);
}

// Reading SO_ERROR also clears it, so the returned value is the only copy. A failure of getsockopt
// itself comes back the same way, as an errno value.
int SocketError(int fd) {
    int err = 0;
    socklen_t len = sizeof(err);
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) < 0) return errno;
    return err;
}

}  // namespace

const char* SockStatusName(SockStatus s) {
    switch (s) {
        case SockStatus::kOk: return "ok";
        case SockStatus::kWouldBlock: return "would block";
        case SockStatus::kInProgress: return "in progress";
        case SockStatus::kTimedOut: return "timed out";
        case SockStatus::kClosed: return "closed";
        case SockStatus::kStopped: return "stopped";
        case SockStatus::kNotResolved: return "not resolved";
        case SockStatus::kError: return "error";
    }
    // Reached only by a value outside the enum; with no default label the compiler can warn when a
    // new status lacks a name.
    return "?";
}

// ---- addresses ----

std::uint16_t SockAddr::port() const {
    if (family() == AF_INET) {
        sockaddr_in a;
        std::memcpy(&a, &storage, sizeof(a));
        return ntohs(a.sin_port);
    }
    if (family() == AF_INET6) {
        sockaddr_in6 a;
        std::memcpy(&a, &storage, sizeof(a));
        return ntohs(a.sin6_port);
    }
    return 0;
}

std::string SockAddr::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    if (family() == AF_INET) {
        sockaddr_in a;
        std::memcpy(&a, &storage, sizeof(a));
        ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof(text));
        return std::string(text) + ":" + std::to_string(port());
    }
    if (family() == AF_INET6) {
        sockaddr_in6 a;
        std::memcpy(&a, &storage, sizeof(a));
        ::inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof(text));
        // The brackets keep the port's colon apart from the colons of the IPv6 address.
        return "[" + std::string(text) + "]:" + std::to_string(port());
    }
    return {};
}

// On kOk `out` holds at least one address, which callers rely on when they take front(); on
// failure it is empty. The order is that of getaddrinfo, and Connect tries the addresses in it.
SockResult Resolve(const std::string& host, std::uint16_t port, std::vector<SockAddr>& out) {
    out.clear();
    if (host.empty()) return Make(SockStatus::kNotResolved, EAI_NONAME);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type getaddrinfo may list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    hints.ai_flags = AI_NUMERICSERV;  // no AI_ADDRCONFIG: a loopback-only machine must still resolve
    std::string service = std::to_string(port);
    addrinfo* list = nullptr;
    int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
    // EAI_SYSTEM only says that the reason is in errno, so errno is passed on in its place.
    if (rc != 0) return Make(SockStatus::kNotResolved, rc == EAI_SYSTEM ? errno : rc);
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_addrlen > sizeof(sockaddr_storage)) continue;
        SockAddr a;
        std::memcpy(&a.storage, ai->ai_addr, ai->ai_addrlen);
        a.length = ai->ai_addrlen;
        out.push_back(a);
    }
    ::freeaddrinfo(list);
    if (out.empty()) return Make(SockStatus::kNotResolved, EAI_NONAME);
    return Make(SockStatus::kOk);
}

bool ParseDottedIPv4(std::string_view text, std::array<std::uint8_t, 4>& out) {
    if (text.empty() || text.size() > 15) return false;
    char buf[16] = {};
    std::memcpy(buf, text.data(), text.size());
    in_addr a{};
    // inet_pton takes only the four-part decimal form (no octal, no short forms).
    if (::inet_pton(AF_INET, buf, &a) != 1) return false;
    std::memcpy(out.data(), &a, 4);
    return true;
}

SockResult ResolveIPv4(const std::string& host, std::array<std::uint8_t, 4>& out) {
    if (ParseDottedIPv4(host, out)) return Make(SockStatus::kOk);
    if (host.empty()) return Make(SockStatus::kNotResolved, EAI_NONAME);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0) return Make(SockStatus::kNotResolved, rc == EAI_SYSTEM ? errno : rc);
    SockResult r = Make(SockStatus::kNotResolved, EAI_NONAME);
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        if (ai->ai_family != AF_INET || ai->ai_addrlen < sizeof(sockaddr_in)) continue;
        sockaddr_in sin;
        std::memcpy(&sin, ai->ai_addr, sizeof(sin));
        std::memcpy(out.data(), &sin.sin_addr, 4);
        r = Make(SockStatus::kOk);
        break;
    }
    ::freeaddrinfo(list);
    return r;
}

// ---- Socket ----

Socket& Socket::operator=(Socket&& o) noexcept {
    // Without this check a self-move would close the descriptor it is meant to keep. Release
    // leaves the source at -1, so just one object closes it.
    if (this != &o) {
        Close();
        fd_ = o.Release();
    }
    return *this;
}

int Socket::Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void Socket::Close() {
    if (fd_ >= 0) {
        // Not retried on EINTR: on Linux the descriptor is gone either way.
        ::close(fd_);
        fd_ = -1;
    }
}

// On kInProgress the socket is open and owned here, and the caller goes on with FinishConnect. On
// kError it is closed again.
SockResult Socket::ConnectStart(const SockAddr& addr) {
    Close();
    int fd = ::socket(addr.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return Errno(errno);
    fd_ = fd;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr.storage), addr.length) == 0)
        return Make(SockStatus::kOk);
    // Saved before Close, because close() may overwrite errno.
    int e = errno;
    // An interrupted non-blocking connect goes on in the background, like EINPROGRESS.
    if (e == EINPROGRESS || e == EINTR) return Make(SockStatus::kInProgress, e);
    Close();
    return Errno(e);
}

// Tries just the first address. When the name does not resolve, the other overload is not reached,
// so a descriptor held before stays open.
SockResult Socket::ConnectStart(const std::string& host, std::uint16_t port) {
    std::vector<SockAddr> addrs;
    SockResult r = Resolve(host, port, addrs);
    if (!r.ok()) return r;
    return ConnectStart(addrs.front());
}

// A pending error is looked at first, as it tells why the connect failed. No error alone does not
// prove success, because SO_ERROR is also 0 while the connect is still under way; only a known
// peer does. Called too early it returns kInProgress and can be called again.
SockResult Socket::FinishConnect() {
    if (fd_ < 0) return Errno(EBADF);
    if (int e = SocketError(fd_)) return Errno(e);
    sockaddr_storage peer{};
    socklen_t len = sizeof(peer);
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&peer), &len) == 0) return Make(SockStatus::kOk);
    if (errno == ENOTCONN) return Make(SockStatus::kInProgress);
    return Errno(errno);
}

SockResult Socket::Connect(const SockAddr& addr, DWORD timeoutMs) {
    SockResult r = ConnectStart(addr);
    if (r.status == SockStatus::kInProgress) {
        r = PollOne(fd_, POLLOUT, timeoutMs);
        if (r.ok()) r = FinishConnect();
        // The descriptor was reported ready but has no peer, so this is a failure; callers of
        // Connect never get kInProgress.
        if (r.status == SockStatus::kInProgress) r = Errno(ENOTCONN);
    }
    if (r.ok()) r = SetNonBlocking(false);
    // Covers a time-out, a stop and a failed switch to blocking as well, so the socket is open
    // only when the result is kOk.
    if (!r.ok()) Close();
    return r;
}

SockResult Socket::Connect(const std::string& host, std::uint16_t port, DWORD timeoutMs) {
    // Closing here makes sure that a failed name resolution does not leave the old connection in
    // place.
    Close();
    std::vector<SockAddr> addrs;
    SockResult r = Resolve(host, port, addrs);
    if (!r.ok()) return r;
    const Deadline deadline(timeoutMs);
    for (const SockAddr& a : addrs) {
        // With 1000 ms in all and a first address that refuses after 200 ms, the second gets about
        // 800 ms. One that does not answer uses up the rest, so kTimedOut ends the loop.
        r = Connect(a, deadline.LeftMs());
        if (r.ok() || r.status == SockStatus::kStopped || r.status == SockStatus::kTimedOut) break;
        if (!deadline.infinite && deadline.Left() == 0) {
            r = Make(SockStatus::kTimedOut);
            break;
        }
    }
    return r;
}

SockResult Socket::SetNonBlocking(bool on) {
    if (fd_ < 0) return Errno(EBADF);
    return SetFlag(fd_, O_NONBLOCK, on);
}

bool Socket::IsNonBlocking() const {
    if (fd_ < 0) return false;
    int flags = ::fcntl(fd_, F_GETFL);
    return flags >= 0 && (flags & O_NONBLOCK) != 0;
}

SockResult Socket::SetNoDelay(bool on) {
    if (fd_ < 0) return Errno(EBADF);
    // TCP_NODELAY turns off Nagle's algorithm, so small writes go out without waiting for earlier
    // data to be acknowledged.
    int v = on ? 1 : 0;
    if (::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &v, sizeof(v)) < 0) return Errno(errno);
    return Make(SockStatus::kOk);
}

SockResult Socket::Send(const void* data, std::size_t size) {
    if (fd_ < 0) return Errno(EBADF);
    if (size == 0) return Make(SockStatus::kOk);
    for (;;) {
        // With MSG_NOSIGNAL a send on a broken connection fails with EPIPE instead of raising a
        // signal that ends the process by default.
        ssize_t n = ::send(fd_, data, size, MSG_NOSIGNAL);
        if (n >= 0) return Make(SockStatus::kOk, 0, static_cast<std::size_t>(n));
        if (errno == EINTR) continue;
        return WouldBlockOr(errno);
    }
}

// Sends first and waits only when the buffer is full, so the time-out and a stop are looked at
// only at that point. With size 10 and maxPiece 4 the calls ask for 4, 4 and 2 bytes if each is
// taken whole; a short send just moves `done` on by less.
SockResult Socket::SendAll(const void* data, std::size_t size, DWORD timeoutMs, std::size_t maxPiece) {
    if (fd_ < 0) return Errno(EBADF);
    const auto* p = static_cast<const std::uint8_t*>(data);
    const Deadline deadline(timeoutMs);
    std::size_t done = 0;
    while (done < size) {
        std::size_t piece = size - done;
        if (maxPiece > 0 && piece > maxPiece) piece = maxPiece;
        // MSG_DONTWAIT so that a blocking socket honours the time-out and a stop too.
        ssize_t n = ::send(fd_, p + done, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Make(SockStatus::kError, errno, done);
        SockResult w = PollOne(fd_, POLLOUT, deadline.LeftMs());
        // Keeps the status of the wait but adds the bytes already sent, which the result of a wait
        // does not know.
        if (!w.ok()) return Make(w.status, w.error, done);
    }
    return Make(SockStatus::kOk, 0, done);
}

SockResult Socket::Receive(void* data, std::size_t size) {
    if (fd_ < 0) return Errno(EBADF);
    // recv with size 0 returns 0, which would be taken for a peer shutdown below.
    if (size == 0) return Make(SockStatus::kOk);
    for (;;) {
        ssize_t n = ::recv(fd_, data, size, 0);
        if (n > 0) return Make(SockStatus::kOk, 0, static_cast<std::size_t>(n));
        if (n == 0) return Make(SockStatus::kClosed);
        if (errno == EINTR) continue;
        return WouldBlockOr(errno);
    }
}

SockResult Socket::ReceiveExact(void* data, std::size_t size, DWORD timeoutMs) {
    if (fd_ < 0) return Errno(EBADF);
    auto* p = static_cast<std::uint8_t*>(data);
    const Deadline deadline(timeoutMs);
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::recv(fd_, p + done, size - done, MSG_DONTWAIT);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        // If 10 bytes are wanted and the peer shuts down after 6, the result is kClosed with bytes
        // 6, and those 6 are in the buffer.
        if (n == 0) return Make(SockStatus::kClosed, 0, done);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return Make(SockStatus::kError, errno, done);
        SockResult w = PollOne(fd_, POLLIN, deadline.LeftMs());
        if (!w.ok()) return Make(w.status, w.error, done);
    }
    return Make(SockStatus::kOk, 0, done);
}

SockResult Socket::WaitReadable(DWORD timeoutMs) const { return PollOne(fd_, POLLIN, timeoutMs); }

SockResult Socket::WaitWritable(DWORD timeoutMs) const { return PollOne(fd_, POLLOUT, timeoutMs); }

// Ends one or both directions of the connection but keeps the descriptor, which still needs Close.
SockResult Socket::Shutdown(ShutdownHow how) {
    if (fd_ < 0) return Errno(EBADF);
    int h = how == ShutdownHow::kReceive ? SHUT_RD : how == ShutdownHow::kSend ? SHUT_WR : SHUT_RDWR;
    if (::shutdown(fd_, h) < 0) return Errno(errno);
    return Make(SockStatus::kOk);
}

// 0 does not tell an empty buffer from a peer shutdown; Receive does.
long Socket::Available() const {
    if (fd_ < 0) return -1;
    int n = 0;
    if (::ioctl(fd_, FIONREAD, &n) < 0) return -1;
    return n;
}

SockAddr Socket::LocalAddress() const {
    SockAddr a;
    socklen_t len = sizeof(a.storage);
    if (fd_ >= 0 && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a.storage), &len) == 0) a.length = len;
    else a = SockAddr{};
    return a;
}

SockAddr Socket::PeerAddress() const {
    SockAddr a;
    socklen_t len = sizeof(a.storage);
    if (fd_ >= 0 && ::getpeername(fd_, reinterpret_cast<sockaddr*>(&a.storage), &len) == 0) a.length = len;
    else a = SockAddr{};
    return a;
}

// The indexes in `ready` refer to `fds`: for {5, -1, 7} with only 7 readable it holds 2 and
// `bytes` is 1. Read it only on kOk, since a bad descriptor ends the call after earlier indexes
// may have been added.
SockResult WaitReadable(std::span<const int> fds, DWORD timeoutMs, std::vector<std::size_t>* ready) {
    if (ready) ready->clear();
    std::vector<pollfd> p(fds.size());
    for (std::size_t i = 0; i < fds.size(); ++i) p[i] = pollfd{fds[i], POLLIN, 0};  // poll skips fd < 0
    SockResult r = PollWait(p.data(), static_cast<nfds_t>(p.size()), timeoutMs);
    if (!r.ok()) return r;
    std::size_t count = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // Tests for any event, not just POLLIN, because poll also reports POLLHUP and POLLERR
        // unasked and a receive would not block on them.
        if (p[i].fd < 0 || p[i].revents == 0) continue;
        if (p[i].revents & POLLNVAL) return Errno(EBADF);
        ++count;
        if (ready) ready->push_back(i);
    }
    return Make(SockStatus::kOk, 0, count);
}

// ---- Listener ----

Listener& Listener::operator=(Listener&& o) noexcept {
    // The Socket assignment copes with a self-move, but clearing o.port_ would then wipe this
    // object's own port.
    if (this != &o) {
        sock_ = std::move(o.sock_);
        port_ = o.port_;
        o.port_ = 0;
    }
    return *this;
}

SockResult Listener::Listen(std::uint16_t port, int backlog, const std::string& address) {
    Close();
    std::vector<SockAddr> addrs;
    SockResult r = Resolve(address, port, addrs);
    if (!r.ok()) return r;
    const SockAddr& a = addrs.front();
    // Non-blocking, so that Accept never hangs on a connection that went away after poll.
    int fd = ::socket(a.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) return Errno(errno);
    // Owns the descriptor from here on, so each early return closes it. The members are set only
    // after listen succeeds, so a failed Listen leaves the listener closed with port 0.
    Socket s(fd);
    int one = 1;
    // Lets bind take a port whose earlier connections are still in TIME_WAIT.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) < 0) return Errno(errno);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&a.storage), a.length) < 0) return Errno(errno);
    if (::listen(fd, backlog) < 0) return Errno(errno);
    // Asks the system for the port, since a request for port 0 is bound to one it picks. This must
    // come before the move, which empties `s`.
    port_ = s.LocalAddress().port();
    sock_ = std::move(s);
    return Make(SockStatus::kOk);
}

SockResult Listener::Accept(Socket& out, DWORD timeoutMs) {
    if (!sock_.IsOpen()) return Errno(EBADF);
    const Deadline deadline(timeoutMs);
    for (;;) {
        // Tried before any wait, so a connection already queued is taken even with a time-out of
        // 0. On Linux the new descriptor does not inherit O_NONBLOCK from the listener, so it is
        // blocking.
        int fd = ::accept4(sock_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            // The move closes whatever `out` held before; on failure `out` is not touched.
            out = Socket(fd);
            return Make(SockStatus::kOk);
        }
        int e = errno;
        // A connection that was reset before it was taken is not an error of the listener.
        if (e == EINTR || e == ECONNABORTED) continue;
        if (e != EAGAIN && e != EWOULDBLOCK) return Errno(e);
        if (!deadline.infinite && deadline.Left() == 0) return Make(SockStatus::kTimedOut);
        SockResult w = PollOne(sock_.fd(), POLLIN, deadline.LeftMs());
        if (!w.ok()) return w;
    }
}

void Listener::Close() {
    sock_.Close();
    port_ = 0;
}

}  // namespace plat
