#pragma once
// 指标参数调整 (dialog 501): the parameters of one formula at one parameter set,
// each with its range. 关闭 keeps what was typed (inside the range) in the
// formula's record; 删除指示 (signal sets only) hands the owner a Delete key.
#include <string>

#include "platform/dialog.h"

class CIndicatorParamDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 501;
    static constexpr UINT kDeleteId = 1624;
    static constexpr UINT kFirstValueId = 1410;  // one edit per parameter, in order
    static constexpr int kMaxRows = 16;

    explicit CIndicatorParamDlg(plat::Window* parent = nullptr);

    // Before DoModal: the formula (engine type and number), the set, the owner.
    void SetIndicator(int type, int number, int paramSet, plat::Window* owner);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    int type_ = 0, number_ = -1, paramSet_ = 5;
    plat::Window* owner_ = nullptr;
};

// Runs the dialog; answers whether the formula was found (and the dialog shown).
bool RunIndicatorParamDlg(plat::Window* owner, int type, int number, int paramSet);

