/*
 * Holds one shared table of callbacks, which a reset empties.
 */
#include "modules/trade_module.h"

TradeModuleTable g_TradeModule;

void ResetTradeModule() { g_TradeModule = TradeModuleTable{}; }
