// Pens, brushes and regions.
#include <QPainterPath>
#include <QPolygon>

#include <map>

#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/qt_internal.h"
#include "platform/sysmetrics.h"

namespace plat {

// ---- Pen ---------------------------------------------------------------------

bool Pen::CreatePen(int style, int width, COLORREF color) {
    // A negative width is stored as 0, the one-pixel pen, and the top byte of the colour is
    // dropped, so GetLogPen returns a plain 24-bit colour.
    log_ = LogPen{style, width < 0 ? 0 : width, color & 0x00FFFFFF};
    created_ = true;
    return true;
}

// The three pens are made together on the first call and shared by every caller, so calling
// CreatePen on a returned pointer changes that pen for all of them. A number other than WHITE_PEN
// or NULL_PEN gives the black pen.
Pen* Pen::Stock(int which) {
    static Pen* white = new Pen(PS_SOLID, 1, RGB(255, 255, 255));
    static Pen* black = new Pen(PS_SOLID, 1, RGB(0, 0, 0));
    static Pen* none = new Pen(PS_NULL, 1, 0);
    switch (which) {
        case WHITE_PEN: return white;
        case NULL_PEN: return none;
        default: return black;
    }
}

// ---- Brush ---------------------------------------------------------------------

bool Brush::CreateSolidBrush(COLORREF color) {
    log_ = LogBrush{BS_SOLID, color & 0x00FFFFFF, 0};
    // Dropping the old bitmap keeps Pattern() null for a brush that is no longer BS_PATTERN.
    pattern_.reset();
    created_ = true;
    return true;
}

bool Brush::CreateHatchBrush(int hatch, COLORREF color) {
    // Leaves before any member changes, so a brush that was already created keeps its former
    // state.
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return false;
    log_ = LogBrush{BS_HATCHED, color & 0x00FFFFFF, hatch};
    pattern_.reset();
    created_ = true;
    return true;
}

bool Brush::CreatePatternBrush(const Bitmap& pattern) {
    if (pattern.IsNull()) return false;
    log_ = LogBrush{BS_PATTERN, 0, 0};
    // Copies of this brush share the one const bitmap held here; creating another kind of brush
    // only lets go of this brush's reference.
    pattern_ = std::make_shared<const Bitmap>(pattern);
    created_ = true;
    return true;
}

bool Brush::CreateHalftoneBrush() {
    Bitmap b;
    b.CreateMonochrome(8, 8);
    // Pixels with an odd x + y turn white: (1,0) and (0,1) do, (0,0) and (1,1) do not. As 8 is
    // even, the alternation carries on across the edges when the pattern is tiled.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (((x + y) & 1) != 0) b.SetPixel(x, y, RGB(255, 255, 255));
    return CreatePatternBrush(b);
}

bool Brush::CreateNullBrush() {
    log_ = LogBrush{BS_NULL, 0, 0};
    pattern_.reset();
    created_ = true;
    return true;
}

// The colour is looked up now and stored as a value, so the brush does not follow a later change
// of the system colour.
bool Brush::CreateSysColorBrush(int colorIndex) { return CreateSolidBrush(GetSysColor(colorIndex)); }

// log_ keeps its last contents, so ask IsCreated() before relying on GetLogBrush(): a deleted
// pattern brush still says BS_PATTERN while Pattern() is null.
void Brush::DeleteObject() {
    created_ = false;
    pattern_.reset();
}

Brush* Brush::Stock(int which) {
    // The map is on the heap and never freed, and map nodes do not move, so the returned pointers
    // stay valid to the end of the program.
    static std::map<int, Brush>* t = [] {
        auto* m = new std::map<int, Brush>;
        (*m)[WHITE_BRUSH].CreateSolidBrush(RGB(255, 255, 255));
        (*m)[LTGRAY_BRUSH].CreateSolidBrush(RGB(192, 192, 192));
        (*m)[GRAY_BRUSH].CreateSolidBrush(RGB(128, 128, 128));
        (*m)[DKGRAY_BRUSH].CreateSolidBrush(RGB(64, 64, 64));
        (*m)[BLACK_BRUSH].CreateSolidBrush(RGB(0, 0, 0));
        (*m)[NULL_BRUSH].CreateNullBrush();
        return m;
    }();
    auto it = t->find(which);
    // An unknown number falls back to the white brush.
    return it == t->end() ? &(*t)[WHITE_BRUSH] : &it->second;
}

// ---- Region ---------------------------------------------------------------------

namespace internal {
QRegion& RegionOf(Region& r) { return r.Data().region; }
const QRegion& RegionOf(const Region& r) { return r.Data().region; }

namespace {
int KindOf(const QRegion& r) {
    if (r.isEmpty()) return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Accepts corners in either order; right and bottom are exclusive. For example (10, 10, 2, 4)
// becomes x 2, y 4, width 8, height 6.
QRect NormRect(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

// Builds a banded region from per-row runs, merging rows with the same runs.
template <class IsIn>
QRegion RegionFromRows(int w, int h, IsIn in) {
    // band holds the runs shared by rows bandTop to y - 1, row those of the current line, as
    // [start, end) pairs. If rows 0 and 1 both have the run (1, 3) and row 2 is empty, the change
    // at y = 2 emits one rectangle: x 1, y 0, width 2, height 2.
    std::vector<QRect> out;
    std::vector<std::pair<int, int>> band, row;
    int bandTop = 0;
    auto flush = [&](int bottom) {
        for (auto& [x0, x1] : band) out.emplace_back(x0, bandTop, x1 - x0, bottom - bandTop);
    };
    for (int y = 0; y < h; ++y) {
        row.clear();
        int x = 0;
        while (x < w) {
            while (x < w && !in(x, y)) ++x;
            if (x >= w) break;
            int s = x;
            while (x < w && in(x, y)) ++x;
            row.emplace_back(s, x);
        }
        if (row != band) {
            flush(y);
            band = row;
            bandTop = y;
        }
    }
    // No differing row follows the last band, so it has to be written out here.
    flush(h);
    QRegion r;
    // setRects requires disjoint rectangles sorted by y then x, with equal heights within a band;
    // the scan order above yields just that. Keep it if you change the loop.
    if (!out.empty()) r.setRects(out.data(), static_cast<int>(out.size()));
    return r;
}
}  // namespace
}  // namespace internal

using internal::RegionOf;

Region::Region() : d_(std::make_unique<internal::RegionData>()) {}
Region::~Region() = default;
Region::Region(const Region& o) : d_(std::make_unique<internal::RegionData>(*o.d_)) {}
Region& Region::operator=(const Region& o) {
    if (this != &o) *d_ = *o.d_;
    return *this;
}
// The new RegionData goes to the source in the swap, so d_ is not null after a move and the source
// is an empty, usable region.
Region::Region(Region&& o) noexcept : d_(std::make_unique<internal::RegionData>()) { std::swap(d_, o.d_); }
Region& Region::operator=(Region&& o) noexcept {
    // The source ends up with this region's former pixels, not with an empty set.
    std::swap(d_, o.d_);
    return *this;
}

bool Region::CreateRectRgn(int left, int top, int right, int bottom) {
    d_->region = QRegion(internal::NormRect(left, top, right, bottom));
    return true;
}

bool Region::CreateEllipticRgn(int left, int top, int right, int bottom) {
    d_->region = QRegion(internal::NormRect(left, top, right, bottom), QRegion::Ellipse);
    return true;
}

bool Region::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
    QRect r = internal::NormRect(left, top, right, bottom);
    QPainterPath p;
    // The ellipse arguments are full diameters while addRoundedRect takes radii: 20 gives a radius
    // of 10.
    p.addRoundedRect(QRectF(r), ellipseW / 2.0, ellipseH / 2.0);
    d_->region = QRegion(p.toFillPolygon().toPolygon());
    return true;
}

bool Region::CreatePolygonRgn(const Point* pts, int count, int fillMode) {
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << QPoint(pts[i].x, pts[i].y);
    // Fewer than three points enclose nothing: the region becomes empty, yet the call still
    // returns true.
    d_->region = count >= 3 ? QRegion(poly, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill) : QRegion();
    return true;
}

bool Region::CreateFromRects(const std::vector<Rect>& rects) {
    QRegion r;
    for (const Rect& x : rects)
        if (!x.IsEmpty()) r += internal::ToQRect(x);
    d_->region = r;
    return true;
}

bool Region::CreateFromBitmapAlpha(const Bitmap& bmp) {
    const QImage& img = internal::ImageOf(bmp);
    if (!bmp.HasAlpha()) return CreateRectRgn(0, 0, bmp.Width(), bmp.Height());
    d_->region = internal::RegionFromRows(img.width(), img.height(), [&](int x, int y) {
        // The line is read as 32-bit pixels, so the image must be in such a format.
        return qAlpha(reinterpret_cast<const QRgb*>(img.constScanLine(y))[x]) != 0;
    });
    return true;
}

bool Region::CreateFromBitmapColor(const Bitmap& bmp, COLORREF transparent) {
    const QImage& img = internal::ImageOf(bmp);
    // The alpha byte is masked off here and in the comparison below, so only red, green and blue
    // decide.
    const QRgb t = internal::ToQRgb(transparent) & 0x00FFFFFF;
    d_->region = internal::RegionFromRows(img.width(), img.height(), [&](int x, int y) {
        return (reinterpret_cast<const QRgb*>(img.constScanLine(y))[x] & 0x00FFFFFF) != t;
    });
    return true;
}

void Region::DeleteObject() { d_->region = QRegion(); }

int Region::CombineRgn(const Region& a, const Region& b, int mode) {
    const QRegion& ra = RegionOf(a);
    const QRegion& rb = RegionOf(b);
    // The result is built apart from d_, so this region may also be a or b.
    QRegion r;
    switch (mode) {
        case RGN_AND: r = ra.intersected(rb); break;
        case RGN_OR: r = ra.united(rb); break;
        case RGN_XOR: r = ra.xored(rb); break;
        case RGN_DIFF: r = ra.subtracted(rb); break;
        case RGN_COPY: r = ra; break;
        // An unknown mode returns before the assignment and leaves this region as it was.
        default: return RGN_ERROR;
    }
    d_->region = r;
    return internal::KindOf(d_->region);
}

int Region::OffsetRgn(int dx, int dy) {
    d_->region.translate(dx, dy);
    return internal::KindOf(d_->region);
}

bool Region::PtInRegion(int x, int y) const { return d_->region.contains(QPoint(x, y)); }
bool Region::RectInRegion(const Rect& r) const { return !r.IsEmpty() && d_->region.intersects(internal::ToQRect(r)); }
bool Region::EqualRgn(const Region& o) const { return d_->region == o.d_->region; }

int Region::GetRgnBox(Rect* box) const {
    // box may be null when only the kind is wanted.
    if (box) *box = Box();
    return Kind();
}

Rect Region::Box() const {
    if (d_->region.isEmpty()) return Rect{};
    return internal::FromQRect(d_->region.boundingRect());
}

bool Region::IsEmpty() const { return d_->region.isEmpty(); }
int Region::Kind() const { return internal::KindOf(d_->region); }

std::vector<Rect> Region::Rects() const {
    std::vector<Rect> out;
    for (const QRect& r : d_->region) out.push_back(internal::FromQRect(r));
    return out;
}

}  // namespace plat
