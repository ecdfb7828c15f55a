// The intraday chart as an object: its registration as unit type 0, what a new
// chart takes from the options, its switch windows and buttons, the axis-centre
// mode it leaves behind, and the end of a drawing.
#include <gtest/gtest.h>

#include "controls/color_table.h"
#include "core/chart_settings.h"
#include "core/user_options.h"
#include "intraday/intraday_units.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "platform/messages.h"
#include "units/base/placeholder_unit.h"
#include "units/base/unit_factory.h"

using namespace zsttest;

namespace {

// Each test builds charts through the fixture's Make or Info, drives them with ProcessMsg or
// simulated mouse input, and reads the chart's open fields or what the fixture's view and frame
// have recorded. Options live in g_ globals that a chart reads while it is being made, so a test
// sets them before Make; changing them later would not show in that chart. One global also flows
// the other way, as a chart writes its axis-centre mode back when destroyed. Charts are held by
// owning pointers, which makes reset() the moment of closing.
class ZstUnitTest : public IntradayTest {};

TEST_F(ZstUnitTest, RegisteredAsUnitTypeZero) {
    UnitCreateInfo info = Info(0);
    // Type 0 must still be unregistered here: the factory then answers with a placeholder instead
    // of null. Moving this below RegisterIntradayUnits() would make both checks fail.
    std::unique_ptr<UnitBase> before(CreateUnitOfType(info));
    EXPECT_NE(dynamic_cast<PlaceholderUnit*>(before.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ZST_UNIT*>(before.get()), nullptr);
    before.reset();

    RegisterIntradayUnits();
    std::unique_ptr<UnitBase> unit(CreateUnitOfType(info));
    // Only a borrowed view of the object; unit keeps the ownership.
    auto* zst = dynamic_cast<ZST_UNIT*>(unit.get());
    ASSERT_NE(zst, nullptr);
    EXPECT_EQ(zst->unitStyle, 0);
    EXPECT_EQ(zst->ownerView, &view);
    EXPECT_EQ(unit->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0), 1);
    EXPECT_EQ(unit->ProcessMsg(UNIT_GET_STOCK, 0, 0), share);
    // Other types keep their classes.
    info.unitType = 1;
    std::unique_ptr<UnitBase> kline(CreateUnitOfType(info));
    EXPECT_EQ(dynamic_cast<ZST_UNIT*>(kline.get()), nullptr);
}

TEST_F(ZstUnitTest, AxisWidthsByStyleAndOption) {
    struct Case {
        int style, emptyLeft, left, right;
    };
    // Only style 50 with the option on loses its left axis. Styles 0, 51 and 4 keep 55 with the
    // same option, and style 50 gets 55 back when it is off.
    for (const Case& c : {Case{50, 1, 0, 51}, Case{50, 0, 55, 51}, Case{0, 1, 55, 51}, Case{51, 1, 55, 51},
                          Case{4, 1, 55, 51}}) {
        // The trace number joins both inputs: style 50 with option 1 shows as 501, with option 0
        // as 500.
        SCOPED_TRACE(c.style * 10 + c.emptyLeft);
        g_EmptyMulZSTLeft = c.emptyLeft;
        auto u = Make(c.style, share);
        EXPECT_EQ(u->layout.leftAxisWidth, c.left);
        EXPECT_EQ(u->layout.rightAxisWidth, c.right);
    }
    auto u = Make(0, share);
    // Indexed by mode: 1 drops the left axis, 2 the right, 3 both, while 0 and 4 show both. One
    // chart goes through all the modes, so a width set to 0 must also come back: mode 2 needs 55
    // on the left just after mode 1 cleared it.
    const int expected[][2] = {{55, 51}, {0, 51}, {55, 0}, {0, 0}, {55, 51}};
    for (int mode = 0; mode <= 4; ++mode) {
        u->SetYAxisMode(mode);
        EXPECT_EQ(u->layout.leftAxisWidth, expected[mode][0]) << mode;
        EXPECT_EQ(u->layout.rightAxisWidth, expected[mode][1]) << mode;
    }
}

TEST_F(ZstUnitTest, IndicatorNamesAndInputFromTheOptions) {
    g_ZstZb = "KDJ";
    g_ZstZb_QH = "VOL";
    struct Case {
        int hasMain;
        const char* mainName;
        int shown;
    };
    for (const Case& c : {Case{1, "", 0}, Case{1, "BOLL", 1}, Case{0, "BOLL", 0}}) {
        SCOPED_TRACE(c.mainName);
        g_HasZstMainZb = c.hasMain;
        g_ZstMainZb = c.mainName;
        auto u = Make(0, share);
        // The name is copied even when the flag forbids showing it: with hasMain 0 and "BOLL",
        // shown is 0 but mainIndicator still reads "BOLL".
        EXPECT_EQ(u->overlays.mainIndicatorShown, c.shown);
        EXPECT_EQ(u->mainIndicator, c.mainName);
        EXPECT_EQ(u->lowerIndicator, "KDJ");
        EXPECT_EQ(u->lowerIndicatorFutures, "VOL");
    }
    // The small charts of the extension area get no indicator input.
    for (int style : {0, 1, 4, 12, 50, 51, 52}) {
        auto u = Make(style, share);
        EXPECT_EQ(u->indicatorInput != nullptr, style < 51) << style;
    }
}

TEST_F(ZstUnitTest, NewChartStartsWithItsDefaults) {
    g_CodeTablesStale = 1;
    auto u = Make(0, -1);
    EXPECT_EQ(u->data.wholeDay, 1);
    EXPECT_EQ(u->layout.sessionCount, 1);
    EXPECT_EQ(u->layout.priceGrid, 1);
    EXPECT_DOUBLE_EQ(u->layout.pixelsPerMinute, 1.0);
    EXPECT_EQ(u->overlays.pastDays, 1);
    // Compared as floats because 0.0001 has no exact binary form.
    EXPECT_FLOAT_EQ(u->layout.alertUpper, -0.0001f);
    EXPECT_FLOAT_EQ(u->layout.alertLower, -0.0001f);
    // The fields expected to be -1 need an explicit start value; plain zero initialisation would
    // fail here.
    EXPECT_EQ(u->cursor.rangeStart, -1);
    EXPECT_EQ(u->cursor.rangeEnd, -1);
    EXPECT_EQ(u->data.lastMinuteIndex, -1);
    EXPECT_EQ(u->data.lastRefreshTime, -1);
    EXPECT_EQ(u->marks.selected, -1);
    EXPECT_EQ(u->trading.hoveredOrder, -1);
    EXPECT_EQ(u->trading.selectedPreset, -1);
    EXPECT_EQ(u->trading.copiedOrder, -1);
    EXPECT_EQ(u->trading.block.mode, -1);
    EXPECT_EQ(u->data.extQuoteBeforeDay, 1);
    EXPECT_TRUE(u->tip.IsWindow());
    EXPECT_TRUE(u->tradeTip.IsWindow());
}

TEST_F(ZstUnitTest, SwitchWindowsAreChildrenOfTheView) {
    auto u = Make(0, share, 2);
    ASSERT_NE(u->tabBar, nullptr);
    EXPECT_EQ(u->tabBar->GetDlgCtrlID(), 215);
    EXPECT_EQ(u->tabBar->Style(), 2);
    EXPECT_EQ(u->tabBar->GetParent(), &view);
    EXPECT_EQ(u->tabBar->ItemCount(), 0);  // unit 2 gets no tabs
    const char* texts[] = {"+", "-", "O"};
    const char* tips[] = {"增加多日分时图天数", "减少多日分时图天数", "后退至上一界面"};
    const UINT messages[] = {1175, 1176, 1177};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QOVA_SwitchEx* b = u->buttons[i].get();
        ASSERT_NE(b, nullptr);
        // Consecutive control ids: 254 for "+", 255 for "-" and 256 for "O".
        EXPECT_EQ(b->GetDlgCtrlID(), 254 + i);
        EXPECT_EQ(b->Style(), 1);
        ASSERT_EQ(b->ItemCount(), 1);
        EXPECT_EQ(b->Item(0).text, texts[i]);
        EXPECT_EQ(b->Item(0).tooltip, tips[i]);
        EXPECT_EQ(b->Item(0).message, UM_UNIT_FORWARD);
        // The item's message only asks the view to forward; wParam carries the chart's own message
        // and lParam the unit it is for. For "-" that is 1176 and 2.
        EXPECT_EQ(b->Item(0).wParam, messages[i]);
        EXPECT_EQ(b->Item(0).lParam, 2);  // the unit's number
        EXPECT_EQ(b->GetCurSel(), kSwitchNoSelection);
        EXPECT_EQ(b->Colour(0), SchemeColor(0));
    }
    // Without a view window there is nothing to make them in.
    UnitCreateInfo info = Info(0);
    info.ownerView = nullptr;
    ZST_UNIT bare(info);
    // With these pointers null, the stock, rectangle and paint handlers must still answer 1, so
    // none of them may use the bar or the buttons unchecked.
    EXPECT_EQ(bare.tabBar, nullptr);
    EXPECT_EQ(bare.buttons[0], nullptr);
    EXPECT_EQ(bare.ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(share), 0), 1);
    EXPECT_EQ(bare.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(300, 200)), 1);
    EXPECT_EQ(bare.ProcessMsg(UNIT_PAINT, 0, 0), 1);
}

TEST_F(ZstUnitTest, ClickingTheButtonsForwardsTheirMessagesThroughTheView) {
    auto u = Make(0, share);
    ASSERT_TRUE(u->tabBarShown);
    // The buttons stand at right - 51, - 35 and - 19 below the unit (unit right 320, bottom 230).
    const int xs[] = {320 - 51 + 8, 320 - 35 + 8, 320 - 19 + 10};
    // The client x values come to 277, 293 and 309, with y at 239, just under the unit's bottom
    // edge. Input is given in screen coordinates, hence the conversion.
    for (int x : xs) {
        plat::Point p{x, 230 + 9};
        view.ClientToScreen(p);
        plat::input::MouseMove(p);
        plat::input::Click(VK_LBUTTON, p);
        Pump();
        loop->AdvanceTime(600);
    }
    // The whole list is compared, so a repeated or reordered message fails too. The last value is
    // 0 because this chart was made as unit 0.
    const std::vector<Got> expected = {{UM_UNIT_FORWARD, 1175, 0}, {UM_UNIT_FORWARD, 1176, 0},
                                       {UM_UNIT_FORWARD, 1177, 0}};
    EXPECT_EQ(view.Of(UM_UNIT_FORWARD), expected);
}

TEST_F(ZstUnitTest, TheClosingChartLeavesItsAxisCentreMode) {
    g_ZstAxisCentreMode = 1;
    auto a = Make(0, share);
    EXPECT_EQ(a->data.axisCentreMode, 1);
    // Differs from the global on purpose: the new value reaches g_ZstAxisCentreMode only when the
    // chart is destroyed, and the next chart made starts from it. The second half runs 0 to 1, so
    // writing back a constant could not pass.
    a->data.axisCentreMode = 0;
    a.reset();
    EXPECT_EQ(g_ZstAxisCentreMode, 0);
    auto b = Make(0, share);
    EXPECT_EQ(b->data.axisCentreMode, 0);
    b->data.axisCentreMode = 1;
    b.reset();
    EXPECT_EQ(g_ZstAxisCentreMode, 1);
}

TEST_F(ZstUnitTest, CancelDrawingEndsThePlacingAndRepaints) {
    auto u = Make(0, share);
    u->drawing.toolArmed = 1;
    u->drawing.toolId = 4110;
    u->drawing.pointsPlaced = 2;
    u->drawing.points[1] = plat::Point{40, 50};
    u->drawing.clip[0] = plat::Rect{1, 2, 3, 4};
    u->drawing.record.toolId = 4110;
    u->drawing.record.value1 = 12.5f;
    plat::Rect clip{0, 0, 100, 100};
    // The cursor clip belongs to the whole desktop, not to the chart, so ending a drawing has to
    // release it as well as clear the fields.
    plat::ClipCursor(&clip);

    constexpr COLORREF kMarker = RGB(1, 2, 3);
    // A marker colour that painting would replace tells a refused paint from a real one: the pixel
    // keeps it after the first UNIT_PAINT and turns to SchemeColor(0) after CancelDrawing.
    view.BackingImage().Fill(kMarker);
    EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 0);  // a tool is armed: no paint
    EXPECT_EQ(view.BackingPixel(100, 100), kMarker);

    u->CancelDrawing();
    EXPECT_EQ(u->drawing.toolArmed, 0);
    EXPECT_EQ(u->drawing.toolId, 0);
    EXPECT_EQ(u->drawing.pointsPlaced, 0);
    EXPECT_EQ(u->drawing.points[1], plat::Point{});
    EXPECT_TRUE(u->drawing.clip[0].IsEmpty());
    // The EXPECT macros bind their arguments by reference, which a packed member does not allow.
    const int tool = u->drawing.record.toolId;  // packed: copy before comparing
    const float value = u->drawing.record.value1;
    EXPECT_EQ(tool, 0);
    EXPECT_EQ(value, 0.0f);
    plat::Rect now;
    ASSERT_TRUE(plat::GetClipCursor(now));
    EXPECT_NE(now, clip);  // the whole screen again
    EXPECT_EQ(view.BackingPixel(100, 100), SchemeColor(0));  // painted
    EXPECT_EQ(u->Received(UNIT_PAINT).size(), 2u);  // the refused paint and the one CancelDrawing sent
}

TEST_F(ZstUnitTest, SmallMessages) {
    auto u = Make(0, share);
    // The view's active flag.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kGetActive, 0, 0), 0);
    // Any nonzero value counts as active: 3 goes in and 1 is read back.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kSetActive, 3, 0), 1);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kGetActive, 0, 0), 1);
    EXPECT_EQ(u->ProcessMsg(5091, 1, 0), 0);  // the base's
    // A grid-order price from the order pane, in units of 0.0001.
    u->received.clear();
    EXPECT_EQ(u->ProcessMsg(zstmsg::kGridOrderPrice, 6, 102345), 1);
    EXPECT_FLOAT_EQ(u->trading.gridOrderPrice, 10.2345f);
    // wParam picks the kind of price message. With 6, 102345 becomes 10.2345; with 1 the message
    // is still answered with 1, but 99999 does not replace the stored price.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kGridOrderPrice, 1, 99999), 1);
    EXPECT_FLOAT_EQ(u->trading.gridOrderPrice, 10.2345f);
    EXPECT_EQ(u->ToSelf(UNIT_PAINT).size(), 2u);
    // Button "O": back, through the main frame.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kBack, 0, 0), 1);
    Pump();
    EXPECT_EQ(frame.Commands(), std::vector<WPARAM>{4439});
    // The mines timer waits for the information library.
    u->data.dataReady = 1;
    EXPECT_EQ(u->ProcessMsg(WM_TIMER, zstmsg::kTimerMines, 0), 1);
    // Replies, data and quote messages are the data part's; a reply of any kind is taken.
    EXPECT_EQ(u->ProcessMsg(UNIT_REPLY, 77, 0), 1);
    EXPECT_EQ(u->ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0), 1);
    EXPECT_EQ(u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(share), 0), 1);
    // An overlay chooser left unanswered adds nothing; a click on no hot spot reaches the base.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kAddOverlay, 0, 0), 1);
    // The overlay list is a global, so an entry left by a cancelled chooser would outlive this
    // chart.
    EXPECT_EQ(g_ZstOverlays.count, 0);
    // Mouse messages pack the client position into lParam, so 0 is the point (0, 0).
    EXPECT_EQ(u->ProcessMsg(WM_LBUTTONDOWN, 0, 0), 0);
}

}  // namespace
