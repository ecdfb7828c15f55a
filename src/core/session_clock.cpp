#include "core/session_clock.h"

#include <algorithm>
#include <cstdint>

#include "core/dates.h"
#include "core/globals.h"
#include "platform/clock.h"

TradingSessions g_SessionTimesSZ = kDefaultSessions;
TradingSessions g_SessionTimesSH = kDefaultSessions;
int g_HostLoginSeconds = 0;
int g_LocalLoginSeconds = 0;
int g_ExtHostTimeOffset = 0;

void ResetSessionClock() {
    g_SessionTimesSZ = kDefaultSessions;
    g_SessionTimesSH = kDefaultSessions;
    g_HostLoginSeconds = 0;
    g_LocalLoginSeconds = 0;
    g_ExtHostTimeOffset = 0;
}

void GetMarketSessions(int market, TradingSessions* out) {
    if (out != nullptr) *out = market == 0 ? g_SessionTimesSZ : g_SessionTimesSH;
}

int GetSessionMinuteIndex(int m, const TradingSessions* s) {
    const int o1 = s->t[0], c1 = s->t[1], o2 = s->t[2], c2 = s->t[3];
    const int o3 = s->t[4], c3 = s->t[5], o4 = s->t[6], c4 = s->t[7];
    const int full1 = c1 - o1, full2 = full1 + (c2 - o2), full3 = full2 + (c3 - o3);
    if (m <= o1) return 1;
    if (m < c1) return m - o1 + 1;
    if (m < o2) return full1;  // the lunch break keeps the last morning index
    if (m < c2) return full1 + (m - o2) + 1;
    if (m < o3) return full2;
    if (m < c3) return full2 + (m - o3) + 1;
    if (m < o4) return full3;
    if (m >= c4) return full3 + (c4 - o4);
    return full3 + (m - o4) + 1;
}

int GetSessionMinutes(const TradingSessions* s) {
    int total = 0;
    for (int i = 0; i < 4; ++i) total += s->Close(i) - s->Open(i);
    return total;
}

int GetCurrentMinuteIndex(const TradingSessions* s) {
    if (g_CodeTablesStale == 1) return GetSessionMinutes(s);
    return GetSessionMinuteIndex(GetMinuteOfDay(0), s);
}

int GetSessionCount(const TradingSessions* s) {
    int n = 0;
    while (n < 4 && s->Open(n) != s->Close(n)) ++n;
    return n;
}

int GetSessionOfMinuteIndex(const TradingSessions* s) {
    const int i = GetCurrentMinuteIndex(s);
    int total = 0;
    for (int j = 0; j < 4; ++j) {
        const int len = s->Close(j) - s->Open(j);
        if (len == 0 || i <= total + len) return j;
        total += len;
    }
    return 4;
}

int FindSessionOfMinute(int m, const TradingSessions* s) {
    for (int i = 0; i < 4; ++i) {
        const int o = s->Open(i), c = s->Close(i);
        if (o == c || (o <= m && m <= c)) return i;
    }
    return 4;
}

int GetMinutesPerBar(int periodKind, int userMinutes) {
    static const int kMinutes[10] = {5, 15, 30, 60, 1, 1, 1, 1, 10, 10};
    int p = 1;
    if (periodKind == 8)
        p = userMinutes;
    else if (periodKind >= 0 && periodKind < 10)
        p = kMinutes[periodKind];
    return p < 1 ? 1 : p;  // a bad user setting must not divide by zero
}

namespace {
int CeilDiv(int a, int b) { return a <= 0 ? a / b : (a + b - 1) / b; }
}  // namespace

int GetIntradayBarCount(int periodKind, const TradingSessions* s, int userMinutes) {
    return CeilDiv(GetCurrentMinuteIndex(s), GetMinutesPerBar(periodKind, userMinutes));
}

int GetBarsPerDay(int periodKind, const TradingSessions* s, int userMinutes) {
    return CeilDiv(GetSessionMinutes(s), GetMinutesPerBar(periodKind, userMinutes));
}

int GetBarIndexOfMinute(int minuteOfDay, int periodKind, const TradingSessions* s, int userMinutes) {
    return CeilDiv(GetSessionMinuteIndex(minuteOfDay, s), GetMinutesPerBar(periodKind, userMinutes));
}

int MinuteIndexToTime(int barIndex, int minutesPerBar, const TradingSessions* s) {
    const int o1 = s->t[0], c1 = s->t[1], o2 = s->t[2], c2 = s->t[3];
    const int o3 = s->t[4], c3 = s->t[5], o4 = s->t[6], c4 = s->t[7];
    long long t = (static_cast<long long>(barIndex) + 1) * minutesPerBar + o1;
    if (t >= c1) t += o2 - c1;
    if (t >= c2) t += o3 - c2;
    if (t >= c3) t += o4 - c3;
    return static_cast<int>(std::min<long long>(t, c4));
}

namespace {

// Seconds of a shifted day into the time fields; the hour is not wrapped at 24.
int ApplyShift(plat::SystemTime& st, long long t) {
    constexpr long long kMax = 65535LL * 3600 + 3599;  // what the hour field holds
    t = std::clamp(t, 0LL, kMax);
    st.wHour = static_cast<WORD>(t / 3600);
    st.wMinute = static_cast<WORD>(t % 3600 / 60);
    st.wSecond = static_cast<WORD>(t % 60);
    return st.wHour * 60 + st.wMinute;
}

long long SecondOfDay(const plat::SystemTime& st) { return st.wHour * 3600LL + st.wMinute * 60 + st.wSecond; }

}  // namespace

int GetAdjustedLocalTime(plat::SystemTime& out) {
    out = plat::Now();
    if (g_MainHostOnline && g_HostLoginSeconds != 0)
        return ApplyShift(out, SecondOfDay(out) - g_LocalLoginSeconds + g_HostLoginSeconds);
    return out.wHour * 60 + out.wMinute;
}

int GetAdjustedLocalTimeExt(plat::SystemTime& out) {
    out = plat::Now();
    if (g_MainHostOnline && g_ExtHostTimeOffset != 0)
        return ApplyShift(out, SecondOfDay(out) + g_ExtHostTimeOffset);
    return out.wHour * 60 + out.wMinute;
}

int GetMinuteOfDay(int useExtended) {
    plat::SystemTime st;
    return useExtended ? GetAdjustedLocalTimeExt(st) : GetAdjustedLocalTime(st);
}

int GetAdjustedDate() {
    plat::SystemTime st;
    GetAdjustedLocalTime(st);
    return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

int IsPreOpenTime() {
    const int m = GetMinuteOfDay(0);
    return m >= 521 && m < 560 ? 1 : 0;
}

int IsInMorningAuctionWindow() {
    if (g_CodeTablesStale == 1) return 0;
    const int m = GetMinuteOfDay(0);
    return m >= 551 && m < 575 ? 1 : 0;
}

int IsNearTradingTime(int marginMinutes) {
    if (g_CodeTablesStale == 1) return 0;
    const std::int16_t m = static_cast<std::int16_t>(GetMinuteOfDay(0));
    for (int i = 0; i < 4; ++i) {
        const int open = std::min(g_SessionTimesSZ.Open(i), g_SessionTimesSH.Open(i));
        const int close = std::max(g_SessionTimesSZ.Close(i), g_SessionTimesSH.Close(i));
        const auto lo = static_cast<std::int16_t>(open - marginMinutes);
        const auto hi = static_cast<std::int16_t>(close + marginMinutes);
        if (lo <= m && m <= hi) return 1;
    }
    return 0;
}

int IsSlowNetAfterHours() { return !IsNearTradingTime(18) && g_NetCondition == 0 ? 1 : 0; }

int GetLastTradingDate() {
    if (g_CodeTablesStale == 0 && GetMinuteOfDay(0) < 946) return GetPrevWeekday(g_DataDate);
    return g_DataDate;
}

namespace {
constexpr int kKindToOrder[12] = {1, 2, 3, 4, 5, 6, 7, 0, 8, 9, 10, 11};
constexpr int kKindToMenu[12] = {1, 2, 3, 4, 6, 7, 8, 0, 5, 9, 10, 11};
// In display order.
constexpr const char* kPeriodNames[12] = {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线",
                                          "周线",  "月线",  "多分钟", "多日线", "季线",   "年线"};

int Inverse(const int (&table)[12], int value, int unknown) {
    for (int k = 0; k < 12; ++k)
        if (table[k] == value) return k;
    return unknown;
}
}  // namespace

bool IsValidPeriodKind(int kind) { return static_cast<unsigned>(kind) < 12; }

int PeriodKindToOrder(int kind) { return IsValidPeriodKind(kind) ? kKindToOrder[kind] : 5; }
int PeriodOrderToKind(int order) { return Inverse(kKindToOrder, order, 4); }
int PeriodKindToMenuOrder(int kind) { return IsValidPeriodKind(kind) ? kKindToMenu[kind] : 6; }
int PeriodMenuOrderToKind(int menuOrder) { return Inverse(kKindToMenu, menuOrder, 4); }

const char* GetPeriodName(int kind, const char* fallback) {
    return IsValidPeriodKind(kind) ? kPeriodNames[kKindToOrder[kind]] : fallback;
}

bool IsLongPeriod(int /*stockType*/, int kind) {
    return kind == 5 || kind == 6 || kind == 9 || kind == 10 || kind == 11;
}

int GetPeriodUnit(int kind) {
    if (kind == 9) return g_DayNNum;
    if (kind == 8) return g_MinNNum;
    return 1;
}
