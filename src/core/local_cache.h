#pragma once
// Cache files of the home folder that spare the host: day-bar caches ("cache\",
// "ds_cache\"), multi-day intraday caches (".zst"), one-day intraday caches (".dfz",
// the exchanges' ".tfz"), the change maps and the checks that local data suffice.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/bar_records.h"
#include "core/records.h"

struct HWND__;
using HWND = HWND__*;

inline constexpr int kIntradayDayBytes = 39000;   // 1500 minute records of 26 bytes
inline constexpr int kIntradayRecordBytes = 39008;
inline constexpr int kTfzBlockBytes = 6240;       // 240 minute records
inline constexpr std::uint32_t kBarCacheComplete = 1000;

const char* GetCacheExtension(int period);
// "" when the code cannot name a file of its folder.
std::string BarCachePath(const char* code, int market, int period);
std::string IntradayCachePath(const char* code, int market);  // ".zst"

int ReadBarCache(const char* code, int market, BarRecord* out, int max, int period, int block);
void WriteBarCache(const char* code, int market, const BarRecord* bars, int count, int period, int block);

// A day is stored as 39,000 bytes (".zst", ".dfz") or 6,240 bytes (".tfz"); data
// holds dataBytes of them, the rest of the block is written as zeros. Always 1.
int WriteIntradayCache(const InstrumentRecord* r, const void* data, std::size_t dataBytes, int count, int date,
                       const std::uint32_t* dayValue, std::uint32_t value);
// Copies at most capacity bytes of the stored day to out, never more.
int ReadIntradayCache(const InstrumentRecord* r, void* out, std::size_t capacity, int date, std::uint32_t* dayValue,
                      std::uint32_t expected);

void ClearLocalCaches();
int CheckLocalDataComplete(HWND parent, int extended, int fiveMinute, int noticeOnly);
int CheckExportDayFile(int market, const char* code, int date);
void ApplyChangeMaps(std::int16_t szCount, std::int16_t shCount, InstrumentRecord* sz, InstrumentRecord* sh);
