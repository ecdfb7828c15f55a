/*
 * Drives a DateTimePicker with keystrokes, typed digits and messages, then checks its display
 * text, its change notices and its range. The fixture sets the range and the start date 2024-01-31
 * before it hooks the host, so `seen` holds just the changes a test causes. Tests count on the
 * year being the current field at the start, and on Pump after typed text so that pending work is
 * done before the check.
 */
#include "platform/ctl_datetime.h"

#include <gtest/gtest.h>

#include "ctl_test_util.h"

namespace {

using plat::DateTimePicker;
using plat::Rect;
using plat::SystemTime;

SystemTime Day(int y, int m, int d) {
    SystemTime t;
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(m);
    t.wDay = static_cast<WORD>(d);
    return t;
}

class DateTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.Make());
        ASSERT_TRUE(dt.Create(WS_VISIBLE, Rect{10, 10, 160, 32}, &host, 2001));
        SystemTime lo = Day(1980, 1, 1), hi = Day(2038, 1, 1);
        dt.SetRange(&lo, &hi);
        SystemTime v = Day(2024, 1, 31);
        dt.SetTime(&v);
        host.inspect = [this](const plat::NmHdr& h) {
            // The code is checked before the cast because only this notice carries a
            // NmDateTimeChange. The time is copied out, as the record lives no longer than the
            // notice.
            if (h.code == DTN_DATETIMECHANGE) seen.push_back(reinterpret_cast<const plat::NmDateTimeChange&>(h).st);
        };
        dt.SetFocus();
        ctltest::Pump();
        host.Take();
    }
    std::string Text() const { return dt.GetDisplayText(); }
    ctltest::Host host;
    DateTimePicker dt;
    std::vector<SystemTime> seen;
};

TEST_F(DateTimeTest, KeyboardEditsTheFocusedField) {
    EXPECT_EQ(Text(), "2024-01-31");
    ctltest::Key(VK_RIGHT);  // month
    ctltest::Key(VK_UP);     // February: the 31st is cut to the 29th of a leap year
    EXPECT_EQ(Text(), "2024-02-29");
    ctltest::Key(VK_RIGHT);  // day
    plat::input::TypeText("15");
    ctltest::Pump();
    EXPECT_EQ(Text(), "2024-02-15");
    // One notice comes from VK_UP and one from the finished "15"; moving between fields sends
    // none, and neither does the first digit alone.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].wDay, 15);
    EXPECT_EQ(seen[1].wDayOfWeek, 4);  // a Thursday
    SystemTime t;
    EXPECT_EQ(dt.GetTime(t), GDT_VALID);
    EXPECT_EQ(t.wMonth, 2);
    EXPECT_EQ(dt.GetWindowText(), "2024-02-15");
}

TEST_F(DateTimeTest, FieldsWrapAndTheRangeHolds) {
    ctltest::Key(VK_RIGHT);
    ctltest::Key(VK_DOWN);  // January wraps to December of the same year
    EXPECT_EQ(Text(), "2024-12-31");
    ctltest::Key(VK_LEFT);
    ctltest::Key(VK_END);  // the last year of the range
    // Year 2038 with the old month and day would be 2038-12-31, past the upper limit of
    // 2038-01-01, so the whole date is cut to the limit and not just the year.
    EXPECT_EQ(Text(), "2038-01-01");
    plat::input::TypeText("1975");  // below the range: pulled up to its start
    ctltest::Pump();
    EXPECT_EQ(Text(), "1980-01-01");
    seen.clear();
    ctltest::Key(VK_HOME);  // already there: no notice
    EXPECT_TRUE(seen.empty());
    // February 2023 has 28 days, so this date does not exist and SetTime refuses it.
    SystemTime bad = Day(2023, 2, 30);
    EXPECT_FALSE(dt.SetTime(&bad));
}

TEST_F(DateTimeTest, TimeFormatAndMessages) {
    dt.SetFormat("HH:mm");
    SystemTime t = Day(2024, 5, 6);
    t.wHour = 9;
    t.wMinute = 30;
    dt.SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&t));
    EXPECT_EQ(Text(), "09:30");
    // The hour is the first field of this format, so one step right reaches the minutes.
    ctltest::Key(VK_RIGHT);
    plat::input::TypeText("7");  // 7 cannot start a two-digit minute beyond 59: taken at once
    ctltest::Pump();
    EXPECT_EQ(Text(), "09:07");
    SystemTime range[2];
    // Both flags come back because SetUp gave both a lower and an upper limit.
    EXPECT_EQ(dt.SendMessage(DTM_GETRANGE, 0, reinterpret_cast<LPARAM>(range)), static_cast<LRESULT>(GDTR_MIN | GDTR_MAX));
    EXPECT_EQ(range[0].wYear, 1980);
}

}  // namespace
