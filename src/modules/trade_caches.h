#pragma once
// The trading side's cache files in the user folder: the position records
// (96 bytes, the instrument code first) and the code cache, a 1024-byte head
// (its first six i32 values are the report-search settings) followed by code
// records. The trading client writes them; the terminal only reads. A missing
// file gives no records (and a zero head); a partial record at the end is not read.
#include <cstdint>

inline constexpr int kTradePositionSize = 96;
inline constexpr int kTradeCodeCacheHead = 1024;
inline constexpr int kTradeCodeRecordSize = 32;  // code[7], market byte, the rest the client's
inline constexpr const char* kTradePositionFile = "trade\\positions.dat";
inline constexpr const char* kTradeCodeCacheFile = "trade\\codes.dat";

#pragma pack(push, 1)
struct TradePositionRecord {
    char code[7];  // NUL-terminated
    std::uint8_t rest[kTradePositionSize - 7];
};
#pragma pack(pop)
static_assert(sizeof(TradePositionRecord) == kTradePositionSize);

// At most `max` records into out; their number.
int ReadTradePositionCache(TradePositionRecord* out, int max);
// At most `max` code records of kTradeCodeRecordSize bytes (out may be null:
// only the head is wanted) and the head; the number of records copied.
int ReadTradeCodeCache(void* out, int max, std::uint8_t (&head)[kTradeCodeCacheHead]);
