// The output line styles of the K-line unit on a 400 x 200 indicator pane.
#include <gtest/gtest.h>

#include <vector>

#include "controls/color_table.h"
#include "controls/ui_options.h"
#include "kline_paint_fixture.h"

namespace kpaint {
namespace {

// Paints single outputs through the unit's drawing methods and compares pixels at coordinates
// recomputed from bar index and value. The LineStyles fixture charts twenty bars with one MACD
// pane, loads test values into output 0 and can select an output; the volume tests build their own
// VOL charts. The order is chart, values, layout, draw, probe, with a new image between drawings
// whose ink must not mix. The curve colour is handed to the painters that accept one, so a probe
// can tell it from the background and the scheme colours.
constexpr COLORREF kCurve = RGB(255, 0, 255);

class LineStyles : public KLinePaintTest {
protected:
    void SetUp() override {
        KLinePaintTest::SetUp();
        Chart(TwentyBars(), {"MACD"});
    }
    // Output 0 of the MACD pane.
    void Values(const std::vector<float>& v) {
        SetLine(1, 0, 0, v);
        // Layout comes after the values are set, because the Y() rows that the tests probe depend
        // on the range of those values.
        Layout();
    }
    // Sets just the selection fields; selectionDrawn is left alone, so a test that draws twice
    // clears it between the drawings.
    void Select(int pane, int k, int output) {
        unit->selection.selected = 1;
        unit->selection.pane = static_cast<std::uint8_t>(pane);
        unit->selection.kind = kInstIndicator;
        unit->selection.instanceIndex = k;
        unit->selection.outputLine = output;
    }
    // Visible bars whose selection mark (a square in the level colour) stands at (x, y).
    std::vector<int> Marked(const std::vector<float>& v, int pane = 1, int k = 0) const {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(v.size()); ++i) {
            // A NaN differs from itself, so this skips bars that have no value and hence no row to
            // probe.
            if (v[static_cast<std::size_t>(i)] != v[static_cast<std::size_t>(i)]) continue;
            const int x = X(i), y = Y(pane, v[static_cast<std::size_t>(i)], k);
            // The probes sit in rows y - 2 and y + 1, off the value's own row, so a flat curve
            // through (x, y) cannot pass for a mark.
            if (At(x - 2, y - 2) == SchemeColor(5) && At(x + 2, y + 1) == SchemeColor(5)) out.push_back(i);
        }
        return out;
    }
    std::vector<float> Flat(float v) const { return std::vector<float>(20, v); }
};

TEST_F(LineStyles, CurvesBreakAtMissingValuesAndNeedTwoPoints) {
    const float m = Missing();
    // Two pairs of values, at bars 0-1 and 3-4, and a lone value at bar 6, each cut off by a
    // missing one.
    std::vector<float> v = {0.5f, 0.5f, m, 0.5f, 0.5f, m, 0.5f, m};
    for (int i = 8; i < 18; ++i) v.push_back(-0.5f);
    v.push_back(1.0f);  // the range reaches beyond the probed rows
    v.push_back(-1.0f);
    Values(v);
    unit->DrawOutputCurve(dc.get(), 1, 0, 0, kCurve, 1, FALSE);
    Save("line_curve_pieces.png");
    const int y = Y(1, 0.5);
    // The loop stops short of X(1) and the next one starts past it, so the end pixel of the piece
    // is left open; a GDI line does not paint its last point.
    for (int x = X(0); x < X(1); ++x) EXPECT_EQ(At(x, y), kCurve) << x;
    for (int x = X(1) + 1; x < X(3); ++x) EXPECT_EQ(At(x, y), bg) << x;
    for (int x = X(3); x < X(4); ++x) EXPECT_EQ(At(x, y), kCurve) << x;
    // The single value at bar 6 draws nothing.
    for (int x = X(5); x <= X(7); ++x) EXPECT_EQ(At(x, y), bg) << x;
    // The flat run of bars 8..17 is solid.
    const int y2 = Y(1, -0.5);
    for (int x = X(8); x < X(17); ++x) EXPECT_EQ(At(x, y2), kCurve) << x;

    // Dotted (style 9): the same run with gaps.
    NewImage();
    unit->DrawOutputCurve(dc.get(), 1, 0, 0, kCurve, 1, TRUE);
    Save("line_curve_dotted.png");
    int on = 0, off = 0;
    // With the centres listed in the selection test, the run goes from 145 to 302, or 157 pixels;
    // more than 40 of each kind shows real gaps without fixing the dot pattern.
    for (int x = X(8); x < X(17); ++x) (At(x, y2) == kCurve ? on : off) += 1;
    EXPECT_GT(on, 40);
    EXPECT_GT(off, 40);

    // Width 0: no curve at all.
    NewImage();
    unit->DrawOutputCurve(dc.get(), 1, 0, 0, kCurve, 0, FALSE);
    // Solid and dotted go into the same image: ink from either would fail the scan below.
    unit->DrawOutputCurve(dc.get(), 1, 0, 0, kCurve, 0, TRUE);
    for (int x = 0; x < kPaneW; ++x) {
        EXPECT_EQ(At(x, y), bg) << x;
        EXPECT_EQ(At(x, y2), bg) << x;
    }
}

TEST_F(LineStyles, SticksOfWidthZeroAreOnePixelWide) {
    std::vector<float> v = Flat(-0.5f);
    v[10] = 0.5f;
    Values(v);
    unit->DrawSticks(dc.get(), 1, 0, 0, kCurve, 0);
    Save("line_sticks.png");
    const int x = X(10), y0 = Y(1, 0), y = Y(1, 0.5);
    // Guards the loop below, which would check next to nothing if the stick were short.
    ASSERT_LT(y, y0 - 20);
    for (int yy = y + 1; yy < y0; ++yy) {
        EXPECT_EQ(At(x, yy), kCurve) << yy;
        EXPECT_EQ(At(x - 1, yy), bg) << yy;
        EXPECT_EQ(At(x + 1, yy), bg) << yy;
    }
    // Curve with sticks: the curve too, at any width.
    NewImage();
    unit->DrawLineSticks(dc.get(), 1, 0, 0, kCurve, 0);
    Save("line_line_sticks.png");
    // Halfway between two bars no stick stands, so this ink is the curve's; the next probe,
    // halfway up the stick at bar 10, lies below the curve's peak there.
    EXPECT_EQ(At((X(3) + X(4)) / 2, Y(1, -0.5)), kCurve);
    EXPECT_EQ(At(x, (y + y0) / 2), kCurve);
}

TEST_F(LineStyles, ColorSticksSplitAtOneTenThousandthAndShareTheirMarks) {
    const float m = Missing();
    std::vector<float> v(20, m);
    v[4] = 0.00005f, v[6] = -0.0002f, v[9] = 0.0002f, v[12] = 0.0f, v[14] = 0.0001f, v[17] = -0.0001f;
    v[0] = 0.0004f, v[19] = -0.0004f;  // the range: the probed values lie inside the pane
    Values(v);
    Select(1, 0, 0);
    unit->DrawColorSticks(dc.get(), 1, 0, 0);
    Save("line_color_sticks.png");
    // Probes the middle of the stick, away from both the zero line and the value's end.
    auto stick = [&](int i) { return At(X(i), (Y(1, 0) + Y(1, v[static_cast<std::size_t>(i)])) / 2); };
    // The shortest probed stick must be long enough for its midpoint to clear the zero line.
    ASSERT_GT(Y(1, 0) - Y(1, 0.00005), 10);
    // 0.00005 is positive yet takes the falling colour: the split lies at 0.0001, not at zero, and
    // bar 14 with exactly 0.0001f is already rising.
    EXPECT_EQ(stick(4), SchemeColor(4));
    EXPECT_EQ(stick(6), SchemeColor(4));
    EXPECT_EQ(stick(9), SchemeColor(3));
    EXPECT_EQ(stick(14), SchemeColor(3));
    // Marks: 9 and 14 in the rising pass; the falling pass counts on from 14, so
    // of 4, 6, 12 (the zero) and 17 only 17 is far enough right.
    EXPECT_EQ(Marked(v), (std::vector<int>{9, 14, 17}));
    EXPECT_EQ(unit->selectionDrawn, 1u);
}

TEST_F(LineStyles, CirclesAndCrossesAreSizedByTheSpacing) {
    const float m = Missing();
    std::vector<float> v(20, m);
    v[10] = 0.5f, v[15] = -0.5f, v[5] = 1.0f, v[16] = -1.0f;
    Values(v);
    // Taken once for all cases, since the spacing moves bars sideways and not up or down; cx is
    // recomputed in the loop for that reason.
    const int y = Y(1, 0.5);
    struct Case {
        double spacing;
        std::vector<std::pair<int, int>> circleInk, circleBlank, crossInk, crossBlank;
    };
    // Offsets are from the mark's centre. The radius 3 circle is probed at -3 to the left and top
    // but at +2 to the right and bottom, as a GDI ellipse leaves out the right and bottom edge of
    // its box.
    const Case cases[] = {
        // Below 5: crosses of ±1; below 6: circles are four pixels.
        {4.5, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, {{0, 0}, {-2, 0}}, {{-1, -1}, {1, -1}, {0, 0}}, {{-2, -2}, {2, -2}}},
        {5.5, {{-1, 0}, {1, 0}, {0, -1}, {0, 1}}, {{0, 0}, {-1, -1}}, {{-2, -2}, {2, -2}, {1, 1}}, {{-3, -3}, {0, -2}}},
        // From 6: filled circles of radius 3; from 10 the cross of half size 3.
        {6.0, {{0, 0}, {-3, 0}, {0, -3}, {2, 0}, {0, 2}}, {{-4, 0}, {0, -4}}, {{-2, -2}, {2, -2}}, {{-3, -3}}},
        {10.0, {{0, 0}, {-3, 0}}, {{-4, 0}}, {{-3, -3}, {3, -3}, {2, 2}}, {{-4, -4}, {0, -2}}},
    };
    for (const Case& c : cases) {
        SetSpacing(c.spacing);
        const int cx = X(10);
        NewImage();
        unit->DrawCircleDots(dc.get(), 1, 0, 0, kCurve, 1);
        for (auto [dx, dy] : c.circleInk) EXPECT_EQ(At(cx + dx, y + dy), kCurve) << c.spacing << " circle " << dx << "," << dy;
        for (auto [dx, dy] : c.circleBlank) EXPECT_EQ(At(cx + dx, y + dy), bg) << c.spacing << " circle " << dx << "," << dy;
        NewImage();
        unit->DrawCrossDots(dc.get(), 1, 0, 0, kCurve, 1);
        for (auto [dx, dy] : c.crossInk) EXPECT_EQ(At(cx + dx, y + dy), kCurve) << c.spacing << " cross " << dx << "," << dy;
        for (auto [dx, dy] : c.crossBlank) EXPECT_EQ(At(cx + dx, y + dy), bg) << c.spacing << " cross " << dx << "," << dy;
    }
}

TEST_F(LineStyles, DotsAreAPixelUpToWidthThreeThenFilledCircles) {
    const float m = Missing();
    std::vector<float> v(20, m);
    v[10] = 0.5f, v[15] = -0.5f, v[5] = 1.0f, v[16] = -1.0f;
    Values(v);
    const int x = X(10), y = Y(1, 0.5);
    unit->DrawPointDots(dc.get(), 1, 0, 0, kCurve, 3);
    int ink = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) ink += Ink(x + dx, y + dy);
    // One inked pixel among the 49 around the centre; the next check says which one it is.
    EXPECT_EQ(ink, 1);
    EXPECT_EQ(At(x, y), kCurve);
    NewImage();
    unit->DrawPointDots(dc.get(), 1, 0, 0, kCurve, 4);
    Save("line_dots.png");
    // Width 4: the circle in the box from x − 2 to x + 2.
    for (int dx = -2; dx <= 1; ++dx) EXPECT_EQ(At(x + dx, y), kCurve) << dx;
    EXPECT_EQ(At(x, y - 2), kCurve);
    EXPECT_EQ(At(x - 3, y), bg);
    EXPECT_EQ(At(x + 3, y), bg);
    EXPECT_EQ(At(x, y - 3), bg);
}

TEST_F(LineStyles, ASelectedCurveIsMarkedPastFortyPixelsAndAtMostOncePerFortyOne) {
    Values(Flat(0.5f));
    // Centres 6, 23, 41, 58, 76, 93, 110, 128, 145, 163, 180, 197, 215, 232, 250, 267, 284, 302, 319, 336.
    ASSERT_EQ(X(2), 41);
    ASSERT_EQ(X(5), 93);
    Select(1, 0, 0);
    unit->DrawOutputCurve(dc.get(), 1, 0, 0, kCurve, 1, FALSE);
    Save("line_curve_selected.png");
    // Bars 0 and 1, at 6 and 23, are not past 40. From 41 the next centres are 58, 76 and 93, and
    // 93 is the first more than 40 further on. After bar 17 at 302, bar 19 at 336 is too close.
    EXPECT_EQ(Marked(Flat(0.5f)), (std::vector<int>{2, 5, 8, 11, 14, 17}));
    EXPECT_EQ(unit->selectionDrawn, 1u);
    // Another output of the instance is selected: no marks.
    unit->selectionDrawn = 0;
    Select(1, 0, 1);
    // The marks of the first drawing would otherwise still be found.
    NewImage();
    unit->DrawOutputCurve(dc.get(), 1, 0, 0, kCurve, 1, FALSE);
    EXPECT_TRUE(Marked(Flat(0.5f)).empty());
    EXPECT_EQ(unit->selectionDrawn, 0u);
}

// ---- Volume sticks ---------------------------------------------------------------------------

class VolumeSticks : public KLinePaintTest {};

TEST_F(VolumeSticks, ColoursComeFromTheChartsOwnBars) {
    std::vector<BarRecord> bars = TwentyBars();
    bars[0] = Bar(10, 10.5f, 9.5f, 10);            // first bar, open = close: rising
    // Open equals close here, so the previous close of 10 decides. The next bar's drop from 9.99
    // stays within the 0.0001 tolerance and counts as no fall.
    bars[1] = Bar(9.99f, 10.5f, 9.5f, 9.99f);      // open = close, 0.01 below the previous close: falling
    bars[2] = Bar(9.98995f, 10.5f, 9.5f, 9.98995f);  // 0.00005 below: rising
    Chart(bars, {"VOL"});
    std::vector<float> v(20, 1e6f);
    v[6] = 0.05f;
    v[7] = 5.0f;
    SetLine(1, 0, 0, v);
    Layout();
    unit->DrawVolumeSticks(dc.get(), 1, 0, 0);
    Save("volume_sticks.png");
    const int y0 = Y(1, 0), top = Y(1, 1e6), h = Half(), mid = (y0 + top) / 2;
    // A rising stick is hollow: background inside, colour on its left edge. A falling one shows
    // the colour at both probes.
    auto rising = [&](int i) {
        EXPECT_EQ(At(X(i) - 1, mid), bg) << i;
        EXPECT_EQ(At(X(i) - h, mid), SchemeColor(3)) << i;
    };
    auto falling = [&](int i) {
        EXPECT_EQ(At(X(i) - 1, mid), SchemeColor(4)) << i;
        EXPECT_EQ(At(X(i) - h, mid), SchemeColor(4)) << i;
    };
    rising(0);
    falling(1);
    rising(2);
    rising(3);   // open + 0.0001 < close
    falling(4);  // close + 0.0001 < open
    // Small volumes on the zero line: 0.05 stays there, 5 gets a pixel below it.
    ASSERT_EQ(Y(1, 0.05), y0);
    ASSERT_EQ(Y(1, 5.0), y0);
    EXPECT_NE(At(X(6) - 1, y0), bg);
    EXPECT_EQ(At(X(6) - 1, y0 + 1), bg);
    EXPECT_NE(At(X(7) - 1, y0 + 1), bg);
    EXPECT_EQ(At(X(7) - 1, y0 + 2), bg);
}

TEST_F(VolumeSticks, TwoVolumeSlotsGivePlainOutlinesInOutputColours) {
    Chart(TwentyBars(), {"VOL"});
    Add(1, "VOL");
    const std::vector<float> v(20, 1e6f);
    SetLine(1, 0, 0, v);
    // The second slot has half the volume and its own scale, hence the instance index passed to
    // Y() for mid1 below.
    SetLine(1, 1, 0, std::vector<float>(20, 5e5f));
    Layout();
    unit->DrawVolumeSticks(dc.get(), 1, 0, 0);
    const int y0 = Y(1, 0), h = Half(), mid = (y0 + Y(1, 1e6)) / 2;
    // Bar 3 rises and bar 4 falls, yet both must look alike: with two volume slots the direction
    // no longer picks colour or fill.
    for (int i : {3, 4}) {
        EXPECT_EQ(At(X(i) - 1, mid), bg) << i;
        EXPECT_EQ(At(X(i) - h, mid), SchemeColor(12)) << i;
    }
    NewImage();
    unit->DrawVolumeSticks(dc.get(), 1, 1, 0);
    Save("volume_two_slots.png");
    const int mid1 = (Y(1, 0, 1) + Y(1, 5e5, 1)) / 2;
    EXPECT_EQ(At(X(4) - h, mid1), SchemeColor(13));
    EXPECT_EQ(At(X(4) - 1, mid1), bg);
}

}  // namespace
}  // namespace kpaint
