#include "platform/ipc.h"
#include "platform/thread.h"
#include "platform/thread_token.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stop_token>
#include <thread>

namespace plat {
namespace {

constexpr char kFrameMagic[4] = {'Q', 'M', 'S', 'G'};
constexpr char kReplyMagic[4] = {'Q', 'R', 'E', 'S'};
constexpr std::uint8_t kWireVersion = 1;
constexpr std::uint8_t kFlagWantReply = 1;
constexpr std::size_t kHeaderBytes = 12;
constexpr std::size_t kReplyBytes = 12;
constexpr std::size_t kIdHexChars = 24;
constexpr std::size_t kMaxBodyBytes = 8 + 1 + kIdHexChars + 8 + 8 + 4 + kIpcMaxDataBytes;
// A connected peer gets this long to deliver its message; the listener serves one
// connection at a time, so a stalled peer must not hold it for ever.
constexpr int kServerIoTimeoutMs = 2000;
constexpr int kProbeTimeoutMs = 1000;
constexpr const char* kSocketSuffix = ".sock";

// ---- little-endian wire helpers -------------------------------------------------

void PutU8(std::string& o, std::uint8_t v) { o.push_back(static_cast<char>(v)); }
void PutU16(std::string& o, std::uint16_t v) {
    for (int i = 0; i < 2; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU32(std::string& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& o, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) o.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint64_t LoadLe(const char* p, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// Reads fields front to back; every read is checked against what is left.
class Reader {
public:
    explicit Reader(std::string_view b) : b_(b) {}
    bool U8(std::uint8_t& v) { return Fixed(1, v); }
    bool U16(std::uint16_t& v) { return Fixed(2, v); }
    bool U32(std::uint32_t& v) { return Fixed(4, v); }
    bool U64(std::uint64_t& v) { return Fixed(8, v); }
    bool Bytes(std::size_t n, std::string& out) {
        if (n > b_.size() - pos_) return false;
        out.assign(b_.data() + pos_, n);
        pos_ += n;
        return true;
    }
    bool AtEnd() const { return pos_ == b_.size(); }

private:
    template <class T>
    bool Fixed(int n, T& v) {
        if (static_cast<std::size_t>(n) > b_.size() - pos_) return false;
        v = static_cast<T>(LoadLe(b_.data() + pos_, n));
        pos_ += static_cast<std::size_t>(n);
        return true;
    }
    std::string_view b_;
    std::size_t pos_ = 0;
};

bool IsEndpointId(std::string_view s) {
    if (s.size() != kIdHexChars) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool IsValidMessage(const IpcMessage& m) {
    if (!m.sender.endpoint.empty() && !IsEndpointId(m.sender.endpoint)) return false;
    switch (m.kind) {
        case IpcKind::CopyData: return m.data.size() <= kIpcMaxDataBytes;
        case IpcKind::Registered: return !m.name.empty() && m.name.size() <= kIpcMaxNameBytes;
    }
    return false;
}

// ---- time-outs and descriptors ------------------------------------------------

using SteadyClock = std::chrono::steady_clock;

// Socket time-outs are real time, independent of the settable program clock.
SteadyClock::time_point DeadlineIn(int ms) { return SteadyClock::now() + std::chrono::milliseconds(ms < 0 ? 0 : ms); }

int MsLeft(SteadyClock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left > INT_MAX ? INT_MAX : left);
}

struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void Reset(int f = -1) {
        if (fd >= 0) ::close(fd);
        fd = f;
    }
    int Release() {
        int f = fd;
        fd = -1;
        return f;
    }
};

// Moves all `n` bytes over a non-blocking socket before the deadline. A readable
// `wakeFd` (the endpoint is closing) aborts.
bool TransferAll(int fd, bool sending, char* buf, std::size_t n, SteadyClock::time_point deadline, int wakeFd = -1) {
    std::size_t done = 0;
    while (done < n) {
        ssize_t r = sending ? ::send(fd, buf + done, n - done, MSG_NOSIGNAL) : ::recv(fd, buf + done, n - done, 0);
        if (r > 0) {
            done += static_cast<std::size_t>(r);
            continue;
        }
        if (r == 0) return false;  // peer closed before the whole message
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
        int left = MsLeft(deadline);
        if (left == 0) return false;
        pollfd p[2] = {{fd, static_cast<short>(sending ? POLLOUT : POLLIN), 0}, {wakeFd, POLLIN, 0}};
        int rc = ::poll(p, wakeFd >= 0 ? 2 : 1, left);
        if (rc < 0 && errno != EINTR) return false;
        if (wakeFd >= 0 && (p[1].revents & POLLIN)) return false;
    }
    return true;
}

bool PeerIsOwnUser(int fd) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred && cred.uid == ::geteuid();
}

bool SetNonBlocking(int fd) {
    int fl = ::fcntl(fd, F_GETFL);
    return fl >= 0 && ::fcntl(fd, F_SETFL, fl | O_NONBLOCK) == 0;
}

// ---- the endpoint directory ---------------------------------------------------

std::mutex g_dirMutex;
std::string g_dirOverride;

std::string DefaultDirectory() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/qova";
    return "/tmp/qova-" + std::to_string(::geteuid());
}

// Creates the directory when missing. Usable only when it is a real directory (not a
// link) of our own user; a mode wider than 0700 is narrowed, because the mode is what
// keeps other users away from the endpoints.
bool EnsureDirectory(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
    return true;
}

// Serialises creation and removal of endpoints among all our programs, so that a
// stale-endpoint sweep never removes an endpoint that was just put in place.
class DirLock {
public:
    explicit DirLock(const std::string& dir)
        : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW)) {
        if (fd_.fd >= 0) {
            while (::flock(fd_.fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    bool Ok() const { return fd_.fd >= 0; }

private:
    Fd fd_;  // closing drops the lock
};

std::string SocketPath(const std::string& dir, const std::string& id) { return dir + "/" + id + kSocketSuffix; }

bool MakeAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

enum class ConnectResult { Ok, Missing, Stale, Failed };

// Connects to an endpoint with a bounded wait (a full backlog blocks a Unix-socket
// connect; SO_SNDTIMEO bounds it). A refused connect to an existing socket file means
// nobody listens any more: the program died.
ConnectResult ConnectTo(const std::string& path, int timeoutMs, Fd& out) {
    sockaddr_un addr;
    if (!MakeAddress(path, addr)) return ConnectResult::Failed;
    Fd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd.fd < 0) return ConnectResult::Failed;
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd.fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int rc;
    do {
        rc = ::connect(fd.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        if (errno == ENOENT) return ConnectResult::Missing;
        if (errno == ECONNREFUSED) return ConnectResult::Stale;
        return ConnectResult::Failed;
    }
    if (!PeerIsOwnUser(fd.fd) || !SetNonBlocking(fd.fd)) return ConnectResult::Failed;
    out.Reset(fd.Release());
    return ConnectResult::Ok;
}

// Removes an endpoint whose program is gone. Checked again under the directory lock:
// a new program may have taken the name since the first look.
void RemoveIfStale(const std::string& dir, const std::string& id) {
    DirLock lock(dir);
    if (!lock.Ok()) return;
    std::string path = SocketPath(dir, id);
    Fd probe;
    if (ConnectTo(path, kProbeTimeoutMs, probe) == ConnectResult::Stale) ::unlink(path.c_str());
}

// One message over one connection; for a post the result is 0.
std::optional<LRESULT> Transact(const std::string& id, const IpcMessage& msg, bool wantReply, int timeoutMs) {
    if (!IsEndpointId(id) || !IsValidMessage(msg)) return std::nullopt;
    std::string dir = IpcDirectory();
    std::string path = SocketPath(dir, id);
    auto deadline = DeadlineIn(timeoutMs);
    Fd fd;
    switch (ConnectTo(path, timeoutMs < 1 ? 1 : timeoutMs, fd)) {
        case ConnectResult::Ok: break;
        case ConnectResult::Stale: RemoveIfStale(dir, id); return std::nullopt;
        default: return std::nullopt;
    }
    std::string frame = IpcEncode(msg, wantReply);
    if (frame.empty() || !TransferAll(fd.fd, true, frame.data(), frame.size(), deadline)) return std::nullopt;
    if (!wantReply) return LRESULT{0};
    char reply[kReplyBytes];
    if (!TransferAll(fd.fd, false, reply, sizeof reply, deadline)) return std::nullopt;
    if (std::memcmp(reply, kReplyMagic, 4) != 0) return std::nullopt;
    return static_cast<LRESULT>(static_cast<std::int64_t>(LoadLe(reply + 4, 8)));
}

std::vector<std::string> ListIds(const std::string& dir) {
    std::vector<std::string> ids;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return ids;
    const std::string suffix = kSocketSuffix;
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name.size() != kIdHexChars + suffix.size() || name.compare(kIdHexChars, suffix.size(), suffix) != 0) continue;
        std::string id = name.substr(0, kIdHexChars);
        if (IsEndpointId(id)) ids.push_back(id);
    }
    ::closedir(d);
    return ids;
}

}  // namespace

// ---- messages -----------------------------------------------------------------

bool RemoteWindow::IsValid() const { return IsEndpointId(endpoint); }

IpcMessage MakeCopyData(std::uint64_t dwData, std::string_view bytes, RemoteWindow sender) {
    IpcMessage m;
    m.kind = IpcKind::CopyData;
    m.dwData = dwData;
    m.data.assign(bytes);
    m.sender = std::move(sender);
    return m;
}

IpcMessage MakeRegistered(std::string_view name, WPARAM wParam, LPARAM lParam, RemoteWindow sender) {
    IpcMessage m;
    m.kind = IpcKind::Registered;
    m.name.assign(name);
    m.wParam = wParam;
    m.lParam = lParam;
    m.sender = std::move(sender);
    return m;
}

// Frame: "QMSG", version u8, kind u8, flags u8, reserved u8, body length u32, body.
// Body: target window u64, sender id length u8 + id, sender window u64, then
// CopyData: dwData u64, length u32 + bytes; Registered: length u16 + name, wParam u64, lParam i64.
std::string IpcEncode(const IpcMessage& msg, bool wantReply) {
    if (!IsValidMessage(msg)) return {};
    std::string body;
    PutU64(body, msg.targetWindow);
    PutU8(body, static_cast<std::uint8_t>(msg.sender.endpoint.size()));
    body += msg.sender.endpoint;
    PutU64(body, msg.sender.window);
    if (msg.kind == IpcKind::CopyData) {
        PutU64(body, msg.dwData);
        PutU32(body, static_cast<std::uint32_t>(msg.data.size()));
        body += msg.data;
    } else {
        PutU16(body, static_cast<std::uint16_t>(msg.name.size()));
        body += msg.name;
        PutU64(body, static_cast<std::uint64_t>(msg.wParam));
        PutU64(body, static_cast<std::uint64_t>(static_cast<std::int64_t>(msg.lParam)));
    }
    std::string frame(kFrameMagic, 4);
    PutU8(frame, kWireVersion);
    PutU8(frame, static_cast<std::uint8_t>(msg.kind));
    PutU8(frame, wantReply ? kFlagWantReply : 0);
    PutU8(frame, 0);
    PutU32(frame, static_cast<std::uint32_t>(body.size()));
    return frame + body;
}

std::optional<IpcMessage> IpcDecode(std::string_view frame, bool* wantReply) {
    if (frame.size() < kHeaderBytes || std::memcmp(frame.data(), kFrameMagic, 4) != 0) return std::nullopt;
    Reader h(frame.substr(4, kHeaderBytes - 4));
    std::uint8_t version = 0, kind = 0, flags = 0, reserved = 0;
    std::uint32_t bodyLen = 0;
    h.U8(version);
    h.U8(kind);
    h.U8(flags);
    h.U8(reserved);
    h.U32(bodyLen);
    if (version != kWireVersion || bodyLen > kMaxBodyBytes || bodyLen != frame.size() - kHeaderBytes) return std::nullopt;
    if (kind != static_cast<std::uint8_t>(IpcKind::CopyData) && kind != static_cast<std::uint8_t>(IpcKind::Registered))
        return std::nullopt;

    IpcMessage m;
    m.kind = static_cast<IpcKind>(kind);
    Reader r(frame.substr(kHeaderBytes));
    std::uint8_t senderLen = 0;
    if (!r.U64(m.targetWindow) || !r.U8(senderLen) || !r.Bytes(senderLen, m.sender.endpoint) || !r.U64(m.sender.window))
        return std::nullopt;
    if (m.kind == IpcKind::CopyData) {
        std::uint32_t len = 0;
        if (!r.U64(m.dwData) || !r.U32(len) || len > kIpcMaxDataBytes || !r.Bytes(len, m.data)) return std::nullopt;
    } else {
        std::uint16_t len = 0;
        std::uint64_t w = 0, l = 0;
        if (!r.U16(len) || len > kIpcMaxNameBytes || !r.Bytes(len, m.name) || !r.U64(w) || !r.U64(l)) return std::nullopt;
        m.wParam = static_cast<WPARAM>(w);
        m.lParam = static_cast<LPARAM>(static_cast<std::int64_t>(l));
    }
    if (!r.AtEnd() || !IsValidMessage(m)) return std::nullopt;
    if (wantReply) *wantReply = (flags & kFlagWantReply) != 0;
    return m;
}

// ---- directory and ids --------------------------------------------------------

void SetIpcDirectory(const std::string& dir) {
    std::lock_guard<std::mutex> lk(g_dirMutex);
    g_dirOverride = dir;
    while (g_dirOverride.size() > 1 && g_dirOverride.back() == '/') g_dirOverride.pop_back();
}

std::string IpcDirectory() {
    std::lock_guard<std::mutex> lk(g_dirMutex);
    return g_dirOverride.empty() ? DefaultDirectory() : g_dirOverride;
}

std::string IpcEndpointIdFor(const std::string& programFolder) {
    char* real = ::realpath(programFolder.empty() ? "." : programFolder.c_str(), nullptr);
    if (!real) return {};
    std::string path = real;
    std::free(real);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(path.data(), path.size(), digest, &len, EVP_sha256(), nullptr) != 1 || len * 2 < kIdHexChars) return {};
    static const char kHex[] = "0123456789abcdef";
    std::string id;
    for (std::size_t i = 0; i < kIdHexChars / 2; ++i) {
        id += kHex[digest[i] >> 4];
        id += kHex[digest[i] & 15];
    }
    return id;
}

// ---- the endpoint -------------------------------------------------------------

struct IpcEndpoint::Impl {
    std::string dir;
    std::string id;
    std::string path;
    dev_t dev = 0;
    ino_t ino = 0;
    Fd listenFd;
    Fd wakeFd;
    IpcHandler handler;
    // Asked before the join: a handler waiting on a send to the closing thread gives up.
    std::stop_source stop;
    std::thread listener;

    void Serve();
    void ServeOne(int cfd);
};

void IpcEndpoint::Impl::Serve() {
    for (;;) {
        pollfd p[2] = {{listenFd.fd, POLLIN, 0}, {wakeFd.fd, POLLIN, 0}};
        if (::poll(p, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (p[1].revents & POLLIN) return;
        if (!(p[0].revents & POLLIN)) continue;
        int cfd = ::accept4(listenFd.fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (cfd < 0) {
            // Out of descriptors the socket stays readable: back off instead of spinning.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pollfd w{wakeFd.fd, POLLIN, 0};
                ::poll(&w, 1, 100);
            }
            continue;
        }
        ServeOne(cfd);
    }
}

void IpcEndpoint::Impl::ServeOne(int cfd) {
    Fd conn(cfd);
    if (!PeerIsOwnUser(conn.fd)) return;
    auto deadline = DeadlineIn(kServerIoTimeoutMs);
    std::string frame(kHeaderBytes, '\0');
    // A bare connect and close is how others probe for a live endpoint.
    if (!TransferAll(conn.fd, false, frame.data(), kHeaderBytes, deadline, wakeFd.fd)) return;
    if (std::memcmp(frame.data(), kFrameMagic, 4) != 0) return;
    std::uint64_t bodyLen = LoadLe(frame.data() + 8, 4);
    if (bodyLen > kMaxBodyBytes) return;
    frame.resize(kHeaderBytes + bodyLen);
    if (!TransferAll(conn.fd, false, frame.data() + kHeaderBytes, bodyLen, deadline, wakeFd.fd)) return;
    bool wantReply = false;
    auto msg = IpcDecode(frame, &wantReply);
    if (!msg) return;
    if (!wantReply) conn.Reset();  // a poster does not wait for the handler
    LRESULT result = 0;
    if (handler) {
        try {
            result = handler(*msg);
        } catch (...) {
            // A failing handler must not end the listener: the next message still arrives.
        }
    }
    if (wantReply) {
        char reply[kReplyBytes];
        std::memcpy(reply, kReplyMagic, 4);
        auto v = static_cast<std::uint64_t>(static_cast<std::int64_t>(result));
        for (int i = 0; i < 8; ++i) reply[4 + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        TransferAll(conn.fd, true, reply, sizeof reply, DeadlineIn(kServerIoTimeoutMs), wakeFd.fd);
    }
}

IpcEndpoint::IpcEndpoint() = default;
IpcEndpoint::~IpcEndpoint() { Close(); }

bool IpcEndpoint::IsOpen() const { return impl_ != nullptr; }

const std::string& IpcEndpoint::Id() const {
    static const std::string kNone;
    return impl_ ? impl_->id : kNone;
}

RemoteWindow IpcEndpoint::Window(std::uint64_t windowId) const { return RemoteWindow{Id(), windowId}; }

bool IpcEndpoint::Open(const std::string& programFolder, IpcHandler handler) {
    Close();
    auto impl = std::make_unique<Impl>();
    impl->dir = IpcDirectory();
    impl->id = IpcEndpointIdFor(programFolder);
    if (impl->id.empty() || !EnsureDirectory(impl->dir)) return false;
    impl->path = SocketPath(impl->dir, impl->id);
    impl->handler = std::move(handler);

    DirLock lock(impl->dir);
    if (!lock.Ok()) return false;
    struct stat st {};
    if (::lstat(impl->path.c_str(), &st) == 0) {
        Fd probe;
        ConnectResult c = S_ISSOCK(st.st_mode) ? ConnectTo(impl->path, kProbeTimeoutMs, probe) : ConnectResult::Stale;
        if (c != ConnectResult::Stale && c != ConnectResult::Missing) return false;  // a live program has the folder
        ::unlink(impl->path.c_str());
    }
    // Bound and listening under a private name first, then renamed into place, so a
    // socket found under its final name is either live or belongs to a dead program.
    std::string tmp = impl->dir + "/" + impl->id + ".t" + std::to_string(::getpid());
    sockaddr_un addr;
    if (!MakeAddress(tmp, addr)) return false;
    impl->listenFd.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    impl->wakeFd.Reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (impl->listenFd.fd < 0 || impl->wakeFd.fd < 0) return false;
    ::unlink(tmp.c_str());
    if (::bind(impl->listenFd.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) return false;
    if (::listen(impl->listenFd.fd, 64) != 0 || ::rename(tmp.c_str(), impl->path.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::lstat(impl->path.c_str(), &st) == 0) {
        impl->dev = st.st_dev;
        impl->ino = st.st_ino;
    }
    Impl* raw = impl.get();
    impl->listener = std::thread([raw] {
        SetCurrentStopToken(raw->stop.get_token());
        raw->Serve();
    });
    impl_ = std::move(impl);
    return true;
}

void IpcEndpoint::Close() {
    if (!impl_) return;
    impl_->stop.request_stop();
    std::uint64_t one = 1;
    ssize_t w = ::write(impl_->wakeFd.fd, &one, sizeof one);
    (void)w;  // an eventfd write of 1 only fails when the counter is full, which still wakes
    if (impl_->listener.joinable()) impl_->listener.join();
    {
        // Remove our socket file, never one that a later program put under the same name.
        DirLock lock(impl_->dir);
        struct stat st {};
        if (::lstat(impl_->path.c_str(), &st) == 0 && st.st_dev == impl_->dev && st.st_ino == impl_->ino)
            ::unlink(impl_->path.c_str());
    }
    impl_.reset();
}

// ---- sending ------------------------------------------------------------------

std::optional<LRESULT> IpcSend(const std::string& programFolder, const IpcMessage& msg, int timeoutMs) {
    return Transact(IpcEndpointIdFor(programFolder), msg, true, timeoutMs);
}

bool IpcPost(const std::string& programFolder, const IpcMessage& msg) {
    return Transact(IpcEndpointIdFor(programFolder), msg, false, kIpcDefaultTimeoutMs).has_value();
}

std::optional<LRESULT> IpcSendTo(const RemoteWindow& to, IpcMessage msg, int timeoutMs) {
    msg.targetWindow = to.window;
    return Transact(to.endpoint, msg, true, timeoutMs);
}

bool IpcPostTo(const RemoteWindow& to, IpcMessage msg) {
    msg.targetWindow = to.window;
    return Transact(to.endpoint, msg, false, kIpcDefaultTimeoutMs).has_value();
}

int IpcBroadcast(const IpcMessage& msg, const std::string& exceptEndpoint) {
    int delivered = 0;
    for (const std::string& id : ListIds(IpcDirectory())) {
        if (id == exceptEndpoint) continue;
        if (Transact(id, msg, false, kIpcDefaultTimeoutMs)) ++delivered;
    }
    return delivered;
}

std::vector<std::string> IpcListEndpoints() {
    std::string dir = IpcDirectory();
    std::vector<std::string> live;
    for (const std::string& id : ListIds(dir)) {
        Fd probe;
        switch (ConnectTo(SocketPath(dir, id), kProbeTimeoutMs, probe)) {
            case ConnectResult::Ok: live.push_back(id); break;
            case ConnectResult::Stale: RemoveIfStale(dir, id); break;
            default: break;
        }
    }
    return live;
}

}  // namespace plat
