// Registration of the basic kinds, and the static and button controls.
#include "platform/ctl_basic.h"

#include <algorithm>

#include "platform/ctl_scroll_internal.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"

namespace plat {

namespace {

// The factory lambda captures nothing and is made anew for each T, so one template serves the
// different kinds. A name that is already registered is left as it is, which makes repeated calls
// harmless.
template <class T>
void RegisterKind(const char* name, HCURSOR cursor = nullptr) {
    if (FindWindowClass(name)) return;
    WindowClass wc;
    wc.name = name;
    // Without CS_DBLCLKS the second press of a quick pair would arrive as a plain press, and the
    // double click handlers of Static and Button would not run.
    wc.style = CS_DBLCLKS;
    wc.cursor = cursor;
    wc.factory = [] { return new T; };
    RegisterWindowClass(wc);
}

// Selects the control's font into a paint DC.
void UseFont(Dc& dc, const Control& c) { dc.SelectObject(const_cast<Font*>(c.GetFont())); }

}  // namespace

// Static::Create and Button::Create pass these same names, so a name changed here has to change
// there too. Edit gets the text cursor; the others pass none.
void RegisterBasicControlClasses() {
    RegisterKind<Static>("Static");
    RegisterKind<Edit>("Edit", LoadStandardCursor(IDC_IBEAM));
    RegisterKind<Button>("Button");
    RegisterKind<ComboBox>("ComboBox");
    RegisterKind<ListBox>("ListBox");
    RegisterKind<UpDown>("msctls_updown32");
    RegisterKind<Progress>("msctls_progress32");
    RegisterKind<Slider>("msctls_trackbar32");
}

// ===========================================================================
// Static

PLAT_IMPLEMENT_DYNCREATE(Static, Control)

bool Static::Create(std::string_view text, DWORD style, const Rect& rect, Window* parent, UINT id) {
    // WS_CHILD is added here, so callers may leave it out.
    return CreateControl("Static", text, style | WS_CHILD, rect, parent, id);
}

// Keeps the image and repaints, but changes neither size nor style: the bitmap shows when the type
// is SS_BITMAP.
void Static::SetBitmap(const Bitmap& bmp) {
    bitmap_ = bmp;
    Invalidate();
}

void Static::SetIcon(const Icon& icon) {
    icon_ = icon;
    Invalidate();
}

// Copies images and own colours from another Static; a window of another class is ignored and this
// one stays unchanged.
void Static::TakeOverState(Window& old) {
    if (auto* o = dynamic_cast<Static*>(&old)) {
        bitmap_ = o->bitmap_;
        icon_ = o->icon_;
        SetColors(o->OwnTextColor(), o->OwnBackColor());
    }
}

LRESULT Static::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // lParam is a pointer to a Bitmap or Icon object. Null stores an empty image and so clears
        // the picture. The result is 0, not the previous image.
        case STM_SETIMAGE:
            if (wp == IMAGE_BITMAP) {
                const Bitmap* b = reinterpret_cast<const Bitmap*>(lp);
                SetBitmap(b ? *b : Bitmap());
            } else if (wp == IMAGE_ICON) {
                const Icon* i = reinterpret_cast<const Icon*>(lp);
                SetIcon(i ? *i : Icon());
            }
            return 0;
        // Hands out the address of the member, so the pointer lasts as long as the control and
        // shows whatever image is set later. A type other than IMAGE_ICON is answered with the
        // bitmap, and an empty image with 0.
        case STM_GETIMAGE:
            return wp == IMAGE_ICON ? (icon_.IsNull() ? 0 : reinterpret_cast<LRESULT>(&icon_))
                                    : (bitmap_.IsNull() ? 0 : reinterpret_cast<LRESULT>(&bitmap_));
        case STM_SETICON: {
            const Icon* i = reinterpret_cast<const Icon*>(wp);
            SetIcon(i ? *i : Icon());
            return 0;
        }
        case STM_GETICON: return icon_.IsNull() ? 0 : reinterpret_cast<LRESULT>(&icon_);
        // The base class runs first, so that the repaint finds the new text.
        case WM_SETTEXT: {
            LRESULT r = Control::WindowProc(msg, wp, lp);
            Invalidate();
            return r;
        }
        default: return Control::WindowProc(msg, wp, lp);
    }
}

LRESULT Static::OnNcHitTest(Point screen) {
    // Without SS_NOTIFY the mouse goes through to the window beneath.
    if (!(GetStyle() & SS_NOTIFY)) return HTTRANSPARENT;
    return Control::OnNcHitTest(screen);
}

// The style is tested again because a message sent directly to the control does not pass through
// the hit test.
void Static::OnLButtonDown(UINT, Point) {
    if (GetStyle() & SS_NOTIFY) NotifyCommand(STN_CLICKED);
}

void Static::OnLButtonDblClk(UINT, Point) {
    if (GetStyle() & SS_NOTIFY) NotifyCommand(STN_DBLCLK);
}

// The type is one value out of the masked bits, so it is compared as a whole, while modifiers such
// as SS_CENTERIMAGE are single flags tested on the full style.
void Static::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    Rect rc = GetClientRect();
    const DWORD style = GetStyle();
    const DWORD type = style & SS_TYPEMASK;
    UseFont(*dc, *this);
    switch (type) {
        case SS_BLACKRECT: dc->FillSolidRect(rc, GetSysColor(COLOR_WINDOWFRAME)); break;
        case SS_GRAYRECT: dc->FillSolidRect(rc, GetSysColor(COLOR_BTNSHADOW)); break;
        case SS_WHITERECT: dc->FillSolidRect(rc, GetSysColor(COLOR_WINDOW)); break;
        case SS_BLACKFRAME: {
            Brush b(GetSysColor(COLOR_WINDOWFRAME));
            dc->FrameRect(rc, &b);
            break;
        }
        case SS_GRAYFRAME: {
            Brush b(GetSysColor(COLOR_BTNSHADOW));
            dc->FrameRect(rc, &b);
            break;
        }
        case SS_WHITEFRAME: {
            Brush b(GetSysColor(COLOR_WINDOW));
            dc->FrameRect(rc, &b);
            break;
        }
        // Draws a line two pixels thick at the top of the control, whatever its height;
        // SS_ETCHEDVERT does the same at the left.
        case SS_ETCHEDHORZ:
            dc->Draw3dRect(Rect{0, 0, rc.right, 2}, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
            break;
        case SS_ETCHEDVERT:
            dc->Draw3dRect(Rect{0, 0, 2, rc.bottom}, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
            break;
        case SS_ETCHEDFRAME: {
            // Works on a copy, because rc is needed whole for the SS_SUNKEN border at the end.
            Rect e = rc;
            dc->DrawEdge(&e, EDGE_ETCHED, BF_RECT);
            break;
        }
        case SS_OWNERDRAW: {
            DrawItemStruct dis;
            dis.CtlType = ODT_STATIC;
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = IsWindowEnabled() ? 0 : ODS_DISABLED;
            dis.dc = dc;
            dis.rcItem = rc;
            OwnerDrawItem(dis);
            break;
        }
        case SS_BITMAP:
        case SS_ICON: {
            dc->FillRect(rc, CtlColor(*dc, CTLCOLOR_STATIC));
            Size s = type == SS_BITMAP ? bitmap_.GetSize() : icon_.GetSize();
            int x = 0, y = 0;
            // Half the spare room goes on each side: a 32 pixel image in 100 pixels starts at 34.
            // In a control only 20 wide it starts at -6, so both sides are cut evenly.
            if (style & SS_CENTERIMAGE) {
                x = (rc.Width() - s.cx) / 2;
                y = (rc.Height() - s.cy) / 2;
            }
            if (type == SS_BITMAP && !bitmap_.IsNull()) dc->DrawBitmap(x, y, bitmap_);
            if (type == SS_ICON && !icon_.IsNull()) dc->DrawIcon(x, y, icon_);
            break;
        }
        default: {
            Brush* br = CtlColor(*dc, CTLCOLOR_STATIC);
            dc->FillRect(rc, br);
            UINT fmt = DT_LEFT;
            if (type == SS_CENTER) fmt = DT_CENTER;
            if (type == SS_RIGHT) fmt = DT_RIGHT;
            // The three basic text types wrap; SS_SIMPLE and SS_LEFTNOWORDWRAP stay on one line.
            if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) fmt |= DT_WORDBREAK;
            if (type == SS_SIMPLE || type == SS_LEFTNOWORDWRAP) fmt |= DT_SINGLELINE;
            if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
            // DT_VCENTER works on single-line text, so word wrapping has to be taken out again for
            // centred text.
            if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
            if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
            // Must follow CtlColor, which is given the DC and may choose a text colour; the
            // disabled colour has to win.
            if (!IsWindowEnabled()) dc->SetTextColor(DisabledText());
            dc->SetBkMode(TRANSPARENT);
            Rect tr = rc;
            dc->DrawText(GetWindowText(), &tr, fmt);
            break;
        }
    }
    // Drawn last and for whatever type was painted, so that the border lies on top of the content.
    if (style & SS_SUNKEN) dc->Draw3dRect(rc, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
    EndPaint(ps);
}

// ===========================================================================
// Button

PLAT_IMPLEMENT_DYNCREATE(Button, Control)

bool Button::Create(std::string_view text, DWORD style, const Rect& rect, Window* parent, UINT id) {
    return CreateControl("Button", text, style | WS_CHILD, rect, parent, id);
}

// Button types are numbers, not flags, so they are compared as a whole. Check boxes and radio
// buttons with BS_PUSHLIKE are not included; they look like push buttons in OnPaint but keep their
// check state.
bool Button::IsPush() const {
    DWORD t = GetStyle() & BS_TYPEMASK;
    return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW;
}

bool Button::IsRadio() const {
    DWORD t = GetStyle() & BS_TYPEMASK;
    return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}

bool Button::IsCheckBox() const {
    DWORD t = GetStyle() & BS_TYPEMASK;
    return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

// Sends no notification. An unchanged state returns before the tab stop is touched; a real change
// gives WS_TABSTOP to a checked radio button and takes it from an unchecked one.
void Button::SetCheck(int state) {
    // Out-of-range values count as checked: 5 becomes BST_CHECKED, and so does BST_INDETERMINATE
    // on a button with just two states. Push buttons and group boxes then fall back to unchecked,
    // so check_ holds a state the type can show.
    if (state < 0 || state > 2) state = BST_CHECKED;
    DWORD t = GetStyle() & BS_TYPEMASK;
    if (state == BST_INDETERMINATE && t != BS_3STATE && t != BS_AUTO3STATE) state = BST_CHECKED;
    if (IsPush() || IsGroupBox()) state = BST_UNCHECKED;
    if (check_ == state) return;
    check_ = state;
    // A radio button that is checked becomes the tab stop of its group.
    if (IsRadio()) ModifyStyle(state ? 0 : WS_TABSTOP, state ? WS_TABSTOP : 0);
    Invalidate();
}

// The check state fills the low two bits and the others are added on top: checked, pushed and
// focused gives 1 + 4 + 8 = 13.
UINT Button::GetState() const {
    UINT s = static_cast<UINT>(check_);
    if (pushed_) s |= BST_PUSHED;
    if (plat::GetFocus() == this) s |= BST_FOCUS;
    return s;
}

// Changes the look alone; clicking is left to Click.
void Button::SetState(bool pushed) {
    if (pushed_ == pushed) return;
    pushed_ = pushed;
    Invalidate();
}

// Replaces the type bits and ignores the rest of style, so alignment and other flags survive.
void Button::SetButtonStyle(DWORD style, bool redraw) {
    ModifyStyle(BS_TYPEMASK, style & BS_TYPEMASK);
    if (redraw) Invalidate();
}

void Button::SetBitmap(const Bitmap& bmp) {
    bitmap_ = bmp;
    Invalidate();
}

// The check state, image and colours move over, but not a press in progress, which belongs to the
// old window.
void Button::TakeOverState(Window& old) {
    if (auto* o = dynamic_cast<Button*>(&old)) {
        check_ = o->check_;
        bitmap_ = o->bitmap_;
        SetColors(o->OwnTextColor(), o->OwnBackColor());
    }
}

// Types without AUTO fall through to default and stay unchanged; their owner sets the check after
// BN_CLICKED.
void Button::AutoCheck() {
    switch (GetStyle() & BS_TYPEMASK) {
        case BS_AUTOCHECKBOX: SetCheck(check_ ? BST_UNCHECKED : BST_CHECKED); break;
        // Cycles 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
        case BS_AUTO3STATE: SetCheck((check_ + 1) % 3); break;
        case BS_AUTORADIOBUTTON: {
            Window* p = GetParent();
            if (!p) {
                SetCheck(BST_CHECKED);
                break;
            }
            // The group runs from the nearest WS_GROUP at or above this button to
            // the next WS_GROUP below it.
            const auto& kids = p->Children();
            auto self = std::find(kids.begin(), kids.end(), this);
            if (self == kids.end()) break;
            // Example: with children A (WS_GROUP), B, C, D (WS_GROUP) and a click on C, the walk
            // back stops at A, and the loop below covers A, B and C and ends at D. Without a
            // WS_GROUP above, the group starts at the first child.
            auto first = self;
            while (first != kids.begin() && !((*first)->GetStyle() & WS_GROUP)) --first;
            for (auto it = first; it != kids.end(); ++it) {
                // The first member normally carries WS_GROUP itself, so it must not end the loop.
                if (it != first && ((*it)->GetStyle() & WS_GROUP)) break;
                auto* b = dynamic_cast<Button*>(*it);
                // Other controls in the group are passed over, as are radio buttons without the
                // automatic type. This button is checked after the loop.
                if (b && b != this && (b->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON) b->SetCheck(BST_UNCHECKED);
            }
            SetCheck(BST_CHECKED);
            break;
        }
        default: break;
    }
}

// The state changes before the notification, so the handler reads the new check.
void Button::Click() {
    if (IsGroupBox() || !IsWindowEnabled()) return;
    // Changing the check can run other code. The handle is kept aside so that the test below need
    // not touch this object, which may be gone by then. The notification comes last for the same
    // reason: its handler may destroy the button.
    HWND self = GetSafeHwnd();
    AutoCheck();
    if (plat::IsWindow(self)) NotifyCommand(BN_CLICKED);
}

LRESULT Button::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case BM_GETCHECK: return check_;
        // Setting the check or the pushed state by message tells the parent nothing, whereas
        // BM_CLICK goes through Click and does.
        case BM_SETCHECK: SetCheck(static_cast<int>(wp)); return 0;
        case BM_GETSTATE: return static_cast<LRESULT>(GetState());
        case BM_SETSTATE: SetState(wp != 0); return 0;
        case BM_SETSTYLE: SetButtonStyle(static_cast<DWORD>(wp), lp != 0); return 0;
        case BM_CLICK: Click(); return 0;
        case BM_SETIMAGE: {
            const Bitmap* b = reinterpret_cast<const Bitmap*>(lp);
            SetBitmap(b ? *b : Bitmap());
            return 0;
        }
        case BM_GETIMAGE: return bitmap_.IsNull() ? 0 : reinterpret_cast<LRESULT>(&bitmap_);
        case WM_SETTEXT: {
            LRESULT r = Control::WindowProc(msg, wp, lp);
            Invalidate();
            return r;
        }
        default: return Control::WindowProc(msg, wp, lp);
    }
}

// Tells the dialog code how to treat the button, for instance which one is the default. The group
// box comes first so that it counts as static text, and an owner-drawn button reports itself as a
// non-default push button.
LRESULT Button::DlgCode() const {
    if (IsGroupBox()) return DLGC_STATIC;
    if (IsRadio()) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    if (IsPush())
        return DLGC_BUTTON |
               ((GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    return DLGC_BUTTON;
}

void Button::OnSize(UINT type, int cx, int cy) {
    Control::OnSize(type, cx, cy);
    if (!IsGroupBox()) return;
    // A group box is a frame: what lies inside it shows through.
    const int th = GetFont()->GetTextMetrics().tmHeight;
    Region all, inner, ring;
    all.CreateRectRgn(0, 0, cx, cy);
    // The hole starts one text line down and leaves two pixels at the other sides. For 200 by 100
    // with 16 pixel text it is (2, 16, 198, 98), so caption and border remain part of the window.
    inner.CreateRectRgn(2, th, cx - 2, cy - 2);
    ring.CombineRgn(all, inner, RGN_DIFF);
    SetWindowRgn(&ring, FALSE);
}

LRESULT Button::OnNcHitTest(Point screen) {
    // Lets the mouse reach the controls that lie inside the frame.
    if (IsGroupBox()) return HTTRANSPARENT;
    return Control::OnNcHitTest(screen);
}

void Button::OnLButtonDown(UINT, Point) {
    SetFocus();
    // Capture keeps moves and the release coming here when the mouse leaves the button, which
    // OnMouseMove and OnLButtonUp depend on.
    SetCapture();
    tracking_ = true;
    SetState(true);
}

void Button::OnLButtonDblClk(UINT flags, Point p) {
    // Radio buttons and BS_NOTIFY buttons tell the double click; others take it as a press.
    if (IsRadio() || (GetStyle() & BS_NOTIFY)) {
        NotifyCommand(BN_DOUBLECLICKED);
        return;
    }
    OnLButtonDown(flags, p);
}

void Button::OnMouseMove(UINT, Point p) {
    // Sliding off the button lifts it and sliding back presses it again, while the press itself
    // goes on.
    if (tracking_) SetState(GetClientRect().Contains(p));
}

void Button::OnLButtonUp(UINT, Point p) {
    if (!tracking_) return;
    // Cleared before ReleaseCapture, so that the resulting OnCaptureChanged finds no press to
    // cancel. Click comes last, because its handler may destroy the button.
    tracking_ = false;
    const bool inside = GetClientRect().Contains(p);
    SetState(false);
    ReleaseCapture();
    if (inside) Click();
}

void Button::OnCaptureChanged(Window* next) {
    // Another window taking the capture ends the press without a click. The test on next skips the
    // case where the button itself is the new holder.
    if (next != this && tracking_) {
        tracking_ = false;
        SetState(false);
    }
}

void Button::OnKeyDown(UINT vk, UINT, UINT) {
    // Key repeat does no harm: SetState returns at once when the button is already down.
    if (vk == VK_SPACE) {
        spaceDown_ = true;
        SetState(true);
    }
}

void Button::OnKeyUp(UINT vk, UINT, UINT) {
    // spaceDown_ makes sure that the press began here. A release whose press went to another
    // window does not click.
    if (vk == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        SetState(false);
        Click();
    }
}

void Button::OnSetFocus(Window*) {
    if (GetStyle() & BS_NOTIFY) NotifyCommand(BN_SETFOCUS);
    Invalidate();
}

void Button::OnKillFocus(Window*) {
    // Losing the focus drops a pending space press, so no click follows. A mouse press is left
    // alone, because it ends with the capture and not with the focus.
    spaceDown_ = false;
    if (pushed_ && !tracking_) SetState(false);
    if (GetStyle() & BS_NOTIFY) NotifyCommand(BN_KILLFOCUS);
    Invalidate();
}

// Takes one of four ways: owner drawn, push-like, group box, or mark with text. The first three
// return early, so each has to call EndPaint itself.
void Button::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    const Rect rc = GetClientRect();
    const DWORD style = GetStyle();
    const DWORD type = style & BS_TYPEMASK;
    const bool focused = plat::GetFocus() == this;
    const bool enabled = IsWindowEnabled();
    UseFont(*dc, *this);

    if (type == BS_OWNERDRAW) {
        DrawItemStruct dis;
        dis.CtlType = ODT_BUTTON;
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = (pushed_ ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED) |
                        (check_ ? ODS_CHECKED : 0);
        dis.dc = dc;
        dis.rcItem = rc;
        OwnerDrawItem(dis);
        EndPaint(ps);
        return;
    }

    // BS_CENTER is BS_LEFT and BS_RIGHT together, and BS_VCENTER is BS_TOP and BS_BOTTOM together,
    // so both serve as masks. A result of 0 means that no alignment was given, and the default
    // applies.
    UINT halign = style & BS_CENTER;
    UINT valign = style & BS_VCENTER;
    auto textFormat = [&](UINT defH) {
        UINT f = DT_SINGLELINE;
        if (style & BS_MULTILINE) f = DT_WORDBREAK;
        UINT h = halign ? halign : defH;
        if (h == BS_CENTER) f |= DT_CENTER;
        else if (h == BS_RIGHT) f |= DT_RIGHT;
        // The vertical flags work on single-line text, so a multiline button gets none.
        if (!(style & BS_MULTILINE)) {
            if (valign == BS_TOP) f |= DT_TOP;
            else if (valign == BS_BOTTOM) f |= DT_BOTTOM;
            else f |= DT_VCENTER;
        }
        return f;
    };

    const bool pushLike = IsPush() || ((style & BS_PUSHLIKE) && (IsCheckBox() || IsRadio()));
    if (pushLike) {
        CtlColor(*dc, CTLCOLOR_BTN);
        // An own back colour wins over the system face colour, with CLR_INVALID meaning that none
        // is set. The brush from CtlColor is not used for the face.
        dc->FillSolidRect(rc, OwnBackColor() != CLR_INVALID ? OwnBackColor() : GetSysColor(COLOR_BTNFACE));
        Rect fr = rc;
        // A push-like check box or radio button stays down while it is checked, not just while it
        // is held.
        const bool down = pushed_ || (!IsPush() && check_);
        // The black frame takes the outer pixel, so the edge drawn next moves in by one.
        if (type == BS_DEFPUSHBUTTON || (focused && IsPush())) {
            Brush black(GetSysColor(COLOR_WINDOWFRAME));
            dc->FrameRect(fr, &black);
            fr.Inflate(-1, -1);
        }
        if (down) {
            Brush sh(GetSysColor(COLOR_BTNSHADOW));
            dc->FrameRect(fr, &sh);
        } else {
            Rect e = fr;
            dc->DrawEdge(&e, EDGE_RAISED, BF_RECT);
        }
        Rect tr = rc;
        tr.Inflate(-4, -3);
        // The content moves with the press: in a button of 75 by 23 its rectangle goes from (4, 3,
        // 71, 20) to (5, 4, 72, 21).
        if (down) tr.Offset(1, 1);
        // Both the bitmap and BS_BITMAP are needed; otherwise the text is drawn.
        if (!bitmap_.IsNull() && (style & BS_BITMAP)) {
            Size s = bitmap_.GetSize();
            dc->DrawBitmap(tr.left + (tr.Width() - s.cx) / 2, tr.top + (tr.Height() - s.cy) / 2, bitmap_);
        } else {
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(enabled ? (OwnTextColor() != CLR_INVALID ? OwnTextColor() : GetSysColor(COLOR_BTNTEXT))
                                     : DisabledText());
            dc->DrawText(GetWindowText(), &tr, textFormat(BS_CENTER));
        }
        if (focused) {
            Rect f = rc;
            f.Inflate(-4, -4);
            dc->DrawFocusRect(f);
        }
        EndPaint(ps);
        return;
    }

    Brush* br = CtlColor(*dc, CTLCOLOR_STATIC);
    dc->FillRect(rc, br);
    if (!enabled) dc->SetTextColor(DisabledText());
    dc->SetBkMode(TRANSPARENT);

    if (type == BS_GROUPBOX) {
        const std::string& text = GetWindowText();
        // An empty caption is measured as "M", so the frame line sits at the same height with or
        // without text.
        Size ts = dc->GetTextExtent(text.empty() ? "M" : text);
        Rect frame = rc;
        // The line runs through the middle of the caption: text 16 high puts it at 8.
        frame.top += ts.cy / 2;
        dc->DrawEdge(&frame, EDGE_ETCHED, BF_RECT);
        if (!text.empty()) {
            // Text 40 wide gives a patch from 8 to 52, filled to hide the line, with the text
            // starting at 10. The limit on the right leaves the corner of the frame visible.
            Rect tr{8, 0, 8 + ts.cx + 4, ts.cy};
            tr.right = std::min(tr.right, rc.right - 8);
            dc->FillRect(tr, br);
            tr.left += 2;
            dc->DrawText(text, &tr, DT_LEFT | DT_TOP | DT_SINGLELINE);
        }
        EndPaint(ps);
        return;
    }

    // Check box or radio button: the 13x13 mark, then the text.
    constexpr int kBox = 13;
    const bool leftText = (style & BS_LEFTTEXT) != 0;
    const int by = (rc.Height() - kBox) / 2;
    const int bx = leftText ? rc.right - kBox : 0;
    if (IsRadio()) {
        // A round mark: sunken ring, white inside, a dot when checked.
        Pen shadow(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
        Pen* oldPen = dc->SelectObject(&shadow);
        Brush white(GetSysColor(pushed_ ? COLOR_BTNFACE : COLOR_WINDOW));
        Brush* oldBrush = dc->SelectObject(&white);
        dc->Ellipse(bx, by, bx + 12, by + 12);
        if (check_) {
            Pen none(PS_NULL, 0, 0);
            dc->SelectObject(&none);
            Brush dot(enabled ? GetSysColor(COLOR_WINDOWTEXT) : DisabledText());
            dc->SelectObject(&dot);
            dc->Ellipse(bx + 4, by + 4, bx + 9, by + 9);
        }
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    } else {
        internal::DrawCheckBox(*dc, bx, by, check_ == BST_CHECKED);
        // The box is drawn unchecked for the third state, and a grey square of 7 by 7 pixels then
        // marks it.
        if (check_ == BST_INDETERMINATE) dc->FillSolidRect(Rect{bx + 3, by + 3, bx + 10, by + 10}, GetSysColor(COLOR_BTNSHADOW));
    }
    Rect tr = rc;
    // Leaves four pixels between mark and text, so text to the right of the mark starts at 17.
    if (leftText) tr.right -= kBox + 4;
    else tr.left += kBox + 4;
    // A separate copy, because DT_CALCRECT overwrites the rectangle it is given with the size of
    // the text.
    Rect measured = tr;
    dc->DrawText(GetWindowText(), &tr, textFormat(BS_LEFT));
    if (focused && !GetWindowText().empty()) {
        dc->DrawText(GetWindowText(), &measured, DT_CALCRECT | DT_SINGLELINE);
        // Centres the focus rectangle on the text height with a pixel to spare: a control 20 high
        // with text 13 high gives 2 to 17. Intersect keeps it inside the control when the text is
        // too long.
        Rect f{measured.left - 1, (rc.Height() - measured.Height()) / 2 - 1, measured.right + 1,
               (rc.Height() + measured.Height()) / 2 + 1};
        dc->DrawFocusRect(f.Intersect(rc));
    }
    EndPaint(ps);
}

}  // namespace plat
