#pragma once
// Price-adjusted bar series: picks the adjustment routine that fits the
// instrument and the period, splits minute arrays at the turn of the year and
// rebuilds long-period bars from adjusted day bars.
#include "core/bar_records.h"
#include "core/records.h"

class StockDataManager;

// bars[0 .. count-1] filled by the caller, first = 0, last = count - 1; modes
// 1, 3 forward, 2, 4 backward. Answers the new count (count except offline for
// long periods).
int AdjustBars(StockDataManager& store, InstrumentRecord* r, BarRecord* bars, int first, int last, int count,
               int mode, int period);
// Replaces each long bar by the one rebuilt from the adjusted day bars of its
// period; the newest is kept when `complete` is 0.
void MergeAdjustedDayBars(const InstrumentRecord* r, BarRecord* bars, int count, const BarRecord* days, int m,
                          int period, int complete, int type);
// Long-period bars built from adjusted day bars without the host; answers the
// number of bars copied into `bars` (the newest at most `count`).
int AggregateAdjustedDays(BarRecord* bars, int count, const BarRecord* days, int m, int period, int index);
