#pragma once
// What the instrument store asks of its neighbours above it, and the options it
// reads. Each seam is a plain hook with the least behaviour until the subsystem
// named in its comment registers the real one at start-up. Tests set them too;
// ResetCoreHooks() puts every hook and option back.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/records.h"

class StockDataManager;
struct BarRecord;      // 32 bytes, the local bar files
struct DayStatRecord;  // 184 bytes, the day-statistics package
struct GbbqRecord;
struct ExtDividendRecord;

// ---- Options and program-wide state (filled by the options loader / login) ----

extern int g_HasDS;              // extended markets in use (connect.cfg [Other] HasDS; the login may clear it)
extern int g_EmbedTabSel;        // connect.cfg [Other] EmbedTabSel, the start mode; 2 = independent trading
extern int g_HligtNowVol;        // large-trade volume (user.ini [Other] HligtNowVol)
extern int g_HasTL;              // [Version] HasTL; 2 enables IsTLStock
extern std::string g_NoLimitCodes;  // the main host's no-limit code text (login reply)
extern int g_DayDataDownloaded;  // set by the download dialog, cleared by LoadCodeTables
extern int g_NeedRecalc;         // history pass of CalcFundFlowStats still due
extern int g_HasSpecialMarket880;
extern int g_HasSpecialMarket887;
extern int g_BlockChanged[4];    // set when a block table changes (blocks subsystem clears)

// The intraday range statistics keep the index of their tick cache themselves;
// a new Shenzhen table empties it through DataHooks::codeTableWritten.

// ---- Reference data (split/dividend, shares, relations, profiles, funds) ------

// The reference-data holder the store forwards to. Filled by the reference-data
// subsystem (HqCacheDataStore); until then the store keeps none and forwards 0.
class ReferenceData {
public:
    virtual ~ReferenceData() = default;
    virtual int GetSharesForDates(const InstrumentRecord* r, const std::int32_t* dates, float* outFloat,
                                  float* outTotal, int count, float defFloat, float defTotal) = 0;
    virtual int GetSharesAtDate(const InstrumentRecord* r, std::int32_t date, float* outFloat, float* outTotal,
                                float defFloat, float defTotal) = 0;
    virtual int GetGbbqRecords(const InstrumentRecord* r, GbbqRecord* out, int max, int priceOnly) = 0;
    // The records come back in a list the callee sizes (any number of them).
    virtual int GetRecentGbbqEvents(std::vector<GbbqRecord>& out, int mode) = 0;
    virtual int GetRelatedStocks(const InstrumentRecord* r, void* out47, int max) = 0;
    virtual int GetProfileTable(const void** out) = 0;
    virtual int GetProfiles(const InstrumentRecord* r, void* out64, int max) = 0;
    virtual int GetFundRecords(const InstrumentRecord* r, ExtDividendRecord* out, int max) = 0;
    virtual int GetFundInfo(const InstrumentRecord* r, void* out80) = 0;
    virtual int GetFundExtra(const InstrumentRecord* r, void* out13) = 0;
    virtual int GetFuturesInfo(const char* code, std::int16_t* out, int max) = 0;
    virtual int LoadFundHoldings() = 0;
};

// Progress window of long passes, with a cancel button. Filled by the custom
// controls (cancellable progress window); without one nothing is shown.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void Begin(const std::string& text, const std::string& title, int range) = 0;
    virtual void Step(const std::string& name, int pos) = 0;
    // Pumps pending messages; true once the user cancelled.
    virtual bool PumpAndCheckCancel() = 0;
    virtual void End() = 0;
};

struct CoreHooks {
    // Base data: prepare the base-data fields and read the base-data table into
    // the exchange records. Filled by the base-data table; the default only sets
    // the values every record has after loading (amount factor 1, 12 months).
    std::function<void(StockDataManager&)> loadBaseData;
    // Concept, style and index block tables (blocks subsystem). Default: nothing.
    std::function<void()> reloadBlockTables;
    // Members of the local composite indexes (blocks subsystem). Default: nothing.
    std::function<void()> loadLocalIndexMembers;
    // Creates the reference-data holder after the tables are loaded (reference
    // data). Default: none.
    std::function<std::unique_ptr<ReferenceData>(StockDataManager&)> createReferenceData;

    // Local-instrument holder (options and data maintenance). Null: no holder.
    // Stores the entry array and returns the count (at most 1200).
    std::function<int(const LocalStockEntry**)> getLocalStockList;
    // The kept delisted instrument (320 bytes) whose code matches; null when none.
    std::function<const std::uint8_t*(const char* code)> findDelisted;

    // Order-flow statistics library (quote panels). Defaults: no instrument is
    // eligible, every item 0.
    std::function<int(const InstrumentRecord*, int mode)> isOrderFlowEligible;
    std::function<double(const OrderStatRecord*, int item)> orderFlowStats;
    // Day statistics (ascending dates) and day bars (ascending, the newest `max`),
    // from the day-statistics package and the local bar files. Default: none.
    std::function<int(const InstrumentRecord*, DayStatRecord* out, int max)> readDayStats;
    std::function<int(const InstrumentRecord*, int period, BarRecord* out, int max)> readBars;
    // Cancellable progress window (custom controls). Null: none shown.
    ProgressSink* progress = nullptr;

    // Relation rows of an instrument as records (reference data). Default: none.
    std::function<int(const InstrumentRecord*, const InstrumentRecord** out, int max)> relatedInstruments;
    // A category list by (sub-code, category) (market categories). Default: empty.
    std::function<int(int subCode, int category, std::int16_t* out, int max, int extra, int keep)> resolveCategory;
    // Classification manager: whether it holds data, the growth-board limit ratio
    // (negative: no manager), the reference index of the index definitions.
    std::function<bool()> classificationHasData;
    std::function<double()> growthBoardLimitRatio;
    std::function<int(const InstrumentRecord*)> indexDefRefIndex;
    // Extension-area kind of an instrument (analysis-unit framework). Default 0.
    std::function<int(int runningIndex)> extAreaKind;

    // Extended-market tables: the minute index of a trading-time record and a
    // market's clock offset in minutes. Defaults: 0.
    std::function<int(const TradingTimeRecord*, int mode)> extMinuteIndex;
    std::function<int(int marketId)> extMarketClockOffset;
    // Row of a market id in the extended-market table; -1 when absent (default).
    std::function<int(int marketId)> extMarketSlot;
    // Whether the extended-market host is online (quote communication). Default: no.
    std::function<bool()> extHostOnline;
    // Extended-market name of a market's slot, for GetStockKindText. Default: "".
    std::function<std::string(int marketId)> extMarketName;
};

CoreHooks& GetCoreHooks();
// Puts every hook and option above back to its start value.
void ResetCoreHooks();
