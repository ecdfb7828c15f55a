// How the user handles a chart beyond the basic keys: the edge counters and the
// Ctrl jumps, the drags of the time axis and of pan mode, the box zoom, pane
// enlargement, dropping an indicator on the time axis, the right-button menus,
// the hover tips and the text tools.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "controls/color_table.h"
#include "core/user_options.h"
#include "core/frame_messages.h"
#include "core/view_services.h"
#include "formula/formula_calc.h"
#include "formula/indicator_templates.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/text_tool_dlg.h"
#include "kline/line_text_cases.h"
#include "platform/ctl_basic.h"
#include "core/bar_files.h"
#include "kline/unit/kline_context.h"
#include "platform/paths.h"
#include "../core/data_fixture.h"
#include "kline/unit/kline_interaction.h"
#include "kline/unit/kline_services.h"
#include "kline/unit/kline_messages.h"
#include "kline_chart_fixture.h"
#include "platform/eventloop.h"
#include "platform/messages.h"
#include "platform/menu.h"
#include "platform/modal.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "support/testutil.h"
#include "res/program_resources.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_factory.h"
#include "units/views/com_view.h"
#include "units/base/unit_messages.h"

namespace klinetest {
namespace {

// Formula numbers are looked up within a type: the same acronym can exist as an indicator (0) and
// as a trading system (2). An unknown name gives -1, which callers rule out before they use the
// number.
int Number(const char* acronym, int type = 0) {
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(type, acronym);
    return info ? info->number : -1;
}
// Packs a point the way mouse messages carry it, y in the high word. The mask keeps a negative x
// from spilling its sign bits into y.
int Lp(int x, int y) { return (y << 16) | (x & 0xFFFF); }
// Counts line breaks plus one, so "a\nb" has 2 lines; an empty text has none rather than one.
int Lines(const std::string& s) { return s.empty() ? 0 : 1 + static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

class KLineMouseKeysTest : public KLineChartTest {
protected:
    void SetUp() override {
        KLineChartTest::SetUp();
        RegisterProgramResources();
        // Modal handlers are queued for the whole program. One left over from another test would
        // answer the first menu or dialog opened here.
        plat::modal::Reset();
        ResetKLineInteractionEntries();
        g_DrawLineStore.ReplaceAll(nullptr, 0);  // lines of earlier tests would be hit
    }
    // Stored lines, the cursor clip, the Ctrl key, modal handlers and templates all live outside
    // the chart. A test that stops at a failed assertion may leave any of them set, so they are
    // put back here and not only at the end of each test.
    void TearDown() override {
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        plat::ClipCursor(nullptr);
        Ctrl(false);
        plat::modal::Reset();
        ClearIndicatorTemplates();
        KLineChartTest::TearDown();
    }
    // Builds a chart of n bars with a known number of panes; index -1 stands for the fixture's
    // share. Bars repeat every 7 in price and every 13 in volume, so the indicators get curves
    // instead of flat lines.
    std::unique_ptr<RecordingChart> Chart(int n, int panes = 3, int index = -1) {
        // The pane count belongs to the instrument kind's row and is set before the chart is made
        // and shown, so that the chart opens with that many panes.
        KindRow(GetUnitStockKind(index < 0 ? share : index)).paneCount = static_cast<std::uint16_t>(panes);
        std::vector<BarRecord> bars;
        for (int i = 0; i < n; ++i) {
            BarRecord b{};
            b.date = static_cast<std::uint32_t>(20100104 + i);
            // Opens run from 10.0 to 10.6. Bar 3, for example, has open 10.3, close 10.5, high
            // 10.8 and low 10.0: each bar is a rising candle 0.8 tall, and the whole series lies
            // between 9.7 and 11.1.
            b.open = 10.0f + (i % 7) * 0.1f;
            b.close = b.open + 0.2f;
            b.high = b.close + 0.3f;
            b.low = b.open - 0.3f;
            b.volume = 1000 + static_cast<std::uint32_t>(i % 13) * 100;
            b.amount = 1e6f;
            bars.push_back(b);
        }
        auto u = MakeChart();
        Show(*u, index < 0 ? share : index);
        // The window size is set before the bars go in, so that the layout made for them already
        // uses 100 slots.
        u->slotCount = 100;
        FillBars(*u, bars);
        return u;
    }
    static void Key(FXT_UNIT& u, UINT vk, int repeat = 0) { u.ProcessMsg(fxtmsg::kKey, vk, repeat); }
    // The key state follows the input once its message is taken.
    static void Ctrl(bool down) {
        down ? plat::input::KeyDown(VK_CONTROL) : plat::input::KeyUp(VK_CONTROL);
        plat::EventLoop::Get().PumpMessages();
    }
    // A y in a pane's plot that no output line or candle of two bars comes near.
    static int FreeY(FXT_UNIT& u, int pane, int x1, int x2) {
        // Searches upwards from just above the plot's bottom and gives up 4 pixels below its top.
        // Callers must check for -1, and a hit met on the way can stay behind in the chart's
        // selection.
        const plat::Rect r = u.panes[pane].innerRect;
        for (int y = r.bottom - 2; y > r.top + 4; --y)
            if (!u.HitTest(x1, y) && !u.HitTest(x2, y)) return y;
        return -1;
    }
    // Presses and releases at one point, so no box is drawn. The recorded text is cleared first:
    // an empty result means that no menu was opened, not that an old one was kept.
    static std::string ContextMenuAt(FXT_UNIT& u, int x, int y) {
        u.lastContextMenu.clear();
        u.ProcessMsg(WM_RBUTTONDOWN, 0, Lp(x, y));
        u.ProcessMsg(WM_RBUTTONUP, 0, Lp(x, y));
        return u.lastContextMenu;
    }
};

TEST_F(KLineMouseKeysTest, CtrlArrowsMoveTheKeyboardCursorByFourOrFortyBars) {
    auto u = Chart(2000);
    // The first arrow key only brings up the keyboard cursor, on the last visible bar. The jumps
    // below are measured from there.
    Key(*u, VK_RIGHT, 1);
    ASSERT_TRUE(u->keyCursor);
    const int last = u->lastVisible;
    ASSERT_EQ(u->cursorBarIndex, last);
    Ctrl(true);
    Key(*u, VK_LEFT, 2);  // 4 x (9 x 2 - 8)
    EXPECT_EQ(u->cursorBarIndex, last - 40);
    Key(*u, VK_RIGHT, 1);  // 4 x (9 - 8)
    EXPECT_EQ(u->cursorBarIndex, last - 36);
    // With Ctrl released the same key moves a single bar, from last - 36 to last - 35.
    Ctrl(false);
    Key(*u, VK_RIGHT, 1);
    EXPECT_EQ(u->cursorBarIndex, last - 35);
}

// The chart in a real composite view on its K-line screen: the warp of Ctrl+Right
// puts the pointer at (1, 20) of the view, which the view keeps as its hot corner
// instead of handing the move to the chart (where it would end the keyboard cursor).
TEST_F(KLineMouseKeysTest, CtrlRightInTheCompositeViewSurvivesTheWarpsPointerMove) {
    // The view creates its units through the unit factory, so the chart's class has to be
    // registered before the view opens its K-line screen. ResetUnitClasses at the end takes the
    // registration back.
    RegisterKLineUnit();
    const InstrumentRecord* r = CUnitView::StockRecord(share);
    ASSERT_NE(r, nullptr);
    // The code field need not end in a zero when it is full, hence the bounded length. These two
    // globals name the instrument and are set before the view is created.
    g_ComStockCode = std::string(r->code, strnlen(r->code, sizeof r->code));
    g_ComStockMarket = r->market;
    plat::FrameWnd comFrame;
    ASSERT_TRUE(comFrame.CreateFrame("组合图", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 1024, 768}));
    auto owned = std::make_unique<CComView>();
    CComView* view = owned.get();
    ASSERT_TRUE(view->CreateView(&comFrame));
    comFrame.InitialUpdateFrame();
    plat::EventLoop::Get().PumpMessages();
    view->SendMessage(UM_CONTAINER_SHOW_STOCK, 300);
    plat::EventLoop::Get().PumpMessages();
    ASSERT_EQ(view->screen, com_mode::kKLine);
    auto* u = dynamic_cast<FXT_UNIT*>(view->UnitAt(com_slot::kMain));
    ASSERT_NE(u, nullptr) << "the K-line screen's main unit is the chart";
    // The warp's point lies in the view's top-left hot corner.
    ASSERT_LT(u->unitRect.left + 1, kComHotCorner);
    // Both offsets of the warp point must lie inside the corner. Otherwise the view would pass the
    // move on and the test would prove nothing about the corner.
    ASSERT_LT(u->unitRect.top + 20, kComHotCorner);
    std::vector<BarRecord> bars;
    for (int i = 0; i < 2000; ++i) {
        BarRecord b{};
        b.date = static_cast<std::uint32_t>(20100104 + i);
        b.open = 10.0f + (i % 7) * 0.1f;
        b.close = b.open + 0.2f;
        b.high = b.close + 0.3f;
        b.low = b.open - 0.3f;
        b.volume = 1000;
        b.amount = 1e6f;
        bars.push_back(b);
    }
    // The view has opened the chart with its own data; the known bars replace it here, and 2000 of
    // them leave room for a jump of 40.
    u->slotCount = 100;
    FillBars(*u, bars);
    view->SetFocus();
    Key(*u, VK_RIGHT, 1);
    plat::EventLoop::Get().PumpMessages();
    ASSERT_TRUE(u->keyCursor);
    const int last = u->cursorBarIndex;
    Ctrl(true);
    Key(*u, VK_LEFT, 2);  // 4 x (9 x 2 - 8)
    plat::EventLoop::Get().PumpMessages();  // the warp's pointer move reaches the view
    plat::Point at;
    ASSERT_TRUE(plat::GetCursorPos(at));
    // GetCursorPos answers in screen coordinates, while the unit's rectangle is measured in the
    // view.
    view->ScreenToClient(at);
    EXPECT_EQ(at, (plat::Point{u->unitRect.left + 1, u->unitRect.top + 20}));
    EXPECT_TRUE(u->keyCursor) << "the hot corner kept the move from the chart";
    EXPECT_EQ(u->cursorBarIndex, last - 40);
    Key(*u, VK_RIGHT, 1);  // 4 x (9 - 8)
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(u->keyCursor);
    EXPECT_EQ(u->cursorBarIndex, last - 36);
    Ctrl(false);
    // The same move handed to the chart itself ends the keyboard cursor.
    u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(u->unitRect.left + 1, u->unitRect.top + 20));
    EXPECT_FALSE(u->keyCursor);
    // The view's window goes before its frame's. It may already be gone after what the test did,
    // so it is checked first.
    if (view->IsWindow()) view->DestroyWindow();
    comFrame.DestroyWindow();
    ResetUnitClasses();
}

TEST_F(KLineMouseKeysTest, TheFifthHomeKeepsTheCursorAndCtrlHomeJumpsOnceUntilTheCountersReset) {
    auto u = Chart(2000);
    // The option is shared by the whole program, so its value is kept and put back at the end of
    // the test.
    const int savedOption = g_FxtShowInfoDlg;
    g_FxtShowInfoDlg = 1;
    Key(*u, VK_RIGHT, 1);
    for (int press = 1; press <= 4; ++press) {
        // The cursor is moved 7 bars off the left edge before each press; without that, a press
        // that did nothing would look the same as one that returned it there.
        u->cursorBarIndex = u->firstVisible + 7;
        Key(*u, VK_HOME);
        EXPECT_EQ(u->cursorBarIndex, u->firstVisible) << "press " << press;
        // The number of presses sits in the low 16 bits of homeCount, so the rest is masked off
        // for the comparison.
        EXPECT_EQ(u->homeCount & 0xFFFF, static_cast<std::uint32_t>(press));
    }
    u->cursorBarIndex = u->firstVisible + 7;
    Key(*u, VK_HOME);
    EXPECT_EQ(u->cursorBarIndex, u->firstVisible + 7) << "the fifth press only counts";
    // Ctrl+Home from a fresh count jumps to the first bar once.
    u->homeCount = u->endCount = 0;
    const int first = u->firstVisible;
    // The jump can be seen only if the window does not already start at bar 0.
    ASSERT_GT(first, 0);
    Ctrl(true);
    Key(*u, VK_HOME);
    EXPECT_EQ(u->firstVisible, 0);
    EXPECT_EQ(u->cursorBarIndex, 0);
    // Scrolls away from the start again, so that a second jump would show as a change of
    // firstVisible.
    u->ScrollBars(first);
    const int back = u->firstVisible;
    ASSERT_GT(back, 0);
    Key(*u, VK_HOME);
    EXPECT_EQ(u->firstVisible, back) << "no second jump";
    Ctrl(false);
    // Esc resets the counters: the next Ctrl+Home jumps again.
    Key(*u, VK_ESCAPE);
    EXPECT_EQ(u->homeCount, 0u);
    // Brings the keyboard cursor back after Esc, so that Ctrl+Home meets the same state as the
    // first time.
    Key(*u, VK_RIGHT, 1);
    Ctrl(true);
    Key(*u, VK_HOME);
    EXPECT_EQ(u->firstVisible, 0);
    Ctrl(false);
    g_FxtShowInfoDlg = savedOption;
}

TEST_F(KLineMouseKeysTest, TimeAxisDragsStopAtTwentySlotsAndTenPastTheBars) {
    auto u = Chart(200);
    const int axisY = u->unitRect.bottom - 8;
    const int right = u->unitRect.right - u->axisWidth - 5;
    // Sends a move every 20 pixels in either direction, as a real drag would, and then releases at
    // the far end. The zoom follows the moves, so a press and release alone would not exercise it.
    auto drag = [&](int from, int to) {
        u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(from, axisY));
        for (int x = from; from < to ? x <= to : x >= to; x += from < to ? 20 : -20) u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(x, axisY));
        u->ProcessMsg(WM_LBUTTONUP, 0, Lp(to, axisY));
    };
    // One drag does not reach the limit. The drags are repeated more often than needed, so the
    // final count shows where the zoom stops: 20 slots to the left and, for 200 bars, 210 to the
    // right.
    for (int i = 0; i < 6; ++i) drag(right, 10);
    EXPECT_EQ(u->slotCount, 20);
    for (int i = 0; i < 12; ++i) drag(10, right);
    EXPECT_EQ(u->slotCount, u->barCount + 10);
    // In pan mode the right-button zoom stops three past the bars.
    u->SetPanMode(TRUE);
    // The time axis left 210 slots, already beyond this limit of 203. Starting again at 100 makes
    // the drags come up to it from below.
    u->slotCount = 100;
    u->LayoutBars(0, 0);
    const plat::Rect plot = u->panes[0].innerRect;
    const int y = (plot.top + plot.bottom) / 2;
    for (int i = 0; i < 12; ++i) {
        u->ProcessMsg(WM_RBUTTONDOWN, 0, Lp(plot.left + 5, y));
        for (int x = plot.left + 5; x < plot.right - 5; x += 20) u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(x, y));
        u->ProcessMsg(WM_RBUTTONUP, 0, Lp(plot.right - 5, y));
    }
    EXPECT_EQ(u->slotCount, u->barCount + 3);
    u->SetPanMode(FALSE);
}

// Pan mode: a left drag scrolls and moves the pane's values with the pointer,
// except on pane 0 in percentage (3) or log (4) coordinates, which keep them.
TEST_F(KLineMouseKeysTest, APanModeLeftDragScrollsAndMovesValuesUnlessPercentageOrLog) {
    auto u = Chart(2000);
    u->SetPanMode(TRUE);
    const plat::Rect plot = u->panes[0].innerRect;
    const int x = (plot.left + plot.right) / 2, y = (plot.top + plot.bottom) / 2;
    for (const int mode : {0, 3, 4}) {
        SCOPED_TRACE(mode);
        // Message 1125 switches the coordinates, its wParam becoming axisMode. The following
        // assertion makes sure the mode was accepted before the drag is judged.
        u->ProcessMsg(1125, static_cast<UINT>(mode), 0);
        ASSERT_EQ(u->axisMode, mode);
        // A vertical drag of 30 pixels.
        const double max0 = u->panes[0].axisMax;
        // The value span of 30 pixels is read before the drag, because the drag moves the scale it
        // is measured on. Values fall downwards, so the span is positive and the pane's top must
        // rise by it.
        const double shift = u->YToValue(0, y) - u->YToValue(0, y + 30);
        const int first0 = u->firstVisible;
        u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(x, y));
        u->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, Lp(x, y + 30));
        if (mode == 0)
            EXPECT_NEAR(u->panes[0].axisMax, max0 + shift, 1e-9) << "the values follow the pointer";
        else
            EXPECT_DOUBLE_EQ(u->panes[0].axisMax, max0) << "the values stay";
        // A purely vertical drag may not scroll. This also keeps first0 valid as the starting
        // point of the horizontal drag below.
        EXPECT_EQ(u->firstVisible, first0);
        u->ProcessMsg(WM_LBUTTONUP, 0, Lp(x, y + 30));
        // A drag to the right by 20 bars' width shows 20 older bars.
        const int bars = u->XToBarIndex(x + 150) - u->XToBarIndex(x);
        ASSERT_GT(bars, 0);
        u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(x, y));
        u->ProcessMsg(WM_MOUSEMOVE, MK_LBUTTON, Lp(x + 150, y));
        u->ProcessMsg(WM_LBUTTONUP, 0, Lp(x + 150, y));
        // Dragging to the right uncovers older bars, so the first visible index falls by the
        // number of bars that fitted into the 150 pixels before the drag.
        EXPECT_EQ(u->firstVisible, first0 - bars) << "it still scrolls";
    }
    u->SetPanMode(FALSE);
}

// The right-button pan rescales only once the pointer's value lies more than 1 %
// from the value at the press, then by 3 %, and measures again from there.
TEST_F(KLineMouseKeysTest, TheRightButtonPanRescalesPastOnePercentByThreePercent) {
    auto u = Chart(2000);
    u->SetPanMode(TRUE);
    const plat::Rect plot = u->panes[0].innerRect;
    const int x = (plot.left + plot.right) / 2, y = (plot.top + plot.bottom) / 2;
    // The value under the press is the base of the percentage and the divisor in the search below,
    // so it must be above zero. At 10.30, for instance, the pan would wait for a difference of
    // more than 0.103.
    const double v0 = u->YToValue(0, y);
    ASSERT_GT(v0, 0);
    // The first pixel below the press whose value lies more than 1 % away.
    int d = 1;
    while (std::fabs((v0 - u->YToValue(0, y + d)) / v0) <= 0.01 && y + d < plot.bottom) ++d;
    ASSERT_LT(y + d, plot.bottom - 2);
    // Scale and top are kept from before the press; each later step is compared with these two and
    // not with the step before it.
    const double scale0 = u->panes[0].axisScale, max0 = u->panes[0].axisMax;
    u->ProcessMsg(WM_RBUTTONDOWN, 0, Lp(x, y));
    u->ProcessMsg(WM_MOUSEMOVE, MK_RBUTTON, Lp(x, y + d - 1));
    EXPECT_DOUBLE_EQ(u->panes[0].axisScale, scale0) << "within 1 %: no change";
    u->ProcessMsg(WM_MOUSEMOVE, MK_RBUTTON, Lp(x, y + d));
    // Downwards the value falls: the scale shrinks by 3 % and the top rises by 3 %.
    EXPECT_NEAR(u->panes[0].axisScale, scale0 * 0.97, 1e-9 * scale0);
    EXPECT_NEAR(u->panes[0].axisMax, max0 * 1.03, 1e-9 * std::fabs(max0));
    // Measured again from the new value: one pixel more changes nothing.
    u->ProcessMsg(WM_MOUSEMOVE, MK_RBUTTON, Lp(x, y + d + 1));
    // Still one factor of 0.97. Had the distance been measured from the press again, this pixel
    // would have counted as past 1 % too and given 0.97 x 0.97.
    EXPECT_NEAR(u->panes[0].axisScale, scale0 * 0.97, 1e-9 * scale0);
    u->ProcessMsg(WM_RBUTTONUP, 0, Lp(x, y + d + 1));
    u->SetPanMode(FALSE);
}

// The cursor a move shows, by what lies under the pointer; in the two top
// corners the cursor stays as it was.
TEST_F(KLineMouseKeysTest, TheCursorFollowsWhatLiesUnderThePointer) {
    auto u = Chart(200, 3);
    const plat::Rect plot = u->panes[0].innerRect;
    const int x = (plot.left + plot.right) / 2;
    // A point of pane 1's plot clear of outputs, candles and dividers.
    int freeY = -1;
    // Two neighbouring x positions are tested because the moves below do not all use the same one.
    // Dividers are excluded too, since they have a cursor of their own.
    for (int y = (u->panes[1].innerRect.top + u->panes[1].innerRect.bottom) / 2; y > u->panes[1].innerRect.top + 4 && freeY < 0; --y)
        if (!u->HitTest(x, y) && !u->HitTest(x + 2, y) && u->HitPaneDivider(x, y) < 0) freeY = y;
    ASSERT_GT(freeY, 0);
    // The searches above go through HitTest, which can leave a hit in the selection; the cursor
    // checks start without one.
    u->selection = ChartSelection{};
    int dividerY = -1;
    // Looks from 6 pixels above the end of pane 0 to 6 below the start of pane 1 for the first row
    // that takes hold of the divider, so the test does not depend on its exact grip height.
    for (int y = u->panes[0].outerRect.bottom - 6; y < u->panes[1].outerRect.top + 6 && dividerY < 0; ++y)
        if (u->HitPaneDivider(x, y) >= 0) dividerY = y;
    ASSERT_GT(dividerY, 0);
    // The button's rectangle is placed by hand, so its position does not depend on what the title
    // line draws.
    u->panelRect1 = plat::Rect{700, 2, 716, 14};
    auto shown = [&](int px, int py) {
        u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(px, py));
        // The id tells the chart's own cursors apart. The standard arrow comes back as 0, which is
        // why the free point is checked a second time with arrow().
        return KLineCursorId(plat::GetCursor());
    };
    auto arrow = [] { return plat::GetCursor() == plat::LoadStandardCursor(IDC_ARROW); };
    EXPECT_EQ(shown(x, freeY), 0);
    EXPECT_TRUE(arrow()) << "a free point of a pane: the arrow";
    EXPECT_EQ(shown(x, u->unitRect.bottom - 8), 4004) << "the time axis";
    EXPECT_EQ(shown(x + 1, dividerY), 470) << "a divider";
    EXPECT_EQ(shown(705, 8), 134) << "a view button";
    // The top corners leave the last cursor (the view button's) as it is.
    EXPECT_EQ(shown(u->unitRect.left + 5, u->unitRect.top + 5), 134);
    EXPECT_EQ(shown(u->unitRect.right - 5, u->unitRect.top + 5), 134);
    u->SetPanMode(TRUE);
    EXPECT_EQ(shown(x, freeY + 1), 486) << "pan mode";
    u->SetPanMode(FALSE);
    ResetLineState(u->lineState);
    u->lineState.activeTool = kToolSegment;
    u->lineState.placing = 1;
    EXPECT_EQ(shown(x, freeY + 2), 407) << "a tool being placed";
    ResetLineState(u->lineState);
    // MACD held by the left button: 362 in its pane, 361 outside it, 471 with Ctrl.
    IndicatorInstance* macd = u->panes[2].instances[0];
    const int k = u->visibleCount / 2;
    const int mx = u->visibleX[k];
    // A press counts as taking hold of the indicator only when it falls on one of its lines, so
    // the point is worked out from the first output's value at a bar in the middle.
    const int my = u->ValueToY(2, macd->lines[0][u->firstVisible + k], 0);
    u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(mx, my));
    ASSERT_TRUE(u->selection.selected && u->selection.dragging);
    EXPECT_EQ(shown(mx + 3, my + 1), 362);
    EXPECT_EQ(shown(mx, (plot.top + plot.bottom) / 2), 361);
    Ctrl(true);
    EXPECT_EQ(shown(mx + 2, (plot.top + plot.bottom) / 2), 471);
    Ctrl(false);
    // Released where it was pressed, in the indicator's own pane, so this is not a drop on another
    // pane.
    u->ProcessMsg(WM_LBUTTONUP, 0, Lp(mx, my));
}

TEST_F(KLineMouseKeysTest, ALeftBoxEndingOnTheLastBarShowsTenSlotsFromFourBeforeIt) {
    auto u = Chart(200);
    u->slotCount = 20;  // the newest bar shows: 17 bars and three empty slots
    u->LayoutBars(1, 0);
    ASSERT_EQ(u->lastVisible, u->barCount - 1);
    const int from = u->firstVisible;
    // Slots 10 and 16 are the ends of the box. With 17 bars in the window slot 16 is the newest
    // one, which the next assertion confirms.
    const int slot10 = u->visibleX[10], slot16 = u->visibleX[16];
    ASSERT_EQ(u->firstVisible + u->XToVisibleBar(slot16 - u->unitRect.left), u->barCount - 1);
    // The press has to fall on empty plot: on a line or a candle it would take hold of that
    // instead of starting a box.
    const int y = FreeY(*u, 2, slot10, slot16);
    ASSERT_GT(y, 0);
    u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(slot10, y));
    u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(slot16, y));
    u->ProcessMsg(WM_LBUTTONUP, 0, Lp(slot16, y));
    // Ten slots: the seven bars from the first selected one to the last, and
    // the three empty slots that follow the newest bar.
    EXPECT_EQ(u->slotCount, 10);
    EXPECT_EQ(u->firstVisible, from + 10);
    EXPECT_EQ(u->lastVisible, u->barCount - 1);
    // Ten pixels, or to the left: no zoom.
    for (int to : {slot10 + 10, slot10 - 40}) {
        SCOPED_TRACE(to);
        // From here on the value of to only tells the two cases apart. The 60-slot layout has
        // other x positions, so the gesture itself is measured from x0: 10 pixels to the right or
        // 40 to the left.
        u->slotCount = 60;
        u->LayoutBars(1, 0);
        u->ProcessMsg(UNIT_PAINT, 0, 0);
        const int first = u->firstVisible;
        const int x0 = u->visibleX[30];
        const int yy = FreeY(*u, 2, x0, x0 + 10);
        u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(x0, yy));
        u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(to == slot10 + 10 ? x0 + 10 : x0 - 40, yy));
        u->ProcessMsg(WM_LBUTTONUP, 0, Lp(to == slot10 + 10 ? x0 + 10 : x0 - 40, yy));
        EXPECT_EQ(u->slotCount, 60);
        // A box wider than ten pixels lays the bars out again (centred on the
        // bar under the pointer); ten pixels leave the window as it was.
        if (to == slot10 + 10) EXPECT_EQ(u->firstVisible, first);
    }
}

TEST_F(KLineMouseKeysTest, ADoubleClickEnlargesAPaneAndASecondRestoresTheLayout) {
    auto u = Chart(200, 4);
    ASSERT_EQ(u->paneCount, 4);
    // The active pane is set to one that does not exist while only two panes are shown, so its
    // return to 3 proves that it was remembered and not just left alone within range.
    u->activePane = 3;
    const plat::Rect pane2 = u->panes[2].innerRect;
    const int x = (pane2.left + pane2.right) / 2, y = (pane2.top + pane2.bottom) / 2;
    const std::string name = u->panes[2].instances[0]->name;
    u->ProcessMsg(WM_LBUTTONDBLCLK, 0, Lp(x, y));
    ASSERT_EQ(u->paneCount, 2);
    EXPECT_EQ(std::string(u->panes[1].instances[0]->name), name);
    // The enlarged pane has a new place and a new size, so the second double-click needs its
    // rectangle read afresh; the old centre could lie in another pane.
    const plat::Rect again = u->panes[1].innerRect;
    u->ProcessMsg(WM_LBUTTONDBLCLK, 0, Lp((again.left + again.right) / 2, (again.top + again.bottom) / 2));
    EXPECT_EQ(u->paneCount, 4);
    EXPECT_EQ(std::string(u->panes[2].instances[0]->name), name);
    EXPECT_EQ(u->activePane, 3);
}

TEST_F(KLineMouseKeysTest, DroppingAnIndicatorOnTheTimeAxisAddsAPaneWithCtrlCopying) {
    auto u = Chart(200, 3);
    const int macd = Number("MACD");
    // Finds the first pane that holds the indicator. The type is compared as well as the number,
    // because numbers count within a formula type and an instance of another type could carry the
    // same one.
    auto paneOf = [&](int number) {
        for (int p = 0; p < u->paneCount; ++p)
            for (int k = 0; k < u->panes[p].instanceCount; ++k)
                if (u->panes[p].instances[k]->type == kInstIndicator && u->panes[p].instances[k]->indexNo == static_cast<std::uint32_t>(number))
                    return p;
        return -1;
    };
    ASSERT_EQ(paneOf(macd), 2);
    auto drag = [&](bool ctrl) {
        const int p = paneOf(macd);
        const IndicatorInstance* inst = nullptr;
        for (int k = 0; k < u->panes[p].instanceCount; ++k)
            if (u->panes[p].instances[k]->indexNo == static_cast<std::uint32_t>(macd)) inst = u->panes[p].instances[k];
        // Takes hold of the indicator on its first output at the middle visible bar, where there
        // is a value and the edges of the plot are far away.
        const int k = u->visibleCount / 2;
        const int x = u->visibleX[k];
        const int y = u->ValueToY(p, inst->lines[0][u->firstVisible + k], 0);
        ASSERT_TRUE(u->HitTest(x, y));
        ASSERT_EQ(u->selection.pane, p);
        // Ctrl goes down before the press and stays down until after the release, since the choice
        // between copying and moving may be read at the drop. An assertion that fails in here
        // leaves only the lambda, not the test.
        Ctrl(ctrl);
        u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(x, y));
        ASSERT_TRUE(u->selection.selected && u->selection.dragging);
        u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(x, u->unitRect.bottom - 8));
        u->ProcessMsg(WM_LBUTTONUP, 0, Lp(x, u->unitRect.bottom - 8));
        Ctrl(false);
    };
    drag(true);
    ASSERT_EQ(u->paneCount, 4);
    EXPECT_EQ(paneOf(macd), 2) << "copied: the first pane keeps it";
    EXPECT_EQ(u->panes[3].instances[0]->indexNo, static_cast<std::uint32_t>(macd));
    // Without Ctrl it moves: pane 2 held only MACD and goes, the new pane takes it.
    drag(false);
    // The count stays at 4 although a pane was added: pane 2 lost its only indicator and was
    // removed, the earlier copy moved up, and the new pane came in at the end. So two panes hold
    // MACD again.
    EXPECT_EQ(u->paneCount, 4);
    int macdPanes = 0;
    for (int p = 0; p < u->paneCount; ++p)
        if (u->panes[p].instanceCount > 0 && u->panes[p].instances[0]->indexNo == static_cast<std::uint32_t>(macd) &&
            u->panes[p].instances[0]->type == kInstIndicator)
            ++macdPanes;
    EXPECT_EQ(macdPanes, 2);
    // With sixteen panes the drop adds none.
    u->ProcessMsg(1145, 16, 0);
    ASSERT_EQ(u->paneCount, 16);
    // Sixteen is the most the chart takes. The Ctrl copy is used because it empties no pane, so a
    // seventeenth pane would show in the count.
    drag(true);
    EXPECT_EQ(u->paneCount, 16);
}

TEST_F(KLineMouseKeysTest, RightButtonMenusFollowWhatLiesUnderThePointer) {
    auto u = Chart(200, 3);
    // Two templates under 指标模板.
    ClearIndicatorTemplates();
    std::strcpy(g_PriPacks[0].name, "T1");
    std::strcpy(g_PriPacks[1].name, "T2");
    // The count has to match the slots filled by hand; the menu lists a template only up to it, as
    // the two ids 34110 and 34111 below show.
    g_PriPackCount = 2;
    const int k = 40;
    const int x = u->visibleX[k];
    // The row must be free at both ends, x and x + 11, since the boxes further down end there and
    // what lies under the pointer decides which menu opens.
    const int y = FreeY(*u, 2, x, x + 11);
    ASSERT_GT(y, 0);
    const std::string pane = ContextMenuAt(*u, x, y);
    // In the recorded text a row beginning with "> " opens a sub-menu, its rows are indented by
    // two blanks, "-" is a separator and the number after # is the item's id. Searching backwards
    // from position 0 and getting 0 means that the text begins with this row.
    EXPECT_EQ(pane.rfind("> 切换操作\n", 0), 0u) << pane;
    EXPECT_NE(pane.find("> 指标模板\n  指标模板管理 #34107\n  -\n  当前组合另存为模板 #34104\n  当前品种绑定到模板 #34105\n"
                        "  取消当前品种绑定 #34106\n  -\n  T1 #34110\n  T2 #34111\n"),
              std::string::npos)
        << pane;
    EXPECT_NE(pane.find("> 分析周期\n  1分钟图\t91 #4200\n"), std::string::npos);
    EXPECT_NE(pane.find("> 指标窗口个数\n  一个窗口\tAlt+1 #4061\n"), std::string::npos);
    EXPECT_NE(pane.find("> 复权处理\n  前复权\tCtrl+V #33097\n  不复权 #33095\n  -\n  后复权\tCtrl+B #33096\n"), std::string::npos);
    // A box of ten pixels is the pane's menu, of eleven the box menu.
    for (int width : {10, 11}) {
        SCOPED_TRACE(width);
        u->lastContextMenu.clear();
        // The same gesture is made with both widths, so the one pixel between 10 and 11 is all
        // that decides whether the release counts as a click or as a box.
        u->ProcessMsg(WM_RBUTTONDOWN, 0, Lp(x, y));
        u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(x + width, y));
        u->ProcessMsg(WM_RBUTTONUP, 0, Lp(x + width, y));
        if (width == 10)
            EXPECT_EQ(u->lastContextMenu.rfind("> 切换操作\n", 0), 0u) << u->lastContextMenu;
        else
            EXPECT_EQ(u->lastContextMenu, "区间统计 #33256\n-\n形态匹配选股 #33257\n所有形态匹配 #33258\n");
    }
    // The main chart's menu carries the chart's own items.
    const BarRecord b = u->MainBars()[u->firstVisible + k];
    // The middle between high and low lies on the candle whatever the scale, so the click meets
    // the main chart itself and not the empty plot.
    const int mid = (u->ValueToY(0, b.high, 0) + u->ValueToY(0, b.low, 0)) / 2;
    const std::string main = ContextMenuAt(*u, x, mid);
    for (const char* item : {"> 专家系统指示\n  交易系统指示\tCtrl+E #33035\n", "> 主图类型\n  K线(空心阳线)\tK #33762\n",
                             "> 主图坐标\n  普通坐标 #22211\n", "锁定随动分析区 #33090\n", "> 叠加品种\n"})
        EXPECT_NE(main.find(item), std::string::npos) << item;
    // Pane 1's value-axis strip lies outside every pane: no menu.
    const plat::Rect p1 = u->panes[1].outerRect;
    // Three pixels to the right of the pane's outer edge is already the axis strip, where -1
    // stands for no zone.
    EXPECT_EQ(u->GetContextMenuZone(p1.right + 3, (p1.top + p1.bottom) / 2), -1);
    EXPECT_EQ(ContextMenuAt(*u, p1.right + 3, (p1.top + p1.bottom) / 2), "");
}

// The pane's menu as the user sees it, with 指标模板 (position 5) opened on its
// two templates; saved as an artefact.
TEST_F(KLineMouseKeysTest, ThePanesMenuOnScreenWithItsTemplates) {
    auto u = Chart(200, 3);
    ClearIndicatorTemplates();
    std::strcpy(g_PriPacks[0].name, "T1");
    std::strcpy(g_PriPacks[1].name, "T2");
    g_PriPackCount = 2;
    const int k = 40;
    const int x = u->visibleX[k];
    const int y = FreeY(*u, 2, x, x + 11);
    ASSERT_GT(y, 0);
    // The main window's handle is global. It is put back as soon as the menu has closed and before
    // the first assertion, as a failing ASSERT would leave the test at once.
    const auto savedFrame = g_pMainFrame.load();
    g_pMainFrame = hostFrame->hwnd();  // the menu's commands go to the main window
    // The popup's rows: 2 pixels of border, 20 a row, 7 a separator. 指标模板 is
    // the sixth entry, after 切换操作, 基本资料, a separator, 副图指标, 当前副图指标.
    const int templatesRow = 2 + 20 + 20 + 7 + 20 + 20;
    plat::Bitmap shot;
    COLORREF hovered = 0, subRow = 0;
    bool subOpened = false;
    // The menu runs its own message loop inside the button's release, so the handler has to be
    // registered before the click. It works through references, which is why the picture and the
    // results are declared outside it.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        plat::Window* root = ctx.GetWindow();
        ASSERT_NE(root, nullptr);
        const plat::Rect wr = root->GetWindowRect();
        // The row starts at 2 + 20 + 20 + 7 + 20 + 20 = 89; another 10 puts the pointer in its
        // middle, 99 below the top of the popup.
        plat::input::MouseMove(plat::Point{wr.left + 30, wr.top + templatesRow + 10});
        ctx.Pump();
        plat::Window* sub = nullptr;
        // The sub-menu is a separate window of the same class, so it is found as the visible one
        // that is not the root. Returning false ends the search once it is found.
        plat::EnumWindows([&](plat::Window* c) {
            if (c->ClassName() == "qova_menu" && c != root && c->IsWindowVisible()) sub = c;
            return sub == nullptr;
        });
        subOpened = sub != nullptr;
        root->RefreshScreen();
        hovered = root->ScreenImage().GetPixel(10, templatesRow + 10);
        // Without a sub-menu the root's own rectangle stands in, so the picture can still be made
        // and the failure is reported by subOpened.
        plat::Rect sr = sub ? sub->GetWindowRect() : wr;
        shot.Create(std::max(wr.right, sr.right) - wr.left + 4, std::max(wr.bottom, sr.bottom) - wr.top + 4);
        plat::Dc dc(shot);
        dc.FillSolidRect(plat::Rect{0, 0, shot.Width(), shot.Height()}, RGB(0, 128, 128));
        dc.DrawBitmap(0, 0, root->ScreenImage());
        if (sub) {
            sub->RefreshScreen();
            dc.DrawBitmap(sr.left - wr.left, sr.top - wr.top, sub->ScreenImage());
            // The sub-menu's rows: 管理, a separator, three items, a separator, T1.
            subRow = sub->ScreenImage().GetPixel(3, 2 + 20 + 7 + 20 * 3 + 7 + 10);
        }
        ctx.End(0);
    });
    u->ProcessMsg(WM_RBUTTONDOWN, 0, Lp(x, y));
    u->ProcessMsg(WM_RBUTTONUP, 0, Lp(x, y));
    g_pMainFrame = savedFrame;
    // The picture exists only if the handler ran, so an empty one means that no menu was opened by
    // the click.
    ASSERT_FALSE(shot.IsNull());
    EXPECT_TRUE(shot.SavePng((qtest::ArtifactDir() / "kline_pane_menu.png").string()));
    EXPECT_TRUE(subOpened) << "指标模板 opens its sub-menu";
    EXPECT_EQ(hovered, plat::GetSysColor(COLOR_HIGHLIGHT)) << "the hovered row is 指标模板";
    EXPECT_EQ(subRow, plat::GetSysColor(COLOR_MENU)) << "T1 is a plain row";
}

TEST_F(KLineMouseKeysTest, AColourKLineCandleOffersItsOwnFormulaItems) {
    auto u = Chart(200, 3);
    int colour = -1;
    // Takes the first formula of type 3 that is compiled, since one that is not could not colour a
    // candle. The loop goes by position, but the message below wants the formula's number.
    for (int i = 0; i < g_pFormulaCalc->GetIndexNum(3) && colour < 0; ++i)
        if (const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(3, i); info && !(info->state & calc::kStateNotCompiled))
            colour = info->number;
    ASSERT_GE(colour, 0);
    u->ProcessMsg(kMsgApplySignalSet, 2, colour);
    ASSERT_TRUE(u->colorKLineActive);
    // The signals are switched on by hand, so that the candle under the pointer is offered as the
    // coloured one and not only as a bar of the chart.
    u->signalsShown = 1;
    const int k = 40;
    const int x = u->visibleX[k];
    const BarRecord b = u->MainBars()[u->firstVisible + k];
    const int mid = (u->ValueToY(0, b.high, 0) + u->ValueToY(0, b.low, 0)) / 2;
    // HitTest fills the selection, and the kind checked next is what leads to the formula's own
    // menu items.
    ASSERT_TRUE(u->HitTest(x, mid));
    EXPECT_EQ(u->selection.kind, kInstColorK);
    const std::string menu = ContextMenuAt(*u, x, mid);
    EXPECT_NE(menu.find("修改五彩K线公式\tAlt+S #33255\n"), std::string::npos) << menu;
    EXPECT_NE(menu.find("删除五彩K线\tDel #33259\n"), std::string::npos) << menu;
    EXPECT_EQ(menu.find("#33254"), std::string::npos) << menu;
}

TEST_F(KLineMouseKeysTest, HoverTipsOfCandlesIndicatorsAndTheViewButtons) {
    auto u = Chart(200, 3);
    const int k = 40;
    const int bar = u->firstVisible + k;
    const int x = u->visibleX[k];
    const BarRecord b = u->MainBars()[bar];
    const int mid = (u->ValueToY(0, b.high, 0) + u->ValueToY(0, b.low, 0)) / 2;
    ASSERT_TRUE(u->BuildHoverTip(x, mid));
    EXPECT_EQ(Lines(u->tipText), 10);
    EXPECT_NE(u->tipText.find("\n换手:"), std::string::npos);
    // Right of the last bar's half body: nothing.
    const int edge = u->visibleX[u->visibleCount - 1] + static_cast<int>(u->bodyWidth * 0.5) + 2;
    // The point is two pixels beyond the half body of the last bar, at the height of another
    // candle: the tip depends on x as well as on y.
    EXPECT_FALSE(u->BuildHoverTip(edge, mid));
    // An indicator line: 5 pixels off still shows its value, 6 not.
    IndicatorInstance* macd = u->panes[2].instances[0];
    int at = -1;
    int yLine = 0;
    // Looks for a bar where the first output is at least 6 pixels inside the plot and more than 14
    // away from the other outputs, so that no other line can answer for the points tested 5 and 6
    // pixels below it.
    for (int kk = 5; kk < u->visibleCount - 5 && at < 0; ++kk) {
        const int bb = u->firstVisible + kk;
        const int y0 = u->ValueToY(2, macd->lines[0][bb], 0);
        bool clear = y0 + 6 < u->panes[2].innerRect.bottom && y0 - 6 > u->panes[2].innerRect.top;
        for (int l = 1; l < macd->lineCount; ++l)
            if (std::abs(u->ValueToY(2, macd->lines[l][bb], 0) - y0) <= 14) clear = false;
        if (clear) at = kk, yLine = y0;
    }
    ASSERT_GE(at, 0);
    const float v = macd->lines[0][u->firstVisible + at];
    char expected[64];
    // The value is left-aligned in six places, so a short one is followed by blanks: 0.05 gives
    // "MACD(DIF):0.05" and two blanks. The comparison includes them.
    std::snprintf(expected, sizeof expected, "MACD(DIF):%-6.2f", v);
    ASSERT_TRUE(u->BuildHoverTip(u->visibleX[at], yLine + 5));
    EXPECT_EQ(u->tipText, expected);
    EXPECT_FALSE(u->BuildHoverTip(u->visibleX[at], yLine + 6));
    // A missing value answers for the bar with an empty tip.
    const float saved = macd->lines[0][u->firstVisible + at];
    // The missing value is a byte pattern, so it is written byte by byte and not as a number. The
    // true value is put back below, before the chart is used again.
    std::memset(&macd->lines[0][u->firstVisible + at], 0xF8, sizeof(float));
    EXPECT_TRUE(u->BuildHoverTip(u->visibleX[at], yLine + 5));
    EXPECT_EQ(u->tipText, "");
    macd->lines[0][u->firstVisible + at] = saved;
    // The two view buttons of the title line.
    u->panelRect1 = plat::Rect{700, 2, 716, 14};
    u->panelRect2 = plat::Rect{720, 2, 736, 14};
    ASSERT_TRUE(u->BuildHoverTip(705, 8));
    EXPECT_EQ(u->tipText, "显隐行情信息");
    ASSERT_TRUE(u->BuildHoverTip(725, 8));
    EXPECT_EQ(u->tipText, "显隐图形标识");
    // A bar request outstanding on the connected host: no tip.
    if (u->IsHostOnline()) {
        // The pending request is only pretended: the flag is raised for one call and lowered
        // again, and nothing is sent.
        u->requestPending = 1;
        EXPECT_FALSE(u->BuildHoverTip(x, mid));
        u->requestPending = 0;
    }
}

// A hit is stricter than the hover tip: at 5 pixels the tip still shows the line's value, while
// the line can be taken hold of only up to 4.
TEST_F(KLineMouseKeysTest, AnOutputLineIsHitFourPixelsAwayAndMissedAtFive) {
    auto u = Chart(200, 3);
    IndicatorInstance* macd = u->panes[2].instances[0];
    ASSERT_NE(macd, nullptr);
    // A bar where DIF lies clear of the other outputs and of the plot's edges.
    int at = -1, yLine = 0;
    for (int kk = 5; kk < u->visibleCount - 5 && at < 0; ++kk) {
        const int bb = u->firstVisible + kk;
        const int y0 = u->ValueToY(2, macd->lines[0][bb], 0);
        // Asks for 8 pixels to the plot's edges and more than 14 to the other outputs. The misses
        // below expect HitTest to find nothing at all, so nothing else may lie within its reach.
        bool clear = y0 + 8 < u->panes[2].innerRect.bottom && y0 - 8 > u->panes[2].innerRect.top;
        for (int l = 1; l < macd->lineCount; ++l)
            if (std::abs(u->ValueToY(2, macd->lines[l][bb], 0) - y0) <= 14) clear = false;
        if (clear) at = kk, yLine = y0;
    }
    ASSERT_GE(at, 0);
    const int x = u->visibleX[at];
    for (const int dy : {-4, 4}) {
        SCOPED_TRACE(dy);
        ASSERT_TRUE(u->HitTest(x, yLine + dy));
        EXPECT_EQ(u->selection.kind, kInstIndicator);
        EXPECT_EQ(u->selection.outputLine, 0);
        EXPECT_EQ(u->selection.pane, 2);
    }
    for (const int dy : {-5, 5}) {
        SCOPED_TRACE(dy);
        EXPECT_FALSE(u->HitTest(x, yLine + dy));
    }
}

TEST_F(KLineMouseKeysTest, AnIndexCandleTipHasNoTurnover) {
    const int index = IndexOf("399001", 0);
    ASSERT_GE(index, 0);
    auto u = Chart(200, 3, index);
    const int k = 40;
    const BarRecord b = u->MainBars()[u->firstVisible + k];
    const int mid = (u->ValueToY(0, b.high, 0) + u->ValueToY(0, b.low, 0)) / 2;
    ASSERT_TRUE(u->BuildHoverTip(u->visibleX[k], mid));
    // One line less than the ten of a stock's candle: an index has no turnover rate, and the line
    // is left out rather than shown empty.
    EXPECT_EQ(Lines(u->tipText), 9);
    EXPECT_EQ(u->tipText.find("换手"), std::string::npos);
}

// Pasted into the text tool's edit, a text is cut at the edit's limit between
// characters; what the edit took is what line.dat holds and gives back.
TEST_F(KLineMouseKeysTest, TheTextToolsLimitAndTheStoredTextAgree) {
    auto u = Chart(200);
    const plat::Rect plot = u->panes[0].innerRect;
    const int y = (plot.top + plot.bottom) / 2;
    // Loading first ties the store to line.dat in the test's own home directory, from which path
    // is built as well.
    g_DrawLineStore.Load();  // the test's home: no file yet
    const std::string path = g_HomePath + "line.dat";
    for (const linetext::PasteCase& c : linetext::PasteCases()) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that exactly one line is stored afterwards and the file holds
        // a single record.
        g_DrawLineStore.ReplaceAll(nullptr, 0);
        std::string shown;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* edit = dynamic_cast<plat::Edit*>(ctx.Item(CTextToolDlg::kTextId));
            if (edit == nullptr) {
                // The dialog has to be ended even on failure, as the release that opened it does
                // not return while it is open.
                ADD_FAILURE() << "no text edit";
                ctx.End(IDCANCEL);
                return;
            }
            // ReplaceSel goes through the edit's own limit as a paste does. The text is read back
            // before OK, because the edit is gone once the dialog closes.
            edit->ReplaceSel(c.pasted);
            shown = ctx.ItemText(CTextToolDlg::kTextId);
            ctx.Press(IDOK);
        });
        // The reset clears whatever the tool state still held, so it has to come before the tool
        // is chosen and its placing is switched on.
        ResetLineState(u->lineState);
        u->lineState.activeTool = kToolText;
        u->lineState.placing = 1;
        u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(200, y));
        u->ProcessMsg(WM_LBUTTONUP, 0, Lp(200, y));
        EXPECT_EQ(shown, c.kept);
        ASSERT_EQ(g_DrawLineStore.GetCount(), 1);
        g_DrawLineStore.Save();

        const std::string file = linetext::FileBytes(path);
        ASSERT_EQ(file.size(), 298u);
        const std::string gbk = plat::Utf8ToGbk(c.kept);
        // The text begins at byte 37, the same offset at which the next test finds it in the
        // record in memory. Byte 237, 200 further on, has to be zero even for the longest text
        // kept.
        EXPECT_EQ(file.substr(37, gbk.size()), gbk);
        EXPECT_EQ(file[37 + gbk.size()], '\0');
        EXPECT_EQ(file[237], '\0');

        // Reading the file again replaces what is in memory, so the comparison is with what was
        // saved and not with the text just entered.
        g_DrawLineStore.Load();
        DrawLineRecord* rows = nullptr;
        ASSERT_EQ(g_DrawLineStore.GetLines(&rows), 1);
        EXPECT_EQ(GetLineText(rows[0]), c.kept);
    }
}

TEST_F(KLineMouseKeysTest, ALongTextKeepsAllItsBytesWhateverTheLineDefault) {
    auto u = Chart(200);
    const plat::Rect plot = u->panes[0].innerRect;
    const int y = (plot.top + plot.bottom) / 2;
    std::string text;
    // Each of these characters takes 2 bytes in GBK but 3 in UTF-8, so the limit that matters is
    // on the 150 bytes stored and not on the 225 typed.
    for (int i = 0; i < 75; ++i) text += "字";  // 150 bytes in GBK
    const std::string gbk = plat::Utf8ToGbk(text);
    ASSERT_EQ(gbk.size(), 150u);
    const int saved = g_DefaultLine;
    for (int def : {0, 1}) {
        SCOPED_TRACE(def);
        g_DefaultLine = def;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            ctx.SetItemText(CTextToolDlg::kTextId, text);
            ctx.Press(IDOK);
        });
        // The lines of both rounds stay in the store, so the count is compared with the one taken
        // just before, and the new line is read as the last row.
        const int before = g_DrawLineStore.GetCount();
        ResetLineState(u->lineState);
        u->lineState.activeTool = kToolText;
        u->lineState.placing = 1;
        u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(200, y));
        u->ProcessMsg(WM_LBUTTONUP, 0, Lp(200, y));
        ASSERT_EQ(g_DrawLineStore.GetCount(), before + 1);
        DrawLineRecord* rows = nullptr;
        const int n = g_DrawLineStore.GetLines(&rows);
        // The record is looked at as raw bytes, so the check is on where the text lies and on its
        // terminator at 37 + 150, without help from the function that reads a text back.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&rows[n - 1]);
        EXPECT_EQ(std::memcmp(bytes + 37, gbk.data(), gbk.size()), 0);
        EXPECT_EQ(bytes[37 + 150], 0);
    }
    // An empty text after trimming stores nothing.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        ctx.SetItemText(CTextToolDlg::kTextId, "   ");
        ctx.Press(IDOK);
        // If OK does not close the dialog on an empty text, it is cancelled here; otherwise the
        // click would never return.
        if (!ctx.Done()) ctx.End(IDCANCEL);
    });
    const int before = g_DrawLineStore.GetCount();
    ResetLineState(u->lineState);
    u->lineState.activeTool = kToolText;
    u->lineState.placing = 1;
    u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(220, y));
    u->ProcessMsg(WM_LBUTTONUP, 0, Lp(220, y));
    EXPECT_EQ(g_DrawLineStore.GetCount(), before);
    g_DefaultLine = saved;
}

}  // namespace
}  // namespace klinetest
namespace klinetest {
TEST(KLineMenuResourceTest, TheChartMenuParses) {
    RegisterProgramResources();
    plat::Menu m;
    std::string err;
    const std::string text = plat::LoadTextResource(plat::GetResourceModule(), 472, plat::RT_MENU);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(m.LoadFromText(text, &err)) << err;
    // Counts the entries of the top level only; rows inside sub-menus are not part of the 9.
    EXPECT_EQ(m.GetMenuItemCount(), 9);
}
}  // namespace klinetest

namespace klinetest {
namespace {

TEST_F(KLineMouseKeysTest, TheViewsCancelEndsThePlacingAndTheDragButKeepsTheSelection) {
    auto u = Chart(200);
    const plat::Rect plot = u->panes[0].innerRect;
    const int y = (plot.top + plot.bottom) / 2;
    ResetLineState(u->lineState);
    u->lineState.activeTool = kToolSegment;
    u->lineState.placing = 1;
    u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(100, y));  // the first anchor: the cursor kept in the pane
    plat::Rect clip;
    ASSERT_TRUE(plat::GetClipCursor(clip));
    // A free cursor also reports a rectangle, only a very large one. A width below 10000 shows
    // that the pane really holds the cursor.
    ASSERT_LT(clip.Width(), 10000);
    // A drag is set up by hand beside the placing, so that one cancel has both to end. The
    // selected flag is there to show what must survive it.
    u->selection.selected = 1;
    u->selection.dragging = 1;
    u->selection.pane = 0;
    u->CancelDrawing();
    EXPECT_FALSE(u->lineState.placing);
    EXPECT_EQ(u->lineState.activeTool, 0);
    const int draftTool = u->lineDraft.toolId;  // packed record: read by value
    EXPECT_EQ(draftTool, 0);
    EXPECT_EQ(u->selection.dragging, 0);
    EXPECT_EQ(u->selection.selected, 1);
    plat::Rect after;
    plat::GetClipCursor(after);
    EXPECT_GT(after.Width(), clip.Width()) << "the clip is released";
    // The release that follows stores nothing.
    const int before = g_DrawLineStore.GetCount();
    // Without the cancel this release would be the second anchor of the segment and would store a
    // line.
    u->ProcessMsg(WM_LBUTTONUP, 0, Lp(200, y));
    EXPECT_EQ(g_DrawLineStore.GetCount(), before);
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

// Gives a picture of its own, which later painting on the screen does not change.
plat::Bitmap Whole(const plat::Bitmap& b) { return b.Copy(plat::Rect{0, 0, b.Width(), b.Height()}); }

// Records the commands a window is sent.
class CommandSink : public plat::Window {
public:
    // Notes the command and then passes the message on, so the window otherwise behaves as usual.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND) commands.push_back(static_cast<UINT>(wp));
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<UINT> commands;
};

TEST_F(KLineMouseKeysTest, ZoomingOutPastTheHostsBarsAsksOnceForOlderOnes) {
    auto u = LoadedChart();
    // Only a chart fed by the host can ask for older bars; one that reads local files would make
    // the count below meaningless.
    ASSERT_FALSE(u->UseLocalData(u->isExtended));
    u->historyComplete = 0;
    // Three slots past the bars is just where the next step of zooming out finds no more bars to
    // show. historyComplete at 0 tells the chart that older ones may still exist.
    u->slotCount = u->barCount + 3;
    const std::size_t before = BarAsks().size();
    Key(*u, VK_DOWN);
    EXPECT_TRUE(u->requestPending);
    Key(*u, VK_DOWN);  // while it is on its way: nothing more
    // Waits for the answer before counting, so that an ask sent late by the second key press would
    // be counted too.
    ASSERT_TRUE(WaitIdle(*u));
    EXPECT_EQ(BarAsks().size(), before + 1);
}

TEST_F(KLineMouseKeysTest, TheViewButtonsSendTheirCommands) {
    auto u = Chart(200);
    // Two separate receivers show who gets which command: the first button addresses the chart's
    // own view, the second the main window.
    CommandSink view, frame;
    ASSERT_TRUE(view.CreateEx(0, "QOVA_KLineViewSink", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    ASSERT_TRUE(frame.CreateEx(0, "QOVA_KLineViewSink", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    const HWND savedFrame = g_pMainFrame.load();
    g_pMainFrame = frame.hwnd();
    plat::Window* savedView = u->ownerView;
    u->ownerView = &view;
    u->panelRect1 = plat::Rect{700, 2, 716, 14};
    u->panelRect2 = plat::Rect{720, 2, 736, 14};
    u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(705, 8));
    u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(725, 8));
    // The commands may be waiting in the queue, so it is emptied before the lists are compared.
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(view.commands, std::vector<UINT>{4021});
    EXPECT_EQ(frame.commands, std::vector<UINT>{1928});
    EXPECT_FALSE(u->leftDown) << "a button press starts no gesture";
    // Both pointers are put back before the two windows are destroyed, so neither the chart nor
    // the program is left pointing at a window that is gone.
    u->ownerView = savedView;
    g_pMainFrame = savedFrame;
    view.DestroyWindow();
    frame.DestroyWindow();
}

TEST_F(KLineMouseKeysTest, TheRubberBoxAndTheDividerLineLeaveNoTrailBehind) {
    auto u = Chart(200, 3);
    // Drops any gesture in progress and paints the chart anew. The flags have to go first, so that
    // the fresh picture carries no box or line and the next drag has none to remove.
    auto clean = [&] {
        u->boxActive = u->boxShown = 0;
        u->dividerDrag = 0;
        u->ProcessMsg(UNIT_PAINT, 0, 0);
        u->lastMouse = plat::Point{0, 0};
    };
    const plat::Rect plot = u->panes[2].innerRect;
    const plat::Point from{plot.left + 40, plot.top + 10};
    const plat::Point a{plot.left + 300, plot.bottom - 10}, b{plot.left + 160, plot.top + 30};
    clean();
    const plat::Bitmap before = Whole(Screen());
    u->ProcessMsg(WM_RBUTTONDOWN, 0, Lp(from.x, from.y));
    u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(a.x, a.y));
    u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(b.x, b.y));
    const plat::Bitmap twoSteps = Whole(Screen());
    clean();
    u->ProcessMsg(WM_RBUTTONDOWN, 0, Lp(from.x, from.y));
    u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(b.x, b.y));
    const plat::Bitmap straight = Whole(Screen());
    SaveScreen("kline_rubber_box");
    // The plot (the axis labels follow the last point either way).
    const plat::Rect area = u->panes[2].innerRect;
    // The box is drawn by XOR, so drawing it a second time in the same place removes it: p ^ c ^ c
    // = p. Going by way of the first corner must therefore give the same pixels as going straight
    // to the second.
    EXPECT_TRUE(twoSteps.Copy(area).SamePixels(straight.Copy(area)));
    // The box's edge is the chart XORed with background ^ text colour; past the first corner nothing.
    // Colour words 0 (background) and 9 (chart text).
    const COLORREF xorColour = SchemeColor(0) ^ SchemeColor(9);
    const int midX = (from.x + b.x) / 2;
    EXPECT_EQ(straight.GetPixel(midX, b.y), before.GetPixel(midX, b.y) ^ xorColour);
    // This is the height where the lower edge of the box stood for the first corner; the pixel has
    // to be back to what it was before the drag.
    EXPECT_EQ(straight.GetPixel(midX, a.y), before.GetPixel(midX, a.y));
    u->ProcessMsg(WM_RBUTTONUP, 0, Lp(b.x, b.y));

    // The divider under pane 0, dragged to two heights or straight to the second.
    clean();
    const int divider = u->panes[0].outerRect.bottom;
    const int x = (u->panes[0].outerRect.left + u->panes[0].outerRect.right) / 2;
    const plat::Bitmap beforeLine = Whole(Screen());
    u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(x, divider));
    ASSERT_TRUE(u->dividerDrag);
    u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(x, divider + 40));
    u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(x, divider + 20));
    const plat::Bitmap lineTwo = Whole(Screen());
    clean();
    u->ProcessMsg(WM_LBUTTONDOWN, 0, Lp(x, divider));
    u->ProcessMsg(WM_MOUSEMOVE, 0, Lp(x, divider + 20));
    const plat::Bitmap lineStraight = Whole(Screen());
    SaveScreen("kline_divider_line");
    // Leaves out the value axis on the right and the strip of 16 pixels at the bottom, so only the
    // chart itself is compared.
    const plat::Rect chartArea{0, 0, u->unitRect.right - u->axisWidth, u->unitRect.bottom - 16};
    EXPECT_TRUE(lineTwo.Copy(chartArea).SamePixels(lineStraight.Copy(chartArea)));
    // The divider's line is XORed with the text colour alone, unlike the box, whose colour also
    // has the background mixed in.
    EXPECT_EQ(lineStraight.GetPixel(x, divider + 20), beforeLine.GetPixel(x, divider + 20) ^ SchemeColor(9));
    EXPECT_EQ(lineStraight.GetPixel(x, divider + 40), beforeLine.GetPixel(x, divider + 40));
    // The drag is dropped by hand. A release would carry it out and move the divider.
    u->dividerDrag = 0;
    u->leftDown = 0;
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

TEST_F(KLineMouseKeysTest, ThePeriodBoxAndAnOverlaidCandleHaveTheirOwnMenus) {
    auto u = Chart(200, 3);
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    // Read after a paint, so that the rectangle belongs to the title line now on the screen.
    const plat::Rect box = u->periodBoxRect;
    ASSERT_FALSE(box.IsEmpty());
    const std::string periods = ContextMenuAt(*u, box.left + box.Width() / 2, box.top + box.Height() / 2);
    EXPECT_EQ(periods.rfind("1分钟图 #4200\n5分钟图 #4201\n", 0), 0u) << periods;
    EXPECT_NE(periods.find("年线图 #4211\n"), std::string::npos);

    // An overlaid instrument a whole price above the chart's own bars.
    const InstrumentRecord* other = g_pStockDataManager->GetStockByIndex(share + 1);
    ASSERT_NE(other, nullptr);
    // The flag is raised only while the instance is made: it turns the ordinary candle indicator
    // into an overlay, as its name OVERLAPK confirms, and must not affect later ones.
    u->overlapMode = 1;
    IndicatorInstance* overlay = u->CreateIndicatorForCode(kInstKLine, "STANDK", other->code, other->market);
    u->overlapMode = 0;
    ASSERT_NE(overlay, nullptr);
    ASSERT_STREQ(overlay->name, "OVERLAPK");
    ChartPane& main = u->panes[0];
    // The overlay is the last instance of pane 0. The calls to ValueToY below pass its index,
    // instanceCount - 1, so that its own scale is used.
    main.instances[main.instanceCount++] = overlay;
    u->AllocIndicatorLines(overlay, u->barCount);
    overlay->bars.resize(static_cast<std::size_t>(u->barCount));
    for (int i = 0; i < u->barCount; ++i) {
        BarRecord b = u->MainBars()[i];
        // A candle is 0.8 tall, so raising it by 1.0 leaves a gap of 0.2 to the chart's own candle
        // of the same bar. The middle of the overlay can then not be taken for the main one.
        b.open += 1.0f, b.high += 1.0f, b.low += 1.0f, b.close += 1.0f;
        overlay->bars[static_cast<std::size_t>(i)] = b;
    }
    u->overlayCount = 1;
    u->hasOverlay = 1;
    // The overlay's own range has to be known before the pane's, which is worked out from its
    // instances; otherwise the raised candles could fall outside the plot.
    u->CalcInstanceRange(overlay, u->firstVisible);
    u->CalcPaneRange(0);
    const int k = 40;
    const BarRecord& ob = overlay->bars[static_cast<std::size_t>(u->firstVisible + k)];
    const int y = (u->ValueToY(0, ob.high, main.instanceCount - 1) + u->ValueToY(0, ob.low, main.instanceCount - 1)) / 2;
    ASSERT_TRUE(u->HitTest(u->visibleX[k], y));
    ASSERT_EQ(u->selection.kind, kInstKLine);
    EXPECT_EQ(ContextMenuAt(*u, u->visibleX[k], y), "删除叠加品种\tCtrl+G #571\n");
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

TEST_F(KLineMouseKeysTest, ASignalArrowIsHitOnlyWhereItsOutputIsAboveATenth) {
    auto u = Chart(200, 3);
    const int trading = Number("MACD", 2);
    ASSERT_GE(trading, 0);
    u->ProcessMsg(kMsgApplySignalSet, 1, trading);
    u->signalsShown = 1;
    IndicatorInstance* ts = nullptr;
    int item = -1;
    for (int k = 0; k < u->panes[0].instanceCount; ++k)
        if (u->panes[0].instances[k]->type == kInstTrading) ts = u->panes[0].instances[k], item = k;
    ASSERT_NE(ts, nullptr);
    const int k = 50;
    const int bar = u->firstVisible + k;
    const int x = u->visibleX[k];
    const BarRecord b = u->MainBars()[bar];
    const int bl = u->ValueToY(0, b.low, 0);
    // Clears the other outputs at this bar, so that any arrow found there comes from output 0.
    for (int line = 0; line < ts->lineCount; ++line) ts->lines[line][bar] = 0.0f;
    struct Case {
        float value;
        bool hit;
    };
    // Only the size of the value counts, not its sign: exactly 0.1 either way is no signal, 0.11
    // and -0.5 are.
    for (const Case& c : {Case{0.1f, false}, Case{-0.1f, false}, Case{0.11f, true}, Case{-0.5f, true}}) {
        SCOPED_TRACE(c.value);
        ts->lines[0][bar] = c.value;  // 多头买入, drawn 8 below the low
        // At this point HitTest may also find something else, such as a line of the main
        // indicator, so the kind decides whether the arrow was hit.
        const bool hit = u->HitTest(x, bl + 8) && u->selection.kind == kInstTrading;
        EXPECT_EQ(hit, c.hit);
        if (hit) EXPECT_EQ(u->selection.instanceIndex, item);
    }
    // Five pixels from the arrow still hits, six not.
    ts->lines[0][bar] = 1.0f;
    // The arrow is 8 below the low, so 13 is 5 pixels beyond it and 14 is 6.
    EXPECT_TRUE(u->HitTest(x, bl + 13) && u->selection.kind == kInstTrading);
    EXPECT_FALSE(u->HitTest(x, bl + 14) && u->selection.kind == kInstTrading);
}

TEST_F(KLineMouseKeysTest, AnOverlaidCandleOnAMinuteChartShowsItsTimeFourPricesAndTheVolume) {
    auto u = Chart(200, 3);
    u->period = 0;  // 5分钟
    const InstrumentRecord* other = g_pStockDataManager->GetStockByIndex(share + 1);
    ASSERT_NE(other, nullptr);
    u->overlapMode = 1;
    IndicatorInstance* overlay = u->CreateIndicatorForCode(kInstKLine, "STANDK", other->code, other->market);
    u->overlapMode = 0;
    ASSERT_NE(overlay, nullptr);
    ChartPane& main = u->panes[0];
    main.instances[main.instanceCount++] = overlay;
    u->AllocIndicatorLines(overlay, u->barCount);
    overlay->bars.resize(static_cast<std::size_t>(u->barCount));
    for (int i = 0; i < u->barCount; ++i) {
        BarRecord b = u->MainBars()[i];
        b.open += 1.0f, b.high += 1.0f, b.low += 1.0f, b.close += 1.0f;
        // 2026-03-18 (22 years after 2004), 10:35 + 5 minutes a bar.
        b.date = static_cast<std::uint32_t>((22 * 2048 + 318) | ((635 + 5 * (i % 20)) << 16));
        b.volume = 123456;
        overlay->bars[static_cast<std::size_t>(i)] = b;
    }
    // With the overlay flag off the tip begins with the time; the next test has it on and finds
    // the instrument's name in front.
    u->hasOverlay = 0;
    u->CalcInstanceRange(overlay, u->firstVisible);
    u->CalcPaneRange(0);
    const int k = 40;
    const int bar = u->firstVisible + k;
    const BarRecord& ob = overlay->bars[static_cast<std::size_t>(bar)];
    const int y = (u->ValueToY(0, ob.high, main.instanceCount - 1) + u->ValueToY(0, ob.low, main.instanceCount - 1)) / 2;
    ASSERT_TRUE(u->BuildHoverTip(u->visibleX[k], y));
    // Repeats the time rule used for the bars: a bar whose index leaves 5 gives 635 + 25 = 660,
    // shown as 11:00.
    const int minute = 635 + 5 * (bar % 20);
    char expected[256];
    const int d = u->priceDecimals;
    // The number of decimals comes from the chart, so the format is put together at run time.
    // Prices take at least 6 places and the volume 9, both padded on the left.
    std::string fmt = "3月18日%02d:%02d\n开盘:%6." + std::to_string(d) + "f\n最高:%6." + std::to_string(d) + "f\n最低:%6." +
                      std::to_string(d) + "f\n收盘:%6." + std::to_string(d) + "f\n总量:%9d";
    std::snprintf(expected, sizeof expected, fmt.c_str(), minute / 60, minute % 60, static_cast<double>(ob.open),
                  static_cast<double>(ob.high), static_cast<double>(ob.low), static_cast<double>(ob.close), 123456);
    EXPECT_EQ(u->tipText, expected);
}

// The overlay comes back from the remembered set of a chart that was in
// percentage coordinates; its 5-minute bars are read from its local file.
TEST_F(KLineMouseKeysTest, AnOverlayRestoredFromAPercentageSetTipsItsLocalFiveMinuteBar) {
    const InstrumentRecord* other = g_pStockDataManager->GetStockByIndex(share + 1);
    ASSERT_NE(other, nullptr);
    // Two days of 48 bars, 2026-03-17 and 18: 09:35 .. 11:30 and 13:05 .. 15:00
    // (enough for every average of the main indicator to have a value).
    std::vector<int> minutes;
    for (int m = 575; m <= 690; m += 5) minutes.push_back(m);
    for (int m = 785; m <= 900; m += 5) minutes.push_back(m);
    ASSERT_EQ(minutes.size(), 48u);
    std::vector<datatest::Bar> file;
    std::vector<BarRecord> mainBars;
    for (std::size_t i = 0; i < 96; ++i) {
        const std::uint32_t date = datatest::MinuteDate(2026, 3, i < 48 ? 17 : 18, minutes[i % 48]);
        // Closes run from 20.0 to 29.5 while the main bars stay below 11.2, and no two bars of the
        // file share a price, so a wrong bar would show at once in the tip.
        const double c = 20.0 + static_cast<double>(i) * 0.1;  // rising: clear of the main candles
        // The volume carries the bar's position as well: 7000 + i, so bar 90 must show 7090.
        file.push_back({date, c - 0.1, c + 0.5, c - 0.4, c, 1.0e6f, 7000 + static_cast<std::uint32_t>(i), 0, 0});
        BarRecord b{};
        b.date = date;
        b.open = 10.0f + static_cast<float>(i % 7) * 0.1f;
        b.close = b.open + 0.2f;
        b.high = b.close + 0.3f;
        b.low = b.open - 0.3f;
        b.volume = 1000;
        b.amount = 1e6f;
        mainBars.push_back(b);
    }
    const std::string path = MinuteFilePath(other->market, other->code);
    ASSERT_FALSE(path.empty());
    // The folder may not exist yet in the test's home. The file has to be there before
    // RestoreOverlays, which reads the overlay's bars from it.
    plat::CreateFolders(plat::FolderOf(path));
    ASSERT_TRUE(plat::WriteFileReplace(path, datatest::BarFile(file)));
    KindRow(GetUnitStockKind(share)).paneCount = 3;
    auto u = MakeChart();
    Show(*u, share);
    u->period = 0;  // 5分钟
    u->slotCount = 100;
    FillBars(*u, mainBars);
    // The chart starts in ordinary coordinates, so the 3 found after the restore can only have
    // come from the remembered set.
    ASSERT_EQ(u->axisMode, 0);
    // The remembered set: percentage coordinates and the other instrument.
    std::memset(&g_OverlaySet, 0, sizeof g_OverlaySet);
    g_OverlaySet.axisMode = 3;
    g_OverlaySet.count = 1;
    g_OverlaySet.markets[0] = static_cast<std::uint16_t>(other->market);
    std::memcpy(g_OverlaySet.codes[0], other->code, 6);
    u->RestoreOverlays();
    // The set is global. It is cleared again at once, so that charts made later do not bring this
    // overlay back.
    std::memset(&g_OverlaySet, 0, sizeof g_OverlaySet);
    EXPECT_EQ(u->axisMode, 3) << "the set's coordinates come back with it";
    ChartPane& main = u->panes[0];
    ASSERT_GE(main.instanceCount, 2);
    IndicatorInstance* overlay = main.instances[main.instanceCount - 1];
    ASSERT_EQ(overlay->type, kInstKLine);
    u->CalcPaneRange(0);
    // Bar 90 is 14:35 of the 18th in the file: close 20 + 90 x 0.1 = 29.00.
    const int bar = 90;
    // The bar is fixed by its place in the file, so its slot follows from where the window starts;
    // the two assertions make sure that it is visible.
    const int k = bar - u->firstVisible;
    ASSERT_GE(k, 0);
    ASSERT_LT(k, u->visibleCount);
    const BarRecord& ob = overlay->bars[static_cast<std::size_t>(bar)];
    ASSERT_FLOAT_EQ(ob.close, 29.0f);
    const int y = (u->ValueToY(0, ob.high, main.instanceCount - 1) + u->ValueToY(0, ob.low, main.instanceCount - 1)) / 2;
    ASSERT_TRUE(u->BuildHoverTip(u->visibleX[k], y));
    ASSERT_EQ(u->priceDecimals, 2);
    // With an overlay on the chart the tip begins with the overlaid instrument's name.
    const std::string name = plat::GbkToUtf8(std::string(other->name, strnlen(other->name, sizeof other->name)));
    // Bar 90 is entry 90 - 48 = 42 of the second day: 18 steps into the afternoon, 785 + 18 x 5 =
    // 875 minutes, which is 14:35. From the close of 29.00 follow open 28.90, high 29.50 and low
    // 28.60. The prices stay absolute although the coordinates are percentages.
    EXPECT_EQ(u->tipText, name + "\n3月18日14:35\n开盘: 28.90\n最高: 29.50\n最低: 28.60\n收盘: 29.00\n总量:     7090");
    // Removes the file, so that later tests with the same instrument do not find these bars.
    std::remove(path.c_str());
}

}  // namespace
}  // namespace klinetest
