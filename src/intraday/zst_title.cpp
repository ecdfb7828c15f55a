// The title row of the intraday chart: name, mode, the lines' and panes'
// titles, axis and data notes, limit prices, overlays, the two icons, the
// trading texts and the notice label; for embedded and compact charts the quote
// line. Items are written left to right from the left axis; each is skipped when
// the room to the right axis (SpaceRightOf) is too small.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/status_window.h"
#include "core/chart_settings.h"
#include "core/dates.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_categories.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "platform/text.h"

namespace {

constexpr int kTitleY = 2;
constexpr int kAlertImage = 1;
constexpr int kCentreImage = 2;
constexpr int kIconWidth = 20;
constexpr COLORREF kRed = RGB(255, 0, 0);

// The name field has a fixed size and may fill it with no terminating zero, so strnlen bounds the
// read. A null record gives an empty string.
std::string NameOf(const InstrumentRecord* r) {
    return r ? plat::GbkToUtf8(std::string(r->name, ::strnlen(r->name, sizeof(r->name)))) : std::string();
}

// "%8s " of the GBK name: blanks in front up to eight bytes.
std::string PaddedName(const std::string& name) {
    // The width is counted in GBK bytes, not in the UTF-8 bytes of the string: three Chinese
    // characters take 6 bytes in GBK but 9 in UTF-8, so such a name gets 2 blanks. The test on 8
    // keeps the unsigned subtraction from wrapping for longer names.
    const std::size_t bytes = plat::GbkLength(name);
    return std::string(bytes < 8 ? 8 - bytes : 0, ' ') + name + " ";
}

// The notice icon: a small red bell, drawn with its art 14..29 pixels down so
// that at y -12 it sits in the title row.
const plat::Bitmap& NoticeIcon() {
    // Built on the first call and kept for later ones. The magenta fill is the key colour that
    // DrawNoticeIcon makes transparent, so the body and rim colours must stay different from it.
    static plat::Bitmap icon = [] {
        plat::Bitmap b(24, 32);
        b.Fill(RGB(255, 0, 255));
        plat::Dc dc(b);
        plat::Brush body(RGB(220, 30, 30));
        plat::Pen rim(PS_SOLID, 1, RGB(140, 0, 0));
        dc.SelectObject(&body);
        dc.SelectObject(&rim);
        dc.Ellipse(7, 14, 17, 24);
        dc.Rectangle(7, 19, 17, 26);
        dc.Rectangle(4, 25, 20, 27);
        dc.Ellipse(10, 27, 14, 30);
        return b;
    }();
    return icon;
}

void DrawNoticeIcon(plat::Dc* dc, int x, int y) {
    const plat::Bitmap& icon = NoticeIcon();
    // The cast is needed because a Dc takes a non-const bitmap; the icon is used here as the
    // blit's source and is not drawn on.
    plat::Dc src(const_cast<plat::Bitmap&>(icon));
    dc->TransparentBlt(x, y, icon.Width(), icon.Height(), &src, 0, 0, icon.Width(), icon.Height(), RGB(255, 0, 255));
}

}  // namespace

// Works with one running position x: what is written moves x on by its measured width plus a gap,
// so an item's place depends on those drawn before it. Besides painting, the method stores the
// clickable rectangles of the icons in layout.hot. Without a stock record nothing is drawn.
void ZST_UNIT::DrawTitleRow(plat::Dc* dc) {
    const ZstLayout& L = layout;
    const InstrumentRecord* r = stockRecord;
    if (!r)
        return;
    const int style = unitStyle;
    const bool embedded = IsEmbedded();
    const bool today = historyDate == 0;
    const bool multi = overlays.multiDayOn != 0;
    const int y = kTitleY;
    int x = L.leftAxisX + 2;
    // Writes at x and advances it by the extent TextOutStr returns. A gap of 0 joins the pieces of
    // one label; 6 separates two items.
    auto text = [&](std::string_view s, COLORREF c, int gap) {
        x += g_DrawHelper.TextOutStr(dc, x, y, c, s).cx + gap;
    };
    // The compact chart that has the focus shows name and mode highlighted.
    const bool highlighted = style == zststyle::kCompact && data.active;
    // Background mode and colour are saved here and put back after the name, session and flip
    // texts, so the highlight does not spread to the items further right.
    const int oldMode = dc->GetBkMode();
    const COLORREF oldBk = dc->GetBkColor();
    if (highlighted) {
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(SchemeColor(10));
    }
    if (style <= zststyle::kCompact || style == zststyle::kSmall2) {
        const std::string name = PaddedName(NameOf(r));
        const plat::Size e = style < zststyle::kCompact && !isExtended
                                 ? g_DrawHelper.DrawWrappedTextStr(dc, x, y, SchemeColor(9), name)
                                 : g_DrawHelper.TextOutStr(dc, x, y, SchemeColor(9), name);
        x += e.cx + 6;
    }
    // Shows the limits of the first axis session, such as "09:30--" and its end. The session count
    // is tested first because axisSessions[0] is read.
    if (!isExtended && !data.wholeDay && L.sessionCount > 0) {
        text("区段", SchemeColor(9), 2);
        text(FormatDrawText("%s--", FormatMinuteOfDay(L.axisSessions[0][0])), SchemeColor(9), 0);
        text(FormatDrawText("%s  ", FormatMinuteOfDay(L.axisSessions[0][1])), SchemeColor(9), 4);
    }
    if (g_ZstFlipAxis)
        text("翻转", SchemeColor(2), 6);
    if (highlighted) {
        dc->SetBkMode(oldMode);
        dc->SetBkColor(oldBk);
    }
    if (style < zststyle::kCompact && !embedded) {
        // pastDays counts the days before the chart's own, so one is added for the text: pastDays
        // 1 gives "最近2日分时", and a 0 is clamped to 1 and reads the same.
        const int days = std::clamp(overlays.pastDays, 1, kMaxPastDays) + 1;
        std::string mode;
        if (!multi)
            mode = today ? std::string("分时")
                         : FormatDrawText("%s 分时", FormatDateWithSep(static_cast<int>(historyDate), '-'));
        else
            mode = today ? FormatDrawText("最近%d日分时", days)
                         : FormatDrawText("%s最近%d日分时", FormatMonthDay(static_cast<int>(historyDate)), days);
        text(mode, SchemeColor(12), 6);
    }
    // The room is measured once for this whole group, not per item, so with 201 pixels left the
    // indicator, average, fund value and volume labels are written without a further test.
    if (SpaceRightOf(x) >= 201) {
        if (overlays.mainIndicatorShown)
            text(mainPane.GetAcronym(), SchemeColor(12), 6);
        if (!embedded) {
            // The average label gives way to a main indicator. An index needs two more conditions:
            // a locally computed average and the user's option for it.
            const bool average = L.averageLine && !overlays.mainIndicatorShown &&
                                 (!isIndex || (data.localAverage && g_ZsShowAverage));
            if (average)
                text("均线", SchemeColor(13), 6);
            if (ShowsFundValue())
                text(isETF ? "IOPV" : "时净值", SchemeColor(14), 6);
            // With differing volume colours the label is split into pieces with gap 0, so it still
            // reads as one word. Its colours 3, 6 and 5 are those DrawCompactQuote uses for up,
            // down and level.
            if (!g_DiffVolColor) {
                text(isFHMarket ? "成交额(千)" : isIndex ? "成交额(万)" : "成交量", SchemeColor(18), 6);
            } else {
                text("成", SchemeColor(3), 0);
                text("交", SchemeColor(6), 0);
                text(isFHMarket ? "额(千)" : isIndex ? "额(万)" : "量", SchemeColor(5), 6);
            }
        }
    }
    // The third pane's title.
    {
        // Indexed by the style's distance from kFundDrive, so the entries must keep the order of
        // the style constants up to kCancelSum.
        static const char* const kOrderPanes[8] = {"资金驱动力", "资金搏弈", "大单动向", "涨跌动因",
                                                   "大单差分",   "总买总卖", "净挂净撤", "撤单累计"};
        // Stays null for styles without a title here, for example a series pane in pair mode, and
        // then nothing is written.
        const char* t = nullptr;
        if (style == zststyle::kSeries && !data.pairMode)
            t = isIndex ? "多空" : "量比";
        else if (style == zststyle::kForce)
            t = isIndex ? "涨跌率" : "买卖力道";
        else if (style == zststyle::kIndicator)
            t = "指标";
        else if (style == zststyle::kAuction && !isExtended)
            t = "竞价图";
        else if (style >= zststyle::kFundDrive && style <= zststyle::kCancelSum && !isExtended)
            t = kOrderPanes[style - zststyle::kFundDrive];
        if (t)
            text(t, SchemeColor(5), 6);
    }
    if (overlays.absolute && overlays.count > 0)
        text("绝对叠加", SchemeColor(9), 6);
    if (today) {
        if (g_ZstAxisType == 1)
            text("10%坐标", SchemeColor(2), 6);
        else if (g_ZstAxisType == 2)
            text("满占坐标", SchemeColor(2), 6);
        if (isExtended && g_CodeTablesStale)
            text(FormatDrawText("行情日期:%08d", GetDayDate(-1)), SchemeColor(9), 6);
        if (isOpenFundOrHG && !embedded)
            text("无分时 按F5键进入分析图", SchemeColor(9), 6);
        if (isExtended) {
            // The slot is checked against the table size before it is used. A market without a
            // valid slot gets delay 0 and therefore no delay note.
            const int slot = GetExtMarketSlot(r->market);
            const int delay = slot >= 0 && slot < kExtMarketRows ? g_ExtMarkets[slot].clockOffset : 0;
            if (delay > 0) {
                const bool hkShare = g_OnlyHK && r->kind == 2;
                text(hkShare ? FormatDrawText("所有股票报价及认股证报价均延迟最少%d分钟", delay)
                             : FormatDrawText("延时至少%d分钟", delay),
                     SchemeColor(9), 6);
            }
        }
    }
    // A second gate for the optional items. The strike mark, limit prices and industry are written
    // on this one measurement, while the overlay loop measures again for each stock.
    if (SpaceRightOf(x) > 280) {
        if (!embedded && r->fin[28] > 0.0001f) {
            std::string strike;
            FormatStrikeMark(&strike, r);
            if (!strike.empty())
                text(strike, SchemeColor(9), 6);
        }
        if (g_ShowTPPriceInZST && !isExtended && !isIndex && !reserved) {
            // The previous close serves twice: the limits are calculated from it, with 1 for the
            // upper and 0 for the lower one, and it is the reference passed for colouring them.
            const float prev = data.quote.prevClose;
            text("涨停:", SchemeColor(9), 0);
            x += g_DrawHelper.TextOutPriceColored(dc, x, y, CalcLimitPrice(r, prev, 1), prev, priceDecimals, 0, 0)
                     .cx +
                 6;
            text("跌停:", SchemeColor(9), 0);
            x += g_DrawHelper.TextOutPriceColored(dc, x, y, CalcLimitPrice(r, prev, 0), prev, priceDecimals, 0, 0)
                     .cx +
                 6;
            text("行业:", SchemeColor(9), 0);
            text(GetStockIndustryName(r, 0), SchemeColor(18), 6);
        }
        // At most three overlays are listed, and the loop ends at the first one that finds 130
        // pixels or less.
        for (int k = 0; k < overlays.count && k < 3 && SpaceRightOf(x) > 130; ++k) {
            const InstrumentRecord* o = overlays.stocks[k];
            if (!o)
                continue;
            const QuoteRecord& q = overlays.quotes[k];
            const std::string name = NameOf(o);
            const double last = q.last, prev = q.prevClose;
            std::string item;
            // With neither a last price nor a previous close there is nothing to show but the name
            // in brackets.
            if (last < 0.0001 && prev < 0.0001) {
                item = FormatDrawText("[%s]", name.c_str());
            } else {
                const char* arrow = "";
                // The arrow needs both prices. A difference of up to 0.0001 counts as unchanged,
                // which absorbs rounding: 10.01 against 10.00 gives "▲", equal prices give "◆".
                if (last > 0.0001 && prev > 0.0001)
                    arrow = last > prev + 0.0001 ? "▲" : last < prev - 0.0001 ? "▼" : "◆";
                const int decimals = GetPriceDecimals(o);
                // Two decimals print as such, fewer than two print one, and more than two print
                // three.
                const char* fmt = decimals == 2 ? "[%s %.2f%s]" : decimals < 2 ? "[%s %.1f%s]" : "[%s %.3f%s]";
                item = FormatDrawText(fmt, name.c_str(), last, arrow);
            }
            // The colour follows the slot k, not the number of items written, so a skipped empty
            // slot does not shift the colours of the later stocks.
            text(item, DrawHelper::PaletteColor(9 + k), 6);
        }
        if (!today && g_ZstOverlays.historyOverlay)
            text("叠加大盘", DrawHelper::PaletteColor(9), 6);
    }
    // Icons of the shared tool image list.
    if (g_hToolImages.GetImageCount() <= 13)
        EnsureStatusImages();
    // The switch is left out for axis type 2. Its clickable rectangle starts at the same x as the
    // icon, so it must be stored before x moves on.
    if (layout.axisCentreSwitchable && today && g_ZstAxisType != 2) {
        layout.hot.axisCentreSwitch = plat::Rect{x, 4, x + kIconWidth, 18};
        g_hToolImages.Draw(*dc, kCentreImage, plat::Point{x, 3}, plat::ILD_TRANSPARENT);
        x += kIconWidth;
    }
    // A limit near zero counts as not set; one set limit is enough for the icon.
    if (L.alertUpper > 0.0001f || L.alertLower > 0.0001f) {
        layout.hot.alertRange = plat::Rect{x, 4, x + kIconWidth, 18};
        g_hToolImages.Draw(*dc, kAlertImage, plat::Point{x, 3}, plat::ILD_TRANSPARENT);
        x += kIconWidth;
    }
    // DrawTradeTitle returns x unchanged when it has no account text, so the next item then takes
    // this place.
    if (!embedded && today && SpaceRightOf(x) > 200 && !isExtended)
        x = DrawTradeTitle(dc, x);
    // State 2 shows the notice steadily; state 1 shows it only while blinkState is set, which
    // makes it flash.
    if (g_InfoNoticeState == 2 || (g_InfoNoticeState == 1 && blinkState)) {
        DrawNoticeIcon(dc, x, -12);
        // The icon's bitmap is 24 pixels wide, so the label at 27 leaves a gap of 3. The clickable
        // rectangle covers icon and label together.
        const plat::Size e = g_DrawHelper.TextOutStr(dc, x + 27, 3, kRed, "即时播报");
        layout.hot.news = plat::Rect{x, 2, x + 27 + e.cx, 18};
        x += 27 + e.cx + 6;
    }
    // Runs last because it fills whatever room the title items have left.
    if (embedded || style == zststyle::kCompact)
        DrawCompactQuote(dc, x);
}

// Writes price, percent, change and then volume or index figures, and stops at the first step with
// too little room, so a narrow chart loses the rightmost figures first.
void ZST_UNIT::DrawCompactQuote(plat::Dc* dc, int x) {
    const InstrumentRecord* r = stockRecord;
    const QuoteRecord& q = data.quote;
    if (!r || layout.axisCentre < 0.0001)
        return;
    const int y = kTitleY;
    const float prev = q.prevClose;
    auto room = [&](int need) { return SpaceRightOf(x) >= need; };
    if (!room(41))
        return;
    // Before the first trade the last price is zero, and the previous close is shown in its place.
    const float shown = q.last > 0.0001f ? q.last : prev;
    x += g_DrawHelper.TextOutPriceColored(dc, x, y, shown, prev, priceDecimals, 0, 0).cx + 6;
    // Before the first trade a home-market instrument's matched auction price stands in.
    float price = q.last;
    // Equal best bid and ask, within 0.0003, identify a matched auction price. With both at 10.20
    // and a previous close of 10.00 the line shows 2.00% and "▲" with 0.20.
    if (price < 0.0001f && !isExtended && q.bid[0] > 0.0001f && std::fabs(q.bid[0] - q.ask[0]) < 0.0003f)
        price = q.bid[0];
    // Without a price the change is held at zero; otherwise an untraded stock would show -100%.
    // The test on prev also keeps the division from a zero divisor.
    const double change = price > 0.0001f ? price - prev : 0.0;
    const double percent = price > 0.0001f && prev > 0.0001f ? change * 100.0 / prev : 0.0;
    const COLORREF up = SchemeColor(3), down = SchemeColor(6), level = SchemeColor(5);
    // The 0.0003 band hides float rounding, yet a price step of 0.001 still counts as a move.
    const COLORREF c = change > 0.0003 ? up : change < -0.0003 ? down : level;
    if (!room(41))
        return;
    x += g_DrawHelper.TextOutStr(dc, x, y, c, FormatDrawText("%.2f%%", percent)).cx + 6;
    if (!room(41))
        return;
    x += g_DrawHelper.TextOutStr(dc, x, y, c, change > 0.0003 ? "▲" : change < -0.0003 ? "▼" : "  ").cx;
    // The amount is printed without a sign because arrow and colour carry it: 9.80 against 10.00
    // gives "▼" and 0.20.
    x += g_DrawHelper.TextOutStr(dc, x, y, c, FormatDrawText("%.*f", priceDecimals, std::fabs(change))).cx + 6;
    if (SpaceRightOf(x) <= 50)
        return;
    if (!isIndex && kindCode != 5) {
        x += g_DrawHelper.TextOutStr(dc, x, y, SchemeColor(9), "现量").cx + 2;
        x += g_DrawHelper.TextOutRightFmt(dc, x, y, SchemeColor(18), 0, "%9d", static_cast<int>(q.u36)).cx + 6;
        float lot = 0, base = 0;
        // These two values are read at fixed byte offsets of the record, so a change to the layout
        // of InstrumentRecord must be carried over here.
        std::memcpy(&lot, reinterpret_cast<const std::uint8_t*>(r) + 12, sizeof lot);
        std::memcpy(&base, reinterpret_cast<const std::uint8_t*>(r) + 20, sizeof base);
        // The test on base also protects the division below from a zero divisor.
        if (SpaceRightOf(x) > 60 && base > 1) {
            x += g_DrawHelper.TextOutStr(dc, x, y, SchemeColor(9), "换手").cx + 2;
            // For example, volume 50,000 with lot 100 and base 10,000 gives 5,000,000 / 1,000,000,
            // shown as 5.00%.
            const double turnover = static_cast<double>(q.volume) * lot / (static_cast<double>(base) * 100.0);
            g_DrawHelper.TextOutRightFmt(dc, x, y, SchemeColor(9), 0, "%9.2f%%", turnover);
        }
    } else if (SpaceRightOf(x) > 120 && indexClass >= 0) {
        // Both counts are read at fixed byte offsets of the quote, so they depend on the layout of
        // QuoteRecord.
        std::uint32_t ups = 0, downs = 0;
        std::memcpy(&ups, reinterpret_cast<const std::uint8_t*>(&q) + 80, sizeof ups);
        std::memcpy(&downs, reinterpret_cast<const std::uint8_t*>(&q) + 120, sizeof downs);
        x += g_DrawHelper.TextOutStr(dc, x, y, SchemeColor(9), "涨家数").cx + 2;
        x += g_DrawHelper.TextOutRightFmt(dc, x, y, up, 0, "%9u", ups).cx + 6;
        x += g_DrawHelper.TextOutStr(dc, x, y, SchemeColor(9), "跌家数").cx + 2;
        g_DrawHelper.TextOutRightFmt(dc, x, y, down, 0, "%9u", downs);
    }
}
