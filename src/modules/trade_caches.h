#pragma once
// The trading side's cache files: the position records (96 bytes, the
// instrument code first) and the code cache with its 1024-byte head. No trading
// module is built, so no cache is written: both give 0 records.
#include <cstdint>

inline constexpr int kTradePositionSize = 96;
inline constexpr int kTradeCodeCacheHead = 1024;

#pragma pack(push, 1)
struct TradePositionRecord {
    char code[7];  // NUL-terminated
    std::uint8_t rest[kTradePositionSize - 7];
};
#pragma pack(pop)
static_assert(sizeof(TradePositionRecord) == kTradePositionSize);

// At most `max` records into out; their number.
int ReadTradePositionCache(TradePositionRecord* out, int max);
// At most `max` code records (out may be null) and the head; their number.
int ReadTradeCodeCache(void* out, int max, std::uint8_t (&head)[kTradeCodeCacheHead]);
