// The quote-grid unit: its list, paging, the snapshot it hands to the views,
// list commands and messages, its class in the unit factory and its dialogs.
#include "grid/quote_grid_unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/core_hooks.h"
#include "core/market_categories.h"
#include "core/message_box.h"
#include "core/store_fixture.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "grid/grid_dialogs.h"
#include "grid/grid_services.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

class QuoteGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get();
        std::vector<storetest::Inst> sz, sh;
        for (int i = 0; i < 95; ++i) sz.push_back({"00" + std::to_string(1000 + i), "深股" + std::to_string(i), 10.0f});
        sz.push_back({"399001", "深证成指", 9000.0f});
        for (int i = 0; i < 5; ++i) sh.push_back({"6000" + std::to_string(10 + i), "沪股" + std::to_string(i), 8.0f});
        env.WriteTable(0, sz);
        env.WriteTable(1, sh);
        ASSERT_NE(env.Load(), nullptr);
        InstallMarketCategories();
        ASSERT_TRUE(host.CreateEx(0, "QOVA_GridHost", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 800, 442}, nullptr));
        g_FirstGPType = 6;
        g_FirstBlockFlag = 0;
        g_NoVScroll = 0;
        ResetGridState();
        unit = std::make_unique<QuoteGridUnit>(nullptr);
        unit->Create(0, &host, plat::Rect{}, 0);
        // 442 = header 22 + 21 rows of 20
        unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 442));
        unit->SetList(-1, 2);  // 深证Ａ股: 95 instruments
    }
    void TearDown() override {
        unit.reset();
        host.DestroyWindow();
        ResetUnitClasses();
        g_NoVScroll = 1;
        plat::modal::Reset();
        ResetViewServices();
        ResetViewState();
    }
    void Key(UINT vk) { unit->OnKeyDown(vk, 1, 0); }

    storetest::StoreEnv env;
    plat::Window host;
    std::unique_ptr<QuoteGridUnit> unit;
};

TEST_F(QuoteGridTest, PagingWrapsAtBothEnds) {
    ASSERT_EQ(unit->GetRowCount(), 95);
    ASSERT_EQ(unit->VisibleRows(), 21);
    Key(VK_NEXT);
    EXPECT_EQ(unit->TopRow(), 21);
    EXPECT_EQ(unit->CurrentRow(), 21);
    for (int i = 0; i < 3; ++i) Key(VK_NEXT);
    EXPECT_EQ(unit->TopRow(), 84);  // the last page: rows 84..94
    Key(VK_NEXT);
    EXPECT_EQ(unit->TopRow(), 0);  // wraps to the top
    EXPECT_EQ(unit->CurrentRow(), 0);
    Key(VK_PRIOR);
    EXPECT_EQ(unit->TopRow(), 95 - 21);  // the first page wraps to the last
    EXPECT_EQ(unit->CurrentRow(), 95 - 21);
    Key(VK_DOWN);
    EXPECT_EQ(unit->CurrentRow(), 95 - 20);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(unit->CurrentRow(), 95 - 22);
    EXPECT_EQ(unit->TopRow(), 95 - 22);  // scrolled by one row
}

TEST_F(QuoteGridTest, AListOnOnePageOnlyMovesTheHighlight) {
    unit->SetList(-1, 0);  // 上证Ａ股: 5 instruments
    ASSERT_EQ(unit->GetRowCount(), 5);
    Key(VK_NEXT);
    EXPECT_EQ(unit->TopRow(), 0);
    EXPECT_EQ(unit->CurrentRow(), 4);
    Key(VK_PRIOR);
    EXPECT_EQ(unit->CurrentRow(), 0);
    // Page mode: Down on the last visible row wraps to the first.
    g_NoVScroll = 1;
    QuoteGridUnit paged(nullptr);
    paged.Create(0, &host, plat::Rect{}, 0);
    paged.ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 442));
    paged.SetList(-1, 0);
    for (int i = 0; i < 4; ++i) paged.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(paged.CurrentRow(), 4);
    paged.OnKeyDown(VK_DOWN, 1, 0);
    EXPECT_EQ(paged.CurrentRow(), 0);
    EXPECT_EQ(paged.TopRow(), 0);
}

TEST_F(QuoteGridTest, AnEmptyListHasNoInstrument) {
    unit->SetList(-1, 16);  // 条件股: no block file
    EXPECT_EQ(unit->GetRowCount(), 0);
    EXPECT_EQ(unit->GetCurrentStock(), 0xFFFF);
    Key(VK_NEXT);
    Key(VK_DOWN);
    EXPECT_EQ(unit->CurrentRow(), 0);
    std::uint16_t out[4];
    EXPECT_EQ(unit->GetStockList(out, 4), 0);
    EXPECT_EQ(static_cast<std::int16_t>(unit->ProcessMsg(UNIT_GET_STOCK, 0, 0)), -1);
}

TEST_F(QuoteGridTest, TheSnapshotCarriesTheListAsShown) {
    Key(VK_NEXT);
    const GridListState* s = unit->GetListState();
    EXPECT_EQ(+s->valid, 1u);
    EXPECT_EQ(+s->category, 2u);
    EXPECT_EQ(+s->topRow, 21u);
    EXPECT_EQ(+s->rowCount, 95u);
    EXPECT_EQ(+s->visibleRows, 21u);
    EXPECT_EQ(+s->drawnRows, 22u);
    EXPECT_EQ(+s->sortCode, 0u);
    EXPECT_EQ(+s->rows[0], 0);
    EXPECT_EQ(+s->rows[94], 94);
    EXPECT_EQ(+s->rows[95], 0);
    // The drawn rows never exceed 80.
    unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(800, 4000));
    EXPECT_EQ(+unit->GetListState()->drawnRows, 80u);
}

TEST_F(QuoteGridTest, OpeningAnInstrumentLeavesItsListForTheMultiStockScreen) {
    Key(VK_NEXT);
    Key(VK_DOWN);
    const int current = unit->GetCurrentStock();
    int shown = -1, count = -2;
    GetViewServices().gotoStockEx = [&](const InstrumentRecord*, int, const std::uint16_t*, int n, int cur,
                                        const GridListState*) {
        count = n;
        shown = cur;
    };
    Key(VK_RETURN);
    EXPECT_EQ(shown, current);
    EXPECT_EQ(count, 95);
    EXPECT_EQ(g_LastGridList.count, 95);
    ASSERT_EQ(g_LastGridList.rows.size(), 95u);
    EXPECT_EQ(g_LastGridList.rows[94], 94);
    EXPECT_EQ(g_LastGridList.current, current);
    EXPECT_EQ(+g_LastGridList.state.valid, 1u);
    EXPECT_EQ(+g_LastGridList.state.topRow, 21u);
}

TEST(QuoteGridAutoTurn, SortedQuoteColumnsOfOrdinaryListsTurn) {
    struct Case {
        std::uint32_t sortCode;
        int column;
        int category;
        int want;
    } cases[] = {
        {1, 14, 2, 1},  {2, 0, 6, 1},   {0, 14, 2, 0},   // unsorted
        {1, 13, 2, 0},  {1, 40, 2, 0},  {1, 50, 2, 0},   // columns the host does not rank
        {1, 89, 2, 1},  {1, 109, 2, 1}, {1, 110, 2, 0}, {1, 167, 2, 1}, {1, 175, 2, 0}, {1, 272, 2, 1}, {1, 273, 2, 0},
        {1, 14, 15, 0}, {1, 14, 32, 0}, {1, 14, -1, 0}, {1, 14, 33, 1},  // special lists
    };
    for (const Case& c : cases) {
        auto s = std::make_unique<GridListState>();
        std::memset(s.get(), 0, sizeof(GridListState));
        s->sortCode = c.sortCode;
        s->sortColumnId = static_cast<std::uint16_t>(c.column);
        s->category = static_cast<std::uint32_t>(c.category);
        EXPECT_EQ(IsAutoTurnCategory(*s), c.want) << c.sortCode << " " << c.column << " " << c.category;
    }
}

TEST_F(QuoteGridTest, ListCommandsAndMessages) {
    struct Case {
        const char* what;
        UINT message, wParam;
        int lParam;
        int category, block;
    };
    const Case cases[] = {
        {"32845 + n: category n", WM_COMMAND, 32845 + 10, 0, 10, -1},
        {"a regional block", WM_COMMAND, 9125, 0, -1, 402},
        {"a concept block", WM_COMMAND, 37301, 0, -1, 600},
        {"quick number 3", GRID_QUICK_NUMBER, 3, 0, 2, -1},
        {"quick number 613 on a category above 0", GRID_QUICK_NUMBER, 613, 0, 0, -1},
        {"list by kind 0", GRID_LIST_BY_KIND, 11, 0, 11, -1},
        {"list by kind 2", GRID_LIST_BY_KIND, (2u << 16) | 7u, 0, -1, 407},
        {"9001 -2: 自选股", GRID_SHOW_BLOCK, static_cast<UINT>(-2), -1, 15, -1},
        {"9001 -1: 条件股", GRID_SHOW_BLOCK, static_cast<UINT>(-1), -1, 16, -1},
        {"9025: a block", GRID_SHOW_BLOCK_LIST, 3, -1, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        unit->SetList(-1, 2);
        unit->ProcessMsg(c.message, c.wParam, c.lParam);
        EXPECT_EQ(unit->Category(), c.category);
        EXPECT_EQ(unit->BlockId(), c.block);
    }
    // 6056 finds an instrument off the first page.
    unit->SetList(-1, 2);
    unit->ProcessMsg(GRID_SELECT_STOCK, 60, 0);
    EXPECT_EQ(unit->CurrentRow(), 60);
    EXPECT_EQ(unit->TopRow(), 42);
    EXPECT_EQ(unit->GetCurrentStock(), 60);
    // The title follows the list.
    unit->ProcessMsg(WM_COMMAND, 32845 + 13, 0);
    EXPECT_EQ(unit->GetTitle(), "深沪权证");
}

TEST_F(QuoteGridTest, TheFactoryBuildsGridsOnceTheClassIsInstalled) {
    UnitCreateInfo info;
    info.ownerView = &host;
    info.unitType = unit_types::kHqGrid;
    std::unique_ptr<UnitBase> before(CreateUnitOfType(info));
    EXPECT_EQ(dynamic_cast<QuoteGridUnit*>(before.get()), nullptr);
    InstallGridServices();
    std::unique_ptr<UnitBase> grid(CreateUnitOfType(info));
    auto* g = dynamic_cast<QuoteGridUnit*>(grid.get());
    ASSERT_NE(g, nullptr);
    UnitSetupCall call;
    call.op = UnitSetupOp::GridSetup;
    call.a = 1;
    call.b = 2;
    call.c = 4;
    call.view = &host;
    SetUpUnit(unit_types::kHqGrid, *grid, call);
    EXPECT_EQ(g->Category(), 2);
    EXPECT_EQ(g->GetRowCount(), 95);
}

TEST_F(QuoteGridTest, AutoPageNeedsTheUsersAgreementInTheGridView) {
    std::vector<std::string> texts;
    int answer = IDCANCEL;
    SetMessageBoxSink([&](HWND, const std::string& t, UINT flags, const std::string&) {
        texts.push_back(t);
        EXPECT_EQ(flags & MB_ICONEXCLAMATION, MB_ICONEXCLAMATION);
        return answer;
    });
    g_AutoPageTime = 15;
    unit->ProcessMsg(WM_COMMAND, 115, 0);
    EXPECT_EQ(unit->AutoPageTurn(), 0);
    answer = IDOK;
    unit->ProcessMsg(WM_COMMAND, 115, 0);
    EXPECT_EQ(unit->AutoPageTurn(), 1);
    unit->ProcessMsg(WM_COMMAND, 115, 0);
    EXPECT_EQ(unit->AutoPageTurn(), 0);
    EXPECT_EQ(texts, (std::vector<std::string>(2, "您确认自动换页吗?(换页间隔:15秒)")));
    g_AutoPageTime = 8;
}

TEST_F(QuoteGridTest, StatisticWeightingDialog) {
    g_GridHZType = 2;
    plat::modal::Handle([](plat::ModalContext& c) {
        auto* dlg = dynamic_cast<plat::Dialog*>(c.GetWindow());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->GetCheckedRadio(StatWeightDlg::kFirstRadio, StatWeightDlg::kFirstRadio + 2),
                  StatWeightDlg::kFirstRadio + 2);
        dlg->CheckRadio(StatWeightDlg::kFirstRadio, StatWeightDlg::kFirstRadio + 2, StatWeightDlg::kFirstRadio + 1);
        c.Press(IDOK);
    });
    StatWeightDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_GridHZType, 1);
    plat::modal::Answer(IDCANCEL);
    StatWeightDlg again;
    again.DoModal();
    EXPECT_EQ(g_GridHZType, 1);
    g_GridHZType = 0;
}

}  // namespace
