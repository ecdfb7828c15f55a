// Drawn lines on the K-line chart: anchors are bar dates and pane values (a fixed
// text's are ten-thousandths of its pane), painted per pane for the pane's
// instrument and indicator, hit-tested and dragged in XOR on the view's window.
#include "kline/unit/kline_user_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "controls/chart_cursors.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/drawing/line_browser_dlg.h"
#include "kline/drawing/line_properties_dlg.h"
#include "kline/drawing/line_rubber_band.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_entry_points.h"
#include "kline/unit/kline_interaction.h"
#include "platform/dc.h"
#include "platform/window.h"

namespace klines {
namespace {

// Stands in a record's indicator field for lines drawn on a K-line pane. PaneName gives the same
// key for such panes, so painting and hit testing can compare the two.
constexpr const char kKLineKey[] = "STANDK";
// KeyOf reads at most this many characters back, so BeginUserLine refuses longer names; cut short,
// they would not match their pane again.
constexpr int kMaxPaneName = 9;
// On this axis zero has no logarithm, so Prepare uses 0.0001 as the foot of the golden price line.
constexpr int kLogAxis = 4;

HWND ParentOf(const FXT_UNIT& u) { return u.ownerView ? u.ownerView->hwnd() : nullptr; }

// Checks the pane index itself, so it may be asked about an index out of range. PaneName and
// PaneBars index the panes directly afterwards where it says no or yes, so PaneName needs a valid
// pane.
bool ShowsK(const FXT_UNIT& u, int pane) {
    if (pane < 0 || pane >= u.paneCount || pane >= kMaxChartPanes) return false;
    const IndicatorInstance* inst = u.panes[pane].instances[0];
    return inst && inst->HasBars();
}

// The pane's own instrument for a later K-line pane, else the unit's.
const InstrumentRecord* PaneInstrument(const FXT_UNIT& u, int pane) {
    if (pane > 0 && ShowsK(u, pane)) {
        const IndicatorInstance* inst = u.panes[pane].instances[0];
        const int index = inst->instrument;
        // Falls back to the unit's instrument when the pane names none, names the same one, or
        // there is no data manager.
        if (index == kNoInstrument || index == u.stockIndex || !g_pStockDataManager) return u.stockRecord;
        // Indexes from 10000 up belong to the extended store. Callers that use the record's fields
        // test the result for null first.
        return index >= 10000 ? g_pStockDataManager->GetExtStockByIndex(index)
                              : g_pStockDataManager->GetStockByIndex(index);
    }
    return u.stockRecord;
}

// The name may fill its array without a terminating zero, hence strnlen. A pane without an
// indicator gives an empty name.
std::string PaneName(const FXT_UNIT& u, int pane) {
    if (ShowsK(u, pane)) return kKLineKey;
    const IndicatorInstance* inst = u.panes[pane].instances[0];
    return inst ? std::string(inst->name, strnlen(inst->name, sizeof inst->name)) : std::string();
}

// The bars of a K-line pane and how many of them stand on the chart's slots.
const BarRecord* PaneBars(const FXT_UNIT& u, int pane, int* count) {
    *count = 0;
    if (!ShowsK(u, pane)) return nullptr;
    if (pane == 0 || u.panes[pane].instances[0] == u.mainKLine) {
        *count = u.barCount;
        return u.MainBars();
    }
    // A later pane has bars of its own, perhaps fewer than the chart: 500 slots and 480 bars give
    // 480. ComputeRegressionBand rejects a range that runs past this count.
    IndicatorInstance* inst = u.panes[pane].instances[0];
    *count = std::min<int>(u.barCount, static_cast<int>(inst->bars.size()));
    return inst->Bars();
}

// At most six characters, read without relying on a terminator; a null record gives an empty
// string.
std::string Code6(const InstrumentRecord* s) {
    return s ? std::string(s->code, strnlen(s->code, std::min<std::size_t>(6, sizeof s->code))) : std::string();
}

const std::vector<int>& InstrumentRows(const InstrumentRecord* s) { return g_DrawLineStore.RowsOf(s); }

std::string KeyOf(const DrawLineRecord& r) { return std::string(r.indicator, strnlen(r.indicator, 9)); }

// The pointer leads to the draft or into the store's own array, so writing through it changes the
// stored line. A row out of range gives null.
DrawLineRecord* RowRecord(FXT_UNIT& u, int row) {
    if (row == kDraftRow) return &u.lineDraft;
    DrawLineRecord* rows = nullptr;
    const int n = g_DrawLineStore.GetLines(&rows);
    return row >= 0 && row < n && rows ? &rows[row] : nullptr;
}

// The chart keeps no alert lines (they are the intraday chart's).
int StoredAnchors(int tool) { return tool == kToolAlertLine ? 0 : GetLineToolStoredAnchors(tool); }

// Points left of the first bar or right of the last take that end bar, so a line can be dragged
// into empty space and still get a date. Without bars the result is -1.
int NearestBar(const FXT_UNIT& u, int xLocal) {
    if (u.barCount <= 0) return -1;
    return std::clamp(u.XToBarIndex(xLocal), 0, std::min<int>(u.barCount, static_cast<int>(u.barX.size())) - 1);
}

// Gives 0 for a bar without a position, which includes the -1 of NearestBar.
int BarXAt(const FXT_UNIT& u, int bar) {
    return bar >= 0 && bar < static_cast<int>(u.barX.size()) ? u.barX[static_cast<std::size_t>(bar)] : 0;
}

// What the painter or hit test gets for a row: the points and the extras.
struct Prepared {
    // Pairs of x and y for up to eight points. For some tools the slots after the anchors carry
    // bar indexes instead of pixels.
    int pt[16] = {};
    float values[3] = {};
    // May point at values in this same object, so a copied Prepared would still refer to the first
    // one.
    LineExtras extra;
    int count = 0;
};

// False for the tools from the regression band to the cycle lines, and for texts and marks. Draw
// passes the answer to PlacingPointCount, and a count of 0 leaves the draft undrawn.
bool DrawnWhilePlacing(int tool) {
    return !((tool >= kToolRegressionBand && tool <= kToolCycleLines) || tool == kToolText || tool == kToolUpMark ||
             tool == kToolDownMark || tool == kToolFixedText);
}

// The tool's preparation from the track points (ox, oy: the origin the track
// points carry). False when nothing is to be drawn.
bool Prepare(FXT_UNIT& u, const DrawLineRecord& r, int ox, int oy, bool normalPaint, Prepared& p) {
    UserLineState& s = u.lineState;
    const int pane = s.paneIndex;
    const int tool = r.toolId;
    for (int k = 0; k < 3; ++k) {
        // The x snaps to the nearest bar while y stays free. The origin is taken off for the
        // lookup and put back: with ox 200, a track x of 353 is 153 locally; if the nearest bar
        // stands at 150, the point becomes 350.
        p.pt[2 * k] = BarXAt(u, NearestBar(u, s.track[k].x - ox)) + ox;
        p.pt[2 * k + 1] = s.track[k].y;
    }
    // Values are read back from the pixel and not from the record, so the figures follow the line
    // while it is dragged.
    auto valueAt = [&](int k) { return static_cast<float>(u.YToValue(pane, s.track[k].y - oy)); };
    auto barAt = [&](int k) { return NearestBar(u, s.track[k].x - ox); };
    // The bar positions are the default extras; the tools below that need values replace them
    // altogether.
    p.extra.barX = u.barX.empty() ? nullptr : u.barX.data();
    p.extra.barXCount = std::min<int>(u.barCount, static_cast<int>(u.barX.size()));
    switch (tool) {
        case kToolGoldenSection: case kToolPercentLines: case kToolWaveLine:
            p.values[0] = valueAt(0);
            p.values[1] = valueAt(1);
            p.extra = LineExtras{p.values, nullptr, 0};
            break;
        case kToolGoldenPrice:
            // Adds a segment from the second anchor, straight along its x, to the place of value 0
            // on the axis.
            p.pt[4] = p.pt[2];
            p.pt[5] = p.pt[3];
            p.pt[6] = p.pt[2];
            p.pt[7] = u.ValueToY(pane, u.axisMode == kLogAxis ? 0.0001 : 0.0, 0) + oy;
            p.values[0] = valueAt(1);
            p.extra = LineExtras{p.values, nullptr, 0};
            break;
        case kToolGoldenTarget:
            for (int k = 0; k < 3; ++k) p.values[k] = valueAt(k);
            p.extra = LineExtras{p.values, nullptr, 0};
            break;
        case kToolMeasure:
            p.values[0] = valueAt(0);
            p.values[1] = valueAt(1);
            p.extra = LineExtras{p.values, nullptr, 0};
            // Slots 4 and 6 hold the bar indexes of the two anchors, not pixels.
            p.pt[4] = barAt(0);
            p.pt[6] = barAt(1);
            break;
        case kToolCycleLines: {
            int a = barAt(0), b = barAt(1);
            // Two anchors on one bar span no cycle, so there is nothing to draw. Otherwise the
            // indexes go in ascending order: bars 130 and 120 are handed on as 120 and 130.
            if (a == b) return false;
            if (a > b) std::swap(a, b);
            p.pt[4] = a;
            p.pt[6] = b;
            break;
        }
        case kToolFibonacciLines: case kToolGannTime:
            p.pt[4] = barAt(1);
            break;
        case kToolRegressionBand: case kToolExtRegressionBand: case kToolRegressionLine:
            // Fills track points 2 to 7 from the first two, after which all eight replace the
            // snapped points. It takes unit coordinates, hence the ox taken off here and passed
            // along separately.
            if (!ComputeRegressionBand(u, s.track[0].x - ox, s.track[1].x - ox, ox, oy)) return false;
            for (int k = 0; k < 8; ++k) {
                p.pt[2 * k] = s.track[k].x;
                p.pt[2 * k + 1] = s.track[k].y;
            }
            break;
        case kToolText: case kToolUpMark: case kToolDownMark: case kToolFixedText: {
            // Texts and marks are left out of XOR drawing. The hit test passes normalPaint as true
            // so that they can still be grabbed.
            if (!normalPaint) return false;
            p.pt[0] = s.track[0].x;
            p.pt[1] = s.track[0].y;
            plat::Rect pr = s.paneRect;
            pr.Offset(ox, oy);
            // A text or mark scrolled out of its pane is skipped. A fixed text is placed by
            // fractions of the pane and needs no such test.
            if (tool != kToolFixedText && !pr.Contains(s.track[0])) return false;
            break;
        }
        default:
            // The alert line ends here too, as StoredAnchors gives it 0.
            if (StoredAnchors(tool) == 0) return false;
            break;
    }
    p.count = GetLineToolPointCount(tool);
    return true;
}

}  // namespace

// ---- Anchors -------------------------------------------------------------------------------

void SetLineAnchor(FXT_UNIT& u, int x, int y, int row, int anchor) {
    DrawLineRecord* r = RowRecord(u, row);
    if (!r) return;
    // A stored anchor whose point did not move keeps its date and value (the
    // pixel would round the value at every drag).
    if (row >= 0) {
        // AnchorToPixel clears visible when the anchor's date is not on the chart. The flag is set
        // for the test and put back afterwards, and an anchor without a bar never counts as
        // unmoved.
        const int saved = u.lineState.visible;
        u.lineState.visible = 1;
        const bool kept = AnchorToPixel(u, row, anchor, FALSE) == plat::Point{x, y} && u.lineState.visible;
        u.lineState.visible = saved;
        if (kept) return;
    }
    const int xu = x - u.unitRect.left, yu = y - u.unitRect.top;
    const int tool = r->toolId;
    if (tool == kToolFixedText) {
        if (anchor != 0) return;
        const plat::Rect& pr = u.panes[std::clamp<int>(u.lineState.paneIndex, 0, kMaxChartPanes - 1)].innerRect;
        // For a fixed text these two fields hold the position across and down the pane, not a date
        // and a value.
        r->time1 = FixedTextPosition(xu - pr.left, pr.Width());
        r->value1 = static_cast<float>(FixedTextPosition(yu - pr.top, pr.Height()));
        return;
    }
    // Anchors the tool does not store are ignored, so callers may run through all three for any
    // tool.
    if (anchor < 0 || anchor >= StoredAnchors(tool)) return;
    const BarRecord* bars = u.MainBars();
    const int bar = NearestBar(u, xu);
    const std::int32_t date = bars && bar >= 0 ? static_cast<std::int32_t>(bars[bar].date) : 0;
    ::SetLineAnchor(*r, anchor, date, static_cast<float>(u.YToValue(u.lineState.paneIndex, yu)));
}

// Works in the pane of lineState.paneIndex, so UsePane has to come first. It clears visible for a
// date not on the chart but never sets it; TrackFromRow sets it before asking.
plat::Point AnchorToPixel(FXT_UNIT& u, int row, int anchor, BOOL unitRelative) {
    DrawLineRecord* r = RowRecord(u, row);
    plat::Point p;
    const int ox = unitRelative ? 0 : u.unitRect.left, oy = unitRelative ? 0 : u.unitRect.top;
    if (!r) return p;
    const int pane = std::clamp<int>(u.lineState.paneIndex, 0, kMaxChartPanes - 1);
    if (r->toolId == kToolFixedText) {
        if (anchor == 0) {
            const std::int32_t t = r->time1;
            const float v = r->value1;
            // Positions out of range are corrected in the record itself, not only for this call.
            r->time1 = std::clamp(t, kFixedTextMin, kFixedTextMax);
            r->value1 = std::clamp(v, static_cast<float>(kFixedTextMin), static_cast<float>(kFixedTextMax));
            const plat::Rect& pr = u.panes[pane].innerRect;
            // With a pane 800 wide, a stored 2500 lands 200 pixels from its left edge.
            p.x = pr.left + pr.Width() * r->time1 / 10000;
            p.y = pr.top + static_cast<int>(pr.Height() * static_cast<double>(r->value1) * 0.0001);
        }
        return plat::Point{p.x + ox, p.y + oy};
    }
    // An anchor the tool does not store gives the origin and leaves visible alone, so asking for
    // three anchors does not hide a line that has one.
    if (anchor < 0 || anchor >= StoredAnchors(r->toolId)) return plat::Point{ox, oy};
    const int bar = u.FindBarByDate(static_cast<std::uint32_t>(GetLineAnchorTime(*r, anchor)));
    if (bar < 0) {
        u.lineState.visible = 0;
        return plat::Point{BarXAt(u, 0), 0};
    }
    p.x = BarXAt(u, bar);
    p.y = u.ValueToY(pane, GetLineAnchorValue(*r, anchor), 0);
    return plat::Point{p.x + ox, p.y + oy};
}

// ---- Regression --------------------------------------------------------------------------

BOOL ComputeRegressionBand(FXT_UNIT& u, int xa, int xb, int originX, int originY) {
    // Takes the two x in unit coordinates and in either order. Reads nothing from the track, but
    // writes points 2 to 7 of it with the origin added.
    if (xa > xb) std::swap(xa, xb);
    const int pane = u.lineState.paneIndex;
    int n = 0;
    const BarRecord* bars = PaneBars(u, pane, &n);
    if (!bars || n < 1) return FALSE;
    const int i1 = NearestBar(u, xa), i2 = NearestBar(u, xb);
    // Two different bars are required: with i1 equal to i2 the interpolation below would divide by
    // zero. The last test keeps the range inside a pane that has fewer bars than the chart.
    if (i1 < 0 || i2 < 0 || i1 == i2 || i2 >= n) return FALSE;
    const double count = i2 - i1 + 1;
    double si = 0, sc = 0, sic = 0, sii = 0;
    for (int i = i1; i <= i2; ++i) {
        const double c = bars[i].close;
        si += i;
        sc += c;
        sic += i * c;
        sii += static_cast<double>(i) * i;
    }
    // Least squares of the close over the bar index. Closes 10, 11, 12 on bars 0 to 2 give m 1, a
    // 11, den 2 and slope (35 - 33) / 2 = 1, so fit(2) is 12.
    const double m = si / count, a = sc / count;
    const double den = sii - count * m * m;
    const double b = den != 0 ? (sic - count * a * m) / den : 0;
    auto fit = [&](int i) { return a + b * (i - m); };
    plat::Point* t = u.lineState.track;
    // Points 2 and 3 are the ends of the middle line, left then right.
    t[2] = plat::Point{xa + originX, u.ValueToY(pane, fit(i1), 0) + originY};
    t[3] = plat::Point{xb + originX, u.ValueToY(pane, fit(i2), 0) + originY};
    const int y3 = t[2].y - originY, y4 = t[3].y - originY;
    // Starting from 0 keeps both edges from crossing the middle line, even if the bars all lie on
    // one side of it.
    int up = 0, down = 0;
    for (int i = i1; i <= i2; ++i) {
        // Interpolated in pixels between the drawn ends, so the distances fit the straight line on
        // screen on any axis. From y 200 at bar 10 to y 100 at bar 20, bar 15 gives 150.
        const int yLine = (y4 - y3) * (i - i1) / (i2 - i1) + y3;
        const int yHigh = u.ValueToY(pane, bars[i].high, 0), yLow = u.ValueToY(pane, bars[i].low, 0);
        // On a flipped chart the high has the larger y, so the low marks the upper edge and the
        // high the lower one.
        if (g_ChartFlipped && pane == 0) {
            up = std::max(up, yLine - yLow);
            down = std::max(down, yHigh - yLine);
        } else {
            up = std::max(up, yLine - yHigh);
            down = std::max(down, yLow - yLine);
        }
    }
    // Points 4 and 5 are the upper edge, 6 and 7 the lower, both parallel to the middle line at
    // the largest distance found.
    t[4] = plat::Point{t[2].x, t[2].y - up};
    t[5] = plat::Point{t[3].x, t[3].y - up};
    t[6] = plat::Point{t[2].x, t[2].y + down};
    t[7] = plat::Point{t[3].x, t[3].y + down};
    return TRUE;
}

// ---- Drawing -----------------------------------------------------------------------------

namespace {

// The points come from lineState.track, not from the record, so the track and the pane must be set
// beforehand. That is also how a dragged line is drawn before its record changes.
void Draw(FXT_UNIT& u, plat::Dc* dc, int row, BOOL unitRelative, BOOL normalPaint, bool ghost) {
    if (!dc) return;
    DrawLineRecord* r = RowRecord(u, row);
    if (!r) return;
    UserLineState& s = u.lineState;
    const bool lineSelected = u.selection.selected && u.selection.kind == kSelectDrawnLine;
    if (normalPaint && lineSelected) s.handlesShown = 1;
    const int ox = unitRelative ? 0 : u.unitRect.left, oy = unitRelative ? 0 : u.unitRect.top;
    Prepared p;
    if (!Prepare(u, *r, ox, oy, normalPaint != FALSE, p)) return;
    if (s.placing && row == kDraftRow) {
        // A draft shows only as many points as have been placed or are following the mouse.
        p.count = PlacingPointCount(p.count, s.placedCount, DrawnWhilePlacing(r->toolId), s.secondDrawn, s.thirdDrawn);
        if (p.count == 0) return;
    }
    const bool selected = lineSelected && row >= 0 && row == u.selection.lineIndex;
    // Font and background mode are touched for a normal paint only, and put back after the line is
    // drawn.
    plat::Font* oldFont = normalPaint ? g_DrawHelper.SelectFont(dc, 1) : nullptr;
    const int oldMode = normalPaint ? dc->SetBkMode(TRANSPARENT) : 0;
    {
        // The inner braces confine the colour swap to this one DrawLine call.
        LineGhostColour swap(ghost);
        g_DrawLineStore.DrawLine(dc, u.axisMode, u.barCount, r, p.pt, p.count, s.paneRect, ox, oy,
                                 normalPaint ? FALSE : TRUE, selected ? TRUE : FALSE, p.extra);
    }
    if (normalPaint) {
        dc->SetBkMode(oldMode);
        g_DrawHelper.RestoreFont(dc, oldFont);
    }
}

// XOR-draws on the given DC, else on the view's window.
void XorDraw(FXT_UNIT& u, plat::Dc* dc, int row, bool ghost = false) {
    // The caller keeps a DC it passed in; one fetched from the view is released again here.
    if (dc) {
        Draw(u, dc, row, FALSE, FALSE, ghost);
        return;
    }
    if (!u.ownerView) return;
    plat::Dc* view = u.ownerView->GetDC();
    if (!view) return;
    Draw(u, view, row, FALSE, FALSE, ghost);
    u.ownerView->ReleaseDC(view);
}

// Sets the pane that AnchorToPixel, Prepare and Draw work in, with its rectangle in unit and in
// view coordinates. Call it before TrackFromRow.
void UsePane(FXT_UNIT& u, int pane) {
    u.lineState.paneIndex = pane;
    u.lineState.paneRect = u.panes[pane].innerRect;
    u.lineState.paneRectInView = u.panes[pane].innerRect;
    u.lineState.paneRectInView.Offset(u.unitRect.left, u.unitRect.top);
}

// Afterwards visible is 0 if the date of any stored anchor is not on the chart. Points beyond the
// first three are left alone.
void TrackFromRow(FXT_UNIT& u, int row, BOOL unitRelative) {
    u.lineState.visible = 1;
    for (int k = 0; k < 3; ++k) u.lineState.track[k] = AnchorToPixel(u, row, k, unitRelative);
}

}  // namespace

void DrawUserLine(FXT_UNIT& u, plat::Dc* dc, int row, BOOL unitRelative, BOOL normalPaint) {
    Draw(u, dc, row, unitRelative, normalPaint, false);
}

void PaintUserLines(FXT_UNIT& u, plat::Dc* dc) {
    UserLineState& s = u.lineState;
    const bool grabbed = u.selection.selected && u.selection.dragging && u.selection.kind == kSelectDrawnLine;
    // Painting overwrites the shared track, where a line being placed or dragged keeps its points,
    // so all lines wait until that has ended.
    if (!dc || s.placing || !g_DrawLineStore.IsShown() || grabbed) return;
    DrawLineRecord* rows = nullptr;
    const int n = g_DrawLineStore.GetLines(&rows);
    const int panes = std::min<int>(u.paneCount, kMaxChartPanes);
    // The instruments shown: the unit's and those of its later K-line panes.
    std::vector<const InstrumentRecord*> shown{u.stockRecord};
    for (int p = 1; p < panes; ++p)
        if (ShowsK(u, p)) {
            const InstrumentRecord* s2 = PaneInstrument(u, p);
            // Market and code decide, not the pointer. An instrument listed twice would have its
            // lines painted twice, because the loop over the panes already covers each pane that
            // shows it.
            if (s2 && std::none_of(shown.begin(), shown.end(), [&](const InstrumentRecord* x) {
                    return x && x->market == s2->market && Code6(x) == Code6(s2);
                }))
                shown.push_back(s2);
        }
    for (const InstrumentRecord* instrument : shown) {
        for (const int i : InstrumentRows(instrument)) {
            if (i < 0 || i >= n) continue;
            const DrawLineRecord& r = rows[i];
            // The index from the row list is trusted only if the record carries the same rowId;
            // lines also belong to the period they were drawn on.
            if (r.rowId != i || r.period != u.period) continue;
            const std::string key = KeyOf(r);
            const bool kline = key == kKLineKey;
            // Lines on indicator panes are matched against the unit's instrument only, whatever
            // the later K-line panes show.
            if (!kline && !IsLineOfInstrument(r, u.stockRecord)) continue;
            for (int p = 0; p < panes; ++p) {
                // A K-line line appears on each K-line pane with its instrument, an indicator line
                // on each other pane with that indicator's name, so one record may be drawn more
                // than once.
                if (kline ? !(ShowsK(u, p) && IsLineOfInstrument(r, PaneInstrument(u, p)))
                          : (ShowsK(u, p) || PaneName(u, p) != key))
                    continue;
                UsePane(u, p);
                TrackFromRow(u, i, TRUE);
                if (s.visible) Draw(u, dc, i, TRUE, TRUE, false);
            }
        }
    }
    // The points used above are relative to the unit, while dragging works in view coordinates;
    // none of them is left in the track.
    for (plat::Point& t : s.track) t = plat::Point{u.unitRect.left, u.unitRect.top};
}

// ---- Hit test and dragging ---------------------------------------------------------------

namespace {

// Takes view coordinates; the first line hit wins. On a hit the selection is filled in and
// lineState keeps that line's pane and points; otherwise the result is -1.
int HitTest(FXT_UNIT& u, int pane, int x, int y, ChartSelection& out) {
    UserLineState& s = u.lineState;
    if (s.placing || !g_DrawLineStore.IsShown() || g_DrawLineStore.GetCount() == 0) return -1;
    if (pane < 0 || pane >= std::min<int>(u.paneCount, kMaxChartPanes)) return -1;
    plat::Rect inView = u.panes[pane].innerRect;
    inView.Offset(u.unitRect.left, u.unitRect.top);
    if (!inView.Contains(plat::Point{x, y})) return -1;
    const InstrumentRecord* instrument = PaneInstrument(u, pane);
    const std::string key = PaneName(u, pane);
    DrawLineRecord* rows = nullptr;
    const int n = g_DrawLineStore.GetLines(&rows);
    // UsePane and TrackFromRow overwrite lineState for each candidate, hence the copy.
    const UserLineState saved = s;
    for (const int i : InstrumentRows(instrument)) {
        if (i < 0 || i >= n) continue;
        DrawLineRecord& r = rows[i];
        if (r.rowId != i || r.period != u.period || !IsLineOfInstrument(r, instrument) || KeyOf(r) != key) continue;
        const int anchors = GetLineToolPointCount(r.toolId);
        if (anchors < 1 || anchors > 3) continue;
        UsePane(u, pane);
        TrackFromRow(u, i, FALSE);
        // Some anchor's date is not on the chart, so the line was not painted either.
        if (!s.visible) continue;
        Prepared p;
        if (!Prepare(u, r, u.unitRect.left, u.unitRect.top, true, p)) continue;
        const int hit = g_DrawLineStore.HitTest(&r, u.barCount, p.pt, anchors, x, y, s.paneRect, u.unitRect.left,
                                                u.unitRect.top, p.extra);
        // The selection counts anchors from 1, one more than the hit code.
        if (hit >= kLineHitAnchor1 && hit <= kLineHitAnchor3 && hit < anchors) {
            out.anchor = static_cast<std::int16_t>(hit + 1);
        } else if (hit != kLineHitBody) {
            continue;
        }
        out.selected = 1;
        // The line is grabbed at once, but with moved at 0 nothing is drawn in XOR until the mouse
        // really moves.
        out.dragging = 1;
        out.pane = static_cast<std::uint8_t>(pane);
        out.kind = kSelectDrawnLine;
        out.lineIndex = i;
        out.press = plat::Point{x, y};
        out.moved = 0;
        return i;
    }
    // Nothing hit: the state of a line being worked on stays as it was.
    s = saved;
    return -1;
}

}  // namespace

int HitTestUserLines(FXT_UNIT& u, int pane, int x, int y) { return HitTest(u, pane, x, y, u.selection); }

void DragSelectedLine(FXT_UNIT& u, plat::Dc* dc, int x, int y) {
    ChartSelection& sel = u.selection;
    UserLineState& s = u.lineState;
    // Without a change of position there is nothing to redraw, and a plain click leaves moved at
    // 0.
    if (!sel.selected || !sel.dragging || sel.kind != kSelectDrawnLine || plat::Point{x, y} == sel.press) return;
    if (!RowRecord(u, sel.lineIndex) || sel.lineIndex < 0) return;
    // The first move picks the cursor, loads the points from the record and draws with the ghost
    // colour, since no XOR outline exists yet.
    if (!sel.moved) {
        plat::SetCursor(ChartCursor(sel.anchor >= 1 && sel.anchor <= 3 ? kLineHandleCursorId : kLineMoveCursorId));
        ++u.cursorSet;
        UsePane(u, sel.pane);
        TrackFromRow(u, sel.lineIndex, FALSE);
        XorDraw(u, dc, sel.lineIndex, true);
    } else {
        // Drawing the same points again in XOR erases the last outline. It must come before the
        // step below, or the old outline would stay on screen.
        XorDraw(u, dc, sel.lineIndex);
    }
    // The distance is from the last position, because press moves along: from 100 to 108 is a step
    // of 8, and the next one counts from 108. Only the track changes; the record is written by the
    // moveSelectedLine entry.
    StepDraggedPoints(s.track, sel.anchor, x - sel.press.x, y - sel.press.y);
    XorDraw(u, dc, sel.lineIndex);
    sel.press = plat::Point{x, y};
    sel.moved = 1;
}

void TrackNewLinePoint(FXT_UNIT& u, plat::Dc* dc, int x, int y, int row) {
    UserLineState& s = u.lineState;
    if (plat::Point{x, y} == s.track[1] || !RowRecord(u, row)) return;
    // Erases with the old point, then the second call draws with the new one.
    XorDraw(u, dc, row);
    // placedCount is the index of the point that follows the mouse; the bounds keep it within the
    // track's eight points.
    if (s.placedCount >= 0 && s.placedCount < 8) s.track[s.placedCount] = plat::Point{x, y};
    XorDraw(u, dc, row);
}

// ---- Beginning a line --------------------------------------------------------------------

BOOL BeginUserLine(FXT_UNIT& u, plat::Point at) {
    const HWND parent = ParentOf(u);
    // The checks that can refuse the line all come before the mouse is confined, so a refusal
    // leaves the cursor free.
    if (g_DrawLineStore.GetCount() >= DrawLineStore::kMaxLines) {
        ShowMessage(parent, "画线空间已满,不能再画新的自画线!\n请删除其它画线再画新线.", MB_ICONEXCLAMATION);
        return FALSE;
    }
    const plat::Point local{at.x - u.unitRect.left, at.y - u.unitRect.top};
    int pane = -1;
    for (int p = 0; p < std::min<int>(u.paneCount, kMaxChartPanes) && pane < 0; ++p)
        if (u.panes[p].outerRect.Contains(local)) pane = p;
    if (pane < 0) return FALSE;
    const int tool = u.lineState.activeTool;
    // The regression tools need closes, highs and lows, which only a pane with bars can give.
    if (tool >= kToolRegressionBand && tool <= kToolRegressionLine && !ShowsK(u, pane)) {
        ShowMessage(parent, "一般指标线上不允许画线性回归等画线!", MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (tool == kToolAlertLine) {
        ShowMessage(parent, "请在当日分时图界面上画预警线!", MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Sets paneIndex and paneRectInView, which the mouse limits and SetLineAnchor below depend on.
    UsePane(u, pane);
    const InstrumentRecord* instrument = PaneInstrument(u, pane);
    if (!instrument) return FALSE;
    const std::string name = PaneName(u, pane);
    if (name.size() > static_cast<std::size_t>(kMaxPaneName)) {
        ShowMessage(parent, "当前指标的指标名太长,不能在此指标中画线!", MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (u.ownerView) {
        plat::Rect screen = u.lineState.paneRectInView;
        // ClipCursor wants screen coordinates. It keeps the mouse in the pane, so further points
        // cannot land in another one.
        u.ownerView->ClientToScreen(screen);
        plat::ClipCursor(&screen);
    }
    plat::SetCursor(ChartCursor(kLineToolCursorId));
    ++u.cursorSet;
    DrawLineRecord& d = u.lineDraft;
    // The zeros matter: code and indicator are copied below without a terminator.
    std::memset(&d, 0, sizeof d);
    d.toolId = tool;
    d.market = static_cast<std::uint8_t>(instrument->market);
    const std::string code = Code6(instrument);
    std::memcpy(d.code, code.data(), code.size());
    d.priceDecimals = static_cast<std::int8_t>(GetPriceDecimals(instrument));
    std::memcpy(d.indicator, name.data(), name.size());
    d.period = u.period;
    // The points start together at the click, so the line begins with no length.
    for (int k = 0; k < 5; ++k) u.lineState.track[k] = at;
    u.lineState.secondDrawn = u.lineState.thirdDrawn = 0;
    // Needs the tool already in the draft, as it decides how the anchor is stored.
    SetLineAnchor(u, at.x, at.y, kDraftRow, 0);
    return TRUE;
}

// ---- Commands ----------------------------------------------------------------------------

void OnLineCommand(FXT_UNIT& u, int id) {
    u.Repaint();
    const HWND parent = ParentOf(u);
    const bool lineSelected = u.selection.selected && u.selection.kind == kSelectDrawnLine;
    switch (id) {
        case 4105:
            // Ends drawing by dropping both the placing state and the draft.
            ResetLineState(u.lineState);
            std::memset(&u.lineDraft, 0, sizeof u.lineDraft);
            return;
        case kToolDeleteLines: {
            // With a line selected and lines shown, only that line goes, without a question.
            // Otherwise the command means all lines of the unit's instrument.
            if (lineSelected && g_DrawLineStore.IsShown()) {
                g_DrawLineStore.MarkDeleted(u.selection.lineIndex);
                g_DrawLineStore.Compact();
                u.selection = ChartSelection{};
                u.Repaint();
                return;
            }
            DrawLineRecord* rows = nullptr;
            const int n = g_DrawLineStore.GetLines(&rows);
            bool any = false;
            // With no line to delete, no question is asked.
            for (int i = 0; i < n && !any; ++i) any = IsLineOfInstrument(rows[i], u.stockRecord);
            if (any && ShowMessage(parent, "您要删除该品种关联的所有画线吗 ?", MB_YESNO | MB_ICONQUESTION) == IDYES) {
                for (int i = 0; i < n; ++i)
                    if (IsLineOfInstrument(rows[i], u.stockRecord)) g_DrawLineStore.MarkDeleted(i);
                // Rows are only marked in the loop and removed together here, so the indexes stay
                // valid while it runs.
                g_DrawLineStore.Compact();
                // lineIndex may point at another line once the rows have been compacted.
                u.selection = ChartSelection{};
            }
            u.Repaint();
            return;
        }
        case 4149: {
            CLineBrowserDlg dlg(u.ownerView);
            if (dlg.DoModal() == IDOK) u.Repaint();
            return;
        }
        case 4150:
            g_DrawLineStore.SetShown(g_DrawLineStore.IsShown() ? 0 : 1);
            u.Repaint();
            return;
        case 4151: {
            // A hidden line cannot be edited, even if it is still selected.
            DrawLineRecord* r = lineSelected && g_DrawLineStore.IsShown() && u.selection.lineIndex >= 0
                                    ? RowRecord(u, u.selection.lineIndex)
                                    : nullptr;
            if (r) {
                CLinePropertiesDlg dlg(u.ownerView);
                dlg.SetRecord(r);
                if (dlg.DoModal() == IDOK) {
                    dlg.GetRecord(r);
                    // The dialog's values go straight into the stored record, so the row index
                    // built from the old ones is discarded before saving.
                    g_DrawLineStore.InvalidateIndex();
                    g_DrawLineStore.Save();
                }
            }
            u.Repaint();
            return;
        }
        default:
            if (id >= kToolSegment && id <= kToolAlertLine) {
                // Reset first, as it would wipe the tool and the placing flag set below. The line
                // itself begins with BeginUserLine, which also turns the alert line away.
                ResetLineState(u.lineState);
                std::memset(&u.lineDraft, 0, sizeof u.lineDraft);
                u.lineState.activeTool = id;
                u.lineState.placing = 1;
            }
            return;
    }
}

}  // namespace klines

// Fills in the line entries only; openRangeStats is left as constructed, which is why
// InstallKLineUserLines carries it over.
KLineInteractionEntries KLineUserLineEntries() {
    KLineInteractionEntries e;
    e.beginUserLine = klines::BeginUserLine;
    e.setLineAnchor = [](FXT_UNIT& u, int k, plat::Point at) { klines::SetLineAnchor(u, at.x, at.y, klines::kDraftRow, k); };
    e.trackNewLinePoint = [](FXT_UNIT& u, plat::Dc* dc, plat::Point at) {
        klines::TrackNewLinePoint(u, dc, at.x, at.y, klines::kDraftRow);
    };
    e.dragSelectedLine = [](FXT_UNIT& u, plat::Dc* dc, plat::Point at) { klines::DragSelectedLine(u, dc, at.x, at.y); };
    e.moveSelectedLine = [](FXT_UNIT& u) {
        // Writes the dragged points into the record. Anchors that did not move keep their exact
        // date and value, and those the tool does not store are ignored.
        for (int k = 0; k < 3; ++k)
            klines::SetLineAnchor(u, u.lineState.track[k].x, u.lineState.track[k].y, u.selection.lineIndex, k);
    };
    // Writes to the selection it is given, unlike HitTestUserLines, which uses the unit's own.
    e.hitTestUserLines = [](FXT_UNIT& u, int pane, plat::Point at, ChartSelection& out) -> BOOL {
        return klines::HitTest(u, pane, at.x, at.y, out) >= 0 ? TRUE : FALSE;
    };
    e.lineCommand = klines::OnLineCommand;
    return e;
}

void InstallKLineUserLines() {
    KLineInteractionEntries& e = GetKLineInteractionEntries();
    // The assignment below replaces the whole table, so an entry installed earlier would be lost
    // without this copy.
    auto range = e.openRangeStats;
    e = KLineUserLineEntries();
    e.openRangeStats = range;
    GetKLineEntryPoints().paintUserLines = [](FXT_UNIT& u, plat::Dc& dc) { klines::PaintUserLines(u, &dc); };
}
