/*
 * Builds a composite view over a simulated market and lets tests read what its units received.
 * SetUp resets the globals, loads the store and looks up one instrument of each sort; Open then
 * names the current instrument through globals and creates the frame and the view. At, Got and
 * Clear work on the recording units in the view's slots. The fixture owns the views, and TearDown
 * drops them before it resets the globals.
 */
#include "com_view_fixture.h"

#include <cstring>

#include "comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "controls/switch_bar.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "modules/te_modules.h"
#include "modules/trade_module.h"
#include "platform/eventloop.h"
#include "res/program_resources.h"

namespace comtest {

namespace {

// Runs before and after each test, because these are process-wide settings. It also turns g_HasDS
// off, so SetUp has to turn it on afterwards.
void ResetComWorld() {
    ResetUserOptions();
    ResetTradeModule();
    g_HasFundMarket = 0;
    g_HasTL = 0;
    g_HasDS = 0;
    g_HostNewProtocol = 0;
    g_HostNewProtocol2 = 0;
    g_TEModuleRegistry.Clear();
}

}  // namespace

void ComViewTest::SetUp() {
    ViewsTest::SetUp();
    ResetComWorld();
    RegisterProgramResources();  // the context menus, as start-up registers them
    market = std::make_shared<hostsim::SyntheticMarket>(7, 150);
    commtest::WriteMarketTables(env, *market);
    store = env.Load();
    ASSERT_NE(store, nullptr);
    std::memset(g_ExtMarkets, 0, sizeof(g_ExtMarkets));
    unittest::SetExtMarketRow(0, 31, "HK");
    unittest::SetExtMarketRow(1, 47, "IF");
    unittest::SetExtMarketRow(2, 33, "KF");
    unittest::SetExtMarketRow(3, 27, "HKI");
    // Must match the number of rows filled in above; the market numbers in those rows are the ones
    // used by AddExt and Idx.
    g_ExtMarketCount = 4;
    g_HasDS = 1;
    ASSERT_NE(env.AddExt("00700", 31, 2, "腾讯控股"), nullptr);
    ASSERT_NE(env.AddExt("IF1206", 47, 3, "沪深1206"), nullptr);
    ASSERT_NE(env.AddExt("000011", 33, 0, "华夏成长"), nullptr);
    ASSERT_NE(env.AddExt("HSI", 27, 0, "恒生指数"), nullptr);
    szStock = Idx("000001", 0);
    szStock2 = Idx("000002", 0);
    shStock = Idx("600001", 1);
    szIndex = Idx("399001", 0);
    shIndex = Idx("999999", 1);
    hkStock = Idx("00700", 31);
    future = Idx("IF1206", 47);
    openFund = Idx("000011", 33);
    // A failed lookup gives -1, which Open would take as a request to keep the current instrument.
    for (int i : {szStock, szStock2, shStock, szIndex, shIndex, hkStock, future, openFund}) ASSERT_GE(i, 0);
}

void ComViewTest::TearDown() {
    comViews.clear();
    ResetComWorld();
    ViewsTest::TearDown();
}

// Markets above 1 are the extended ones and are looked up by record; 0 and 1 are the two
// exchanges.
int ComViewTest::Idx(const char* code, int market) const {
    if (market > 1) {
        const InstrumentRecord* r = store->FindExtStock(market, code);
        return r ? r->position : -1;
    }
    return store->GetIndexByCode(code, market);
}

CComView* ComViewTest::Open(int stock, int width, int height, std::unique_ptr<CComView> view) {
    // A default argument cannot name a member, so -2 stands for szStock.
    if (stock == -2) stock = szStock;
    if (stock >= 0) {
        const InstrumentRecord* r = CUnitView::StockRecord(stock);
        if (!r) return nullptr;
        // Set before the view is created, since the view gets no instrument as an argument.
        g_ComStockCode = r->code;
        g_ComStockMarket = r->market;
    }
    auto frame = std::make_unique<plat::FrameWnd>();
    if (!frame->CreateFrame("组合图", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, width, height})) return nullptr;
    if (!view) view = std::make_unique<CComView>();
    if (!view->CreateView(frame.get())) return nullptr;
    frame->InitialUpdateFrame();
    plat::EventLoop::Get().PumpMessages();
    CComView* v = view.get();
    comViews.push_back(std::move(view));
    frames.push_back(std::move(frame));
    return v;
}

// Ends the window only; comViews keeps the object, so the pointer stays valid.
void ComViewTest::Close(CComView* view) {
    if (view->IsWindow()) view->DestroyWindow();
}

// Null for an empty slot and for a unit of another class, such as a plug-in page.
PlaceholderUnit* ComViewTest::At(CComView* v, int slot) const {
    return dynamic_cast<PlaceholderUnit*>(v->units.units[slot]);
}

// A slot without a recording unit gives an empty list, so a count of 0 does not prove that a unit
// is there.
Msgs ComViewTest::Got(CComView* v, int slot, UINT message) const {
    PlaceholderUnit* p = At(v, slot);
    return p ? p->ReceivedOf(message) : Msgs{};
}

void ComViewTest::Clear(CComView* v) {
    for (UnitBase* u : v->units.units)
        if (auto* p = dynamic_cast<PlaceholderUnit*>(u)) p->received.clear();
}

plat::Rect ComViewTest::BarRect(CComView* v, QOVA_SwitchEx* bar) const {
    if (!bar || !bar->IsWindowVisible()) return {};
    // Both rectangles are in screen coordinates: a bar at x 117 in a view at x 100 gives 17.
    const plat::Rect w = bar->GetWindowRect();
    const plat::Rect o = v->GetWindowRect();
    return plat::Rect{w.left - o.left, w.top - o.top, w.right - o.left, w.bottom - o.top};
}

}  // namespace comtest
