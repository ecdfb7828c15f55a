/*
 * Draws small texts, instrument marks and a zooming frame on a device context, and turns marks and
 * prices into colours of the active table. The text functions select a font through g_DrawHelper
 * and put the old one back before they return. The hook behind SetMarkTipHook is the one piece of
 * state kept here: DrawStockMark calls it after painting mark 7, so it has to be set before the
 * painting for a tip to be registered.
 */
#include "controls/ui_helpers.h"

#include <algorithm>
#include <cstdarg>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "platform/thread.h"
#include "platform/window.h"

namespace {

// A function-local static is built at the first call, so setting the hook does not depend on the
// order in which files initialise their statics.
MarkTipHook& TipHook() {
    static MarkTipHook hook;
    return hook;
}

// The scheme's main text colour (word 9).
COLORREF MainTextColor() { return g_ColorTable[13]; }

}  // namespace

COLORREF GetMarkColor(int mark) {
    switch (mark) {
        case 1:
        case 4: return 0xFFFF00;
        case 2:
        case 5: return g_ColorTable[7];
        case 3:
        case 6: return g_ColorTable[18];
        default: return g_ColorTable[36];
    }
}

COLORREF GetUpDownColor(float value, float reference) {
    const float up = value - reference;
    const float down = reference - value;
    // Whatever passes neither test counts as level: 10.00005 against 10 does, and so does a NaN.
    if (static_cast<double>(up) > 0.0001) return g_ColorTable[31];
    if (static_cast<double>(down) > 0.0001) return g_ColorTable[32];
    return g_ColorTable[33];
}

void SetMarkTipHook(MarkTipHook hook) { TipHook() = std::move(hook); }

plat::Size DrawStockMark(plat::Size* size, const InstrumentRecord* rec, plat::Dc* dc, int x, int y,
                         plat::Point tipOffset, const char* tipText) {
    plat::Size s{};
    if (rec != nullptr && rec->mark != 0 && dc != nullptr) {
        const int mark = rec->mark;
        s = g_DrawHelper.DrawMark(dc, x, y, mark, GetMarkColor(mark));
        if (mark == 7 && TipHook()) {
            const plat::Size t = dc->GetTextExtentPoint32("T");
            // With x = 100, y = 20 and a "T" of 7 by 12 pixels the spot is (90, 18) to (117, 34)
            // before tipOffset moves it.
            plat::Rect hot{x - 10, y - 2, x + t.cx + 10, y + t.cy + 2};
            hot.Offset(tipOffset.x, tipOffset.y);
            // The call runs on a copy, so a hook that replaces itself through SetMarkTipHook does
            // not destroy the function being executed.
            const MarkTipHook hook = TipHook();
            hook(hot, tipText ? tipText : "");
        }
    }
    if (size) *size = s;
    return s;
}

void DrawHKOnlyNotice(plat::Dc* dc, const plat::Rect& rect) {
    if (dc == nullptr) return;
    plat::Font* old = g_DrawHelper.SelectFont(dc, 9);
    g_DrawHelper.DrawTextStr(dc, rect, MainTextColor(), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                             "暂时只提供香港股票报价服务");
    g_DrawHelper.RestoreFont(dc, old);
}

void DrawInsetText(plat::Dc* dc, const plat::Rect& rect, const char* fmt, ...) {
    if (dc == nullptr) return;
    std::va_list args;
    va_start(args, fmt);
    const std::string text = FormatDrawTextV(fmt, args);
    va_end(args);
    plat::Font* old = g_DrawHelper.SelectFont(dc, 12);
    plat::Rect inner = rect;
    inner.Inflate(-6, -6);
    // DT_CALCRECT draws nothing and rewrites the rectangle it gets, so a copy is measured and
    // inner keeps the available space.
    plat::Rect measure = inner;
    const UINT flags = DT_WORDBREAK | DT_NOPREFIX;
    dc->DrawText(text, &measure, flags | DT_CALCRECT);
    const int h = measure.Height();
    plat::Rect place = inner;
    // Text 40 high in a space of 100 starts 30 below the top; text that is too high starts at the
    // top edge.
    if (h < inner.Height()) place.top = inner.top + (inner.Height() - h) / 2;
    dc->SetTextColor(MainTextColor());
    dc->DrawText(text, &place, flags);
    g_DrawHelper.RestoreFont(dc, old);
}

void DrawCenteredText(plat::Dc* dc, const plat::Rect& rect, const char* fmt, ...) {
    if (dc == nullptr) return;
    std::va_list args;
    va_start(args, fmt);
    const std::string text = FormatDrawTextV(fmt, args);
    va_end(args);
    plat::Font* old = g_DrawHelper.SelectFont(dc, 12);
    plat::Rect r = rect;
    dc->SetTextColor(MainTextColor());
    dc->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    g_DrawHelper.RestoreFont(dc, old);
}

void AnimateZoomRect(plat::Window* window, const plat::Rect& first, const plat::Rect& second) {
    if (window == nullptr || !window->IsWindow()) return;
    plat::Dc* dc = window->GetDC();
    if (dc == nullptr) return;
    const int saved = dc->SaveDC();
    // Under XOR this value turns pixels of slot 9 into slot 4 and back, and drawing the same frame
    // twice restores what was there.
    const COLORREF colour = g_ColorTable[4] ^ g_ColorTable[9];
    dc->SetROP2(R2_XORPEN);
    dc->SelectStockObject(NULL_BRUSH);

    const bool grow = first.Width() <= second.Width();
    // Integer division can leave the last frame up to 5 pixels short: 60 pixels make six moves of
    // 10, 55 make six of 9. An edge that would have to move the other way gets 0 and stays put.
    auto sixth = [](int d) { return std::max(0, d / 6); };
    // Per-step moves of left, top, right, bottom (outwards when growing, inwards when shrinking).
    const int dl = grow ? sixth(first.left - second.left) : sixth(second.left - first.left);
    const int dt = grow ? sixth(first.top - second.top) : sixth(second.top - first.top);
    const int dr = grow ? sixth(second.right - first.right) : sixth(first.right - second.right);
    const int db = grow ? sixth(second.bottom - first.bottom) : sixth(first.bottom - second.bottom);
    const int sign = grow ? 1 : -1;

    plat::Rect cur = first;
    plat::Rect prev{};
    for (int step = 0; step < 6; ++step) {
        cur.left -= sign * dl;
        cur.top -= sign * dt;
        cur.right += sign * dr;
        cur.bottom += sign * db;
        // Redrawing the previous frame erases it; the first step has none to erase.
        if (step > 0) g_DrawHelper.DrawColorBoxRect(dc, &prev, colour, PS_SOLID, 1);
        g_DrawHelper.DrawColorBoxRect(dc, &cur, colour, PS_SOLID, 1);
        prev = cur;
        plat::Sleep(15);
    }
    g_DrawHelper.DrawColorBoxRect(dc, &prev, colour, PS_SOLID, 1);
    dc->RestoreDC(saved);
    window->ReleaseDC(dc);
}

COLORREF GetPriceColor(float price, float reference) {
    const double p = price, r = reference;
    return SchemeColor(p > r + 0.0003 ? 3 : p < r - 0.0003 ? 6 : 5);
}
