// Instrument navigation of the composite view: page codes, instrument changes,
// the browse list and its paging, entering and leaving screens, the history of
// the instruments shown, the second instrument, the vertical screen bar and a
// store built again after a new login.
#include <algorithm>
#include <cstring>

#include "blocks/select_stock_dlg.h"
#include "comm/comm_globals.h"
#include "controls/frame_hooks.h"
#include "controls/ui_helpers.h"
#include "core/core_hooks.h"
#include "core/frame_messages.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "grid/quote_grid_unit.h"
#include "platform/eventloop.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/views/com_view.h"

namespace {

namespace cm = com_mode;
namespace cs = com_slot;

// Store index OnStoreReloaded falls back to when the current code is not in the new store; if no
// record sits there either, index 0 is taken.
constexpr int kFallbackStock = 14;
// Largest page PageMultiStocks and FillMultiStockPage accept. A bigger n returns 0 before out is
// written.
constexpr int kMaxPage = 50;

bool IsChartScreen(std::uint32_t s) { return s == cm::kIntraday || s == cm::kKLine; }
// Relies on the enlarged screens having neighbouring values: ToggleScreen turns (screen -
// kBigTick) >> 16 into an index of a four-entry table.
bool IsEnlargedScreen(std::uint32_t s) { return s >= cm::kBigTick && s <= cm::kBigMmp; }

// The store range an instrument is stepped through: [start, end).
void StoreRange(int stock, int* start, int* end) {
    *start = *end = 0;
    if (!g_pStockDataManager) return;
    // Markets 0 and 1 share one run of indexes from 0, and the extended instruments form another
    // from kExtBase. Stepping stays in the range it began in. Without g_HasDS the extended range
    // is empty (start == end).
    if (stock < StockDataManager::kExtBase) {
        *end = g_pStockDataManager->GetCount(0) + g_pStockDataManager->GetCount(1);
        return;
    }
    *start = *end = StockDataManager::kExtBase;
    if (g_HasDS) *end += g_pStockDataManager->GetExtCount();
}

// The code field may fill its whole array with no terminator, so the length is bounded by the
// array size.
std::string CodeOf(const InstrumentRecord* r) { return std::string(r->code, strnlen(r->code, sizeof(r->code))); }

// The wrap of a backward page below the first: the last page start of count
// entries in pages of n (count - 1 when the count is a multiple of n).
int LastPageStart(int count, int n) {
    // With count 25 and n 9, r is 7 and the last page starts at 18. A count of 0 gives -1, which
    // the final max raises to 0. n must not be 0; the callers pass a step of at least 1.
    const int r = count % n;
    const int start = r == 0 ? count - 1 : count - r;
    return std::max(start, 0);
}

}  // namespace

int CComView::FindStock(const char* code, int market) {
    if (!g_pStockDataManager || !code) return -1;
    // Markets 0 and 1 are looked up by code directly. Higher markets go through the extended
    // record, whose position serves as the store index. Callers treat a negative result as not
    // found.
    if (market <= 1) return g_pStockDataManager->GetIndexByCode(code, market);
    const InstrumentRecord* r = g_pStockDataManager->FindExtStock(market, code);
    return r ? r->position : -1;
}

// ---- Page codes ---------------------------------------------------------------------------

std::uint32_t CComView::ScreenCodeToMode(int code, const char* stockCode, int market) {
    // A code that is found becomes currentStock before the page code is translated, and stays so
    // even if the result is 0. An unknown code leaves currentStock alone and the translation still
    // runs.
    if (stockCode) {
        const int stock = FindStock(stockCode, market);
        if (stock >= 0) currentStock = static_cast<std::int16_t>(stock);
    }
    const std::uint32_t m = ScreenCodeToMode(code);
    // The rebuild is done only when exactly one of the two Level-2 faces is on. The caller gets m
    // as translated, without the Level-2 rules applied to the mode set here.
    if (stockCode && m != 0 && IsLevel2Stock(currentStock) && (g_ZSTLevel2Face != 0) != (g_FXTLevel2Face != 0))
        SetModeAndRebuild(ApplyLevel2Rules(m, currentStock), currentStock);
    return m;
}

// Brings the view to the K-line screen if it is on another one. The side panel is carried over
// only with g_PinAssistPad, otherwise kPanelZst is used; a zero panel or level2 falls back to
// kPanelTick or 1. The result is read from screen again after SetMode, so callers must stop on
// false.
bool CComView::EnsureKLineScreen() {
    if (screen != cm::kKLine) {
        std::uint32_t p = panel ? panel : cm::kPanelTick;
        if (p == cm::kPanelBigVol) p = cm::kPanelTick;  // the intraday side page has no K-line form
        const std::uint32_t l = level2 ? level2 : 1;
        SetMode(ApplyLevel2Rules(cm::kKLine | (g_PinAssistPad ? p : cm::kPanelZst) | l, currentStock));
    }
    return screen == cm::kKLine;
}

// Tries the code ranges from special to general, each branch returning: 8, then 16/17/30, then 801
// to 812, then 20000 and up. Only what is left is translated by ScreenCodeToMode, where 0 means an
// unknown page and nothing happens.
void CComView::OnPageCode(int code) {
    UnitBase* main = nullptr;
    if (code == 8) {
        if (!EnsureKLineScreen()) return;
        if ((main = UnitAt(cs::kMain))) main->ProcessMsg(WM_KEYDOWN, VK_F8, 0);
        return;
    }
    if (code == 16 || code == 17 || code == 30) {
        // Both the main and the quote unit must exist for all three codes, even for 17, which only
        // sends a command to the frame.
        if (!InChartScreens() || !UnitAt(cs::kMain) || !UnitAt(cs::kQuote)) return;
        if (code == 16) UnitAt(cs::kMain)->ProcessMsg(UNIT_INFO_MINES, 0, 0);
        else if (code == 17) plat::SendMessage(g_pMainFrame.load(), WM_COMMAND, com_cmd2::kDiary, 0);
        else UnitAt(cs::kQuote)->ProcessMsg(UNIT_QUOTE_PAGE, 0, 0);
        return;
    }
    if (code >= 801 && code <= 812) {
        // On the K-line screen the period is changed by a menu command: 801 becomes 4200 and 812
        // becomes 4211. From another screen periodCode is stored first and the view then moves to
        // the K-line mode.
        if (screen == cm::kKLine) {
            SendMessage(WM_COMMAND, static_cast<WPARAM>(code + 3399), 0);
            return;
        }
        periodCode = PeriodMenuOrderToKind(code - 801);
        std::uint32_t p = panel ? panel : cm::kPanelTick;
        if (p == cm::kPanelBigVol) p = cm::kPanelTick;
        const std::uint32_t m =
            ApplyLevel2Rules(cm::kKLine | (g_PinAssistPad ? p : cm::kPanelZst) | (level2 ? level2 : 1), currentStock);
        if (IsLevel2Stock(currentStock) && (g_ZSTLevel2Face != 0) != (g_FXTLevel2Face != 0))
            SetModeAndRebuild(m, currentStock);
        else
            SetMode(m);
        return;
    }
    if (code >= 20000) {
        if (!EnsureKLineScreen() || !(main = UnitAt(cs::kMain))) return;
        // The 42000 test has to come first, since those codes would also pass as ordinary K-line
        // pages. 42003 sends 3 as a special page, 20005 sends 5 as a K-line page, and 29800 to
        // 29999 only repaint.
        if (code >= 42000) main->ProcessMsg(UNIT_KLINE_SPECIAL, static_cast<UINT>(code - 42000), 0);
        else if (code >= 29800 && code <= 29999) main->ProcessMsg(UNIT_PAINT, 0, 0);
        else main->ProcessMsg(UNIT_KLINE_PAGE, static_cast<UINT>(code - 20000), 0);
        return;
    }
    const std::uint32_t m = ScreenCodeToMode(code);
    if (m == 0) return;
    const std::uint32_t l = level2 ? level2 : 1;
    // On the multi-instrument screens 300 and 501 switch between the two multi forms and do not
    // open a single chart. This must be decided before ApplyScreenCode and ChangeStock, which
    // would leave the multi screen.
    if (screen == cm::kMultiZst && code == 300) {
        multiPeriod = FALSE;
        SetMode(cm::kMultiFxt | l);
        return;
    }
    if (screen == cm::kMultiFxt && !multiPeriod && code == 501) {
        SetMode(cm::kMultiZst | l);
        return;
    }
    if (ApplyScreenCode(code) == 1) {
        // The program's code and market are refreshed from the current record, so that ChangeStock
        // opens the instrument now shown. With no record the values already held are used.
        if (const InstrumentRecord* r = StockRecord(currentStock)) {
            g_ComStockCode.assign(r->code, strnlen(r->code, sizeof(r->code)));
            g_ComStockMarket = r->market;
        }
        ChangeStock(g_ComStockCode.c_str(), g_ComStockMarket, m);
        return;
    }
    SetMode(m);
}

void CComView::ShowProgramStock() {
    // Elsewhere a mode of 0 lets ChangeStock keep a single screen or leave a multi one. From
    // kBigTick a page code is posted instead, so the change runs after the present message is
    // finished.
    if (screen != cm::kBigTick) {
        ChangeStock(g_ComStockCode.c_str(), g_ComStockMarket, 0);
        return;
    }
    PostMessage(UM_SHOW_PAGE_OF_STOCK, g_TickChartOn ? 508 : 501, 0);
}

void CComView::ShowPageOfProgramStock(int code) {
    // A copy, so that the pointer handed over stays valid even if the global string is assigned
    // during the call.
    const std::string stockCode = g_ComStockCode;
    const std::uint32_t m = ScreenCodeToMode(code, stockCode.c_str(), g_ComStockMarket);
    if (m == 0) return;
    ApplyScreenCode(code);
    ChangeStock(g_ComStockCode.c_str(), g_ComStockMarket, m);
}

// ---- Changing the instrument --------------------------------------------------------------

std::uint32_t CComView::SingleModeFromMulti(std::uint32_t multiScreen) const {
    const std::uint32_t p = panel ? panel : cm::kPanelTick;
    const std::uint32_t l = level2 ? level2 : 1;
    // The multi intraday screen opens with the tick panel whatever panel was set; the K-line form
    // keeps the panel only with g_PinAssistPad.
    if (multiScreen == cm::kMultiZst) return cm::kIntraday | cm::kPanelTick | l;
    return cm::kKLine | (g_PinAssistPad ? p : cm::kPanelZst) | l;
}

void CComView::SendStockToUnits(int stock) {
    ForEachUnit([&](int i, UnitBase*) {
        // This slot shows secondStock, so a change of the main instrument must not overwrite it.
        if (i == secondSlot) return;
        // A unit of style 52 gets the reference index of the instrument in place of the instrument
        // itself.
        SetUnitStock(i, unitStyles[i] == 52 ? GetRefIndexOfStock(stock) : stock);
    });
}

// Compares the new instrument with currentStock, so it must run before currentStock is replaced.
// True means that SetModeAndRebuild was already given the new instrument and ChangeStock has to
// stop. False, also after a mode change and new layout, means that the units still need the
// instrument sent to them.
bool CComView::AdaptScreenTo(int stock) {
    if (!InChartScreens()) return false;
    if (IsLevel2Stock(stock) == IsLevel2Stock(currentStock) && IsHongKongStock(stock) == IsHongKongStock(currentStock))
        return false;
    const std::uint32_t m = ApplyLevel2Rules(mode, stock);
    if (IsHongKongStock(stock)) {
        SetModeAndRebuild(m, stock);
        return true;
    }
    SetMode(m, TRUE, IsLevel2Stock(stock) ? TRUE : FALSE);
    LayoutUnits(3, stock);
    return false;
}

// Picks the cheapest change that fits. A different extended kind with its bar shown refills the
// tabs; a given mode or a multi screen rebuilds; otherwise the existing units just receive the new
// instrument. An unknown code changes nothing.
void CComView::ChangeStock(const char* code, int market, std::uint32_t newMode) {
    const int stock = FindStock(code, market);
    if (stock < 0) return;

    if (GetExtAreaStockKind(stock) != extKind && extBarShown) {
        // The mode is only stored here, and currentStock set, because UpdateKindState with TRUE
        // does the rebuild and needs both in place.
        if (newMode) StoreMode(newMode);
        else if (InMultiScreens()) StoreMode(SingleModeFromMulti(screen));
        currentStock = static_cast<std::int16_t>(stock);
        // The tab list of the new kind is filled and every unit rebuilt.
        UpdateKindState(stock, TRUE);
        return;
    }
    UpdateKindState(stock, FALSE);
    if (newMode) {
        SetModeAndRebuild(ApplyLevel2Rules(newMode, stock), stock);
        return;
    }
    if (InMultiScreens()) {
        SetModeAndRebuild(ApplyLevel2Rules(SingleModeFromMulti(screen), stock), stock);
        return;
    }
    if (AdaptScreenTo(stock)) return;
    currentStock = static_cast<std::int16_t>(stock);
    RenewRequestId();
    paging = FALSE;
    SendStockToUnits(stock);
    RepaintUnits();
    UpdateTitleAndHistory();
}

// ---- The browse list ----------------------------------------------------------------------

void CComView::SetBrowseList(const std::uint16_t* list, int count, int current, const GridListState* state) {
    // A browseCount of -1 means no list, and paging then walks the store. That differs from 0, a
    // list that is present but empty. A null list with a positive count also ends up as no list.
    if (count < 0 || (!list && count > 0)) {
        browseCount = -1;
        browsePos = -1;
        std::memset(&listState, 0, sizeof listState);
        return;
    }
    // Both buffers hold 8000 entries.
    const int n = std::min(count, kGridListRows);
    if (state) {
        listState = *state;
        const std::uint32_t total = listState.rowCount;  // a packed field: read by value
        listState.rowCount = std::min<std::uint32_t>(total, kGridListRows);
    } else {
        std::memset(&listState, 0, sizeof listState);
    }
    std::copy(list, list + n, browseList.begin());
    browseCount = n;
    browsePos = 0;
    if (n == 0) return;
    // Past the end stands for "not in the list": the next forward page then wraps to the first
    // entry.
    browsePos = n;
    // The search starts at the grid's top row and wraps, so of several equal entries the first
    // from there on wins. In the list 5, 9, 5 with topRow 1 and current 5, position 2 is taken,
    // not 0. The modulo keeps the start inside a shortened list.
    const int from = static_cast<int>(listState.topRow % static_cast<std::uint32_t>(n));
    for (int k = 0; k < n; ++k) {
        const int i = (from + k) % n;
        if (browseList[static_cast<std::size_t>(i)] == static_cast<std::uint16_t>(current)) {
            browsePos = i;
            break;
        }
    }
}

int CComView::LocateInBrowseList(int market, const char* code) {
    // With no list there is nothing to miss, so this counts as found. An instrument that is not
    // listed returns 0 and leaves browsePos where it was.
    if (browseCount == -1) return 1;
    const int stock = FindStock(code, market);
    if (stock < 0) return 0;
    for (int i = 0; i < browseCount; ++i)
        if (browseList[static_cast<std::size_t>(i)] == static_cast<std::uint16_t>(stock)) {
            browsePos = i;
            return 1;
        }
    return 0;
}

int CComView::GetBrowseList(std::uint16_t* out, int max) const {
    // No list and an empty list both give 0, and out is then untouched. A longer list is cut to
    // max entries.
    if (browseCount <= 0 || !out || max <= 0) return 0;
    const int n = std::min(browseCount, max);
    std::copy(browseList.begin(), browseList.begin() + n, out);
    return n;
}

// Fills out with the next or previous page and returns the number of cells written; the rest stay
// -1. currentStock is not moved here: the caller gets the new first instrument through first,
// which stays -1 if nothing was written.
int CComView::PageMultiStocks(std::int16_t* out, int n, BOOL forward, int* first) {
    if (first) *first = -1;
    if (!out || n < 0 || n > kMaxPage) return 0;
    std::fill(out, out + n, static_cast<std::int16_t>(-1));
    const int step = std::max(n, 1);  // a page of none steps as a page of one
    int written = 0;
    if (browseCount == -1) {
        int start = 0, end = 0;
        StoreRange(currentStock, &start, &end);
        const int count = end - start;
        int from;
        if (forward) {
            // In a range of 25 from 0 with a step of 9, going forward from 18 gives 27, which
            // wraps to 0. Going back from 0 gives -9, which wraps to 18.
            from = currentStock + step;
            if (from < start || from >= end) from = start;
        } else {
            from = currentStock - step;
            if (from < start) from = start + LastPageStart(count, step);
        }
        for (int s = from; s < end && written < n; ++s) out[written++] = static_cast<std::int16_t>(HeldStock(s));
    } else {
        int count = browseCount;
        const bool held = listState.valid != 0;
        auto toState = [&] {
            std::copy(browseList.begin(), browseList.begin() + count, listState.rows);
            // The frame gets a pointer to listState and the send is synchronous. The count is
            // therefore read again from rowCount afterwards and capped to the buffer, and
            // fromState takes the rows back into browseList.
            if (IsAutoTurnCategory(listState))
                plat::SendMessage(g_pMainFrame.load(), UM_RUN_QUOTE_REFRESH, reinterpret_cast<WPARAM>(&listState), 0);
            const std::uint32_t total = listState.rowCount;
            count = static_cast<int>(std::min<std::uint32_t>(total, kGridListRows));
        };
        auto fromState = [&] { std::copy(listState.rows, listState.rows + count, browseList.begin()); };
        if (forward) {
            const std::uint32_t top = listState.topRow, drawn = listState.drawnRows, total = listState.rowCount;
            const int windowEnd = static_cast<int>(std::min<std::uint32_t>(top + drawn, total));
            // The next page ends at browsePos + 2 * step - 1, and the held window moves once that
            // row is outside it. With a step of 9, browsePos 9 and a window end of 20, the last
            // row is 26, so topRow becomes 18. From browsePos 0 it is 17 and only the position
            // moves.
            if (held && browsePos + 2 * step - 1 >= windowEnd) {
                const int next = browsePos + step;
                listState.topRow = static_cast<std::uint32_t>(next < count ? next : 0);
                toState();
                browsePos = static_cast<int>(listState.topRow);
                fromState();
            } else {
                browsePos += step;
                if (browsePos >= count) browsePos = 0;
            }
        } else {
            const bool move = held && browsePos - step < static_cast<int>(listState.topRow);
            if (move) {
                int back = static_cast<int>(listState.visibleRows);
                if (static_cast<long long>(listState.topRow) + back > count) back = 0;
                // In C++ the remainder of a negative number is negative, hence the added count and
                // second modulo. With count 100, browsePos 10 and back 30, -20 becomes 80. The
                // count test avoids a division by zero.
                listState.topRow = count > 0 ? static_cast<std::uint32_t>(((browsePos - back) % count + count) % count) : 0;
                toState();
            }
            browsePos -= step;
            if (browsePos < 0) browsePos = LastPageStart(count, step);
            if (move) fromState();
        }
        // The count may have shrunk when it was read back, so the position is checked again before
        // it is used.
        if (browsePos >= count) browsePos = 0;
        browseCount = count;
        for (int i = browsePos; i < count && written < n; ++i)
            out[written++] = static_cast<std::int16_t>(HeldStock(browseList[static_cast<std::size_t>(i)]));
    }
    if (first && written > 0) *first = out[0];
    selectedCell = 0;
    RenewRequestId();
    return written;
}

// Fills out with the page that holds currentStock, pages being counted in steps of n from the
// start of the range or list. Without fromCurrent only a page of one is accepted.
int CComView::FillMultiStockPage(std::int16_t* out, int n, BOOL fromCurrent) {
    if (!out || n < 0 || n > kMaxPage) return 0;
    if (!fromCurrent && n != 1) return 0;
    std::fill(out, out + n, static_cast<std::int16_t>(-1));
    const int step = std::max(n, 1);
    int written = 0;
    if (browseCount == -1) {
        int start = 0, end = 0;
        StoreRange(currentStock, &start, &end);
        if (currentStock < start || currentStock >= end) return 0;
        // Measured from the range start, so extended pages align to kExtBase. With start 0, step 9
        // and currentStock 23, the offset is 5, the page starts at 18 and cell 5 is selected.
        const int offset = (currentStock - start) % step;
        const int pageStart = currentStock - offset;
        selectedCell = static_cast<std::uint16_t>(offset);
        for (int s = pageStart; s < end && written < n; ++s) out[written++] = static_cast<std::int16_t>(HeldStock(s));
    } else {
        for (int i = 0; i < browseCount; ++i)
            if (browseList[static_cast<std::size_t>(i)] == static_cast<std::uint16_t>(currentStock)) {
                browsePos = i;
                break;
            }
        if (browsePos < 0) browsePos = 0;
        const int offset = browsePos % step;
        // The position stays on the page start, so that the pages keep their bounds.
        browsePos -= offset;
        // Catches an empty list, and a position left past the end because the instrument is not
        // listed.
        if (browsePos >= browseCount) return 0;
        selectedCell = static_cast<std::uint16_t>(offset);
        for (int i = browsePos; i < browseCount && written < n; ++i)
            out[written++] = static_cast<std::int16_t>(HeldStock(browseList[static_cast<std::size_t>(i)]));
    }
    // The view's instrument becomes the first of the page, while selectedCell still marks the one
    // that was current.
    if (written > 0 && out[0] >= 0) currentStock = out[0];
    return written;
}

// ---- Entering and leaving screens --------------------------------------------------------

int CComView::ToggleScreen(int slot, int how) {
    const int shown = HeldStock(GetCurrentStock());
    if (shown >= 0) currentStock = static_cast<std::int16_t>(shown);
    const std::uint32_t l = level2 ? level2 : 1;
    std::uint32_t target = 0;
    if (how == 0) {
        // The multi-period screen is entered again without refilling multiStocks.
        if (multiPeriod && screen == cm::kKLine) {
            target = cm::kMultiFxt | l;
        } else if (InChartScreens()) {
            g_MulNumWork = g_MulNum;
            multiCount = static_cast<std::uint16_t>(FillMultiStockPage(multiStocks, ActiveMulNum(), TRUE));
            target = (screen == cm::kIntraday ? cm::kMultiZst : cm::kMultiFxt) | l;
        } else if (IsEnlargedScreen(screen)) {
            const std::uint32_t prev = ScreenOf(prevMode);
            static constexpr std::uint32_t kPanelOf[4] = {cm::kPanelTick, cm::kPanelFjb, cm::kPanelTick2, cm::kPanelMmp};
            // Returns to the chart screen held in prevMode, or to intraday if that was no chart,
            // with the panel matching the enlarged screen.
            target = (IsChartScreen(prev) ? prev : cm::kIntraday) | kPanelOf[(screen - cm::kBigTick) >> 16] | 1;
        } else {
            return 0;
        }
    } else {
        paging = TRUE;
        if (!InMultiScreens()) {
            if (slot != cs::kLower || !InChartScreens() || panel < cm::kPanelTick || panel > cm::kPanelMmp) return 0;
            // The reverse of kPanelOf: the panel number less one is the distance from kBigTick in
            // steps of 1 << 16.
            target = ApplyLevel2Rules((cm::kBigTick + (((panel >> 8) - 1) << 16)) | level2, currentStock);
        } else {
            if (shown < 0) return 0;  // an empty cell opens nothing
            const std::uint32_t prev = ScreenOf(prevMode), prevPanel = PanelOf(prevMode);
            const bool fromZst = screen == cm::kMultiZst;
            if (prev == cm::kIntraday && prevPanel == cm::kPanelCb) {
                target = cm::kIntraday | cm::kPanelTick;
            } else if (!IsChartScreen(prev)) {
                target = fromZst ? (cm::kIntraday | cm::kPanelTick) : (cm::kKLine | cm::kPanelZst);
            } else if (fromZst) {
                target = cm::kIntraday | (g_PinAssistPad && prevPanel ? prevPanel : cm::kPanelTick);
            } else {
                target = cm::kKLine | (g_PinAssistPad && prevPanel ? prevPanel : cm::kPanelZst);
            }
            target = ApplyLevel2Rules(target | 1, currentStock);
            // Only the opened instrument stays in the page, as its single cell. openedFromMulti
            // then keeps GoHistory from stepping.
            std::fill(std::begin(multiStocks), std::end(multiStocks), static_cast<std::int16_t>(-1));
            multiStocks[0] = currentStock;
            multiCount = 1;
            selectedCell = 0;
            openedFromMulti = TRUE;
        }
    }
    const plat::Rect client = GetClientRect();
    const int zoomSlot = slot >= 0 && slot < kMaxUnitSlots ? slot : cs::kMain;
    // Read before SetMode, while unitRects still describe the screen being left. A slot with an
    // empty rectangle zooms from or to the whole client area.
    const plat::Rect unit = unitRects[zoomSlot].IsEmpty() ? client : unitRects[zoomSlot];
    if (how == 0) AnimateZoomRect(this, client, unit);
    else AnimateZoomRect(this, unit, client);
    SetMode(target);
    return 1;
}

// ---- History ------------------------------------------------------------------------------

void CComView::ShowStockHere(int stock) {
    const InstrumentRecord* r = StockRecord(stock);
    if (!r) return;
    // The frame's navigation shows it in the active composite view.
    if (const auto& go = GetFrameHooks().gotoStock) go(CodeOf(r).c_str(), r->market, 0);
}

void CComView::GoHistory(int step) {
    if (openedFromMulti || history.empty()) return;
    const int last = static_cast<int>(history.size()) - 1;
    // Steps beyond either end stay on the end: with five entries, position 4 and step 1 the result
    // is 4 again.
    historyPos = std::clamp(historyPos + step, 0, last);
    const int stock = HeldStock(history[static_cast<std::size_t>(historyPos)]);
    if (stock < 0) return;
    // Set before the instrument is shown, so that it is already TRUE during the change. It is
    // cleared here only if currentStock did not reach the target, which relies on the hook working
    // synchronously.
    navigating = TRUE;
    ShowStockHere(stock);
    if (currentStock != stock) navigating = FALSE;  // nothing was shown
}

// ---- The second instrument ---------------------------------------------------------------

void CComView::ToggleSecondStock() {
    if (g_TickChartOn) return;
    // -1 means no second instrument, so a second call switches it off without a dialog.
    if (secondStock != -1) {
        secondStock = -1;
        RememberStocks();
        LayoutUnits(1);
        SetActiveUnit(0);
        return;
    }
    CSelectStockDlg dlg(currentStock, this);
    // A cancelled dialog, a negative choice or an index with no record leaves the view as it was.
    if (dlg.DoModal() != IDOK || dlg.chosen < 0 || !StockRecord(dlg.chosen)) return;
    secondStock = static_cast<std::int16_t>(dlg.chosen);
    RememberStocks();
    // An existing slot gets its instrument before the layout is redone.
    if (secondSlot >= 0) SetUnitStock(secondSlot, secondStock);
    LayoutUnits(1);
}

// ---- A unit opens an instrument ----------------------------------------------------------

void CComView::OnUnitGotoStock(int stock, int flag) {
    const InstrumentRecord* r = StockRecord(stock);
    if (!r) return;
    if (flag) {
        const int kind = GetExtAreaStockKind(stock);
        // A kind outside the per-kind arrays uses entry 0, which keeps the indexing below in
        // bounds.
        const int k = kind >= 0 && kind < kChartKinds ? kind : 0;
        g_MoreSel[k] = 0;
        (screen == cm::kIntraday ? g_ZstMoreShow : g_FxtMoreShow)[k] = 1;
        // The view holds the state of its own kind: open the first tab there too.
        if (kind == extKind && InChartScreens() && extBarShown && !(IsExtAreaOpen() && extTab == 0))
            SelectExtTab(com_cmd::kExtSelect0);
    }
    // No browse list: the frame keeps the view's list when it holds the instrument.
    if (const auto& go = GetViewServices().gotoStockEx) go(r, r->market, nullptr, -1, stock, nullptr);
    else ShowStockHere(stock);
}

// ---- A new store ----------------------------------------------------------------------------

void CComView::OnStoreReloaded() {
    // Indexes from the old store need not fit the new one, so both instruments are found again by
    // code and market.
    int stock = FindStock(currentCode.c_str(), currentMarket);
    if (stock < 0) stock = StockRecord(kFallbackStock) ? kFallbackStock : 0;
    currentStock = static_cast<std::int16_t>(stock);
    secondStock = secondCode.empty() ? -1 : static_cast<std::int16_t>(FindStock(secondCode.c_str(), secondMarket));
    // The browse list, the multi page and the history all hold old indexes, so they are dropped
    // and not translated.
    SetBrowseList(nullptr, -1, 0);
    std::fill(std::begin(multiStocks), std::end(multiStocks), static_cast<std::int16_t>(-1));
    multiStocks[0] = currentStock;
    multiCount = 1;
    selectedCell = 0;
    history.clear();
    historyPos = -1;
    navigating = FALSE;
    openedFromMulti = FALSE;
    // Must run before extKind is replaced, while the view still carries the kind the state belongs
    // to.
    SaveExtState();
    extKind = GetExtAreaStockKind(stock);
    stockClass = GetStockClass(stock);
    FillExtTabs(TRUE, extKind);
    StoreMode(ApplyLevel2Rules(mode, currentStock));
    RebuildUnits();
}

// ---- The vertical screen bar ---------------------------------------------------------------

void CComView::OnScreenBarCommand(UINT id) {
    if (!InChartScreens()) return;
    const bool intraday = id == com_cmd::kScreenIntraday;
    if (id == com_cmd::kScreenIntraday || id == com_cmd::kScreenKLine) {
        // With no module page selected the switch goes through the page code. Otherwise the
        // selection is cleared first, and the units are rebuilt in the chosen chart mode.
        if (g_ModulePageSel <= 0) {
            // The screen's own page code, as the frame's 分时/分析图切换 sends it.
            SendMessage(UM_CONTAINER_SHOW_STOCK, intraday ? 501 : 300, 0);
            return;
        }
        g_ModulePageSel = 0;
        SetModeAndRebuild(ApplyLevel2Rules((intraday ? cm::kIntraday : cm::kKLine) | panel | level2, currentStock), 0xFFFF);
        return;
    }
    // Ids after kScreenKLine number the module pages: the next one gives 1, so a selected page is
    // above 0, as the test above expects.
    g_ModulePageSel = static_cast<int>(id - com_cmd::kScreenKLine);
    RebuildUnits();
}
