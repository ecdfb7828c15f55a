// The composite view against the simulated hosts over loopback: the watched
// quotes its timers ask for (main and extended host, the call counter, the
// bounds, a slow network), the stale order statistics it lists for the frame,
// and the lower-panel key while a request is queued.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blocks/recent_stocks.h"
#include "comm/comm_fixture.h"
#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "controls/controls_fixture.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "hostsim/ext_host.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "units/base/placeholder_unit.h"
#include "units/base/unit_messages.h"
#include "units/views/com_view.h"
#include "units_fixture.h"
#include "views_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kTenOClock = 1'331'085'600'000;   // 2012-03-07 10:00 in Shanghai
// Ten hours later, 20:00 on the same day.
constexpr std::int64_t kEightPm = kTenOClock + 10LL * 3600 * 1000;

// Reads the low byte first, so 0x32 0x00 gives 50. The caller must make sure that two bytes exist
// at that offset.
std::uint16_t U16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// The keys of a 1318 body: market and code of each 11-byte entry.
std::vector<std::string> MainKeys(const Bytes& body) {
    std::vector<std::string> out;
    const int n = U16(body, 2);
    // Stops at the announced count or at the last complete entry, whichever comes first, so a
    // count larger than the body cannot read past its end. Entry 1 takes bytes 15 to 25.
    for (int i = 0; i < n && 4 + 11 * static_cast<std::size_t>(i + 1) <= body.size(); ++i) {
        const std::uint8_t* e = body.data() + 4 + 11 * i;
        // The code fills exactly six characters without a terminator, so the length is given.
        out.push_back(std::to_string(e[0]) + ":" + std::string(reinterpret_cast<const char*>(e + 1), 6));
    }
    return out;
}

// The extended host's entries are 10 bytes: a market byte and a code of up to nine characters.
// Shorter codes end at a zero byte, so 00700 in market 31 reads as "31:00700".
std::vector<std::string> ExtKeys(const Bytes& body) {
    std::vector<std::string> out;
    const int n = U16(body, 2);
    for (int i = 0; i < n && 4 + 10 * static_cast<std::size_t>(i + 1) <= body.size(); ++i) {
        const std::uint8_t* e = body.data() + 4 + 10 * i;
        out.push_back(std::to_string(e[0]) + ":" + std::string(reinterpret_cast<const char*>(e + 1), strnlen(reinterpret_cast<const char*>(e + 1), 9)));
    }
    return out;
}

// Runs the view on virtual time while the sockets and host threads run in real time. Tests
// therefore advance the clock to fire a timer and then pump until the request has arrived.
class ComHostTest : public viewtest::HostViewsTest {
protected:
    void SetUp() override {
        HostViewsTest::SetUp();
        ResetUserOptions();
        ResetViewState();
        ctltest::UseColorSet(1);
        std::memset(g_ExtMarkets, 0, sizeof(g_ExtMarkets));
        unittest::SetExtMarketRow(0, 31, "HK");
        unittest::SetExtMarketRow(1, 27, "HKI");
        g_ExtMarketCount = 2;
        g_HasDS = 1;
        ASSERT_NE(env.AddExt("00700", 31, 2, "腾讯控股"), nullptr);
        ASSERT_NE(env.AddExt("HSI", 27, 0, "恒生指数"), nullptr);
        store = g_pStockDataManager;
        ResetSessionClock();
        g_CodeTablesStale = 0;
        g_NetCondition = 0;  // 3000 ms for the main host, and after hours a slow network
        g_RecentStocks.Clear();
        g_SessionXorTable[3] = proto::kSessionXor3;
        // Set before a view is opened, so its timers count from ten o'clock and fire when a test
        // advances the clock.
        plat::EventLoop::Get().UseVirtualTime(kTenOClock);
    }
    void TearDown() override {
        // The windows are destroyed while the store and the connections still exist; the view
        // objects and then their frames follow.
        for (auto& v : views) {
            if (v->IsWindow()) v->DestroyWindow();
        }
        views.clear();
        frames.clear();
        // The connection is closed and released before the simulated host it talks to.
        if (ext) ext->Disconnect();
        ext.reset();
        extHost.reset();
        // The global pointed at the object just released and must not outlive it.
        g_pExtHostConn = nullptr;
        g_ExtHostOnline = 0;
        g_HasDS = 0;
        g_ExtMarketCount = 0;
        ResetExtHostSession();
        g_RecentStocks.Clear();
        ResetUserOptions();
        ResetViewState();
        plat::EventLoop::Get().UseRealTime();
        HostViewsTest::TearDown();
    }
    int Idx(const char* code, int market) const {
        if (market > 1) {
            const InstrumentRecord* r = store->FindExtStock(market, code);
            return r ? r->position : -1;
        }
        return store->GetIndexByCode(code, market);
    }
    CComView* Open(int stock) {
        const InstrumentRecord* r = CUnitView::StockRecord(stock);
        if (!r) return nullptr;
        // The view takes its instrument from these globals, so they are set before it is created.
        g_ComStockCode = r->code;
        g_ComStockMarket = r->market;
        auto frame = std::make_unique<plat::FrameWnd>();
        if (!frame->CreateFrame("组合图", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 1024, 768})) return nullptr;
        auto view = std::make_unique<CComView>();
        if (!view->CreateView(frame.get())) return nullptr;
        frame->InitialUpdateFrame();
        plat::EventLoop::Get().PumpMessages();
        CComView* v = view.get();
        views.push_back(std::move(view));
        frames.push_back(std::move(frame));
        return v;
    }
    // Watched-quote requests (1318, tag 41) the main host got.
    std::vector<hostsim::ReceivedRequest> Watched() const {
        std::vector<hostsim::ReceivedRequest> out;
        // Other requests reach the host too, so both the code and the tag have to match.
        for (const auto& r : host.Requests())
            if (r.code() == 1318 && r.header.tag == kWatchedQuotesTag) out.push_back(r);
        return out;
    }
    // Runs the view's timers through ms of virtual time and waits for the host
    // to hold `want` watched requests and their replies to be routed.
    void Run(std::int64_t ms, std::size_t want) {
        // want is the running total since the test began, not the number of new requests: the
        // second tick of a test passes 2.
        plat::EventLoop::Get().AdvanceTime(ms);
        commtest::PumpUntil([&] { return Watched().size() >= want; }, want ? 5000 : 200);
        commtest::PumpUntil([&] { return router->routed >= static_cast<int>(want); }, want ? 5000 : 50);
    }
    void StartExtHost() {
        ResetExtHostSession();
        g_ExtLoginKey = proto::kExtLoginKey;
        extHost = std::make_unique<hostsim::ExtHost>();
        ASSERT_TRUE(extHost->Start());
        ext = std::make_unique<QuoteConnection>(1);
        g_pExtHostConn = ext.get();
        ext->SetHost("127.0.0.1", extHost->port());
        // Remembers how many socket events there were, so that the wait below looks at those of
        // this connection.
        const std::size_t before = frame.socketEvents.size();
        ASSERT_TRUE(ext->Connect());
        ASSERT_EQ(WaitConnectCode(before), kConnectDone);
        ASSERT_TRUE(CompleteHostConnect(1, kConnectDone));
        ASSERT_TRUE(ext->StartThreads());
        // Set last, after the login has completed and the threads are running.
        g_ExtHostOnline = 1;
    }

    StockDataManager* store = nullptr;
    std::vector<std::unique_ptr<CComView>> views;
    std::vector<std::unique_ptr<plat::FrameWnd>> frames;
    std::unique_ptr<hostsim::ExtHost> extHost;
    std::unique_ptr<QuoteConnection> ext;
};

TEST_F(ComHostTest, TheMainTimerAsksForTheInstrumentAndTheSecondEveryThreeSeconds) {
    CComView* v = Open(Idx("000001", 0));
    ASSERT_NE(v, nullptr);
    // Makes this the active view, which is what gets its instrument noted in the recent list.
    registry.current = v;
    v->secondStock = static_cast<std::int16_t>(Idx("600001", 1));
    ASSERT_EQ(IsSlowNetAfterHours(), 0);
    // One millisecond short of the period asks for nothing; the next millisecond completes 3000
    // and sends the request.
    Run(2999, 0);
    EXPECT_TRUE(Watched().empty());
    Run(1, 1);
    ASSERT_EQ(Watched().size(), 1u);
    const hostsim::ReceivedRequest rq = Watched()[0];
    EXPECT_EQ(rq.header.mode, proto::kModeAfterReply);
    EXPECT_EQ(GetSeqKind(rq.header.seqId), 2);
    EXPECT_EQ(MainKeys(rq.body), (std::vector<std::string>{"0:000001", "1:600001"}));
    // The request was sent in the after-reply mode, and the global must be back to normal or the
    // next request would go out the same way.
    EXPECT_EQ(g_NextReqMode, proto::kModeNormal);
    EXPECT_EQ(g_WatchedQuoteCalls, 1);
    // The active view notes the viewing of its instrument.
    ASSERT_EQ(g_RecentStocks.Entries().size(), 1u);
    EXPECT_EQ(g_RecentStocks.Entries()[0].code, "000001");
    Run(3000, 2);
    EXPECT_EQ(Watched().size(), 2u);
}

TEST_F(ComHostTest, OverlaysComeEverySixthCallOfTheProgramWideCounter) {
    CComView* v = Open(Idx("000001", 0));
    v->SetMode(0x10301);
    auto* chart = dynamic_cast<PlaceholderUnit*>(v->units.units[0]);
    ASSERT_NE(chart, nullptr);
    chart->overlays = {CUnitView::StockRecord(Idx("399001", 0))};
    // Calls the main pass directly instead of through its timer, and waits for the reply before
    // returning, so that back() is the request of this call.
    auto mainPass = [&](std::size_t n) {
        v->RequestWatchedQuotes(0);
        commtest::PumpUntil([&] { return Watched().size() >= n && router->routed >= static_cast<int>(n); }, 5000);
        return MainKeys(Watched().back().body);
    };
    const std::vector<std::string> with{"0:000001", "0:399001"}, without{"0:000001"};
    // Puts the counter at a known point: overlays go out when it is a multiple of six, here at
    // calls 0 and 6.
    g_WatchedQuoteCalls = 0;
    EXPECT_EQ(mainPass(1), with);     // call 0
    EXPECT_EQ(mainPass(2), without);  // call 1
    // The extended pass and the frame's calls count as well: calls 2 .. 5.
    for (int i = 0; i < 4; ++i) v->RequestWatchedQuotes(1);
    EXPECT_EQ(mainPass(3), with);  // call 6
    // Two main passes, four extended ones and one more main pass make seven.
    EXPECT_EQ(g_WatchedQuoteCalls, 7);
}

TEST_F(ComHostTest, AMultiStockScreenAsksForAtMostFiftyInstruments) {
    g_MulNum = 50;
    CComView* v = Open(Idx("000001", 0));
    ASSERT_EQ(v->ToggleScreen(-1, 0), 1);
    ASSERT_EQ(v->multiCount, 50);
    v->RequestWatchedQuotes(0);
    ASSERT_TRUE(commtest::PumpUntil([&] { return !Watched().empty(); }, 5000));
    const std::vector<std::string> keys = MainKeys(Watched()[0].body);
    EXPECT_EQ(keys.size(), 50u);
    // The count in the body is checked apart from the parsed keys, because MainKeys stops early on
    // a short body.
    EXPECT_EQ(U16(Watched()[0].body, 2), 50);
}

TEST_F(ComHostTest, TheExtendedTimerAsksForAHongKongStockAndItsIndex) {
    StartExtHost();
    CComView* v = Open(Idx("00700", 31));
    ASSERT_NE(v, nullptr);
    // This panel brings the index into the request as the second key.
    v->SetMode(0x20601);  // 大盘走势 in the lower panel
    const std::size_t before = extHost->RequestCount();
    // The extended timer runs every 6000 ms, so this stops one millisecond before it.
    plat::EventLoop::Get().AdvanceTime(5999);
    // Gives an early request real time to cross the socket before the count is compared.
    commtest::PumpFor(50);
    EXPECT_EQ(extHost->RequestCount(), before);
    plat::EventLoop::Get().AdvanceTime(1);
    ASSERT_TRUE(commtest::PumpUntil([&] { return extHost->RequestCount() > before; }, 5000));
    const hostsim::ReceivedRequest rq = extHost->Requests().back();
    EXPECT_EQ(rq.header.tag, kWatchedQuotesTag);
    EXPECT_EQ(ExtKeys(rq.body), (std::vector<std::string>{"31:00700", "27:HSI"}));
    // The main host is asked for nothing: no ordinary instrument is shown.
    EXPECT_TRUE(Watched().empty());
}

TEST_F(ComHostTest, NothingIsAskedAfterHoursOnASlowNetwork) {
    // The clock is moved before the view opens, so its timers start in the evening.
    plat::EventLoop::Get().UseVirtualTime(kEightPm);
    CComView* v = Open(Idx("000001", 0));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(IsSlowNetAfterHours(), 1);
    // Long enough for two periods of the main timer and one of the extended timer.
    Run(6000, 0);
    commtest::PumpFor(100);
    EXPECT_TRUE(Watched().empty());
    // The calls end before they are counted, so these ticks do not shift the overlay rhythm.
    EXPECT_EQ(g_WatchedQuoteCalls, 0);
}

TEST_F(ComHostTest, StaleStatisticsAreThoseMoreThan21615SecondsBehind) {
    CComView* v = Open(Idx("000001", 0));
    InstrumentRecord* r = CUnitView::StockRecord(v->currentStock);
    // Seconds since midnight at ten o'clock: 36000.
    const int now = 10 * 3600;
    // Writes a 16-bit time straight into the record at a byte offset. Offsets 212 and 214 hold two
    // separate times, and the last argument of CollectStaleStocks chooses between them.
    auto stamp = [&](std::size_t at, int value) {
        const std::uint16_t s = static_cast<std::uint16_t>(value);
        std::memcpy(reinterpret_cast<std::uint8_t*>(r) + at, &s, 2);
    };
    std::uint16_t out[80];
    // 36000 - 21616 = 14384 is one second over the limit and counts as stale; 14385 in the next
    // line is exactly on it and does not.
    stamp(212, now - 21616);
    stamp(214, now - 21615);
    EXPECT_EQ(v->CollectStaleStocks(out, 80, 0), 1);
    EXPECT_EQ(out[0], v->currentStock);
    EXPECT_EQ(v->CollectStaleStocks(out, 80, 1), 0);
    // With no room in the array nothing is written and the count is 0.
    EXPECT_EQ(v->CollectStaleStocks(out, 0, 0), 0);
    // The second instrument with a slot counts too; extended instruments never.
    v->secondStock = static_cast<std::int16_t>(Idx("600001", 1));
    InstrumentRecord* second = CUnitView::StockRecord(v->secondStock);
    const std::uint16_t old = static_cast<std::uint16_t>(now - 30000);
    std::memcpy(reinterpret_cast<std::uint8_t*>(second) + 212, &old, 2);
    EXPECT_EQ(v->CollectStaleStocks(out, 80, 0), 2);
    // Two instruments are stale, but the result never exceeds the room given.
    EXPECT_EQ(v->CollectStaleStocks(out, 1, 0), 1);
    // Replaces the stale second instrument by an extended one, which leaves the first alone in the
    // count.
    v->secondStock = static_cast<std::int16_t>(Idx("00700", 31));
    EXPECT_EQ(v->CollectStaleStocks(out, 80, 0), 1);
}

TEST_F(ComHostTest, ThePlusKeyWaitsWhileARequestIsQueued) {
    CComView* v = Open(Idx("000001", 0));
    ASSERT_EQ(v->mode, 0x20301u);
    // A unit's request waits in the queue (the request thread is not woken).
    v->SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
    g_RequestTag = MakeReplyTag(2, 7);
    std::uint8_t key[7] = {0, '0', '0', '0', '0', '0', '1'};
    ASSERT_EQ(rb.ReqQuoteList(key, 1), 1);
    // Confirms that the request is still waiting; otherwise the ignored key below would prove
    // nothing.
    ASSERT_EQ(conn->GetQueuedCount(), 1);
    v->PostMessage(WM_KEYUP, VK_ADD, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(v->mode, 0x20301u);
    // Empties the queue count by hand, so the same key now goes through and the mode moves from
    // 0x20301 to 0x20401.
    conn->SetQueuedCount(0);
    v->PostMessage(WM_KEYUP, VK_ADD, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(v->mode, 0x20401u);  // 细 -> 盘
    // Shift+'+' on the first tab goes round to tab 7: 筹 in 技术分析.
    g_Tick2Priority = 0;
    v->SetMode(0x20101);
    v->SetFocus();
    // Shift is pressed through the input layer and pumped before the plus key is posted, so it is
    // already down when the view handles the key. It is released afterwards so that the state does
    // not reach later tests.
    plat::input::KeyDown(VK_SHIFT);
    plat::EventLoop::Get().PumpMessages();
    v->PostMessage(WM_KEYUP, VK_ADD, 0);
    plat::EventLoop::Get().PumpMessages();
    plat::input::KeyUp(VK_SHIFT);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(v->mode, 0x20A01u);
}

}  // namespace
