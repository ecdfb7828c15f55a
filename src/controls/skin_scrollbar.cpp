/*
 * Paints a scroll bar into an off-screen bitmap and turns left-button presses and drags into
 * positions. SetNotify fixes the orientation that the layout depends on, and SetRange, SetPos and
 * SetSchemeColor feed the state that Redraw turns into pixels. Mouse input enters at
 * PreTranslateMessage, moves the position by an arrow step or through ThumbUnderCursor, and ends
 * in AfterMouse, which clamps, repaints and tells the target. Painting and mouse code share the
 * step size, thumb length and thumb rectangle, but each computes them with its own arrow length,
 * so the stored values depend on which ran last.
 */
#include "controls/skin_scrollbar.h"

#include <algorithm>

#include "controls/draw_helper.h"
#include "controls/gdi_helper.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/gdi.h"

namespace {

// Runs from every constructor so that the class exists before CreateBar needs it; only the first
// call registers, later ones find the class and leave.
void RegisterScrollBarClass() {
    if (plat::FindWindowClass(kSkinScrollBarClass)) return;
    plat::WindowClass wc;
    wc.name = kSkinScrollBarClass;
    // With CS_DBLCLKS the second of two quick presses arrives as WM_LBUTTONDBLCLK.
    // PreTranslateMessage treats it like a plain press, so fast clicks on an arrow each count.
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    plat::RegisterWindowClass(wc);
}

// Rounds halves up for values from zero upwards: 2.5 gives 3. The cast truncates toward zero, so
// -1.2 gives 0, not -1.
int Nearest(double v) { return static_cast<int>(v + 0.5); }

// As in GDI, LineTo leaves the end pixel unpainted, so callers pass an end one past the last pixel
// they want.
void Line(plat::Dc& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

enum Arrow { kLeft, kRight, kUp, kDown };

}  // namespace

SkinScrollBar::SkinScrollBar() { RegisterScrollBarClass(); }

SkinScrollBar::~SkinScrollBar() {
    // Destroying the window here, while the object is still a SkinScrollBar, lets messages sent
    // during destruction reach this class's overrides.
    if (IsWindow()) DestroyWindow();
}

bool SkinScrollBar::CreateBar(plat::Window* parent, const plat::Rect& rect, UINT id) {
    return Create(kSkinScrollBarClass, "", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

// Only stores the values; the new orientation shows at the next paint. A null target turns
// notifications off.
void SkinScrollBar::SetNotify(int orientation, HWND target, UINT message, LPARAM extra) {
    orientation_ = orientation;
    target_ = target;
    message_ = message;
    extra_ = extra;
}

// Both arrays must follow the order of the Colour enum. A dark background derives the first eight
// colours from itself and a light one selects a fixed set. Nothing is repainted here, and until
// the first call every colour is black.
void SkinScrollBar::SetSchemeColor(COLORREF, BOOL, COLORREF b, COLORREF) {
    if (IsDarkColor(b)) {
        const COLORREF c[kColours] = {LightenColor(60, b),  b, LightenColor(85, b), LightenColor(80, b), b,
                                      LightenColor(65, b),  LightenColor(35, b), LightenColor(120, b), 0xA2958E,
                                      0xB0A69F};
        std::copy(std::begin(c), std::end(c), colours_);
    } else {
        const COLORREF c[kColours] = {0xDCDCDC, 0xF3EEEC, 0xFEFBFB, 0xEFEDED, 0xCDBFBE,
                                      0xBDB4B4, 0xA29594, 0xF0F0F0, 0xA2958E, 0xFFFFFF};
        std::copy(std::begin(c), std::end(c), colours_);
    }
}

void SkinScrollBar::SetRange(int min, int max, BOOL redraw) {
    min_ = min;
    // count_ is one past the highest position, so 0..9 stores 10. pos_ is not adjusted here; the
    // next SetPos or mouse action clamps it.
    count_ = max + 1;
    if (count_ == min) count_ = min + 1;  // an empty range still holds one position
    if (redraw) Redraw();
}

BOOL SkinScrollBar::SetPos(int pos, BOOL redraw) {
    pos_ = pos;
    if (pos_ >= count_) pos_ = count_ - 1;
    // The lower bound is tested last, so min_ wins if the two limits ever conflict. With a range
    // of 0..9, SetPos(15) ends at 9.
    if (pos_ < min_) pos_ = min_;
    if (redraw) Redraw();
    return TRUE;
}

int SkinScrollBar::Length() const {
    const plat::Rect c = GetClientRect();
    return orientation_ == kHorizontal ? c.Width() : c.Height();
}

int SkinScrollBar::Thickness() const {
    const plat::Rect c = GetClientRect();
    return orientation_ == kHorizontal ? c.Height() : c.Width();
}

void SkinScrollBar::DrawFace(plat::Dc& dc, const plat::Rect& r) const {
    const bool horizontal = orientation_ == kHorizontal;
    dc.FillSolidRect(plat::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, colours_[kInnerFill]);
    const plat::Point corners[4] = {{r.left, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}};
    // The corners are blended from the pixels already there, which gives a rounded look. The
    // background must therefore be painted before any face.
    for (const plat::Point& p : corners) dc.SetPixel(p.x, p.y, LightenColor(50, dc.GetPixel(p.x, p.y)));
    plat::Pen light(PS_SOLID, 1, colours_[kLightEdge]);
    plat::Pen dark(PS_SOLID, 1, colours_[kDarkEdge]);
    plat::Pen* old = dc.SelectObject(&light);
    Line(dc, r.left + 1, r.top, r.right - 1, r.top);
    Line(dc, r.left, r.top + 1, r.left, r.bottom - 1);
    dc.SelectObject(&dark);
    Line(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
    Line(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom - 1);
    dc.SelectObject(old);
    const plat::Rect in{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    // The gradient stops one pixel short of the edge lines, leaving a ring of kInnerFill visible
    // around it.
    if (!in.IsEmpty()) dc.GradientFillRect(in, colours_[kFaceStart], colours_[kFaceEnd], !horizontal);
}

// Centres a small glyph in the button and draws it as three polylines shifted by a pixel, which
// thickens the chevron. For kLeft in a rectangle from (1,1) to (17,15), cx is 6 and cy is 4, so
// the first stroke runs (9,4), (5,8), (10,13).
void SkinScrollBar::DrawChevron(plat::Dc& dc, const plat::Rect& r, int arrow) const {
    const int bw = r.Width(), bh = r.Height(), l = r.left, t = r.top;
    int cx = 0, cy = 0;
    plat::Point s[3][3];
    switch (arrow) {
        case kLeft:
            cx = l + (bw - 5) / 2, cy = t + (bh - 8) / 2;
            s[0][0] = {cx + 3, cy}, s[0][1] = {cx - 1, cy + 4}, s[0][2] = {cx + 4, cy + 9};
            s[1][0] = {cx + 3, cy + 1}, s[1][1] = {cx, cy + 4}, s[1][2] = {cx + 4, cy + 8};
            s[2][0] = {cx + 4, cy + 1}, s[2][1] = {cx + 1, cy + 4}, s[2][2] = {cx + 5, cy + 8};
            break;
        case kRight:
            cx = l + (bw - 5) / 2 + 1, cy = t + (bh - 8) / 2;
            s[0][0] = {cx + 1, cy}, s[0][1] = {cx + 5, cy + 4}, s[0][2] = {cx, cy + 9};
            s[1][0] = {cx + 1, cy + 1}, s[1][1] = {cx + 4, cy + 4}, s[1][2] = {cx, cy + 8};
            s[2][0] = {cx, cy + 1}, s[2][1] = {cx + 3, cy + 4}, s[2][2] = {cx - 1, cy + 8};
            break;
        case kUp:
            cx = l + (bw - 8) / 2, cy = t + (bh - 5) / 2 - 1;
            s[0][0] = {cx, cy + 4}, s[0][1] = {cx + 4, cy}, s[0][2] = {cx + 9, cy + 5};
            s[1][0] = {cx + 1, cy + 4}, s[1][1] = {cx + 4, cy + 1}, s[1][2] = {cx + 8, cy + 5};
            s[2][0] = {cx + 1, cy + 5}, s[2][1] = {cx + 4, cy + 2}, s[2][2] = {cx + 8, cy + 6};
            break;
        default:
            cx = l + (bw - 8) / 2, cy = t + (bh - 5) / 2 + 1;
            s[0][0] = {cx + 1, cy}, s[0][1] = {cx + 4, cy + 3}, s[0][2] = {cx + 8, cy - 1};
            s[1][0] = {cx + 1, cy + 1}, s[1][1] = {cx + 4, cy + 4}, s[1][2] = {cx + 8, cy};
            s[2][0] = {cx, cy + 1}, s[2][1] = {cx + 4, cy + 5}, s[2][2] = {cx + 9, cy};
            break;
    }
    plat::Pen pen(PS_SOLID, 1, colours_[kGlyph]);
    plat::Pen* old = dc.SelectObject(&pen);
    for (auto& stroke : s) {
        dc.MoveTo(stroke[0]);
        dc.LineTo(stroke[1]);
        dc.LineTo(stroke[2]);
    }
    dc.SelectObject(old);
}

// Four light lines alternate with four dark ones, each dark line one pixel after its light
// partner. On a 40-pixel horizontal thumb the pattern starts (40 - 8) / 2 = 16 pixels in.
void SkinScrollBar::DrawGrip(plat::Dc& dc, const plat::Rect& r) const {
    const int tw = r.Width(), th = r.Height();
    plat::Pen light(PS_SOLID, 1, colours_[kGrip]);
    plat::Pen dark(PS_SOLID, 1, DarkenColor(100, colours_[kGrip]));
    plat::Pen* old = dc.SelectObject(&light);
    if (orientation_ == kHorizontal) {
        const int gx = r.left + Nearest((tw - 8) * 0.5), gy = r.top + Nearest((th - 7) * 0.5);
        for (int i = 0; i < 4; ++i) Line(dc, gx + 2 * i, gy, gx + 2 * i, gy + 6);
        dc.SelectObject(&dark);
        for (int i = 0; i < 4; ++i) Line(dc, gx + 2 * i + 1, gy + 1, gx + 2 * i + 1, gy + 7);
    } else {
        const int gx = r.left + Nearest((tw - 7) * 0.5), gy = r.top + Nearest((th - 8) * 0.5);
        for (int i = 0; i < 4; ++i) Line(dc, gx, gy + 2 * i, gx + 6, gy + 2 * i);
        dc.SelectObject(&dark);
        for (int i = 0; i < 4; ++i) Line(dc, gx, gy + 2 * i + 1, gx + 6, gy + 2 * i + 1);
    }
    dc.SelectObject(old);
}

// Draws at once through GetDC instead of invalidating, so setters and mouse code show their result
// immediately. Without a window or a client area it does nothing, and the layout fields keep their
// values.
void SkinScrollBar::Redraw() {
    if (!IsWindow()) return;
    const plat::Rect client = GetClientRect();
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return;
    const bool horizontal = orientation_ == kHorizontal;
    const int t = Thickness(), L = Length();

    plat::Bitmap off(w, h);
    plat::Dc mem(off);
    plat::Brush frame(colours_[kFrame]);
    mem.FrameRect(client, &frame);
    const plat::Rect inner{1, 1, w - 1, h - 1};
    if (!inner.IsEmpty()) mem.GradientFillRect(inner, colours_[kBackStart], colours_[kBackEnd], !horizontal);

    if (L > 2 * t + 2) {
        const plat::Rect a = horizontal ? plat::Rect{1, 1, t + 1, h - 1} : plat::Rect{1, 1, w - 1, t + 1};
        const plat::Rect b = horizontal ? plat::Rect{w - t - 1, 1, w - 1, h - 1} : plat::Rect{1, h - t - 1, w - 1, h - 1};
        DrawFace(mem, a);
        DrawChevron(mem, a, horizontal ? kLeft : kUp);
        DrawFace(mem, b);
        DrawChevron(mem, b, horizontal ? kRight : kDown);
    }

    // The thumb needs at least two positions and room for its 40-pixel minimum between the arrows.
    // Otherwise none is drawn and the previous step and thumb values remain.
    if (count_ >= 2 && L > 2 * t + 44) {
        const float track = static_cast<float>(L - 2 * t - 2);
        // With length 200, thickness 16 and count_ 10, track is 166, the thumb is raised from 16.6
        // to 40, and a step is 126 / 9 = 14 pixels. Position 3 starts at 42 + 17 = 59; position 9
        // ends at 183, right before the far arrow.
        const float len = std::max(track / static_cast<float>(count_), 40.0f);
        pixelsPerStep_ = (track - len) / static_cast<float>(count_ - 1);
        thumbLength_ = Nearest(len);
        int start = Nearest(pos_ * pixelsPerStep_) + t + 1;
        if (start < t + 1) start = t + 1;
        if (start + thumbLength_ > L - t - 1) start = L - t - 1 - thumbLength_;
        thumb_ = horizontal ? plat::Rect{start, 1, start + thumbLength_, t - 1}
                            : plat::Rect{1, start, t - 1, start + thumbLength_};
        DrawFace(mem, thumb_);
        DrawGrip(mem, thumb_);
    }

    plat::Dc* dc = GetDC();
    if (dc) {
        dc->BitBlt(0, 0, w, h, &mem, 0, 0, SRCCOPY);
        ReleaseDC(dc);
    }
}

void SkinScrollBar::OnPaint() {
    Redraw();
    // Redraw does not go through a paint DC, so the update region must be cleared by hand or
    // WM_PAINT would keep coming.
    ValidateRect(nullptr);
}

BOOL SkinScrollBar::OnEraseBkgnd(plat::Dc&) { return TRUE; }

// Recomputes step and thumb length at each press. For length 200, thickness 16 and count_ 10, the
// arrow zone is 14, track is 170 and a step is 130 / 9, about 14.4 pixels.
void SkinScrollBar::MeasureForMouse() {
    // The mouse code measures its arrow zone two pixels shorter than the painted arrows.
    const int a = Thickness() - 2;
    const float track = static_cast<float>(Length() - 2 * a - 2);
    const float len = std::max(track / static_cast<float>(std::max(count_, 1)), 40.0f);
    pixelsPerStep_ = count_ >= 2 ? (track - len) / static_cast<float>(count_ - 1) : 0.0f;
    thumbLength_ = Nearest(len);
}

// Centres the thumb on the cursor, keeps it within the track and converts its start back to a
// position. With the measures above, a press at 90 puts the start at 70, and 55 / 14.4 rounds to
// position 4.
void SkinScrollBar::ThumbUnderCursor(int along) {
    const int a = Thickness() - 2, L = Length();
    int start = along - thumbLength_ / 2;
    if (start < a + 1) start = a + 1;
    if (start + thumbLength_ > L - a - 1) start = L - a - 1 - thumbLength_;
    // A bar with one position (or a stale zero step) has nowhere else to go.
    if (pixelsPerStep_ > 0.0f)
        pos_ = Nearest((start - a - 1) / static_cast<double>(pixelsPerStep_));
    else
        pos_ = min_;
}

void SkinScrollBar::AfterMouse(int before) {
    const int a = Thickness() - 2;
    if (pos_ > count_ - 1) pos_ = count_ - 1;
    if (pos_ < min_) pos_ = min_;
    const int start = Nearest(pos_ * static_cast<double>(pixelsPerStep_) + a + 1);
    if (orientation_ == kHorizontal) {
        thumb_.left = start;
        thumb_.right = start + thumbLength_;
    } else {
        thumb_.top = start;
        thumb_.bottom = start + thumbLength_;
    }
    if (pos_ != before) {
        // The bar is repainted before the synchronous send, so it already shows the new position
        // while the target handles the message. If Redraw draws a thumb, it also replaces the
        // mouse measures with the painted ones.
        Redraw();
        if (target_) plat::SendMessage(target_, message_, static_cast<WPARAM>(pos_), extra_);
    }
}

bool SkinScrollBar::PreTranslateMessage(plat::Msg& msg) {
    if (msg.hwnd != hwnd()) return plat::Window::PreTranslateMessage(msg);
    // The coordinates are signed, so a captured drag beyond the left or top edge gives negative
    // values, which ThumbUnderCursor clamps to the start.
    const int x = GET_X_LPARAM(msg.lParam), y = GET_Y_LPARAM(msg.lParam);
    const int along = orientation_ == kHorizontal ? x : y;
    switch (msg.message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            const int before = pos_;
            const int a = Thickness() - 2, L = Length();
            MeasureForMouse();
            // With length 200 and thickness 16, presses up to 15 step back, presses above 185 step
            // forward, and everything between grabs the thumb.
            if (along <= a + 1) {
                --pos_;
            } else if (along > L - a - 1) {
                ++pos_;
            } else {
                idle_ = false;
                ThumbUnderCursor(along);
                // Capture keeps the moves and the release coming to this window when the cursor
                // leaves it during a drag.
                SetCapture();
            }
            AfterMouse(before);
            return true;
        }
        case WM_MOUSEMOVE:
            if (!idle_) {
                const int before = pos_;
                ThumbUnderCursor(along);
                AfterMouse(before);
            }
            return true;
        case WM_LBUTTONUP:
            if (!idle_) {
                idle_ = true;
                plat::ReleaseCapture();
            }
            // Unlike presses and moves, the release is not consumed and goes on to normal
            // dispatch.
            return false;
        default:
            return plat::Window::PreTranslateMessage(msg);
    }
}
