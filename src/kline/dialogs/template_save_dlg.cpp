/*
 * Saves the current indicator set as a named template, either as a new entry or over an existing
 * one. The dialog works on its own copy of the global template list: Save appends to both, while
 * OnOK changes the copy and then writes it back whole. SetCurrentTemplate must supply the record
 * before the dialog runs, and both paths store the list before closing.
 */
#include "kline/dialogs/template_save_dlg.h"

#include <algorithm>
#include <cstring>

#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/formatting.h"
#include "platform/msgbox.h"
#include "platform/notify.h"
#include "platform/ctl_basic.h"
#include "platform/text.h"

namespace {

constexpr UINT kExclamation = MB_ICONEXCLAMATION;

// Reads at most n bytes, so a field filled to its end without a terminating zero is handled too.
std::string Gbk(const char* field, std::size_t n) { return plat::GbkToUtf8(std::string(field, strnlen(field, n))); }

plat::DialogTemplate SaveTemplate() {
    using D = CTemplateSaveDlg;
    plat::DialogTemplate t;
    t.caption = "另存为指标模板";
    t.size = plat::Size{430, 300};
    t.AddList(D::kListId, plat::Rect{10, 10, 420, 216}, WS_VSCROLL | WS_BORDER | LBS_NOTIFY);
    t.AddStatic(0xFFFF, "模板名称：", plat::Rect{10, 230, 80, 250});
    t.AddEdit(D::kNameId, plat::Rect{84, 226, 260, 250}, ES_AUTOHSCROLL);
    t.AddCheck(D::kBindPeriodId, "绑定周期", plat::Rect{272, 228, 360, 250});
    t.AddButton(D::kSaveId, "保存", plat::Rect{150, 264, 230, 290});
    // Replacing carries IDOK and so runs OnOK; saving has its own id, which OnCommand picks out.
    t.AddButton(IDOK, "替换", plat::Rect{240, 264, 320, 290});
    t.AddButton(IDCANCEL, "取消", plat::Rect{330, 264, 410, 290});
    return t;
}

}  // namespace

CTemplateSaveDlg::CTemplateSaveDlg(plat::Window* parent) : plat::Dialog(SaveTemplate(), parent) {
    packCount = std::clamp(g_PriPackCount, 0, kMaxIndicatorTemplates);
    std::memcpy(packs, g_PriPacks, sizeof packs);
}

// The first indicator is the main one and the rest are the sub ones, each followed by a comma.
// With a count of 1 or less the sub part reads 无.
std::string CTemplateSaveDlg::RowText(int i) const {
    const IndicatorTemplateRecord& r = packs[i];
    std::string s = Gbk(r.name, sizeof r.name) + "  周期:" + GetPeriodName(r.period, "未绑定") + " 主:";
    s += r.count == 0 || r.indicators[0][0] == '\0' ? std::string("无") : Gbk(r.indicators[0], 32);
    s += " 副:";
    if (r.count <= 1) s += "无";
    for (int j = 1; j < r.count && j < 10; ++j) s += Gbk(r.indicators[j], 32) + ",";
    return s;
}

BOOL CTemplateSaveDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    CheckItem(kBindPeriodId, BST_CHECKED);
    Fill(-1);
    return TRUE;
}

// The list is not sorted, so row i is packs[i], and OnOK relies on that when it uses the selection
// as an index. A select of -1 leaves no row chosen.
void CTemplateSaveDlg::Fill(int select) {
    ClearItems(kListId);
    for (int i = 0; i < packCount; ++i) AddItemString(kListId, RowText(i), i);
    if (select >= 0 && select < packCount) SetItemSel(kListId, select);
}

void CTemplateSaveDlg::Save() {
    if (IsChecked(kBindPeriodId) != BST_CHECKED) current_.period = -1;
    std::string name = GetItemText(kNameId);
    TrimCString(name);
    if (name.empty()) {
        ShowMessage(GetSafeHwnd(), "请输入新增的模板名称!", kExclamation);
        return;
    }
    // Cut to one byte less than the field, so the zeroed field keeps its terminator.
    const std::string gbk = plat::Utf8ToGbkCut(name, sizeof current_.name - 1);
    std::memset(current_.name, 0, sizeof current_.name);
    std::memcpy(current_.name, gbk.data(), gbk.size());
    // The search uses the cut name, the form in which it would be stored, so two long names that
    // differ only after the cut count as the same.
    const int existing = FindIndicatorTemplate(current_.name);
    if (existing >= 0) {
        // The same name: replacing it asks first.
        SetItemSel(kListId, existing);
        OnOK();
        return;
    }
    if (packCount >= kMaxIndicatorTemplates || g_PriPackCount >= kMaxIndicatorTemplates) {
        const std::string text = "最多允许建立" + std::to_string(kMaxIndicatorTemplates) + "个模板!\r\n请使用模板管理功能整理!";
        ShowMessage(GetSafeHwnd(), text.c_str(), kExclamation);
        return;
    }
    // Both lists grow together, which is why both counts were checked against the limit.
    packs[packCount++] = current_;
    g_PriPacks[g_PriPackCount++] = current_;
    SaveIndicatorTemplates();
    EndDialog(IDOK);
}

void CTemplateSaveDlg::OnOK() {
    const int sel = GetItemSel(kListId);
    if (sel < 0 || sel >= packCount) {
        ShowMessage(GetSafeHwnd(), "请在列表中选中要替换的模板!", kExclamation);
        return;
    }
    if (ShowMessage(GetSafeHwnd(), "确定要替换吗?", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (IsChecked(kBindPeriodId) != BST_CHECKED) current_.period = -1;
    IndicatorTemplateRecord replaced = current_;
    // The replaced entry keeps its old name; only the contents and the period come from the
    // current template.
    std::memcpy(replaced.name, packs[sel].name, sizeof replaced.name);
    packs[sel] = replaced;
    Fill(sel);
    // Copies the whole array, not just the used entries, and then the count that goes with it.
    std::memcpy(g_PriPacks, packs, sizeof packs);
    g_PriPackCount = packCount;
    SaveIndicatorTemplates();
    SaveIndicatorBindings();
    plat::Dialog::OnOK();
}

BOOL CTemplateSaveDlg::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == kSaveId) {
        Save();
        return TRUE;
    }
    // A double click on a row selects it first, so it acts as the replace button and still asks
    // for confirmation.
    if (LOWORD(wp) == kListId && HIWORD(wp) == LBN_DBLCLK) {
        OnOK();
        return TRUE;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

// True after a new entry as well as after a replacement, since both end with IDOK.
bool RunTemplateSaveDlg(plat::Window* owner, const IndicatorTemplateRecord& record) {
    CTemplateSaveDlg dlg(owner);
    dlg.SetCurrentTemplate(record);
    return dlg.DoModal() == IDOK;
}
