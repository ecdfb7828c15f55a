// Input: the native widget's events, keyboard and pointer state, cursors, the
// key map from Qt keys, the routing of input to our windows and the synthesisers
// that tests drive.
#include "platform/window.h"
#include "platform/native_internal.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QWheelEvent>

#include <QCursor>
#include <QGuiApplication>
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

namespace {
// An HCURSOR is a pointer to one of these. A nonzero idc marks a shared standard cursor, while
// image cursors carry 0, and DestroyCursor relies on that difference.
struct CursorData {
    int idc = 0;
    QCursor qt;
};

// Declared ahead because the widget's key handlers come before the definition. A result of 0 means
// the key has no mapping, and callers then post no key message.
UINT VkFromQtKey(int key, Qt::KeyboardModifiers mods);

}  // namespace

using NativeWidget = WindowInternals::NativeWidget;

namespace {
Point GlobalOf(QMouseEvent* e) {
    QPoint g = e->globalPosition().toPoint();
    return Point{g.x(), g.y()};
}
// Buttons outside the three handled here give 0, which the press and release handlers test so that
// such clicks are dropped.
UINT ButtonOf(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return VK_LBUTTON;
        case Qt::RightButton: return VK_RBUTTON;
        case Qt::MiddleButton: return VK_MBUTTON;
        default: return 0;
    }
}
}  // namespace

NativeWidget::Widget(HWND h, Qt::WindowFlags flags) : QWidget(nullptr, flags), hwnd_(h) {
    // Qt does not clear the background for an opaque widget, so paintEvent has to cover the
    // damaged area itself from the image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_InputMethodEnabled);
    // Without tracking Qt reports moves only while a button is held, and hover, cursor shape and
    // leave detection would stop working.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void NativeWidget::paintEvent(QPaintEvent* e) {
    if (!image) return;
    QPainter p(this);
    // Only the damaged rectangles are copied. Source and target are the same rectangle, so the
    // image must be laid out in widget coordinates.
    for (const QRect& r : e->region()) p.drawImage(r, *image, r);
}

void NativeWidget::mouseMoveEvent(QMouseEvent* e) { input::MouseMove(GlobalOf(e)); }
void NativeWidget::mousePressEvent(QMouseEvent* e) {
    if (UINT b = ButtonOf(e->button())) input::MouseDown(b, GlobalOf(e));
}
void NativeWidget::mouseReleaseEvent(QMouseEvent* e) {
    if (UINT b = ButtonOf(e->button())) input::MouseUp(b, GlobalOf(e));
}
// Qt sends this event in place of the second press. It is passed on as an ordinary press because
// RouteMouse decides on double clicks itself, by time, distance and class style.
void NativeWidget::mouseDoubleClickEvent(QMouseEvent* e) { mousePressEvent(e); }
void NativeWidget::wheelEvent(QWheelEvent* e) {
    QPoint g = e->globalPosition().toPoint();
    // Qt reports 120 units for one notch of an ordinary wheel, the same scale WM_MOUSEWHEEL uses,
    // so the delta needs no conversion.
    input::Wheel(e->angleDelta().y(), Point{g.x(), g.y()});
}
void NativeWidget::keyPressEvent(QKeyEvent* e) {
    UINT vk = VkFromQtKey(e->key(), e->modifiers());
    if (vk) input::KeyDown(vk);
    // The key message goes first and the characters follow. Text that starts with a control
    // character, such as that of Return, is not printable and posts no WM_CHAR here.
    if (!e->text().isEmpty() && e->text().at(0).isPrint()) input::TypeText(e->text().toStdString());
}
void NativeWidget::keyReleaseEvent(QKeyEvent* e) {
    // Qt sends release and press pairs while a key is held. Dropping these releases keeps the key
    // marked as down, so KeyEvent recognises the next press as a repeat.
    if (e->isAutoRepeat()) return;
    if (UINT vk = VkFromQtKey(e->key(), e->modifiers())) input::KeyUp(vk);
}
void NativeWidget::closeEvent(QCloseEvent* e) {
    // Ignoring the event keeps the native widget open. The window gets SC_CLOSE through its queue
    // and decides for itself whether to close.
    e->ignore();
    plat::PostMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}
void NativeWidget::moveEvent(QMoveEvent*) { SyncGeometry(); }
void NativeWidget::resizeEvent(QResizeEvent*) { SyncGeometry(); }
// Leaving is reported as a move to a point far off to the upper left, so that RouteMouse can drop
// the hover window and post WM_MOUSELEAVE if that window asked for it.
void NativeWidget::leaveEvent(QEvent*) { input::MouseMove(Point{-32000, -32000}); }

bool NativeWidget::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        NativeActivation(Window::FromHandle(hwnd_), true);
    } else if (e->type() == QEvent::WindowDeactivate) {
        // Between two of our own windows the pointer's routing moves the activation;
        // with no window of ours active any more another program has it.
        if (!QApplication::activeWindow()) NativeActivation(Window::FromHandle(hwnd_), false);
    }
    // The base class must still see the event, because QWidget::event is what calls the paint,
    // mouse, key and other handlers above.
    return QWidget::event(e);
}

// Text committed by an input method (Chinese typed through pinyin and the
// like) reaches the focus window as characters, in the order typed.
void NativeWidget::inputMethodEvent(QInputMethodEvent* e) {
    // Only committed text is passed on. Text still being composed has an empty commit string and
    // posts nothing.
    const QString text = e->commitString();
    if (!text.isEmpty()) input::TypeText(text.toStdString());
    e->accept();
}

QVariant NativeWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
        case Qt::ImEnabled: return true;
        case Qt::ImCursorRectangle: {
            // The candidate list opens at the window that has the keyboard.
            Window* me = Window::FromHandle(hwnd_);
            Window* f = GetFocus();
            // The focus window must be this window or one of its descendants. Otherwise there is
            // no caret position to offer and the rectangle is empty.
            if (!me || !f || (f != me && !me->IsChild(f))) return QRect();
            const Rect fr = f->GetWindowRect(), mr = me->GetWindowRect();
            // Both rectangles are in screen coordinates, so the difference is relative to the
            // widget. With the focus window at 300,200 and this one at 100,50 the result starts at
            // 200,150, and its height is capped at 20.
            return QRect(fr.left - mr.left, fr.top - mr.top, 1, std::min(fr.Height(), 20));
        }
        default: return QWidget::inputMethodQuery(query);
    }
}

// Carries a move or resize of the native widget over to our window. The syncing flag makes it do
// nothing, so geometry events that arrive while it is set are not fed back.
void NativeWidget::SyncGeometry() {
    if (syncing) return;
    Window* w = Window::FromHandle(hwnd_);
    if (!w) return;
    QRect g = geometry();
    Rect r = w->GetRectInParent();
    // Comparing first means an event that only confirms the known geometry causes no SetWindowPos.
    // The flags leave stacking order and activation as they are.
    if (r.left != g.x() || r.top != g.y() || r.Width() != g.width() || r.Height() != g.height())
        w->SetWindowPos(nullptr, g.x(), g.y(), g.width(), g.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace internal {

// A child resolves to the widget of the top-level window that contains it, and a null window is
// passed on as null.
QWidget* NativeWidgetOf(Window* w) {
    Window* t = w ? w->GetTopLevel() : nullptr;
    return WindowInternals::WidgetOf(t);
}

// Updates ui.keys from a message as it leaves the queue. GetKeyState therefore matches the
// messages the program has already taken, while asyncKeys changes as soon as input arrives.
void NoteDequeued(const Msg& m) {
    UiState& ui = Ui();
    auto set = [&](UINT vk, bool down) {
        if (vk >= 256) return;
        if (down) {
            // The low bit is the toggle state and flips only when the key goes from up to down.
            // From 0x00 a press gives 0x81, the release 0x01, and the next press 0x80; a repeated
            // press finds 0x80 set and leaves the toggle alone.
            if (!(ui.keys[vk] & 0x80)) ui.keys[vk] ^= 0x01;
            ui.keys[vk] |= 0x80;
        } else {
            ui.keys[vk] &= static_cast<BYTE>(~0x80);
        }
        UINT generic = 0;
        if (vk == VK_LSHIFT || vk == VK_RSHIFT) generic = VK_SHIFT;
        if (vk == VK_LCONTROL || vk == VK_RCONTROL) generic = VK_CONTROL;
        if (vk == VK_LMENU || vk == VK_RMENU) generic = VK_MENU;
        // A left or right modifier is mirrored into its generic key, toggle bit included, so code
        // asking for VK_SHIFT also sees VK_LSHIFT.
        if (generic) ui.keys[generic] = ui.keys[vk];
    };
    switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: set(static_cast<UINT>(m.wParam), true); break;
        case WM_KEYUP:
        case WM_SYSKEYUP: set(static_cast<UINT>(m.wParam), false); break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: set(VK_LBUTTON, true); break;
        case WM_LBUTTONUP:
        case WM_NCLBUTTONUP: set(VK_LBUTTON, false); break;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_NCRBUTTONDOWN: set(VK_RBUTTON, true); break;
        case WM_RBUTTONUP:
        case WM_NCRBUTTONUP: set(VK_RBUTTON, false); break;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK: set(VK_MBUTTON, true); break;
        case WM_MBUTTONUP: set(VK_MBUTTON, false); break;
        default: break;
    }
}

}  // namespace internal

// ---------------------------------------------------------------------------
// Keyboard state, pointer, cursors

SHORT GetKeyState(int vk) {
    if (vk < 0 || vk >= 256) return 0;
    BYTE s = Ui().keys[vk];
    // Bit 15 makes the result negative while the key is down, and bit 0 is the toggle. A stored
    // 0x81 comes back as 0x8001.
    return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

// Reads the state set when input arrived, which can be ahead of GetKeyState while messages are
// still queued. The toggle bit is not reported here.
SHORT GetAsyncKeyState(int vk) {
    if (vk < 0 || vk >= 256) return 0;
    return static_cast<SHORT>((Ui().asyncKeys[vk] & 0x80) ? 0x8000 : 0);
}

bool GetCursorPos(Point& p) {
    p = ClampToClip(Ui().cursor);
    return true;
}

bool SetCursorPos(int x, int y) {
    Point p = ClampToClip(Point{x, y});
    // The offscreen platform has no real pointer to move, so there only the simulated position
    // changes.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) QCursor::setPos(p.x, p.y);
    // Routes the move at once, so ui.cursor and the hover window are up to date when the call
    // returns.
    input::MouseMove(p);
    return true;
}

// A null or empty rectangle turns clipping off. The clip is stored before the cursor is clamped,
// and the clamping changes only the stored position; no move message is posted.
bool ClipCursor(const Rect* r) {
    UiState& ui = Ui();
    ui.clipOn = r != nullptr && !r->IsEmpty();
    if (ui.clipOn) ui.clip = *r;
    ui.cursor = ClampToClip(ui.cursor);
    return true;
}

bool GetClipCursor(Rect& r) {
    UiState& ui = Ui();
    // With no clip set the answer is the whole screen, not an empty rectangle.
    r = ui.clipOn ? ui.clip : Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return true;
}

namespace {
struct CursorTable {
    std::map<int, CursorData*> standard;
};
CursorTable& Cursors() {
    // Allocated on first use and never freed, so standard cursor handles stay valid even while
    // other static objects are being destroyed.
    static CursorTable* t = new CursorTable;
    return *t;
}
Qt::CursorShape QtShapeOf(int idc) {
    switch (idc) {
        case IDC_ARROW: return Qt::ArrowCursor;
        case IDC_IBEAM: return Qt::IBeamCursor;
        case IDC_WAIT: return Qt::WaitCursor;
        case IDC_CROSS: return Qt::CrossCursor;
        case IDC_UPARROW: return Qt::UpArrowCursor;
        case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
        case IDC_SIZENESW: return Qt::SizeBDiagCursor;
        case IDC_SIZEWE: return Qt::SizeHorCursor;
        case IDC_SIZENS: return Qt::SizeVerCursor;
        case IDC_SIZEALL: return Qt::SizeAllCursor;
        case IDC_NO: return Qt::ForbiddenCursor;
        case IDC_HAND: return Qt::PointingHandCursor;
        case IDC_APPSTARTING: return Qt::BusyCursor;
        case IDC_HELP: return Qt::WhatsThisCursor;
        // BitmapCursor stands for an unknown id. LoadStandardCursor checks for it and returns
        // null.
        default: return Qt::BitmapCursor;
    }
}
}  // namespace

HCURSOR LoadStandardCursor(int idc) {
    if (QtShapeOf(idc) == Qt::BitmapCursor) return nullptr;
    auto& t = Cursors().standard;
    auto it = t.find(idc);
    // The cursor is built on the first request and kept, so the same id gives the same handle each
    // time.
    if (it == t.end()) it = t.emplace(idc, new CursorData{idc, QCursor(QtShapeOf(idc))}).first;
    return reinterpret_cast<HCURSOR>(it->second);
}

HCURSOR CreateImageCursor(const Bitmap& image, Point hotSpot) {
    if (image.IsNull()) return nullptr;
    QPixmap pm = QPixmap::fromImage(internal::ImageOf(image));
    // The id 0 marks the cursor as the caller's own, to be freed with DestroyCursor.
    return reinterpret_cast<HCURSOR>(new CursorData{0, QCursor(pm, hotSpot.x, hotSpot.y)});
}

void DestroyCursor(HCURSOR c) {
    auto* d = reinterpret_cast<CursorData*>(c);
    if (!d || d->idc) return;  // standard cursors are shared
    // The current shape is cleared before the delete, otherwise GetCursor and the next SetCursor
    // would hand out a dangling handle.
    if (Ui().cursorShape == c) Ui().cursorShape = nullptr;
    delete d;
}

HCURSOR SetCursor(HCURSOR c) {
    UiState& ui = Ui();
    HCURSOR old = ui.cursorShape;
    ui.cursorShape = c;
    // The new shape is always recorded, but the native widget is touched only when the shape
    // changed and the pointer is over one of our windows. A null handle shows a blank cursor.
    if (c != old && ui.hover) {
        if (QWidget* wg = WindowInternals::WidgetOf(ui.hover->GetTopLevel()))
            wg->setCursor(reinterpret_cast<CursorData*>(c) ? reinterpret_cast<CursorData*>(c)->qt
                                                                            : QCursor(Qt::BlankCursor));
    }
    return old;
}

HCURSOR GetCursor() { return Ui().cursorShape; }

int StandardCursorId(HCURSOR c) {
    auto* d = reinterpret_cast<CursorData*>(c);
    // Image cursors and null both give 0.
    return d ? d->idc : 0;
}


// ---------------------------------------------------------------------------
// Input routing

namespace {

UINT VkFromQtKey(int key, Qt::KeyboardModifiers) {
    // Letters, digits and function keys are consecutive in Qt, so the offset from the first one
    // carries over: Key_C is 2 past Key_A and becomes 'C'.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
    switch (key) {
        case Qt::Key_Backspace: return VK_BACK;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: return VK_TAB;
        case Qt::Key_Return:
        case Qt::Key_Enter: return VK_RETURN;
        case Qt::Key_Shift: return VK_SHIFT;
        case Qt::Key_Control: return VK_CONTROL;
        case Qt::Key_Alt: return VK_MENU;
        case Qt::Key_Pause: return VK_PAUSE;
        case Qt::Key_CapsLock: return VK_CAPITAL;
        case Qt::Key_Escape: return VK_ESCAPE;
        case Qt::Key_Space: return VK_SPACE;
        case Qt::Key_PageUp: return VK_PRIOR;
        case Qt::Key_PageDown: return VK_NEXT;
        case Qt::Key_End: return VK_END;
        case Qt::Key_Home: return VK_HOME;
        case Qt::Key_Left: return VK_LEFT;
        case Qt::Key_Up: return VK_UP;
        case Qt::Key_Right: return VK_RIGHT;
        case Qt::Key_Down: return VK_DOWN;
        case Qt::Key_Insert: return VK_INSERT;
        case Qt::Key_Delete: return VK_DELETE;
        case Qt::Key_Print: return VK_SNAPSHOT;
        case Qt::Key_Menu: return VK_APPS;
        case Qt::Key_NumLock: return VK_NUMLOCK;
        case Qt::Key_ScrollLock: return VK_SCROLL;
        // Qt names a key by the symbol it produced, so the shifted and plain symbols share one
        // code. Colon and semicolon both become VK_OEM_1, and CharOfKey picks the symbol from the
        // Shift state again.
        case Qt::Key_Semicolon:
        case Qt::Key_Colon: return VK_OEM_1;
        case Qt::Key_Equal:
        case Qt::Key_Plus: return VK_OEM_PLUS;
        case Qt::Key_Comma:
        case Qt::Key_Less: return VK_OEM_COMMA;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return VK_OEM_MINUS;
        case Qt::Key_Period:
        case Qt::Key_Greater: return VK_OEM_PERIOD;
        case Qt::Key_Slash:
        case Qt::Key_Question: return VK_OEM_2;
        case Qt::Key_QuoteLeft:
        case Qt::Key_AsciiTilde: return VK_OEM_3;
        case Qt::Key_BracketLeft:
        case Qt::Key_BraceLeft: return VK_OEM_4;
        case Qt::Key_Backslash:
        case Qt::Key_Bar: return VK_OEM_5;
        case Qt::Key_BracketRight:
        case Qt::Key_BraceRight: return VK_OEM_6;
        case Qt::Key_Apostrophe:
        case Qt::Key_QuoteDbl: return VK_OEM_7;
        default: return 0;
    }
}

bool AsyncDown(UINT vk) { return (Ui().asyncKeys[vk & 0xFF] & 0x80) != 0; }

// Built from the async state, which MouseDown and MouseUp change before routing. A button's own
// flag is therefore set in its down message and already gone in its up message.
UINT MouseKeyFlags() {
    UINT f = 0;
    if (AsyncDown(VK_LBUTTON)) f |= MK_LBUTTON;
    if (AsyncDown(VK_RBUTTON)) f |= MK_RBUTTON;
    if (AsyncDown(VK_MBUTTON)) f |= MK_MBUTTON;
    if (AsyncDown(VK_SHIFT)) f |= MK_SHIFT;
    if (AsyncDown(VK_CONTROL)) f |= MK_CONTROL;
    return f;
}

// Without a focus window the active window gets the keys. The result can be null, which PostTo
// ignores.
Window* KeyTarget() {
    UiState& ui = Ui();
    if (ui.focus) return ui.focus;
    return ui.active;
}

void PostTo(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
    if (!w) return;
    // The message is stamped with the current time and pointer position, so RouteMouse must store
    // ui.cursor before it posts.
    Msg m{w->GetSafeHwnd(), msg, wp, lp, GetTickCount(), Ui().cursor};
    internal::LoopPostInput(m);
}

void KeyEvent(UINT vk, bool down) {
    UiState& ui = Ui();
    // Has to be read before the key is marked as down, or a first press would look like a repeat.
    const bool repeat = down && AsyncDown(vk);
    if (down) ui.asyncKeys[vk & 0xFF] |= 0x80;
    else ui.asyncKeys[vk & 0xFF] &= static_cast<BYTE>(~0x80);
    if (down) {
        UINT mods = (AsyncDown(VK_MENU) ? MOD_ALT : 0) | (AsyncDown(VK_CONTROL) ? MOD_CONTROL : 0) |
                    (AsyncDown(VK_SHIFT) ? MOD_SHIFT : 0) | (AsyncDown(VK_LWIN) || AsyncDown(VK_RWIN) ? MOD_WIN : 0);
        for (auto& k : ui.hotKeys) {
            // The modifiers must match exactly, so a hot key on Ctrl+X does not fire for
            // Ctrl+Shift+X. A match swallows the key press, even when the owner no longer exists.
            if (k.vk == vk && k.mods == mods) {
                if (Window* o = Window::FromHandle(k.owner)) PostTo(o, WM_HOTKEY, static_cast<WPARAM>(k.id), MAKELPARAM(mods, vk));
                return;
            }
        }
    }
    // Ctrl+Alt together does not count as Alt, so those keys go out as ordinary key messages.
    const bool alt = AsyncDown(VK_MENU) && !AsyncDown(VK_CONTROL);
    // When Alt itself is released its state is already cleared and alt is false. The test on
    // VK_MENU still makes that a WM_SYSKEYUP, only without the context bit.
    const bool sys = alt || vk == VK_F10 || (vk == VK_MENU);
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Repeat count 1, bit 29 context (Alt), bit 30 previous state, bit 31 transition.
    LPARAM lp = 1;
    if (alt) lp |= LPARAM{1} << 29;
    // A release always has the previous-state bit. A first plain press gives 1, a repeat
    // 0x40000001, and a release with Alt held 0xE0000001.
    if (repeat || !down) lp |= LPARAM{1} << 30;
    if (!down) lp |= static_cast<LPARAM>(std::uintptr_t{1} << 31);
    PostTo(KeyTarget(), msg, vk, lp);
}

// Gives the character a key press would type on a US layout with the modifiers held now, or 0 if
// it types none. Only KeyPress uses it; real keyboard input brings its own text.
char32_t CharOfKey(UINT vk) {
    const bool shift = AsyncDown(VK_SHIFT);
    if (AsyncDown(VK_CONTROL)) {
        // Ctrl with a letter gives the control characters 1 to 26, so Ctrl+C is 3.
        if (vk >= 'A' && vk <= 'Z') return static_cast<char32_t>(vk - 'A' + 1);
        return 0;
    }
    if (vk >= 'A' && vk <= 'Z') {
        // Shift and Caps Lock cancel each other. Caps Lock comes from the dequeued state, so a
        // press of it still waiting in the queue has no effect yet.
        bool upper = shift != ((GetKeyState(VK_CAPITAL) & 1) != 0);
        return static_cast<char32_t>(upper ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        // Indexed by the digit and starting at 0, so Shift+2 picks '@'.
        static const char shifted[] = ")!@#$%^&*(";
        return static_cast<char32_t>(shift ? shifted[vk - '0'] : static_cast<char>(vk));
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char32_t>('0' + (vk - VK_NUMPAD0));
    switch (vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return 8;
        case VK_TAB: return '\t';
        case VK_ESCAPE: return 27;
        case VK_OEM_MINUS: return shift ? '_' : '-';
        case VK_OEM_PLUS: return shift ? '+' : '=';
        case VK_OEM_COMMA: return shift ? '<' : ',';
        case VK_OEM_PERIOD: return shift ? '>' : '.';
        case VK_OEM_1: return shift ? ':' : ';';
        case VK_OEM_2: return shift ? '?' : '/';
        case VK_OEM_3: return shift ? '~' : '`';
        case VK_OEM_4: return shift ? '{' : '[';
        case VK_OEM_5: return shift ? '|' : '\\';
        case VK_OEM_6: return shift ? '}' : ']';
        case VK_OEM_7: return shift ? '"' : '\'';
        case VK_SUBTRACT: return '-';
        case VK_ADD: return '+';
        case VK_MULTIPLY: return '*';
        case VK_DIVIDE: return '/';
        case VK_DECIMAL: return '.';
        default: return 0;
    }
}

// Routes a pointer event: target by capture or hit test, hit-test code, cursor.
void RouteMouse(UINT kind, Point screen, WPARAM extra) {
    // A window with the capture takes the event directly and counts as client area. Otherwise the
    // window under the point is asked. Leave, cursor, wheel, double click and activation are
    // handled before the final message is posted.
    UiState& ui = Ui();
    screen = ClampToClip(screen);
    ui.cursor = screen;
    Window* target = ui.capture;
    LRESULT hit = HTCLIENT;
    if (!target) {
        target = WindowFromPoint(screen);
        // A transparent window passes the point on to the window beneath, which
        // answers the hit test itself.
        for (int depth = 0; target && depth < 64; ++depth) {
            // The handler may destroy the window, so its handle is kept and looked up again after
            // the call instead of trusting the pointer.
            HWND th = target->GetSafeHwnd();
            hit = target->SendMessage(WM_NCHITTEST, 0, LParamOf(screen));
            target = Window::FromHandle(th);
            if (hit != HTTRANSPARENT || !target) break;
            target = target->GetParent();
        }
        // If the walk stops at its limit of 64 with a transparent answer, the window reached is
        // treated as hit in its client area.
        if (hit == HTTRANSPARENT) hit = HTCLIENT;
    }
    // Leaving: the tracked window no longer under the pointer (or outside its shape).
    if (ui.hover && ui.hover != target) {
        Window* old = ui.hover;
        if (WindowInternals::TrackingLeave(old)) {
            // Tracking ends before the message is posted, so one request yields one WM_MOUSELEAVE.
            WindowInternals::EndTracking(old);
            PostTo(old, WM_MOUSELEAVE, 0, 0);
        }
    }
    // Set before WM_SETCURSOR is sent, because SetCursor called from that handler uses ui.hover to
    // find the widget. It becomes null when no window is under the pointer.
    ui.hover = target;
    if (!target) return;
    if (kind == WM_MOUSEMOVE && !ui.capture) {
        // Sent rather than posted, so the shape is settled before the move is queued. The handler
        // may destroy the window, hence the new lookup.
        HWND th = target->GetSafeHwnd();
        target->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(th), MAKELPARAM(static_cast<int>(hit), WM_MOUSEMOVE));
        target = Window::FromHandle(th);
        if (!target) return;
    }
    if (kind == WM_MOUSEWHEEL) {
        // The wheel goes to the window with the keyboard, and to the one under the pointer only if
        // there is none. Its position stays in screen coordinates.
        Window* k = KeyTarget();
        PostTo(k ? k : target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags()), static_cast<int>(extra)),
               LParamOf(screen));
        return;
    }
    UINT msg = kind;
    if (kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN) {
        // Double click: same button, same window, in time and near enough.
        DWORD now = GetTickCount();
        // lastWasDbl makes the third of three quick clicks a plain press again. The tick
        // difference is unsigned, so it stays right when the counter wraps.
        const bool dbl = !ui.lastWasDbl && ui.lastDownWnd == target->GetSafeHwnd() && ui.lastDownButton == kind &&
                         now - ui.lastDownTime <= kDoubleClickTimeMs &&
                         std::abs(screen.x - ui.lastDownPt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                         std::abs(screen.y - ui.lastDownPt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
                         (WindowInternals::ClassStyle(target) & CS_DBLCLKS);
        ui.lastDownWnd = target->GetSafeHwnd();
        ui.lastDownButton = kind;
        ui.lastDownTime = now;
        ui.lastDownPt = screen;
        ui.lastWasDbl = dbl;
        // The double-click message lies two above the down message: 0x201 for the left button
        // becomes 0x203.
        if (dbl) msg = kind + 2;
        if (Window* top = target->GetTopLevel(); top != ui.active && top) top->SetActiveWindow();
        // Activating the top-level window can run handlers that destroy the target, so it is
        // checked before use.
        if (!Window::FromHandle(ui.lastDownWnd)) return;
    }
    if (hit == HTCLIENT || ui.capture) {
        Point c = screen;
        target->ScreenToClient(c);
        PostTo(target, msg, MouseKeyFlags(), LParamOf(c));
    } else {
        Rect wr = target->GetWindowRect();
        Point w{screen.x - wr.left, screen.y - wr.top};
        // The non-client messages have the same order as the client ones, so a fixed shift
        // converts them: 0x201 - 0x200 + 0xA0 is 0xA1, WM_NCLBUTTONDOWN. The point is relative to
        // the window's upper left corner, and wParam holds the hit code.
        PostTo(target, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit), LParamOf(w));
    }
}

// Any button other than right or middle is treated as left. MouseUp adds 1 to this result, since
// each up message directly follows its down message.
UINT ButtonDownMsg(UINT b) {
    return b == VK_RBUTTON ? WM_RBUTTONDOWN : b == VK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
}

}  // namespace

namespace input {

void KeyDown(UINT vk) { KeyEvent(vk, true); }
void KeyUp(UINT vk) { KeyEvent(vk, false); }

void KeyPress(UINT vk) {
    KeyEvent(vk, true);
    if (char32_t ch = CharOfKey(vk)) {
        const bool alt = AsyncDown(VK_MENU) && !AsyncDown(VK_CONTROL);
        // The character is posted between the down and up messages. With Alt it becomes WM_SYSCHAR
        // and carries the context bit 29.
        PostTo(KeyTarget(), alt ? WM_SYSCHAR : WM_CHAR, ch, alt ? (1 | (LPARAM{1} << 29)) : 1);
    }
    KeyEvent(vk, false);
}

// Decodes UTF-8 and posts one WM_CHAR per code point. Code points above 0xFFFF go out whole, not
// as surrogate pairs.
void TypeText(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // The lead byte tells how many bytes follow, and the mask strips its length bits. For C3
        // A9 one byte follows: C3 & 0x1F is 3, and (3 << 6) | 0x29 gives 0xE9.
        if (extra) cp = c & (0x3F >> extra);
        ++i;
        // The bound on i ends a sequence cut off by the end of the text; what was decoded up to
        // there is still posted.
        for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
        PostTo(KeyTarget(), WM_CHAR, cp, 1);
    }
}

void MouseMove(Point screen) { RouteMouse(WM_MOUSEMOVE, screen, 0); }

void MouseDown(UINT button, Point screen) {
    // The state changes before routing so that the flags in the message include this button, and
    // it is recorded even if no window is hit.
    Ui().asyncKeys[button & 0xFF] |= 0x80;
    RouteMouse(ButtonDownMsg(button), screen, 0);
}

void MouseUp(UINT button, Point screen) {
    Ui().asyncKeys[button & 0xFF] &= static_cast<BYTE>(~0x80);
    RouteMouse(ButtonDownMsg(button) + 1, screen, 0);
}

// Two calls in quick succession at the same place can make a double click, because both presses
// pass through the check in RouteMouse.
void Click(UINT button, Point screen) {
    MouseDown(button, screen);
    MouseUp(button, screen);
}

// The delta is narrowed to 16 bits to fit the high word of wParam, so -120 travels as 0xFF88 and
// the receiver must read it as signed.
void Wheel(int delta, Point screen) { RouteMouse(WM_MOUSEWHEEL, screen, static_cast<WPARAM>(static_cast<WORD>(delta))); }

}  // namespace input

}  // namespace plat


