// What all output painters share: the drawing helper's pens and brushes they
// select by index, the DC left as they found it, and the range markers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/ui_options.h"
#include "kline/unit/kline_context.h"
#include "kline_paint_fixture.h"

namespace kpaint {
namespace {

class PaintFrame : public KLinePaintTest {};

TEST_F(PaintFrame, PensAndBrushesOfThePainters) {
    // The 17 palette colours, pens 21 + k and brushes 13 + k.
    const COLORREF palette[17] = {0x0000A8, 0xA80000, 0x00A800, 0xA8A800, 0x808080, 0xA800A8,
                                  0x969696, 0x0040A8, 0x549600, 0xC0C000, 0x969696, 0x0040A8,
                                  0x5454FC, 0xFC54FC, 0x54FCFC, 0xC0C0C0, 0xFFFF00};
    // k = 0 compares pen 21 and brush 13 with the first colour, k = 16 pen 37 and brush 29 with
    // the last.
    for (int k = 0; k < 17; ++k) {
        EXPECT_EQ(g_DrawHelper.Pen(21 + k)->GetLogPen().color, palette[k]) << k;
        EXPECT_EQ(g_DrawHelper.Pen(21 + k)->GetLogPen().width, 1) << k;
        EXPECT_EQ(g_DrawHelper.Brush(13 + k)->GetLogBrush().color, palette[k]) << k;
    }
    // Pairs of brush index and scheme colour index. These follow the colour set, while brushes 7
    // to 9 are compared with fixed colours.
    const int brushWords[][2] = {{0, 3}, {1, 4}, {2, 3}, {3, 5}, {6, 0}};
    for (auto [brush, word] : brushWords) EXPECT_EQ(g_DrawHelper.Brush(brush)->GetLogBrush().color, SchemeColor(word));
    EXPECT_EQ(g_DrawHelper.Brush(7)->GetLogBrush().color, 0x808080u);
    EXPECT_EQ(g_DrawHelper.Brush(8)->GetLogBrush().color, 0x0000FFu);
    EXPECT_EQ(g_DrawHelper.Brush(9)->GetLogBrush().color, 0x008000u);
    // Pens 3, 4, 6, 7: rising, falling-bar, falling and level colours, two pixels with BoldFXTLine.
    const int penWords[][2] = {{3, 3}, {4, 4}, {6, 6}, {7, 5}};
    // OnSchemeChanged has to follow the change of g_BoldFXTLine, so that the pens are checked with
    // the new width.
    for (const int bold : {0, 1}) {
        g_BoldFXTLine = bold;
        g_DrawHelper.OnSchemeChanged();
        for (auto [pen, word] : penWords) {
            EXPECT_EQ(g_DrawHelper.Pen(pen)->GetLogPen().color, SchemeColor(word)) << pen;
            EXPECT_EQ(g_DrawHelper.Pen(pen)->GetLogPen().width, bold ? 2 : 1) << pen;
        }
    }
}

// Pen and brush are compared by address, so an equal pen of the painter's own would not pass.
TEST_F(PaintFrame, EveryPainterLeavesTheDcsPenAndBrush) {
    Chart(TwentyBars(), {"VOL", "MACD"});
    AddOverlay(TwentyBars());
    // With missing values the output painters would have nothing to draw. 0.3 and -0.3 lie on both
    // sides of zero, and the Layout below works them into the pane's range.
    SetLine(1, 0, 0, std::vector<float>(20, 1e5f));
    SetLine(2, 0, 0, std::vector<float>(20, 0.3f));
    SetLine(2, 0, 1, std::vector<float>(20, -0.3f));
    Layout();
    unit->selection.selected = 1;  // marks drawn by every painter
    unit->selection.pane = 2;
    plat::Pen own(PS_SOLID, 1, RGB(1, 2, 3));
    plat::Brush ownBrush(RGB(4, 5, 6));
    // Selected once for the whole list: a painter that left its own pen behind would make later
    // ones fail too, so the first name reported is the one to look at.
    dc->SelectObject(&own);
    dc->SelectObject(&ownBrush);
    const std::vector<std::pair<std::string, std::function<void()>>> painters = {
        {"candles", [&] { unit->DrawKLines(dc.get(), 0, 0, 0, -1, 27, 19); }},
        {"US bars", [&] { unit->DrawKLines(dc.get(), 0, 0, 1, -1, 27, 19); }},
        {"station line", [&] { unit->DrawKLines(dc.get(), 0, 0, 3, -1, 27, 19); }},
        {"tower", [&] { unit->DrawKLines(dc.get(), 0, 1, 4, -1, 27, 19); }},
        {"curve", [&] { unit->DrawOutputCurve(dc.get(), 2, 0, 0, RGB(9, 9, 9), 2, TRUE); }},
        {"volume", [&] { unit->DrawVolumeSticks(dc.get(), 1, 0, 0); }},
        {"colour sticks", [&] { unit->DrawColorSticks(dc.get(), 2, 0, 1); }},
        {"sticks", [&] { unit->DrawSticks(dc.get(), 2, 0, 0, RGB(9, 9, 9), 1); }},
        {"line sticks", [&] { unit->DrawLineSticks(dc.get(), 2, 0, 0, RGB(9, 9, 9), 1); }},
        {"circles", [&] { unit->DrawCircleDots(dc.get(), 2, 0, 0, RGB(9, 9, 9), 1); }},
        {"crosses", [&] { unit->DrawCrossDots(dc.get(), 2, 0, 0, RGB(9, 9, 9), 1); }},
        {"dots", [&] { unit->DrawPointDots(dc.get(), 2, 0, 0, RGB(9, 9, 9), 5); }},
        {"range markers", [&] { unit->DrawRangeMarkers(dc.get(), TRUE); }},
    };
    // Gives the range marker painter a bar to mark; the lambdas run only in the loop below, so
    // they see these values.
    unit->rangeStart = 3;
    unit->irregularPeriod = 0;
    for (const auto& [name, paint] : painters) {
        paint();
        EXPECT_EQ(dc->GetCurrentPen(), &own) << name;
        EXPECT_EQ(dc->GetCurrentBrush(), &ownBrush) << name;
    }
    // Point and figure, and colour K.
    unit->irregularPeriod = 2;
    unit->DrawKLines(dc.get(), 0, 0, 0, -1, 27, 19);
    EXPECT_EQ(dc->GetCurrentPen(), &own);
    EXPECT_EQ(dc->GetCurrentBrush(), &ownBrush);
    unit->irregularPeriod = 0;
    unit->colorKLineActive = 1;
    unit->DrawKLines(dc.get(), 0, 0, 0, -1, 27, 19);
    EXPECT_EQ(dc->GetCurrentPen(), &own);
    // own and ownBrush are locals and the DC lives on until TearDown, so it must let go of them
    // before they are destroyed.
    dc->SelectStockObject(BLACK_PEN);
    dc->SelectStockObject(WHITE_BRUSH);
}

TEST_F(PaintFrame, MissingValuesAndUnknownSlotsDrawNothing) {
    Chart(TwentyBars(), {"MACD"});
    // Every value missing, slots and outputs that are not there.
    unit->DrawOutputCurve(dc.get(), 1, 0, 0, RGB(255, 0, 0), 1, FALSE);
    unit->DrawSticks(dc.get(), 1, 0, 0, RGB(255, 0, 0), 1);
    unit->DrawVolumeSticks(dc.get(), 1, 0, 0);
    // From here one argument at a time is out of range: output 49, instance 5, instance 7, pane
    // 16, pane -1 and at last the chart type.
    unit->DrawColorSticks(dc.get(), 1, 0, 49);
    unit->DrawPointDots(dc.get(), 1, 5, 0, RGB(255, 0, 0), 1);
    unit->DrawKLines(dc.get(), 0, 7, 0, -1, 27, 19);
    unit->DrawKLines(dc.get(), 16, 0, 0, -1, 27, 19);
    unit->DrawCircleDots(dc.get(), -1, 0, 0, RGB(255, 0, 0), 1);
    unit->DrawKLines(dc.get(), 0, 0, 9, -1, 27, 19);  // no such chart type
    // ASSERT stops at the first coloured pixel; EXPECT could report up to 80,000 of them.
    for (int y = 0; y < kPaneH; ++y)
        for (int x = 0; x < kPaneW; ++x) ASSERT_EQ(At(x, y), bg) << x << "," << y;
}

// ---- Range markers -------------------------------------------------------------------------

class RangeMarkers : public KLinePaintTest {
protected:
    // The column of a marker in unit coordinates: dots every 4 pixels from below
    // each pane's title row to its bottom, nothing in the title rows.
    void ExpectMarker(int x, int dy = 0) {
        const COLORREF c = SchemeColor(11);
        for (int p = 0; p < unit->paneCount; ++p) {
            // outerRect is in unit coordinates. innerRect would not do, as Layout sets it to the
            // same (0, 0, 400, 200) for every pane.
            const plat::Rect& r = unit->panes[p].outerRect;
            for (int y = r.top; y < r.top + g_TitleLineHeight; ++y) EXPECT_NE(At(x, y + dy), c) << p << "," << y;
            // The pattern starts anew in each pane: with top 0 and a title of 16, dots lie at y
            // 16, 20, 24, and the rows between must not have the colour.
            for (int y = r.top + g_TitleLineHeight; y < r.bottom; ++y)
                EXPECT_EQ(At(x, y + dy) == c, (y - r.top - g_TitleLineHeight) % 4 == 0) << p << "," << y;
        }
    }
};

TEST_F(RangeMarkers, DottedLinesThroughEveryPaneBelowItsTitle) {
    Chart(TwentyBars(), {"VOL", "MACD"});
    ASSERT_EQ(g_TitleLineHeight, 16);
    // Markers cross all panes, so the image has the size of the whole unit.
    NewImage(kUnitW, kUnitH);
    unit->rangeStart = 4;
    unit->rangeEnd = 15;
    unit->DrawRangeMarkers(dc.get(), TRUE);
    Save("range_markers.png");
    ExpectMarker(X(4));
    ExpectMarker(X(15));
    int inked = 0;
    for (int y = 0; y < kUnitH; ++y)
        for (int x = 0; x < kUnitW; ++x) inked += Ink(x, y);
    int dots = 0;
    for (int p = 0; p < unit->paneCount; ++p) {
        const plat::Rect& r = unit->panes[p].outerRect;
        // Rounds up, since the first row below the title has a dot: 100 rows give 103 / 4 = 25
        // dots, 101 rows give 26.
        dots += (r.Height() - g_TitleLineHeight + 3) / 4;
    }
    EXPECT_EQ(inked, 2 * dots);

    // Into the view: moved by the unit's place there.
    unit->ProcessMsg(5, MAKELONG(30, 40), MAKELONG(kUnitW, kUnitH));
    // Larger by the offset of 30 and 40, so that the moved unit still fits.
    NewImage(kUnitW + 30, kUnitH + 40);
    unit->DrawRangeMarkers(dc.get(), FALSE);
    ExpectMarker(X(4) + 30, 40);
    EXPECT_EQ(At(X(4), 100), bg);
}

TEST_F(RangeMarkers, AMarkerScrolledOutOfViewDrawsNothing) {
    std::vector<BarRecord> bars;
    for (int i = 0; i < 60; ++i) bars.push_back(TwentyBars()[static_cast<std::size_t>(i % 20)]);
    Chart(bars, {"VOL"});
    // Three of the 23 slots stay empty, so 20 of the 60 bars show and the first is 60 - 20 = 40.
    unit->slotCount = 23;  // the newest 20 bars in view
    Layout();
    ASSERT_EQ(unit->firstVisible, 40);
    NewImage(kUnitW, kUnitH);
    unit->rangeStart = 12;  // before the first visible bar
    unit->rangeEnd = 50;
    unit->DrawRangeMarkers(dc.get(), TRUE);
    // X counts from the first visible bar, so bar 50 is index 10; bar 12 would be -28 and has no
    // column.
    ExpectMarker(X(50 - 40));
    for (int x = 0; x < kUnitW; ++x)
        if (x != X(10)) EXPECT_EQ(At(x, 200), bg) << x;
    // With both ends at -1 there is nothing to mark. The image is renewed because the last one
    // still holds the line of bar 50.
    unit->rangeStart = unit->rangeEnd = -1;
    NewImage(kUnitW, kUnitH);
    unit->DrawRangeMarkers(dc.get(), TRUE);
    for (int x = 0; x < kUnitW; ++x) EXPECT_EQ(At(x, 200), bg) << x;
}

}  // namespace
}  // namespace kpaint
