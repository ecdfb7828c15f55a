#pragma once
// The instrument store of the unit benches: both exchanges of a synthetic market,
// saved as the login saves the host's code tables and loaded into a store that
// is g_pStockDataManager while the object lives.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../core/bench_store.h"
#include "comm/reply_fields.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "hostsim/synthetic_market.h"

namespace benchunits {

struct SynthStore {
    SynthStore(std::uint32_t seed, int size) : market(seed, size), dir(benchstore::MakeStoreHome("", "")) {
        for (int exchange = 0; exchange < 2; ++exchange) {
            const std::vector<std::uint8_t> bytes = hostsim::CodeTableRows(market, exchange);
            std::vector<CodeTableRow> rows(bytes.size() / sizeof(CodeTableRow));
            std::memcpy(rows.data(), bytes.data(), rows.size() * sizeof(CodeTableRow));
            SaveCodeTableRows(exchange, CodeTableStamp{}, rows.data(), static_cast<int>(rows.size()));
        }
        g_pStockDataManager = &store;
        if (!store.LoadCodeTables(1)) std::abort();
    }
    ~SynthStore() {
        g_pStockDataManager = nullptr;
        std::filesystem::remove_all(dir);
    }
    hostsim::SyntheticMarket market;
    std::string dir;
    StockDataManager store;
};

}  // namespace benchunits
