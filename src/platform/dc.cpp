// The device context's state: construction, saved states, selected objects,
// attributes, coordinate mapping, clipping and device capabilities. Drawing
// lives in dc_lines.cpp (lines, pens, shapes, fills), dc_blit.cpp (bit-blits)
// and dc_text.cpp (text).
#include "platform/dc.h"

#include <atomic>
#include <cstdlib>

#include "platform/dc_internal.h"

namespace plat {
namespace internal {

// Expands run lengths into one bool per step, starting with on, so {18, 6} gives 18 true followed
// by 6 false. The vectors are local statics: the returned reference stays valid and each pattern
// is built once. The result is never empty, because solid and unlisted styles share a one-element
// pattern.
const std::vector<bool>& StyleBits(int style) {
    static const auto build = [](std::initializer_list<int> runs) {
        std::vector<bool> bits;
        bool on = true;
        for (int r : runs) {
            bits.insert(bits.end(), static_cast<std::size_t>(r), on);
            on = !on;
        }
        return bits;
    };
    static const std::vector<bool> solid{true};
    static const std::vector<bool> dash = build({18, 6});
    static const std::vector<bool> dot = build({3, 3});
    static const std::vector<bool> dashDot = build({9, 6, 3, 6});
    static const std::vector<bool> dashDotDot = build({9, 3, 3, 3, 3, 3});
    static const std::vector<bool> alternate = build({1, 1});
    // The mask drops other flags that may be combined with the style, so they cannot push a dashed
    // pen into the default case.
    switch (style & PS_STYLE_MASK) {
        case PS_DASH: return dash;
        case PS_DOT: return dot;
        case PS_DASHDOT: return dashDot;
        case PS_DASHDOTDOT: return dashDotDot;
        case PS_ALTERNATE: return alternate;
        default: return solid;
    }
}

// Rebuilds the cached clipRects and clipBounds, both in target pixels, from the target's size, the
// construction clip and the selected clip region. Code that reads either must call this first.
// With no image or no overlap both stay empty, which means nothing is visible.
void DcState::UpdateClip() {
    QImage* img = Img();
    QSize sz = img ? img->size() : QSize();
    // The size is compared as well as the dirty flag, since the image may change size without
    // anyone calling InvalidateClip.
    if (!clipDirty && sz == clipForSize) return;
    clipDirty = false;
    clipForSize = sz;
    clipRects.clear();
    clipBounds = QRect();
    if (!img) return;
    QRect base = img->rect();
    if (!wholeTarget) base = base.intersected(ToQRect(baseClip));
    if (base.isEmpty()) return;
    // With neither region set the clip is one rectangle, so no QRegion has to be built.
    if (!a.clip && !baseRegion) {
        clipRects.push_back(base);
        clipBounds = base;
        return;
    }
    QRegion r = baseRegion ? baseRegion->intersected(base) : QRegion(base);
    // a.clip is kept relative to the device origin, while base and baseRegion are in target
    // pixels. With origin (10, 20), a clip starting at (0, 0) starts at (10, 20) here.
    if (a.clip) r &= a.clip->translated(origin.x, origin.y);
    for (const QRect& q : r) clipRects.push_back(q);
    clipBounds = r.boundingRect();
}

namespace {
std::atomic<bool> g_fastPaths{true};
}  // namespace

// Relaxed order is enough because the flag stands alone and publishes no other data.
void SetPaintFastPaths(bool on) { g_fastPaths.store(on, std::memory_order_relaxed); }
bool PaintFastPaths() { return g_fastPaths.load(std::memory_order_relaxed); }

DcState& StateOf(Dc& dc) { return *dc.s_; }
const DcState& StateOf(const Dc& dc) { return *dc.s_; }

// Joins the boxes recorded since the last call and resets the count, so a second call with no
// drawing in between gives an empty region.
QRegion TakeDrawnRegion(Dc& dc) {
    DcState& s = StateOf(dc);
    QRegion r;
    for (int i = 0; i < s.touchCount; ++i) {
        const DcState::Box& b = s.touch[static_cast<std::size_t>(i)];
        // The box's right and bottom edges are exclusive: l = 2 and r = 5 make a width of 3.
        r += QRect(b.l, b.t, b.r - b.l, b.b - b.t);
    }
    s.touchCount = 0;
    // Nothing is drawn outside the construction clip (a paint DC's update region).
    if (s.baseRegion && !r.isEmpty()) r &= *s.baseRegion;
    return r;
}

// The bounding box becomes the construction clip. The region itself is kept only when it has
// several rectangles, so a plain rectangle stays on the short path of UpdateClip.
std::unique_ptr<Dc> MakeRegionDc(Bitmap& target, Point origin, const QRegion& clipInTarget) {
    const QRect box = clipInTarget.boundingRect();
    auto dc = std::make_unique<Dc>(target, origin, FromQRect(box));
    if (clipInTarget.rectCount() > 1) {
        DcState& s = StateOf(*dc);
        s.baseRegion = clipInTarget;
        // UpdateClip does not compare baseRegion with its cached state, so a change to it must be
        // announced.
        s.InvalidateClip();
    }
    return dc;
}

void SetDeviceCaps(Dc& dc, const DeviceCaps& caps) { StateOf(dc).caps = caps; }

}  // namespace internal

using internal::DcState;

namespace {
// Sets each stock object together with the data read from it, so that pointer and data describe
// the same object from the start.
void InitAttrs(internal::DcAttrs& a) {
    a.pen = Pen::Stock(BLACK_PEN);
    a.penLog = a.pen->GetLogPen();
    a.brush = Brush::Stock(WHITE_BRUSH);
    a.brushLog = a.brush->GetLogBrush();
    a.font = Font::Stock(SYSTEM_FONT);
    a.fontData = a.font->Data();
}
}  // namespace

Dc::Dc() : s_(std::make_unique<DcState>()) { InitAttrs(s_->a); }

// Only a pointer to the bitmap is kept; the bitmap must outlive its use here.
Dc::Dc(Bitmap& target) : Dc() { s_->target = &target; }

// clipInTarget is in target pixels and is not shifted by origin. Clearing wholeTarget is what
// makes UpdateClip and DeviceClip use it.
Dc::Dc(Bitmap& target, Point origin, Rect clipInTarget) : Dc() {
    s_->target = &target;
    s_->origin = origin;
    s_->baseClip = clipInTarget;
    s_->wholeTarget = false;
}

// Defined where DcState is a complete type, as the unique_ptr needs to delete it.
Dc::~Dc() = default;

// Drops the origin, the construction clip and the selected clip, since they belonged to the old
// surface. Pen, brush, font, colours and mapping stay. States saved earlier keep their own clip,
// and RestoreDC can bring it back. Null leaves the context without a target.
Bitmap* Dc::SelectBitmap(Bitmap* bmp) {
    Bitmap* old = s_->target;
    s_->target = bmp;
    s_->origin = Point{};
    s_->wholeTarget = true;
    s_->baseRegion.reset();
    s_->a.clip.reset();
    s_->InvalidateClip();
    return old;
}

Bitmap* Dc::GetBitmap() const { return s_->target; }
Point Dc::DeviceOrigin() const { return s_->origin; }

// Answers the construction clip in target pixels, without the region set by SelectClipRgn. Callers
// subtract the origin to get device coordinates.
Rect Dc::DeviceClip() const {
    if (!s_->wholeTarget) return s_->baseClip;
    return s_->target ? Rect{0, 0, s_->target->Width(), s_->target->Height()} : Rect{};
}

// Copies all attributes, including the clip region, but pens, brushes and fonts only as pointers,
// so these must live until the state is restored or dropped. The answer is the depth after the
// push, so the first save is 1.
int Dc::SaveDC() {
    s_->saves.push_back(s_->a);
    return static_cast<int>(s_->saves.size());
}

bool Dc::RestoreDC(int saved) {
    const int n = static_cast<int>(s_->saves.size());
    // A positive value is a level from SaveDC, a negative one counts back from the newest. With
    // three saves, 2 gives index 1 and -1 gives index 2, while 0 gives -1 and fails.
    const int idx = saved < 0 ? n + saved : saved - 1;
    if (idx < 0 || idx >= n) return false;
    s_->a = s_->saves[static_cast<std::size_t>(idx)];
    // Removes the restored state and all newer ones: restoring level 2 of 3 leaves one.
    s_->saves.resize(static_cast<std::size_t>(idx));
    // The restored attributes may carry another clip region.
    s_->InvalidateClip();
    return true;
}

// ---- Objects ------------------------------------------------------------------------

Pen* Dc::SelectObject(Pen* pen) {
    if (!pen) return nullptr;
    Pen* old = s_->a.pen;
    s_->a.pen = pen;
    // A pen that is not created yet is still selected, and returned as the old one later, but
    // draws with the data of the black stock pen.
    s_->a.penLog = pen->IsCreated() ? pen->GetLogPen() : Pen::Stock(BLACK_PEN)->GetLogPen();
    return old;
}

Brush* Dc::SelectObject(Brush* brush) {
    if (!brush) return nullptr;
    Brush* old = s_->a.brush;
    s_->a.brush = brush;
    if (brush->IsCreated()) {
        s_->a.brushLog = brush->GetLogBrush();
        // The pattern is copied, so the selection does not depend on the brush's own bitmap. The
        // shared pointer lets saved states hold it without copying it again.
        s_->a.brushPattern = brush->Pattern() ? std::make_shared<const Bitmap>(*brush->Pattern()) : nullptr;
    } else {
        s_->a.brushLog = Brush::Stock(WHITE_BRUSH)->GetLogBrush();
        // Otherwise the pattern of the previous brush would remain beside the white brush data.
        s_->a.brushPattern.reset();
    }
    return old;
}

Font* Dc::SelectObject(Font* font) {
    if (!font) return nullptr;
    Font* old = s_->a.font;
    s_->a.font = font;
    s_->a.fontData = font->IsCreated() ? font->Data() : Font::Stock(SYSTEM_FONT)->Data();
    return old;
}

void Dc::SelectStockObject(int which) {
    switch (which) {
        case WHITE_PEN:
        case BLACK_PEN:
        case NULL_PEN: SelectObject(Pen::Stock(which)); break;
        case WHITE_BRUSH:
        case LTGRAY_BRUSH:
        case GRAY_BRUSH:
        case DKGRAY_BRUSH:
        case BLACK_BRUSH:
        case NULL_BRUSH: SelectObject(Brush::Stock(which)); break;
        // Whatever is not a listed pen or brush is taken as a font number.
        default: SelectObject(Font::Stock(which)); break;
    }
}

Pen* Dc::GetCurrentPen() const { return s_->a.pen; }
Brush* Dc::GetCurrentBrush() const { return s_->a.brush; }
Font* Dc::GetCurrentFont() const { return s_->a.font; }

// ---- Attributes ---------------------------------------------------------------------

#define QOVA_SWAP_ATTR(field, value) \
    auto old = s_->a.field;          \
    s_->a.field = value;             \
    return old

// The top byte is cleared, so 0x02FF0000 is stored, and later answered, as 0x00FF0000.
COLORREF Dc::SetTextColor(COLORREF c) { QOVA_SWAP_ATTR(text, c & 0x00FFFFFF); }
COLORREF Dc::GetTextColor() const { return s_->a.text; }
COLORREF Dc::SetBkColor(COLORREF c) { QOVA_SWAP_ATTR(bk, c & 0x00FFFFFF); }
COLORREF Dc::GetBkColor() const { return s_->a.bk; }
int Dc::SetBkMode(int mode) {
    // 0 is not a valid mode, so callers can tell a refusal from a previous value; the current mode
    // stays.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    QOVA_SWAP_ATTR(bkMode, mode);
}
int Dc::GetBkMode() const { return s_->a.bkMode; }
int Dc::SetROP2(int mode) {
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    QOVA_SWAP_ATTR(rop2, mode);
}
int Dc::GetROP2() const { return s_->a.rop2; }
UINT Dc::SetTextAlign(UINT align) { QOVA_SWAP_ATTR(align, align); }
UINT Dc::GetTextAlign() const { return s_->a.align; }
// Unlike the background and ROP2 modes, an unknown value is not refused but stored as ALTERNATE.
int Dc::SetPolyFillMode(int mode) { QOVA_SWAP_ATTR(fillMode, mode == WINDING ? WINDING : ALTERNATE); }
int Dc::GetPolyFillMode() const { return s_->a.fillMode; }
int Dc::SetStretchBltMode(int mode) { QOVA_SWAP_ATTR(stretchMode, mode); }
int Dc::GetStretchBltMode() const { return s_->a.stretchMode; }
// The parentheses around the point keep the preprocessor from splitting the macro argument at its
// comma.
Point Dc::SetBrushOrg(int x, int y) { QOVA_SWAP_ATTR(brushOrg, (Point{x, y})); }

#undef QOVA_SWAP_ATTR

// ---- Coordinate mapping -------------------------------------------------------------

Point Dc::SetViewportOrg(int x, int y) {
    Point old = s_->a.viewportOrg;
    s_->a.viewportOrg = Point{x, y};
    return old;
}
Point Dc::OffsetViewportOrg(int dx, int dy) {
    Point old = s_->a.viewportOrg;
    s_->a.viewportOrg = Point{old.x + dx, old.y + dy};
    return old;
}
Point Dc::GetViewportOrg() const { return s_->a.viewportOrg; }
Point Dc::SetWindowOrg(int x, int y) {
    Point old = s_->a.windowOrg;
    s_->a.windowOrg = Point{x, y};
    return old;
}
Point Dc::OffsetWindowOrg(int dx, int dy) {
    Point old = s_->a.windowOrg;
    s_->a.windowOrg = Point{old.x + dx, old.y + dy};
    return old;
}
Point Dc::GetWindowOrg() const { return s_->a.windowOrg; }

namespace {
// Isotropic mapping: the viewport extent gives way on the axis that would scale
// more, keeping its sign, so that a logical unit is as long on both axes.
void FitIsotropic(internal::DcAttrs& a) {
    // Both window extents must be nonzero for the divisions below; SetExtent refuses zeros. For
    // window 100 x 100 and viewport 200 x -50 the scales are 2 and 0.5, so the viewport becomes 50
    // x -50.
    if (a.mapMode != MM_ISOTROPIC) return;
    const double sx = std::abs(static_cast<double>(a.viewportExt.cx) / a.windowExt.cx);
    const double sy = std::abs(static_cast<double>(a.viewportExt.cy) / a.windowExt.cy);
    if (sx > sy) {
        const int cx = static_cast<int>(std::lround(sy * std::abs(a.windowExt.cx)));
        a.viewportExt.cx = a.viewportExt.cx < 0 ? -cx : cx;
    } else if (sy > sx) {
        const int cy = static_cast<int>(std::lround(sx * std::abs(a.windowExt.cy)));
        a.viewportExt.cy = a.viewportExt.cy < 0 ? -cy : cy;
    }
}
}  // namespace

int Dc::SetMapMode(int mode) {
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC) return 0;
    const int old = s_->a.mapMode;
    s_->a.mapMode = mode;
    // Resets the scale only; window and viewport origins remain in force.
    if (mode == MM_TEXT) s_->a.windowExt = s_->a.viewportExt = Size{1, 1};
    FitIsotropic(s_->a);
    return old;
}
int Dc::GetMapMode() const { return s_->a.mapMode; }

namespace {
// Shared by both extent setters. The old value is answered even when the call is ignored, and in
// isotropic mode the fit may change the viewport extent just set.
Size SetExtent(internal::DcAttrs& a, Size internal::DcAttrs::*ext, int cx, int cy) {
    const Size old = a.*ext;
    if (a.mapMode == MM_TEXT || cx == 0 || cy == 0) return old;
    a.*ext = Size{cx, cy};
    // The fit only shrinks the viewport, so the order of calls matters. From 1 x 1 extents, window
    // 2 x 1 and then viewport 200 x 100 keeps 200 x 100; the reverse order ends at 100 x 50.
    FitIsotropic(a);
    return old;
}
}  // namespace

Size Dc::SetWindowExt(int cx, int cy) { return SetExtent(s_->a, &internal::DcAttrs::windowExt, cx, cy); }
Size Dc::GetWindowExt() const { return s_->a.windowExt; }
Size Dc::SetViewportExt(int cx, int cy) { return SetExtent(s_->a, &internal::DcAttrs::viewportExt, cx, cy); }
Size Dc::GetViewportExt() const { return s_->a.viewportExt; }

Point Dc::LPtoDP(Point p) const {
    // MapX and MapY answer target pixels; taking off the origin gives device coordinates.
    return Point{s_->MapX(p.x) - s_->origin.x, s_->MapY(p.y) - s_->origin.y};
}
Point Dc::DPtoLP(Point p) const {
    const internal::DcAttrs& a = s_->a;
    // Without scaling this is an exact integer shift: x = 30 with viewport origin 10 and window
    // origin 5 gives 25.
    if (!s_->Scaled()) return Point{p.x + a.windowOrg.x - a.viewportOrg.x, p.y + a.windowOrg.y - a.viewportOrg.y};
    return Point{a.windowOrg.x + static_cast<int>(std::lround(static_cast<double>(p.x - a.viewportOrg.x) *
                                                              a.windowExt.cx / a.viewportExt.cx)),
                 a.windowOrg.y + static_cast<int>(std::lround(static_cast<double>(p.y - a.viewportOrg.y) *
                                                              a.windowExt.cy / a.viewportExt.cy))};
}
// Converts two corners without sorting them. A negative extent can give left > right, so code that
// needs an ordered rectangle swaps the edges itself.
Rect Dc::LPtoDP(const Rect& r) const {
    const Point a = LPtoDP(Point{r.left, r.top}), b = LPtoDP(Point{r.right, r.bottom});
    return Rect{a.x, a.y, b.x, b.y};
}
Rect Dc::DPtoLP(const Rect& r) const {
    const Point a = DPtoLP(Point{r.left, r.top}), b = DPtoLP(Point{r.right, r.bottom});
    return Rect{a.x, a.y, b.x, b.y};
}

int Dc::GetDeviceCaps(int index) const {
    const internal::DeviceCaps& c = s_->caps;
    switch (index) {
        case TECHNOLOGY: return c.technology;
        case HORZRES: return c.horzRes;
        case VERTRES: return c.vertRes;
        case LOGPIXELSX: return c.logPixelsX;
        case LOGPIXELSY: return c.logPixelsY;
        // Pixels to millimetres at 25.4 per inch: 1920 pixels at 96 per inch give 508.
        case HORZSIZE: return static_cast<int>(std::lround(c.horzRes * 25.4 / c.logPixelsX));
        case VERTSIZE: return static_cast<int>(std::lround(c.vertRes * 25.4 / c.logPixelsY));
        case PHYSICALWIDTH: return c.physicalWidth;
        case PHYSICALHEIGHT: return c.physicalHeight;
        case PHYSICALOFFSETX: return c.physicalOffsetX;
        case PHYSICALOFFSETY: return c.physicalOffsetY;
        case BITSPIXEL: return s_->Mono() ? 1 : 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;  // more than 256 colours
        default: return 0;
    }
}

// ---- Clipping -----------------------------------------------------------------------

namespace {
// Describes the selected clip alone, not its overlap with the target; having no region counts as
// simple.
int KindOf(const std::optional<QRegion>& r) {
    if (!r) return SIMPLEREGION;
    if (r->isEmpty()) return NULLREGION;
    return r->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
// Sorts the edges, which a flipped axis may have reversed, and turns exclusive edges into a size:
// 10 and 4 give start 4 and width 6.
QRect NormQRect(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}
}  // namespace

int Dc::SelectClipRgn(const Region* rgn) { return SelectClipRgn(rgn, RGN_COPY); }

// The region is in device coordinates and is not mapped. Null removes the clip, which makes sense
// only for RGN_COPY. Both error exits leave the clip as it was.
int Dc::SelectClipRgn(const Region* rgn, int mode) {
    auto& clip = s_->a.clip;
    if (!rgn) {
        if (mode != RGN_COPY) return RGN_ERROR;
        clip.reset();
    } else {
        const QRegion& r = internal::RegionOf(*rgn);
        // The device surface, for combining with "no clip".
        const Rect dev = DeviceClip();
        // Shifted by the origin into the region's own coordinates: with origin (10, 20), a surface
        // starting at (10, 20) starts at (0, 0).
        const QRegion all =
            clip ? *clip : QRegion(QRect(dev.left - s_->origin.x, dev.top - s_->origin.y, dev.Width(), dev.Height()));
        switch (mode) {
            case RGN_COPY: clip = r; break;
            case RGN_AND: clip = all.intersected(r); break;
            case RGN_OR: clip = all.united(r); break;
            case RGN_XOR: clip = all.xored(r); break;
            case RGN_DIFF: clip = all.subtracted(r); break;
            default: return RGN_ERROR;
        }
    }
    s_->InvalidateClip();
    return KindOf(clip);
}

// Takes logical coordinates, which are converted now, so later mapping changes do not move the
// hole.
int Dc::ExcludeClipRect(int left, int top, int right, int bottom) {
    const Point tl = LPtoDP(Point{left, top}), br = LPtoDP(Point{right, bottom});
    auto& clip = s_->a.clip;
    if (!clip) {
        // Without a clip region the whole device surface is visible.
        const Rect dev = DeviceClip();
        clip = QRegion(QRect(dev.left - s_->origin.x, dev.top - s_->origin.y, dev.Width(), dev.Height()));
    }
    *clip = clip->subtracted(NormQRect(tl.x, tl.y, br.x, br.y));
    s_->InvalidateClip();
    return KindOf(clip);
}

int Dc::IntersectClipRect(int left, int top, int right, int bottom) {
    const Point tl = LPtoDP(Point{left, top}), br = LPtoDP(Point{right, bottom});
    auto& clip = s_->a.clip;
    const QRect r = NormQRect(tl.x, tl.y, br.x, br.y);
    // Without a clip the rectangle itself is enough, as UpdateClip later cuts it to the surface.
    clip = clip ? clip->intersected(r) : QRegion(r);
    s_->InvalidateClip();
    return KindOf(clip);
}

// Refreshes the cache, then takes the bounds from target pixels through device to logical
// coordinates. Unlike KindOf, the answer counts the surface and construction clip too. An empty
// clip gives a zero rectangle, and box may be null.
int Dc::GetClipBox(Rect* box) const {
    s_->UpdateClip();
    Rect r{};
    if (!s_->clipBounds.isEmpty()) {
        const Rect t = internal::FromQRect(s_->clipBounds);
        r = DPtoLP(Rect{t.left - s_->origin.x, t.top - s_->origin.y, t.right - s_->origin.x, t.bottom - s_->origin.y});
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
    }
    if (box) *box = r;
    if (s_->clipRects.empty()) return NULLREGION;
    return s_->clipRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Dc::PtVisible(int x, int y) const {
    s_->UpdateClip();
    return s_->InClip(s_->MapX(x), s_->MapY(y));
}

bool Dc::RectVisible(const Rect& r) const {
    s_->UpdateClip();
    const QRect q = s_->MapRect(r);
    // Each rectangle is tested, because the bounding box would also cover gaps in a complex clip.
    for (const QRect& c : s_->clipRects)
        if (c.intersects(q)) return true;
    return false;
}

}  // namespace plat
