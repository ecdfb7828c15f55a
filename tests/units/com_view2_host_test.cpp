// The custom-layout view against the simulated host over loopback: the watched
// quotes it asks for, the list replies of its grids routed by the request-id
// kind with the connection's hold state moving on, and the busy connection that
// stops instrument changes and the 自选股 play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "app/navigation/layout_pages.h"
#include "blocks/recent_stocks.h"
#include "comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "hostsim/demo_host.h"
#include "hostsim/ext_host.h"
#include "hostsim/synthetic_market.h"
#include "com_view2_fixture.h"
#include "layout_fixture.h"
#include "platform/eventloop.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/layout/com_view2.h"
#include "units/layout/layout_catalog.h"
#include "views_fixture.h"

namespace {

using layouttest::PageText;
using layouttest::Step;
namespace ut = unit_types;

// A grid that records the list replies the view hands it.
class ReplyGrid : public layouttest::RecGrid {
public:
    using RecGrid::RecGrid;
    void OnListReply(int extended) override { replies.push_back(extended); }
    std::vector<int> replies;
};

class ComView2HostTest : public viewtest::HostViewsTest {
protected:
    void SetUp() override {
        HostViewsTest::SetUp();
        ResetUnitClasses();
        UnitClass c = PlaceholderUnitClass(ut::kHqGrid);
        c.create = [](const UnitCreateInfo& info) -> UnitBase* { return new ReplyGrid(&info, ut::kHqGrid); };
        RegisterUnitClass(ut::kHqGrid, c);
        GetFrameHooks().userStockList = [this] {
            std::vector<UserListEntry> out;
            for (int i = 0; i < 3; ++i) out.push_back(UserListEntry{0, Code(0, 10 + i)});
            return out;
        };
        g_UserDef_CudPad.clear();
        g_WatchedQuoteRequests = 0;
        g_RecentStocks.Clear();
        InstallLayoutPageList();
    }
    void TearDown() override {
        if (view) {
            if (view->IsWindow()) view->DestroyWindow();
            delete view;
            view = nullptr;
        }
        GetFrameHooks().userStockList = {};
        g_HasDS = 0;
        g_LayoutPages.entries.clear();
        g_LayoutPages.systemCount = 0;
        SetLayoutPageCatalog(nullptr);
        ResetUnitClasses();
        HostViewsTest::TearDown();
    }
    std::string Code(int exchange, int i) const { return market->Exchange(exchange)[static_cast<std::size_t>(i)].code; }
    int Index(int exchange, int i) const {
        return g_pStockDataManager->GetIndexByCode(Code(exchange, i).c_str(), exchange);
    }
    // Opens a user page in a view of its own; the view is the registry's current one.
    void OpenPage(const std::vector<std::string>& steps, const std::string& extra) {
        env.WriteRaw("pad/hp.sp", plat::Utf8ToGbk(PageText("主站", steps, extra)));
        plat::ClearProfileCache();
        LoadLayoutPageList();
        ASSERT_TRUE(viewFrame.CreateFrame("view", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 640, 480}));
        view = new CComView2();
        ASSERT_TRUE(view->CreateView(&viewFrame));
        viewFrame.InitialUpdateFrame();
        registry.current = view;
        view->SendMessage(UM_LAYOUT_COMMAND, static_cast<WPARAM>(g_LayoutPages.FindByShortName("hp", 0)), 0);
        ASSERT_EQ(view->shortName, "hp");
    }
    // The 1318 requests with tag 41, and the codes of one.
    std::vector<hostsim::ReceivedRequest> WatchedRequests() const {
        std::vector<hostsim::ReceivedRequest> out;
        for (const auto& r : host.Requests())
            if (r.code() == 1318 && r.header.tag == kWatchedQuotesTag) out.push_back(r);
        return out;
    }
    static std::set<std::string> CodesOf(const hostsim::ReceivedRequest& r) {
        std::set<std::string> out;
        const int n = r.body[2] | (r.body[3] << 8);
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* e = r.body.data() + 4 + 11 * i;
            out.insert(std::to_string(e[0]) + ":" + std::string(reinterpret_cast<const char*>(e + 1), 6));
        }
        return out;
    }
    std::string Key(int exchange, int i) const { return std::to_string(exchange) + ":" + Code(exchange, i); }
    ReplyGrid* Grid(int n) { return dynamic_cast<ReplyGrid*>(view->units.units[n]); }
    PlaceholderUnit* P(int n) { return dynamic_cast<PlaceholderUnit*>(view->units.units[n]); }
    void PushReply(std::uint16_t seq, std::uint16_t tag, std::uint8_t part = 0) {
        const std::size_t before = static_cast<std::size_t>(router->routed);
        hostsim::ReplyOptions opt;
        opt.part = part;
        const std::vector<std::uint8_t> body{0, 0};
        ASSERT_TRUE(host.Push(hostsim::BuildReply(seq, tag, body, opt)));
        ASSERT_TRUE(commtest::PumpUntil([&] { return static_cast<std::size_t>(router->routed) > before; }, 10000));
    }

    CComView2* view = nullptr;
};

TEST_F(ComView2HostTest, TheWatchedQuoteTimerAsksForTheGroupsAndIndexesInUse) {
    OpenPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "HQ_UNIT", "", 0, 1, 50, 3),
              Step(2, "FXT_UNIT", "FXT_SHDP", 1, 1, 50, -1, 1), Step(3, "TICK_UNIT", "TICK_BIG", 2, -1, 50, 3)},
             "GPSetCode_Code1=0_" + Code(0, 20) + "\r\nGPSetCode_Code3=1_" + Code(1, 5) + "\r\nGPSetCode_Code5=0_" +
                 Code(0, 30) + "\r\n");
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() == 1318) return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    view->SendMessage(WM_TIMER, view_timers::kWatchedMain, 0);
    ASSERT_TRUE(commtest::PumpUntil([&] { return !WatchedRequests().empty(); }, 10000));
    commtest::PumpFor(100);
    const auto requests = WatchedRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header.seqId, view->RequestId());
    EXPECT_EQ(requests[0].header.mode, proto::kModeAfterReply);
    // Groups 0 and 2 (the units follow them) and 上证指数; not group 4, which no unit shows.
    EXPECT_EQ(CodesOf(requests[0]), (std::set<std::string>{Key(0, 20), Key(1, 5), "1:999999"}));
}

TEST_F(ComView2HostTest, WatchedInstrumentsOfTheActiveViewAreRecentVisits) {
    OpenPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "HQ_UNIT", "", 0, 1, 50, 3)},
             "GPSetCode_Code1=0_" + Code(0, 20) + "\r\n");
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() == 1318) return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    auto visits = [] {
        std::map<std::string, std::pair<std::int64_t, int>> out;
        for (const auto& e : g_RecentStocks.Entries())
            out[std::to_string(e.market) + ":" + e.code] = {e.viewedMs, e.visits};
        return out;
    };
    // While a download runs the view is not the one being watched: nothing is recorded.
    g_Downloading = true;
    view->RequestWatchedQuotes(0);
    g_Downloading = false;
    EXPECT_TRUE(g_RecentStocks.Entries().empty());

    g_RecentStocks.Init(3000, 6000);
    view->RequestWatchedQuotes(0);
    view->RequestWatchedQuotes(0);
    const auto v = visits();
    ASSERT_EQ(v.count(Key(0, 20)), 1u);
    EXPECT_EQ(v.at(Key(0, 20)), (std::pair<std::int64_t, int>{6000, 2}));  // two refreshes of 3 s
}

TEST_F(ComView2HostTest, AtMostFiftyWatchedRowsGoToTheHost) {
    OpenPage({Step(0, "ZST_UNIT", "ZST_BIG")}, "GPSetCode_Code1=0_" + Code(0, 20) + "\r\n");
    // An intraday unit that shows sixty instruments beside its own.
    for (int i = 0; i < 60; ++i) P(0)->overlays.push_back(g_pStockDataManager->GetStockByIndex(Index(0, 40 + i)));
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() == 1318) return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    view->RequestWatchedQuotes(0);
    ASSERT_TRUE(commtest::PumpUntil([&] { return !WatchedRequests().empty(); }, 10000));
    const auto r = WatchedRequests()[0];
    EXPECT_EQ(r.body[2] | (r.body[3] << 8), kWatchedRowsMax);
    EXPECT_EQ(CodesOf(r).count(Key(0, 20)), 1u);  // the group's instrument first
    EXPECT_EQ(CodesOf(r).count(Key(0, 40 + 48)), 1u);
    EXPECT_EQ(CodesOf(r).count(Key(0, 40 + 49)), 0u);
}

TEST_F(ComView2HostTest, ListRepliesReachTheirGridAndMoveTheHoldStateOn) {
    OpenPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "HQGRID_UNIT", "HQGRID_ALL", 0)},
             "GPSetCode_Code1=0_" + Code(0, 20) + "\r\n");
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.header.tag == 10) return std::vector<hostsim::Write>{};  // the held request: no answer
        return std::nullopt;
    });
    // A request held back: the slot holds it, the state is 2.
    conn->SetResendState(1);
    ASSERT_EQ(commtest::SendTagged(*conn, 10, 1318, 0x0401, proto::kModeNormal, 4), 0);
    ASSERT_EQ(conn->GetResendState(), 2);
    const std::size_t before = host.RequestCount();
    const std::uint16_t id = view->RequestId();
    ASSERT_EQ(GetSeqKind(id), 8);

    // Kind 99 of unit 1 under the view's id: the grid decodes it; the held request goes out.
    PushReply(id, MakeReplyTag(1, 99));
    EXPECT_EQ(Grid(1)->replies, (std::vector<int>{0}));
    EXPECT_EQ(conn->GetResendState(), 1);
    ASSERT_TRUE(host.WaitForRequests(before + 1, 5000));
    EXPECT_EQ(host.Requests().back().header.tag, 10);
    // State 1 becomes 0.
    PushReply(id, MakeReplyTag(1, 99));
    EXPECT_EQ(Grid(1)->replies.size(), 2u);
    EXPECT_EQ(conn->GetResendState(), 0);
    // With the reply flag 2 the state is left alone.
    conn->SetResendState(1);
    PushReply(id, MakeReplyTag(1, 99), proto::kPartMoreFollows);
    EXPECT_EQ(Grid(1)->replies.size(), 3u);
    EXPECT_EQ(conn->GetResendState(), 1);
    // Not a grid's slot, a slot outside the table, a stale id: no grid, no state change.
    PushReply(id, MakeReplyTag(0, 99));
    PushReply(id, MakeReplyTag(49, 99));
    view->RenewRequestId();
    PushReply(id, MakeReplyTag(1, 99));
    EXPECT_EQ(Grid(1)->replies.size(), 3u);
    EXPECT_EQ(conn->GetResendState(), 1);
    EXPECT_TRUE(P(0)->ReceivedOf(UNIT_REPLY).size() == 1u);  // kind 99 of unit 0, under the id then current
}

TEST_F(ComView2HostTest, ABusyConnectionStopsInstrumentChangesAndThePlay) {
    OpenPage({Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "ZST_UNIT", "ZST_BIG", 0),
              Step(2, "ZST_UNIT", "ZST_ZXG0", 1)},
             "GPSetCode_Code1=0_" + Code(0, 20) + "\r\n");
    ASSERT_TRUE(conn->IsConnected());
    view->activeUnit = 0;
    // Requests of a unit wait in the queue while the first is unanswered.
    host.SetScript([](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.header.tag >= 0x100) return std::vector<hostsim::Write>{};
        return std::nullopt;
    });
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(commtest::SendTagged(*conn, MakeReplyTag(5, 7), 1318, 0x2001, proto::kModeNormal, 4), 0);
    conn->WakeRequestThread();
    commtest::PumpFor(100);
    ASSERT_GT(conn->GetQueuedCount(), 0);
    const std::uint16_t id = view->RequestId();
    EXPECT_EQ(view->SetCurrentStock(static_cast<std::int16_t>(Index(0, 25)), 1), 0);
    EXPECT_EQ(view->groupStocks[0], Index(0, 20));
    EXPECT_EQ(view->RequestId(), id);
    // The play skips its tick while requests wait.
    P(2)->received.clear();
    view->SendMessage(WM_TIMER, layout_timers::kZxgPlay, 0);
    EXPECT_TRUE(P(2)->ReceivedOf(UNIT_SET_STOCK).empty());
    EXPECT_EQ(view->zxgCursors[0], 0);
    // Idle again: the change is made under a new request id, and the play moves on.
    conn->SetQueuedCount(0);
    EXPECT_EQ(view->SetCurrentStock(static_cast<std::int16_t>(Index(0, 25)), 1), 1);
    EXPECT_EQ(view->groupStocks[0], Index(0, 25));
    EXPECT_NE(view->RequestId(), id);
    view->SendMessage(WM_TIMER, layout_timers::kZxgPlay, 0);
    ASSERT_FALSE(P(2)->ReceivedOf(UNIT_SET_STOCK).empty());
    EXPECT_EQ(static_cast<int>(P(2)->ReceivedOf(UNIT_SET_STOCK).back().wParam & 0xFFFF), Index(0, 11));
}


TEST_F(ComView2HostTest, TheExtendedHostsWatchedQuotesAndListReplies) {
    hostsim::ExtHost extHost;
    ASSERT_TRUE(extHost.Start());
    QuoteConnection ext(1);
    ext.SetHost("127.0.0.1", extHost.port());
    const std::size_t before = frame.socketEvents.size();
    ASSERT_TRUE(ext.Connect());
    ASSERT_EQ(WaitConnectCode(before), kConnectDone);
    g_pExtHostConn = &ext;
    ASSERT_TRUE(CompleteHostConnect(1, kConnectDone) && ext.StartThreads());
    g_ExtHostOnline = 1;
    g_HasDS = 1;  // the extended markets are on
    const InstrumentRecord* hsi = env.AddExt("HSI", 27, 0, "恒生指数");
    ASSERT_NE(hsi, nullptr);
    OpenPage({Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "HQGRID_UNIT", "HQGRID_ALL", 0),
              Step(2, "HQGRID_UNIT", "HQGRID_ALL", 1)},
             "GPSetCode_Code1=27_HSI\r\n");
    ASSERT_EQ(view->groupStocks[0], hsi->position);
    extHost.SetScript([](const hostsim::ReceivedRequest&) -> std::optional<std::vector<hostsim::Write>> {
        return std::vector<hostsim::Write>{};
    });

    // Timer 13108: the extended instruments of the page, 10-byte keys, tag 41.
    view->SendMessage(WM_TIMER, view_timers::kWatchedExt, 0);
    auto watched = [&] {
        std::vector<hostsim::ReceivedRequest> out;
        for (const auto& r : extHost.Requests())
            if (r.header.tag == kWatchedQuotesTag) out.push_back(r);
        return out;
    };
    ASSERT_TRUE(commtest::PumpUntil([&] { return !watched().empty(); }, 10000));
    const hostsim::ReceivedRequest r = watched()[0];
    ASSERT_EQ(r.body[2] | (r.body[3] << 8), 1);
    EXPECT_EQ(r.body[4], 27);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.body.data() + 5), 3), "HSI");
    EXPECT_EQ(r.body[8], 0);

    auto push = [&](std::uint16_t seq, std::uint16_t tag, std::uint8_t part = 0) {
        const int routed = router->routed;
        hostsim::ReplyOptions opt;
        opt.part = part;
        ASSERT_TRUE(extHost.Host().Push(hostsim::BuildReply(seq, tag, std::vector<std::uint8_t>{0, 0}, opt)));
        ASSERT_TRUE(commtest::PumpUntil([&] { return router->routed > routed; }, 10000));
    };
    // Tag 41 reaches every grid as an extended list; the hold state moves on.
    ext.SetResendState(1);
    push(0, kWatchedQuotesTag);
    EXPECT_EQ(Grid(1)->replies, (std::vector<int>{1}));
    EXPECT_EQ(Grid(2)->replies, (std::vector<int>{1}));
    EXPECT_EQ(ext.GetResendState(), 0);
    // Kind 100 under the view's id: the grid of that unit number only.
    const std::uint16_t id = view->RequestId();
    ext.SetResendState(1);
    push(id, MakeReplyTag(2, 100));
    EXPECT_EQ(Grid(1)->replies.size(), 1u);
    EXPECT_EQ(Grid(2)->replies, (std::vector<int>{1, 1}));
    EXPECT_EQ(ext.GetResendState(), 0);
    // More to follow: the state stays; no grid in the slot, or a stale id: no grid, no change.
    ext.SetResendState(1);
    push(id, MakeReplyTag(2, 100), proto::kPartMoreFollows);
    EXPECT_EQ(Grid(2)->replies.size(), 3u);
    EXPECT_EQ(ext.GetResendState(), 1);
    push(id, MakeReplyTag(0, 100));
    push(id, MakeReplyTag(49, 100));
    view->RenewRequestId();
    push(id, MakeReplyTag(2, 100));
    EXPECT_EQ(Grid(2)->replies.size(), 3u);
    EXPECT_EQ(ext.GetResendState(), 1);

    ext.Disconnect();
    g_pExtHostConn = nullptr;
    g_ExtHostOnline = 0;
    g_HasDS = 0;
}

}  // namespace
