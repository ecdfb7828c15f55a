/*
 * Draws ten icons pixel by pixel, encodes them as PNG and registers them as icon resources, then
 * hands them out by id. The first MarkIcon call with a valid id triggers the whole chain:
 * RegisterMarkIcons fills the gaps, DrawArt paints each image that is needed, and the loaded icons
 * go into a static table that later calls index. Inside DrawArt a pixel's colour comes from the
 * arrow shape or from the candle picture, and a selected icon gets a white rim in a second pass.
 */
#include "kline/drawing/mark_icons.h"

#include <array>
#include <vector>

#include "platform/resources.h"

namespace {

struct Art {
    bool up;          // the arrow points up (its tip at the top)
    COLORREF fill, edge;
    // Hollow art swaps the two colours: fill paints the rim and edge the inside.
    bool hollow;      // a bright edge round a dark inside, where the others are filled
};

// Inside the arrow of a 32 x 32 cell pointing up, tip at (16, 1): a head 22 wide
// and 12 high, a shaft 8 wide down to row 26.
bool InUpArrow(double x, double y) {
    if (y >= 1 && y < 13) {
        // The half width grows linearly from 0 at the tip to 11 at the base: at y = 7 it is 5.5,
        // so the head spans x 10.5 to 21.5.
        const double half = (y - 1) * 11.0 / 12.0;
        return x >= 16 - half && x <= 16 + half;
    }
    return y >= 13 && y < 27 && x >= 12 && x < 20;
}

// The colour K-line label: two candles, a red one rising and a green one falling,
// inside columns 8..23.
COLORREF CandleAt(int x, int y, bool* ink) {
    *ink = true;
    // The outer pixels of this box are bright and the inner ones dark, which makes the rising
    // candle hollow; the wick rows stop where the body starts.
    if (x >= 9 && x <= 14 && y >= 8 && y <= 22) return (x == 9 || x == 14 || y == 8 || y == 22) ? RGB(255, 60, 60) : RGB(60, 0, 0);
    if (x == 11 || x == 12) {
        if ((y >= 3 && y < 8) || (y > 22 && y <= 27)) return RGB(255, 60, 60);
    }
    if (x >= 17 && x <= 22 && y >= 12 && y <= 25) return RGB(0, 200, 90);
    if ((x == 19 || x == 20) && ((y >= 6 && y < 12) || (y > 25 && y <= 29))) return RGB(0, 200, 90);
    *ink = false;
    return 0;
}

bool Inside(const Art& a, int x, int y) {
    // Pixels are sampled at their centres. A down arrow reuses the up shape by flipping rows: row
    // 30 becomes 1.5, just below the tip.
    const double cx = x + 0.5, cy = a.up ? y + 0.5 : 31.5 - y;
    return InUpArrow(cx, cy);
}

plat::Bitmap DrawArt(int index, bool selected) {
    static const Art arrows[] = {
        {true, RGB(240, 30, 30), RGB(120, 0, 0), false},     // 475 long buy
        {false, RGB(0, 190, 70), RGB(0, 80, 30), false},     // 476 short sell
        {true, RGB(250, 210, 0), RGB(140, 100, 0), true},    // 477 short cover
        {false, RGB(0, 200, 230), RGB(0, 80, 110), true},    // 478 long sell
    };
    plat::Bitmap b(kMarkIconSize, kMarkIconSize);
    b.SetHasAlpha(true);
    // Remembers which pixels belong to the art itself, so that the halo pass never takes a halo
    // pixel for art and grows further.
    std::array<std::array<bool, kMarkIconSize>, kMarkIconSize> on{};
    for (int y = 0; y < kMarkIconSize; ++y)
        for (int x = 0; x < kMarkIconSize; ++x) {
            COLORREF c = 0;
            bool ink = false;
            if (index < 4) {
                const Art& a = arrows[index];
                ink = Inside(a, x, y);
                if (ink) {
                    // A rim pixel lies on the cell border or has one of its four direct neighbours
                    // outside the shape; diagonal neighbours do not count.
                    const bool edge = x == 0 || y == 0 || x == kMarkIconSize - 1 || y == kMarkIconSize - 1 ||
                                      !Inside(a, x - 1, y) || !Inside(a, x + 1, y) || !Inside(a, x, y - 1) ||
                                      !Inside(a, x, y + 1);
                    c = a.hollow ? (edge ? a.fill : a.edge) : (edge ? a.edge : a.fill);
                }
            } else {
                c = CandleAt(x, y, &ink);
            }
            on[y][x] = ink;
            b.SetPixel(x, y, c);
            b.SetAlpha(x, y, ink ? 255 : 0);
        }
    if (selected) {
        // A white halo round the art, one pixel wide.
        for (int y = 0; y < kMarkIconSize; ++y)
            for (int x = 0; x < kMarkIconSize; ++x) {
                if (on[y][x]) continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy)
                    for (int dx = -1; dx <= 1 && !near; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // The bounds are checked first, so the mask is not read outside the cell.
                        near = nx >= 0 && ny >= 0 && nx < kMarkIconSize && ny < kMarkIconSize && on[ny][nx];
                    }
                if (near) {
                    b.SetPixel(x, y, RGB(255, 255, 255));
                    b.SetAlpha(x, y, 255);
                }
            }
    }
    return b;
}

}  // namespace

void RegisterMarkIcons() {
    for (int id = kMarkIconFirst; id <= kMarkIconLast; ++id) {
        const plat::ResId res(id);
        // An icon resource that already exists wins over the drawn art, which also makes repeated
        // calls harmless.
        if (plat::HasResource(plat::kProgramModule, res, plat::RT_ICON)) continue;
        // Id 483 is offset 8: 8 % 5 = 3 picks the fourth arrow, and 8 >= 5 makes it the selected
        // variant.
        const int index = (id - kMarkIconFirst) % kMarkIconSelectedShift;
        const bool selected = id - kMarkIconFirst >= kMarkIconSelectedShift;
        plat::RegisterResource(plat::RT_ICON, res, DrawArt(index, selected).EncodePng());
    }
}

const plat::Icon* MarkIcon(int id) {
    if (id < kMarkIconFirst || id > kMarkIconLast) return nullptr;
    // The table is built once, on first use, with registration before loading. It is const
    // afterwards, so the pointers handed out stay valid while the program runs.
    static const std::vector<plat::Icon> icons = [] {
        RegisterMarkIcons();
        std::vector<plat::Icon> v;
        for (int i = kMarkIconFirst; i <= kMarkIconLast; ++i)
            v.push_back(plat::LoadIconResource(plat::kProgramModule, plat::ResId(i)));
        return v;
    }();
    return &icons[static_cast<std::size_t>(id - kMarkIconFirst)];
}
