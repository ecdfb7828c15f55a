// The texts of one bar (BarTextRecord) that the pane titles, the data window and
// the hover tips show, and the data window's labels for the instrument.
//
// Every text is formatted into a buffer of its own and cut to 19 bytes of its
// GBK form on a character boundary: the values come from bars and the cursor,
// and a large one ("%9.3f亿" of 1e30) would not fit the 20-byte field.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/dates.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "kline/unit/bar_data_wnd.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_texts.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

constexpr std::size_t kField = 20;

// Taking the array by reference fixes its size at 20, so a field of another length does not
// compile instead of being overrun.
void SetField(char (&field)[kField], const std::string& utf8) { plat::CopyToGbkField(field, kField, utf8); }

// The attribute counts arguments from one: the format is argument 2 and its values start at 3,
// which lets the compiler check them at each call.
void FormatField(char (&field)[kField], const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void FormatField(char (&field)[kField], const char* fmt, ...) {
    // The largest finite double prints 309 digits before the point, so 512 bytes hold it together
    // with its decimals and unit; the cut to the field is left to SetField.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    SetField(field, buf);
}


// For these periods a bar's date word holds month and day in the low 11 bits and the minute of the
// day in the high 16. The other kinds from 4 to 11 hold a plain yyyymmdd number.
bool IsMinuteKind(int kind) { return (kind >= 0 && kind <= 3) || kind == 7 || kind == 8; }
// Kind 4 is in neither set: it carries a full date, but its volume is not multiplied by 100.
bool IsLongKind(int kind) { return kind == 5 || kind == 6 || kind == 9 || kind == 10 || kind == 11; }

// The futures settlement price: the bar's last four bytes as an f32.
float SettlementOf(const BarRecord& bar) {
    // memcpy joins the two counts, count1 first in memory, without reading a float through an
    // integer pointer. NaN and infinity become 0, which the reference price test in FillCursorData
    // passes over.
    const std::uint16_t parts[2] = {bar.count1, bar.count2};
    float v;
    std::memcpy(&v, parts, sizeof v);
    return std::isfinite(v) ? v : 0.0f;
}

const char* PriceFormat9(int decimals) {
    switch (decimals) {
        case 2: return "%9.2f";
        case 3: return "%9.3f";
        case 4: return "%9.4f";
        default: return "%9.1f";
    }
}

const char* ChangeFormat(int decimals) {
    switch (decimals) {
        case 2: return "%6.2f";
        case 3: return "%6.3f";
        default: return "%6.1f";
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The format is chosen at run time, so the compiler cannot check it here; fmt must take exactly
// one double.
void FormatValue(char (&field)[kField], const char* fmt, double v) { FormatField(field, fmt, v); }
#pragma GCC diagnostic pop

}  // namespace

const char* WeekdayChar(int date) {
    static const char* const kDays[7] = {"日", "一", "二", "三", "四", "五", "六"};
    const int d = GetWeekday(date);
    // An index outside 0 to 6 shows Sunday's character instead of reading past the table.
    return kDays[d >= 0 && d < 7 ? d : 0];
}

int MinuteBarYear(const BarRecord* bars, int count, int bar, int dataDate) {
    int year = dataDate / 10000;
    if (!bars || bar < 0 || bar >= count) return year;
    // Minute bars carry no year, so the walk starts at the last bar, taken to lie in dataDate's
    // year, and steps back one year wherever month and day grow backwards. With dataDate 20240105
    // and neighbours 1229 and 102, 1229 > 102 puts the older bar in 2023.
    for (int i = count - 2; i >= bar; --i) {
        const int md = static_cast<int>(bars[i].date & 0x7FF), next = static_cast<int>(bars[i + 1].date & 0x7FF);
        if (md > next) --year;
    }
    return year;
}

COLORREF CompareColour(const char* text, const char* reference) {
    if (!reference || !*reference) return SchemeColor(kGridLevelWord);
    // The comparison works on the printed texts, so two prices that print alike get the level
    // colour. A null text counts as 0, while an empty reference has already returned the level
    // colour.
    const double a = std::atof(text ? text : ""), b = std::atof(reference);
    if (a - b > 0.0001) return SchemeColor(kGridUpWord);
    if (b - a > 0.0001) return SchemeColor(kGridDownWord);
    return SchemeColor(kGridLevelWord);
}

// Fills the caller's record, or the unit's cursorData when out is null. A bar outside the loaded
// range leaves the record as it was, so old texts stay.
void FXT_UNIT::FillCursorData(int bar, BarTextRecord* out) {
    // 1.
    if (barCount < 1) return;
    const BarRecord* bars = MainBars();
    if (!bars || bar < 0 || bar >= barCount) return;
    BarTextRecord& t = out ? *out : cursorData;
    // These three members survive the memset below, which empties the other fields so that a text
    // skipped by a later step shows nothing from the previous bar.
    const std::uint32_t head = t.head, spareWord = t.spareWord;
    char spare[kField];
    std::memcpy(spare, t.spareText, kField);
    std::memset(&t, 0, sizeof t);
    t.head = head;
    t.spareWord = spareWord;
    std::memcpy(t.spareText, spare, kField);

    const InstrumentRecord* r = stockRecord;
    const BarRecord& b = bars[bar];
    const int kind = period;
    // 2.
    std::int32_t fullDate = 0;
    bool dated = false;
    if (IsMinuteKind(kind)) {
        // A high half of 570 gives 570 / 60 = 9 and 570 % 60 = 30, and low bits of 1229 give 12
        // and 29, so the text is "12/29/09:30".
        const int md = static_cast<int>(b.date & 0x7FF), minute = static_cast<int>(b.date >> 16);
        FormatField(t.dateText, "%d/%d/%02d:%02d", md / 100, md % 100, minute / 60, minute % 60);
        fullDate = MinuteBarYear(bars, barCount, bar, g_DataDate) * 10000 + md;
        dated = true;
    } else if (kind >= 4 && kind <= 11) {
        const int d = static_cast<int>(b.date);
        FormatField(t.dateText, "%02d/%02d/%02d/%s", d / 10000, d / 100 % 100, d % 100, WeekdayChar(d));
        fullDate = d;
        dated = true;
    }
    float floatShares = r ? r->floatShares : 0.0f, totalShares = r ? r->fin[0] : 0.0f;
    if (dated && r && g_pStockDataManager) {
        // The lookup writes to copies, so a negative result keeps the share counts of the
        // instrument record. A hit gives the counts for the bar's own date, on which the turnover
        // in step 8 rests.
        float f = floatShares, tot = totalShares;
        if (g_pStockDataManager->GetSharesAtDate(r, fullDate, &f, &tot, floatShares, totalShares) >= 0) {
            floatShares = f;
            totalShares = tot;
        }
    }
    // 3.
    const double cv = cursorValue;
    // 12345678 takes the second branch and prints 1234.568万. Negative values of any size stay in
    // the first branch, because the tests do not look at the magnitude.
    if (cv < 10000)
        FormatField(t.cursorValueText, "%9.3f", cv);
    else if (cv < 100000000)
        FormatField(t.cursorValueText, "%9.3f万", cv * 0.0001);
    else
        FormatField(t.cursorValueText, "%9.3f亿", cv / 100000000.0);
    // Without an instrument the date and cursor value are still shown, and the remaining texts
    // stay empty.
    if (!r) return;
    // 4.
    SetField(t.code, plat::GbkFieldToUtf8(r->code, sizeof r->code));
    std::memcpy(t.name, r->name, std::min(sizeof r->name, kField - 1));
    // The last byte is set by hand, so the text ends even when the source name fills its whole
    // field.
    t.name[kField - 1] = '\0';
    // 5.
    const char* pf = PriceFormat9(GetPriceDecimals(r));
    FormatValue(t.openText, pf, b.open);
    FormatValue(t.highText, pf, b.high);
    FormatValue(t.closeText, pf, b.close);
    FormatValue(t.lowText, pf, b.low);
    // 6.
    const bool futures = r->kind == 3;
    if (futures) {
        // For futures the bar's amount serves as open interest. Its sign is dropped, and it is
        // capped at 4294967295 because converting a larger double to a 32-bit unsigned value is
        // undefined.
        const double oi = std::isfinite(b.amount) ? std::fabs(static_cast<double>(b.amount)) : 0.0;
        SetField(t.openInterestText, FormatVolume(static_cast<std::uint32_t>(std::min(oi, 4294967295.0))));
    } else {
        // A factor of zero or near it counts as 1, which keeps the division defined.
        const double unit = r->amountFactor > 0.0001f ? r->amountFactor : 1.0;
        SetField(t.amountText, FormatAmountShort(b.amount / unit));
    }
    // 7.
    const double hand = r->lotSize >= 1.0f ? r->lotSize : 1.0;
    const double volume = static_cast<double>(GetBarVolume(&b));
    if (!isExtended) {
        if (!isIndex) {
            if (isEquity)
                FormatField(t.volumeText, "%.1f", volume / hand);
            else
                FormatField(t.volumeText, "%u", b.volume);
        } else if (IsMinuteKind(kind)) {
            SetField(t.volumeText, "--  ");
        } else {
            FormatField(t.volumeText, "%.1f万", volume * 0.0001);
        }
    } else if (r->kind == 4 || r->kind == 5) {
        SetField(t.volumeText, "--  ");
    } else {
        double v = volume / hand;
        // Step 8 applies the same factor for kind 2; the two must change together, or volume and
        // turnover would disagree.
        if (IsLongKind(kind)) v *= 100;
        if (v > 100000000)
            FormatField(t.volumeText, "%.1f万", v * 0.0001);
        else
            FormatField(t.volumeText, "%.f", v);
    }
    // 8.
    if (!isExtended) {
        // Both tests matter: an index has no turnover text, and a share count of 1 or less would
        // make the rate meaningless.
        if (!isIndex && floatShares > 1.0f) {
            FormatField(t.turnoverText, "%6.2f%%", CalcTurnoverRate(r, volume, floatShares, kind));
            SetField(t.floatSharesText, FormatWanValue(static_cast<std::int32_t>(floatShares)));
        }
    } else if (futures) {
        const int dec = GetPriceDecimals(r);
        // Futures put the settlement price into the turnover field; UpdateDataWindow changes that
        // row's label to match.
        FormatValue(t.turnoverText, dec == 2 ? "%9.2f" : dec == 3 ? "%9.3f" : "%9.1f", SettlementOf(b));
    } else if (r->kind == 2 && totalShares > 1.0f) {
        double v = volume / hand;
        if (IsLongKind(kind)) v *= 100;
        // totalShares is scaled by 10000 before the division: v = 500000 and totalShares = 5000
        // give 50000000 / 50000000, shown as 1.00%.
        FormatField(t.turnoverText, "%6.2f%%", v * 100 / (totalShares * 10000.0));
    }
    // 9.
    double reference = 0;
    if (bar > 0) {
        const BarRecord& prev = bars[bar - 1];
        const float settle = SettlementOf(prev);
        // Daily and longer futures bars are measured from the previous settlement, if there is
        // one. Otherwise the previous close counts, and the bar's own open when that close is not
        // above 0.0001.
        if (futures && !IsMinuteKind(kind) && settle > 0.0001f)
            reference = settle;
        else if (prev.close > 0.0001f)
            reference = prev.close;
        else
            reference = b.open;
    } else if (static_cast<int>(b.date) == g_DataDate && !IsMinuteKind(kind)) {
        // The first loaded bar has no predecessor, so the record's previous close is used, but
        // only if the bar is dated g_DataDate. An older first bar keeps reference 0 and gets no
        // change texts.
        reference = r->prevClose;
    }
    // 10.
    if (reference > 0.0001) {
        const char* cf = ChangeFormat(priceDecimals);
        // With reference 10.00, open 10.20, close 10.50, high 10.80 and low 10.00, the texts are
        // 2.00%, 0.50 and 5.00%, then 0.80 and 8.00%.
        FormatField(t.openChangeText, "%6.2f%%", (b.open - reference) * 100 / reference);
        FormatValue(t.changeText, cf, b.close - reference);
        FormatField(t.changePercentText, "%6.2f%%", (b.close - reference) * 100 / reference);
        FormatValue(t.amplitudeText, cf, static_cast<double>(b.high) - b.low);
        FormatField(t.amplitudePercentText, "%6.2f%%", (static_cast<double>(b.high) - b.low) * 100 / reference);
    }
    // 11. Three decimals always, padded: the data window lines its columns up on it.
    FormatField(t.referenceText, "%9.3f", reference > 0.0001 ? reference : 0.0);
    // 12.
    t.kindFlag = static_cast<std::uint8_t>(isEquity);
    // 13.
    for (char* s : {t.openText, t.highText, t.closeText, t.lowText, t.volumeText, t.amountText, t.openInterestText,
                    t.openChangeText, t.changeText, t.changePercentText, t.amplitudeText, t.amplitudePercentText,
                    t.turnoverText, t.floatSharesText})
        TrimBlanks(s);
}

// Matches the window's labels to the meaning FillCursorData gives the fields, then sends the
// update message last, so the window handles it with the labels in place.
void FXT_UNIT::UpdateDataWindow() {
    // 1.
    if (barCount < 1) return;
    // 2.
    if (!g_FxtShowInfoDlg && dataWnd) {
        // The hidden window is tested again below, so the labels are still updated if dataWnd
        // remains set.
        HideDataWnd();
        layoutDirty = 1;
    }
    // 3.
    if (!dataWnd || !stockRecord) return;
    plat::Window* turnover = dataWnd->GetDlgItem(kBarDataTurnoverLabel);
    plat::Window* shares = dataWnd->GetDlgItem(kBarDataSharesLabel);
    auto show = [](plat::Window* w, bool on) {
        if (w) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    };
    // 4, 5.
    if (!isExtended && !isIndex) {
        if (turnover) turnover->SetWindowText("换手率");
        show(turnover, true);
        show(shares, true);
    } else if (stockRecord->kind == 3) {
        if (turnover) turnover->SetWindowText("结算价");
        show(turnover, true);
        // The float shares text is filled just for instruments that are neither extended nor an
        // index, so its row is hidden here.
        show(shares, false);
    } else if (stockRecord->kind == 2) {
        if (turnover) turnover->SetWindowText("换手率");
        show(turnover, true);
        show(shares, false);
    } else {
        show(turnover, false);
        show(shares, false);
    }
    // 6.
    dataWnd->SendMessage(UM_BARDATA_UPDATE, 0, 0);
}
