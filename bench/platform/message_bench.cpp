#include <benchmark/benchmark.h>

#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace {

class Counter : public plat::Window {
public:
    long count = 0;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_USER + 1) {
            ++count;
            return 0;
        }
        return Window::WindowProc(msg, wp, lp);
    }
};

// Posting one million messages and delivering them (pre-translation included).
void BM_PostAndDeliverMillion(benchmark::State& state) {
    auto& loop = plat::EventLoop::Get();
    loop.UseVirtualTime();
    Counter w;
    w.CreateEx(0, "QOVA_Bench", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr);
    const HWND h = w.hwnd();
    for (auto _ : state) {
        for (int i = 0; i < 1000000; ++i) plat::PostMessage(h, WM_USER + 1, static_cast<WPARAM>(i), 0);
        loop.PumpMessages();
    }
    benchmark::DoNotOptimize(w.count);
    state.SetItemsProcessed(state.iterations() * 1000000);
    w.DestroyWindow();
}
BENCHMARK(BM_PostAndDeliverMillion)->Unit(benchmark::kMillisecond);

// One screen refresh of a 1920x1080 window with a dozen child windows.
void BM_ScreenRefresh1080p(benchmark::State& state) {
    auto& loop = plat::EventLoop::Get();
    loop.UseVirtualTime();
    plat::Window top;
    top.CreateEx(0, "QOVA_Bench", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 1920, 1080}, nullptr);
    std::vector<std::unique_ptr<plat::Window>> kids;
    for (int i = 0; i < 12; ++i) {
        auto k = std::make_unique<plat::Window>();
        k->CreateEx(0, "QOVA_Bench", "", WS_CHILD | WS_VISIBLE,
                    plat::Rect{(i % 4) * 480, (i / 4) * 360, (i % 4) * 480 + 470, (i / 4) * 360 + 350}, &top,
                    static_cast<UINT>(i + 1));
        kids.push_back(std::move(k));
    }
    loop.PumpMessages();
    for (auto _ : state) top.RefreshScreen();
    state.SetItemsProcessed(state.iterations());
    kids.clear();
    top.DestroyWindow();
}
BENCHMARK(BM_ScreenRefresh1080p)->Unit(benchmark::kMicrosecond);

}  // namespace
