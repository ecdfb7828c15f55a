#pragma once
// The colour schemes of "scheme.dat" in the user folder (ini form, section
// [Color]) and the switch of the active colour table. The scheme state itself
// is in controls/color_table.h.
//
//   SchemeNum=<count>        fewer than 3: the seven built-in schemes are used
//   CurrentScheme=<index>
//   SchemeName<i>=<name>     at most 19 bytes (GBK)
//   Scheme<i>=<hex>          the 144-byte record, two upper-case hex digits a
//                            byte, then two of the checksum (low byte of the sum)
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/color_table.h"

// One scheme as the file stores it: 36 little-endian words.
#pragma pack(push, 1)
struct ColorSchemeRecord {
    std::uint8_t word[kSchemeWords][4];
};
#pragma pack(pop)
static_assert(sizeof(ColorSchemeRecord) == 144);
static_assert(offsetof(ColorSchemeRecord, word) == 0);

ColorSchemeRecord EncodeColorScheme(const COLORREF (&words)[kSchemeWords]);
void DecodeColorScheme(const ColorSchemeRecord& rec, COLORREF (&words)[kSchemeWords]);

// Names of the seven built-in schemes, by index.
extern const char* const kBuiltInSchemeNames[7];

// g_HomePath + "scheme.dat".
std::string ColorSchemeFile();

// Start-up: reads the file (or builds the seven built-in schemes) and fills the
// active table from the current scheme without repainting. What was wrong with
// the file is listed in ColorSchemeLoadProblems().
void LoadColorSchemes();
const std::vector<std::string>& ColorSchemeLoadProblems();

// Writes count, current index, names and schemes, replacing the file once
// (through a temporary file; its other lines survive). A file whose entries could
// not be read at load is first kept as "scheme.dat.bak". False (with the reason)
// when it fails.
bool SaveColorSchemes(std::string* error = nullptr);

// Makes scheme n the active one: the active table, the drawing helper's objects,
// then the views (the active view only, invalidated without erasing,
// when repaintCurrentOnly is set and the current view is valid; otherwise every
// registered open view). An index outside 0-19 changes nothing.
void ApplyColorScheme(int scheme, int repaintCurrentOnly);
