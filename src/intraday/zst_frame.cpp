// The frame step of every paint: the panes, the frame, the grids, the time
// axis's sessions and separators, and the title row's buttons. What it writes
// into `layout` (geometry, sessions, hot spots) is what the coordinate maps, the
// cursor and the mouse use until the next paint.
#include <algorithm>
#include <cmath>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/gdi_helper.h"
#include "controls/status_window.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "platform/window.h"

namespace {

constexpr int kTitleHeight = 20;
constexpr int kAuctionStripWidth = 90;
constexpr int kLowerTitleHeight = 20;
constexpr int kCloseImage = 13;
constexpr int kAuctionMinutes = 15;
constexpr int kAuctionOpen = 555;  // 9:15

// Styles 0, 4 and anything above 12 have no third pane; for them the volume pane runs down to the
// chart's bottom.
bool HasThirdPane(int style) { return (style >= 1 && style <= 3) || (style >= 5 && style <= 12); }

void HLine(plat::Dc* dc, int x1, int x2, int y) { g_DrawHelper.DrawLine(dc, x1, y, x2, y); }
void VLine(plat::Dc* dc, int x, int y1, int y2) { g_DrawHelper.DrawLine(dc, x, y1, x, y2); }

}  // namespace

// Counts from x to the start of the right axis and stops at 0, so a point over that axis never
// gives a negative width.
int ZST_UNIT::SpaceRightOf(int x) const { return std::max(0, localRect.Width() - layout.rightAxisWidth - x); }

// The market's slot is looked up only for an extended unit with a stock record; a negative slot
// ends the test before the entry is read.
bool ZST_UNIT::UsesOrderVolumeTitle() const {
    if (!stockRecord || !isExtended)
        return false;
    const int slot = GetExtMarketSlot(stockRecord->market);
    return slot >= 0 && IsKindChar2To5(GetExtMarketEntryValue(slot));
}

// Turns the window size and style into pane edges in local pixels. The price range, axis centre
// and overlay range in `layout` must already be set, because the overlay's rectangle is computed
// from them here.
void ZST_UNIT::LayoutPanes() {
    ZstLayout& L = layout;
    const int width = localRect.Width(), height = localRect.Height();
    const int style = unitStyle;
    L.priceTop = kTitleHeight;
    L.leftAxisX = style <= zststyle::kCompact ? L.leftAxisWidth : 0;
    L.chartLeft = L.leftAxisX + (style == zststyle::kAuction ? kAuctionStripWidth : 0);
    // The floor keeps the right edge from falling left of the left axis when the window is
    // narrower than both axes together.
    L.chartRight = std::max(width - L.rightAxisWidth, style > zststyle::kCompact ? 0 : L.leftAxisWidth);
    if (style == zststyle::kCompact)
        L.chartBottom = height;
    else if (style > zststyle::kCompact)
        L.chartBottom = height - 10;
    else
        L.chartBottom = std::max(height - 18, kTitleHeight);
    // The shares are single-precision constants and each result is truncated.
    const int h = L.chartBottom - L.priceTop;
    const bool third = HasThirdPane(style);
    // With priceTop 20 and h 400, prices end at 220, volume at 320, and the third pane runs from
    // 340 to 420 below its title. The min stops lowerTop from passing the bottom of a short chart.
    if (third) {
        L.priceBottom = L.priceTop + static_cast<int>(static_cast<float>(h) * 0.5f);
        L.volumeBottom = L.priceBottom + static_cast<int>(static_cast<float>(h) * 0.25f);
        L.lowerTop = std::min(L.volumeBottom + kLowerTitleHeight, L.chartBottom);
    } else {
        // With the same h of 400 the price pane ends at 286, and lowerTop equals chartBottom,
        // which leaves the third pane no height.
        L.priceBottom = L.priceTop + static_cast<int>(static_cast<float>(h) * 0.6666667f);
        L.volumeBottom = L.chartBottom;
        L.lowerTop = L.chartBottom;
    }
    L.priceMid = L.priceTop + (L.priceBottom - L.priceTop) / 2;
    const bool dense = g_DenseZSTAxis != 0;
    // Counts the lines in each half of the price pane, not in the whole: a pane 200 high gives 200
    // / 32 = 6 above and 6 below the middle. A tiny or negative height still gives 1.
    L.priceGrid = std::clamp((L.priceBottom - L.priceTop) / 32, 1, dense ? 11 : 7);
    L.volumeGrid = std::clamp((L.volumeBottom - L.priceBottom) / 18, 1, dense ? 11 : 8);
    L.lowerGrid = std::clamp((L.chartBottom - L.lowerTop) / 18, 1, dense ? 8 : 4);

    // The panes of the layers and of the two indicator panes.
    const int chartWidth = L.chartRight - L.chartLeft;
    const int lowerHeight = L.chartBottom - L.lowerTop;
    if (style == zststyle::kIndicator)
        lowerPane.SetArea(L.chartLeft, chartWidth, L.lowerTop, lowerHeight);
    // The four layers share one rectangle, the third pane, so they draw over each other on the
    // same time axis.
    if (style >= zststyle::kFundDrive && style <= zststyle::kCancelSum)
        for (IntradayLayer* layer : {static_cast<IntradayLayer*>(&layerA), static_cast<IntradayLayer*>(&layerB),
                                     static_cast<IntradayLayer*>(&layerC), static_cast<IntradayLayer*>(&layerD)})
            layer->SetArea(L.chartLeft, chartWidth, L.lowerTop, lowerHeight);
    // The indicator over the prices takes the part of the price axis its own range covers.
    const plat::Rect pricePane{L.chartLeft, L.priceTop, L.chartRight, L.priceBottom};
    plat::Rect r = pricePane;
    // A range near zero would blow up the divisions below; the overlay then keeps the whole price
    // pane.
    if (L.priceHalfRange > 0.0001) {
        const double half = L.priceHalfRange, c = L.axisCentre, hh = L.priceMid - L.priceTop;
        // With priceTop 20, priceMid 120, centre 10.0 and half range 0.5, an overlay from 9.9 to
        // 10.2 spans y 80 to 140. On a flipped axis the minimum is on top and the same range spans
        // 100 to 160.
        const double top = g_ZstAxisFlip ? L.priceMid - hh * (c - L.overlayIndicatorMin) / half
                                         : L.priceMid - hh * (L.overlayIndicatorMax - c) / half;
        const double span = hh * (L.overlayIndicatorMax - L.overlayIndicatorMin) / half;
        const double bound = 4.0 * (L.priceBottom - L.priceTop + 1);  // a damaged range stays on the pane
        // The clamps must come before the casts, since converting a double outside int's range is
        // undefined.
        r.top = static_cast<int>(std::clamp(top, L.priceTop - bound, L.priceBottom + bound));
        r.bottom = r.top + static_cast<int>(std::clamp(span, 0.0, 2 * bound));
    }
    L.mainPaneRect = r;
    if (overlays.mainIndicatorShown) {
        mainPane.SetArea(r.left, r.Width(), r.top, r.Height());
        // The overlay's area may reach above or below the price pane, so its drawing is clipped to
        // that pane.
        mainPane.SetClipRect(pricePane);
    }
}

// Collects one day's sessions in `pairs`, then repeats them for each day shown. It needs chartLeft
// and chartRight from LayoutPanes for the pixel scale.
void ZST_UNIT::ComputeAxisSessions() {
    ZstLayout& L = layout;
    int pairs[4][2] = {};
    int n = 0;
    const TradingTimeRecord* t = isExtended ? extTimeRecord : nullptr;
    if (t) {
        // The first session is taken unchecked so that pairs[0] is filled; later ones are skipped
        // when unused (open 0) or empty (open equals close).
        pairs[n][0] = t->open[0], pairs[n][1] = t->close[0], ++n;
        for (int k = 1; k < 4; ++k)
            if (t->open[k] != 0 && t->open[k] != t->close[k])
                pairs[n][0] = t->open[k], pairs[n][1] = t->close[k], ++n;
    } else {
        const int count = std::clamp(GetSessionCount(&sessions), 0, 4);
        for (int k = 0; k < count; ++k)
            pairs[n][0] = sessions.Open(k), pairs[n][1] = sessions.Close(k), ++n;
        // Keeps n at 1 or more, without which the clamp to n - 1 below would have an upper bound
        // under its lower one.
        if (n == 0)
            pairs[n][0] = sessions.Open(0), pairs[n][1] = sessions.Close(0), ++n;
        L.currentSession = std::clamp(GetSessionOfMinuteIndex(&sessions), 0, n - 1);
        // The half-day view shows one session only, so the current one moves to slot 0 and becomes
        // the whole axis.
        if (!isExtended && !data.wholeDay) {
            pairs[0][0] = pairs[L.currentSession][0];
            pairs[0][1] = pairs[L.currentSession][1];
            n = 1;
        }
    }
    // The current day is added to the past ones: pastDays 2 with two sessions a day gives 3 days
    // and 6 axis sessions.
    const int days = overlays.multiDayOn ? std::clamp(overlays.pastDays, 1, kMaxPastDays) + 1 : 1;
    L.daySessionCount = n;
    L.sessionCount = n * days;
    int total = 0;
    for (int d = 0; d < days; ++d)
        for (int k = 0; k < n; ++k) {
            // Days follow each other in blocks of n, so with two sessions the second day starts at
            // index 2. The total sums session lengths only: 570-690 and 780-900 give 240, without
            // the break between them.
            L.axisSessions[d * n + k][0] = pairs[k][0];
            L.axisSessions[d * n + k][1] = pairs[k][1];
            total += pairs[k][1] - pairs[k][0];
        }
    L.totalMinutes = total;
    // A day opening at 9:15 starts its grid 15 minutes in, so the lines count from 9:30.
    L.firstOffset = !isExtended && !overlays.multiDayOn && pairs[0][0] == kAuctionOpen ? kAuctionMinutes : 0;
    // A trading-time record without a session still gives the axis one minute.
    L.pixelsPerMinute = static_cast<double>(L.chartRight - L.chartLeft) / std::max(total, 1);
}

// Places the buttons from the chart's right edge leftwards, each relative to the one before.
// DrawFrame clears the hot spots first, so a button that is not drawn here leaves no clickable
// area from an earlier paint.
void ZST_UNIT::DrawTitleButtons(plat::Dc* dc) {
    ZstLayout& L = layout;
    ZstHotSpots& hot = L.hot;
    const COLORREF bg = SchemeColor(0), text = SchemeColor(9), axis = SchemeColor(1);
    const int r = L.chartRight;
    if (unitStyle >= zststyle::kCompact || IsEmbedded())
        return;
    // The quote-panel switch: two windows, or one split window while the view's frame is maximised.
    hot.quotePanelSwitch = plat::Rect{r - 13 - 3, 4 - 4, r - 3 + 3, 14 + 4};
    const plat::Window* frame = ownerView ? ownerView->GetParent() : nullptr;
    if (frame && frame->IsZoomed()) {
        g_DrawHelper.DrawColorBox(dc, r - 12, 3, r - 3, 12, axis, PS_SOLID, 1);
        g_DrawHelper.DrawColorLine(dc, r - 6, 3, r - 6, 12, axis, PS_SOLID, 1);
    } else {
        g_DrawHelper.DrawColorBox(dc, r - 10, 3, r - 3, 10, axis, PS_SOLID, 1);
        // Clears the back box where the front one overlaps it, so its lines do not show through.
        dc->FillSolidRect(plat::Rect{r - 11, 6, r - 5, 12}, bg);
        g_DrawHelper.DrawColorBox(dc, r - 12, 5, r - 5, 12, axis, PS_SOLID, 1);
    }
    auto button = [&](const plat::Rect& rect, const char* label, COLORREF colour) {
        g_GdiHelper.DrawGradientCaption(dc, rect, label, bg, bg, colour);
        g_DrawHelper.DrawColorBox(dc, rect.left, rect.top, rect.right - 1, rect.bottom - 1, axis, PS_SOLID, 1);
    };
    const plat::Rect& q = hot.quotePanelSwitch;
    // Both flags share one button, and the foreign label wins when both are set.
    if (L.foreignButton || L.statisticsButton) {
        hot.statistics = plat::Rect{q.left - 35, q.top + 2, q.right - 15, q.bottom};
        button(hot.statistics, L.foreignButton ? "外盘" : "统计", text);
    }
    if (!data.pairMode)
        return;
    // A strip one pixel wide that only marks where the next button ends. With r 500 it is 449 to
    // 450 beside a statistics button, else 484 to 485; `cur` then reaches 55 further left.
    plat::Rect ref = hot.statistics.Width() > 0
                         ? plat::Rect{hot.statistics.left, hot.statistics.top, hot.statistics.right - 35,
                                      hot.statistics.bottom}
                         : plat::Rect{q.left, q.top + 2, q.right - 15, q.bottom};
    plat::Rect cur{ref.left - 55, ref.top, ref.right, ref.bottom};
    if (overlays.count > 0) {
        hot.deleteOverlays = cur;
        button(cur, "删除叠加", text);
        // The settings button moves one slot left only when the delete button has taken the first.
        cur.left -= 55, cur.right -= 55;
    }
    hot.arbitrageSettings = cur;
    button(cur, "套利设置", text);
    if (overlays.count > 0 && g_HasTL == 2) {
        hot.arbitrageStart = plat::Rect{cur.left - 55, cur.top, cur.right - 55, cur.bottom};
        button(hot.arbitrageStart, "开始套利", SchemeColor(18));
    }
}

void ZST_UNIT::DrawFrameLines(plat::Dc* dc) {
    const ZstLayout& L = layout;
    const int width = localRect.Width(), height = localRect.Height();
    HLine(dc, L.chartLeft, L.chartRight, L.priceTop);
    VLine(dc, L.chartLeft, L.priceTop, L.chartBottom);
    if (unitStyle == zststyle::kAuction) {
        HLine(dc, L.leftAxisX, L.chartLeft, L.priceTop);
        VLine(dc, L.leftAxisX, L.priceTop, L.chartBottom);
    }
    if (unitStyle < zststyle::kCompact) {
        VLine(dc, L.chartRight, 0, height);
        // The label for a past date takes precedence and also appears in an embedded unit; the
        // layout label does not.
        const bool past = historyDate != 0;
        if (past || (L.layoutLabel && !IsEmbedded()))
            g_DrawHelper.TextOutStr(dc, L.chartRight + 11, L.chartBottom + 1, SchemeColor(9), past ? "操作" : "布局");
    } else {
        VLine(dc, L.chartRight, L.priceTop, L.chartBottom);
    }
    HLine(dc, 0, width, L.chartBottom);
}

void ZST_UNIT::DrawGrid(plat::Dc* dc) {
    const ZstLayout& L = layout;
    const COLORREF axis = SchemeColor(1);
    auto line = [&](int y) {
        if (unitStyle < zststyle::kCompact)
            HLine(dc, L.chartLeft, L.chartRight, y);
        else
            g_DrawHelper.DrawDottedLine(dc, L.chartLeft, y, L.chartRight, y, axis, 3);
    };
    // Order mode 1 drops the inner lines but keeps the two solid lines below, which divide the
    // panes.
    if (g_ChartOrderMode != 1) {
        for (int i = 1; i <= L.priceGrid; ++i) {
            // Multiplying before dividing keeps rounding from adding up: a half from 20 to 120
            // with 6 lines gives 36, 53, 70, 86, 103 and 120, the last exactly on the edge.
            line(L.priceTop + (L.priceMid - L.priceTop) * i / L.priceGrid);
            line(L.priceMid + (L.priceBottom - L.priceMid) * i / L.priceGrid);
        }
        for (int i = 1; i <= L.volumeGrid; ++i)
            line(L.priceBottom + (L.volumeBottom - L.priceBottom) * i / L.volumeGrid);
    }
    HLine(dc, L.chartLeft, L.chartRight, L.priceMid + 1);
    HLine(dc, L.chartLeft, L.chartRight, L.priceBottom + 1);
    if (unitStyle < zststyle::kCompact && IsFutures())
        g_DrawHelper.TextOutStr(dc, L.leftAxisX + 2, L.priceBottom + 2, SchemeColor(9),
                                UsesOrderVolumeTitle() ? "订货量" : "持仓量");
}

// Must follow LayoutPanes, which sets the pane edges and the area that ValueToY measures against.
void ZST_UNIT::DrawLowerGrid(plat::Dc* dc) {
    const ZstLayout& L = layout;
    const int style = unitStyle;
    if (!HasThirdPane(style))
        return;
    const int top = L.lowerTop, bottom = L.chartBottom, height = bottom - top, n = std::max(L.lowerGrid, 1);
    // A pane without height has no grid (and no step to walk it with).
    if (height < 1)
        return;
    const COLORREF axis = SchemeColor(1);
    const int left = L.chartLeft, right = L.chartRight;
    auto dotted = [&](int y, int step) {
        if (y >= top && y <= bottom)
            g_DrawHelper.DrawDottedLine(dc, left, y, right, y, axis, step);
    };
    if (style == zststyle::kIndicator) {
        const bool spansZero = L.indicatorMax > 0 && L.indicatorMin < 0;
        if (!spansZero) {
            for (int i = 1; i < n; ++i)
                dotted(top + height * i / n, 3);
            return;
        }
        // When the range crosses zero, lines are stepped outwards from zero instead of from the
        // top. In a pane from 340 to 420 with n 4 and zero at 390, they fall at 370, 350 and 410.
        const int step = height / n;
        // A step of 0 would keep the loops below from ever ending.
        if (step < 1)
            return;
        const int zero = lowerPane.ValueToY(0.0);
        dotted(zero, 2);
        for (int y = zero - step; y >= top; y -= step)
            dotted(y, 3);
        for (int y = zero + step; y <= bottom; y += step)
            dotted(y, 3);
        return;
    }
    if (style >= zststyle::kFundDrive && isExtended)
        return;
    dotted(top + 1, 2);
    if (style == zststyle::kSeries) {
        // The reference line is 0 for an index and 1 for anything else, drawn only when strictly
        // inside the series' range.
        const double v = isIndex ? 0.0 : 1.0;
        if (v < L.seriesMax && v > L.seriesMin)
            dotted(LowerValueToY(v), 3);
    } else {
        for (int i = 1; i < n; ++i)
            dotted(top + height * i / n, 3);
    }
    // With an even n this falls on the middle line already drawn above; with an odd n it adds a
    // line between two others.
    if (style == 3 || style == 5 || style == 8 || style == 10 || style == 11)
        dotted((top + bottom) / 2, 2);
}

// Positions are trading minutes from the chart's left edge, breaks left out: on a chart 480 wide
// with 240 minutes, minute 60 lies 120 pixels in.
void ZST_UNIT::DrawTimeGrid(plat::Dc* dc) {
    const ZstLayout& L = layout;
    const long long width = L.chartRight - L.chartLeft;
    const int total = std::max(L.totalMinutes, 1);
    const COLORREF axis = SchemeColor(1);
    auto xOf = [&](long long t) { return static_cast<int>(L.chartLeft + width * t / total); };
    auto dotted = [&](long long t) {
        const int x = xOf(t);
        g_DrawHelper.DrawDottedLine(dc, x, L.priceTop, x, L.volumeBottom, axis, 2);
    };
    int step = unitStyle < zststyle::kCompact ? 30 : 60;
    // Longer axes get wider steps to keep the lines apart: in the full styles 240 minutes use 30,
    // 480 use 60 and 960 use 120.
    if (L.totalMinutes >= 960)
        step *= 4;
    else if (L.totalMinutes >= 480)
        step *= 2;
    const int count = std::clamp(L.sessionCount, 0, kMaxAxisSessions);
    if (overlays.multiDayOn) {
        for (long long t = step; t < L.totalMinutes; t += step)
            dotted(t);
    } else if (count > 0) {
        // Within each session from its start; a session's close passes to the next one's open.
        long long base = 0;
        // With sessions of 135 and 120 minutes and an offset of 15, lines fall at 15, 45, 75 and
        // 105, then restart from 135 at 165, 195 and 225.
        long long t = L.firstOffset;
        if (L.firstOffset)
            dotted(t);
        for (int s = 0; s < count; ++s) {
            const long long end = base + (L.axisSessions[s][1] - L.axisSessions[s][0]);
            // The strict comparison leaves a session's end to the solid separator or the chart's
            // right edge.
            for (t += step; t < end; t += step)
                dotted(t);
            base = end;
            t = base;
        }
    }
    // Solid separators at every session's end but the last.
    long long upTo = 0;
    for (int s = 0; s + 1 < count; ++s) {
        upTo += L.axisSessions[s][1] - L.axisSessions[s][0];
        VLine(dc, xOf(upTo), L.priceTop, L.volumeBottom);
    }
}

// The order matters: hot spots are cleared before anything sets them, the panes come before the
// sessions that scale to their width, and both come before the drawing that reads them.
void ZST_UNIT::DrawFrame(plat::Dc* dc) {
    ZstLayout& L = layout;
    L.hot = ZstHotSpots{};
    LayoutPanes();
    ComputeAxisSessions();
    const int height = localRect.Height();
    if (unitStyle >= zststyle::kCompact)
        VLine(dc, 0, 0, height);
    if (unitStyle == zststyle::kAuction) {
        g_DrawHelper.FillBar(dc, L.leftAxisX + 1, L.priceTop + 1, L.chartLeft - 1, L.chartBottom - 1, 10);
        L.hot.closeButton = plat::Rect{L.chartLeft - 17, L.priceTop + 2, L.chartLeft - 1, L.priceTop + 17};
        // Image 13 exists only when the list holds at least 14, so a shorter list is filled before
        // drawing.
        if (g_hToolImages.GetImageCount() <= kCloseImage)
            EnsureStatusImages();
        g_hToolImages.Draw(*dc, kCloseImage, plat::Point{L.hot.closeButton.left, L.hot.closeButton.top},
                           plat::ILD_TRANSPARENT);
    }
    DrawFrameLines(dc);
    DrawGrid(dc);
    DrawLowerGrid(dc);
    DrawTimeGrid(dc);
    DrawTitleRow(dc);
    // Over the title texts, so that a long title never hides them.
    DrawTitleButtons(dc);
}
