#include <gtest/gtest.h>

#include <cstring>

#include "app/app_services.h"
#include "core/category_hooks.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/day_stats.h"
#include "core/instrument_store.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_events.h"
#include "core/stock_kinds.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// Start-up creates the core's holders and registers the core services in the
// hooks the store and the range lists call; exit frees the holders.
TEST(AppCoreServices, StartUpInstallsTheCoreAndExitFreesIt) {
    ResetCoreHooks();
    ResetCategoryHooks();
    GetExtTableHooks() = ExtTableHooks{};
    ReleaseCoreServices();
    qtest::TempDir dir;
    g_AppPath = dir.str();
    dir.write("dsmarket.dat", plat::Utf8ToGbk("[GUISet]\r\nGUIMarket01=港股\r\nGUIMarketSet01=31\r\n"));

    InstallApplicationServices();
    ASSERT_NE(g_pCategoryManager, nullptr);
    ASSERT_NE(g_pStockEventTable, nullptr);
    EXPECT_EQ(g_pStockEventTable->GetCount(), 0);
    const CoreHooks& h = GetCoreHooks();
    EXPECT_TRUE(h.resolveCategory);
    EXPECT_TRUE(h.readBars);
    EXPECT_TRUE(h.readDayStats);
    EXPECT_TRUE(h.createReferenceData);
    EXPECT_TRUE(h.relatedInstruments);
    EXPECT_TRUE(h.extMinuteIndex);
    EXPECT_TRUE(h.classificationHasData);
    EXPECT_TRUE(h.indexDefRefIndex);
    // A range item reaches the category resolver: without a store it lists nothing.
    RangeItem item{};
    std::int16_t out[4];
    EXPECT_EQ(ResolveRangeItem(&item, out, 4), 0);
    // The frame's group loader reads "dsmarket.dat" of the program folder.
    ASSERT_TRUE(GetExtTableHooks().loadMarketGroups);
    GetExtTableHooks().loadMarketGroups();
    EXPECT_EQ(g_ExtGroupCount, 1);
    EXPECT_EQ(g_ExtGroups[0].ids[0], 31u);

    // A second start-up (tests, a restart) keeps the manager and starts a new table.
    CategoryManager* manager = g_pCategoryManager;
    InstallCoreServices();
    EXPECT_EQ(g_pCategoryManager, manager);

    ReleaseCoreServices();
    EXPECT_EQ(g_pCategoryManager, nullptr);
    EXPECT_EQ(g_pStockEventTable, nullptr);
    ClearExtMarketGroups();
    GetExtTableHooks() = ExtTableHooks{};
    ResetCoreHooks();
    ResetCategoryHooks();
    g_AppPath.clear();
}

}  // namespace

namespace {

// Start-up creates the day-statistics package: the stored history of an instrument
// is read back, with today's record behind it; exit closes it again.
TEST(AppCoreServices, DayStatisticsHistoryIsReadAfterStartUp) {
    ResetCoreHooks();
    ReleaseCoreServices();
    qtest::TempDir dir;
    g_AppPath = dir.str();
    g_HomePath = dir.str();
    g_DataDate = 20120217;
    {
        // A package left by an earlier session: two days of 600000.
        ExtDayPackage earlier;
        DayRawRecord recs[2] = {};
        for (int i = 0; i < 2; ++i) {
            recs[i].date = 20120215 + static_cast<std::uint32_t>(i);
            recs[i].scaleA = 1;
            recs[i].g1[0] = static_cast<std::uint16_t>(1000 * (i + 1));
            recs[i].number = 600000;
        }
        DayRawRecord* buffers[1] = {recs};
        const int sizes[1] = {static_cast<int>(sizeof recs)};
        ASSERT_EQ(earlier.WriteDays(1, buffers, sizes, 1), 1);
    }
    InstallCoreServices();
    ASSERT_NE(g_pExtDayPackage, nullptr);
    StockDataManager store;
    InstrumentRecord r{};
    std::memcpy(r.code, "600000", 6);
    r.market = 1;
    DayStatRecord out[10];
    ASSERT_EQ(ReadDayStatCache(store, &r, out, 10), 3);
    EXPECT_EQ(out[0].date, 20120215u);
    EXPECT_FLOAT_EQ(out[1].g1[0], 2000 * 0.00002f);
    EXPECT_EQ(out[2].date, 0u);  // today's, without a quote
    // The re-login closes the package; the next read opens it again.
    CloseDayPackageAtRelogin();
    EXPECT_EQ(g_pExtDayPackage->UsedEntries(1), 0);
    EXPECT_EQ(ReadDayStatCache(store, &r, out, 10), 3);
    EXPECT_EQ(g_pExtDayPackage->UsedEntries(1), 1);
    ReleaseCoreServices();
    EXPECT_EQ(g_pExtDayPackage, nullptr);
    ResetCoreHooks();
    g_AppPath.clear();
    g_HomePath.clear();
    g_DataDate = -1;
}

}  // namespace
