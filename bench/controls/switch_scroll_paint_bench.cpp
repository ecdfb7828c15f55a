// Paints that happen on every mouse move: a dragged scroll bar and a hovered switch
// bar, each against a raw QPainter drawing of the same shapes and texts into a
// QImage of the control's size.
#include <benchmark/benchmark.h>

#include "controls/skin_scrollbar.h"
#include "controls/switch_bar.h"
#include "platform/eventloop.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include "../pair.h"

namespace {

void BM_ScrollBarRedraw(benchmark::State& state) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window owner;
    owner.CreateEx(0, "QOVA_BenchOwner", "", WS_POPUP, plat::Rect{0, 0, 400, 800}, nullptr);
    SkinScrollBar bar;
    bar.CreateBar(&owner, plat::Rect{0, 0, 16, 700}, 1);
    bar.SetSchemeColor(0, FALSE, RGB(10, 10, 10), 0);
    bar.SetRange(0, 9999, FALSE);
    int pos = 0, rawPos = 0;
    QImage raw(16, 700, QImage::Format_RGB32);
    benchpair::Run(
        state,
        [&] {
            bar.SetPos(pos, TRUE);
            pos = (pos + 37) % 10000;
        },
        [&] {
            // Track, two arrow buttons and the thumb.
            raw.fill(QColor(10, 10, 10));
            QPainter p(&raw);
            p.setPen(QColor(120, 120, 120));
            p.fillRect(0, 0, 16, 16, QColor(60, 60, 60));
            p.fillRect(0, 684, 16, 16, QColor(60, 60, 60));
            const int y = 16 + rawPos * (700 - 32 - 40) / 10000;
            p.fillRect(1, y, 14, 40, QColor(90, 90, 90));
            p.drawRect(1, y, 13, 39);
            p.end();
            rawPos = (rawPos + 37) % 10000;
            benchmark::DoNotOptimize(raw.constBits());
        });
    bar.DestroyWindow();
    owner.DestroyWindow();
}
QOVA_PAIR(BM_ScrollBarRedraw);

void BM_SwitchBarRedraw(benchmark::State& state) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window owner;
    owner.CreateEx(0, "QOVA_BenchOwner", "", WS_POPUP, plat::Rect{0, 0, 1200, 100}, nullptr);
    QOVA_SwitchEx bar(owner.hwnd(), &owner);
    bar.SetSwitchBarStyle(static_cast<int>(state.range(0)));
    bar.CreateBar(&owner, 2);
    for (int i = 0; i < 20; ++i) bar.AddItemWithTip(-1, "沪深A股", "提示", WM_COMMAND, 100 + i, 0);
    bar.SetWindowPos(nullptr, 0, 0, 1000, 24, 0);
    int sel = 0, rawSel = 0;
    QImage raw(1000, 24, QImage::Format_RGB32);
    QFont qf("WenQuanYi Zen Hei Mono");
    qf.setPixelSize(12);
    const QString label = QString::fromUtf8("沪深A股");
    benchpair::Run(
        state,
        [&] {
            bar.SetCurSel(sel);
            sel = (sel + 1) % 20;
        },
        [&] {
            raw.fill(QColor(30, 30, 30));
            QPainter p(&raw);
            p.setFont(qf);
            for (int i = 0; i < 20; ++i) {
                const QRect r(i * 50, 0, 50, 24);
                p.fillRect(r.adjusted(1, 1, -1, -1), i == rawSel ? QColor(90, 90, 90) : QColor(50, 50, 50));
                p.setPen(QColor(200, 200, 200));
                p.drawText(r, Qt::AlignCenter, label);
            }
            p.end();
            rawSel = (rawSel + 1) % 20;
            benchmark::DoNotOptimize(raw.constBits());
        });
    bar.DestroyWindow();
    owner.DestroyWindow();
}
QOVA_PAIR(BM_SwitchBarRedraw)->Arg(0)->Arg(2);

}  // namespace
