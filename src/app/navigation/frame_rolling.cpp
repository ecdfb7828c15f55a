#include "app/navigation/frame_rolling.h"

#include <string>
#include <vector>

#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "controls/frame_hooks.h"
#include "controls/status_bar.h"
#include "core/frame_messages.h"
#include "core/instrument_store.h"
#include "core/view_services.h"
#include "info/roll_info_set_dlg.h"
#include "libs/info/info_mines.h"
#include "platform/command.h"
#include "platform/statusbar.h"

namespace {

inline constexpr UINT kCmdRollInfoSettings = 1700, kCmdRollInfoToggle = 1701, kCmdRollInfoOpen = 1702;
inline constexpr int kInfoTitleFunction = 976;

bool WindowForm() { return GetFrameNavHooks().rollWindowForm && GetFrameNavHooks().rollWindowForm(); }

plat::Window* StatusBar() { return GetFrameNavHooks().statusBar ? GetFrameNavHooks().statusBar() : nullptr; }

int ShownRows() {
    const ChromeSettings& s = GetChromeSettings();
    if (!s.newsToggle || !s.supportStatusRoll) return 0;
    return (s.rollOpen[0] ? 1 : 0) + (s.rollOpen[1] && s.supportSlowStatusRoll ? 1 : 0);
}

}  // namespace

void RelayoutRollingRows() {
    plat::Window* bar = StatusBar();
    if (bar == nullptr) return;
    const int plain = GetChromeSettings().bigStatusBar ? 22 : 19;
    bar->SendMessage(SB_SETMINHEIGHT, static_cast<WPARAM>(plain + ShownRows() * kNewsRowHeight));
    if (GetViewServices().recalcFrameLayout) GetViewServices().recalcFrameLayout();
    bar->PostMessage(UM_ROLLINFO_START);
}

void ToggleRollingInfo() {
    if (WindowForm()) {
        if (GetFrameNavHooks().toggleRollWindow) GetFrameNavHooks().toggleRollWindow();
        return;
    }
    ChromeSettings& s = GetChromeSettings();
    s.newsToggle = s.newsToggle ? 0 : 1;
    ApplyNewsBarToggle();
    RelayoutRollingRows();
}

void OpenRollingRows() {
    if (WindowForm()) return;
    GetChromeSettings().newsToggle = 1;
    ApplyNewsBarToggle();
    RelayoutRollingRows();
}

void RunRollingSettings() {
    const bool wasWindow = WindowForm();
    RollInfoSetDlg dlg(NavFrame());
    if (dlg.DoModal() != IDOK || !GetChromeSettings().newsToggle) return;
    if (WindowForm() != wasWindow) {
        // The old form goes, the new one comes.
        if (wasWindow) {
            if (GetFrameNavHooks().toggleRollWindow) GetFrameNavHooks().toggleRollWindow();
        } else if (plat::Window* bar = StatusBar()) {
            bar->SendMessage(SB_SETMINHEIGHT, GetChromeSettings().bigStatusBar ? 22 : 19);
            if (GetViewServices().recalcFrameLayout) GetViewServices().recalcFrameLayout();
        }
        ToggleRollingInfo();
    }
    plat::Window* shown = WindowForm() && GetFrameNavHooks().rollWindow ? GetFrameNavHooks().rollWindow() : StatusBar();
    if (shown == nullptr) return;
    if (!WindowForm()) RelayoutRollingRows();
    shown->PostMessage(UM_ROLLINFO_START);
    shown->PostMessage(UM_ROLLINFO_UPDATE);
    shown->PostMessage(UM_ROLLINFO_UPDATE, 1);
}

void CloseRollingRow(int row) {
    if (WindowForm() || row < 0 || row > 1) return;
    GetChromeSettings().rollOpen[row] = 0;
    UpdateNewsBarToggle();
    RelayoutRollingRows();
}

void OnRollingClick(WPARAM kind, LPARAM item) {
    if (kind == 3) {
        if (g_pStockDataManager == nullptr) return;
        const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(static_cast<int>(item));
        if (r == nullptr) return;
        GotoStock(std::string(r->code, strnlen(r->code, sizeof r->code)).c_str(), r->market, 0);
        return;
    }
    if (kind == 2) {
        // A title number of the fast row's list: 1..count.
        const std::vector<RollText> titles =
            GetFrameHooks().rollTitles ? GetFrameHooks().rollTitles(0) : std::vector<RollText>{};
        if (item < 1 || static_cast<std::size_t>(item) > titles.size()) return;
        const std::string& title = titles[static_cast<std::size_t>(item - 1)].text;
        plat::Window* frame = NavFrame();
        INFO_ShowFunc(frame ? frame->GetSafeHwnd() : nullptr, kInfoTitleFunction, 0, 0, 0, nullptr, 1, title.c_str(),
                      nullptr, 0, 0);
    }
}

void InstallRollingCommands(plat::CommandTarget& frame) {
    frame.OnCommandId(kCmdRollInfoBar, [] { ToggleRollingInfo(); });
    frame.OnCommandId(kCmdRollInfoToggle, [] { ToggleRollingInfo(); });
    frame.OnCommandId(kCmdRollInfoOpen, [] { OpenRollingRows(); });
    frame.OnCommandId(kCmdRollInfoSettings, [] { RunRollingSettings(); });
    frame.OnUpdate(kCmdRollInfoBar, [](plat::CmdUI& ui) {
        const bool on = WindowForm() ? (GetFrameNavHooks().rollWindow && GetFrameNavHooks().rollWindow() != nullptr)
                                     : GetChromeSettings().newsToggle != 0;
        ui.SetCheck(on ? 1 : 0);
    });
}
