/*
 * Defines the one shared snapshot, zeroed until the chart fills it.
 */
#include "formula/chart_snapshot.h"

ChartSnapshot g_ChartSnapshot{};
