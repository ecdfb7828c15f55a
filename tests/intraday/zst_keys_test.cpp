// Keys and characters of the intraday chart: what the view and the main frame
// get, the whole-day switch, Esc and Enter, grid-order prices, the pane-kind
// characters, and the compact chart that leaves them to its host.
#include <gtest/gtest.h>

#include "core/chart_settings.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "platform/messages.h"

using namespace zsttest;

namespace {

class ZstKeysTest : public IntradayTest {};

TEST_F(ZstKeysTest, CtrlArrowsAskTheViewForMoreOrFewerDays) {
    struct Case {
        int multiDay, pastDays;
        UINT key;
        WPARAM command;
    };
    for (const Case& c : {
             Case{0, 1, VK_DOWN, 4871},  // one day: 最近2日
             Case{1, 1, VK_DOWN, 4872},
             Case{1, 3, VK_DOWN, 4874},
             Case{1, 9, VK_DOWN, 4879},  // 最近10日 stays
             Case{0, 1, VK_UP, 4870},    // today stays today
             Case{1, 3, VK_UP, 4872},
             Case{1, 1, VK_UP, 4870},
         }) {
        SCOPED_TRACE(::testing::Message() << c.multiDay << " " << c.pastDays << " " << c.key);
        view.got.clear();
        auto u = Make(0, share);
        u->overlays.multiDayOn = c.multiDay;
        u->overlays.pastDays = c.pastDays;
        EXPECT_EQ(Key(*u, c.key, true), 0);  // then the base
        EXPECT_EQ(view.Commands(), std::vector<WPARAM>{c.command});
        // Without Ctrl nothing is asked.
        view.got.clear();
        Key(*u, c.key);
        EXPECT_TRUE(view.Commands().empty());
    }
}

TEST_F(ZstKeysTest, TabSwitchesTheWholeDayOnTodaysSingleDayOnly) {
    auto u = Make(0, share);
    EXPECT_EQ(Key(*u, VK_TAB), 1);
    EXPECT_EQ(u->data.wholeDay, 0);
    EXPECT_EQ(Key(*u, VK_TAB), 1);
    EXPECT_EQ(u->data.wholeDay, 1);
    u->overlays.multiDayOn = 1;
    EXPECT_EQ(Key(*u, VK_TAB), 1);
    EXPECT_EQ(u->data.wholeDay, 1);
    u->overlays.multiDayOn = 0;
    u->ProcessMsg(UNIT_SET_HISDATE, 20240301, 0);
    EXPECT_EQ(Key(*u, VK_TAB), 1);
    EXPECT_EQ(u->data.wholeDay, 1);
    auto hk = Make(0, hkStock);
    EXPECT_EQ(Key(*hk, VK_TAB), 1);
    EXPECT_EQ(hk->data.wholeDay, 1);
}

TEST_F(ZstKeysTest, EscapeCancelsTheCursorOrLeavesTheKeyToTheView) {
    auto u = Make(0, share);
    u->cursor.rangeStart = 80;
    EXPECT_EQ(Key(*u, VK_ESCAPE), 0);
    EXPECT_EQ(u->cursor.rangeStart, -1);
    u->cursor.tip = 1;
    u->cursor.shown = 1;
    u->cursor.rangeStart = 80;
    u->cursor.rangeEnd = 120;
    u->received.clear();
    EXPECT_EQ(Key(*u, VK_ESCAPE), 1);
    EXPECT_EQ(u->cursor.tip, 0);
    EXPECT_EQ(u->cursor.shown, 0);
    EXPECT_EQ(u->cursor.rangeStart, -1);
    EXPECT_EQ(u->cursor.rangeEnd, -1);
    EXPECT_EQ(u->ToSelf(UNIT_PAINT).size(), 1u);
}

TEST_F(ZstKeysTest, EnterWithoutCursorEntersTheAnalysisChart) {
    auto u = Make(0, share);
    EXPECT_EQ(Key(*u, VK_RETURN), 1);
    Pump();
    EXPECT_EQ(frame.Commands(), std::vector<WPARAM>{4330});
    // Not from the history-day dialog, nor from a custom layout.
    frame.got.clear();
    auto dialogUnit = Make(0, share, 0, 0, 1);
    EXPECT_EQ(Key(*dialogUnit, VK_RETURN), 1);
    auto layoutUnit = Make(0, share, 0, 1, 0);
    EXPECT_EQ(Key(*layoutUnit, VK_RETURN), 1);
    Pump();
    EXPECT_TRUE(frame.Commands().empty());
    EXPECT_TRUE(view.Of(UM_UNIT_NOTIFY).empty());
}

TEST_F(ZstKeysTest, EnterAtTheCursorTellsTheViewItsMinute) {
    auto u = Make(0, share);
    SingleDay(*u);
    u->cursor.tip = 1;
    u->cursor.x = 85;
    u->cursor.y = 60;
    EXPECT_EQ(Key(*u, VK_RETURN), 1);
    Pump();
    EXPECT_EQ(view.Of(UM_UNIT_NOTIFY), (std::vector<Got>{{5087, 1, 599}}));
    EXPECT_TRUE(frame.Commands().empty());
    // Multi-day with the cursor in a past column: nothing.
    view.got.clear();
    MultiDay(*u, 2);
    u->cursor.x = 100;
    u->cursor.y = 60;
    EXPECT_EQ(Key(*u, VK_RETURN), 1);
    EXPECT_TRUE(view.Of(UM_UNIT_NOTIFY).empty());
    // Shift+Enter: the information mines, marked as from the keyboard.
    u->received.clear();
    EXPECT_EQ(Key(*u, VK_RETURN, false, true), 1);
    EXPECT_EQ(u->ToSelf(zstmsg::kMines), (std::vector<Got>{{2259, 0, 0}}));
    EXPECT_EQ(u->marks.keyboardFlag, 1);
}

TEST_F(ZstKeysTest, GridOrderArrowsStepThePriceByOneUnit) {
    g_ChartOrderMode = 1;
    struct Case {
        int stock;
        float step;
    };
    for (const Case& c : {Case{share, 0.01f}, Case{fund, 0.001f}}) {
        SCOPED_TRACE(c.stock);
        auto u = Make(0, c.stock);
        u->trading.gridOrderPrice = 10.0f;
        u->received.clear();
        EXPECT_EQ(Key(*u, VK_UP), 1);
        EXPECT_NEAR(u->trading.gridOrderPrice, 10.0f + c.step, 1e-5);
        EXPECT_EQ(Key(*u, VK_DOWN, true), 1);  // Ctrl does not change days then
        EXPECT_EQ(Key(*u, VK_DOWN), 1);
        EXPECT_NEAR(u->trading.gridOrderPrice, 10.0f - c.step, 1e-5);
        EXPECT_EQ(u->ToSelf(UNIT_PAINT).size(), 3u);
        EXPECT_TRUE(view.Commands().empty());
    }
    // Outside grid-order mode the arrows leave the price.
    g_ChartOrderMode = 0;
    auto u = Make(0, share);
    u->trading.gridOrderPrice = 10.0f;
    Key(*u, VK_UP);
    EXPECT_EQ(u->trading.gridOrderPrice, 10.0f);
}

TEST_F(ZstKeysTest, CharactersStepThePaneKindAndSwitchTheAxis) {
    auto u = Make(0, share, 1);
    u->data.dataReady = 1;
    EXPECT_EQ(u->ProcessMsg(WM_CHAR, '/', 0), 1);
    EXPECT_EQ(u->unitStyle, 1);
    EXPECT_EQ(u->ProcessMsg(WM_CHAR, '*', 0), 1);
    EXPECT_EQ(u->ProcessMsg(WM_CHAR, '*', 0), 1);
    EXPECT_EQ(u->unitStyle, 3);
    EXPECT_EQ(u->ToSelf(zstmsg::kStepPaneKind), (std::vector<Got>{{5094, 0, 0}, {5094, 1, 0}, {5094, 1, 0}}));
    EXPECT_EQ(u->ProcessMsg(WM_CHAR, ';', 0), 1);
    EXPECT_TRUE(view.Commands().empty());  // posted
    Pump();
    EXPECT_EQ(view.Commands(), std::vector<WPARAM>{33234});
    EXPECT_EQ(u->ProcessMsg(WM_CHAR, 'a', 0), 0);  // other characters: the base
}

TEST_F(ZstKeysTest, CompactChartLeavesKeysToItsHost) {
    auto u = Make(50, share);
    u->data.dataReady = 1;
    u->overlays.multiDayOn = 0;
    EXPECT_EQ(Key(*u, VK_DOWN, true), 0);
    EXPECT_EQ(Key(*u, VK_TAB), 0);
    EXPECT_EQ(Key(*u, VK_RETURN), 0);
    EXPECT_EQ(u->data.wholeDay, 1);
    EXPECT_EQ(u->ProcessMsg(WM_CHAR, '/', 0), 1);  // swallowed
    EXPECT_EQ(u->ProcessMsg(WM_CHAR, ';', 0), 1);
    Pump();
    EXPECT_EQ(u->unitStyle, 50);
    EXPECT_TRUE(view.Commands().empty());
    EXPECT_TRUE(frame.Commands().empty());
    // Its rectangle is the base's: the whole height, no tab bar.
    EXPECT_EQ(u->unitRect, (plat::Rect{20, 30, 320, 248}));
    EXPECT_EQ(u->tabBarShown, 0);
}

TEST_F(ZstKeysTest, ShiftArrowsWalkTheMineMarks) {
    auto u = Make(0, share);
    SingleDay(*u);  // a paint keeps the chart's corner where it is
    u->marks.markCount = 3;
    // The pointer already rests at the chart's corner, so no press is spent parking it.
    plat::Rect screen = u->unitRect;
    view.ClientToScreen(screen);
    plat::SetCursorPos(screen.left + u->layout.chartLeft, screen.top + 20);
    const int left[] = {0, 1, 2, 0};
    for (int expected : left) {
        Key(*u, VK_LEFT, false, true);
        EXPECT_EQ(u->marks.selected, expected);
    }
    u->marks.selected = -1;
    const int right[] = {2, 1, 0, 2};
    for (int expected : right) {
        Key(*u, VK_RIGHT, false, true);
        EXPECT_EQ(u->marks.selected, expected);
    }
    // Only in the whole-day display.
    u->data.wholeDay = 0;
    Key(*u, VK_LEFT, false, true);
    EXPECT_EQ(u->marks.selected, 2);
}

}  // namespace
