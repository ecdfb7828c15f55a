#pragma once
// Where the current moment lies in a market's trading day: session tables,
// 1-based minute indexes, bar counts of minute periods, the clock shifted to the
// quote host's time, fixed time windows and the numbering of period kinds.
#include <cstdint>

#include "platform/types.h"

#pragma pack(push, 1)
// Up to four open/close pairs in minutes of the day; a pair with open == close
// ends the list and unused pairs repeat the last close. Login replies carry it.
struct TradingSessions {
    std::int16_t t[8];  // open1, close1, open2, close2, open3, close3, open4, close4

    int Open(int pair) const { return t[pair * 2]; }
    int Close(int pair) const { return t[pair * 2 + 1]; }
};
#pragma pack(pop)
static_assert(sizeof(TradingSessions) == 16);

inline constexpr TradingSessions kDefaultSessions{{570, 690, 780, 900, 900, 900, 900, 900}};

extern TradingSessions g_SessionTimesSZ;  // market 0
extern TradingSessions g_SessionTimesSH;  // market 1

// Host clock, written by the login replies: the main host's second of day at
// login (0: unknown) and the local second of day at that moment; the extended
// host's offset in seconds (host minus local; 0: none).
extern int g_HostLoginSeconds;
extern int g_LocalLoginSeconds;
extern int g_ExtHostTimeOffset;

// Resets the tables and the host clock to their start values (start-up and tests).
void ResetSessionClock();

// Sessions and minute indexes.
void GetMarketSessions(int market, TradingSessions* out);
int GetSessionMinuteIndex(int minuteOfDay, const TradingSessions* s);
int GetSessionMinutes(const TradingSessions* s);
int GetCurrentMinuteIndex(const TradingSessions* s);
int GetSessionCount(const TradingSessions* s);
int GetSessionOfMinuteIndex(const TradingSessions* s);
int FindSessionOfMinute(int minuteOfDay, const TradingSessions* s);
// Minutes per bar of a period kind: the user minutes for kind 8, else the table
// (kinds without a table entry count 1); never below 1.
int GetMinutesPerBar(int periodKind, int userMinutes);
int GetIntradayBarCount(int periodKind, const TradingSessions* s, int userMinutes);
int GetBarsPerDay(int periodKind, const TradingSessions* s, int userMinutes);
int GetBarIndexOfMinute(int minuteOfDay, int periodKind, const TradingSessions* s, int userMinutes);
// Minute of day at the end of 0-based bar `barIndex`; a session's close moves to
// the next session's open.
int MinuteIndexToTime(int barIndex, int minutesPerBar, const TradingSessions* s);

// Host-adjusted clock. The date fields stay as read and the hour may reach 24 or
// more (callers rely on it); a shift before midnight stops at 00:00:00.
// Both return the minute of day of the result.
int GetAdjustedLocalTime(plat::SystemTime& out);
int GetAdjustedLocalTimeExt(plat::SystemTime& out);
int GetMinuteOfDay(int useExtended);
int GetAdjustedDate();

// Fixed windows of the main-host clock.
int IsPreOpenTime();
int IsInMorningAuctionWindow();
int IsNearTradingTime(int marginMinutes);
int IsSlowNetAfterHours();
int GetLastTradingDate();

// Period kinds (0 5分钟 .. 4 日线 .. 7 1分钟 .. 11 年线).
int PeriodKindToOrder(int kind);
int PeriodOrderToKind(int order);
int PeriodKindToMenuOrder(int kind);
int PeriodMenuOrderToKind(int menuOrder);
const char* GetPeriodName(int kind, const char* fallback);
bool IsValidPeriodKind(int kind);
bool IsLongPeriod(int stockType, int kind);
int GetPeriodUnit(int kind);
