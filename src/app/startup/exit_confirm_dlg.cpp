/*
 * Records in choice which button ended the dialog. Both handlers set it before they end the dialog
 * with the same IDOK, so the caller has to read choice to tell them apart.
 */
#include "app/startup/exit_confirm_dlg.h"

namespace {

plat::DialogTemplate ExitTemplate() {
    using D = ExitConfirmDlg;
    plat::DialogTemplate t;
    t.caption = "退出确认";
    t.size = plat::Size{300, 110};
    t.AddStatic(D::kTextId, "您确定退出吗?请您选择:", plat::Rect{16, 18, 284, 40});
    t.AddDefButton(D::kExitId, "退出", plat::Rect{16, 64, 96, 90});
    t.AddButton(D::kReloginId, "重新登录", plat::Rect{110, 64, 190, 90});
    // IDCANCEL gets no handler here, so choice keeps its initial kCancel.
    t.AddButton(IDCANCEL, "取消", plat::Rect{204, 64, 284, 90});
    return t;
}

}  // namespace

ExitConfirmDlg::ExitConfirmDlg(plat::Window* parent) : plat::Dialog(ExitTemplate(), parent) {
    OnCommandId(kExitId, BN_CLICKED, [this] {
        choice = kExit;
        EndDialog(IDOK);
    });
    OnCommandId(kReloginId, BN_CLICKED, [this] {
        choice = kRelogin;
        EndDialog(IDOK);
    });
}
