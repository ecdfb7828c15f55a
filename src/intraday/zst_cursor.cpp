// The crosshair, the data box and the keyboard cursor of the intraday chart.
// The crosshair is drawn in XOR straight on the view: drawing it twice erases
// it, so the stored point must always be the one on screen.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "intraday/zst_unit.h"
#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace {

// Moves, draws and removes the crosshair together with everything that follows it: the data box,
// the lower pane's values and the axis markers. A key press goes through MoveCursorByKey, which
// turns a minute number into an x and calls ShowCursor; that erases the old lines, draws the new
// ones and stores their point. HideCursor uses the stored point to undo this. The `cursor` state
// ties them together: a stored point of (0, 0) means no lines are on screen, and `tip` and
// `axisMarkers` tell what is left to clear.
constexpr double kPresent = 0.0001;
constexpr int kBoxBrush = 6, kBoxFont = 3, kBoxPen = 0;
constexpr int kBottomStrip = 18;  // the time axis below the box's bitmap

// A price text as the price painters write it: the decimals given, blanks trimmed.
std::string NumberText(double v, int decimals) {
    const char* fmt;
    // Two decimals also serve as the fallback for counts the switch does not list.
    switch (decimals) {
        case 0: fmt = "%.0f"; break;
        case 1: fmt = "%.1f"; break;
        case 3: fmt = "%.3f"; break;
        case 4: fmt = "%.4f"; break;
        case 5: fmt = "%.5f"; break;
        default: fmt = "%.2f"; break;
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// A change in percent: two decimals, one from above 100.
std::string PercentText(double v) {
    char buf[64];
    // 123.456 gives "123.5" and 99.5 gives "99.50". The test is on the signed value, so a fall
    // keeps two decimals whatever its size.
    std::snprintf(buf, sizeof buf, v > 100 ? "%.1f" : "%.2f", v);
    return buf;
}

// Rising, falling or level colour of a value against its reference.
COLORREF PriceColour(double value, double reference) {
    // Differences within 0.0003 count as level, so rounding noise does not colour an unchanged
    // price: 10.0002 against 10 is level.
    return SchemeColor(value > reference + 0.0003 ? 3 : value < reference - 0.0003 ? 6 : 5);
}

// A DC of the view for the length of a call, or the one given.
class TargetDc {
public:
    // A DC passed in is used as it is and stays the caller's. One is fetched only when none was
    // given and the window exists.
    TargetDc(plat::Dc* given, plat::Window* view) : dc_(given) {
        if (!dc_ && view && view->IsWindow()) {
            dc_ = view->GetDC();
            // view_ doubles as the ownership mark: it is set only when GetDC succeeded, and the
            // destructor releases nothing without it.
            view_ = dc_ ? view : nullptr;
        }
    }
    ~TargetDc() {
        if (view_)
            view_->ReleaseDC(dc_);
    }
    // A copy would release the same DC a second time.
    TargetDc(const TargetDc&) = delete;
    TargetDc& operator=(const TargetDc&) = delete;
    // May be null, with neither a DC nor a live window; DrawCrosshair and DrawDataBox both test
    // for it.
    plat::Dc* get() const { return dc_; }

private:
    plat::Dc* dc_ = nullptr;
    plat::Window* view_ = nullptr;
};

}  // namespace

// ---- Crosshair -------------------------------------------------------------------------

void ZST_UNIT::DrawCrosshair(plat::Dc* dc, int x, int y, int dx, int dy) const {
    if (!dc)
        return;
    // The pieces drawn depend on the layout as well as on the point, so erasing works only under
    // the layout the lines were drawn with.
    const ZstLayout& L = layout;
    // XORed onto a pixel of scheme colour 0 this yields exactly scheme colour 9. Other pixels get
    // some other colour, and a second pass restores them too.
    const COLORREF colour = SchemeColor(0) ^ SchemeColor(9);
    const int oldMode = dc->SetROP2(R2_XORPEN);
    // Lines end one past their last pixel: every piece includes both ends.
    auto line = [&](int x1, int y1, int x2, int y2) {
        g_DrawHelper.DrawColorLine(dc, x1 + dx, y1 + dy, x2 + dx + (y1 == y2 ? 1 : 0), y2 + dy + (x1 == x2 ? 1 : 0),
                                   colour, PS_SOLID, 1);
    };
    // The vertical line comes in two pieces, leaving out the strip between the volume part and the
    // lower pane.
    line(x, L.priceTop, x, L.volumeBottom);
    if (L.chartBottom > L.volumeBottom)
        line(x, L.lowerTop, x, L.chartBottom);
    // For the same reason a y inside that strip gets no horizontal line.
    if (y < L.volumeBottom || y > L.lowerTop)
        line(L.chartLeft, y, L.chartRight, y);
    dc->SetROP2(oldMode);
}

// With unitOffsets set, `dc` is the view's (or null, and then fetched) and coordinates are shifted
// by unitRect; without it, `dc` has its origin at the unit's corner. If the crosshair is off, only
// the lower pane's values and the axis markers follow the point.
void ZST_UNIT::ShowCursor(plat::Dc* dc, int x, int y, BOOL unitOffsets) {
    // With the view's DC the painters below offset by the unit themselves.
    plat::Dc* local = unitOffsets ? nullptr : dc;
    if (cursor.shown) {
        {
            TargetDc target(dc, ownerView);
            const int dx = unitOffsets ? unitRect.left : 0, dy = unitOffsets ? unitRect.top : 0;
            // Erase, draw, then store, on the same DC and with the same offsets. Skipping the
            // erase at (0, 0) avoids drawing lines that were not there.
            if (cursor.x != 0 || cursor.y != 0)
                DrawCrosshair(target.get(), cursor.x, cursor.y, dx, dy);
            DrawCrosshair(target.get(), x, y, dx, dy);
            cursor.x = x;
            cursor.y = y;
        }
        DrawDataBox(dc, x, unitOffsets);
        DrawLowerPaneValues(local, x, 0);
        cursor.tip = 1;
    } else {
        DrawLowerPaneValues(local, x, 1);
    }
    DrawAxisStrip(local, 0, 1, x);
    DrawAxisStrip(local, 2, 1, y);
    // Leaves a note for HideCursor, which has these markers to remove even when the crosshair
    // itself is off.
    cursor.axisMarkers = 1;
}

void ZST_UNIT::HideCursor(plat::Dc* dc) {
    // The given DC is the view's: the strips take the view's DC themselves.
    if (cursor.shown && cursor.tip) {
        DrawAxisStrip(nullptr, 1, 0, 0);
        if (cursor.x != 0 || cursor.y != 0) {
            TargetDc target(dc, ownerView);
            DrawCrosshair(target.get(), cursor.x, cursor.y, unitRect.left, unitRect.top);
        }
        // Cleared right after erasing; a stale point would make the next call draw the lines again
        // instead of removing them.
        cursor.x = cursor.y = 0;
        cursor.tip = 0;
        DrawAxisStrip(nullptr, 0, 0, 0);
        DrawAxisStrip(nullptr, 2, 0, 0);
        cursor.axisMarkers = 0;
    } else if (cursor.axisMarkers && !cursor.shown) {
        DrawAxisStrip(nullptr, 0, 0, 0);
        DrawAxisStrip(nullptr, 2, 0, 0);
        cursor.axisMarkers = 0;
    }
    DrawLowerPaneValues(nullptr, 0, 1);
}

// ---- Data box ----------------------------------------------------------------------------

int ZST_UNIT::DataBoxDecimals() const {
    const MinuteRecord& first = data.minutes[0];
    // Judged by the day's first minute rather than the one under the cursor, so the number of
    // decimals does not jump as the cursor moves.
    const double top = std::max(first.price, first.average);
    if (top >= 100000)
        return 0;
    // The smaller of the two, so an instrument without decimals does not gain one: 12345.67 at two
    // decimals is shown with one.
    if (top >= 10000)
        return std::min(priceDecimals, 1);
    return priceDecimals;
}

std::vector<ZstDataBoxRow> ZST_UNIT::DataBoxRows(int x) const {
    const ZstLayout& L = layout;
    std::vector<ZstDataBoxRow> rows;
    const int decimals = DataBoxDecimals();
    const int minute = XToMinute(x);
    // The session index counts from 1 and the array from 0. The clamp sends a minute before the
    // session to the first record.
    const int index = std::clamp(GetSessionMinuteIndex(minute, &sessions) - 1, 0, kMaxMinuteRecords - 1);
    const MinuteRecord* record = &data.minutes[index];
    double reference = data.quote.prevClose;
    int date = GetDayDate(-1);
    if (overlays.multiDayOn) {
        const int past = std::clamp(overlays.pastDays, 1, kMaxPastDays);
        const double width = L.chartRight - L.chartLeft;
        const double perDay = std::max(sessionMinutes, 1);
        const double total = std::max(L.totalMinutes, 1);
        // Past days fill the left part of the axis. With 2 past days of 240 minutes, 720 minutes
        // in total and a 720-pixel chart starting at 60, they end at 540; x = 350 falls in day 290
        // / 240, slot 1.
        if (width > 0 && x < L.chartLeft + past * perDay * width / total + 0.01) {
            const int d = std::clamp(static_cast<int>((x - L.chartLeft) * total / (perDay * width)), 0, past - 1);
            if (const MinuteRecord* day = overlays.dayBuffers[d].get())
                record = &day[index];
            reference = overlays.dayPrevClose[d];
            date = overlays.dayDates[d];
        }
    }
    const COLORREF text = SchemeColor(9), level = SchemeColor(5), volumeColour = SchemeColor(18);
    auto add = [&](const char* label, COLORREF labelColour, std::string value, COLORREF colour, int full = 0) {
        // The texts as drawn: the formatters' padding goes.
        const auto first = value.find_first_not_of(' ');
        // A text of nothing but blanks becomes empty; the search result must not be used as a
        // position then.
        value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(' ') - first + 1);
        rows.push_back(ZstDataBoxRow{label, labelColour, std::move(value), colour, full});
    };
    const double price = record->price, average = record->average;
    if (overlays.multiDayOn)
        add("日期", text, FormatMonthDay(date), level);
    add("时间", text, FormatMinuteOfDay(minute), level);
    add("价位", text, NumberText(price, decimals), PriceColour(price, reference));
    add("均价", text, NumberText(average, decimals), PriceColour(average, reference));
    // A minute without a price counts as no change, not as a fall of the whole reference.
    const double change = price > kPresent ? price - reference : 0;
    add("涨跌", text, NumberText(change, decimals), PriceColour(change, 0));
    const bool both = price > kPresent && reference > kPresent;
    // Needs both prices: 10.5 against 10 gives 5. Otherwise the row stays, with an empty value.
    const double percent = both ? (price - reference) * 100 / reference : 0;
    add("涨幅", text, both ? PercentText(percent) : std::string(), PriceColour(percent, 0));
    const bool amounts = isFHMarket != 0;
    // For an index or an isFHMarket instrument the volume field is shown as turnover, so only the
    // label changes.
    add(isIndex || amounts ? "成交额" : "成交量", text, FormatVolume(record->volume), volumeColour);
    if (IsFutures()) {
        add(UsesOrderVolumeTitle() ? "订货量" : "持仓量", level, FormatVolume(OpenInterest(*record)), volumeColour);
    } else if (isEquity && !isIndex && !amounts) {
        // Turnover is estimated from the minute's own price: 200 lots of 100 at 10.5 give 210000.
        // Extended instruments count single units.
        const double lot = isExtended || !stockRecord ? 1.0 : stockRecord->lotSize;
        add("成交额", text, FormatAmountShort(static_cast<double>(record->volume) * lot * price), volumeColour, 1);
    }
    if (ShowsFundValue()) {
        const double value = Iopv(*record);
        if (isETF) {
            const bool iopv = value > kPresent;
            add("IOPV", text, iopv ? NumberText(value, decimals) : std::string(), PriceColour(value, reference));
            const bool pair = iopv && price > kPresent;
            const double premium = pair ? price - value : 0;
            add("溢折价", text, pair ? NumberText(premium, decimals) : std::string(), PriceColour(premium, 0));
            // Relative to the fund value, not the price: price 1.02 against value 1.00 gives a
            // premium of 0.02 and a rate of 2. `pair` ensures the divisor is not zero.
            const double rate = pair ? premium * 100 / value : 0;
            add("溢折率", text, pair ? PercentText(rate) : std::string(), PriceColour(rate, 0));
        } else {
            add("时净值", text, value > kPresent ? NumberText(value, 4) : std::string(),
                PriceColour(value, reference));
        }
    }
    return rows;
}

void ZST_UNIT::DrawDataBox(plat::Dc* dc, int x, BOOL unitOffsets) {
    const ZstLayout& L = layout;
    // Nothing is drawn before there is an axis, nor while an online chart still waits for its
    // minutes. Offline, dataReady is not required.
    if (L.axisCentre < kPresent || (!data.dataReady && IsHostOnline()))
        return;
    const int width = L.leftAxisWidth, height = localRect.Height() - kBottomStrip;
    if (width < 1 || height < 1)
        return;
    plat::Bitmap box(width, height);
    // Declared outside the block because the height reached by the rows decides how much is copied
    // afterwards.
    int y = 2;
    {
        // The block ends this DC before a second one takes the same bitmap: GDI allows a bitmap in
        // one memory DC at a time.
        plat::Dc mdc(box);
        g_DrawHelper.FillBar(&mdc, 0, 0, width, height, kBoxBrush);
        mdc.SetBkMode(TRANSPARENT);
        plat::Font* oldFont = g_DrawHelper.SelectFont(&mdc, kBoxFont);
        plat::Pen* oldPen = g_DrawHelper.SelectPen(&mdc, kBoxPen);
        const int line = mdc.GetTextExtent("0").cy + 2;
        // A row takes two text lines, the label above and its value right-aligned below.
        for (const ZstDataBoxRow& r : DataBoxRows(x)) {
            g_DrawHelper.TextOutRightStr(&mdc, 2, y, r.labelColour, 0, r.label);
            y += line;
            g_DrawHelper.TextOutRightStr(&mdc, 0, y, r.valueColour, r.fullWidth ? width : width - 2, r.value);
            y += line;
        }
        g_DrawHelper.DrawBox(&mdc, 0, 0, width - 1, y - 1);
        g_DrawHelper.RestorePen(&mdc, oldPen);
        g_DrawHelper.RestoreFont(&mdc, oldFont);
    }
    TargetDc target(dc, ownerView);
    if (!target.get())
        return;
    // Without a given DC the target is the view's own, so the unit's offset applies whatever
    // unitOffsets says.
    const bool offset = unitOffsets || !dc;
    plat::Dc src(box);
    // Only the part the rows filled is copied, at most the bitmap's height; the axis below it
    // stays visible.
    target.get()->BitBlt(offset ? unitRect.left : 0, offset ? unitRect.top : 0, width, std::min(y, height), &src, 0,
                         0, SRCCOPY);
}

// ---- Keyboard cursor ----------------------------------------------------------------------

int ZST_UNIT::KeyCursorLast() const {
    int last;
    if (data.wholeDay || isExtended) {
        // Minutes shown: a replay stops the cursor at the replayed minute.
        last = data.shownCount;
        // Past days count with their full length: 2 days of 240 minutes and 100 shown today make
        // 580.
        if (overlays.multiDayOn)
            last += std::clamp(overlays.pastDays, 1, kMaxPastDays) * sessionMinutes;
    } else {
        // Here the axis may start partway through the day, so positions count from its first
        // minute: 150 minutes shown on an axis starting at index 121 leave 30.
        last = data.shownCount - GetSessionMinuteIndex(layout.axisSessions[0][0], &sessions) + 1;
    }
    // At least 1, since MoveCursorByKey clamps to the range from 1 to this value.
    return std::max(last, 1);
}

// Modes 2 and 3 jump to the first and last minute, 0 and 1 step back and forward by `step`. The
// position is kept as a minute number counted from 1 and turned into an x at the end, so rounding
// to pixels does not add up over many steps.
void ZST_UNIT::MoveCursorByKey(int mode, int step) {
    if (!cursor.shown) {
        cursor.shown = 1;
        cursor.tip = 1;
        Repaint();
    }
    const ZstLayout& L = layout;
    const int last = KeyCursorLast();
    const double ppm = L.pixelsPerMinute;
    if (!cursor.keyIndexValid) {
        cursor.keyIndexValid = 1;
        // Without a valid number the cursor's x supplies one: with 2 pixels a minute and the chart
        // starting at 60, x = 100 gives 21.
        cursor.keyIndex = ppm > 0 ? static_cast<int>((cursor.x - L.chartLeft) / ppm) + 1 : 1;
    }
    int& index = cursor.keyIndex;
    // The last minute may have changed since the previous key press, so the number is brought into
    // range first.
    index = std::clamp(index, 1, last);
    const bool placed = cursor.x != 0 || cursor.y != 0;
    int x = L.chartLeft;
    switch (mode) {
        case 2:
            index = 1;
            // At least one pixel from the edge, even where a minute is narrower than a pixel.
            x = L.chartLeft + std::max(1, (L.chartRight - L.chartLeft) / std::max(L.totalMinutes, 1));
            break;
        case 3:
            index = last;
            x = static_cast<int>(last * ppm + L.chartLeft);
            break;
        case 0:
            // With no crosshair placed yet, a step back starts at the newest minute and a step
            // forward at the first; `step` is not used.
            if (!placed) {
                index = last;
            } else {
                index -= step;
                // Runs round: from minute 2, a step of 5 back gives -3 and so the last minute.
                // Forward past the end returns to 1.
                if (index <= 0)
                    index = last;
            }
            x = static_cast<int>(index * ppm) + L.chartLeft;
            break;
        case 1:
            if (!placed) {
                index = 1;
                x = static_cast<int>(ppm) + L.chartLeft;
            } else {
                index += step;
                if (index > last)
                    index = 1;
                x = static_cast<int>(index * ppm) + L.chartLeft;
            }
            break;
        default:
            return;
    }
    // The y is taken from the price line at x, so a cursor moved by keys rides on the curve.
    ShowCursor(nullptr, x, XToPriceY(x), 1);
}
