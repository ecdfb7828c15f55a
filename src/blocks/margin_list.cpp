/*
 * Holds one shared member list that SetMarginStockList replaces as a whole. IsMarginStock searches
 * it from the front, so the members need no order.
 */
#include "blocks/margin_list.h"

#include <algorithm>

namespace {
std::vector<std::int16_t>& Members() {
    static std::vector<std::int16_t> members;
    return members;
}
}  // namespace

bool IsMarginStock(int runningIndex) {
    const std::vector<std::int16_t>& m = Members();
    return std::find(m.begin(), m.end(), runningIndex) != m.end();
}

void SetMarginStockList(std::vector<std::int16_t> members) { Members() = std::move(members); }

const std::vector<std::int16_t>& GetMarginStockList() { return Members(); }
