#include "app/frame/frame_create.h"

#include "controls/frame_hooks.h"
#include "platform/eventloop.h"

FrameStartSwitches& GetFrameStartSwitches() {
    static FrameStartSwitches s;
    return s;
}

TradeClientStart StartTradeClient(HWND frame, const std::string& path) {
    if (path.empty()) return TradeClientStart::kNone;
    if (GetFrameStartSwitches().tradeModule) {
        plat::PostMessage(frame, WM_COMMAND, kCmdTradeModuleEntry, 0);
        return TradeClientStart::kPostedToModule;
    }
    const auto& launch = GetFrameHooks().launchTradeClient;
    const int started = launch ? launch(path, std::string()) : 0;
    return started == 1 ? TradeClientStart::kStarted : TradeClientStart::kNotStarted;
}

void PostStartTradeWindows(HWND frame, bool openOrders) {
    if (openOrders) plat::PostMessage(frame, WM_COMMAND, kCmdTradeOrders, 0);
    if (GetFrameStartSwitches().openBrokerInfo) plat::PostMessage(frame, WM_COMMAND, kCmdBrokerInfoWindow, 0);
}

bool LoadXmlFunctionModule(const std::string&, const std::string&) { return false; }

OptionalModuleEntries& GetOptionalModuleEntries() {
    static OptionalModuleEntries e;
    return e;
}

void StartOptionalModules(bool offline, bool sideTreeOpen) {
    const FrameStartSwitches& sw = GetFrameStartSwitches();
    const OptionalModuleEntries& e = GetOptionalModuleEntries();
    if (sw.optionalModule && e.start) e.start(0);
    if (!offline && sideTreeOpen && sw.rzLogin && e.rzLogin) e.rzLogin(0, std::string(), std::string());
}

void StopOptionalModules() {
    const OptionalModuleEntries& e = GetOptionalModuleEntries();
    if (GetFrameStartSwitches().optionalModule && e.stop) e.stop(0);
    if (e.runnerStop) e.runnerStop(0);
}
