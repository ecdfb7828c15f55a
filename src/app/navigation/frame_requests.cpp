#include "app/navigation/frame_requests.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/refresh_jobs.h"
#include "comm/supervision.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "core/stock_kinds.h"
#include "core/view_services.h"
#include "platform/command.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/window.h"

// The frame's close flag (app/main_frame.h): the program itself asked.
extern int g_QuietClose;

HWND g_TradeLinkWindow = nullptr;

namespace {

plat::Window* Frame() { return NavFrame(); }
HWND FrameHwnd() {
    plat::Window* f = Frame();
    return f ? f->GetSafeHwnd() : nullptr;
}

bool OpenFundMarket(int market) { return market >= 33 && market <= 36; }

int ExtIndex(int market, const char* code) {
    if (g_pStockDataManager == nullptr) return -1;
    InstrumentRecord* r = g_pStockDataManager->FindExtStock(market, code);
    return r ? r->position : -1;
}

std::string CodeOf(const InstrumentRecord* r) { return std::string(r->code, strnlen(r->code, sizeof r->code)); }

}  // namespace

bool PostFormulaHostCall(int kind, const char* code, int market, const std::uint16_t* list, int count,
                         LPARAM param) {
    plat::Window* f = Frame();
    if (f == nullptr) return false;
    auto call = std::make_unique<FormulaHostCall>();
    call->kind = kind;
    if (code) call->code.assign(code, strnlen(code, 9));
    call->market = market;
    call->param = param;
    const int n = std::clamp(count, 0, kHostCallListMax);
    if (list != nullptr && n > 0) call->list.assign(list, list + n);
    const WPARAM wp = (static_cast<WPARAM>(call->list.size()) << 16) | static_cast<WPARAM>(kind & 0xFFFF);
    if (!f->PostMessage(UM_FORMULA_HOST_CALL, wp, reinterpret_cast<LPARAM>(call.get()))) return false;
    call.release();
    return true;
}

void OnFormulaHostCall(WPARAM, LPARAM lp) {
    std::unique_ptr<FormulaHostCall> call(reinterpret_cast<FormulaHostCall*>(lp));
    if (call) RunFormulaHostCall(*call);
}

int FindTradeLinkStock(const char* code, int market) {
    if (g_pStockDataManager == nullptr || code == nullptr || *code == 0) return -1;
    if (market == 0 || market == 1) return g_pStockDataManager->GetIndexByCode(code, market);
    if (OpenFundMarket(market)) {
        int idx = ExtIndex(market, code);
        if (idx < 0 && (market == 33 || market == 35)) idx = ExtIndex(market + 1, code);
        return idx;
    }
    // Any market: the exchanges, then the extended instruments by code.
    const int idx = g_pStockDataManager->FindIndexByCode(code);
    if (idx >= 0) return idx;
    for (int i = 0; i < g_pStockDataManager->GetExtCount(); ++i) {
        const InstrumentRecord* r = g_pStockDataManager->GetExtStockByIndex(StockDataManager::kExtBase + i);
        if (r && CodeOf(r) == code) return StockDataManager::kExtBase + i;
    }
    return -1;
}

namespace {

void TradeLink(const FormulaHostCall& call) {
    g_TradeLinkWindow = reinterpret_cast<HWND>(call.param);
    if (OpenFundMarket(call.market) && g_HasDS && GetExtMarketSlot(call.market) >= 0 && !g_ExtHostOnline) {
        int ok = 0;
        EnsureExtMarketConnected(1, &ok);
    }
    const int idx = FindTradeLinkStock(call.code.c_str(), call.market);
    if (idx < 0) return;
    const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(idx);
    if (r == nullptr) return;
    plat::Window* active = NavActiveView();
    if (DocClassOf(active) == nav_class::kCom && ViewCurrentStock(active) == idx) {
        // The reply window only while it exists.
        if (g_TradeLinkWindow && plat::Window::FromHandle(g_TradeLinkWindow) == nullptr) g_TradeLinkWindow = nullptr;
        if (g_TradeLinkWindow && GetFrameNavHooks().sendQuoteToTradeClient)
            GetFrameNavHooks().sendQuoteToTradeClient(idx, g_TradeLinkWindow);
        return;
    }
    GotoStock(CodeOf(r).c_str(), r->market, 0);
}

}  // namespace

namespace {

bool SideBarFullSize() { return GetFrameNavHooks().sideBarFullSize && GetFrameNavHooks().sideBarFullSize(); }

// The independent-trading start with the main host offline and the side bar
// over the whole client area: the side bar is all there is.
bool IndependentTradingFullSize() { return g_EmbedTabSel == 2 && !g_MainHostOnline && SideBarFullSize(); }

void ActivateMainChild() {
    if (GetFrameNavHooks().activateMainChild) GetFrameNavHooks().activateMainChild();
    else if (NavViewCount() > 0) ActivateViewFrame(NavViewAt(0));
}

void HideSideBar() {
    if (IndependentTradingFullSize()) return;
    if (GetFrameNavHooks().showBar) GetFrameNavHooks().showBar(0, false);
    if (plat::Window* active = NavActiveView()) active->SetFocus();
}

}  // namespace

void RunFormulaHostCall(const FormulaHostCall& call) {
    plat::Window* frame = Frame();
    FrameNavHooks& hooks = GetFrameNavHooks();
    switch (call.kind) {
    case 10:
        FindOrOpenView("Grid");
        return;
    case 11:
    case 12:
        if (frame) {
            if (frame->IsIconic()) frame->ShowWindow(SW_RESTORE);
            frame->SetActiveWindow();
        }
        if (!call.code.empty()) GotoStock(call.code.c_str(), call.market, call.kind == 11 ? 1 : 0);
        return;
    case 13: {
        // The block chooser for the shared current instrument; OK marks the lists changed.
        const int idx = FindTradeLinkStock(call.code.c_str(), call.market);
        if (idx >= 0) AddStockToBlockDlg(idx, frame);
        return;
    }
    case 14: {
        ChooseBlockDlg dlg(frame);
        if (dlg.DoModal() != IDOK || g_pStockDataManager == nullptr) return;
        // Chooser numbers -2, -1, 0.. are block files 0, 1, 2..
        const int block = dlg.result + 2;
        int added = 0;
        for (std::uint16_t i : call.list)
            if (const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(i)) added += AddStocksToBlock(block, *r);
        if (added > 0) MarkBlocksChanged();
        return;
    }
    case 16:
        RefreshMarketQuotes(call.param ? static_cast<int>(call.param) : 10, 0);
        return;
    case 18:
        if (frame) frame->PostMessage(WM_COMMAND, 5350, 0);
        return;
    case 22:
        TradeLink(call);
        return;
    case 23:
        if (frame) frame->PostMessage(WM_KEYDOWN, static_cast<WPARAM>(call.param), 0);
        return;
    case 24:
        if (frame) frame->PostMessage(WM_COMMAND, nav_cmd::kInfoSystem, 0);
        return;
    case 25:
        ActivateMainChild();
        if (hooks.showBar) hooks.showBar(1, false);
        return;
    case 26:
        HideSideBar();
        return;
    case 27:
        if (hooks.repaintCaption) hooks.repaintCaption();
        return;
    case 29:
        if (IndependentTradingFullSize()) {
            g_QuietClose = 1;
            if (hooks.cancelPopups) hooks.cancelPopups();
            if (frame) frame->PostMessage(WM_CLOSE);
            return;
        }
        HideSideBar();
        if (hooks.refreshInfoTrees) hooks.refreshInfoTrees();
        return;
    case 30:
        if (g_EmbedTabSel == 2 && !g_MainHostOnline) return;
        if (hooks.setSideBarFullSize) hooks.setSideBarFullSize(!SideBarFullSize());
        return;
    case 33:
        ShowSidePaneTab(9);
        return;
    case 34:
        if (GetViewServices().sidePaneWindow)
            if (plat::Window* pane = GetViewServices().sidePaneWindow(1)) pane->PostMessage(WM_COMMAND, 1001, 0);
        return;
    case 52:
        g_RunType = plat::GetProfileInt(plat::JoinPath(g_HomePath, "user.ini"), "Trans", "RunType", 0);
        return;
    case 51:
        g_QuietClose = 1;
        if (hooks.cancelPopups) hooks.cancelPopups();
        if (frame) frame->PostMessage(WM_CLOSE);
        return;
    case 61:
        ExecFunctionNumber(1001);
        return;
    case 62:
        ExecFunctionNumber(1003);
        return;
    default:
        // 9, 63 and other numbers outside 10..62 are not the frame's; 28 and the
        // kinds whose windows are not built do nothing.
        return;
    }
}

// ---- Special analyses ----------------------------------------------------------------------------

namespace {

void GridPattern(UINT command) {
    if (NavActiveClass() != nav_class::kGrid) FindOrOpenView("Grid");
    SwitchView(1, 7);
    if (plat::Window* active = NavActiveView()) active->SendMessage(WM_COMMAND, command, 0);
}

// The active instrument, "601398" of market 1 when there is none; null when the
// store does not hold it.
const InstrumentRecord* ChartInstrument() {
    if (g_pStockDataManager == nullptr) return nullptr;
    const int idx = GetActiveViewStock();
    if (idx >= 0)
        if (const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(idx)) return r;
    return g_pStockDataManager->GetStockByCode("601398", 1);
}

void ChartPattern(const InstrumentRecord* r, bool jump, UINT command) {
    if (r == nullptr) return;
    GotoStock(CodeOf(r).c_str(), r->market, jump ? 1 : 0);
    if (plat::Window* active = NavActiveView()) active->PostMessage(WM_COMMAND, command, 0);
}

bool ExchangeStock(const InstrumentRecord* r) {
    return r != nullptr && (r->market == 0 || r->market == 1) && IsEquityCode(r->market, CodeOf(r).c_str());
}

void MainForceChart(bool windVane) {
    const InstrumentRecord* r = ChartInstrument();
    if (r == nullptr) return;
    if (!ExchangeStock(r)) {
        ShowMessage(FrameHwnd(),
                    windVane ? "当前品种无主力风向标数据,请切换到相应的深或沪市场的品种!"
                             : "当前品种无主力轨迹图数据,请切换到相应的深或沪市场的品种!",
                    MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    if (windVane) ChartPattern(r, false, 23294);
    else ChartPattern(r, true, r->market == 0 ? 23337 : 23336);
}

void ArbitrageMatrix() {
    int ok = 0;
    EnsureExtMarketConnected(1, &ok);
    const InstrumentRecord* r = nullptr;
    const int idx = GetActiveViewStock();
    if (g_pStockDataManager && idx >= StockDataManager::kExtBase) {
        const InstrumentRecord* a = g_pStockDataManager->GetRecordByIndex(idx);
        if (a && a->kind == 3) r = a;
    }
    if (r == nullptr && g_pStockDataManager) r = g_pStockDataManager->FindExtStock(47, "IFL0");
    ChartPattern(r, true, 23332);
}

}  // namespace

void ToggleDayWriteDisk() {
    if (!g_CanDown) return;
    g_DayWriteDisk = g_DayWriteDisk ? 0 : 1;
    if (!g_DayWriteDisk) return;
    // Only inside the home folder, following no link.
    plat::DeleteTree(plat::JoinPath(g_HomePath, "zst_cache"));
    plat::DeleteTree(plat::JoinPath(g_HomePath, "cache"));
    plat::DeleteMatching(plat::JoinPath(g_HomePath, "sz\\eday\\*.cah"));
    plat::DeleteMatching(plat::JoinPath(g_HomePath, "sh\\eday\\*.cah"));
}

void InstallFrameRequestCommands(plat::CommandTarget& frame) {
    frame.OnCommandId(33701, [] { GridPattern(7093); });
    frame.OnCommandId(33702, [] { GridPattern(7094); });
    frame.OnCommandId(33703, [] { GridPattern(7095); });
    frame.OnCommandId(33713, [] { GridPattern(7091); });
    frame.OnCommandId(33714, [] { GridPattern(7092); });
    frame.OnCommandId(33704, [] { SwitchView(5, 400); });
    frame.OnCommandId(33705, [] {
        if (NavActiveClass() != nav_class::kGrid) FindOrOpenView("Grid");
        if (plat::Window* active = NavActiveView()) {
            active->SendMessage(WM_COMMAND, 7090, 0);
            active->PostMessage(WM_COMMAND, 32863, 0);
        }
    });
    frame.OnCommandId(33706, [] { ChartPattern(ChartInstrument(), true, 23331); });
    frame.OnCommandId(33707, [] { MainForceChart(false); });
    frame.OnCommandId(33708, [] { MainForceChart(true); });
    frame.OnCommandId(33709, [] { ChartPattern(ChartInstrument(), true, 23332); });
    frame.OnCommandId(33710, [] { ChartPattern(ChartInstrument(), true, 23333); });
    frame.OnCommandId(33711, [] { ChartPattern(ChartInstrument(), true, 23332); });
    frame.OnCommandId(33712, [] { ArbitrageMatrix(); });
    frame.OnCommandId(541, [] { ToggleDayWriteDisk(); });
    frame.OnUpdate(541, [](plat::CmdUI& ui) {
        ui.Enable(g_CanDown != 0);
        ui.SetCheck(g_DayWriteDisk ? 1 : 0);
    });
}
