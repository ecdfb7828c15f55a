#pragma once
// Category codes of the quote lists, rankings and screening turned into lists of
// running indexes (ResolveCategory), and the lists that belong to the core: the
// sixteen composite groups of extended instruments, industry members, the Hong
// Kong link table, the instruments related to one instrument and the trading
// module's lists. Lists are i16 running indexes of g_pStockDataManager; every
// operation writes at most `max` and returns the number written. UI thread only.
#include <cstdint>
#include <string>

#include "core/records.h"

struct IndexDefRecord;

// ---- Options (the options loader fills them at start-up) ---------------------------
extern int g_UseSWHY;                  // [Version] UseSWHY: industries of the second scheme
extern int g_OnlyHK;                   // [Version] OnlyHK: related lists end after the HK links
extern std::uint8_t g_CurSpecialIndex;  // user.ini [Other] CurSpecialIndex
extern std::uint8_t g_IndexDefDisplayMode;  // 0..2, set by the view that opens an index list

inline constexpr int kMarketGroupCount = 16;

// The list of category `category`, or of sub-code `subCode` when category is -1.
// `extra`: the date of category 32. `keep`: category 18 keeps the current special
// category.
int ResolveCategory(int subCode, int category, std::int16_t* out, int max, int extra, int keep);

// UTF-8 name of composite group 0..15; "" for other numbers.
const char* GetExtCategoryName(int group);
// Part 0 both parts, 1 the first, 2 the second. Members the store lacks are skipped.
int GetMarketGroupMembers(int group, std::int16_t* out, int max, int part);

// Exchange instruments whose second industry code matches the classification code
// ("110000" matches "11....", "110100" matches "1101..", others all six).
int GetSwhyMembers(const char* code, std::int16_t* out, int max);
// The instrument's industry code (codeOnly) or name, by the UseSWHY scheme; UTF-8.
std::string GetStockIndustryName(const InstrumentRecord* r, int codeOnly);

int GetAHStocks(std::int16_t* out, int max);
// -1: the instrument of the active view. Reads "hq_cache\linktable.txt" afresh.
int GetLinkedStocks(int runningIndex, std::int16_t* out, int max);
int GetLocalCompositeStocks(std::int16_t* out, int max);
int GetTradeRecordStocks(std::int16_t* out, int max);
int GetTradeAccountCount();
int GetTradeModuleStocks(std::int16_t* out, int max);
int GetRelatedIndexStocks(int runningIndex, std::int16_t* out, int max);

int IsIndustryIndexDef(const IndexDefRecord& def);
int IsIndustryIndexDefForScheme(const IndexDefRecord& def);
int IsIndustryIndexName(const char* text);

// The store-derived lists of the blocks subsystem, the defaults of its hooks.
int SelectSzCode4Stocks(std::int16_t* out, int max);
// Instruments whose region code is n + 1; n 0..31.
int SelectStocksByDy(int n, std::int16_t* out, int max);
int SelectCsrcIndustryStocks(int i, std::int16_t* out, int max);
int SelectVynnhyStocks(int i, std::int16_t* out, int allLevels, int max);
int SelectSwhyStocks(int i, std::int16_t* out, int allLevels, int max);

// Registers ResolveCategory and the scheme test in the lower hooks.
void InstallMarketCategories();
