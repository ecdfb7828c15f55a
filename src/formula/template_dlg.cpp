/*
 * Edits private copies of the template and binding tables and puts them back on OK. The
 * constructor takes the copies, each edit changes them and calls Fill, and OnOK copies them to the
 * globals before saving. A binding refers to its template by name, compared without case, so
 * deleting or renaming a template has to treat the bindings too. List rows and array slots share
 * the same numbers, which is why the list is rebuilt after each change. SetMode has to be called
 * before the dialog opens, since OnInitDialog lays out the controls by it.
 */
#include "formula/template_dlg.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/records.h"
#include "core/session_clock.h"
#include "platform/text.h"

namespace {

constexpr const char* kChooseRow = "请在列表中进行选择!";

plat::DialogTemplate MakeTemplate() {
    plat::DialogTemplate t;
    t.caption = "指标模板管理";
    t.size = plat::Size{420, 300};
    t.AddCombo(CIndicatorTemplateDlg::kTabId, plat::Rect{10, 8, 200, 120});
    t.AddList(CIndicatorTemplateDlg::kListId, plat::Rect{10, 34, 410, 220});
    t.AddEdit(CIndicatorTemplateDlg::kNameId, plat::Rect{10, 228, 160, 250});
    t.AddButton(CIndicatorTemplateDlg::kRenameId, "更名", plat::Rect{166, 228, 216, 250});
    t.AddButton(CIndicatorTemplateDlg::kDeleteId, "删除", plat::Rect{222, 228, 272, 250});
    t.AddButton(CIndicatorTemplateDlg::kUpId, "上移", plat::Rect{278, 228, 328, 250});
    t.AddButton(CIndicatorTemplateDlg::kDownId, "下移", plat::Rect{334, 228, 384, 250});
    t.AddOkCancel();
    return t;
}

std::string Gbk(const char* field, std::size_t size) { return plat::GbkFieldToUtf8(field, size); }

}  // namespace

// The copies date from construction, not from opening: a change made to the globals in between is
// overwritten by OK.
CIndicatorTemplateDlg::CIndicatorTemplateDlg(plat::Window* parent) : plat::Dialog(MakeTemplate(), parent) {
    std::memcpy(packs, g_PriPacks, sizeof(packs));
    packCount = g_PriPackCount;
    std::memcpy(bands, g_PriBands, sizeof(bands));
    bandCount = g_PriBandCount;
}

void CIndicatorTemplateDlg::SetMode(int /*saveMode*/, int bindMode) { bindMode_ = bindMode ? 1 : 0; }

// Indicator 0 is the main chart's, the others follow as a list, each with a comma. Three
// indicators MA, VOL and MACD give "主:MA 副:VOL,MACD,".
std::string CIndicatorTemplateDlg::TemplateRowText(int i) const {
    const IndicatorTemplateRecord& r = packs[i];
    std::string s = Gbk(r.name, sizeof r.name) + "  周期:" + GetPeriodName(r.period, "未绑定") + " 主:";
    s += r.count == 0 || r.indicators[0][0] == '\0' ? std::string("无") : Gbk(r.indicators[0], 32);
    s += " 副:";
    if (r.count <= 1) s += "无";
    for (int j = 1; j < r.count && j < 10; ++j) s += Gbk(r.indicators[j], 32) + ",";
    return s;
}

// "空" replaces the instrument when the store is absent or doesn't know the code; the binding
// itself is still listed and kept.
std::string CIndicatorTemplateDlg::BindingRowText(int i) const {
    const IndicatorBindingRecord& b = bands[i];
    std::string s = "空";
    if (g_pStockDataManager)
        if (const InstrumentRecord* r = g_pStockDataManager->GetStockByCode(b.code, b.market))
            s = Gbk(r->name, sizeof r->name) + "(" + Gbk(r->code, sizeof r->code) + ")";
    return s + "  " + Gbk(b.templateName, sizeof b.templateName);
}

BOOL CIndicatorTemplateDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetWindowText(bindMode_ ? "当前品种绑定到指标模板" : "指标模板管理");
    AddItemString(kTabId, "指标模板信息");
    // Bind mode gets no second entry, so tab_ stays 0 and a selected row is always a template, as
    // OnOK expects.
    if (!bindMode_) AddItemString(kTabId, "品种绑定信息");
    SetItemSel(kTabId, 0);
    for (UINT id : {kNameId, kRenameId, kDeleteId, kUpId, kDownId}) ShowItem(id, !bindMode_);
    Fill(0);
    return TRUE;
}

// The wanted row is clamped to the list: after deleting row 4 of five, row 3 is selected. The
// delete button is not switched here because it serves both tabs.
void CIndicatorTemplateDlg::Fill(int select) {
    ClearItems(kListId);
    const int n = tab_ == 0 ? packCount : bandCount;
    for (int i = 0; i < n; ++i) AddItemString(kListId, tab_ == 0 ? TemplateRowText(i) : BindingRowText(i), i);
    if (n > 0) SetItemSel(kListId, std::min(std::max(select, 0), n - 1));
    const bool templates = tab_ == 0 && !bindMode_;
    for (UINT id : {kNameId, kRenameId, kUpId, kDownId}) ShowItem(id, templates);
}

// Returns -1 after telling the user to choose a row; callers just leave.
int CIndicatorTemplateDlg::Selected() {
    const int sel = GetItemSel(kListId);
    if (sel < 0) ShowMessage(GetSafeHwnd(), kChooseRow, MB_ICONEXCLAMATION);
    return sel;
}

BOOL CIndicatorTemplateDlg::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = LOWORD(wp);
    const UINT code = HIWORD(wp);
    if (id == kTabId && code == CBN_SELCHANGE) {
        // No selection gives a negative number, taken as the first tab.
        tab_ = std::max(0, GetItemSel(kTabId));
        Fill(0);
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kDeleteId: Delete(); return TRUE;
        case kRenameId: Rename(); return TRUE;
        case kUpId: Move(-1); return TRUE;
        case kDownId: Move(1); return TRUE;
        default: break;
        }
    }
    return plat::Dialog::OnCommand(wp, lp);
}

void CIndicatorTemplateDlg::Delete() {
    const int sel = Selected();
    if (sel < 0) return;
    if (tab_ == 0) {
        // Packs the surviving bindings to the front. With bindings to A, B, A and template A
        // deleted, B moves to slot 0 and slots 1 and 2 are cleared. This has to come before the
        // template is removed, since it compares with packs[sel].name.
        int kept = 0;
        for (int i = 0; i < bandCount; ++i)
            if (strcasecmp(bands[i].templateName, packs[sel].name) != 0) bands[kept++] = bands[i];
        std::memset(bands + kept, 0, sizeof(IndicatorBindingRecord) * static_cast<std::size_t>(bandCount - kept));
        bandCount = kept;
        // With five templates and row 1 deleted, three records move down and slot 4 is cleared, so
        // no old record is left behind the count when OK copies the whole array.
        std::memmove(packs + sel, packs + sel + 1, sizeof(IndicatorTemplateRecord) * static_cast<std::size_t>(packCount - sel - 1));
        std::memset(&packs[--packCount], 0, sizeof(IndicatorTemplateRecord));
    } else {
        std::memmove(bands + sel, bands + sel + 1, sizeof(IndicatorBindingRecord) * static_cast<std::size_t>(bandCount - sel - 1));
        std::memset(&bands[--bandCount], 0, sizeof(IndicatorBindingRecord));
    }
    Fill(sel);
}

void CIndicatorTemplateDlg::Rename() {
    const int sel = Selected();
    if (sel < 0) return;
    std::string name = GetItemText(kNameId);
    TrimCString(name);
    if (name.empty()) {
        ShowMessage(GetSafeHwnd(), "请输入新的模板名称!", MB_ICONEXCLAMATION);
        return;
    }
    // Zero-filled and copied at full length below, so no tail of a longer old name remains.
    char gbk[32] = {};
    plat::CopyToGbkField(gbk, name);
    // The bindings are renamed first, while packs[sel].name still holds the old name they are
    // matched by.
    for (int i = 0; i < bandCount; ++i)
        if (strcasecmp(bands[i].templateName, packs[sel].name) == 0) std::memcpy(bands[i].templateName, gbk, 32);
    std::memcpy(packs[sel].name, gbk, 32);
    Fill(sel);
}

// Swaps with the neighbour and lets the selection follow; at either end nothing happens. Bindings
// go by name, so the new order doesn't touch them.
void CIndicatorTemplateDlg::Move(int by) {
    const int sel = Selected();
    if (sel < 0) return;
    const int to = sel + by;
    if (to < 0 || to >= packCount) return;
    std::swap(packs[sel], packs[to]);
    Fill(to);
}

void CIndicatorTemplateDlg::OnOK() {
    if (bindMode_) {
        const int sel = GetItemSel(kListId);
        if (sel < 0) {
            ShowMessage(GetSafeHwnd(), "请在列表中选中要绑定的模板!", MB_ICONEXCLAMATION);
            return;
        }
        // Returning here keeps the dialog open with the globals and files untouched.
        if (!context_ || bandCount >= kMaxIndicatorBindings) return;
        IndicatorBindingRecord& b = bands[bandCount++];
        std::memset(&b, 0, sizeof b);
        b.market = static_cast<std::int8_t>(context_->market);
        // Leaves the last byte of the field alone; the memset above made it the terminator.
        std::strncpy(b.code, context_->code, std::min(sizeof(b.code) - 1, sizeof(context_->code)));
        std::memcpy(b.templateName, packs[sel].name, sizeof b.templateName);
    }
    // The save calls take no arguments, so the globals have to be in place before them.
    std::memcpy(g_PriPacks, packs, sizeof(packs));
    g_PriPackCount = packCount;
    std::memcpy(g_PriBands, bands, sizeof(bands));
    g_PriBandCount = bandCount;
    SaveIndicatorTemplates();
    SaveIndicatorBindings();
    plat::Dialog::OnOK();
}
