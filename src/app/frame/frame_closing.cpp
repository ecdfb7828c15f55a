/*
 * Runs the main frame's shutdown in a fixed order. OnClose first asks the questions that can still
 * stop the close, then marks the program as closing, copies bar states and window position into
 * globals, closes the views, saves, and only then releases services and destroys the window.
 * CloseViewFrames does the walk over the views, and CloseOffersDownload decides on the download
 * question. Each stage reached is noted in closeSteps_.
 */
#include "app/frame/frame_closing.h"

#include "app/frame/frame_create.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "app/startup/exit_confirm_dlg.h"
#include "app/startup/shared_state.h"
#include "comm/comm_globals.h"
#include "comm/refresh_jobs.h"
#include "comm/supervision.h"
#include "controls/frame_hooks.h"
#include "core/bar_files.h"
#include "core/mine_titles.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "libs/info/info_lib.h"
#include "platform/frame.h"
#include "platform/tray.h"

const char* const kCloseDownloadText =
    "退出前,您是否要下载补全日线数据?\n\n(选股,报表分析,日线以上周期精确复权和脱机浏览等功能需要日线数据,如果不使用这些功能,不必下载)";

bool CloseOffersDownload(int minuteOfDay, bool codeTablesStale, int lastDayFileDate, int dataDate) {
    // Both limits are exclusive: minute 945 alone is not late, 946 is, and at minute 600 the stale
    // flag decides. Equal dates mean the local files are up to date, so nothing is offered.
    const bool late = minuteOfDay > 945 || (minuteOfDay > 585 && codeTablesStale);
    return late && lastDayFileDate < dataDate;
}

void CloseViewFrames() {
    g_OpenViews.SetFrozen(true);
    for (int i = g_OpenViews.GetCount() - 1; i >= 0; --i) {
        plat::Window* v = g_OpenViews.GetAt(i);
        if (v == nullptr) continue;
        auto* view = dynamic_cast<plat::View*>(v);
        plat::FrameWnd* frame = view ? view->GetParentFrame() : nullptr;
        // Closing goes through the parent frame, so that the frame leaves together with its view;
        // a view without a living frame is destroyed directly. SendMessage waits, so one close has
        // run before the next begins.
        if (frame != nullptr && frame->IsWindow()) frame->SendMessage(WM_CLOSE);
        else if (v->IsWindow()) v->DestroyWindow();
    }
    g_OpenViews.SetFrozen(false);
    g_OpenViews.Clear();
}

void CMainFrame::OnClose() {
    closeSteps_.clear();
    // A cancelled calculation abandons this close. Resetting g_ExitOnError lets a later close ask
    // its questions again.
    if (g_CalcCancelled) {
        g_ExitOnError = 0;
        return;
    }
    if (!g_QuietClose && !g_ExitOnError && g_HasPopTip) {
        ExitConfirmDlg dlg(this);
        dlg.DoModal();
        // Cancelling returns before anything has been taken down, so the program simply goes on.
        if (dlg.choice == ExitConfirmDlg::kCancel) return;
        g_RestartOnExit = dlg.choice == ExitConfirmDlg::kRelogin ? 1 : 0;
    }
    if (!g_RestartOnExit && !g_QuietClose && !g_ExitOnError && g_CanDown && g_NotifyDownLoad) {
        plat::SystemTime t;
        const int minute = GetAdjustedLocalTime(t);
        if (CloseOffersDownload(minute, g_CodeTablesStale != 0, GetLastDayFileDate(nullptr, 0), g_DataDate)) {
            closeSteps_.push_back("download offer");
            const auto& confirm = GetDataHooks().confirmAfterHoursDownload;
            // The result is not used: whatever the user answers, the close continues.
            if (confirm) confirm(hwnd(), kCloseDownloadText);
        }
    }
    // The companion program ends itself on TYPE:11.
    if (GetFrameStartSwitches().companionProgram) {
        closeSteps_.push_back("companion told");
        if (const auto& launch = GetFrameHooks().launchTradeClient) launch(g_AppPath + kCompanionProgram, "TYPE:11");
    }
    if (INFO_IsConnect()) INFO_DisConnect();
    // From here on there is no way back: every path runs down to DestroyWindow. The global pointer
    // goes first, so that code testing it no longer finds the frame.
    g_pMainFrame = nullptr;
    g_MainFrameReady = 0;
    g_Closing = 1;
    // Keeps user input away from the frame while its parts are being released.
    EnableWindow(FALSE);
    closeSteps_.push_back("closing");
    PostRegisteredMessage(kRegExitGetmsg, 1, 0);
    if (GetChromeSettings().whichScreen > 0) PostRegisteredMessage(kRegCloseClient, 0, 0);
    closeSteps_.push_back("broadcasts");
    // Child windows of a hidden frame count as not visible, and reading them then would store
    // every bar as switched off.
    if (IsWindowVisible()) {
        // The bars as the user leaves them; an auto-hidden toolbar keeps its option.
        if (!g_AutoHideToolBar) g_bToolBarShow = toolbar_.IsWindow() && toolbar_.IsVisible() ? 1 : 0;
        g_bStatusBarShow = status_.IsWindow() && status_.IsWindowVisible() ? 1 : 0;
        // Creation chrome: the side bar, the assistant area and the drawing tools.
        g_bTreeShow = SideBar().IsWindow() && SideBar().IsWindowVisible() ? 1 : 0;
        g_bRestShow = AssistArea().IsWindow() && AssistArea().IsWindowVisible() ? 1 : 0;
        if (SideBar().IsWindow()) g_LastTreeSel = SideBar().GetCurSel();
        if (AssistArea().IsWindow()) g_LastRestSel = AssistArea().GetCurSel();
        g_bDrawToolBarShow = DrawTools().IsWindow() && DrawTools().IsWindowVisible() ? 1 : 0;
        // The drawing tools float: where their small frame stands is their place.
        if (DrawTools().IsWindow() && DrawTools().IsFloating()) {
            const plat::Rect r = DrawTools().GetTopLevel()->GetWindowRect();
            g_DrawToolPos_x = r.left;
            g_DrawToolPos_y = r.top;
        }
        closeSteps_.push_back("bar states");
    }
    // The window rectangle: none when maximised, so that the next start maximises.
    if (!IsZoomed() && !IsIconic() && g_EmbedTabSel != 2) {
        const plat::Rect r = GetWindowRect();
        g_SaveMainRect_Left = r.left;
        g_SaveMainRect_Top = r.top;
        g_SaveMainRect_Right = r.right;
        g_SaveMainRect_Bottom = r.bottom;
    } else {
        g_SaveMainRect_Left = g_SaveMainRect_Top = g_SaveMainRect_Right = g_SaveMainRect_Bottom = 0;
    }
    // The hot keys are registered for this window, so they are given back while it still exists.
    for (const HotKey& k : hotKeys_) UnregisterHotKey(k.id);
    hotKeys_.clear();
    StopOptionalModules();
    CloseViewFrames();
    closeSteps_.push_back("views closed");
    // Must follow the blocks above, which put the bar states and the window rectangle into the
    // globals.
    SaveOnClose();
    closeSteps_.push_back("saved");
    INFO_Uninit();
    FreeInfoMineCaches();
    // The clipboard chain goes on without the frame.
    if (ClipboardWatching()) {
        SetClipboardWatch(false);
        closeSteps_.push_back("clipboard chain left");
    }
    // The tray icon of a frame minimised to the tray.
    if (g_Min2Tray && Modes().TrayIconShown()) {
        plat::TrayIconData icon;
        icon.hwnd = hwnd();
        icon.id = kTrayIconId;
        plat::ShellNotifyIcon(NIM_DELETE, icon);
        closeSteps_.push_back("tray icon removed");
    }
    // The session loop may still read the waiting notice: it stops first.
    StopUserSessionThread(5000);
    FreeUserSessionRecord();
    closeSteps_.push_back("session freed");
    // Last, because the steps above still use the window handle, among them the removal of the
    // tray icon.
    DestroyWindow();
}

// Can be called twice: the pointer is nulled and the flag cleared after the first run. The hot key
// is given back only while there is still a window it belongs to.
void CMainFrame::ReleaseFrameObjects() {
    if (g_pRefreshJobs != nullptr) {
        g_pRefreshJobs->Clear();
        delete g_pRefreshJobs;
        g_pRefreshJobs = nullptr;
    }
    if (timers_.ctrlPopupOpen) {
        timers_.ctrlPopupOpen = false;
        if (IsWindow()) UnregisterHotKey(1002);
    }
}
