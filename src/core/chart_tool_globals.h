#pragma once
// Program-wide state the K-line charts share with the history-day dialog, the
// connection code and the composite view.
#include <cstdint>

#include "core/bar_records.h"

// Set while a modal formula editor runs: a host connection lost meanwhile must
// not restart the program.
extern int g_NoAutoRestart;
// The fixed composite view last showed the flash chart page of its intraday
// screen (Enter on a chart then opens 闪电走势图).
extern int g_ViewPageFlag;
// The day the history-day dialog recalls and its reference price (previous
// close, or a future's previous settlement).
extern BarRecord g_HistoryDayBar;
extern float g_HistoryDayRefPrice;
