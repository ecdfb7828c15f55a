#pragma once
// Internal to the device-context sources (dc*.cpp) and the window layer: the
// state behind plat::Dc and the pixel primitives its drawing files share.
//
// Target coordinates are those of the target bitmap. A logical point maps to the
// target through the window and viewport origins and, in the scaled map modes,
// their extents; then the device origin is added.
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/qt_internal.h"

namespace plat::internal {

inline constexpr QRgb kOpaque = 0xFF000000u;

inline QRgb Rgb24(COLORREF c) { return ToQRgb(c) & 0x00FFFFFFu; }

// The mix of pen P and destination D by a ROP2 code: its 4-bit truth table is
// code - 1, indexed by (P << 1) | D.
inline QRgb Rop2(int code, QRgb p, QRgb d) {
    const unsigned t = static_cast<unsigned>(code - 1) & 15u;
    switch (t) {
        case 12: return p;     // R2_COPYPEN
        case 6: return p ^ d;  // R2_XORPEN
        case 5: return ~d;     // R2_NOT
        case 10: return d;     // R2_NOP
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
const std::vector<bool>& StyleBits(int style);

// Rows of the 8x8 hatch patterns (bit 7 = leftmost pixel).
inline constexpr std::array<std::array<BYTE, 8>, 6> kHatch = {{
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

inline bool IsMonoWhite(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) >= 384; }

// What GetDeviceCaps answers: the screen's values unless the DC is a printer page.
struct DeviceCaps {
    int technology = DT_RASDISPLAY;
    int horzRes = 1920, vertRes = 1080;
    int logPixelsX = 96, logPixelsY = 96;
    int physicalWidth = 0, physicalHeight = 0;
    int physicalOffsetX = 0, physicalOffsetY = 0;
};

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
    int mapMode = MM_TEXT;
    Point brushOrg;
    Point viewportOrg;
    Point windowOrg;
    Size windowExt{1, 1};
    Size viewportExt{1, 1};
    Point cur;
    std::optional<QRegion> clip;  // device coordinates
};

struct DcState {
    Bitmap* target = nullptr;
    Point origin;
    Rect baseClip;                      // target coordinates
    std::optional<QRegion> baseRegion;  // a construction clip that is not one rectangle
    bool wholeTarget = true;
    DeviceCaps caps;
    DcAttrs a;
    std::vector<DcAttrs> saves;
    int stylePos = 0;

    // Effective clip in target coordinates, rebuilt when dirty.
    bool clipDirty = true;
    QSize clipForSize;
    std::vector<QRect> clipRects;
    QRect clipBounds;

    // Boxes around what was drawn since the window last took them (target
    // coordinates): a few, so that separate cells stay separate.
    struct Box {
        int l, t, r, b;
    };
    static constexpr int kTouchBoxes = 8;
    static constexpr int kTouchNear = 8;  // pixels: closer boxes merge
    std::array<Box, kTouchBoxes> touch{};
    int touchCount = 0;

    // ---- Geometry -----------------------------------------------------------
    bool Scaled() const {
        return a.mapMode != MM_TEXT && (a.windowExt.cx != a.viewportExt.cx || a.windowExt.cy != a.viewportExt.cy);
    }
    // Logical to target; the unscaled case is a plain offset.
    int OffX() const { return origin.x + a.viewportOrg.x - a.windowOrg.x; }
    int OffY() const { return origin.y + a.viewportOrg.y - a.windowOrg.y; }
    int MapX(int x) const {
        if (!Scaled()) return x + OffX();
        return origin.x + a.viewportOrg.x +
               static_cast<int>(std::lround(static_cast<double>(x - a.windowOrg.x) * a.viewportExt.cx / a.windowExt.cx));
    }
    int MapY(int y) const {
        if (!Scaled()) return y + OffY();
        return origin.y + a.viewportOrg.y +
               static_cast<int>(std::lround(static_cast<double>(y - a.windowOrg.y) * a.viewportExt.cy / a.windowExt.cy));
    }
    QPoint Map(int x, int y) const { return QPoint(MapX(x), MapY(y)); }
    QPoint Map(Point p) const { return Map(p.x, p.y); }
    // A logical rectangle in the target, normalised (scaling may mirror it).
    QRect MapRect(const Rect& r) const {
        int l = MapX(r.left), t = MapY(r.top), rr = MapX(r.right), b = MapY(r.bottom);
        if (l > rr) std::swap(l, rr);
        if (t > b) std::swap(t, b);
        return QRect(l, t, rr - l, b - t);
    }
    QRegion MapRegion(const QRegion& logical) const {
        if (!Scaled()) return logical.translated(OffX(), OffY());
        QRegion out;
        for (const QRect& q : logical) out += MapRect(FromQRect(q));
        return out;
    }

    QImage* Img() { return target && !target->IsNull() ? &ImageOf(*target) : nullptr; }
    bool Mono() const { return target && target->IsMonochrome(); }

    void UpdateClip();
    void InvalidateClip() { clipDirty = true; }
    bool InClip(int x, int y) const {
        if (!clipBounds.contains(x, y)) return false;
        if (clipRects.size() == 1) return true;
        for (const QRect& r : clipRects)
            if (r.contains(x, y)) return true;
        return false;
    }
    // The clip as a QRegion for QPainter, optionally limited further.
    QRegion ClipRegion() const {
        QRegion r;
        r.setRects(clipRects.data(), static_cast<int>(clipRects.size()));
        return r;
    }

    void Touch(int l, int t, int r, int b) {
        l = std::max(l, clipBounds.left());
        t = std::max(t, clipBounds.top());
        r = std::min(r, clipBounds.right() + 1);
        b = std::min(b, clipBounds.bottom() + 1);
        if (l >= r || t >= b) return;
        auto near = [&](const Box& k) {
            return l <= k.r + kTouchNear && r >= k.l - kTouchNear && t <= k.b + kTouchNear && b >= k.t - kTouchNear;
        };
        auto grow = [&](Box& k) {
            k.l = std::min(k.l, l), k.t = std::min(k.t, t), k.r = std::max(k.r, r), k.b = std::max(k.b, b);
        };
        for (int i = touchCount - 1; i >= 0; --i)
            if (near(touch[static_cast<std::size_t>(i)])) return grow(touch[static_cast<std::size_t>(i)]);
        if (touchCount < kTouchBoxes) {
            touch[static_cast<std::size_t>(touchCount++)] = Box{l, t, r, b};
            return;
        }
        grow(touch[static_cast<std::size_t>(touchCount - 1)]);
    }
    void Touch(const QRect& q) { Touch(q.left(), q.top(), q.right() + 1, q.bottom() + 1); }

    QRgb MapColour(COLORREF c) const {
        if (Mono()) return IsMonoWhite(c) ? 0x00FFFFFFu : 0u;
        return Rgb24(c);
    }

    // ---- Pixel writers (target coordinates, already clipped) ---------------------
    static void Store(QRgb* px, QRgb v) { *px = (v & 0x00FFFFFFu) | kOpaque; }
    void Mix(QRgb* px, QRgb pen) { Store(px, Rop2(a.rop2, pen, *px)); }

    void PlotMix(QImage& img, int x, int y, QRgb pen) {
        if (!InClip(x, y)) return;
        Touch(x, y, x + 1, y + 1);
        Mix(reinterpret_cast<QRgb*>(img.scanLine(y)) + x, pen);
    }

    // Brush colour at a target pixel; false where the brush leaves the pixel alone.
    bool BrushAt(int x, int y, QRgb* out) const {
        const LogBrush& b = a.brushLog;
        switch (b.style) {
            case BS_SOLID: *out = MapColour(b.color); return true;
            case BS_HATCHED: {
                const int px = Mod(x - origin.x - a.brushOrg.x, 8), py = Mod(y - origin.y - a.brushOrg.y, 8);
                const bool on =
                    (kHatch[static_cast<std::size_t>(std::clamp(b.hatch, 0, 5))][static_cast<std::size_t>(py)] >>
                     (7 - px)) &
                    1;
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

    // Runs op over [x0, x1) of row y (target coordinates) where the clip allows.
    template <class Op>
    void ForSpan(int y, int x0, int x1, Op op) {
        if (y < clipBounds.top() || y > clipBounds.bottom()) return;
        QImage& img = *Img();
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (const QRect& r : clipRects) {
            if (y < r.top() || y > r.bottom()) continue;
            const int s = std::max(x0, r.left()), e = std::min(x1, r.right() + 1);
            if (s >= e) continue;
            Touch(s, y, e, y + 1);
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
    // Clipped: the mask covers only what the clip lets through; else all of the
    // target it lies on.
    template <class Draw>
    Mask MakeMask(QRect bounds, Draw draw, bool clipped = true) {
        Mask m;
        bounds = bounds.intersected(clipped ? clipBounds : QRect(QPoint(0, 0), Img()->size()));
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
        Touch(QRect(m.off, m.img.size()));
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

    // ---- Lines (dc_lines.cpp) ------------------------------------------------------
    bool PenIsNull() const { return (a.penLog.style & PS_STYLE_MASK) == PS_NULL; }
    bool PenIsWide() const { return a.penLog.width > 1; }
    // A one-pixel pen with a dash or dot style (wider pens draw solid).
    bool PenIsStyled() const;
    // One cosmetic segment in target coordinates, end pixel excluded, style kept
    // running in stylePos.
    void CosmeticSegment(int x0, int y0, int x1, int y1);
    // A polyline in target coordinates with the current pen (closed: back to the start).
    void PenPolyline(const std::vector<QPoint>& pts, bool closed);
    // The figure of a pen wider than one pixel (dc_lines.cpp says which pixels).
    void WideStroke(const std::vector<QPoint>& pts, bool closed);
    // A closed figure: the path filled with the brush, its outline with the pen.
    // A styled outline runs along the ellipse of box, counter-clockwise from 3 o'clock.
    void Figure(const QPainterPath& fill, const QPainterPath& inner, const QRect& bounds, const QRectF& box);
    // The pixels of a curved outline (covered by ring, an unclipped mask, and not by
    // skip) in order along the ellipse of box, counter-clockwise from startDeg
    // (degrees, y up, on the ellipse scaled to a circle), each one step of the
    // styled pen, its style kept running in stylePos.
    void StyledCurve(const Mask& ring, const Mask* skip, const QRectF& box, double startDeg);

    // ---- Text (dc_text.cpp) ----------------------------------------------------------
    const FontData& FontD() const { return *a.fontData; }
    // Glyphs of one line with the cell's top-left at (x, y), target coordinates;
    // clipTo (target) further limits the drawing. underlineAt: char index or -1.
    void Glyphs(int x, int y, const QString& s, const QRect* clipTo, int underlineAt);
    int Advance(const QString& s) const;
};

// The part of the target that dc drew since the last call, in target
// coordinates (empty when nothing); the window refreshes only that.
QRegion TakeDrawnRegion(Dc& dc);
// A device context on a window's backing image clipped to a region (the update
// region of a paint), in target coordinates.
std::unique_ptr<Dc> MakeRegionDc(Bitmap& target, Point origin, const QRegion& clipInTarget);
// Gives the DC a printer page's device capabilities.
void SetDeviceCaps(Dc& dc, const DeviceCaps& caps);
// The state behind a DC, for the drawing files.
DcState& StateOf(Dc& dc);
const DcState& StateOf(const Dc& dc);

// For tests and benchmarks: off sends every bit-blit through the per-pixel
// reference loop (the row-wise paths must give exactly its pixels).
void SetPaintFastPaths(bool on);
bool PaintFastPaths();

}  // namespace plat::internal
