// Invalidation, painting and the screen: backing images and their device
// contexts, paint messages, and the composition of a top-level window's screen
// image from its own and its children's backing images.
#include "platform/window.h"
#include "platform/window_internal.h"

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

void WindowInternals::ResizeBacking(Window* w) {
    int cx = std::max(1, w->rect_.Width()), cy = std::max(1, w->rect_.Height());
    if (!w->backing_) w->backing_ = std::make_unique<Bitmap>(cx, cy);
    QImage& img = internal::ImageOf(*w->backing_);
    if (img.width() == cx && img.height() == cy) return;
    if (!w->dcs_.empty() || w->inPaint_) return;  // redone when the last DC goes
    QImage next(cx, cy, QImage::Format_RGB32);
    next.fill(Qt::black);
    {
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, img);
    }
    img = std::move(next);
}

bool WindowInternals::AnyInvalid(Window* w) {
    if (EffectiveVisible(w) && (!w->invalid_.IsEmpty() || w->ncDirty_) && !w->paintDispatch_) return true;
    for (Window* c : w->children_)
        if (AnyInvalid(c)) return true;
    return false;
}

bool WindowInternals::PaintTree(Window* w) {
    if (!(w->style_ & WS_VISIBLE) || !w->redraw_) return false;
    HWND h = w->hwnd_;
    if (!w->paintDispatch_) {
        if (w->ncDirty_) {
            w->ncDirty_ = false;
            if (w->client_ != Rect{0, 0, w->rect_.Width(), w->rect_.Height()}) {
                w->SendMessage(WM_NCPAINT, 1, 0);
                if (!IsWindow(h)) return true;
            }
        }
        if (!w->invalid_.IsEmpty()) {
            w->paintDispatch_ = true;
            w->SendMessage(WM_PAINT, 0, 0);
            Window* again = Window::FromHandle(h);
            if (!again) return true;
            again->paintDispatch_ = false;
            if (!again->invalid_.IsEmpty()) again->ValidateRect(nullptr);  // handler skipped BeginPaint
            return true;
        }
    }
    auto kids = w->children_;
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        if (!IsWindow((*it)->hwnd_)) continue;
        if (PaintTree(*it)) return true;
    }
    return false;
}

void WindowInternals::Compose(Window* w, QPainter& p, Point corner, const QRect& clip) {
    QRect wr(corner.x, corner.y, w->rect_.Width(), w->rect_.Height());
    QRect vis = wr.intersected(clip);
    if (vis.isEmpty()) return;
    p.save();
    if (w->shape_) {
        QRegion rg = internal::RegionOf(*w->shape_).translated(corner.x, corner.y);
        p.setClipRegion(rg.intersected(vis));
    } else {
        p.setClipRect(vis);
    }
    p.drawImage(corner.x, corner.y, internal::ImageOf(*w->backing_));
    p.restore();
    QRect cl(corner.x + w->client_.left, corner.y + w->client_.top, w->client_.Width(), w->client_.Height());
    cl = cl.intersected(vis);
    for (auto it = w->children_.rbegin(); it != w->children_.rend(); ++it) {
        Window* c = *it;
        if (!(c->style_ & WS_VISIBLE) || !c->redraw_ || c == Ui().locked) continue;
        Point cc{corner.x + w->client_.left + c->rect_.left, corner.y + w->client_.top + c->rect_.top};
        Compose(c, p, cc, cl);
    }
}

void WindowInternals::CollectFrozen(Window* w, Point corner, std::vector<QRect>& out) {
    for (Window* c : w->children_) {
        if (!(c->style_ & WS_VISIBLE)) continue;
        Point cc{corner.x + w->client_.left + c->rect_.left, corner.y + w->client_.top + c->rect_.top};
        if (!c->redraw_ || c == Ui().locked)
            out.push_back(QRect(cc.x, cc.y, c->rect_.Width(), c->rect_.Height()));
        else
            CollectFrozen(c, cc, out);
    }
}

void WindowInternals::Refresh(Window* t) {
    if (!t->native_) return;
    Window::Native& n = *t->native_;
    n.dirty = false;
    if (!t->redraw_ || t == Ui().locked) return;
    ResizeBacking(t);
    QImage& scr = internal::ImageOf(n.screen);
    const QImage& src = internal::ImageOf(*t->backing_);
    std::vector<QRect> frozen;
    CollectFrozen(t, Point{0, 0}, frozen);
    std::vector<std::pair<QRect, QImage>> keep;
    if (scr.size() == src.size())
        for (const QRect& r : frozen) keep.emplace_back(r, scr.copy(r));
    if (scr.size() != src.size() || scr.format() != QImage::Format_RGB32)
        scr = QImage(src.size(), QImage::Format_RGB32);
    {
        QPainter p(&scr);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        Compose(t, p, Point{0, 0}, QRect(0, 0, scr.width(), scr.height()));
        for (auto& [r, img] : keep) p.drawImage(r.topLeft(), img);
    }
    if (n.widget) {
        n.widget->image = &scr;
        n.widget->update();
    }
}

namespace internal {

bool PaintPass() {
    for (Window* t : Ui().tops)
        if (WindowInternals::AnyInvalid(t)) goto found;
    return false;
found:
    auto tops = Ui().tops;
    for (Window* t : tops) {
        if (!plat::IsWindow(t->GetSafeHwnd())) continue;
        if (WindowInternals::PaintTree(t)) return true;
    }
    return false;
}

void RefreshDirtyScreens(const std::vector<HWND>& tops) {
    for (HWND h : tops)
        if (Window* w = Window::FromHandle(h)) WindowInternals::Refresh(w);
}

}  // namespace internal

// ---------------------------------------------------------------------------
// Painting

Bitmap& Window::BackingImage() {
    if (!backing_) backing_ = std::make_unique<Bitmap>(1, 1);
    return *backing_;
}

Dc* Window::GetDC() {
    if (!hwnd_) return nullptr;
    WindowInternals::ResizeBacking(this);
    dcs_.push_back(std::make_unique<Dc>(BackingImage(), Point{client_.left, client_.top}, client_));
    WindowInternals::MarkScreen(this);
    return dcs_.back().get();
}

Dc* Window::GetWindowDC() {
    if (!hwnd_) return nullptr;
    WindowInternals::ResizeBacking(this);
    dcs_.push_back(std::make_unique<Dc>(BackingImage(), Point{0, 0}, Rect{0, 0, rect_.Width(), rect_.Height()}));
    WindowInternals::MarkScreen(this);
    return dcs_.back().get();
}

int Window::ReleaseDC(Dc* dc) {
    auto it = std::find_if(dcs_.begin(), dcs_.end(), [&](const std::unique_ptr<Dc>& p) { return p.get() == dc; });
    if (it == dcs_.end()) return 0;
    dcs_.erase(it);
    WindowInternals::MarkScreen(this);
    if (dcs_.empty() && !inPaint_) WindowInternals::ResizeBacking(this);
    return 1;
}

Dc* Window::BeginPaint(PaintInfo& ps) {
    if (!hwnd_) return nullptr;
    WindowInternals::ResizeBacking(this);
    Rect inv = invalid_.Intersect(GetClientRect());
    const bool erase = erasePending_;
    invalid_ = Rect{};
    erasePending_ = false;
    Rect clip = inv;
    clip.Offset(client_.left, client_.top);
    inPaint_ = true;
    dcs_.push_back(std::make_unique<Dc>(BackingImage(), Point{client_.left, client_.top}, clip));
    ps.dc = dcs_.back().get();
    ps.rcPaint = inv;
    ps.fErase = false;
    if (erase && !inv.IsEmpty()) ps.fErase = SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps.dc), 0) == 0;
    WindowInternals::MarkScreen(this);
    return ps.dc;
}

void Window::EndPaint(PaintInfo& ps) {
    inPaint_ = false;
    if (ps.dc) ReleaseDC(ps.dc);
    ps.dc = nullptr;
    WindowInternals::MarkScreen(this);
}

void Window::InvalidateRect(const Rect* r, BOOL erase) {
    if (!hwnd_) return;
    Rect c = GetClientRect();
    Rect add = r ? r->Intersect(c) : c;
    if (add.IsEmpty()) return;
    invalid_ = invalid_.Union(add);
    if (erase) erasePending_ = true;
    internal::LoopRequestPaint();
}

void Window::ValidateRect(const Rect* r) {
    if (!r) {
        invalid_ = Rect{};
        erasePending_ = false;
        return;
    }
    // Rectangles only: validating removes the invalid part only when it covers a whole side.
    Rect v = r->Intersect(invalid_);
    if (v.IsEmpty()) return;
    if (v == invalid_) {
        invalid_ = Rect{};
        erasePending_ = false;
    } else if (v.left == invalid_.left && v.right == invalid_.right) {
        if (v.top == invalid_.top) invalid_.top = v.bottom;
        else if (v.bottom == invalid_.bottom) invalid_.bottom = v.top;
    } else if (v.top == invalid_.top && v.bottom == invalid_.bottom) {
        if (v.left == invalid_.left) invalid_.left = v.right;
        else if (v.right == invalid_.right) invalid_.right = v.left;
    }
}

bool Window::GetUpdateRect(Rect* r, BOOL erase) {
    if (r) *r = invalid_;
    if (erase && erasePending_ && !invalid_.IsEmpty()) {
        Dc* dc = GetDC();
        Rect clip = invalid_;
        (void)clip;
        if (SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) erasePending_ = false;
        ReleaseDC(dc);
    }
    return !invalid_.IsEmpty();
}

void Window::UpdateWindow() {
    if (!hwnd_ || !WindowInternals::EffectiveVisible(this) || paintDispatch_) return;
    HWND h = hwnd_;
    if (ncDirty_) {
        ncDirty_ = false;
        if (client_ != Rect{0, 0, rect_.Width(), rect_.Height()}) SendMessage(WM_NCPAINT, 1, 0);
        if (!plat::IsWindow(h)) return;
    }
    if (invalid_.IsEmpty()) return;
    paintDispatch_ = true;
    SendMessage(WM_PAINT, 0, 0);
    if (Window* w = FromHandle(h)) {
        w->paintDispatch_ = false;
        if (!w->invalid_.IsEmpty()) w->ValidateRect(nullptr);
    }
}

bool Window::RedrawWindow(const Rect* r, UINT flags) {
    if (!hwnd_) return false;
    HWND h = hwnd_;
    if (flags & RDW_INVALIDATE) InvalidateRect(r, (flags & RDW_ERASE) && !(flags & RDW_NOERASE));
    if (flags & RDW_VALIDATE) ValidateRect(r);
    if (flags & RDW_FRAME) {
        ncDirty_ = true;
        internal::LoopRequestPaint();
    }
    if (flags & RDW_ALLCHILDREN) {
        auto kids = children_;
        for (Window* c : kids) {
            if (!plat::IsWindow(c->hwnd_)) continue;
            Rect cr;
            const Rect* pass = nullptr;
            if (r) {
                Rect inter = r->Intersect(c->rect_);
                if (inter.IsEmpty()) continue;
                inter.Offset(-c->rect_.left - c->client_.left, -c->rect_.top - c->client_.top);
                cr = inter;
                pass = &cr;
            }
            c->RedrawWindow(pass, flags & ~(RDW_UPDATENOW | RDW_ERASENOW));
        }
    }
    if (!plat::IsWindow(h)) return false;
    if (flags & RDW_UPDATENOW) {
        UpdateWindow();
        if (flags & RDW_ALLCHILDREN) {
            std::function<void(Window*)> all = [&](Window* w) {
                auto kids = w->children_;
                for (Window* c : kids) {
                    if (!plat::IsWindow(c->hwnd_)) continue;
                    HWND ch = c->hwnd_;
                    c->UpdateWindow();
                    if (Window* again = FromHandle(ch)) all(again);
                }
            };
            if (Window* w = FromHandle(h)) all(w);
        }
    } else if ((flags & RDW_ERASENOW) && erasePending_) {
        GetUpdateRect(nullptr, TRUE);
    }
    return plat::IsWindow(h);
}

bool Window::LockWindowUpdate() {
    UiState& ui = Ui();
    if (ui.locked && ui.locked != this) return false;
    ui.locked = this;
    return true;
}

void Window::UnlockWindowUpdate() {
    UiState& ui = Ui();
    Window* w = ui.locked;
    ui.locked = nullptr;
    if (w) {
        w->RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
        WindowInternals::MarkScreen(w);
    }
}

const Bitmap& Window::ScreenImage() {
    Window* t = GetTopLevel();
    static const Bitmap empty;
    if (!t || !t->native_) return empty;
    if (internal::ImageOf(t->native_->screen).isNull()) WindowInternals::Refresh(t);
    return t->native_->screen;
}

void Window::RefreshScreen() {
    if (Window* t = GetTopLevel()) WindowInternals::Refresh(t);
}

COLORREF Window::BackingPixel(int x, int y) {
    const QImage& img = internal::ImageOf(BackingImage());
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return CLR_INVALID;
    return internal::FromQRgb(img.pixel(x, y));
}

COLORREF Window::ScreenPixel(int x, int y) {
    const QImage& img = internal::ImageOf(ScreenImage());
    Point c = WindowInternals::CornerInTop(this);
    x += c.x;
    y += c.y;
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return CLR_INVALID;
    return internal::FromQRgb(img.pixel(x, y));
}

bool Window::SetWindowRgn(const Region* rgn, BOOL redraw) {
    if (!hwnd_) return false;
    if (rgn) shape_ = std::make_unique<Region>(*rgn);
    else shape_.reset();
    if (native_ && native_->widget) {
        if (shape_) native_->widget->setMask(internal::RegionOf(*shape_));
        else native_->widget->clearMask();
    }
    if (redraw) {
        if (parent_) {
            Rect r = rect_;
            parent_->InvalidateRect(&r, TRUE);
        }
        WindowInternals::MarkScreen(this);
    }
    return true;
}


}  // namespace plat
