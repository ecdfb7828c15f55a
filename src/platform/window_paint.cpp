// Invalidation, painting and the screen: backing images and their device
// contexts, paint messages, and the composition of a top-level window's screen
// image from its own and its children's backing images.
#include "platform/window.h"
#include "platform/window_internal.h"
#include "platform/dc_internal.h"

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
    if (EffectiveVisible(w) && (!Invalid(w).isEmpty() || w->ncDirty_) && !w->paintDispatch_) return true;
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
        if (!Invalid(w).isEmpty()) {
            w->paintDispatch_ = true;
            w->SendMessage(WM_PAINT, 0, 0);
            Window* again = Window::FromHandle(h);
            if (!again) return true;
            again->paintDispatch_ = false;
            if (!Invalid(again).isEmpty()) again->ValidateRect(nullptr);  // handler skipped BeginPaint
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

void WindowInternals::Compose(Window* w, QImage& scr, Point corner, const QRect& clip) {
    QRect wr(corner.x, corner.y, w->rect_.Width(), w->rect_.Height());
    QRect vis = wr.intersected(clip);
    if (vis.isEmpty()) return;
    const QImage& img = internal::ImageOf(*w->backing_);
    const QRect from = vis.translated(-corner.x, -corner.y).intersected(img.rect());
    if (w->shape_ || img.format() != scr.format()) {
        QPainter p(&scr);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (w->shape_) {
            QRegion rg = internal::RegionOf(*w->shape_).translated(corner.x, corner.y);
            p.setClipRegion(rg.intersected(vis));
        } else {
            p.setClipRect(vis);
        }
        p.drawImage(corner.x, corner.y, img);
    } else if (!from.isEmpty()) {
        // The common case: rows of the backing image straight onto the screen image.
        const qsizetype bytes = static_cast<qsizetype>(from.width()) * 4;
        for (int y = from.top(); y <= from.bottom(); ++y)
            std::memcpy(scr.scanLine(y + corner.y) + static_cast<qsizetype>(from.left() + corner.x) * 4,
                        img.constScanLine(y) + static_cast<qsizetype>(from.left()) * 4, static_cast<std::size_t>(bytes));
    }
    QRect cl(corner.x + w->client_.left, corner.y + w->client_.top, w->client_.Width(), w->client_.Height());
    cl = cl.intersected(vis);
    for (auto it = w->children_.rbegin(); it != w->children_.rend(); ++it) {
        Window* c = *it;
        if (!(c->style_ & WS_VISIBLE) || !c->redraw_ || c == Ui().locked) continue;
        Point cc{corner.x + w->client_.left + c->rect_.left, corner.y + w->client_.top + c->rect_.top};
        Compose(c, scr, cc, cl);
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

void WindowInternals::MarkScreenArea(Window* w, const QRegion& inWindow) {
    if (inWindow.isEmpty()) return;
    Window* t = Top(w);
    if (!t || !t->native_) return;
    const Point c = CornerInTop(w);
    t->native_->dirtyArea += inWindow.translated(c.x, c.y);
    internal::LoopMarkScreenDirty(t);
}

// What DCs that are still open have drawn counts as changed too.
void WindowInternals::CollectOpenDcs(Window* w) {
    for (auto& dc : w->dcs_) MarkScreenArea(w, internal::TakeDrawnRegion(*dc));
    for (Window* c : w->children_) CollectOpenDcs(c);
}

void WindowInternals::Refresh(Window* t) {
    if (!t->native_) return;
    Window::Native& n = *t->native_;
    if (!t->redraw_ || t == Ui().locked) {
        // Shown again as a whole once redrawing is back or the lock goes.
        n.full = false;
        n.dirtyArea = QRegion();
        return;
    }
    ResizeBacking(t);
    CollectOpenDcs(t);
    QImage& scr = internal::ImageOf(n.screen);
    const QImage& src = internal::ImageOf(*t->backing_);
    const QRect all(0, 0, src.width(), src.height());
    const bool whole = n.full || scr.size() != src.size() || scr.format() != QImage::Format_RGB32;
    QRegion area = whole ? QRegion(all) : n.dirtyArea & all;
    n.full = false;
    n.dirtyArea = QRegion();
    if (area.isEmpty()) return;
    // Many small pieces compose faster as their box.
    if (area.rectCount() > 32) area = QRegion(area.boundingRect());
    std::vector<QRect> frozen;
    CollectFrozen(t, Point{0, 0}, frozen);
    std::vector<std::pair<QRect, QImage>> keep;
    if (!whole || scr.size() == src.size())
        for (const QRect& r : frozen)
            for (const QRect& piece : area & r) keep.emplace_back(piece, scr.copy(piece));
    if (scr.size() != src.size() || scr.format() != QImage::Format_RGB32)
        scr = QImage(src.size(), QImage::Format_RGB32);
    for (const QRect& r : area) Compose(t, scr, Point{0, 0}, r);
    if (!keep.empty()) {
        QPainter p(&scr);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        for (auto& [r, img] : keep) p.drawImage(r.topLeft(), img);
    }
    ++n.refreshCount;
    if (n.widget) {
        n.widget->image = &scr;
        if (whole) n.widget->update();
        else n.widget->update(area);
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
    WindowInternals::ScheduleRefresh(this);
    return dcs_.back().get();
}

Dc* Window::GetWindowDC() {
    if (!hwnd_) return nullptr;
    WindowInternals::ResizeBacking(this);
    dcs_.push_back(std::make_unique<Dc>(BackingImage(), Point{0, 0}, Rect{0, 0, rect_.Width(), rect_.Height()}));
    WindowInternals::ScheduleRefresh(this);
    return dcs_.back().get();
}

int Window::ReleaseDC(Dc* dc) {
    auto it = std::find_if(dcs_.begin(), dcs_.end(), [&](const std::unique_ptr<Dc>& p) { return p.get() == dc; });
    if (it == dcs_.end()) return 0;
    WindowInternals::MarkScreenArea(this, internal::TakeDrawnRegion(**it));
    dcs_.erase(it);
    if (dcs_.empty() && !inPaint_) WindowInternals::ResizeBacking(this);
    return 1;
}

Dc* Window::BeginPaint(PaintInfo& ps) {
    if (!hwnd_) return nullptr;
    WindowInternals::ResizeBacking(this);
    QRegion& invalid = WindowInternals::Invalid(this);
    const QRegion inv = invalid & internal::ToQRect(GetClientRect());
    const bool erase = erasePending_;
    invalid = QRegion();
    erasePending_ = false;
    inPaint_ = true;
    dcs_.push_back(internal::MakeRegionDc(BackingImage(), Point{client_.left, client_.top},
                                          inv.translated(client_.left, client_.top)));
    ps.dc = dcs_.back().get();
    ps.rcPaint = internal::FromQRect(inv.boundingRect());
    if (inv.isEmpty()) ps.rcPaint = Rect{};
    ps.fErase = false;
    if (erase && !inv.isEmpty()) ps.fErase = SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps.dc), 0) == 0;
    return ps.dc;
}

void Window::EndPaint(PaintInfo& ps) {
    inPaint_ = false;
    if (ps.dc) ReleaseDC(ps.dc);
    ps.dc = nullptr;
}

void Window::InvalidateRect(const Rect* r, BOOL erase) {
    if (!hwnd_) return;
    Rect c = GetClientRect();
    Rect add = r ? r->Intersect(c) : c;
    if (add.IsEmpty()) return;
    WindowInternals::Invalid(this) += internal::ToQRect(add);
    if (erase) erasePending_ = true;
    internal::LoopRequestPaint();
}

void Window::InvalidateRgn(const Region* rgn, BOOL erase) {
    if (!rgn) {
        InvalidateRect(nullptr, erase);
        return;
    }
    if (!hwnd_) return;
    const QRegion add = internal::RegionOf(*rgn) & internal::ToQRect(GetClientRect());
    if (add.isEmpty()) return;
    WindowInternals::Invalid(this) += add;
    if (erase) erasePending_ = true;
    internal::LoopRequestPaint();
}

void Window::ValidateRect(const Rect* r) {
    QRegion& invalid = WindowInternals::Invalid(this);
    if (r) invalid -= internal::ToQRect(*r);
    else invalid = QRegion();
    if (invalid.isEmpty()) erasePending_ = false;
}

void Window::ValidateRgn(const Region* rgn) {
    if (!rgn) {
        ValidateRect(nullptr);
        return;
    }
    QRegion& invalid = WindowInternals::Invalid(this);
    invalid -= internal::RegionOf(*rgn);
    if (invalid.isEmpty()) erasePending_ = false;
}

namespace {
// Erases the invalid region now, as a paint would, when erasing is still due.
void EraseNow(Window& w, const QRegion& invalid, Point clientCorner, Bitmap& backing,
              std::vector<std::unique_ptr<Dc>>& dcs, bool& erasePending) {
    if (!erasePending || invalid.isEmpty()) return;
    dcs.push_back(internal::MakeRegionDc(backing, clientCorner, invalid.translated(clientCorner.x, clientCorner.y)));
    Dc* dc = dcs.back().get();
    if (w.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)) erasePending = false;
    w.ReleaseDC(dc);
}
}  // namespace

bool Window::GetUpdateRect(Rect* r, BOOL erase) {
    const QRegion& invalid = WindowInternals::Invalid(this);
    if (r) *r = invalid.isEmpty() ? Rect{} : internal::FromQRect(invalid.boundingRect());
    if (erase && hwnd_) EraseNow(*this, invalid, ClientOffset(), BackingImage(), dcs_, erasePending_);
    return !WindowInternals::Invalid(this).isEmpty();
}

int Window::GetUpdateRgn(Region* rgn, BOOL erase) {
    const QRegion invalid = WindowInternals::Invalid(this);
    if (rgn) internal::RegionOf(*rgn) = invalid;
    if (erase && hwnd_) EraseNow(*this, invalid, ClientOffset(), BackingImage(), dcs_, erasePending_);
    if (invalid.isEmpty()) return NULLREGION;
    return invalid.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Window::UpdateWindow() {
    if (!hwnd_ || !WindowInternals::EffectiveVisible(this) || paintDispatch_) return;
    HWND h = hwnd_;
    if (ncDirty_) {
        ncDirty_ = false;
        if (client_ != Rect{0, 0, rect_.Width(), rect_.Height()}) SendMessage(WM_NCPAINT, 1, 0);
        if (!plat::IsWindow(h)) return;
    }
    if (WindowInternals::Invalid(this).isEmpty()) return;
    paintDispatch_ = true;
    SendMessage(WM_PAINT, 0, 0);
    if (Window* w = FromHandle(h)) {
        w->paintDispatch_ = false;
        if (!WindowInternals::Invalid(w).isEmpty()) w->ValidateRect(nullptr);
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
    if (Window* t = GetTopLevel()) {
        WindowInternals::MarkScreen(t);
        WindowInternals::Refresh(t);
    }
}

unsigned Window::ScreenRefreshCount() {
    Window* t = GetTopLevel();
    return t && t->native_ ? t->native_->refreshCount : 0;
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
