/*
 * Draws and hit-tests tools made of horizontal levels, each level being a ratio from a fixed
 * table. A ratio is turned into a pixel row by a straight line through the anchor rows, while the
 * value in its label is worked out separately from the values at the anchors, through log10 when
 * the job reports log values. Painter and hit test of a tool share the same table and the same row
 * formula, so a change to either moves the drawn line and its sensitive area together. Value
 * arrays may be absent; levels are then drawn without labels.
 */
#include "kline/drawing/level_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "platform/dc.h"

namespace {

// Ratio 0 lies on the first anchor and 1 on the second, and these two are solid. Ratios above 1
// continue past the second anchor in the same direction.
constexpr RatioLevel kGoldenSection[] = {
    {0, "Base", PS_SOLID},     {0.236, "23.6%", PS_DOT},  {0.382, "38.2%", PS_DOT},   {0.5, "50%", PS_DOT},
    {0.618, "61.8%", PS_DOT},  {0.809, "80.9%", PS_DOT},  {1, "100%", PS_SOLID},      {1.382, "138.2%", PS_DOT},
    {1.618, "161.8%", PS_DOT}, {2, "200%", PS_DOT},       {2.382, "238.2%", PS_DOT},  {2.618, "261.8%", PS_DOT},
};
constexpr RatioLevel kPercentLines[] = {
    {0, "Base", PS_SOLID}, {0.25, "25.0%", PS_DOT}, {0.333, "33.3%", PS_DOT}, {0.5, "50.0%", PS_DOT},
    {1, "100%", PS_SOLID},
};
constexpr RatioLevel kWaveLines[] = {
    {0, "Base", PS_SOLID},    {0.125, "12.5%", PS_DOT}, {0.25, "25.0%", PS_DOT}, {0.375, "37.5%", PS_DOT},
    {0.5, "50.0%", PS_DOT},   {0.625, "62.5%", PS_DOT}, {0.75, "75.0%", PS_DOT}, {0.875, "87.5%", PS_DOT},
    {1, "100%", PS_SOLID},
};
// These labels are null because LevelLabel builds the text from the ratio. Ratio 1 is the base
// here, and there is no level at 0.
constexpr RatioLevel kGoldenPrice[] = {
    {0.191, nullptr, PS_DOT}, {0.236, nullptr, PS_DOT}, {0.382, nullptr, PS_DOT}, {0.5, nullptr, PS_DOT},
    {0.618, nullptr, PS_DOT}, {0.809, nullptr, PS_DOT}, {1, nullptr, PS_SOLID},   {1.191, nullptr, PS_DOT},
    {1.382, nullptr, PS_DOT}, {1.5, nullptr, PS_DOT},   {1.618, nullptr, PS_DOT}, {1.809, nullptr, PS_DOT},
    {2, nullptr, PS_DOT},
};
// Here ratio 0 is the base and the solid line; it lies on the third anchor.
constexpr RatioLevel kGoldenTarget[] = {
    {0, nullptr, PS_SOLID},   {0.191, nullptr, PS_DOT}, {0.382, nullptr, PS_DOT}, {0.5, nullptr, PS_DOT},
    {0.618, nullptr, PS_DOT}, {0.809, nullptr, PS_DOT}, {1, nullptr, PS_DOT},
};

// The size is deduced from the array, so the count follows when a level is added to a table.
template <std::size_t N>
const RatioLevel* Table(const RatioLevel (&t)[N], int* n) {
    *n = static_cast<int>(N);
    return t;
}

constexpr double kValueFloor = 0.0001;  // log10 of less is not taken
// Zero and negative values have no logarithm; they are treated as 0.0001, which gives -4.
double Log10Floored(double v) { return std::log10(std::max(v, kValueFloor)); }

int HalfWidth(const plat::Rect& c) { return (c.left + c.right) / 2; }

int RoundedLevelY(int y1, int y2, double r) {
    // With y1 = 100, y2 = 300 and ratio 0.382 this passes 100 + 76.4 + 0.5 = 176.9 to TruncCoord.
    // The subtraction is done in double so that far-off anchors cannot overflow an int.
    // GoldenPriceY and GoldenTargetY add no half.
    return TruncCoord((static_cast<double>(y2) - y1) * r + y1 + 0.5);
}

// A level across the pane in XOR, width 1, whatever the line's mode.
void XorLevel(const LinePaintJob& j, int y, COLORREF colour, int penStyle) {
    // The XOR pen means that painting the same level a second time at the same row takes it off
    // the screen again.
    g_DrawHelper.DrawClippedLine(j.dc, j.clip.left, y, j.clip.right, y, j.clip.left, j.clip.top, j.clip.right,
                                 j.clip.bottom, colour, R2_XORPEN, penStyle, 1);
}

// Labels stand at (left, y - 14), only where the level is in the pane below its
// top 20 pixels, and never on a rubber band.
bool LabelFits(const LinePaintJob& j, int y) { return !j.xorMode && j.clip.top + 20 < y && y < j.clip.bottom; }

void Label(const LinePaintJob& j, int y, const char* text) {
    g_DrawHelper.TextOutStr(j.dc, j.clip.left, y - 14, j.style.colour, text);
}

// "<ratio %> <value>" of the golden price and target levels, or "Base <value>".
void LevelLabel(const LinePaintJob& j, int y, bool base, double ratio, double value) {
    char text[96];
    // With two decimals, ratio 0.618 and value 12.5 read "61.8% 12.50"; from three decimals on the
    // value reads 12.500.
    const bool three = j.rec->priceDecimals >= 3;
    if (base)
        std::snprintf(text, sizeof text, three ? "Base %.3f" : "Base %.2f", value);
    else
        std::snprintf(text, sizeof text, three ? "%.1f%% %.3f" : "%.1f%% %.2f", ratio * 100, value);
    Label(j, y, text);
}

// Golden price levels from point 4 (value 0) up through point 3 (the base).
int GoldenPriceY(const int* pt, double r) {
    // Points are stored as x, y pairs, so pt[5] and pt[7] are the rows of points 3 and 4, and the
    // caller must have filled both. With y3 = 200 and y4 = 1000, ratio 0.5 lands on row 600, ratio
    // 1 on 200 and ratio 1.191 near row 47.
    const int y3 = pt[5], y4 = pt[7];
    return TruncCoord((static_cast<double>(y3) - y4) * r + y4);
}

// Golden target levels: the move from anchor 1 to 2 laid on anchor 3.
int GoldenTargetY(const int* pt, double r) {
    // With rows 300, 200 and 250 the move is 100 pixels up, so ratio 1 lands on row 150 and ratio
    // 0 on anchor 3 itself.
    const int y1 = pt[1], y2 = pt[3], y3 = pt[5];
    return TruncCoord((static_cast<double>(y2) - y1) * r + y3);
}

// Within 5 rows of any level of the tool.
template <typename YOf>
bool OnLevel(const LineHitJob& j, int tool, YOf yOf) {
    int n = 0;
    // A tool without a table gives n = 0 and so no hit. Only the row is compared, over the whole
    // width: a level at row 100 is hit from 96 to 104.
    const RatioLevel* levels = RatioLevelsOf(tool, &n);
    for (int i = 0; i < n; ++i)
        if (std::abs(static_cast<long long>(yOf(levels[i].ratio)) - j.my) < 5) return true;
    return false;
}

// The levels of 4127 and 4128: a line each, always in XOR, and a label outside
// rubber bands; the level of baseRatio reads "Base".
template <typename YOf, typename ValueOf>
void PaintXorLevels(const LinePaintJob& j, int tool, double baseRatio, YOf yOf, ValueOf valueOf) {
    int n = 0;
    const RatioLevel* levels = RatioLevelsOf(tool, &n);
    std::optional<LineLabelFont> font;
    // The font also serves as the sign that labels are wanted and values exist. valueOf reads
    // extra.values without a check of its own, so it may be called only when font is set.
    if (!j.xorMode && j.extra.values != nullptr) font.emplace(j);
    for (int i = 0; i < n; ++i) {
        const RatioLevel& l = levels[i];
        const int y = yOf(l.ratio);
        XorLevel(j, y, j.style.colour, l.penStyle);
        // The exact comparison of doubles holds because the tables and the callers both use the
        // whole numbers 0 and 1.
        if (font && LabelFits(j, y)) LevelLabel(j, y, l.ratio == baseRatio, l.ratio, valueOf(l.ratio));
    }
}

}  // namespace

// The count is written in every case, so n must not be null. The tables are static and the caller
// does not free them.
const RatioLevel* RatioLevelsOf(int toolId, int* n) {
    switch (toolId) {
        case kToolGoldenSection: return Table(kGoldenSection, n);
        case kToolPercentLines: return Table(kPercentLines, n);
        case kToolWaveLine: return Table(kWaveLines, n);
        case kToolGoldenPrice: return Table(kGoldenPrice, n);
        case kToolGoldenTarget: return Table(kGoldenTarget, n);
        default: *n = 0; return nullptr;
    }
}

// ---- 4108 黄金分割, 4109 百分比线, 4110 波段线 -------------------------------------------------

void PaintRatioLevels(const LinePaintJob& j) {
    int n = 0;
    const RatioLevel* levels = RatioLevelsOf(j.rec->toolId, &n);
    const int y1 = j.Y(0), y2 = j.Y(1);
    const float* v = j.extra.values;
    const bool log = j.LogValues();
    std::optional<LineLabelFont> font;
    // Below, v is read only when font is set, which guarantees that it is not null.
    if (!j.xorMode && v != nullptr) font.emplace(j);
    const char* format = j.rec->priceDecimals >= 3 ? "%s %.3f" : "%s %.2f";
    for (int i = 0; i < n; ++i) {
        const RatioLevel& l = levels[i];
        // Rows are spaced evenly in pixels on a log axis too; the label's value has to follow the
        // axis instead.
        const int y = RoundedLevelY(y1, y2, l.ratio);
        j.Segment(j.clip.left, y, j.clip.right, y, l.penStyle);
        if (font && LabelFits(j, y)) {
            double value;
            if (log) {
                // Interpolating the logarithms gives the value that stands at that row of a log
                // axis. Between 10 and 1000 ratio 0.5 reads 100, where the linear branch would
                // give 505.
                const double a = Log10Floored(v[0]), b = Log10Floored(v[1]);
                value = std::pow(10.0, a + l.ratio * (b - a));
            } else {
                value = (static_cast<double>(v[1]) - v[0]) * l.ratio + v[0];
            }
            char text[96];
            // The label goes into %s, so this painter needs a table whose labels are all set.
            std::snprintf(text, sizeof text, format, l.label, value);
            Label(j, y, text);
        }
    }
    if (j.selected) {
        // Filled at the pane's edge too: the handles stand in the middle anyway.
        const int mid = HalfWidth(j.clip);
        g_DrawHelper.FillBar(j.dc, mid - 3, y1 - 3, mid + 3, y1 + 3, 3);
        g_DrawHelper.FillBar(j.dc, mid - 3, y2 - 3, mid + 3, y2 + 3, 3);
    }
}

int HitRatioLevels(const LineHitJob& j) {
    const int mid = HalfWidth(j.clip);
    const int y1 = j.Y(0), y2 = j.Y(1);
    // Anchors come before levels because ratios 0 and 1 run through the anchor rows, and OnLevel
    // would otherwise claim those clicks as the body. An anchor answers only at the middle of the
    // pane, where its handle is drawn.
    if (j.OnPoint(mid, y1)) return kLineHitAnchor1;
    if (j.OnPoint(mid, y2)) return kLineHitAnchor2;
    return OnLevel(j, j.rec->toolId, [&](double r) { return RoundedLevelY(y1, y2, r); }) ? kLineHitBody : kLineHitMiss;
}

// ---- 4127 黄金价位线, 4128 黄金目标线 --------------------------------------------------------

void PaintGoldenPrice(const LinePaintJob& j) {
    const bool log = j.LogValues();
    PaintXorLevels(
        j, kToolGoldenPrice, 1, [&](double r) { return GoldenPriceY(j.pt, r); },
        [&](double r) {
            const double base = j.extra.values[0];
            // The base is returned as it is, without the floor and the rounding of a trip through
            // log10 and pow.
            if (r == 1) return base;
            // On a log axis the ratio scales the logarithm: base 100 at ratio 0.5 reads 10, on a
            // linear axis 50.
            return log ? std::pow(10.0, r * Log10Floored(base)) : base * r;
        });
    if (j.selected) DrawAnchorHandle(j.dc, HalfWidth(j.clip), j.Y(1), j.clip);
}

int HitGoldenPrice(const LineHitJob& j) {
    // No anchor is reported, so a click on the handle also counts as the body.
    return OnLevel(j, kToolGoldenPrice, [&](double r) { return GoldenPriceY(j.pt, r); }) ? kLineHitBody
                                                                                         : kLineHitMiss;
}

// ---- 4128 黄金目标线 -------------------------------------------------------------------------

void PaintGoldenTarget(const LinePaintJob& j) {
    // The two legs take this scheme colour, while the levels use the line's own colour.
    const COLORREF toolColour = SchemeColor(11);
    const auto leg = [&](int a, int b) {
        g_DrawHelper.DrawClippedLine(j.dc, j.X(a), j.Y(a), j.X(b), j.Y(b), j.clip.left, j.clip.top, j.clip.right,
                                     j.clip.bottom, toolColour, R2_XORPEN, PS_SOLID, 1);
    };
    leg(0, 1);
    // Until the third anchor is set only the first leg is drawn, since the second leg and the
    // levels need its point and its value.
    if (j.count > 2) {
        leg(1, 2);
        const bool log = j.LogValues();
        PaintXorLevels(
            j, kToolGoldenTarget, 0, [&](double r) { return GoldenTargetY(j.pt, r); },
            [&](double r) {
                const float* v = j.extra.values;
                if (r == 0) return static_cast<double>(v[2]);
                // The ratio between the first two values is carried over to the third, instead of
                // their difference. With 10, 20 and 15, ratio 1 reads 30 here and 25 on a linear
                // axis.
                if (log) return std::pow(10.0, (Log10Floored(v[1]) - Log10Floored(v[0])) * r + Log10Floored(v[2]));
                return (static_cast<double>(v[1]) - v[0]) * r + v[2];
            });
    }
    j.Handles(3);
}

int HitGoldenTarget(const LineHitJob& j) {
    // Both legs end on anchors, so the anchors are asked first; a negative result means that none
    // was hit.
    if (int a = j.AnchorHit(3); a >= 0) return a;
    if (j.OnSegment(j.X(0), j.Y(0), j.X(1), j.Y(1))) return kLineHitBody;
    // The same condition as in the painter, so that parts which are not drawn cannot be hit.
    if (j.count > 2) {
        if (j.OnSegment(j.X(1), j.Y(1), j.X(2), j.Y(2))) return kLineHitBody;
        if (OnLevel(j, kToolGoldenTarget, [&](double r) { return GoldenTargetY(j.pt, r); })) return kLineHitBody;
    }
    return kLineHitMiss;
}
