// A quote grid's worth of price texts (80 rows by 20 columns) drawn through the
// device context, against the same texts drawn by QPainter straight into an image.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

#include "../pair.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

using namespace plat;

namespace {

// Times the drawing of 1600 short numeric strings into an 1800 by 1040 image. Strings, fonts and
// images are built once, before benchpair::Run times the two lambdas by turns against a goal ratio
// of 1.5. Both lambdas use the same cell layout, alignment and colour rule; change one without the
// other and the ratio compares different work.
constexpr int kRows = 80;
constexpr int kCols = 20;
constexpr int kCellW = 90;
constexpr int kCellH = 13;

std::vector<std::string> PriceTexts() {
    std::vector<std::string> texts;
    char buf[32];
    for (int i = 0; i < kRows * kCols; ++i) {
        // Four formats take turns so that lengths and signs vary: i = 1 gives (13 - 100) / 100 =
        // "-0.87", i = 2 gives (14 - 500) / 100 = "-4.86%", i = 3 gives 1000 + 291 = "1291".
        switch (i % 4) {
            case 0: std::snprintf(buf, sizeof buf, "%.2f", 3.0 + (i * 37 % 5000) / 100.0); break;
            case 1: std::snprintf(buf, sizeof buf, "%+.2f", ((i * 13) % 200 - 100) / 100.0); break;
            case 2: std::snprintf(buf, sizeof buf, "%.2f%%", ((i * 7) % 1000 - 500) / 100.0); break;
            default: std::snprintf(buf, sizeof buf, "%d", 1000 + i * 97); break;
        }
        texts.emplace_back(buf);
    }
    return texts;
}

void BM_PriceGridVsQPainter(benchmark::State& state) {
    const std::vector<std::string> texts = PriceTexts();
    Bitmap img(kCols * kCellW, kRows * kCellH);
    Dc dc(img);
    Font song;
    LogFont lf;
    lf.height = 12;
    lf.faceName = "宋体";
    song.CreateFontIndirect(lf);
    dc.SelectObject(&song);
    dc.SetBkMode(TRANSPARENT);

    QImage raw(kCols * kCellW, kRows * kCellH, QImage::Format_RGB32);
    raw.fill(Qt::black);
    // The family comes from song, so the baseline asks Qt for the face the device context reports.
    QFont qf(QString::fromStdString(song.MappedFamily()));
    qf.setPixelSize(12);
    const QColor up(255, 80, 80), down(80, 255, 80);

    benchpair::Run(
        state,
        [&] {
            for (int i = 0; i < kRows * kCols; ++i) {
                const int r = i / kCols, c = i % kCols;
                // Rect holds edges where the baseline's QRect holds a width: column 1 runs from 90
                // to 176, the same 86 pixels.
                Rect cell{c * kCellW, r * kCellH, c * kCellW + kCellW - 4, r * kCellH + kCellH};
                dc.SetTextColor(i % 2 ? RGB(255, 80, 80) : RGB(80, 255, 80));
                dc.DrawText(texts[static_cast<std::size_t>(i)], &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
            }
        },
        [&] {
            // Setting up the painter and converting each text from UTF-8 count towards the
            // baseline's time.
            QPainter p(&raw);
            p.setFont(qf);
            for (int i = 0; i < kRows * kCols; ++i) {
                const int r = i / kCols, c = i % kCols;
                const std::string& t = texts[static_cast<std::size_t>(i)];
                p.setPen(i % 2 ? up : down);
                p.drawText(QRect(c * kCellW, r * kCellH, kCellW - 4, kCellH), Qt::AlignRight | Qt::AlignVCenter,
                           QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())));
            }
        },
        1.5);
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
QOVA_PAIR(BM_PriceGridVsQPainter)->Unit(benchmark::kMillisecond);

}  // namespace
