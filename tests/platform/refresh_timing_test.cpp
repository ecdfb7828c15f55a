// Real time: a queue that never empties does not keep a changing window from
// being painted and shown. The rate of refreshes is the benchmark's business;
// here the worker posts in bursts, so the backlog outlasts any pause of a loaded
// machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace {

using plat::EventLoop;
using plat::Rect;
using plat::Window;

constexpr UINT kTick = WM_USER + 1;

// Every posted tick takes 2.5 ms of work, changes a cell and asks for a paint: the
// worker below posts faster than that, so the queue grows the whole time.
class Busy : public Window {
public:
    std::atomic<bool>* posting = nullptr;
    std::atomic<unsigned> refreshesWhilePosting{0};
    int paintsWhilePosting = 0;
    int ticks = 0;
    std::size_t fewestWaiting = 1000000;  // queued messages seen by a tick after the first 50 ms
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kTick) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2500);
            while (std::chrono::steady_clock::now() < until) {
            }
            ++ticks;
            plat::Dc* dc = GetDC();
            dc->FillSolidRect(Rect{0, 0, 60, 20}, (ticks & 1) ? RGB(255, 0, 0) : RGB(0, 255, 0));
            ReleaseDC(dc);
            const Rect cell{100, 0, 160, 20};
            InvalidateRect(&cell, FALSE);
            if (posting->load()) {
                refreshesWhilePosting = ScreenRefreshCount();
                if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(50))
                    fewestWaiting = std::min(fewestWaiting, EventLoop::Get().PendingCount());
            }
            return 0;
        }
        return Window::WindowProc(msg, wp, lp);
    }
    void OnPaint() override {
        plat::PaintInfo ps;
        plat::Dc* dc = BeginPaint(ps);
        dc->FillSolidRect(ps.rcPaint, RGB(0, 0, ticks & 255));
        EndPaint(ps);
        if (posting->load()) ++paintsWhilePosting;
    }
};

}  // namespace

TEST(RefreshTimingDependent, SteadyPostingStillPaintsAndRefreshes) {
    EventLoop& loop = EventLoop::Get();
    const bool wasVirtual = loop.IsVirtualTime();
    loop.UseRealTime();
    std::atomic<bool> posting{true};
    Busy w;
    w.posting = &posting;
    ASSERT_TRUE(w.CreateEx(0, "QOVA_Busy", "", WS_POPUP | WS_VISIBLE, Rect{0, 0, 320, 200}, nullptr));
    loop.PumpMessages();
    const unsigned atStart = w.ScreenRefreshCount();
    const HWND h = w.GetSafeHwnd();
    w.start = std::chrono::steady_clock::now();
    std::thread worker([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < end) {
            for (int i = 0; i < 2; ++i) plat::PostMessage(h, kTick);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        posting = false;
    });
    loop.RunUntil([&] { return !posting.load() && loop.PendingCount() == 0; }, 60000);
    worker.join();
    // The queue never emptied while the worker posted...
    EXPECT_GT(w.fewestWaiting, 0u);
    // ...and still the window was painted and shown again and again (one refresh
    // per 16 ms would be about 31; a loaded machine gets fewer).
    EXPECT_GE(w.refreshesWhilePosting.load() - atStart, 8u);
    EXPECT_GE(w.paintsWhilePosting, 8);
    w.DestroyWindow();
    if (wasVirtual) loop.UseVirtualTime();
}
