// Link watch, lost links and the frame's timers, on the virtual clock.
#include <gtest/gtest.h>

#include "comm/supervision.h"
#include "comm_fixture.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "platform/clock.h"

using namespace commtest;

namespace {

// The optional holds an empty list of writes, so the script does handle the request but sends no
// bytes back. The request therefore stays unanswered while the link remains open.
hostsim::Script Silent() {
    return [](const hostsim::ReceivedRequest&) { return std::optional<std::vector<hostsim::Write>>{std::vector<hostsim::Write>{}}; };
}

}  // namespace

class SupervisionTest : public CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        ResetSessionClock();
        // A weekday at 10:30, outside the pre-opening period.
        plat::clock_control::SetVirtualLocal(2024, 3, 12, 10, 30, 0);
        // From here on timers move only when a test calls AdvanceTime, which makes the tick counts
        // below exact instead of dependent on the machine's speed.
        loop->UseVirtualTime();
        g_MainFrameReady = 1;
        g_LoginRunning = 0;
        FrameServices fs;
        fs.frameVisible = [] { return true; };
        // Timed messages are recorded instead of shown, so a test can check the text and the
        // number of seconds without opening a window.
        fs.showTimedMessage = [this](HWND, const std::string& text, int seconds) {
            timed.push_back(text);
            timedSeconds = seconds;
        };
        SetFrameServices(fs);
    }
    std::vector<std::string> timed;
    int timedSeconds = 0;
};

TEST_F(SupervisionTest, MainLinkDropsOnThe52ndSilentTick) {
    host.SetScript(Silent());
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    // The loop pins the lower edge: 51 ticks without a reply must leave the link up, so that the
    // single tick after it is the one that drops it.
    for (int tick = 1; tick <= 51; ++tick) {
        LinkWatchTick();
        ASSERT_TRUE(conn->IsConnected()) << "tick " << tick;
    }
    LinkWatchTick();
    EXPECT_FALSE(conn->IsConnected());
    EXPECT_EQ(frame.disconnected, 1);
    // The drop itself is visible at once, but the frame's reconnect counter is read only after its
    // messages have been pumped.
    loop->PumpMessages();
    EXPECT_EQ(frame.reconnectMain, 1);
    EXPECT_EQ(frame.sessionTimer, 0);
    EXPECT_EQ(g_MainHostState, 0);
}

TEST_F(SupervisionTest, ExtendedLinkDropsOnThe51stSilentTick) {
    host.SetScript(Silent());
    QuoteConnection ext(1);
    // The global points at a local object, so it has to be cleared before the test returns.
    // ConnectDirect is given the extended connection itself, not the fixture's main one.
    g_pExtHostConn = &ext;
    ASSERT_TRUE(ConnectDirect(ext));
    g_ExtHostOnline = 1;
    // The extended link tolerates one tick less than the main link: 50 pass, and the next one
    // closes it.
    for (int tick = 1; tick <= 50; ++tick) LinkWatchTick();
    EXPECT_TRUE(ext.IsConnected());
    LinkWatchTick();
    EXPECT_FALSE(ext.IsConnected());
    EXPECT_EQ(g_ExtHostOnline.load(), 0);
    loop->PumpMessages();
    EXPECT_EQ(frame.reconnectExt, 1);
    g_pExtHostConn = nullptr;
}

TEST_F(SupervisionTest, RepliesAndDownloadsKeepTheLinkWatchQuiet) {
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    // Forty ticks stay below the main link's limit of 52. The keep-alive reply must then bring the
    // count back to 0, and 60 further ticks, more than the limit, must not count while a download
    // runs.
    for (int tick = 0; tick < 40; ++tick) LinkWatchTick();
    ASSERT_EQ(SendKeepAlive(*conn), 0);
    ASSERT_TRUE(PumpUntil([&] { return frame.replies.size() == 1; }));
    EXPECT_EQ(conn->GetRecvState(), 0);
    g_Downloading = 1;
    for (int tick = 0; tick < 60; ++tick) LinkWatchTick();
    EXPECT_TRUE(conn->IsConnected());
    EXPECT_EQ(conn->GetRecvState(), 0);
}

TEST_F(SupervisionTest, KeepAliveTimerOnASilentHostSendsOnlyTheFirst) {
    host.SetScript(Silent());
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    frame.keepAliveTimer = true;
    plat::SetTimer(frame.hwnd(), 1, 5000);
    // A 5000 ms timer fires six times in 30000 ms. The first send returns 0, meaning it went out,
    // and the other five return 1 because that request is still unanswered, so the host sees a
    // single keep-alive.
    loop->AdvanceTime(30000);
    plat::KillTimer(frame.hwnd(), 1);
    EXPECT_EQ(frame.keepAliveResults[0], 1);
    EXPECT_EQ(frame.keepAliveResults[1], 5);
    ASSERT_TRUE(host.WaitForRequests(1, 5000));
    EXPECT_EQ(host.CountCode(proto::kCodeKeepAlive), 1u);
}

// Only a ready frame outside the login reconnects at once. At 9:00 the same frame starts the
// session timer and shows a 300-second notice instead. During the login, or before the frame is
// ready, the loss is reported as a failed connection.
TEST_F(SupervisionTest, LostMainLinkDependsOnLoginFrameAndClock) {
    struct Case {
        const char* name;
        int loginRunning, frameReady, hour, minute;
        int reconnect, sessionTimer, timedMessages, connectFailedMessages;
    };
    const Case cases[] = {
        {"ready, trading hours", 0, 1, 10, 30, 1, 0, 0, 0},
        {"ready, pre-opening", 0, 1, 9, 0, 0, 1, 1, 0},
        {"during the login", 1, 1, 10, 30, 0, 0, 0, 1},
        {"before the frame", 0, 0, 10, 30, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new frame for each case starts its counters at zero. It serves as both main frame and
        // connect dialog, so messages to either are counted in one place.
        FakeFrame f;
        ASSERT_TRUE(f.CreateEx(0, "QOVA_CommFrame", "f", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
        g_pMainFrame = f.hwnd();
        g_pConnectDlg = f.hwnd();
        plat::clock_control::SetVirtualLocal(2024, 3, 12, c.hour, c.minute, 0);
        g_LoginRunning = c.loginRunning;
        g_MainFrameReady = c.frameReady;
        timed.clear();
        messages.clear();
        ConnectionLost(0);
        loop->PumpMessages();
        EXPECT_EQ(f.reconnectMain, c.reconnect);
        EXPECT_EQ(f.sessionTimer, c.sessionTimer);
        EXPECT_EQ(static_cast<int>(timed.size()), c.timedMessages);
        if (!timed.empty()) {
            EXPECT_EQ(timed[0], kTextHostInitialising);
            EXPECT_EQ(timedSeconds, 300);
        }
        EXPECT_EQ(static_cast<int>(messages.size()), c.connectFailedMessages);
        if (c.connectFailedMessages) {
            EXPECT_EQ(messages[0], kTextConnectFailed);
            EXPECT_EQ(f.loginFailed, 1);
            EXPECT_EQ(f.loginState, 1);
        }
        f.DestroyWindow();
    }
}

TEST_F(SupervisionTest, ClosedMainLinkKeepsTheExtendedHostFromReconnecting) {
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    g_ExtHostOnline = 1;
    ASSERT_TRUE(host.WaitForClients(1, 5000));
    host.DropClients();  // the host closes the link
    ASSERT_TRUE(PumpUntil([&] { return !conn->IsConnected(); }));
    EXPECT_EQ(g_ExtHostState, 2);
    // Losing the main link has already set the extended host's state to 2, so this later loss must
    // not ask for a reconnect of its own. Only the main link reconnects.
    ConnectionLost(1);  // the extended link goes too, afterwards
    loop->PumpMessages();
    EXPECT_EQ(frame.reconnectExt, 0);
    EXPECT_EQ(frame.reconnectMain, 1);
}

TEST_F(SupervisionTest, DownloadRunningWhenTheLinkIsLost) {
    g_Downloading = 1;
    ConnectionLost(0);
    EXPECT_EQ(g_Downloading.load(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], kTextDownloadFailed);
}

TEST_F(SupervisionTest, HundredMillisecondTickWakesOnlyAnIdleQueue) {
    host.SetScript(Silent());
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    // Of the three requests one goes out and two wait in the queue. As no reply comes, later ticks
    // must find the queue busy and leave both waiting.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(SendTagged(*conn, 0x0201, 10 + i), 0);
    frame.wakeTimer = true;
    plat::SetTimer(frame.hwnd(), 4, 100);
    loop->AdvanceTime(100);
    ASSERT_TRUE(PumpUntil([&] { return conn->GetQueuedCount() == 2; }));
    loop->AdvanceTime(1000);  // ten ticks while a queued request is unanswered
    PumpFor(20);
    EXPECT_EQ(conn->GetQueuedCount(), 2);
    EXPECT_EQ(host.RequestCount(), 1u);
    plat::KillTimer(frame.hwnd(), 4);
}

namespace {

// Counts the cancel commands (WM_COMMAND 2) it receives.
class CancelCounter : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND && LOWORD(wp) == 2) ++cancels;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    int cancels = 0;
};

// A lost main link closes the frame's open pop-up with a cancel; with none open
// (the last active pop-up is the frame itself) nothing is sent to the frame.
TEST_F(SupervisionTest, LostLinkCancelsAnOpenPopupOnly) {
    CancelCounter popup, mainFrame;
    ASSERT_TRUE(popup.CreateEx(0, "QOVA_CommFrame", "p", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    ASSERT_TRUE(mainFrame.CreateEx(0, "QOVA_CommFrame", "m", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    g_pMainFrame = mainFrame.hwnd();
    // The frame's cancel count covers all three rounds, so a stray cancel in any of them would
    // show. The pop-up must end with exactly one, from the first round.
    for (HWND open : {popup.hwnd(), static_cast<HWND>(nullptr), mainFrame.hwnd()}) {
        // Starting from the current services keeps the hooks installed by SetUp; only the pop-up
        // lookup is replaced.
        FrameServices fs = GetFrameServices();
        fs.lastActivePopup = [open] { return open; };
        SetFrameServices(fs);
        ConnectionLost(0);
        loop->PumpMessages();
    }
    EXPECT_EQ(popup.cancels, 1);
    EXPECT_EQ(mainFrame.cancels, 0);
    // The global goes back to the fixture's frame before the local window it pointed to is
    // destroyed.
    g_pMainFrame = frame.hwnd();
    popup.DestroyWindow();
    mainFrame.DestroyWindow();
}

}  // namespace
