#pragma once
// The 融资融券 member list: running indexes of the instruments open to margin
// trading. The block loader fills it with the style blocks; until it does the
// list is empty and no instrument is a member.
#include <cstdint>
#include <vector>

bool IsMarginStock(int runningIndex);
// Replaces the list (the block loader; tests).
void SetMarginStockList(std::vector<std::int16_t> members);
const std::vector<std::int16_t>& GetMarginStockList();
