/*
 * Shows the figures of one bar, or of a span of bars, in a small tool window of twelve label and
 * value rows. The window keeps a pointer to a text record filled elsewhere and rereads it whenever
 * UM_BARDATA_UPDATE arrives; a wParam of 1 or a null record blanks it. Six values sit in
 * ColorStatic members with colours of their own, and the other rows are plain statics set by id.
 * Typing and Esc are directed to the chart view, so the window works as a display beside it.
 */
#include "kline/dialogs/bar_data_window.h"

#include <cstdlib>
#include <cstring>

#include "controls/color_table.h"
#include "core/formatting.h"
#include "core/frame_messages.h"
#include "kline/dialogs/forward_typing.h"
#include "kline/unit/fxt_unit.h"
#include "platform/ctl_basic.h"
#include "platform/dc.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kField = 20;

// A record field as shown: at most `limit` bytes up to its NUL, blanks trimmed
// when asked, GBK on the record, UTF-8 on the screen.
std::string Field(const char* f, std::size_t limit = kField - 1, bool trim = false) {
    // The copy takes limit bytes however short the text is, so f must have that many readable
    // bytes. The limit may be at most 20, since the buffer needs one more place for the NUL.
    char buf[kField + 1] = {};
    std::memcpy(buf, f, limit);
    buf[limit] = '\0';
    if (trim) TrimBlanks(buf);
    return plat::GbkToUtf8(buf);
}

std::string Paren(const std::string& a, const std::string& b) { return a + "(" + b + ")"; }

// Called from the constructor's body, when the ColorStatic members whose addresses it stores
// already exist.
plat::DialogTemplate DataWndTemplate(BarDataWnd& w) {
    using W = BarDataWnd;
    plat::DialogTemplate t;
    t.caption = "";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    t.exStyle = WS_EX_TOOLWINDOW;
    t.dialogUnits = true;
    t.size = plat::Size{96, 121};
    t.pos = plat::Point{0, 0};
    struct Row {
        UINT label;
        const char* text;
        UINT value;
        // Null for a plain static, whose text is set by control id; otherwise the window's member
        // that serves as the control.
        ColorStatic* field;
    };
    const Row rows[12] = {
        {W::kTimeLabelId, "时间", W::kTimeId, nullptr},
        {W::kValueLabelId, "数值", W::kValueId, nullptr},
        {0xFFFF, "开盘价", W::kOpenId, &w.OpenField()},
        {0xFFFF, "最高价", W::kHighId, &w.HighField()},
        {0xFFFF, "最低价", W::kLowId, &w.LowField()},
        {0xFFFF, "收盘价", W::kCloseId, &w.CloseField()},
        {0xFFFF, "成交量", W::kVolumeId, &w.VolumeField()},
        {W::kAmountLabelId, "成交额", W::kAmountId, nullptr},
        {0xFFFF, "涨跌", W::kChangeId, &w.ChangeField()},
        {0xFFFF, "振幅", W::kAmplitudeId, nullptr},
        {kBarDataTurnoverLabel, "换手率", W::kTurnoverId, nullptr},
        {kBarDataSharesLabel, "流通股", W::kSharesId, nullptr},
    };
    for (int k = 0; k < 12; ++k) {
        // Rows are 10 units apart and 9 high, so the last one runs from 112 to 121, exactly the
        // height of the template.
        const int y = 2 + k * 10;
        t.AddStatic(rows[k].label, rows[k].text, plat::Rect{3, y, 30, y + 9});
        auto& item = t.AddStatic(rows[k].value, "", plat::Rect{30, y, 94, y + 9}, SS_RIGHT);
        if (rows[k].field) item.object = rows[k].field;
    }
    return t;
}

}  // namespace

// The record is kept by pointer and not copied, so it must outlive the window or at least its last
// update.
BarDataWnd::BarDataWnd(plat::Window* ownerView, int unitNo, const BarTextRecord* record)
    : ownerView_(ownerView), record_(record), unitNo_(unitNo) {
    SetTemplate(DataWndTemplate(*this));
    background_.CreateSolidBrush(SchemeColor(kBackgroundWord));
}

// Picks the up, down or level colour by comparing the leading numbers of two texts. Differences
// within 0.0001 count as level: against "10.00", "10.01" is up and "10.00005" is level. A missing
// or empty reference gives level, and an empty value reads as 0.
COLORREF BarDataWnd::CompareColour(const char* value, const char* reference) {
    if (!reference || !*reference) return SchemeColor(kLevelWord);
    const double v = std::atof(value ? value : ""), r = std::atof(reference);
    if (v > r + 0.0001) return SchemeColor(kUpWord);
    if (v < r - 0.0001) return SchemeColor(kDownWord);
    return SchemeColor(kLevelWord);
}

BOOL BarDataWnd::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Set once here, because an update recolours the other five coloured fields but not the
    // volume.
    volume_.SetTextColor(SchemeColor(kVolumeWord));
    for (ColorStatic* f : {&volume_, &change_, &low_, &close_, &high_, &open_})
        f->SetBkColor(SchemeColor(kBackgroundWord));
    // The window starts blank even if the record is already filled; figures appear with the first
    // update whose wParam is not 1.
    SendMessage(UM_BARDATA_UPDATE, 1, 0);
    return TRUE;
}

LRESULT BarDataWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_BARDATA_UPDATE) {
        OnBarDataUpdate(wp);
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

void BarDataWnd::OnBarDataUpdate(WPARAM wp) {
    if (wp == 1 || !record_) {
        SetWindowText("");
        // Relies on the ids of the value fields forming one run from kTimeId to kSharesId; a value
        // id outside it would keep its old text.
        for (UINT id = kTimeId; id <= kSharesId; ++id) SetItemText(id, "");
        return;
    }
    const BarTextRecord& r = *record_;
    mode_ = static_cast<int>(r.head);
    // A head other than 0 relabels the first two rows as the start and end of a span. Their texts
    // come from dateText and cursorValueText in both cases.
    SetItemText(kTimeLabelId, mode_ == 0 ? "时间" : "开始于");
    SetItemText(kValueLabelId, mode_ == 0 ? "数值" : "结束于");
    SetWindowText(Field(r.name));

    // Prices against the reference, cut after 19 characters.
    char reference[kField];
    // The reference needs a buffer of its own: bounded reuses one static buffer, so taking both
    // arguments of CompareColour from it would compare a text with itself.
    std::memcpy(reference, r.referenceText, kField - 1);
    reference[kField - 1] = '\0';
    auto bounded = [](const char* f) {
        static char buf[kField];
        std::memcpy(buf, f, kField - 1);
        buf[kField - 1] = '\0';
        return buf;
    };
    open_.SetTextColor(CompareColour(bounded(r.openText), reference));
    close_.SetTextColor(CompareColour(bounded(r.closeText), reference));
    high_.SetTextColor(CompareColour(bounded(r.highText), reference));
    low_.SetTextColor(CompareColour(bounded(r.lowText), reference));
    // Against "0" only the sign matters, beyond the tolerance; atof stops at a percent sign, so
    // "-1.25%" reads as -1.25 and gets the down colour.
    change_.SetTextColor(CompareColour(bounded(r.changePercentText), "0"));

    SetItemText(kTimeId, Field(r.dateText));
    SetItemText(kValueId, Field(r.cursorValueText));
    SetItemText(kTurnoverId, Field(r.turnoverText));
    SetItemText(kSharesId, Field(r.floatSharesText));

    const std::string change = Field(r.changeText, kField - 1, true);
    const std::string changePct = Field(r.changePercentText, kField - 1, true);
    const std::string amplitude = Field(r.amplitudeText, kField - 1, true);
    const std::string amplitudePct = Field(r.amplitudePercentText, kField - 1, true);
    // An empty change text blanks this row as well as the change row. Otherwise "0.35" and "3.50%"
    // are shown as "0.35(3.50%)".
    SetItemText(kAmplitudeId, change.empty() ? "" : Paren(amplitude, amplitudePct));

    const std::string amount = Field(r.amountText), interest = Field(r.openInterestText);
    if (amount.empty() && !interest.empty()) {
        // A record with open interest but no amount uses the amount row for the interest, and
        // kindFlag chooses between its two names.
        SetItemText(kAmountLabelId, r.kindFlag ? "订货量" : "持仓量");
        SetItemText(kAmountId, interest);
    } else {
        // The label is written again each time because an earlier update may have left an open
        // interest name there.
        SetItemText(kAmountLabelId, "成交额");
        SetItemText(kAmountId, amount);
    }

    const std::string open = Field(r.openText), openPct = Field(r.openChangeText);
    open_.SetText(openPct.empty() ? open : Paren(open, openPct));
    high_.SetText(Field(r.highText));
    low_.SetText(Field(r.lowText));
    close_.SetText(Field(r.closeText));
    change_.SetText(change.empty() ? "" : Paren(change, changePct));
    volume_.SetText(Field(r.volumeText));
}

// The message is posted, so this returns before the view acts on it. The unit number goes out one
// higher, unit 0 as 1.
void BarDataWnd::OnCancel() {
    // Esc or the close box makes the unit active and lets it handle Esc; the
    // window stays.
    if (ownerView_ && ownerView_->IsWindow()) ownerView_->PostMessage(UM_SELECT_UNIT, 0, unitNo_ + 1);
}

bool BarDataWnd::PreTranslateMessage(plat::Msg& msg) {
    // When the helper takes the message, the dialog's own keyboard handling is skipped.
    if (ForwardTypingToView(msg)) return false;
    return plat::Dialog::PreTranslateMessage(msg);
}

LRESULT BarDataWnd::OnNcHitTest(plat::Point screen) {
    const LRESULT hit = plat::Dialog::OnNcHitTest(screen);
    // Reporting the client area as caption lets the user drag the window from anywhere inside it.
    return hit == HTCLIENT ? HTCAPTION : hit;
}

void BarDataWnd::OnSysCommand(UINT id, LPARAM lp) {
    // The low four bits of the command are used by the system and must be masked off: a double
    // click on the caption sends 0xF032, which still has to match SC_MAXIMIZE, 0xF030.
    if ((id & 0xFFF0) == SC_MAXIMIZE) return;
    plat::Dialog::OnSysCommand(id, lp);
}

BOOL BarDataWnd::OnEraseBkgnd(plat::Dc& dc) {
    dc.FillSolidRect(GetClientRect(), SchemeColor(kBackgroundWord));
    // TRUE tells the system that the background is done, so it does not erase it again.
    return TRUE;
}

bool BarDataWnd::IsColourField(const plat::Window* ctl) const {
    for (const ColorStatic* f : {&volume_, &change_, &low_, &close_, &high_, &open_})
        if (ctl == f) return true;
    return false;
}

plat::Brush* BarDataWnd::OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) {
    // Labels and plain values are drawn transparently over the window colour. The six coloured
    // fields go to the base class instead, so the general text colour is not forced on them.
    if (ctlType == CTLCOLOR_STATIC && ctl && !IsColourField(ctl)) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(SchemeColor(kTextWord));
        // The brush is a member because it is still used after this call returns.
        return &background_;
    }
    return plat::Dialog::OnCtlColor(dc, ctl, ctlType);
}

// On success the caller receives the new window; if creation fails, the object is deleted here and
// the result is null.
plat::Window* CreateBarDataWnd(plat::Window* ownerView, int unitNo, const BarTextRecord* record) {
    auto* wnd = new BarDataWnd(ownerView, unitNo, record);
    if (!wnd->CreateModeless(nullptr)) {
        delete wnd;
        return nullptr;
    }
    return wnd;
}
