// The frame's connect and drop of the extended-market host, against the
// simulated main and extended hosts over loopback, the connect dialog scripted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../comm/comm_fixture.h"
#include "app/frame/frame_commands.h"
#include "app/main_frame.h"
#include "app/open_views.h"
#include "comm/comm_globals.h"
#include "comm/ext_connect_dlg.h"
#include "comm/ext_host.h"
#include "comm/host_list.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/reply_decoders.h"
#include "core/view_services.h"
#include "comm/refresh_jobs.h"
#include "comm/supervision.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/store_fixture.h"
#include "hostsim/ext_host.h"
#include "platform/modal.h"
#include "res/program_resources.h"

namespace {

class FrameExtHostTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        ResetExtHostSession();
        ResetExtConnectOnDemand();
        plat::modal::Reset();
        g_AppPath = env.home();
        env.WriteTable(0, storetest::ShenzhenList());
        env.WriteTable(1, storetest::ShanghaiList());
        ASSERT_NE(env.Load(), nullptr);
        ASSERT_TRUE(ConnectDirect(*conn)) << "the main host";
        g_pConnectDlg = nullptr;
        extConn = std::make_unique<QuoteConnection>(1);
        g_pExtHostConn = extConn.get();
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        ext = std::make_unique<hostsim::ExtHost>();
        ASSERT_TRUE(ext->Start());
        HostList& list = g_HostLists.Kind(2);
        list.hosts = {HostEntry{"扩展一", "127.0.0.1", ext->port()}};
        list.preferred = 0;
        g_HasDS = 1;
        g_MainHostOnline = 1;
        g_FundMarketName = "全球市场";
        main = std::make_unique<CMainFrame>();
        ASSERT_TRUE(main->Create("穹岱汐", false));
        loop->PumpMessages();
        plat::modal::Reset();
    }
    void TearDown() override {
        if (main && main->IsWindow()) main->DestroyWindow();
        main.reset();
        if (extConn) extConn->Disconnect();
        extConn.reset();
        g_pExtHostConn = nullptr;
        if (ext) ext->Stop();
        conn->Disconnect();
        g_pRequestBuffer = nullptr;
        g_HostLists = HostLists{};
        g_HasDS = 0;
        g_ExtHostOnline = 0;
        g_ExtConnectDone = 0;
        g_FundMarketName.clear();
        ResetExtHostSession();
        ResetExtConnectOnDemand();
        plat::modal::Reset();
        g_OpenViews.Reset();
        GetExtFrameHooks() = {};
        GetMainFrameReplyHooks() = {};
        DecoderHooks() = {};
        ResetViewServices();
        g_RepaintStatusQuotes = nullptr;
        g_MainFrameReady = 0;
        CommTest::TearDown();
    }
    // Records whether the dialog connected without its button, then connects.
    void ScriptDialog(bool* connectedAlone) {
        plat::modal::Handle([connectedAlone](plat::ModalContext& ctx) {
            commtest::PumpUntil([&] { return ctx.Done(); }, 1500);
            *connectedAlone = ctx.Done();
            if (!ctx.Done()) {
                ctx.Press(ExtMarketConnectDlg::kConnectId);
                commtest::PumpUntil([&] { return ctx.Done(); }, 30000);
            }
        });
    }
    static int Dialogs() {
        int n = 0;
        for (const plat::ModalRecord& r : plat::modal::Records()) n += r.kind == plat::ModalKind::Dialog;
        return n;
    }
    void Drop() {
        DropExtHostConnection();
        ASSERT_EQ(g_ExtHostOnline.load(), 0);
        plat::modal::Reset();
    }

    storetest::StoreEnv env;
    std::unique_ptr<CMainFrame> main;
    std::unique_ptr<hostsim::ExtHost> ext;
    std::unique_ptr<QuoteConnection> extConn;
    RequestBuffer rb;
};

TEST_F(FrameExtHostTest, TheAutomaticConnectStartsAtOnceAndOnlyWhileTheMainHostIsOnline) {
    struct Case {
        const char* what;
        std::function<void(CMainFrame&)> send;
    };
    const Case cases[] = {
        {"message", [](CMainFrame& f) { f.SendMessage(UM_CONNECT_EXT_HOST); }},
        {"command", [](CMainFrame& f) { f.SendMessage(WM_COMMAND, kCmdConnectExtAuto); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_MainHostOnline = 0;
        c.send(*main);
        EXPECT_EQ(Dialogs(), 0) << "offline: nothing";
        g_MainHostOnline = 1;
        bool alone = false;
        ScriptDialog(&alone);
        c.send(*main);
        EXPECT_EQ(Dialogs(), 1);
        EXPECT_TRUE(alone) << "the automatic flag starts the connect without the button";
        EXPECT_EQ(g_ExtHostOnline.load(), 1);
        // Online already: no second dialog.
        c.send(*main);
        EXPECT_EQ(Dialogs(), 1);
        Drop();
    }
}

TEST_F(FrameExtHostTest, TheMenuConnectWaitsForTheButtonAndTheDropSaysSo) {
    // Offline: told, nothing shown.
    g_MainHostOnline = 0;
    main->SendMessage(WM_COMMAND, kCmdConnectExt);
    EXPECT_EQ(messages, std::vector<std::string>{"请先连接到行情主站!"});
    EXPECT_EQ(Dialogs(), 0);
    g_MainHostOnline = 1;
    // Enabled with extended markets and the extended host offline; the drop the other way round.
    struct Case {
        int hasDS, online;
        bool connect, drop;
    };
    for (const Case c : {Case{1, 0, true, false}, Case{1, 1, false, true}, Case{0, 0, false, false},
                         Case{0, 1, false, false}}) {
        g_HasDS = c.hasDS;
        g_ExtHostOnline = c.online;
        plat::CmdUI connect(kCmdConnectExt), drop(kCmdDisconnectExt);
        main->UpdateCommandUI(connect);
        main->UpdateCommandUI(drop);
        EXPECT_EQ(connect.Enabled(), c.connect) << c.hasDS << c.online;
        EXPECT_EQ(drop.Enabled(), c.drop) << c.hasDS << c.online;
    }
    g_HasDS = 1;
    g_ExtHostOnline = 0;
    bool alone = true;
    ScriptDialog(&alone);
    main->SendMessage(WM_COMMAND, kCmdConnectExt);
    EXPECT_EQ(Dialogs(), 1);
    EXPECT_FALSE(alone) << "the menu's connect waits for 连接主站";
    ASSERT_EQ(g_ExtHostOnline.load(), 1);
    ASSERT_TRUE(extConn->IsConnected());
    messages.clear();
    main->SendMessage(WM_COMMAND, kCmdDisconnectExt);
    EXPECT_EQ(messages, std::vector<std::string>{"全球市场连接被断开!"});
    EXPECT_EQ(g_ExtHostOnline.load(), 0);
    EXPECT_EQ(g_ExtHostState, 0);
    EXPECT_FALSE(extConn->IsConnected());
}

}  // namespace
