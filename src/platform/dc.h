#pragma once
// A device context with GDI semantics over a Bitmap: the selected pen, brush and
// font, text and background colours, the mix mode, the current position, the clip
// and the raster operations of bit-blits. Lines, dashes, wide pens and raster
// operations are carried out here on the pixels (as GDI defines them), not by
// Qt's stroker, so that XOR drawing and dotted lines hit exactly the pixels the
// painting code expects.
//
// Coordinates are logical: device = (logical - window origin) * viewport extent /
// window extent + viewport origin (the extents count only in the scaled map
// modes), and the device (0,0) lies at `origin` in the target bitmap. The clip is
// the construction clip (in the target) intersected with the selected clip region.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace plat {

class Dc;
namespace internal {
struct DcState;
DcState& StateOf(Dc& dc);
const DcState& StateOf(const Dc& dc);
}

class Dc {
public:
    // A memory DC with nothing selected: it measures text; drawing does nothing
    // until a bitmap is selected.
    Dc();
    // Memory DC with the bitmap selected.
    explicit Dc(Bitmap& target);
    // A DC on a part of a larger image (a window's backing image): logical (0,0)
    // is at `origin` in the target and nothing outside clipInTarget is touched.
    Dc(Bitmap& target, Point origin, Rect clipInTarget);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    // Memory-DC use: selecting a bitmap resets the clip to the whole bitmap and
    // the device origin to (0,0). Returns the bitmap selected before.
    Bitmap* SelectBitmap(Bitmap* bmp);
    Bitmap* SelectObject(Bitmap* bmp) { return SelectBitmap(bmp); }
    Bitmap* GetBitmap() const;
    // Device origin and construction clip in target coordinates.
    Point DeviceOrigin() const;
    Rect DeviceClip() const;

    // Saves the whole state; RestoreDC(-1) restores the last save, RestoreDC(n) save n.
    int SaveDC();
    bool RestoreDC(int saved);

    // ---- Objects (each returns what was selected before) --------------------
    Pen* SelectObject(Pen* pen);
    Brush* SelectObject(Brush* brush);
    Font* SelectObject(Font* font);
    // Stock pens, brushes and fonts by their stock number.
    void SelectStockObject(int which);
    Pen* GetCurrentPen() const;
    Brush* GetCurrentBrush() const;
    Font* GetCurrentFont() const;

    // ---- Attributes -----------------------------------------------------------
    COLORREF SetTextColor(COLORREF c);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF c);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);  // TRANSPARENT or OPAQUE
    int GetBkMode() const;
    int SetROP2(int mode);
    int GetROP2() const;
    UINT SetTextAlign(UINT align);
    UINT GetTextAlign() const;
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const;
    int SetStretchBltMode(int mode);
    int GetStretchBltMode() const;
    Point SetBrushOrg(int x, int y);
    Point SetViewportOrg(int x, int y);
    Point OffsetViewportOrg(int dx, int dy);
    Point GetViewportOrg() const;
    Point SetWindowOrg(int x, int y);
    Point GetWindowOrg() const;
    Point OffsetWindowOrg(int dx, int dy);
    // MM_TEXT (one logical unit is one pixel), MM_ANISOTROPIC (window extent maps
    // onto viewport extent on each axis) or MM_ISOTROPIC (the same, with the
    // viewport extent shrunk so that both axes scale alike). Other modes are
    // refused (0). Switching to MM_TEXT resets both extents to 1 x 1. Pen widths
    // and font heights stay in pixels in the scaled modes.
    int SetMapMode(int mode);
    int GetMapMode() const;
    // Ignored (returning the old extent) in MM_TEXT; a zero extent is refused.
    Size SetWindowExt(int cx, int cy);
    Size GetWindowExt() const;
    Size SetViewportExt(int cx, int cy);
    Size GetViewportExt() const;
    Point LPtoDP(Point p) const;  // logical to device
    Point DPtoLP(Point p) const;
    Rect LPtoDP(const Rect& r) const;
    Rect DPtoLP(const Rect& r) const;
    // HORZRES, VERTRES, LOGPIXELSX/Y, BITSPIXEL, TECHNOLOGY, ...: the screen's for
    // window and memory DCs, the page's for a printer page; 0 for an unknown index.
    int GetDeviceCaps(int index) const;

    // ---- Clipping ---------------------------------------------------------------
    // Clip regions are in device coordinates (as in GDI), clip rectangles in logical
    // ones. nullptr removes the selected clip. Returns the kind of the new clip.
    int SelectClipRgn(const Region* rgn);
    int SelectClipRgn(const Region* rgn, int mode);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(const Rect& r) { return ExcludeClipRect(r.left, r.top, r.right, r.bottom); }
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const Rect& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
    int GetClipBox(Rect* box) const;
    bool PtVisible(int x, int y) const;
    bool RectVisible(const Rect& r) const;

    // ---- Lines and shapes -----------------------------------------------------
    Point MoveTo(int x, int y);
    Point MoveTo(Point p) { return MoveTo(p.x, p.y); }
    // Draws from the current position up to, not including, (x, y).
    bool LineTo(int x, int y);
    bool LineTo(Point p) { return LineTo(p.x, p.y); }
    Point GetCurrentPosition() const;
    COLORREF SetPixel(int x, int y, COLORREF c);  // returns the colour set, CLR_INVALID when clipped
    bool SetPixelV(int x, int y, COLORREF c) { return SetPixel(x, y, c) != CLR_INVALID; }
    COLORREF GetPixel(int x, int y) const;
    bool Polyline(const Point* pts, int count);
    bool Polygon(const Point* pts, int count);
    bool PolyPolygon(const Point* pts, const int* counts, int polygons);
    bool Rectangle(int left, int top, int right, int bottom);
    bool Rectangle(const Rect& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    bool RoundRect(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
    bool Ellipse(int left, int top, int right, int bottom);
    bool Ellipse(const Rect& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    // Angles run counter-clockwise from the radial through (x1, y1) to the one through (x2, y2).
    bool Arc(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    bool Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    bool Chord(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);

    // ---- Fills and frames -----------------------------------------------------
    void FillRect(const Rect& r, const Brush* brush);
    void FillSolidRect(const Rect& r, COLORREF c);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF c) { FillSolidRect(Rect{x, y, x + cx, y + cy}, c); }
    void FrameRect(const Rect& r, const Brush* brush);
    void InvertRect(const Rect& r);
    void DrawFocusRect(const Rect& r);  // XOR of a dotted frame, so drawing twice removes it
    // Top and left in topLeft, bottom and right in bottomRight, one pixel wide.
    void Draw3dRect(const Rect& r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
        Draw3dRect(Rect{x, y, x + cx, y + cy}, topLeft, bottomRight);
    }
    // Edges in the system colours; BF_ADJUST shrinks *r by what was drawn.
    bool DrawEdge(Rect* r, UINT edge, UINT flags);
    bool FillRgn(const Region& rgn, const Brush* brush);
    bool PaintRgn(const Region& rgn);  // with the selected brush
    bool FrameRgn(const Region& rgn, const Brush* brush, int width, int height);
    bool InvertRgn(const Region& rgn);
    // Smooth two-colour gradient: left to right when horizontal, else top to bottom.
    bool GradientFillRect(const Rect& r, COLORREF from, COLORREF to, bool horizontal);

    // ---- Text (UTF-8) -----------------------------------------------------------
    bool TextOut(int x, int y, std::string_view text);
    // ETO_OPAQUE fills *rect with the background colour first; ETO_CLIPPED clips to it.
    bool ExtTextOut(int x, int y, UINT options, const Rect* rect, std::string_view text);
    // Returns the height of the text drawn (with DT_CALCRECT: measures only and sets
    // rect's right and bottom). Lines end at '\n' (a "\r\n" counts as one break);
    // '&' marks a mnemonic (underlined, not shown) unless DT_NOPREFIX.
    int DrawText(std::string_view text, Rect* rect, UINT format);
    int DrawText(std::string_view text, Rect& rect, UINT format) { return DrawText(text, &rect, format); }
    Size GetTextExtent(std::string_view text) const;
    Size GetTextExtentPoint32(std::string_view text) const { return GetTextExtent(text); }
    Size GetOutputTextExtent(std::string_view text) const { return GetTextExtent(text); }
    bool GetTextMetrics(TextMetric* tm) const;
    TextMetric GetTextMetrics() const;

    // ---- Bit-blits ------------------------------------------------------------------
    // src may be null for raster operations without a source (PATCOPY, PATINVERT, ...).
    // A monochrome source blitted into colour paints 0 bits in this DC's text colour
    // and 1 bits in its background colour; a colour source blitted into a monochrome
    // target gives 1 where the pixel equals the source DC's background colour.
    bool BitBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, DWORD rop);
    // Nearest-pixel stretch; negative sizes mirror.
    bool StretchBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, int wSrc, int hSrc,
                    DWORD rop);
    bool PatBlt(int x, int y, int w, int h, DWORD rop);
    // Copies src, leaving the pixels of the transparent colour unpainted (stretching).
    bool TransparentBlt(int x, int y, int w, int h, const Dc* src, int xSrc, int ySrc, int wSrc, int hSrc,
                        COLORREF transparent);
    // Bitmap without a DC of its own (for convenience of the painting code).
    bool DrawBitmap(int x, int y, const Bitmap& bmp, DWORD rop = SRCCOPY);
    bool StretchBitmap(int x, int y, int w, int h, const Bitmap& bmp, DWORD rop = SRCCOPY);
    // Alpha-blended copy of a bitmap with alpha (constant alpha 0..255 on top).
    bool AlphaBlend(int x, int y, int w, int h, const Bitmap& bmp, int xSrc, int ySrc, int wSrc, int hSrc,
                    BYTE constantAlpha = 255);

    // ---- Icons ------------------------------------------------------------------------
    bool DrawIcon(int x, int y, const Icon& icon);
    // cx or cy 0: the icon's own size.
    bool DrawIconEx(int x, int y, const Icon& icon, int cx, int cy);

private:
    friend internal::DcState& internal::StateOf(Dc&);
    friend const internal::DcState& internal::StateOf(const Dc&);
    std::unique_ptr<internal::DcState> s_;
};

}  // namespace plat
