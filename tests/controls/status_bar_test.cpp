// The status window and the status bar: pane geometry, the figure texts, the
// blinking columns, the connection text, the clicks, the scrolling rows and their
// layout, the options loader, and the status instruments fed by the simulated host.
#include "controls/status_bar.h"

#include <gtest/gtest.h>

#include <cstring>

#include "comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/protocol_constants.h"
#include "comm/reply_decoders.h"
#include "comm/request_catalogue.h"
#include "comm/request_ids.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/store_fixture.h"
#include "core/ui_utils.h"
#include "hostsim/synthetic_market.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Builds the status window and the status bar over a small instrument store and checks what they
// painted, which commands they send to the main window and how the scrolling rows are laid out.
// Rows, link state and settings are globals, so a test sets them first, creates the window or
// repaints it, and then reads back the texts of the last paint. Clicks end in this recording
// window or in a frame hook that a test has filled in. The last suite gets its quotes from a
// simulated host through the real request and decoder path. Fixtures reset the globals before and
// after each test, because the next one would see them.
class RecordingMain : public plat::Window {
public:
    // The command ids in the order they arrived.
    std::vector<UINT> commands;
    // The row notifications, with both parameters, in the order they arrived.
    std::vector<plat::Msg> others;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND) {
            // The id is the low word of wParam; the high word carries the notification code and is
            // dropped. The base class does not see the command.
            commands.push_back(LOWORD(wp));
            return 0;
        }
        // Relies on the ids of the rows and their companions forming one range from kFastRowId to
        // kSlowCompanionId.
        if (msg >= kFastRowId && msg <= kSlowCompanionId) {
            plat::Msg m;
            m.message = msg, m.wParam = wp, m.lParam = lp;
            others.push_back(m);
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// Fills one global row, which a window shows at its next paint. The index is not checked and must
// lie inside g_StatusStocks.
void SetRow(int i, const char* name, int market, const char* code) {
    StatusBarInstrument& r = g_StatusStocks[i];
    // Clears what an earlier row left behind, so a shorter name or code is followed by zeros.
    std::memset(&r, 0, sizeof r);
    plat::CopyToGbkField(r.name, name);
    r.market = static_cast<std::uint8_t>(market);
    // Copies at most six characters, so a full code such as "999999" gets no terminator from this
    // call. Readers have to take the field by its length.
    std::strncpy(r.code, code, 6);
}
void ClearRows() { std::memset(g_StatusStocks, 0, sizeof g_StatusStocks); }

// Puts back the globals from which the window derives its connection text, the reconnect target
// and whether figures are shown.
void ResetLinkState() {
    g_MainHostOnline = 0;
    g_MainHostState = 0;
    g_ExtHostState = 0;
    g_ExtHostOnline = 0;
    std::memset(g_HostServerName, 0, sizeof g_HostServerName);
    g_FundMarketName.clear();
    g_HasDS = 0;
    g_EmbedTabSel = 0;
    g_WarnSwitch = 0;
    g_TjWarnSwitch = 0;
}

// Instruments of the hand-made store, quotes set directly in its slots.
const std::vector<storetest::Inst> kShenzhen = {
    {"399001", "深证成指", 10000}, {"399005", "中小板指", 6000}, {"399006", "创业板指", 2000},
    {"399300", "沪深300", 3800},   {"000001", "平安银行", 10}};
// Written as table 1, the list above as table 0; SetRow and Quote must name the same market number
// to find a code.
const std::vector<storetest::Inst> kShanghai = {{"999999", "上证指数", 3200}, {"600000", "浦发银行", 8}};

// Prepares the store and the recording main window but not the status window. Tests call Make
// themselves, after setting the rows and options the first paint is to use.
class StatusWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ResetFrameChrome();
        ResetLinkState();
        ClearRows();
        // Held by pointer so that TearDown can end the scope at a chosen point, after the windows
        // are gone.
        modalScope = std::make_unique<plat::modal::Scope>();
        // Both tables have to be written before Load reads them.
        env.WriteTable(0, kShenzhen);
        env.WriteTable(1, kShanghai);
        ASSERT_NE(env.Load(), nullptr);
        // Created without WS_VISIBLE: it is there to receive messages, not to be seen.
        ASSERT_TRUE(main.CreateEx(0, "QOVA_H17StatusMain", "main", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
        // The status window sends its commands to this handle, so it must be set before any click.
        g_pMainFrame = main.hwnd();
    }
    void TearDown() override {
        // The child goes before its host window. The host exists only if the test called Make.
        sw.reset();
        if (host.IsWindow()) host.DestroyWindow();
        // Cleared before the window is destroyed, so nothing is sent to a handle that is no longer
        // valid.
        g_pMainFrame = nullptr;
        main.DestroyWindow();
        loop->PumpMessages();
        ResetFrameChrome();
        ResetLinkState();
        ClearRows();
        modalScope.reset();
    }
    // Creates a host 20 pixels high with the status window filling it, and paints it once. A
    // second call needs sw reset and the host destroyed first, as the width test does.
    void Make(int width) {
        ASSERT_TRUE(host.CreateEx(0, "QOVA_H17StatusHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 500, width, 520},
                                  nullptr));
        sw = std::make_unique<QOVA_StatusWnd>();
        ASSERT_TRUE(sw->Create("QOVA_StatusWnd", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, width, 20}, &host, 90));
        Repaint();
    }
    // Changing a global does not paint anything by itself. The window is invalidated and the pump
    // runs the paint, after which PaintedColumn and HostText are current.
    void Repaint() {
        sw->Invalidate(FALSE);
        loop->PumpMessages();
    }
    // Writes a quote directly into the instrument's slot, as if a reply had been decoded. Fields
    // not named here are 0; a code the store does not have fails the test at this point.
    void Quote(const char* code, int market, float prevClose, float last, float amount, std::uint32_t volume = 0) {
        InstrumentRecord* r = env.store->GetStockByCode(code, market);
        ASSERT_NE(r, nullptr) << code;
        QuoteRecord q{};
        q.prevClose = prevClose;
        q.last = last;
        q.amount = amount;
        q.volume = volume;
        env.store->SetCurrentQuote(market, r->position, &q, nullptr);
    }
    // The point is taken by value, so the caller's client coordinates stay as they are.
    plat::Point Screen(plat::Point client) {
        sw->ClientToScreen(client);
        return client;
    }
    // The 600 ms afterwards are longer than the usual double-click time of 500 ms, so two calls in
    // a row count as two single clicks.
    void Click(plat::Point client) {
        plat::input::Click(VK_LBUTTON, Screen(client));
        loop->PumpMessages();
        loop->AdvanceTime(600);
    }
    // The window is 20 pixels high, hence 10 for the middle.
    plat::Point PaneCentre(int pane) {
        plat::Rect r;
        sw->GetPaneRect(pane, &r);
        return plat::Point{(r.left + r.right) / 2, 10};
    }

    plat::EventLoop* loop = nullptr;
    storetest::StoreEnv env;
    RecordingMain main;
    plat::Window host;
    std::unique_ptr<QOVA_StatusWnd> sw;
    std::unique_ptr<plat::modal::Scope> modalScope;
};

// Panes 1 and 3 to 7 have fixed widths, and pane 2 takes what is left. At 1100 that is 1100 - 672
// - 108 - 18 - 54 - 10 = 238. The row switch widens pane 0 by 16 and the notice badge by 44, so
// both together give 672 + 60 = 732.
TEST_F(StatusWindowTest, PaneWidthsFollowTheClientWidth) {
    struct Case {
        int width;
        int roll, notice;
        int pane0;
    };
    const Case cases[] = {
        {1100, 0, 0, 672}, {1040, 0, 0, 658}, {1024, 0, 0, 642}, {900, 0, 0, 642},
        {1100, 1, 0, 688}, {1100, 0, 1, 716}, {1300, 1, 1, 732},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " roll " << c.roll << " notice " << c.notice);
        // Set before Make, because the panes are laid out for these options when the window is
        // created.
        GetChromeSettings().supportStatusRoll = c.roll;
        GetChromeSettings().noticeFlag = c.notice;
        // From the second case on, the windows of the previous case are removed first, the child
        // before its host.
        if (sw) sw.reset(), host.DestroyWindow();
        Make(c.width);
        plat::Rect r[8];
        for (int i = 0; i < 8; ++i) sw->GetPaneRect(i, &r[i]);
        EXPECT_EQ(r[0].left, 0);
        EXPECT_EQ(r[0].Width(), c.pane0);
        EXPECT_EQ(r[1].Width(), 108);
        EXPECT_EQ(r[3].Width(), 18);
        for (int i = 4; i < 7; ++i) EXPECT_EQ(r[i].Width(), 18);
        EXPECT_EQ(r[7].Width(), 10);
        // The 54 is the three panes of 18 from 4 to 6. A client too narrow for the fixed panes
        // leaves pane 2 with width 0, not a negative one.
        EXPECT_EQ(r[2].Width(), std::max(0, c.width - c.pane0 - 108 - 18 - 54 - 10));
        // The panes touch: no gap and no overlap.
        for (int i = 1; i < 8; ++i) EXPECT_EQ(r[i].left, r[i - 1].right) << i;
        EXPECT_EQ(r[7].bottom, 20);
    }
    // Starts out non-empty, so an empty result proves that GetPaneRect wrote to it for an index
    // outside 0 to 7.
    plat::Rect out{1, 2, 3, 4};
    sw->GetPaneRect(8, &out);
    EXPECT_TRUE(out.IsEmpty());
    sw->GetPaneRect(-1, &out);
    EXPECT_TRUE(out.IsEmpty());
}

// Large figures are scaled by 万 (10^4), 亿 (10^8) or 兆 (10^12): 12345678 / 10^4 rounds to 1235万.
// Prices are padded to seven characters, and 12345.678 keeps one decimal whether two or three were
// asked for.
TEST_F(StatusWindowTest, FigureAndAmountTexts) {
    struct Case {
        float value;
        BOOL isPrice;
        int decimals;
        const char* figure;
        const char* amount;  // null: not asked
    };
    // The figure pads its number to five characters and the amount does not, hence the blank
    // before 1.23. For 2e10 the amount also drops a decimal. The price 12.25 is exact in binary,
    // and its tie rounds to the even digit, 12.2.
    const Case cases[] = {
        {123456789.0f, FALSE, 0, " 1.23亿", "1.23亿"},
        {2e10f, FALSE, 0, "200.00亿", "200.0亿"},
        {5000.0f, FALSE, 0, "5000", "5000"},
        {12345678.0f, FALSE, 0, "1235万", "1235万"},
        {5e11f, FALSE, 0, "5000亿", "5000亿"},
        {2.5e12f, FALSE, 0, "2.50兆", "2.50兆"},
        {5e9f, FALSE, 0, "50.00亿", "50.00亿"},
        {12.5f, TRUE, 2, "  12.50", nullptr},
        {1.234f, TRUE, 3, "  1.234", nullptr},
        {12.25f, TRUE, 1, "   12.2", nullptr},
        {12.0f, TRUE, 0, "     12", nullptr},
        {12345.678f, TRUE, 2, "12345.7", nullptr},
        {12345.678f, TRUE, 3, "12345.7", nullptr},
        {-0.35f, TRUE, 2, "  -0.35", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QOVA_StatusWnd::FigureText(c.value, c.isPrice, c.decimals), c.figure) << c.value;
        // The price cases have no amount text and are skipped here.
        if (c.amount) EXPECT_EQ(QOVA_StatusWnd::AmountText(c.value), c.amount) << c.value;
    }
    EXPECT_EQ(QOVA_StatusWnd::PercentText(1.234f), "1.23%");
    EXPECT_EQ(QOVA_StatusWnd::PercentText(-0.5f), "-0.50%");

    // Drawn: the figure's five-character field starts with a blank, the amount does not.
    Make(1100);
    // Draws on a white bitmap and returns the first column holding any other colour, or -1 if
    // nothing was drawn.
    auto inkLeft = [&](bool figure) {
        plat::Bitmap b(120, 20);
        b.Fill(RGB(255, 255, 255));
        plat::Dc dc(b);
        if (figure) sw->DrawFigure(&dc, 10, 2, 123456789.0f, 0, FALSE, 0);
        else sw->DrawAmount(&dc, 10, 2, 123456789.0f);
        for (int x = 0; x < b.Width(); ++x)
            for (int y = 0; y < b.Height(); ++y)
                if (b.GetPixel(x, y) != RGB(255, 255, 255)) return x;
        return -1;
    };
    const int fig = inkLeft(true), amt = inkLeft(false);
    // Both are drawn at x = 10, so ink further left, or the -1 for no ink, fails here before the
    // two are compared.
    ASSERT_GE(amt, 10);
    EXPECT_GT(fig, amt + 2);
}

// Column 0 has no last price and shows its previous close with blank change and percent. Column 1
// is up 10150.5 - 10000 = 150.50. Column 2 is down 0.2 on 10, which is -2.00%, and shows the
// volume 123456 as 12万 because its amount is 0.
TEST_F(StatusWindowTest, ColumnsShowPricesAndAnIndexWithoutTradeShowsItsPreviousClose) {
    SetRow(0, "上证", 1, "999999");
    SetRow(1, "深证", 0, "399001");
    SetRow(2, "平安", 0, "000001");
    Quote("999999", 1, 3200.0f, 0.0f, 0.0f);           // no trade yet
    Quote("399001", 0, 10000.0f, 10150.5f, 2e10f);    // up, 10000 or more: one decimal
    Quote("000001", 0, 10.0f, 9.8f, 0.0f, 123456);    // down, no amount: the volume
    g_MainHostOnline = 1;
    Make(1100);
    const auto& c0 = sw->PaintedColumn(0);
    EXPECT_EQ(c0.name, "上证");
    EXPECT_EQ(c0.price, "3200.00");
    EXPECT_EQ(c0.change, "");
    EXPECT_EQ(c0.percent, "");
    const auto& c1 = sw->PaintedColumn(1);
    EXPECT_EQ(c1.price, "10150.5");
    EXPECT_EQ(c1.change, " 150.50");
    EXPECT_EQ(c1.percent, "1.50%");
    EXPECT_EQ(c1.amount, "200.0亿");
    const auto& c2 = sw->PaintedColumn(2);
    EXPECT_EQ(c2.price, "   9.80");
    EXPECT_EQ(c2.percent, "-2.00%");
    EXPECT_EQ(c2.amount, "12万");
    // Columns split the rest of pane 0 in three.
    EXPECT_EQ(sw->ColumnRect(1).left - sw->ColumnRect(0).left, 672 / 3);

    // A row whose instrument the store does not have keeps only its name.
    SetRow(2, "无此", 0, "123456");
    // SetRow changed only the global; the painted texts follow with the next paint.
    Repaint();
    EXPECT_EQ(sw->PaintedColumn(2).name, "无此");
    EXPECT_EQ(sw->PaintedColumn(2).price, "");
}

// Column c switches between row c and row c + 3. An empty row is passed over, so column 1 stays on
// row 1 because row 4 is empty, and column 2 stays on row 5.
TEST_F(StatusWindowTest, ColumnsAlternateRowsEveryFiveSeconds) {
    SetRow(0, "上证", 1, "999999");
    SetRow(3, "沪深", 0, "399300");
    SetRow(1, "深证", 0, "399001");
    SetRow(5, "创业", 0, "399006");  // row 2 empty: column 2 always shows row 5
    EXPECT_EQ(QOVA_StatusWnd::ColumnRow(0, FALSE), 0);
    EXPECT_EQ(QOVA_StatusWnd::ColumnRow(0, TRUE), 3);
    EXPECT_EQ(QOVA_StatusWnd::ColumnRow(1, TRUE), 1);
    EXPECT_EQ(QOVA_StatusWnd::ColumnRow(2, FALSE), 5);
    g_MainHostOnline = 1;
    Make(1100);
    // What column 0 shows at each step; the other two columns must not change.
    const char* col0[] = {"上证", "沪深", "上证", "沪深"};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(sw->PaintedColumn(0).name, col0[step]);
        EXPECT_EQ(sw->PaintedColumn(1).name, "深证");
        EXPECT_EQ(sw->PaintedColumn(2).name, "创业");
        // One millisecond short of the period, so that the next AdvanceTime(1) hits the change
        // exactly.
        loop->AdvanceTime(4999);
        EXPECT_EQ(sw->PaintedColumn(0).name, col0[step]);  // not before the 5 seconds
        loop->AdvanceTime(1);
        // The timer changes the row, and the pump lets the window paint it before the next step
        // reads the name.
        loop->PumpMessages();
    }
}

// Each case sets the link state of both hosts and expects the text of pane 2 and what a click on
// it does. A lost connection offers a reconnect; an automatic one in progress gives a text but no
// command.
TEST_F(StatusWindowTest, ConnectionTextOfPaneTwo) {
    struct Case {
        const char* name;
        int mainOnline, mainState, hasDS, extOnline, extState, hostOnly, addChosen;
        const char* text;
        // 0 means a click does nothing, 1 that it reconnects the main host and 2 the extended one.
        int target;
    };
    const Case cases[] = {
        {"main reconnecting", 0, 1, 0, 0, 0, 0, 0, "行情正在自动重连...", 0},
        {"main lost", 0, 2, 0, 0, 0, 0, 0, "已断开,点击此处连接行情主站", 1},
        {"extended reconnecting", 1, 0, 1, 0, 1, 0, 0, "港股期货正在自动重连...", 0},
        {"extended lost", 1, 0, 1, 0, 2, 0, 0, "点击此处连接港股期货", 2},
        {"host name of the reply", 1, 0, 1, 1, 0, 0, 0, "模拟主站", 0},
        {"chosen host only", 1, 0, 0, 0, 0, 1, 0, "上海电信", 0},
        {"both names", 1, 0, 0, 0, 0, 0, 1, "模拟主站 上海电信", 0},
    };
    // The names are the same for all cases, so it is the flags that decide which of them appear.
    plat::CopyToGbkField(g_HostServerName, "模拟主站");
    g_FundMarketName = "港股期货";
    GetChromeSettings().chosenHostName = "上海电信";
    Make(1100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChromeSettings& s = GetChromeSettings();
        g_MainHostOnline = c.mainOnline;
        g_MainHostState = c.mainState;
        g_HasDS = c.hasDS;
        g_ExtHostOnline = c.extOnline;
        g_ExtHostState = c.extState;
        s.hostNameOnly = c.hostOnly;
        s.addChosenHostName = c.addChosen;
        Repaint();
        EXPECT_EQ(sw->HostText(), c.text);
        EXPECT_EQ(sw->ReconnectTarget(), c.target);
        // The recorder is shared by the cases, so commands of the previous one must be dropped
        // before the click.
        main.commands.clear();
        Click(PaneCentre(2));
        // Target 1 expects command 33297, target 2 command 34384, and target 0 an empty list,
        // which shows that the click sent nothing.
        const std::vector<UINT> want =
            c.target == 1 ? std::vector<UINT>{33297} : c.target == 2 ? std::vector<UINT>{34384} : std::vector<UINT>{};
        EXPECT_EQ(main.commands, want);
    }
}

// The main host is offline after the reset. With g_EmbedTabSel at 2 the column stays blank
// although the store has a quote, and the figures return once the host is online.
TEST_F(StatusWindowTest, IndependentTradingWithoutTheMainHostHidesTheFigures) {
    SetRow(0, "上证", 1, "999999");
    Quote("999999", 1, 3200.0f, 3210.0f, 1e9f);
    g_EmbedTabSel = 2;
    Make(1100);
    EXPECT_EQ(sw->PaintedColumn(0).name, "");
    EXPECT_EQ(sw->ReconnectTarget(), 1);
    // The icons of panes 4-6 do not answer either; pane 2 still reconnects.
    Click(PaneCentre(4));
    Click(PaneCentre(2));
    // A single command for two clicks: the first, on pane 4, sent nothing.
    EXPECT_EQ(main.commands, (std::vector<UINT>{33297}));
    g_MainHostOnline = 1;
    Repaint();
    EXPECT_EQ(sw->PaintedColumn(0).name, "上证");
    EXPECT_EQ(sw->PaintedColumn(0).price, "3210.00");
}

// Single clicks on panes 3 to 7, double clicks on a column and on pane 1, and a click on the
// notice badge. Results arrive either as commands in the main window or as calls of the two hooks
// set here.
TEST_F(StatusWindowTest, ClicksAndDoubleClicksSendTheFrameCommands) {
    SetRow(0, "上证", 1, "999999");
    SetRow(1, "深证", 0, "399001");
    g_MainHostOnline = 1;
    std::vector<std::string> opened;
    int states = 0;
    GetFrameHooks().gotoStock = [&](const char* code, int market, int flag) {
        opened.push_back(std::string(code) + "/" + std::to_string(market) + "/" + std::to_string(flag));
    };
    // Counts a call only if the main window is passed as the owner.
    GetFrameHooks().showSystemState = [&](plat::Window* owner) { states += owner == &main; };
    Make(1100);
    Click(PaneCentre(3));
    Click(PaneCentre(4));
    Click(PaneCentre(5));
    Click(PaneCentre(6));
    Click(PaneCentre(7));
    loop->PumpMessages();
    // Five clicks give these four commands, in pane order, and one call of the showSystemState
    // hook.
    EXPECT_EQ(main.commands, (std::vector<UINT>{32968, 1927, 33000, 33719}));
    EXPECT_EQ(states, 1);

    main.commands.clear();
    const plat::Rect col1 = sw->ColumnRect(1);
    // Uses the raw click twice with no time between, since the Click helper would let the
    // double-click time run out.
    plat::input::Click(VK_LBUTTON, Screen(plat::Point{col1.left + 10, 10}));
    plat::input::Click(VK_LBUTTON, Screen(plat::Point{col1.left + 10, 10}));
    loop->PumpMessages();
    // Separates the two pairs, so that the third click is not taken together with the second.
    loop->AdvanceTime(600);
    plat::input::Click(VK_LBUTTON, Screen(PaneCentre(1)));
    plat::input::Click(VK_LBUTTON, Screen(PaneCentre(1)));
    loop->PumpMessages();
    // The double click opens the instrument of the row the column is showing, here row 1, and
    // opens it once for the pair.
    EXPECT_EQ(opened, (std::vector<std::string>{"399001/0/1"}));
    EXPECT_EQ(main.commands, (std::vector<UINT>{570}));

    // The notice badge.
    GetChromeSettings().noticeFlag = 1;
    // The badge has a rectangle after the window has been painted with the flag set. Its 44 pixels
    // are the amount pane 0 grows by in the width test.
    Repaint();
    main.commands.clear();
    const plat::Rect badge = sw->NoticeRect();
    ASSERT_EQ(badge.Width(), 44);
    Click(plat::Point{badge.left + 5, 10});
    EXPECT_EQ(main.commands, (std::vector<UINT>{610}));
}

// With newsToggle at 0 a click on the switch sends its command directly. With 1 it opens a menu,
// and the command chosen there is sent on.
TEST_F(StatusWindowTest, NewsRowSwitchTogglesOrOffersItsMenu) {
    ChromeSettings& s = GetChromeSettings();
    s.supportStatusRoll = 1;
    s.supportSlowStatusRoll = 1;
    Make(1100);
    const plat::Point sw0{4, 8};
    s.newsToggle = 0;
    Click(sw0);
    loop->PumpMessages();
    EXPECT_EQ(main.commands, (std::vector<UINT>{33335}));

    struct Case {
        int fast, slow;
        const char* items;
    };
    // With both rows open there is nothing left to open, so that entry is missing; it appears as
    // soon as one of the two is closed.
    for (const Case& c : {Case{1, 1, "滚动资讯设置\n关闭滚动资讯"}, Case{1, 0, "滚动资讯设置\n打开滚动资讯\n关闭滚动资讯"},
                          Case{0, 1, "滚动资讯设置\n打开滚动资讯\n关闭滚动资讯"}}) {
        s.newsToggle = 1;
        s.rollOpen[0] = c.fast;
        s.rollOpen[1] = c.slow;
        main.commands.clear();
        std::string items;
        // Set before the click, because the menu opens inside it. The handler keeps the item texts
        // and ends the menu as if 1701 had been chosen.
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            items = ctx.Text();
            ctx.End(1701);
        });
        Click(sw0);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(main.commands, (std::vector<UINT>{1701}));
    }
    // The tip over the switch.
    plat::input::MouseMove(Screen(sw0));
    loop->PumpMessages();
    // newsToggle is still 1 from the last case, so the tip offers to close the rows.
    EXPECT_EQ(sw->Tooltip().GetText(sw.get()), "关闭滚动资讯");
}

// ---- The status bar ---------------------------------------------------------

class StatusBarTest : public StatusWindowTest {
protected:
    // The bar goes before the frame that holds it, and both before the base class takes away the
    // main window and the settings. The path is cleared last.
    void TearDown() override {
        bar.reset();
        if (frame.IsWindow()) frame.DestroyWindow();
        StatusWindowTest::TearDown();
        g_AppPath.clear();
    }
    // Settings have to be complete before this call, because CreateBar builds the rows from them.
    // RecalcLayout then gives the bar its place in the frame.
    void MakeBar(int width, bool logos) {
        // Set before the bar is created, which looks for its logo files under this path.
        g_AppPath = app.str();
        if (logos) {
            // Two logos in different colours, red for roll_logo.bmp and blue for roll_logo2.bmp,
            // so one pixel tells which was loaded.
            plat::Bitmap a(44, 46), b(44, 46);
            a.Fill(RGB(200, 40, 40));
            b.Fill(RGB(40, 40, 200));
            ASSERT_TRUE(a.SaveBmp(app.str() + "roll_logo.bmp"));
            ASSERT_TRUE(b.SaveBmp(app.str() + "roll_logo2.bmp"));
        }
        ASSERT_TRUE(frame.CreateFrame("qova", WS_POPUP | WS_VISIBLE, plat::Rect{0, 100, width, 400}));
        bar = std::make_unique<StatusBarEx>();
        ASSERT_TRUE(bar->CreateBar(&frame));
        frame.RecalcLayout();
        loop->PumpMessages();
    }
    // Gives an empty rectangle if the marquee or its window does not exist.
    plat::Rect RowRect(marquee::Marquee* m) { return m && m->RowWindow() ? m->RowWindow()->GetRectInParent() : plat::Rect{}; }

    qtest::TempDir app;
    plat::FrameWnd frame;
    std::unique_ptr<StatusBarEx> bar;
};

// The bar is 19 pixels high, 21 with the big bar, plus 24 for each open row: 19 + 48 = 67 for two.
// The slow row lies above the fast one; if just one is open it takes the upper place. Two open
// rows use the second logo.
TEST_F(StatusBarTest, RowsStackAboveTheStatusWindow) {
    struct Case {
        const char* name;
        int support, supportSlow, fast, slow, big;
        int height, statusTop;
        plat::Rect fastRow, slowRow;  // empty: hidden; the right edge is the client's less 2
        bool logo2;
    };
    const int w = 1100;
    const Case cases[] = {
        {"both rows", 1, 1, 1, 1, 0, 19 + 48, 2 + 48 - 1, {44, 25, w - 2, 47}, {44, 2, w - 2, 25}, true},
        {"both rows, big bar", 1, 1, 1, 1, 1, 21 + 48, 2 + 48 - 1, {44, 25, w - 2, 47}, {44, 2, w - 2, 25}, true},
        {"only the slow row", 1, 1, 0, 1, 0, 19 + 24, 2 + 24, {}, {44, 2, w - 2, 25}, false},
        {"only the fast row", 1, 1, 1, 0, 0, 19 + 24, 2 + 24, {44, 2, w - 2, 24}, {}, false},
        {"rows not supported", 0, 0, 1, 1, 0, 19, 2, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar.reset();
        if (frame.IsWindow()) frame.DestroyWindow();
        // Returns the settings to their defaults, so a case depends only on the values it sets
        // itself.
        ResetFrameChrome();
        ChromeSettings& s = GetChromeSettings();
        s.supportStatusRoll = c.support;
        s.supportSlowStatusRoll = c.supportSlow;
        s.rollOpen[0] = c.fast;
        s.rollOpen[1] = c.slow;
        s.newsToggle = 1;
        s.bigStatusBar = c.big;
        MakeBar(w, true);
        EXPECT_EQ(bar->GetMinHeight(), c.height);
        EXPECT_EQ(bar->GetClientRect().Height(), c.height);
        EXPECT_EQ(bar->StatusWindow()->GetRectInParent().top, c.statusTop);
        EXPECT_EQ(bar->StatusWindow()->GetRectInParent().bottom, c.height);
        // A marquee exists if its row is supported, even when the row is closed; closing only
        // hides the window, as the visibility checks below show.
        EXPECT_EQ(bar->FastMarquee() != nullptr, c.support == 1);
        EXPECT_EQ(bar->SlowMarquee() != nullptr, c.supportSlow == 1);
        const int cw = bar->GetClientRect().Width();
        // The table gives the right edge without the companion box. In a client 1100 wide the row
        // window ends at 1100 - 2 - 14 = 1084.
        auto toClient = [&](plat::Rect r) {
            if (!r.IsEmpty()) r.right = cw - 2 - 14;  // the marquee keeps its 14-pixel companion box at the right
            return r;
        };
        if (bar->FastMarquee()) {
            EXPECT_EQ(bar->FastMarquee()->RowWindow()->IsWindowVisible(), !c.fastRow.IsEmpty());
            if (!c.fastRow.IsEmpty()) EXPECT_EQ(RowRect(bar->FastMarquee()), toClient(c.fastRow));
        }
        if (bar->SlowMarquee()) {
            EXPECT_EQ(bar->SlowMarquee()->RowWindow()->IsWindowVisible(), !c.slowRow.IsEmpty());
            if (!c.slowRow.IsEmpty()) EXPECT_EQ(RowRect(bar->SlowMarquee()), toClient(c.slowRow));
        }
        // The logo is 44 wide in each supported case, which is where the rows start. Without
        // support there is no logo control at all.
        EXPECT_EQ(bar->LogoWidth(), c.support ? 44 : 0);
        if (c.support) {
            ASSERT_NE(bar->ShownLogo(), nullptr);
            EXPECT_EQ(bar->ShownLogo()->GetPixel(1, 1), c.logo2 ? RGB(40, 40, 200) : RGB(200, 40, 40));
        } else {
            EXPECT_EQ(bar->LogoControl(), nullptr);
        }
    }
}

// Works on the settings alone, without creating a bar. ApplyNewsBarToggle carries newsToggle over
// to the rows, and UpdateNewsBarToggle derives newsToggle from the rows.
TEST_F(StatusBarTest, ToggleFunctionsFollowTheRows) {
    ChromeSettings& s = GetChromeSettings();
    EXPECT_EQ(GetNewsRowsHeight(), 0);
    s.rollOpen[0] = s.rollOpen[1] = 1;
    EXPECT_EQ(GetNewsRowsHeight(), 24);  // the slow row counts only when supported
    s.supportSlowStatusRoll = 1;
    EXPECT_EQ(GetNewsRowsHeight(), 48);
    // Without the rows supported the toggle functions change nothing.
    s.newsToggle = 0;
    ApplyNewsBarToggle();
    EXPECT_EQ(s.rollOpen[0], 1);
    s.supportStatusRoll = 1;
    ApplyNewsBarToggle();
    // With the rows supported, a toggle of 0 closes both of them.
    EXPECT_EQ(s.rollOpen[0] + s.rollOpen[1], 0);
    s.rollOpen[1] = 1;
    UpdateNewsBarToggle();
    // One open row is enough to set the toggle.
    EXPECT_EQ(s.newsToggle, 1);
}

// The fast row shows its titles first and the instruments after them. The slow row has no infoType
// set and so shows its title alone.
TEST_F(StatusBarTest, RowsScrollTitlesNoticesAndAtMostFiftyInstruments) {
    ChromeSettings& s = GetChromeSettings();
    s.supportStatusRoll = 1;
    s.supportSlowStatusRoll = 1;
    s.rollOpen[0] = s.rollOpen[1] = 1;
    s.newsToggle = 1;
    s.infoType[0] = 1;  // the fast row shows the instruments too
    GetFrameHooks().rollTitles = [](int row) {
        return row == 0 ? std::vector<RollText>{{"快讯一"}, {"快讯二"}} : std::vector<RollText>{{"慢讯"}};
    };
    GetFrameHooks().notices = [] { return std::vector<RollText>{{"停牌公告", 4}}; };
    std::vector<UserListEntry> list;
    for (int i = 0; i < 60; ++i) list.push_back({0, "000001"});
    // At index 1 the unknown entry falls within the first 50, which then hold 49 that can be
    // shown. The limit counts list entries, not shown ones.
    list.insert(list.begin() + 1, {1, "777777"});  // not in the store: skipped
    // The list is captured by value, so the hook does not depend on this local variable.
    GetFrameHooks().userStockList = [list] { return list; };
    MakeBar(1100, false);
    std::vector<std::string> fast = bar->FastMarquee()->ShownTexts();
    // Counts the texts that contain the code, as each also carries other parts of the instrument.
    const auto stocks = std::count_if(fast.begin(), fast.end(), [](const std::string& t) { return t.find("000001") != std::string::npos; });
    EXPECT_EQ(stocks, kMaxScrolledStocks - 1);  // of the first 50 entries, the unknown one is skipped
    ASSERT_GE(fast.size(), 2u);
    EXPECT_EQ(fast[0], "快讯一");
    EXPECT_EQ(fast[1], "快讯二");
    EXPECT_EQ(bar->SlowMarquee()->ShownTexts(), (std::vector<std::string>{"慢讯"}));

    // With notices to show, the fast row carries them instead of its titles.
    s.noticeFlag = 1;
    // Sent and not posted, so the rows have been filled again when the call returns.
    bar->SendMessage(UM_ROLLINFO_UPDATE, 0, 0);
    fast = bar->FastMarquee()->ShownTexts();
    EXPECT_EQ(fast[0], "停牌公告");
    EXPECT_EQ(bar->SlowMarquee()->ShownTexts(), (std::vector<std::string>{"慢讯"}));
}

// The bar passes what its rows report on to the main window, with the parameters unchanged. A
// message from the fast row arrives as UM_ROLLINFO_CLICK, one from its companion box under its own
// id.
TEST_F(StatusBarTest, RowNotificationsGoOnToTheMainWindow) {
    ChromeSettings& s = GetChromeSettings();
    s.supportStatusRoll = 1;
    s.rollOpen[0] = 1;
    s.newsToggle = 1;
    MakeBar(1100, false);
    bar->PostMessage(kFastRowId, 2, 7);
    bar->PostMessage(kFastCompanionId, 1, 0);
    // One pump has to deliver both posted messages to the bar and let them reach the main window.
    loop->PumpMessages();
    ASSERT_EQ(main.others.size(), 2u);
    EXPECT_EQ(main.others[0].message, UM_ROLLINFO_CLICK);
    EXPECT_EQ(main.others[0].wParam, 2u);
    EXPECT_EQ(main.others[0].lParam, 7);
    EXPECT_EQ(main.others[1].message, kFastCompanionId);
}

// A click on the logo hands the configured link to the dispatcher hook together with the open mode
// from the settings.
TEST_F(StatusBarTest, LogoLinkOpensThroughTheDispatcher) {
    ChromeSettings& s = GetChromeSettings();
    s.supportStatusRoll = 1;
    s.rollOpen[0] = 1;
    s.newsToggle = 1;
    s.statusLogoLink = "http://logo.example/";
    s.webOpenMode = 2;
    std::vector<std::string> urls;
    GetFrameHooks().dispatchInternalUrl = [&](plat::Window*, const std::string& url, int mode) {
        urls.push_back(url + "|" + std::to_string(mode));
    };
    MakeBar(1100, true);
    // Ten pixels in from the bar's corner, which is inside the 44-pixel logo.
    plat::Point p{10, 10};
    bar->ClientToScreen(p);
    plat::input::Click(VK_LBUTTON, p);
    loop->PumpMessages();
    EXPECT_EQ(urls, (std::vector<std::string>{"http://logo.example/|2"}));
}

// ---- Status instruments from the simulated host ---------------------------------

class StatusQuotesFromHostTest : public commtest::CommTest {
protected:
    void SetUp() override {
        // The base class comes first, because the market is handed to the simulated host it
        // provides.
        CommTest::SetUp();
        ResetFrameChrome();
        ResetLoginSession();
        ClearRows();
        market = std::make_shared<hostsim::SyntheticMarket>(7, 150);
        host.SetMarket(market);
        // The store's two tables are made from the same market that the host serves, so a reply
        // finds its instruments in the store.
        for (int m = 0; m < 2; ++m) {
            std::vector<storetest::Inst> list;
            // The code is taken by its length of six, and the GBK name is converted to UTF-8 for
            // the table.
            for (const hostsim::SynthInstrument& si : market->Exchange(m))
                list.push_back({std::string(si.code, 6), plat::GbkToUtf8(si.nameGbk), static_cast<float>(si.prevClose)});
            env.WriteTable(m, list);
        }
        ASSERT_NE(env.Load(), nullptr);
    }
    void TearDown() override {
        // The buffer and the variables captured by the hook were locals of the test and no longer
        // exist, so both references are dropped before anything else is taken down.
        g_pRequestBuffer = nullptr;
        DecoderHooks() = {};
        if (bframe.IsWindow()) bframe.DestroyWindow();
        CommTest::TearDown();
        ResetFrameChrome();
        ResetLoginSession();
        ClearRows();
        g_MainHostOnline = 0;
    }

    std::shared_ptr<hostsim::SyntheticMarket> market;
    storetest::StoreEnv env;
    plat::FrameWnd bframe;
};

// One pass through the whole chain: request, reply, decoder, store, painted columns and picture.
// The connection and the request buffer must be ready before the request, and the quotes must be
// in the store before the bar is painted.
TEST_F(StatusQuotesFromHostTest, ThreeInstrumentsShowTheirFiguresAndTheBarIsCaptured) {
    SetRow(0, "上证", 1, "999999");
    SetRow(1, "深证", 0, "399001");
    SetRow(2, "中小", 0, "399005");
    ASSERT_TRUE(ConnectDirect(*conn));
    g_MainHostOnline = 1;
    g_SessionXorTable[3] = proto::kSessionXor3;
    plat::CopyToGbkField(g_HostServerName, "模拟行情主站");
    RequestBuffer rb;
    ASSERT_EQ(rb.Init(), 1);
    g_pRequestBuffer = &rb;

    // The main frame's status request (tag 42) and its decoder.
    int decoded = -1, repaints = 0;
    g_MainFrameReady = 1;
    DecoderHooks().repaintStatusQuotes = [&] { ++repaints; };
    frame.onReply = [&](const commtest::ArrivedReply& a) {
        // Other replies may arrive on the same connection, and decoding one of them as a quote
        // list would spoil the result.
        if (a.header.tag != 42) return;
        FullQuoteRow rows[10];
        decoded = DecodeQuoteList(rows, 10);
    };
    // Seven bytes per instrument, the market and then the six characters of the code, so the three
    // entries begin at 0, 7 and 14.
    std::uint8_t keys[3 * 7] = {};
    for (int i = 0; i < 3; ++i) {
        keys[i * 7] = g_StatusStocks[i].market;
        std::memcpy(keys + i * 7 + 1, g_StatusStocks[i].code, 6);
    }
    static std::uint16_t counter = 0;
    // The id and the tag are read from these globals when the request is built, so they must be
    // set before ReqQuoteList. The tag is what onReply looks for.
    g_RequestSeqId = NextRequestId(&counter, 9);
    g_RequestTag = 42;
    ASSERT_EQ(rb.ReqQuoteList(keys, 3), 1);
    ASSERT_TRUE(commtest::PumpUntil([&] { return decoded >= 0; }, 10000));
    EXPECT_EQ(decoded, 3);
    // One decoded reply asks for one repaint, however many rows it held.
    EXPECT_EQ(repaints, 1);
    g_MainFrameReady = 0;

    // The status bar in a frame, two rows open, painting from the store.
    ChromeSettings& s = GetChromeSettings();
    s.supportStatusRoll = 1;
    s.supportSlowStatusRoll = 1;
    s.rollOpen[0] = s.rollOpen[1] = 1;
    s.newsToggle = 1;
    // Index 1 is the slow row, so it is the one that also scrolls the instruments of the user
    // list.
    s.infoType[1] = 1;
    GetFrameHooks().rollTitles = [](int row) {
        return row == 0 ? std::vector<RollText>{{"沪深两市成交额较上日放大"}, {"模拟市场收盘点评"}}
                        : std::vector<RollText>{{"慢速资讯栏"}};
    };
    GetFrameHooks().userStockList = [] { return std::vector<UserListEntry>{{1, "999999"}, {0, "399001"}}; };
    ASSERT_TRUE(bframe.CreateFrame("qova", WS_POPUP | WS_VISIBLE, plat::Rect{0, 200, 1100, 420}));
    StatusBarEx bar;
    ASSERT_TRUE(bar.CreateBar(&bframe));
    bframe.RecalcLayout();
    commtest::PumpFor(50);
    // The plain height of 19 and two rows of 24.
    EXPECT_EQ(bar.GetClientRect().Height(), 19 + 48);
    QOVA_StatusWnd* sw = bar.StatusWindow();
    ASSERT_NE(sw, nullptr);
    sw->Invalidate(FALSE);
    commtest::PumpFor(50);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const StatusBarInstrument& row = g_StatusStocks[i];
        // Two bytes longer than the code and zeroed, which gives the six characters a terminator.
        char code[8] = {};
        std::memcpy(code, row.code, 6);
        InstrumentRecord* r = env.store->GetStockByCode(code, row.market);
        ASSERT_NE(r, nullptr);
        QuoteRecord q{};
        env.store->GetCurrentQuote(r, &q);
        const hostsim::SynthInstrument* si = market->Find(row.market, code);
        ASSERT_NE(si, nullptr);
        // The stored figures are the host's: last within 2% of the previous close.
        EXPECT_NEAR(q.prevClose, si->prevClose, 0.01);
        // The band is slightly wider than 2%, so a price at the limit still passes after rounding.
        EXPECT_NEAR(q.last, si->prevClose, si->prevClose * 0.021);
        const auto& col = sw->PaintedColumn(i);
        EXPECT_EQ(col.name, plat::GbkFieldToUtf8(row.name));
        // The expected texts are made from the stored quote with the same static functions, so
        // this checks which figure is shown where; the formats have their own test.
        EXPECT_EQ(col.price, QOVA_StatusWnd::FigureText(q.last, TRUE, 2));
        EXPECT_EQ(col.change, QOVA_StatusWnd::FigureText(q.last - q.prevClose, TRUE, 2));
        EXPECT_EQ(col.percent, QOVA_StatusWnd::PercentText((q.last - q.prevClose) / q.prevClose * 100.0f));
        EXPECT_EQ(col.amount, QOVA_StatusWnd::AmountText(q.amount));
        // Rules out a column that fell back to the volume or shows an amount of 0.
        EXPECT_NE(col.amount.find("亿"), std::string::npos);
    }
    EXPECT_EQ(sw->HostText(), "模拟行情主站");

    // Let the rows scroll their items in before the picture is taken.
    for (int k = 0; k < 900; ++k) {
        // The rows are stepped by hand, so the position of the items does not depend on how long
        // the pump ran.
        bar.FastMarquee()->Step();
        bar.SlowMarquee()->Step();
    }
    // The invalidated row windows are painted by the pump, and RefreshScreen comes after it, so
    // the picture shows the stepped positions.
    bar.FastMarquee()->RowWindow()->Invalidate(FALSE);
    bar.SlowMarquee()->RowWindow()->Invalidate(FALSE);
    commtest::PumpFor(30);
    bframe.RefreshScreen();
    const plat::Bitmap& screen = bframe.ScreenImage();
    const plat::Rect br = bar.GetRectInParent();
    // Cuts the bar's strip out of the frame's picture, over its full width.
    plat::Bitmap shot = screen.Copy(plat::Rect{0, br.top, screen.Width(), br.bottom});
    ASSERT_TRUE(shot.SavePng((qtest::ArtifactDir() / "status_bar.png").string()));
    // The bar is a local and its parent frame is destroyed in TearDown, so the child window is
    // taken down here first.
    bar.DestroyWindow();
}

}  // namespace
