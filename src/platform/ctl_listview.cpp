#include "platform/ctl_listview.h"

#include <algorithm>
#include <numeric>

#include "platform/ctl_register.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(ListView, Control)

namespace {
constexpr int kStateIconWidth = 16;
constexpr int kImageWidth = 16;
constexpr int kCellMargin = 6;
constexpr int kDividerSlop = 3;

UINT KeyFlagsNow() {
    UINT f = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000) f |= LVKF_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000) f |= LVKF_CONTROL;
    if (GetKeyState(VK_MENU) & 0x8000) f |= LVKF_ALT;
    return f;
}
}  // namespace

ListView::ListView() = default;
ListView::~ListView() {
    if (IsWindow()) DestroyWindow();
}

void ListView::RegisterClass() { RegisterControlClassOnce<ListView>("SysListView32"); }

bool ListView::Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle) {
    RegisterClass();
    return CreateEx(exStyle, "SysListView32", "", style | WS_CHILD, rect, parent, id);
}

void ListView::TakeOverState(Window& old) {
    auto* o = dynamic_cast<ListView*>(&old);
    if (!o) return;
    cols_ = o->cols_;
    rows_ = o->rows_;
    exLv_ = o->exLv_;
    focus_ = o->focus_;
    mark_ = o->mark_;
    bk_ = o->bk_;
    text_ = o->text_;
    textBk_ = o->textBk_;
    small_ = o->small_;
    normal_ = o->normal_;
    state_ = o->state_;
    sb_.v.pos = o->sb_.v.pos;
    sb_.h.pos = o->sb_.h.pos;
    UpdateScroll();
}

DWORD ListView::SetExtendedStyle(DWORD styles, DWORD mask) {
    DWORD old = exLv_;
    if (mask == 0) mask = 0xFFFFFFFF;
    exLv_ = (exLv_ & ~mask) | (styles & mask);
    // Turning check boxes on gives every row the unchecked state image.
    if ((exLv_ & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (Row& r : rows_)
            if (!(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
    Invalidate();
    return old;
}

// ---- Metrics ----------------------------------------------------------------

int ListView::FontHeight() const { return GetFont()->GetTextMetrics().tmHeight; }

int ListView::GetRowHeight() const { return std::max(FontHeight() + 4, 18); }

int ListView::GetHeaderHeight() const {
    if ((GetStyle() & LVS_NOCOLUMNHEADER) || cols_.empty()) return 0;
    return std::max(FontHeight() + 8, 20);
}

int ListView::TotalWidth() const {
    int w = 0;
    for (const Column& c : cols_) w += c.width;
    return w;
}

int ListView::ColumnLeft(int col) const {
    int x = -sb_.h.pos;
    for (int i = 0; i < col && i < static_cast<int>(cols_.size()); ++i) x += cols_[i].width;
    return x;
}

int ListView::ColumnAt(int x) const {
    int left = -sb_.h.pos;
    for (int i = 0; i < static_cast<int>(cols_.size()); ++i) {
        if (x >= left && x < left + cols_[i].width) return i;
        left += cols_[i].width;
    }
    return -1;
}

int ListView::DividerAt(int x) const {
    int right = -sb_.h.pos;
    for (int i = 0; i < static_cast<int>(cols_.size()); ++i) {
        right += cols_[i].width;
        if (x >= right - kDividerSlop && x <= right + kDividerSlop) return i;
    }
    return -1;
}

int ListView::GetCountPerPage() const {
    int area = GetClientRect().Height() - GetHeaderHeight();
    return std::max(0, area / GetRowHeight());
}

void ListView::UpdateScroll() {
    if (!IsWindow() || updatingScroll_) return;
    updatingScroll_ = true;
    const Rect old = GetClientRect();
    const bool noScroll = (GetStyle() & LVS_NOSCROLL) != 0;
    for (int pass = 0; pass < 2; ++pass) {
        Rect c = GetClientRect();
        sb_.v.total = GetItemCount();
        sb_.v.page = std::max(1, (c.Height() - GetHeaderHeight()) / GetRowHeight());
        sb_.h.total = TotalWidth();
        sb_.h.page = std::max(1, c.Width());
        DWORD want = 0;
        if (!noScroll && sb_.v.Needed()) want |= WS_VSCROLL;
        if (!noScroll && sb_.h.Needed()) want |= WS_HSCROLL;
        const DWORD have = GetStyle() & (WS_VSCROLL | WS_HSCROLL);
        if (want == have) break;
        ModifyStyle(have & ~want, want & ~have, SWP_FRAMECHANGED);
    }
    sb_.v.Clamp();
    sb_.h.Clamp();
    updatingScroll_ = false;
    if (!(GetClientRect() == old)) Invalidate();
    FrameChanged();
}

// The bars are repainted with the next paint, once however many rows came in
// meanwhile: a list filled row by row would otherwise repaint them per row.
void ListView::FrameChanged() { RedrawWindow(nullptr, RDW_FRAME); }

void ListView::ScrollRowsTo(int top) {
    int old = sb_.v.pos;
    sb_.v.pos = top;
    sb_.v.Clamp();
    if (sb_.v.pos != old) {
        Invalidate(FALSE);
        FrameChanged();
    }
}

bool ListView::Scroll(int dx, int dy) {
    int rows = dy / GetRowHeight();
    int oldV = sb_.v.pos, oldH = sb_.h.pos;
    sb_.v.pos += rows;
    sb_.h.pos += dx;
    sb_.v.Clamp();
    sb_.h.Clamp();
    if (oldV != sb_.v.pos || oldH != sb_.h.pos) {
        Invalidate(FALSE);
        FrameChanged();
    }
    return true;
}

bool ListView::EnsureVisible(int index, bool partialOk) {
    if (index < 0 || index >= GetItemCount()) return false;
    UpdateScroll();
    int page = GetCountPerPage();
    if (partialOk) {
        int area = GetClientRect().Height() - GetHeaderHeight();
        if ((area % GetRowHeight()) != 0) ++page;
    }
    page = std::max(1, page);
    if (index < sb_.v.pos) ScrollRowsTo(index);
    else if (index >= sb_.v.pos + page) ScrollRowsTo(index - page + 1);
    return true;
}

// ---- Columns ---------------------------------------------------------------

int ListView::InsertColumn(int col, std::string_view heading, int fmt, int width, int subItem) {
    if (col < 0) return -1;
    col = std::min(col, GetColumnCount());
    Column c;
    c.text = std::string(heading);
    c.fmt = fmt;
    c.width = width >= 0 ? width : GetFont()->MeasureText(heading).cx + 2 * kCellMargin;
    c.subItem = subItem >= 0 ? subItem : col;
    cols_.insert(cols_.begin() + col, c);
    UpdateScroll();
    Invalidate();
    return col;
}

bool ListView::DeleteColumn(int col) {
    if (col < 0 || col >= GetColumnCount()) return false;
    cols_.erase(cols_.begin() + col);
    UpdateScroll();
    Invalidate();
    return true;
}

bool ListView::GetColumn(int col, LvColumn& out) const {
    if (col < 0 || col >= GetColumnCount()) return false;
    const Column& c = cols_[col];
    out.fmt = c.fmt;
    out.cx = c.width;
    out.text = c.text;
    out.iSubItem = c.subItem;
    return true;
}

bool ListView::SetColumn(int col, const LvColumn& in) {
    if (col < 0 || col >= GetColumnCount()) return false;
    Column& c = cols_[col];
    if (in.mask & LVCF_FMT) c.fmt = in.fmt;
    if (in.mask & LVCF_WIDTH) c.width = std::max(0, in.cx);
    if (in.mask & LVCF_TEXT) c.text = in.text;
    if (in.mask & LVCF_SUBITEM) c.subItem = in.iSubItem;
    UpdateScroll();
    Invalidate();
    return true;
}

int ListView::GetColumnWidth(int col) const {
    if (col < 0 || col >= GetColumnCount()) return 0;
    return cols_[col].width;
}

bool ListView::SetColumnWidth(int col, int cx) {
    if (col < 0 || col >= GetColumnCount()) return false;
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        const Font* f = GetFont();
        int w = cx == LVSCW_AUTOSIZE_USEHEADER ? f->MeasureText(cols_[col].text).cx : 0;
        for (const Row& r : rows_) {
            int sub = cols_[col].subItem;
            if (sub < static_cast<int>(r.texts.size())) w = std::max(w, f->MeasureText(r.texts[sub]).cx);
        }
        cx = w + 2 * kCellMargin;
        if (col == 0) {
            if (exLv_ & LVS_EX_CHECKBOXES) cx += kStateIconWidth;
            if (small_) cx += kImageWidth;
        }
    }
    cols_[col].width = std::max(0, cx);
    UpdateScroll();
    Invalidate();
    return true;
}

// ---- Items -----------------------------------------------------------------

int ListView::InsertIndexFor(std::string_view text) const {
    const DWORD st = GetStyle();
    if (!(st & (LVS_SORTASCENDING | LVS_SORTDESCENDING))) return -1;
    const bool up = (st & LVS_SORTASCENDING) != 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        const std::string& t = rows_[i].texts[0];
        if (up ? std::string_view(t) > text : std::string_view(t) < text) return i;
    }
    return GetItemCount();
}

int ListView::InsertItem(const LvItem& item) {
    if (item.iItem < 0 || item.iSubItem != 0) return -1;
    Row r;
    r.texts.resize(1);
    if (item.mask & LVIF_TEXT) r.texts[0] = item.text;
    if (item.mask & LVIF_IMAGE) r.image = item.iImage;
    if (item.mask & LVIF_PARAM) r.data = item.lParam;
    if (item.mask & LVIF_STATE) r.state = item.state & item.stateMask;
    if ((exLv_ & LVS_EX_CHECKBOXES) && !(r.state & LVIS_STATEIMAGEMASK)) r.state |= INDEXTOSTATEIMAGEMASK(1);
    int at = InsertIndexFor(r.texts[0]);
    if (at < 0) at = std::min(item.iItem, GetItemCount());
    // A second focused row cannot exist; a focused newcomer takes the focus over.
    if ((r.state & LVIS_FOCUSED) && focus_ >= 0) rows_[focus_].state &= ~LVIS_FOCUSED;
    rows_.insert(rows_.begin() + at, std::move(r));
    if (focus_ >= at) ++focus_;
    if (mark_ >= at) ++mark_;
    if (rows_[at].state & LVIS_FOCUSED) focus_ = at;
    UpdateScroll();
    Invalidate();
    NotifyList(LVN_INSERTITEM, at, 0, 0, 0, 0);
    return at;
}

int ListView::InsertItem(int index, std::string_view text, int image) {
    LvItem it;
    it.mask = LVIF_TEXT | LVIF_IMAGE;
    it.iItem = index;
    it.text = std::string(text);
    it.iImage = image;
    return InsertItem(it);
}

int ListView::InsertItem(int index, std::string_view text, LPARAM data) {
    LvItem it;
    it.mask = LVIF_TEXT | LVIF_PARAM;
    it.iItem = index;
    it.text = std::string(text);
    it.lParam = data;
    return InsertItem(it);
}

bool ListView::SetItem(const LvItem& item) {
    if (item.iItem < 0 || item.iItem >= GetItemCount() || item.iSubItem < 0) return false;
    Row& r = rows_[item.iItem];
    if (item.mask & LVIF_TEXT) {
        if (static_cast<int>(r.texts.size()) <= item.iSubItem) r.texts.resize(item.iSubItem + 1);
        r.texts[item.iSubItem] = item.text;
    }
    if (item.iSubItem == 0) {
        if (item.mask & LVIF_IMAGE) r.image = item.iImage;
        if (item.mask & LVIF_PARAM) r.data = item.lParam;
    }
    InvalidateRow(item.iItem);
    if (item.mask & LVIF_STATE) return ChangeState(item.iItem, item.state, item.stateMask);
    return true;
}

bool ListView::GetItem(LvItem& item) const {
    if (item.iItem < 0 || item.iItem >= GetItemCount()) return false;
    const Row& r = rows_[item.iItem];
    if (item.mask & LVIF_TEXT)
        item.text = item.iSubItem < static_cast<int>(r.texts.size()) ? r.texts[item.iSubItem] : std::string();
    if (item.mask & LVIF_IMAGE) item.iImage = r.image;
    if (item.mask & LVIF_PARAM) item.lParam = r.data;
    if (item.mask & LVIF_STATE) item.state = r.state & item.stateMask;
    return true;
}

bool ListView::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    NotifyList(LVN_DELETEITEM, index, 0, 0, 0, 0);
    if (index >= GetItemCount()) return false;  // the owner deleted it meanwhile
    rows_.erase(rows_.begin() + index);
    if (focus_ == index) focus_ = -1;
    else if (focus_ > index) --focus_;
    if (mark_ == index) mark_ = -1;
    else if (mark_ > index) --mark_;
    UpdateScroll();
    Invalidate();
    return true;
}

bool ListView::DeleteAllItems() {
    if (rows_.empty()) return true;
    // A TRUE answer to LVN_DELETEALLITEMS asks for no per-item notices.
    const bool quiet = NotifyList(LVN_DELETEALLITEMS, -1, 0, 0, 0, 0) != 0;
    if (!quiet)
        for (int i = 0; i < GetItemCount(); ++i) NotifyList(LVN_DELETEITEM, i, 0, 0, 0, 0);
    rows_.clear();
    focus_ = mark_ = -1;
    sb_.v.pos = 0;
    UpdateScroll();
    Invalidate();
    return true;
}

bool ListView::SetItemText(int index, int subItem, std::string_view text) {
    LvItem it;
    it.mask = LVIF_TEXT;
    it.iItem = index;
    it.iSubItem = subItem;
    it.text = std::string(text);
    return SetItem(it);
}

std::string ListView::GetItemText(int index, int subItem) const {
    if (index < 0 || index >= GetItemCount() || subItem < 0) return {};
    const Row& r = rows_[index];
    return subItem < static_cast<int>(r.texts.size()) ? r.texts[subItem] : std::string();
}

bool ListView::SetItemData(int index, LPARAM data) {
    if (index < 0 || index >= GetItemCount()) return false;
    rows_[index].data = data;
    return true;
}

LPARAM ListView::GetItemData(int index) const {
    if (index < 0 || index >= GetItemCount()) return 0;
    return rows_[index].data;
}

bool ListView::SetItemImage(int index, int image) {
    if (index < 0 || index >= GetItemCount()) return false;
    rows_[index].image = image;
    InvalidateRow(index);
    return true;
}

int ListView::GetItemImage(int index) const {
    if (index < 0 || index >= GetItemCount()) return -1;
    return rows_[index].image;
}

int ListView::FindItemByData(LPARAM data, int start) const {
    for (int i = start + 1; i < GetItemCount(); ++i)
        if (rows_[i].data == data) return i;
    return -1;
}

// ---- States ----------------------------------------------------------------

LRESULT ListView::NotifyList(UINT code, int item, int sub, UINT oldState, UINT newState, UINT changed, Point pt) {
    NmListView nm;
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = changed;
    nm.ptAction = pt;
    nm.lParam = item >= 0 && item < GetItemCount() ? rows_[item].data : 0;
    return Notify(nm, code);
}

LRESULT ListView::NotifyActivate(UINT code, int item, int sub, Point pt) {
    NmItemActivate nm;
    nm.iItem = item;
    nm.iSubItem = sub;
    nm.ptAction = pt;
    if (item >= 0 && item < GetItemCount()) {
        nm.lParam = rows_[item].data;
        nm.uNewState = nm.uOldState = rows_[item].state;
    }
    nm.uKeyFlags = KeyFlagsNow();
    return Notify(nm, code);
}

bool ListView::ChangeState(int index, UINT state, UINT mask) {
    if (index < 0 || index >= GetItemCount()) return false;
    const UINT old = rows_[index].state;
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old) return true;
    if (NotifyList(LVN_ITEMCHANGING, index, 0, old, now, LVIF_STATE)) return false;
    if (index >= GetItemCount()) return false;
    if ((now & LVIS_FOCUSED) && focus_ != index && focus_ >= 0 && focus_ < GetItemCount()) {
        int prev = focus_;
        focus_ = -1;
        ChangeState(prev, 0, LVIS_FOCUSED);
    }
    // A single-selection list keeps one selected row.
    if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED) && (GetStyle() & LVS_SINGLESEL))
        for (int i = 0; i < GetItemCount(); ++i)
            if (i != index && (rows_[i].state & LVIS_SELECTED)) ChangeState(i, 0, LVIS_SELECTED);
    if (index >= GetItemCount()) return false;
    rows_[index].state = (rows_[index].state & ~mask) | (state & mask);
    if (rows_[index].state & LVIS_FOCUSED) focus_ = index;
    else if (focus_ == index) focus_ = -1;
    InvalidateRow(index);
    NotifyList(LVN_ITEMCHANGED, index, 0, old, rows_[index].state, LVIF_STATE);
    return true;
}

bool ListView::SetItemState(int index, UINT state, UINT mask) {
    if (index == -1) {
        bool ok = true;
        for (int i = 0; i < GetItemCount(); ++i) ok = ChangeState(i, state, mask) && ok;
        return ok;
    }
    return ChangeState(index, state, mask);
}

UINT ListView::GetItemState(int index, UINT mask) const {
    if (index < 0 || index >= GetItemCount()) return 0;
    return rows_[index].state & mask;
}

bool ListView::SetCheck(int index, bool checked) {
    return SetItemState(index, INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

bool ListView::GetCheck(int index) const {
    if (index < 0 || index >= GetItemCount()) return false;
    return IsChecked(rows_[index]);
}

int ListView::GetNextItem(int start, UINT flags) const {
    const int n = GetItemCount();
    if (flags & LVNI_ABOVE) return start > 0 ? start - 1 : -1;
    if (flags & LVNI_BELOW) return start + 1 < n ? start + 1 : -1;
    const UINT want = flags & (LVNI_FOCUSED | LVNI_SELECTED);
    for (int i = std::max(0, start + 1); i < n; ++i) {
        if (want == 0) return i;
        if ((rows_[i].state & want) == want) return i;
    }
    return -1;
}

int ListView::GetSelectedCount() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(),
                                          [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; }));
}

std::vector<int> ListView::GetSelectedItems() const {
    std::vector<int> out;
    for (int i = 0; i < GetItemCount(); ++i)
        if (rows_[i].state & LVIS_SELECTED) out.push_back(i);
    return out;
}

int ListView::SetSelectionMark(int index) {
    int old = mark_;
    mark_ = index;
    return old;
}

void ListView::ClearSelectionExcept(int keep) {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i == keep) continue;
        UINT drop = rows_[i].state & LVIS_SELECTED;
        if (i == focus_ && keep >= 0) drop |= LVIS_FOCUSED;
        if (drop) ChangeState(i, 0, drop);
    }
}

bool ListView::SelectItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    ClearSelectionExcept(index);
    bool ok = ChangeState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    mark_ = index;
    EnsureVisible(index);
    return ok;
}

void ListView::SelectByInput(int index, UINT keyFlags, bool toggle) {
    const bool multi = !(GetStyle() & LVS_SINGLESEL);
    if (multi && (keyFlags & MK_SHIFT) && mark_ >= 0) {
        int lo = std::min(mark_, index), hi = std::max(mark_, index);
        for (int i = 0; i < GetItemCount(); ++i)
            if ((i < lo || i > hi) && (rows_[i].state & LVIS_SELECTED)) ChangeState(i, 0, LVIS_SELECTED);
        for (int i = lo; i <= hi; ++i)
            if (i != index) ChangeState(i, LVIS_SELECTED, LVIS_SELECTED);
        ChangeState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else if (multi && toggle) {
        UINT sel = (rows_[index].state & LVIS_SELECTED) ^ LVIS_SELECTED;
        ChangeState(index, sel | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        mark_ = index;
    } else {
        ClearSelectionExcept(index);
        ChangeState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        mark_ = index;
    }
    EnsureVisible(index);
}

void ListView::MoveFocusBy(int index, bool shift, bool ctrl) {
    if (GetItemCount() == 0) return;
    index = std::clamp(index, 0, GetItemCount() - 1);
    if (ctrl && !shift && !(GetStyle() & LVS_SINGLESEL)) {
        ChangeState(index, LVIS_FOCUSED, LVIS_FOCUSED);  // focus moves, selection stays
        EnsureVisible(index);
        return;
    }
    SelectByInput(index, shift ? MK_SHIFT : 0, false);
}

// ---- Sorting ---------------------------------------------------------------

bool ListView::SortItemsByIndex(const std::function<int(int, int)>& fn) {
    if (!fn) return false;
    std::vector<int> order(rows_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return fn(a, b) < 0; });
    std::vector<Row> sorted;
    sorted.reserve(rows_.size());
    int newFocus = -1, newMark = -1;
    for (int k = 0; k < static_cast<int>(order.size()); ++k) {
        if (order[k] == focus_) newFocus = k;
        if (order[k] == mark_) newMark = k;
        sorted.push_back(std::move(rows_[order[k]]));
    }
    rows_ = std::move(sorted);
    focus_ = newFocus;
    mark_ = newMark;
    Invalidate();
    return true;
}

bool ListView::SortItems(const std::function<int(LPARAM, LPARAM)>& fn) {
    if (!fn) return false;
    // The data are read before the sort moves rows, as the callers' compare
    // functions may look the rows up again.
    std::vector<LPARAM> data(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) data[i] = rows_[i].data;
    return SortItemsByIndex([&](int a, int b) { return fn(data[a], data[b]); });
}

bool ListView::SortItems(LvCompareFn fn, LPARAM sortParam) {
    if (!fn) return false;
    return SortItems([fn, sortParam](LPARAM a, LPARAM b) { return fn(a, b, sortParam); });
}

// ---- Geometry ----------------------------------------------------------------

int ListView::HitTest(Point p, UINT* flags, int* subItem) const {
    UINT f = LVHT_NOWHERE;
    int item = -1, sub = 0;
    const Rect c = GetClientRect();
    const int hh = GetHeaderHeight();
    if (p.y < 0) f = LVHT_ABOVE;
    else if (p.y >= c.bottom) f = LVHT_BELOW;
    else if (p.x < 0) f = LVHT_TOLEFT;
    else if (p.x >= c.right) f = LVHT_TORIGHT;
    else if (p.y >= hh) {
        int row = sb_.v.pos + (p.y - hh) / GetRowHeight();
        int col = ColumnAt(p.x);
        if (row < GetItemCount() && col >= 0) {
            sub = cols_[col].subItem;
            if (col == 0) {
                int x = p.x - ColumnLeft(0);
                int stateW = (exLv_ & LVS_EX_CHECKBOXES) ? kStateIconWidth : 0;
                int imgW = small_ ? kImageWidth : 0;
                if (x < stateW) f = LVHT_ONITEMSTATEICON;
                else if (x < stateW + imgW) f = LVHT_ONITEMICON;
                else f = LVHT_ONITEMLABEL;
                item = row;
            } else if (exLv_ & LVS_EX_FULLROWSELECT) {
                f = LVHT_ONITEMLABEL;
                item = row;
            }
        }
    }
    if (flags) *flags = f;
    if (subItem) *subItem = sub;
    return item;
}

bool ListView::GetItemRect(int index, Rect* r, UINT code) const {
    if (!r || index < 0 || index >= GetItemCount()) return false;
    const int top = GetHeaderHeight() + (index - sb_.v.pos) * GetRowHeight();
    Rect row{ColumnLeft(0), top, ColumnLeft(0) + TotalWidth(), top + GetRowHeight()};
    const int stateW = (exLv_ & LVS_EX_CHECKBOXES) ? kStateIconWidth : 0;
    const int imgW = small_ ? kImageWidth : 0;
    const int c0 = cols_.empty() ? 0 : cols_[0].width;
    switch (code) {
        case LVIR_ICON: *r = Rect{row.left + stateW, row.top, row.left + stateW + imgW, row.bottom}; break;
        case LVIR_LABEL: *r = Rect{row.left + stateW + imgW, row.top, row.left + c0, row.bottom}; break;
        case LVIR_SELECTBOUNDS:
            *r = (exLv_ & LVS_EX_FULLROWSELECT) ? Rect{row.left + stateW, row.top, row.right, row.bottom}
                                                : Rect{row.left + stateW, row.top, row.left + c0, row.bottom};
            break;
        default: *r = row; break;
    }
    return true;
}

bool ListView::GetSubItemRect(int index, int subItem, Rect* r) const {
    if (!r || index < 0 || index >= GetItemCount()) return false;
    for (int c = 0; c < GetColumnCount(); ++c) {
        if (cols_[c].subItem != subItem) continue;
        const int top = GetHeaderHeight() + (index - sb_.v.pos) * GetRowHeight();
        *r = Rect{ColumnLeft(c), top, ColumnLeft(c) + cols_[c].width, top + GetRowHeight()};
        return true;
    }
    return false;
}

void ListView::InvalidateRow(int index) {
    Rect r;
    if (GetItemRect(index, &r, LVIR_BOUNDS)) {
        r.left = 0;
        r.right = std::max(r.right, GetClientRect().right);
        InvalidateRect(&r, FALSE);
    }
}

// ---- Colours and images ---------------------------------------------------------

COLORREF ListView::SetBkColor(COLORREF c) {
    COLORREF old = GetBkColor();
    bk_ = c;
    Invalidate();
    return old;
}
COLORREF ListView::GetBkColor() const { return bk_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : bk_; }
COLORREF ListView::SetTextColor(COLORREF c) {
    COLORREF old = GetTextColor();
    text_ = c;
    Invalidate();
    return old;
}
COLORREF ListView::GetTextColor() const { return text_ == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : text_; }
COLORREF ListView::SetTextBkColor(COLORREF c) {
    COLORREF old = GetTextBkColor();
    textBk_ = c;
    Invalidate();
    return old;
}
COLORREF ListView::GetTextBkColor() const { return textBk_ == CLR_DEFAULT ? GetBkColor() : textBk_; }

ImageList* ListView::SetImageList(ImageList* list, int which) {
    ImageList** slot = which == LVSIL_SMALL ? &small_ : which == LVSIL_STATE ? &state_ : &normal_;
    ImageList* old = *slot;
    *slot = list;
    Invalidate();
    return old;
}

ImageList* ListView::GetImageList(int which) const {
    return which == LVSIL_SMALL ? small_ : which == LVSIL_STATE ? state_ : normal_;
}

// ---- Painting ----------------------------------------------------------------------

void ListView::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    if (dc) PaintTo(*dc);
    EndPaint(ps);
}

BOOL ListView::OnEraseBkgnd(Dc&) { return TRUE; }  // the paint covers everything

void ListView::OnNcPaint() {
    Default();
    sb_.Paint(*this);
}

void ListView::DrawHeader(Dc& dc, const Rect& client) {
    const int hh = GetHeaderHeight();
    if (!hh) return;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
    int x = -sb_.h.pos;
    for (int i = 0; i <= GetColumnCount(); ++i) {
        const bool filler = i == GetColumnCount();
        Rect r{x, 0, filler ? std::max(x, client.right) : x + cols_[i].width, hh};
        if (r.IsEmpty()) {
            if (!filler) x += cols_[i].width;
            continue;
        }
        dc.FillSolidRect(r, face);
        Rect e = r;
        if (!filler && headerPress_ == i) dc.Draw3dRect(e, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DSHADOW));
        else dc.DrawEdge(&e, EDGE_RAISED, BF_RECT);
        if (!filler) {
            Rect t{r.left + kCellMargin, r.top, r.right - kCellMargin, r.bottom};
            if (headerPress_ == i) t.Offset(1, 1);
            UINT al = cols_[i].fmt == LVCFMT_RIGHT ? DT_RIGHT : cols_[i].fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
            dc.DrawText(cols_[i].text, &t, al | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            x += cols_[i].width;
        }
    }
}

void ListView::DrawRow(Dc& dc, int index, const Rect& rr, bool focused) {
    const Row& row = rows_[index];
    const bool selected = (row.state & LVIS_SELECTED) != 0;
    const bool showSel = selected && (focused || (GetStyle() & LVS_SHOWSELALWAYS));
    const bool full = (exLv_ & LVS_EX_FULLROWSELECT) != 0;
    const COLORREF selBk = focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE);
    const COLORREF selText = focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor();
    const COLORREF textBk = GetTextBkColor();
    const int stateW = (exLv_ & LVS_EX_CHECKBOXES) ? kStateIconWidth : 0;
    const int imgW = small_ ? kImageWidth : 0;
    dc.SetBkMode(TRANSPARENT);
    Rect focusRect;
    for (int c = 0; c < GetColumnCount(); ++c) {
        Rect cell{ColumnLeft(c), rr.top, ColumnLeft(c) + cols_[c].width, rr.bottom};
        if (cell.right <= 0 || cell.left >= rr.right) continue;
        const int sub = cols_[c].subItem;
        const std::string& text = sub < static_cast<int>(row.texts.size()) ? row.texts[sub] : std::string();
        Rect label = cell;
        if (c == 0) {
            if (stateW) {
                int y = cell.top + (cell.Height() - 13) / 2;
                internal::DrawCheckBox(dc, cell.left + 2, y, IsChecked(row));
            }
            if (imgW && row.image >= 0) {
                int y = cell.top + (cell.Height() - 16) / 2;
                small_->Draw(dc, row.image, Point{cell.left + stateW, y}, ILD_TRANSPARENT);
            }
            label.left += stateW + imgW;
        }
        // Background of the text: the selection, or the text background colour.
        Rect hi = label;
        if (c == 0 && !full) {
            int tw = GetFont()->MeasureText(text).cx + 2 * 2 + 2;
            hi.right = std::min(label.right, label.left + tw);
        }
        if (showSel && (full || c == 0)) dc.FillSolidRect(hi, selBk);
        else if (textBk != GetBkColor() && textBk != CLR_NONE) dc.FillSolidRect(label, textBk);
        if (c == 0) focusRect = hi;
        else if (full) focusRect.right = cell.right;
        dc.SetTextColor(showSel && (full || c == 0) ? selText : GetTextColor());
        Rect t = label;
        t.left += c == 0 ? 2 : kCellMargin;
        t.right -= c == 0 ? 2 : kCellMargin;
        UINT al = cols_[c].fmt == LVCFMT_RIGHT ? DT_RIGHT : cols_[c].fmt == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
        dc.DrawText(text, &t, al | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (focused && index == focus_ && !focusRect.IsEmpty()) dc.DrawFocusRect(focusRect);
}

void ListView::PaintTo(Dc& dc) {
    UpdateScroll();
    const Rect c = GetClientRect();
    const int hh = GetHeaderHeight();
    const int rh = GetRowHeight();
    dc.SaveDC();
    dc.SelectObject(const_cast<Font*>(GetFont()));
    dc.FillSolidRect(Rect{0, hh, c.right, c.bottom}, GetBkColor());
    dc.IntersectClipRect(0, hh, c.right, c.bottom);
    const bool focused = hasFocus_ && GetFocus() == this;
    for (int i = sb_.v.pos, y = hh; i < GetItemCount() && y < c.bottom; ++i, y += rh)
        DrawRow(dc, i, Rect{0, y, c.right, y + rh}, focused);
    if ((exLv_ & LVS_EX_GRIDLINES) && !cols_.empty()) {
        const COLORREF g = GetSysColor(COLOR_BTNFACE);
        for (int y = hh + rh - 1; y < c.bottom; y += rh) dc.FillSolidRect(Rect{0, y, c.right, y + 1}, g);
        int x = ColumnLeft(0);
        for (const Column& col : cols_) {
            x += col.width;
            if (x - 1 >= 0 && x - 1 < c.right) dc.FillSolidRect(Rect{x - 1, hh, x, c.bottom}, g);
        }
    }
    dc.RestoreDC(-1);
    dc.SaveDC();
    dc.SelectObject(const_cast<Font*>(GetFont()));
    DrawHeader(dc, c);
    dc.RestoreDC(-1);
}

// ---- Input -------------------------------------------------------------------------

void ListView::OnSize(UINT, int, int) {
    UpdateScroll();
    Invalidate(FALSE);
}

void ListView::OnLButtonDown(UINT flags, Point p) {
    if (GetFocus() != this) SetFocus();
    const int hh = GetHeaderHeight();
    if (p.y >= 0 && p.y < hh) {
        int d = DividerAt(p.x);
        if (d >= 0) {
            resizeCol_ = d;
            resizeStartX_ = p.x;
            resizeStartW_ = cols_[d].width;
        } else if (!(GetStyle() & LVS_NOSORTHEADER)) {
            headerPress_ = ColumnAt(p.x);
            if (headerPress_ >= 0) Invalidate(FALSE);
        }
        SetCapture();
        return;
    }
    UINT ht = 0;
    int sub = 0;
    int item = HitTest(p, &ht, &sub);
    if (item >= 0 && (ht & LVHT_ONITEMSTATEICON) && (exLv_ & LVS_EX_CHECKBOXES)) {
        SetCheck(item, !GetCheck(item));
    } else if (item >= 0) {
        SelectByInput(item, flags, (flags & MK_CONTROL) != 0);
    } else if (!(flags & (MK_CONTROL | MK_SHIFT))) {
        ClearSelectionExcept(-1);
    }
    clickItem_ = item;
    clickSub_ = sub;
    SetCapture();
}

void ListView::OnLButtonUp(UINT, Point p) {
    if (sb_.Dragging()) {
        sb_.EndDrag();
        ReleaseCapture();
        return;
    }
    if (resizeCol_ >= 0) {
        resizeCol_ = -1;
        ReleaseCapture();
        return;
    }
    if (headerPress_ >= 0) {
        int col = headerPress_;
        headerPress_ = -1;
        Invalidate(FALSE);
        ReleaseCapture();
        if (p.y >= 0 && p.y < GetHeaderHeight() && ColumnAt(p.x) == col)
            NotifyList(LVN_COLUMNCLICK, -1, cols_[col].subItem, 0, 0, 0, p);
        return;
    }
    if (clickItem_ != -2) {
        int item = clickItem_, sub = clickSub_;
        clickItem_ = -2;
        if (GetCapture() == this) ReleaseCapture();
        NotifyActivate(NM_CLICK, item, sub, p);
    }
}

void ListView::OnLButtonDblClk(UINT flags, Point p) {
    if (p.y >= 0 && p.y < GetHeaderHeight()) {
        OnLButtonDown(flags, p);
        return;
    }
    UINT ht = 0;
    int sub = 0;
    int item = HitTest(p, &ht, &sub);
    if (item >= 0 && (ht & LVHT_ONITEMSTATEICON) && (exLv_ & LVS_EX_CHECKBOXES)) SetCheck(item, !GetCheck(item));
    else if (item >= 0) SelectByInput(item, flags, false);
    clickItem_ = -2;  // the release of a double click is no click
    NotifyActivate(NM_DBLCLK, item, sub, p);
}

void ListView::OnRButtonDown(UINT flags, Point p) {
    if (GetFocus() != this) SetFocus();
    UINT ht = 0;
    int item = HitTest(p, &ht, &clickSub_);
    if (item >= 0 && !(rows_[item].state & LVIS_SELECTED)) SelectByInput(item, flags & ~MK_SHIFT, false);
    else if (item >= 0) ChangeState(item, LVIS_FOCUSED, LVIS_FOCUSED);
    rclickPending_ = true;
    clickItem_ = -2;
}

void ListView::OnRButtonUp(UINT, Point p) {
    if (!rclickPending_) return;
    rclickPending_ = false;
    int sub = 0;
    int item = HitTest(p, nullptr, &sub);
    if (NotifyActivate(NM_RCLICK, item, sub, p) == 0) {
        Point s = p;
        ClientToScreen(s);
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetSafeHwnd()), MAKELPARAM(s.x, s.y));
    }
}

void ListView::OnMouseMove(UINT, Point p) {
    if (sb_.Dragging()) {
        int pos = sb_.DragTo(*this, p);
        if (pos >= 0) SendMessage(sb_.DragVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
        return;
    }
    if (resizeCol_ >= 0) {
        int w = std::max(0, resizeStartW_ + p.x - resizeStartX_);
        if (w != cols_[resizeCol_].width) {
            cols_[resizeCol_].width = w;
            UpdateScroll();
            Invalidate(FALSE);
        }
    }
}

void ListView::OnCaptureChanged(Window* next) {
    if (next != this) {
        sb_.EndDrag();
        resizeCol_ = -1;
        if (headerPress_ >= 0) {
            headerPress_ = -1;
            Invalidate(FALSE);
        }
    }
}

BOOL ListView::OnMouseWheel(UINT, int delta, Point) {
    int rows = -delta / WHEEL_DELTA * 3;
    if (rows == 0) rows = delta > 0 ? -1 : 1;
    ScrollRowsTo(sb_.v.pos + rows);
    return TRUE;
}

void ListView::OnNcLButtonDown(UINT hit, Point p) {
    if (hit != HTVSCROLL && hit != HTHSCROLL) {
        Default();
        return;
    }
    const bool vertical = hit == HTVSCROLL;
    int code = sb_.Press(*this, vertical, p);
    if (code < 0) return;
    if (code == SB_THUMBTRACK) {
        SetCapture();
        return;
    }
    SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
}

void ListView::OnNcLButtonDblClk(UINT hit, Point p) { OnNcLButtonDown(hit, p); }

void ListView::OnKeyDown(UINT vk, UINT, UINT) {
    NmKeyDown kd;
    kd.wVKey = static_cast<WORD>(vk);
    Notify(kd, LVN_KEYDOWN);
    if (!IsWindow()) return;
    const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const int n = GetItemCount();
    if (n == 0) return;
    const int cur = focus_ >= 0 ? focus_ : -1;
    const int page = std::max(1, GetCountPerPage());
    switch (vk) {
        case VK_UP: MoveFocusBy(cur < 0 ? 0 : cur - 1, shift, ctrl); break;
        case VK_DOWN: MoveFocusBy(cur < 0 ? 0 : cur + 1, shift, ctrl); break;
        case VK_HOME: MoveFocusBy(0, shift, ctrl); break;
        case VK_END: MoveFocusBy(n - 1, shift, ctrl); break;
        case VK_PRIOR: MoveFocusBy(cur < 0 ? 0 : cur - std::max(1, page - 1), shift, ctrl); break;
        case VK_NEXT: MoveFocusBy(cur < 0 ? 0 : cur + std::max(1, page - 1), shift, ctrl); break;
        case VK_SPACE:
            if (cur < 0) break;
            if (exLv_ & LVS_EX_CHECKBOXES) SetCheck(cur, !GetCheck(cur));
            else if (ctrl) SelectByInput(cur, MK_CONTROL, true);
            break;
        case VK_RETURN: NotifyParent(NM_RETURN); break;
        default: break;
    }
}

void ListView::OnSetFocus(Window*) {
    hasFocus_ = true;
    Invalidate(FALSE);
    NotifyParent(NM_SETFOCUS);
}

void ListView::OnKillFocus(Window*) {
    hasFocus_ = false;
    Invalidate(FALSE);
    NotifyParent(NM_KILLFOCUS);
}

// ---- Messages ----------------------------------------------------------------------

LRESULT ListView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT:
        case WM_PRINTCLIENT:
            if (wp) {  // the owner's device context
                PaintTo(*reinterpret_cast<Dc*>(wp));
                return 0;
            }
            break;
        case WM_SETFONT: {
            LRESULT r = Control::WindowProc(msg, wp, lp);
            UpdateScroll();
            return r;
        }
        case WM_VSCROLL:
            if (internal::NcScrollBars::Apply(sb_.v, LOWORD(wp), HIWORD(wp), 1)) {
                Invalidate(FALSE);
                FrameChanged();
            }
            return 0;
        case WM_HSCROLL:
            if (internal::NcScrollBars::Apply(sb_.h, LOWORD(wp), HIWORD(wp), 16)) {
                Invalidate(FALSE);
                FrameChanged();
            }
            return 0;
        case LVM_GETBKCOLOR: return GetBkColor();
        case LVM_SETBKCOLOR: SetBkColor(static_cast<COLORREF>(lp)); return TRUE;
        case LVM_GETTEXTCOLOR: return GetTextColor();
        case LVM_SETTEXTCOLOR: SetTextColor(static_cast<COLORREF>(lp)); return TRUE;
        case LVM_GETTEXTBKCOLOR: return GetTextBkColor();
        case LVM_SETTEXTBKCOLOR: SetTextBkColor(static_cast<COLORREF>(lp)); return TRUE;
        case LVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(GetImageList(static_cast<int>(wp)));
        case LVM_SETIMAGELIST:
            return reinterpret_cast<LRESULT>(SetImageList(reinterpret_cast<ImageList*>(lp), static_cast<int>(wp)));
        case LVM_GETITEMCOUNT: return GetItemCount();
        case LVM_GETITEM: return lp && GetItem(*reinterpret_cast<LvItem*>(lp));
        case LVM_SETITEM: return lp && SetItem(*reinterpret_cast<const LvItem*>(lp));
        case LVM_INSERTITEM: return lp ? InsertItem(*reinterpret_cast<const LvItem*>(lp)) : -1;
        case LVM_DELETEITEM: return DeleteItem(static_cast<int>(wp));
        case LVM_DELETEALLITEMS: return DeleteAllItems();
        case LVM_GETNEXTITEM: return GetNextItem(static_cast<int>(static_cast<std::intptr_t>(wp)), LOWORD(lp));
        case LVM_GETITEMRECT: {
            if (!lp) return FALSE;
            auto* r = reinterpret_cast<Rect*>(lp);
            return GetItemRect(static_cast<int>(wp), r, static_cast<UINT>(r->left));
        }
        case LVM_HITTEST:
        case LVM_SUBITEMHITTEST: {
            if (!lp) return -1;
            auto* h = reinterpret_cast<LvHitTestInfo*>(lp);
            h->iItem = HitTest(h->pt, &h->flags, &h->iSubItem);
            return h->iItem;
        }
        case LVM_ENSUREVISIBLE: return EnsureVisible(static_cast<int>(wp), lp != 0);
        case LVM_SCROLL: return Scroll(static_cast<int>(static_cast<std::intptr_t>(wp)), static_cast<int>(lp));
        case LVM_GETCOLUMN: return lp && GetColumn(static_cast<int>(wp), *reinterpret_cast<LvColumn*>(lp));
        case LVM_SETCOLUMN: return lp && SetColumn(static_cast<int>(wp), *reinterpret_cast<const LvColumn*>(lp));
        case LVM_INSERTCOLUMN: {
            if (!lp) return -1;
            const auto& c = *reinterpret_cast<const LvColumn*>(lp);
            return InsertColumn(static_cast<int>(wp), c.text, (c.mask & LVCF_FMT) ? c.fmt : LVCFMT_LEFT,
                                (c.mask & LVCF_WIDTH) ? c.cx : -1, (c.mask & LVCF_SUBITEM) ? c.iSubItem : -1);
        }
        case LVM_DELETECOLUMN: return DeleteColumn(static_cast<int>(wp));
        case LVM_GETCOLUMNWIDTH: return GetColumnWidth(static_cast<int>(wp));
        case LVM_SETCOLUMNWIDTH: return SetColumnWidth(static_cast<int>(wp), static_cast<SHORT>(LOWORD(lp)));
        case LVM_GETTOPINDEX: return GetTopIndex();
        case LVM_GETCOUNTPERPAGE: return GetCountPerPage();
        case LVM_SETITEMSTATE: {
            if (!lp) return FALSE;
            const auto& it = *reinterpret_cast<const LvItem*>(lp);
            return SetItemState(static_cast<int>(static_cast<std::intptr_t>(wp)), it.state, it.stateMask);
        }
        case LVM_GETITEMSTATE: return GetItemState(static_cast<int>(wp), static_cast<UINT>(lp));
        case LVM_GETITEMTEXT: {
            if (!lp) return 0;
            auto& it = *reinterpret_cast<LvItem*>(lp);
            it.text = GetItemText(static_cast<int>(wp), it.iSubItem);
            return static_cast<LRESULT>(it.text.size());
        }
        case LVM_SETITEMTEXT: {
            if (!lp) return FALSE;
            const auto& it = *reinterpret_cast<const LvItem*>(lp);
            return SetItemText(static_cast<int>(wp), it.iSubItem, it.text);
        }
        case LVM_SORTITEMS: return SortItems(reinterpret_cast<LvCompareFn>(lp), static_cast<LPARAM>(wp));
        case LVM_SORTITEMSEX: {
            auto fn = reinterpret_cast<LvCompareFn>(lp);
            if (!fn) return FALSE;
            const LPARAM param = static_cast<LPARAM>(wp);
            return SortItemsByIndex([fn, param](int a, int b) { return fn(a, b, param); });
        }
        case LVM_GETSELECTEDCOUNT: return GetSelectedCount();
        case LVM_SETEXTENDEDLISTVIEWSTYLE: return SetExtendedStyle(static_cast<DWORD>(lp), static_cast<DWORD>(wp));
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return GetExtendedStyle();
        case LVM_GETSELECTIONMARK: return GetSelectionMark();
        case LVM_SETSELECTIONMARK: return SetSelectionMark(static_cast<int>(lp));
        default: break;
    }
    return Control::WindowProc(msg, wp, lp);
}

}  // namespace plat
