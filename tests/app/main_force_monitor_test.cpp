// 主力监控精灵 against the simulated main host over loopback: the frame's
// command opens the window, the host's event replies (1379) fill the event
// store, the window's rows are the host's events, and 主力监控设置 (command
// 1926) hides a kind in the open window.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../comm/comm_fixture.h"
#include "../core/store_fixture.h"
#include "app/navigation/tool_windows.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "controls/color_table.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/records.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "formula/deep_warn_dlg.h"
#include "formula/main_force_list.h"
#include "formula/main_force_settings_dlg.h"
#include "hostsim/demo_host.h"
#include "hostsim/synthetic_market.h"
#include "hostsim/third_answers.h"
#include "platform/clock.h"
#include "platform/command.h"
#include "platform/ctl_listview.h"
#include "platform/modal.h"
#include "support/testutil.h"

namespace {

class MonitorHostTest : public commtest::CommTest {
protected:
    void SetUp() override {
        CommTest::SetUp();
        plat::clock_control::SetVirtualLocal(2026, 12, 23, 16, 0, 0);
        loop->UseVirtualTime();
        market = std::make_shared<hostsim::SyntheticMarket>(11, 100);
        commtest::WriteMarketTables(env, *market);
        ASSERT_NE(env.Load(), nullptr);
        for (int m = 0; m < 2; ++m)
            for (const hostsim::SynthInstrument& s : market->Exchange(m))
                reinterpret_cast<std::uint8_t*>(env.store->GetStockByCode(s.code, m))[9] = s.decimals;
        ResetLoginSession();
        g_SessionXorTable[1] = proto::kSessionXor1;
        g_SessionXorTable[2] = market->SessionByte2();
        g_SessionXorTable[3] = proto::kSessionXor3;
        host.SetMarket(market);
        ASSERT_TRUE(ConnectDirect(*conn));
        ASSERT_EQ(rb.Init(), 1);
        g_pRequestBuffer = &rb;
        g_MainHostOnline = 1;
        ResetMarketEvents();
        for (auto& f : g_WarnCheck) f = 1;
        g_HasZDG = 0;
        g_MainForceScope = 0;
        g_pMainFrame = frame.GetSafeHwnd();
        // The frame decodes its own tags in UM_REPLY_ARRIVED.
        frame.onReply = [](const commtest::ArrivedReply& a) { HandleMainFrameReply(a.header.tag); };
        InstallToolWindowCommands(commands);
        plat::modal::Reset();
    }
    void TearDown() override {
        DestroyToolWindows();
        frame.onReply = {};
        GetMainFrameReplyHooks() = {};
        GetMainForceHooks() = MainForceHooks{};
        ResetMarketEvents();
        for (auto& f : g_WarnCheck) f = 1;
        g_pRequestBuffer = nullptr;
        g_MainHostOnline = 0;
        g_pMainFrame = nullptr;
        ResetLoginSession();
        plat::modal::Reset();
        CommTest::TearDown();
        plat::clock_control::SetReal();
    }
    // One request of the frame's timer for an exchange, answered and decoded.
    void Ask(int exchange) {
        const int before = g_BigOrderEvents.count;
        g_RequestTag = exchange == 0 ? kTagEventsKind0 : kTagEventsKind1;
        ASSERT_GT(rb.ReqMarketEvents(exchange, static_cast<std::uint32_t>(g_BigOrderEvents.nextId[exchange]), 100), 0);
        ASSERT_TRUE(commtest::PumpUntil([&] { return g_BigOrderEvents.count > before; }));
        commtest::PumpFor(20);
    }
    const hostsim::SynthInstrument& Of(int exchange, std::uint32_t id) {
        const auto& ex = market->Exchange(exchange);
        return ex[(id * 7 + 4) % ex.size()];
    }

    storetest::StoreEnv env;
    std::shared_ptr<hostsim::SyntheticMarket> market;
    RequestBuffer rb;
    plat::CommandTarget commands;
};

std::string Row(const MainForceEvent& e) {
    const InstrumentRecord* r = g_pStockDataManager->GetStockByCode(std::string(e.code, 6).c_str(), e.market & 0xFF);
    const MainForceRowText t = FormatMainForceEvent(e, r ? GetPriceDecimals(r) : 2, r ? r->lotSize : 100);
    return t.time + " " + t.label + " " + t.value;
}

TEST_F(MonitorHostTest, TheWindowListsTheHostsEventsAndHidesAKindAfterTheSettings) {
    ASSERT_TRUE(commands.ExecuteCommand(1927));
    auto* dlg = dynamic_cast<DeepWarnDlg*>(ToolWindowOf(ToolWindow::MainForceMonitor));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetWindowText(), "主力监控精灵");
    ASSERT_TRUE(GetMainFrameReplyHooks().mainForceMonitor);
    EXPECT_EQ(GetMainFrameReplyHooks().mainForceMonitor(), dlg->GetSafeHwnd()) << "the frame reaches the open window";
    EXPECT_EQ(dlg->Count(), 0) << "an empty store: the tab row only";

    Ask(0);
    EXPECT_EQ(g_BigOrderEvents.count, 100);
    EXPECT_EQ(g_BigOrderEvents.nextId[0], 100);
    ASSERT_EQ(dlg->Count(), 100) << "every Shenzhen event of ids 0..99, all kinds shown";
    // Host rules: id -> kind 1 + id % 11, minute id % 240 from 09:30, instrument (id * 7 + 4) % size.
    const MainForceEvent* ev = dlg->Events();
    for (std::uint32_t id : {0u, 3u, 10u, 35u, 99u}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(+ev[id].seq, id);
        EXPECT_EQ(std::string(ev[id].code, 6), std::string(Of(0, id).code, 6));
        EXPECT_EQ(+ev[id].kind, 1 + id % 11);
    }
    // id 0: a tractor buy, count 3, volumes 10 .. 10 + 2 x 1.
    const hostsim::SynthInstrument& s0 = Of(0, 0);
    char price[32];
    std::snprintf(price, sizeof price, s0.decimals == 3 ? "%.3f" : "%.2f",
                  static_cast<float>(static_cast<double>(market->PriceUnits(s0, 0)) / hostsim::SyntheticMarket::Divisor(s0)));
    EXPECT_EQ(Row(ev[0]), std::string("09:30 拖拉机单   ") + price + "/(10-12)×3");
    // id 3: kind 4, A = (1 + 3) / 1000.
    EXPECT_EQ(Row(ev[3]), "09:33 加速拉升   0.400%");
    // id 10: kind 11, A = 1.5 + 10 / 4.
    EXPECT_EQ(Row(ev[10]), "09:40 区间放量   4.000倍");
    // id 31: kind 10, (31 / 11) = 2 even: +(1 + 31) / 1000.
    EXPECT_EQ(Row(ev[31]), "10:01 单笔冲击   3.200%");
    // id 42: kind 10, (42 / 11) = 3 odd: -(1 + 42) / 1000.
    EXPECT_EQ(Row(ev[42]), "10:12 单笔冲击   -4.300%");

    // Shanghai next: its own numbers; the store keeps both in arrival order.
    Ask(1);
    EXPECT_EQ(g_BigOrderEvents.count, 200);
    EXPECT_EQ(g_BigOrderEvents.nextId[1], 100);
    // 全部 leaves out the block indexes (880...) the classification does not know.
    int blockIndexes = 0;
    for (std::uint32_t id = 0; id < 100; ++id) blockIndexes += std::strncmp(Of(1, id).code, "880", 3) == 0;
    EXPECT_EQ(dlg->Count(), 200 - blockIndexes);
    Ask(0);
    EXPECT_EQ(g_BigOrderEvents.nextId[0], 200);
    const int shown = dlg->Count();
    ASSERT_EQ(shown, 300 - blockIndexes);
    EXPECT_EQ(+dlg->Events()[shown - 100].seq, 100u) << "Shenzhen goes on from 100";
    EXPECT_EQ(Row(dlg->Events()[shown - 70]).substr(0, 6), "13:10 ") << "id 130: minute 130 is 13:10";

    // 设置 -> command 1926: 委量异动(L2) off; the open window drops every kind-2 event.
    // Kind 2 is ids 1 + 11k: Shenzhen 0..199 (19), Shanghai 0..99 (9) less block indexes.
    int kind2 = 19;
    for (std::uint32_t id = 1; id < 100; id += 11) kind2 += std::strncmp(Of(1, id).code, "880", 3) != 0;
    plat::modal::Handle([](plat::ModalContext& c) {
        auto* s = dynamic_cast<CMainForceSettingsDlg*>(c.GetWindow());
        ASSERT_NE(s, nullptr);
        auto* list = s->ItemAs<plat::ListView>(CMainForceSettingsDlg::kKindList);
        plat::Rect r;
        ASSERT_TRUE(list->GetItemRect(2, &r, LVIR_BOUNDS));
        list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 30, r.top + 2));
        list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 30, r.top + 2));
        c.Press(IDOK);
    });
    dlg->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(120, 5));  // the 设置 cell asks the frame
    ASSERT_TRUE(commands.ExecuteCommand(1926));
    commtest::PumpFor(20);
    EXPECT_EQ(g_WarnCheck[2], 0);
    EXPECT_EQ(dlg->Count(), shown - kind2);
    for (int i = 0; i < dlg->Count(); ++i) EXPECT_NE(+dlg->Events()[i].kind, 2);
    EXPECT_NE(qtest::ReadFile(env.dir / "user.ini").find("WarnCheck3=0\r\n"), std::string::npos);

    // Its close tells the frame; the frame's handling forgets it and asks no more.
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(OnToolWindowClosed(reinterpret_cast<WPARAM>(dlg)));
    EXPECT_EQ(ToolWindowOf(ToolWindow::MainForceMonitor), nullptr);
    EXPECT_EQ(GetMainFrameReplyHooks().mainForceMonitor(), nullptr);
}

}  // namespace
