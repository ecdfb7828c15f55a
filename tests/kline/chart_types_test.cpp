// The special charts on the main pane of a 400 x 200 plot, painted by the pane
// painter through the installed painters.
#include <cmath>
#include <string>
#include <vector>

#include "controls/draw_helper.h"
#include "function_paint_fixture.h"
#include "kline/painters/chart_types.h"

namespace kpaint {
namespace {

class SpecialCharts : public FunctionPaintTest {
protected:
    // A chart of `bars` whose main pane shows special chart `number` in place of its K-lines.
    void SpecialChart(const std::vector<BarRecord>& bars, int number) {
        Chart(bars);
        special = unit->CreateIndicator(kInstSpecial, kSpecialChartTable[number].acronym, kNoInstrument);
        ASSERT_NE(special, nullptr);
        unit->AllocIndicatorLines(special, capacity);
        unit->CalcIndicator(special);
        unit->panes[0].instances[0] = special;
        Layout();
    }
    // The main pane painted with the chart's number set to `number`.
    void PaintAs(int number) {
        special->indexNo = static_cast<std::uint32_t>(number);
        Paint(0);
    }
    IndicatorInstance* special = nullptr;
};

// Rising bars one above the other: bar i from 10 + 0.1 i to 0.05 higher.
std::vector<BarRecord> StairBars(int n) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < n; ++i) {
        const float open = 10.0f + 0.1f * static_cast<float>(i);
        bars.push_back(Bar(open, open + 0.07f, open - 0.02f, open + 0.05f));
    }
    return bars;
}

// The x edges of the equivolume boxes: from the outer left, each bar volume x
// outer width / total x visible / slots wide, truncated as it goes.
std::vector<int> VolumeEdges(const std::vector<BarRecord>& bars, int outerWidth, int slots) {
    double total = 0;
    for (const BarRecord& b : bars) total += b.volume;
    const double k = outerWidth / total * static_cast<double>(bars.size()) / slots;
    std::vector<int> edges{0};
    for (const BarRecord& b : bars) edges.push_back(static_cast<int>(b.volume * k + edges.back()));
    return edges;
}

TEST_F(SpecialCharts, EquivolumeBoxesTouchAndEndWhereTheVolumesEnd) {
    std::vector<BarRecord> bars = TwentyBars();
    bars[5].volume = 0;
    bars[5].high = 12.5f;  // above every neighbour, so its line stands alone
    bars[9].volume = 3000;
    SpecialChart(bars, 0);
    PaintAs(99);
    const std::vector<COLORREF> none = Pixels();
    PaintAs(0);
    Save("special_equvol.png");
    const COLORREF rising = SchemeColor(3);
    const std::vector<int> e = VolumeEdges(bars, unit->panes[0].outerRect.Width(), unit->slotCount);
    auto mid = [&](int b) { return (Y(0, bars[b].high) + Y(0, bars[b].low)) / 2; };
    // Bar 9: three times as wide as bar 8, framed at both edges, open inside.
    EXPECT_GT(e[10] - e[9], 2 * (e[9] - e[8]));
    EXPECT_EQ(Shown(e[9], mid(9)), rising);
    EXPECT_EQ(Shown(e[10], mid(9)), rising);
    EXPECT_EQ(Shown((e[9] + e[10]) / 2, mid(9)), bg);
    // The bar without volume is a vertical line at the edge it shares.
    ASSERT_EQ(e[5], e[6]);
    const int y = Y(0, 12.2);
    EXPECT_EQ(Shown(e[5], y), rising);
    EXPECT_EQ(Shown(e[5] - 1, y), bg);
    EXPECT_EQ(Shown(e[5] + 1, y), bg);
    // Twenty bars of 23 slots: the boxes end at 20/23 of the width; right of it the pane is as undrawn.
    ASSERT_LT(e[20], 360);
    EXPECT_EQ(Shown(e[20], mid(19)), rising);
    for (int yy = 0; yy < kPaneH; ++yy)
        for (int x = e[20] + 2; x < kPaneW; ++x)
            ASSERT_EQ(At(x, yy), none[static_cast<std::size_t>(yy * kPaneW + x)]) << x << "," << yy;
    // No volume at all: nothing.
    for (BarRecord& b : bars) b.volume = 0;
    SpecialChart(bars, 0);
    PaintAs(0);
    EXPECT_EQ(Pixels(), none);
}

TEST_F(SpecialCharts, EquivolumeCandlesFillFallingBodiesAndFrameLevelOnesAsRising) {
    const std::vector<BarRecord> bars = TwentyBars();  // 5 level, 4 falling
    SpecialChart(bars, 1);
    PaintAs(1);
    Save("special_equk.png");
    const std::vector<int> e = VolumeEdges(bars, unit->panes[0].outerRect.Width(), unit->slotCount);
    // Level bar 5: the box (a line at open = close) in the rising colour, shadows in the level colour.
    const int xm = static_cast<int>((e[5] + e[6]) * 0.5), yC = Y(0, bars[5].close);
    EXPECT_EQ(Shown(e[5] + 2, yC), SchemeColor(3));
    EXPECT_EQ(Shown(xm, (Y(0, bars[5].high) + yC) / 2), SchemeColor(5));
    EXPECT_EQ(Shown(xm, (Y(0, bars[5].low) + yC) / 2), SchemeColor(5));
    // Falling bar 4: filled with the falling-bar brush.
    EXPECT_EQ(Shown(e[4] + 2, (Y(0, bars[4].open) + Y(0, bars[4].close)) / 2), SchemeColor(4));
    // Rising bar 3: open inside.
    EXPECT_EQ(Shown(e[3] + 2, (Y(0, bars[3].open) + Y(0, bars[3].close)) / 2), bg);
}

TEST_F(SpecialCharts, WidenedCandlesWithoutVolumeAreFourSpacingsWide) {
    std::vector<BarRecord> bars = StairBars(20);
    for (BarRecord& b : bars) b.volume = 0;
    SpecialChart(bars, 2);
    PaintAs(2);
    Save("special_can.png");
    const double spacing = unit->bodyWidth + unit->gapWidth;
    for (const int b : {0, 10}) {
        SCOPED_TRACE(b);
        const int x0 = X(b) - Half(), x1 = static_cast<int>(x0 + 4 * spacing);
        const int yC = Y(0, bars[b].close), yO = Y(0, bars[b].open);
        EXPECT_EQ(Shown(x1 - 1, yC), SchemeColor(3));
        EXPECT_EQ(Shown(x1, (yC + yO) / 2), SchemeColor(3));
        EXPECT_EQ(Shown(x1 + 2, yC), bg);
        EXPECT_EQ(Shown(x0 + 2, (yC + yO) / 2), bg);  // not falling: a frame
    }
}

// The cell centre of a price in a point-and-figure column.
struct Cells {
    double max, c;
    int Row(double v) const { return static_cast<int>((max - v) * c); }
    int CentreY(double v) const { return Row(v) * 8 + 4; }
    static int CentreX(int column) { return column * 8 + 4; }
};

TEST_F(SpecialCharts, PointAndFigureCountsEqualClosesAsFalling) {
    const std::vector<BarRecord> bars = BarsOfCloses({10, 11, 11, 11});
    SpecialChart(bars, 3);
    PaintAs(3);
    Save("special_ox.png");
    const Cells cells{unit->panes[0].valueMax, unit->panes[0].valueScale * 0.125};
    const COLORREF xs = SchemeColor(4), os = SchemeColor(3);
    // Bar 1 rises: column 0 of X marks from its low to its high.
    for (const double v : {bars[1].low + 0.05, 10.5, bars[1].high - 0.05})
        EXPECT_EQ(Shown(Cells::CentreX(0), cells.CentreY(v)), xs) << v;
    // Bar 2 closes level: a new column of O circles over its range.
    for (const double v : {bars[2].low + 0.05, bars[2].high - 0.05}) {
        EXPECT_EQ(Shown(Cells::CentreX(1), cells.CentreY(v) - 3), os) << v;
        EXPECT_NE(Shown(Cells::CentreX(1), cells.CentreY(v)), xs) << v;
    }
    // Bar 3 level again: the same O column, no third column.
    EXPECT_EQ(Shown(Cells::CentreX(2), cells.CentreY(11) - 3), bg);
    EXPECT_EQ(Shown(Cells::CentreX(2), cells.CentreY(11)), bg);
}

TEST_F(SpecialCharts, HighLowPointAndFigureReversesOnlyBeyondTwoCells) {
    // Highs rise for five bars, then the low falls far below the previous low.
    const std::vector<BarRecord> bars = BarsOfCloses({10, 10.5f, 11, 11.5f, 12, 9});
    SpecialChart(bars, 4);
    PaintAs(4);
    Save("special_oxhl.png");
    const ChartPane& p = unit->panes[0];
    const Cells cells{p.valueMax, p.valueScale * 0.125};
    const COLORREF xs = SchemeColor(4), os = SchemeColor(3);
    // Column 0 runs on from bar 1's low to bar 4's high.
    for (const double v : {10.0, 11.0, 12.0}) EXPECT_EQ(Shown(Cells::CentreX(0), cells.CentreY(v)), xs) << v;
    // Column 1: O circles over bar 5's range, and no X there.
    for (const double v : {9.0, 10.5, 12.0}) {
        EXPECT_EQ(Shown(Cells::CentreX(1), cells.CentreY(v) - 3), os) << v;
        EXPECT_NE(Shown(Cells::CentreX(1), cells.CentreY(v)), xs) << v;
    }
    EXPECT_EQ(Shown(Cells::CentreX(2), cells.CentreY(10.5) - 3), bg);
    // A pane too low for a row of cells draws nothing.
    PaintAs(99);
    const std::vector<COLORREF> none = Pixels();
    special->indexNo = 4;
    unit->panes[0].outerRect.bottom = unit->panes[0].outerRect.top + 2;
    NewImage();
    unit->PaintPane(dc.get(), 0);
    EXPECT_EQ(Pixels(), none);
}

TEST_F(SpecialCharts, ProfileLettersRunOutAtNine) {
    EXPECT_EQ(GetProfileLetter(0), 'A');
    EXPECT_EQ(GetProfileLetter(25), 'Z');
    EXPECT_EQ(GetProfileLetter(26), 'a');
    EXPECT_EQ(GetProfileLetter(51), 'z');
    EXPECT_EQ(GetProfileLetter(52), '0');
    EXPECT_EQ(GetProfileLetter(61), '9');
    EXPECT_EQ(GetProfileLetter(62), '9');
    EXPECT_EQ(GetProfileLetter(1000), '9');
}

TEST_F(SpecialCharts, TheProfileMarksEveryBarFromTheSixtySecondOnWithNine) {
    // Bars 0..60 trade near 20, bars 61..99 near 10: two groups of rows.
    std::vector<BarRecord> bars;
    for (int i = 0; i < 100; ++i)
        bars.push_back(i < 61 ? Bar(19.95f, 20, 19.9f, 19.95f) : Bar(10.05f, 10.1f, 10, 10.05f));
    SpecialChart(bars, 5);
    PaintAs(99);
    const std::vector<COLORREF> none = Pixels();
    PaintAs(5);
    Save("special_tpo.png");
    const std::vector<COLORREF> shown = Pixels();
    // The letters drawn one by one on the undrawn pane.
    PaintAs(99);
    const ChartPane& p = unit->panes[0];
    const double c = p.valueScale * 0.125;
    plat::Font font;
    font.CreateFont(11, 0, 0, 0, 700, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 4, 0, "Arial");
    plat::Font* old = dc->SelectObject(&font);
    dc->SetBkMode(TRANSPARENT);
    int counts[120] = {};
    int nines = 0;
    for (int i = 0; i < 100; ++i) {
        const int r1 = static_cast<int>((p.valueMax - bars[i].high) * c),
                  r2 = static_cast<int>((p.valueMax - bars[i].low) * c);
        for (int row = std::max(r1, 0); row <= std::min(r2, 119); ++row) {
            const int x = ++counts[row] * 8;
            if (x >= p.outerRect.Width() - 8) continue;
            const char letter = i < 26   ? static_cast<char>('A' + i)
                                : i < 52 ? static_cast<char>('a' + i - 26)
                                : i < 62 ? static_cast<char>('0' + i - 52)
                                         : '9';
            if (i >= 61) ++nines;
            g_DrawHelper.TextOutStr(dc.get(), x + 1, row * 8 - 2, SchemeColor(9), std::string(1, letter));
        }
    }
    if (old) dc->SelectObject(old);
    ASSERT_GE(nines, 39);
    const std::vector<COLORREF> ref = Pixels();
    EXPECT_NE(shown, none);
    for (int y = 0; y < kPaneH; ++y)
        for (int x = 1; x < kPaneW; ++x)
            ASSERT_EQ(shown[static_cast<std::size_t>(y * kPaneW + x)], ref[static_cast<std::size_t>(y * kPaneW + x)])
                << x << "," << y;
}

TEST_F(SpecialCharts, FilledBarsTakeEachBarsColourAndTheTowerItsCloses) {
    const std::vector<BarRecord> bars = TwentyBars();
    SpecialChart(bars, 6);
    PaintAs(6);
    Save("special_tbl.png");
    auto mid = [&](int b) { return (Y(0, bars[b].high) + Y(0, bars[b].low)) / 2; };
    EXPECT_EQ(Shown(X(9), mid(9)), SchemeColor(3));    // rising
    EXPECT_EQ(Shown(X(10), mid(10)), SchemeColor(4));  // falling
    EXPECT_EQ(Shown(X(11), mid(11)), SchemeColor(5));  // level
    EXPECT_EQ(Shown(X(9) + Half(), mid(9)), SchemeColor(3));
    EXPECT_EQ(Shown(X(9) + Half() + 1, mid(9)), bg);

    const std::vector<BarRecord> tower = BarsOfCloses({10, 11, 12, 13, 12, 11, 10});
    SpecialChart(tower, 7);
    PaintAs(7);
    Save("special_tow.png");
    EXPECT_EQ(Shown(X(3), Y(0, 12.5)), 0x0000FFu);  // rising closes: red
    EXPECT_EQ(Shown(X(6), Y(0, 10.5)), 0x008000u);  // falling closes: green
    EXPECT_EQ(Shown(X(1), Y(0, 10.5)), bg);         // from the third bar on
}

}  // namespace
}  // namespace kpaint

namespace kpaint {
namespace {

TEST_F(SpecialCharts, EquivolumeCandlesLeaveFallingBodiesOpenFromFourHundredBars) {
    for (const int n : {399, 400}) {
        SCOPED_TRACE(n);
        // One wide falling bar in the middle: nearly all the volume.
        std::vector<BarRecord> bars;
        for (int i = 0; i < n; ++i) {
            bars.push_back(Bar(10.5f, 10.6f, 10.4f, 10.5f));
            bars.back().volume = 1;
        }
        bars[200] = Bar(12, 12.5f, 9.5f, 10);
        bars[200].volume = 1000000;
        SpecialChart(bars, 1);
        ASSERT_EQ(unit->visibleCount, n);
        PaintAs(1);
        Save(n < 400 ? "special_equk_399.png" : "special_equk_400.png");
        const std::vector<int> e = VolumeEdges(bars, unit->panes[0].outerRect.Width(), unit->slotCount);
        ASSERT_GT(e[201] - e[200], 100);
        const int y = Y(0, 11);
        // Inside the body, away from the shadow in its middle.
        EXPECT_EQ(Shown(e[200] + 10, y), n < 400 ? SchemeColor(4) : bg);
        EXPECT_EQ(Shown((e[200] + e[201]) / 2, y), SchemeColor(4));
    }
}

}  // namespace
}  // namespace kpaint
