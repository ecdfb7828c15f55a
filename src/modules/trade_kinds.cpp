/*
 * Decides by market and kind whether an instrument is tradable, and holds the grid-trading state.
 */
#include "modules/trade_kinds.h"

#include "core/instrument_store.h"
#include "core/stock_kinds.h"

std::uint16_t g_GridTradeMode = 0;
std::uint16_t g_GridTradeLines = 0;

bool IsTradableKind(const InstrumentRecord* r) {
    if (r == nullptr || (r->market != 0 && r->market != 1)) return false;
    return !IsLocalStock(r) && !IsIndexStock(r);
}
