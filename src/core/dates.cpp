/*
 * Turns YYYYMMDD integers into a continuous day count and back, and builds weekday stepping,
 * period starts and display texts around that. Two levels of checking exist side by side:
 * DateCalculator wants a day that exists in its month, while LooseValid lets day 31 through for
 * every month. The current date and time and the conversions to local time values go through the
 * platform clock.
 */
#include "core/dates.h"

#include <cstdio>

#include "platform/clock.h"

DateCalculator g_DateCalc;

namespace {

constexpr int kMaxDayNumber = 1095457;  // 3000-04-05

// Days since 0001-01-01 (day 1) without validation; the day may run past the month.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, so January and February belong to the year before and the
    // leap day comes last. 0001-01-01 gives y 0 and doy 306, and 306 - 305 is day 1.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 305;  // 0001-01-01 -> 1
}

// Inverse of DaysFromCivil on the same March-based year: day 1 gives z 306, yoe 0 and mp 10, which
// is January, so the year goes up by one and the result is 10101.
int CivilFromDays(std::int64_t n) {
    const std::int64_t z = n + 305;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const std::int64_t y = yoe + era * 400 + (m <= 2);
    return static_cast<int>(y * 10000 + m * 100 + d);
}

// The weak test of the weekday operations: the day is not checked against the month.
bool LooseValid(int date) {
    const int y = date / 10000, m = date % 10000 / 100, d = date % 100;
    return y >= 1900 && y <= 4000 && m >= 1 && m <= 12 && d >= 1 && d <= 31;
}

int LooseWeekday(int date) {
    // A day past the end of its month runs on into the next one: 20230231 counts as 3 March 2023
    // and gives 5, a Friday.
    const std::int64_t n = DaysFromCivil(date / 10000, date % 10000 / 100, date % 100);
    return static_cast<int>(n % 7);  // day 1 was a Monday
}

int StepWeekday(int date, int step) {
    // This is the strict check, so 20230231 gives 0 here although GetWeekday accepts it.
    const int n = g_DateCalc.DateToDayNumber(date);
    if (n == 0) return 0;
    std::int64_t k = n;
    // Steps at least once, so a weekday never returns itself: from Friday 20240105 a step of +1
    // passes Saturday and Sunday and stops on Monday 20240108.
    do {
        k += step;
    } while (k % 7 == 0 || k % 7 == 6);
    // The loop can run out of the supported range, so the bounds are tested after it: stepping
    // back from day 1 ends at -1 and gives 0.
    if (k < 1 || k > kMaxDayNumber) return 0;
    return CivilFromDays(k);
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static const int kLen[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return kLen[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int DateCalculator::DateToDayNumber(int date) const {
    if (date < 10101 || date > 30001231) return 0;
    const int y = date / 10000, m = date % 10000 / 100, d = date % 100;
    if (m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return 0;
    return static_cast<int>(DaysFromCivil(y, m, d));
}

int DateCalculator::DayNumberToDate(int dayNumber) const {
    if (dayNumber < 1 || dayNumber > kMaxDayNumber) return 0;
    return CivilFromDays(dayNumber);
}

int DateCalculator::AddDaysToDate(int date, int days, int backwards) const {
    if (date < 17000101) return 0;
    // 64 bits keep the negation below defined for the smallest int. A count of -5 with backwards
    // set becomes 5 days forwards.
    std::int64_t count = days;
    if (count < 0) {
        count = -count;
        backwards = !backwards;
    }
    if (count > 300000) return 0;
    const int n = DateToDayNumber(date);
    if (n == 0) return 0;  // an invalid date would otherwise shift from day 0
    const std::int64_t r = backwards ? n - count : n + count;
    if (r < 1 || r > kMaxDayNumber) return 0;
    return DayNumberToDate(static_cast<int>(r));
}

void DateIntToCTime(std::int64_t& out, int date) {
    const int y = date / 10000, m = date % 10000 / 100, d = date % 100;
    if (y <= 1900 || m < 1 || m > 12 || d < 1 || d > 31) {
        out = plat::Time();
        return;
    }
    plat::SystemTime st;
    st.wYear = static_cast<WORD>(y);
    st.wMonth = static_cast<WORD>(m);
    st.wDay = static_cast<WORD>(d);
    out = plat::FromLocal(st);
}

int CTimeToDateInt(std::int64_t t) {
    const plat::SystemTime st = plat::ToLocal(t);
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

int GetDaysBetween(int a, int b) {
    // Real dates count calendar days: local midnights are not 86400 s apart across
    // a daylight-saving change (China used it 1986-1991).
    const int na = g_DateCalc.DateToDayNumber(a), nb = g_DateCalc.DateToDayNumber(b);
    // A day number of 0 marks a date the calculator rejects, so both must be non-zero. Otherwise
    // DateIntToCTime may put the current time in place of a bad date, and the division drops any
    // part of a day.
    if (na != 0 && nb != 0) return na - nb;
    std::int64_t ta = 0, tb = 0;
    DateIntToCTime(ta, a);
    DateIntToCTime(tb, b);
    return static_cast<int>((ta - tb) / 86400);
}

int GetTodayDate() {
    const plat::SystemTime st = plat::Now();
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

int GetNowHHMMSS() {
    const plat::SystemTime st = plat::Now();
    return st.wHour * 10000 + st.wMinute * 100 + st.wSecond;
}

int GetNowSeconds() {
    const plat::SystemTime st = plat::Now();
    return st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
}

int GetWeekday(int date) { return LooseValid(date) ? LooseWeekday(date) : 0; }

// Stepping by calendar days rather than by 86400 s of local time, which skips or
// repeats a day across a daylight-saving change.
int GetPrevWeekday(int date) { return StepWeekday(date, -1); }
int GetNextWeekday(int date) { return StepWeekday(date, +1); }

int GetPrevCalendarDay(int date) {
    if (!LooseValid(date)) return 0;
    const int y = date / 10000, m = date % 10000 / 100, d = date % 100;
    // Only the first of a month needs the calendar: 20240301 gives 20240229, and 20240101 gives
    // 20231231.
    if (d > 1) return date - 1;
    if (m == 1) return (y - 1) * 10000 + 1231;
    return y * 10000 + (m - 1) * 100 + DaysInMonth(y, m - 1);
}

namespace {
// The day is ignored, so the period starts also work for a date whose last two digits are no real
// day.
bool PeriodValid(int date) {
    const int y = date / 10000, m = date % 10000 / 100;
    return y >= 1900 && y <= 4000 && m >= 1 && m <= 12;
}
}  // namespace

int GetMonthStartDate(int date) { return PeriodValid(date) ? date / 100 * 100 + 1 : 0; }

int GetQuarterStartDate(int date) {
    if (!PeriodValid(date)) return 0;
    const int y = date / 10000, m = date % 10000 / 100;
    // Each quarter moves the month by three, hence 300: for 20240515, (5 - 1) / 3 is 1, and 300 +
    // 101 gives 20240401.
    return y * 10000 + ((m - 1) / 3) * 300 + 101;
}

int GetYearStartDate(int date) { return PeriodValid(date) ? date / 10000 * 10000 + 101 : 0; }

int GetWeekEndDate(int date) {
    if (!LooseValid(date)) return 0;
    const int wd = LooseWeekday(date);
    if (wd == 0 || wd >= 5) return date;  // Friday, Saturday, Sunday
    int y = date / 10000, m = date % 10000 / 100, d = date % 100 + (5 - wd);
    const int len = DaysInMonth(y, m);
    // At most four days are added, so one carry is enough. Monday 20241230 becomes day 34, then
    // day 3 of month 13, and ends as 20250103.
    if (d > len) {
        d -= len;
        if (++m > 12) {
            m = 1;
            ++y;
        }
    }
    return y * 10000 + m * 100 + d;
}

const char* FormatMinuteOfDay(int minuteOfDay) {
    static char buf[32];
    // Hours wrap at midnight, so minute 1500 prints as 01:00; FormatSecondsOfDay does not wrap.
    std::snprintf(buf, sizeof buf, "%02d:%02d", (minuteOfDay / 60) % 24, minuteOfDay % 60);
    return buf;
}

const char* FormatSecondsOfDay(int secondOfDay) {
    static char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", secondOfDay / 3600, secondOfDay % 3600 / 60, secondOfDay % 60);
    return buf;
}

const char* FormatTimeHHMMSS(int hhmmss) {
    static char buf[48];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hhmmss / 10000, hhmmss % 10000 / 100, hhmmss % 100);
    return buf;
}

const char* FormatDuration(int seconds) {
    static char buf[48];
    // Smaller units are cut off and not rounded: 3599 seconds show as 59 minutes.
    if (seconds < 60)
        std::snprintf(buf, sizeof buf, "%d秒", seconds);
    else if (seconds < 3600)
        std::snprintf(buf, sizeof buf, "%d分", seconds / 60);
    else
        std::snprintf(buf, sizeof buf, "%d时%d分", seconds / 3600, seconds % 3600 / 60);
    return buf;
}

const char* FormatMonthDay(int date) {
    static char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d", date % 10000 / 100, date % 100);
    return buf;
}

const char* FormatDateWithSep(int date, char sep) {
    static char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%c%02d%c%02d", date / 10000, sep, date % 10000 / 100, sep, date % 100);
    return buf;
}

const char* FormatDateWeekday(int date) {
    static const char* const kDays[7] = {"日", "一", "二", "三", "四", "五", "六"};
    static char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d,%s", date / 10000, date % 10000 / 100, date % 100,
                  kDays[GetWeekday(date)]);
    return buf;
}
