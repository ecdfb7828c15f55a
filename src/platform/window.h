#pragma once
// Windows of the terminal: a handle, a class, a place in the window tree, a
// rectangle, a message procedure dispatching to virtual handlers, and a backing
// image that every device context of the window draws into.
//
// Windows are light: only top-level windows (no WS_CHILD) have a native window
// (a QWidget) that shows their composed screen image; child windows exist only
// here and are composed into their top-level window when the screen is refreshed.
// All windows live on the UI thread; other threads reach them only through
// plat::PostMessage / plat::SendMessage by handle (eventloop.h).
//
// Real display versus offscreen (QT_QPA_PLATFORM=offscreen, what tests use):
//  - SetCursorPos warps the system pointer only on a real display; offscreen it
//    sets the position that GetCursorPos reports and produces the mouse move.
//  - RegisterHotKey works while one of our windows has the keyboard; global grabs
//    (keys pressed while another program is active) are not made on any display.
//  - Cursor shapes are shown only on a real display; GetCursor reports the chosen
//    shape in both cases.
//  - ClipCursor never confines the system pointer; the positions we report and
//    deliver are clamped to the rectangle instead.
//  - Offscreen, input comes from the synthesisers of plat::input below.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "platform/types.h"

struct HWND__;
using HWND = HWND__*;  // opaque, never reused, safe to keep after the window is gone
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using SHORT = std::int16_t;

// Placement handles of SetWindowPos.
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
// PostMessage/SendMessage to every top-level window.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(0xFFFF);

namespace plat {

class Bitmap;
struct Icon;
class Dc;
class Region;
class Window;

// ---- Run-time classes (dynamic creation by class) ----
class Object;
struct RuntimeClass {
    const char* name;
    const RuntimeClass* base;
    Object* (*create)();  // null when the class cannot be created dynamically

    Object* CreateObject() const { return create ? create() : nullptr; }
    bool IsDerivedFrom(const RuntimeClass* other) const;
};
// Registered by PLAT_IMPLEMENT_DYNAMIC/DYNCREATE at static initialisation.
void RegisterRuntimeClass(const RuntimeClass* cls);
const RuntimeClass* FindRuntimeClass(std::string_view name);

class Object {
public:
    virtual ~Object() = default;
    static const RuntimeClass* StaticClass();
    virtual const RuntimeClass* GetRuntimeClass() const;
    bool IsKindOf(const RuntimeClass* cls) const;
};

// In the class body: PLAT_DECLARE_DYNAMIC(Cls) or PLAT_DECLARE_DYNCREATE(Cls).
// In one .cpp: PLAT_IMPLEMENT_DYNAMIC(Cls, Base) or PLAT_IMPLEMENT_DYNCREATE(Cls, Base).
#define PLAT_DECLARE_DYNAMIC(cls)                  \
public:                                            \
    static const ::plat::RuntimeClass* StaticClass(); \
    const ::plat::RuntimeClass* GetRuntimeClass() const override;
#define PLAT_DECLARE_DYNCREATE(cls) \
    PLAT_DECLARE_DYNAMIC(cls)       \
    static ::plat::Object* CreateInstance();
#define PLAT_IMPLEMENT_RUNTIME_(cls, basecls, creator)                                          \
    const ::plat::RuntimeClass* cls::StaticClass() {                                            \
        static const ::plat::RuntimeClass rc{#cls, basecls::StaticClass(), creator};            \
        return &rc;                                                                             \
    }                                                                                           \
    const ::plat::RuntimeClass* cls::GetRuntimeClass() const { return cls::StaticClass(); }     \
    static const bool qova_rt_registered_##cls = (::plat::RegisterRuntimeClass(cls::StaticClass()), true);
#define PLAT_IMPLEMENT_DYNAMIC(cls, basecls) PLAT_IMPLEMENT_RUNTIME_(cls, basecls, nullptr)
#define PLAT_IMPLEMENT_DYNCREATE(cls, basecls)                        \
    ::plat::Object* cls::CreateInstance() { return new cls; }         \
    PLAT_IMPLEMENT_RUNTIME_(cls, basecls, &cls::CreateInstance)

// ---- Message records ----
struct Msg {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;  // tick count when queued
    Point pt;        // pointer position (screen) when queued
};

// lParam of WM_NCCREATE and WM_CREATE.
struct CreateParams {
    DWORD exStyle = 0;
    std::string className;
    std::string title;
    DWORD style = 0;
    Rect rect;               // in the parent's client coordinates (screen for top-level windows)
    Window* parent = nullptr;  // for WS_CHILD the parent, otherwise the owner
    UINT id = 0;             // child id; ignored for top-level windows
    void* param = nullptr;   // the creator's extra pointer
};

// lParam of WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED.
struct WindowPos {
    HWND hwnd = nullptr;
    HWND insertAfter = nullptr;
    int x = 0, y = 0, cx = 0, cy = 0;
    UINT flags = 0;
};

// lParam of WM_GETMINMAXINFO.
struct MinMaxInfo {
    Point reserved;
    Point maxSize;
    Point maxPosition;
    Point minTrackSize;
    Point maxTrackSize;
};

// lParam of WM_NCCALCSIZE: rgrc[0] comes in as the window rectangle (parent
// coordinates) and goes out as the client rectangle.
struct NcCalcSizeParams {
    Rect rgrc[3];
    WindowPos* lppos = nullptr;
};

// What BeginPaint gives and EndPaint takes back.
struct PaintInfo {
    Dc* dc = nullptr;
    Rect rcPaint;         // client coordinates
    bool fErase = false;  // true when the background still has to be erased
};

// ---- Window classes ----
using ClassProc = std::function<LRESULT(Window& self, UINT msg, WPARAM wp, LPARAM lp)>;
struct WindowClass {
    std::string name;  // compared without regard to ASCII case
    UINT style = CS_DBLCLKS;
    HCURSOR cursor = nullptr;  // null: arrow
    bool hasBackground = false;
    COLORREF background = 0;   // used by the default WM_ERASEBKGND when hasBackground
    // Makes the object for CreateWindowByClass; the window then owns it (deleted after
    // WM_NCDESTROY). Without a factory the object is a plain Window running `proc`.
    std::function<Window*()> factory;
    ClassProc proc;  // without it, the default procedure
    // The icon of the class's top-level windows (their task-bar and title icon); none: the default.
    std::shared_ptr<const Icon> icon;
};
// False when a class of that name exists already.
bool RegisterWindowClass(const WindowClass& cls);
bool UnregisterWindowClass(std::string_view name);
const WindowClass* FindWindowClass(std::string_view name);
// Creation by class name. The returned window belongs to itself (deleted when
// destroyed); null when the class is unknown or creation failed.
Window* CreateWindowByClass(DWORD exStyle, std::string_view className, std::string_view title, DWORD style,
                            const Rect& rect, Window* parent, UINT id = 0, void* param = nullptr);

// ---- The window ----
class Window : public Object {
    PLAT_DECLARE_DYNCREATE(Window)
public:
    Window();
    // Destroys the window when it still exists (handlers of derived classes have
    // already gone by then: destroy derived windows explicitly).
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creation. `className` names a registered class (its cursor, background and
    // double-click style apply); an unregistered name gets the defaults. Sends
    // WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE and,
    // with WS_VISIBLE, shows the window. False when WM_NCCREATE answers 0 or WM_CREATE -1.
    bool CreateEx(DWORD exStyle, std::string_view className, std::string_view title, DWORD style,
                  const Rect& rect, Window* parent, UINT id = 0, void* param = nullptr);
    bool Create(std::string_view className, std::string_view title, DWORD style, const Rect& rect,
                Window* parent, UINT id = 0);
    // WM_DESTROY (this, then the children), WM_NCDESTROY (children first), then
    // PostNcDestroy. Timers, notices and pending messages of the window go with it.
    bool DestroyWindow();
    bool IsWindow() const { return hwnd_ != nullptr; }
    HWND GetSafeHwnd() const { return hwnd_; }
    HWND hwnd() const { return hwnd_; }
    static Window* FromHandle(HWND h);  // null when no such window (any more)

    // Tree. Children are kept in z-order, topmost first.
    Window* GetParent() const { return parent_; }
    Window* GetOwner() const { return owner_; }
    void SetOwner(Window* owner) { owner_ = owner; }
    Window* GetTopLevel();  // this window for a top-level window
    const std::vector<Window*>& Children() const { return children_; }
    Window* GetWindow(UINT gwCmd) const;
    bool IsChild(const Window* w) const;  // w is a descendant of this
    Window* GetDlgItem(UINT id) const;
    UINT GetDlgCtrlID() const { return id_; }
    void SetDlgCtrlID(UINT id) { id_ = id; }
    Window* SetParent(Window* newParent);

    // Class, text, styles, user data.
    const std::string& ClassName() const { return className_; }
    // The icon of the window's class, null when the class has none.
    const Icon* GetClassIcon() const;
    const std::string& GetWindowText() const { return text_; }
    void SetWindowText(std::string_view text);
    // The window's icons (WM_SETICON, WM_GETICON): the caption shows the small one,
    // or the big one scaled when it alone is set; a top-level window's screen gets
    // it too. A null icon clears. GetIcon answers null when none is set.
    void SetIcon(const Icon& icon, bool big);
    const Icon* GetIcon(bool big) const;
    DWORD GetStyle() const { return style_; }
    DWORD GetExStyle() const { return exStyle_; }
    // WM_STYLECHANGED is sent; with swpFlags, SetWindowPos(0, 0, 0, 0, swpFlags |
    // SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER) follows (SWP_FRAMECHANGED recomputes the frame).
    bool ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    bool ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    LONG_PTR GetUserData() const { return userData_; }
    void SetUserData(LONG_PTR v) { userData_ = v; }

    // Geometry. Window rectangle in screen coordinates; client rectangle from (0, 0).
    Rect GetWindowRect() const;
    Rect GetClientRect() const { return Rect{0, 0, client_.Width(), client_.Height()}; }
    // The window rectangle in the parent's client coordinates (screen for top-level).
    Rect GetRectInParent() const { return rect_; }
    // Where the client area starts inside the window rectangle.
    Point ClientOffset() const { return Point{client_.left, client_.top}; }
    void ClientToScreen(Point& p) const;
    void ScreenToClient(Point& p) const;
    void ClientToScreen(Rect& r) const;
    void ScreenToClient(Rect& r) const;
    bool MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    bool MoveWindow(const Rect& r, BOOL repaint = TRUE) { return MoveWindow(r.left, r.top, r.Width(), r.Height(), repaint); }
    bool SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags);

    // State.
    bool ShowWindow(int cmd);  // previous visibility
    bool IsWindowVisible() const;  // this and every ancestor visible
    bool EnableWindow(bool enable);  // true when the window was disabled before
    bool IsWindowEnabled() const { return (style_ & WS_DISABLED) == 0; }
    bool IsIconic() const { return (style_ & WS_MINIMIZE) != 0; }
    bool IsZoomed() const { return (style_ & WS_MAXIMIZE) != 0; }

    // Messages. SendMessage calls the procedure at once (no pre-translation);
    // PostMessage queues (thread-safe through the handle functions of eventloop.h).
    LRESULT SendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    bool PostMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    // Sends to every child, and with deep to all descendants.
    void SendMessageToDescendants(UINT msg, WPARAM wp = 0, LPARAM lp = 0, bool deep = true);
    // The procedure: dispatches to the handlers below; a message without a handler,
    // or whose handler calls Default(), goes to DefWindowProc.
    virtual LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT DefWindowProc(UINT msg, WPARAM wp, LPARAM lp);
    // Offered every queued message addressed to this window or a descendant, after
    // the application's hooks; true consumes it.
    virtual bool PreTranslateMessage(Msg& msg);

    // Timers (WM_TIMER on the UI thread; setting an existing id restarts its period).
    UINT_PTR SetTimer(UINT_PTR id, UINT ms);
    bool KillTimer(UINT_PTR id);

    // Painting. The backing image covers the whole window rectangle. GetDC draws into
    // the client part (origin at the client corner, clipped to the client area),
    // GetWindowDC into the whole window. A DC is live until ReleaseDC; what it draws
    // is in the image at once and reaches the screen at the next refresh.
    Bitmap& BackingImage();
    Dc* GetDC();
    Dc* GetWindowDC();
    int ReleaseDC(Dc* dc);
    // The invalid area is a region: rectangles invalidated apart stay apart, and
    // validating any rectangle removes just that part.
    // Inside WM_PAINT: the DC is clipped to the invalid region (rcPaint is its
    // box); WM_ERASEBKGND is sent first when the invalidation asked for erasing.
    // BeginPaint validates.
    Dc* BeginPaint(PaintInfo& ps);
    void EndPaint(PaintInfo& ps);
    void Invalidate(BOOL erase = TRUE) { InvalidateRect(nullptr, erase); }
    void InvalidateRect(const Rect* r, BOOL erase = TRUE);  // client coordinates; null = all
    void InvalidateRgn(const Region* rgn, BOOL erase = TRUE);  // client coordinates; null = all
    void ValidateRect(const Rect* r);  // null = all
    void ValidateRgn(const Region* rgn);
    // The box of the invalid region (empty when nothing is invalid).
    bool GetUpdateRect(Rect* r, BOOL erase = FALSE);
    // Copies the invalid region into *rgn; answers NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int GetUpdateRgn(Region* rgn, BOOL erase = FALSE);
    void UpdateWindow();  // WM_PAINT now when something is invalid
    bool RedrawWindow(const Rect* r = nullptr, UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL on) { SendMessage(WM_SETREDRAW, static_cast<WPARAM>(on), 0); }
    bool IsRedrawOn() const { return redraw_; }
    // One window at a time; while locked, neither it nor its descendants reach the
    // screen. Unlocking refreshes them.
    bool LockWindowUpdate();
    static void UnlockWindowUpdate();
    // The window's screen as last refreshed (top-level windows only; a child answers
    // with its top-level window's), and the refresh itself (of the whole screen; the
    // event loop refreshes only what DCs drew and what changed place).
    const Bitmap& ScreenImage();
    void RefreshScreen();
    // How many times the top-level window's screen was composed (statistics).
    unsigned ScreenRefreshCount();
    // Pixel readers for tests and tools: window coordinates.
    COLORREF BackingPixel(int x, int y);
    COLORREF ScreenPixel(int x, int y);  // relative to this window's corner on its top-level screen

    // Input state.
    Window* SetCapture();    // previous capture window
    Window* SetFocus();      // previous focus window
    Window* SetActiveWindow();
    // WM_MOUSELEAVE once the pointer leaves the window (or its shape), then tracking ends.
    bool TrackMouseLeave(bool cancel = false);
    // Shape in window coordinates (null = rectangular). Outside it the window is
    // transparent: not shown on the screen and not hit by the pointer. A top-level
    // window's native window gets it as its mask.
    bool SetWindowRgn(const Region* rgn, BOOL redraw = TRUE);
    const Region* GetWindowRgn() const { return shape_.get(); }
    // WM_HOTKEY (id, MAKELPARAM(mods, vk)) instead of the key while one of our
    // windows has the keyboard.
    bool RegisterHotKey(int id, UINT modifiers, UINT vk);
    bool UnregisterHotKey(int id);

    // The message being handled on the UI thread (null outside any procedure).
    static const Msg* CurrentMessage();

protected:
    // Passes the current message to DefWindowProc.
    LRESULT Default();
    // Called after WM_NCDESTROY; the place for `delete this` of self-owned windows.
    virtual void PostNcDestroy();

    // Handlers. Each default passes the message to DefWindowProc.
    virtual BOOL OnNcCreate(CreateParams& cp);
    virtual int OnCreate(CreateParams& cp);  // -1 fails creation
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnSize(UINT type, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnWindowPosChanging(WindowPos& pos);
    virtual void OnWindowPosChanged(WindowPos& pos);
    virtual void OnGetMinMaxInfo(MinMaxInfo& info);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(Dc& dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnLButtonDown(UINT flags, Point p);
    virtual void OnLButtonUp(UINT flags, Point p);
    virtual void OnLButtonDblClk(UINT flags, Point p);
    virtual void OnRButtonDown(UINT flags, Point p);
    virtual void OnRButtonUp(UINT flags, Point p);
    virtual void OnRButtonDblClk(UINT flags, Point p);
    virtual void OnMButtonDown(UINT flags, Point p);
    virtual void OnMButtonUp(UINT flags, Point p);
    virtual void OnMButtonDblClk(UINT flags, Point p);
    virtual void OnMouseMove(UINT flags, Point p);
    virtual BOOL OnMouseWheel(UINT flags, int delta, Point screen);
    virtual void OnMouseLeave();
    virtual void OnKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnKeyUp(UINT vk, UINT repeat, UINT flags);
    virtual void OnSysKeyDown(UINT vk, UINT repeat, UINT flags);
    virtual void OnSysKeyUp(UINT vk, UINT repeat, UINT flags);
    // WM_CHAR / WM_SYSCHAR: the code point and its UTF-8 text.
    virtual void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags);
    virtual void OnSysChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags);
    virtual void OnSetFocus(Window* old);
    virtual void OnKillFocus(Window* next);
    virtual void OnContextMenu(Window* w, Point screen);
    virtual BOOL OnCommand(WPARAM wp, LPARAM lp);  // TRUE when handled
    virtual BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result);
    virtual BOOL OnSetCursor(Window* w, UINT hitTest, UINT message);
    virtual void OnShowWindow(BOOL show, UINT status);
    virtual void OnActivate(UINT state, Window* other, BOOL minimized);
    virtual void OnClose();  // default destroys the window
    virtual void OnSysCommand(UINT id, LPARAM lp);
    virtual void OnExitMenuLoop(BOOL trackPopup);
    virtual void OnCaptureChanged(Window* next);
    virtual void OnCancelMode();
    virtual void OnHotKey(int id, UINT modifiers, UINT vk);
    virtual void OnNcCalcSize(BOOL calcValid, NcCalcSizeParams& params);
    virtual void OnNcPaint();
    virtual LRESULT OnNcHitTest(Point screen);
    virtual BOOL OnNcActivate(BOOL active);
    // Non-client mouse messages: hit-test code and window-relative point.
    virtual void OnNcMouseMove(UINT hit, Point p);
    virtual void OnNcLButtonDown(UINT hit, Point p);
    virtual void OnNcLButtonUp(UINT hit, Point p);
    virtual void OnNcLButtonDblClk(UINT hit, Point p);
    virtual void OnNcRButtonDown(UINT hit, Point p);
    virtual void OnNcRButtonUp(UINT hit, Point p);

private:
    friend struct WindowInternals;
    struct Native;  // the QWidget of a top-level window, and its screen

    HWND hwnd_ = nullptr;
    std::string className_;
    std::string text_;
    std::shared_ptr<const Icon> icons_[2];  // ICON_SMALL, ICON_BIG
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    UINT id_ = 0;
    UINT classStyle_ = 0;
    HCURSOR classCursor_ = nullptr;
    bool hasBackground_ = false;
    COLORREF background_ = 0;
    ClassProc classProc_;
    LONG_PTR userData_ = 0;
    Window* parent_ = nullptr;
    Window* owner_ = nullptr;
    std::vector<Window*> children_;
    Rect rect_;    // parent client coordinates (screen for top-level)
    Rect client_;  // client area inside the window rectangle
    bool redraw_ = true;
    bool selfOwned_ = false;
    bool destroying_ = false;
    bool created_ = false;
    bool ncDirty_ = true;
    bool erasePending_ = false;
    bool inPaint_ = false;
    std::unique_ptr<Region> invalid_;  // client coordinates
    std::unique_ptr<Region> shape_;
    std::unique_ptr<Bitmap> backing_;
    std::vector<std::unique_ptr<Dc>> dcs_;
    bool paintDispatch_ = false;
    bool trackLeave_ = false;
    std::unique_ptr<Native> native_;
    std::shared_ptr<bool> alive_;
};

// ---- Handle-based functions (UI thread unless said otherwise) ----
bool IsWindow(HWND h);  // any thread
Window* GetCapture();
bool ReleaseCapture();
// WM_CANCELMODE to the capture window (modal loops call it when they start).
void CancelMode();
Window* GetFocus();
Window* GetActiveWindow();
Window* WindowFromPoint(Point screen);
// Top-level windows in z-order, topmost first; the callback returns false to stop.
void EnumWindows(const std::function<bool(Window*)>& fn);
void EnumChildWindows(Window* parent, const std::function<bool(Window*)>& fn);  // all descendants
// Null or empty class/title match anything. Titles compare exactly, classes without ASCII case.
Window* FindWindow(std::string_view className, std::string_view title);
Window* FindWindowEx(Window* parent, Window* after, std::string_view className, std::string_view title);

// Keyboard and pointer state.
// Bit 0x8000 when down, bit 1 toggled (Caps Lock and friends). Follows the keys as
// their messages are taken from the queue, as on Windows.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);  // the state as input arrived
bool GetCursorPos(Point& p);
bool SetCursorPos(int x, int y);
// Confines the reported pointer positions to r (screen); null frees them.
bool ClipCursor(const Rect* r);
bool GetClipCursor(Rect& r);
inline constexpr UINT kDoubleClickTimeMs = 500;

// Cursors.
HCURSOR LoadStandardCursor(int idc);  // IDC_*; null for an unknown id
// A cursor from an image (ARGB) and its hot spot; for the resource pack.
HCURSOR CreateImageCursor(const Bitmap& image, Point hotSpot);
void DestroyCursor(HCURSOR c);
HCURSOR SetCursor(HCURSOR c);  // previous cursor
HCURSOR GetCursor();
int StandardCursorId(HCURSOR c);  // IDC_* of a standard cursor, 0 otherwise

// Registered messages: 0xC000..0xFFFF, one number per name (exact compare), usable
// during static initialisation and from any thread. 0 for an empty name or when full.
UINT RegisterWindowMessage(std::string_view name);

// ---- Synthesised input to our own windows ----
// Goes the way real input goes: queued for the focus window (keys) or the window
// under the pointer or the capture window (mouse), delivered by the event loop.
namespace input {
void KeyDown(UINT vk);
void KeyUp(UINT vk);
// Down, the character it types (letters by Shift state, digits, space, Enter,
// Backspace, Tab, Escape, '-', ...) and up.
void KeyPress(UINT vk);
void TypeText(std::string_view utf8);  // WM_CHAR per code point
void MouseMove(Point screen);
// button: VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
void MouseDown(UINT button, Point screen);
void MouseUp(UINT button, Point screen);
void Click(UINT button, Point screen);
void Wheel(int delta, Point screen);
}  // namespace input

}  // namespace plat
