#pragma once
// "基金持股": mode 0 the instruments a fund holds, mode 1 the funds that hold
// an instrument among their top ten. The fund-holding table is not loaded yet:
// the list shows its columns and no rows.
#include <string>

#include "platform/dialog.h"

class FundHoldingDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 798;
    static constexpr UINT kListId = 1001, kCaptionId = 1002;

    FundHoldingDlg(plat::Window* parent, int mode, std::string code, std::string caption);
    int mode;
    std::string code;
    std::string caption;

protected:
    BOOL OnInitDialog() override;
};
