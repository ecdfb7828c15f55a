#include "controls/bitmap_button.h"

#include "controls/gdi_helper.h"
#include "platform/resources.h"

namespace {
// Tables are kept in the order normal, pressed, hover; states number normal, hover, pressed.
int Row(int state) { return state == BitmapButton::kPressed ? 1 : state == BitmapButton::kHover ? 2 : 0; }
constexpr COLORREF kImageKey = RGB(0, 255, 0);
bool KeyDown(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }
}  // namespace

BitmapButton::BitmapButton(UINT id, const char* text, int kind, UINT format, BOOL shaped, COLORREF transparent) {
    Init(id, text, kind, format, shaped, transparent);
}

BitmapButton::BitmapButton() = default;

BitmapButton::~BitmapButton() {
    if (IsWindow()) DestroyWindow();
}

void BitmapButton::Init(UINT id, const char* text, int kind, UINT format, BOOL shaped, COLORREF transparent) {
    hook_ = nullptr;
    id_ = id;
    hoverArmed_ = TRUE;
    mouseDown_ = FALSE;
    for (plat::Bitmap& b : bitmaps_) b.DeleteObject();
    for (int i = 0; i < 3; ++i) {
        textColours_[i] = 0;
        fontStyles_[i] = 0;
        fontHeights_[i] = 12;
    }
    offscreen_.DeleteObject();
    skinned_ = TRUE;
    image_.DeleteObject();
    kind_ = (kind >= kText && kind <= kCheck) ? kind : kText;
    state_ = kNormal;
    text_ = text ? text : "";
    latched_ = FALSE;
    format_ = format;
    shaped_ = shaped;
    transparent_ = transparent;
    tipText_.clear();
    focused_ = FALSE;
    for (int& o : offsets_) o = 0;
    frameColours_[0] = 0x808080;
    frameColours_[1] = 0xFFFFFF;
}

bool BitmapButton::CreateButton(plat::Window* parent, const plat::Rect& rect, DWORD style) {
    return Create("QOVA_BitmapButton", text_, style | WS_CHILD, rect, parent, id_);
}

void BitmapButton::SetBitmaps(const std::array<UINT, kSlots>& ids) {
    for (int i = 0; i < kSlots; ++i)
        bitmaps_[i] = ids[i] != 0 ? plat::LoadBitmapResource(plat::ResId(ids[i])) : plat::Bitmap();
    if (IsWindow()) Reshape();
}

void BitmapButton::SetBitmaps(const std::array<const char*, kSlots>& names) {
    for (int i = 0; i < kSlots; ++i)
        bitmaps_[i] = names[i] ? plat::LoadBitmapResource(plat::ResId(names[i])) : plat::Bitmap();
    if (IsWindow()) Reshape();
}

void BitmapButton::SetBitmaps(const std::array<const plat::Bitmap*, kSlots>& bitmaps) {
    for (int i = 0; i < kSlots; ++i) bitmaps_[i] = bitmaps[i] ? bitmaps[i]->Copy(plat::Rect{0, 0, bitmaps[i]->Width(), bitmaps[i]->Height()}) : plat::Bitmap();
    if (IsWindow()) Reshape();
}

void BitmapButton::SetImage(const char* resourceName) {
    if (!resourceName) return;
    image_ = plat::LoadBitmapResource(plat::ResId(resourceName));
}

void BitmapButton::SetTextColors(COLORREF normal, COLORREF pressed, COLORREF hover) {
    textColours_[0] = normal;
    textColours_[1] = pressed;
    textColours_[2] = hover;
}

void BitmapButton::SetFontStyles(int normal, int pressed, int hover) {
    fontStyles_[0] = normal;
    fontStyles_[1] = pressed;
    fontStyles_[2] = hover;
}

void BitmapButton::SetFontHeights(int normal, int pressed, int hover) {
    fontHeights_[0] = normal;
    fontHeights_[1] = pressed == -1 ? normal : pressed;
    fontHeights_[2] = hover == -1 ? normal : hover;
}

void BitmapButton::SetTextOffsets(int nx, int ny, int px, int py, int hx, int hy) {
    const int v[6] = {nx, ny, px, py, hx, hy};
    for (int i = 0; i < 6; ++i) offsets_[i] = v[i];
}

void BitmapButton::SetFrameColors(COLORREF topLeft, COLORREF bottomRight) {
    frameColours_[0] = topLeft;
    frameColours_[1] = bottomRight;
}

void BitmapButton::SetTooltipText(const char* text) { tipText_ = text ? text : ""; }

int BitmapButton::FontHeight(int state) const { return fontHeights_[Row(state)]; }

void BitmapButton::SetCheck(BOOL latched) {
    latched_ = latched;
    if (kind_ == kTab) {
        if (IsWindow()) Invalidate(FALSE);
        return;
    }
    state_ = latched ? kPressed : kNormal;
    if (IsWindow()) Reshape();
}

void BitmapButton::SetState(int state) {
    state_ = state;
    if (IsWindow()) Reshape();
}

void BitmapButton::Reshape() {
    if (shaped_ && kind_ != kTab) {
        const plat::Rect rc = GetClientRect();
        const int base = Row(state_) * 3;
        const plat::Bitmap& l = bitmaps_[base + kLeft];
        const plat::Bitmap& r = bitmaps_[base + kRight];
        const plat::Bitmap& m = bitmaps_[base + kMiddle];
        const int lw = l.IsNull() ? 0 : l.Width();
        const int rw = r.IsNull() ? 0 : r.Width();
        plat::Region rgn;
        rgn.CreateRectRgn(0, 0, 0, 0);
        if (!l.IsNull()) {
            plat::Region part;
            part.CreateFromBitmapColor(l, transparent_);
            rgn.CombineRgn(rgn, part, RGN_OR);
        }
        if (!r.IsNull()) {
            plat::Region part;
            part.CreateFromBitmapColor(r, transparent_);
            part.OffsetRgn(rc.Width() - rw, 0);
            rgn.CombineRgn(rgn, part, RGN_OR);
        }
        const int gap = rc.Width() - lw - rw;
        if (gap > 0) {
            plat::Region part;
            if (!m.IsNull() && m.Width() == gap && m.Height() == rc.Height()) {
                part.CreateFromBitmapColor(m, transparent_);
                part.OffsetRgn(lw, 0);
            } else {
                part.CreateRectRgn(lw, 0, lw + gap, rc.Height());
            }
            rgn.CombineRgn(rgn, part, RGN_OR);
        }
        SetWindowRgn(&rgn, FALSE);
    }
    Invalidate(FALSE);
}

bool BitmapButton::Inside(plat::Point client) const {
    if (shaped_ && GetWindowRgn()) {
        const plat::Point off = ClientOffset();
        return GetWindowRgn()->PtInRegion(client.x + off.x, client.y + off.y);
    }
    return GetClientRect().Contains(client);
}

void BitmapButton::Notify(UINT msg) {
    if (GetParent()) GetParent()->PostMessage(msg, 0, static_cast<LPARAM>(id_));
}

LRESULT BitmapButton::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_BITMAPBUTTON_ENTER) {
        OnEnter();
        return 0;
    }
    return plat::Window::WindowProc(msg, wp, lp);
}

bool BitmapButton::PreTranslateMessage(plat::Msg& msg) {
    if (tip_.IsWindow()) tip_.RelayEvent(msg);
    return plat::Window::PreTranslateMessage(msg);
}

int BitmapButton::OnCreate(plat::CreateParams& cp) {
    if (plat::Window::OnCreate(cp) < 0) return -1;
    SetTimer(kDownTimer, kDownMs);
    if (tip_.Create(this)) {
        tip_.Activate(true);
        tip_.AddTool(this, "");
        tip_.SetDelayTime(TTDT_AUTOMATIC, 200);
    }
    return 0;
}

void BitmapButton::OnDestroy() {
    if (tip_.IsWindow()) tip_.DestroyWindow();
    plat::Window::OnDestroy();
}

BOOL BitmapButton::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void BitmapButton::OnSize(UINT type, int cx, int cy) {
    plat::Window::OnSize(type, cx, cy);
    Reshape();
}

void BitmapButton::OnMove(int x, int y) {
    plat::Window::OnMove(x, y);
    Invalidate(FALSE);
}

void BitmapButton::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    client_ = GetClientRect();
    if (!skinned_) {
        if (!offscreen_.IsNull()) dc->DrawBitmap(0, 0, offscreen_);
        if (hook_) hook_(this, dc, client_, DrawnState(), focused_);
        EndPaint(ps);
        return;
    }
    if (!client_.IsEmpty()) {
        if (offscreen_.Width() != client_.Width() || offscreen_.Height() != client_.Height())
            offscreen_.Create(client_.Width(), client_.Height());
        plat::Dc mem(offscreen_);
        DrawFace(mem, client_);
        dc->DrawBitmap(0, 0, offscreen_);
    }
    EndPaint(ps);
}

void BitmapButton::DrawFace(plat::Dc& dc, const plat::Rect& rc) {
    const int drawn = DrawnState();
    const int row = Row(drawn);
    const plat::Bitmap& l = bitmaps_[row * 3 + kLeft];
    const plat::Bitmap& r = bitmaps_[row * 3 + kRight];
    const plat::Bitmap& m = bitmaps_[row * 3 + kMiddle];
    const int lw = l.IsNull() ? 0 : l.Width();
    const int rw = r.IsNull() ? 0 : r.Width();
    const int h = rc.Height();
    if (!l.IsNull()) g_GdiHelper.DrawBitmap(&dc, &l, 0, 0, lw, h);
    if (!r.IsNull()) g_GdiHelper.DrawBitmap(&dc, &r, rc.Width() - rw, 0, rw, h);
    if (!m.IsNull() && rc.Width() - lw - rw > 0) g_GdiHelper.DrawBitmap(&dc, &m, lw, 0, rc.Width() - lw - rw, h);
    dc.SetBkMode(TRANSPARENT);

    plat::LogFont lf;
    lf.height = fontHeights_[row];
    lf.weight = (fontStyles_[row] & 1) ? 600 : 400;
    lf.italic = (fontStyles_[row] & 2) ? 1 : 0;
    lf.underline = (fontStyles_[row] & 4) ? 1 : 0;
    lf.charSet = DEFAULT_CHARSET;
    lf.faceName = "宋体";
    plat::Font font(lf);
    plat::Font* oldFont = dc.SelectObject(&font);
    dc.SetTextColor(textColours_[row]);
    const int dx = offsets_[row * 2], dy = offsets_[row * 2 + 1];

    if (hook_) hook_(this, &dc, rc, drawn, focused_);
    switch (kind_) {
    case kText: {
        plat::Rect t{rc.left + 1, rc.top + 2, rc.right, rc.bottom};
        t.Offset(dx, dy);
        dc.DrawText(text_, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    case kTab: {
        plat::Rect t{rc.left + lw + 2, rc.top + 2, rc.right - rw, rc.bottom - 2};
        t.Offset(dx, dy);
        dc.DrawText(text_, t, DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER);
        break;
    }
    case kCheck: {
        if (drawn == kPressed) dc.Draw3dRect(rc, frameColours_[0], frameColours_[1]);
        plat::Rect t = rc;
        t.Offset(dx, dy);
        dc.DrawText(text_, t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        break;
    }
    case kImage: {
        if (!image_.IsNull()) {
            const int iw = image_.Width(), ih = image_.Height();
            int x = rc.Width() - iw - 5;  // DT_LEFT text: image on the right
            if ((format_ & 3) == DT_RIGHT) x = 5;
            else if ((format_ & 3) == DT_CENTER) x = (rc.Width() - iw) / 2;
            int y = (h - ih + 1) / 2;
            if (drawn == kHover) {
                --x;
                --y;
            }
            g_GdiHelper.DrawTransparentBitmap(&dc, x, y, iw, ih, iw, ih, kImageKey, &image_);
        }
        plat::Rect t{rc.left, rc.top, rc.right, rc.bottom - 2};
        t.Offset(dx, dy);
        dc.DrawText(text_, t, format_ | DT_SINGLELINE);
        break;
    }
    default:
        break;
    }
    dc.SelectObject(oldFont);
}

void BitmapButton::OnMouseMove(UINT flags, plat::Point p) {
    if (hoverArmed_) {
        hoverArmed_ = FALSE;
        PostMessage(UM_BITMAPBUTTON_ENTER, 0, 0);
        SetTimer(kHoverTimer, kHoverMs);
    }
    plat::Window::OnMouseMove(flags, p);
}

void BitmapButton::OnEnter() {
    if (tip_.IsWindow()) tip_.UpdateTipText(tipText_, this);
    if (kind_ == kTab) {
        state_ = kHover;
        Invalidate(FALSE);
    } else if (!latched_ && state_ != kHover) {
        SetState(kHover);
    }
}

void BitmapButton::OnTimer(UINT_PTR id) {
    if (id == kDownTimer) {
        if (latched_) Notify(UM_BITMAPBUTTON_DOWN);
        return;
    }
    if (id != kHoverTimer) return;
    plat::Point p;
    plat::GetCursorPos(p);
    ScreenToClient(p);
    if (!Inside(p) && !mouseDown_) {
        KillTimer(kHoverTimer);
        PostMessage(WM_MOUSELEAVE, 0, 0);
    }
}

void BitmapButton::OnMouseLeave() {
    if (!latched_ || kind_ == kTab) {
        if (state_ != kNormal) SetState(kNormal);
    } else if (state_ != kPressed) {
        SetState(kPressed);
    }
    hoverArmed_ = TRUE;
}

void BitmapButton::OnLButtonDown(UINT, plat::Point) {
    if (kind_ != kTab && state_ != kPressed) SetState(kPressed);
    SetCapture();
    mouseDown_ = TRUE;
}

void BitmapButton::OnLButtonUp(UINT, plat::Point p) {
    if (!mouseDown_) return;
    if (Inside(p)) {
        if (kind_ == kTab) {
            latched_ = TRUE;
            Invalidate(FALSE);
        } else if (kind_ == kCheck) {
            latched_ = TRUE;
            SetState(kPressed);
        } else {
            SetState(latched_ ? kPressed : kHover);
        }
        Notify(UM_BITMAPBUTTON_CLICK);
    } else {
        SetState(latched_ ? kPressed : kNormal);
    }
    plat::ReleaseCapture();
    mouseDown_ = FALSE;
}

void BitmapButton::OnKeyDown(UINT vk, UINT, UINT) {
    if (vk != VK_SPACE) return;
    spaceDown_ = TRUE;
    if (kind_ != kTab && state_ != kPressed) SetState(kPressed);
}

void BitmapButton::OnKeyUp(UINT vk, UINT, UINT) {
    if (vk != VK_SPACE) return;
    // Only a Space that went down on this button clicks it.
    const BOOL wasDown = spaceDown_;
    spaceDown_ = FALSE;
    if (!wasDown || KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) {
        if (kind_ != kTab && !(kind_ == kCheck && latched_)) SetState(latched_ ? kPressed : kNormal);
        return;
    }
    if (kind_ == kCheck) {
        latched_ = TRUE;
        SetState(kPressed);
    } else if (kind_ != kTab) {
        SetState(latched_ ? kPressed : kNormal);
    }
    Notify(UM_BITMAPBUTTON_CLICK);
}

void BitmapButton::OnSetFocus(plat::Window* old) {
    focused_ = TRUE;
    Invalidate(FALSE);
    plat::Window::OnSetFocus(old);
}

void BitmapButton::OnKillFocus(plat::Window* next) {
    focused_ = FALSE;
    spaceDown_ = FALSE;
    Invalidate(FALSE);
    plat::Window::OnKillFocus(next);
}
