// The connection against the simulated host over loopback: replies, the queue,
// the send kinds and stopping.
#include <gtest/gtest.h>

#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "comm_fixture.h"
#include "core/globals.h"
#include "core/session_clock.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace commtest;

namespace {

std::vector<std::uint8_t> Bytes(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed ^ (i * 13));
    return b;
}

// Threads of the process named as the link's receive and request threads.
int LinkThreadsRunning() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name == "qova-recv" || name == "qova-req") ++n;
    }
    return n;
}

// Answers nothing, so every direct request stays unanswered.
hostsim::Script Silent() {
    return [](const hostsim::ReceivedRequest&) { return std::optional<std::vector<hostsim::Write>>{std::vector<hostsim::Write>{}}; };
}

}  // namespace

class ConnectionTest : public CommTest {};

TEST_F(ConnectionTest, KeepAliveTravelsBothWays) {
    ASSERT_TRUE(ConnectDirect(*conn));
    EXPECT_EQ(conn->Connect(), 1);  // already up: nothing happens
    ASSERT_EQ(SendKeepAlive(*conn), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 1; }));
    const auto reqs = host.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(+reqs[0].header.flags, proto::kRequestFlagsMain);
    EXPECT_EQ(+reqs[0].header.tag, 40);
    EXPECT_EQ(+reqs[0].header.mode, 2);
    EXPECT_EQ(+reqs[0].header.bodyLength, 2);
    EXPECT_EQ(+frame.replies[0].header.tag, 40);
    EXPECT_EQ(+frame.replies[0].header.seqId, 1);
    EXPECT_EQ(conn->ReplySinceSend(), 1);
    EXPECT_EQ(conn->Outstanding(), 0);
    EXPECT_EQ(g_TrafficBytesSent.load(), 2u);
    EXPECT_EQ(g_TrafficBytesReceived.load(), 16u + proto::kKeepAliveReplyBody);
}

TEST_F(ConnectionTest, RepliesArriveWhateverTheReadsCutThemInto) {
    const auto small = Bytes(100, 1), big = Bytes(30000, 2);
    host.SetScript([&](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        const std::uint16_t s = r.header.seqId, t = r.header.tag;
        if (r.code() == 1) {  // two replies in one write
            auto a = hostsim::BuildReply(s, t, small), b = hostsim::BuildReply(s + 1, t, Bytes(3, 9));
            a.insert(a.end(), b.begin(), b.end());
            return std::vector<hostsim::Write>{{a, 0}};
        }
        if (r.code() == 2)  // one reply over three writes
            return hostsim::SplitWrites(hostsim::BuildReply(s, t, small), {7, 60}, 30);
        hostsim::ReplyOptions o;
        o.compress = true;
        return std::vector<hostsim::Write>{{hostsim::BuildReply(s, t, big, o), 0}};
    });
    ASSERT_TRUE(ConnectDirect(*conn));
    ASSERT_EQ(SendTagged(*conn, 100, 1, 0x0401), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 2; }));
    EXPECT_EQ(+frame.replies[0].header.seqId, 0x0401);
    EXPECT_EQ(frame.replies[0].body, small);
    EXPECT_EQ(+frame.replies[1].header.seqId, 0x0402);

    ASSERT_EQ(SendTagged(*conn, 100, 2, 0x0403), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 3; }));
    PumpFor(50);
    EXPECT_EQ(frame.replies.size(), 3u);
    EXPECT_EQ(frame.replies[2].body, small);

    ASSERT_EQ(SendTagged(*conn, 100, 3, 0x0404), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 4; }));
    EXPECT_EQ(std::size_t{frame.replies[3].header.unpackedLength}, big.size());
    EXPECT_EQ(frame.replies[3].body, big);
}

TEST_F(ConnectionTest, OversizeHeaderDropsTheLinkOnTheUiThread) {
    g_MainHostOnline = 1;
    g_MainFrameReady = 1;
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        hostsim::ReplyOptions o;
        o.announceBody = 65535;
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, Bytes(64, 1), o), 0}};
    });
    ASSERT_TRUE(ConnectDirect(*conn));
    ASSERT_EQ(SendTagged(*conn, 100, 7), 0);
    ASSERT_TRUE(PumpUntil([&] { return !conn->IsConnected(); }));
    EXPECT_TRUE(frame.replies.empty());
    EXPECT_EQ(frame.disconnected, 1);
    // The frame is ready and the login done: reconnect now, or later in the pre-opening period.
    const bool preOpen = IsPreOpenTime() != 0;
    PumpUntil([&] { return frame.reconnectMain + frame.sessionTimer == 1; }, 1000);
    EXPECT_EQ(preOpen ? frame.sessionTimer : frame.reconnectMain, 1);
    EXPECT_EQ(conn->Socket().ReceiveThread(), nullptr);
}

TEST_F(ConnectionTest, BodyThatDoesNotInflateIsDroppedButTheQueueGoesOn) {
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        hostsim::ReplyOptions o;
        o.corruptPacked = r.code() == 1;
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, Bytes(50, 3), o), 0}};
    });
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    ASSERT_EQ(SendTagged(*conn, 0x0101, 1), 0);
    ASSERT_EQ(SendTagged(*conn, 0x0101, 2), 0);
    ASSERT_TRUE(conn->WakeRequestThread());
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 1; }));
    EXPECT_EQ(host.RequestCount(), 2u);
    EXPECT_EQ(frame.replies[0].body, Bytes(50, 3));  // only the sound reply was handed on
    EXPECT_EQ(conn->GetQueuedCount(), 0);
}

TEST_F(ConnectionTest, QueueHoldsAtMost128AndRefusesLongBodies) {
    ASSERT_TRUE(ConnectDirect(*conn));
    for (int i = 0; i < 129; ++i) ASSERT_EQ(SendTagged(*conn, 0x0201, 1000 + i), 0) << i;
    EXPECT_EQ(conn->GetQueuedCount(), 128);
    const std::uint64_t sent = g_TrafficBytesSent.load();
    EXPECT_EQ(SendTagged(*conn, 40, 9, 1, 1, proto::kMaxRequestBody + 1), -1);
    EXPECT_EQ(SendTagged(*conn, 0x0201, 9, 1, 1, proto::kMaxRequestBody + 1), -1);
    EXPECT_EQ(g_TrafficBytesSent.load(), sent);
    EXPECT_EQ(conn->GetQueuedCount(), 128);
    conn->SetQueuedCount(0);
    EXPECT_EQ(conn->GetQueuedCount(), 0);
}

// The 129th request is dropped: the queue sends the 128 in their order, the last
// slot still holding the 128th, never the 129th.
TEST_F(ConnectionTest, TheDroppedRequestLeavesTheLastSlotAlone) {
    host.SetScript([](const hostsim::ReceivedRequest& r) {
        return std::optional<std::vector<hostsim::Write>>{
            std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, Bytes(2, 0)), 0}}};
    });
    ASSERT_TRUE(ConnectDirect(*conn));
    for (int i = 0; i < 129; ++i) ASSERT_EQ(SendTagged(*conn, 0x0201, static_cast<std::uint16_t>(1000 + i)), 0) << i;
    ASSERT_TRUE(conn->WakeRequestThread());  // each reply sends the next one
    ASSERT_TRUE(PumpUntil([&] { return conn->GetQueuedCount() == 0 && frame.replies.size() == 128; }, 10000));
    PumpFor(30);
    const auto reqs = host.Requests();
    ASSERT_EQ(reqs.size(), 128u);
    for (int i = 0; i < 128; ++i) EXPECT_EQ(reqs[static_cast<std::size_t>(i)].code(), 1000 + i) << i;
}

TEST_F(ConnectionTest, QueuedRequestsLeaveOneAtATimeAfterEachReply) {
    // Unit requests are answered only when the test says so.
    host.SetScript(Silent());
    ASSERT_TRUE(ConnectDirect(*conn));
    for (std::uint16_t code = 1; code <= 3; ++code) ASSERT_EQ(SendTagged(*conn, 0x0301, code, 0x0800 + code), 0);
    EXPECT_EQ(host.RequestCount(), 0u);  // queued requests wait for the request thread

    ASSERT_TRUE(conn->WakeRequestThread());  // the 100 ms tick while the queue is idle
    ASSERT_TRUE(host.WaitForRequests(1, 5000));
    ASSERT_TRUE(PumpUntil([&] { return conn->GetQueuedCount() == 2; }));
    EXPECT_EQ(conn->QueueIdle(), 0);
    for (int tick = 0; tick < 5; ++tick) EXPECT_FALSE(conn->WakeRequestThread());
    EXPECT_EQ(conn->GetQueuedCount(), 2);

    const auto first = host.Requests()[0];
    EXPECT_EQ(first.code(), 1);
    ASSERT_TRUE(host.Push(hostsim::BuildReply(first.header.seqId, first.header.tag, Bytes(4, 1))));
    // The reply of a queued request sets the queue idle and sends the next one at once.
    ASSERT_TRUE(PumpUntil([&] { return host.RequestCount() == 2 && frame.replies.size() == 1; }));
    EXPECT_EQ(conn->GetQueuedCount(), 1);
    EXPECT_EQ(host.Requests()[1].code(), 2);
    EXPECT_EQ(+host.Requests()[1].header.seqId, 0x0802);
}

TEST_F(ConnectionTest, DirectKindsHaveTheirLimits) {
    host.SetScript(Silent());
    ASSERT_TRUE(ConnectDirect(*conn));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SendTagged(*conn, i % 2 ? 40 : 255, 9), 0);
    EXPECT_EQ(SendTagged(*conn, 99, 9), -1);
    EXPECT_EQ(SendTagged(*conn, 100, 9), -1);
    // The resend kind goes on up to 8 outstanding.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(SendTagged(*conn, 10, 9), 0);
        EXPECT_EQ(conn->GetResendState(), 1);
        ResetResendStates();
    }
    EXPECT_EQ(conn->Outstanding(), 8);
    EXPECT_EQ(SendTagged(*conn, 11, 9), -1);
    ASSERT_TRUE(host.WaitForRequests(8, 5000));
}

TEST_F(ConnectionTest, NewerResendRequestIsParkedAndSentAfterTheReply) {
    host.SetScript(Silent());
    ASSERT_TRUE(ConnectDirect(*conn));
    frame.onReply = [&](const ArrivedReply& r) {
        if (r.header.tag == 10 || r.header.tag == 11) conn->ResendParked();
    };
    ASSERT_EQ(SendTagged(*conn, 10, 1), 0);
    ASSERT_EQ(SendTagged(*conn, 10, 2), 0);
    EXPECT_EQ(conn->GetResendState(), 2);
    ASSERT_EQ(SendTagged(*conn, 11, 3), 0);  // replaces the parked copy
    ASSERT_TRUE(host.WaitForRequests(1, 5000));
    EXPECT_EQ(host.RequestCount(), 1u);

    const auto first = host.Requests()[0];
    hostsim::ReplyOptions more;
    more.part = proto::kPartMoreFollows;  // a first part changes nothing yet
    ASSERT_TRUE(host.Push(hostsim::BuildReply(first.header.seqId, 10, Bytes(2, 0), more)));
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 1; }));
    EXPECT_EQ(conn->GetResendState(), 2);
    ASSERT_TRUE(host.Push(hostsim::BuildReply(first.header.seqId, 10, Bytes(2, 0))));
    ASSERT_TRUE(PumpUntil([&] { return host.RequestCount() == 2; }));
    EXPECT_EQ(host.Requests()[1].code(), 3);
    EXPECT_EQ(+host.Requests()[1].header.tag, 11);
    EXPECT_EQ(conn->GetResendState(), 1);
    PumpFor(30);
    EXPECT_EQ(host.RequestCount(), 2u);  // sent once
}

TEST_F(ConnectionTest, KeepAliveWaitsForTheAnswerToTheLastDirectRequest) {
    host.SetScript(Silent());
    ASSERT_TRUE(ConnectDirect(*conn));
    EXPECT_EQ(SendKeepAlive(*conn), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SendKeepAlive(*conn), -1);
    ASSERT_TRUE(host.WaitForRequests(1, 5000));
    PumpFor(30);
    EXPECT_EQ(host.CountCode(proto::kCodeKeepAlive), 1u);
    EXPECT_EQ(conn->Outstanding(), 1);
}

TEST_F(ConnectionTest, DisconnectReleasesAReceiveThreadBlockedInTheHandOver) {
    ASSERT_TRUE(ConnectDirect(*conn));
    ASSERT_EQ(SendKeepAlive(*conn), 0);
    CReceiveThread* rt = conn->Socket().ReceiveThread();
    ASSERT_NE(rt, nullptr);
    // Wait, without pumping, until the receive thread waits for the UI thread.
    // Pump only when it has not got there yet; should a pump hand a reply over
    // in the meantime, ask again.
    bool blocked = false;
    for (int i = 0; i < 50 && !blocked; ++i) {
        for (int j = 0; j < 200 && !blocked; ++j) {
            blocked = rt->IsHandingOver();
            if (!blocked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (blocked) break;
        loop->PumpMessages();
        if (!frame.replies.empty()) {
            frame.replies.clear();
            ASSERT_EQ(SendKeepAlive(*conn), 0);
        }
    }
    ASSERT_TRUE(blocked);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(conn->Disconnect(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(LinkThreadsRunning(), 0) << "a receive or request thread was left behind";
    EXPECT_EQ(conn->Socket().ReceiveThread(), nullptr);
    EXPECT_EQ(conn->ReqThread(), nullptr);
    EXPECT_FALSE(conn->IsConnected());
    loop->PumpMessages();
    EXPECT_TRUE(frame.replies.empty());
    EXPECT_EQ(SendKeepAlive(*conn), -1);  // not connected
}

TEST_F(ConnectionTest, DisconnectFromInsideTheReplyHandler) {
    ASSERT_TRUE(ConnectDirect(*conn));
    frame.onReply = [&](const ArrivedReply&) { conn->Disconnect(); };
    ASSERT_EQ(SendKeepAlive(*conn), 0);
    ASSERT_TRUE(PumpUntil([&] { return !conn->IsConnected(); }));
    EXPECT_EQ(frame.replies.size(), 1u);
    // And the link can be made again.
    frame.onReply = nullptr;
    ASSERT_TRUE(ConnectDirect(*conn));
    ASSERT_EQ(SendKeepAlive(*conn), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 2; }));
}

TEST_F(ConnectionTest, RepliesWithoutAFrameAreDroppedWithoutTouchingTheFlags) {
    ASSERT_TRUE(ConnectDirect(*conn));
    g_pMainFrame = nullptr;
    ASSERT_EQ(SendKeepAlive(*conn), 0);
    ASSERT_TRUE(PumpUntil([&] { return g_TrafficBytesReceived.load() == 20u; }));
    PumpFor(20);
    EXPECT_TRUE(frame.replies.empty());
    EXPECT_EQ(conn->ReplySinceSend(), 0);
    EXPECT_EQ(conn->Outstanding(), 1);
}

TEST_F(ConnectionTest, ExtendedRepliesGoToTheConnectDialogWhileItIsOpen) {
    FakeFrame dlg;
    ASSERT_TRUE(dlg.CreateEx(0, "QOVA_CommFrame", "dlg", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    QuoteConnection ext(1);
    g_pExtHostConn = &ext;
    ASSERT_TRUE(ConnectDirect(ext));
    g_pExtConnectDlg = dlg.hwnd();
    ASSERT_EQ(SendKeepAlive(ext), 0);
    ASSERT_TRUE(PumpUntil([&] { return dlg.replies.size() == 1; }));
    EXPECT_EQ(dlg.replies[0].connection, 1);
    EXPECT_EQ(+host.Requests()[0].header.flags, proto::kRequestFlagsExt);
    g_pExtConnectDlg = nullptr;
    ASSERT_EQ(SendKeepAlive(ext), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 1; }));
    ext.Disconnect();
    g_pExtHostConn = nullptr;
    dlg.DestroyWindow();
}
