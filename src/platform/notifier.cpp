/*
 * A state machine over three window timers moves a window up and down along the bottom right
 * screen edge. Show stores the text and times, then StartTimer picks a period and a tick step.
 * OnTimer changes visible_ on each tick and lets Place turn that height into a window position.
 * The states go Hidden, Appearing, Showing, Hiding and back, and visible_ is what lets a
 * half-finished sinking turn round. The mouse handlers share hot_ with the stay timer and the
 * painting, and a click ends the cycle through Hide.
 */
#include "platform/notifier.h"

#include <algorithm>

#include "platform/dc.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"

namespace plat {
namespace {

constexpr UINT_PTR kTimerAppear = 1;
constexpr UINT_PTR kTimerStay = 2;
constexpr UINT_PTR kTimerHide = 3;
constexpr COLORREF kNoColor = 0xFFFFFFFF;

// The initialiser of a static local runs once per process, so several notifiers can call this and
// the class is registered a single time.
void RegisterClassOnce() {
    static const bool done = [] {
        WindowClass wc;
        wc.name = "qova_notifier";
        wc.cursor = LoadStandardCursor(IDC_HAND);
        return RegisterWindowClass(wc);
    }();
    (void)done;
}

// CreatePointFont takes just size and face, so a base font is made first and its LogFont is
// altered for the style bits. Style 5, for example, gives bold (1) plus underline (4).
void MakeFont(Font& f, std::string_view face, int tenths, int style) {
    Font base;
    base.CreatePointFont(tenths, face);
    LogFont lf = base.GetLogFont();
    if (style & 1) lf.weight = 700;
    lf.italic = (style & 2) ? 1 : 0;
    lf.underline = (style & 4) ? 1 : 0;
    f.CreateFontIndirect(lf);
}

}  // namespace

// Nothing of Qt is touched here: the tip window is a static object made before the
// application exists.
Notifier::Notifier() = default;

Notifier::~Notifier() { DestroyWindow(); }

// Calling again with a live window changes nothing, the owner included. Fonts already set through
// SetTextFont are kept; the defaults fill in only what is not created yet.
bool Notifier::Create(Window* owner) {
    if (IsWindow()) return true;
    RegisterClassOnce();
    if (!fontNormal_.IsCreated()) MakeFont(fontNormal_, "Arial", 90, 0);
    if (!fontSelected_.IsCreated()) MakeFont(fontSelected_, "Arial", 90, 4);
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "qova_notifier", "", WS_POPUP,
                    Rect{sw - skinSize_.cx, sh - skinSize_.cy, sw, sh}, owner);
}

bool Notifier::SetSkin(const Bitmap& skin, COLORREF transparent) {
    if (skin.IsNull()) return false;
    skin_ = skin;
    skinSize_ = skin.GetSize();
    transparent_ = transparent;
    if (IsWindow()) Place();
    return true;
}

bool Notifier::SetSkin(const ResId& bitmap, COLORREF transparent) {
    Bitmap b;
    return b.LoadBitmap(bitmap) && SetSkin(b, transparent);
}

void Notifier::SetTextFont(std::string_view face, int pointTenths, int normalStyle, int selectedStyle) {
    MakeFont(fontNormal_, face, pointTenths, normalStyle);
    MakeFont(fontSelected_, face, pointTenths, selectedStyle);
}

void Notifier::SetTextColor(COLORREF normal, COLORREF selected) {
    colorNormal_ = normal;
    colorSelected_ = selected;
}

void Notifier::SetTextRect(const Rect& r) { textRect_ = r; }

void Notifier::Place() {
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The height is kept at one pixel or more even when visible_ is 0. With a screen 1080 high and
    // 30 pixels risen, the top lands at 1050 and the bottom edge stays put.
    const int h = std::max(visible_, 1);
    SetWindowPos(HWND_TOPMOST, sw - skinSize_.cx, sh - h, skinSize_.cx, h, SWP_NOACTIVATE);
    Invalidate(FALSE);
}

// A timer that moves the window by `pixels` in about totalMs, in steps of step_
// pixels (more per tick when the period would fall below the timer minimum).
void Notifier::StartTimer(DWORD totalMs, int pixels) {
    KillTimer(kTimerAppear);
    KillTimer(kTimerHide);
    // state_ chooses the timer, so callers must set it before calling.
    const UINT_PTR id = state_ == State::Appearing ? kTimerAppear : kTimerHide;
    pixels = std::max(pixels, 1);
    int step = std::max(step_, 1);
    int ticks = std::max(1, pixels / step);
    DWORD period = std::max<DWORD>(1, totalMs / static_cast<DWORD>(ticks));
    // With 500 ms, 100 pixels and step 1, the period would be 5 ms; it becomes 10 ms with 50
    // ticks, and rounding up gives a step of 2 pixels.
    if (period < 10) {
        period = 10;
        ticks = std::max<int>(1, static_cast<int>(totalMs / 10));
        step = (pixels + ticks - 1) / ticks;
    }
    tickStep_ = step;
    SetTimer(id, period);
}

void Notifier::Show(std::string_view text, DWORD appearMs, DWORD stayMs, DWORD hideMs, int step) {
    if (!IsWindow() && !Create()) return;
    text_ = std::string(text);
    appearMs_ = appearMs;
    stayMs_ = stayMs;
    hideMs_ = hideMs;
    step_ = std::max(step, 1);
    switch (state_) {
        case State::Showing:
            SetTimer(kTimerStay, std::max<DWORD>(stayMs_, 10));
            Invalidate(FALSE);
            return;
        // The rise under way keeps its timer and tick step; the new stay and hide times are read
        // later, when OnTimer reaches those phases.
        case State::Appearing: Invalidate(FALSE); return;
        case State::Hidden:
            visible_ = 0;
            // Placed before it is shown, so that the window does not appear at its former height.
            Place();
            ShowWindow(SW_SHOWNOACTIVATE);
            [[fallthrough]];
        case State::Hiding:
            state_ = State::Appearing;
            if (appearMs_ == 0) {
                visible_ = skinSize_.cy;
                Place();
                state_ = State::Showing;
                // StartTimer, which otherwise stops the hide timer, is not called on this path;
                // left running, that timer would sink the window again.
                KillTimer(kTimerHide);
                SetTimer(kTimerStay, std::max<DWORD>(stayMs_, 10));
            } else {
                StartTimer(appearMs_, skinSize_.cy - visible_);
            }
            return;
    }
}

void Notifier::Hide() {
    KillTimer(kTimerAppear);
    KillTimer(kTimerStay);
    KillTimer(kTimerHide);
    state_ = State::Hidden;
    visible_ = 0;
    if (IsWindow()) ShowWindow(SW_HIDE);
}

void Notifier::OnTimer(UINT_PTR id) {
    switch (id) {
        case kTimerAppear:
            // Clamped because the last step can overshoot: 99 + 3 becomes 100 for a skin 100 high.
            visible_ = std::min(skinSize_.cy, visible_ + tickStep_);
            Place();
            if (visible_ >= skinSize_.cy) {
                KillTimer(kTimerAppear);
                state_ = State::Showing;
                SetTimer(kTimerStay, std::max<DWORD>(stayMs_, 10));
            }
            break;
        case kTimerStay:
            // The timer is left running, so the question comes up again after another stay period.
            if (hot_) break;  // stays while the pointer is over it
            KillTimer(kTimerStay);
            state_ = State::Hiding;
            if (hideMs_ == 0) Hide();
            else StartTimer(hideMs_, visible_);
            break;
        case kTimerHide:
            visible_ = std::max(0, visible_ - tickStep_);
            if (visible_ == 0) Hide();
            else Place();
            break;
        default: Window::OnTimer(id);
    }
}

void Notifier::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    if (!dc) return;
    // Drawn at full skin height whatever the window's current height, so the top of the skin shows
    // first and the rest follows as the window grows.
    Rect all{0, 0, skinSize_.cx, skinSize_.cy};
    dc->FillSolidRect(all, GetSysColor(COLOR_INFOBK));
    if (!skin_.IsNull()) {
        if (transparent_ != kNoColor) {
            Dc src(skin_);
            dc->TransparentBlt(0, 0, skinSize_.cx, skinSize_.cy, &src, 0, 0, skinSize_.cx, skinSize_.cy, transparent_);
        } else {
            dc->DrawBitmap(0, 0, skin_);
        }
    } else {
        dc->Draw3dRect(all, GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    }
    Font* old = dc->SelectObject(hot_ ? &fontSelected_ : &fontNormal_);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(hot_ ? colorSelected_ : colorNormal_);
    // DrawText gets a pointer to a copy, since textRect_ also serves as the hit area in
    // OnMouseMove.
    Rect tr = textRect_;
    dc->DrawText(text_, &tr, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    dc->SelectObject(old);
    EndPaint(ps);
}

void Notifier::OnMouseMove(UINT, Point p) {
    // Only the text rectangle counts as hot, not the whole window.
    bool in = textRect_.Contains(p);
    if (in != hot_) {
        hot_ = in;
        TrackMouseLeave();
        Invalidate(FALSE);
    }
}

void Notifier::OnMouseLeave() {
    if (hot_) {
        hot_ = false;
        Invalidate(FALSE);
    }
}

void Notifier::OnLButtonUp(UINT, Point) { Hide(); }

}  // namespace plat
