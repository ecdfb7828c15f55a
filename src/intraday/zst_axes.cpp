// The labels of the intraday chart's axes: times or dates below, prices and
// volumes left, percentages and volumes (or open interest) right, the small
// charts' inner labels, the lower pane's scale by style, and the marker boxes
// that follow the cursor. The left axis also carries the trading items and the
// web-page buttons. The texts are worked out by AxisLabels and AxisMarkerText
// and then drawn, so that what a paint writes can be read back.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/gdi_helper.h"
#include "controls/ui_helpers.h"
#include "core/chart_settings.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "formula/formula_data_flag.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "platform/bitmap.h"
#include "platform/window.h"

namespace {

// Below this a price counts as absent; it guards the divisions by the previous close and the axis
// centre.
constexpr double kPresent = 0.0001;
constexpr int kStripHeight = 18;
constexpr int kMaxTitleButtons = 20;
constexpr int kWebButtonPitch = 22;
constexpr int kMarkerBrush = 5, kStripBrush = 6, kChartFont = 1, kAxisPen = 0;

std::string Printf(const char* fmt, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Strips spaces only, which removes the padding of the fixed-width formats. A text of nothing but
// spaces becomes empty.
std::string Trimmed(std::string s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// The text of a price in the chart's decimals, as the price-coloured labels write it.
std::string PriceText(double v, int decimals) {
    // Counts other than 1 and 3 that are above zero get two decimals.
    const char* fmt = decimals <= 0 ? "%9.0f" : decimals == 1 ? "%9.1f" : decimals == 3 ? "%9.3f" : "%9.2f";
    return Trimmed(Printf(fmt, v));
}

const char* MarkerPriceFormat(int decimals) {
    return decimals <= 0 ? "%9.0f" : decimals == 1 ? "%9.1f" : decimals == 2 ? "%9.2f" : "%9.3f";
}

// The 0.0003 band absorbs floating-point noise: against 10.00, a value of 10.0002 still gets the
// unchanged colour 5, and 10.01 gets colour 3.
COLORREF RiseFall(double v, double reference) {
    return SchemeColor(v > reference + 0.0003 ? 3 : v < reference - 0.0003 ? 6 : 5);
}

// Style 4 is left out on purpose of the ranges: it gets no lower scale, like 0 and styles above
// 12.
bool HasThirdPane(int style) { return (style >= 1 && style <= 3) || (style >= 5 && style <= 12); }

}  // namespace

// Shared by the axis labels and the marker box, so both write a price with the same decimals. A
// large index value loses its decimals altogether: 3000.55 is written as 3001.
int ZST_UNIT::AxisDecimals() const {
    if ((isIndex || kindCode == 5) && data.quote.prevClose > 1000)
        return 0;
    return priceDecimals;
}

// The count also steers AxisLabels: when it isn't zero, the buttons take the place of the left
// axis's volume and lower-pane labels.
int ZST_UNIT::WebButtonCount() const {
    const auto& pages = GetChromeSettings().webPages[0];
    if (pages.empty() || IsEmbedded() || historyDate != 0 || unitStyle >= zststyle::kCompact || !stockRecord)
        return 0;
    if (g_HKVersion) {
        if (stockRecord->kind != 2)
            return 0;
    } else if (isExtended || IsBlockIndexCode(stockRecord->code, 1)) {
        return 0;
    }
    // Buttons fit between the price pane's bottom and the chart's bottom: 100 pixels hold 4. The
    // inner max keeps the upper bound from falling below zero, which std::clamp requires.
    const int room = (layout.chartBottom - layout.priceBottom) / kWebButtonPitch;
    return std::clamp(static_cast<int>(pages.size()), 0, std::max(room, 0));
}

// Any output pointer may be null. The rows argument matters only to style 4, which colours the
// first half of the list differently: of 5 rows, rows 0 and 1 belong to that half.
void ZST_UNIT::GetListRowColors(int row, int rows, int style, COLORREF* background, COLORREF* second,
                                COLORREF* text) {
    COLORREF bg, bg2, fg;
    const bool even = row % 2 == 0;
    switch (style) {
        case 2:
            bg = bg2 = even ? 0xFAF0DC : 0xFFFFB4;
            fg = 0x521800;
            break;
        case 3:
            bg = bg2 = even ? 0x0064C8 : 0x006496;
            fg = 0xFFFFFF;
            break;
        case 4:
            bg = row < rows / 2 ? 0x97C7F4 : 0xC0C0C0;
            bg2 = 0xCFE3F4;
            fg = row < rows / 2 ? 0x0D3A60 : 0x0E0F96;
            break;
        case 5:
            // Rows 0 to 3 form a block of their own, whatever the length of the list.
            bg = row <= 3 ? 0xE2D2BB : 0xF2FAFF;
            bg2 = row <= 3 ? 0xFFF1E4 : 0xDEF0FF;
            fg = 0;
            break;
        default:
            bg = bg2 = LightenColor(even ? 15 : 10, SchemeColor(0));
            fg = SchemeColor(9);
            break;
    }
    if (background)
        *background = bg;
    if (second)
        *second = bg2;
    if (text)
        *text = fg;
}

// Side 0 is the time axis, 1 the left, 2 the right and 3 the labels inside a small chart. Nothing
// is drawn: dc only measures the time text, and without it a width of 30 is assumed.
std::vector<ZstLabel> ZST_UNIT::AxisLabels(plat::Dc* dc, int xOffset, int yOffset, int side) {
    std::vector<ZstLabel> out;
    const ZstLayout& L = layout;
    const int style = unitStyle;
    // An end of 0 marks a left-aligned label; DrawAxisLabels picks the alignment by comparing end
    // with x.
    auto left = [&](int x, int y, std::string text, COLORREF c) { out.push_back(ZstLabel{x, y, 0, std::move(text), c}); };
    // Right-aligned to end at the left axis width - 3.
    auto leftAxis = [&](int y, std::string text, COLORREF c) {
        out.push_back(ZstLabel{xOffset, y, L.leftAxisWidth - 3 + xOffset, Trimmed(std::move(text)), c});
    };

    if (side == 0) {
        const int total = L.totalMinutes;
        const int width = L.chartRight - L.chartLeft;
        if (total < 1 || width < 1)
            return out;
        const int w = dc ? dc->GetTextExtent("00:00").cx : 30;
        auto place = [&](int i, std::string text) {
            // The label ends at its minute's position: with 480 pixels for 240 minutes, minute 60
            // lies 120 pixels in. The 64-bit product can't overflow before the division.
            const int end = L.chartLeft + static_cast<int>(static_cast<long long>(width) * i / total) + xOffset;
            out.push_back(ZstLabel{end - w, yOffset + 1, end, std::move(text), SchemeColor(2)});
        };
        if (!overlays.multiDayOn) {
            int interval = style < zststyle::kCompact ? 30 : 60;
            if (total >= 960)
                interval *= 2;
            const int n = std::clamp(L.daySessionCount, 1, kMaxAxisSessions);
            int s = 0, minute = L.axisSessions[0][0], i = 0, count = 0;
            // minute is the clock time and i the position on the axis; they must move together,
            // here and at each interval below.
            if (L.firstOffset > 0) {
                minute += L.firstOffset;
                i = L.firstOffset;
            }
            while (i < total) {
                // A session's end is exclusive and gets no label. The break between sessions takes
                // no room on the axis, so i is looked up again for the new opening. Resetting
                // count makes that opening labelled.
                if (minute >= L.axisSessions[s][1]) {
                    if (++s >= n)
                        break;
                    minute = L.axisSessions[s][0];
                    i = GetSessionMinuteIndex(minute, &sessions);
                    count = 0;
                    if (i >= total)
                        break;
                }
                // Every second interval is written. With sessions 09:30-11:30 and 13:00-15:00 and
                // an interval of 30, the labels are 09:30, 10:30, 13:00 and 14:00.
                if (count % 2 == 0)
                    place(i, FormatMinuteOfDay(minute));
                ++count;
                minute += interval;
                i += interval;
            }
        } else {
            const int past = std::clamp(overlays.pastDays, 1, kMaxPastDays);
            // The past days and today get equal shares of the axis.
            const int perDay = total / (past + 1);
            if (perDay < 1)
                return out;
            int b = style < zststyle::kCompact ? 30 : 60;
            if (total > 720)
                b = total / 24;
            else if (total > 360)
                b = total / 12;
            b = std::max(b, 1);
            const int k = std::max(1, total / (6 * b));
            const int step = !isExtended ? 60 : static_cast<int>(perDay / (static_cast<double>(perDay) / (b * k) + 0.5));
            if (step < 1)
                return out;
            for (int p = 0; p < total;) {
                const int day = p / perDay;
                if (p % perDay == 0) {
                    // The division above may leave a remainder: 1000 minutes over three days give
                    // 333 each, and position 999 would start a fourth day. It matches neither
                    // branch and gets no label.
                    if (day < past)
                        place(p, FormatMonthDay(GetDayDate(day)));
                    else if (day == past)
                        // Today's own position: its first minute's time, not the last close.
                        place(p, FormatMinuteOfDay(MinuteIndexToTime(p - past * perDay, 1, &sessions)));
                }
                int next = p + step;
                // A step that would cross into another day stops at that day's start, so no day
                // start is missed. With 330 minutes a day and a step of 60, position 300 is
                // followed by 330, not 360.
                if (next / perDay != day)
                    next = (day + 1) * perDay;
                p = next;
            }
        }
        return out;
    }

    const double centre = L.axisCentre;
    // Grid counts of at least 1 keep the divisions below defined.
    const int n = std::max(L.priceGrid, 1), nv = std::max(L.volumeGrid, 1), nl = std::max(L.lowerGrid, 1);
    const double step = L.paintHalfRange / n;
    const double volumeStep = L.paintVolumeMax / nv;
    const int decimals = AxisDecimals();
    const double prevClose = data.quote.prevClose;
    const int top = L.priceTop, mid = L.priceMid, pb = L.priceBottom, vb = L.volumeBottom;
    auto aboveY = [&](int i) { return top + (mid - top) * i / n; };
    auto belowY = [&](int i) { return mid + (pb - mid) * i / n; };
    auto volumeY = [&](int i) { return vb - (vb - pb) * i / nv; };

    if (side == 3) {
        // This side comes before the check of the previous close, so the small charts keep their
        // labels without one. The 7 pixels subtracted lift the text to straddle its grid line.
        left(xOffset + 1, mid - 7, PriceText(centre, decimals), RiseFall(centre, prevClose));
        for (int i = 0; i < n; ++i) {
            const double v = centre + (n - i) * step;
            left(xOffset + 1, aboveY(i) - 7, PriceText(v, decimals), RiseFall(v, prevClose));
        }
        // The line at i = n is left out because it lies on priceBottom, where the topmost volume
        // label goes.
        for (int i = 1; i < n; ++i) {
            const double v = centre - i * step;
            left(xOffset + 1, belowY(i) - 7, PriceText(v, decimals), RiseFall(v, prevClose));
        }
        for (int i = 1; i <= nv; ++i)
            left(xOffset + 2, volumeY(i) - 7, FormatAmount(i * volumeStep), SchemeColor(18));
        return out;
    }
    if (prevClose < kPresent)
        return out;
    const bool flip = g_ZstFlipAxis != 0;
    const bool noButtons = WebButtonCount() == 0;
    if (side == 1) {
        leftAxis(mid - 7, PriceText(centre, decimals), RiseFall(centre, prevClose));
        for (int i = 0; i < n; ++i) {
            // Flipping swaps the signs, not the positions. With centre 10, step 0.1 and n = 2, the
            // upper labels read 10.20 and 10.10, or 9.80 and 9.90 when flipped.
            const double v = flip ? centre - (n - i) * step : centre + (n - i) * step;
            leftAxis(aboveY(i) - 7, PriceText(v, decimals), RiseFall(v, prevClose));
        }
        for (int i = 1; i < n; ++i) {
            const double v = flip ? centre + i * step : centre - i * step;
            leftAxis(belowY(i) - 7, PriceText(v, decimals), RiseFall(v, prevClose));
        }
        if (noButtons)
            for (int i = 1; i <= nv; ++i) leftAxis(volumeY(i) - 7, FormatAmount(i * volumeStep), SchemeColor(18));
    } else {
        // Unless the mode fixes the middle at zero, it shows how far the centre lies from the
        // previous close: 10.5 against 10 gives 5%. The steps are taken relative to the centre
        // itself, so 0.21 adds 2%.
        const double base = data.axisCentreMode == 1 ? 0.0 : (centre - prevClose) * 100 / prevClose;
        const double pctStep = centre > kPresent ? step * 100 / centre : 0;
        auto pct = [&](int y, double v) {
            // The sign is dropped from the text; only the colour receives the signed value.
            left(xOffset + 3, y, Printf("%6.2f%%", std::fabs(v)), GetPriceColor(static_cast<float>(v), 0.0f));
        };
        pct(mid - 7, base);
        for (int i = 0; i < n; ++i) pct(aboveY(i) - 7, flip ? base - (n - i) * pctStep : base + (n - i) * pctStep);
        for (int i = 1; i < n; ++i) pct(belowY(i) - 7, flip ? base + i * pctStep : base - i * pctStep);
        const bool futures = stockRecord && stockRecord->kind == 3;
        const double oiStep = (L.oiMax - L.oiMin) / nv;
        for (int i = 1; i <= nv; ++i) {
            // Open interest starts at its minimum, not at zero: from 1000 to 1400 in 4 parts the
            // labels are 1100, 1200, 1300 and 1400.
            if (futures)
                left(xOffset + 3, volumeY(i) - 7, FormatAmount(L.oiMin + i * oiStep), SchemeColor(5));
            else
                left(xOffset + 3, volumeY(i) - 7, FormatAmount(i * volumeStep), SchemeColor(18));
        }
    }

    // The lower pane's scale.
    if (!HasThirdPane(style) || (style >= zststyle::kFundDrive && isExtended))
        return out;
    const int cb = L.chartBottom, lt = L.lowerTop, h = cb - lt;
    if (h < 1)
        return out;
    const bool leftSide = side == 1;
    // The buttons reach into the lower pane too, so its left scale gives way to them.
    if (leftSide && !noButtons)
        return out;
    auto scale = [&](int y, std::string text, COLORREF c) {
        if (leftSide)
            leftAxis(y - 7, std::move(text), c);
        else
            left(xOffset + 3, y - 7, std::move(text), c);
    };
    auto gridY = [&](int i) { return cb - h * i / nl; };
    const COLORREF level = SchemeColor(5);
    // The layer arrays have an entry only for styles below zstLayerKinds; others must not index
    // them.
    const double layerMax = style < zstLayerKinds ? L.layerMax[style] : 0;
    const double layerMin = style < zstLayerKinds ? L.layerMin[style] : 0;
    switch (style) {
        case zststyle::kSeries: {
            const char* fmt = data.pairMode && g_TLGraphType == 1 ? "%.4f" : "%.2f";
            const double pitch = static_cast<double>(h) / nl;
            const double seriesStep = (L.seriesMax - L.seriesMin) / nl;
            if (pitch < 1)
                break;
            // Labels run both ways from the position of seriesMin, since that need not be the
            // pane's bottom. If it is, with values 2 to 4 and 4 parts, they read 2.5, 3, 3.5 and 4
            // going up. Those outside the pane are skipped.
            const double y0 = LowerValueToY(L.seriesMin);
            int k = 1;
            for (double y = y0 - pitch; y >= lt; y -= pitch, ++k)
                if (y <= cb)
                    scale(static_cast<int>(y), Printf(fmt, L.seriesMin + k * seriesStep), level);
            k = 1;
            for (double y = y0 + pitch; y <= cb; y += pitch, ++k)
                if (y >= lt)
                    scale(static_cast<int>(y), Printf(fmt, L.seriesMin - k * seriesStep), level);
            break;
        }
        case zststyle::kForce: {
            // The step is cut to a whole number first: a maximum of 1003 in 4 parts gives steps of
            // 250 and a top label of 1000.
            const int forceStep = L.forceMax / nl;
            for (int i = 1; i <= nl; ++i) scale(gridY(i), FormatVolume(static_cast<std::uint32_t>(i * forceStep)), level);
            break;
        }
        case zststyle::kIndicator: {
            if (leftSide)
                break;
            const double mx = L.indicatorMax, mn = L.indicatorMin;
            auto inPane = [&](int y) { return y > lt && y < cb - 7; };
            if (mx <= 0 || mn >= 0) {
                for (int i = 1; i < nl; ++i) {
                    const int y = gridY(i);
                    if (inPane(y))
                        scale(y, Printf("%.2f", mx - (mx - mn) * i / nl), level);
                }
            } else {
                // When the values cross zero, labels are counted from the zero line. Unflipped,
                // with 3 to -1 over 80 pixels and 4 parts, zero lies 20 pixels above the bottom,
                // with 1 and 2 at 20 and 40 above it. The labels 3 and -1 fall on the pane's
                // edges, and inPane drops them.
                const double range = mx - mn;
                const double d = -mn * h / range;
                const int y0 = static_cast<int>(g_ZstAxisFlip ? lt + d : lt + h - d);
                if (inPane(y0))
                    scale(y0, Printf("%.2f", 0.0), level);
                for (int i = 1; i < nl; ++i) {
                    const double v = range * i / nl;
                    const int dy = h * i / nl;
                    if (inPane(y0 - dy))
                        scale(y0 - dy, Printf("%.2f", v), level);
                    if (inPane(y0 + dy))
                        scale(y0 + dy, Printf("%.2f", -v), level);
                }
            }
            break;
        }
        case 8:
        case 9:
        case 10: {
            const int per = static_cast<int>(layerMax) / nl;
            for (int i = 1; i <= nl; ++i) scale(gridY(i), FormatVolume(static_cast<std::uint32_t>(per * i)), level);
            break;
        }
        case 11:
            for (int i = 1; i <= nl; ++i) {
                // This scale mirrors about the pane's middle: with a maximum of 400 and 4 parts,
                // the labels going up are 200, 0, 200 and 400.
                const int v = std::abs(static_cast<int>(2 * layerMax * i / nl - layerMax));
                scale(gridY(i), FormatVolume(static_cast<std::uint32_t>(v)), level);
            }
            break;
        case 7:
        case 12:
            // Here the product is taken before truncating, so the top label keeps the full
            // maximum: 1003 gives 250, 501, 752 and 1003. The max stops a negative value from
            // reaching the unsigned cast.
            for (int i = 1; i <= nl; ++i)
                scale(gridY(i), FormatVolume(static_cast<std::uint32_t>(std::max(0.0, std::trunc(layerMax * i / nl)))),
                      level);
            break;
        case 5:
        case 6:
            for (int i = 1; i <= nl; ++i) {
                // Values may be negative here, so the sign stays in the text and also picks the
                // colour.
                const double v = std::trunc(layerMin + (layerMax - layerMin) * i / nl);
                scale(gridY(i), Trimmed(FormatValueTrimmed(v, 0)),
                      GetUpDownColor(static_cast<float>(v), 0.0f));
            }
            break;
        default:
            break;
    }
    return out;
}

// The inverse of the label layout: it turns a pixel back into a value. Position is an x for side 0
// and a y for the others, where the pane that holds y decides the scale. An empty result means
// that no box is drawn.
std::string ZST_UNIT::AxisMarkerText(int side, int position) {
    const ZstLayout& L = layout;
    if (side == 0)
        return FormatMinuteOfDay(XToMinute(position));
    const int y = position;
    std::string text;
    if (y <= L.priceBottom) {
        const int span = L.priceMid - L.priceTop;
        if (span < 1)
            return {};
        // With the middle at 120, the top at 20, centre 10 and half range 1, y = 70 gives d = 50
        // and 10.50; flipped, d is -50 and the text 9.50.
        const double d = g_ZstFlipAxis ? y - L.priceMid : L.priceMid - y;
        text = Printf(MarkerPriceFormat(AxisDecimals()), L.axisCentre + d * L.paintHalfRange / span);
    } else if (y <= L.volumeBottom) {
        const int span = L.volumeBottom - L.priceBottom;
        if (span < 1)
            return {};
        // Zero lies at the volume pane's bottom and paintVolumeMax at its top.
        text = Printf("%9.0f", static_cast<double>(L.volumeBottom - y) * L.paintVolumeMax / span);
    } else {
        const int cb = L.chartBottom, h = cb - L.lowerTop;
        // A pane squeezed to no height has no values.
        if (h < 1)
            return {};
        const int style = unitStyle;
        if (style >= zststyle::kFundDrive && style <= zststyle::kCancelSum && isExtended)
            return {};
        const double fromBottom = cb - y;
        const double layerMax = style < zstLayerKinds ? L.layerMax[style] : 0;
        const double layerMin = style < zstLayerKinds ? L.layerMin[style] : 0;
        switch (style) {
            case zststyle::kSeries:
                text = Printf(data.pairMode && g_TLGraphType == 1 ? "%.4f" : "%.2f",
                              L.seriesMin + fromBottom * (L.seriesMax - L.seriesMin) / h);
                break;
            case zststyle::kIndicator:
                text = Printf("%9.2f", L.indicatorMin + fromBottom * (L.indicatorMax - L.indicatorMin) / h);
                break;
            case zststyle::kForce:
                text = Printf("%9.0f", fromBottom * L.forceMax / h);
                break;
            case 7:
            case 8:
            case 9:
            case 10:
            case 12:
                text = Printf("%9.0f", fromBottom * layerMax / h);
                break;
            case 11:
                // Matches the mirrored labels of style 11: with a maximum of 400, the pane's top
                // reads 400, its middle 0 and three quarters down 200.
                text = Printf("%9.0f", std::fabs((y - L.lowerTop) * 2 * layerMax / h - layerMax));
                break;
            case 5:
            case 6:
                text = FormatValueTrimmed(layerMin + fromBottom * (layerMax - layerMin) / h, 1);
                break;
            default:
                break;
        }
    }
    return Trimmed(text);
}

// Painting side 1 also refreshes the click areas in layout.hot, so they follow what was last
// drawn. The marker comes last and covers the labels beneath it.
void ZST_UNIT::DrawAxisLabels(plat::Dc* dc, int xOffset, int yOffset, int side, int marker, int position) {
    if (!dc)
        return;
    ZstLayout& L = layout;
    if (side == 1 && L.leftAxisWidth == 0) {
        // No left axis: no web-page buttons to click either.
        for (plat::Rect& r : L.hot.titleButtons) r = plat::Rect{};
        L.hot.webButtonsDrawn = L.hot.webButtonsStored = 0;
        return;
    }
    if (side == 2 && L.rightAxisWidth == 0)
        return;
    // While the host is online, the marker waits for the data; offline, it is shown with what
    // there is.
    const bool markerShown = marker && (data.dataReady || !IsHostOnline());
    if (side == 1)
        DrawAxisTradeItems(dc, xOffset, yOffset);
    for (const ZstLabel& l : AxisLabels(dc, xOffset, yOffset, side)) {
        if (l.end > l.x)
            g_DrawHelper.TextOutRightStr(dc, l.x, l.y, l.colour, l.end - l.x, l.text);
        else
            g_DrawHelper.TextOutStr(dc, l.x, l.y, l.colour, l.text);
    }
    if (side == 1) {
        // The web-page buttons; only the first 20 are kept for clicks.
        const int count = WebButtonCount();
        const auto& pages = GetChromeSettings().webPages[0];
        // A setting of 0 is read as style 1, for which GetListRowColors uses the scheme's own
        // colours.
        const int colourStyle = g_CusWebPagShowColor == 0 ? 1 : g_CusWebPagShowColor;
        const int b = L.chartBottom - 3 + yOffset;
        for (int k = 0; k < count; ++k) {
            // Buttons stack upwards from the bottom: with b = 400 the first spans 378 to 399 and
            // the second 356 to 377, leaving one pixel between them.
            const plat::Rect r{xOffset + 2, b - kWebButtonPitch * (k + 1), xOffset + 53,
                               b - kWebButtonPitch * (k + 1) + 21};
            COLORREF bg, bg2, text;
            // The full number of pages is passed, not count, so a button keeps its colour when
            // fewer of them fit.
            GetListRowColors(k, static_cast<int>(pages.size()), colourStyle, &bg, &bg2, &text);
            g_GdiHelper.DrawGradientCaption(dc, r, pages[k].name.c_str(), bg, bg2, text);
            if (k < kMaxTitleButtons)
                L.hot.titleButtons[k] = r;
        }
        // Slots left over from an earlier paint with more buttons are emptied, so they no longer
        // hold a place to click.
        for (int k = std::min(count, kMaxTitleButtons); k < kMaxTitleButtons; ++k) L.hot.titleButtons[k] = plat::Rect{};
        L.hot.webButtonsDrawn = count;
        L.hot.webButtonsStored = std::min(count, kMaxTitleButtons);
    }
    if (side == 3 || !marker)
        return;
    // A marker was asked for but can't be shown yet. The value axes then pass the position to
    // DrawLowerPaneValues, without a dc, and draw no box.
    if (!markerShown) {
        if (side != 0)
            DrawLowerPaneValues(nullptr, position, 1);
        return;
    }
    if (side == 0) {
        const int w = dc->GetTextExtent("00:00").cx;
        const std::string text = AxisMarkerText(0, position);
        g_DrawHelper.DrawLabelBox(dc, position - w - 2, yOffset, position, yOffset + 18, text.c_str(), kMarkerBrush);
        // This flag changes only when the time axis is painted with a visible marker in style 5 or
        // 6; otherwise it keeps its last value.
        if ((unitStyle == 5 || unitStyle == 6) && !isExtended)
            g_FormulaCursorDataFlag = cursor.tip && position > 0 ? 1 : 0;
        return;
    }
    const std::string text = AxisMarkerText(side, position);
    if (text.empty())
        return;
    const int width = side == 1 ? L.leftAxisWidth : L.rightAxisWidth;
    // The box ends at the cursor's y and rises 16 pixels above it, across the whole axis width.
    g_DrawHelper.DrawLabelBox(dc, xOffset, position - 16, width + xOffset, position, text.c_str(), kMarkerBrush);
}

// Paints one axis off screen and copies it over in one step, which avoids flicker. With a null dc
// it draws straight to the owner's window.
void ZST_UNIT::DrawAxisStrip(plat::Dc* dc, int side, int marker, int position) {
    const ZstLayout& L = layout;
    if (L.axisCentre < kPresent || side < 0 || side > 2)
        return;
    const int width = localRect.Width(), height = localRect.Height();
    int w = 0, h = 0, dx = 0, dy = 0, toX = 0, toY = 0, copyW = 0, copyH = 0;
    switch (side) {
        case 0:
            // The copy starts one pixel below chartBottom, leaving that row untouched, and dy = -1
            // makes up for the shift. The right axis does the same sideways with dx.
            w = width - L.rightAxisWidth, h = kStripHeight, dy = -1;
            toY = L.chartBottom + 1, copyW = w, copyH = 17;
            break;
        case 1:
            w = L.leftAxisWidth, h = height - kStripHeight;
            copyW = w, copyH = h;
            break;
        default:
            w = L.rightAxisWidth, h = height - kStripHeight, dx = -1;
            toX = L.chartRight + 1, copyW = w - 1, copyH = h;
            break;
    }
    if (w < 1 || h < 1 || copyW < 1 || copyH < 1)
        return;
    plat::Bitmap strip(w, h);
    {
        // The inner block ends this dc before src is made: GDI lets a bitmap be selected into only
        // one memory dc at a time.
        plat::Dc mdc(strip);
        g_DrawHelper.FillBar(&mdc, 0, 0, w, h, kStripBrush);
        mdc.SetBkMode(TRANSPARENT);
        plat::Font* oldFont = g_DrawHelper.SelectFont(&mdc, kChartFont);
        plat::Pen* oldPen = g_DrawHelper.SelectPen(&mdc, kAxisPen);
        DrawAxisLabels(&mdc, dx, dy, side, marker, position);
        // The old pen and font go back while mdc still exists.
        g_DrawHelper.RestorePen(&mdc, oldPen);
        g_DrawHelper.RestoreFont(&mdc, oldFont);
    }
    plat::Dc* target = dc;
    int ox = 0, oy = 0;
    if (!target) {
        if (!ownerView)
            return;
        target = ownerView->GetDC();
        if (!target)
            return;
        // The owner's dc counts from the owner's origin, so the unit's own position is added.
        ox = unitRect.left, oy = unitRect.top;
    }
    plat::Dc src(strip);
    target->BitBlt(toX + ox, toY + oy, copyW, copyH, &src, 0, 0, SRCCOPY);
    // Only a dc obtained here is released; one passed in still belongs to the caller.
    if (!dc)
        ownerView->ReleaseDC(target);
}
