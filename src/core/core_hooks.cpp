/*
 * Holds the option variables and the single hook table that other code reads and fills through
 * GetCoreHooks(). Of the std::function hooks only loadBaseData starts with a function; the rest
 * start empty, and calling an empty std::function throws, so a caller must test such a hook first.
 */
#include "core/core_hooks.h"

#include <cstring>

#include "core/instrument_store.h"

int g_HasDS = 0;
int g_EmbedTabSel = 0;
int g_HligtNowVol = 0;
int g_HasTL = 0;
std::string g_NoLimitCodes;
int g_DayDataDownloaded = 0;
int g_NeedRecalc = 1;
int g_HasSpecialMarket880 = 0;
int g_HasSpecialMarket887 = 0;
int g_BlockChanged[4] = {};

namespace {

// Until the base-data table is read, every exchange record gets the values it
// has after loading: amount factor 1, a 12-month report period, bytes 212..227 clear.
void DefaultBaseData(StockDataManager& store) {
    for (int m = 0; m < 2; ++m) {
        for (int i = 0; i < store.GetCount(m); ++i) {
            InstrumentRecord* r = store.GetStockRecord(m, i);
            if (!r)
                continue;
            r->amountFactor = 1.0f;
            r->reportMonths = 12.0f;
            std::memset(r->host212, 0, sizeof(r->host212));
        }
    }
}

CoreHooks MakeDefaults() {
    CoreHooks h;
    h.loadBaseData = DefaultBaseData;
    return h;
}

CoreHooks g_hooks = MakeDefaults();

}  // namespace

CoreHooks& GetCoreHooks() { return g_hooks; }

void ResetCoreHooks() {
    // Releases the registered callbacks with whatever they captured. References obtained from
    // GetCoreHooks() stay valid, because the object is reassigned and not replaced.
    g_hooks = MakeDefaults();
    g_HasDS = 0;
    g_EmbedTabSel = 0;
    g_HligtNowVol = 0;
    g_HasTL = 0;
    g_NoLimitCodes.clear();
    g_DayDataDownloaded = 0;
    g_NeedRecalc = 1;
    g_HasSpecialMarket880 = 0;
    g_HasSpecialMarket887 = 0;
    std::memset(g_BlockChanged, 0, sizeof(g_BlockChanged));
}
