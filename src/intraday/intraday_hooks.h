#pragma once
// What the intraday chart asks of the subsystems above it and of the dialogs
// that later issues build. Each hook does the least its callers need until the
// subsystem named in its comment registers the real one at start-up.
// ResetIntradayHooks() puts every hook back (start-up, tests).
#include <cstdint>
#include <functional>
#include <vector>

class ZST_UNIT;

// The range of a range-statistics dialog: two points of the chart, each a day
// (days back from today, 0 = today) and a minute of day.
struct RangeStatRequest {
    ZST_UNIT* unit = nullptr;
    int stockIndex = -1;
    std::uint32_t date = 0;        // the chart's date: its history date, else the data date
    int endDaysBack = 0;
    int endMinute = 0;
    int startDaysBack = 0;
    int startMinute = 0;
    int pastDays = 1;              // of the multi-day pair the chart follows
    friend bool operator==(const RangeStatRequest&, const RangeStatRequest&) = default;
};

struct IntradayHooks {
    // True while the main frame's view-switcher pop-up is up (Tab is then the
    // view's). Registered by the main frame; default: never up.
    std::function<bool()> viewSwitcherShown;
    // Runs the range-statistics dialog modally over the chart. Registered by
    // "Intraday range statistics"; the default records the request
    // (RecordedRangeStatRequests) and opens nothing.
    std::function<void(const RangeStatRequest&)> openRangeStat;
};

IntradayHooks& GetIntradayHooks();
void ResetIntradayHooks();
// What the default range-statistics hook was given since the last reset.
const std::vector<RangeStatRequest>& RecordedRangeStatRequests();
