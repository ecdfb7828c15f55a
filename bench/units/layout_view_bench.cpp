// A custom-layout view of 50 units resized: the page laid out again (every unit
// a new rectangle and a paint without a request) and the view repainted with its
// unit frames, against a raw QPainter drawing of the same 50 cells (background,
// the unit's text, the frame) into an image of the view's size.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "../pair.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "units/base/unit_types.h"
#include "units/layout/com_view2.h"
// After the project's headers: Qt's keyword macros (slots) would rename their members.
#include <QImage>
#include <QPainter>

namespace {

QColor Qt(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

void BM_ResizeAFiftyUnitPage(benchmark::State& state) {
    plat::EventLoop::Get();
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
    constexpr int kW = 1600, kH = 1000;
    plat::FrameWnd frame;
    if (!frame.CreateFrame("bench", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, kW, kH})) std::abort();
    auto* view = new CComView2();
    if (!view->CreateView(&frame)) std::abort();
    frame.InitialUpdateFrame();
    // Fifty placeholder units (their classes paint the type's text), split both ways.
    view->CreateFirstUnit(unit_types::kHq, 0, 0, 0);
    for (int n = 1; n < kMaxUnitSlots; ++n)
        if (!view->SplitUnit((n - 1) / 2, 2 + n % 6, 0, n % 2 ? 1 : -1, 30.0f + n % 40, n % 20, 0)) std::abort();
    view->LayoutAll(LayoutViewCore::kPaintRequest);
    plat::EventLoop::Get().PumpMessages();

    std::vector<plat::Rect> cells(view->unitRects, view->unitRects + kMaxUnitSlots);
    std::vector<QString> texts;
    for (int n = 0; n < kMaxUnitSlots; ++n) {
        const UnitTypeInfo* info = FindUnitTypeInfo(view->unitTypes[n]);
        texts.push_back(QString::fromUtf8(info ? info->role : ""));
    }
    QImage raw(kW, kH, QImage::Format_RGB32);
    QFont font("WenQuanYi Zen Hei Mono");
    font.setPixelSize(12);
    bool small = false;
    benchpair::Run(
        state,
        [&] {
            small = !small;
            frame.MoveWindow(0, 0, small ? kW - 1 : kW, small ? kH - 1 : kH);
            view->Invalidate(FALSE);
            view->UpdateWindow();
            benchmark::DoNotOptimize(view->BackingPixel(5, 25));
        },
        [&] {
            raw.fill(Qt(SchemeColor(0)));
            QPainter p(&raw);
            p.setFont(font);
            for (int n = 0; n < kMaxUnitSlots; ++n) {
                const plat::Rect& r = cells[static_cast<std::size_t>(n)];
                const QRect q(r.left, r.top, r.Width(), r.Height());
                p.fillRect(q.adjusted(1, 1, -1, -1), Qt(SchemeColor(0)));
                p.setPen(Qt(SchemeColor(1)));
                p.drawText(q, ::Qt::AlignCenter, texts[static_cast<std::size_t>(n)]);
                p.drawRect(q.adjusted(0, 0, -1, -1));
            }
            p.end();
            benchmark::DoNotOptimize(raw.pixel(5, 25));
        });
    state.SetItemsProcessed(state.iterations() * kMaxUnitSlots);
    view->DestroyWindow();
    delete view;
    frame.DestroyWindow();
}
QOVA_PAIR(BM_ResizeAFiftyUnitPage)->Unit(benchmark::kMillisecond);

}  // namespace
