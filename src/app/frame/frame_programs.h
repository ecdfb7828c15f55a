#pragma once
// The main frame's commands that start programs outside the terminal or hand
// over to outside libraries: the outside information and investment programs,
// the trading entries (F12, F9, the quick-trade buttons and their choice), the
// information-centre login, the network tool, configured link programs, the
// automatic upgrade, the about box and the system status. Programs start with an
// argument vector in their own folder, never through a shell.
#include <string>

#include "platform/frame.h"

inline constexpr UINT kCmdOutsideInfo = 33310;
inline constexpr UINT kCmdInvestManager = 624;
inline constexpr UINT kCmdTradeF12 = 33029, kCmdTradeF12b = 30447;
inline constexpr UINT kCmdTradeF9 = 611;
inline constexpr UINT kCmdQuickTrade1 = 33003, kCmdQuickTrade2 = 33004;
inline constexpr UINT kCmdChooseQuickTrade = 32922;
inline constexpr UINT kCmdInfoCenterLogin = 33027;
inline constexpr UINT kCmdNetworkTool = 540;
inline constexpr UINT kCmdRunConfiguredProgram = 2322;
inline constexpr UINT kCmdAutoUpgrade = 33296;
inline constexpr UINT kCmdSystemState = 9278;

// Switches of the options pages (user.ini [Other], keys of ours: QuickTrade,
// OutsideTrade): the trading entry uses the quick-trade buttons or the outside
// trading program F9WTPATH.
extern int g_QuickTradeOn;
extern int g_OutsideTradeOn;
// The maker's web download folder of upgrade packages (used with NoAutoup).
extern std::string g_UpgradeWebAddress;

// The configured program of the link menu that 2322 starts, and its arguments
// (connect.cfg [EXTERN] LinkProgram, LinkProgramArgs unless the menu set one).
void SetConfiguredProgram(const std::string& program, const std::string& args);

// One quick-trade entry: its name (49 bytes at most) and target, connect.cfg
// [Interface] TradeProgram1..3 and TradeTarget1..3.
struct QuickTradeEntry {
    std::string name;
    std::string target;
};
QuickTradeEntry QuickTradeAt(int i);  // 0..2

// The package name of an upgrade address: after the last '/', before the last
// '.'; "" when it is not of [A-Za-z0-9_.-], starts with '.' or holds "..".
std::string UpgradePackageName(const std::string& address);

// Puts the handlers on the frame and registers the system-state dialog and its facts.
void InstallFramePrograms(plat::FrameWnd* frame);
// Reads the switches above and the report service's address (when the frame installs).
void LoadFrameProgramSettings();
