/*
 * Paints the main-force events that pass the chosen scope in a resizable popup, where a click
 * changes the scope or selects a row and a double click jumps to the stock. The scope, the row
 * count and the event vector are shared: FilterMainForceEvents refills the list, and painting, hit
 * testing and key handling work from it. New events, a scope click and a change of the active
 * stock all end in Refilter, the last by way of a posted UM_ALERT_FIRED. The scope outlives the
 * object in g_MainForceScope, the size in a file-level variable and the position in user.ini.
 */
#include "formula/deep_warn_dlg.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "comm/comm_globals.h"
#include "comm/main_frame_replies.h"
#include "controls/draw_helper.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/market_category_hooks.h"
#include "core/view_services.h"
#include "platform/bitmap.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/sysmetrics.h"
#include "res/event_mark_art.h"

namespace {

constexpr const char* kSection = "DeepWarnDlg";
constexpr UINT kCmdMonitorSettings = 1926;
plat::Size g_SavedSize{0, 0};

plat::DialogTemplate MonitorTemplate() {
    plat::DialogTemplate t;
    t.caption = "主力监控精灵";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME;
    t.size = plat::Size{330, 232};
    return t;
}

std::string UserIni() { return plat::JoinPath(g_HomePath, "user.ini"); }

}  // namespace

// The frame that owns the window, else the main window.
HWND DeepWarnDlg::MainWindow() const {
    if (plat::Window* owner = GetOwner()) return owner->GetSafeHwnd();
    return g_pMainFrame.load();
}

plat::Size DeepWarnSavedSize() { return g_SavedSize; }
void ResetDeepWarnSavedSize() { g_SavedSize = plat::Size{0, 0}; }

// The list is filtered here, before the window exists, so the first paint already has its rows. A
// remembered scope outside 0 to 3 falls back to 0, as there are four scope cells to choose from.
DeepWarnDlg::DeepWarnDlg(plat::Window* parent) : plat::Dialog(MonitorTemplate(), parent), scope_(g_MainForceScope) {
    if (scope_ < 0 || scope_ > 3) scope_ = 0;
    ReloadZdgBlockList();
    count_ = FilterMainForceEvents(events_, scope_, &current_);
}

DeepWarnDlg::~DeepWarnDlg() { g_MainForceScope = scope_; }

BOOL DeepWarnDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // The mark art holds no window icon of this window's own; the ticked box stands in.
    if (const plat::Icon* icon = EventMarkIcon(kIconTicked)) {
        SetIcon(*icon, true);
        SetIcon(*icon, false);
    }
    const plat::Rect work = plat::WorkArea();
    plat::Rect wr = GetWindowRect();
    int w = wr.Width(), h = wr.Height();
    if (g_SavedSize.cx > 0 && g_SavedSize.cy > 0) {
        w = g_SavedSize.cx;
        h = g_SavedSize.cy;
    }
    const std::string ini = UserIni();
    // With nothing stored the window goes near the bottom right: on a 1920 x 1040 work area at the
    // origin, a 330 x 232 window gets left 1920 - 330 - 208 = 1382 and top 1040 - 232 - 80 = 728.
    const int left = plat::GetProfileInt(ini, kSection, "left", work.right - w - 208);
    const int top = plat::GetProfileInt(ini, kSection, "top", work.bottom - h - 80);
    // A stored place counts only if part of the window stays within reach, which matters after a
    // change of screen. On a 1920-wide work area starting at 0, left may run from -179 to 1889.
    if (left > work.left - 180 && left < work.right - 30 && top > work.top - 80 && top < work.bottom - 30) {
        SetWindowPos(HWND_TOPMOST, left, top, w, h, SWP_SHOWWINDOW);
    }
    SetTimer(kRefilterTimer, 500);
    return TRUE;
}

// Runs after anything that can change the list. A selected index past the new end is dropped,
// since it would point at no row; one still in range is kept as an index and may now mean another
// event. No background erase is asked for because OnPaint covers the whole client area.
void DeepWarnDlg::Refilter() {
    st_.anchor = -1;
    count_ = FilterMainForceEvents(events_, scope_, &current_);
    if (st_.selected >= count_) st_.selected = -1;
    Invalidate(FALSE);
}

LRESULT DeepWarnDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_ALERT_FIRED) {
        Refilter();
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

void DeepWarnDlg::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    const plat::Rect client = GetClientRect();
    // Drawing goes to a bitmap first and reaches the screen in one copy, which avoids flicker. The
    // minimum of 1 keeps the bitmap valid when the client area has shrunk to nothing.
    plat::Bitmap bmp(std::max(1, client.Width()), std::max(1, client.Height()));
    plat::Dc mem(bmp);
    g_DrawHelper.FillBar(&mem, 0, 0, client.Width(), client.Height(), 6);
    mem.SetBkMode(TRANSPARENT);
    plat::Font* old = g_DrawHelper.SelectFont(&mem, 6);  // 12-pixel 宋体: two characters fit a 28-pixel tab
    DrawMainForceList(1, 0, count_, events_.data(), scope_, &mem, plat::Rect{0, 0, client.Width(), client.Height()},
                      st_);
    g_DrawHelper.RestoreFont(&mem, old);
    dc->BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    EndPaint(ps);
}

void DeepWarnDlg::OnSize(UINT type, int cx, int cy) {
    plat::Dialog::OnSize(type, cx, cy);
    Invalidate(FALSE);
}

void DeepWarnDlg::OnTimer(UINT_PTR id) {
    if (id != kRefilterTimer) return plat::Dialog::OnTimer(id);
    // Only the current-stock scope depends on the active view, so the half-second poll does
    // nothing in the others.
    if (scope_ != kScopeCurrent) return;
    const auto& active = GetMarketCategoryHooks().activeViewStock;
    const int now = active ? active() : -1;
    // Posting reuses the path of a fired alert, so the filtering happens in WindowProc and not
    // inside the timer call. A negative number means no active stock and leaves the list as it is.
    if (now >= 0 && now != current_) PostMessage(UM_ALERT_FIRED, 0, 0);
}

void DeepWarnDlg::OnLButtonDown(UINT flags, plat::Point p) {
    (void)flags;
    // The count, events, rectangle and state are the ones OnPaint draws with, so a click resolves
    // against what is on screen.
    const int hit = HitTestMainForceList(0, count_, events_.data(), p.x, p.y, ListRect(), st_);
    if (hit == kHitFloat) return;
    if (hit == kHitSettings) {
        if (HWND main = MainWindow()) plat::SendMessage(main, WM_COMMAND, kCmdMonitorSettings, 0);
        return;
    }
    // The four scope cells count downwards from kHitScopeFirst: a hit of kHitScopeFirst - 2
    // selects scope 2.
    if (hit <= kHitScopeFirst && hit >= kHitScopeFirst - 3) {
        scope_ = kHitScopeFirst - hit;
        // Cleared before filtering, because the old index belongs to the list of the previous
        // scope.
        st_.selected = -1;
        Refilter();
        return;
    }
    st_.selected = hit;
    Invalidate(FALSE);
}

void DeepWarnDlg::OnLButtonDblClk(UINT flags, plat::Point p) {
    (void)flags;
    const int hit = HitTestMainForceList(0, count_, events_.data(), p.x, p.y, ListRect(), st_);
    if (hit <= kHitScopeFirst) return;  // the tab cells
    st_.selected = hit;
    Invalidate(FALSE);
    // A double click off the rows still updates the selection above, but has no event to open.
    if (hit < 0 || hit >= count_) return;
    const MainForceEvent& e = events_[static_cast<std::size_t>(hit)];
    // The code field may fill all six bytes without a terminator, so its length is bounded before
    // it is used as a string.
    const std::string code(e.code, strnlen(e.code, 6));
    if (const auto& go = GetMainForceHooks().gotoStock) go(code.c_str(), e.market & 0xFF);
}

BOOL DeepWarnDlg::OnMouseWheel(UINT flags, int delta, plat::Point screen) {
    (void)flags;
    (void)screen;
    // The wheel becomes a page key. It has to be posted, not sent: only queued messages pass
    // through PreTranslateMessage, where the list handles keys.
    PostMessage(WM_KEYDOWN, delta >= 0 ? VK_PRIOR : VK_NEXT, 0);
    return TRUE;
}

bool DeepWarnDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.hwnd == GetSafeHwnd() || IsChild(plat::Window::FromHandle(msg.hwnd))) {
        if (msg.message == WM_KEYDOWN && count_ > 0) {
            const UINT vk = static_cast<UINT>(msg.wParam);
            if (MainForceListKey(st_, count_, vk)) {
                Invalidate(FALSE);
                return true;
            }
        }
        if (msg.message == WM_CHAR && count_ > 0) {
            unsigned ch = static_cast<unsigned>(msg.wParam);
            const bool typed = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                               ch == '.' || ch == '?' || ch == '`';
            if (typed) {
                // The backquote counts as a typed 0, so it is replaced before the character goes
                // on.
                if (ch == '`') ch = '0';
                // The active view opens its keyboard search on the character.
                if (plat::Window* view = CurrentView()) view->PostMessage(WM_CHAR, ch, msg.lParam);
                // The focus follows the first character, so the rest of the typing goes to the
                // main window and not to this list.
                if (plat::Window* main = plat::Window::FromHandle(MainWindow())) main->SetFocus();
                return true;
            }
        }
    }
    return plat::Dialog::PreTranslateMessage(msg);
}

void DeepWarnDlg::OnCancel() {
    // A minimized window reports a rectangle that is not its normal one, so neither size nor place
    // is kept then.
    if (!IsIconic()) {
        const plat::Rect wr = GetWindowRect();
        g_SavedSize = plat::Size{wr.Width(), wr.Height()};
        const std::string ini = UserIni();
        plat::WriteProfileString(ini, kSection, "left", std::to_string(wr.left));
        plat::WriteProfileString(ini, kSection, "top", std::to_string(wr.top));
    }
    KillTimer(kRefilterTimer);
    ShowWindow(SW_HIDE);
    // The window is only hidden here. The object must stay alive until the frame has received this
    // message, which carries its address.
    if (HWND main = MainWindow()) plat::PostMessage(main, UM_TOOL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(this), 0);
}
