// Range marks on Space: the hook of the range statistics with the two positions
// as days back and minutes, the message offline, nothing without a position, and
// the dotted marks as drawn.
#include <gtest/gtest.h>

#include "controls/color_table.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "intraday/intraday_hooks.h"
#include "intraday_fixture.h"
#include "platform/messages.h"
#include "support/testutil.h"

using namespace zsttest;

namespace {

class ZstRangeTest : public IntradayTest {
protected:
    // The minute of day a range takes at x, as the day's minute index gives it.
    static int MinuteAt(const ZST_UNIT& u, int x, const MinuteRecord* day = nullptr) {
        const int k = GetSessionMinuteIndex(u.XToMinute(x), &u.sessions);
        const int minute = day ? day[k - 1].minute : MinuteIndexToTime(k - 1, 1, &u.sessions);
        return k == 1 ? minute - 30 : minute;
    }
    void Space(ZST_UNIT& u, int cursorX) {
        u.cursor.shown = 1;
        u.cursor.x = cursorX;
        EXPECT_EQ(Key(u, VK_SPACE), 0);  // then the base
    }
};

TEST_F(ZstRangeTest, SpaceAtTwoCursorPositionsOpensTheRangeLaterFirst) {
    auto u = Make(0, share);
    SingleDay(*u);
    Space(*u, 175);
    EXPECT_EQ(u->cursor.rangeStart, 175);
    EXPECT_EQ(u->cursor.rangeEnd, -1);
    EXPECT_TRUE(RecordedRangeStatRequests().empty());
    Space(*u, 85);
    ASSERT_EQ(RecordedRangeStatRequests().size(), 1u);
    const RangeStatRequest& r = RecordedRangeStatRequests()[0];
    EXPECT_EQ(r.unit, u.get());
    EXPECT_EQ(r.stockIndex, share);
    EXPECT_EQ(r.date, static_cast<std::uint32_t>(kToday));
    EXPECT_EQ(r.endDaysBack, 0);
    EXPECT_EQ(r.endMinute, MinuteAt(*u, 175) - 1);
    EXPECT_EQ(r.startDaysBack, 0);
    EXPECT_EQ(r.startMinute, 600 - 1);  // x 85: the minute that ends at 10:00
    EXPECT_EQ(r.pastDays, 1);
    EXPECT_NE(r.endMinute, r.startMinute);
    // Both marks are gone and the cursor is off.
    EXPECT_EQ(u->cursor.rangeStart, -1);
    EXPECT_EQ(u->cursor.rangeEnd, -1);
    EXPECT_EQ(u->cursor.shown, 0);
    EXPECT_TRUE(env.messages.empty());
}

TEST_F(ZstRangeTest, AcrossDaysAndFromThePastDateOfTheDialog) {
    auto u = Make(0, share);
    MultiDay(*u, 2);
    g_MultiDayOn = 1;
    g_MultiDayPast = 2;
    Space(*u, 100);  // the oldest past day
    Space(*u, 250);  // today
    ASSERT_EQ(RecordedRangeStatRequests().size(), 1u);
    RangeStatRequest r = RecordedRangeStatRequests()[0];
    EXPECT_EQ(r.endDaysBack, 0);
    EXPECT_EQ(r.endMinute, MinuteAt(*u, 250) - 1);
    EXPECT_EQ(r.startDaysBack, 2);
    EXPECT_EQ(r.startMinute, MinuteAt(*u, 100, u->overlays.dayBuffers[0].get()) - 1);
    EXPECT_EQ(r.pastDays, 2);

    // The history-day dialog's unit: its past date and its own multi-day pair.
    g_MultiDayPastHist = 4;
    auto dialogUnit = Make(0, share, 0, 0, 1);
    dialogUnit->ProcessMsg(UNIT_SET_HISDATE, 20240226, 0);
    SingleDay(*dialogUnit);
    Space(*dialogUnit, 120);
    Space(*dialogUnit, 90);
    ASSERT_EQ(RecordedRangeStatRequests().size(), 2u);
    r = RecordedRangeStatRequests()[1];
    EXPECT_EQ(r.date, 20240226u);
    EXPECT_EQ(r.pastDays, 4);
    EXPECT_EQ(r.endMinute, MinuteAt(*dialogUnit, 120) - 1);
    EXPECT_EQ(r.startMinute, MinuteAt(*dialogUnit, 90) - 1);
}

TEST_F(ZstRangeTest, OfflineTheUserIsToldAndNothingOpens) {
    g_MainHostOnline = 0;
    auto u = Make(0, share);
    SingleDay(*u);
    Space(*u, 90);
    Space(*u, 140);
    EXPECT_TRUE(RecordedRangeStatRequests().empty());
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, "请先连接行情主站!");
    EXPECT_EQ(env.messages[0].flags & 0xF0u, 0x10u);
    EXPECT_EQ(u->cursor.rangeStart, -1);
    EXPECT_EQ(u->cursor.rangeEnd, -1);
}

TEST_F(ZstRangeTest, WithoutCursorOrDragBoxNothingOpens) {
    auto u = Make(0, share);
    SingleDay(*u);
    EXPECT_EQ(Key(*u, VK_SPACE), 0);
    EXPECT_EQ(Key(*u, VK_SPACE), 0);
    EXPECT_TRUE(RecordedRangeStatRequests().empty());
    EXPECT_TRUE(env.messages.empty());
    // A third Space starts a new range at the same place.
    Key(*u, VK_SPACE);
    EXPECT_EQ(u->cursor.rangeStart, 0);
    EXPECT_EQ(u->cursor.rangeEnd, -1);
    // The corner of the last right-drag box stands in for the cursor.
    u->cursor.rangeStart = -1;
    u->cursor.boxCornerX = 150;
    Key(*u, VK_SPACE);
    u->cursor.boxCornerX = 200;
    Key(*u, VK_SPACE);
    ASSERT_EQ(RecordedRangeStatRequests().size(), 1u);
    EXPECT_EQ(RecordedRangeStatRequests()[0].endMinute, MinuteAt(*u, 200) - 1);
    EXPECT_EQ(RecordedRangeStatRequests()[0].startMinute, MinuteAt(*u, 150) - 1);
}

TEST_F(ZstRangeTest, MarksAreDottedLinesInTheDrawingToolColour) {
    const COLORREF bg = SchemeColor(0), mark = SchemeColor(11);
    ASSERT_NE(bg, mark);
    auto u = Make(0, share);
    SingleDay(*u);
    // The first Space draws its mark on the view at once (unit at 20, 30).
    view.BackingImage().Fill(bg);
    Space(*u, 100);
    for (int y = 20; y < 182; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(view.BackingPixel(20 + 100, 30 + y), (y - 20) % 4 == 0 ? mark : bg);
    }
    EXPECT_EQ(view.BackingPixel(20 + 100, 30 + 184), bg);
    EXPECT_EQ(view.BackingPixel(20 + 99, 30 + 20), bg);
    // A paint draws both marks; an unset mark draws nothing.
    u->cursor.rangeEnd = 200;
    EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
    for (int x : {100, 200})
        for (int y : {20, 24, 100, 180}) EXPECT_EQ(view.BackingPixel(20 + x, 30 + y), mark) << x << "," << y;
    for (int x : {100, 200}) EXPECT_EQ(view.BackingPixel(20 + x, 30 + 21), bg) << x;
    EXPECT_EQ(view.BackingPixel(20 + 150, 30 + 24), bg);
    view.BackingImage().Copy(plat::Rect{20, 30, 320, 230}).SavePng((qtest::ArtifactDir() / "zst_range_marks.png").string());
    u->cursor.rangeStart = u->cursor.rangeEnd = -1;
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    EXPECT_EQ(view.BackingPixel(20 + 100, 30 + 24), bg);
}

}  // namespace
