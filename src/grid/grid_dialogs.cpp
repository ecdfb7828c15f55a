/*
 * Builds two settings dialogs from templates laid out in code and asks one yes-or-no question. The
 * radios of a dialog have consecutive ids, so a choice is the checked id minus kFirstRadio. The
 * weighting dialog reads and writes g_GridHZType itself, while the ranking dialog takes and leaves
 * its value in `choice` for the caller. Cancelling changes neither.
 */
#include "grid/grid_dialogs.h"

#include "core/message_box.h"
#include "core/user_options.h"
#include "controls/draw_helper.h"

BOOL ConfirmAutoPageTurn(plat::Window* view) {
    const std::string text = FormatDrawText("您确认自动换页吗?(换页间隔:%d秒)", g_AutoPageTime);
    return ShowMessage(view ? view->GetSafeHwnd() : nullptr, text.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK
               ? TRUE
               : FALSE;
}

namespace {
plat::DialogTemplate WeightTemplate() {
    plat::DialogTemplate t;
    t.caption = "统计参数设置";
    t.size = plat::Size{240, 150};
    t.AddGroupBox(0xFFFF, "平均值权重设定", plat::Rect{10, 8, 230, 108});
    t.AddRadio(StatWeightDlg::kFirstRadio, "相等权重(算术平均)", plat::Rect{24, 28, 220, 46}, true);
    t.AddRadio(StatWeightDlg::kFirstRadio + 1, "流通市值", plat::Rect{24, 52, 220, 70}, false);
    t.AddRadio(StatWeightDlg::kFirstRadio + 2, "总市值", plat::Rect{24, 76, 220, 94}, false);
    t.AddOkCancel();
    return t;
}
}  // namespace

StatWeightDlg::StatWeightDlg(plat::Window* parent) : plat::Dialog(WeightTemplate(), parent) {}

BOOL StatWeightDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // A stored value above 2 has no radio and is shown as equal weights; the global itself changes
    // in OnOK.
    choice = g_GridHZType <= 2 ? g_GridHZType : 0;
    CheckRadio(kFirstRadio, kFirstRadio + 2, kFirstRadio + static_cast<UINT>(choice));
    return TRUE;
}

void StatWeightDlg::OnOK() {
    const UINT checked = GetCheckedRadio(kFirstRadio, kFirstRadio + 2);
    // Id 1855 gives 1855 - 1853 = 2, total market value; with no radio checked the result is 0.
    choice = checked ? static_cast<int>(checked - kFirstRadio) : 0;
    g_GridHZType = static_cast<std::uint16_t>(choice);
    plat::Dialog::OnOK();
}

namespace {
plat::DialogTemplate RankingTemplate() {
    static constexpr const char* kLayouts[8] = {"3行3列", "2行2列", "1行2列", "1行3列",
                                                "1行4列", "1行5列", "1行6列", "2行3列"};
    plat::DialogTemplate t;
    t.caption = "综合排名设置";
    t.size = plat::Size{258, 190};
    t.AddGroupBox(0xFFFF, "版面布局", plat::Rect{10, 8, 248, 140});
    for (int i = 0; i < 8; ++i) {
        // Two columns, filled row by row: i = 5 lands at x = 24 + 110 = 134, y = 28 + 2 * 26 = 80.
        const int x = 24 + (i % 2) * 110, y = 28 + (i / 2) * 26;
        t.AddRadio(RankingLayoutDlg::kFirstRadio + static_cast<UINT>(i), kLayouts[i], plat::Rect{x, y, x + 100, y + 18},
                   i == 0);
    }
    t.AddOkCancel();
    return t;
}
}  // namespace

RankingLayoutDlg::RankingLayoutDlg(plat::Window* parent) : plat::Dialog(RankingTemplate(), parent) {}

BOOL RankingLayoutDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // A caller's value outside 0 .. 7 would name an id beyond the eight radios.
    if (choice < 0 || choice > 7) choice = 1;
    CheckRadio(kFirstRadio, kFirstRadio + 7, kFirstRadio + static_cast<UINT>(choice));
    return TRUE;
}

void RankingLayoutDlg::OnOK() {
    const UINT checked = GetCheckedRadio(kFirstRadio, kFirstRadio + 7);
    // With nothing checked the earlier choice stays.
    if (checked) choice = static_cast<int>(checked - kFirstRadio);
    plat::Dialog::OnOK();
}
