/*
 * Exercises the blocking, timed and non-blocking calls of Socket and Listener, and the address
 * parsing and name lookup beside them. Most tests build a connected pair with MakePair, act on one
 * end and check the status, byte count and error code that the other end or the same call reports.
 * The results distinguish success, time-out, would-block, closed by the peer, stopped and error.
 * Where two sides have to move at once, or a wait has to be interrupted, a Thread runs one side
 * and is joined before its result is read.
 */
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/socket.h"
#include "platform/thread.h"

using namespace plat;

// Every address in this file is on loopback.
namespace {

// Both are in milliseconds. kLong is an upper bound that a passing test should not use up; kShort
// is waited out in full wherever a time-out is expected, so it stays small.
constexpr DWORD kLong = 20000;  // must happen
constexpr DWORD kShort = 30;    // must expire

// The listener is kept with the two ends because tests compare its port with the peer address of
// the client.
struct Pair {
    Listener listener;
    Socket client;
    Socket server;
};

// A connected client/server pair over 127.0.0.1.
void MakePair(Pair& p) {
    // ASSERT macros need a function that returns void, so the pair is filled through a reference.
    // Listen without arguments leaves the choice of port to the system, and port() tells which one
    // it was.
    ASSERT_TRUE(p.listener.Listen().ok());
    ASSERT_NE(p.listener.port(), 0);
    SockResult c = p.client.Connect("127.0.0.1", p.listener.port(), kLong);
    ASSERT_TRUE(c.ok()) << SockStatusName(c.status) << " " << c.error;
    // One thread is enough: the kernel completes the handshake in the listener's queue, so Connect
    // returns before Accept is called.
    ASSERT_TRUE(p.listener.Accept(p.server, kLong).ok());
}

std::vector<std::uint8_t> Pattern(std::size_t n) {
    std::vector<std::uint8_t> v(n);
    // i * 7 alone repeats every 256 bytes, which would hide a block lost or moved by that
    // distance. The i / 251 term breaks the repeat: byte 0 is 0, while byte 256 is 1792 + 1, which
    // is 1 modulo 256.
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return v;
}

// A loopback port with nothing listening (taken and given back at once).
std::uint16_t ClosedPort() {
    Listener l;
    EXPECT_TRUE(l.Listen().ok());
    std::uint16_t port = l.port();
    l.Close();
    return port;
}

}  // namespace

TEST(Socket, ConnectSendReceiveRoundTrip) {
    Pair p;
    MakePair(p);
    // Connect takes a time-out but must hand back a socket in blocking mode.
    EXPECT_FALSE(p.client.IsNonBlocking());
    EXPECT_EQ(p.client.PeerAddress().ToString(), "127.0.0.1:" + std::to_string(p.listener.port()));
    // The system picked the client's port, so the two ends are matched by comparing what each
    // reports.
    EXPECT_EQ(p.server.PeerAddress().port(), p.client.LocalAddress().port());

    const std::string hello = "hello host";
    SockResult s = p.client.Send(hello.data(), hello.size());
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(s.bytes, hello.size());
    // A single Receive takes what is there, so the data has to have arrived first.
    ASSERT_TRUE(p.server.WaitReadable(kLong).ok());
    char buf[64] = {};
    SockResult r = p.server.Receive(buf, sizeof(buf));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(std::string(buf, r.bytes), hello);  // loopback delivers a small send whole
}

TEST(Socket, SendAllAndReceiveExactMoveEveryByte) {
    struct Case {
        std::size_t size;
        std::size_t maxPiece;
    };
    // With pieces of at most 128 bytes, 1000 bytes need at least 8 sends; 70000 bytes in pieces of
    // 4096 need at least 18. The last case is 3145728 bytes.
    const Case cases[] = {{0, 0}, {1, 0}, {1000, 128}, {70000, 4096}, {3 << 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size=" << c.size << " piece=" << c.maxPiece);
        Pair p;
        MakePair(p);
        const std::vector<std::uint8_t> out = Pattern(c.size);
        SockResult sent;
        // The largest case is larger than the socket buffers: the sender waits for the reader.
        Thread writer([&] { sent = p.client.SendAll(out.data(), out.size(), kLong, c.maxPiece); });
        // The extra element keeps the vector non-empty when the size is 0. It is removed again
        // before the comparison.
        std::vector<std::uint8_t> in(c.size + 1, 0xEE);
        SockResult got = p.server.ReceiveExact(in.data(), c.size, kLong);
        // The writer fills sent, so it must have ended before sent is read. The limit is 5 s
        // longer than the one inside SendAll, which lets a send that times out report that first.
        ASSERT_TRUE(writer.Join(kLong + 5000));
        ASSERT_TRUE(sent.ok()) << SockStatusName(sent.status);
        EXPECT_EQ(sent.bytes, c.size);
        ASSERT_TRUE(got.ok()) << SockStatusName(got.status);
        EXPECT_EQ(got.bytes, c.size);
        in.pop_back();
        EXPECT_TRUE(in == out);
    }
}

TEST(Socket, ConnectToClosedPortIsRefused) {
    Socket s;
    SockResult r = s.Connect("127.0.0.1", ClosedPort(), kLong);
    EXPECT_EQ(r.status, SockStatus::kError);
    EXPECT_EQ(r.error, ECONNREFUSED);
    // A failed connect must not leave a descriptor behind.
    EXPECT_FALSE(s.IsOpen());
}

// A listener that never accepts and has a full queue drops new handshakes, so a
// connect to it can only end by its time-out.
TEST(Socket, ConnectTimesOutAgainstAFullBacklog) {
    Listener l;
    ASSERT_TRUE(l.Listen(0, 0).ok());
    // The sockets stay open for the whole test; closing one could free the queue place it holds.
    std::vector<Socket> held(8);
    // The first connection fits into the queue.
    ASSERT_TRUE(held[0].Connect("127.0.0.1", l.port(), kLong).ok());
    SockResult r;
    std::size_t i = 1;
    // How many connections fit is up to the kernel, so the loop goes on until one fails. After it,
    // i is the index of the failed socket, or 8 if none failed.
    for (; i < held.size(); ++i) {
        // Short, because this time-out is the expected end and is waited out in full.
        r = held[i].Connect("127.0.0.1", l.port(), 200);
        if (!r.ok()) break;
    }
    if (r.status == SockStatus::kError && r.error == ECONNREFUSED)
        GTEST_SKIP() << "this kernel refuses on a full queue (tcp_abort_on_overflow)";
    ASSERT_LT(i, held.size()) << "the queue never filled";
    EXPECT_EQ(r.status, SockStatus::kTimedOut) << SockStatusName(r.status) << " " << r.error;
    EXPECT_FALSE(held[i].IsOpen());
}

TEST(Socket, ConnectStartFinishesWhenWritable) {
    Listener l;
    ASSERT_TRUE(l.Listen().ok());
    Socket s;
    SockResult r = s.ConnectStart("127.0.0.1", l.port());
    // On loopback the connect may be complete at once or still under way; both are valid.
    ASSERT_TRUE(r.ok() || r.status == SockStatus::kInProgress) << SockStatusName(r.status);
    EXPECT_TRUE(s.IsNonBlocking());
    ASSERT_TRUE(s.WaitWritable(kLong).ok());
    // Writable only means that the attempt has ended. FinishConnect tells whether it succeeded,
    // and must also accept a connect that was complete from the start.
    EXPECT_TRUE(s.FinishConnect().ok());
    Socket server;
    EXPECT_TRUE(l.Accept(server, kLong).ok());

    // A refusal shows at once or through FinishConnect after the socket turns writable.
    Socket refused;
    r = refused.ConnectStart("127.0.0.1", ClosedPort());
    // Only an attempt still in progress may be finished; otherwise r already holds the refusal.
    if (r.status == SockStatus::kInProgress) {
        ASSERT_TRUE(refused.WaitWritable(kLong).ok());
        r = refused.FinishConnect();
    }
    EXPECT_EQ(r.status, SockStatus::kError);
    EXPECT_EQ(r.error, ECONNREFUSED);
}

TEST(Socket, NonBlockingReceiveAndSendWouldBlock) {
    Pair p;
    MakePair(p);
    ASSERT_TRUE(p.client.SetNonBlocking(true).ok());
    ASSERT_TRUE(p.server.SetNonBlocking(true).ok());

    char c;
    // The peer is connected and silent, which must be told apart from a closed connection.
    EXPECT_EQ(p.server.Receive(&c, 1).status, SockStatus::kWouldBlock);

    // Nobody reads: the buffers fill up and a send would block.
    const std::vector<std::uint8_t> chunk = Pattern(4096);
    std::size_t queued = 0;
    SockResult s;
    // The bound ends the loop after about 400 MB if the buffers never fill.
    for (int i = 0; i < 100000; ++i) {
        s = p.client.Send(chunk.data(), chunk.size());
        if (!s.ok()) break;
        // A send may take only part of the chunk, so the bytes reported are added up, not the
        // chunk size.
        queued += s.bytes;
    }
    ASSERT_EQ(s.status, SockStatus::kWouldBlock);
    EXPECT_GT(queued, 0u);

    // SendAll on the full socket can only time out, and says how much went out.
    const std::vector<std::uint8_t> big = Pattern(65536);
    // Unlike Send, SendAll waits for room even on a non-blocking socket, so it ends with kTimedOut
    // and not kWouldBlock.
    SockResult all = p.client.SendAll(big.data(), big.size(), kShort);
    EXPECT_EQ(all.status, SockStatus::kTimedOut);
    EXPECT_LT(all.bytes, big.size());
    std::vector<std::uint8_t> first(chunk.size());
    ASSERT_TRUE(p.server.ReceiveExact(first.data(), first.size(), kLong).ok());
    EXPECT_TRUE(first == chunk) << "what was queued arrives intact";
    // Recovering from the full window is left to SendAllAndReceiveExactMoveEveryByte:
    // some TCP stacks reopen a zero window only after a slow probe.
}

TEST(Socket, PeerShutdownAndPartialReads) {
    Pair p;
    MakePair(p);
    // Partial data, then nothing: the exact read times out and reports what came.
    ASSERT_TRUE(p.client.SendAll("abc", 3).ok());
    // The three bytes must have arrived before the short read starts; otherwise its 30 ms could
    // run out before the data came.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLong);
    while (p.server.Available() < 3 && std::chrono::steady_clock::now() < until) Sleep(1);
    char buf[8] = {};
    SockResult r = p.server.ReceiveExact(buf, 5, kShort);
    EXPECT_EQ(r.status, SockStatus::kTimedOut);
    // A timed-out read has still consumed its bytes: "abc" is gone from the stream, so the next
    // read begins with "de".
    EXPECT_EQ(r.bytes, 3u);

    // Half close: the server sees the end, can still answer.
    ASSERT_TRUE(p.client.SendAll("de", 2).ok());
    ASSERT_TRUE(p.client.Shutdown(ShutdownHow::kSend).ok());
    // Five bytes are asked for and two come before the end of the stream. The status is kClosed,
    // and bytes says how much of buf is valid.
    r = p.server.ReceiveExact(buf, 5, kLong);
    EXPECT_EQ(r.status, SockStatus::kClosed);
    EXPECT_EQ(r.bytes, 2u);
    EXPECT_EQ(std::string(buf, 2), "de");
    EXPECT_TRUE(p.server.WaitReadable(0).ok()) << "end of stream counts as readable";
    // The end of the stream is not used up by reporting it; a further read gives it again.
    EXPECT_EQ(p.server.Receive(buf, sizeof(buf)).status, SockStatus::kClosed);

    // The client closed only its sending side, so the other direction still works.
    ASSERT_TRUE(p.server.SendAll("ok", 2).ok());
    r = p.client.ReceiveExact(buf, 2, kLong);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(std::string(buf, 2), "ok");
    EXPECT_EQ(p.client.Available(), 0);

    // After the server closes, a send fails with an error code and no SIGPIPE.
    p.server.Close();
    SockResult s;
    const std::vector<std::uint8_t> data = Pattern(65536);
    // The first sends may succeed, because the kernel accepts data before the peer's reset
    // arrives. The loop repeats until the error shows.
    for (int i = 0; i < 100; ++i) {
        s = p.client.SendAll(data.data(), data.size(), kLong);
        if (!s.ok()) break;
    }
    EXPECT_EQ(s.status, SockStatus::kError);
    // Which of the two codes appears depends on when the reset is noticed.
    EXPECT_TRUE(s.error == EPIPE || s.error == ECONNRESET) << s.error;
}

TEST(Socket, WaitReadableOnSeveralSockets) {
    Pair a, b, c;
    MakePair(a);
    MakePair(b);
    MakePair(c);
    // The -1 is skipped but keeps its place. Results are positions in this list, so b is 2 and c
    // is 3.
    const std::vector<int> fds = {a.server.fd(), -1, b.server.fd(), c.server.fd()};
    // Starts with a stale value to show that a time-out clears the list.
    std::vector<std::size_t> ready{99};
    EXPECT_EQ(WaitReadable(fds, kShort, &ready).status, SockStatus::kTimedOut);
    EXPECT_TRUE(ready.empty());

    ASSERT_TRUE(b.client.SendAll("x", 1).ok());
    SockResult r = WaitReadable(fds, kLong, &ready);
    ASSERT_TRUE(r.ok());
    // For this call bytes holds the number of ready sockets, not an amount of data.
    EXPECT_EQ(r.bytes, 1u);
    EXPECT_EQ(ready, (std::vector<std::size_t>{2}));

    c.client.Close();  // a peer close is readable too
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLong);
    // The byte sent to b is never read, so each wait returns at once, perhaps before the close of
    // c has arrived. Hence the repeat until both are ready, with a pause between rounds.
    do {
        r = WaitReadable(fds, kLong, &ready);
        if (r.ok() && ready.size() == 2) break;
        Sleep(1);
    } while (std::chrono::steady_clock::now() < until);
    EXPECT_EQ(ready, (std::vector<std::size_t>{2, 3}));
    // With nothing to watch the call still ends as a time-out, and the list of ready sockets may
    // be left out.
    EXPECT_EQ(WaitReadable(std::vector<int>{}, kShort).status, SockStatus::kTimedOut);
}

TEST(Socket, BlockingWaitsEndWhenTheThreadIsAskedToStop) {
    Pair p;
    MakePair(p);
    // No client ever connects to it, so Accept can end only through the stop request.
    Listener idle;
    ASSERT_TRUE(idle.Listen().ok());
    struct Wait {
        const char* what;
        std::function<SockResult()> call;
    };
    char buf[4];
    // The three calls have no time limit and nothing arrives for them, so a wait that missed the
    // request would hang until Join gives up. They can share buf because they run one after
    // another.
    const std::vector<Wait> waits = {
        {"ReceiveExact", [&] { return p.server.ReceiveExact(buf, sizeof(buf), kInfinite); }},
        {"WaitReadable", [&] { return p.server.WaitReadable(kInfinite); }},
        {"Accept", [&] {
             Socket s;
             return idle.Accept(s, kInfinite);
         }},
    };
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.what);
        SockResult got;
        // Set before the call, so the request may come just before the wait or during it. Both
        // must end in kStopped.
        std::atomic<bool> started{false};
        Thread t([&] {
            started = true;
            got = w.call();
        });
        while (!started) Sleep(1);
        t.RequestStop();
        // Joined first because got is written by the thread.
        ASSERT_TRUE(t.Join(kLong));
        EXPECT_EQ(got.status, SockStatus::kStopped);
    }
}

TEST(Socket, NoDelayAndMoves) {
    Pair p;
    MakePair(p);
    ASSERT_TRUE(p.client.SetNoDelay(true).ok());
    int v = 0;
    socklen_t len = sizeof(v);
    // Asks the kernel directly, so the check does not depend on the class's own report.
    ASSERT_EQ(getsockopt(p.client.fd(), IPPROTO_TCP, TCP_NODELAY, &v, &len), 0);
    EXPECT_NE(v, 0);

    int fd = p.client.fd();
    Socket moved(std::move(p.client));
    EXPECT_EQ(moved.fd(), fd);
    // A moved-from socket holds no descriptor, so the connection has a single owner and is closed
    // once.
    EXPECT_EQ(p.client.fd(), -1);
    Socket other;
    other = std::move(moved);
    EXPECT_EQ(other.fd(), fd);
    // Release gives up the descriptor without closing it. The send through adopt proves that the
    // connection survived both moves and the release.
    int raw = other.Release();
    EXPECT_FALSE(other.IsOpen());
    Socket adopt(raw);
    EXPECT_TRUE(adopt.SendAll("z", 1).ok());
}

TEST(Socket, OperationsOnAClosedSocketReturnEbadf) {
    Socket s;
    char b[1] = {};
    // Every call must report EBADF by itself, including those given a time-out of 0, which would
    // otherwise be expected to time out.
    const SockResult results[] = {
        s.Send(b, 1),          s.SendAll(b, 1),         s.Receive(b, 1),
        s.ReceiveExact(b, 1, 0), s.WaitReadable(0),     s.WaitWritable(0),
        s.Shutdown(ShutdownHow::kBoth), s.SetNoDelay(true), s.SetNonBlocking(true),
        s.FinishConnect(),
    };
    for (const SockResult& r : results) {
        EXPECT_EQ(r.status, SockStatus::kError);
        EXPECT_EQ(r.error, EBADF);
    }
    // -1 marks the failure, since 0 is a valid answer for an open socket with nothing to read.
    EXPECT_EQ(s.Available(), -1);
    EXPECT_EQ(s.PeerAddress().length, 0u);
    Listener l;
    Socket out;
    EXPECT_EQ(l.Accept(out, 0).error, EBADF);
}

TEST(Socket, AcceptTimesOutWithoutAClient) {
    Listener l;
    ASSERT_TRUE(l.Listen().ok());
    Socket s;
    // A limit of 0 checks once without waiting and must give the same status as a wait that runs
    // out.
    EXPECT_EQ(l.Accept(s, 0).status, SockStatus::kTimedOut);
    EXPECT_EQ(l.Accept(s, kShort).status, SockStatus::kTimedOut);
    EXPECT_FALSE(s.IsOpen());
}

TEST(SocketResolve, DottedIPv4) {
    struct Case {
        const char* text;
        bool ok;
        std::array<std::uint8_t, 4> bytes;
    };
    // Exactly four decimal parts from 0 to 255 are accepted, with no leading zero, blank or
    // missing part. The last case has a part too long for a 32-bit number, which must not wrap
    // into range.
    const Case cases[] = {
        {"127.0.0.1", true, {127, 0, 0, 1}},
        {"0.0.0.0", true, {0, 0, 0, 0}},
        {"255.255.255.255", true, {255, 255, 255, 255}},
        {"1.2.3", false, {}},
        {"1.2.3.4.5", false, {}},
        {"256.0.0.1", false, {}},
        {"01.2.3.4", false, {}},  // no octal guesses
        {" 1.2.3.4", false, {}},
        {"1.2.3.4 ", false, {}},
        {"1.2.3.", false, {}},
        {"a.b.c.d", false, {}},
        {"localhost", false, {}},
        {"", false, {}},
        {"1111111111111111.1.1.1", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Filled with 9s so that a success which writes nothing is noticed, even for 0.0.0.0.
        // After a refusal the contents are not checked.
        std::array<std::uint8_t, 4> out{9, 9, 9, 9};
        EXPECT_EQ(ParseDottedIPv4(c.text, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.bytes);
        }
    }
}

TEST(SocketResolve, NamesAndNumbers) {
    std::vector<SockAddr> addrs;
    ASSERT_TRUE(Resolve("127.0.0.1", 7709, addrs).ok());
    ASSERT_EQ(addrs.size(), 1u);
    EXPECT_EQ(addrs[0].family(), AF_INET);
    EXPECT_EQ(addrs[0].ToString(), "127.0.0.1:7709");

    // Optional, because a machine without IPv6 may fail here. The brackets keep the colons of the
    // address apart from the port.
    if (Resolve("::1", 80, addrs).ok()) {
        EXPECT_EQ(addrs[0].ToString(), "[::1]:80");
    }

    SockResult r = Resolve("", 1, addrs);
    EXPECT_EQ(r.status, SockStatus::kNotResolved);
    // The list still held the earlier addresses, so this shows that a failed lookup empties it.
    EXPECT_TRUE(addrs.empty());

    std::array<std::uint8_t, 4> ip{};
    ASSERT_TRUE(ResolveIPv4("10.1.2.3", ip).ok());  // dotted text is taken as is, no lookup
    EXPECT_EQ(ip, (std::array<std::uint8_t, 4>{10, 1, 2, 3}));
    EXPECT_EQ(ResolveIPv4("", ip).status, SockStatus::kNotResolved);

    // "localhost" must come from the hosts file, so that no name server is asked.
    std::ifstream hosts("/etc/hosts");
    std::stringstream text;
    text << hosts.rdbuf();
    // Skipping ends the test here, so the checks that need no hosts entry come first.
    if (text.str().find("localhost") == std::string::npos) GTEST_SKIP() << "no localhost in /etc/hosts";
    ASSERT_TRUE(ResolveIPv4("localhost", ip).ok());
    // Only the first byte is compared, since the whole 127 network is loopback.
    EXPECT_EQ(ip[0], 127);
    Listener l;
    ASSERT_TRUE(l.Listen().ok());
    Socket s;
    SockResult c = s.Connect("localhost", l.port(), kLong);
    EXPECT_TRUE(c.ok()) << SockStatusName(c.status) << " " << c.error;
}
