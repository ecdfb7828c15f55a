/*
 * Screens a range of instruments against a list of formula conditions and writes the matches to a
 * block file. Conditions are built from the chosen formula, the panel's values and the period, or
 * come from a scheme file; conditions_ backs both the list box and the run. RunScreening checks
 * the settings, resolves the formulas, then calculates them instrument by instrument and joins the
 * outcomes with AND or OR. It pumps messages as it goes, so other handlers can run in the middle
 * of it: running_ both blocks a second run and carries the stop request.
 */
#include "formula/condition_select_dlg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/refresh_jobs.h"
#include "controls/small_dialogs.h"
#include "core/formatting.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/ui_utils.h"
#include "formula/desc_form_dlg.h"
#include "formula/formula_calc.h"
#include "formula/formula_engine.h"
#include "formula/indicator_usage_dlg.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/thread.h"

const char* const kScreenPeriodNames[12] = {"1分钟", "5分钟", "15分钟", "30分钟", "60分钟", "日线",
                                            "周线",  "月线",  "多分钟", "多日线", "季线",   "年线"};

bool IsDayBasedPeriod(int period) {
    // Leaves out the minute periods, 0 to 4, and 多分钟, 8. History screening and the 精确复权 box depend
    // on this split.
    return period == 5 || period == 6 || period == 7 || period == 9 || period == 10 || period == 11;
}

// ---- Scheme files ------------------------------------------------------------------------------

bool WriteConditionScheme(const std::string& path, int join, const std::vector<ConditionRecord>& conditions) {
    // Header of eight bytes: join at 0, version at 1, two zero bytes, the count at 4 to 7 in the
    // machine's byte order. The records follow from byte 8 as raw memory, so the layout of
    // ConditionRecord is the file format, and changing it makes existing files unreadable.
    std::string bytes(8, '\0');
    bytes[0] = static_cast<char>(join ? 1 : 0);
    bytes[1] = 1;  // version: float values
    const auto count = static_cast<std::int32_t>(conditions.size());
    std::memcpy(&bytes[4], &count, 4);
    for (const ConditionRecord& c : conditions) bytes.append(reinterpret_cast<const char*>(&c), sizeof c);
    return plat::WriteFileReplace(path, bytes);
}

// The checks come before the first write to join or conditions, so a failed read leaves the
// caller's values as they were. join and error may be null; conditions may not.
bool ReadConditionScheme(const std::string& path, int* join, std::vector<ConditionRecord>* conditions,
                         std::string* error) {
    std::string bytes;
    if (!plat::ReadWholeFile(path, bytes)) {
        if (error) *error = "不能创建文件！";
        return false;
    }
    std::int32_t count = 0;
    if (bytes.size() >= 8) std::memcpy(&count, &bytes[4], 4);
    // The count comes from the file: it must fit the list and the bytes there are.
    if (bytes.size() < 8 || count < 0 || count > kMaxConditions ||
        bytes.size() < 8 + static_cast<std::size_t>(count) * sizeof(ConditionRecord)) {
        if (error) *error = "方案文件已损坏,不能引入!";
        return false;
    }
    const int version = static_cast<unsigned char>(bytes[1]);
    if (join) *join = bytes[0] != 0 ? 1 : 0;
    conditions->clear();
    for (int i = 0; i < count; ++i) {
        ConditionRecord c;
        std::memcpy(&c, bytes.data() + 8 + static_cast<std::size_t>(i) * sizeof c, sizeof c);
        // The bytes come from a file, so the acronym is terminated by force before it is used as a
        // string.
        c.acronym[sizeof c.acronym - 1] = '\0';
        // Version 0 files hold 32-bit integers in the places of the floats. Each one is read back
        // as an integer and converted, so a stored 12 becomes 12.0 and not the float with the same
        // bits.
        if (version == 0) {
            for (int k = 0; k < 16; ++k) {
                std::int32_t n;
                std::memcpy(&n, reinterpret_cast<const char*>(&c) + offsetof(ConditionRecord, values) + 4 * k, 4);
                c.values[k] = static_cast<float>(n);
            }
        }
        conditions->push_back(c);
    }
    return true;
}

// ---- 选择选股方案文件 ---------------------------------------------------------------------------

namespace {

const char* const kSchemeExt[3] = {".cos", ".cus", ".czs"};

plat::DialogTemplate SchemeTemplate() {
    plat::DialogTemplate t;
    t.caption = "选择选股方案文件";
    t.size = plat::Size{260, 250};
    t.AddList(CSchemeFileDlg::kListId, plat::Rect{10, 10, 250, 205}, LBS_NOTIFY | WS_VSCROLL);
    t.AddButton(CSchemeFileDlg::kDeleteId, "删除文件", plat::Rect{10, 215, 80, 239});
    t.AddDefButton(IDOK, "确定", plat::Rect{110, 215, 175, 239});
    t.AddButton(IDCANCEL, "取消", plat::Rect{185, 215, 250, 239});
    return t;
}

}  // namespace

CSchemeFileDlg::CSchemeFileDlg(plat::Window* parent) : plat::Dialog(SchemeTemplate(), parent) {}

void CSchemeFileDlg::FillList(int select) {
    ClearItems(kListId);
    // A kind outside 0 to 2 falls back to the first extension.
    const int k = kind >= 0 && kind < 3 ? kind : 0;
    for (const plat::FoundEntry& e : plat::FindFiles(plat::JoinPath(g_HomePath, std::string("*") + kSchemeExt[k])))
        AddItemString(kListId, e.name);
    // The clamp lets callers pass a row just outside the list: deleting row 0 asks for -1 and gets
    // the new first row.
    if (ItemCount(kListId) > 0) SetItemSel(kListId, std::clamp(select, 0, ItemCount(kListId) - 1));
}

BOOL CSchemeFileDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    FillList(0);
    OnCommandId(kListId, LBN_DBLCLK, [this] { OnOK(); });
    return TRUE;
}

void CSchemeFileDlg::OnOK() {
    const int sel = GetItemSel(kListId);
    // With nothing selected the dialog stays open, so a caller that sees IDOK has a file name in
    // result.
    if (sel < 0) return;
    result = ItemString(kListId, sel);
    plat::Dialog::OnOK();
}

BOOL CSchemeFileDlg::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == kDeleteId) {
        const int sel = GetItemSel(kListId);
        if (sel >= 0) {
            const std::string name = ItemString(kListId, sel);
            if (plat::IsPlainChildName(name)) plat::DeleteFile(plat::JoinPath(g_HomePath, name));
            // The list is read again from the folder, so a file that could not be deleted shows up
            // again.
            FillList(sel - 1);
        }
        return TRUE;
    }
    return plat::Dialog::OnCommand(wp, lp);
}

// ---- 条件选股 ------------------------------------------------------------------------------------

namespace {

using D = CConditionSelectDlg;

constexpr COLORREF kStatusRed = RGB(240, 0, 0);

plat::DialogTemplate SelectTemplate() {
    plat::DialogTemplate t;
    t.caption = "条件选股";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;
    t.size = plat::Size{600, 430};
    // Left: the formula, its parameters and the period.
    t.AddStatic(0xFFFF, "条件选股公式", plat::Rect{10, 14, 90, 32});
    t.AddCombo(D::kFormulaId, plat::Rect{92, 10, 300, 260}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    t.AddGroupBox(D::kGroupId, "计算参数", plat::Rect{10, 40, 300, 250});
    t.AddButton(D::kUsageId, "用法注释", plat::Rect{20, 218, 100, 242});
    t.AddButton(D::kViewId, "查看公式", plat::Rect{110, 218, 190, 242});
    t.AddStatic(0xFFFF, "选股周期", plat::Rect{10, 264, 80, 282});
    t.AddCombo(D::kPeriodId, plat::Rect{82, 260, 180, 460}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP);
    t.AddCheck(D::kPreciseId, "精确复权", plat::Rect{190, 262, 300, 282});
    t.AddCheck(D::kUpDownId, "使用涨跌不定周期", plat::Rect{10, 290, 180, 310});
    t.AddCheck(D::kHistoryId, "时间段内满足条件", plat::Rect{10, 316, 180, 336});
    t.Add(plat::kind::DateTime, D::kStartId, "", WS_TABSTOP, plat::Rect{10, 342, 150, 364});
    t.Add(plat::kind::DateTime, D::kEndId, "", WS_TABSTOP, plat::Rect{160, 342, 300, 364});
    // Right: the conditions, the range and the run.
    t.AddStatic(0xFFFF, "选股条件列表", plat::Rect{315, 14, 440, 32});
    t.AddList(D::kListId, plat::Rect{315, 34, 590, 170}, LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
    t.AddRadio(D::kAndId, "全部条件相与", plat::Rect{315, 176, 440, 196}, true);
    t.AddRadio(D::kOrId, "全部条件相或", plat::Rect{450, 176, 590, 196}, false);
    t.AddButton(D::kAddId, "加入条件", plat::Rect{315, 202, 380, 226});
    t.AddButton(D::kDeleteId, "删除条件", plat::Rect{384, 202, 449, 226});
    t.AddButton(D::kLoadId, "引入方案", plat::Rect{453, 202, 518, 226});
    t.AddButton(D::kSaveId, "保存方案", plat::Rect{522, 202, 590, 226});
    t.AddStatic(0xFFFF, "选股范围", plat::Rect{315, 238, 380, 256});
    t.AddStatic(D::kRangeTextId, "", plat::Rect{382, 238, 520, 272});
    t.AddButton(D::kChangeRangeId, "改变范围", plat::Rect{522, 234, 590, 258});
    t.AddStatic(0xFFFF, "品种数", plat::Rect{315, 282, 365, 300});
    t.AddStatic(D::kCountId, "", plat::Rect{367, 282, 440, 300});
    t.AddStatic(0xFFFF, "选中数", plat::Rect{450, 282, 500, 300});
    t.AddStatic(D::kHitsId, "", plat::Rect{502, 282, 590, 300});
    t.AddProgress(D::kProgressId, plat::Rect{315, 308, 590, 328});
    t.AddStatic(D::kStatusId, "", plat::Rect{10, 374, 590, 392});
    t.AddButton(D::kToBlockId, "选股入板块", plat::Rect{315, 396, 400, 422});
    t.AddDefButton(D::kRunId, "执行选股", plat::Rect{410, 396, 495, 422});
    t.AddButton(IDCANCEL, "关闭", plat::Rect{505, 396, 590, 422});
    return t;
}

std::string Gbk(const char* field, std::size_t size) { return plat::GbkFieldToUtf8(field, size); }

// The display text of a value, with surrounding blanks cut off. AddCondition also parses this text
// back into the value it stores.
std::string Compact(float v) {
    std::string s;
    FormatNumberCompact(s, v, 2);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(s.begin());
    return s;
}

// A missing value is never true, and neither is one within 0.1 of zero. Both 1 and -1 count as
// true, 0.05 does not.
bool IsTrue(float v) { return !calc::IsMissingFloat(v) && std::fabs(v) > 0.1f; }

// Packs a date into one integer whose order is the calendar order: month 3 and day 5 give 305 in
// the lower four digits. The run compares bar dates with the two limits in this form.
int DateOf(const plat::SystemTime& t) { return t.wYear * 10000 + t.wMonth * 100 + t.wDay; }

// The formula of a type-1 acronym (exact bytes, first match); -1 when none.
int FindConditionFormula(const char* acronym) {
    if (!g_pFormulaCalc) return -1;
    const int n = g_pFormulaCalc->GetIndexNum(1);
    for (int i = 0; i < n; ++i) {
        const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(1, i);
        // Formulas with flag 0x20 are passed over, as they are when the combo box is filled, so a
        // loaded condition that names one counts as not existing.
        if (info && !(info->flags & 0x20) && std::strncmp(info->acronym, acronym, 14) == 0) return i;
    }
    return -1;
}

void WriteParamSet(calc::tag_INDEXINFO* info, const ConditionRecord& c, int set) {
    // Takes the smallest of the saved count, the formula's present count and 16. A condition saved
    // with three values for a formula that now has two therefore writes two.
    const int n = std::min<int>({c.paramCount, info->paramCount, 16});
    for (int p = 0; p < n; ++p) info->params[p].value[set] = c.values[p];
}

}  // namespace

int& CConditionSelectDlg::RememberedFormula() {
    // Lives as long as the program, so a dialog opened later starts on the formula last selected.
    // It holds the position in the combo box, not the engine's formula number.
    static int formula = 0;
    return formula;
}

CConditionSelectDlg::CConditionSelectDlg(plat::Window* parent) : plat::Dialog(SelectTemplate(), parent) {
    // Ties the progress, status and date items of the template to member objects, which
    // OnInitDialog then sets up directly.
    for (plat::DialogItem& it : Template().items) {
        if (it.id == kProgressId) it.object = &progress_;
        if (it.id == kStatusId) it.object = &status_;
        if (it.id == kStartId) it.object = &start_;
        if (it.id == kEndId) it.object = &end_;
    }
}

CConditionSelectDlg::~CConditionSelectDlg() = default;

BOOL CConditionSelectDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    plat::SystemTime lo{}, hi{};
    lo.wYear = 1980, lo.wMonth = 1, lo.wDay = 1;
    hi.wYear = 2038, hi.wMonth = 1, hi.wDay = 1;
    start_.SetRange(&lo, &hi);
    end_.SetRange(&lo, &hi);
    const std::int64_t now = plat::Time();
    // Seven days of 86400 seconds back from now, so the default span is the past week.
    const plat::SystemTime weekAgo = plat::ToLocal(now - 7 * 86400);
    const plat::SystemTime today = plat::ToLocal(now);
    start_.SetTime(&weekAgo);
    end_.SetTime(&today);
    status_.SetTextColor(kStatusRed);
    status_.SetText("选股在下载的本地数据中进行,请确保数据完整");
    progress_.ShowPercentage(true);

    rangeCount = LoadStartRange(range, kScreenRangeMax);
    ShowRangeText();

    // The parameter panel inside the group box.
    plat::Window* group = GetDlgItem(kGroupId);
    plat::Rect r = group ? group->GetWindowRect() : plat::Rect{10, 40, 300, 250};
    if (group) ScreenToClient(r);
    // Leaves 6 pixels on each side, 20 more at the top for the group's caption and 50 more at the
    // bottom for the two buttons. The rectangle 10, 40, 300, 250 becomes 16, 66, 294, 194.
    r = plat::Rect{r.left + 6, r.top + 6 + 20, r.right - 6, r.bottom - 6 - 50};
    panel_ = std::make_unique<CDescFormDlg>();
    // A panel that cannot be created is dropped. ShowFormula then does nothing, and AddCondition
    // stores zeros for the parameters.
    if (!panel_->Create(this, r)) panel_.reset();
    if (panel_) {
        panel_->SetPlacement(r.left, r.top, r.right, r.bottom, nullptr);
        panel_->HideParamControls();
    }

    const int n = g_pFormulaCalc ? g_pFormulaCalc->GetIndexNum(1) : 0;
    for (int i = 0; i < n; ++i) {
        const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(1, i);
        // Skipped formulas make the combo position differ from the formula number, so
        // formulaNumbers_ maps one to the other. If number 1 is skipped, items 0 and 1 stand for
        // numbers 0 and 2.
        if (!info || (info->flags & 0x20)) continue;
        char line[64];
        std::snprintf(line, sizeof line, "%-8s - %-16s", std::string(info->acronym, strnlen(info->acronym, 14)).c_str(),
                      std::string(info->fullName, strnlen(info->fullName, sizeof info->fullName)).c_str());
        AddItemString(kFormulaId, plat::GbkToUtf8(line), i);
        formulaNumbers_.push_back(i);
    }
    if (!formulaNumbers_.empty()) {
        int item = RememberedFormula();
        // The remembered position may lie beyond the present list and then falls back to the first
        // item.
        if (item < 0 || item >= static_cast<int>(formulaNumbers_.size())) item = 0;
        SetItemSel(kFormulaId, item);
        formula_ = formulaNumbers_[static_cast<std::size_t>(item)];
        // The day period is passed outright because the period box is not filled until further
        // down.
        ShowFormula(kPeriodDay);
    } else {
        formula_ = -1;
    }
    for (const char* p : kScreenPeriodNames) AddItemString(kPeriodId, p);
    SetItemSel(kPeriodId, kPeriodDay);
    CheckItem(kPreciseId, BST_CHECKED);
    CheckRadio(kAndId, kOrId, kAndId);
    EnableItem(kAndId, false);
    EnableItem(kOrId, false);
    EnableItem(kStartId, false);
    EnableItem(kEndId, false);

    OnCommandId(kFormulaId, CBN_SELCHANGE, [this] { FormulaChanged(); });
    OnCommandId(kPeriodId, CBN_SELCHANGE, [this] { PeriodChanged(); });
    OnCommandId(kHistoryId, BN_CLICKED, [this] { HistoryChecked(); });
    return TRUE;
}

// Gives the day period when nothing is selected, so the result is always a valid index into
// kScreenPeriodNames.
int CConditionSelectDlg::SelectedPeriod() const {
    const int p = GetItemSel(kPeriodId);
    return p >= 0 && p < 12 ? p : kPeriodDay;
}

void CConditionSelectDlg::ShowFormula(int set) {
    if (!panel_) return;
    // The slots of a formula shown before would otherwise stay.
    panel_->HideParamControls();
    panel_->ShowIndicator(1, formula_, set, false, false, nullptr);
}

void CConditionSelectDlg::ShowRangeText() { SetItemText(kRangeTextId, RangeText(range, rangeCount)); }

void CConditionSelectDlg::SetJoinEnabled() {
    const bool many = conditions_.size() > 1;
    EnableItem(kAndId, many);
    EnableItem(kOrId, many);
}

void CConditionSelectDlg::FormulaChanged() {
    const int item = GetItemSel(kFormulaId);
    if (item < 0 || item >= static_cast<int>(formulaNumbers_.size())) return;
    const int number = formulaNumbers_[static_cast<std::size_t>(item)];
    // Selecting the same formula again ends here, before the finished_ test, so the conditions of
    // the last run stay available for another run.
    if (number == formula_) return;
    formula_ = number;
    ShowFormula(SelectedPeriod());
    // finished_ is also set when a run was refused because a condition's formula is missing or
    // does not compile, so the list starts afresh after that as well.
    if (finished_) {
        // A new screening begins.
        finished_ = false;
        conditions_.clear();
        ClearItems(kListId);
        SetJoinEnabled();
    }
}

void CConditionSelectDlg::PeriodChanged() {
    const int p = SelectedPeriod();
    // Minute periods cannot be screened over a time span, so the history box is cleared first; the
    // date fields below then follow its new state.
    if (!IsDayBasedPeriod(p)) CheckItem(kHistoryId, BST_UNCHECKED);
    if (formula_ >= 0) ShowFormula(p);
    shownPeriod_ = p;
    EnableItem(kStartId, IsChecked(kHistoryId) == BST_CHECKED);
    EnableItem(kEndId, IsChecked(kHistoryId) == BST_CHECKED);
    ShowItem(kPreciseId, IsDayBasedPeriod(p));
}

void CConditionSelectDlg::HistoryChecked() {
    const bool on = IsChecked(kHistoryId) == BST_CHECKED;
    if (on)
        ShowMessage(GetSafeHwnd(),
                    "时间段内满足条件的含义是:\r\n如果在设置的历史时间段内任一天满足条件(而不只是最近一天满足条件),"
                    "就将此品种选出.",
                    MB_OK | MB_ICONINFORMATION);
    EnableItem(kStartId, on);
    EnableItem(kEndId, on);
}

std::string CConditionSelectDlg::ConditionLine(const ConditionRecord& c, bool loaded) const {
    std::string line = Gbk(c.acronym, sizeof c.acronym) + " ";
    const int count = c.paramCount;
    const int n = std::clamp(count, 0, 16);
    // A loaded condition without parameters gets no brackets, while one added by hand shows an
    // empty pair.
    if (!loaded || n > 0) {
        line += "(";
        for (int i = 0; i < n; ++i) line += (i ? "," : "") + Compact(c.values[i]);
        line += ") ";
    }
    const int p = c.period >= 0 && c.period < 12 ? c.period : kPeriodDay;
    return line + kScreenPeriodNames[p];
}

void CConditionSelectDlg::AddCondition() {
    if (formula_ < 0 || !g_pFormulaCalc) return;
    if (static_cast<int>(conditions_.size()) >= kMaxConditions) {
        ShowMessage(GetSafeHwnd(), "条件太多，不能再加入!", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(1, formula_);
    if (!info) return;
    float values[kParamSlots] = {};
    if (panel_) panel_->ApplyValues(values);
    ConditionRecord c{};
    std::memcpy(c.acronym, info->acronym, sizeof c.acronym);
    c.acronym[sizeof c.acronym - 1] = '\0';
    c.paramCount = info->paramCount;
    // The value passes through its display text, so the condition runs with the number as the list
    // shows it.
    for (int i = 0; i < std::min<int>(info->paramCount, 16); ++i)
        c.values[i] = static_cast<float>(std::atof(Compact(values[i]).c_str()));
    c.period = SelectedPeriod();
    // Conditions stay grouped by period.
    int at = static_cast<int>(conditions_.size());
    // Looks from the end for the last condition with this period and inserts after it. With
    // periods 5, 5, 6 in the list, a new 5 goes to place 2. RunScreening relies on this grouping
    // to load the bars of a period once for neighbouring conditions.
    for (int i = static_cast<int>(conditions_.size()) - 1; i >= 0; --i)
        if (conditions_[static_cast<std::size_t>(i)].period == c.period) {
            at = i + 1;
            break;
        }
    conditions_.insert(conditions_.begin() + at, c);
    ClearItems(kListId);
    // The list box is rebuilt from the vector so that row i stays conditions_[i]; DeleteCondition
    // uses the selected row directly as the index.
    for (const ConditionRecord& k : conditions_) AddItemString(kListId, ConditionLine(k, false));
    SetItemSel(kListId, at);
    SetJoinEnabled();
}

void CConditionSelectDlg::DeleteCondition() {
    const int sel = GetItemSel(kListId);
    if (sel < 0 || sel >= static_cast<int>(conditions_.size())) return;
    conditions_.erase(conditions_.begin() + sel);
    ClearItems(kListId);
    for (const ConditionRecord& k : conditions_) AddItemString(kListId, ConditionLine(k, false));
    SetJoinEnabled();
    // Moves to the row above the deleted one, or stays on the first: deleting row 2 selects row 1.
    if (!conditions_.empty()) SetItemSel(kListId, std::max(0, sel - 1));
}

void CConditionSelectDlg::SaveScheme() {
    if (conditions_.empty()) {
        ShowMessage(GetSafeHwnd(), "选股条件列表中无条件,请先加入条件", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The suggested name joins the acronyms in lower case with underscores, so KDJ and MACD give
    // kdj_macd.
    std::string def;
    for (const ConditionRecord& c : conditions_) {
        if (!def.empty()) def += "_";
        std::string a = Gbk(c.acronym, sizeof c.acronym);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which bytes of Chinese text are where char is signed.
        for (char& ch : a) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        def += a;
    }
    TextInputDlg dlg(this);
    dlg.caption = "保存条件";
    dlg.prompt = "请输入存盘文件名(不写扩展名):";
    dlg.text = def;
    if (dlg.DoModal() != IDOK) return;
    std::string name = dlg.text;
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.erase(name.begin());
    if (name.empty()) return;
    // A typed name stays inside the user folder.
    if (!plat::IsPlainChildName(name + ".cos")) {
        ShowMessage(GetSafeHwnd(), "文件创建错误:\n文件名不合法", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int join = IsChecked(kOrId) == BST_CHECKED ? 1 : 0;
    std::string error;
    if (!WriteConditionScheme(plat::JoinPath(g_HomePath, name + ".cos"), join, conditions_))
        ShowMessage(GetSafeHwnd(), "文件创建错误:\n无法写入文件", MB_OK | MB_ICONEXCLAMATION);
}

void CConditionSelectDlg::LoadScheme() {
    CSchemeFileDlg dlg(this);
    dlg.kind = 0;
    if (dlg.DoModal() != IDOK || !plat::IsPlainChildName(dlg.result)) return;
    int join = 0;
    std::vector<ConditionRecord> loaded;
    std::string error;
    if (!ReadConditionScheme(plat::JoinPath(g_HomePath, dlg.result), &join, &loaded, &error)) {
        ShowMessage(GetSafeHwnd(), error.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Replaced only after the whole file was read, so a scheme that fails to load leaves the
    // present list alone. Whether the loaded formulas exist is not tested until RunScreening.
    conditions_ = std::move(loaded);
    CheckRadio(kAndId, kOrId, join ? kOrId : kAndId);
    ClearItems(kListId);
    for (const ConditionRecord& k : conditions_) AddItemString(kListId, ConditionLine(k, true));
    SetJoinEnabled();
}

void CConditionSelectDlg::ChangeRange() {
    CChangeRangeDlg dlg(this);
    // The dialog edits a copy, so cancelling keeps the present range.
    std::copy(range, range + rangeCount, dlg.items.begin());
    dlg.itemCount = rangeCount;
    if (dlg.DoModal() != IDOK) return;
    // Bounds the count to the size of range before anything is copied into it.
    rangeCount = std::min(dlg.itemCount, kScreenRangeMax);
    std::copy(dlg.items.begin(), dlg.items.begin() + rangeCount, range);
    ShowRangeText();
    ScreenDomainStore::Save(range, rangeCount);
}

void CConditionSelectDlg::ToBlock() {
    ChooseBlockDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    int replace = 1;
    // replace goes in by address, so the call can change it before the run uses it.
    SaveStocksToBlock(dlg.result, &replace);
    RunScreening(dlg.result, replace);
}

void CConditionSelectDlg::EnterRunning(bool enter) {
    // Kept on entry only, so that the end of the run brings the two join buttons back as they
    // were: they stay off when the list has a single condition.
    if (enter) joinWasEnabled_ = IsItemEnabled(kAndId);
    // The controls that change conditions_ must be off here, the formula box among them, since
    // FormulaChanged can clear the vector while the run is indexing it.
    for (UINT id : {kFormulaId, kAddId, kDeleteId, kLoadId, kSaveId, kChangeRangeId, kPeriodId, kRunId, kToBlockId,
                    kPreciseId})
        EnableItem(id, !enter);
    EnableItem(kAndId, !enter && joinWasEnabled_);
    EnableItem(kOrId, !enter && joinWasEnabled_);
    SetItemText(IDCANCEL, enter ? "停止选股" : "关闭");
    if (enter) FocusItem(IDCANCEL);
    running_ = enter;
}

// Returns what the block writer reports, or 0 when the run was refused, stopped or lost its
// window.
int CConditionSelectDlg::RunScreening(int block, int replace) {
    // The run pumps messages, so a second start could arrive while the first is still under way.
    if (running_) return 0;
    // Kept in a local because the dialog may be destroyed while messages are pumped, and the
    // handle is what the loop uses to find out.
    const HWND self = GetSafeHwnd();
    // The settings are read once. The history and up-down boxes stay usable during the run, but
    // changing them has no effect on it.
    const bool history = IsChecked(kHistoryId) == BST_CHECKED;
    const int period = SelectedPeriod();
    const int join = IsChecked(kOrId) == BST_CHECKED ? 1 : 0;
    const bool precise = IsChecked(kPreciseId) == BST_CHECKED;
    const bool upDown = IsChecked(kUpDownId) == BST_CHECKED;
    plat::SystemTime t0{}, t1{};
    start_.GetTime(t0);
    end_.GetTime(t1);
    const int from = DateOf(t0), to = DateOf(t1);
    if (conditions_.empty()) {
        ShowMessage(self, "请加入选股条件!", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (history && from > to) {
        ShowMessage(self, "起始日期应在终至日期之前!", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // These two are 1分钟 and 多分钟.
    if (period == 0 || period == 8) {
        ShowMessage(self, "暂不支持此周期,请选择其它周期!", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (history && !IsDayBasedPeriod(period)) {
        ShowMessage(self, "日线以上周期才支持历史阶段选股!", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    if (!g_pFormulaCalc || !g_pFormulaCalcData || !g_pStockDataManager) return 0;
    // Runs parallel to conditions_: numbers[k] is the engine's number for conditions_[k].
    // Resolving them all first means a missing formula is reported before any instrument is
    // calculated.
    std::vector<int> numbers;
    for (const ConditionRecord& c : conditions_) {
        const int number = FindConditionFormula(c.acronym);
        if (number < 0) {
            ShowMessage(self, "组合条件中有不存在的条件!", MB_OK | MB_ICONEXCLAMATION);
            finished_ = true;
            return 0;
        }
        // A formula that does not compile would fail on every instrument, and an
        // AND run would then select them all: refuse it with the engine's reason.
        const std::string error = g_pFormulaCalc->GetCompileError(1, number);
        if (!error.empty()) {
            const std::string text = "条件公式[" + Gbk(c.acronym, sizeof c.acronym) + "]有错误,不能选股:\n" + error;
            ShowMessage(self, text.c_str(), MB_OK | MB_ICONEXCLAMATION);
            finished_ = true;
            return 0;
        }
        WriteParamSet(g_pFormulaCalc->GetIndexInfo(1, number), c, period);
        numbers.push_back(number);
    }
    // Allocated at the limit and then cut to the count returned; the max keeps a negative count
    // from turning into a huge size.
    stocks_.assign(kMaxScreenStocks, -1);
    int hasExt = 0;
    const int count = CollectRangeStocks(range, rangeCount, stocks_.data(), kMaxScreenStocks, 1, &hasExt);
    stocks_.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (count <= 0) {
        // An empty range that includes extended-market entries gets its own message when that host
        // is offline, since connecting may be the remedy.
        if (hasExt && !g_ExtHostOnline.load()) {
            const std::string text = "请先连接" + g_FundMarketName + "主站!";
            ShowMessage(self, text.c_str(), MB_OK | MB_ICONEXCLAMATION);
        } else {
            ShowMessage(self, "请选定选股范围!或选股范围中没有品种!", MB_OK | MB_ICONEXCLAMATION);
        }
        return 0;
    }
    bool anyExt = false;
    // Indexes from kExtBase upwards belong to the extended store. One of them is enough to switch
    // the data check and the quote refresh to include it.
    for (std::int16_t s : stocks_) anyExt = anyExt || s >= StockDataManager::kExtBase;
    if (!CheckLocalDataComplete(self, anyExt ? 1 : 0, period < kPeriodDay ? 1 : 0, 0)) return 0;

    SetItemInt(kCountId, count);
    SetItemText(kHitsId, "0");
    progress_.SetRange32(0, count);
    progress_.SetStep(1);
    progress_.SetPos(0);
    results_.clear();
    EnterRunning(true);
    RefreshMarketQuotes(300, anyExt ? 1 : 0);
    // Holds 1 while the run lasts and goes back to 0 on both ways out below. A new early return
    // has to reset it as well.
    g_CalcCancelled = 1;
    status_.SetText("正在进行选股,请稍等... ");

    const StorePassGuard guard;
    float* line = nullptr;
    bool stopped = false;
    for (int i = 0; i < count; ++i) {
        // On every second instrument the loop yields and handles messages, which is what lets the
        // stop button and the progress display work during the run.
        if (i % 2 == 0) {
            plat::Sleep(1);
            if (!PumpMessagesInPass(guard) && guard.StoreChanged()) running_ = false;
            if (!plat::Window::FromHandle(self)) {
                // The window went meanwhile: touch nothing of it.
                if (line && g_pFormulaCalcData) g_pFormulaCalcData->FreeLine(line);
                g_CalcCancelled = 0;
                return 0;
            }
        }
        // Reached after the stop button or a change of the store. The counters are cleared and
        // nothing is written to the block.
        if (!running_) {
            stopped = true;
            progress_.SetPos(0);
            SetItemText(kHitsId, "");
            status_.SetText("");
            break;
        }
        const int index = stocks_[static_cast<std::size_t>(i)];
        const InstrumentRecord* r = index >= StockDataManager::kExtBase ? g_pStockDataManager->GetExtStockByIndex(index)
                                                                        : g_pStockDataManager->GetStockByIndex(index);
        bool selected = false;
        // An instrument unknown to the store or without a previous close is never selected,
        // whichever join is set.
        if (r && r->prevClose > 0.0001f) {
            bool decided = false;
            const std::string code(r->code, strnlen(r->code, sizeof r->code));
            std::size_t k = 0;
            // Each pass handles one stretch of conditions with equal periods, and the inner loop
            // moves k on. Periods 5, 5, 6 mean two loads for three conditions. Both loops end as
            // soon as the outcome is settled.
            while (k < conditions_.size() && !decided) {
                const int groupPeriod = conditions_[k].period;
                const int n = g_pFormulaCalcData->LoadData(code.c_str(), static_cast<short>(r->market),
                                                           static_cast<short>(PeriodOrderToKind(groupPeriod)), -1,
                                                           precise ? 1 : 0, upDown ? 100u : 0u);
                if (n <= 0) {
                    decided = true;  // no bars: not selected
                    break;
                }
                int barCount = 0;
                // Bars are fetched for their dates, which only a history run compares.
                const calc::CalcBarRecord* bars = history ? g_pFormulaCalcData->GetData(&barCount) : nullptr;
                for (; k < conditions_.size() && conditions_[k].period == groupPeriod && !decided; ++k) {
                    const ConditionRecord& c = conditions_[k];
                    calc::tag_INDEXINFO* info = g_pFormulaCalc->GetIndexInfo(1, numbers[k]);
                    if (!info) continue;
                    // The line is sized by the bar count, which can change between groups and
                    // instruments, so the old one is released before the next is allocated. The
                    // last one is freed after the loop.
                    if (line) g_pFormulaCalcData->FreeLine(line);
                    line = g_pFormulaCalcData->AllocLine(static_cast<short>(n));
                    WriteParamSet(info, c, period);
                    const int pc = std::min<int>({c.paramCount, info->paramCount, 16});
                    float* lines[1] = {line};
                    float values[16];  // the packed record's floats are not aligned
                    std::memcpy(values, c.values, sizeof values);
                    if (fcalc::CalcFailed(g_pFormulaCalcData->CalculateEx(1, numbers[k], lines, 1, values, pc)))
                        continue;
                    if (!history) {
                        // Without a time span the latest bar alone decides.
                        const bool yes = IsTrue(line[n - 1]);
                        // AND is settled by the first false condition and OR by the first true
                        // one; otherwise the next condition is tried.
                        if (join == 0 && !yes) decided = true, selected = false;
                        if (join == 1 && yes) decided = true, selected = true;
                        continue;
                    }
                    bool any = false;
                    // Line and bars are read at the same position, so the index is held below both
                    // counts. One true bar within the two dates, both included, is enough.
                    for (int b = 0; b < n && b < barCount && !any; ++b) {
                        const int date = bars[b].year * 10000 + bars[b].month * 100 + bars[b].day;
                        if (date >= from && date <= to && IsTrue(line[b])) any = true;
                    }
                    if (join == 1 && any) decided = true, selected = true;
                    if (join == 0 && !any) decided = true, selected = false;
                }
            }
            // Undecided means that no condition settled the matter: under AND none was false, so
            // the instrument is selected; under OR none was true, so it is not.
            if (!decided) selected = join == 0;
        }
        if (selected) {
            results_.push_back(static_cast<std::int16_t>(index));
            char text[48];
            // The share is of the whole range, not of the part done so far: 12 hits in 400
            // instruments show 12/3.0%.
            std::snprintf(text, sizeof text, "%d/%.1f%%", static_cast<int>(results_.size()),
                          static_cast<double>(results_.size()) * 100.0 / count);
            SetItemText(kHitsId, text);
        }
        progress_.StepIt();
    }
    if (line) g_pFormulaCalcData->FreeLine(line);
    int written = 0;
    // Only a run that reached the end writes its matches; a stopped one leaves the block file and
    // finished_ alone.
    if (!stopped) {
        status_.SetText("选股完毕. ");
        written = WriteStocksToBlockFile(results_.data(), static_cast<int>(results_.size()), block, 1, replace);
        finished_ = true;
    }
    // Needed after a stop too: clearing running_ ends the loop but does not enable the controls
    // again.
    EnterRunning(false);
    g_CalcCancelled = 0;
    return written;
}

void CConditionSelectDlg::OnOK() {
    // Enter runs the screening, as the default button.
    RunScreening(-1, 1);
}

void CConditionSelectDlg::OnCancel() {
    // During a run the button only asks for a stop. The loop notices at its next turn and the
    // window stays open, so closing takes a second press.
    if (running_) {
        running_ = false;
        return;
    }
    // Sent and not posted, so the panel has handled it before the owner is told that this window
    // is closing.
    if (panel_ && panel_->IsWindow()) panel_->SendMessage(UM_INDICATOR_PARAMS_RESTORE, 0, 0);
    g_CalcCancelled = 0;
    const int item = GetItemSel(kFormulaId);
    if (item >= 0) RememberedFormula() = item;
    // A modeless window does not end itself: the frame destroys it (posted, as
    // the object is deleted there).
    ShowWindow(SW_HIDE);
    // The owner is preferred and the parent is used when there is none.
    plat::Window* owner = GetOwner() ? GetOwner() : GetParent();
    if (owner) owner->PostMessage(UM_TOOL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(this), 0);
}

BOOL CConditionSelectDlg::OnCommand(WPARAM wp, LPARAM lp) {
    // Clicks on the ids listed here are consumed; other commands go on to the base class.
    if (HIWORD(wp) == BN_CLICKED) {
        switch (LOWORD(wp)) {
        case kAddId: AddCondition(); return TRUE;
        case kDeleteId: DeleteCondition(); return TRUE;
        case kSaveId: SaveScheme(); return TRUE;
        case kLoadId: LoadScheme(); return TRUE;
        case kChangeRangeId: ChangeRange(); return TRUE;
        case kToBlockId: ToBlock(); return TRUE;
        case kRunId: RunScreening(-1, 1); return TRUE;
        case kUsageId:
            if (formula_ >= 0) {
                CIndicatorUsageDlg dlg(this);
                dlg.SetIndicatorByNumber(1, formula_, false);
                dlg.DoModal();
            }
            return TRUE;
        case kViewId:
            if (formula_ >= 0 && g_pFormulaCalc) g_pFormulaCalc->PopupDlg(this, 1, formula_, 5);
            return TRUE;
        default: break;
        }
    }
    return plat::Dialog::OnCommand(wp, lp);
}
