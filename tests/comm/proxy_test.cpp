// The connect paths: byte-exact handshakes against scripted peers, their failure
// texts, and the real proxy servers of Debian started on loopback ports.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include <cstring>
#include <fstream>

#include "comm/supervision.h"
#include "comm_fixture.h"
#include "proxy_server.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "support/testutil.h"


using namespace commtest;

namespace {

// Takes numbers rather than a literal so that zero bytes stay in the string: B({5, 0}) has two
// bytes.
std::string B(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

// A scripted proxy: for each step it reads (an exact count, or a header up to
// its blank line), records what it read and writes its answer; then it passes
// bytes to a loopback port, or holds the connection silently.
class StubPeer {
public:
    // readHeader wins over readExact when it is set, and an empty answer sends nothing.
    struct Step {
        std::size_t readExact = 0;
        bool readHeader = false;
        std::string answer;
    };
    StubPeer(std::vector<Step> steps, std::uint16_t forwardPort) : steps_(std::move(steps)), forward_(forwardPort) {
        // Listening starts before the thread does, so port() is usable as soon as the constructor
        // returns, and a client may connect before Run reaches Accept.
        EXPECT_TRUE(listener_.Listen(0).ok());
        thread_.Start([this](std::stop_token st) { Run(st); });
    }
    ~StubPeer() {
        // The join must come before the members go away, because Run uses the listener, the steps
        // and the mutex until it returns.
        thread_.RequestStop();
        thread_.Join();
    }
    std::uint16_t port() const { return listener_.port(); }
    std::vector<std::string> Received() {
        // Run appends on its own thread, so the caller gets a copy made under the lock.
        std::lock_guard<std::mutex> g(mu_);
        return received_;
    }

private:
    void Run(std::stop_token st) {
        plat::Socket c;
        if (!listener_.Accept(c, 10000).ok()) return;
        for (const Step& s : steps_) {
            std::string got;
            if (s.readHeader) {
                // Reading one byte at a time stops exactly after the blank line, so tunnel bytes
                // sent right behind the header stay in the socket for the forwarding loop. The
                // size check keeps size() - 4 from wrapping, and 4096 bytes end the read even
                // without a blank line.
                while (got.size() < 4096 && (got.size() < 4 || got.compare(got.size() - 4, 4, "\r\n\r\n") != 0)) {
                    char b;
                    if (!c.ReceiveExact(&b, 1, 10000).ok()) return;
                    got.push_back(b);
                }
            } else {
                got.resize(s.readExact);
                if (!c.ReceiveExact(got.data(), got.size(), 10000).ok()) return;
            }
            {
                // Recorded before the answer goes out: a client that has seen the answer can rely
                // on Received() holding the request that led to it.
                std::lock_guard<std::mutex> g(mu_);
                received_.push_back(got);
            }
            if (!s.answer.empty() && !c.SendAll(s.answer.data(), s.answer.size(), 5000).ok()) return;
        }
        plat::Socket t;
        // Port 0 means no forwarding: t stays unconnected, its slot in fds is -1, and whatever the
        // client sends is read and dropped.
        if (forward_ && !t.Connect("127.0.0.1", forward_, 2000).ok()) return;
        const int fds[2] = {c.fd(), forward_ ? t.fd() : -1};
        plat::Socket* socks[2] = {&c, &t};
        std::vector<std::size_t> ready;
        char buf[8192];
        while (!st.stop_requested()) {
            plat::SockResult w = plat::WaitReadable(fds, 100, &ready);
            // The 100 ms limit exists so that an idle connection still looks at the stop request;
            // a timeout is not an error here.
            if (w.status == plat::SockStatus::kTimedOut) continue;
            if (!w.ok()) return;
            for (std::size_t i : ready) {
                plat::SockResult r = socks[i]->Receive(buf, sizeof buf);
                // Zero bytes mean that this side has closed. Returning ends both directions at
                // once.
                if (!r.ok() || r.bytes == 0) return;
                // The index selects the opposite socket: 1 - 0 is the target for client bytes, 1 -
                // 1 the client for target bytes.
                if (forward_ && !socks[1 - i]->SendAll(buf, r.bytes, 5000).ok()) return;
            }
        }
    }

    std::vector<Step> steps_;
    std::uint16_t forward_;
    plat::Listener listener_;
    plat::Thread thread_;
    std::mutex mu_;
    std::vector<std::string> received_;
};

// The field is cleared first and at most n - 1 bytes are copied, so the text ends in a NUL: 60
// characters into a field of 50 keep the first 49. n must be at least 1, or n - 1 wraps.
void Field(char* f, std::size_t n, const std::string& v) {
    std::memset(f, 0, n);
    std::memcpy(f, v.data(), std::min(v.size(), n - 1));
}

// Leaves the relay settings alone, so a test can combine it with UseRelay. The default empty user
// and password clear what an earlier call stored.
void UseProxy(std::uint8_t type, std::uint16_t port, const std::string& user = "", const std::string& pass = "") {
    g_ProxySettings.hasProxy = 1;
    g_ProxySettings.sockType = type;
    g_ProxySettings.proxyPort = port;
    Field(g_ProxySettings.proxyIP, sizeof g_ProxySettings.proxyIP, "127.0.0.1");
    Field(g_ProxySettings.proxyUser, sizeof g_ProxySettings.proxyUser, user);
    Field(g_ProxySettings.proxyPass, sizeof g_ProxySettings.proxyPass, pass);
}

// Fills a relay list of one entry and selects it. The proxy fields are not touched: with a proxy
// set as well, the relay is reached through that proxy.
void UseRelay(std::uint16_t port) {
    g_ProxySettings.greenChannelOn = 1;
    g_ProxySettings.relayCount = 1;
    g_ProxySettings.relayIndex = 0;
    Field(g_ProxySettings.relayAddresses[0], 50, "127.0.0.1");
    g_ProxySettings.relayPorts[0] = port;
}

}  // namespace

class ProxyTest : public CommTest {
protected:
    // Connects through the configured path; 1 with the link up, else 0 (status set).
    int ConnectThrough() {
        conn->SetHost("127.0.0.1", host.port());
        // The event count is taken before Connect, so the wait can tell this attempt's events from
        // those of earlier attempts in the same test.
        const std::size_t before = frame.socketEvents.size();
        if (!conn->Connect()) return 0;
        const int code = WaitConnectCode(before);
        if (code < 0) return 0;
        if (!CompleteHostConnect(0, code)) return 0;
        return conn->StartThreads();
    }
    // A keep-alive round trip over the link.
    bool RoundTrip() {
        const std::size_t n = frame.replies.size();
        // The reply count is read before sending, and the pump ends when exactly one more has
        // arrived, so replies to earlier keep-alives do not satisfy it.
        return SendKeepAlive(*conn) == 0 && PumpUntil([&] { return frame.replies.size() == n + 1; });
    }
    std::string Port(std::uint16_t p) { return std::to_string(p); }
    std::string HostPort() { return "127.0.0.1:" + Port(host.port()); }
    // High byte first, as the SOCKS requests carry it: port 8080 gives 0x1F, 0x90.
    std::string PortBytes(std::uint16_t p) { return B({p >> 8, p & 0xFF}); }
};

TEST_F(ProxyTest, HandshakesAreByteExactAndLeaveNoProxyByteBehind) {
    hostsim::RelayEmulator relay;
    ASSERT_TRUE(relay.Start());
    // The zero byte is appended through B because a NUL inside the literal would end the string
    // there.
    const std::string relayConnect = "CONNECT " + HostPort() + " HTTP/1.0\r\nUser-Agent: Qarvo/0.1\r\n\r\n" + B({0});
    struct Case {
        const char* name;
        std::uint8_t type;
        std::string user, pass;
        bool viaRelay;
        std::vector<StubPeer::Step> steps;
        std::vector<std::string> expect;
    };
    const std::uint16_t hp = host.port(), rp = relay.port();
    const std::string http = "CONNECT " + HostPort() +
                             " HTTP/1.0\r\nUser-Agent: Mozilla/4.0\r\nConnection: Keep-Alive\r\n\r\n";
    const std::string httpAnswer = "HTTP/1.1 200 Connection Established\r\nProxy-agent: stub/1.0\r\nX-Pad: 0123456789\r\n\r\n";
    // Each readExact must match the length of the request expected at that step, or the stub waits
    // for bytes that never come. The login with a user is 1 + 1 + 4 + 1 + 6 = 13 bytes for "user"
    // and "secret". The first SOCKS5 case answers the CONNECT with a host name, 5 + 9 + 2 = 16
    // bytes instead of the usual 10; a client that read a fixed 10 would leave 6 bytes in front of
    // the host's data, and the connect or the round trip would suffer.
    const std::vector<Case> cases = {
        {"SOCKS4", kSockTypeSocks4, "", "", false,
         {{9, false, B({0, 0x5A, 0, 0, 0, 0, 0, 0})}},
         {B({4, 1}) + PortBytes(hp) + B({127, 0, 0, 1, 0})}},
        {"SOCKS5 without a user", kSockTypeSocks5, "", "", false,
         {{4, false, B({5, 0})}, {10, false, B({5, 0, 0, 3, 9}) + "localhost" + B({0x1F, 0x90})}},
         {B({5, 2, 0, 2}), B({5, 1, 0, 1, 127, 0, 0, 1}) + PortBytes(hp)}},
        {"SOCKS5 with a user", kSockTypeSocks5, "user", "secret", false,
         {{4, false, B({5, 2})}, {13, false, B({1, 0})}, {10, false, B({5, 0, 0, 1, 0, 0, 0, 0, 0, 0})}},
         {B({5, 2, 0, 2}), B({1, 4}) + "user" + B({6}) + "secret", B({5, 1, 0, 1, 127, 0, 0, 1}) + PortBytes(hp)}},
        {"HTTP CONNECT", kSockTypeHttp, "", "", false, {{0, true, httpAnswer}}, {http}},
        {"HTTP CONNECT with Basic", kSockTypeHttp, "user", "pass", false,
         {{0, true, httpAnswer}},
         {"CONNECT " + HostPort() + " HTTP/1.0\r\nProxy-Authorization:Basic dXNlcjpwYXNz\r\n\r\n"}},
        {"relay through HTTP CONNECT", kSockTypeHttp, "", "", true,
         {{0, true, httpAnswer}},
         {"CONNECT 127.0.0.1:" + Port(rp) + " HTTP/1.0\r\nUser-Agent: vynproxy/1.0\r\n\r\n"}},
        {"relay through SOCKS5", kSockTypeSocks5, "", "", true,
         {{4, false, B({5, 0})}, {10, false, B({5, 0, 0, 1, 0, 0, 0, 0, 0, 0})}},
         {B({5, 2, 0, 2}), B({5, 1, 0, 1, 127, 0, 0, 1}) + PortBytes(rp)}},
    };
    // One relay serves the whole test, so its connects add up: the two relay cases expect 1 and 2,
    // and the direct connect at the end expects 3.
    std::size_t relayConnects = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings of the previous case must not leak into this one. The window handles and the
        // proxy settings are global too, so they are set after the reset.
        ResetCommGlobals();
        g_pMainFrame = frame.hwnd();
        g_pConnectDlg = frame.hwnd();
        // The stub does not parse the target out of the request; it is told where to forward. The
        // request itself is checked against c.expect below.
        StubPeer stub(c.steps, c.viaRelay ? rp : hp);
        UseProxy(c.type, stub.port(), c.user, c.pass);
        if (c.viaRelay) UseRelay(rp);
        ASSERT_EQ(ConnectThrough(), 1) << conn->GetStatusText();
        // A proxy byte left unread after the handshake would precede the host's first reply, so a
        // working round trip shows that the handshake consumed its answer exactly.
        EXPECT_TRUE(RoundTrip());
        EXPECT_EQ(stub.Received(), c.expect);
        if (c.viaRelay) {
            ASSERT_TRUE(relay.WaitForConnects(++relayConnects, 2000));
            EXPECT_EQ(relay.Connects().back(), relayConnect);  // with its zero byte
        }
        conn->Disconnect();
    }
    // And the relay reached directly.
    ResetCommGlobals();
    g_pMainFrame = frame.hwnd();
    g_pConnectDlg = frame.hwnd();
    // No UseProxy after the reset, so the relay is the first hop.
    UseRelay(rp);
    ASSERT_EQ(ConnectThrough(), 1) << conn->GetStatusText();
    EXPECT_TRUE(RoundTrip());
    ASSERT_TRUE(relay.WaitForConnects(++relayConnects, 2000));
    EXPECT_EQ(relay.Connects().back(), relayConnect);
    conn->Disconnect();
}

TEST_F(ProxyTest, RefusalsFailWithTheirTexts) {
    struct Case {
        const char* name;
        std::uint8_t type;
        std::string user;
        std::vector<StubPeer::Step> steps;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"SOCKS5 offers no method", kSockTypeSocks5, "", {{4, false, B({5, 0xFF})}}, "通过代理连接行情主站不成功!"},
        {"SOCKS5 refuses the CONNECT", kSockTypeSocks5, "",
         {{4, false, B({5, 0})}, {10, false, B({5, 5, 0, 1, 0, 0, 0, 0, 0, 0})}}, "通过代理连接行情主站不成功!"},
        {"SOCKS5 refuses the user", kSockTypeSocks5, "u", {{4, false, B({5, 2})}, {5, false, B({1, 1})}},
         "代理服务器用户验证不成功!"},
        {"SOCKS4 refuses", kSockTypeSocks4, "", {{9, false, B({0, 0x5B, 0, 0, 0, 0, 0, 0})}},
         "通过代理连接行情主站不成功!"},
        {"HTTP refuses", kSockTypeHttp, "", {{0, true, "HTTP/1.0 403 Forbidden\r\nServer: stub\r\nX: y\r\n\r\n"}},
         "通过代理连接行情主站不成功!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No forward port is needed, since each script ends in a refusal and the client should
        // never get as far as the host.
        StubPeer stub(c.steps, 0);
        // The one-letter password fits the script: the login for "u" and "p" is 1 + 1 + 1 + 1 + 1
        // = 5 bytes, the count that case reads.
        UseProxy(c.type, stub.port(), c.user, "p");
        EXPECT_EQ(ConnectThrough(), 0);
        EXPECT_EQ(conn->GetStatusText(), c.text);
        // Checked before Disconnect, so it is the failed handshake itself that must have closed
        // the socket.
        EXPECT_FALSE(conn->Socket().Sock().IsOpen());
        conn->Disconnect();
    }
    hostsim::RelayEmulator relay;
    ASSERT_TRUE(relay.Start());
    relay.SetRefuse(true);
    ResetCommGlobals();
    g_pMainFrame = frame.hwnd();
    g_pConnectDlg = frame.hwnd();
    UseRelay(relay.port());
    EXPECT_EQ(ConnectThrough(), 0);
    EXPECT_EQ(conn->GetStatusText(), "通过绿色通道连接主站不成功!");
    // A connect that fails outright.
    conn->Disconnect();
    // Only the port changes; the relay stays switched on. Nothing is expected to listen there, so
    // the TCP connect fails before any handshake, which has a text of its own, different from the
    // refusal above.
    g_ProxySettings.relayPorts[0] = FreePort();
    EXPECT_EQ(ConnectThrough(), 0);
    EXPECT_EQ(conn->GetStatusText(), "不能连接到绿色通道!");
}

TEST_F(ProxyTest, SilentPeersTimeOutOnThePlatformClock) {
    // From here the platform clock is virtual, so the timeouts are measured on it rather than in
    // real waiting time.
    loop->UseVirtualTime(1700000000000);
    struct Case {
        const char* name;
        std::uint8_t type;  // 0xFF: relay reached directly
        const char* text;
    };
    const Case cases[] = {{"SOCKS4", kSockTypeSocks4, "代理服务器超时!"},
                          {"SOCKS5", kSockTypeSocks5, "代理服务器超时!"},
                          {"HTTP", kSockTypeHttp, "代理服务器超时!"},
                          {"relay", 0xFF, "绿色通道超时!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetCommGlobals();
        g_pMainFrame = frame.hwnd();
        g_pConnectDlg = frame.hwnd();
        // With no steps and no forward port the stub accepts, then reads and drops everything
        // without ever answering.
        StubPeer silent({}, 0);
        if (c.type == 0xFF) UseRelay(silent.port());
        else UseProxy(c.type, silent.port());
        const std::int64_t start = plat::NowMs();
        EXPECT_EQ(ConnectThrough(), 0);
        EXPECT_EQ(conn->GetStatusText(), c.text);
        // A lower bound only: it catches a handshake that reports a timeout before its step limit
        // has passed.
        EXPECT_GE(plat::NowMs() - start, proto::kHandshakeStepMs);  // virtual milliseconds
        conn->Disconnect();
    }
}

// ---- The real proxy servers ----

class RealProxyTest : public ProxyTest {
protected:
    void SetUp() override {
        ProxyTest::SetUp();
        // The port has to be known before the server starts, because the configuration texts and
        // command lines built by the tests contain it.
        port = FreePort();
        ASSERT_NE(port, 0);
    }
    // Starts the server (a failure in CI, a skip elsewhere, when it cannot be).
    void StartOrSkip(const std::string& program, const std::vector<std::string>& argv) {
        StartProxyOrSkip(server, program, argv, port);
    }
    // After StartOrSkip: the test cannot go on.
    static bool Stopped() { return HasFatalFailure() || IsSkipped(); }
    std::string Conf(const std::string& name, const std::string& text) {
        const auto p = dir.write(name, text);
        return p.string();
    }
    // Connects, checks the link and disconnects, while RoundTrip is a single keep-alive. The
    // second one shows that the tunnel stays up after the first exchange. A failed ASSERT_EQ
    // leaves only this helper, so callers use it as their last connect step.
    void Roundtrip() {
        ASSERT_EQ(ConnectThrough(), 1) << conn->GetStatusText();
        EXPECT_TRUE(RoundTrip());
        EXPECT_TRUE(RoundTrip());
        conn->Disconnect();
    }
    // Writes the configuration into the test's directory and returns its path. The log and pid
    // files go there as well, so nothing is needed outside it.
    std::string Tinyproxy(bool auth) {
        std::string c = "Port " + std::to_string(port) + "\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\n" +
                        "LogFile \"" + (dir / "tinyproxy.log").string() + "\"\nLogLevel Info\n" +
                        "PidFile \"" + (dir / "tinyproxy.pid").string() + "\"\nAllow 127.0.0.1\n";
        if (auth) c += "BasicAuth qova s3cret\n";
        return Conf("tinyproxy.conf", c);
    }

    // Members are destroyed in reverse order, so the server is stopped before the directory with
    // its configuration and log is removed. Keep dir declared ahead of server.
    qtest::TempDir dir;
    ProxyServer server;
    std::uint16_t port = 0;
};

TEST_F(RealProxyTest, TinyproxyHttpConnect) {
    // The -d option keeps tinyproxy in the foreground. If it detached, the spawned process would
    // exit and Start would take that for a failed start.
    StartOrSkip("/usr/bin/tinyproxy", {"/usr/bin/tinyproxy", "-d", "-c", Tinyproxy(false)});
    if (Stopped()) return;
    UseProxy(kSockTypeHttp, port);
    Roundtrip();
}

TEST_F(RealProxyTest, TinyproxyHttpConnectWithBasic) {
    StartOrSkip("/usr/bin/tinyproxy", {"/usr/bin/tinyproxy", "-d", "-c", Tinyproxy(true)});
    if (Stopped()) return;
    // The wrong password goes first, against the same running server, so the later success also
    // shows that a refusal leaves the client able to connect again.
    UseProxy(kSockTypeHttp, port, "qova", "wrong");
    EXPECT_EQ(ConnectThrough(), 0);
    EXPECT_EQ(conn->GetStatusText(), "通过代理连接行情主站不成功!");
    conn->Disconnect();
    UseProxy(kSockTypeHttp, port, "qova", "s3cret");
    Roundtrip();
}

TEST_F(RealProxyTest, TinyproxyToTheRelay) {
    hostsim::RelayEmulator relay;
    ASSERT_TRUE(relay.Start());
    StartOrSkip("/usr/bin/tinyproxy", {"/usr/bin/tinyproxy", "-d", "-c", Tinyproxy(false)});
    if (Stopped()) return;
    UseProxy(kSockTypeHttp, port);
    // Both settings are active: the client asks tinyproxy for the relay's port, then asks the
    // relay for the host.
    UseRelay(relay.port());
    Roundtrip();
    // The round trips would also pass on a path that bypassed the relay; this proves that the
    // relay saw the connect.
    ASSERT_TRUE(relay.WaitForConnects(1, 2000));
}

class DanteTest : public RealProxyTest {
protected:
    // One configuration serves both SOCKS versions. It asks for no login and lets loopback clients
    // connect to loopback targets only.
    void StartDante() {
        std::string c = "logoutput: " + (dir / "danted.log").string() + "\n" +
                        "internal: 127.0.0.1 port = " + std::to_string(port) + "\nexternal: 127.0.0.1\n" +
                        "clientmethod: none\nsocksmethod: none\n";
        // Switching between users takes root's rights, so the two user lines are written only when
        // the test runs as root.
        if (geteuid() == 0) c += "user.privileged: root\nuser.unprivileged: nobody\n";
        c += "client pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n}\n"
             "socks pass {\n  from: 127.0.0.0/8 to: 127.0.0.0/8\n  command: connect\n  protocol: tcp\n}\n";
        StartOrSkip("/usr/sbin/danted", {"/usr/sbin/danted", "-f", Conf("danted.conf", c), "-p",
                                         (dir / "danted.pid").string(), "-N", "1"});
    }
};

TEST_F(DanteTest, Socks4) {
    StartDante();
    if (Stopped()) return;
    UseProxy(kSockTypeSocks4, port);
    Roundtrip();
}

TEST_F(DanteTest, Socks5WithoutAUser) {
    StartDante();
    if (Stopped()) return;
    UseProxy(kSockTypeSocks5, port);
    Roundtrip();
}

TEST_F(RealProxyTest, MicrosocksSocks5WithAUser) {
    // Everything is passed on the command line, so there is no configuration file to write.
    StartOrSkip("/usr/bin/microsocks",
                {"/usr/bin/microsocks", "-i", "127.0.0.1", "-p", std::to_string(port), "-u", "qova", "-P", "s3cret"});
    if (Stopped()) return;
    UseProxy(kSockTypeSocks5, port, "qova", "wrong");
    EXPECT_EQ(ConnectThrough(), 0);
    // A rejected login has its own text, unlike the HTTP proxy above, where a wrong password gives
    // the general connect failure.
    EXPECT_EQ(conn->GetStatusText(), "代理服务器用户验证不成功!");
    conn->Disconnect();
    UseProxy(kSockTypeSocks5, port, "qova", "s3cret");
    Roundtrip();
}

namespace {

// CI (the CI variable set) installs the proxy servers: a missing one fails the
// test there instead of skipping it.
TEST(RealProxyServers, AMissingServerFailsInCi) {
    const char* was = std::getenv("CI");
    // Copied because setenv and unsetenv may invalidate the pointer that getenv returned.
    const std::string saved = was ? was : "";
    for (const char* ci : {"1", ""}) {
        if (*ci)
            setenv("CI", ci, 1);
        else
            unsetenv("CI");
        ProxyServer server;
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // The reporter catches the results raised on this thread, so the deliberate failure
            // does not fail this test. The path does not exist, so the call ends at the access
            // check and starts no process.
            StartProxyOrSkip(server, "/nonexistent/proxyd", {"/nonexistent/proxyd"}, FreePort());
        }
        // Exactly one, because FAIL() returns from its function and the skip after it is not
        // reached.
        ASSERT_EQ(results.size(), 1) << "CI=" << ci;
        const auto& r = results.GetTestPartResult(0);
        if (*ci)
            EXPECT_TRUE(r.fatally_failed()) << r.message();
        else
            EXPECT_TRUE(r.skipped()) << r.message();
        EXPECT_NE(std::string(r.message()).find("/nonexistent/proxyd"), std::string::npos);
    }
    // An unset variable is restored as unset, not as an empty one, which is why was is tested and
    // not saved.
    if (was)
        setenv("CI", saved.c_str(), 1);
    else
        unsetenv("CI");
}

}  // namespace
