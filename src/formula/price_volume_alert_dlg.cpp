#include "formula/price_volume_alert_dlg.h"

#include <cstdio>
#include <cstdlib>

#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/text.h"

namespace {

plat::DialogTemplate AlertTemplate() {
    using D = PriceVolumeAlertDlg;
    plat::DialogTemplate t;
    t.caption = "修改价量条件预警";
    t.size = plat::Size{320, 250};
    t.AddStatic(D::kNameId, "", plat::Rect{12, 10, 308, 28});
    t.AddStatic(0, "上破价", plat::Rect{12, 38, 100, 56});
    t.AddEdit(D::kUpperId, plat::Rect{110, 36, 220, 58});
    t.AddStatic(0, "下破价", plat::Rect{12, 66, 100, 84});
    t.AddEdit(D::kLowerId, plat::Rect{110, 64, 220, 86});
    t.AddCheck(D::kFlag1Id, "上破价有效", plat::Rect{12, 94, 150, 112});
    t.AddCheck(D::kFlag2Id, "下破价有效", plat::Rect{160, 94, 300, 112});
    t.AddCheck(D::kMaId, "均线预警", plat::Rect{12, 118, 150, 136});
    t.AddStatic(0, "折溢(%)", plat::Rect{12, 146, 100, 164});
    t.AddEdit(D::kPremiumId, plat::Rect{110, 144, 220, 166});
    t.AddStatic(0, "换手(%)", plat::Rect{12, 174, 100, 192});
    t.AddEdit(D::kTurnoverId, plat::Rect{110, 172, 220, 194});
    t.AddButton(D::kDeleteId, "删除", plat::Rect{12, 212, 92, 238});
    t.AddOkCancel();
    return t;
}

std::string Fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

}  // namespace

PriceVolumeAlertDlg::PriceVolumeAlertDlg(plat::Window* parent, int index, const PriceVolumeAlertValues& v, int m1,
                                         int m2)
    : plat::Dialog(AlertTemplate(), parent), runningIndex(index), values(v), mode1(m1), mode2(m2) {
    OnCommandId(kDeleteId, BN_CLICKED, [this] {
        deleteRequested = true;
        EndDialog(IDCANCEL);
    });
}

BOOL PriceVolumeAlertDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetStockByIndex(runningIndex) : nullptr;
    if (r) SetItemText(kNameId, std::string(r->code) + " " + plat::GbkToUtf8(r->name));
    SetItemText(kUpperId, Fixed(values.upperPrice, 2));
    SetItemText(kLowerId, Fixed(values.lowerPrice, 2));
    CheckItem(kFlag1Id, values.editFlag1 ? BST_CHECKED : BST_UNCHECKED);
    CheckItem(kFlag2Id, values.editFlag2 ? BST_CHECKED : BST_UNCHECKED);
    CheckItem(kMaId, values.maAlert ? BST_CHECKED : BST_UNCHECKED);
    SetItemText(kPremiumId, Fixed(values.premiumPercent, 2));
    SetItemText(kTurnoverId, Fixed(values.turnoverPercent, 2));
    return TRUE;
}

void PriceVolumeAlertDlg::OnOK() {
    values.upperPrice = static_cast<float>(Number(GetItemText(kUpperId)));
    values.lowerPrice = static_cast<float>(Number(GetItemText(kLowerId)));
    values.editFlag1 = IsChecked(kFlag1Id) == BST_CHECKED ? 1 : 0;
    values.editFlag2 = IsChecked(kFlag2Id) == BST_CHECKED ? 1 : 0;
    values.maAlert = IsChecked(kMaId) == BST_CHECKED ? 1 : 0;
    values.premiumPercent = Number(GetItemText(kPremiumId));
    values.turnoverPercent = Number(GetItemText(kTurnoverId));
    plat::Dialog::OnOK();
}
