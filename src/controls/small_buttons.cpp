/*
 * Draws several small owner-drawn buttons and a list box with coloured rows. Setters and mouse
 * handlers record state in members, and DrawItem turns that state and the item flags into pixels.
 * CMyButton detects hovering by polling the cursor from a timer and paints its raised look
 * directly from there, using one flag shared by all its instances. CFlatHoverButton and IconButton
 * keep a hover flag each, set by the first mouse move and cleared by the leave notification.
 */
#include "controls/small_buttons.h"

#include <algorithm>

#include "platform/dc.h"
#include "platform/sysmetrics.h"
#include "platform/sysversion.h"

namespace {
// The mouse is over one CMyButton at most.
bool g_myButtonHot = false;

void FillSolid(plat::Dc& dc, const plat::Rect& r, COLORREF c) { dc.FillSolidRect(r, c); }
}  // namespace

// ---------------------------------------------------------------------------
// CMyButton

PLAT_IMPLEMENT_DYNCREATE(CMyButton, plat::Button)

CMyButton::CMyButton() = default;

CMyButton::~CMyButton() {
    if (IsWindow()) DestroyWindow();
}

bool CMyButton::IsHot() { return g_myButtonHot; }
// Clears the flag without repainting; a button drawn raised stays so until it is next redrawn.
void CMyButton::ResetHot() { g_myButtonHot = false; }

// Goes through the message so that this call and a BM_SETIMAGE sent from elsewhere share one path.
// The icon is copied during the call, so the argument need not outlive it.
void CMyButton::SetIcon(const plat::Icon& icon, int, int) {
    SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(&icon));
}

LRESULT CMyButton::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case BM_SETIMAGE:
            if (wp != IMAGE_ICON) break;
            // lp points to a plat::Icon, not to an icon handle; zero clears the icon. The reply is
            // 0, not the previous image.
            icon_ = lp ? *reinterpret_cast<const plat::Icon*>(lp) : plat::Icon();
            if (IsWindow()) Invalidate();
            return 0;
        case BM_GETIMAGE:
            if (wp != IMAGE_ICON) break;
            // The returned pointer refers to the member, so it is valid only as long as the button
            // exists.
            return icon_.IsNull() ? 0 : reinterpret_cast<LRESULT>(&icon_);
        // Each move restarts the timer under the same id, and it then ticks until EndHover stops
        // it. The message still goes on to the base class, as do the button messages below.
        case WM_MOUSEMOVE: SetTimer(kHoverTimer, kHoverMs); break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: pressed_ = 1; break;
        case WM_LBUTTONUP: pressed_ = 0; break;
        default: break;
    }
    return plat::Button::WindowProc(msg, wp, lp);
}

void CMyButton::EndHover() {
    KillTimer(kHoverTimer);
    // The flag must be tested before it is cleared, since only a raised look needs the repaint
    // that removes it.
    if (g_myButtonHot) Invalidate();
    g_myButtonHot = false;
}

void CMyButton::OnTimer(UINT_PTR id) {
    if (id != kHoverTimer) {
        plat::Button::OnTimer(id);
        return;
    }
    plat::Point cursor;
    plat::GetCursorPos(cursor);
    // No leave message is tracked here, so the cursor is compared with the window rectangle in
    // screen coordinates. A press ends hovering too, which keeps the raised look from being
    // painted over the sunken one.
    if (pressed_ || !GetWindowRect().Contains(cursor)) {
        EndHover();
        return;
    }
    // The raised look is drawn once; further ticks only watch for the cursor leaving. As the flag
    // is shared, a button does not draw itself raised while another one holds it.
    if (!flat_ || g_myButtonHot) return;
    plat::Dc* dc = GetDC();
    const plat::Rect rc = GetClientRect();
    FillSolid(*dc, rc, plat::GetSysColor(COLOR_BTNFACE));
    iconRect_ = rc;
    DrawTheIcon(*dc);
    dc->Draw3dRect(rc, plat::GetSysColor(COLOR_BTNHIGHLIGHT), plat::GetSysColor(COLOR_BTNSHADOW));
    ReleaseDC(dc);
    g_myButtonHot = true;
}

// Stretches the icon to iconRect_, which the caller must set first: DrawItem may shift it, and
// OnTimer resets it to the plain client area.
void CMyButton::DrawTheIcon(plat::Dc& dc) {
    if (icon_.IsNull() || iconRect_.IsEmpty()) return;
    dc.DrawIconEx(iconRect_.left, iconRect_.top, icon_, iconRect_.Width(), iconRect_.Height());
}

void CMyButton::DrawItem(plat::DrawItemStruct& dis) {
    plat::Dc& dc = *dis.dc;
    itemRect_ = dis.rcItem;
    itemState_ = dis.itemState;
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    FillSolid(dc, itemRect_, plat::GetSysColor(COLOR_BTNFACE));
    const COLORREF hi = plat::GetSysColor(COLOR_BTNHIGHLIGHT), sh = plat::GetSysColor(COLOR_BTNSHADOW),
                   face = plat::GetSysColor(COLOR_BTNFACE), dk = plat::GetSysColor(COLOR_3DDKSHADOW);
    plat::Rect inner = itemRect_;
    inner.Inflate(-1, -1);
    // A flat button at rest gets a border in the face colour, which makes it invisible. A non-flat
    // one has two nested borders, whose light and dark sides change places when it is pressed.
    if (flat_) {
        if (selected)
            dc.Draw3dRect(itemRect_, sh, hi);
        else
            dc.Draw3dRect(itemRect_, face, face);
    } else if (selected) {
        dc.Draw3dRect(itemRect_, dk, hi);
        dc.Draw3dRect(inner, sh, face);
    } else {
        dc.Draw3dRect(itemRect_, hi, dk);
        dc.Draw3dRect(inner, face, sh);
    }
    iconRect_ = GetClientRect();
    // Moving the icon one pixel right and down makes it sink with the border.
    if (selected) iconRect_.Offset(1, 1);
    if (!(dis.itemState & ODS_DISABLED)) DrawTheIcon(dc);
}

// ---------------------------------------------------------------------------
// CFlatHoverButton

CFlatHoverButton::CFlatHoverButton()
    : face_(plat::GetSysColor(COLOR_BTNFACE)),
      hoverColour_(plat::GetSysColor(COLOR_BTNFACE)),
      wideBorder_(plat::GetSystemVersion().major >= 6) {}

CFlatHoverButton::~CFlatHoverButton() {
    if (IsWindow()) DestroyWindow();
}

// The window test lets the setters be used before the button is created.
void CFlatHoverButton::Repaint() {
    if (IsWindow()) Invalidate();
}

void CFlatHoverButton::SetTextColor(COLORREF c) { text_ = c, Repaint(); }
void CFlatHoverButton::SetFaceColor(COLORREF c) { face_ = c, Repaint(); }
void CFlatHoverButton::SetHoverColor(COLORREF c) { hoverColour_ = c, Repaint(); }
void CFlatHoverButton::SetSelectedTextColor(COLORREF c) { selectedText_ = c, Repaint(); }
void CFlatHoverButton::SetSelected(BYTE selected) { selected_ = selected, Repaint(); }

void CFlatHoverButton::OnMouseMove(UINT flags, plat::Point p) {
    // Leave tracking ends once the leave has been reported, so it is requested again at the first
    // move of each hover, not at every move.
    if (!hover_) {
        hover_ = 1;
        Repaint();
        TrackMouseLeave();
    }
    plat::Button::OnMouseMove(flags, p);
}

void CFlatHoverButton::OnMouseLeave() {
    hover_ = 0;
    Repaint();
}

// Paints in layers on a bitmap and copies the result once, which avoids flicker. Later layers
// cover earlier ones: the normal look, grey text if disabled, then a full repaint if pressed or
// else hovered. ODS_SELECTED means pressed here, while selected_ only chooses the ink for text and
// border.
void CFlatHoverButton::DrawItem(plat::DrawItemStruct& dis) {
    const plat::Rect item = dis.rcItem;
    const int w = item.Width(), h = item.Height();
    if (w <= 0 || h <= 0) return;
    plat::Bitmap image(w, h);
    plat::Dc dc(image);
    dc.SetBkMode(TRANSPARENT);
    const int d = wideBorder_ ? 2 : 1;
    const plat::Rect r{0, 0, w, h};
    const COLORREF ink = selected_ ? selectedText_ : text_;
    plat::Pen pen(PS_SOLID, 1, ink);
    plat::Pen* oldPen = dc.SelectObject(&pen);
    plat::Font font;
    // An explicit font comes first, and it must outlive the button because only its pointer is
    // stored. Next comes the parent's WM_GETFONT reply, read as a pointer to a plat::Font; failing
    // both, the DC's own font is used.
    if (font_) {
        font = *font_;
    } else if (plat::Window* parent = GetParent()) {
        if (auto* f = reinterpret_cast<const plat::Font*>(parent->SendMessage(WM_GETFONT))) font = *f;
    }
    if (font.IsCreated()) dc.SelectObject(&font);
    const std::string caption = GetWindowText();
    auto text = [&](COLORREF c, int dx) {
        plat::Rect tr = r;
        tr.Offset(dx, dx);
        dc.SetTextColor(c);
        dc.DrawText(caption, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    };
    auto border = [&] {
        // For a 60 x 20 button and d = 1 the right and bottom lines lie at 59 and 19. With d = 2
        // they lie at 58 and 18, leaving one pixel of fill outside them.
        const plat::Point pts[5] = {{r.left, r.bottom}, {r.left, r.top}, {r.right - d, r.top},
                                    {r.right - d, r.bottom - d}, {r.left, r.bottom - d}};
        dc.Polyline(pts, 5);
    };
    dc.FillSolidRect(r, face_);
    text(ink, 0);
    border();
    if (dis.itemState & ODS_DISABLED) {
        text(0x808080, 0);
        border();
    }
    if (dis.itemState & ODS_SELECTED) {
        dc.FillSolidRect(r, face_);
        text(ink, 1);
        border();
    } else if (hover_) {
        dc.FillSolidRect(r, hoverColour_);
        text(ink, 0);
        border();
    }
    dc.SelectObject(oldPen);
    dis.dc->BitBlt(item.left, item.top, w, h, &dc, 0, 0, SRCCOPY);
}

// ---------------------------------------------------------------------------
// IconButton

IconButton::IconButton() : face_(plat::GetSysColor(COLOR_BTNFACE)) {}

IconButton::~IconButton() {
    if (IsWindow()) DestroyWindow();
}

void IconButton::SetIcon(const plat::Icon& icon) {
    icon_ = icon;
    if (IsWindow()) Invalidate();
}

void IconButton::SetSelected(BYTE frame) {
    frame_ = frame;
    if (IsWindow()) Invalidate();
}

void IconButton::OnMouseMove(UINT flags, plat::Point p) {
    if (!hover_) {
        hover_ = 1;
        Invalidate();
        TrackMouseLeave();
    }
    plat::Button::OnMouseMove(flags, p);
}

void IconButton::OnMouseLeave() {
    hover_ = 0;
    Invalidate();
}

// Losing the focus also drops the hover look; the next mouse move over the button brings it back
// and requests leave tracking again.
void IconButton::OnKillFocus(plat::Window* next) {
    hover_ = 0;
    Invalidate();
    plat::Button::OnKillFocus(next);
}

// DrawItem fills the whole item, so erasing first would only add flicker.
BOOL IconButton::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void IconButton::DrawItem(plat::DrawItemStruct& dis) {
    plat::Dc& dc = *dis.dc;
    const plat::Rect r = dis.rcItem;
    dc.FillSolidRect(r, face_);
    if (hover_) dc.FillSolidRect(r, hoverColour_);
    // Filled last, so the disabled colour wins over face and hover. The icon still goes on top: in
    // a 24 x 22 item it starts 4 pixels in and 3 down.
    if (dis.itemState & ODS_DISABLED) dc.FillSolidRect(r, disabledColour_);
    if (!icon_.IsNull()) dc.DrawIconEx(r.left + (r.Width() - 16) / 2, r.top + (r.Height() - 16) / 2, icon_, 16, 16);
    if (frame_ || hover_) {
        const plat::Point pts[5] = {{r.left, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1},
                                    {r.right - 1, r.top}, {r.left, r.top}};
        dc.Polyline(pts, 5);
    }
}

// ---------------------------------------------------------------------------
// ColorSwatchButton

ColorSwatchButton::ColorSwatchButton() = default;

ColorSwatchButton::~ColorSwatchButton() {
    if (IsWindow()) DestroyWindow();
}

COLORREF ColorSwatchButton::SetColor(COLORREF c) {
    const COLORREF old = colour_;
    colour_ = c;
    return old;
}

void ColorSwatchButton::DrawItem(plat::DrawItemStruct& dis) {
    plat::Brush brush(colour_);
    plat::Brush* old = dis.dc->SelectObject(&brush);
    dis.dc->Rectangle(dis.rcItem);
    // The brush is a local object and must be out of the DC before it is destroyed.
    dis.dc->SelectObject(old);
}

// ---------------------------------------------------------------------------
// ColorListBox

namespace {
// COLORREF stores blue in the high byte and red in the low one, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr COLORREF kListColours[ColorListBox::kColours] = {0x000000, 0x800040, 0x0000FF,
                                                           0xFF0000, 0x800000, 0x000080};
}

ColorListBox::ColorListBox() = default;

ColorListBox::~ColorListBox() {
    if (IsWindow()) DestroyWindow();
}

COLORREF ColorListBox::TextColorOf(LPARAM data) {
    return data >= 0 && data < kColours ? kListColours[data] : kListColours[0];
}

void ColorListBox::MeasureItem(plat::MeasureItemStruct& mis) { mis.itemHeight = kItemHeight; }

void ColorListBox::DrawItem(plat::DrawItemStruct& dis) {
    // Windows passes an item id of -1 for an empty list, which the cast makes recognisable; there
    // is no row to draw then.
    if (static_cast<int>(dis.itemID) < 0) return;
    plat::Dc& dc = *dis.dc;
    const bool selected = (dis.itemState & ODS_SELECTED) != 0;
    dc.FillSolidRect(dis.rcItem, selected ? 0x800000 : plat::GetSysColor(COLOR_WINDOW));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(selected ? 0x00FFFF : TextColorOf(dis.itemData));
    plat::Rect tr = dis.rcItem;
    // Lowering the top by two pixels moves the vertically centred text down by about one.
    tr.top += 2;
    dc.DrawText(GetItemText(static_cast<int>(dis.itemID)), &tr, DT_VCENTER | DT_SINGLELINE);
}
