#pragma once
// Grid orders placed from intraday charts: one shared list for all charts. The
// trading functions append to it; the value scales keep every mark of the
// chart's instrument inside the price pane.
#include <cstddef>
#include <cstdint>
#include <vector>

#pragma pack(push, 1)
struct GridOrderMark {
    std::uint8_t market;
    char code[14];            // the instrument's code; bytes 10..13 zero
    std::uint16_t orderKind;  // as the trading module answered the order
    float price;
};
#pragma pack(pop)
static_assert(sizeof(GridOrderMark) == 21);
static_assert(offsetof(GridOrderMark, code) == 1 && offsetof(GridOrderMark, orderKind) == 15 &&
              offsetof(GridOrderMark, price) == 17);

extern std::vector<GridOrderMark> g_GridOrderMarks;
