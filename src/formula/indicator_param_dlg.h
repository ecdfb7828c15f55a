#pragma once
// 指标参数调整 (dialog 501): the parameter panel of one formula at one
// parameter set; what is typed goes into the formula's record at once (within
// each range), 关闭 takes over the boxes; 删除指示 (signal sets only) hands the
// owner a Delete key.
#include <memory>
#include <string>

#include "formula/desc_form_dlg.h"

#include "platform/dialog.h"

class CIndicatorParamDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 501;
    static constexpr UINT kDeleteId = 1624;
    static constexpr UINT kPanelId = 1409;  // the panel's placeholder

    explicit CIndicatorParamDlg(plat::Window* parent = nullptr);
    ~CIndicatorParamDlg() override;

    // Before DoModal: the formula (engine type and number), the set, the owner.
    void SetIndicator(int type, int number, int paramSet, plat::Window* owner);
    // The parameter panel (while the dialog is open).
    CDescFormDlg* Panel() const { return panel_.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    int type_ = 0, number_ = -1, paramSet_ = 5;
    plat::Window* owner_ = nullptr;
    std::unique_ptr<CDescFormDlg> panel_;
};

// Runs the dialog; answers whether the formula was found (and the dialog shown).
bool RunIndicatorParamDlg(plat::Window* owner, int type, int number, int paramSet);

