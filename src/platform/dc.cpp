// The device context. Everything that GDI defines to the pixel (one-pixel lines
// and their dashes, raster operations, blits, fills, frames, clipping) is done
// here on the image's pixels; Qt rasterises only curved and wide shapes (into a
// coverage mask that is then applied with the mix mode) and draws the glyphs.
#include "platform/dc.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <string>

#include "platform/qt_internal.h"
#include "platform/sysmetrics.h"

namespace plat {
namespace internal {

namespace {

constexpr QRgb kOpaque = 0xFF000000u;

inline QRgb Rgb24(COLORREF c) { return ToQRgb(c) & 0x00FFFFFFu; }

// The mix of pen P and destination D by a ROP2 code: its 4-bit truth table is
// code - 1, indexed by (P << 1) | D.
inline QRgb Rop2(int code, QRgb p, QRgb d) {
    const unsigned t = static_cast<unsigned>(code - 1) & 15u;
    switch (t) {
        case 12: return p;        // R2_COPYPEN
        case 6: return p ^ d;     // R2_XORPEN
        case 5: return ~d;        // R2_NOT
        case 10: return d;        // R2_NOP
        default: break;
    }
    QRgb r = 0;
    if (t & 1) r |= ~p & ~d;
    if (t & 2) r |= ~p & d;
    if (t & 4) r |= p & ~d;
    if (t & 8) r |= p & d;
    return r;
}

// A ternary raster operation: bits 16..23 of rop index by (P << 2) | (S << 1) | D.
inline QRgb Rop3(unsigned t, QRgb p, QRgb s, QRgb d) {
    switch (t) {
        case 0xCC: return s;
        case 0xEE: return s | d;
        case 0x88: return s & d;
        case 0x66: return s ^ d;
        case 0xF0: return p;
        case 0x5A: return p ^ d;
        case 0x55: return ~d;
        case 0x00: return 0;
        case 0xFF: return 0xFFFFFFFFu;
        default: break;
    }
    QRgb r = 0;
    for (unsigned b = 0; b < 8; ++b)
        if (t & (1u << b)) r |= ((b & 4) ? p : ~p) & ((b & 2) ? s : ~s) & ((b & 1) ? d : ~d);
    return r;
}
inline bool RopUsesSource(unsigned t) { return ((t ^ (t >> 2)) & 0x33u) != 0; }
inline bool RopUsesPattern(unsigned t) { return ((t ^ (t >> 4)) & 0x0Fu) != 0; }

// On/off runs of the cosmetic styles, in pixels, starting with "on".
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
    switch (style & PS_STYLE_MASK) {
        case PS_DASH: return dash;
        case PS_DOT: return dot;
        case PS_DASHDOT: return dashDot;
        case PS_DASHDOTDOT: return dashDotDot;
        case PS_ALTERNATE: return alternate;
        default: return solid;
    }
}

// Rows of the 8x8 hatch patterns (bit 7 = leftmost pixel).
constexpr std::array<std::array<BYTE, 8>, 6> kHatch = {{
    {0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal (\)
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal (/)
    {0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08, 0x08},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
}};

inline int Mod(int a, int m) {
    int r = a % m;
    return r < 0 ? r + m : r;
}

bool IsMonoWhite(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384; }

}  // namespace

struct DcAttrs {
    Pen* pen = nullptr;
    LogPen penLog{PS_SOLID, 1, 0};
    Brush* brush = nullptr;
    LogBrush brushLog{BS_SOLID, RGB(255, 255, 255), 0};
    std::shared_ptr<const Bitmap> brushPattern;
    Font* font = nullptr;
    std::shared_ptr<const FontData> fontData;
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT align = TA_LEFT | TA_TOP;
    int fillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    Point brushOrg;
    Point viewportOrg;
    Point windowOrg;
    Point cur;
    std::optional<QRegion> clip;  // device coordinates
};

struct DcState {
    Bitmap* target = nullptr;
    Point origin;
    Rect baseClip;      // target coordinates
    bool wholeTarget = true;
    DcAttrs a;
    std::vector<DcAttrs> saves;
    int stylePos = 0;

    // Effective clip in target coordinates, rebuilt when dirty.
    bool clipDirty = true;
    QSize clipForSize;
    std::vector<QRect> clipRects;
    QRect clipBounds;

    // ---- Geometry -----------------------------------------------------------
    int OffX() const { return origin.x + a.viewportOrg.x - a.windowOrg.x; }
    int OffY() const { return origin.y + a.viewportOrg.y - a.windowOrg.y; }
    QImage* Img() { return target && !target->IsNull() ? &ImageOf(*target) : nullptr; }
    bool Mono() const { return target && target->IsMonochrome(); }

    void UpdateClip() {
        QImage* img = Img();
        QSize sz = img ? img->size() : QSize();
        if (!clipDirty && sz == clipForSize) return;
        clipDirty = false;
        clipForSize = sz;
        clipRects.clear();
        clipBounds = QRect();
        if (!img) return;
        QRect base = img->rect();
        if (!wholeTarget) base = base.intersected(ToQRect(baseClip));
        if (base.isEmpty()) return;
        if (!a.clip) {
            clipRects.push_back(base);
            clipBounds = base;
            return;
        }
        QRegion r = a.clip->translated(origin.x, origin.y).intersected(base);
        for (const QRect& q : r) clipRects.push_back(q);
        clipBounds = r.boundingRect();
    }
    bool InClip(int x, int y) const {
        if (!clipBounds.contains(x, y)) return false;
        if (clipRects.size() == 1) return true;
        for (const QRect& r : clipRects)
            if (r.contains(x, y)) return true;
        return false;
    }

    QRgb MapColour(COLORREF c) const {
        if (Mono()) return IsMonoWhite(c) ? 0x00FFFFFFu : 0u;
        return Rgb24(c);
    }

    // ---- Pixel writers (target coordinates, already clipped) ---------------------
    static void Store(QRgb* px, QRgb v) { *px = (v & 0x00FFFFFFu) | kOpaque; }
    void Mix(QRgb* px, QRgb pen) { Store(px, Rop2(a.rop2, pen, *px)); }

    void PlotMix(QImage& img, int x, int y, QRgb pen) {
        if (!InClip(x, y)) return;
        Mix(reinterpret_cast<QRgb*>(img.scanLine(y)) + x, pen);
    }

    // Brush colour at a target pixel; false where the brush leaves the pixel alone.
    bool BrushAt(int x, int y, QRgb* out) const {
        const LogBrush& b = a.brushLog;
        switch (b.style) {
            case BS_SOLID: *out = MapColour(b.color); return true;
            case BS_HATCHED: {
                const int px = Mod(x - origin.x - a.brushOrg.x, 8), py = Mod(y - origin.y - a.brushOrg.y, 8);
                const bool on = (kHatch[static_cast<std::size_t>(std::clamp(b.hatch, 0, 5))][static_cast<std::size_t>(py)] >> (7 - px)) & 1;
                if (on) *out = MapColour(b.color);
                else if (a.bkMode == OPAQUE) *out = MapColour(a.bk);
                else return false;
                return true;
            }
            case BS_PATTERN: {
                const Bitmap* p = a.brushPattern.get();
                if (!p || p->IsNull()) return false;
                const int px = Mod(x - origin.x - a.brushOrg.x, p->Width());
                const int py = Mod(y - origin.y - a.brushOrg.y, p->Height());
                const QRgb v = reinterpret_cast<const QRgb*>(ImageOf(*p).constScanLine(py))[px] & 0x00FFFFFFu;
                if (p->IsMonochrome()) *out = MapColour(v ? a.bk : a.text);
                else *out = Mono() ? MapColour(FromQRgb(v)) : v;
                return true;
            }
            default: return false;
        }
    }
    bool BrushIsNull() const { return a.brushLog.style == BS_NULL; }
    bool BrushIsSolid() const { return a.brushLog.style == BS_SOLID; }

    // Fills [x0, x1) of row y (target coordinates) with the brush through the mix mode.
    template <class Op>
    void ForSpan(int y, int x0, int x1, Op op) {
        if (y < clipBounds.top() || y > clipBounds.bottom()) return;
        QImage& img = *Img();
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (const QRect& r : clipRects) {
            if (y < r.top() || y > r.bottom()) continue;
            const int s = std::max(x0, r.left()), e = std::min(x1, r.right() + 1);
            for (int x = s; x < e; ++x) op(x, line + x);
        }
    }
    void BrushSpan(int y, int x0, int x1, int rop2) {
        if (BrushIsNull()) return;
        if (BrushIsSolid()) {
            const QRgb c = MapColour(a.brushLog.color);
            if (rop2 == R2_COPYPEN) {
                ForSpan(y, x0, x1, [&](int, QRgb* p) { *p = c | kOpaque; });
            } else {
                ForSpan(y, x0, x1, [&](int, QRgb* p) { Store(p, Rop2(rop2, c, *p)); });
            }
            return;
        }
        ForSpan(y, x0, x1, [&](int x, QRgb* p) {
            QRgb c;
            if (BrushAt(x, y, &c)) Store(p, Rop2(rop2, c, *p));
        });
    }
    // A rectangle in target coordinates, brush through rop2.
    void BrushRect(const QRect& r, int rop2) {
        UpdateClip();
        if (!Img()) return;
        QRect c = r.intersected(clipBounds);
        for (int y = c.top(); y <= c.bottom(); ++y) BrushSpan(y, c.left(), c.right() + 1, rop2);
    }
    void SolidRect(const QRect& r, QRgb colour) {
        UpdateClip();
        if (!Img()) return;
        QRect c = r.intersected(clipBounds);
        for (int y = c.top(); y <= c.bottom(); ++y)
            ForSpan(y, c.left(), c.right() + 1, [&](int, QRgb* p) { *p = colour | kOpaque; });
    }

    // ---- Masks (coverage images of shapes, target coordinates) -----------------
    struct Mask {
        QImage img;  // Alpha8, 255 = covered
        QPoint off;
        bool Covered(int x, int y) const {
            x -= off.x();
            y -= off.y();
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
            return img.constScanLine(y)[x] >= 128;
        }
    };
    template <class Draw>
    Mask MakeMask(QRect bounds, Draw draw) {
        Mask m;
        bounds = bounds.intersected(clipBounds);
        if (bounds.isEmpty()) return m;
        m.off = bounds.topLeft();
        m.img = QImage(bounds.size(), QImage::Format_Alpha8);
        m.img.fill(0);
        QPainter p(&m.img);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.translate(-bounds.left(), -bounds.top());
        draw(p);
        return m;
    }
    template <class Colour>
    void ApplyMask(const Mask& m, Colour colour) {
        if (m.img.isNull()) return;
        QImage& img = *Img();
        for (int yy = 0; yy < m.img.height(); ++yy) {
            const uchar* ml = m.img.constScanLine(yy);
            const int y = yy + m.off.y();
            QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int xx = 0; xx < m.img.width(); ++xx) {
                if (ml[xx] < 128) continue;
                const int x = xx + m.off.x();
                if (!InClip(x, y)) continue;
                colour(x, y, line + x);
            }
        }
    }
    void ApplyMaskPen(const Mask& m) {
        const QRgb c = MapColour(a.penLog.color);
        ApplyMask(m, [&](int, int, QRgb* p) { Mix(p, c); });
    }
    void ApplyMaskBrush(const Mask& m) {
        if (BrushIsNull()) return;
        ApplyMask(m, [&](int x, int y, QRgb* p) {
            QRgb c;
            if (BrushAt(x, y, &c)) Mix(p, c);
        });
    }

    // ---- Lines -----------------------------------------------------------------
    bool PenIsNull() const { return (a.penLog.style & PS_STYLE_MASK) == PS_NULL; }
    bool PenIsWide() const { return a.penLog.width > 1; }

    // One cosmetic segment in target coordinates, end pixel excluded, style kept
    // running in stylePos.
    void CosmeticSegment(int x0, int y0, int x1, int y1) {
        QImage* img = Img();
        if (!img) return;
        const std::vector<bool>& bits = StyleBits(a.penLog.style);
        const int period = static_cast<int>(bits.size());
        stylePos %= period;  // the pen may have changed since the last segment
        const QRgb pen = MapColour(a.penLog.color);
        const QRgb gap = MapColour(a.bk);
        const bool opaqueGaps = a.bkMode == OPAQUE;
        const bool solid = period == 1;
        const bool single = clipRects.size() == 1;
        const int bpl = static_cast<int>(img->bytesPerLine() / 4);
        QRgb* base = reinterpret_cast<QRgb*>(img->bits());
        const int rop = a.rop2;
        auto put = [&](int x, int y, QRgb c) {
            if (single ? !clipBounds.contains(x, y) : !InClip(x, y)) return;
            QRgb* p = base + static_cast<std::ptrdiff_t>(y) * bpl + x;
            Store(p, rop == R2_COPYPEN ? c : Rop2(rop, c, *p));
        };
        auto plot = [&](int x, int y) {
            if (solid) {
                put(x, y, pen);
                return;
            }
            const bool on = bits[static_cast<std::size_t>(stylePos)];
            if (++stylePos == period) stylePos = 0;
            if (on) put(x, y, pen);
            else if (opaqueGaps) put(x, y, gap);
        };
        int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int x = x0, y = y0;
        // Cheap reject: the segment's box misses the clip (still advance the style).
        const QRect box = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
        if (!box.intersects(clipBounds)) {
            stylePos = (stylePos + std::max(dx, dy)) % period;
            return;
        }
        if (dx >= dy) {
            int err = 2 * dy - dx;
            for (int i = 0; i < dx; ++i) {
                plot(x, y);
                if (err > 0) {
                    y += sy;
                    err -= 2 * dx;
                }
                err += 2 * dy;
                x += sx;
            }
        } else {
            int err = 2 * dx - dy;
            for (int i = 0; i < dy; ++i) {
                plot(x, y);
                if (err > 0) {
                    x += sx;
                    err -= 2 * dy;
                }
                err += 2 * dx;
                y += sy;
            }
        }
    }

    QPen WideQPen() const {
        QPen p(Qt::black);
        p.setWidth(std::max(1, a.penLog.width));
        switch (a.penLog.style & PS_ENDCAP_MASK) {
            case PS_ENDCAP_SQUARE: p.setCapStyle(Qt::SquareCap); break;
            case PS_ENDCAP_FLAT: p.setCapStyle(Qt::FlatCap); break;
            default: p.setCapStyle(Qt::RoundCap); break;
        }
        switch (a.penLog.style & PS_JOIN_MASK) {
            case PS_JOIN_BEVEL: p.setJoinStyle(Qt::BevelJoin); break;
            case PS_JOIN_MITER: p.setJoinStyle(Qt::MiterJoin); break;
            default: p.setJoinStyle(Qt::RoundJoin); break;
        }
        return p;
    }

    // A polyline in target coordinates with the current pen (closed: back to the start).
    void PenPolyline(const std::vector<QPoint>& pts, bool closed) {
        if (PenIsNull() || pts.size() < 2 || !Img()) return;
        UpdateClip();
        if (!PenIsWide()) {
            for (std::size_t i = 0; i + 1 < pts.size(); ++i)
                CosmeticSegment(pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y());
            if (closed) CosmeticSegment(pts.back().x(), pts.back().y(), pts.front().x(), pts.front().y());
            return;
        }
        QPolygonF poly;
        for (const QPoint& p : pts) poly << QPointF(p.x() + 0.5, p.y() + 0.5);
        if (closed) poly << poly.front();
        const int w = a.penLog.width;
        QRect bounds = poly.boundingRect().toAlignedRect().adjusted(-w, -w, w, w);
        Mask m = MakeMask(bounds, [&](QPainter& p) {
            p.setPen(WideQPen());
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(poly);
        });
        ApplyMaskPen(m);
    }

    // A closed figure: the path filled with the brush, its outline with the pen.
    // Curved outlines are the ring between the path and the same path inset by the
    // pen width (so a one-pixel pen sets each outline pixel once).
    void Figure(const QPainterPath& fill, const QPainterPath& inner, const QRect& bounds) {
        if (!Img()) return;
        UpdateClip();
        const bool pen = !PenIsNull();
        Mask full = MakeMask(bounds, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawPath(fill);
        });
        if (!pen) {
            ApplyMaskBrush(full);
            return;
        }
        Mask in = MakeMask(bounds, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawPath(inner);
        });
        if (!BrushIsNull()) ApplyMaskBrush(in);
        const QRgb c = MapColour(a.penLog.color);
        ApplyMask(full, [&](int x, int y, QRgb* px) {
            if (!in.Covered(x, y)) Mix(px, c);
        });
    }

    // ---- Text ----------------------------------------------------------------------
    const FontData& FontD() const { return *a.fontData; }

    QFont TargetFont() const {
        QFont f = FontD().font;
        if (Mono()) f.setStyleStrategy(static_cast<QFont::StyleStrategy>(f.styleStrategy() | QFont::NoAntialias));
        return f;
    }

    // Glyphs of one line with the cell's top-left at (x, y), target coordinates;
    // clipTo (target) further limits the drawing. underlineAt: char index or -1.
    void Glyphs(int x, int y, const QString& s, const QRect* clipTo, int underlineAt) {
        QImage* img = Img();
        if (!img || s.isEmpty()) return;
        UpdateClip();
        QPainter p(img);
        if (clipRects.size() == 1) {
            const QRect c = clipTo ? clipRects.front().intersected(*clipTo) : clipRects.front();
            if (c.isEmpty()) return;
            p.setClipRect(c);
        } else {
            QRegion clip;
            clip.setRects(clipRects.data(), static_cast<int>(clipRects.size()));
            if (clipTo) clip &= *clipTo;
            if (clip.isEmpty()) return;
            p.setClipRegion(clip);
        }
        p.setFont(TargetFont());
        const QRgb tc = MapColour(a.text);
        p.setPen(QColor::fromRgb(tc | kOpaque));
        const int baseline = y + FontD().tm.tmAscent;
        p.drawText(QPointF(x, baseline), s);
        if (underlineAt >= 0 && underlineAt < s.size()) {
            QFontMetricsF fm(FontD().font);
            const double x0 = x + fm.horizontalAdvance(s.left(underlineAt));
            const double w = fm.horizontalAdvance(s.mid(underlineAt, 1));
            p.fillRect(QRectF(std::round(x0), baseline + 1, std::max(1.0, std::round(w)), 1), QColor::fromRgb(tc | kOpaque));
        }
    }
    int Advance(const QString& s) const {
        if (s.isEmpty()) return 0;
        return static_cast<int>(std::lround(QFontMetricsF(FontD().font).horizontalAdvance(s)));
    }

    void InvalidateClip() { clipDirty = true; }
};

}  // namespace internal

using internal::DcState;
using internal::FromQRgb;
using internal::kOpaque;
using internal::Rgb24;
using internal::Rop3;
using internal::RopUsesPattern;
using internal::RopUsesSource;
using internal::ImageOf;
using internal::ToQRect;

namespace {
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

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

Dc::Dc(Bitmap& target) : Dc() { s_->target = &target; }

Dc::Dc(Bitmap& target, Point origin, Rect clipInTarget) : Dc() {
    s_->target = &target;
    s_->origin = origin;
    s_->baseClip = clipInTarget;
    s_->wholeTarget = false;
}

Dc::~Dc() = default;

Bitmap* Dc::SelectBitmap(Bitmap* bmp) {
    Bitmap* old = s_->target;
    s_->target = bmp;
    s_->origin = Point{};
    s_->wholeTarget = true;
    s_->a.clip.reset();
    s_->InvalidateClip();
    return old;
}

Bitmap* Dc::GetBitmap() const { return s_->target; }
Point Dc::DeviceOrigin() const { return s_->origin; }

Rect Dc::DeviceClip() const {
    if (!s_->wholeTarget) return s_->baseClip;
    return s_->target ? Rect{0, 0, s_->target->Width(), s_->target->Height()} : Rect{};
}

int Dc::SaveDC() {
    s_->saves.push_back(s_->a);
    return static_cast<int>(s_->saves.size());
}

bool Dc::RestoreDC(int saved) {
    const int n = static_cast<int>(s_->saves.size());
    const int idx = saved < 0 ? n + saved : saved - 1;
    if (idx < 0 || idx >= n) return false;
    s_->a = s_->saves[static_cast<std::size_t>(idx)];
    s_->saves.resize(static_cast<std::size_t>(idx));
    s_->InvalidateClip();
    return true;
}

// ---- Objects ------------------------------------------------------------------------

Pen* Dc::SelectObject(Pen* pen) {
    if (!pen) return nullptr;
    Pen* old = s_->a.pen;
    s_->a.pen = pen;
    s_->a.penLog = pen->IsCreated() ? pen->GetLogPen() : Pen::Stock(BLACK_PEN)->GetLogPen();
    return old;
}

Brush* Dc::SelectObject(Brush* brush) {
    if (!brush) return nullptr;
    Brush* old = s_->a.brush;
    s_->a.brush = brush;
    if (brush->IsCreated()) {
        s_->a.brushLog = brush->GetLogBrush();
        s_->a.brushPattern = brush->Pattern() ? std::make_shared<const Bitmap>(*brush->Pattern()) : nullptr;
    } else {
        s_->a.brushLog = Brush::Stock(WHITE_BRUSH)->GetLogBrush();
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

COLORREF Dc::SetTextColor(COLORREF c) { QOVA_SWAP_ATTR(text, c & 0x00FFFFFF); }
COLORREF Dc::GetTextColor() const { return s_->a.text; }
COLORREF Dc::SetBkColor(COLORREF c) { QOVA_SWAP_ATTR(bk, c & 0x00FFFFFF); }
COLORREF Dc::GetBkColor() const { return s_->a.bk; }
int Dc::SetBkMode(int mode) {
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
int Dc::SetPolyFillMode(int mode) { QOVA_SWAP_ATTR(fillMode, mode == WINDING ? WINDING : ALTERNATE); }
int Dc::GetPolyFillMode() const { return s_->a.fillMode; }
int Dc::SetStretchBltMode(int mode) { QOVA_SWAP_ATTR(stretchMode, mode); }
int Dc::GetStretchBltMode() const { return s_->a.stretchMode; }
Point Dc::SetBrushOrg(int x, int y) { QOVA_SWAP_ATTR(brushOrg, (Point{x, y})); }

#undef QOVA_SWAP_ATTR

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
Point Dc::GetWindowOrg() const { return s_->a.windowOrg; }
Point Dc::LPtoDP(Point p) const {
    return Point{p.x - s_->a.windowOrg.x + s_->a.viewportOrg.x, p.y - s_->a.windowOrg.y + s_->a.viewportOrg.y};
}
Point Dc::DPtoLP(Point p) const {
    return Point{p.x + s_->a.windowOrg.x - s_->a.viewportOrg.x, p.y + s_->a.windowOrg.y - s_->a.viewportOrg.y};
}

// ---- Clipping -----------------------------------------------------------------------

namespace {
int KindOf(const std::optional<QRegion>& r) {
    if (!r) return SIMPLEREGION;
    if (r->isEmpty()) return NULLREGION;
    return r->rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
QRect NormQRect(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}
}  // namespace

int Dc::SelectClipRgn(const Region* rgn) { return SelectClipRgn(rgn, RGN_COPY); }

int Dc::SelectClipRgn(const Region* rgn, int mode) {
    auto& clip = s_->a.clip;
    if (!rgn) {
        if (mode != RGN_COPY) return RGN_ERROR;
        clip.reset();
    } else {
        const QRegion& r = internal::RegionOf(*rgn);
        // The device surface, for combining with "no clip".
        const Rect dev = DeviceClip();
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
    clip = clip ? clip->intersected(r) : QRegion(r);
    s_->InvalidateClip();
    return KindOf(clip);
}

int Dc::GetClipBox(Rect* box) const {
    s_->UpdateClip();
    Rect r{};
    if (!s_->clipBounds.isEmpty()) {
        r = internal::FromQRect(s_->clipBounds);
        r.Offset(-s_->OffX(), -s_->OffY());
    }
    if (box) *box = r;
    if (s_->clipRects.empty()) return NULLREGION;
    return s_->clipRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Dc::PtVisible(int x, int y) const {
    s_->UpdateClip();
    return s_->InClip(x + s_->OffX(), y + s_->OffY());
}

bool Dc::RectVisible(const Rect& r) const {
    s_->UpdateClip();
    QRect q = ToQRect(r).translated(s_->OffX(), s_->OffY());
    for (const QRect& c : s_->clipRects)
        if (c.intersects(q)) return true;
    return false;
}

// ---- Lines and shapes ---------------------------------------------------------------

Point Dc::MoveTo(int x, int y) {
    Point old = s_->a.cur;
    s_->a.cur = Point{x, y};
    s_->stylePos = 0;
    return old;
}

bool Dc::LineTo(int x, int y) {
    const Point from = s_->a.cur;
    s_->a.cur = Point{x, y};
    if (s_->PenIsNull() || !s_->Img()) return true;
    const int ox = s_->OffX(), oy = s_->OffY();
    s_->UpdateClip();
    if (!s_->PenIsWide()) {
        s_->CosmeticSegment(from.x + ox, from.y + oy, x + ox, y + oy);
        return true;
    }
    s_->PenPolyline({QPoint(from.x + ox, from.y + oy), QPoint(x + ox, y + oy)}, false);
    return true;
}

Point Dc::GetCurrentPosition() const { return s_->a.cur; }

COLORREF Dc::SetPixel(int x, int y, COLORREF c) {
    QImage* img = s_->Img();
    if (!img) return CLR_INVALID;
    s_->UpdateClip();
    const int tx = x + s_->OffX(), ty = y + s_->OffY();
    if (!s_->InClip(tx, ty)) return CLR_INVALID;
    const QRgb v = s_->MapColour(c);
    reinterpret_cast<QRgb*>(img->scanLine(ty))[tx] = v | internal::kOpaque;
    return FromQRgb(v);
}

COLORREF Dc::GetPixel(int x, int y) const {
    QImage* img = s_->Img();
    if (!img) return CLR_INVALID;
    s_->UpdateClip();
    const int tx = x + s_->OffX(), ty = y + s_->OffY();
    if (!s_->InClip(tx, ty)) return CLR_INVALID;
    return FromQRgb(reinterpret_cast<const QRgb*>(img->constScanLine(ty))[tx]);
}

namespace {
std::vector<QPoint> ToTarget(const DcState& s, const Point* pts, int count) {
    std::vector<QPoint> v;
    v.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) v.emplace_back(pts[i].x + s.OffX(), pts[i].y + s.OffY());
    return v;
}
}  // namespace

bool Dc::Polyline(const Point* pts, int count) {
    if (!pts || count < 2) return false;
    s_->stylePos = 0;
    s_->PenPolyline(ToTarget(*s_, pts, count), false);
    return true;
}

bool Dc::PolyPolygon(const Point* pts, const int* counts, int polygons) {
    if (!pts || !counts || polygons <= 0) return false;
    if (!s_->Img()) return true;
    s_->UpdateClip();
    // The brush fills all polygons together under the fill mode, then each outline.
    QPainterPath path;
    path.setFillRule(s_->a.fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    QRect bounds;
    const Point* p = pts;
    for (int k = 0; k < polygons; ++k) {
        std::vector<QPoint> v = ToTarget(*s_, p, counts[k]);
        p += counts[k];
        if (v.size() < 2) continue;
        QPolygon poly(v.begin(), v.end());
        path.addPolygon(QPolygonF(poly));
        path.closeSubpath();
        bounds = bounds.united(poly.boundingRect().adjusted(-1, -1, 1, 1));
    }
    if (!s_->BrushIsNull()) {
        auto m = s_->MakeMask(bounds, [&](QPainter& qp) {
            qp.setPen(Qt::NoPen);
            qp.setBrush(Qt::black);
            qp.drawPath(path);
        });
        s_->ApplyMaskBrush(m);
    }
    p = pts;
    for (int k = 0; k < polygons; ++k) {
        std::vector<QPoint> v = ToTarget(*s_, p, counts[k]);
        p += counts[k];
        s_->stylePos = 0;
        s_->PenPolyline(v, true);
    }
    return true;
}

bool Dc::Polygon(const Point* pts, int count) {
    if (!pts || count < 2) return false;
    return PolyPolygon(pts, &count, 1);
}

bool Dc::Rectangle(int left, int top, int right, int bottom) {
    if (!s_->Img()) return true;
    s_->UpdateClip();
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const int ox = s_->OffX(), oy = s_->OffY();
    const QRect r(left + ox, top + oy, right - left, bottom - top);
    if (s_->PenIsNull()) {
        // As in GDI, without a pen the filled area loses its right column and bottom row.
        s_->BrushRect(r.adjusted(0, 0, -1, -1), s_->a.rop2);
        return true;
    }
    if (r.width() <= 0 || r.height() <= 0) return true;
    if (!s_->PenIsWide()) {
        s_->BrushRect(r.adjusted(1, 1, -1, -1), s_->a.rop2);
        const int l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
        if (r.width() == 1 || r.height() == 1) {
            s_->stylePos = 0;
            s_->CosmeticSegment(l, t, rr, b);
            const QRgb c = s_->MapColour(s_->a.penLog.color);
            s_->PlotMix(*s_->Img(), rr, b, c);
            return true;
        }
        s_->stylePos = 0;
        s_->PenPolyline({QPoint(l, t), QPoint(rr, t), QPoint(rr, b), QPoint(l, b)}, true);
        return true;
    }
    const int w = s_->a.penLog.width;
    if ((s_->a.penLog.style & PS_STYLE_MASK) == PS_INSIDEFRAME) {
        const int h1 = w / 2, h2 = w - 1 - h1;
        s_->BrushRect(r.adjusted(w, w, -w, -w), s_->a.rop2);
        QRect frame = r.adjusted(h1, h1, -h2 - 1, -h2 - 1);
        s_->PenPolyline({frame.topLeft(), frame.topRight(), frame.bottomRight(), frame.bottomLeft()}, true);
        return true;
    }
    s_->BrushRect(r.adjusted(w / 2 + 1, w / 2 + 1, -(w / 2 + 1), -(w / 2 + 1)), s_->a.rop2);
    const int oldStyle = s_->a.penLog.style;
    s_->a.penLog.style = (oldStyle & ~PS_JOIN_MASK) | PS_JOIN_MITER;
    s_->PenPolyline({r.topLeft(), QPoint(r.right(), r.top()), r.bottomRight(), QPoint(r.left(), r.bottom())}, true);
    s_->a.penLog.style = oldStyle;
    return true;
}

namespace {
QRectF BoxF(int l, int t, int r, int b, double inset) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return QRectF(l + inset, t + inset, std::max(0.0, r - l - 2 * inset), std::max(0.0, b - t - 2 * inset));
}
// Angle in degrees (counter-clockwise from 3 o'clock, y up) of a radial of the box.
double RadialAngle(const QRectF& box, int x, int y) {
    const QPointF c = box.center();
    if (x == c.x() && y == c.y()) return 0.0;
    // Radials are taken on the ellipse scaled to a circle.
    const double rx = std::max(0.5, box.width() / 2), ry = std::max(0.5, box.height() / 2);
    return std::atan2(-(y - c.y()) / ry, (x - c.x()) / rx) * 180.0 / std::numbers::pi;
}
double Sweep(double a1, double a2) {
    double s = a2 - a1;
    while (s <= 0) s += 360.0;
    while (s > 360.0) s -= 360.0;
    return s;
}
}  // namespace

bool Dc::Ellipse(int left, int top, int right, int bottom) {
    if (!s_->Img()) return true;
    const int ox = s_->OffX(), oy = s_->OffY();
    left += ox, right += ox, top += oy, bottom += oy;
    const bool noPen = s_->PenIsNull();
    const QRectF outer = noPen ? BoxF(left, top, right - 1, bottom - 1, 0) : BoxF(left, top, right, bottom, 0);
    const double w = noPen ? 0 : std::max(1, s_->a.penLog.width);
    QPainterPath fill, inner;
    fill.addEllipse(outer);
    inner.addEllipse(outer.adjusted(w, w, -w, -w));
    s_->Figure(fill, inner, outer.toAlignedRect().adjusted(-1, -1, 1, 1));
    return true;
}

bool Dc::RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
    if (!s_->Img()) return true;
    const int ox = s_->OffX(), oy = s_->OffY();
    left += ox, right += ox, top += oy, bottom += oy;
    const bool noPen = s_->PenIsNull();
    const QRectF outer = noPen ? BoxF(left, top, right - 1, bottom - 1, 0) : BoxF(left, top, right, bottom, 0);
    const double w = noPen ? 0 : std::max(1, s_->a.penLog.width);
    const double rx = std::abs(ellipseW) / 2.0, ry = std::abs(ellipseH) / 2.0;
    QPainterPath fill, inner;
    fill.addRoundedRect(outer, rx, ry);
    inner.addRoundedRect(outer.adjusted(w, w, -w, -w), std::max(0.0, rx - w), std::max(0.0, ry - w));
    s_->Figure(fill, inner, outer.toAlignedRect().adjusted(-1, -1, 1, 1));
    return true;
}

namespace {
enum class ArcKind { Arc, Pie, Chord };
}

static bool DrawArcFigure(DcState& s, ArcKind kind, int left, int top, int right, int bottom, int x1, int y1,
                          int x2, int y2) {
    if (!s.Img()) return true;
    s.UpdateClip();
    const int ox = s.OffX(), oy = s.OffY();
    left += ox, right += ox, top += oy, bottom += oy;
    x1 += ox, x2 += ox, y1 += oy, y2 += oy;
    const QRectF box = BoxF(left, top, right, bottom, 0);
    if (box.width() <= 0 || box.height() <= 0) return true;
    const double a1 = RadialAngle(box, x1, y1);
    const double sweep = Sweep(a1, RadialAngle(box, x2, y2));
    const double w = std::max(1, s.a.penLog.width);
    const QRect bounds = box.toAlignedRect().adjusted(-1, -1, 1, 1);

    QPainterPath sector;  // the angular sector, larger than the box
    {
        const QRectF big = box.adjusted(-2 * w, -2 * w, 2 * w, 2 * w);
        sector.moveTo(big.center());
        sector.arcTo(big, a1, sweep);
        sector.closeSubpath();
    }
    QPainterPath ellipse, innerEllipse;
    ellipse.addEllipse(box);
    innerEllipse.addEllipse(box.adjusted(w, w, -w, -w));

    // Interior of the pie or chord.
    if (kind != ArcKind::Arc && !s.BrushIsNull()) {
        QPainterPath body;
        const QRectF in = s.PenIsNull() ? box : box.adjusted(w, w, -w, -w);
        if (kind == ArcKind::Pie) {
            body.moveTo(in.center());
            body.arcTo(in, a1, sweep);
            body.closeSubpath();
        } else {
            body.arcMoveTo(in, a1);
            body.arcTo(in, a1, sweep);
            body.closeSubpath();
        }
        auto m = s.MakeMask(bounds, [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawPath(body);
        });
        s.ApplyMaskBrush(m);
    }
    if (s.PenIsNull()) return true;
    // The curved part of the outline: the ring inside the sector.
    auto ring = s.MakeMask(bounds, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.setClipPath(sector);
        p.drawPath(ellipse.subtracted(innerEllipse));
    });
    const QRgb c = s.MapColour(s.a.penLog.color);
    // Straight parts are drawn as lines; skip ring pixels they cover so that XOR
    // sets each outline pixel once.
    std::vector<std::pair<QPoint, QPoint>> lines;
    const QPointF c0 = box.center();
    const double r1 = a1 * std::numbers::pi / 180.0, r2 = (a1 + sweep) * std::numbers::pi / 180.0;
    const QPoint e1(static_cast<int>(std::lround(c0.x() - 0.5 + (box.width() / 2 - 0.5) * std::cos(r1))),
                    static_cast<int>(std::lround(c0.y() - 0.5 - (box.height() / 2 - 0.5) * std::sin(r1))));
    const QPoint e2(static_cast<int>(std::lround(c0.x() - 0.5 + (box.width() / 2 - 0.5) * std::cos(r2))),
                    static_cast<int>(std::lround(c0.y() - 0.5 - (box.height() / 2 - 0.5) * std::sin(r2))));
    const QPoint ctr(static_cast<int>(std::floor(c0.x())), static_cast<int>(std::floor(c0.y())));
    if (kind == ArcKind::Pie) {
        lines.push_back({ctr, e1});
        lines.push_back({e2, ctr});
    } else if (kind == ArcKind::Chord) {
        lines.push_back({e2, e1});
    }
    if (lines.empty() || s.PenIsWide()) {
        s.ApplyMask(ring, [&](int, int, QRgb* px) { s.Mix(px, c); });
        if (!lines.empty()) {
            for (auto& [p, q] : lines) s.PenPolyline({p, q}, false);
        }
        return true;
    }
    auto onLine = s.MakeMask(bounds, [&](QPainter& p) {
        p.setPen(QPen(Qt::black, 1));
        for (auto& [a, b] : lines) p.drawLine(a, b);
    });
    s.ApplyMask(ring, [&](int x, int y, QRgb* px) {
        if (!onLine.Covered(x, y)) s.Mix(px, c);
    });
    for (auto& [p, q] : lines) {
        s.stylePos = 0;
        s.CosmeticSegment(p.x(), p.y(), q.x(), q.y());
        s.PlotMix(*s.Img(), q.x(), q.y(), c);
    }
    return true;
}

bool Dc::Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    return DrawArcFigure(*s_, ArcKind::Arc, left, top, right, bottom, x1, y1, x2, y2);
}
bool Dc::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    return DrawArcFigure(*s_, ArcKind::Pie, left, top, right, bottom, x1, y1, x2, y2);
}
bool Dc::Chord(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2) {
    return DrawArcFigure(*s_, ArcKind::Chord, left, top, right, bottom, x1, y1, x2, y2);
}

// ---- Fills and frames -----------------------------------------------------------------

namespace {
// Selects a brush into the state for one fill and puts the old one back.
struct BrushSwap {
    DcState& s;
    internal::DcAttrs saved;
    BrushSwap(DcState& st, const Brush* b) : s(st), saved(st.a) {
        if (b && b->IsCreated()) {
            s.a.brushLog = b->GetLogBrush();
            s.a.brushPattern = b->Pattern() ? std::make_shared<const Bitmap>(*b->Pattern()) : nullptr;
        } else {
            s.a.brushLog = LogBrush{BS_NULL, 0, 0};
        }
    }
    ~BrushSwap() {
        s.a.brushLog = saved.brushLog;
        s.a.brushPattern = saved.brushPattern;
    }
};
QRect TargetRect(const DcState& s, const Rect& r) {
    return QRect(r.left + s.OffX(), r.top + s.OffY(), r.Width(), r.Height());
}
}  // namespace

void Dc::FillRect(const Rect& r, const Brush* brush) {
    if (r.IsEmpty()) return;
    BrushSwap swap(*s_, brush);
    s_->BrushRect(TargetRect(*s_, r), R2_COPYPEN);
}

void Dc::FillSolidRect(const Rect& r, COLORREF c) {
    // Like the class library's fill, this leaves the background colour set to c.
    s_->a.bk = c & 0x00FFFFFF;
    Rect n = r;
    if (n.left > n.right) std::swap(n.left, n.right);
    if (n.top > n.bottom) std::swap(n.top, n.bottom);
    if (n.IsEmpty()) return;
    s_->SolidRect(TargetRect(*s_, n), s_->MapColour(c));
}

void Dc::FrameRect(const Rect& r, const Brush* brush) {
    if (r.IsEmpty()) return;
    BrushSwap swap(*s_, brush);
    const QRect q = TargetRect(*s_, r);
    s_->BrushRect(QRect(q.left(), q.top(), q.width(), 1), R2_COPYPEN);
    if (q.height() > 1) s_->BrushRect(QRect(q.left(), q.bottom(), q.width(), 1), R2_COPYPEN);
    if (q.height() > 2) {
        s_->BrushRect(QRect(q.left(), q.top() + 1, 1, q.height() - 2), R2_COPYPEN);
        if (q.width() > 1) s_->BrushRect(QRect(q.right(), q.top() + 1, 1, q.height() - 2), R2_COPYPEN);
    }
}

void Dc::InvertRect(const Rect& r) {
    if (r.IsEmpty() || !s_->Img()) return;
    s_->UpdateClip();
    const QRect q = TargetRect(*s_, r).intersected(s_->clipBounds);
    for (int y = q.top(); y <= q.bottom(); ++y)
        s_->ForSpan(y, q.left(), q.right() + 1, [](int, QRgb* p) { DcState::Store(p, ~*p); });
}

void Dc::DrawFocusRect(const Rect& r) {
    if (r.IsEmpty() || !s_->Img()) return;
    s_->UpdateClip();
    const QRect q = TargetRect(*s_, r);
    QImage& img = *s_->Img();
    auto inv = [&](int x, int y) {
        if (((x - s_->origin.x + y - s_->origin.y) & 1) != 0 || !s_->InClip(x, y)) return;
        QRgb* p = reinterpret_cast<QRgb*>(img.scanLine(y)) + x;
        DcState::Store(p, ~*p);
    };
    for (int x = q.left(); x <= q.right(); ++x) {
        inv(x, q.top());
        if (q.height() > 1) inv(x, q.bottom());
    }
    for (int y = q.top() + 1; y < q.bottom(); ++y) {
        inv(q.left(), y);
        if (q.width() > 1) inv(q.right(), y);
    }
}

void Dc::Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight) {
    const int x = r.left, y = r.top, cx = r.Width(), cy = r.Height();
    FillSolidRect(Rect{x, y, x + cx - 1, y + 1}, topLeft);
    FillSolidRect(Rect{x, y, x + 1, y + cy - 1}, topLeft);
    FillSolidRect(Rect{x + cx - 1, y, x + cx, y + cy}, bottomRight);
    FillSolidRect(Rect{x, y + cy - 1, x + cx, y + cy}, bottomRight);
}

bool Dc::DrawEdge(Rect* rect, UINT edge, UINT flags) {
    if (!rect) return false;
    Rect r = *rect;
    // Colours per border: outer top-left, outer bottom-right, inner top-left, inner bottom-right.
    COLORREF otl = 0, obr = 0, itl = 0, ibr = 0;
    bool outer = true, inner = true;
    if (flags & BF_MONO) {
        otl = obr = GetSysColor(COLOR_WINDOWFRAME);
        itl = ibr = GetSysColor(COLOR_WINDOW);
    } else if (flags & BF_FLAT) {
        otl = obr = GetSysColor(COLOR_BTNSHADOW);
        itl = ibr = GetSysColor(COLOR_BTNFACE);
    } else {
        const bool soft = (flags & BF_SOFT) != 0;
        if (edge & BDR_RAISEDOUTER) {
            otl = GetSysColor(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT);
            obr = GetSysColor(COLOR_3DDKSHADOW);
        } else if (edge & BDR_SUNKENOUTER) {
            otl = GetSysColor(soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
            obr = GetSysColor(COLOR_BTNHIGHLIGHT);
        } else {
            outer = false;
        }
        if (edge & BDR_RAISEDINNER) {
            itl = GetSysColor(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT);
            ibr = GetSysColor(COLOR_BTNSHADOW);
        } else if (edge & BDR_SUNKENINNER) {
            itl = GetSysColor(soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW);
            ibr = GetSysColor(COLOR_3DLIGHT);
        } else {
            inner = false;
        }
    }
    if ((flags & (BF_MONO | BF_FLAT)) == 0 && !outer && !inner) return false;
    auto band = [&](COLORREF tl, COLORREF br) {
        if (r.IsEmpty()) return;
        const QRect q = TargetRect(*s_, r);
        if (flags & BF_TOP) s_->SolidRect(QRect(q.left(), q.top(), q.width(), 1), s_->MapColour(tl));
        if (flags & BF_LEFT) s_->SolidRect(QRect(q.left(), q.top(), 1, q.height()), s_->MapColour(tl));
        if (flags & BF_BOTTOM) s_->SolidRect(QRect(q.left(), q.bottom(), q.width(), 1), s_->MapColour(br));
        if (flags & BF_RIGHT) s_->SolidRect(QRect(q.right(), q.top(), 1, q.height()), s_->MapColour(br));
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_BOTTOM) --r.bottom;
        if (flags & BF_RIGHT) --r.right;
    };
    if (outer || (flags & (BF_MONO | BF_FLAT))) band(otl, obr);
    if (inner && !(flags & (BF_MONO | BF_FLAT))) band(itl, ibr);
    if ((flags & BF_MIDDLE) && !r.IsEmpty())
        s_->SolidRect(TargetRect(*s_, r), s_->MapColour(GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE)));
    if (flags & BF_ADJUST) *rect = r;
    return true;
}

namespace {
QRegion TargetRegion(const DcState& s, const Region& rgn) {
    return internal::RegionOf(rgn).translated(s.OffX(), s.OffY());
}
}  // namespace

bool Dc::FillRgn(const Region& rgn, const Brush* brush) {
    if (!s_->Img()) return true;
    BrushSwap swap(*s_, brush);
    for (const QRect& r : TargetRegion(*s_, rgn)) s_->BrushRect(r, R2_COPYPEN);
    return true;
}

bool Dc::PaintRgn(const Region& rgn) {
    if (!s_->Img()) return true;
    for (const QRect& r : TargetRegion(*s_, rgn)) s_->BrushRect(r, s_->a.rop2);
    return true;
}

bool Dc::FrameRgn(const Region& rgn, const Brush* brush, int width, int height) {
    if (!s_->Img()) return true;
    const QRegion r = TargetRegion(*s_, rgn);
    const int w = std::max(1, width), h = std::max(1, height);
    // The frame is what erosion by the w x h border removes.
    QRegion inner = r;
    for (int d = 1; d <= w; ++d) inner &= r.translated(d, 0) & r.translated(-d, 0);
    for (int d = 1; d <= h; ++d) inner &= r.translated(0, d) & r.translated(0, -d);
    BrushSwap swap(*s_, brush);
    for (const QRect& q : r.subtracted(inner)) s_->BrushRect(q, R2_COPYPEN);
    return true;
}

bool Dc::InvertRgn(const Region& rgn) {
    if (!s_->Img()) return true;
    s_->UpdateClip();
    for (const QRect& r : TargetRegion(*s_, rgn)) {
        const QRect q = r.intersected(s_->clipBounds);
        for (int y = q.top(); y <= q.bottom(); ++y)
            s_->ForSpan(y, q.left(), q.right() + 1, [](int, QRgb* p) { DcState::Store(p, ~*p); });
    }
    return true;
}

bool Dc::GradientFillRect(const Rect& r, COLORREF from, COLORREF to, bool horizontal) {
    if (r.IsEmpty() || !s_->Img()) return true;
    s_->UpdateClip();
    const QRect q = TargetRect(*s_, r);
    const int n = horizontal ? q.width() : q.height();
    // Colour at step i of n is from + (to - from) * i / n, rounded: the far vertex
    // lies just beyond the last pixel, as with the system's rectangle gradient.
    auto colourAt = [&](int i) {
        auto ch = [&](int f, int t) { return f + static_cast<int>(std::lround(static_cast<double>(t - f) * i / n)); };
        return s_->MapColour(RGB(ch(GetRValue(from), GetRValue(to)), ch(GetGValue(from), GetGValue(to)),
                                 ch(GetBValue(from), GetBValue(to))));
    };
    if (horizontal) {
        std::vector<QRgb> cols(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) cols[static_cast<std::size_t>(i)] = colourAt(i);
        for (int y = q.top(); y <= q.bottom(); ++y)
            s_->ForSpan(y, q.left(), q.right() + 1,
                        [&](int x, QRgb* p) { *p = cols[static_cast<std::size_t>(x - q.left())] | internal::kOpaque; });
    } else {
        for (int y = q.top(); y <= q.bottom(); ++y) {
            const QRgb c = colourAt(y - q.top());
            s_->ForSpan(y, q.left(), q.right() + 1, [&](int, QRgb* p) { *p = c | internal::kOpaque; });
        }
    }
    return true;
}

// ---- Text --------------------------------------------------------------------------------

namespace {
// Where the cell of a text goes for the text alignment, from the reference point.
Point AlignedCell(const DcState& s, int x, int y, int width) {
    const UINT al = s.a.align;
    if ((al & TA_CENTER) == TA_CENTER) x -= width / 2;
    else if (al & TA_RIGHT) x -= width;
    if ((al & TA_BASELINE) == TA_BASELINE) y -= s.a.fontData->tm.tmAscent;
    else if (al & TA_BOTTOM) y -= s.a.fontData->tm.tmHeight;
    return Point{x, y};
}
}  // namespace

bool Dc::ExtTextOut(int x, int y, UINT options, const Rect* rect, std::string_view text) {
    if (!s_->Img()) return true;
    s_->UpdateClip();
    const QString s = Q(text);
    const int w = s_->Advance(s);
    const bool useCp = (s_->a.align & TA_UPDATECP) != 0;
    if (useCp) {
        x = s_->a.cur.x;
        y = s_->a.cur.y;
    }
    Point cell = AlignedCell(*s_, x, y, w);
    if (useCp) {
        // Left-aligned text moves the position past the text, right-aligned to its start.
        const UINT al = s_->a.align;
        if ((al & TA_CENTER) != TA_CENTER) s_->a.cur.x = (al & TA_RIGHT) ? cell.x : cell.x + w;
    }
    const int ox = s_->OffX(), oy = s_->OffY();
    if (rect && (options & ETO_OPAQUE)) {
        Rect n = *rect;
        if (n.left > n.right) std::swap(n.left, n.right);
        if (n.top > n.bottom) std::swap(n.top, n.bottom);
        if (!n.IsEmpty()) s_->SolidRect(TargetRect(*s_, n), s_->MapColour(s_->a.bk));
    }
    if (s.isEmpty()) return true;
    std::optional<QRect> clip;
    if (rect && (options & ETO_CLIPPED)) clip = TargetRect(*s_, *rect);
    if (s_->a.bkMode == OPAQUE) {
        QRect bg(cell.x + ox, cell.y + oy, w, s_->a.fontData->tm.tmHeight);
        if (clip) bg = bg.intersected(*clip);
        s_->SolidRect(bg, s_->MapColour(s_->a.bk));
    }
    s_->Glyphs(cell.x + ox, cell.y + oy, s, clip ? &*clip : nullptr, -1);
    return true;
}

bool Dc::TextOut(int x, int y, std::string_view text) { return ExtTextOut(x, y, 0, nullptr, text); }

Size Dc::GetTextExtent(std::string_view text) const {
    return Size{s_->Advance(Q(text)), s_->a.fontData->tm.tmHeight};
}

bool Dc::GetTextMetrics(TextMetric* tm) const {
    if (!tm) return false;
    *tm = s_->a.fontData->tm;
    return true;
}

TextMetric Dc::GetTextMetrics() const { return s_->a.fontData->tm; }

namespace {

struct Line {
    QString text;
    int underline = -1;  // index of the mnemonic character in text
};

// Removes the '&' prefixes: "&&" is one '&', "&x" underlines x.
Line StripPrefix(const QString& s, bool noPrefix) {
    Line l;
    if (noPrefix) {
        l.text = s;
        return l;
    }
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            if (s[i] != QLatin1Char('&') && l.underline < 0) l.underline = static_cast<int>(l.text.size());
        } else if (s[i] == QLatin1Char('&')) {
            continue;  // a trailing '&' is not shown
        }
        l.text += s[i];
    }
    return l;
}

bool IsWideChar(QChar c) { return c.unicode() >= 0x2E80; }

}  // namespace

int Dc::DrawText(std::string_view utf8, Rect* rect, UINT format) {
    if (!rect) return 0;
    const TextMetric& tm = s_->a.fontData->tm;
    const int lineH = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
    const int boxW = rect->Width();
    QString all = Q(utf8);
    if (format & DT_EXPANDTABS) {
        // Tab stops every eight average characters.
        QString out;
        const int stop = std::max(1, tm.tmAveCharWidth * 8);
        for (QChar c : all) {
            if (c == QLatin1Char('\t')) {
                const int w = s_->Advance(out.section(QLatin1Char('\n'), -1));
                const int next = (w / stop + 1) * stop;
                do out += QLatin1Char(' ');
                while (s_->Advance(out.section(QLatin1Char('\n'), -1)) < next);
            } else {
                out += c;
            }
        }
        all = out;
    }

    // Break into lines.
    std::vector<QString> raw;
    if (format & DT_SINGLELINE) {
        QString one = all;
        one.remove(QLatin1Char('\r'));
        one.remove(QLatin1Char('\n'));
        raw.push_back(one);
    } else {
        QString t = all;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList parts = t.split(QLatin1Char('\n'));
        raw.assign(parts.begin(), parts.end());
        if (raw.empty()) raw.push_back(QString());
    }
    std::vector<Line> lines;
    const bool noPrefix = (format & DT_NOPREFIX) != 0;
    for (const QString& r : raw) {
        Line whole = StripPrefix(r, noPrefix);
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE) || boxW <= 0 || s_->Advance(whole.text) <= boxW) {
            lines.push_back(whole);
            continue;
        }
        // Word break: spaces end words; every wide (CJK) character may break.
        const QString& t = whole.text;
        qsizetype start = 0;
        while (start < t.size()) {
            qsizetype lastBreak = -1, i = start;
            qsizetype fitEnd = start;
            while (i < t.size()) {
                qsizetype j = i;
                if (t[j] == QLatin1Char(' ')) ++j;
                else if (IsWideChar(t[j])) ++j;
                else
                    while (j < t.size() && t[j] != QLatin1Char(' ') && !IsWideChar(t[j])) ++j;
                if (s_->Advance(t.mid(start, j - start)) > boxW && i > start) break;
                i = j;
                fitEnd = j;
                lastBreak = j;
            }
            if (lastBreak < 0) fitEnd = std::max(fitEnd, start + 1);
            Line l;
            l.text = t.mid(start, fitEnd - start);
            while (l.text.endsWith(QLatin1Char(' '))) l.text.chop(1);
            if (whole.underline >= start && whole.underline < fitEnd) l.underline = static_cast<int>(whole.underline - start);
            lines.push_back(l);
            start = fitEnd;
            while (start < t.size() && t[start] == QLatin1Char(' ')) ++start;
        }
    }

    // Ellipses shorten a line that does not fit.
    const QString dots = QStringLiteral("...");
    auto fit = [&](Line& l) {
        if (boxW <= 0 || s_->Advance(l.text) <= boxW) return;
        if ((format & DT_PATH_ELLIPSIS) != 0) {
            const qsizetype sep = std::max(l.text.lastIndexOf(QLatin1Char('\\')), l.text.lastIndexOf(QLatin1Char('/')));
            if (sep > 0) {
                const QString tail = l.text.mid(sep);
                QString head = l.text.left(sep);
                while (!head.isEmpty() && s_->Advance(head + dots + tail) > boxW) head.chop(1);
                if (s_->Advance(head + dots + tail) <= boxW) {
                    l.text = head + dots + tail;
                    l.underline = -1;
                    return;
                }
            }
        }
        if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) != 0) {
            QString head = l.text;
            while (!head.isEmpty() && s_->Advance(head + dots) > boxW) head.chop(1);
            l.text = head + dots;
            if (l.underline >= head.size()) l.underline = -1;
        }
    };
    for (Line& l : lines) fit(l);

    int maxW = 0;
    for (const Line& l : lines) maxW = std::max(maxW, s_->Advance(l.text));
    const int totalH = lineH * static_cast<int>(lines.size());

    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = (rect->top + rect->bottom - lineH) / 2;
        else if (format & DT_BOTTOM) top = rect->bottom - lineH;
    }
    if (format & DT_CALCRECT) {
        rect->right = rect->left + maxW;
        rect->bottom = rect->top + totalH;
        return totalH;
    }
    if (!s_->Img()) return totalH;
    s_->UpdateClip();
    std::optional<QRect> clip;
    if (!(format & DT_NOCLIP)) clip = TargetRect(*s_, *rect);
    const int ox = s_->OffX(), oy = s_->OffY();
    int y = top;
    for (const Line& l : lines) {
        const int w = s_->Advance(l.text);
        int x = rect->left;
        if (format & DT_CENTER) x = (rect->left + rect->right - w) / 2;
        else if (format & DT_RIGHT) x = rect->right - w;
        if (s_->a.bkMode == OPAQUE && w > 0) {
            QRect bg(x + ox, y + oy, w, lineH);
            if (clip) bg = bg.intersected(*clip);
            s_->SolidRect(bg, s_->MapColour(s_->a.bk));
        }
        s_->Glyphs(x + ox, y + oy, l.text, clip ? &*clip : nullptr, l.underline);
        y += lineH;
    }
    if (format & (DT_VCENTER | DT_BOTTOM)) {
        if (format & DT_SINGLELINE) return top - rect->top + lineH;
    }
    return totalH;
}

// ---- Bit-blits -----------------------------------------------------------------------------

static bool Blit(DcState& d, int x, int y, int w, int h, const DcState* src, int xs, int ys, int ws, int hs,
                 DWORD rop, std::optional<QRgb> transparent) {
    QImage* dimg = d.Img();
    if (!dimg || w == 0 || h == 0) return true;
    const unsigned t = (rop >> 16) & 0xFF;
    const bool needS = transparent.has_value() || RopUsesSource(t);
    const bool needP = !transparent && RopUsesPattern(t);
    d.UpdateClip();

    // Source pixels are read from a snapshot when source and target are the same image.
    QImage srcCopy;
    const QImage* simg = nullptr;
    bool smono = false;
    QRgb sbk = 0;
    int sox = 0, soy = 0;
    if (needS) {
        if (!src || !src->target || src->target->IsNull()) return false;
        simg = &ImageOf(*src->target);
        smono = src->target->IsMonochrome();
        sbk = Rgb24(src->a.bk);
        sox = src->OffX();
        soy = src->OffY();
        if (src->target == d.target) {
            srcCopy = simg->copy();
            simg = &srcCopy;
        }
    }
    const bool dmono = d.Mono();
    const QRgb dtext = d.MapColour(d.a.text), dbk = d.MapColour(d.a.bk);
    const bool copyAlpha = t == 0xCC && simg && simg->format() == QImage::Format_ARGB32 &&
                           dimg->format() == QImage::Format_ARGB32;

    // Normalise mirrored blits.
    bool flipX = false, flipY = false;
    if (w < 0) {
        x += w + 1;
        w = -w;
        flipX = !flipX;
    }
    if (h < 0) {
        y += h + 1;
        h = -h;
        flipY = !flipY;
    }
    if (ws < 0) {
        xs += ws + 1;
        ws = -ws;
        flipX = !flipX;
    }
    if (hs < 0) {
        ys += hs + 1;
        hs = -hs;
        flipY = !flipY;
    }
    if (needS && (ws == 0 || hs == 0)) return true;

    const int tx0 = x + d.OffX(), ty0 = y + d.OffY();
    const QRect area = QRect(tx0, ty0, w, h).intersected(d.clipBounds);
    for (int ty = area.top(); ty <= area.bottom(); ++ty) {
        int j = ty - ty0;
        if (flipY) j = h - 1 - j;
        const int sy = ys + soy + static_cast<int>(static_cast<long long>(j) * hs / h);
        const QRgb* sline = nullptr;
        if (needS) {
            if (sy < 0 || sy >= simg->height()) continue;
            sline = reinterpret_cast<const QRgb*>(simg->constScanLine(sy));
        }
        d.ForSpan(ty, area.left(), area.right() + 1, [&](int tx, QRgb* px) {
            QRgb S = 0, P = 0, full = 0;
            if (needS) {
                int i = tx - tx0;
                if (flipX) i = w - 1 - i;
                const int sx = xs + sox + static_cast<int>(static_cast<long long>(i) * ws / w);
                if (sx < 0 || sx >= simg->width()) return;
                full = sline[sx];
                S = full & 0x00FFFFFFu;
                if (transparent && S == *transparent) return;
                if (smono && !dmono) S = S ? dbk : dtext;
                else if (!smono && dmono) S = (S == sbk) ? 0x00FFFFFFu : 0u;
            }
            if (needP && !d.BrushAt(tx, ty, &P)) P = 0;
            if (copyAlpha) {
                *px = full;
                return;
            }
            DcState::Store(px, Rop3(t, P, S, *px));
        });
    }
    return true;
}

bool Dc::BitBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, DWORD rop) {
    return Blit(*s_, x, y, w, h, src ? src->s_.get() : nullptr, xSrc, ySrc, w, h, rop, std::nullopt);
}

bool Dc::StretchBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop) {
    return Blit(*s_, x, y, w, h, src ? src->s_.get() : nullptr, xSrc, ySrc, wSrc, hSrc, rop, std::nullopt);
}

bool Dc::PatBlt(int x, int y, int w, int h, DWORD rop) {
    return Blit(*s_, x, y, w, h, nullptr, 0, 0, w, h, rop, std::nullopt);
}

bool Dc::TransparentBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, int wSrc, int hSrc,
                        COLORREF transparent) {
    return Blit(*s_, x, y, w, h, src ? src->s_.get() : nullptr, xSrc, ySrc, wSrc, hSrc, SRCCOPY,
                internal::Rgb24(transparent));
}

bool Dc::DrawBitmap(int x, int y, const Bitmap& bmp, DWORD rop) {
    return StretchBitmap(x, y, bmp.Width(), bmp.Height(), bmp, rop);
}

bool Dc::StretchBitmap(int x, int y, int w, int h, const Bitmap& bmp, DWORD rop) {
    if (bmp.IsNull()) return false;
    Bitmap& b = const_cast<Bitmap&>(bmp);  // read only: the memory DC never draws here
    Dc src(b);
    return StretchBlt(x, y, w, h, &src, 0, 0, bmp.Width(), bmp.Height(), rop);
}

bool Dc::AlphaBlend(int x, int y, int w, int h, const Bitmap& bmp, int xSrc, int ySrc, int wSrc, int hSrc,
                    BYTE constantAlpha) {
    QImage* dimg = s_->Img();
    if (!dimg || bmp.IsNull() || w <= 0 || h <= 0 || wSrc <= 0 || hSrc <= 0) return false;
    s_->UpdateClip();
    const QImage& simg = ImageOf(bmp);
    const bool alpha = bmp.HasAlpha();
    const int tx0 = x + s_->OffX(), ty0 = y + s_->OffY();
    const QRect area = QRect(tx0, ty0, w, h).intersected(s_->clipBounds);
    for (int ty = area.top(); ty <= area.bottom(); ++ty) {
        const int sy = ySrc + static_cast<int>(static_cast<long long>(ty - ty0) * hSrc / h);
        if (sy < 0 || sy >= simg.height()) continue;
        const QRgb* sl = reinterpret_cast<const QRgb*>(simg.constScanLine(sy));
        s_->ForSpan(ty, area.left(), area.right() + 1, [&](int tx, QRgb* px) {
            const int sx = xSrc + static_cast<int>(static_cast<long long>(tx - tx0) * wSrc / w);
            if (sx < 0 || sx >= simg.width()) return;
            const QRgb s = sl[sx];
            const int a = (alpha ? qAlpha(s) : 255) * constantAlpha / 255;
            if (a == 0) return;
            QRgb sc = s;
            if (s_->Mono()) sc = s_->MapColour(FromQRgb(s));
            if (a == 255) {
                DcState::Store(px, sc);
                return;
            }
            const QRgb dd = *px;
            auto mix = [&](int sv, int dv) { return (sv * a + dv * (255 - a) + 127) / 255; };
            *px = qRgb(mix(qRed(sc), qRed(dd)), mix(qGreen(sc), qGreen(dd)), mix(qBlue(sc), qBlue(dd)));
        });
    }
    return true;
}

bool Dc::DrawIcon(int x, int y, const Icon& icon) { return DrawIconEx(x, y, icon, 0, 0); }

bool Dc::DrawIconEx(int x, int y, const Icon& icon, int cx, int cy) {
    if (icon.IsNull()) return false;
    const int w = cx > 0 ? cx : icon.image.Width(), h = cy > 0 ? cy : icon.image.Height();
    return AlphaBlend(x, y, w, h, icon.image, 0, 0, icon.image.Width(), icon.image.Height(), 255);
}

bool ImageList::Draw(Dc& dc, int index, Point pt, UINT style) const {
    const Bitmap* img = Image(index);
    if (!img) return false;
    if (style & ILD_MASK) {
        // The mask: black where the image is opaque, white elsewhere.
        Bitmap m(cx_, cy_);
        for (int y = 0; y < cy_; ++y)
            for (int x = 0; x < cx_; ++x) m.SetPixel(x, y, img->GetAlpha(x, y) ? RGB(0, 0, 0) : RGB(255, 255, 255));
        return dc.DrawBitmap(pt.x, pt.y, m, SRCCOPY);
    }
    if (bk_ != CLR_NONE && !(style & ILD_TRANSPARENT)) {
        COLORREF oldBk = dc.GetBkColor();
        dc.FillSolidRect(pt.x, pt.y, cx_, cy_, bk_);
        dc.SetBkColor(oldBk);
    }
    if (style & (ILD_BLEND25 | ILD_BLEND50)) {
        // Selected look: the image blended with the highlight colour.
        Bitmap b = *img;
        const COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
        const int keep = (style & ILD_BLEND50) ? 50 : 75;
        for (int y = 0; y < cy_; ++y)
            for (int x = 0; x < cx_; ++x) {
                const COLORREF c = img->GetPixel(x, y);
                const BYTE a = img->GetAlpha(x, y);
                auto ch = [&](int s, int h) { return (s * keep + h * (100 - keep)) / 100; };
                b.SetPixel(x, y, RGB(ch(GetRValue(c), GetRValue(hl)), ch(GetGValue(c), GetGValue(hl)),
                                     ch(GetBValue(c), GetBValue(hl))));
                b.SetAlpha(x, y, a);
            }
        return dc.AlphaBlend(pt.x, pt.y, cx_, cy_, b, 0, 0, cx_, cy_, 255);
    }
    return dc.AlphaBlend(pt.x, pt.y, cx_, cy_, *img, 0, 0, cx_, cy_, 255);
}

}  // namespace plat
