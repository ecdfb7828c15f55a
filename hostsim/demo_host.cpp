#include "hostsim/demo_host.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "comm/protocol_constants.h"

namespace hostsim {

namespace {

constexpr DWORD kAcceptPollMs = 200;
constexpr std::uint16_t kCodeLogin = 13;  // the login request
constexpr DWORD kWriteTimeoutMs = 5000;
constexpr int kWaitStepMs = 2;

// Waits for pred by short real sleeps, at most timeoutMs.
template <class Pred>
bool PollFor(Pred pred, int timeoutMs) {
    for (int waited = 0;; waited += kWaitStepMs) {
        if (pred()) return true;
        if (waited >= timeoutMs) return false;
        plat::SleepUnlessStopped(kWaitStepMs);
    }
}

// Listens on loopback and starts the accept thread; a running listener is left as it is.
template <class Loop>
bool ListenAndAccept(plat::Listener& listener, plat::Thread& acceptThread, std::uint16_t port, Loop loop,
                     const char* threadName) {
    if (listener.IsOpen()) return true;
    if (!listener.Listen(port, 64, "127.0.0.1").ok()) return false;
    return acceptThread.Start(std::move(loop), threadName);
}

// Takes the live connections out under the lock, shuts each down, then joins their threads.
template <class Conn>
void CloseConnections(std::mutex& mu, std::vector<std::shared_ptr<Conn>>& live, plat::Socket Conn::*sock) {
    std::vector<std::shared_ptr<Conn>> taken;
    {
        std::lock_guard<std::mutex> g(mu);
        taken.swap(live);
    }
    for (auto& c : taken) {
        ((*c).*sock).Shutdown(plat::ShutdownHow::kBoth);
        c->thread.RequestStop();
    }
    for (auto& c : taken) c->thread.Join();
}

}  // namespace

std::vector<std::uint8_t> BuildReply(std::uint16_t seq, std::uint16_t tag, std::span<const std::uint8_t> body,
                                     const ReplyOptions& opt) {
    std::vector<std::uint8_t> payload(body.begin(), body.end());
    ReplyHead h;
    h.seqId = seq;
    h.tag = tag;
    h.part = opt.part;
    h.unpackedLength = static_cast<std::uint16_t>(body.size());
    if (opt.compress) {
        uLongf n = compressBound(static_cast<uLong>(body.size()));
        payload.resize(n);
        if (compress2(payload.data(), &n, body.data(), static_cast<uLong>(body.size()), Z_BEST_SPEED) != Z_OK) n = 0;
        payload.resize(n);
        h.flags |= proto::kReplyFlagCompressed;
    }
    if (opt.corruptPacked) h.flags |= proto::kReplyFlagCompressed;
    h.bodyLength = static_cast<std::uint16_t>(payload.size());
    if (opt.announceBody >= 0) h.bodyLength = static_cast<std::uint16_t>(opt.announceBody);
    if (opt.announceUnpacked >= 0) h.unpackedLength = static_cast<std::uint16_t>(opt.announceUnpacked);
    std::vector<std::uint8_t> out = ReplyHeadBytes(h);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

std::vector<Write> SplitWrites(const std::vector<std::uint8_t>& bytes, const std::vector<std::size_t>& cuts,
                               int delayMs) {
    std::vector<Write> out;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        cut = std::min(cut, bytes.size());
        if (cut <= from) continue;
        out.push_back(Write{std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(from),
                                                      bytes.begin() + static_cast<long>(cut)),
                            out.empty() ? 0 : delayMs});
        from = cut;
    }
    if (from < bytes.size())
        out.push_back(Write{std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(from), bytes.end()),
                            out.empty() ? 0 : delayMs});
    return out;
}

// ---------------------------------------------------------------------------

struct DemoHost::Client {
    plat::Socket sock;
    std::mutex writeLock;
    plat::Thread thread;
    HostSession session;  // serve thread only

    bool WriteAll(std::span<const std::uint8_t> b) {
        std::lock_guard<std::mutex> g(writeLock);
        return sock.SendAll(b.data(), b.size(), kWriteTimeoutMs).ok();
    }
};

DemoHost::DemoHost() = default;
DemoHost::~DemoHost() { Stop(); }

bool DemoHost::Start(std::uint16_t port) {
    return ListenAndAccept(listener_, acceptThread_, port, [this](std::stop_token st) { AcceptLoop(st); },
                           "hostsim-accept");
}

void DemoHost::Stop() {
    acceptThread_.RequestStop();
    acceptThread_.Join();
    listener_.Close();
    DropClients();
}

void DemoHost::SetMarket(std::shared_ptr<const SyntheticMarket> market) {
    std::lock_guard<std::mutex> g(mu_);
    market_ = std::move(market);
}

void DemoHost::SetScript(Script script) {
    std::lock_guard<std::mutex> g(mu_);
    script_ = std::move(script);
}

std::vector<ReceivedRequest> DemoHost::Requests() const {
    std::lock_guard<std::mutex> g(mu_);
    return requests_;
}

std::size_t DemoHost::RequestCount() const {
    std::lock_guard<std::mutex> g(mu_);
    return requests_.size();
}

std::size_t DemoHost::CountCode(std::uint16_t code) const {
    std::lock_guard<std::mutex> g(mu_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(), [code](const auto& r) { return r.code() == code; }));
}

bool DemoHost::WaitForRequests(std::size_t n, int timeoutMs) const {
    return PollFor([&] { return RequestCount() >= n; }, timeoutMs);
}

bool DemoHost::WaitForClients(std::size_t accepted, int timeoutMs) const {
    return PollFor([&] { return accepted_.load() >= accepted; }, timeoutMs);
}

bool DemoHost::Push(std::span<const std::uint8_t> bytes) {
    std::shared_ptr<Client> c;
    {
        std::lock_guard<std::mutex> g(mu_);
        if (clients_.empty()) return false;
        c = clients_.back();
    }
    return c->WriteAll(bytes);
}

void DemoHost::DropClients() { CloseConnections(mu_, clients_, &Client::sock); }

void DemoHost::AcceptLoop(std::stop_token st) {
    while (!st.stop_requested()) {
        plat::Socket s;
        plat::SockResult r = listener_.Accept(s, kAcceptPollMs);
        if (r.status == plat::SockStatus::kStopped) break;
        if (!r.ok()) continue;
        auto c = std::make_shared<Client>();
        c->sock = std::move(s);
        {
            std::lock_guard<std::mutex> g(mu_);
            // A terminal that reconnects sends no login: it goes on in the last login's session.
            c->session = lastSession_;
            clients_.push_back(c);
        }
        ++accepted_;
        c->thread.Start([this, c](std::stop_token cst) { Serve(c, cst); }, "hostsim-client");
    }
}

void DemoHost::Serve(std::shared_ptr<Client> c, std::stop_token st) {
    std::array<std::uint8_t, kRequestHeadSize> hb{};
    while (!st.stop_requested()) {
        if (!c->sock.ReceiveExact(hb.data(), hb.size(), plat::kInfinite).ok()) break;
        ReceivedRequest r;
        r.header = ReadRequestHead(hb.data());
        const bool flagsOk = r.header.flags == proto::kRequestFlagsMain || r.header.flags == proto::kRequestFlagsExt;
        if (!flagsOk || r.header.bodyLength != r.header.bodyLength2 || r.header.bodyLength > proto::kMaxRequestBody) {
            ++refused_;
            break;  // not our framing: drop the client
        }
        r.body.resize(r.header.bodyLength);
        if (!r.body.empty() && !c->sock.ReceiveExact(r.body.data(), r.body.size(), plat::kInfinite).ok()) break;
        {
            std::lock_guard<std::mutex> g(mu_);
            requests_.push_back(r);
        }
        Answer(*c, r, st);
    }
    c->sock.Shutdown(plat::ShutdownHow::kBoth);
}

void DemoHost::Answer(Client& c, const ReceivedRequest& r, std::stop_token st) {
    Script script;
    std::shared_ptr<const SyntheticMarket> market;
    {
        std::lock_guard<std::mutex> g(mu_);
        script = script_;
        market = market_;
    }
    std::optional<std::vector<Write>> writes;
    if (script) writes = script(r);
    if (!writes && market && r.code() != proto::kCodeKeepAlive) {
        if (r.code() == kCodeLogin) c.session = HostSession{};  // a login starts a session of its own
        auto body = market->Answer(c.session, r.body);
        {
            std::lock_guard<std::mutex> g(mu_);
            lastSession_ = c.session;
        }
        if (body)
            writes = std::vector<Write>{Write{BuildReply(r.header.seqId, r.header.tag, *body, ReplyOptions{body->size() > 256}), 0}};
    }
    if (!writes) {
        if (r.code() != proto::kCodeKeepAlive) return;  // this version knows only keep-alive
        const std::array<std::uint8_t, proto::kKeepAliveReplyBody> body{};
        writes = std::vector<Write>{Write{BuildReply(r.header.seqId, r.header.tag, body), 0}};
    }
    for (const Write& w : *writes) {
        if (w.delayMs > 0 && !plat::SleepUnlessStopped(static_cast<DWORD>(w.delayMs))) return;
        if (st.stop_requested() || !c.WriteAll(w.bytes)) return;
    }
}

// ---------------------------------------------------------------------------

bool ParseRelayConnect(std::string_view text, std::string& host, std::uint16_t& port) {
    constexpr std::string_view kVerb = "CONNECT ";
    if (text.substr(0, kVerb.size()) != kVerb) return false;
    text.remove_prefix(kVerb.size());
    const std::size_t end = text.find_first_of(" \r\n");
    const std::string_view target = text.substr(0, end);
    const std::size_t colon = target.rfind(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view h = target.substr(0, colon);
    const std::string_view p = target.substr(colon + 1);
    unsigned v = 0;
    auto [ptr, ec] = std::from_chars(p.data(), p.data() + p.size(), v);
    if (ec != std::errc() || ptr != p.data() + p.size() || v == 0 || v > 65535) return false;
    std::array<std::uint8_t, 4> ip{};
    if (!plat::ParseDottedIPv4(h, ip) || ip[0] != 127) return false;
    host.assign(h);
    port = static_cast<std::uint16_t>(v);
    return true;
}

struct RelayEmulator::Session {
    plat::Socket client;
    plat::Socket target;
    plat::Thread thread;
};

RelayEmulator::RelayEmulator() = default;
RelayEmulator::~RelayEmulator() { Stop(); }

bool RelayEmulator::Start(std::uint16_t port) {
    return ListenAndAccept(listener_, acceptThread_, port, [this](std::stop_token st) { AcceptLoop(st); },
                           "relay-accept");
}

void RelayEmulator::Stop() {
    acceptThread_.RequestStop();
    acceptThread_.Join();
    listener_.Close();
    CloseConnections(mu_, sessions_, &Session::client);
}

std::vector<std::string> RelayEmulator::Connects() const {
    std::lock_guard<std::mutex> g(mu_);
    return connects_;
}

bool RelayEmulator::WaitForConnects(std::size_t n, int timeoutMs) const {
    return PollFor(
        [&] {
            std::lock_guard<std::mutex> g(mu_);
            return connects_.size() >= n;
        },
        timeoutMs);
}

void RelayEmulator::AcceptLoop(std::stop_token st) {
    while (!st.stop_requested()) {
        plat::Socket s;
        plat::SockResult r = listener_.Accept(s, kAcceptPollMs);
        if (r.status == plat::SockStatus::kStopped) break;
        if (!r.ok()) continue;
        auto session = std::make_shared<Session>();
        session->client = std::move(s);
        {
            std::lock_guard<std::mutex> g(mu_);
            sessions_.push_back(session);
        }
        session->thread.Start([this, session](std::stop_token sst) { Serve(session, sst); }, "relay-session");
    }
}

void RelayEmulator::Serve(std::shared_ptr<Session> s, std::stop_token st) {
    // The CONNECT line up to and including its zero byte, which is not passed on.
    std::string req;
    for (;;) {
        char b = 0;
        if (!s->client.ReceiveExact(&b, 1, kWriteTimeoutMs).ok()) return;
        req.push_back(b);
        if (b == '\0') break;
        if (req.size() >= proto::kMaxProxyAnswer) return;
    }
    {
        std::lock_guard<std::mutex> g(mu_);
        connects_.push_back(req);
    }
    std::string host;
    std::uint16_t port = 0;
    // Both answers are at least the 39 bytes that the terminal reads.
    static constexpr char kRefused[] = "HTTP/1.0 502 Relay target not reachable\r\n\r\n";
    static_assert(sizeof(kRefused) - 1 >= proto::kRelayAnswerMin);
    if (refuse_.load() || !ParseRelayConnect(req, host, port) || !s->target.Connect(host, port, 2000).ok()) {
        s->client.SendAll(kRefused, sizeof kRefused - 1, kWriteTimeoutMs);
        s->client.Shutdown(plat::ShutdownHow::kBoth);
        return;
    }
    if (!s->client.SendAll(proto::kRelayAnswer, proto::kRelayAnswerMin, kWriteTimeoutMs).ok()) return;

    std::array<std::uint8_t, 16384> buf{};
    const int fds[2] = {s->client.fd(), s->target.fd()};
    plat::Socket* socks[2] = {&s->client, &s->target};
    std::vector<std::size_t> ready;
    while (!st.stop_requested()) {
        plat::SockResult w = plat::WaitReadable(fds, kAcceptPollMs, &ready);
        if (w.status == plat::SockStatus::kTimedOut) continue;
        if (!w.ok()) break;
        bool done = false;
        for (std::size_t i : ready) {
            plat::SockResult r = socks[i]->Receive(buf.data(), buf.size());
            if (!r.ok() || r.bytes == 0 || !socks[1 - i]->SendAll(buf.data(), r.bytes, kWriteTimeoutMs).ok()) {
                done = true;
                break;
            }
        }
        if (done) break;
    }
    s->client.Shutdown(plat::ShutdownHow::kBoth);
    s->target.Shutdown(plat::ShutdownHow::kBoth);
}

}  // namespace hostsim
