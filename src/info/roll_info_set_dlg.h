#pragma once
// 滚动资讯设置: which scrolling rows of the status bar are open. It answers IDOK
// only when an option changed (IDCANCEL otherwise), and then the options hold
// the new values. UI thread only.
#include "platform/dialog.h"

class RollInfoSetDlg : public plat::Dialog {
public:
    static constexpr UINT kFastRowId = 1711;
    static constexpr UINT kSlowRowId = 1712;

    explicit RollInfoSetDlg(plat::Window* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
