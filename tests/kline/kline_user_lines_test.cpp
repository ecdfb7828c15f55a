// Drawn lines on the K-line chart through the installed operations: refusals,
// anchors on bar dates and pane values, what is painted where (pixels at the
// points the unit's maps give), dragging, the fixed text, the regression band
// and the line commands. Message boxes answer by a recording sink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/painters/install_painters.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_interaction.h"
#include "kline/unit/kline_user_lines.h"
#include "kline_chart_fixture.h"
#include "platform/messages.h"
#include "support/testutil.h"
#include "units/base/unit_messages.h"

namespace klinetest {
namespace {

// Fixture that gives each test an empty line store, a temporary home folder and a message box
// sink. Tests drive the unit through window messages: Press, Move and Release act as the mouse,
// Paint redraws, InkNear samples the screen, and Rows reads back what was stored. The state it
// changes is global, so TearDown has to put it back.
class KLineUserLinesTest : public KLineChartTest {
protected:
    // The base SetUp may end in a fatal failure, which returns from that function alone; the check
    // stops this one from going on without a working chart. The home path has to point at the
    // temporary folder before Load, because the store reads its file from there.
    void SetUp() override {
        KLineChartTest::SetUp();
        if (HasFatalFailure()) return;
        ResetKLineInteractionEntries();
        savedHome = g_HomePath;
        g_HomePath = home.str();
        // Emptying the store first drops rows that an earlier test in the same process may have
        // left.
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        g_DrawLineStore.Load();
        g_DrawLineStore.SetShown(1);
        g_DefaultLine = 1;
        // The sink holds this fixture's address, so it must be removed before the fixture goes
        // away. MB_OK is 0 and MB_YESNO is 4, so a plain message gets IDOK and a yes/no question
        // gets the value in answer.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            return (flags & MB_YESNO) ? answer : IDOK;
        });
        InstallKLinePainters();  // the bars under the lines
        InstallKLineUserLines();
    }
    // Undoes the globals even when a test stopped half way. An ASSERT in the regression loop, for
    // example, can leave g_ChartFlipped at 1, and a broken off drag can leave the cursor confined.
    void TearDown() override {
        SetMessageBoxSink({});
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        g_ChartFlipped = 0;
        g_HomePath = savedHome;
        plat::ClipCursor(nullptr);
        ResetKLineInteractionEntries();
        KLineChartTest::TearDown();
    }
    // Builds a chart of n made-up bars that differ enough for their pixels and closes to be told
    // apart. The values come from i alone, so two runs give the same picture.
    std::unique_ptr<RecordingChart> Chart(int n = 60) {
        std::vector<BarRecord> bars;
        for (int i = 0; i < n; ++i) {
            BarRecord b{};
            // The date is a plain counter and not a calendar: bar 59 gets 20100163. That is enough
            // here, since the tests need dates that rise and are unique.
            b.date = static_cast<std::uint32_t>(20100104 + i);
            // Bar 8, for example: open 10 + 0.1 + 0.16 = 10.26, close 10.41, high 10.41 + 0.1 +
            // 0.15 = 10.66, low 10.26 - 0.1 = 10.16. High and low lie at least 0.1 outside the
            // body.
            b.open = 10.0f + (i % 7) * 0.1f + i * 0.02f;
            b.close = b.open + ((i % 3) - 1) * 0.15f;
            b.high = std::max(b.open, b.close) + 0.1f + (i % 5) * 0.05f;
            b.low = std::min(b.open, b.close) - 0.1f - (i % 4) * 0.05f;
            b.volume = 1000;
            b.amount = 1e6f;
            bars.push_back(b);
        }
        auto u = MakeChart();
        Show(*u, share);
        // More slots than the 60 default bars. The tests still add firstVisible to a slot index
        // instead of taking the first slot for bar 0.
        u->slotCount = 100;
        FillBars(*u, bars);
        // The tests address panes 0, 1 and 2 directly. An ASSERT cannot be used here because the
        // function returns a value.
        EXPECT_EQ(u->paneCount, 3);
        return u;
    }
    // The mouse position travels in lParam with y in the high word and x in the low one. Neither
    // helper masks x, so a negative x would overwrite the bits of y.
    static void Press(FXT_UNIT& u, int x, int y) { u.ProcessMsg(WM_LBUTTONDOWN, 0, (y << 16) | x); }
    static void Release(FXT_UNIT& u, int x, int y) { u.ProcessMsg(WM_LBUTTONUP, 0, (y << 16) | x); }
    // Moves report the left button as held, even one sent before a press.
    static void Move(FXT_UNIT& u, int x, int y) { u.ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, (y << 16) | x); }
    void Paint(FXT_UNIT& u) {
        // The fill wipes the ink of the previous paint, so a pixel found afterwards was drawn by
        // this one.
        Screen().Fill(RGB(1, 2, 3));
        u.ProcessMsg(UNIT_PAINT, 0, 0);
    }
    // Tool colour within a pixel of (x, y) on the view.
    bool InkNear(int x, int y) {
        // Looks at nine pixels, which absorbs the one pixel of rounding between a computed
        // midpoint and the drawn line. Anything else painted in the same scheme colour would count
        // too.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (Screen().GetPixel(x + dx, y + dy) == SchemeColor(11)) return true;
        return false;
    }
    // Copies the rows out of the store's own array, so that a test can keep old values while it
    // goes on changing the store.
    std::vector<DrawLineRecord> Rows() {
        DrawLineRecord* rows = nullptr;
        const int n = g_DrawLineStore.GetLines(&rows);
        return std::vector<DrawLineRecord>(rows, rows + n);
    }
    // Builds a stored line for the chart's instrument without using the mouse. The record starts
    // zeroed, which terminates a pane name shorter than its field; the name is copied without a
    // length check, so it has to fit.
    DrawLineRecord Line(const FXT_UNIT& u, int tool, const char* pane, std::uint32_t d1, float v1, std::uint32_t d2,
                        float v2) {
        DrawLineRecord r{};
        r.market = static_cast<std::uint8_t>(u.stockRecord->market);
        std::memcpy(r.code, u.stockRecord->code, 6);
        std::memcpy(r.indicator, pane, std::strlen(pane));
        // Period 4 is 日线, the period the chart shows unless a test changes it.
        r.period = 4;
        r.toolId = tool;
        r.time1 = static_cast<std::int32_t>(d1);
        r.value1 = v1;
        r.time2 = static_cast<std::int32_t>(d2);
        r.value2 = v2;
        return r;
    }
    // The pane value at a y, from the pane's plain scale.
    static double ValueAt(const FXT_UNIT& u, int pane, int y) {
        const ChartPane& p = u.panes[pane];
        // Pixels grow downwards while values grow upwards, hence bottom minus y. With valueMin 10
        // and valueScale 100, a point 50 pixels above the bottom is worth 10.5.
        return (p.innerRect.bottom - y) / p.valueScale + p.valueMin;
    }
    qtest::TempDir home;
    std::string savedHome;
    std::vector<std::string> boxes;
    // The reply to yes/no questions; a test sets IDNO to refuse one.
    int answer = IDYES;
};

// Each case arms a tool and presses in the middle of a pane. The press has to show exactly one
// message, disarm the tool and leave nothing being placed.
TEST_F(KLineUserLinesTest, RefusedStartsShowTheirMessageAndLeaveTheUnitIdle) {
    auto u = Chart();
    struct Case {
        const char* name;
        int tool, pane;
        const char* text;
    };
    const Case cases[] = {
        {"regression in MACD", kToolRegressionBand, 2, "一般指标线上不允许画线性回归等画线!"},
        {"alert line", kToolAlertLine, 0, "请在当日分时图界面上画预警线!"},
        {"long pane name", kToolSegment, 2, "当前指标的指标名太长,不能在此指标中画线!"},
        {"full store", kToolSegment, 0, "画线空间已满,不能再画新的自画线!\n请删除其它画线再画新线."},
    };
    // The complete name buffer is saved, because the name case overwrites it in place and the
    // later cases need the real name again.
    char savedName[kIndicatorNameBytes];
    std::memcpy(savedName, u->panes[2].instances[0]->name, sizeof savedName);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        // Ten characters are one too many: the record's pane field has ten bytes and needs one for
        // the terminator.
        if (std::string(c.name) == "long pane name") std::strcpy(u->panes[2].instances[0]->name, "ABCDEFGHIJ");
        if (std::string(c.name) == "full store") {
            // Zeroed records are enough, since what counts is that kMaxLines rows are taken. The
            // refusal already comes at the press, before anything is dragged.
            std::vector<DrawLineRecord> many(DrawLineStore::kMaxLines);
            ASSERT_TRUE(g_DrawLineStore.ReplaceAll(many.data(), static_cast<int>(many.size())));
        }
        u->OnLineCommand(c.tool);
        // Without this check the later expectation of tool 0 would also hold for a command that
        // never armed anything.
        ASSERT_EQ(u->GetActiveLineTool(), c.tool);
        const plat::Rect r = u->panes[c.pane].innerRect;
        Press(*u, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], c.text);
        EXPECT_EQ(u->GetActiveLineTool(), 0);
        EXPECT_EQ(u->lineState.placing, 0);
        std::memcpy(u->panes[2].instances[0]->name, savedName, sizeof savedName);
        g_DrawLineStore.ReplaceAll(nullptr, 0);
    }
    // A nine-character name is accepted.
    std::strcpy(u->panes[2].instances[0]->name, "ABCDEFGHI");
    boxes.clear();
    u->OnLineCommand(kToolSegment);
    const plat::Rect r = u->panes[2].innerRect;
    Press(*u, r.left + 100, r.top + 20);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(u->lineState.placedCount, 1);
    EXPECT_STREQ(u->lineDraft.indicator, "ABCDEFGHI");
    std::memcpy(u->panes[2].instances[0]->name, savedName, sizeof savedName);
}

// A press that hits no pane is ignored and not refused: no message appears, the tool stays armed
// and the next press can still place the first anchor.
TEST_F(KLineUserLinesTest, APressOutsideEveryPaneKeepsTheTool) {
    auto u = Chart();
    u->OnLineCommand(kToolSegment);
    const plat::Rect last = u->panes[u->paneCount - 1].outerRect;
    Press(*u, 200, last.bottom + 5);  // the time axis below the panes
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(u->GetActiveLineTool(), kToolSegment);
    // Placing 1 with placedCount 0 is the state of an armed tool that still waits for its first
    // anchor.
    EXPECT_EQ(u->lineState.placing, 1);
    EXPECT_EQ(u->lineState.placedCount, 0);
}

TEST_F(KLineUserLinesTest, ASegmentStoresTheNearestBarsDatesAndThePaneValues) {
    auto u = Chart();
    u->OnLineCommand(kToolSegment);
    const plat::Rect r = u->panes[0].innerRect;
    const int k1 = 10, k2 = 30;
    // One pixel off the bar centres, to the right and to the left, so the test shows that times
    // snap to the nearest bar. The y values are not snapped and are compared with the plain pane
    // scale.
    const int x1 = u->visibleX[k1] + 1, x2 = u->visibleX[k2] - 1;
    const int y1 = r.top + 40, y2 = r.bottom - 60;
    Press(*u, x1, y1);
    // The first move ends at a point that must leave no trace; the second anchor is taken from
    // where the button is released.
    Move(*u, x1 + 30, y1 + 10);
    Move(*u, x2, y2);
    Release(*u, x2, y2);
    EXPECT_EQ(u->GetActiveLineTool(), 0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    const DrawLineRecord& l = rows[0];
    EXPECT_STREQ(l.indicator, "STANDK");
    // The unary plus makes a temporary copy of the field. The record is packed, and the macros
    // take their arguments by reference, which cannot bind to a packed field.
    EXPECT_EQ(+l.period, 4);
    EXPECT_STREQ(l.code, u->stockRecord->code);
    const BarRecord* bars = u->MainBars();
    EXPECT_EQ(+l.time1, static_cast<std::int32_t>(bars[u->firstVisible + k1].date));
    EXPECT_EQ(+l.time2, static_cast<std::int32_t>(bars[u->firstVisible + k2].date));
    EXPECT_NEAR(l.value1, ValueAt(*u, 0, y1), 1e-4);
    EXPECT_NEAR(l.value2, ValueAt(*u, 0, y2), 1e-4);
    // Painted over its bars on 日线.
    Paint(*u);
    const int mx = (u->visibleX[k1] + u->visibleX[k2]) / 2;
    // The middle of a straight segment lies at the mean of its end pixels in both directions.
    // Halving can lose half a pixel, which InkNear allows for.
    const int my = (u->ValueToY(0, l.value1, 0) + u->ValueToY(0, l.value2, 0)) / 2;
    EXPECT_TRUE(InkNear(mx, my));
    SaveScreen("kline_user_segment");
    // Not on 周线.
    u->period = 5;
    Paint(*u);
    EXPECT_FALSE(InkNear(mx, my));
}

TEST_F(KLineUserLinesTest, OnFiveMinuteBarsTheAnchorsArePackedMinuteTimes) {
    auto u = Chart();
    // The same chart as 5分钟: bar dates are packed minute times of one day.
    BarRecord* bars = u->MainBars();
    // 575 minutes is 9:35, so bar 12 becomes 575 + 60 = 635, or 10:35. The dates are rewritten in
    // place before the tool is armed, because the anchors copy them.
    for (int i = 0; i < u->barCount; ++i)
        bars[i].date = static_cast<std::uint32_t>(PackMinuteTime(305, 575 + 5 * i));
    u->period = 0;
    u->OnLineCommand(kToolSegment);
    const plat::Rect r = u->panes[0].innerRect;
    const int k1 = 12, k2 = 20;
    Press(*u, u->visibleX[k1], r.top + 50);
    Release(*u, u->visibleX[k2], r.top + 90);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(+rows[0].period, 0);
    EXPECT_EQ(+rows[0].time1, PackMinuteTime(305, 575 + 5 * (u->firstVisible + k1)));
    EXPECT_EQ(+rows[0].time2, PackMinuteTime(305, 575 + 5 * (u->firstVisible + k2)));
    // Unpacks the stored number again, so that packing and unpacking are checked against each
    // other.
    EXPECT_EQ(MinuteTimeMinutes(rows[0].time1), 575 + 5 * (u->firstVisible + k1));
    // Found again by month, day and minute, and painted there.
    Paint(*u);
    const int mx = (u->visibleX[k1] + u->visibleX[k2]) / 2;
    const int my = (u->ValueToY(0, rows[0].value1, 0) + u->ValueToY(0, rows[0].value2, 0)) / 2;
    EXPECT_TRUE(InkNear(mx, my));
}

// Three lines go into the store and one of them may be seen. The test counts tool-coloured pixels
// along a row in each pane and compares them with the counts of the bare chart.
TEST_F(KLineUserLinesTest, WhatIsPaintedFollowsPaneInstrumentAndLoadedBars) {
    auto u = Chart();
    const BarRecord* bars = u->MainBars();
    const int k1 = 5, k2 = 25;
    const std::uint32_t d1 = bars[u->firstVisible + k1].date, d2 = bars[u->firstVisible + k2].date;
    const int x1 = u->visibleX[k1] + 2, x2 = u->visibleX[k2] - 2;
    const ChartPane& macd = u->panes[2];
    // A level line at mid scale stays on one pixel row, so counting along that row covers the
    // whole line.
    const double mid = (macd.valueMax + macd.valueMin) / 2;
    // Pixels of the tool colour along a row between the anchors.
    auto rowInk = [&](int y) {
        int n = 0;
        // The comparison yields 0 or 1, so n ends as the number of matching pixels.
        for (int x = x1; x <= x2; ++x) n += Screen().GetPixel(x, y) == SchemeColor(11);
        return n;
    };
    const int yMacd = u->ValueToY(2, mid, 0), yMain = u->ValueToY(0, 10.5, 0);
    const int yVol = (u->panes[1].innerRect.top + u->panes[1].innerRect.bottom) / 2;
    Paint(*u);
    // Indicator curves or bars may already use this colour on the row, so the bare counts are the
    // yardstick instead of zero.
    const int bareMacd = rowInk(yMacd), bareMain = rowInk(yMain), bareVol = rowInk(yVol);
    // A level MACD line, a K-line line from before the first bar, another instrument's.
    DrawLineRecord inMacd = Line(*u, kToolSegment, "MACD", d1, static_cast<float>(mid), d2, static_cast<float>(mid));
    // Its first anchor is older than the first loaded bar while the second one is on the chart.
    // One anchor that cannot be found is enough to keep the line off.
    DrawLineRecord early = Line(*u, kToolSegment, "STANDK", 20000103, 10.5f, d2, 10.5f);
    DrawLineRecord other = Line(*u, kToolSegment, "STANDK", d1, 10.5f, d2, 10.5f);
    // Same place and dates as a line that would be seen, with another code: the instrument alone
    // must exclude it.
    std::memcpy(other.code, "999998", 6);
    ASSERT_TRUE(g_DrawLineStore.Add(&inMacd));
    ASSERT_TRUE(g_DrawLineStore.Add(&early));
    ASSERT_TRUE(g_DrawLineStore.Add(&other));
    Paint(*u);
    // Nine tenths leaves room for pixels of the row that something else covers.
    EXPECT_GE(rowInk(yMacd), (x2 - x1) * 9 / 10);
    EXPECT_EQ(rowInk(yMain), bareMain);
    EXPECT_EQ(rowInk(yVol), bareVol);
    SaveScreen("kline_user_macd");
    // While a tool is armed no stored line is painted.
    u->OnLineCommand(kToolRectangle);
    Paint(*u);
    EXPECT_LE(rowInk(yMacd), bareMacd);
    // This command puts the tool away again, after which the stored lines come back.
    u->OnLineCommand(4105);
    Paint(*u);
    EXPECT_GE(rowInk(yMacd), (x2 - x1) * 9 / 10);
    // 隐藏全部自画线 hides and shows them.
    u->OnLineCommand(4150);
    Paint(*u);
    EXPECT_LE(rowInk(yMacd), bareMacd);
    u->OnLineCommand(4150);
    Paint(*u);
    EXPECT_GE(rowInk(yMacd), (x2 - x1) * 9 / 10);
}

// A press in the middle of the line grabs the body and moves both anchors; a press on an end grabs
// that anchor. Changes are read back from the store after the release.
TEST_F(KLineUserLinesTest, DraggingTheBodyMovesEveryAnchorAndAnAnchorOnlyItself) {
    auto u = Chart();
    const BarRecord* bars = u->MainBars();
    const int f = u->firstVisible, k1 = 10, k2 = 30;
    DrawLineRecord seg = Line(*u, kToolSegment, "STANDK", bars[f + k1].date, 10.4f, bars[f + k2].date, 10.8f);
    ASSERT_TRUE(g_DrawLineStore.Add(&seg));
    Paint(*u);
    const int x1 = u->visibleX[k1], y1 = u->ValueToY(0, 10.4, 0);
    const int x2 = u->visibleX[k2], y2 = u->ValueToY(0, 10.8, 0);
    // The y of the line at mx by linear interpolation. The press has to land on the line itself
    // and far from both ends, or it would pick an anchor or nothing.
    const int mx = (x1 + x2) / 2, my = y1 + (y2 - y1) * (mx - x1) / (x2 - x1);
    Move(*u, mx - 3, my);
    Press(*u, mx, my);
    ASSERT_EQ(u->selection.kind, kSelectDrawnLine);
    EXPECT_EQ(u->selection.lineIndex, 0);
    // While grabbed a repaint paints none of the lines.
    Paint(*u);
    EXPECT_FALSE(InkNear(mx, my));
    const int slot = u->visibleX[1] - u->visibleX[0];
    // Three slots plus one pixel: the extra pixel must vanish when the anchors snap to bars. The
    // 20 pixels upwards count in full, as values do not snap.
    const int dx = 3 * slot + 1, dy = -20;
    Move(*u, mx + dx, my + dy);
    Release(*u, mx + dx, my + dy);
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(+rows[0].time1, static_cast<std::int32_t>(bars[f + k1 + 3].date));
    EXPECT_EQ(+rows[0].time2, static_cast<std::int32_t>(bars[f + k2 + 3].date));
    EXPECT_NEAR(rows[0].value1, ValueAt(*u, 0, y1 + dy), 1e-4);
    EXPECT_NEAR(rows[0].value2, ValueAt(*u, 0, y2 + dy), 1e-4);
    // Anchor 2 alone.
    Paint(*u);
    // The end now sits three bars further on, after the first drag.
    const int ax = u->visibleX[k2 + 3], ay = u->ValueToY(0, rows[0].value2, 0);
    Press(*u, ax, ay);
    ASSERT_EQ(u->selection.kind, kSelectDrawnLine);
    EXPECT_EQ(u->selection.anchor, 2);
    Move(*u, ax + 2 * slot, ay + 15);
    Release(*u, ax + 2 * slot, ay + 15);
    const auto after = Rows();
    EXPECT_EQ(+after[0].time1, +rows[0].time1);
    // Exact comparison on purpose: the anchor that was not grabbed must not even be converted to
    // pixels and back.
    EXPECT_EQ(+after[0].value1, +rows[0].value1);
    EXPECT_EQ(+after[0].time2, static_cast<std::int32_t>(bars[f + k2 + 5].date));
}

// A fixed text belongs to a place in the pane and not to a bar. Its time and value fields hold the
// horizontal and vertical offset in ten-thousandths of the pane's inner size.
TEST_F(KLineUserLinesTest, AFixedTextKeepsItsPlaceInThePaneAfterAResize) {
    auto u = Chart();
    // Pane and tool are set by hand, so the anchor functions can be tested without going through
    // the text dialog.
    u->lineState.paneIndex = 1;
    u->lineDraft.toolId = kToolFixedText;
    const plat::Rect r = u->panes[1].innerRect;
    const int ox = r.Width() / 4, oy = r.Height() / 2;
    klines::SetLineAnchor(*u, r.left + ox, r.top + oy, klines::kDraftRow, 0);
    // At a quarter of an 800 pixel width, 200 * 10000 / 800 gives 2500. After a resize to 500
    // pixels the same number leads to 500 * 2500 / 10000 = 125, again a quarter.
    const int tx = ox * 10000 / r.Width(), ty = oy * 10000 / r.Height();
    EXPECT_EQ(+u->lineDraft.time1, tx);
    EXPECT_EQ(+u->lineDraft.value1, static_cast<float>(ty));
    // The corner: 100, not 0.
    DrawLineRecord kept = u->lineDraft;
    klines::SetLineAnchor(*u, r.left, r.top, klines::kDraftRow, 0);
    EXPECT_EQ(+u->lineDraft.time1, 100);
    EXPECT_EQ(+u->lineDraft.value1, 100.0f);
    u->lineDraft = kept;
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(600, 400));
    Paint(*u);
    const plat::Rect s = u->panes[1].innerRect;
    // If the pane kept its size, the expectations below would hold without any scaling.
    ASSERT_NE(s.Width(), r.Width());
    ASSERT_NE(s.Height(), r.Height());
    const plat::Point p = klines::AnchorToPixel(*u, klines::kDraftRow, 0, TRUE);
    EXPECT_EQ(p.x, s.left + s.Width() * tx / 10000);
    EXPECT_EQ(p.y, s.top + static_cast<int>(s.Height() * ty * 0.0001));
    // Both conversions cut off fractions, so the place may shift by one pixel.
    EXPECT_NEAR(p.x - s.left, s.Width() / 4, 1);
    EXPECT_NEAR(p.y - s.top, s.Height() / 2, 1);
}

// Recomputes the fit independently and compares it with the points in lineState.track: 2 and 3 are
// the ends of the fitted line, 4 and 5 the upper edge, 6 and 7 the lower one.
TEST_F(KLineUserLinesTest, TheRegressionBandIsTheLeastSquaresFitOfTheCloses) {
    auto u = Chart();
    const int f = u->firstVisible, k1 = 8, k2 = 40;
    const int i1 = f + k1, i2 = f + k2;
    const BarRecord* bars = u->MainBars();
    for (int flipped : {0, 1}) {
        SCOPED_TRACE(flipped);
        g_ChartFlipped = flipped;
        u->lineState.paneIndex = 0;
        // The right end is passed first; the track must still run from left to right.
        ASSERT_TRUE(klines::ComputeRegressionBand(*u, u->visibleX[k2], u->visibleX[k1], 0, 0));
        const double n = i2 - i1 + 1;
        double si = 0, sc = 0, sic = 0, sii = 0;
        for (int i = i1; i <= i2; ++i) si += i, sc += bars[i].close, sic += i * bars[i].close, sii += 1.0 * i * i;
        // The fit in centred form, value = a + b * (i - m). For closes 10, 11, 12 at i = 0, 1, 2:
        // m = 1, a = 11, b = (35 - 33) / (5 - 3) = 1.
        const double m = si / n, a = sc / n, b = (sic - n * a * m) / (sii - n * m * m);
        const int y3 = u->ValueToY(0, a + b * (i1 - m), 0), y4 = u->ValueToY(0, a + b * (i2 - m), 0);
        const plat::Point* t = u->lineState.track;
        EXPECT_EQ(t[2], (plat::Point{u->visibleX[k1], y3}));
        EXPECT_EQ(t[3], (plat::Point{u->visibleX[k2], y4}));
        // The band: the farthest high above and low below the fit, in pixels;
        // on the flipped axis the low stands above.
        int up = 0, down = 0;
        for (int i = i1; i <= i2; ++i) {
            // Integer interpolation between the two rounded ends, not the exact fit. The distances
            // are compared for equality, so the rounding has to happen in the same way.
            const int line = (y4 - y3) * (i - i1) / (i2 - i1) + y3;
            const int above = u->ValueToY(0, flipped ? bars[i].low : bars[i].high, 0);
            const int below = u->ValueToY(0, flipped ? bars[i].high : bars[i].low, 0);
            up = std::max(up, line - above);
            down = std::max(down, below - line);
        }
        // A band of no width would let the edge checks pass with the edges lying on the fit.
        ASSERT_GT(up, 0);
        ASSERT_GT(down, 0);
        EXPECT_EQ(t[4].y, y3 - up);
        EXPECT_EQ(t[5].y, y4 - up);
        EXPECT_EQ(t[6].y, y3 + down);
        EXPECT_EQ(t[7].y, y4 + down);
        // One bar is no regression.
        EXPECT_FALSE(klines::ComputeRegressionBand(*u, u->visibleX[k1], u->visibleX[k1], 0, 0));
    }
    g_ChartFlipped = 0;
    DrawLineRecord band = Line(*u, kToolRegressionBand, "STANDK", bars[i1].date, 10.0f, bars[i2].date, 10.0f);
    ASSERT_TRUE(g_DrawLineStore.Add(&band));
    Paint(*u);
    SaveScreen("kline_user_regression");
}

TEST_F(KLineUserLinesTest, MeasuringLeavesNothingStoredOrPainted) {
    auto u = Chart();
    u->OnLineCommand(kToolMeasure);
    const plat::Rect r = u->panes[0].innerRect;
    Paint(*u);
    Press(*u, u->visibleX[10], r.top + 50);
    Move(*u, u->visibleX[20], r.top + 120);
    Move(*u, u->visibleX[30], r.top + 150);
    // Checked during the drag and again after the release, so a record stored for a moment would
    // be noticed too.
    EXPECT_EQ(g_DrawLineStore.GetCount(), 0);
    Release(*u, u->visibleX[30], r.top + 150);
    EXPECT_EQ(g_DrawLineStore.GetCount(), 0);
    EXPECT_EQ(u->GetActiveLineTool(), 0);
}

// The command covers the instrument's lines on the K-line chart and on the intraday chart. With no
// line of that instrument it must not ask, and a refusal must leave the store as it was.
TEST_F(KLineUserLinesTest, DeletingTheInstrumentsLinesAsksFirst) {
    auto u = Chart();
    const BarRecord* bars = u->MainBars();
    DrawLineRecord mine = Line(*u, kToolSegment, "STANDK", bars[1].date, 10, bars[2].date, 10);
    DrawLineRecord intraday = mine;
    // Three written zeros and the literal's own terminator make ten bytes, so the pane field is
    // replaced as a whole.
    std::memcpy(intraday.indicator, "ZST_PX\0\0\0", 10);
    intraday.period = 100;
    DrawLineRecord other = mine;
    std::memcpy(other.code, "999998", 6);
    // Only the other instrument has a line at this point, so the first command finds nothing to
    // delete and stays silent.
    ASSERT_TRUE(g_DrawLineStore.Add(&other));
    u->OnLineCommand(kToolDeleteLines);
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(g_DrawLineStore.Add(&mine));
    ASSERT_TRUE(g_DrawLineStore.Add(&intraday));
    answer = IDNO;
    u->OnLineCommand(kToolDeleteLines);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "您要删除该品种关联的所有画线吗 ?");
    EXPECT_EQ(g_DrawLineStore.GetCount(), 3);
    answer = IDYES;
    u->OnLineCommand(kToolDeleteLines);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].code, "999998");
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

// The store's instrument index answers what a scan would, through the changes
// that renumber or replace rows.
TEST(DrawLineStoreIndex, RowsOfAnInstrumentFollowAddCompactAndReplace) {
    DrawLineStore store;
    auto rec = [](int market, const char* code) {
        DrawLineRecord r{};
        r.market = static_cast<std::uint8_t>(market);
        std::memcpy(r.code, code, std::strlen(code));
        r.period = 4;
        r.toolId = kToolSegment;
        return r;
    };
    // The slow answer to compare with: walks the rows and matches market and the six code bytes.
    auto scan = [&store](int market, const char* code) {
        DrawLineRecord* rows = nullptr;
        const int n = store.GetLines(&rows);
        std::vector<int> out;
        for (int i = 0; i < n; ++i)
            if (rows[i].market == market && std::strncmp(rows[i].code, code, 6) == 0) out.push_back(i);
        return out;
    };
    const DrawLineRecord a0 = rec(0, "000001"), a1 = rec(1, "000001"), b0 = rec(0, "000002");
    // Rows by position: a0 at 0, b0 at 1, a1 at 2, a0 at 3, b0 at 4.
    for (const DrawLineRecord* r : {&a0, &b0, &a1, &a0, &b0}) ASSERT_TRUE(store.Add(r));
    EXPECT_EQ(store.RowsOf(0, "000001"), (std::vector<int>{0, 3}));
    EXPECT_EQ(store.RowsOf(1, "000001"), (std::vector<int>{2}));  // the market tells them apart
    // Added after the first look: in the index at once.
    ASSERT_TRUE(store.Add(&a0));
    EXPECT_EQ(store.RowsOf(0, "000001"), (std::vector<int>{0, 3, 5}));
    // Removes one b0 and one a0. Old rows 0, 2, 4 and 5 become 0, 1, 2 and 3, so a0 is found at 0
    // and 3 and b0 at 2; an index with the old numbers would answer 0 and 5.
    store.MarkDeleted(1);
    store.MarkDeleted(3);
    store.Compact();
    EXPECT_EQ(store.RowsOf(0, "000001"), scan(0, "000001"));
    EXPECT_EQ(store.RowsOf(0, "000001"), (std::vector<int>{0, 3}));
    EXPECT_EQ(store.RowsOf(0, "000002"), (std::vector<int>{2}));
    // The new set lacks a0 and has b0 in front, so entries surviving from the old set would show
    // up in either check.
    const DrawLineRecord only[2] = {b0, a1};
    ASSERT_TRUE(store.ReplaceAll(only, 2));
    EXPECT_TRUE(store.RowsOf(0, "000001").empty());
    EXPECT_EQ(store.RowsOf(0, "000002"), (std::vector<int>{0}));
    ASSERT_TRUE(store.ReplaceAll(nullptr, 0));
    EXPECT_TRUE(store.RowsOf(0, "000002").empty());
}

}  // namespace
}  // namespace klinetest
