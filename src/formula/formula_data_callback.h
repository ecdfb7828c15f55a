#pragma once
// The one door through which the formula engine, the information library and
// the modules read the terminal's data: bars of every period, quotes, finance,
// share capital, signal series, category lists and terminal state, named by a
// data kind 0..133. Keeps no state between calls.
#include <cstdint>
#include <functional>
#include <string>

#include "libs/calc/calc_interface.h"
#include "libs/calc/calc_records.h"
#include "platform/types.h"

struct InstrumentRecord;

// code, market: the instrument; kind: what is asked; buffer: the caller's
// memory; count: records wanted (-1: a size or count); from, to: dates (all
// zero: not given); flag, param: kind-specific. Returns records written, a size,
// a running index or 1; 0 when nothing was produced; -1 without a store or for
// an instrument the store does not hold.
long FormulaDataCallback(const char* code, short market, short kind, void* buffer, short count,
                         calc::tag_NTime from, calc::tag_NTime to, unsigned char flag, unsigned long param);

// The engine's record sizes of the kinds the callback writes itself.
inline constexpr int kCalcQuoteLongSize = 161;   // kind 102
inline constexpr int kCalcQuoteShortSize = 103;  // kind 104
inline constexpr int kCalcFinanceSize = 201;     // kind 105
inline constexpr int kCalcListEntrySize = 15;    // kinds 106-112: market, code, name
inline constexpr int kCalcRangeListHead = 2201;  // kinds 107-112
inline constexpr int kCalcRangeItemsMax = 100;
inline constexpr int kCalcRangeMembersMax = 8000;

// What the callback reads of the layers above it (the frame, the views, the
// K-line unit). Registered by the application at start-up; each default does
// the least: no active view, no window rectangles.
struct FormulaDataHooks {
    // Running index of the active view's instrument, -1 when none (kind 124).
    std::function<int()> activeViewStock;
    // The main window's and the active view's rectangles in screen pixels
    // (kinds 128, 133); false when there is none.
    std::function<bool(plat::Rect*)> mainWindowRect;
    std::function<bool(plat::Rect*)> activeViewRect;
    // Asks the active composite view's K-line unit for its 57-byte record
    // (kind 123); false without a current composite view.
    std::function<bool(std::uint8_t (&record)[57])> klineState;
    // The instrument's block colour (kind 120); default: scheme word 29.
    std::function<COLORREF(const InstrumentRecord*)> blockColour;
    // Information-mine count at a running index 0..9999 (kind 120); default none.
    std::function<int(int index)> infoMineCount;
    // Kind 122: the product tag of the account calls, the logged-in account
    // text, and whether the word at byte 32 of the state flags is set.
    std::function<std::string()> productTag;
    std::function<std::string()> userAccount;
    std::function<bool()> stateFlagWord32;
};
FormulaDataHooks& GetFormulaDataHooks();
