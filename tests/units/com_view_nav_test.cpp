// Navigation of the composite view: page codes, the browse list and its paging
// (single screens and 多股同列, the store walk, a grid's list state), instrument
// changes, the history, the second instrument, entering and leaving screens,
// Esc, a unit opening an instrument and a store built again.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blocks/select_stock_dlg.h"
#include "com_view_fixture.h"
#include "controls/frame_hooks.h"
#include "core/frame_messages.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

using namespace comtest;
namespace ut = unit_types;
namespace cm = com_mode;

constexpr std::int64_t kTenOClock = 1'331'085'600'000;  // 2012-03-07 10:00 in Shanghai

class ComNavTest : public ComViewTest {
protected:
    void SetUp() override {
        ComViewTest::SetUp();
        // The zoom effect sleeps 15 ms a step: in virtual time.
        plat::EventLoop::Get().UseVirtualTime(kTenOClock);
    }
    void TearDown() override {
        plat::EventLoop::Get().UseRealTime();
        ComViewTest::TearDown();
    }
    void Page(CComView* v, int code) {
        v->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(code), 0);
        plat::EventLoop::Get().PumpMessages();
    }
    void Key(CComView* v, UINT vk) {
        Post(v, WM_KEYDOWN, vk);
        Post(v, WM_KEYUP, vk);
    }
    // n running indexes of the store whose extension kind is `kind` (3 Shenzhen stocks).
    std::vector<std::uint16_t> OfKind(int kind, int n) const {
        std::vector<std::uint16_t> out;
        const int count = store->GetCount(0) + store->GetCount(1);
        for (int i = 0; i < count && static_cast<int>(out.size()) < n; ++i)
            if (GetExtAreaStockKind(i) == kind) out.push_back(static_cast<std::uint16_t>(i));
        return out;
    }
    std::vector<int> Cells(CComView* v, int n) const {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) out.push_back(v->multiStocks[i]);
        return out;
    }
    static std::vector<int> Entries(const std::vector<std::uint16_t>& list, int from, int n) {
        std::vector<int> out;
        for (int i = from; i < from + n; ++i) out.push_back(i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)] : -1);
        return out;
    }
    // The frame's GotoStock as its navigation does it for the active composite view.
    void FrameShowsIn(CComView* v) {
        GetFrameHooks().gotoStock = [this, v](const char* code, int market, int) {
            jumps.push_back(code);
            g_ComStockCode = code;
            g_ComStockMarket = market;
            v->SendMessage(UM_SHOW_PROGRAM_STOCK, 0, 0);
        };
    }
    std::vector<std::string> jumps;
    // A composite view in 多股同列 of K-line charts over a browse list, on its first page.
    CComView* MultiOver(const std::vector<std::uint16_t>& list, int mulNum) {
        g_MulNum = mulNum;
        CComView* v = Open(list[0]);
        v->SetBrowseList(list.data(), static_cast<int>(list.size()), list[0]);
        EXPECT_EQ(v->ToggleScreen(-1, 0), 1);
        EXPECT_EQ(v->screen, cm::kMultiFxt);
        return v;
    }
};

// ---- Page codes --------------------------------------------------------------------------------

TEST_F(ComNavTest, ScreenCodesGiveTheirModes) {
    struct Case {
        const char* what;
        std::uint32_t from;
        int code;
        std::uint32_t want;
    } cases[] = {
        {"505 opens 详细买卖盘", 0x20301, 505, 0x60001},
        {"901 in 技术分析 shows 筹", 0x20301, 901, 0x20A01},
        {"901 again hides it (P: 笔)", 0x20A01, 901, 0x20101},
        {"902 in 分时走势 shows 主", 0x10301, 902, 0x10B01},
        {"902 again: 笔", 0x10B01, 902, 0x10101},
        {"903 shows the ZJStat page", 0x20301, 903, 0x20C01},
        {"903 again", 0x20C01, 903, 0x20101},
        {"300 from 分时走势 with 主: 笔", 0x10B01, 300, 0x20101},
        {"502 .. 504", 0x20301, 503, 0x40001},
        {"an unknown code changes nothing", 0x20301, 777, 0x20301},
    };
    CComView* v = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v->SetMode(c.from);
        Page(v, c.code);
        EXPECT_EQ(v->mode, c.want);
    }
}

TEST_F(ComNavTest, AnEnlargedScreenReturnsToThePreviousScreenWithItsPanel) {
    CComView* v = Open();
    ASSERT_EQ(v->mode, 0x20301u);
    // Esc: the enlarged list asks the view to shrink, as the lists do.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Esc" : "double-click");
        Page(v, 505);
        ASSERT_EQ(v->mode, 0x60001u);
        PlaceholderUnit* list = At(v, 0);
        ASSERT_NE(list, nullptr);
        list->answer = [v](UINT m, UINT w, int) -> std::optional<int> {
            if (m != WM_KEYDOWN || w != VK_ESCAPE) return std::nullopt;
            v->PostMessage(WM_COMMAND, com_cmd2::kShrink, 0);
            return 1;
        };
        if (way == 0) {
            EXPECT_TRUE(v->HandleEscape());
        } else {
            Post(v, WM_LBUTTONDBLCLK, 0, (200 << 16) | 300);
        }
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(v->mode, 0x20401u);  // 技术分析 with 盘
        EXPECT_EQ(v->unitTypes[2], ut::kMmp);
    }
}

TEST_F(ComNavTest, CodesInTheMultiScreensSwapTheChartKind) {
    CComView* v = Open();
    v->SetMode(0x10301);
    ASSERT_EQ(v->ToggleScreen(-1, 0), 1);
    ASSERT_EQ(v->mode, 0x70001u);
    v->multiPeriod = TRUE;
    Page(v, 300);
    EXPECT_EQ(v->mode, 0x80001u);
    EXPECT_FALSE(v->multiPeriod);
    EXPECT_EQ(v->unitTypes[0], ut::kFxt);
    Page(v, 501);
    EXPECT_EQ(v->mode, 0x70001u);
    EXPECT_EQ(v->unitTypes[0], ut::kZst);
    // 501 in 多周期同列 is no way back to intraday charts.
    v->SetMode(0x20301);
    v->multiPeriod = TRUE;
    ASSERT_EQ(v->ToggleScreen(-1, 0), 1);
    ASSERT_EQ(v->mode, 0x80001u);
    Page(v, 501);
    EXPECT_NE(v->mode, 0x70001u);
}

TEST_F(ComNavTest, IndexCodesShowTheirIndexAndVariants) {
    CComView* v = Open();
    Page(v, 119);
    EXPECT_EQ(v->currentStock, Idx("399300", 0));
    EXPECT_EQ(v->screen, cm::kIntraday);
    EXPECT_EQ(g_ComStockCode, "399300");
    EXPECT_EQ(g_ComStockMarket, 0);
    EXPECT_EQ(At(v, 0)->stockIndex, Idx("399300", 0));
    Page(v, 105);
    EXPECT_EQ(v->currentStock, Idx("999999", 1));
    EXPECT_EQ(v->intradayVariant, 3);
    EXPECT_EQ(v->unitStyles[0], 3);
    Page(v, 106);
    EXPECT_EQ(v->intradayVariant, 2);
}

TEST_F(ComNavTest, IndicatorCodesSetThePendingIndicatorAndTheDailyPeriod) {
    CComView* v = Open();
    EXPECT_EQ(v->ApplyScreenCode(316), 1);
    EXPECT_EQ(v->periodCode2, 316);
    EXPECT_EQ(v->periodCode, 4);
    // Shown: the new K-line chart gets the daily period (the indicator waits for an engine).
    v->SetMode(0x10301);
    Page(v, 316);
    EXPECT_EQ(v->screen, cm::kKLine);
    EXPECT_EQ(Got(v, 0, UNIT_SET_PERIOD), (Msgs{{UNIT_SET_PERIOD, 4, 0}}));
    EXPECT_EQ(v->periodCode2, -1);  // consumed by the chart's creation
    // Past the 22 built-in indicators: only the screen.
    v->periodCode = -1;
    EXPECT_EQ(v->ApplyScreenCode(323), 0);
    EXPECT_EQ(v->periodCode2, -1);
    v->SetMode(0x10301);
    Page(v, 323);
    EXPECT_EQ(v->screen, cm::kKLine);
    EXPECT_EQ(v->periodCode, -1);
}

TEST_F(ComNavTest, PeriodCodesMapToTheKLinePeriodsInMenuOrder) {
    const int kinds[12] = {7, 0, 1, 2, 3, 8, 4, 5, 6, 9, 10, 11};
    CComView* v = Open();
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(801 + i);
        v->SetMode(0x10301);
        v->periodCode = -1;
        Page(v, 801 + i);
        EXPECT_EQ(v->screen, cm::kKLine);
        EXPECT_EQ(v->periodCode, kinds[i]);
        // The new chart was told its period.
        const Msgs got = Got(v, 0, UNIT_SET_PERIOD);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(static_cast<int>(got.back().wParam), kinds[i]);
    }
}

TEST_F(ComNavTest, ChartPageCodesReachTheirUnits) {
    CComView* v = Open();
    v->SetMode(0x10301);
    Page(v, 8);  // ensures 技术分析, then F8 to the chart
    EXPECT_EQ(v->screen, cm::kKLine);
    EXPECT_EQ(Got(v, 0, WM_KEYDOWN), (Msgs{{WM_KEYDOWN, VK_F8, 0}}));
    Clear(v);
    Page(v, 16);
    EXPECT_EQ(Got(v, 0, UNIT_INFO_MINES).size(), 1u);
    Page(v, 17);
    ASSERT_EQ(mainFrame->Of(WM_COMMAND).size(), 1u);
    EXPECT_EQ(mainFrame->Of(WM_COMMAND)[0].wParam, 32977u);
    Page(v, 30);
    EXPECT_EQ(Got(v, 1, UNIT_QUOTE_PAGE).size(), 1u);
    Page(v, 42005);
    EXPECT_EQ(Got(v, 0, UNIT_KLINE_SPECIAL), (Msgs{{UNIT_KLINE_SPECIAL, 5, 0}}));
    Page(v, 20005);
    EXPECT_EQ(Got(v, 0, UNIT_KLINE_PAGE), (Msgs{{UNIT_KLINE_PAGE, 5, 0}}));
    // From another screen a chart page code turns to 技术分析 first.
    v->SetMode(0x60001);
    Page(v, 20006);
    EXPECT_EQ(v->screen, cm::kKLine);
    EXPECT_EQ(Got(v, 0, UNIT_KLINE_PAGE), (Msgs{{UNIT_KLINE_PAGE, 6, 0}}));
}

TEST_F(ComNavTest, TheProgramWideInstrumentIsShownOrItsPage) {
    CComView* v = Open();
    g_ComStockCode = "000002";
    g_ComStockMarket = 0;
    v->SendMessage(UM_SHOW_PROGRAM_STOCK, 0, 0);
    EXPECT_EQ(v->currentStock, szStock2);
    // 2234: a page for it.
    g_ComStockCode = "600001";
    g_ComStockMarket = 1;
    v->SendMessage(UM_SHOW_PAGE_OF_STOCK, 501, 0);
    EXPECT_EQ(v->currentStock, shStock);
    EXPECT_EQ(v->screen, cm::kIntraday);
    // In the enlarged tick list 2231 asks for the intraday page of the instrument.
    v->SetMode(0x30001);
    g_ComStockCode = "000001";
    g_ComStockMarket = 0;
    v->SendMessage(UM_SHOW_PROGRAM_STOCK, 0, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(v->currentStock, szStock);
    EXPECT_EQ(v->screen, cm::kIntraday);
}

TEST_F(ComNavTest, MultiStockCodeNineHundredPagesTheLastGridList) {
    const std::vector<std::uint16_t> list = OfKind(3, 20);
    g_LastGridList.rows = list;
    g_LastGridList.count = 20;
    g_LastGridList.current = list[11];
    g_MulNum = 9;
    CComView* v = Open();
    Page(v, 900);
    EXPECT_EQ(v->mode, 0x70001u);
    EXPECT_EQ(v->browseCount, 20);
    // The page that holds the grid's current entry, that entry selected.
    EXPECT_EQ(v->browsePos, 9);
    EXPECT_EQ(Cells(v, 9), Entries(list, 9, 9));
    EXPECT_EQ(v->selectedCell, 2);
    EXPECT_EQ(v->GetCurrentStock(), list[11]);
    EXPECT_EQ(g_ComStockCode, std::string(CUnitView::StockRecord(list[9])->code));
    // No grid list yet: the store is walked from the view's instrument.
    g_LastGridList = LastGridList{};
    CComView* w = Open();
    Page(w, 900);
    EXPECT_EQ(w->mode, 0x70001u);
    EXPECT_EQ(w->browseCount, -1);
    EXPECT_EQ(w->multiStocks[szStock % 9], szStock);
}

// ---- Paging ---------------------------------------------------------------------------------------

TEST_F(ComNavTest, MultiStockPagesStepThroughTheBrowseListAndWrap) {
    const std::vector<std::uint16_t> list = OfKind(3, 20);
    ASSERT_EQ(list.size(), 20u);
    CComView* v = MultiOver(list, 9);
    EXPECT_EQ(Cells(v, 9), Entries(list, 0, 9));
    const int positions[3] = {9, 18, 0};
    for (int p : positions) {
        SCOPED_TRACE(p);
        Key(v, VK_NEXT);
        EXPECT_EQ(v->browsePos, p);
        EXPECT_EQ(Cells(v, 9), Entries(list, p, 9));  // at 18: 18, 19 and seven -1
        for (int i = 0; i < 9; ++i) EXPECT_EQ(At(v, i)->stockIndex, v->multiStocks[i]) << i;
    }
    // Backward from the first page: 20 - 20 mod 9 = 18.
    Key(v, VK_PRIOR);
    EXPECT_EQ(v->browsePos, 18);
    // An 18-entry list (a multiple of 9) wraps to its last entry, 17.
    const std::vector<std::uint16_t> short18(list.begin(), list.begin() + 18);
    CComView* w = MultiOver(short18, 9);
    Key(w, VK_PRIOR);
    EXPECT_EQ(w->browsePos, 17);
    EXPECT_EQ(Cells(w, 2), Entries(short18, 17, 2));
}

TEST_F(ComNavTest, WithoutABrowseListTheStoreRangeIsWalked) {
    const int count = store->GetCount(0) + store->GetCount(1);
    CComView* v = Open();
    std::int16_t out[9];
    int first = -2;
    // Backward from the range start: count - count mod n, or count - 1 for a multiple of n.
    v->currentStock = 0;
    ASSERT_EQ(v->browseCount, -1);
    const int n = v->PageMultiStocks(out, 9, FALSE, &first);
    const int want = count % 9 ? count - count % 9 : count - 1;
    EXPECT_EQ(first, want);
    EXPECT_EQ(n, std::min(9, count - want));
    v->currentStock = 0;
    v->PageMultiStocks(out, 1, FALSE, &first);
    EXPECT_EQ(first, count - 1);
    // Forward past the end: the range start.
    v->currentStock = static_cast<std::int16_t>(count - 1);
    v->PageMultiStocks(out, 1, TRUE, &first);
    EXPECT_EQ(first, 0);
    // The extended range: 10000 .. 10000 + the extended count, nothing while disabled.
    v->currentStock = static_cast<std::int16_t>(hkStock);
    v->PageMultiStocks(out, 1, TRUE, &first);
    EXPECT_EQ(first, hkStock + 1);
    g_HasDS = 0;
    EXPECT_EQ(v->PageMultiStocks(out, 1, TRUE, &first), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(out[0], -1);
}

TEST_F(ComNavTest, SingleScreensStepOneInstrumentAndWrapAtTheEnds) {
    const std::vector<std::uint16_t> list = OfKind(3, 5);
    CComView* v = Open(list[4]);
    v->SetBrowseList(list.data(), 5, list[4]);
    EXPECT_EQ(v->browsePos, 4);
    Key(v, VK_NEXT);
    EXPECT_EQ(v->currentStock, list[0]);  // the last wraps to the first
    EXPECT_EQ(At(v, 0)->stockIndex, list[0]);
    Key(v, VK_PRIOR);
    EXPECT_EQ(v->currentStock, list[4]);  // the first wraps to the last
    // Without a list the store is walked.
    v->SetBrowseList(nullptr, -1, 0);
    Key(v, VK_NEXT);
    EXPECT_EQ(v->currentStock, list[4] + 1);
    // Every unit but the second-instrument chart got the instrument, then 15 with 1.
    EXPECT_EQ(At(v, 2)->stockIndex, list[4] + 1);
    EXPECT_EQ(At(v, 7)->stockIndex, -1);
}

TEST_F(ComNavTest, PageCountsOutsideTheRangeAndAPageOfNone) {
    const std::vector<std::uint16_t> list = OfKind(3, 20);
    CComView* v = Open(list[0]);
    v->SetBrowseList(list.data(), 20, list[0]);
    std::int16_t out[51];
    std::fill(std::begin(out), std::end(out), static_cast<std::int16_t>(77));
    int first = -2;
    EXPECT_EQ(v->PageMultiStocks(out, 51, TRUE, &first), 0);
    EXPECT_EQ(out[0], 77);  // left alone
    EXPECT_EQ(v->browsePos, 0);
    EXPECT_EQ(v->FillMultiStockPage(out, 51, TRUE), 0);
    EXPECT_EQ(v->FillMultiStockPage(out, 2, FALSE), 0);  // without from-current only pages of one
    // MulNum 0 from user.ini pages as one; the saved option stays.
    g_MulNum = 0;
    ASSERT_EQ(v->ToggleScreen(-1, 0), 1);
    EXPECT_EQ(v->units.count, 1);
    Key(v, VK_NEXT);
    EXPECT_EQ(v->browsePos, 1);
    EXPECT_EQ(v->multiStocks[0], list[1]);
    EXPECT_EQ(g_MulNum, 0);
    // MulNum 51: as many cells as there are slots, and pages of no entries that
    // leave the cells and the position alone.
    g_MulNum = 51;
    CComView* w = Open(list[3]);
    w->SetBrowseList(list.data(), 20, list[3]);
    ASSERT_EQ(w->ToggleScreen(-1, 0), 1);
    EXPECT_EQ(w->units.count, 50);
    EXPECT_EQ(w->multiCount, 0);
    const std::vector<int> cells = Cells(w, 50);
    const int pos = w->browsePos;
    Key(w, VK_NEXT);
    EXPECT_EQ(Cells(w, 50), cells);
    EXPECT_EQ(w->browsePos, pos);
    // An empty list: a page of -1 and the position at 0.
    v->SetBrowseList(list.data(), 0, list[0]);
    EXPECT_EQ(v->browsePos, 0);
    EXPECT_EQ(v->PageMultiStocks(out, 9, TRUE, &first), 0);
    EXPECT_EQ(first, -1);
}

TEST_F(ComNavTest, AGridListStateContinuesPastItsLoadedWindow) {
    const std::vector<std::uint16_t> list = OfKind(3, 30);
    ASSERT_EQ(list.size(), 30u);
    auto state = std::make_unique<GridListState>();
    std::memset(state.get(), 0, sizeof(GridListState));
    state->valid = 1;
    state->category = 6;
    state->topRow = 0;
    state->rowCount = 30;
    state->drawnRows = 10;
    state->visibleRows = 9;
    std::copy(list.begin(), list.end(), state->rows);
    struct Case {
        const char* what;
        std::uint32_t sortCode;
        std::uint16_t sortColumn;
        int category;
        bool refresh;
    } cases[] = {
        {"a sorted quote column: the frame refreshes the next window", 1, 14, 6, true},
        {"unsorted", 0, 14, 6, false},
        {"sorted by a column the host does not rank", 2, 13, 6, false},
        {"a special list", 1, 14, 15, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mainFrame->received.clear();
        state->sortCode = c.sortCode;
        state->sortColumnId = c.sortColumn;
        state->category = static_cast<std::uint32_t>(c.category);
        state->topRow = 0;
        g_MulNum = 9;
        CComView* v = Open(list[0]);
        v->SetBrowseList(list.data(), 30, list[0], state.get());
        ASSERT_EQ(v->ToggleScreen(-1, 0), 1);
        // 0 + 2 * 9 - 1 reaches past the loaded window of 10: its start moves to 9.
        Key(v, VK_NEXT);
        EXPECT_EQ(std::uint32_t{v->listState.topRow}, 9u);
        EXPECT_EQ(v->browsePos, 9);
        EXPECT_EQ(Cells(v, 9), Entries(list, 9, 9));
        const auto sent = mainFrame->Of(UM_RUN_QUOTE_REFRESH);
        ASSERT_EQ(sent.size(), c.refresh ? 1u : 0u);
        if (c.refresh) EXPECT_EQ(sent[0].wParam, reinterpret_cast<WPARAM>(&v->listState));
        // Back below the window start: the start steps back by the visible rows.
        Key(v, VK_PRIOR);
        EXPECT_EQ(v->browsePos, 0);
        EXPECT_EQ(std::uint32_t{v->listState.topRow}, 0u);
        EXPECT_EQ(mainFrame->Of(UM_RUN_QUOTE_REFRESH).size(), c.refresh ? 2u : 0u);
        Close(v);
    }
    // A state whose total passes the 8000 entries the lists hold is cut to them.
    std::vector<std::uint16_t> big(9000, list[0]);
    state->rowCount = 9000;
    CComView* v = Open(list[0]);
    v->SetBrowseList(big.data(), 9000, list[0], state.get());
    EXPECT_EQ(v->browseCount, 8000);
    EXPECT_EQ(std::uint32_t{v->listState.rowCount}, 8000u);
}

// ---- Instrument changes ------------------------------------------------------------------------

TEST_F(ComNavTest, AnInstrumentTheStoreDoesNotHoldChangesNothing) {
    CComView* v = Open();
    const std::uint16_t id = v->RequestId();
    Clear(v);
    v->ChangeStock("123456", 0);
    EXPECT_EQ(v->currentStock, szStock);
    EXPECT_EQ(v->RequestId(), id);
    EXPECT_TRUE(Got(v, 0, UNIT_SET_STOCK).empty());
    EXPECT_EQ(v->LocateInBrowseList(0, "123456"), 1);  // no browse list: nothing to find
    const std::vector<std::uint16_t> list = OfKind(3, 3);
    v->SetBrowseList(list.data(), 3, list[0]);
    EXPECT_EQ(v->LocateInBrowseList(0, "123456"), 0);
    EXPECT_EQ(v->LocateInBrowseList(1, "600001"), 0);  // held by the store, not by the list
}

TEST_F(ComNavTest, AnInstrumentOfTheSameKindReachesTheUnitsInPlace) {
    g_PinAssistPad = 1;
    CComView* v = Open();
    v->SetMode(0x20601);  // 指: slot 2 shows the reference index (style 52)
    ASSERT_EQ(v->unitStyles[2], 52);
    UnitBase* chart = v->units.units[0];
    const std::uint16_t id = v->RequestId();
    Clear(v);
    v->ChangeStock("000002", 0);
    EXPECT_EQ(v->units.units[0], chart);  // not rebuilt
    EXPECT_NE(v->RequestId(), id);
    EXPECT_EQ(v->currentStock, szStock2);
    for (int s : {0, 1, 3, 4, 6}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(Got(v, s, UNIT_SET_STOCK), (Msgs{{UNIT_SET_STOCK, static_cast<UINT>(szStock2), 0}}));
        ASSERT_FALSE(Got(v, s, UNIT_PAINT).empty());
        EXPECT_EQ(Got(v, s, UNIT_PAINT).front().wParam, 1u);
    }
    EXPECT_EQ(v->units.units[5]->stockIndex, szStock2);
    EXPECT_EQ(At(v, 2)->stockIndex, GetRefIndexOfStock(szStock2));
    EXPECT_TRUE(Got(v, 7, UNIT_SET_STOCK).empty());
    const InstrumentRecord* r = CUnitView::StockRecord(szStock2);
    EXPECT_EQ(registry.titles.back(), plat::GbkToUtf8(std::string(r->name, strnlen(r->name, sizeof(r->name)))));
}

TEST_F(ComNavTest, AnInstrumentOfAnotherKindSavesTheTabsAndRebuilds) {
    CComView* v = Open();
    ASSERT_EQ(v->extKind, 3);
    v->extTab = 2;
    UnitBase* chart = v->units.units[0];
    v->ChangeStock("399001", 0);
    EXPECT_EQ(g_MoreSel[3], 2);  // the old kind's tab state
    EXPECT_EQ(v->extKind, 1);
    EXPECT_NE(v->units.units[0], chart);
    EXPECT_EQ(v->currentStock, szIndex);
    EXPECT_EQ(v->mode, 0x20101u);  // an index keeps 笔
    EXPECT_EQ(At(v, 0)->stockIndex, szIndex);
    // A multi screen left for an instrument of another kind becomes 分时走势.
    v->SetMode(0x10101);
    ASSERT_EQ(v->ToggleScreen(-1, 0), 1);
    v->ChangeStock("000001", 0);
    EXPECT_EQ(v->mode, 0x10301u);
}

TEST_F(ComNavTest, TheHistoryKeepsEachNewInstrumentOnce) {
    CComView* v = Open();
    FrameShowsIn(v);
    ASSERT_EQ(v->history, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(szStock)}));
    // One entry: neither Back nor Forward is enabled, yet Back jumps to it.
    plat::CmdUI back(com_cmd2::kHistoryBack), fwd(com_cmd2::kHistoryForward);
    v->UpdateCommandUI(back);
    v->UpdateCommandUI(fwd);
    EXPECT_FALSE(back.Enabled());
    EXPECT_FALSE(fwd.Enabled());
    Command(v, com_cmd2::kHistoryBack);
    EXPECT_EQ(jumps, (std::vector<std::string>{"000001"}));
    EXPECT_EQ(v->history.size(), 1u);
    v->ChangeStock("000002", 0);
    v->SetMode(0x10301);  // the same instrument on another screen adds nothing
    v->ChangeStock("000002", 0);
    EXPECT_EQ(v->history.size(), 2u);
    Command(v, com_cmd2::kHistoryBack);
    EXPECT_EQ(v->currentStock, szStock);
    EXPECT_EQ(v->historyPos, 0);
    EXPECT_EQ(v->history.size(), 2u);  // a jump adds nothing
    EXPECT_FALSE(v->navigating);
    Command(v, com_cmd2::kHistoryBack);
    EXPECT_EQ(v->historyPos, 0);
    EXPECT_EQ(v->currentStock, szStock);
    v->UpdateCommandUI(fwd);
    EXPECT_TRUE(fwd.Enabled());
    // A new instrument after going back cuts the forward entries.
    v->ChangeStock("600001", 1);
    EXPECT_EQ(v->history, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(szStock),
                                                      static_cast<std::uint16_t>(shStock)}));
    EXPECT_EQ(v->historyPos, 1);
    // Opened from a multi screen: nothing is recorded, Back does nothing.
    v->openedFromMulti = TRUE;
    v->paging = TRUE;
    v->UpdateTitleAndHistory();
    Command(v, com_cmd2::kHistoryBack);
    EXPECT_EQ(v->currentStock, shStock);
}

TEST_F(ComNavTest, TheSecondInstrumentIsChosenAndRemoved) {
    CComView* v = Open();
    plat::modal::Handle([](plat::ModalContext& c) {
        c.SetItemText(CSelectStockDlg::kCodeId, "600001");
        c.Press(IDOK);
    });
    Command(v, com_cmd2::kSecondStock);
    EXPECT_EQ(v->secondStock, shStock);
    EXPECT_EQ(At(v, 7)->stockIndex, shStock);
    EXPECT_EQ(RectOf(v, 0), (plat::Rect{17, 0, 648, 375}));
    EXPECT_EQ(RectOf(v, 7), (plat::Rect{17, 375, 648, 750}));
    plat::CmdUI check(com_cmd2::kSecondStock);
    v->UpdateCommandUI(check);
    EXPECT_EQ(check.Check(), 1);
    v->activeUnit = 7;
    Command(v, com_cmd2::kSecondStock);
    EXPECT_EQ(v->secondStock, -1);
    EXPECT_EQ(v->activeUnit, 0);
    EXPECT_TRUE(RectOf(v, 7).IsEmpty());
    // A choice the store does not hold sets nothing; nor does anything while the tick chart shows.
    plat::modal::Handle([](plat::ModalContext& c) {
        c.SetItemText(CSelectStockDlg::kCodeId, "123456");
        c.Press(IDOK);
    });
    Command(v, com_cmd2::kSecondStock);
    EXPECT_EQ(v->secondStock, -1);
    g_TickChartOn = 1;
    const std::size_t shown = plat::modal::Records().size();
    Post(v, WM_KEYDOWN, VK_INSERT);
    EXPECT_EQ(plat::modal::Records().size(), shown);
}

TEST_F(ComNavTest, AUnitOpensAnInstrumentWithTheExtensionAreaOnItsFirstTab) {
    CComView* v = Open();
    g_MoreSel[4] = 3;
    g_FxtMoreShow[4] = 0;
    // Through the frame's GotoStockEx: no browse list.
    std::vector<std::pair<int, int>> calls;
    GetViewServices().gotoStockEx = [&](const InstrumentRecord* r, int, const std::uint16_t*, int count, int current,
                                        const GridListState*) {
        calls.emplace_back(count, current);
        EXPECT_EQ(r, CUnitView::StockRecord(shStock));
    };
    Post(v, UM_UNIT_GOTO_STOCK, static_cast<WPARAM>(shStock), 1);
    EXPECT_EQ(g_MoreSel[4], 0);
    EXPECT_EQ(g_FxtMoreShow[4], 1);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{-1, shStock}}));
    // An index the store does not hold is not followed.
    Post(v, UM_UNIT_GOTO_STOCK, 9999, 1);
    EXPECT_EQ(calls.size(), 1u);
    // Through GotoStock when the frame has no GotoStockEx; of the view's own kind the
    // area opens on the first tab.
    ResetViewServices();
    registry.Install();
    FrameShowsIn(v);
    v->extTab = 2;
    Post(v, UM_UNIT_GOTO_STOCK, static_cast<WPARAM>(szStock2), 1);
    EXPECT_EQ(v->currentStock, szStock2);
    EXPECT_TRUE(v->IsExtAreaOpen());
    EXPECT_EQ(v->extTab, 0);
}

// ---- Entering and leaving screens ---------------------------------------------------------------

TEST_F(ComNavTest, OnlyTheLowerPanelOfTheFourListsEnlarges) {
    struct Case {
        std::uint32_t mode;
        int slot;
        std::uint32_t want;  // 0: nothing
    } cases[] = {
        {0x20101, 2, 0x30001}, {0x20201, 2, 0x40001}, {0x20301, 2, 0x50001}, {0x20401, 2, 0x60001},
        {0x20501, 2, 0},       {0x20701, 2, 0},       {0x20301, 1, 0},       {0x20301, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mode << " slot " << c.slot);
        CComView* v = Open();
        v->SetMode(c.mode);
        EXPECT_EQ(v->ToggleScreen(c.slot, 1), c.want ? 1 : 0);
        EXPECT_EQ(v->mode, c.want ? c.want : c.mode);
        Close(v);
    }
}

TEST_F(ComNavTest, AMultiCellOpensByThePreviousScreenAndThePinOption) {
    struct Case {
        const char* what;
        std::uint32_t before;  // the screen the multi screen was entered from
        int pin;
        std::uint32_t want;
    } cases[] = {
        {"from 分时走势 with 势, P", 0x10501, 1, 0x10501},
        {"from 分时走势 with 势, no P", 0x10501, 0, 0x10301},  // 笔, then the level-2 rules
        {"from 技术分析 with 值, P", 0x20701, 1, 0x20701},
        {"from 技术分析 with 值, no P", 0x20701, 0, 0x20501},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_PinAssistPad = c.pin;
        g_MulNum = 9;
        CComView* v = Open();
        v->SetMode(c.before);
        ASSERT_EQ(v->ToggleScreen(-1, 0), 1);
        const int chosen = v->multiStocks[v->selectedCell];
        ASSERT_EQ(chosen, szStock);  // the page holds the current instrument, selected
        const std::int64_t before = plat::NowMs();
        std::int64_t builtAt = 0;
        // The zoom plays before the screen is switched.
        Post(v, WM_KEYDOWN, VK_RETURN);
        builtAt = plat::NowMs();
        EXPECT_EQ(builtAt - before, 90);
        EXPECT_EQ(v->mode, c.want);
        EXPECT_EQ(v->currentStock, chosen);
        EXPECT_TRUE(v->openedFromMulti);
        EXPECT_EQ(v->multiStocks[0], chosen);
        EXPECT_EQ(v->multiStocks[1], -1);
        EXPECT_EQ(v->multiCount, 1);
        // Esc goes back to the multi screen (the chart did not take it).
        EXPECT_TRUE(v->HandleEscape());
        EXPECT_TRUE(v->InMultiScreens());
        Close(v);
    }
}

TEST_F(ComNavTest, TheZoomPlaysBeforeTheScreenChanges) {
    CComView* v = Open();
    const std::int64_t start = plat::NowMs();
    std::int64_t builtAt = -1;
    // The unit of the new screen is made after the six 15 ms steps of the zoom.
    UnitClass cls;
    cls.create = [&](const UnitCreateInfo& info) -> UnitBase* {
        builtAt = plat::NowMs();
        return new PlaceholderUnit(&info, ut::kTick2);
    };
    RegisterUnitClass(ut::kTick2, cls);
    ASSERT_EQ(v->ToggleScreen(2, 1), 1);
    EXPECT_EQ(v->mode, 0x50001u);
    EXPECT_EQ(builtAt - start, 90);
}

TEST_F(ComNavTest, EscTakesTheModulePageOrTheChartsAnswer) {
    CComView* v = Open();
    g_ModulePageSel = 1;
    v->RebuildUnits();
    EXPECT_TRUE(v->HandleEscape());
    EXPECT_EQ(g_ModulePageSel, 0);
    EXPECT_EQ(v->unitTypes[5], ut::kTv);
    // The chart's answer is the view's.
    At(v, 0)->answer = [](UINT m, UINT w, int) -> std::optional<int> {
        if (m == WM_KEYDOWN && w == VK_ESCAPE) return 1;
        return std::nullopt;
    };
    EXPECT_TRUE(v->HandleEscape());
    At(v, 0)->answer = {};
    EXPECT_FALSE(v->HandleEscape());
    // With a second instrument the active second chart answers alone.
    v->secondStock = static_cast<std::int16_t>(shStock);
    v->activeUnit = 7;
    At(v, 7)->answer = [](UINT m, UINT w, int) -> std::optional<int> {
        if (m == WM_KEYDOWN && w == VK_ESCAPE) return 1;
        return std::nullopt;
    };
    Clear(v);
    EXPECT_TRUE(v->HandleEscape());
    EXPECT_TRUE(Got(v, 0, WM_KEYDOWN).empty());
    EXPECT_EQ(Got(v, 7, WM_KEYDOWN).size(), 1u);
    // Not taken, opened from a multi screen: back there.
    At(v, 7)->answer = {};
    v->openedFromMulti = TRUE;
    EXPECT_FALSE(v->HandleEscape());  // the second chart's answer is returned as it is
    v->activeUnit = 0;
    EXPECT_TRUE(v->HandleEscape());
    EXPECT_TRUE(v->InMultiScreens());
}

// ---- A new store ---------------------------------------------------------------------------------

TEST_F(ComNavTest, ANewStoreIsReadByCodeAndTheListsAreDropped) {
    CComView* v = Open();
    v->ChangeStock("600001", 1);
    const std::vector<std::uint16_t> list = OfKind(3, 5);
    v->SetBrowseList(list.data(), 5, list[0]);
    v->secondStock = static_cast<std::int16_t>(szStock2);
    v->UpdateTitleAndHistory();
    ASSERT_EQ(v->history.size(), 2u);
    // The login built the store again: the same instruments, other running indexes.
    env.AddExt("AAPL", 12, 0, "苹果");
    store = env.Load();
    ASSERT_NE(store, nullptr);
    v->SendMessage(UM_VIEW_RELOAD, 0, 0);
    EXPECT_EQ(v->currentStock, Idx("600001", 1));
    EXPECT_EQ(v->secondStock, Idx("000002", 0));
    EXPECT_EQ(v->browseCount, -1);
    EXPECT_EQ(v->history, (std::vector<std::uint16_t>{static_cast<std::uint16_t>(Idx("600001", 1))}));
    EXPECT_EQ(At(v, 0)->stockRecord, CUnitView::StockRecord(v->currentStock));
}

}  // namespace
