/*
 * Starts a program in its own folder, logs a failure with its reason, and registers that function
 * as a frame hook.
 */
#include "modules/trade_launch.h"

#include "controls/frame_hooks.h"
#include "core/data_hooks.h"
#include "platform/process.h"

int LaunchTradeClient(const std::string& path, const std::string& args) {
    std::string error;
    if (plat::StartProgramInItsFolder(path, args, nullptr, &error)) return 1;
    DataLog("program not started: " + path + " (" + error + ")");
    return 0;
}

void InstallTradeLauncher() { GetFrameHooks().launchTradeClient = LaunchTradeClient; }
