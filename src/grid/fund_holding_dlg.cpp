#include "grid/fund_holding_dlg.h"

#include "platform/ctl_listview.h"

namespace {

plat::DialogTemplate HoldingTemplate() {
    plat::DialogTemplate t;
    t.caption = "基金持股";
    t.size = plat::Size{420, 300};
    t.AddStatic(FundHoldingDlg::kCaptionId, "", plat::Rect{10, 8, 410, 26});
    t.Add(plat::kind::ListView, FundHoldingDlg::kListId, "", LVS_REPORT, plat::Rect{10, 30, 410, 256});
    t.AddDefButton(IDCANCEL, "关闭", plat::Rect{330, 264, 410, 290});
    return t;
}

}  // namespace

FundHoldingDlg::FundHoldingDlg(plat::Window* parent, int m, std::string c, std::string text)
    : plat::Dialog(HoldingTemplate(), parent), mode(m), code(std::move(c)), caption(std::move(text)) {}

BOOL FundHoldingDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kCaptionId, caption);
    if (auto* list = ItemAs<plat::ListView>(kListId)) {
        list->InsertColumn(0, mode == 0 ? "品种" : "基金", LVCFMT_LEFT, 120);
        list->InsertColumn(1, "持股数", LVCFMT_RIGHT, 120);
        list->InsertColumn(2, "占净值比例", LVCFMT_RIGHT, 120);
    }
    return TRUE;
}
