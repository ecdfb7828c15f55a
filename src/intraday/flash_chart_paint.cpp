// Painting of the flash chart: layout and mappings, frame and title, the three
// axes, price, average, volume and open-interest lines; the XOR crosshair, the
// axis tags, the drag box, the keyboard cursor and the data box.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "intraday/flash_chart.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// These numbers are indexes handed to g_DrawHelper for its fonts, pens and brushes. They are not
// Windows handles.
constexpr int kChartFont = 1;
constexpr int kAxisPen = 0;
constexpr int kDottedPen = 1;
constexpr int kVolumePen = 8;
constexpr int kOpenInterestPen = 9;
constexpr int kPricePen = 10;
constexpr int kAveragePen = 11;
constexpr int kBackgroundBrush = 6;
constexpr int kTagBrush = 5;
// The strips start one pixel past the frame lines, so copying one back leaves the frame alone.
// With plotRight at w - 48, the right strip begins at w - 47 and its 47 columns end at the client
// edge. The time strip does the same with plotBottom at h - 18 and 17 rows.
constexpr int kLeftStrip = 52;
constexpr int kRightStrip = 47;
constexpr int kTimeStrip = 17;

// Strips spaces at both ends but no other white space. A text of nothing but spaces, or an empty
// one, comes back empty.
std::string Trimmed(const char* s) {
    std::string t(s);
    const auto b = t.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    const auto e = t.find_last_not_of(' ');
    return t.substr(b, e - b + 1);
}

// Differences of up to 0.0003 count as unchanged, which keeps rounding noise from colouring an
// equal price. Against a reference of 10, 10.001 takes the rising colour and 10.0002 the neutral
// one.
COLORREF UpDownColour(double v, double ref) {
    if (v > ref + 0.0003)
        return SchemeColor(3);
    if (v < ref - 0.0003)
        return SchemeColor(6);
    return SchemeColor(5);
}

std::string PriceText(double v, int decimals) {
    char buf[64];
    // The width of 9 pads short numbers with spaces that Trimmed removes again. The clamp holds
    // the precision between 0 and 5 whatever the caller passes.
    std::snprintf(buf, sizeof buf, "%9.*f", std::clamp(decimals, 0, 5), v);
    return Trimmed(buf);
}

}  // namespace

// ---- Layout and mappings ----------------------------------------------------------------------

void TICKZST_UNIT::ComputeLayout() {
    // For a unit of 800 by 400 the plot runs from (52, 20) to (752, 382). The price pane ends at
    // 261, its middle is 140, and 7 price rows per half and 6 volume rows result. In a very small
    // unit the max calls keep the right and bottom edges from passing the left and top ones.
    const int w = localRect.Width(), h = localRect.Height();
    plotLeft = 52;
    plotTop = 20;
    plotRight = std::max(w - 48, 52);
    plotBottom = std::max(h - 18, 20);
    priceBottom = static_cast<int>(static_cast<float>(plotBottom - plotTop) * (2.0f / 3.0f) + plotTop);
    priceMiddle = plotTop + (priceBottom - plotTop) / 2;
    // The price count applies to each half of the pane, above and below the middle. The lower
    // bound of 1 matters because the grid and the axes divide by both counts.
    priceGrid = std::clamp((priceBottom - plotTop) / 32, 1, 7);
    volumeGrid = std::clamp((plotBottom - priceBottom) / 18, 1, 8);
    // The extra slot keeps the last point off the right border and avoids a division by zero when
    // the series is empty.
    pointWidth = static_cast<double>(plotRight - plotLeft) / (visibleCount + 1);
}

int TICKZST_UNIT::XOfIndex(int i) const {
    // Point i stands i + 1 slots from the left border: with 99 points on 700 pixels a slot is 7
    // wide, so point 0 lies at 59 and point 98 at 745. Indexes past the end stop at plotRight.
    // Negative ones are not limited, and MoveCursor relies on that to notice a step beyond the
    // left edge.
    const double k = std::min<double>(visibleCount + 1, i + 1);
    return plotLeft + static_cast<int>(k * pointWidth + 0.5);
}

int TICKZST_UNIT::IndexAtX(int x) const {
    // An empty series also yields 0, so a caller has to test visibleCount before it uses the
    // result on visible.
    if (pointWidth <= 0 || visibleCount < 1)
        return 0;
    // Takes the point at or to the left of x. With slots of 7 pixels from 52, x = 65 gives 0 and x
    // = 66 gives 1. The added half pixel makes up for the rounding in XOfIndex, so an index
    // survives the way there and back while points are more than one pixel apart.
    const int i = static_cast<int>((x - plotLeft - pointWidth + 0.5) / pointWidth);
    return std::clamp(i, 0, visibleCount - 1);
}

int TICKZST_UNIT::MinuteAtX(int x) const {
    // The answer is -1 both for an empty series and for a slot whose index is negative, which
    // marks a place without data.
    if (visibleCount < 1)
        return -1;
    const FlashPoint& p = visible[static_cast<std::size_t>(IndexAtX(x))];
    return p.index >= 0 ? p.minute : -1;
}

int TICKZST_UNIT::YOfPrice(double p) const {
    // Without a range there is no scale, so the price goes to the middle line instead of dividing
    // by zero.
    if (halfRange <= 0)
        return priceMiddle;
    // centre + halfRange maps to plotTop and centre - halfRange to priceBottom. With centre 10,
    // halfRange 0.5 and a pane from 20 to 261, a price of 10.25 gives 80. Nothing is clamped, so a
    // price outside the range lands outside the pane.
    return static_cast<int>((centre + halfRange - p) * (priceBottom - plotTop) / (2 * halfRange) + plotTop);
}

int TICKZST_UNIT::YOfVolume(double v) const {
    // With no volume in the scale the bar's top falls on its foot, giving a bar without height.
    if (maxVolume <= 0)
        return plotBottom;
    return static_cast<int>(plotBottom - (plotBottom - priceBottom) * v / maxVolume);
}

int TICKZST_UNIT::YOfOpenInterest(double v) const {
    const double range = oiMax - oiMin;
    if (range <= 0)
        return (priceBottom + plotBottom) / 2;
    // The line uses the upper half of the volume pane: oiMin lies in the middle and oiMax at the
    // top. For a pane from 261 to 382 these are 321 and 261. The halving comes last, on whole
    // pixels.
    return static_cast<int>((priceBottom + plotBottom) - (v - oiMin) * (plotBottom - priceBottom) / range) / 2;
}

// ---- Frame and title -------------------------------------------------------------------------

int TICKZST_UNIT::TitleKindX(plat::Dc* dc) const {
    // Repeats how DrawFrame finds the place of the words after the name. Format, start at 52 and
    // gap of 3 must stay equal in both, and dc must hold the same font, or the two positions drift
    // apart.
    if (!dc || !stockRecord)
        return plotLeft;
    const std::string name = plat::GbkFieldToUtf8(stockRecord->name, sizeof stockRecord->name);
    const plat::Size s = dc->GetTextExtent(FormatDrawText("%8s ", name.c_str()));
    return 52 + s.cx + 3;
}

void TICKZST_UNIT::DrawFrame(plat::Dc* dc) {
    // The layout is renewed before anything is drawn, because the mapping methods and the cursor
    // code read these fields. It therefore also exists when Paint stops after the frame for want
    // of data.
    ComputeLayout();
    const int w = localRect.Width(), h = localRect.Height();
    DrawHelper& g = g_DrawHelper;
    g.DrawLine(dc, 52, plotTop, plotRight, plotTop);
    g.DrawLine(dc, plotLeft, plotTop, plotLeft, plotBottom);
    g.DrawLine(dc, plotRight, 0, plotRight, h);
    g.DrawLine(dc, 0, plotBottom, w, plotBottom);
    // Grid: the double lines at the middle and the price pane's bottom solid, the others dotted.
    {
        // Horizontal grid line across the plot, drawn with whatever pen is selected at that
        // moment. The order below counts: the dotted pen is put back before the solid double
        // lines.
        auto line = [&](int y) { g.DrawLine(dc, plotLeft, y, plotRight, y); };
        plat::Pen* old = g.SelectPen(dc, kDottedPen);
        // Row 0 is skipped since it would fall on the top border or on the middle line. Each half
        // is divided by itself, as DrawAxis does for its labels, so a change here has to be made
        // there too.
        for (int i = 1; i < priceGrid; ++i) {
            line(plotTop + (priceMiddle - plotTop) * i / priceGrid);
            line(priceMiddle + (priceBottom - priceMiddle) * i / priceGrid);
        }
        for (int i = 1; i < volumeGrid; ++i)
            line(priceBottom + (plotBottom - priceBottom) * i / volumeGrid);
        g.RestorePen(dc, old);
        line(priceMiddle);
        line(priceMiddle + 1);
        line(priceBottom);
        line(priceBottom + 1);
    }
    pointWidth = static_cast<double>(plotRight - plotLeft) / (visibleCount + 1);
    if (!stockRecord)
        return;
    // Title row.
    const std::string name = plat::GbkFieldToUtf8(stockRecord->name, sizeof stockRecord->name);
    // The width of each piece that was drawn moves x along, so the title flows without fixed
    // columns. TitleKindX depends on this first step.
    plat::Size s = g.TextOutFmt(dc, 52, 3, SchemeColor(9), "%8s ", name.c_str());
    int x = 52 + s.cx + 3;
    // With includedDays at 4 the title names 5 days, counting the current one.
    if (IsShowingMultiDay())
        s = g.TextOutFmt(dc, x, 2, SchemeColor(12), "最近%d日闪电图", includedDays + 1);
    else
        s = g.TextOutFmt(dc, x, 2, SchemeColor(12), "%s", "闪电图");
    x += s.cx + 4;
    if (!isIndex || g_ZsShowAverage) {
        s = g.TextOutFmt(dc, x, 2, SchemeColor(13), "%s", "均线");
        x += s.cx + 4;
    }
    // A narrow unit drops the volume and open-interest captions so that they do not run into the
    // right border.
    if (w >= 301) {
        // When the bars are coloured by direction, the caption is cut into three pieces with a
        // colour each. Otherwise one colour serves for the whole text.
        if (!g_DiffVolColor) {
            s = g.TextOutFmt(dc, x, 2, SchemeColor(18), "%s", isIndex ? "成交额(万元)" : "成交量");
            x += s.cx;
        } else {
            s = g.TextOutFmt(dc, x, 2, SchemeColor(3), "%s", "成");
            x += s.cx;
            s = g.TextOutFmt(dc, x, 2, SchemeColor(6), "%s", "交");
            x += s.cx;
            s = g.TextOutFmt(dc, x, 2, SchemeColor(5), "%s", isIndex ? "额(万元)" : "量");
            x += s.cx;
        }
        if (IsFutures())
            g.TextOutFmt(dc, x + 4, 2, SchemeColor(5), "%s", OpenInterestTitle());
    }
    if (w > 400)
        g.TextOutFmt(dc, w - 185, 3, SchemeColor(9), "%s", "Home键放大 End键缩小");
}

// ---- Painting ----------------------------------------------------------------------------------

void TICKZST_UNIT::Paint(plat::Dc* dc) {
    // At the smallest accepted size, 120 by 58, the margins still leave a plot of 20 by 20 pixels.
    const int w = localRect.Width(), h = localRect.Height();
    if (!dc || w < 120 || h < 58)
        return;
    // The series has to be there before the frame, since DrawFrame derives the slot width from
    // visibleCount.
    if (!built)
        BuildSeries();
    DrawFrame(dc);
    // Without a usable centre there is no price scale, and DrawAxis would divide by a value near
    // zero for its percentages. The empty frame stays on the screen.
    if (centre < 0.001 || visibleCount < 1)
        return;
    DrawAxis(dc, 0, plotBottom, 0, 0, 0);
    DrawAxis(dc, plotRight, 0, 2, 0, 0);
    DrawAxis(dc, 0, 0, 1, 0, 0);
    DrawHelper& g = g_DrawHelper;
    const int decimals = stockRecord->decimals;
    auto priceOf = [&](std::int32_t raw) { return RawToPrice(stockRecord, static_cast<std::uint32_t>(raw), decimals); };
    std::vector<int> xs(static_cast<std::size_t>(visibleCount), 0);
    // Joins each point with data to the next one that has data and passes over the slots between.
    // If slots 4 and 7 hold data and 5 and 6 do not, one line runs from 4 to 7. A single point has
    // no partner and leaves no mark.
    auto walk = [&](auto valueOf, int pen, bool storeX) {
        plat::Pen* old = g.SelectPen(dc, pen);
        int i = 0;
        while (i < visibleCount && visible[static_cast<std::size_t>(i)].index < 0)
            ++i;
        while (i < visibleCount) {
            int j = i + 1;
            while (j < visibleCount && visible[static_cast<std::size_t>(j)].index < 0)
                ++j;
            const FlashPoint& a = visible[static_cast<std::size_t>(i)];
            int x1 = XOfIndex(i);
            if (storeX)
                xs[static_cast<std::size_t>(i)] = x1;
            if (j >= visibleCount)
                break;
            const FlashPoint& b = visible[static_cast<std::size_t>(j)];
            int x2 = XOfIndex(j);
            if (x2 < x1)
                x1 = x2 = std::clamp(x2, plotLeft, plotRight);
            const double va = valueOf(a), vb = valueOf(b);
            // The line breaks between two days and at values that are not positive. The average
            // relies on this: its function returns 0 when there is none.
            if (a.date == b.date && va > 0 && vb > 0)
                g.DrawLine(dc, x1, YOfPrice(va), x2, YOfPrice(vb));
            i = j;
        }
        g.RestorePen(dc, old);
    };
    walk([&](const FlashPoint& p) { return priceOf(p.price); }, kPricePen, true);
    if (!isIndex)
        walk([&](const FlashPoint& p) { return p.average > 0 ? priceOf(p.average) : 0.0; }, kAveragePen, false);
    // Volume bars.
    for (int i = 0; i < visibleCount; ++i) {
        const FlashPoint& p = visible[static_cast<std::size_t>(i)];
        if (p.index < 0)
            continue;
        int pen = kVolumePen;
        // Directions 0 and 1 have pens of their own, and other values share the third. The pen is
        // chosen anew for each bar because the direction can change from point to point.
        if (g_DiffVolColor)
            pen = p.direction == 0 ? 3 : p.direction == 1 ? 6 : 7;
        plat::Pen* old = g.SelectPen(dc, pen);
        const int x = XOfIndex(i);
        g.DrawLine(dc, x, plotBottom, x, YOfVolume(p.volume > 0 ? p.volume : 0));
        g.RestorePen(dc, old);
    }
    // Open interest of a futures contract over the volume pane.
    if (IsFutures()) {
        plat::Pen* old = g.SelectPen(dc, kOpenInterestPen);
        // The path lives in the dc's current position, so nothing else may draw between these
        // calls. A new day starts with MoveTo, which leaves a gap instead of a line over the day
        // change. Slots without data are bridged.
        bool started = false;
        int lastDate = 0;
        for (int i = 0; i < visibleCount; ++i) {
            const FlashPoint& p = visible[static_cast<std::size_t>(i)];
            if (p.index < 0)
                continue;
            const int x = XOfIndex(i), y = YOfOpenInterest(p.openInterest);
            if (!started || p.date != lastDate)
                dc->MoveTo(x, y);
            else
                dc->LineTo(x, y);
            started = true;
            lastDate = p.date;
        }
        g.RestorePen(dc, old);
    }
}

void TICKZST_UNIT::DrawTag(plat::Dc* dc, int which, int dx, int dy, int value) {
    DrawHelper& g = g_DrawHelper;
    // For the time axis value is an x, for both side axes it is a y, in the chart's own
    // coordinates.
    if (which == 0) {
        const int w = dc->GetTextExtent("00:00").cx;
        if (visibleCount < 1)
            return;
        const FlashPoint& p = visible[static_cast<std::size_t>(IndexAtX(value))];
        if (p.index < 0 || p.minute < 1)
            return;
        const std::string t = FormatMinuteOfDay(p.minute);
        // The box ends at the cursor's x and reaches to the left, like the time labels that
        // DrawAxis places at x - w.
        g.DrawLabelBox(dc, dx + value - w - 2, dy, dx + value, dy + 18, t.c_str(), kTagBrush);
        return;
    }
    const int y = value;
    char buf[64];
    // Reverses the price scale: with plotTop 20, middle 140, centre 10 and halfRange 0.6, y = 80
    // gives 10.3. The right axis also gets a price here, although its labels are percentages,
    // because which decides no more than the width of the box.
    if (y <= priceBottom) {
        const double span = priceMiddle - plotTop;
        const double price = span > 0 ? (priceMiddle - y) * halfRange / span + centre : centre;
        const int dec = isIndex ? 0 : priceDecimals;
        std::snprintf(buf, sizeof buf, dec >= 3 ? "%9.3f" : dec == 2 ? "%9.2f" : "%9.0f", price);
    } else {
        const double span = plotBottom - priceBottom;
        // Reverses YOfVolume: plotBottom reads as 0 and the pane's top as maxVolume.
        std::snprintf(buf, sizeof buf, "%9.0f", span > 0 ? (plotBottom - y) * maxVolume / span : 0.0);
    }
    const std::string t = Trimmed(buf);
    g.DrawLabelBox(dc, dx, y - 14, dx + (which == 1 ? 52 : 48), y, t.c_str(), kTagBrush);
}

void TICKZST_UNIT::DrawAxis(plat::Dc* dc, int dx, int dy, int which, int showTag, int value) {
    DrawHelper& g = g_DrawHelper;
    // While the host is online but its data has not arrived, the tag is held back. Offline it may
    // be shown without waiting.
    const bool tagAllowed = showTag && (dataArrived || !IsHostOnline());
    // A chart of a past date treats that date as its current day.
    const int todayDate = historyDate ? static_cast<int>(historyDate) : g_DataDate;
    if (which == 0) {
        const int w = dc->GetTextExtent("00:00").cx;
        const bool multi = IsShowingMultiDay();
        const int firstSession = GetSessionCount(&sessions) > 0 ? sessions.Open(0) : -1;
        for (int i = 0; i < visibleCount; ++i) {
            const FlashPoint& p = visible[static_cast<std::size_t>(i)];
            const int x = static_cast<int>((i + 1) * pointWidth + plotLeft + dx);
            // A change of date marks a new day. It gets a thick separating line, except at the
            // left edge, and its month and day as a label unless it is the current day.
            if (multi && (i == 0 || p.date != visible[static_cast<std::size_t>(i - 1)].date)) {
                if (p.date != todayDate)
                    g.TextOutFmt(dc, x - w, dy, SchemeColor(2), "%s", FormatMonthDay(p.date));
                if (i > 0)
                    g.DrawColorLine(dc, x, plotTop, x, plotBottom, SchemeColor(1), PS_SOLID, 2);
            }
            // Bit 1 of flags asks for a vertical line and bit 2 for the time below it, so a point
            // may have either or both.
            if (p.flags & 1) {
                g.DrawDottedLine(dc, x, plotTop, x, plotBottom, SchemeColor(1), 2);
                // The opening of a later session is drawn solid over the dots. With openings at
                // 09:30 and 13:00 that happens at 13:00 and not at 09:30.
                bool laterOpen = false;
                for (int s = 1; s < GetSessionCount(&sessions); ++s)
                    if (p.minute == sessions.Open(s) && p.minute != firstSession)
                        laterOpen = true;
                if (laterOpen)
                    g.DrawColorLine(dc, x, plotTop, x, plotBottom, SchemeColor(1), PS_SOLID, 1);
            }
            if (p.flags & 2)
                g.TextOutFmt(dc, x - w, dy, SchemeColor(2), "%s", FormatMinuteOfDay(p.minute));
        }
        if (tagAllowed)
            DrawTag(dc, 0, dx, dy, value);
        return;
    }
    const int gCount = priceGrid, hCount = volumeGrid;
    const double step = halfRange / gCount;
    // The row formulas follow the grid lines of DrawFrame, and 7 pixels are taken off to centre
    // the text on its line.
    auto priceRow = [&](int i) { return plotTop + (priceMiddle - plotTop) * i / gCount - 7; };
    auto lowerRow = [&](int i) { return priceMiddle + (priceBottom - priceMiddle) * i / gCount - 7; };
    auto volumeRow = [&](int i) { return plotBottom - (plotBottom - priceBottom) * i / hCount - 7; };
    if (which == 1) {
        const int dec = isIndex ? 0 : priceDecimals;
        const float ref = quote.prevClose;
        g.TextOutPriceColored(dc, dx, priceMiddle - 7, static_cast<float>(centre), ref, dec, 50, 0);
        for (int i = 0; i < gCount; ++i)
            g.TextOutPriceColored(dc, dx, priceRow(i), static_cast<float>(centre + (gCount - i) * step), ref, dec,
                                  50, 0);
        // The loop stops before the pane's bottom, because the top volume label already takes that
        // place: both formulas give priceBottom - 7 there.
        for (int i = 1; i < gCount; ++i)
            g.TextOutPriceColored(dc, dx, lowerRow(i), static_cast<float>(centre - i * step), ref, dec, 50, 0);
        for (int i = 1; i <= hCount; ++i)
            g.TextOutRightFmt(dc, dx, volumeRow(i), SchemeColor(18), 50, "%s", FormatAmount(i * (maxVolume / hCount)));
    } else {
        const int x = dx + 2;
        g.TextOutFmt(dc, x, priceMiddle - 7, SchemeColor(5), "%s", "0.00%");
        for (int i = 0; i < gCount; ++i)
            g.TextOutFmt(dc, x, priceRow(i), SchemeColor(3), "%6.2f%%", (gCount - i) * step * 100 / centre);
        // The lower half prints amounts without a minus sign, and the colour alone tells a fall
        // from a rise. With a step of 0.1 and a centre of 10, row 2 reads 2.00%.
        for (int i = 1; i < gCount; ++i)
            g.TextOutFmt(dc, x, lowerRow(i), SchemeColor(6), "%6.2f%%", i * step * 100 / centre);
        for (int i = 1; i <= hCount; ++i) {
            if (IsFutures())
                g.TextOutFmt(dc, x, volumeRow(i), SchemeColor(5), "%s", FormatAmount(oiMin + i * ((oiMax - oiMin) / hCount)));
            else
                g.TextOutFmt(dc, x, volumeRow(i), SchemeColor(18), "%s", FormatAmount(i * (maxVolume / hCount)));
        }
    }
    if (tagAllowed)
        DrawTag(dc, which, dx, dy, value);
}

// The strips come back from the last painted picture, which holds the axes
// without tags; a tag is drawn over them.
void TICKZST_UNIT::RedrawAxisStrip(int which, int showTag, int value) {
    // Needs a painted picture to copy from, so before the first paint the call does nothing.
    if (centre < 0.001 || picture.IsNull() || !ownerView || !ownerView->IsWindow())
        return;
    const int w = localRect.Width(), h = localRect.Height();
    plat::Rect strip;
    if (which == 0)
        strip = plat::Rect{0, plotBottom + 1, w, std::min(plotBottom + 1 + kTimeStrip, h)};
    else if (which == 1)
        strip = plat::Rect{0, 0, kLeftStrip, h};
    else
        strip = plat::Rect{plotRight + 1, 0, std::min(plotRight + 1 + kRightStrip, w), h};
    if (strip.Width() < 1 || strip.Height() < 1)
        return;
    // The strip is put together off screen and reaches the window in one copy, so the label does
    // not flicker as the cursor moves.
    plat::Bitmap part = picture.Copy(strip);
    {
        plat::Dc mdc(part);
        // Shifting the origin lets DrawTag go on using chart coordinates: for a strip that starts
        // at x = 753, column 753 lands on column 0 of the small bitmap.
        mdc.SetViewportOrg(-strip.left, -strip.top);
        mdc.SetBkMode(TRANSPARENT);
        plat::Font* oldFont = g_DrawHelper.SelectFont(&mdc, kChartFont);
        plat::Pen* oldPen = g_DrawHelper.SelectPen(&mdc, kAxisPen);
        if (showTag && (dataArrived || !IsHostOnline())) {
            if (which == 0)
                DrawTag(&mdc, 0, 0, plotBottom, value);
            else
                DrawTag(&mdc, which, which == 1 ? 0 : plotRight, 0, value);
        }
        g_DrawHelper.RestorePen(&mdc, oldPen);
        g_DrawHelper.RestoreFont(&mdc, oldFont);
    }
    if (plat::Dc* dc = ownerView->GetDC()) {
        plat::Dc src(part);
        // Chart coordinates count from the unit's corner, so unitRect is added to reach the
        // owner's window.
        dc->BitBlt(unitRect.left + strip.left, unitRect.top + strip.top, strip.Width(), strip.Height(), &src, 0, 0,
                   SRCCOPY);
        ownerView->ReleaseDC(dc);
    }
}

// ---- Cursor ------------------------------------------------------------------------------------

void TICKZST_UNIT::XorCrosshair(int x, int y) {
    // Drawing the same cross a second time removes it. The caller must therefore pass exactly the
    // old position to erase, and must not erase a cross that a repaint has already wiped.
    if (!ownerView || !ownerView->IsWindow())
        return;
    plat::Dc* dc = ownerView->GetDC();
    if (!dc)
        return;
    // XOR with this colour turns pixels of SchemeColor(0) into SchemeColor(9), and the second pass
    // turns them back.
    plat::Pen pen(PS_SOLID, 1, SchemeColor(0) ^ SchemeColor(9));
    plat::Pen* old = dc->SelectObject(&pen);
    const int oldRop = dc->SetROP2(R2_XORPEN);
    const int ox = unitRect.left, oy = unitRect.top;
    dc->MoveTo(ox + x, oy + plotTop);
    dc->LineTo(ox + x, oy + plotBottom);
    // The horizontal line leaves out the vertical's pixel so that the crossing shows.
    if (x > plotLeft) {
        dc->MoveTo(ox + plotLeft, oy + y);
        dc->LineTo(ox + x, oy + y);
    }
    if (x + 1 < plotRight) {
        dc->MoveTo(ox + x + 1, oy + y);
        dc->LineTo(ox + plotRight, oy + y);
    }
    dc->SetROP2(oldRop);
    dc->SelectObject(old);
    ownerView->ReleaseDC(dc);
}

void TICKZST_UNIT::XorBox(int x1, int y1, int x2, int y2) {
    if (!ownerView || !ownerView->IsWindow())
        return;
    plat::Dc* dc = ownerView->GetDC();
    if (!dc)
        return;
    const int oldRop = dc->SetROP2(R2_XORPEN);
    const int ox = unitRect.left, oy = unitRect.top;
    // The corners are put in order so that a drag in any direction gives a proper box. As with the
    // crosshair, a second call with the same corners takes it away.
    g_DrawHelper.DrawColorBox(dc, ox + std::min(x1, x2), oy + std::min(y1, y2), ox + std::max(x1, x2),
                              oy + std::max(y1, y2), SchemeColor(0) ^ SchemeColor(9), PS_SOLID, 1);
    dc->SetROP2(oldRop);
    ownerView->ReleaseDC(dc);
}

void TICKZST_UNIT::ShowCursorAt(int x, int y) {
    const int w = localRect.Width(), h = localRect.Height();
    if (plotLeft < 0 || plotTop < 0 || plotRight >= w || plotBottom >= h)
        return;
    // The old cross has to go before the new position is stored, since its coordinates are needed
    // to erase it. The data box and the strips lie outside the plot, so copying them does not
    // disturb the XOR lines.
    if (cursorOn) {
        if (crosshairDrawn)
            XorCrosshair(cursorX, cursorY);
        XorCrosshair(x, y);
        cursorX = x;
        cursorY = y;
        crosshairDrawn = 1;
        DrawDataBox(x);
    }
    RedrawAxisStrip(0, 1, x);
    RedrawAxisStrip(2, 1, y);
    tagsShown = 1;
}

void TICKZST_UNIT::HideCursor() {
    // The flag prevents a second XOR, which would bring the cross back. Redrawing the left strip
    // removes the data box that covers the price axis. cursorOn stays set, so the cursor mode
    // itself survives.
    if (cursorOn && crosshairDrawn) {
        RedrawAxisStrip(1, 0, 0);
        XorCrosshair(cursorX, cursorY);
        crosshairDrawn = 0;
        cursorX = cursorY = 0;
    }
    if (tagsShown) {
        RedrawAxisStrip(0, 0, 0);
        RedrawAxisStrip(2, 0, 0);
        tagsShown = 0;
    }
}

void TICKZST_UNIT::MoveCursor(int direction, int step) {
    if (visibleCount < 1)
        return;
    // The first key press switches the cursor on over a fresh picture. With crosshairDrawn at 0,
    // the code below starts from an edge of the plot instead of an old position.
    if (!cursorOn) {
        if (tagsShown)
            HideCursor();
        cursorOn = 1;
        crosshairDrawn = 0;
        Repaint();
    }
    const bool havePosition = crosshairDrawn != 0;
    const int a = havePosition ? IndexAtX(cursorX) : visibleCount - 1;
    const int s = std::max(step, 1);
    const double move = std::max(step * pointWidth, 1.0);
    int x;
    if (!havePosition) {
        x = static_cast<int>(direction == 0 ? plotRight - move : plotLeft + move);
    } else {
        x = XOfIndex(direction == 0 ? a - s : a + s);
        // With points closer than a pixel, the next index can round to the same column. The cursor
        // then moves by at least one pixel, so the key does not get stuck.
        if (x == cursorX)
            x = static_cast<int>(direction == 0 ? cursorX - move : cursorX + move);
    }
    const int leftLimit = static_cast<int>(plotLeft + pointWidth);
    const int rightLimit = static_cast<int>(plotRight - pointWidth);
    auto rebuild = [&] {
        // Looks for the last point with data to learn whether the shifted window still contains
        // it. followEnd has to be set before the series is built again.
        int lastTrade = -1;
        for (int i = pointCount - 1; i >= 0; --i)
            if (points[static_cast<std::size_t>(i)].index >= 0) {
                lastTrade = i;
                break;
            }
        followEnd = lastTrade >= start && lastTrade < start + visibleCount ? 1 : 0;
        BuildSeries();
        Repaint();
    };
    // With the whole series in view there is nothing to scroll, so stepping off one end brings the
    // cursor in at the other. In a partial view it stays at the end it has reached.
    const bool allShown = start == 0 && visibleCount >= pointCount;
    if (x < leftLimit) {
        if (start > 0) {
            visibleSetting = visibleCount;
            // The window moves by step but not past the ends: from start 2 a step of 5 leads to 0.
            // The cursor keeps to the edge while the data moves under it.
            start = std::max(start - step, 0);
            rebuild();
            x = leftLimit;
        } else if (allShown) {
            x = rightLimit;
        } else {
            x = leftLimit;
        }
    } else if (x > rightLimit) {
        if (start + visibleCount < pointCount) {
            visibleSetting = visibleCount;
            start = std::min(start + step, pointCount - visibleCount);
            rebuild();
            x = rightLimit;
        } else if (allShown) {
            x = leftLimit;
        } else {
            x = rightLimit;
        }
    }
    const FlashPoint& p = visible[static_cast<std::size_t>(IndexAtX(x))];
    const int decimals = stockRecord ? stockRecord->decimals : 2;
    // The horizontal line follows the price of the point, or the middle line where the slot has no
    // data.
    const int y = p.index >= 0 ? YOfPrice(RawToPrice(stockRecord, static_cast<std::uint32_t>(p.price), decimals))
                               : priceMiddle;
    ShowCursorAt(x, y);
}

// ---- Data box ----------------------------------------------------------------------------------

std::vector<FlashDataRow> TICKZST_UNIT::DataBoxRows(int x) const {
    std::vector<FlashDataRow> rows;
    // No rows means that the box is drawn empty.
    if (!stockRecord || visibleCount < 1 || centre < 0.001)
        return rows;
    const FlashPoint& p = visible[static_cast<std::size_t>(IndexAtX(x))];
    const int raw = stockRecord->decimals;
    const double price = p.index >= 0 ? RawToPrice(stockRecord, static_cast<std::uint32_t>(p.price), raw) : 0.0;
    const double average = p.index >= 0 && p.average > 0
                               ? RawToPrice(stockRecord, static_cast<std::uint32_t>(p.average), raw)
                               : 0.0;
    int decimals = isIndex ? 0 : priceDecimals;
    // The box is narrow, so large values give up decimals: 12345.67 is shown as 12345.7, and from
    // 100000 on there are none. The larger of price and average decides, so both rows look alike.
    const double larger = std::max(price, average);
    if (larger >= 100000)
        decimals = 0;
    else if (decimals > 1 && larger >= 10000)
        decimals = 1;
    const int todayDate = historyDate ? static_cast<int>(historyDate) : g_DataDate;
    const bool multi = IsShowingMultiDay();
    double ref = quote.prevClose;
    if (multi && p.date != todayDate) {
        // A past day's point compares with that day's own previous close.
        int found = flash::kPastDays;
        // Entries start at 1. A date without an entry falls back to the one at kPastDays.
        for (int k = 1; k <= flash::kPastDays; ++k)
            if (days[k].date == p.date)
                found = k;
        ref = days[found].prevClose;
    }
    if (multi)
        rows.push_back({"日期", FormatMonthDay(p.date), SchemeColor(5)});
    rows.push_back({"时间", FormatMinuteOfDay(p.minute), SchemeColor(5)});
    rows.push_back({"价位", PriceText(price, decimals), UpDownColour(price, ref)});
    rows.push_back({"均价", PriceText(average, decimals), UpDownColour(average, ref)});
    // A slot without a price shows a change of 0 and not the full previous close as a loss.
    const double change = price > 0 ? price - ref : 0.0;
    rows.push_back({"涨跌", PriceText(change, decimals), UpDownColour(change, 0)});
    char buf[32];
    std::snprintf(buf, sizeof buf, "%9d", p.index >= 0 ? p.volume : 0);
    rows.push_back({isIndex ? "成交额" : "成交量", Trimmed(buf), SchemeColor(18)});
    if (IsFutures()) {
        std::snprintf(buf, sizeof buf, "%9d", p.openInterest);
        rows.push_back({OpenInterestTitle(), Trimmed(buf), SchemeColor(18)});
    }
    return rows;
}

void TICKZST_UNIT::DrawDataBox(int x) {
    if (centre < 0.001 || (!dataArrived && IsHostOnline()) || !ownerView || !ownerView->IsWindow())
        return;
    // The last 18 rows stay free so that the box does not cover the time axis.
    const int h = localRect.Height() - 18;
    if (h < 1)
        return;
    plat::Bitmap box(kLeftStrip, h);
    {
        plat::Dc mdc(box);
        if (const plat::Brush* bg = g_DrawHelper.Brush(kBackgroundBrush))
            mdc.FillRect(plat::Rect{0, 0, kLeftStrip, h}, bg);
        mdc.SetBkMode(TRANSPARENT);
        plat::Font* oldFont = g_DrawHelper.SelectFont(&mdc, kChartFont);
        plat::Pen* oldPen = g_DrawHelper.SelectPen(&mdc, kAxisPen);
        int y = 2;
        for (const FlashDataRow& r : DataBoxRows(x)) {
            // Label and value take a row each, and the measured text height moves y on. With text
            // 14 pixels high, the first label is at 2, its value at 18 and the next label at 34.
            plat::Size s = g_DrawHelper.TextOutStr(&mdc, 1, y, SchemeColor(9), r.label);
            y += s.cy + 2;
            s = g_DrawHelper.TextOutRightStr(&mdc, 0, y, r.colour, 50, r.value);
            y += s.cy + 2;
        }
        // The frame closes below the last row, or at the bitmap's edge when the rows need more
        // height.
        g_DrawHelper.DrawColorBox(&mdc, 0, 0, 51, std::min(y, h - 1), SchemeColor(1), PS_SOLID, 1);
        g_DrawHelper.RestorePen(&mdc, oldPen);
        g_DrawHelper.RestoreFont(&mdc, oldFont);
    }
    if (plat::Dc* dc = ownerView->GetDC()) {
        plat::Dc src(box);
        dc->BitBlt(unitRect.left, unitRect.top, kLeftStrip, h, &src, 0, 0, SRCCOPY);
        ownerView->ReleaseDC(dc);
    }
}
