/*
 * Keeps one program-wide table of callbacks, built on first use with defaults that answer
 * "nothing" or compute the list through the Select* functions. Callers get a mutable reference, so
 * assigning to a member registers a hook and later calls see it. A reset assigns fresh defaults
 * into the same object, so references taken earlier stay valid.
 */
#include "core/market_category_hooks.h"

#include "core/market_categories.h"

namespace {

MarketCategoryHooks MakeDefaults() {
    MarketCategoryHooks h;
    const auto none = [](std::int16_t*, int) { return 0; };
    const auto noneOf = [](int, std::int16_t*, int) { return 0; };
    h.userBlockStocks = noneOf;
    h.conceptBlockStocks = noneOf;
    h.styleBlockStocks = noneOf;
    h.indexBlockStocks = noneOf;
    h.indexBlockStocksByName = [](const char*, std::int16_t*, int) { return 0; };
    h.localIndexStocks = noneOf;
    h.hkBlockStocks = noneOf;
    h.specialCategoryStocks = none;
    h.tradeCacheStocks = none;
    h.isHs300Stock = [](int) { return false; };
    h.szCode4Stocks = SelectSzCode4Stocks;
    h.stocksByDy = SelectStocksByDy;
    h.csrcIndustryStocks = SelectCsrcIndustryStocks;
    h.vynnhyStocks = SelectVynnhyStocks;
    h.swhyStocks = SelectSwhyStocks;
    h.signalList = noneOf;
    h.orderFlowSelection = noneOf;
    // -1 rather than 0, because 0 is itself a valid running index.
    h.activeViewStock = [] { return -1; };
    h.queryTradeAccounts = [](int*) { return 0; };
    h.tradePositions = [](std::vector<TradeInstrumentRef>&) { return 0; };
    h.tradeRecords = [](std::vector<TradeInstrumentRef>&) { return 0; };
    // Nulls the pointer as well as answering 0, so a caller's variable holds no stale address.
    h.tradeModuleList = [](const std::uint8_t** entries) {
        if (entries)
            *entries = nullptr;
        return 0;
    };
    return h;
}

}  // namespace

MarketCategoryHooks& GetMarketCategoryHooks() {
    static MarketCategoryHooks hooks = MakeDefaults();
    return hooks;
}

void ResetMarketCategoryHooks() {
    GetMarketCategoryHooks() = MakeDefaults();
    g_UseSWHY = 0;
    g_OnlyHK = 0;
    g_CurSpecialIndex = 0;
    g_IndexDefDisplayMode = 0;
}
