/*
 * Lets the user choose how a list unit switches the instrument, as one of three radio buttons
 * whose offset from the first id is the setting itself. OnInitDialog takes the choice from
 * g_SingleClick, and OnOK stores it there; cancelling does not reach that code.
 */
#include "units/layout/layout_options_dlg.h"

#include <algorithm>

#include "core/user_options.h"

namespace {
plat::DialogTemplate OptionsTemplate() {
    plat::DialogTemplate t;
    t.caption = "版面操作选项";
    t.size = plat::Size{320, 150};
    t.AddGroupBox(0xFFFF, "列表单元切换品种", plat::Rect{10, 8, 310, 108});
    t.AddRadio(LayoutOptionsDlg::kFirstRadio, "双击切换品种", plat::Rect{24, 28, 300, 46}, true);
    t.AddRadio(LayoutOptionsDlg::kFirstRadio + 1, "单击切换品种,双击进入个股画面", plat::Rect{24, 52, 300, 70}, false);
    t.AddRadio(LayoutOptionsDlg::kFirstRadio + 2, "单击或键盘移动切换品种,回车进入个股画面", plat::Rect{24, 76, 300, 94},
               false);
    t.AddOkCancel();
    return t;
}
}  // namespace

LayoutOptionsDlg::LayoutOptionsDlg(plat::Window* parent) : plat::Dialog(OptionsTemplate(), parent) {}

BOOL LayoutOptionsDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Clamped because the value becomes a control id: 7 would name a button that does not exist.
    choice = std::clamp(g_SingleClick, 0, 2);
    CheckRadio(kFirstRadio, kFirstRadio + 2, kFirstRadio + static_cast<UINT>(choice));
    return TRUE;
}

void LayoutOptionsDlg::OnOK() {
    const UINT checked = GetCheckedRadio(kFirstRadio, kFirstRadio + 2);
    if (checked) choice = static_cast<int>(checked - kFirstRadio);
    g_SingleClick = choice;
    plat::Dialog::OnOK();
}
