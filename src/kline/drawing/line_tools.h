#pragma once
// The rules every tool painter and hit test shares, and the dispatch table that
// names each tool's painter and hit test. A new tool is a painter and a hit test
// declared in its family's header and one row of the table in line_tools.cpp.
//
// Painters work in pixels inside the (already offset) clip rectangle; they know
// nothing of dates, prices or panes. Points are x1, y1, x2, y2, ... (anchors
// first; some tools get prepared points behind them).
#include "kline/drawing/draw_line_record.h"
#include "kline/drawing/draw_line_store.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace plat {
class Dc;
}

// ---- Geometry ---------------------------------------------------------------------
inline constexpr int kStretchNone = 0;
inline constexpr int kStretchRay = 1;   // the second end moves to the edge beyond it
inline constexpr int kStretchLine = 2;  // both ends move to the edges

// Prolongs a segment to the clip edges, in integers truncating toward zero; a
// vertical line goes to the top and bottom (a ray to the bottom when y1 <= y2,
// else the top). FALSE for a mode other than 0, 1, 2.
BOOL StretchLineToRect(int* x1, int* y1, int* x2, int* y2, int mode, plat::Rect clip);
// A computed pixel coordinate truncated toward zero, kept within +-2^30 so that
// figures far off the pane stay inside int.
int TruncCoord(double v);
// Distance to the infinite line through both points; to the point when they coincide.
double PointToLineDistance(int px, int py, int x1, int y1, int x2, int y2);
// The 7-pixel handle of scheme brush 3 round an anchor, unless the anchor lies
// closer than 3 pixels to an edge.
void DrawAnchorHandle(plat::Dc* dc, int x, int y, plat::Rect clip);

// ---- Style --------------------------------------------------------------------------
struct LineStyle {
    COLORREF colour;  // the plain colour: in XOR mode DrawClippedLine XORs it with the background
    int penStyle;
    int width;
    int rop;          // R2_XORPEN or R2_COPYPEN
};
// customStyle 1: the record's colour, pen style and width (width 1 in XOR mode);
// otherwise colour word 11, solid, width 1.
LineStyle ResolveLineStyle(const DrawLineRecord& rec, BOOL xorMode);

// ---- What painters and hit tests get ---------------------------------------------------
struct LinePaintJob {
    DrawLineStore* store;
    plat::Dc* dc;
    int valueAxisMode;  // 4: logarithmic value axis
    int barCount;
    DrawLineRecord* rec;
    const int* pt;
    int count;
    plat::Rect clip;
    bool xorMode;
    bool selected;
    LineExtras extra;
    LineStyle style;

    int X(int i) const { return pt[2 * i]; }
    int Y(int i) const { return pt[2 * i + 1]; }
    // The part of a segment inside the clip, in the line style (or another pen style).
    void Segment(int x1, int y1, int x2, int y2) const { Segment(x1, y1, x2, y2, style.penStyle); }
    void Segment(int x1, int y1, int x2, int y2, int penStyle) const;
    // A segment prolonged by StretchLineToRect first.
    void Stretched(int x1, int y1, int x2, int y2, int mode) const { Stretched(x1, y1, x2, y2, mode, style.penStyle); }
    void Stretched(int x1, int y1, int x2, int y2, int mode, int penStyle) const;
    // Handles at the first n anchors, when selected.
    void Handles(int n) const;
    // A main-chart line on a logarithmic value axis: its levels are geometric.
    bool LogValues() const;
};

// Selects the store's label font with a transparent background for a scope.
class LineLabelFont {
public:
    explicit LineLabelFont(const LinePaintJob& j);
    ~LineLabelFont();
    LineLabelFont(const LineLabelFont&) = delete;
    LineLabelFont& operator=(const LineLabelFont&) = delete;

private:
    plat::Dc* dc_;
    plat::Font* old_;
    int oldBk_;
};

struct LineHitJob {
    const DrawLineRecord* rec;
    int barCount;
    const int* pt;
    int count;
    int mx, my;
    plat::Rect clip;
    LineExtras extra;

    int X(int i) const { return pt[2 * i]; }
    int Y(int i) const { return pt[2 * i + 1]; }
    // Both distances to (x, y) below 5 pixels.
    bool OnPoint(int x, int y) const;
    // Both distances to anchor i below 5 pixels.
    bool OnAnchor(int i) const { return OnPoint(X(i), Y(i)); }
    // Left and top inclusive, right and bottom exclusive.
    bool InClip() const;
    // Strictly inside the box of both points widened by 5 pixels.
    bool InWidenedBox(int x1, int y1, int x2, int y2) const;
    // Inside that box and nearer than 5 pixels to the line through both points.
    bool OnSegment(int x1, int y1, int x2, int y2) const;
    // The first of the first n anchors the mouse is on, or -1.
    int AnchorHit(int n) const;
    // Distance to the line through (x1, y1) and (x2, y2) prolonged (mode) to the clip.
    double StretchedDistance(int x1, int y1, int x2, int y2, int mode) const;
};

using LinePainter = void (*)(const LinePaintJob&);
using LineHitTester = int (*)(const LineHitJob&);

struct LineToolOps {
    int id;
    int minAnchors;  // fewer valid anchors: nothing drawn, a miss
    LinePainter paint;
    LineHitTester hit;  // null: never hit
};
// The painter and hit test of a tool, or null (4126 and ids outside the table).
const LineToolOps* FindLineToolOps(int toolId);
