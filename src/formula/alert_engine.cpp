/*
 * Resolves the stored alert instruments to store indexes and keeps them in a list of fixed length.
 * BuildStockList drops unknown and repeated instruments, then SetStockList refills the list and
 * its count.
 */
#include "formula/alert_engine.h"

#include <algorithm>

#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/user_options.h"

AlertEngine::AlertEngine() : list_(kAlertListMax, kAlertNoStock) {}

void AlertEngine::SetStockList(const std::vector<std::uint16_t>& indexes) {
    std::fill(list_.begin(), list_.end(), kAlertNoStock);
    count_ = static_cast<int>(std::min<std::size_t>(indexes.size(), kAlertListMax));
    std::copy_n(indexes.begin(), count_, list_.begin());
}

void AlertEngine::BuildStockList() {
    std::vector<std::uint16_t> indexes;
    StockDataManager* store = g_pStockDataManager;
    const int n = std::clamp(g_AlertStockCount, 0, static_cast<int>(std::min<std::size_t>(g_AlertStocks.size(), kMaxAlertStocks)));
    for (int i = 0; store != nullptr && i < n; ++i) {
        const AlertStockRecord& a = g_AlertStocks[static_cast<std::size_t>(i)];
        char code[8] = {};
        // Six characters go into a zeroed buffer of eight, so the lookup gets a terminated string
        // even when the record's code field is full.
        std::copy_n(a.code, 6, code);
        const int index = store->GetIndexByCode(code, a.market);
        if (index < 0) continue;
        const auto x = static_cast<std::uint16_t>(index);
        if (std::find(indexes.begin(), indexes.end(), x) == indexes.end()) indexes.push_back(x);
    }
    SetStockList(indexes);
}
