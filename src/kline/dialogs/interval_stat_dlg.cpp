/*
 * Computes statistics over an inclusive run of bars and shows them as short texts. SetData must
 * come before DoModal, as it fixes the bars, the run and whether dates can be picked. OnInitDialog
 * then calls Compute, which formats the results into fixed GBK char arrays, and ShowResults, which
 * converts them to UTF-8 for the controls. A picker change goes through OnDateChange, which finds
 * the new run and repeats both steps. The buttons close the dialog and pass the run on to hooks,
 * view services or the module function.
 */
#include "kline/dialogs/interval_stat_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/chart_settings.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/records.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/view_services.h"
#include "formula/formula_calc.h"
#include "kline/dialogs/picker_dates.h"
#include "libs/calc/calc_records.h"
#include "modules/deep_func.h"
#include "platform/clock.h"
#include "controls/small_controls.h"
#include "platform/control.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_datetime.h"
#include "platform/gdi.h"
#include "platform/notify.h"
#include "platform/text.h"

namespace {

using kline_dialogs::Day;

// Put takes only arrays of exactly this size, so the text members of the dialog, declared with 20,
// have to change together with it.
constexpr std::size_t kText = 20;

// The bounded formatter of the result texts: at most 19 characters.
void Put(char (&out)[kText], const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(out, kText, fmt, ap);
    va_end(ap);
}

// For these kinds a bar's date is a plain yyyymmdd number; for the others Compute unpacks a month,
// a day and a minute from it.
bool DayBasedKind(int kind) { return kind == 4 || kind == 5 || kind == 6 || kind == 9 || kind == 10 || kind == 11; }

// Strips the padding that the width in the number formats adds, so "  1.50%" becomes "1.50%". The
// buffer is one byte longer than the text and zeroed, which keeps it terminated after strncpy.
std::string Trimmed(const char* s) {
    char buf[kText + 1] = {};
    std::strncpy(buf, s, kText);
    TrimBlanks(buf);
    return plat::GbkToUtf8(buf);
}

// The start and end rows hold a read-only edit and a hidden picker on the same rectangle, and
// Compute shows one of the two. The twelfth row starts at 6 + 11 * 14 = 160 and ends at 172,
// inside the height of 177.
plat::DialogTemplate IntervalTemplate() {
    using D = IntervalStatDlg;
    plat::DialogTemplate t;
    t.caption = "区间统计";
    t.dialogUnits = true;
    t.size = plat::Size{173, 177};
    struct Row {
        const char* label;
        UINT id;
    };
    const Row rows[] = {{"起始时间", D::kStartId}, {"终止时间", D::kEndId},   {"开盘价", D::kOpenId},
                        {"最高价", D::kHighId},    {"最低价", D::kLowId},     {"收盘价", D::kCloseId},
                        {"成交量", D::kVolumeId},  {"成交额", D::kAmountId},  {"加权均价", D::kAverageId},
                        {"区间涨幅", D::kChangeId}, {"区间振幅", D::kAmplitudeId}, {"区间换手", D::kTurnoverId}};
    int y = 6;
    for (const Row& r : rows) {
        t.AddStatic(0xFFFF, r.label, plat::Rect{6, y + 2, 42, y + 11});
        t.AddEdit(r.id, plat::Rect{44, y, 118, y + 12}, ES_READONLY | ES_AUTOHSCROLL);
        if (r.id == D::kStartId)
            t.Add(plat::kind::DateTime, D::kStartPickerId, "", WS_TABSTOP, plat::Rect{44, y, 118, y + 12}).hidden =
                true;
        if (r.id == D::kEndId)
            t.Add(plat::kind::DateTime, D::kEndPickerId, "", WS_TABSTOP, plat::Rect{44, y, 118, y + 12}).hidden = true;
        y += 14;
    }
    t.AddStatic(0xFFFF, "分析数目", plat::Rect{124, 8, 168, 17});
    t.AddStatic(D::kCountId, "", plat::Rect{124, 20, 168, 29});
    t.AddButton(D::kPatternId, "形态匹配", plat::Rect{124, 88, 168, 102});
    t.AddButton(D::kPeriodRankId, "阶段排行", plat::Rect{124, 106, 168, 120});
    t.AddButton(D::kBlockRankId, "板块排行", plat::Rect{124, 124, 168, 138});
    t.AddButton(IDCANCEL, "关闭", plat::Rect{124, 156, 168, 170});
    return t;
}

}  // namespace

IntervalStatHooks& GetIntervalStatHooks() {
    static IntervalStatHooks hooks;
    return hooks;
}

// Drops the installed callbacks and the recorded calls together.
void ResetIntervalStatHooks() { GetIntervalStatHooks() = IntervalStatHooks{}; }

IntervalStatDlg::IntervalStatDlg() {
    SetTemplate(IntervalTemplate());
    OnNotifyId(kStartPickerId, DTN_DATETIMECHANGE, [this](plat::NmHdr&) { return OnDateChange(); });
    OnNotifyId(kEndPickerId, DTN_DATETIMECHANGE, [this](plat::NmHdr&) { return OnDateChange(); });
    OnCommandId(kPeriodRankId, BN_CLICKED, [this] { OnPeriodRank(); });
    OnCommandId(kBlockRankId, BN_CLICKED, [this] { OnBlockRank(); });
    OnCommandId(kPatternId, BN_CLICKED, [this] { OnPatternMatch(); });
}

// Keeps the two pointers without copying the data, so the record and the bars must outlive the
// dialog.
void IntervalStatDlg::SetData(const InstrumentRecord* r, const BarRecord* bars, int count, int first, int last,
                              int periodKind) {
    instrument_ = r;
    bars_ = bars;
    count_ = bars ? std::max(count, 0) : 0;
    // The marks may come in either order and beyond the data: with 50 bars, marks 70 and 10 become
    // the run 10 to 49. Without bars both ends are 0.
    first_ = std::clamp(std::min(first, last), 0, std::max(count_ - 1, 0));
    last_ = std::clamp(std::max(first, last), 0, std::max(count_ - 1, 0));
    period_ = periodKind;
    // Dates can be picked only when the period is day-based and the market is 0 or 1; a null
    // record passes the market test.
    dayBased_ = DayBasedKind(periodKind) && (!r || r->market == 0 || r->market == 1);
}

int IntervalStatDlg::PickerDate(UINT id) const {
    auto* p = ItemAs<plat::DateTimePicker>(id);
    plat::SystemTime t;
    // Zero stands for a missing picker or one without a valid date.
    if (!p || p->GetTime(t) != GDT_VALID) return 0;
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}

void IntervalStatDlg::SetPickerDate(UINT id, int date) {
    if (auto* p = ItemAs<plat::DateTimePicker>(id)) {
        const plat::SystemTime t = Day(date);
        p->SetTime(&t);
    }
}

BOOL IntervalStatDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetDatePickerRange(ItemAs<plat::DateTimePicker>(kStartPickerId));
    SetDatePickerRange(ItemAs<plat::DateTimePicker>(kEndPickerId));
    // Compute reads the record and the bars without checking them, so the dialog stays empty when
    // either is null or there are fewer than two bars.
    if (!instrument_ || !bars_ || count_ < 2) return TRUE;
    Compute(first_, last_);
    if (dayBased_) {
        SetPickerDate(kStartPickerId, static_cast<int>(bars_[first_].date));
        SetPickerDate(kEndPickerId, static_cast<int>(bars_[last_].date));
    }
    ShowResults();
    return TRUE;
}

// The rate of one bar, worked out with the float shares of that bar's own date where the data
// manager is present, and otherwise with the record's current figure. The multiplier restores a
// volume that the caller has already scaled down.
float IntervalStatDlg::BarTurnover(std::uint32_t date, double volume, double multiplier) const {
    const InstrumentRecord* r = instrument_;
    if (!r || IsIndexStock(r)) return 0.0f;
    float floatShares = r->floatShares, totalShares = r->fin[0];
    if (g_pStockDataManager)
        g_pStockDataManager->GetSharesAtDate(r, static_cast<std::int32_t>(date), &floatShares, &totalShares,
                                             r->floatShares, r->fin[0]);
    // Indices and instruments with no usable share count add nothing to the sum; written as a
    // negation, the test rejects NaN as well.
    if (!(floatShares > 1.0f)) return 0.0f;
    return CalcTurnoverRate(r, multiplier * volume, floatShares, period_);
}

// Needs 0 <= first <= last < count_ and a non-null instrument, which both callers ensure. It
// refills the result texts and switches between edits and pickers, but writes no text to the
// controls.
void IntervalStatDlg::Compute(int first, int last) {
    const InstrumentRecord* r = instrument_;
    first_ = first;
    last_ = last;
    // 1, 2.
    index_ = IsIndexStock(r) ? 1 : 0;
    const BarRecord& b0 = bars_[first];
    float high = b0.high, low = b0.low;
    double amount = b0.amount;
    // 3.
    double base = b0.open;
    // The change is measured from the close of the bar before the run; the opening price serves
    // when there is no such bar or its close is practically zero.
    if (first > 0 && bars_[first - 1].close > 0.0001f) base = bars_[first - 1].close;
    // 4. Long runs sum in thousands so that a float keeps the total exact.
    const double m = (last - first > 40 && DayBasedKind(period_)) ? 1000.0 : 1.0;
    // Summed in double: a float sum of more than 2^24 shares drops shares.
    double volume = static_cast<double>(GetBarVolume(&b0)) / m;
    // This volume is already divided by m, so m goes along to undo it, while the loop below passes
    // raw volumes with a multiplier of 1.
    double turnover = BarTurnover(b0.date, volume, m);
    // 5.
    for (int i = first + 1; i <= last; ++i) {
        const BarRecord& b = bars_[i];
        high = std::max(high, b.high);
        low = std::min(low, b.low);
        amount += b.amount;
        const auto v = GetBarVolume(&b);
        volume += static_cast<double>(v) / m;
        turnover += BarTurnover(b.date, static_cast<double>(v), 1.0);
    }
    // 6.
    const double close = bars_[last].close;
    bars_n_ = last - first + 1;
    // 7.
    auto timeText = [this](char (&out)[kText], std::uint32_t date) {
        if (DayBasedKind(period_)) {
            // 20240315 gives 2024/03/15.
            Put(out, "%u/%02u/%02u", date / 10000, date / 100 % 100, date % 100);
        } else {
            // The low 11 bits hold month * 100 + day, at most 1231, and the high 16 bits the
            // minute of the day. With 315 and 570 the text is " 3/15/09:30".
            const unsigned md = (date & 0xFFFF) & 0x7FF, minute = date >> 16;
            Put(out, "%2u/%02u/%02u:%02u", md / 100, md % 100, minute / 60, minute % 60);
        }
    };
    timeText(start_, b0.date);
    timeText(end_, bars_[last].date);
    // 8.
    Put(name_, "%s", r->name);
    // 9.
    const int decimals = GetPriceDecimals(r);
    const char* priceFormat = decimals == 4 ? "%9.4f" : decimals == 3 ? "%9.3f" : "%9.2f";
    Put(open_, priceFormat, b0.open);
    Put(high_, priceFormat, high);
    Put(low_, priceFormat, low);
    Put(close_, priceFormat, close);
    // A lot below one share would divide by zero: it counts as one.
    const double lot = r->lotSize >= 1.0f ? std::trunc(r->lotSize) : 1.0;
    const bool equity = IsEquityCode(r->market, r->code);
    // 10.
    average_[0] = '\0';
    // Left blank for an index and for a scaled volume below one, which also keeps zero out of the
    // divisor.
    if (!index_ && volume >= 1.0) {
        double u = IsLongPeriod(0, period_) ? 100.0 : 1.0;
        if (!equity) u *= lot;
        // The last division undoes the thousands in volume. An amount of 1,050,000 over 100,000
        // shares, held as 100 with m at 1000, gives 1,050,000 / 100 / 1000 = 10.500 when u is 1.
        Put(average_, "%9.3f", amount / (u * volume) / m);
    }
    // 11.
    Put(amount_, "%s", plat::Utf8ToGbk(FormatAmountShort(amount)).c_str());
    // 12.
    volume_[0] = '\0';
    // Equities are shown in lots, so 12,300 shares with a lot of 100 read 123, and other
    // instruments show the volume as it is. An index has a text only on day-based periods, in
    // whole units of 10,000: 25,005,000 becomes 2500万.
    if (!index_) {
        if (equity)
            Put(volume_, "%.f", static_cast<double>(volume) / lot * m);
        else
            Put(volume_, "%.f", m * volume);
    } else if (DayBasedKind(period_)) {
        char gbk[kText];
        Put(gbk, "%u万", static_cast<unsigned>(static_cast<double>(volume) * 0.0001 * m));
        Put(volume_, "%s", plat::Utf8ToGbk(gbk).c_str());
    }
    // 13.
    Put(turnover_, "%6.2f%%", turnover);
    // 14, 15.
    const char* diffFormat = decimals >= 4 ? "%6.4f" : decimals == 3 ? "%6.3f" : "%6.2f";
    change_[0] = changePct_[0] = '\0';
    // Blank without a usable base. With base 10.00 and close 10.50 the two texts hold 0.50 and
    // 5.00%.
    if (base > 0.0001) {
        Put(change_, diffFormat, close - base);
        Put(changePct_, "%6.2f%%", (close - base) * 100.0 / base);
    }
    amplitude_[0] = amplitudePct_[0] = '\0';
    // The spread is taken relative to the low, not to the base: high 11.00 and low 10.00 give
    // 10.00%.
    if (low > 0.0001f) {
        Put(amplitude_, diffFormat, static_cast<double>(high) - low);
        Put(amplitudePct_, "%6.2f%%", (static_cast<double>(high) - low) * 100.0 / low);
    }
    // 16.
    ShowItem(kStartPickerId, dayBased_);
    ShowItem(kEndPickerId, dayBased_);
    ShowItem(kStartId, !dayBased_);
    ShowItem(kEndId, !dayBased_);
}

void IntervalStatDlg::ShowResults() {
    // A caller can force the suffix with 0 or 1; at -1 the global adjustment option decides.
    const bool adj = adjusted >= 0 ? adjusted != 0 : g_AdjustType != 0;
    SetWindowText(plat::GbkToUtf8(name_) + " 区间统计" + (adj ? "(复权后)" : ""));
    auto gbk = [](const char* s) { return plat::GbkToUtf8(s); };
    SetItemText(kStartId, gbk(start_));
    SetItemText(kEndId, gbk(end_));
    SetItemText(kOpenId, gbk(open_));
    SetItemText(kHighId, gbk(high_));
    SetItemText(kLowId, gbk(low_));
    SetItemText(kCloseId, gbk(close_));
    SetItemText(kVolumeId, gbk(volume_));
    SetItemText(kAmountId, gbk(amount_));
    SetItemText(kAverageId, gbk(average_));
    SetItemText(kTurnoverId, gbk(turnover_));
    const std::string change = Trimmed(change_), changePct = Trimmed(changePct_);
    const std::string amplitude = Trimmed(amplitude_), amplitudePct = Trimmed(amplitudePct_);
    // The test on the empty text keeps a bare "()" from showing when Compute left the values
    // blank.
    SetItemText(kChangeId, change.empty() ? "" : change + "(" + changePct + ")");
    SetItemText(kAmplitudeId, amplitudePct.empty() ? "" : amplitude + "(" + amplitudePct + ")");
    SetItemText(kCountId, std::to_string(bars_n_) + "个");
    // The ranking buttons read the pickers, which are set to the run's dates only when it is
    // day-based.
    for (UINT id : {kPeriodRankId, kBlockRankId, kPatternId}) EnableItem(id, dayBased_ != 0);
}

LRESULT IntervalStatDlg::OnDateChange() {
    // 1.
    if (!instrument_ || !bars_ || count_ < 2) return 0;
    const int s = PickerDate(kStartPickerId), e = PickerDate(kEndPickerId);
    // 2.
    int first = -1, last = -1;
    // Relies on the bars being in ascending date order. With bars on the 4th, 5th and 8th, picking
    // the 2nd to the 6th selects the 4th and 5th.
    for (int i = 0; i < count_; ++i) {
        const int d = static_cast<int>(bars_[i].date);
        if (first < 0) {
            if (d < s) continue;
            first = i;
        }
        if (d == e) {
            last = i;
            break;
        }
        if (d > e) {
            // When the first bar found already lies past the end date, this makes last smaller
            // than first. Picking the 6th to the 7th in the same bars finds the 8th as first and
            // the 5th as last, and step 4 reduces that to the 8th alone.
            last = i > 0 ? i - 1 : first;
            break;
        }
    }
    // 3.
    if (first < 0) first = 0;
    // An end date after the newest bar runs to that bar.
    if (last < 0) last = count_ - 1;
    // 4. An empty or reversed run is the first bar on or after the start.
    if (first > last || s > e) last = first;
    // The pickers show the bars the run really uses.
    SetPickerDate(kStartPickerId, static_cast<int>(bars_[first].date));
    SetPickerDate(kEndPickerId, static_cast<int>(bars_[last].date));
    // 5.
    Compute(first, last);
    ShowResults();
    return 0;
}

void IntervalStatDlg::OnPeriodRank() {
    // The dates are read while the dialog is still open, before OnOK ends it.
    const int s = PickerDate(kStartPickerId), e = PickerDate(kEndPickerId);
    plat::Dialog::OnOK();
    IntervalStatHooks& h = GetIntervalStatHooks();
    if (h.openPeriodRank)
        h.openPeriodRank(s, e);
    else
        h.calls.push_back({"PeriodRank", s, e, 0});
}

void IntervalStatDlg::OnBlockRank() {
    // The report takes its range as epoch seconds, unlike the period ranking, which gets yyyymmdd
    // numbers.
    const std::int64_t s = plat::FromLocal(Day(PickerDate(kStartPickerId)));
    const std::int64_t e = plat::FromLocal(Day(PickerDate(kEndPickerId)));
    plat::Dialog::OnOK();
    const ViewServices& vs = GetViewServices();
    // An open report view is closed first, so that the page chosen below is set before the view is
    // opened again.
    if (vs.closeViewByDocName) vs.closeViewByDocName("His");
    IntervalStatHooks& h = GetIntervalStatHooks();
    if (h.setReportInitialPage)
        h.setReportInitialPage(0);
    else
        h.calls.push_back({"ReportInitialPage", 0, 0, 0});
    plat::Window* view = vs.openViewByDocName ? vs.openViewByDocName("His") : nullptr;
    // Without a view the range is neither passed on nor recorded.
    if (!view) return;
    if (h.setHotBlockRange)
        h.setHotBlockRange(view, s, e, 0);
    else
        h.calls.push_back({"HotBlockRange", s, e, 0});
}

void IntervalStatDlg::OnPatternMatch() {
    const InstrumentRecord* r = instrument_;
    const int n = last_ - first_ + 1;
    if (!r || !bars_ || n < 1) return;
    // Comes before OnOK because it takes this dialog's window as its first argument.
    CheckLocalDataComplete(hwnd(), r->market > 1 ? 1 : 0, 0, 1);
    plat::Dialog::OnOK();
    if (!g_pfnDeepFunc) return;
    // The module function receives the length as n * 35 bytes, so a run of 40 bars is passed as
    // 1400; a record of another size would break that count.
    static_assert(sizeof(calc::CalcBarRecord) == 35);
    // Freed when this method returns, so the records are valid only during the call.
    auto buffer = std::make_unique<calc::CalcBarRecord[]>(static_cast<std::size_t>(n));
    ConvertToCalcData(r, r->market, period_, bars_ + first_, buffer.get(), n, nullptr);
    int result = 0;
    g_pfnDeepFunc(r->market, r, r->name, 1, reinterpret_cast<const std::uint8_t*>(buffer.get()), n * 35, 0, &result,
                  period_, 0);
}

plat::Brush* IntervalStatDlg::OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) {
    // Read-only edits ask for their colour as statics, hence the test for that type. The ids from
    // open to turnover are consecutive, the average lies outside them, and the start and end edits
    // keep the default brush.
    if (ctlType == CTLCOLOR_STATIC && ctl) {
        const UINT id = ctl->GetDlgCtrlID();
        if ((id >= kOpenId && id <= kTurnoverId) || id == kAverageId) return plat::Brush::Stock(WHITE_BRUSH);
    }
    return plat::Dialog::OnCtlColor(dc, ctl, ctlType);
}

void RunIntervalStatDialog(const InstrumentRecord* r, const BarRecord* bars, int barCount, int first, int last,
                           int periodKind, plat::Window*) {
    IntervalStatDlg dlg;
    dlg.SetData(r, bars, barCount, first, last, periodKind);
    dlg.DoModal();
}
