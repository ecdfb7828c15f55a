#pragma once
// The account block's signal switch: a trading module fills it at login from its
// cached account file. Without a trading module (none is built) it stays 0; while
// it is set, new K-line units show the "SIGN" marks and the pane switch bar
// colours the "ZJLX" and "KDP" tabs.
#include <cstdint>

extern std::uint8_t g_SignalSwitch;
