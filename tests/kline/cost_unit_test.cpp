// The cost-distribution unit fed through the chart link: the fold cell by cell,
// the spreads, snapshots, the scale, the statistics and what the panel paints.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/market_share_totals.h"
#include "core/user_options.h"
#include "cost_fixture.h"
#include "kline/cost/cost_setting_dlg.h"
#include "platform/modal.h"
#include "units/base/unit_messages.h"

namespace costtest {
namespace {

// The hand-worked case: three bars on a price area of 400 rows.
std::vector<BarRecord> HandBars() {
    return {Bar(20240102, 10.21f, 10.29f, 2000), Bar(20240103, 10.25f, 10.27f, 5000),
            Bar(20240104, 10.23f, 10.23f, 1000)};
}
Link HandLink() {
    Link l;
    l.bar = 2;
    l.yHigh = 50;
    l.yLow = 450;
    l.axisLow = 10.0;
    l.axisHigh = 10.4;
    return l;
}

void ExpectCells(const CB_UNIT& u, const double (&want)[5]) {
    for (int k = 0; k < kCostCells; ++k) {
        const double w = k >= 510 && k <= 514 ? want[k - 510] : 0.0;
        EXPECT_NEAR(u.priceGrid[k], w, 1e-9) << "cell " << k;
    }
}

// Bars whose low and high lie on binary-exact prices, so that the cells are
// known: 9.0625 (cell 906), 9.125 (912), 9.25 (925) at scale 100.
std::vector<BarRecord> ThreeLevelBars(int n, float lastClose = 9.125f) {
    static constexpr float kPrices[3] = {9.0625f, 9.125f, 9.25f};
    std::vector<BarRecord> bars;
    for (int i = 0; i < n; ++i) {
        const float p = kPrices[i % 3];
        bars.push_back(Bar(20240101 + static_cast<std::uint32_t>(i), p, p, 1000u + 37u * static_cast<unsigned>(i % 7)));
    }
    bars.back() = Bar(bars.back().date, lastClose, lastClose, 2000);
    // A long bar reaching 9.99 keeps the scale at 100 with divisor 1.
    bars[0] = Bar(bars[0].date, 9.0625f, 9.99f, 500, 9.0625f);
    return bars;
}

// The colour of the first non-background pixel of column x within y-1 .. y+1.
COLORREF InkNear(const plat::Bitmap& b, int x, int y) {
    for (int d : {0, -1, 1})
        if (b.GetPixel(x, y + d) != SchemeColor(0)) return b.GetPixel(x, y + d);
    return SchemeColor(0);
}

bool HasColour(const plat::Bitmap& b, plat::Rect r, COLORREF c) {
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (b.GetPixel(x, y) == c) return true;
    return false;
}

bool SameRows(const plat::Bitmap& a, const plat::Bitmap& b, int top, int bottom, int left = 1, int right = kW - 2) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
    return true;
}

// ---- The fold ----------------------------------------------------------------------------

TEST_F(CostTest, HandWorkedFoldCellByCell) {
    const std::vector<BarRecord> bars = HandBars();
    struct Case {
        int spread;
        double cells[5];
    } cases[] = {
        {0, {180, 1180, 2430, 2430, 180}},
        {1, {0, 1225, 4950, 225, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spread);
        auto u = MakeUnit();
        CbSetRecord s = u->settings;
        s.decay = 1.0f;
        s.spread = c.spread;
        u->ApplySettings(s);
        Feed(*u, bars, HandLink());
        ASSERT_EQ(u->valid, 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(u->capital[i], 1.0f);
        EXPECT_EQ(u->scale, 100);
        EXPECT_EQ(u->divisor, 2);
        EXPECT_EQ(u->maxCell, 514);
        EXPECT_EQ(u->CellOf(10.21f), 510);
        EXPECT_EQ(u->CellOf(10.29f), 514);
        EXPECT_EQ(u->CellOf(10.25f), 512);
        EXPECT_EQ(u->CellOf(10.27f), 513);
        EXPECT_EQ(u->CellOf(10.23f), 511);
        // Turnover is volume / 10000 at capital 1.
        EXPECT_DOUBLE_EQ(u->Turnover(0), 0.2);
        EXPECT_DOUBLE_EQ(u->Turnover(1), 0.5);
        EXPECT_DOUBLE_EQ(u->Turnover(3), 0.01);  // beyond the bars
        ExpectCells(*u, c.cells);
    }
}

TEST_F(CostTest, TriangularSpreadsOfNarrowAndFourCellBars) {
    auto u = MakeUnit();
    ASSERT_EQ(u->settings.spread, 1);
    std::vector<double> g(kCostCells, 0.0);
    // One cell, two cells: all of it in one cell.
    u->Spread(g.data(), 300, 300, 900, 1);
    EXPECT_EQ(g[300], 900);
    u->Spread(g.data(), 400, 401, 800, 1);
    EXPECT_EQ(g[400], 800);
    EXPECT_EQ(g[401], 0);
    // Four cells: 0, A, A/2, 0.
    u->Spread(g.data(), 100, 103, 600, 1);
    EXPECT_EQ(g[100], 0);
    EXPECT_EQ(g[101], 600);
    EXPECT_EQ(g[102], 300);
    EXPECT_EQ(g[103], 0);
    // Taking away stops at 0; cells outside 0..999 take nothing.
    u->Spread(g.data(), 101, 103, 1000, -1);
    EXPECT_EQ(g[102], 0);
    u->Spread(g.data(), 998, 1000, 50, 1);
    EXPECT_EQ(g[998] + g[999], 0);
    // The average spread is not clamped.
    CbSetRecord s = u->settings;
    s.spread = 0;
    u->ApplySettings(s);
    u->Spread(g.data(), 400, 401, 2000, -1);
    EXPECT_EQ(g[400], -200);
    EXPECT_EQ(g[401], -1000);
}

TEST_F(CostTest, ResumedFoldEqualsTheFullFoldBitForBit) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 300; ++i) {
        const float lo = 9.0f + 0.01f * static_cast<float>(i % 37), hi = lo + 0.01f * static_cast<float>(i % 5);
        bars.push_back(Bar(20200101 + static_cast<std::uint32_t>(i), lo, hi, 800u + 97u * static_cast<unsigned>(i % 11)));
    }
    auto setDecay = [](CB_UNIT& u, float d) {
        CbSetRecord s = u.settings;
        s.decay = d;
        u.ApplySettings(s);
    };
    Link l;
    l.axisLow = 9.0;
    l.axisHigh = 9.5;
    l.bar = 299;
    auto a = MakeUnit();
    setDecay(*a, 1.5f);
    Feed(*a, bars, l);
    EXPECT_EQ(a->snapshotBars[0], 100);
    EXPECT_EQ(a->snapshotBars[1], 200);
    EXPECT_EQ(a->snapshotBars[2], 0);
    // The cursor moves back to 250: the fold starts after the snapshot of bar 200.
    l.bar = 250;
    Move(*a, bars, l);
    std::vector<double> resumed(a->priceGrid.get(), a->priceGrid.get() + kCostCells);
    EXPECT_EQ(a->Fold(), 201);

    auto b = MakeUnit();
    setDecay(*b, 1.5f);
    Feed(*b, bars, l);
    EXPECT_EQ(std::memcmp(resumed.data(), b->priceGrid.get(), sizeof(double) * kCostCells), 0);
    double sum = 0;
    for (double v : resumed) sum += v;
    EXPECT_GT(sum, 0);
    // Another decay: the snapshots are gone and the fold starts at bar 0.
    setDecay(*a, 2.0f);
    for (int k = 0; k < kCostSnapshots; ++k) EXPECT_EQ(a->snapshotBars[k], 0);
    EXPECT_EQ(a->Fold(), 0);
    EXPECT_NE(std::memcmp(a->priceGrid.get(), b->priceGrid.get(), sizeof(double) * kCostCells), 0);
}

TEST_F(CostTest, BarsWithoutCapitalBorrowVolumeOrThePreviousCapital) {
    // "000009" has no float shares: bar 0 is skipped, later bars borrow.
    const std::vector<BarRecord> bars = {Bar(20240102, 9.1f, 9.1f, 3000), Bar(20240103, 9.2f, 9.2f, 2000),
                                         Bar(20240104, 9.3f, 9.3f, 4000), Bar(20240105, 9.25f, 9.25f, 1000)};
    auto u = MakeUnit("000009");
    Link l;
    l.bar = 3;
    Feed(*u, bars, l, "000009");
    EXPECT_EQ(u->capital[0], 0.0f);
    EXPECT_EQ(u->capital[1], 2000.0f);
    EXPECT_EQ(u->capital[2], 4000.0f);
    EXPECT_EQ(u->capital[3], 4000.0f);
    // Bar 0 added nothing: its cell stays empty.
    EXPECT_EQ(u->priceGrid[u->CellOf(9.1f)], 0.0);
}

// ---- The scale ---------------------------------------------------------------------------

TEST_F(CostTest, ScaleDivisorAndRowStep) {
    struct Case {
        float high;
        int yHigh, yLow;
        int scale, divisor, maxCell, rowStep;
    } cases[] = {
        {9.00f, 20, 320, 100, 1, 900, 1},    // 901 cells for 300 rows
        {2.00f, 20, 420, 1000, 3, 666, 1},   // 201 cells < 400 rows: scale 1000, then 2001 cells
        {10.29f, 50, 450, 100, 2, 514, 1},   // 1030 cells
        {50.0f, 20, 420, 100, 6, 833, 1},    // 5001 cells
        {30.0f, 0, 1500, 100, 4, 750, 2},    // 1500 rows
        {30.0f, 0, 2002, 100, 4, 750, 3},  // 2002 / 2 rows is still above 1000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.high);
        auto u = MakeUnit();
        const std::vector<BarRecord> bars = {Bar(20240102, 1.0f, c.high, 100), Bar(20240103, 1.0f, 1.5f, 100)};
        Link l;
        l.bar = 1;
        l.yHigh = c.yHigh;
        l.yLow = c.yLow;
        l.axisLow = 0.5;
        l.axisHigh = c.high;
        Feed(*u, bars, l);
        EXPECT_EQ(u->scale, c.scale);
        EXPECT_EQ(u->divisor, c.divisor);
        EXPECT_EQ(u->maxCell, c.maxCell);
        EXPECT_EQ(u->rowStep, c.rowStep);
        EXPECT_LE(u->rows, kCostCells);
    }
}

// ---- Statistics ------------------------------------------------------------------------

TEST_F(CostTest, StatisticsEqualAWalkOverTheCells) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 120; ++i) {
        const float lo = 9.0f + 0.02f * static_cast<float>((i * 7) % 17), hi = lo + 0.03f + 0.01f * static_cast<float>(i % 4);
        bars.push_back(Bar(20230101 + static_cast<std::uint32_t>(i), lo, hi, 500u + 61u * static_cast<unsigned>(i % 13),
                           lo + 0.01f));
    }
    Link l;
    l.bar = 110;
    l.axisHigh = 9.5;
    auto u = MakeUnit();
    Feed(*u, bars, l);
    ASSERT_EQ(u->scale, 100);
    ASSERT_EQ(u->divisor, 1);
    // The walk: cells x 0.01, the close's cell counts as below.
    const double close = bars[110].close;
    const int c = static_cast<int>(100 * close);
    double total = 0, below = 0;
    for (int k = 0; k <= u->maxCell; ++k) {
        total += u->priceGrid[k] * 0.01;
        if (k <= c) below += u->priceGrid[k] * 0.01;
    }
    EXPECT_NEAR(u->profitRatio, below / total, 1e-12);
    auto price = [](int k) { return static_cast<float>(k / 100.0); };
    int first5 = -1, first15 = -1, first85 = -1, first95 = -1, mid = -1;
    double cum = 0, best = 0.1;
    for (int k = 0; k <= u->maxCell; ++k) {
        cum += u->priceGrid[k] * 0.01;
        if (first5 < 0 && cum / total >= 0.05) first5 = k;
        if (first15 < 0 && cum / total >= 0.15) first15 = k;
        if (first85 < 0 && cum / total >= 0.85) first85 = k;
        if (first95 < 0 && cum / total >= 0.95) first95 = k;
        const double d = std::fabs(cum - total / 2) / total;
        if (d < best) {  // the first of equal distances stays
            best = d;
            mid = k;
        }
    }
    const int n = u->maxCell + 1;
    EXPECT_EQ(u->p5, price(first5));
    EXPECT_EQ(u->p15, price(first15));
    EXPECT_EQ(u->p85, price(first85));
    EXPECT_EQ(u->p95, price(first95));
    EXPECT_EQ(u->averageCost, price(mid));
    // The band counts the cells up to p5 and those after p95.
    EXPECT_NEAR(u->conc90, 100.0 - ((first5 + 1) + (u->maxCell - first95)) * 100.0 / n, 1e-9);
    EXPECT_NEAR(u->conc70, 100.0 - ((first15 + 1) + (u->maxCell - first85)) * 100.0 / n, 1e-9);
    // A slot's ratio is its own chips over all chips.
    for (int s = 0; s < kCostPeriods; ++s) {
        double sum = 0;
        for (int k = 0; k <= u->maxCell; ++k) sum += u->nearSlots[s].priceGrid[k] * 0.01;
        EXPECT_NEAR(u->nearSlots[s].ratio, sum / total, 1e-12);
    }
    // The cursor profit ratio: at the close it is the profit ratio; elsewhere its own sum.
    EXPECT_EQ(u->ProfitRatioAt(close + 0.00005), u->profitRatio);
    double belowAt = 0;
    for (int k = 0; k <= 920; ++k) belowAt += u->priceGrid[k] * 0.01;
    EXPECT_NEAR(u->ProfitRatioAt(9.205), belowAt / total, 1e-12);

    // The printed rows equal the same texts drawn alone at their rows.
    u->displayMode = 0;
    const plat::Bitmap shot = Render(*u);
    Save(shot, "cost_statistics.png");
    plat::Bitmap ref(kW, kH);
    {
        plat::Dc dc(ref);
        dc.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
        dc.SetBkMode(TRANSPARENT);
        plat::Font* old = g_DrawHelper.SelectFont(&dc, 12);
        const COLORREF t = SchemeColor(9);
        g_DrawHelper.TextOutStr(&dc, 4, kH - 83, t, "获利比例:");
        g_DrawHelper.TextOutFmt(&dc, 4, kH - 49, t, "平均成本:  %.2f元", price(mid));
        g_DrawHelper.TextOutFmt(&dc, 4, kH - 32, t, "90%%成本%.2f-%.2f集中%.1f%%", price(first5), price(first95),
                                100.0 - ((first5 + 1) + (u->maxCell - first95)) * 100.0 / n);
        g_DrawHelper.RestoreFont(&dc, old);
    }
    plat::Dc measure;
    plat::Font* oldFont = g_DrawHelper.SelectFont(&measure, 12);
    const int cx = measure.GetTextExtent("获利比例:").cx;
    g_DrawHelper.RestoreFont(&measure, oldFont);
    EXPECT_TRUE(SameRows(shot, ref, kH - 83, kH - 67, 1, 4 + cx - 6));
    EXPECT_TRUE(SameRows(shot, ref, kH - 49, kH - 33));
    EXPECT_TRUE(SameRows(shot, ref, kH - 32, kH - 16));
}

TEST_F(CostTest, CursorPriceAtTheCloseGivesTheProfitRatio) {
    const std::vector<BarRecord> bars = ThreeLevelBars(40);
    Link l;
    l.bar = 39;
    l.cursorValue = 9.12505f;
    auto u = MakeUnit();
    Feed(*u, bars, l);
    Render(*u);
    EXPECT_EQ(u->cursorProfitRatio, u->profitRatio);
    l.cursorValue = 9.0f;
    Move(*u, bars, l);  // only the cursor price changed: a repaint
    Render(*u);
    EXPECT_EQ(u->cursorProfitRatio, 0.0);  // no chips at or below cell 900
}

// ---- Painting ---------------------------------------------------------------------------

TEST_F(CostTest, CursorOnBarZeroShowsFrameCodeAndIconsOnly) {
    const std::vector<BarRecord> bars = ThreeLevelBars(40);
    Link l;
    l.bar = 0;
    auto u = MakeUnit();
    Feed(*u, bars, l);
    ASSERT_EQ(u->valid, 1);
    const plat::Bitmap shot = Render(*u);
    Save(shot, "cost_bar0.png");
    EXPECT_EQ(shot.GetPixel(0, 200), SchemeColor(1));  // the left edge in pen 0
    for (int y = 20; y < kH; ++y)
        for (int x = 1; x < kW; ++x) ASSERT_EQ(shot.GetPixel(x, y), SchemeColor(0)) << x << "," << y;
    // The code, as "%6s" drawn alone in the title colour.
    plat::Bitmap ref(kW, kH);
    {
        plat::Dc dc(ref);
        dc.FillSolidRect(plat::Rect{0, 0, kW, kH}, SchemeColor(0));
        dc.SetBkMode(TRANSPARENT);
        plat::Font* old = g_DrawHelper.SelectFont(&dc, 12);
        g_DrawHelper.TextOutFmt(&dc, 2, 2, SchemeColor(7), "%6s", "000001");
        g_DrawHelper.RestoreFont(&dc, old);
    }
    EXPECT_TRUE(SameRows(shot, ref, 0, 19, 1, 90));
    EXPECT_FALSE(SameRows(shot, ref, 0, 19, 90, kW - 1));  // the icons
    // The current mode's icon framed in the rising colour.
    const plat::Rect m = u->modeRects[1];
    EXPECT_EQ(m, (plat::Rect{188 - 72, 2, 188 - 56, 18}));
    EXPECT_EQ(shot.GetPixel(m.left, m.top + 8), SchemeColor(3));
    EXPECT_NE(u->modeRects[0].left, 0);
}

TEST_F(CostTest, PlainModeSplitsTheColoursAtTheClose) {
    g_CBSwitch = 0;
    const std::vector<BarRecord> bars = ThreeLevelBars(40);  // close 9.125 at y 255
    Link l;
    l.bar = 39;
    auto u = MakeUnit();
    ASSERT_EQ(u->displayMode, 0);
    Feed(*u, bars, l);
    ASSERT_EQ(u->yClose, 255);
    const plat::Bitmap shot = Render(*u);
    Save(shot, "cost_mode0.png");
    // Row r of cell k lies at 380 - r, r = 10 (k - 900) + 1 at 0.001 per row.
    EXPECT_EQ(InkNear(shot, 2, 380 - 251), SchemeColor(12));  // 9.25, above the close: at a loss
    EXPECT_EQ(InkNear(shot, 2, 380 - 121), SchemeColor(13));  // 9.125
    EXPECT_EQ(InkNear(shot, 2, 380 - 61), SchemeColor(13));   // 9.0625
    EXPECT_EQ(shot.GetPixel(2, 200), SchemeColor(0));         // no chips at 9.18
    // The cursor line at the mouse's height in the level colour.
    EXPECT_EQ(shot.GetPixel(100, 150), SchemeColor(5));
    EXPECT_EQ(shot.GetPixel(kW - 3, 150), SchemeColor(5));
}

TEST_F(CostTest, FarPeriodsLegendAndPolygons) {
    struct Case {
        std::vector<int> far;
        std::vector<int> blankRows;
        int inactiveOrderPos;  // -1: all active
    } cases[] = {
        {{20, 5, 30, 10}, {0, 1}, -1},
        {{20, 5, 100, 10}, {0, 1, 2}, 3},
    };
    const COLORREF farColours[6] = {RGB(255, 0, 0),   RGB(255, 128, 128), RGB(255, 0, 128),
                                    RGB(255, 128, 0), RGB(255, 255, 128), RGB(255, 255, 0)};
    std::vector<BarRecord> bars;
    for (int i = 0; i < 60; ++i) {
        const float lo = 9.0f + 0.01f * static_cast<float>((i * 5) % 31);
        bars.push_back(Bar(20240101 + static_cast<std::uint32_t>(i), lo, lo + 0.04f, 600u + 13u * static_cast<unsigned>(i)));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.far.size() + c.far[2]);
        auto u = MakeUnit();
        CbSetRecord s = u->settings;
        s.farCount = static_cast<std::int16_t>(c.far.size());
        for (int k = 0; k < 6; ++k) s.farDays[k] = k < static_cast<int>(c.far.size()) ? static_cast<std::int16_t>(c.far[k]) : 0;
        u->ApplySettings(s);
        EXPECT_EQ(u->farOrder[0]->days, 5);
        EXPECT_EQ(u->farOrder[1]->days, 10);
        EXPECT_EQ(u->farOrder[4]->days, 0);
        Link l;
        l.bar = 59;
        Feed(*u, bars, l);
        ASSERT_EQ(u->displayMode, 1);
        const plat::Bitmap shot = Render(*u);
        Save(shot, c.inactiveOrderPos < 0 ? "cost_mode1_four.png" : "cost_mode1_long_period.png");
        for (int row = 0; row < 6; ++row) {
            const int pos = 5 - row;
            const int y = kH - 100 - 17 * row - 3;
            const bool blank = std::find(c.blankRows.begin(), c.blankRows.end(), row) != c.blankRows.end();
            EXPECT_EQ(shot.GetPixel(kW - 6, y), blank ? SchemeColor(0) : farColours[pos]) << "row " << row;
        }
        // Every active slot's polygon shows its colour in the price area; an inactive one none.
        for (int pos = 0; pos < 4; ++pos) {
            const bool want = pos != c.inactiveOrderPos;
            EXPECT_EQ(HasColour(shot, plat::Rect{1, 20, kW - 1, 381}, farColours[pos]), want) << "pos " << pos;
        }
    }
}

TEST_F(CostTest, ModeChangePrintsTheSameNumbers) {
    g_CBSwitch = 0;
    const std::vector<BarRecord> bars = ThreeLevelBars(80);
    Link l;
    l.bar = 79;
    l.cursorValue = 9.2f;
    auto u = MakeUnit();
    Feed(*u, bars, l);
    const plat::Bitmap plain = Render(*u);
    const double ratio = u->profitRatio;
    const float average = u->averageCost;
    // A click on the near-period icon (the view hands its own point).
    const plat::Rect m = u->modeRects[2];
    u->ProcessMsg(WM_LBUTTONDOWN, 0, ((m.left + 4) & 0xFFFF) | ((m.top + 4) << 16));
    EXPECT_EQ(u->displayMode, 2);
    const plat::Bitmap nearMode = Render(*u);
    Save(nearMode, "cost_mode2.png");
    EXPECT_EQ(u->profitRatio, ratio);
    EXPECT_EQ(u->averageCost, average);
    EXPECT_TRUE(SameRows(plain, nearMode, kH - 100, kH - 1));
    EXPECT_FALSE(SameRows(plain, nearMode, 20, 380));
    u.reset();
    EXPECT_EQ(g_CBSwitch, 2);  // the mode goes back to the option
}

TEST_F(CostTest, AnIndexTakesItsExchangeFloatForEveryBar) {
    float totals[7];
    MarketShareTotals(0, totals);
    EXPECT_EQ(totals[1], 4.0f);  // 1 + 3; the index and the Shanghai share do not count
    MarketShareTotals(1, totals);
    EXPECT_EQ(totals[1], 5.0f);
    MarketShareTotals(9, totals);
    EXPECT_EQ(totals[1], 9.0f);
    EXPECT_EQ(totals[0], 12.0f);
    const std::vector<BarRecord> bars = ThreeLevelBars(30);
    Link l;
    l.bar = 29;
    auto u = MakeUnit("399001");
    Feed(*u, bars, l, "399001");
    for (int i = 0; i < 30; ++i) ASSERT_EQ(u->capital[i], 4.0f) << i;
    // The turnover follows: volume / (4 x 10000).
    EXPECT_DOUBLE_EQ(u->Turnover(5), bars[5].volume / 40000.0);
}

TEST_F(CostTest, CloseOnTheAxisLowStillDraws) {
    g_CBSwitch = 0;
    const std::vector<BarRecord> bars = ThreeLevelBars(40, 9.0f);
    Link l;
    l.bar = 39;
    auto u = MakeUnit();
    Feed(*u, bars, l);
    ASSERT_EQ(u->yClose, 380);
    EXPECT_TRUE(std::isfinite(u->pixelsPerPrice));
    EXPECT_NEAR(u->pixelsPerPrice, 1000.0, 1e-9);
    const plat::Bitmap shot = Render(*u);
    Save(shot, "cost_close_on_axis_low.png");
    EXPECT_EQ(InkNear(shot, 2, 380 - 251), SchemeColor(12));
    // No axis range either: nothing is drawn.
    l.axisHigh = 9.0;
    Move(*u, bars, l);
    const plat::Bitmap none = Render(*u);
    EXPECT_FALSE(HasColour(none, plat::Rect{1, 20, kW - 1, 381}, SchemeColor(12)));
}

TEST_F(CostTest, WithoutInstrumentOnlyBackgroundAndWithdrawnData) {
    auto blank = MakeUnit(nullptr);
    const plat::Bitmap shot = Render(*blank);
    for (int y : {0, 100, kH - 1}) EXPECT_EQ(shot.GetPixel(0, y), SchemeColor(0));
    auto u = MakeUnit();
    const std::vector<BarRecord> bars = ThreeLevelBars(40);
    Link l;
    l.bar = 39;
    Feed(*u, bars, l);
    ASSERT_EQ(u->valid, 1);
    EXPECT_EQ(u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0), 1);
    EXPECT_EQ(u->valid, 0);
    // Another instrument on 5116 is a new start.
    Feed(*u, bars, l);
    Move(*u, bars, l, "000002");
    EXPECT_EQ(u->linkInstrument->code, std::string("000002"));
    EXPECT_EQ(u->capital[0], 3.0f);
    // No bars: not valid.
    const std::vector<BarRecord> none;
    Publish(none, l);
    u->ProcessMsg(UNIT_COST_NEW_DATA, 0, 0);
    EXPECT_EQ(u->valid, 0);
}

}  // namespace
}  // namespace costtest
