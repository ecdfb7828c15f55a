#include <gtest/gtest.h>

#include <cstring>

#include "app/app_services.h"
#include "core/category_hooks.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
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
