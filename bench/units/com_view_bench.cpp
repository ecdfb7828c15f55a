// The composite view building, laying out and painting a screen: 分时走势 at
// 1920 x 1080 (eight slots) and a 25-cell 多股同列, each paired with a baseline of
// the same run that paints the same rectangles bare (a picture filled and copied
// to the view for each one); and PageDown in that 多股同列 over a browse list of
// 8000 entries, against the same bare painting of its 25 cells.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "../pair.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "platform/dc.h"
#include "platform/frame.h"
#include "synth_store.h"
#include "units/views/com_view.h"

namespace {

struct ComBench {
    ComBench(int width, int height) : synth(5, 400) {
        COLORREF words[kSchemeWords] = {};
        GetDefaultColorSet(1, words);
        CopySchemeToActiveTable(words);
        g_DrawHelper.OnSchemeChanged();
        g_ComStockCode = "000001";
        g_ComStockMarket = 0;
        if (!frame.CreateFrame("组合图", WS_POPUP, plat::Rect{0, 0, width, height})) std::abort();
        view = std::make_unique<CComView>();
        if (!view->CreateView(&frame)) std::abort();
        frame.InitialUpdateFrame();
    }
    ~ComBench() {
        view.reset();
        frame.DestroyWindow();
        ResetViewState();
    }
    // The rectangles the last build laid out, each painted bare.
    void PaintBare() {
        for (int i = 0; i < view->units.count; ++i) {
            const plat::Rect r = view->unitRects[i];
            if (r.IsEmpty()) continue;
            plat::Bitmap picture(r.Width(), r.Height());
            {
                plat::Dc mem(picture);
                mem.FillSolidRect(plat::Rect{0, 0, r.Width(), r.Height()}, SchemeColor(0));
            }
            plat::Dc* dc = view->GetDC();
            plat::Dc src(picture);
            dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &src, 0, 0, SRCCOPY);
            view->ReleaseDC(dc);
        }
    }
    benchunits::SynthStore synth;
    plat::FrameWnd frame;
    std::unique_ptr<CComView> view;
};

void BM_ComViewIntradayAt1920x1080(benchmark::State& state) {
    ComBench b(1920, 1080);
    // The whole screen rebuilt, laid out and painted with its requests (mode 1).
    benchpair::Run(state, [&] { b.view->SetModeAndRebuild(com_mode::kIntraday | com_mode::kPanelTick | 1, 0xFFFF); },
                   [&] { b.PaintBare(); });
    if (b.view->units.count != com_slot::kCount) std::abort();
    state.SetItemsProcessed(state.iterations() * com_slot::kCount);
}
QOVA_PAIR(BM_ComViewIntradayAt1920x1080);

void BM_ComViewMultiStock25(benchmark::State& state) {
    ComBench b(1920, 1080);
    g_MulNumWork = 25;
    for (int i = 0; i < 25; ++i) b.view->multiStocks[i] = static_cast<std::int16_t>(i * 3);
    b.view->multiCount = 25;
    benchpair::Run(state, [&] { b.view->SetModeAndRebuild(com_mode::kMultiZst | 1, 0xFFFF); }, [&] { b.PaintBare(); });
    if (b.view->units.count != 25) std::abort();
    state.SetItemsProcessed(state.iterations() * 25);
    g_MulNumWork = g_MulNum;
}
QOVA_PAIR(BM_ComViewMultiStock25);

void BM_ComViewPageDownMultiStock25(benchmark::State& state) {
    ComBench b(1920, 1080);
    g_MulNum = 25;
    const int count = b.synth.store.GetCount(0) + b.synth.store.GetCount(1);
    std::vector<std::uint16_t> list(kGridListRows);
    for (int i = 0; i < kGridListRows; ++i) list[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i % count);
    b.view->SetBrowseList(list.data(), kGridListRows, 0);
    if (!b.view->ToggleScreen(-1, 0) || b.view->units.count != 25) std::abort();
    // Key down pages the cells, key up repaints them.
    benchpair::Run(state,
                   [&] {
                       b.view->KeyDown(VK_NEXT);
                       b.view->KeyUp(VK_NEXT);
                   },
                   [&] { b.PaintBare(); });
    if (b.view->browsePos % 25 != 0) std::abort();
    state.SetItemsProcessed(state.iterations() * 25);
    g_MulNum = 9;
    g_MulNumWork = g_MulNum;
}
QOVA_PAIR(BM_ComViewPageDownMultiStock25);

}  // namespace
