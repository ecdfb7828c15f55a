// The grid's inner loop: 80 rows by 20 columns of numbers through g_DrawHelper,
// against a raw QPainter drawing of the same texts and lines into a QImage.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"

#include "../pair.h"

namespace {

// The helper is notified last, when the active table already holds the new colours.
void UseDarkScheme() {
    COLORREF words[kSchemeWords] = {};
    GetDefaultColorSet(1, words);
    CopySchemeToActiveTable(words);
    g_DrawHelper.OnSchemeChanged();
}

// The grid covers 20 * 90 = 1800 by 80 * 13 = 1040 pixels, so it fits the 1920 by 1080 bitmap;
// larger values here need a larger bitmap and image.
constexpr int kRows = 80, kCols = 20, kRowH = 13, kColW = 90;

// Moves a row's reference price by -2% to +2% in steps of 0.1%, so that cells above, below and
// equal to it all occur. Row 0, column 0 gives 10 * 0.98 = 9.80; row 1, column 1 gives (7 + 13) %
// 41 - 20 = 0, exactly the reference of 11.
float Value(int r, int c) {
    const float ref = 10.0f + static_cast<float>(r % 17);
    return ref * (1.0f + 0.001f * static_cast<float>((r * 7 + c * 13) % 41 - 20));
}

void BM_GridOfNumbers(benchmark::State& state) {
    UseDarkScheme();
    plat::Bitmap bmp(1920, 1080);
    plat::Dc dc(bmp);
    dc.SetBkMode(TRANSPARENT);
    QImage raw(1920, 1080, QImage::Format_RGB32);
    QFont qf("WenQuanYi Zen Hei Mono");
    qf.setPixelSize(12);
    std::vector<QString> texts;
    char buf[32];
    // The texts are made before timing, row after row, so the baseline pays for drawing only,
    // while the helper is handed the number itself.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) {
            std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(Value(r, c)));
            texts.emplace_back(buf);
        }
    benchpair::Run(
        state,
        [&] {
            g_DrawHelper.FillSolid(&dc, 0, 0, 1920, 1080, SchemeColor(0));
            // Font and pen are selected once for the whole grid, and the previous ones are kept to
            // be put back after the last row.
            plat::Font* oldFont = g_DrawHelper.SelectFont(&dc, 0);
            plat::Pen* oldPen = g_DrawHelper.SelectPen(&dc, 18);
            for (int r = 0; r < kRows; ++r) {
                const int y = r * kRowH;
                // Repeats the reference formula in Value; the two must agree for the colours to
                // vary as intended.
                const float ref = 10.0f + static_cast<float>(r % 17);
                for (int c = 0; c < kCols; ++c)
                    g_DrawHelper.TextOutPriceColored(&dc, c * kColW, y, Value(r, c), ref, 2, kColW - 4, c % 3);
                // The line takes the last pixel row of the cell: y = 12 for row 0, just above row
                // 1 at 13.
                g_DrawHelper.DrawLine(&dc, 0, y + kRowH - 1, kCols * kColW, y + kRowH - 1);
            }
            g_DrawHelper.RestorePen(&dc, oldPen);
            g_DrawHelper.RestoreFont(&dc, oldFont);
            benchmark::DoNotOptimize(bmp.GetPixel(5, 5));
        },
        [&] {
            raw.fill(Qt::black);
            QPainter p(&raw);
            p.setFont(qf);
            for (int r = 0; r < kRows; ++r) {
                const int y = r * kRowH;
                const float ref = 10.0f + static_cast<float>(r % 17);
                for (int c = 0; c < kCols; ++c) {
                    const float v = Value(r, c);
                    // The baseline sets its pen for every cell, choosing between three colours by
                    // comparing the value with the reference.
                    p.setPen(v > ref ? QColor(255, 80, 80) : (v < ref ? QColor(0, 230, 0) : QColor(200, 200, 200)));
                    p.drawText(QRect(c * kColW, y, kColW - 4, kRowH), Qt::AlignRight | Qt::AlignVCenter,
                               texts[static_cast<std::size_t>(r * kCols + c)]);
                }
                p.setPen(QColor(128, 0, 0));
                p.drawLine(0, y + kRowH - 1, kCols * kColW, y + kRowH - 1);
            }
            // Painting is finished before the pixel is read, so the painter's closing work is
            // timed too.
            p.end();
            benchmark::DoNotOptimize(raw.pixel(5, 5));
        });
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
QOVA_PAIR(BM_GridOfNumbers)->Unit(benchmark::kMillisecond);

void BM_FormatDrawText(benchmark::State& state) {
    char buf[32];
    benchpair::Run(
        state,
        [&] {
            for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(FormatDrawText("%9.2f", 1234.5678 + i));
        },
        [&] {
            // Formats the same 1000 values, 1234.5678 to 2233.5678, and builds a std::string from
            // each, so the baseline includes constructing a string as well as snprintf.
            for (int i = 0; i < 1000; ++i) {
                std::snprintf(buf, sizeof buf, "%9.2f", 1234.5678 + i);
                benchmark::DoNotOptimize(std::string(buf));
            }
        });
}
QOVA_PAIR(BM_FormatDrawText);

}  // namespace
