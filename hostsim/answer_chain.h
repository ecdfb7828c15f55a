#pragma once
// The request families the simulated host serves beyond the login exchange and
// the core quote and minute requests: each family lives in its own file and is
// listed once in answer_chain.cpp.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace hostsim {

class SyntheticMarket;
struct HostSession;

// nullopt: not this family's code.
using Answerer = std::optional<std::vector<std::uint8_t>> (*)(const SyntheticMarket& market, HostSession& session,
                                                              const std::vector<std::uint8_t>& request);

// Tried in order for codes the core switch does not serve.
std::span<const Answerer> ExtraAnswerers();

}  // namespace hostsim
