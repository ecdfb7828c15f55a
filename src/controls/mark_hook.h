#pragma once
// The text marks of instruments live in the blocks subsystem, above the
// controls; the tooltips reach them through this hook, which that subsystem
// registers at start-up.
#include <string>

#include "platform/types.h"

struct InstrumentRecord;

// 1 with `out` set when the instrument carries a text mark, else 0 (out unchanged).
using StockMarkTextFn = int (*)(std::string& out, const InstrumentRecord* instrument, BOOL shortText,
                                BOOL withTitle);

void SetStockMarkTextHook(StockMarkTextFn fn);  // null restores the default
int CallStockMarkText(std::string& out, const InstrumentRecord* instrument, BOOL shortText, BOOL withTitle);
