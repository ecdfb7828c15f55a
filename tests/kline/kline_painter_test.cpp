// The K-line painter on a 400 x 200 pane: candles, US bars, colour K-lines,
// close and station lines, towers, point-and-figure columns, overlays and the
// selection marks of the K-lines.
#include <gtest/gtest.h>

#include <set>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/ui_options.h"
#include "core/user_options.h"
#include "formula/formula_engine.h"
#include "kline/unit/kline_context.h"
#include "kline_paint_fixture.h"

namespace kpaint {
namespace {

constexpr COLORREF kPalette6 = 0x969696, kPalette2 = 0x00A800, kPalette12 = 0x5454FC, kPalette16 = 0xFFFF00;
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x008000;

class KLinePainter : public KLinePaintTest {
protected:
    // The main K-lines as the pane painter draws them in their own pane.
    void DrawMain(int style, int pane = 0) { unit->DrawKLines(dc.get(), pane, 0, style, -1, 26, 18); }
    int Mid(int a, int b) const { return (a + b) / 2; }
};

TEST_F(KLinePainter, CandlesRiseFallAndLevelInTheirPassColours) {
    std::vector<BarRecord> bars = TwentyBars();
    // Bar 5 closes 0.00005 above its open: a level bar for the painter.
    bars[5] = Bar(10.5f, 10.9f, 10.1f, 10.50005f);
    Chart(bars);
    const int h = Half();
    ASSERT_GE(h, 3);
    DrawMain(0);
    Save("kline_candles_hollow.png");
    // Rising bar 3: hollow, background inside, the rising colour on its edge and shadows.
    const BarRecord& r = bars[3];
    const int x3 = X(3), yO = Y(0, r.open), yC = Y(0, r.close);
    ASSERT_GT(yO - yC, 6);
    EXPECT_EQ(At(x3 - 1, Mid(yO, yC)), bg);
    EXPECT_EQ(At(x3 - h, Mid(yO, yC)), SchemeColor(3));
    EXPECT_EQ(At(x3 + h, Mid(yO, yC)), SchemeColor(3));
    EXPECT_EQ(At(x3, Y(0, r.high) + 1), SchemeColor(3));
    EXPECT_EQ(At(x3, Y(0, r.low) - 1), SchemeColor(3));
    // Falling bar 4: filled in the falling-bar colour.
    const BarRecord& f = bars[4];
    EXPECT_EQ(At(X(4) - 1, Mid(Y(0, f.open), Y(0, f.close))), SchemeColor(4));
    EXPECT_EQ(At(X(4) + h, Y(0, f.close)), SchemeColor(4));
    // Level bars 2 and 5: a close line and the shadow in the level colour, nothing else.
    for (int i : {2, 5}) {
        const int x = X(i), y = Y(0, bars[i].close);
        EXPECT_EQ(At(x - h, y), SchemeColor(5)) << i;
        EXPECT_EQ(At(x + h, y), SchemeColor(5)) << i;
        EXPECT_EQ(At(x, Y(0, bars[i].high)), SchemeColor(5)) << i;
        EXPECT_EQ(At(x, Y(0, bars[i].low)), SchemeColor(5)) << i;
        EXPECT_EQ(At(x - 1, y - 2), bg) << i;
        EXPECT_EQ(At(x - 1, y + 2), bg) << i;
    }

    // Filled rising bodies.
    g_RealUPK = 1;
    NewImage();
    DrawMain(0);
    Save("kline_candles_filled.png");
    EXPECT_EQ(At(x3 - 1, Mid(yO, yC)), SchemeColor(3));
    EXPECT_EQ(At(x3 - h + 1, Mid(yO, yC)), SchemeColor(3));
}

TEST_F(KLinePainter, ThinLevelBarIsOnePixelAtTheCloseAndItsShadow) {
    std::vector<BarRecord> bars = TwentyBars();
    bars[8] = Bar(10.8f, 10.8f, 10.8f, 10.8f);  // no shadow: the pixel alone
    Chart(bars);
    SetSpacing(1.8);  // bodies 1 pixel wide: half width 0
    ASSERT_EQ(Half(), 0);
    DrawMain(0);
    Save("kline_candles_thin.png");
    // Bar 2 (level, with a shadow): the column from high to low in the level colour.
    const int x2 = X(2);
    for (int y = Y(0, bars[2].high); y <= Y(0, bars[2].low); ++y) EXPECT_EQ(At(x2, y), SchemeColor(5)) << y;
    // Bar 8: exactly one pixel, at its close.
    const int x8 = X(8), y8 = Y(0, 10.8);
    EXPECT_EQ(At(x8, y8), SchemeColor(5));
    for (int y = y8 - 3; y <= y8 + 3; ++y) {
        if (y != y8) EXPECT_NE(At(x8, y), SchemeColor(5)) << y;
    }
}

TEST_F(KLinePainter, UsBarsPutTheOpenTickLeftAndTheCloseTickRight) {
    const std::vector<BarRecord> bars = TwentyBars();
    Chart(bars);
    const int h = Half();
    DrawMain(1);
    Save("kline_us_bars.png");
    for (int i : {3, 4}) {
        const COLORREF c = SchemeColor(i == 3 ? 3 : 4);
        const int x = X(i), yO = Y(0, bars[i].open), yC = Y(0, bars[i].close);
        EXPECT_EQ(At(x, Mid(yO, yC)), c) << i;
        EXPECT_EQ(At(x - h, yO), c) << i;
        EXPECT_EQ(At(x - 1, yO), c) << i;
        EXPECT_EQ(At(x + 1, yO), bg) << i;
        EXPECT_EQ(At(x + 1, yC), c) << i;
        EXPECT_EQ(At(x + h - 1, yC), c) << i;
        EXPECT_EQ(At(x - 1, yC), bg) << i;
    }
}


// ---- Colour K-lines -----------------------------------------------------------------------

class ColorKLines : public KLinePainter {
protected:
    // A 五彩K线 of two outputs, palette colours 12 and 2, shown in the main pane.
    IndicatorInstance* ShowColorK() {
        std::string error;
        const int number = g_pFormulaCalc->AddFormulaText(
            "FORMULA TESTCK\nTYPE 3\nNAME 测试五彩\nCODE\nCLOSE>OPEN,PALETTE12;\nCLOSE<OPEN,PALETTE2;\nEND\n", nullptr,
            &error);
        EXPECT_GE(number, 0) << error;
        IndicatorInstance* ck = Add(0, "TESTCK", kInstColorK);
        unit->colorKLineActive = 1;
        return ck;
    }
};

TEST_F(ColorKLines, DirectionsAreExactWhileTheOrdinaryPassesUseTheTolerance) {
    // Prices near 0.001: a body of 0.00005 is tens of pixels tall.
    std::vector<BarRecord> bars;
    for (int i = 0; i < 20; ++i) bars.push_back(Bar(0.00100f, 0.00110f, 0.00090f, i % 2 ? 0.00095f : 0.00105f));
    Chart(bars);
    const int h = Half(), x = X(4), yO = Y(0, bars[4].open), yC = Y(0, bars[4].close);
    ASSERT_GT(yO - yC, 10);
    DrawMain(0);
    Save("kline_tiny_bodies_ordinary.png");
    // Ordinary rules: 0.00005 is no rise; a level close line, no body.
    EXPECT_EQ(At(x - h + 1, yC), SchemeColor(5));
    EXPECT_EQ(At(x - h, Mid(yO, yC)), bg);

    ShowColorK();
    NewImage();
    DrawMain(0);
    Save("kline_tiny_bodies_colork.png");
    // Colour K: close > open is rising: a hollow body in the neutral colour.
    EXPECT_EQ(At(x - h, Mid(yO, yC)), kPalette16);
    EXPECT_EQ(At(x - 1, Mid(yO, yC)), bg);
    // and close < open falling: filled with the neutral brush.
    EXPECT_EQ(At(X(5) - 1, Mid(Y(0, bars[5].open), Y(0, bars[5].close))), kPalette16);
}

TEST_F(ColorKLines, OutputsRecolourTheBarsWhereTheyHaveAValue) {
    g_RealUPK = 1;
    const std::vector<BarRecord> bars = TwentyBars();
    Chart(bars);
    ShowColorK();
    const float m = Missing();
    // Output 0 (palette 12) marks bars 3, 4 (0), 6, 7 (0.00005); output 1 (palette 2) bars 6 and 9 (−1).
    SetLine(0, 1, 0, {m, m, m, 1, 0, m, 1, 0.00005f, m, m});
    SetLine(0, 1, 1, {m, m, m, m, m, m, 1, m, m, -1});
    DrawMain(0);
    Save("kline_colork.png");
    auto body = [&](int i) { return At(X(i) - 1, Mid(Y(0, bars[i].open), Y(0, bars[i].close))); };
    EXPECT_EQ(body(3), kPalette12);
    EXPECT_EQ(body(4), kPalette16);  // a value of 0 keeps the neutral colour
    EXPECT_EQ(body(6), kPalette2);   // the later output paints over the earlier
    EXPECT_EQ(body(7), kPalette16);
    EXPECT_EQ(body(9), kPalette2);
    EXPECT_EQ(body(10), kPalette16);
    // The level bar 5 is a close line and a shadow in the neutral colour.
    EXPECT_EQ(At(X(5) - Half(), Y(0, bars[5].close)), kPalette16);

    // US bars: the vertical at the body's left edge and the close tick; no open tick.
    NewImage();
    DrawMain(1);
    Save("kline_colork_us_bars.png");
    const int h = Half(), x3 = X(3);
    EXPECT_EQ(At(x3 - h, Mid(Y(0, bars[3].high), Y(0, bars[3].low))), kPalette12);
    EXPECT_EQ(At(x3, Mid(Y(0, bars[3].high), Y(0, bars[3].low))), bg);
    EXPECT_EQ(At(x3 + 1, Y(0, bars[3].close)), kPalette12);
    EXPECT_EQ(At(x3 - h + 1, Y(0, bars[3].open)), bg);
}

// ---- Close lines and towers -----------------------------------------------------------------

TEST_F(KLinePainter, CloseLineRunsOnePixelLeftOfTheBarCentres) {
    std::vector<float> closes(20, 11.0f);
    for (int i = 5; i < 20; ++i) closes[static_cast<std::size_t>(i)] = 11.0f + 0.1f * static_cast<float>(i % 4);
    Chart(BarsOfCloses(closes));
    const int y = Y(0, 11.0);
    DrawMain(2);
    Save("kline_close_line.png");
    EXPECT_EQ(At(X(0) - 2, y), bg);
    for (int x = X(0) - 1; x < X(4) - 1; ++x) EXPECT_EQ(At(x, y), SchemeColor(3)) << x;
    EXPECT_EQ(At(X(2), y - 1), bg);
    EXPECT_EQ(At(X(2), y + 1), bg);

    // Bold: two pixels thick.
    g_BoldFXTLine = 1;
    NewImage();
    DrawMain(2);
    Save("kline_close_line_bold.png");
    for (int x = X(1); x < X(3); ++x) {
        int rows = 0;
        for (int dy = -3; dy <= 3; ++dy) rows += At(x, y + dy) == SchemeColor(3);
        EXPECT_EQ(rows, 2) << x;
    }
}

TEST_F(KLinePainter, StationDotsFollowTheSpacing) {
    std::vector<float> closes(20, 11.0f);
    closes[10] = 11.5f;
    Chart(BarsOfCloses(closes));
    for (const double spacing : {6.0, 5.9}) {
        SetSpacing(spacing);
        NewImage();
        DrawMain(3);
        Save(spacing == 6.0 ? "kline_station_6.png" : "kline_station_5_9.png");
        const int x = X(10), y = Y(0, 11.5);
        const COLORREF c = SchemeColor(3);
        if (spacing == 6.0) {
            // A filled circle of radius 3.
            EXPECT_EQ(At(x, y), c);
            EXPECT_EQ(At(x, y - 3), c);
            EXPECT_EQ(At(x + 2, y), c);
            EXPECT_EQ(At(x, y - 4), bg);
            EXPECT_EQ(At(x + 4, y), bg);
        } else {
            // Four pixels round the close.
            EXPECT_EQ(At(x, y - 1), c);
            EXPECT_EQ(At(x, y + 1), c);
            EXPECT_EQ(At(x + 1, y), c);
            EXPECT_EQ(At(x, y - 2), bg);
            EXPECT_EQ(At(x + 1, y - 1), bg);
            EXPECT_EQ(At(x, y + 2), bg);
        }
    }
}

// Closes giving every case of the tower from bar 2 on.
const std::vector<float> kTowerCloses = {10, 11, 12, 11, 10.5f, 11.5f, 12.5f, 11, 11.8f, 11.2f,
                                         11.5f, 12, 11, 10.8f, 11.3f, 11.9f, 12.2f, 11.6f, 11.1f, 11.4f};

TEST_F(KLinePainter, TowerKeepsItsColourUntilACloseBreaksThePreviousBody) {
    Chart(BarsOfCloses(kTowerCloses));
    DrawMain(4);
    Save("kline_tower.png");
    struct Probe {
        int bar;
        double price;
        COLORREF colour;
    };
    const COLORREF none = bg;
    const Probe probes[] = {
        {2, 11.5, kRed},                     // rising after rising
        {3, 11.5, kRed},  {3, 10.9, none},   // falling after rising, not below the previous body
        {4, 10.75, kGreen}, {4, 11.25, none},  // falling after falling
        {5, 10.75, kGreen}, {5, 11.25, kRed},  // rising after falling, above the previous body
        {6, 12.0, kRed},                     // rising after rising
        {7, 11.25, kGreen}, {7, 12.0, kRed},   // falling after rising, below the previous body
        {8, 11.4, kGreen},  {8, 11.9, none},   // rising after falling, within the previous body
        {9, 11.5, kRed},                     // falling after rising, within the previous body
    };
    for (const Probe& p : probes) EXPECT_EQ(At(X(p.bar), Y(0, p.price)), p.colour) << p.bar << " at " << p.price;
    // The two leftmost visible bars have no body.
    for (int y = 0; y < kPaneH; ++y) {
        EXPECT_EQ(At(X(0), y), bg) << y;
        EXPECT_EQ(At(X(1), y), bg) << y;
    }
}

TEST_F(KLinePainter, AnOverlaysTowerStandsOnItsOwnScaleAndSkipsFillerBars) {
    Chart(BarsOfCloses(kTowerCloses));
    std::vector<float> closes;
    for (float c : kTowerCloses) closes.push_back(c * 3);
    std::vector<BarRecord> overlay = BarsOfCloses(closes);
    overlay[12] = g_EmptyBar;
    AddOverlay(overlay);
    unit->DrawKLines(dc.get(), 0, 1, 4, -1, 27, 19);
    Save("kline_overlay_tower.png");
    // Bar 12 is a filler bar; 13 and 14 follow it: no body.
    for (int i : {12, 13, 14})
        for (int y = 0; y < kPaneH; ++y) EXPECT_EQ(At(X(i), y), bg) << i << "," << y;
    // Bar 15 rises after rising (11.3 -> 11.9 times 3), on the overlay's own scale.
    EXPECT_EQ(At(X(15), Y(0, 3 * 11.6, 1)), kRed);
    EXPECT_EQ(At(X(6), Y(0, 3 * 12.0, 1)), kRed);
}

// ---- Point and figure -----------------------------------------------------------------------

TEST_F(KLinePainter, PointAndFigureShowsOnlyCirclesAndCrossesOnASnappedGrid) {
    const std::vector<BarRecord> bars = TwentyBars();
    Chart(bars, {"MACD"});
    AddOverlay(bars);
    unit->irregularPeriod = 2;
    unit->DrawKLines(dc.get(), 0, 0, 0, -1, 27, 19);
    ASSERT_EQ(unit->overlayPen, 27);
    unit->DrawKLines(dc.get(), 0, 1, 0, -1, 27, 19);  // the overlay: nothing
    EXPECT_EQ(unit->overlayPen, 27);                  // and its pen stays
    EXPECT_EQ(unit->overlayBrush, 19);
    Save("kline_point_and_figure.png");
    // The cell step: the distance of the outer centres over the bars between them.
    const int s = (X(19) - X(0)) / 19;
    ASSERT_EQ(s, 17);
    for (int y = 0; y < kPaneH; ++y)
        for (int x = 0; x < kPaneW; ++x) {
            const COLORREF c = At(x, y);
            ASSERT_TRUE(c == bg || c == SchemeColor(3) || c == SchemeColor(4)) << x << "," << y;
        }
    // Rising bar 3: crosses, whose diagonals meet the bar's column only at the cell centres.
    const int top = (Y(0, bars[3].high) / s) * s;
    const int bottom = kPaneH - ((kPaneH - Y(0, bars[3].low)) / s) * s;
    std::set<int> centres, inked;
    for (int y = top; y <= bottom; y += s) centres.insert(y);
    for (int y = 0; y < kPaneH; ++y)
        if (At(X(3), y) != bg) inked.insert(y);
    EXPECT_EQ(inked, centres);
    // Falling bar 4: circles filled with the background, ringed in the falling-bar colour.
    const int top4 = (Y(0, bars[4].high) / s) * s;
    EXPECT_EQ(At(X(4), top4), bg);
    EXPECT_EQ(At(X(4) - s / 2, top4), SchemeColor(4));

    // The MACD pane draws its own slots as ever.
    NewImage();
    SetLine(1, 0, 0, std::vector<float>(20, 0.5f));
    unit->DrawOutputCurve(dc.get(), 1, 0, 0, RGB(255, 255, 0), 1, FALSE);
    EXPECT_EQ(At(X(5), Y(1, 0.5)), RGB(255, 255, 0));
}

TEST_F(KLinePainter, PointAndFigureCellsAreAtLeastTwoPixels) {
    Chart({Bar(10, 11, 10, 11), Bar(20, 21, 20, 21), Bar(20, 21, 20, 21)});
    unit->barX[0] = 100, unit->barX[1] = 101, unit->barX[2] = 102;
    unit->irregularPeriod = 2;
    DrawMain(0);
    const int top = (Y(0, 11) / 2) * 2, bottom = kPaneH - ((kPaneH - Y(0, 10)) / 2) * 2;
    ASSERT_GT(bottom - top, 6);
    for (int y = top; y <= bottom; ++y) EXPECT_EQ(Ink(100, y), (y - top) % 2 == 0) << y;
}

// ---- Overlays and selection marks --------------------------------------------------------

TEST_F(KLinePainter, OneOverlayIsInPaletteColourSixAtEveryPaint) {
    const std::vector<BarRecord> bars = TwentyBars();
    Chart(bars);
    std::vector<BarRecord> overlay = bars;
    for (BarRecord& b : overlay) b.open += 3, b.high += 3, b.low += 3, b.close += 3;
    AddOverlay(overlay);
    for (int paint = 0; paint < 3; ++paint) {
        NewImage();
        // The pane painter's two K-line slots, limits 26 and 18 plus the overlay count.
        const auto penLimit = static_cast<std::uint8_t>(26 + unit->overlayCount);
        const auto brushLimit = static_cast<std::uint8_t>(18 + unit->overlayCount);
        unit->DrawKLines(dc.get(), 0, 0, 0, -1, penLimit, brushLimit);
        unit->DrawKLines(dc.get(), 0, 1, 0, -1, penLimit, brushLimit);
        EXPECT_EQ(unit->overlayPen, 26);
        EXPECT_EQ(unit->overlayBrush, 18);
        // Falling bar 4 of the overlay: filled and outlined in palette colour 6.
        const int yO = Y(0, overlay[4].open, 1), yC = Y(0, overlay[4].close, 1);
        EXPECT_EQ(At(X(4) - 1, Mid(yO, yC)), kPalette6) << paint;
        EXPECT_EQ(At(X(4) + Half(), yC), kPalette6) << paint;
    }
    Save("kline_overlay.png");

    // Drawn into an indicator pane, the main K-lines leave the indices alone.
    unit->DrawKLines(dc.get(), 0, 0, 0, 1, 27, 19);
    EXPECT_EQ(unit->overlayPen, 26);
    // and a close line of the overlay takes its pen's colour.
    NewImage();
    unit->DrawKLines(dc.get(), 0, 0, 2, -1, 27, 19);
    unit->DrawKLines(dc.get(), 0, 1, 2, -1, 27, 19);
    EXPECT_EQ(At(X(2) - 1, Y(0, overlay[2].close, 1)), kPalette6);
}

TEST_F(KLinePainter, SelectedKLinesAreMarkedOnEverySixthBarAtLeastFortyOnePixelsApart) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 60; ++i) bars.push_back(Bar(10, 10.6f, 9.4f, 10.0f + 0.005f * static_cast<float>(i)));
    Chart(bars);
    AddOverlay(bars);
    SetSpacing(5.0);  // centres at 5i + 1
    ASSERT_EQ(X(12), 61);
    unit->selection.selected = 1;
    unit->selection.pane = 0;
    unit->selection.kind = kInstKLine;
    unit->selection.instanceIndex = 1;  // the overlay
    unit->DrawKLines(dc.get(), 0, 1, 2, -1, 27, 19);
    Save("kline_selected_overlay.png");
    EXPECT_EQ(unit->selectionDrawn, 1u);
    // Every sixth bar is a candidate; bar 6 is within 40 pixels of the edge, bar 18 within 40 of bar 12.
    std::vector<int> marked;
    for (int i = 0; i < 60; ++i)
        if (At(X(i) - 2, Y(0, bars[i].close, 1) - 2) == RGB(128, 128, 128)) marked.push_back(i);
    EXPECT_EQ(marked, (std::vector<int>{12, 24, 36, 48}));

    // The main K-lines, not selected, carry no marks; selected, they are marked in the level colour.
    unit->selectionDrawn = 0;
    NewImage();
    DrawMain(0);
    EXPECT_EQ(unit->selectionDrawn, 0u);
    unit->selection.instanceIndex = 0;
    DrawMain(0);
    EXPECT_EQ(unit->selectionDrawn, 1u);
    EXPECT_EQ(At(X(12) + 2, Y(0, bars[12].close) + 1), SchemeColor(5));
    EXPECT_NE(At(X(6) + 2, Y(0, bars[6].close) + 1), SchemeColor(5));
    // A selected 五彩K线 marks the K-lines it colours.
    NewImage();
    unit->selection.kind = kInstColorK;
    unit->selection.instanceIndex = 2;
    DrawMain(0);
    EXPECT_EQ(At(X(24) + 2, Y(0, bars[24].close) + 1), SchemeColor(5));
}

// ---- The chart's K-lines in an indicator pane --------------------------------------------

class KLinesInAnIndicatorPane : public KLinePainter {
protected:
    // Pane 1 holds a formula that asks for the chart's candles (its range includes the bars').
    void SetUp() override {
        KLinePainter::SetUp();
        std::string error;
        ASSERT_GE(g_pFormulaCalc->AddFormulaText("FORMULA TESTC\nTYPE 0\nFLAGS CANDLES\nCODE\nC:CLOSE;\nEND\n",
                                                 nullptr, &error),
                  0)
            << error;
        bars = TwentyBars();
        Chart(bars, {"TESTC"});
        std::vector<float> closes;
        for (const BarRecord& b : bars) closes.push_back(b.close);
        SetLine(1, 0, 0, closes);
        Layout();
    }
    std::vector<BarRecord> bars;
};

TEST_F(KLinesInAnIndicatorPane, TheChartsCandlesStandOnThePanesScale) {
    // Pane 0 keeps a plot of its own while pane 1 is painted.
    unit->panes[0].innerRect = plat::Rect{0, 36, kPaneW, 339};
    unit->selection.selected = 1;
    unit->selection.kind = kInstKLine;  // the main K-lines are selected: marked in pane 0 only
    unit->DrawKLines(dc.get(), 0, 0, 0, 1, 26, 18);
    Save("kline_candles_in_indicator_pane.png");
    EXPECT_EQ(unit->overlayPen, 26);
    EXPECT_EQ(unit->selectionDrawn, 0u);
    const int x = X(4), h = Half();
    EXPECT_EQ(At(x - 1, Mid(Y(1, bars[4].open), Y(1, bars[4].close))), SchemeColor(4));
    EXPECT_EQ(At(X(3) - h, Mid(Y(1, bars[3].open), Y(1, bars[3].close))), SchemeColor(3));
}

TEST_F(KLinesInAnIndicatorPane, PointAndFigureColumnsSnapToThePlotTheyAreDrawnInto) {
    unit->panes[0].innerRect = plat::Rect{0, 36, kPaneW, 339};
    unit->irregularPeriod = 2;
    unit->DrawKLines(dc.get(), 0, 0, 0, 1, 26, 18);
    const int s = (X(19) - X(0)) / 19;
    const int top = (Y(1, bars[3].high) / s) * s;
    const int bottom = kPaneH - ((kPaneH - Y(1, bars[3].low)) / s) * s;
    std::set<int> centres, inked;
    for (int y = top; y <= bottom; y += s) centres.insert(y);
    for (int y = 0; y < kPaneH; ++y)
        if (At(X(3), y) != bg) inked.insert(y);
    EXPECT_EQ(inked, centres);
}

}  // namespace
}  // namespace kpaint
