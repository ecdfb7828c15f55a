#pragma once
// The simulated host's answers to the remaining main-host requests: order
// statistics lists, day quotes, details, tick-by-tick lists, downloads, day statistics, unit data, ranking boards, basic-data (F10)
// texts and the frame-driven lists. Every body is laid out as the terminal's
// decoders read it, from the synthetic market's instruments and prices.
#include <cstdint>
#include <optional>
#include <vector>

namespace hostsim {

class SyntheticMarket;
struct HostSession;
struct SynthInstrument;

// nullopt for codes this family does not serve.
std::optional<std::vector<std::uint8_t>> AnswerThird(const SyntheticMarket& market, HostSession& session,
                                                     const std::vector<std::uint8_t>& request);

// Deterministic figures the answers are built from (tests compare with them).
// Main-force events of either kind that exist now (ids 0 .. count-1).
std::uint32_t MarketEventCount();
// Length of an instrument's whole basic-data document of a category.
std::uint32_t F10DocumentLength();
// Bytes of the document from offset (at most n).
std::vector<std::uint8_t> F10DocumentBytes(const SynthInstrument& s, int category, std::uint32_t offset,
                                           std::uint32_t n);
// The day bars 4045 serves for [from, to]: the weekdays before today and today
// after its close, prices in the instrument's units.
struct DownloadDay {
    int date = 0;
    std::int64_t open = 0, high = 0, low = 0, close = 0;
    std::uint32_t volume = 0;
};
std::vector<DownloadDay> DownloadDays(const SyntheticMarket& market, const SynthInstrument& s, int from, int to);
// Total of the 4043 data pieces of a kind.
inline constexpr std::uint32_t kDataPieceTotal = 100000;

}  // namespace hostsim
