#include "hostsim/answer_chain.h"

#include <array>

namespace hostsim {

namespace {
// One line per family.
const Answerer kAnswerers[] = {
    nullptr,
};
}  // namespace

std::span<const Answerer> ExtraAnswerers() { return std::span<const Answerer>(kAnswerers); }

}  // namespace hostsim
