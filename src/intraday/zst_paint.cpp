// The chart painter: after the frame step it draws the data in their order
// (alert lines, call-auction strip, price, average and value lines, overlays,
// arbitrage band, volume, open interest, leading bars, force bars, the third
// pane, the indicator over the prices, the past days) and keeps the switch bar
// in step with the style. The x of each of today's records is worked out once
// in the minute loop and reused by the later steps of the same paint.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "core/instrument_store.h"
#include "core/user_options.h"
#include "intraday/pen_scope.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"

namespace {

// Zero stands for a missing price or value in the records, so the drawing loops test against this
// small bound and leave a gap instead of drawing a line down to zero.
constexpr double kPresent = 0.0001;
constexpr double kSame = 0.0003;
// These are pen numbers for PenScope and SelectPen. Overlay slot k uses kOverlayPen + k, so 30 to
// 32 are taken for the three overlays.
constexpr int kVolumePen = 8, kInterestPen = 9, kPricePen = 10, kAveragePen = 11, kValuePen = 12;
constexpr int kUpPen = 15, kDownPen = 16, kLevelPen = 17, kOverlayPen = 30;
constexpr COLORREF kUpperAlert = RGB(192, 0, 192);
constexpr int kStripDotX = 45;

void Segment(plat::Dc* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// Differences within kSame count as unchanged, which absorbs float rounding. Against 10.00, a
// price of 10.01 is up, 10.0002 is level and 9.99 is down.
int DirectionPen(double price, double before) {
    return price > before + kSame ? kUpPen : price < before - kSame ? kDownPen : kLevelPen;
}

}  // namespace

// Has to run after the scales are computed and before anything is placed by them. Because it takes
// a maximum, a second call in the same paint changes nothing.
void ZST_UNIT::WidenPaintRanges() {
    ZstLayout& L = layout;
    // The call-auction strip shares the price and volume axes with the day.
    if (unitStyle == zststyle::kAuction && !isExtended && !overlays.multiDayOn) {
        L.priceHalfRange = std::max(L.priceHalfRange, L.auctionHalfRange);
        L.volumeMax = std::max(L.volumeMax, static_cast<double>(L.auctionVolumeMax));
    }
    // Copied after the widening, so the paint ranges include the auction strip; copied earlier,
    // they would keep the narrower range.
    L.paintHalfRange = L.priceHalfRange;
    L.paintVolumeMax = L.volumeMax;
}

void ZST_UNIT::DrawAlertLines(plat::Dc* dc) {
    const ZstLayout& L = layout;
    // The alerts belong to today's chart and are not drawn over a past date.
    if (historyDate != 0)
        return;
    const int left = 1 + (unitStyle < zststyle::kCompact ? L.leftAxisWidth : 0);
    const int right = localRect.Width() - L.rightAxisWidth;
    // The upper line is left out when it lies above the axis. With a centre of 10 and a half range
    // of 0.5, an alert at 10.4 is drawn and one at 10.6 is not; the lower line is tested against
    // 9.5 in the same way.
    if (L.alertUpper > kPresent && L.alertUpper < L.axisCentre + L.paintHalfRange) {
        const int y = PriceToY(L.alertUpper);
        g_DrawHelper.DrawDottedLine(dc, left, y, right, y, kUpperAlert, 2);
    }
    if (L.alertLower > kPresent && L.alertLower > L.axisCentre - L.paintHalfRange) {
        const int y = PriceToY(L.alertLower);
        g_DrawHelper.DrawDottedLine(dc, left, y, right, y, SchemeColor(4), 2);
    }
}

void ZST_UNIT::DrawAuctionStrip(plat::Dc* dc) {
    const ZstLayout& L = layout;
    if (unitStyle != zststyle::kAuction || isExtended || overlays.multiDayOn)
        return;
    const int dotX = L.leftAxisX + kStripDotX;
    // The dotted separator is drawn before the count is checked, so the strip keeps its border
    // even without auction records.
    g_DrawHelper.DrawDottedLine(dc, dotX, L.priceTop, dotX, L.volumeBottom, SchemeColor(1), 2);
    const int n = std::clamp<int>(data.auctionCount, 0, kMaxAuctionRecords);
    if (n == 0)
        return;
    {
        PenScope pen(dc, kPricePen);
        // When the axis is centred by mode 1 and there is an open, the line starts at the first
        // auction price. Otherwise it starts at the previous close, so the first stroke shows the
        // move from there.
        const bool fromOpen = data.axisCentreMode == 1 && data.quote.open > kPresent;
        if (!fromOpen)
            dc->MoveTo(L.leftAxisX, PriceToY(data.quote.prevClose));
        else
            dc->MoveTo(AuctionTickToX(0), PriceToY(data.auction[0].price));
        for (int i = 0; i < n; ++i)
            dc->LineTo(AuctionTickToX(i), PriceToY(data.auction[i].price));
    }
    // A second pass, after the price line is finished, because each stick picks its own pen and
    // moves the drawing position that the chained LineTo calls rely on.
    for (int i = 0; i < n; ++i) {
        const AuctionRecord& a = data.auction[i];
        PenScope pen(dc, a.direction > 0 ? kUpPen : a.direction < 0 ? kDownPen : kLevelPen);
        const int x = AuctionTickToX(i);
        Segment(dc, x, L.volumeBottom, x, VolumeToY(a.volume, true));
    }
}

// Must run before the overlay, volume, open interest, leading and force steps: it fills paintX and
// paintNextX, which they read without working them out again. The price line uses the pen selected
// by Paint.
void ZST_UNIT::DrawMinuteLines(plat::Dc* dc) {
    const ZstLayout& L = layout;
    // The smaller of the shown and the recorded count, so a replay that shows fewer minutes cuts
    // the line short. The later steps compute n the same way and so stay within the positions
    // filled here.
    const int n = std::clamp(std::min(data.shownCount, data.recordCount), 0, kMaxMinuteRecords);
    const MinuteRecord* m = data.minutes;
    const bool force = unitStyle == zststyle::kForce && !isExtended && IsHostOnline() && L.forceMax > 5;
    const bool series = unitStyle == zststyle::kSeries && L.seriesPresent;
    const int seriesCount = std::clamp<int>(std::max<int>(data.seriesCount, n), 0, kMaxMinuteRecords);
    const int firstOpen = L.axisSessions[0][0];
    // The opening segment from the open to the first minute.
    std::uint32_t head = 0;  // the quote's first word (its u16 and two bytes)
    // Read through memcpy because the word spans several smaller fields of the quote.
    std::memcpy(&head, &data.quote, sizeof head);
    // The opening stroke needs a whole live day without past days beside it, an open price, and a
    // first minute with both price and volume.
    if (historyDate == 0 && !overlays.multiDayOn && data.wholeDay && data.quote.open > kSame && n > 0 &&
        m[0].price > kPresent && m[0].volume > 0 && head > 1) {
        PenScope pen(dc, kPricePen);
        Segment(dc, L.chartLeft, PriceToY(data.quote.open), MinuteToX(m[0].minute, -1), PriceToY(m[0].price));
    }
    for (int i = 0; i + 1 < n; ++i) {
        // paintX[i] is where record i lies and paintNextX[i] where record i + 1 lies. The last
        // record has no entry in paintX, just the paintNextX of the one before it.
        int x1 = MinuteToX(m[i].minute, -1), x2 = MinuteToX(m[i + 1].minute, -1);
        // A gap across a session change puts the later minute left of the earlier one.
        if (x1 > x2)
            x1 = x2 = std::clamp(x2, L.chartLeft, L.chartRight);
        paintX[i] = x1;
        paintNextX[i] = x2;
        // The skip comes after the positions are stored, so records before the first session still
        // have valid entries for the later steps.
        if (m[i].minute < firstOpen)
            continue;
        if (m[i].price > kPresent && m[i + 1].price > kPresent)
            Segment(dc, x1, PriceToY(m[i].price), x2, PriceToY(m[i + 1].price));
        if (series && i + 1 < seriesCount)
            Segment(dc, x1, LowerValueToY(data.series[i]), x2, LowerValueToY(data.series[i + 1]));
        if (force)
            Segment(dc, x1, LowerIntToY(static_cast<int>(BuyForce(m[i]))), x2,
                    LowerIntToY(static_cast<int>(BuyForce(m[i + 1]))));
    }
    // With a single record the loop above does not run, so its position is set here; the volume
    // and force steps read paintX[0] in that case.
    if (n == 1)
        paintX[0] = paintNextX[0] = MinuteToX(m[0].minute, -1);
    DrawMineIcons(dc);
    if (trading.orderCount > 0 && (!IsHostOnline() || data.dataReady))
        DrawTradeMarks(dc);
    // Average line, and the sell force of style 3.
    const bool average = L.averageLine && !overlays.mainIndicatorShown;
    // Done in a loop of its own because it needs another pen. It reuses the stored positions, so
    // the average meets the price line at the same x.
    if (average || force) {
        PenScope pen(dc, kAveragePen);
        for (int i = 0; i + 1 < n; ++i) {
            if (m[i].minute < firstOpen)
                continue;
            if (average && m[i].average > kPresent && m[i + 1].average > kPresent)
                Segment(dc, paintX[i], PriceToY(m[i].average), paintNextX[i], PriceToY(m[i + 1].average));
            if (force)
                Segment(dc, paintX[i], LowerIntToY(static_cast<int>(SellForce(m[i]))), paintNextX[i],
                        LowerIntToY(static_cast<int>(SellForce(m[i + 1]))));
        }
    }
    // The fund's value line.
    if (ShowsFundValue() && n > 0 && Iopv(m[n - 1]) > kPresent) {
        PenScope pen(dc, kValuePen);
        for (int i = 0; i + 1 < n; ++i)
            if (Iopv(m[i]) > kPresent && Iopv(m[i + 1]) > kPresent)
                Segment(dc, paintX[i], PriceToY(Iopv(m[i])), paintNextX[i], PriceToY(Iopv(m[i + 1])));
    }
}

void ZST_UNIT::DrawOverlayLines(plat::Dc* dc) {
    const ZstLayout& L = layout;
    const int n = std::clamp(std::min(data.shownCount, data.recordCount), 0, kMaxMinuteRecords);
    const double c = L.axisCentre;
    for (int k = 0; k < overlays.count && k < 3; ++k) {
        const InstrumentRecord* o = overlays.stocks[k];
        const MinuteRecord* a = overlays.aligned[k];
        // A first minute without a price means the overlay has not been loaded, and the chart's
        // own instrument is not drawn over itself.
        if (!o || o == stockRecord || a[0].price < kPresent)
            continue;
        double reference = overlays.quotes[k].prevClose;
        // Today the reference is the overlay's previous close from the store; on a past date it is
        // the one kept with the overlay's quote.
        if (historyDate == 0) {
            reference = g_pStockDataManager ? g_pStockDataManager->GetPrevClose(o) : 0;
            // On this axis type the centre need not be the previous close. Scaling the reference
            // makes the centre cancel out below, leaving price times own previous close over the
            // overlay's: 4040 against 4000, with an own previous close of 10, lands at 10.10.
            if (g_ZstAxisType == 2 && data.quote.prevClose > kPresent)
                reference *= c / data.quote.prevClose;
        }
        if (reference < kPresent)
            continue;
        // Rebases the overlay so that equal percentage moves meet: with a centre of 10 and a
        // reference of 4000, a price of 4040 is drawn at 10.10, one percent up. In absolute mode
        // the price is used unchanged.
        auto y = [&](double p) { return PriceToY(overlays.absolute ? p : p * c / reference); };
        PenScope pen(dc, kOverlayPen + k);
        for (int i = 0; i + 1 < n; ++i)
            if (a[i].price > kPresent && a[i + 1].price > kPresent)
                Segment(dc, paintX[i], y(a[i].price), paintNextX[i], y(a[i + 1].price));
    }
    // The arbitrage band about the first overlay.
    if (L.arbitrage && overlays.count > 0) {
        // The band is placed by the overlay's unscaled prices, unlike the overlay line above,
        // which is rebased unless absolute mode is on.
        const MinuteRecord* a = overlays.aligned[0];
        PenScope pen(dc, kDownPen);
        for (int i = 0; i + 1 < n; ++i) {
            if (!(a[i].price > kPresent && a[i + 1].price > kPresent))
                continue;
            Segment(dc, paintX[i], PriceToY(a[i].price + g_UPTLSpan), paintNextX[i],
                    PriceToY(a[i + 1].price + g_UPTLSpan));
            Segment(dc, paintX[i], PriceToY(a[i].price - g_DownTLSpan), paintNextX[i],
                    PriceToY(a[i + 1].price - g_DownTLSpan));
        }
    }
}

void ZST_UNIT::DrawVolumeSticks(plat::Dc* dc) {
    const ZstLayout& L = layout;
    if (!L.volumeSticks)
        return;
    const int n = std::clamp(std::min(data.shownCount, data.recordCount), 0, kMaxMinuteRecords);
    const MinuteRecord* m = data.minutes;
    PenScope pen(dc, kVolumePen);
    for (int i = 0; i < n; ++i) {
        // The last record takes its x from the entry before it. With three records the sticks use
        // paintX[0], paintX[1] and paintNextX[1]; paintX[2] has not been written in this paint.
        const int x = i + 1 < n || n == 1 ? paintX[i] : paintNextX[i - 1];
        // Each stick is coloured by the price change from the minute before. The first minute has
        // none, so it is compared with the previous close.
        if (g_DiffVolColor)
            g_DrawHelper.SelectPen(dc, DirectionPen(m[i].price, i == 0 ? data.quote.prevClose : m[i - 1].price));
        Segment(dc, x, L.volumeBottom, x, VolumeToY(m[i].volume, true));
    }
}

void ZST_UNIT::DrawOpenInterest(plat::Dc* dc) {
    if (!IsFutures())
        return;
    const int n = std::clamp(std::min(data.shownCount, data.recordCount), 0, kMaxMinuteRecords);
    const MinuteRecord* m = data.minutes;
    PenScope pen(dc, kInterestPen);
    // A segment needs open interest at both ends, so a minute without it breaks the line instead
    // of pulling it to zero.
    for (int i = 0; i + 1 < n; ++i)
        if (OpenInterest(m[i]) > 0 && OpenInterest(m[i + 1]) > 0)
            Segment(dc, paintX[i], VolumeToY(OpenInterest(m[i]), false), paintNextX[i],
                    VolumeToY(OpenInterest(m[i + 1]), false));
}

void ZST_UNIT::DrawLeadingBars(plat::Dc* dc) {
    const ZstLayout& L = layout;
    if (!isIndex || !data.localAverage || overlays.multiDayOn || !g_ZsShowLX || overlays.mainIndicatorShown)
        return;
    const int n = std::clamp(std::min(data.shownCount, data.recordCount), 0, kMaxMinuteRecords);
    const int count = std::min<int>(n, std::max<int>(data.seriesCount, n));
    for (int i = 0; i < count; ++i) {
        const int x = i + 1 < n || n == 1 ? paintX[i] : paintNextX[i - 1];
        const double v = data.series[i];
        // Bars grow from the middle of the price pane. A value of exactly zero takes the colour of
        // the negative ones.
        g_DrawHelper.DrawColorLine(dc, x, L.priceMid, x, UpperValueToY(v), SchemeColor(v > 0 ? 3 : 6), PS_SOLID, 1);
    }
}

void ZST_UNIT::DrawForceBars(plat::Dc* dc) {
    const ZstLayout& L = layout;
    // The same limit on forceMax as in DrawMinuteLines, so the force lines and these bars appear
    // and vanish together.
    if (unitStyle != zststyle::kForce || isExtended || !IsHostOnline() || L.forceMax <= 5)
        return;
    const int n = std::clamp(std::min(data.shownCount, data.recordCount), 0, kMaxMinuteRecords);
    const MinuteRecord* m = data.minutes;
    const int middle = (L.lowerTop + L.chartBottom) / 2;
    for (int i = 0; i < n; ++i) {
        const int x = i + 1 < n || n == 1 ? paintX[i] : paintNextX[i - 1];
        // The difference is formed in 64 bits so that large forces cannot wrap. The clamp is
        // symmetric, which keeps the result negatable as an int.
        const long long d = static_cast<long long>(BuyForce(m[i])) - SellForce(m[i]);
        const int v = static_cast<int>(std::clamp<long long>(d, -0x7FFFFFFF, 0x7FFFFFFF));
        PenScope pen(dc, v > 0 ? kUpPen : kDownPen);
        Segment(dc, x, middle, x, LowerBarToY(v));
    }
}

void ZST_UNIT::DrawThirdPane(plat::Dc* dc) {
    const int style = unitStyle;
    const int n = std::clamp(std::min(data.shownCount, data.recordCount), 0, kMaxMinuteRecords);
    // Order records are limited to the number of minutes shown, so these panes do not run ahead of
    // the price line.
    auto clamped = [&](int count) { return std::clamp(count, 0, n); };
    IntradayLayer* layer = nullptr;
    if (style == zststyle::kIndicator) {
        BuildIndicatorInput();
        if (indicatorInput) {
            // In multi-day mode the indicator input may also cover the past days, so their minutes
            // are added to the limit: two days of 240 minutes allow 480 more records.
            const int past = overlays.multiDayOn ? std::clamp(overlays.pastDays, 1, kMaxPastDays) *
                                                       std::max(sessionMinutes, 0)
                                                 : 0;
            lowerPane.LoadData(indicatorInput.get(), std::clamp(indicatorInputCount, 0, n + past), stockRecord);
        }
        layer = &lowerPane;
    } else if (isExtended) {
        // Tested after the indicator style, so extended instruments still get the indicator pane.
        return;  // the order-flow panes are the exchanges' data
    } else if (style >= zststyle::kFundDrive && style <= 7) {
        layerC.SetData(data.orderStats, clamped(data.orderStatCount));
        layer = &layerC;
    } else if (style == 8 || style == 9) {
        layerB.SetData(data.orderStats, clamped(data.orderStatCount));
        layer = &layerB;
    } else if (style == 10) {
        layerD.SetData(data.orderBook, clamped(data.orderBookCount));
        layer = &layerD;
    } else if (style == 11 || style == zststyle::kCancelSum) {
        layerA.SetData(data.orderBook, clamped(data.orderBookCount));
        layer = &layerA;
    }
    if (!layer)
        return;
    // The order counts: the layer has its data first, then the scales are worked out, then they
    // are widened and copied to the paint ranges, and the layer receives its window last, just
    // before it draws.
    ComputeScales();
    WidenPaintRanges();
    SetLayerWindow(*layer);
    layer->Draw(dc, style);
}

void ZST_UNIT::DrawMainIndicator(plat::Dc* dc) {
    if (!overlays.mainIndicatorShown)
        return;
    BuildIndicatorInput();
    // Without an input there is nothing to load, and the scales stay as they are.
    if (!indicatorInput)
        return;
    const int n = std::clamp(std::min(data.shownCount, data.recordCount), 0, kMaxMinuteRecords);
    const int pastMinutes =
        overlays.multiDayOn ? std::clamp(overlays.pastDays, 1, kMaxPastDays) * std::max(sessionMinutes, 0) : 0;
    int count = std::clamp(indicatorInputCount, 0, n + pastMinutes);
    // In a multi-day replay the shown count includes the past days' minutes, so they are taken
    // off. With 480 past minutes, 600 shown minutes leave 120 for today, and 300 leave none.
    if (data.replayOn && overlays.multiDayOn)
        count = std::max(0, std::min(data.shownCount, indicatorInputCount) - pastMinutes);
    mainPane.LoadData(indicatorInput.get(), count, stockRecord);
    ComputeScales();
    WidenPaintRanges();
    SetLayerWindow(mainPane);
    mainPane.Draw(dc, unitStyle);
}

void ZST_UNIT::DrawPastDays(plat::Dc* dc) {
    const ZstLayout& L = layout;
    // The buffers are created together, so an empty first slot means that no past day has been
    // prepared.
    if (!overlays.multiDayOn || !overlays.dayBuffers[0])
        return;
    const int past = std::clamp(overlays.pastDays, 1, kMaxPastDays);
    const int perDay = std::clamp(sessionMinutes, 0, kMaxMinuteRecords);
    // Without a replay every past day is drawn in full, so the last day has the same count as the
    // others.
    int lastDay = past - 1, lastCount = perDay;
    if (data.replayOn) {
        int day = -1, position = 0;
        ReplayPosition(data.shownCount, &day, &position);
        // While the replay stands within a past day, that day becomes the last one and is cut at
        // the replay position; later days are not drawn. A negative day leaves all past days
        // complete.
        if (day >= 0)
            lastDay = day, lastCount = std::clamp(position, 0, perDay);
    }
    const bool futures = IsFutures();
    const bool average = L.averageLine && !overlays.mainIndicatorShown;
    const bool value = ShowsFundValue();
    for (int d = 0; d <= lastDay; ++d) {
        const MinuteRecord* m = overlays.dayBuffers[d].get();
        // A day without a previous close is taken as not loaded and its place stays empty, while
        // the other days are still drawn.
        if (!m || overlays.dayPrevClose[d] < kPresent)
            continue;
        const int n = d == lastDay ? lastCount : perDay;
        // The positions are worked out afresh because paintX holds today's records. The day number
        // selects the day's part of the chart, where today's calls pass -1.
        auto xPair = [&](int i, int* x1, int* x2) {
            *x1 = MinuteToX(m[i].minute, d);
            *x2 = MinuteToX(m[i + 1].minute, d);
            if (*x1 > *x2)
                *x1 = *x2 = std::clamp(*x2, L.chartLeft, L.chartRight);
        };
        // Price, average and fund value share this routine and differ in the pen and in the field
        // that get reads. Both ends of a segment must be present.
        auto line = [&](int pen, auto get) {
            PenScope scope(dc, pen);
            for (int i = 0; i + 1 < n; ++i) {
                const double a = get(m[i]), b = get(m[i + 1]);
                if (!(a > kPresent && b > kPresent))
                    continue;
                int x1, x2;
                xPair(i, &x1, &x2);
                Segment(dc, x1, PriceToY(a), x2, PriceToY(b));
            }
        };
        line(kPricePen, [](const MinuteRecord& r) { return static_cast<double>(r.price); });
        if (average)
            line(kAveragePen, [](const MinuteRecord& r) { return static_cast<double>(r.average); });
        if (L.volumeSticks) {
            PenScope scope(dc, kVolumePen);
            for (int i = 0; i < n; ++i) {
                int x = MinuteToX(m[i].minute, d);
                // Every minute but the last goes through xPair, so its stick gets the same x as
                // the price line even at a session gap. The last has no successor to read.
                if (i + 1 < n) {
                    int x2;
                    xPair(i, &x, &x2);
                }
                if (g_DiffVolColor)
                    g_DrawHelper.SelectPen(
                        dc, DirectionPen(m[i].price, i == 0 ? overlays.dayPrevClose[d] : m[i - 1].price));
                Segment(dc, x, L.volumeBottom, x, VolumeToY(m[i].volume, true));
            }
        }
        if (value)
            line(kValuePen, [](const MinuteRecord& r) { return static_cast<double>(Iopv(r)); });
        if (futures) {
            PenScope scope(dc, kInterestPen);
            for (int i = 0; i + 1 < n; ++i) {
                // Here the gap test is for exact zero, since open interest is a count and not a
                // price.
                if (OpenInterest(m[i]) == 0 || OpenInterest(m[i + 1]) == 0)
                    continue;
                int x1, x2;
                xPair(i, &x1, &x2);
                Segment(dc, x1, VolumeToY(OpenInterest(m[i]), false), x2, VolumeToY(OpenInterest(m[i + 1]), false));
            }
        }
    }
}

// Called as the last step of Paint because it may change unitStyle; changed earlier, one paint
// would mix two styles.
void ZST_UNIT::SyncSwitchBarToStyle() {
    if (unitStyle >= zststyle::kCompact || !tabBar || tabCount <= 0)
        return;
    if (unitStyle > tabCount)
        unitStyle = zststyle::kVolume;
    // Tabs count from zero, so a style from kAuction on is selected only when a tab with that
    // index exists. With eight tabs, style 7 can be selected, while style 8 is kept but leaves the
    // selection as it was.
    if (unitStyle < zststyle::kAuction || tabCount > unitStyle)
        tabBar->SetCurSel(unitStyle);
}

void ZST_UNIT::Paint(plat::Dc* dc) {
    if (!dc)
        return;
    ZstLayout& L = layout;
    const int width = localRect.Width(), height = localRect.Height();
    // 1. Too small for a chart: the left edge only.
    const bool narrow = unitStyle < zststyle::kCompact ? width < L.leftAxisWidth + L.rightAxisWidth + 20
                                                        : width < L.rightAxisWidth + 20;
    // Below this size the margins leave no room for a plot, so the paint ends before any layout
    // flag or range is touched.
    if (height < 58 || narrow) {
        g_DrawHelper.DrawLine(dc, 0, 0, 0, height);
        return;
    }
    // 2. The title row's flags.
    L.layoutLabel = historyDate != 0 ? 1 : 0;
    L.foreignButton = g_HasGlobalZSMarket && (isIndex || kindCode == 5) ? 1 : 0;
    L.statisticsButton =
        !isIndex && !isBond && !isOpenFundOrHG && kindCode != 4 && kindCode != 5 && kindCode != 11 ? 1 : 0;
    if (!stockRecord)
        return;
    // 3. The ranges the data are drawn with.
    WidenPaintRanges();
    // 4.
    DrawFrame(dc);
    // Without a centre the prices cannot be placed, so an instrument that has no price yet shows
    // the frame alone.
    if (L.axisCentre < kPresent)
        return;
    // 5. Axes.
    if (unitStyle < zststyle::kCompact) {
        DrawAxisLabels(dc, 0, L.chartBottom, 0, 0, 0);
        DrawAxisLabels(dc, L.chartRight, 0, 2, 0, 0);
        DrawAxisLabels(dc, 0, 0, 1, 0, 0);
    } else if (unitStyle == zststyle::kCompact) {
        DrawAxisLabels(dc, L.chartRight, 0, 2, 0, 0);
        DrawAxisLabels(dc, 0, 0, 1, 0, 0);
    } else {
        DrawAxisLabels(dc, L.chartRight, 0, 3, 0, 0);
    }
    DrawLowerPaneValues(dc, cursor.x, cursor.tip ? 0 : 1);
    // 6.
    DrawAlertLines(dc);
    // 7. to 20.
    {
        // The price pen stays selected for the whole block because DrawMinuteLines draws the price
        // line without choosing one. The calls keep their order, since those after it read the
        // positions it stores.
        PenScope pen(dc, kPricePen);
        DrawAuctionStrip(dc);
        DrawMinuteLines(dc);
        DrawOverlayLines(dc);
        DrawVolumeSticks(dc);
        DrawOpenInterest(dc);
        DrawLeadingBars(dc);
        DrawForceBars(dc);
    }
    // 21. to 23.
    DrawThirdPane(dc);
    // Computes and widens the scales again when an indicator is shown, so the past days drawn next
    // use the same ranges as the indicator.
    DrawMainIndicator(dc);
    DrawPastDays(dc);
    // 24.
    SyncSwitchBarToStyle();
}
