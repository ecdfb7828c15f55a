/*
 * Builds and tears down the intraday chart unit, feeds its indicator panes and converts between
 * pixels, minutes, dates and values. The constructor takes its starting settings from globals and
 * makes the switch bars only when the owner view has a window. The coordinate methods change no
 * state: they read the geometry and scales in `layout`, so those must be computed first, and an
 * empty range gives a fallback position. A pointer lookup goes from x to a minute of day, then to
 * a session index, then to a record, whose price becomes a y.
 */
#include "intraday/zst_unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/color_table.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/stock_minute_index.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace {

constexpr int kAuctionStart = 555;      // 9:15, the first minute of the call auction
constexpr int kAuctionSeconds = 600;    // ten minutes of the strip
// Over the 600 seconds this gives a strip 90 pixels wide.
constexpr double kAuctionPixelsPerSecond = 0.15;
constexpr int kBarFontHeight = 12;
constexpr COLORREF kBarArrowColour = RGB(128, 0, 0);

struct ButtonItem {
    const char* text;
    const char* tip;
    UINT message;
};
// The order matters: entry i is created with zstmsg::kButtonIds[i] and stored in buttons[i].
constexpr ButtonItem kButtons[3] = {
    {"+", "增加多日分时图天数", zstmsg::kDayMore},
    {"-", "减少多日分时图天数", zstmsg::kDayLess},
    {"O", "后退至上一界面", zstmsg::kBack},
};

// Lookups pass k - 1, so a session index of 0 would give -1; it reads record 0 instead.
int ClampRecord(int i) { return std::clamp(i, 0, kMaxMinuteRecords - 1); }

}  // namespace

// The colours and font of the tab bar and its buttons.
void ApplyZstSwitchColors(QOVA_SwitchEx& bar) {
    const COLORREF bg = SchemeColor(0);
    bar.SetColors(bg, bg, bg, bg, SchemeColor(1), SchemeColor(9), SchemeColor(4), SchemeColor(5), kBarArrowColour,
                  kBarFontHeight, "宋体");
}

ZST_UNIT::ZST_UNIT(const UnitCreateInfo& info) : UnitBase(&info) {
    SetYAxisMode(unitStyle == zststyle::kCompact && g_EmptyMulZSTLeft ? 1 : 0);
    if (ownerView && ownerView->IsWindow()) {
        tip.CreateFor(ownerView, 1);
        tradeTip.CreateFor(ownerView, 1);
    }
    lowerIndicator = g_ZstZb;
    lowerIndicatorFutures = g_ZstZb_QH;
    mainIndicator = g_ZstMainZb;
    overlays.mainIndicatorShown = g_HasZstMainZb && !mainIndicator.empty() ? 1 : 0;
    data.axisCentreMode = g_ZstAxisCentreMode;
    data.extQuoteBeforeDay = g_CodeTablesStale;
    layout.axisCentreSwitchable = unitStyle < zststyle::kCompact ? 1 : 0;
    // Styles from kSmall on keep indicatorInput null, which FeedPanes tests before it loads a
    // pane.
    if (unitStyle < zststyle::kSmall) {
        const std::size_t bytes = static_cast<std::size_t>(kIndicatorInputRecords) * kIndicatorInputRecordSize;
        indicatorInput = std::make_unique<std::uint8_t[]>(bytes);  // zeroed
    }
    if (!ownerView || !ownerView->IsWindow())
        return;
    tabBar = std::make_unique<QOVA_SwitchEx>(ownerView->hwnd(), ownerView);
    tabBar->SetSwitchBarStyle(2);
    if (tabBar->CreateBar(ownerView, zstmsg::kTabBarId))
        ApplyZstSwitchColors(*tabBar);
    else
        tabBar.reset();
    for (int i = 0; i < 3; ++i) {
        auto b = std::make_unique<QOVA_SwitchEx>(ownerView->hwnd(), ownerView);
        b->SetSwitchBarStyle(1);
        // A bar that cannot be created leaves its slot null while the other buttons are still
        // made, so users of buttons[i] must test it.
        if (!b->CreateBar(ownerView, zstmsg::kButtonIds[i]))
            continue;
        ApplyZstSwitchColors(*b);
        b->AddItemWithTip(0, kButtons[i].text, kButtons[i].tip, UM_UNIT_FORWARD, kButtons[i].message,
                          static_cast<LPARAM>(unitNo));
        b->SetCurSel(kSwitchNoSelection);
        buttons[i] = std::move(b);
    }
}

ZST_UNIT::~ZST_UNIT() {
    tabBar.reset();
    for (auto& b : buttons)
        b.reset();
    // The last chart that closes gives new charts its centre.
    g_ZstAxisCentreMode = data.axisCentreMode;
}

void ZST_UNIT::SetYAxisMode(int mode) {
    switch (mode) {
    case 1: layout.leftAxisWidth = 0, layout.rightAxisWidth = 51; break;
    case 2: layout.leftAxisWidth = 55, layout.rightAxisWidth = 0; break;
    case 3: layout.leftAxisWidth = 0, layout.rightAxisWidth = 0; break;
    default: layout.leftAxisWidth = 55, layout.rightAxisWidth = 51; break;
    }
}

void ZST_UNIT::ResetDrawingState() {
    drawing.toolArmed = 0;
    drawing.toolId = 0;
    drawing.pointsPlaced = 0;
    for (plat::Point& p : drawing.points)
        p = plat::Point{};
    drawing.clip[0] = drawing.clip[1] = plat::Rect{};
    drawing.secondDrawn = drawing.thirdDrawn = 0;
    // Clears the record's raw bytes. `hover` and `pendingRepaint` are not touched by this reset.
    std::memset(&drawing.record, 0, sizeof(drawing.record));
}

void ZST_UNIT::CancelDrawing() {
    ResetDrawingState();
    // A null rectangle lets the pointer move over the whole screen again.
    plat::ClipCursor(nullptr);
    Repaint();
}

void ZST_UNIT::Repaint() { ProcessMsg(UNIT_PAINT, 0, 0); }

// Kind 3 counts as futures only for an extended instrument, so both tests are needed.
bool ZST_UNIT::IsFutures() const { return isExtended && stockRecord && stockRecord->kind == 3; }

void ZST_UNIT::FeedPanes(int count) {
    BuildIndicatorInput();
    if (!indicatorInput)
        return;
    // A negative count means all built records; a larger one is cut to what was built, so 300 with
    // 240 built hands over 240.
    const int n = count < 0 ? indicatorInputCount : std::clamp(count, 0, indicatorInputCount);
    if (unitStyle == zststyle::kIndicator)
        lowerPane.LoadData(indicatorInput.get(), n, stockRecord);
    if (overlays.mainIndicatorShown)
        mainPane.LoadData(indicatorInput.get(), n, stockRecord);
}

// ---- Coordinates --------------------------------------------------------------------

InstrumentRecord* ZST_UNIT::GetOverlay(int i) const {
    // The count and the array size are both checked, so a stale index gives null rather than a
    // read past stocks[2].
    return i >= 0 && i < overlays.count && i < 3 ? overlays.stocks[i] : nullptr;
}

// Rounds to the nearest minute slot, then steps back one. At 2 pixels per minute, x 20 pixels
// right of chartLeft gives slot 9, which is 579 when the first open is 570.
int ZST_UNIT::XToMinute(double x) const {
    const ZstLayout& L = layout;
    const int firstOpen = L.axisSessions[0][0];
    if (L.chartRight - L.chartLeft <= 0 || !(L.pixelsPerMinute > 0))
        return firstOpen;
    const int n = static_cast<int>((x - L.chartLeft) / L.pixelsPerMinute + 0.5) - 1;
    if (!isExtended && !data.wholeDay)
        return firstOpen + n;
    if (n < 1)
        return firstOpen;
    const int count = std::clamp(L.sessionCount, 0, kMaxAxisSessions);
    int before = 0;
    for (int i = 0; i < count; ++i) {
        const int length = L.axisSessions[i][1] - L.axisSessions[i][0];
        // The strict comparison sends a slot on a session's end to the next open. With sessions
        // 570-690 and 780-900, slot 119 is 689 and slot 120 is 780.
        if (before + length > n)
            return L.axisSessions[i][0] + (n - before);
        before += length;
    }
    return count > 0 ? L.axisSessions[count - 1][1] : firstOpen;
}

// Counts trading minutes up to the given time, then scales them to the width. With sessions
// 570-690 and 780-900, the times 690, 720 and 780 all give offset 120, so the break takes no room.
int ZST_UNIT::MinuteToX(int minuteOfDay, int day) const {
    const ZstLayout& L = layout;
    const int count = std::clamp(L.sessionCount, 0, kMaxAxisSessions);
    long long offset = 0;
    for (int i = 0; i < count; ++i) {
        if (L.axisSessions[i][1] >= minuteOfDay) {
            offset += std::max(0, minuteOfDay - L.axisSessions[i][0]);
            break;
        }
        offset += L.axisSessions[i][1] - L.axisSessions[i][0];
    }
    if (!isExtended && ((overlays.multiDayOn && day != -1) || historyDate != 0))
        ++offset;
    const long long total = std::max(L.totalMinutes, 1);
    // Holding the offset in 1..total puts a time before the open one minute right of the column's
    // left edge.
    const long long c = std::min(std::max(offset, 1LL), total);
    const long long width = L.chartRight - L.chartLeft;
    if (!overlays.multiDayOn)
        return static_cast<int>(L.chartLeft + width * c / total);
    const long long d = std::clamp(overlays.pastDays, 1, kMaxPastDays);
    // Past days and today share the width equally. With 3 past days and a width of 800, today
    // starts at 600 and day 1 at 200.
    const long long column = day == -1 ? d * width / (d + 1) : width * day / (d + 1);
    return static_cast<int>(std::min<long long>(L.chartLeft + column + width * c / total, L.chartRight));
}

int ZST_UNIT::TodayColumnLeft() const {
    if (!overlays.multiDayOn)
        return layout.chartLeft;
    const int d = std::clamp(overlays.pastDays, 1, kMaxPastDays);
    // Same integer arithmetic as today's column in MinuteToX, so hit tests and drawing agree on
    // the boundary.
    return layout.chartLeft + d * (layout.chartRight - layout.chartLeft) / (d + 1);
}

void ZST_UNIT::XToDayTime(int x, std::uint8_t* daysBack, std::uint16_t* minuteOfDay) const {
    const ZstLayout& L = layout;
    const int k = GetSessionMinuteIndex(XToMinute(x), &sessions);
    const int width = L.chartRight - L.chartLeft;
    const int d = std::clamp(overlays.pastDays, 1, kMaxPastDays);
    int back = 0;
    int minute;
    const long long perDayWidth = static_cast<long long>(sessionMinutes) * width;
    if (overlays.multiDayOn && overlays.dayBuffers[0] && x < TodayColumnLeft() && perDayWidth > 0) {
        // Finds the past column from the left. With width 800, 240 minutes a day and totalMinutes
        // 960, an x 301 pixels right of chartLeft gives column 1.
        const long long j =
            std::clamp<long long>(static_cast<long long>(x - L.chartLeft - 1) * L.totalMinutes / perDayWidth, 0, d - 1);
        // Column 0 is the oldest day: with 3 past days it is 3 days back and column 2 is 1 day
        // back.
        back = d - static_cast<int>(j);
        const MinuteRecord* day = overlays.dayBuffers[j].get();
        minute = day ? day[ClampRecord(k - 1)].minute : 0;
    } else {
        minute = MinuteIndexToTime(k - 1, 1, &sessions);
    }
    if (k == 1)
        minute -= 30;  // the first minute stands for the call auction
    if (daysBack)
        *daysBack = static_cast<std::uint8_t>(back);
    if (minuteOfDay)
        *minuteOfDay = static_cast<std::uint16_t>(minute);
}

int ZST_UNIT::XToPriceY(double x) const {
    const ZstLayout& L = layout;
    const int k = GetSessionMinuteIndex(XToMinute(x), &sessions);
    const int width = L.chartRight - L.chartLeft;
    const long long perDayWidth = static_cast<long long>(sessionMinutes) * width;
    if (overlays.multiDayOn && x < TodayColumnLeft() && perDayWidth > 0) {
        const int d = std::clamp(overlays.pastDays, 1, kMaxPastDays);
        const long long j = std::clamp<long long>(
            static_cast<long long>(static_cast<int>(x) - L.chartLeft - 1) * L.totalMinutes / perDayWidth, 0, d - 1);
        const MinuteRecord* day = overlays.dayBuffers[j].get();
        return day ? PriceToY(day[ClampRecord(k - 1)].price) : L.priceMid;
    }
    const int shown = std::min(data.shownCount, kMaxMinuteRecords);
    if (shown < 1)
        return L.priceMid;
    // Right of the latest shown minute the last shown record is used, so the result stays on the
    // drawn line and during replay reveals no later price.
    return PriceToY(data.minutes[std::clamp(k - 1, 0, shown - 1)].price);
}

// The result is not clamped, so a price beyond the half range lands outside the pane. With centre
// 10, half range 1 and a pane from 100 to 300, price 10.5 gives y 150, or 250 with the axis
// flipped.
int ZST_UNIT::PriceToY(double price) const {
    const ZstLayout& L = layout;
    const double h = L.priceHalfRange;
    if (!(h > 0))
        return L.priceMid;
    const double span = L.priceBottom - L.priceTop;
    const double distance = g_ZstAxisFlip ? price + h - L.axisCentre : L.axisCentre + h - price;
    return static_cast<int>(L.priceTop + distance * span / (2 * h));
}

int ZST_UNIT::UpperValueToY(double v) const {
    const ZstLayout& L = layout;
    if (!(L.seriesMagnitude > 0))
        return L.priceMid;
    // Zero lies on the middle line, positive values rise towards priceTop and negative ones fall
    // below the middle.
    return static_cast<int>(L.priceMid - (L.priceMid - L.priceTop) * v / L.seriesMagnitude);
}

int ZST_UNIT::VolumeToY(double v, bool volume) const {
    const ZstLayout& L = layout;
    const int height = L.volumeBottom - L.priceBottom;
    const double range = volume ? L.volumeMax : L.oiMax - L.oiMin;
    if (!(range > 0))
        return (L.priceBottom + L.volumeBottom) / 2;
    // Open interest is measured from its minimum, so oiMin sits on the pane's bottom edge; volume
    // starts from zero.
    const double value = volume ? v : v - L.oiMin;
    return static_cast<int>(L.volumeBottom - height * value / range);
}

int ZST_UNIT::LowerValueToY(double v) const {
    const ZstLayout& L = layout;
    const double range = L.seriesMax - L.seriesMin;
    if (!(range > 0))
        return (L.lowerTop + L.chartBottom) / 2;
    return static_cast<int>(L.chartBottom - (L.chartBottom - L.lowerTop) * (v - L.seriesMin) / range);
}

int ZST_UNIT::LowerIntToY(int v) const {
    const ZstLayout& L = layout;
    if (L.forceMax <= 0)
        return (L.lowerTop + L.chartBottom) / 2;
    // The product is widened to 64 bits because pane height times a large force could overflow an
    // int.
    return static_cast<int>(L.chartBottom - static_cast<long long>(L.chartBottom - L.lowerTop) * v / L.forceMax);
}

int ZST_UNIT::LowerBarToY(int v) const {
    const ZstLayout& L = layout;
    const int middle = (L.lowerTop + L.chartBottom) / 2;
    if (L.forceMax <= 0)
        return middle;
    // Halving v lets forceMax reach the top edge from the middle. In a pane from 400 to 500 with
    // forceMax 200, v 100 gives 425. The halving is in integers, so 101 gives the same y as 100.
    return static_cast<int>(middle - static_cast<long long>(v / 2) * (L.chartBottom - L.lowerTop) / L.forceMax);
}

int ZST_UNIT::AuctionTickToX(int i) const {
    if (i < 0 || i >= data.auctionCount || i >= kMaxAuctionRecords)
        return layout.chartLeft;
    const AuctionRecord& r = data.auction[i];
    // Records outside the ten minutes are held at the strip's ends. A record at minute 560, second
    // 0 is second 300 and lands 46 pixels right of leftAxisX.
    const int s = std::clamp((r.minute - kAuctionStart) * 60 + r.second, 0, kAuctionSeconds - 1);
    const int x = static_cast<int>((s + 1) * kAuctionPixelsPerSecond + layout.leftAxisX + 1);
    return std::min(x, layout.chartLeft);
}

// The first date that applies wins: the multi-day column's own, the history date, the extended
// quote's, then the global data date. Day -1, or a column whose date is still 0, falls through to
// the later ones.
int ZST_UNIT::GetDayDate(int day) const {
    if (overlays.multiDayOn && day >= 0 && day < kMaxChartDays && overlays.dayDates[day] > 0)
        return overlays.dayDates[day];
    if (historyDate != 0)
        return static_cast<int>(historyDate);
    if (isExtended) {
        std::uint32_t d;
        // Copied bytewise because the date lies at a byte offset in a raw buffer, where a direct
        // 32-bit read could be misaligned.
        std::memcpy(&d, data.quote2.bytes + kExtQuoteDateOffset, sizeof(d));
        return static_cast<int>(d);
    }
    return g_DataDate;
}
