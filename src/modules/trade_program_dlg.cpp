/*
 * Shows a list of program paths and keeps the chosen row. The rows are added once the window
 * exists, and OK reads the selection back before the base class closes the dialog.
 */
#include "modules/trade_program_dlg.h"

namespace {
plat::DialogTemplate ChoiceTemplate() {
    plat::DialogTemplate t;
    t.caption = "选择交易委托程序";
    t.size = plat::Size{360, 200};
    t.AddList(TradeProgramDlg::kListId, plat::Rect{12, 12, 348, 150});
    t.AddOkCancel();
    return t;
}
}  // namespace

TradeProgramDlg::TradeProgramDlg(plat::Window* parent, std::vector<std::string> list, int selected)
    : plat::Dialog(ChoiceTemplate(), parent), programs(std::move(list)), choice(selected) {}

BOOL TradeProgramDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    for (const std::string& p : programs) AddItemString(kListId, p);
    // An index outside the list, such as -1, selects row 0.
    SetItemSel(kListId, choice >= 0 && choice < static_cast<int>(programs.size()) ? choice : 0);
    return TRUE;
}

void TradeProgramDlg::OnOK() {
    choice = GetItemSel(kListId);
    plat::Dialog::OnOK();
}
