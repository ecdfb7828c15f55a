// The grid view: its first list, timers, activation, keys, mouse, title,
// restricted and extended-market commands, and request ids.
#include <gtest/gtest.h>

#include <cstring>

#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/request_ids.h"
#include "controls/frame_hooks.h"
#include "controls/sidebar_hooks.h"
#include "controls/tooltips.h"
#include "core/category_manager.h"
#include "core/frame_messages.h"
#include "core/hq_cache_store.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "grid/quote_grid_unit.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"
#include "units/views/grid_view.h"
#include "views_fixture.h"

namespace {

using namespace viewtest;

// The grid view with what reaches its own handlers recorded.
class TestGridView : public CGridView {
public:
    // Each timer that fires, with the clock time in milliseconds. The entry is made before the
    // base handler runs, so a slow handler cannot shift it.
    std::vector<std::pair<UINT_PTR, std::int64_t>> timers;
    // Only the text that got as far as the view's own OnChar. A character taken earlier, by the
    // keyboard spirit or the unit, leaves no trace here.
    std::string chars;
    std::vector<UINT> userMessages;

protected:
    void OnTimer(UINT_PTR id) override {
        timers.emplace_back(id, plat::NowMs());
        CGridView::OnTimer(id);
    }
    void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) override {
        chars += utf8;
        CGridView::OnChar(ch, utf8, repeat, flags);
    }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // WM_USER is 0x400, so the page messages 0xFF0 and 0x101C posted in the key test would be
        // recorded if they came this far.
        if (msg >= WM_USER) userMessages.push_back(msg);
        return CGridView::WindowProc(msg, wp, lp);
    }
};

class GridViewTest : public ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        g_FirstGPType = 6;
        g_FirstBlockFlag = 0;
        g_HKVersion = 0;
        g_DZVersion = 0;
        ResetGridState();
        GetSideBarHooks() = SideBarHooks{};
    }
    void TearDown() override {
        // The views go before the frames they were created in. The vectors would not give that
        // order by themselves, because members are destroyed in reverse and gridFrames is declared
        // last.
        for (auto& v : grids) v.reset();
        gridFrames.clear();
        GetSideBarHooks() = SideBarHooks{};
        GetChromeSettings().terminalMode = 0;
        g_HKVersion = 0;
        g_DZVersion = 0;
        g_MainHostOnline = 0;
        g_ExtHostOnline = 0;
        // The activation test points this at a buffer on its own stack, so the pointer must not be
        // left for the next test.
        g_pRequestBuffer = nullptr;
        ViewsTest::TearDown();
    }
    // Opens a frame with a grid view in it and returns a pointer that stays owned by the fixture
    // until TearDown. Globals that steer the first list and the timers have to be set before the
    // call. EXPECT is used because ASSERT cannot leave a function that returns a value.
    TestGridView* OpenGrid(int width = 700, int height = 400) {
        auto frame = std::make_unique<plat::FrameWnd>();
        EXPECT_TRUE(frame->CreateFrame("grid", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, width, height}));
        auto view = std::make_unique<TestGridView>();
        EXPECT_TRUE(view->CreateView(frame.get()));
        frame->InitialUpdateFrame();
        TestGridView* v = view.get();
        grids.push_back(std::move(view));
        gridFrames.push_back(std::move(frame));
        return v;
    }
    std::vector<std::unique_ptr<TestGridView>> grids;
    std::vector<std::unique_ptr<plat::FrameWnd>> gridFrames;
};

TEST_F(GridViewTest, FirstListIsNormalisedByItsRange) {
    struct Case {
        const char* what;
        int userBlocks, concepts;
        int category, block;
        int wantCategory, wantBlock;
    };
    // With category -1 the block number decides. Blocks past the end of a list are cut to its last
    // one: 15 of 10 user blocks gives 9, and 720 with 100 concept blocks gives 600 + 100 - 1 =
    // 699. When the list is empty the category falls back to 6 and the block number stays as it
    // was, so 5 remains 5.
    const Case cases[] = {
        {"19 becomes 6", 0, 0, 19, 3, 6, -1},
        {"a category drops its block", 0, 0, 2, 5, 2, -1},
        {"a negative block is the first", 2, 0, -1, -3, -1, 0},
        {"regional blocks end at 431", 0, 0, -1, 450, -1, 431},
        {"no user blocks", 0, 0, -1, 5, 6, 5},
        {"an existing user block", 10, 0, -1, 5, -1, 5},
        {"past the user blocks", 10, 0, -1, 15, -1, 9},
        {"3300 and above", 10, 0, -1, 3300, 6, -1},
        {"no concept blocks", 0, 0, -1, 650, 6, 650},
        {"a concept block", 0, 100, -1, 650, -1, 650},
        {"past the concept blocks", 0, 100, -1, 720, -1, 699},
        {"industries keep their block without a list", 0, 0, -1, 550, -1, 550},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_UserBlockCount = c.userBlocks;
        g_ConceptBlockCount = c.concepts;
        int category = c.category, block = c.block;
        CGridView::NormalizeFirstList(&category, &block);
        EXPECT_EQ(category, c.wantCategory);
        EXPECT_EQ(block, c.wantBlock);
    }
    for (int* edition : {&g_HKVersion, &g_DZVersion}) {
        *edition = 1;
        // The pairs are copied into c and b, so the call can rewrite them. Either edition flag
        // overrides the table above: 19 would become 6, but here it ends as 15 like the others.
        for (auto [c, b] : {std::pair{6, -1}, {-1, 450}, {19, 0}}) {
            CGridView::NormalizeFirstList(&c, &b);
            EXPECT_EQ(c, 15);
            EXPECT_EQ(b, -1);
        }
        *edition = 0;
    }
}

TEST_F(GridViewTest, CreationStartsTheTimersThatReachTheUnitOnlyWhileActive) {
    plat::EventLoop& loop = plat::EventLoop::Get();
    for (int net : {0, 1}) {
        SCOPED_TRACE(net);
        // The virtual clock has to be in place before the grid is created, since its timers start
        // then and are measured from the same clock.
        loop.UseVirtualTime(1'330'000'000'000);
        g_NetCondition = net;
        g_AutoPageTime = 5;
        g_FirstGPType = 10;  // 所有股票: longer than a page of 150 pixels
        const std::int64_t start = plat::NowMs();
        TestGridView* v = OpenGrid(700, 150);  // a list longer than its page
        // Just long enough for the slowest timer checked, 30583, to fire once at 12000.
        loop.AdvanceTime(12000);
        // Delay from the start to the first firing of a timer, or -1 if it never fired.
        auto first = [&](UINT_PTR id) -> std::int64_t {
            for (const auto& [t, at] : v->timers)
                if (t == id) return at - start;
            return -1;
        };
        EXPECT_EQ(first(1), GetRefreshInterval(0));
        EXPECT_EQ(first(2), 5000);
        EXPECT_EQ(first(3), 3000);
        EXPECT_EQ(first(30583), 12000);
        EXPECT_EQ(first(30584), 100);
        // Paging by timer 2 happens only while the view is the active one.
        QuoteGridUnit* u = v->Unit();
        ASSERT_GT(u->GetRowCount(), u->VisibleRows());
        u->SetAutoPageTurn(1);
        // Timer 2 has a period of 5000 ms, so each of the two steps below holds one tick. The
        // first tick finds no active view and the list stays at row 0; the second turns exactly
        // one page.
        registry.current = nullptr;
        loop.AdvanceTime(5000);
        EXPECT_EQ(u->TopRow(), 0);
        registry.current = v;
        loop.AdvanceTime(5000);
        EXPECT_EQ(u->TopRow(), u->VisibleRows());
        // The loop is shared by the whole process, so later tests would otherwise keep a clock
        // that moves only when advanced.
        loop.UseRealTime();
    }
}

TEST_F(GridViewTest, InitialUpdateRegistersTheViewAndShowsTheFirstList) {
    g_FirstGPType = 19;
    TestGridView* v = OpenGrid();
    const int at = registry.IndexOf(v);
    ASSERT_GE(at, 0);
    EXPECT_EQ(v->Unit()->Category(), 6);
    EXPECT_EQ(registry.titles[static_cast<std::size_t>(at)], "深沪Ａ股");
    EXPECT_EQ(gridFrames.back()->GetWindowText(), "行情图-深沪Ａ股");
    // A list switch retitles view and frame.
    v->SendMessage(WM_COMMAND, 32845, 0);  // 上证Ａ股
    EXPECT_EQ(gridFrames.back()->GetWindowText(), "行情图-上证Ａ股");
    EXPECT_EQ(registry.titles[static_cast<std::size_t>(at)], "上证Ａ股");
    // Destroying the window takes the view out of the registry, while the object itself lives on
    // in the fixture and can still be looked up by address.
    v->DestroyWindow();
    EXPECT_LT(registry.IndexOf(v), 0);
}

TEST_F(GridViewTest, ActivationTellsTheFrameAndPostsTheBlockChange) {
    TestGridView* v = OpenGrid();
    plat::FrameWnd* frame = gridFrames.back().get();
    plat::View other;
    ASSERT_TRUE(other.CreateView(frame, IDW_PANE_FIRST + 1));
    g_MainHostOnline = 1;
    RequestBuffer rb;  // not connected: the request itself goes nowhere
    g_pRequestBuffer = &rb;
    frame->SetActiveView(&other);
    // Messages posted while the views were opened and switched are delivered first, then the
    // records are cleared, so that the counts below belong to one activation.
    plat::EventLoop::Get().PumpMessages();
    mainFrame->received.clear();
    registry.viewInfos.clear();
    const int activations = v->Unit()->ViewActivations();

    g_GridColumnsDirty = 1;
    frame->SetActiveView(v);
    plat::EventLoop::Get().PumpMessages();
    const auto toolbar = mainFrame->Of(UM_UPDATE_TOOLBAR);
    ASSERT_EQ(toolbar.size(), 1u);
    EXPECT_EQ(toolbar[0].wParam, 0u);
    EXPECT_EQ(registry.viewInfos, (std::vector<std::vector<std::string>>{{"Grid", "行情报价", ""}}));
    EXPECT_EQ(v->Unit()->ViewActivations(), activations + 1);
    EXPECT_EQ(v->requestCounter, 1025);  // the columns were dirty: the grid asked again, with kind 1
    EXPECT_EQ(mainFrame->Of(UM_BLOCKS_CHANGED).size(), 1u);

    // Losing the activation posts the block change too; a closing view tells nobody.
    frame->SetActiveView(&other);
    // With closing set, the next activation leaves the toolbar count at 1 but still posts the
    // block change: one from the first activation, one from losing it, one from this one, 3 in
    // all.
    v->closing = 1;
    frame->SetActiveView(v);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(mainFrame->Of(UM_UPDATE_TOOLBAR).size(), 1u);
    EXPECT_EQ(mainFrame->Of(UM_BLOCKS_CHANGED).size(), 3u);
    v->closing = 0;
    // This view is a local, while the frame that holds it lives until TearDown, so its window must
    // go first.
    other.DestroyWindow();
}

// The counter is the global one, and the first id is 1024 + 1; each further allocation adds one
// and keeps the kind.
TEST_F(GridViewTest, RequestIdsOfTheGridCountWithKindOne) {
    TestGridView* v = OpenGrid();
    v->SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
    EXPECT_EQ(g_RequestSeqId, 1025);
    v->SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
    EXPECT_EQ(g_RequestSeqId, 1026);
    EXPECT_EQ(GetSeqKind(g_RequestSeqId), 1);
}

TEST_F(GridViewTest, KeysOfTheGridView) {
    TestGridView* v = OpenGrid();
    QuoteGridUnit* u = v->Unit();
    // Esc leaves a sub-list for the list of its tab group.
    u->ProcessMsg(GRID_TAB_PAGE, 3, 2);
    ASSERT_TRUE(u->InSubList());
    Post(v, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(u->InSubList());
    EXPECT_EQ(u->TabGroup(), 3);

    // Characters: the keyboard spirit first; '-', Tab and space to the unit.
    std::string spirit;
    // Notes every character it is offered and claims only 'A'. Of the five posted below, 'A' stops
    // here, '-', Tab and space stop at the unit, and only 'x' reaches the view.
    GetSideBarHooks().showKeyboardSpirit = [&](plat::Msg* m, plat::Window*, BOOL*, int) -> BOOL {
        spirit += static_cast<char>(m->wParam);
        return m->wParam == 'A' ? TRUE : FALSE;
    };
    for (char c : std::string("A-\t x")) Post(v, WM_CHAR, static_cast<WPARAM>(c));
    EXPECT_EQ(spirit, "A-\t x");
    EXPECT_EQ(v->chars, "x");
    EXPECT_EQ(u->AutoPageTurn(), 1);  // '-' reached the unit, which asked first
    EXPECT_EQ(boxes, (std::vector<std::string>{"您确认自动换页吗?(换页间隔:8秒)"}));
    // This switch bypasses the keyboard spirit: the same 'A' that was claimed before now arrives
    // at the view, and the hook's record does not grow.
    v->noCharacters = 1;
    Post(v, WM_CHAR, 'A');
    EXPECT_EQ(spirit, "A-\t x");
    EXPECT_EQ(v->chars, "xA");

    // Page messages go to the unit alone.
    v->userMessages.clear();
    Post(v, 0xFF0, 1, 2);
    Post(v, 0x101C, 1, 2);
    EXPECT_TRUE(v->userMessages.empty());
}

TEST_F(GridViewTest, ClicksOutsideTheGridAreNotPassed) {
    g_FirstGPType = 10;
    TestGridView* v = OpenGrid();
    QuoteGridUnit* u = v->Unit();
    ASSERT_GT(u->GetRowCount(), 5);
    // The unit is made smaller than the 700 x 400 view, so x = 350 lies inside the view but right
    // of the unit's 300 pixels.
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(300, 200));
    const int rowY = QuoteGridUnit::kHeaderHeight + 3 * QuoteGridUnit::kRowHeight + 5;
    v->SendMessage(WM_LBUTTONDOWN, 0, MAKELONG(100, rowY));
    EXPECT_EQ(u->CurrentRow(), 3);
    // This point is level with row 2, so the selection would move from 3 to 2 if the click were
    // passed on.
    v->SendMessage(WM_LBUTTONDOWN, 0, MAKELONG(350, rowY - QuoteGridUnit::kRowHeight));
    EXPECT_EQ(u->CurrentRow(), 3);
    // A move outside still reaches the unit, which hands it to the tooltip.
    plat::Window owner;
    ASSERT_TRUE(owner.CreateEx(0, "QOVA_Owner", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    ToolTipManager manager(&owner);
    ASSERT_TRUE(manager.Create());
    ToolTipManager::ResetLastPosition();
    g_pToolTipManager = &manager;
    ASSERT_FALSE(manager.Tip().IsActivated());
    v->SendMessage(WM_MOUSEMOVE, 0, MAKELONG(350, rowY));
    EXPECT_TRUE(manager.Tip().IsActivated());
    // The manager is a local of this test, so the global pointer is cleared before it goes out of
    // scope.
    g_pToolTipManager = nullptr;
    // The wheel pages like PageUp and PageDown.
    const int visible = u->VisibleRows();
    // The wheel distance is a signed value in the high word, hence the cast of the negative delta.
    // One notch down moves a whole page, and one notch up returns to row 0.
    v->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELONG(100, 100));
    EXPECT_EQ(u->TopRow(), visible);
    v->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELONG(100, 100));
    EXPECT_EQ(u->TopRow(), 0);
}

TEST_F(GridViewTest, RestrictedAndExtendedMarketCommands) {
    TestGridView* v = OpenGrid();
    GetChromeSettings().terminalMode = 1;
    v->SendMessage(WM_COMMAND, 33233, 0);
    EXPECT_EQ(boxes, (std::vector<std::string>{"此功能使用被限制!"}));

    boxes.clear();
    g_HasDS = 1;
    v->SendMessage(WM_COMMAND, 9331, 0);  // market 31
    EXPECT_EQ(boxes, (std::vector<std::string>{"请先连接到行情主站!"}));
    EXPECT_EQ(v->Unit()->Category(), 6);
    g_ExtHostOnline = 1;
    v->SendMessage(WM_COMMAND, 9331, 0);
    EXPECT_EQ(v->Unit()->Category(), 50);
    // Still the one box from the refused attempt: with the extended host online the switch to
    // category 50 asks nothing.
    EXPECT_EQ(boxes.size(), 1u);
    // TearDown does not restore this flag, so the test does it itself.
    g_HasDS = 0;
}

TEST_F(GridViewTest, StatisticRowsAndMarks) {
    TestGridView* v = OpenGrid();
    // Asks the view for a command's state as a menu would, and returns its check mark.
    auto state = [&](UINT id) {
        plat::CmdUI ui(id);
        v->UpdateCommandUI(ui);
        return ui.Check();
    };
    // The same command switches the row on and off, so it is sent twice; the check mark follows
    // the row, and 33744 stays unchecked.
    v->SendMessage(WM_COMMAND, 33746, 0);
    EXPECT_EQ(v->Unit()->StatRow(2), 1);
    EXPECT_EQ(state(33746), 1);
    EXPECT_EQ(state(33744), 0);
    v->SendMessage(WM_COMMAND, 33746, 0);
    EXPECT_EQ(v->Unit()->StatRow(2), 0);
    // 标记1 on the selected row's instrument.
    const int index = v->Unit()->GetCurrentStock();
    // 0xFFFF means that no instrument is selected, and the mark would then have no record to go
    // to.
    ASSERT_NE(index, 0xFFFF);
    v->SendMessage(WM_COMMAND, 33752, 0);
    EXPECT_EQ(Record(index)->mark, 1);
    EXPECT_EQ(state(33752), 1);
    // The mark is a stored value, not a toggle: 33752 stores 1 and 33751 stores 0, which clears
    // it.
    v->SendMessage(WM_COMMAND, 33751, 0);
    EXPECT_EQ(Record(index)->mark, 0);
}

}  // namespace
