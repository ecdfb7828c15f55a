// The application object in process: a whole start against the simulated host
// over loopback (boxes and dialogs scripted), the frame's close and the exit in
// its order, a cancelled login, a new login after the close (one new copy that
// passes the guard), and the starts that stop early (version file, shortcut
// upkeep, folders, the fixed title).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "controls/chart_cursors.h"
#include "../comm/comm_fixture.h"
#include "app/login/login_dlg.h"
#include "app/login/login_services.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "app/startup/exit_confirm_dlg.h"
#include "app/startup/risk_disclosure_dlg.h"
#include "app/startup/session_resets.h"
#include "app/startup/shared_state.h"
#include "app/startup/startup_folders.h"
#include "blocks/recent_stocks.h"
#include "blocks/user_blocks.h"
#include "comm/supervision.h"
#include "core/category_manager.h"
#include "core/instrument_events.h"
#include "comm/ext_host.h"
#include "comm/login_decoders.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "comm/request_catalogue.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "intraday/flash_chart.h"
#include "intraday/zst_unit.h"
#include "kline/cost/cb_unit.h"
#include "kline/dialogs/bar_data_window.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_entry_points.h"
#include "kline/unit/kline_formula_dialogs.h"
#include "kline/unit/kline_interaction.h"
#include "units/base/chart_dialog_hooks.h"
#include "units/base/unit_factory.h"
#include "controls/frame_hooks.h"
#include "core/instrument_store.h"
#include "core/view_services.h"
#include "formula/indicator_templates.h"
#include "hostsim/demo_host.h"
#include "hostsim/synthetic_market.h"
#include "info/internal_url.h"
#include "login_fixture.h"
#include "platform/eventloop.h"
#include "platform/instance.h"
#include "platform/menu.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "units/views/grid_view.h"

namespace {

// A restarted copy of this test binary: it says whether it got the program
// folder's lock, then ends at once.
const int g_restartProbe = [] {
    // Runs while the globals are initialised, before any test starts. Without QOVA_RESTART_PROBE
    // it returns 0 and the binary goes on as a normal test run; with it, the value names the file
    // that takes the report.
    const char* marker = std::getenv("QOVA_RESTART_PROBE");
    if (!marker) return 0;
    // A static initialiser has no argv, so the arguments are read back from /proc/self/cmdline,
    // where each ends with a NUL byte. That is why getline splits at '\0' and not at a line end.
    std::ifstream cmd("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(cmd, a, '\0');) args.push_back(a);
    std::string folder;
    // The bound i + 1 keeps a trailing "--appdir" without a value from reading past the list. If
    // the option came twice, the later one would win.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--appdir") folder = args[i + 1];
    plat::InstanceLock lock;
    // An empty folder counts as refused without trying the lock, so a start that lost its --appdir
    // is reported too and does not pass for a good one.
    const bool got = !folder.empty() && lock.Acquire(folder) == plat::InstanceLockResult::Acquired;
    std::string line = got ? "acquired" : "refused";
    // Index 0, the program path, is left out. The arguments "--appdir A --home B" give "acquired
    // --appdir A --home B", the text that the new-login test compares as a whole.
    for (std::size_t i = 1; i < args.size(); ++i) line += " " + args[i];
    // Append mode keeps one line for each copy that ran. With "w" a second copy would overwrite
    // the first one's line and the check for exactly one copy could not see it.
    if (std::FILE* f = std::fopen(marker, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
    // _Exit leaves without static destructors and before main, so none of the tests run in the
    // restarted copy. It need not flush stdio either, hence the fclose before it.
    std::_Exit(0);
    return 1;
}();

bool PumpUntil(const std::function<bool()>& pred, int limitMs = 20000) { return commtest::PumpUntil(pred, limitMs); }

// Ends a quit that a close or a failed start posted, so that later tests' loops run.
void DrainQuit() {
    // Posting a quit here first makes sure that Run returns even when none was pending; otherwise
    // the loop would wait for ever in a test that never closed its frame.
    plat::PostQuitMessage(0);
    plat::EventLoop::Get().Run();
}

// Fixture for starts in process. SetUp brings up the simulated host, a test then writes its files
// with Config and scripts its dialogs, and Start runs InitInstance. The program keeps much of its
// state in globals, so TearDown has to put back what a start or a test changed.
class StartupTest : public logintest::LoginTest {
protected:
    void SetUp() override {
        logintest::LoginTest::SetUp();
        plat::EventLoop::Get().UseRealTime();
        plat::modal::Reset();
        ResetLoginSession();
        ResetLoginRunState();
        market = std::make_shared<hostsim::SyntheticMarket>(7, 150);  // one page a market
        // The host gets its market before it starts serving. The fixture keeps its own pointer to
        // the same market, so that a test can compare the downloaded store with the source.
        host.SetMarket(market);
        ASSERT_TRUE(host.Start());
        // The sink answers at once, so a message box cannot block a start, and it keeps the texts
        // in the order shown. It captures this, so TearDown must take it out before the fixture
        // dies.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            return DefaultMessageAnswer(flags);
        });
    }
    void TearDown() override {
        // The application goes first, while the host, the box sink and the hooks it may still use
        // are in place. The quit it may have left behind is drained next, and the globals are
        // reset after that.
        mainApp.reset();
        DrainQuit();
        SetMessageBoxSink({});
        host.Stop();
        ResetCatalogueHooks();
        SetExtHostServices({});
        SetFrameServices({});
        SetOpenPageHook({});
        SetLoginHooks({});
        SetWriteAutoUpNotice({});
        SetInternalLinkHandler({});
        ResetViewServices();
        ResetViewState();
        ResetChartSettings();
        ResetUserBlocks();
        ClearIndicatorTemplates();
        ResetLoginSession();
        ResetLoginRunState();
        g_OpenViews.Clear();
        g_pActiveComView = nullptr;
        g_Closing = 0;
        g_QuietClose = 0;
        g_RiskDisclosureShown = 0;
        g_VipDocPath.clear();
        g_TitleBuffer.clear();
        // The title test leaves the PreName of its connect.cfg in this global, so the built-in
        // name is written back for the tests that expect it in the frame's caption.
        g_AppTitle = "穹岱汐集成版";
        g_RecentStocks.Clear();
        plat::modal::Reset();
        plat::EventLoop::Get().PumpMessages();
        logintest::LoginTest::TearDown();
    }

    // connect.cfg naming the in-process host, with the automatic login, and more lines.
    void Config(const std::string& more = "", bool autoLogin = true) {
        // The port is known only once the host has started, so this cannot be called before SetUp
        // has run. The extra lines land at the end of [Other]; text in `more` that opens a section
        // of its own puts what follows it there instead.
        App("connect.cfg", "[HQHOST]\r\nHostNum=1\r\nPrimaryHost=0\r\nHostName01=模拟主站\r\nIPAddress01=127.0.0.1\r\nPort01=" +
                               std::to_string(host.port()) + "\r\n[Other]\r\nAutoLogo=" + (autoLogin ? "1" : "0") +
                               "\r\n" + more);
    }
    StartOptions Options() const {
        // programFile is left unset here; a test that wants a restart has to name the binary
        // itself.
        StartOptions o;
        o.appDir = app.str();
        o.homeDir = home.str();
        return o;
    }
    // The login dialog presses its own button (the boxes go to the sink).
    static void ScriptLogin() {
        // The handler presses nothing: with AutoLogo=1 the dialog logs in by itself, and this just
        // pumps messages until it has ended or 20 seconds are over. It must be queued before
        // Start, because the login runs inside InitInstance.
        plat::modal::Handle([](plat::ModalContext& ctx) { PumpUntil([&] { return ctx.Done(); }); });
    }
    int Start(StartOptions o) {
        // The object is kept after a failed start as well, since FailedStep and ExitSteps are read
        // from it. InitInstance gives 1 for a running program and 0 for a start that stopped.
        mainApp = std::make_unique<CMainApp>(std::move(o));
        return mainApp->InitInstance();
    }

    std::shared_ptr<hostsim::SyntheticMarket> market;
    hostsim::DemoHost host;
    std::vector<std::string> boxes;
    // Declared last and so destroyed first: should it still be there when the fixture goes, it
    // ends before the host and the box list it works with.
    std::unique_ptr<CMainApp> mainApp;
};

const char* const kEditionNotice = "风险揭示：本程序为穹岱汐软件内部测试版本，仅供测试软件BUG或演示功能之用。";

TEST_F(StartupTest, AWholeStartLogsInOpensTheGridAndExitsInOrder) {
    Config();
    // HasPopTip=0 turns the exit question off. The close further down relies on it, because no
    // answer is scripted for a second dialog.
    Home("user.ini", "[Other]\r\nHasPopTip=0\r\n");
    // One entry, which is checked in memory after the start and again byte for byte in the file
    // that the close writes.
    Home("recentgp.dat", "qova-recent 1\n1 600000 5000 2\n");
    // The user's pane heights of two panes: the first pane to 0.6 of the chart.
    float heights[kPaneHeightEntries];
    DefaultPaneHeights(heights);
    heights[PaneHeightRow(2)] = 0.6f;
    // The encoded text is kept, so that the file written at the close can be compared with exactly
    // what the start read.
    const std::string paneFile = EncodePaneHeightFile(heights);
    home.write("user_fx.dat", paneFile);
    ScriptLogin();
    // The frame's market-refresh dialog comes with its timer's first tick, 4 s in:
    // on a loaded machine inside this test. Held off, as while another refresh runs.
    g_RefreshDialogBusy = 1;
    // An ASSERT, since all that follows uses the frame and the store, which a stopped start may
    // not have. The message names the step where it stopped.
    ASSERT_EQ(Start(Options()), 1) << mainApp->FailedStep();
    EXPECT_FLOAT_EQ(g_PaneHeightTable[PaneHeightRow(2)], 0.6f) << "the charts take the stored pane heights";
    EXPECT_FLOAT_EQ(g_PaneHeightTable[PaneHeightRow(2) + 1], 1.0f);
    EXPECT_TRUE(GetKLineEntryPoints().drawKLines) << "the charts paint their bars";
    EXPECT_TRUE(GetKLineEntryPoints().drawOutputCurve);
    EXPECT_EQ(GetKLineEntryPoints().createDataWnd, &CreateBarDataWnd) << "the charts' real data window";
    EXPECT_TRUE(GetChartDialogHooks().openRangeStats) << "the range statistics of a chart";
    EXPECT_TRUE(GetKLineFormulaDialogs().chooseIndicator) << "the charts' indicator chooser";
    for (int cursor : {486, 4004, 470, 362, 471, 361}) EXPECT_TRUE(KLineCursorLoaded(cursor)) << cursor;
    EXPECT_NE(g_hHandCursor, nullptr) << "the charts' hand cursor is made at start-up";
    // The whole list is compared, so this also shows that no other box, such as an error of the
    // login, came up during the start.
    EXPECT_EQ(boxes, (std::vector<std::string>{kEditionNotice}));
    ASSERT_EQ(g_RecentStocks.Entries().size(), 1u) << "the recent instruments of the last run";
    EXPECT_EQ(g_RecentStocks.Entries()[0].code, "600000");

    // The 25 templates in their order, the title and the first view.
    const std::vector<std::string> kinds = {"HomePage", "Grid",  "News",   "Txt",   "F11Txt", "His",      "Com",
                                            "Com2",     "WebInfo", "Cjzx", "Cjzx2", "Jj",     "TopFunc",  "PyWeb",
                                            "Topic",    "Cwzb",  "BKCwzb", "Py",    "MultiPy", "DBAdv",   "DBBrowse",
                                            "BKAdv",    "HGAdv", "JJAdv",  "DBTool"};
    // The count is asserted before the loop, so that At(i) stays inside the list.
    ASSERT_EQ(mainApp->templates.Count(), 25);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(mainApp->templates.At(i).docName, kinds[static_cast<std::size_t>(i)]);
    EXPECT_EQ(mainApp->templates.Find("Grid")->resourceId, 130);
    EXPECT_EQ(mainApp->templates.Find("DBTool")->resourceId, 337);
    CMainFrame* frame = mainApp->Frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWindowText(), "穹岱汐集成版证券分析交易系统V5.81");
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_EQ(frame->FirstDocName(), "Grid");
    auto* grid = dynamic_cast<CGridView*>(frame->GetActiveView());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(CurrentView(), grid);
    // The first child frame stays: its Close is greyed.
    plat::Window* firstChild = plat::Window::FromHandle(g_hStartupChild);
    ASSERT_NE(firstChild, nullptr);
    EXPECT_EQ(firstChild, grid->GetParent());
    plat::Menu* sys = plat::GetSystemMenu(firstChild, false, true);
    ASSERT_NE(sys, nullptr);
    EXPECT_TRUE(sys->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(g_MenuDrawStyle, 3) << "MenuMode is on by default";
    EXPECT_EQ(g_StartWithLayoutPage, 0);
    EXPECT_EQ(g_MainHostOnline, 1);
    ASSERT_NE(g_pStockDataManager, nullptr);
    // The store's count for market 0 must equal the host's own list, which shows that the
    // instrument table came over the connection completely.
    EXPECT_EQ(g_pStockDataManager->GetStockCount(0), static_cast<int>(market->Exchange(0).size()));
    EXPECT_GE(grid->Unit()->GetRowCount(), 20);
    EXPECT_EQ(g_TitleBuffer, "穹岱汐集成版");
    EXPECT_EQ(g_HostFileName, "testcomte.dat");
    EXPECT_EQ(g_LoginTab, 1);
    EXPECT_EQ(g_F10Path, app.str() + "vipdoc/");
    EXPECT_EQ(g_VipDocPath, g_F10Path);

    // The program's charts are the real units, not placeholders.
    {
        // dynamic_cast gives null both for a placeholder type and for a unit that was not created,
        // so one check covers both. The block ends the units' lives here, well before their owner
        // view is closed.
        UnitCreateInfo info;
        info.ownerView = grid;
        info.unitType = 0;
        std::unique_ptr<UnitBase> zst(CreateUnitOfType(info));
        EXPECT_NE(dynamic_cast<ZST_UNIT*>(zst.get()), nullptr) << "intraday chart";
        info.unitType = 1;
        std::unique_ptr<UnitBase> fxt(CreateUnitOfType(info));
        EXPECT_NE(dynamic_cast<FXT_UNIT*>(fxt.get()), nullptr) << "K-line chart";
        info.unitType = 9;
        std::unique_ptr<UnitBase> cb(CreateUnitOfType(info));
        EXPECT_NE(dynamic_cast<CB_UNIT*>(cb.get()), nullptr) << "cost distribution";
        info.unitType = 19;
        std::unique_ptr<UnitBase> flash(CreateUnitOfType(info));
        EXPECT_NE(dynamic_cast<TICKZST_UNIT*>(flash.get()), nullptr) << "flash chart";
    }

    // The hooks start-up filled for the lower layers.
    ASSERT_NE(g_pNetAreaTable, nullptr);
    ASSERT_TRUE(GetCoreHooks().extHostOnline);
    EXPECT_FALSE(GetCoreHooks().extHostOnline());
    // The same hook is asked before and after the switch changes, which proves that it reads the
    // global at each call and did not keep the value of the start. The switch then goes back to 0.
    g_ExtHostOnline = 1;
    EXPECT_TRUE(GetCoreHooks().extHostOnline());
    g_ExtHostOnline = 0;
    ASSERT_NE(g_pStateFlags, nullptr);
    // Written through the global table and read through the extended host's service: both must
    // look at the same word 32.
    g_pStateFlags->words[32] = 0x5A5A;
    EXPECT_EQ(GetExtHostServices().stateFlag32(), 0x5A5Au);
    const std::uint8_t notice[4] = {1, 2, 3, 4};
    WriteAutoUpNotice(notice, sizeof notice);
    // The expected string is built with its length of 4, because the notice is raw bytes that must
    // arrive unchanged and not as text.
    EXPECT_EQ(qtest::ReadFile(home / "tmp/needautoup.dat"), std::string("\x01\x02\x03\x04", 4));
    EXPECT_EQ(GetFrameHooks().isTreeIdUrl("treeid://HOTBLOCK"), 1);
    ASSERT_NE(GetCoreHooks().progress, nullptr);
    GetCoreHooks().progress->Begin("计算中", "进度", 10);
    GetCoreHooks().progress->Step("600000", 5);
    EXPECT_FALSE(GetCoreHooks().progress->PumpAndCheckCancel());
    GetCoreHooks().progress->End();
    ASSERT_TRUE(GetDataHooks().connectExtHostOnDemand);
    EXPECT_FALSE(GetDataHooks().connectExtHostOnDemand()) << "no extended markets in this edition";

    // The frame hands the grid's quote reply to it.
    grid->Unit()->RequestData();
    // RequestData does not wait for the answer; the reply comes in through the event loop. So the
    // test pumps until the frame has passed on at least one reply, for 10 seconds at most.
    ASSERT_TRUE(PumpUntil([&] { return frame->RoutedReplies() >= 1; }, 10000));
    // A row of the list state holds an index into the store, not a record, so it has to be looked
    // up there.
    InstrumentRecord* first = g_pStockDataManager->GetStockByIndex(grid->GetListState()->rows[0]);
    ASSERT_NE(first, nullptr);
    // Zeroed first, so that a quote that was never filled in leaves last at 0 and fails the check
    // below.
    QuoteRecord q{};
    g_pStockDataManager->GetCurrentQuote(first, &q);
    EXPECT_GT(q.last, 0);

    // The per-login resets, as a new login runs them again.
    g_ComStockCode = "000001";
    g_ComStockMarket = 0;
    g_CurStockName = "000002";
    g_LastStockClass = 0;
    g_BigOrderEvents.count = 3;
    g_BigOrderEvents.capacity = 8;
    // Eight slots of kMarketEventSize each, in step with the capacity of 8 and more than the count
    // of 3, so the reset has to drop the reserve as well as the used records.
    g_BigOrderEvents.records.assign(8 * kMarketEventSize, 1);
    g_BigOrderEvents.nextId[0] = 17;
    g_BigOrderEvents.nextId[1] = 4;
    ResetSessionStores();
    ResetQuoteState();
    EXPECT_EQ(g_CurStockName, "601398");
    EXPECT_EQ(g_LastStockClass, 1);
    EXPECT_EQ(g_ComStockCode, "");
    EXPECT_EQ(g_ComStockMarket, 0xFFFF);
    EXPECT_EQ(g_BigOrderEvents.count, 0);
    EXPECT_EQ(g_BigOrderEvents.capacity, 0);
    EXPECT_TRUE(g_BigOrderEvents.records.empty());
    EXPECT_EQ(g_BigOrderEvents.nextId[0], -1);
    EXPECT_EQ(g_BigOrderEvents.nextId[1], -1);
    ASSERT_NE(g_pCategoryManager, nullptr);
    ASSERT_NE(g_pStockEventTable, nullptr);

    // The close without a question (HasPopTip 0) writes the user's files.
    for (const char* f : {"user.ini", "colwidth.dat", "diycol.dat", "col_warn3.dat", "col_tjwarn.dat", "col_warn2.dat",
                          "col_warn_self.dat", "user_fx.dat", "overlap.dat", "recentgp.dat"})
        std::remove((home / f).c_str());
    // The day-data offer hangs on the time of day (the close tests have it on their
    // own clock): off here, so that this close is the same at every hour.
    g_NotifyDownLoad = 0;
    // SendMessage returns after the close has been handled, so the checks need no pumping. The
    // files were deleted just before, so one that exists now was written by this close. The frame
    // object must outlive its window, as IsWindow is still asked of it.
    frame->SendMessage(WM_CLOSE);
    EXPECT_FALSE(frame->IsWindow());
    EXPECT_EQ(plat::modal::Records().size(), 1u) << "the login only, no exit question";
    for (const char* f : {"user.ini", "colwidth.dat", "diycol.dat", "col_warn3.dat", "col_tjwarn.dat", "col_warn2.dat",
                          "col_warn_self.dat", "user_fx.dat", "overlap.dat", "recentgp.dat"})
        EXPECT_TRUE(plat::FileExists((home / f).string())) << f;
    EXPECT_EQ(plat::FileSize((home / "overlap.dat").string()), 898);
    EXPECT_EQ(qtest::ReadFile(home / "recentgp.dat"), "qova-recent 1\n1 600000 5000 2\n");
    EXPECT_EQ(qtest::ReadFile(home / "user_fx.dat"), paneFile);
    EXPECT_EQ(g_pMainFrame.load(), nullptr);

    // Put back by the test itself, because the fixture's TearDown does not touch this switch.
    g_RefreshDialogBusy = 0;
    EXPECT_EQ(mainApp->ExitInstance(0), 0);
    // The full list pins the order: the stores go before the connections that fed them, and the
    // state flags go last.
    EXPECT_EQ(mainApp->ExitSteps(),
              (std::vector<std::string>{"lock", "drawing objects", "quote caches", "instrument store", "event table",
                                        "network areas", "classifications", "day package", "request buffer",
                                        "main connection", "extended connection", "user-data module", "formula engine",
                                        "work buffers", "state flags"}));
    EXPECT_EQ(g_pStockDataManager, nullptr);
    EXPECT_EQ(g_pMainHostConn, nullptr);
    EXPECT_EQ(g_pRequestBuffer, nullptr);
    EXPECT_EQ(g_pStateFlags, nullptr);
    EXPECT_FALSE(plat::IsProgramRunningIn(app.str())) << "the lock is released";
}

TEST_F(StartupTest, ACancelledLoginEndsWithoutAStoreToSave) {
    // Without the automatic login the dialog waits for an answer, so the scripted Cancel is what
    // ends it.
    Config("", false);
    plat::modal::Answer(IDCANCEL);  // the login dialog
    EXPECT_EQ(Start(Options()), 0);
    EXPECT_EQ(mainApp->FailedStep(), "login");
    // The exit also runs after a failed start, since the steps before the login have already built
    // things that must be taken down.
    mainApp->ExitInstance(0);
    const std::vector<std::string>& steps = mainApp->ExitSteps();
    EXPECT_EQ(steps.front(), "lock");
    // The login never got as far as a store, so its two steps must be missing; the request buffer
    // existed before the login and is still released, once.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "quote caches"), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "instrument store"), 0);
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "request buffer"), 1);
    EXPECT_EQ(steps.back(), "state flags");
    EXPECT_EQ(g_pStockDataManager, nullptr);
}

TEST_F(StartupTest, ANewLoginStartsOneCopyThatPassesTheGuard) {
    Config();
    ScriptLogin();
    StartOptions o = Options();
    // The program to start again is this test binary, so that the new copy ends in g_restartProbe
    // instead of running the tests.
    o.programFile = qtest::SelfExe();
    ASSERT_EQ(Start(o), 1) << mainApp->FailedStep();
    const std::string marker = home.str() + "restart.txt";
    // Set after this run's own start and before the exit, because the new process inherits the
    // environment of the moment it is launched.
    ASSERT_EQ(setenv("QOVA_RESTART_PROBE", marker.c_str(), 1), 0);
    // "重新登录" in the exit question.
    plat::modal::Handle([](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.Caption(), "退出确认");
        ctx.Press(ExitConfirmDlg::kReloginId);
    });
    // The close only notes the wish in g_RestartOnExit. The copy itself is started by the last
    // step of ExitInstance, when the "lock" step is already done; started earlier it would find
    // the folder still taken.
    mainApp->Frame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(g_RestartOnExit, 1);
    mainApp->ExitInstance(0);
    // Removed once the copy has its environment, so that later child processes of this binary do
    // not turn into probes.
    unsetenv("QOVA_RESTART_PROBE");
    EXPECT_EQ(mainApp->ExitSteps().back(), "restart");

    std::string lines;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The copy is a separate process, so the test polls its file instead of pumping messages. A
    // file that is missing or still empty counts as not ready.
    while (std::chrono::steady_clock::now() < until && !(plat::ReadWholeFile(marker, lines) && !lines.empty()))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a second copy would have written by now
    // Read again after the pause, so that the line of a second copy would be in the text compared
    // next.
    plat::ReadWholeFile(marker, lines);
    EXPECT_EQ(lines, "acquired --appdir " + app.str() + " --home " + home.str() + "\n")
        << "exactly one copy, with this run's folders, holding the lock";
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), std::string("一个目录下只能运行一个本系统!")), 0);
}

TEST_F(StartupTest, ASecondCopyInTheFolderGivesWayAndTouchesNothing) {
    Config("OnlyOne=1\r\n");
    plat::InstanceLock other;  // the running copy: another open of the lock file conflicts
    ASSERT_EQ(other.Acquire(app.str()), plat::InstanceLockResult::Acquired);
    // No login answer is scripted: the guard must stop the start before any dialog. The box list
    // below, which lacks the edition notice, shows that it also comes before that.
    EXPECT_EQ(Start(Options()), 0);
    EXPECT_EQ(mainApp->refused, 1);
    EXPECT_EQ(boxes, (std::vector<std::string>{"一个目录下只能运行一个本系统!"}));
    mainApp->ExitInstance(0);
    // A refused copy has set up nothing, so its exit has no step to run.
    EXPECT_TRUE(mainApp->ExitSteps().empty());
    EXPECT_FALSE(plat::FolderExists(home.str() + "hq_cache")) << "no folder made";
}

// Starts that stop at the version file (HKVersion without "sscomte.dat"), after
// the folder steps: what those steps did.
class EarlyStopTest : public StartupTest {
protected:
    // `more` must itself set HKVersion=1 under [Version]; without it the start would not stop at
    // the version file but go on towards the login.
    void StopAtTheVersionFile(const std::string& more, std::vector<std::string> args = {}) {
        Config(more);
        StartOptions o = Options();
        o.args = std::move(args);
        EXPECT_EQ(Start(o), 0);
        EXPECT_EQ(mainApp->FailedStep(), "version file");
    }
};

TEST_F(EarlyStopTest, TheHkEditionNeedsItsHostFile) {
    // [Version] must carry HKVersion; Config puts more lines into [Other], so name the section.
    Config("[Version]\r\nHKVersion=1\r\n");
    EXPECT_EQ(Start(Options()), 0);
    EXPECT_EQ(mainApp->FailedStep(), "version file");
    // HKVersion=1 selects this name; the whole start above, without the key, got "testcomte.dat".
    EXPECT_EQ(g_HostFileName, "sscomte.dat");
    EXPECT_EQ(boxes, (std::vector<std::string>{kEditionNotice, "版本文件不匹配!"}));
}

TEST_F(EarlyStopTest, FoldersOfTheUserAndTheDataRoot) {
    Config("[Version]\r\nHKVersion=1\r\n");
    ASSERT_EQ(Start(Options()), 0);
    for (const char* f : kUserDataFolders) EXPECT_TRUE(plat::FolderExists(home.str() + f)) << f;
    EXPECT_TRUE(plat::FolderExists(app.str() + "vipdoc"));
    for (const char* f : kDataRootFolders) EXPECT_TRUE(plat::FolderExists(app.str() + "vipdoc/" + f)) << f;
    int made = 0;
    // The loop over the expected names cannot notice a folder too many, so the folders found are
    // counted as well.
    for (const plat::FoundEntry& e : plat::FindFiles(home.str() + "*", plat::ListKind::Folders)) (void)e, ++made;
    EXPECT_EQ(made, 19);
}

TEST_F(EarlyStopTest, ASecondScreenSharesTheParentsDataRootAndMakesNothingThere) {
    qtest::TempDir top;
    const std::string dp2 = top.str() + "dp2/";
    plat::CreateFolders(dp2);
    App("connect.cfg", "");
    // The text is converted to GBK before it is written, as this file goes to disk directly and
    // not through the fixture's App helper.
    qtest::WriteFile(dp2 + "connect.cfg",
                     plat::Utf8ToGbk("[Version]\r\nWhichScreen=2\r\nHKVersion=1\r\n[HQHOST]\r\nHostNum=0\r\n"));
    // homeDir stays empty, so the user folder falls back to T0002 below the program folder, which
    // the last check relies on.
    StartOptions o;
    o.appDir = dp2;
    EXPECT_EQ(Start(o), 0);
    EXPECT_EQ(GetChromeSettings().whichScreen, 2);
    // With WhichScreen=2 the data root lies beside the program folder and not in it: a start in
    // top/dp2/ uses top/vipdoc/.
    EXPECT_EQ(g_F10Path, top.str() + "vipdoc/");
    EXPECT_FALSE(plat::FolderExists(top.str() + "vipdoc")) << "the first screen's copy makes the data root";
    EXPECT_TRUE(plat::FolderExists(dp2 + "T0002/hq_cache"));
}

TEST_F(EarlyStopTest, WhichScreenIsReadFromTheVersionSectionOnly) {
    // The first line still belongs to [Other], because [Version] opens only after it. The key
    // there is ignored and the screen stays 0.
    StopAtTheVersionFile("WhichScreen=2\r\n[Version]\r\nHKVersion=1\r\n");
    EXPECT_EQ(GetChromeSettings().whichScreen, 0);
    EXPECT_EQ(g_F10Path, app.str() + "vipdoc/");
}

TEST_F(EarlyStopTest, TheFixedTitleKeepsTheBuiltInName) {
    StopAtTheVersionFile("PreName=远航版\r\n[Version]\r\nHKVersion=1\r\n");
    // PreName changes the application title, while the title buffer keeps the built-in text.
    EXPECT_EQ(g_AppTitle, "远航版");
    EXPECT_EQ(g_TitleBuffer, "穹岱汐集成版");
}

TEST_F(EarlyStopTest, TheShortcutUpkeepRunsOnlyForConnect) {
    const std::string more = "AutoupDeleteFile1=old.txt\r\nAutoupDeleteFile2=sub/keep.txt\r\n[Version]\r\nHKVersion=1\r\n";
    App("old.txt", "x");
    plat::CreateFolders(app.str() + "sub");
    App("sub/keep.txt", "y");
    StopAtTheVersionFile(more, {"nodetect"});
    EXPECT_TRUE(plat::FileExists(app.str() + "old.txt")) << "not the command line \"connect\"";
    // The old object has to go before the next Start, which would otherwise build the new one
    // while the old one still lives. The quit that the stopped start posted is drained as well.
    mainApp.reset();
    DrainQuit();
    boxes.clear();
    StopAtTheVersionFile(more, {"connect"});
    EXPECT_FALSE(plat::FileExists(app.str() + "old.txt"));
    EXPECT_TRUE(plat::FileExists(app.str() + "sub/keep.txt")) << "only plain names of the program folder";
}

TEST_F(EarlyStopTest, UserFilesOfAnOlderInstallationMoveOnce) {
    App("user.ini", "[Other]\r\nVynUseCount=7\r\n");
    App("gridtab.dat", "tabs");
    StopAtTheVersionFile("[Version]\r\nHKVersion=1\r\n");
    EXPECT_FALSE(plat::FileExists(app.str() + "user.ini"));
    EXPECT_FALSE(plat::FileExists(app.str() + "gridtab.dat"));
    // The content must arrive unchanged and the old place must be empty: the files are moved, not
    // copied.
    EXPECT_EQ(qtest::ReadFile(home / "gridtab.dat"), "tabs");
    EXPECT_NE(ReadHome("user.ini").find("VynUseCount="), std::string::npos);
}

TEST_F(EarlyStopTest, UserFilesStayWhenTheUserFolderIsTheProgramFolder) {
    App("user.ini", "[Other]\r\nVynUseCount=7\r\n");
    Config("[Version]\r\nHKVersion=1\r\n");
    StartOptions o = Options();
    // Source and target of the move are now the same folder; the file must survive that.
    o.homeDir = app.str();
    EXPECT_EQ(Start(o), 0);
    EXPECT_TRUE(plat::FileExists(app.str() + "user.ini"));
}

}  // namespace
