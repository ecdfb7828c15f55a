// The pane painter with the installed output painters: which default colour
// each line of a formula gets on the screen, what it leaves undrawn, and the
// K-lines of the main pane with an overlaid instrument, on a 400 x 200 pane.
// The pane image lands one pixel right of the plot, so a plot pixel (x, y) is
// the target's (x + 1, y).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/color_table.h"
#include "formula/formula_calc.h"
#include "formula/formula_engine.h"
#include "kline/painters/install_painters.h"
#include "kline/unit/kline_entry_points.h"
#include "kline_paint_fixture.h"
#include "libs/calc/calc_records.h"

namespace kpaint {
namespace {

class PanePainterOutputs : public KLinePaintTest {
protected:
    void SetUp() override {
        KLinePaintTest::SetUp();
        if (HasFatalFailure()) return;
        ResetKLineEntryPoints();
        ClearRecordedKLineCalls();
        InstallKLinePainters();
    }
    void TearDown() override {
        ResetKLineEntryPoints();
        ClearRecordedKLineCalls();
        KLinePaintTest::TearDown();
    }
    void AddFormula(const std::string& text) {
        std::string error;
        ASSERT_GE(g_pFormulaCalc->AddFormulaText(text, nullptr, &error), 0) << error;
    }
    // Output j of the pane's formula is the constant values[j] at every bar.
    void Constants(int pane, const std::vector<float>& values) {
        for (std::size_t j = 0; j < values.size(); ++j)
            SetLine(pane, 0, static_cast<int>(j), std::vector<float>(20, values[j]));
        Layout();
    }
    // The pane painted into a fresh image.
    void Paint(int pane) {
        NewImage();
        unit->PaintPane(dc.get(), pane);
    }
    // The screen pixel of plot point (x, y).
    COLORREF Shown(int x, int y) const { return At(x + 1, y); }
};

// Constant lines at 10, (15 and) 20: the pane's range, 10 at its bottom, 20 at its top.
constexpr float kLow = 10, kMid = 15, kHigh = 20;

TEST_F(PanePainterOutputs, DefaultColoursFollowTheLinesThatMoveTheCounter) {
    struct Case {
        const char* name;
        const char* code;  // the lines at 10, (15,) 20
        bool three;        // a line at 15 between them
        int style15;       // a style to give the middle line by hand (-1: the formula's)
        float code10;      // a drawing code after the six rows of the line at 10 (0: none)
        int word10, word20;  // colour words expected at 10 and 20 (-1: nothing drawn there)
        bool drawn15;
    };
    const Case cases[] = {
        {"TWOC", "A:C;\nB:C;\n", false, -1, 0, 12, 13, false},
        // An undrawn (255) line between them still moves the counter.
        {"SKIPC", "A:C;\nN:C,NODRAW;\nB:C;\n", true, -1, 0, 12, 14, false},
        // A style no painter has draws nothing and leaves the counter.
        {"STY3C", "A:C;\nX:C;\nB:C;\n", true, 3, 0, 12, 13, false},
        // Code 12 is no drawing function: a curve that moves the counter.
        {"CODE12", "A:C;\nB:C;\n", false, -1, 12, 12, 13, false},
        // Code 4 is one: no curve there, and the counter stays.
        {"CODE4", "A:C;\nB:C;\n", false, -1, 4, -1, 12, false},
        // A dotted (style 9) curve takes the default colour and moves the counter too.
        {"DOTC", "A:C;\nD:C,DOTLINE;\nB:C;\n", true, -1, 0, 12, 14, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddFormula(std::string("FORMULA ") + c.name + "\nTYPE 0\nNAME t\nCODE\n" + c.code + "END\n");
        Chart(TwentyBars(), {c.name});
        IndicatorInstance* inst = unit->panes[1].instances[0];
        ASSERT_NE(inst, nullptr);
        const bool three = c.three;
        if (three)
            Constants(1, {kLow, kMid, kHigh});
        else
            Constants(1, {kLow, kHigh});
        calc::tag_INDEXINFO* info =
            const_cast<calc::tag_INDEXINFO*>(g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, inst->indexNo));
        ASSERT_NE(info, nullptr);
        if (c.style15 >= 0) info->lines[1].style = static_cast<std::uint32_t>(c.style15);
        if (c.code10 > 0) inst->lines[0][6 * unit->barCount] = c.code10;
        ClearRecordedKLineCalls();
        Paint(1);
        Save(std::string("pane_outputs_") + c.name + ".png");
        // Between two bar centres, where only the curves pass.
        const int x = (X(9) + X(10)) / 2;
        if (c.word10 >= 0)
            EXPECT_EQ(Shown(x, Y(1, kLow)), SchemeColor(c.word10));
        else
            EXPECT_EQ(Shown(x, Y(1, kLow)), bg);
        EXPECT_EQ(Shown(x, Y(1, kHigh)), SchemeColor(c.word20));
        if (three && !c.drawn15) EXPECT_EQ(Shown(x, Y(1, kMid)), bg);
        if (three && c.drawn15) {
            // Dotted: some pixels of the row are ink, some are not.
            int ink = 0, blank = 0;
            for (int i = X(2); i < X(17); ++i) (Shown(i, Y(1, kMid)) == bg ? blank : ink)++;
            EXPECT_GT(ink, 0);
            EXPECT_GT(blank, 0);
            for (int i = X(2); i < X(17); ++i)
                if (Shown(i, Y(1, kMid)) != bg) EXPECT_EQ(Shown(i, Y(1, kMid)), SchemeColor(13)) << i;
        }
        // Nothing the installer fills records.
        // (The price text of CODE4 is drawn by its own painter: its level colour
        // is checked on the screen with the drawing functions.)
        for (const char* painter : {"DrawOutputCurve", "DrawKLines", "DrawSticks", "DrawPriceTexts"})
            EXPECT_TRUE(RecordedKLineCalls(painter).empty()) << painter;
    }
}

TEST_F(PanePainterOutputs, CirclesCrossesAndDotsReachTheirOwnPainters) {
    // Circles at 10, crosses at 15, dots at 20, between two curves at 5 and 25
    // that set the range. Bars 17 pixels apart: circles of radius 3, X marks of
    // half size 3, dots of one pixel.
    AddFormula("FORMULA DOTS\nTYPE 0\nNAME dots\nCODE\nA:C,CIRCLEDOT;\nB:C,CROSSDOT;\nD:C,POINTDOT;\n"
               "L:C;\nH:C;\nEND\n");
    Chart(TwentyBars(), {"DOTS"});
    Constants(1, {10, 15, 20, 5, 25});
    ASSERT_GE(unit->bodyWidth + unit->gapWidth, 10.0);
    Paint(1);
    Save("pane_outputs_dots.png");
    const int x = X(10);
    // Circles and crosses move the default colour on; dots do not.
    const COLORREF circle = SchemeColor(12), cross = SchemeColor(13), dot = SchemeColor(14);
    const int yc = Y(1, 10), yx = Y(1, 15), yd = Y(1, 20);
    EXPECT_EQ(Shown(x, yc - 3), circle);
    EXPECT_EQ(Shown(x - 3, yc), circle);
    EXPECT_EQ(Shown(x + 2, yx + 2), cross);
    EXPECT_EQ(Shown(x - 2, yx - 2), cross);
    EXPECT_EQ(Shown(x, yx - 3), bg);
    EXPECT_EQ(Shown(x, yd), dot);
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, -3}, std::pair{2, 2}})
        EXPECT_EQ(Shown(x + dx, yd + dy), bg) << dx << "," << dy;
    // The two curves after them take the next colours (the dots left the counter).
    EXPECT_EQ(Shown((X(9) + x) / 2, Y(1, 5)), SchemeColor(14));
    EXPECT_EQ(Shown((X(9) + x) / 2, Y(1, 25)), SchemeColor(15));
}

TEST_F(PanePainterOutputs, ANearZeroPaneDrawsItsSticksButNoCurve) {
    AddFormula("FORMULA ZEROS\nTYPE 0\nNAME zero\nCODE\nS:C,STICK;\nA:C;\nEND\n");
    // Sticks up and down from zero, and a curve on the zero line: a pane whose
    // values lie within 0.0001 of zero drops the curve, the sticks stay.
    for (const float size : {0.00005f, 1.0f}) {
        SCOPED_TRACE(size);
        Chart(TwentyBars(), {"ZEROS"});
        std::vector<float> sticks;
        for (int i = 0; i < 20; ++i) sticks.push_back(i % 2 ? -size : size);
        SetLine(1, 0, 0, sticks);
        SetLine(1, 0, 1, std::vector<float>(20, 0.0f));
        Layout();
        Paint(1);
        Save(size < 1 ? "pane_outputs_near_zero.png" : "pane_outputs_sticks.png");
        const int y0 = Y(1, 0);
        ASSERT_GT(y0, 10);
        ASSERT_LT(y0, kPaneH - 10);
        // The sticks, in the first default colour, at the bar centres.
        EXPECT_EQ(Shown(X(10), Y(1, size / 2)), SchemeColor(12));
        EXPECT_EQ(Shown(X(9), Y(1, -size / 2)), SchemeColor(12));
        // The curve would run between them on the zero line, in the second.
        const int between = (X(9) + X(10)) / 2;
        ASSERT_NE(between, X(9));
        EXPECT_EQ(Shown(between, y0), size < 1 ? bg : SchemeColor(13));
    }
}

TEST_F(PanePainterOutputs, TheMainPaneShowsTheBarsAndTheOverlayKeepsItsColour) {
    const std::vector<BarRecord> bars = TwentyBars();
    Chart(bars);
    std::vector<BarRecord> shifted = bars;
    for (BarRecord& b : shifted) b.open += 3, b.high += 3, b.low += 3, b.close += 3;
    AddOverlay(shifted);
    constexpr COLORREF kPalette6 = 0x969696;
    for (int paint = 0; paint < 3; ++paint) {
        SCOPED_TRACE(paint);
        Paint(0);
        // Falling bar 4: the chart's own is filled in the falling colour, the
        // overlay's in palette colour 6.
        const int yO = Y(0, bars[4].open), yC = Y(0, bars[4].close);
        EXPECT_EQ(Shown(X(4) - 1, (yO + yC) / 2), SchemeColor(4));
        const int oO = Y(0, shifted[4].open, 1), oC = Y(0, shifted[4].close, 1);
        EXPECT_EQ(Shown(X(4) - 1, (oO + oC) / 2), kPalette6);
        EXPECT_EQ(unit->overlayPen, 26);
        EXPECT_EQ(unit->overlayBrush, 18);
    }
    Save("pane_outputs_overlay.png");
}

}  // namespace
}  // namespace kpaint
