/*
 * Lets the user pick a formula from a tree and set its parameters beside it. Every leaf carries a
 * code, kind << 16 | number, and that code is what links the tree to the panel, the usage dialog
 * and the results; group rows carry 0, meaning nothing picked. Options go in before DoModal,
 * OnInitDialog fills the tree and selects the current formula, each selection change passes
 * through ShowSelection, and OnOK decodes the code into the public result fields.
 * RunIndicatorSelectDlg wraps the whole sequence.
 */
#include "formula/indicator_select_dlg.h"

#include <cstdio>
#include <cstring>

#include "core/user_options.h"
#include "formula/desc_form_dlg.h"
#include "formula/formula_engine.h"
#include "formula/indicator_usage_dlg.h"
#include "libs/calc/calc_interface.h"
#include "platform/ctl_treeview.h"
#include "platform/text.h"


namespace {

// Decides where a type 0 formula is listed: the main chart list takes those with the bit, the
// engine's groups those without it. The 常用指标 group ignores it.
constexpr std::uint32_t kMainChartFlag = 0x01;

plat::DialogTemplate SelectTemplate() {
    using D = CIndicatorSelectDlg;
    plat::DialogTemplate t;
    t.size = plat::Size{460, 330};
    t.Add(plat::kind::TreeView, D::kTreeId, "", WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                                    TVS_SHOWSELALWAYS,
          plat::Rect{10, 10, 230, 320});
    t.AddStatic(D::kPanelId, "", plat::Rect{240, 10, 450, 250});  // the parameter panel's place
    t.AddButton(D::kUsageId, "用法注释", plat::Rect{240, 260, 330, 284});
    t.AddDefButton(IDOK, "确定", plat::Rect{240, 296, 330, 320});
    t.AddButton(IDCANCEL, "取消", plat::Rect{360, 296, 450, 320});
    return t;
}

// The length is capped by the field size, so an unterminated GBK field is read no further than its
// end.
std::string Field(const char* f, std::size_t n) { return plat::GbkToUtf8(std::string(f, strnlen(f, n))); }

std::string LeafText(const calc::tag_INDEXINFO& info) {
    return Field(info.acronym, sizeof info.acronym) + " " + Field(info.fullName, sizeof info.fullName);
}

// Kinds and engine types are numbered differently: kind 1 is engine type 2 and kind 2 is engine
// type 3. Ordinary indicators and special drawings both map to type 0, so a caller has to pass the
// special flag separately.
int EngineTypeOfKind(int kind) {
    return kind == CIndicatorSelectDlg::kKindTrading ? 2 : kind == CIndicatorSelectDlg::kKindColorK ? 3 : 0;
}

}  // namespace

CIndicatorSelectDlg::CIndicatorSelectDlg(plat::Window* parent) : plat::Dialog(SelectTemplate(), parent) {}

CIndicatorSelectDlg::~CIndicatorSelectDlg() = default;

// The panel in the placeholder's rectangle shrunk by 2 on every side.
std::unique_ptr<CDescFormDlg> MakeParamPanel(plat::Dialog& dlg, UINT placeholder, plat::Window* owner) {
    // Returns null when the placeholder is missing or the panel cannot be created, and the
    // placeholder then stays visible. On success the caller owns the panel.
    plat::Window* place = dlg.GetDlgItem(placeholder);
    if (!place) return nullptr;
    plat::Rect r = place->GetWindowRect();
    // GetWindowRect gives screen coordinates, while the panel is created as a child of the dialog
    // and is placed in client coordinates.
    dlg.ScreenToClient(r);
    r.Inflate(-2, -2);
    auto panel = std::make_unique<CDescFormDlg>();
    if (!panel->Create(&dlg, r)) return nullptr;
    panel->SetPlacement(r.left, r.top, r.right, r.bottom, owner);
    panel->HideParamControls();
    place->ShowWindow(SW_HIDE);  // the panel stands in its place
    return panel;
}

void CIndicatorSelectDlg::SetOptions(int type, int paramSet, int mainChart) {
    type_ = type;
    paramSet_ = paramSet;
    mainChart_ = mainChart;
}

plat::TreeView* CIndicatorSelectDlg::TreeCtl() const { return ItemAs<plat::TreeView>(kTreeId); }

// The order matters: the panel and the tree items must exist before the current formula can be
// selected and shown.
BOOL CIndicatorSelectDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (type_ == 2) SetWindowText("交易系统指示");
    else if (type_ == 3) SetWindowText("五彩K线指示");
    else if (type_ == 0) SetWindowText(mainChart_ ? "请选择主图的指标" : "请选择指标");
    panel_ = MakeParamPanel(*this, kPanelId, nullptr);
    Fill();
    EnableItem(kUsageId, false);
    // The formula shown now is highlighted when the tree lists it.
    if (!current_.empty() && g_pFormulaCalc) {
        // Builds the same code that Fill stored: an indicator with number 12 gives 3 << 16 | 12 =
        // 196620. If no leaf has it, for example because the list was filtered, nothing is
        // highlighted and the usage button stays disabled.
        const int kind = type_ == 2 ? kKindTrading : type_ == 3 ? kKindColorK : kKindIndicator;
        if (const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(EngineTypeOfKind(kind), current_.c_str()))
            if (SelectCode(static_cast<unsigned>((kind << 16) | info->number))) ShowSelection();
    }
    // Registered after the initial selection, which is why that one calls ShowSelection itself.
    OnNotifyId(kTreeId, TVN_SELCHANGED, [this](plat::NmHdr&) -> LRESULT {
        ShowSelection();
        return 0;
    });
    // A double click on a group row does nothing here, because OnOK returns on code 0.
    OnNotifyId(kTreeId, NM_DBLCLK, [this](plat::NmHdr&) -> LRESULT {
        OnOK();
        return 0;
    });
    return TRUE;
}

// Builds one of two trees. With mainChart_ set there is a single group for the type; otherwise
// come the frequently used indicators (type 0 only), the engine's own groups and the special
// drawings. Without an engine the engine-backed leaves are left out, but the special drawings are
// still listed.
void CIndicatorSelectDlg::Fill() {
    plat::TreeView* tree = TreeCtl();
    if (!tree) return;
    tree->DeleteAllItems();
    calc::CMainCalcInterface* engine = g_pFormulaCalc;
    const int kind = type_ == 2 ? kKindTrading : type_ == 3 ? kKindColorK : type_ == 0 ? kKindIndicator : 0;
    // Kind 0, from a type other than 0, 2 or 3, stores 0 instead of a bare number, so such a leaf
    // counts as nothing picked.
    auto leaf = [&](HTREEITEM group, const calc::tag_INDEXINFO& info, int leafKind) {
        HTREEITEM item = tree->InsertItem(LeafText(info), 1, 1, group);
        tree->SetItemData(item, leafKind ? static_cast<LPARAM>((leafKind << 16) | info.number) : 0);
    };
    if (mainChart_) {
        HTREEITEM group =
            tree->InsertItem(type_ == 2 ? "交易系统指示" : type_ == 3 ? "五彩K线指示" : "主图指标", 0, 0);
        tree->SetItemData(group, 0);
        const int n = engine ? engine->GetIndexNum(type_) : 0;
        for (int i = 0; i < n; ++i) {
            const calc::tag_INDEXINFO* info = engine->GetIndexInfo(type_, i);
            // Types 2 and 3 are listed whole; only type 0 is filtered by the flag.
            if (!info || (type_ == 0 && !(info->flags & kMainChartFlag))) continue;
            leaf(group, *info, kind);
        }
        tree->Expand(group, TVE_EXPAND);
        return;
    }
    if (type_ == 0) {
        HTREEITEM often = tree->InsertItem("常用指标", 0, 0);
        tree->SetItemData(often, 0);
        // Bounded by the array size as well as the stored count. The names are UTF-8 and the
        // engine looks up GBK, hence the conversion; a name the engine does not know is skipped.
        for (int i = 0; i < g_nOftenUseZb && i < kMaxOftenUseZb; ++i)
            if (const calc::tag_INDEXINFO* info =
                    engine ? engine->GetIndexInfo(0, plat::Utf8ToGbk(g_OftenUseZb[i]).c_str()) : nullptr)
                leaf(often, *info, kKindIndicator);
        tree->Expand(often, TVE_EXPAND);
    }
    const int groups = engine ? engine->GetTypeNum() : 0;
    const int n = engine ? engine->GetIndexNum(0) : 0;
    for (int g = 0; g < groups; ++g) {
        HTREEITEM group = tree->InsertItem(engine->GetTypeName(g), 0, 0);
        tree->SetItemData(group, 0);
        // Scans all indicators once per group, which keeps engine order within each group. A group
        // without matches still appears, with no leaves.
        for (int i = 0; i < n; ++i) {
            const calc::tag_INDEXINFO* info = engine->GetIndexInfo(0, i);
            if (info && info->group == g && !(info->flags & kMainChartFlag)) leaf(group, *info, kind);
        }
    }
    HTREEITEM specials = tree->InsertItem("特殊画线指标", 0, 0);
    tree->SetItemData(specials, 0);
    for (int i = 0; i < kSpecialDrawingCount; ++i) {
        const SpecialDrawingIndicator& s = SpecialDrawingIndicators()[i];
        HTREEITEM item = tree->InsertItem(std::string(s.acronym) + " " + s.fullName, 1, 1, specials);
        // The number comes from the special drawing table; kind 4 in the high half keeps it apart
        // from an ordinary indicator with the same number.
        tree->SetItemData(item, static_cast<LPARAM>((kKindSpecial << 16) | s.number));
    }
}

unsigned CIndicatorSelectDlg::SelectedCode() const {
    plat::TreeView* tree = TreeCtl();
    HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
    return item ? static_cast<unsigned>(tree->GetItemData(item)) : 0u;
}

// Brings the usage button and the panel in line with the highlighted row. The high half of the
// code gives the kind, the low 16 bits the number: 196620 splits into 3 and 12. A group row gets
// number -1, so the panel has no formula to show.
void CIndicatorSelectDlg::ShowSelection() {
    const unsigned code = SelectedCode();
    EnableItem(kUsageId, code != 0);
    if (!panel_) return;
    const int kind = static_cast<int>(code >> 16);
    panel_->HideParamControls();
    if (code != 0)
        panel_->ShowIndicator(EngineTypeOfKind(kind), static_cast<int>(code & 0xFFFF), paramSet_, kind == kKindSpecial,
                              false, nullptr);
    else
        panel_->ShowIndicator(0, -1, paramSet_, true, false, nullptr);
}

void CIndicatorSelectDlg::OnOK() {
    const unsigned code = SelectedCode();
    // Keeps the dialog open when a group row or nothing is highlighted.
    if (code == 0) return;
    const int kind = static_cast<int>(code >> 16);
    special = kind == kKindSpecial ? 1 : 0;
    number = static_cast<int>(code & 0xFFFF);
    // Cleared first, so that without a panel the caller receives zeros and not leftovers.
    std::memset(values, 0, sizeof values);
    if (panel_) panel_->ApplyValues(values);
    plat::Dialog::OnOK();
}

BOOL CIndicatorSelectDlg::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == kUsageId) {
        const unsigned code = SelectedCode();
        if (code != 0) {
            // The usage dialog opens on top of this one, which stays open with its selection
            // unchanged.
            CIndicatorUsageDlg usage(this);
            const int kind = static_cast<int>(code >> 16);
            usage.SetIndicatorByNumber(EngineTypeOfKind(kind), static_cast<int>(code & 0xFFFF), kind == kKindSpecial);
            usage.DoModal();
        }
        return TRUE;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

// Walks two levels, groups and their direct children, which is as deep as Fill builds.
std::vector<CIndicatorSelectDlg::Group> CIndicatorSelectDlg::Tree() const {
    std::vector<Group> out;
    plat::TreeView* tree = TreeCtl();
    if (!tree) return out;
    for (HTREEITEM g = tree->GetRootItem(); g; g = tree->GetNextSiblingItem(g)) {
        Group group{tree->GetItemText(g), {}};
        for (HTREEITEM l = tree->GetChildItem(g); l; l = tree->GetNextSiblingItem(l))
            group.leaves.push_back({tree->GetItemText(l), static_cast<unsigned>(tree->GetItemData(l))});
        out.push_back(std::move(group));
    }
    return out;
}

// Takes the first match from the top. An indicator listed under both 常用指标 and its own group has
// the same code twice, so the upper entry is selected.
bool CIndicatorSelectDlg::SelectCode(unsigned code) {
    plat::TreeView* tree = TreeCtl();
    if (!tree) return false;
    for (HTREEITEM g = tree->GetRootItem(); g; g = tree->GetNextSiblingItem(g))
        for (HTREEITEM l = tree->GetChildItem(g); l; l = tree->GetNextSiblingItem(l))
            if (static_cast<unsigned>(tree->GetItemData(l)) == code) return tree->SelectItem(l);
    return false;
}

bool RunIndicatorSelectDlg(plat::Window* owner, int type, int paramSet, const std::string& current, int mainChart,
                           int* number, int* special, float values[16]) {
    CIndicatorSelectDlg dlg(owner);
    dlg.SetOptions(type, paramSet, mainChart);
    dlg.SetCurrent(current);
    // On cancel the caller's outputs are left untouched. Each output pointer may be null.
    if (dlg.DoModal() != IDOK || dlg.number < 0) return false;
    if (number) *number = dlg.number;
    if (special) *special = dlg.special;
    // The size comes from the member array; the parameter `values` is only a pointer, so its own
    // sizeof would not cover the sixteen floats.
    if (values) std::memcpy(values, dlg.values, sizeof dlg.values);
    return true;
}

