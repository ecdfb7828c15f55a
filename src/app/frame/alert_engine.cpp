#include "app/frame/alert_engine.h"

#include <cstring>

#include "core/instrument_store.h"
#include "core/user_options.h"

std::atomic<int> g_AlertPassCount{0};

AlertEngine& GetAlertEngine() {
    static AlertEngine engine;
    return engine;
}

void AlertEngine::BuildStockList() {
    std::vector<int> list;
    {
        std::lock_guard<std::mutex> lock(tableLock_);
        const int count = std::min<int>(g_AlertStockCount, static_cast<int>(g_AlertStocks.size()));
        for (int i = 0; i < count; ++i) {
            const AlertStockRecord& r = g_AlertStocks[static_cast<std::size_t>(i)];
            char code[sizeof r.code + 1] = {};
            std::memcpy(code, r.code, sizeof r.code);
            const int index = g_pStockDataManager ? g_pStockDataManager->GetIndexByCode(code, r.market) : -1;
            if (index >= 0) list.push_back(index);
        }
    }
    std::lock_guard<std::mutex> lock(listLock_);
    list_ = std::move(list);
    ++builds_;
}

std::vector<int> AlertEngine::StockList() const {
    std::lock_guard<std::mutex> lock(listLock_);
    return list_;
}

void AlertEngine::OnNotify(WPARAM, LPARAM) { ++notifications_; }

void AlertEngine::Reset() {
    std::lock_guard<std::mutex> lock(listLock_);
    list_.clear();
    builds_ = 0;
    notifications_ = 0;
}
