/*
 * Edits the two alert tables through one page class whose mode picks the table, plus a dialog for
 * a single formula record. The button handlers change g_AlertStocks or g_FormulaAlerts first and
 * then call Fill, which rebuilds the list control from the table. In instrument mode a row number
 * is the table index; in formula mode a row carries its slot number as item data. The dialog works
 * on its own copy of a record, and the page stores that copy in the slot, under lock_, after the
 * dialog ends with IDOK.
 */
#include "formula/alert_stock_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "blocks/select_stock_dlg.h"
#include "comm/main_frame_replies.h"
#include "controls/small_controls.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "formula/desc_form_dlg.h"
#include "formula/formula_engine.h"
#include "formula/indicator_select_dlg.h"
#include "formula/indicator_usage_dlg.h"
#include "formula/price_volume_alert_dlg.h"
#include "libs/calc/calc_interface.h"
#include "platform/ctl_listview.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace {

constexpr int kConditionType = 1;  // condition-screening formulas
const char* const kPeriodNames[] = {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线",
                                    "周线",  "月线",  "多分钟", "多日线", "季线",   "年线"};

std::string Field(const char* f, std::size_t n) { return plat::GbkToUtf8(std::string(f, strnlen(f, n))); }

// Gives null without an engine, for a negative number or for a number the engine has no entry for,
// so callers test the result before using it.
calc::tag_INDEXINFO* Formula(int number) {
    return g_pFormulaCalc && number >= 0 ? g_pFormulaCalc->GetIndexInfo(kConditionType, number) : nullptr;
}
int FormulaCount() { return g_pFormulaCalc ? g_pFormulaCalc->GetIndexNum(kConditionType) : 0; }

// A negative formulaIndex is what marks a slot as free: AddFormula searches for it and Fill passes
// over it. Period 5 is the 日线 entry of kPeriodNames.
void EmptySlot(FormulaAlertRecord& f) {
    f = FormulaAlertRecord{};
    f.formulaIndex = -1;
    f.period = 5;
}

std::string Price(float v) {
    // Written as a negated comparison so that a NaN shows as a dash too. 12.5 becomes "12.500",
    // padded on the left to seven characters.
    if (!(v > 0.0001f)) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%7.3f", static_cast<double>(v));
    return buf;
}
// Shows a value stored in hundredths of a percent: 250 reads 2.50. Zero, and values from the
// caller's limit upwards, count as not set and show as a dash.
std::string Threshold(std::uint16_t v, int below) {
    if (v < 1 || v >= below) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%7.2f", v * 0.01);
    return buf;
}
// The inverse of the 0.01 scaling in Modify. The added 0.51 rounds to the nearest hundredth and
// absorbs binary error: 1.15 times 100 can come out just under 115, and still gives 115. Both ends
// are bounded before the cast, because converting a double outside the 16-bit range is undefined;
// NaN and negative results become 0, large ones 65535.
std::uint16_t StoredHundredths(double percent) {
    const double v = percent * 100.0 + 0.51;
    if (!(v > 0)) return 0;
    return v >= 65535.0 ? 65535 : static_cast<std::uint16_t>(v);
}

// The read is bounded by the field size, so a code that fills its field without a final zero is
// still taken correctly.
std::string CodeOf(const AlertStockRecord& r) { return std::string(r.code, strnlen(r.code, sizeof r.code)); }
int IndexOf(const AlertStockRecord& r) {
    if (g_pStockDataManager == nullptr) return -1;
    // The record keeps the market as a signed byte. The cast brings back the unsigned value: a
    // market of 200 is stored as -56 and becomes 200 again.
    return g_pStockDataManager->GetIndexByCode(CodeOf(r).c_str(), static_cast<std::uint8_t>(r.market));
}
// Bounds the stored count by the table limit and by the vector's real size, so loops that run up
// to it stay inside g_AlertStocks; an empty vector gives 0.
int TableCount() { return std::clamp(g_AlertStockCount, 0, std::min<int>(kMaxAlertStocks, static_cast<int>(g_AlertStocks.size()))); }

plat::DialogTemplate FormulaAlertTemplate() {
    using D = CFormulaAlertDlg;
    plat::DialogTemplate t;
    t.caption = "公式条件预警设置";
    t.size = plat::Size{420, 330};
    t.AddStatic(0, "选股公式", plat::Rect{10, 14, 80, 32});
    t.AddCombo(D::kFormulaId, plat::Rect{84, 10, 330, 260});
    t.AddButton(D::kUsageId, "用法注释", plat::Rect{336, 10, 410, 34});
    t.AddStatic(0, "使用周期:", plat::Rect{10, 46, 80, 64});
    t.AddCombo(D::kPeriodId, plat::Rect{84, 42, 200, 260});
    t.AddGroupBox(0, "公式参数", plat::Rect{10, 74, 410, 262});
    // The panel's place: inside the frame, 4 pixels in and the top 10 lower
    // (the panel takes 2 more on each side).
    t.AddStatic(D::kFrameId, "", plat::Rect{12, 86, 408, 260});
    t.AddStatic(D::kNoteId, "", plat::Rect{10, 268, 410, 286});
    t.AddOkCancel();
    return t;
}

plat::DialogTemplate AbsWarnTemplate(int mode) {
    using P = CAbsWarnPage;
    plat::DialogTemplate t;
    t.caption = mode == 0 ? "预警品种" : "公式设置";
    t.size = plat::Size{520, 390};
    t.Add(plat::kind::ListView, P::kListId, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, plat::Rect{8, 8, 512, 320});
    t.AddButton(P::kAddId, "添加品种", plat::Rect{8, 328, 98, 354});
    t.AddButton(P::kModifyId, "修改设置", plat::Rect{104, 328, 194, 354});
    t.AddButton(P::kRemoveId, "移去品种", plat::Rect{200, 328, 290, 354});
    t.AddButton(P::kClearId, "清空列表", plat::Rect{296, 328, 386, 354});
    t.AddStatic(P::kHintId, "", plat::Rect{8, 362, 512, 382});
    return t;
}

}  // namespace

// ---------------------------------------------------------------------------
// 公式条件预警设置

CFormulaAlertDlg::CFormulaAlertDlg(const FormulaAlertRecord& r, bool edit, plat::Window* parent)
    : plat::Dialog(FormulaAlertTemplate(), parent), record(r), editMode(edit), note_(std::make_unique<ColorStatic>()) {
    note_->SetTextColor(RGB(240, 0, 0));
    // Ties the note's template item to note_, the object that carries the red text colour.
    for (plat::DialogItem& item : Template().items)
        if (item.id == kNoteId) item.object = note_.get();
    OnCommandId(kFormulaId, CBN_SELCHANGE, [this] {
        const int sel = GetItemSel(kFormulaId);
        // Choosing the current formula again changes nothing, so values already typed in the panel
        // are kept.
        if (sel < 0 || sel == record.formulaIndex) return;
        record.formulaIndex = sel;
        if (panel_) panel_->HideParamControls();
        ShowFormula();
    });
    OnCommandId(kPeriodId, CBN_SELCHANGE, [this] {
        const int sel = GetItemSel(kPeriodId);
        if (sel >= 0) record.period = sel;
        ShowFormula();
    });
    OnCommandId(kUsageId, BN_CLICKED, [this] {
        if (Formula(record.formulaIndex) == nullptr) return;
        CIndicatorUsageDlg usage(this);
        usage.SetIndicatorByNumber(kConditionType, record.formulaIndex, false);
        usage.DoModal();
    });
}

CFormulaAlertDlg::~CFormulaAlertDlg() = default;

// The third argument is the parameter set, fixed at 5 whatever period the record holds. The values
// shown are those of the record, passed in beside it.
void CFormulaAlertDlg::ShowFormula() {
    if (panel_ == nullptr || Formula(record.formulaIndex) == nullptr) return;
    float given[16];  // the record is packed: its floats are not aligned
    std::memcpy(given, record.params, sizeof given);
    panel_->ShowIndicator(kConditionType, record.formulaIndex, 5, false, true, given);
}

BOOL CFormulaAlertDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kNoteId, "注意：条件预警在下载的日线数据中进行,请确保数据完整");
    EnableItem(kFormulaId, !editMode);
    panel_ = MakeParamPanel(*this, kFrameId, this);
    if (panel_) panel_->HideParamControls();
    const int n = FormulaCount();
    // Each formula number gets a row, a blank one when the engine returns no entry. That keeps the
    // row equal to the formula number, which the selection handler stores straight into
    // record.formulaIndex.
    for (int i = 0; i < n; ++i) {
        const calc::tag_INDEXINFO* f = Formula(i);
        char text[160];
        std::snprintf(text, sizeof text, "%-8s - %-16s", f ? Field(f->acronym, sizeof f->acronym).c_str() : "",
                      f ? Field(f->fullName, sizeof f->fullName).c_str() : "");
        AddItemString(kFormulaId, text);
    }
    // A new record arrives with -1. It starts on the first formula, so the panel has something to
    // show and OnOK has a formula to accept.
    if (n > 0 && record.formulaIndex < 0) record.formulaIndex = 0;
    if (record.formulaIndex >= 0) SetItemSel(kFormulaId, record.formulaIndex);
    for (const char* p : kPeriodNames) AddItemString(kPeriodId, p);
    // Copied out first because std::clamp takes its arguments by reference and the record is
    // packed. The clamp keeps the selection within the twelve period names.
    const int period = record.period;
    SetItemSel(kPeriodId, std::clamp(period, 0, 11));
    ShowFormula();
    return TRUE;
}

void CFormulaAlertDlg::OnOK() {
    const calc::tag_INDEXINFO* f = Formula(record.formulaIndex);
    if (f == nullptr) return;  // a formula the engine does not know keeps the dialog open
    // Clearing the field and copying at most its size less one leaves the name terminated. The
    // bytes stay in GBK as the engine holds them, because Fill later finds the formula again by
    // this name.
    std::memset(record.name, 0, sizeof record.name);
    std::memcpy(record.name, f->acronym, std::min(sizeof record.name - 1, strnlen(f->acronym, sizeof f->acronym)));
    // Without a panel the array stays zero, so the record then gets zero parameters.
    float values[16] = {};
    if (panel_) panel_->ApplyValues(values);
    std::memcpy(record.params, values, sizeof values);
    plat::Dialog::OnOK();
}

// ---------------------------------------------------------------------------
// 预警品种 / 公式设置

CAbsWarnPage::CAbsWarnPage(int m, std::mutex* formulaLock)
    : plat::PropertyPage(AbsWarnTemplate(m)), mode(m), lock_(formulaLock) {
    OnCommandId(kAddId, BN_CLICKED, [this] {
        if (mode == 1) {
            AddFormula();
            return;
        }
        // Tested before the picker opens, so the user is not asked to choose instruments that
        // could not be stored.
        if (TableCount() >= kMaxAlertStocks) {
            ShowMessage(GetSafeHwnd(), "预警品种数太多，不能再添加!", MB_OK | MB_ICONINFORMATION);
            return;
        }
        std::vector<int> chosen;
        // The callback may return several instruments, while the built-in dialog yields one at
        // most. An empty choice means cancelled and leaves the table alone.
        if (chooseStocks) {
            chosen = chooseStocks();
        } else {
            CSelectStockDlg dlg(-1, this);
            if (dlg.DoModal() == IDOK && dlg.chosen >= 0) chosen.push_back(dlg.chosen);
        }
        if (!chosen.empty()) AddStocks(chosen);
    });
    OnCommandId(kModifyId, BN_CLICKED, [this] { Modify(); });
    OnCommandId(kRemoveId, BN_CLICKED, [this] { Remove(); });
    OnCommandId(kClearId, BN_CLICKED, [this] { Clear(); });
    OnNotifyId(kListId, NM_DBLCLK, [this](plat::NmHdr&) -> LRESULT {
        Modify();
        return 0;
    });
}

BOOL CAbsWarnPage::OnInitDialog() {
    plat::PropertyPage::OnInitDialog();
    SetItemText(kHintId, mode == 1 ? "在公式前打勾启用" : "可修改上破下破价等");
    auto* l = ItemAs<plat::ListView>(kListId);
    if (l == nullptr) return TRUE;
    // Check boxes appear in formula mode only, where OnOK reads them back into the enabled flags.
    l->SetExtendedStyle(LVS_EX_FULLROWSELECT | (mode == 1 ? LVS_EX_CHECKBOXES : 0));
    if (mode == 0) {
        const std::pair<const char*, int> cols[] = {{"品种代码", 70}, {"品种名称", 81}, {"昨收价", 60}, {"上破价", 60},
                                                    {"下破价", 60},   {"均线", 38},     {"换手(%)", 56}, {"折溢(%)", 56}};
        int c = 0;
        for (const auto& [title, width] : cols) l->InsertColumn(c++, title, LVCFMT_LEFT, width);
    } else {
        l->InsertColumn(0, "预警公式", LVCFMT_LEFT, 250);
        l->InsertColumn(1, "公式参数", LVCFMT_LEFT, 150);
        // Both modes share one template, whose captions speak of instruments; formula mode renames
        // the two buttons that differ.
        SetItemText(kAddId, "添加公式");
        SetItemText(kRemoveId, "删除公式");
    }
    Fill();
    if (mode == 0 && l->GetItemCount() > 0) {
        l->SelectItem(0);
        selected = 0;
    }
    return TRUE;
}

// Writes just the columns that an edit can change, so Modify can refresh one row without
// rebuilding the list.
void CAbsWarnPage::ShowStockRow(int row, const AlertStockRecord& r) {
    auto* l = ItemAs<plat::ListView>(kListId);
    if (l == nullptr) return;
    l->SetItemText(row, 3, Price(r.upperPrice));
    l->SetItemText(row, 4, Price(r.lowerPrice));
    l->SetItemText(row, 5, r.maAlert ? "开" : "");
    l->SetItemText(row, 6, Threshold(r.turnover, 30000));
    l->SetItemText(row, 7, Threshold(r.premium, 10000));
}

void CAbsWarnPage::Fill() {
    auto* l = ItemAs<plat::ListView>(kListId);
    if (l == nullptr) return;
    // Painting is held back while rows are removed and added, and the list is repainted once at
    // the end.
    l->SetRedraw(FALSE);
    l->DeleteAllItems();
    if (mode == 0) {
        const int n = TableCount();
        for (int i = 0; i < n; ++i) {
            const AlertStockRecord& r = g_AlertStocks[static_cast<std::size_t>(i)];
            const int index = IndexOf(r);
            const InstrumentRecord* s = index >= 0 ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
            // A record is inserted at its own index even when the store does not know it. Leaving
            // it out would shift the rows below, and Modify and Remove would then act on the wrong
            // records.
            const int row = l->InsertItem(i, CodeOf(r), static_cast<LPARAM>(index));
            if (s == nullptr) continue;  // only the stored code
            // A row gets picture 2 when at least one price limit is set and the edit flag
            // belonging to that limit is 1 or more.
            const bool hinted = (r.upperPrice > 0.0001f && r.editFlag1 >= 1) || (r.lowerPrice > 0.0001f && r.editFlag2 >= 1);
            l->SetItemImage(row, hinted ? 2 : 0);
            l->SetItemText(row, 1, Field(s->name, sizeof s->name));
            l->SetItemText(row, 2, Price(s->prevClose));
            ShowStockRow(row, r);
            if (!r.maAlert) l->SetItemText(row, 5, "");
        }
    } else {
        for (int slot = 0; slot < kFormulaAlerts; ++slot) {
            FormulaAlertRecord& f = g_FormulaAlerts[slot];
            if (f.formulaIndex < 0 || f.name[0] == '\0') continue;
            const std::string acronym(f.name, strnlen(f.name, sizeof f.name));
            // The lookup goes by the stored acronym and not by the stored number, so a slot still
            // finds its formula when the numbering has changed. The number found is then written
            // back to the slot.
            calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(kConditionType, acronym.c_str()) : nullptr;
            if (info == nullptr) {
                // The lock covers just the write to the slot. It is released before the list
                // control is touched, so the other thread does not wait for the window.
                std::lock_guard<std::mutex> guard(*lock_);
                EmptySlot(f);
                continue;
            }
            {
                std::lock_guard<std::mutex> guard(*lock_);
                f.formulaIndex = info->number;
            }
            // Free slots get no row, so row and slot differ: with slots 3 and 19 in use, rows 0
            // and 1 carry 3 and 19. Code that goes from a row to a record must read the item data.
            const int row = l->InsertItem(l->GetItemCount(),
                                          plat::GbkToUtf8(acronym) + " " + Field(info->fullName, sizeof info->fullName),
                                          static_cast<LPARAM>(slot));
            l->SetItemImage(row, 1);
            l->SetCheck(row, f.enabled != 0);
            std::string params;
            for (int i = 0; i < info->paramCount && i < 16; ++i) {
                if (i) params += ", ";
                // Parameters are shown as whole numbers, cut and not rounded: 12.9 reads 12. The
                // stored float is untouched.
                params += std::to_string(static_cast<long long>(std::trunc(f.params[i])));
            }
            l->SetItemText(row, 1, params);
        }
    }
    l->SetRedraw(TRUE);
    l->Invalidate();
}

void CAbsWarnPage::AddStocks(const std::vector<int>& indexes) {
    // Grown to full size up front, since the records below are written by index and not appended.
    if (g_AlertStocks.size() < static_cast<std::size_t>(kMaxAlertStocks)) g_AlertStocks.resize(kMaxAlertStocks);
    // The alert thread leaves the table alone while it grows.
    const int wasOn = g_TjWarnSwitch.exchange(0);
    for (int index : indexes) {
        const InstrumentRecord* s = g_pStockDataManager ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
        if (s == nullptr) continue;
        const std::string code(s->code, strnlen(s->code, sizeof s->code));
        int n = TableCount();
        bool known = false;
        for (int i = 0; i < n && !known; ++i) {
            const AlertStockRecord& r = g_AlertStocks[static_cast<std::size_t>(i)];
            // An instrument is a duplicate only when both market and code match; the same code in
            // another market is added as a separate record.
            known = static_cast<std::uint8_t>(r.market) == s->market && CodeOf(r) == code;
        }
        if (known) continue;
        AlertStockRecord r{};
        std::strncpy(r.code, code.c_str(), sizeof r.code - 1);
        r.market = static_cast<std::int8_t>(s->market);
        // The record is written before the count goes up, so the count does not cover an entry
        // that is not filled yet.
        g_AlertStocks[static_cast<std::size_t>(n)] = r;
        g_AlertStockCount = ++n;
        if (n >= kMaxAlertStocks) {
            char text[64];
            std::snprintf(text, sizeof text, "仅加入了前面%d只品种.", kMaxAlertStocks);
            ShowMessage(GetSafeHwnd(), text, MB_OK | MB_ICONINFORMATION);
            break;
        }
    }
    Fill();
    if (auto* l = ItemAs<plat::ListView>(kListId); l && l->GetItemCount() > 0) {
        selected = l->GetItemCount() - 1;
        l->SelectItem(selected);
    }
    // Puts back the earlier state instead of switching on, so alerts that were off before the call
    // stay off.
    g_TjWarnSwitch = wasOn;
}

void CAbsWarnPage::AddFormula() {
    int slot = -1;
    // Searches downwards, so the free slot with the highest number is taken.
    for (int i = kFormulaAlerts - 1; i >= 0 && slot < 0; --i)
        if (g_FormulaAlerts[i].formulaIndex < 0) slot = i;
    if (slot < 0) {
        ShowMessage(GetSafeHwnd(), "预警公式条件太多，不能再添加!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The dialog gets a scratch record, so cancelling leaves the chosen slot free.
    FormulaAlertRecord empty;
    EmptySlot(empty);
    CFormulaAlertDlg dlg(empty, false, this);
    if (dlg.DoModal() != IDOK) return;
    {
        std::lock_guard<std::mutex> guard(*lock_);
        g_FormulaAlerts[slot] = dlg.record;
        g_FormulaAlerts[slot].enabled = 1;
    }
    Fill();
    if (auto* l = ItemAs<plat::ListView>(kListId)) {
        // The new row is found by its slot number, because its place in the list depends on which
        // other slots are in use.
        const int row = l->FindItemByData(static_cast<LPARAM>(slot));
        if (row >= 0) l->SelectItem(row);
    }
}

void CAbsWarnPage::Modify() {
    auto* l = ItemAs<plat::ListView>(kListId);
    if (l == nullptr) return;
    const int row = l->GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) return;
    if (mode == 1) {
        const auto slot = static_cast<int>(l->GetItemData(row));
        if (slot < 0 || slot >= kFormulaAlerts) return;
        CFormulaAlertDlg dlg(g_FormulaAlerts[slot], true, this);
        if (dlg.DoModal() != IDOK) return;
        {
            std::lock_guard<std::mutex> guard(*lock_);
            // The whole record is replaced. Its enabled flag is the one copied when the dialog
            // opened, since the dialog does not change it.
            g_FormulaAlerts[slot] = dlg.record;
        }
        Fill();
        return;
    }
    if (row >= TableCount()) return;
    AlertStockRecord& r = g_AlertStocks[static_cast<std::size_t>(row)];
    const int index = IndexOf(r);
    // An instrument the store does not know cannot be edited, though its row can still be removed.
    if (index < 0) return;
    if (gotoStock) gotoStock(index);
    PriceVolumeAlertValues v;
    v.upperPrice = r.upperPrice;
    v.lowerPrice = r.lowerPrice;
    v.editFlag1 = r.editFlag1;
    v.editFlag2 = r.editFlag2;
    v.maAlert = r.maAlert;
    // Hundredths become percent for the dialog, 250 giving 2.5, and StoredHundredths turns them
    // back after OK.
    v.premiumPercent = r.premium * 0.01;
    v.turnoverPercent = r.turnover * 0.01;
    PriceVolumeAlertDlg dlg(this, index, v, 0, 0);
    if (dlg.DoModal() != IDOK) return;
    r.upperPrice = dlg.values.upperPrice;
    r.lowerPrice = dlg.values.lowerPrice;
    r.editFlag1 = dlg.values.editFlag1;
    r.editFlag2 = dlg.values.editFlag2;
    r.maAlert = dlg.values.maAlert;
    r.premium = StoredHundredths(dlg.values.premiumPercent);
    r.turnover = StoredHundredths(dlg.values.turnoverPercent);
    ShowStockRow(row, r);
    // Right after an edit a switched-off moving average reads 关, overriding the blank that
    // ShowStockRow has just written.
    l->SetItemText(row, 5, r.maAlert ? "开" : "关");
}

void CAbsWarnPage::Remove() {
    auto* l = ItemAs<plat::ListView>(kListId);
    if (l == nullptr) return;
    const std::vector<int> rows = l->GetSelectedItems();
    if (rows.empty()) return;
    if (mode == 1) {
        // The slot numbers come from the item data of the present rows, so the slots are emptied
        // before Fill rebuilds the list.
        std::lock_guard<std::mutex> guard(*lock_);
        for (int row : rows) {
            const auto slot = static_cast<int>(l->GetItemData(row));
            if (slot >= 0 && slot < kFormulaAlerts) EmptySlot(g_FormulaAlerts[slot]);
        }
    } else {
        const int n = TableCount();
        // Rows are marked first and squeezed out afterwards, because removing them one by one
        // would shift the indexes still to be handled. With rows 1 and 3 of five selected, records
        // 0, 2 and 4 move to places 0, 1 and 2 and the count becomes 3. The write position never
        // passes the read position, so no unread record is overwritten.
        for (int row : rows)
            if (row >= 0 && row < n) std::strcpy(g_AlertStocks[static_cast<std::size_t>(row)].code, "-1");
        int kept = 0;
        for (int i = 0; i < n; ++i) {
            const AlertStockRecord& r = g_AlertStocks[static_cast<std::size_t>(i)];
            if (std::strncmp(r.code, "-1", sizeof r.code) == 0) continue;
            g_AlertStocks[static_cast<std::size_t>(kept++)] = r;
        }
        for (int i = kept; i < n; ++i) g_AlertStocks[static_cast<std::size_t>(i)] = AlertStockRecord{};
        g_AlertStockCount = kept;
    }
    selected = -1;
    Fill();
}

void CAbsWarnPage::Clear() {
    auto* l = ItemAs<plat::ListView>(kListId);
    if (mode == 0) {
        if (TableCount() == 0 ||
            ShowMessage(GetSafeHwnd(), "您确定清除所有预警品种吗？", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
            return;
        if (l) l->DeleteAllItems();
        // Setting the count to 0 is enough to empty the table; the old records stay in the vector,
        // beyond the count.
        g_AlertStockCount = 0;
        return;
    }
    if (l == nullptr || l->GetItemCount() == 0 ||
        ShowMessage(GetSafeHwnd(), "您确定清除所有预警公式条件吗？", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    l->DeleteAllItems();
    // Taken after the question has been answered, so the lock is not held while the message box
    // waits for the user.
    std::lock_guard<std::mutex> guard(*lock_);
    for (FormulaAlertRecord& f : g_FormulaAlerts) EmptySlot(f);
}

void CAbsWarnPage::OnOK() {
    auto* l = ItemAs<plat::ListView>(kListId);
    // Copies the ticks to the slots in one pass under the lock. Instrument mode has nothing
    // pending here, as its changes were stored when they were made.
    if (mode == 1 && l != nullptr) {
        std::lock_guard<std::mutex> guard(*lock_);
        for (int row = 0; row < l->GetItemCount(); ++row) {
            const auto slot = static_cast<int>(l->GetItemData(row));
            if (slot >= 0 && slot < kFormulaAlerts) g_FormulaAlerts[slot].enabled = l->GetCheck(row) ? 1 : 0;
        }
    }
    plat::PropertyPage::OnOK();
}

bool CAbsWarnPage::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_DELETE) {
        // Delete posts the same command as the remove button and so ends in the same handler.
        // Returning true keeps the key from going any further.
        PostMessage(WM_COMMAND, MAKEWPARAM(kRemoveId, BN_CLICKED), 0);
        return true;
    }
    return plat::PropertyPage::PreTranslateMessage(msg);
}
