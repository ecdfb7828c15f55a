#include "blocks/recent_stocks.h"

#include <algorithm>
#include <cstring>

#include "core/records.h"

RecentStockList g_RecentStocks;

void RecentStockList::Init(int mainIntervalMs, int extIntervalMs) {
    mainMs_ = std::max(0, mainIntervalMs);
    extMs_ = std::max(0, extIntervalMs);
}

void RecentStockList::AddVisit(const InstrumentRecord* record, int market) {
    if (!record) return;
    const std::string code(record->code, strnlen(record->code, sizeof(record->code)));
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.market == market && e.code == code; });
    Entry e;
    if (it != entries_.end()) {
        e = *it;
        entries_.erase(it);
    } else {
        e.market = market;
        e.code = code;
    }
    e.viewedMs += market <= 1 ? mainMs_ : extMs_;
    ++e.visits;
    entries_.insert(entries_.begin(), e);
    if (static_cast<int>(entries_.size()) > kMaxEntries) entries_.resize(kMaxEntries);
}
