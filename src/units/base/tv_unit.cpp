/*
 * Draws frame lines and leaves the inside to DrawContent, which is empty here and runs with the
 * frame's font and pen still selected. Without an instrument neither frame nor content is drawn.
 */
#include "units/base/tv_unit.h"

#include "controls/draw_helper.h"
#include "core/user_options.h"
#include "platform/messages.h"
#include "units/base/unit_messages.h"

namespace {
constexpr int kFont = 6;
constexpr int kFramePen = 0;
}  // namespace

TV_UNIT::TV_UNIT(const UnitCreateInfo* info) : UnitBase(info) {}

void TV_UNIT::DrawContent(plat::Dc&) {}

void TV_UNIT::Paint(bool withFrame) {
    UnitCanvas canvas(*this);
    plat::Dc* dc = canvas.Dc();
    if (!dc || !withFrame)
        return;
    const int w = localRect.Width(), h = localRect.Height();
    plat::Font* oldFont = g_DrawHelper.SelectFont(dc, kFont);
    plat::Pen* oldPen = g_DrawHelper.SelectPen(dc, kFramePen);
    dc->MoveTo(0, 0);
    dc->LineTo(0, h);
    // With the quote column on the left the chart's right edge needs a line of its own.
    if (g_LeftHQInfo && !inLayoutView) {
        // Column w - 1 is the last one inside the rectangle.
        dc->MoveTo(w - 1, 0);
        dc->LineTo(w - 1, h);
    }
    dc->MoveTo(0, h);
    dc->LineTo(w, h);
    DrawContent(*dc);
    g_DrawHelper.RestorePen(dc, oldPen);
    g_DrawHelper.RestoreFont(dc, oldFont);
}

int TV_UNIT::ProcessMsg(UINT message, UINT wParam, int lParam) {
    // This looks at the instrument held before the message is handled, so an empty unit leaves
    // UNIT_SET_STOCK to the base alone.
    if (stockIndex == -1) {
        if (message == UNIT_PAINT) {
            Paint(false);
            return 1;
        }
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
    switch (message) {
    case UNIT_SET_STOCK:
        // The base runs first so that the data request follows the change of instrument.
        UnitBase::ProcessMsg(message, wParam, lParam);
        ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
        return 1;
    case UNIT_PAINT:
        // The request goes out before painting and passes through ProcessMsg, where a derived
        // class can act on it.
        if (wParam == 1)
            ProcessMsg(UNIT_REQUEST_DATA, static_cast<UINT>(lParam), 0);
        Paint(true);
        return 1;
    case WM_TIMER:
    case UNIT_REQUEST_DATA:
        return 1;  // shows nothing that needs data
    default:
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
}
