#pragma once
// The simulated host's answers to the intraday chart's lower-pane requests:
// minute counts (1307), the minute series (1308), the call auction (1385), the
// order-book minutes (1380, 1381) and the order statistics (1391, 1392, 1393).
// Every list runs up to the current minute of the simulated clock and is
// deterministic from the market's seed and the instrument's code.
#include <cstdint>
#include <optional>
#include <vector>

namespace hostsim {

class SyntheticMarket;
struct HostSession;
struct SynthInstrument;

// nullopt for codes this family does not serve.
std::optional<std::vector<std::uint8_t>> AnswerIntraday(const SyntheticMarket& market, HostSession& session,
                                                        const std::vector<std::uint8_t>& request);

// What the answers carry, for tests that compare decoded values.
// 1307: bid and ask sums of minute i (an index: advancing and declining counts).
std::uint32_t SynthBidSum(const SyntheticMarket& mk, const SynthInstrument& s, int minuteIndex);
std::uint32_t SynthAskSum(const SyntheticMarket& mk, const SynthInstrument& s, int minuteIndex);
// 1385: the auction steps from 9:15 every 20 seconds up to the clock (at most 31).
inline constexpr int kSynthAuctionStepSeconds = 20;
int SynthAuctionSteps();

}  // namespace hostsim
