#include "controls/draw_helper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "controls/color_table.h"
#include "controls/gdi_helper.h"
#include "controls/ui_options.h"
#include "core/formatting.h"
#include "platform/text.h"
#include "platform/window.h"

DrawHelper g_DrawHelper;

namespace {

constexpr COLORREF kPalette[DrawHelper::kPaletteSize] = {
    RGB(168, 0, 0),   RGB(0, 0, 168),    RGB(0, 168, 0),     RGB(0, 168, 168), RGB(128, 128, 128), RGB(168, 0, 168),
    RGB(150, 150, 150), RGB(168, 64, 0), RGB(0, 150, 84),    RGB(0, 192, 192), RGB(150, 150, 150), RGB(168, 64, 0),
    RGB(252, 84, 84), RGB(252, 84, 252), RGB(252, 252, 84),  RGB(192, 192, 192), RGB(0, 255, 255)};

bool IsBlankChar(char c) { return c == ' ' || c == '\t'; }

// Trimmed of blanks, unless it starts with a minus sign.
std::string_view TrimUnlessNegative(std::string_view t) {
    if (!t.empty() && t.front() == '-') return t;
    while (!t.empty() && IsBlankChar(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsBlankChar(t.back())) t.remove_suffix(1);
    return t;
}

std::size_t GbkBytes(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return plat::GbkLength(s);
    return s.size();
}

}  // namespace

// ---- Bounded text ---------------------------------------------------------------

void BoundDrawText(std::string& text) {
    // A UTF-8 text of fewer than 400 bytes has at most 799 bytes in GBK (GB18030
    // never takes more than twice the UTF-8 length).
    if (text.size() < 400) return;
    if (GbkBytes(text) <= kDrawTextBytes) return;
    text = plat::Utf8CutToGbkBytes(text, kDrawTextBytes);
}

std::string FormatDrawTextV(const char* fmt, std::va_list args) {
    if (fmt == nullptr) return {};
    char buf[800];
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    std::string out;
    if (n < 0) {
        out.clear();
    } else if (n < static_cast<int>(sizeof buf)) {
        out.assign(buf, static_cast<std::size_t>(n));
    } else {
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, again);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    BoundDrawText(out);
    return out;
}

std::string FormatDrawText(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    std::string s = FormatDrawTextV(fmt, args);
    va_end(args);
    return s;
}

BOOL IsDarkColor(COLORREF c) { return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100; }

// ---- Objects ----------------------------------------------------------------------

DrawHelper::DrawHelper() {
    for (int k = 0; k < kPaletteSize; ++k) {
        pens_[kSchemePens + k].CreatePen(PS_SOLID, 1, kPalette[k]);
        brushes_[kSchemeBrushes + k].CreateSolidBrush(kPalette[k]);
    }
}

DrawHelper::~DrawHelper() = default;

COLORREF DrawHelper::PaletteColor(int k) { return k >= 0 && k < kPaletteSize ? kPalette[k] : 0; }

void DrawHelper::RebuildSchemeObjects() {
    const COLORREF w0 = SchemeColor(0), w1 = SchemeColor(1), w3 = SchemeColor(3), w4 = SchemeColor(4),
                   w5 = SchemeColor(5), w6 = SchemeColor(6), w9 = SchemeColor(9), w10 = SchemeColor(10);
    const COLORREF gray = RGB(128, 128, 128);
    const COLORREF shifted = IsDarkColor(w0) ? LightenColor(18, w0) : DarkenColor(18, w0);

    const COLORREF colours[kSchemeColors] = {w3, w4, w3, w5, w6, w10, w0, gray, RGB(255, 0, 0), RGB(0, 128, 0), gray};
    for (int i = 0; i < kSchemeColors; ++i) schemeColors_[i] = colours[i];

    const int boldK = g_BoldFXTLine ? 2 : 1;
    const int boldI = g_BoldZSTLine ? 2 : 1;
    struct PenDef {
        COLORREF colour;
        int style;
        int width;
    };
    const PenDef pens[kSchemePens] = {
        {w1, PS_SOLID, 1},         {w1, PS_DOT, 1},           {w9, PS_SOLID, 1},         {w3, PS_SOLID, boldK},
        {w4, PS_SOLID, boldK},     {w3, PS_SOLID, boldK},     {w6, PS_SOLID, boldK},     {w5, PS_SOLID, boldK},
        {SchemeColor(18), PS_SOLID, boldI}, {w9, PS_SOLID, boldI}, {SchemeColor(12), PS_SOLID, boldI},
        {SchemeColor(13), PS_SOLID, 1}, {SchemeColor(14), PS_SOLID, 1}, {SchemeColor(15), PS_SOLID, 1},
        {SchemeColor(16), PS_SOLID, 1}, {w3, PS_SOLID, 1},     {w6, PS_SOLID, 1},         {w5, PS_SOLID, 1},
        {SchemeColor(22), PS_SOLID, 1}, {SchemeColor(23), PS_SOLID, 1}, {RGB(135, 47, 46), PS_SOLID, 1}};
    for (int i = 0; i < kSchemePens; ++i) pens_[i].CreatePen(pens[i].style, pens[i].width, pens[i].colour);

    const COLORREF brushes[kSchemeBrushes] = {w3,  w4,  w3, w5, w6, w10, w0, gray, RGB(255, 0, 0), RGB(0, 128, 0),
                                              shifted, RGB(192, 192, 192), w1};
    for (int i = 0; i < kSchemeBrushes; ++i) brushes_[i].CreateSolidBrush(brushes[i]);

    auto makeFont = [](plat::Font& f, const std::string& face, int height, int weight, bool fixedFace) {
        const BYTE charset =
            !fixedFace && plat::EqualsNoCase(face, "System") ? ANSI_CHARSET : DEFAULT_CHARSET;
        f.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     ANTIALIASED_QUALITY, DEFAULT_PITCH, face);
    };
    auto fromSetting = [&](plat::Font& f, int setting, int weight) {
        const int i = setting - 1;
        makeFont(f, g_FontName[i], g_FontSize[i], weight < 0 ? g_FontWeight[i] : weight, false);
    };
    const int gridSetting = g_BigFontGrid ? 7 : 1;
    fromSetting(fonts_[0], gridSetting, -1);
    fromSetting(fonts_[1], 2, -1);
    fromSetting(fonts_[2], 2, 600);
    fromSetting(fonts_[3], 4, -1);
    fromSetting(fonts_[4], 5, -1);
    fromSetting(fonts_[5], 5, 600);
    makeFont(fonts_[6], "宋体", 12, 400, true);
    fromSetting(fonts_[7], 6, -1);
    makeFont(fonts_[8], "楷体_GB2312", 21, 700, true);
    makeFont(fonts_[9], "Arial", 21, 700, true);
    makeFont(fonts_[10], "Arial", 20, 700, true);
    makeFont(fonts_[11], "Arial", -25, 700, true);
    makeFont(fonts_[12], "Arial", 15, 400, true);
    makeFont(fonts_[13], "Arial", 14, 400, true);
}

void DrawHelper::DeleteSchemeObjects() {
    for (int i = 0; i < kSchemePens; ++i) pens_[i].DeleteObject();
    for (int i = 0; i < kSchemeBrushes; ++i) brushes_[i].DeleteObject();
    for (plat::Font& f : fonts_) f.DeleteObject();
}

void DrawHelper::OnSchemeChanged() {
    DeleteSchemeObjects();
    RebuildSchemeObjects();
}

const plat::Pen* DrawHelper::Pen(int index) const { return index >= 0 && index < kPens ? &pens_[index] : nullptr; }
const plat::Brush* DrawHelper::Brush(int index) const {
    return index >= 0 && index < kBrushes ? &brushes_[index] : nullptr;
}
const plat::Font* DrawHelper::Font(int index) const {
    return index >= 0 && index < kFonts ? &fonts_[index] : nullptr;
}
COLORREF DrawHelper::SchemeColorAt(int index) const {
    return index >= 0 && index < kSchemeColors ? schemeColors_[index] : 0;
}

plat::Pen* DrawHelper::SelectPen(plat::Dc* dc, int index) {
    if (dc == nullptr || index < 0 || index >= kPens) return nullptr;
    return dc->SelectObject(&pens_[index]);
}
void DrawHelper::RestorePen(plat::Dc* dc, plat::Pen* old) {
    if (dc && old) dc->SelectObject(old);
}
plat::Brush* DrawHelper::SelectBrush(plat::Dc* dc, int index) {
    if (dc == nullptr || index < 0 || index >= kBrushes) return nullptr;
    return dc->SelectObject(&brushes_[index]);
}
void DrawHelper::RestoreBrush(plat::Dc* dc, plat::Brush* old) {
    if (dc && old) dc->SelectObject(old);
}
plat::Font* DrawHelper::SelectFont(plat::Dc* dc, int index) {
    if (dc == nullptr || index < 0 || index >= kFonts) return nullptr;
    return dc->SelectObject(&fonts_[index]);
}
void DrawHelper::RestoreFont(plat::Dc* dc, plat::Font* old) {
    if (dc && old) dc->SelectObject(old);
}

// ---- Lines and rectangles ------------------------------------------------------------

void DrawHelper::DrawLine(plat::Dc* dc, int x1, int y1, int x2, int y2) {
    if (dc == nullptr) return;
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

void DrawHelper::DrawColorLine(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF colour, int penStyle,
                               int width) {
    if (dc) DrawPenLine(*dc, x1, y1, x2, y2, colour, penStyle, width);
}

void DrawHelper::DrawDottedLine(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF colour, int step) {
    if (dc == nullptr) return;
    if (step < 1) step = 1;  // a step of 0 would never advance
    if (x1 != x2 && y1 != y2) {
        plat::Pen* old = SelectPen(dc, 1);
        DrawLine(dc, x1, y1, x2, y2);
        RestorePen(dc, old);
        return;
    }
    if (y1 == y2) {
        const int lo = std::min(x1, x2), hi = std::max(x1, x2);
        for (long long x = lo; x < hi; x += step) dc->SetPixel(static_cast<int>(x), y1, colour);
    } else {
        const int lo = std::min(y1, y2), hi = std::max(y1, y2);
        for (long long y = lo; y < hi; y += step) dc->SetPixel(x1, static_cast<int>(y), colour);
    }
}

void DrawHelper::DrawBox(plat::Dc* dc, int left, int top, int right, int bottom) {
    if (dc == nullptr) return;
    const plat::Point pts[5] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    dc->Polyline(pts, 5);
}

void DrawHelper::DrawBoxRect(plat::Dc* dc, const plat::Rect* r) {
    if (r) DrawBox(dc, r->left, r->top, r->right, r->bottom);
}

void DrawHelper::DrawColorBox(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour,
                              int penStyle, int width) {
    if (dc == nullptr) return;
    plat::Pen pen(penStyle, width, colour);
    plat::Pen* old = dc->SelectObject(&pen);
    DrawBox(dc, left, top, right, bottom);
    if (old) dc->SelectObject(old);
}

void DrawHelper::DrawColorBoxRect(plat::Dc* dc, const plat::Rect* r, COLORREF colour, int penStyle, int width) {
    if (r) DrawColorBox(dc, r->left, r->top, r->right, r->bottom, colour, penStyle, width);
}

void DrawHelper::DrawDottedBox(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour, int step) {
    DrawDottedLine(dc, left, top, right, top, colour, step);
    DrawDottedLine(dc, right, top, right, bottom, colour, step);
    DrawDottedLine(dc, right, bottom, left, bottom, colour, step);
    DrawDottedLine(dc, left, bottom, left, top, colour, step);
}

void DrawHelper::DrawDottedBoxRect(plat::Dc* dc, const plat::Rect* r, COLORREF colour, int step) {
    if (r) DrawDottedBox(dc, r->left, r->top, r->right, r->bottom, colour, step);
}

void DrawHelper::FillBar(plat::Dc* dc, int left, int top, int right, int bottom, int brushIndex) {
    if (dc == nullptr || brushIndex < 0 || brushIndex >= kBrushes) return;
    // Bodies of falling bars come with the larger y first.
    if (top > bottom) std::swap(top, bottom);
    const int r = right + 1;
    if (std::abs(r - left) <= 2) {
        COLORREF c;
        if (brushIndex < kSchemeColors)
            c = schemeColors_[brushIndex];
        else if (brushIndex >= kSchemeBrushes)
            c = kPalette[brushIndex - kSchemeBrushes];
        else
            c = brushes_[brushIndex].GetLogBrush().color;  // 11 and 12 have no scheme colour: their brush's
        DrawColorLine(dc, (left + r) / 2, top, (left + r) / 2, bottom, c, PS_SOLID, 1);
        return;
    }
    const plat::Rect fill{left, top, r, top == bottom ? bottom + 1 : bottom};
    dc->FillRect(fill, &brushes_[brushIndex]);
}

void DrawHelper::FillBarRect(plat::Dc* dc, const plat::Rect* r, int brushIndex) {
    if (r) FillBar(dc, r->left, r->top, r->right, r->bottom, brushIndex);
}

void DrawHelper::FillSolid(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour) {
    if (dc) dc->FillSolidRect(plat::Rect{left, top, right, bottom}, colour);
}

void DrawHelper::DrawCircle(plat::Dc* dc, int cx, int cy, const COLORREF* fill, int radius) {
    if (dc == nullptr) return;
    dc->Ellipse(cx - radius, cy - radius, cx + radius, cy + radius);
    if (fill == nullptr) return;
    // Regions are in device coordinates.
    const plat::Point tl = dc->LPtoDP(plat::Point{cx - radius, cy - radius});
    const plat::Point br = dc->LPtoDP(plat::Point{cx + radius, cy + radius});
    plat::Region rgn;
    rgn.CreateEllipticRgn(tl.x, tl.y, br.x, br.y);
    plat::Brush brush(*fill);
    dc->FillRgn(rgn, &brush);
}

void DrawHelper::DrawXMark(plat::Dc* dc, int cx, int cy, int half) {
    DrawLine(dc, cx - half, cy - half, cx + half, cy + half);
    DrawLine(dc, cx + half, cy - half, cx - half, cy + half);
}

void DrawHelper::DrawLabelBox(plat::Dc* dc, int left, int top, int right, int bottom, const char* text,
                              int brushIndex) {
    if (dc == nullptr) return;
    const plat::Rect r{left, top, right, bottom};
    FillBarRect(dc, &r, brushIndex);
    DrawBoxRect(dc, &r);
    TextOutRightStr(dc, left + 1, top, SchemeColor(9), 0, text ? text : "");
}

namespace {

// One test of the parametric clip; false when the segment lies outside.
bool ClipLineParam(double p, double q, double& tEnter, double& tLeave) {
    if (p < 0) {
        const double r = q / p;
        if (r > tLeave) return false;
        if (r > tEnter) tEnter = r;
    } else if (p == 0) {
        if (q < 0) return false;
    } else {
        const double r = q / p;
        if (r < tEnter) return false;
        if (r < tLeave) tLeave = r;
    }
    return true;
}

}  // namespace

void DrawHelper::DrawClippedLine(plat::Dc* dc, int x1, int y1, int x2, int y2, int clipLeft, int clipTop,
                                 int clipRight, int clipBottom, COLORREF colour, int rop, int penStyle, int width) {
    if (dc == nullptr) return;
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    double tEnter = 0, tLeave = 1;
    if (!ClipLineParam(-dx, static_cast<double>(x1) - clipLeft, tEnter, tLeave)) return;
    if (!ClipLineParam(dx, static_cast<double>(clipRight) - x1, tEnter, tLeave)) return;
    if (!ClipLineParam(-dy, static_cast<double>(y1) - clipTop, tEnter, tLeave)) return;
    if (!ClipLineParam(dy, static_cast<double>(clipBottom) - y1, tEnter, tLeave)) return;
    int ex = x2, ey = y2, sx = x1, sy = y1;
    if (tLeave < 1) {
        ex = static_cast<int>(x1 + dx * tLeave);
        ey = static_cast<int>(y1 + dy * tLeave);
    }
    if (tEnter > 0) {
        sx = static_cast<int>(x1 + dx * tEnter);
        sy = static_cast<int>(y1 + dy * tEnter);
    }
    if (rop == R2_XORPEN) {
        const int oldRop = dc->SetROP2(R2_XORPEN);
        DrawColorLine(dc, sx, sy, ex, ey, colour ^ SchemeColor(0), penStyle, width);
        dc->SetROP2(oldRop);
    } else {
        DrawColorLine(dc, sx, sy, ex, ey, colour, penStyle, width);
    }
}

void DrawHelper::DrawShadedBar(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour,
                               BOOL across, BOOL outlineOnly) {
    if (dc == nullptr || bottom - top < 1 || right - left < 1) return;
    if (outlineOnly) {
        DrawColorLine(dc, left, top, right, top, colour, PS_SOLID, 1);
        DrawColorLine(dc, right, top, right, bottom, colour, PS_SOLID, 1);
        DrawColorLine(dc, right, bottom, left, bottom, colour, PS_SOLID, 1);
        DrawColorLine(dc, left, bottom, left, top, colour, PS_SOLID, 1);
        return;
    }
    const int lo[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    const int hi[3] = {std::max(lo[0], 224), std::max(lo[1], 224), std::max(lo[2], 224)};
    const int n = across ? right - left : bottom - top;
    const float third = static_cast<float>(n) * 0.33333334f;
    const double halfPi = 1.5707963267948966;
    for (int i = 0; i < n; ++i) {
        int ch[3];
        for (int k = 0; k < 3; ++k) {
            double v;
            if (i <= third) {
                const double t = 1.0 - std::sin(halfPi - i * halfPi / third);
                v = lo[k] + (hi[k] - lo[k]) * t;
            } else {
                const double s = std::sin((i - third) * halfPi / third * 0.5);
                v = hi[k] - (hi[k] - lo[k]) * s;
            }
            ch[k] = static_cast<int>(v);
        }
        const COLORREF c = RGB(static_cast<unsigned>(ch[0]), static_cast<unsigned>(ch[1]), static_cast<unsigned>(ch[2]));
        if (across) {
            DrawColorLine(dc, left + i, top, left + i, bottom, c, PS_SOLID, 1);
            DrawColorLine(dc, left + i, bottom, left + i, top, c, PS_SOLID, 1);
        } else {
            DrawColorLine(dc, left, top + i, right, top + i, c, PS_SOLID, 1);
            DrawColorLine(dc, right, top + i, left, top + i, c, PS_SOLID, 1);
        }
    }
}

plat::Size DrawHelper::DrawMark(plat::Dc* dc, int x, int y, int mark, COLORREF colour) {
    if (dc == nullptr || mark == 0) return {};
    if (mark == 7) return TextOutStr(dc, x, y, colour, "T");
    plat::Pen pen(PS_SOLID, 1, colour);
    plat::Brush brush(colour);
    plat::Pen* oldPen = dc->SelectObject(&pen);
    plat::Brush* oldBrush = dc->SelectObject(&brush);
    if (mark >= 1 && mark <= 3) {
        dc->Ellipse(x, y + 1, x + 7, y + 8);  // a dot
    } else if (mark >= 4 && mark <= 6) {
        const plat::Point tri[3] = {{x + 3, y + 1}, {x + 6, y + 7}, {x, y + 7}};  // a triangle
        dc->Polygon(tri, 3);
    } else {
        dc->Rectangle(x + 1, y + 2, x + 6, y + 7);  // a square
    }
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
    return plat::Size{8, 8};
}

// ---- Text ---------------------------------------------------------------------------------

plat::Size DrawHelper::TextOutStr(plat::Dc* dc, int x, int y, COLORREF colour, std::string_view text) {
    if (dc == nullptr) return {};
    std::string t(text);
    BoundDrawText(t);
    dc->SetTextColor(colour);
    dc->TextOut(x, y, t);
    return dc->GetTextExtentPoint32(t);
}

plat::Size DrawHelper::TextOutRightStr(plat::Dc* dc, int x, int y, COLORREF colour, int width,
                                       std::string_view text) {
    if (dc == nullptr) return {};
    std::string t(TrimUnlessNegative(text));
    BoundDrawText(t);
    const plat::Size ext = dc->GetTextExtentPoint32(t);
    const int sx = width > 0 ? x + width - ext.cx : x;
    dc->SetTextColor(colour);
    dc->TextOut(sx, y, t);
    return ext;
}

plat::Size DrawHelper::DrawTextStr(plat::Dc* dc, plat::Rect rect, COLORREF colour, UINT dtFormat,
                                   std::string_view text) {
    if (dc == nullptr) return {};
    std::string t(TrimUnlessNegative(text));
    BoundDrawText(t);
    dc->SetTextColor(colour);
    dc->DrawText(t, &rect, dtFormat);
    return dc->GetTextExtentPoint32(t);
}

plat::Size DrawHelper::TextOutFixedPitchStr(plat::Dc* dc, int x, int y, COLORREF colour, std::string_view text) {
    if (dc == nullptr) return {};
    std::string t(text);
    BoundDrawText(t);
    dc->SetTextColor(colour);
    const plat::Size cell = dc->GetTextExtentPoint32("笔");
    int offset = 0;
    std::string_view rest(t);
    for (;;) {
        const std::size_t blank = rest.find(' ');
        const std::string_view piece = blank == std::string_view::npos ? rest : rest.substr(0, blank + 1);
        dc->TextOut(x + offset, y, piece);
        offset += static_cast<int>((static_cast<long long>(cell.cx) * static_cast<long long>(GbkBytes(piece))) / 2);
        if (blank == std::string_view::npos) break;
        rest.remove_prefix(blank + 1);
    }
    return plat::Size{offset, cell.cy};
}

plat::Size DrawHelper::TextOutFmt(plat::Dc* dc, int x, int y, COLORREF colour, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string t = FormatDrawTextV(fmt, args);
    va_end(args);
    return TextOutStr(dc, x, y, colour, t);
}

plat::Size DrawHelper::TextOutRightFmt(plat::Dc* dc, int x, int y, COLORREF colour, int width, const char* fmt,
                                       ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string t = FormatDrawTextV(fmt, args);
    va_end(args);
    return TextOutRightStr(dc, x, y, colour, width, t);
}

plat::Size DrawHelper::DrawTextFmt(plat::Dc* dc, plat::Rect rect, COLORREF colour, UINT dtFormat, const char* fmt,
                                   ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string t = FormatDrawTextV(fmt, args);
    va_end(args);
    return DrawTextStr(dc, rect, colour, dtFormat, t);
}

plat::Size DrawHelper::TextOutFixedPitchFmt(plat::Dc* dc, int x, int y, COLORREF colour, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string t = FormatDrawTextV(fmt, args);
    va_end(args);
    return TextOutFixedPitchStr(dc, x, y, colour, t);
}

plat::Size DrawHelper::DrawWrappedTextFmt(plat::Dc* dc, int x, int y, COLORREF colour, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string t = FormatDrawTextV(fmt, args);
    va_end(args);
    return TextOutFixedPitchStr(dc, x, y, colour, t);
}

plat::Size DrawHelper::TextOutVolume(plat::Dc* dc, int x, int y, int colourKind, int width, unsigned volume) {
    const int word = colourKind == 0 ? 3 : colourKind == 1 ? 6 : 18;
    return TextOutRightStr(dc, x, y, SchemeColor(word), width, FormatVolume(volume));
}

plat::Size DrawHelper::TextOutFloat(plat::Dc* dc, int x, int y, COLORREF colour, float value, int decimals,
                                    int width, int mode) {
    const char* fmt;
    switch (decimals) {
        case 0: fmt = "%9.0f"; break;
        case 1: fmt = "%9.1f"; break;
        case 3: fmt = "%9.3f"; break;
        case 4: fmt = "%9.4f"; break;
        case 5: fmt = "%9.5f"; break;
        default: fmt = mode >= 1 && value > 100 ? "%9.1f" : "%9.2f"; break;
    }
    char buf[100];
    std::snprintf(buf, sizeof buf, fmt, static_cast<double>(value));
    DecorateNumberText(mode, static_cast<double>(value) > 0.0001, buf, sizeof buf);
    // The decorated text holds "%%" meant for a format; draw it as the one sign it stands for.
    std::string text;
    for (const char* p = buf; *p; ++p) {
        text += *p;
        if (p[0] == '%' && p[1] == '%') ++p;
    }
    return TextOutRightStr(dc, x, y, colour, width, text);
}

plat::Size DrawHelper::TextOutPriceColored(plat::Dc* dc, int x, int y, float value, float reference, int decimals,
                                           int width, int mode) {
    const double v = value, r = reference;
    const int word = v > r + 0.0003 ? 3 : v < r - 0.0003 ? 6 : 5;
    return TextOutFloat(dc, x, y, SchemeColor(word), value, decimals, width, mode);
}

// ---- Window frame -------------------------------------------------------------------------

void PaintWindowFrame(plat::Window* window, COLORREF colour) {
    if (window == nullptr || !window->IsWindow()) return;
    plat::Dc* dc = window->GetWindowDC();
    if (dc == nullptr) return;
    const plat::Rect wr = window->GetWindowRect();
    const plat::Rect whole{0, 0, wr.Width(), wr.Height()};
    const plat::Point off = window->ClientOffset();
    const plat::Rect client = window->GetClientRect();
    const int saved = dc->SaveDC();
    dc->ExcludeClipRect(off.x, off.y, off.x + client.Width(), off.y + client.Height());
    dc->FillSolidRect(whole, colour);
    dc->RestoreDC(saved);
    window->ReleaseDC(dc);
}
