// Lines, pens, shapes and fills of the device context. One-pixel lines and
// their dashes, fills and frames are set pixel by pixel as GDI defines them;
// Qt rasterises curved shapes (aliased), whose dashed outlines are then stepped
// through pixel by pixel along the curve as lines are.
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <cstdlib>
#include <numbers>
#include <unordered_map>

#include "platform/dc_internal.h"
#include "platform/sysmetrics.h"

namespace plat {
namespace internal {

namespace {

// The steps of a one-pixel pen along a figure, one pixel each: the style's "on"
// steps take the pen colour, its "off" steps the background colour in the opaque
// background mode and nothing in the transparent one. A step outside the clip
// still counts. img is the state's image; the style position goes back to the
// state when the steps end.
class PenSteps {
public:
    PenSteps(DcState& s, QImage& img)
        : s_(s),
          bits_(StyleBits(s.a.penLog.style)),
          period_(static_cast<int>(bits_.size())),
          pos_(s.stylePos % period_),  // the pen may have changed since the last figure
          pen_(s.MapColour(s.a.penLog.color)),
          gap_(s.MapColour(s.a.bk)),
          opaqueGaps_(s.a.bkMode == OPAQUE),
          single_(s.clipRects.size() == 1),
          clip_(s.clipBounds),
          bpl_(static_cast<int>(img.bytesPerLine() / 4)),
          base_(reinterpret_cast<QRgb*>(img.bits())),
          rop_(s.a.rop2) {}
    ~PenSteps() { s_.stylePos = pos_; }
    PenSteps(const PenSteps&) = delete;
    PenSteps& operator=(const PenSteps&) = delete;

    void Step(int x, int y) {
        if (period_ == 1) {
            Put(x, y, pen_);
            return;
        }
        const bool on = bits_[static_cast<std::size_t>(pos_)];
        if (++pos_ == period_) pos_ = 0;
        if (on) Put(x, y, pen_);
        else if (opaqueGaps_) Put(x, y, gap_);
    }

private:
    void Put(int x, int y, QRgb c) {
        if (single_ ? !clip_.contains(x, y) : !s_.InClip(x, y)) return;
        QRgb* p = base_ + static_cast<std::ptrdiff_t>(y) * bpl_ + x;
        DcState::Store(p, rop_ == R2_COPYPEN ? c : Rop2(rop_, c, *p));
    }

    DcState& s_;
    const std::vector<bool>& bits_;
    const int period_;
    int pos_;
    const QRgb pen_, gap_;
    const bool opaqueGaps_, single_;
    const QRect clip_;
    const int bpl_;
    QRgb* const base_;
    const int rop_;
};

}  // namespace

bool DcState::PenIsStyled() const {
    return !PenIsNull() && !PenIsWide() && StyleBits(a.penLog.style).size() > 1;
}

void DcState::CosmeticSegment(int x0, int y0, int x1, int y1) {
    QImage* img = Img();
    if (!img) return;
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int x = x0, y = y0;
    // Cheap reject: the segment's box misses the clip (still advance the style).
    const QRect box = QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QPoint(std::max(x0, x1), std::max(y0, y1)));
    if (!box.intersects(clipBounds)) {
        const int period = static_cast<int>(StyleBits(a.penLog.style).size());
        stylePos = (stylePos % period + std::max(dx, dy)) % period;
        return;
    }
    Touch(box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    PenSteps pen(*this, *img);
    auto plot = [&](int px, int py) { pen.Step(px, py); };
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


void DcState::PenPolyline(const std::vector<QPoint>& pts, bool closed) {
    if (PenIsNull() || pts.size() < 2 || !Img()) return;
    UpdateClip();
    if (!PenIsWide()) {
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            CosmeticSegment(pts[i].x(), pts[i].y(), pts[i + 1].x(), pts[i + 1].y());
        if (closed) CosmeticSegment(pts.back().x(), pts.back().y(), pts.front().x(), pts.front().y());
        return;
    }
    if (!clipRects.empty()) WideStroke(pts, closed);
}

// ---- Wide pens ------------------------------------------------------------------
//
// A wide line is the figure GDI defines for a geometric pen: a band of the pen's
// width centred on each segment (through the pixel centres of the points named),
// joined at inner vertices (round: a disc; bevel: the triangle over the outer
// corners; miter: that triangle up to the miter tip, bevel beyond the miter limit
// of 10) and capped at the two ends of an open figure (round: a disc; square: the
// band extended by half the width; flat: nothing). A pixel is drawn when its
// centre lies in the figure, edges counted as for fills (top and left in, bottom
// and right out). The figure is a union of small convex pieces, each turned into
// row spans; the spans are merged so that a mix mode touches each pixel once.

namespace {

struct Piece {
    bool disc = false;
    double cx = 0, cy = 0, r = 0;  // disc
    std::array<QPointF, 4> v{};    // convex polygon
    int n = 0;
    double ymin = 0, ymax = 0;
};

Piece Disc(QPointF c, double r) {
    Piece p;
    p.disc = true;
    p.cx = c.x();
    p.cy = c.y();
    p.r = r;
    p.ymin = c.y() - r;
    p.ymax = c.y() + r;
    return p;
}

Piece Poly(std::initializer_list<QPointF> pts) {
    Piece p;
    p.n = 0;
    for (const QPointF& q : pts) p.v[static_cast<std::size_t>(p.n++)] = q;
    p.ymin = p.ymax = p.v[0].y();
    for (int i = 1; i < p.n; ++i) {
        p.ymin = std::min(p.ymin, p.v[static_cast<std::size_t>(i)].y());
        p.ymax = std::max(p.ymax, p.v[static_cast<std::size_t>(i)].y());
    }
    return p;
}

// Walks the rows of a piece: for each pixel row whose centre line crosses it,
// emit(row, xa, xb) with the piece's extent [xa, xb) on that line.
template <class Emit>
void PieceRows(const Piece& p, int rowLo, int rowHi, Emit emit) {
    const int y0 = std::max(rowLo, static_cast<int>(std::ceil(p.ymin - 0.5)));
    const int y1 = std::min(rowHi, static_cast<int>(std::ceil(p.ymax - 0.5)) - 1);
    if (y0 > y1) return;
    if (p.disc) {
        for (int row = y0; row <= y1; ++row) {
            const double dy = row + 0.5 - p.cy;
            const double d2 = p.r * p.r - dy * dy;
            if (d2 <= 0) continue;
            const double dx = std::sqrt(d2);
            emit(row, p.cx - dx, p.cx + dx);
        }
        return;
    }
    // Edges that are not horizontal, as x = x0 + k (y - y0) over [ya, yb].
    struct Edge {
        double ya, yb, x0, y0, k;
    };
    std::array<Edge, 4> edges{};
    int ne = 0;
    for (int i = 0; i < p.n; ++i) {
        const QPointF& a = p.v[static_cast<std::size_t>(i)];
        const QPointF& b = p.v[static_cast<std::size_t>((i + 1) % p.n)];
        if (a.y() == b.y()) continue;
        edges[static_cast<std::size_t>(ne++)] =
            Edge{std::min(a.y(), b.y()), std::max(a.y(), b.y()), a.x(), a.y(), (b.x() - a.x()) / (b.y() - a.y())};
    }
    for (int row = y0; row <= y1; ++row) {
        const double y = row + 0.5;
        double lo = 0, hi = 0;
        bool any = false;
        for (int i = 0; i < ne; ++i) {
            const Edge& e = edges[static_cast<std::size_t>(i)];
            if (y < e.ya || y > e.yb) continue;
            const double x = e.x0 + e.k * (y - e.y0);
            if (!any) {
                lo = hi = x;
                any = true;
            } else {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (any && hi > lo) emit(row, lo, hi);
    }
}

constexpr double kMiterLimit = 10.0;

}  // namespace

void DcState::WideStroke(const std::vector<QPoint>& ptsIn, bool closed) {
    const int style = a.penLog.style;
    const double r = a.penLog.width / 2.0;
    // Pixel centres, without repeated points (they have no direction).
    std::vector<QPointF> pts;
    pts.reserve(ptsIn.size() + 1);
    for (const QPoint& q : ptsIn) {
        const QPointF c(q.x() + 0.5, q.y() + 0.5);
        if (pts.empty() || pts.back() != c) pts.push_back(c);
    }
    if (closed && pts.size() > 2 && pts.back() == pts.front()) pts.pop_back();
    const bool ring = closed && pts.size() > 2;  // joined all round, no caps
    std::vector<Piece> pieces;
    pieces.reserve(pts.size() * 3);
    const int cap = style & PS_ENDCAP_MASK, join = style & PS_JOIN_MASK;
    if (pts.size() == 1) {
        if (cap == PS_ENDCAP_ROUND) pieces.push_back(Disc(pts[0], r));
        else if (cap == PS_ENDCAP_SQUARE)
            pieces.push_back(Poly({pts[0] + QPointF(-r, -r), pts[0] + QPointF(r, -r), pts[0] + QPointF(r, r),
                                   pts[0] + QPointF(-r, r)}));
    }
    const std::size_t n = pts.size();
    const std::size_t segs = n < 2 ? 0 : (ring ? n : n - 1);
    auto dir = [&](std::size_t i) {  // unit direction of segment i
        const QPointF d = pts[(i + 1) % n] - pts[i];
        const double len = std::hypot(d.x(), d.y());
        return QPointF(d.x() / len, d.y() / len);
    };
    for (std::size_t i = 0; i < segs; ++i) {
        const QPointF p0 = pts[i], p1 = pts[(i + 1) % n], d = dir(i), nrm(-d.y() * r, d.x() * r);
        QPointF a0 = p0, a1 = p1;
        if (!ring && cap == PS_ENDCAP_SQUARE) {
            if (i == 0) a0 -= d * r;
            if (i + 1 == segs) a1 += d * r;
        }
        pieces.push_back(Poly({a0 + nrm, a1 + nrm, a1 - nrm, a0 - nrm}));
        if (!ring && cap == PS_ENDCAP_ROUND) {
            if (i == 0) pieces.push_back(Disc(p0, r));
            if (i + 1 == segs) pieces.push_back(Disc(p1, r));
        }
    }
    // Joins at the vertices between two segments.
    for (std::size_t k = 0; k < segs; ++k) {
        if (!ring && k + 1 >= segs) break;
        const std::size_t v = (k + 1) % n;
        const QPointF c = pts[v];
        if (join == PS_JOIN_ROUND) {
            pieces.push_back(Disc(c, r));
            continue;
        }
        const QPointF d1 = dir(k), d2 = dir((k + 1) % n);
        const double cross = d1.x() * d2.y() - d1.y() * d2.x();
        if (cross == 0) continue;  // straight on, or back on itself (the bands cover it)
        const double s = cross > 0 ? -r : r;
        const QPointF n1(-d1.y() * s, d1.x() * s), n2(-d2.y() * s, d2.x() * s);
        const QPointF o1 = c + n1, o2 = c + n2;
        const double cosT = (n1.x() * n2.x() + n1.y() * n2.y()) / (r * r);
        const double cosHalf = std::sqrt(std::max(0.0, (1 + cosT) / 2));
        if (join == PS_JOIN_MITER && cosHalf > 0 && 1 / cosHalf <= kMiterLimit) {
            const QPointF tip = c + (n1 + n2) / (1 + cosT);
            pieces.push_back(Poly({c, o1, tip, o2}));
        } else {
            pieces.push_back(Poly({c, o1, o2}));
        }
    }

    // Row spans of every piece inside the clip box.
    struct Span {
        int y, x0, x1;
    };
    const int rowLo = clipBounds.top(), rowHi = clipBounds.bottom();
    const int colLo = clipBounds.left(), colHi = clipBounds.right() + 1;
    auto cols = [&](double xa, double xb, int* x0, int* x1) {
        *x0 = std::max(colLo, static_cast<int>(std::ceil(xa - 0.5)));
        *x1 = std::min(colHi, static_cast<int>(std::ceil(xb - 0.5)));
        return *x0 < *x1;
    };
    const QRgb c = MapColour(a.penLog.color);
    if (a.rop2 == R2_COPYPEN && clipRects.size() == 1) {
        // Drawing a pixel twice in copy mode changes nothing, so the pieces are
        // written as they come; their spans lie inside the one clip rectangle.
        QImage& img = *Img();
        uchar* bits = img.bits();
        const qsizetype bpl = img.bytesPerLine();
        const QRgb v = c | kOpaque;
        int l = colHi, t = rowHi + 1, rr = colLo, b = rowLo;
        for (const Piece& p : pieces)
            PieceRows(p, rowLo, rowHi, [&](int y, double xa, double xb) {
                int x0, x1;
                if (!cols(xa, xb, &x0, &x1)) return;
                QRgb* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * bpl);
                std::fill(line + x0, line + x1, v);
                l = std::min(l, x0), rr = std::max(rr, x1), t = std::min(t, y), b = std::max(b, y + 1);
            });
        Touch(l, t, rr, b);
        return;
    }
    std::vector<Span> spans;
    for (const Piece& p : pieces)
        PieceRows(p, rowLo, rowHi, [&](int y, double xa, double xb) {
            int x0, x1;
            if (cols(xa, xb, &x0, &x1)) spans.push_back(Span{y, x0, x1});
        });
    if (spans.empty()) return;
    // Group by row (counting sort over the rows used), then order each row by start.
    int yMin = spans.front().y, yMax = yMin;
    for (const Span& sp : spans) yMin = std::min(yMin, sp.y), yMax = std::max(yMax, sp.y);
    std::vector<int> start(static_cast<std::size_t>(yMax - yMin + 2), 0);
    for (const Span& sp : spans) ++start[static_cast<std::size_t>(sp.y - yMin + 1)];
    for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
    std::vector<Span> byRow(spans.size());
    {
        std::vector<int> at(start.begin(), start.end() - 1);
        for (const Span& sp : spans) byRow[static_cast<std::size_t>(at[static_cast<std::size_t>(sp.y - yMin)]++)] = sp;
    }
    for (std::size_t r = 0; r + 1 < start.size(); ++r)
        std::sort(byRow.begin() + start[r], byRow.begin() + start[r + 1],
                  [](const Span& l, const Span& r2) { return l.x0 < r2.x0; });
    spans.swap(byRow);
    const bool copy = a.rop2 == R2_COPYPEN;
    for (std::size_t i = 0; i < spans.size();) {
        Span m = spans[i++];
        while (i < spans.size() && spans[i].y == m.y && spans[i].x0 <= m.x1) m.x1 = std::max(m.x1, spans[i++].x1);
        if (copy) ForSpan(m.y, m.x0, m.x1, [&](int, QRgb* px) { *px = c | kOpaque; });
        else ForSpan(m.y, m.x0, m.x1, [&](int, QRgb* px) { Mix(px, c); });
    }
}

void DcState::StyledCurve(const Mask& ring, const Mask* skip, const QRectF& box, double startDeg) {
    if (ring.img.isNull()) return;
    struct Dot {
        double at;  // degrees from the start
        int x, y;
    };
    std::vector<Dot> dots;
    const QPointF c = box.center();
    const double rx = std::max(0.5, box.width() / 2), ry = std::max(0.5, box.height() / 2);
    for (int yy = 0; yy < ring.img.height(); ++yy) {
        const uchar* ml = ring.img.constScanLine(yy);
        const int y = yy + ring.off.y();
        for (int xx = 0; xx < ring.img.width(); ++xx) {
            if (ml[xx] < 128) continue;
            const int x = xx + ring.off.x();
            if (skip && skip->Covered(x, y)) continue;
            // The angle of the pixel's centre, as the radials of an arc are taken.
            double at = std::atan2(-(y + 0.5 - c.y()) / ry, (x + 0.5 - c.x()) / rx) * 180.0 / std::numbers::pi -
                        startDeg;
            at = std::fmod(at, 360.0);
            if (at < 0) at += 360.0;
            dots.push_back(Dot{at, x, y});
        }
    }
    std::sort(dots.begin(), dots.end(), [](const Dot& l, const Dot& r) {
        return l.at != r.at ? l.at < r.at : (l.y != r.y ? l.y < r.y : l.x < r.x);
    });
    Touch(QRect(ring.off, ring.img.size()));
    PenSteps pen(*this, *Img());
    for (const Dot& d : dots) pen.Step(d.x, d.y);
}

void DcState::Figure(const QPainterPath& fill, const QPainterPath& inner, const QRect& bounds, const QRectF& box) {
    if (!Img()) return;
    UpdateClip();
    // A styled outline steps through the whole figure in order, so its masks leave
    // the clip to the pixel writers.
    const bool styled = PenIsStyled();
    auto shape = [&](const QPainterPath& path) {
        return MakeMask(
            bounds,
            [&](QPainter& p) {
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                p.drawPath(path);
            },
            !styled);
    };
    const Mask full = shape(fill);
    if (PenIsNull()) {
        ApplyMaskBrush(full);
        return;
    }
    const Mask in = shape(inner);
    if (!BrushIsNull()) ApplyMaskBrush(in);
    if (styled) {
        stylePos = 0;
        StyledCurve(full, &in, box, 0.0);
        return;
    }
    const QRgb c = MapColour(a.penLog.color);
    ApplyMask(full, [&](int x, int y, QRgb* px) {
        if (!in.Covered(x, y)) Mix(px, c);
    });
}

}  // namespace internal

using internal::DcState;
using internal::FromQRgb;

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
    s_->UpdateClip();
    const QPoint a = s_->Map(from), b = s_->Map(x, y);
    if (!s_->PenIsWide()) {
        s_->CosmeticSegment(a.x(), a.y(), b.x(), b.y());
        return true;
    }
    s_->PenPolyline({a, b}, false);
    return true;
}

Point Dc::GetCurrentPosition() const { return s_->a.cur; }

COLORREF Dc::SetPixel(int x, int y, COLORREF c) {
    QImage* img = s_->Img();
    if (!img) return CLR_INVALID;
    s_->UpdateClip();
    const int tx = s_->MapX(x), ty = s_->MapY(y);
    if (!s_->InClip(tx, ty)) return CLR_INVALID;
    s_->Touch(tx, ty, tx + 1, ty + 1);
    const QRgb v = s_->MapColour(c);
    reinterpret_cast<QRgb*>(img->scanLine(ty))[tx] = v | internal::kOpaque;
    return FromQRgb(v);
}

COLORREF Dc::GetPixel(int x, int y) const {
    QImage* img = s_->Img();
    if (!img) return CLR_INVALID;
    s_->UpdateClip();
    const int tx = s_->MapX(x), ty = s_->MapY(y);
    if (!s_->InClip(tx, ty)) return CLR_INVALID;
    return FromQRgb(reinterpret_cast<const QRgb*>(img->constScanLine(ty))[tx]);
}

namespace {
std::vector<QPoint> ToTarget(const DcState& s, const Point* pts, int count) {
    std::vector<QPoint> v;
    v.reserve(static_cast<std::size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) v.push_back(s.Map(pts[i]));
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
    const QRect r = s_->MapRect(Rect{left, top, right, bottom});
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
    const QRect t = s_->MapRect(Rect{left, top, right, bottom});
    left = t.left(), top = t.top(), right = t.left() + t.width(), bottom = t.top() + t.height();
    const bool noPen = s_->PenIsNull();
    const QRectF outer = noPen ? BoxF(left, top, right - 1, bottom - 1, 0) : BoxF(left, top, right, bottom, 0);
    const double w = noPen ? 0 : std::max(1, s_->a.penLog.width);
    QPainterPath fill, inner;
    fill.addEllipse(outer);
    inner.addEllipse(outer.adjusted(w, w, -w, -w));
    s_->Figure(fill, inner, outer.toAlignedRect().adjusted(-1, -1, 1, 1), outer);
    return true;
}

bool Dc::RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH) {
    if (!s_->Img()) return true;
    const QRect t = s_->MapRect(Rect{left, top, right, bottom});
    left = t.left(), top = t.top(), right = t.left() + t.width(), bottom = t.top() + t.height();
    const bool noPen = s_->PenIsNull();
    const QRectF outer = noPen ? BoxF(left, top, right - 1, bottom - 1, 0) : BoxF(left, top, right, bottom, 0);
    const double w = noPen ? 0 : std::max(1, s_->a.penLog.width);
    const double rx = std::abs(ellipseW) / 2.0, ry = std::abs(ellipseH) / 2.0;
    QPainterPath fill, inner;
    fill.addRoundedRect(outer, rx, ry);
    inner.addRoundedRect(outer.adjusted(w, w, -w, -w), std::max(0.0, rx - w), std::max(0.0, ry - w));
    s_->Figure(fill, inner, outer.toAlignedRect().adjusted(-1, -1, 1, 1), outer);
    return true;
}

namespace {
enum class ArcKind { Arc, Pie, Chord };
}

static bool DrawArcFigure(DcState& s, ArcKind kind, int left, int top, int right, int bottom, int x1, int y1,
                          int x2, int y2) {
    if (!s.Img()) return true;
    s.UpdateClip();
    const QRect t = s.MapRect(Rect{left, top, right, bottom});
    left = t.left(), top = t.top(), right = t.left() + t.width(), bottom = t.top() + t.height();
    x1 = s.MapX(x1), x2 = s.MapX(x2), y1 = s.MapY(y1), y2 = s.MapY(y2);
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
    // A styled outline steps through all of it in order, so its masks leave the
    // clip to the pixel writers.
    const bool styled = s.PenIsStyled();
    // The curved part of the outline: the ring inside the sector.
    auto ring = s.MakeMask(
        bounds,
        [&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.setClipPath(sector);
            p.drawPath(ellipse.subtracted(innerEllipse));
        },
        !styled);
    const QRgb c = s.MapColour(s.a.penLog.color);
    // The straight parts in the order the outline runs after the arc: for a pie
    // the radial in to the centre and the one out again, for a chord the closing line.
    std::vector<std::pair<QPoint, QPoint>> lines;
    const QPointF c0 = box.center();
    const double r1 = a1 * std::numbers::pi / 180.0, r2 = (a1 + sweep) * std::numbers::pi / 180.0;
    const QPoint e1(static_cast<int>(std::lround(c0.x() - 0.5 + (box.width() / 2 - 0.5) * std::cos(r1))),
                    static_cast<int>(std::lround(c0.y() - 0.5 - (box.height() / 2 - 0.5) * std::sin(r1))));
    const QPoint e2(static_cast<int>(std::lround(c0.x() - 0.5 + (box.width() / 2 - 0.5) * std::cos(r2))),
                    static_cast<int>(std::lround(c0.y() - 0.5 - (box.height() / 2 - 0.5) * std::sin(r2))));
    const QPoint ctr(static_cast<int>(std::floor(c0.x())), static_cast<int>(std::floor(c0.y())));
    if (kind == ArcKind::Pie) {
        lines.push_back({e2, ctr});
        lines.push_back({ctr, e1});
    } else if (kind == ArcKind::Chord) {
        lines.push_back({e2, e1});
    }
    if (s.PenIsWide()) {
        s.ApplyMask(ring, [&](int, int, QRgb* px) { s.Mix(px, c); });
        for (auto& [p, q] : lines) s.PenPolyline({p, q}, false);
        return true;
    }
    // Ring pixels under the straight parts are theirs, so that XOR sets each
    // outline pixel once.
    DcState::Mask onLine;
    if (!lines.empty())
        onLine = s.MakeMask(
            bounds,
            [&](QPainter& p) {
                p.setPen(QPen(Qt::black, 1));
                for (auto& [a, b] : lines) p.drawLine(a, b);
            },
            !styled);
    s.stylePos = 0;
    if (styled) {
        s.StyledCurve(ring, lines.empty() ? nullptr : &onLine, box, a1);
    } else {
        s.ApplyMask(ring, [&](int x, int y, QRgb* px) {
            if (!onLine.Covered(x, y)) s.Mix(px, c);
        });
    }
    if (lines.empty()) return true;
    for (auto& [p, q] : lines) s.CosmeticSegment(p.x(), p.y(), q.x(), q.y());
    const QPoint last = lines.back().second;  // segments leave out their end pixel
    s.Touch(last.x(), last.y(), last.x() + 1, last.y() + 1);
    internal::PenSteps(s, *s.Img()).Step(last.x(), last.y());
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
    LogBrush savedLog;
    std::shared_ptr<const Bitmap> savedPattern;
    BrushSwap(DcState& st, const Brush* b) : s(st), savedLog(st.a.brushLog), savedPattern(st.a.brushPattern) {
        if (b && b->IsCreated()) {
            s.a.brushLog = b->GetLogBrush();
            s.a.brushPattern = b->Pattern() ? std::make_shared<const Bitmap>(*b->Pattern()) : nullptr;
        } else {
            s.a.brushLog = LogBrush{BS_NULL, 0, 0};
        }
    }
    ~BrushSwap() {
        s.a.brushLog = savedLog;
        s.a.brushPattern = std::move(savedPattern);
    }
};
QRect TargetRect(const DcState& s, const Rect& r) { return s.MapRect(r); }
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
    s_->Touch(q);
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
QRegion TargetRegion(const DcState& s, const Region& rgn) { return s.MapRegion(internal::RegionOf(rgn)); }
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

}  // namespace plat
