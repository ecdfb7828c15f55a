/*
 * Looks up an indicator by its typed name, edits its parameter values and shows its usage text,
 * all through the shared engine pointer g_pFormulaCalc. The caller first passes the type and the
 * indicator to SetOptions or SetIndicator, OnInitDialog then fills the controls, and OnOK reads
 * them back. Engine records are fetched again where they are needed instead of being kept, and
 * each lookup checks for a null engine first.
 */
#include "formula/indicator_dialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formula/formula_engine.h"
#include "libs/calc/calc_records.h"

namespace {

// Any one of these bits is enough for OnOK to report a special drawing.
constexpr std::uint32_t kSpecialDrawingFlags = calc::kFlagSpecialTable | calc::kFlagDrawCandles |
                                               calc::kFlagDrawUsBars | calc::kFlagDrawCloseLine |
                                               calc::kFlagPucu | calc::kFlagSar;

// Strips spaces and tabs only: for "  MA " the first kept index is 2 and the last 3, giving length
// 2. A blank string returns early, because npos is no valid start for substr.
std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The length is capped by the field size, so a record field filled to its last byte without a
// terminator is not read past its end.
std::string Bounded(const char* text, std::size_t size) { return std::string(text, strnlen(text, size)); }

plat::DialogTemplate SelectTemplate() {
    plat::DialogTemplate t;
    t.caption = "选择指标";
    t.size = plat::Size{260, 90};
    t.AddStatic(0, "指标:", plat::Rect{10, 14, 50, 32});
    t.AddEdit(CIndicatorSelectDlg::kNameId, plat::Rect{55, 10, 250, 32});
    t.AddOkCancel();
    return t;
}

// Builds a row for every possible parameter, since the template is made in the constructor, before
// the indicator is known; OnInitDialog disables the surplus edits. Rows are 26 apart: row 2 has
// its edit from 60 to 82.
plat::DialogTemplate ParamTemplate() {
    plat::DialogTemplate t;
    t.caption = "调整指标参数";
    t.size = plat::Size{260, 60 + 26 * calc::kMaxParams};
    for (int k = 0; k < calc::kMaxParams; ++k) {
        t.AddStatic(0, "", plat::Rect{10, 12 + 26 * k, 120, 30 + 26 * k});
        t.AddEdit(CIndicatorParamDlg::kFirstValueId + static_cast<UINT>(k), plat::Rect{130, 8 + 26 * k, 250, 30 + 26 * k});
    }
    t.AddOkCancel();
    return t;
}

plat::DialogTemplate UsageTemplate() {
    plat::DialogTemplate t;
    t.caption = "指标用法注释";
    t.size = plat::Size{360, 260};
    t.AddStatic(CIndicatorUsageDlg::kTextId, "", plat::Rect{10, 10, 350, 210});
    t.AddOkCancel();
    return t;
}

// %g drops trailing zeros, so 20 shows as "20" and 0.5 as "0.5".
std::string ValueText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

}  // namespace

// ---- Choice --------------------------------------------------------------------------------

CIndicatorSelectDlg::CIndicatorSelectDlg(int type, plat::Window* parent)
    : plat::Dialog(SelectTemplate(), parent), type_(type) {}

void CIndicatorSelectDlg::SetOptions(int type, int, const std::string& name, int main) {
    type_ = type;
    current = name;
    mainPane = main;
}

BOOL CIndicatorSelectDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kNameId, current);
    return TRUE;
}

// Closes the dialog whether or not the name was found, so the caller has to test `chosen`. Both
// results are reset first, which keeps an earlier answer from surviving a failed lookup.
void CIndicatorSelectDlg::OnOK() {
    chosen = -1;
    specialDrawing = 0;
    const std::string name = Trimmed(GetItemText(kNameId));
    // Blank and overlong names never reach the engine and leave `chosen` at -1.
    if (g_pFormulaCalc && !name.empty() && name.size() < calc::kAcronymBytes * 2) {
        chosen = g_pFormulaCalc->GetIndexNo(type_, name.c_str());
        if (chosen >= 0)
            if (const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(type_, chosen))
                specialDrawing = (info->flags & kSpecialDrawingFlags) != 0 ? 1 : 0;
    }
    plat::Dialog::OnOK();
}

// ---- Parameters ----------------------------------------------------------------------------

CIndicatorParamDlg::CIndicatorParamDlg(int type, plat::Window* parent)
    : plat::Dialog(ParamTemplate(), parent), type_(type) {}

void CIndicatorParamDlg::SetIndicator(int type, int number, int set, plat::Window*) {
    type_ = type;
    number_ = number;
    // Used later as an index into each parameter's value array, so a set outside 0..kParamSets-1
    // falls back to 0.
    set_ = set >= 0 && set < calc::kParamSets ? set : 0;
}

BOOL CIndicatorParamDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    const calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(type_, number_) : nullptr;
    // Capped at the number of edit rows in the template; with no record it is 0, which disables
    // every row and gives OnOK nothing to read.
    count_ = info ? std::min<int>(info->paramCount, calc::kMaxParams) : 0;
    if (info)
        SetWindowText(Bounded(info->acronym, sizeof info->acronym) + " 参数");
    for (int k = 0; k < calc::kMaxParams; ++k) {
        const UINT id = kFirstValueId + static_cast<UINT>(k);
        if (k < count_) {
            SetItemText(id, ValueText(info->params[k].value[set_]));
        } else if (plat::Window* w = GetDlgItem(id)) {
            w->EnableWindow(false);
        }
    }
    return TRUE;
}

// Writes accepted values straight into the engine's record, each field on its own: a rejected one
// is skipped without stopping the others or keeping the dialog open.
void CIndicatorParamDlg::OnOK() {
    calc::tag_INDEXINFO* info = g_pFormulaCalc ? g_pFormulaCalc->GetIndexInfo(type_, number_) : nullptr;
    if (info) {
        bool changed = false;
        for (int k = 0; k < count_; ++k) {
            // Must stay a named local, because `end` points into its buffer after strtod.
            const std::string text = Trimmed(GetItemText(kFirstValueId + static_cast<UINT>(k)));
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            calc::tag_INDEXPARAM& p = info->params[k];
            // The empty test is needed because strtod on "" gives 0 with `end` at the terminator,
            // which would pass as a number. "12x" stops at the x and is skipped, as is 250 for a
            // range of 1 to 100.
            if (text.empty() || !end || *end != '\0' || v < p.minValue || v > p.maxValue)
                continue;
            // Compared as float, the stored type: 0.1 as a double differs from 0.1f, so without
            // the cast retyping the same value would count as a change.
            if (p.value[set_] != static_cast<float>(v)) {
                p.value[set_] = static_cast<float>(v);
                changed = true;
            }
        }
        // One save after the loop covers all changed fields, and none happens when the values are
        // as before.
        if (changed)
            g_pFormulaCalc->SaveParamValues();
    }
    plat::Dialog::OnOK();
}

// ---- Usage -----------------------------------------------------------------------------------

CIndicatorUsageDlg::CIndicatorUsageDlg(int type, plat::Window* parent)
    : plat::Dialog(UsageTemplate(), parent), type_(type) {}

void CIndicatorUsageDlg::SetIndicator(int type, const std::string& name) {
    type_ = type;
    name_ = name;
}

// Needs only SetIndicator, not an open dialog. An unknown indicator and one without usage text
// give different messages; an empty name counts as unknown without asking the engine.
std::string CIndicatorUsageDlg::Text() const {
    const calc::tag_INDEXINFO* info =
        g_pFormulaCalc && !name_.empty() ? g_pFormulaCalc->GetIndexInfo(type_, name_.c_str()) : nullptr;
    if (!info)
        return "没有该指标";
    const std::string text = g_pFormulaCalc->GetUsageText(info);
    return text.empty() ? "该指标没有用法注释" : text;
}

BOOL CIndicatorUsageDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetWindowText(name_ + " 用法注释");
    SetItemText(kTextId, Text());
    return TRUE;
}
