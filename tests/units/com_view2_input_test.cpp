// Input and commands of the custom-layout view (how list units drive their
// group by SingleClick, keys and the wheel, the unit-type, group, ranking and
// category commands, the unit menu) and its table of window messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/navigation/layout_pages.h"
#include "com_view2_fixture.h"
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/main_frame_replies.h"
#include "core/ext_code_tables.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "modules/te_modules.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

using namespace layouttest;
namespace ut = unit_types;

// A grid that answers its row, hits every row below its header and records
// its own key handlers and the screen it opened.
class InputGrid : public RecGrid {
public:
    using RecGrid::RecGrid;
    // The cut at 20 separates header from rows: In() points 60 below the unit's top by default, so
    // a posted click lands on a row, while a dy of 20 or less would miss.
    bool HitsRow(int, int y) const override { return y > unitRect.top + 20; }
    bool FixedToCategory() const override { return fixed; }
    // Records the key as text and does not call the base class, so the test sees which keys
    // reached the grid while the grid itself does nothing with them.
    void KeyDown(UINT vk) override { keys.push_back("down " + std::to_string(vk)); }
    void KeyUp(UINT vk) override { keys.push_back("up " + std::to_string(vk)); }
    void OpenSelected() override { ++opened; }
    std::vector<std::string> keys;
    int opened = 0;
    bool fixed = false;
};

// A window that records the commands the quote-grid view would get.
class GridViewStandIn : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND) commands.push_back(static_cast<UINT>(wp));
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<UINT> commands;
};

class ComView2InputTest : public ComView2Test {
protected:
    // The base set-up runs first, then the grid class is registered again with only its create
    // function replaced. This has to happen before a page is opened, because G() relies on grid
    // slots holding an InputGrid.
    void SetUp() override {
        ComView2Test::SetUp();
        UnitClass c = PlaceholderUnitClass(ut::kHqGrid);
        c.create = [](const UnitCreateInfo& info) -> UnitBase* { return new InputGrid(&info, ut::kHqGrid); };
        RegisterUnitClass(ut::kHqGrid, c);
        g_TEModuleRegistry.Clear();
    }
    // Puts back the process-wide values that tests here change, so that a plug-in, an extended set
    // or the follow lock does not leak into the next test. The fixture's own tear-down comes last.
    void TearDown() override {
        g_TEModuleRegistry.Clear();
        g_ExtGroupCount = 0;
        g_LockFollowArea = 0;
        ComView2Test::TearDown();
    }
    InputGrid* G(int n) { return Unit<InputGrid>(n); }
    // Makes unit n report the given instrument as its selected row and give no value for other
    // messages. The lambda captures stock by value because it is called long after this function
    // returns; a second call replaces the first answer.
    void Row(int n, int stock) {
        P(n)->answer = [stock](UINT m, UINT, int) -> std::optional<int> {
            if (m == UNIT_GET_STOCK) return stock;
            return std::nullopt;
        };
    }
    // Reads the unit's rectangle at the time of the call, so it is valid only after the page is
    // open. The point is 30 right of the left edge and dy below the top, packed with x in the low
    // word and y in the high word.
    LPARAM In(int n, int dy = 60) const {
        const plat::Rect r = view->unitRects[n];
        return MAKELPARAM(r.left + 30, r.top + dy);
    }
};

// Mode 0 chooses by double click or Enter; mode 1 chooses by click or Enter and opens by double
// click; mode 2 chooses by click or arrow key and opens by double click or Enter.
TEST_F(ComView2InputTest, SingleClickDecidesWhatClicksKeysAndEnterDo) {
    struct Case {
        int singleClick;
        bool clickChooses, doubleClickChooses, doubleClickOpens, enterChooses, enterOpens, arrowChooses;
    } cases[] = {
        {0, false, true, false, true, false, false},
        {1, true, false, true, true, false, false},
        {2, true, false, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.singleClick);
        // Each case opens a new page, so units, key records and group instruments start afresh and
        // no result carries over from the previous mode.
        g_SingleClick = c.singleClick;
        OpenNewPage({Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "ZST_UNIT", "ZST_BIG", 0)},
                 "GPSetCode_Code1=0_000001\r\n");
        // The grid's row differs from the page's own instrument 000001, so a choice shows up as a
        // new instrument arriving at the chart.
        Row(0, kPuFa);
        // Reports whether the chart was given the row's instrument, then prepares the next step:
        // the record is cleared, the group goes back to its first instrument so that choosing the
        // row is a change again, and 300 ms pass because a click within 200 ms of a group change
        // is ignored.
        auto chosen = [&] {
            const bool got = LastStock(P(1)) == kPuFa;
            P(1)->received.clear();
            view->groupStocks[0] = kPingAn;
            Advance(300);
            return got;
        };
        // Opening the page counts as a group change too, so the first click has to wait out the
        // same 200 ms.
        Advance(300);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, In(0));
        EXPECT_EQ(chosen(), c.clickChooses);
        // Posted without a button press before it, so that the result belongs to the double click
        // alone.
        Post(WM_LBUTTONDBLCLK, MK_LBUTTON, In(0));
        EXPECT_EQ(chosen(), c.doubleClickChooses);
        EXPECT_EQ(G(0)->opened, c.doubleClickOpens ? 1 : 0);
        // Reset so that the check after Enter counts only what Enter opened.
        G(0)->opened = 0;
        Post(WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(chosen(), c.enterChooses);
        EXPECT_EQ(G(0)->opened, c.enterOpens ? 1 : 0);
        Post(WM_KEYDOWN, VK_DOWN, 0);
        // The arrow key reaches the grid in all three modes; only in mode 2 does the group follow
        // the moved selection.
        EXPECT_EQ(G(0)->keys.back(), "down " + std::to_string(VK_DOWN));
        EXPECT_EQ(chosen(), c.arrowChooses);
    }
}

TEST_F(ComView2InputTest, TheWheelPagesAndChartsPageTheirGroupOnKeyUp) {
    OpenNewPage({Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "ZST_UNIT", "ZST_BIG", 0)}, "GPSetCode_Code1=0_000001\r\n");
    // Away from the user (positive delta) is PageUp, towards the user PageDown.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    // The cast keeps the 16 bits of -120 (65416) for the high word, where the wheel delta is read
    // back as a signed number.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    // One notch of 120 gives one complete key press, down then up: 33 is PageUp and 34 is
    // PageDown.
    EXPECT_EQ(G(0)->keys, (std::vector<std::string>{"down 33", "up 33", "down 34", "up 34"}));
    // A chart moves its group on PageDown's release to the next instrument of the group's list unit.
    view->activeUnit = 1;
    Post(WM_KEYDOWN, VK_NEXT, 0);
    // -1 means that the chart has received no instrument: pressing the key alone must not move the
    // group.
    EXPECT_EQ(LastStock(P(1)), -1);
    Post(WM_KEYUP, VK_NEXT, 0);
    EXPECT_EQ(view->groupStocks[0], kPingAn + 1);
    EXPECT_EQ(LastStock(P(1)), kPingAn + 1);
    Post(WM_KEYUP, VK_PRIOR, 0);
    EXPECT_EQ(view->groupStocks[0], kPingAn);
}

TEST_F(ComView2InputTest, SettingTheUnitTypeAndJoiningGroups) {
    OpenNewPage({Step(0, "FXT_UNIT", "FXT_BIG"), Step(1, "ZST_UNIT", "ZST_BIG", 0)},
             "GPSetCode_Code1=0_000001\r\nGPSetCode_Code10=1_600000\r\nGPSetCode_Code20=1_600019\r\n");
    view->activeUnit = 1;
    // 上证指数's intraday chart: link value 5, its cell locked, 加入分组 disabled.
    Command(33405);
    EXPECT_EQ(view->unitTypes[1], ut::kZst);
    EXPECT_EQ(view->unitStyles[1], 53);
    EXPECT_EQ(view->area.links[1], 5);
    // The link is held both in the area's table and in the layout node's cell. The two must agree
    // after every change, so both are checked, and the node is tested for null before it is read.
    ASSERT_NE(view->NodeOfUnit(1), nullptr);
    EXPECT_EQ(view->NodeOfUnit(1)->cell.locked, 1);
    EXPECT_EQ(view->NodeOfUnit(1)->cell.linkValue, 5);
    EXPECT_EQ(LastStock(P(1)), kShComposite);
    plat::CmdUI join(33631);
    view->UpdateCommandUI(join);
    EXPECT_FALSE(join.Enabled());
    // Set again to a plain chart: the group instrument of link 7 follows; joining works.
    Command(33414);
    EXPECT_EQ(LastStock(P(1)), kPingAn);  // running index 140 is not in this store: group 0's
    EXPECT_EQ(view->area.links[1], 7);
    EXPECT_EQ(view->NodeOfUnit(1)->cell.locked, 0);
    // The link is the command less 33624, and link 7 is group index 0. Command 33640 gives link
    // 16, hence index 9, which the page set through Code10 to 600000; 33650 gives link 26, index
    // 19, set through Code20.
    struct Case {
        UINT command;
        int link;
        int stock;
    } cases[] = {{33631, 7, kPingAn}, {33640, 16, kPuFa}, {33650, 26, kBaoGang}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Cleared so that the instrument and the paint found below can only come from this
        // command.
        P(1)->received.clear();
        Command(c.command);
        EXPECT_EQ(view->area.links[1], c.link);
        EXPECT_EQ(view->NodeOfUnit(1)->cell.linkValue, c.link);
        EXPECT_EQ(LastStock(P(1)), c.stock);
        ASSERT_FALSE(P(1)->ReceivedOf(UNIT_PAINT).empty());
        EXPECT_EQ(P(1)->ReceivedOf(UNIT_PAINT).back().wParam, 1u);
        plat::CmdUI ui(c.command);
        view->UpdateCommandUI(ui);
        EXPECT_EQ(ui.Check(), 1);
    }
    // A command the map does not hold changes nothing.
    const UnitBase* before = view->units.units[1];
    Command(33396);
    EXPECT_EQ(view->units.units[1], before);
}

TEST_F(ComView2InputTest, RankingMarketsAndKinds) {
    OpenNewPage({Step(0, "ZHSORT_UNIT", ""), Step(1, "ZST_UNIT", "ZST_BIG", 0)});
    // Three ranges map differently: 33133 and 33141 give the command less 33133 (0 and 8), 33142
    // to 33144 give it less 33130 (12 to 14), and 3005 and 3200 give it less 3000 (5 and 200).
    struct Case {
        UINT command;
        int kind;
    } cases[] = {{33133, 0}, {33141, 8}, {33142, 12}, {33143, 13}, {33144, 14}, {3005, 5}, {3200, 200}};
    auto* ranking = Unit<RecRanking>(0);
    ASSERT_NE(ranking, nullptr);
    view->activeUnit = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ranking->received.clear();
        Command(c.command);
        EXPECT_EQ(ranking->kind, c.kind);
        // Exactly one message 201 for each command: a second would mean that the ranking was told
        // twice.
        EXPECT_EQ(ranking->ReceivedOf(201).size(), 1u);
    }
    // Another unit active: nothing, and the items are disabled.
    view->activeUnit = 1;
    ranking->received.clear();
    Command(33142);
    EXPECT_TRUE(ranking->ReceivedOf(201).empty());
    plat::CmdUI ui(33142);
    view->UpdateCommandUI(ui);
    EXPECT_FALSE(ui.Enabled());
}

TEST_F(ComView2InputTest, CategoryCommandsGoToAFreeGridElseToTheGridView) {
    GridViewStandIn gridView;
    ASSERT_TRUE(gridView.CreateEx(0, "QOVA_GridStandIn", "grid", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    std::vector<std::string> asked;
    // The lambda refers to locals of this test, so it may be called only while the test runs.
    GetViewServices().findOrOpenView = [&](const std::string& name) -> plat::Window* {
        asked.push_back(name);
        return &gridView;
    };
    OpenNewPage({Step(0, "FXT_UNIT", "FXT_BIG"), Step(1, "HQGRID_UNIT", "HQGRID_ALL", 0)});
    view->activeUnit = 0;
    Command(32847);
    // The chart is the active unit, yet the grid gets the command: the free grid is looked for on
    // the page, not taken from the active unit. Comparing the whole list also rules out a second
    // delivery.
    EXPECT_EQ(P(1)->ReceivedOf(WM_COMMAND), (std::vector<PlaceholderUnit::Received>{{WM_COMMAND, 32847, 0}}));
    EXPECT_TRUE(asked.empty());
    // The grid fixed to its category: the grid view gets it.
    G(1)->fixed = true;
    Command(32847);
    Command(9301);
    // The view is asked for by name again for each command, so there are two entries.
    EXPECT_EQ(asked, (std::vector<std::string>{"Grid", "Grid"}));
    EXPECT_EQ(gridView.commands, (std::vector<UINT>{32847, 9301}));
    gridView.DestroyWindow();
}

TEST_F(ComView2InputTest, ShowStockMessagesOfAKLineWithoutAFreeGrid) {
    OpenNewPage({Step(0, "FXT_UNIT", "FXT_BIG"), Step(1, "ZST_UNIT", "ZST_BIG", 0)});
    view->activeUnit = 0;
    Post(UM_CONTAINER_SHOW_STOCK, 805, 0);
    bool period = false;
    // Other commands may have reached the view as well, so the whole record is searched instead of
    // its last entry.
    for (const auto& r : view->SeenOf(WM_COMMAND)) period |= r.wParam == 4204;
    EXPECT_TRUE(period);
    ASSERT_FALSE(P(0)->ReceivedOf(1124).empty());
    Post(UM_CONTAINER_SHOW_STOCK, 8, 0);
    // 8 arrives as a key press: message 256 is WM_KEYDOWN and 0x77 is F8.
    EXPECT_EQ(P(0)->ReceivedOf(256).back().wParam, 0x77u);
    Post(UM_CONTAINER_SHOW_STOCK, 20005, 0);
    // The offset of the range is taken off before the value is passed on: 20005 becomes 5 in
    // message 1133, and 42003 below becomes 3 in message 1134.
    EXPECT_EQ(P(0)->ReceivedOf(1133).back().wParam, 5u);
    Post(UM_CONTAINER_SHOW_STOCK, 42003, 0);
    EXPECT_EQ(P(0)->ReceivedOf(1134).back().wParam, 3u);
    // The intraday chart active: none of these.
    view->activeUnit = 1;
    P(0)->received.clear();
    Post(UM_CONTAINER_SHOW_STOCK, 20005, 0);
    EXPECT_TRUE(P(0)->ReceivedOf(1133).empty());
}

TEST_F(ComView2InputTest, TheUnitMenuListsTheExtendedSetsInColumnsThenThePlugins) {
    g_ExtGroupCount = 3;
    for (int i = 0; i < 3; ++i) plat::CopyToGbkField(g_ExtGroups[i].name, "外盘" + std::to_string(i));
    TEModuleEntry shown;
    shown.name = "插件甲";
    shown.id = 2;
    TEModuleEntry hiddenModule;
    hiddenModule.name = "插件乙";
    hiddenModule.id = 3;
    hiddenModule.hidden = 1;
    ASSERT_NE(g_TEModuleRegistry.Register(shown), nullptr);
    ASSERT_NE(g_TEModuleRegistry.Register(hiddenModule), nullptr);
    OpenNewPage({Step(0, "ZST_UNIT", "ZST_BIG")});
    // Outside setting mode the right button reaches the unit.
    Post(WM_RBUTTONUP, 0, In(0));
    EXPECT_EQ(P(0)->ReceivedOf(517).size(), 1u);
    Command(kCmdToggleSetting);
    std::string grids, types;
    std::vector<UINT> gridIds, breaks;
    // The handler must be in place before the right click, since the menu is modal and can be
    // inspected only while it is open. What the checks need is copied to locals outside, and
    // End(0) closes the menu without a choice.
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        const plat::Menu* m = ctx.GetMenu();
        ASSERT_NE(m, nullptr);
        const plat::Menu* typeMenu = nullptr;
        for (int i = 0; i < m->GetMenuItemCount(); ++i)
            if (m->GetMenuString(static_cast<UINT>(i), MF_BYPOSITION) == "设置单元类型") typeMenu = m->GetSubMenu(i);
        ASSERT_NE(typeMenu, nullptr);
        const plat::Menu* gridMenu = typeMenu->GetSubMenu(0);
        ASSERT_NE(gridMenu, nullptr);
        for (int i = 0; i < gridMenu->GetMenuItemCount(); ++i) {
            gridIds.push_back(gridMenu->GetMenuItemID(i));
            if (gridMenu->Items()[static_cast<std::size_t>(i)].flags & MF_MENUBREAK) breaks.push_back(static_cast<UINT>(i));
        }
        grids = gridMenu->Describe();
        types = typeMenu->Describe();
        ctx.End(0);
    });
    Post(WM_RBUTTONUP, 0, In(0));
    EXPECT_EQ(P(0)->ReceivedOf(517).size(), 1u);  // the menu, not the unit
    // 25 fixed items and the 3 extended sets. The size is asserted first because the next checks
    // index the list and step back three from its end; it would also be 0 if the menu had never
    // opened.
    ASSERT_EQ(gridIds.size(), 28u);
    EXPECT_EQ(gridIds[0], 33370u);
    EXPECT_EQ(std::vector<UINT>(gridIds.end() - 3, gridIds.end()), (std::vector<UINT>{33460, 33461, 33462}));
    EXPECT_NE(grids.find("外盘2"), std::string::npos);
    // One break, at position 18: the first column holds items 0 to 17 and the second the remaining
    // ten.
    EXPECT_EQ(breaks, (std::vector<UINT>{18}));
    // After a separator, the plug-in that is not hidden: 33480 + its unit type.
    EXPECT_NE(types.find("-\n插件甲"), std::string::npos);
    EXPECT_EQ(types.find("插件乙"), std::string::npos);
    EXPECT_EQ(kCmdUnitPluginBase + 52, 33532u);
    // Choosing the plug-in item makes the unit a plug-in unit.
    view->activeUnit = 0;
    Command(33532);
    EXPECT_EQ(view->unitTypes[0], 52);
}

TEST_F(ComView2InputTest, MessagesByTable) {
    // The start-up page is found by this title, which the page added below carries; the reloads at
    // the end of the test depend on it.
    g_UserDef_CudPad = "启动";
    AddUserPage("start", "启动", {Step(0, "ZST_UNIT", "ZST_BIG")}, 9);
    // Units 3, 4 and 5 are put in the second group, apart from the chart in unit 1, so the group
    // messages below can show both who is reached and who is left out.
    OpenNewPage({Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "ZST_UNIT", "ZST_BIG", 0), Step(2, "FXT_UNIT", "FXT_BIG", 1),
              Step(3, "BIGVOL_UNIT", "", 2, 1, 50, 2), Step(4, "RADAR_UNIT", "", 3, 1, 50, 2),
              Step(5, "GPPAGE_UNIT", "", 4, 1, 50, 2)});
    // Blocks and grid tabs reach the grids.
    Post(UM_BLOCKS_CHANGED);
    EXPECT_EQ(P(0)->ReceivedOf(UM_BLOCKS_CHANGED).size(), 1u);
    EXPECT_TRUE(P(1)->ReceivedOf(UM_BLOCKS_CHANGED).empty());
    // Emptied because the whole log is compared, including its order: the tabs are reloaded before
    // the current one is dealt with.
    G(0)->log.clear();
    Post(UM_RELOAD_GRID_TABS);
    EXPECT_EQ(G(0)->log, (std::vector<std::string>{"tabs 0", "current"}));
    // Alerts reach the main-force monitor and the radar.
    Post(UM_ALERT_FIRED);
    EXPECT_EQ(P(3)->ReceivedOf(UM_ALERT_FIRED).size(), 1u);
    EXPECT_EQ(P(4)->ReceivedOf(UM_ALERT_FIRED).size(), 1u);
    EXPECT_TRUE(P(1)->ReceivedOf(UM_ALERT_FIRED).empty());
    // The registered messages of the information mines: intraday and K-line units.
    Post(g_msgSendMine, 3, 0);
    EXPECT_EQ(P(1)->ReceivedOf(g_msgSendMine).size(), 1u);
    EXPECT_EQ(P(2)->ReceivedOf(g_msgSendMine).size(), 1u);
    EXPECT_TRUE(P(0)->ReceivedOf(g_msgSendMine).empty());
    Post(g_msgGGCjzxTitleOK);
    EXPECT_EQ(P(5)->ReceivedOf(g_msgGGCjzxTitleOK).size(), 1u);
    // 0x13DF: the sender's group; cursor moves (5, 6) only while 锁定随动分析区 is off.
    Post(UM_UNIT_NOTIFY, 5, 3);
    // The sender's unit number is in lParam and the notification code in wParam. Codes 3, 4 and 5
    // become 5111 plus the code, so 5 gives 5116; code 6 has its own message, 5324.
    EXPECT_EQ(P(4)->ReceivedOf(5116).size(), 1u);
    EXPECT_TRUE(P(3)->ReceivedOf(5116).empty());  // the sender
    EXPECT_TRUE(P(1)->ReceivedOf(5116).empty());  // another group
    g_LockFollowArea = 1;
    Post(UM_UNIT_NOTIFY, 6, 3);
    EXPECT_TRUE(P(4)->ReceivedOf(5324).empty());
    // The lock holds back only the cursor moves, so code 3 still gets through while it is on.
    Post(UM_UNIT_NOTIFY, 3, 3);
    EXPECT_EQ(P(4)->ReceivedOf(5114).size(), 1u);
    Post(UM_UNIT_NOTIFY, 4, 60);  // no such unit
    EXPECT_TRUE(P(4)->ReceivedOf(5115).empty());
    // A group message of unit 3 reaches its group.
    UnitGroupMessage rec{};
    rec.message = 4444;
    rec.wParam = 1;
    // Sent, not posted, because the record is a local passed by address and must be read before it
    // changes or goes away.
    view->SendMessage(UM_UNIT_GROUP_MESSAGE, reinterpret_cast<WPARAM>(&rec), 3);
    EXPECT_EQ(P(4)->ReceivedOf(4444).size(), 1u);
    // Unlike a notification, a group message also comes back to its sender.
    EXPECT_EQ(P(3)->ReceivedOf(4444).size(), 1u);
    EXPECT_TRUE(P(1)->ReceivedOf(4444).empty());
    // Unit numbers outside the table, or of an empty slot, reach no unit.
    for (LPARAM from : {LPARAM{-1}, LPARAM{6}, LPARAM{50}, LPARAM{0x10003}}) {
        // 6 is the first slot after the page's six units. 0x10003 has 3 in its low word, so
        // cutting the number to 16 bits would wrongly reach unit 3's group; the counts below must
        // stay at 1.
        SCOPED_TRACE(from);
        view->SendMessage(UM_UNIT_GROUP_MESSAGE, reinterpret_cast<WPARAM>(&rec), from);
        view->SendMessage(UM_UNIT_NOTIFY, 3, from);
    }
    EXPECT_EQ(P(4)->ReceivedOf(4444).size(), 1u);
    EXPECT_EQ(P(4)->ReceivedOf(5114).size(), 1u);
    // A reconnect sets both links' waiting and reply-seen flags, renews the id and repaints with requests.
    QuoteConnection mainConn(0), extConn(1);
    g_pMainHostConn = &mainConn;
    g_pExtHostConn = &extConn;
    // Both flags start at 0, so the 1s found afterwards must have been set by the reconnect.
    for (QuoteConnection* c : {&mainConn, &extConn}) {
        c->SetQueueIdle(0);
        c->SetReplySinceSend(0);
    }
    const std::uint16_t id = view->RequestId();
    Post(UM_HOST_RECONNECTED);
    EXPECT_NE(view->RequestId(), id);
    for (QuoteConnection* c : {&mainConn, &extConn}) {
        EXPECT_EQ(c->QueueIdle(), 1);
        EXPECT_EQ(c->ReplySinceSend(), 1);
    }
    // The connections are locals, so the global pointers are cleared before they go out of scope.
    g_pMainHostConn = nullptr;
    g_pExtHostConn = nullptr;
    EXPECT_EQ(P(1)->ReceivedOf(UNIT_PAINT).back().wParam, 1u);
    // Activation and deactivation.
    mainFrame->received.clear();
    frame->SetActiveView(nullptr);
    // The notices of a view change are posted, so the queue has to be run before they can be
    // checked.
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(view->SeenOf(UM_SELECT_UNIT).back().wParam, 1u);
    EXPECT_EQ(view->SeenOf(UM_SELECT_UNIT).back().lParam, 0);
    frame->SetActiveView(view);
    plat::EventLoop::Get().PumpMessages();
    ASSERT_FALSE(mainFrame->Of(UM_UPDATE_TOOLBAR).empty());
    EXPECT_EQ(mainFrame->Of(UM_UPDATE_TOOLBAR).back().wParam, 12u);
    // Counted since the record was cleared, thus over deactivation and activation together.
    EXPECT_EQ(mainFrame->Of(UM_BLOCKS_CHANGED).size(), 2u);
    EXPECT_EQ(registry.viewInfos.back()[2], view->shortName);
    // 0x854 and 0x85B reopen the start-up page.
    Post(UM_VIEW_RELOAD);
    EXPECT_EQ(view->shortName, "start");
    // Leaves the start-up page first; otherwise the second message would have nothing visible to
    // change.
    Open(IndexOf("np0"));
    Post(UM_GRID_WIDTHS_RELOAD);
    EXPECT_EQ(view->shortName, "start");
}

}  // namespace

namespace {

TEST_F(ComView2InputTest, AButtonOverAnotherUnitMakesItActive) {
    OpenNewPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "FXT_UNIT", "FXT_BIG", 0)});
    ASSERT_EQ(view->ActiveUnitIndex(), 0);
    Post(WM_RBUTTONDOWN, MK_RBUTTON, In(1));
    EXPECT_EQ(view->ActiveUnitIndex(), 1);
    // The unit that loses the active state has its unfinished drawing cancelled once, and the
    // newly active unit still receives the button press itself (516 is WM_RBUTTONDOWN).
    EXPECT_EQ(P(0)->cancelDrawingCalls, 1);
    EXPECT_EQ(P(1)->ReceivedOf(516).size(), 1u);
    // In setting mode the unit does not get the button.
    Command(kCmdToggleSetting);
    Post(WM_RBUTTONDOWN, MK_RBUTTON, In(0));
    // Setting mode still moves the active unit to the one under the pointer; only the delivery of
    // the button to the unit is held back.
    EXPECT_EQ(view->ActiveUnitIndex(), 0);
    EXPECT_TRUE(P(0)->ReceivedOf(516).empty());
}

}  // namespace
