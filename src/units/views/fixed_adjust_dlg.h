#pragma once
// 定点复权设置: the date the fixed-date adjustment starts from and its direction
// (前复权 or 后复权). OK stores both in the chart settings.
#include "platform/dialog.h"

class FixedAdjustDlg : public plat::Dialog {
public:
    static constexpr UINT kDateId = 1690;      // YYYYMMDD
    static constexpr UINT kForwardId = 1691;   // 前复权
    static constexpr UINT kBackwardId = 1692;  // 后复权
    explicit FixedAdjustDlg(plat::Window* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
