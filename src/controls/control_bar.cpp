/*
 * Implements a control bar that can be docked at the four sides of a frame or float, with a
 * caption strip of small buttons and an edge for resizing. Buttons and double clicks arrive as
 * commands in RunCommand, which changes the stored sizes or the docking. The sizes take effect
 * when the frame lays out again and asks CalcDynamicLayout. Dragging the edge ends in the same
 * way: StopTracking stores a new thickness and requests a layout. The dock side decides where the
 * edge, the strip and the buttons go, so they are worked out again after each position change.
 */
#include "controls/control_bar.h"

#include <algorithm>
#include <string>

#include "controls/gdi_helper.h"
#include "controls/sidebar_hooks.h"
#include "core/globals.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/profile.h"
#include "platform/sysmetrics.h"

PLAT_IMPLEMENT_DYNAMIC(CMyControlBar, plat::ControlBar)

namespace {
// One flag for all bars: the floating state is restored at the first paint only.
bool g_firstPaintDone = false;

// Ids, tips and icons are read with the same index, so the tables must stay in step. Image 2 is
// missing from the icon table because LayoutButtons gives it to the second button on a horizontal
// dock.
constexpr UINT kButtonIds[CMyControlBar::kButtons] = {ID_BAR_HIDE, ID_BAR_FLOAT,    ID_BAR_THIRD,   ID_BAR_TWO_THIRDS,
                                                      ID_BAR_FULL, ID_BAR_BACK,     ID_BAR_FORWARD, ID_BAR_HOME};
constexpr const char* kButtonTips[CMyControlBar::kButtons] = {"隐藏",  "浮动", "1/3整屏", "2/3整屏",
                                                              "整屏", "后退", "前进",    "回到主页"};
// Icons of the buttons after the first two.
constexpr int kExtraIcon[CMyControlBar::kButtons] = {0, 1, 3, 4, 5, 6, 7, 8};

// No separator is added, so g_HomePath has to end with one.
std::string UserIni() { return g_HomePath + "user.ini"; }

void EnsureBarClass() {
    if (plat::FindWindowClass(kControlBarClass)) return;
    plat::WindowClass wc;
    wc.name = kControlBarClass;
    // Without CS_DBLCLKS Windows sends no double click messages, and OnLButtonDblClk could not
    // toggle floating.
    wc.style = CS_DBLCLKS;
    wc.cursor = plat::LoadStandardCursor(IDC_ARROW);
    wc.hasBackground = true;
    wc.background = plat::GetSysColor(COLOR_BTNFACE);
    plat::RegisterWindowClass(wc);
}
}  // namespace

int CaptionButtonIndex(UINT id) {
    for (int i = 0; i < CMyControlBar::kButtons; ++i)
        if (kButtonIds[i] == id) return i;
    return -1;
}

// Lets the next bar that paints with rememberFloating_ set restore the floating state once more.
void CMyControlBar::ResetFirstPaint() { g_firstPaintDone = false; }

CMyControlBar::CMyControlBar() {
    const bool large = GetSideBarSettings().largeFloatSize != 0;
    floatSize_ = large ? plat::Size{1000, 446} : plat::Size{900, 386};
    horzSize_ = plat::Size{200, 200};
    vertSize_ = plat::Size{200, 200};
    EnsureBarClass();
}

CMyControlBar::~CMyControlBar() {
    owned_.reset();
    // Without a user folder there is no user.ini to keep it in (never the working folder).
    if (rememberFloating_ && !g_HomePath.empty()) {
        // The floating state is read before the window is destroyed below. If the window has
        // already gone, the value saved at WM_DESTROY is used.
        const bool floating = IsWindow() ? IsFloating() != FALSE : wasFloating_ != FALSE;
        plat::WriteProfileString(UserIni(), "Other", "RestFloat", floating ? "1" : "0");
    }
    if (tip_.IsWindow()) tip_.DestroyWindow();
    for (CMyButton& b : buttons_)
        if (b.IsWindow()) b.DestroyWindow();
    if (IsWindow()) DestroyWindow();
}

// The window starts with an empty rectangle and gets its real size from the frame's layout. Of the
// style, only WS_CHILD and WS_VISIBLE reach the window itself; the bar's own bits are kept in
// barStyle_.
BOOL CMyControlBar::Create(plat::Window* parent, UINT id, const char* title, int width, int height, DWORD style) {
    if (!parent) return FALSE;
    barStyle_ = style & 0x40FFFF;
    // For a bar docked at the top or bottom horzSize_.cy is the thickness, for one at the left or
    // right vertSize_.cx. These two are what dragging and the size commands change.
    horzSize_.cx = width;
    vertSize_.cx = width;
    horzSize_.cy = height;
    vertSize_.cy = height;
    if (auto* f = dynamic_cast<plat::FrameWnd*>(parent)) SetDockingFrame(f);
    return CreateEx(0, kControlBarClass, title ? title : "", style & (WS_CHILD | WS_VISIBLE), plat::Rect{}, parent,
                    id)
               ? TRUE
               : FALSE;
}

// The first two options are read in OnCreate and must be set before Create to affect the buttons.
// rememberFloating_ is read later, at painting and in the destructor.
void CMyControlBar::SetOptions(BOOL flatHideAndFloat, BOOL extraButtons, BOOL rememberFloating) {
    flatHideAndFloat_ = flatHideAndFloat;
    extraButtons_ = extraButtons;
    rememberFloating_ = rememberFloating;
}

// Only the pointer is kept. The list must be set before Create, or no buttons are made, and must
// outlive its use here, because LayoutButtons extracts icons from it again.
const plat::ImageList* CMyControlBar::SetMenuImageList(const plat::ImageList* list) {
    const plat::ImageList* old = images_;
    images_ = list;
    return old;
}

UINT CMyControlBar::CurrentDockId() const { return GetDockBarId(); }

BOOL CMyControlBar::IsHorzDocked() const {
    const UINT id = CurrentDockId();
    return id == IDW_DOCKBAR_TOP || id == IDW_DOCKBAR_BOTTOM;
}

BOOL CMyControlBar::IsVertDocked() const {
    const UINT id = CurrentDockId();
    return id == IDW_DOCKBAR_LEFT || id == IDW_DOCKBAR_RIGHT;
}

// Anything but the four dock sides counts as floating, including a bar that has not been docked
// yet.
BOOL CMyControlBar::IsFloating() const { return !IsHorzDocked() && !IsVertDocked(); }

CMyButton* CMyControlBar::CaptionButton(UINT id) {
    const int i = CaptionButtonIndex(id);
    return i >= 0 && buttons_[static_cast<size_t>(i)].IsWindow() ? &buttons_[static_cast<size_t>(i)] : nullptr;
}

// Switching full size off goes to the one-third size, not to the size the bar had before.
void CMyControlBar::SetFullSize(BOOL full) { RunCommand(full ? ID_BAR_FULL : ID_BAR_THIRD); }

// The full size is computed from the frame's client area at the time of the command, so it has to
// be run again after the frame has changed size.
void CMyControlBar::ReapplyFullSize() {
    if (fullSize_) RunCommand(ID_BAR_FULL);
}

// Posted, so the bar changes size only after the message now being handled is done.
void CMyControlBar::PostShrinkToThird() { PostMessage(WM_COMMAND, ID_BAR_THIRD, 0); }

// ---- Sizes asked by the frame ----

plat::Size CMyControlBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    // A stretched bar asks for 32767, more than any frame offers. Otherwise the length comes from
    // the top dock bar for both horizontal docks and from the left one for both vertical docks,
    // plus 4: a top dock bar 800 wide gives 804. Without that dock bar the stored length is used.
    plat::FrameWnd* f = Frame();
    if (horz) {
        int len = horzSize_.cx;
        if (stretch)
            len = 32767;
        else if (plat::DockBar* top = f ? f->GetDockBar(IDW_DOCKBAR_TOP) : nullptr)
            len = top->GetWindowRect().Width() + 4;
        return plat::Size{len, horzSize_.cy};
    }
    int len = vertSize_.cy;
    if (stretch)
        len = 32767;
    else if (plat::DockBar* left = f ? f->GetDockBar(IDW_DOCKBAR_LEFT) : nullptr)
        len = left->GetWindowRect().Height() + 4;
    return plat::Size{vertSize_.cx, len};
}

// The docked modes come first and use the fixed layout. For a floating bar LM_MRUWIDTH returns the
// last size, LM_COMMIT stores a new width and LM_LENGTHY takes length as a height and stores it.
// Without these flags length is a trial width, answered but not stored.
plat::Size CMyControlBar::CalcDynamicLayout(int length, DWORD mode) {
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
        const plat::Size s = CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
        // Another pass once the docked size has changed; asking on every pass would
        // keep the event loop laying out for ever.
        if (length == -1 && s != lastDocked_) {
            lastDocked_ = s;
            if (plat::FrameWnd* f = Frame()) f->DelayRecalcLayout();
        }
        return s;
    }
    if (mode & LM_MRUWIDTH) return floatSize_;
    if (mode & LM_COMMIT) {
        floatSize_.cx = length;
        return floatSize_;
    }
    if (mode & LM_LENGTHY) {
        floatSize_.cy = std::max(length, minHeight_);
        return floatSize_;
    }
    return plat::Size{std::max(length, minWidth_), floatSize_.cy};
}

// ---- Creation and the caption buttons ----

int CMyControlBar::OnCreate(plat::CreateParams& cp) {
    if (plat::ControlBar::OnCreate(cp) == -1) return -1;
    // A bar without the caption option or without an image list is still created, just with no
    // buttons.
    if (!captionButtons_ || !images_) return 0;
    const int count = extraButtons_ ? kButtons : 2;
    for (int i = 0; i < count; ++i) {
        CMyButton& b = buttons_[static_cast<size_t>(i)];
        // The buttons start with empty rectangles; LayoutButtons places them once the dock side is
        // known. A button that cannot be made fails the creation of the whole bar.
        if (!b.Create("", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, plat::Rect{}, this, kButtonIds[i]))
            return -1;
        b.SetIcon(images_->ExtractIcon(kExtraIcon[i]), 13, 13);
        if (i < 2 && !flatHideAndFloat_) b.SetFlat(0);
    }
    buttonsMade_ = TRUE;
    // Tips are optional: if the tip window cannot be made, the bar still works.
    if (tip_.Create(this)) {
        for (int i = 0; i < count; ++i) tip_.AddTool(&buttons_[static_cast<size_t>(i)], kButtonTips[i]);
        tip_.Activate(true);
    }
    return 0;
}

bool CMyControlBar::PreTranslateMessage(plat::Msg& msg) {
    // Mouse messages for the buttons go to the buttons, so the tip window has to be shown them
    // here, before they are dispatched.
    if (buttonsMade_ && tip_.IsWindow()) tip_.RelayEvent(msg);
    return plat::ControlBar::PreTranslateMessage(msg);
}

// On a horizontal dock the strip runs down one side and the buttons stack downwards. With
// captionAtRight_ and a client area 600 wide, the hide button takes x 588 to 600 and y 0 to 12,
// and each further button sits kStrip lower. A floating bar shows none of them.
void CMyControlBar::LayoutButtons() {
    if (!captionStrip_ || !captionButtons_ || !images_ || !buttonsMade_) return;
    if (IsFloating()) {
        for (CMyButton& b : buttons_)
            if (b.IsWindow()) b.ShowWindow(SW_HIDE);
        return;
    }
    const plat::Rect rc = GetClientRect();
    const bool horz = IsHorzDocked();
    plat::Rect close;
    if (horz)
        close = captionAtRight_ ? plat::Rect{rc.right - 12, rc.top, rc.right, rc.top + 12}
                                : plat::Rect{rc.left, rc.top, rc.left + 12, rc.top + 12};
    else
        close = plat::Rect{rc.right - 26, rc.top + 1, rc.right - 14, rc.top + 13};
    const int dx = horz ? 0 : kStrip, dy = horz ? kStrip : 0;
    for (int i = 0; i < kButtons; ++i) {
        CMyButton& b = buttons_[static_cast<size_t>(i)];
        if (!b.IsWindow()) continue;
        plat::Rect r = close;
        r.Offset(dx * i, dy * i);
        b.MoveWindow(r);
        if (i == 1) {
            // The float button is shown on horizontal docks only; on a vertical dock a double
            // click on the bar still floats it.
            b.SetIcon(images_->ExtractIcon(horz ? 2 : 1), 13, 13);
            b.ShowWindow(horz ? SW_SHOW : SW_HIDE);
        } else {
            b.ShowWindow(SW_SHOW);
        }
    }
}

void CMyControlBar::OnWindowPosChanged(plat::WindowPos& pos) {
    plat::ControlBar::OnWindowPosChanged(pos);
    plat::Window* parent = GetParent();
    // The parent's id tells a dock bar from a floating frame. lastDockId_ changes only while
    // docked, so a floating bar still knows which side to return to.
    dockBarId_ = parent && plat::DockBar::IsDockBarId(parent->GetDlgCtrlID()) ? parent->GetDlgCtrlID() : 0;
    if (dockBarId_) lastDockId_ = dockBarId_;
    if (!reentry_) {
        reentry_ = TRUE;
        // SWP_FRAMECHANGED makes Windows ask for the non-client size again, as the sizing edge
        // changes sides with the dock. The call comes back into this handler, and reentry_ stops
        // it from repeating without end.
        SetWindowPos(nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        reentry_ = FALSE;
    }
    LayoutButtons();
}

// ---- Non-client area and the sizing edge ----

UINT CMyControlBar::EdgeSide() const {
    // The edge lies on the side facing the middle of the frame: a bar at the top is resized at its
    // bottom. Floating bars get 0 and so no edge.
    switch (CurrentDockId()) {
        case IDW_DOCKBAR_TOP: return CBRS_BORDER_BOTTOM;
        case IDW_DOCKBAR_LEFT: return CBRS_BORDER_RIGHT;
        case IDW_DOCKBAR_RIGHT: return CBRS_BORDER_LEFT;
        case IDW_DOCKBAR_BOTTOM: return CBRS_BORDER_TOP;
        default: return 0;
    }
}

// Takes a one pixel border and the sizing edge off the client area. With an edgeWidth_ of 4, a 600
// by 100 bar docked at the top of its parent gets client rows 1 to 94 and the edge in rows 95 to
// 99. The proposed rectangle is in the parent's coordinates, while edge_ counts from the bar's own
// corner, as OnNcPaint and OnNcHitTest expect.
void CMyControlBar::OnNcCalcSize(BOOL, plat::NcCalcSizeParams& params) {
    plat::Rect& r = params.rgrc[0];
    const int w = r.Width(), h = r.Height();
    const UINT side = EdgeSide();
    plat::Rect edge{1, 1, w - 1, h - 1};
    r.Inflate(-1, -1);
    const int e = edgeWidth_ + 1;
    switch (side) {
        case CBRS_BORDER_BOTTOM: r.bottom -= e, edge.top = edge.bottom - edgeWidth_; break;
        case CBRS_BORDER_RIGHT: r.right -= e, edge.left = edge.right - edgeWidth_; break;
        case CBRS_BORDER_LEFT: r.left += e, edge.right = edge.left + edgeWidth_; break;
        case CBRS_BORDER_TOP: r.top += e, edge.bottom = edge.top + edgeWidth_; break;
        default: edge = plat::Rect{}; break;
    }
    // A bar smaller than its borders gets an empty client area instead of an inverted one.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    edge_ = edge;
    barStyle_ &= ~static_cast<DWORD>(side);
}

void CMyControlBar::OnNcPaint() {
    plat::Dc* dc = GetWindowDC();
    const plat::Rect wr = GetWindowRect();
    const plat::Rect all{0, 0, wr.Width(), wr.Height()};
    const plat::Point off = ClientOffset();
    const plat::Rect client{off.x, off.y, off.x + GetClientRect().Width(), off.y + GetClientRect().Height()};
    const COLORREF face = plat::GetSysColor(COLOR_BTNFACE);
    // Four bands around the client area are filled instead of the whole window, so the bar's
    // contents are not overpainted.
    dc->FillSolidRect(plat::Rect{all.left, all.top, all.right, client.top}, face);
    dc->FillSolidRect(plat::Rect{all.left, client.bottom, all.right, all.bottom}, face);
    dc->FillSolidRect(plat::Rect{all.left, client.top, client.left, client.bottom}, face);
    dc->FillSolidRect(plat::Rect{client.right, client.top, all.right, client.bottom}, face);
    plat::Rect borders = all;
    DrawBorders(*dc, borders);
    if (!edge_.IsEmpty())
        dc->Draw3dRect(edge_, plat::GetSysColor(COLOR_BTNHIGHLIGHT), plat::GetSysColor(COLOR_BTNSHADOW));
    ReleaseDC(dc);
}

LRESULT CMyControlBar::OnNcHitTest(plat::Point screen) {
    if (IsFloating()) return plat::ControlBar::OnNcHitTest(screen);
    const plat::Rect wr = GetWindowRect();
    if (!wr.Contains(screen)) return HTNOWHERE;
    const plat::Point p{screen.x - wr.left, screen.y - wr.top};
    // When docked, whatever is not the edge counts as client area, the thin border included, so
    // the system's own moving and sizing never starts there.
    return edge_.Contains(p) ? HTSIZE : HTCLIENT;
}

BOOL CMyControlBar::OnSetCursor(plat::Window* w, UINT hitTest, UINT message) {
    if (hitTest == static_cast<UINT>(HTSIZE) && !tracking_) {
        plat::SetCursor(plat::LoadStandardCursor(IsHorzDocked() ? IDC_SIZENS : IDC_SIZEWE));
        return TRUE;
    }
    return plat::ControlBar::OnSetCursor(w, hitTest, message);
}

// Inverts the pixels under the tracker, so a second call at the same place restores them. Each
// move therefore needs one call before tracker_ changes and one after. tracker_ is in screen
// coordinates and the DC starts at the frame's corner, hence the subtraction.
void CMyControlBar::InvertTracker() {
    plat::FrameWnd* f = Frame();
    if (!f || tracker_.IsEmpty()) return;
    plat::Dc* dc = f->GetWindowDC();
    plat::Brush halftone;
    halftone.CreateHalftoneBrush();
    plat::Brush* old = dc->SelectObject(&halftone);
    const plat::Rect fw = f->GetWindowRect();
    dc->PatBlt(tracker_.left - fw.left, tracker_.top - fw.top, tracker_.Width(), tracker_.Height(), PATINVERT);
    dc->SelectObject(old);
    f->ReleaseDC(dc);
}

void CMyControlBar::OnNcLButtonDown(UINT hit, plat::Point p) {
    if (hit != static_cast<UINT>(HTSIZE) || IsFloating() || tracking_) {
        plat::ControlBar::OnNcLButtonDown(hit, p);
        return;
    }
    // The edge is only a few pixels thick; the capture keeps moves and the release coming here
    // once the pointer has left it.
    SetCapture();
    // Pending painting is finished before updates are locked. Painting during the drag would spoil
    // the inverted bar, as the second inversion would no longer restore what was there.
    RedrawWindow(nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    if (plat::FrameWnd* f = Frame()) f->LockWindowUpdate();
    tracking_ = TRUE;
    const plat::Rect wr = GetWindowRect();
    tracker_ = edge_;
    tracker_.Offset(wr.left, wr.top);
    if (IsVertDocked()) tracker_.bottom -= 4;
    // Start and end are both measured at the tracker's centre, so where on the edge the user took
    // hold does not affect the new size.
    dragStart_ = plat::Point{(tracker_.left + tracker_.right) / 2, (tracker_.top + tracker_.bottom) / 2};
    sizeBefore_ = IsHorzDocked() ? horzSize_.cy : vertSize_.cx;
    InvertTracker();
}

void CMyControlBar::OnMouseMove(UINT flags, plat::Point p) {
    if (!tracking_) {
        plat::ControlBar::OnMouseMove(flags, p);
        return;
    }
    ClientToScreen(p);
    p.x += 1;
    p.y += 1;
    const UINT id = CurrentDockId();
    if (id == IDW_DOCKBAR_RIGHT) p.x += edgeWidth_;
    if (id == IDW_DOCKBAR_BOTTOM) p.y += edgeWidth_;
    InvertTracker();
    const plat::Point c{(tracker_.left + tracker_.right) / 2, (tracker_.top + tracker_.bottom) / 2};
    // The tracker follows the pointer along one axis only: with its centre at y 300 and the
    // adjusted pointer at 320, a horizontal bar's tracker moves down 20 and never sideways.
    if (IsHorzDocked())
        tracker_.Offset(0, p.y - c.y);
    else
        tracker_.Offset(p.x - c.x, 0);
    InvertTracker();
}

void CMyControlBar::OnLButtonUp(UINT flags, plat::Point p) {
    if (tracking_)
        StopTracking(true);
    else
        plat::ControlBar::OnLButtonUp(flags, p);
}

void CMyControlBar::OnCaptureChanged(plat::Window* next) {
    // Losing the capture to another window cancels the drag and leaves the size unchanged.
    if (tracking_ && next != this) StopTracking(false);
    plat::ControlBar::OnCaptureChanged(next);
}

void CMyControlBar::StopTracking(bool accept) {
    InvertTracker();
    plat::Window::UnlockWindowUpdate();
    // Must be cleared before ReleaseCapture, which calls OnCaptureChanged at once. With tracking_
    // still set, that would enter here again and draw the tracker back onto the screen.
    tracking_ = FALSE;
    if (plat::GetCapture() == this) plat::ReleaseCapture();
    if (!accept) return;
    const plat::Point c{(tracker_.left + tracker_.right) / 2, (tracker_.top + tracker_.bottom) / 2};
    const int dx = c.x - dragStart_.x, dy = c.y - dragStart_.y;
    plat::FrameWnd* f = Frame();
    const plat::Rect fc = f ? f->GetClientRect() : plat::Rect{};
    switch (CurrentDockId()) {
        case IDW_DOCKBAR_TOP:
            // Moving the edge towards the middle of the frame makes the bar thicker: from 200, 30
            // down gives 230 at the top, and 30 up (dy is -30) gives 230 at the bottom. The limit
            // is the frame's client height plus the old size. The inner std::max keeps it from
            // falling below the minimum, which std::clamp does not allow.
            horzSize_.cy = std::clamp(sizeBefore_ + dy, minHeight_, std::max(minHeight_, fc.Height() + sizeBefore_));
            break;
        case IDW_DOCKBAR_BOTTOM:
            horzSize_.cy = std::clamp(sizeBefore_ - dy, minHeight_, std::max(minHeight_, fc.Height() + sizeBefore_));
            break;
        case IDW_DOCKBAR_LEFT:
            vertSize_.cx = std::clamp(sizeBefore_ + dx, minWidth_, std::max(minWidth_, fc.Width() + sizeBefore_));
            break;
        case IDW_DOCKBAR_RIGHT:
            vertSize_.cx = std::clamp(sizeBefore_ - dx, minWidth_, std::max(minWidth_, fc.Width() + sizeBefore_));
            break;
        default: break;
    }
    if (f) f->DelayRecalcLayout();
}

// ---- Client area ----

void CMyControlBar::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    // The strip and its gradient belong to docked bars; a floating one paints nothing of its own
    // here.
    if (!IsFloating() && captionStrip_) {
        const plat::Rect rc = GetClientRect();
        const COLORREF face = plat::GetSysColor(COLOR_BTNFACE);
        if (IsHorzDocked()) {
            const plat::Rect strip = captionAtRight_ ? plat::Rect{rc.right - kStrip, rc.top, rc.right, rc.bottom}
                                                     : plat::Rect{rc.left, rc.top, rc.left + kStrip, rc.bottom};
            dc->FillSolidRect(strip, face);
        } else {
            const plat::Rect strip{rc.left, rc.top, rc.right, rc.top + kStrip};
            g_GdiHelper.GradientFillRect(dc, &strip, 0xDCDCDC, 0xA8A8A8, FALSE);
            dc->FillSolidRect(plat::Rect{rc.left, rc.top, rc.left + 2, rc.bottom}, face);
        }
    }
    EndPaint(ps);
    // The flag is set whatever the file says, so only the first such bar to paint looks at the
    // setting. The command is posted because floating must not happen inside the paint handler. It
    // is a toggle, so it counts on the bar being docked at this point.
    if (rememberFloating_ && !g_firstPaintDone) {
        g_firstPaintDone = true;
        if (plat::GetProfileInt(UserIni(), "Other", "RestFloat", 0) != 0) PostMessage(WM_COMMAND, ID_BAR_FLOAT, 0);
    }
}

BOOL CMyControlBar::OnEraseBkgnd(plat::Dc& dc) {
    if (stripShown_) return plat::ControlBar::OnEraseBkgnd(dc);
    // Reports the background as erased without filling it, which avoids flicker.
    return TRUE;
}

void CMyControlBar::OnLButtonDown(UINT flags, plat::Point p) {
    // The bar is never dragged by its body once it has been docked.
    if (GetDockBar() || lastDockId_) return;
    plat::ControlBar::OnLButtonDown(flags, p);
}

void CMyControlBar::OnLButtonDblClk(UINT, plat::Point) { PostMessage(WM_COMMAND, ID_BAR_FLOAT, 0); }

LRESULT CMyControlBar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        // Remembered for the destructor, which may run after the window is gone.
        wasFloating_ = IsFloating();
    }
    return plat::ControlBar::WindowProc(msg, wp, lp);
}

// ---- Commands ----

BOOL CMyControlBar::OnNavigationCommand(UINT) { return FALSE; }
// With this version back, forward and home stay disabled, because OnUpdateCmdUI asks here.
BOOL CMyControlBar::IsNavigationEnabled(UINT) const { return FALSE; }

BOOL CMyControlBar::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = LOWORD(wp);
    // The range tests rely on the ids being consecutive, in the order hide, float, third, two
    // thirds, full and then back, forward, home.
    if (id >= ID_BAR_HIDE && id <= ID_BAR_FULL) {
        RunCommand(id);
        return TRUE;
    }
    if (id >= ID_BAR_BACK && id <= ID_BAR_HOME) {
        // The result is not used: a navigation command counts as handled even when nothing was
        // done.
        OnNavigationCommand(id);
        return TRUE;
    }
    return plat::ControlBar::OnCommand(wp, lp);
}

// Hiding and floating act at once and return. The size commands only store a thickness, for docked
// bars, and leave the moving to the layout requested at the end. Without a frame nothing happens.
void CMyControlBar::RunCommand(UINT id) {
    plat::FrameWnd* f = Frame();
    if (!f) return;
    const plat::Rect fc = f->GetClientRect();
    switch (id) {
        case ID_BAR_HIDE:
            f->ShowControlBar(this, false, false);
            // The focus goes to the active view, so that keystrokes do not stay with the hidden
            // bar. The hook may be unset or return null.
            if (auto& view = GetSideBarHooks().activeComView)
                if (plat::Window* v = view()) v->SetFocus();
            return;
        case ID_BAR_FLOAT:
            // A bar at full size has to be made smaller before it can float.
            if (fullSize_) return;
            if (!IsFloating()) {
                lastDockId_ = CurrentDockId();
                const plat::Rect work = plat::WorkArea();
                // Centred in the work area: 900 by 386 in an area of 1920 by 1040 at the origin
                // lands at 510, 327.
                const plat::Point at{work.left + (work.Width() - floatSize_.cx) / 2,
                                     work.top + (work.Height() - floatSize_.cy) / 2};
                SetBarStyle((GetBarStyle() & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_TOP);
                f->FloatControlBar(this, at);
            } else {
                f->DockControlBar(this, lastDockId_);
            }
            return;
        case ID_BAR_THIRD:
            fullSize_ = FALSE;
            if (IsHorzDocked()) {
                SideBarSettings& s = GetSideBarSettings();
                // Leaves 250 pixels of the frame free, but never goes below 50. With a stored
                // height of 300, a client height of 700 keeps 300, 500 gives 250 and 280 gives 50.
                // The result is written back to the settings, so a height reduced for a small
                // frame stays reduced when the frame grows.
                int h = std::min(s.defaultRestHeight, fc.Height() - 250);
                h = std::max(h, 50);
                s.defaultRestHeight = h;
                horzSize_.cy = h;
            } else if (IsVertDocked()) {
                // A client width of 1170 gives 400.
                vertSize_.cx = (fc.Width() + 30) / 3;
            }
            break;
        case ID_BAR_TWO_THIRDS:
            fullSize_ = FALSE;
            // The height is one of two fixed values, picked by the width of the work area, not by
            // the frame's size. On a vertical dock a client width of 1170 gives 745.
            if (IsHorzDocked())
                horzSize_.cy = plat::WorkArea().Width() >= 1024 ? 420 : 305;
            else if (IsVertDocked())
                vertSize_.cx = (2 * fc.Width() - 104) / 3;
            break;
        case ID_BAR_FULL:
            // Stays set until one of the smaller sizes is chosen. Until then it blocks floating
            // and lets ReapplyFullSize do its work.
            fullSize_ = TRUE;
            if (IsHorzDocked())
                horzSize_.cy = fc.Height() - 15;
            else if (IsVertDocked())
                vertSize_.cx = fc.Width() - 15;
            break;
        default: return;
    }
    f->DelayRecalcLayout();
}

void CMyControlBar::OnUpdateCmdUI(plat::FrameWnd* target, bool disableIfNoHandler) {
    plat::ControlBar::OnUpdateCmdUI(target, disableIfNoHandler);
    for (int i = 0; i < kButtons; ++i) {
        CMyButton& b = buttons_[static_cast<size_t>(i)];
        if (!b.IsWindow()) continue;
        const UINT id = kButtonIds[i];
        // Set after the base class has run, so this state is the one that stays. The bar's own
        // commands are always enabled, and navigation asks IsNavigationEnabled.
        b.EnableWindow(id <= ID_BAR_FULL ? true : IsNavigationEnabled(id) != FALSE);
    }
}

void CMyControlBar::OnContextMenu(plat::Window*, plat::Point screen) {
    if (!menuId_) return;
    auto& load = GetSideBarHooks().loadMenu;
    plat::Menu menu;
    // With no menu id, no loader hook or a failed load, the right click simply does nothing.
    if (!load || !load(menuId_, menu)) return;
    plat::Menu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    // Both coordinates are -1 when the menu was called from the keyboard; it then opens near the
    // client area's top left corner.
    if (screen.x == -1 && screen.y == -1) {
        screen = plat::Point{5, 5};
        ClientToScreen(screen);
    }
    // Climbs to the first window that is not a child, so the chosen command goes to that window
    // and not to the bar.
    plat::Window* owner = this;
    while (owner && (owner->GetStyle() & WS_CHILD) && owner->GetParent()) owner = owner->GetParent();
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, owner);
}
