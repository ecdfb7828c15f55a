#pragma once
// The chart snapshot: what the K-line chart last put here for the formula
// engine's data callback (the current instrument, its price and first bid and
// ask, and the last values of the main-chart indicator's first six lines).
// The K-line unit fills it on unit message 5098; the callback reads it right
// after. UI thread only.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct ChartSnapshot {
    std::uint8_t market;
    char code[20];    // at most 19 characters and a zero
    float price;      // the current price
    float bidPrice;   // the first bid
    float askPrice;   // the first ask
    float values[6];  // at the last bar
};
#pragma pack(pop)
static_assert(sizeof(ChartSnapshot) == 57);
static_assert(offsetof(ChartSnapshot, code) == 1 && offsetof(ChartSnapshot, price) == 21 &&
              offsetof(ChartSnapshot, bidPrice) == 25 && offsetof(ChartSnapshot, askPrice) == 29 &&
              offsetof(ChartSnapshot, values) == 33);

extern ChartSnapshot g_ChartSnapshot;
