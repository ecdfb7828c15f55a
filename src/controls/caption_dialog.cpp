/*
 * Draws up to two extra buttons in a dialog's title row and turns mouse input on them into calls
 * of OnCaptionButton1 and OnCaptionButton2. The dialog's WindowProc lets the base class paint the
 * frame first, then lays out and draws the buttons over it through the window DC. Mouse messages
 * change a button's state, which is also its image index, and RepaintCaption shows the result. The
 * pointer leaving a button is noticed by a timer per button, because a title row button is not a
 * window of its own. Rectangles and hit tests use coordinates from the window's top left corner,
 * not the client area's.
 */
#include "controls/caption_dialog.h"

#include "controls/gdi_helper.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

// ---- CaptionButton ----
int CaptionButton::WidthFor(const std::string& label) {
    // A label of two Chinese characters is 4 GBK bytes, so the button is 28 pixels plus SM_CXSIZE
    // wide.
    return 7 * static_cast<int>(plat::GbkLength(label)) + plat::GetSystemMetrics(SM_CXSIZE);
}

// Cuts the strip into imageCount cells of equal width: 72 pixels and 4 images give cells of 18. A
// toggle uses states 4 to 7 as well, so its strip needs eight images. When the bitmap cannot be
// loaded the image list stays empty and Draw shows the label alone.
void CaptionButton::Create(const plat::ResId& bitmapId, int imageCount, COLORREF maskColour, BOOL toggle,
                           CCaptionButtonDlg* owner, BOOL checked, const std::string& label) {
    owner_ = owner;
    visible_ = TRUE;
    toggle_ = toggle;
    if (toggle) {
        checked_ = checked;
        state_ = checked ? 4 : 0;
    } else {
        checked_ = FALSE;
        state_ = 0;
    }
    if (imageCount < 1) imageCount = 1;
    const plat::Bitmap strip = plat::LoadBitmapResource(bitmapId);
    images_.DeleteImageList();
    if (!strip.IsNull()) {
        images_.Create(std::max(strip.Width() / imageCount, 1), strip.Height(), plat::ILC_MASK | plat::ILC_COLOR24);
        images_.Add(strip, maskColour);
        images_.SetBkColor(maskColour);
    }
    label_ = label;
}

// States outside the range are ignored. On a checked toggle the value is folded into the upper
// half, so callers may pass plain states: 1 (hover) is stored as 5, and 6 stays 6.
void CaptionButton::SetState(int s) {
    if (toggle_) {
        if (s < 0 || s > 7) return;
        state_ = checked_ ? (s & 3) + 4 : s;
    } else {
        if (s < 0 || s > 3) return;
        state_ = s;
    }
}

// Takes off the offset of the checked half, so the mouse code can compare with 1 or 2 whether or
// not a toggle is checked.
int CaptionButton::GetState() const { return (toggle_ && checked_ && state_ >= 4) ? state_ - 4 : state_; }

// Keeps the hover or pressed look while changing halves: a toggle in state 1 goes to 5 when
// checked and back to 1 when unchecked. Nothing is repainted here.
void CaptionButton::SetChecked(BOOL checked) {
    const int logical = GetState() & 3;
    checked_ = checked;
    state_ = (toggle_ && checked_) ? logical + 4 : logical;
}

// Hiding needs the whole title repainted, since the button's pixels lie on it. Before the window
// exists only the flag is kept.
void CaptionButton::SetVisible(BOOL visible) {
    visible_ = visible;
    if (owner_ && owner_->IsWindow()) owner_->RepaintCaption();
}

void CaptionButton::Draw(plat::Dc& dc) const {
    if (!images_.IsNull()) images_.Draw(dc, state_, plat::Point{rect_.left, rect_.top}, plat::ILD_TRANSPARENT);
    plat::Font font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    plat::Font* old = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    // A COLORREF has blue in its high byte, so 0xD22C1A is a blue.
    dc.SetTextColor(GetWindowsVersionKind() == 7 ? RGB(255, 255, 255) : 0xD22C1A);
    plat::Rect tr{rect_.left + 18, rect_.top + 2, rect_.right, rect_.bottom - 2};
    dc.DrawText(label_, &tr, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The local font must be out of the DC before it is destroyed at the end of this method.
    dc.SelectObject(old);
}

// ---- CCaptionButtonDlg ----
CCaptionButtonDlg::CCaptionButtonDlg(plat::DialogTemplate tpl, plat::Window* parent)
    : plat::Dialog(std::move(tpl), parent) {}

BOOL CCaptionButtonDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    inNcPaint_ = FALSE;
    CreateCaptionButtons();
    return TRUE;
}

// Asks for the cursor instead of using lParam, because non-client messages carry screen
// coordinates and client messages client ones; both kinds are handled here.
plat::Point CCaptionButtonDlg::CursorInWindow() const {
    plat::Point p;
    plat::GetCursorPos(p);
    const plat::Rect wr = GetWindowRect();
    return plat::Point{p.x - wr.left, p.y - wr.top};
}

// Works from the right edge inwards. With a width of 400, SM_CXSIZE 18 and a 3 pixel frame, the
// first slot ends at 395; the close button moves that to 377 and the minimise/maximise pair to
// 341. A 4-byte label then puts button 1 at 295 to 341, and button 2 ends at 293. One of the two
// boxes is enough to reserve both places, as Windows shows the pair together.
void CCaptionButtonDlg::LayoutCaptionButtons() {
    const DWORD style = GetStyle();
    const bool sizable = (style & WS_THICKFRAME) != 0;
    const int fx = plat::GetSystemMetrics(sizable ? SM_CXFRAME : SM_CXDLGFRAME);
    const int fy = plat::GetSystemMetrics(sizable ? SM_CYFRAME : SM_CYDLGFRAME);
    const int bw = plat::GetSystemMetrics(SM_CXSIZE), bh = plat::GetSystemMetrics(SM_CYSIZE);
    const int top = static_cast<int>((plat::GetSystemMetrics(SM_CYCAPTION) - bh + 1) * 0.5);
    const int width = GetRectInParent().Width();
    plat::Rect r{width - bw - fx - 2, fy + top, width - fx - 2, fy + top + bh};
    if (style & WS_SYSMENU) r.Offset(-bw, 0);
    if (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) r.Offset(-2 * bw, 0);
    const int w1 = CaptionButton::WidthFor(button1_.label_);
    button1_.rect_ = plat::Rect{r.right - w1, r.top, r.right, r.bottom};
    const int w2 = CaptionButton::WidthFor(button2_.label_);
    const int right2 = button1_.rect_.left - 2;
    button2_.rect_ = plat::Rect{right2 - w2, r.top, right2, r.bottom};
}

void CCaptionButtonDlg::DrawCaptionButtons() {
    if (!IsWindow() || IsIconic() || !HasTitle()) return;
    plat::Dc* dc = GetWindowDC();
    for (const CaptionButton* b : {&button1_, &button2_})
        if (b->IsCreated() && b->visible_) b->Draw(*dc);
    ReleaseDC(dc);
}

// Has the base class redraw the title, which wipes the old button images, with the flag holding
// back drawing inside WM_NCPAINT. The buttons are then drawn once at the end.
void CCaptionButtonDlg::RepaintCaption() {
    inNcPaint_ = TRUE;
    SendMessage(WM_NCPAINT, 1, 0);
    inNcPaint_ = FALSE;
    DrawCaptionButtons();
}

LRESULT CCaptionButtonDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (!HasTitle() || IsIconic()) return plat::Dialog::WindowProc(msg, wp, lp);
    CaptionButton* buttons[2] = {&button1_, &button2_};
    const UINT_PTR timers[2] = {kTimer1, kTimer2};
    switch (msg) {
        case WM_NCPAINT: {
            // The base class goes first; its title painting would otherwise cover the buttons.
            const LRESULT r = plat::Dialog::WindowProc(msg, wp, lp);
            LayoutCaptionButtons();
            if (!inNcPaint_) DrawCaptionButtons();
            return r;
        }
        case WM_PAINT: {
            const LRESULT r = plat::Dialog::WindowProc(msg, wp, lp);
            DrawCaptionButtons();
            return r;
        }
        case WM_NCACTIVATE: {
            const LRESULT r = plat::Dialog::WindowProc(msg, wp, lp);
            if (!inNcPaint_) DrawCaptionButtons();
            return r;
        }
        case WM_NCMOUSEMOVE: {
            const plat::Point p = CursorInWindow();
            bool changed = false;
            for (int i = 0; i < 2; ++i) {
                CaptionButton& b = *buttons[i];
                if (Under(b, p) && b.GetState() != 1) {
                    b.SetState(1);
                    // The timer ends the hover state later. A button already in state 1 is
                    // skipped, so moving within it neither restarts the timer nor repaints.
                    SetTimer(timers[i], 50);
                    changed = true;
                }
            }
            if (!changed) break;
            RepaintCaption();
            return 0;
        }
        case WM_NCLBUTTONDOWN: {
            const plat::Point p = CursorInWindow();
            bool changed = false;
            for (CaptionButton* b : buttons) {
                if (Under(*b, p) && !b->pressed_) {
                    b->SetState(2);
                    b->pressed_ = TRUE;
                    changed = true;
                }
            }
            if (!changed) break;
            RepaintCaption();
            // With the capture the release arrives as WM_LBUTTONUP wherever the pointer is.
            // Returning 0 keeps the press from the base class, which would start moving the
            // window.
            SetCapture();
            return 0;
        }
        case WM_MOUSEMOVE: {
            // While captured, moves come as client messages. Coming back onto the button that was
            // pressed shows it pressed again.
            if (wp != MK_LBUTTON) break;
            const plat::Point p = CursorInWindow();
            bool changed = false;
            for (int i = 0; i < 2; ++i) {
                CaptionButton& b = *buttons[i];
                if (Under(b, p) && b.pressed_ && b.GetState() != 2) {
                    b.SetState(2);
                    SetTimer(timers[i], 50);
                    changed = true;
                }
            }
            if (changed) RepaintCaption();
            break;
        }
        case WM_LBUTTONUP: {
            if (!button1_.pressed_ && !button2_.pressed_) break;
            plat::ReleaseCapture();
            const plat::Point p = CursorInWindow();
            CaptionButton* hit = nullptr;
            for (CaptionButton* b : buttons)
                if (!hit && Under(*b, p) && b->pressed_) hit = b;
            // A press released elsewhere is over too; otherwise the next press on
            // that button would not be taken.
            button1_.pressed_ = button2_.pressed_ = FALSE;
            // The pressed flags are already cleared, so an operation that runs a modal loop starts
            // with no press pending.
            if (hit == &button1_) OnCaptionButton1();
            else if (hit == &button2_) OnCaptionButton2();
            return 0;
        }
        case WM_NCLBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN: {
            const plat::Point p = CursorInWindow();
            // Swallowed so that a double click on a button does not maximise the dialog and a
            // right click does not act on the title.
            if (Under(button1_, p) || Under(button2_, p)) return 0;
            break;
        }
        case WM_TIMER: {
            const int i = wp == kTimer1 ? 0 : wp == kTimer2 ? 1 : -1;
            if (i < 0) break;
            CaptionButton& b = *buttons[i];
            // Only the look is reset; pressed_ stays set, so a held button can be re-entered and
            // still count as a click.
            if (!b.rect_.Contains(CursorInWindow()) && b.GetState() != 0) {
                KillTimer(timers[i]);
                b.SetState(0);
            }
            RepaintCaption();
            return 0;
        }
        default: break;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}
