// The title line of every pane (instrument, period, each indicator with its
// parameters and its values at the cursor bar), pane 0's second row of bar
// figures, and the one-line quote header of the small two-pane chart.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_categories.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/drawing/mark_icons.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_texts.h"
#include "libs/calc/calc_records.h"
#include "platform/dc.h"
#include "platform/text.h"

namespace {

constexpr int kChartFont = 1, kArrowFont = 3;
// Outputs cycle through this many scheme words from kWordFirstOutput, 12 to 17. Word 18 is the
// volume colour, so a larger count would run into it.
constexpr int kOutputColours = 6;
constexpr std::size_t kNameCut = 80, kValueCut = 100;
constexpr COLORREF kOverlayColours[4] = {RGB(150, 150, 150), RGB(168, 64, 0), RGB(0, 150, 84), RGB(0, 192, 192)};

std::string Gbk(const char* field, std::size_t size) { return plat::GbkFieldToUtf8(field, size); }

std::string Cut(std::string s, std::size_t chars) {
    // Cut by characters (UTF-8 sequences), never inside one.
    std::size_t n = 0, i = 0;
    while (i < s.size() && n < chars) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence. A sequence broken off at the end of the
        // text can carry i past the size, which is why the resize below happens only when i is
        // inside. Cutting "开a" to one character stops at i = 3 and drops the "a".
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++n;
    }
    if (i < s.size()) s.resize(i);
    return s;
}

// A text shorter than the prefix fails at its terminator. The casts are needed because tolower is
// undefined for negative char values.
bool StartsNoCase(const char* s, const char* prefix) {
    for (; *prefix; ++s, ++prefix)
        if (!*s || std::tolower(static_cast<unsigned char>(*s)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false;
    return true;
}


// The drawing function (1..11) an output carries: the value after its six parameter rows.
int DrawCodeOf(const float* line, int n) {
    if (!line || n <= 0) return 0;
    // The buffer must hold more than 6 * n floats: with n = 100 bars the code is read from index
    // 600. Passing a bar count other than the one the line was calculated with would read a wrong
    // cell.
    const float v = line[6 * static_cast<std::size_t>(n)];
    if (!std::isfinite(v)) return 0;
    // The code is stored as a float, hence the tolerance. Anything that is not a whole number from
    // 1 to 11 means a plain output.
    for (int code = 1; code <= 11; ++code)
        if (std::fabs(v - static_cast<float>(code)) < 0.0001f) return code;
    return 0;
}

const char* AdjustSuffix() {
    switch (g_AdjustType) {
        case 1: return ".前复权";
        case 2: return ".后复权";
        case 3: return ".定点复权";
        default: return "";
    }
}

// Declared apart from its definition to carry the format attribute, which lets the compiler check
// the arguments against the format.
std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

}  // namespace

// Each title is composed in one off-screen bitmap and copied to its pane in a single step, so the
// cleared background never shows on the target. A negative x asks for the last visible bar, and
// local chooses between the unit's local and outer origin.
void FXT_UNIT::PaintTitles(plat::Dc* dc, int x, int /*y*/, BOOL local) {
    // 1.
    if (!dc || barCount <= 0 || unitStyle == kStyleSmallKLine) return;
    // 2.
    const int w = localRect.Width() - axisWidth - 30, h = 2 * g_TitleLineHeight - 4;
    // A unit narrower than the axis plus the 30-pixel margin has no room for a title, and the
    // bitmap is not created with an empty size.
    if (w < 1 || h < 1) return;
    plat::Bitmap image;
    image.Create(w, h);
    plat::Dc row(image);
    row.FillSolidRect(plat::Rect{0, 0, w, h}, SchemeColor(kWordBackground));
    plat::Font* oldFont = g_DrawHelper.SelectFont(&row, kChartFont);
    row.SetBkMode(TRANSPARENT);
    // 3.
    const int offset = x < 0 ? visibleCount - 1 : XToVisibleBar(x);
    // 4.
    const int ox = local ? localRect.left : unitRect.left, oy = local ? localRect.top : unitRect.top;
    for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) {
        // A pane with an empty first slot is skipped, so its title strip is left as it was.
        if (!panes[p].instances[0]) continue;
        // The second row exists only in pane 0 with the info dialog off. PaintPaneTitle tests the
        // same before drawing it, and the two must agree or the row is cut off or copied blank.
        // With a line height of 18 the strip is 32 or 16 pixels high.
        const int rh = p == 0 && !g_FxtShowInfoDlg ? 2 * g_TitleLineHeight - 4 : g_TitleLineHeight - 2;
        // The bitmap is reused for every pane, so the text of the pane before has to be wiped
        // first.
        row.FillSolidRect(plat::Rect{0, 0, w, rh}, SchemeColor(kWordBackground));
        PaintPaneTitle(&row, p, offset);
        dc->BitBlt(panes[p].outerRect.left + ox, panes[p].outerRect.top + 1 + oy, w, rh, &row, 0, 0, SRCCOPY);
    }
    // The old font goes back in before row and image are destroyed at the end of the function.
    g_DrawHelper.RestoreFont(&row, oldFont);
}

// x works as a pen that moves right by the width of each text drawn. On the way the titleItems and
// the signal labels' hot rectangles are rebuilt, so they match what was last painted. barOffset
// counts from firstVisible.
void FXT_UNIT::PaintPaneTitle(plat::Dc* dc, int pane, int barOffset) {
    if (!dc || pane < 0 || pane >= kMaxChartPanes) return;
    ChartPane& p = panes[pane];
    // 1.
    p.titleItemCount = 0;
    const COLORREF text = SchemeColor(kWordText);
    auto draw = [&](int x, int y, COLORREF c, const std::string& s) {
        return g_DrawHelper.TextOutStr(dc, x, y, c, s).cx;
    };
    int x = 1;
    int k = 0;
    // 2.
    IndicatorInstance* first = p.instances[0];
    // A K line in the first slot gives the name and period. k then becomes 1 so that the loop
    // below does not list it again as an overlay.
    if (first && first->type == kInstKLine) {
        const InstrumentRecord* r = InstanceRecord(first);
        const std::string name = r ? Gbk(r->name, sizeof r->name) : std::string();
        x = draw(1, 0, text, Cut(name + " ", kNameCut)) - 2;
        std::string per;
        // Kinds 9 and 8 have a free length, so the number is printed: g_DayNNum = 5 without
        // adjustment gives "(5日线) ". The other kinds have a fixed name.
        if (period == 9)
            per = Printf("(%d日线%s) ", g_DayNNum, AdjustSuffix());
        else if (period == 8)
            per = Printf("(%d分钟%s) ", g_MinNNum, AdjustSuffix());
        else
            per = Printf("(%s%s) ", GetPeriodName(PeriodOrderToKind(periodOrder), ""), AdjustSuffix());
        x += draw(x, 0, text, per);
        if (pane == 0 && g_ChartFlipped) x += draw(x, 0, SchemeColor(kWordAxisText), "翻转");
        k = 1;
    }
    const bool more = p.instanceCount > k;
    // 3. The signal icons.
    if (more && pane == 0 && signalsShown) {
        // Draws one icon and moves the pen by 16. The hot rectangle has the pane's origin added,
        // because x counts from the title strip and not from the unit. It is set even when no icon
        // was found.
        auto icon = [&](SignalLabel& label, int id, bool selected) {
            if (!label.instance) return;
            if (const plat::Icon* ic = MarkIcon(selected ? id + kMarkIconSelectedShift : id)) dc->DrawIcon(x - 8, 0, *ic);
            label.hotRect = plat::Rect{x + p.outerRect.left, p.outerRect.top, x + p.outerRect.left + 16,
                                       p.outerRect.top + 32};
            x += 16;
        };
        icon(colorKLineLabel, 479, selection.selected && selection.kind == kInstColorK);
        icon(tradingSystemLabel, 475, selection.selected && selection.kind == kInstTrading);
    }
    // 4. The indicators.
    int overlay = 0;
    for (; more && k < p.instanceCount && k < kMaxPaneInstances; ++k) {
        IndicatorInstance* inst = p.instances[k];
        if (!inst) continue;
        if (inst->type == kInstKLine) {
            const InstrumentRecord* r = InstanceRecord(inst);
            const std::string s = "[" + (r ? Gbk(r->name, sizeof r->name) : std::string()) + "]";
            // Overlays take the four colours in turn, and the fifth starts over with the first.
            x += 2 + draw(x + 2, 0, kOverlayColours[overlay++ % 4], Cut(s, kNameCut));
            continue;
        }
        const calc::tag_INDEXINFO* info = nullptr;
        if (inst->type == kInstIndicator && g_pFormulaCalc)
            info = g_pFormulaCalc->GetIndexInfo(calc::kTypeIndicator, static_cast<int>(inst->indexNo));
        if (inst->type == kInstSpecial) {
            // A special drawing: its name only, no parameters and no outputs.
            x += draw(x, 0, text, Cut("  " + std::string(inst->name), kNameCut)) + 5;
            continue;
        }
        // Only indicators were given a formula record above, so other types, and indicators
        // unknown to the engine, add nothing to the title.
        if (!info) continue;
        const std::string acronym = Gbk(info->acronym, sizeof info->acronym);
        // These formulas get no name or parameter list, since their outputs are labelled from the
        // parameters below.
        const bool isMa = acronym == "MA" || acronym == "MA2", isVol = acronym == "VOL";
        const int np = std::min<int>(info->paramCount, calc::kMaxParams);
        // Each parameter holds one value per period set. The clamp keeps a period without a set of
        // its own inside the array.
        const int order = std::clamp(calc::PeriodKindToOrder(period), 0, calc::kParamSets - 1);
        auto param = [&](int i) { return info->params[i].value[order]; };
        // 3. The name and parameters.
        if (isMa || isVol) {
            // Cancels the 5 pixels that are added before the first output, as no head text
            // precedes it.
            x -= 5;
        } else {
            std::string head = "  ";
            // The instrument is named only when the indicator is calculated on another one than
            // the chart shows.
            if (!IsNoInstrument(inst->instrument) && inst->instrument != stockIndex) {
                const InstrumentRecord* r = InstanceRecord(inst);
                if (r) head += Gbk(r->name, sizeof r->name);
            }
            head += acronym;
            if (np > 0) {
                head += "(";
                for (int i = 0; i < np; ++i) {
                    std::string v;
                    FormatNumberCompact(v, param(i), 2);
                    TrimCString(v);
                    head += v + (i + 1 < np ? "," : ") ");
                }
            }
            x += draw(x, 0, text, Cut(head, kNameCut));
        }
        // 4.
        const int b = cursorIndex != -1 && cursorIndex < barCount ? cursorIndex : firstVisible + barOffset;
        // 5..8.
        int counter = 0;
        // The loop indexes both the instance's lines and the formula's descriptions, so it stops
        // at the shorter.
        const int lines = std::min<int>(inst->lineCount, info->lineCount);
        for (int j = 0; j < lines; ++j) {
            const calc::tag_INDEXLINE& d = info->lines[j];
            std::string name = Gbk(d.name, sizeof d.name);
            bool empty = StartsNoCase(name.c_str(), "NOTEXT");
            if (isMa && j < np) {
                name = Printf("MA%.0f", static_cast<double>(param(j)));
                // A moving average with a period of zero is switched off and shows no text.
                if (std::fabs(param(j)) < 0.0001f) empty = true;
            } else if (isVol && j >= 1 && j <= np) {
                // Output 0 of VOL is not an average and keeps its name, so the averages are
                // shifted by one: output 1 with a first parameter of 5 becomes "MA5".
                name = Printf("MA%.0f", static_cast<double>(param(j - 1)));
            }
            const float* line = inst->lines[j];
            const int code = DrawCodeOf(line, inst->calcBarCount);
            // An output that carries a drawing code has no figure to print.
            if (code >= 1) empty = true;
            std::string s;
            int trend = 0;
            if (!empty) {
                const bool have = line && b >= 0 && b < barCount && !calc::IsMissingFloat(line[b]);
                if (have) {
                    // The value is padded on the right to 8 places, which steadies the texts after
                    // it while the cursor moves.
                    s = Printf(priceDecimals >= 3 ? "%s: %-8.3f" : "%s: %-8.2f", name.c_str(),
                               static_cast<double>(line[b]));
                    if (b > 0 && !calc::IsMissingFloat(line[b - 1])) {
                        const double diff = static_cast<double>(line[b]) - line[b - 1];
                        // Changes below 0.0001 count as level and get no arrow. From 10.50 to
                        // 10.52 the trend is 1.
                        trend = std::fabs(diff) < 0.0001 ? 0 : diff > 0.0001 ? 1 : -1;
                    }
                } else {
                    s = name + ": -";
                }
                s = Cut(s, kValueCut);
            }
            // 7.
            x += 5;
            // The formula's own colour is used if its width is set and the value fits in 24 bits.
            // Otherwise the scheme words are cycled: counter 0 takes word 12, counter 6 takes it
            // again.
            const COLORREF colour = d.width >= 1 && d.colour <= 0xFFFFFFu
                                        ? static_cast<COLORREF>(d.colour)
                                        : SchemeColor(kWordFirstOutput + counter % kOutputColours);
            const int left = x;
            if (!s.empty()) x += draw(x, 0, colour, s);
            // Outputs without text are recorded too, with a rectangle of no width. The rectangle
            // counts from the title strip, unlike the signal icons' hot rectangles.
            if (p.titleItemCount < kMaxTitleItems) {
                TitleItem& item = p.titleItems[p.titleItemCount++];
                item.instanceIndex = static_cast<std::uint16_t>(k);
                item.lineIndex = static_cast<std::uint8_t>(j);
                item.textRect = plat::Rect{left, 0, x, 32};
            }
            // Without an overlay these outputs do not use up a colour, so the next one gets the
            // same scheme word. With an overlay every output moves the counter on.
            const bool holds = !hasOverlay && (d.style == 1 || d.style == 2 || d.style == 8 || code == 2 || code == 3);
            if (!holds) ++counter;
            // 8.
            if (trend != 0 && g_HasZBFlag) {
                // The arrow needs another font, which is put back at once because the next value
                // is drawn in the chart font.
                plat::Font* old = g_DrawHelper.SelectFont(dc, kArrowFont);
                const int aw = trend > 0 ? draw(x - 3, -1, SchemeColor(kWordUp), "↑")
                                         : draw(x - 3, -2, SchemeColor(kWordDownBar), "↓");
                g_DrawHelper.RestoreFont(dc, old);
                x += aw - 5;
            }
        }
        // 9.
        x += 5;
    }
    // 5. The second row.
    if (pane != 0 || g_FxtShowInfoDlg || !stockRecord) return;
    // cursorData may still belong to another instrument or be unfilled. The row is drawn only when
    // its name matches the current record, compared over no more than the shorter field.
    if (std::strncmp(cursorData.name, stockRecord->name, std::min(sizeof cursorData.name, sizeof stockRecord->name)) != 0 ||
        !cursorData.name[0])
        return;
    const BarTextRecord& t = cursorData;
    // Taking the array by reference fixes the length at 20, so a field of another size does not
    // compile instead of being read past its end.
    auto f = [](const char (&field)[20]) { return plat::GbkFieldToUtf8(field, 20); };
    const int y = g_TitleLineHeight - 2;
    const COLORREF volume = SchemeColor(kWordVolume);
    x = 1;
    x += draw(x, y, text, f(t.dateText)) + 3;
    auto item = [&](const std::string& s, COLORREF c) { x += draw(x, y, c, s) + 3; };
    // The four prices are coloured against the reference price of the bar: "10.50" against "10.40"
    // is drawn in the grid up colour.
    item("开" + f(t.openText), CompareColour(t.openText, t.referenceText));
    item("高" + f(t.highText), CompareColour(t.highText, t.referenceText));
    item("低" + f(t.lowText), CompareColour(t.lowText, t.referenceText));
    item("收" + f(t.closeText), CompareColour(t.closeText, t.referenceText));
    item("量" + f(t.volumeText), volume);
    // The open interest takes the place of the amount only when the amount is empty and an open
    // interest exists.
    if (!t.amountText[0] && t.openInterestText[0])
        item("持" + f(t.openInterestText), text);
    else
        item("额" + f(t.amountText), text);
    // The percentage is compared with zero, so its sign alone decides beyond the 0.0001 tolerance.
    const COLORREF changeColour = CompareColour(t.changePercentText, "0");
    if (t.changeText[0])
        item("幅" + f(t.changeText) + "(" + f(t.changePercentText) + ")", changeColour);
    else
        item("幅-", changeColour);
    if (t.amplitudePercentText[0])
        item("振" + f(t.amplitudeText) + "(" + f(t.amplitudePercentText) + ")", text);
    else
        item("振-", text);
    // Kind 3 shows the same field under another label.
    if (t.turnoverText[0]) item((stockRecord->kind == 3 ? "结" : "换") + f(t.turnoverText), text);
    if (t.floatSharesText[0]) item("流通" + f(t.floatSharesText), text);
    item(GetStockIndustryName(stockRecord, 0), volume);
}

// Writes from left to right and adds figures as the width allows: the percentage above 200 pixels,
// the change above 240, volume or amount above 280, the turnover rate above 300. The caller's
// background mode, background colour and font are put back.
void FXT_UNIT::PaintCompactHeader(plat::Dc* dc) {
    if (!dc || !stockRecord) return;
    const int w = localRect.Width();
    // 1.
    QuoteRecord q = quote;
    // Works on a copy that starts as the unit's own quote, so the member stays unchanged whatever
    // the store writes.
    if (g_pStockDataManager) g_pStockDataManager->GetCurrentQuote(stockRecord, &q);
    const COLORREF text = SchemeColor(kWordText), volume = SchemeColor(kWordVolume);
    plat::Font* oldFont = g_DrawHelper.SelectFont(dc, kChartFont);
    // 2.
    const int oldMode = dc->GetBkMode();
    const COLORREF oldBk = dc->GetBkColor();
    // The highlight only with the panel switch: a context left opaque would box
    // the name and the period in its own background colour.
    if (panelSwitch) {
        dc->SetBkMode(OPAQUE);
        dc->SetBkColor(SchemeColor(kWordHighlight));
    } else {
        dc->SetBkMode(TRANSPARENT);
    }
    // 3.
    const std::string name = Printf("%8s ", Gbk(stockRecord->name, sizeof stockRecord->name).c_str());
    int x = 1 + g_DrawHelper.TextOutStr(dc, 1, 1, text, name).cx;
    x += g_DrawHelper.TextOutStr(dc, x, 1, text, Printf("(%s)", GetPeriodName(PeriodOrderToKind(periodOrder), ""))).cx;
    if (g_ChartFlipped) x += 3 + g_DrawHelper.TextOutStr(dc, x + 3, 1, SchemeColor(kWordAxisText), "翻转").cx;
    // Ends the highlight, so that only the name, the period and the flip mark are boxed and the
    // figures are not.
    dc->SetBkMode(TRANSPARENT);
    dc->SetBkColor(oldBk);
    // 4.
    const double price = q.last, prev = q.prevClose;
    // Without a last price, or with reserved set, the header ends after the period.
    if (price > 0.0001 && reserved == 0) {
        x += 3;
        x += g_DrawHelper.TextOutPriceColored(dc, x, 1, static_cast<float>(price), static_cast<float>(prev),
                                              priceDecimals, 0, 0).cx + 3;
        auto signColour = [](double v) {
            return SchemeColor(v > 0.0001 ? kWordUp : v < -0.0001 ? kWordDown : kWordLevel);
        };
        // A missing previous close would otherwise be divided by.
        if (w > 200 && prev > 0.0001) {
            // 10.50 after 10.00 gives 5.00. Above 100 in size one decimal is dropped to save
            // width.
            const double pct = (price - prev) * 100 / prev;
            x += g_DrawHelper.TextOutFloat(dc, x, 1, signColour(pct), static_cast<float>(pct),
                                           std::fabs(pct) > 100 ? 1 : 2, 0, 1).cx + 3;
        }
        if (w > 240 && prev > 0.0001) {
            const double change = price - prev;
            const char* arrow = price > prev ? "▲" : price < prev ? "▼" : "  ";
            x += g_DrawHelper.TextOutStr(dc, x, 1, signColour(price > prev ? 1 : price < prev ? -1 : 0), arrow).cx;
            x += g_DrawHelper.TextOutFloat(dc, x, 1, signColour(change), static_cast<float>(change), priceDecimals, 0, 0)
                     .cx + 3;
        }
        if (w > 280) {
            if (!isIndex) {
                x += g_DrawHelper.TextOutStr(dc, x, 1, text, "现量").cx + 2;
                std::string v = Printf("%9d", static_cast<int>(q.u36));
                // The padding of the format is trimmed off again, so the pen moves by the digits
                // alone.
                TrimCString(v);
                x += g_DrawHelper.TextOutStr(dc, x, 1, volume, v).cx + 3;
                if (w > 300 && stockRecord->floatShares > 1.0f) {
                    x += g_DrawHelper.TextOutStr(dc, x, 1, text, "换手").cx + 2;
                    const double total = static_cast<double>(GetQuoteVolume(isExtended, &q));
                    // The lot size turns the volume into shares, and the factor 100 yields a
                    // percentage when floatShares counts in ten thousands. 50000 lots of 100 with
                    // floatShares = 10000 give 5000000 / 1000000 = 5.00%.
                    std::string t = Printf("%9.2f%%", total * stockRecord->lotSize / (stockRecord->floatShares * 100.0));
                    TrimCString(t);
                    x += g_DrawHelper.TextOutStr(dc, x, 1, text, t).cx;
                }
            } else if (q.amount > 0) {
                // An index has no current volume or turnover rate here and shows the traded amount
                // in their place, if there is one.
                x += g_DrawHelper.TextOutStr(dc, x, 1, text, "成交额").cx + 2;
                x += g_DrawHelper.TextOutStr(dc, x, 1, volume, FormatWanTrimmed(q.amount)).cx;
            }
        }
    }
    // The background colour was already restored after the period, so only the mode and the font
    // are left.
    dc->SetBkMode(oldMode);
    g_DrawHelper.RestoreFont(dc, oldFont);
}
