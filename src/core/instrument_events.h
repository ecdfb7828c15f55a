#pragma once
// Dated per-instrument signal and value records: strategy buy/sell signals that
// charts mark and lists select, and dated values the formula engine reads.
// UI thread only. Created empty; AddRecordBytes is the only way records arrive.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/records.h"

#pragma pack(push, 1)
struct StockEventRecord {
    std::uint8_t market;
    std::uint32_t number;  // the code text's value
    std::int16_t type;     // 1..3 strategy, 10 market-level, others as delivered
    std::uint32_t date;    // YYYYMMDD
    std::uint8_t kind;     // 1 buy, 2 sell, 0 value
    float value;
};
#pragma pack(pop)
static_assert(sizeof(StockEventRecord) == 16);
static_assert(offsetof(StockEventRecord, number) == 1);
static_assert(offsetof(StockEventRecord, type) == 5);
static_assert(offsetof(StockEventRecord, date) == 7);
static_assert(offsetof(StockEventRecord, kind) == 11);
static_assert(offsetof(StockEventRecord, value) == 12);

class StockEventTable {
public:
    enum Switch { kShowBuy, kShowSell, kShowStrategy1, kShowStrategy2, kShowStrategy3, kSwitchCount };
    static constexpr int kMaxRecords = 1 << 20;  // bound on what a source may add

    StockEventTable();
    virtual ~StockEventTable() = default;

    // Appends whole 16-byte records from `bytes` (a trailing partial record is
    // ignored); returns the number added. The table's own source of records.
    int AddRecordBytes(const void* bytes, std::size_t length);
    int GetCount() const { return static_cast<int>(records_.size()); }

    int GetSignalsOfStock(const InstrumentRecord* r, StockEventRecord* out, int max) const;
    int CollectSignalStocks(std::int16_t* out, std::uint32_t date, int max);
    int GetMarketState() const { return marketState_; }
    // UTF-8 text in a static buffer; "" when none. `outKind` may be null.
    const char* GetSignalLabel(const InstrumentRecord* r, std::uint32_t date, int labelFlag, int* outKind) const;
    // Rows of 32 bytes: date in the first word, value in the second.
    int GetValueSeries(const InstrumentRecord* r, int type, std::uint32_t firstDate, std::uint32_t lastDate,
                       void* out32, int max) const;

    bool GetSwitch(int which) const { return which >= 0 && which < kSwitchCount && switches_[which]; }
    void SetSwitch(int which, bool on) {
        if (which >= 0 && which < kSwitchCount)
            switches_[which] = on;
    }
    int GetCreationMinute() const { return creationMinute_; }

private:
    bool IsShown(const StockEventRecord& e) const;
    static bool Matches(const StockEventRecord& e, const InstrumentRecord& r);

    std::vector<StockEventRecord> records_;
    bool switches_[kSwitchCount] = {true, true, true, false, false};
    int marketState_ = -1;
    int creationMinute_ = 0;
};

extern StockEventTable* g_pStockEventTable;
// Replaces g_pStockEventTable by a new empty table (start-up and every rebuild).
void ResetStockEventTable();
void DestroyStockEventTable();
