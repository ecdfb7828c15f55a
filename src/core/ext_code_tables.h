#pragma once
// Extended-market tables in "hq_cache": markets ("ds_mrk.dat"), instruments
// ("ds_code.dat") and trading times ("ds_time.dat"), and the session arithmetic of
// extended markets. UI thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/records.h"
#include "core/session_clock.h"

class StockDataManager;

#pragma pack(push, 1)
struct ExtMarketRecord {
    std::uint8_t head0;
    char name[32];        // GBK
    std::uint8_t id;      // market byte of the instruments
    char shortName[20];   // "FH", "HG", ...
    std::uint8_t decimals;
    std::int16_t clockOffset;  // minutes subtracted from local time when > 0
    std::uint8_t rest57[7];
};

struct ExtCodeHeader {
    std::uint8_t head0[11];
    std::uint32_t codeStamp;
    std::uint32_t timeStamp;
    std::uint32_t codeCount;
    std::uint32_t timeCount;
    std::uint8_t zero27[4];
};

struct ExtCodeRecord {
    std::uint8_t kind;
    std::uint8_t market;
    std::uint8_t decimals;
    std::uint8_t pad3[2];
    char code[9];
    char name[17];
    char pinyin[9];
    float lotSize;
    float amountFactor;
    std::uint8_t pad48[6];
    std::int16_t timeRecord;  // record number in "ds_time.dat"
    std::uint32_t contractUnit;
    std::int16_t priceStep;   // hundredths
    std::int8_t ratio;        // hundredths
    std::uint8_t pad63;
};
#pragma pack(pop)
static_assert(sizeof(ExtMarketRecord) == 64);
static_assert(offsetof(ExtMarketRecord, name) == 1);
static_assert(offsetof(ExtMarketRecord, id) == 33);
static_assert(offsetof(ExtMarketRecord, shortName) == 34);
static_assert(offsetof(ExtMarketRecord, decimals) == 54);
static_assert(offsetof(ExtMarketRecord, clockOffset) == 55);
static_assert(sizeof(ExtCodeHeader) == 31);
static_assert(offsetof(ExtCodeHeader, codeStamp) == 11);
static_assert(offsetof(ExtCodeHeader, timeStamp) == 15);
static_assert(offsetof(ExtCodeHeader, codeCount) == 19);
static_assert(offsetof(ExtCodeHeader, timeCount) == 23);
static_assert(sizeof(ExtCodeRecord) == 64);
static_assert(offsetof(ExtCodeRecord, code) == 5);
static_assert(offsetof(ExtCodeRecord, name) == 14);
static_assert(offsetof(ExtCodeRecord, pinyin) == 31);
static_assert(offsetof(ExtCodeRecord, lotSize) == 40);
static_assert(offsetof(ExtCodeRecord, amountFactor) == 44);
static_assert(offsetof(ExtCodeRecord, timeRecord) == 54);
static_assert(offsetof(ExtCodeRecord, contractUnit) == 56);
static_assert(offsetof(ExtCodeRecord, priceStep) == 60);
static_assert(offsetof(ExtCodeRecord, ratio) == 62);

inline constexpr int kExtMarketRows = 64;
inline constexpr int kExtMaxTimeRecords = 200;
inline constexpr std::uint16_t kNoTimeSlot = 0xFFFF;  // record without a known slot

extern ExtMarketRecord g_ExtMarkets[kExtMarketRows];
extern std::int16_t g_ExtMarketCount;
extern ExtCodeHeader g_ExtCodeHeader;
extern int g_ExtCodeReload;
extern int g_ExtTimeReload;
extern int g_ExtHasLongNames;
extern int g_ExtHasMarkets23To26;
extern int g_ExtHasMarkets51To53;

// 1 loaded, 0 missing file.
int LoadExtMarketTable();
// Reads n records of "ds_time.dat" into the slots; map[i] = slot of record i, -1
// when none (filled with -1 first). n beyond 200 or the file's size is cut. 1 / 0.
int LoadExtTimeTable(int n, TradingTimeRecord* slots, int* map);
// Builds the extended part of `store`; 1 loaded, 0 a file missing.
int LoadExtCodeTable(StockDataManager& store);

int GetExtMarketSlot(int id);
int FindExtMarketId(const char* shortName);
bool IsMarket23To26(int id);
bool IsKindChar345(int c);

// Sessions of a trading-time record; null gives the Shanghai sessions.
void BuildExtSessions(const TradingTimeRecord* rec, TradingSessions* out);
// The minute of day `localMinute` as the record's market counts it.
int ExtMarketMinute(const TradingTimeRecord* rec, int localMinute);
int GetExtMinuteIndex(const TradingTimeRecord* rec, int mode);

// Code cut before its first digit or a final "L" plus one character; static buffer.
const char* GetFuturesRoot(const char* code);

// ---- Market groups (filled from "dsmarket.dat" by the main frame) ----------------
struct ExtMarketGroup {
    char name[32];            // GBK
    std::uint32_t ids[64];    // 0 = empty entry
    char names[64][24];       // GBK entry names
};
inline constexpr int kExtMaxGroups = 64;
extern ExtMarketGroup g_ExtGroups[kExtMaxGroups];
extern int g_ExtGroupCount;
extern int g_ExtGroupsConfigured;  // [OEM] MustInGUI: only grouped markets are kept

// Empties the groups; the group loader calls it before filling them.
void ClearExtMarketGroups();
// Reads the groups of [GUISet] of "dsmarket.dat" (full path): "GUIMarket%02d"
// names a group, "GUIMarketSet%02d" its market ids and "GUIMarketName%02d" their
// names, both separated by ","; at most 64 groups of 64 entries. Returns the count.
int LoadExtMarketGroups(const std::string& path);
int GetNthExtMarketSlot(int n);
const char* GetExtMarketName(int slot);  // GBK group entry name; "" when none
int GetExtMarketEntryValue(int slot);
const char* GetGroupEntryName(int id);

// ---- Files -----------------------------------------------------------------------
void CheckExtCodeCache();
int WriteExtCodeHeader(int reset);
int AppendExtCodeRecords(int n, const void* records64);
int AppendExtTimeRecords(int n, const void* records26);
int WriteExtMarketTable(const void* rows64, int n);

// ---- Market and record tests -------------------------------------------------------
bool IsFHMarketStock(const InstrumentRecord* r);
bool IsKRMarketStock(const InstrumentRecord* r);
bool IsMarket23To26Or47(int id);
bool IsKindChar2To5(int c);
bool IsExtCodeOverlong(int runningIndex);
bool IsWealthProductMarket(int id);
bool IsOpenFundMarket(int id);
bool IsWealthProduct(const InstrumentRecord* r);
bool IsOpenFund(const InstrumentRecord* r);
bool IsOpenFundOrHG(const InstrumentRecord* r);
bool IsExtendedPeriod(int period);
// Extended instruments of the market in `slot`, in vector order, at most `max`.
int GetExtMarketStocks(StockDataManager& store, int slot, std::int16_t* out, int max, int flag);
double GetRecordKindValue(const InstrumentRecord* r, const void* value16);
void CopyExtTradeFields(ExtQuoteExtra* extra, const void* block48);

// ---- Name tables (UTF-8; "" out of range) -------------------------------------------
const char* GetCurrencyCode(int i);
const char* GetWarrantStyleName(int c);
const char* GetWarrantKindName(int c);
const char* GetFundStatusName(int i);
const char* GetFundTypeName(int c);
const char* GetProductStatusName(int c);

// The H share linked to an instrument by its relation groups (market 31, else 48).
InstrumentRecord* GetLinkedHShare(StockDataManager& store, const InstrumentRecord* r);

// What ResetExtMarketCache asks of the frame, the quote panels and the blocks.
// Each is optional; a missing one is skipped.
struct ExtTableHooks {
    std::function<void()> loadMarketGroups;   // "dsmarket.dat" of the program folder
    std::function<void()> loadBrokerSeats;    // only when the seat map is empty
    std::function<void()> requestViewQuotes;  // UM_REQUEST_VIEW_QUOTES to the main frame
    std::function<void()> reloadUserBlocks;
};
ExtTableHooks& GetExtTableHooks();
// Reloads the extended tables of `store`; on failure deletes both table files so
// the next connection downloads them. Always drops "ds_cache". Returns the load's 1/0.
int ResetExtMarketCache(StockDataManager& store);

// Registers the store's extended-market hooks with these tables.
void InstallExtMarketHooks();
