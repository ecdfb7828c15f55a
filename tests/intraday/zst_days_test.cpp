// Past days of multi-day mode and overlays against the simulated hosts: the
// dates of the trading days before the chart's (from the day file, else the
// weekdays), days already in the intraday cache, and an overlay of the main
// host laid on a Hong Kong chart of the extended host by time of day.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "core/bar_files.h"
#include "core/chart_settings.h"
#include "core/data_hooks.h"
#include "core/local_cache.h"
#include "core/session_clock.h"
#include "hostsim/wire_format.h"
#include "intraday/zst_messages.h"
#include "zst_host_fixture.h"

namespace zsttest {
namespace {

// Runs multi-day charts on a fixed Monday morning, so that the days before it lie beyond a
// weekend. One full request makes the unit work out its past dates, copy the days it finds in the
// intraday cache and ask the main host for the others, and the results land in per-slot arrays of
// dates, counts, previous closes and minutes. Day files and cached days must therefore be written
// before the request. The overlay fixture at the end uses the same exchange with two hosts and
// sets its own clock.
class ZstDaysTest : public ZstHostTest {
protected:
    // The base fixture comes first, and the clock is set before Login so that the session starts
    // on the test's date. The past-day count leaves out today: 2 gives three days in view.
    void SetUp() override {
        ZstHostTest::SetUp();
        g_VipDocPath.clear();
        // Monday 2024-03-11, 10:30.
        SetClock(2024, 3, 11, 10, 30);
        Login();
        g_MultiDayOn = 1;
        g_MultiDayPast = 2;  // 最近3日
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
    // One past-day request as the tests compare it. The kind is the low byte of the reply tag and
    // equals 50 plus the slot, so 51 is slot 1.
    struct DayAsked {
        int kind;
        std::uint32_t date;
        friend bool operator==(const DayAsked&, const DayAsked&) = default;
    };
    // The past-day requests (4075) sent from `from` on, in order.
    std::vector<DayAsked> DaysAsked(std::size_t from) {
        std::vector<DayAsked> out;
        // Today's minute request is in the same list and is skipped by its code; the date is read
        // at offset 2 of the body.
        for (const auto& r : MainSince(from))
            if (r.code() == 4075) out.push_back({r.header.tag & 0xFF, hostsim::LE32(r.body.data() + 2)});
        return out;
    }
};

TEST_F(ZstDaysTest, PastDaysAreTheTradingDaysOfTheDayFileNewestInTheLastSlot) {
    struct Case {
        const char* what;
        const char* code;
        std::vector<int> bars;
        std::vector<DayAsked> asked;
    };
    // Expected requests are newest first. Seen from Monday 11 March, the weekdays give Friday the
    // 8th and Thursday the 7th. Where the day file has no bar for the 7th, the older slot moves
    // back to the 6th.
    const Case cases[] = {
        {"the day file", "000003", {20240305, 20240306, 20240307, 20240308}, {{51, 20240308}, {50, 20240307}}},
        {"a holiday the day file leaves out", "000004", {20240305, 20240306, 20240308}, {{51, 20240308}, {50, 20240306}}},
        {"no day file: the weekdays", "000005", {}, {{51, 20240308}, {50, 20240307}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int stock = Index(c.code, 0);
        if (!c.bars.empty()) WriteDayBars(stock, c.bars);
        TracedZst* u = hostView->Put(0, zststyle::kVolume, stock);
        const std::size_t before = host.RequestCount();
        u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        // Today's minutes and two past days make three replies.
        ASSERT_TRUE(WaitReplies(u, 3));
        EXPECT_EQ(DaysAsked(before), c.asked);
        EXPECT_EQ(u->overlays.multiDayOn, 1);
        // asked[0] is the newest day and belongs in slot 1, asked[1] in slot 0: the slots run from
        // old to new while the requests run from new to old.
        EXPECT_EQ(u->overlays.dayDates[1], static_cast<int>(c.asked[0].date));
        EXPECT_EQ(u->overlays.dayDates[0], static_cast<int>(c.asked[1].date));
        for (int d : {0, 1}) {
            EXPECT_EQ(u->overlays.dayCounts[d], 240) << d;
            EXPECT_GT(u->overlays.dayPrevClose[d], 0.0f) << d;
            EXPECT_GT(u->overlays.dayBuffers[d][239].price, 0.0f) << d;
        }
    }
}

TEST_F(ZstDaysTest, ADayInTheIntradayCacheIsCopiedNotAsked) {
    const int stock = Index("000006", 0);
    std::vector<MinuteRecord> day(kMaxMinuteRecords);
    for (int i = 0; i < 240; ++i) {
        day[static_cast<std::size_t>(i)].price = 7.77f;
        // Just the first minute has an average, so the value at minute 100 has to be carried
        // across a long run of zeros.
        day[static_cast<std::size_t>(i)].average = i == 0 ? 7.7f : 0.0f;  // later averages missing
        day[static_cast<std::size_t>(i)].volume = 10;
    }
    const float prevClose = 7.5f;
    std::uint32_t bits;
    std::memcpy(&bits, &prevClose, 4);
    // The previous close is handed over as the raw bits of the float. The day written is the
    // newest past date, the one slot 1 would otherwise ask for.
    WriteIntradayCache(Record(stock), day.data(), sizeof(MinuteRecord) * day.size(), 240, 20240308, &bits, bits);
    TracedZst* u = hostView->Put(0, zststyle::kVolume, stock);
    const std::size_t before = host.RequestCount();
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    // Two replies instead of three: today's minutes and the 7th. The 8th is served from the cache.
    ASSERT_TRUE(WaitReplies(u, 2));
    EXPECT_EQ(DaysAsked(before), (std::vector<DayAsked>{{50, 20240307}}));
    EXPECT_EQ(u->overlays.dayDates[1], 20240308);
    EXPECT_FLOAT_EQ(+u->overlays.dayBuffers[1][100].price, 7.77f);
    EXPECT_FLOAT_EQ(+u->overlays.dayBuffers[1][100].average, 7.7f);  // the average before stands in
    EXPECT_FLOAT_EQ(u->overlays.dayPrevClose[1], 7.5f);
}

TEST_F(ZstDaysTest, TheCallAuctionPaneGivesWayToPastDaysBeforeAnyRequest) {
    TracedZst* u = hostView->Put(0, zststyle::kAuction, Index("000007", 0));
    const std::size_t before = host.RequestCount();
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    ASSERT_TRUE(WaitReplies(u, 3));
    // The style must change before the requests are chosen; otherwise a 1385 would be among those
    // sent.
    EXPECT_EQ(u->unitStyle, zststyle::kVolume);
    for (const auto& r : MainSince(before)) EXPECT_NE(r.code(), 1385);
}

// ---- Overlays over loopback ---------------------------------------------------------------------

class ZstOverlayHostTest : public ZstHostTest {};

TEST_F(ZstOverlayHostTest, AnIndexOverAHongKongChartLandsOnItsTimeOfDay) {
    SetClock(2024, 3, 5, 14, 0);
    Login();
    g_ZstOverlays.count = 1;
    g_ZstOverlays.markets[0] = 1;
    // Seven bytes: six digits and the terminating zero.
    std::memcpy(g_ZstOverlays.codes[0], "999999", 7);
    TracedZst* u = hostView->Put(0, zststyle::kVolume, hkStock);
    const std::size_t main = host.RequestCount(), ext = extHost->RequestCount();
    u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    ASSERT_TRUE(WaitReplies(u, 2));
    ASSERT_EQ(u->overlays.count, 1);
    EXPECT_EQ(u->overlays.stocks[0], Record(shIndex));
    const auto sentMain = MainSince(main);
    ASSERT_EQ(sentMain.size(), 1u);
    EXPECT_EQ(sentMain[0].code(), 1335);
    // The overlay's minutes come back to the same unit under kind 30, while the chart's own
    // minutes keep kind 0 on the other host.
    EXPECT_EQ(sentMain[0].header.tag, MakeReplyTag(0, 30));
    const auto sentExt = ExtSince(ext);
    ASSERT_EQ(sentExt.size(), 1u);
    EXPECT_EQ(sentExt[0].header.tag, MakeReplyTag(0, 0));
    // 14:00 in Hong Kong (9:30-12:00, 13:00-16:00): 211 minutes.
    const int n = u->data.recordCount;
    // 150 morning minutes, 60 from 13:01 to 14:00 and the one now running.
    ASSERT_EQ(n, 211);
    const MinuteRecord* a = u->overlays.aligned[0];
    // The aligned overlay has one record for each chart minute and takes over its time stamp, so
    // both can be read with the same index.
    for (int j = 0; j < n; ++j) EXPECT_EQ(+a[j].minute, +u->data.minutes[j].minute) << j;
    // The morning minutes are the index's own; 11:31-12:00 keep its 11:30 price;
    // 13:01 is the index's 13:01.
    for (int j : {0, 60, 119}) EXPECT_NEAR(+a[j].price, HostPrice(shIndex, j), 1e-3) << j;
    // The index pauses from 11:30 to 13:00 while Hong Kong trades until 12:00. Those 30 chart
    // minutes have no index minute, so the afternoon is offset by 30: chart minute 150 is index
    // minute 120, and 210 is 180.
    for (int j : {120, 135, 149}) EXPECT_NEAR(+a[j].price, HostPrice(shIndex, 119), 1e-3) << j;
    EXPECT_NEAR(+a[150].price, HostPrice(shIndex, 120), 1e-3);
    EXPECT_NEAR(+a[210].price, HostPrice(shIndex, 180), 1e-3);
}

}  // namespace
}  // namespace zsttest
