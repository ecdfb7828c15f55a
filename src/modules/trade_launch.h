#pragma once
// Starting the trading client and the companion programs: a program of the
// given path started in its own folder with a Windows argument string.

#include <string>

// 1 when the program was started, 0 otherwise (the failure is logged).
int LaunchTradeClient(const std::string& path, const std::string& args);

// Registers it as the frame chrome's launcher (GetFrameHooks()).
void InstallTradeLauncher();
