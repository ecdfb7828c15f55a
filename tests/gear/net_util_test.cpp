/*
 * Runs DirectConnect and SendToSocket against real sockets on the loopback, with no outside
 * network needed. A server thread accepts one connection and records what it receives, and the
 * test reads that record only after join. The tests cover a plain connection, failures that must
 * leave the socket closed with a status text, and a SOCKS5 handshake whose request is compared
 * byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "libs/gear/net_util.h"
#include "platform/clock.h"
#include "platform/socket.h"

namespace {

gear::ProxyRecord NoProxy() {
    gear::ProxyRecord p;
    // Zeroing gives hasProxy 0 and an empty proxyIP, so a test sets just the fields it needs.
    std::memset(&p, 0, sizeof p);
    return p;
}

TEST(NetUtilTest, DirectConnectAndSend) {
    // Port 0 lets the system choose a free port, which l.port() then reports.
    plat::Listener l;
    ASSERT_TRUE(l.Listen(0).ok());
    std::vector<std::uint8_t> got(5);
    std::thread server([&] {
        plat::Socket s;
        if (l.Accept(s, 3000).ok()) s.ReceiveExact(got.data(), got.size(), 3000);
    });
    plat::Socket sock;
    DWORD tick = 0;
    std::string status;
    const DWORD before = plat::GetTickCount();
    EXPECT_EQ(gear::DirectConnect(&sock, NoProxy(), "127.0.0.1", l.port(), &tick, &status), 1);
    const DWORD after = plat::GetTickCount();
    EXPECT_GE(tick, before);  // the connect time is stamped while connecting
    EXPECT_LE(tick, after);
    EXPECT_TRUE(sock.IsOpen());
    EXPECT_EQ(gear::SendToSocket(sock, "hello", 5), 5);
    server.join();
    EXPECT_EQ(std::string(got.begin(), got.end()), "hello");
}

TEST(NetUtilTest, FailuresCloseTheSlot) {
    plat::Listener l;
    ASSERT_TRUE(l.Listen(0).ok());
    // The port was free a moment ago and is closed again, so a connection to it is refused.
    const auto dead = l.port();
    l.Close();
    struct Case {
        const char* what;
        const char* address;
        int port;
        bool proxy;
    } cases[] = {
        {"nothing listens", "127.0.0.1", dead, false},
        {"port 0", "127.0.0.1", 0, false},
        {"port 65536", "127.0.0.1", 65536, false},
        {"empty address", "", 80, false},
        {"proxy without address", "127.0.0.1", 80, true},
    };
    for (const auto& c : cases) {
        gear::ProxyRecord p = NoProxy();
        // proxyIP stays empty, which makes the last case a proxy without an address.
        p.hasProxy = c.proxy ? 1 : 0;
        plat::Socket sock;
        std::string status;
        EXPECT_EQ(gear::DirectConnect(&sock, p, c.address, c.port, nullptr, &status), 0) << c.what;
        EXPECT_FALSE(sock.IsOpen()) << c.what;
        EXPECT_FALSE(status.empty()) << c.what;
    }
    // Without a slot the call returns 0, and the null status pointer must be tolerated.
    EXPECT_EQ(gear::DirectConnect(nullptr, NoProxy(), "127.0.0.1", 80, nullptr, nullptr), 0);
    plat::Socket closed;
    EXPECT_EQ(gear::SendToSocket(closed, "x", 1), -1);
}

// A SOCKS5 server of one connection: no authentication, then CONNECT by IPv4.
TEST(NetUtilTest, Socks5HandshakeReachesTheTarget) {
    plat::Listener proxy;
    ASSERT_TRUE(proxy.Listen(0).ok());
    std::vector<std::uint8_t> request;
    // Every wait has a time limit and each failure returns early, so a broken handshake shows up
    // as a wrong request instead of a hang in join.
    std::thread server([&] {
        plat::Socket s;
        if (!proxy.Accept(s, 3000).ok()) return;
        // Version, method count and two offered methods make four bytes.
        std::uint8_t hello[4];
        if (!s.ReceiveExact(hello, 4, 3000).ok()) return;
        const std::uint8_t choice[2] = {5, 0};
        s.SendAll(choice, 2, 3000);
        request.resize(10);
        if (!s.ReceiveExact(request.data(), 10, 3000).ok()) return;
        const std::uint8_t ok[10] = {5, 0, 0, 1, 127, 0, 0, 1, 0, 80};
        s.SendAll(ok, sizeof ok, 3000);
        // Holds the connection open until the client closes it, or for one second at most.
        s.WaitReadable(1000);
    });
    gear::ProxyRecord p = NoProxy();
    p.hasProxy = 1;
    p.sockType = 1;
    p.proxyPort = proxy.port();
    std::strcpy(p.proxyIP, "127.0.0.1");
    plat::Socket sock;
    EXPECT_EQ(gear::DirectConnect(&sock, p, "127.0.0.2", 7709, nullptr, nullptr), 1);
    sock.Close();
    server.join();
    // Version 5, CONNECT, reserved 0, address type IPv4, the target address, then the port with
    // its high byte first: 7709 is 0x1E1D.
    EXPECT_EQ(request, (std::vector<std::uint8_t>{5, 1, 0, 1, 127, 0, 0, 2, 0x1E, 0x1D}));
}

}  // namespace
