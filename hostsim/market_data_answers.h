#pragma once
// The simulated host's answers to the listed quotes (1342, 1397), order queues
// (1319), ticks (1327, 4037, 4021, 4038), past minutes (4020, 4075, 4036) and bars
// (1321, 1323), laid out as the terminal's reply decoders read them.
#include <cstdint>
#include <optional>
#include <vector>

#include "hostsim/synthetic_market.h"

namespace hostsim {

std::optional<std::vector<std::uint8_t>> AnswerMarketData(const SyntheticMarket& market, HostSession& session,
                                                          const std::vector<std::uint8_t>& request);

// What the answers are built from, for tests that check the decoded values.
struct SynthTick {
    std::uint16_t minute = 0;  // minute of day
    std::int64_t price = 0;    // instrument units (hundredths, thousandths for 3 decimals)
    std::uint32_t volume = 0;
    std::uint32_t trades = 0;
    std::uint16_t flags = 0;
};
// The day's ticks in time order: today (date 0) up to the simulated clock, or a
// whole past day.
std::vector<SynthTick> DayTicks(const SyntheticMarket& market, const SynthInstrument& s, int date);

struct SynthBar {
    std::uint32_t date = 0;  // YYYYMMDD, or day part and minute of day for minute periods
    std::int64_t open = 0, high = 0, low = 0, close = 0;  // thousandths
    std::uint32_t volume = 0;
    float amount = 0;
    std::uint16_t up = 0, down = 0;  // index bars
};
// All bars of a period kind (multiplier for 8 and 9), oldest first.
std::vector<SynthBar> PeriodBars(const SyntheticMarket& market, const SynthInstrument& s, int period, int multiplier);

// Days of history the host keeps for every instrument.
inline constexpr int kSynthHistoryDays = 400;
// Past days of minute bars.
inline constexpr int kSynthMinuteDays = 10;

}  // namespace hostsim
