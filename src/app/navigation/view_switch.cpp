/*
 * Turns numbers into view changes: function numbers, kind and parameter pairs, packed message
 * values and the frame's menu commands. ExecFunctionNumber and SwitchView are the two dispatchers.
 * Their work ends in a document view that is found or opened and then sent a message, or in a
 * command posted back to the frame, many of which are handled by the handlers
 * InstallViewSwitchCommands sets up. An instrument, browse list or report choice wanted from the
 * view left behind is read before the target opens, because opening a view changes the active one.
 * Automatic layout play keeps its own small state and advances on a frame timer.
 */
#include "app/navigation/view_switch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/navigation/layout_manager_dlg.h"
#include "app/navigation/frame_refresh.h"
#include "app/navigation/frame_rolling.h"
#include "app/navigation/layout_pages.h"
#include "app/navigation/settings_sheets.h"
#include "app/navigation/tool_windows.h"
#include "app/navigation/view_finder.h"
#include "app/login/login_config.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/main_frame_replies.h"
#include "controls/frame_hooks.h"
#include "controls/tabbed_bar.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/data_hooks.h"
#include "core/local_cache.h"
#include "core/message_box.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/formula_engine.h"
#include "libs/calc/calc_interface.h"
#include "modules/trade_bridge.h"
#include "core/chart_settings.h"
#include "options/after_hours_download_dlg.h"
#include "options/refresh_quotes_dlg.h"
#include "platform/command.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/window.h"
#include "units/layout/com_view2.h"
#include "units/views/unit_view.h"

// Instruments handed to the information views. ShowBasicData and ShowInfoView overwrite a slot
// only when the active view has an instrument, so otherwise the slot keeps its former one.
InfoSlot g_CjzxSlot, g_WebInfoSlot, g_TxtSlot, g_F11Slot;
// Negative until the first ShowBasicData, which makes it 0; parameter 802 also puts it back to 0,
// while 801 keeps the current value.
int g_TxtPage = -1;
// ShowReport sets both before it opens the history view; see there for how a report code splits
// into the two.
int g_HisReportKind = 0, g_HisReportSub = 0;
// While nonzero, ShowSidePaneTab sends the pane window no message and only switches the side bar
// page.
int g_RestorePane = 0;
int g_ViewSwitcherShown = 0;
// Set to 1 by ShowComPage when page 502 is asked for from a composite view in its analysis group;
// nothing here sets it back.
int g_AnalysisOrderBook = 0;

// Set by the frame's close checks and long computations (app/main_frame.h).
extern int g_CalcCancelled;

// One instance, built at the first call and shared through the reference. A hook may be unset, so
// callers test it before calling.
FrameNavHooks& GetFrameNavHooks() {
    static FrameNavHooks hooks;
    return hooks;
}

// Looked up from the stored handle at each call. The result can be null, so test it before posting
// messages or touching timers.
plat::Window* NavFrame() { return plat::Window::FromHandle(g_pMainFrame.load()); }

namespace {

// Room, in rows, of the buffers handed to ViewBrowseList.
constexpr int kMaxListed = 8000;

// Posted, not sent: the caller finishes first and the command runs later from the message loop.
// Code after this call can't count on its effect.
void PostFrameCommand(UINT id) {
    if (plat::Window* f = NavFrame()) f->PostMessage(WM_COMMAND, id, 0);
}

HWND FrameHwnd() {
    plat::Window* f = NavFrame();
    return f ? f->GetSafeHwnd() : nullptr;
}

// The active instrument's code and market; false when the active view shows none.
bool ActiveInstrument(std::string* code, int* market) {
    // The outputs are written only when every lookup succeeds, so on false the caller's values are
    // untouched.
    const int idx = GetActiveViewStock();
    if (idx < 0 || g_pStockDataManager == nullptr) return false;
    const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(idx);
    if (r == nullptr) return false;
    // The length is bounded by the array, since a code that fills the field has no terminating
    // zero.
    code->assign(r->code, strnlen(r->code, sizeof r->code));
    *market = r->market;
    return true;
}

// Finds or opens a view that then gets new content: the grid view's own
// activation must not ask for data a second time.
plat::Window* FindOrOpenForContent(const std::string& docName) { return FindOrOpenView(docName); }

bool IsCompositeClass(int cls) { return cls == nav_class::kCom || cls == nav_class::kCom2; }

// index is a position among all layout pages, system pages included; -1 means play hasn't shown a
// page yet.
struct PlayState {
    bool playing = false;
    int index = -1;
} g_Play;

// Clamped at each use, so a stored 0 plays at 2 seconds, and 3600 seconds times 1000 still fits
// the timer's UINT.
int PlaySeconds() { return std::clamp(g_PadPlaySeconds, 2, 3600); }

// System pages come first in the list, so user page j sits at SystemCount() + j.
int UserPageCount() { return g_LayoutPages.Count() - g_LayoutPages.SystemCount(); }

}  // namespace

// The 综合排名 window with a board command: the frame's hook when set, else ours.
void RunRankingBoard(UINT command) {
    if (GetFrameNavHooks().rankingBoard) GetFrameNavHooks().rankingBoard(command);
    else RunRankingCommand(command);
}

// Returns 1 after telling the user, which means the caller must stop; 0 means go on.
int RefusedInTerminalMode() {
    if (!GetChromeSettings().terminalMode) return 0;
    ShowMessage(FrameHwnd(), "此功能使用被限制!", MB_OK | MB_ICONEXCLAMATION, 0);
    return 1;
}

// Special page numbers are dealt with first. What is left goes to the composite view as page plus
// instrument (mode 2) when another kind of view shows one, or as the page alone (mode 1).
void ShowComPage(int page) {
    if (!CurrentViewValid()) return;
    plat::Window* active = NavActiveView();
    const int cls = DocClassOf(active);
    // 350 is another number for page 300.
    if (page == 350) {
        ShowComPage(300);
        return;
    }
    // A composite view already in its analysis group gets a command instead of a page change. From
    // other views 351 goes on below as an ordinary page.
    if (page == 351 && cls == nav_class::kCom && ViewPageGroup(active) == 2) {
        active->SendMessage(WM_COMMAND, 33035, 0);
        return;
    }
    if (page >= 150 && page <= 199) {
        // The 自选股 list's entry: a jump to it, nothing when the store no longer holds it.
        const std::vector<UserListEntry>& watched = ZxgEntries();
        // Page 150 is entry 0, so 152 is the third entry. The list can be shorter than the 50
        // numbers, hence the bounds test.
        const std::size_t i = static_cast<std::size_t>(page - 150);
        if (i >= watched.size() || g_pStockDataManager == nullptr) return;
        const UserListEntry& e = watched[i];
        if (g_pStockDataManager->GetIndexByCode(e.code.c_str(), e.market) < 0) return;
        GotoStock(e.code.c_str(), e.market, 1);
        return;
    }
    if (page == 502 && cls == nav_class::kCom && ViewPageGroup(active) == 2) g_AnalysisOrderBook = 1;
    // Period pages are asked for without an instrument, even when the active view has one.
    const bool periodPage = page == 8 || (page >= 801 && page <= 812);
    const int stock = ViewCurrentStock(active);
    // The composite view is left out because it already holds its instrument and needs only the
    // page. A custom-layout view does pass its instrument on.
    if (stock >= 0 && cls != nav_class::kCom && !periodPage) {
        // These three pages do nothing from a non-composite view with an instrument; from the
        // composite view, or with no instrument, they are shown.
        if (page == 16 || page == 17 || page == 30) return;
        const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetRecordByIndex(stock) : nullptr;
        if (r != nullptr) {
            const std::string code(r->code, strnlen(r->code, sizeof r->code));
            ShowInComView(2, code.c_str(), r->market, page);
            return;
        }
    }
    // Also reached when the index has no record in the store: the page is still shown, without an
    // instrument.
    ShowInComView(1, nullptr, 0, page);
}

// A custom-layout view switches its own chart. In a composite view groups 1 and 7 go to page 300;
// every other case goes to the intraday page, which is 508 with the tick chart on and 501 without.
void ToggleIntradayAnalysis() {
    plat::Window* active = NavActiveView();
    const int cls = DocClassOf(active);
    if (cls == nav_class::kCom2) {
        // Views are classified by class name, so one that counts as Com2 need not be a CComView2;
        // such a view is asked by message.
        if (auto* c2 = dynamic_cast<CComView2*>(active)) c2->SwitchChartPage();
        else active->SendMessage(UM_VIEW_QUERY, view_query::kSwitchChartPage, 0);
        return;
    }
    if (cls == nav_class::kCom) {
        const int group = ViewPageGroup(active);
        if (group == 1 || group == 7) {
            ShowComPage(300);
            return;
        }
    }
    ShowComPage(g_TickChartOn ? 508 : 501);
}

namespace {

void ShowGridCategory(int category) {
    if (category == 200) category = 201;
    plat::Window* active = NavActiveView();
    // A custom layout with a free grid unit shows the category in place, so the user stays on that
    // layout. Otherwise the grid view is found or opened for it.
    if (DocClassOf(active) == nav_class::kCom2 && ViewHasFreeGridUnit(active)) {
        active->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(category));
        return;
    }
    if (plat::Window* grid = FindOrOpenForContent("Grid"))
        grid->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(category));
}

void ShowBasicData(int which) {
    std::string code;
    int market = 0;
    // With no active instrument the slot keeps the last one, and basic data is shown for that.
    if (ActiveInstrument(&code, &market)) {
        g_TxtSlot.code = code;
        g_TxtSlot.market = market;
    }
    plat::Window* active = NavActiveView();
    // The active view and its list are taken before the Txt view opens, because opening makes Txt
    // the active view and the old list could no longer be asked for.
    std::vector<std::uint16_t> list(kMaxListed);
    const int n = ViewBrowseList(active, list.data(), kMaxListed);
    if (which == 802 || g_TxtPage < 0) g_TxtPage = 0;
    plat::Window* txt = FindOrOpenView("Txt");
    if (txt == nullptr) return;
    if (n > 0) {
        int pos = 0;
        const int idx = g_pStockDataManager && !g_TxtSlot.code.empty()
                            ? g_pStockDataManager->GetIndexByCode(g_TxtSlot.code.c_str(), g_TxtSlot.market)
                            : -1;
        // Finds the instrument's place in the list: with rows 7, 12, 9 and index 12, pos is 1. A
        // repeated row gives its last place. An index of -1 matches no unsigned row, so pos stays
        // 0.
        for (int i = 0; i < n; ++i)
            if (list[static_cast<std::size_t>(i)] == idx) pos = i;
        // The argument points into the local vector and the slot's string, so it must be sent and
        // not posted: the pointers hold only during the call.
        BrowseListArg a;
        a.list = list.data();
        a.count = n;
        a.current = pos;
        a.code = g_TxtSlot.code.c_str();
        a.market = g_TxtSlot.market;
        txt->SendMessage(UM_VIEW_QUERY, view_query::kSetBrowseList, reinterpret_cast<LPARAM>(&a));
    } else if (active != nullptr) {
        // Without a list, the view that was active before Txt opened is told to show the stock.
        active->SendMessage(UM_F10_SHOW_STOCK);
    }
}

bool ShowReport(int code) {
    if (FirstViewOfClass(nav_class::kHis) != nullptr) {
        if (plat::Window* active = NavActiveView()) active->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(code));
        return true;
    }
    // Codes above 400 need complete local data. A failed check still returns true, and no report
    // is opened.
    if (code > 400 && !CheckLocalDataComplete(FrameHwnd(), 0, 0, 0)) return true;
    // Codes 400 to 402 become kind 0 to 2 with sub 0; higher ones share kind 3. For example 401
    // gives kind 1, sub 0, and 405 gives kind 3, sub 2. Both values must be set before the view
    // opens.
    if (code > 402) {
        g_HisReportKind = 3;
        g_HisReportSub = code - 403;
    } else {
        g_HisReportKind = code - 400;
        g_HisReportSub = 0;
    }
    OpenViewByDocName("His");
    return true;
}

}  // namespace

// The result says whether the kind is a view kind, not whether a view was shown: kinds 1 to 7
// return 1 even if nothing could be opened. Kind 0 runs a function number and still returns 0.
int SwitchView(int kind, int param) {
    switch (kind) {
    case 0:
        ExecFunctionNumber(param);
        return 0;
    case 1:
        ShowGridCategory(param);
        return 1;
    case 2:
        ShowComPage(param);
        return 1;
    case 3:
        ShowBasicData(param);
        return 1;
    case 4:
        if (plat::Window* news = FindOrOpenView("News")) news->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(param));
        return 1;
    case 5:
        ShowReport(param);
        return 1;
    case 6:
        return 1;
    case 7:
        if (FirstViewOfClass(nav_class::kJj) != nullptr) {
            if (plat::Window* active = NavActiveView())
                active->SendMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(param));
        } else {
            OpenViewByDocName("Jj");
        }
        return 1;
    default:
        return 0;
    }
}

void ShowInfoView(int kind, bool showTab) {
    // Kind 5 has its own slot and view; all other kinds share the Cjzx pair. The slot is filled
    // before the view opens, while the old active view can still be asked for its instrument.
    InfoSlot& slot = kind == 5 ? g_WebInfoSlot : g_CjzxSlot;
    std::string code;
    int market = 0;
    if (ActiveInstrument(&code, &market)) {
        slot.code = code;
        slot.market = market;
    }
    FindOrOpenView(kind == 5 ? "WebInfo" : "Cjzx");
    if (showTab && GetFrameNavHooks().showBottomTab) GetFrameNavHooks().showBottomTab(kind);
}

void ShowSidePaneTab(int kind) {
    if (!g_RestorePane && GetViewServices().sidePaneWindow) {
        if (plat::Window* pane = GetViewServices().sidePaneWindow(1)) {
            // Kind 9 is posted, so the pane acts after this function has switched the page; for
            // other kinds the pane acts first.
            if (kind == 9) pane->PostMessage(UM_SHOW_INFO_FUNC);
            else pane->SendMessage(UM_SHOW_INFO_FUNC);
        }
    }
    // Without the hook the page is -1 and the side bar is left alone.
    const int page = GetFrameNavHooks().sidePanePage ? GetFrameNavHooks().sidePanePage(kind) : -1;
    if (page >= 0 && GetFrameHooks().showSideBarPage) GetFrameHooks().showSideBarPage(page);
}

// The low 32 bits of lp are packed differently for each kind. Information kinds pass the whole lp
// on to the view they have just opened.
void OnOpenFunction(int kind, LPARAM lp) {
    const auto value = static_cast<std::uint32_t>(lp);
    switch (kind) {
    case 0:
        // The high word is the kind and the low word the parameter: 0x000201F5 becomes
        // SwitchView(2, 501).
        SwitchView(static_cast<int>(value >> 16), static_cast<int>(value & 0xFFFF));
        return;
    case 1: {
        // 10000 is ignored. Other codes go to an active history view, else to the grid view.
        if (value == 10000) return;
        plat::Window* active = NavActiveView();
        if (DocClassOf(active) == nav_class::kHis) {
            active->SendMessage(UM_VIEW_LIST_CODE, static_cast<WPARAM>(value));
        } else if (plat::Window* grid = FindOrOpenForContent("Grid")) {
            grid->SendMessage(UM_VIEW_LIST_CODE, static_cast<WPARAM>(value));
        }
        return;
    }
    case 2: {
        if (value == 65535) return;
        const std::uint32_t hi = value >> 16, lo = value & 0xFFFF;
        plat::Window* active = NavActiveView();
        // High words 1 to 3 address the chart already on screen, with 3 sent as 0. If the active
        // view is neither composite nor custom layout, the request is dropped.
        if (hi >= 1 && hi <= 3) {
            if (IsCompositeClass(DocClassOf(active)))
                active->SendMessage(UM_CHART_PAGE_CODE, hi == 3 ? 0 : hi, static_cast<LPARAM>(lo));
            return;
        }
        // A value with no high word is a page from 20000 up, one with a high word of 4 or more a
        // page from 42000 up: 12 gives 20012, 0x00040005 gives 42005.
        ShowInComView(1, nullptr, 0, static_cast<int>(lo + (value <= 65535 ? 20000 : 42000)));
        return;
    }
    case 4: case 6: case 7: case 8:
        ShowInfoView(kind, true);
        // Asked for again after ShowInfoView, since the information view is now the active one.
        if (plat::Window* active = NavActiveView()) active->SendMessage(UM_SHOW_INFO_CONTENT, 0, lp);
        return;
    case 5:
        // A value with its top bit set opens the view without bringing up the bottom tab.
        ShowInfoView(5, static_cast<std::int32_t>(value) >= 0);
        if (plat::Window* active = NavActiveView()) active->SendMessage(UM_INFO_PAGE_2133, 0, lp);
        return;
    default:
        return;
    }
}

namespace {

void RunFormulaManager() {
    if (g_CalcCancelled) return;
    if (RefusedInTerminalMode()) return;
    if (g_pFormulaCalc == nullptr) return;
    // A zero result ends here. Otherwise each composite and custom-layout view is notified, not
    // just the active one.
    if (g_pFormulaCalc->PopupDlg(NavFrame(), 5) == 0) return;
    for (int i = 0; i < NavViewCount(); ++i) {
        plat::Window* v = NavViewAt(i);
        if (IsCompositeClass(DocClassOf(v))) v->SendMessage(UM_KLINE_2136);
    }
}

}  // namespace

namespace {

// The one-click order commands of the function numbers 1001 .. 1030, 0 none.
UINT OneClickCommand(int number) {
    // Numbers 1001 to 1009 map to scattered commands and need a table; 1003 gives 5102.
    static const UINT first[] = {5091, 5322, 5102, 5324, 5323, 5291, 5302, 5191, 5202};
    if (number >= 1001 && number <= 1009) return first[number - 1001];
    // The remaining groups run in steps of one: 1013 gives 5093, 1018 gives 5083, 1023 gives 5104
    // and 1028 gives 5114. 1010 lies in no group and gives 0.
    if (number >= 1011 && number <= 1015) return static_cast<UINT>(5091 + number - 1011);
    if (number >= 1016 && number <= 1020) return static_cast<UINT>(5081 + number - 1016);
    if (number >= 1021 && number <= 1025) return static_cast<UINT>(5102 + number - 1021);
    if (number >= 1026 && number <= 1030) return static_cast<UINT>(5112 + number - 1026);
    return 0;
}

// Grid trading with `lines` lines on the active composite view's instrument;
// on already, it goes off.
void GridTrading(int lines) {
    if (!CanUseOneClickOrder()) return;
    plat::Window* active = NavActiveView();
    if (!IsCompositeClass(DocClassOf(active))) return;
    const int idx = ViewCurrentStock(active);
    const InstrumentRecord* r = g_pStockDataManager && idx >= 0 ? g_pStockDataManager->GetRecordByIndex(idx) : nullptr;
    if (!IsTradableKind(r)) {
        ShowMessage(FrameHwnd(), "该品种不能进行此操作!", MB_OK | MB_ICONERROR, 0);
        return;
    }
    // The mode is a plain switch: if it is on, any line count turns it off. Asking for 3 lines
    // while 5 are shown clears them, and a second call is needed to get 3.
    if (g_ChartOrderMode) {
        g_ChartOrderMode = 0;
        g_ChartOrderCount = 0;
    } else {
        g_ChartOrderMode = 1;
        g_ChartOrderCount = static_cast<std::uint16_t>(lines);
    }
    // Repaints so the lines appear or vanish at once; FALSE leaves the background unerased.
    active->Invalidate(FALSE);
}

}  // namespace

// Number ranges are tested before the single numbers. The number is recorded first, so
// g_CurFunctionNo also holds numbers that turn out to do nothing.
void ExecFunctionNumber(int number) {
    g_CurFunctionNo = number;
    if (const UINT order = OneClickCommand(number)) {
        PostFrameCommand(order);
        return;
    }
    // The last digit is the line count: 1043 asks for 3 lines.
    if (number >= 1041 && number <= 1049) {
        GridTrading(number - 1040);
        return;
    }
    if (number >= 2000 && number < 2000 + kMaxLayoutPagesPerKind) {
        const int j = number - 2000;
        // 2000 is the first user page. A number beyond the existing pages is used up here without
        // effect.
        if (j < UserPageCount()) OpenLayoutPage(g_LayoutPages.SystemCount() + j);
        return;
    }
    if (number >= 81 && number <= 88) {
        // 81 becomes command 33103 and 88 becomes 33110.
        RunRankingBoard(static_cast<UINT>(number + 33022));
        return;
    }
    switch (number) {
    case 0: PostFrameCommand(nav_cmd::kHome); return;
    case 5: ToggleIntradayAnalysis(); return;
    case 9: PostFrameCommand(nav_cmd::kDrawTools); return;
    // These three don't follow the sum above: 89 would give 33111, but its command is 33112.
    case 89: case 811: case 812:
        RunRankingBoard(number == 89 ? 33112u : number == 811 ? 33113u : 33114u);
        return;
    case 904: PostFrameCommand(33034); return;
    case 905: PostFrameCommand(33030); return;
    case 906: PostFrameCommand(33154); return;
    case 907: PostFrameCommand(33177); return;
    case 908: PostFrameCommand(9100); return;
    case 909: PostFrameCommand(9002); return;
    case 800: PostFrameCommand(nav_cmd::kRecentLayout); return;
    case 900: PostFrameCommand(nav_cmd::kMultiStock); return;
    // Called directly, not posted: the kFormulaManager command itself runs function number 901, so
    // posting that command from here would go round without end.
    case 901: RunFormulaManager(); return;
    case 910: PostFrameCommand(33093); return;
    case 911: PostFrameCommand(33000); return;
    case 918: PostFrameCommand(33720); return;
    case 919: PostFrameCommand(33719); return;
    case 912: ShowMessage(FrameHwnd(), "Numera.dll模块装载失败!", MB_OK | MB_ICONEXCLAMATION, 0); return;
    case 913: PostFrameCommand(32979); return;
    case 917: PostFrameCommand(32161); return;
    case 914: PostFrameCommand(nav_cmd::kMeasure); return;
    case 915:
        // The notebook lives in the optional run-time module, which this build lacks.
        RefusedInTerminalMode();
        return;
    case 916: PostFrameCommand(33191); return;
    case 920:
        // Export is posted to the active view and not to the frame.
        if (plat::Window* active = NavActiveView()) active->PostMessage(WM_COMMAND, nav_cmd::kExport, 0);
        return;
    case 921: PostFrameCommand(nav_cmd::kScreenshot); return;
    case 924: PostFrameCommand(nav_cmd::kLayoutManager); return;
    case 925: PostFrameCommand(nav_cmd::kLayoutSwitchArea); return;
    case 930: PostFrameCommand(nav_cmd::kSystemSettings); return;
    case 931: PostFrameCommand(nav_cmd::kUserBlocks); return;
    case 932: PostFrameCommand(nav_cmd::kCommSettings); return;
    case 933: PostFrameCommand(9281); return;
    case 934: PostFrameCommand(nav_cmd::kDataTools); return;
    case 1000: PostFrameCommand(33029); return;
    case 1102: PostFrameCommand(624); return;
    case 1100: SwitchView(3, 801); return;
    case 1101: PostFrameCommand(nav_cmd::kInfoSystem); return;
    case 1103: PostFrameCommand(nav_cmd::kKeyIndex); return;
    default: return;
    }
}

// ---- Layout pages ------------------------------------------------------------------------------

void OpenLayoutPage(int page) {
    // An open Cjzx2 view is closed before the layout view is found or opened. page is a position
    // among all layout pages, or 10000 from NewBlankLayout.
    if (FirstViewOfClass(nav_class::kCjzx2) != nullptr) CloseOpenView("Cjzx2");
    if (plat::Window* com2 = FindOrOpenView("Com2")) com2->SendMessage(UM_LAYOUT_COMMAND, static_cast<WPARAM>(page));
}

void OpenRecentLayout() {
    if (plat::Window* f = NavFrame()) f->PostMessage(UM_SHOW_CONTROLBAR, 2, 0);
    // FindOpenView also activates what it finds, so an open layout view needs nothing more.
    // Otherwise the first user page is opened by a posted command.
    if (FindOpenView("Com2") != nullptr) return;
    if (UserPageCount() <= 0) {
        ShowMessage(FrameHwnd(), "无定制版面，请先新建至少一个定制版面", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    PostFrameCommand(nav_cmd::kUserPageFirst);
}

bool LayoutPlaying() { return g_Play.playing; }

// Shows the next marked user page and sets the timer again. It doesn't test the playing flag; its
// callers do that or set it beforehand.
void LayoutPlayStep() {
    const int n = g_LayoutPages.Count();
    const int s = g_LayoutPages.SystemCount();
    bool marked = false;
    for (int i = s; i < n && !marked; ++i)
        if (const LayoutPageInfo* e = g_LayoutPages.Entry(i)) marked = e->showFlag != 0;
    // With no marked page the timer isn't touched, so one already running keeps ticking and a page
    // marked later is picked up.
    if (!marked) return;
    plat::Window* frame = NavFrame();
    // Stopped while the page opens and started again at the end, so the interval counts from the
    // shown page and a changed setting takes effect at the next step.
    if (frame) frame->KillTimer(kLayoutPlayTimer);
    if (GetFrameNavHooks().cancelPopups) GetFrameNavHooks().cancelPopups();
    // One pass at most: a marked page exists, so the walk ends on one.
    int next = -1;
    // Walks round the whole list and passes over system pages. With 3 system and 4 user pages and
    // index 6, steps 1 to 3 land on 0 to 2 and step 4 on 3 if marked. Step n comes back to the
    // current page, so a single marked page is shown again.
    for (int step = 1; step <= n && next < 0; ++step) {
        const int i = ((g_Play.index < 0 ? -1 : g_Play.index) + step + n) % n;
        const LayoutPageInfo* e = g_LayoutPages.Entry(i);
        if (i >= s && e != nullptr && e->showFlag) next = i;
    }
    if (next < 0) return;
    // Stored before the page opens, so the next step goes on from here.
    g_Play.index = next;
    OpenLayoutPage(next);
    if (frame) frame->SetTimer(kLayoutPlayTimer, static_cast<UINT>(PlaySeconds()) * 1000u);
}

void ToggleLayoutPlay() {
    if (g_Play.playing) {
        // The flag and timer are cleared before the message, so no tick changes the page while it
        // is up.
        g_Play.playing = false;
        if (plat::Window* f = NavFrame()) f->KillTimer(kLayoutPlayTimer);
        ShowMessage(FrameHwnd(), "定制版面的自动播放已停止.", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    if (UserPageCount() <= 0) {
        ShowMessage(FrameHwnd(), "请先定义一些定制版面.", MB_OK | MB_ICONERROR, 0);
        return;
    }
    char text[256];
    std::snprintf(text, sizeof text,
                  "您是否想自动播放定制版面吗?(播放间隔:%d秒)\r\n\r\n您可以在[版面管理器]中设置播放的版面和间隔",
                  PlaySeconds());
    if (ShowMessage(FrameHwnd(), text, MB_YESNO | MB_ICONQUESTION, 0) != IDYES) return;
    // The first page is shown at once, not after an interval, and -1 starts the walk at the top of
    // the list.
    g_Play.playing = true;
    g_Play.index = -1;
    LayoutPlayStep();
}

void NewBlankLayout() {
    std::string error;
    plat::CreateFolders(UserLayoutFolder());
    // The one-unit file must be written before the page opens; if that fails, nothing opens and
    // nothing is reported.
    if (!plat::WriteFileReplace(UserLayoutFolder() + "tmp.spo", "[DEAFULTGP]\r\nUnitNum=1\r\n", &error)) return;
    OpenLayoutPage(10000);
    ShowMessage(FrameHwnd(),
                "穹岱汐(R)提示:\r\n\r\n新建版面时,请点右键进行操作,\r\n新建完毕后,选择'退出设置版面'",
                MB_OK | MB_ICONINFORMATION, 0);
}

void SetInitialLayout() {
    if (UserPageCount() <= 0) {
        ShowMessage(FrameHwnd(), "请先定义一些定制版面,才能设置初始版面!", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    // A configured home page rules out an initial layout. The menu item is greyed by the same two
    // tests; the messages serve other ways in.
    if (g_HasHomePage) {
        ShowMessage(FrameHwnd(), "当前系统中不允许设置初始版面!", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    InitialLayoutDlg dlg(NavFrame());
    dlg.DoModal();
}

// True means the tick was this timer's and needs no more handling. A late tick after play has
// stopped only removes the timer.
bool OnViewSwitchTimer(UINT_PTR id) {
    if (id != kLayoutPlayTimer) return false;
    if (g_Play.playing) LayoutPlayStep();
    else if (plat::Window* f = NavFrame()) f->KillTimer(kLayoutPlayTimer);
    return true;
}

// ---- The frame's commands ----------------------------------------------------------------------

int FilterFrameCommand(WPARAM wp, bool sideBarFullSize) {
    // WM_COMMAND packs the identifier in the low word and the notification code in the high word.
    const UINT id = static_cast<UINT>(wp & 0xFFFF), code = static_cast<UINT>((wp >> 16) & 0xFFFF);
    if (id == kCmdWindowArrange || id == kCmdWindowCascade || id == kCmdWindowTileHorz || id == kCmdWindowTileVert)
        return 1;
    // Code 0 covers menu items but not accelerators, which carry 1. Both globals must be set too;
    // otherwise the command gives 0.
    if (sideBarFullSize && id > 100 && code == 0 && g_MainHostOnline && g_MainFrameReady) return 2;
    return 0;
}

void RunAfterHoursDownload() {
    // Silent, since the same flag greys the menu command; a missing connection is explained to the
    // user.
    if (!g_CanDown) return;
    if (!g_MainHostOnline) {
        ShowMessage(FrameHwnd(), "请先连接到行情主站!", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    AfterHoursDownloadDlg dlg(NavFrame());
    dlg.DoModal();
}

void DispatchLink(const std::string& url) {
    if (url.empty()) return;
    if (GetFrameHooks().dispatchInternalUrl) GetFrameHooks().dispatchInternalUrl(NavFrame(), url, 0);
}

void OpenInBrowser(const std::string& url) {
    if (url.empty()) return;
    // Only a web address or an existing file goes to the opener, as one argument.
    std::string error;
    if (!plat::OpenWithDesktop(url, &error))
        ShowMessage(FrameHwnd(), ("不能打开页面:" + url + "\r\n" + error).c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
}

void InstallViewSwitchCommands(plat::CommandTarget& frame) {
    // Ranges map to pages by subtraction: 4301 to 4319 are pages 101 to 119.
    frame.OnCommandRange(4301, 4319, [](UINT id) { SwitchView(2, static_cast<int>(id) - 4200); });
    // 4330 is page 300, and 4331 to 4338 are pages 501 to 508.
    frame.OnCommandRange(4330, 4338, [](UINT id) { SwitchView(2, id == 4330 ? 300 : static_cast<int>(id) - 3830); });
    // Gives report codes 400 to 406.
    frame.OnCommandRange(33082, 33088, [](UINT id) { SwitchView(5, static_cast<int>(id) - 32682); });
    frame.OnCommandId(33768, [] { SwitchView(3, 802); });
    frame.OnCommandId(622, [] { SwitchView(3, 801); });
    frame.OnCommandId(570, [] { SwitchView(1, 16); });
    frame.OnCommandId(nav_cmd::kF5, [] { ToggleIntradayAnalysis(); });
    frame.OnCommandId(nav_cmd::kQuotes, [] { FindOrOpenView("Grid"); });
    frame.OnCommandId(32998, [] { FindOrOpenView("News"); });
    frame.OnCommandId(9281, [] { RunAfterHoursDownload(); });
    // The two configured web-link lists: the entry's address goes to the
    // internal address dispatcher as it stands.
    frame.OnCommandRange(34201, 34280, [](UINT id) {
        // Each list has 40 identifiers: 34243 is list 1, entry 2. The configured list may be
        // shorter, so the entry is checked before use.
        const int list = id >= 34241 ? 1 : 0;
        const std::size_t i = id - (list ? 34241u : 34201u);
        const auto& pages = GetChromeSettings().webPages[list];
        if (i >= pages.size() || pages[i].url.empty()) return;
        if (GetFrameHooks().dispatchInternalUrl) GetFrameHooks().dispatchInternalUrl(NavFrame(), pages[i].url, 0);
    });
    frame.OnUpdate(9281, [](plat::CmdUI& ui) { ui.Enable(g_CanDown != 0); });
    // Configured links through the internal address dispatcher, as they stand.
    frame.OnCommandId(9280, [] { DispatchLink(g_CorpWeb.empty() ? std::string() : "http://" + g_CorpWeb); });
    frame.OnCommandId(9282, [] { DispatchLink(g_ForumURL.empty() ? std::string() : "http://" + g_ForumURL); });
    // The two ends are fixed addresses; those between count from 2301, so 2305 is entry 4.
    frame.OnCommandRange(2300, 2321, [](UINT id) {
        if (id == 2300) DispatchLink(g_WebInfoURL);
        else if (id == 2321) DispatchLink(g_F11WebPageURL);
        else if (id - 2301 < g_ExternWebPages.size()) DispatchLink(g_ExternWebPages[id - 2301].url);
    });
    // Pages the desktop's browser opens.
    frame.OnCommandId(32970, [] { OpenInBrowser(g_HelpWebURL); });
    frame.OnCommandId(9299, [] { OpenInBrowser(g_UserGuideBtURL); });
    frame.OnCommandId(33308, [] {
        // The side pane is used only when web information is enabled and the pane has a page for
        // kind 5; otherwise the browser opens the address.
        const int page = GetFrameNavHooks().sidePanePage ? GetFrameNavHooks().sidePanePage(5) : -1;
        if (g_HasWebInfo && page >= 0) ShowSidePaneTab(5);
        else OpenInBrowser(g_WebInfoURL);
    });
    frame.OnCommandId(9278, [] {
        if (GetFrameHooks().showSystemState) GetFrameHooks().showSystemState(NavFrame());
    });
    frame.OnCommandId(33040, [] { SwitchView(2, 501); });
    frame.OnCommandId(33041, [] { SwitchView(2, 300); });
    frame.OnCommandId(33050, [] { SwitchView(2, 501); });
    frame.OnCommandId(nav_cmd::kHome, [] {
        if (plat::Window* f = NavFrame()) f->PostMessage(UM_SHOW_CONTROLBAR, 1, 0);
        // Without a home page the first registered view is brought forward; with no views, nothing
        // happens.
        if (g_HasHomePage) FindOrOpenView("HomePage");
        else if (RegisteredViewCount() > 0) ActivateViewFrame(RegisteredViewAt(0));
    });
    frame.OnCommandId(nav_cmd::kBack, [] {
        if (plat::Window* f = NavFrame()) f->SendMessage(UM_FRAME_HISTORY, 1, 0);
    });
    frame.OnCommandId(nav_cmd::kForward, [] {
        if (plat::Window* f = NavFrame()) f->SendMessage(UM_FRAME_HISTORY, 2, 0);
    });
    frame.OnCommandId(nav_cmd::kReports, [] {
        if (NavActiveClass() != nav_class::kHis) FindOrOpenView("His");
    });
    frame.OnCommandId(nav_cmd::kMultiStock, [] {
        plat::Window* active = NavActiveView();
        if (DocClassOf(active) == nav_class::kCom) {
            active->SendMessage(WM_COMMAND, nav_cmd::kMultiStock, 0);
            return;
        }
        // The browse list is saved before ShowComPage leaves this view. The rows get full size to
        // be written into, then are cut to the returned count, which must lie between 0 and
        // kMaxListed.
        g_LastGridList.rows.assign(kMaxListed, 0);
        g_LastGridList.count = ViewBrowseList(active, g_LastGridList.rows.data(), kMaxListed);
        g_LastGridList.rows.resize(static_cast<std::size_t>(g_LastGridList.count));
        g_LastGridList.current = ViewCurrentStock(active);
        ShowComPage(900);
    });
    frame.OnCommandId(33179, [] { SwitchView(2, 901); });
    frame.OnCommandId(32980, [] { SwitchView(2, 902); });
    frame.OnCommandId(32981, [] { SwitchView(2, 903); });
    frame.OnCommandRange(nav_cmd::kUserPageFirst, nav_cmd::kUserPageLast, [](UINT id) {
        const int j = static_cast<int>(id - nav_cmd::kUserPageFirst);
        // The range reserves more identifiers than there may be pages; those past the last page do
        // nothing.
        if (j < UserPageCount()) OpenLayoutPage(g_LayoutPages.SystemCount() + j);
    });
    frame.OnCommandRange(nav_cmd::kSystemPageFirst, nav_cmd::kSystemPageLast, [](UINT id) {
        const int i = static_cast<int>(id - nav_cmd::kSystemPageFirst);
        if (i < g_LayoutPages.SystemCount()) OpenLayoutPage(i);
    });
    frame.OnCommandId(nav_cmd::kRecentLayout, [] { OpenRecentLayout(); });
    frame.OnCommandId(nav_cmd::kPlayLayouts, [] { ToggleLayoutPlay(); });
    frame.OnUpdate(nav_cmd::kPlayLayouts, [](plat::CmdUI& ui) { ui.SetCheck(LayoutPlaying() ? 1 : 0); });
    frame.OnCommandId(nav_cmd::kNewBlankLayout, [] { NewBlankLayout(); });
    frame.OnCommandId(nav_cmd::kInitialLayout, [] { SetInitialLayout(); });
    frame.OnUpdate(nav_cmd::kInitialLayout, [](plat::CmdUI& ui) { ui.Enable(!g_HasHomePage && UserPageCount() > 0); });
    // Commands terminal mode forbids; outside it they belong to their own dialogs
    // (the frame puts the option sheet on kSystemSettings).
    for (UINT id : {nav_cmd::kSystemSettings, nav_cmd::kTradeSettings, nav_cmd::kNotebook})
        frame.OnCommandId(id, [] { RefusedInTerminalMode(); });
    frame.OnCommandId(nav_cmd::kUserBlocks, [] { RunUserBlockSheet(); });
    frame.OnCommandId(33093, [] { RunRadarSheet(); });
    frame.OnCommandId(33720, [] { RunConditionAlertSheet(); });
    frame.OnCommandId(33094, [] { ToggleRadar(); });
    frame.OnCommandId(33718, [] { ToggleConditionAlert(); });
    frame.OnUpdate(33094, [](plat::CmdUI& ui) { ui.SetCheck(g_WarnSwitch ? 1 : 0); });
    frame.OnUpdate(33718, [](plat::CmdUI& ui) { ui.SetCheck(g_TjWarnSwitch ? 1 : 0); });
    // Goes through the function number, so g_CurFunctionNo is recorded as if it had been typed.
    frame.OnCommandId(nav_cmd::kFormulaManager, [] { ExecFunctionNumber(901); });
    InstallToolWindowCommands(frame);
    InstallFrameRefreshCommands(frame);
    InstallRollingCommands(frame);
    // Grid commands of the category, ranking, block and extended-market menus.
    auto toGrid = [](UINT id) {
        // The identifier is passed on unchanged, and only after the grid view exists to receive
        // it.
        if (plat::Window* grid = FindOrOpenForContent("Grid")) grid->SendMessage(WM_COMMAND, id, 0);
    };
    frame.OnCommandRange(30001, 30300, toGrid);
    frame.OnCommandRange(31977, 32002, toGrid);
    frame.OnCommandRange(32845, 32877, toGrid);
    frame.OnCommandRange(36901, 37300, toGrid);
    frame.OnCommandRange(9300, 9364, toGrid);
    // Posted, unlike the ranges above, so this handler returns before the grid acts on the
    // command.
    frame.OnCommandRange(7090, 7095, [](UINT id) {
        if (plat::Window* grid = FindOrOpenForContent("Grid")) grid->PostMessage(WM_COMMAND, id, 0);
    });
}

// Fills the service table through which other code reaches this navigation. The frame's command
// handlers are installed separately, by InstallViewSwitchCommands.
void InstallViewSwitch() {
    InstallViewFinder();
    InstallFrameRefreshServices();
    ViewServices& s = GetViewServices();
    s.switchView = [](int kind, int param) { return SwitchView(kind, param); };
    s.showSidePaneTab = [](int kind) { ShowSidePaneTab(kind); };
    s.isViewSwitcherShown = [] { return g_ViewSwitcherShown != 0; };
}
