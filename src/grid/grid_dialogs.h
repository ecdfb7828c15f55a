#pragma once
// Small dialogs of the quote grid: the automatic page-turn question and the
// weighting of the statistic rows.
#include "platform/dialog.h"

// "您确认自动换页吗?(换页间隔:%d秒)" with AutoPageTime; TRUE only for OK.
BOOL ConfirmAutoPageTurn(plat::Window* view);

// 统计参数设置: how the 平均值 row weighs the instruments (user.ini GridHZType):
// 0 equal weights, 1 circulating market value, 2 total market value.
class StatWeightDlg : public plat::Dialog {
public:
    static constexpr UINT kFirstRadio = 1853;  // 相等权重(算术平均), 流通市值, 总市值
    explicit StatWeightDlg(plat::Window* parent = nullptr);
    int choice = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// 综合排名设置 (dialog 631), its layout choice only: the radio index 0 .. 7 of
// "3行3列", "2行2列", "1行2列", "1行3列", "1行4列", "1行5列", "1行6列", "2行3列"
// (default 1). Set `choice` before DoModal; after IDOK it holds the one chosen.
// The boards' ranking kinds are the ranking unit's to offer.
class RankingLayoutDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 631;
    static constexpr UINT kFirstRadio = 1373;
    explicit RankingLayoutDlg(plat::Window* parent = nullptr);
    int choice = 1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
