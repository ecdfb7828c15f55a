/*
 * Edits the alert conditions of one instrument: two break prices with their percentages from the
 * previous close, the average-line cross, turnover and fund premium. The constructor wires the
 * handlers, OnInitDialog finds the price decimals and previous close and fills the controls, and
 * OnOK checks the input before writing it to values. The price is what gets stored; the percent
 * field is a derived aid. A caller reads values after acceptance and deleteRequested after a
 * cancel.
 */
#include "formula/price_volume_alert_dlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "controls/small_controls.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "platform/ctl_basic.h"
#include "platform/notify.h"
#include "platform/text.h"

namespace {

plat::DialogTemplate AlertTemplate() {
    using D = PriceVolumeAlertDlg;
    plat::DialogTemplate t;
    t.caption = "修改价量条件预警";
    t.size = plat::Size{400, 300};
    t.AddStatic(D::kNameId, "", plat::Rect{12, 10, 388, 28});
    const struct {
        const char* label;
        UINT price, spin, pct, pctSpin, hintLabel, hint;
        int y;
    } rows[] = {{"上破价:", D::kUpperId, D::kUpperSpinId, D::kUpperPctId, D::kUpperPctSpinId, D::kHintLabel1Id,
                 D::kUpperHintId, 38},
                {"下破价:", D::kLowerId, D::kLowerSpinId, D::kLowerPctId, D::kLowerPctSpinId, D::kHintLabel2Id,
                 D::kLowerHintId, 68}};
    // Both rows share one layout, offset from y, so a change here moves the upper and the lower
    // break price alike.
    for (const auto& r : rows) {
        t.AddStatic(0, r.label, plat::Rect{12, r.y + 3, 62, r.y + 21});
        t.AddEdit(r.price, plat::Rect{64, r.y, 134, r.y + 22});
        t.AddUpDown(r.spin, plat::Rect{134, r.y, 150, r.y + 22});
        t.AddStatic(0, "元", plat::Rect{152, r.y + 3, 168, r.y + 21});
        t.AddEdit(r.pct, plat::Rect{172, r.y, 222, r.y + 22});
        t.AddUpDown(r.pctSpin, plat::Rect{222, r.y, 238, r.y + 22});
        t.AddStatic(0, "%", plat::Rect{240, r.y + 3, 254, r.y + 21});
        t.AddStatic(r.hintLabel, "交易提示:", plat::Rect{260, r.y + 3, 326, r.y + 21});
        t.AddCombo(r.hint, plat::Rect{326, r.y, 388, r.y + 120});
    }
    t.AddCheck(D::kMaId, "启用分时线上穿和下破均线预警(分时线金叉和死叉)", plat::Rect{12, 98, 388, 118});
    t.AddStatic(0, "换手达到:", plat::Rect{12, 127, 82, 145});
    t.AddEdit(D::kTurnoverId, plat::Rect{84, 124, 154, 146});
    t.AddStatic(0, "%", plat::Rect{156, 127, 170, 145});
    t.AddStatic(0, "ETF基金折/溢率达到:", plat::Rect{180, 127, 310, 145});
    t.AddEdit(D::kPremiumId, plat::Rect{312, 124, 372, 146});
    t.AddStatic(0, "%", plat::Rect{374, 127, 388, 145});
    t.AddStatic(D::kNoteId,
                "股价上穿上破价或下穿下破价,分时线和均线交叉,换手达到某比率,或者折/溢率(ETF专用)达到某比率,则进行预警.为0表示不启用.",
                plat::Rect{12, 156, 388, 200});
    t.AddButton(D::kDeleteId, "删除条件", plat::Rect{12, 262, 92, 288});
    t.AddButton(D::kAllSettingsId, "所有设置", plat::Rect{98, 262, 178, 288});
    t.AddOkCancel();
    return t;
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Empty or non-numeric text reads as 0, which means the condition is off. Trailing characters are
// ignored, so "12.5x" gives 12.5.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The position is the value stored in editFlag1 and editFlag2: 0 none, 1 buy, 2 sell.
const char* const kHints[] = {"无", "买入", "卖出"};

}  // namespace

PriceVolumeAlertDlg::PriceVolumeAlertDlg(plat::Window* parent, int index, const PriceVolumeAlertValues& v, int require,
                                         int extra)
    : plat::Dialog(AlertTemplate(), parent), runningIndex(index), values(v), requireCondition(require),
      showExtraButtons(extra), name_(std::make_unique<ColorStatic>()), note_(std::make_unique<ColorStatic>()) {
    name_->SetTextColor(RGB(0, 0, 255)).SetBold(TRUE);
    note_->SetTextColor(RGB(96, 96, 96));
    // The template items point at the two coloured statics, while name_ and note_ keep owning
    // them; both must live as long as the dialog uses them.
    for (plat::DialogItem& item : Template().items) {
        if (item.id == kNameId) item.object = name_.get();
        if (item.id == kNoteId) item.object = note_.get();
    }
    // Closes as a cancel so that values stay unchanged; deleteRequested is what sets this apart
    // from an ordinary cancel.
    OnCommandId(kDeleteId, BN_CLICKED, [this] {
        deleteRequested = true;
        EndDialog(IDCANCEL);
    });
    OnCommandId(kAllSettingsId, BN_CLICKED, [this] {
        EndDialog(IDCANCEL);
        plat::Window* target = mainWindow ? mainWindow : GetParent();
        // Posted rather than sent, so this handler returns without waiting for the settings sheet
        // to be dealt with.
        if (target) target->PostMessage(WM_COMMAND, kConditionSheetCommand, 0);
    });
    OnCommandId(kUpperId, EN_CHANGE, [this] { ShowPercent(kUpperId, kUpperPctId); });
    OnCommandId(kLowerId, EN_CHANGE, [this] { ShowPercent(kLowerId, kLowerPctId); });
    const struct {
        UINT spin, price, pct;
        bool percent;
    } spins[] = {{kUpperSpinId, kUpperId, kUpperPctId, false},
                 {kLowerSpinId, kLowerId, kLowerPctId, false},
                 {kUpperPctSpinId, kUpperId, kUpperPctId, true},
                 {kLowerPctSpinId, kLowerId, kLowerPctId, true}};
    for (const auto& s : spins) {
        // s is captured by value because the spins array is gone once the constructor returns,
        // while the handler lives on.
        OnNotifyId(s.spin, UDN_DELTAPOS, [this, s](plat::NmHdr& hdr) -> LRESULT {
            const int delta = reinterpret_cast<plat::NmUpDown&>(hdr).iDelta;
            if (s.percent) SpinPercent(s.price, s.pct, delta);
            else SpinPrice(s.price, s.pct, delta);
            return 1;  // the texts are ours: the spin keeps its own position out of them
        });
    }
}

PriceVolumeAlertDlg::~PriceVolumeAlertDlg() = default;

void PriceVolumeAlertDlg::ShowPercent(UINT priceId, UINT pctId) {
    const double price = Number(GetItemText(priceId));
    if (price < 0.0001) {
        SetItemText(pctId, "");
        return;
    }
    // Scaled by 100 once for percent and once more to round to two places: 10.37 against a close
    // of 9.87 gives 506.6, rounded to 507, shown as "5.07". Without a previous close the field is
    // left as it is.
    if (prevClose_ > 0.0001f) SetItemText(pctId, Fixed(std::round((price - prevClose_) * 100 / prevClose_ * 100) / 100, 2));
}

void PriceVolumeAlertDlg::SpinPrice(UINT priceId, UINT pctId, int delta) {
    // The step is subtracted, so a delta of -1 takes 10.00 to 10.01. The step is 0.01 whatever the
    // number of decimals, and a result below zero becomes 0, the value for off.
    double price = Number(GetItemText(priceId)) - 0.01 * delta;
    if (price < 0.0001) price = 0;
    SetItemText(priceId, Fixed(price, decimals_));
    ShowPercent(priceId, pctId);
}

void PriceVolumeAlertDlg::SpinPercent(UINT priceId, UINT pctId, int delta) {
    // Works in whole percents: atoi cuts "5.07" to 5, and a delta of -1 makes it 6.
    const int pct = std::atoi(GetItemText(pctId).c_str()) - delta;
    float price = static_cast<float>((1 + pct / 100.0) * prevClose_);
    RoundToPriceUnit(price, decimals_);
    SetItemText(priceId, Fixed(price, decimals_));
    // Written after the price, whose change handler puts its own recomputed percent in this field.
    // With a close of 9.87, 6% gives 10.46, which reads back as 5.98; cut to 5, the next step up
    // would land on 6 again and never get further.
    SetItemInt(pctId, pct);
}

BOOL PriceVolumeAlertDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    ShowItem(kDeleteId, showExtraButtons != 0);
    ShowItem(kAllSettingsId, showExtraButtons != 0);
    for (UINT id : {kHintLabel1Id, kHintLabel2Id, kUpperHintId, kLowerHintId}) ShowItem(id, tradingMode != 0);
    for (UINT id : {kUpperHintId, kLowerHintId})
        for (const char* h : kHints) AddItemString(id, h);
    // A stored flag above 2 has no entry in the hint list and falls back to "无".
    SetItemSel(kUpperHintId, values.editFlag1 <= 2 ? values.editFlag1 : 0);
    SetItemSel(kLowerHintId, values.editFlag2 <= 2 ? values.editFlag2 : 0);
    const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetStockByIndex(runningIndex) : nullptr;
    if (r) {
        const std::string name = plat::GbkToUtf8(std::string(r->name, strnlen(r->name, sizeof r->name)));
        const std::string code(r->code, strnlen(r->code, sizeof r->code));
        SetItemText(kNameId, name + " [" + code + "]");
        // The decimals and the previous close must be known before the price texts are set and the
        // percentages computed further down.
        decimals_ = GetPriceDecimals(r);
        QuoteRecord q{};
        // The live quote's previous close is preferred; if there is no quote or it holds no
        // positive close, the instrument record supplies it.
        prevClose_ = g_pStockDataManager->GetCurrentQuote(const_cast<InstrumentRecord*>(r), &q) >= 0 && q.prevClose > 0.0001f
                         ? q.prevClose
                         : r->prevClose;
        // Outside markets 0 and 1 these three conditions can't be edited, but they are still
        // filled from values below and OnOK still reads them.
        if (r->market != 0 && r->market != 1)
            for (UINT id : {kMaId, kTurnoverId, kPremiumId}) EnableItem(id, false);
    }
    SetItemText(kUpperId, Fixed(values.upperPrice, decimals_));
    SetItemText(kLowerId, Fixed(values.lowerPrice, decimals_));
    CheckItem(kMaId, values.maAlert ? BST_CHECKED : BST_UNCHECKED);
    SetItemText(kPremiumId, Fixed(values.premiumPercent, 2));
    SetItemText(kTurnoverId, Fixed(values.turnoverPercent, 2));
    ShowPercent(kUpperId, kUpperPctId);
    ShowPercent(kLowerId, kLowerPctId);
    return TRUE;
}

void PriceVolumeAlertDlg::OnOK() {
    // No selection is reported as a negative index and counts as 0, no hint.
    const int upperHint = std::max(0, GetItemSel(kUpperHintId));
    const int lowerHint = std::max(0, GetItemSel(kLowerHintId));
    const double upper = Number(GetItemText(kUpperId));
    const double lower = Number(GetItemText(kLowerId));
    const double turnover = Number(GetItemText(kTurnoverId));
    const double premium = Number(GetItemText(kPremiumId));
    const bool ma = IsChecked(kMaId) == BST_CHECKED;
    const char* refusal = nullptr;
    // The first failing test decides the message. A hint needs its price, so a buy hint with price
    // 0 is refused. The order of the two prices is checked only if both are set: 10 and 10 is
    // refused, while 10 and 0 passes. A completely empty form is refused only when
    // requireCondition is set. The 0.0001 margins stand in for exact comparison with zero.
    if (upperHint != 0 && upper < 0.0001) refusal = "请输入上破价!";
    else if (lowerHint != 0 && lower < 0.0001) refusal = "请输入下破价!";
    else if (upper < -0.0001 || lower < -0.0001) refusal = "上破价或下破价必须不小于0!";
    else if (upper > 0.0001 && lower > 0.0001 && lower >= upper) refusal = "上破价不能少于下破价!";
    else if (requireCondition && upper < 0.0001 && lower < 0.0001 && turnover < 0.0001 && premium < 0.0001 && !ma)
        refusal = "请输入价量等条件(至少应输入一种条件)!";
    else if (turnover < -0.0001 || turnover > 300) refusal = "换手必须在0到300之间!";
    else if (premium < -0.0001 || premium > 100) refusal = "折/溢率必须在0到100之间!";
    if (refusal) {
        ShowMessage(GetSafeHwnd(), refusal, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Reached only when no test has failed, so a refused input leaves values as they were.
    values.upperPrice = static_cast<float>(upper);
    values.lowerPrice = static_cast<float>(lower);
    values.editFlag1 = static_cast<std::uint8_t>(upperHint);
    values.editFlag2 = static_cast<std::uint8_t>(lowerHint);
    values.maAlert = ma ? 1 : 0;
    values.premiumPercent = premium;
    values.turnoverPercent = turnover;
    plat::Dialog::OnOK();
}
