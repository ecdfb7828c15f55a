/*
 * Hosts one quote-grid unit in a view. Window messages, keys and mouse input become calls on the
 * unit, and menu commands are bound to handlers in the constructor. The unit object exists from
 * construction, but its Create runs in OnCreate, which sets the `created` flag that OnSize tests
 * before it passes a rectangle on. OnInitialUpdate then gives the unit its first list, taken from
 * the options once NormalizeFirstList has corrected them. WindowProc uses two message tables to
 * decide whether the default handling runs after the unit.
 */
#include "units/views/grid_view.h"

#include <algorithm>

#include "blocks/mark_text_dlg.h"
#include "blocks/marks.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/refresh_jobs.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "controls/frame_hooks.h"
#include "controls/sidebar_hooks.h"
#include "controls/tooltips.h"
#include "controls/view_colors.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/frame_messages.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/market_categories.h"
#include "core/message_box.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "grid/grid_dialogs.h"
#include "grid/grid_services.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"
#include "units/views/view_print.h"

PLAT_IMPLEMENT_DYNCREATE(CGridView, plat::View)

namespace {

// Timers of the grid view, forwarded to the unit while the view is active.
constexpr UINT_PTR kTimerRefresh = 1, kTimerAutoPage = 2, kTimerPaint = 3, kTimerRelated = 30583,
                   kTimerRelatedStock = 30584;

// Messages passed to the unit only, and those passed on to the default handling too.
constexpr UINT kUnitOnly[] = {0x8B4, UM_CONTAINER_SHOW_STOCK, 0x2329, 0x85B, UM_OPEN_GRID_VIEW, UM_VIEW_RELOAD,
                              0x851, 0x852, 0x1A59, 0x17BB, 0x17C5, 0x17CF};
constexpr UINT kUnitThenDefault[] = {6045, UM_RELOAD_GRID_TABS, UM_BLOCKS_CHANGED};

constexpr const char* kRestricted = "此功能使用被限制!";
constexpr const char* kConnectMainHost = "请先连接到行情主站!";

// A negative index, 0xFFFF and a missing data manager all give null, so callers have to test the
// result. Indexes from kExtBase up are looked up in the extended store with their value unchanged.
InstrumentRecord* RecordOf(int runningIndex) {
    if (!g_pStockDataManager || runningIndex < 0 || runningIndex == 0xFFFF) return nullptr;
    return runningIndex >= StockDataManager::kExtBase ? g_pStockDataManager->GetExtStockByIndex(runningIndex)
                                                      : g_pStockDataManager->GetStockByIndex(runningIndex);
}

// Block-index ranges of the initial list: first id, last id and the number of
// entries that exist.
struct BlockRange {
    int first, last, count;
};
// The tests run upwards, so each one needs only its upper bound: 450 fails the first and is caught
// by the second as 400..499. The last line takes whatever is left, so the caller has to keep ids
// below 3300.
BlockRange RangeOf(int block) {
    // Without a category manager the count is 0, which NormalizeFirstList treats as an empty
    // range.
    auto classes = [](int list) { return g_pCategoryManager ? g_pCategoryManager->GetCategoryCount(list) : 0; };
    if (block < 400) return {0, 399, g_UserBlockCount};
    if (block < 500) return {400, 499, kRegionBlockCount};
    if (block < 600) return {500, 599, classes(g_UseSWHY ? 3 : 1)};
    if (block < 1000) return {600, 999, g_ConceptBlockCount};
    if (block < 1400) return {1000, 1399, g_StyleBlockCount};
    if (block < 1800) return {1400, 1799, g_IndexBlockCount};
    if (block < 2200) return {1800, 2199, g_LocalIndexCount};
    if (block < 2700) return {2200, 2699, classes(0)};
    if (block < 2900) return {2700, 2899, classes(2)};
    return {2900, 3299, classes(4)};
}

}  // namespace

// Corrects both values in place. Category -1 means that the block id names the list; with another
// category the block id carries no meaning and is reset to -1.
void CGridView::NormalizeFirstList(int* category, int* blockId) {
    int c = *category, b = *blockId;
    if (c == 19) c = 6;
    if (c == -1) {
        if (b < 0) b = 0;
        if (b >= 3300) {
            c = 6;
            b = -1;
        } else {
            const BlockRange r = RangeOf(b);
            // The cap at the width of the range keeps a corrected id from running into the next
            // one: 130 entries for 500..599 count as 100, so the highest id stays 599.
            const int count = std::min(r.count, r.last - r.first + 1);
            // An id past the existing entries moves to the last one. With 20 entries in
            // 1000..1399, id 1050 becomes 1000 + 20 - 1 = 1019.
            if (count >= 1 && b >= r.first + count) b = r.first + count - 1;
            // An empty range falls back to category 6. Ids 400 to 599 are exempt and keep category
            // -1 even when their count is 0.
            if ((b < 400 || b >= 600) && count < 1) c = 6;
        }
    } else {
        b = -1;
    }
    // This comes last so that it overrides whatever the options and the range checks produced.
    if (g_HKVersion || g_DZVersion) {
        c = 15;
        b = -1;
    }
    *category = c;
    *blockId = b;
}

// The command handlers capture `this` and reach the unit through unit_, which the initializer list
// has filled before they are registered.
CGridView::CGridView() : unit_(std::make_unique<QuoteGridUnit>(nullptr)) { RegisterCommands(); }

// The unit is deleted while the window may still exist. Code that runs on window destruction, such
// as OnDestroy, therefore has no unit to call.
CGridView::~CGridView() {
    unit_.reset();
    if (IsWindow()) DestroyWindow();
}

int CGridView::OnCreate(plat::CreateParams& cp) {
    if (plat::View::OnCreate(cp) == -1) return -1;
    // The unit starts with an empty rectangle and gets its real one from OnSize, which sends
    // nothing until `created` is set.
    unit_->Create(0, this, plat::Rect{}, 0);
    created = 1;
    SetTimer(kTimerRefresh, static_cast<UINT>(GetRefreshInterval(0)));
    // The option is in seconds and the timer in milliseconds, so 10 becomes 10000.
    SetTimer(kTimerAutoPage, static_cast<UINT>(g_AutoPageTime * 1000));
    SetTimer(kTimerPaint, 3000);
    SetTimer(kTimerRelated, 12000);
    SetTimer(kTimerRelatedStock, 100);
    return 0;
}

void CGridView::OnSize(UINT type, int cx, int cy) {
    plat::View::OnSize(type, cx, cy);
    if (created) unit_->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(0, 0), UnitRectLParam(cx, cy));
}

void CGridView::OnTimer(UINT_PTR id) {
    // The grid refreshes only while it is seen: as the active view.
    if (CurrentView() != this) return;
    unit_->ProcessMsg(WM_TIMER, static_cast<UINT>(id), 0);
}

// Reporting the background as erased avoids the flicker of a clear before each paint. In return,
// areas that the unit does not paint keep their old pixels.
BOOL CGridView::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void CGridView::OnDestroy() {
    // Set before anything else, because OnActivateView skips its toolbar and unit work for a
    // closing view.
    closing = 1;
    if (const auto& remove = GetViewServices().removeView) remove(this);
    plat::View::OnDestroy();
}

void CGridView::OnKeyDown(UINT vk, UINT repeat, UINT flags) { unit_->OnKeyDown(vk, repeat, flags); }
void CGridView::OnKeyUp(UINT vk, UINT repeat, UINT flags) { unit_->OnKeyUp(vk, repeat, flags); }

// Drops clicks outside the grid rectangle, whose right and bottom edges are exclusive. The point
// is packed as in a Windows mouse message, x in the low word and y in the high word: (10, 2)
// becomes 2 * 65536 + 10 = 131082.
void CGridView::PassClick(UINT unitMsg, plat::Point p) {
    const plat::Rect r = unit_->GetGridRect();
    if (p.x < r.left || p.x >= r.right || p.y < r.top || p.y >= r.bottom) return;
    unit_->ProcessMsg(unitMsg, 0, static_cast<int>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))));
}

void CGridView::OnLButtonDown(UINT flags, plat::Point p) {
    plat::View::OnLButtonDown(flags, p);
    PassClick(WM_LBUTTONDOWN, p);
}
void CGridView::OnLButtonUp(UINT, plat::Point p) { PassClick(WM_LBUTTONUP, p); }
void CGridView::OnLButtonDblClk(UINT, plat::Point p) { PassClick(WM_LBUTTONDBLCLK, p); }
void CGridView::OnRButtonUp(UINT, plat::Point p) { PassClick(WM_RBUTTONUP, p); }

// Moves are not limited to the grid rectangle as clicks are, so the unit also hears of the pointer
// after it has left the grid.
void CGridView::OnMouseMove(UINT, plat::Point p) {
    unit_->ProcessMsg(WM_MOUSEMOVE, 0, static_cast<int>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y))));
}

// Sends the unit a complete key stroke, down and up, so that the wheel and commands 6001 and 6002
// page exactly as the keyboard does.
void CGridView::PageKey(UINT vk) {
    unit_->OnKeyDown(vk, 1, 0);
    unit_->OnKeyUp(vk, 1, 0);
}

BOOL CGridView::OnMouseWheel(UINT, int delta, plat::Point) {
    // One message turns one page, however large the delta is: 240 pages up once, just like 120.
    PageKey(delta >= 0 ? VK_PRIOR : VK_NEXT);
    return TRUE;
}

void CGridView::OnInitialUpdate() {
    plat::View::OnInitialUpdate();
    if (const auto& add = GetViewServices().addView) add(kRegistryTitle, this);
    if (g_pToolTipManager) g_pToolTipManager->AddTool(this, "", nullptr, 0);
    // The correction works on local copies, so the stored options keep their values and only the
    // unit sees the valid pair.
    int category = g_FirstGPType, block = g_FirstBlockFlag;
    NormalizeFirstList(&category, &block);
    unit_->SetList(block, category, 0, 0, 0);
}

void CGridView::OnActivateView(bool activate, plat::View* activated, plat::View* deactivated) {
    if (const auto& note = GetViewServices().noteActivation) note(activate ? 1 : 0, this);
    plat::View::OnActivateView(activate, activated, deactivated);
    const HWND frame = g_pMainFrame.load();
    if (activate && !closing) {
        plat::SendMessage(frame, UM_UPDATE_TOOLBAR, 0, 0);
        if (const auto& info = GetViewServices().setActiveViewInfo) info("Grid", "行情报价", "");
        if (unit_->ListMode() != 2) unit_->NoteViewActivated();
        // The flag is global and is cleared by the first grid view activated from a different
        // view. With no previous view, or with this view itself as the previous one, it stays set
        // for a later activation.
        if (deactivated && deactivated != this && g_GridColumnsDirty) {
            g_GridColumnsDirty = 0;
            unit_->RequestData();
        }
    }
    // Runs on deactivation too. It is posted, so the frame handles it after the current activation
    // change has returned.
    plat::PostMessage(frame, UM_BLOCKS_CHANGED, 0, 0);
}

void CGridView::OnDraw(plat::Dc&) {
    // The old hot spots go before the unit paints; removing them afterwards would also take away
    // any that painting adds.
    if (g_pToolTipManager) g_pToolTipManager->RemoveHotSpots(this);
    unit_->ProcessMsg(UNIT_PAINT, 0, 0);
}

void CGridView::Refresh(int mode) {
    Invalidate(FALSE);
    unit_->Refresh(mode);
}

// Tries twice. The first call may bring the host online by itself; if it does not, the main host
// must be online before the second call, which has to return 1. `ok` starts at 1, so it stops the
// second attempt only if the first call clears it.
bool CGridView::EnsureExtHost() {
    int ok = 1;
    EnsureExtMarketConnected(1, &ok);
    if (g_ExtHostOnline.load()) return true;
    if (!g_MainHostOnline) {
        ShowMessage(GetSafeHwnd(), kConnectMainHost, MB_ICONINFORMATION);
        return false;
    }
    // A connect dialog that already ran and failed is not shown a second time.
    if (!ok) return false;
    return EnsureExtMarketConnected(0, &ok) == 1;
}

LRESULT CGridView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    const UINT w = static_cast<UINT>(wp);
    const int l = static_cast<int>(lp);
    switch (msg) {
    // Each request draws a new id. It is published in the global and also kept in requestCounter,
    // which OnReplyHook is given when a reply arrives.
    case UM_ALLOC_REQUEST_ID: g_RequestSeqId = NextRequestId(&requestCounter, 1); return 0;
    case UM_GRID_TITLE_CHANGED: {
        const std::string& title = unit_->GetTitle();
        if (const auto& set = GetViewServices().setViewTitle) set(title, this);
        if (plat::FrameWnd* f = GetParentFrame()) f->SetWindowText(std::string(kRegistryTitle) + "-" + title);
        return 0;
    }
    case UM_REPLY_ARRIVED:
        unit_->OnReplyHook(requestCounter, wp == 1 ? 1 : 0);
        return plat::View::WindowProc(msg, wp, lp);
    default: break;
    }
    // Only messages that have no case above get here. For the first table the unit's result is
    // returned; for the second it is dropped and the default handling supplies the result.
    for (UINT m : kUnitOnly)
        if (msg == m) return unit_->ProcessMsg(msg, w, l);
    for (UINT m : kUnitThenDefault)
        if (msg == m) {
            unit_->ProcessMsg(msg, w, l);
            return plat::View::WindowProc(msg, wp, lp);
        }
    return plat::View::WindowProc(msg, wp, lp);
}

bool CGridView::PreTranslateMessage(plat::Msg& msg) {
    // Escape leaves a sub list by opening page 0 of the current tab group, with the same message
    // that the tab commands send.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE && unit_->InSubList()) {
        unit_->ProcessMsg(GRID_TAB_PAGE, static_cast<UINT>(unit_->TabGroup()), 0);
        return true;
    }
    if (msg.message == WM_CHAR && !noCharacters) {
        if (const auto& spirit = GetSideBarHooks().showKeyboardSpirit) {
            BOOL open = FALSE;
            // The keyboard hook goes first, so '-', tab and space reach the unit only when the
            // hook is absent or declines the character.
            if (spirit(&msg, this, &open, 0)) return true;
        }
        if (msg.wParam == '-' || msg.wParam == '\t' || msg.wParam == ' ') {
            unit_->ProcessMsg(WM_CHAR, static_cast<UINT>(msg.wParam), 0);
            return true;
        }
    }
    // Returning true ends these messages here, before they are dispatched to the window.
    if (msg.message >= 0xFEA && msg.message <= 0x101C) {
        unit_->ProcessMsg(msg.message, static_cast<UINT>(msg.wParam), static_cast<int>(msg.lParam));
        return true;
    }
    if (g_pToolTipManager) g_pToolTipManager->RelayEvent(&msg);
    return plat::View::PreTranslateMessage(msg);
}

// ---- Commands --------------------------------------------------------------------------------

void CGridView::OnStatRow(UINT id) {
    // Ids 33744 to 33748 stand for rows 0 to 4. Quotes are requested only when the toggle returns
    // nonzero, while the repaint happens in both cases.
    if (unit_->ToggleStatRow(static_cast<int>(id - 33744))) RefreshMarketQuotes(120, g_HasDS);
    unit_->ProcessMsg(UNIT_PAINT, 0, 0);
}

void CGridView::OnStatWeight() {
    const std::uint16_t before = g_GridHZType;
    StatWeightDlg dlg(this);
    if (dlg.DoModal() == IDOK && g_GridHZType != before) unit_->ProcessMsg(UNIT_PAINT, 0, 0);
}

void CGridView::OnMarkCommand(UINT id) {
    InstrumentRecord* r = RecordOf(unit_->GetCurrentStock());
    if (r) {
        // Ids 33752 to 33761 give marks 1 to 10. The text mark needs its dialog confirmed first; a
        // cancel leaves the record as it was.
        const int n = static_cast<int>(id - 33751);
        if (n == kTextMark) {
            CMarkTextDlg dlg(r, this);
            if (dlg.DoModal() == IDOK) SetStockMarkText(r, dlg.text);
        } else {
            SetStockMark(r, n);
        }
    }
    unit_->ProcessMsg(UNIT_PAINT, 0, 0);
}

bool CGridView::PrintView() {
    if (!ConfirmPrintBackground(this)) return false;
    printOptions.landscape = true;
    // The refresh has to come before the capture, because the picture is taken from the client
    // area as it then stands.
    unit_->Refresh(2);
    printPicture_ = CaptureClientPicture(*this);
    return PrintPictureOnPage(printPicture_, printOptions);
}

void CGridView::RegisterCommands() {
    using plat::CmdUI;
    auto toUnit = [this](UINT id) { unit_->ProcessMsg(WM_COMMAND, id, 0); };
    for (UINT id : {559u, 7010u, 33092u, 115u}) OnCommandId(id, [toUnit, id] { toUnit(id); });
    // List and column commands.
    static constexpr std::pair<UINT, UINT> kListRanges[] = {
        {32792, 32798}, {40001, 40505}, {32845, 32877}, {9123, 9154},   {9170, 9173},   {31977, 32002},
        {35501, 35900}, {36000, 36499}, {36500, 36599}, {36600, 36799}, {36801, 36900}, {36901, 37300},
        {37301, 37700}, {37701, 38100}, {38101, 38500}, {39401, 39600}, {39601, 40000},
    };
    for (const auto& [first, last] : kListRanges)
        OnCommandRange(first, last, [this, toUnit](UINT id) {
            // In list modes other than 2 this command goes to the current stock through the frame
            // hook and never reaches the unit, even when there is no stock or no hook.
            if (id == 32792 && unit_->ListMode() != 2) {
                const InstrumentRecord* r = RecordOf(unit_->GetCurrentStock());
                if (const auto& go = GetFrameHooks().gotoStock; r && go) go(r->code, r->market, 0);
                return;
            }
            toUnit(id);
        });
    OnCommandRange(20001, 21600, [this](UINT id) {
        // The id packs the tab group and the page: 20345 - 20001 = 344 gives group 3, page 44.
        unit_->ProcessMsg(GRID_TAB_PAGE, (id - 20001) / 100, static_cast<int>((id - 20001) % 100));
    });
    OnCommandRange(7090, 7095, [toUnit](UINT id) {
        if (id == 7094 && !CheckLocalDataComplete(nullptr, 0, 0, 0)) return;
        toUnit(id);
    });
    auto extCommand = [this, toUnit](UINT id) {
        if (EnsureExtHost()) toUnit(id);
    };
    OnCommandRange(9300, 9364, extCommand);
    OnCommandRange(30001, 30300, extCommand);
    OnCommandRange(33744, 33748, [this](UINT id) { OnStatRow(id); });
    OnCommandId(33749, [this] { OnStatWeight(); });
    OnCommandId(33233, [this, toUnit] {
        if (GetChromeSettings().terminalMode) {
            ShowMessage(GetSafeHwnd(), kRestricted, MB_ICONEXCLAMATION, 0);
            return;
        }
        toUnit(33233);
    });
    OnCommandId(6001, [this] { PageKey(VK_PRIOR); });
    OnCommandId(6002, [this] { PageKey(VK_NEXT); });
    OnCommandId(33751, [this] {
        if (InstrumentRecord* r = RecordOf(unit_->GetCurrentStock())) SetStockMark(r, 0);
    });
    OnCommandRange(33752, 33761, [this](UINT id) { OnMarkCommand(id); });
    OnCommandRange(57607, 57608, [this](UINT) { PrintView(); });
    OnCommandId(57609, [this] {
        // Pending paints are carried out now, before the print confirmation and the capture.
        UpdateWindow();
        PrintView();
    });

    // ---- Command states ----
    auto blockCheck = [this](UINT first, UINT last, int base) {
        // Ticks the entry whose offset in the command range equals the block's offset from `base`.
        // For 9123 with base 400, block 405 ticks 9128. A list chosen by category ticks none.
        OnUpdateRange(first, last, [this, first, base](CmdUI& ui) {
            ui.SetCheck(unit_->Category() == -1 && static_cast<int>(ui.Id() - first) == unit_->BlockId() - base ? 1 : 0);
        });
    };
    blockCheck(9123, 9154, 400);
    blockCheck(36500, 36599, 500);
    blockCheck(36801, 36900, 500);
    blockCheck(37301, 37700, 600);
    blockCheck(37701, 38100, 1000);
    blockCheck(38101, 38500, 1400);
    blockCheck(39401, 39600, 3300);
    blockCheck(35501, 35900, 1800);
    blockCheck(36000, 36499, 2200);
    blockCheck(36901, 37300, 0);
    blockCheck(30001, 30300, 3500);
    OnUpdateRange(32845, 32877, [this](CmdUI& ui) {
        ui.SetCheck(static_cast<int>(ui.Id() - 32845) == unit_->Category() ? 1 : 0);
    });
    OnUpdateRange(9300, 9364, [this](CmdUI& ui) {
        // Extended categories are the market slot plus 50, so category 53 ticks the entries whose
        // slot is 3.
        ui.SetCheck(GetExtMarketSlot(static_cast<int>(ui.Id() - 9300)) == unit_->Category() - 50 ? 1 : 0);
    });
    // Without sorting every list is 分类行情(不排名).
    OnUpdateRange(31977, 32002, [this](CmdUI& ui) {
        ui.Enable(unit_->Category() < 300);
        ui.SetCheck(ui.Id() == 31977 ? 1 : 0);
    });
    OnUpdate(115, [this](CmdUI& ui) { ui.SetCheck(unit_->AutoPageTurn() ? 1 : 0); });
    OnUpdateRange(33744, 33748, [this](CmdUI& ui) { ui.SetCheck(unit_->StatRow(static_cast<int>(ui.Id() - 33744)) > 0 ? 1 : 0); });
    OnUpdateRange(33752, 33761, [this](CmdUI& ui) {
        const InstrumentRecord* r = RecordOf(unit_->GetCurrentStock());
        ui.SetCheck(r && r->mark == static_cast<int>(ui.Id() - 33751) ? 1 : 0);
    });
    OnUpdateRange(32792, 32798, [](CmdUI& ui) { ui.Enable(true); });
}

void InstallAnalysisViews() {
    InstallGridServices();
    // The receiver is registered under a class name and is handed a plain window; the cast turns a
    // call for another kind of window into a no-op.
    SetViewColorReceiver("CGridView", [](plat::Window& view) {
        if (auto* grid = dynamic_cast<CGridView*>(&view)) grid->Refresh(1);
    });
}
