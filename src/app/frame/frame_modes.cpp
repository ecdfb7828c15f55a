/*
 * Moves the main frame between its normal, full-screen, top-most, minimised and tray states and
 * decides which buttons its toolbar carries. Window messages pass through one handler, which
 * either deals with them or leaves them to the frame; menu commands and the tray icon lead into
 * the same steps. Code that changes the window's placement raises a flag so that system commands
 * arriving meanwhile go to the frame untouched. Entering full screen records the placement and the
 * visibility of each bar, and leaving puts them back. Settings and hooks are shared by the whole
 * file and start with harmless defaults.
 */
#include "app/frame/frame_modes.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/frame/frame_caption.h"
#include "app/frame/frame_menus.h"
#include "app/main_app.h"
#include "blocks/client_notify.h"
#include "controls/frame_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "info/roll_info_dlg.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "res/toolbar_art.h"

namespace {

FrameModeSettings g_settings;
FrameModeHooks g_hooks;
// Filled by the default showGN hook alone; a hook installed in its place leaves this record
// untouched.
std::vector<int> g_gnCalls;

void InstallDefaults() {
    g_settings = FrameModeSettings{};
    g_hooks = FrameModeHooks{};
    g_hooks.closeSecondaryViews = [] {};
    // The default only notes the call. The cap of 4096 keeps a long session from growing the
    // record without end.
    g_hooks.showGN = [](int show) {
        if (g_gnCalls.size() < 4096) g_gnCalls.push_back(show);
    };
    g_hooks.controlBars = [] { return std::vector<plat::ControlBar*>(); };
    // -1 matches none of the edge constants. Zero would not do, because ABE_LEFT is 0.
    g_hooks.autoHideTaskbarEdge = [] { return -1; };
}

// Stands below the objects it fills, so they are already constructed when it runs during static
// initialisation.
struct Installer {
    Installer() { InstallDefaults(); }
} g_installer;

// The leading part of each toolbar that OnUpdateToolbar builds. The closing 0 is a separator that
// sets off the buttons of the particular kind.
const std::vector<UINT> kCommon = {645, 33039, 33040, 33041, 33068, 622, 605, 570, 33029, 33031, 33188, 0};

// Twelve consecutive ids, 4200 to 4211 inclusive.
std::vector<UINT> Periods() {
    std::vector<UINT> v;
    for (UINT id = 4200; id <= 4211; ++id) v.push_back(id);
    return v;
}

// The big toolbar's list is toolbar 980's, whose strips follow it.
const std::vector<UINT>& kBig = BigToolbarButtons();

constexpr const char* kFullScreenHint = "切换成全屏模式后,按Ctrl+P键恢复到正常模式";

}  // namespace

void RegisterMainFrameClass() {
    // A class that already has its icon is left alone, so repeated calls are cheap.
    const plat::WindowClass* have = plat::FindWindowClass(kMainFrameClass);
    if (have && have->icon) return;
    plat::Icon icon = plat::LoadIconResource(plat::kProgramModule, plat::ResId(128));
    // The class exists without an icon and the icon still cannot be loaded, so registering again
    // would gain nothing.
    if (have && icon.IsNull()) return;
    // A class made before the resources were registered gets its icon now.
    if (have) plat::UnregisterWindowClass(kMainFrameClass);
    plat::WindowClass cls{kMainFrameClass};
    // A first registration goes ahead even without an icon, so the frame can be created; a later
    // call can then supply it.
    if (!icon.IsNull()) cls.icon = std::make_shared<const plat::Icon>(std::move(icon));
    plat::RegisterWindowClass(cls);
}

FrameModeSettings& GetFrameModeSettings() { return g_settings; }
FrameModeHooks& GetFrameModeHooks() { return g_hooks; }
// Restores settings and hooks and empties the call record. The state inside a FrameModes object,
// such as its full-screen or toolbar state, is not touched.
void ResetFrameModes() {
    InstallDefaults();
    g_gnCalls.clear();
}
const std::vector<int>& ShowGnCalls() { return g_gnCalls; }

const std::vector<UINT>& CommonToolbarButtons() { return kCommon; }
const std::vector<UINT>& BigToolbarEntries() { return kBig; }

// A 0 in a list is a separator. A kind without a case, such as 9, yields an empty list, and its
// toolbar then shows the common buttons alone.
std::vector<UINT> ToolbarKindButtons(int kind) {
    std::vector<UINT> v;
    auto add = [&v](std::initializer_list<UINT> ids) { v.insert(v.end(), ids); };
    switch (kind) {
    case 0: add({31701, 31702, 31703, 33668, 32795}); break;
    case 1:
        add({33235, 33187, 4869, 33234, 4021, 4104, 0, 33295});
        for (UINT id : Periods()) v.push_back(id);
        break;
    case 2:
        add({33235, 33274, 33293, 33263, 4021, 4104, 0, 33295});
        for (UINT id : Periods()) v.push_back(id);
        break;
    case 3: add({33235, 33295}); break;
    case 4: add({6001, 6002}); break;
    case 5: add({33082, 33083, 33084, 33199}); break;
    case 6: add({33082, 33083, 33084, 33199, 0, 31701, 33069, 33071, 33070, 33078}); break;
    case 7: add({33082, 33083, 33084, 33199, 0, 31701, 33077}); break;
    case 8: add({33082, 33083, 33084, 33199, 0, 31701, 33072}); break;
    case 12: add({34393, 33654, 0, 4104}); break;
    default: break;
    }
    return v;
}

// Decides the arrow style in OnUpdateToolbar. The big toolbar does not ask here; it has a shorter
// list of its own.
bool IsDropDownToolbarButton(UINT id) {
    switch (id) {
    case 33188: case 33199: case 31701: case 31702: case 31703: case 33292: case 33293: case 4869: case 582:
        return true;
    default:
        return false;
    }
}

// Keeps references only, so the frame and both bars must outlive this object.
FrameModes::FrameModes(plat::MdiFrameWnd& frame, plat::ToolBar& toolbar, plat::StatusBar& status)
    : frame_(frame), toolbar_(toolbar), status_(status) {}

FrameModes::~FrameModes() = default;

void FrameModes::InstallCommands() {
    frame_.OnCommandId(kCmdFullScreen, [this] { OnFullScreen(); });
    frame_.OnUpdate(kCmdFullScreen, [this](plat::CmdUI& ui) {
        // Without an active child window the command is greyed. Ctrl+P does not pass through this
        // check and still leaves full screen.
        ui.Enable(frame_.MDIGetActive() != nullptr);
        ui.SetCheck(IsFullScreen() ? 1 : 0);
    });
    frame_.OnCommandId(kCmdTopMost, [this] { OnTopMost(); });
    frame_.OnUpdate(kCmdTopMost, [this](plat::CmdUI& ui) { ui.SetCheck(topMost_ ? 1 : 0); });
    frame_.OnCommandId(kCmdFrameMinimize, [this] { OnMinimize(); });
    frame_.OnCommandId(kCmdRestoreFromTray, [this] { OnRestoreFromTray(); });
}

// Sends the command back through the frame's own window procedure. The flag makes Handle decline
// it on this second pass; without it a minimise would call MinimizeSteps again and recurse without
// end.
LRESULT FrameModes::BaseSysCommand(UINT sc) {
    inSysCommand_ = true;
    const LRESULT r = frame_.SendMessage(WM_SYSCOMMAND, sc, 0);
    inSysCommand_ = false;
    return r;
}

// True means the message is finished and *result is its answer; false leaves it to the frame's
// normal processing, even where some work was done here first.
bool FrameModes::Handle(UINT msg, WPARAM wp, LPARAM lp, const std::function<LRESULT()>& base, LRESULT* result) {
    *result = 0;
    switch (msg) {
    case WM_GETMINMAXINFO:
        *result = base();
        // Runs after the base handler so that the limits set here replace the frame's own values
        // instead of being overwritten by them.
        OnGetMinMaxInfo(*reinterpret_cast<plat::MinMaxInfo*>(lp));
        return true;
    case WM_SYSCOMMAND: {
        if (inSysCommand_) return false;
        // Windows uses the low four bits of the command internally, so they are masked off before
        // comparing: a double click on the caption may arrive as 0xF032 and must still match
        // SC_MAXIMIZE, 0xF030.
        const UINT sc = static_cast<UINT>(wp) & 0xFFF0;
        // In terminal mode both commands are swallowed: answering true with result 0 keeps the
        // frame from acting on them.
        if (GetChromeSettings().terminalMode && (sc == SC_MINIMIZE || sc == SC_RESTORE)) return true;
        if (sc == SC_MINIMIZE) {
            MinimizeSteps(frame_.IsWindowVisible());
            return true;
        }
        if (sc == SC_RESTORE) {
            *result = BaseSysCommand(SC_RESTORE);
            // The number tells the state reached: 3 restored, as here, 1 after minimising and 2
            // when OnRestoreFromTray maximises the frame.
            PostWmhbClientMessage(3);
            if (g_RunType == 2) ShowGN(0);
            return true;
        }
        if (sc == SC_MAXIMIZE) {
            *result = BaseSysCommand(SC_MAXIMIZE);
            // Read after the base command, so it holds the maximised rectangle and not the one
            // before.
            mainRect_ = frame_.GetWindowRect();
            return true;
        }
        return false;
    }
    case UM_TRAY_NOTIFY:
        OnTrayNotify(lp);
        return true;
    case WM_ACTIVATEAPP:
        OnActivateApp(wp != 0);
        // False on purpose: the stacking order is adjusted here, but the frame still has to
        // process its activation.
        return false;
    case UM_UPDATE_TOOLBAR:
        // The kind can be negative. Going through the signed pointer-sized type brings -1 back as
        // -1, which OnUpdateToolbar treats as no change.
        OnUpdateToolbar(static_cast<int>(static_cast<std::intptr_t>(wp)), lp == 1);
        return true;
    case WM_CLOSE:
        // Closing leaves full screen first; the close itself is the frame's.
        if (IsFullScreen()) LeaveFullScreen();
        return false;
    case WM_DESTROY:
        // The icon reports to this window, so it is taken out of the tray while the window still
        // exists.
        tray_.Remove();
        return false;
    default:
        return false;
    }
}

// Takes Ctrl+P only in full screen; otherwise the key goes on to the window that has the focus.
// The high bit of the key state means that Ctrl is held down.
bool FrameModes::PreTranslate(const plat::Msg& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != 'P' || !IsFullScreen()) return false;
    if ((plat::GetKeyState(VK_CONTROL) & 0x8000) == 0) return false;
    LeaveFullScreen();
    return true;
}

// ---- Size limits -------------------------------------------------------------------------

void FrameModes::OnGetMinMaxInfo(plat::MinMaxInfo& info) {
    if (!captionRemoved_) {
        // The frame draws its own caption.
        captionRemoved_ = true;
        // The first query comes while the window is being made, before its frame is computed.
        if (frame_.GetStyle() & WS_CAPTION) frame_.ModifyStyle(WS_CAPTION, 0, 0);
    }
    if (IsFullScreen()) {
        // The full-screen rectangle reaches beyond the work area by the window's borders, so the
        // largest allowed size must be raised to it or Windows could clip the frame.
        info.maxTrackSize = plat::Point{fullRect_.Width(), fullRect_.Height()};
    } else {
        const plat::Rect screen = plat::ScreenRect();
        plat::Rect near = screen;
        near.Inflate(100, 100);
        const plat::Rect w = frame_.GetWindowRect();
        // The maximised size is adjusted only for a frame lying within 100 pixels around the
        // screen. One placed farther away keeps the values the base handler gave.
        if (near.Contains(plat::Point{w.left, w.top}) && w.right <= near.right && w.bottom <= near.bottom) {
            plat::Rect wa = plat::WorkArea();
            // An auto-hidden task bar keeps 3 pixels of its edge free so that it can appear.
            switch (g_hooks.autoHideTaskbarEdge ? g_hooks.autoHideTaskbarEdge() : -1) {
            case ABE_LEFT: wa.left += 3; break;
            case ABE_TOP: wa.top += 3; break;
            case ABE_RIGHT: wa.right -= 3; break;
            case ABE_BOTTOM: wa.bottom -= 3; break;
            default: break;
            }
            if (!g_CustomMenu) {
                // The border hides outside the screen.
                wa.left -= 3;
                // A work area of 1920 by 1040 at the origin becomes position (-3, 0) and size 1926
                // by 1044. The top edge is not moved.
                wa.right += 3;
                wa.bottom += 4;
            }
            info.maxPosition = plat::Point{wa.left, wa.top};
            info.maxSize = plat::Point{wa.Width(), wa.Height()};
        }
    }
    // Applies in full screen as well. Screen layout 2 takes precedence over the edition flags, and
    // either edition flag is enough for the largest minimum size.
    if (g_settings.screenLayout == 2) info.minTrackSize = plat::Point{795, 400};
    else if (!g_settings.editionLayoutA && !g_settings.editionLayoutB) info.minTrackSize = plat::Point{640, 426};
    else info.minTrackSize = plat::Point{850, 526};
}

// ---- Full screen --------------------------------------------------------------------------

void FrameModes::OnFullScreen() {
    // The command has no effect in the custom menu mode. The check is made only here, not in
    // EnterFullScreen.
    if (g_CustomMenu) return;
    if (IsFullScreen()) LeaveFullScreen();
    else EnterFullScreen();
}

void FrameModes::EnterFullScreen() {
    // The hint on how to get back comes first, while the menus and bars are still in place.
    ShowMessage(frame_.hwnd(), kFullScreenHint, MB_OK | MB_ICONINFORMATION, 1, "");
    if (g_hooks.closeSecondaryViews) g_hooks.closeSecondaryViews();
    plat::MdiChildWnd* child = frame_.MDIGetActive();
    fullChild_ = child ? child->hwnd() : nullptr;
    inFullScreen_ = true;
    // Must be read before the bars are hidden and the frame is resized, since LeaveFullScreen
    // returns to exactly this placement.
    plat::GetWindowPlacement(frame_, &savedPlacement_);
    savedBars_.clear();
    // Works on a copy of the hook's list, to which the frame's own two bars are added, so one loop
    // hides them all.
    std::vector<plat::ControlBar*> bars = g_hooks.controlBars ? g_hooks.controlBars() : std::vector<plat::ControlBar*>{};
    bars.push_back(&toolbar_);
    bars.push_back(&status_);
    for (plat::ControlBar* b : bars) {
        if (b == nullptr || !b->IsWindow()) continue;
        // Records the bar's own visible style, so a bar that was already hidden stays hidden after
        // full screen. Null entries and bars without a window are skipped and not recorded.
        savedBars_.emplace_back(b, (b->GetStyle() & WS_VISIBLE) != 0);
        frame_.ShowControlBar(b, false, false);
    }
    plat::Rect area = plat::WorkArea();
    // Without a usable work area the whole screen is taken.
    if (area.IsEmpty()) area = plat::ScreenRect();
    // Grows the area by the frame's borders, so that the borders fall outside and the client area
    // covers it. The next line raises the top by one caption height more.
    plat::Rect r = plat::AdjustWindowRect(area, frame_.GetStyle(), frame_.GetMenu() != nullptr, frame_.GetExStyle());
    r.top -= plat::GetSystemMetrics(SM_CYCAPTION);
    fullRect_ = r;
    frame_.LockWindowUpdate();
    // Keeps Handle from taking up system commands that arrive while the placement changes. Drawing
    // is locked as well, so the new size and the new layout appear in one step.
    inSysCommand_ = true;
    plat::WindowPlacement wp;
    // A normal show state is needed for the rectangle to count; a maximised frame would keep its
    // maximised size.
    wp.showCmd = SW_SHOWNORMAL;
    wp.normal = fullRect_;
    plat::SetWindowPlacement(frame_, wp);
    inSysCommand_ = false;
    frame_.RecalcLayout();
    plat::Window::UnlockWindowUpdate();
}

void FrameModes::LeaveFullScreen() {
    // Lets callers such as the Ctrl+P and close handling ask without harm when there is nothing to
    // leave.
    if (!IsFullScreen()) return;
    // The toolbar and the status bar come back with the three bars.
    for (const auto& [bar, shown] : savedBars_)
        if (bar && bar->IsWindow()) frame_.ShowControlBar(bar, shown, false);
    // The entries are plain pointers to bars, so none are kept beyond the restore.
    savedBars_.clear();
    frame_.LockWindowUpdate();
    inSysCommand_ = true;
    plat::SetWindowPlacement(frame_, savedPlacement_);
    inSysCommand_ = false;
    frame_.RecalcLayout();
    plat::Window::UnlockWindowUpdate();
    fullChild_ = nullptr;
    inFullScreen_ = false;
}

// ---- Top most, minimise, tray ------------------------------------------------------------

void FrameModes::OnTopMost() {
    topMost_ = !topMost_;
    // The zeros for position and size are ignored because of the NOMOVE and NOSIZE flags; only the
    // stacking order changes.
    frame_.SetWindowPos(topMost_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void FrameModes::OnActivateApp(bool active) {
    RollInfoDlg* roll = g_pRollInfoDlg;
    // g_TopMost concerns the rolling window and is separate from topMost_, the frame's own state.
    // Without a rolling window the normal activation order is left alone.
    if (!g_TopMost || !roll || !roll->IsWindow()) return;
    constexpr UINT kKeep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
    if (active) {
        // The frame comes forward, the rolling window above it.
        frame_.SetWindowPos(HWND_TOP, 0, 0, 0, 0, kKeep);
        roll->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, kKeep | SWP_SHOWWINDOW);
    } else {
        // The frame goes back to its place just below the rolling window.
        frame_.SetWindowPos(topMost_ ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, kKeep);
        roll->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, kKeep);
    }
}

// Called only when g_RunType is 2: with 1 after minimising and with 0 after a restore. An empty
// hook is allowed.
void FrameModes::ShowGN(int show) {
    if (g_hooks.showGN) g_hooks.showGN(show);
}

// Takes the same steps as the system command but without its terminal-mode check.
void FrameModes::OnMinimize() { MinimizeSteps(frame_.IsWindowVisible()); }

// The caller reads fromVisible before the minimise, so a frame that was already hidden is not sent
// to the tray a second time.
void FrameModes::MinimizeSteps(bool fromVisible) {
    BaseSysCommand(SC_MINIMIZE);
    // A rolling window that stays on top stays in sight of the minimised frame.
    if (g_TopMost && g_pRollInfoDlg && g_pRollInfoDlg->IsWindow())
        g_pRollInfoDlg->SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Without a notification area a hidden frame could not be brought back: it
    // stays minimised on the task bar.
    if (g_Min2Tray && fromVisible && plat::HasTrayArea()) {
        frame_.ShowWindow(SW_HIDE);
        // The icon may still be there from an earlier minimise, and a second one must not be
        // added.
        if (!tray_.IsAdded()) {
            const std::string title = g_AppTitle.empty() ? frame_.GetWindowText() : g_AppTitle;
            char tip[256];
            // The 60 GBK bytes come to at most about 90 in UTF-8, so the tip with its fixed text
            // fits the 256-byte buffer.
            std::snprintf(tip, sizeof tip, "鼠标左键点击激活%s\r\n右键点击弹出托盘菜单",
                          plat::Utf8CutToGbkBytes(title, 60).c_str());
            tray_.Create(&frame_, kTrayIconId, UM_TRAY_NOTIFY, plat::LoadIconResource(plat::kProgramModule, plat::ResId(128)),
                         tip);
        }
    }
    PostWmhbClientMessage(1);
    if (g_RunType == 2) ShowGN(1);
}

void FrameModes::OnRestoreFromTray() {
    inSysCommand_ = true;
    plat::WindowPlacement wp;
    plat::GetWindowPlacement(frame_, &wp);
    // Acts as a toggle: a maximised frame goes back to its normal size, any other, including a
    // minimised one, is maximised. Only the show command of the placement is changed, so the
    // normal rectangle survives.
    if (frame_.IsZoomed()) {
        wp.showCmd = SW_RESTORE;
        plat::SetWindowPlacement(frame_, wp);
        inSysCommand_ = false;
        PostWmhbClientMessage(3);
    } else {
        wp.showCmd = SW_SHOWMAXIMIZED;
        plat::SetWindowPlacement(frame_, wp);
        inSysCommand_ = false;
        mainRect_ = frame_.GetWindowRect();
        PostWmhbClientMessage(2);
    }
    if (g_Min2Tray) {
        // Undoes the hiding done by MinimizeSteps. The icon goes only after the frame is visible
        // again, so there is a way back to the program throughout.
        if (!frame_.IsWindowVisible()) frame_.ShowWindow(SW_SHOW);
        frame_.SetActiveWindow();
        tray_.Remove();
    }
    if (g_RunType == 2) ShowGN(0);
}

void FrameModes::OnTrayNotify(LPARAM mouse) {
    if (mouse == WM_LBUTTONDOWN || mouse == WM_LBUTTONDBLCLK) {
        // Goes through the command handler, so the tray click and the menu item do the same.
        // lParam carries the mouse message of the icon.
        frame_.SendMessage(WM_COMMAND, kCmdRestoreFromTray, 0);
    } else if (mouse == WM_RBUTTONDOWN) {
        plat::Menu menu;
        if (!LoadProgramMenu(kCaptionMenuResource, menu)) return;
        plat::Point p;
        plat::GetCursorPos(p);
        if (plat::Menu* sub = menu.GetSubMenu(kCaptionSubMenu)) sub->TrackPopupMenu(TPM_RIGHTBUTTON, p.x, p.y, &frame_);
    }
}

// ---- The toolbar ----------------------------------------------------------------------------

void FrameModes::Relayout() {
    ++relayouts_;
    frame_.LockWindowUpdate();
    frame_.RecalcLayout();
    plat::Window::UnlockWindowUpdate();
}

void FrameModes::OnUpdateToolbar(int kind, bool noRelayout) {
    // Posted before the early return below, so it goes out even when the buttons stay as they are.
    if (kind < 1 || kind > 4) frame_.PostMessage(UM_SHOW_CONTROLBAR, 3, 0);
    // Nothing is rebuilt once the big toolbar is in place, when the kind is already shown, or for
    // -1. This saves a relayout on each switch between views of one kind.
    if (frozen_ || kind == kind_ || kind == -1) return;
    kind_ = kind;
    std::vector<UINT> ids = kCommon;
    const std::vector<UINT> own = ToolbarKindButtons(kind);
    // The common buttons come first, then those of the kind: kind 3 gives 12 common entries, the
    // separator among them, and 2 of its own.
    ids.insert(ids.end(), own.begin(), own.end());
    std::vector<plat::ToolButton> buttons;
    for (UINT id : ids) {
        plat::ToolButton b;
        b.id = id;
        if (id == 0) {
            b.style = TBSTYLE_SEP;
        } else {
            b.image = ToolbarImageOf(id);
            b.style = IsDropDownToolbarButton(id) ? TBSTYLE_DROPDOWN : TBSTYLE_BUTTON;
        }
        buttons.push_back(b);
    }
    // The drop-down buttons show their arrows, which open their menus.
    toolbar_.SetExtendedStyle(toolbar_.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
    toolbar_.SetButtons(buttons);
    if (!noRelayout) Relayout();
}

void FrameModes::FillBigToolBar(bool bigToolbarFlag) {
    if (!bigToolbarFlag) return;
    std::vector<plat::ToolButton> buttons;
    int separators = 0;
    for (std::size_t i = 0; i < kBig.size(); ++i) {
        plat::ToolButton b;
        b.id = kBig[i];
        if (b.id == 0) {
            b.style = TBSTYLE_SEP;
            ++separators;
        } else {
            // The images are numbered over the buttons alone, so the separators passed so far are
            // subtracted: in a list of button, separator, button the last stands at index 2 and
            // takes image 1.
            b.image = static_cast<int>(i) - separators;
            // Only these five get an arrow here; the small toolbar gives one to nine ids.
            const bool drop = b.id == 582 || b.id == 31702 || b.id == 33292 || b.id == 33293 || b.id == 4869;
            b.style = drop ? TBSTYLE_DROPDOWN : TBSTYLE_BUTTON;
        }
        buttons.push_back(b);
    }
    toolbar_.SetExtendedStyle(toolbar_.GetExtendedStyle() | TBSTYLE_EX_DRAWDDARROWS);
    toolbar_.SetButtons(buttons);
    // From now on OnUpdateToolbar leaves the buttons alone, so a change of view cannot replace the
    // big set.
    frozen_ = true;
    Relayout();
}
