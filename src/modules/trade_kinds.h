#pragma once
// Which instruments trade actions are offered for, and the grid-trading state
// the charts draw their grid lines from. UI thread only.
#include <cstdint>

struct InstrumentRecord;

// Shares, funds, bonds and warrants of the two exchanges; indexes, local
// instruments and the extended markets are not traded through the bridge.
bool IsTradableKind(const InstrumentRecord* r);

// Grid trading: 0 off, 1 on, and the number of grid lines (1..9, 0 while off).
extern std::uint16_t g_GridTradeMode;
extern std::uint16_t g_GridTradeLines;
