/*
 * Adds up total and floating shares of the share-type instruments, walking the store once per
 * wanted market.
 */
#include "core/market_share_totals.h"

#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"

namespace {

bool IsShareType(int type) {
    return type == 0 || type == 7 || type == 8 || type == 9 || type == 11 || type == 18;
}

}  // namespace

void MarketShareTotals(int market, float out[7]) {
    // Cleared before the store check, so a missing store still gives seven zeros.
    for (int k = 0; k < 7; ++k) out[k] = 0;
    StockDataManager* store = g_pStockDataManager;
    if (!store) return;
    // Summed in double: a float keeps about seven digits and would drop small addends as the sum
    // grows.
    double total = 0, floating = 0;
    for (int m = 0; m < 2; ++m) {
        if ((market == 0 || market == 1) && m != market) continue;
        for (int i = 0; i < store->GetCount(m); ++i) {
            const InstrumentRecord* r = store->GetStockRecord(m, i);
            if (!r || !IsShareType(GetStockType(m, r->code))) continue;
            total += r->fin[0];
            floating += r->floatShares;
        }
    }
    out[0] = static_cast<float>(total);
    out[1] = static_cast<float>(floating);
}
