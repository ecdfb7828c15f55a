/*
 * Builds the dialog template in code, fills it from g_PartAdjustStart and g_PartAdjust, and writes
 * both back only when OK accepts the date. A g_PartAdjust of 1 means backward adjustment and 0 is
 * stored for forward.
 */
#include "units/views/fixed_adjust_dlg.h"

#include "core/chart_settings.h"
#include "core/dates.h"
#include "core/message_box.h"

namespace {
bool IsValidDate(int date) {
    // Splits the digits: 20240229 gives 2024, 2 and 29. The month is checked before DaysInMonth is
    // called with it.
    const int y = date / 10000, m = date / 100 % 100, d = date % 100;
    return y > 1900 && y < 4000 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

plat::DialogTemplate MakeTemplate() {
    plat::DialogTemplate t;
    t.caption = "定点复权设置";
    t.size = plat::Size{260, 130};
    t.AddStatic(0xFFFF, "起始日期:", plat::Rect{10, 12, 80, 30});
    t.AddEdit(FixedAdjustDlg::kDateId, plat::Rect{84, 10, 200, 30});
    t.AddRadio(FixedAdjustDlg::kForwardId, "前复权", plat::Rect{20, 44, 120, 62}, true);
    t.AddRadio(FixedAdjustDlg::kBackwardId, "后复权", plat::Rect{130, 44, 240, 62}, false);
    t.AddOkCancel();
    return t;
}
}  // namespace

FixedAdjustDlg::FixedAdjustDlg(plat::Window* parent) : plat::Dialog(MakeTemplate(), parent) {}

BOOL FixedAdjustDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemInt(kDateId, g_PartAdjustStart);
    CheckRadio(kForwardId, kBackwardId, g_PartAdjust == 1 ? kBackwardId : kForwardId);
    return TRUE;
}

void FixedAdjustDlg::OnOK() {
    bool ok = false;
    const int date = GetItemInt(kDateId, &ok);
    // Returning without the base OnOK keeps the dialog open and both settings unchanged.
    if (!ok || !IsValidDate(date)) {
        ShowMessage(GetSafeHwnd(), "请输入正确的日期!", MB_ICONEXCLAMATION);
        return;
    }
    g_PartAdjustStart = date;
    g_PartAdjust = GetCheckedRadio(kForwardId, kBackwardId) == kBackwardId ? 1 : 0;
    plat::Dialog::OnOK();
}
