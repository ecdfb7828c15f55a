/*
 * Shows a row of tabs above a framed page area, or a row of buttons, and lets the user or the
 * owner choose one. The items and the two indices sel_ and focus_ are the shared state, and
 * inserting or deleting shifts the indices so they stay on their tabs. Layout computes the tab
 * rectangles afresh from items, style and sizes, and both painting and hit testing rely on it.
 * Choices by the user go through SelectByUser, which asks and then tells the parent, while
 * SetCurSel changes the selection silently. WindowProc maps the TCM_ messages onto the same
 * methods.
 */
#include "platform/ctl_tab.h"

#include <algorithm>

#include "platform/dc.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(TabControl, Control)

namespace {
constexpr int kRowTop = 2;      // the selected tab rises this much above the others
constexpr int kBodyInset = 4;   // display area inside the body frame
}  // namespace

TabControl::TabControl() = default;
TabControl::~TabControl() {
    // Done here because, once the base destructors run, virtual calls no longer reach this class.
    if (IsWindow()) DestroyWindow();
}

void TabControl::RegisterClass() { RegisterControlClassOnce<TabControl>("SysTabControl32"); }

bool TabControl::Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle) {
    // The class must be registered before CreateEx can name it.
    RegisterClass();
    return CreateEx(exStyle, "SysTabControl32", "", style | WS_CHILD, rect, parent, id);
}

// Copies the tabs and settings from another tab control and ignores other kinds of window. The
// image list pointer is then shared by both objects; the focus flag and a pending click are not
// carried over.
void TabControl::TakeOverState(Window& old) {
    auto* o = dynamic_cast<TabControl*>(&old);
    if (!o) return;
    items_ = o->items_;
    sel_ = o->sel_;
    focus_ = o->focus_;
    itemSize_ = o->itemSize_;
    padding_ = o->padding_;
    images_ = o->images_;
}

// A negative index is refused and one past the end appends. Only the fields named in the mask are
// taken; the others keep the defaults of a new item.
int TabControl::InsertItem(int index, const TcItem& item) {
    if (index < 0) return -1;
    index = std::min(index, GetItemCount());
    Item it;
    if (item.mask & TCIF_TEXT) it.text = item.text;
    if (item.mask & TCIF_IMAGE) it.image = item.iImage;
    if (item.mask & TCIF_PARAM) it.data = item.lParam;
    items_.insert(items_.begin() + index, std::move(it));
    // An insertion at or before the selected tab pushes it along: with sel_ 1, inserting at 0 or
    // at 1 makes it 2. With no selection, -1 never reaches index and stays.
    if (sel_ >= index) ++sel_;
    if (focus_ >= index) ++focus_;
    // The first tab is selected on its own, as the owner expects a page to show.
    if (sel_ < 0) sel_ = focus_ = 0;
    Invalidate();
    return index;
}

int TabControl::InsertItem(int index, std::string_view text, int image) {
    TcItem it;
    it.mask = TCIF_TEXT | TCIF_IMAGE;
    it.text = std::string(text);
    it.iImage = image;
    return InsertItem(index, it);
}

// Differs from the image overload only in the type of the last argument, so a plain int there is
// taken as an image; data must be passed as an LPARAM.
int TabControl::InsertItem(int index, std::string_view text, LPARAM data) {
    TcItem it;
    it.mask = TCIF_TEXT | TCIF_PARAM;
    it.text = std::string(text);
    it.lParam = data;
    return InsertItem(index, it);
}

// The mask is set by the caller and chooses which fields are filled; the rest of item is left
// alone.
bool TabControl::GetItem(int index, TcItem& item) const {
    if (index < 0 || index >= GetItemCount()) return false;
    const Item& it = items_[index];
    if (item.mask & TCIF_TEXT) item.text = it.text;
    if (item.mask & TCIF_IMAGE) item.iImage = it.image;
    if (item.mask & TCIF_PARAM) item.lParam = it.data;
    return true;
}

bool TabControl::SetItem(int index, const TcItem& item) {
    if (index < 0 || index >= GetItemCount()) return false;
    Item& it = items_[index];
    if (item.mask & TCIF_TEXT) it.text = item.text;
    if (item.mask & TCIF_IMAGE) it.image = item.iImage;
    if (item.mask & TCIF_PARAM) it.data = item.lParam;
    // New text or a new image can change this tab's width and move the tabs after it, so the whole
    // control is redrawn.
    Invalidate();
    return true;
}

bool TabControl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_.erase(items_.begin() + index);
    // Deleting the selected tab leaves no selection (the owner picks the next one).
    if (sel_ == index) sel_ = -1;
    else if (sel_ > index) --sel_;
    // Relies on sel_ having been adjusted first: focus falls back to the selection's new index.
    // With sel_ 2 and focus_ 0, deleting tab 0 makes both 1; if the deleted tab held both, both
    // become -1.
    if (focus_ == index) focus_ = sel_;
    else if (focus_ > index) --focus_;
    Invalidate();
    return true;
}

bool TabControl::DeleteAllItems() {
    items_.clear();
    sel_ = focus_ = -1;
    Invalidate();
    return true;
}

std::string TabControl::GetItemText(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].text : std::string();
}

bool TabControl::SetItemText(int index, std::string_view text) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_[index].text = std::string(text);
    Invalidate();
    return true;
}

LPARAM TabControl::GetItemData(int index) const {
    return index >= 0 && index < GetItemCount() ? items_[index].data : 0;
}

// Needs no redraw, as the data is not shown.
bool TabControl::SetItemData(int index, LPARAM data) {
    if (index < 0 || index >= GetItemCount()) return false;
    items_[index].data = data;
    return true;
}

// Answers the previous selection, and -1 clears it. A bad index also answers -1, the same as
// "nothing was selected". No notice is sent, so the owner may call this while handling one.
int TabControl::SetCurSel(int index) {
    if (index < -1 || index >= GetItemCount()) return -1;
    int old = sel_;
    sel_ = focus_ = index;
    Invalidate();
    return old;
}

// On buttons only the focus moves, and space or return selects later. On tabs focus and selection
// go together, so this takes the notifying path and the parent can refuse.
void TabControl::SetCurFocus(int index) {
    if (index < 0 || index >= GetItemCount()) return;
    if (GetStyle() & TCS_BUTTONS) {
        focus_ = index;
        Invalidate();
    } else {
        SelectByUser(index);
    }
}

// A height set by the owner wins. Otherwise font height 13 with padding 3 gives 13 + 6 + 2 = 21, a
// 16 pixel image raises that to 22, and the result is never below 18.
int TabControl::RowHeight() const {
    if (itemSize_.cy > 0) return itemSize_.cy;
    int h = GetFont()->GetTextMetrics().tmHeight + 2 * padding_.cy + 2;
    if (images_) h = std::max(h, images_->GetImageSize().cy + 2 * padding_.cy);
    return std::max(h, 18);
}

// One rectangle per item, in item order, before the selected tab is enlarged. With padding 6, a
// text 30 wide gives a tab of 42, or 61 with a 16 pixel image. Tabs touch each other; buttons
// stand 3 apart.
std::vector<Rect> TabControl::Layout() const {
    std::vector<Rect> out;
    const int h = RowHeight();
    const bool buttons = (GetStyle() & TCS_BUTTONS) != 0;
    // The 2 pixels at the left leave room for the first tab to widen when it is selected.
    int x = buttons ? 0 : 2;
    const Font* f = GetFont();
    for (const Item& it : items_) {
        int w;
        if ((GetStyle() & TCS_FIXEDWIDTH) && itemSize_.cx > 0) {
            w = itemSize_.cx;
        } else {
            w = f->MeasureText(it.text).cx + 2 * padding_.cx;
            if (images_ && it.image >= 0) w += images_->GetImageSize().cx + 3;
            // Keeps a tab with an empty text wide enough to see and click.
            w = std::max(w, 2 * padding_.cx + 8);
        }
        out.push_back(Rect{x, buttons ? 0 : kRowTop, x + w, (buttons ? 0 : kRowTop) + h});
        x += w + (buttons ? 3 : 0);
    }
    return out;
}

bool TabControl::GetItemRect(int index, Rect* r) const {
    if (!r || index < 0 || index >= GetItemCount()) return false;
    *r = Layout()[index];
    return true;
}

int TabControl::HitTest(Point p, UINT* flags) const {
    auto rects = Layout();
    // The selected tab stands out over its neighbours, so it is tried first.
    if (sel_ >= 0 && sel_ < static_cast<int>(rects.size())) {
        Rect s = rects[sel_];
        // Must be the same enlargement that PaintTo draws. If the selected tab spans 44 to 80, a
        // click at x 43 goes to it and not to the left neighbour.
        if (!(GetStyle() & TCS_BUTTONS)) s = Rect{s.left - 2, 0, s.right + 2, s.bottom + 1};
        if (s.Contains(p)) {
            if (flags) *flags = TCHT_ONITEMLABEL;
            return sel_;
        }
    }
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        if (rects[i].Contains(p)) {
            if (flags) *flags = TCHT_ONITEMLABEL;
            return i;
        }
    if (flags) *flags = TCHT_NOWHERE;
    return -1;
}

// Converts between the control's rectangle and the page area inside it. With a row height of 21,
// tabs take 2 + 21 at the top and 4 on each side, so 0,0,200,100 becomes 4,27,196,96, and larger
// turns it back.
void TabControl::AdjustRect(bool larger, Rect* r) const {
    if (!r) return;
    const int top = (GetStyle() & TCS_BUTTONS) ? RowHeight() + 3 : kRowTop + RowHeight();
    const int inset = (GetStyle() & TCS_BUTTONS) ? 0 : kBodyInset;
    if (larger) {
        r->left -= inset;
        r->right += inset;
        r->top -= top + inset;
        r->bottom += inset;
    } else {
        r->left += inset;
        r->right -= inset;
        r->top += top + inset;
        r->bottom -= inset;
        // A control too small for its frame gives an empty page area, not an inverted one.
        if (r->right < r->left) r->right = r->left;
        if (r->bottom < r->top) r->bottom = r->top;
    }
}

Size TabControl::SetItemSize(Size s) {
    // Taken before the new size is stored, so the old height is the one really in use, even when
    // it was computed from the font.
    Size old{itemSize_.cx, RowHeight()};
    itemSize_ = s;
    Invalidate();
    return old;
}

Size TabControl::SetPadding(Size s) {
    Size old = padding_;
    padding_ = s;
    Invalidate();
    return old;
}

// Only the pointer is kept and nothing here frees the list, so it must stay alive for as long as
// it is set.
ImageList* TabControl::SetImageList(ImageList* list) {
    ImageList* old = images_;
    images_ = list;
    Invalidate();
    return old;
}

// The path for mouse and keyboard choices. Picking the tab that is already selected does nothing
// and sends nothing.
bool TabControl::SelectByUser(int index) {
    if (index < 0 || index >= GetItemCount() || index == sel_) return false;
    // A nonzero answer from the parent forbids the change.
    if (NotifyParent(TCN_SELCHANGING)) return false;
    // The parent may have deleted tabs while handling the notice, so the index is checked again.
    if (index >= GetItemCount()) return false;
    // Stored before TCN_SELCHANGE goes out, so a handler that asks for the selection gets the new
    // one.
    sel_ = focus_ = index;
    Invalidate();
    NotifyParent(TCN_SELCHANGE);
    return true;
}

// ---- Painting ------------------------------------------------------------------

void TabControl::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    if (dc) PaintTo(*dc);
    EndPaint(ps);
}

// Reports the background as done, because PaintTo fills the whole client area; erasing first would
// only add flicker.
BOOL TabControl::OnEraseBkgnd(Dc&) { return TRUE; }

// Also serves callers that bring their own Dc, so the font, colours and mode are saved and
// restored around the drawing. Later layers cover earlier ones: background, page frame, unselected
// tabs, then the selected tab.
void TabControl::PaintTo(Dc& dc) {
    const Rect c = GetClientRect();
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const COLORREF hi = GetSysColor(COLOR_3DHIGHLIGHT);
    const COLORREF sh = GetSysColor(COLOR_3DSHADOW);
    const COLORREF dk = GetSysColor(COLOR_3DDKSHADOW);
    const bool buttons = (GetStyle() & TCS_BUTTONS) != 0;
    const bool focused = hasFocus_ && GetFocus() == this && !(GetStyle() & TCS_FOCUSNEVER);
    dc.SaveDC();
    dc.SelectObject(const_cast<Font*>(GetFont()));
    dc.FillSolidRect(c, face);
    dc.SetBkMode(TRANSPARENT);
    auto rects = Layout();
    const int bodyTop = kRowTop + RowHeight();
    if (!buttons) {
        Rect body{0, bodyTop, c.right, c.bottom};
        dc.Draw3dRect(body, hi, dk);
        Rect in = body;
        in.Inflate(-1, -1);
        dc.Draw3dRect(in, GetSysColor(COLOR_3DLIGHT), sh);
    }
    auto drawTab = [&](int i) {
        Rect r = rects[i];
        const bool sel = i == sel_;
        if (buttons) {
            dc.FillSolidRect(r, face);
            // Swapping the light and dark edges makes the selected button look pressed.
            if (sel) dc.Draw3dRect(r, dk, hi);
            else dc.Draw3dRect(r, hi, dk);
        } else {
            if (sel) r = Rect{r.left - 2, 0, r.right + 2, r.bottom + 1};
            dc.FillSolidRect(Rect{r.left, r.top + 1, r.right, r.bottom}, face);
            // Left and top in the light colour with a cut corner, right in the shadows.
            dc.FillSolidRect(Rect{r.left, r.top + 2, r.left + 1, r.bottom}, hi);
            dc.SetPixel(r.left + 1, r.top + 1, hi);
            dc.FillSolidRect(Rect{r.left + 2, r.top, r.right - 2, r.top + 1}, hi);
            dc.SetPixel(r.right - 2, r.top + 1, dk);
            dc.FillSolidRect(Rect{r.right - 1, r.top + 2, r.right, r.bottom}, dk);
            dc.FillSolidRect(Rect{r.right - 2, r.top + 2, r.right - 1, r.bottom}, sh);
            // Paints over both lines of the page's top frame beneath the selected tab, so tab and
            // page look like one surface.
            if (sel) dc.FillSolidRect(Rect{r.left + 1, bodyTop, r.right - 2, bodyTop + 2}, face);
        }
        // The contents are placed by the plain rectangle, not the enlarged one, and rise by just
        // one pixel on a selected tab.
        Rect t = rects[i];
        if (sel && !buttons) t.Offset(0, -1);
        int textLeft = t.left + padding_.cx;
        const Item& it = items_[i];
        if (images_ && it.image >= 0) {
            Size is = images_->GetImageSize();
            images_->Draw(dc, it.image, Point{textLeft, t.top + (t.Height() - is.cy) / 2}, ILD_TRANSPARENT);
            textLeft += is.cx + 3;
        }
        dc.SetTextColor(IsWindowEnabled() ? GetSysColor(COLOR_BTNTEXT) : DisabledText());
        Rect tr{textLeft, t.top, t.right - padding_.cx, t.bottom};
        // Without an image the text is centred in the whole tab; with one it is centred in the
        // space that remains to its right.
        if (!(images_ && it.image >= 0)) tr = Rect{t.left, t.top, t.right, t.bottom};
        dc.DrawText(it.text, &tr, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (focused && i == focus_) {
            Rect fr = rects[i];
            fr.Inflate(-3, -3);
            dc.DrawFocusRect(fr);
        }
    };
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        if (i != sel_) drawTab(i);
    // Drawn last, as it overlaps its neighbours by two pixels on each side.
    if (sel_ >= 0 && sel_ < static_cast<int>(rects.size())) drawTab(sel_);
    dc.RestoreDC(-1);
}

// ---- Input ---------------------------------------------------------------------

void TabControl::OnLButtonDown(UINT, Point p) {
    int i = HitTest(p);
    if (i < 0) return;
    if ((GetStyle() & TCS_FOCUSONBUTTONDOWN) && !(GetStyle() & TCS_FOCUSNEVER) && GetFocus() != this) SetFocus();
    // Set even if the tab is already selected or the parent refuses the change, so NM_CLICK still
    // follows on release.
    clickPending_ = true;
    SelectByUser(i);
}

void TabControl::OnLButtonUp(UINT, Point) {
    if (!clickPending_) return;
    // Cleared before the notice, so a button-up that arrives during the handler does not report
    // the click twice.
    clickPending_ = false;
    NotifyParent(NM_CLICK);
}

void TabControl::OnRButtonUp(UINT, Point) { NotifyParent(NM_RCLICK); }

void TabControl::OnKeyDown(UINT vk, UINT, UINT) {
    NmKeyDown kd;
    kd.wVKey = static_cast<WORD>(vk);
    Notify(kd, TCN_KEYDOWN);
    // The parent may have destroyed the window or removed the tabs while handling TCN_KEYDOWN.
    if (!IsWindow() || items_.empty()) return;
    // With neither focus nor selection this is -1: the left arrow then does nothing and the right
    // arrow goes to tab 0.
    const int cur = focus_ >= 0 ? focus_ : sel_;
    switch (vk) {
        case VK_LEFT:
            if (cur > 0) SetCurFocus(cur - 1);
            break;
        case VK_RIGHT:
            if (cur + 1 < GetItemCount()) SetCurFocus(cur + 1);
            break;
        case VK_HOME: SetCurFocus(0); break;
        case VK_END: SetCurFocus(GetItemCount() - 1); break;
        case VK_SPACE:
        case VK_RETURN:
            // Plain tabs were already selected when the focus moved. A focus_ of -1 is turned down
            // by SelectByUser.
            if (GetStyle() & TCS_BUTTONS) SelectByUser(focus_);
            break;
        default: break;
    }
}

void TabControl::OnSetFocus(Window*) {
    hasFocus_ = true;
    // PaintTo draws the focus rectangle only while hasFocus_ is set, so gaining or losing the
    // focus needs a redraw.
    Invalidate(FALSE);
}

void TabControl::OnKillFocus(Window*) {
    hasFocus_ = false;
    Invalidate(FALSE);
}

LRESULT TabControl::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Read as a signed value so that -1, "no tab", arrives intact. It means something only for
    // messages whose wParam is an index.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wp));
    switch (msg) {
        case WM_PAINT:
        case WM_PRINTCLIENT:
            // A nonzero wParam is a Dc to draw into; without one the message takes the ordinary
            // route through the base class.
            if (wp) {
                PaintTo(*reinterpret_cast<Dc*>(wp));
                return 0;
            }
            break;
        case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(GetImageList());
        case TCM_SETIMAGELIST: return reinterpret_cast<LRESULT>(SetImageList(reinterpret_cast<ImageList*>(lp)));
        case TCM_GETITEMCOUNT: return GetItemCount();
        // A null pointer answers 0 without reaching GetItem.
        case TCM_GETITEM: return lp && GetItem(index, *reinterpret_cast<TcItem*>(lp));
        case TCM_SETITEM: return lp && SetItem(index, *reinterpret_cast<const TcItem*>(lp));
        case TCM_INSERTITEM: return lp ? InsertItem(index, *reinterpret_cast<const TcItem*>(lp)) : -1;
        case TCM_DELETEITEM: return DeleteItem(index);
        case TCM_DELETEALLITEMS: return DeleteAllItems();
        case TCM_GETITEMRECT: return GetItemRect(index, reinterpret_cast<Rect*>(lp));
        case TCM_GETCURSEL: return GetCurSel();
        case TCM_SETCURSEL: return SetCurSel(index);
        case TCM_GETCURFOCUS: return GetCurFocus();
        case TCM_SETCURFOCUS: SetCurFocus(index); return 0;
        case TCM_HITTEST: {
            if (!lp) return -1;
            auto* h = reinterpret_cast<TcHitTestInfo*>(lp);
            return HitTest(h->pt, &h->flags);
        }
        case TCM_ADJUSTRECT: AdjustRect(wp != 0, reinterpret_cast<Rect*>(lp)); return 0;
        case TCM_SETITEMSIZE: {
            // The low half is the width and the high half the height: 0x00150050 means 80 by 21.
            // The old size goes back packed the same way.
            Size old = SetItemSize(Size{LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))});
            return MAKELPARAM(old.cx, old.cy);
        }
        case TCM_SETPADDING:
            SetPadding(Size{LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))});
            return 0;
        default: break;
    }
    return Control::WindowProc(msg, wp, lp);
}

}  // namespace plat
