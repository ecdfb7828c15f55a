// The special charts: the chart's own bars redrawn as equivolume boxes and
// candles, candles widened by volume, two point-and-figure charts, a market
// profile of letters, filled high-low bars and a tower. All read the main bars
// and map prices on the pane's own scale.
#include "kline/painters/chart_types.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "formula/formula_calc.h"
#include "kline/painters/painter_frame.h"
#include "platform/gdi.h"

using namespace klinepaint;

namespace {

constexpr int kRisingWord = 3, kFallingBarWord = 4, kLevelWord = 5, kTextWord = 9;
// Side of a cell in pixels. The factors of 0.125 below are 1/kCell and turn a pane's value scale
// into cells per price unit, so they must change together with it.
constexpr int kCell = 8;
constexpr int kProfileRows = 120;
constexpr int kFullBodyLimit = 400;  // from this many visible bars falling bodies stay open
constexpr char kProfileLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// The terminating zero is not counted, which leaves 62 letters.
constexpr int kProfileLetterCount = sizeof kProfileLetters - 1;

enum SpecialChart { kEquVol, kEquK, kCan, kOX, kOXHL, kTPO, kTBL, kTOW };

// The main bars at the visible bars.
struct MainWalk {
    // Cuts the visible bars to those that both the unit and the main K-line hold, so the painters
    // can index without checks of their own. With first 90, 50 visible, barCount 120 and 100 bars
    // held, the count becomes min(50, 100 - 90) = 10. A first bar past the end gives a negative
    // number, which is clamped to 0, and a null bar array gives 0 as well.
    MainWalk(const FXT_UNIT& u, int pane) : unit(u), pane(pane), bars(u.MainBars()), vb(u) {
        const int held = u.mainKLine ? static_cast<int>(u.mainKLine->bars.size()) : 0;
        if (!bars)
            vb.count = 0;
        else
            vb.count = std::clamp(std::min(vb.count, std::min<int>(u.barCount, held) - vb.first), 0, vb.count);
    }
    // Does no range check: i must lie in 0..vb.count - 1.
    const BarRecord& Bar(int i) const { return bars[vb.first + i]; }
    int Y(double v) const { return unit.ValueToY(pane, v, 0); }
    int Bar0() const { return vb.first; }

    const FXT_UNIT& unit;
    int pane;
    const BarRecord* bars;
    VisibleBars vb;
};

void Line(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF c) {
    g_DrawHelper.DrawColorLine(dc, x1, y1, x2, y2, c, PS_SOLID, 1);
}

// Equivolume boxes (candles = false) or candles: bar widths by volume over the
// pane's outer width.
void PaintEquivolume(FXT_UNIT& u, plat::Dc* dc, int pane, bool candles) {
    const MainWalk w(u, pane);
    const double total = u.SumVisibleVolume(w.vb.count);
    // No volume, or no bar slots: no widths.
    if (!(total > 0) || u.slotCount <= 0 || w.vb.count <= 0) return;
    const plat::Rect& outer = u.panes[pane].outerRect;
    // Pixels per unit of volume, scaled down when the bars fill only part of the slots. A width of
    // 800, a total of 4000 and 50 bars in 100 slots give 800 / 4000 * 50 / 100 = 0.1, so a bar
    // with volume 500 is 50 pixels wide and all boxes together take about 400.
    const double k = outer.Width() / total * w.vb.count / u.slotCount;
    const COLORREF rising = SchemeColor(kRisingWord);
    int x0 = outer.left;
    for (int i = 0; i < w.vb.count; ++i) {
        const BarRecord& b = w.Bar(i);
        int x1 = x0;
        // Each box starts where the last one ended, so once an edge has no int value the remaining
        // boxes have no start and the painting stops.
        if (!fcalc::TruncToInt(static_cast<double>(b.volume) * k + x0, &x1)) return;
        const int yH = w.Y(b.high), yL = w.Y(b.low);
        if (!candles) {
            g_DrawHelper.DrawColorBox(dc, x0, yH, x1, yL, rising, PS_SOLID, 1);
        } else {
            const int yO = w.Y(b.open), yC = w.Y(b.close);
            const int xm = static_cast<int>((static_cast<double>(x0) + x1) * 0.5);
            int brush = 0;
            const COLORREF colour = u.GetBarColor(w.Bar0() + i, &brush);
            if (brush != 1) {  // not falling: level bars too get the rising box
                g_DrawHelper.DrawColorBox(dc, x0, yC, x1, yO, rising, PS_SOLID, 1);
                // The wick is drawn in two pieces, close to high and low to open, so that it does
                // not cross the body.
                Line(dc, xm, yC, xm, yH, colour);
                Line(dc, xm, yL, xm, yO, colour);
            } else {
                if (w.vb.count < kFullBodyLimit) g_DrawHelper.FillBar(dc, x0, yC, x1, yO, brush);
                Line(dc, xm, yL, xm, yH, colour);
            }
        }
        x0 = x1;
    }
}

// Candles whose bodies are four spacings wide times the bar's share of the
// largest visible volume.
void PaintWidenedCandles(FXT_UNIT& u, plat::Dc* dc, int pane) {
    const MainWalk w(u, pane);
    std::uint32_t maxVol = 0;
    for (int i = 0; i < w.vb.count; ++i) maxVol = std::max(maxVol, w.Bar(i).volume);
    const double unitWidth = w.vb.spacing * 4.0;
    const int outerRight = u.panes[pane].outerRect.right;
    for (int i = 0; i < w.vb.count; ++i) {
        const BarRecord& b = w.Bar(i);
        const int x0 = w.vb.x[i] - w.vb.half;
        double ratio = maxVol > 0 ? static_cast<double>(b.volume) / maxVol : 0.0;
        // A bar without volume takes the full four spacings. The same fallback serves a view whose
        // volumes are all zero, where the test above avoids a division by zero.
        if (!(ratio > 0)) ratio = 1.0;
        int x1 = 0;
        // Bodies are cut at the pane's right edge. With spacing 10 and a quarter of the largest
        // volume the width is 0.25 * 40 = 10 pixels. A failed conversion skips this bar alone,
        // since x0 does not depend on its neighbours.
        if (!fcalc::TruncToInt(std::min<double>(outerRight, x0 + ratio * unitWidth), &x1)) continue;
        const int xm = std::min(outerRight, static_cast<int>((static_cast<long long>(x0) + x1) / 2));
        const int yH = w.Y(b.high), yO = w.Y(b.open), yL = w.Y(b.low), yC = w.Y(b.close);
        int brush = 0;
        const COLORREF colour = u.GetBarColor(w.Bar0() + i, &brush);
        if (brush != 1) {
            g_DrawHelper.DrawColorBox(dc, x0, yC, x1, yO, colour, PS_SOLID, 1);
            Line(dc, xm, yC, xm, yH, colour);
            Line(dc, xm, yL, xm, yO, colour);
        } else {
            g_DrawHelper.FillBar(dc, x0, yC, x1, yO, brush);
            Line(dc, xm, yL, xm, yH, colour);
        }
    }
}

// The first bar a point-and-figure walk compares (every bar needs a previous one).
int WalkStart(const MainWalk& w) { return w.vb.first == 0 ? 1 : 0; }

// Opens a new column whenever the close changes direction against the previous bar; an equal close
// counts as falling. Closes of 10, 11, 12, 11 give one column of crosses for the two rises and
// then a column of circles. Direction 0 matches neither side, so the first bar compared takes the
// opening branch and moves column from -1 to 0.
void PaintPointAndFigure(FXT_UNIT& u, plat::Dc* dc, int pane) {
    const MainWalk w(u, pane);
    if (w.vb.count <= 0) return;
    const double c = u.panes[pane].valueScale * 0.125;
    const int ow = u.panes[pane].outerRect.Width();
    int column = -1, direction = 0, offset = -kCell;
    for (int i = WalkStart(w); i < w.vb.count; ++i) {
        if (offset >= ow - kCell) break;
        const BarRecord& b = w.bars[w.vb.first + i];
        const BarRecord& p = w.bars[w.vb.first + i - 1];
        const std::int16_t kind = b.close > p.close ? 1 : 0;
        const int wanted = kind == 1 ? 1 : -1;
        if (direction != wanted) {
            offset += kCell;
            ++column;
            u.DrawOXCells(dc, static_cast<std::int16_t>(column), b.low, b.high, kind, c);
            direction = wanted;
        } else {
            // Within a column just the ranges between the two highs and the two lows are drawn, as
            // the previous bar has already covered its own range.
            u.DrawOXCells(dc, static_cast<std::int16_t>(column), p.high, b.high, kind, c);
            u.DrawOXCells(dc, static_cast<std::int16_t>(column), b.low, p.low, kind, c);
        }
    }
}

void PaintHighLowPointAndFigure(FXT_UNIT& u, plat::Dc* dc, int pane) {
    const MainWalk w(u, pane);
    const ChartPane& p = u.panes[pane];
    const int rows = (p.outerRect.Height() + 5) / kCell;
    // A pane too low for a row has no reversal distance.
    if (rows <= 0 || w.vb.count <= 0) return;
    // A turn needs a move of two rows. A pane 315 pixels high has 320 / 8 = 40 rows, so a price
    // range of 10 gives a reversal distance of 0.5.
    const double reversal = 2 * (p.valueMax - p.valueMin) / rows;
    const double c = p.valueScale * 0.125;
    const int ow = p.outerRect.Width();
    int column = 0, direction = 0, offset = 0;
    auto cells = [&](float a, float b, int kind) {
        u.DrawOXCells(dc, static_cast<std::int16_t>(column), a, b, static_cast<std::int16_t>(kind), c);
    };
    for (int i = WalkStart(w); i < w.vb.count; ++i) {
        if (offset >= ow - kCell) break;
        const BarRecord& b = w.bars[w.vb.first + i];
        const BarRecord& q = w.bars[w.vb.first + i - 1];
        if (direction == 0) {
            direction = b.close > q.close ? 1 : -1;
            cells(b.low, b.high, direction == 1 ? 1 : 0);
        } else if (direction == 1) {
            // The comparison is with the previous bar, not with the column's extreme. A new high
            // is tested first, so a bar that exceeds the last one on both sides extends the rising
            // column. With a distance of 0.5 and a previous low of 10.0, a low of 9.4 without a
            // new high starts a falling column. A bar meeting neither condition draws nothing.
            if (b.high > q.high) {
                cells(q.high, b.high, 1);
            } else if (b.low < q.low - reversal) {
                offset += kCell;
                ++column;
                cells(b.low, b.high, 0);
                direction = -1;
            }
        } else {
            if (b.low < q.low) {
                cells(q.low, b.low, 0);
            } else if (b.high > q.high + reversal) {
                offset += kCell;
                ++column;
                cells(b.low, b.high, 1);
                direction = 1;
            }
        }
    }
}

// Rows of a price range on the profile: false when a price maps to no int row.
bool ProfileRows(double max, double c, double high, double low, int* r1, int* r2) {
    // Rows count downwards from the top price: with max 20 and 2 cells per unit, a high of 18.5
    // and a low of 17 give rows 3 and 6.
    return fcalc::TruncToInt((max - high) * c, r1) && fcalc::TruncToInt((max - low) * c, r2);
}

// Writes a letter for each bar into the price rows it touched, stacking letters to the right.
// counts holds how many bars have reached each row. If bars 0 and 2 touch a row and bar 1 does
// not, A stands 8 pixels in and C 16.
void PaintProfile(FXT_UNIT& u, plat::Dc* dc, int pane) {
    const MainWalk w(u, pane);
    const ChartPane& p = u.panes[pane];
    plat::Font font;
    font.CreateFont(11, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 4, 0, "Arial");
    plat::Font* old = dc->SelectObject(&font);
    std::array<int, kProfileRows> counts{};
    const double c = p.valueScale * 0.125;
    const int ow = p.outerRect.Width();
    const COLORREF text = SchemeColor(kTextWord);
    for (int i = 0; i < w.vb.count; ++i) {
        const BarRecord& b = w.Bar(i);
        int r1 = 0, r2 = 0;
        if (!ProfileRows(p.valueMax, c, b.high, b.low, &r1, &r2)) continue;
        const char letter[2] = {GetProfileLetter(i), '\0'};
        // The row range is clamped before it is used as an index into counts, so prices outside
        // the 120 rows are left out.
        for (int row = std::max(r1, 0); row <= std::min(r2, kProfileRows - 1); ++row) {
            const int x = ++counts[static_cast<std::size_t>(row)] * kCell;
            if (x < ow - kCell)
                g_DrawHelper.TextOutStr(dc, p.innerRect.left + x, p.innerRect.top + row * kCell - 2, text, letter);
        }
    }
    // The old font must go back before the local one is destroyed, because a GDI font must not be
    // deleted while selected into a device context.
    if (old) dc->SelectObject(old);
}

void PaintFilledBars(FXT_UNIT& u, plat::Dc* dc, int pane) {
    const MainWalk w(u, pane);
    for (int i = 0; i < w.vb.count; ++i) {
        const BarRecord& b = w.Bar(i);
        int brush = 0;
        u.GetBarColor(w.Bar0() + i, &brush);
        const int x = w.vb.x[i];
        g_DrawHelper.FillBar(dc, x - w.vb.half, w.Y(b.high), x + w.vb.half, w.Y(b.low), brush);
    }
}

}  // namespace

// Bar 0 gets A, bar 26 gets a and bar 52 gets 0; from bar 61 on the letter stays 9.
char GetProfileLetter(int n) {
    if (n < 0) n = 0;
    return kProfileLetters[std::min(n, kProfileLetterCount - 1)];
}

// Pane 0 is a mere placeholder here, since volumes need no price mapping. Adding in double keeps
// large 32-bit volumes from wrapping around.
double FXT_UNIT::SumVisibleVolume(int count) const {
    const MainWalk w(*this, 0);
    double total = 0;
    for (int i = 0; i < std::min(count, w.vb.count); ++i) total += w.Bar(i).volume;
    return total;
}

// Returns the line colour and, if asked, a brush index: 0 rising, 1 falling, 3 level. The candle
// painters test for 1 to pick the filled body. A bar outside the held range keeps the level
// defaults, as does one whose open and close differ by less than kEpsilon.
COLORREF FXT_UNIT::GetBarColor(int bar, int* brush) const {
    const BarRecord* bars = MainBars();
    const int held = mainKLine ? static_cast<int>(mainKLine->bars.size()) : 0;
    int index = 3;
    int word = kLevelWord;
    if (bars && bar >= 0 && bar < held) {
        const BarRecord& b = bars[bar];
        if (std::fabs(b.close - b.open) < kEpsilon) {
        } else if (b.close > b.open) {
            index = 0, word = kRisingWord;
        } else {
            index = 1, word = kFallingBarWord;
        }
    }
    if (brush) *brush = index;
    return SchemeColor(word);
}

void FXT_UNIT::DrawOXCells(plat::Dc* dc, std::int16_t column, float value1, float value2, std::int16_t kind,
                           double cellsPerUnit) {
    if (!dc || paneCount <= 0) return;
    const ChartPane& p0 = panes[0];
    int r1 = 0, r2 = 0;
    if (!ProfileRows(p0.valueMax, cellsPerUnit, value1, value2, &r1, &r2)) return;
    // The two values may come in either order; the high-low chart passes them low first in several
    // places.
    if (r1 > r2) std::swap(r1, r2);
    // Rows off the pane would be clipped anyway: walk only those that can show.
    const int lastRow = p0.outerRect.Height() / kCell + 1;
    // One row of margin is kept at either end for cells that show in part. The limits also keep
    // the loop short when a price maps to a very distant row, and a range wholly outside leaves r1
    // above r2 and draws nothing.
    r1 = std::max(r1, -1);
    r2 = std::min(r2, lastRow);
    const int x = p0.outerRect.left + column * kCell + kCell / 2;
    KeepDcObjects keep(dc);
    g_DrawHelper.SelectPen(dc, kind == 1 ? 4 : 3);
    for (int row = r1; row <= r2; ++row) {
        const int y = p0.outerRect.top + row * kCell + kCell / 2;
        if (kind == 1)
            g_DrawHelper.DrawXMark(dc, x, y, 3);
        else
            g_DrawHelper.DrawCircle(dc, x, y, nullptr, 3);
    }
}

void FXT_UNIT::DrawSpecialChart(plat::Dc* dc, int pane, int indicator) {
    if (!dc) return;
    const IndicatorInstance* inst = Slot(*this, pane, indicator);
    // The index has to be checked before it is used to read the chart table below.
    if (!inst || inst->type != kInstSpecial || inst->indexNo >= static_cast<std::uint32_t>(kSpecialCharts)) return;
    switch (kSpecialChartTable[inst->indexNo].number) {
        case kEquVol: PaintEquivolume(*this, dc, pane, false); break;
        case kEquK: PaintEquivolume(*this, dc, pane, true); break;
        case kCan: PaintWidenedCandles(*this, dc, pane); break;
        case kOX: PaintPointAndFigure(*this, dc, pane); break;
        case kOXHL: PaintHighLowPointAndFigure(*this, dc, pane); break;
        case kTPO: PaintProfile(*this, dc, pane); break;
        case kTBL: PaintFilledBars(*this, dc, pane); break;
        case kTOW: {
            // The tower painter receives a plain pointer and a count instead of a MainWalk, so the
            // count is limited to the held bars here.
            const int held = mainKLine ? static_cast<int>(mainKLine->bars.size()) : 0;
            PaintTower(*this, dc, pane, 0, MainBars(), std::min<int>(barCount, held));
            break;
        }
        default: break;
    }
}
