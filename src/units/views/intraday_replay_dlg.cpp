/*
 * Keeps the replay speed and the play state, and turns buttons and timer ticks into step messages
 * for the active composite view. OnPlay reads the controls and starts or stops the timer, OnTimer
 * counts ticks until a step is due, and Step looks the view up anew each time, so a view that has
 * gone is simply skipped. The speed outlives the dialog in g_ReplaySpeed, which the constructor
 * reads and OnCancel writes.
 */
#include "units/views/intraday_replay_dlg.h"

#include <algorithm>

#include "controls/sidebar_hooks.h"
#include "core/chart_settings.h"
#include "core/message_box.h"
#include "platform/messages.h"

namespace {

constexpr const char* kRangeMessage = "请输入一个在1和600之间的整数。";
// Raised by the constructor and lowered by the destructor, so IsOpen is true for the lifetime of
// the object and not just while the window shows.
int g_OpenReplayDialogs = 0;

plat::DialogTemplate MakeTemplate() {
    using replaydlg::kBack, replaydlg::kFirst, replaydlg::kForward, replaydlg::kLast, replaydlg::kPlay;
    plat::DialogTemplate t;
    t.caption = "分时重播";
    t.size = plat::Size{268, 72};
    t.AddStatic(0, "速度:", plat::Rect{10, 12, 46, 28});
    t.AddEdit(replaydlg::kSpeedEdit, plat::Rect{48, 9, 100, 29}, ES_NUMBER);
    t.AddStatic(0, "格/每分钟", plat::Rect{106, 12, 180, 28});
    t.AddCheck(kPlay, "播放", plat::Rect{190, 8, 258, 30}, BS_PUSHLIKE);
    t.AddButton(kFirst, "最前", plat::Rect{10, 40, 50, 62});
    t.AddButton(kBack, "向前", plat::Rect{56, 40, 96, 62});
    t.AddButton(kForward, "向后", plat::Rect{102, 40, 142, 62});
    t.AddButton(kLast, "最后", plat::Rect{148, 40, 188, 62});
    t.AddButton(IDCANCEL, "关闭", plat::Rect{208, 40, 258, 62});
    return t;
}

plat::Window* ActiveView() {
    const auto& hook = GetSideBarHooks().activeComView;
    plat::Window* v = hook ? hook() : nullptr;
    return v && v->IsWindow() ? v : nullptr;
}

}  // namespace

IntradayReplayDlg::IntradayReplayDlg(plat::Window* parent) : plat::Dialog(MakeTemplate(), parent) {
    // A remembered speed outside 1..600 is replaced by the default of 120.
    speed = g_ReplaySpeed >= replaydlg::kMinSpeed && g_ReplaySpeed <= replaydlg::kMaxSpeed
                ? static_cast<std::uint32_t>(g_ReplaySpeed)
                : replaydlg::kDefaultSpeed;
    ++g_OpenReplayDialogs;
}

IntradayReplayDlg::~IntradayReplayDlg() { --g_OpenReplayDialogs; }

bool IntradayReplayDlg::IsOpen() { return g_OpenReplayDialogs > 0; }

BOOL IntradayReplayDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemInt(replaydlg::kSpeedEdit, static_cast<int>(speed), false);
    CheckItem(replaydlg::kPlay, BST_UNCHECKED);
    if (plat::Window* view = ActiveView()) {
        // Aligns the panel with the right edge of the view, one panel height down: a view 1000
        // wide and a panel 268 wide give x = 732. SWP_NOSIZE makes the two zero sizes irrelevant.
        const int x = view->GetClientRect().Width() - GetClientRect().Width();
        const int y = GetClientRect().Height();
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    return TRUE;
}

bool IntradayReplayDlg::ReadControls(bool tell) {
    // The play state is stored before the speed is checked, because OnPlay needs it after a
    // refusal to reset the button.
    play = IsChecked(replaydlg::kPlay) == BST_CHECKED ? TRUE : FALSE;
    bool ok = false;
    const int v = GetItemInt(replaydlg::kSpeedEdit, &ok, false);
    if (!ok || v < replaydlg::kMinSpeed || v > replaydlg::kMaxSpeed) {
        if (tell) {
            ShowMessage(GetSafeHwnd(), kRangeMessage, MB_OK | MB_ICONEXCLAMATION);
            FocusItem(replaydlg::kSpeedEdit);
        }
        return false;
    }
    speed = static_cast<std::uint32_t>(v);
    return true;
}

void IntradayReplayDlg::OnPlay() {
    if (!ReadControls()) {
        // Nothing starts on a refused speed; the button shows what runs.
        if (play && !timerRunning) {
            CheckItem(replaydlg::kPlay, BST_UNCHECKED);
            play = FALSE;
        }
        return;
    }
    if (play) {
        SetItemText(replaydlg::kPlay, "暂停");
        SetTimer(replaydlg::kTimer, replaydlg::kTimerMs);
        timerRunning = TRUE;
        ticks = 0;
        // The speed is locked while playing, so it can be changed only during a pause.
        EnableItem(replaydlg::kSpeedEdit, false);
    } else {
        SetItemText(replaydlg::kPlay, "播放");
        if (timerRunning) KillTimer(replaydlg::kTimer);
        timerRunning = FALSE;
        EnableItem(replaydlg::kSpeedEdit, true);
    }
}

void IntradayReplayDlg::OnTimer(UINT_PTR id) {
    if (id != replaydlg::kTimer) {
        plat::Dialog::OnTimer(id);
        return;
    }
    ++ticks;
    // 100 ms ticks make 600 a minute, so speed 120 steps on every fifth tick, which is 500 ms. The
    // division drops the remainder: 301 to 600 all step on each tick. Both lower bounds of 1 guard
    // against a zero.
    const std::uint32_t every = std::max<std::uint32_t>(1, replaydlg::kMaxSpeed / std::max<std::uint32_t>(1, speed));
    if (ticks >= every) {
        Step(4);
        ticks = 0;
    }
}

void IntradayReplayDlg::Step(int what) {
    if (plat::Window* view = ActiveView()) view->SendMessage(replaydlg::kStepMessage, static_cast<WPARAM>(what), 0);
}

BOOL IntradayReplayDlg::OnCommand(WPARAM wp, LPARAM lp) {
    switch (LOWORD(wp)) {
    case replaydlg::kFirst: Step(0); return TRUE;
    case replaydlg::kBack: Step(1); return TRUE;
    case replaydlg::kForward: Step(2); return TRUE;
    case replaydlg::kLast: Step(3); return TRUE;
    case replaydlg::kPlay:
        if (HIWORD(wp) == BN_CLICKED) OnPlay();
        return TRUE;
    default: break;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

void IntradayReplayDlg::OnOK() {
    // Confirming sends the replay command but does not end the dialog here.
    if (plat::Window* view = ActiveView()) view->SendMessage(WM_COMMAND, replaydlg::kReplayCommand, 0);
}

void IntradayReplayDlg::OnCancel() {
    // A speed outside the range leaves the last good one to remember.
    ReadControls(false);
    g_ReplaySpeed = static_cast<int>(speed);
    // The timer stops before the view gets the replay command, so no further step follows it.
    if (timerRunning) KillTimer(replaydlg::kTimer);
    timerRunning = FALSE;
    if (plat::Window* view = ActiveView()) view->SendMessage(WM_COMMAND, replaydlg::kReplayCommand, 0);
    EndDialog(IDCANCEL);
}
