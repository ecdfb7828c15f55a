// Painting of the cost-distribution panel.
#include <algorithm>
#include <cmath>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/user_options.h"
#include "kline/cost/cb_unit.h"
#include "kline/cost/cost_icons.h"
#include "platform/gdi.h"

namespace {

constexpr int kFont = 12, kFramePen = 0;
constexpr int kBackgroundWord = 0, kUpWord = 3, kLevelWord = 5, kTitleWord = 7, kTextWord = 9;
constexpr int kLossWord = 12, kProfitWord = 13;

// These colours go by position in farOrder and nearOrder, not by settings slot, so the shortest
// far period is red in whichever slot it was entered. The polygons and the legend must index them
// the same way.
constexpr COLORREF kFarColours[kCostPeriods] = {RGB(255, 0, 0),   RGB(255, 128, 128), RGB(255, 0, 128),
                                                RGB(255, 128, 0), RGB(255, 255, 128), RGB(255, 255, 0)};
constexpr COLORREF kNearColours[kCostPeriods] = {RGB(0, 0, 128),    RGB(0, 40, 160),    RGB(80, 80, 255),
                                                 RGB(120, 120, 255), RGB(160, 160, 255), RGB(120, 80, 255)};

}  // namespace

// Row 0 lies on yLow and higher rows go up the panel. With pricePerRow 0.02 and pixelsPerPrice 50,
// row 10 is 10 pixels above yLow.
int CB_UNIT::RowY(int r) const { return static_cast<int>(yLow - r * pricePerRow * pixelsPerPrice); }

// pixelMax is the fullest row of the whole distribution, so that row spans w - 2 pixels and the
// period polygons share its scale. With w 202 and pixelMax 400, a value of 100 gives 50 pixels.
// PaintDistribution turns away a pixelMax near zero before this divides by it.
int CB_UNIT::RowLength(double value, int w) const { return static_cast<int>((w - 2) * value / pixelMax); }

void CB_UNIT::Paint() {
    UnitCanvas canvas(*this);
    plat::Dc* dc = canvas.Dc();
    if (!dc) return;
    const int w = localRect.Width(), h = localRect.Height();
    plat::Font* oldFont = g_DrawHelper.SelectFont(dc, kFont);
    plat::Pen* oldPen = g_DrawHelper.SelectPen(dc, kFramePen);
    g_DrawHelper.DrawLine(dc, 0, 0, 0, h);
    if (g_LeftHQInfo && inLayoutView == 0) g_DrawHelper.DrawLine(dc, w - 1, 0, w - 1, h);
    g_DrawHelper.DrawLine(dc, 0, h, w, h);
    // After the chart withdraws its data, valid is 0 and the heading falls back to the unit's own
    // stock, with no distribution under it.
    const InstrumentRecord* shown = valid && linkInstrument ? linkInstrument : stockRecord;
    if (shown) {
        if (valid && bars) PaintDistribution(dc, w, h);
        g_DrawHelper.TextOutFmt(dc, 2, 2, SchemeColor(kTitleWord), "%6s", shown->code);
        PaintIcons(dc);
    }
    g_DrawHelper.RestorePen(dc, oldPen);
    g_DrawHelper.RestoreFont(dc, oldFont);
}

void CB_UNIT::PaintIcons(plat::Dc* dc) {
    for (int k = 0; k < 4; ++k) {
        const plat::Rect& r = k < 3 ? modeRects[k] : settingsRect;
        if (const plat::Icon* icon = CostIcon(kCostIconFirst + k)) dc->DrawIconEx(r.left, r.top, *icon, r.Width(), r.Height());
    }
    if (displayMode >= 0 && displayMode < 3) {
        const plat::Rect& r = modeRects[displayMode];
        g_DrawHelper.DrawColorBox(dc, r.left, r.top, r.right, r.bottom, SchemeColor(kUpWord), PS_SOLID, 1);
    }
}

void CB_UNIT::PaintDistribution(plat::Dc* dc, int w, int h) {
    // RowLength divides by pixelMax, and Compute sets pixelsPerPrice to 0 when the axis gives no
    // scale. The first bar is not drawn either.
    if (!(cursorBar > 0 && cursorBar < barCount) || pixelMax < 0.0001 || pixelsPerPrice == 0 ||
        !std::isfinite(pixelsPerPrice))
        return;
    // Fold writes borrowed capital back into this array, so a bar that came without share capital
    // can still pass here.
    if (static_cast<std::size_t>(cursorBar) >= capital.size() || capital[static_cast<std::size_t>(cursorBar)] < 0.0001f)
        return;
    // 1.
    g_DrawHelper.FillSolid(dc, 1, yHigh, w - 2, yLow, SchemeColor(kBackgroundWord));
    // 2. and 3.
    const bool plain = displayMode == 0;
    // In the two period modes the whole distribution is drawn in the loss colour alone, as a
    // backdrop for the polygons.
    if (!plain || h >= 20) {
        for (int r = 0; r < rows; ++r) {
            const double v = pixelGrid[r];
            if (v < 0.0001) continue;
            const int y = RowY(r);
            // Chips above the close are at a loss.
            const COLORREF c = !plain || y <= yClose ? SchemeColor(kLossWord) : SchemeColor(kProfitWord);
            g_DrawHelper.DrawColorLine(dc, 0, y, RowLength(v, w), y, c, PS_SOLID, 1);
        }
    }
    if (plain && h >= 20) {
        // The cursor's y is made local by taking off the unit's top.
        const int y = yCursor - unitRect.top;
        g_DrawHelper.DrawColorLine(dc, 0, y, w - 2, y, SchemeColor(kLevelWord), PS_SOLID, 1);
    }
    // 4. The period polygons, each filled and framed white.
    auto active = [this](const CostPeriodSlot* s) { return s->days > 0 && s->days < cursorBar; };
    if (!plain) {
        // Both orders run from the wider shape to the narrower: a longer near period holds more
        // chips, and a longer far period has had more taken away. Later polygons therefore leave
        // the earlier ones visible around them.
        CostPeriodSlot* const* order = displayMode == 1 ? farOrder : nearOrder;
        const COLORREF* colours = displayMode == 1 ? kFarColours : kNearColours;
        plat::Brush white(RGB(255, 255, 255));
        for (int k = 0; k < kCostPeriods; ++k) {
            const CostPeriodSlot* s = order[k];
            // This is the same test Compute applies before filling a period's grid. At bar 20 a
            // 20-day period is left out and a 10-day one is shown.
            if (!active(s)) continue;
            std::vector<plat::Point> pts;
            int first = -1, last = -1;
            for (int r = 0; r < rows; ++r) {
                const double v = s->pixelGrid[r];
                if (v < 0.0001) continue;
                const int len = RowLength(v, w);
                // Rows without a visible length add no point, so the outline runs straight from
                // one kept row to the next across a gap.
                if (len <= 0) continue;
                if (first < 0) first = r;
                last = r;
                pts.push_back({len, RowY(r)});
            }
            if (pts.empty()) continue;
            // Two points on the left edge close the outline one row beyond each end: for kept rows
            // 5 to 9 they lie at rows 4 and 10. At the ends of the grid the area's own edges serve
            // instead.
            pts.insert(pts.begin(), plat::Point{0, first > 0 ? RowY(first - 1) : yLow + 1});
            pts.push_back({0, last + 1 < rows ? RowY(last + 1) : yHigh});
            plat::Region rgn;
            if (!rgn.CreatePolygonRgn(pts.data(), static_cast<int>(pts.size()), ALTERNATE)) continue;
            plat::Brush fill(colours[k]);
            dc->FillRgn(rgn, &fill);
            dc->FrameRgn(rgn, &white, 1, 1);
        }
        // 5. The legend, bottom up.
        for (int row = 0; row < kCostPeriods; ++row) {
            // Reversing the far order puts the longer periods at the bottom in both modes. An
            // inactive period leaves its 17-pixel row empty, as the rows are not closed up.
            const int pos = displayMode == 1 ? kCostPeriods - 1 - row : row;
            const CostPeriodSlot* s = order[pos];
            if (!active(s)) continue;
            const plat::Rect r{w - 130, h - 100 - 17 * row - 17, w - 4, h - 100 - 17 * row};
            g_DrawHelper.FillSolid(dc, r.left, r.top, r.right, r.bottom, colours[pos]);
            g_DrawHelper.TextOutFmt(dc, r.left + 6, r.top, SchemeColor(kBackgroundWord),
                                    displayMode == 1 ? "%d日前成本%.1f%%" : "%d日内成本%.1f%%", s->days,
                                    s->ratio * 100);
        }
    }
    // 6. The figures.
    const COLORREF text = SchemeColor(kTextWord);
    // The date is a decimal yyyymmdd: 20240315 splits into 2024, 03 and 15.
    const unsigned date = bars[cursorBar].date;
    int y = h - 100;
    plat::Size ext = g_DrawHelper.TextOutStr(dc, 4, y, text, "成本分布,日期: ");
    g_DrawHelper.TextOutFmt(dc, 4 + ext.cx + 10, y, text, "%04u/%02u/%02u", date / 10000, date / 100 % 100, date % 100);
    y = h - 83;
    ext = g_DrawHelper.TextOutStr(dc, 4, y, text, "获利比例:");
    const int cx = ext.cx, x0 = cx + 10;
    // The loss box spans the full width and the profit box is drawn over its left part. With w 200
    // and cx 60 the width is 122 pixels, and a ratio of 0.25 gives 30 of them.
    g_DrawHelper.DrawColorBox(dc, x0, y, w - 8, y + 16, SchemeColor(kLossWord), PS_SOLID, 1);
    g_DrawHelper.DrawColorBox(dc, x0, y, x0 + static_cast<int>((w - cx - 18) * profitRatio), y + 16,
                              SchemeColor(kProfitWord), PS_SOLID, 1);
    g_DrawHelper.TextOutFmt(dc, (w + cx + 2) / 2 - 14, y, text, "%3.1f%%", profitRatio * 100);
    y = h - 66;
    // This is worked out on each paint because a purely vertical cursor move changes cursorPrice
    // and repaints without calling Compute.
    cursorProfitRatio = ProfitRatioAt(cursorPrice);
    ext = g_DrawHelper.TextOutFmt(dc, 4, y, text, "%.2f处获利盘:", static_cast<double>(cursorPrice));
    g_DrawHelper.TextOutFmt(dc, 4 + ext.cx + 10, y, text, "%.2f%%", cursorProfitRatio * 100);
    g_DrawHelper.TextOutFmt(dc, 4, h - 49, text, "平均成本:  %.2f元", static_cast<double>(averageCost));
    // conc90 and conc70 are already percentages, unlike the ratios above, which are multiplied by
    // 100 here.
    g_DrawHelper.TextOutFmt(dc, 4, h - 32, text, "90%%成本%.2f-%.2f集中%.1f%%", static_cast<double>(p5),
                            static_cast<double>(p95), conc90);
    g_DrawHelper.TextOutFmt(dc, 4, h - 15, text, "70%%成本%.2f-%.2f集中%.1f%%", static_cast<double>(p15),
                            static_cast<double>(p85), conc70);
}
