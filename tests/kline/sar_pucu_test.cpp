// The two formulas that draw themselves, painted by the pane painter on a
// 400 x 200 pane: SAR dots above or below the closes, and the PUCU track.
#include <cmath>
#include <vector>

#include "function_paint_fixture.h"

namespace kpaint {
namespace {

class SarDots : public FunctionPaintTest {
protected:
    void SetUp() override {
        FunctionPaintTest::SetUp();
        if (HasFatalFailure()) return;
        // Level bars closing at 10.5 (exact in a float).
        FunctionChart(BarsOfCloses(std::vector<float>(20, 10.5f)), 1, calc::kFlagSar);
    }
    // The pane painted without laying the bars out again (a spacing set by hand stays).
    void PaintAsLaid() {
        NewImage();
        unit->PaintPane(dc.get(), 1);
    }
};

TEST_F(SarDots, AboveTheCloseByTheToleranceIsFalling) {
    const float above = 10.5001f, near = 10.50005f;
    ASSERT_GE(static_cast<double>(above) - 10.5, 0.0001);
    ASSERT_LT(static_cast<double>(near) - 10.5, 0.0001);
    std::vector<float> v(20, Missing());
    v[0] = 9, v[19] = 12, v[5] = above, v[10] = near, v[15] = 10;
    SetLine(1, 0, 0, v);
    Paint();
    Save("sar_colours.png");
    const COLORREF falling = SchemeColor(6), rising = SchemeColor(3);
    EXPECT_EQ(Shown(X(5), Y(1, above)), falling);
    EXPECT_EQ(Shown(X(10), Y(1, near)), rising);
    EXPECT_EQ(Shown(X(15), Y(1, 10)), rising);
    EXPECT_EQ(Shown(X(19), Y(1, 12)), falling);
    // Nothing where the value is missing.
    EXPECT_EQ(Shown(X(7), Y(1, above)), bg);
}

TEST_F(SarDots, DotsBecomeCirclesFromASpacingOfSix) {
    // One dot alone at bar 10 (bars 0 and 19 set the range).
    std::vector<float> v(20, Missing());
    v[0] = 9, v[10] = 11, v[19] = 12;
    SetLine(1, 0, 0, v);
    const COLORREF falling = SchemeColor(6);
    for (const double spacing : {5.9, 6.0}) {
        SCOPED_TRACE(spacing);
        Layout();
        SetSpacing(spacing);
        PaintAsLaid();
        Save(spacing < 6 ? "sar_dots.png" : "sar_circles.png");
        const int x = X(10), y = Y(1, 11);
        for (const auto& [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}})
            EXPECT_EQ(Shown(x + dx, y + dy), falling) << dx << "," << dy;
        // A circle of radius 3 is filled; four pixels leave the centre and the diagonals open.
        const bool circle = spacing >= 6.0;
        EXPECT_EQ(Shown(x, y) == falling, circle);
        EXPECT_EQ(Shown(x + 2, y) == falling, circle);
        EXPECT_EQ(Shown(x + 1, y + 1) == falling, circle);
        EXPECT_NE(Shown(x + 4, y), falling);
    }
}

TEST_F(SarDots, TheSelectedIndicatorIsMarkedEverySixthBar) {
    std::vector<float> v(20, 11.0f);
    v[0] = 9, v[19] = 12;
    SetLine(1, 0, 0, v);
    unit->selection.selected = 1;
    unit->selection.pane = 1;
    unit->selection.instanceIndex = 0;
    unit->selection.outputLine = 3;  // any output
    unit->selectionDrawn = 0;
    Paint();
    Save("sar_selected.png");
    const COLORREF mark = SchemeColor(5);
    const int y = Y(1, 11);
    ASSERT_LE(X(0), 40);
    for (const int b : {6, 12, 18}) EXPECT_EQ(Shown(X(b) - 2, y - 2), mark) << b;
    for (const int b : {3, 7, 13}) EXPECT_NE(Shown(X(b) - 2, y - 2), mark) << b;
    EXPECT_EQ(unit->selectionDrawn, 1u);
    // Another indicator selected: no marks.
    unit->selection.instanceIndex = 1;
    unit->selectionDrawn = 0;
    Paint();
    EXPECT_NE(Shown(X(6) - 2, y - 2), mark);
    EXPECT_EQ(unit->selectionDrawn, 0u);
}

class PucuTrack : public FunctionPaintTest {
protected:
    void SetUp() override {
        FunctionPaintTest::SetUp();
        if (HasFatalFailure()) return;
        FunctionChart(TwentyBars(), 2, calc::kFlagPucu);
    }
    // Output 0 (up and down) and output 1 (across) of the bars; NaN stands for missing.
    void Track(const std::vector<float>& up, const std::vector<float>& across) {
        auto fill = [&](const std::vector<float>& in) {
            std::vector<float> v(20, Missing());
            for (std::size_t i = 0; i < in.size(); ++i)
                if (!std::isnan(in[i])) v[i] = in[i];
            return v;
        };
        SetLine(1, 0, 0, fill(up));
        SetLine(1, 0, 1, fill(across));
    }
    // Some pixel of the 3 x 3 square around (x, y) is `c`.
    bool Near(int x, int y, COLORREF c) const {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Shown(x + dx, y + dy) == c) return true;
        return false;
    }
};

const float M = std::nanf("");

TEST_F(PucuTrack, SegmentsAreColouredByTheirDirection) {
    // Across values run from -1 (bar 13, right edge) to 9 (bar 12, left edge):
    // 40 pixels a unit, X = 360 - 40 v. Bars 5, 11 and 14..18 are missing.
    const std::vector<float> across = {7, 5, 5, 5, 7, M, 7, 3, 1, 2, 4, M, 9, -1, M, M, M, M, M, 6};
    const std::vector<float> up = {1, 1, 1, 4, 4, M, 2, 7, 3, 0, 2, M, M, M, M, M, M, M, M, 5};
    Track(up, across);
    Paint();
    Save("pucu_track.png");
    auto px = [](float v) { return 360 - 40 * static_cast<int>(v); };
    struct Segment {
        int from, to;
        COLORREF colour;
    } segments[] = {
        {0, 1, 0xA8A800},    // right, level
        {2, 3, 0xA8A800},    // up in place (from the unmoved bar 2)
        {3, 4, 0x0000A8},    // left, level
        {4, 6, 0xC0C0C0},    // down in place, across the missing bar 5
        {6, 7, 0x54FCFC},    // right and up
        {7, 8, 0xA80000},    // right and down
        {8, 9, 0xA8A800},    // left and down
        {9, 10, 0xA80000},   // left and up
        {10, 19, 0xA80000},  // left and up, the last
    };
    for (const Segment& s : segments) {
        SCOPED_TRACE(s.to);
        const int x = (px(across[s.from]) + px(across[s.to])) / 2;
        const int y = (Y(1, up[s.from]) + Y(1, up[s.to])) / 2;
        EXPECT_TRUE(Near(x, y, s.colour)) << x << "," << y;
    }
    // The last point's ticks: 10 pixels back along each way it came (from the right, from below).
    const int x = px(6), y = Y(1, 5);
    EXPECT_EQ(Shown(x + 8, y), 0xA80000u);
    EXPECT_EQ(Shown(x, y + 8), 0xA80000u);
    EXPECT_EQ(Shown(x - 3, y), bg);
    EXPECT_EQ(Shown(x, y - 3), bg);
    EXPECT_EQ(Shown(x + 12, y), bg);
}

TEST_F(PucuTrack, NegativeValuesSpanThePlotAndMissingOnesDrawNothing) {
    // Two points at -5 and -1: right edge to left edge, level.
    Track({3, 3, M, M, M, M, M, M, M, M, M, M, M, M, M, M, M, M, M, 1}, {-5, -1});
    Paint();
    Save("pucu_negative.png");
    for (const int x : {2, 200, 397}) EXPECT_EQ(Shown(x, Y(1, 3)), 0x0000A8u) << x;

    // The across value missing everywhere, and all the same (scale 1, at the right edge).
    Track({}, {});
    Paint();
    const std::vector<COLORREF> none = Pixels();
    Track({1, 2, 3, 4}, {});
    Paint();
    EXPECT_EQ(Pixels(), none);
    Track({1, 2, 3, 4, M, M, M, M, M, M, M, M, M, M, M, M, M, M, M, 0}, {5, 5, 5, 5});
    Paint();
    Save("pucu_equal.png");
    for (int x = 0; x < kPaneW - 2; ++x) EXPECT_EQ(Shown(x, Y(1, 2.5)), bg) << x;
}

}  // namespace
}  // namespace kpaint
