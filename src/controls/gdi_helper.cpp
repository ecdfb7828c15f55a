/*
 * Does the colour arithmetic and GDI drawing of skinned controls and reads numbers out of skin
 * text. Lightening, darkening, blending and the banded gradient rest on one rounding
 * multiply-divide. The overloads that take a resource id load the bitmap and hand it to the
 * pointer overloads, which hold the null checks and do the work. Both transparent blits prepare an
 * image and meet in one masked copy. A skin number is first found as a line of text, then
 * converted. The class keeps one piece of state, the smooth gradient function; while it is null
 * the banded fill runs instead.
 */
#include "controls/gdi_helper.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/message_box.h"
#include "platform/sysmetrics.h"

// Built during static initialisation. The constructor stores a function pointer and nothing more,
// so it needs no other global to be ready.
GdiHelper g_GdiHelper;

// Works on magnitudes and puts the sign back at the end, because adding half the divisor rounds
// correctly only for positive numbers: 5 * 1 / 2 gives (5 + 1) / 2 = 3, and -5 * 1 / 2 gives -3.
// The product is 64-bit, so it cannot overflow. A quotient outside int also returns -1, which a
// caller cannot tell from a true result of -1.
int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t p = static_cast<std::int64_t>(a) * b;
    const std::int64_t ac = c < 0 ? -static_cast<std::int64_t>(c) : c;
    const std::int64_t ap = p < 0 ? -p : p;
    std::int64_t q = (ap + ac / 2) / ac;
    if ((p < 0) != (c < 0)) q = -q;
    if (q > INT_MAX || q < INT_MIN) return -1;
    return static_cast<int>(q);
}

namespace {

// f is a plain function pointer, so the lambdas passed in cannot capture; the amount reaches them
// through arg.
COLORREF PerChannel(COLORREF c, int (*f)(int ch, int arg), int arg) {
    return RGB(static_cast<unsigned>(f(GetRValue(c), arg)) & 0xFF, static_cast<unsigned>(f(GetGValue(c), arg)) & 0xFF,
               static_cast<unsigned>(f(GetBValue(c), arg)) & 0xFF);
}

bool SmoothGradient(plat::Dc& dc, const plat::Rect& r, COLORREF from, COLORREF to, bool horizontal) {
    return dc.GradientFillRect(r, from, to, horizontal);
}

}  // namespace

// Moves each channel towards 255 by amount/255 of the remaining distance: channel 100 with amount
// 128 gives 100 + 78 = 178. Amount 0 changes nothing and 255 gives white.
COLORREF LightenColor(int amount, COLORREF c) {
    return PerChannel(c, [](int ch, int a) { return ch + MulDiv(255 - ch, a, 255); }, amount);
}

// Scales each channel towards 0: channel 100 with amount 128 gives 100 * 127 / 255, rounded to 50.
// Amount 255 gives black.
COLORREF DarkenColor(int amount, COLORREF c) {
    return PerChannel(c, [](int ch, int a) { return MulDiv(ch, 255 - a, 255); }, amount);
}

// The unweighted mean, truncated: (10, 10, 12) sums to 32 and gives 10. Three channels sum to at
// most 765, so the result fits 8 bits without a mask.
COLORREF GrayColor(COLORREF c) {
    const unsigned g = (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3u;
    return RGB(g, g, g);
}

COLORREF BlendColors(COLORREF a, int percentA, COLORREF b) {
    auto mix = [percentA](int ca, int cb) {
        return static_cast<unsigned>(MulDiv(100 - percentA, cb, 100) + MulDiv(percentA, ca, 100)) & 0xFF;
    };
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

// The minor number is tested only where it decides the kind. Outside the NT family, whatever is
// not matched from major 4 upwards falls to 2; inside it, unmatched versions such as 5.2 fall to
// 1.
int WindowsVersionKindOf(bool ntFamily, int major, int minor) {
    if (!ntFamily) {
        if (major < 4) return 0;
        if (major == 4 && minor == 10) return 3;
        if (major == 4 && minor == 90) return 4;
        return 2;
    }
    if (major == 4) return 5;
    if (major == 5 && minor == 0) return 6;
    if (major == 5 && minor == 1) return 7;
    return 1;
}

int GetWindowsVersionKind() { return WindowsVersionKindOf(true, 6, 1); }

void ShowLastError() {
    // Read errno before anything else, since the library calls below may change it.
    const int code = errno;
    if (code == 0) return;
    const char* text = std::strerror(code);
    char buf[128];
    if (text == nullptr || *text == '\0') {
        // text may point into buf from here on, so buf is declared at function level and outlives
        // the message box call.
        std::snprintf(buf, sizeof buf, "Error message 0x%lx not found", static_cast<unsigned long>(code));
        text = buf;
    }
    ShowMessage(nullptr, text, mbox::kIconInformation);
}

void DrawPenLine(plat::Dc& dc, int x1, int y1, int x2, int y2, COLORREF colour, int penStyle, int width) {
    plat::Pen pen(penStyle, width, colour);
    plat::Pen* old = dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    // The pen is a local. It has to leave the DC before it is destroyed at the end of this
    // function.
    if (old) dc.SelectObject(old);
}

// Band colours run from `from` at offset 0 to `to` at offset n, the start of the last full band.
// An extent of 20 gives n = 16 and bands at 0, 4, 8, 12 and 16. An extent of 22 gives n = 18, the
// bands still end at 20, and the last 2 pixels show the `to` fill laid down first. Below 4 pixels
// that fill is all there is.
void FillBandedGradient(plat::Dc& dc, const plat::Rect& r, COLORREF from, COLORREF to, bool horizontal) {
    dc.FillSolidRect(r, to);
    const int n = (horizontal ? r.Width() : r.Height()) - 4;
    if (n < 0) return;
    // t - f may be negative: from 200 to 100 with n = 16 and i = 4 gives 200 - 25 = 175. As i
    // stays within 0..n, the result lies between the two ends and the mask never alters it.
    auto ch = [n](int f, int t, int i) {
        // A single band (n = 0) takes the from colour.
        const int d = n == 0 ? 0 : MulDiv(t - f, i, n);
        return static_cast<unsigned>(f + d) & 0xFF;
    };
    for (int i = 0; i <= n; i += 4) {
        const COLORREF c = RGB(ch(GetRValue(from), GetRValue(to), i), ch(GetGValue(from), GetGValue(to), i),
                               ch(GetBValue(from), GetBValue(to), i));
        const plat::Rect band = horizontal ? plat::Rect{r.left + i, r.top, r.left + i + 4, r.bottom}
                                           : plat::Rect{r.left, r.top + i, r.right, r.top + i + 4};
        dc.FillSolidRect(band, c);
    }
}

GdiHelper::GdiHelper() : gradientFill_(&SmoothGradient) {}

GdiHelper::~GdiHelper() = default;

// The stored function decides the path on each call, so a change through SetGradientFillEntry
// takes effect with the next fill.
void GdiHelper::GradientFillRect(plat::Dc* dc, const plat::Rect* r, COLORREF from, COLORREF to, BOOL horizontal) {
    if (dc == nullptr || r == nullptr) return;
    if (gradientFill_ != nullptr) {
        gradientFill_(*dc, *r, from, to, horizontal != 0);
        return;
    }
    // FillSolidRect leaves the background colour set, as the system's does; keep the caller's.
    const COLORREF bk = dc->GetBkColor();
    FillBandedGradient(*dc, *r, from, to, horizontal != 0);
    dc->SetBkColor(bk);
}

void GdiHelper::DrawGradientCaption(plat::Dc* dc, plat::Rect rect, const char* text, COLORREF from, COLORREF to,
                                    COLORREF textColour) {
    if (dc == nullptr) return;
    // The gradient covers the whole rectangle, so it has to come before the text.
    GradientFillRect(dc, &rect, from, to, FALSE);
    plat::Font font;
    font.CreateFont(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, DEFAULT_PITCH, "宋体");
    plat::Font* old = dc->SelectObject(&font);
    dc->SetTextColor(textColour);
    dc->DrawText(text ? text : "", &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old) dc->SelectObject(old);
}

void GdiHelper::DrawRoundLabel(plat::Dc* dc, int left, int top, int right, int bottom, const char* text,
                               BOOL highlighted, COLORREF textColour) {
    if (dc == nullptr) return;
    plat::Font font;
    font.CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, DEFAULT_PITCH, "Arial");
    // Only the value 1 highlights; another non-zero BOOL gets the button face. DrawRoundButton
    // therefore reduces its flag to 1 or 0 before calling.
    plat::Brush brush(highlighted == 1 ? RGB(244, 199, 94) : plat::GetSysColor(COLOR_BTNFACE));
    plat::Pen pen(PS_SOLID, 1, RGB(0, 45, 45));
    plat::Font* oldFont = dc->SelectObject(&font);
    plat::Brush* oldBrush = dc->SelectObject(&brush);
    plat::Pen* oldPen = dc->SelectObject(&pen);
    dc->SetTextColor(textColour);
    // Fills with the selected brush and outlines with the selected pen, so both must be in the DC
    // by now. The text follows because the fill would cover it.
    dc->RoundRect(left, top, right, bottom, 4, 4);
    plat::Rect r{left, top, right, bottom};
    // Without DT_VCENTER the text is centred across the width only and sits at the top of the
    // rectangle.
    dc->DrawText(text ? text : "", &r, DT_CENTER);
    // Font, brush and pen are locals, so the DC gets its earlier objects back before they are
    // destroyed.
    if (oldBrush) dc->SelectObject(oldBrush);
    if (oldPen) dc->SelectObject(oldPen);
    if (oldFont) dc->SelectObject(oldFont);
}

void GdiHelper::DrawRoundButton(plat::Dc* dc, const plat::Rect& rect, const char* label, BOOL pressed,
                                COLORREF textColour) {
    if (dc == nullptr) return;
    // DrawRoundLabel leaves the background mode to its caller. Transparent mode keeps the text
    // from painting a box over the button fill, and the earlier mode goes back afterwards.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    g_GdiHelper.DrawRoundLabel(dc, rect.left, rect.top, rect.right, rect.bottom, label, pressed ? 1 : 0, textColour);
    dc->SetBkMode(oldMode);
}

void FillFrameBorder(plat::Window* window, COLORREF colour) {
    if (window == nullptr || !window->IsWindow()) return;
    const plat::Rect wr = window->GetWindowRect();
    if (wr.Width() <= 0 || wr.Height() <= 0) return;
    const plat::Point c = window->ClientOffset();
    const plat::Rect client = window->GetClientRect();
    // The client rectangle moved into window coordinates, the system the window DC draws in. With
    // a client offset of (4, 24) and a 100 x 50 client area this is (4, 24, 104, 74).
    plat::Rect inner{c.x, c.y, c.x + client.Width(), c.y + client.Height()};
    plat::Bitmap off(wr.Width(), wr.Height());
    plat::Dc mem(off);
    mem.FillSolidRect(plat::Rect{0, 0, wr.Width(), wr.Height()}, colour);
    plat::Dc* dc = window->GetWindowDC();
    if (dc == nullptr) return;
    // Must precede the copy: the bitmap is as large as the whole window, and only this clip keeps
    // the colour off the client area.
    dc->ExcludeClipRect(inner);
    dc->BitBlt(0, 0, wr.Width(), wr.Height(), &mem, 0, 0, SRCCOPY);
    window->ReleaseDC(dc);
}

void GdiHelper::DrawColorLine(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF colour, int penStyle,
                              int width) {
    if (dc) DrawPenLine(*dc, x1, y1, x2, y2, colour, penStyle, width);
}

// ---- Bitmaps ------------------------------------------------------------------

plat::Size GdiHelper::GetBitmapSize(const plat::Bitmap* bmp) {
    if (bmp == nullptr || bmp->IsNull()) return {};
    return bmp->GetSize();
}

plat::Size GdiHelper::GetBitmapSize(const plat::ResId& id) {
    // Callers ask only for bitmaps the skin library holds; a missing one reads as
    // (0, 0) rather than ending the program.
    if (id.IsNull()) return {};
    // The bitmap is loaded for this one question and released on return, so repeated calls load it
    // again.
    const plat::Bitmap bmp = plat::LoadBitmapResource(id);
    return GetBitmapSize(&bmp);
}

plat::Size GdiHelper::DrawBitmap(plat::Dc* dc, const plat::ResId& id, int x, int y, int width, int height) {
    if (id.IsNull()) return {};
    const plat::Bitmap bmp = plat::LoadBitmapResource(id);
    return DrawBitmap(dc, &bmp, x, y, width, height);
}

plat::Size GdiHelper::DrawBitmap(plat::Dc* dc, const plat::Bitmap* bmp, int x, int y, int width, int height) {
    if (dc == nullptr || bmp == nullptr || bmp->IsNull()) return {};
    if (width == 0 && height == 0) {
        dc->DrawBitmap(x, y, *bmp, SRCCOPY);
        return bmp->GetSize();
    }
    // Reached when at least one size is given. The other is not scaled in proportion: a 40 x 20
    // bitmap drawn with width 80 and height 0 comes out 80 x 20.
    const int w = width != 0 ? width : bmp->Width();
    const int h = height != 0 ? height : bmp->Height();
    dc->StretchBitmap(x, y, w, h, *bmp, SRCCOPY);
    return plat::Size{w, h};
}

namespace {

// The masked copy shared by both transparent blits: `image` is a work copy of
// imageW x imageH; mask covers maskW x maskH of it.
void MaskedBlit(plat::Dc& target, int x, int y, int width, int height, plat::Bitmap& image, int imageW, int imageH,
                int maskW, int maskH, COLORREF transparent, bool stretch) {
    // Needs the image in a DC of its own, because the steps below write into it: its transparent
    // pixels end up black.
    plat::Dc copyDc(image);
    plat::Bitmap mask;
    if (!mask.CreateMonochrome(maskW, maskH)) return;
    plat::Dc maskDc(mask);
    // Transparent pixels become 1 in the mask.
    copyDc.SetBkColor(transparent);
    maskDc.BitBlt(0, 0, maskW, maskH, &copyDc, 0, 0, SRCCOPY);
    // And black in the copy.
    copyDc.SetBkColor(RGB(0, 0, 0));
    copyDc.SetTextColor(RGB(255, 255, 255));
    copyDc.BitBlt(0, 0, maskW, maskH, &maskDc, 0, 0, SRCAND);
    // The mask's conversion takes the target's text colour for 0 bits and its
    // background for 1 bits: they must be black and white whatever the caller set.
    const COLORREF oldText = target.SetTextColor(RGB(0, 0, 0));
    const COLORREF oldBk = target.SetBkColor(RGB(255, 255, 255));
    // AND has to come before OR. For an opaque pixel the mask is black, so AND clears the target
    // and OR lays in the image colour. For a transparent pixel the mask is white, so AND keeps the
    // target and OR with the blackened copy changes nothing.
    if (stretch) {
        target.StretchBlt(x, y, width, height, &maskDc, 0, 0, imageW, imageH, SRCAND);
        target.StretchBlt(x, y, width, height, &copyDc, 0, 0, imageW, imageH, SRCPAINT);
    } else {
        target.BitBlt(x, y, width, height, &maskDc, 0, 0, SRCAND);
        target.BitBlt(x, y, width, height, &copyDc, 0, 0, SRCPAINT);
    }
    target.SetTextColor(oldText);
    target.SetBkColor(oldBk);
}

}  // namespace

void GdiHelper::DrawTransparentBitmap(plat::Dc* dc, int x, int y, int width, int height, int maskWidth,
                                      int maskHeight, COLORREF transparent, const plat::Bitmap* bmp) {
    // A monochrome bitmap draws nothing here, just like a null one.
    if (dc == nullptr || bmp == nullptr || bmp->IsNull() || bmp->IsMonochrome()) return;
    plat::Bitmap image = *bmp;
    // A mask smaller than the image would paint the uncovered part black.
    const int mw = std::max(maskWidth, image.Width());
    const int mh = std::max(maskHeight, image.Height());
    MaskedBlit(*dc, x, y, width, height, image, image.Width(), image.Height(), mw, mh, transparent, true);
}

void GdiHelper::DrawTransparentFromDC(plat::Dc* target, int x, int y, int width, int height,
                                      const plat::Dc* source, int sourceWidth, int sourceHeight,
                                      COLORREF transparent) {
    if (target == nullptr || source == nullptr || sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 ||
        height <= 0)
        return;
    plat::Bitmap image(sourceWidth, sourceHeight);
    {
        // The inner block ends this DC before MaskedBlit opens its own on the same bitmap; GDI
        // lets a bitmap be selected into only one memory DC at a time.
        plat::Dc imageDc(image);
        imageDc.BitBlt(0, 0, sourceWidth, sourceHeight, source, 0, 0, SRCCOPY);
    }
    // Unstretched, the masked copy reads width x height pixels of the mask, so the mask spans the
    // larger of target and source in each direction: a 50 x 20 target with a 40 x 30 source gets a
    // 50 x 30 mask.
    MaskedBlit(*target, x, y, width, height, image, sourceWidth, sourceHeight, std::max(width, sourceWidth),
               std::max(height, sourceHeight), transparent, false);
}

// ---- Regions --------------------------------------------------------------------

plat::Size GdiHelper::CreateRegionFromBitmap(plat::Region* region, const plat::Bitmap* bmp, COLORREF transparent) {
    if (region == nullptr) return {};
    // The old region goes before the bitmap is checked, so a null bitmap leaves an empty region
    // and not the previous shape.
    region->DeleteObject();
    if (bmp == nullptr || bmp->IsNull()) {
        region->CreateRectRgn(0, 0, 0, 0);
        return {};
    }
    const int w = bmp->Width();
    const int h = bmp->Height();
    // Only the three colour bytes count; the high byte is dropped here and from each pixel
    // compared.
    const COLORREF key = transparent & 0x00FFFFFF;
    std::vector<plat::Rect> rects;
    // Each row is cut into runs of opaque pixels, one rectangle of height 1 per run. With K as the
    // key colour, row K K A A K A gives x ranges 2..4 and 5..6, right ends exclusive. A row ending
    // in key pixels leaves start equal to x and adds nothing.
    for (int y = 0; y < h; ++y) {
        int x = 0;
        while (x < w) {
            while (x < w && (bmp->GetPixel(x, y) & 0x00FFFFFF) == key) ++x;
            const int start = x;
            while (x < w && (bmp->GetPixel(x, y) & 0x00FFFFFF) != key) ++x;
            if (x > start) rects.push_back(plat::Rect{start, y, x, y + 1});
        }
    }
    if (rects.empty())
        region->CreateRectRgn(0, 0, 0, 0);
    else
        region->CreateFromRects(rects);
    return plat::Size{w, h};
}

plat::Size GdiHelper::CreateRegionFromBitmap(plat::Region* region, const plat::ResId& id, COLORREF transparent) {
    // The cast picks the bitmap overload, whose null path empties the region.
    if (id.IsNull()) return CreateRegionFromBitmap(region, static_cast<const plat::Bitmap*>(nullptr), transparent);
    const plat::Bitmap bmp = plat::LoadBitmapResource(id);
    return CreateRegionFromBitmap(region, &bmp, transparent);
}

// ---- Skin values ------------------------------------------------------------------

namespace {

// Explicit ASCII ranges keep the test independent of the locale and valid for negative char
// values.
bool IsKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsTrimChar(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

void GdiHelper::FindSkinLine(std::string_view text, const char* key, char* out, std::size_t outSize) {
    if (out == nullptr || outSize == 0) return;
    // Set first, so each early return below leaves an empty string.
    out[0] = '\0';
    if (key == nullptr || *key == '\0') return;
    std::string body(text);
    // Gives the last line an ending too, so a key on it is handled like the others.
    body += "\r\n";
    const std::string_view k(key);
    // The key must begin a line and end where the key does: a plain search would
    // take "X_1" out of "X_10" or out of the middle of another key.
    std::size_t pos = 0;
    std::size_t found = std::string::npos;
    while ((pos = body.find(k, pos)) != std::string::npos) {
        // Steps back over indentation, so an indented key still counts as beginning its line.
        std::size_t b = pos;
        while (b > 0 && (body[b - 1] == ' ' || body[b - 1] == '\t')) --b;
        const bool lineStart = b == 0 || body[b - 1] == '\n' || body[b - 1] == '\r';
        const std::size_t end = pos + k.size();
        const bool keyEnd = end >= body.size() || !IsKeyChar(body[end]);
        if (lineStart && keyEnd) {
            found = pos;
            break;
        }
        // Rejected matches move on by one character. Looking for "X_1", the text "X_10=7" fails on
        // the '0' after the key, and the search goes on to a later "X_1=". The first accepted line
        // wins over duplicates.
        ++pos;
    }
    if (found == std::string::npos) return;
    std::size_t start = found + k.size() + 1;  // exactly one separator
    if (start > body.size()) return;
    std::size_t stop = body.find('\n', start);
    if (stop == std::string::npos) stop = body.size();
    while (start < stop && IsTrimChar(body[start])) ++start;
    while (stop > start && IsTrimChar(body[stop - 1])) --stop;
    // The last term leaves room for the terminator; outSize 1 gives n = 0 and an empty string.
    const std::size_t n = std::min({stop - start, std::size_t{255}, outSize - 1});
    std::memcpy(out, body.data() + start, n);
    out[n] = '\0';
}

int GdiHelper::GetSkinValue(plat::ResModule module, const char* resourceName, const char* key, int index) {
    if (resourceName == nullptr || key == nullptr) return 0;
    if (!plat::HasResource(module, plat::ResId(resourceName), plat::RT_HTML)) return 0;
    const std::string text = plat::LoadTextResource(module, plat::ResId(resourceName), plat::RT_HTML);
    std::string lookup = key;
    // Key "W" with index 3 looks up "W_3"; a negative index looks up "W" itself.
    if (index >= 0) lookup += "_" + std::to_string(index);
    char value[256];
    FindSkinLine(text, lookup.c_str(), value, sizeof value);
    char* end = nullptr;
    // Hex keeps the low 32 bits, so 0xFFFFFFFF comes back as -1. strtoull would accept a sign
    // after the prefix, hence the check on the first digit.
    if (value[0] == '0' && value[1] == 'x') {
        const char* digits = value + 2;
        const unsigned long long v = std::strtoull(digits, &end, 16);
        if (end == digits || *digits == '-' || *digits == '+') return 0;
        return static_cast<int>(static_cast<std::uint32_t>(v));
    }
    // Decimal saturates where hex wraps: 3000000000 becomes INT_MAX. Conversion stops at the first
    // non-digit, so "12px" reads as 12, and an empty value leaves end at value and gives 0.
    const long long v = std::strtoll(value, &end, 10);
    if (end == value) return 0;
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
