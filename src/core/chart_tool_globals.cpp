/*
 * Gives the shared chart state its start values, all zero.
 */
#include "core/chart_tool_globals.h"

int g_NoAutoRestart = 0;
int g_ViewPageFlag = 0;
BarRecord g_HistoryDayBar{};
float g_HistoryDayRefPrice = 0;
