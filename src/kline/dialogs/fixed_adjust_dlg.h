#pragma once
// 定点复权设置: the start date of fixed-date adjustment and its direction
// (前复权 or 后复权). OK stores both in the chart options.
#include <cstdint>

#include "platform/dialog.h"

class CFixedAdjustDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 689;
    static constexpr UINT kDateId = 1865, kForwardId = 1869, kBackwardId = 1870;
    static constexpr const char* kBadDate = "时间设置不合理!必要时请确认您本机的时间是否正确!";

    explicit CFixedAdjustDlg(plat::Window* parent = nullptr);

    std::int64_t date = 0;  // epoch seconds of the picked day
    int direction = -1;     // 0 前复权, 1 后复权

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// Runs the dialog modally (the analysis view's 33098); IDOK when it stored a choice.
INT_PTR RunFixedAdjustDlg(plat::Window* parent);
