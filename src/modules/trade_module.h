#pragma once
// The trading module's function table. No code of this program fills it: a
// trading module would set its entries when it loads. Each entry is called only
// when it is set, and every query answers nothing while it is empty.
#include <functional>

struct TradeModuleTable {
    // The account query (orders, positions, funds): the composite view offers
    // its trading tabs only when the module provides it.
    std::function<int(int what, void* out, int max)> queryAccount;
};

extern TradeModuleTable g_TradeModule;

// Back to an empty table (tests).
void ResetTradeModule();
