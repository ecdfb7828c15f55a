/*
 * Keeps one process-wide set of dialog functions and looks it up at each call, so an owner
 * installed later takes effect from the next call, while calls logged earlier are not replayed.
 */
#include "units/base/chart_dialog_hooks.h"

ChartDialogHooks& GetChartDialogHooks() {
    static ChartDialogHooks hooks;
    return hooks;
}

void OpenHistoryDay(int runningIndex, std::uint32_t date, plat::Window* view) {
    ChartDialogHooks& h = GetChartDialogHooks();
    if (h.openHistoryDay)
        h.openHistoryDay(runningIndex, date, view);
    else
        h.historyDayCalls.push_back({runningIndex, date, view});
}

void OpenRangeStats(const InstrumentRecord* r, const BarRecord* bars, int barCount, int from, int to, int period,
                    plat::Window* view) {
    ChartDialogHooks& h = GetChartDialogHooks();
    // The log keeps four numbers only, not the record, bars or view.
    if (h.openRangeStats)
        h.openRangeStats(r, bars, barCount, from, to, period, view);
    else
        h.rangeStatsCalls.push_back({barCount, from, to, period});
}
