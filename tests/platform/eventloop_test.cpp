#include "platform/eventloop.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

using plat::EventLoop;
using plat::Msg;
using plat::Window;

constexpr UINT UM_A = WM_USER + 1;
constexpr UINT UM_B = WM_USER + 2;
constexpr UINT UM_SOCK = WM_USER + 3;

// Records the messages it gets (WM_USER range, timers, keys) as text.
class Recorder : public Window {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    std::function<LRESULT(UINT, WPARAM, LPARAM)> onUser;
    bool consumeF8 = false;

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg >= WM_USER && msg < WM_APP) {
            if (log) log->push_back(name + ":" + std::to_string(msg - WM_USER));
            if (onUser) return onUser(msg, wp, lp);
            return 0;
        }
        if (msg == WM_TIMER && log) log->push_back(name + ":timer" + std::to_string(wp) + "@" +
                                                   std::to_string(plat::GetTickCount64() - start));
        if (msg == WM_KEYDOWN && log) log->push_back(name + ":key" + std::to_string(wp));
        return Window::WindowProc(msg, wp, lp);
    }
    bool PreTranslateMessage(Msg& m) override {
        if (m.message == WM_KEYDOWN && log) log->push_back(name + ":pre" + std::to_string(m.wParam));
        return consumeF8 && m.message == WM_KEYDOWN && m.wParam == VK_F8;
    }
    std::uint64_t start = 0;
};

class EventLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ASSERT_TRUE(top.CreateEx(0, "QOVA_Test", "top", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 200, 100}, nullptr));
        top.log = &log;
        top.name = "top";
        top.start = plat::GetTickCount64();
        loop->PumpMessages();
        log.clear();
    }
    void TearDown() override {
        top.DestroyWindow();
        loop->PumpMessages();
    }
    EventLoop* loop = nullptr;
    Recorder top;
    std::vector<std::string> log;
};

TEST_F(EventLoopTest, SendReturnsTheHandlersResultAndPostWaitsForTheCurrentHandler) {
    top.onUser = [&](UINT msg, WPARAM wp, LPARAM) -> LRESULT {
        if (msg == UM_A) {
            top.PostMessage(UM_B);
            log.push_back("A-end");
            return static_cast<LRESULT>(wp * 2);
        }
        return 0;
    };
    EXPECT_EQ(plat::SendMessage(top.hwnd(), UM_A, 21, 0), 42);
    EXPECT_EQ(log, (std::vector<std::string>{"top:1", "A-end"}));  // the post is still queued
    loop->PumpMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"top:1", "A-end", "top:2"}));
}

TEST_F(EventLoopTest, PostedMessagesKeepTheirOrderAndDeadTargetsAreRefused) {
    for (int i = 0; i < 5; ++i) plat::PostMessage(top.hwnd(), WM_USER + 10 + static_cast<UINT>(i));
    loop->PumpMessages();
    EXPECT_EQ(log, (std::vector<std::string>{"top:10", "top:11", "top:12", "top:13", "top:14"}));

    Recorder gone;
    ASSERT_TRUE(gone.CreateEx(0, "QOVA_Test", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    HWND h = gone.hwnd();
    gone.log = &log;
    gone.name = "gone";
    plat::PostMessage(h, UM_A);
    gone.DestroyWindow();
    loop->PumpMessages();  // queued for a window that died: dropped
    EXPECT_FALSE(plat::PostMessage(h, UM_A));
    EXPECT_EQ(plat::SendMessage(h, UM_A), 0);
    EXPECT_EQ(log.size(), 5u);
}

TEST_F(EventLoopTest, PreTranslationRunsApplicationThenTargetThenAncestors) {
    Recorder child;
    ASSERT_TRUE(child.CreateEx(0, "QOVA_Test", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 50, 50}, &top, 7));
    child.log = &log;
    child.name = "child";
    child.SetFocus();
    top.consumeF8 = true;
    int hook = loop->AddPreTranslateHook([&](Msg& m) {
        if (m.message == WM_KEYDOWN) log.push_back("app:pre" + std::to_string(m.wParam));
        return false;
    });
    plat::input::KeyDown(VK_F8);
    plat::input::KeyUp(VK_F8);
    plat::input::KeyDown(VK_F9);
    loop->PumpMessages();
    loop->RemovePreTranslateHook(hook);
    const std::string f8 = std::to_string(VK_F8), f9 = std::to_string(VK_F9);
    EXPECT_EQ(log, (std::vector<std::string>{"app:pre" + f8, "child:pre" + f8, "top:pre" + f8,  // consumed by top
                                             "app:pre" + f9, "child:pre" + f9, "top:pre" + f9, "child:key" + f9}));
    plat::input::KeyUp(VK_F9);
    loop->PumpMessages();
}

TEST_F(EventLoopTest, ApplicationHookCanConsumeAPostedMessage) {
    int hook = loop->AddPreTranslateHook([](Msg& m) { return m.message == UM_A; });
    top.PostMessage(UM_A);
    top.PostMessage(UM_B);
    loop->PumpMessages();
    loop->RemovePreTranslateHook(hook);
    EXPECT_EQ(log, (std::vector<std::string>{"top:2"}));
}

TEST_F(EventLoopTest, SendFromAWorkerReturnsTheResult) {
    top.onUser = [](UINT, WPARAM wp, LPARAM lp) -> LRESULT { return static_cast<LRESULT>(wp) + lp; };
    std::atomic<bool> done{false};
    LRESULT got = 0;
    bool ok = false;
    const HWND h = top.hwnd();
    plat::Thread worker([&](std::stop_token) {
        ok = plat::TrySendMessage(h, UM_A, 40, 2, &got);
        done = true;
        plat::PostMessage(h, UM_B);  // wakes the waiting loop
    });
    EXPECT_TRUE(loop->RunUntil([&] { return done.load(); }));
    worker.Join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(got, 42);
}

// The UI thread waits for a worker that waits in a send to the UI thread: asking the
// worker to stop must release its send with a failure.
TEST_F(EventLoopTest, WorkerSendIsReleasedWhenTheWorkerIsAskedToStop) {
    const HWND h = top.hwnd();
    std::atomic<int> result{-1};
    plat::Thread worker([&](std::stop_token) {
        LRESULT r = 0;
        result = plat::TrySendMessage(h, UM_A, 0, 0, &r) ? 1 : 0;
    });
    while (loop->PendingCount() == 0 && worker.IsRunning()) std::this_thread::yield();
    worker.RequestStop();
    EXPECT_TRUE(worker.Join(plat::kInfinite));
    EXPECT_EQ(result.load(), 0);
    loop->PumpMessages();
    EXPECT_TRUE(log.empty());  // the released send is not delivered afterwards
}

TEST_F(EventLoopTest, WorkerSendIsReleasedWhenTheTargetIsDestroyed) {
    Recorder target;
    ASSERT_TRUE(target.CreateEx(0, "QOVA_Test", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    const HWND h = target.hwnd();
    std::atomic<int> result{-1};
    std::thread worker([&] {
        LRESULT r = 0;
        result = plat::TrySendMessage(h, UM_A, 0, 0, &r, std::stop_token{}) ? 1 : 0;
    });
    while (loop->PendingCount() == 0 && result.load() < 0) std::this_thread::yield();
    target.DestroyWindow();
    worker.join();
    EXPECT_EQ(result.load(), 0);
}

TEST_F(EventLoopTest, TwoTimersFireInDueOrderThroughOneVirtualSecond) {
    top.SetTimer(1, 100);
    top.SetTimer(2, 250);
    loop->AdvanceTime(1000);
    std::vector<std::string> expected;
    int n1 = 0, n2 = 0;
    for (int t = 100; t <= 1000; t += 50) {
        if (t % 100 == 0) {
            expected.push_back("top:timer1@" + std::to_string(t));
            ++n1;
        }
        if (t % 250 == 0) {
            expected.push_back("top:timer2@" + std::to_string(t));
            ++n2;
        }
    }
    ASSERT_EQ(n1, 10);
    ASSERT_EQ(n2, 4);
    EXPECT_EQ(log, expected);
    EXPECT_EQ(plat::GetTickCount64() - top.start, 1000u);
}

TEST_F(EventLoopTest, SettingAnExistingTimerRestartsItsPeriod) {
    top.SetTimer(1, 100);
    loop->AdvanceTime(60);
    top.SetTimer(1, 100);
    loop->AdvanceTime(99);
    EXPECT_TRUE(log.empty());
    loop->AdvanceTime(1);
    EXPECT_EQ(log, (std::vector<std::string>{"top:timer1@160"}));
}

TEST_F(EventLoopTest, AKilledTimerNeverFires) {
    // Timer 1 kills timer 2 when both are due at the same moment; 3 dies untouched.
    top.SetTimer(1, 100);
    top.SetTimer(2, 100);
    top.SetTimer(3, 50);
    EXPECT_TRUE(top.KillTimer(3));
    EXPECT_FALSE(top.KillTimer(3));
    int hook = loop->AddPreTranslateHook([&](Msg& m) {
        if (m.message == WM_TIMER && m.wParam == 1) top.KillTimer(2);
        return false;
    });
    loop->AdvanceTime(300);
    loop->RemovePreTranslateHook(hook);
    EXPECT_EQ(log, (std::vector<std::string>{"top:timer1@100", "top:timer1@200", "top:timer1@300"}));
}

TEST_F(EventLoopTest, TimersEndWithTheirWindowAndCallbackTimersRun) {
    Recorder w;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    w.log = &log;
    w.name = "w";
    w.SetTimer(5, 10);
    w.DestroyWindow();
    int calls = 0;
    UINT_PTR id = plat::SetCallbackTimer(30, [&] { ++calls; });
    loop->AdvanceTime(100);
    EXPECT_TRUE(plat::KillCallbackTimer(id));
    loop->AdvanceTime(100);
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(log.empty());
}

TEST_F(EventLoopTest, SleepOnTheUiThreadAdvancesTheVirtualClock) {
    const std::int64_t before = plat::NowMs();
    top.SetTimer(1, 100);
    plat::Sleep(250);
    EXPECT_EQ(plat::NowMs() - before, 250);
    loop->PumpMessages();  // overdue: fires once, missed periods are not made up
    EXPECT_EQ(log, (std::vector<std::string>{"top:timer1@250"}));
}

TEST_F(EventLoopTest, RunUntilMovesVirtualTimeToTheNextTimer) {
    bool done = false;
    top.onUser = [&](UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    UINT_PTR id = plat::SetCallbackTimer(300, [&] { done = true; });
    EXPECT_TRUE(loop->RunUntil([&] { return done; }));
    plat::KillCallbackTimer(id);
    EXPECT_EQ(plat::GetTickCount64() - top.start, 300u);
}

TEST_F(EventLoopTest, IdleHookRunsWhenTheQueueEmpties) {
    std::vector<long> counts;
    loop->SetIdleHook([&](long count) {
        counts.push_back(count);
        if (count == 0) log.push_back("idle");
        return count < 2;
    });
    top.PostMessage(UM_A);
    loop->AdvanceTime(0);
    loop->SetIdleHook({});
    EXPECT_EQ(log, (std::vector<std::string>{"top:1", "idle"}));
    EXPECT_EQ(counts, (std::vector<long>{0, 1, 2}));
}

TEST_F(EventLoopTest, PostQuitStopsTheNestedLoopAndStaysForTheOuterOne) {
    top.onUser = [&](UINT, WPARAM, LPARAM) -> LRESULT {
        plat::PostQuitMessage(3);
        return 0;
    };
    top.PostMessage(UM_A);
    EXPECT_FALSE(loop->RunUntil([] { return false; }));
    EXPECT_FALSE(loop->PumpMessages());
    EXPECT_EQ(loop->Run(), 3);  // the outer loop takes the quit
    EXPECT_TRUE(loop->PumpMessages());
}

TEST_F(EventLoopTest, SocketNoticesArriveThroughTheLoop) {
    int sv[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, sv), 0);
    std::vector<std::pair<long, int>> notices;
    top.onUser = [&](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg == UM_SOCK && static_cast<int>(wp) == sv[0]) notices.emplace_back(WSAGETSELECTEVENT(lp), WSAGETSELECTERROR(lp));
        return 0;
    };
    ASSERT_TRUE(plat::AsyncSelect(sv[0], top.hwnd(), UM_SOCK, FD_READ | FD_CLOSE));
    loop->AdvanceTime(10);
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(::write(sv[1], "abc", 3), 3);
    loop->PumpMessages();
    // One pump may make more than one pass; every notice so far is a read.
    ASSERT_FALSE(notices.empty());
    for (const auto& n : notices) EXPECT_EQ(n, (std::pair<long, int>{FD_READ, 0}));
    const size_t afterFirst = notices.size();
    loop->PumpMessages();  // unread data: noticed again on the next pass
    ASSERT_GT(notices.size(), afterFirst);
    char buf[8];
    ASSERT_EQ(::read(sv[0], buf, sizeof buf), 3);
    loop->AdvanceTime(10);
    const size_t drained = notices.size();
    loop->AdvanceTime(10);
    EXPECT_EQ(notices.size(), drained);  // drained: quiet
    ::close(sv[1]);
    loop->AdvanceTime(10);
    loop->AdvanceTime(10);  // the close comes once
    ASSERT_EQ(notices.size(), drained + 1);
    EXPECT_EQ(notices.back(), (std::pair<long, int>{FD_CLOSE, 0}));
    plat::AsyncSelect(sv[0], top.hwnd(), 0, 0);
    ::close(sv[0]);
}

struct ConnectCase {
    const char* name;
    bool listening;
    int expectedError;
};

class EventLoopSocketConnectTest : public EventLoopTest, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(EventLoopSocketConnectTest, ConnectNoticeTellsTheOutcome) {
    const ConnectCase& c = GetParam();
    int ls = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(ls, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(ls, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    ASSERT_EQ(::getsockname(ls, reinterpret_cast<sockaddr*>(&a), &len), 0);
    if (c.listening) ASSERT_EQ(::listen(ls, 4), 0);
    else ::close(ls);

    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(s, 0);
    int r = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ASSERT_TRUE(r == 0 || errno == EINPROGRESS || errno == ECONNREFUSED);
    std::vector<std::pair<long, int>> notices;
    ASSERT_TRUE(plat::WatchSocket(s, FD_CONNECT | FD_READ | FD_CLOSE, [&](long ev, int err) { notices.emplace_back(ev, err); }));
    bool got = loop->RunUntil([&] { return !notices.empty(); }, 5000);
    ASSERT_TRUE(got);
    EXPECT_EQ(notices.front(), (std::pair<long, int>{FD_CONNECT, c.expectedError}));
    plat::UnwatchSocket(s);
    ::close(s);
    if (c.listening) ::close(ls);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EventLoopSocketConnectTest,
                         ::testing::Values(ConnectCase{"Accepted", true, 0}, ConnectCase{"Refused", false, ECONNREFUSED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RegisteredMessage, SameNameSameNumberInTheRegisteredRange) {
    UINT a = plat::RegisterWindowMessage("SendMineMessage");
    UINT b = plat::RegisterWindowMessage("GGCjzxTitleOK");
    EXPECT_EQ(plat::RegisterWindowMessage("SendMineMessage"), a);
    EXPECT_NE(a, b);
    for (UINT m : {a, b}) {
        EXPECT_GE(m, 0xC000u);
        EXPECT_LE(m, 0xFFFFu);
    }
    EXPECT_NE(plat::RegisterWindowMessage("sendminemessage"), a);  // names compare exactly
    EXPECT_EQ(plat::RegisterWindowMessage(""), 0u);
}

// Registered while globals are constructed, before any test or loop exists.
const UINT g_earlyMessage = plat::RegisterWindowMessage("HqMineInfoMesssage");

TEST(RegisteredMessage, UsableDuringStaticInitialisation) {
    EXPECT_GE(g_earlyMessage, 0xC000u);
    EXPECT_EQ(plat::RegisterWindowMessage("HqMineInfoMesssage"), g_earlyMessage);
}

}  // namespace
