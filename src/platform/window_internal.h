#pragma once
// Internal to the window sources (window.cpp: the window core; window_paint.cpp:
// invalidation, painting and the screen composition; window_input.cpp: native
// events, input routing and the key map): the UI state and the friends' door
// into the window.
#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/loop_internal.h"
#include "platform/qt_internal.h"
#include "platform/window.h"

class QPainter;

namespace plat {

struct UiState {
    std::vector<Window*> tops;  // topmost first
    Window* capture = nullptr;
    Window* focus = nullptr;
    Window* active = nullptr;
    Window* locked = nullptr;
    Window* hover = nullptr;  // window under the pointer as last routed
    Point cursor{kScreenCenterX, kScreenCenterY};
    bool clipOn = false;
    Rect clip;
    BYTE keys[256] = {};       // as dequeued
    BYTE asyncKeys[256] = {};  // as input arrived
    HCURSOR cursorShape = nullptr;
    struct HotKey {
        HWND owner;
        int id;
        UINT mods;
        UINT vk;
    };
    std::vector<HotKey> hotKeys;
    // Double-click detection.
    HWND lastDownWnd = nullptr;
    UINT lastDownButton = 0;
    DWORD lastDownTime = 0;
    Point lastDownPt;
    bool lastWasDbl = false;
    std::vector<const Msg*> current;  // messages being handled, innermost last
    // Another program has the activation (our windows got WA_INACTIVE); the
    // window that had the keyboard gets it back when we return.
    bool nativeInactive = false;
    HWND focusOnReturn = nullptr;
    static constexpr int kScreenCenterX = 960;
    static constexpr int kScreenCenterY = 540;
};
inline UiState& Ui() {
    static UiState* s = new UiState;
    return *s;
}

inline std::string Utf8Of(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

inline Point PointOf(LPARAM lp) { return Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }
inline LPARAM LParamOf(Point p) { return MAKELPARAM(p.x, p.y); }

inline Point ClampToClip(Point p) {
    UiState& ui = Ui();
    if (!ui.clipOn) return p;
    p.x = std::clamp(p.x, ui.clip.left, std::max(ui.clip.left, ui.clip.right - 1));
    p.y = std::clamp(p.y, ui.clip.top, std::max(ui.clip.top, ui.clip.bottom - 1));
    return p;
}

// The native window of a top-level window: the widget and the screen image it shows.
struct Window::Native {
    class Widget;
    Widget* widget = nullptr;
    Bitmap screen;
    // What changed since the screen was last composed: all of it, or an area
    // (top-level window coordinates).
    bool full = true;
    QRegion dirtyArea;
    unsigned refreshCount = 0;
};

class Window::Native::Widget : public QWidget {
public:
    Widget(HWND h, Qt::WindowFlags flags);
    const QImage* image = nullptr;
    bool syncing = false;  // geometry set by us, not by the user

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void leaveEvent(QEvent*) override;
    bool event(QEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void SyncGeometry();
    HWND hwnd_;
};

struct WindowInternals {
    using NativeWidget = Window::Native::Widget;
    static bool EffectiveVisible(const Window* w) {
        for (; w; w = w->parent_)
            if (!(w->style_ & WS_VISIBLE) || !w->redraw_) return false;
        return true;
    }
    static bool Frozen(const Window* w) {
        for (; w; w = w->parent_)
            if (!w->redraw_ || w == Ui().locked) return true;
        return false;
    }
    static Window* Top(Window* w) {
        while (w && w->parent_) w = w->parent_;
        return w;
    }
    // The whole screen of w's top-level window is recomposed at the next refresh
    // (the window tree, a place or a visibility changed).
    static void MarkScreen(Window* w) {
        Window* t = Top(w);
        if (t && t->native_) {
            t->native_->full = true;
            internal::LoopMarkScreenDirty(t);
        }
    }
    // Only this part of w (window coordinates) changed.
    static void MarkScreenArea(Window* w, const QRegion& inWindow);
    // A refresh is due so that what an open DC draws reaches the screen.
    static void ScheduleRefresh(Window* w) {
        if (Window* t = Top(w); t && t->native_) internal::LoopMarkScreenDirty(t);
    }
    static void CollectOpenDcs(Window* w);
    static QRegion& Invalid(Window* w) { return internal::RegionOf(*w->invalid_); }
    // Position of w's window corner in its top-level window.
    static Point CornerInTop(const Window* w) {
        Point p{0, 0};
        while (w->parent_) {
            p.x += w->rect_.left + w->parent_->client_.left;
            p.y += w->rect_.top + w->parent_->client_.top;
            w = w->parent_;
        }
        return p;
    }
    static void ResizeBacking(Window* w);
    static bool AnyInvalid(Window* w);
    static bool PaintTree(Window* w);
    static void Compose(Window* w, QImage& screen, Point corner, const QRect& clip);
    // Visible parts of frozen subtrees keep what the screen showed.
    static void CollectFrozen(Window* w, Point corner, std::vector<QRect>& out);
    static void Refresh(Window* t);
    static std::vector<Window*>& Tops() { return Ui().tops; }
    static void SetSelfOwned(Window* w) { w->selfOwned_ = true; }
    static bool TrackingLeave(Window* w) { return w->trackLeave_; }
    static void EndTracking(Window* w) { w->trackLeave_ = false; }
    static UINT ClassStyle(Window* w) { return w->classStyle_; }
    static HCURSOR ClassCursor(Window* w) { return w->classCursor_; }
    static void DeferredResize(Window* w) { ResizeBacking(w); }
    static bool InPaint(Window* w) { return w->inPaint_; }
    static QWidget* WidgetOf(Window* w) { return w && w->native_ ? w->native_->widget : nullptr; }
};

void MarkSelfOwned(Window* w);
// The window system moved the activation between programs: ours came to the
// front (active) or another program's window did.
void NativeActivation(Window* top, bool active);

}  // namespace plat
