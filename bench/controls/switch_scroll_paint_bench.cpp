// Paints that happen on every mouse move: a dragged scroll bar and a hovered switch bar.
#include <benchmark/benchmark.h>

#include "controls/skin_scrollbar.h"
#include "controls/switch_bar.h"
#include "platform/eventloop.h"

namespace {

void BM_ScrollBarRedraw(benchmark::State& state) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window owner;
    owner.CreateEx(0, "QOVA_BenchOwner", "", WS_POPUP, plat::Rect{0, 0, 400, 800}, nullptr);
    SkinScrollBar bar;
    bar.CreateBar(&owner, plat::Rect{0, 0, 16, 700}, 1);
    bar.SetSchemeColor(0, FALSE, RGB(10, 10, 10), 0);
    bar.SetRange(0, 9999, FALSE);
    int pos = 0;
    for (auto _ : state) {
        bar.SetPos(pos, TRUE);
        pos = (pos + 37) % 10000;
    }
    bar.DestroyWindow();
    owner.DestroyWindow();
}
BENCHMARK(BM_ScrollBarRedraw);

void BM_SwitchBarRedraw(benchmark::State& state) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window owner;
    owner.CreateEx(0, "QOVA_BenchOwner", "", WS_POPUP, plat::Rect{0, 0, 1200, 100}, nullptr);
    QOVA_SwitchEx bar(owner.hwnd(), &owner);
    bar.SetSwitchBarStyle(static_cast<int>(state.range(0)));
    bar.CreateBar(&owner, 2);
    for (int i = 0; i < 20; ++i) bar.AddItemWithTip(-1, "沪深A股", "提示", WM_COMMAND, 100 + i, 0);
    bar.SetWindowPos(nullptr, 0, 0, 1000, 24, 0);
    int sel = 0;
    for (auto _ : state) {
        bar.SetCurSel(sel);
        sel = (sel + 1) % 20;
    }
    bar.DestroyWindow();
    owner.DestroyWindow();
}
BENCHMARK(BM_SwitchBarRedraw)->Arg(0)->Arg(2);

}  // namespace
