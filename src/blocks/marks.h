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

inline constexpr int kMaxMark = 10;

// Stores the instrument's mark 0..10 in "mark.dat" and in its record's mark
// byte; 0 removes it. 0 for a null instrument, a mark outside 0..10 or a file
// that cannot be written (the record then keeps its mark).
int SetStockMark(InstrumentRecord* instrument, int mark);
// The text mark (7) with its text; line breaks are kept as "#$".
int SetStockMarkText(InstrumentRecord* instrument, const std::string& text);
