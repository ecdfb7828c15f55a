/*
 * Works on a private copy of the global colour schemes, which the constructor takes and the
 * controls then act on. The working array holds the colours on show: ChooseScheme and DeleteChosen
 * refill it from schemes, while ChangeItem writes to it alone, so an edit does not reach schemes.
 * A row number in kColorPageItemTable is also the list index, and both painting and editing rely
 * on that. OnApply marks the page as confirmed, which WantsApply needs before it reports any
 * change.
 */
#include "options/color_page.h"

#include <algorithm>

#include "core/globals.h"
#include "core/message_box.h"
#include "platform/ctl_basic.h"
#include "platform/dc.h"
#include "platform/filedlg.h"

// Painting reads word alone; alsoWord merely receives the same colour on an edit. The list is
// filled in this order, so moving a row here moves it on the page too.
const ColorPageItem kColorPageItemTable[kColorPageItems] = {
    {"背景色", 0, 21},
    {"坐标轴,框", 1, -1},
    {"坐标文字颜色", 2, -1},
    {"阳线及上涨字", 3, 26},
    {"阴线", 4, -1},
    {"平线", 5, 28},
    {"下跌字", 6, 27},
    {"大标题", 7, -1},
    {"其它线", 8, -1},
    {"图形文字", 9, -1},
    {"高亮背景色", 10, -1},
    {"画线工具默认颜色", 11, -1},
    {"指标输出1颜色", 12, -1},
    {"指标输出2颜色", 13, -1},
    {"指标输出3颜色", 14, -1},
    {"指标输出4颜色", 15, -1},
    {"指标输出5颜色", 16, -1},
    {"指标输出6颜色", 17, -1},
    {"成交量颜色/资料文本颜色", 18, 30},
    {"行情表框线(与背景相同则隐去)", 22, -1},
    {"行情表选中线", 23, -1},
    {"行情表固定行列文本", 24, -1},
    {"行情表固定行列排序箭头", 25, -1},
    {"行情表品种代码和名称", 29, -1},
    {"行情表其它颜色", 31, -1},
    {"财经资讯文本", 32, -1},
    {"功能树文本", 34, -1},
    {"财经资讯和功能树背景", 35, 33},
};

// An item outside 0 to 27 changes nothing. Item 3 sets words 3 and 26, while item 4, whose
// alsoWord is -1, sets word 4 alone.
void SetColorPageItem(COLORREF (&words)[kSchemeWords], int item, COLORREF colour) {
    if (item < 0 || item >= kColorPageItems) return;
    const ColorPageItem& it = kColorPageItemTable[item];
    words[it.word] = colour;
    if (it.alsoWord >= 0) words[it.alsoWord] = colour;
}

namespace {
plat::DialogTemplate ColorTemplate() {
    plat::DialogTemplate t;
    t.caption = "外观";
    t.size = plat::Size{520, 300};
    t.AddStatic(0xFFFF, "配色方案:", plat::Rect{10, 12, 80, 30});
    t.AddCombo(CColorPage::kSchemeId, plat::Rect{84, 10, 250, 210});
    t.AddButton(CColorPage::kDeleteId, "删除方案", plat::Rect{260, 9, 340, 31});
    // LBS_OWNERDRAWFIXED leaves the painting of rows to OnDrawItem, and LBS_NOTIFY makes the list
    // report the selection changes and double clicks that OnInitDialog handles.
    t.Add(plat::kind::ListBox, CColorPage::kItemListId, "",
          LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, plat::Rect{10, 40, 340, 290},
          WS_EX_CLIENTEDGE);
    t.AddButton(CColorPage::kChangeId, "修改颜色", plat::Rect{350, 40, 430, 62});
    t.AddStatic(CColorPage::kSampleId, "", plat::Rect{350, 72, 430, 130}, SS_OWNERDRAW);
    return t;
}
}  // namespace

CColorPage::CColorPage() : plat::PropertyPage(ColorTemplate()) {
    // The lower bound of 1 keeps count - 1 from going negative, so the clamp of inUse below has a
    // valid range; the upper bound keeps the loop inside the fixed arrays.
    count = std::clamp(g_ColorSchemeCount, 1, kMaxColorSchemes);
    for (int i = 0; i < count; ++i) {
        std::copy(std::begin(g_ColorSchemes[i]), std::end(g_ColorSchemes[i]), std::begin(schemes[i]));
        names[i] = g_ColorSchemeNames[i];
    }
    inUse = std::clamp(g_CurrentScheme, 0, count - 1);
    chosen = inUse;
    std::copy(std::begin(schemes[chosen]), std::end(schemes[chosen]), std::begin(working));
}

// Empties the combo first because DeleteChosen calls this again, and the old names would otherwise
// stay beside the new ones.
void CColorPage::FillSchemes() {
    ClearItems(kSchemeId);
    for (int i = 0; i < count; ++i) AddItemString(kSchemeId, names[i]);
    SetItemSel(kSchemeId, chosen);
}

BOOL CColorPage::OnInitDialog() {
    plat::PropertyPage::OnInitDialog();
    FillSchemes();
    for (const ColorPageItem& it : kColorPageItemTable) AddItemString(kItemListId, it.name);
    SetItemSel(kItemListId, 0);
    OnCommandId(kSchemeId, CBN_SELCHANGE, [this] { ChooseScheme(GetItemSel(kSchemeId)); });
    OnCommandId(kItemListId, LBN_SELCHANGE, [this] {
        if (plat::Window* s = GetDlgItem(kSampleId)) s->Invalidate();
    });
    // Shared by the button and the double click. The colour dialog starts from the item's present
    // colour, and nothing changes unless it ends with IDOK.
    auto change = [this] {
        const int item = GetItemSel(kItemListId);
        if (item < 0 || item >= kColorPageItems) return;
        COLORREF c = working[kColorPageItemTable[item].word];
        if (plat::ChooseColor(this, &c) == IDOK) ChangeItem(item, c);
    };
    OnCommandId(kChangeId, BN_CLICKED, change);
    OnCommandId(kItemListId, LBN_DBLCLK, change);
    OnCommandId(kDeleteId, BN_CLICKED, [this] { DeleteChosen(); });
    return TRUE;
}

// An index of -1, meaning no selection, leaves the page as it was. Choosing the scheme already
// shown reloads it as well.
void CColorPage::ChooseScheme(int index) {
    if (index < 0 || index >= count) return;
    chosen = index;
    // Another scheme shows its own colours; edits of the last one are dropped.
    std::copy(std::begin(schemes[chosen]), std::end(schemes[chosen]), std::begin(working));
    edited = false;
    if (IsWindow()) {
        SetItemSel(kSchemeId, chosen);
        Invalidate();
    }
}

void CColorPage::ChangeItem(int item, COLORREF colour) {
    if (item < 0 || item >= kColorPageItems) return;
    SetColorPageItem(working, item, colour);
    edited = true;
    if (IsWindow()) Invalidate();
}

// The scheme in use is refused first, so past that test chosen and inUse differ.
void CColorPage::DeleteChosen() {
    HWND me = GetSafeHwnd();
    if (chosen == inUse) {
        ShowMessage(me, "不能删除当前正在使用的方案!", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    // Scheme 0 takes the user's colours; a file with fewer than three schemes
    // loads as the built-in ones, which would lose it.
    if (chosen == 0 || count <= 3) {
        ShowMessage(me, chosen == 0 ? "自定义方案不能删除!" : "至少要保留三个方案!", MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    if (ShowMessage(me, "您确定删除此方案吗?", MB_YESNO | MB_ICONQUESTION, 0) != IDYES) return;
    // Later schemes move down to close the gap. With count 5 and chosen 3, scheme 4 moves to slot
    // 3, count becomes 4 and slot 4 is cleared.
    for (int i = chosen; i + 1 < count; ++i) {
        std::copy(std::begin(schemes[i + 1]), std::end(schemes[i + 1]), std::begin(schemes[i]));
        names[i] = names[i + 1];
    }
    --count;
    names[count].clear();
    std::fill(std::begin(schemes[count]), std::end(schemes[count]), 0u);
    // inUse is an index and has to follow its scheme: deleting 3 while 4 is in use makes it 3.
    if (inUse > chosen) --inUse;
    deleted = true;
    chosen = inUse;
    std::copy(std::begin(schemes[chosen]), std::end(schemes[chosen]), std::begin(working));
    edited = false;
    if (IsWindow()) {
        FillSchemes();
        Invalidate();
    }
}

BOOL CColorPage::OnApply() {
    confirmed_ = true;
    return plat::PropertyPage::OnApply();
}

BOOL CColorPage::OnDrawItem(UINT id, plat::DrawItemStruct& dis) {
    if (dis.dc == nullptr) return FALSE;
    plat::Dc& dc = *dis.dc;
    if (id == kSampleId) {
        const int item = GetItemSel(kItemListId);
        dc.FillSolidRect(dis.rcItem, 0xC0C0C0);
        if (item >= 0 && item < kColorPageItems) {
            plat::Rect r = dis.rcItem;
            r.left += 4, r.top += 4, r.right -= 4, r.bottom -= 4;
            dc.FillSolidRect(r, working[kColorPageItemTable[item].word]);
        }
        return TRUE;
    }
    // The unsigned comparison also rejects an itemID of -1, which Windows sends for an empty list.
    if (id != kItemListId || dis.itemID >= static_cast<UINT>(kColorPageItems)) return FALSE;
    const ColorPageItem& it = kColorPageItemTable[dis.itemID];
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    dc.FillSolidRect(dis.rcItem, selected ? 0x6A240A : 0xFFFFFF);
    // A swatch of the colour, then the item's name.
    const plat::Rect r = dis.rcItem;
    const plat::Rect swatch{r.left + 3, r.top + 2, r.left + 33, r.bottom - 2};
    // The black fill remains as a one-pixel frame, because the colour goes into a rectangle one
    // pixel smaller on each side.
    dc.FillSolidRect(swatch, 0);
    dc.FillSolidRect(plat::Rect{swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1}, working[it.word]);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected ? 0xFFFFFF : 0);
    plat::Rect text{r.left + 40, r.top, r.right, r.bottom};
    dc.DrawText(it.name, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return TRUE;
}
