// The coordinate operations of the intraday chart over a layout set by hand:
// minutes and x on one day and in multi-day columns, days and times of a range
// position, the call-auction strip, the value maps and their empty ranges, and
// indexes that stay inside the arrays.
#include <gtest/gtest.h>

#include <cstring>

#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/stock_minute_index.h"
#include "intraday_fixture.h"

using namespace zsttest;

namespace {

class ZstCoordsTest : public IntradayTest {};

struct DayTime {
    int daysBack;
    int minute;
    friend bool operator==(const DayTime&, const DayTime&) = default;
};
DayTime At(const ZST_UNIT& u, int x) {
    std::uint8_t back = 99;
    std::uint16_t minute = 0;
    u.XToDayTime(x, &back, &minute);
    return {back, minute};
}

TEST_F(ZstCoordsTest, MinutesAndXOfOneDay) {
    auto u = Make(0, share);
    SingleDay(*u);
    // The first minute lies one pixel right of the chart's left edge.
    EXPECT_EQ(u->MinuteToX(570, -1), 56);
    EXPECT_EQ(u->MinuteToX(569, -1), 56);  // before the open: the first minute still
    EXPECT_EQ(u->MinuteToX(600, -1), 85);
    EXPECT_EQ(u->MinuteToX(690, -1), 175);
    EXPECT_EQ(u->MinuteToX(780, -1), 175);  // the lunch break has no width
    EXPECT_EQ(u->MinuteToX(781, -1), 176);
    EXPECT_EQ(u->MinuteToX(900, -1), 295);
    EXPECT_EQ(u->MinuteToX(960, -1), 295);  // after the close: the last minute
    EXPECT_EQ(u->XToMinute(85), 599);
    EXPECT_EQ(u->XToMinute(56), 570);
    EXPECT_EQ(u->XToMinute(175), 689);
    EXPECT_EQ(u->XToMinute(176), 780);
    EXPECT_EQ(u->XToMinute(236), 840);
    EXPECT_EQ(u->XToMinute(400), 900);  // right of the chart: the last close
    // Record 29 is the minute that ends at 10:00 and is drawn at 85.
    EXPECT_EQ(MinuteIndexToTime(29, 1, &u->sessions), 600);
    EXPECT_EQ(u->MinuteToX(MinuteIndexToTime(29, 1, &u->sessions), -1), 85);
    // The first minute stands for the call auction: 9:01 (541) in a range.
    EXPECT_EQ(At(*u, 56), (DayTime{0, 541}));
    EXPECT_EQ(At(*u, 85), (DayTime{0, 600}));
    EXPECT_EQ(At(*u, 176), (DayTime{0, 781}));
    // A past date: one minute later (its first record is drawn at the second pixel).
    u->ProcessMsg(UNIT_SET_HISDATE, 20240301, 0);
    EXPECT_EQ(u->MinuteToX(570, -1), 56);
    EXPECT_EQ(u->MinuteToX(600, -1), 86);
}

TEST_F(ZstCoordsTest, CurrentSessionOnly) {
    auto u = Make(0, share);
    SingleDay(*u);
    u->data.wholeDay = 0;
    u->layout.sessionCount = 1;
    u->layout.axisSessions[0][0] = 780;
    u->layout.axisSessions[0][1] = 900;
    u->layout.totalMinutes = 120;
    u->layout.pixelsPerMinute = 2.0;
    EXPECT_EQ(u->XToMinute(55 + 2 * 30), 809);
    EXPECT_EQ(u->XToMinute(55), 779);  // counted from the session's open, without a floor
    EXPECT_EQ(u->MinuteToX(810, -1), 55 + 240 * 30 / 120);
}

TEST_F(ZstCoordsTest, MultiDayColumns) {
    auto u = Make(0, share);
    MultiDay(*u, 2);
    // Three columns of 80 pixels: 55..135, 135..215, and today from 215.
    EXPECT_EQ(u->TodayColumnLeft(), 215);
    EXPECT_EQ(u->MinuteToX(570, -1), 215);
    EXPECT_EQ(u->MinuteToX(900, -1), 295);
    EXPECT_EQ(u->MinuteToX(570, 0), 55);
    EXPECT_EQ(u->MinuteToX(900, 0), 55 + 240 / 3);
    EXPECT_EQ(u->MinuteToX(600, 1), 135 + 31 * 240 / 720);  // a past column counts one minute more
    EXPECT_EQ(u->MinuteToX(900, 9), 295);  // clamped to the chart
    // Range positions: the column gives the days back, the day's record its minute.
    const int k100 = GetSessionMinuteIndex(u->XToMinute(100), &u->sessions);
    EXPECT_EQ(At(*u, 100), (DayTime{2, u->overlays.dayBuffers[0][k100 - 1].minute}));
    const int k150 = GetSessionMinuteIndex(u->XToMinute(150), &u->sessions);
    EXPECT_EQ(At(*u, 150), (DayTime{1, u->overlays.dayBuffers[1][k150 - 1].minute}));
    EXPECT_EQ(At(*u, 250).daysBack, 0);
    // The first minute of the oldest day: the auction rule applies to any day.
    EXPECT_EQ(At(*u, 55), (DayTime{2, 571 - 30}));
    // Without day buffers every position is today's.
    for (auto& b : u->overlays.dayBuffers) b.reset();
    EXPECT_EQ(At(*u, 100).daysBack, 0);
}

TEST_F(ZstCoordsTest, AuctionStripOfStyleFour) {
    auto u = Make(4, share);
    SingleDay(*u);
    u->layout.chartLeft = 145;
    const struct {
        int minute, second, x;
    } cases[] = {
        {554, 0, 56},    // 9:14:00: before the strip, its first pixel
        {555, 0, 56},    // 9:15:00: (0 + 1) x 0.15 + 56
        {560, 0, 101},   // 9:20:00: 301 x 0.15 + 56
        {564, 59, 145},  // 9:24:59: the last second, 600 x 0.15 + 56 = 146, kept at the chart left
        {566, 0, 145},   // 9:26: past the strip
    };
    u->data.auctionCount = std::size(cases);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        u->data.auction[i].minute = static_cast<std::int16_t>(cases[i].minute);
        u->data.auction[i].second = static_cast<std::uint8_t>(cases[i].second);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(u->AuctionTickToX(static_cast<int>(i)), cases[i].x) << i;
    EXPECT_EQ(u->AuctionTickToX(-1), 145);
    EXPECT_EQ(u->AuctionTickToX(5), 145);
    EXPECT_EQ(u->AuctionTickToX(5000), 145);
}

TEST_F(ZstCoordsTest, ValueMapsAndTheFlippedAxis) {
    auto u = Make(1, share);
    ZstLayout& L = u->layout;
    L.priceTop = 20, L.priceMid = 100, L.priceBottom = 180;
    L.volumeBottom = 260, L.lowerTop = 280, L.chartBottom = 360;
    L.axisCentre = 10.0, L.priceHalfRange = 0.5;
    L.volumeMax = 1000, L.oiMin = 200, L.oiMax = 600;
    L.seriesMin = -1, L.seriesMax = 3, L.seriesMagnitude = 4;
    L.forceMax = 8;
    EXPECT_EQ(u->PriceToY(10.25), 60);
    EXPECT_EQ(u->PriceToY(10.0), 100);
    EXPECT_EQ(u->PriceToY(10.5), 20);
    EXPECT_EQ(u->PriceToY(9.5), 180);
    g_ZstFlipAxis = 1;  // mirrored about the middle
    EXPECT_EQ(u->PriceToY(10.25), 140);
    EXPECT_EQ(u->PriceToY(10.0), 100);
    EXPECT_EQ(u->PriceToY(10.5), 180);
    g_ZstFlipAxis = 0;
    EXPECT_EQ(u->UpperValueToY(2), 100 - 80 * 2 / 4);
    EXPECT_EQ(u->VolumeToY(500, true), 260 - 40);
    EXPECT_EQ(u->VolumeToY(400, false), 260 - 40);  // half of the open-interest range
    EXPECT_EQ(u->LowerValueToY(1), 360 - 40);
    EXPECT_EQ(u->LowerIntToY(3), 360 - 80 * 3 / 8);
    EXPECT_EQ(u->LowerBarToY(6), 320 - 3 * 80 / 8);
    EXPECT_EQ(u->LowerBarToY(-6), 320 + 3 * 80 / 8);
    EXPECT_EQ(u->LowerBarToY(7), 320 - 3 * 80 / 8);  // v / 2 first, in integers

    // Empty ranges (a flat day, before the first trade or the first scales): the
    // middle of each pane; the ranges themselves stay.
    L.priceHalfRange = 0, L.volumeMax = 0, L.oiMax = L.oiMin = 5, L.seriesMax = L.seriesMin = 0;
    L.seriesMagnitude = 0, L.forceMax = 0;
    EXPECT_EQ(u->PriceToY(10.3), 100);
    EXPECT_EQ(u->UpperValueToY(1), 100);
    EXPECT_EQ(u->VolumeToY(500, true), 220);
    EXPECT_EQ(u->VolumeToY(500, false), 220);
    EXPECT_EQ(u->LowerValueToY(1), 320);
    EXPECT_EQ(u->LowerIntToY(3), 320);
    EXPECT_EQ(u->LowerBarToY(6), 320);
    EXPECT_EQ(L.oiMax, 5);
    EXPECT_EQ(L.forceMax, 0);
    L.priceHalfRange = -0.2;
    EXPECT_EQ(u->PriceToY(10.3), 100);
}

TEST_F(ZstCoordsTest, PriceLineUnderX) {
    auto u = Make(0, share);
    SingleDay(*u);
    u->layout.axisCentre = 10.0;
    u->layout.priceHalfRange = 1.2;
    FillToday(*u, 60);
    // x 85 is record 29 (10.29).
    EXPECT_EQ(u->XToPriceY(85), u->PriceToY(10.29f));
    // Past the shown records: the last one.
    EXPECT_EQ(u->XToPriceY(250), u->PriceToY(10.59f));
    u->data.shownCount = 0;
    EXPECT_EQ(u->XToPriceY(85), u->layout.priceMid);
    u->data.shownCount = 99999;  // whatever the count says, inside the array
    EXPECT_EQ(u->XToPriceY(85), u->PriceToY(10.29f));
    // Multi-day: the day column's record.
    MultiDay(*u, 2);
    u->data.shownCount = 60;
    const int k = GetSessionMinuteIndex(u->XToMinute(150), &u->sessions);
    EXPECT_EQ(u->XToPriceY(150), u->PriceToY(u->overlays.dayBuffers[1][k - 1].price));
}

TEST_F(ZstCoordsTest, ChartWidthZeroGivesTheFirstMinute) {
    auto u = Make(0, share);
    SingleDay(*u);
    u->layout.chartRight = u->layout.chartLeft;
    u->layout.pixelsPerMinute = 0;
    for (double x : {0.0, 55.0, 100.0, 5000.0}) EXPECT_EQ(u->XToMinute(x), 570) << x;
    EXPECT_EQ(At(*u, 100), (DayTime{0, 541}));
    MultiDay(*u, 3);
    u->layout.chartRight = u->layout.chartLeft;
    u->layout.pixelsPerMinute = 0;
    EXPECT_EQ(At(*u, 100), (DayTime{0, 541}));
    EXPECT_EQ(u->MinuteToX(600, 1), 55);
}

TEST_F(ZstCoordsTest, PositionsOutsideTheChartStayInsideTheArrays) {
    auto u = Make(0, share);
    MultiDay(*u, 2);
    // Left of the chart: the oldest column.
    EXPECT_EQ(At(*u, -5000).daysBack, 2);
    EXPECT_EQ(At(*u, 0).daysBack, 2);
    // A minute index past the records of a day (extended sessions of 1500 minutes).
    u->layout.axisSessions[0][1] = 570 + 3000;
    u->sessions.t[1] = static_cast<std::int16_t>(570 + 3000);
    u->layout.pixelsPerMinute = 0.01;
    ASSERT_GT(GetSessionMinuteIndex(u->XToMinute(71), &u->sessions), kMaxMinuteRecords);
    EXPECT_EQ(At(*u, 71), (DayTime{2, u->overlays.dayBuffers[0][kMaxMinuteRecords - 1].minute}));
    EXPECT_EQ(u->XToPriceY(71), u->PriceToY(u->overlays.dayBuffers[0][kMaxMinuteRecords - 1].price));
}

TEST_F(ZstCoordsTest, DatesOfTheColumns) {
    auto u = Make(0, share);
    EXPECT_EQ(u->GetDayDate(-1), kToday);
    EXPECT_EQ(u->GetDayDate(0), kToday);  // single day: today
    MultiDay(*u, 2);
    EXPECT_EQ(u->GetDayDate(0), 20240301);
    EXPECT_EQ(u->GetDayDate(1), 20240304);
    EXPECT_EQ(u->GetDayDate(2), kToday);  // no stored date
    for (int day : {-1, 10, 11, 1000, -1000}) EXPECT_EQ(u->GetDayDate(day), kToday) << day;
    u->ProcessMsg(UNIT_SET_HISDATE, 20240201, 0);
    EXPECT_EQ(u->GetDayDate(-1), 20240201);
    EXPECT_EQ(u->GetDayDate(0), 20240301);
    // Extended instruments: the date of the second quote record.
    auto hk = Make(0, hkStock);
    const std::uint32_t hkDate = 20240304;
    std::memcpy(hk->data.quote2.bytes + kExtQuoteDateOffset, &hkDate, 4);
    EXPECT_EQ(hk->GetDayDate(-1), 20240304);
}

TEST_F(ZstCoordsTest, OverlaysByIndex) {
    auto u = Make(0, share);
    InstrumentRecord* a = Record(shIndex);
    InstrumentRecord* b = Record(szIndex);
    u->overlays.stocks[0] = a;
    u->overlays.stocks[1] = b;
    u->overlays.count = 2;
    EXPECT_EQ(u->GetOverlay(0), a);
    EXPECT_EQ(u->GetOverlay(1), b);
    EXPECT_EQ(u->GetOverlay(2), nullptr);
    EXPECT_EQ(u->GetOverlay(-1), nullptr);
    u->overlays.count = 7;  // a count beyond the slots
    EXPECT_EQ(u->GetOverlay(5), nullptr);
}

}  // namespace
