/*
 * Base for views that hold several units in a table of slots. One slot index ties together the
 * unit pointer, type, style, rectangle and hidden flag; slots may be empty, so lookups can return
 * null. Window messages pass ForwardToUnits first, then the cases of WindowProc, then the platform
 * default. A reply reaches a unit only if it carries the view's current request id, and its tag
 * then names the slot. Watched quotes skip that check and are announced to the registered views of
 * this class. Subclasses supply the current stock.
 */
#include "units/views/unit_view.h"

#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/main_frame_replies.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/tooltips.h"
#include "controls/view_colors.h"
#include "core/chart_settings.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/indicator_templates.h"
#include "info/browser_keys.h"
#include "platform/ctl_tooltip.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "platform/webview.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/base/view_unit_ops.h"
#include "units/views/view_print.h"

PLAT_IMPLEMENT_DYNAMIC(CUnitView, plat::View)

namespace {

namespace ut = unit_types;

constexpr UINT kBrowserControlId = 363;
constexpr int kMaxUrlBytes = 500;
constexpr int kFramePen = 7;

// Unit messages of the forwarded window messages.
constexpr UINT kUnitStatsUpdated = 2232;
constexpr UINT kUnitAxisChanged = 2247;
constexpr UINT kUnitMarksChanged = 6744;
constexpr UINT kUnit1135 = 1135;
constexpr UINT kUnit1139 = 1139;
constexpr UINT kUnit1159 = 1159;
constexpr UINT kUnit2136 = 2136;

// Tooltip controls a unit type has for the view to relay mouse input to.
int TooltipsOfType(int type) {
    // RelayToTooltips uses this count as the limit for the index it passes to UnitTooltip. A type
    // that falls to the default has no messages relayed to its tooltips.
    switch (type) {
    case ut::kZst: return 2;
    case ut::kFxt:
    case ut::kSeat:
    case ut::kHq:
    case ut::kLowHq:
    case ut::kTick:
    case ut::kTick2:
    case ut::kZlgjt:
    case ut::kZlfxb: return 1;
    default: return 0;
    }
}

bool IsPageMessageUnit(int type) {
    return type == ut::kHqGrid || type == ut::kGpPage || type == ut::kHyPage || type == 47;
}

}  // namespace

CUnitView::CUnitView(int kind) : viewKind(kind) {
    // The option is read once here, so each view starts with the setting in force at its
    // construction.
    adjustType = g_AdjustType;
    RegisterCommands();
}

CUnitView::~CUnitView() {
    // The subclasses delete their units first; whatever is left goes here.
    DeleteAllUnits();
}

// The default of -1 means no stock. StockRecord turns it into null, so CurrentRecord gives null in
// a subclass that does not override this.
int CUnitView::GetCurrentStock() { return -1; }

InstrumentRecord* CUnitView::StockRecord(int runningIndex) {
    if (!g_pStockDataManager || runningIndex < 0) return nullptr;
    return runningIndex >= StockDataManager::kExtBase ? g_pStockDataManager->GetExtStockByIndex(runningIndex)
                                                      : g_pStockDataManager->GetStockByIndex(runningIndex);
}

// ---- The unit table ----------------------------------------------------------------------------

void CUnitView::DeleteAllUnits() {
    // Every slot, holes included: a hole is an absent unit, not the table's end.
    for (UnitBase*& u : units.units) {
        // Deleting a null pointer does nothing, so holes need no test.
        delete u;
        u = nullptr;
    }
    // The parallel arrays are cleared with the units so that no type or hidden flag describes a
    // deleted one. activeUnit keeps its value, and ActiveUnitOfType copes with that by testing the
    // slot for null.
    units.count = 0;
    std::memset(unitTypes, 0, sizeof(unitTypes));
    std::memset(unitStyles, 0, sizeof(unitStyles));
    std::fill(std::begin(unitRects), std::end(unitRects), plat::Rect{});
    std::memset(hidden, 0, sizeof(hidden));
}

// Limited by both the count and the table size. A valid index can still give null, for a hole.
UnitBase* CUnitView::UnitAt(int index) const {
    if (index < 0 || index >= units.count || index >= kMaxUnitSlots) return nullptr;
    return units.units[index];
}

// Answers only for the active slot and does not search for another unit of the type. A nonzero
// hidden flag counts as no unit unless `ignoreHidden` is set.
UnitBase* CUnitView::ActiveUnitOfType(int type, bool ignoreHidden) const {
    const int i = activeUnit;
    if (i < 0 || i >= kMaxUnitSlots || !units.units[i]) return nullptr;
    if (!ignoreHidden && hidden[i] != 0) return nullptr;
    return unitTypes[i] == type ? units.units[i] : nullptr;
}

// Selecting the same slot again returns early and so keeps a drawing in progress; a real change
// cancels it in the old unit. The index is stored unchecked, which is why readers of activeUnit
// test its range.
void CUnitView::SetActiveUnit(int index) {
    if (index == activeUnit) return;
    if (activeUnit >= 0 && activeUnit < kMaxUnitSlots)
        if (UnitBase* old = units.units[activeUnit]) old->CancelDrawing();
    activeUnit = index;
}

// ---- Request ids ---------------------------------------------------------------------------------

void CUnitView::RenewRequestId() {
    if (g_pMainHostConn) g_pMainHostConn->SetQueuedCount(0);
    if (g_pExtHostConn) g_pExtHostConn->SetQueuedCount(0);
    // From here on, replies to earlier requests fail the id comparison in OnReplyArrived and are
    // dropped.
    NextRequestId(&requestId, requestIdKind);
    // The id is renewed even without a window, but timers need one. Stopping and restarting both
    // polls puts the next one a full interval after the new request.
    if (!IsWindow()) return;
    KillTimer(view_timers::kWatchedMain);
    SetTimer(view_timers::kWatchedMain, static_cast<UINT>(GetPollInterval(0)));
    KillTimer(view_timers::kWatchedExt);
    SetTimer(view_timers::kWatchedExt, static_cast<UINT>(GetPollInterval(1)));
}

// ---- Replies -------------------------------------------------------------------------------------

void CUnitView::SendToComViews(UINT msg, WPARAM wp, LPARAM lp) {
    const int n = RegisteredViewCount();
    for (int i = 0; i < n; ++i) {
        plat::Window* w = RegisteredViewAt(i);
        // The registry can hold views of other classes, which the cast filters out. A null entry
        // fails the cast too, so IsWindow is not called on it.
        if (!dynamic_cast<CUnitView*>(w) || !w->IsWindow()) continue;
        plat::SendMessage(w->GetSafeHwnd(), msg, wp, lp);
    }
}

void CUnitView::OnWatchedQuotes(int extended) {
    if (!g_pStockDataManager) return;
    if (extended) {
        ExtListKey keys[kWatchedRowsMax] = {};
        // The decoder's count is limited to the array size before it controls the loop.
        const int n = std::clamp(DecodeExtQuoteRows(keys, kWatchedRowsMax), 0, kWatchedRowsMax);
        for (int i = 0; i < n; ++i) {
            // The code field is copied into a zeroed buffer so that the lookup gets a terminated
            // string.
            char code[10] = {};
            std::memcpy(code, keys[i].code, sizeof(keys[i].code));
            if (const InstrumentRecord* r = g_pStockDataManager->FindExtStock(keys[i].market, code))
                SendToComViews(UM_STOCK_QUOTE_CHANGED, r->position, 0);
        }
        // Posted once for the whole reply, not for each row, and not at all when no row was
        // decoded.
        if (n >= 1) plat::PostMessage(g_pMainFrame.load(), UM_EXT_QUOTES_ARRIVED, 0, 0);
        return;
    }
    FullQuoteRow rows[kWatchedRowsMax];
    std::memset(static_cast<void*>(rows), 0, sizeof(rows));
    const int n = std::clamp(DecodeQuoteList(rows, kWatchedRowsMax), 0, kWatchedRowsMax);
    for (int i = 0; i < n; ++i) {
        // Six code characters and one byte that stays zero as the terminator.
        char code[7] = {};
        std::memcpy(code, rows[i].code, 6);
        const int index = g_pStockDataManager->GetIndexByCode(code, rows[i].market);
        if (index >= 0) SendToComViews(UM_STOCK_QUOTE_CHANGED, static_cast<WPARAM>(index), 0);
    }
}

void CUnitView::OnReplyArrived(WPARAM connection) {
    const int extended = connection == 1 ? 1 : 0;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(extended));
    // Tested before the request id, because watched quotes concern the views in general and not
    // one request of this view.
    if (h.tag == kWatchedQuotesTag) {
        OnWatchedQuotes(extended);
        return;
    }
    if (h.seqId != requestId) return;
    int unitNo = -1, kind = 0;
    SplitReplyTag(h.tag, &unitNo, &kind);
    UnitBase* u = UnitAt(unitNo);
    // UnitAt has checked the slot number by the time unitTypes is read, so the order of the two
    // tests matters. Grid units are left out of this path.
    if (!u || unitTypes[unitNo] == ut::kHqGrid) return;
    u->ProcessMsg(UNIT_REPLY, static_cast<UINT>(kind), extended);
}

// ---- Forwarded window messages ----------------------------------------------------------------

void CUnitView::KLineOrAll(UINT unitMsg, UINT wp, int lp, bool orIntraday) {
    // The message goes to the first match in a fixed order: the active K-line unit, then the
    // active intraday unit if asked for, and otherwise every unit of those types. That last step
    // skips only units whose hidden flag is 1, while the lookup of the active unit refuses any
    // nonzero flag.
    if (UnitBase* k = ActiveUnitOfType(ut::kFxt)) {
        k->ProcessMsg(unitMsg, wp, lp);
        return;
    }
    if (orIntraday)
        if (UnitBase* z = ActiveUnitOfType(ut::kZst)) {
            z->ProcessMsg(unitMsg, wp, lp);
            return;
        }
    ForEachUnit([&](int i, UnitBase* u) {
        const bool kline = unitTypes[i] == ut::kFxt;
        const bool zst = orIntraday && unitTypes[i] == ut::kZst;
        if ((kline || zst) && hidden[i] != 1) u->ProcessMsg(unitMsg, wp, lp);
    });
}

// Only UM_KLINE_QUERY returns true, because its sender needs the unit's answer. The other messages
// are delivered and still go on to WindowProc and the default handling.
bool CUnitView::ForwardToUnits(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    const UINT w = static_cast<UINT>(wp);
    const int l = static_cast<int>(lp);
    switch (msg) {
    case UM_KLINE_PAGE:
    case UM_KLINE_INDICATOR: KLineOrAll(msg, w, l, false); break;
    case UM_KLINE_1135: KLineOrAll(kUnit1135, w, l, false); break;
    case UM_KLINE_2136: KLineOrAll(kUnit2136, 0, 0, false); break;
    case UM_CHART_1139: KLineOrAll(kUnit1139, 0, 0, true); break;
    case UM_KLINE_1159:
        // Unlike the messages above, this one is dropped when the active unit is not a visible
        // K-line unit.
        if (UnitBase* k = ActiveUnitOfType(ut::kFxt)) k->ProcessMsg(kUnit1159, w, l);
        break;
    case UM_UNIT_POSITION_H:
    case UM_UNIT_POSITION_V:
        // lParam serves twice here: it picks the slot and is also passed on to the unit.
        if (UnitBase* u = UnitAt(l)) u->ProcessMsg(msg, w, l);
        break;
    // Statistics and quotes reach hidden units too, whereas an axis change goes only to units
    // whose hidden flag is 0.
    case UM_STOCK_STATS_UPDATED: ForEachUnit([&](int, UnitBase* u) { u->ProcessMsg(kUnitStatsUpdated, w, 0); }); break;
    case UM_STOCK_QUOTE_CHANGED: ForEachUnit([&](int, UnitBase* u) { u->ProcessMsg(UNIT_STOCK_UPDATED, w, 0); }); break;
    case UM_AXIS_CHANGED:
        ForEachUnit([&](int i, UnitBase* u) {
            if (hidden[i] == 0) u->ProcessMsg(kUnitAxisChanged, 0, 0);
        });
        break;
    case UM_CHART_MARKS_CHANGED: ForEachUnit([&](int, UnitBase* u) { u->ProcessMsg(kUnitMarksChanged, w, 0); }); break;
    case UM_KLINE_QUERY: {
        UnitBase* k = ActiveUnitOfType(ut::kFxt);
        *result = k ? k->ProcessMsg(UM_KLINE_QUERY, w, l) : 0;
        return true;
    }
    default: break;
    }
    return false;
}

LRESULT CUnitView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (ForwardToUnits(msg, wp, lp, &result)) return result;
    switch (msg) {
    case UM_ALLOC_REQUEST_ID:
        // 0 means that no id has been drawn yet. After that the units share one id until
        // RenewRequestId replaces it.
        if (requestId == 0) RenewRequestId();
        g_RequestSeqId = requestId;
        return 0;
    case UM_REPLY_ARRIVED: OnReplyArrived(wp); return 0;
    case UM_SELECT_UNIT:
        // lParam is unit number + 1; nothing past the table.
        if (lp > 0 && lp - 1 < kMaxUnitSlots) {
            // An lParam of 3 selects slot 2. The K-line unit is looked up after the change, so it
            // is the newly selected unit that is told, and only if it is a visible K-line unit.
            SetActiveUnit(static_cast<int>(lp - 1));
            if (UnitBase* k = ActiveUnitOfType(ut::kFxt)) k->ProcessMsg(UNIT_SELECT, static_cast<UINT>(wp), 0);
        }
        return 0;
    case UM_UNIT_FORWARD:
        // wParam is itself the message for the unit, and lParam is its slot number.
        if (UnitBase* u = UnitAt(static_cast<int>(lp))) u->ProcessMsg(static_cast<UINT>(wp), 0, 0);
        return 0;
    case UM_APPLY_SCHEME: ApplySchemeToUnits(); return 0;
    default: break;
    }
    return plat::View::WindowProc(msg, wp, lp);
}

BOOL CUnitView::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void CUnitView::OnInitialUpdate() {
    plat::View::OnInitialUpdate();
    initialised = 1;
    if (g_pToolTipManager) g_pToolTipManager->AddTool(this, "", nullptr, 0);
    namespace vt = view_timers;
    // The option is in seconds and two of the timers share the converted value.
    const UINT autoPageMs = static_cast<UINT>(g_AutoPageTime * 1000);
    SetTimer(vt::kRefresh, static_cast<UINT>(GetRefreshInterval(0)));
    SetTimer(vt::kAutoPageUnits, autoPageMs);
    SetTimer(vt::kUnits3s, 3000);
    SetTimer(vt::kUnits5s, 5000);
    SetTimer(vt::kUnits1s, 1000);
    SetTimer(vt::kUnits25s, 25000);
    SetTimer(vt::kUnits1500, 1500);
    SetTimer(vt::kAutoPage, autoPageMs);
    // RenewRequestId stops and restarts these two polls, so both places have to use the same
    // interval.
    SetTimer(vt::kWatchedMain, static_cast<UINT>(GetPollInterval(0)));
    SetTimer(vt::kWatchedExt, static_cast<UINT>(GetPollInterval(1)));
    SetTimer(vt::kInfoHost, 50000);
    SetTimer(vt::kIntraday1s, 1000);
    SetTimer(vt::kRanking, 6000);
    SetTimer(vt::kRelated, 12000);
}

// ---- Support of the subclasses -------------------------------------------------------------

void CUnitView::ApplySchemeToUnits() {
    ForEachUnit([&](int i, UnitBase* u) {
        if (hidden[i] != 0) return;
        // The unit takes over the new scheme before it paints; in the other order the picture
        // would still show the old one. Hidden units are skipped and get no scheme refresh here.
        if (ViewUnitOps* ops = ViewOpsOf(u)) ops->RefreshScheme();
        u->ProcessMsg(UNIT_PAINT, 0, 0);
    });
}

// Appends to `rows` from *count on, so several calls can fill one buffer. The buffer needs room
// for kWatchedRowsMax rows of the size chosen by `extended`.
void CUnitView::CollectOverlayRows(int unitIndex, std::uint8_t* rows, int* count, BOOL extended) {
    UnitBase* u = UnitAt(unitIndex);
    if (!u || !rows || !count || unitTypes[unitIndex] != ut::kZst) return;
    ViewUnitOps* ops = ViewOpsOf(u);
    if (!ops) return;
    // A row is one market byte followed by the code: 1 + 6 bytes for the main host, 1 + 9 for the
    // extended one.
    const int rowSize = extended ? 10 : 7;
    const int codeSize = rowSize - 1;
    for (int i = 0; i < ops->OverlayCount() && *count < kWatchedRowsMax; ++i) {
        const InstrumentRecord* r = ops->OverlayAt(i);
        if (!r) continue;
        const bool home = r->market == 0 || r->market == 1;
        // Markets 0 and 1 belong in main rows and the rest in extended rows. Market 1 with
        // `extended` set compares true with true and is skipped.
        if (home == (extended != FALSE)) continue;
        // With three rows of 7 bytes already present, the next one starts at byte 21.
        std::uint8_t* row = rows + static_cast<std::size_t>(*count) * static_cast<std::size_t>(rowSize);
        std::memset(row, 0, static_cast<std::size_t>(rowSize));
        row[0] = r->market;
        std::memcpy(row + 1, r->code, static_cast<std::size_t>(codeSize));
        ++*count;
    }
}

void CUnitView::AddWarrantUnderlying(int runningIndex, std::uint8_t* rows, int* count) {
    if (!rows || !count || *count >= kWatchedRowsMax || !g_pStockDataManager) return;
    const InstrumentRecord* r = StockRecord(runningIndex);
    if (!r || r->market > 1) return;
    const int type = GetStockType(r->market, r->code);
    // Other stock types add nothing, and *count stays as it was.
    if (type != 1 && type != 12) return;
    constexpr int kRelationSize = 47;
    constexpr int kMaxRelations = 100;
    // Room for 100 packed records of 47 bytes, 4700 in all. The returned number is clamped to the
    // same 100 before the loop trusts it.
    std::vector<std::uint8_t> rel(static_cast<std::size_t>(kRelationSize) * kMaxRelations);
    const int n = std::clamp(g_pStockDataManager->GetRelatedStocks(r, rel.data(), kMaxRelations), 0, kMaxRelations);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* rec = rel.data() + static_cast<std::size_t>(i) * kRelationSize;
        std::uint16_t market;
        // Records start at multiples of 47, so the second begins at the odd offset 47. The 16-bit
        // market is therefore copied out and not read through a pointer.
        std::memcpy(&market, rec, 2);
        char code[7] = {};
        std::memcpy(code, rec + 2, 6);
        if (market > 1) continue;
        const int t = GetStockType(market, code);
        if (t != 0 && t != 8 && t != 9 && t != 11) continue;
        std::uint8_t* row = rows + static_cast<std::size_t>(*count) * 7;
        row[0] = static_cast<std::uint8_t>(market);
        std::memcpy(row + 1, code, 6);
        ++*count;
        // At most one row is added: the first related stock whose market and type fit ends the
        // search.
        return;
    }
}

InstrumentRecord* CUnitView::CurrentRecord() { return StockRecord(GetCurrentStock()); }

void CUnitView::RemoveTemplateBinding() {
    const InstrumentRecord* r = CurrentRecord();
    if (!r) return;
    int kept = 0;
    // Closes the gaps in place. `kept` never runs ahead of `i`, so no entry is overwritten before
    // it has been read. If the second of three bindings matches, the third moves into its place
    // and `kept` ends at 2.
    for (int i = 0; i < g_PriBandCount && i < kMaxIndicatorBindings; ++i)
        if (!BindingMatches(g_PriBands[i], *r)) g_PriBands[kept++] = g_PriBands[i];
    const bool removed = kept != g_PriBandCount;
    // The freed tail is zeroed so that no copy of a moved or removed binding remains behind the
    // count.
    std::memset(g_PriBands + kept, 0, sizeof(IndicatorBindingRecord) * static_cast<std::size_t>(kMaxIndicatorBindings - kept));
    g_PriBandCount = kept;
    // The file follows the table, so that a removed binding stays removed.
    if (removed) SaveIndicatorBindings();
}

bool CUnitView::OnBeforeNavigate(UINT controlId, const std::string& url) {
    if (controlId != kBrowserControlId) return false;
    // The link as the internal dispatcher reads it: at most 500 bytes of its GBK form.
    const std::string cut = plat::GbkToUtf8(plat::Utf8ToGbkCut(url, kMaxUrlBytes));
    const auto& isTreeIdUrl = GetFrameHooks().isTreeIdUrl;
    // Without the hook the answer is false for every link.
    return isTreeIdUrl && isTreeIdUrl(cut) != 0;
}

void CUnitView::SinkBrowserEvents(plat::WebView& browser) {
    if (browser.GetDlgCtrlID() != kBrowserControlId) return;
    // The callback keeps the window handle and not `this`, since the browser may call it after the
    // view has gone. The lookup then yields no view and the callback returns false.
    const HWND self = GetSafeHwnd();
    browser.SetBeforeNavigate([self](const std::string& url) {
        auto* view = dynamic_cast<CUnitView*>(plat::Window::FromHandle(self));
        return view && view->OnBeforeNavigate(kBrowserControlId, url);
    });
}

// ---- Keys ------------------------------------------------------------------------------------------

bool CUnitView::TranslateKey(plat::Msg& msg) {
    const UINT m = msg.message;
    const bool keyMsg = m == WM_KEYDOWN || m == WM_CHAR || m == WM_SYSKEYDOWN;
    // Keys for the last recorded browser window are left to the page, in views of kind 1 or when
    // the option is on. This comes first so that none of the shortcuts below can take them.
    if (keyMsg && msg.hwnd && msg.hwnd == g_LastBrowserKeyWnd && (viewKind == 1 || g_WebPageKeySwitch)) return false;
    // A K-line unit handles F8 itself, while an intraday or tick chart makes the view switch. With
    // any other active unit the key continues on its normal way.
    if (m == WM_KEYDOWN && msg.wParam == VK_F8) {
        if (UnitBase* k = ActiveUnitOfType(ut::kFxt)) {
            k->ProcessMsg(WM_KEYDOWN, VK_F8, 0);
            return true;
        }
        if (ActiveUnitOfType(ut::kZst) || ActiveUnitOfType(ut::kTickZst)) {
            SwitchToFlashOrIntraday();
            return true;
        }
        return false;
    }
    if (m == WM_KEYDOWN && msg.wParam == VK_BACK) {
        const bool shift = (plat::GetKeyState(VK_SHIFT) & 0x8000) != 0;
        // Posted, so the command runs only after this key message has been dealt with.
        PostMessage(WM_COMMAND, shift ? 34021 : 34020, 0);
        return true;
    }
    if (m == WM_SYSKEYDOWN && msg.wParam >= '0' && msg.wParam <= '9') {
        // Digits 1 to 9 give 0 to 8, and 0 gives 9. Alt+3 is n = 2 and posts 4872 for an intraday
        // unit or 34505 for a tick chart.
        const int n = msg.wParam == '0' ? 9 : static_cast<int>(msg.wParam - '1');
        if (ActiveUnitOfType(ut::kZst)) {
            PostMessage(WM_COMMAND, static_cast<WPARAM>(4870 + n), 0);
            return true;
        }
        if (ActiveUnitOfType(ut::kTickZst)) {
            PostMessage(WM_COMMAND, static_cast<WPARAM>(34503 + n), 0);
            return true;
        }
        return false;
    }
    if (m == WM_CHAR && msg.wParam == '-') {
        OnAutoPage();
        return true;
    }
    if (m == WM_KEYDOWN && (plat::GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        // A key-down message carries the virtual key, which is the capital letter whether or not
        // Shift is held.
        if (msg.wParam == 'Z') {
            PostMessage(WM_COMMAND, 32795, 0);
            return true;
        }
        if (msg.wParam == 'V') {
            PostMessage(WM_COMMAND, 33097, 0);
            return true;
        }
    }
    // The handle test limits this to messages addressed to the view itself, not to its child
    // windows.
    if (m >= UM_GRID_FIRST && m <= UM_GRID_LAST && msg.hwnd == GetSafeHwnd()) {
        const UINT w = static_cast<UINT>(msg.wParam);
        const int l = static_cast<int>(msg.lParam);
        // Page units take the whole range, provided CheckUnit agrees, while two other types take
        // one message each. The message counts as handled even if no unit wanted it.
        ForEachUnit([&](int i, UnitBase* u) {
            const int type = unitTypes[i];
            if (IsPageMessageUnit(type)) {
                if (CheckUnit(i, 21)) u->ProcessMsg(m, w, l);
            } else if ((type == ut::kRmReport && m == 0xFED) || (type == ut::kGlhq && m == 0xFF1)) {
                u->ProcessMsg(m, w, l);
            }
        });
        return true;
    }
    return false;
}

void CUnitView::RelayToTooltips(plat::Msg& msg) {
    // The tooltip controls get a pointer to `msg`, which is valid only during this call, so the
    // relay below sends the event and does not post it.
    if (g_pToolTipManager) g_pToolTipManager->RelayEvent(&msg);
    ForEachUnit([&](int i, UnitBase* u) {
        const int n = TooltipsOfType(unitTypes[i]);
        ViewUnitOps* ops = n > 0 ? ViewOpsOf(u) : nullptr;
        for (int k = 0; ops && k < n; ++k)
            if (plat::Window* tip = ops->UnitTooltip(k); tip && tip->IsWindow())
                tip->SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    });
}

bool CUnitView::PreTranslateMessage(plat::Msg& msg) {
    // A key consumed here reaches neither the tooltips nor the base class.
    if (TranslateKey(msg)) return true;
    RelayToTooltips(msg);
    return plat::View::PreTranslateMessage(msg);
}

// ---- Printing -------------------------------------------------------------------------------------

bool CUnitView::OnPreparePrinting() {
    // A refusal leaves the print options untouched and makes PrintView return before anything is
    // repainted.
    if (!ConfirmPrintBackground(this)) return false;
    printOptions.landscape = true;
    return true;
}

void CUnitView::OnBeginPrinting() {
    // Every unit re-applies the scheme and repaints before the picture is taken.
    SendMessage(UM_APPLY_SCHEME, 0, 0);
    // The scheme message above was sent, not posted, so the units have handled it by the time the
    // rectangle and the picture are taken.
    printRect = GetClientRect();
    printPicture = CaptureClientPicture(*this);
}

// Prints the picture stored by the last OnBeginPrinting and captures nothing itself, so that call
// has to come first.
bool CUnitView::PrintPicture() { return PrintPictureOnPage(printPicture, printOptions); }

// Runs the steps in their required order: confirm, repaint and capture, then print. The result is
// false after a refusal and otherwise that of the page output.
bool CUnitView::PrintView() {
    if (!OnPreparePrinting()) return false;
    OnBeginPrinting();
    return PrintPicture();
}
