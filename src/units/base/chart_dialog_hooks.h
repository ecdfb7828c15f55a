#pragma once
// Dialogs a chart opens that other folders own: the history-day recall and the
// range statistics. Their owners install the functions; until one does, the
// call is kept in the log below, so what a chart asked for can be seen.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/bar_records.h"

struct InstrumentRecord;
namespace plat {
class Window;
}

struct ChartDialogHooks {
    // Runs the history-day dialog modally for a day of an instrument.
    std::function<void(int runningIndex, std::uint32_t date, plat::Window* view)> openHistoryDay;
    // Runs the range-statistics dialog modally over bars from..to.
    std::function<void(const InstrumentRecord* r, const BarRecord* bars, int barCount, int from, int to, int period,
                       plat::Window* view)>
        openRangeStats;

    struct HistoryDayCall {
        int runningIndex;
        std::uint32_t date;
        plat::Window* view;
    };
    struct RangeStatsCall {
        int barCount, from, to, period;
    };
    std::vector<HistoryDayCall> historyDayCalls;  // calls no owner took
    std::vector<RangeStatsCall> rangeStatsCalls;
};
ChartDialogHooks& GetChartDialogHooks();
// Calls the installed function, or logs the call.
void OpenHistoryDay(int runningIndex, std::uint32_t date, plat::Window* view);
void OpenRangeStats(const InstrumentRecord* r, const BarRecord* bars, int barCount, int from, int to, int period,
                    plat::Window* view);
