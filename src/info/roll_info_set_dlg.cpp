/*
 * Lets the user choose which of the two scrolling rows are open. The check boxes are filled from
 * the shared chrome settings, and OK writes them back to the same object in memory. The caller has
 * to act on IDOK itself, since nothing here applies the change to the screen.
 */
#include "info/roll_info_set_dlg.h"

#include "controls/frame_hooks.h"
#include "platform/ctl_basic.h"

namespace {
plat::DialogTemplate RollSetTemplate() {
    plat::DialogTemplate t;
    t.caption = "滚动资讯设置";
    t.size = plat::Size{260, 110};
    t.AddCheck(RollInfoSetDlg::kFastRowId, "显示快速滚动资讯栏", plat::Rect{14, 14, 246, 32});
    t.AddCheck(RollInfoSetDlg::kSlowRowId, "显示慢速滚动资讯栏", plat::Rect{14, 40, 246, 58});
    t.AddOkCancel();
    return t;
}
}  // namespace

RollInfoSetDlg::RollInfoSetDlg(plat::Window* parent) : plat::Dialog(RollSetTemplate(), parent) {}

BOOL RollInfoSetDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    const ChromeSettings& s = GetChromeSettings();
    CheckItem(kFastRowId, s.rollOpen[0] ? BST_CHECKED : BST_UNCHECKED);
    CheckItem(kSlowRowId, s.rollOpen[1] ? BST_CHECKED : BST_UNCHECKED);
    // The slow row exists only where it is supported.
    if (plat::Window* slow = GetDlgItem(kSlowRowId)) slow->EnableWindow(s.supportSlowStatusRoll ? TRUE : FALSE);
    return TRUE;
}

void RollInfoSetDlg::OnOK() {
    ChromeSettings& s = GetChromeSettings();
    const int fast = IsChecked(kFastRowId) == BST_CHECKED ? 1 : 0;
    // Where the slow row is unsupported its box is disabled, so the stored value is kept and
    // cannot count as a change.
    const int slow = s.supportSlowStatusRoll ? (IsChecked(kSlowRowId) == BST_CHECKED ? 1 : 0) : s.rollOpen[1];
    const bool changed = fast != s.rollOpen[0] || slow != s.rollOpen[1];
    s.rollOpen[0] = fast;
    s.rollOpen[1] = slow;
    EndDialog(changed ? IDOK : IDCANCEL);
}
