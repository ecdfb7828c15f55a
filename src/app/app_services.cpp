/*
 * Creates the core's program-wide holders and registers the implementations that lower layers
 * reach through hooks. InstallApplicationServices runs the whole sequence with the core first;
 * ReleaseCoreServices takes the holders down again at exit. The holders are global pointers owned
 * here.
 */
#include "app/app_services.h"

#include <string>

#include "app/navigation/layout_pages.h"

#include "blocks/blocks_services.h"
#include "comm/supervision.h"
#include "controls/small_dialogs.h"
#include "core/bar_files.h"
#include "core/base_data.h"
#include "core/category_manager.h"
#include "core/day_stats.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_events.h"
#include "core/market_categories.h"
#include "options/options_services.h"
#include "platform/paths.h"
#include "platform/window.h"
#include "quotes/broker_seats.h"
#include "res/program_resources.h"
#include "units/base/unit_services.h"
#include "units/views/grid_view.h"

void InstallTimedMessageService() {
    // Keep whatever else the frame registered; only the timed message changes.
    FrameServices services = GetFrameServices();
    // Runs modally, so the hook returns to its caller once the dialog has closed.
    services.showTimedMessage = [](HWND parent, const std::string& text, int seconds) {
        TimedMessageDlg dlg(plat::Window::FromHandle(parent));
        dlg.message = text;
        dlg.seconds = seconds;
        dlg.DoModal();
    };
    SetFrameServices(std::move(services));
}

void InstallCoreServices() {
    // The null checks let a repeated call keep the existing holders and whatever they contain,
    // while the event table below is reset on every call.
    if (!g_pCategoryManager)
        g_pCategoryManager = new CategoryManager();
    // Opened on its first read or write, once the folders are known.
    if (!g_pExtDayPackage)
        g_pExtDayPackage = new ExtDayPackage();
    ResetStockEventTable();
    InstallBaseData();
    InstallReferenceData();
    InstallBarReaders();
    InstallDayStatReader();
    InstallExtMarketHooks();
    InstallCategoryManager();
    InstallMarketCategories();
    // The path is built when the hook runs, not here, so g_AppPath needs its final value by the
    // first load of the groups, not at installation.
    GetExtTableHooks().loadMarketGroups = [] { LoadExtMarketGroups(plat::JoinPath(g_AppPath, "dsmarket.dat")); };
    InstallBrokerSeatServices();
}

void ReleaseCoreServices() {
    delete g_pCategoryManager;
    // Nulling the pointers makes a second release harmless and lets a later InstallCoreServices
    // create new holders.
    g_pCategoryManager = nullptr;
    delete g_pExtDayPackage;  // closes both packages
    g_pExtDayPackage = nullptr;
    DestroyStockEventTable();
}

void InstallApplicationServices() {
    InstallCoreServices();
    InstallTimedMessageService();
    InstallOptionsServices();
    InstallBlocksServices();
    InstallUnitServices();
    InstallLayoutPageList();
    InstallAnalysisViews();
    RegisterProgramResources();
}
