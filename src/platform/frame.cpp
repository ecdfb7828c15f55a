/*
 * Implements the top-level and MDI windows of an application and the scrolling view shown inside
 * them, on top of Window and, in a few places, the Qt widget behind it. A frame gives its client
 * area to the menu bar and control bars first and hands the remaining rectangle to the document
 * window, which in an MDI frame is the client holding the child frames. Layout, docking and child
 * creation end in RecalcLayout, which refuses to run inside itself. Activation goes from the MDI
 * frame to a child through WM_MDIACTIVATE and from there to the child's view. Handlers can destroy
 * windows, so several methods keep a handle and test it before they touch members again.
 */
#include "platform/frame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>

#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/native_internal.h"
#include "platform/statusbar.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(FrameWnd, Window)
PLAT_IMPLEMENT_DYNAMIC(View, Window)
PLAT_IMPLEMENT_DYNAMIC(MdiClient, Window)
PLAT_IMPLEMENT_DYNCREATE(MdiFrameWnd, FrameWnd)
PLAT_IMPLEMENT_DYNCREATE(MdiChildWnd, FrameWnd)

// ---------------------------------------------------------------------------
// Native widgets

namespace internal {

// Tells whether windows reach an actual screen. Callers test it before asking Qt to minimise,
// restore or drag a window; without a real display the style bits alone carry the minimised state.
bool RealDisplay() {
    const QString p = QGuiApplication::platformName();
    return !p.isEmpty() && p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

}  // namespace internal

namespace {

constexpr UINT kMenuBarId = 0xE7FF;
constexpr UINT_PTR kIdleUpdateTimer = 0x7FFF0E01;
constexpr UINT kIdleUpdateMs = 300;

// The number is handed out at run time and kept in a static, so it cannot be a case label;
// FrameWnd::WindowProc compares it in an if chain for that reason.
UINT DelayedLayoutMessage() {
    static const UINT m = RegisterWindowMessage("QovaDelayedLayout");
    return m;
}

// The order of the tests decides. WS_CAPTION contains both WS_DLGFRAME and WS_BORDER, so a
// captioned window without WS_THICKFRAME gets the dialog frame width, and the plain border is
// reached only when neither earlier case applies.
int FrameThickness(DWORD style, DWORD ex) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}

int CaptionThickness(DWORD style, DWORD ex) {
    // WS_CAPTION is two bits, so both must be present. A simple non-zero test would give a caption
    // to a window that only has WS_BORDER.
    if ((style & WS_CAPTION) != WS_CAPTION) return 0;
    return GetSystemMetrics((ex & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// Appends the control bars below w, parents before their contents. A DockBar is left out itself
// but searched, since docked bars are its children. The walk does not enter other windows, so a
// bar placed inside a view is not found.
void CollectBars(Window* w, std::vector<ControlBar*>& out) {
    for (Window* c : w->Children()) {
        if (auto* b = dynamic_cast<ControlBar*>(c)) {
            if (!dynamic_cast<DockBar*>(c)) out.push_back(b);
            CollectBars(c, out);
        }
    }
}

}  // namespace

Rect AdjustWindowRect(const Rect& client, DWORD style, bool menu, DWORD exStyle) {
    // A window that is neither child nor popup is an overlapped one, which has a caption even if
    // the caller left the bits out.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
    Rect r = client;
    // Works from the inside out: frame, caption, menu row, then the client edge. With a frame of
    // 4, a caption of 20, a menu of 19 and an edge of 2, a client of {0, 0, 100, 100} becomes {-6,
    // -49, 106, 106}.
    const int f = FrameThickness(style, exStyle);
    r.Inflate(f, f);
    r.top -= CaptionThickness(style, exStyle);
    if (menu) r.top -= GetSystemMetrics(SM_CYMENU);
    int e = (exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : (exStyle & WS_EX_STATICEDGE) ? 1 : 0;
    r.Inflate(e, e);
    return r;
}

bool GetWindowPlacement(Window& w, WindowPlacement* wp) {
    if (!wp || !w.IsWindow()) return false;
    auto* f = dynamic_cast<FrameWnd*>(&w);
    // Hidden is tested first, so a hidden window reports SW_HIDE even when it is also maximised or
    // minimised.
    wp->showCmd = !w.IsWindowVisible() ? SW_HIDE
                  : w.IsIconic()        ? SW_SHOWMINIMIZED
                  : w.IsZoomed()        ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
    // For a maximised or minimised frame this is the rectangle it will return to, not the one it
    // covers now. Other windows, and frames with no restore rectangle yet, report their current
    // one.
    wp->normal = (f && (w.IsZoomed() || w.IsIconic()) && !f->GetRestoreRect().IsEmpty()) ? f->GetRestoreRect()
                                                                                         : w.GetWindowRect();
    return true;
}

bool SetWindowPlacement(Window& w, const WindowPlacement& wp) {
    if (!w.IsWindow()) return false;
    switch (wp.showCmd) {
        case SW_SHOWMAXIMIZED:
        case SW_SHOWMINIMIZED:
            // Restoring comes first because a FrameWnd ignores SC_MAXIMIZE while it is maximised.
            // After the restore and the move, the maximise or minimise command records wp.normal
            // as the new restore rectangle.
            if (w.IsZoomed() || w.IsIconic()) w.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            w.MoveWindow(wp.normal);
            w.SendMessage(WM_SYSCOMMAND, wp.showCmd == SW_SHOWMAXIMIZED ? SC_MAXIMIZE : SC_MINIMIZE, 0);
            break;
        case SW_HIDE:
            w.ShowWindow(SW_HIDE);
            w.MoveWindow(wp.normal);
            break;
        default:
            if (w.IsZoomed() || w.IsIconic()) w.SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            w.MoveWindow(wp.normal);
            w.ShowWindow(SW_SHOWNORMAL);
            break;
    }
    return true;
}

// ---------------------------------------------------------------------------
// FrameWnd

FrameWnd::FrameWnd() { SetAutoMenuEnable(true); }

FrameWnd::~FrameWnd() {
    // Destroying here, while the object is still a FrameWnd, lets virtual handlers called on the
    // way reach this class. From the base destructor they would resolve to Window.
    if (IsWindow()) DestroyWindow();
}

bool FrameWnd::CreateFrame(std::string_view title, DWORD style, const Rect& rect, Window* owner, DWORD exStyle) {
    Rect r = rect;
    // An empty rectangle selects a default of 1024 by 700, offset by 40 and 30 from the work area.
    // With a work area starting at 0, 0 this is {40, 30, 1064, 730}. The size is not reduced to
    // fit.
    if (r.IsEmpty()) {
        Rect wa = WorkArea();
        r = Rect{wa.left + 40, wa.top + 30, wa.left + 40 + 1024, wa.top + 30 + 700};
    }
    // Stored before the window exists, so a frame created with the maximise style already has a
    // rectangle to restore to.
    restoreRect_ = r;
    return CreateEx(exStyle, frameClass_, title, style, r, owner);
}

int FrameWnd::OnCreate(CreateParams& cp) {
    if (Window::OnCreate(cp) == -1) return -1;
    // Only a frame without a parent runs the timer, so MDI child frames add none of their own. It
    // arrives in WindowProc as WM_TIMER and refreshes the bars. Under virtual time no timer is
    // set.
    if (!GetParent() && !EventLoop::Get().IsVirtualTime()) SetTimer(kIdleUpdateTimer, kIdleUpdateMs);
    return 0;
}

void FrameWnd::OnDestroy() {
    KillTimer(kIdleUpdateTimer);
    // Floating bars live in small frames of their own; they go with the frame.
    std::vector<MiniDockFrame*> minis;
    // The mini frames are gathered first and destroyed afterwards, because destroying a window
    // changes the list that EnumWindows is walking.
    EnumWindows([&](Window* w) {
        if (auto* m = dynamic_cast<MiniDockFrame*>(w); m && m->GetOwner() == this) minis.push_back(m);
        return true;
    });
    for (MiniDockFrame* m : minis)
        if (m->IsWindow()) m->DestroyWindow();
    Window::OnDestroy();
}

void FrameWnd::OnNcDestroy() {
    activeView_ = nullptr;
    Window::OnNcDestroy();
    // Posted after the base class has finished its part, so the message loop ends only once this
    // window has been torn down.
    if (quitOnDestroy_) PostQuitMessage(0);
}

void FrameWnd::PostNcDestroy() {
    // Nothing may touch the object after this call. A frame with autoDelete_ set must therefore
    // have been allocated with new and must not be deleted by its creator as well.
    if (autoDelete_) delete this;
}

// The menu bar window is made on the first non-null menu and reused for later ones. A null menu
// destroys it and gives its strip back to the layout. If the bar cannot be created, the frame
// stays without one and no layout is run.
void FrameWnd::SetMenu(Menu* menu) {
    if (!menu) {
        if (menuBar_) {
            if (menuBar_->IsWindow()) menuBar_->DestroyWindow();
            menuBar_.reset();
        }
        RecalcLayout();
        return;
    }
    if (!menuBar_) {
        menuBar_ = std::make_unique<MenuBar>();
        if (!menuBar_->Create(this, kMenuBarId, this)) {
            menuBar_.reset();
            return;
        }
    }
    menuBar_->SetMenu(menu);
    RecalcLayout();
}

Menu* FrameWnd::GetMenu() const { return menuBar_ ? menuBar_->GetMenu() : nullptr; }

void FrameWnd::DrawMenuBar() {
    if (menuBar_) menuBar_->DrawMenuBar();
}

// Sides that already have a dock bar are skipped, so repeated calls only add the missing ones. The
// order matters: layout serves bars in creation order, so top and bottom are offered space before
// left and right. The frame owns the bars through ownDockBars_.
void FrameWnd::EnableDocking(DWORD align) {
    static const UINT kSides[] = {IDW_DOCKBAR_TOP, IDW_DOCKBAR_BOTTOM, IDW_DOCKBAR_LEFT, IDW_DOCKBAR_RIGHT};
    for (UINT id : kSides) {
        if (!(align & DockBar::AlignOf(id)) || GetDockBar(id)) continue;
        auto d = std::make_unique<DockBar>();
        if (d->Create(this, id)) ownDockBars_.push_back(std::move(d));
    }
}

DockBar* FrameWnd::GetDockBar(UINT id) const {
    for (Window* c : Children())
        if (auto* d = dynamic_cast<DockBar*>(c); d && d->GetDlgCtrlID() == id) return d;
    return nullptr;
}

bool FrameWnd::DockControlBar(ControlBar* bar, UINT id) {
    if (!bar || !bar->IsWindow()) return false;
    // An id of 0 means any side: the first in the order top, bottom, left, right that the bar
    // permits and for which a dock bar exists. If none fits, the id stays 0 and the checks below
    // refuse the request.
    if (id == 0) {
        static const UINT kOrder[] = {IDW_DOCKBAR_TOP, IDW_DOCKBAR_BOTTOM, IDW_DOCKBAR_LEFT, IDW_DOCKBAR_RIGHT};
        for (UINT s : kOrder)
            if ((bar->GetEnabledAlignment() & DockBar::AlignOf(s)) && GetDockBar(s)) {
                id = s;
                break;
            }
    }
    DockBar* d = GetDockBar(id);
    if (!d || !(bar->GetEnabledAlignment() & DockBar::AlignOf(id))) return false;
    // Both values are read before Dock moves the bar to a new parent. Afterwards GetParent would
    // no longer lead to the mini frame, which would then stay behind empty.
    auto* mini = dynamic_cast<MiniDockFrame*>(bar->GetParent());
    const bool shown = (bar->GetStyle() & WS_VISIBLE) != 0;
    d->Dock(bar);
    bar->SetDockingFrame(this);
    if (mini) {
        mini->Release();
        mini->DestroyWindow();
    }
    if (shown) bar->ShowWindow(SW_SHOWNA);
    RecalcLayout();
    return true;
}

bool FrameWnd::FloatControlBar(ControlBar* bar, Point screen) {
    if (!bar || !bar->IsWindow()) return false;
    // A bar that already floats keeps its mini frame and size; only the position changes, and the
    // frame's own layout is not affected.
    if (auto* mini = dynamic_cast<MiniDockFrame*>(bar->GetParent())) {
        Rect r = mini->GetWindowRect();
        mini->SetWindowPos(nullptr, screen.x, screen.y, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        return true;
    }
    if (DockBar* d = bar->GetDockBar()) d->Remove(bar);
    bar->SetDockingFrame(this);
    bar->SetBarStyle(bar->GetBarStyle() | CBRS_FLOATING);
    // The frame keeps no pointer to the new window. OnDestroy, GetControlBar and UpdateBars find
    // it again by enumerating windows whose owner is this frame, so the owner passed to Create
    // must be right.
    auto* mini = new MiniDockFrame;
    if (!mini->Create(this, bar, screen)) {
        delete mini;
        return false;
    }
    bar->SetParent(mini);
    bar->MoveWindow(mini->GetClientRect());
    // A hidden bar floats hidden: its mini frame is shown only when the bar itself carries the
    // visible bit, which avoids an empty frame on the screen.
    if (bar->GetStyle() & WS_VISIBLE) mini->ShowWindow(SW_SHOWNA);
    RecalcLayout();
    return true;
}

void FrameWnd::ShowControlBar(ControlBar* bar, bool show, bool delay) {
    if (!bar || !bar->IsWindow()) return;
    bar->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    // A floating bar and its mini frame have to change together, or hiding the bar would leave an
    // empty frame on the screen.
    if (auto* mini = dynamic_cast<MiniDockFrame*>(bar->GetParent())) mini->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    // UpdateBars skips hidden bars, so the states of this one may be stale; they are refreshed as
    // soon as it is shown.
    if (show) bar->OnUpdateCmdUI(this, AutoMenuEnable());
    if (delay)
        DelayRecalcLayout();
    else
        RecalcLayout();
}

// Searches the bars inside the frame first and the floating ones after them, so with a duplicate
// id the bar inside the frame wins. Returns null when no bar has the id.
ControlBar* FrameWnd::GetControlBar(UINT id) const {
    std::vector<ControlBar*> bars;
    CollectBars(const_cast<FrameWnd*>(this), bars);
    EnumWindows([&](Window* w) {
        if (auto* m = dynamic_cast<MiniDockFrame*>(w); m && m->GetOwner() == this) CollectBars(m, bars);
        return true;
    });
    for (ControlBar* b : bars)
        if (b->GetDlgCtrlID() == id) return b;
    return nullptr;
}

StatusBar* FrameWnd::GetStatusBar() const { return dynamic_cast<StatusBar*>(GetControlBar(IDW_STATUS_BAR)); }

// Keeps handles in the order the children were created, without duplicates. A handle can be
// checked later even if its window is gone, which a raw pointer could not.
void FrameWnd::NoteChild(HWND h) {
    if (std::find(order_.begin(), order_.end(), h) == order_.end()) order_.push_back(h);
}

// Returns the children in creation order, since the order of Children() can change when windows
// are raised. Handles whose window has died or moved to another parent drop out; children that
// were not recorded follow at the end.
std::vector<Window*> FrameWnd::LayoutOrder() const {
    std::vector<Window*> out;
    for (HWND h : order_)
        if (Window* w = Window::FromHandle(h); w && w->GetParent() == this) out.push_back(w);
    for (Window* c : Children())
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// The document window is recognised by its id, IDW_PANE_FIRST. In a plain frame that can be a
// view, in an MDI frame it is the MdiClient.
Window* FrameWnd::DocumentWindow() const {
    for (Window* c : Children())
        if (c->GetDlgCtrlID() == IDW_PANE_FIRST && !dynamic_cast<ControlBar*>(c)) return c;
    return nullptr;
}

void FrameWnd::RecalcLayout(bool) {
    // Moving children can lead back here, for instance through a size message. The flag stops that
    // recursion, and the outer call finishes the job.
    if (inLayout_ || !IsWindow()) return;
    inLayout_ = true;
    // Clearing this cancels a pending delayed layout: the posted message still arrives, but
    // WindowProc then finds nothing to do.
    layoutDelayed_ = false;
    SizeParentLayout layout;
    layout.free = GetClientRect();
    if (menuBar_ && menuBar_->IsWindow() && (menuBar_->GetStyle() & WS_VISIBLE)) {
        // The menu height is limited to what is free, so a very low window does not push the free
        // area past its bottom. With 600 pixels of height and a 20 pixel menu, the bars start at
        // row 20.
        const int h = std::min(menuBar_->BarHeight(), layout.free.Height());
        Rect mr{layout.free.left, layout.free.top, layout.free.right, layout.free.top + h};
        if (mr != menuBar_->GetRectInParent()) menuBar_->MoveWindow(mr);
        layout.free.top += h;
    }
    for (Window* w : LayoutOrder()) {
        if (w == menuBar_.get() || !dynamic_cast<ControlBar*>(w)) continue;
        HWND self = hwnd();
        // One SizeParentLayout goes from bar to bar, so a bar sees only what the earlier ones left
        // in layout.free. The order of LayoutOrder thus decides which bar lies further out.
        w->SendMessage(WM_SIZEPARENT, 0, reinterpret_cast<LPARAM>(&layout));
        // If a handler destroyed the frame, the object may be gone too. The handle was copied
        // beforehand, and not even inLayout_ may be written here.
        if (!plat::IsWindow(self)) return;
    }
    // Bars can claim more than there is. A client 40 high with 60 pixels of bars would give a
    // bottom above the top, so the rectangle is closed to zero size instead.
    if (layout.free.right < layout.free.left) layout.free.right = layout.free.left;
    if (layout.free.bottom < layout.free.top) layout.free.bottom = layout.free.top;
    docRect_ = layout.free;
    if (Window* pane = DocumentWindow(); pane && pane->GetRectInParent() != docRect_) pane->MoveWindow(docRect_);
    inLayout_ = false;
}

// Several requests before the message is handled collapse into one layout, as the flag allows only
// one posted message at a time.
void FrameWnd::DelayRecalcLayout(bool) {
    if (layoutDelayed_) return;
    layoutDelayed_ = true;
    PostMessage(DelayedLayoutMessage());
}

void FrameWnd::SetMessageText(std::string_view text) {
    if (StatusBar* sb = GetStatusBar()) sb->SetPaneText(0, text);
}

void FrameWnd::SetActiveView(View* view, bool notify) {
    View* old = activeView_;
    if (old == view) return;
    // The new view is stored before the callbacks, so code that asks for the active view from
    // inside them gets the new one. The old view is told first, then the new one, which also takes
    // the focus. Without notify only the pointer changes.
    activeView_ = view;
    if (!notify) return;
    if (old && old->IsWindow()) old->OnActivateView(false, view, old);
    if (view && view->IsWindow()) {
        view->OnActivateView(true, view, old);
        view->SetFocus();
    }
}

FrameWnd* FrameWnd::GetParentFrame() const {
    for (Window* w = GetParent(); w; w = w->GetParent())
        if (auto* f = dynamic_cast<FrameWnd*>(w)) return f;
    return nullptr;
}

void FrameWnd::InitialUpdateFrame(bool makeVisible) {
    std::vector<View*> views;
    EnumChildWindows(this, [&](Window* w) {
        if (auto* v = dynamic_cast<View*>(w)) views.push_back(v);
        return true;
    });
    // The views are collected before messages are sent, because an initial update may create or
    // destroy windows during the enumeration.
    for (View* v : views)
        if (v->IsWindow()) v->SendMessage(WM_INITIALUPDATE, 0, 0);
    // Silent activation: the first view found becomes the active one, with neither OnActivateView
    // nor a change of focus.
    if (!activeView_ && !views.empty()) SetActiveView(views.front(), false);
    if (makeVisible && !(GetStyle() & WS_VISIBLE)) ShowWindow(SW_SHOW);
}

CommandTarget* FrameWnd::RouteFirst() { return activeView_; }

void FrameWnd::UpdateBars() {
    if (!IsWindow()) return;
    std::vector<ControlBar*> bars;
    CollectBars(this, bars);
    EnumWindows([&](Window* w) {
        if (auto* m = dynamic_cast<MiniDockFrame*>(w); m && m->GetOwner() == this) CollectBars(m, bars);
        return true;
    });
    // The list is a snapshot and an update handler may close a bar, hence the window test. Hidden
    // bars are skipped to save work; ShowControlBar brings them up to date when they appear.
    for (ControlBar* b : bars)
        if (b->IsWindow() && b->IsVisible()) b->OnUpdateCmdUI(this, AutoMenuEnable());
}

void FrameWnd::SetAlwaysOnTop(bool on) {
    SetWindowPos(on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (QWidget* q = internal::NativeWidgetOf(this)) {
        // Qt hides a visible widget when its window flags change, so the visibility is read before
        // and restored after. Without the show() call the frame would vanish.
        const bool shown = q->isVisible();
        q->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (shown) q->show();
    }
}

void FrameWnd::SetFullScreen(bool on) {
    if (on == IsFullScreen()) return;
    if (on) {
        WindowPlacement wp;
        // The placement has to be taken before WS_MAXIMIZE is removed below, since only a
        // maximised frame reports its restore rectangle instead of its current one.
        GetWindowPlacement(*this, &wp);
        fullScreen_ = wp;
        fullScreenStyle_ = GetStyle();
        if (IsZoomed()) ModifyStyle(WS_MAXIMIZE, 0);
        // The caption and the borders lie outside the screen.
        Rect wr = AdjustWindowRect(ScreenRect(), GetStyle(), false, GetExStyle());
        // With a 1920 by 1080 screen, a frame of 4, a caption of 20 and no client edge, the window
        // becomes {-4, -24, 1924, 1084}. The menu was not counted, because the menu bar lies
        // inside the client area here and stays visible.
        SetWindowPos(HWND_TOP, wr.left, wr.top, wr.Width(), wr.Height(), SWP_NOACTIVATE);
    } else {
        WindowPlacement wp = *fullScreen_;
        fullScreen_.reset();
        // The maximised state is set through the style and not through SC_MAXIMIZE. That command
        // would record the full screen rectangle in restoreRect_ and lose the normal size.
        if ((fullScreenStyle_ & WS_MAXIMIZE) && !IsZoomed()) {
            ModifyStyle(0, WS_MAXIMIZE);
            Rect wa = WorkArea();
            SetWindowPos(nullptr, wa.left, wa.top, wa.Width(), wa.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            MoveWindow(wp.normal);
        }
    }
    RecalcLayout();
}

void FrameWnd::BeginMove() {
    if (!internal::RealDisplay()) return;
    // The drag is handed to the window system, which needs a native window; windowHandle() is null
    // as long as the widget has none, and then nothing happens.
    if (QWidget* q = internal::NativeWidgetOf(this))
        if (QWindow* h = q->windowHandle()) h->startSystemMove();
}

// Gives the button rectangles relative to the top left corner of the whole window, borders
// included. Painting and hit testing both use it, so they agree. All three are empty without a
// caption or WS_SYSMENU; a missing button is empty as well.
void FrameWnd::CaptionButtons(Rect* minR, Rect* maxR, Rect* closeR) const {
    *minR = *maxR = *closeR = Rect{};
    const DWORD st = GetStyle();
    const int cap = CaptionThickness(st, GetExStyle());
    if (!cap || !(st & WS_SYSMENU)) return;
    const int f = FrameThickness(st, GetExStyle());
    const int w = GetRectInParent().Width();
    // For a width of 400, a frame of 4, a button width of 18 and a caption of 20, close is {376,
    // 6, 394, 22}, maximise {356, 6, 374, 22} and minimise {338, 6, 356, 22}. If one of the last
    // two is missing, the other keeps its place.
    const int bw = GetSystemMetrics(SM_CXSIZE), bh = cap - 4;
    *closeR = Rect{w - f - bw - 2, f + 2, w - f - 2, f + 2 + bh};
    if (st & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        *maxR = Rect{closeR->left - bw - 2, closeR->top, closeR->left - 2, closeR->bottom};
        *minR = Rect{maxR->left - bw, closeR->top, maxR->left, closeR->bottom};
        if (!(st & WS_MAXIMIZEBOX)) *maxR = Rect{};
        if (!(st & WS_MINIMIZEBOX)) *minR = Rect{};
    }
}

LRESULT FrameWnd::OnNcHitTest(Point screen) {
    LRESULT hit = Window::OnNcHitTest(screen);
    Rect wr = GetWindowRect();
    Point w{screen.x - wr.left, screen.y - wr.top};
    // Part of the client area can act as a caption, so a frame can be dragged by it. captionArea_
    // is in client coordinates, hence the conversion.
    if (hit == HTCLIENT && !captionArea_.IsEmpty()) {
        Point c = screen;
        ScreenToClient(c);
        if (captionArea_.Contains(c)) return HTCAPTION;
    }
    if (hit == HTCAPTION || hit == HTCLOSE) {
        Rect mn, mx, cl;
        CaptionButtons(&mn, &mx, &cl);
        if (cl.Contains(w)) return HTCLOSE;
        if (mx.Contains(w)) return HTMAXBUTTON;
        if (mn.Contains(w)) return HTMINBUTTON;
        // The base class saw a close button where CaptionButtons has none. The spot counts as
        // caption, so a click there does not close the window.
        if (hit == HTCLOSE) return HTCAPTION;
    }
    return hit;
}

void FrameWnd::OnNcLButtonDown(UINT hit, Point p) {
    switch (hit) {
        case HTCLOSE:
        case HTMINBUTTON:
        // A press is only remembered. The command is sent on release, and only over the same
        // button, so the user can still slide off to cancel.
        case HTMAXBUTTON: pressedButton_ = static_cast<int>(hit); return;
        case HTCAPTION:
            if (!IsZoomed()) BeginMove();
            return;
        default: Window::OnNcLButtonDown(hit, p);
    }
}

void FrameWnd::OnNcLButtonUp(UINT hit, Point p) {
    const int pressed = pressedButton_;
    // Reset before anything else, so a release somewhere else also ends the press and a later
    // release cannot trigger it.
    pressedButton_ = 0;
    if (pressed == 0 || static_cast<int>(hit) != pressed) {
        Window::OnNcLButtonUp(hit, p);
        return;
    }
    UINT cmd = hit == HTCLOSE ? SC_CLOSE : hit == HTMINBUTTON ? SC_MINIMIZE : (IsZoomed() ? SC_RESTORE : SC_MAXIMIZE);
    SendMessage(WM_SYSCOMMAND, cmd, 0);
}

void FrameWnd::OnNcLButtonDblClk(UINT hit, Point p) {
    if (hit == HTCAPTION && (GetStyle() & (WS_MAXIMIZEBOX | WS_THICKFRAME))) {
        SendMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
        return;
    }
    Window::OnNcLButtonDblClk(hit, p);
}

void FrameWnd::OnNcPaint() {
    // The default painting must come first, since the buttons are drawn over the caption it
    // leaves.
    Default();
    Rect mn, mx, cl;
    CaptionButtons(&mn, &mx, &cl);
    if (cl.IsEmpty()) return;
    Dc* dc = GetWindowDC();
    const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_BTNTEXT);
    auto box = [&](const Rect& r) {
        dc->FillSolidRect(r, face);
        dc->Draw3dRect(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    };
    box(cl);
    // Seven rows with two strokes, each 2 pixels wide. Row 0 fills columns 0-1 and 6-7, row 3 only
    // columns 3-4 where the strokes meet, and row 6 columns 6-7 and 0-1 again.
    for (int k = 0; k < 7; ++k) {  // the cross
        int cx = cl.left + (cl.Width() - 7) / 2, cy = cl.top + (cl.Height() - 7) / 2;
        dc->FillSolidRect(Rect{cx + k, cy + k, cx + k + 2, cy + k + 1}, ink);
        dc->FillSolidRect(Rect{cx + 6 - k, cy + k, cx + 8 - k, cy + k + 1}, ink);
    }
    if (!mx.IsEmpty()) {
        box(mx);
        Rect g{mx.left + 4, mx.top + 3, mx.right - 4, mx.bottom - 3};
        if (IsZoomed()) g = Rect{g.left + 2, g.top, g.right, g.bottom - 2};
        dc->FillSolidRect(Rect{g.left, g.top, g.right, g.top + 2}, ink);
        dc->FrameRect(g, Brush::Stock(BLACK_BRUSH));
    }
    if (!mn.IsEmpty()) {
        box(mn);
        dc->FillSolidRect(Rect{mn.left + 4, mn.bottom - 5, mn.right - 5, mn.bottom - 3}, ink);
    }
    ReleaseDC(dc);
}

void FrameWnd::OnSysCommand(UINT id, LPARAM lp) {
    // Windows uses the low four bits of a system command internally, so they are masked off before
    // the comparison.
    switch (id & 0xFFF0) {
        case SC_MAXIMIZE:
            if (IsZoomed()) return;
            // Taken only from the normal state. A minimised frame keeps the rectangle it had
            // before, which is still the right one to restore later.
            if (!IsIconic()) restoreRect_ = GetWindowRect();
            if (IsIconic()) {
                ModifyStyle(WS_MINIMIZE, 0);
                if (QWidget* q = internal::NativeWidgetOf(this); q && internal::RealDisplay()) q->showNormal();
            }
            ShowWindow(SW_MAXIMIZE);
            RecalcLayout();
            return;
        case SC_MINIMIZE:
            if (IsIconic()) return;
            if (!IsZoomed()) restoreRect_ = GetWindowRect();
            // Must be read before the next line swaps the maximise bit for the minimise bit. It
            // lets SC_RESTORE return to the maximised state.
            wasZoomed_ = IsZoomed();
            ModifyStyle(WS_MAXIMIZE, WS_MINIMIZE);
            SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
            if (QWidget* q = internal::NativeWidgetOf(this); q && internal::RealDisplay()) q->showMinimized();
            return;
        case SC_RESTORE:
            if (IsIconic()) {
                // A frame minimised while maximised first comes back maximised and is not moved. A
                // second SC_RESTORE then takes the lower branch and returns it to restoreRect_.
                ModifyStyle(WS_MINIMIZE, wasZoomed_ ? WS_MAXIMIZE : 0);
                if (QWidget* q = internal::NativeWidgetOf(this); q && internal::RealDisplay()) q->showNormal();
                if (!wasZoomed_ && !restoreRect_.IsEmpty()) MoveWindow(restoreRect_);
                SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                            MAKELPARAM(GetClientRect().Width(), GetClientRect().Height()));
                RecalcLayout();
                return;
            }
            if (!IsZoomed()) return;
            ModifyStyle(WS_MAXIMIZE, 0);
            if (!restoreRect_.IsEmpty()) MoveWindow(restoreRect_);
            RecalcLayout();
            return;
        case SC_MOVE: BeginMove(); return;
        default: Window::OnSysCommand(id, lp); return;
    }
}

LRESULT FrameWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Only the handle is recorded here; the message still goes on to the base class, unlike the
    // other cases, which end here.
    if (msg == WM_PARENTNOTIFY && LOWORD(wp) == WM_CREATE) {
        NoteChild(reinterpret_cast<HWND>(lp));
    } else if (msg == DelayedLayoutMessage()) {
        if (layoutDelayed_) RecalcLayout();
        return 0;
    } else if (msg == WM_SETMESSAGESTRING) {
        SetMessageText(lp ? reinterpret_cast<const char*>(lp) : "");
        return 0;
    } else if (msg == WM_TIMER && wp == kIdleUpdateTimer) {
        UpdateBars();
        return 0;
    }
    return Window::WindowProc(msg, wp, lp);
}

bool FrameWnd::PreTranslateMessage(Msg& msg) {
    // Accelerators see key messages before the base class does, so a key that matches one is not
    // passed on.
    if (accel_ && msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && accel_->Translate(this, msg))
        return true;
    return Window::PreTranslateMessage(msg);
}

void FrameWnd::OnSize(UINT type, int, int) {
    // A minimised frame keeps its last layout, so the bars and the view are not squeezed to
    // nothing and back.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

BOOL FrameWnd::OnCommand(WPARAM wp, LPARAM lp) {
    // A command may close the frame and delete the object. The saved handle shows whether members
    // can still be used; if not, only the local result is returned.
    HWND self = hwnd();
    const bool done = RouteCommand(*this, wp, lp);
    if (done && plat::IsWindow(self)) UpdateBars();
    return done ? TRUE : Window::OnCommand(wp, lp);
}

BOOL FrameWnd::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) { return Window::OnNotify(wp, lp, result); }

BOOL FrameWnd::OnEraseBkgnd(Dc& dc) {
    dc.FillSolidRect(GetClientRect(), GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

void FrameWnd::OnSetFocus(Window* old) {
    if (View* v = GetActiveView(); v && v->IsWindow()) {
        v->SetFocus();
        return;
    }
    Window::OnSetFocus(old);
}

// ---------------------------------------------------------------------------
// View

View::View() = default;

View::~View() {
    // Done before the window goes, while the parent chain still leads to the frame. Otherwise the
    // frame would keep a pointer to a deleted view.
    if (FrameWnd* f = GetParentFrame(); f && f->activeView_ == this) f->activeView_ = nullptr;
    if (IsWindow()) DestroyWindow();
}

bool View::CreateView(FrameWnd* frame, UINT id, DWORD style) {
    if (!frame || !frame->IsWindow()) return false;
    Rect r = frame->GetDocumentRect();
    // The document rectangle is empty until the frame has been laid out, so the whole client area
    // serves as a first size. The RecalcLayout below then fits the view if it has the document id.
    if (r.IsEmpty()) r = frame->GetClientRect();
    if (!CreateEx(0, "QOVA_View", "", style | WS_CHILD, r, frame, id)) return false;
    frame->RecalcLayout();
    return true;
}

FrameWnd* View::GetParentFrame() const {
    for (Window* w = GetParent(); w; w = w->GetParent())
        if (auto* f = dynamic_cast<FrameWnd*>(w)) return f;
    return nullptr;
}

bool View::IsActive() const {
    FrameWnd* f = GetParentFrame();
    if (!f || f->GetActiveView() != this) return false;
    // In MDI a child frame keeps its active view even while another child is in front, so the
    // child must be the active one too.
    if (auto* c = dynamic_cast<MdiChildWnd*>(f)) return c->IsActiveChild();
    return true;
}

void View::DrawInto(Dc& dc, bool printing) {
    // Printing leaves out OnPrepareDC, so the page does not depend on how far the view is
    // scrolled.
    if (printing) {
        OnPrint(dc);
        return;
    }
    OnPrepareDC(dc);
    OnDraw(dc);
}

void View::OnDraw(Dc&) {}
// Falls back to the client size separately for each axis, so a view without scroll sizes prints
// what its window shows.
Size View::PrintExtent() const {
    Size s = GetTotalSize();
    const Rect c = GetClientRect();
    if (s.cx <= 0) s.cx = c.Width();
    if (s.cy <= 0) s.cy = c.Height();
    return s;
}

void View::OnPrint(Dc& dc) {
    if (dc.GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER) {
        OnDraw(dc);
        return;
    }
    const Size s = PrintExtent();
    if (s.cx <= 0 || s.cy <= 0) return;
    // For a raster printer the view is drawn once in its own pixels and the image is then
    // enlarged. The white fill stands in for the paper, as OnDraw need not cover the whole area.
    Bitmap img(s.cx, s.cy);
    img.Fill(RGB(255, 255, 255));
    Dc idc(img);
    OnDraw(idc);
    const int pw = dc.GetDeviceCaps(HORZRES), ph = dc.GetDeviceCaps(VERTRES);
    // The smaller ratio keeps the proportions and fits both ways. A view of 800 by 600 on a page
    // of 2400 by 3300 gives min(3, 5.5) = 3, so the image covers 2400 by 1800.
    const double scale = std::min(static_cast<double>(pw) / s.cx, static_cast<double>(ph) / s.cy);
    dc.StretchBlt(0, 0, static_cast<int>(s.cx * scale), static_cast<int>(s.cy * scale), &idc, 0, 0, s.cx, s.cy, SRCCOPY);
}

void View::OnPrepareDC(Dc& dc) {
    // The origin moves against the scroll: at a position of 100, document row 100 lands on window
    // row 0, so OnDraw can use document coordinates throughout.
    if (scroll_.x || scroll_.y) dc.SetViewportOrg(-scroll_.x, -scroll_.y);
}

void View::OnInitialUpdate() {
    UpdateScrollBars();
    Invalidate();
}

void View::OnActivateView(bool, View*, View*) {}
void View::OnScrollChanged(Point, Point) {}

CommandTarget* View::RouteNext() { return GetParentFrame(); }

LRESULT View::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_INITIALUPDATE: OnInitialUpdate(); return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            Scroll(msg == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wp), static_cast<SHORT>(HIWORD(wp)));
            return 0;
        case WM_DESTROY:
            // The parent chain is still intact at this point. Clearing the pointer keeps the frame
            // from sending focus or commands to a view whose window is gone.
            if (FrameWnd* f = GetParentFrame(); f && f->activeView_ == this) f->activeView_ = nullptr;
            break;
        default: break;
    }
    return Window::WindowProc(msg, wp, lp);
}

void View::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    OnPrepareDC(*dc);
    OnDraw(*dc);
    EndPaint(ps);
}

BOOL View::OnCommand(WPARAM wp, LPARAM lp) {
    return RouteCommand(*this, wp, lp) ? TRUE : Window::OnCommand(wp, lp);
}

void View::ActivateByMouse() {
    FrameWnd* f = GetParentFrame();
    // The child frame comes to the front first, then the view becomes its active one. Focus is set
    // last and only if those steps have not already moved it, as when the view was active before
    // the click.
    if (auto* c = dynamic_cast<MdiChildWnd*>(f)) c->MDIActivate();
    if (f) f->SetActiveView(this);
    if (plat::GetFocus() != this) SetFocus();
}

void View::OnLButtonDown(UINT flags, Point p) {
    ActivateByMouse();
    Window::OnLButtonDown(flags, p);
}

void View::OnRButtonDown(UINT flags, Point p) {
    ActivateByMouse();
    Window::OnRButtonDown(flags, p);
}

BOOL View::OnMouseWheel(UINT flags, int delta, Point screen) {
    if (total_.cy <= 0) return Window::OnMouseWheel(flags, delta, screen);
    // A notch is three lines, and turning the wheel forward moves towards the top. With a delta of
    // 120 and a line of 16 the position drops by 48; ScrollToPosition keeps it in range.
    ScrollToPosition(Point{scroll_.x, scroll_.y - delta / WHEEL_DELTA * 3 * std::max(1, line_.cy)});
    return TRUE;
}

// Page and line sizes that are not positive are derived from the total: a tenth and a hundredth,
// at least 1. A total height of 2000 gives 200 and 20. The last call clamps the old position in
// case the document shrank.
void View::SetScrollSizes(Size total, Size page, Size line) {
    total_ = Size{std::max(0, total.cx), std::max(0, total.cy)};
    page_ = Size{page.cx > 0 ? page.cx : std::max(1, total_.cx / 10), page.cy > 0 ? page.cy : std::max(1, total_.cy / 10)};
    line_ = Size{line.cx > 0 ? line.cx : std::max(1, total_.cx / 100), line.cy > 0 ? line.cy : std::max(1, total_.cy / 100)};
    UpdateScrollBars();
    ScrollToPosition(scroll_);
}

void View::UpdateScrollBars() {
    if (!IsWindow()) return;
    // Decided on the window size, so adding a bar never takes the other away again.
    const Rect wr = GetRectInParent();
    const bool v = total_.cy > wr.Height(), h = total_.cx > wr.Width();
    DWORD add = (v ? WS_VSCROLL : 0) | (h ? WS_HSCROLL : 0);
    DWORD remove = (v ? 0 : WS_VSCROLL) | (h ? 0 : WS_HSCROLL);
    // The style is changed only when the bars really differ. A change alters the client area and
    // can come back through OnSize, so an unchanged state has to end the chain here.
    if ((GetStyle() & (WS_VSCROLL | WS_HSCROLL)) != add) ModifyStyle(remove, add, SWP_FRAMECHANGED);
}

void View::ScrollToPosition(Point p) {
    const Rect c = GetClientRect();
    // The last position puts the document's end at the window's edge: a total of 1000 in a client
    // of 300 allows 0 to 700. A document smaller than the client stays at 0.
    p.x = std::clamp(p.x, 0, std::max(0, total_.cx - c.Width()));
    p.y = std::clamp(p.y, 0, std::max(0, total_.cy - c.Height()));
    if (p == scroll_) return;
    const Point old = scroll_;
    scroll_ = p;
    Invalidate();
    // The thumbs are painted in OnNcPaint, outside the client area, so the frame has to be redrawn
    // as well as the content.
    RedrawWindow(nullptr, RDW_FRAME | RDW_INVALIDATE);
    OnScrollChanged(old, p);
}

void View::Scroll(int bar, UINT code, int thumb) {
    const bool vert = bar == SB_VERT;
    const int pos = vert ? scroll_.y : scroll_.x;
    const int line = vert ? line_.cy : line_.cx, page = vert ? page_.cy : page_.cx;
    const int max = vert ? total_.cy : total_.cx;
    int next = pos;
    switch (code) {
        case SB_LINEUP: next = pos - line; break;
        case SB_LINEDOWN: next = pos + line; break;
        case SB_PAGEUP: next = pos - page; break;
        case SB_PAGEDOWN: next = pos + page; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: next = thumb; break;
        case SB_TOP: next = 0; break;
        // This lies past the last valid position, as do some line and page steps; ScrollToPosition
        // clamps them all, so no case needs its own limit.
        case SB_BOTTOM: next = max; break;
        default: return;
    }
    ScrollToPosition(vert ? Point{scroll_.x, next} : Point{next, scroll_.y});
}

void View::OnSize(UINT type, int cx, int cy) {
    Window::OnSize(type, cx, cy);
    if (total_.cx > 0 || total_.cy > 0) {
        UpdateScrollBars();
        // A larger window has a shorter scroll range. Scrolling to the same position pulls it back
        // if it now lies beyond the end.
        ScrollToPosition(scroll_);
    }
}

void View::OnNcPaint() {
    Default();
    const DWORD st = GetStyle();
    if (!(st & (WS_VSCROLL | WS_HSCROLL))) return;
    Dc* dc = GetWindowDC();
    const Point o = ClientOffset();
    const Rect c = GetClientRect();
    const COLORREF track = GetSysColor(COLOR_SCROLLBAR), face = GetSysColor(COLOR_BTNFACE);
    auto thumb = [&](const Rect& r) {
        dc->FillSolidRect(r, face);
        dc->Draw3dRect(r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    };
    if (st & WS_VSCROLL) {
        // The bar lies just right of the client area, so the client offset is added to get window
        // coordinates.
        Rect r{o.x + c.Width(), o.y, o.x + c.Width() + GetSystemMetrics(SM_CXVSCROLL), o.y + c.Height()};
        dc->FillSolidRect(r, track);
        if (total_.cy > 0) {
            // The thumb shows the visible share but is at least 8 pixels long. With a client and
            // track of 300 and a total of 1200 it is 75 long; at position 450 of 900 it starts at
            // 225 * 450 / 900 = 112.
            int len = std::max(8, r.Height() * c.Height() / total_.cy);
            int top = r.top + (r.Height() - len) * scroll_.y / std::max(1, total_.cy - c.Height());
            thumb(Rect{r.left, top, r.right, std::min(r.bottom, top + len)});
        }
    }
    if (st & WS_HSCROLL) {
        Rect r{o.x, o.y + c.Height(), o.x + c.Width(), o.y + c.Height() + GetSystemMetrics(SM_CYHSCROLL)};
        dc->FillSolidRect(r, track);
        if (total_.cx > 0) {
            int len = std::max(8, r.Width() * c.Width() / total_.cx);
            int left = r.left + (r.Width() - len) * scroll_.x / std::max(1, total_.cx - c.Width());
            thumb(Rect{left, r.top, std::min(r.right, left + len), r.bottom});
        }
    }
    ReleaseDC(dc);
}

void View::PostNcDestroy() {
    if (autoDelete_) delete this;
}

// ---------------------------------------------------------------------------
// MdiClient

bool MdiClient::Create(MdiFrameWnd* frame) {
    // The id makes the client the frame's document window, so RecalcLayout sizes it. That is why
    // an empty rectangle is enough here.
    return CreateEx(0, "QOVA_MDIClient", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, Rect{},
                    frame, IDW_PANE_FIRST);
}

// The active child is simply the topmost one. MDIActivate raises a child to make this true, so
// changing the z-order in another way also changes the answer.
MdiChildWnd* MdiClient::GetActive() const {
    for (Window* c : Children())
        if (auto* m = dynamic_cast<MdiChildWnd*>(c)) return m;
    return nullptr;
}

std::vector<MdiChildWnd*> MdiClient::ChildFrames() const {
    std::vector<MdiChildWnd*> out;
    for (Window* c : Children())
        if (auto* m = dynamic_cast<MdiChildWnd*>(c)) out.push_back(m);
    return out;
}

Rect MdiClient::ChildRect() const {
    // A fixed child area replaces the client size, so the children keep that size however the
    // frame is resized.
    if (childArea_) return Rect{0, 0, childArea_->cx, childArea_->cy};
    return GetClientRect();
}

void MdiClient::SetChildAreaSize(std::optional<Size> s) {
    childArea_ = s;
    const Rect r = ChildRect();
    for (MdiChildWnd* c : ChildFrames()) c->MoveWindow(r);
}

void MdiClient::OnSize(UINT, int, int) {
    const Rect r = ChildRect();
    for (MdiChildWnd* c : ChildFrames())
        if (c->GetRectInParent() != r) c->MoveWindow(r);
}

BOOL MdiClient::OnEraseBkgnd(Dc& dc) {
    dc.FillSolidRect(GetClientRect(), GetSysColor(COLOR_APPWORKSPACE));
    return TRUE;
}

// ---------------------------------------------------------------------------
// MdiFrameWnd

MdiFrameWnd::~MdiFrameWnd() {
    // Destroying here rather than in ~FrameWnd lets WM_DESTROY reach this class's WindowProc,
    // which sets closing_ and so keeps the children from activating one another.
    if (IsWindow()) DestroyWindow();
}

bool MdiFrameWnd::CreateFrame(std::string_view title, DWORD style, const Rect& rect, Window* owner, DWORD exStyle) {
    if (!FrameWnd::CreateFrame(title, style, rect, owner, exStyle)) return false;
    client_ = new MdiClient;
    if (!client_->Create(this)) {
        delete client_;
        client_ = nullptr;
        DestroyWindow();
        return false;
    }
    // The client was created with an empty rectangle after the frame itself, so a layout is needed
    // to give it its size.
    RecalcLayout();
    return true;
}

MdiChildWnd* MdiFrameWnd::CreateChild(const RuntimeClass* viewClass, std::string_view title,
                                      const RuntimeClass* frameClass) {
    if (!client_) return nullptr;
    Object* o = frameClass ? frameClass->CreateObject() : new MdiChildWnd;
    auto* child = dynamic_cast<MdiChildWnd*>(o);
    if (!child) {
        delete o;
        return nullptr;
    }
    if (!child->CreateChildFrame(this, title, viewClass)) {
        if (child->IsWindow()) child->DestroyWindow();
        delete child;
        return nullptr;
    }
    // Set only after success. If the child deleted itself during the DestroyWindow in the failure
    // path above, the delete that follows it would free it a second time.
    child->SetAutoDelete(true);
    return child;
}

MdiChildWnd* MdiFrameWnd::MDIGetActive() const { return client_ ? client_->GetActive() : nullptr; }

MdiChildWnd* MdiFrameWnd::GetFirstChild() const {
    return dynamic_cast<MdiChildWnd*>(Window::FromHandle(firstChild_));
}

void MdiFrameWnd::MDIActivate(MdiChildWnd* child) {
    if (!child || !client_ || child->GetParent() != client_) return;
    MdiChildWnd* old = MDIGetActive();
    // Being topmost is not enough: a newly created child can already be in front without having
    // been activated. Only when activeChild_ agrees is there nothing to do.
    if (old == child && activeChild_ == child->hwnd()) return;
    child->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    HWND oldH = activeChild_;
    // Recorded before the messages go out, so a handler that activates the same child again
    // returns early instead of looping.
    activeChild_ = child->hwnd();
    HWND newH = child->hwnd();
    if (Window* o = Window::FromHandle(oldH); o && o != child)
        o->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldH), reinterpret_cast<LPARAM>(newH));
    // The deactivated child's handler may have destroyed the new one, so its handle is tested
    // again before the object is used.
    if (plat::IsWindow(newH))
        child->SendMessage(WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldH), reinterpret_cast<LPARAM>(newH));
}

// With the order A, B, C, next raises B and sends A to the bottom, giving B, C, A. Previous raises
// the last one, which turns that back into A, B, C. With fewer than two children nothing happens.
void MdiFrameWnd::MDINext(bool previous) {
    if (!client_) return;
    std::vector<MdiChildWnd*> all = client_->ChildFrames();
    if (all.size() < 2) return;
    if (previous) {
        MDIActivate(all.back());
    } else {
        MdiChildWnd* cur = all.front();
        MDIActivate(all[1]);
        cur->SetWindowPos(HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void MdiFrameWnd::ChildActivated(MdiChildWnd* child) {
    // A child without a menu of its own gets the default one, as does a null child when the last
    // one closes. If there is no default either, the current menu stays.
    Menu* want = child && child->GetChildMenu() ? child->GetChildMenu() : defaultMenu_;
    if (want && want != GetMenu()) SetMenu(want);
    if (!child) activeChild_ = nullptr;
    UpdateBars();
}

View* MdiFrameWnd::GetActiveView() const {
    MdiChildWnd* c = MDIGetActive();
    return c ? c->GetActiveView() : nullptr;
}

FrameWnd* MdiFrameWnd::GetActiveFrame() {
    MdiChildWnd* c = MDIGetActive();
    return c ? static_cast<FrameWnd*>(c) : this;
}

CommandTarget* MdiFrameWnd::RouteFirst() { return MDIGetActive(); }

LRESULT MdiFrameWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_DESTROY:
            closing_ = true;  // the children go with it; no activation on the way
            break;
        case WM_MDIACTIVATE:
            MDIActivate(dynamic_cast<MdiChildWnd*>(Window::FromHandle(reinterpret_cast<HWND>(wp))));
            return 0;
        case WM_MDIGETACTIVE: {
            MdiChildWnd* c = MDIGetActive();
            return reinterpret_cast<LRESULT>(c ? c->hwnd() : nullptr);
        }
        case WM_MDINEXT: MDINext(lp != 0); return 0;
        case WM_MDIDESTROY:
            // Closing goes through WM_CLOSE instead of DestroyWindow, so the child's close
            // handling still has its say.
            if (Window* w = Window::FromHandle(reinterpret_cast<HWND>(wp))) w->SendMessage(WM_CLOSE);
            return 0;
        default: break;
    }
    return FrameWnd::WindowProc(msg, wp, lp);
}

// ---------------------------------------------------------------------------
// MdiChildWnd

MdiChildWnd::~MdiChildWnd() {
    // Destroyed while still an MdiChildWnd, so that its own OnDestroy runs and can hand activation
    // to another child.
    if (IsWindow()) DestroyWindow();
}

bool MdiChildWnd::CreateChildFrame(MdiFrameWnd* frame, std::string_view title, const RuntimeClass* viewClass) {
    if (!frame || !frame->GetMdiClient()) return false;
    mdiFrame_ = frame;
    MdiClient* client = frame->GetMdiClient();
    if (!CreateEx(WS_EX_MDICHILD, "QOVA_MDIChild", title, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_MAXIMIZE,
                  client->ChildRect(), client, 0))
        return false;
    // Set only while empty, so the first child made keeps this role; IsPinned relies on it.
    if (!frame->firstChild_) frame->firstChild_ = hwnd();
    if (viewClass) {
        Object* o = viewClass->CreateObject();
        auto* v = dynamic_cast<View*>(o);
        if (!v) {
            delete o;
            return false;
        }
        if (!v->CreateView(this)) {
            delete v;
            return false;
        }
        // From here on the view deletes itself with its window. Earlier it would clash with the
        // explicit delete on failure.
        v->SetAutoDelete(true);
        // Silent, because the view gets its notice from MDIActivate below. By then it has been
        // shown, sized and given its initial update, in that order.
        SetActiveView(v, false);
    }
    ShowWindow(SW_SHOW);
    RecalcLayout();
    InitialUpdateFrame(false);
    MDIActivate();
    // The handlers called above may have closed the child already, so success is judged by the
    // window itself.
    return IsWindow();
}

View* MdiChildWnd::GetView() const {
    if (GetActiveView()) return GetActiveView();
    for (Window* c : Children())
        if (auto* v = dynamic_cast<View*>(c)) return v;
    return nullptr;
}

void MdiChildWnd::MDIActivate() {
    if (mdiFrame_) mdiFrame_->MDIActivate(this);
}

bool MdiChildWnd::IsActiveChild() const { return mdiFrame_ && mdiFrame_->MDIGetActive() == this; }

bool MdiChildWnd::IsPinned() const {
    // A negative value means undecided, and then the first child of the frame counts as pinned.
    // Zero and 1 are explicit answers that override this.
    if (pinned_ >= 0) return pinned_ == 1;
    return mdiFrame_ && mdiFrame_->firstChild_ == hwnd();
}

Menu* MdiChildWnd::GetChildSystemMenu() {
    Menu* m = plat::GetSystemMenu(this, false, true);
    if (!m) return nullptr;
    UpdateSystemMenu(*m, *this);
    // Grays out the close entry for a pinned child, matching OnSysCommand, which ignores SC_CLOSE
    // for it.
    m->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (IsPinned() ? MF_GRAYED : MF_ENABLED));
    return m;
}

CommandTarget* MdiChildWnd::RouteNext() { return mdiFrame_; }

LRESULT MdiChildWnd::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MDIACTIVATE) {
        // wp holds the child losing activation and lp the one gaining it. Both children get the
        // same pair, so comparing with this tells which side this one is on.
        auto* deact = dynamic_cast<MdiChildWnd*>(Window::FromHandle(reinterpret_cast<HWND>(wp)));
        auto* act = dynamic_cast<MdiChildWnd*>(Window::FromHandle(reinterpret_cast<HWND>(lp)));
        OnMDIActivate(act == this, act, deact);
        return 0;
    }
    // A non-zero high word marks the window's system menu, as opposed to an ordinary popup. The
    // message then still goes on to the base class.
    if (msg == WM_INITMENUPOPUP && lp && HIWORD(static_cast<std::uintptr_t>(lp))) {
        // Our system menu is about to show: bring its states in line.
        GetChildSystemMenu();
    }
    return FrameWnd::WindowProc(msg, wp, lp);
}

void MdiChildWnd::OnMDIActivate(bool activate, MdiChildWnd* activated, MdiChildWnd* deactivated) {
    View* mine = GetActiveView();
    if (activate) {
        View* prev = deactivated ? deactivated->GetActiveView() : nullptr;
        if (mine) {
            mine->OnActivateView(true, mine, prev);
            mine->SetFocus();
        }
        // Only the child being activated informs the frame, after its view has taken over; one
        // menu change and one bar update are enough for a switch.
        if (mdiFrame_) mdiFrame_->ChildActivated(this);
    } else if (mine) {
        mine->OnActivateView(false, activated ? activated->GetActiveView() : nullptr, mine);
    }
}

void MdiChildWnd::OnSysCommand(UINT id, LPARAM lp) {
    switch (id & 0xFFF0) {
        case SC_RESTORE:
        case SC_MINIMIZE: return;  // always maximised
        case SC_MAXIMIZE: return;
        case SC_CLOSE:
            if (IsPinned()) return;
            SendMessage(WM_CLOSE);
            return;
        case SC_NEXTWINDOW:
            if (mdiFrame_) mdiFrame_->MDINext(false);
            return;
        case SC_PREVWINDOW:
            if (mdiFrame_) mdiFrame_->MDINext(true);
            return;
        // Goes to Window and not to FrameWnd, whose SC_MOVE would start dragging the whole
        // application window.
        default: Window::OnSysCommand(id, lp);
    }
}

void MdiChildWnd::OnGetMinMaxInfo(MinMaxInfo& info) {
    Window::OnGetMinMaxInfo(info);
    if (mdiFrame_ && mdiFrame_->GetMdiClient()) {
        // Only a fixed child area replaces the limits set by the base class; otherwise those
        // remain.
        if (auto s = mdiFrame_->GetMdiClient()->GetChildAreaSize()) {
            info.maxSize = Point{s->cx, s->cy};
            info.maxTrackSize = Point{s->cx, s->cy};
        }
    }
}

BOOL MdiChildWnd::OnEraseBkgnd(Dc&) { return TRUE; }  // the view paints everything

void MdiChildWnd::OnDestroy() {
    // Only the active child has to pass activation on, and not while the whole frame is closing.
    // The next child in z-order takes over; without one, the frame clears activeChild_ and goes
    // back to its default menu.
    if (mdiFrame_ && !mdiFrame_->closing_ && mdiFrame_->activeChild_ == hwnd()) {
        MdiChildWnd* next = nullptr;
        if (MdiClient* c = mdiFrame_->GetMdiClient())
            for (MdiChildWnd* k : c->ChildFrames())
                if (k != this) {
                    next = k;
                    break;
                }
        if (next) {
            mdiFrame_->MDIActivate(next);
        } else {
            mdiFrame_->ChildActivated(nullptr);
        }
    }
    FrameWnd::OnDestroy();
}

}  // namespace plat
