// Lines drawn on today's intraday chart: mouse positions to line records (minute
// slots and prices) and back, the rubber band, painting, hit tests, dragging and
// the line commands, over the drawn-line store.
//
// Pixel points are kept local to the unit; they gain the unit's origin only
// when a figure is XOR-drawn on the view's window.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "controls/chart_cursors.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "intraday/zst_line_tools.h"
#include "intraday/zst_unit.h"
#include "intraday/zst_user_lines.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/line_browser_dlg.h"
#include "kline/drawing/line_properties_dlg.h"
#include "kline/drawing/line_rubber_band.h"
#include "kline/drawing/text_tool_dlg.h"
#include "platform/dc.h"
#include "platform/window.h"

namespace {

// Sentinel row number for the line being placed, which lives in the unit's drawing record and not
// in the store. It is negative, so a test of row >= 0 tells stored rows from it.
constexpr int kNewRow = -10;
constexpr const char kPricePaneKey[] = "ZST_PX";
constexpr int kCmdChooseNone = 4105, kCmdDelete = 4126, kCmdBrowse = 4149, kCmdHideAll = 4150,
               kCmdEdit = 4151, kCmdLast = 4151;

HWND HwndOf(const plat::Window* w) { return w ? w->hwnd() : nullptr; }

// The minute slots of the line mapping: L, R, minutes per day and the offset.
struct MinuteAxis {
    // The slots span left to right in pixels. The first visible slot is minute offset, and n slots
    // fill the width.
    int left = 0, right = 0, n = 0, offset = 0;
};

MinuteAxis AxisOf(const ZST_UNIT& u) {
    MinuteAxis a;
    a.left = u.layout.chartLeft;
    a.right = u.layout.chartRight;
    a.n = u.sessionMinutes;
    // With several days on the chart, today's full session is squeezed into the last column, so
    // just the left edge moves. Otherwise a chart that is neither extended nor whole-day shows
    // half a session at a time.
    if (u.overlays.multiDayOn) {
        a.left = u.TodayColumnLeft();
    } else if (!u.isExtended && !u.data.wholeDay) {
        a.n /= 2;
        // The view flips to the second half once the records outgrow the first. With 240 session
        // minutes n is 120, and the 121st record sets offset to 120, so both mappings shift at
        // that moment.
        if (u.data.recordCount > a.n) a.offset = a.n;
    }
    return a;
}

plat::Rect PricePane(const ZST_UNIT& u) {
    return plat::Rect{u.layout.chartLeft, u.layout.priceTop, u.layout.chartRight, u.layout.priceBottom};
}

// Leaves out the leftmost pixel column of the pane. The min keeps the rectangle from turning
// inside out when the pane has no width.
plat::Rect ClipOf(const plat::Rect& pane) {
    return plat::Rect{std::min(pane.left + 1, pane.right), pane.top, pane.right, pane.bottom};
}

// Accepts the sentinel or an index inside the store. It does not look at whether the stored row is
// live.
bool RowExists(int row) { return row == kNewRow || (row >= 0 && row < g_DrawLineStore.GetCount()); }

// Resolves a row number to its record, or null when the number is out of range. The pointer for a
// stored row points into the store's own array, so writes through it change the stored line
// directly.
DrawLineRecord* RowRecord(ZST_UNIT& u, int row) {
    if (row == kNewRow) return &u.drawing.record;
    DrawLineRecord* rows = nullptr;
    const int n = g_DrawLineStore.GetLines(&rows);
    return row >= 0 && row < n && rows ? &rows[row] : nullptr;
}

// A row counts as live while its rowId equals its own index. Painting and hit testing both skip
// rows that fail this.
bool IsLive(const DrawLineRecord& r, int i) { return r.rowId == i; }

// The store rows of the instrument (any chart), by the store's index.
const std::vector<int>& InstrumentRows(const InstrumentRecord* s) { return g_DrawLineStore.RowsOf(s); }

// The instrument index covers lines of any chart, so period and pane key must match as well before
// a line belongs to this one.
bool OfChart(const DrawLineRecord& r, const InstrumentRecord* s) {
    return r.period == kIntradayLinePeriod && std::strncmp(r.indicator, kPricePaneKey, sizeof r.indicator) == 0 &&
           IsLineOfInstrument(r, s);
}

bool SingleAnchorMark(int tool) {
    return tool == kToolText || tool == kToolUpMark || tool == kToolDownMark || tool == kToolFixedText;
}

// Relies on the regression tool ids being consecutive, from the band to the plain line.
bool IsRegression(int tool) { return tool >= kToolRegressionBand && tool <= kToolRegressionLine; }

int StoredAnchors(int tool) { return GetLineToolStoredAnchors(tool); }

}  // namespace

// ---- Mappings ----------------------------------------------------------------------------

int ZST_UNIT::XToMinuteIndex(int x) const {
    // With left 100, right 580 and 240 slots, x = 340 gives 240 * 240 / 480 = minute 120. In the
    // second half-session (n = 120, offset = 120) the same x gives 60 + 120 = 180. The result is
    // not clamped to the session or to the records, so code that indexes the minute data must
    // clamp it first.
    const MinuteAxis a = AxisOf(*this);
    if (a.right <= a.left) return a.left;
    return static_cast<int>(static_cast<double>(x - a.left) * a.n / (a.right - a.left) + a.offset + 0.5);
}

// Inverse of XToMinuteIndex over the same axis: in the second half-session of that example, minute
// 180 gives 60 * 480 / 120 + 100 = 340. Minutes outside the visible half map outside the pane.
int ZST_UNIT::MinuteIndexToX(int index) const {
    const MinuteAxis a = AxisOf(*this);
    // No trading hours: no slots to spread over.
    if (a.n <= 0) return a.left;
    return static_cast<int>(static_cast<double>(index - a.offset) * (a.right - a.left) / a.n + a.left + 0.5);
}

// Linear map with centre + half range at the top edge. For centre 10, half range 1, top 20 and
// bottom 220, price 10.5 lies 0.5 * 200 / 2 = 50 pixels down, at y = 70, or at y = 170 when the
// axis is flipped. Prices beyond the range land outside the pane.
int ZST_UNIT::LinePriceToY(double price) const {
    const ZstLayout& L = layout;
    const double c = L.axisCentre, h = L.priceHalfRange;
    const double top = L.priceTop, bottom = L.priceBottom;
    // A flat range would divide by almost zero, so all prices then fall on the middle of the pane.
    if (h <= 0.0001) return (L.priceTop + L.priceBottom) / 2;
    const double d = (c + h - price) * (bottom - top) / (2 * h);
    return static_cast<int>(g_ZstAxisFlip ? bottom - d : d + top);
}

// ---- The operations ----------------------------------------------------------------------

namespace zstlines {

plat::Point AnchorToPixel(ZST_UNIT& u, int row, int anchor, bool unitRelative);

void SetLineAnchor(ZST_UNIT& u, int row, int anchor, plat::Point at) {
    DrawLineRecord* r = RowRecord(u, row);
    if (!r) return;
    // A stored anchor whose point did not move keeps its stored time and price:
    // the pixel would round them, and the line would creep at every drag.
    if (row >= 0 && (!u.drawing.hover.moved || AnchorToPixel(u, row, anchor, true) == at)) return;
    const int tool = r->toolId;
    // A fixed text is tied to the pane and not to minute and price: its time1 and value1 hold its
    // position as parts of 10000 of the pane's width and height.
    if (tool == kToolFixedText) {
        if (anchor != 0) return;
        const plat::Rect pane = PricePane(u);
        r->time1 = FixedTextPosition(at.x - pane.left, pane.Width());
        r->value1 = static_cast<float>(FixedTextPosition(at.y - pane.top, pane.Height()));
        return;
    }
    // Points past the tool's stored anchors have no field of their own and are ignored.
    if (anchor < 0 || anchor >= StoredAnchors(tool)) return;
    ::SetLineAnchor(*r, anchor, u.XToMinuteIndex(at.x), static_cast<float>(u.YToPrice(at.y)));
}

// Turns a stored anchor into pixels, local to the unit or with the unit's origin added. A row
// without a record gives (0, 0) in both modes, while an anchor number the tool does not store
// gives the bare origin.
plat::Point AnchorToPixel(ZST_UNIT& u, int row, int anchor, bool unitRelative) {
    DrawLineRecord* r = RowRecord(u, row);
    if (!r) return plat::Point{};
    plat::Point p;
    if (r->toolId == kToolFixedText) {
        if (anchor == 0) {
            const std::int32_t t = r->time1;
            const float v = r->value1;
            // The clamped position is written back into the record, so even a read can change a
            // stored fixed text that lay out of range.
            r->time1 = std::clamp(t, kFixedTextMin, kFixedTextMax);
            r->value1 = std::clamp(v, static_cast<float>(kFixedTextMin), static_cast<float>(kFixedTextMax));
            const plat::Rect pane = PricePane(u);
            // For example, time1 = 2500 in a pane 480 pixels wide lies 120 pixels from its left
            // edge.
            p.x = pane.left + pane.Width() * r->time1 / 10000;
            p.y = pane.top + static_cast<int>(pane.Height() * static_cast<double>(r->value1) / 10000);
        }
    } else if (anchor >= 0 && anchor < StoredAnchors(r->toolId)) {
        p.x = u.MinuteIndexToX(GetLineAnchorTime(*r, anchor));
        p.y = u.LinePriceToY(GetLineAnchorValue(*r, anchor));
    }
    if (!unitRelative) {
        p.x += u.unitRect.left;
        p.y += u.unitRect.top;
    }
    return p;
}

// Fits a least-squares line to the minute prices between two x positions and fills drawing points
// 2 to 7: the centre line, then the upper and the lower parallel, left end first. Points 0 and 1
// stay as they were. It returns false, with the points untouched, unless the range covers at least
// two records.
bool ComputeRegressionBand(ZST_UNIT& u, int xa, int xb, int originX, int originY) {
    if (xa > xb) std::swap(xa, xb);
    const int records = u.data.recordCount;
    if (records < 1) return false;
    // The clamp keeps the index inside the minutes that have data, since a mouse position can lie
    // beyond the last record or before the first.
    const int i1 = std::clamp(u.XToMinuteIndex(xa), 0, records - 1);
    const int i2 = std::clamp(u.XToMinuteIndex(xb), 0, records - 1);
    if (i1 >= i2) return false;
    const double n = i2 - i1 + 1;
    double si = 0, sp = 0, sip = 0, sii = 0;
    for (int i = i1; i <= i2; ++i) {
        const double p = u.data.minutes[i].price;
        si += i;
        sp += p;
        sip += i * p;
        sii += static_cast<double>(i) * i;
    }
    const double mi = si / n, mp = sp / n;
    const double den = sii - n * mi * mi;
    // Slope of the fit. Prices 10, 12, 11 at minutes 0, 1, 2 give means 1 and 11, sums 34 and 5,
    // and a slope of (34 - 33) / (5 - 3) = 0.5, so the line runs 10.5, 11, 11.5.
    const double b = den != 0 ? (sip - n * mi * mp) / den : 0;
    auto fit = [&](int i) { return mp + b * (i - mi); };
    // Largest distance of a price above and below the fit, neither less than zero. In the example
    // they are 1 and 0.5, so the two parallels need not be equally far from the centre.
    double up = 0, down = 0;
    for (int i = i1; i <= i2; ++i) {
        const double d = u.data.minutes[i].price - fit(i);
        up = std::max(up, d);
        down = std::max(down, -d);
    }
    plat::Point* p = u.drawing.points;
    auto set = [&](int k, int x, double price) { p[k] = plat::Point{x + originX, u.LinePriceToY(price) + originY}; };
    set(2, xa, fit(i1));
    set(3, xb, fit(i2));
    set(4, xa, fit(i1) + up);
    set(5, xb, fit(i2) + up);
    set(6, xa, fit(i1) - down);
    set(7, xb, fit(i2) - down);
    return true;
}

// Draws one row from drawing.points, not from the record's anchors, so the caller must fill the
// points first: PointsOf for a line at rest, the mouse code for one being placed or dragged.
// unitRelative leaves out the unit's origin, and normalPaint false selects the XOR mode.
void DrawUserLine(ZST_UNIT& u, plat::Dc* dc, int row, bool unitRelative, bool normalPaint, bool ghost) {
    DrawLineRecord* r = RowRecord(u, row);
    if (!dc || !r) return;
    ZstDrawing& d = u.drawing;
    const int tool = r->toolId;
    const plat::Rect pane = PricePane(u);
    const plat::Rect clip = ClipOf(pane);
    const int ox = unitRelative ? 0 : u.unitRect.left, oy = unitRelative ? 0 : u.unitRect.top;
    // Points 0..2 and the prepared ones: pixel points (local) and indices.
    int pt[16] = {};
    // Tells which pairs of pt are pixel positions, as some tools pass minute indices in the same
    // slots. Just the pixel pairs may be moved by the unit's origin.
    bool pixel[8] = {true, true, true, true, false, false, false, false};  // of the 8 points
    float values[3] = {};
    LineExtras extra;
    for (int k = 0; k < 3; ++k) {
        // Going to a minute and back snaps x to the slot the anchor will be stored in. The y stays
        // free.
        pt[2 * k] = u.MinuteIndexToX(u.XToMinuteIndex(d.points[k].x));
        pt[2 * k + 1] = d.points[k].y;
    }
    const bool moving = d.toolArmed || (d.hover.selected && d.hover.moving);
    switch (tool) {
        case kToolGoldenSection: case kToolPercentLines: case kToolWaveLine:
            values[0] = static_cast<float>(u.YToPrice(d.points[0].y));
            values[1] = static_cast<float>(u.YToPrice(d.points[1].y));
            extra.values = values;
            break;
        case kToolRegressionBand: case kToolExtRegressionBand: case kToolRegressionLine: {
            // A line at rest has its ends pulled onto the span of existing records. While it is
            // placed or dragged they follow the mouse. The max keeps the bounds in order, as clamp
            // requires.
            if (!moving && u.data.recordCount > 0) {
                const int lo = u.MinuteIndexToX(0), hi = u.MinuteIndexToX(u.data.recordCount - 1);
                for (int k = 0; k < 2; ++k) d.points[k].x = std::clamp(d.points[k].x, lo, std::max(lo, hi));
            }
            if (!ComputeRegressionBand(u, d.points[0].x, d.points[1].x, 0, 0)) return;
            for (int k = 0; k < 8; ++k) {
                pt[2 * k] = d.points[k].x;
                pt[2 * k + 1] = d.points[k].y;
                pixel[k] = true;
            }
            break;
        }
        case kToolCycleLines: {
            int a = u.XToMinuteIndex(d.points[0].x), b = u.XToMinuteIndex(d.points[1].x);
            // Both ends in the same minute leave a cycle of zero length, so there is nothing to
            // draw.
            if (a == b) return;
            if (a > b) std::swap(a, b);
            pt[4] = a;
            pt[6] = b;
            break;
        }
        case kToolFibonacciLines: case kToolGannTime:
            pt[4] = u.XToMinuteIndex(d.points[1].x);
            break;
        case kToolText: case kToolUpMark: case kToolDownMark: case kToolFixedText:
            // Texts and marks have no rubber-band figure, so they are skipped in XOR mode.
            if (!normalPaint) return;
            pt[0] = d.points[0].x;
            pt[1] = d.points[0].y;
            // A mark whose anchor has left the pane is not painted. The fixed text is exempt
            // because its position is relative to the pane.
            if (tool != kToolFixedText && !clip.Contains(d.points[0])) return;
            break;
        case kToolGoldenTarget:
            for (int k = 0; k < 3; ++k) values[k] = static_cast<float>(u.YToPrice(d.points[k].y));
            extra.values = values;
            break;
        case kToolGoldenPrice:
            // Points 2 and 3 stand on the x of the second anchor, at its own height and at the
            // height of price zero.
            pt[4] = pt[2];
            pt[5] = pt[3];
            pt[6] = pt[2];
            pt[7] = u.LinePriceToY(0);
            pixel[2] = pixel[3] = true;
            values[0] = static_cast<float>(u.YToPrice(d.points[1].y));
            extra.values = values;
            break;
        case kToolMeasure:
            pt[4] = u.XToMinuteIndex(d.points[0].x);
            pt[6] = u.XToMinuteIndex(d.points[1].x);
            values[0] = static_cast<float>(u.YToPrice(d.points[0].y));
            values[1] = static_cast<float>(u.YToPrice(d.points[1].y));
            extra.values = values;
            break;
        default:
            if (StoredAnchors(tool) == 0) return;
            break;
    }
    // Adding the origin here would corrupt a time: with the unit at x = 300, minute 45 would
    // become 345.
    if (tool == kToolCycleLines || tool == kToolFibonacciLines || tool == kToolGannTime || tool == kToolMeasure)
        pixel[2] = false;  // pt[4] and pt[6] hold minute indices
    if (tool != kToolGoldenPrice && !IsRegression(tool)) pixel[3] = false;
    int count = GetLineToolPointCount(tool);
    if (d.toolArmed && row == kNewRow) {
        // While a line is being placed, just the points reached so far may be drawn. A count of
        // zero means there is no figure yet.
        count = PlacingPointCount(count, d.pointsPlaced, true, d.secondDrawn, d.thirdDrawn);
        if (count == 0) return;
    }
    for (int k = 0; k < 8; ++k)
        if (pixel[k]) {
            pt[2 * k] += ox;
            pt[2 * k + 1] += oy;
        }
    const bool selected = d.hover.selected && row == d.hover.row;
    plat::Font* oldFont = normalPaint ? g_DrawHelper.SelectFont(dc, 1) : nullptr;
    const int oldMode = normalPaint ? dc->SetBkMode(TRANSPARENT) : 0;
    {
        // The inner block ends the colour object's life right after the draw call, before the font
        // and background mode are restored.
        LineGhostColour swap(ghost);
        g_DrawLineStore.DrawLine(dc, 0, u.sessionMinutes, r, pt, count, pane, ox, oy, normalPaint ? FALSE : TRUE,
                                 selected ? TRUE : FALSE, extra);
    }
    if (normalPaint) {
        dc->SetBkMode(oldMode);
        g_DrawHelper.RestoreFont(dc, oldFont);
    }
}

// XOR-draws a row on the view's window.
void XorDraw(ZST_UNIT& u, int row, bool ghost = false) {
    // The device context covers the whole view, not the unit, so the row is drawn with the unit's
    // origin added. Drawing the same points twice removes the figure again, and the tracking code
    // depends on that.
    if (!u.ownerView) return;
    plat::Dc* dc = u.ownerView->GetDC();
    if (!dc) return;
    DrawUserLine(u, dc, row, false, false, ghost);
    u.ownerView->ReleaseDC(dc);
}

void ResetPoints(ZST_UNIT& u) {
    for (plat::Point& p : u.drawing.points) p = plat::Point{};
}

// The pixel points of a row's anchors (local).
void PointsOf(ZST_UNIT& u, int row) {
    for (int k = 0; k < 3; ++k) u.drawing.points[k] = AnchorToPixel(u, row, k, true);
}

// Starts a new line at the mouse position. A click outside the chart area is refused silently,
// while a full store or a click below the price pane is answered with a message. On success the
// cursor is confined to the pane and the first anchor is set.
bool BeginUserLine(ZST_UNIT& u, plat::Point at) {
    const ZstLayout& L = u.layout;
    if (!(at.x > L.chartLeft && at.x < L.chartRight && at.y >= L.priceTop && at.y <= L.chartBottom)) return false;
    const HWND parent = HwndOf(u.ownerView);
    if (g_DrawLineStore.GetCount() >= DrawLineStore::kMaxLines) {
        ShowMessage(parent, "画线空间已满,不能再画新的自画线!\n请删除其它画线后再画新线.", MB_ICONEXCLAMATION);
        return false;
    }
    const plat::Rect pane = PricePane(u);
    if (!(at.y >= pane.top && at.y <= pane.bottom)) {
        ShowMessage(parent, "目前只允许在价格区画线!", MB_ICONEXCLAMATION);
        return false;
    }
    ZstDrawing& d = u.drawing;
    d.clip[0] = pane;
    d.clip[1] = ClipOf(pane);
    if (u.ownerView) {
        // ClipCursor wants screen coordinates, so the local rectangle goes to view coordinates by
        // the unit's origin and then to the screen.
        plat::Rect screen = d.clip[1];
        screen.Offset(u.unitRect.left, u.unitRect.top);
        u.ownerView->ClientToScreen(screen);
        plat::ClipCursor(&screen);
    }
    plat::SetCursor(ChartCursor(kLineToolCursorId));
    // Zeroing comes first because the copies below leave out the terminator: the code copy stops
    // one byte short of the field, and the pane key is copied without its final zero.
    std::memset(&d.record, 0, sizeof d.record);
    DrawLineRecord& r = d.record;
    if (u.stockRecord) {
        r.market = static_cast<std::uint8_t>(u.stockRecord->market);
        std::memcpy(r.code, u.stockRecord->code, std::min(sizeof r.code - 1, sizeof u.stockRecord->code));
    }
    std::memcpy(r.indicator, kPricePaneKey, sizeof kPricePaneKey - 1);
    r.period = kIntradayLinePeriod;
    r.priceDecimals = 0;
    r.toolId = d.toolId;
    // The points start out together, so the figure grows from the click.
    for (int k = 0; k < 5; ++k) d.points[k] = at;
    d.secondDrawn = d.thirdDrawn = 0;
    // Must follow the toolId assignment, as the tool decides how the anchor is stored.
    SetLineAnchor(u, kNewRow, 0, at);
    return true;
}

void TrackNewLinePoint(ZST_UNIT& u, int row, plat::Point at) {
    ZstDrawing& d = u.drawing;
    if (at == d.points[1] || !RowExists(row)) return;
    // Removes the figure at its old points, which is why this call must come before the point
    // changes. The second call draws it at the new position.
    XorDraw(u, row);
    if (d.pointsPlaced >= 0 && d.pointsPlaced <= 2) d.points[d.pointsPlaced] = at;
    XorDraw(u, row);
}

void DragSelectedLine(ZST_UNIT& u, plat::Point at) {
    ZstDrawing& d = u.drawing;
    ZstLineHover& h = d.hover;
    // Only a stored, selected row that is being moved can be dragged, and a mouse event at the
    // same position does nothing.
    if (!h.selected || !h.moving || at == h.last || !RowExists(h.row) || h.row == kNewRow) return;
    if (!h.moved) {
        const int part = h.hitKind;
        plat::SetCursor(ChartCursor(part >= 1 && part <= 3 ? kLineHandleCursorId : kLineMoveCursorId));
        // The points are read from the record once, at the first move. Later moves add to these
        // pixels, and the record itself is not written here, so rounding does not build up during
        // the drag.
        PointsOf(u, h.row);
        XorDraw(u, h.row, true);
    } else {
        XorDraw(u, h.row);
    }
    // Passes the step since the last event, not the total: from (200, 90) to (203, 88) it is (3,
    // -2).
    StepDraggedPoints(d.points, h.hitKind, at.x - h.last.x, at.y - h.last.y);
    XorDraw(u, h.row);
    h.last = at;
    // Without this flag SetLineAnchor refuses to change a stored row, and the next event would
    // start the drag over from the record.
    h.moved = 1;
}

// Finds the first line under the mouse, in the index's order, and records it in hover ready for
// dragging. It overwrites drawing.points as it goes, so it must not run while a line is being
// placed.
bool HitTestUserLines(ZST_UNIT& u, plat::Point at) {
    ZstDrawing& d = u.drawing;
    if (d.toolArmed || !g_DrawLineStore.IsShown() || u.reserved != 0) return false;
    ResetPoints(u);
    const plat::Rect pane = PricePane(u);
    d.clip[0] = pane;
    d.clip[1] = ClipOf(pane);
    if (!d.clip[1].Contains(at)) return false;
    DrawLineRecord* rows = nullptr;
    const int n = g_DrawLineStore.GetLines(&rows);
    for (const int i : InstrumentRows(u.stockRecord)) {
        // The bounds are checked before rows[i] is touched, as the index list and the array come
        // from separate calls.
        if (i < 0 || i >= n) continue;
        DrawLineRecord& r = rows[i];
        if (!IsLive(r, i) || !OfChart(r, u.stockRecord)) continue;
        const int anchors = GetLineToolPointCount(r.toolId);
        if (anchors < 1 || anchors > 3) continue;
        PointsOf(u, i);
        int pt[16] = {};
        for (int k = 0; k < 3; ++k) {
            // From here the points are prepared as in DrawUserLine. A change to a tool's geometry
            // must be made in both places, or the line will react somewhere other than where it is
            // drawn.
            pt[2 * k] = u.MinuteIndexToX(u.XToMinuteIndex(d.points[k].x));
            pt[2 * k + 1] = d.points[k].y;
        }
        float values[3] = {};
        LineExtras extra;
        const int tool = r.toolId;
        if (IsRegression(tool)) {
            if (u.data.recordCount > 0) {
                const int lo = u.MinuteIndexToX(0), hi = u.MinuteIndexToX(u.data.recordCount - 1);
                for (int k = 0; k < 2; ++k) d.points[k].x = std::clamp(d.points[k].x, lo, std::max(lo, hi));
            }
            if (!ComputeRegressionBand(u, d.points[0].x, d.points[1].x, 0, 0)) continue;
            for (int k = 0; k < 8; ++k) {
                pt[2 * k] = d.points[k].x;
                pt[2 * k + 1] = d.points[k].y;
            }
        } else if (tool == kToolCycleLines) {
            int a = u.XToMinuteIndex(d.points[0].x), b = u.XToMinuteIndex(d.points[1].x);
            if (a == b) continue;
            if (a > b) std::swap(a, b);
            pt[4] = a;
            pt[6] = b;
        } else if (tool == kToolFibonacciLines || tool == kToolGannTime) {
            pt[4] = u.XToMinuteIndex(d.points[1].x);
        } else if (tool == kToolGoldenPrice) {
            pt[4] = pt[2];
            pt[5] = pt[3];
            pt[6] = pt[2];
            pt[7] = u.LinePriceToY(0);
            // Uses the stored price, where painting works it back from the pixel.
            values[0] = r.value2;
            extra.values = values;
        } else if (SingleAnchorMark(tool)) {
            pt[0] = d.points[0].x;
            pt[1] = d.points[0].y;
        }
        const int hit = g_DrawLineStore.HitTest(&r, u.sessionMinutes, pt, anchors, at.x, at.y, pane, 0, 0, extra);
        if (hit >= 0 && hit <= 4 && hit < anchors) {
            // Handles are numbered from 1 in hitKind, so a hit on anchor 0 is stored as 1.
            // DragSelectedLine shows the handle cursor for 1 to 3.
            d.hover.hitKind = static_cast<std::uint16_t>(hit + 1);
        } else if (hit != kLineHitBody) {
            continue;
        }
        d.hover.selected = 1;
        d.hover.moving = 1;
        d.hover.threePoint = 1;
        d.hover.row = i;
        d.hover.last = at;
        // Makes the next drag begin from the stored anchors.
        d.hover.moved = 0;
        return true;
    }
    return false;
}

}  // namespace zstlines

void ZST_UNIT::PaintUserLines(plat::Dc* dc) {
    // While a line is placed or dragged, its figure is XOR-drawn straight on the window and
    // drawing.points belongs to it. Painting the stored lines then would overwrite those points.
    if (!dc || drawing.toolArmed || !g_DrawLineStore.IsShown() || (drawing.hover.selected && drawing.hover.moving) ||
        historyDate != 0)
        return;
    const plat::Rect pane = PricePane(*this);
    drawing.clip[0] = pane;
    drawing.clip[1] = ClipOf(pane);
    DrawLineRecord* rows = nullptr;
    const int n = g_DrawLineStore.GetLines(&rows);
    for (const int i : InstrumentRows(stockRecord)) {
        if (i < 0 || i >= n || !IsLive(rows[i], i) || !OfChart(rows[i], stockRecord)) continue;
        // DrawUserLine reads the shared points, so they must be loaded for this row immediately
        // before it.
        zstlines::PointsOf(*this, i);
        zstlines::DrawUserLine(*this, dc, i, true, true, false);
    }
    for (int k = 0; k < 5; ++k) drawing.points[k] = plat::Point{};
}

void ZST_UNIT::OnLineCommand(int command) {
    Repaint();
    const HWND parent = HwndOf(ownerView);
    switch (command) {
        case kCmdChooseNone:
            ResetDrawingState();
            return;
        case kCmdDelete: {
            // With a line selected, just that one goes, without a question. Otherwise the command
            // offers to delete the lines of the whole instrument, including those drawn on its
            // other charts, since the test is IsLineOfInstrument and not OfChart.
            if (g_DrawLineStore.IsShown() && drawing.hover.selected && drawing.hover.row >= 0) {
                g_DrawLineStore.MarkDeleted(drawing.hover.row);
                g_DrawLineStore.Compact();
                drawing.hover = ZstLineHover{};
                Repaint();
                return;
            }
            DrawLineRecord* rows = nullptr;
            const int n = g_DrawLineStore.GetLines(&rows);
            bool any = false;
            for (int i = 0; i < n && !any; ++i) any = IsLineOfInstrument(rows[i], stockRecord);
            if (any && ShowMessage(parent, "您要删除该品种关联的所有画线吗 ?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
                // Rows are marked first and compacted once after the loop, so the indices hold
                // while it runs. hover is cleared because its row number may no longer mean the
                // same line.
                for (int i = 0; i < n; ++i)
                    if (IsLineOfInstrument(rows[i], stockRecord)) g_DrawLineStore.MarkDeleted(i);
                g_DrawLineStore.Compact();
                drawing.hover = ZstLineHover{};
            }
            Repaint();
            return;
        }
        case kCmdBrowse: {
            CLineBrowserDlg dlg(ownerView);
            if (dlg.DoModal() == IDOK) Repaint();
            return;
        }
        case kCmdHideAll:
            g_DrawLineStore.SetShown(g_DrawLineStore.IsShown() ? 0 : 1);
            Repaint();
            return;
        case kCmdEdit: {
            DrawLineRecord* r = g_DrawLineStore.IsShown() && drawing.hover.selected ? RowRecord(*this, drawing.hover.row)
                                                                                     : nullptr;
            if (r && drawing.hover.row >= 0) {
                CLinePropertiesDlg dlg(ownerView);
                dlg.SetRecord(r);
                if (dlg.DoModal() == IDOK) {
                    // The dialog's result goes straight into the store's row, so the store has to
                    // be told to drop its index and to save.
                    dlg.GetRecord(r);
                    g_DrawLineStore.InvalidateIndex();
                    g_DrawLineStore.Save();
                }
            }
            Repaint();
            return;
        }
        default:
            // The remaining command numbers in this range serve directly as tool ids. The reset
            // comes first so that it cannot undo the tool being armed here.
            if (command > kCmdChooseNone && command <= kCmdLast) {
                ResetDrawingState();
                drawing.toolId = command;
                drawing.toolArmed = 1;
            }
            return;
    }
}

// ---- The interface the mouse code calls ----------------------------------------------------

namespace {

class ZstUserLines : public ZstLineTools {
public:
    bool BeginUserLine(ZST_UNIT& u, plat::Point at) override { return zstlines::BeginUserLine(u, at); }
    void SetLineAnchor(ZST_UNIT& u, int row, int anchor, plat::Point at) override {
        zstlines::SetLineAnchor(u, row, anchor, at);
    }
    void TrackNewLinePoint(ZST_UNIT& u, int row, plat::Point at) override { zstlines::TrackNewLinePoint(u, row, at); }
    void DragSelectedLine(ZST_UNIT& u, plat::Point at) override { zstlines::DragSelectedLine(u, at); }
    bool HitTestUserLines(ZST_UNIT& u, plat::Point at) override { return zstlines::HitTestUserLines(u, at); }
    INT_PTR TextToolDialog(ZST_UNIT& u, int toolId, std::string* text, COLORREF* colour) override {
        CTextToolDlg dlg(u.ownerView);
        dlg.fixedText = toolId == kToolFixedText ? 1 : 0;
        const INT_PTR result = dlg.DoModal();
        // The outputs are written on OK alone, so after a cancel the caller's text and colour are
        // unchanged. Either pointer may be null.
        if (result == IDOK) {
            if (text) *text = dlg.text;
            if (colour) *colour = dlg.colour;
        }
        return result;
    }
    // The leading :: is needed: without it the call would find this method itself and recurse
    // without end.
    void SetLineText(DrawLineRecord& record, const std::string& text) override { ::SetLineText(record, text); }
    void Add(const DrawLineRecord& record) override { g_DrawLineStore.Add(&record); }
};

}  // namespace

// Ownership of the tools object passes to SetZstLineTools. The object has no state of its own, as
// the methods work on the unit and the store.
void InstallZstUserLines() { SetZstLineTools(std::make_unique<ZstUserLines>()); }
