#pragma once
// 区间统计 of the K-line chart: open, high, low and close of a run of bars, its
// volume, amount, weighted average, change, amplitude and turnover. On day-based
// periods of the two exchanges the run follows two date pickers, and three
// buttons hand its dates to the period ranking, the block ranking and the
// pattern-matching module.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/bar_records.h"
#include "platform/dialog.h"

struct InstrumentRecord;

// What the dialog hands on to folders it cannot include. Until one is
// installed, the call is recorded.
struct IntervalStatHooks {
    // The period-ranking dialog, run modally with start and end (YYYYMMDD).
    std::function<void(int start, int end)> openPeriodRank;
    // The report view's initial page (set to 0 before a new one opens).
    std::function<void(int page)> setReportInitialPage;
    // The hot-block report of a report view: recompute for the two times.
    std::function<void(plat::Window* view, std::int64_t start, std::int64_t end, int skipCheck)> setHotBlockRange;

    struct Call {
        std::string name;
        std::int64_t a = 0, b = 0;
        int c = 0;
    };
    std::vector<Call> calls;
};
IntervalStatHooks& GetIntervalStatHooks();
void ResetIntervalStatHooks();

class IntervalStatDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 505;
    static constexpr UINT kStartId = 1354, kEndId = 1355, kOpenId = 1356, kHighId = 1357, kLowId = 1358,
                          kCloseId = 1359, kVolumeId = 1360, kAmountId = 1361, kChangeId = 1362,
                          kAmplitudeId = 1363, kTurnoverId = 1364, kCountId = 1366, kAverageId = 1416;
    static constexpr UINT kStartPickerId = 1237, kEndPickerId = 1238;
    static constexpr UINT kPatternId = 41, kPeriodRankId = 40, kBlockRankId = 1859;

    IntervalStatDlg();

    void SetData(const InstrumentRecord* r, const BarRecord* bars, int count, int first, int last, int periodKind);

    // -1: the chart adjustment option (TQType) says; 0 or 1 as given.
    int adjusted = -1;

    int DayBased() const { return dayBased_; }
    int First() const { return first_; }
    int Last() const { return last_; }

protected:
    BOOL OnInitDialog() override;
    plat::Brush* OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) override;

private:
    void Compute(int first, int last);
    void ShowResults();
    float BarTurnover(std::uint32_t date, double volume, double multiplier) const;
    LRESULT OnDateChange();
    void OnPeriodRank();
    void OnBlockRank();
    void OnPatternMatch();
    int PickerDate(UINT id) const;
    void SetPickerDate(UINT id, int date);

    const InstrumentRecord* instrument_ = nullptr;
    const BarRecord* bars_ = nullptr;
    int count_ = 0, first_ = 0, last_ = 0, period_ = 4;
    int dayBased_ = 0, index_ = 0;
    // The bounded result texts.
    char start_[20] = {}, end_[20] = {}, name_[20] = {}, open_[20] = {}, high_[20] = {}, low_[20] = {},
         close_[20] = {}, average_[20] = {}, amount_[20] = {}, volume_[20] = {}, turnover_[20] = {},
         change_[20] = {}, changePct_[20] = {}, amplitude_[20] = {}, amplitudePct_[20] = {};
    int bars_n_ = 0;
};

// Opens the dialog over bars first..last of the chart (the K-line unit's 1143
// and Space); the unit clears its marks and repaints afterwards.
void RunIntervalStatDialog(const InstrumentRecord* r, const BarRecord* bars, int barCount, int first, int last,
                           int periodKind, plat::Window* view);
