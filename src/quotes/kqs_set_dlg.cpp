/*
 * Loads two global options into a radio pair and a check box, and on OK copies the controls back
 * to the globals and on to the "Other" section of user.ini. The globals change only in OnOK, so
 * leaving the dialog another way stores nothing. UpdateRelationState ties the check box to the
 * radio pair, after set-up and after each radio command.
 */
#include "quotes/kqs_set_dlg.h"

#include "core/globals.h"
#include "core/user_options.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {
plat::DialogTemplate KqsTemplate() {
    plat::DialogTemplate t;
    t.caption = "dudid设置";
    t.size = plat::Size{420, 130};
    t.AddRadio(KQSSetDlg::kFiveLevelId, "五档精简模式(主动推送权证Level2)", plat::Rect{14, 12, 406, 30}, true);
    t.AddRadio(KQSSetDlg::kTenLevelId, "十档细致模式(所有Level2品种有效,主动推送,维护细致分笔)",
               plat::Rect{14, 36, 406, 54}, false);
    t.AddCheck(KQSSetDlg::kRelationId, "联动背景品种", plat::Rect{34, 60, 406, 78});
    t.AddOkCancel();
    return t;
}
}  // namespace

KQSSetDlg::KQSSetDlg(plat::Window* parent) : plat::Dialog(KqsTemplate(), parent) {}

BOOL KQSSetDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    CheckRadio(kFiveLevelId, kTenLevelId, g_KQS_Use10 ? kTenLevelId : kFiveLevelId);
    CheckItem(kRelationId, g_KQS_RelationGP ? BST_CHECKED : BST_UNCHECKED);
    UpdateRelationState();
    return TRUE;
}

void KQSSetDlg::UpdateRelationState() {
    if (plat::Window* box = GetDlgItem(kRelationId))
        box->EnableWindow(GetCheckedRadio(kFiveLevelId, kTenLevelId) == kFiveLevelId ? TRUE : FALSE);
}

BOOL KQSSetDlg::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = static_cast<UINT>(wp & 0xFFFF);
    // The base handler runs first, so the radio state read below includes whatever it changed.
    const BOOL r = plat::Dialog::OnCommand(wp, lp);
    if (id == kFiveLevelId || id == kTenLevelId) UpdateRelationState();
    return r;
}

void KQSSetDlg::OnOK() {
    g_KQS_Use10 = GetCheckedRadio(kFiveLevelId, kTenLevelId) == kTenLevelId ? 1 : 0;
    // Read even while the box is disabled: ticking it and then choosing ten levels stores 1 for
    // both options.
    g_KQS_RelationGP = IsChecked(kRelationId) == BST_CHECKED ? 1 : 0;
    const std::string ini = plat::JoinPath(g_HomePath, "user.ini");
    plat::WriteProfileString(ini, "Other", "KQS_Use10", g_KQS_Use10 ? "1" : "0");
    plat::WriteProfileString(ini, "Other", "KQS_RelationGP", g_KQS_RelationGP ? "1" : "0");
    plat::Dialog::OnOK();
}
