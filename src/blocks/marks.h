#pragma once
// Instrument marks kept in "mark.dat" of the user folder: [MARK] holds the mark
// number of each marked instrument, [TIP] the text of the text mark (number 7).
// Keys are the market as two digits and the code ("%02d#%s" for extended instruments).
#include <string>

#include "core/records.h"
#include "platform/types.h"

inline constexpr int kTextMark = 7;

// "mark.dat" key of an instrument.
std::string MarkKey(const InstrumentRecord& instrument);

// 0 with `out` unchanged unless the instrument carries the text mark. Otherwise
// the text ("#$" become line breaks; the name when no text is stored), read
// into a buffer of 1000 (shortText) or 10000 characters, and with withTitle led
// by name, "(", code, ")" and the hint line.
int GetStockMarkText(std::string& out, const InstrumentRecord* instrument, BOOL shortText, BOOL withTitle);
