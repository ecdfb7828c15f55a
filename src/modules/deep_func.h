#pragma once
// The pattern-matching module's entry (形态匹配选股): null unless the module is
// loaded. It receives the chosen bars in the formula engine's 35-byte layout
// and shows its own results.
#include <cstdint>

struct InstrumentRecord;

using DeepFunc = int (*)(int market, const InstrumentRecord* r, const char* name, int mode, const std::uint8_t* bars,
                         int length, int flags, int* out, int period, int reserved);
extern DeepFunc g_pfnDeepFunc;
