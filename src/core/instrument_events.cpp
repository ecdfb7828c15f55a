/*
 * Keeps dated signal and value records in arrival order and answers queries by walking that list.
 * Bytes enter through AddRecordBytes; the queries then filter by kind, date and instrument, and
 * CollectSignalStocks and GetSignalLabel also apply the display switches. CollectSignalStocks
 * turns record numbers into store indexes through g_pStockDataManager and leaves the market state
 * behind for GetMarketState. The free functions at the end own the global table.
 */
#include "core/instrument_events.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/instrument_store.h"
#include "core/session_clock.h"

StockEventTable* g_pStockEventTable = nullptr;

namespace {

// The value of the code text, as the records carry it.
std::uint32_t CodeNumber(const InstrumentRecord& r) {
    // The extra byte keeps a NUL behind a code that fills its field. Parsing stops at the first
    // non-digit: "000001" gives 1, "IF2401" gives 0.
    char code[sizeof(r.code) + 1] = {};
    std::memcpy(code, r.code, sizeof(r.code));
    return static_cast<std::uint32_t>(std::strtoul(code, nullptr, 10));
}

}  // namespace

StockEventTable::StockEventTable() : creationMinute_(GetMinuteOfDay(0)) {}

int StockEventTable::AddRecordBytes(const void* bytes, std::size_t length) {
    if (!bytes)
        return 0;
    // A length of 40 gives 2 records and drops the last 8 bytes.
    std::size_t n = length / sizeof(StockEventRecord);
    const std::size_t room = kMaxRecords - records_.size();
    n = std::min(n, room);
    const auto* p = static_cast<const std::uint8_t*>(bytes);
    for (std::size_t i = 0; i < n; ++i) {
        StockEventRecord e;
        std::memcpy(&e, p + i * sizeof(e), sizeof(e));
        records_.push_back(e);
    }
    return static_cast<int>(n);
}

bool StockEventTable::IsShown(const StockEventRecord& e) const {
    if (e.kind == 1 && !switches_[kShowBuy])
        return false;
    if (e.kind == 2 && !switches_[kShowSell])
        return false;
    if (e.kind != 1 && e.kind != 2)
        return false;
    const int type = e.type;
    // Type 2 tests switches_[3], kShowStrategy2, which starts switched off.
    return type >= 1 && type <= 3 && switches_[kShowStrategy1 + type - 1];
}

bool StockEventTable::Matches(const StockEventRecord& e, const InstrumentRecord& r) {
    const std::uint32_t number = e.number;
    return e.market == r.market && number == CodeNumber(r);
}

int StockEventTable::GetSignalsOfStock(const InstrumentRecord* r, StockEventRecord* out, int max) const {
    if (!r || !out)
        return 0;
    int n = 0;
    for (const StockEventRecord& e : records_) {
        if (n >= max)
            break;
        if ((e.kind == 1 || e.kind == 2) && Matches(e, *r))
            out[n++] = e;
    }
    return n;
}

int StockEventTable::CollectSignalStocks(std::int16_t* out, std::uint32_t date, int max) {
    // Reset before the argument checks, so a rejected call also clears the state of an earlier
    // one.
    marketState_ = -1;
    if (!out || max <= 0)
        return 0;
    int n = 0;
    // Newest first, so when max cuts the list the latest arrivals are kept.
    for (auto it = records_.rbegin(); it != records_.rend() && n < max; ++it) {
        const StockEventRecord e = *it;
        if (e.date != date)
            continue;
        if (e.type == 10) {
            const float v = e.value;
            // 12.5 gives 5, -11 gives 6 and exactly 10 gives 3.
            marketState_ = v > 10.0f ? 5 : (v < -10.0f ? 6 : 3);
            continue;
        }
        if (!IsShown(e) || !g_pStockDataManager)
            continue;
        const int idx = g_pStockDataManager->GetIndexByNumber(static_cast<int>(e.number), e.market);
        if (idx < 0 || std::find(out, out + n, static_cast<std::int16_t>(idx)) != out + n)
            continue;
        out[n++] = static_cast<std::int16_t>(idx);
    }
    std::sort(out, out + n);
    return n;
}

const char* StockEventTable::GetSignalLabel(const InstrumentRecord* r, std::uint32_t date, int labelFlag,
                                            int* outKind) const {
    static char text[32];
    text[0] = 0;
    if (!r)
        return text;
    for (const StockEventRecord& e : records_) {
        if ((e.kind != 1 && e.kind != 2) || e.date != date || !Matches(e, *r) || !IsShown(e))
            continue;
        // With a zero labelFlag, or when nothing matches, *outKind keeps the caller's value.
        if (labelFlag) {
            if (outKind)
                *outKind = e.kind;
            std::snprintf(text, sizeof(text), "%s", e.kind == 1 ? "买" : "卖");
        } else {
            std::snprintf(text, sizeof(text), "%d号策略", static_cast<int>(e.type));
        }
        break;
    }
    return text;
}

int StockEventTable::GetValueSeries(const InstrumentRecord* r, int type, std::uint32_t firstDate,
                                    std::uint32_t lastDate, void* out32, int max) const {
    if (!r || !out32)
        return 0;
    auto* out = static_cast<std::uint8_t*>(out32);
    int n = 0;
    for (const StockEventRecord& e : records_) {
        if (n >= max)
            break;
        if (e.kind != 0 || e.type != type || e.date < firstDate || e.date > lastDate)
            continue;
        // A row with number 0 applies to every instrument, whatever its market.
        if (e.number != 0 && !Matches(e, *r))
            continue;
        const std::uint32_t d = e.date;
        const float v = e.value;
        // Rows are 32 bytes apart but just the first 8 are written; the other 24 keep what the
        // caller put there.
        std::memcpy(out + n * 32, &d, 4);
        std::memcpy(out + n * 32 + 4, &v, 4);
        ++n;
    }
    return n;
}

void ResetStockEventTable() {
    // Pointers to the old table die here, and the switches return to their defaults.
    delete g_pStockEventTable;
    g_pStockEventTable = new StockEventTable();
}

void DestroyStockEventTable() {
    delete g_pStockEventTable;
    g_pStockEventTable = nullptr;
}
