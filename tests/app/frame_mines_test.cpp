// Information mines through the real main frame and composite view: the
// library's answer ("SendMineMessage", posted to the frame) reaches the chart
// of the active view, and "CleanCacheMineTitle" empties the caches so the
// chart asks again. The library plays its test mode.
#include <gtest/gtest.h>

#include <cstring>
#include <typeinfo>
#include <memory>
#include <string>
#include <vector>

#include "app/doc_templates.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "app/startup/session_resets.h"
#include "../comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "core/globals.h"
#include "core/mine_titles.h"
#include "../core/store_fixture.h"
#include "intraday/intraday_units.h"
#include "intraday/zst_unit.h"
#include "kline/unit/kline_services.h"
#include "units/base/unit_factory.h"
#include "kline/unit/fxt_unit.h"
#include "libs/info/info_lib.h"
#include "libs/info/info_mines.h"
#include "platform/eventloop.h"
#include "platform/text.h"
#include "res/program_resources.h"
#include "units/views/com_view.h"

namespace {

// Builds one title record. The structure is zeroed first, and the UTF-8 text is converted to GBK
// within the size of the field. The time is a plain number in hhmmss form: 103000 is half past
// ten.
ext_info_title Title(std::uint32_t date, std::uint32_t hhmmss, const char* text) {
    ext_info_title t{};
    t.date = date;
    t.time = hhmmss;
    plat::CopyToGbkField(t.title, sizeof t.title, text);
    return t;
}

// Counts the title requests in the library's whole call history. Opening a chart may already have
// asked, so a test compares with a count taken earlier instead of expecting a fixed number.
int Asks() {
    int n = 0;
    for (const InfoCall& c : InfoMineCallHistory()) n += c.name == "INFO_AskMineTitle";
    return n;
}

// Gives the tests a store with two small markets, the information library in its test mode, and a
// real frame on request through OpenComposite.
class FrameMinesTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"399001", "深证成指", 1000.0f, 100, 0}});
        env.WriteTable(1, {{"999999", "上证指数", 3000.0f, 100, 0}, {"600000", "浦发银行", 8.0f}});
        ASSERT_NE(env.Load(), nullptr);
        g_DataDate = 20241203;
        ASSERT_EQ(rb.Init(), 1);
        // The global points at a member of the fixture, so TearDown has to clear it before the
        // fixture goes.
        g_pRequestBuffer = &rb;
        g_MainHostOnline = 0;  // the charts read their local files
        ResetInfoLib();
        ResetInfoMines();
        FreeInfoMineCaches();
        InstallInfoLibCalls();
        SetInfoTestMode(true);
        SetInfoTestConnected(true);
        // The charts as start-up registers them.
        RegisterIntradayUnits();
        RegisterKLineUnit();
        InstallKLineServices();
    }
    void TearDown() override {
        // The window is destroyed first, while the request buffer and the store that its views
        // work with still exist. The globals and caches are cleared after that.
        if (main && main->IsWindow()) main->DestroyWindow();
        main.reset();
        g_OpenViews.Reset();
        g_pRequestBuffer = nullptr;
        g_pMainFrame = nullptr;
        GetInfoMineCalls() = InfoMineCalls{};
        ResetInfoMines();
        ResetInfoLib();
        FreeInfoMineCaches();
        ResetUnitClasses();
        CommTest::TearDown();
    }
    // Opens the frame with the composite view, or returns null if the window or the document could
    // not be made. g_pMainFrame is set before the document opens. The cast gives null as well when
    // the current view is of another type.
    CComView* OpenComposite() {
        main = std::make_unique<CMainFrame>();
        if (!main->Create("穹岱汐", false)) return nullptr;
        main->ShowWindow(SW_SHOW);
        g_pMainFrame = main->hwnd();
        InstallFrameViewServices();
        RegisterDocTemplates(templates);
        if (!main->OpenDocument(templates, "Com")) return nullptr;
        loop->PumpMessages();
        return dynamic_cast<CComView*>(g_OpenViews.CurrentView());
    }
    void Pump() {
        // Several rounds, because a handler may post further messages: the answer goes to the
        // frame first and is then passed on towards the chart.
        for (int i = 0; i < 5; ++i) loop->PumpMessages();
    }

    storetest::StoreEnv env;
    RequestBuffer rb;
    DocTemplateList templates;
    std::unique_ptr<CMainFrame> main;
};

// The parameter picks the chart: true for the K-line screen, false for the intraday one.
class FrameMinesOnChart : public FrameMinesTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FrameMinesOnChart, TheLibrarysAnswerReachesTheActiveChartAndTheCleanNoticeMakesItAskAgain) {
    CComView* com = OpenComposite();
    ASSERT_NE(com, nullptr);
    // The K-line or the intraday screen.
    com->SendMessage(WM_COMMAND, GetParam() ? com_cmd::kScreenKLine : com_cmd::kScreenIntraday);
    Pump();
    UnitBase* unit = com->UnitAt(0);
    ASSERT_NE(unit, nullptr);
    const InstrumentRecord* shown = env.store->GetStockByIndex(com->currentStock);
    ASSERT_NE(shown, nullptr);
    const int index = com->currentStock;
    // The answer is prepared for the instrument on display, because the titles are filed under its
    // market and code. Two titles are given, which is the count expected in the cache.
    SetInfoTestTitles(shown->market, shown->code,
                      {Title(static_cast<std::uint32_t>(g_DataDate), 100000, "业绩快报"),
                       Title(static_cast<std::uint32_t>(g_DataDate), 103000, "分红公告")});
    // One of the two pointers is null from here on, and the branches below use zst to tell the
    // charts apart.
    auto* zst = dynamic_cast<ZST_UNIT*>(unit);
    auto* fxt = dynamic_cast<FXT_UNIT*>(unit);
    ASSERT_TRUE(GetParam() ? fxt != nullptr : zst != nullptr) << typeid(*unit).name();
    // The chart asks; the library posts its answer to the frame, which hands it
    // to the active view and the view to its chart.
    const int before = Asks();
    if (zst) zst->RequestMines();
    else fxt->RequestMineTitles();
    Pump();
    EXPECT_EQ(Asks(), before + 1);
    // The two charts keep separate caches, so the entry has to be read from the one that belongs
    // to the chart under test.
    const MineTitleEntry* e = zst ? IntradayMineEntryOf(index) : MineTitleEntryOf(index);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(int{e->titleCount}, 2) << "the chart took the answer into the cache";
    if (zst) {
        EXPECT_EQ(zst->marks.mineTitleCount, 2);
    }
    // The library's notice that its titles are stale empties the caches: the next request asks.
    InfoTestPostCleanCache();
    Pump();
    // The entry read before the notice is looked at again: the count in it drops to 0, so the
    // cache is emptied in place.
    EXPECT_EQ(int{e->titleCount}, 0);
    if (zst) zst->RequestMines();
    else fxt->RequestMineTitles();
    Pump();
    // One request more than after the first round. With the titles still cached, the chart would
    // have had no reason to ask.
    EXPECT_EQ(Asks(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(Charts, FrameMinesOnChart, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("KLine") : std::string("Intraday"); });

// No frame is needed here. Different indexes, 3 and 4, are filled in the two caches, and
// ResetSessionStores alone has to clear both.
TEST_F(FrameMinesTest, ANewLoginEmptiesBothCaches) {
    const ext_info_title t[] = {Title(20241203, 93000, "x")};
    StoreMineTitles(3, t, 1, 100);
    StoreIntradayMineTitles(4, t, 1, 100);
    ResetSessionStores();
    EXPECT_EQ(int{MineTitleEntryOf(3)->titleCount}, 0);
    EXPECT_EQ(int{IntradayMineEntryOf(4)->titleCount}, 0);
}

}  // namespace
