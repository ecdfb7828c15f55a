// The main frame's own replies of the main connection: hand-made bodies in the
// main reply area, decoded by tag, with the frame's neighbours recorded.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/protocol_constants.h"
#include "comm/reply_decoders.h"
#include "comm/wire.h"
#include "comm_fixture.h"
#include "core/globals.h"
#include "core/store_fixture.h"
#include "core/ui_utils.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& b, const Bytes& more) { b.insert(b.end(), more.begin(), more.end()); }
void AppendZeros(Bytes& b, int n) { b.insert(b.end(), static_cast<std::size_t>(n), 0); }
Bytes U16(int v) { return {static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>((v >> 8) & 0xFF)}; }
Bytes Key(std::uint8_t market, const char* code) {
    Bytes b{market};
    b.insert(b.end(), code, code + 6);
    return b;
}

using commtest::SetMainReply;

Bytes FullRow(std::uint8_t market, const char* code, float amount) {
    return commtest::FullQuoteRowBytes(market, code, amount);
}

// One older-form list row (1342): a 5-level quote block, then 1 byte, 3 varnums, i16, u16.
Bytes ListRow(std::uint8_t market, const char* code) {
    Bytes b = Key(market, code);
    Append(b, {0x00, 0x00, 0xD0, 0x0F});
    AppendZeros(b, 8 + 4 + 4 + 20 + 2);
    AppendZeros(b, 1 + 3 + 2 + 2);
    return b;
}

// n 32-byte main-force events with ids from `first`.
Bytes Events(int n, std::uint32_t first, int announced = -1) {
    Bytes b = U16(announced < 0 ? n : announced);
    for (int i = 0; i < n; ++i) {
        Bytes r(32, static_cast<std::uint8_t>(i));
        const std::uint32_t id = first + static_cast<std::uint32_t>(i);
        std::memcpy(r.data() + 11, &id, 4);
        Append(b, r);
    }
    return b;
}

class Recorder : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_ALERT_FIRED || msg == UM_LIST_DATA_ARRIVED) got.emplace_back(msg, static_cast<int>(wp));
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<std::pair<UINT, int>> got;
};

class MainFrameReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"000002", "万科A", 20.0f}});
        env.WriteTable(1, {{"600000", "浦发银行", 8.0f}});
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        ResetMarketEvents();
        for (auto& row : g_StatusStocks) std::memset(&row, 0, sizeof row);
        DecoderHooks() = {};
        GetMainFrameReplyHooks() = {};
        g_WarnSwitch = g_TjWarnSwitch = g_AlertHitCount = 0;
        g_BigOrderUnitsOpen[0] = g_BigOrderUnitsOpen[1] = 0;
        g_MainFrameReady = 1;
        ASSERT_TRUE(frame.CreateEx(0, "QOVA_TestFrame", "frame", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
        ASSERT_TRUE(monitor.CreateEx(0, "QOVA_TestMonitor", "monitor", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
        g_pMainFrame = frame.hwnd();
        auto& hooks = GetMainFrameReplyHooks();
        hooks.postToComViews = [this](UINT msg, WPARAM wp, LPARAM) { views.emplace_back(msg, static_cast<int>(wp)); };
        hooks.checkRadarStock = [this](InstrumentRecord* r) { radar.emplace_back(r->code); };
        hooks.checkConditionStock = [this](InstrumentRecord* r) { condition.emplace_back(r->code); };
    }
    void TearDown() override {
        g_pMainFrame = nullptr;
        frame.DestroyWindow();
        monitor.DestroyWindow();
        plat::EventLoop::Get().PumpMessages();
        DecoderHooks() = {};
        GetMainFrameReplyHooks() = {};
        ResetMarketEvents();
        ResetLoginSession();
        g_MainFrameReady = 0;
        g_WarnSwitch = g_TjWarnSwitch = g_AlertHitCount = 0;
        g_BigOrderUnitsOpen[0] = g_BigOrderUnitsOpen[1] = 0;
    }
    float StoredAmount(const char* code, int market) {
        QuoteRecord q{};
        env.store->GetCurrentQuote(env.store->GetStockByCode(code, market), &q);
        return q.amount;
    }
    storetest::StoreEnv env;
    Recorder frame, monitor;
    std::vector<std::pair<UINT, int>> views;
    std::vector<std::string> radar, condition;
};

TEST_F(MainFrameReplyTest, QuoteTagsStoreAtMostTheirRowsAndRepaintTheStatusBar) {
    const struct { int tag, rows, stored; bool repaint; } cases[] = {
        {42, 12, 10, true},
        {44, 52, 50, false},
        {50, 3, 3, false},
    };
    // Rows cycle through the two Shenzhen instruments, each with its row number as amount.
    for (const auto& c : cases) {
        env.Load();
        g_SessionXorTable[3] = proto::kSessionXor3;
        Bytes b = U16(c.rows);
        for (int i = 0; i < c.rows; ++i) Append(b, FullRow(0, i % 2 ? "000002" : "000001", static_cast<float>(i + 1)));
        SetMainReply(b, proto::kSessionXor3);
        int repaints = 0;
        DecoderHooks().repaintStatusQuotes = [&] { ++repaints; };
        ASSERT_TRUE(HandleMainFrameReply(c.tag)) << c.tag;
        // The last stored rows win: row stored-1 and stored-2.
        const int last = c.stored - 1;
        EXPECT_FLOAT_EQ(StoredAmount(last % 2 ? "000002" : "000001", 0), static_cast<float>(last + 1)) << c.tag;
        EXPECT_FLOAT_EQ(StoredAmount(last % 2 ? "000001" : "000002", 0), static_cast<float>(last)) << c.tag;
        EXPECT_EQ(repaints, c.repaint ? 1 : 0) << c.tag;
    }
    // No frame yet: no repaint.
    g_MainFrameReady = 0;
    SetMainReply(U16(0), 0);
    int repaints = 0;
    DecoderHooks().repaintStatusQuotes = [&] { ++repaints; };
    ASSERT_TRUE(HandleMainFrameReply(42));
    EXPECT_EQ(repaints, 0);
}

TEST_F(MainFrameReplyTest, AlertListRowsGoToRadarAndConditionChecksBySwitch) {
    const struct { int warn, hits, tj, ready; std::vector<std::string> radar, condition; } cases[] = {
        {0, 0, 0, 1, {}, {}},
        {1, 0, 0, 1, {"000001", "600000"}, {}},
        {0, 1, 1, 1, {"000001", "600000"}, {"000001", "600000"}},
        {0, 0, 1, 1, {}, {"000001", "600000"}},
        {1, 1, 1, 0, {}, {}},  // before the frame is ready
    };
    for (const auto& c : cases) {
        g_HostNewProtocol = 0;
        Bytes b = U16(0);
        Append(b, U16(3));
        Append(b, ListRow(0, "000001"));
        Append(b, ListRow(0, "123456"));  // unknown: skipped
        Append(b, ListRow(1, "600000"));
        SetMainReply(b);
        g_WarnSwitch = c.warn;
        g_AlertHitCount = c.hits;
        g_TjWarnSwitch = c.tj;
        g_MainFrameReady = c.ready;
        radar.clear();
        condition.clear();
        ASSERT_TRUE(HandleMainFrameReply(43));
        EXPECT_EQ(radar, c.radar) << c.warn << c.hits << c.tj << c.ready;
        EXPECT_EQ(condition, c.condition) << c.warn << c.hits << c.tj << c.ready;
    }
}

TEST_F(MainFrameReplyTest, MarketEventsAppendGrowByAThousandAndSetTheNextId) {
    GetMainFrameReplyHooks().mainForceMonitor = [this] { return monitor.hwnd(); };
    // Eleven full replies of kind 0 fill past the first thousand records.
    for (int k = 0; k < 11; ++k) {
        SetMainReply(Events(100, 500 + 100 * static_cast<std::uint32_t>(k)));
        ASSERT_TRUE(HandleMainFrameReply(45));
    }
    EXPECT_EQ(g_BigOrderEvents.count, 1100);
    EXPECT_EQ(g_BigOrderEvents.capacity, 1100);
    EXPECT_EQ(g_BigOrderEvents.nextId[0], 1600);
    EXPECT_EQ(g_BigOrderEvents.nextId[1], -1);
    // Kind 1, 150 announced and sent: 100 appended, the array grows again.
    SetMainReply(Events(150, 9000));
    ASSERT_TRUE(HandleMainFrameReply(46));
    EXPECT_EQ(g_BigOrderEvents.count, 1200);
    EXPECT_EQ(g_BigOrderEvents.capacity, 1100 + 100 + 1000);
    EXPECT_EQ(g_BigOrderEvents.nextId[1], 9100);
    EXPECT_EQ(g_BigOrderEvents.nextId[0], 1600);
    // Every record kept in order across both growths.
    for (int i : {0, 999, 1000, 1099}) {
        std::uint32_t id;
        std::memcpy(&id, g_BigOrderEvents.Record(i) + kMarketEventIdAt, 4);
        EXPECT_EQ(id, 500u + static_cast<std::uint32_t>(i));
    }
    std::uint32_t id;
    std::memcpy(&id, g_BigOrderEvents.Record(1199) + kMarketEventIdAt, 4);
    EXPECT_EQ(id, 9099u);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(monitor.got.size(), 12u);
    EXPECT_TRUE(views.empty());  // no event unit open

    // With an event unit open the composite views hear of it too; an empty reply changes nothing.
    g_BigOrderUnitsOpen[1] = 1;
    SetMainReply(Events(2, 9100));
    ASSERT_TRUE(HandleMainFrameReply(46));
    EXPECT_EQ(views, (std::vector<std::pair<UINT, int>>{{UM_ALERT_FIRED, 0}}));
    SetMainReply(Events(0, 0));
    ASSERT_TRUE(HandleMainFrameReply(46));
    SetMainReply(Events(0, 0, 5));  // announced but not sent
    ASSERT_TRUE(HandleMainFrameReply(45));
    EXPECT_EQ(g_BigOrderEvents.count, 1202);
    EXPECT_EQ(g_BigOrderEvents.nextId[1], 9102);
    EXPECT_EQ(g_BigOrderEvents.nextId[0], 1600);
    EXPECT_EQ(views.size(), 1u);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(monitor.got.size(), 13u);
}

TEST_F(MainFrameReplyTest, StockListTagsPostEachIndexToViewsAndFrame) {
    const struct { int tag, size; } cases[] = {{48, 20}, {49, 110}};
    for (const auto& c : cases) {
        views.clear();
        frame.got.clear();
        Bytes b = U16(3);
        for (const auto& [m, code] : {std::pair<int, const char*>{0, "000002"}, {0, "777777"}, {1, "600000"}}) {
            Append(b, Key(static_cast<std::uint8_t>(m), code));
            b.insert(b.end(), static_cast<std::size_t>(c.size), 0x11);
        }
        SetMainReply(b, proto::kStockListMask);
        ASSERT_TRUE(HandleMainFrameReply(c.tag));
        const int a = env.store->GetIndexByCode("000002", 0), z = env.store->GetIndexByCode("600000", 1);
        EXPECT_EQ(views, (std::vector<std::pair<UINT, int>>{{UM_STOCK_STATS_UPDATED, a}, {UM_STOCK_STATS_UPDATED, z}}))
            << c.tag;
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(frame.got, (std::vector<std::pair<UINT, int>>{{UM_LIST_DATA_ARRIVED, a}, {UM_LIST_DATA_ARRIVED, z}}))
            << c.tag;
    }
}

TEST_F(MainFrameReplyTest, OtherTagsAreNotTheFrames) {
    for (int tag : {40, 41, 47, 51, 111, 145, 0x0101}) EXPECT_FALSE(HandleMainFrameReply(tag)) << tag;
}

}  // namespace
