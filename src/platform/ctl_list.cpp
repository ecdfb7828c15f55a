// The list box and the combo box (drop-down list and editable), with owner draw.
#include <algorithm>

#include "platform/ctl_basic.h"
#include "platform/ctl_scroll_internal.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

namespace plat {

namespace {

// Implements the list box and the combo box, both of which keep a vector of items with text, data,
// selection flag and height, and share the sorting, searching and plain painting helpers. In
// either control a user's choice goes through UserSelect, which may notify the parent, while
// SetCurSel changes the selection without sending a selection notice. The combo box adds a field,
// drawn by itself or held in a child Edit, and a popup list that it creates on first use and hides
// afterwards. That popup reads the items from the combo box and takes the mouse capture while
// shown.
bool Down(UINT vk) { return (GetKeyState(static_cast<int>(vk)) & 0x8000) != 0; }

// Sort order of the sorted lists: the GBK bytes with ASCII case folded, which is
// the order the system's Chinese lists come in.
bool SortsBefore(std::string_view a, std::string_view b) {
    std::string ga = Utf8ToGbk(a), gb = Utf8ToGbk(b);
    // Bytes are compared as unsigned: where char is signed, the GBK lead bytes above 0x7F would be
    // negative and Chinese text would sort before ASCII.
    auto fold = [](unsigned char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    return std::lexicographical_compare(ga.begin(), ga.end(), gb.begin(), gb.end(),
                                        [&](char x, char y) { return fold(static_cast<unsigned char>(x)) < fold(static_cast<unsigned char>(y)); });
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// Searches the items after `after` (wrapping round), -1 when none.
template <class Pred>
int FindFrom(const std::vector<ListItem>& items, int after, Pred pred) {
    const int n = static_cast<int>(items.size());
    if (n == 0) return -1;
    // An out-of-range after starts at the first item. With 5 items and after 3 the order is 4, 0,
    // 1, 2, 3, so the item searched from is tried last and is found again if it is the sole match.
    int start = (after < 0 || after >= n) ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        int i = (start + k) % n;
        if (pred(items[static_cast<std::size_t>(i)].text)) return i;
    }
    return -1;
}

int DefaultItemHeight(const Font* f) {
    int h = f->GetTextMetrics().tmHeight;
    return std::max(h + 4, 16);
}

const char* TextArg(LPARAM lp) { return lp ? reinterpret_cast<const char*>(lp) : ""; }

// Paints one item the standard way (no owner draw).
void PaintPlainItem(Dc& dc, const Rect& r, const std::string& text, bool selected, bool enabled, COLORREF textColor) {
    if (selected) {
        dc.FillSolidRect(r, GetSysColor(COLOR_HIGHLIGHT));
        dc.SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        // The highlight colours take precedence, so a selected item looks the same in a disabled
        // list; grey is used for the unselected ones.
        dc.SetTextColor(enabled ? textColor : GetSysColor(COLOR_GRAYTEXT));
    }
    dc.SetBkMode(TRANSPARENT);
    // The text is inset on a copy, so the highlight still covers the full row.
    Rect tr = r;
    tr.left += 2;
    dc.DrawText(text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
}

}  // namespace

// ===========================================================================
// ListBox

PLAT_IMPLEMENT_DYNCREATE(ListBox, Control)

namespace {
// The list box's scroll bars live beside it, keyed by handle, so that the public
// header stays free of the internal scroll type.
struct ListScroll {
    HWND h;
    internal::NcScrollBars bars;
};
std::vector<ListScroll>& Scrolls() {
    static std::vector<ListScroll> v;
    return v;
}
// Returns a reference into a vector, valid until a window without an entry asks for its bars,
// since that erases and appends. Entries of destroyed windows are cleared out at that moment and
// not when the window goes.
internal::NcScrollBars& BarsOf(const Window& w) {
    auto& v = Scrolls();
    for (auto& s : v)
        if (s.h == w.GetSafeHwnd()) return s.bars;
    std::erase_if(v, [](const ListScroll& s) { return !plat::IsWindow(s.h); });
    v.push_back(ListScroll{w.GetSafeHwnd(), {}});
    return v.back().bars;
}
}  // namespace

bool ListBox::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    return CreateControl("ListBox", "", style | WS_CHILD, rect, parent, id);
}

// For fixed owner draw the owner is asked once, with the font-based height as the preset; an
// answer of zero keeps the preset. Variable heights are asked for item by item in Measure.
int ListBox::OnCreate(CreateParams& cp) {
    itemHeight_ = DefaultItemHeight(GetFont());
    if (cp.style & LBS_OWNERDRAWFIXED) {
        MeasureItemStruct mis;
        mis.CtlType = ODT_LISTBOX;
        mis.itemHeight = static_cast<UINT>(itemHeight_);
        mis.itemWidth = static_cast<UINT>(cp.rect.Width());
        OwnerMeasureItem(mis);
        if (mis.itemHeight > 0) itemHeight_ = static_cast<int>(mis.itemHeight);
    }
    return Control::OnCreate(cp);
}

// Copies the items together with their measured heights, so the owner is not asked to measure them
// again. The item data is copied as plain values, and both windows hold the same ones until the
// old one goes.
void ListBox::TakeOverState(Window& old) {
    auto* o = dynamic_cast<ListBox*>(&old);
    if (!o) return;
    items_ = o->items_;
    cur_ = o->cur_;
    top_ = o->top_;
    itemHeight_ = o->itemHeight_;
    anchor_ = o->anchor_;
    SetColors(o->OwnTextColor(), o->OwnBackColor());
}

// A binary search that needs items_ to be in SortsBefore order already; InsertItem at a chosen
// index can break that order. Equal texts go behind the existing ones, so owner-drawn items added
// without strings, whose text is empty, keep the order they were added in.
int ListBox::SortedIndex(std::string_view text) const {
    auto it = std::upper_bound(items_.begin(), items_.end(), text,
                               [](std::string_view t, const ListItem& li) { return SortsBefore(t, li.text); });
    return static_cast<int>(it - items_.begin());
}

// Acts only for variable owner draw, where GetItemHeight reads the item's own height; otherwise
// itemHeight_ serves the whole list. The default height is offered as a preset, and data is passed
// along because an item without strings has nothing else to be recognised by.
void ListBox::Measure(int index) {
    if (!(GetStyle() & LBS_OWNERDRAWVARIABLE)) return;
    auto& it = items_[static_cast<std::size_t>(index)];
    MeasureItemStruct mis;
    mis.CtlType = ODT_LISTBOX;
    mis.itemID = static_cast<UINT>(index);
    mis.itemHeight = static_cast<UINT>(itemHeight_);
    mis.itemData = it.data;
    OwnerMeasureItem(mis);
    it.height = static_cast<int>(mis.itemHeight);
}

int ListBox::AddItem(std::string_view text, LPARAM data) {
    const int at = (GetStyle() & LBS_SORT) ? SortedIndex(text) : GetCount();
    return InsertItem(at, text, data);
}

// An index out of range appends, and LBS_SORT is not looked at here. The item must be in the
// vector before Measure, which looks it up by index.
int ListBox::InsertItem(int index, std::string_view text, LPARAM data) {
    if (index < 0 || index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, ListItem{std::string(text), data, false, 0});
    // Keeps the current index on the same item: with cur_ 2, an insertion at 1 makes it 3. No
    // selection (-1) stays as it is, because index is at least 0 by now.
    if (cur_ >= index) ++cur_;
    if (anchor_ >= index) ++anchor_;
    Measure(index);
    Invalidate();
    return index;
}

bool ListBox::DeleteItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    items_.erase(items_.begin() + index);
    // Deleting the current item leaves no current item instead of moving to a neighbour, and no
    // notice is sent.
    if (cur_ == index) cur_ = -1;
    else if (cur_ > index) --cur_;
    if (anchor_ >= GetCount()) anchor_ = -1;
    // Keeps top_ on an existing item, or at 0 when the list has become empty, as painting and hit
    // testing start from it.
    top_ = std::clamp(top_, 0, std::max(0, GetCount() - 1));
    Invalidate();
    return true;
}

void ListBox::ResetContent() {
    items_.clear();
    cur_ = -1;
    top_ = 0;
    anchor_ = -1;
    Invalidate();
}

std::string ListBox::GetItemText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return items_[static_cast<std::size_t>(index)].text;
}

LPARAM ListBox::GetItemData(int index) const {
    if (index < 0 || index >= GetCount()) return LB_ERR;
    return items_[static_cast<std::size_t>(index)].data;
}

bool ListBox::SetItemData(int index, LPARAM data) {
    if (index < 0 || index >= GetCount()) return false;
    items_[static_cast<std::size_t>(index)].data = data;
    return true;
}

// An index of -1 is the valid way to clear the selection, yet it returns LB_ERR just as a bad
// index does. In a multiple-selection list the given item becomes the one selected. LBN_SELCHANGE
// is not sent, since this is the program's route and UserSelect is the user's.
int ListBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) {
        cur_ = -1;
        Invalidate();
        return LB_ERR;
    }
    cur_ = index;
    if (Multi()) {
        for (auto& it : items_) it.selected = false;
        if (index >= 0) items_[static_cast<std::size_t>(index)].selected = true;
    }
    if (index >= 0) EnsureVisible(index);
    Invalidate();
    return index < 0 ? LB_ERR : index;
}

bool ListBox::GetSel(int index) const {
    if (index < 0 || index >= GetCount()) return false;
    // The selection lives in two places: the item flags for multiple selection and cur_ for
    // single. With multiple selection cur_ is merely the focused item and may be unselected.
    return Multi() ? items_[static_cast<std::size_t>(index)].selected : index == cur_;
}

// Index -1 sets or clears the whole list. Neither cur_ nor the anchor moves, and a
// single-selection list refuses the call.
int ListBox::SetSel(int index, bool select) {
    if (!Multi()) return LB_ERR;
    if (index == -1) {
        for (auto& it : items_) it.selected = select;
    } else {
        if (index < 0 || index >= GetCount()) return LB_ERR;
        items_[static_cast<std::size_t>(index)].selected = select;
    }
    Invalidate();
    return 0;
}

int ListBox::GetSelCount() const {
    if (!Multi()) return LB_ERR;
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const ListItem& i) { return i.selected; }));
}

std::vector<int> ListBox::GetSelItems() const {
    std::vector<int> out;
    for (int i = 0; i < GetCount(); ++i)
        if (GetSel(i)) out.push_back(i);
    return out;
}

int ListBox::FindString(int after, std::string_view prefix) const {
    return FindFrom(items_, after, [&](const std::string& t) { return StartsWithNoCase(t, prefix); });
}

int ListBox::FindStringExact(int after, std::string_view text) const {
    return FindFrom(items_, after, [&](const std::string& t) { return EqualsNoCase(t, text); });
}

int ListBox::SelectString(int after, std::string_view prefix) {
    int i = FindString(after, prefix);
    if (i >= 0) SetCurSel(i);
    return i;
}

int ListBox::GetItemHeight(int index) const {
    if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < GetCount())
        return items_[static_cast<std::size_t>(index)].height;
    return itemHeight_;
}

// Accepts heights of 1 to 255. For variable owner draw a valid index changes that one item;
// otherwise the common height changes, which Measure also offers as the preset for later items.
int ListBox::SetItemHeight(int index, int height) {
    if (height <= 0 || height > 255) return LB_ERR;
    if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < GetCount())
        items_[static_cast<std::size_t>(index)].height = height;
    else
        itemHeight_ = height;
    Invalidate();
    return 0;
}

// Measured from top_, so items scrolled off above get negative positions. With 16-pixel rows and
// top_ 3, item 5 starts at 32 and item 1 at -32. Summing row by row is needed because heights may
// differ.
Rect ListBox::GetItemRect(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    int y = 0;
    if (index >= top_)
        for (int i = top_; i < index; ++i) y += GetItemHeight(i);
    else
        for (int i = index; i < top_; ++i) y -= GetItemHeight(i);
    return Rect{0, y, GetClientRect().right, y + GetItemHeight(index)};
}

// There is no test against the bottom edge, so a drag below the window can hit items beyond the
// visible ones, and UserSelect then scrolls to them. Points above the window or behind the last
// item give -1.
int ListBox::ItemFromPoint(Point p) const {
    if (p.y < 0 || p.x < 0 || p.x >= GetClientRect().right) return -1;
    int y = 0;
    for (int i = top_; i < GetCount(); ++i) {
        int h = GetItemHeight(i);
        if (p.y < y + h) return i;
        y += h;
    }
    return -1;
}

// Counts the rows that fit completely, starting at top_, so the result changes with the scroll
// position: with 10 items and top_ 8 it is at most 2. The minimum of 1 keeps page moves going when
// a single row is higher than the window.
int ListBox::VisibleCount() const {
    const int h = GetClientRect().Height();
    int y = 0, n = 0;
    for (int i = top_; i < GetCount(); ++i) {
        y += GetItemHeight(i);
        if (y > h) break;
        ++n;
    }
    return std::max(1, n);
}

int ListBox::SetTopIndex(int index) {
    // Index 0 is accepted for an empty list, thanks to the minimum of 1.
    if (index < 0 || index >= std::max(1, GetCount())) return LB_ERR;
    top_ = index;
    Invalidate();
    // The scroll bar lies outside the client area, which Invalidate repaints, so its thumb is
    // brought up to date by a separate message.
    SendMessage(WM_NCPAINT);
    return 0;
}

void ListBox::EnsureVisible(int index) {
    if (index < top_) {
        top_ = index;
    } else {
        while (index >= top_ + VisibleCount() && top_ < index) ++top_;
    }
}

// The route for mouse and keyboard choices. It updates flags, anchor and cur_ according to the
// style, scrolls the item into view, and notifies after the state is complete, so a handler that
// queries the list sees the new selection.
void ListBox::UserSelect(int index, UINT keyFlags) {
    if (index < 0 || index >= GetCount() || (GetStyle() & LBS_NOSEL)) return;
    const DWORD style = GetStyle();
    bool changed = false;
    if (style & LBS_MULTIPLESEL) {
        auto& it = items_[static_cast<std::size_t>(index)];
        it.selected = !it.selected;
        changed = true;
    } else if (style & LBS_EXTENDEDSEL) {
        if ((keyFlags & MK_SHIFT) && anchor_ >= 0) {
            // Shift selects the range from the anchor and clears the rest, leaving the anchor
            // alone. With anchor 2, Shift on item 5 selects 2 to 5, and Shift on item 0 after that
            // selects 0 to 2.
            const int a = std::min(anchor_, index), b = std::max(anchor_, index);
            for (int i = 0; i < GetCount(); ++i) items_[static_cast<std::size_t>(i)].selected = i >= a && i <= b;
        } else if (keyFlags & MK_CONTROL) {
            auto& it = items_[static_cast<std::size_t>(index)];
            it.selected = !it.selected;
            anchor_ = index;
        } else {
            for (int i = 0; i < GetCount(); ++i) items_[static_cast<std::size_t>(i)].selected = i == index;
            anchor_ = index;
        }
        changed = true;
    } else {
        // Compared before cur_ is assigned below; afterwards the two would be equal and no change
        // would be reported.
        changed = index != cur_;
    }
    cur_ = index;
    EnsureVisible(index);
    Invalidate();
    SendMessage(WM_NCPAINT);
    if (changed && (style & LBS_NOTIFY)) NotifyCommand(LBN_SELCHANGE);
}

LRESULT ListBox::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // For owner-drawn lists without LBS_HASSTRINGS the lp of an add or insert is the item's data,
    // not a pointer to text, and must not be read as a string.
    const bool noStrings = OwnerDraw() && !(GetStyle() & LBS_HASSTRINGS);
    const int iw = static_cast<int>(static_cast<std::intptr_t>(wp));
    switch (msg) {
        case LB_ADDSTRING: return noStrings ? AddItem("", lp) : AddItem(TextArg(lp));
        case LB_INSERTSTRING: return noStrings ? InsertItem(iw, "", lp) : InsertItem(iw, TextArg(lp));
        case LB_DELETESTRING: return DeleteItem(iw) ? GetCount() : LB_ERR;
        case LB_RESETCONTENT: ResetContent(); return 0;
        case LB_SETSEL: return SetSel(static_cast<int>(lp), wp != 0);
        case LB_SETCURSEL: return SetCurSel(iw);
        case LB_GETSEL: return GetSel(iw) ? 1 : 0;
        case LB_GETCURSEL: return cur_;
        case LB_GETTEXT:
            if (iw < 0 || iw >= GetCount()) return LB_ERR;
            // The caller passes a pointer to a std::string, not to a character buffer; the
            // returned length is in bytes.
            if (lp) *reinterpret_cast<std::string*>(lp) = GetItemText(iw);
            return static_cast<LRESULT>(GetItemText(iw).size());
        case LB_GETTEXTLEN: return iw < 0 || iw >= GetCount() ? LB_ERR : static_cast<LRESULT>(GetItemText(iw).size());
        case LB_GETCOUNT: return GetCount();
        case LB_SELECTSTRING: return SelectString(iw, TextArg(lp));
        case LB_GETTOPINDEX: return top_;
        case LB_SETTOPINDEX: return SetTopIndex(iw);
        case LB_FINDSTRING: return FindString(iw, TextArg(lp));
        case LB_FINDSTRINGEXACT: return FindStringExact(iw, TextArg(lp));
        case LB_GETSELCOUNT: return GetSelCount();
        case LB_GETSELITEMS: {
            if (!Multi()) return LB_ERR;
            auto sel = GetSelItems();
            // wp holds the room in the caller's array, and at most that many indexes are copied.
            int n = std::min(static_cast<int>(sel.size()), iw);
            if (lp) std::copy_n(sel.begin(), n, reinterpret_cast<int*>(lp));
            return n;
        }
        case LB_GETITEMRECT:
            if (iw < 0 || iw >= GetCount()) return LB_ERR;
            if (lp) *reinterpret_cast<Rect*>(lp) = GetItemRect(iw);
            return 0;
        case LB_GETITEMDATA: return GetItemData(iw);
        case LB_SETITEMDATA: return SetItemData(iw, lp) ? 0 : LB_ERR;
        case LB_SETITEMHEIGHT: return SetItemHeight(iw, LOWORD(static_cast<std::uintptr_t>(lp)));
        case LB_GETITEMHEIGHT: return GetItemHeight(iw);
        case LB_ITEMFROMPOINT: {
            Point p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
            int i = ItemFromPoint(p);
            // The high word tells whether the point missed the items: 0 with the item hit, or 1
            // with the last item's index, which is 0 for an empty list.
            return i < 0 ? MAKELPARAM(std::max(0, GetCount() - 1), 1) : MAKELPARAM(i, 0);
        }
        default: return Control::WindowProc(msg, wp, lp);
    }
}

void ListBox::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    const Rect rc = GetClientRect();
    dc->SelectObject(const_cast<Font*>(GetFont()));
    Brush* br = CtlColor(*dc, CTLCOLOR_LISTBOX);
    // Taken after CtlColor, which can set the text colour on the dc, and passed to the plain
    // painter because selected rows change the dc's colour on the way.
    const COLORREF textColor = dc->GetTextColor();
    dc->FillRect(rc, br);
    const bool focused = plat::GetFocus() == this;
    const bool enabled = IsWindowEnabled();
    for (int i = top_; i < GetCount(); ++i) {
        Rect r = GetItemRect(i);
        // Tests the top of the row, so a row cut off by the lower edge is still painted.
        if (r.top >= rc.bottom) break;
        const auto& it = items_[static_cast<std::size_t>(i)];
        const bool sel = GetSel(i);
        if (OwnerDraw()) {
            DrawItemStruct dis;
            dis.CtlType = ODT_LISTBOX;
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (sel ? ODS_SELECTED : 0) | (focused && i == cur_ ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
            dis.dc = dc;
            dis.rcItem = r;
            dis.itemData = it.data;
            // Saving the dc and clipping to the row keep an owner's drawing inside its item and
            // undo whatever fonts, colours or modes it selected before the next row is drawn.
            int saved = dc->SaveDC();
            dc->IntersectClipRect(r);
            OwnerDrawItem(dis);
            dc->RestoreDC(saved);
            continue;
        }
        PaintPlainItem(*dc, r, it.text, sel, enabled, textColor);
        if (focused && i == cur_) dc->DrawFocusRect(r);
    }
    EndPaint(ps);
}

void ListBox::OnNcPaint() {
    Default();
    auto& bars = BarsOf(*this);
    // The bars keep no state of their own that counts: page, total and position are refilled from
    // the list before painting, and again before a press is handled. All three are in items, not
    // pixels.
    bars.v.page = VisibleCount();
    bars.v.total = GetCount();
    bars.v.pos = top_;
    bars.Paint(*this);
}

void ListBox::OnNcLButtonDown(UINT hit, Point p) {
    if (hit != static_cast<UINT>(HTVSCROLL)) return Control::OnNcLButtonDown(hit, p);
    auto& bars = BarsOf(*this);
    bars.v.page = VisibleCount();
    bars.v.total = GetCount();
    bars.v.pos = top_;
    int code = bars.Press(*this, true, p);
    bars.EndDrag();
    if (internal::NcScrollBars::Apply(bars.v, static_cast<UINT>(code), bars.v.pos, 1)) SetTopIndex(bars.v.pos);
}

BOOL ListBox::OnMouseWheel(UINT, int delta, Point) {
    // One notch of the wheel is WHEEL_DELTA and moves three rows, upwards for a positive delta.
    // The division comes first and is integral, so a movement smaller than a notch gives 0 and
    // does nothing.
    int n = std::clamp(top_ - delta / WHEEL_DELTA * 3, 0, std::max(0, GetCount() - VisibleCount()));
    if (n != top_) SetTopIndex(n);
    return TRUE;
}

void ListBox::OnLButtonDown(UINT flags, Point p) {
    SetFocus();
    int i = ItemFromPoint(p);
    if (i >= 0) UserSelect(i, flags);
    tracking_ = true;
    SetCapture();
}

void ListBox::OnMouseMove(UINT flags, Point p) {
    // With LBS_MULTIPLESEL a call to UserSelect toggles the item, so following the mouse would
    // flip it on each small move; dragging therefore selects in single-selection lists alone.
    if (!tracking_ || Multi()) return;
    int i = ItemFromPoint(p);
    if (i >= 0) UserSelect(i, flags);
}

void ListBox::OnLButtonUp(UINT, Point) {
    if (!tracking_) return;
    tracking_ = false;
    ReleaseCapture();
}

void ListBox::OnLButtonDblClk(UINT flags, Point p) {
    int i = ItemFromPoint(p);
    // An item that is already current is not selected again, as that would toggle it in a
    // multiple-selection list. If it does change, LBN_SELCHANGE goes out before LBN_DBLCLK.
    if (i >= 0 && i != cur_) UserSelect(i, flags);
    if (i >= 0 && (GetStyle() & LBS_NOTIFY)) NotifyCommand(LBN_DBLCLK);
}

void ListBox::OnKeyDown(UINT vk, UINT, UINT) {
    const int n = GetCount();
    // With no items the End key would give index -1, so the empty list leaves early. The moves
    // below also cope with no current item: from -1 both Up and Down go to item 0.
    if (n == 0) return;
    int to = cur_;
    switch (vk) {
        case VK_UP: to = cur_ <= 0 ? 0 : cur_ - 1; break;
        case VK_DOWN: to = std::min(n - 1, cur_ + 1); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        case VK_PRIOR: to = std::max(0, cur_ - VisibleCount()); break;
        case VK_NEXT: to = std::min(n - 1, std::max(0, cur_) + VisibleCount()); break;
        case VK_SPACE:
            if (GetStyle() & LBS_MULTIPLESEL) UserSelect(std::max(0, cur_), 0);
            return;
        default: return;
    }
    // In this style the movement keys shift the focused item without touching the flags or
    // notifying the parent; Space toggles it.
    if (GetStyle() & LBS_MULTIPLESEL) {
        cur_ = to;
        EnsureVisible(to);
        Invalidate();
        return;
    }
    UserSelect(to, Down(VK_SHIFT) ? MK_SHIFT : 0);
}

void ListBox::OnSetFocus(Window*) {
    Invalidate();
    if (GetStyle() & LBS_NOTIFY) NotifyCommand(LBN_SETFOCUS);
}

void ListBox::OnKillFocus(Window*) {
    Invalidate();
    if (GetStyle() & LBS_NOTIFY) NotifyCommand(LBN_KILLFOCUS);
}

// ===========================================================================
// ComboBox and its drop-down list

// The dropped list: a top-level popup owned by the combo box's window. It takes
// the mouse while shown; the combo box keeps the keyboard focus.
class ComboDropList : public Window {
public:
    // The pointer does not own the combo box. It is the other way round: the combo box holds this
    // object in drop_, so the pointer is good for as long as the list exists.
    explicit ComboDropList(ComboBox* combo) : combo_(combo) {}
    // The highlighted row. Mouse movement changes it without changing the combo box's selection;
    // releasing the button over a row, or Enter, makes the choice.
    int hot = -1;
    int top = 0;

    int ItemAt(Point p) const {
        if (!GetClientRect().Contains(p)) return -1;
        // Rows start at 1, below the one-pixel frame, and OnPaint uses the same offset; the two
        // have to change together or clicks would hit the wrong row.
        int y = 1;
        for (int i = top; i < combo_->GetCount(); ++i) {
            int h = combo_->GetItemHeight(i);
            if (p.y >= y && p.y < y + h) return i;
            y += h;
        }
        return -1;
    }
    void EnsureVisible(int i) {
        if (i < 0) return;
        if (i < top) top = i;
        // Takes off the top and bottom frame lines. With 48 pixels left and 16-pixel rows, showing
        // item 4 needs 80 from top 0, 64 from 1 and 48 from 2, so top stops at 2. A row higher
        // than the list ends the loop once it is itself the top row.
        const int h = GetClientRect().Height() - 2;
        for (;;) {
            int y = 0;
            for (int k = top; k <= i; ++k) y += combo_->GetItemHeight(k);
            if (y <= h || top >= i) break;
            ++top;
        }
    }

protected:
    void OnActivate(UINT, Window*, BOOL) override {}  // the focus stays in the combo box
    void OnPaint() override {
        PaintInfo ps;
        Dc* dc = BeginPaint(ps);
        const Rect rc = GetClientRect();
        dc->SelectObject(const_cast<Font*>(combo_->GetFont()));
        Brush* br = combo_->CtlColor(*dc, CTLCOLOR_LISTBOX);
        const COLORREF textColor = dc->GetTextColor();
        dc->FillRect(rc, br);
        Brush frame(GetSysColor(COLOR_WINDOWFRAME));
        dc->FrameRect(rc, &frame);
        int y = 1;
        for (int i = top; i < combo_->GetCount() && y < rc.bottom - 1; ++i) {
            const int h = combo_->GetItemHeight(i);
            Rect r{1, y, rc.right - 1, y + h};
            y += h;
            const auto& it = combo_->items_[static_cast<std::size_t>(i)];
            const bool sel = i == hot;
            // The rows are owner-drawn through the combo box, so the owner sees ODT_COMBOBOX items
            // whether it draws the field or the list. ODS_COMBOBOXEDIT is absent here, which is
            // how it can tell the two apart.
            if (combo_->OwnerDraw()) {
                DrawItemStruct dis;
                dis.CtlType = ODT_COMBOBOX;
                dis.itemID = static_cast<UINT>(i);
                dis.itemAction = ODA_DRAWENTIRE;
                dis.itemState = sel ? ODS_SELECTED : 0;
                dis.dc = dc;
                dis.rcItem = r;
                dis.itemData = it.data;
                int saved = dc->SaveDC();
                dc->IntersectClipRect(r);
                combo_->OwnerDrawItem(dis);
                dc->RestoreDC(saved);
            } else {
                PaintPlainItem(*dc, r, it.text, sel, true, textColor);
            }
        }
        EndPaint(ps);
    }
    void OnMouseMove(UINT, Point p) override {
        int i = ItemAt(p);
        if (i >= 0 && i != hot) {
            hot = i;
            Invalidate();
        }
    }
    void OnLButtonDown(UINT, Point p) override {
        // A press outside the list closes it without a choice.
        if (!GetClientRect().Contains(p)) combo_->CloseUp(false);
    }
    void OnLButtonUp(UINT, Point p) override {
        // The choice is made on release, not on the press. One mouse movement can therefore open
        // the list at the button, drag to a row and choose it, while releasing over the button
        // gives -1 and leaves the list open.
        int i = ItemAt(p);
        if (i >= 0) combo_->UserSelect(i);
    }
    BOOL OnMouseWheel(UINT, int delta, Point) override {
        top = std::clamp(top - delta / WHEEL_DELTA, 0, std::max(0, combo_->GetCount() - 1));
        Invalidate();
        return TRUE;
    }
    void OnCaptureChanged(Window* next) override {
        // Losing the capture to another window closes the list, since it could no longer notice
        // presses outside. The visibility test matters when CloseUp itself releases the capture:
        // the list is hidden by then, so CloseUp is not entered a second time.
        if (next != this && IsWindowVisible()) combo_->CloseUp(false);
    }

private:
    ComboBox* combo_;
};

PLAT_IMPLEMENT_DYNCREATE(ComboBox, Control)

namespace {
constexpr UINT kComboEditId = 1001;
}

ComboBox::ComboBox() = default;

ComboBox::~ComboBox() {
    if (drop_ && drop_->IsWindow()) drop_->DestroyWindow();
}

bool ComboBox::Create(DWORD style, const Rect& rect, Window* parent, UINT id) {
    return CreateControl("ComboBox", "", style | WS_CHILD, rect, parent, id);
}

int ComboBox::FieldHeight() const {
    // Without a height set by the owner or by SetItemHeight, the field follows the font. Elsewhere
    // 6 is the difference between field and content, 3 above and 3 below: a font height of 16
    // gives a field of 24 and an edit of 18.
    if (fieldHeight_ > 0) return fieldHeight_;
    return GetFont()->GetTextMetrics().tmHeight + 8;
}

Rect ComboBox::ButtonRect() const {
    Rect rc = GetClientRect();
    const int w = GetSystemMetrics(SM_CXVSCROLL);
    return Rect{rc.right - 2 - w, 2, rc.right - 2, rc.bottom - 2};
}

int ComboBox::OnCreate(CreateParams& cp) {
    // The base must succeed first. The order after that matters too: the measured field height
    // decides the window size, and the edit is laid out from that size.
    if (Control::OnCreate(cp) == -1) return -1;
    itemHeight_ = DefaultItemHeight(GetFont());
    if (cp.style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) {
        // The selection field (-1) and, for fixed heights, the items.
        MeasureItemStruct mis;
        mis.CtlType = ODT_COMBOBOX;
        // An itemID of -1 asks for the selection field, and the 6 pixels around its content are
        // taken off for the question and added back to the answer.
        mis.itemID = static_cast<UINT>(-1);
        mis.itemHeight = static_cast<UINT>(FieldHeight() - 6);
        OwnerMeasureItem(mis);
        if (mis.itemHeight > 0) fieldHeight_ = static_cast<int>(mis.itemHeight) + 6;
        if (cp.style & CBS_OWNERDRAWFIXED) {
            MeasureItemStruct m2;
            m2.CtlType = ODT_COMBOBOX;
            m2.itemHeight = static_cast<UINT>(itemHeight_);
            OwnerMeasureItem(m2);
            if (m2.itemHeight > 0) itemHeight_ = static_cast<int>(m2.itemHeight);
        }
    }
    // The window is as high as its field; the height asked for is the dropped height.
    dropHeight_ = cp.rect.Height();
    SetWindowPos(nullptr, 0, 0, cp.rect.Width(), FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsDropList()) {
        Rect er{3, 3, ButtonRect().left - 1, FieldHeight() - 3};
        DWORD es = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
        if (cp.style & CBS_UPPERCASE) es |= ES_UPPERCASE;
        if (cp.style & CBS_LOWERCASE) es |= ES_LOWERCASE;
        // Created by class, so the edit belongs to its window and goes with it.
        edit_ = dynamic_cast<Edit*>(CreateWindowByClass(0, "Edit", cp.title, es, er, this, kComboEditId));
        if (!edit_) return -1;
    }
    return 0;
}

// edit_ is null for a drop-down list, and also for sizing done in OnCreate before the edit exists.
// The lower bound of 3 keeps the width from turning negative in a very narrow combo box.
void ComboBox::OnSize(UINT, int cx, int) {
    if (edit_) edit_->MoveWindow(Rect{3, 3, std::max(3, cx - 3 - GetSystemMetrics(SM_CXVSCROLL) - 1), FieldHeight() - 3});
}

void ComboBox::TakeOverState(Window& old) {
    auto* o = dynamic_cast<ComboBox*>(&old);
    if (!o) return;
    items_ = o->items_;
    cur_ = o->cur_;
    itemHeight_ = o->itemHeight_;
    fieldHeight_ = o->fieldHeight_;
    dropWidth_ = o->dropWidth_;
    dropHeight_ = o->dropHeight_;
    // The window is resized to the field height taken over, keeping its own width, because the old
    // combo box may have had an owner-measured field. Items and cur_ are copied before SyncText,
    // which reads them when there is no edit.
    SetWindowPos(nullptr, 0, 0, GetRectInParent().Width(), FieldHeight(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (edit_ && o->edit_) edit_->SetWindowText(o->edit_->GetWindowText());
    SetColors(o->OwnTextColor(), o->OwnBackColor());
    SyncText();
}

// Needs items_ to be sorted already and puts equal texts behind the existing ones, as in the list
// box.
int ComboBox::SortedIndex(std::string_view text) const {
    auto it = std::upper_bound(items_.begin(), items_.end(), text,
                               [](std::string_view t, const ListItem& li) { return SortsBefore(t, li.text); });
    return static_cast<int>(it - items_.begin());
}

void ComboBox::Measure(int index) {
    if (!(GetStyle() & CBS_OWNERDRAWVARIABLE)) return;
    auto& it = items_[static_cast<std::size_t>(index)];
    MeasureItemStruct mis;
    mis.CtlType = ODT_COMBOBOX;
    mis.itemID = static_cast<UINT>(index);
    mis.itemHeight = static_cast<UINT>(itemHeight_);
    mis.itemData = it.data;
    OwnerMeasureItem(mis);
    it.height = static_cast<int>(mis.itemHeight);
}

int ComboBox::AddItem(std::string_view text, LPARAM data) {
    const int at = (GetStyle() & CBS_SORT) ? SortedIndex(text) : GetCount();
    return InsertItem(at, text, data);
}

int ComboBox::InsertItem(int index, std::string_view text, LPARAM data) {
    if (index < 0 || index > GetCount()) index = GetCount();
    items_.insert(items_.begin() + index, ListItem{std::string(text), data, false, 0});
    // Moves the current index along with its item; the field's text is unaffected, so it needs no
    // sync.
    if (cur_ >= index) ++cur_;
    Measure(index);
    if (drop_) drop_->Invalidate();
    return index;
}

bool ComboBox::DeleteItem(int index) {
    if (index < 0 || index >= GetCount()) return false;
    items_.erase(items_.begin() + index);
    if (cur_ == index) {
        cur_ = -1;
        // With cur_ at -1 a drop-down list's window text becomes empty. With an edit the text in
        // it stays, since SyncText then reads the edit and not the item.
        SyncText();
    } else if (cur_ > index) {
        --cur_;
    }
    Invalidate();
    if (drop_) drop_->Invalidate();
    return true;
}

void ComboBox::ResetContent() {
    items_.clear();
    cur_ = -1;
    if (edit_) edit_->SetWindowText("");
    SyncText();
    Invalidate();
}

std::string ComboBox::GetItemText(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return items_[static_cast<std::size_t>(index)].text;
}

LPARAM ComboBox::GetItemData(int index) const {
    if (index < 0 || index >= GetCount()) return CB_ERR;
    return items_[static_cast<std::size_t>(index)].data;
}

bool ComboBox::SetItemData(int index, LPARAM data) {
    if (index < 0 || index >= GetCount()) return false;
    items_[static_cast<std::size_t>(index)].data = data;
    return true;
}

void ComboBox::SyncText() {
    // The window text is the field's text: the edit's, or the selected item's.
    syncing_ = true;
    std::string t = edit_ ? edit_->GetWindowText() : GetItemText(cur_);
    // Goes to the base handler directly, past this class's own WM_SETTEXT case, which would write
    // to the edit or pick an item and end in SyncText again. syncing_ makes that case pass the
    // message on if it is reached anyway.
    Window::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
    syncing_ = false;
}

// An index out of range clears the selection and returns CB_ERR, the same as -1. cur_ is set
// before the edit's text, because that text change comes back through OnCommand as EN_UPDATE and
// EN_CHANGE, and the parent's handlers then see the new index. CBN_SELCHANGE is left to UserSelect
// and OnKeyDown.
int ComboBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) index = -1;
    cur_ = index;
    if (edit_) {
        edit_->SetWindowText(GetItemText(index));
        edit_->SetSel(0, -1);
    }
    SyncText();
    // drop_ outlives a closing, so a hidden list is updated here as well; it is null until the
    // first drop.
    if (auto* d = static_cast<ComboDropList*>(drop_.get())) {
        d->hot = index;
        d->EnsureVisible(index);
        d->Invalidate();
    }
    Invalidate();
    return index < 0 ? CB_ERR : index;
}

void ComboBox::UserSelect(int index) {
    // Read before the selection changes, because SetCurSel can run the parent's handlers. The
    // selection is in place before CloseUp sends CBN_SELENDOK and CBN_CLOSEUP, and CBN_SELCHANGE
    // follows last, provided the window survived those handlers.
    const bool dropped = GetDroppedState();
    if (index < 0 || index >= GetCount()) return;
    HWND self = GetSafeHwnd();
    SetCurSel(index);
    if (dropped) CloseUp(true);
    if (plat::IsWindow(self)) NotifyCommand(CBN_SELCHANGE);
}

int ComboBox::FindString(int after, std::string_view prefix) const {
    return FindFrom(items_, after, [&](const std::string& t) { return StartsWithNoCase(t, prefix); });
}

int ComboBox::FindStringExact(int after, std::string_view text) const {
    return FindFrom(items_, after, [&](const std::string& t) { return EqualsNoCase(t, text); });
}

int ComboBox::SelectString(int after, std::string_view prefix) {
    int i = FindString(after, prefix);
    if (i >= 0) SetCurSel(i);
    return i < 0 ? CB_ERR : i;
}

int ComboBox::SetItemHeight(int index, int height) {
    if (height <= 0 || height > 255) return CB_ERR;
    if (index == -1) {
        // Index -1 means the field: the window is resized at once to the content height plus the 6
        // pixels around it.
        fieldHeight_ = height + 6;
        SetWindowPos(nullptr, 0, 0, GetRectInParent().Width(), fieldHeight_, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if ((GetStyle() & CBS_OWNERDRAWVARIABLE) && index < GetCount()) {
        items_[static_cast<std::size_t>(index)].height = height;
    } else {
        itemHeight_ = height;
    }
    Invalidate();
    return 0;
}

int ComboBox::GetItemHeight(int index) const {
    if (index == -1) return FieldHeight() - 6;
    if ((GetStyle() & CBS_OWNERDRAWVARIABLE) && index >= 0 && index < GetCount())
        return items_[static_cast<std::size_t>(index)].height;
    return itemHeight_;
}

int ComboBox::SetDroppedWidth(int width) {
    dropWidth_ = std::max(0, width);
    return GetDroppedWidth();
}

// The list is at least as wide as the combo box, so a stored width of 0 means no widening.
int ComboBox::GetDroppedWidth() const { return std::max(dropWidth_, GetRectInParent().Width()); }

bool ComboBox::GetDroppedState() const { return drop_ && drop_->IsWindow() && drop_->IsWindowVisible(); }

Window* ComboBox::DropWindow() const { return GetDroppedState() ? drop_.get() : nullptr; }

Rect ComboBox::GetDroppedControlRect() const {
    Rect r = GetWindowRect();
    int listH = 0;
    for (int i = 0; i < GetCount(); ++i) listH += GetItemHeight(i);
    // The creation height includes the field, so the list gets what is left of it, but one row at
    // least. With a field of 24, a dropped height of 150 and 16-pixel rows, 5 items take 80 and 20
    // items are held to 126; the 2 added below are for the frame.
    const int room = std::max(itemHeight_, dropHeight_ - r.Height());
    r.bottom = r.top + r.Height() + std::min(std::max(listH, itemHeight_), room) + 2;
    r.right = r.left + GetDroppedWidth();
    return r;
}

void ComboBox::ShowDropDown(bool show) {

    if (show == GetDroppedState()) return;
    if (!show) {
        CloseUp(false);
        return;
    }
    // Sent before the list is measured, so a handler can still fill or change the items and have
    // the size come out right. It may also destroy the combo box, hence the check that follows.
    NotifyCommand(CBN_DROPDOWN);
    if (!IsWindow()) return;
    Rect all = GetDroppedControlRect();
    Rect lr{all.left, GetWindowRect().bottom, all.right, all.bottom};
    if (!drop_) drop_ = std::make_unique<ComboDropList>(this);
    auto* d = static_cast<ComboDropList*>(drop_.get());
    // The window is created at the first drop and then reused, being moved to the current place
    // and size. Its owner is the top-level window, so it is not clipped to the combo box's parent.
    if (!d->IsWindow()) {
        if (!d->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "", "", WS_POPUP, lr, GetTopLevel()))
            return;
    } else {
        d->MoveWindow(lr);
    }
    d->hot = cur_;
    d->top = 0;
    // Has to come after the list has its new size, as it works out from the client height how many
    // rows fit.
    d->EnsureVisible(cur_);
    d->ShowWindow(SW_SHOWNA);
    d->Invalidate();
    // With the capture the list also gets presses outside itself, which is how it knows when to
    // close. SW_SHOWNA above shows it without activation, so the keyboard stays with the combo
    // box.
    d->SetCapture();
    Invalidate();
}

void ComboBox::CloseUp(bool ok) {
    if (!GetDroppedState()) return;
    HWND self = GetSafeHwnd();
    // The parent learns whether the choice was accepted while the list is still open, and
    // CBN_CLOSEUP comes after it is hidden. The handle is saved because the first handler may
    // destroy the combo box.
    NotifyCommand(ok ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (!plat::IsWindow(self)) return;
    // Hidden before the capture is released: the release reaches the list's OnCaptureChanged,
    // which would call CloseUp again if the list were still visible.
    drop_->ShowWindow(SW_HIDE);
    if (plat::GetCapture() == drop_.get()) ReleaseCapture();
    Invalidate();
    NotifyCommand(CBN_CLOSEUP);
}

void ComboBox::LimitText(UINT bytes) {
    if (edit_) edit_->SetLimitText(bytes);
}

LRESULT ComboBox::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // As in the list box, lp is then the item's data and not a text pointer.
    const bool noStrings = OwnerDraw() && !(GetStyle() & CBS_HASSTRINGS);
    const int iw = static_cast<int>(static_cast<std::intptr_t>(wp));
    switch (msg) {
        case CB_ADDSTRING: return noStrings ? AddItem("", lp) : AddItem(TextArg(lp));
        case CB_INSERTSTRING: return noStrings ? InsertItem(iw, "", lp) : InsertItem(iw, TextArg(lp));
        case CB_DELETESTRING: return DeleteItem(iw) ? GetCount() : CB_ERR;
        case CB_RESETCONTENT: ResetContent(); return CB_OKAY;
        case CB_GETCOUNT: return GetCount();
        case CB_GETCURSEL: return cur_;
        case CB_SETCURSEL: return SetCurSel(iw);
        case CB_GETLBTEXT:
            if (iw < 0 || iw >= GetCount()) return CB_ERR;
            if (lp) *reinterpret_cast<std::string*>(lp) = GetItemText(iw);
            return static_cast<LRESULT>(GetItemText(iw).size());
        case CB_GETLBTEXTLEN: return iw < 0 || iw >= GetCount() ? CB_ERR : static_cast<LRESULT>(GetItemText(iw).size());
        case CB_FINDSTRING: return FindString(iw, TextArg(lp));
        case CB_FINDSTRINGEXACT: return FindStringExact(iw, TextArg(lp));
        case CB_SELECTSTRING: return SelectString(iw, TextArg(lp));
        case CB_GETITEMDATA: return GetItemData(iw);
        case CB_SETITEMDATA: return SetItemData(iw, lp) ? CB_OKAY : CB_ERR;
        case CB_SETITEMHEIGHT: return SetItemHeight(iw, static_cast<int>(lp));
        case CB_GETITEMHEIGHT: return GetItemHeight(iw);
        case CB_SETDROPPEDWIDTH: return SetDroppedWidth(iw);
        case CB_GETDROPPEDWIDTH: return GetDroppedWidth();
        case CB_SHOWDROPDOWN: ShowDropDown(wp != 0); return TRUE;
        case CB_GETDROPPEDSTATE: return GetDroppedState();
        case CB_GETDROPPEDCONTROLRECT:
            if (lp) *reinterpret_cast<Rect*>(lp) = GetDroppedControlRect();
            return CB_OKAY;
        case CB_LIMITTEXT: LimitText(static_cast<UINT>(wp)); return TRUE;
        case CB_GETEDITSEL: return edit_ ? edit_->SendMessage(EM_GETSEL, wp, lp) : CB_ERR;
        case CB_SETEDITSEL:
            if (!edit_) return CB_ERR;
            // The two ends are read as signed 16-bit values, so an end of -1 survives and selects
            // up to the end of the text.
            edit_->SetSel(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            return TRUE;
        case WM_SETTEXT: {
            if (syncing_) return Control::WindowProc(msg, wp, lp);
            if (edit_) {
                edit_->SetWindowText(TextArg(lp));
                SyncText();
                return TRUE;
            }
            // A drop-down list shows only its items.
            int i = FindStringExact(-1, TextArg(lp));
            if (i < 0) return CB_ERR;
            SetCurSel(i);
            return TRUE;
        }
        case WM_GETDLGCODE:
            // While dropped the list wants Enter and Esc for itself.
            return DlgCode() | (GetDroppedState() ? DLGC_WANTALLKEYS : 0);
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSTATIC:
            // The edit part's colours come from the combo box's owner.
            if (Window* p = GetParent()) return p->SendMessage(msg, wp, lp);
            return 0;
        case WM_NCCALCSIZE: {
            // WS_VSCROLL / WS_HSCROLL on a combo box are for its dropped list: the closed
            // field reserves no strip. Frame and edges are the same on every side, so the
            // left inset gives the right and bottom ones.
            auto& p = *reinterpret_cast<NcCalcSizeParams*>(lp);
            // Copied first because the base handler overwrites rgrc[0] with the client area. If
            // outer runs from 0 to 100 and the base leaves 2 to 81 beside a bar, the inset is 2
            // and the right edge is put back to 98.
            const Rect outer = p.rgrc[0];
            const LRESULT res = Control::WindowProc(msg, wp, lp);
            Rect& r = p.rgrc[0];
            const int inset = r.left - outer.left;
            if (GetStyle() & WS_VSCROLL) r.right = std::max(r.left, outer.right - inset);
            if (GetStyle() & WS_HSCROLL) r.bottom = std::max(r.top, outer.bottom - inset);
            return res;
        }
        case WM_DESTROY:
            // The list is a popup and not a child, so it does not go with the combo box's window
            // and has to be destroyed here. The destructor repeats the test for the case that it
            // is still there.
            if (drop_ && drop_->IsWindow()) drop_->DestroyWindow();
            return Control::WindowProc(msg, wp, lp);
        case WM_NCDESTROY:
            // The child edit is gone by now, and clearing the pointer keeps later calls such as
            // SyncText from using it.
            edit_ = nullptr;
            return Control::WindowProc(msg, wp, lp);
        default: return Control::WindowProc(msg, wp, lp);
    }
}

BOOL ComboBox::OnCommand(WPARAM wp, LPARAM) {
    // Handles notices of the combo box's own edit and passes them on to the parent as combo box
    // notices; others are reported as not handled.
    if (LOWORD(wp) != kComboEditId || !edit_) return FALSE;
    switch (HIWORD(wp)) {
        case EN_UPDATE: NotifyCommand(CBN_EDITUPDATE); break;
        case EN_CHANGE:
            // Synced before the notice, so a handler reading the combo box's window text gets what
            // was typed. cur_ is left alone: typing does not search the items.
            SyncText();
            NotifyCommand(CBN_EDITCHANGE);
            break;
        case EN_SETFOCUS: NotifyCommand(CBN_SETFOCUS); break;
        case EN_KILLFOCUS:
            // Closing first lets the parent see CBN_SELENDCANCEL and CBN_CLOSEUP ahead of
            // CBN_KILLFOCUS.
            CloseUp(false);
            NotifyCommand(CBN_KILLFOCUS);
            break;
        default: break;
    }
    return TRUE;
}

void ComboBox::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    Rect rc = GetClientRect();
    dc->SelectObject(const_cast<Font*>(GetFont()));
    const bool enabled = IsWindowEnabled();
    // Called for the colours it sets on the dc; the field's background is filled with a system
    // colour below, so the returned brush is not used.
    CtlColor(*dc, IsDropList() ? CTLCOLOR_STATIC : CTLCOLOR_EDIT);
    const COLORREF textColor = dc->GetTextColor();
    Rect in = rc;
    dc->DrawEdge(&in, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    dc->FillSolidRect(in, GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    const Rect b = ButtonRect();
    Rect be = b;
    dc->FillSolidRect(be, GetSysColor(COLOR_BTNFACE));
    dc->DrawEdge(&be, GetDroppedState() ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    internal::DrawArrowGlyph(*dc, b, 0, enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    if (IsDropList()) {
        Rect field{in.left + 1, in.top + 1, b.left - 1, in.bottom - 1};
        // While the list is open the highlight belongs to its hot row, so the field is drawn as if
        // it had no focus.
        const bool focused = plat::GetFocus() == this && !GetDroppedState();
        if (OwnerDraw()) {
            DrawItemStruct dis;
            dis.CtlType = ODT_COMBOBOX;
            // With nothing selected the owner gets itemID -1 cast to UINT and data 0, and has to
            // draw an empty field.
            dis.itemID = static_cast<UINT>(cur_);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = ODS_COMBOBOXEDIT | (focused ? ODS_SELECTED | ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
            dis.dc = dc;
            dis.rcItem = field;
            dis.itemData = cur_ >= 0 ? items_[static_cast<std::size_t>(cur_)].data : 0;
            int saved = dc->SaveDC();
            dc->IntersectClipRect(field);
            OwnerDrawItem(dis);
            dc->RestoreDC(saved);
        } else {
            PaintPlainItem(*dc, field, GetItemText(cur_), focused, enabled, textColor);
            if (focused) dc->DrawFocusRect(field);
        }
    }
    EndPaint(ps);
}

void ComboBox::OnLButtonDown(UINT, Point p) {
    if (edit_) {
        // With an edit just the button opens the list; without one the whole field does.
        if (!ButtonRect().Contains(p)) return;
        edit_->SetFocus();
    } else {
        SetFocus();
    }
    ShowDropDown(!GetDroppedState());
}

BOOL ComboBox::OnMouseWheel(UINT, int delta, Point) {
    if (GetDroppedState() || GetCount() == 0) return TRUE;
    // One notch moves one item, and the clamp turns a missing selection (-1) into item 0. The
    // change goes through UserSelect, so the parent is notified as for a click.
    int to = std::clamp(cur_ - delta / WHEEL_DELTA, 0, GetCount() - 1);
    if (to != cur_) UserSelect(to);
    return TRUE;
}

void ComboBox::OnKeyDown(UINT vk, UINT, UINT) {
    const int n = GetCount();
    if (vk == VK_F4) {
        ShowDropDown(!GetDroppedState());
        return;
    }
    if (GetDroppedState()) {
        auto* d = static_cast<ComboDropList*>(drop_.get());
        if (vk == VK_RETURN) {
            // Enter chooses the highlighted row and closes through UserSelect; with no row
            // highlighted the list closes as accepted and the selection is untouched.
            if (d->hot >= 0) UserSelect(d->hot);
            else CloseUp(true);
            return;
        }
        if (vk == VK_ESCAPE) {
            CloseUp(false);
            return;
        }
    }
    if (n == 0) return;
    int to = cur_;
    switch (vk) {
        case VK_UP: to = std::max(0, cur_ - 1); break;
        case VK_DOWN: to = std::min(n - 1, cur_ + 1); break;
        case VK_HOME: to = 0; break;
        case VK_END: to = n - 1; break;
        // Page keys move a fixed 8 items instead of a measured page, since a closed combo box has
        // no visible rows to count.
        case VK_PRIOR: to = std::max(0, cur_ - 8); break;
        case VK_NEXT: to = std::min(n - 1, std::max(0, cur_) + 8); break;
        default: return;
    }
    if (to == cur_) return;
    // Moving through a closed list changes the selection at once; an open list keeps it until the choice.
    const bool dropped = GetDroppedState();
    HWND self = GetSafeHwnd();
    // SetCurSel moves cur_, the field and the open list's highlight in both cases; what an open
    // list holds back is CBN_SELCHANGE, which Enter sends later by way of UserSelect.
    SetCurSel(to);
    if (!dropped && plat::IsWindow(self)) NotifyCommand(CBN_SELCHANGE);
}

void ComboBox::OnSysKeyDown(UINT vk, UINT repeat, UINT flags) {
    if (vk == VK_DOWN || vk == VK_UP) {
        ShowDropDown(!GetDroppedState());
        return;
    }
    Control::OnSysKeyDown(vk, repeat, flags);
}

void ComboBox::OnChar(char32_t ch, const std::string& utf8, UINT, UINT) {
    // A typed character picks the next item that begins with it.
    if (!IsDropList() || ch < 0x20) return;
    // The search starts behind the current item and wraps, so pressing the same letter repeatedly
    // steps through the items beginning with it. If the current item is the sole match it is found
    // again and nothing is sent.
    int i = FindString(cur_, utf8);
    if (i >= 0 && i != cur_) UserSelect(i);
}

void ComboBox::OnSetFocus(Window*) {
    if (edit_) {
        // The focus is handed on to the edit, whose EN_SETFOCUS comes back through OnCommand as
        // CBN_SETFOCUS. Sending it here too would report it twice.
        edit_->SetFocus();
        edit_->SetSel(0, -1);
        return;
    }
    Invalidate();
    NotifyCommand(CBN_SETFOCUS);
}

void ComboBox::OnKillFocus(Window*) {
    // With an edit, this loss of focus is the handover to it and must not close the list or
    // notify; the real loss arrives as EN_KILLFOCUS in OnCommand.
    if (edit_) return;
    CloseUp(false);
    Invalidate();
    NotifyCommand(CBN_KILLFOCUS);
}

}  // namespace plat
