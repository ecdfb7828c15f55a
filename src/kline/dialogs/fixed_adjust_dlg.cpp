/*
 * Lets the user pick the start day and direction of fixed-date price adjustment, and writes both
 * to the global chart options only after the day passes a range check. OnInitDialog loads the
 * controls from those globals and OnOK reads them back, so a dialog left any other way changes no
 * option.
 */
#include "kline/dialogs/fixed_adjust_dlg.h"

#include "core/chart_settings.h"
#include "core/message_box.h"
#include "kline/dialogs/picker_dates.h"
#include "platform/clock.h"
#include "platform/ctl_datetime.h"
#include "platform/msgbox.h"

namespace {

using kline_dialogs::DateOf;
using kline_dialogs::Day;

constexpr int kEarliest = 19900101;
constexpr std::int64_t kPickerAheadDays = 720;

plat::DialogTemplate FixedAdjustTemplate() {
    using D = CFixedAdjustDlg;
    plat::DialogTemplate t;
    t.caption = "定点复权设置";
    t.size = plat::Size{250, 120};
    t.AddStatic(0xFFFF, "开始日期：", plat::Rect{14, 18, 84, 36});
    t.Add(plat::kind::DateTime, D::kDateId, "", WS_TABSTOP, plat::Rect{88, 14, 220, 36});
    t.AddStatic(0xFFFF, "复权方式：", plat::Rect{14, 52, 84, 70});
    t.AddRadio(D::kForwardId, "前复权", plat::Rect{88, 50, 150, 70}, true);
    t.AddRadio(D::kBackwardId, "后复权", plat::Rect{156, 50, 220, 70}, false);
    t.AddDefButton(IDOK, "确定", plat::Rect{76, 86, 156, 110});
    t.AddButton(IDCANCEL, "取消", plat::Rect{162, 86, 240, 110});
    return t;
}

}  // namespace

CFixedAdjustDlg::CFixedAdjustDlg(plat::Window* parent) : plat::Dialog(FixedAdjustTemplate(), parent) {}

BOOL CFixedAdjustDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Any stored value other than 1 opens as 0, the forward direction.
    direction = g_PartAdjust == 1 ? 1 : 0;
    if (auto* picker = ItemAs<plat::DateTimePicker>(kDateId)) {
        const plat::SystemTime lo = Day(kEarliest);
        const plat::SystemTime hi = plat::ToLocal(plat::Time() + kPickerAheadDays * 86400);
        picker->SetRange(&lo, &hi);
        plat::SystemTime start = Day(g_PartAdjustStart);
        // A stored day that the picker refuses, such as one before 1990, is replaced by 1 January
        // 2006.
        if (!picker->SetTime(&start)) {
            start = Day(20060101);
            picker->SetTime(&start);
        }
    }
    CheckRadio(kForwardId, kBackwardId, direction == 1 ? kBackwardId : kForwardId);
    return TRUE;
}

void CFixedAdjustDlg::OnOK() {
    plat::SystemTime picked;
    auto* picker = ItemAs<plat::DateTimePicker>(kDateId);
    if (!picker || picker->GetTime(picked) != GDT_VALID) return;
    const int day = DateOf(picked);
    direction = GetCheckedRadio(kForwardId, kBackwardId) == kBackwardId ? 1 : 0;
    // The picker reaches 720 days ahead, yet a day after today by the local clock is refused here
    // and the dialog stays open.
    if (day < kEarliest || day > DateOf(plat::Now())) {
        ShowMessage(hwnd(), kBadDate, MB_OK | MB_ICONWARNING);
        return;
    }
    // Built from the yyyymmdd number, so the picker's time of day does not enter.
    date = plat::FromLocal(Day(day));
    g_PartAdjust = direction;
    g_PartAdjustStart = day;
    plat::Dialog::OnOK();
}

INT_PTR RunFixedAdjustDlg(plat::Window* parent) {
    CFixedAdjustDlg dlg(parent);
    return dlg.DoModal();
}
