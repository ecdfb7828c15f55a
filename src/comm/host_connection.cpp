/*
 * Carries the link to a quote host from the first connect through any proxy or relay handshake to
 * framed requests and delivered replies. Connect starts the socket, OnConnect posts the outcome to
 * a window, CompleteHostConnect runs the handshakes, and StartThreads marks the link as up.
 * Replies are read on a receive thread and sent to a window, which must finish with the shared
 * reply areas before the next reply is unpacked. Requests are written at once, parked, or queued
 * for a request thread, depending on the kind of their tag. Disconnect undoes all this, and a
 * thread that does not end in time is set aside and joined later.
 */
#include "comm/host_connection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "comm/wire.h"
#include "libs/gear/base64.h"
#include "platform/clock.h"
#include "platform/eventloop.h"

namespace {

// Posted to the UI thread (no window) when the receive thread finds broken framing.
constexpr UINT kMsgLinkDrop = WM_APP + 0x3A1;
// Starts at 1 because generation 0 stands for no link. Both connections draw from this one
// counter, so a number belongs to one link of one connection.
std::atomic<std::uint64_t> g_nextGeneration{1};

// How long a disconnect or restart waits for a thread; one that takes longer goes to a lingering
// list, so the caller is not held up further.
constexpr DWORD kThreadJoinMs = 1000;

const char* const kTextCannotCreate = "不能创建套接字!";
const char* const kTextProxyFailed = "代理失败!";
const char* const kTextProxyTimeout = "代理服务器超时!";
const char* const kTextProxyRefused = "通过代理连接行情主站不成功!";
const char* const kTextProxyAuth = "代理服务器用户验证不成功!";
const char* const kTextProxyBase64 = "代理Base64编码错误!";
const char* const kTextRelayTimeout = "绿色通道超时!";
const char* const kTextRelayRefused = "通过绿色通道连接主站不成功!";
const char* const kTextNoRelay = "不能连接到绿色通道!";
const char* const kTextNoHost = "不能连接到主站!";

// The settings fields have a fixed size and may be filled to the end without a closing zero, so
// the length is bounded by the field.
std::string FieldText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// Just the data is lowered, so the needle must be given in lower case.
bool ContainsNoCase(const std::uint8_t* data, std::size_t n, std::string_view needle) {
    std::string low(reinterpret_cast<const char*>(data), n);
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return low.find(needle) != std::string::npos;
}

bool EndsHeader(const std::string& s) { return s.size() >= 4 && s.compare(s.size() - 4, 4, "\r\n\r\n") == 0; }

void DecOutstanding(std::atomic<int>& v) {
    int cur = v.load();
    // An unasked reply never drives the count below zero (it would lift the limits).
    while (cur > 0 && !v.compare_exchange_weak(cur, cur - 1)) {
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Free send and receive helpers

int SocketSendAll(plat::Socket& socket, const void* buffer, std::size_t length) {
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    // The clock restarts with each piece that goes out, so the limit is on a stall and not on the
    // whole transfer. After -1 part of the buffer may already be sent, and the stream cannot be
    // continued with a new frame.
    std::int64_t lastProgress = plat::NowMs();
    while (length > 0) {
        std::size_t piece = length;
        if (g_UseSpecNet && piece > 128) piece = 128;
        plat::SockResult r = socket.Send(p, piece);
        if (r.ok()) {
            p += r.bytes;
            length -= r.bytes;
            lastProgress = plat::NowMs();
            continue;
        }
        if (r.status != plat::SockStatus::kWouldBlock) return -1;
        // A peer that never reads must not hold the sender for good.
        if (plat::CurrentStopRequested() || plat::NowMs() - lastProgress >= proto::kHandshakeStepMs) return -1;
        plat::Sleep(10);
    }
    return 0;
}

int ReceiveExact(plat::Socket& socket, void* buffer, std::size_t count) {
    // A count of 0 succeeds at once without touching the socket.
    if (count < 1) return 1;
    auto* p = static_cast<std::uint8_t*>(buffer);
    std::size_t got = 0;
    const std::int64_t start = plat::NowMs();
    for (;;) {
        plat::SockResult r = socket.Receive(p + got, count - got);
        if (r.ok()) {
            got += r.bytes;
            if (got >= count) return 1;
            continue;
        }
        if (r.status != plat::SockStatus::kWouldBlock) return 0;
        // Unlike in SocketSendAll, the time runs from the first call and is not restarted by
        // progress, so a peer that sends one byte at a time cannot stretch it. It is tested when
        // no data is waiting.
        if (plat::NowMs() - start >= proto::kHandshakeStepMs) return 0;
        plat::Sleep(10);
    }
}

// ---------------------------------------------------------------------------
// Receive thread

CReceiveThread::~CReceiveThread() {
    // The thread runs a member function of this object, so it is told to stop and the wait for it
    // at destruction is set to have no limit.
    RequestStop();
    thread_.SetDestroyWait(plat::kInfinite);
}

int CReceiveThread::Setup(QuoteSocket* socket, QuoteConnection* connection, int connectionId, std::uint8_t* bodyArea,
                          std::size_t bodySize, std::uint8_t* headerArea) {
    // The assembler unpacks into bodyArea without being given its size, so an area below
    // kReplyBodyArea is refused here. Setup must succeed before Start, which needs the assembler.
    if (!socket || !connection || !bodyArea || !headerArea || bodySize < proto::kReplyBodyArea) return 0;
    socket_ = socket;
    connection_ = connection;
    connectionId_ = connectionId;
    bodyArea_ = bodyArea;
    bodySize_ = bodySize;
    headerArea_ = headerArea;
    dataEvent_.Reset();
    stopEvent_.Reset();
    assembler_ = std::make_unique<ReplyAssembler>();
    return 1;
}

bool CReceiveThread::Start() {
    if (!assembler_) return false;
    return thread_.Start([this](std::stop_token st) { return Run(st); }, "qova-recv");
}

void CReceiveThread::RequestStop() {
    // The stop event is set before the data event, so a thread woken by data already finds the
    // stop when it checks.
    stopEvent_.Set();
    thread_.RequestStop();
    dataEvent_.Set();
}

bool CReceiveThread::Join(DWORD timeoutMs) { return thread_.Join(timeoutMs); }

int CReceiveThread::Run(std::stop_token stop) {
    if (stopEvent_.IsSet()) return 0;
    bool broken = false;
    for (;;) {
        plat::Event* events[] = {&dataEvent_, &stopEvent_};
        if (plat::WaitAny(events, plat::kInfinite, stop) != 0) break;
        // The reset comes before the read: data signalled while reading sets the event again and
        // causes another round. A reset after the read could wipe out that signal.
        dataEvent_.Reset();
        if (stopEvent_.IsSet() || stop.stop_requested()) break;
        // After broken framing nothing more is read, since the start of the next reply is unknown;
        // the thread just waits to be stopped.
        if (broken || assembler_->Free() == 0) continue;

        plat::SockResult r = socket_->Sock().Receive(assembler_->WritePtr(), assembler_->Free());
        if (r.ok() && r.bytes > 0) {
            g_TrafficBytesReceived.fetch_add(r.bytes);
            assembler_->Commit(r.bytes);
        }
        // Zero bytes or an error: the close notice or the link watch deals with it.
        for (;;) {
            // One read may hold several replies or just part of one, so replies are taken out
            // until more bytes are needed.
            ReplyAssembler::Result res = assembler_->Next(headerArea_, bodyArea_);
            if (res.step == ReplyAssembler::Step::kNeedMore) break;
            if (res.step == ReplyAssembler::Step::kOversize) {
                broken = true;
                // The drop is posted and not done here, because closing the link joins this very
                // thread.
                connection_->PostLinkDrop();
                break;
            }
            Deliver(res.header, res.step == ReplyAssembler::Step::kReply, stop);
            if (stop.stop_requested()) break;
        }
        if (stopEvent_.IsSet() || stop.stop_requested()) break;
    }
    return 0;
}

void CReceiveThread::Deliver(const ReplyHeader& h, bool handOn, std::stop_token stop) {
    HWND frame = g_pMainFrame.load();
    if (!frame) return;  // consumed and dropped; the connection's flags stay as they are
    // The bookkeeping comes before the hand-over, so the window that handles the reply can already
    // send its next request.
    connection_->NoteReplyDelivered(GetTagKind(h.tag));
    if (!handOn) return;  // a body that did not inflate is dropped, the bookkeeping done
    HWND target = frame;
    // Replies of connection 1 go to the extended host's connect dialog while it exists, and
    // otherwise to the main frame.
    if (connectionId_ == 1) {
        if (HWND ext = g_pExtConnectDlg.load()) target = ext;
    }
    handingOver_.store(true);
    LRESULT res = 0;
    // Sent and not posted: the next reply is unpacked into the same areas, so the window has to be
    // done with this one first. The stop token is passed so that a stop can end the wait.
    plat::TrySendMessage(target, UM_REPLY_ARRIVED, static_cast<WPARAM>(connectionId_), 0, &res, stop);
    handingOver_.store(false);
}

// ---------------------------------------------------------------------------
// Request thread

CReqThread::~CReqThread() {
    RequestStop();
    thread_.SetDestroyWait(plat::kInfinite);
}

bool CReqThread::Start() {
    workEvent_.Reset();
    stopEvent_.Reset();
    return thread_.Start([this](std::stop_token st) { return Run(st); }, "qova-req");
}

void CReqThread::RequestStop() {
    stopEvent_.Set();
    thread_.RequestStop();
    workEvent_.Set();
}

bool CReqThread::Join(DWORD timeoutMs) { return thread_.Join(timeoutMs); }

int CReqThread::Run(std::stop_token stop) {
    if (stopEvent_.IsSet()) return 0;
    for (;;) {
        plat::Event* events[] = {&workEvent_, &stopEvent_};
        if (plat::WaitAny(events, plat::kInfinite, stop) != 0) break;
        workEvent_.Reset();
        if (stopEvent_.IsSet() || stop.stop_requested()) break;
        // Each wake sends at most one request; the next wake comes when its reply is delivered,
        // which keeps the queued requests one at a time on the wire.
        if (connection_) connection_->SendQueued();
        if (stopEvent_.IsSet() || stop.stop_requested()) break;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Socket

QuoteSocket::~QuoteSocket() {
    // The watch is tied to the descriptor number and must go while the socket still owns that
    // number.
    if (sock_.IsOpen()) plat::UnwatchSocket(sock_.fd());
}

void QuoteSocket::SetOwner(QuoteConnection* connection, int id) {
    owner_ = connection;
    connectionId_ = id;
}

int QuoteSocket::StartReceiveThread() {
    // An earlier receive thread is ended first, since both would read the same socket and fill the
    // same reply areas. The new one is kept only after both Setup and Start succeed.
    receiveThread_.reset();
    auto t = std::make_unique<CReceiveThread>();
    if (!owner_ ||
        !t->Setup(this, owner_, connectionId_, ReplyBodyArea(connectionId_), proto::kReplyBodyArea,
                  ReplyHeaderArea(connectionId_)) ||
        !t->Start())
        return 0;
    receiveThread_ = std::move(t);
    return 1;
}

void QuoteSocket::OnReceive(int) {
    // During a handshake the bytes belong to the handshake code.
    if (linkReady_.load() && receiveThread_) receiveThread_->SignalData();
}

void QuoteSocket::OnConnect(int error) {
    const bool ok = error == 0;
    int code = -1;
    // Connect has marked the link ready before a direct connect, so here the flag tells a direct
    // connect from one to a proxy. If it is not set and no proxy is in use, the code stays -1 and
    // the event is ignored.
    if (linkReady_.load()) {
        code = ok ? kConnectDone : kConnectFailed;
    } else if (g_ProxySettings.hasProxy) {
        if (!ok) code = kConnectProxyFailed;
        else if (g_ProxySettings.sockType == kSockTypeSocks4) code = kConnectProxySocks4;
        else if (g_ProxySettings.sockType == kSockTypeSocks5) code = kConnectProxySocks5;
        else code = kConnectProxyHttp;
    }
    if (code < 0) return;
    // In state 1 the main frame gets the event, in any other state the connect dialog; with no
    // such window it is dropped.
    const int state = connectionId_ == 0 ? g_MainHostState : g_ExtHostState;
    HWND target = state == 1 ? g_pMainFrame.load() : g_pConnectDlg.load();
    if (target) plat::PostMessage(target, UM_HOST_SOCKET_EVENT, static_cast<WPARAM>(code), connectionId_);
}

void QuoteSocket::OnClose(int) {
    // Read before the teardown calls, so that the test at the end sees the state from before them.
    const int extWasOnline = g_ExtHostOnline.load();
    const int id = connectionId_;
    if (owner_) owner_->Disconnect();
    ConnectionLost(id);
    // When connection 0 closes while the extended host was online, the state of the extended host
    // changes as well.
    if (id == 0 && extWasOnline) g_ExtHostState = 2;
}

// ---------------------------------------------------------------------------
// Connection

QuoteConnection::QuoteConnection(int connectionId) : connectionId_(connectionId), statusText_("就绪") {
    std::memset(queue_, 0, sizeof queue_);
    socket_.SetOwner(this, connectionId_);
    plat::EventLoop& loop = plat::EventLoop::Get();
    if (loop.IsUiThread()) {
        // The link-drop message has no window, so it is picked out of the loop by a hook. The
        // generation must match: a drop posted for an earlier link arrives with an old number and
        // does not close the new one. As numbers are not shared, it also picks the right
        // connection.
        hookId_ = loop.AddPreTranslateHook([this](plat::Msg& m) {
            if (m.hwnd != nullptr || m.message != kMsgLinkDrop) return false;
            const std::uint64_t gen = generation_.load();
            if (gen == 0 || static_cast<std::uint64_t>(m.lParam) != gen) return false;
            OnLinkDropPosted(static_cast<std::uint64_t>(m.lParam));
            return true;
        });
    }
}

QuoteConnection::~QuoteConnection() {
    if (connected_.load()) Disconnect();
    CloseSocket();
    {
        std::lock_guard<std::mutex> g(sendLock_);
        if (reqThread_) lingeringReq_.push_back(std::move(reqThread_));
    }
    // Both kinds of thread hold a pointer to this object, so the wait has no limit here. The hook
    // is removed last because it captures the same pointer.
    ReapLingering(plat::kInfinite);
    if (hookId_ >= 0) plat::EventLoop::Get().RemovePreTranslateHook(hookId_);
}

void QuoteConnection::SetHost(const char* address, int port) {
    // A null address keeps the host set before; a new one takes effect at the next Connect.
    if (!address) return;
    hostAddress_ = address;
    port_ = port;
}

void QuoteConnection::ProxyTarget(std::string& host, int& port, bool& relay) const {
    relay = RelayConditionHolds();
    const int i = g_ProxySettings.relayIndex;
    if (relay && i >= 0 && i < 10) {
        host = FieldText(g_ProxySettings.relayAddresses[i], sizeof g_ProxySettings.relayAddresses[i]);
        port = static_cast<int>(g_ProxySettings.relayPorts[i]);
    } else if (relay) {
        // The empty host and port 0 are refused by the range checks of both callers, so a bad
        // index ends in an error text and not in a connect elsewhere.
        host.clear();  // no such relay entry
        port = 0;
    } else {
        host = hostAddress_;
        port = port_;
    }
}

int QuoteConnection::Connect() {
    if (connected_.load()) return 1;
    // The pacing state of the previous link is dropped. Without this, a reply that was still due
    // when it broke would hold back requests on the new one. The queue itself is not emptied here.
    queueIdle_ = 1;
    replySinceSend_ = 1;
    outstanding_ = 0;
    recvIdle_ = 0;
    CloseSocket();
    socket_.SetOwner(this, connectionId_);
    socket_.SetLinkReady(0);

    std::string host;
    int port = 0;
    bool relay = false;
    if (g_ProxySettings.hasProxy) {
        // With a proxy the socket goes to the proxy, and the link is not ready until
        // ProxyHandshake has passed on the real target.
        host = FieldText(g_ProxySettings.proxyIP, sizeof g_ProxySettings.proxyIP);
        port = static_cast<int>(g_ProxySettings.proxyPort);
    } else {
        socket_.SetLinkReady(1);
        ProxyTarget(host, port, relay);
    }
    const char* failText = g_ProxySettings.greenChannelOn ? kTextNoRelay : kTextNoHost;
    if (host.empty() || port <= 0 || port > 65535) {
        SetStatus(failText);
        return 0;
    }
    plat::SockResult r = socket_.sock_.ConnectStart(host, static_cast<std::uint16_t>(port));
    if (r.status != plat::SockStatus::kOk && r.status != plat::SockStatus::kInProgress) {
        // Running out of descriptors or memory is a local problem, so it gets its own text and is
        // not reported as an unreachable host.
        const bool noSocket = r.status == plat::SockStatus::kError &&
                              (r.error == EMFILE || r.error == ENFILE || r.error == ENOBUFS || r.error == ENOMEM);
        SetStatus(noSocket ? kTextCannotCreate : failText);
        CloseSocket();
        return 0;
    }
    if (g_UseSpecNet) socket_.sock_.SetNoDelay(true);
    plat::WatchSocket(socket_.sock_.fd(), FD_CONNECT | FD_READ | FD_CLOSE, [this](long ev, int err) {
        if (ev == FD_CONNECT) socket_.OnConnect(err);
        else if (ev == FD_READ) socket_.OnReceive(err);
        else if (ev == FD_CLOSE) socket_.OnClose(err);
    });
    // 1 means that the connect is under way. Its outcome comes through OnConnect, and connected_
    // is not set before StartThreads.
    return 1;
}

void QuoteConnection::FailHandshake(const char* utf8) {
    SetStatus(utf8);
    CloseSocket();
}

int QuoteConnection::ReadProxyAnswerRest(std::size_t alreadyRead, const std::uint8_t* first) {
    // Reads the rest of an HTTP-style answer up to its blank line, so that no
    // proxy byte is later taken for a reply header.
    std::string seen(reinterpret_cast<const char*>(first), alreadyRead);
    // The blank line may already be in the bytes read by the caller; reading on would then swallow
    // quote data.
    if (seen.find("\r\n\r\n") != std::string::npos) return 1;
    while (seen.size() < proto::kMaxProxyAnswer) {
        // One byte at a time, because a larger read could take bytes that follow the blank line.
        // The size limit stops a proxy that never sends one.
        std::uint8_t b = 0;
        if (!ReceiveExact(socket_.sock_, &b, 1)) return 0;
        seen.push_back(static_cast<char>(b));
        if (EndsHeader(seen)) return 1;
    }
    return 0;
}

int QuoteConnection::ProxyHandshake() {
    std::string host;
    int port = 0;
    bool relay = false;
    // The target is the relay if the relay is in use, and otherwise the quote host; the socket
    // itself is already connected to the proxy.
    ProxyTarget(host, port, relay);
    if (host.empty() || port <= 0 || port > 65535) {
        FailHandshake(kTextProxyFailed);
        return 0;
    }
    plat::Socket& s = socket_.sock_;
    std::array<std::uint8_t, 600> buf{};
    // SOCKS sends the port with the high byte first: 8080 is 0x1F90, so 0x1F and then 0x90.
    const auto portHi = static_cast<std::uint8_t>((port >> 8) & 0xFF);
    const auto portLo = static_cast<std::uint8_t>(port & 0xFF);

    const std::uint8_t type = g_ProxySettings.sockType;
    if (type == kSockTypeSocks4) {
        // SOCKS4 carries an IPv4 address and no name, so the name is resolved on this side.
        std::array<std::uint8_t, 4> ip{};
        if (!plat::ResolveIPv4(host, ip).ok()) {
            FailHandshake(kTextProxyFailed);
            return 0;
        }
        const std::uint8_t req[9] = {4, 1, portHi, portLo, ip[0], ip[1], ip[2], ip[3], 0};
        if (SocketSendAll(s, req, sizeof req) != 0) {
            FailHandshake(kTextProxyFailed);
            return 0;
        }
        if (!ReceiveExact(s, buf.data(), 2)) {
            FailHandshake(kTextProxyTimeout);
            return 0;
        }
        // In a SOCKS4 answer the first byte is 0 and 0x5A means granted.
        if (buf[0] != 0 || buf[1] != 0x5A) {
            FailHandshake(kTextProxyRefused);
            return 0;
        }
        // The rest of the 8-byte answer (port and address).
        if (!ReceiveExact(s, buf.data() + 2, 6)) {
            FailHandshake(kTextProxyTimeout);
            return 0;
        }
    } else if (type == kSockTypeSocks5) {
        // Offers two methods: 0 for no login and 2 for user name and password. The proxy picks
        // one, and the login step is skipped if it picks 0.
        const std::uint8_t hello[4] = {5, 2, 0, 2};
        if (SocketSendAll(s, hello, sizeof hello) != 0) {
            FailHandshake(kTextProxyFailed);
            return 0;
        }
        if (!ReceiveExact(s, buf.data(), 2)) {
            FailHandshake(kTextProxyTimeout);
            return 0;
        }
        if (buf[0] != 5 || (buf[1] != 0 && buf[1] != 2)) {
            FailHandshake(kTextProxyRefused);
            return 0;
        }
        if (buf[1] == 2) {
            const std::string user = FieldText(g_ProxySettings.proxyUser, sizeof g_ProxySettings.proxyUser);
            const std::string pass = FieldText(g_ProxySettings.proxyPass, sizeof g_ProxySettings.proxyPass);
            std::vector<std::uint8_t> auth;
            auth.reserve(3 + user.size() + pass.size());
            auth.push_back(1);
            auth.push_back(static_cast<std::uint8_t>(user.size()));
            auth.insert(auth.end(), user.begin(), user.end());
            auth.push_back(static_cast<std::uint8_t>(pass.size()));
            auth.insert(auth.end(), pass.begin(), pass.end());
            const int sent = SocketSendAll(s, auth.data(), auth.size());
            // The packet holds the password in plain form, so it is overwritten before the result
            // of the send is looked at.
            std::fill(auth.begin(), auth.end(), 0);
            if (sent != 0) {
                FailHandshake(kTextProxyFailed);
                return 0;
            }
            if (!ReceiveExact(s, buf.data(), 2)) {
                FailHandshake(kTextProxyTimeout);
                return 0;
            }
            if (buf[0] != 1 || buf[1] != 0) {
                FailHandshake(kTextProxyAuth);
                return 0;
            }
        }
        std::vector<std::uint8_t> req = {5, 1, 0};
        std::array<std::uint8_t, 4> ip{};
        // A relay name is resolved here. For a quote host just a dotted address is sent as IPv4; a
        // name goes to the proxy as text, and the proxy resolves it.
        if (relay || plat::ParseDottedIPv4(host, ip)) {
            if (relay && !plat::ResolveIPv4(host, ip).ok()) {
                FailHandshake(kTextProxyFailed);
                return 0;
            }
            req.push_back(1);
            req.insert(req.end(), ip.begin(), ip.end());
        } else {
            // The length of the name travels in one byte, so more than 255 characters cannot be
            // sent.
            if (host.size() > 255) {
                FailHandshake(kTextProxyFailed);
                return 0;
            }
            req.push_back(3);
            req.push_back(static_cast<std::uint8_t>(host.size()));
            req.insert(req.end(), host.begin(), host.end());
        }
        req.push_back(portHi);
        req.push_back(portLo);
        if (SocketSendAll(s, req.data(), req.size()) != 0) {
            FailHandshake(kTextProxyFailed);
            return 0;
        }
        if (!ReceiveExact(s, buf.data(), 5)) {
            FailHandshake(kTextProxyTimeout);
            return 0;
        }
        if (buf[0] != 5 || buf[1] != 0) {
            FailHandshake(kTextProxyRefused);
            return 0;
        }
        // The rest of the answer by its address type: the bound address and port.
        std::size_t rest = 0;
        // Five bytes are in already, and the fifth is the first byte of the address, hence the -1:
        // IPv4 leaves 4 + 2 - 1 = 5. For a name the fifth byte is its length, so the name and 2
        // port bytes remain. The longest case, 5 + 257 bytes, fits in buf.
        if (buf[3] == 1) rest = 4 + 2 - 1;
        else if (buf[3] == 3) rest = static_cast<std::size_t>(buf[4]) + 2;
        else if (buf[3] == 4) rest = 16 + 2 - 1;
        else {
            FailHandshake(kTextProxyRefused);
            return 0;
        }
        if (!ReceiveExact(s, buf.data() + 5, rest)) {
            FailHandshake(kTextProxyTimeout);
            return 0;
        }
    } else {
        const std::string user = FieldText(g_ProxySettings.proxyUser, sizeof g_ProxySettings.proxyUser);
        std::string req;
        if (user.empty()) {
            req = "CONNECT " + host + ":" + std::to_string(port) +
                  (relay ? " HTTP/1.0\r\nUser-Agent: vynproxy/1.0\r\n\r\n"
                         : " HTTP/1.0\r\nUser-Agent: Mozilla/4.0\r\nConnection: Keep-Alive\r\n\r\n");
        } else {
            std::string cred = user + ":" +
                               FieldText(g_ProxySettings.proxyPass, sizeof g_ProxySettings.proxyPass);
            std::string b64;
            const bool encoded = gear::Base64Encode(cred, b64);
            // The plain and encoded credentials and the request text are each overwritten after
            // use, also when the step fails.
            std::fill(cred.begin(), cred.end(), '\0');
            if (!encoded) {
                FailHandshake(kTextProxyBase64);
                return 0;
            }
            req = "CONNECT " + host + ":" + std::to_string(port) + " HTTP/1.0\r\nProxy-Authorization:Basic " + b64 +
                  "\r\n\r\n";
            std::fill(b64.begin(), b64.end(), '\0');
        }
        const int sent = SocketSendAll(s, req.data(), req.size());  // no terminating zero
        std::fill(req.begin(), req.end(), '\0');
        if (sent != 0) {
            FailHandshake(kTextProxyFailed);
            return 0;
        }
        // Just enough bytes for the status line are read first; the rest of the header, whose
        // length varies, is read up to its blank line below.
        if (!ReceiveExact(s, buf.data(), proto::kHttpProxyAnswerMin)) {
            FailHandshake(relay ? kTextRelayTimeout : kTextProxyTimeout);
            return 0;
        }
        if (!ContainsNoCase(buf.data(), proto::kHttpProxyAnswerMin, "connection established")) {
            FailHandshake(relay ? kTextRelayRefused : kTextProxyRefused);
            return 0;
        }
        if (!ReadProxyAnswerRest(proto::kHttpProxyAnswerMin, buf.data())) {
            FailHandshake(relay ? kTextRelayTimeout : kTextProxyTimeout);
            return 0;
        }
    }
    // From here on, OnReceive passes data signals to the receive thread. Set earlier, that thread
    // could take bytes of the proxy's answer.
    socket_.SetLinkReady(1);
    return 1;
}

int QuoteConnection::GreenChannelHandshake() {
    // A direct connect to the relay has the link marked as ready, so it is taken back while the
    // relay's answer is read here.
    socket_.SetLinkReady(0);
    plat::Socket& s = socket_.sock_;
    // The socket already leads to the relay, directly or through the proxy, so the quote host
    // itself is named here.
    std::string req = "CONNECT " + hostAddress_ + ":" + std::to_string(port_) + " HTTP/1.0\r\nUser-Agent: Qarvo/0.1\r\n\r\n";
    req.push_back('\0');  // the relay reads up to and including the zero
    if (SocketSendAll(s, req.data(), req.size()) != 0) {
        FailHandshake(kTextRelayTimeout);
        return 0;
    }
    std::array<std::uint8_t, proto::kRelayAnswerMin> buf{};
    if (!ReceiveExact(s, buf.data(), buf.size())) {
        FailHandshake(kTextRelayTimeout);
        return 0;
    }
    if (!ContainsNoCase(buf.data(), buf.size(), "connection established")) {
        FailHandshake(kTextRelayRefused);
        return 0;
    }
    if (!ReadProxyAnswerRest(buf.size(), buf.data())) {
        FailHandshake(kTextRelayTimeout);
        return 0;
    }
    socket_.SetLinkReady(1);
    return 1;
}

int CompleteHostConnect(int hostId, int connectCode) {
    QuoteConnection* c = hostId == 0 ? g_pMainHostConn : g_pExtHostConn;
    if (!c) return 0;
    // Codes from kConnectProxySocks4 up mean that the proxy was reached and still has to be asked
    // for the target.
    if (connectCode >= kConnectProxySocks4) {
        if (!c->ProxyHandshake()) return 0;
    } else if (connectCode != kConnectDone) {
        // The caller's Disconnect closes the socket; the status says why.
        c->SetStatusText(g_ProxySettings.greenChannelOn ? kTextNoRelay : kTextNoHost);
        return 0;
    }
    // The relay step follows the proxy step, because the relay is reached through the proxy when
    // both are in use. A return of 1 means the path is open; StartThreads still has to be called
    // before requests are accepted.
    if (RelayConditionHolds() && !c->GreenChannelHandshake()) return 0;
    return 1;
}

int QuoteConnection::StartThreads() {
    ReapLingering(0);
    std::unique_ptr<CReqThread> old;
    {
        std::lock_guard<std::mutex> g(sendLock_);
        // The old thread is taken out under the lock but joined outside it: it takes sendLock_ in
        // SendQueued, so joining with the lock held would block both until the time runs out.
        old = std::move(reqThread_);
    }
    if (old) {
        old->RequestStop();
        if (!old->Join(kThreadJoinMs)) lingeringReq_.push_back(std::move(old));
    }
    auto t = std::make_unique<CReqThread>();
    t->SetConnection(this);
    if (!t->Start()) return 0;
    {
        std::lock_guard<std::mutex> g(sendLock_);
        reqThread_ = std::move(t);
    }
    // Set before the receive thread starts, so that a drop it posts right away carries the number
    // of this link.
    generation_ = g_nextGeneration.fetch_add(1);
    if (!socket_.ReceiveThread() && !socket_.StartReceiveThread()) {
        // Without a receive thread no reply could arrive, so the request thread is taken down
        // again and the link stays unconnected.
        std::unique_ptr<CReqThread> r;
        {
            std::lock_guard<std::mutex> g(sendLock_);
            r = std::move(reqThread_);
        }
        r->RequestStop();
        if (!r->Join(kThreadJoinMs)) lingeringReq_.push_back(std::move(r));
        return 0;
    }
    // Set last: SendRequest and SendQueued refuse to work until both threads exist.
    connected_ = 1;
    return 1;
}

int QuoteConnection::Disconnect() {
    std::unique_ptr<CReqThread> req;
    {
        std::lock_guard<std::mutex> g(sendLock_);
        req = std::move(reqThread_);
    }
    if (req) {
        req->RequestStop();
        if (!req->Join(kThreadJoinMs)) lingeringReq_.push_back(std::move(req));
    }
    // The receive thread goes before the descriptor is closed, so that it never
    // reads a descriptor number that has been reused.
    CloseSocket();
    connected_ = 0;
    // With generation 0 the hook ignores a drop message that is still waiting in the loop.
    generation_ = 0;
    // Just connection 0 tells the main frame. The message is sent, so the frame has handled it
    // before this returns.
    if (g_MainFrameReady.load() && connectionId_ == 0) {
        if (HWND frame = g_pMainFrame.load()) plat::SendMessage(frame, UM_HOST_DISCONNECTED, 0, 0);
    }
    return 1;
}

void QuoteConnection::CloseSocket() {
    if (socket_.ReceiveThread()) {
        std::unique_ptr<CReceiveThread> rt = socket_.TakeReceiveThread();
        // The shutdown comes first so that a receive still in progress ends. The descriptor stays
        // open until after the join.
        if (socket_.sock_.IsOpen()) socket_.sock_.Shutdown(plat::ShutdownHow::kBoth);
        rt->RequestStop();
        if (!rt->Join(kThreadJoinMs)) lingeringRecv_.push_back(std::move(rt));
    }
    if (socket_.sock_.IsOpen()) {
        // Unwatched before closing, because the system may give the same number to the next
        // socket, and the watch would then report its events here.
        plat::UnwatchSocket(socket_.sock_.fd());
        socket_.sock_.Close();
    }
    socket_.SetLinkReady(0);
}

void QuoteConnection::ReapLingering(DWORD timeoutMs) {
    // A thread is dropped from its list once its join succeeds. A timeout of 0 just collects those
    // that have ended; the destructor waits without limit.
    std::erase_if(lingeringRecv_, [timeoutMs](auto& t) { return t->Join(timeoutMs); });
    std::erase_if(lingeringReq_, [timeoutMs](auto& t) { return t->Join(timeoutMs); });
}

// Takes no lock itself. SendRequest, SendQueued and ResendParked hold queueLock_ while calling it,
// so their frames do not mix on the wire.
int QuoteConnection::WriteLocked(const void* buffer, std::size_t length) {
    return SocketSendAll(socket_.sock_, buffer, length);
}

// Sends raw bytes with no header, pacing or traffic count. It takes no lock, so the caller must
// see to it that no framed request is being written at the same time.
int QuoteConnection::SendAll(const void* buffer, std::size_t length) { return WriteLocked(buffer, length); }

int QuoteConnection::SendRequest(const void* body, std::size_t length) {
    // The sequence id, tag and mode come from globals, so the caller must set them before this
    // call. The result is 0 for sent, queued or parked and -1 for refused or failed.
    if (!connected_.load()) return -1;
    if (length > proto::kMaxRequestBody || (length > 0 && !body)) return -1;
    RequestHeader h{};
    h.flags = connectionId_ == 0 ? proto::kRequestFlagsMain : proto::kRequestFlagsExt;
    h.seqId = g_RequestSeqId;
    h.tag = g_RequestTag;
    h.mode = g_NextReqMode;
    h.bodyLength = static_cast<std::uint16_t>(length);
    h.bodyLength2 = static_cast<std::uint16_t>(length);
    const std::size_t whole = proto::kRequestHeaderSize + length;
    auto frame = [&](std::uint8_t* slot) {
        std::memcpy(slot, &h, sizeof h);
        if (length) std::memcpy(slot + proto::kRequestHeaderSize, body, length);
    };
    {
        std::lock_guard<std::mutex> q(queueLock_);
        const int kind = GetTagKind(g_RequestTag);
        if (kind == kReqQueued) {
            // A full queue drops the new request and still returns 0, so the caller cannot tell it
            // from a queued one.
            if (queuedCount_ >= proto::kQueueSlots) return 0;  // dropped without a word
            // Queuing does not wake the request thread; WakeRequestThread does that.
            frame(queue_[queuedCount_]);
            ++queuedCount_;
        } else if (kind == kReqResend) {
            frame(resendSlot_);
            if (h.mode == proto::kModeAfterReply) {
                if (replySinceSend_.load() == 0) return -1;
                if (WriteLocked(resendSlot_, whole) != 0) return -1;
                outstanding_.fetch_add(1);
                replySinceSend_ = 0;
            } else {
                if (outstanding_.load() >= proto::kMaxOutstandingResend) return -1;
                // State 0 has nothing under way, 1 has a request sent, and 2 has a newer one
                // parked behind it. If A, B and C are asked for in a row, A is sent, B is parked,
                // and C overwrites B; the reply to A then sends C.
                if (resendState_ == 0) {
                    if (WriteLocked(resendSlot_, whole) != 0) return -1;
                    outstanding_.fetch_add(1);
                    replySinceSend_ = 0;
                    resendState_ = 1;
                } else {
                    resendState_ = 2;  // parked: the slot now holds the newest request
                }
            }
        } else {
            // In this mode a request is refused until a reply has come in since the last send.
            if (h.mode == proto::kModeAfterReply && replySinceSend_.load() == 0) return -1;
            if (outstanding_.load() >= proto::kMaxOutstandingDirect) return -1;
            // Framed on the stack and wiped at once: the login requests of this kind
            // (tags 116 and 123) carry the user's credentials.
            std::uint8_t slot[proto::kRequestSlotSize];
            frame(slot);
            const int written = WriteLocked(slot, whole);
            explicit_bzero(slot, whole);
            if (written != 0) return -1;
            outstanding_.fetch_add(1);
            replySinceSend_ = 0;
        }
    }
    // Counts body bytes without the header, and counts a queued or parked request when it is
    // taken, not when it is written.
    g_TrafficBytesSent.fetch_add(length);
    return 0;
}

int QuoteConnection::SendQueued() {
    if (!connected_.load()) return -1;
    // Locks are taken in the order queueLock_, then sendLock_; new code that needs both must keep
    // it.
    std::lock_guard<std::mutex> q(queueLock_);
    if (queuedCount_ <= 0) return 0;
    {
        std::lock_guard<std::mutex> s(sendLock_);
        const RequestHeader h = wire::ReadRequestHeader(queue_[0]);
        // The length comes back out of the stored frame and is limited to the largest body.
        const std::size_t whole = proto::kRequestHeaderSize + std::min<std::size_t>(h.bodyLength, proto::kMaxRequestBody);
        if (WriteLocked(queue_[0], whole) != 0) return -1;  // stays queued
        // Set while sendLock_ is held. NoteReplyDelivered needs that lock to set it back to 1, so
        // a very quick reply cannot be overwritten by this 0 and leave the queue stuck.
        if (GetTagKind(h.tag) == kReqQueued) queueIdle_ = 0;
    }
    // The slots move up by one so that the oldest request is again in slot 0: with 3 queued, 2 are
    // moved; with 1, none.
    std::memmove(queue_[0], queue_[1], static_cast<std::size_t>(queuedCount_ - 1) * proto::kRequestSlotSize);
    --queuedCount_;
    return 0;
}

void QuoteConnection::SetQueuedCount(int n) {
    std::lock_guard<std::mutex> q(queueLock_);
    // The count can shrink but not grow, since slots beyond it hold no valid request: with 5
    // queued, 9 leaves 5 and 2 keeps the two oldest.
    queuedCount_ = static_cast<std::int16_t>(std::clamp(n, 0, static_cast<int>(queuedCount_)));
}

int QuoteConnection::GetQueuedCount() {
    std::lock_guard<std::mutex> q(queueLock_);
    return queuedCount_;
}

int QuoteConnection::GetResendState() {
    std::lock_guard<std::mutex> q(queueLock_);
    return resendState_;
}

void QuoteConnection::SetResendState(int v) {
    std::lock_guard<std::mutex> q(queueLock_);
    resendState_ = static_cast<std::uint16_t>(v);
}

void QuoteConnection::ResendParked() {
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connectionId_));
    // More parts of the current answer are still to come, so the parked request waits for the last
    // one.
    if (h.part == proto::kPartMoreFollows) return;
    std::lock_guard<std::mutex> q(queueLock_);
    // The newest parked request goes out and counts as the one under way. With none parked, the
    // state returns to 0, and the next request is written at once.
    if (resendState_ == 2) {
        const RequestHeader rh = wire::ReadRequestHeader(resendSlot_);
        WriteLocked(resendSlot_, proto::kRequestHeaderSize + std::min<std::size_t>(rh.bodyLength, proto::kMaxRequestBody));
        resendState_ = 1;
    } else {
        resendState_ = 0;
    }
}

bool QuoteConnection::WakeRequestThread() {
    std::lock_guard<std::mutex> s(sendLock_);
    // False means that a queued request still waits for its reply or that there is no thread. In
    // the first case the reply itself wakes the thread. The lock keeps reqThread_ from being taken
    // away during the call.
    if (queueIdle_.load() != 1 || !reqThread_) return false;
    reqThread_->Wake();
    return true;
}

void QuoteConnection::NoteReplyDelivered(int tagKind) {
    // Replies to queued requests free the queue and wake the thread for the next one. They do not
    // touch the outstanding count, since SendQueued did not raise it.
    if (tagKind == kReqQueued) {
        std::lock_guard<std::mutex> s(sendLock_);
        queueIdle_ = 1;
        if (reqThread_) reqThread_->Wake();
    } else {
        replySinceSend_ = 1;
        DecOutstanding(outstanding_);
    }
    recvIdle_ = 0;
}

void QuoteConnection::PostLinkDrop() {
    // The post goes to the loop and not to a window, and carries the current generation for the
    // hook to compare.
    plat::PostMessage(nullptr, kMsgLinkDrop, static_cast<WPARAM>(connectionId_), static_cast<LPARAM>(generation_.load()));
}

void QuoteConnection::OnLinkDropPosted(std::uint64_t) {
    // The link may have been closed between the post and now. Otherwise broken framing is treated
    // like a close by the host.
    if (!connected_.load()) return;
    socket_.OnClose(0);
}
