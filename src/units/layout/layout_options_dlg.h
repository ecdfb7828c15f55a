#pragma once
// 版面操作选项: how the list units of a custom layout drive their group
// (user.ini [CustomPad] SingleClick): 0 a double click chooses the row's
// instrument; 1 a single click chooses it and a double click opens the
// instrument's own screen; 2 as 1, and moving the selection by keys chooses
// too, Enter opens the instrument's own screen. IDOK stores the choice.
#include "platform/dialog.h"

class LayoutOptionsDlg : public plat::Dialog {
public:
    static constexpr UINT kFirstRadio = 1960;
    explicit LayoutOptionsDlg(plat::Window* parent = nullptr);
    int choice = 2;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
