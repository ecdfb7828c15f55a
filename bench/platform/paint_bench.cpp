// Painting into a full-screen backing image: the line work of a busy chart and
// the text cells of a quote grid, each against a raw QPainter drawing of the same
// content into a QImage.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "platform/dc.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include "../pair.h"

using namespace plat;

namespace {

// Times two kinds of drawing into a 1920 by 1080 image: 5000 generated line segments, and 300
// short texts in cells. Each benchmark prepares its content before benchpair::Run, so every
// iteration repeats the same drawing on both sides. Neither passes a goal, so only times and
// ratios are reported. Coordinates, colours and modes are written out separately for each side and
// must be changed together.
constexpr int kW = 1920;
constexpr int kH = 1080;

struct Segment {
    Point a, b;
};

// Deterministic chart-like segments: mostly short slanted steps, some long
// horizontal and vertical grid lines.
std::vector<Segment> MakeSegments(int n) {
    std::vector<Segment> s;
    unsigned seed = 12345;
    // The comma operator steps the seed first, then returns its bits 8 to 23, a value from 0 to
    // 65535. Unsigned overflow wraps, so the sequence is the same in every run.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, static_cast<int>((seed >> 8) & 0xFFFF); };
    for (int i = 0; i < n; ++i) {
        const int x = next() % kW, y = next() % kH;
        switch (i % 10) {
            case 0: s.push_back({{0, y}, {kW, y}}); break;
            case 1: s.push_back({{x, 0}, {x, kH}}); break;
            // A step goes 0 to 11 pixels right and -20 to 20 up or down, held inside the image: x
            // = 1915 with a step of 11 ends at 1919. Braced lists evaluate left to right, which
            // fixes the order of the two next() calls.
            default: s.push_back({{x, y}, {std::min(kW - 1, x + next() % 12), std::clamp(y + next() % 41 - 20, 0, kH - 1)}});
        }
    }
    return s;
}

void BM_Paint5000Lines(benchmark::State& state) {
    const int rop = static_cast<int>(state.range(0));
    const int style = static_cast<int>(state.range(1));
    Bitmap img(kW, kH);
    Dc dc(img);
    Pen pen(style, 1, RGB(255, 80, 80));
    dc.SelectObject(&pen);
    dc.SetROP2(rop);
    dc.SetBkMode(TRANSPARENT);
    const std::vector<Segment> segs = MakeSegments(5000);
    QImage raw(kW, kH, QImage::Format_RGB32);
    raw.fill(Qt::black);
    benchpair::Run(
        state,
        [&] {
            for (const Segment& s : segs) {
                dc.MoveTo(s.a);
                dc.LineTo(s.b);
            }
            benchmark::ClobberMemory();
        },
        [&] {
            QPainter p(&raw);
            // Width 0 is Qt's cosmetic pen, one pixel wide, to match the width of 1 above. The
            // baseline tells apart only PS_DOT and R2_XORPEN; any other style or mode falls back
            // to a solid line or plain painting, so a new Args row may need its case here.
            p.setPen(QPen(QColor(255, 80, 80), 0, style == PS_DOT ? Qt::DotLine : Qt::SolidLine));
            if (rop == R2_XORPEN) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            for (const Segment& s : segs) p.drawLine(s.a.x, s.a.y, s.b.x, s.b.y);
            p.end();
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(state.iterations() * 5000);
}
QOVA_PAIR(BM_Paint5000Lines)
    ->Args({R2_COPYPEN, PS_SOLID})
    ->Args({R2_XORPEN, PS_SOLID})
    ->Args({R2_COPYPEN, PS_DOT})
    ->Unit(benchmark::kMillisecond);

void BM_Paint300TextCells(benchmark::State& state) {
    Bitmap img(kW, kH);
    Dc dc(img);
    Font song;
    LogFont lf;
    lf.height = 12;
    lf.faceName = "宋体";
    song.CreateFontIndirect(lf);
    dc.SelectObject(&song);
    dc.SetBkMode(TRANSPARENT);
    // A grid of 30 rows by 10 columns: names, prices and volumes.
    std::vector<std::string> texts;
    std::vector<QString> qtexts;
    char buf[32];
    for (int i = 0; i < 300; ++i) {
        // Ten columns against three kinds shift the pattern by one each row: cell 0 is a name, but
        // cell 10, first in row 1, is a price, 10.0 + 3.7 = "13.70".
        switch (i % 3) {
            case 0: texts.emplace_back(i % 2 ? "浦发银行" : "上证指数"); break;
            case 1: std::snprintf(buf, sizeof buf, "%.2f", 10.0 + i * 0.37); texts.emplace_back(buf); break;
            default: std::snprintf(buf, sizeof buf, "%d万", 1000 + i * 7); texts.emplace_back(buf); break;
        }
        // Converted here, outside the timing, so the baseline pays for drawing alone.
        qtexts.push_back(QString::fromStdString(texts.back()));
    }
    QImage raw(kW, kH, QImage::Format_RGB32);
    raw.fill(Qt::black);
    QFont qf("WenQuanYi Zen Hei Mono");
    qf.setPixelSize(12);
    benchpair::Run(
        state,
        [&] {
            for (int i = 0; i < 300; ++i) {
                const int col = i % 10, row = i / 10;
                // The last cell, column 9 of row 29, ends at 896 by 598, well inside the image.
                Rect cell{col * 90, row * 20, col * 90 + 86, row * 20 + 18};
                dc.SetTextColor(i % 3 == 1 ? RGB(255, 80, 80) : RGB(192, 192, 192));
                dc.DrawText(texts[static_cast<std::size_t>(i)], &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            }
            benchmark::ClobberMemory();
        },
        [&] {
            QPainter p(&raw);
            p.setFont(qf);
            for (int i = 0; i < 300; ++i) {
                const int col = i % 10, row = i / 10;
                p.setPen(i % 3 == 1 ? QColor(255, 80, 80) : QColor(192, 192, 192));
                p.drawText(QRect(col * 90, row * 20, 86, 18), Qt::AlignRight | Qt::AlignVCenter,
                           qtexts[static_cast<std::size_t>(i)]);
            }
            p.end();
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(state.iterations() * 300);
}
QOVA_PAIR(BM_Paint300TextCells)->Unit(benchmark::kMillisecond);

}  // namespace
