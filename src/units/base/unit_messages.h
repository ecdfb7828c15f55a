#pragma once
// Numbers of the unit messages (UnitBase::ProcessMsg) and of the window messages
// between units and their host view. A unit message carries a 32-bit wParam and
// a 32-bit lParam: no pointer travels in them.
#include <cstdint>

#include "platform/types.h"

// ---- Handled by UnitBase for every unit ----
inline constexpr UINT UNIT_SET_RECT = 5;         // wParam x | y << 16, lParam width | height << 16
inline constexpr UINT UNIT_SET_STOCK = 5084;     // wParam running index in the low 16 bits
inline constexpr UINT UNIT_GET_STOCK = 5085;     // answers the running index (sign-extended)
inline constexpr UINT UNIT_SET_HISDATE = 5095;   // wParam YYYYMMDD, 0 = today
inline constexpr UINT UNIT_GET_HISDATE = 5096;

// ---- Answered by each unit class (the base answers 0) ----
inline constexpr UINT UNIT_PAINT = 15;            // wParam 1: ask for data first (5086 with lParam)
inline constexpr UINT UNIT_REQUEST_DATA = 5086;   // wParam a flag of the sender
inline constexpr UINT UNIT_QUOTE_CHANGED = 5088;  // re-read the current quote and repaint
inline constexpr UINT UNIT_STOCK_UPDATED = 2233;  // wParam running index whose quote changed
inline constexpr UINT UNIT_REPLY = 0xFCD;         // 4045: wParam reply kind, lParam 1 extended host
inline constexpr UINT UNIT_SELECT = 5136;         // a K-line unit was made active
inline constexpr UINT UNIT_POINTER_LEFT = 6162;   // the pointer moved into another unit
inline constexpr UINT UNIT_SET_PERIOD = 2249;     // K-line period code (0 5分钟 .. 4 日线 .. 7 1分钟 .. 11 年线)
inline constexpr UINT UNIT_SET_MAIN_INDICATOR = 2250;  // formula number of the main-chart indicator

// ---- Window messages to the host view ----
inline constexpr UINT UM_UNIT_FORWARD = 1174;  // wParam a unit message for the unit numbered lParam
inline constexpr UINT UM_UNIT_NOTIFY = 5087;   // wParam a code (3 period, 4 loading, 5 and 6 cursor), lParam unit number
// Posted by a unit to the composite view: show the instrument of wParam (a
// running index); lParam 1 also opens the extension area on its first tab.
inline constexpr UINT UM_UNIT_GOTO_STOCK = 0x87F;
// wParam: the address of a UnitGroupMessage; lParam: the sender's unit number.
// The custom-layout view hands the message to every unit linked with the sender.
inline constexpr UINT UM_UNIT_GROUP_MESSAGE = 0x1530;

// The record of UM_UNIT_GROUP_MESSAGE: seven 32-bit words. Window handles are
// counters of the platform layer and fit in 32 bits.
struct UnitGroupMessage {
    std::uint32_t hostWindow;
    std::uint32_t message;
    std::uint32_t wParam;
    std::int32_t lParam;
    std::uint32_t zero[3];
};
static_assert(sizeof(UnitGroupMessage) == 28);

// wParam and lParam of UNIT_SET_RECT.
constexpr UINT UnitRectWParam(int x, int y) { return MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)); }
constexpr int UnitRectLParam(int width, int height) {
    return static_cast<int>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height)));
}
