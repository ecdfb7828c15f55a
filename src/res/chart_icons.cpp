/*
 * Draws small icons from formulas instead of stored images and registers them as PNG resources.
 * For each pixel DrawArt asks Inside whether its centre lies in the shape, then picks the fill, a
 * darker outline or a face mark. RegisterChartIcons does this for each id that has no resource
 * yet, and ChartIcon registers before it loads the whole set on first use. Shapes share a 16 by 16
 * space with y growing downwards and the middle at (8, 8).
 */
#include "res/chart_icons.h"

#include <cmath>
#include <vector>

#include "platform/resources.h"

namespace {

enum Shape {
    kUpArrow, kDownArrow, kSmile, kFrown, kDisc, kSquare, kDiamond, kTriangleUp, kTriangleDown, kStar,
    kCross, kPlus, kTick, kFlag, kHeart, kLeftArrow, kRightArrow, kRing,
};

constexpr COLORREF kRed = RGB(235, 35, 35), kGreen = RGB(20, 185, 60), kYellow = RGB(250, 210, 0),
                   kBlue = RGB(40, 110, 240), kMagenta = RGB(220, 50, 220), kCyan = RGB(0, 200, 220);

struct Art {
    Shape shape;
    COLORREF colour;
};

// Icon k (1..41) at index k - 1.
constexpr Art kArt[kChartIconLast - kChartIconFirst + 1] = {
    {kUpArrow, kRed},       {kDownArrow, kGreen},    {kSmile, kYellow},      {kFrown, kCyan},
    {kDisc, kRed},          {kDisc, kGreen},         {kSquare, kRed},        {kSquare, kGreen},
    {kDiamond, kYellow},    {kDiamond, kBlue},       {kTriangleUp, kRed},    {kTriangleDown, kGreen},
    {kStar, kYellow},       {kStar, kRed},           {kCross, kRed},         {kCross, kGreen},
    {kPlus, kRed},          {kPlus, kGreen},         {kTick, kGreen},        {kTick, kRed},
    {kFlag, kRed},          {kFlag, kGreen},         {kHeart, kRed},         {kHeart, kMagenta},
    {kLeftArrow, kYellow},  {kRightArrow, kYellow},  {kRing, kRed},          {kRing, kGreen},
    {kUpArrow, kYellow},    {kDownArrow, kYellow},   {kUpArrow, kMagenta},   {kDownArrow, kCyan},
    {kDisc, kYellow},       {kDisc, kBlue},          {kSquare, kYellow},     {kSquare, kBlue},
    {kTriangleUp, kMagenta}, {kTriangleDown, kCyan}, {kStar, kBlue},         {kFlag, kYellow},
    {kHeart, kYellow},
};

// Inside the up arrow with its tip at the top middle: a head 13 wide and 7 high,
// a shaft 5 wide down to the bottom row.
bool InUpArrow(double x, double y) {
    if (y >= 1 && y < 8) {
        // The half width grows from 0.96 at y = 1.5 to 6.54 at y = 7.5. Without the added 0.5 the
        // top row would be empty, as its nearest centres lie 0.5 from the axis.
        const double half = (y - 1) * 6.5 / 7.0 + 0.5;
        return std::abs(x - 8) <= half;
    }
    return y >= 8 && y < 15 && x >= 5.5 && x <= 10.5;
}

bool InStar(double x, double y) {
    // A five-pointed star of radius 7.5 about the middle: inside when the radius
    // at the point's angle stays below the star's edge.
    const double dx = x - 8, dy = y - 8.5;
    const double r = std::hypot(dx, dy);
    const double a = std::atan2(dx, -dy);  // 0 at the top point
    const double sector = 2 * M_PI / 5;
    // atan2 can be negative and fmod keeps the sign, so 20 pi is added first. That is exactly 50
    // sectors and leaves the phase unchanged.
    double t = std::fmod(a + 20 * M_PI, sector) / sector;  // 0..1 within a point's sector
    t = std::abs(t - 0.5) * 2;                              // 1 at a point, 0 between
    // The edge runs from 7.5 at a point to 3.2 between points. Squaring t makes the points
    // slender: at t = 0.5 the edge is 4.275, not 5.35.
    const double edge = 3.2 + (7.5 - 3.2) * t * t;
    return r <= edge;
}

bool InHeart(double x, double y) {
    // v is flipped so that it grows upwards; otherwise the heart would stand on its head. On the
    // axis u = 0 the test comes down to |v| <= 0.74, so y runs from about 3.7 to 13.3.
    const double u = (x - 8) / 6.5, v = (8.5 - y) / 6.5;
    const double a = u * u + v * v - 0.55;
    return a * a * a - u * u * v * v * v <= 0;
}

bool Inside(Shape s, double x, double y) {
    const double cx = x - 8, cy = y - 8;
    const double r = std::hypot(cx, cy);
    switch (s) {
    case kUpArrow: return InUpArrow(x, y);
    // The other arrows reuse the up arrow by mirroring or swapping the coordinates. For the left
    // arrow the point (1.5, 8) is tested as (8, 1.5), which is the tip.
    case kDownArrow: return InUpArrow(x, 16 - y);
    case kLeftArrow: return InUpArrow(y, x);
    case kRightArrow: return InUpArrow(y, 16 - x);
    case kDisc: return r <= 6.5;
    case kRing: return r <= 6.8 && r >= 4.2;
    case kSmile:
    // Both faces are plain discs here; DrawArt adds the features through FaceMark.
    case kFrown: return r <= 7.2;
    case kSquare: return x >= 2 && x <= 14 && y >= 2 && y <= 14;
    case kDiamond: return std::abs(cx) + std::abs(cy) <= 7;
    case kTriangleUp: return y >= 2 && y <= 14 && std::abs(cx) <= (y - 2) * 0.58 + 0.5;
    case kTriangleDown: return y >= 2 && y <= 14 && std::abs(cx) <= (14 - y) * 0.58 + 0.5;
    case kStar: return InStar(x, y);
    case kCross:
        // Two diagonal bands, cut off by the square so that their ends are flat.
        return std::abs(cx) <= 6.5 && std::abs(cy) <= 6.5 && (std::abs(cx - cy) <= 2.3 || std::abs(cx + cy) <= 2.3);
    case kPlus: return (std::abs(cx) <= 2 && std::abs(cy) <= 7) || (std::abs(cy) <= 2 && std::abs(cx) <= 7);
    case kTick: {
        // Two strokes: down-right from (2, 8) to (6, 12), then up-right to (14, 3).
        auto near = [&](double x1, double y1, double x2, double y2) {
            const double vx = x2 - x1, vy = y2 - y1;
            double t = ((x - x1) * vx + (y - y1) * vy) / (vx * vx + vy * vy);
            t = t < 0 ? 0 : (t > 1 ? 1 : t);
            return std::hypot(x - (x1 + t * vx), y - (y1 + t * vy)) <= 1.7;
        };
        return near(2, 8, 6, 12) || near(6, 12, 14, 3);
    }
    case kFlag: return (x >= 2 && x <= 3.5 && y >= 1 && y <= 15) || (x > 3.5 && x <= 14 && y >= 2 && y <= 9);
    case kHeart: return InHeart(x, y);
    }
    return false;
}

// The face's eyes and mouth, drawn dark on the disc.
bool FaceMark(Shape s, double x, double y) {
    const double cx = x - 8, cy = y - 8;
    // The eyes sit at (5.3, 5.8) and (10.7, 5.8).
    if (std::hypot(cx + 2.7, cy + 2.2) <= 1.1 || std::hypot(cx - 2.7, cy + 2.2) <= 1.1) return true;
    if (s == kSmile) {
        // The smile is the part below y = 9 of a ring about (8, 7.5). The frown further down is
        // the top of a ring about (8, 15.5), cut to y between 10 and 13.
        const double r = std::hypot(cx, cy + 0.5);
        return cy > 1 && r >= 3.6 && r <= 4.8;
    }
    const double r = std::hypot(cx, cy - 7.5);
    return cy > 2 && cy < 5 && r >= 3.6 && r <= 4.8;
}

COLORREF Darker(COLORREF c) { return RGB(GetRValue(c) / 3, GetGValue(c) / 3, GetBValue(c) / 3); }

plat::Bitmap DrawArt(const Art& a) {
    plat::Bitmap b(kChartIconSize, kChartIconSize);
    b.SetHasAlpha(true);
    auto in = [&](int x, int y) {
        // Neighbours beyond the bitmap count as outside, so a shape that touches the border still
        // gets its outline there.
        return x >= 0 && y >= 0 && x < kChartIconSize && y < kChartIconSize && Inside(a.shape, x + 0.5, y + 0.5);
    };
    for (int y = 0; y < kChartIconSize; ++y)
        for (int x = 0; x < kChartIconSize; ++x) {
            if (!in(x, y)) {
                b.SetPixel(x, y, 0);
                b.SetAlpha(x, y, 0);
                continue;
            }
            const bool edge = !in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1);
            COLORREF c = edge ? Darker(a.colour) : a.colour;
            // Tested after the edge colour, so a face mark wins over both fill and outline.
            if ((a.shape == kSmile || a.shape == kFrown) && FaceMark(a.shape, x + 0.5, y + 0.5)) c = RGB(40, 20, 0);
            b.SetPixel(x, y, c);
            b.SetAlpha(x, y, 255);
        }
    return b;
}

}  // namespace

void RegisterChartIcons() {
    for (int id = kChartIconFirst; id <= kChartIconLast; ++id) {
        const plat::ResId res(id);
        // An icon that is already present is kept, which also makes repeated calls harmless.
        if (plat::HasResource(plat::kProgramModule, res, plat::RT_ICON)) continue;
        plat::RegisterResource(plat::RT_ICON, res, DrawArt(kArt[id - kChartIconFirst]).EncodePng());
    }
}

const plat::Icon* ChartIcon(int id) {
    if (id < kChartIconFirst || id > kChartIconLast) return nullptr;
    // Built on the first valid call and never changed afterwards, so the returned pointers stay
    // valid. Id 821 is element 0.
    static const std::vector<plat::Icon> icons = [] {
        RegisterChartIcons();
        std::vector<plat::Icon> v;
        for (int i = kChartIconFirst; i <= kChartIconLast; ++i)
            v.push_back(plat::LoadIconResource(plat::kProgramModule, plat::ResId(i)));
        return v;
    }();
    return &icons[static_cast<std::size_t>(id - kChartIconFirst)];
}
