#pragma once
// The pens, brushes and fonts of the active colour scheme, chosen by index, and
// the line, rectangle, pixel and text primitives every painter draws with. One
// instance, g_DrawHelper; UI thread only. Painters never keep a scheme object
// selected across a scheme change (OnSchemeChanged replaces them).
//
// Pens 0-20 and brushes 0-12 follow the scheme, pens 21-37 and brushes 13-29 are
// the fixed palette; fonts 0-13 follow the font settings (controls/ui_options.h).
// An index outside its range selects or fills nothing.
//
// Text: the ...Fmt operations format printf-style with a format written in the
// code; a text that comes from a host, a file or the user is drawn with the
// ...Str operations, never passed as a format. Every text is cut to 799 bytes of
// its GBK form (the 800-byte buffer of the design).
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/types.h"

namespace plat {
class Window;
}

#if defined(__GNUC__)
#define QOVA_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QOVA_PRINTF(fmt, args)
#endif

inline constexpr int kDrawTextBytes = 799;

// TRUE when red, green and blue are each below 100.
BOOL IsDarkColor(COLORREF c);

class DrawHelper {
public:
    static constexpr int kPens = 38;
    static constexpr int kSchemePens = 21;
    static constexpr int kBrushes = 30;
    static constexpr int kSchemeBrushes = 13;
    static constexpr int kFonts = 14;
    static constexpr int kSchemeColors = 11;
    static constexpr int kPaletteSize = 17;

    // Creates the palette objects; the scheme objects stay empty until RebuildSchemeObjects.
    DrawHelper();
    ~DrawHelper();
    DrawHelper(const DrawHelper&) = delete;
    DrawHelper& operator=(const DrawHelper&) = delete;

    // ---- Object management ----
    void RebuildSchemeObjects();
    void DeleteSchemeObjects();
    void OnSchemeChanged();  // delete, then rebuild

    // ---- Selection (each returns the object selected before) ----
    plat::Pen* SelectPen(plat::Dc* dc, int index);
    void RestorePen(plat::Dc* dc, plat::Pen* old);
    plat::Brush* SelectBrush(plat::Dc* dc, int index);
    void RestoreBrush(plat::Dc* dc, plat::Brush* old);
    plat::Font* SelectFont(plat::Dc* dc, int index);
    void RestoreFont(plat::Dc* dc, plat::Font* old);

    // The objects themselves (null outside the range), for tests and measuring.
    const plat::Pen* Pen(int index) const;
    const plat::Brush* Brush(int index) const;
    const plat::Font* Font(int index) const;
    COLORREF SchemeColorAt(int index) const;  // scheme colours 0-10
    static COLORREF PaletteColor(int k);      // palette entries 0-16

    // ---- Lines and rectangles ----
    void DrawLine(plat::Dc* dc, int x1, int y1, int x2, int y2);
    void DrawColorLine(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF colour, int penStyle, int width);
    // Horizontal and vertical lines are dotted pixel by pixel every `step`
    // (from the smaller end, the larger end excluded); slanted lines use pen 1.
    void DrawDottedLine(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF colour, int step);
    void DrawBox(plat::Dc* dc, int left, int top, int right, int bottom);
    void DrawBoxRect(plat::Dc* dc, const plat::Rect* r);
    void DrawColorBox(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour, int penStyle,
                      int width);
    void DrawColorBoxRect(plat::Dc* dc, const plat::Rect* r, COLORREF colour, int penStyle, int width);
    void DrawDottedBox(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour, int step);
    void DrawDottedBoxRect(plat::Dc* dc, const plat::Rect* r, COLORREF colour, int step);
    // Inclusive right edge: at most 2 pixels wide is one vertical line in the
    // brush's colour, else a fill (a zero-height bar fills one row).
    void FillBar(plat::Dc* dc, int left, int top, int right, int bottom, int brushIndex);
    void FillBarRect(plat::Dc* dc, const plat::Rect* r, int brushIndex);
    void FillSolid(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour);
    void DrawCircle(plat::Dc* dc, int cx, int cy, const COLORREF* fill, int radius);
    void DrawXMark(plat::Dc* dc, int cx, int cy, int half);
    // Fill, frame, and the text (drawn as it is, not as a format) at (left + 1, top).
    void DrawLabelBox(plat::Dc* dc, int left, int top, int right, int bottom, const char* text, int brushIndex);
    // The part of the segment inside the clip rectangle; rop R2_XORPEN draws in
    // colour XOR the background word so that XOR against the background shows it.
    void DrawClippedLine(plat::Dc* dc, int x1, int y1, int x2, int y2, int clipLeft, int clipTop, int clipRight,
                         int clipBottom, COLORREF colour, int rop, int penStyle, int width);
    // Column bar lighter a third of the way in (across: vertical lines).
    void DrawShadedBar(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour, BOOL across,
                       BOOL outlineOnly);
    // Mark glyph of an instrument mark kind (1-6 coloured symbols, 7 the letter
    // "T", others a square) at (x, y) top-left; returns its size, (0, 0) for kind 0.
    plat::Size DrawMark(plat::Dc* dc, int x, int y, int mark, COLORREF colour);

    // ---- Text (each returns the text's extent in the DC's current font) ----
    plat::Size TextOutFmt(plat::Dc* dc, int x, int y, COLORREF colour, const char* fmt, ...) QOVA_PRINTF(6, 7);
    // Trimmed of blanks unless it starts with '-'; right-aligned to end at x + width when width > 0.
    plat::Size TextOutRightFmt(plat::Dc* dc, int x, int y, COLORREF colour, int width, const char* fmt, ...)
        QOVA_PRINTF(7, 8);
    plat::Size DrawTextFmt(plat::Dc* dc, plat::Rect rect, COLORREF colour, UINT dtFormat, const char* fmt, ...)
        QOVA_PRINTF(6, 7);
    // Laid out in cells of half the width of "笔" per GBK byte, cut after blanks.
    plat::Size TextOutFixedPitchFmt(plat::Dc* dc, int x, int y, COLORREF colour, const char* fmt, ...)
        QOVA_PRINTF(6, 7);
    // The same texts drawn as given.
    plat::Size TextOutStr(plat::Dc* dc, int x, int y, COLORREF colour, std::string_view text);
    plat::Size TextOutRightStr(plat::Dc* dc, int x, int y, COLORREF colour, int width, std::string_view text);
    plat::Size DrawTextStr(plat::Dc* dc, plat::Rect rect, COLORREF colour, UINT dtFormat, std::string_view text);
    plat::Size TextOutFixedPitchStr(plat::Dc* dc, int x, int y, COLORREF colour, std::string_view text);
    // Other painters name the fixed-pitch output this way.
    plat::Size DrawWrappedTextFmt(plat::Dc* dc, int x, int y, COLORREF colour, const char* fmt, ...)
        QOVA_PRINTF(6, 7);
    plat::Size DrawWrappedTextStr(plat::Dc* dc, int x, int y, COLORREF colour, std::string_view text) {
        return TextOutFixedPitchStr(dc, x, y, colour, text);
    }

    // Colour word 3 for kind 0, word 6 for kind 1, word 18 otherwise.
    plat::Size TextOutVolume(plat::Dc* dc, int x, int y, int colourKind, int width, unsigned volume);
    // Mode 1 appends a percent sign, mode 2 a leading '+' for positive values.
    plat::Size TextOutFloat(plat::Dc* dc, int x, int y, COLORREF colour, float value, int decimals, int width,
                            int mode);
    // Rise, fall or level colour against the reference (tolerance 0.0003).
    plat::Size TextOutPriceColored(plat::Dc* dc, int x, int y, float value, float reference, int decimals,
                                   int width, int mode);

private:
    plat::Pen pens_[kPens];
    plat::Brush brushes_[kBrushes];
    plat::Font fonts_[kFonts];
    COLORREF schemeColors_[kSchemeColors] = {};
};

extern DrawHelper g_DrawHelper;

// Fills the non-client area of a window (window rectangle less client) with one colour.
void PaintWindowFrame(plat::Window* window, COLORREF colour);

// printf-style formatting into the bounded text the drawing operations use.
std::string FormatDrawText(const char* fmt, ...) QOVA_PRINTF(1, 2);
std::string FormatDrawTextV(const char* fmt, std::va_list args);
// Cuts a text to 799 bytes of its GBK form.
void BoundDrawText(std::string& text);
