/*
 * Draws four small icons in code, three bar profiles and a gear, and hands them out by id. The
 * first valid CostIcon call builds them all: for each id it registers a PNG of the drawing as an
 * icon resource if none exists, then loads the icon. Later calls only index the finished list.
 */
#include "kline/cost/cost_icons.h"

#include <cmath>
#include <vector>

#include "platform/resources.h"

namespace {

// Bar lengths of the little distributions, top row first (of 32).
constexpr int kProfile[7] = {8, 16, 26, 30, 22, 14, 6};

plat::Bitmap DrawBars(const COLORREF (&colours)[7]) {
    plat::Bitmap b(kCostIconSize, kCostIconSize);
    b.SetHasAlpha(true);
    for (int y = 0; y < kCostIconSize; ++y)
        for (int x = 0; x < kCostIconSize; ++x) {
            b.SetPixel(x, y, 0);
            b.SetAlpha(x, y, 0);
        }
    for (int row = 0; row < 7; ++row) {
        // Each bar is three pixels high with a one-pixel gap, so row 6 covers y 26 to 28 and stays
        // inside the 32 pixels.
        const int top = 2 + row * 4;
        for (int y = top; y < top + 3; ++y)
            for (int x = 1; x <= kProfile[row]; ++x) b.SetPixel(x, y, colours[row]);
    }
    return b;
}

plat::Bitmap DrawGear() {
    plat::Bitmap b(kCostIconSize, kCostIconSize);
    b.SetHasAlpha(true);
    for (int y = 0; y < kCostIconSize; ++y)
        for (int x = 0; x < kCostIconSize; ++x) {
            // Distances run from pixel centres to the middle of the icon. The teeth reach radius
            // 15, which keeps them inside the edge, and 11.5 applies between them.
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 16;
            const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // Eight teeth round a ring with a hole.
            const double outer = 11.5 + (std::cos(8 * a) > 0.3 ? 3.5 : 0);
            if (r <= outer && r >= 5) {
                b.SetPixel(x, y, r > outer - 1.5 ? RGB(90, 90, 90) : RGB(200, 200, 200));
            } else {
                b.SetPixel(x, y, 0);
                b.SetAlpha(x, y, 0);
            }
        }
    return b;
}

plat::Bitmap DrawArt(int id) {
    const COLORREF y = RGB(240, 200, 40), g = RGB(80, 200, 240);
    switch (id) {
    case 576: return DrawBars({y, y, y, g, g, g, g});
    case 577:
        return DrawBars({RGB(255, 0, 0), RGB(255, 128, 128), RGB(255, 0, 128), RGB(255, 128, 0), RGB(255, 255, 128),
                         RGB(255, 255, 0), RGB(255, 0, 0)});
    case 578:
        return DrawBars({RGB(0, 0, 128), RGB(0, 40, 160), RGB(80, 80, 255), RGB(120, 120, 255), RGB(160, 160, 255),
                         RGB(120, 80, 255), RGB(0, 0, 128)});
    default: return DrawGear();
    }
}

}  // namespace

const plat::Icon* CostIcon(int id) {
    if (id < kCostIconFirst || id > kCostIconSettings) return nullptr;
    static const std::vector<plat::Icon> icons = [] {
        std::vector<plat::Icon> v;
        for (int i = kCostIconFirst; i <= kCostIconSettings; ++i) {
            const plat::ResId res(i);
            // A resource already present under the id is kept and loaded in place of the drawing.
            if (!plat::HasResource(plat::kProgramModule, res, plat::RT_ICON))
                plat::RegisterResource(plat::RT_ICON, res, DrawArt(i).EncodePng());
            v.push_back(plat::LoadIconResource(plat::kProgramModule, res));
        }
        return v;
    }();
    // The list is not changed after it is built, so the returned pointer stays valid.
    return &icons[static_cast<std::size_t>(id - kCostIconFirst)];
}
