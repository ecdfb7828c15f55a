/*
 * Draws a gradient progress bar through an off-screen bitmap and runs a small popup around it that
 * a long calculation steps forward and polls for a cancel. The bar keeps its own range and
 * position beside those of the native control, and painting reads only its own copy. In the popup,
 * SetPos feeds the caption and the bar, while PumpMessages lets queued input through so that a
 * click or Escape can reach Cancel. Cancel sets the flag the calculation has to test between
 * steps. A modal popup disables its parent in GoModal and gives it back in OnDestroy.
 */
#include "controls/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/eventloop.h"
#include "platform/sysmetrics.h"

// ---- MemoryDC ----
MemoryDC::MemoryDC(plat::Dc& target) : target_(target) {
    target.GetClipBox(&box_);
    // With an empty clip box or no bitmap, mem_ stays null and dc() hands out the target itself,
    // so callers draw directly and need no check.
    if (box_.IsEmpty() || !bmp_.Create(box_.Width(), box_.Height())) return;
    mem_ = std::make_unique<plat::Dc>(bmp_);
    // Shifts the origin so that callers keep using the target's coordinates: with a clip box
    // starting at (40, 0), drawing at x = 40 lands in bitmap column 0.
    mem_->SetWindowOrg(box_.left, box_.top);
}

MemoryDC::~MemoryDC() {
    if (mem_) {
        // The DC goes first, so the bitmap is no longer selected into it when it is copied to the
        // target.
        mem_.reset();
        target_.DrawBitmap(box_.left, box_.top, bmp_);
    }
}

// ---- PercentProgressCtrl ----
PercentProgressCtrl::PercentProgressCtrl() : back_(plat::GetSysColor(COLOR_BTNFACE)) {}

// Also moves the position back to the lower end. The fields are set even without a window, and the
// native control is told only once it exists.
void PercentProgressCtrl::SetRange32(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    position_ = lower;
    if (IsWindow()) SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void PercentProgressCtrl::SetRange(short lower, short upper) {
    lower_ = lower;
    upper_ = upper;
    position_ = lower;
    if (IsWindow()) SendMessage(PBM_SETRANGE, 0, MAKELPARAM(lower, upper));
}

void PercentProgressCtrl::SetPos(int pos) {
    position_ = pos;
    if (IsWindow()) SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos));
}

void PercentProgressCtrl::SetStep(int step) {
    step_ = step;
    if (IsWindow()) SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step));
}

// The own position is neither clamped nor wrapped; when it reaches upper_ or passes it, PaintTo
// draws the bar empty.
void PercentProgressCtrl::StepIt() {
    position_ += step_;
    if (IsWindow()) SendMessage(PBM_STEPIT);
}

int PercentProgressCtrl::GradientSteps(COLORREF from, COLORREF to) {
    return std::max({std::abs(GetRValue(to) - GetRValue(from)), std::abs(GetGValue(to) - GetGValue(from)),
                     std::abs(GetBValue(to) - GetBValue(from))});
}

void PercentProgressCtrl::PaintTo(plat::Dc& dc) {
    const plat::Rect rc = GetClientRect();
    if (position_ <= lower_ || position_ >= upper_) {
        // Empty and full bars both show nothing.
        dc.FillSolidRect(rc, plat::GetSysColor(COLOR_BTNFACE));
        return;
    }
    const int w = rc.Width();
    // For example, position 50 of 100 in a bar 254 wide ends at 127.
    const double barEnd = static_cast<double>(position_) / upper_ * w;
    {
        MemoryDC mdc(dc);
        plat::Dc& m = mdc.dc();
        const int n = GradientSteps(from_, to_);
        // Equal colours give no steps, and channel() below divides by n, so this case needs its
        // own plain fill.
        if (n == 0) {
            m.FillSolidRect(plat::Rect{0, 0, static_cast<int>(barEnd), rc.Height() + 1}, from_);
            m.FillSolidRect(plat::Rect{static_cast<int>(barEnd), 0, w, rc.Height() + 1}, back_);
        } else {
            auto channel = [&](int a, int b, int i) { return a + i * (b - a) / n; };
            // Each band covers five steps. With the default colours n is 127, so at width 254 the
            // bands are 10 pixels wide.
            for (int i = 0; i < n; i += 5) {
                const plat::Rect band{i * w / n, 0, (i + 5) * w / n, rc.Height() + 1};
                const COLORREF c = RGB(channel(GetRValue(from_), GetRValue(to_), i),
                                       channel(GetGValue(from_), GetGValue(to_), i),
                                       channel(GetBValue(from_), GetBValue(to_), i));
                m.FillSolidRect(band, c);
                // The filled part ends on a band edge: for a bar end of 127 the band from 120 to
                // 130 is the last one, and the background starts at 130.
                if (band.right > barEnd) {
                    m.FillSolidRect(plat::Rect{band.right, 0, w, rc.Height() + 1}, back_);
                    break;
                }
            }
        }
        if (showPercent_) {
            char text[32];
            std::snprintf(text, sizeof text, "%.0f%%", position_ * 100.0 / upper_);
            m.SelectObject(const_cast<plat::Font*>(GetFont()));
            m.SetBkMode(TRANSPARENT);
            m.SetTextColor(text_);
            plat::Rect tr = rc;
            m.DrawText(text, &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
}

void PercentProgressCtrl::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    PaintTo(*dc);
    EndPaint(ps);
}

// ---- CCancelProgressWnd ----
namespace {
constexpr const char* kCancelProgressClass = "QOVA_CancelProgress";
constexpr const char* kCancelText = " 取消 ";
}  // namespace

CCancelProgressWnd::CCancelProgressWnd(plat::Window* parent, const char* title, BOOL smooth) {
    // Set before Create, which replaces the title only when it is given a non-null one. The result
    // of Create is not kept here; IsWindow() tells whether there is a window.
    title_ = title ? title : "";
    Create(parent, title, smooth);
}

CCancelProgressWnd::~CCancelProgressWnd() {
    // Done while this class is still alive, so that OnDestroy below runs; from the base destructor
    // the virtual call would no longer reach it.
    if (IsWindow()) DestroyWindow();
}

BOOL CCancelProgressWnd::Create(plat::Window* parent, const char* title, BOOL smooth) {
    plat::WindowClass wc;
    wc.name = kCancelProgressClass;
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.cursor = plat::LoadStandardCursor(IDC_APPSTARTING);
    wc.hasBackground = true;
    wc.background = plat::GetSysColor(COLOR_BTNFACE);
    plat::RegisterWindowClass(wc);
    font_ = *plat::Font::Stock(DEFAULT_GUI_FONT);
    main_ = parent;
    if (title) title_ = title;
    // The size is provisional, since LayoutWindow sets the real one. Without WS_VISIBLE the popup
    // stays hidden until SetPos shows it.
    if (!CreateEx(WS_EX_DLGMODALFRAME, kCancelProgressClass, title_, WS_POPUP | WS_CAPTION,
                  plat::Rect{0, 0, 200, 130}, parent))
        return FALSE;
    if (!message_.Create("", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX, plat::Rect{}, this,
                         kMessageId))
        return FALSE;
    if (!bar_.Create(WS_CHILD | WS_VISIBLE | (smooth ? PBS_SMOOTH : 0), plat::Rect{}, this, kBarId)) return FALSE;
    if (!button_.Create(kCancelText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, plat::Rect{}, this,
                        kCancelId))
        return FALSE;
    message_.SetFont(&font_);
    button_.SetFont(&font_);
    LayoutWindow(lines_, 210);
    // Centred on the parent (or the screen).
    const plat::Rect pr = parent ? parent->GetWindowRect() : plat::WorkArea();
    const plat::Rect wr = GetWindowRect();
    MoveWindow(pr.left + (pr.Width() - wr.Width()) / 2, pr.top + (pr.Height() - wr.Height()) / 2, wr.Width(),
               wr.Height());
    return TRUE;
}

// Measures a message area of the given number of lines and places the rest from it. Width 210 puts
// the message at 10 to 220, the button's right edge at 220 and the client width at 230.
void CCancelProgressWnd::LayoutWindow(int lines, int width) {
    plat::Dc measure;
    measure.SelectObject(&font_);
    std::string ms;
    for (int i = 0; i < lines; ++i) ms += i ? "\nM" : "M";
    plat::Rect msg{10, 10, width - 20, 120};
    measure.DrawText(ms, &msg, DT_CALCRECT);
    msg.right = msg.left + width;
    const plat::Size bs = measure.GetTextExtent(std::string(kCancelText) + "  ");
    const int bw = bs.cx + 5 * plat::GetSystemMetrics(SM_CXEDGE);
    const int bh = bs.cy + 4 * plat::GetSystemMetrics(SM_CYEDGE);
    const plat::Rect btn{msg.right - bw, msg.bottom + 10, msg.right, msg.bottom + 10 + bh};
    const int edge = plat::GetSystemMetrics(SM_CYEDGE);
    const plat::Rect bar{msg.left, btn.top + edge, btn.left - 10, btn.bottom - edge};
    message_.MoveWindow(msg);
    bar_.MoveWindow(bar);
    button_.MoveWindow(btn);
    // Client area W + 20 wide, ending 10 pixels below the button.
    const plat::Rect wr = GetWindowRect();
    const plat::Rect cr = GetClientRect();
    // MoveWindow takes the outer size, so the frame and caption are added to the wanted client
    // size.
    const int ncx = wr.Width() - cr.Width(), ncy = wr.Height() - cr.Height();
    const plat::Rect at = GetRectInParent();
    MoveWindow(at.left, at.top, width + 20 + ncx, btn.bottom + 10 + ncy);
}

void CCancelProgressWnd::Show(bool show) {
    if (show) {
        ModifyStyle(0, WS_VISIBLE);
        ShowWindow(SW_SHOWNA);
        // Paints at once, because the calling calculation may not handle messages for a while.
        RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME);
    } else {
        ShowWindow(SW_HIDE);
        ModifyStyle(WS_VISIBLE, 0);
    }
}

// Builds the window again if it has been destroyed, with the parent remembered by Create. The
// parent stays disabled until OnDestroy.
BOOL CCancelProgressWnd::GoModal(const char* title, BOOL smooth) {
    if (!IsWindow() && !Create(main_, title, smooth)) return FALSE;
    if (main_) main_->EnableWindow(false);
    EnableWindow(true);
    modal_ = TRUE;
    return TRUE;
}

void CCancelProgressWnd::SetRange(int lower, int upper, int step) {
    lower_ = lower;
    upper_ = upper;
    step_ = step;
    if (IsWindow()) {
        bar_.SetRange32(lower, upper);
        bar_.SetStep(step);
    }
}

int CCancelProgressWnd::SetStep(int step) {
    const int old = step_;
    step_ = step;
    if (IsWindow()) bar_.SetStep(step);
    return old;
}

int CCancelProgressWnd::SetPos(int pos) {
    if (!IsWindow()) return position_;
    Show(true);
    position_ = pos;
    // The wide product keeps large positions from overflowing int, and an empty range counts as 0.
    // With a range of 0 to 200, position 30 gives 15.
    const int percent = upper_ > lower_ ? static_cast<int>(static_cast<long long>(pos) * 100 / (upper_ - lower_)) : 0;
    // The caption is rewritten only when the whole percentage changes, not on every call.
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        char caption[600];
        std::snprintf(caption, sizeof caption, "%s [%d%%]", title_.c_str(), percent);
        SetWindowText(caption);
    }
    // Asks the native control, not the bar's own GetPos, and must do so before the new position is
    // set.
    const int previous = bar_.plat::Progress::GetPos();
    bar_.SetPos(pos);
    return previous;
}

int CCancelProgressWnd::StepIt() {
    if (!IsWindow()) return position_;
    // Goes through SetPos so that the caption follows and the popup is shown.
    return SetPos(position_ + step_);
}

void CCancelProgressWnd::SetText(const char* format, ...) {
    if (!IsWindow()) return;
    char text[512];
    va_list args;
    va_start(args, format);
    // Text beyond 511 bytes is cut off.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    message_.SetWindowText(text);
}

// Leaves a modeless popup hidden but alive, and a later SetPos would show it again, so the caller
// must stop once the flag is set. A modal one is closed, which leads to OnDestroy.
void CCancelProgressWnd::Cancel() {
    cancelled = TRUE;
    if (main_ && main_->IsWindow()) main_->SetActiveWindow();
    Show(false);
    if (modal_) SendMessage(WM_CLOSE);
}

void CCancelProgressWnd::PumpMessages(BOOL escapeCancels) {
    if (!IsWindow()) return;
    if (modal_ && plat::GetFocus() != this) SetFocus();
    if (cancelled) return;
    plat::EventLoop& loop = plat::EventLoop::Get();
    // Cancel can destroy the button while messages are still being pumped, so the hook tests this
    // saved handle before asking for the button's rectangle.
    const HWND buttonHwnd = button_.GetSafeHwnd();
    const int hook = loop.AddPreTranslateHook([this, escapeCancels, buttonHwnd](plat::Msg& m) {
        if (cancelled) return false;
        if (escapeCancels && m.message == WM_CHAR && m.wParam == VK_ESCAPE) {
            Cancel();
            return true;
        }
        if (modal_ && m.message == WM_LBUTTONUP && plat::IsWindow(buttonHwnd) &&
            button_.GetWindowRect().Contains(m.pt)) {
            Cancel();
            return true;
        }
        return false;
    });
    loop.PumpMessages();  // a quit stays posted for the outer loop
    // The hook captures this and must not outlive the call.
    loop.RemovePreTranslateHook(hook);
}

BOOL CCancelProgressWnd::OnEraseBkgnd(plat::Dc& dc) {
    plat::Rect box;
    dc.GetClipBox(&box);
    dc.FillSolidRect(box, plat::GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

BOOL CCancelProgressWnd::OnCommand(WPARAM wp, LPARAM lp) {
    if (LOWORD(wp) == kCancelId) {
        Cancel();
        return TRUE;
    }
    return plat::Window::OnCommand(wp, lp);
}

void CCancelProgressWnd::OnDestroy() {
    if (modal_ && main_ && main_->IsWindow()) {
        // Enabled before it is activated, since a disabled window takes no input.
        main_->EnableWindow(true);
        main_->SetActiveWindow();
    }
    plat::Window::OnDestroy();
}
