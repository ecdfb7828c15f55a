#pragma once
// Calendar arithmetic on YYYYMMDD dates and hhmmss / minute / second times of day.
// Every invalid input gives 0; callers test for it.
#include <cstdint>

// Proleptic Gregorian day numbers (0001-01-01 is day 1). Stateless; one global
// object because the formula templates share it.
class DateCalculator {
public:
    // 0 unless 10101 <= date <= 30001231 with a real month and day.
    int DateToDayNumber(int date) const;
    // 0 unless 1 <= dayNumber <= 1095457 (3000-04-05).
    int DayNumberToDate(int dayNumber) const;
    // date shifted by `days` (backwards when the flag is set; a negative count
    // flips the direction). 0 below 17000101, for |days| > 300000 or an invalid date.
    int AddDaysToDate(int date, int days, int backwards) const;
};
extern DateCalculator g_DateCalc;

// Local time values (seconds since 1970, local calendar of the process).
// Local midnight of the date; the current time for year <= 1900, month not
// 1-12 or day not 1-31.
void DateIntToCTime(std::int64_t& out, int date);
int CTimeToDateInt(std::int64_t t);
// Whole days from b to a, positive when a is later.
int GetDaysBetween(int a, int b);
int GetTodayDate();
int GetNowHHMMSS();
int GetNowSeconds();

// 0 Sunday .. 6 Saturday; 0 for an invalid date (year 1900-4000, month 1-12, day 1-31).
int GetWeekday(int date);
// Nearest earlier / later Monday-to-Friday date (no holiday list). 0 when invalid.
int GetPrevWeekday(int date);
int GetNextWeekday(int date);
int GetPrevCalendarDay(int date);
int GetMonthStartDate(int date);
int GetQuarterStartDate(int date);
int GetYearStartDate(int date);
// Friday of the week for Monday to Thursday; Friday to Sunday unchanged.
int GetWeekEndDate(int date);

// Short texts; each returns its own static buffer, overwritten by its next call.
const char* FormatMinuteOfDay(int minuteOfDay);
const char* FormatSecondsOfDay(int secondOfDay);
const char* FormatTimeHHMMSS(int hhmmss);
const char* FormatDuration(int seconds);
const char* FormatMonthDay(int date);
const char* FormatDateWithSep(int date, char sep);
const char* FormatDateWeekday(int date);

// Helpers shared with the session clock.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
