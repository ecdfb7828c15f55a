// The end of the main frame's start (posted by its creation), the start home
// page, the upgrade check after login and the product upgrader.
#include "app/frame/frame_start.h"

#include <cstdio>
#include <string>

#include "app/config/product_list.h"
#include "app/login/login_config.h"
#include "app/login/login_state.h"
#include "app/main_frame.h"
#include "app/startup/splash.h"
#include "app/startup/tips_dlg.h"
#include "comm/login_session.h"
#include "controls/frame_hooks.h"
#include "core/bar_files.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "modules/run_modules.h"
#include "platform/controlbar.h"
#include "platform/frame.h"
#include "platform/sysmetrics.h"

std::vector<ExtraHomePage> g_ExtraHomePages;

// The struct is built on the first call and handed out by reference, so hooks can be set from
// other files whatever the order of static construction. ResetFrameStartHooks assigns into the
// same object, so a reference taken earlier stays valid.
FrameStartHooks& GetFrameStartHooks() {
    static FrameStartHooks hooks;
    return hooks;
}

void ResetFrameStartHooks() { GetFrameStartHooks() = FrameStartHooks{}; }

std::vector<std::string>& FrameStartSteps() {
    static std::vector<std::string> steps;
    return steps;
}

DrawToolPlace PlaceDrawToolBar(int x, int y, const plat::Rect& wa) {
    // With a work area from (0,0) to (1920,1040), a saved (1910,1030) is still accepted and
    // (1911,1030) is not; the fallback is then (1820,104).
    if (x > 0 && y >= 1 && x <= wa.right - 10 && y <= wa.bottom - 10) return DrawToolPlace{x, y, false};
    return DrawToolPlace{wa.right - 100, wa.top + (wa.bottom - wa.top) / 10, true};
}

namespace {

// Splits a yyyymmdd number: 20240229 gives 2024, 2 and 29. The month is tested before DaysInMonth
// is called, so that call gets 1 to 12; a date of 0 already fails on the year.
bool ValidDate(int date) {
    const int year = date / 10000, month = date / 100 % 100, day = date % 100;
    return year >= 1900 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

}  // namespace

bool LocalDataComplete(int lastLocalDate, int dataDate, int minutesOfDay, bool tablesStale) {
    if (!ValidDate(dataDate)) return true;  // no trading day before it: nothing to ask
    // Steps back over weekend days: for Monday 20240108 it passes the 7th and the 6th and stops at
    // Friday 20240105. The date is tested again in the loop and after it, so running off the valid
    // range ends the search.
    int previous = GetPrevCalendarDay(dataDate);
    while (ValidDate(previous) && (GetWeekday(previous) == 0 || GetWeekday(previous) == 6))
        previous = GetPrevCalendarDay(previous);
    if (!ValidDate(previous)) return true;
    return !tablesStale && minutesOfDay <= 945 && lastLocalDate >= previous;
}

bool CMainFrame::HandleStartMessage(UINT msg) {
    switch (msg) {
    case UM_FRAME_STARTED: OnAfterCreate(); return true;
    case UM_FRAME_STARTED2: OnStartHomePage(); return true;
    case UM_CHECK_LEVEL_UP: OnCheckLevelUp(); return true;
    default: return false;
    }
}

// Clears the step list first, so it describes one start alone. The ShowGN and drawToolBar steps
// are recorded even when their hooks are empty: an entry means the step was reached, not that a
// window appeared.
void CMainFrame::OnAfterCreate() {
    std::vector<std::string>& steps = FrameStartSteps();
    steps.clear();
    HideSplash();
    steps.emplace_back("HideSplash");
    if (g_StartTips) {
        TipsDlg tips(this);
        tips.DoModal();
        steps.emplace_back("TipsDlg");
    }
    if (!g_OfflineMode) {
        if (!g_NoUrgent) {
            const bool note = g_HasNote && g_PushNoticeText[0] != '\0';
            PostMessage(UM_SHOW_URGENT_NOTICES, note ? 3 : 0, 1);
            steps.emplace_back(note ? "urgent(3,1)" : "urgent(0,1)");
        }
        steps.emplace_back("checkLevelUp");
        // Sent, not posted: OnCheckLevelUp and its dialogs finish before the local-data question
        // can come up.
        SendMessage(UM_CHECK_LEVEL_UP);
        if (g_MainHostOnline && g_LocalData) {
            const int last = GetLastDayFileDate(nullptr, 0);
            if (last < g_DataDate) {
                plat::SystemTime t;
                GetAdjustedLocalTime(t);
                const int minutes = t.wHour * 60 + t.wMinute;
                steps.emplace_back("localData");
                // With local data up to 20240105 and a data date of 20240108, nothing is asked at
                // 10:00 (600) when the code tables are fresh, but the question comes at 16:00
                // (960).
                if (!LocalDataComplete(last, g_DataDate, minutes, g_CodeTablesStale != 0)) {
                    steps.emplace_back("ConfirmAfterHoursDownload");
                    if (auto& ask = GetDataHooks().confirmAfterHoursDownload) ask(hwnd(), kTextLocalDataIncomplete);
                }
            }
        }
    }
    if (BrokerModuleLoaded()) {
        QS_MainFrameCreated(hwnd(), 0);
        steps.emplace_back("QS_MainFrameCreated");
    }
    VYN_MainFrameCreated(hwnd(), 0);
    steps.emplace_back("VYN_MainFrameCreated");
    if (g_RunType == 1) {
        if (auto& fn = GetFrameStartHooks().showGN) fn(true);
        steps.emplace_back("ShowGN");
    }
    const DrawToolPlace place = PlaceDrawToolBar(g_DrawToolPos_x, g_DrawToolPos_y, plat::WorkArea());
    g_DrawToolPos_x = place.x;
    g_DrawToolPos_y = place.y;
    if (auto& fn = GetFrameStartHooks().drawToolBar)
        if (plat::ControlBar* bar = fn()) {
            // Floated before its visibility is set, so a bar that stays hidden already has its
            // place when it is shown later.
            FloatControlBar(bar, plat::Point{place.x, place.y});
            ShowControlBar(bar, g_bDrawToolBarShow != 0, false);
        }
    steps.emplace_back("drawToolBar");
}

void CMainFrame::OnStartHomePage() {
    const int n = g_ShowHomePage;
    // Values 0 and 1 name no extra page, and 2 is the first list entry. With three entries, 2 to 4
    // are accepted and 5 returns.
    if (!g_HasHomePage || n <= 1 || n - 2 >= static_cast<int>(g_ExtraHomePages.size())) return;
    const std::string url = g_ExtraHomePages[static_cast<std::size_t>(n - 2)].url.substr(0, 300);
    if (auto& fn = GetFrameHooks().dispatchInternalUrl) fn(this, url, 0);
}

void CMainFrame::OnCheckLevelUp() {
    const int today = GetTodayDate();
    g_UpgradeQuietClose = [] { g_QuietClose = 1; };
    const AutoUpNotice notice = CurrentAutoUpNotice();
    if (!g_NoAutoup) {
        if (CheckAutoUpgrade(this, notice, today) == 1) WriteLevelUpLastTime(today);
        return;
    }
    // Dates are subtracted as yyyymmdd numbers, so within a year 100 is one month: from 20240115,
    // 20240214 gives 99 and stays quiet, 20240215 gives 100 and asks. Without a recorded date
    // there is no reminder.
    if (SharedFolderMode() || GetChromeSettings().whichScreen != 0 || g_LevelUpLastTime <= 0 ||
        today - g_LevelUpLastTime < 100)
        return;
    UpgradeReminderDlg dlg(this);
    const INT_PTR r = dlg.DoModal();
    // Starts as the old date, so closing the dialog without OK and without the check mark writes
    // the same value back and the reminder stays due.
    int last = g_LevelUpLastTime;
    if (r == IDOK) {
        last = today;
        SendMessage(WM_COMMAND, kCmdAutoUpgrade);
    } else if (dlg.checked) {
        last = today;
    }
    WriteLevelUpLastTime(last);
}

void CMainFrame::LaunchProductUpgrade(BOOL forced) {
    int mustUpgrade = 0;
    const std::string text = GetProductUpgradeInfo(g_ProductCatalogue, &mustUpgrade);
    // No product upgrade text is ever made here, so the upgrader is never started.
    (void)forced;
    if (text.empty()) return;
}
