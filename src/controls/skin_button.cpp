#include "controls/skin_button.h"

#include "platform/dc.h"
#include "platform/dialog.h"
#include "platform/sysmetrics.h"

namespace {
// The embossed look of a disabled icon: its shape in the shadow colour.
plat::Icon Embossed(const plat::Icon& icon) {
    plat::Icon out = icon;
    const COLORREF shadow = plat::GetSysColor(COLOR_BTNSHADOW);
    for (int y = 0; y < out.image.Height(); ++y)
        for (int x = 0; x < out.image.Width(); ++x) {
            const BYTE a = out.image.GetAlpha(x, y);
            out.image.SetPixel(x, y, shadow);
            out.image.SetAlpha(x, y, a);
        }
    return out;
}
}  // namespace

SkinButton::SkinButton() { SetDefaultColors(FALSE); }

SkinButton::~SkinButton() {
    if (IsWindow()) DestroyWindow();
}

int SkinButton::OnCreate(plat::CreateParams& cp) {
    const int r = plat::Button::OnCreate(cp);
    if (r < 0) return r;
    const DWORD type = GetStyle() & BS_TYPEMASK;
    if (type == BS_DEFPUSHBUTTON) default_ = TRUE;
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
    return r;
}

int SkinButton::SetIconIds(const plat::ResId& iconIn, const plat::ResId& iconOut) {
    const plat::ResModule m = plat::GetResourceModule();
    const plat::Icon in = plat::LoadIconResource(m, iconIn);
    const plat::Icon out = iconOut.IsNull() ? plat::Icon() : plat::LoadIconResource(m, iconOut);
    if (!iconOut.IsNull() && out.IsNull()) {
        iconIn_ = iconOut_ = plat::Icon();
        return 1;
    }
    return SetIcons(in, out);
}

int SkinButton::SetIcons(const plat::Icon& in, const plat::Icon& out) {
    iconIn_ = iconOut_ = plat::Icon();
    if (in.IsNull()) return 0;  // nothing to store
    iconIn_ = in;
    iconOut_ = out;
    if (IsWindow()) Invalidate();
    return 0;
}

int SkinButton::SetDefaultColors(BOOL repaint) {
    colours_[kBgIn] = colours_[kBgOut] = colours_[kBgFocus] = 0x808080;
    colours_[kTextIn] = colours_[kTextOut] = colours_[kTextFocus] = RGB(0, 0, 0);
    if (repaint && IsWindow()) Invalidate();
    return 0;
}

void SkinButton::SetColors(COLORREF bgIn, COLORREF textIn, COLORREF bgOut, COLORREF textOut, COLORREF bgFocus,
                           COLORREF textFocus) {
    colours_[kBgIn] = bgIn;
    colours_[kTextIn] = textIn;
    colours_[kBgOut] = bgOut;
    colours_[kTextOut] = textOut;
    colours_[kBgFocus] = bgFocus;
    colours_[kTextFocus] = textFocus;
    if (IsWindow()) Invalidate();
}

int SkinButton::SetDrawBorder(BOOL draw, BOOL repaint) {
    drawBorder_ = draw;
    if (repaint && IsWindow()) Invalidate();
    return 0;
}

void SkinButton::OnDrawBackground(plat::Dc* dc, const plat::Rect* r) {
    const COLORREF c = (mouseOver_ || pressed_) ? colours_[kBgIn] : focused_ ? colours_[kBgFocus] : colours_[kBgOut];
    dc->FillSolidRect(*r, c);
}

void SkinButton::OnDrawBorder(plat::Dc* dc, const plat::Rect* r) {
    const COLORREF hi = plat::GetSysColor(COLOR_BTNHIGHLIGHT), sh = plat::GetSysColor(COLOR_BTNSHADOW);
    if (pressed_) dc->Draw3dRect(*r, sh, hi);
    else dc->Draw3dRect(*r, hi, sh);
}

void SkinButton::TakeSnapshot() {
    plat::Window* parent = GetParent();
    const plat::Rect rc = GetClientRect();
    if (!parent || rc.IsEmpty()) return;
    // The parent's pixels under the button, in the parent's window image.
    plat::Rect at = GetRectInParent();
    const plat::Point off = parent->ClientOffset();
    at.Offset(off.x, off.y);
    snapshot_ = parent->BackingImage().Copy(plat::Rect{at.left, at.top, at.left + rc.Width(), at.top + rc.Height()});
}

void SkinButton::DrawItem(plat::DrawItemStruct& dis) {
    plat::Dc* dc = dis.dc;
    if (!dc) return;
    pressed_ = (dis.itemState & ODS_SELECTED) != 0;
    focused_ = (dis.itemState & ODS_FOCUS) != 0;
    disabled_ = (dis.itemState & ODS_DISABLED) != 0;
    dc->SetBkMode(TRANSPARENT);
    const plat::Rect item = dis.rcItem;

    if (drawTransparent_) {
        if (snapshot_.IsNull()) TakeSnapshot();
        if (!snapshot_.IsNull()) dc->DrawBitmap(item.left, item.top, snapshot_);
    } else {
        OnDrawBackground(dc, &item);
    }
    if (drawBorder_ && (pressed_ || mouseOver_)) OnDrawBorder(dc, &item);

    plat::Rect caption = item;
    const std::string text = GetWindowText();
    if (!iconIn_.IsNull()) {
        const plat::Icon& icon = (pressed_ || mouseOver_) ? iconIn_ : !iconOut_.IsNull() ? iconOut_ : iconIn_;
        const plat::Size is = icon.GetSize();
        int x = text.empty() ? item.left + (item.Width() - is.cx) / 2 : item.left + 3;
        int y = item.top + (item.Height() - is.cy) / 2;
        if (!text.empty()) caption.left = item.left + 3 + is.cx;
        if (pressed_) {
            ++x;
            ++y;
        }
        dc->DrawIcon(x, y, disabled_ ? Embossed(icon) : icon);
    }

    if (!text.empty()) {
        if (pressed_) caption.Offset(1, 1);
        // A caption that does not fit is not drawn at all.
        if (dc->GetTextExtentPoint32(text).cx <= caption.Width()) {
            plat::Rect m = caption;
            dc->DrawText(text, &m, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
            plat::Rect t = m;
            t.Offset(caption.left - m.left + (caption.Width() - m.Width()) / 2,
                     caption.top - m.top + (caption.Height() - m.Height()) / 2);
            if (disabled_) {
                plat::Rect lit = t;
                lit.Offset(1, 1);
                dc->SetTextColor(plat::GetSysColor(COLOR_BTNHIGHLIGHT));
                dc->DrawText(text, &lit, DT_WORDBREAK | DT_CENTER);
                dc->SetTextColor(plat::GetSysColor(COLOR_BTNSHADOW));
                dc->DrawText(text, &t, DT_WORDBREAK | DT_CENTER);
            } else {
                const bool in = mouseOver_ || pressed_;
                dc->SetTextColor(colours_[in ? kTextIn : kTextOut]);
                dc->SetBkColor(colours_[in ? kBgIn : kBgOut]);
                dc->DrawText(text, &t, DT_WORDBREAK | DT_CENTER);
            }
        }
    }
}

void SkinButton::CancelHover() {
    if (!mouseOver_) return;
    mouseOver_ = FALSE;
    Invalidate();
}

LRESULT SkinButton::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_MOUSEMOVE: {
            const LRESULT r = plat::Button::WindowProc(msg, wp, lp);
            if ((wp & MK_LBUTTON) && !mouseOver_) return r;
            plat::Point p;
            plat::GetCursorPos(p);
            if (plat::WindowFromPoint(p) == this) {
                if (!mouseOver_) {
                    mouseOver_ = TRUE;
                    Invalidate();
                    TrackMouseLeave();
                }
            } else {
                CancelHover();
            }
            return r;
        }
        case WM_MOUSELEAVE:
        case WM_KILLFOCUS:
        case WM_CANCELMODE: {
            const LRESULT r = plat::Button::WindowProc(msg, wp, lp);
            CancelHover();
            return r;
        }
        case WM_ACTIVATE: {
            const LRESULT r = plat::Button::WindowProc(msg, wp, lp);
            if (LOWORD(wp) == WA_INACTIVE) CancelHover();
            return r;
        }
        case WM_ENABLE: {
            const LRESULT r = plat::Button::WindowProc(msg, wp, lp);
            if (!wp) {
                CancelHover();
                // The focus must not stay on a disabled button.
                if (plat::GetFocus() == this) {
                    plat::Window* parent = GetParent();
                    auto* dlg = dynamic_cast<plat::Dialog*>(parent);
                    plat::Window* next = dlg ? dlg->GetNextDlgTabItem(this) : nullptr;
                    if (next && next != this) next->SetFocus();
                    else if (parent) parent->SetFocus();
                }
            }
            return r;
        }
        case WM_LBUTTONDBLCLK:
            // A double click is two clicks.
            return plat::Button::WindowProc(WM_LBUTTONDOWN, wp, lp);
        case BM_SETSTYLE: {
            const DWORD type = static_cast<DWORD>(wp) & BS_TYPEMASK;
            if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) default_ = type == BS_DEFPUSHBUTTON;
            return plat::Button::WindowProc(msg, (wp & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lp);
        }
        case WM_GETDLGCODE: {
            const LRESULT r = plat::Button::WindowProc(msg, wp, lp) & ~(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
            return r | (default_ ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
        }
        case WM_SYSCOLORCHANGE: {
            const LRESULT r = plat::Button::WindowProc(msg, wp, lp);
            DropSnapshot();
            return r;
        }
        default: break;
    }
    return plat::Button::WindowProc(msg, wp, lp);
}

plat::Brush* SkinButton::OnReflectCtlColor(plat::Dc&, UINT) { return plat::Brush::Stock(NULL_BRUSH); }

bool SkinButton::OnReflectCommand(UINT) { return false; }  // the click goes on to the parent
