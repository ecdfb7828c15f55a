// Connecting the extended-market host on demand: the connect dialog, scripted,
// against the simulated extended host over loopback.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_connect_dlg.h"
#include "comm/ext_host.h"
#include "comm/host_list.h"
#include "comm/login_session.h"
#include "comm/refresh_jobs.h"
#include "comm/supervision.h"
#include "comm_fixture.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/store_fixture.h"
#include "hostsim/ext_host.h"
#include "platform/modal.h"

namespace {

// The main frame as far as the on-demand connect sees it: its commands.
class CommandFrame : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND) commands.push_back(static_cast<UINT>(wp));
        return plat::Window::WindowProc(msg, wp, lp);
    }
    int Count(UINT id) const {
        int n = 0;
        for (UINT c : commands) n += c == id;
        return n;
    }
    std::vector<UINT> commands;
};

class ExtOnDemandTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        ResetExtHostSession();
        ResetLoginSession();
        ResetExtConnectOnDemand();
        plat::modal::Reset();
        g_AppPath = env.home();
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        ASSERT_TRUE(mainFrame.CreateEx(0, "QOVA_ExtDemandFrame", "", WS_POPUP, plat::Rect{0, 0, 200, 100}, nullptr));
        g_pMainFrame = mainFrame.hwnd();
        g_HasDS = 1;
        g_MainHostOnline = 1;
        g_ExtConnectDone = 0;
        extConn = std::make_unique<QuoteConnection>(1);
        g_pExtHostConn = extConn.get();
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        FrameServices fs;
        fs.reloadGridTabs = [this] { ++gridTabReloads; };
        SetFrameServices(fs);
        GetExtTableHooks().requestViewQuotes = [this] { ++cacheResets; };
    }
    void TearDown() override {
        GetExtTableHooks() = ExtTableHooks{};
        if (extConn) extConn->Disconnect();
        extConn.reset();
        g_pExtHostConn = nullptr;
        if (ext) ext->Stop();
        g_pRequestBuffer = nullptr;
        g_HostLists = HostLists{};
        g_HasDS = 0;
        g_ExtHostOnline = 0;
        g_ExtConnectDone = 0;
        g_CommSettingsConfig.extDataVersion = false;
        g_MarketRefreshTime = 0;
        ResetExtHostSession();
        ResetExtConnectOnDemand();
        plat::modal::Reset();
        mainFrame.DestroyWindow();
        CommTest::TearDown();
    }
    void StartHost() {
        ext = std::make_unique<hostsim::ExtHost>();
        ASSERT_TRUE(ext->Start());
        HostList& list = g_HostLists.Kind(2);
        list.hosts = {HostEntry{"扩展一", "127.0.0.1", ext->port()}};
        list.preferred = 0;
    }
    // The dialog is shown: press 连接主站 and wait for its end.
    void ScriptConnect() {
        plat::modal::Handle([](plat::ModalContext& ctx) {
            ctx.Press(ExtMarketConnectDlg::kConnectId);
            commtest::PumpUntil([&] { return ctx.Done(); }, 30000);
        });
    }
    static int Dialogs() {
        int n = 0;
        for (const plat::ModalRecord& r : plat::modal::Records()) n += r.kind == plat::ModalKind::Dialog;
        return n;
    }

    storetest::StoreEnv env;
    CommandFrame mainFrame;
    std::unique_ptr<hostsim::ExtHost> ext;
    std::unique_ptr<QuoteConnection> extConn;
    RequestBuffer rb;
    int gridTabReloads = 0, cacheResets = 0;
};

TEST_F(ExtOnDemandTest, CancelReportsTheDeclinedConnection) {
    plat::modal::Answer(IDCANCEL);
    int ok = 7;
    EXPECT_EQ(EnsureExtMarketConnected(1, &ok), 0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(Dialogs(), 1);
    EXPECT_EQ(g_ExtHostOnline.load(), 0);
    EXPECT_EQ(g_pExtConnectDlg.load(), nullptr);
    EXPECT_EQ(gridTabReloads, 0);
    EXPECT_EQ(cacheResets, 0);
    loop->PumpMessages();
    EXPECT_TRUE(mainFrame.commands.empty());
}

TEST_F(ExtOnDemandTest, ConnectsResetsTheCachesAndTellsTheFrameOnce) {
    StartHost();
    g_CommSettingsConfig.extDataVersion = true;
    g_MarketRefreshTime = 36000;
    ScriptConnect();
    int ok = 7;
    EXPECT_EQ(EnsureExtMarketConnected(0, &ok), 1);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(g_ExtHostOnline.load(), 1);
    EXPECT_EQ(gridTabReloads, 1);
    EXPECT_EQ(cacheResets, 1);
    // The reset reloaded the store's extended table from what the dialog downloaded.
    EXPECT_EQ(g_pStockDataManager->GetExtCount(), ext->Options().codeCount);
    EXPECT_EQ(g_MarketRefreshTime, 0);
    EXPECT_EQ(g_pExtConnectDlg.load(), nullptr);
    loop->PumpMessages();
    EXPECT_EQ(mainFrame.Count(kCmdExtDataVersion), 1);

    // A second connect of the run: the same work, but no second 9351.
    extConn->Disconnect();
    g_ExtHostOnline = 0;
    g_MarketRefreshTime = 36000;
    ScriptConnect();
    EXPECT_EQ(EnsureExtMarketConnected(0, &ok), 1);
    EXPECT_EQ(gridTabReloads, 2);
    EXPECT_EQ(cacheResets, 2);
    EXPECT_EQ(g_MarketRefreshTime, 0);
    loop->PumpMessages();
    EXPECT_EQ(mainFrame.Count(kCmdExtDataVersion), 1);
}

TEST_F(ExtOnDemandTest, NothingIsShownUnlessEveryConditionHolds) {
    CommandFrame otherDialog;
    ASSERT_TRUE(otherDialog.CreateEx(0, "QOVA_ExtDemandFrame", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    struct Case {
        const char* what;
        int hasDS, mainOnline, extOnline;
        bool dialogOpen;
    };
    const Case cases[] = {
        {"extended host online", 1, 1, 1, false},
        {"a connect dialog already open", 1, 1, 0, true},
        {"main host offline", 1, 0, 0, false},
        {"no extended markets", 0, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_HasDS = c.hasDS;
        g_MainHostOnline = c.mainOnline;
        g_ExtHostOnline = c.extOnline;
        g_pExtConnectDlg = c.dialogOpen ? otherDialog.hwnd() : nullptr;
        int ok = 7;
        EXPECT_EQ(EnsureExtMarketConnected(1, &ok), 0);
        EXPECT_EQ(ok, 1);
        EXPECT_EQ(EnsureExtMarketConnected(1, nullptr), 0);
        EXPECT_EQ(Dialogs(), 0);
    }
    g_pExtConnectDlg = nullptr;
    EXPECT_EQ(gridTabReloads, 0);
    otherDialog.DestroyWindow();
}

}  // namespace
