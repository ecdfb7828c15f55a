// Kind codes of instruments and the extended-market category tabs.
#include <gtest/gtest.h>

#include "comm/login_session.h"
#include "core/core_hooks.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_services.h"
#include "units_fixture.h"

using namespace unittest;

namespace {

class StockKindTest : public UnitsTest {};

// The four classifiers can differ for one instrument, so each row pins them all, along with the
// variant count. The Shenzhen index shows why they can't be swapped: area, unit and class give 1,
// plain gives 11. Code 11 is also what all four return for -1 and for the unknown indexes 5000 and
// 15000.
TEST_F(StockKindTest, KindCodesByInstrument) {
    // Two more kinds of extended records: 5 and 4.
    ASSERT_NE(env.AddExt("K5", 31, 5, "五类"), nullptr);  // 10008
    ASSERT_NE(env.AddExt("K4", 31, 4, "四类"), nullptr);  // 10009
    struct Case {
        const char* what;
        int stock;
        int area, unit, plain, cls, variants;
    };
    const Case cases[] = {
        {"Hong Kong stock", idx::kTencent, 6, 6, 6, 6, 2},
        {"Hang Seng of market 27", idx::kHangSeng, 6, 11, 11, 11, 2},
        {"index future in 47", idx::kIndexFuture, 5, 5, 5, 5, 3},
        {"commodity future in 24", idx::kCopper, 5, 5, 5, 5, 2},
        {"extended open fund", idx::kOpenFund, 7, 7, 11, 11, 2},
        {"HG instrument", idx::kWealthHG, 11, 8, 11, 11, 2},
        {"kind 5", 10008, 11, 9, 11, 11, 2},
        {"kind 4", 10009, 11, 10, 11, 11, 2},
        {"Shenzhen stock", idx::kPingAn, 3, 0, 0, 0, 9},
        {"Shanghai stock", idx::kPuFa, 4, 0, 0, 0, 12},
        {"Shenzhen index", idx::kSzComponent, 1, 1, 11, 1, 4},
        {"Shanghai index", idx::kShComposite, 1, 1, 11, 1, 4},
        {"unknown exchange index", 5000, 11, 11, 11, 11, 0},
        {"unknown extended index", 15000, 11, 11, 11, 11, 0},
        {"none", -1, 11, 11, 11, 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetExtAreaStockKind(c.stock), c.area);
        EXPECT_EQ(GetUnitStockKind(c.stock), c.unit);
        EXPECT_EQ(GetPlainStockKind(c.stock), c.plain);
        EXPECT_EQ(GetStockClass(c.stock), c.cls);
        EXPECT_EQ(GetIntradayVariantCount(c.stock), c.variants);
    }
    // The host's newer protocol makes every exchange instrument class 0.
    g_HostNewProtocol = 1;
    EXPECT_EQ(GetStockClass(idx::kSzComponent), 0);
    EXPECT_EQ(GetStockClass(idx::kTencent), 6);
    EXPECT_EQ(GetStockClass(idx::kOpenFund), 11);
}

// A hit returns the row and writes the tab group; a miss returns -1 with group 5. A category such
// as 52 stands for a slot of the market table: slot 2 is market 27, found in row 1 of group 2. The
// sector block goes by the parameter instead, 3799 still inside and 3800 outside.
TEST_F(StockKindTest, FindExtMarketTab) {
    struct Case {
        const char* what;
        int category, parameter;
        int row, group;
        const char* name;
    };
    // Slots of the test table: 31 -> 0, 47 -> 1, 27 -> 2, 24 -> 3, 33 -> 4, 40 -> 5, 50 -> 6, 44 -> 7.
    const Case cases[] = {
        {"exchange funds", 9, 0, 2, 3, "交易所基金"},
        {"Hong Kong sector block", 6, 3500, 0, 2, "港板块"},
        {"last Hong Kong sector block", -1, 3799, 0, 2, "港板块"},
        {"past the sector blocks", 6, 3800, -1, 5, nullptr},
        {"Hong Kong main board by market", 50, 0, 2, 2, "香港主板"},
        {"Hong Kong indexes by market", 52, 0, 1, 2, "香港指数"},
        {"index futures by market", 51, 0, 1, 4, "股指期货"},
        {"open funds by market", 54, 0, 0, 3, "开放式基金"},
        {"a market no table names", 57, 0, -1, 5, nullptr},  // slot 7: market 44
        {"a slot past the market table", 50 + 20, 0, -1, 5, nullptr},
        {"an ordinary category", 8, 0, -1, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A start value no row expects, so a call that left the group unwritten would fail on the
        // misses too.
        int group = -7;
        EXPECT_EQ(FindExtMarketTab(c.category, c.parameter, &group), c.row);
        EXPECT_EQ(group, c.group);
        // Misses carry no name, and their row of -1 would index in front of the table.
        if (c.name) {
            EXPECT_EQ(ExtMarketTabName(GetExtMarketTabTable(c.group)[c.row]), c.name);
        }
    }
}

TEST_F(StockKindTest, TabTablesAndGridExtraTabs) {
    const ExtMarketTab* hk = GetExtMarketTabTable(kExtTabHongKong);
    const ExtMarketTab* futures = GetExtMarketTabTable(kExtTabFutures);
    ASSERT_NE(hk, nullptr);
    EXPECT_EQ(GetExtMarketTabTable(1), nullptr);
    EXPECT_EQ(GetExtMarketTabTable(6), nullptr);
    // An entry with an empty name ends the table and isn't counted, so 15 rows make 14 the last
    // usable index.
    int rows = 0;
    while (futures[rows].name[0]) ++rows;
    EXPECT_EQ(rows, 15);
    EXPECT_EQ(ExtMarketTabName(futures[14]), "马来期货");
    const int command = futures[14].commandId;  // a packed field: copied
    EXPECT_EQ(command, 9339);

    EXPECT_TRUE(IsMarketInTabTable(hk, 27));
    EXPECT_TRUE(IsMarketInTabTable(hk, 49));   // 香港信托基金 9349
    EXPECT_FALSE(IsMarketInTabTable(hk, 47));
    // A market's command is 9300 plus its number. Command 455 would turn into market -8845 by the
    // same subtraction, and the lookup must not accept it.
    EXPECT_FALSE(IsMarketInTabTable(hk, 455 - 9300));  // the sector row is no market
    EXPECT_TRUE(IsMarketInTabTable(futures, 47));
    EXPECT_FALSE(IsMarketInTabTable(nullptr, 47));

    int categories[6] = {}, parameters[6] = {};
    GetGridExtraTabs(categories, parameters);
    // The market tabs are 50 plus the slot, so market 33 in slot 4 gives 54; a missing market
    // counts as slot -1 and gives 49.
    const int expected[6] = {6, 6, 50, 54, 51, 49};  // 31 slot 0, 33 slot 4, 47 slot 1, 12 missing
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(categories[i], expected[i]) << i;
        EXPECT_EQ(parameters[i], -1) << i;
    }
}

TEST_F(StockKindTest, InstalledAsTheCoresExtensionKind) {
    EXPECT_FALSE(GetCoreHooks().extAreaKind);
    InstallUnitServices();
    ASSERT_TRUE(GetCoreHooks().extAreaKind);
    for (int stock : {idx::kTencent, idx::kIndexFuture, idx::kOpenFund, idx::kPingAn, idx::kPuFa, idx::kSme, 5000})
        EXPECT_EQ(GetCoreHooks().extAreaKind(stock), GetExtAreaStockKind(stock)) << stock;
    // The loop proves only that both sides agree; this pins the hook to the area code the first
    // test expects for the same stock.
    EXPECT_EQ(GetCoreHooks().extAreaKind(idx::kPuFa), 4);
}

}  // namespace
