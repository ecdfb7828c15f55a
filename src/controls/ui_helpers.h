#pragma once
// The small drawing helpers of the shared UI utilities: mark and rise/fall
// colours from the active colour table, the instrument mark after a name, and
// notices and inset texts. All drawing goes through g_DrawHelper: select its font
// by index, draw, restore.
#include <functional>
#include <string>

#include "controls/draw_helper.h"
#include "core/records.h"
#include "platform/dc.h"
#include "platform/types.h"

namespace plat {
class Window;
}

// Kinds 1 and 4 cyan, 2 and 5 slot 7, 3 and 6 slot 18, any other slot 36.
COLORREF GetMarkColor(int mark);
// Slot 31 (rise) when value - reference > 0.0001, slot 32 (fall) when
// reference - value > 0.0001, else slot 33 (level).
COLORREF GetUpDownColor(float value, float reference);

// The tooltip manager takes the hot spot of a "T" mark (rectangle in the
// window's coordinates, tip text). Set while the tooltip manager exists.
using MarkTipHook = std::function<void(const plat::Rect& hotSpot, const std::string& text)>;
void SetMarkTipHook(MarkTipHook hook);

// The instrument's mark glyph at (x, y); its size in *size and as the result,
// (0, 0) for no mark or no instrument. For mark 7 the hot spot (x - 10, y - 2) to
// (x + width of "T" + 10, y + height of "T" + 2), moved by tipOffset, goes to the
// tooltip manager with tipText.
plat::Size DrawStockMark(plat::Size* size, const InstrumentRecord* rec, plat::Dc* dc, int x, int y,
                         plat::Point tipOffset = {}, const char* tipText = nullptr);

// "暂时只提供香港股票报价服务" in font 9 and the main text colour, centred on one line.
void DrawHKOnlyNotice(plat::Dc* dc, const plat::Rect& rect);
// Formatted text in font 12 and the main text colour, word-wrapped and centred
// vertically in the rectangle shrunk by 6 pixels on every side.
void DrawInsetText(plat::Dc* dc, const plat::Rect& rect, const char* fmt, ...)
    QOVA_PRINTF(3, 4);
// Formatted text in font 12 and the main text colour, centred on one line.
void DrawCenteredText(plat::Dc* dc, const plat::Rect& rect, const char* fmt, ...)
    QOVA_PRINTF(3, 4);

// A zooming frame drawn with XOR on the window in 6 steps, 15 ms apart, from the
// first rectangle towards the second; nothing is left on the window afterwards.
void AnimateZoomRect(plat::Window* window, const plat::Rect& first, const plat::Rect& second);

// Colour word 3 (rising) when price - reference > 0.0003, word 6 (falling) when
// reference - price > 0.0003, else word 5 (level).
COLORREF GetPriceColor(float price, float reference);
