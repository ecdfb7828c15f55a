#include "modules/signal_switch.h"

std::uint8_t g_SignalSwitch = 0;
