/*
 * Builds the save dialog in code, fills it from the public fields and, on OK, checks the entries
 * against the catalogue's user pages before writing them back. OnInitDialog finds the page being
 * edited and keeps its position in edited_, which OnOK uses to leave that page out of the
 * duplicate tests. Typing a name regenerates the short name, unless filling_ says the dialog
 * itself is setting the text. A refused entry puts a red text in the status line and leaves the
 * dialog open and the fields unchanged.
 */
#include "units/layout/save_layout_dlg.h"

#include <cstdio>

#include "libs/gear/pinyin.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "units/layout/layout_catalog.h"

namespace {

plat::DialogTemplate SaveTemplate(CFilterEdit* shortEdit, ColorStatic* status) {
    using D = SaveLayoutDlg;
    plat::DialogTemplate t;
    t.caption = "保存版面";
    t.size = plat::Size{330, 190};
    t.AddStatic(0, "版面名称", plat::Rect{12, 16, 80, 34});
    t.AddEdit(D::kNameId, plat::Rect{84, 12, 318, 34}, ES_AUTOHSCROLL | WS_TABSTOP);
    t.AddStatic(0, "存盘简称", plat::Rect{12, 46, 80, 64});
    t.AddEdit(D::kShortNameId, plat::Rect{84, 42, 318, 64}, ES_AUTOHSCROLL | WS_TABSTOP).object = shortEdit;
    t.AddStatic(0, "快 捷 键", plat::Rect{12, 76, 80, 94});
    t.AddEdit(D::kQuickCommandId, plat::Rect{84, 72, 160, 94}, ES_AUTOHSCROLL | WS_TABSTOP);
    t.AddCheck(D::kInputSwitchId, "该版面输入品种后不内部切换,进入单品种界面", plat::Rect{12, 104, 318, 124});
    t.AddStatic(D::kStatusId, "", plat::Rect{12, 130, 318, 148}).object = status;
    t.AddDefButton(IDOK, "确定", plat::Rect{160, 156, 234, 180});
    t.AddButton(IDCANCEL, "取消", plat::Rect{244, 156, 318, 180});
    return t;
}

// Characters of a UTF-8 text.
std::size_t CharCount(const std::string& s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the other bytes counts a
    // three-byte Chinese character once.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// Pads to three digits: 7 gives ".007", the four characters OnOK demands.
std::string QuickCommandText(int number) {
    char text[16];
    std::snprintf(text, sizeof text, ".%03d", number);
    return text;
}

}  // namespace

// The base is constructed before shortEdit_ and status_, so SaveTemplate may store their addresses
// but must not call them.
SaveLayoutDlg::SaveLayoutDlg(plat::Window* parent) : plat::Dialog(SaveTemplate(&shortEdit_, &status_), parent) {
    shortEdit_.SetFilterMode(4);
    OnCommandId(kNameId, EN_CHANGE, [this] { OnNameChanged(); });
}

BOOL SaveLayoutDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Setting the name text can raise EN_CHANGE; without this flag OnNameChanged would replace the
    // short name that was passed in.
    filling_ = true;
    SetWindowText(caption.empty() ? "保存版面" : caption);
    if (auto* e = ItemAs<plat::Edit>(kNameId)) e->SetLimitText(kMaxNameBytes);
    shortEdit_.SetLimitText(kMaxNameBytes);
    if (auto* e = ItemAs<plat::Edit>(kQuickCommandId)) e->SetLimitText(4);
    status_.SetTextColor(RGB(255, 0, 0));
    SetItemText(kNameId, name);
    SetItemText(kShortNameId, shortName);

    const LayoutPageCatalog& pages = GetLayoutPageCatalog();
    int quick = pages.UserCount() > 0 ? pages.FirstFreeNumber() : 1;
    int input = inputSwitch;
    edited_ = -1;
    for (int i = pages.SystemCount(); i < pages.Count(); ++i) {
        const LayoutPageInfo* p = pages.Entry(i);
        // Both names must match; an empty name means a new page, which keeps the defaults set
        // above.
        if (p && !name.empty() && p->displayName == name && plat::EqualsNoCase(p->shortName, shortName)) {
            edited_ = i;
            quick = p->number;
            input = p->inputSwitch;
            break;
        }
    }
    SetItemText(kQuickCommandId, QuickCommandText(quick));
    CheckItem(kInputSwitchId, input ? BST_CHECKED : BST_UNCHECKED);
    filling_ = false;
    return TRUE;
}

void SaveLayoutDlg::OnNameChanged() {
    if (filling_) return;
    SetItemText(kShortNameId, gear::GetPYStrUtf8(GetItemText(kNameId), kMaxPinyin));
}

void SaveLayoutDlg::Refuse(const char* text) { status_.SetText(text); }

void SaveLayoutDlg::OnOK() {
    // The limit counts GBK bytes although the text is UTF-8: 49 bytes hold 24 two-byte characters.
    const std::string newName = plat::Utf8CutToGbkBytes(GetItemText(kNameId), kMaxNameBytes);
    const std::string newShort = plat::Utf8CutToGbkBytes(GetItemText(kShortNameId), kMaxNameBytes);
    const std::string quick = GetItemText(kQuickCommandId);
    const LayoutPageCatalog& pages = GetLayoutPageCatalog();

    if (quick.empty()) return Refuse(kTextQuickCommandEmpty);
    // "tmp" is the blank page's name: a page of that name could never be opened.
    bool duplicate = plat::EqualsNoCase(newShort, "tmp");
    for (int i = pages.SystemCount(); i < pages.Count() && !duplicate; ++i) {
        const LayoutPageInfo* p = pages.Entry(i);
        // A clash in either name is enough; short names compare without case, display names
        // exactly.
        if (p && i != edited_ && (plat::EqualsNoCase(p->shortName, newShort) || p->displayName == newName))
            duplicate = true;
    }
    if (duplicate) return Refuse(kTextNameDuplicate);
    if (newShort.empty() || newName.empty()) return Refuse(kTextNameEmpty);
    if (!plat::IsPlainChildName(newShort + ".sp")) return Refuse(kTextShortNameNoFile);
    // Must come before the indexing below: four characters take at least four bytes, so quick[0]
    // to quick[3] exist.
    if (CharCount(quick) != 4) return Refuse(kTextQuickCommandLength);
    if (quick[0] != '.') return Refuse(kTextQuickCommandFormat);
    int value = 0;
    for (std::size_t k = 1; k < 4; ++k) {
        if (quick[k] < '0' || quick[k] > '9') return Refuse(kTextQuickCommandRange);
        // ".042" runs through 0, 4 and 42.
        value = value * 10 + (quick[k] - '0');
    }
    // Three digits also allow 000 and 100 to 999, which are refused here.
    if (value < 1 || value > 99) return Refuse(kTextQuickCommandRange);
    for (int i = pages.SystemCount(); i < pages.Count(); ++i) {
        const LayoutPageInfo* p = pages.Entry(i);
        if (p && i != edited_ && p->number == value) return Refuse(kTextQuickCommandTaken);
    }
    name = newName;
    shortName = newShort;
    number = value;
    inputSwitch = IsChecked(kInputSwitchId) == BST_CHECKED ? 1 : 0;
    plat::Dialog::OnOK();
}
