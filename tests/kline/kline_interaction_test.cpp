// The chart's keys and zoom steps, period and indicator cycling, the range
// marks, and placing drawing tools with presses and releases.
#include <gtest/gtest.h>

#include <cstring>

#include "core/user_options.h"
#include "kline/dialogs/install_dialogs.h"
#include "kline/dialogs/interval_stat_dlg.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/unit/kline_interaction.h"
#include "kline/unit/kline_user_lines.h"
#include "libs/calc/calc_interface.h"
#include "formula/formula_calc.h"
#include "kline/unit/kline_messages.h"
#include "kline_chart_fixture.h"
#include "platform/eventloop.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "units/base/unit_messages.h"

namespace klinetest {
namespace {

// Keeps the tests apart where they share global state: the drawing-line store, the cursor clip,
// the modal handler and the interaction entries outlive a single chart, so they are reset both
// before and after each test.
class KLineInteractionTest : public KLineChartTest {
protected:
    // The shared state is put back before the base class tears down its own part. Placing a tool
    // may leave the pointer confined, hence the call that lifts the clip.
    void TearDown() override {
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        plat::ClipCursor(nullptr);
        plat::modal::Reset();
        ResetKLineInteractionEntries();
        KLineChartTest::TearDown();
    }
    void SetUp() override {
        KLineChartTest::SetUp();
        ResetKLineInteractionEntries();
        plat::modal::Reset();
        g_DrawLineStore.ReplaceAll(nullptr, 0);  // lines of earlier tests would be hit
    }
    // Builds a chart over n made-up bars. FillBars comes after Show so that the chart ends up with
    // these bars, and the slot count of 100 is set before they go in.
    std::unique_ptr<RecordingChart> Chart(int n) {
        std::vector<BarRecord> bars;
        for (int i = 0; i < n; ++i) {
            BarRecord b{};
            // Plain integer steps leave the calendar after a few weeks (20100104 + 30 is
            // 20100134), but the order stays strictly rising.
            b.date = static_cast<std::uint32_t>(20100104 + i);  // dates only need to rise
            // The open cycles through seven values from 10.0 to 10.6. High is always 0.5 above it
            // and low 0.3 below, so each candle has a body and both shadows to hit.
            b.open = 10.0f + (i % 7) * 0.1f;
            b.close = b.open + 0.2f;
            b.high = b.close + 0.3f;
            b.low = b.open - 0.3f;
            b.volume = 1000;
            b.amount = 1e6f;
            bars.push_back(b);
        }
        auto u = MakeChart();
        Show(*u, share);
        u->slotCount = 100;
        FillBars(*u, bars);
        return u;
    }
};

TEST_F(KLineInteractionTest, ZoomStepsFollowTheSlotCount) {
    auto u = Chart(2000);
    struct Case {
        UINT key;
        int before, after;
    };
    // Up takes slots away and Down adds them, with a step chosen by the present count. Up from
    // 1700 takes 500, but from 1699 only 400; Down from 9 adds 5, from 10 adds 10. Up from 20
    // takes 10 and from 19 takes 5. Up never goes below 8: 9 gives 8, and 8 stays.
    for (const Case& c : {Case{VK_UP, 9, 8}, Case{VK_UP, 8, 8}, Case{VK_UP, 1700, 1200}, Case{VK_UP, 1699, 1299},
                          Case{VK_DOWN, 1700, 2700}, Case{VK_DOWN, 9, 14}, Case{VK_DOWN, 10, 20}, Case{VK_UP, 20, 10},
                          Case{VK_UP, 19, 14}}) {
        SCOPED_TRACE(testing::Message() << c.key << " at " << c.before);
        // Each case sets its own starting count, so none depends on the result of the one before.
        u->slotCount = c.before;
        u->ProcessMsg(fxtmsg::kKey, c.key, 1);
        EXPECT_EQ(u->slotCount, c.after);
    }
}

TEST_F(KLineInteractionTest, PeriodCharactersWrapInMenuOrder) {
    auto u = Chart(200);
    // This is a position in the menu, while the command carries a period number. The two differ:
    // position 0 is sent as 7.
    u->periodMenuOrder = 11;  // 年线
    // Showing the chart may already have sent messages. Clearing the list leaves those caused by
    // the key.
    u->sent.clear();
    u->ProcessMsg(fxtmsg::kChar, ']', 0);
    ASSERT_EQ(u->Of({1124}).size(), 1u);
    EXPECT_EQ(u->Of({1124})[0].wParam, 7u);  // 1分钟
    // The period command reloads the bars; '[' from 1分钟 on a chart with data wraps back.
    auto v = Chart(200);
    v->periodMenuOrder = 0;  // 1分钟
    v->sent.clear();
    v->ProcessMsg(fxtmsg::kChar, '[', 0);
    ASSERT_EQ(v->Of({1124}).size(), 1u);
    EXPECT_EQ(v->Of({1124})[0].wParam, 11u);  // 年线
    // F8 goes forward, with Shift or repeat 1 back.
    auto w = Chart(200);
    w->sent.clear();
    w->ProcessMsg(fxtmsg::kKey, VK_F8, 1);
    ASSERT_EQ(w->Of({fxtmsg::kChar}).size(), 1u);
    // F8 does not change the period itself but sends the character of the matching bracket key, so
    // both ways share one path.
    EXPECT_EQ(w->Of({fxtmsg::kChar})[0].wParam, static_cast<UINT>('['));
}

TEST_F(KLineInteractionTest, EscapeAnswersWhetherACursorWasShown) {
    auto u = Chart(200);
    // With no cursor to dismiss the answer is 0, so a caller can tell that Escape was not used up
    // here.
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kKey, VK_ESCAPE, 0), 0);
    u->ProcessMsg(fxtmsg::kKey, VK_RIGHT, 1);  // the keyboard cursor on the last visible bar
    ASSERT_TRUE(u->keyCursor);
    // The first arrow key does not move anything: it brings up the cursor on the last visible bar.
    EXPECT_EQ(u->cursorBarIndex, u->lastVisible);
    u->ProcessMsg(fxtmsg::kKey, VK_HOME, 0);  // with a cursor: to the first visible bar
    EXPECT_EQ(u->cursorBarIndex, u->firstVisible);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kKey, VK_ESCAPE, 0), 1);
    EXPECT_FALSE(u->keyCursor);
    // Once the cursor is gone the data text must fall back to the last visible bar. The expected
    // text is produced by the chart's own FillCursorData into a separate record.
    BarTextRecord last{};
    u->FillCursorData(u->lastVisible, &last);
    EXPECT_STREQ(u->cursorData.dateText, last.dateText);
}

TEST_F(KLineInteractionTest, SpaceTwiceOnOneBarOpensTheRangeForThatBar) {
    // SetUp resets the interaction entries, so the dialogs have to be installed inside the test
    // for the second Space to open one.
    InstallKLineDialogs();
    auto u = Chart(200);
    u->ProcessMsg(fxtmsg::kKey, VK_RIGHT, 1);
    // Right shows the cursor on the last visible bar and Left moves it back by one, so the test
    // bar differs from the default position.
    u->ProcessMsg(fxtmsg::kKey, VK_LEFT, 1);
    const int bar = u->cursorBarIndex;
    ASSERT_EQ(bar, u->lastVisible - 1);
    int opened = 0, first = -1, last = -1;
    // Runs while the dialog is open: it checks the type, notes the range and presses Cancel.
    // Without that press the modal loop would not end and ProcessMsg would not return.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<IntervalStatDlg*>(ctx.GetWindow());
        ASSERT_NE(dlg, nullptr);
        ++opened;
        first = dlg->First();
        last = dlg->Last();
        ctx.Press(IDCANCEL);
    });
    u->ProcessMsg(fxtmsg::kKey, VK_SPACE, 0);
    // The first Space just sets the start mark. The second one, on the same bar, closes a range
    // whose first and last bar are equal.
    EXPECT_EQ(u->rangeStart, bar);
    EXPECT_EQ(opened, 0);
    u->ProcessMsg(fxtmsg::kKey, VK_SPACE, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(first, bar);
    EXPECT_EQ(last, bar);
    // Both marks are cleared once the dialog closes, even when it was cancelled, so the next Space
    // starts a new range.
    EXPECT_EQ(u->rangeStart, -1);
    EXPECT_EQ(u->rangeEnd, -1);
}

TEST_F(KLineInteractionTest, StarAndSlashCycleTheListAndPostTheEngineNumber) {
    auto u = Chart(200);
    // The list is global and is changed below, so its count and the three entries overwritten are
    // kept and put back at the end.
    const int savedCount = g_nOftenUseZb;
    const std::string saved[3] = {g_OftenUseZb[0], g_OftenUseZb[1], g_OftenUseZb[2]};
    g_nOftenUseZb = 3;
    g_OftenUseZb[0] = "MACD";
    g_OftenUseZb[1] = "NOSUCH";  // a name the engine lacks: nothing is posted
    g_OftenUseZb[2] = "KDJ";
    g_KLineContext.cycleIndex = 0;
    const int macd = g_pFormulaCalc->GetIndexNo(0, "MACD"), kdj = g_pFormulaCalc->GetIndexNo(0, "KDJ");
    ASSERT_GE(macd, 0);
    ASSERT_GE(kdj, 0);
    host->selectIndicator.clear();
    struct Step {
        UINT key;
        int position;  // of the list afterwards
    };
    // * forward, / back, both wrapping.
    for (const Step& s : {Step{VK_MULTIPLY, 1}, Step{VK_MULTIPLY, 2}, Step{VK_MULTIPLY, 0}, Step{VK_DIVIDE, 2},
                          Step{VK_DIVIDE, 1}}) {
        // The key counts as handled, and the position moves on, even when the name it lands on is
        // unknown to the engine.
        EXPECT_EQ(u->ProcessMsg(fxtmsg::kKey, s.key, 0), 1);
        EXPECT_EQ(g_KLineContext.cycleIndex, s.position);
    }
    // The selections are posted, not sent, so the host sees none of them until the queue is
    // pumped.
    plat::EventLoop::Get().PumpMessages();
    // Five keys visit positions 1, 2, 0, 2, 1. Position 1 holds the unknown name and posts
    // nothing, which leaves KDJ, MACD, KDJ.
    ASSERT_EQ(host->selectIndicator.size(), 3u);
    EXPECT_EQ(host->selectIndicator[0].code, static_cast<WPARAM>(kdj));
    EXPECT_EQ(host->selectIndicator[1].code, static_cast<WPARAM>(macd));
    EXPECT_EQ(host->selectIndicator[2].code, static_cast<WPARAM>(kdj));
    EXPECT_EQ(host->selectIndicator[0].unit, static_cast<LPARAM>(u->unitNo));
    g_nOftenUseZb = savedCount;
    for (int i = 0; i < 3; ++i) g_OftenUseZb[i] = saved[i];
}

TEST_F(KLineInteractionTest, DownWithEveryBarShownAndTheHistoryCompleteWidensOnlyBodiesOfFourPixels) {
    struct Case {
        int bars;
        bool widens;
    };
    for (const Case& c : {Case{400, false}, Case{40, true}}) {
        SCOPED_TRACE(c.bars);
        auto u = Chart(c.bars);
        // A chart with local data would not ask the host for bars, and the count of requests below
        // would prove nothing.
        ASSERT_FALSE(u->UseLocalData(u->isExtended)) << "bars of the host";
        // Three slots more than bars: 400 bars give 403 narrow slots, 40 bars give 43 wide ones.
        // That difference decides the body width.
        u->slotCount = c.bars + 3;  // every bar shown
        // The body width follows from the slot count, so the layout has to be redone before the
        // width is checked.
        u->LayoutBars(TRUE, FALSE);
        u->historyComplete = 1;
        if (c.widens)
            ASSERT_GE(u->bodyWidth, 4.0);
        else
            ASSERT_LT(u->bodyWidth, 4.0);
        // The requests so far are counted first; the same number after the key shows that none was
        // added.
        const std::size_t asked = BarAsks().size();
        u->ProcessMsg(fxtmsg::kKey, VK_DOWN, 1);
        EXPECT_FALSE(u->requestPending) << "nothing older is asked for";
        ASSERT_TRUE(WaitIdle(*u));
        EXPECT_EQ(BarAsks().size(), asked);
        // 40 + 3 slots: the next step of the table (5 below 10, 10 up to 20, 20 up to 50 ...).
        EXPECT_EQ(u->slotCount, c.widens ? 43 + 20 : c.bars + 3);
    }
}

TEST_F(KLineInteractionTest, CyclingWithAnEmptyListDoesNothing) {
    auto u = Chart(200);
    const int saved = g_nOftenUseZb;
    g_nOftenUseZb = 0;
    const int before = g_KLineContext.cycleIndex;
    // The key still answers 1 with nothing to cycle. The position must stay as it is, since a list
    // of length zero has no range to wrap in.
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kKey, VK_MULTIPLY, 0), 1);
    EXPECT_EQ(u->ProcessMsg(fxtmsg::kKey, VK_DIVIDE, 0), 1);
    EXPECT_EQ(g_KLineContext.cycleIndex, before);
    g_nOftenUseZb = saved;
}

// Places a tool: each step a press (true) or a release (false) at a point.
struct Step {
    bool press;
    int x, y;
};

TEST_F(KLineInteractionTest, ToolsAreStoredAfterTheirLastAnchor) {
    auto u = Chart(200);
    const plat::Rect plot = u->panes[0].innerRect;
    const int y = (plot.top + plot.bottom) / 2;
    struct Case {
        int tool;
        std::vector<Step> steps;
        // Growth is counted from the store's size at the start of the case. A horizontal line is
        // stored on the release, parallel lines need a third press, and the measuring tool
        // finishes without storing anything.
        std::vector<int> countAfter;  // store growth after each step
    };
    const std::vector<Case> cases = {
        {kToolSegment, {{true, 100, y}, {false, 200, y + 20}}, {0, 1}},
        {kToolHorizontal, {{true, 100, y}, {false, 300, y + 30}}, {0, 1}},
        {kToolParallelLines, {{true, 100, y}, {false, 200, y}, {true, 150, y + 40}}, {0, 0, 1}},
        {kToolMeasure, {{true, 100, y}, {false, 200, y}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        const int base = g_DrawLineStore.GetCount();
        // The reset comes before the tool is chosen; the other way round it would wipe the tool
        // and the placing state just set.
        ResetLineState(u->lineState);
        u->lineState.activeTool = c.tool;
        u->lineState.placing = 1;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // The point is packed as in a Windows mouse message, y in the high word and x in the
            // low word: x 100 and y 300 become (300 << 16) | 100.
            if (s.press)
                u->ProcessMsg(WM_LBUTTONDOWN, 0, static_cast<int>((s.y << 16) | s.x));
            else
                u->ProcessMsg(WM_LBUTTONUP, 0, static_cast<int>((s.y << 16) | s.x));
            EXPECT_EQ(g_DrawLineStore.GetCount() - base, c.countAfter[i]) << "step " << i;
        }
        // Placing must end for every tool after its last step, including the one that stores no
        // line.
        EXPECT_FALSE(u->lineState.placing);
        if (c.countAfter.back() == 1) {
            DrawLineRecord* rows = nullptr;
            const int n = g_DrawLineStore.GetLines(&rows);
            std::int32_t tool = 0;
            // The field sits at byte 21 of a packed record and so is not aligned for a 32-bit
            // read; memcpy reads it without that requirement. The newest line is the last row.
            std::memcpy(&tool, reinterpret_cast<const std::uint8_t*>(&rows[n - 1]) + 21, 4);
            EXPECT_EQ(tool, c.tool);
        }
    }
}

TEST_F(KLineInteractionTest, APlacedSegmentLiesWhereTheMouseWentAndHoveringItShowsItsCursors) {
    InstallKLineUserLines();
    g_DrawLineStore.SetShown(1);
    auto u = Chart(200);
    const plat::Rect plot = u->panes[0].innerRect;
    const int y = (plot.top + plot.bottom) / 2;
    // A candle selected before: hovering a line keeps it.
    const int k = u->visibleCount / 3;
    const BarRecord candle = u->MainBars()[u->firstVisible + k];
    // The point lies midway between high and low on the candle's own x, so it hits the candle and
    // selects the K-line before any line exists.
    ASSERT_TRUE(u->HitTest(u->visibleX[k], (u->ValueToY(0, candle.high, 0) + u->ValueToY(0, candle.low, 0)) / 2));
    ASSERT_EQ(u->selection.kind, kInstKLine);
    ResetLineState(u->lineState);
    u->lineState.activeTool = kToolSegment;
    u->lineState.placing = 1;
    const int before = g_DrawLineStore.GetCount();
    u->ProcessMsg(WM_LBUTTONDOWN, 0, (y << 16) | 300);
    // The move at 420 with the button held is an intermediate stage. The second anchor has to come
    // from the release at 500, which the dates below confirm.
    u->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, ((y + 30) << 16) | 420);
    u->ProcessMsg(WM_LBUTTONUP, 0, ((y + 60) << 16) | 500);
    ASSERT_EQ(g_DrawLineStore.GetCount(), before + 1);
    DrawLineRecord* rows = nullptr;
    const int n = g_DrawLineStore.GetLines(&rows);
    // The record is packed: its fields are read into locals.
    const std::uint32_t time1 = static_cast<std::uint32_t>(rows[n - 1].time1);
    const std::uint32_t time2 = static_cast<std::uint32_t>(rows[n - 1].time2);
    const float value1 = rows[n - 1].value1, value2 = rows[n - 1].value2;
    // The anchors: the dates of the bars under the press and the release, the
    // values of pane 0 at their heights.
    EXPECT_EQ(time1, u->MainBars()[u->XToBarIndex(300)].date);
    EXPECT_EQ(time2, u->MainBars()[u->XToBarIndex(500)].date);
    // The stored float is compared with the value converted back from the pixel height, so a small
    // tolerance is allowed.
    EXPECT_NEAR(value1, u->YToValue(0, y), 0.02);
    EXPECT_NEAR(value2, u->YToValue(0, y + 60), 0.02);
    // Pixel heights grow downwards while values grow upwards, so the release 60 pixels lower must
    // have the smaller value.
    EXPECT_GT(value1, value2) << "the release lay lower";
    // Hovering: the body shows 322, an anchor 474; the candle stays selected.
    u->lineState.paneIndex = 0;
    const plat::Point a = klines::AnchorToPixel(*u, n - 1, 0, FALSE);
    const plat::Point b = klines::AnchorToPixel(*u, n - 1, 1, FALSE);
    // Besides checking the direction, this keeps the division by b.x - a.x below from dividing by
    // zero.
    ASSERT_GT(b.x, a.x);
    struct Case {
        plat::Point at;
        int cursor;
    };
    // The point on the segment halfway across, found by linear interpolation. With a at (300, 200)
    // and b at (500, 260), x is 400 and y is 200 + 60 * 100 / 200 = 230.
    const plat::Point mid{(a.x + b.x) / 2, a.y + (b.y - a.y) * ((a.x + b.x) / 2 - a.x) / (b.x - a.x)};
    for (const Case& c : {Case{mid, 322}, Case{a, 474}, Case{b, 474}}) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // No button flag is passed, so this is hovering and not a drag of the line or its anchor.
        u->ProcessMsg(WM_MOUSEMOVE, 0, (c.at.y << 16) | c.at.x);
        EXPECT_EQ(KLineCursorId(plat::GetCursor()), c.cursor);
        EXPECT_EQ(u->selection.kind, kInstKLine);
    }
    // Away from the line the pointer no longer shows a line cursor.
    u->ProcessMsg(WM_MOUSEMOVE, 0, ((mid.y - 40) << 16) | mid.x);
    EXPECT_NE(KLineCursorId(plat::GetCursor()), 322);
}

TEST_F(KLineInteractionTest, DefaultLineLeavesNoOwnStyle) {
    auto u = Chart(200);
    const plat::Rect plot = u->panes[0].innerRect;
    const int y = (plot.top + plot.bottom) / 2;
    const int saved = g_DefaultLine;
    // Both settings are tried: with the default line on, the record must say 0 for a style of its
    // own, and with it off 1.
    for (int def : {1, 0}) {
        SCOPED_TRACE(def);
        g_DefaultLine = def;
        ResetLineState(u->lineState);
        u->lineState.activeTool = kToolSegment;
        u->lineState.placing = 1;
        u->ProcessMsg(WM_LBUTTONDOWN, 0, (y << 16) | 100);
        u->ProcessMsg(WM_LBUTTONUP, 0, (y << 16) | 220);
        DrawLineRecord* rows = nullptr;
        // The rows are fetched again in each pass, because each pass stores another line and the
        // newest is the last row.
        const int n = g_DrawLineStore.GetLines(&rows);
        ASSERT_GT(n, 0);
        // Starts at -1, which is neither of the two expected values.
        std::int32_t own = -1;
        std::memcpy(&own, reinterpret_cast<const std::uint8_t*>(&rows[n - 1]) + 125, 4);
        EXPECT_EQ(own, def ? 0 : 1);
    }
    g_DefaultLine = saved;
}

TEST_F(KLineInteractionTest, CandleHitAndMenuZones) {
    auto u = Chart(200);
    const int k = u->visibleCount / 2;
    const int bar = u->firstVisible + k;
    const BarRecord b = u->MainBars()[bar];
    // visibleX is indexed by the place on screen, the bars by their number in the whole series.
    // With firstVisible at 100, place 50 is bar 150; mixing the two would aim at the wrong candle.
    const int x = u->visibleX[k];
    const int mid = (u->ValueToY(0, b.high, 0) + u->ValueToY(0, b.low, 0)) / 2;
    ASSERT_TRUE(u->HitTest(x, mid));
    EXPECT_EQ(u->selection.kind, kInstKLine);
    // The same point that selects the candle has to give zone 1.
    EXPECT_EQ(u->GetContextMenuZone(x, mid), 1);
    // The value-axis strip right of pane 0.
    EXPECT_EQ(u->GetContextMenuZone(u->panes[0].outerRect.right + 2, mid), 4);
}

}  // namespace
}  // namespace klinetest
