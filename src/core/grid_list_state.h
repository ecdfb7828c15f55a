#pragma once
// The snapshot of a quote grid's list that the grid hands to the composite
// views, the open-view registry and the custom-layout view: a header, then the
// rows' running indexes in their shown order. Copied whole as a block, so its
// layout is fixed. The composite view continues a grid's list past the rows the
// grid has loaded: its window starts at topRow and is drawnRows long, rowCount
// is the list's total and visibleRows the step of a page back.
#include <cstddef>
#include <cstdint>

inline constexpr int kGridListRows = 8000;

#pragma pack(push, 1)
struct GridListState {
    std::uint32_t valid;        // 1 for a snapshot
    std::uint32_t category;
    std::uint16_t sortColumnId;
    std::uint32_t topRow;
    std::uint32_t rowCount;
    std::uint32_t drawnRows;    // at most 80
    std::uint32_t visibleRows;
    std::uint32_t sortCode;     // 0 unsorted, 1 descending, 2 ascending
    std::uint32_t spare;
    std::uint16_t rows[kGridListRows];
};
#pragma pack(pop)
static_assert(sizeof(GridListState) == 16034);
static_assert(offsetof(GridListState, category) == 4);
static_assert(offsetof(GridListState, sortColumnId) == 8);
static_assert(offsetof(GridListState, topRow) == 10);
static_assert(offsetof(GridListState, rowCount) == 14);
static_assert(offsetof(GridListState, drawnRows) == 18);
static_assert(offsetof(GridListState, visibleRows) == 22);
static_assert(offsetof(GridListState, sortCode) == 26);
static_assert(offsetof(GridListState, spare) == 30);
static_assert(offsetof(GridListState, rows) == 34);
