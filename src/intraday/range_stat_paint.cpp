// The price-volume tab: the volume traded at each price of the range, active
// buys left of a common axis, active sells right of it (an index: one bar).
#include <algorithm>
#include <cstdio>

#include "controls/gdi_helper.h"
#include "core/ext_code_tables.h"
#include "core/stock_kinds.h"
#include "intraday/range_stat_dlg.h"

namespace {

// Adding one half and truncating rounds to the nearest pixel for values from zero up: 7.4 gives 7,
// 7.5 gives 8.
int Round(double v) { return static_cast<int>(v + 0.5); }

}  // namespace

// An empty bar grows upwards to one pixel, so a thin row stays visible. A tall one shrinks evenly
// about its middle: height 50 gives d = 15 and leaves 20, while 25 gives d = 2 and leaves 21.
void ClampBarHeight(plat::Rect* r) {
    if (r->bottom == r->top)
        r->top -= 1;
    if (r->bottom - r->top > 20) {
        const int d = (r->bottom - r->top - 20) / 2;
        r->top += d;
        r->bottom -= d;
    }
}

// Both first and last are included. The totals add to what priceLevels already holds, so passing
// the same ticks twice counts them twice. The result is the number of distinct prices so far.
int RangeStatDlg::AddPriceLevels(const TickRecord* batch, int first, int last) {
    const InstrumentRecord* r = Instrument();
    for (int i = first; i <= last; ++i) {
        const TickRecord& t = batch[i];
        const auto v = static_cast<std::int32_t>(t.volume);
        const std::int32_t price = t.price;  // packed record: no references into it
        // This test comes before try_emplace, so a tick without volume or price leaves no empty
        // row behind.
        if (v < 1 || price < 1)
            continue;
        // Flag 0 is a buy and 1 a sell. Other values count only in the totals, so buyVolume +
        // sellVolume can be less than volume.
        const int flag = static_cast<int>(GetRecordKindValue(r, &t));
        auto [it, added] = priceLevels.try_emplace(price);
        PriceLevel& l = it->second;
        if (added)
            l.price = price;
        l.volume += v;
        ++l.ticks;
        if (flag == 0) {
            l.buyVolume += v;
            ++l.buyTicks;
        } else if (flag == 1) {
            l.sellVolume += v;
            ++l.sellTicks;
        }
    }
    return static_cast<int>(priceLevels.size());
}

void RangeStatDlg::DrawPriceVolume(plat::Dc& dc) {
    const InstrumentRecord* r = Instrument();
    if (!r || priceLevels.empty())
        return;
    // The maxima are independent: B and S may come from different prices.
    std::uint32_t M = 0, B = 0, S = 0;
    for (const auto& [p, l] : priceLevels) {
        M = std::max(M, static_cast<std::uint32_t>(l.volume));
        B = std::max(B, static_cast<std::uint32_t>(l.buyVolume));
        S = std::max(S, static_cast<std::uint32_t>(l.sellVolume));
    }
    const int N = static_cast<int>(priceLevels.size());
    const int w = listRect.Width(), h = listRect.Height();
    if (w <= 0 || h <= 0)
        return;
    plat::Bitmap bmp;
    if (!bmp.Create(w, h))
        return;
    plat::Dc mem(bmp);
    mem.FillSolidRect(plat::Rect{0, 0, w, h}, 0xF0F0F0);
    plat::Font font;
    font.CreateFont(12, 0, 0, 0, 400, 0, 0, 0, GB2312_CHARSET, 3, 2, 0, 0x32, "宋体");
    // The old font must go back before the function ends, because font is destroyed before mem.
    plat::Font* oldFont = mem.SelectObject(&font);
    mem.SetTextColor(0x000000);
    mem.SetBkMode(TRANSPARENT);
    plat::Rect R{48, 4, w - 10, h - 4};
    plat::Brush frame(0xC8C8C8);
    mem.FrameRect(R, &frame);
    const int L = R.left + 1, T = R.top + 1, Rr = R.right - 1, Bt = R.bottom - 1;
    double s = 0, x0 = L;
    bool bars = true;
    if (isIndex) {
        s = M > 0 ? (Rr - L) / static_cast<double>(M) : 0;
    } else if (B + static_cast<double>(S) > 0) {
        // Both sides share one scale. With 300 pixels inside, B = 200 and S = 100, s is 1 and the
        // axis lies 200 pixels in, so the longest bar of either side just reaches its edge.
        s = (Rr - L) / (static_cast<double>(B) + S);
        x0 = L + B * s;
    } else {
        // With neither buys nor sells there is no scale; the price labels are still drawn.
        bars = false;
    }
    const double hRow = (Bt - T) / static_cast<double>(N);
    const int decimals = GetPriceDecimals(r);
    double y = Bt;
    double lastLabel = Bt;
    int k = 0;
    for (const auto& [p, l] : priceLevels) {
        ++k;
        const double yBottom = y;
        // Computed from k, not by repeated subtraction, so rounding errors don't add up and
        // neighbouring rows share an edge.
        y = Bt - k * hRow;
        if (bars) {
            if (isIndex) {
                plat::Rect b{Round(x0), Round(y), Round(x0 + l.volume * s), Round(yBottom)};
                ClampBarHeight(&b);
                g_GdiHelper.GradientFillRect(&mem, &b, 0xFF0000, 0xB40000, FALSE);
            } else {
                plat::Rect b{Round(x0 - l.buyVolume * s), Round(y), Round(x0), Round(yBottom)};
                ClampBarHeight(&b);
                g_GdiHelper.GradientFillRect(&mem, &b, 0x2828FF, 0x0000D2, FALSE);
                plat::Rect c{Round(x0), Round(y), Round(x0 + l.sellVolume * s), Round(yBottom)};
                ClampBarHeight(&c);
                g_GdiHelper.GradientFillRect(&mem, &c, 0x00FF00, 0x00B400, FALSE);
            }
        }
        // A label needs more than 10 pixels from the last one. With rows 4 pixels high, every
        // third row gets one.
        if (y + 10 < lastLabel) {
            char text[32];
            std::snprintf(text, sizeof text, decimals >= 3 ? "%5.3f" : "%5.2f",
                          RawToPrice(r, static_cast<std::uint32_t>(l.price), decimals));
            mem.TextOut(3, Round(y), text);
            lastLabel = y;
        }
    }
    mem.SelectObject(oldFont);
    dc.BitBlt(listRect.left, listRect.top, w, h, &mem, 0, 0, SRCCOPY);
}

void RangeStatDlg::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    // Other tabs still pass through BeginPaint and EndPaint, which must stay paired.
    if (dc && CurrentTab() == 2)
        DrawPriceVolume(*dc);
    EndPaint(ps);
}
