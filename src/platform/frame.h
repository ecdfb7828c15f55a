#pragma once
// Frames and views.
//
// A FrameWnd is a top-level window with a menu bar, control bars (toolbars, status
// bar, docking bars) and a document area. An MdiFrameWnd's document area is an
// MdiClient holding child frames (MdiChildWnd): they are always maximised and
// stacked; the active one is on top and gets the commands first. A child frame
// holds one View.
//
// Commands (menu, accelerator, toolbar) reach the main frame as WM_COMMAND and go
// along the route of command.h: the active child frame, its view, back to the child
// frame, then the main frame. Update handlers on the same route say whether a
// command is enabled or checked; menus ask them when they open, toolbars on idle
// (FrameWnd::UpdateBars) and before they paint.
//
// Frames draw their own non-client area (the native windows are frameless). A frame
// created without WS_CAPTION is a frameless window whose caption the program draws:
// SetCaptionArea makes that part of the client area drag the window, and the system
// commands (minimise, maximise, restore, close) work on it as on any frame.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command.h"
#include "platform/controlbar.h"
#include "platform/types.h"
#include "platform/window.h"

// Sent to every view of a frame once it exists and before it first shows.
inline constexpr UINT WM_INITIALUPDATE = 0x0364;
// lParam: the text for the status bar's first pane (const char*, UTF-8), wParam 0.
inline constexpr UINT WM_SETMESSAGESTRING = 0x0362;
// WM_MDIACTIVATE to a child frame: wParam the child losing activation, lParam the
// one gaining it (HWNDs, either may be null).

namespace plat {

class Dc;
class Menu;
class MenuBar;
class AccelTable;
class StatusBar;
class View;
class MdiChildWnd;
class MdiClient;
class MdiFrameWnd;

// Placement of a top-level window (normal rectangle and how it shows).
struct WindowPlacement {
    int showCmd = SW_SHOWNORMAL;  // SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, SW_HIDE
    Rect normal;                  // the rectangle when restored (screen)
};
bool GetWindowPlacement(Window& w, WindowPlacement* wp);
bool SetWindowPlacement(Window& w, const WindowPlacement& wp);
// The window rectangle for a client rectangle with the default non-client area
// of the style (and a menu bar row).
Rect AdjustWindowRect(const Rect& client, DWORD style, bool menu, DWORD exStyle = 0);

// ---- Frame ----
class FrameWnd : public Window, public CommandTarget {
    PLAT_DECLARE_DYNCREATE(FrameWnd)
public:
    FrameWnd();
    ~FrameWnd() override;

    // The window class CreateFrame uses ("QOVA_Frame" unless set before).
    void SetFrameClassName(std::string name) { frameClass_ = std::move(name); }
    const std::string& FrameClassName() const { return frameClass_; }
    // A top-level frame. An empty rect gives the default size and place.
    virtual bool CreateFrame(std::string_view title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             const Rect& rect = Rect{}, Window* owner = nullptr, DWORD exStyle = 0);

    // The menu bar (a MenuBar row at the top of the client area). The frame does
    // not own the menu; null removes the row.
    void SetMenu(Menu* menu);
    Menu* GetMenu() const;
    MenuBar* GetMenuBar() const { return menuBar_.get(); }
    void DrawMenuBar();
    // Accelerators translated before the message reaches its window (not owned).
    void SetAccelerators(const AccelTable* table) { accel_ = table; }

    // ---- Control bars ----
    // Makes the dock bars for the sides in align (CBRS_ALIGN_*) that have none yet.
    void EnableDocking(DWORD align);
    DockBar* GetDockBar(UINT dockBarId) const;
    // Docks bar at the side (IDW_DOCKBAR_*), 0: the first side the bar allows, in the
    // order top, bottom, left, right. False when no such dock bar or not allowed.
    bool DockControlBar(ControlBar* bar, UINT dockBarId = 0);
    // Floats bar in a small frame whose corner is at the screen point.
    bool FloatControlBar(ControlBar* bar, Point screen);
    void ShowControlBar(ControlBar* bar, bool show, bool delay);
    // A bar of this frame by control id (docked, floating or direct), or null.
    ControlBar* GetControlBar(UINT id) const;
    StatusBar* GetStatusBar() const;

    // Lays out the menu bar, the bars and the document area now.
    virtual void RecalcLayout(bool notify = true);
    // Marks the layout for the next pass of the event loop.
    void DelayRecalcLayout(bool notify = true);
    bool IsLayoutDelayed() const { return layoutDelayed_; }
    // The document area at the last layout (client coordinates).
    Rect GetDocumentRect() const { return docRect_; }

    // First pane of the status bar.
    void SetMessageText(std::string_view text);

    // ---- Views ----
    virtual View* GetActiveView() const { return activeView_; }
    void SetActiveView(View* view, bool notify = true);
    // The frame whose view is active: this one, or for an MDI frame its active child.
    virtual FrameWnd* GetActiveFrame() { return this; }
    // The frame this frame lives in (a child frame's MDI frame), or null.
    FrameWnd* GetParentFrame() const;
    // Sends WM_INITIALUPDATE to the views below this frame.
    void InitialUpdateFrame(bool makeVisible = true);

    // ---- Commands ----
    CommandTarget* RouteFirst() override;
    // Toolbars and the status bar ask the update handlers now.
    void UpdateBars();

    // ---- Window modes ----
    void SetAlwaysOnTop(bool on);
    bool IsAlwaysOnTop() const { return (GetExStyle() & WS_EX_TOPMOST) != 0; }
    // Full screen: the client area covers the screen (caption and borders outside
    // it); leaving restores the placement.
    void SetFullScreen(bool on);
    bool IsFullScreen() const { return fullScreen_.has_value(); }
    // A frameless frame's drawn caption: points in it hit HTCAPTION (drag, double
    // click maximises or restores). Client coordinates; empty = none.
    void SetCaptionArea(const Rect& r) { captionArea_ = r; }
    const Rect& GetCaptionArea() const { return captionArea_; }
    // Starts moving the window with the pointer (a drawn caption's press).
    void BeginMove();
    // The rectangle the frame returns to on SC_RESTORE (screen).
    Rect GetRestoreRect() const { return restoreRect_; }

    // Ends the program (PostQuitMessage(0)) when the frame is destroyed.
    void SetQuitOnDestroy(bool on) { quitOnDestroy_ = on; }
    // The object is deleted after its window is gone (frames made by class).
    void SetAutoDelete(bool on) { autoDelete_ = on; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(Msg& msg) override;
    int OnCreate(CreateParams& cp) override;
    void OnDestroy() override;
    void OnNcDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnSysCommand(UINT id, LPARAM lp) override;
    LRESULT OnNcHitTest(Point screen) override;
    void OnNcLButtonDblClk(UINT hit, Point p) override;
    void OnNcLButtonDown(UINT hit, Point p) override;
    void OnNcLButtonUp(UINT hit, Point p) override;
    void OnNcPaint() override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void OnSetFocus(Window* old) override;
    void PostNcDestroy() override;
    // The document area's window (id IDW_PANE_FIRST), or null.
    Window* DocumentWindow() const;

private:
    friend class MdiChildWnd;
    friend class View;
    void NoteChild(HWND h);
    std::vector<Window*> LayoutOrder() const;
    void CaptionButtons(Rect* minR, Rect* maxR, Rect* closeR) const;

    std::unique_ptr<MenuBar> menuBar_;
    std::vector<std::unique_ptr<DockBar>> ownDockBars_;
    const AccelTable* accel_ = nullptr;
    View* activeView_ = nullptr;
    std::vector<HWND> order_;  // children in creation order, for the layout pass
    Rect docRect_;
    bool layoutDelayed_ = false;
    bool inLayout_ = false;
    bool quitOnDestroy_ = false;
    Rect captionArea_;
    Rect restoreRect_;
    std::optional<WindowPlacement> fullScreen_;  // the placement to return to
    DWORD fullScreenStyle_ = 0;
    int pressedButton_ = 0;  // HTMINBUTTON/HTMAXBUTTON/HTCLOSE pressed on the drawn frame
    bool wasZoomed_ = false;  // maximised before it was minimised
    bool autoDelete_ = false;
    std::string frameClass_ = "QOVA_Frame";
};

// ---- View ----
class View : public Window, public CommandTarget {
    PLAT_DECLARE_DYNAMIC(View)
public:
    View();
    ~View() override;

    // A child of the frame filling its document area (id IDW_PANE_FIRST).
    bool CreateView(FrameWnd* frame, UINT id = IDW_PANE_FIRST, DWORD style = WS_CHILD | WS_VISIBLE);
    FrameWnd* GetParentFrame() const;
    bool IsActive() const;

    // Scrolling: the total size of what the view shows, with page and line steps
    // (0: a tenth of the total, a hundredth). A zero total switches it off.
    void SetScrollSizes(Size total, Size page = {}, Size line = {});
    Size GetTotalSize() const { return total_; }
    Point GetScrollPosition() const { return scroll_; }
    void ScrollToPosition(Point p);  // clamped to the total size less the client size

    CommandTarget* RouteNext() override;
    // The object is deleted after its window is gone (views made by class).
    void SetAutoDelete(bool on) { autoDelete_ = on; }
    // Paints the view into dc: as on the screen (scrolled), or as printed (OnPrint,
    // the whole of it from its origin).
    void DrawInto(Dc& dc, bool printing = false);
    // What a print shows by default: the scrolled extent when there is one, else
    // the client size.
    Size PrintExtent() const;

protected:
    // What the view draws (paint, print); the DC is prepared for scrolling.
    virtual void OnDraw(Dc& dc);
    virtual void OnPrepareDC(Dc& dc);
    // Printing. On a printer page (GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER) the
    // default draws what OnDraw draws over PrintExtent() and stretches that onto
    // the page keeping its proportions; on any other DC it is OnDraw.
    virtual void OnPrint(Dc& dc);
    virtual void OnInitialUpdate();
    // activate: this view gains (true) or loses (false) the activation.
    virtual void OnActivateView(bool activate, View* activated, View* deactivated);
    virtual void OnScrollChanged(Point oldPos, Point newPos);

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnMouseWheel(UINT flags, int delta, Point screen) override;
    void OnLButtonDown(UINT flags, Point p) override;
    void OnRButtonDown(UINT flags, Point p) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnNcPaint() override;
    void PostNcDestroy() override;

private:
    friend class FrameWnd;
    friend class MdiChildWnd;
    void UpdateScrollBars();
    void Scroll(int bar, UINT code, int thumb);
    void ActivateByMouse();
    Size total_;
    Size page_;
    Size line_;
    Point scroll_;
    bool autoDelete_ = false;
};

// ---- MDI ----
// The document area of an MDI frame. Its children are the child frames, kept
// maximised; the topmost is the active one.
class MdiClient : public Window {
    PLAT_DECLARE_DYNAMIC(MdiClient)
public:
    bool Create(MdiFrameWnd* frame);
    MdiChildWnd* GetActive() const;
    // Child frames, the active one first.
    std::vector<MdiChildWnd*> ChildFrames() const;
    // Size the children take; none: the client area.
    void SetChildAreaSize(std::optional<Size> s);
    std::optional<Size> GetChildAreaSize() const { return childArea_; }
    Rect ChildRect() const;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void PostNcDestroy() override { delete this; }

private:
    std::optional<Size> childArea_;
};

class MdiFrameWnd : public FrameWnd {
    PLAT_DECLARE_DYNCREATE(MdiFrameWnd)
public:
    ~MdiFrameWnd() override;
    bool CreateFrame(std::string_view title, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                     const Rect& rect = Rect{}, Window* owner = nullptr, DWORD exStyle = 0) override;
    MdiClient* GetMdiClient() const { return client_; }

    // A new child frame (frameClass: a runtime class deriving from MdiChildWnd, null
    // for MdiChildWnd) holding a new view of viewClass; activated, with its initial
    // update sent. Null when a class cannot be created. The windows own themselves.
    MdiChildWnd* CreateChild(const RuntimeClass* viewClass, std::string_view title,
                             const RuntimeClass* frameClass = nullptr);
    MdiChildWnd* MDIGetActive() const;
    void MDIActivate(MdiChildWnd* child);
    void MDINext(bool previous = false);
    // The first child frame made (its Close is greyed and ignored); null when gone.
    MdiChildWnd* GetFirstChild() const;

    // While the main frame shows a child's own menu bar (SetChildMenu of the child).
    void SetDefaultMenu(Menu* m) { defaultMenu_ = m; }

    View* GetActiveView() const override;
    FrameWnd* GetActiveFrame() override;
    CommandTarget* RouteFirst() override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    friend class MdiChildWnd;
    void ChildActivated(MdiChildWnd* child);
    MdiClient* client_ = nullptr;
    HWND firstChild_ = nullptr;
    HWND activeChild_ = nullptr;
    bool closing_ = false;
    Menu* defaultMenu_ = nullptr;
};

class MdiChildWnd : public FrameWnd {
    PLAT_DECLARE_DYNCREATE(MdiChildWnd)
public:
    ~MdiChildWnd() override;
    // A child frame in frame's document area, always maximised; with a view class
    // its view is made too.
    virtual bool CreateChildFrame(MdiFrameWnd* frame, std::string_view title, const RuntimeClass* viewClass);
    MdiFrameWnd* GetMdiFrame() const { return mdiFrame_; }
    View* GetView() const;
    void MDIActivate();
    void MDIDestroy() { SendMessage(WM_CLOSE); }
    bool IsActiveChild() const;

    // The first child frame cannot be closed: its Close is greyed and ignored.
    bool IsPinned() const;
    void SetPinned(bool on) { pinned_ = on ? 1 : 0; }
    // The child's system menu with its states (restore and minimise do nothing).
    Menu* GetChildSystemMenu();
    // The menu bar the main frame shows while this child is active (not owned).
    void SetChildMenu(Menu* m) { childMenu_ = m; }
    Menu* GetChildMenu() const { return childMenu_; }

    CommandTarget* RouteNext() override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnSysCommand(UINT id, LPARAM lp) override;
    void OnGetMinMaxInfo(MinMaxInfo& info) override;
    BOOL OnEraseBkgnd(Dc& dc) override;
    void OnDestroy() override;
    // The MDI activation: wParam/lParam of WM_MDIACTIVATE.
    virtual void OnMDIActivate(bool activate, MdiChildWnd* activated, MdiChildWnd* deactivated);

private:
    MdiFrameWnd* mdiFrame_ = nullptr;
    Menu* childMenu_ = nullptr;
    int pinned_ = -1;  // -1: pinned when it is the frame's first child
};

}  // namespace plat
