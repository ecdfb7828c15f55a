// Paints of the side bar that follow every page change and every tree scroll: the
// tab strip and the buffered tree.
#include <benchmark/benchmark.h>

#include <string>

#include "controls/side_tree.h"
#include "controls/switch_strip2.h"
#include "platform/eventloop.h"

namespace {

void BM_SwitchStrip2Select(benchmark::State& state) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window owner;
    owner.CreateEx(0, "QOVA_BenchOwner", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 400, 100}, nullptr);
    CMySwitchBar2 strip;
    strip.CreateEx(0, "QOVA_ControlBar", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 214, 24}, &owner, 616);
    for (const char* t : {"功能树", "资讯树", "网页", "交易", "辅助区"}) strip.AddItem(t);
    int sel = 0;
    for (auto _ : state) {
        strip.SetCurSel(sel);
        sel = (sel + 1) % 5;
    }
    strip.DestroyWindow();
    owner.DestroyWindow();
}
BENCHMARK(BM_SwitchStrip2Select);

void BM_BufferedTreePaint(benchmark::State& state) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window owner;
    owner.CreateEx(0, "QOVA_BenchOwner", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 400, 800}, nullptr);
    CBufferedTreeCtrl tree(static_cast<BOOL>(state.range(0)));
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES, plat::Rect{0, 0, 214, 700}, &owner, 1);
    for (int r = 0; r < 20; ++r) {
        HTREEITEM root = tree.InsertItem("分类" + std::to_string(r));
        for (int c = 0; c < 10; ++c) tree.InsertItem("项目" + std::to_string(c), root);
        tree.Expand(root, TVE_EXPAND);
    }
    SetTreeColors(&tree, nullptr, RGB(10, 10, 10), RGB(200, 200, 200));
    for (auto _ : state) {
        tree.Invalidate();
        tree.UpdateWindow();
    }
    tree.DestroyWindow();
    owner.DestroyWindow();
    plat::EventLoop::Get().PumpMessages();
}
BENCHMARK(BM_BufferedTreePaint)->Arg(0)->Arg(1);

void BM_TreeItemByVisibleIndex(benchmark::State& state) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window owner;
    owner.CreateEx(0, "QOVA_BenchOwner", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 400, 800}, nullptr);
    plat::TreeView tree;
    tree.Create(WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 214, 700}, &owner, 1);
    for (int r = 0; r < 50; ++r) {
        HTREEITEM root = tree.InsertItem("分类");
        for (int c = 0; c < 20; ++c) tree.InsertItem("项目", root);
        tree.Expand(root, TVE_EXPAND);
    }
    int n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetTreeItemByVisibleIndex(&tree, n));
        n = (n + 97) % 1050;
    }
    tree.DestroyWindow();
    owner.DestroyWindow();
}
BENCHMARK(BM_TreeItemByVisibleIndex);

}  // namespace
