// The user's orders, pre-set orders and deals on the intraday chart over the
// trading bridge: nothing without a module; with the test module, what is
// loaded, the held quantity, the masked account, the order states and the
// 12 x 12 icons on their 6-pixel cells with the stacking rule; the grid-order
// line and its label.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/status_window.h"
#include "core/chart_settings.h"
#include "core/message_box.h"
#include "core/view_services.h"
#include "intraday/grid_order_marks.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "modules/trade_bridge.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/menu.h"
#include "platform/modal.h"
#include "platform/resources.h"
#include "res/program_resources.h"
#include "support/fake_trade_module.h"
#include "support/testutil.h"
#include "units/base/unit_messages.h"

namespace zsttest {
namespace {

// The snapping rule: a coordinate goes to ((v + 3) / 6) * 6.
int Snap(int v) { return (v + 3) / 6 * 6; }

// The fixture for order, pre-set order and deal marks. Its charts have a fixed price axis, so the
// cell an icon should take can be worked out independently of the icon layout.
class ZstTradingTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        // The marks' switch is global and some tests end with it off, either by a click or through
        // an overfull order list. Each test therefore starts with it on.
        g_ShowBSToken = 1;
        g_DataDate = kToday;
    }
    void TearDown() override {
        // The order mode is global as well; left on, it would put the next test's chart into grid
        // trading.
        g_ChartOrderMode = 0;
        IntradayTest::TearDown();
    }
    // A style-0 chart of the share laid out on one day, prices 9.40..10.60 over y 20..140.
    std::unique_ptr<TracedZst> Chart(int style = 0, int reserved = 0) {
        auto u = Make(style, share, 0, 0, reserved);
        SingleDay(*u);
        // These two values make the scale easy to follow: 1.20 of price over 120 pixels is 0.01 a
        // pixel, so 10.00 lies at y 80 and 10.20 at y 60.
        u->layout.axisCentre = 10.0;
        u->layout.priceHalfRange = 0.6;
        return u;
    }
    // The expected cell of a mark that doesn't stack. The point is clamped first and snapped
    // afterwards: 9.40 gives y 140, the clamp makes it 128, and the snap (131 / 6 * 6) makes it
    // 126.
    static plat::Rect Cell(ZST_UNIT& u, int minute, double price) {
        const ZstLayout& L = u.layout;
        const int x = Snap(std::clamp(u.MinuteToX(minute, -1), L.chartLeft, L.chartRight - 13));
        const int y = Snap(std::clamp(u.PriceToY(price), L.priceTop, L.priceBottom - 12));
        return plat::Rect{x, y, x + 12, y + 12};
    }
    // Moves a cell by whole 6-pixel steps, half an icon's height; a negative count moves it up.
    static plat::Rect Down(plat::Rect r, int steps) {
        r.top += 6 * steps;
        r.bottom += 6 * steps;
        return r;
    }
};

TEST_F(ZstTradingTest, WithoutAModuleNothingIsLoadedOrPlaced) {
    ASSERT_EQ(g_pTradeModule, nullptr);
    auto u = Chart();
    u->LoadTradeMarks();
    EXPECT_EQ(u->trading.orderCount, 0);
    EXPECT_EQ(u->trading.presetCount, 0);
    EXPECT_EQ(u->trading.positionCount, 0);
    // A first byte of 0 means that no account text was loaded.
    EXPECT_EQ(u->trading.fundAccount[0], 0);
    EXPECT_FALSE(IsTradeModuleReady(Record(share)));
    TradeQueryRecord buf[4];
    // Starts at 7 so that the 0 below shows the query overwrote it, even with no module to ask.
    // The account string starts as "x" for the same reason.
    int n = 7;
    QueryTradeRecords(0, Record(share), &n, buf, 4);
    EXPECT_EQ(n, 0);
    std::string account = "x";
    EXPECT_EQ(QueryFundAccount(&account), 0);
    EXPECT_EQ(account, "");
    EXPECT_EQ(CancelTradeOrder(&view, buf[0]), 0);
    EXPECT_FALSE(HasDecisionSignalService());
}

TEST_F(ZstTradingTest, OrdersStackOnTheirCellsUpForHigherPricesDownOtherwise) {
    // Having the fake in scope is enough to give the bridge a module; the tests make no other call
    // to install it.
    FakeTradeModule module;
    // Order times are seconds since midnight, so 10:05 is 36300. The chart counts in minutes, 605
    // for the same time.
    const int t1005 = 10 * 3600 + 5 * 60;
    module.orders = {
        FakeTradeModule::Order(0, t1005, 10.00f, 0, 100),  // its cell
        FakeTradeModule::Order(1, t1005, 10.00f, 0, 100),  // the same price: 6 below
        FakeTradeModule::Order(0, t1005, 10.01f, 0, 100),  // a unit higher, same cell: 6 above
    };
    auto u = Chart();
    u->LoadTradeMarks();
    ASSERT_EQ(u->trading.orderCount, 3);
    u->LayoutOrderIcons();
    const plat::Rect cell = Cell(*u, 605, 10.00);
    // 10.00 is at y 80 and 10.01 at y 79, and both snap to 78. With separate cells there would be
    // no stacking to check.
    ASSERT_EQ(Cell(*u, 605, 10.01), cell) << "the test needs both prices in one cell";
    EXPECT_EQ(u->trading.orderIcons[0], cell);
    // The second order is a sell and the first a buy, yet it steps down like any equal price: the
    // price decides the direction and the side plays no part.
    EXPECT_EQ(u->trading.orderIcons[1], Down(cell, 1));
    EXPECT_EQ(u->trading.orderIcons[2], Down(cell, -1));
}

TEST_F(ZstTradingTest, AStackThatWouldLeaveThePaneIsNotShown) {
    FakeTradeModule module;
    const int t = 10 * 3600;
    // At the top: the clamp puts both in the first cell; the higher one would step above the pane.
    // At the bottom: the lower ones step down until the pane's bottom.
    module.orders = {
        FakeTradeModule::Order(0, t, 10.60f, 0, 100), FakeTradeModule::Order(0, t, 10.70f, 0, 100),
        FakeTradeModule::Order(0, t, 9.40f, 0, 100),  FakeTradeModule::Order(0, t, 9.39f, 0, 100),
        FakeTradeModule::Order(0, t, 9.38f, 0, 100),
    };
    auto u = Chart();
    u->LoadTradeMarks();
    u->LayoutOrderIcons();
    // 10.60 lies on the pane's top edge, y 20, which snaps to 18. The first icon is still shown
    // there, but nothing may be stacked above it.
    const plat::Rect top = Cell(*u, 600, 10.60), bottom = Cell(*u, 600, 9.40);
    EXPECT_EQ(u->trading.orderIcons[0], top);
    EXPECT_TRUE(u->trading.orderIcons[1].IsEmpty()) << "top " << top.top << " is at or above the pane top";
    EXPECT_EQ(u->trading.orderIcons[2], bottom);
    // 126 + 12 = 138 is above the bottom (140): one step; 132 + 12 reaches it: none.
    ASSERT_EQ(bottom.top, 126);
    // 9.39 lies below the pane and is clamped into the same cell as 9.40, so it stacks one step
    // down, at 132.
    EXPECT_EQ(u->trading.orderIcons[3], Down(bottom, 1));
    EXPECT_TRUE(u->trading.orderIcons[4].IsEmpty());
}

TEST_F(ZstTradingTest, HiddenOrdersAndPresets) {
    FakeTradeModule module;
    const int t = 10 * 3600 + 30 * 60;
    // The orders are ten minutes apart, about ten pixels at this width. They land in different
    // cells, so stacking can't be what hides one.
    module.orders = {
        FakeTradeModule::Order(65535, t, 10.0f, 0, 100),  // invalid side
        FakeTradeModule::Order(0, t + 600, 10.0f, 100, 100),  // fully dealt
        FakeTradeModule::Order(0, t + 1200, 10.0f, 50, 100),  // partly dealt
    };
    // One pre-set buy and one pre-set sell at the same price, to make them stack.
    module.presets = {FakeTradeModule::Preset('0', 10.2f, 100), FakeTradeModule::Preset('1', 10.2f, 100)};
    auto u = Chart();
    u->LoadTradeMarks();
    ASSERT_EQ(u->trading.presetCount, 2);
    u->LayoutOrderIcons();
    u->LayoutPresetIcons();
    EXPECT_TRUE(u->trading.orderIcons[0].IsEmpty());
    EXPECT_FALSE(u->trading.orderIcons[1].IsEmpty()) << "shown while the module does not hide dealt orders";
    const int y = Snap(u->PriceToY(10.2));
    // A pre-set order has no time, so its x is fixed at 1 on the left axis and only y follows the
    // price. 10.20 is y 60, already on a cell edge, and the second icon sits 6 lower.
    EXPECT_EQ(u->trading.presetIcons[0], (plat::Rect{1, y, 13, y + 12}));
    EXPECT_EQ(u->trading.presetIcons[1], (plat::Rect{1, y + 6, 13, y + 18}));
    module.SetHideDealt(true);
    // The module's option is read when the icons are laid out, so no reload is needed for it to
    // take effect.
    u->LayoutOrderIcons();
    EXPECT_TRUE(u->trading.orderIcons[1].IsEmpty());
    // The option hides only orders that are dealt in full; 50 of 100 stays visible.
    EXPECT_FALSE(u->trading.orderIcons[2].IsEmpty());
    // With the marks off, the layout empties the rectangles it had filled before. Old positions
    // would otherwise remain as places to hit.
    g_ShowBSToken = 0;
    u->LayoutOrderIcons();
    u->LayoutPresetIcons();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(u->trading.orderIcons[i].IsEmpty()) << i;
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(u->trading.presetIcons[i].IsEmpty()) << i;
}

TEST_F(ZstTradingTest, OrderStates) {
    FakeTradeModule module;
    module.orders = {
        FakeTradeModule::Order(0, 36000, 10.0f, 150, 100),  // dealt above ordered
        FakeTradeModule::Order(0, 36000, 10.0f, 0, 100),
        FakeTradeModule::Order(0, 36000, 10.0f, 100, 100),
        FakeTradeModule::Order(0, 36000, 10.0f, 40, 100),
    };
    auto u = Chart();
    u->LoadTradeMarks();
    const struct {
        int index;
        // 1 means nothing dealt, 2 dealt in part, 3 dealt in full. 0 covers what has no valid
        // state: an index outside the four orders (-1 and 4) and a dealt quantity above the
        // ordered one.
        int state;
    } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 3}, {3, 2}, {4, 0}};
    for (const auto& c : cases) EXPECT_EQ(u->OrderState(c.index), c.state) << c.index;
}

TEST_F(ZstTradingTest, TheHeldQuantityIsOfTheInstrumentsMarketAndTheAccountIsMasked) {
    FakeTradeModule module;
    // The same code on the other exchange first: it must not be taken.
    module.positions = {FakeTradeModule::Position(1, "000001", 900), FakeTradeModule::Position(0, "000001", 300)};
    // The last four characters stay readable and each one before them becomes a star; four or
    // fewer are shown as they are. Characters are counted, not bytes: 账户12345 has seven, so it
    // gets three stars.
    const struct {
        const char* account;
        const char* shown;
    } cases[] = {{"12345678", "****5678"}, {"1234", "1234"}, {"123", "123"}, {"", ""}, {"账户12345", "***2345"}};
    for (const auto& c : cases) {
        // The account is fetched by LoadTradeMarks, so it is set first and a new chart is loaded
        // for each case.
        module.account = c.account;
        auto u = Chart();
        u->LoadTradeMarks();
        EXPECT_EQ(u->trading.heldQuantity, 300u);
        EXPECT_EQ(u->TradeAccountText(), c.shown) << c.account;
    }
    EXPECT_EQ(MaskAccount("12345678"), "****5678");
}

TEST_F(ZstTradingTest, OnlyANormalChartOfTodayLoads) {
    FakeTradeModule module;
    module.orders = {FakeTradeModule::Order(0, 36000, 10.0f, 0, 100)};
    module.account = "12345678";
    // Each case after the first changes one thing that stops the chart from loading marks; a date
    // of 0 stands for the current day.
    struct Case {
        const char* what;
        int style, reserved, inLayout;
        std::uint32_t date;
        int orders;
    } cases[] = {
        {"today", 0, 0, 0, 0, 1},
        {"a history date", 0, 0, 0, 20240301, 0},
        {"compact style 50", 50, 0, 0, 0, 0},
        {"a history-day unit", 0, 1, 0, 0, 0},
        {"a layout unit", 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        auto u = Make(c.style, share, 0, c.inLayout, c.reserved);
        u->historyDate = c.date;
        // A leftover count, so that a 0 afterwards shows the load cleared old marks rather than
        // just skipping the query.
        u->trading.orderCount = 5;
        u->LoadTradeMarks();
        EXPECT_EQ(u->trading.orderCount, c.orders) << c.what;
        // The hover and copy indexes point into the order list. They go back to -1 even when
        // nothing is loaded, because the old list is gone.
        EXPECT_EQ(u->trading.hoveredOrder, -1);
        EXPECT_EQ(u->trading.copiedOrder, -1);
    }
}

TEST_F(ZstTradingTest, CountsFromTheModuleAreCutToTheBuffer) {
    FakeTradeModule module;
    module.orders = {FakeTradeModule::Order(0, 36000, 10.0f, 0, 100)};
    // The fake reports this count whatever its list holds. 2999 still fits the buffer, so the
    // marks stay on.
    module.reportedOrders = 2999;
    auto below = Chart();
    below->LoadTradeMarks();
    EXPECT_EQ(g_ShowBSToken, 1);
    module.reportedOrders = 5000;
    auto u = Chart();
    u->LoadTradeMarks();
    // The count is cut to the buffer's size, which keeps every later loop over the orders inside
    // the array.
    EXPECT_EQ(u->trading.orderCount, ZstTrading::kMaxOrders);
    EXPECT_EQ(g_ShowBSToken, 0) << "a full list switches the marks off";
    // A negative count is taken as no orders.
    module.reportedOrders = -9;
    u->LoadTradeMarks();
    EXPECT_EQ(u->trading.orderCount, 0);
}

TEST_F(ZstTradingTest, DealsOfTheChartsDayOnly) {
    FakeTradeModule module;
    // Deals carry a yyyymmdd date and an hhmmss time, unlike the seconds of an order: 100500 is
    // 10:05, minute 605.
    module.deals = {FakeTradeModule::Deal(kToday, 100500, 10.0, 0, 100),
                    FakeTradeModule::Deal(20240304, 100500, 10.0, 0, 100)};
    auto u = Chart();
    u->LoadAndLayoutDealIcons();
    // Both deals are kept in the list although one is of another day; an empty rectangle is what
    // hides it.
    ASSERT_EQ(u->trading.dealCount, 2);
    // The chart asked for today only, and the fake still returned an older deal. The layout
    // therefore has to compare the dates itself.
    EXPECT_EQ(module.dealRanges.back(), (std::pair<int, int>{kToday, kToday}));
    EXPECT_EQ(u->trading.dealIcons[0], Cell(*u, 605, 10.0));
    EXPECT_TRUE(u->trading.dealIcons[1].IsEmpty());
}

TEST_F(ZstTradingTest, TheGridPriceLineIsADottedXorLineInTheTitleColour) {
    auto u = Chart();
    u->trading.gridOrderPrice = 10.1f;
    plat::Bitmap image;
    ASSERT_TRUE(image.Create(346, 218));
    plat::Dc dc(image);
    const COLORREF bg = SchemeColor(0);
    dc.FillRect(plat::Rect{0, 0, 346, 218}, nullptr);
    // An XOR line's visible colour depends on what lies beneath it, so the whole image gets the
    // scheme's background first.
    for (int y = 0; y < 218; ++y)
        for (int x = 0; x < 346; ++x) image.SetPixel(x, y, bg);
    int y = -1;
    // Outside the grid mode the call reports false and the image is still untouched when it is
    // copied below.
    EXPECT_FALSE(u->DrawGridPriceLine(&dc, &y)) << "not in the grid-trading mode";
    g_ChartOrderMode = 1;
    const plat::Bitmap before = image.Copy(plat::Rect{0, 0, 346, 218});
    ASSERT_TRUE(u->DrawGridPriceLine(&dc, &y));
    EXPECT_EQ(y, u->PriceToY(10.1f));
    // The dots start at the chart's left edge, 55, and take every second pixel: odd columns are
    // set and even ones keep the background. 294 is even and so stays clear.
    for (int x : {55, 57, 101, 293})
        EXPECT_EQ(image.GetPixel(x, y), SchemeColor(7)) << x;
    for (int x : {56, 100, 294}) EXPECT_EQ(image.GetPixel(x, y), bg) << x;
    // The raster mode has to be put back, or whatever is drawn next on this context would be XORed
    // too.
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    // Drawing the line again at the same price removes it without a trace. This lets it follow the
    // pointer without a full repaint.
    u->DrawGridPriceLine(&dc, &y);
    EXPECT_TRUE(image.SamePixels(before));
    // The label box (0, y - 17) .. (55, y - 1) in brush 5, framed in pen 0.
    u->DrawGridPriceLabel(&dc, 10.1f);
    // Columns 0 and 55 are the frame's left and right sides, sampled at the middle of the label's
    // height.
    EXPECT_EQ(image.GetPixel(0, y - 9), SchemeColor(1));
    EXPECT_EQ(image.GetPixel(55, y - 9), SchemeColor(1));
    EXPECT_EQ(image.GetPixel(30, y - 3), g_DrawHelper.Brush(5)->GetLogBrush().color);
    // Just below the line's height, outside the label, the background must be unchanged.
    EXPECT_EQ(image.GetPixel(30, y + 3), bg);
}

TEST_F(ZstTradingTest, APaintDrawsTheOrderIconsOnTheirCells) {
    FakeTradeModule module;
    module.orders = {FakeTradeModule::Order(0, 10 * 3600 + 5 * 60, 10.02f, 0, 100),
                     FakeTradeModule::Order(1, 10 * 3600 + 20 * 60, 10.15f, 0, 100)};
    module.presets = {FakeTradeModule::Preset('0', 10.05f, 200)};
    auto u = Make(0, share);
    // This chart scales itself from its data instead of using the fixed axis, so the checks take
    // the icon rectangles from the chart and don't compute them.
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(300, 200));
    FillToday(*u, 60);
    for (int i = 0; i < 60; ++i) u->data.minutes[i].volume = 100 + 10 * i;
    u->data.quote.prevClose = 10.0f;
    u->data.quote.last = u->data.minutes[59].price;
    u->UpdateAxisCentre();
    u->ComputeScales();
    u->data.dataReady = 1;
    u->LoadTradeMarks();
    // Nothing here lays the icons out by hand: the paint does that before it draws them.
    ASSERT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
    Screen(*u).SavePng((qtest::ArtifactDir() / "zst_trade_marks.png").string());
    const struct {
        plat::Rect r;
        COLORREF fill;
    } icons[] = {{u->trading.orderIcons[0], RGB(255, 0, 0)}, {u->trading.orderIcons[1], RGB(0, 160, 0)}};
    // The rectangles are in the chart's coordinates, and the chart stands at (20, 30) in the view;
    // hence the offsets in the pixel lookups.
    for (const auto& i : icons) {
        ASSERT_FALSE(i.r.IsEmpty());
        EXPECT_EQ(i.r.left % 6, 0);
        EXPECT_EQ(i.r.top % 6, 0);
        // Both corners and the middle are sampled, so a shifted or clipped icon is noticed.
        for (plat::Point p : {plat::Point{i.r.left, i.r.top}, plat::Point{i.r.left + 6, i.r.top + 6},
                              plat::Point{i.r.right - 1, i.r.bottom - 1}})
            EXPECT_EQ(view.BackingPixel(20 + p.x, 30 + p.y), i.fill) << p.x << "," << p.y;
        // The right edge is exclusive: the first column past the icon must show something else.
        EXPECT_NE(view.BackingPixel(20 + i.r.right, 30 + i.r.top), i.fill);
    }
    // The pre-set buy order is tree image 4 at x 1..12 of the left axis: a red
    // frame (its left column) with an arrow in the middle column, hollow between.
    const plat::Rect pr = u->trading.presetIcons[0];
    ASSERT_EQ(pr.left, 1);
    EXPECT_EQ(view.BackingPixel(20 + 1, 30 + pr.top + 5), kTreePresetBuy);
    EXPECT_EQ(view.BackingPixel(20 + 1 + 6, 30 + pr.top + 5), kTreePresetBuy);
    EXPECT_NE(view.BackingPixel(20 + 1 + 3, 30 + pr.top + 5), kTreePresetBuy);
    // The two trade buttons of the title: image 9 at (2, 3), image 8 15 pixels lower.
    EXPECT_EQ(u->layout.hot.tradeButtons[0], (plat::Rect{2, 3, 14, 15}));
    EXPECT_EQ(u->layout.hot.tradeButtons[1], (plat::Rect{2, 18, 14, 30}));
    EXPECT_EQ(view.BackingPixel(20 + 2 + 1, 30 + 3 + 1), kTreeOrderButton);
    EXPECT_EQ(view.BackingPixel(20 + 2 + 1, 30 + 18 + 1), kTreeMarksSwitch);
}

TEST_F(ZstTradingTest, TheTradeButtonsOpenTheOrderPaneAndSwitchTheMarks) {
    auto paint = [&](ZST_UNIT& u) {
        // Fills the view with an unrelated colour so that an icon left from an earlier paint can't
        // pass for a new one.
        view.BackingImage().Fill(RGB(1, 2, 3));
        u.data.dataReady = 1;
        ASSERT_EQ(u.ProcessMsg(UNIT_PAINT, 0, 0), 1);
    };
    // No module: no buttons, nothing drawn where they stand.
    {
        auto u = Chart();
        paint(*u);
        EXPECT_TRUE(u->layout.hot.tradeButtons[0].IsEmpty());
        EXPECT_TRUE(u->layout.hot.tradeButtons[1].IsEmpty());
        EXPECT_NE(view.BackingPixel(20 + 3, 30 + 4), kTreeOrderButton);
        EXPECT_NE(view.BackingPixel(20 + 3, 30 + 19), kTreeMarksSwitch);
    }
    FakeTradeModule module;
    module.orders = {FakeTradeModule::Order(0, 10 * 3600 + 5 * 60, 10.02f, 0, 100)};
    std::vector<int> tabs;
    // The view service is global. Here it only records which side-pane tab the chart asks for.
    GetViewServices().showSidePaneTab = [&](int kind) { tabs.push_back(kind); };
    auto u = Chart();
    u->LoadTradeMarks();
    paint(*u);
    ASSERT_FALSE(u->layout.hot.tradeButtons[0].IsEmpty());
    auto click = [&](int x, int y) {
        // Packs view coordinates as a mouse lParam, x in the low word and y in the high word, with
        // the chart's origin added.
        const int at = (20 + x) | ((30 + y) << 16);
        u->ProcessMsg(WM_MOUSEMOVE, 0, at);
        u->ProcessMsg(WM_LBUTTONDOWN, 0, at);
        u->ProcessMsg(WM_LBUTTONUP, 0, at);
    };
    // Logged out after the paint: the buttons do nothing.
    module.loggedIn = false;
    // (8, 24) lies in the second button, 18 to 30 high. The button is still on screen from the
    // paint, so the login is checked when it is clicked.
    click(8, 24);
    EXPECT_EQ(g_ShowBSToken, 1);
    module.loggedIn = true;
    click(8, 9);  // the first button: the order pane
    EXPECT_EQ(tabs, std::vector<int>{9});
    ASSERT_FALSE(module.entries.empty());
    // The order pane's entry carries action 5, the same as command 34057 sends.
    EXPECT_EQ(module.entries.back().action, 5);
    click(8, 24);  // the second: the marks go off
    EXPECT_EQ(g_ShowBSToken, 0);
    paint(*u);
    // Once the marks are off, the next paint removes the second button and the order icons
    // together.
    EXPECT_TRUE(u->layout.hot.tradeButtons[1].IsEmpty());
    EXPECT_NE(view.BackingPixel(20 + 3, 30 + 19), kTreeMarksSwitch);
    EXPECT_TRUE(u->trading.orderIcons[0].IsEmpty());
    // A compact chart or a past day has none.
    for (int style : {zststyle::kCompact}) {
        // A module is present and logged in here, so the style alone accounts for the missing
        // buttons.
        auto small = Make(style, share);
        small->LoadTradeMarks();
        paint(*small);
        EXPECT_TRUE(small->layout.hot.tradeButtons[0].IsEmpty());
    }
    // The service holds a reference to the local list, which is about to go out of scope.
    GetViewServices().showSidePaneTab = {};
}

TEST_F(ZstTradingTest, InTheThreeDayViewADealLandsInItsDaysColumn) {
    FakeTradeModule module;
    // 最近3日: two past days (20240301, 20240304) beside today, 80 pixels a day.
    auto u = Chart();
    MultiDay(*u, 2);
    // The list is not in date order and includes a day before the first one shown. Each deal must
    // find its column by its date, not by its place in the list.
    module.deals = {FakeTradeModule::Deal(20240301, 100500, 10.0, 0, 100),
                    FakeTradeModule::Deal(kToday, 100500, 10.0, 1, 100),
                    FakeTradeModule::Deal(20240229, 100500, 10.0, 0, 100),
                    FakeTradeModule::Deal(20240304, 140000, 10.2, 0, 100)};
    u->LoadAndLayoutDealIcons();
    ASSERT_EQ(u->trading.dealCount, 4);
    // The range runs from the oldest day shown to today, whose deals are shown too.
    EXPECT_EQ(module.dealRanges.back(), (std::pair<int, int>{20240301, kToday}));
    // Like Cell, but for a given day column: 0 is the oldest day shown, 1 the next, and -1 is
    // today.
    auto cell = [&](int minute, int column, double price) {
        const ZstLayout& L = u->layout;
        const int x = Snap(std::clamp(u->MinuteToX(minute, column), L.chartLeft, L.chartRight - 13));
        const int y = Snap(std::clamp(u->PriceToY(price), L.priceTop, L.priceBottom - 12));
        return plat::Rect{x, y, x + 12, y + 12};
    };
    const plat::Rect first = u->trading.dealIcons[0], today = u->trading.dealIcons[1],
                     second = u->trading.dealIcons[3];
    EXPECT_EQ(first, cell(605, 0, 10.0));
    EXPECT_EQ(today, cell(605, -1, 10.0));
    EXPECT_EQ(second, cell(840, 1, 10.2));
    // 10:05 is the 35th minute of a day: a third of a pixel a minute puts it
    // near 55 + 12 in the first day's column and 55 + 160 + 12 in today's;
    // 14:00 (the 180th) at 55 + 80 + 60 in the second day's.
    EXPECT_NEAR(first.left, 66, 3);
    EXPECT_NEAR(today.left, 226, 3);
    EXPECT_NEAR(second.left, 195, 3);
    EXPECT_TRUE(u->trading.dealIcons[2].IsEmpty()) << "a day not shown";
}

// Adds what the order commands leave behind outside the chart: message boxes and side-pane
// requests are recorded, and the global grid marks start empty.
class ZstOrderCommandTest : public ZstTradingTest {
protected:
    void SetUp() override {
        ZstTradingTest::SetUp();
        g_GridOrderMarks.clear();
        // Takes the place of the modal box: the text and flags are kept and OK is answered at
        // once, so no test waits for a user.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.emplace_back(text, flags);
            return static_cast<int>(IDOK);
        });
        GetViewServices().showSidePaneTab = [this](int kind) { paneTabs.push_back(kind); };
    }
    void TearDown() override {
        // The sinks capture this fixture, so they must be released before it is destroyed.
        GetViewServices().showSidePaneTab = {};
        SetMessageBoxSink({});
        g_GridOrderMarks.clear();
        g_ChartOrderCount = 0;
        ZstTradingTest::TearDown();
    }
    // Counts the repaints a chart has asked itself for since selfSent was last cleared.
    static std::size_t Paints(TracedZst& u) { return u.ToSelf(UNIT_PAINT).size(); }
    std::vector<std::pair<std::string, UINT>> boxes;
    std::vector<int> paneTabs;
};

TEST_F(ZstOrderCommandTest, WithoutAModuleTheCommandsOnlyRepaint) {
    auto u = Chart();
    for (UINT id : {34056u, 34059u}) {
        // Cleared for each command so that the single repaint counted below belongs to it alone.
        u->selfSent.clear();
        EXPECT_EQ(u->ProcessMsg(WM_COMMAND, id, 0), 1);
        EXPECT_EQ(Paints(*u), 1u) << id;
    }
    u->selfSent.clear();
    EXPECT_EQ(u->ProcessMsg(WM_COMMAND, 34061, 0), 1);
    EXPECT_EQ(Paints(*u), 0u) << "撤单 answers without a repaint";
    EXPECT_EQ(u->ProcessMsg(WM_COMMAND, 34057, 0), 1);
    EXPECT_TRUE(paneTabs.empty());
    EXPECT_EQ(u->ProcessMsg(WM_COMMAND, 34060, 0), 1);
    // The commands before it were silent; only pasting with nothing copied shows a box, with the
    // warning icon (0x30).
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "请先选中一个委托单,点右键选择[复制委托单],再进行粘贴");
    EXPECT_EQ(boxes[0].second, 0x30u);
}

TEST_F(ZstOrderCommandTest, SendCopyPasteAndTheOrderPane) {
    FakeTradeModule module;
    module.orders = {FakeTradeModule::Order(1, 36000, 10.25f, 0, 300)};
    module.presets = {FakeTradeModule::Preset('0', 10.05f, 200)};
    auto u = Chart();
    u->LoadTradeMarks();
    const InstrumentRecord* r = Record(share);
    // The send command acts on the selected pre-set order, which a click on its icon would
    // normally choose.
    u->trading.selectedPreset = 0;
    u->ProcessMsg(WM_COMMAND, 34056, 0);
    ASSERT_EQ(module.entries.size(), 1u);
    const FakeTradeModule::OrderEntry& e = module.entries[0];
    // The action is the order's side, 0 for a buy; the paste further down sends 1 for a copied
    // sell.
    EXPECT_EQ(e.action, 0);
    EXPECT_EQ(e.value, -1);
    EXPECT_EQ(e.market, 0);
    EXPECT_EQ(e.instrument, r);
    // Price and quantity go to the module as text, the price with the two decimals of a share.
    EXPECT_EQ(e.price, "10.05");
    EXPECT_EQ(e.quantity, "200");
    // The source tells the module where an entry comes from: 1 for a pre-set order, 0 for the
    // order pane, 2 for a pasted order.
    EXPECT_EQ(e.source, 1);
    // Not logged in: the module's login message and no pane.
    module.loggedIn = false;
    boxes.clear();
    u->ProcessMsg(WM_COMMAND, 34057, 0);
    EXPECT_TRUE(paneTabs.empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "穹岱汐交易系统尚未登录!不能使用此功能");
    module.loggedIn = true;
    boxes.clear();
    // Still the one entry from before: the refused command sent nothing to the module.
    ASSERT_EQ(module.entries.size(), 1u);
    // The order pane: side-pane tab 9 and the entry with action 5.
    u->ProcessMsg(WM_COMMAND, 34057, 0);
    EXPECT_EQ(paneTabs, std::vector<int>{9});
    ASSERT_EQ(module.entries.size(), 2u);
    EXPECT_EQ(module.entries[1].action, 5);
    EXPECT_EQ(module.entries[1].value, 0);
    EXPECT_EQ(module.entries[1].price, "");
    EXPECT_EQ(module.entries[1].source, 0);
    // Copy the hovered order, then paste it on a chart of another instrument.
    u->trading.hoveredOrder = 0;
    u->ProcessMsg(WM_COMMAND, 34059, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "复制成功,请点击右键,选择[粘贴委托单]\r\n注:只能复制成当前帐号的委托单");
    EXPECT_EQ(boxes[0].second, 0x40u);
    auto other = Make(0, shShare);
    other->LoadTradeMarks();
    // The copied index belongs to a chart and refers to its own loaded order list, so it is set by
    // hand on this second chart.
    other->trading.copiedOrder = 0;
    other->ProcessMsg(WM_COMMAND, 34060, 0);
    ASSERT_EQ(module.entries.size(), 3u);
    EXPECT_EQ(module.entries[2].action, 1) << "the copied side";
    // Market and instrument come from the chart that is pasted on, while side, price and quantity
    // come from the copied order.
    EXPECT_EQ(module.entries[2].market, 1);
    EXPECT_EQ(module.entries[2].instrument, Record(shShare));
    EXPECT_EQ(module.entries[2].price, "10.25");
    EXPECT_EQ(module.entries[2].quantity, "300");
    EXPECT_EQ(module.entries[2].source, 2);
    // 撤单 of the hovered order.
    u->ProcessMsg(WM_COMMAND, 34061, 0);
    ASSERT_EQ(module.cancels.size(), 1u);
    // The ordered quantity identifies the record: the hovered order was handed to the module
    // whole.
    EXPECT_EQ(module.cancels[0].ordered, 300);
}

TEST_F(ZstOrderCommandTest, AGridOrderIsPlacedOnceAndMarked) {
    FakeTradeModule module;
    {
        // 6752 with 6: lParam x 0.0001 is the grid price.
        auto u = Make(0, fund);
        u->ProcessMsg(zstmsg::kGridOrderPrice, 6, 101234);
        EXPECT_FLOAT_EQ(u->trading.gridOrderPrice, 10.1234f);
    }
    struct Case {
        const char* what;
        int stock;
        float price;
        int result, side;
        const char* text;
        bool marked;
    };
    // A mark needs two things: a result other than 0, and a side of 0 or 1 reported by the module.
    // The last case is accepted with 3, but its side 2 leaves it unmarked.
    const Case cases[] = {
        {"three decimals", fund, 10.1234f, 7, 1, "10.123", true},
        {"two decimals", share, 10.1234f, 7, 0, "10.12", true},
        {"refused", share, 10.5f, 0, 0, "10.50", false},
        {"another side", share, 10.5f, 3, 2, "10.50", false},
    };
    for (const Case& c : cases) {
        // The marks are global and the module is shared by all cases, so both lists are emptied
        // for each one.
        g_GridOrderMarks.clear();
        module.gridOrders.clear();
        module.nextGridResult = c.result;
        module.nextGridSide = c.side;
        auto u = Make(0, c.stock);
        u->trading.gridOrderPrice = c.price;
        g_ChartOrderMode = 1;
        g_ChartOrderCount = 3;
        u->PlaceGridOrder();
        ASSERT_EQ(module.gridOrders.size(), 1u) << c.what;
        // The text is rounded to the instrument's decimals: 10.1234 becomes 10.123 for the fund
        // and 10.12 for the share.
        EXPECT_EQ(module.gridOrders[0].price, c.text) << c.what;
        EXPECT_EQ(module.gridOrders[0].block.count, 3);
        // Mode -1 is an ordinary grid order; a re-order after a cancel sends -2.
        EXPECT_EQ(module.gridOrders[0].block.mode, -1);
        const InstrumentRecord* r = Record(c.stock);
        ASSERT_EQ(g_GridOrderMarks.size(), c.marked ? 1u : 0u) << c.what;
        if (c.marked) {
            const GridOrderMark& m = g_GridOrderMarks[0];
            EXPECT_EQ(m.market, r->market);
            EXPECT_EQ(std::string(m.code), std::string(r->code));
            // The six-character code is followed by zeros; these last bytes must not hold
            // leftovers.
            for (int b = 10; b < 14; ++b) EXPECT_EQ(m.code[b], 0);
            const int kind = m.orderKind;  // packed fields: copied, never bound
            const float price = m.price;
            EXPECT_EQ(kind, c.result);
            // The mark keeps the full price, 10.1234, and not the rounded text that was sent.
            EXPECT_EQ(price, c.price);
        }
        // The block is cleared to the idle mode and the globals end the mode.
        EXPECT_EQ(u->trading.block.mode, -1);
        EXPECT_EQ(u->trading.block.orderCount, 0);
        EXPECT_EQ(g_ChartOrderMode, 0);
        EXPECT_EQ(g_ChartOrderCount, 0);
    }
}

// While a grid order is being placed the pointer's height is its price
// (pane 20..140 around 10.00 with a half range of 0.60: y 60 is 10.20) and a
// left click places it; an extended instrument's paint ends the mode.
TEST_F(ZstOrderCommandTest, InTheGridModeThePointerSetsThePriceAndAClickPlacesIt) {
    FakeTradeModule module;
    module.nextGridResult = 5;
    auto u = Chart();
    g_ChartOrderMode = 1;
    g_ChartOrderCount = 2;
    auto at = [](int x, int y) { return (20 + x) | ((30 + y) << 16); };
    u->ProcessMsg(WM_MOUSEMOVE, 0, at(120, 70));
    // The second move sets the price: y 60 replaces the value that y 70 gave.
    u->ProcessMsg(WM_MOUSEMOVE, 0, at(150, 60));
    // One pixel is 0.01, so the tolerance allows just over half a pixel of rounding.
    EXPECT_NEAR(u->trading.gridOrderPrice, 10.2, 0.006);
    // The button's press places the order; no release is sent before the checks.
    u->ProcessMsg(WM_LBUTTONDOWN, 0, at(150, 60));
    ASSERT_EQ(module.gridOrders.size(), 1u);
    EXPECT_EQ(module.gridOrders[0].price, "10.20");
    EXPECT_EQ(module.gridOrders[0].block.count, 2);
    EXPECT_EQ(g_ChartOrderMode, 0);
    ASSERT_EQ(g_GridOrderMarks.size(), 1u);

    for (const bool extended : {false, true}) {
        g_ChartOrderMode = 1;
        g_ChartOrderCount = 4;
        auto v = Make(0, extended ? hkStock : share);
        v->ProcessMsg(UNIT_PAINT, 0, 0);
        // A share's paint leaves the mode and the count alone; only the extended instrument's
        // paint resets both.
        EXPECT_EQ(g_ChartOrderMode, extended ? 0 : 1) << extended;
        EXPECT_EQ(g_ChartOrderCount, extended ? 0 : 4) << extended;
    }
}

// The icons answer the pointer once the chart has its data, or while offline.
TEST_F(ZstOrderCommandTest, IconsAnswerThePointerOnceTheDataIsThere) {
    FakeTradeModule module;
    module.orders = {FakeTradeModule::Order(0, 10 * 3600 + 5 * 60, 10.25f, 0, 300)};
    auto u = Chart();
    u->LoadTradeMarks();
    u->LayoutOrderIcons();
    const plat::Rect r = u->trading.orderIcons[0];
    ASSERT_FALSE(r.IsEmpty());
    auto at = [](int x, int y) { return (20 + x) | ((30 + y) << 16); };
    const struct {
        int ready, online;
        bool answers;
    } cases[] = {{0, 1, false}, {1, 1, true}, {0, 0, true}};
    // Data and connection are tried in combination: online without data is the one case in which
    // the icons stay silent.
    for (const auto& c : cases) {
        u->data.dataReady = c.ready;
        g_MainHostOnline = c.online;
        u->trading.hoveredOrder = -1;
        // The pointer first goes to an empty spot, so that the next move is one onto the icon.
        u->ProcessMsg(WM_MOUSEMOVE, 0, at(120, 60));
        u->ProcessMsg(WM_MOUSEMOVE, 0, at(r.left + 3, r.top + 3));
        EXPECT_EQ(u->trading.hoveredOrder, c.answers ? 0 : -1) << c.ready << c.online;
        module.cancels.clear();
        u->ProcessMsg(WM_LBUTTONDBLCLK, 0, at(r.left + 3, r.top + 3));
        // The double click obeys the same condition as hovering: where no icon answers, nothing is
        // cancelled.
        EXPECT_EQ(module.cancels.size(), c.answers ? 1u : 0u) << c.ready << c.online;
    }
    g_MainHostOnline = 1;
}

TEST_F(ZstOrderCommandTest, TipsOfOrdersPresetsAndDeals) {
    FakeTradeModule module;
    // The deal price, 10.20, differs from the order price, 10.25, so a tip shows which of them it
    // used. The 30 seconds check that only hours and minutes are printed.
    auto order = [](int side, int dealt, int ordered) {
        TradeQueryRecord o = FakeTradeModule::Order(side, 10 * 3600 + 5 * 60 + 30, 10.25f, dealt, ordered);
        o.dealPrice = 10.2f;
        std::strcpy(o.contract, "H1001");
        return o;
    };
    module.orders = {order(0, 0, 300), order(0, 300, 300), order(0, 100, 300),
                     order(1, 0, 300), order(1, 300, 300), order(1, 100, 300), order(7, 0, 300)};
    module.presets = {FakeTradeModule::Preset('0', 10.05f, 200), FakeTradeModule::Preset('1', 10.3f, 100)};
    auto u = Chart();
    u->LoadTradeMarks();
    // The lines common to all order tips, with the account masked as in the title.
    const std::string head = "\r\n资金帐号: ****5678\r\n合 同 号: H1001\r\n";
    // Only orders with something left to cancel end with this hint; fully dealt ones don't have
    // it.
    const std::string cancel = "\r\n\r\n双击可提交撤单";
    // Untouched orders show the order's time and price, dealt ones the deal's. What can be
    // cancelled is the rest, 300 - 100 = 200. A buy's state line ends with a space and a sell's
    // doesn't, and the comparison is exact.
    const struct {
        int i;
        std::string tip;
    } orders[] = {
        {0, "委托[买入]\r\n成交状态: 未成交 " + head + "委托时间: 10:05\r\n委托价格: 10.25\r\n委托数量: 300\r\n成交数量: 0\r\n可撤数量: 300" + cancel},
        {1, "委托[买入]\r\n成交状态: 全部成交 " + head + "成交时间: 10:05\r\n成交价格: 10.20\r\n委托数量: 300\r\n成交数量: 300"},
        {2, "委托[买入]\r\n成交状态: 部分成交 " + head + "成交时间: 10:05\r\n成交价格: 10.20\r\n委托数量: 300\r\n成交数量: 100\r\n可撤数量: 200" + cancel},
        {3, "委托[卖出]\r\n成交状态: 未成交" + head + "委托时间: 10:05\r\n委托价格: 10.25\r\n委托数量: 300\r\n成交数量: 0\r\n可撤数量: 300" + cancel},
        {4, "委托[卖出]\r\n成交状态: 全部成交" + head + "成交时间: 10:05\r\n成交价格: 10.20\r\n委托数量: 300\r\n成交数量: 300"},
        {5, "委托[卖出]\r\n成交状态: 部分成交" + head + "成交时间: 10:05\r\n成交价格: 10.20\r\n委托数量: 300\r\n成交数量: 100\r\n可撤数量: 200" + cancel},
        {6, "信息未知"},
    };
    for (const auto& c : orders) EXPECT_EQ(u->OrderTip(c.i), c.tip) << c.i;
    EXPECT_EQ(u->PresetTip(0), "预埋单[买入]\r\n委托价格: 10.05\r\n买入数量: 200\r\n\r\n双击可发送预埋单");
    EXPECT_EQ(u->PresetTip(1), "预埋单[卖出]\r\n委托价格: 10.30\r\n卖出数量: 100\r\n\r\n双击可发送预埋单");
    // The first deal is a sell at 10:15. The second has a side that is neither buy nor sell, so
    // its tip says only that it is unknown.
    module.deals = {FakeTradeModule::Deal(kToday, 101500, 10.2, 1, 400), FakeTradeModule::Deal(kToday, 101500, 10.2, 3, 1)};
    std::strcpy(module.deals[0].kindName, "Deal");
    std::strcpy(module.deals[0].account, "87654321");
    std::strcpy(module.deals[0].contract, "C9");
    // Deals are not part of LoadTradeMarks; this call fetches them, and DealTip reads the list it
    // fills.
    u->LoadAndLayoutDealIcons();
    EXPECT_EQ(u->DealTip(0), "Deal[卖出]\r\n资金帐号: ****4321\r\n合 同 号: C9\r\n成交时间: 10:15\r\n成交价格: 10.20\r\n成交数量: 400");
    EXPECT_EQ(u->DealTip(1), "信息未知");
}

TEST_F(ZstOrderCommandTest, ADoubleClickCancelsAndMayReorderAtThatPrice) {
    FakeTradeModule module;
    // The open order carries a key and an account so that both can be followed into the re-order.
    module.orders = {FakeTradeModule::Order(0, 10 * 3600 + 5 * 60, 10.25f, 0, 300, "KEY123", "12345678"),
                     FakeTradeModule::Order(0, 10 * 3600 + 40 * 60, 10.1f, 300, 300)};
    auto u = Chart();
    u->LoadTradeMarks();
    u->LayoutOrderIcons();
    // Replaces the fixture's sink so that the question after the cancel is answered with Yes,
    // which starts the re-order.
    SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
        boxes.emplace_back(text, flags);
        return static_cast<int>(IDYES);
    });
    // A fully dealt order: nothing.
    const plat::Rect done = u->trading.orderIcons[1];
    ASSERT_FALSE(done.IsEmpty());
    // True means the click hit an icon and was used up, even though a fully dealt order has
    // nothing to cancel.
    EXPECT_TRUE(u->DoubleClickTradeIcon(done.left + 3, done.top + 3));
    EXPECT_TRUE(module.cancels.empty());
    const plat::Rect open = u->trading.orderIcons[0];
    EXPECT_TRUE(u->DoubleClickTradeIcon(open.left + 3, open.top + 3));
    ASSERT_EQ(module.cancels.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    // 0x24 is a Yes/No box with the question icon.
    EXPECT_EQ(boxes[0], (std::pair<std::string, UINT>{"撤单成功,是否换价位重新委托?", 0x24u}));
    // The re-order starts at the old order's price, in the same mode a grid order uses and for a
    // single order.
    EXPECT_EQ(u->trading.gridOrderPrice, 10.25f);
    EXPECT_EQ(g_ChartOrderMode, 1);
    EXPECT_EQ(g_ChartOrderCount, 1);
    // Enter places the single re-order with the old order's key and account.
    u->ProcessMsg(WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_EQ(module.gridOrders.size(), 1u);
    const TradeOrderRequest& b = module.gridOrders[0].block;
    // Mode -2 marks a re-order, and it is what goes with the old key and account in the block.
    EXPECT_EQ(b.mode, -2);
    EXPECT_EQ(b.count, 1);
    // Compares the first six bytes only, so the field needn't end with a zero there.
    EXPECT_EQ(std::string(b.key, 6), "KEY123");
    EXPECT_EQ(std::string(b.account), "12345678");
    // Back to the idle mode, so the next grid order won't carry the old key as a re-order.
    EXPECT_EQ(u->trading.block.mode, -1);
    EXPECT_EQ(g_ChartOrderMode, 0);
}

// ---- Menus ------------------------------------------------------------------------------------

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // The loop ends at the text's length, so a final newline adds no empty item: "a\nb\n" gives
    // two lines, and an empty text gives none.
    while (at < s.size()) {
        const auto nl = s.find('\n', at);
        out.push_back(s.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

// Opens the chart's context menus with real mouse messages and reads them as text. The items of
// the main menu's own resource are kept for comparison, so the tests list only what trading adds.
class ZstTradeMenuTest : public ZstOrderCommandTest {
protected:
    void SetUp() override {
        // A combination index beside the demo market's instruments.
        market.AddInstrument(1, "888001", "组合指数", 2, 1000, true);
        ZstOrderCommandTest::SetUp();
        RegisterProgramResources();
        combo = Index("888001", 1);
        plat::Menu menu;
        // Loaded from the program's resources, which is why these are registered a few lines
        // earlier.
        ASSERT_TRUE(menu.LoadFromText(plat::LoadTextResource(plat::GetResourceModule(), 455, plat::RT_MENU)));
        mainItems = Lines(menu.GetSubMenu(7)->Describe());
        ASSERT_FALSE(mainItems.empty());
    }
    void TearDown() override {
        // These options are globals that decide which entries the menu gets, so they go back to 0
        // for the next test.
        g_ComboIndexOption = 0;
        g_TradeInFund = 0;
        g_TradeSignalMode = 0;
        g_SideTreeOpen = 0;
        ZstOrderCommandTest::TearDown();
    }
    struct Shown {
        std::vector<std::string> items;
        std::string grid;  // the 格线交易 pop-up's items
        // Two flags, because a missing paste entry and an enabled one are different results.
        bool pasteGrayed = false;
        bool pasteFound = false;
    };
    // A right click at the local (x, y): the menu that opens and what it holds;
    // the menu answers `answer`.
    Shown RightClick(ZST_UNIT& u, int x, int y, UINT answer = 0) {
        Shown shown;
        // The handler runs while the menu is open. Its contents have to be read there, before End
        // closes it.
        plat::modal::Handle([&shown, answer](plat::ModalContext& ctx) {
            if (const plat::Menu* m = ctx.GetMenu()) {
                shown.items = Lines(m->Describe());
                if (const plat::Menu* grid = m->GetSubMenu(0)) shown.grid = grid->Describe();
                const UINT state = m->GetMenuState(34060, MF_BYCOMMAND);
                shown.pasteFound = state != kMenuNotFound;
                // The state holds flags only if the entry was found, so that is checked first.
                shown.pasteGrayed = shown.pasteFound && (state & MF_GRAYED) != 0;
            }
            // Ends the menu with the chosen command; 0 stands for closing it without a choice.
            ctx.End(static_cast<INT_PTR>(answer));
        });
        const int at = (20 + x) | ((30 + y) << 16);
        // Moves to a spot away from the target first, so that the chart sees the pointer arrive
        // and updates its hovered icon.
        u.ProcessMsg(WM_MOUSEMOVE, 0, (20 + 120) | ((30 + 60) << 16));
        u.ProcessMsg(WM_MOUSEMOVE, 0, at);
        u.ProcessMsg(WM_RBUTTONDOWN, 0, at);
        u.ProcessMsg(WM_RBUTTONUP, 0, at);
        return shown;
    }
    // The items above sub-menu 7's own.
    std::vector<std::string> Above(const Shown& s) {
        const std::size_t own = mainItems.size();
        EXPECT_GE(s.items.size(), own);
        // EXPECT_GE doesn't stop the function, and a shorter list would put the iterators below
        // before its beginning.
        if (s.items.size() < own) return {};
        // The menu's own items must come last and be unchanged; what is left in front of them is
        // what trading added.
        EXPECT_EQ(std::vector<std::string>(s.items.end() - static_cast<long>(own), s.items.end()), mainItems);
        return std::vector<std::string>(s.items.begin(), s.items.end() - static_cast<long>(own));
    }
    // Like Chart, but for any instrument and with the data marked ready, as icons don't answer the
    // pointer online without it.
    std::unique_ptr<TracedZst> ChartOf(int stock) {
        auto u = Make(0, stock);
        SingleDay(*u);
        u->layout.axisCentre = 10.0;
        u->layout.priceHalfRange = 0.6;
        u->data.dataReady = 1;
        return u;
    }
    int combo = -1;
    std::vector<std::string> mainItems;
};

TEST_F(ZstTradeMenuTest, WithoutAModuleTheMainMenuIsItsOwn) {
    auto u = ChartOf(share);
    const Shown s = RightClick(*u, 100, 80);
    EXPECT_EQ(s.items, mainItems);
    // A module that is not in its trading mode adds nothing either.
    FakeTradeModule module;
    // The module is there but its trading mode was not switched on, and that alone keeps the menu
    // as it was.
    EXPECT_EQ(RightClick(*u, 100, 80).items, mainItems);
}

TEST_F(ZstTradeMenuTest, TheTradingEntriesAtTheTopOfTheMainMenu) {
    FakeTradeModule module;
    module.SetTradingMode(true);
    const std::string grid =
        "格线交易\t26\n格线交易(2单)\t262\n格线交易(3单)\t263\n格线交易(4单)\t264\n格线交易(5单)\t265\n"
        "格线交易(6单)\t266\n格线交易(7单)\t267\n格线交易(8单)\t268\n格线交易(9单)\t269";
    struct Case {
        const char* name;
        // A pointer, so that each row names the fixture's own member and the instrument is read
        // when the case runs.
        int* stock;
        int comboOption, inFund, openFund, marks, gridSlot, signal, sideTree;
        std::vector<std::string> above;
    };
    // The first kind that fits decides the entries. Without a grid slot the share loses the pop-up
    // but keeps its separator, and with the marks off it loses the paste and pre-set entries. In
    // signal mode the side tree decides between three signal entries and none.
    const Case cases[] = {
        {"combination index", &combo, 1, 0, 0, 1, 1, 0, 0, {"一键式组合买入\t221", "一键式组合卖出\t223", "-"}},
        {"888 without its option: a plain index", &combo, 0, 0, 0, 1, 1, 0, 0, {}},
        {"fund in the fund account", &share, 0, 1, 1, 1, 1, 0, 0, {"参与理财\t221", "退出理财\t223", "-"}},
        {"fund", &share, 0, 0, 1, 1, 1, 0, 0, {"申购该基金\t221", "赎回该基金\t223", "-"}},
        {"share, marks on", &share, 0, 0, 0, 1, 1, 0, 0, {"> 格线交易", "-", "粘贴委托单", "设置预埋单", "-"}},
        {"share, marks off", &share, 0, 0, 0, 0, 1, 0, 0, {"> 格线交易", "-"}},
        {"share, no grid slot", &share, 0, 0, 0, 1, 0, 0, 0, {"-", "粘贴委托单", "设置预埋单", "-"}},
        {"extended share", &hkStock, 0, 0, 0, 1, 1, 0, 0, {"-"}},
        {"an index", &szIndex, 0, 0, 0, 1, 1, 0, 0, {}},
        {"signal mode, side tree open", &share, 0, 0, 0, 1, 1, 1, 1,
         {"买入领航信号", "卖出领航信号", "查看所有领航信号", "-"}},
        {"signal mode, side tree shut", &share, 0, 0, 0, 1, 1, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ComboIndexOption = c.comboOption;
        g_TradeInFund = c.inFund;
        g_ShowBSToken = c.marks;
        module.gridSlot = c.gridSlot != 0;
        g_TradeSignalMode = c.signal;
        g_SideTreeOpen = c.sideTree;
        auto u = ChartOf(*c.stock);
        // Set on the finished chart, because the fund cases use the ordinary share and only
        // pretend it is an open fund.
        u->isOpenFund = c.openFund;
        const Shown s = RightClick(*u, 100, 80);
        EXPECT_EQ(Above(s), c.above);
        // The pop-up is compared only in the cases that have one; for the others its text stays
        // empty.
        if (!c.above.empty() && c.above[0] == "> 格线交易") EXPECT_EQ(s.grid, grid);
        // 粘贴委托单 is grayed while no order is copied.
        if (s.pasteFound) EXPECT_TRUE(s.pasteGrayed);
    }
}

TEST_F(ZstTradeMenuTest, PasteIsOfferedOnceAnOrderIsCopiedAndIconsOpenTheirMenus) {
    FakeTradeModule module;
    module.SetTradingMode(true);
    module.orders = {FakeTradeModule::Order(0, 10 * 3600 + 5 * 60, 10.25f, 0, 300),
                     FakeTradeModule::Order(1, 10 * 3600 + 40 * 60, 10.1f, 300, 300)};
    module.presets = {FakeTradeModule::Preset('0', 10.3f, 100)};
    auto u = ChartOf(share);
    u->LoadTradeMarks();
    u->LayoutOrderIcons();
    u->LayoutPresetIcons();
    const plat::Rect open = u->trading.orderIcons[0], dealt = u->trading.orderIcons[1],
                     preset = u->trading.presetIcons[0];
    ASSERT_FALSE(open.IsEmpty());
    ASSERT_FALSE(dealt.IsEmpty());
    ASSERT_FALSE(preset.IsEmpty());
    // An open order: 复制委托单 and 撤单, owned by the main frame.
    frame.Commands();
    // Answers the menu with the copy command, so the route from the menu to the frame is covered
    // as well.
    Shown s = RightClick(*u, open.left + 3, open.top + 3, 34059);
    EXPECT_EQ(s.items, (std::vector<std::string>{"复制委托单", "撤单"}));
    EXPECT_EQ(u->trading.hoveredOrder, 0);
    // The command reaches the frame through the message queue, so it is looked for only after
    // pumping.
    Pump();
    EXPECT_EQ(frame.Commands().back(), 34059u);
    // A fully dealt order: no 撤单.
    s = RightClick(*u, dealt.left + 3, dealt.top + 3);
    // All 300 are dealt, so there is nothing to cancel and only copying is offered.
    EXPECT_EQ(s.items, std::vector<std::string>{"复制委托单"});
    // A pre-set order: send and set.
    s = RightClick(*u, preset.left + 3, preset.top + 3);
    EXPECT_EQ(s.items, (std::vector<std::string>{"发送预埋单", "设置预埋单"}));
    // The right click also selects the pre-set order, which tells the send command which one is
    // meant.
    EXPECT_EQ(u->trading.selectedPreset, 0);
    // Copy the open order as the frame would hand the command back: 粘贴委托单 is enabled.
    u->trading.hoveredOrder = 0;
    u->ProcessMsg(WM_COMMAND, 34059, 0);
    EXPECT_EQ(u->trading.copiedOrder, 0);
    // (100, 130) is clear of the icons, so the main menu opens, the one that holds the paste
    // entry.
    s = RightClick(*u, 100, 130);
    ASSERT_TRUE(s.pasteFound);
    EXPECT_FALSE(s.pasteGrayed);
}

}  // namespace
}  // namespace zsttest
