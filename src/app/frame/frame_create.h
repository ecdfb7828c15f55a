#pragma once
// The last steps of the main frame's creation that start other programs or ask
// for the trading windows: the trading client of connect.cfg [EXTERN]
// AlongPathFile, the 交易委托 window (AlongOpenWT) and the broker's information
// window, and the XML-function module.
#include <string>

#include "platform/window.h"

inline constexpr UINT kCmdTradeModuleEntry = 33028;
inline constexpr UINT kCmdBrokerInfoWindow = 33027;
inline constexpr UINT kCmdTradeOrders = 33029;  // 交易委托

// The edition's switches these steps read. Nothing in this system sets them:
// they stay zero unless an edition does.
struct FrameStartSwitches {
    int tradeModule = 0;      // the trading module takes the client's start (33028)
    int openBrokerInfo = 0;   // the broker's information window opens at start-up
    int companionProgram = 0; // the companion program starts with the frame (never built: see notes)
};
FrameStartSwitches& GetFrameStartSwitches();

// What the trading-client step did.
enum class TradeClientStart { kNone, kPostedToModule, kStarted, kNotStarted };
// With a program named: the trading module's command posted to the frame, or the
// program started in its own folder without arguments (the frame hooks' launcher).
TradeClientStart StartTradeClient(HWND frame, const std::string& path);
// Posts 33029 with `openOrders`, then 33027 with the broker-information switch.
void PostStartTradeWindows(HWND frame, bool openOrders);

// The XML-function module: none is shipped with this build, so the switch is
// cleared and the functions stay off. False when the module is not there.
bool LoadXmlFunctionModule(const std::string& appPath, const std::string& homePath);
