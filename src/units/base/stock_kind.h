#pragma once
// Kind codes of an instrument (by running index) that decide the extension tabs
// of a composite view, the remembered intraday variant, the number of intraday
// variants and what a unit keeps about its instrument; and the built-in tables
// of extended-market categories that the quote grid and the function tree show
// as tabs. Read only the instrument store and a few switches; no state.
//
// An instrument the store does not hold gives 11 (0 variants).
#include <cstddef>
#include <cstdint>
#include <string>

// Extension kind: 1 exchange index, 3 other Shenzhen, 4 other Shanghai, 5 futures
// (kind 3), 6 Hong Kong (kind 2, market 27), 7 extended open fund, 11 others.
int GetExtAreaStockKind(int runningIndex);
// Unit kind: 0 exchange instrument, 1 exchange index, 5 / 6 / 9 / 10 kinds 3 / 2 / 5 / 4,
// 7 open fund, 8 other "HG" market instrument, 11 others.
int GetUnitStockKind(int runningIndex);
// 0 exchange non-index, 5 kind 3, 6 kind 2, 11 others.
int GetPlainStockKind(int runningIndex);
// Intraday-variant class: 5 kind 3, 6 kind 2, 11 extended; exchange: 0 with the
// host's newer protocol, else 1 for an index and 0 otherwise.
int GetStockClass(int runningIndex);
// Intraday variants allowed: 4 index, 3 futures outside markets 23 .. 26,
// 2 extended, 12 Shanghai, 9 Shenzhen; 0 unknown.
int GetIntradayVariantCount(int runningIndex);

#pragma pack(push, 1)
// One extended-market category tab.
struct ExtMarketTab {
    char name[17];          // GBK, NUL-terminated; empty ends a table
    std::int32_t commandId; // 9300 + extended-market id for market categories
    std::int32_t parameter;
    std::int32_t extended;  // the command id names an extended market
    std::int32_t sector;    // a sector folder of blocks
};
#pragma pack(pop)
static_assert(sizeof(ExtMarketTab) == 33);
static_assert(offsetof(ExtMarketTab, commandId) == 17);
static_assert(offsetof(ExtMarketTab, parameter) == 21);
static_assert(offsetof(ExtMarketTab, extended) == 25);
static_assert(offsetof(ExtMarketTab, sector) == 29);

// Groups of the four built-in tables.
inline constexpr int kExtTabHongKong = 2;
inline constexpr int kExtTabFunds = 3;
inline constexpr int kExtTabFutures = 4;
inline constexpr int kExtTabInternational = 5;

// The table of a group (2 .. 5), ended by a row with an empty name; null for another group.
const ExtMarketTab* GetExtMarketTabTable(int group);
std::string ExtMarketTabName(const ExtMarketTab& row);  // UTF-8

// A row without the sector flag has command 9300 + market; false for a null table.
bool IsMarketInTabTable(const ExtMarketTab* table, int market);
// The first row (in the tables of groups 2, 3, 4, 5) that matches grid category
// `category` and parameter `parameter`: its index within its table, with *group
// set to the table's group; -1 with *group 5 when none matches.
int FindExtMarketTab(int category, int parameter, int* group);
// The six extra tabs of the quote grid: categories 6, 6 and 50 + the table slot of
// markets 31, 33, 47 and 12 (49 for a market the extended table lacks); parameters -1.
void GetGridExtraTabs(int categories[6], int parameters[6]);
