#pragma once
// Drawing objects (pens, brushes, fonts, regions) and the GDI constants the
// subsystems paint with. The Win32 constant names and values are kept so that
// painting code reads as it was designed; the objects are our own value types.
//
// Objects are plain values. A device context copies what it needs when an object
// is selected, so deleting or changing an object while it is selected is harmless
// (the old drawing code restores before deleting anyway).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {
class Bitmap;
}

// ---- Pen styles -------------------------------------------------------------
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;        // 18 on, 6 off
inline constexpr int PS_DOT = 2;         // 3 on, 3 off
inline constexpr int PS_DASHDOT = 3;     // 9 on, 6 off, 3 on, 6 off
inline constexpr int PS_DASHDOTDOT = 4;  // 9 on, 3 off, 3 on, 3 off, 3 on, 3 off
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
inline constexpr int PS_USERSTYLE = 7;
inline constexpr int PS_ALTERNATE = 8;   // every other pixel
inline constexpr int PS_STYLE_MASK = 0x0000000F;
inline constexpr int PS_ENDCAP_ROUND = 0x00000000;
inline constexpr int PS_ENDCAP_SQUARE = 0x00000100;
inline constexpr int PS_ENDCAP_FLAT = 0x00000200;
inline constexpr int PS_ENDCAP_MASK = 0x00000F00;
inline constexpr int PS_JOIN_ROUND = 0x00000000;
inline constexpr int PS_JOIN_BEVEL = 0x00001000;
inline constexpr int PS_JOIN_MITER = 0x00002000;
inline constexpr int PS_JOIN_MASK = 0x0000F000;
inline constexpr int PS_COSMETIC = 0x00000000;
inline constexpr int PS_GEOMETRIC = 0x00010000;

// ---- Brush styles and hatches ----------------------------------------------
inline constexpr int BS_SOLID = 0;
inline constexpr int BS_NULL = 1;
inline constexpr int BS_HOLLOW = 1;
inline constexpr int BS_HATCHED = 2;
inline constexpr int BS_PATTERN = 3;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// ---- Stock objects ---------------------------------------------------------
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// ---- Mix modes (ROP2) --------------------------------------------------------
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// ---- Ternary raster operations (bit-blits) -----------------------------------
// Bits 16..23 are the truth table over pattern (bit 2), source (bit 1) and
// destination (bit 0); every one of the 256 is carried out from that table.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;

// ---- Map modes and device capabilities ------------------------------------------
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;  // millimetres
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;   // pixels
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMCOLORS = 24;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;

// ---- Background modes, fill modes, stretch modes ---------------------------
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// ---- Text alignment of text-out ----------------------------------------------
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;

// ---- Draw-text flags ---------------------------------------------------------
inline constexpr UINT DT_TOP = 0x00000000;
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;

// ---- Regions -----------------------------------------------------------------
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
// Region kinds returned by region and clip operations (0 is the failure, named
// RGN_ERROR here because a global ERROR would clash everywhere).
inline constexpr int RGN_ERROR = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// ---- Edges (draw-edge) --------------------------------------------------------
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
inline constexpr UINT BDR_OUTER = 0x0003;
inline constexpr UINT BDR_INNER = 0x000C;
inline constexpr UINT BDR_RAISED = 0x0005;
inline constexpr UINT BDR_SUNKEN = 0x000A;
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
inline constexpr UINT BF_TOPRIGHT = BF_TOP | BF_RIGHT;
inline constexpr UINT BF_BOTTOMLEFT = BF_BOTTOM | BF_LEFT;
inline constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
inline constexpr UINT BF_MIDDLE = 0x0800;
inline constexpr UINT BF_SOFT = 0x1000;
inline constexpr UINT BF_ADJUST = 0x2000;
inline constexpr UINT BF_FLAT = 0x4000;
inline constexpr UINT BF_MONO = 0x8000;

// ---- Fonts ---------------------------------------------------------------------
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_THIN = 100;
inline constexpr int FW_EXTRALIGHT = 200;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_BOLD = 700;
inline constexpr int FW_EXTRABOLD = 800;
inline constexpr int FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;

// ---- Colours -------------------------------------------------------------------
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFF;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000;

// Gradient fill directions.
inline constexpr int GRADIENT_FILL_RECT_H = 0;
inline constexpr int GRADIENT_FILL_RECT_V = 1;

namespace plat {

struct LogPen {
    int style = PS_SOLID;  // style, end cap and join bits
    int width = 1;         // 0 and 1 are the one-pixel (cosmetic) pen
    COLORREF color = 0;
    friend bool operator==(const LogPen&, const LogPen&) = default;
};

class Pen {
public:
    Pen() = default;  // empty until created
    Pen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    bool CreatePen(int style, int width, COLORREF color);
    void DeleteObject() { created_ = false; }
    bool IsCreated() const { return created_; }
    const LogPen& GetLogPen() const { return log_; }

    // Stock pens (WHITE_PEN, BLACK_PEN, NULL_PEN); never deleted.
    static Pen* Stock(int which);

private:
    LogPen log_{};
    bool created_ = false;
};

struct LogBrush {
    int style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

class Brush {
public:
    Brush() = default;
    explicit Brush(COLORREF solid) { CreateSolidBrush(solid); }
    Brush(int hatch, COLORREF color) { CreateHatchBrush(hatch, color); }
    bool CreateSolidBrush(COLORREF color);
    bool CreateHatchBrush(int hatch, COLORREF color);
    // A pattern brush tiles the bitmap from the brush origin. A monochrome pattern
    // paints its 0 bits in the text colour and its 1 bits in the background colour.
    bool CreatePatternBrush(const Bitmap& pattern);
    // The 8x8 checkerboard used for drag frames and split bars (with PATINVERT).
    bool CreateHalftoneBrush();
    bool CreateNullBrush();
    bool CreateSysColorBrush(int colorIndex);
    void DeleteObject();
    bool IsCreated() const { return created_; }
    const LogBrush& GetLogBrush() const { return log_; }
    // The pattern of a BS_PATTERN brush, or nullptr.
    const Bitmap* Pattern() const { return pattern_.get(); }

    // Stock brushes (WHITE_BRUSH .. NULL_BRUSH); never deleted.
    static Brush* Stock(int which);

private:
    LogBrush log_{};
    bool created_ = false;
    std::shared_ptr<const Bitmap> pattern_;
};

// A font description as the subsystems write it. Height follows the sign rule:
// negative = character (em) height in pixels, positive = cell height (em plus
// internal leading), 0 = a default height.
struct LogFont {
    LONG height = 0;
    LONG width = 0;
    LONG escapement = 0;
    LONG orientation = 0;
    LONG weight = FW_NORMAL;
    BYTE italic = 0;
    BYTE underline = 0;
    BYTE strikeOut = 0;
    BYTE charSet = DEFAULT_CHARSET;
    BYTE outPrecision = OUT_DEFAULT_PRECIS;
    BYTE clipPrecision = CLIP_DEFAULT_PRECIS;
    BYTE quality = DEFAULT_QUALITY;
    BYTE pitchAndFamily = DEFAULT_PITCH;
    std::string faceName;  // UTF-8
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

struct TextMetric {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

namespace internal {
struct FontData;
}

class Font {
public:
    Font() = default;
    explicit Font(const LogFont& lf) { CreateFontIndirect(lf); }
    bool CreateFontIndirect(const LogFont& lf);
    // Argument order of the classic create-font call.
    bool CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, std::string_view faceName);
    // Size in tenths of a point at 96 dpi (120 = 12 pt = 16 px character height).
    bool CreatePointFont(int pointSize10, std::string_view faceName);
    void DeleteObject();
    bool IsCreated() const { return data_ != nullptr; }
    const LogFont& GetLogFont() const;
    TextMetric GetTextMetrics() const;
    // Width and height of a one-line UTF-8 text in this font.
    Size MeasureText(std::string_view utf8) const;
    // The installed family this font is drawn with (after the face mapping).
    std::string MappedFamily() const;

    // Stock fonts (SYSTEM_FONT, DEFAULT_GUI_FONT, ...); never deleted.
    static Font* Stock(int which);

    const std::shared_ptr<const internal::FontData>& Data() const { return data_; }

private:
    std::shared_ptr<const internal::FontData> data_;
};

// The face-mapping table: the installed family a requested face is drawn with.
std::string MapFaceName(std::string_view face);

namespace internal {
struct RegionData;
}

// A set of pixels, kept as y-x banded rectangles.
class Region {
public:
    Region();
    ~Region();
    Region(const Region&);
    Region& operator=(const Region&);
    Region(Region&&) noexcept;
    Region& operator=(Region&&) noexcept;

    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreateRectRgnIndirect(const Rect& r) { return CreateRectRgn(r.left, r.top, r.right, r.bottom); }
    bool CreateEllipticRgn(int left, int top, int right, int bottom);
    bool CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseW, int ellipseH);
    bool CreatePolygonRgn(const Point* pts, int count, int fillMode);
    bool CreateFromRects(const std::vector<Rect>& rects);
    // The pixels whose alpha is not 0 (a bitmap without alpha is wholly opaque).
    bool CreateFromBitmapAlpha(const Bitmap& bmp);
    // The pixels that differ from the transparent colour (alpha ignored).
    bool CreateFromBitmapColor(const Bitmap& bmp, COLORREF transparent);
    void DeleteObject();

    // this = a op b (RGN_COPY copies a); returns the kind of the result.
    int CombineRgn(const Region& a, const Region& b, int mode);
    int CopyRgn(const Region& src) { return CombineRgn(src, src, RGN_COPY); }
    int OffsetRgn(int dx, int dy);
    bool PtInRegion(int x, int y) const;
    bool RectInRegion(const Rect& r) const;
    bool EqualRgn(const Region& o) const;
    int GetRgnBox(Rect* box) const;  // returns the kind
    Rect Box() const;
    bool IsEmpty() const;
    int Kind() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
    std::vector<Rect> Rects() const;

    const internal::RegionData& Data() const { return *d_; }
    internal::RegionData& Data() { return *d_; }

private:
    std::unique_ptr<internal::RegionData> d_;
};

}  // namespace plat
