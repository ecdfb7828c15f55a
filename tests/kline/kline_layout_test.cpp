// Bar layout of the K-line unit: pane rectangles, slots, bodies and gaps, the
// visible window and scrolling, value ranges and the coordinate conversions.
#include <gtest/gtest.h>

#include <cmath>

#include "core/market_category_hooks.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/kline_context.h"
#include "kline_unit_fixture.h"
#include "units/base/stock_kind.h"

using klinetest::KLineTest;

namespace {

// Checks the numbers a K-line chart derives from synthetic bars. Day and Bars build price series
// whose extremes can be worked out by hand, and Unit shows a chart of a chosen width, sets its
// slot count and then fills in the bars. The tests read the layout straight after that filling, so
// slotCount and axisMode have to be assigned before it. Gaps, bar centres, ranges and pixel
// conversions are then compared with values computed from the same inputs. Some tests switch
// process-wide flags such as g_ChartFlipped, which would otherwise carry over into later tests.
BarRecord Day(int i, float close, float high, float low, std::uint32_t volume = 1000) {
    BarRecord b{};
    // Months are counted as 28 days, so a running index gives strictly rising dates without a
    // calendar: i = 26 is 20250128 and i = 27 is 20250201. Past i = 334 the month exceeds 12,
    // which keeps the order but is no real date.
    int day = 2 + i;
    int month = 1 + (day - 1) / 28;
    day = 1 + (day - 1) % 28;
    b.date = static_cast<std::uint32_t>(2025 * 10000 + month * 100 + day);
    b.open = close;
    b.close = close;
    b.high = high;
    b.low = low;
    b.volume = volume;
    b.amount = close * static_cast<float>(volume);
    return b;
}

// Closes cycle through seven steps and highs through three, so with base 10 and at least 21 bars
// the lowest low is 9.7 and the highest high 10.9, first reached at i = 20. Volumes rise by 10 a
// bar, so the newest bar has the largest.
std::vector<BarRecord> Bars(int n, float base = 10) {
    std::vector<BarRecord> v;
    for (int i = 0; i < n; ++i) {
        const float c = base + static_cast<float>(i % 7) * 0.1f;
        v.push_back(Day(i, c, c + 0.2f + static_cast<float>(i % 3) * 0.05f, c - 0.3f, 1000 + 10 * static_cast<std::uint32_t>(i)));
    }
    return v;
}

class KLineLayoutTest : public KLineTest {
protected:
    // areaWidth is the width of the panes alone; the 51 added is the value axis column, as in 749
    // + 51 = 800.
    std::unique_ptr<FXT_UNIT> Unit(const std::vector<BarRecord>& bars, int slots, int areaWidth, int height = 582) {
        auto u = MakeUnit();
        Show(*u, share, areaWidth + 51, height);
        u->slotCount = slots;
        FillBars(*u, bars);
        return u;
    }
};

}  // namespace

TEST_F(KLineLayoutTest, SlotsBodiesAndGaps) {
    const struct {
        int bars, slots, width;
        // Gap and body add up to one slot, the width divided by the slots: 900 / 100 = 9 splits
        // into 2.25 and 6.75, while 600 / 1000 = 0.6 leaves no gap.
        double gap, body;
        // When the bars outnumber the slots, three slots stay empty at the right: 400 slots show
        // 397 bars, so the first visible of 500 is 103.
        int first, visible;
    } cases[] = {
        {10, 100, 900, 2.25, 6.75, 0, 10},  // fewer bars than slots: they start at the left
        {3, 10, 1000, 12.0, 36.0, 0, 3},    // slots at most 48 pixels
        {500, 400, 1000, 1.5, 1.0, 103, 397},
        {1200, 1000, 600, 0.0, 0.6, 203, 997},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bars);
        auto u = Unit(Bars(c.bars), c.slots, c.width);
        EXPECT_DOUBLE_EQ(u->gapWidth, c.gap);
        EXPECT_NEAR(u->bodyWidth, c.body, 1e-12);
        EXPECT_EQ(u->firstVisible, c.first);
        EXPECT_EQ(u->visibleCount, c.visible);
        EXPECT_EQ(u->lastVisible, c.bars - 1);
        // The unit is destroyed at the end of this pass, so the view lets go of it before the next
        // pass shows another.
        view.Detach(u.get());
    }
    // Centres: (i - first) * slot + body / 2, truncated.
    auto u = Unit(Bars(10), 100, 900);
    // The slot is 9 and half the body 3.375, so the centres are 3.375, 12.375 and 84.375 before
    // truncation.
    EXPECT_EQ(u->barX[0], 3);
    EXPECT_EQ(u->barX[1], 12);
    EXPECT_EQ(u->barX[9], 84);
    // With the first visible bar at 0, the visible centres start where barX starts; the pointer
    // refers into that buffer and is no copy.
    EXPECT_EQ(u->visibleX, u->barX.data());
    auto w = Unit(Bars(3), 10, 1000);
    // The capped slot of 48 and half a body of 18 give 18, 18 + 48 and 18 + 96.
    EXPECT_EQ((std::vector<int>{w->barX[0], w->barX[1], w->barX[2]}), (std::vector<int>{18, 66, 114}));
}

TEST_F(KLineLayoutTest, TheNewestBarLeavesThreeEmptySlotsThatScrollingLeftFills) {
    auto u = Unit(Bars(200), 50, 900);
    EXPECT_EQ(u->visibleCount, 47);
    EXPECT_EQ(u->firstVisible, 153);
    EXPECT_EQ(u->lastVisible, 199);
    // Ten bars back from 153 is 143. Newer bars now exist for the last three slots, so the window
    // holds the full 50, up to 192.
    EXPECT_TRUE(u->ScrollBars(-10));
    EXPECT_EQ(u->firstVisible, 143);
    EXPECT_EQ(u->lastVisible, 192);
    EXPECT_EQ(u->visibleCount, 50);
    EXPECT_EQ(u->barX[143], static_cast<int>(u->bodyWidth * 0.5));
    // A step beyond the end is cut to the last full window, 200 - 50 = 150; the start does not
    // return to 153 with its empty slots.
    EXPECT_TRUE(u->ScrollBars(100));
    EXPECT_EQ(u->firstVisible, 150);
    EXPECT_EQ(u->lastVisible, 199);
    // The result tells whether the window moved. At the end, or with a step of 0, it does not; the
    // -1000 below does move it, as far as bar 0.
    EXPECT_FALSE(u->ScrollBars(1));
    EXPECT_FALSE(u->ScrollBars(0));
    EXPECT_TRUE(u->ScrollBars(-1000));
    EXPECT_EQ(u->firstVisible, 0);
    EXPECT_FALSE(u->ScrollBars(-1));
}

TEST_F(KLineLayoutTest, AFlatSeriesGetsARangeAroundItsPrice) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 60; ++i) bars.push_back(Day(i, 10.0f, 10.0f, 10.0f));
    auto u = Unit(bars, 80, 900);
    const ChartPane& p = u->panes[0];
    // High and low are equal here, so a range taken straight from them would have no height and
    // the scale would divide by zero.
    EXPECT_TRUE(std::isfinite(p.valueMax) && std::isfinite(p.valueMin));
    // m = 20: half-width 0.01 above the middle, then the minimum halfway below.
    EXPECT_NEAR(p.valueMax, 10.01, 1e-9);
    EXPECT_NEAR(p.valueMin, 9.995, 1e-9);
    const double height = p.innerRect.Height();
    EXPECT_NEAR(p.valueScale, height / 0.015, 1e-6);
    const int y = u->ValueToY(0, 10.0, 0);
    // Adding 0.5 before the cast rounds to the nearest pixel. The price lies 0.005 of 0.015 above
    // the minimum, a third of the way up the pane.
    EXPECT_EQ(y, static_cast<int>(p.innerRect.bottom - (10.0 - 9.995) * (height / 0.015) + 0.5));
    EXPECT_GT(y, p.innerRect.top);
    EXPECT_LT(y, p.innerRect.bottom);
}

TEST_F(KLineLayoutTest, LogarithmicCoordinatesLiftAMinimumOfZero) {
    std::vector<BarRecord> bars = Bars(40);
    // Zero has no finite logarithm, so this one low would leave the axis without a usable start.
    // Lifted to 0.0001, the minimum has the logarithm -4.
    bars[5].low = 0.0f;
    auto u = MakeUnit();
    Show(*u, share, 951);
    u->axisMode = 4;
    u->slotCount = 60;
    FillBars(*u, bars);
    const ChartPane& p = u->panes[0];
    EXPECT_DOUBLE_EQ(p.valueMin, 0.0001);
    EXPECT_DOUBLE_EQ(p.axisMin, -4.0);
    EXPECT_NEAR(p.axisMax, std::log10(p.valueMax), 1e-12);
    // A price maps by its logarithm.
    const double height = p.innerRect.Height();
    EXPECT_EQ(u->ValueToY(0, 10.0, 0), static_cast<int>(p.innerRect.bottom - (1.0 + 4.0) * (height / (p.axisMax + 4.0)) + 0.5));
    // On this axis a pixel stands for a ratio and not an amount, so the allowed error is relative
    // to the price.
    EXPECT_NEAR(u->YToValue(0, u->ValueToY(0, 10.0, 0)), 10.0, 10.0 * 0.05);
}

TEST_F(KLineLayoutTest, ValuesFarOutsideTheRangeGiveZero) {
    auto u = Unit(Bars(60), 80, 900);
    EXPECT_EQ(u->ValueToY(0, 1e9, 0), 0);
    EXPECT_EQ(u->ValueToY(0, -1e9, 0), 0);
    // Converting a NaN to int is undefined in C++, so it has to be caught before the cast.
    EXPECT_EQ(u->ValueToY(0, std::nan(""), 0), 0);
    EXPECT_EQ(u->ValueToY(1, 1e15, 0), 0);
    // An ordinary price still lands inside the pane, which shows that the zeros above come from
    // the range check and not from a broken scale.
    const int y = u->ValueToY(0, 10.2, 0);
    EXPECT_GT(y, u->panes[0].innerRect.top);
    EXPECT_LT(y, u->panes[0].innerRect.bottom);
    EXPECT_EQ(u->ValueToY(0, 10.2, 99), 0);  // no instance there
}

TEST_F(KLineLayoutTest, AFlippedMainChartPutsHigherPricesLower) {
    auto u = Unit(Bars(60), 80, 900);
    const ChartPane& p = u->panes[0];
    const int up = u->ValueToY(0, 10.5, 0), down = u->ValueToY(0, 10.0, 0);
    EXPECT_LT(up, down);
    // The flag is read when a value is converted: the same unit, with no new layout, answers the
    // other way round at once.
    g_ChartFlipped = 1;
    EXPECT_GT(u->ValueToY(0, 10.5, 0), u->ValueToY(0, 10.0, 0));
    EXPECT_EQ(u->ValueToY(0, 10.5, 0), static_cast<int>(p.innerRect.top + (10.5 - p.valueMin) * p.valueScale + 0.5));
    // 1 / valueScale is the price height of one pixel, the error allowed for going to a whole
    // pixel and back.
    EXPECT_NEAR(u->YToValue(0, u->ValueToY(0, 10.5, 0)), 10.5, 1.0 / p.valueScale);
    // Other panes are not flipped.
    EXPECT_LT(u->ValueToY(1, 1500, 0), u->ValueToY(1, 1100, 0));
    g_ChartFlipped = 0;
}

TEST_F(KLineLayoutTest, RangesFollowTheDrawingCodesAndVolumeSticksReachZero) {
    const int number = g_pFormulaCalc->AddFormulaText("FORMULA DKL\nTYPE 0\nCODE\nDRAWKLINE(H+5,O,L-3,C);\nEND\n");
    ASSERT_GE(number, 0);
    auto u = Unit(Bars(60), 40, 900);
    ASSERT_EQ(u->visibleCount, 37);
    // The expected extremes are gathered over the bars in view, 60 - 37 = 23 up to 59, since bars
    // scrolled out must not widen a range.
    const int first = u->firstVisible;
    float hi = -1e9f, lo = 1e9f;
    std::uint32_t vmax = 0;
    for (int i = first; i < first + u->visibleCount; ++i) {
        hi = std::max(hi, u->MainBars()[i].high);
        lo = std::min(lo, u->MainBars()[i].low);
        vmax = std::max(vmax, u->MainBars()[i].volume);
    }
    // VOL: the sticks start at zero.
    const IndicatorInstance* vol = u->panes[1].instances[0];
    ASSERT_STREQ(vol->name, "VOL");
    EXPECT_DOUBLE_EQ(vol->rangeMin, 0.0);
    EXPECT_DOUBLE_EQ(vol->rangeMax, vmax);
    // The largest visible volume is 1000 + 10 * 59 = 1590, so the pane reaches 2 % of it, 31.8,
    // below the zero line.
    EXPECT_DOUBLE_EQ(u->panes[1].valueMin, 0.0 - vmax * 0.02);
    // DRAWKLINE: the maximum from row 0 (high + 5), the minimum from row 2 (low - 3).
    u->AddPaneIndicator(2, number, 0, TRUE, TRUE);
    const IndicatorInstance* dk = u->panes[2].instances[0];
    ASSERT_STREQ(dk->name, "DKL");
    EXPECT_EQ(fcalc::LineDrawCode(dk->lines[0], u->barCount), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(dk->rangeMax), hi + 5);
    EXPECT_FLOAT_EQ(static_cast<float>(dk->rangeMin), lo - 3);
    // The main K-line: highest high and lowest low of the visible bars, with their offsets.
    EXPECT_FLOAT_EQ(static_cast<float>(u->mainKLine->rangeMax), hi);
    EXPECT_FLOAT_EQ(static_cast<float>(u->mainKLine->rangeMin), lo);
    // highOffset counts from the first visible bar and not from the start of the series: the high
    // at bar 41 gives 41 - 23 = 18.
    EXPECT_FLOAT_EQ(u->MainBars()[first + u->mainKLine->highOffset].high, hi);
}

TEST_F(KLineLayoutTest, PaneRectangles) {
    auto u = Unit(Bars(20), 30, 749, 582);
    ASSERT_EQ(u->paneCount, 3);
    u->LayoutPanes();
    // The time axis takes 582 - 566 = 16 pixels at the bottom. The other 566 are shared 3:1:1, so
    // the borders fall at 339.6 and 452.8, cut to whole pixels, and the last pane ends exactly at
    // 566.
    EXPECT_EQ(u->panes[0].outerRect, (plat::Rect{0, 0, 749, 339}));
    EXPECT_EQ(u->panes[1].outerRect, (plat::Rect{0, 339, 749, 452}));
    EXPECT_EQ(u->panes[2].outerRect, (plat::Rect{0, 452, 749, 566}));
    // Pane 0: 20 for the title, 12 at the bottom (the data window shows the values).
    EXPECT_EQ(u->panes[0].innerRect, (plat::Rect{0, 20, 749, 327}));
    EXPECT_EQ(u->panes[1].innerRect, (plat::Rect{0, 359, 749, 450}));
    EXPECT_EQ(u->axisRect, (plat::Rect{749, 0, 800, 339}));
    // Without the data window pane 0 shows a title row as well.
    g_FxtShowInfoDlg = 0;
    g_TitleLineHeight = 16;
    // Rectangles already computed do not follow the globals, so LayoutPanes has to run again. The
    // extra row of 16 moves the top from 20 to 36.
    u->LayoutPanes();
    EXPECT_EQ(u->panes[0].innerRect.top, 36);
    g_FxtShowInfoDlg = 1;
    // No value axis: the panes reach the right edge.
    u->SetYAxisMode(1);
    u->LayoutPanes();
    EXPECT_EQ(u->panes[2].outerRect.right, 800);
    // The small style has no time axis.
    auto s = MakeUnit(kStyleSmallKLine, 0, 1);
    Show(*s, share, 400, 300);
    s->LayoutPanes();
    // The value axis takes 51 of the 400 pixels. The full height of 300 is shared 3:1, which gives
    // 225 and 75.
    EXPECT_EQ(s->panes[0].outerRect, (plat::Rect{0, 0, 349, 225}));
    EXPECT_EQ(s->panes[0].innerRect, (plat::Rect{0, 22, 349, 223}));
    EXPECT_EQ(s->panes[1].outerRect, (plat::Rect{0, 225, 349, 300}));
    EXPECT_EQ(s->panes[1].innerRect, (plat::Rect{0, 227, 349, 298}));
}

TEST_F(KLineLayoutTest, FromPixelsAndDatesToBars) {
    auto u = Unit(Bars(10), 100, 900);  // slot 9, half 4.5, centres 3, 12, 21, ...
    // The border between two bars is half a slot past a centre: 3 + 4.5 = 7.5 puts pixel 7 on bar
    // 0 and pixel 8 on bar 1. The next border is 12 + 4.5 = 16.5. Positions outside the bars go to
    // the nearest end bar.
    EXPECT_EQ(u->XToVisibleBar(3), 0);
    EXPECT_EQ(u->XToVisibleBar(7), 0);
    EXPECT_EQ(u->XToVisibleBar(8), 1);
    EXPECT_EQ(u->XToVisibleBar(84), 9);
    EXPECT_EQ(u->XToVisibleBar(500), 9);
    EXPECT_EQ(u->XToBarIndex(8), 1);
    EXPECT_EQ(u->XToBarIndex(16), 1);
    EXPECT_EQ(u->XToBarIndex(17), 2);
    EXPECT_EQ(u->XToBarIndex(500), 9);
    EXPECT_EQ(u->XToBarIndex(-5), 0);
    // Dates: the bar whose period holds the date, the last from its date on, -1 before the first.
    const BarRecord* b = u->MainBars();
    EXPECT_EQ(u->FindBarByDate(b[4].date), 4);
    EXPECT_EQ(u->FindBarByDate(b[9].date + 5), 9);
    EXPECT_EQ(u->FindBarByDate(b[0].date - 1), -1);
    plat::Point pt;
    u->GetBarClosePoint(&pt, 2);
    EXPECT_EQ(pt.x, 21);
    EXPECT_EQ(pt.y, u->ValueToY(0, b[2].close, 0));
    u->GetBarClosePoint(&pt, 50);  // clamped to the last visible bar
    EXPECT_EQ(pt.x, 84);

    // Minute bars match by month, day and minute; the year is not compared.
    auto m = MakeUnit(100, 0, 1);
    m->period = 0;
    Show(*m, share, 951);
    std::vector<BarRecord> minutes(4);
    for (int i = 0; i < 4; ++i) {
        minutes[i] = Day(i, 10, 10.5f, 9.5f);
        // A minute date packs the day into the low 16 bits, as (year - 2004) * 2048 + month * 100
        // + day, and the minute of the day into the high 16. 318 is 18 March and 575 is 09:35.
        minutes[i].date = static_cast<std::uint32_t>((2025 - 2004) * 2048 + 318) | (static_cast<std::uint32_t>(575 + 5 * i) << 16);
    }
    m->slotCount = 20;
    FillBars(*m, minutes);
    const std::uint32_t query2026 = static_cast<std::uint32_t>((2026 - 2004) * 2048 + 318) | (585u << 16);
    EXPECT_EQ(m->FindBarByDate(query2026), 2);
    // Minute 586 lies between two bars and finds none, unlike a day chart, where a date past the
    // newest bar still gives that bar.
    EXPECT_EQ(m->FindBarByDate(query2026 + (1u << 16)), -1);
}

TEST_F(KLineLayoutTest, PercentCoordinatesSpanThePane) {
    auto u = MakeUnit();
    Show(*u, share, 951);
    u->axisMode = 3;
    u->slotCount = 60;
    FillBars(*u, Bars(40));
    const ChartPane& p = u->panes[0];
    // Percentages are relative to the open of the first visible bar, so the base depends on the
    // scroll position.
    const double base = u->MainBars()[u->firstVisible].open;
    EXPECT_NEAR(u->percentMax, p.valueMax / base - 1, 1e-12);
    EXPECT_NEAR(u->percentMin, p.valueMin / base - 1, 1e-12);
    EXPECT_NEAR(u->ValueToY(0, p.valueMax, 0), p.innerRect.top, 1);
    EXPECT_NEAR(u->ValueToY(0, p.valueMin, 0), p.innerRect.bottom, 1);
    // With a base of 10, the highest high of 10.9 is +9 % and the lowest low of 9.7 is -3 %.
    EXPECT_EQ(u->narrowPercent, 1u);  // all within 10 % of the first visible open
}
