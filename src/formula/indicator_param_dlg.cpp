/*
 * Runs a dialog around one parameter panel for a single formula. RunIndicatorParamDlg checks that
 * the formula exists, passes it to SetIndicator and starts the dialog; OnInitDialog then builds
 * the panel, and OnOK has it apply its boxes. The owner pointer serves both the panel and the
 * delete button, so it must outlive the dialog.
 */
#include "formula/indicator_param_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formula/desc_form_dlg.h"
#include "formula/formula_engine.h"
#include "formula/indicator_select_dlg.h"
#include "libs/calc/calc_interface.h"
#include "platform/ctl_basic.h"
#include "platform/messages.h"
#include "platform/text.h"


namespace {

// A negative number, the dialog's initial state, yields null without asking the engine.
calc::tag_INDEXINFO* Record(int type, int number) {
    return g_pFormulaCalc && number >= 0 ? g_pFormulaCalc->GetIndexInfo(type, number) : nullptr;
}

// Reads at most n bytes of a fixed GBK field, terminated or not, and converts them to UTF-8 for
// display.
std::string Field(const char* f, std::size_t n) { return plat::GbkToUtf8(std::string(f, strnlen(f, n))); }

plat::DialogTemplate ParamTemplate() {
    using D = CIndicatorParamDlg;
    plat::DialogTemplate t;
    t.size = plat::Size{380, 250};
    t.AddStatic(D::kPanelId, "", plat::Rect{10, 10, 370, 200});  // the parameter panel's place
    t.AddButton(D::kDeleteId, "删除指示", plat::Rect{150, 212, 250, 238});
    t.AddDefButton(IDOK, "关闭", plat::Rect{270, 212, 370, 238});
    return t;
}

}  // namespace

CIndicatorParamDlg::CIndicatorParamDlg(plat::Window* parent) : plat::Dialog(ParamTemplate(), parent) {}

CIndicatorParamDlg::~CIndicatorParamDlg() = default;

void CIndicatorParamDlg::SetIndicator(int type, int number, int paramSet, plat::Window* owner) {
    type_ = type;
    number_ = number;
    // A set outside 0..kParamSets-1 falls back to 5, the member's initial value.
    paramSet_ = paramSet >= 0 && paramSet < calc::kParamSets ? paramSet : 5;
    owner_ = owner;
}

BOOL CIndicatorParamDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    const calc::tag_INDEXINFO* info = Record(type_, number_);
    // Leaves before the panel is made, so panel_ stays null and the later handlers have to test
    // it.
    if (!info) return FALSE;
    panel_ = MakeParamPanel(*this, kPanelId, owner_);
    if (panel_) panel_->ShowIndicator(type_, number_, paramSet_, false, false, nullptr);
    const std::string acronym = Field(info->acronym, sizeof info->acronym);
    SetWindowText("[" + acronym + (type_ == 2 ? "]交易系统指示参数调整" : type_ == 3 ? "]五彩K线指示参数调整" : "]指标参数调整"));
    // Deleting is offered for engine types 2 and 3 only; an ordinary indicator has no such button.
    ShowItem(kDeleteId, type_ == 2 || type_ == 3);
    return TRUE;
}

void CIndicatorParamDlg::OnOK() {
    if (panel_) panel_->ApplyValues(nullptr);
    plat::Dialog::OnOK();
}

BOOL CIndicatorParamDlg::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == kDeleteId) {
        // Posted, not sent, so this handler closes the dialog without waiting for the owner to act
        // on the key. Ending with IDCANCEL bypasses OnOK, and the panel's boxes are not applied.
        if (owner_ && owner_->IsWindow()) owner_->PostMessage(WM_KEYDOWN, VK_DELETE, 0);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

bool RunIndicatorParamDlg(plat::Window* owner, int type, int number, int paramSet) {
    // Checked before the dialog is built, so false means that nothing was shown. The way the
    // dialog was closed does not affect the result.
    if (!Record(type, number)) return false;
    CIndicatorParamDlg dlg(owner);
    dlg.SetIndicator(type, number, paramSet, owner);
    dlg.DoModal();
    return true;
}

