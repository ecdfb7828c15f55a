/*
 * Draws a bar of image and text buttons and turns mouse input on it into command and drop-down
 * messages for the docking frame, or for the parent window when there is none. The button table is
 * the shared state, and positions are not stored: painting, hit testing and sizing each call
 * Layout, so they agree on where a button is. Table and size changes end in Changed, while state
 * bits go through SetState, which repaints as little as it can. A click runs from OnLButtonDown
 * through OnLButtonUp to SendClick, and a drop-down goes straight from the press to SendDropDown.
 * Handlers run inside those sends and may change the table or destroy the window, so the order of
 * steps around them matters.
 */
#include "platform/toolbar.h"

#include <algorithm>

#include "platform/dc.h"
#include "platform/frame.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(ToolBar, ControlBar)

namespace {
// Used along the direction of the bar: the width of a separator in a row, its height in a vertical
// bar.
constexpr int kSeparator = 8;
constexpr int kArrow = 14;       // the split arrow part of a drop-down button
constexpr int kWholeArrow = 8;   // the arrow inside a whole-drop-down button
// Height added to the buttons when text is shown below the images.
constexpr int kTextLine = 14;

// Built on the first call and shared by measuring and painting, so text is drawn in the font its
// width was computed with.
Font& ToolFont() {
    static Font f = Font::Stock(DEFAULT_GUI_FONT) ? *Font::Stock(DEFAULT_GUI_FONT) : Font{};
    return f;
}

bool IsSep(const ToolButton& b) { return (b.style & TBSTYLE_SEP) != 0; }
bool IsHidden(const ToolButton& b) { return (b.state & TBSTATE_HIDDEN) != 0; }

// The image washed to greys, for buttons without a disabled list.
Bitmap Greyed(const Bitmap& src) {
    Bitmap out = src;
    for (int y = 0; y < out.Height(); ++y)
        for (int x = 0; x < out.Width(); ++x) {
            COLORREF c = out.GetPixel(x, y);
            BYTE a = out.GetAlpha(x, y);
            // The weights sum to 100, so g stays within 0 to 255.
            int g = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
            // Squeezes the grey into the upper half of the range so the image looks faded: black
            // becomes 128, pure red (g = 76) becomes 166, and white stays 255.
            int v = 128 + g / 2;
            out.SetPixel(x, y, RGB(v, v, v));
            out.SetAlpha(x, y, a);
        }
    return out;
}
}  // namespace

ToolBar::ToolBar() = default;

// Fails without a parent. The styles and the frame are stored before the window is created, so
// code that runs during creation already finds them; frame_ is null when the parent is not a
// FrameWnd.
bool ToolBar::CreateEx(Window* parent, DWORD ctrlStyle, DWORD style, UINT id) {
    if (!parent) return false;
    ctrlStyle_ = ctrlStyle;
    barStyle_ = style & CBRS_ALL;
    frame_ = dynamic_cast<FrameWnd*>(parent);
    // Only the high word holds window styles. The gripper bit is masked out so that it is not
    // taken for one of them; the bar styles were already kept in barStyle_.
    const DWORD ws = (style & 0xFFFF0000u & ~CBRS_GRIPPER) | WS_CHILD;
    return Window::CreateEx(0, "QOVA_ToolBar", "", ws, Rect{}, parent, id);
}

void ToolBar::SetToolBarStyle(DWORD s) {
    ctrlStyle_ = s;
    Changed();
}

bool ToolBar::SetButtons(const UINT* ids, int count) {
    if (count < 0 || (count > 0 && !ids)) return false;
    std::vector<ToolButton> bs;
    int image = 0;
    for (int i = 0; i < count; ++i) {
        ToolButton b;
        b.id = ids[i];
        // A separator uses up no image: ids {100, 0, 101} give images 0, none (-1) and 1.
        if (b.id == 0) {
            b.style = TBSTYLE_SEP;
        } else {
            b.image = image++;
        }
        bs.push_back(std::move(b));
    }
    return SetButtons(bs);
}

bool ToolBar::SetButtons(const std::vector<ToolButton>& buttons) {
    buttons_ = buttons;
    // Separators lose their id so that CommandToIndex can never find one.
    for (ToolButton& b : buttons_)
        if (IsSep(b)) b.id = 0;
    Changed();
    return true;
}

// Returns the first match, so when two buttons share an id, the functions that take an id act on
// the first of them.
int ToolBar::CommandToIndex(UINT id) const {
    if (id == 0) return -1;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i].id == id) return static_cast<int>(i);
    return -1;
}

UINT ToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)].id : 0;
}

// A floating bar is laid out in rows whatever its alignment. A docked one is vertical only when
// the vertical bits are set without the horizontal ones; with both or neither it counts as
// horizontal.
bool ToolBar::Vertical() const {
    if (IsFloating()) return false;
    const DWORD a = barStyle_ & CBRS_ALIGN_ANY;
    return (a & CBRS_ORIENT_VERT) && !(a & CBRS_ORIENT_HORZ);
}

// A whole-drop-down button has its arrow in any case, an ordinary drop-down button only while the
// extended style asks for arrows. Width, painting and the split in OnLButtonDown rely on this one
// test.
bool ToolBar::HasArrow(const ToolButton& b) const {
    return (b.style & BTNS_WHOLEDROPDOWN) ||
           ((b.style & TBSTYLE_DROPDOWN) && (exCtrlStyle_ & TBSTYLE_EX_DRAWDDARROWS));
}

Size ToolBar::GetButtonSize() const {
    // The minimum is applied again here because SetImageList can enlarge image_ without touching
    // button_. The defaults give 16 + 7 by 15 + 7, which is 23 x 22.
    Size s{std::max(button_.cx, image_.cx + 7), std::max(button_.cy, image_.cy + 7)};
    // One button with text raises the height of the whole bar, so that rows stay even: 22 becomes
    // 36.
    bool text = std::any_of(buttons_.begin(), buttons_.end(), [](const ToolButton& b) { return !b.text.empty(); });
    if (text && !(ctrlStyle_ & TBSTYLE_LIST)) s.cy += kTextLine;
    return s;
}

int ToolBar::ButtonWidth(const ToolButton& b) const {
    if (IsSep(b)) return kSeparator;
    int w = GetButtonSize().cx;
    if (!b.text.empty()) {
        int tw = ToolFont().MeasureText(b.text).cx + 8;
        // Beside the image, text adds to the width; below it, the wider of the two counts. With a
        // 23 wide button and text measuring 30, that is 23 + 38 = 61 or max(23, 38) = 38.
        w = (ctrlStyle_ & TBSTYLE_LIST) ? w + tw : std::max(w, tw);
    }
    if (b.style & BTNS_WHOLEDROPDOWN)
        w += kWholeArrow;
    else if (HasArrow(b))
        w += kArrow;
    return w;
}

// Returns one rectangle per button, at the same index as in buttons_. Hidden buttons take no room
// and keep a default rectangle and row -1, so callers check IsHidden before using an entry.
std::vector<Rect> ToolBar::Layout(bool vertical, std::vector<int>* rowOf) const {
    std::vector<Rect> out(buttons_.size());
    if (rowOf) rowOf->assign(buttons_.size(), -1);
    const Rect in = BorderInsets();
    const int bh = GetButtonSize().cy;
    const int x0 = in.left + pad_.left, y0 = in.top + pad_.top;
    int x = x0, y = y0, row = 0;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ToolButton& b = buttons_[i];
        if (IsHidden(b)) continue;
        // A vertical bar puts each visible button on a row of its own and ignores the wrap state.
        if (vertical) {
            int h = IsSep(b) ? kSeparator : bh;
            out[i] = Rect{x0, y, x0 + (IsSep(b) ? GetButtonSize().cx : ButtonWidth(b)), y + h};
            y += h;
            if (rowOf) (*rowOf)[i] = row++;
            continue;
        }
        const int w = ButtonWidth(b);
        out[i] = Rect{x, y, x + w, y + bh};
        if (rowOf) (*rowOf)[i] = row;
        x += w;
        // The break comes after the button that carries the state. With no border insets, the
        // default sizes and a wrap on the second button, the first two start at x = 2 and 25, and
        // the third at x = 2, y = 24. A hidden button was skipped above, so its wrap state breaks
        // nothing.
        if (b.state & TBSTATE_WRAP) {
            x = x0;
            y += bh;
            ++row;
        }
    }
    return out;
}

// Counts rows of the horizontal arrangement even while the bar is docked vertically; 0 when no
// button is visible.
int ToolBar::GetRows() const {
    std::vector<int> rowOf;
    Layout(false, &rowOf);
    int rows = 0;
    for (int r : rowOf) rows = std::max(rows, r + 1);
    return rows;
}

// Leaves *r untouched when it returns false.
bool ToolBar::GetItemRect(int index, Rect* r) const {
    if (!r || index < 0 || index >= GetCount()) return false;
    if (IsHidden(buttons_[static_cast<std::size_t>(index)])) return false;
    *r = Layout(Vertical())[static_cast<std::size_t>(index)];
    return true;
}

// Separators and disabled buttons count as hits too; the mouse handlers filter them out.
int ToolBar::HitTest(Point p) const {
    const std::vector<Rect> rs = Layout(Vertical());
    for (std::size_t i = 0; i < rs.size(); ++i)
        if (!IsHidden(buttons_[i]) && rs[i].Contains(p)) return static_cast<int>(i);
    return -1;
}

Size ToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    const std::vector<Rect> rs = Layout(!horz);
    Rect box{0, 0, 0, 0};
    for (std::size_t i = 0; i < rs.size(); ++i)
        if (!IsHidden(buttons_[i])) box = box.Union(rs[i]);
    const Rect in = BorderInsets();
    // Layout already starts behind the left and top room, so just the right and bottom room is
    // added. A single default button with no border insets ends at 25 x 24, which gives 27 x 26.
    Size s{box.right + pad_.right + in.right, box.bottom + pad_.bottom + in.bottom};
    // An empty bar still gets room for one button, so it does not collapse.
    if (buttons_.empty()) s = Size{in.left + in.right + pad_.left + pad_.right + GetButtonSize().cx,
                                   in.top + in.bottom + pad_.top + pad_.bottom + GetButtonSize().cy};
    // A stretched bar asks for a very large extent along its own direction; the other dimension
    // stays as computed.
    if (stretch) {
        if (horz)
            s.cx = 32767;
        else
            s.cy = 32767;
    }
    return s;
}

// The docking modes choose the direction and the stretching. Other modes get the unstretched row
// layout, and length has no influence because the wrap states alone decide where rows break.
Size ToolBar::CalcDynamicLayout(int length, DWORD mode) {
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) return CalcFixedLayout(mode & LM_STRETCH, (mode & LM_HORZDOCK) != 0);
    (void)length;
    return CalcFixedLayout(FALSE, TRUE);
}

// Keeps the state and text of the button; an index out of range is ignored.
void ToolBar::SetButtonInfo(int index, UINT id, BYTE style, int image) {
    if (index < 0 || index >= GetCount()) return;
    ToolButton& b = buttons_[static_cast<std::size_t>(index)];
    b.id = (style & TBSTYLE_SEP) ? 0 : id;
    b.style = style;
    b.image = image;
    Changed();
}

BYTE ToolBar::GetButtonStyle(int index) const {
    return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)].style : 0;
}

void ToolBar::SetButtonStyle(int index, BYTE style) {
    if (index < 0 || index >= GetCount()) return;
    buttons_[static_cast<std::size_t>(index)].style = style;
    Changed();
}

bool ToolBar::SetButtonText(int index, std::string_view text) {
    if (index < 0 || index >= GetCount()) return false;
    buttons_[static_cast<std::size_t>(index)].text = std::string(text);
    Changed();
    return true;
}

std::string ToolBar::GetButtonText(int index) const {
    return index >= 0 && index < GetCount() ? buttons_[static_cast<std::size_t>(index)].text : std::string();
}

BYTE ToolBar::GetState(UINT id) const {
    int i = CommandToIndex(id);
    return i < 0 ? 0 : buttons_[static_cast<std::size_t>(i)].state;
}

// Returns false for an unknown id, and true when the state is already as asked.
bool ToolBar::SetState(UINT id, BYTE state) {
    int i = CommandToIndex(id);
    if (i < 0) return false;
    BYTE& s = buttons_[static_cast<std::size_t>(i)].state;
    // This early return matters for painting: OnPaint runs the update handlers, which end up here,
    // and without it each paint would ask for another one.
    if (s == state) return true;
    // Hiding or wrapping a button moves the ones after it, so the whole bar is repainted; other
    // bits change the look of this button alone.
    const bool geometry = ((s ^ state) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
    s = state;
    if (IsWindow()) {
        if (geometry) {
            Invalidate();
        } else {
            Rect r = Layout(Vertical())[static_cast<std::size_t>(i)];
            InvalidateRect(&r, TRUE);
        }
    }
    return true;
}

// For an unknown id GetState gives 0 and SetState then returns false, so nothing needs checking
// here. EnableButton and HideButton work the same way.
bool ToolBar::CheckButton(UINT id, bool check) {
    BYTE s = GetState(id);
    return SetState(id, check ? (s | TBSTATE_CHECKED) : (s & ~TBSTATE_CHECKED));
}

bool ToolBar::EnableButton(UINT id, bool enable) {
    BYTE s = GetState(id);
    return SetState(id, enable ? (s | TBSTATE_ENABLED) : (s & ~TBSTATE_ENABLED));
}

bool ToolBar::HideButton(UINT id, bool hide) {
    BYTE s = GetState(id);
    return SetState(id, hide ? (s | TBSTATE_HIDDEN) : (s & ~TBSTATE_HIDDEN));
}

void ToolBar::SetImageList(const ImageList& list) {
    normal_ = list;
    // An empty list leaves the image size as it was, so removing the images does not shrink the
    // buttons.
    if (!list.IsNull()) image_ = list.GetImageSize();
    Changed();
}

void ToolBar::SetHotImageList(const ImageList& list) {
    hot_ = list;
    Changed();
}

void ToolBar::SetDisabledImageList(const ImageList& list) {
    disabled_ = list;
    Changed();
}

void ToolBar::SetSizes(Size button, Size image) {
    image_ = image;
    button_ = Size{std::max(button.cx, image.cx + 7), std::max(button.cy, image.cy + 7)};
    Changed();
}

void ToolBar::SetBorders(int left, int top, int right, int bottom) {
    pad_ = Rect{std::max(0, left), std::max(0, top), std::max(0, right), std::max(0, bottom)};
    Changed();
}

void ToolBar::SetColumns(int columns) {
    columns_ = std::max(1, columns);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        BYTE& s = buttons_[i].state;
        // Positions count separators and hidden buttons as well: with 3 columns and 7 buttons, the
        // ones at index 2 and 5 get the break. The breaks live in the button states, so a later
        // SetButtons replaces them with those of the new table.
        if ((i + 1) % static_cast<std::size_t>(columns_) == 0)
            s |= TBSTATE_WRAP;
        else
            s &= ~TBSTATE_WRAP;
    }
    Changed();
    if (!IsWindow()) return;
    // A floating bar hands its new size to the small frame around it before that frame is fitted;
    // the docking frame, if any, is laid out after that.
    if (auto* mini = dynamic_cast<MiniDockFrame*>(GetParent())) {
        SetFloatingSize(CalcFixedLayout(FALSE, TRUE));
        mini->FitToBar();
    }
    if (FrameWnd* f = GetDockingFrame()) f->RecalcLayout(true);
}

// Common end of the changes to the table, styles and sizes. The hot index is dropped because it
// may now mean another button, until the next mouse move finds it again; the pressed one is
// dropped only when it lies beyond the end.
void ToolBar::Changed() {
    hot_index_ = -1;
    if (pressed_ >= GetCount()) pressed_ = -1;
    if (IsFloating()) floatSize_ = CalcFixedLayout(FALSE, TRUE);
    if (IsWindow()) Invalidate();
}

void ToolBar::OnSize(UINT, int, int) { Invalidate(); }

void ToolBar::OnUpdateCmdUI(FrameWnd* target, bool disableIfNoHandler) {
    if (!target) return;
    // Walks a copy, because an update handler may replace or edit the table during the loop.
    for (const ToolButton& b : std::vector<ToolButton>(buttons_)) {
        if (IsSep(b) || b.id == 0) continue;
        CmdUI ui(b.id);
        BYTE s = GetState(b.id);
        // Without an update handler a command is enabled exactly when something handles it.
        if (!target->UpdateCommandUI(ui) && disableIfNoHandler) ui.Enable(target->HasCommandHandler(b.id));
        // Only what the handler has set is taken over; the pressed, hidden and wrap bits pass
        // through unchanged.
        if (ui.EnableSet()) s = ui.Enabled() ? (s | TBSTATE_ENABLED) : (s & ~TBSTATE_ENABLED);
        if (ui.CheckSet()) s = ui.Check() ? (s | TBSTATE_CHECKED) : (s & ~TBSTATE_CHECKED);
        SetState(b.id, s);
    }
}

LRESULT ToolBar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case TB_SETIMAGELIST:
        case TB_SETHOTIMAGELIST:
        case TB_SETDISABLEDIMAGELIST: {
            const auto* list = reinterpret_cast<const ImageList*>(lp);
            // A null lParam acts as an empty list, which removes that set of images and answers 0.
            ImageList copy = list ? *list : ImageList{};
            if (msg == TB_SETIMAGELIST) SetImageList(copy);
            else if (msg == TB_SETHOTIMAGELIST) SetHotImageList(copy);
            else SetDisabledImageList(copy);
            return list && !list->IsNull() ? 1 : 0;
        }
        default: return ControlBar::WindowProc(msg, wp, lp);
    }
}

void ToolBar::OnPaint() {
    // Button states follow the update handlers before they show.
    if (FrameWnd* f = GetDockingFrame()) OnUpdateCmdUI(f, f->AutoMenuEnable());
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    Rect all = GetClientRect();
    dc->FillSolidRect(all, GetSysColor(COLOR_BTNFACE));
    DrawBorders(*dc, all);
    const bool vertical = Vertical();
    const std::vector<Rect> rs = Layout(vertical);
    const bool flat = (ctrlStyle_ & TBSTYLE_FLAT) != 0;
    const COLORREF hi = GetSysColor(COLOR_BTNHIGHLIGHT), sh = GetSysColor(COLOR_BTNSHADOW);
    Font* oldFont = dc->SelectObject(&ToolFont());
    dc->SetBkMode(TRANSPARENT);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const ToolButton& b = buttons_[i];
        if (IsHidden(b)) continue;
        const Rect r = rs[i];
        if (IsSep(b)) {
            if (vertical) {
                // A shadow line and a highlight line side by side look like a groove in the middle
                // of the separator's room.
                int y = r.top + r.Height() / 2 - 1;
                dc->FillSolidRect(Rect{r.left + 2, y, r.right - 2, y + 1}, sh);
                dc->FillSolidRect(Rect{r.left + 2, y + 1, r.right - 2, y + 2}, hi);
            } else {
                int x = r.left + r.Width() / 2 - 1;
                dc->FillSolidRect(Rect{x, r.top + 2, x + 1, r.bottom - 2}, sh);
                dc->FillSolidRect(Rect{x + 1, r.top + 2, x + 2, r.bottom - 2}, hi);
            }
            continue;
        }
        const bool enabled = (b.state & TBSTATE_ENABLED) != 0;
        const bool checked = (b.state & TBSTATE_CHECKED) != 0;
        const bool pressed = (b.state & TBSTATE_PRESSED) != 0;
        const bool hot = enabled && static_cast<int>(i) == hot_index_;
        // A checked button gets a lighter face while it is not held down, which tells the two
        // sunken looks apart.
        if (checked && !pressed) dc->FillSolidRect(Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1},
                                                   GetSysColor(COLOR_3DLIGHT));
        if (pressed || checked)
            dc->Draw3dRect(r, sh, hi);
        else if (hot || !flat)
            dc->Draw3dRect(r, hi, sh);
        Rect face = r;
        // A split button gives up its right 14 pixels to the arrow, so image and text are centred
        // in what remains of face.
        const bool split = HasArrow(b) && !(b.style & BTNS_WHOLEDROPDOWN);
        if (split) {
            face.right -= kArrow;
            if (hot || pressed || checked) dc->FillSolidRect(Rect{face.right, r.top + 2, face.right + 1, r.bottom - 2}, sh);
        }
        if (HasArrow(b)) {
            int ax = (b.style & BTNS_WHOLEDROPDOWN) ? r.right - kWholeArrow - 1 : face.right + (kArrow - 5) / 2;
            int ay = r.top + r.Height() / 2 - 1;
            COLORREF ac = enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT);
            // Three rows, 5, 3 and 1 pixels wide, form a triangle pointing down.
            for (int k = 0; k < 3; ++k) dc->FillSolidRect(Rect{ax + k, ay + k, ax + 5 - k, ay + k + 1}, ac);
            // Taken off after the arrow is placed, so that image and text below stay clear of it.
            if (b.style & BTNS_WHOLEDROPDOWN) face.right -= kWholeArrow;
        }
        // Image and text move one pixel right and down while the button is pressed.
        const int shift = pressed ? 1 : 0;
        const Size isz = image_;
        const bool list = (ctrlStyle_ & TBSTYLE_LIST) != 0;
        int ix = list ? face.left + 3 : face.left + (face.Width() - isz.cx) / 2;
        int iy = (!b.text.empty() && !list) ? face.top + 3 : face.top + (face.Height() - isz.cy) / 2;
        if (b.image >= 0) {
            Point at{ix + shift, iy + shift};
            if (!enabled) {
                // The disabled list is used when it has this image; otherwise a greyed copy of the
                // normal image is made for this paint. A hot button likewise falls back to the
                // normal list when the hot one has no such image.
                if (!disabled_.IsNull() && b.image < disabled_.GetImageCount()) {
                    disabled_.Draw(*dc, b.image, at, ILD_TRANSPARENT);
                } else if (const Bitmap* img = normal_.Image(b.image)) {
                    Bitmap g = Greyed(*img);
                    dc->AlphaBlend(at.x, at.y, g.Width(), g.Height(), g, 0, 0, g.Width(), g.Height());
                }
            } else if (hot && !hot_.IsNull() && b.image < hot_.GetImageCount()) {
                hot_.Draw(*dc, b.image, at, ILD_TRANSPARENT);
            } else if (!normal_.IsNull() && b.image < normal_.GetImageCount()) {
                normal_.Draw(*dc, b.image, at, ILD_TRANSPARENT);
            }
        }
        if (!b.text.empty()) {
            dc->SetTextColor(enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
            Rect tr = list ? Rect{ix + isz.cx + 2, face.top, face.right - 2, face.bottom}
                           : Rect{face.left + 1, iy + isz.cy + 1, face.right - 1, face.bottom - 1};
            tr.Offset(shift, shift);
            dc->DrawText(b.text, &tr, (list ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX |
                                          DT_END_ELLIPSIS);
        }
    }
    // The old font goes back before EndPaint, while the device context is still in use.
    dc->SelectObject(oldFont);
    EndPaint(ps);
}

// The index must be valid. The id is read before the message goes out, and nothing touches the
// table afterwards, so the handler is free to replace it.
void ToolBar::SendClick(int index) {
    const ToolButton& b = buttons_[static_cast<std::size_t>(index)];
    Window* target = GetDockingFrame();
    if (!target) target = GetParent();
    if (target) target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<int>(b.id), BN_CLICKED),
                                    reinterpret_cast<LPARAM>(hwnd()));
}

void ToolBar::SendDropDown(int index) {
    // A copy, not a reference: the handler may replace the table while the notification runs, and
    // the id is needed after it.
    const ToolButton b = buttons_[static_cast<std::size_t>(index)];
    NmToolbar nm;
    nm.hdr.hwndFrom = hwnd();
    nm.hdr.idFrom = GetDlgCtrlID();
    nm.hdr.code = TBN_DROPDOWN;
    nm.iItem = static_cast<int>(b.id);
    nm.rcButton = Layout(Vertical())[static_cast<std::size_t>(index)];
    Window* target = GetDockingFrame();
    if (!target) target = GetParent();
    HWND self = hwnd();
    SetState(b.id, GetState(b.id) | TBSTATE_PRESSED);
    // Shows the pressed look at once, since the handler may open a menu and not return until that
    // closes.
    UpdateWindow();
    LRESULT r = target ? target->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&nm)) : 0;
    // The handler may have destroyed the bar. The handle was saved in a local so that this can be
    // tested without reading a member.
    if (!plat::IsWindow(self)) return;
    SetState(b.id, GetState(b.id) & ~TBSTATE_PRESSED);
    if (r == TBDDRET_TREATPRESSED) SendClick(index);
}

void ToolBar::OnLButtonDown(UINT, Point p) {
    int i = HitTest(p);
    if (i < 0) return;
    const ToolButton& b = buttons_[static_cast<std::size_t>(i)];
    if (IsSep(b) || !(b.state & TBSTATE_ENABLED)) return;
    if (b.style & (TBSTYLE_DROPDOWN | BTNS_WHOLEDROPDOWN)) {
        bool dropdown = true;
        // Only a button with a separate arrow part is split. With the default sizes and no text it
        // spans x = 2 to 39, so a press at 25 or beyond drops down and one further left is an
        // ordinary click. Without a drawn arrow, a press anywhere on it drops down.
        if ((b.style & TBSTYLE_DROPDOWN) && !(b.style & BTNS_WHOLEDROPDOWN) && HasArrow(b)) {
            Rect r = Layout(Vertical())[static_cast<std::size_t>(i)];
            dropdown = p.x >= r.right - kArrow;
        }
        if (dropdown) {
            SendDropDown(i);
            // Nothing of the bar may be used after SendDropDown, because the window can be gone by
            // then.
            return;
        }
    }
    pressed_ = i;
    SetState(b.id, b.state | TBSTATE_PRESSED);
    // With the capture the release arrives here even when the pointer has left the bar.
    SetCapture();
}

void ToolBar::OnLButtonDblClk(UINT flags, Point p) { OnLButtonDown(flags, p); }

void ToolBar::OnLButtonUp(UINT, Point p) {
    if (pressed_ < 0) return;
    const int i = pressed_;
    // Cleared before the capture is released; otherwise OnCaptureChanged would still find a press
    // to cancel. The local i carries the index on.
    pressed_ = -1;
    if (GetCapture() == this) ReleaseCapture();
    if (i >= GetCount()) return;
    ToolButton& b = buttons_[static_cast<std::size_t>(i)];
    const UINT id = b.id;
    SetState(id, b.state & ~TBSTATE_PRESSED);
    // A release away from the pressed button cancels the click: no check changes and no command is
    // sent.
    if (HitTest(p) != i) return;
    if (b.style & TBSTYLE_CHECK) {
        if ((b.style & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
            // A check group: the buttons next to it with the same style.
            int lo = i, hi = i;
            while (lo > 0 && (buttons_[static_cast<std::size_t>(lo - 1)].style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) --lo;
            while (hi + 1 < GetCount() && (buttons_[static_cast<std::size_t>(hi + 1)].style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) ++hi;
            // Checks the clicked button and unchecks its neighbours. If indexes 2 to 4 form the
            // group and 3 is clicked, lo is 2, hi is 4 and only 3 ends up checked; clicking it
            // again leaves it checked.
            for (int k = lo; k <= hi; ++k) CheckButton(buttons_[static_cast<std::size_t>(k)].id, k == i);
        } else {
            CheckButton(id, !IsButtonChecked(id));
        }
    }
    // Comes last, so the command handler sees the new check state and may destroy the bar without
    // anything here running on it.
    SendClick(i);
}

void ToolBar::OnMouseMove(UINT, Point p) {
    int i = HitTest(p);
    if (i >= 0) {
        const ToolButton& b = buttons_[static_cast<std::size_t>(i)];
        // Separators and disabled buttons count as no button, so they never become hot.
        if (IsSep(b) || !(b.state & TBSTATE_ENABLED)) i = -1;
    }
    if (pressed_ >= 0 && pressed_ < GetCount()) {
        ToolButton& b = buttons_[static_cast<std::size_t>(pressed_)];
        // While the mouse is held, the button looks pressed only with the pointer over it, which
        // shows whether a release would click.
        BYTE s = (i == pressed_) ? (b.state | TBSTATE_PRESSED) : (b.state & ~TBSTATE_PRESSED);
        SetState(b.id, s);
    }
    if (i != hot_index_) {
        std::vector<Rect> rs = Layout(Vertical());
        // Both the button left and the one entered need repainting. The old index is checked
        // against the count before it is used in the new layout.
        if (hot_index_ >= 0 && hot_index_ < GetCount()) InvalidateRect(&rs[static_cast<std::size_t>(hot_index_)], TRUE);
        hot_index_ = i;
        if (i >= 0) {
            InvalidateRect(&rs[static_cast<std::size_t>(i)], TRUE);
            // Asks for the leave notice; without it the button would stay hot after the pointer
            // moves straight off the bar.
            TrackMouseLeave();
        }
    }
}

void ToolBar::OnMouseLeave() {
    if (hot_index_ < 0) return;
    hot_index_ = -1;
    Invalidate();
}

// Another window taking the capture ends the press without a click. The index is cleared first,
// and the pressed look is then removed through SetState.
void ToolBar::OnCaptureChanged(Window* next) {
    if (next != this && pressed_ >= 0 && pressed_ < GetCount()) {
        ToolButton& b = buttons_[static_cast<std::size_t>(pressed_)];
        pressed_ = -1;
        SetState(b.id, b.state & ~TBSTATE_PRESSED);
    }
}

}  // namespace plat
