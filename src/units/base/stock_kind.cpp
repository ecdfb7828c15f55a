/*
 * Maps an instrument's running index to small kind codes and extended-market categories to tabs.
 * The kind functions share one lookup and settle futures and Hong Kong records before they look at
 * market, fund or index, so the order of the tests decides the code. The tab tables are built once
 * from constant definitions and end in an empty row, where the searches stop.
 */
#include "units/base/stock_kind.h"

#include <cstring>
#include <vector>

#include "comm/login_session.h"
#include "core/ext_code_tables.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "platform/text.h"

namespace {

constexpr int kUnknown = 11;

const InstrumentRecord* Lookup(int runningIndex) {
    StockDataManager* store = g_pStockDataManager;
    if (!store || runningIndex < 0)
        return nullptr;
    // Indexes from kExtBase up go to the extended list, lower ones to the main list. A null result
    // becomes kUnknown, or 0 variants, in the callers.
    if (runningIndex >= StockDataManager::kExtBase)
        return store->GetExtStockByIndex(runningIndex);
    return store->GetStockByIndex(runningIndex);
}

bool IsExchange(const InstrumentRecord& r) { return r.market <= 1; }

// Futures (kind 3) and Hong Kong (kind 2) records come first in every classification.
int FuturesOrHongKongKind(const InstrumentRecord& r) { return r.kind == 3 ? 5 : r.kind == 2 ? 6 : -1; }

}  // namespace

int GetExtAreaStockKind(int runningIndex) {
    const InstrumentRecord* r = Lookup(runningIndex);
    if (!r)
        return kUnknown;
    if (const int k = FuturesOrHongKongKind(*r); k >= 0)
        return k;
    // Market 27 counts as Hong Kong even when the record's kind is not 2. The test must precede
    // the exchange check, which would send the market to the fund or unknown codes.
    if (r->market == 27)
        return 6;
    if (!IsExchange(*r))
        return IsOpenFund(r) ? 7 : kUnknown;
    if (IsIndexStock(r))
        return 1;
    return r->market == 0 ? 3 : 4;
}

int GetUnitStockKind(int runningIndex) {
    const InstrumentRecord* r = Lookup(runningIndex);
    if (!r)
        return kUnknown;
    if (const int k = FuturesOrHongKongKind(*r); k >= 0)
        return k;
    // Kinds 5 and 4 are settled before the market is looked at, so an exchange record of kind 5
    // gives 9, not 0 or 1.
    if (r->kind == 5)
        return 9;
    if (r->kind == 4)
        return 10;
    if (!IsExchange(*r)) {
        // The wide test comes first and the narrow one then splits it: open funds give 7, the rest
        // 8.
        if (!IsOpenFundOrHG(r))
            return kUnknown;
        return IsOpenFund(r) ? 7 : 8;
    }
    return IsIndexStock(r) ? 1 : 0;
}

int GetPlainStockKind(int runningIndex) {
    const InstrumentRecord* r = Lookup(runningIndex);
    if (!r)
        return kUnknown;
    if (const int k = FuturesOrHongKongKind(*r); k >= 0)
        return k;
    // An index is unknown here, whereas GetUnitStockKind gives it 1.
    if (!IsExchange(*r) || IsIndexStock(r))
        return kUnknown;
    return 0;
}

int GetStockClass(int runningIndex) {
    const InstrumentRecord* r = Lookup(runningIndex);
    if (!r)
        return kUnknown;
    if (const int k = FuturesOrHongKongKind(*r); k >= 0)
        return k;
    if (!IsExchange(*r))
        return kUnknown;
    // With the newer protocol an index shares class 0 with the other exchange instruments.
    if (g_HostNewProtocol)
        return 0;
    return IsIndexStock(r) ? 1 : 0;
}

int GetIntradayVariantCount(int runningIndex) {
    const InstrumentRecord* r = Lookup(runningIndex);
    if (!r)
        return 0;
    // Tested before kind and market, so an index gets 4 wherever it is listed.
    if (IsIndexStock(r))
        return 4;
    // Futures in markets 23 to 26 fall through to the next test and get 2, as their market is
    // above 1.
    if (r->kind == 3 && !IsMarket23To26(r->market))
        return 3;
    if (!IsExchange(*r))
        return 2;
    return r->market == 1 ? 12 : 9;
}

// ---- Extended-market category tabs -------------------------------------------------

namespace {

struct TabDef {
    const char* name;  // UTF-8
    int commandId;
    int extended;
    int sector;
};

// Rows flagged extended carry 9300 + market id, so 9331 stands for market 31. Command 455 is the
// sector folder, and 32854 in the fund table has neither flag.
constexpr TabDef kHongKongDefs[] = {
    {"港板块", 455, 0, 1},      {"香港指数", 9327, 1, 0},   {"香港主板", 9331, 1, 0},
    {"香港创业板", 9348, 1, 0}, {"香港权证", 9332, 1, 0},   {"香港信托基金", 9349, 1, 0},
};
constexpr TabDef kFundDefs[] = {
    {"开放式基金", 9333, 1, 0},   {"货币型基金", 9334, 1, 0},   {"交易所基金", 32854, 0, 0},
    {"阳光私募基金", 9356, 1, 0}, {"券商集合理财", 9357, 1, 0}, {"券商货币理财", 9358, 1, 0},
};
constexpr TabDef kFuturesDefs[] = {
    {"国内主力合约", 9360, 1, 0}, {"股指期货", 9347, 1, 0},   {"郑州商品", 9328, 1, 0},
    {"大连商品", 9329, 1, 0},     {"上海商品", 9330, 1, 0},   {"渤海商品", 9350, 1, 0},
    {"国际贵金属", 9313, 1, 0},   {"伦敦金属", 9314, 1, 0},   {"伦敦石油", 9315, 1, 0},
    {"纽约商品", 9316, 1, 0},     {"纽约石油", 9317, 1, 0},   {"芝加哥谷", 9318, 1, 0},
    {"东京工业品", 9319, 1, 0},   {"纽约期货", 9320, 1, 0},   {"马来期货", 9339, 1, 0},
};
constexpr TabDef kInternationalDefs[] = {
    {"国际指数", 9312, 1, 0}, {"中国概念股", 9340, 1, 0}, {"美股知名公司", 9341, 1, 0},
    {"基本汇率", 9310, 1, 0}, {"交叉汇率", 9311, 1, 0},   {"中国宏观指标", 9338, 1, 0},
};

template <std::size_t N>
std::vector<ExtMarketTab> BuildTable(const TabDef (&defs)[N]) {
    // One row more than there are definitions: it stays zeroed, and its empty name ends the table.
    // Six definitions make seven rows.
    std::vector<ExtMarketTab> rows(N + 1, ExtMarketTab{});
    for (std::size_t i = 0; i < N; ++i) {
        // The field has 17 bytes and a Chinese character takes two in GBK, so eight characters and
        // the terminator fit.
        plat::CopyToGbkField(rows[i].name, defs[i].name);
        rows[i].commandId = defs[i].commandId;
        rows[i].parameter = 0;
        rows[i].extended = defs[i].extended;
        rows[i].sector = defs[i].sector;
    }
    return rows;
}

struct TabTables {
    std::vector<ExtMarketTab> groups[4] = {BuildTable(kHongKongDefs), BuildTable(kFundDefs),
                                           BuildTable(kFuturesDefs), BuildTable(kInternationalDefs)};
};

const TabTables& Tables() {
    // Built on the first call and never changed, so row pointers handed out stay valid while the
    // program runs.
    static const TabTables tables;
    return tables;
}

bool RowMatches(const ExtMarketTab& row, int category, int parameter) {
    // Categories from 50 up are slots of g_ExtMarkets. Category 53 means slot 3, and if that slot
    // holds id 31 the row with command 9331 matches. The bounds are checked before the array is
    // read.
    if (row.extended && !row.sector) {
        if (category < 50)
            return false;
        const int slot = category - 50;
        return slot < g_ExtMarketCount && slot < kExtMarketRows && row.commandId - 9300 == g_ExtMarkets[slot].id;
    }
    if (!row.extended && !row.sector)
        return category >= 0 && category == 9 && row.commandId == 32854;
    // A sector row is chosen by the parameter alone, 3500 to 3799 inclusive; the category plays no
    // part.
    if (row.sector)
        return row.commandId == 455 && row.parameter == 0 && parameter >= 3500 && parameter <= 3799;
    return false;
}

}  // namespace

const ExtMarketTab* GetExtMarketTabTable(int group) {
    if (group < kExtTabHongKong || group > kExtTabInternational)
        return nullptr;
    return Tables().groups[group - kExtTabHongKong].data();
}

std::string ExtMarketTabName(const ExtMarketTab& row) { return plat::GbkFieldToUtf8(row.name); }

bool IsMarketInTabTable(const ExtMarketTab* table, int market) {
    if (!table)
        return false;
    for (const ExtMarketTab* row = table; row->name[0]; ++row)
        if (!row->sector && row->commandId == 9300 + market)
            return true;
    return false;
}

int FindExtMarketTab(int category, int parameter, int* group) {
    for (int g = kExtTabHongKong; g <= kExtTabInternational; ++g) {
        const ExtMarketTab* table = GetExtMarketTabTable(g);
        for (int i = 0; table[i].name[0]; ++i) {
            if (RowMatches(table[i], category, parameter)) {
                if (group)
                    *group = g;
                return i;
            }
        }
    }
    // Group 5 is also a real hit, so callers must tell a miss by the returned -1, not by the
    // group.
    if (group)
        *group = kExtTabInternational;
    return -1;
}

void GetGridExtraTabs(int categories[6], int parameters[6]) {
    categories[0] = 6;
    categories[1] = 6;
    const int markets[4] = {31, 33, 47, 12};  // 香港主板, 开放式基金, 股指期货, 国际指数
    // A market without a slot gives 50 - 1 = 49, which RowMatches rejects for extended rows
    // because it is below 50.
    for (int i = 0; i < 4; ++i)
        categories[2 + i] = 50 + GetExtMarketSlot(markets[i]);
    // -1 lies outside 3500 to 3799, so these tabs never match the sector row.
    for (int i = 0; i < 6; ++i)
        parameters[i] = -1;
}
