/*
 * Keeps one modeless window per tool kind in a slot table and wires menu commands and view
 * messages to it. OpenToolWindow reuses the slot's window or makes one through MakeWindow, and the
 * callers then send it their own message or command. Closing takes two steps: the window posts
 * UM_TOOL_WINDOW_CLOSED to the frame, and OnToolWindowClosed empties the slot, destroys the window
 * and deletes the object. Each slot holds both pointer and handle, so a window that vanished
 * unannounced is noticed before it is used. The two Install functions hook all this into the frame
 * and the dialogs at start.
 */
#include "app/navigation/tool_windows.h"

#include <array>
#include <cstdio>

#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "blocks/user_blocks.h"
#include "comm/comm_dialogs.h"
#include "comm/comm_globals.h"
#include "core/data_hooks.h"
#include "core/frame_messages.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "blocks/user_blocks.h"
#include "comm/main_frame_replies.h"
#include "formula/deep_warn_dlg.h"
#include "formula/main_force_settings_dlg.h"
#include "app/login/login_state.h"
#include "grid/online_popularity_dlg.h"
#include "formula/condition_select_dlg.h"
#include "info/pop_ie_dlg.h"
#include "platform/command.h"
#include "quotes/kqs_set_dlg.h"
#include "quotes/seat_track_dlg.h"

namespace {

constexpr int kSlots = static_cast<int>(ToolWindow::Count);
// The two arrays share the ToolWindow value as index and are filled and cleared together. The
// handle lets a stored pointer be checked through Window::FromHandle without touching the object,
// which may be gone.
std::array<plat::Window*, kSlots> g_Slots{};
std::array<HWND, kSlots> g_SlotHandles{};

// Indexed by ToolWindow, so the order must follow the enum. Entries 18 to 20 are PopPageA to
// PopPageC, which have empty titles here because ShowPopupPage sets their captions from the page
// pair.
const char* const kTitles[kSlots] = {"综合排名",     "条件选股",     "定制选股",   "智能选股",         "插件选股",
                                     "综合选股",     "探索最佳指标", "dudid",      "dudid",            "经纪席位追踪",
                                     "主力监控精灵", "在线人气",     "深沪权息查询", "最近浏览品种",     "所属板块",
                                     "个股对指数的贡献度", "股票组合计算", "网络流量统计", "", "", "", "深度查询"};

plat::DialogTemplate PlaceholderTemplate(const std::string& title) {
    plat::DialogTemplate t;
    t.caption = title;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
    t.size = plat::Size{320, 200};
    t.AddStatic(0xFFFF, title, plat::Rect{10, 10, 310, 30});
    return t;
}

// Compares pointers only and never looks into the window, so it also takes a pointer whose object
// no longer exists. Null matches no slot, although closed slots hold null.
int SlotOf(plat::Window* w) {
    for (int i = 0; i < kSlots; ++i)
        if (w != nullptr && g_Slots[static_cast<std::size_t>(i)] == w) return i;
    return -1;
}

// Empties the slot without destroying or deleting anything; that is left to the caller.
void Forget(int i) {
    g_Slots[static_cast<std::size_t>(i)] = nullptr;
    g_SlotHandles[static_cast<std::size_t>(i)] = nullptr;
}

HWND FrameHwnd() {
    plat::Window* f = NavFrame();
    return f ? f->GetSafeHwnd() : nullptr;
}

// The window of a slot, made anew: the built ones, else a stand-in.
plat::Dialog* MakeWindow(ToolWindow kind) {
    if (kind == ToolWindow::TrafficStats) return new CTrafficStatDlg(NavFrame());
    if (kind == ToolWindow::MainForceMonitor) return new DeepWarnDlg(NavFrame());
    if (kind == ToolWindow::ConditionSelect) return new CConditionSelectDlg(NavFrame());
    // (kind, flag, value) of the pop-up browsers of 0x884, 0x885 and 0x886.
    if (kind == ToolWindow::PopPageA) return new CPopIEDlg(NavFrame(), 0, 1, 0);
    if (kind == ToolWindow::PopPageB) return new CPopIEDlg(NavFrame(), 0, 1, 1);
    if (kind == ToolWindow::PopPageC) return new CPopIEDlg(NavFrame(), 0, 0, 0);
    if (kind == ToolWindow::PopStockPage) return new CPopIEDlg(NavFrame(), 1, 0, 0);
    if (kind == ToolWindow::OnlinePopularity) return new COnlinePopularityDlg(NavFrame());
    if (kind == ToolWindow::SeatTracking) return new CSeatTrackDlg(NavFrame());
    // The large warrant book belongs to the desktop, the others to the frame.
    plat::Window* owner = kind == ToolWindow::WarrantBookLarge ? nullptr : NavFrame();
    // Reached by the kinds that no line above has built, among them both warrant books.
    return new ToolWindowPlaceholder(kTitles[static_cast<int>(kind)], owner);
}

}  // namespace

const char* ToolWindowTitle(ToolWindow kind) {
    const int i = static_cast<int>(kind);
    return i >= 0 && i < kSlots ? kTitles[i] : "";
}

ToolWindowPlaceholder::ToolWindowPlaceholder(const std::string& title, plat::Window* owner)
    : plat::Dialog(PlaceholderTemplate(title), owner) {}

// Commands other than OK and Cancel are recorded and reported as handled. Those two go on to the
// base class, which is how closing still works.
BOOL ToolWindowPlaceholder::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = static_cast<UINT>(wp & 0xFFFF);
    if (id != IDOK && id != IDCANCEL) {
        commands.push_back(id);
        return TRUE;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

LRESULT ToolWindowPlaceholder::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Private messages from WM_USER up to 0x7FFF are recorded and answered with 1. WM_COMMAND lies
    // below that range, so it goes to the base class and comes back through OnCommand.
    if (msg >= WM_USER && msg < 0x8000) {
        messages.push_back({msg, wp, lp});
        return 1;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

void ToolWindowPlaceholder::OnCancel() {
    // A modeless window does not end itself: the frame destroys it, after this
    // handler has returned (posted: the object is deleted there).
    ShowWindow(SW_HIDE);
    // The pointer travels as wParam and is matched against the slots on arrival, so a message for
    // a window already forgotten has no effect.
    if (plat::Window* f = NavFrame()) f->PostMessage(UM_TOOL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(this), 0);
}

plat::Window* ToolWindowOf(ToolWindow kind) {
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= kSlots) return nullptr;
    plat::Window* w = g_Slots[static_cast<std::size_t>(i)];
    // The handle must still lead to the same object. If the window is gone, or its handle now
    // belongs to another one, the slot is emptied and the pointer is not returned; the next open
    // then makes a new window.
    if (w != nullptr && plat::Window::FromHandle(g_SlotHandles[static_cast<std::size_t>(i)]) != w) {
        Forget(i);  // gone without telling the frame
        return nullptr;
    }
    return w;
}

// An open window is returned with `created` false and is only restored when minimised, so a caller
// that needs fresh content must send it itself.
plat::Window* OpenToolWindow(ToolWindow kind, bool* created) {
    if (created) *created = false;
    const int i = static_cast<int>(kind);
    if (i < 0 || i >= kSlots) return nullptr;
    if (plat::Window* w = ToolWindowOf(kind)) {
        if (w->IsIconic()) w->ShowWindow(SW_RESTORE);
        return w;
    }
    plat::Dialog* dlg = MakeWindow(kind);
    // The owner is chosen by the same rule as in MakeWindow: none for the large warrant book, the
    // frame otherwise. On failure the object is deleted here, as no slot holds it yet.
    if (!dlg->CreateModeless(kind == ToolWindow::WarrantBookLarge ? nullptr : NavFrame())) {
        delete dlg;
        return nullptr;
    }
    dlg->ShowWindow(SW_SHOW);
    // Filled only once creation has succeeded, because the handle does not exist before that.
    g_Slots[static_cast<std::size_t>(i)] = dlg;
    g_SlotHandles[static_cast<std::size_t>(i)] = dlg->GetSafeHwnd();
    if (created) *created = true;
    return dlg;
}

void RunMainForceSettings() {
    CMainForceSettingsDlg dlg(NavFrame());
    dlg.DoModal();
    // Both lists are read again after the dialog, whatever its result, and before the views are
    // notified, so they filter with the new blocks. The notices are posted and handled once this
    // function has returned to the message loop.
    ReloadUserBlockLists();
    ReloadZdgBlockList();
    if (CurrentViewValid())
        if (plat::Window* v = CurrentView()) v->PostMessage(UM_ALERT_FIRED, 0, 0);
    if (plat::Window* w = ToolWindowOf(ToolWindow::MainForceMonitor)) w->PostMessage(UM_ALERT_FIRED, 0, 0);
}

bool OnToolWindowClosed(WPARAM window) {
    auto* w = reinterpret_cast<plat::Window*>(window);
    const int i = SlotOf(w);
    // A second notice for the same window finds no slot and stops here, so the object is deleted
    // only once.
    if (i < 0) return false;
    // Only a window still alive under its handle is touched.
    const bool alive = plat::Window::FromHandle(g_SlotHandles[static_cast<std::size_t>(i)]) == w;
    // The slot is emptied before the window is destroyed, so code that runs during the destruction
    // already sees the tool as closed.
    Forget(i);
    if (alive && w->IsWindow()) w->DestroyWindow();
    // Runs for a window that has already vanished too: its handle is no longer used, but the
    // object still has to be freed.
    delete w;
    return true;
}

void DestroyToolWindows() {
    // Goes through the same path as a single close, so slots end empty and a close notice still
    // waiting in the queue finds nothing to delete.
    for (int i = 0; i < kSlots; ++i)
        if (plat::Window* w = g_Slots[static_cast<std::size_t>(i)]) OnToolWindowClosed(reinterpret_cast<WPARAM>(w));
}

// Asks ToolWindowOf rather than the slots, so a screening window that vanished unannounced does
// not block the others.
bool OtherScreeningOpen(ToolWindow kind) {
    for (ToolWindow k : {ToolWindow::ConditionSelect, ToolWindow::CustomSelect, ToolWindow::SmartSelect,
                         ToolWindow::ComboSelect})
        if (k != kind && ToolWindowOf(k) != nullptr) return true;
    return false;
}

void RunRankingCommand(UINT command) {
    UINT board = command;
    // Menu ids are mapped to board numbers in two runs: 33103 to 33111 become 3001 to 3009, and
    // 33112 to 33114 become 3012 to 3014. Ids from 3000 to 3200 are boards already and pass
    // unchanged; anything else is dropped by the range check.
    if (command >= 33103 && command <= 33111) board = 3000 + (command - 33102);
    else if (command >= 33112 && command <= 33114) board = 3012 + (command - 33112);
    if (board < 3000 || board > 3200) return;
    // The window gets its board every time, also when it was open already.
    if (plat::Window* w = OpenToolWindow(ToolWindow::Ranking)) w->SendMessage(WM_COMMAND, board, 0);
}

void ShowStockBlocks(WPARAM stock, LPARAM lp) {
    // Checked before opening, so an unknown instrument does not leave an empty window behind.
    if (g_pStockDataManager == nullptr || g_pStockDataManager->GetRecordByIndex(static_cast<int>(stock)) == nullptr)
        return;
    if (plat::Window* w = OpenToolWindow(ToolWindow::StockBlocks)) w->SendMessage(UM_SHOW_STOCK_BLOCKS, stock, lp);
}

void ShowIndexContribution(WPARAM wp) {
    bool created = false;
    // The message goes out on every call; lParam tells a window made just now from one that
    // already shows something.
    if (plat::Window* w = OpenToolWindow(ToolWindow::IndexContribution, &created))
        w->SendMessage(UM_SHOW_INDEX_CONTRIB, wp, created ? 1 : 0);
}

void ShowSeatTracking(WPARAM stock) {
    // The connection is tested before a window is opened, so without the host the user sees only
    // the message naming the market.
    if (!g_ExtHostOnline.load()) {
        char text[160];
        std::snprintf(text, sizeof text, "没有连接%s，请先连接!", g_FundMarketName.c_str());
        ShowMessage(FrameHwnd(), text, MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    if (plat::Window* w = OpenToolWindow(ToolWindow::SeatTracking)) w->SendMessage(UM_SHOW_SEAT_TRACK, stock, 0);
}

void ShowWarrantBook() {
    if (!g_MainHostOnline) {
        ShowMessage(FrameHwnd(), "请先连接行情主站!", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    if (!g_Level2Mode) {
        ShowMessage(FrameHwnd(), "高级行情版本才支持此功能!", MB_OK | MB_ICONINFORMATION, 0);
        return;
    }
    OpenToolWindow(g_KQS_Use10 ? ToolWindow::WarrantBookSmall : ToolWindow::WarrantBookLarge);
}

namespace {
// Only a newly made window gets the address of the active instrument. An open one keeps its page,
// even if the active instrument has changed since.
void ShowStockPage(WPARAM reload) {
    const int stock = GetActiveViewStock();
    if (stock < 0) return;
    bool created = false;
    auto* w = dynamic_cast<CPopIEDlg*>(OpenToolWindow(ToolWindow::PopStockPage, &created));
    if (w == nullptr) return;
    if (created) {
        w->SetCaption("深度查询");
        w->SetUrl(g_DepthQueryURL, stock);
        w->Navigate();
    }
    const int cls = NavActiveClass();
    // The class is that of the active view after the browser was opened; both composite kinds
    // count as suitable and are left as they are.
    if (reload == 1 && cls != nav_class::kCom && cls != nav_class::kCom2) FindOrOpenView("Com");
    if (plat::Window* f = NavFrame()) f->SetActiveWindow();
}
}  // namespace

void ShowPopupPage(UINT msg, WPARAM reload) {
    if (msg == UM_POPUP_STOCK_PAGE) {
        ShowStockPage(reload);
        return;
    }
    const ToolWindow kind = msg == UM_POPUP_PAGE_A   ? ToolWindow::PopPageA
                            : msg == UM_POPUP_PAGE_B ? ToolWindow::PopPageB
                            : msg == UM_POPUP_PAGE_C ? ToolWindow::PopPageC
                                                     : ToolWindow::Count;
    // Count stands for a message that belongs to no pop-up page, and nothing is opened for it.
    if (kind == ToolWindow::Count) return;
    // PopPageC uses pair 0, while PopPageA and PopPageB share pair 1.
    const PopPage& pair = g_PopPages[kind == ToolWindow::PopPageC ? 0 : 1];
    bool created = false;
    auto* w = dynamic_cast<CPopIEDlg*>(OpenToolWindow(kind, &created));
    // An open window is loaded again only when `reload` is 1; otherwise the restore done by
    // OpenToolWindow is all that happens.
    if (w == nullptr || (!created && reload != 1)) return;
    w->SetCaption(pair.caption);
    // The pair's address is bound to no instrument, hence -1 where ShowStockPage passes a stock
    // index.
    w->SetUrl(pair.url, -1);
    w->Navigate();
}

void InstallToolWindowServices() {
    // Builds one callback per sequence kind. The frame hook is looked up when the callback runs,
    // not here, so it may be set after this installation.
    auto receiver = [](int kind) {
        return [kind](plat::Window* w) {
            if (GetFrameNavHooks().setReplyReceiver) GetFrameNavHooks().setReplyReceiver(kind, w);
        };
    };
    COnlinePopularityDlg::SetReceiverHook(receiver(COnlinePopularityDlg::kSeqKind));
    COnlinePopularityDlg::SetLevel2Mode2Hook([] { return g_Level2Mode2 != 0; });
    CSeatTrackDlg::SetReceiverHook(receiver(CSeatTrackDlg::kSeqKind));
}

void InstallToolWindowCommands(plat::CommandTarget& frame) {
    // Screening hits written to a block are shown in the quote grid (9001 to a
    // free grid of the custom-layout view, else to the grid view).
    GetBlocksHooks().showBlockInGrid = [](int block) {
        // A composite layout view without a free grid does not qualify, so the hits then go to a
        // grid view that is found or opened. The frame takes the focus afterwards, even when no
        // target was found.
        plat::Window* active = NavActiveView();
        plat::Window* target = DocClassOf(active) == nav_class::kCom2 && ViewHasFreeGridUnit(active)
                                   ? active
                                   : FindOrOpenView("Grid");
        if (target) target->SendMessage(9001, static_cast<WPARAM>(block), static_cast<LPARAM>(-1));
        if (plat::Window* f = NavFrame()) f->SetFocus();
    };
    // `excludes` marks the four kinds OtherScreeningOpen knows; the plug-in screening and the best
    // indicator search neither block the others nor are greyed by them.
    const struct {
        UINT id;
        ToolWindow kind;
        bool excludes;
    } screens[] = {{33030, ToolWindow::ConditionSelect, true}, {33154, ToolWindow::CustomSelect, true},
                   {33177, ToolWindow::SmartSelect, true},     {9100, ToolWindow::PluginSelect, false},
                   {9002, ToolWindow::ComboSelect, true},      {33034, ToolWindow::BestIndicator, false}};
    for (const auto& s : screens) {
        // Copied so that the handlers can capture it by value: they outlive this function, and
        // with it the table on its stack.
        const ToolWindow kind = s.kind;
        frame.OnCommandId(s.id, [kind] {
            // The test is repeated here although the menu item is greyed, since a command can
            // arrive without the menu. The kind's own open window does not count as another, so
            // the command restores it.
            if (!OtherScreeningOpen(kind) || kind == ToolWindow::PluginSelect || kind == ToolWindow::BestIndicator)
                OpenToolWindow(kind);
        });
        if (s.excludes) frame.OnUpdate(s.id, [kind](plat::CmdUI& ui) { ui.Enable(!OtherScreeningOpen(kind)); });
    }
    frame.OnCommandRange(3000, 3200, [](UINT id) { RunRankingCommand(id); });
    frame.OnCommandRange(33103, 33114, [](UINT id) { RunRankingCommand(id); });
    frame.OnCommandId(1927, [] { OpenToolWindow(ToolWindow::MainForceMonitor); });
    frame.OnCommandId(1926, [] { RunMainForceSettings(); });
    // Goes through ToolWindowOf at every call, so the reply code gets a null handle once the
    // window is closed.
    GetMainFrameReplyHooks().mainForceMonitor = [] {
        plat::Window* w = ToolWindowOf(ToolWindow::MainForceMonitor);
        return w ? w->GetSafeHwnd() : nullptr;
    };
    GetMainForceHooks().gotoStock = [](const char* code, int market) { GotoStock(code, market, 0); };
    frame.OnCommandId(32160, [] {
        // Tested at run time as well as in the update handler, so the command does nothing while
        // the main host is offline.
        if (g_MainHostOnline) OpenToolWindow(ToolWindow::OnlinePopularity);
    });
    frame.OnUpdate(32160, [](plat::CmdUI& ui) { ui.Enable(g_MainHostOnline != 0); });
    frame.OnCommandId(32161, [] { OpenToolWindow(ToolWindow::DividendQuery); });
    frame.OnCommandId(32162, [] { OpenToolWindow(ToolWindow::RecentStocks); });
    frame.OnCommandId(32979, [] { OpenToolWindow(ToolWindow::StockSetCalc); });
    frame.OnCommandId(32921, [] {
        // Shown every time, also when it is open already (its close only hides it).
        if (plat::Window* w = OpenToolWindow(ToolWindow::TrafficStats)) w->ShowWindow(SW_SHOW);
    });
    frame.OnCommandId(34392, [] {
        // Posted to the frame instead of calling ShowSeatTracking here; -1 opens the window
        // without a given seat.
        if (plat::Window* f = NavFrame()) f->PostMessage(UM_SHOW_SEAT_TRACK, static_cast<WPARAM>(-1), 0);
    });
    frame.OnCommandId(33661, [] { ShowWarrantBook(); });
    frame.OnCommandId(33660, [] {
        // Both books are sent Cancel before the settings dialog opens, so neither stays on screen
        // with the old settings; kinds that are not open are skipped.
        for (ToolWindow k : {ToolWindow::WarrantBookLarge, ToolWindow::WarrantBookSmall})
            if (plat::Window* w = ToolWindowOf(k)) w->SendMessage(WM_COMMAND, IDCANCEL, 0);
        KQSSetDlg dlg(NavFrame());
        dlg.DoModal();
    });
}
