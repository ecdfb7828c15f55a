// The main-force event list: the row texts and colours of each kind, the
// filter by kind flags and scope, the hit test, the keys, the painted window
// and the 主力监控设置 dialog with what it writes to user.ini.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../core/store_fixture.h"
#include "blocks/user_blocks.h"
#include "comm/main_frame_replies.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/market_category_hooks.h"
#include "core/records.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/deep_warn_dlg.h"
#include "formula/main_force_list.h"
#include "formula/main_force_settings_dlg.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/sysmetrics.h"
#include "core/frame_messages.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Builds an event with zeroed extra bytes. The time is split into an hour and minutes x 100 +
// seconds, so the defaults 10 and 3507 stand for 10:35:07.
MainForceEvent Ev(int market, const char* code, int kind, int sub, float a, int hour = 10, int minSec = 3507) {
    MainForceEvent e{};
    e.market = static_cast<std::uint16_t>(market);
    // Copies exactly six bytes, so the code passed in must have at least six characters. The
    // readers below take it by length, too.
    std::memcpy(e.code, code, 6);
    e.kind = static_cast<std::uint16_t>(kind);
    e.subKind = static_cast<std::uint8_t>(sub);
    e.a = a;
    e.hour = static_cast<std::int8_t>(hour);
    e.minSec = static_cast<std::int16_t>(minSec);
    return e;
}
// Kind 1 packs its details into the extra bytes: a count in byte 0, the first number from byte 1
// and the step from byte 5. The numbers are unaligned there, hence memcpy.
MainForceEvent Tractor(int sub, float price, int count, std::uint32_t first, std::uint32_t step) {
    MainForceEvent e = Ev(0, "000001", 1, sub, price);
    e.extra[0] = static_cast<std::uint8_t>(count);
    std::memcpy(e.extra + 1, &first, 4);
    std::memcpy(e.extra + 5, &step, 4);
    return e;
}
// Works on its own copy of the event, so it can wrap Ev inside a table entry. The share count is a
// float at the start of the extra bytes.
MainForceEvent WithShares(MainForceEvent e, float shares) {
    std::memcpy(e.extra, &shares, 4);
    return e;
}

// Gives each role the list tells apart a colour of its own, so that a wrong role shows up as a
// wrong colour.
void UseScheme() {
    COLORREF words[kSchemeWords];
    // Fills all the words from the default set first, so those not overridden below still have a
    // value.
    GetDefaultColorSet(0, words);
    words[0] = RGB(0, 0, 0);       // background (brush 6)
    words[1] = RGB(128, 128, 128); // frames
    // Distinct words for the roles the list tells apart.
    words[3] = RGB(255, 60, 60);   // rising
    words[4] = RGB(84, 255, 255);  // falling bars (the current tab)
    words[5] = RGB(200, 200, 200); // level
    words[6] = RGB(0, 230, 0);     // falling
    words[9] = RGB(192, 192, 192); // text
    words[18] = RGB(192, 192, 0);  // volume
    CopySchemeToActiveTable(words);
    // Comes after the copy, so that the draw helper sees the new words and not the former ones.
    g_DrawHelper.OnSchemeChanged();
}

// One row for each kind and sub-kind, including those that must yield no label or no value. The
// expected colours are read from the active scheme, so the roles are tested and not particular
// numbers.
TEST(MainForceRows, EachKindsLabelValueAndColours) {
    UseScheme();
    const COLORREF up = SchemeColor(3), down = SchemeColor(6), level = SchemeColor(5), vol = SchemeColor(18);
    struct Case {
        const char* what;
        MainForceEvent e;
        // Applies to the price of kinds 1 and 3: 8.3 reads 8.30 with 2 and 8.300 with 3. Order
        // prices, percentages and the volume ratio show three decimals even when 2 is passed.
        int decimals;
        // The two blanks at the end of each label are part of the expected text.
        const char* label;  // "" none
        const char* value;  // "" none
        COLORREF labelColour, valueColour;
    } cases[] = {
        // last = first + (count - 1) x step = 20 + 3 x 3
        {"tractor buy", Tractor(0, 10.5f, 4, 20, 3), 2, "拖拉机单  ", "10.50/(20-29)×4", vol, up},
        {"tractor sell, 3 decimals", Tractor(1, 1.234f, 5, 100, 10), 3, "拖拉机单  ", "1.234/(100-140)×5", vol, down},
        {"tractor sub-kind 2: no value", Tractor(2, 10.5f, 4, 20, 3), 2, "拖拉机单  ", "", vol, 0},
        // 105000 / 10000 shares = 10.500 a share; 10000 / 100 = 100 lots
        {"bid placed", WithShares(Ev(0, "000001", 2, 0, 105000.0f), 10000.0f), 2, "挂买(估)  ", "10.500/100", up, up},
        {"bid withdrawn", WithShares(Ev(0, "000001", 2, 1, 105000.0f), 10000.0f), 2, "撤买(估)  ", "10.500/100", down, down},
        {"ask placed", WithShares(Ev(0, "000001", 2, 2, 50000.0f), 2000.0f), 2, "挂卖(估)  ", "25.000/20", down, down},
        {"ask withdrawn", WithShares(Ev(0, "000001", 2, 3, 50000.0f), 2000.0f), 2, "撤卖(估)  ", "25.000/20", up, up},
        {"order kind 2, sub-kind 4: nothing", WithShares(Ev(0, "000001", 2, 4, 1.0f), 1.0f), 2, "", "", 0, 0},
        {"main-force buy", WithShares(Ev(0, "000001", 3, 0, 8.3f), 25000.0f), 2, "主力买入  ", "8.30/250", up, up},
        {"main-force both, 3 decimals", WithShares(Ev(0, "000001", 3, 2, 8.3f), 25000.0f), 3, "主力买卖  ", "8.300/250", level, level},
        {"main-force sub-kind 3: nothing", Ev(0, "000001", 3, 3, 8.3f), 2, "", "", 0, 0},
        {"rise", Ev(0, "000001", 4, 0, 0.0125f), 2, "加速拉升  ", "1.250%", up, up},
        {"fall", Ev(0, "000001", 5, 0, 0.02f), 2, "加速下跌  ", "2.000%", down, down},
        {"rebound", Ev(0, "000001", 6, 0, 0.031f), 2, "低位反弹  ", "3.100%", up, up},
        {"drop from high", Ev(0, "000001", 7, 0, 0.005f), 2, "高位回落  ", "0.500%", down, down},
        {"pole vault", Ev(0, "000001", 8, 0, 0.05f), 2, "撑杆跳高  ", "5.000%", up, up},
        {"dive", Ev(0, "000001", 9, 0, 0.01f), 2, "平台跳水  ", "1.000%", down, down},
        {"single hit up", Ev(0, "000001", 10, 0, 0.004f), 2, "单笔冲击  ", "0.400%", up, up},
        {"single hit down", Ev(0, "000001", 10, 0, -0.004f), 2, "单笔冲击  ", "-0.400%", down, down},
        {"single hit zero is down", Ev(0, "000001", 10, 0, 0.0f), 2, "单笔冲击  ", "0.000%", down, down},
        {"volume burst", Ev(0, "000001", 11, 0, 2.75f), 2, "区间放量  ", "2.750倍", vol, vol},
        {"kind 12", Ev(0, "000001", 12, 0, 1.0f), 2, "", "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last argument is the number of shares in a lot: 25000 shares at 100 a lot are shown
        // as 250.
        const MainForceRowText t = FormatMainForceEvent(c.e, c.decimals, 100.0f);
        EXPECT_EQ(t.time, "10:35");
        EXPECT_EQ(t.hasLabel, c.label[0] != '\0');
        EXPECT_EQ(t.label, c.label);
        EXPECT_EQ(t.hasValue, c.value[0] != '\0');
        EXPECT_EQ(t.value, c.value);
        // A colour means something only together with its text, so the zeros in the table's empty
        // cases are not compared.
        if (t.hasLabel) {
            EXPECT_EQ(t.labelColour, c.labelColour);
        }
        if (t.hasValue) {
            EXPECT_EQ(t.valueColour, c.valueColour);
        }
    }
    // 502 / 100 = 5, so the time reads 09:05: hour and minute are padded to two digits and the
    // seconds are dropped.
    EXPECT_EQ(FormatMainForceEvent(Ev(0, "000001", 4, 0, 0.01f, 9, 502), 2, 100).time, "09:05");
}

// The tab cells are 28 pixels wide and return -10, -11 and so on from the left; rows return their
// index and everything else -1. Rows start at y = 22 and are 15 high: y = 36 is still row 0, since
// 14 / 15 = 0, and y = 37 is row 1.
TEST(MainForceHitTest, TabCellsAndRows) {
    const plat::Rect r{0, 0, 300, 200};
    MainForceListState st;
    // With ten visible rows starting at 0, the anchor 9 is the last visible row.
    st.anchor = 9;
    st.first = 0;
    st.visible = 10;
    struct Case {
        // A hide value of 1 switches off the fourth cell, x 84 to 112, so x = 90 changes from -13
        // to -1. The other cells keep their places.
        int hide, count, x, y, want;
    } cases[] = {
        {0, 10, 1, 5, -10},   {0, 10, 27, 5, -10}, {0, 10, 28, 5, -1},  {0, 10, 29, 5, -11}, {0, 10, 60, 5, -12},
        {0, 10, 90, 5, -13},  {1, 10, 90, 5, -1},  {0, 10, 120, 5, -14}, {0, 10, 150, 5, -15}, {0, 10, 170, 18, -1},
        {0, 10, 0, 5, -1},    // bounds exclusive
        {0, 10, 10, 19, -1},  // in the list, above the first row
        {0, 10, 10, 22, 0},   {0, 10, 10, 36, 0},  {0, 10, 10, 37, 1},  {0, 10, 1, 40, -1},  // left + 2
        {0, 10, 10, 22 + 9 * 15, 9}, {0, 10, 10, 22 + 10 * 15, -1}, {0, 0, 10, 22, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitTestMainForceList(c.hide, c.count, nullptr, c.x, c.y, r, st), c.want)
            << c.hide << " " << c.x << "," << c.y;
    // Without an anchor no row is hit, even though the state still claims ten visible rows.
    st.anchor = -1;
    EXPECT_EQ(HitTestMainForceList(0, 10, nullptr, 10, 22, r, st), -1) << "no anchor yet";
}

TEST(MainForceKeys, UpDownAndPagesMoveTheSelectionAndTheAnchor) {
    // 30 rows, 10 a page, the newest at the bottom: rows 20..29 visible.
    auto state = [](int sel, int anchor) {
        // Derives a consistent state from selection and anchor, where the anchor is the bottom
        // visible row. An anchor of 29 gives first row 20 and ten visible rows; -1 gives first row
        // 0 and none visible.
        MainForceListState s;
        s.selected = sel;
        s.anchor = anchor;
        s.page = 10;
        // Near the top the first row stops at 0 instead of going negative, and the visible count
        // shrinks with the anchor.
        s.first = std::max(0, anchor - 9);
        s.visible = std::min(anchor + 1, 10);
        return s;
    };
    struct Case {
        const char* what;
        int sel, anchor;
        UINT vk;
        // Page Up moves both by ten rows but keeps a full page: from selection 5 and anchor 12 it
        // gives max(0, -5) = 0 and max(9, 2) = 9. Page Down from 25 and 25 stops at row 29 for
        // both.
        int wantSel, wantAnchor;
    } cases[] = {
        {"up inside the view", 25, 29, VK_UP, 24, 29},
        {"up out of the view moves the anchor", 20, 29, VK_UP, 19, 28},
        {"up from nothing takes the last visible row", -1, 29, VK_UP, 29, 29},
        {"down from nothing takes the first visible row", -1, 29, VK_DOWN, 20, 29},
        {"down at the last row stays", 29, 29, VK_DOWN, 29, 29},
        {"down out of the view moves the anchor", 19, 19, VK_DOWN, 20, 20},
        {"page up", 25, 29, VK_PRIOR, 15, 19},
        {"page up near the top keeps a page", 5, 12, VK_PRIOR, 0, 9},
        {"page down", 15, 19, VK_NEXT, 25, 29},
        {"page down stops at the last row", 25, 25, VK_NEXT, 29, 29},
        {"page down from nothing takes the first visible", -1, 19, VK_NEXT, 10, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainForceListState s = state(c.sel, c.anchor);
        // The key counts as handled even when nothing moves, as with Down on the last row.
        EXPECT_TRUE(MainForceListKey(s, 30, c.vk));
        EXPECT_EQ(s.selected, c.wantSel);
        EXPECT_EQ(s.anchor, c.wantAnchor);
    }
    MainForceListState s = state(-1, -1);
    // An empty list reports the key as not handled.
    EXPECT_FALSE(MainForceListKey(s, 0, VK_UP)) << "no rows, no keys";
}

// ---- With an instrument store ------------------------------------------------------

std::string Entry(const std::string& name, const std::string& file) {
    // A configuration entry has 120 bytes: the name from 0 and the file name from 50. Each is cut
    // at 49 bytes, which leaves a zero to end it.
    std::string b(120, '\0');
    // Converted before measuring, because the field's limit counts GBK bytes: four Chinese
    // characters take 8 of them, but 12 in UTF-8.
    const std::string gbk = plat::Utf8ToGbk(name);
    std::memcpy(&b[0], gbk.data(), std::min<std::size_t>(gbk.size(), 49));
    std::memcpy(&b[50], file.data(), std::min<std::size_t>(file.size(), 49));
    return b;
}

// A small store with two user blocks, a 自选股 list and a hooked 沪深300 membership, enough to tell the
// scopes apart. Tests fill the global event list with Store and read the filtered result with
// Codes.
class MainForceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        plat::modal::Reset();
        UseScheme();
        ResetUserBlocks();
        ResetMarketCategoryHooks();
        ResetMarketEvents();
        // Every kind starts out shown, so a test switches off just the flags it is about.
        for (auto& f : g_WarnCheck) f = 1;
        g_HasZDG = 0;
        g_ZDGBlockFileName.clear();
        g_MainForceScope = 0;
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"000002", "万科A", 8.0f}, {"399300", "沪深300", 3000.0f, 100, 0}});
        env.WriteTable(1, {{"600000", "浦发银行", 8.0f}, {"600036", "招商银行", 15.0f}, {"880301", "煤炭", 1000.0f, 100, 0}});
        ASSERT_NE(env.Load(), nullptr);
        // Each line of a block file is the market digit followed by the six-digit code. The files
        // are written before the two load calls below read them.
        env.WriteRaw("blocknew/ZXG.blk", "1600036\r\n0000002\r\n");
        env.WriteRaw("blocknew/blocknew.cfg", Entry("我的银行", "YH") + Entry("消费", "XF"));
        env.WriteRaw("blocknew/YH.blk", "0000001\r\n1600000\r\n");
        env.WriteRaw("blocknew/XF.blk", "0000002\r\n");
        LoadUserBlockList();
        ReloadUserBlockLists();
        // These are the same two instruments as in ZXG.blk, so the 自选 scope and the 沪深300 form of
        // the 自定 scope expect equal results.
        GetMarketCategoryHooks().isHs300Stock = [this](int i) {
            return i == Index(0, "000002") || i == Index(1, "600036");
        };
        // Reads the member at each call, so a test changes the active instrument simply by
        // assigning to it.
        GetMarketCategoryHooks().activeViewStock = [this] { return active; };
    }
    void TearDown() override {
        ResetMarketEvents();
        ResetMarketCategoryHooks();
        ResetUserBlocks();
        // Hooks may hold references to a test's locals or to the fixture, so they are dropped
        // before either goes away.
        GetMainForceHooks() = MainForceHooks{};
        for (auto& f : g_WarnCheck) f = 1;
        g_HasZDG = 0;
        g_ZDGBlockFileName.clear();
        plat::modal::Reset();
    }
    // Gives the store's position for a code in a market, the form in which the active instrument
    // and the hook compare instruments.
    int Index(int market, const char* code) { return env.store->GetIndexByCode(code, market); }
    // Replaces the whole global event list. It holds its records as raw bytes, so the events are
    // copied over as they lie in memory, and count and capacity are set to match.
    void Store(const std::vector<MainForceEvent>& evs) {
        MarketEventList& s = g_BigOrderEvents;
        s.count = static_cast<int>(evs.size());
        s.capacity = s.count;
        s.records.assign(evs.size() * sizeof(MainForceEvent), 0);
        std::memcpy(s.records.data(), evs.data(), s.records.size());
    }
    // Filters the stored events by scope and renders each hit as market, code, slash and kind:
    // 600036 in market 1 with kind 5 becomes "1600036/5". It also checks what the filter promises
    // about its outputs.
    std::vector<std::string> Codes(int scope) {
        std::vector<MainForceEvent> out;
        // -2 is neither a store position nor the -1 for no instrument, so equality with the active
        // one proves that the filter wrote it.
        int current = -2;
        const int n = FilterMainForceEvents(out, scope, &current);
        EXPECT_EQ(current, active);
        // The buffer is sized for every stored event plus one, whatever matched. Entries from the
        // returned count on are therefore not hits and must not be read as such.
        EXPECT_EQ(out.size(), static_cast<std::size_t>(g_BigOrderEvents.count) + 1);
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i) v.push_back(std::to_string(out[i].market) + std::string(out[i].code, 6) + "/" +
                                                std::to_string(out[i].kind));
        return v;
    }
    storetest::StoreEnv env;
    // -1 means that no view has an active instrument.
    int active = -1;
};

using CodeList = std::vector<std::string>;

TEST_F(MainForceStoreTest, ScopesPickTheirInstrumentsInStoreOrder) {
    // Eight events, half of them made to be dropped: an 880 code, an instrument the store does not
    // hold, and the kinds 0 and 12 just outside the range.
    Store({Ev(0, "000001", 4, 0, 0.01f), Ev(1, "600036", 5, 0, 0.01f), Ev(0, "000002", 11, 0, 2.0f),
           Ev(1, "880301", 6, 0, 0.01f), Ev(1, "600000", 3, 0, 8.0f), Ev(0, "009999", 4, 0, 0.01f),
           Ev(1, "600036", 0, 0, 1.0f), Ev(1, "600036", 12, 0, 1.0f)});
    // 全部: no unknown instrument, no 880 code the classification does not know, no kind outside 1-11.
    EXPECT_EQ(Codes(kScopeAll), (CodeList{"0000001/4", "1600036/5", "0000002/11", "1600000/3"}));
    // Once the classification knows the code, its event turns up in its stored place among the
    // others, not at the end.
    GetMainForceHooks().isCategoryIndex = [](const char* code) { return std::string(code) == "880301"; };
    EXPECT_EQ(Codes(kScopeAll), (CodeList{"0000001/4", "1600036/5", "0000002/11", "1880301/6", "1600000/3"}));
    // 300 while the 自定 setting is off: the 沪深300 members.
    EXPECT_EQ(Codes(kScopeCustom), (CodeList{"1600036/5", "0000002/11"}));
    // 自定 with the block YH.
    g_HasZDG = 1;
    g_ZDGBlockFileName = "yh";  // the file name is matched without case
    // Reads the members of the newly named block. It is called again after each change of the
    // name.
    ReloadZdgBlockList();
    EXPECT_EQ(Codes(kScopeCustom), (CodeList{"0000001/4", "1600000/3"}));
    // A block that no longer exists leaves the scope empty.
    g_ZDGBlockFileName = "GONE";
    ReloadZdgBlockList();
    // A vanished block gives no rows at all; the scope does not fall back to the 沪深300 members.
    EXPECT_EQ(Codes(kScopeCustom), CodeList{});
    // 自选: the 自选股 list.
    EXPECT_EQ(Codes(kScopeZxg), (CodeList{"1600036/5", "0000002/11"}));
    // 当前: the active view's instrument only; none without one.
    EXPECT_EQ(Codes(kScopeCurrent), CodeList{});
    active = Index(1, "600036");
    // No reload is needed here, as the active instrument is asked for during filtering.
    EXPECT_EQ(Codes(kScopeCurrent), (CodeList{"1600036/5"}));
}

// The flag at index k governs kind k, while the setting names count from one: g_WarnCheck[2] is
// WarnCheck3 and hides kind 2 with all its sub-kinds. Index 0 matches no kind, so switching it off
// removes nothing.
TEST_F(MainForceStoreTest, KindFlagsHideTheirEventsAndTheOtherFlagHidesNothing) {
    Store({Ev(0, "000001", 2, 0, 100.0f), Ev(0, "000001", 2, 3, 100.0f), Ev(0, "000002", 1, 0, 9.0f),
           Ev(0, "000002", 4, 0, 0.01f)});
    g_WarnCheck[2] = 0;  // WarnCheck3 委量异动(L2): kind 2
    EXPECT_EQ(Codes(kScopeAll), (CodeList{"0000002/1", "0000002/4"}));
    g_WarnCheck[2] = 1;
    g_WarnCheck[0] = 0;  // WarnCheck1 其它类型: no kind
    EXPECT_EQ(Codes(kScopeAll).size(), 4u);
    g_WarnCheck[1] = 0;  // WarnCheck2 拖拉机单: kind 1
    EXPECT_EQ(Codes(kScopeAll), (CodeList{"0000001/2", "0000001/2", "0000002/4"}));
    struct Case {
        int kind, shown;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {11, 1}, {12, 0}, {-1, 0}};
    // At this point the flags 0 and 1 are off. Kind 1 is hidden by its flag, while -1, 0 and 12
    // lie outside 1 to 11 and are never shown.
    for (const Case& c : cases) EXPECT_EQ(IsEventKindShown(c.kind), c.shown) << c.kind;
    // An empty store: nothing, the buffer has one record.
    ResetMarketEvents();
    EXPECT_EQ(Codes(kScopeAll), CodeList{});
}

// The window: its tab row, rows, scope clicks and what its close stores.
class MonitorWindowTest : public MainForceStoreTest {
protected:
    void SetUp() override {
        // The base comes first: the window reads the store, the colours and the hooks it prepares.
        MainForceStoreTest::SetUp();
        // The size of a closed window is remembered in memory, so without this a former test could
        // decide the size of the next window.
        ResetDeepWarnSavedSize();
        owner.CreateEx(0, "", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr, 0);
    }
    void TearDown() override {
        // The owner goes before the base takes down the hooks and the block lists. The check
        // covers an owner that is no longer a window.
        if (owner.IsWindow()) owner.DestroyWindow();
        MainForceStoreTest::TearDown();
    }
    // Stands for the main frame and notes commands and user messages, in order of arrival.
    // Everything is still passed on to the base window.
    struct Owner : plat::Window {
        std::vector<std::pair<UINT, WPARAM>> got;
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg == WM_COMMAND || msg >= WM_USER) got.push_back({msg, wp});
            return plat::Window::WindowProc(msg, wp, lp);
        }
    } owner;
};

// The client area as the screen shows it.
plat::Bitmap Shot(plat::Window* w) {
    // Painting is finished and the screen image brought up to date first; otherwise the pixels
    // read below could be those of an earlier state.
    w->UpdateWindow();
    w->RefreshScreen();
    const plat::Rect c = w->GetClientRect();
    plat::Point o{0, 0};
    w->ClientToScreen(o);
    const plat::Rect wr = w->GetWindowRect();
    plat::Bitmap b(c.Width(), c.Height());
    // The backing image covers the whole window with its frame. Adding the client origin minus the
    // window's corner turns a client position into a position in that image.
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) b.SetPixel(x, y, w->BackingPixel(x + o.x - wr.left, y + o.y - wr.top));
    return b;
}

// Smoothed text keeps its colour in the strokes' cores only roughly.
bool Near(COLORREF a, COLORREF b) {
    // Adds up the differences of the three channels. Rising and falling differ by 255 + 170 + 60 =
    // 485, far above the limit of 60; level and text differ by 24, so this test cannot tell those
    // two apart.
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(GetRValue(a), GetRValue(b)) + d(GetGValue(a), GetGValue(b)) + d(GetBValue(a), GetBValue(b)) < 60;
}
// True as soon as one pixel comes close to the colour. The right and bottom edges are exclusive,
// like those of a rectangle.
bool InkIn(const plat::Bitmap& img, int left, int top, int right, int bottom, COLORREF c) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (Near(img.GetPixel(x, y), c)) return true;
    return false;
}
// Looks inside one tab cell, leaving out the divider at its left edge, the top row and the line at
// y = 18, so their colours cannot count as text.
bool CellHas(const plat::Bitmap& img, int left, int right, COLORREF c) { return InkIn(img, left + 1, 1, right, 18, c); }

// Follows one window through its life: first painting, a change of scope, selection by mouse and
// keys, the command to the owner, the double click, and what closing stores. Later steps rely on
// the state that earlier ones leave.
TEST_F(MonitorWindowTest, TheCurrentScopesTabIsMarkedAndRowsFollowTheNewest) {
    std::vector<MainForceEvent> evs;
    // Even numbers are 000001 and odd ones 600036. The kinds run through 4 to 11, so event 29 has
    // kind 4 + 5 = 9 and event 28 kind 8, and the minute equals the number.
    for (int i = 0; i < 30; ++i) evs.push_back(Ev(i % 2, i % 2 ? "600036" : "000001", 4 + i % 8, 0, 0.001f * (i + 1), 10, i * 100));
    Store(evs);
    g_MainForceScope = kScopeAll;
    auto* dlg = new DeepWarnDlg(&owner);
    ASSERT_TRUE(dlg->CreateModeless(&owner));
    dlg->ShowWindow(SW_SHOW);
    // A set size makes the row count predictable; the place stays as the dialog chose it.
    dlg->SetWindowPos(nullptr, 0, 0, 330, 200, SWP_NOMOVE | SWP_NOZORDER);
    const plat::Rect client = dlg->GetClientRect();
    const plat::Bitmap img = Shot(dlg);
    // The picture is for looking at; no check compares it.
    img.SavePng((qtest::ArtifactDir() / "main_force_monitor.png").string());
    const COLORREF mark = SchemeColor(4), axis = SchemeColor(1);
    EXPECT_TRUE(CellHas(img, 0, 28, mark)) << "全部 in the falling-bar colour";
    EXPECT_FALSE(CellHas(img, 28, 140, mark));
    EXPECT_FALSE(CellHas(img, 140, 168, SchemeColor(9))) << "no 浮出 cell in the window";
    EXPECT_EQ(img.GetPixel(200, 18), axis) << "the line under the tabs";
    EXPECT_EQ(img.GetPixel(28, 10), axis);
    EXPECT_EQ(img.GetPixel(140, 10), axis);
    // (client height - 22) / 15 rows; the newest event is the last visible row.
    const int page = (client.Height() - 22) / 15;
    EXPECT_EQ(dlg->State().page, page);
    EXPECT_EQ(dlg->State().anchor, 29);
    // A full page ends at the anchor, so its first row is 29 - page + 1.
    EXPECT_EQ(dlg->State().first, 30 - page);
    // Row k's value (kinds 4..11 cycle; i = 29 is kind 9, A = 0.030) in the falling colour.
    const int y29 = 22 + (page - 1) * 15;
    EXPECT_TRUE(InkIn(img, 146, y29, 220, y29 + 14, SchemeColor(6))) << "平台跳水's value in the falling colour";
    EXPECT_FALSE(InkIn(img, 146, y29, 220, y29 + 14, SchemeColor(3)));
    // The row above (i = 28, kind 8 撑杆跳高) in the rising colour.
    EXPECT_TRUE(InkIn(img, 146, y29 - 15, 220, y29 - 1, SchemeColor(3)));
    // A click on 自选 switches the scope: the 自选股 list holds 600036 only.
    dlg->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(60, 5));
    EXPECT_EQ(dlg->Scope(), kScopeZxg);
    // 600036 has the odd numbers among the 30 events, which makes 15.
    EXPECT_EQ(dlg->Count(), 15);
    const plat::Bitmap zxg = Shot(dlg);
    zxg.SavePng((qtest::ArtifactDir() / "main_force_monitor_zxg.png").string());
    EXPECT_TRUE(CellHas(zxg, 56, 84, mark));
    EXPECT_FALSE(CellHas(zxg, 0, 28, mark));
    // A row click selects it; 设置 asks the frame for command 1926.
    dlg->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(50, 22 + 2 * 15 + 3));
    EXPECT_EQ(dlg->State().selected, dlg->State().first + 2);
    // Keys go through the window's pre-translation: Up moves one row, the wheel a page.
    const int sel = dlg->State().selected;
    // Posted and not sent, since pre-translation happens in the message loop and a sent message
    // would go past it.
    dlg->PostMessage(WM_KEYDOWN, VK_UP, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(dlg->State().selected, sel - 1);
    const MainForceListState before = dlg->State();
    // One notch forward, 120, acts as Page Up. The pump lets anything the wheel handler posts
    // arrive before the state is read.
    dlg->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    plat::EventLoop::Get().PumpMessages();
    // The selection stops at row 0, and the anchor at page - 1, so that the list keeps a full
    // page.
    EXPECT_EQ(dlg->State().selected, std::max(0, before.selected - before.page)) << "Page Up";
    EXPECT_EQ(dlg->State().anchor, std::max(before.page - 1, before.anchor - before.page));
    // x = 120 lies in the fifth cell, 112 to 140, which sends a command to the owner instead of
    // changing the scope.
    dlg->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(120, 5));
    ASSERT_FALSE(owner.got.empty());
    EXPECT_EQ(owner.got.back(), (std::pair<UINT, WPARAM>{WM_COMMAND, 1926}));
    // A double click shows the row's instrument.
    std::vector<std::string> shown;
    GetMainForceHooks().gotoStock = [&](const char* code, int market) { shown.push_back(std::to_string(market) + code); };
    dlg->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(50, 22 + 3));
    dlg->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 5));  // a tab: nothing
    // Every row is 600036 in this scope, so the result does not depend on how far the list was
    // scrolled.
    EXPECT_EQ(shown, std::vector<std::string>{"1600036"});
    // Closing stores the place in user.ini, the size in memory, the scope for the next window.
    dlg->SetWindowPos(nullptr, 300, 250, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Taken before closing, as the expected place and size come from the window while it is still
    // open.
    const plat::Rect wr = dlg->GetWindowRect();
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    plat::EventLoop::Get().PumpMessages();
    ASSERT_FALSE(owner.got.empty());
    EXPECT_EQ(owner.got.back().first, UM_TOOL_WINDOW_CLOSED);
    // The owner learns which window closed from the pointer in wParam.
    EXPECT_EQ(owner.got.back().second, reinterpret_cast<WPARAM>(dlg));
    const std::string ini = qtest::ReadFile(env.dir / "user.ini");
    // The whole file is compared, so the place is all that goes to disk; the size is kept in
    // memory.
    EXPECT_EQ(ini, "[DeepWarnDlg]\r\nleft=" + std::to_string(wr.left) + "\r\ntop=" + std::to_string(wr.top) + "\r\n");
    EXPECT_EQ(DeepWarnSavedSize().cx, wr.Width());
    dlg->DestroyWindow();
    // Closing leaves the object alive. Its maker destroys the window and then deletes the object,
    // in that order.
    delete dlg;
    EXPECT_EQ(g_MainForceScope, kScopeZxg);
}

// A window refilters on a notice of new events and on its timer. The test sends both by hand, so
// it need not wait for real time to pass.
TEST_F(MonitorWindowTest, NewEventsAndTheActiveInstrumentRefilter) {
    Store({Ev(0, "000001", 4, 0, 0.01f)});
    g_MainForceScope = kScopeCurrent;
    active = Index(0, "000002");
    DeepWarnDlg dlg(&owner);
    ASSERT_TRUE(dlg.CreateModeless(&owner));
    // The one stored event belongs to 000001 while 000002 is active.
    EXPECT_EQ(dlg.Count(), 0);
    Store({Ev(0, "000001", 4, 0, 0.01f), Ev(0, "000002", 5, 0, 0.01f), Ev(0, "000002", 6, 0, 0.01f)});
    dlg.SendMessage(UM_ALERT_FIRED, 0, 0);
    // Both events of 000002 are in and the one of 000001 stays out.
    EXPECT_EQ(dlg.Count(), 2);
    // The active view moves to 000001: the half-second tick refilters.
    active = Index(0, "000001");
    dlg.SendMessage(WM_TIMER, DeepWarnDlg::kRefilterTimer, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(dlg.Count(), 1);
    // Typed letters, digits and '`' (as '0') go to the active view's window.
    struct View : plat::Window {
        std::vector<WPARAM> chars;
        LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg == WM_CHAR) chars.push_back(wp);
            return plat::Window::WindowProc(msg, wp, lp);
        }
    } view;
    view.CreateEx(0, "", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr, 0);
    // The service hands out a local window, so it is reset before that window is destroyed.
    GetViewServices().currentView = [&view] { return static_cast<plat::Window*>(&view); };
    for (WPARAM ch : {WPARAM('6'), WPARAM('`'), WPARAM('x'), WPARAM('+')}) dlg.PostMessage(WM_CHAR, ch, 0);
    plat::EventLoop::Get().PumpMessages();
    // Four characters were typed and three arrive: the backquote as '0', and the plus sign not at
    // all.
    EXPECT_EQ(view.chars, (std::vector<WPARAM>{'6', '0', 'x'}));
    ResetViewServices();
    view.DestroyWindow();
    // Enter does not close it.
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
    // IDOK is what a dialog gets for Enter; the window has to ignore it and remain open.
    EXPECT_TRUE(dlg.IsWindow());
    dlg.DestroyWindow();
}

// Tries both sides of the limit: a left edge of right - 30 is refused, and right - 31, one pixel
// less, is used together with its top.
TEST_F(MonitorWindowTest, ASavedPlaceOutsideTheWorkAreaIsNotUsed) {
    const plat::Rect work = plat::WorkArea();
    env.WriteRaw("user.ini", "[DeepWarnDlg]\r\nleft=" + std::to_string(work.right - 30) + "\r\ntop=100\r\n");
    DeepWarnDlg a(&owner);
    ASSERT_TRUE(a.CreateModeless(&owner));
    EXPECT_NE(a.GetWindowRect().left, work.right - 30) << "left must lie below work-area right - 30";
    a.DestroyWindow();
    // Written after the first window is gone, so nothing that window stores at its end can replace
    // these values.
    env.WriteRaw("user.ini", "[DeepWarnDlg]\r\nleft=" + std::to_string(work.right - 31) + "\r\ntop=100\r\n");
    DeepWarnDlg b(&owner);
    ASSERT_TRUE(b.CreateModeless(&owner));
    EXPECT_EQ(b.GetWindowRect().left, work.right - 31);
    EXPECT_EQ(b.GetWindowRect().top, 100);
    b.DestroyWindow();
}

// ---- The settings dialog ----------------------------------------------------------------

void ClickRow(plat::Dialog* dlg, int row) {
    // An ASSERT in this helper leaves the helper and not the test that calls it.
    auto* list = dlg->ItemAs<plat::ListView>(CMainForceSettingsDlg::kKindList);
    ASSERT_NE(list, nullptr);
    plat::Rect r;
    ASSERT_TRUE(list->GetItemRect(row, &r, LVIR_BOUNDS));
    // A point a little inside the row's bounds, 30 pixels from the left and 2 from the top.
    const LPARAM at = MAKELPARAM(r.left + 30, r.top + 2);
    // Press and release are both sent, so the click has been fully handled when the helper
    // returns.
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    list->SendMessage(WM_LBUTTONUP, 0, at);
}

// The dialog works on its own copy of the flags. OK moves them to the globals and to user.ini, and
// the monitor's filter then follows without any reload.
TEST_F(MainForceStoreTest, SettingsWriteTheBlockAndTheTwelveFlags) {
    g_HasZDG = 0;
    g_ZDGBlockFileName = "XF";
    // The handler is set up first, because DoModal does not return until the handler has pressed a
    // button.
    plat::modal::Handle([](plat::ModalContext& c) {
        auto* dlg = dynamic_cast<CMainForceSettingsDlg*>(c.GetWindow());
        ASSERT_NE(dlg, nullptr);
        auto* list = dlg->ItemAs<plat::ListView>(CMainForceSettingsDlg::kKindList);
        ASSERT_EQ(list->GetItemCount(), 12);
        EXPECT_EQ(list->GetItemText(2, 0), "委量异动(L2)");
        // Image 1 stands for a flag that is on and 0 for one that is off, as the click further
        // down shows.
        EXPECT_EQ(list->GetItemImage(2), 1);
        EXPECT_FALSE(dlg->IsItemEnabled(CMainForceSettingsDlg::kBlockCombo)) << "沪深300 chosen";
        // The combo lists the blocks in the order of blocknew.cfg, YH at 0 and XF at 1. The stored
        // block is selected even while the combo is disabled.
        EXPECT_EQ(dlg->GetItemSel(CMainForceSettingsDlg::kBlockCombo), 1) << "the stored block XF";
        ClickRow(dlg, 2);
        EXPECT_EQ(list->GetItemImage(2), 0);
        // Row 2 is flag index 2, which is saved as WarnCheck3.
        EXPECT_EQ(dlg->Flags()[2], 0);
        ClickRow(dlg, 0);
        // Choosing the user block mode enables the combo, so this comes before picking a block.
        dlg->ClickItem(CMainForceSettingsDlg::kRadioUserBlock);
        EXPECT_TRUE(dlg->IsItemEnabled(CMainForceSettingsDlg::kBlockCombo));
        dlg->PickItem(CMainForceSettingsDlg::kBlockCombo, 0);
        dlg->RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        dlg->RefreshScreen();
        dlg->ScreenImage().SavePng((qtest::ArtifactDir() / "main_force_settings.png").string());
        c.Press(IDOK);
    });
    CMainForceSettingsDlg dlg(nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_HasZDG, 1);
    EXPECT_EQ(g_ZDGBlockFileName, "YH");
    EXPECT_EQ(g_WarnCheck[2], 0);
    EXPECT_EQ(g_WarnCheck[0], 0);
    // Compares the whole file, so the order of the keys counts as well. The rows 0 and 2 that were
    // clicked appear as WarnCheck1=0 and WarnCheck3=0.
    EXPECT_EQ(qtest::ReadFile(env.dir / "user.ini"),
              "[BigVol]\r\nHasZDG=1\r\nZDGBlockFileName=YH\r\nWarnCheck1=0\r\nWarnCheck2=1\r\nWarnCheck3=0\r\n"
              "WarnCheck4=1\r\nWarnCheck5=1\r\nWarnCheck6=1\r\nWarnCheck7=1\r\nWarnCheck8=1\r\nWarnCheck9=1\r\n"
              "WarnCheck10=1\r\nWarnCheck11=1\r\nWarnCheck12=1\r\n");
    // The monitor views now hide every 挂买/撤买/挂卖/撤卖 event.
    Store({Ev(0, "000001", 2, 0, 100.0f), Ev(0, "000001", 2, 2, 100.0f), Ev(0, "000001", 4, 0, 0.01f)});
    // Both kind 2 events are hidden, whatever their sub-kind; the kind 4 event remains.
    EXPECT_EQ(Codes(kScopeAll), (CodeList{"0000001/4"}));
}

// In user block mode OK needs a selected block. In the 沪深300 mode it does not, and the stored
// block name is carried along unchanged.
TEST_F(MainForceStoreTest, SettingsRefuseAUserBlockModeWithoutABlockAndKeepTheNameFor300) {
    g_HasZDG = 1;
    g_ZDGBlockFileName = "GONE";  // no longer a block: the combo has no selection
    // A failed ASSERT inside the handler leaves just the handler. The counter, checked after
    // DoModal, shows that the refusal was really reached.
    int boxes = 0;
    plat::modal::Handle([&](plat::ModalContext& c) {
        auto* dlg = dynamic_cast<CMainForceSettingsDlg*>(c.GetWindow());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetItemSel(CMainForceSettingsDlg::kBlockCombo), -1);
        EXPECT_TRUE(dlg->IsItemEnabled(CMainForceSettingsDlg::kBlockCombo));
        // Message boxes are recorded in the environment, so one more entry than before means that
        // this press produced exactly one.
        const std::size_t before = env.messages.size();
        c.Press(IDOK);
        ASSERT_EQ(env.messages.size(), before + 1);
        EXPECT_EQ(env.messages.back().text, "请选择正确的用户自定义板块");
        EXPECT_NE(env.messages.back().flags & MB_ICONEXCLAMATION, 0u);
        EXPECT_FALSE(c.Done()) << "stays open";
        ++boxes;
        // After this the missing block no longer matters, and the second OK is accepted.
        dlg->ClickItem(CMainForceSettingsDlg::kRadioHs300);
        EXPECT_FALSE(dlg->IsItemEnabled(CMainForceSettingsDlg::kBlockCombo));
        c.Press(IDOK);
    });
    CMainForceSettingsDlg dlg(nullptr);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(g_HasZDG, 0);
    EXPECT_EQ(g_ZDGBlockFileName, "GONE") << "the stored name stays";
    const std::string ini = qtest::ReadFile(env.dir / "user.ini");
    // Looks for the two keys side by side, without fixing what else the file holds.
    EXPECT_NE(ini.find("HasZDG=0\r\nZDGBlockFileName=GONE\r\n"), std::string::npos) << ini;
    // Cancel changes nothing.
    g_WarnCheck[5] = 1;
    plat::modal::Handle([](plat::ModalContext& c) {
        auto* dlg = dynamic_cast<CMainForceSettingsDlg*>(c.GetWindow());
        // The click changes the dialog's copy of flag 5; the checks below show that Cancel leaves
        // the global at 1.
        ClickRow(dlg, 5);
        c.Press(IDCANCEL);
    });
    CMainForceSettingsDlg again(nullptr);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(g_WarnCheck[5], 1);
    // Equal to the text read after the earlier OK, so Cancel did not write the file with other
    // values.
    EXPECT_EQ(qtest::ReadFile(env.dir / "user.ini"), ini);
}

}  // namespace
