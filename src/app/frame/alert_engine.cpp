#include "app/frame/alert_engine.h"

#include <algorithm>
#include <cstring>

#include "core/instrument_store.h"
#include "core/user_options.h"

std::atomic<int> g_AlertPassCount{0};

AlertEngine& GetAlertEngine() {
    static AlertEngine engine;
    return engine;
}

AlertEngine::AlertEngine() : list_(kAlertListMax, kAlertNoStock) {}

void AlertEngine::SetStockList(const std::vector<std::uint16_t>& indexes) {
    std::fill(list_.begin(), list_.end(), kAlertNoStock);
    count_ = static_cast<int>(std::min<std::size_t>(indexes.size(), kAlertListMax));
    std::copy_n(indexes.begin(), count_, list_.begin());
}

void AlertEngine::BuildStockList() {
    std::vector<std::uint16_t> indexes;
    {
        std::lock_guard<std::mutex> lock(tableLock_);
        StockDataManager* store = g_pStockDataManager;
        const int n = std::clamp(g_AlertStockCount, 0,
                                 static_cast<int>(std::min<std::size_t>(g_AlertStocks.size(), kMaxAlertStocks)));
        for (int i = 0; store != nullptr && i < n; ++i) {
            const AlertStockRecord& a = g_AlertStocks[static_cast<std::size_t>(i)];
            char code[sizeof a.code + 1] = {};
            std::memcpy(code, a.code, sizeof a.code);
            const int index = store->GetIndexByCode(code, a.market);
            if (index < 0 || index >= kAlertNoStock) continue;
            const auto x = static_cast<std::uint16_t>(index);
            if (std::find(indexes.begin(), indexes.end(), x) == indexes.end()) indexes.push_back(x);
        }
    }
    SetStockList(indexes);
    ++builds_;
}

std::vector<int> AlertEngine::UsedStocks() const {
    return std::vector<int>(list_.begin(), list_.begin() + count_);
}

void AlertEngine::OnNotify(WPARAM, LPARAM) { ++notifications_; }

void AlertEngine::Reset() {
    SetStockList({});
    builds_ = 0;
    notifications_ = 0;
    quotesAnyTime = false;
}
