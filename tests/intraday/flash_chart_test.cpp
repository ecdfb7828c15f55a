// The flash chart against the simulated hosts over loopback: paging of today
// and of past days, the day-count commands of the view, synthesized trades, the
// series, zoom, painting and the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/supervision.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/bar_files.h"
#include "core/chart_settings.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "hostsim/tick_lists.h"
#include "intraday/flash_chart.h"
#include "platform/window.h"
#include "support/testutil.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "zst_host_fixture.h"

namespace zsttest {
namespace {

class TracedFlash : public TICKZST_UNIT {
public:
    using TICKZST_UNIT::TICKZST_UNIT;
    int ProcessMsg(UINT message, UINT wParam, int lParam) override {
        if (message == UNIT_REPLY) ++replies;
        return TICKZST_UNIT::ProcessMsg(message, wParam, lParam);
    }
    int Issued() const {
        int n = todayPages;
        for (int k = 1; k <= flash::kPastDays; ++k) n += days[k].pages;
        return n;
    }
    int replies = 0;
};

hostsim::ListedTick Tick(int minute, std::int64_t price, std::int64_t volume, std::int64_t trades = 1,
                         int flags = 0) {
    hostsim::ListedTick t;
    t.minute = static_cast<std::uint16_t>(minute);
    t.price = price;
    t.volume = volume;
    t.trades = trades;
    t.flags = static_cast<std::uint16_t>(flags);
    return t;
}

TickRecord Rec(int minute, int priceRaw, std::uint32_t volume, std::uint32_t trades = 0, int flags = 0) {
    TickRecord t{};
    t.time = static_cast<std::uint16_t>(minute);
    t.price = priceRaw;
    t.volume = volume;
    t.trades = trades;
    t.flags = static_cast<std::uint16_t>(flags);
    return t;
}

// Trading minutes of a day of 9:30-11:30 and 13:00-15:00 from 9:35 on, a gap every fifth.
std::vector<int> TradeMinutes(int count) {
    std::vector<int> out;
    for (int m = 575; static_cast<int>(out.size()) < count && m <= 900; ++m) {
        if (m > 690 && m < 780) continue;
        if (m % 5 == 3 || m == 630) continue;
        out.push_back(m);
    }
    return out;
}

class FlashTest : public ZstHostTest {
protected:
    void SetUp() override {
        ZstHostTest::SetUp();
        // The frame's destruction deletes the view (nothing else holds it here).
        if (hostView) hostView->SetAutoDelete(true);
        SetClock(2024, 3, 5, 14, 0);
        Login();
        hostsim::ClearTickLists();
        g_MultiDayOn = 0;
        g_MultiDayPast = 1;
    }
    void TearDown() override {
        if (hostView) hostView->DeleteAllUnits();
        hostsim::ClearTickLists();
        host.SetScript({});
        if (extHost) extHost->SetScript({});
        ZstHostTest::TearDown();
    }

    TracedFlash* Put(int stock, int width = 300, int height = 218, int slot = 0) {
        UnitCreateInfo info;
        info.ownerView = hostView;
        info.viewMode = 0x10100;
        info.unitTable = &hostView->units;
        info.unitNo = slot;
        info.unitType = unit_types::kTickZst;
        delete hostView->units.units[slot];
        auto* u = new TracedFlash(info);
        hostView->units.units[slot] = u;
        hostView->unitTypes[slot] = unit_types::kTickZst;
        hostView->unitRects[slot] = plat::Rect{20, 30, 20 + width, 30 + height};
        if (hostView->units.count < slot + 1) hostView->units.count = slot + 1;
        hostView->activeUnit = slot;
        if (stock >= 0) u->ProcessMsg(UNIT_SET_STOCK, static_cast<UINT>(stock), 0);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(width, height));
        return u;
    }

    // Pumps until every page the chart asked for is answered.
    bool Settle(TracedFlash* u, int limitMs = 30000) {
        return commtest::PumpUntil(
            [&] {
                WakeIdleRequestThreads();
                return u->Issued() > 0 && u->replies >= u->Issued();
            },
            limitMs);
    }

    struct Page {
        int tagKind;
        std::uint32_t date;
        int start;
        int count;
        friend bool operator==(const Page&, const Page&) = default;
    };
    std::vector<Page> MainPages(std::size_t from, std::uint16_t code) const {
        std::vector<Page> out;
        for (const auto& r : MainSince(from)) {
            if (r.code() != code) continue;
            if (code == 4037)
                out.push_back({r.header.tag & 0xFF, 0, hostsim::LE16(r.body.data() + 10), hostsim::LE16(r.body.data() + 12)});
            else
                out.push_back({r.header.tag & 0xFF, hostsim::LE32(r.body.data() + 2), hostsim::LE16(r.body.data() + 14),
                               hostsim::LE16(r.body.data() + 16)});
        }
        return out;
    }

    // A chart filled by hand: today's trades, complete, around a previous close of 10.
    TracedFlash* HandMade(const std::vector<TickRecord>& ticks, int width = 300, int height = 218,
                          int stock = -2) {
        TracedFlash* u = Put(stock == -2 ? share : stock, width, height);
        u->quote = QuoteRecord{};
        u->quote.prevClose = 10.0f;
        u->today = ticks;
        u->todayComplete = 1;
        u->dataArrived = 1;
        u->centre = 10.0;
        u->start = 0;
        u->visibleSetting = flash::kShowAll;
        u->BuildSeries();
        u->visibleSetting = u->pointCount;
        u->BuildSeries();
        u->ComputeLayout();
        return u;
    }

    int KeyWith(TICKZST_UNIT& u, UINT vk, bool ctrl) {
        if (ctrl) plat::input::KeyDown(VK_CONTROL);
        loop->PumpMessages();
        const int r = u.ProcessMsg(WM_KEYDOWN, vk, 0);
        if (ctrl) plat::input::KeyUp(VK_CONTROL);
        loop->PumpMessages();
        return r;
    }

    // An x whose point is i (points narrower than a pixel may have none).
    static int XFor(const TracedFlash* u, int i) {
        for (int x = u->plotLeft; x <= u->plotRight; ++x)
            if (u->IndexAtX(x) == i) return x;
        ADD_FAILURE() << "no x for point " << i;
        return u->plotLeft;
    }

    void Save(const TracedFlash* u, const char* name) { u->picture.SavePng((qtest::ArtifactDir() / name).string()); }
};

// ---- Paging ------------------------------------------------------------------------------------

TEST_F(FlashTest, TodayPagesCountBackFromTheNewestUntilAnEmptyPage) {
    const std::vector<int> minutes = TradeMinutes(125);
    hostsim::TickList list;
    for (int i = 0; i < 2500; ++i)
        list.ticks.push_back(Tick(minutes[static_cast<std::size_t>(i / 20)], 1000 + (i % 37), 100 + i % 50));
    hostsim::SetTickList(0, "000001", 0, list);
    const std::size_t from = host.RequestCount();
    TracedFlash* u = Put(share);
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    ASSERT_TRUE(Settle(u));
    const std::vector<Page> want = {{0, 0, 0, 1000}, {1, 0, 1000, 1000}, {1, 0, 2000, 1000}, {1, 0, 2500, 1000}};
    EXPECT_EQ(MainPages(from, 4037), want);
    EXPECT_EQ(u->todayComplete, 1);
    ASSERT_EQ(u->today.size(), 2500u);

    // The trades in the host's order, one point each.
    std::vector<int> tradeVolumes;
    std::set<int> tradeMinutes;
    int firstTrade = -1, lastTrade = -1;
    for (int i = 0; i < u->pointCount; ++i) {
        const FlashPoint& p = u->points[static_cast<std::size_t>(i)];
        if (p.index < 0) continue;
        EXPECT_EQ(+p.index, static_cast<int>(tradeVolumes.size()));
        tradeVolumes.push_back(+p.volume);
        tradeMinutes.insert(+p.minute);
        if (firstTrade < 0) firstTrade = i;
        lastTrade = i;
    }
    ASSERT_EQ(tradeVolumes.size(), 2500u);
    for (int i = 0; i < 2500; ++i) ASSERT_EQ(tradeVolumes[static_cast<std::size_t>(i)], 100 + i % 50) << i;
    EXPECT_DOUBLE_EQ(RawToPrice(Record(share), static_cast<std::uint32_t>(u->today[0].price), 2), 10.00);
    // Empty slots: the minutes before the first trade (9:30..9:34), after the last
    // trade, and in between only grid-mark minutes without trades.
    EXPECT_EQ(firstTrade, 5);
    for (int i = 0; i < u->pointCount; ++i) {
        const FlashPoint& p = u->points[static_cast<std::size_t>(i)];
        if (p.index >= 0 || i < firstTrade || i > lastTrade) continue;
        EXPECT_TRUE((p.flags & 1) != 0) << "minute " << p.minute;
        EXPECT_FALSE(tradeMinutes.count(+p.minute)) << p.minute;
    }
    const int lastMinute = minutes[124];
    const int afterwards = 900 - lastMinute + (lastMinute <= 690 ? 1 : 0);  // minutes walked after it
    EXPECT_EQ(u->pointCount - 1 - lastTrade, afterwards);
}

TEST_F(FlashTest, RecordsWithoutMinuteOrPriceOrWithNegativeVolumeAreDropped) {
    hostsim::TickList list;
    for (int i = 0; i < 7; ++i) list.ticks.push_back(Tick(600 + i, 1000 + i, 10 + i));
    list.ticks.insert(list.ticks.begin() + 2, Tick(0, 1005, 5));
    list.ticks.insert(list.ticks.begin() + 4, Tick(603, 0, 5));
    list.ticks.push_back(Tick(610, 1010, -5));
    hostsim::SetTickList(0, "000001", 0, list);
    TracedFlash* u = Put(share);
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    ASSERT_TRUE(Settle(u));
    ASSERT_EQ(u->today.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(+u->today[i].time, 600 + i);
        EXPECT_EQ(+u->today[i].volume, 10 + i);
    }
}

TEST_F(FlashTest, AHostThatNeverEndsStopsAtTheLimitsOfTheStartFieldAndOfThePageCount) {
    const hostsim::SynthInstrument& s = Synth(share);
    std::vector<hostsim::ListedTick> page;
    for (int i = 0; i < 1000; ++i) page.push_back(Tick(600 + i / 10, 1000, 1));
    const std::vector<std::uint8_t> body = hostsim::MainTickBody(s, page, true);
    host.SetScript([body](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() != 4037) return std::nullopt;
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, body), 0}};
    });
    const std::size_t from = host.RequestCount();
    TracedFlash* u = Put(share);
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    ASSERT_TRUE(Settle(u, 120000));
    const std::vector<Page> pages = MainPages(from, 4037);
    ASSERT_EQ(pages.size(), 66u);
    EXPECT_EQ(pages.back().start, 65000);
    EXPECT_EQ(u->todayComplete, 1);
    EXPECT_EQ(u->today.size(), 66000u);
    EXPECT_LE(u->pointCount, u->capacity);

    // The extended host's start is 32 bits: there the page count ends it.
    std::vector<hostsim::ListedTick> extPage;
    for (int i = 0; i < 1000; ++i) extPage.push_back(Tick(600 + i / 10, 50000, 1));
    const InstrumentRecord* hk = Record(hkStock);
    const std::string hkCode(hk->code, ::strnlen(hk->code, 9));
    const int hkMarket = hk->market;
    extHost->SetScript([=](const hostsim::ReceivedRequest& r) -> std::optional<std::vector<hostsim::Write>> {
        if (r.code() != 9212) return std::nullopt;
        const auto b = hostsim::ExtTickBody(hkMarket, hkCode, hostsim::LE32(r.body.data() + 12), extPage, false, 0, 0);
        return std::vector<hostsim::Write>{{hostsim::BuildReply(r.header.seqId, r.header.tag, b), 0}};
    });
    const std::size_t extFrom = extHost->RequestCount();
    TracedFlash* e = Put(hkStock, 300, 218, 1);
    e->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    ASSERT_TRUE(Settle(e, 240000));
    const std::vector<std::uint16_t> codes = Codes(ExtSince(extFrom));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 9212), 300);
    EXPECT_EQ(e->todayComplete, 1);
}

TEST_F(FlashTest, OfflineTheChartAsksNothingAndShowsItsFrame) {
    g_MainHostOnline = 0;
    const std::size_t from = host.RequestCount();
    TracedFlash* u = Put(share);
    u->ProcessMsg(UNIT_PAINT, 1, 0);
    commtest::PumpUntil([] { return false; }, 100);
    EXPECT_TRUE(MainPages(from, 4037).empty());
    EXPECT_EQ(hostView->allocations, 0);
    EXPECT_TRUE(u->today.empty());
    ASSERT_FALSE(u->picture.IsNull());
    Save(u, "flash_offline.png");
    EXPECT_EQ(u->picture.GetPixel(100, u->plotTop), SchemeColor(1));   // the frame's top line
    EXPECT_EQ(u->picture.GetPixel(u->plotLeft, 100), SchemeColor(1));  // its left edge
    for (int y = u->plotTop + 2; y < u->plotBottom; ++y)
        for (int x = u->plotLeft + 1; x < u->plotRight; ++x)
            ASSERT_NE(u->picture.GetPixel(x, y), SchemeColor(12)) << x << "," << y;
    g_MainHostOnline = 1;
}

// ---- Past days ---------------------------------------------------------------------------------

class FlashDaysTest : public FlashTest {
protected:
    void SetUp() override {
        FlashTest::SetUp();
        g_VipDocPath.clear();
    }
    void WriteDayBars(int stock, const std::vector<int>& dates) {
        std::vector<BarRecord> bars(dates.size());
        for (std::size_t i = 0; i < dates.size(); ++i) {
            std::memset(&bars[i], 0, sizeof(BarRecord));
            bars[i].date = static_cast<std::uint32_t>(dates[i]);
            bars[i].open = bars[i].high = bars[i].low = bars[i].close = 10.0f;
            bars[i].volume = 1000;
        }
        ASSERT_EQ(SaveDayBars(Record(stock), bars.data(), static_cast<int>(bars.size()), 4), 1);
    }
    static hostsim::TickList Day(int count, std::int64_t price, float prevClose) {
        hostsim::TickList l;
        l.prevClose = prevClose;
        const std::vector<int> minutes = TradeMinutes(200);
        for (int i = 0; i < count; ++i)
            l.ticks.push_back(Tick(minutes[static_cast<std::size_t>(i * 200 / std::max(count, 200))], price, 10));
        return l;
    }
};

TEST_F(FlashDaysTest, TwoDaysLoadTheNewestPastDayWholeAndOnePageOfTheDayBefore) {
    struct Case {
        const char* name;
        std::vector<int> bars;
        int day10, day9;
    };
    const Case cases[] = {
        {"without bars: weekdays", {}, 20240304, 20240301},
        {"after a holiday in the day file", {20240228, 20240229, 20240301, 20240305}, 20240301, 20240229},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_MultiDayOn = 0;
        g_MultiDayPast = 1;
        if (!c.bars.empty()) WriteDayBars(share, c.bars);
        hostsim::ClearTickLists();
        hostsim::SetTickList(0, "000001", 0, Day(50, 1010, 0));
        hostsim::SetTickList(0, "000001", c.day10, Day(1500, 990, 9.8f));
        hostsim::SetTickList(0, "000001", c.day9, Day(1200, 980, 9.7f));
        TracedFlash* u = Put(share);
        u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        ASSERT_TRUE(Settle(u));
        const std::size_t from = host.RequestCount();
        hostView->SendMessage(WM_COMMAND, 34504, 0);  // 最近2日
        ASSERT_TRUE(Settle(u));
        commtest::PumpUntil([] { return false; }, 100);
        const auto d10 = static_cast<std::uint32_t>(c.day10), d9 = static_cast<std::uint32_t>(c.day9);
        const std::vector<Page> want = {{2, d10, 0, 1000}, {2, d10, 1000, 1000}, {2, d10, 1500, 1000}, {2, d9, 0, 1000}};
        EXPECT_EQ(MainPages(from, 4021), want);
        std::set<int> dates;
        for (int i = 0; i < u->pointCount; ++i) dates.insert(+u->points[static_cast<std::size_t>(i)].date);
        EXPECT_EQ(dates, (std::set<int>{c.day10, kToday}));
        EXPECT_EQ(u->includedDays, 1);
        EXPECT_FLOAT_EQ(u->days[10].prevClose, 9.8f);

        // Ctrl+Up asks for one day fewer, Ctrl+Down for one more.
        RecordingWindow rec;
        ASSERT_TRUE(rec.Open("flashrec", 10, 10));
        plat::Window* owner = u->ownerView;
        u->ownerView = &rec;
        KeyWith(*u, VK_UP, true);
        KeyWith(*u, VK_DOWN, true);
        KeyWith(*u, VK_DOWN, false);
        u->ownerView = owner;
        EXPECT_EQ(rec.Commands(), (std::vector<WPARAM>{34503, 34505}));
        rec.DestroyWindow();
    }
}

// ---- Synthesized trades ------------------------------------------------------------------------

TEST_F(FlashTest, AQuoteChangeAddsOneTradeOfTheNewVolume) {
    struct Case {
        const char* name;
        bool index;
        bool otherStock;
        bool historyDate;
        std::size_t trades;
        std::uint32_t volume;
        int direction;
    };
    const Case cases[] = {
        {"share", false, false, false, 1, 300, 1},
        {"index: amount / 10000", true, false, false, 1, 300, 2},
        {"another instrument", false, true, false, 0, 0, 0},
        {"a history date", false, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int stock = c.index ? shIndex : share;
        QuoteRecord q{};
        q.prevClose = 9.9f;
        q.last = 10.0f;
        q.high = 10.1f;
        q.low = 9.8f;
        q.volume = 1000;
        q.amount = 1e8f;
        q.flags = 1;
        SetQuote(stock, q);
        g_MainHostOnline = 0;  // loads the baseline without asking
        TracedFlash* u = Put(stock);
        if (c.historyDate) u->ProcessMsg(UNIT_SET_HISDATE, 20240304, 0);
        u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        g_MainHostOnline = 1;
        const int before = u->pointCount;
        q.volume = 1300;
        q.amount = 1e8f + 3e6f;
        SetQuote(stock, q);
        u->ProcessMsg(UNIT_STOCK_UPDATED, static_cast<UINT>(c.otherStock ? share2 : stock), 0);
        ASSERT_EQ(u->today.size(), c.trades);
        if (c.trades) {
            EXPECT_EQ(+u->today[0].volume, c.volume);
            EXPECT_EQ(+u->today[0].flags, c.direction);
            EXPECT_EQ(+u->today[0].price, 10000);
            EXPECT_EQ(u->synthesized, 1);
        } else {
            EXPECT_EQ(u->pointCount, before);
        }
    }
}

// ---- The series --------------------------------------------------------------------------------

TEST_F(FlashTest, SeriesOfHandMadeLists) {
    // A trade inside the midday break follows the morning's last minute and keeps its own.
    {
        TracedFlash* u = HandMade({Rec(689, 10000, 5), Rec(690, 10010, 5), Rec(690, 10020, 5), Rec(720, 10030, 7),
                                   Rec(780, 10040, 5), Rec(781, 10050, 5)},
                                  560);
        std::vector<int> order;
        int breakAt = -1;
        for (int i = 0; i < u->visibleCount; ++i) {
            const FlashPoint& p = u->visible[static_cast<std::size_t>(i)];
            if (p.index < 0) continue;
            order.push_back(+p.minute);
            if (p.minute == 720) breakAt = i;
        }
        EXPECT_EQ(order, (std::vector<int>{689, 690, 690, 720, 780, 781}));
        ASSERT_GE(breakAt, 0);
        const std::vector<FlashDataRow> rows = u->DataBoxRows(XFor(u, breakAt));
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0].label, "时间");
        EXPECT_EQ(rows[0].value, "12:00");
        EXPECT_EQ(rows[1].value, "10.03");
    }
    // An out-of-order trade is restamped in the array to the minute it is met at.
    {
        TracedFlash* u = HandMade({Rec(600, 10000, 5), Rec(601, 10000, 5), Rec(599, 10000, 5), Rec(602, 10000, 5)});
        EXPECT_EQ(+u->today[2].time, 601);
        EXPECT_EQ(+u->today[3].time, 602);
    }
    // Trades of volume 0 opening the day carry their own price as the average.
    {
        TracedFlash* u = HandMade({Rec(600, 10000, 0), Rec(600, 10100, 0), Rec(601, 10200, 100), Rec(602, 10400, 100)});
        std::vector<int> averages;
        for (int i = 0; i < u->pointCount; ++i)
            if (u->points[static_cast<std::size_t>(i)].index >= 0) averages.push_back(+u->points[static_cast<std::size_t>(i)].average);
        EXPECT_EQ(averages, (std::vector<int>{10000, 10100, 10200, 10300}));
    }
    // Trades whose minutes go back and forth all get their point within the capacity.
    {
        std::vector<TickRecord> ticks;
        for (int i = 0; i < 2000; ++i) ticks.push_back(Rec(600 + i % 2, 10000, 1));
        TracedFlash* u = HandMade(ticks);
        int trades = 0;
        for (int i = 0; i < u->pointCount; ++i) trades += u->points[static_cast<std::size_t>(i)].index >= 0;
        EXPECT_EQ(trades, 2000);
        EXPECT_LE(u->pointCount, u->capacity);
        EXPECT_EQ(+u->points[static_cast<std::size_t>(u->pointCount - 1)].minute, 900);  // the day runs to its close
    }
    // A complete day without trades is a plain time axis: a slot a walked minute.
    {
        TracedFlash* u = HandMade({});
        EXPECT_EQ(u->pointCount, 121 + 121);
        int marks = 0;
        for (int i = 0; i < u->pointCount; ++i) marks += u->points[static_cast<std::size_t>(i)].flags & 1;
        EXPECT_EQ(marks, 6);  // 9:30, 10:30, 11:30, 13:00, 14:00, 15:00
    }
}

// ---- Zoom --------------------------------------------------------------------------------------

TEST_F(FlashTest, HomeEndDragBoxAndShowAll) {
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 400; ++i) ticks.push_back(Rec(575 + i / 4, 10000 + i % 9, 10));
    TracedFlash* u = HandMade(ticks);
    const int all = u->pointCount;
    ASSERT_GT(all, 400);
    // End with everything shown changes nothing.
    u->ProcessMsg(WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(u->visibleCount, all);
    EXPECT_EQ(u->start, 0);
    // 20 points, then Home twice.
    u->start = 100;
    u->visibleSetting = 20;
    u->followEnd = 0;
    u->BuildSeries();
    ASSERT_EQ(u->visibleCount, 20);
    u->ProcessMsg(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(u->visibleCount, 16);
    u->ProcessMsg(WM_KEYDOWN, VK_HOME, 0);
    EXPECT_EQ(u->visibleCount, 16);
    // 1160 shows all again.
    u->ProcessMsg(flash::kShowAllPoints, 0, 0);
    EXPECT_EQ(u->visibleCount, all);
    EXPECT_EQ(u->start, 0);

    auto drag = [&](int x0, int x1) {
        const int y = 60;
        auto at = [&](int x) { return static_cast<int>(MAKELONG(static_cast<WORD>(x + 20), static_cast<WORD>(y + 30))); };
        u->ProcessMsg(WM_MOUSEMOVE, 0, at(x0 - 1));
        u->ProcessMsg(WM_LBUTTONDOWN, 0, at(x0));
        u->ProcessMsg(WM_MOUSEMOVE, 0, at((x0 + x1) / 2));
        u->ProcessMsg(WM_MOUSEMOVE, 0, at(x1));
        u->ProcessMsg(WM_LBUTTONUP, 0, at(x1));
    };
    // Drag boxes over a view of 60 points from point 50.
    u->start = 50;
    u->visibleSetting = 60;
    u->followEnd = 0;
    u->BuildSeries();
    u->Repaint();
    ASSERT_EQ(u->visibleCount, 60);
    const double pw = u->pointWidth;
    ASSERT_GT(10 * pw, 10.0);  // the box is drawn, but too narrow to zoom
    drag(80, 80 + static_cast<int>(std::ceil(10 * pw)));
    EXPECT_EQ(u->visibleCount, 60);
    EXPECT_EQ(u->start, 50);
    // Twenty: twenty points from the index under the box's left edge.
    const int x0 = 70;
    const int left = u->IndexAtX(x0);
    drag(x0, x0 + static_cast<int>(std::ceil(20 * pw)));
    EXPECT_EQ(u->start, 50 + left);
    EXPECT_EQ(u->visibleCount, 20);
    u->ProcessMsg(flash::kShowAllPoints, 0, 0);
    EXPECT_EQ(u->visibleCount, all);
}

// ---- Painting ----------------------------------------------------------------------------------

TEST_F(FlashTest, ARenderOf300By200) {
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 30; ++i)
        ticks.push_back(Rec(575 + i * 5, 9950 + (i % 7) * 25 + (i > 15 ? 40 : 0), 50 + 30 * (i % 5)));
    TracedFlash* u = HandMade(ticks, 300, 200);
    u->Repaint();
    Save(u, "flash_300x200.png");
    EXPECT_EQ(u->plotLeft, 52);
    EXPECT_EQ(u->plotTop, 20);
    EXPECT_EQ(u->plotRight, 252);
    EXPECT_EQ(u->plotBottom, 182);
    EXPECT_EQ(u->priceBottom, 128);
    const plat::Bitmap& img = u->picture;
    const InstrumentRecord* r = Record(share);
    int sampled = 0;
    for (int i = 0; i + 1 < u->visibleCount; ++i) {
        const FlashPoint& p = u->visible[static_cast<std::size_t>(i)];
        if (p.index < 0 || p.index % 6 != 1) continue;
        const int x = u->XOfIndex(i);
        const int y = u->YOfPrice(RawToPrice(r, static_cast<std::uint32_t>(p.price), 2));
        const int ya = u->YOfPrice(RawToPrice(r, static_cast<std::uint32_t>(p.average), 2));
        if (std::abs(y - ya) < 2) continue;
        EXPECT_EQ(img.GetPixel(x, y), SchemeColor(12)) << "trade " << p.index;
        // The volume bar from the plot bottom up.
        EXPECT_EQ(img.GetPixel(x, 181), SchemeColor(18));
        EXPECT_EQ(img.GetPixel(x, u->YOfVolume(p.volume) + 1), SchemeColor(18));
        ++sampled;
    }
    EXPECT_GE(sampled, 2);
    // The chart's kind in the title row: "闪电图" drawn alone at its x.
    plat::Bitmap alone(300, 200);
    int kindX = 0;
    plat::Size ext{};
    {
        plat::Dc dc(alone);
        dc.FillRect(plat::Rect{0, 0, 300, 200}, g_DrawHelper.Brush(6));
        dc.SetBkMode(TRANSPARENT);
        plat::Font* old = g_DrawHelper.SelectFont(&dc, 1);
        kindX = u->TitleKindX(&dc);
        ext = g_DrawHelper.TextOutFmt(&dc, kindX, 2, SchemeColor(12), "%s", "闪电图");
        g_DrawHelper.RestoreFont(&dc, old);
    }
    ASSERT_GT(ext.cx, 10);
    const plat::Rect strip{kindX, 2, kindX + ext.cx, 2 + ext.cy};
    EXPECT_TRUE(img.Copy(strip).SamePixels(alone.Copy(strip)));

    // Too small: the background alone.
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(119, 58));
    u->Repaint();
    for (int y = 0; y < 58; ++y)
        for (int x = 0; x < 119; ++x) ASSERT_EQ(u->picture.GetPixel(x, y), SchemeColor(0)) << x << "," << y;
    // No centre price: frame, title and legend, and no axis figures.
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(20, 30), UnitRectLParam(300, 200));
    u->centre = 0.0005;
    u->Repaint();
    Save(u, "flash_no_centre.png");
    for (int y = 0; y < 182; ++y)
        for (int x = 0; x < 52; ++x) ASSERT_EQ(u->picture.GetPixel(x, y), SchemeColor(0)) << x << "," << y;
    EXPECT_TRUE(u->picture.Copy(strip).SamePixels(alone.Copy(strip)));
}

TEST_F(FlashTest, TwoDaysDrawADaySeparatorAndNoLineAcrossIt) {
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 20; ++i) ticks.push_back(Rec(575 + i * 3, 10000 + (i % 5) * 30, 60));
    TracedFlash* u = HandMade(ticks, 300, 200);
    g_MultiDayOn = 1;
    g_MultiDayPast = 1;
    u->multiDay = 1;
    FlashDay& d = u->days[10];
    d.date = 20240304;
    d.prevClose = 9.9f;
    d.complete = 1;
    for (int i = 0; i < 20; ++i) d.ticks.push_back(Rec(800 + i * 4, 9800 + (i % 4) * 40, 40));
    u->visibleSetting = flash::kShowAll;
    u->BuildSeries();
    u->visibleSetting = u->pointCount;
    u->Repaint();
    Save(u, "flash_two_days.png");
    ASSERT_EQ(u->includedDays, 1);
    int lastPast = -1, firstToday = -1;
    for (int i = 0; i < u->visibleCount; ++i) {
        const FlashPoint& p = u->visible[static_cast<std::size_t>(i)];
        if (p.date == 20240304 && p.index >= 0) lastPast = i;
        if (p.date == kToday && firstToday < 0) firstToday = i;
    }
    ASSERT_GE(lastPast, 0);
    ASSERT_GT(firstToday, lastPast);
    const int sx = static_cast<int>((firstToday + 1) * u->pointWidth + u->plotLeft);
    const plat::Bitmap& img = u->picture;
    for (int y : {u->plotTop + 3, u->priceBottom - 3, u->plotBottom - 2}) {
        int n = 0;
        for (int x = sx - 1; x <= sx + 1; ++x) n += img.GetPixel(x, y) == SchemeColor(1);
        EXPECT_GE(n, 2) << y;  // two pixels wide
    }
    // The price line ends at the past day's last trade and starts again at today's first trade.
    int firstTodayTrade = firstToday;
    while (u->visible[static_cast<std::size_t>(firstTodayTrade)].index < 0) ++firstTodayTrade;
    for (int x = u->XOfIndex(lastPast) + 1; x < u->XOfIndex(firstTodayTrade); ++x)
        for (int y = u->plotTop; y < u->priceBottom; ++y)
            ASSERT_NE(img.GetPixel(x, y), SchemeColor(12)) << x << "," << y;
    const std::vector<FlashDataRow> rows = u->DataBoxRows(XFor(u, lastPast));
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0].label, "日期");
    EXPECT_EQ(rows[0].value, "03/04");
}

// ---- Cursor ------------------------------------------------------------------------------------

TEST_F(FlashTest, CrosshairTagsAndKeyboardCursor) {
    std::vector<TickRecord> ticks;
    for (int i = 0; i < 100; ++i) ticks.push_back(Rec(575 + i, 10000 + (i % 9) * 10, 20));
    TracedFlash* u = HandMade(ticks, 560, 200);
    u->Repaint();
    ASSERT_GT(u->pointWidth, 1.0);
    plat::Window* view = hostView;
    const plat::Rect area{20, 30, 580, 230};
    auto screen = [&] { return view->BackingImage().Copy(area); };
    auto at = [](int x, int y) { return static_cast<int>(MAKELONG(static_cast<WORD>(x + 20), static_cast<WORD>(y + 30))); };
    const plat::Bitmap clean = screen();

    // The tags follow the mouse with the cursor off; no crosshair.
    u->ProcessMsg(WM_MOUSEMOVE, 0, at(100, 60));
    u->ProcessMsg(WM_MOUSEMOVE, 0, at(150, 60));
    EXPECT_EQ(u->cursorOn, 0);
    EXPECT_EQ(u->tagsShown, 1);
    // Pixels of the time strip left of x that differ from the clean picture.
    auto tagPixels = [&](const plat::Bitmap& img, int x) {
        int n = 0;
        for (int yy = u->plotBottom + 1; yy < 200; ++yy)
            for (int xx = std::max(0, x - 30); xx <= x; ++xx) n += img.GetPixel(xx, yy) != clean.GetPixel(xx, yy);
        return n;
    };
    const plat::Bitmap tagged = screen();
    EXPECT_GT(tagPixels(tagged, 150), 100);
    EXPECT_EQ(tagPixels(tagged, 100), 0);
    EXPECT_EQ(tagged.GetPixel(140, u->plotBottom + 16), SchemeColor(10));  // the label's fill
    EXPECT_EQ(tagged.GetPixel(150, 100), clean.GetPixel(150, 100));  // no crosshair
    u->HideCursor();
    EXPECT_TRUE(screen().SamePixels(clean));

    // A double click turns the cursor on at the click; a crosshair drawn and
    // moved, then hidden, leaves the picture as it was.
    u->ProcessMsg(WM_LBUTTONDBLCLK, 0, at(120, 70));
    EXPECT_EQ(u->cursorOn, 1);
    EXPECT_EQ(u->crosshairDrawn, 1);
    EXPECT_EQ(screen().GetPixel(120, 100), clean.GetPixel(120, 100) ^ SchemeColor(0) ^ SchemeColor(9));
    u->ShowCursorAt(180, 90);
    EXPECT_EQ(screen().GetPixel(120, 100), clean.GetPixel(120, 100));
    u->HideCursor();
    EXPECT_TRUE(screen().SamePixels(clean));
    u->ProcessMsg(WM_LBUTTONDBLCLK, 0, at(120, 70));
    EXPECT_EQ(u->cursorOn, 0);
    Save(u, "flash_cursor.png");

    // Left from the first point with everything shown wraps to the last.
    u->cursorOn = 1;
    u->ShowCursorAt(u->XOfIndex(0), 60);
    ASSERT_EQ(u->IndexAtX(u->cursorX), 0);
    u->MoveCursor(0, 1);
    EXPECT_EQ(u->IndexAtX(u->cursorX), u->visibleCount - 1);
    u->HideCursor();
    // With a start above 0 it scrolls by the step.
    u->start = 10;
    u->visibleSetting = 40;
    u->followEnd = 0;
    u->BuildSeries();
    u->Repaint();
    u->ShowCursorAt(u->XOfIndex(0), 60);
    u->MoveCursor(0, 5);
    EXPECT_EQ(u->start, 5);
    EXPECT_EQ(u->visibleCount, 40);
    u->HideCursor();
    u->cursorOn = 0;
}

TEST_F(FlashTest, DataBoxRows) {
    struct Case {
        const char* name;
        int priceRaw;
        bool multiDay;
        std::vector<std::pair<std::string, std::string>> rows;
    };
    const Case cases[] = {
        {"two decimals", 10230, false,
         {{"时间", "10:00"}, {"价位", "10.23"}, {"均价", "10.23"}, {"涨跌", "0.23"}, {"成交量", "77"}}},
        {"above 10000: one decimal", 12345670, false,
         {{"时间", "10:00"}, {"价位", "12345.7"}, {"均价", "12345.7"}, {"涨跌", "12335.7"}, {"成交量", "77"}}},
        {"above 100000: none", 123456000, false,
         {{"时间", "10:00"}, {"价位", "123456"}, {"均价", "123456"}, {"涨跌", "123446"}, {"成交量", "77"}}},
        {"a past day against its own close", 10230, true,
         {{"日期", "03/04"}, {"时间", "10:00"}, {"价位", "10.23"}, {"均价", "10.23"}, {"涨跌", "1.23"}, {"成交量", "77"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_MultiDayOn = c.multiDay;
        g_MultiDayPast = 1;
        TracedFlash* u = HandMade({Rec(600, c.priceRaw, 77)}, 560);
        if (c.multiDay) {
            u->multiDay = 1;
            u->days[10].date = 20240304;
            u->days[10].prevClose = 9.0f;
            u->days[10].complete = 1;
            u->days[10].ticks = {Rec(600, c.priceRaw, 77)};
            u->today.clear();
            u->BuildSeries();
            u->visibleSetting = u->pointCount;
            u->BuildSeries();
            u->ComputeLayout();
        }
        int at = -1;
        for (int i = 0; i < u->visibleCount; ++i)
            if (u->visible[static_cast<std::size_t>(i)].index >= 0) at = i;
        ASSERT_GE(at, 0);
        std::vector<std::pair<std::string, std::string>> got;
        for (const FlashDataRow& r : u->DataBoxRows(XFor(u, at))) got.emplace_back(r.label, r.value);
        EXPECT_EQ(got, c.rows);
    }
    g_MultiDayOn = 0;
}

}  // namespace
}  // namespace zsttest
