#include "modules/trade_caches.h"

#include <cstring>

int ReadTradePositionCache(TradePositionRecord*, int) { return 0; }

int ReadTradeCodeCache(void*, int, std::uint8_t (&head)[kTradeCodeCacheHead]) {
    std::memset(head, 0, sizeof head);
    return 0;
}
