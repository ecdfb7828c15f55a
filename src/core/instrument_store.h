#pragma once
// The one instrument store: the Shenzhen and Shanghai tables with their local
// instruments, the extended-market instruments, and every instrument's quote
// and statistics slots. Reached through g_pStockDataManager; UI thread only.
//
// Running index (i16): Shenzhen 0 .. count[0]-1 (local instruments included),
// Shanghai count[0] + position, extended 10000 + vector index, -1 none. Valid for
// one store instance only; appending local instruments moves the Shanghai ones.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/records.h"

// Key of an extended instrument: market byte, then at most 8 code characters.
struct ExtInstrumentKey {
    std::uint8_t market = 0;
    char code[9] = {};

    ExtInstrumentKey() = default;
    ExtInstrumentKey(int m, const char* text);
};

// Market first, then the code, case-sensitive in byte order.
struct InstrumentKeyLess {
    bool operator()(const ExtInstrumentKey& a, const ExtInstrumentKey& b) const;
};

class StockDataManager {
public:
    static constexpr int kSpareSlots = 1200;      // room for local instruments
    static constexpr int kExtBase = 10000;        // first extended running index
    static constexpr int kExtCapacity = 20000;    // reserved extended records
    static constexpr int kTradingTimeSlots = 200;

    StockDataManager();
    ~StockDataManager();
    StockDataManager(const StockDataManager&) = delete;
    StockDataManager& operator=(const StockDataManager&) = delete;

    // ---- Code tables and quote caches -------------------------------------------
    // 1 loaded, 0 failed (the user has been told). Offline: started without a link.
    int LoadCodeTables(int offline);
    // Writes the existing quote caches and frees every table.
    void SaveQuoteCaches();

    // ---- Lookups ------------------------------------------------------------------
    InstrumentRecord* GetStockByIndex(int index);
    InstrumentRecord* GetStockRecord(int market, int position);
    InstrumentRecord* GetExtStockByIndex(int index);
    // Either table by running index: below kExtBase the exchanges, else the extended markets.
    InstrumentRecord* GetRecordByIndex(int index);
    InstrumentRecord* GetStockByCode(const char* code, int market);
    // As GetStockByCode, and starts loading what a quote row reads of the instrument
    // (its record and current-quote slot), so that decoding the row's numbers
    // overlaps the cache misses.
    // code: 6 readable bytes (a row's key).
    InstrumentRecord* GetStockByCodeForQuote(const char* code, int market);
    InstrumentRecord* FindStockByCode(const char* code);
    InstrumentRecord* FindExtStock(int market, const char* code);
    int GetIndexByCode(const char* code, int market);
    int FindIndexByCode(const char* code);
    int GetIndexByNumber(int number, int market);
    // A caller that rewrote codes of an exchange's records in place says so before
    // the next lookup by code; the store's own loaders need not.
    void CodesRewritten(int market);
    const char* GetStockName(int index);  // GBK name field, null when none
    bool IsExtStock(const InstrumentRecord* r) const;
    bool IsExtStockCode(int market, const char* code);

    // Counts by kind: 0, 3, 4, 7, 10, 11 (others 0).
    int GetStockCount(int kind) const;
    // Running indexes of the kind mask in scope 0, 1 or 3 (both, Shenzhen first);
    // never more than `max`.
    int SelectStocksByKind(int scope, int mask, std::int16_t* out, int max);

    void LoadMarks();
    void LoadExtMarks();
    void AppendLocalStocks(int market, int reload);
    int GetIndexFuturesContracts(std::int16_t* out, int max);
    // Null outside the 200 slots.
    TradingTimeRecord* GetExtTradingTime(int index);

    // ---- Extended instruments ------------------------------------------------------
    // Appends an extended instrument (position, key and zeroed slots set here); an
    // instrument already present gets its lot size, amount factor and trading-time
    // slot refreshed. Null once 19999 are held or for an exchange market.
    InstrumentRecord* AddExtInstrument(const InstrumentRecord& r);
    void ClearExtInstruments();

    // ---- Quote slots ---------------------------------------------------------------
    void SetCurrentQuote(int market, int position, const QuoteRecord* quote, const QuoteExtRecord* ext);
    int SetExtQuote(InstrumentRecord* r, const QuoteRecord* quote, const QuoteExtRecord* ext,
                    const ExtQuoteExtra* extra);
    void SetOrderQueue(int market, int position, const OrderQueueRecord* q);
    void SetOrderStats(int market, int position, const OrderStatSummary* summary, const OrderStatRecord* stats);
    void SetExtraStats(const InstrumentRecord* r, const std::uint8_t* block132);

    int GetCurrentQuote(InstrumentRecord* r, QuoteRecord* out, QuoteExtRecord* ext = nullptr,
                        ExtQuoteExtra* extra = nullptr);
    int GetExtQuote(const InstrumentRecord* r, QuoteRecord* out, QuoteExtRecord* ext, ExtQuoteExtra* extra);
    int GetCurrentQuoteByCode(QuoteRecord* out, const char* code, int market, QuoteExtRecord* ext = nullptr,
                              ExtQuoteExtra* extra = nullptr);
    int GetOrderQueue(const InstrumentRecord* r, OrderQueueRecord* out);
    int GetOrderStats(const InstrumentRecord* r, OrderStatSummary* summary, OrderStatRecord* stats);
    StockDetailRecord* GetStockDetail(int market, int position);
    DerivedStatRecord* GetDerivedStats(int market, int position);
    float GetPrevClose(const InstrumentRecord* r) const;
    void SumDerivedStats(int count, const std::int16_t* list, float out[4]);
    void CalcFundFlowStats(int a, int b);

    // ---- Reference data (0 while there is no holder) --------------------------------
    int GetSharesForDates(const InstrumentRecord* r, const std::int32_t* dates, float* outFloat, float* outTotal,
                          int count, float defFloat, float defTotal);
    int GetSharesAtDate(const InstrumentRecord* r, std::int32_t date, float* outFloat, float* outTotal,
                        float defFloat, float defTotal);
    int GetSharesForBars(const InstrumentRecord* r, const BarRecord* bars, float* outFloat, int count,
                         float defFloat);
    int GetGbbqRecords(const InstrumentRecord* r, GbbqRecord* out, int max, int priceOnly);
    int GetRecentGbbqEvents(std::vector<GbbqRecord>& out, int mode);
    int GetRelatedStocks(const InstrumentRecord* r, void* out47, int max);
    int GetProfileTable(const void** out);
    int GetProfiles(const InstrumentRecord* r, void* out64, int max);
    int GetFundRecords(const InstrumentRecord* r, ExtDividendRecord* out, int max);
    int GetFundInfo(const InstrumentRecord* r, void* out80);
    int GetFundExtra(const InstrumentRecord* r, void* out13);
    int GetFuturesInfo(const char* code, std::int16_t* out, int max);
    int ReloadFundHoldData();
    ReferenceData* GetReferenceData() { return cacheStore_.get(); }

    // ---- State ---------------------------------------------------------------------
    int GetCount(int market) const { return (market == 0 || market == 1) ? ex_[market].count : 0; }
    int GetFileCount(int market) const { return (market == 0 || market == 1) ? ex_[market].fileCount : 0; }
    int GetIndexCount(int market) const { return (market == 0 || market == 1) ? ex_[market].indexCount : 0; }
    int GetExtCount() const { return static_cast<int>(extRecords_.size()); }

private:
    struct Exchange {
        std::vector<InstrumentRecord> records;
        std::vector<StockDetailRecord> details;
        std::vector<QuoteRecord> quotes;
        std::vector<QuoteExtRecord> quoteExt;
        std::vector<OrderQueueRecord> orderQueue;
        std::vector<OrderStatSummary> orderStatSummary;
        std::vector<OrderStatRecord> orderStats;
        std::vector<DerivedStatRecord> derivedStats;
        int count = 0;
        int fileCount = 0;
        int indexCount = 0;
        // Upper-cased code -> first position, and per position the next one of the
        // same upper-cased code (-1 none), so a miss is as cheap as a hit. Rebuilt
        // when the table changes size or place, or its codes were rewritten
        // (byCodeCount -1).
        // The map is open-addressed over a power-of-two table (a lookup per row of
        // every quote reply); a slot holds its key beside its first position (-1 an
        // empty slot), so that a probe reads one cache line.
        struct CodeSlot {
            std::uint64_t key = 0;
            int first = -1;
        };
        mutable std::vector<CodeSlot> byCodeSlots;
        mutable unsigned byCodeShift = 64;
        mutable std::vector<int> byCodeNext;
        mutable const InstrumentRecord* byCodeData = nullptr;
        mutable int byCodeCount = -1;
    };
    // The first position whose code matches the key ignoring case (exactly when
    // `exact`), -1 when none.
    static int IndexedPosition(const Exchange& e, const char* key, bool exact);
    // k: the key's upper-cased word (exact matches compare key itself).
    static int IndexedPosition(const Exchange& e, const char* key, std::uint64_t k, bool exact);
    static int FirstWithKey(const Exchange& e, std::uint64_t k);

    bool InExchange(int market, int position) const {
        return (market == 0 || market == 1) && position >= 0 && position < ex_[market].count;
    }
    int ExtSlotOf(const InstrumentRecord* r) const;  // -1 when not an extended record
    int LoadExchange(int market, int offline);
    void FreeTables();
    void HistoryPass(int a, int b);
    void TodayPass();

    Exchange ex_[2];
    std::unique_ptr<ReferenceData> cacheStore_;
    std::map<ExtInstrumentKey, int, InstrumentKeyLess> extMap_;
    TradingTimeRecord tradingTimes_[kTradingTimeSlots];
    std::vector<InstrumentRecord> extRecords_;
    std::vector<QuoteRecord> extQuotes_;
    std::vector<QuoteExtRecord> extQuoteExt_;
    std::vector<ExtQuoteExtra> extQuoteExtra_;
};

// Free lookups over g_pStockDataManager.
InstrumentRecord* GetStockByMarketCode(const char* text);
int GetIndexByMarketCode(const char* text);
int GetStockMarket(const InstrumentRecord* r);
// "kind - market" of an extended instrument (static buffer); "" when unknown.
const char* GetStockKindText(const InstrumentRecord* r);
float GetLastPrice(const InstrumentRecord* r);
int HasNewTrade(const InstrumentRecord* r, const QuoteRecord* quote, int amountFlag, float lastPrice,
                double lastValue);

// Code-table files, one per exchange ("hq_cache\szex.tnf", "hq_cache\shex.tnf").
inline constexpr int kCodeTableHeaderSize = 50;
std::string CodeTablePath(int market);
std::string QuoteCachePath(int market, const char* ext);  // ext: "tcu", "th2", "tfz"
// What the login dialog was told of the host's table for one exchange.
struct CodeTableStamp {
    std::string hostAddress;
    std::uint16_t hostPort = 0;
    std::uint32_t date = 0;
    std::uint32_t stamp = 0;
};
// 0 when the local file was written by that host with that date and stamp (in
// units of 100), 1 when the table must be fetched.
int CheckCodeTableCache(int market, const CodeTableStamp& host);
// Writes the downloaded table and clears what belonged to the old one; 1 saved.
// A failed write is told to the user unless the caller tells it itself.
int SaveCodeTable(int market, const CodeTableStamp& host, const InstrumentRecord* records, int count,
                  HWND owner = nullptr, bool tellUser = true);
// Zeroes the header's host text so that the next check fetches the table.
int ResetCodeTableHeader(int market);
