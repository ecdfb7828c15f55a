#pragma once
// What the market categories ask of the subsystems above the core: the block
// lists, the selection signals, the order-flow selections, the active view and
// the trading module. Each hook does the least until its subsystem registers the
// real one; ResetMarketCategoryHooks() puts the defaults (and the options of
// market_categories.h) back, for tests too.
//
// Every list hook writes at most `max` running indexes and returns how many.
// Block names are GBK, as the block files hold them.
#include <cstdint>
#include <functional>
#include <vector>

// An instrument named by a list of the trading side: market byte (-1: found by
// code in any market) and code.
struct TradeInstrumentRef {
    int market = -1;
    char code[11] = {};
};

struct MarketCategoryHooks {
    // ---- Blocks and user lists --------------------------------------------------
    // User block i (0 and 1 are the two fixed lists). Default: empty.
    std::function<int(int block, std::int16_t* out, int max)> userBlockStocks;
    // The i-th concept, style and index block of the system tables. Default: empty.
    std::function<int(int i, std::int16_t* out, int max)> conceptBlockStocks;
    std::function<int(int i, std::int16_t* out, int max)> styleBlockStocks;
    std::function<int(int i, std::int16_t* out, int max)> indexBlockStocks;
    // The index block of that name (case-insensitive). Default: empty.
    std::function<int(const char* name, std::int16_t* out, int max)> indexBlockStocksByName;
    // Members of the i-th local composite. Default: empty.
    std::function<int(int i, std::int16_t* out, int max)> localIndexStocks;
    // The i-th Hong Kong block list. Default: empty.
    std::function<int(int i, std::int16_t* out, int max)> hkBlockStocks;
    // The list of category 18 (reads g_CurSpecialIndex). Default: empty.
    std::function<int(std::int16_t* out, int max)> specialCategoryStocks;
    // Instruments of the cached trading positions. Default: empty.
    std::function<int(std::int16_t* out, int max)> tradeCacheStocks;
    // Member of the 沪深300 list. Default: no.
    std::function<bool(int runningIndex)> isHs300Stock;
    // Lists the blocks subsystem derives from the store and the classification
    // manager alone. Defaults: computed here from the same data (the Select*
    // functions of market_categories.h).
    std::function<int(std::int16_t* out, int max)> szCode4Stocks;
    std::function<int(int n, std::int16_t* out, int max)> stocksByDy;
    std::function<int(int i, std::int16_t* out, int max)> csrcIndustryStocks;
    std::function<int(int i, std::int16_t* out, int allLevels, int max)> vynnhyStocks;
    std::function<int(int i, std::int16_t* out, int allLevels, int max)> swhyStocks;

    // ---- Formulas, screening and alerts ------------------------------------------
    // List 0..5 of the selection-signal table. Default: empty.
    std::function<int(int list, std::int16_t* out, int max)> signalList;

    // ---- Quote panels --------------------------------------------------------------
    // Order-flow selection 1 or 2. Default: empty.
    std::function<int(int which, std::int16_t* out, int max)> orderFlowSelection;

    // ---- Application and main frame -----------------------------------------------
    // Running index shown by the active view. Default: -1 (no active view).
    std::function<int()> activeViewStock;

    // ---- Trading bridge --------------------------------------------------------------
    // The account query: positive on success with the count set. Default: fails.
    std::function<int(int* count)> queryTradeAccounts;
    // The position list and the order and deal list: positive on success.
    // Default: fails.
    std::function<int(std::vector<TradeInstrumentRef>& out)> tradePositions;
    std::function<int(std::vector<TradeInstrumentRef>& out)> tradeRecords;
    // The module's instrument list: the count of 144-byte entries (i16 market at
    // +99, code at +101) at *entries. Default: none.
    std::function<int(const std::uint8_t** entries)> tradeModuleList;
};

MarketCategoryHooks& GetMarketCategoryHooks();
void ResetMarketCategoryHooks();
