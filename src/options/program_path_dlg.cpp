/*
 * A small dialog whose public path member is both input and result: OnInitDialog copies it into
 * the edit, and OnOK copies the edit back before the base class ends the dialog. After a cancel,
 * path still holds what the constructor was given.
 */
#include "options/program_path_dlg.h"

namespace {
plat::DialogTemplate PathTemplate(const std::string& caption) {
    plat::DialogTemplate t;
    t.caption = caption.empty() ? "程序路径" : caption;
    t.size = plat::Size{380, 110};
    t.AddStatic(CProgramPathDlg::kPromptId, "", plat::Rect{12, 12, 368, 30});
    t.AddEdit(CProgramPathDlg::kPathId, plat::Rect{12, 34, 368, 56});
    t.AddOkCancel();
    return t;
}
}  // namespace

CProgramPathDlg::CProgramPathDlg(plat::Window* parent, std::string caption, std::string prompt, std::string p)
    : plat::Dialog(PathTemplate(caption), parent), path(std::move(p)), prompt_(std::move(prompt)) {}

BOOL CProgramPathDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kPromptId, prompt_);
    SetItemText(kPathId, path);
    return TRUE;
}

void CProgramPathDlg::OnOK() {
    path = GetItemText(kPathId);
    plat::Dialog::OnOK();
}
