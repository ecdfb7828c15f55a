// One changed grid cell reaching the screen of a full-screen window, against the
// whole window being recomposed and shown.
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <memory>
#include <vector>

#include "../pair.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/window.h"

using namespace plat;

namespace {

// Times a 60 by 20 pixel fill in one child pane, followed by a message pump, against the same fill
// followed by RefreshScreen on the top window and a pass of Qt's event processing. Both sides
// share one Screen and one counter, so the fill changes colour from call to call whichever side
// makes it. The constructor pumps the messages left by creating and first filling the panes before
// any timing starts.
constexpr int kW = 1920;
constexpr int kH = 1080;

// A full-screen frame tiled with panes, as a layout of units is.
struct Screen {
    Window top;
    std::vector<std::unique_ptr<Window>> panes;
    Screen() {
        EventLoop::Get();
        top.CreateEx(0, "QovaBenchTop", "bench", WS_POPUP | WS_VISIBLE, Rect{0, 0, kW, kH}, nullptr);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                auto w = std::make_unique<Window>();
                w->CreateEx(0, "QovaBenchPane", "", WS_CHILD | WS_VISIBLE,
                            Rect{c * kW / 4, r * kH / 3, (c + 1) * kW / 4, (r + 1) * kH / 3}, &top, 100 + r * 4 + c);
                Dc* dc = w->GetDC();
                dc->FillSolidRect(w->GetClientRect(), RGB(20 * r, 10 * c, 40));
                w->ReleaseDC(dc);
                panes.push_back(std::move(w));
            }
        EventLoop::Get().PumpMessages();
    }
    void DrawCell(int n) {
        // Panes are pushed row by row, four to a row, so index 5 is r = 1, c = 1: the pane from
        // 480, 360 to 960, 720.
        Window& pane = *panes[5];
        Dc* dc = pane.GetDC();
        dc->FillSolidRect(Rect{100, 100, 160, 120}, (n & 1) ? RGB(255, 0, 0) : RGB(0, 255, 0));
        pane.ReleaseDC(dc);
    }
};

void BM_RefreshCellVsWholeWindow(benchmark::State& state) {
    Screen s;
    int n = 0;
    benchpair::Run(
        state,
        [&] {
            s.DrawCell(++n);
            EventLoop::Get().PumpMessages();
        },
        [&] {
            s.DrawCell(++n);
            s.top.RefreshScreen();
            QCoreApplication::processEvents();
        },
        0.1);
}
QOVA_PAIR(BM_RefreshCellVsWholeWindow)->Unit(benchmark::kMillisecond);

}  // namespace
