// The window core: run-time and window classes, the handle table, creation and
// destruction, the window tree, geometry, visibility, message dispatch and the
// default procedure, timers, capture, focus, activation and enumeration.
#include "platform/window.h"
#include "platform/native_internal.h"
#include "platform/window_internal.h"

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/bitmap.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/gdi.h"
#include "platform/loop_internal.h"
#include "platform/qt_internal.h"
#include "platform/sysmetrics.h"

namespace plat {

// ---------------------------------------------------------------------------
// Run-time classes

namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::mutex& RuntimeMutex() {
    static std::mutex m;
    return m;
}
std::vector<const RuntimeClass*>& RuntimeClasses() {
    static std::vector<const RuntimeClass*> v;
    return v;
}
}  // namespace

bool RuntimeClass::IsDerivedFrom(const RuntimeClass* other) const {
    for (const RuntimeClass* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

void RegisterRuntimeClass(const RuntimeClass* cls) {
    std::lock_guard lk(RuntimeMutex());
    RuntimeClasses().push_back(cls);
}

const RuntimeClass* FindRuntimeClass(std::string_view name) {
    std::lock_guard lk(RuntimeMutex());
    for (const RuntimeClass* c : RuntimeClasses())
        if (name == c->name) return c;
    return nullptr;
}

const RuntimeClass* Object::StaticClass() {
    static const RuntimeClass rc{"Object", nullptr, nullptr};
    return &rc;
}
const RuntimeClass* Object::GetRuntimeClass() const { return StaticClass(); }
bool Object::IsKindOf(const RuntimeClass* cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }

PLAT_IMPLEMENT_DYNCREATE(Window, Object)

// ---------------------------------------------------------------------------
// Window classes

namespace {
std::mutex& ClassMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::unique_ptr<WindowClass>>& Classes() {
    static std::vector<std::unique_ptr<WindowClass>> v;
    return v;
}
}  // namespace

bool RegisterWindowClass(const WindowClass& cls) {
    if (cls.name.empty()) return false;
    std::lock_guard lk(ClassMutex());
    for (auto& c : Classes())
        if (EqualNoCase(c->name, cls.name)) return false;
    Classes().push_back(std::make_unique<WindowClass>(cls));
    return true;
}

bool UnregisterWindowClass(std::string_view name) {
    std::lock_guard lk(ClassMutex());
    auto& v = Classes();
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (EqualNoCase((*it)->name, name)) {
            v.erase(it);
            return true;
        }
    }
    return false;
}

const WindowClass* FindWindowClass(std::string_view name) {
    std::lock_guard lk(ClassMutex());
    for (auto& c : Classes())
        if (EqualNoCase(c->name, name)) return c.get();
    return nullptr;
}

void MarkSelfOwned(Window* w);

Window* CreateWindowByClass(DWORD exStyle, std::string_view className, std::string_view title, DWORD style,
                            const Rect& rect, Window* parent, UINT id, void* param) {
    const WindowClass* cls = FindWindowClass(className);
    if (!cls) return nullptr;
    Window* w = cls->factory ? cls->factory() : new Window;
    if (!w) return nullptr;
    if (!w->CreateEx(exStyle, className, title, style, rect, parent, id, param)) {
        delete w;
        return nullptr;
    }
    MarkSelfOwned(w);
    return w;
}


// ---------------------------------------------------------------------------
// Handle table (any thread)

namespace {

struct HandleTable {
    std::mutex m;
    std::unordered_map<HWND, Window*> map;
    std::atomic<std::uintptr_t> next{0x10000};
};
HandleTable& Handles() {
    static HandleTable* t = new HandleTable;  // outlives every static window
    return *t;
}

// Pushes the message being handled for Default() and CurrentMessage().
struct CurrentGuard {
    Msg m;
    explicit CurrentGuard(const Msg& msg) : m(msg) { Ui().current.push_back(&m); }
    ~CurrentGuard() { Ui().current.pop_back(); }
};

}  // namespace

const Msg* Window::CurrentMessage() {
    auto& c = Ui().current;
    return c.empty() ? nullptr : c.back();
}

void MarkSelfOwned(Window* w) { WindowInternals::SetSelfOwned(w); }

namespace internal {

std::vector<Window*> TopLevelsSnapshot() { return Ui().tops; }

bool PreTranslateChain(Msg& m) {
    Window* w = Window::FromHandle(m.hwnd);
    while (w) {
        HWND h = w->GetSafeHwnd();
        Window* parent = w->GetParent();
        HWND ph = parent ? parent->GetSafeHwnd() : nullptr;
        if (w->PreTranslateMessage(m)) return true;
        if (!plat::IsWindow(h) || !parent) break;
        w = Window::FromHandle(ph);
    }
    return false;
}

}  // namespace internal

// ---------------------------------------------------------------------------
// Window

Window::Window() : invalid_(std::make_unique<Region>()), alive_(std::make_shared<bool>(true)) {}

Window::~Window() {
    *alive_ = false;
    if (hwnd_) DestroyWindow();
}

Window* Window::FromHandle(HWND h) {
    if (!h) return nullptr;
    HandleTable& t = Handles();
    std::lock_guard lk(t.m);
    auto it = t.map.find(h);
    return it == t.map.end() ? nullptr : it->second;
}

bool IsWindow(HWND h) { return Window::FromHandle(h) != nullptr; }

bool Window::Create(std::string_view className, std::string_view title, DWORD style, const Rect& rect,
                    Window* parent, UINT id) {
    return CreateEx(0, className, title, style, rect, parent, id);
}

bool Window::CreateEx(DWORD exStyle, std::string_view className, std::string_view title, DWORD style,
                      const Rect& rect, Window* parent, UINT id, void* param) {
    if (hwnd_) return false;
    EventLoop::Get();
    if ((style & WS_CHILD) && !parent) return false;
    if (const WindowClass* cls = FindWindowClass(className)) {
        classStyle_ = cls->style;
        classCursor_ = cls->cursor;
        hasBackground_ = cls->hasBackground;
        background_ = cls->background;
        if (!cls->factory) classProc_ = cls->proc;
        className_ = cls->name;
    } else {
        classStyle_ = CS_DBLCLKS;
        className_ = std::string(className);
    }
    // Overlapped top-level windows always have a caption.
    if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
    const bool visible = (style & WS_VISIBLE) != 0;
    style_ = style & ~WS_VISIBLE;
    exStyle_ = exStyle;
    id_ = (style & WS_CHILD) ? id : 0;
    text_ = std::string(title);
    rect_ = Rect{rect.left, rect.top, rect.left + std::max(0, rect.Width()), rect.top + std::max(0, rect.Height())};
    client_ = Rect{0, 0, rect_.Width(), rect_.Height()};

    {
        HandleTable& t = Handles();
        hwnd_ = reinterpret_cast<HWND>(t.next.fetch_add(4));
        std::lock_guard lk(t.m);
        t.map[hwnd_] = this;
    }
    if (style & WS_CHILD) {
        parent_ = parent;
        parent->children_.push_back(this);  // the bottom of the z-order
    } else {
        owner_ = parent;
        Ui().tops.insert(Ui().tops.begin(), this);
        native_ = std::make_unique<Native>();
        Qt::WindowFlags f = Qt::Window | Qt::FramelessWindowHint;
        if (style & WS_POPUP) f |= owner_ ? Qt::Tool : Qt::Window;
        if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
        native_->widget = new Native::Widget(hwnd_, f);
        native_->widget->syncing = true;
        native_->widget->setGeometry(rect_.left, rect_.top, std::max(1, rect_.Width()), std::max(1, rect_.Height()));
        native_->widget->syncing = false;
        native_->widget->setWindowTitle(QString::fromStdString(text_));
        if (const Icon* icon = GetClassIcon())
            native_->widget->setWindowIcon(QIcon(QPixmap::fromImage(internal::ImageOf(icon->image))));
    }
    backing_ = std::make_unique<Bitmap>(std::max(1, rect_.Width()), std::max(1, rect_.Height()));
    HWND self = hwnd_;

    CreateParams cp{exStyle, className_, text_, style, rect_, parent, id, param};
    if (!(style & WS_CHILD) || (style & WS_THICKFRAME)) {
        MinMaxInfo mmi;
        mmi.maxSize = Point{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        mmi.maxTrackSize = Point{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
        mmi.minTrackSize = Point{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
        SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
        if (!plat::IsWindow(self)) return false;
    }
    if (!SendMessage(WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cp))) {
        if (plat::IsWindow(self)) DestroyWindow();
        return false;
    }
    NcCalcSizeParams nc;
    nc.rgrc[0] = rect_;
    SendMessage(WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&nc));
    client_ = Rect{nc.rgrc[0].left - rect_.left, nc.rgrc[0].top - rect_.top, nc.rgrc[0].right - rect_.left,
                   nc.rgrc[0].bottom - rect_.top};
    if (client_.IsEmpty()) client_ = Rect{client_.left, client_.top, std::max(client_.left, client_.right),
                                          std::max(client_.top, client_.bottom)};
    if (SendMessage(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cp)) == -1) {
        if (plat::IsWindow(self)) DestroyWindow();
        return false;
    }
    if (!plat::IsWindow(self)) return false;
    created_ = true;
    SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client_.Width(), client_.Height()));
    SendMessage(WM_MOVE, 0, MAKELPARAM(rect_.left + client_.left, rect_.top + client_.top));
    if (!plat::IsWindow(self)) return false;
    if ((style & WS_CHILD) && !(exStyle & WS_EX_NOPARENTNOTIFY) && parent_)
        parent_->SendMessage(WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<int>(id_)),
                             reinterpret_cast<LPARAM>(self));
    if (!plat::IsWindow(self)) return false;
    if (visible) ShowWindow(SW_SHOW);
    return plat::IsWindow(self);
}

namespace {
void DestroyTree(Window* w, std::vector<std::pair<Window*, HWND>>& order) {
    order.emplace_back(w, w->GetSafeHwnd());
    auto kids = w->Children();
    for (Window* c : kids) DestroyTree(c, order);
}
}  // namespace

bool Window::DestroyWindow() {
    if (!hwnd_ || destroying_) return false;
    destroying_ = true;
    UiState& ui = Ui();
    // Owned popups go first.
    for (Window* t : std::vector<Window*>(ui.tops))
        if (t != this && t->owner_ == this && t->hwnd_) t->DestroyWindow();
    if (style_ & WS_VISIBLE) {
        if (parent_) {
            Rect r = rect_;
            parent_->InvalidateRect(&r, TRUE);
        }
        style_ &= ~WS_VISIBLE;
        WindowInternals::MarkScreen(this);
        if (native_ && native_->widget) native_->widget->hide();
    }
    std::vector<std::pair<Window*, HWND>> order;
    DestroyTree(this, order);
    for (auto& [w, h] : order) {
        if (ui.capture == w) {
            ui.capture = nullptr;
            w->SendMessage(WM_CAPTURECHANGED, 0, 0);
        }
        if (ui.focus == w) ui.focus = nullptr;
        if (ui.hover == w) ui.hover = nullptr;
        if (ui.locked == w) ui.locked = nullptr;
        if (ui.active == w) ui.active = nullptr;
        std::erase_if(ui.hotKeys, [&](const UiState::HotKey& k) { return k.owner == h; });
    }
    // WM_DESTROY parent first, then children.
    for (auto& [w, h] : order) {
        w->destroying_ = true;
        w->SendMessage(WM_DESTROY, 0, 0);
    }
    // WM_NCDESTROY children first.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* w = it->first;
        HWND h = it->second;
        internal::LoopWindowDestroyed(h);
        w->SendMessage(WM_NCDESTROY, 0, 0);
        {
            HandleTable& t = Handles();
            std::lock_guard lk(t.m);
            t.map.erase(h);
        }
        if (w->parent_) std::erase(w->parent_->children_, w);
        else std::erase(ui.tops, w);
        w->parent_ = nullptr;
        w->children_.clear();
        w->hwnd_ = nullptr;
        w->created_ = false;
        w->destroying_ = false;
        w->dcs_.clear();
        if (w->native_) {
            delete w->native_->widget;
            w->native_.reset();
        }
        if (*w->alive_) {
            if (w->selfOwned_) {
                w->selfOwned_ = false;
                w->PostNcDestroy();
                delete w;
            } else {
                w->PostNcDestroy();
            }
        }
    }
    return true;
}

void Window::PostNcDestroy() {}

Window* Window::GetTopLevel() { return WindowInternals::Top(this); }

Window* Window::GetWindow(UINT cmd) const {
    const std::vector<Window*>& sib = parent_ ? parent_->children_ : Ui().tops;
    auto it = std::find(sib.begin(), sib.end(), this);
    switch (cmd) {
        case GW_CHILD: return children_.empty() ? nullptr : children_.front();
        case GW_OWNER: return owner_;
        case GW_HWNDFIRST: return sib.empty() ? nullptr : sib.front();
        case GW_HWNDLAST: return sib.empty() ? nullptr : sib.back();
        case GW_HWNDNEXT: return (it == sib.end() || it + 1 == sib.end()) ? nullptr : *(it + 1);
        case GW_HWNDPREV: return (it == sib.end() || it == sib.begin()) ? nullptr : *(it - 1);
        default: return nullptr;
    }
}

const Icon* Window::GetClassIcon() const {
    const WindowClass* cls = FindWindowClass(className_);
    return cls && cls->icon && !cls->icon->IsNull() ? cls->icon.get() : nullptr;
}

bool Window::IsChild(const Window* w) const {
    for (const Window* p = w ? w->parent_ : nullptr; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

Window* Window::GetDlgItem(UINT id) const {
    for (Window* c : children_)
        if (c->id_ == id) return c;
    return nullptr;
}

Window* Window::SetParent(Window* np) {
    Window* old = parent_;
    if (!hwnd_ || !(style_ & WS_CHILD) || !np || np == old || IsChild(np) || np == this) return old;
    WindowInternals::MarkScreen(this);
    if (old) {
        std::erase(old->children_, this);
        Rect r = rect_;
        old->InvalidateRect(&r, TRUE);
    }
    parent_ = np;
    np->children_.insert(np->children_.begin(), this);
    WindowInternals::MarkScreen(this);
    Invalidate();
    return old;
}

void Window::SetWindowText(std::string_view text) {
    std::string t(text);
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
}

void Window::SetIcon(const Icon& icon, bool big) {
    SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, icon.IsNull() ? 0 : reinterpret_cast<LPARAM>(&icon));
}

const Icon* Window::GetIcon(bool big) const {
    return reinterpret_cast<const Icon*>(
        const_cast<Window*>(this)->SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL, 0));
}

bool Window::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
    DWORD old = style_;
    DWORD next = (old & ~remove) | add;
    if (next == old) return false;
    // Visibility changes go through ShowWindow.
    style_ = (next & ~WS_VISIBLE) | (old & WS_VISIBLE);
    SendMessage(WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), 0);
    if (swpFlags) SetWindowPos(nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    if ((next ^ old) & WS_VISIBLE) ShowWindow((next & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    return true;
}

bool Window::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
    DWORD old = exStyle_;
    exStyle_ = (old & ~remove) | add;
    if (exStyle_ == old) return false;
    SendMessage(WM_STYLECHANGED, static_cast<WPARAM>(GWL_EXSTYLE), 0);
    if (swpFlags) SetWindowPos(nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
    return true;
}

Rect Window::GetWindowRect() const {
    Rect r = rect_;
    for (const Window* p = parent_; p; p = p->parent_) r.Offset(p->rect_.left + p->client_.left, p->rect_.top + p->client_.top);
    return r;
}

void Window::ClientToScreen(Point& p) const {
    Rect w = GetWindowRect();
    p.x += w.left + client_.left;
    p.y += w.top + client_.top;
}
void Window::ScreenToClient(Point& p) const {
    Rect w = GetWindowRect();
    p.x -= w.left + client_.left;
    p.y -= w.top + client_.top;
}
void Window::ClientToScreen(Rect& r) const {
    Point a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(a);
    ClientToScreen(b);
    r = Rect{a.x, a.y, b.x, b.y};
}
void Window::ScreenToClient(Rect& r) const {
    Point a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(a);
    ScreenToClient(b);
    r = Rect{a.x, a.y, b.x, b.y};
}

bool Window::MoveWindow(int x, int y, int cx, int cy, BOOL repaint) {
    return SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

bool Window::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!hwnd_) return false;
    HWND self = hwnd_;
    WindowPos wp{hwnd_, insertAfter, x, y, std::max(0, cx), std::max(0, cy), flags};
    if (flags & SWP_NOMOVE) {
        wp.x = rect_.left;
        wp.y = rect_.top;
    }
    if (flags & SWP_NOSIZE) {
        wp.cx = rect_.Width();
        wp.cy = rect_.Height();
    }
    if (!(flags & SWP_NOSENDCHANGING)) {
        SendMessage(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!plat::IsWindow(self)) return false;
    }
    const Rect oldRect = rect_;
    const Rect oldClient = client_;
    Rect nr{wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy)};
    const bool moved = nr.left != oldRect.left || nr.top != oldRect.top;
    const bool sized = nr.Width() != oldRect.Width() || nr.Height() != oldRect.Height();
    rect_ = nr;
    if (sized || (wp.flags & SWP_FRAMECHANGED)) {
        NcCalcSizeParams nc;
        nc.rgrc[0] = rect_;
        nc.rgrc[1] = oldRect;
        nc.lppos = &wp;
        SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&nc));
        if (!plat::IsWindow(self)) return false;
        client_ = Rect{nc.rgrc[0].left - rect_.left, nc.rgrc[0].top - rect_.top, nc.rgrc[0].right - rect_.left,
                       nc.rgrc[0].bottom - rect_.top};
        if (client_.right < client_.left) client_.right = client_.left;
        if (client_.bottom < client_.top) client_.bottom = client_.top;
        ncDirty_ = true;
        WindowInternals::ResizeBacking(this);
    }
    // Z-order.
    if (!(wp.flags & SWP_NOZORDER)) {
        std::vector<Window*>& sib = parent_ ? parent_->children_ : Ui().tops;
        std::erase(sib, this);
        if (wp.insertAfter == HWND_BOTTOM) {
            sib.push_back(this);
        } else if (wp.insertAfter == HWND_TOP || wp.insertAfter == HWND_TOPMOST || wp.insertAfter == HWND_NOTOPMOST) {
            sib.insert(sib.begin(), this);
            if (wp.insertAfter == HWND_TOPMOST) exStyle_ |= WS_EX_TOPMOST;
            if (wp.insertAfter == HWND_NOTOPMOST) exStyle_ &= ~WS_EX_TOPMOST;
        } else {
            Window* after = FromHandle(wp.insertAfter);
            auto it = std::find(sib.begin(), sib.end(), after);
            sib.insert(it == sib.end() ? sib.begin() : it + 1, this);
        }
    }
    if (native_ && native_->widget && (moved || sized)) {
        native_->widget->syncing = true;
        native_->widget->setGeometry(rect_.left, rect_.top, std::max(1, rect_.Width()), std::max(1, rect_.Height()));
        native_->widget->syncing = false;
    }
    if (!(wp.flags & SWP_NOREDRAW) && (moved || sized || (wp.flags & SWP_FRAMECHANGED))) {
        if (parent_ && (style_ & WS_VISIBLE)) {
            Rect o = oldRect;
            parent_->InvalidateRect(&o, TRUE);
        }
        if (sized) {
            if ((classStyle_ & (CS_HREDRAW | CS_VREDRAW)) || client_.Width() < oldClient.Width() ||
                client_.Height() < oldClient.Height()) {
                Invalidate(TRUE);
            } else {
                Rect right{oldClient.Width(), 0, client_.Width(), client_.Height()};
                Rect bottom{0, oldClient.Height(), client_.Width(), client_.Height()};
                InvalidateRect(&right, TRUE);
                InvalidateRect(&bottom, TRUE);
            }
        }
    }
    WindowInternals::MarkScreen(this);
    if (wp.flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOWNA);
    if (wp.flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    if (!plat::IsWindow(self)) return false;
    if (moved || sized || !(wp.flags & SWP_NOZORDER) || (wp.flags & SWP_FRAMECHANGED)) {
        if (!moved) wp.flags |= SWP_NOMOVE;
        if (!sized) wp.flags |= SWP_NOSIZE;
        SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    }
    return plat::IsWindow(self);
}

bool Window::ShowWindow(int cmd) {
    const bool was = (style_ & WS_VISIBLE) != 0;
    if (!hwnd_) return false;
    HWND self = hwnd_;
    bool show = cmd != SW_HIDE;
    if (cmd == SW_MAXIMIZE) {
        style_ = (style_ | WS_MAXIMIZE) & ~WS_MINIMIZE;
        Rect wa = parent_ ? parent_->GetClientRect() : WorkArea();
        if (!parent_) {
            // A top-level window may move its maximised place and size (WM_GETMINMAXINFO).
            MinMaxInfo mmi;
            mmi.maxPosition = Point{wa.left, wa.top};
            mmi.maxSize = Point{wa.Width(), wa.Height()};
            mmi.maxTrackSize = Point{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
            mmi.minTrackSize = Point{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
            SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
            if (!plat::IsWindow(self)) return false;
            if (mmi.maxSize.x > 0 && mmi.maxSize.y > 0)
                wa = Rect{mmi.maxPosition.x, mmi.maxPosition.y, mmi.maxPosition.x + mmi.maxSize.x,
                          mmi.maxPosition.y + mmi.maxSize.y};
        }
        SetWindowPos(nullptr, wa.left, wa.top, wa.Width(), wa.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (cmd == SW_MINIMIZE || cmd == SW_SHOWMINIMIZED || cmd == SW_SHOWMINNOACTIVE) {
        style_ = (style_ | WS_MINIMIZE) & ~WS_MAXIMIZE;
    } else if (cmd == SW_RESTORE) {
        style_ &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    }
    if (!plat::IsWindow(self)) return false;
    if (show == was) return was;
    SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!plat::IsWindow(self)) return false;
    if (show) {
        style_ |= WS_VISIBLE;
        ncDirty_ = true;
        Invalidate(TRUE);
        if (native_ && native_->widget) {
            WindowInternals::Refresh(this);
            native_->widget->show();
        }
        if (!parent_ && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE &&
            !(exStyle_ & WS_EX_NOACTIVATE))
            SetActiveWindow();
    } else {
        style_ &= ~WS_VISIBLE;
        if (parent_) {
            Rect r = rect_;
            parent_->InvalidateRect(&r, TRUE);
        }
        UiState& ui = Ui();
        if (ui.capture && (ui.capture == this || IsChild(ui.capture))) ReleaseCapture();
        if (ui.focus && (ui.focus == this || IsChild(ui.focus))) {
            Window* old = ui.focus;
            ui.focus = nullptr;
            old->SendMessage(WM_KILLFOCUS, 0, 0);
        }
        if (native_ && native_->widget) native_->widget->hide();
        if (ui.active == this) ui.active = nullptr;
    }
    WindowInternals::MarkScreen(this);
    if (plat::IsWindow(self)) {
        WindowPos wp{self, nullptr, rect_.left, rect_.top, rect_.Width(), rect_.Height(),
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW)};
        SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    }
    return was;
}

bool Window::IsWindowVisible() const {
    if (!hwnd_) return false;
    for (const Window* w = this; w; w = w->parent_)
        if (!(w->style_ & WS_VISIBLE)) return false;
    return true;
}

bool Window::EnableWindow(bool enable) {
    const bool wasDisabled = (style_ & WS_DISABLED) != 0;
    if (!hwnd_ || enable == !wasDisabled) return wasDisabled;
    if (enable) {
        style_ &= ~WS_DISABLED;
    } else {
        style_ |= WS_DISABLED;
        UiState& ui = Ui();
        if (ui.capture == this) ReleaseCapture();
        if (ui.focus && (ui.focus == this || IsChild(ui.focus))) {
            Window* old = ui.focus;
            ui.focus = nullptr;
            old->SendMessage(WM_KILLFOCUS, 0, 0);
        }
    }
    SendMessage(WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

LRESULT Window::SendMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (!hwnd_) return 0;
    return WindowProc(msg, wp, lp);
}

bool Window::PostMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (!hwnd_) return false;
    return plat::PostMessage(hwnd_, msg, wp, lp);
}

void Window::SendMessageToDescendants(UINT msg, WPARAM wp, LPARAM lp, bool deep) {
    auto kids = children_;
    for (Window* c : kids) {
        HWND h = c->hwnd_;
        if (!plat::IsWindow(h)) continue;
        c->SendMessage(msg, wp, lp);
        if (deep && plat::IsWindow(h)) c->SendMessageToDescendants(msg, wp, lp, true);
    }
}

bool Window::PreTranslateMessage(Msg&) { return false; }

LRESULT Window::Default() {
    const Msg* m = CurrentMessage();
    if (!m) return 0;
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

LRESULT Window::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    CurrentGuard guard(Msg{hwnd_, msg, wp, lp, 0, Ui().cursor});
    if (classProc_) return classProc_(*this, msg, wp, lp);
    switch (msg) {
        case WM_NCCREATE: return OnNcCreate(*reinterpret_cast<CreateParams*>(lp));
        case WM_CREATE: return OnCreate(*reinterpret_cast<CreateParams*>(lp));
        case WM_DESTROY: OnDestroy(); return 0;
        case WM_NCDESTROY: OnNcDestroy(); return 0;
        case WM_SIZE: OnSize(static_cast<UINT>(wp), LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))); return 0;
        case WM_MOVE: OnMove(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)); return 0;
        case WM_WINDOWPOSCHANGING: OnWindowPosChanging(*reinterpret_cast<WindowPos*>(lp)); return 0;
        case WM_WINDOWPOSCHANGED: OnWindowPosChanged(*reinterpret_cast<WindowPos*>(lp)); return 0;
        case WM_GETMINMAXINFO: OnGetMinMaxInfo(*reinterpret_cast<MinMaxInfo*>(lp)); return 0;
        case WM_PAINT: OnPaint(); return 0;
        case WM_ERASEBKGND: return OnEraseBkgnd(*reinterpret_cast<Dc*>(wp));
        case WM_TIMER: OnTimer(wp); return 0;
        case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_MBUTTONDBLCLK: OnMButtonDblClk(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_MOUSEWHEEL: return OnMouseWheel(GET_KEYSTATE_WPARAM(wp), GET_WHEEL_DELTA_WPARAM(wp), PointOf(lp));
        case WM_MOUSELEAVE: OnMouseLeave(); return 0;
        case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wp), LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))); return 0;
        case WM_KEYUP: OnKeyUp(static_cast<UINT>(wp), LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))); return 0;
        case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wp), LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))); return 0;
        case WM_SYSKEYUP: OnSysKeyUp(static_cast<UINT>(wp), LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))); return 0;
        case WM_CHAR:
            OnChar(static_cast<char32_t>(wp), Utf8Of(static_cast<char32_t>(wp)), LOWORD(static_cast<std::uintptr_t>(lp)),
                   HIWORD(static_cast<std::uintptr_t>(lp)));
            return 0;
        case WM_SYSCHAR:
            OnSysChar(static_cast<char32_t>(wp), Utf8Of(static_cast<char32_t>(wp)), LOWORD(static_cast<std::uintptr_t>(lp)),
                      HIWORD(static_cast<std::uintptr_t>(lp)));
            return 0;
        case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wp))); return 0;
        case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wp))); return 0;
        case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wp)), PointOf(lp)); return 0;
        case WM_COMMAND: return OnCommand(wp, lp) ? 0 : DefWindowProc(msg, wp, lp);
        case WM_NOTIFY: {
            LRESULT r = 0;
            if (OnNotify(wp, lp, &r)) return r;
            return DefWindowProc(msg, wp, lp);
        }
        case WM_SETCURSOR:
            return OnSetCursor(FromHandle(reinterpret_cast<HWND>(wp)), LOWORD(static_cast<std::uintptr_t>(lp)),
                               HIWORD(static_cast<std::uintptr_t>(lp)));
        case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wp), static_cast<UINT>(lp)); return 0;
        case WM_ACTIVATE: OnActivate(LOWORD(wp), FromHandle(reinterpret_cast<HWND>(lp)), HIWORD(wp)); return 0;
        case WM_CLOSE: OnClose(); return 0;
        case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wp), lp); return 0;
        case WM_EXITMENULOOP: OnExitMenuLoop(static_cast<BOOL>(wp)); return 0;
        case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lp))); return 0;
        case WM_CANCELMODE: OnCancelMode(); return 0;
        case WM_HOTKEY: OnHotKey(static_cast<int>(wp), LOWORD(static_cast<std::uintptr_t>(lp)), HIWORD(static_cast<std::uintptr_t>(lp))); return 0;
        case WM_NCCALCSIZE: OnNcCalcSize(static_cast<BOOL>(wp), *reinterpret_cast<NcCalcSizeParams*>(lp)); return 0;
        case WM_NCPAINT: OnNcPaint(); return 0;
        case WM_NCHITTEST: return OnNcHitTest(PointOf(lp));
        case WM_NCACTIVATE: return OnNcActivate(static_cast<BOOL>(wp));
        case WM_NCMOUSEMOVE: OnNcMouseMove(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_NCLBUTTONDOWN: OnNcLButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_NCLBUTTONUP: OnNcLButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_NCLBUTTONDBLCLK: OnNcLButtonDblClk(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_NCRBUTTONDOWN: OnNcRButtonDown(static_cast<UINT>(wp), PointOf(lp)); return 0;
        case WM_NCRBUTTONUP: OnNcRButtonUp(static_cast<UINT>(wp), PointOf(lp)); return 0;
        default: return DefWindowProc(msg, wp, lp);
    }
}

// Default handlers: all pass on to DefWindowProc.
BOOL Window::OnNcCreate(CreateParams&) { return static_cast<BOOL>(Default()); }
int Window::OnCreate(CreateParams&) { return static_cast<int>(Default()); }
void Window::OnDestroy() { Default(); }
void Window::OnNcDestroy() { Default(); }
void Window::OnSize(UINT, int, int) { Default(); }
void Window::OnMove(int, int) { Default(); }
void Window::OnWindowPosChanging(WindowPos&) { Default(); }
void Window::OnWindowPosChanged(WindowPos&) { Default(); }
void Window::OnGetMinMaxInfo(MinMaxInfo&) { Default(); }
void Window::OnPaint() { Default(); }
BOOL Window::OnEraseBkgnd(Dc&) { return static_cast<BOOL>(Default()); }
void Window::OnTimer(UINT_PTR) { Default(); }
void Window::OnLButtonDown(UINT, Point) { Default(); }
void Window::OnLButtonUp(UINT, Point) { Default(); }
void Window::OnLButtonDblClk(UINT, Point) { Default(); }
void Window::OnRButtonDown(UINT, Point) { Default(); }
void Window::OnRButtonUp(UINT, Point) { Default(); }
void Window::OnRButtonDblClk(UINT, Point) { Default(); }
void Window::OnMButtonDown(UINT, Point) { Default(); }
void Window::OnMButtonUp(UINT, Point) { Default(); }
void Window::OnMButtonDblClk(UINT, Point) { Default(); }
void Window::OnMouseMove(UINT, Point) { Default(); }
BOOL Window::OnMouseWheel(UINT, int, Point) { return static_cast<BOOL>(Default()); }
void Window::OnMouseLeave() { Default(); }
void Window::OnKeyDown(UINT, UINT, UINT) { Default(); }
void Window::OnKeyUp(UINT, UINT, UINT) { Default(); }
void Window::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void Window::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void Window::OnChar(char32_t, const std::string&, UINT, UINT) { Default(); }
void Window::OnSysChar(char32_t, const std::string&, UINT, UINT) { Default(); }
void Window::OnSetFocus(Window*) { Default(); }
void Window::OnKillFocus(Window*) { Default(); }
void Window::OnContextMenu(Window*, Point) { Default(); }
BOOL Window::OnCommand(WPARAM, LPARAM) { return FALSE; }
BOOL Window::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }
BOOL Window::OnSetCursor(Window*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void Window::OnShowWindow(BOOL, UINT) { Default(); }
void Window::OnActivate(UINT, Window*, BOOL) { Default(); }
void Window::OnClose() { Default(); }
void Window::OnSysCommand(UINT, LPARAM) { Default(); }
void Window::OnExitMenuLoop(BOOL) { Default(); }
void Window::OnCaptureChanged(Window*) { Default(); }
void Window::OnCancelMode() { Default(); }
void Window::OnHotKey(int, UINT, UINT) { Default(); }
void Window::OnNcCalcSize(BOOL, NcCalcSizeParams&) { Default(); }
void Window::OnNcPaint() { Default(); }
LRESULT Window::OnNcHitTest(Point) { return Default(); }
BOOL Window::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void Window::OnNcMouseMove(UINT, Point) { Default(); }
void Window::OnNcLButtonDown(UINT, Point) { Default(); }
void Window::OnNcLButtonUp(UINT, Point) { Default(); }
void Window::OnNcLButtonDblClk(UINT, Point) { Default(); }
void Window::OnNcRButtonDown(UINT, Point) { Default(); }
void Window::OnNcRButtonUp(UINT, Point) { Default(); }

namespace {
// Frame thickness of the default non-client area.
int FrameWidth(DWORD style, DWORD ex) {
    if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
    if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
    if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}
int EdgeWidth(DWORD ex) {
    if (ex & WS_EX_CLIENTEDGE) return GetSystemMetrics(SM_CXEDGE);
    if (ex & WS_EX_STATICEDGE) return GetSystemMetrics(SM_CXBORDER);
    return 0;
}
int CaptionHeight(DWORD style, DWORD ex) {
    if ((style & WS_CAPTION) != WS_CAPTION) return 0;
    return GetSystemMetrics((ex & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}
}  // namespace

LRESULT Window::DefWindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_NCCREATE: return TRUE;
        case WM_NCCALCSIZE: {
            auto& p = *reinterpret_cast<NcCalcSizeParams*>(lp);
            Rect& r = p.rgrc[0];
            int f = FrameWidth(style_, exStyle_);
            r.Inflate(-f, -f);
            r.top += CaptionHeight(style_, exStyle_);
            int e = EdgeWidth(exStyle_);
            r.Inflate(-e, -e);
            if (style_ & WS_VSCROLL) r.right -= GetSystemMetrics(SM_CXVSCROLL);
            if (style_ & WS_HSCROLL) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
            if (r.right < r.left) r.right = r.left;
            if (r.bottom < r.top) r.bottom = r.top;
            return 0;
        }
        case WM_NCHITTEST: {
            Point p = PointOf(lp);
            Rect wr = GetWindowRect();
            if (!wr.Contains(p)) return HTNOWHERE;
            Point w{p.x - wr.left, p.y - wr.top};
            if (shape_ && !shape_->PtInRegion(w.x, w.y)) return HTNOWHERE;
            if (client_.Contains(w)) return HTCLIENT;
            int f = FrameWidth(style_, exStyle_);
            if (style_ & WS_THICKFRAME) {
                bool l = w.x < f, r = w.x >= wr.Width() - f, t = w.y < f, b = w.y >= wr.Height() - f;
                if (t && l) return HTTOPLEFT;
                if (t && r) return HTTOPRIGHT;
                if (b && l) return HTBOTTOMLEFT;
                if (b && r) return HTBOTTOMRIGHT;
                if (l) return HTLEFT;
                if (r) return HTRIGHT;
                if (t) return HTTOP;
                if (b) return HTBOTTOM;
            }
            int cap = CaptionHeight(style_, exStyle_);
            if (cap && w.y >= f && w.y < f + cap) {
                int bw = GetSystemMetrics(SM_CXSIZE);
                if ((style_ & WS_SYSMENU) && w.x >= wr.Width() - f - bw) return HTCLOSE;
                return HTCAPTION;
            }
            if ((style_ & WS_VSCROLL) && w.x >= client_.right && w.y >= client_.top && w.y < client_.bottom)
                return HTVSCROLL;
            if ((style_ & WS_HSCROLL) && w.y >= client_.bottom && w.x >= client_.left && w.x < client_.right)
                return HTHSCROLL;
            return HTBORDER;
        }
        case WM_NCPAINT: {
            Dc* dc = GetWindowDC();
            Rect all{0, 0, rect_.Width(), rect_.Height()};
            int f = FrameWidth(style_, exStyle_);
            if (f) {
                COLORREF face = GetSysColor(COLOR_BTNFACE);
                Rect in = all;
                in.Inflate(-f, -f);
                dc->FillSolidRect(Rect{all.left, all.top, all.right, in.top}, face);
                dc->FillSolidRect(Rect{all.left, in.bottom, all.right, all.bottom}, face);
                dc->FillSolidRect(Rect{all.left, in.top, in.left, in.bottom}, face);
                dc->FillSolidRect(Rect{in.right, in.top, all.right, in.bottom}, face);
                dc->Draw3dRect(all, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            }
            if (int cap = CaptionHeight(style_, exStyle_)) {
                const bool act = Ui().active == GetTopLevel();
                Rect cr{f, f, all.right - f, f + cap};
                // The classic two-colour caption: buttons drawn into its light right end stay readable.
                dc->GradientFillRect(cr, GetSysColor(act ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION),
                                     GetSysColor(act ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION),
                                     true);
                dc->SetBkMode(TRANSPARENT);
                dc->SetTextColor(GetSysColor(act ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
                cr.left += 4;
                // The small icon (or the big one scaled) before the text.
                if (const Icon* icon = icons_[ICON_SMALL] ? icons_[ICON_SMALL].get() : icons_[ICON_BIG].get()) {
                    const int side = std::min(16, cap - 2);
                    if (side > 0) {
                        dc->DrawIconEx(cr.left - 2, cr.top + (cap - side) / 2, *icon, side, side);
                        cr.left += side + 2;
                    }
                }
                dc->DrawText(text_, &cr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
            }
            // The strips that WS_VSCROLL / WS_HSCROLL reserve: a window that draws no bar
            // there still shows the bar colour, never the bare image.
            if (style_ & (WS_VSCROLL | WS_HSCROLL)) {
                const int cx = (style_ & WS_VSCROLL) ? GetSystemMetrics(SM_CXVSCROLL) : 0;
                const int cy = (style_ & WS_HSCROLL) ? GetSystemMetrics(SM_CYHSCROLL) : 0;
                const COLORREF face = GetSysColor(COLOR_BTNFACE);
                const Rect v{client_.right, client_.top, client_.right + cx, client_.bottom + cy};
                const Rect h{client_.left, client_.bottom, client_.right, client_.bottom + cy};
                if (cx) dc->FillSolidRect(v.Intersect(all), face);
                if (cy) dc->FillSolidRect(h.Intersect(all), face);
            }
            if (int e = EdgeWidth(exStyle_)) {
                Rect er{client_.left - e, client_.top - e, client_.right + e, client_.bottom + e};
                if (style_ & WS_VSCROLL) er.right += GetSystemMetrics(SM_CXVSCROLL);
                if (style_ & WS_HSCROLL) er.bottom += GetSystemMetrics(SM_CYHSCROLL);
                dc->Draw3dRect(er, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
                if (e > 1) {
                    er.Inflate(-1, -1);
                    dc->Draw3dRect(er, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
                }
            }
            ReleaseDC(dc);
            return 0;
        }
        case WM_NCACTIVATE: ncDirty_ = true; internal::LoopRequestPaint(); return TRUE;
        case WM_PAINT: {
            PaintInfo ps;
            BeginPaint(ps);
            EndPaint(ps);
            return 0;
        }
        case WM_ERASEBKGND: {
            if (!hasBackground_ || !wp) return 0;
            auto* dc = reinterpret_cast<Dc*>(wp);
            dc->FillSolidRect(GetClientRect(), background_);
            return 1;
        }
        case WM_SETREDRAW: {
            const bool on = wp != 0;
            if (on == redraw_) return 0;
            redraw_ = on;
            WindowInternals::MarkScreen(this);
            if (on) internal::LoopRequestPaint();
            return 0;
        }
        case WM_SETTEXT: {
            text_ = lp ? reinterpret_cast<const char*>(lp) : "";
            if (native_ && native_->widget) native_->widget->setWindowTitle(QString::fromStdString(text_));
            if (CaptionHeight(style_, exStyle_)) {
                ncDirty_ = true;
                internal::LoopRequestPaint();
            }
            return TRUE;
        }
        case WM_GETTEXT: {
            if (wp == 0 || !lp) return 0;
            std::size_t n = std::min<std::size_t>(text_.size(), wp - 1);
            std::memcpy(reinterpret_cast<char*>(lp), text_.data(), n);
            reinterpret_cast<char*>(lp)[n] = 0;
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(text_.size());
        case WM_SETICON: {
            if (wp != ICON_SMALL && wp != ICON_BIG) return 0;
            const bool had = icons_[wp] != nullptr;
            const Icon* given = reinterpret_cast<const Icon*>(lp);
            icons_[wp] = given && !given->IsNull() ? std::make_shared<const Icon>(*given) : nullptr;
            if (native_ && native_->widget) {
                const Icon* shown = icons_[ICON_BIG] ? icons_[ICON_BIG].get() : icons_[ICON_SMALL].get();
                native_->widget->setWindowIcon(
                    shown ? QIcon(QPixmap::fromImage(shown->image.Data().image)) : QIcon());
            }
            if (CaptionHeight(style_, exStyle_)) {
                ncDirty_ = true;
                internal::LoopRequestPaint();
            }
            return had ? 1 : 0;
        }
        case WM_GETICON: {
            const Icon* i = nullptr;
            if (wp == ICON_BIG) i = icons_[ICON_BIG].get();
            else if (wp == ICON_SMALL) i = icons_[ICON_SMALL].get();
            else if (wp == ICON_SMALL2) i = icons_[ICON_SMALL] ? icons_[ICON_SMALL].get() : icons_[ICON_BIG].get();
            return reinterpret_cast<LRESULT>(i);
        }
        case WM_CLOSE: DestroyWindow(); return 0;
        case WM_WINDOWPOSCHANGED: {
            auto& p = *reinterpret_cast<WindowPos*>(lp);
            if (!(p.flags & SWP_NOMOVE))
                SendMessage(WM_MOVE, 0, MAKELPARAM(rect_.left + client_.left, rect_.top + client_.top));
            if (!(p.flags & SWP_NOSIZE) && IsWindow())
                SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : (IsIconic() ? SIZE_MINIMIZED : SIZE_RESTORED),
                            MAKELPARAM(client_.Width(), client_.Height()));
            return 0;
        }
        case WM_SYSCOMMAND:
            switch (wp & 0xFFF0) {
                case SC_CLOSE: PostMessage(WM_CLOSE); return 0;
                case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); return 0;
                case SC_MAXIMIZE: ShowWindow(SW_MAXIMIZE); return 0;
                case SC_RESTORE: ShowWindow(SW_RESTORE); return 0;
                default: return 0;
            }
        case WM_SYSKEYDOWN:
            if (wp == VK_F4 && (GetKeyState(VK_MENU) & 0x8000)) {
                if (Window* t = GetTopLevel()) t->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            }
            return 0;
        case WM_CANCELMODE:
            if (Ui().capture == this) ReleaseCapture();
            return 0;
        case WM_CONTEXTMENU:
        case WM_MOUSEWHEEL:
            if (parent_) return parent_->SendMessage(msg, wp, lp);
            return 0;
        case WM_MOUSEACTIVATE:
            if (parent_) {
                LRESULT r = parent_->SendMessage(msg, wp, lp);
                if (r) return r;
            }
            return MA_ACTIVATE;
        case WM_SETCURSOR: {
            if (parent_ && parent_->SendMessage(WM_SETCURSOR, wp, lp)) return TRUE;
            int hit = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lp)));
            int idc = IDC_ARROW;
            switch (hit) {
                case HTCLIENT:
                    plat::SetCursor(classCursor_ ? classCursor_ : LoadStandardCursor(IDC_ARROW));
                    return TRUE;
                case HTLEFT:
                case HTRIGHT: idc = IDC_SIZEWE; break;
                case HTTOP:
                case HTBOTTOM: idc = IDC_SIZENS; break;
                case HTTOPLEFT:
                case HTBOTTOMRIGHT: idc = IDC_SIZENWSE; break;
                case HTTOPRIGHT:
                case HTBOTTOMLEFT: idc = IDC_SIZENESW; break;
                case HTERROR: return FALSE;
                default: break;
            }
            plat::SetCursor(LoadStandardCursor(idc));
            return FALSE;
        }
        case WM_ACTIVATE:
            if (LOWORD(wp) != WA_INACTIVE && !parent_) {
                UiState& ui = Ui();
                Window* f = ui.focus;
                Window* back = FromHandle(ui.focusOnReturn);
                ui.focusOnReturn = nullptr;
                if (!f || (f != this && !IsChild(f))) {
                    // Coming back from another program: the keyboard returns where it was.
                    if (back && IsChild(back) && back->IsWindowVisible() && back->IsWindowEnabled()) back->SetFocus();
                    else SetFocus();
                }
            }
            return 0;
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: return 0;
        default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Timers

UINT_PTR Window::SetTimer(UINT_PTR id, UINT ms) { return hwnd_ ? plat::SetTimer(hwnd_, id, ms) : 0; }
bool Window::KillTimer(UINT_PTR id) { return hwnd_ && plat::KillTimer(hwnd_, id); }


// ---------------------------------------------------------------------------
// Capture, focus, activation

Window* Window::SetCapture() {
    UiState& ui = Ui();
    Window* old = ui.capture;
    if (old == this) return old;
    ui.capture = this;
    if (old) old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd_));
    return old;
}

Window* GetCapture() { return Ui().capture; }

bool ReleaseCapture() {
    UiState& ui = Ui();
    Window* old = ui.capture;
    ui.capture = nullptr;
    if (old) old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    return true;
}

void CancelMode() {
    if (Window* c = Ui().capture) c->SendMessage(WM_CANCELMODE, 0, 0);
}

Window* Window::SetFocus() {
    UiState& ui = Ui();
    Window* old = ui.focus;
    if (!hwnd_ || old == this || !IsWindowEnabled()) return old;
    HWND self = hwnd_;
    ui.focus = this;
    if (old) old->SendMessage(WM_KILLFOCUS, reinterpret_cast<WPARAM>(self), 0);
    if (Ui().focus == this && plat::IsWindow(self))
        SendMessage(WM_SETFOCUS, old ? reinterpret_cast<WPARAM>(old->GetSafeHwnd()) : 0, 0);
    if (native_ && native_->widget && native_->widget->isVisible()) native_->widget->setFocus();
    return old;
}

Window* GetFocus() { return Ui().focus; }
Window* GetActiveWindow() { return Ui().active; }

Window* Window::SetActiveWindow() {
    Window* t = GetTopLevel();
    UiState& ui = Ui();
    Window* old = ui.active;
    if (!t || old == t) return old;
    HWND th = t->hwnd_;
    ui.active = t;
    std::erase(ui.tops, t);
    ui.tops.insert(ui.tops.begin(), t);
    if (old) {
        HWND oh = old->hwnd_;
        old->SendMessage(WM_NCACTIVATE, FALSE, 0);
        if (plat::IsWindow(oh)) old->SendMessage(WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(th));
    }
    if (plat::IsWindow(th)) {
        t->SendMessage(WM_NCACTIVATE, TRUE, 0);
        if (plat::IsWindow(th))
            t->SendMessage(WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old ? old->hwnd_ : nullptr));
    }
    // The offscreen platform has no stacking to change.
    if (plat::IsWindow(th) && t->native_ && t->native_->widget && t->native_->widget->isVisible() &&
        QGuiApplication::platformName() != QLatin1String("offscreen")) {
        t->native_->widget->raise();
        t->native_->widget->activateWindow();
    }
    return old;
}

void NativeActivation(Window* t, bool active) {
    UiState& ui = Ui();
    if (!t || !t->IsWindow() || t->GetParent()) return;
    const HWND th = t->GetSafeHwnd();
    auto toAllTops = [](UINT msg, WPARAM wp) {
        for (Window* w : internal::TopLevelsSnapshot())
            if (plat::IsWindow(w->GetSafeHwnd())) w->SendMessage(msg, wp, 0);
    };
    if (!active) {
        // A window being hidden or destroyed is not losing to another program.
        if (ui.active != t || !(t->GetStyle() & WS_VISIBLE)) return;
        // As on Windows: the active window hears it lost the activation to another
        // program, then the window with the keyboard loses the focus.
        ui.active = nullptr;
        ui.nativeInactive = true;
        ui.focusOnReturn = ui.focus ? ui.focus->GetSafeHwnd() : nullptr;
        t->SendMessage(WM_NCACTIVATE, FALSE, 0);
        if (plat::IsWindow(th)) t->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
        toAllTops(WM_ACTIVATEAPP, FALSE);
        if (Window* f = ui.focus) {
            ui.focus = nullptr;
            f->SendMessage(WM_KILLFOCUS, 0, 0);
        }
        return;
    }
    if (ui.active == t) return;
    // Offscreen every shown window is activated natively; there the activation is
    // ours to give, except on the return from another program. On a screen the
    // window manager's choice counts, but not for windows that never take it.
    if (!ui.nativeInactive) {
        if (!internal::RealDisplay()) return;
        if ((t->GetExStyle() & WS_EX_NOACTIVATE) || ((t->GetStyle() & WS_POPUP) && t->GetOwner())) return;
    }
    const bool returning = ui.nativeInactive;
    ui.nativeInactive = false;
    if (returning) toAllTops(WM_ACTIVATEAPP, TRUE);
    if (plat::IsWindow(th)) t->SetActiveWindow();
}

bool Window::TrackMouseLeave(bool cancel) {
    if (!hwnd_) return false;
    trackLeave_ = !cancel;
    return true;
}

bool Window::RegisterHotKey(int id, UINT modifiers, UINT vk) {
    if (!hwnd_) return false;
    UiState& ui = Ui();
    for (auto& k : ui.hotKeys)
        if ((k.mods & ~MOD_NOREPEAT) == (modifiers & ~MOD_NOREPEAT) && k.vk == vk) return false;
    std::erase_if(ui.hotKeys, [&](const UiState::HotKey& k) { return k.owner == hwnd_ && k.id == id; });
    ui.hotKeys.push_back({hwnd_, id, modifiers & ~MOD_NOREPEAT, vk});
    return true;
}

bool Window::UnregisterHotKey(int id) {
    return std::erase_if(Ui().hotKeys, [&](const UiState::HotKey& k) { return k.owner == hwnd_ && k.id == id; }) > 0;
}

// ---------------------------------------------------------------------------
// Enumeration and search

namespace {
Window* HitTree(Window* w, Point screen) {
    if (!(w->GetStyle() & WS_VISIBLE)) return nullptr;
    Rect wr = w->GetWindowRect();
    if (!wr.Contains(screen)) return nullptr;
    if (const Region* rg = w->GetWindowRgn(); rg && !rg->PtInRegion(screen.x - wr.left, screen.y - wr.top))
        return nullptr;
    Point c = screen;
    w->ScreenToClient(c);
    if (w->GetClientRect().Contains(c)) {
        for (Window* k : w->Children()) {
            if (!k->IsWindowEnabled()) continue;
            if (Window* hit = HitTree(k, screen)) return hit;
        }
    }
    return w;
}
}  // namespace

Window* WindowFromPoint(Point screen) {
    for (Window* t : Ui().tops)
        if (Window* w = HitTree(t, screen)) return w;
    return nullptr;
}

void EnumWindows(const std::function<bool(Window*)>& fn) {
    auto tops = Ui().tops;
    for (Window* t : tops) {
        if (!IsWindow(t->GetSafeHwnd())) continue;
        if (!fn(t)) return;
    }
}

namespace {
bool EnumChildrenOf(Window* p, const std::function<bool(Window*)>& fn) {
    auto kids = p->Children();
    for (Window* c : kids) {
        HWND h = c->GetSafeHwnd();
        if (!IsWindow(h)) continue;
        if (!fn(c)) return false;
        if (IsWindow(h) && !EnumChildrenOf(c, fn)) return false;
    }
    return true;
}
bool Matches(Window* w, std::string_view cls, std::string_view title) {
    if (!cls.empty() && !EqualNoCase(w->ClassName(), cls)) return false;
    if (!title.empty() && w->GetWindowText() != title) return false;
    return true;
}
}  // namespace

void EnumChildWindows(Window* parent, const std::function<bool(Window*)>& fn) {
    if (parent) EnumChildrenOf(parent, fn);
}

Window* FindWindow(std::string_view className, std::string_view title) {
    for (Window* t : Ui().tops)
        if (Matches(t, className, title)) return t;
    return nullptr;
}

Window* FindWindowEx(Window* parent, Window* after, std::string_view className, std::string_view title) {
    const std::vector<Window*>& list = parent ? parent->Children() : Ui().tops;
    auto it = list.begin();
    if (after) {
        it = std::find(list.begin(), list.end(), after);
        if (it == list.end()) return nullptr;
        ++it;
    }
    for (; it != list.end(); ++it)
        if (Matches(*it, className, title)) return *it;
    return nullptr;
}


UINT RegisterWindowMessage(std::string_view name) {
    if (name.empty()) return 0;
    static std::mutex m;
    static std::map<std::string, UINT, std::less<>> table;
    std::lock_guard lk(m);
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    UINT next = 0xC000 + static_cast<UINT>(table.size());
    if (next > 0xFFFF) return 0;
    table.emplace(std::string(name), next);
    return next;
}


}  // namespace plat
