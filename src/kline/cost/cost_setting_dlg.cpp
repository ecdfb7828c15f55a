/*
 * Runs the settings dialog on a working copy of the settings record. Opening it reads the stored
 * record or takes the defaults, and fills the controls from it. One list box serves both tabs and
 * is refilled from the record when the tab changes, while adding and deleting edit the record's
 * arrays at once. Only OK checks the decay, completes the record and writes it to the file.
 */
#include "kline/cost/cost_setting_dlg.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/message_box.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_tab.h"
#include "platform/msgbox.h"

namespace {

constexpr UINT kLabelId = 0xFFFF;
constexpr const char* kTabTexts[2] = {"远期成本分布", "近期成本分布"};
constexpr const char* kItemFormats[2] = {"%d天前成本", "%d天内成本"};

// The tab control is only a strip 24 units high; the list below it is a separate control shared by
// both tabs, which is why a tab change has to refill it.
plat::DialogTemplate CostSettingTemplate() {
    using D = CCostSettingDlg;
    plat::DialogTemplate t;
    t.caption = "成本分布设置";
    t.size = plat::Size{300, 264};
    t.AddGroupBox(kLabelId, "成本算法", plat::Rect{10, 6, 290, 54});
    t.AddRadio(D::kAverageId, "平均分布", plat::Rect{24, 26, 130, 44}, true);
    t.AddRadio(D::kTriangularId, "三角形分布", plat::Rect{150, 26, 270, 44}, false);
    t.AddStatic(kLabelId, "历史换手衰减系数", plat::Rect{10, 66, 134, 84});
    t.AddEdit(D::kDecayId, plat::Rect{138, 63, 210, 85});
    t.Add(plat::kind::Tab, D::kTabId, "", WS_TABSTOP, plat::Rect{10, 96, 290, 120});
    t.AddList(D::kListId, plat::Rect{10, 120, 196, 224});
    t.AddEdit(D::kPeriodId, plat::Rect{206, 126, 290, 148}, ES_NUMBER);
    t.AddButton(D::kAddId, "加入", plat::Rect{206, 154, 290, 176});
    t.AddButton(D::kDeleteId, "删除", plat::Rect{206, 182, 290, 204});
    t.AddDefButton(IDOK, "确定", plat::Rect{124, 234, 204, 256});
    t.AddButton(IDCANCEL, "取消", plat::Rect{210, 234, 290, 256});
    return t;
}

// Tab 0 with 40 days gives "40天前成本". The buffer has room for the longest int, 11 characters, plus
// the 12 UTF-8 bytes of the text.
std::string ItemText(int tab, int days) {
    char buf[32];
    std::snprintf(buf, sizeof buf, kItemFormats[tab], days);
    return buf;
}

// A decimal number filling the whole text; false for anything else.
bool ParseFloat(const std::string& text, float* out) {
    // Since strtof stops at the first character it cannot use, the rest must be checked: "1.5 "
    // passes, "1.5x" and an empty text do not.
    const char* s = text.c_str();
    char* end = nullptr;
    const float v = std::strtof(s, &end);
    if (end == s) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    *out = v;
    return true;
}

}  // namespace

CCostSettingDlg::CCostSettingDlg(plat::Window* parent) {
    SetTemplate(CostSettingTemplate());
    SetParentWindow(parent);
    OnCommandId(kAddId, BN_CLICKED, [this] { OnAdd(); });
    OnCommandId(kDeleteId, BN_CLICKED, [this] { OnDelete(); });
    // Nothing needs saving before the refill, because OnAdd and OnDelete have already put their
    // changes into the record.
    OnNotifyId(kTabId, TCN_SELCHANGE, [this](plat::NmHdr&) -> LRESULT {
        FillList();
        return 0;
    });
}

// Both helpers return access into the record itself, so callers edit it in place. Any tab other
// than 1 means the far list.
std::int16_t* CCostSettingDlg::Days(CbSetRecord& r, int tab) { return tab == 1 ? r.nearDays : r.farDays; }
std::int16_t& CCostSettingDlg::Count(CbSetRecord& r, int tab) { return tab == 1 ? r.nearCount : r.farCount; }

int CCostSettingDlg::Tab() const { return GetItemSel(kTabId) == 1 ? 1 : 0; }

BOOL CCostSettingDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // 1.
    if (auto* list = ItemAs<plat::ListBox>(kListId)) list->SetItemHeight(0, kItemHeight);
    // 2.
    if (!ReadCbSet(&record)) record = DialogDefaultCbSet();
    // 3.
    spread = record.spread;
    decay = record.decay;
    // Any stored spread other than 0 shows as triangular, and OnOK then stores it as 1.
    CheckRadio(kAverageId, kTriangularId, spread == 0 ? kAverageId : kTriangularId);
    char buf[32];
    // The six significant digits of %g hide the float's rounding: 0.7f widens to 0.699999988 but
    // is shown as 0.7.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(decay));
    SetItemText(kDecayId, buf);
    SetItemInt(kPeriodId, period);
    // 4.
    if (auto* tab = ItemAs<plat::TabControl>(kTabId)) {
        tab->InsertItem(0, kTabTexts[0]);
        tab->InsertItem(1, kTabTexts[1]);
        tab->SetCurSel(0);
    }
    // 5.
    FillList();
    return TRUE;
}

void CCostSettingDlg::FillList() {
    const int tab = Tab();
    ClearItems(kListId);
    const int n = CbSetCount(Count(record, tab));
    const std::int16_t* days = Days(record, tab);
    // The day count travels as the row's item data, so OnAdd and OnDelete compare numbers and need
    // not parse the row text.
    for (int k = 0; k < n; ++k) AddItemString(kListId, ItemText(tab, days[k]), days[k]);
    if (n > 0) SetItemSel(kListId, 0);
}

void CCostSettingDlg::OnAdd() {
    const int tab = Tab();
    // 1. Text that is no number, or a period out of range, adds nothing.
    bool ok = false;
    const int value = GetItemInt(kPeriodId, &ok);
    // 2.
    if (ItemCount(kListId) >= kCostPeriods) {
        // The full list is reported before the input is judged, so with six rows even an invalid
        // number brings up this message.
        ShowMessage(hwnd(), "每种类型最多只能有6个!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // 3.
    if (!ok || value < kMinPeriod || value > kMaxPeriod) return;
    period = value;
    // 4.
    for (int k = 0; k < ItemCount(kListId); ++k)
        if (ItemData(kListId, k) == period) {
            ShowMessage(hwnd(), "不要重复用一个参数!", MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    // 5. Appended to the record; shown below the selected item.
    std::int16_t& count = Count(record, tab);
    const int n = CbSetCount(count);
    // Guards the array write by the record's own count; the earlier check counted the rows of the
    // list box.
    if (n >= kCostPeriods) return;
    Days(record, tab)[n] = static_cast<std::int16_t>(period);
    count = static_cast<std::int16_t>(n + 1);
    auto* list = ItemAs<plat::ListBox>(kListId);
    if (!list) return;
    // Row order and record order can differ. With 5 and 20 listed and 5 selected, adding 10 shows
    // 5, 10, 20 but stores 5, 20, 10, and the next refill shows the stored order.
    const int at = list->GetCurSel() >= 0 ? list->GetCurSel() + 1 : 0;
    const int index = list->InsertItem(at, ItemText(tab, period), period);
    list->SetCurSel(index);
}

void CCostSettingDlg::OnDelete() {
    auto* list = ItemAs<plat::ListBox>(kListId);
    if (!list || list->GetCount() < 1) return;
    const int sel = list->GetCurSel();
    if (sel < 0) return;
    const int tab = Tab();
    const int days = static_cast<int>(list->GetItemData(sel));
    std::int16_t& count = Count(record, tab);
    std::int16_t* list6 = Days(record, tab);
    const int n = CbSetCount(count);
    // The entry is found by its days, not by the row index, because the two orders can differ.
    // Deleting 10 from 5, 10, 20 moves 20 down, clears the last place and leaves 5, 20, 0 with a
    // count of 2.
    for (int k = 0; k < n; ++k)
        if (list6[k] == days) {
            for (int j = k; j + 1 < n; ++j) list6[j] = list6[j + 1];
            list6[n - 1] = 0;
            count = static_cast<std::int16_t>(n - 1);
            break;
        }
    list->DeleteItem(sel);
    if (sel > 0) list->SetCurSel(sel - 1);
}

void CCostSettingDlg::OnOK() {
    // 1.
    float value = 0;
    const bool ok = ParseFloat(GetItemText(kDecayId), &value);
    // 2.
    if (!ok || value < 0.1f || value > 10.0f) {
        // Returning without the base OnOK keeps the dialog open and the file unwritten. Both
        // limits are accepted: the text "0.1" parses to the same float as 0.1f.
        ShowMessage(hwnd(), "衰减系数不能超出0.1～10之间!", MB_OK | MB_ICONERROR);
        return;
    }
    decay = value;
    spread = GetCheckedRadio(kAverageId, kTriangularId) == kAverageId ? 0 : 1;
    // 3.
    record.decay = decay;
    record.spread = spread;
    // The dialog has no controls for these three fields; each OK sets them to the same values,
    // whatever was read from the file.
    record.word8 = 1;
    record.lowBand = 0.1f;
    record.highBand = 0.9f;
    // Places past the count are zeroed in both lists, so no leftover periods reach the file.
    for (int tab = 0; tab < 2; ++tab) {
        const int n = CbSetCount(Count(record, tab));
        Count(record, tab) = static_cast<std::int16_t>(n);
        for (int k = n; k < kCostPeriods; ++k) Days(record, tab)[k] = 0;
    }
    WriteCbSet(record);  // a failure leaves the file as it was; the unit still takes the record
    plat::Dialog::OnOK();
}
