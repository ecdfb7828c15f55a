// Paints of the side bar that follow every page change and every tree scroll: the
// tab strip and the buffered tree, each against a raw QPainter drawing of the
// same texts, fills and lines into a QImage of the control's size.
#include <benchmark/benchmark.h>

#include <string>

#include "controls/side_tree.h"
#include "controls/switch_strip2.h"
#include "platform/eventloop.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <vector>

#include "../pair.h"

namespace {

void BM_SwitchStrip2Select(benchmark::State& state) {
    plat::EventLoop::Get().UseVirtualTime(1700000000000);
    plat::Window owner;
    owner.CreateEx(0, "QOVA_BenchOwner", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 400, 100}, nullptr);
    CMySwitchBar2 strip;
    strip.CreateEx(0, "QOVA_ControlBar", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 214, 24}, &owner, 616);
    for (const char* t : {"功能树", "资讯树", "网页", "交易", "辅助区"}) strip.AddItem(t);
    int sel = 0;
    const QString tabs[5] = {"功能树", "资讯树", "网页", "交易", "辅助区"};
    QImage raw(214, 24, QImage::Format_RGB32);
    QFont qf("WenQuanYi Micro Hei");
    qf.setPixelSize(12);
    int rawSel = 0;
    benchpair::Run(
        state,
        [&] {
            strip.SetCurSel(sel);
            sel = (sel + 1) % 5;
        },
        [&] {
            raw.fill(QColor(40, 40, 40));
            QPainter p(&raw);
            p.setFont(qf);
            for (int i = 0; i < 5; ++i) {
                const QRect r(i * 42, 0, 42, 24);
                if (i == rawSel) p.fillRect(r, QColor(80, 80, 80));
                p.setPen(QColor(200, 200, 200));
                p.drawRect(r.adjusted(0, 0, -1, -1));
                p.drawText(r, Qt::AlignCenter, tabs[i]);
            }
            p.end();
            rawSel = (rawSel + 1) % 5;
            benchmark::DoNotOptimize(raw.constBits());
        });
    strip.DestroyWindow();
    owner.DestroyWindow();
}
QOVA_PAIR(BM_SwitchStrip2Select);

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
    // The baseline: the rows that fit the window, each a text with its tree lines.
    std::vector<QString> rows;
    for (int r = 0; r < 20 && rows.size() < 60; ++r) {
        rows.push_back(QString::fromStdString("分类" + std::to_string(r)));
        for (int c = 0; c < 10 && rows.size() < 60; ++c) rows.push_back(QString::fromStdString("项目" + std::to_string(c)));
    }
    QImage raw(214, 700, QImage::Format_RGB32);
    QFont qf("WenQuanYi Micro Hei");
    qf.setPixelSize(12);
    benchpair::Run(
        state,
        [&] {
            tree.Invalidate();
            tree.UpdateWindow();
        },
        [&] {
            raw.fill(QColor(10, 10, 10));
            QPainter p(&raw);
            p.setFont(qf);
            p.setPen(QColor(200, 200, 200));
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const int y = static_cast<int>(i) * 18, indent = rows[i].startsWith(QString::fromUtf8("项目")) ? 36 : 18;
                p.drawLine(indent - 10, y + 9, indent - 2, y + 9);
                p.drawText(QRect(indent, y, 214 - indent, 18), Qt::AlignLeft | Qt::AlignVCenter, rows[i]);
            }
            p.end();
            benchmark::DoNotOptimize(raw.constBits());
        });
    tree.DestroyWindow();
    owner.DestroyWindow();
    plat::EventLoop::Get().PumpMessages();
}
QOVA_PAIR(BM_BufferedTreePaint)->Arg(0)->Arg(1);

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
    // The baseline: the visible items in an array, indexed.
    std::vector<HTREEITEM> visible;
    for (int i = 0; i < 1050; ++i) visible.push_back(GetTreeItemByVisibleIndex(&tree, i));
    benchpair::Run(
        state,
        [&] {
            for (int k = 0, n = 0; k < 100; ++k, n = (n + 97) % 1050) benchmark::DoNotOptimize(GetTreeItemByVisibleIndex(&tree, n));
        },
        [&] {
            for (int k = 0, n = 0; k < 100; ++k, n = (n + 97) % 1050) benchmark::DoNotOptimize(visible[static_cast<std::size_t>(n)]);
        });
    tree.DestroyWindow();
    owner.DestroyWindow();
}
QOVA_PAIR(BM_TreeItemByVisibleIndex);

}  // namespace
