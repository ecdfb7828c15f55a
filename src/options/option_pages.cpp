/*
 * Builds settings pages from tables of field descriptors that point at live variables.
 * OnInitDialog copies the variables into the controls, Validate checks the controls, and OnApply
 * writes them back to the variables and to user.ini. Controls that no descriptor covers are
 * handled by AddExtraControls, LoadExtra, ValidateExtra and ApplyExtra, which run after the
 * table's fields in the matching step. Some ValidateExtra overrides leave parsed values in members
 * for ApplyExtra, so a successful Validate must come directly before it. Settings that changed are
 * noted by key, and Changed answers from that list until the next accepted apply.
 */
#include "options/option_pages.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comm/login_session.h"
#include "controls/frame_hooks.h"
#include "controls/ui_options.h"
#include "core/builtin_indicators.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "platform/ctl_basic.h"
#include "platform/profile.h"
#include "platform/text.h"

// The name is appended without a separator, so g_HomePath has to end with one.
std::string OptionIniPath() { return g_HomePath + "user.ini"; }

// The first pointer that is set decides where the value lives. A field with none of the three,
// such as a text field, reads as 0.
int OptionField::Get() const {
    if (i32) return *i32;
    if (u16) return *u16;
    if (a32) return a32->load();
    return 0;
}

// Follows the same pointer order as Get and does nothing when none is set. A 16-bit target keeps
// the low 16 bits, so 65537 would store 1; the caller has to keep v in range.
void OptionField::Set(int v) const {
    if (i32) *i32 = v;
    else if (u16) *u16 = static_cast<std::uint16_t>(v);
    else if (a32) a32->store(v);
}

namespace {

using Kind = OptionField::Kind;

// Keeps the address of var, which must therefore outlive the page. onValue is what a checked box
// stores; an unchecked one stores 0.
OptionField Check(UINT id, const char* label, const char* key, int& var, int onValue = 1) {
    OptionField f;
    f.id = id;
    f.label = label;
    f.kind = Kind::kCheck;
    f.key = key;
    f.i32 = &var;
    f.onValue = onValue;
    return f;
}

// Both lo and hi are allowed values. Validate enforces them on the typed text, not on the value
// the variable already has.
OptionField Number(UINT id, const char* label, const char* key, int& var, int lo, int hi) {
    OptionField f;
    f.id = id;
    f.label = label;
    f.kind = Kind::kNumber;
    f.key = key;
    f.i32 = &var;
    f.lo = lo;
    f.hi = hi;
    return f;
}

// Works on its own copy and returns it, so it can wrap Check or Number inside a constructor's
// field list.
OptionField In(OptionField f, const char* section) {
    f.section = section;
    return f;
}

// A whole decimal integer, nothing else (blanks around it allowed).
bool ParseInt(const std::string& s, long long* out) {
    const char* p = s.c_str();
    while (*p == ' ') ++p;
    if (*p == 0) return false;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so an old ERANGE
    // would make a good number fail.
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE) return false;
    while (*end == ' ') ++end;
    // Anything left after the number and its blanks refuses the text: " 12 " gives 12, while "12a"
    // and "1 2" fail.
    if (*end != 0) return false;
    *out = v;
    return true;
}

// A positive decimal fraction.
bool ParseRate(const std::string& s, double* out) {
    const char* p = s.c_str();
    while (*p == ' ') ++p;
    if (*p == 0) return false;
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) return false;
    while (*end == ' ') ++end;
    // strtod also accepts "nan" and "inf". A NaN would pass both range comparisons, as each is
    // false for it, so isfinite is needed. Accepted rates lie above 0 and go up to 10000
    // inclusive.
    if (*end != 0 || !std::isfinite(v) || v <= 0 || v > 10000) return false;
    *out = v;
    return true;
}

// Three decimals are shown and saved alike: 7.12345 becomes "7.123".
std::string RateText(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

constexpr int kPageWidth = 520;
constexpr int kRowHeight = 20;

}  // namespace

// The base gets a template with just a caption. The controls can't be added here because
// AddExtraControls is virtual, and during this constructor the call would reach COptionPage's own
// version; each derived constructor calls BuildTemplate instead.
COptionPage::COptionPage(std::string title, std::vector<OptionField> fields)
    : plat::PropertyPage([&] {
          plat::DialogTemplate t;
          t.caption = title;
          return t;
      }()),
      fields_(std::move(fields)) {}

// Lays out the whole page from fields_ and then lets the derived page continue with the same
// layout object, so its extra rows come below the table's rows. The finished template replaces the
// caption-only one from the constructor.
void COptionPage::BuildTemplate() {
    plat::DialogTemplate t;
    t.caption = Title();
    plat::DialogLayout l(kPageWidth);
    // Switches two a row, then the values one a row.
    std::vector<const OptionField*> checks;
    for (const OptionField& f : fields_)
        if (f.kind == Kind::kCheck) checks.push_back(&f);
    // Takes the switches in pairs. With 11 of them there are six rows, and the last, at i = 10,
    // has no right-hand neighbour, hence the test before reading i + 1.
    for (std::size_t i = 0; i < checks.size(); i += 2) {
        const std::vector<plat::Rect> r = l.Row(kRowHeight, {0, 0});
        t.AddCheck(checks[i]->id, checks[i]->label, r[0]);
        if (i + 1 < checks.size()) t.AddCheck(checks[i + 1]->id, checks[i + 1]->label, r[1]);
    }
    if (!checks.empty()) l.Space(6);
    for (const OptionField& f : fields_) {
        if (f.kind == Kind::kCheck) continue;
        const std::vector<plat::Rect> r = l.Row(kRowHeight + 2, {200, 120, 0});
        t.AddStatic(0xFFFF, f.label, r[0]);
        // A combo box's height includes its drop-down list, so the rectangle reaches 200 below the
        // row's top without moving the rows that follow.
        if (f.kind == Kind::kChoice) t.AddCombo(f.id, plat::Rect{r[1].left, r[1].top, r[1].right, r[1].top + 200});
        else t.AddEdit(f.id, r[1]);
    }
    AddExtraControls(t, l);
    // Short pages keep a height of 260; longer ones grow with their rows.
    t.size = plat::Size{kPageWidth, std::max(260, l.ClientSize().cy)};
    SetTemplate(std::move(t));
    built_ = true;
}

bool COptionPage::Changed(const std::string& key) const {
    return std::find(changed_.begin(), changed_.end(), key) != changed_.end();
}

BOOL COptionPage::OnInitDialog() {
    plat::PropertyPage::OnInitDialog();
    for (const OptionField& f : fields_) {
        switch (f.kind) {
        // A switch whose onValue is 1 shows as checked for any non-zero value. Others need the
        // exact value: with AutoHideToolBar, whose onValue is 2, a stored 1 shows as unchecked.
        case Kind::kCheck: CheckItem(f.id, f.Get() == f.onValue || (f.onValue == 1 && f.Get() != 0) ? 1 : 0); break;
        case Kind::kNumber: SetItemText(f.id, std::to_string(f.Get())); break;
        case Kind::kText: SetItemText(f.id, f.text ? *f.text : std::string()); break;
        case Kind::kChoice:
            for (const std::string& c : f.choices) AddItemString(f.id, c);
            // A stored value beyond the list selects the nearest end: with lo 0 and five choices,
            // 7 selects index 4. At least one choice is required, or the clamp's upper bound would
            // be -1.
            SetItemSel(f.id, std::clamp(f.Get() - f.lo, 0, static_cast<int>(f.choices.size()) - 1));
            break;
        }
    }
    LoadExtra();
    return TRUE;
}

// Returns false in every case, so that a validator can show the message, move the focus and fail
// in one return statement.
bool COptionPage::Refuse(UINT id, const std::string& text) {
    ShowMessage(GetSafeHwnd(), text.c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
    FocusItem(id);
    return false;
}

// Stops at the first refused field, so the user sees one message at a time. Switches and choices
// need no check, as their controls can't hold a free text.
bool COptionPage::Validate() {
    for (const OptionField& f : fields_) {
        if (f.kind == Kind::kNumber) {
            long long v = 0;
            // The range is tested on the long long, before any narrowing to int, so a number too
            // large for int is refused rather than wrapped.
            if (!ParseInt(GetItemText(f.id), &v) || v < f.lo || v > f.hi) {
                char b[200];
                std::snprintf(b, sizeof b, "%s应为%d到%d之间的整数!", f.label.c_str(), f.lo, f.hi);
                return Refuse(f.id, b);
            }
        } else if (f.kind == Kind::kText) {
            // The limit counts GBK bytes, not the UTF-8 bytes of the control's text: a common
            // Chinese character takes 2 bytes in GBK and 3 in UTF-8.
            if (plat::Utf8ToGbk(GetItemText(f.id)).size() > f.maxBytes) {
                char b[200];
                std::snprintf(b, sizeof b, "%s太长,最多%d个字节!", f.label.c_str(), static_cast<int>(f.maxBytes));
                return Refuse(f.id, b);
            }
        }
    }
    // Runs last, so an override may rely on the table's number fields being valid already.
    return ValidateExtra();
}

// FALSE keeps the user on this page, so a bad value is dealt with before another page opens.
BOOL COptionPage::OnKillActive() { return Validate() ? TRUE : FALSE; }

// Validates again, which also refreshes the members ApplyExtra reads. A refusal returns before
// changed_ is cleared and before any variable is touched.
BOOL COptionPage::OnApply() {
    if (!Validate()) return FALSE;
    changed_.clear();
    plat::ProfileWriteSession ini(OptionIniPath());
    for (const OptionField& f : fields_) {
        if (f.kind == Kind::kText) {
            const std::string v = GetItemText(f.id);
            if (f.text && *f.text != v) NoteChanged(f.key);
            if (f.text) *f.text = v;
            ini.WriteString(f.section, f.key, v);
            continue;
        }
        int v = 0;
        std::string written;
        switch (f.kind) {
        case Kind::kCheck:
            // A checked box stores onValue itself. A variable that held 5 with onValue 1 was shown
            // as checked, is saved as 1 and counts as changed.
            v = IsChecked(f.id) == BST_CHECKED ? f.onValue : 0;
            written = std::to_string(v);
            break;
        case Kind::kNumber: {
            long long n = 0;
            // The result can go unchecked because Validate has just accepted the same text.
            ParseInt(GetItemText(f.id), &n);
            v = static_cast<int>(n);
            written = std::to_string(v);
            break;
        }
        case Kind::kChoice:
            // Undoes the offset used on loading. No selection gives -1, which max turns into the
            // first choice.
            v = f.lo + std::max(0, GetItemSel(f.id));
            written = std::to_string(v);
            break;
        case Kind::kText: break;
        }
        // The comparison must come before Set, since afterwards the old value is gone.
        if (f.Get() != v) NoteChanged(f.key);
        f.Set(v);
        ini.WriteString(f.section, f.key, written);
    }
    // Runs before Commit, so the extra settings go through the same write session as the table's
    // fields.
    ApplyExtra(ini);
    std::string why;
    // The variables already hold the new values here. A failed save is reported, but they stay in
    // force and the apply still succeeds.
    if (!ini.Commit(&why))
        ShowMessage(GetSafeHwnd(), ("不能保存用户设置文件user.ini!\n" + why).c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
    return TRUE;
}

// Compares the key alone, not the section, and returns the first match; 0 means that no field has
// the key.
UINT OptionFieldId(const COptionPage& page, const std::string& key) {
    for (const OptionField& f : page.Fields())
        if (f.key == key) return f.id;
    return 0;
}

// ---- 设置1: the charts --------------------------------------------------------------------------

COtherPage::COtherPage()
    : COptionPage("设置1", {
                             Check(1101, "显示买卖点", "ShowBS", g_ShowBS),
                             Check(1102, "显示买卖提示标记", "ShowBSToken", g_ShowBSToken),
                             Check(1103, "K线图显示跳空缺口", "ShowKGap", g_ShowKGap),
                             Check(1104, "十字光标画长线", "LongHighLine", g_LongHighLine),
                             Check(1105, "分时线加粗", "BoldZSTLine", g_BoldZSTLine),
                             Check(1106, "K线加粗", "BoldFXTLine", g_BoldFXTLine),
                             Check(1107, "成交量分色显示", "DiffVolColor", g_DiffVolColor),
                             Check(1108, "指数分时图显示均价线", "ZsShowAverage", g_ZsShowAverage),
                             Check(1109, "分时图坐标加密", "DenseZSTAxis", g_DenseZSTAxis),
                             Check(1110, "鼠标停留时弹出提示", "HasPopTip", g_HasPopTip),
                             Check(1111, "K线图显示信息窗口", "FxtShowInfoDlg", g_FxtShowInfoDlg),
                             Number(1120, "多分钟线的分钟数", "MinNNum", g_MinNNum, 1, 240),
                             Number(1121, "多日线的天数", "DayNNum", g_DayNNum, 1, 999),
                         }) {
    // Belongs in this constructor's body: by now fields_ is filled, and virtual calls reach the
    // class being constructed.
    BuildTemplate();
}

// ---- 设置2: the quote grid, the often-used indicators --------------------------------------------

COther2Page::COther2Page()
    : COptionPage("设置2", {
                             Check(1201, "锁定行情表排序", "LockHQSort", g_LockHQSort),
                             Check(1202, "行情表使用大字体", "BigFontGrid", g_BigFontGrid),
                             Check(1203, "加入板块时提示", "AddBlockPrompt", g_AddBlockPrompt),
                             Check(1204, "翻页到底后从头循环", "CycleReturn", g_CycleReturn),
                             Check(1205, "行情表不显示竖向滚动条", "NoVScroll", g_NoVScroll),
                             Number(1220, "涨速统计周期(分钟)", "ZFPeriod", g_ZFPeriod, 1, 240),
                             Number(1221, "自动翻页间隔(秒)", "AutoPageTime", g_AutoPageTime, 2, 600),
                             Number(1222, "行情表首先显示的类别", "FirstGPType", g_FirstGPType, -1, 19),
                         }) {
    BuildTemplate();
}

void COther2Page::AddExtraControls(plat::DialogTemplate& t, plat::DialogLayout& l) {
    l.Space(6);
    t.AddStatic(0xFFFF, "常用指标(以空格分隔,最多50个):", l.Row(kRowHeight));
    t.AddEdit(kOftenUseId, l.Row(48), ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL);
}

void COther2Page::LoadExtra() {
    std::string s;
    // The clamp keeps a count read from elsewhere within the array.
    const int n = std::clamp(g_nOftenUseZb, 0, kMaxOftenUseZb);
    for (int i = 0; i < n; ++i) {
        // Empty slots vanish from the text. The slots "MA", "" and "KDJ" show as "MA KDJ", and
        // applying that stores two names and notes a change, as the count was three.
        if (g_OftenUseZb[i].empty()) continue;
        if (!s.empty()) s += ' ';
        s += g_OftenUseZb[i];
    }
    SetItemText(kOftenUseId, s);
}

// Splits the text into names_, which ApplyExtra stores afterwards. Repeated names are kept, and an
// empty text is accepted as no names.
bool COther2Page::ValidateExtra() {
    names_.clear();
    std::string cur;
    // The added blank ends the last name, since a name is stored when a separator follows it.
    // "MACD,,KDJ" gives two names, because a separator after another finds cur empty.
    const std::string text = GetItemText(kOftenUseId) + " ";
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t') {
            if (!cur.empty()) names_.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (names_.size() > static_cast<std::size_t>(kMaxOftenUseZb)) return Refuse(kOftenUseId, "常用指标最多50个!");
    // At most 13 GBK bytes: six two-byte characters fit, seven make 14 and are refused.
    for (const std::string& n : names_)
        if (plat::Utf8ToGbk(n).size() > 13) return Refuse(kOftenUseId, "指标名称太长:" + n);
    return true;
}

// Uses the names_ of the last ValidateExtra, which limited them to kMaxOftenUseZb, so the indexing
// below stays in range.
void COther2Page::ApplyExtra(plat::ProfileWriteSession& ini) {
    const int n = static_cast<int>(names_.size());
    // A different count or any name in a different place counts as a change, so reordering alone
    // is noted too.
    bool changed = n != g_nOftenUseZb;
    for (int i = 0; i < n; ++i) changed = changed || g_OftenUseZb[i] != names_[static_cast<std::size_t>(i)];
    if (changed) NoteChanged("nOftenUseZb");
    g_nOftenUseZb = n;
    ini.WriteString("Other", "nOftenUseZb", std::to_string(n));
    char key[24];
    // Visits every slot, not just the n used ones, so that a shorter list leaves no old names
    // behind. Keys are numbered from OftenUseZb00.
    for (int i = 0; i < kMaxOftenUseZb; ++i) {
        std::snprintf(key, sizeof key, "OftenUseZb%02d", i);
        if (i < n) {
            g_OftenUseZb[i] = names_[static_cast<std::size_t>(i)];
            ini.WriteString("Other", key, g_OftenUseZb[i]);
        } else {
            // Beyond the count the built-in names stand, as the loader gives them.
            g_OftenUseZb[i] = i < kBuiltinIndicatorCount ? std::string(kBuiltinIndicatorNames[static_cast<std::size_t>(i)])
                                                         : std::string();
            ini.WriteString("Other", key, nullptr);
        }
    }
}

// ---- 设置3: the analysis screens' sizes ---------------------------------------------------------

COther3Page::COther3Page()
    : COptionPage("设置3", {
                             Check(1301, "行情信息显示在图形左侧", "LeftHQInfo", g_LeftHQInfo),
                             Check(1302, "行情信息使用大字体", "BigHQ", g_BigHQ),
                             Number(1320, "分析图右侧行情栏宽度", "FixedWidth", g_FixedWidth, 178, 320),
                             Number(1321, "Level-2行情栏宽度", "FixedWidth2", g_FixedWidth2, 178, 320),
                             Number(1322, "历史分析行情栏宽度", "HisFixedWidth", g_HisFixedWidth, 178, 320),
                             Number(1323, "扩展区高度", "FixedMoreHeight", g_FixedMoreHeight, 19, 480),
                         }) {
    BuildTemplate();
}

// ---- 设置4: network, data, rates -----------------------------------------------------------------

namespace {
// The saved number is lo plus the position in choices, so 局域网 is saved as 4. Reordering the names
// would change what existing settings mean.
OptionField NetChoice() {
    OptionField f;
    f.id = 1420;
    f.label = "网络状况";
    f.kind = Kind::kChoice;
    f.key = "NetCondition";
    f.i32 = &g_NetCondition;
    f.lo = 0;
    f.hi = 4;
    f.choices = {"慢速网络", "普通网络", "较快网络", "快速网络", "局域网"};
    return f;
}
}  // namespace

COther4Page::COther4Page()
    : COptionPage("设置4", {
                             Check(1401, "最小化到系统托盘", "Min2Tray", g_Min2Tray),
                             Check(1402, "启动时显示每日一帖", "StartTips", g_StartTips),
                             Check(1403, "收盘后提示下载数据", "NotifyDownLoad", g_NotifyDownLoad),
                             Check(1404, "只下载A股数据", "OnlyDownAGData", g_OnlyDownAGData),
                             NetChoice(),
                             Number(1421, "大单成交量(手)", "HligtNowVol", g_HligtNowVol, 0, 99999999),
                         }) {
    BuildTemplate();
}

// The rates are fractions, which the integer Get and Set of a field can't carry, so they have
// controls of their own.
void COther4Page::AddExtraControls(plat::DialogTemplate& t, plat::DialogLayout& l) {
    std::vector<plat::Rect> r = l.Row(kRowHeight + 2, {200, 120, 0});
    t.AddStatic(0xFFFF, "美元汇率(人民币)", r[0]);
    t.AddEdit(kDollarId, r[1]);
    r = l.Row(kRowHeight + 2, {200, 120, 0});
    t.AddStatic(0xFFFF, "港币汇率(人民币)", r[0]);
    t.AddEdit(kHongKongId, r[1]);
}

void COther4Page::LoadExtra() {
    SetItemText(kDollarId, RateText(g_DollarRate));
    SetItemText(kHongKongId, RateText(g_HongKongRate));
}

// Each parsed rate is left in a member for ApplyExtra. If the second is refused the first is
// already replaced, but no global has changed.
bool COther4Page::ValidateExtra() {
    if (!ParseRate(GetItemText(kDollarId), &dollar_)) return Refuse(kDollarId, "美元汇率应为正数!");
    if (!ParseRate(GetItemText(kHongKongId), &hongKong_)) return Refuse(kHongKongId, "港币汇率应为正数!");
    return true;
}

void COther4Page::ApplyExtra(plat::ProfileWriteSession& ini) {
    // The variables hold what the loader would read back from the text written.
    const std::string d = RateText(dollar_), h = RateText(hongKong_);
    // Rounding to text and then to float comes before the comparison. An entry of 7.12345 becomes
    // "7.123" and then the nearest float, so applying the page again without an edit gives an
    // equal value and notes no change.
    const double dv = std::strtof(d.c_str(), nullptr), hv = std::strtof(h.c_str(), nullptr);
    if (dv != g_DollarRate) NoteChanged("DOLLAR_RATE");
    if (hv != g_HongKongRate) NoteChanged("HONKONG_RATE");
    g_DollarRate = dv;
    g_HongKongRate = hv;
    ini.WriteString("RATE", "DOLLAR_RATE", d);
    ini.WriteString("RATE", "HONKONG_RATE", h);
}

// ---- 界面: bars and tabs -------------------------------------------------------------------------

CTabSetPage::CTabSetPage()
    : COptionPage("界面", {
                           Check(1601, "显示工具栏", "bToolBarShow", g_bToolBarShow),
                           Check(1602, "显示状态栏", "bStatusBarShow", g_bStatusBarShow),
                           Check(1603, "工具栏自动隐藏", "AutoHideToolBar", g_AutoHideToolBar, 2),
                           Check(1604, "K线图显示周期标签", "FxtShowTab", g_FxtShowTab),
                           Check(1605, "扩展市场放在标签栏", "DSInTabSet", g_DSInTabSet),
                           Check(1606, "显示定制版面切换", "ShowCustomPadSwitch", g_ShowCustomPadSwitch),
                           Check(1607, "菜单使用新风格", "MenuMode", g_MenuMode),
                       }) {
    BuildTemplate();
}

// ---- 热键: the boss key --------------------------------------------------------------------------

CShortCutPage::CShortCutPage() : COptionPage("热键", {}) { BuildTemplate(); }

void CShortCutPage::AddExtraControls(plat::DialogTemplate& t, plat::DialogLayout& l) {
    t.AddCheck(kBossId, "启用老板键(隐藏所有窗口)", l.Row(kRowHeight));
    std::vector<plat::Rect> r = l.Row(kRowHeight + 2, {120, 70, 70, 70, 0});
    t.AddStatic(0xFFFF, "组合键:", r[0]);
    t.AddCheck(kShiftId, "Shift", r[1]);
    t.AddCheck(kCtrlId, "Ctrl", r[2]);
    t.AddCheck(kAltId, "Alt", r[3]);
    r = l.Row(kRowHeight + 2, {120, 80, 0});
    t.AddStatic(0xFFFF, "按键:", r[0]);
    t.AddCombo(kKeyId, plat::Rect{r[1].left, r[1].top, r[1].right, r[1].top + 240});
    t.AddCheck(kNoAskId, "隐藏窗口前不再提示", l.Row(kRowHeight));
}

void CShortCutPage::LoadExtra() {
    CheckItem(kBossId, g_BOSSKEY ? 1 : 0);
    // The modifiers are bits: 1 is Shift, 2 is Ctrl and 4 is Alt, so 6 checks Ctrl and Alt.
    // ApplyExtra has to use the same bits.
    CheckItem(kShiftId, (g_COMBOKEY & 1) ? 1 : 0);
    CheckItem(kCtrlId, (g_COMBOKEY & 2) ? 1 : 0);
    CheckItem(kAltId, (g_COMBOKEY & 4) ? 1 : 0);
    // Adding A to Z in order makes a letter's position equal to its distance from 'A', which the
    // selection below and ApplyExtra depend on.
    for (char c = 'A'; c <= 'Z'; ++c) AddItemString(kKeyId, std::string(1, c));
    // A key outside A to Z selects X, at position 23.
    SetItemSel(kKeyId, g_VIRTKEY >= 'A' && g_VIRTKEY <= 'Z' ? g_VIRTKEY - 'A' : 'X' - 'A');
    CheckItem(kNoAskId, g_HotKeyInfo ? 1 : 0);
}

// The modifiers matter only while the boss key is enabled; a disabled one may be saved without
// any.
bool CShortCutPage::ValidateExtra() {
    const bool any = IsChecked(kShiftId) == BST_CHECKED || IsChecked(kCtrlId) == BST_CHECKED ||
                     IsChecked(kAltId) == BST_CHECKED;
    // A bare letter would hide the program at every typed letter.
    if (IsChecked(kBossId) == BST_CHECKED && !any) return Refuse(kShiftId, "老板键至少要选一个组合键!");
    return true;
}

void CShortCutPage::ApplyExtra(plat::ProfileWriteSession& ini) {
    const int boss = IsChecked(kBossId) == BST_CHECKED ? 1 : 0;
    const int combo = (IsChecked(kShiftId) == BST_CHECKED ? 1 : 0) | (IsChecked(kCtrlId) == BST_CHECKED ? 2 : 0) |
                      (IsChecked(kAltId) == BST_CHECKED ? 4 : 0);
    // Position 23 gives 'A' + 23 = 'X'. Without a selection, -1 is raised to 0 and the key becomes
    // A.
    const int key = 'A' + std::max(0, GetItemSel(kKeyId));
    const int info = IsChecked(kNoAskId) == BST_CHECKED ? 1 : 0;
    // All four comparisons come before the assignments, while the globals still hold the old
    // values.
    if (boss != g_BOSSKEY) NoteChanged("BOSSKEY");
    if (combo != g_COMBOKEY) NoteChanged("COMBOKEY");
    if (key != g_VIRTKEY) NoteChanged("VIRTKEY");
    if (info != g_HotKeyInfo) NoteChanged("INFO");
    g_BOSSKEY = boss;
    g_COMBOKEY = static_cast<std::uint16_t>(combo);
    g_VIRTKEY = static_cast<std::uint16_t>(key);
    g_HotKeyInfo = info;
    ini.WriteString("HOTKEY", "BOSSKEY", std::to_string(boss));
    ini.WriteString("HOTKEY", "COMBOKEY", std::to_string(combo));
    ini.WriteString("HOTKEY", "VIRTKEY", std::to_string(key));
    ini.WriteString("HOTKEY", "INFO", std::to_string(info));
}

// ---- 外挂 -----------------------------------------------------------------------------------------

CExternPage::CExternPage()
    : COptionPage("外挂", {
                           Check(1701, "使用外挂资讯程序", "EXTERNINFO", g_EXTERNINFO),
                           Check(1702, "使用外挂理财程序", "ExternInvest", g_ExternInvest),
                       }) {
    BuildTemplate();
}

// ---- 首页 -----------------------------------------------------------------------------------------

CMainPage::CMainPage()
    : COptionPage("首页", {
                           Check(1751, "启动时显示首页", "ShowHomePage", g_ShowHomePage),
                           Check(1752, "显示顶部首页", "ShowTopHomePage", GetChromeSettings().showTopHomePage),
                       }) {
    BuildTemplate();
}

// ---- 套利 -----------------------------------------------------------------------------------------

CTlPage::CTlPage()
    : COptionPage("套利", {
                           In(Check(1851, "显示套利线", "HasTLLine", g_HasTLLine), "TL"),
                           In(Check(1852, "套利图形使用柱线", "TLGraphType", g_TLGraphType), "TL"),
                           In(Check(1853, "自定义套利品种", "TLCType", g_TLCType), "TL"),
                           In(Number(1860, "上方套利线间距", "UPTLSpan", g_UPTLSpan, 1, 9999), "TL"),
                           In(Number(1861, "下方套利线间距", "DownTLSpan", g_DownTLSpan, 1, 9999), "TL"),
                           In(Number(1862, "套利方式", "TLFS", g_TLFS, 0, 9), "TL"),
                       }) {
    BuildTemplate();
}

// Draws a heading row and five input rows with the same column widths, so the columns line up. A
// control's id is its column's base id plus the row, so each base needs five consecutive free ids.
void CTlPage::AddExtraControls(plat::DialogTemplate& t, plat::DialogLayout& l) {
    l.Space(4);
    std::vector<plat::Rect> h = l.Row(kRowHeight, {40, 60, 60, 110, 0});
    t.AddStatic(0xFFFF, "品种", h[0]);
    t.AddStatic(0xFFFF, "顺序", h[1]);
    t.AddStatic(0xFFFF, "市场", h[2]);
    t.AddStatic(0xFFFF, "代码", h[3]);
    for (UINT r = 0; r < 5; ++r) {
        std::vector<plat::Rect> c = l.Row(kRowHeight + 2, {40, 60, 60, 110, 0});
        t.AddStatic(0xFFFF, std::to_string(r + 1), c[0]);
        t.AddEdit(kOrderId + r, c[1]);
        t.AddEdit(kMarketId + r, c[2]);
        t.AddEdit(kCodeId + r, c[3]);
        t.AddCheck(kPreVolId + r, "参考昨量", c[4]);
    }
}

void CTlPage::LoadExtra() {
    const TLInstrumentList& list = g_TLInstrumentList;
    for (UINT r = 0; r < 5; ++r) {
        SetItemText(kOrderId + r, std::to_string(list.scOrder[r]));
        SetItemText(kMarketId + r, std::to_string(list.setcode[r]));
        // The code is a fixed-size GBK field, so its size is passed along and the text converted
        // for the edit control.
        SetItemText(kCodeId + r, plat::GbkFieldToUtf8(list.code[r], sizeof list.code[r]));
        CheckItem(kPreVolId + r, list.preVol[r] ? 1 : 0);
    }
}

// Checks row by row, so the message belongs to the first wrong cell from the top. An empty code is
// accepted, whereas order and market must always hold a number.
bool CTlPage::ValidateExtra() {
    for (UINT r = 0; r < 5; ++r) {
        long long v = 0;
        if (!ParseInt(GetItemText(kOrderId + r), &v) || v < 0 || v > 65535)
            return Refuse(kOrderId + r, "顺序应为0到65535之间的整数!");
        if (!ParseInt(GetItemText(kMarketId + r), &v) || v < 0 || v > 255)
            return Refuse(kMarketId + r, "市场应为0到255之间的整数!");
        const std::string code = GetItemText(kCodeId + r);
        // Nine bytes leave one of the ten given to CopyToGbkField for the closing zero.
        if (plat::Utf8ToGbk(code).size() > 9) return Refuse(kCodeId + r, "代码最多9个字符!");
        // Blanks and control characters are refused along with three characters that carry meaning
        // in ini files. The cast to unsigned matters: where char is signed, the bytes of a Chinese
        // character are negative and would count as below 0x21.
        for (char c : code)
            if (static_cast<unsigned char>(c) < 0x21 || c == '=' || c == '[' || c == ';')
                return Refuse(kCodeId + r, "代码中有不能使用的字符!");
    }
    return true;
}

void CTlPage::ApplyExtra(plat::ProfileWriteSession& ini) {
    // Starts from the present list so that the comparison at the end sees differences only where
    // this page writes.
    TLInstrumentList next = g_TLInstrumentList;
    for (UINT r = 0; r < 5; ++r) {
        long long order = 0, market = 0;
        ParseInt(GetItemText(kOrderId + r), &order);
        ParseInt(GetItemText(kMarketId + r), &market);
        next.scOrder[r] = static_cast<std::uint16_t>(order);
        next.setcode[r] = static_cast<std::uint16_t>(market);
        // Clears the old code first. The lists are compared byte by byte, so remains of a longer
        // code behind a shorter one would take part in that comparison.
        std::memset(next.code[r], 0, sizeof next.code[r]);
        plat::CopyToGbkField(next.code[r], 10, GetItemText(kCodeId + r));
        next.preVol[r] = IsChecked(kPreVolId + r) == BST_CHECKED ? 1 : 0;
        // Rows count from 0 but keys from 1, so row 0 is saved as sc_order1, setcode1, code1 and
        // PreVol1.
        const std::string n = std::to_string(r + 1);
        ini.WriteString("TL", "sc_order" + n, std::to_string(next.scOrder[r]));
        ini.WriteString("TL", "setcode" + n, std::to_string(next.setcode[r]));
        ini.WriteString("Other", "code" + n, plat::GbkFieldToUtf8(next.code[r], sizeof next.code[r]));
        ini.WriteString("TL", "PreVol" + n, std::to_string(next.preVol[r]));
    }
    next.count = 4;
    // One name, TLInstruments, is noted for a change in any cell; it is not a key of the file. The
    // comparison has to precede the assignment.
    if (std::memcmp(&next, &g_TLInstrumentList, sizeof next) != 0) NoteChanged("TLInstruments");
    g_TLInstrumentList = next;
}

// ---- 决策 -----------------------------------------------------------------------------------------

CDdesupPage::CDdesupPage()
    : COptionPage("决策", {
                           In(Number(1901, "短周期(天)", "ShortPeriod", g_ShortPeriod, 1, 999), "DDESUP"),
                           In(Number(1902, "长周期(天)", "LongPeriod", g_LongPeriod, 1, 999), "DDESUP"),
                           In(Number(1903, "统计天数", "Day_Choice", g_Day_Choice, 1, 999), "DDESUP"),
                       }) {
    BuildTemplate();
}

// The ids 1901 and 1902 repeat those in the constructor's table and must change with them. Both
// texts are known to be numbers here, as Validate checks the table first. Equal periods pass: 5
// and 5 is accepted, 10 and 5 is refused.
bool CDdesupPage::ValidateExtra() {
    long long s = 0, l = 0;
    ParseInt(GetItemText(1901), &s);
    ParseInt(GetItemText(1902), &l);
    if (s > l) return Refuse(1901, "短周期不能大于长周期!");
    return true;
}
