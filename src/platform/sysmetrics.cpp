// Fixed system colours and metrics: the classic Windows 2000 scheme on a
// 1920x1080 screen with a 40-pixel task bar.
#include "platform/sysmetrics.h"

#include <array>

namespace plat {

namespace {

constexpr int kColours = 31;

constexpr std::array<COLORREF, kColours> kSysColours = {
    RGB(212, 208, 200),  // 0 scroll bar
    RGB(58, 110, 165),   // 1 desktop
    RGB(10, 36, 106),    // 2 active caption
    RGB(128, 128, 128),  // 3 inactive caption
    RGB(212, 208, 200),  // 4 menu
    RGB(255, 255, 255),  // 5 window
    RGB(0, 0, 0),        // 6 window frame
    RGB(0, 0, 0),        // 7 menu text
    RGB(0, 0, 0),        // 8 window text
    RGB(255, 255, 255),  // 9 caption text
    RGB(212, 208, 200),  // 10 active border
    RGB(212, 208, 200),  // 11 inactive border
    RGB(128, 128, 128),  // 12 application workspace
    RGB(10, 36, 106),    // 13 highlight
    RGB(255, 255, 255),  // 14 highlight text
    RGB(212, 208, 200),  // 15 button face
    RGB(128, 128, 128),  // 16 button shadow
    RGB(128, 128, 128),  // 17 grey text
    RGB(0, 0, 0),        // 18 button text
    RGB(212, 208, 200),  // 19 inactive caption text
    RGB(255, 255, 255),  // 20 button highlight
    RGB(64, 64, 64),     // 21 3-D dark shadow
    RGB(212, 208, 200),  // 22 3-D light
    RGB(0, 0, 0),        // 23 tooltip text
    RGB(255, 255, 225),  // 24 tooltip background
    RGB(181, 181, 181),  // 25 (unused slot)
    RGB(0, 0, 128),      // 26 hot-tracked item
    RGB(166, 202, 240),  // 27 gradient of the active caption
    RGB(192, 192, 192),  // 28 gradient of the inactive caption
    RGB(49, 106, 197),   // 29 menu highlight
    RGB(212, 208, 200),  // 30 menu bar
};

constexpr int kScreenW = 1920;
constexpr int kScreenH = 1080;
constexpr int kTaskBar = 40;

struct Metric {
    int index;
    int value;
};

constexpr Metric kMetrics[] = {
    {SM_CXSCREEN, kScreenW},
    {SM_CYSCREEN, kScreenH},
    {SM_CXVSCROLL, 16},
    {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, kScreenW},
    {SM_CYFULLSCREEN, kScreenH - kTaskBar - 19},
    {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},
    {SM_CXMIN, 112},
    {SM_CYMIN, 27},
    {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},
    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},
    {SM_CXSMSIZE, 12},
    {SM_CYSMSIZE, 15},
    {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},
    {SM_CXMAXTRACK, kScreenW + 12},
    {SM_CYMAXTRACK, kScreenH + 12},
    {SM_CXMAXIMIZED, kScreenW + 8},
    {SM_CYMAXIMIZED, kScreenH - kTaskBar + 8},
    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
    {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
    {SM_CXVIRTUALSCREEN, kScreenW},
    {SM_CYVIRTUALSCREEN, kScreenH},
    {SM_CMONITORS, 1},
};

}  // namespace

COLORREF GetSysColor(int index) {
    if (index < 0 || index >= kColours) return RGB(0, 0, 0);
    return kSysColours[static_cast<std::size_t>(index)];
}

Brush* GetSysColorBrush(int index) {
    static std::array<Brush, kColours>* brushes = [] {
        auto* b = new std::array<Brush, kColours>;
        for (int i = 0; i < kColours; ++i) (*b)[static_cast<std::size_t>(i)].CreateSolidBrush(kSysColours[static_cast<std::size_t>(i)]);
        return b;
    }();
    if (index < 0 || index >= kColours) index = COLOR_WINDOWTEXT;
    return &(*brushes)[static_cast<std::size_t>(index)];
}

int GetSystemMetrics(int index) {
    for (const Metric& m : kMetrics)
        if (m.index == index) return m.value;
    return 0;
}

Rect ScreenRect() { return Rect{0, 0, kScreenW, kScreenH}; }
Rect WorkArea() { return Rect{0, 0, kScreenW, kScreenH - kTaskBar}; }
int ScreenDpi() { return 96; }

}  // namespace plat
