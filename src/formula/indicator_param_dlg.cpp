#include "formula/indicator_param_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formula/formula_engine.h"
#include "libs/calc/calc_interface.h"
#include "platform/ctl_basic.h"
#include "platform/messages.h"
#include "platform/text.h"


namespace {

constexpr int kRowHeight = 26;

calc::tag_INDEXINFO* Record(int type, int number) {
    return g_pFormulaCalc && number >= 0 ? g_pFormulaCalc->GetIndexInfo(type, number) : nullptr;
}

std::string Field(const char* f, std::size_t n) { return plat::GbkToUtf8(std::string(f, strnlen(f, n))); }

std::string Number(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

// Rows for the parameters the formula has (at least one row of space).
plat::DialogTemplate ParamTemplate(int rows) {
    using D = CIndicatorParamDlg;
    rows = std::clamp(rows, 1, D::kMaxRows);
    plat::DialogTemplate t;
    const int h = 20 + rows * kRowHeight + 50;
    t.size = plat::Size{360, h};
    for (int i = 0; i < rows; ++i) {
        const int y = 16 + i * kRowHeight;
        t.AddStatic(static_cast<UINT>(D::kFirstValueId + 100 + i), "", plat::Rect{14, y + 3, 110, y + 21});
        t.AddEdit(static_cast<UINT>(D::kFirstValueId + i), plat::Rect{116, y, 200, y + 22}, ES_AUTOHSCROLL);
        t.AddStatic(static_cast<UINT>(D::kFirstValueId + 200 + i), "", plat::Rect{208, y + 3, 350, y + 21});
    }
    t.AddButton(D::kDeleteId, "删除指示", plat::Rect{110, h - 36, 200, h - 10});
    t.AddDefButton(IDOK, "关闭", plat::Rect{250, h - 36, 340, h - 10});
    return t;
}

}  // namespace

CIndicatorParamDlg::CIndicatorParamDlg(plat::Window* parent) : plat::Dialog(ParamTemplate(1), parent) {}

void CIndicatorParamDlg::SetIndicator(int type, int number, int paramSet, plat::Window* owner) {
    type_ = type;
    number_ = number;
    paramSet_ = paramSet >= 0 && paramSet < calc::kParamSets ? paramSet : 5;
    owner_ = owner;
    const calc::tag_INDEXINFO* info = Record(type, number);
    SetTemplate(ParamTemplate(info ? info->paramCount : 1));
}

BOOL CIndicatorParamDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    const calc::tag_INDEXINFO* info = Record(type_, number_);
    if (!info) return TRUE;
    const std::string acronym = Field(info->acronym, sizeof info->acronym);
    SetWindowText("[" + acronym + (type_ == 2 ? "]交易系统指示参数调整" : type_ == 3 ? "]五彩K线指示参数调整" : "]指标参数调整"));
    ShowItem(kDeleteId, type_ == 2 || type_ == 3);
    const int n = std::min<int>(info->paramCount, kMaxRows);
    for (int i = 0; i < kMaxRows; ++i) {
        const bool shown = i < n;
        for (UINT id : {kFirstValueId + 100 + i, kFirstValueId + i, kFirstValueId + 200 + i}) ShowItem(static_cast<UINT>(id), shown);
        if (!shown) continue;
        const calc::tag_INDEXPARAM& p = info->params[i];
        SetItemText(static_cast<UINT>(kFirstValueId + 100 + i), Field(p.name, sizeof p.name));
        SetItemText(static_cast<UINT>(kFirstValueId + i), Number(p.value[paramSet_]));
        SetItemText(static_cast<UINT>(kFirstValueId + 200 + i), "(" + Number(p.minValue) + "-" + Number(p.maxValue) + ")");
    }
    return TRUE;
}

void CIndicatorParamDlg::OnOK() {
    if (calc::tag_INDEXINFO* info = Record(type_, number_)) {
        for (int i = 0; i < std::min<int>(info->paramCount, kMaxRows); ++i) {
            const std::string text = GetItemText(static_cast<UINT>(kFirstValueId + i));
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            // What is not a number keeps the old value; a number outside the range
            // goes to the nearer end.
            if (text.empty() || end == text.c_str()) continue;
            const float lo = info->params[i].minValue, hi = info->params[i].maxValue;
            float value = static_cast<float>(v);
            if (lo <= hi) value = std::clamp(value, lo, hi);
            info->params[i].value[paramSet_] = value;
        }
    }
    plat::Dialog::OnOK();
}

BOOL CIndicatorParamDlg::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == kDeleteId) {
        if (owner_ && owner_->IsWindow()) owner_->PostMessage(WM_KEYDOWN, VK_DELETE, 0);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

bool RunIndicatorParamDlg(plat::Window* owner, int type, int number, int paramSet) {
    if (!Record(type, number)) return false;
    CIndicatorParamDlg dlg(owner);
    dlg.SetIndicator(type, number, paramSet, owner);
    dlg.DoModal();
    return true;
}

