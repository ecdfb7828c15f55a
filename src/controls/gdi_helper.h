#pragma once
// Colour arithmetic, gradients, bitmap drawing, transparent blits, window regions
// from skin bitmaps and the skin-value lookup of the skinned controls. One
// instance, g_GdiHelper; UI thread only.
#include <string>
#include <string_view>

#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/types.h"
#include "platform/window.h"

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Channels are kept to 8 bits by masking (they wrap rather than clamp).
COLORREF LightenColor(int amount, COLORREF c);  // ch + MulDiv(255 - ch, amount, 255)
COLORREF DarkenColor(int amount, COLORREF c);   // MulDiv(ch, 255 - amount, 255)
COLORREF GrayColor(COLORREF c);                 // (r + g + b) / 3 in every channel
COLORREF BlendColors(COLORREF a, int percentA, COLORREF b);

// Version kinds of the owner-drawn menus: 0 Win32s, 1 an NT version not listed,
// 2 Windows 95, 3 Windows 98, 4 Windows Me, 5 NT 4, 6 Windows 2000, 7 Windows XP.
int WindowsVersionKindOf(bool ntFamily, int major, int minor);
// The kind of the system we run on; we report a current NT version (kind 1).
int GetWindowsVersionKind();
// Shows the text of the last system error (errno) in an information box; nothing
// when there is none.
void ShowLastError();

class GdiHelper {
public:
    // The smooth rectangle gradient, when the system offers one.
    using GradientFillFn = bool (*)(plat::Dc& dc, const plat::Rect& r, COLORREF from, COLORREF to,
                                    bool horizontal);

    GdiHelper();
    virtual ~GdiHelper();
    GdiHelper(const GdiHelper&) = delete;
    GdiHelper& operator=(const GdiHelper&) = delete;

    // Null selects the banded fallback (tests, and systems without the smooth fill).
    void SetGradientFillEntry(GradientFillFn fn) { gradientFill_ = fn; }
    GradientFillFn GradientFillEntry() const { return gradientFill_; }

    // ---- Fills and text ----
    void GradientFillRect(plat::Dc* dc, const plat::Rect* r, COLORREF from, COLORREF to, BOOL horizontal);
    // Gradient top to bottom, then the text centred on one line in "宋体" 12.
    void DrawGradientCaption(plat::Dc* dc, plat::Rect rect, const char* text, COLORREF from, COLORREF to,
                             COLORREF textColour);
    // A rounded label in "Arial" 15: gold when highlighted, else the button face.
    void DrawRoundLabel(plat::Dc* dc, int left, int top, int right, int bottom, const char* text,
                        BOOL highlighted, COLORREF textColour);
    void DrawColorLine(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF colour, int penStyle, int width);
    // A button of the drawn caption: a rounded rectangle (4-pixel corners) outlined in
    // RGB(0, 45, 45), filled with the button face or, pressed, RGB(244, 199, 94), and
    // the label centred at its top in "Arial" 15 in the text colour.
    static void DrawRoundButton(plat::Dc* dc, const plat::Rect& rect, const char* label, BOOL pressed,
                                COLORREF textColour);

    // ---- Bitmaps ----
    plat::Size GetBitmapSize(const plat::Bitmap* bmp);
    // By resource id or name, from the current resource module; (0, 0) for a null
    // id or a bitmap that cannot be loaded.
    plat::Size GetBitmapSize(const plat::ResId& id);
    // Width and height 0: the bitmap's own size (copied); otherwise stretched, a
    // zero width or height standing for the bitmap's own. Returns the size drawn.
    plat::Size DrawBitmap(plat::Dc* dc, const plat::ResId& id, int x, int y, int width, int height);
    plat::Size DrawBitmap(plat::Dc* dc, const plat::Bitmap* bmp, int x, int y, int width, int height);
    // The bitmap stretched to width x height, pixels of `transparent` left unpainted.
    void DrawTransparentBitmap(plat::Dc* dc, int x, int y, int width, int height, int maskWidth, int maskHeight,
                               COLORREF transparent, const plat::Bitmap* bmp);
    // The same from a DC that holds the image, without stretching.
    void DrawTransparentFromDC(plat::Dc* target, int x, int y, int width, int height, const plat::Dc* source,
                               int sourceWidth, int sourceHeight, COLORREF transparent);

    // ---- Regions ----
    // The pixels that differ from `transparent`; returns the bitmap's size. A null
    // bitmap (or id, or one that cannot be loaded) gives the empty region and (0, 0).
    plat::Size CreateRegionFromBitmap(plat::Region* region, const plat::Bitmap* bmp, COLORREF transparent);
    plat::Size CreateRegionFromBitmap(plat::Region* region, const plat::ResId& id, COLORREF transparent);

    // ---- Skin values ----
    // One number of a text resource (type 23) of the module: the line of
    // "key_index" (index >= 0) or "key" (index < 0); "0x..." reads as hex. 0 when
    // the resource, the key or a number is missing.
    int GetSkinValue(plat::ResModule module, const char* resourceName, const char* key, int index);
    // The value of the line of `key` (at most 255 characters) into out[outSize];
    // empty when the key is not there.
    void FindSkinLine(std::string_view text, const char* key, char* out, std::size_t outSize = 256);

private:
    GradientFillFn gradientFill_ = nullptr;
};

extern GdiHelper g_GdiHelper;

// Fills the window's non-client area (its window rectangle less its client
// rectangle) with the colour, composed off-screen and copied in one go.
void FillFrameBorder(plat::Window* window, COLORREF colour);

// The banded gradient used without the smooth fill (4-pixel bands).
void FillBandedGradient(plat::Dc& dc, const plat::Rect& r, COLORREF from, COLORREF to, bool horizontal);
// One line in a temporary pen, shared with the drawing helper.
void DrawPenLine(plat::Dc& dc, int x1, int y1, int x2, int y2, COLORREF colour, int penStyle, int width);
