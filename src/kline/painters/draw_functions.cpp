// The drawing functions a formula can put in a K-line pane: its own candles,
// bars between two prices, icons, texts and numbers at prices or at places of
// the pane, a band between two curves, bitmaps, a pane background and a box.
// Series k of bar b is element k·n + b of the line (n the chart's bar count);
// the constants of a drawing sit at fixed elements of the line.
//
// Every number a formula hands over (a text or icon number, a colour, a
// fraction) is converted only when it is finite and fits an int; otherwise it
// counts as missing, so a formula cannot make a painter misbehave.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/gdi_helper.h"
#include "core/formatting.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/painters/painter_frame.h"
#include "libs/calc/calc_records.h"
#include "platform/bitmap.h"
#include "res/chart_icons.h"

using namespace klinepaint;

namespace {

constexpr int kTextFont = 1;
// Half widths beyond this lie far outside any pane; keeping them here keeps
// x ± h inside the int range.
constexpr int kMaxHalfWidth = 1 << 20;
constexpr int kTextWord = 9;

// One output line of a drawing function at the visible bars.
struct FunctionLine {
    // Members initialise in declaration order, so vb is built from the unit before the body trims
    // its count; line and n must stay ahead of the checks that use them.
    FunctionLine(FXT_UNIT& u, int pane, int indicator, int output)
        : unit(u),
          pane(pane),
          indicator(indicator),
          line(OutputValues(u, pane, indicator, output)),
          n(u.barCount),
          vb(u) {
        // A line without values or without bars ends up with a null pointer and a zero count, so
        // both the bool test and a plain loop over the bars stop there.
        if (!line || n <= 0) {
            line = nullptr;
            vb.count = 0;
            return;
        }
        // Trims the visible bars to those the line has elements for: with n = 100, first = 90 and
        // 20 visible bars the count becomes 10, and with first = 120 the negative rest becomes 0.
        vb.count =
            static_cast<int>(std::clamp<std::int64_t>(std::min<std::int64_t>(vb.count, n - vb.first), 0, vb.count));
    }
    explicit operator bool() const { return line != nullptr; }
    // Series k at visible bar i.
    float S(int k, int i) const { return line[static_cast<std::size_t>(k) * n + vb.first + i]; }
    // Fixed element e (k·n + j or k·n − 1).
    float At(std::int64_t e) const { return e >= 0 && e <= 6LL * n ? line[e] : calc::MissingFloat(); }
    bool Present(int k, int i) const { return fcalc::IsPresent(S(k, i)); }
    // The condition sk = 1.
    bool Holds(int k, int i) const {
        // The missing test comes first, then a tolerance around 1. Other nonzero values, such as 2
        // or -1, do not hold.
        const float v = S(k, i);
        return !calc::IsMissingFloat(v) && std::fabs(v - 1.0) < kEpsilon;
    }
    // The indicator goes along with the pane, so the price is mapped for that instance and not for
    // the pane alone.
    int Y(double v) const { return unit.ValueToY(pane, v, indicator); }
    const plat::Rect& Plot() const { return unit.panes[pane].innerRect; }

    FXT_UNIT& unit;
    int pane, indicator;
    // Borrowed from OutputValues and never freed here; null marks a line that cannot be drawn.
    const float* line;
    // Kept in 64 bits so that element numbers such as 5·n − 1 are computed without int overflow.
    std::int64_t n;
    VisibleBars vb;
};

// The text number at series k of visible bar i, as a record number (false when
// it is no usable number).
bool TextNumber(const FunctionLine& l, int k, int i, int* record) { return fcalc::TruncToInt(l.S(k, i), record); }

// Font 1 and a transparent background for the text painters, put back after.
class TextSetup {
public:
    // The font is selected before the background mode is set, because members initialise in
    // declaration order; the destructor undoes the two in reverse.
    explicit TextSetup(plat::Dc* dc)
        : dc_(dc), font_(g_DrawHelper.SelectFont(dc, kTextFont)), mode_(dc->SetBkMode(TRANSPARENT)) {}
    ~TextSetup() {
        dc_->SetBkMode(mode_);
        g_DrawHelper.RestoreFont(dc_, font_);
    }
    // A copy would put the old font and mode back a second time, so copying is ruled out.
    TextSetup(const TextSetup&) = delete;
    TextSetup& operator=(const TextSetup&) = delete;

private:
    plat::Dc* dc_;
    plat::Font* font_;
    int mode_;
};

std::string NumberText(float v) {
    std::string s;
    FormatNumberCompact(s, v, 3);
    return s;
}

// Where a placed text or number goes: X, Y from the fractions s1, s2 of the
// plot, kept 15 pixels above its bottom.
bool PlacedPoint(const FunctionLine& l, int i, int* x, int* y) {
    const plat::Rect& r = l.Plot();
    // Width and height become doubles so that the fractions scale without integer rounding. With
    // left = 10, a width of 400 and s1 = 0.5, x is 200 + 10 + 1 = 211.
    const double w = r.Width(), h = r.Height();
    if (!fcalc::TruncToInt(w * static_cast<double>(l.S(1, i)) + r.left + 1.0, x) ||
        !fcalc::TruncToInt(h * static_cast<double>(l.S(2, i)) + r.top, y))
        return false;
    // With bottom = 300, a y of 295 moves up to 285. The sum is 64-bit because y may be close to
    // the int limit. Only the bottom is guarded: a negative fraction still lands above the plot.
    if (static_cast<std::int64_t>(*y) + 15 > r.bottom) *y = r.bottom - 15;
    return true;
}

void PlacedText(plat::Dc* dc, const FunctionLine& l, int i, int x, int y, COLORREF colour, const std::string& text) {
    const int left = l.Plot().left;
    if (l.S(3, i) > kEpsilon)
        g_DrawHelper.TextOutRightStr(dc, left, y, colour, left + x, text);
    else
        g_DrawHelper.TextOutStr(dc, x, y, colour, text);
}

}  // namespace

// Takes right as an inclusive column. A bar of three or more columns is filled as a rectangle; a
// narrower one becomes a single one-pixel line in the middle, so left = right = 10 gives a line at
// x = 10 and 10..11 gives one at x = 11.
void FXT_UNIT::FillBarColor(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour) {
    if (!dc) return;
    if (std::abs(static_cast<long long>(right) + 1 - left) > 2) {
        plat::Brush brush(colour);
        dc->FillRect(plat::Rect{left, top, right + 1, bottom}, &brush);
    } else {
        const int x = static_cast<int>((static_cast<long long>(left) + right + 1) / 2);
        g_DrawHelper.DrawColorLine(dc, x, top, x, bottom, colour, PS_SOLID, 1);
    }
}

// ---- 1: candles --------------------------------------------------------------------

void FXT_UNIT::DrawOutputCandles(plat::Dc* dc, int pane, int indicator, int output, int width) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    int h = 0;
    // Half the body width scaled by the line width: width 3 and bodyWidth 5 give 7.5, cut to 7. A
    // product that does not fit an int draws no candles at all.
    if (!fcalc::TruncToInt(width * bodyWidth * 0.5, &h)) return;
    h = std::clamp(h, -kMaxHalfWidth, kMaxHalfWidth);
    KeepDcObjects keep(dc);
    g_DrawHelper.SelectPen(dc, 3);
    for (int i = 0; i < l.vb.count; ++i) {
        // A candle needs all four prices; one missing price skips the whole bar.
        if (!l.Present(0, i) || !l.Present(1, i) || !l.Present(2, i) || !l.Present(3, i)) continue;
        // The series come in the order high, open, low, close, not the usual open, high, low,
        // close.
        const double high = l.S(0, i), open = l.S(1, i), low = l.S(2, i), close = l.S(3, i);
        const int x = l.vb.x[i];
        const int yH = l.Y(high), yO = l.Y(open), yL = l.Y(low), yC = l.Y(close);
        if (close > open + kEpsilon) {
            g_DrawHelper.SelectPen(dc, 3);
            // With g_RealUPK at 1 the rising body is solid and one line may run through it from
            // low to high. Otherwise the body is filled with brush 6 and boxed, and the shadow is
            // drawn in two pieces outside it, so that no line crosses the hollow body.
            if (g_RealUPK == 1) {
                g_DrawHelper.FillBar(dc, x - h, yC, x + h, yO, 2);
                g_DrawHelper.DrawLine(dc, x, yL, x, yH);
            } else {
                g_DrawHelper.FillBar(dc, x - h, yC, x + h, yO, 6);
                g_DrawHelper.DrawBox(dc, x - h, yC, x + h, yO);
                g_DrawHelper.DrawLine(dc, x, yC, x, yH);
                g_DrawHelper.DrawLine(dc, x, yO, x, yL);
            }
        } else if (open > close + kEpsilon) {
            g_DrawHelper.SelectPen(dc, 4);
            g_DrawHelper.FillBar(dc, x - h, yC, x + h, yO, 1);
            g_DrawHelper.DrawLine(dc, x, yL, x, yH);
        } else {
            // Open and close within kEpsilon of each other: the body shrinks to a level line at
            // the close.
            g_DrawHelper.SelectPen(dc, 7);
            LineBothWays(dc, x - h, yC, x + h, yC);
            LineBothWays(dc, x, yH, x, yL);
        }
    }
}

// ---- 2: stick lines ----------------------------------------------------------------

void FXT_UNIT::DrawStickLines(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    // The width and the style sit in the last elements of series 3 and 4: with n = 100 these are
    // elements 399 and 499. They are read once and hold for all bars of the call.
    const double w = l.At(4 * l.n - 1), e = l.At(5 * l.n - 1);
    int h = 0;
    // A negative width asks for the half width the output candles use, so the sticks line up with
    // their bodies.
    if (w < -kEpsilon) {
        if (!fcalc::TruncToInt(width * bodyWidth * 0.5, &h)) return;
    } else if (w >= kEpsilon) {
        // A positive width scales with the bar body: w = 2 and bodyWidth = 10 give 3.2, cut to 3,
        // then 4 after the added pixel. The INT32_MAX test keeps that addition from overflowing.
        if (!fcalc::TruncToInt(0.16 * w * bodyWidth, &h) || h == INT32_MAX) return;
        h += 1;
    } else if (!std::isfinite(w)) {
        return;
    }
    h = std::clamp(h, -kMaxHalfWidth, kMaxHalfWidth);
    // Style 0 fills, -1 dots the outline, and any other value, NaN included, keeps the plain
    // frame.
    enum { kFilled, kDotted, kFrame } mode = kFrame;
    if (std::fabs(e) < kEpsilon)
        mode = kFilled;
    else if (std::fabs(e + 1) < kEpsilon)
        mode = kDotted;
    for (int i = 0; i < l.vb.count; ++i) {
        // Looser than Holds: any value further than kEpsilon from zero switches the stick on, not
        // just 1.
        const float cond = l.S(0, i);
        if (calc::IsMissingFloat(cond) || !(std::fabs(cond) > kEpsilon) || !l.Present(1, i) || !l.Present(2, i))
            continue;
        const int x = l.vb.x[i];
        const int y1 = l.Y(l.S(1, i)), y2 = l.Y(l.S(2, i));
        // The two prices may come in either order, so the ends are sorted by y before a rectangle
        // is built.
        const int top = std::min(y1, y2), bottom = std::max(y1, y2);
        switch (mode) {
            case kFilled:
                FillBarColor(dc, x - h, top, x + h, bottom, colour);
                // The end lines keep a stick visible when both prices share one y and the fill has
                // no height. Each is drawn in both directions because a GDI line leaves out its
                // last pixel.
                for (int y : {y1, y2}) {
                    g_DrawHelper.DrawColorLine(dc, x - h, y, x + h, y, colour, PS_SOLID, 1);
                    g_DrawHelper.DrawColorLine(dc, x + h, y, x - h, y, colour, PS_SOLID, 1);
                }
                break;
            case kFrame:
                // The inside is painted first; done after the outline, it would cover part of it.
                g_DrawHelper.FillBar(dc, x - h, top, x + h, bottom, 6);
                g_DrawHelper.DrawColorBox(dc, x - h, top, x + h, bottom, colour, PS_SOLID, 1);
                break;
            case kDotted:
                g_DrawHelper.FillBar(dc, x - h, top, x + h, bottom, 6);
                g_DrawHelper.DrawDottedBox(dc, x - h, top, x + h, bottom, colour, 2);
                break;
        }
    }
}

// ---- 3: icons ------------------------------------------------------------------------

void FXT_UNIT::DrawOutputIcons(plat::Dc* dc, int pane, int indicator, int output) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    // The count must be positive here, since the next step reads the bar at count − 1.
    if (!l || l.vb.count <= 0) return;
    int k = 0;
    // One icon serves every marked bar, numbered by series 2 at the last visible bar, so scrolling
    // the chart can change it. Numbers wrap at 42: 45 gives 45 % 42 = 3 and icon 823.
    if (!TextNumber(l, 2, l.vb.count - 1, &k)) return;
    // The remainder keeps the sign of k: a negative number has no icon.
    const plat::Icon* icon = ChartIcon(820 + k % 42);
    if (!icon) return;
    for (int i = 0; i < l.vb.count; ++i) {
        if (!l.Holds(0, i) || !l.Present(1, i)) continue;
        // The offsets shift the icon left of the bar's x and above the price. The limit is 0 of
        // the device, not the edge of the plot, so an icon may reach into a neighbouring area.
        const int x = std::max(l.vb.x[i] - 7, 0), y = std::max(l.Y(l.S(1, i)) - 9, 0);
        dc->DrawIconEx(x, y, *icon, kChartIconSize, kChartIconSize);
    }
}

// ---- 4, 6: texts and numbers at prices ----------------------------------------------

void FXT_UNIT::DrawPriceTexts(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    fcalc::OutputTextFile texts;
    // Checked before TextSetup is built, so a text file that does not open leaves the font and
    // background mode untouched.
    if (!texts.IsOpen()) return;
    TextSetup setup(dc);
    for (int i = 0; i < l.vb.count; ++i) {
        int k = 0;
        // The text is looked up only for bars that pass all three tests; series 2 gives its record
        // number bar by bar, so each bar can show a different text.
        if (!l.Holds(0, i) || !l.Present(1, i) || !TextNumber(l, 2, i, &k)) continue;
        const std::string text = texts.Text(k);
        if (!text.empty()) g_DrawHelper.TextOutStr(dc, l.vb.x[i], l.Y(l.S(1, i)) - 8, colour, text);
    }
}

void FXT_UNIT::DrawPriceNumbers(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    TextSetup setup(dc);
    for (int i = 0; i < l.vb.count; ++i) {
        if (!l.Holds(0, i) || !l.Present(1, i) || !l.Present(2, i)) continue;
        // Numbers start two pixels right of the bar's x and level with the price, while the price
        // texts start at x itself and eight pixels higher.
        g_DrawHelper.TextOutStr(dc, l.vb.x[i] + 2, l.Y(l.S(1, i)), colour, NumberText(l.S(2, i)));
    }
}

// ---- 7, 8: texts and numbers placed in the pane --------------------------------------

void FXT_UNIT::DrawPlacedTexts(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    fcalc::OutputTextFile texts;
    if (!texts.IsOpen()) return;
    TextSetup setup(dc);
    for (int i = 0; i < l.vb.count; ++i) {
        int x = 0, y = 0, k = 0;
        // No separate test of series 1 and 2 is needed: PlacedPoint fails when either gives no
        // usable coordinate. The text number is in series 4 here, not in series 2 as for the price
        // texts.
        if (!l.Holds(0, i) || !PlacedPoint(l, i, &x, &y) || !TextNumber(l, 4, i, &k)) continue;
        const std::string text = texts.Text(k);
        if (!text.empty()) PlacedText(dc, l, i, x, y, colour, text);
    }
}

void FXT_UNIT::DrawPlacedNumbers(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    TextSetup setup(dc);
    for (int i = 0; i < l.vb.count; ++i) {
        int x = 0, y = 0;
        // The bar only supplies the values; its own x plays no part in the position. Several bars
        // that hold with the same fractions print over one another.
        if (!l.Holds(0, i) || !l.Present(1, i) || !l.Present(4, i) || !PlacedPoint(l, i, &x, &y)) continue;
        PlacedText(dc, l, i, x, y, colour, NumberText(l.S(4, i)));
    }
}

// ---- 5: band ---------------------------------------------------------------------------

void FXT_UNIT::DrawBand(plat::Dc* dc, int pane, int indicator, int output) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    COLORREF colourA = 0, colourB = 0;
    // The colours are the last elements of series 1 and 3, the ones between and after the curves.
    // If either cannot be converted, no band is drawn.
    if (!fcalc::OutputColour(l.At(2 * l.n - 1), &colourA) || !fcalc::OutputColour(l.At(4 * l.n - 1), &colourB)) return;
    plat::Pen penA(PS_SOLID, 1, colourA), penB(PS_SOLID, 1, colourB);
    plat::Brush brushA(colourA), brushB(colourB);
    // Must stay declared after the pens and brushes: locals are destroyed in reverse order, so
    // keep goes while the objects selected into the DC still exist.
    KeepDcObjects keep(dc);
    // One polygon stroked with the one-pixel pen and filled gives the pixels of a
    // stroked and filled path.
    auto shape = [&](bool a, std::initializer_list<plat::Point> pts) {
        dc->SelectObject(a ? &penA : &penB);
        dc->SelectObject(a ? &brushA : &brushB);
        dc->Polygon(pts.begin(), static_cast<int>(pts.size()));
    };
    for (int i = 1; i < l.vb.count; ++i) {
        // A missing value at either end leaves a gap between the two bars; nothing is bridged.
        if (!l.Present(0, i - 1) || !l.Present(2, i - 1) || !l.Present(0, i) || !l.Present(2, i)) continue;
        const int a0 = l.Y(l.S(0, i - 1)), b0 = l.Y(l.S(2, i - 1)), a1 = l.Y(l.S(0, i)), b1 = l.Y(l.S(2, i));
        const int x0 = l.vb.x[i - 1], x1 = l.vb.x[i];
        const long long d0 = a0 - b0, d1 = a1 - b1;
        // Opposite signs mean that the curves cross strictly between the bars. If they only touch
        // at one end the product is 0, and the single four-point shape below covers it.
        if (d0 * d1 < 0) {
            // Linear interpolation to the crossing. With x 10 to 20, a 100 to 130 and b level at
            // 120, d0 = -20 and d1 = 10, so xc = 10 + 200 / 30 = 16 and yc = 100 + 600 / 30 = 120.
            const int xc = static_cast<int>(x0 + (static_cast<long long>(x1) - x0) * d0 / (d0 - d1));
            const int yc = static_cast<int>(a0 + (static_cast<long long>(a1) - a0) * d0 / (d0 - d1));
            // y grows downward, so d0 < 0 means curve a is the higher one and gets colour A. Past
            // the crossing the order is reversed, which d0 > 0 expresses for the right-hand
            // triangle.
            shape(d0 < 0, {{x0, a0}, {x0, b0}, {xc, yc}});
            shape(d0 > 0, {{x1, a1}, {x1, b1}, {xc, yc}});
        } else {
            // Colour A unless curve a lies lower at one of the two ends; where both curves
            // coincide, A is used as well.
            shape(!(a0 > b0 || a1 > b1), {{x0, a0}, {x0, b0}, {x1, b1}, {x1, a1}});
        }
    }
}

// ---- 9, 10: bitmaps --------------------------------------------------------------------

void FXT_UNIT::DrawPriceBitmaps(plat::Dc* dc, int pane, int indicator, int output) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    fcalc::OutputTextFile texts;
    if (!texts.IsOpen()) return;
    for (int i = 0; i < l.vb.count; ++i) {
        int k = 0;
        if (!l.Holds(0, i) || !l.Present(1, i) || !TextNumber(l, 2, i, &k)) continue;
        // Loaded for each bar and released after it; a name that is not a plain
        // file name inside "signals" loads nothing.
        plat::Bitmap picture;
        // A picture that fails to load skips just this bar; later bars are still tried.
        if (!fcalc::LoadSignalPicture(texts.Text(k), &picture)) continue;
        dc->DrawBitmap(l.vb.x[i], l.Y(l.S(1, i)), picture, SRCCOPY);
    }
}

void FXT_UNIT::DrawPaneBackground(plat::Dc* dc, int pane, int indicator, int output) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    int c1 = 0, c2 = 0, c3 = 0, stretch = 0;
    // These constants are the first elements of their series, unlike those of the sticks and the
    // band, which are last elements. All four must be usable even if the branch taken below
    // ignores some of them.
    if (!fcalc::NearestInt(l.At(l.n), &c1) || !fcalc::NearestInt(l.At(2 * l.n), &c2) ||
        !fcalc::NearestInt(l.At(3 * l.n), &c3) || !fcalc::NearestInt(l.At(5 * l.n), &stretch))
        return;
    // One visible bar that holds is enough to paint the whole plot. The first one counts, and it
    // also supplies the picture number further down.
    int chosen = -1;
    for (int i = 0; i < l.vb.count && chosen < 0; ++i)
        if (l.Holds(0, i)) chosen = i;
    if (chosen < 0) return;
    const plat::Rect r = l.Plot();
    // A colour other than 0 in either place selects the colour background, and the picture is then
    // never looked at. A picture needs both colours at 0.
    if (c1 != 0 || c2 != 0) {
        COLORREF from = 0, to = 0;
        if (!fcalc::OutputColour(c1, &from) || !fcalc::OutputColour(c2, &to)) return;
        if (c1 == c2)
            g_DrawHelper.FillSolid(dc, r.left, r.top, r.right, r.bottom, from);
        else
            g_GdiHelper.GradientFillRect(dc, &r, from, to, c3 != 0 ? TRUE : FALSE);
        return;
    }
    fcalc::OutputTextFile texts;
    int k = 0;
    if (!texts.IsOpen() || !TextNumber(l, 4, chosen, &k)) return;
    plat::Bitmap picture;
    if (!fcalc::LoadSignalPicture(texts.Text(k), &picture)) return;
    // Declared after the picture, so this DC is destroyed before the bitmap it was made from.
    plat::Dc source(picture);
    // Stretching scales the whole picture to the plot. Otherwise it is copied unscaled from its
    // top left corner, cut to the smaller size: a 500×200 picture in a 400×300 plot covers
    // 400×200.
    if (stretch != 0)
        dc->StretchBlt(r.left, r.top, r.Width(), r.Height(), &source, 0, 0, picture.Width(), picture.Height(), SRCCOPY);
    else
        dc->BitBlt(r.left, r.top, std::min(r.Width(), picture.Width()), std::min(r.Height(), picture.Height()), &source,
                   0, 0, SRCCOPY);
}

// ---- 11: a box placed in thousandths of the pane ---------------------------------------

void FXT_UNIT::DrawPlacedBox(plat::Dc* dc, int pane, int indicator, int output) {
    if (!dc) return;
    const FunctionLine l(*this, pane, indicator, output);
    if (!l) return;
    // Left, top, right, bottom and fill colour, taken from the first element of series 0 to 4. No
    // bar condition is read, so the box does not depend on which bars are in view.
    int p[5] = {};
    for (int j = 0; j < 5; ++j)
        if (!fcalc::NearestInt(l.At(j * l.n), &p[j])) return;
    const plat::Rect& r = l.Plot();
    // 64-bit sizes keep the products with the thousandths below from overflowing. With left = 10,
    // a width of 801 and p[0] = 250, x1 is 10 + 200.25, cut to 210.
    const std::int64_t w = r.Width(), h = r.Height();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!fcalc::TruncToInt(r.left + static_cast<double>(w * p[0]) * 0.001, &x1) ||
        !fcalc::TruncToInt(r.top + static_cast<double>(h * p[1]) * 0.001, &y1) ||
        !fcalc::TruncToInt(r.left + static_cast<double>(w * p[2]) * 0.001, &x2) ||
        !fcalc::TruncToInt(r.top + static_cast<double>(h * p[3]) * 0.001, &y2))
        return;
    const plat::Rect box{x1, y1, x2, y2};
    g_DrawHelper.DrawColorBoxRect(dc, &box, SchemeColor(kTextWord), PS_SOLID, 1);
    COLORREF fill = 0;
    // Colour 0 leaves the box unfilled, and a colour that fails to convert still leaves the frame
    // drawn above. The fill starts one pixel inside so that the left and top edges survive; the
    // INT32_MAX tests protect that + 1.
    if (p[4] != 0 && fcalc::OutputColour(p[4], &fill) && x1 < INT32_MAX && y1 < INT32_MAX)
        g_DrawHelper.FillSolid(dc, x1 + 1, y1 + 1, x2, y2, fill);
}
