#pragma once
// Local bar files under the data folder: exchange day files (".day", prices as
// integers), extended day files and exchange 5-minute files (".lc5", floats), the
// readers that aggregate them into any period, and the writers that merge
// downloaded bars into them.
//
// Period kinds: 0 5分钟, 1 15分钟, 2 30分钟, 3 60分钟, 4 日线, 5 周线, 6 月线,
// 7 1分钟, 8 多分钟, 9 多日线, 10 季线, 11 年线.
#include <cstdint>
#include <string>

#include "core/bar_records.h"
#include "core/records.h"

class StockDataManager;

// File paths; "" when the code cannot name a file of its folder.
std::string DayFilePath(int market, const char* code);      // exchange or extended form by market
std::string MinuteFilePath(int market, const char* code);   // exchange 5-minute file

// The most bars a chart shows (its counts are 16-bit): the whole-file readers
// below read at most this many of the newest records, whatever a file's size.
inline constexpr int kMaxChartBars = 32767;

// Readers. Out arrays are caller-owned and hold `max` bars; each returns the
// number of bars written (never more than max).
int ReadBarFile(StockDataManager& sdm, const InstrumentRecord* r, BarRecord* out, int max, int period, int n);
int ReadBars(StockDataManager& sdm, InstrumentRecord* r, BarRecord* out, int max, int period, QuoteRecord* quote,
             int* flag, int n);
// Day bars (ascending) to long-period bars; returns the number of periods filled,
// at most max (the oldest periods when there are more).
int AggregateDayBars(StockDataManager& sdm, const BarRecord* days, BarRecord* out, int max, int count, int period,
                     const char* code, int market, int n);
int EstimateBarCount(StockDataManager& sdm, const InstrumentRecord* r, int period, int n);
int ReadRecentBars(StockDataManager& sdm, InstrumentRecord* r, BarRecord* out, int count, int period, int skip,
                   int n);
int ReadBarsInRange(StockDataManager& sdm, InstrumentRecord* r, BarRecord* out, int max, int from, int to,
                    int period, int n);

// Period key of a day for the long periods; the date itself for other periods.
int PeriodKeyOfDate(int period, int date);

// Day part of a minute bar's date to YYYYMMDD.
int MinuteDayToDate(std::uint16_t part);
int GetLastDayFileDate(const char* path, int extended);
int GetLastMinuteFileDate(int* incomplete);
int GetDayFileDateRange(int market, const char* code, int* firstDate);
int GetDaysToLastDayFileDate(int date, int extended);

// Writers: bars in file form, ascending. 1 saved or nothing to do, 0 failed or
// cancelled. Only period 4 (day) and 0 (5-minute) write.
int SaveDayBars(const InstrumentRecord* r, const BarRecord* bars, int count, int period);
int SaveMinuteBars(const InstrumentRecord* r, const BarRecord* bars, int count, int period);
// The day writer for a known path (exchange or extended form).
int SaveDayBarsToFile(const std::string& path, const BarRecord* bars, int count);

// Registers the readers as the store's readBars hook over g_pStockDataManager.
void InstallBarReaders();
