#pragma once
// Trade lists a test sets for an instrument and a date in place of the
// synthetic ones, and the paging rule both hosts apply to trade lists: a request
// names `start`, the number of trades counted back from the newest that the
// client already holds, and gets at most `count` trades before them in
// ascending time; an empty list once start reaches the total.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/synthetic_market.h"

namespace hostsim {

struct ListedTick {
    std::uint16_t minute = 0;  // minute of day
    std::int64_t price = 0;    // main host: the instrument's units; extended host: thousandths
    std::int64_t volume = 0;   // as the terminal reads it (an index's quantity before the x 100)
    std::int64_t trades = 0;   // the second quantity
    std::uint16_t flags = 0;   // the direction word
};

struct TickList {
    std::vector<ListedTick> ticks;  // ascending time
    float prevClose = 0;            // 0: the host's own value
    std::int32_t closingOpenInterest = 0;
};

// Date 0 is today. Lists stay set until cleared (process-wide; tests clear them).
void SetTickList(int market, const std::string& code, int date, TickList list);
std::optional<TickList> FindTickList(int market, const std::string& code, int date);
void ClearTickLists();

// [from, to) of the page.
void TickPage(std::size_t total, std::int64_t start, int count, std::size_t& from, std::size_t& to);

// Trade-list bodies of the main host: today's (1327, 4037: u16 count, then the
// trades) and a date's (4021, 4038: u16 count, f32 previous close, the trades).
// The second quantity is written when withCount is set.
std::vector<std::uint8_t> MainTickBody(const SynthInstrument& s, const std::vector<ListedTick>& ticks,
                                       bool withCount);
std::vector<std::uint8_t> MainHisTickBody(const SynthInstrument& s, const std::vector<ListedTick>& ticks,
                                          float prevClose, bool withCount);

// Trade-list bodies of the extended host: 9212 and 9222 (key, u32 start, u16
// count, 16-byte trades) and 9224 (key, u32 start, f32 bits of the previous
// close at +14, the closing open interest at +18, four zero bytes, u16 count).
std::vector<std::uint8_t> ExtTickBody(int market, const std::string& code, std::uint32_t start,
                                      const std::vector<ListedTick>& ticks, bool chartForm, float prevClose,
                                      std::int32_t closingOpenInterest);

}  // namespace hostsim
