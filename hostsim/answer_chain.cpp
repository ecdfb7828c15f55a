#include "hostsim/answer_chain.h"

#include <array>

#include "hostsim/file_answers.h"
#include "hostsim/intraday_answers.h"
#include "hostsim/market_data_answers.h"
#include "hostsim/third_answers.h"

namespace hostsim {

namespace {
// One line per family.
const Answerer kAnswerers[] = {
    nullptr,
    AnswerFiles,
    AnswerMarketData,
    AnswerThird,
    AnswerIntraday,
};
}  // namespace

std::span<const Answerer> ExtraAnswerers() { return std::span<const Answerer>(kAnswerers); }

}  // namespace hostsim
