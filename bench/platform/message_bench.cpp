// Message delivery and the screen refresh, each against a plain baseline: a
// locked queue handed over between two threads, and a QPainter drawing of the
// same images into a QImage.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/window.h"

#include "../pair.h"

namespace {

class Counter : public plat::Window {
public:
    std::atomic<long> count{0};
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_USER + 1) {
            count.fetch_add(1, std::memory_order_relaxed);
            return 0;
        }
        return Window::WindowProc(msg, wp, lp);
    }
};

constexpr int kMessages = 1000000;

// A worker posts one million messages, the UI thread delivers them as they come;
// the baseline hands as many items from a thread to this one through a deque
// under a mutex and a condition variable.
void BM_PostAndDeliverMillion(benchmark::State& state) {
    auto& loop = plat::EventLoop::Get();
    loop.UseRealTime();
    Counter w;
    w.CreateEx(0, "QOVA_Bench", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr);
    const HWND h = w.hwnd();
    benchpair::Run(
        state,
        [&] {
            const long target = w.count.load() + kMessages;
            std::thread poster([h] {
                for (int i = 0; i < kMessages; ++i) plat::PostMessage(h, WM_USER + 1, static_cast<WPARAM>(i), 0);
            });
            while (w.count.load(std::memory_order_relaxed) < target) loop.PumpMessages();
            poster.join();
        },
        [&] {
            std::mutex mu;
            std::condition_variable cv;
            std::deque<std::pair<UINT, WPARAM>> q;
            std::thread producer([&] {
                for (int i = 0; i < kMessages; ++i) {
                    {
                        std::lock_guard lock(mu);
                        q.emplace_back(WM_USER + 1, static_cast<WPARAM>(i));
                    }
                    cv.notify_one();
                }
            });
            long got = 0;
            while (got < kMessages) {
                std::unique_lock lock(mu);
                cv.wait(lock, [&] { return !q.empty(); });
                while (!q.empty()) {
                    q.pop_front();
                    ++got;
                }
            }
            producer.join();
            benchmark::DoNotOptimize(got);
        });
    state.SetItemsProcessed(state.iterations() * kMessages);
    w.DestroyWindow();
}
QOVA_PAIR(BM_PostAndDeliverMillion)->Unit(benchmark::kMillisecond);

// One screen refresh of a 1920x1080 window with a dozen child windows.
void BM_ScreenRefresh1080p(benchmark::State& state) {
    auto& loop = plat::EventLoop::Get();
    loop.UseVirtualTime();
    plat::Window top;
    top.CreateEx(0, "QOVA_Bench", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 1920, 1080}, nullptr);
    std::vector<std::unique_ptr<plat::Window>> kids;
    std::vector<QRect> places;
    for (int i = 0; i < 12; ++i) {
        auto k = std::make_unique<plat::Window>();
        const plat::Rect r{(i % 4) * 480, (i / 4) * 360, (i % 4) * 480 + 470, (i / 4) * 360 + 350};
        k->CreateEx(0, "QOVA_Bench", "", WS_CHILD | WS_VISIBLE, r, &top, static_cast<UINT>(i + 1));
        kids.push_back(std::move(k));
        places.emplace_back(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    loop.PumpMessages();
    // The baseline: the same thirteen images composed with QPainter.
    QImage screen(1920, 1080, QImage::Format_RGB32), back(1920, 1080, QImage::Format_RGB32);
    back.fill(Qt::gray);
    std::vector<QImage> childImages(12, QImage(470, 350, QImage::Format_RGB32));
    for (auto& c : childImages) c.fill(Qt::white);
    benchpair::Run(
        state, [&] { top.RefreshScreen(); },
        [&] {
            QPainter p(&screen);
            p.drawImage(0, 0, back);
            for (std::size_t i = 0; i < childImages.size(); ++i) p.drawImage(places[i].topLeft(), childImages[i]);
            p.end();
            benchmark::DoNotOptimize(screen.constBits());
        });
    state.SetItemsProcessed(state.iterations());
    kids.clear();
    top.DestroyWindow();
}
QOVA_PAIR(BM_ScreenRefresh1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
