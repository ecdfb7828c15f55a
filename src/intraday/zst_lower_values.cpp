// The 20-pixel band over the lower pane: the pane's values for the minute under
// the cursor, or for the latest minute, with the pane's close button and, for
// the order-statistics panes, a help button. The texts are worked out by
// LowerPaneTexts and then drawn into an off-screen band that is copied in.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/gdi_helper.h"
#include "controls/status_window.h"
#include "controls/ui_helpers.h"
#include "core/core_hooks.h"
#include "core/formatting.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "options/intraday_help.h"
#include "platform/bitmap.h"
#include "platform/window.h"

namespace {

// The band exists only when the lower pane starts exactly this many pixels below the volume pane,
// so the layout and this value must agree.
constexpr int kBandHeight = 20;
constexpr int kCloseImage = 13;
constexpr int kStripBrush = 6, kChartFont = 1;

// Styles 0, 4 and everything from 13 up, the compact charts at 50 to 52 included, have no third
// pane and so no band.
bool HasThirdPane(int style) { return (style >= 1 && style <= 3) || (style >= 5 && style <= 12); }

// An order-flow item in single precision, as the values are combined.
float Item(const OrderStatRecord& r, int item) {
    // Without the hook an item counts as 0, so the order-flow labels then show zeros instead of
    // failing.
    const auto& f = GetCoreHooks().orderFlowStats;
    return f ? static_cast<float>(f(&r, item)) : 0.0f;
}

std::string Fmt(const char* fmt, double v) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
std::string FmtInt(const char* fmt, long long v) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}
std::string FmtStr(const char* fmt, const char* v) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, v);
    return buf;
}

// Strips blanks at both ends, so "  12 " becomes "12"; a text of blanks alone becomes empty. Tabs
// and line ends are kept.
std::string Trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

// Returns the labels in band coordinates, laid out from left to right. With a null dc the widths
// count as 0 and the labels are only a gap apart, so positions need a dc that already holds the
// drawing font. The drawn flag tells whether the band exists, which can be so even when the list
// is empty.
std::vector<ZstLabel> ZST_UNIT::LowerPaneTexts(plat::Dc* dc, int x, int latest, bool* drawn) {
    std::vector<ZstLabel> out;
    const ZstLayout& L = layout;
    const int style = unitStyle;
    const int chartWidth = L.chartRight - L.chartLeft;
    // DrawLowerPaneValues repeats this test, and the two must be changed together. A chart under
    // 10 pixels wide or an axis centre below 0.0001 gives no band.
    const bool band = HasThirdPane(style) && L.lowerTop == L.volumeBottom + kBandHeight && L.lowerTop <= L.chartBottom &&
                      chartWidth >= 10 && L.axisCentre >= 0.0001;
    if (drawn)
        *drawn = band;
    if (!band)
        return out;
    // Over an earlier day of multi-day mode only the indicator has values.
    bool earlier = false;
    if (overlays.multiDayOn && L.totalMinutes > 0) {
        const int past = std::clamp(overlays.pastDays, 1, kMaxPastDays);
        const int perDay = L.totalMinutes / (past + 1);
        // The x where the latest day begins. With one past day, 482 minutes in all and a chart 482
        // pixels wide, perDay is 241 and the border lies 241 pixels right of chartLeft. The
        // product is formed in 64 bits so that it cannot overflow an int.
        earlier = x < L.chartLeft + static_cast<long long>(chartWidth) * past * perDay / L.totalMinutes;
    }
    const int minutes = std::clamp(data.recordCount, 0, kMaxMinuteRecords);
    int index = 0;
    if (!latest) {
        // The session index is used as counting from 1, and the arrays count from 0.
        index = GetSessionMinuteIndex(XToMinute(x), &sessions) - 1;
    } else if (style == 2 || style == 3) {
        index = minutes - 1;
    } else if (style >= 5 && style <= 9) {
        // The order records and the minute records have counts of their own; the smaller one
        // decides, so the slot is filled in both.
        index = std::min<int>(data.orderStatCount - 1, minutes - 1);
    } else if (style >= 10 && style <= 12) {
        index = std::min<int>(data.orderBookCount - 1, minutes - 1);
    } else {
        index = GetSessionMinuteIndex(XToMinute(x), &sessions) - 1;
    }
    // With no records at all the index is -1 here and becomes 0, so the first slot is read
    // whatever it holds.
    index = std::clamp(index, 0, kMaxMinuteRecords - 1);

    // Style 5 can carry four long labels in one row and gets the tighter gap.
    const int gap = style == 5 ? 8 : 12;
    int nextX = 1;
    auto add = [&](std::string text, COLORREF colour) {
        // A text that begins with a minus sign is taken as it stands; others lose their padding
        // before they are measured, so the gaps come out even.
        text = text.empty() || text[0] == '-' ? text : Trimmed(text);
        const int w = dc ? dc->GetTextExtent(text).cx : 0;
        out.push_back(ZstLabel{nextX, 1, 0, text, colour});
        nextX += w + gap;
    };
    auto word = [](int w) { return SchemeColor(w); };

    if (style == zststyle::kIndicator) {
        // The indicator pane is told the cursor position before it is asked for its title.
        lowerPane.LocateCursor(x);
        add(lowerPane.GetTitle(), word(12));
        if (!inLayoutView) {
            // The hint ends 22 pixels before the right edge, clear of the close button that
            // DrawLowerPaneValues puts in the last 17 pixels.
            const std::string hint = "点右键设置指标";
            const int w = dc ? dc->GetTextExtent(hint).cx : 0;
            out.push_back(ZstLabel{chartWidth - 22 - w, 1, chartWidth - 22, hint, word(9)});
        }
        return out;
    }
    if (earlier)
        return out;
    const MinuteRecord& m = data.minutes[index];
    const OrderStatRecord& o = data.orderStats[index];
    const OrderBookMinute& b = data.orderBook[index];
    const float series = data.series[index];
    switch (style) {
        case zststyle::kSeries:
            if (data.pairMode) {
                // A pair needs an overlay to compare with. The ratio is coloured against 1 and the
                // difference against 0, the values at which both instruments are level.
                if (overlays.count < 1)
                    add("请叠加相应的套利比对品种", word(9));
                else if (g_TLGraphType == 1)
                    add(Fmt("套利价比:%.4f", series), GetPriceColor(series, 1.0f));
                else
                    add(Fmt("套利价差:%.2f", series), GetPriceColor(series, 0.0f));
            } else if (isIndex) {
                add(Fmt("多空:%.2f", series), GetPriceColor(series, 0.0f));
            } else {
                add(Fmt("量比:%.2f", series), word(9));
            }
            break;
        case zststyle::kForce:
            add(FmtInt(isIndex ? "涨家:%d" : "委买:%d", static_cast<int>(BuyForce(m))), word(12));
            add(FmtInt(isIndex ? "跌家:%d" : "委卖:%d", static_cast<int>(SellForce(m))), word(13));
            break;
        case 5: {
            // The items come in pairs, inflow at the even number and outflow at the odd one after
            // it. The large-order figure joins pairs 42 and 44, the other one pairs 46 and 48;
            // style 6 shows these four pairs separately.
            const float net = Item(o, 40) - Item(o, 41);
            const float big = Item(o, 42) + Item(o, 44) - Item(o, 43) - Item(o, 45);
            const float small = Item(o, 46) + Item(o, 48) - Item(o, 47) - Item(o, 49);
            add(FmtStr("累计净流入:%s", FormatValueTrimmed(net, 1)), word(12));
            add(FmtStr("累计大宗净流入:%s", FormatValueTrimmed(big, 1)), word(13));
            add(FmtStr("累计非大宗净流入:%s", FormatValueTrimmed(small, 1)), word(15));
            if (index > 0) {
                const OrderStatRecord& before = data.orderStats[index - 1];
                float change = net - (Item(before, 40) - Item(before, 41));
                // The totals are cumulative, so one minute's flow is the difference from the
                // minute before. Amounts under 10000 either way are shown as 0: 9500 becomes 0,
                // while -12000 stays. The first minute has no predecessor and gets no such label.
                if (std::fabs(change) < 10000)
                    change = 0;
                add(FmtStr("分钟内净流入:%s", FormatValueTrimmed(change, 1)), word(9));
            }
            break;
        }
        case 6: {
            static const char* const names[5] = {"净流入:%s", "超大单:%s", "大单:%s", "中单:%s", "小单:%s"};
            for (int k = 0; k < 5; ++k)
                add(FmtStr(names[k], FormatValueTrimmed(Item(o, 40 + 2 * k) - Item(o, 41 + 2 * k), 1)), word(12 + k));
            break;
        }
        case 7:
            add(Fmt("买入累计大单量:%.0f", Item(o, 32) + Item(o, 30)), word(12));
            add(Fmt("卖出累计大单量:%.0f", Item(o, 33) + Item(o, 31)), word(13));
            break;
        case 8:
            add(Fmt("买入总单数:%.0f", Item(o, 0)), word(12));
            add(Fmt("卖出总单数:%.0f", Item(o, 1)), word(13));
            break;
        case 9:
            add(Fmt("买入大单总单数:%.0f", Item(o, 14) + Item(o, 12)), word(12));
            add(Fmt("卖出大单总单数:%.0f", Item(o, 15) + Item(o, 13)), word(13));
            break;
        case 10:
            if (isIndex)
                break;
            add(FmtInt("委买总量:%d", static_cast<int>(TotalBid(b))), word(12));
            add(FmtInt("委卖总量:%d", static_cast<int>(TotalAsk(b))), word(13));
            break;
        case 11:
            if (isIndex)
                break;
            add(Fmt("买方委托增量:%.0f", NetBid(b)), word(12));
            add(Fmt("买方委托撤单:%.0f", BidCancels(b)), word(3));
            add(Fmt("卖方委托增量:%.0f", NetAsk(b)), word(13));
            add(Fmt("卖方委托撤单:%.0f", AskCancels(b)), word(4));
            break;
        case 12: {
            if (isIndex)
                break;
            float bids = 0, asks = 0;
            // The cancels are stored per minute, so the total is added up again from the first
            // minute to the shown one on each call.
            for (int i = 0; i <= index; ++i) {
                bids += BidCancels(data.orderBook[i]);
                asks += AskCancels(data.orderBook[i]);
            }
            add(Fmt("买方累计有效撤单:%.0f", bids), word(12));
            add(Fmt("卖方累计有效撤单:%.0f", asks), word(13));
            break;
        }
        default:
            break;
    }
    return out;
}

// With a null dc the view's own is fetched and released here. Besides drawing, this sets the hot
// spots that HotSpotAt tests; without a band it returns early and leaves the old rectangles in
// place.
void ZST_UNIT::DrawLowerPaneValues(plat::Dc* dc, int x, int latest) {
    ZstLayout& L = layout;
    const int chartWidth = L.chartRight - L.chartLeft;
    plat::Dc* target = dc;
    int ox = 0, oy = 0;
    const bool band = HasThirdPane(unitStyle) && L.lowerTop == L.volumeBottom + kBandHeight &&
                      L.lowerTop <= L.chartBottom && chartWidth >= 10 && L.axisCentre >= 0.0001;
    if (!band)
        return;
    plat::Bitmap bandImage(chartWidth, kBandHeight);
    {
        plat::Dc mdc(bandImage);
        g_DrawHelper.FillBar(&mdc, 0, 0, chartWidth, kBandHeight, kStripBrush);
        mdc.SetBkMode(TRANSPARENT);
        plat::Font* oldFont = g_DrawHelper.SelectFont(&mdc, kChartFont);
        // The font is already selected into this dc, so the widths that place the labels are those
        // of the font that draws them.
        const std::vector<ZstLabel> texts = LowerPaneTexts(&mdc, x, latest);
        for (const ZstLabel& t : texts) g_DrawHelper.TextOutRightStr(&mdc, t.x, t.y, t.colour, 0, t.text);
        if (unitStyle != zststyle::kVolume && unitStyle != zststyle::kAuction) {
            if (g_hToolImages.GetImageCount() > kCloseImage)
                g_hToolImages.Draw(mdc, kCloseImage, plat::Point{chartWidth - 17, 2}, plat::ILD_TRANSPARENT);
            // Hot spots are kept in unit coordinates, so the band's origin is added. With
            // chartLeft 50, volumeBottom 400 and a width of 600 the button covers x 633 to 649 and
            // y 402 to 417. It is set even when the image list lacks the picture.
            L.hot.closeButton = plat::Rect{chartWidth - 17 + L.chartLeft, 2 + L.volumeBottom, chartWidth - 1 + L.chartLeft,
                                           17 + L.volumeBottom};
            if (HasIntradayFeatureHelp(unitStyle)) {
                const plat::Rect help{chartWidth - 49, 2, chartWidth - 19, 17};
                g_GdiHelper.DrawGradientCaption(&mdc, help, "帮助", SchemeColor(0), SchemeColor(0), SchemeColor(2));
                L.hot.featureHelp = plat::Rect{help.left + L.chartLeft, help.top + L.volumeBottom,
                                               help.right + L.chartLeft, help.bottom + L.volumeBottom};
            }
        }
        g_DrawHelper.RestoreFont(&mdc, oldFont);
    }
    if (!target) {
        if (!ownerView)
            return;
        target = ownerView->GetDC();
        if (!target)
            return;
        // The view's dc covers the whole view, so the unit's position is added; a dc that was
        // passed in is used without an offset.
        ox = unitRect.left, oy = unitRect.top;
    }
    // The block above has closed the first dc on this bitmap, since a bitmap can be selected into
    // only one dc at a time.
    plat::Dc src(bandImage);
    // The outermost pixel on each side is left out, 18 of the 20 rows being copied, so the frame
    // lines on the screen stay.
    target->BitBlt(L.chartLeft + 1 + ox, L.volumeBottom + 1 + oy, chartWidth - 2, 18, &src, 1, 1, SRCCOPY);
    if (!dc)
        ownerView->ReleaseDC(target);
}
