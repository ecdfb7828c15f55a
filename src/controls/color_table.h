#pragma once
// The colour schemes and the layout of the active colour table. The schemes are
// loaded and saved by the application (app/color_scheme.h); they live here because
// every painter, the option pages and the charts read them and sit below app/.
//
// A scheme is 36 words. In the active table g_ColorTable (core/globals.h) words
// 0-20 are slots 4-24, words 21-31 slots 26-36, and slots 0-3 hold words 34, 35,
// 32, 33. Slots 25 and 37 are not written by a scheme switch.
#include "core/globals.h"
#include "platform/types.h"

inline constexpr int kSchemeWords = 36;
inline constexpr int kMaxColorSchemes = 20;

extern COLORREF g_ColorSchemes[kMaxColorSchemes][kSchemeWords];
extern int g_ColorSchemeCount;   // schemes in use: 3..20 from the file, 7 when built in
extern int g_CurrentScheme;      // index of the scheme in use
extern COLORREF g_CurrentSchemeColors[kSchemeWords];  // the applied scheme, in scheme order

// Slot of the active table that holds scheme word w (0-35); -1 for other words.
constexpr int SchemeWordSlot(int word) {
    if (word >= 0 && word <= 20) return word + 4;
    if (word >= 21 && word <= 31) return word + 5;
    switch (word) {
        case 34: return 0;
        case 35: return 1;
        case 32: return 2;
        case 33: return 3;
        default: return -1;
    }
}
static_assert(SchemeWordSlot(0) == 4 && SchemeWordSlot(20) == 24 && SchemeWordSlot(21) == 26 &&
              SchemeWordSlot(31) == 36 && SchemeWordSlot(34) == 0 && SchemeWordSlot(33) == 3);

// Scheme word w as the active table holds it (0 for a word outside 0-35).
inline COLORREF SchemeColor(int word) {
    const int slot = SchemeWordSlot(word);
    return slot < 0 ? 0 : g_ColorTable[slot];
}

// Copies a scheme into g_CurrentSchemeColors and the active table (no repaint,
// no rebuild of the drawing objects).
void CopySchemeToActiveTable(const COLORREF (&scheme)[kSchemeWords]);

// Built-in colour set 0-5: fills words 0-18 and 21-35; words 19 and 20 are left
// as they were. A set outside 0-5 changes nothing.
void GetDefaultColorSet(int set, COLORREF (&words)[kSchemeWords]);
