// The indicator pane's drawing: the refusals, the line styles and the drawing
// functions of the formula language as the intraday chart shows them.
#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/gdi_helper.h"
#include "core/formatting.h"
#include "core/user_options.h"
#include "intraday/intraday_layers.h"
#include "intraday/pen_scope.h"
#include "res/chart_icons.h"

// What one Draw opens at most once: the text table and the last picture.
struct PaneOutputs {
    // The table is made at the first call and then shared by all lines of one Draw. The callers
    // still test IsOpen() before they read a text.
    fcalc::OutputTextFile* Texts() {
        if (!texts) texts = std::make_unique<fcalc::OutputTextFile>();
        return texts.get();
    }
    // Remembers the last name together with its outcome, so a signal that names the same picture
    // on hundreds of bars loads it once, and a failed load is not tried again until another name
    // comes. The returned pointer refers to the one bitmap held here: a call with a different name
    // replaces its content.
    const plat::Bitmap* Picture(const std::string& name) {
        if (!pictureTried || name != pictureName) {
            pictureTried = true;
            pictureName = name;
            picture = plat::Bitmap();
            pictureOk = fcalc::LoadSignalPicture(name, &picture);
        }
        return pictureOk ? &picture : nullptr;
    }

    std::unique_ptr<fcalc::OutputTextFile> texts;
    std::string pictureName;
    plat::Bitmap picture;
    // pictureTried tells "nothing asked for yet" from a first request whose name happens to equal
    // the initial pictureName.
    bool pictureTried = false, pictureOk = false;
};

namespace {

// The common tolerance for "is zero", "is one" and the price comparisons below.
constexpr float kEps = 0.0001f;

bool IsOne(float v) { return std::fabs(v - 1.0f) < kEps; }

// The drawing functions that write texts or pictures work on a copy of the pane
// and put it back, so that nothing they draw leaves the pane.
class PaneCopy {
public:
    // Leaves dc() null when the rectangle is empty or the bitmap can't be created, so each user
    // tests dc() before drawing. Otherwise the present screen content is copied in first, because
    // the destructor writes the whole rectangle back and not just what was drawn.
    PaneCopy(plat::Dc* screen, const plat::Rect& r) : screen_(screen), r_(r) {
        if (r.Width() <= 0 || r.Height() <= 0 || !image_.Create(r.Width(), r.Height())) return;
        mem_ = std::make_unique<plat::Dc>(image_);
        mem_->FillSolidRect(plat::Rect{0, 0, r.Width(), r.Height()}, SchemeColor(0));
        mem_->BitBlt(0, 0, r.Width(), r.Height(), screen, r.left, r.top, SRCCOPY);
        // With r.left = 100, a point drawn at x = 100 lands in column 0 of the bitmap. The copy
        // above had to come before this, as it addresses the bitmap from 0, 0.
        mem_->SetViewportOrg(-r.left, -r.top);  // drawn in the screen's coordinates
        g_DrawHelper.SelectFont(mem_.get(), 1);
        mem_->SetBkMode(TRANSPARENT);
    }
    // Puts the pane back on the screen, on whichever path the owning function returns. The origin
    // is reset first because the source corner 0, 0 is itself subject to it.
    ~PaneCopy() {
        if (!mem_) return;
        mem_->SetViewportOrg(0, 0);
        screen_->BitBlt(r_.left, r_.top, r_.Width(), r_.Height(), mem_.get(), 0, 0, SRCCOPY);
    }
    PaneCopy(const PaneCopy&) = delete;
    PaneCopy& operator=(const PaneCopy&) = delete;
    plat::Dc* dc() const { return mem_.get(); }

private:
    plat::Dc* screen_;
    plat::Rect r_;
    plat::Bitmap image_;
    // Declared after image_, so it is destroyed first, while the bitmap it draws on still exists.
    std::unique_ptr<plat::Dc> mem_;
};

void Segment(plat::Dc* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}
// Both ends drawn.
void LineBothWays(plat::Dc* dc, int x1, int y1, int x2, int y2) {
    // LineTo leaves out its end point, so the second pass, run backwards, adds the pixel the first
    // one lacks.
    Segment(dc, x1, y1, x2, y2);
    Segment(dc, x2, y2, x1, y1);
}

// For right alignment x is the right edge: with x = 200 and a text 30 pixels wide, output starts
// at 170. The width is measured with the font selected in dc at that time.
void TextAt(plat::Dc* dc, int x, int y, COLORREF colour, const std::string& text, bool rightAligned) {
    if (text.empty()) return;
    if (rightAligned) x -= dc->GetTextExtent(text).cx;
    g_DrawHelper.TextOutStr(dc, x, y, colour, text);
}

std::string Number(float v) {
    std::string s;
    FormatNumberCompact(s, v, 3);
    return s;
}

}  // namespace

// Returns 0 when the pane can't be drawn or shows a refusal, and 1 otherwise, also when there
// turns out to be nothing to draw.
int IntradayIndicatorPane::Draw(plat::Dc* dc, int) {
    if (!dc || !Drawable()) return 0;
    // A refusal takes the place of all lines. This path works directly on the caller's dc, hence
    // the font and background mode are put back by hand.
    if (const char* why = RefusalText()) {
        plat::Font* font = g_DrawHelper.SelectFont(dc, 1);
        const int bk = dc->SetBkMode(TRANSPARENT);
        g_DrawHelper.TextOutRightFmt(dc, left_ + 4, top_ + 4, SchemeColor(9), 0, "%s", why);
        dc->SetBkMode(bk);
        g_DrawHelper.RestoreFont(dc, font);
        return 0;
    }
    if (lineCount_ == 0) return 1;
    // Takes the mean size of the two range ends: 1 and -1 give 1 and are drawn, 0.00005 and 0 give
    // 0.000025 and are not. Written as a negated "greater than", the test also stops on NaN.
    if (!((std::fabs(valueMax_) + std::fabs(valueMin_)) / 2 > kEps)) return 1;
    // Lives for this one Draw, so several text or picture lines share one opened table.
    PaneOutputs out;
    for (int i = 0; i < lineCount_; ++i) {
        const calc::tag_INDEXLINE& d = info_.lines[i];
        COLORREF colour = d.colour;
        if (d.colour > 0xFFFFFF || d.width < 1) colour = SchemeColor(12 + i % 6);  // the six output colours
        DrawLine(dc, i, colour, d.width, out);
    }
    return 1;
}

// Chooses the painter by style. Only the plain curve style asks LineDrawKind for a drawing
// function; with any other style the line is painted by that style alone.
void IntradayIndicatorPane::DrawLine(plat::Dc* dc, int i, COLORREF colour, int width, PaneOutputs& out) {
    const std::uint32_t style = info_.lines[i].style;
    switch (style) {
    case calc::kStyleCurve: {
        const int kind = LineDrawKind(i);
        switch (kind) {
        case calc::kDrawKLine: DrawCandles(dc, i); return;
        case calc::kDrawStickLine: DrawStickLines(dc, i, colour); return;
        case calc::kDrawIcon: DrawIcons(dc, i); return;
        case calc::kDrawBand: DrawBand(dc, i); return;
        case calc::kDrawText:
        case calc::kDrawNumber:
        case calc::kDrawTextFix:
        case calc::kDrawNumberFix:
        case calc::kDrawBmp: DrawPlaced(dc, i, kind, colour, out); return;
        case calc::kDrawBackground: DrawBackground(dc, i, out); return;
        case calc::kDrawRectRel: DrawRectRel(dc, i); return;
        default: DrawCurve(dc, i, colour, width, false); return;
        }
    }
    case calc::kStyleVolStick:
    case calc::kStyleColorStick:
    case calc::kStyleStick: DrawSticks(dc, i, colour, width, static_cast<int>(style)); return;
    case calc::kStyleLineStick:
        // The curve goes first, so the sticks lie over it.
        DrawCurve(dc, i, colour, width, false);
        DrawSticks(dc, i, colour, width, calc::kStyleStick);
        return;
    case calc::kStyleCircleDot:
    case calc::kStyleCrossDot:
    case calc::kStylePointDot: DrawDots(dc, i, colour, static_cast<int>(style)); return;
    case calc::kStyleDotLine: DrawCurve(dc, i, colour, width, true); return;
    default: return;  // 3, 255 and the rest: listed in the title at most
    }
}

void IntradayIndicatorPane::DrawCurve(plat::Dc* dc, int i, COLORREF colour, int width, bool dotted) const {
    plat::Pen pen(dotted ? PS_DOT : PS_SOLID, std::clamp(width, 1, 2), colour);
    PenScope scope(dc, &pen);
    bool joined = false;  // a missing value breaks the curve
    for (int j = std::max(firstRecord_, 0); j < barCount_; ++j) {
        float v;
        if (!Value(i, 0, j, &v)) {
            joined = false;
            continue;
        }
        // LineTo runs from the last position, so the first value after a gap may only move there;
        // otherwise a line would bridge the gap.
        if (joined)
            dc->LineTo(XOf(j), ValueToY(v));
        else
            dc->MoveTo(XOf(j), ValueToY(v));
        joined = true;
    }
}

void IntradayIndicatorPane::DrawSticks(plat::Dc* dc, int i, COLORREF colour, int width, int style) const {
    // Sticks stand on the zero line: positive values rise from it and negative ones hang below.
    const int y0 = ValueToY(0);
    const int first = std::max(firstRecord_, 0);
    if (style == calc::kStyleVolStick) {
        // Rising, falling or unchanged against the bar's own open, then the previous close.
        for (int j = first; j < barCount_; ++j) {
            float v;
            if (!Value(i, 0, j, &v)) continue;
            const float open = bars_[j].open, close = bars_[j].close;
            const float prev = j > 0 ? static_cast<float>(bars_[j - 1].close) : 0.0f;
            int pen = 7;
            // The rising test comes first and either comparison is enough. A bar with open 10.0,
            // close 9.9 and previous close 9.8 therefore takes pen 3, though it closed below its
            // open. The first bar has no previous close and is judged by its open alone.
            if (close > open + kEps || (j > 0 && close > prev + kEps))
                pen = 3;
            else if (close < open - kEps || (j > 0 && close < prev - kEps))
                pen = 4;
            PenScope scope(dc, pen);
            Segment(dc, XOf(j), y0, XOf(j), ValueToY(v));
        }
        return;
    }
    if (style == calc::kStyleColorStick) {
        // Two passes, so that each pen is selected once instead of at every bar. Pass 0 draws
        // values from kEps upwards and pass 1 all others, so a value of 0.00005 counts with the
        // negative ones.
        for (int pass = 0; pass < 2; ++pass) {
            PenScope scope(dc, pass == 0 ? 3 : 4);
            for (int j = first; j < barCount_; ++j) {
                float v;
                if (!Value(i, 0, j, &v) || (v >= kEps) != (pass == 0)) continue;
                Segment(dc, XOf(j), y0, XOf(j), ValueToY(v));
            }
        }
        return;
    }
    plat::Pen pen(PS_SOLID, std::clamp(width, 1, 2), colour);
    PenScope scope(dc, &pen);
    for (int j = first; j < barCount_; ++j) {
        float v;
        if (Value(i, 0, j, &v)) Segment(dc, XOf(j), y0, XOf(j), ValueToY(v));
    }
}

// A circle is the four neighbours of the point with its centre left open, a cross is two diagonals
// of three pixels, and any other style is a single pixel.
void IntradayIndicatorPane::DrawDots(plat::Dc* dc, int i, COLORREF colour, int style) const {
    plat::Pen pen(PS_SOLID, 1, colour);
    PenScope scope(dc, &pen);
    for (int j = std::max(firstRecord_, 0); j < barCount_; ++j) {
        float v;
        if (!Value(i, 0, j, &v)) continue;
        const int x = XOf(j), y = ValueToY(v);
        if (style == calc::kStyleCircleDot) {
            dc->SetPixel(x - 1, y, colour);
            dc->SetPixel(x, y - 1, colour);
            dc->SetPixel(x, y + 1, colour);
            dc->SetPixel(x + 1, y, colour);
        } else if (style == calc::kStyleCrossDot) {
            // Drawn both ways, since a diagonal this short would visibly lose a corner.
            LineBothWays(dc, x - 1, y - 1, x + 1, y + 1);
            LineBothWays(dc, x + 1, y - 1, x - 1, y + 1);
        } else {
            dc->SetPixel(x, y, colour);
        }
    }
}

void IntradayIndicatorPane::DrawCandles(plat::Dc* dc, int i) const {
    // Half the body's width: 1 when each slot has at least three pixels, else the body is one
    // column. 720 pixels for 240 slots give 1, for 241 slots 0. The 3LL keeps the product out of
    // int range trouble.
    const int h = width_ >= 3LL * slotCount_ ? 1 : 0;
    // Each candle selects its own pen without restoring it, so the caller's pen is noted once here
    // and put back after the loop.
    plat::Pen* old = dc->GetCurrentPen();
    for (int j = std::max(firstRecord_, 0); j < barCount_; ++j) {
        float high, open, low, close;
        // The line's four series are high, open, low and close, in that order. A candle needs all
        // four, otherwise the bar stays empty.
        if (!Value(i, 0, j, &high) || !Value(i, 1, j, &open) || !Value(i, 2, j, &low) || !Value(i, 3, j, &close))
            continue;
        const int x = XOf(j), yH = ValueToY(high), yO = ValueToY(open), yL = ValueToY(low), yC = ValueToY(close);
        const int bodyTop = std::min(yO, yC), bodyBottom = std::max(yO, yC);
        if (close > open) {
            g_DrawHelper.SelectPen(dc, 3);
            // A filled body may have the wick drawn straight through it. The outlined body needs
            // the wick in two parts, close to high and open to low, or the line would cross the
            // inside.
            if (g_RealUPK) {
                g_DrawHelper.FillBar(dc, x - h, bodyTop, x + h, bodyBottom, 2);
                Segment(dc, x, yL, x, yH);
            } else {
                g_DrawHelper.FillBar(dc, x - h, bodyTop, x + h, bodyBottom, 6);
                g_DrawHelper.DrawBox(dc, x - h, yC, x + h, yO);
                Segment(dc, x, yC, x, yH);
                Segment(dc, x, yO, x, yL);
            }
        } else if (close < open) {
            g_DrawHelper.SelectPen(dc, 4);
            g_DrawHelper.FillBar(dc, x - h, bodyTop, x + h, bodyBottom, 1);
            LineBothWays(dc, x - h, yC, x + h, yC);
            Segment(dc, x, yL, x, yH);
        } else {
            g_DrawHelper.SelectPen(dc, 7);
            // Open equals close, so the body is a level stroke; drawn both ways it keeps its full
            // width, and a single pixel remains even when h is 0.
            LineBothWays(dc, x - h, yC, x + h, yC);
            LineBothWays(dc, x, yL, x, yH);
        }
    }
    if (old) dc->SelectObject(old);
}

void IntradayIndicatorPane::DrawStickLines(plat::Dc* dc, int i, COLORREF colour) const {
    const long long n = barCount_;
    // The series lie end to end, barCount_ values each, so 4n - 1 is the last value of series 3
    // and 5n - 1 that of series 4. With 240 bars these are elements 959 and 1199. Both settings
    // are thus read once for the whole line.
    const float w = Element(i, 4 * n - 1), e = Element(i, 5 * n - 1);
    int h = 0;
    // A width above 1 counts as 1 and a fraction is cut to 0: 3 gives 1, 0.5 gives 0. Narrow slots
    // then override it to 0, as for the candles.
    if (fcalc::IsPresent(w)) h = w > 1 ? 1 : (w > 0 ? static_cast<int>(w) : 0);
    if (width_ < 3LL * slotCount_) h = 0;
    // 0 asks for a filled stick and -1 for a dotted outline. Any other value, or none, gives a
    // solid outline.
    const bool filled = fcalc::IsPresent(e) && std::fabs(e) < kEps;
    const bool dotted = fcalc::IsPresent(e) && std::fabs(e + 1) < kEps;
    for (int j = std::max(firstRecord_, 0); j < barCount_; ++j) {
        float cond, p1, p2;
        // Any condition other than zero draws here, unlike the functions below that require one.
        // The negated comparison also skips NaN.
        if (!Value(i, 0, j, &cond) || !(std::fabs(cond) > kEps) || !Value(i, 1, j, &p1) || !Value(i, 2, j, &p2))
            continue;
        const int x = XOf(j), y1 = ValueToY(p1), y2 = ValueToY(p2);
        const int top = std::min(y1, y2), bottom = std::max(y1, y2), left = x - h, right = x + h;
        if (filled) {
            // The stick is 2h + 1 columns wide. With h = 0 that is 1 and a line at x is drawn;
            // with h = 1 it is 3 and the area is filled, at least one row high so that equal
            // prices still show.
            if (right + 1 - left <= 2)
                g_DrawHelper.DrawColorLine(dc, (left + right + 1) / 2, top, (left + right + 1) / 2, bottom, colour,
                                           PS_SOLID, 1);
            else
                g_DrawHelper.FillSolid(dc, left, top, right + 1, top == bottom ? bottom + 1 : bottom, colour);
            continue;
        }
        // The inside is painted before the outline, so what was drawn earlier does not show
        // through the box.
        g_DrawHelper.FillBar(dc, left, top, right, bottom, 6);
        if (dotted)
            g_DrawHelper.DrawDottedBox(dc, left, top, right, bottom, colour, 2);
        else
            g_DrawHelper.DrawColorBox(dc, left, top, right, bottom, colour, PS_SOLID, 1);
    }
}

void IntradayIndicatorPane::DrawIcons(plat::Dc* dc, int i) const {
    int k = 0;
    // The icon number is the last value of series 2 and holds for the whole line; the bars only
    // decide where the icon appears.
    if (!fcalc::TruncToInt(Element(i, 3LL * barCount_ - 1), &k)) return;
    const plat::Icon* icon = ChartIcon(820 + k % 42);  // 820 (numbers 0 and 42) has none
    if (!icon || icon->IsNull()) return;
    for (int j = std::max(firstRecord_, 0); j < barCount_; ++j) {
        float cond, price;
        if (!Value(i, 0, j, &cond) || !IsOne(cond) || !Value(i, 1, j, &price)) continue;
        // Shifts the icon 7 pixels left of the bar and 9 above the price, then holds it inside the
        // pane. The outer max comes last, so in a pane smaller than the icon the left and top
        // edges win.
        const int x = std::max(left_, std::min(left_ + width_ - kChartIconSize, XOf(j) - 7));
        const int y = std::max(top_, std::min(top_ + height_ - kChartIconSize, ValueToY(price) - 9));
        dc->DrawIcon(x, y, *icon);
    }
}

// Fills the area between series 0 and series 2, bar by bar. The last values of series 1 and 3 are
// the two colours; if either is not a valid colour nothing is drawn.
void IntradayIndicatorPane::DrawBand(plat::Dc* dc, int i) const {
    const long long n = barCount_;
    COLORREF c1 = 0, c2 = 0;
    if (!fcalc::OutputColour(Element(i, 2 * n - 1), &c1) || !fcalc::OutputColour(Element(i, 4 * n - 1), &c2)) return;
    plat::Pen pen1(PS_SOLID, 1, c1), pen2(PS_SOLID, 1, c2);
    plat::Brush brush1(c1), brush2(c2);
    plat::Pen* oldPen = dc->GetCurrentPen();
    plat::Brush* oldBrush = dc->GetCurrentBrush();
    // Pen and brush change together, so the outline of each piece has the colour of its filling.
    auto shape = [&](const plat::Point* pts, int count, bool second) {
        dc->SelectObject(second ? &pen2 : &pen1);
        dc->SelectObject(second ? &brush2 : &brush1);
        dc->Polygon(pts, count);
    };
    // Each step joins bar j to the one before it, so drawing starts at the second bar.
    for (int j = std::max(firstRecord_, 0) + 1; j < barCount_; ++j) {
        float a0, b0, a1, b1;
        if (!Value(i, 0, j - 1, &a0) || !Value(i, 2, j - 1, &b0) || !Value(i, 0, j, &a1) || !Value(i, 2, j, &b1))
            continue;
        const int a = ValueToY(a0), b = ValueToY(b0), c = ValueToY(a1), d = ValueToY(b1);
        const int x1 = XOf(j - 1), x2 = XOf(j);
        // The differences at the two bars have opposite signs only when the lines cross; if either
        // is zero, the quadrilateral below covers the case.
        if (static_cast<long long>(c - d) * (a - b) < 0) {
            // The two series cross between the bars.
            const long long q = static_cast<long long>(a - b) - (c - d);
            // Example: x1 = 50, x2 = 54, a = 100, b = 120, c = 130, d = 110. The differences are
            // -20 and 20, so q = -40 and the crossing lies halfway, at xc = 52, yc = 115. q can't
            // be zero here, as the signs differ. The two triangles meet there and take different
            // colours.
            const int xc = static_cast<int>(x1 + static_cast<long long>(x2 - x1) * (a - b) / q);
            const int yc = static_cast<int>(a + static_cast<long long>(c - a) * (a - b) / q);
            const plat::Point left[3] = {{x1, a}, {x1, b}, {xc, yc}};
            const plat::Point right[3] = {{x2, c}, {x2, d}, {xc, yc}};
            shape(left, 3, a > b);
            shape(right, 3, !(a > b));
        } else {
            const plat::Point quad[4] = {{x1, a}, {x1, b}, {x2, d}, {x2, c}};
            // Screen y grows downwards, so a > b means series 0 is the lower one. When the series
            // touch at one bar the other bar decides: a = b = 100 with c = 130, d = 110 gives the
            // second colour.
            shape(quad, 4, a > b || c > d);
        }
    }
    // The local pens and brushes end with this function, so they must be out of the dc before it
    // returns.
    if (oldPen) dc->SelectObject(oldPen);
    if (oldBrush) dc->SelectObject(oldBrush);
}

void IntradayIndicatorPane::DrawPlaced(plat::Dc* screen, int i, int kind, COLORREF colour, PaneOutputs& out) const {
    // A picture is found by its name, and that name is an entry of the text table, so pictures
    // need the table too. Only the number functions work without it.
    const bool needsTexts = kind == calc::kDrawText || kind == calc::kDrawTextFix || kind == calc::kDrawBmp;
    if (needsTexts && !out.Texts()->IsOpen()) return;
    // From here on every return copies the pane back, through the destructor.
    PaneCopy copy(screen, clip_);
    plat::Dc* dc = copy.dc();
    if (!dc) return;
    for (int j = std::max(firstRecord_, 0); j < barCount_; ++j) {
        float cond;
        if (!Value(i, 0, j, &cond) || !IsOne(cond)) continue;
        if (kind == calc::kDrawTextFix || kind == calc::kDrawNumberFix) {
            float fx, fy, align, what;
            if (!Value(i, 1, j, &fx) || !Value(i, 2, j, &fy) || !Value(i, 3, j, &align) || !Value(i, 4, j, &what))
                continue;
            int x = 0, y = 0;
            // The position is a fraction of the pane, not a bar and a price. A width of 600 and fx
            // = 0.5 give x = 301. A result that doesn't convert to int skips this bar only.
            if (!fcalc::TruncToInt(width_ * static_cast<double>(fx) + 1.0, &x) ||
                !fcalc::TruncToInt(height_ * static_cast<double>(fy), &y))
                continue;
            // In a pane 200 high, fy = 1 gives 200, which becomes 185.
            if (y + 15 > height_) y = height_ - 15;  // the text's height stays inside
            std::string text;
            if (kind == calc::kDrawNumberFix) {
                text = Number(what);
            } else {
                int k = 0;
                if (!fcalc::TruncToInt(what, &k)) continue;
                text = out.Texts()->Text(k);
            }
            // An align of zero or below puts the left edge at x; anything else makes x the right
            // edge.
            TextAt(dc, left_ + x, top_ + y, colour, text, !(align < kEps));
            continue;
        }
        float price, what;
        if (!Value(i, 1, j, &price) || !Value(i, 2, j, &what)) continue;
        // Text and picture start one pixel right of the bar and 8 pixels above the value's height.
        const int x = XOf(j) + 1, y = ValueToY(price) - 8;
        if (kind == calc::kDrawNumber) {
            TextAt(dc, x, y, colour, Number(what), false);
            continue;
        }
        int k = 0;
        if (!fcalc::TruncToInt(what, &k)) continue;
        const std::string text = out.Texts()->Text(k);
        if (kind == calc::kDrawText) {
            TextAt(dc, x, y, colour, text, false);
        } else if (const plat::Bitmap* pic = out.Picture(text)) {
            dc->DrawBitmap(x, y, *pic);
        }
    }
}

void IntradayIndicatorPane::DrawBackground(plat::Dc* screen, int i, PaneOutputs& out) const {
    const long long n = barCount_;
    int first = -1;
    // One bar with a condition of one is enough to paint the whole pane, so the search stops at
    // the first.
    for (int j = std::max(firstRecord_, 0); j < barCount_ && first < 0; ++j) {
        float cond;
        if (Value(i, 0, j, &cond) && IsOne(cond)) first = j;
    }
    if (first < 0) return;
    int p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    // Unlike the sticks and bands, these settings are the first values of series 1 to 4: element n
    // is where series 1 begins.
    if (!fcalc::NearestInt(Element(i, n), &p1) || !fcalc::NearestInt(Element(i, 2 * n), &p2) ||
        !fcalc::NearestInt(Element(i, 3 * n), &p3) || !fcalc::NearestInt(Element(i, 4 * n), &p4))
        return;
    // Starts one pixel inside the left and top edges, which leaves the pane's border visible.
    const plat::Rect area{left_ + 1, top_ + 1, left_ + width_, top_ + height_};
    // Two zeros in the colour places select the picture form. Here the copy is made only after the
    // picture has loaded, so a failed load leaves the screen untouched.
    if (p1 == 0 && p2 == 0) {
        // A picture: its name is the text of s4 at that bar; stretched when the number is not 0.
        float what;
        int k = 0;
        if (!Value(i, 4, first, &what) || !fcalc::TruncToInt(what, &k) || !out.Texts()->IsOpen()) return;
        const plat::Bitmap* pic = out.Picture(out.Texts()->Text(k));
        if (!pic) return;
        PaneCopy copy(screen, clip_);
        if (plat::Dc* dc = copy.dc()) {
            if (p4 != 0)
                dc->StretchBitmap(area.left, area.top, area.Width(), area.Height(), *pic);
            else
                dc->DrawBitmap(area.left, area.top, *pic);
        }
        return;
    }
    COLORREF c1 = 0, c2 = 0;
    if (!fcalc::OutputColour(Element(i, n), &c1) || !fcalc::OutputColour(Element(i, 2 * n), &c2)) return;
    PaneCopy copy(screen, clip_);
    plat::Dc* dc = copy.dc();
    if (!dc) return;
    // Equal colours need no gradient; for different ones p3 only chooses the gradient's direction.
    if (p1 == p2)
        g_DrawHelper.FillSolid(dc, area.left, area.top, area.right, area.bottom, c1);
    else
        g_GdiHelper.GradientFillRect(dc, &area, c1, c2, p3 != 0);
}

void IntradayIndicatorPane::DrawRectRel(plat::Dc* screen, int i) const {
    const long long n = barCount_;
    int p[5];
    // Reads the first value of each of the five series: four edges and a fill colour. One unusable
    // value drops the rectangle.
    for (int k = 0; k < 5; ++k)
        if (!fcalc::NearestInt(Element(i, k * n), &p[k])) return;
    int box[4];
    const int extent[4] = {width_, height_, width_, height_};
    // The edges are thousandths of the pane: a width of 601 and p = 500 give 600 * 0.5 + 1 = 301.
    for (int k = 0; k < 4; ++k)
        if (!fcalc::TruncToInt((extent[k] - 1) * (p[k] * 0.001) + 1.0, &box[k])) return;
    const plat::Rect r{left_ + box[0], top_ + box[1], left_ + box[2], top_ + box[3]};
    PaneCopy copy(screen, clip_);
    plat::Dc* dc = copy.dc();
    if (!dc) return;
    g_DrawHelper.DrawColorBoxRect(dc, &r, SchemeColor(9), PS_SOLID, 1);
    COLORREF fill = 0;
    // Zero means no filling. The fill starts one pixel inside and stops before the right and
    // bottom edges, so the outline just drawn stays.
    if (p[4] != 0 && fcalc::OutputColour(p[4], &fill))
        g_DrawHelper.FillSolid(dc, r.left + 1, r.top + 1, r.right, r.bottom, fill);
}
