/*
 * Draws the event, trade and signal marks of the charts from small colour functions and hands them
 * out as icons and image lists. A Picture maps a point to a colour; Draw samples it into a bitmap
 * and Strip joins several into one row of cells. RegisterEventMarkArt encodes them as PNG
 * resources where none exist, and it runs before each first load, because the loaders look
 * resources up by id or name. The loaded sets are function statics, built once and then shared.
 */
#include "res/event_mark_art.h"

#include <cmath>
#include <functional>
#include <map>

#include "platform/gdi.h"
#include "platform/resources.h"

namespace {

constexpr int kSize = 16;
// RGB() leaves the top byte zero, so no real colour equals this value; white is 0x00FFFFFF.
constexpr COLORREF kNone = 0xFFFFFFFF;  // a transparent pixel

constexpr COLORREF kRed = RGB(225, 30, 30), kGreen = RGB(20, 170, 60), kYellow = RGB(250, 205, 0),
                   kBlue = RGB(40, 105, 235), kWhite = RGB(255, 255, 255), kDark = RGB(40, 40, 40),
                   kMagenta = RGB(210, 50, 210), kCyan = RGB(0, 190, 215), kOrange = RGB(245, 130, 20);

// A picture: the colour of the pixel whose centre is (x, y), or kNone.
using Picture = std::function<COLORREF(double x, double y)>;

double Dist(double x, double y, double cx, double cy) { return std::hypot(x - cx, y - cy); }

// A mine: a disc with four spikes and a short fuse at the top right.
COLORREF Mine(double x, double y, double cx, double cy, double r, COLORREF body) {
    const double d = Dist(x, y, cx, cy);
    // The highlight sits up and to the left of the middle: for radius 4.2 it is shifted by 1.47
    // each way and has radius 1.26.
    if (d <= r) return Dist(x, y, cx - r * 0.35, cy - r * 0.35) <= r * 0.3 ? kWhite : body;
    // Each spike reaches 2 beyond the disc. The disc is tested first, so the bars show only
    // outside it.
    const bool spike = (std::abs(x - cx) <= 0.8 && std::abs(y - cy) <= r + 2) ||
                       (std::abs(y - cy) <= 0.8 && std::abs(x - cx) <= r + 2);
    if (spike) return kDark;
    return kNone;
}

Picture SplitMark() {
    return [](double x, double y) -> COLORREF {
        if (Dist(x, y, 8, 8) > 7) return kNone;
        if (y >= 7 && y <= 9.5 && x >= 3.5 && x <= 12.5) return kWhite;
        return kRed;
    };
}

// The mines sit low in their picture: the chart's title row covers the rows
// above the plot.
Picture OneMine(COLORREF body) {
    // The body colour is captured by value because the Picture is stored and called long after
    // this function has returned.
    return [body](double x, double y) { return Mine(x, y, 8, 10.5, 4.2, body); };
}

Picture TwoMines() {
    return [](double x, double y) {
        // The front mine is asked first and hides the other one, spikes included; the back mine
        // shows only where the front is transparent.
        const COLORREF front = Mine(x, y, 10, 11, 3.6, kYellow);
        return front != kNone ? front : Mine(x, y, 5, 9, 3.2, kOrange);
    };
}

Picture RenameMark() {
    return [](double x, double y) -> COLORREF {
        // A tag: a square body with a point to the left and a hole.
        const bool body = x >= 6 && x <= 14.5 && y >= 3 && y <= 13;
        // The point widens from nothing at x = 1.5 to a half height of 4.95 at x = 6, where it
        // meets the body's 5.
        const bool point = x >= 1.5 && x < 6 && std::abs(y - 8) <= (x - 1.5) * 1.1;
        if (!body && !point) return kNone;
        // The hole is centred on the seam between point and body, so it is tested after both and
        // cuts into each.
        if (Dist(x, y, 6, 8) <= 1.3) return kWhite;
        return kBlue;
    };
}

Picture DiaryMark() {
    return [](double x, double y) -> COLORREF {
        if (x < 2.5 || x > 13.5 || y < 1.5 || y > 14.5) return kNone;
        if (x < 4.5) return kDark;  // the spine
        if (y >= 4 && y <= 5 && x >= 6 && x <= 12) return kWhite;
        if (y >= 7 && y <= 8 && x >= 6 && x <= 12) return kWhite;
        return kGreen;
    };
}

Picture TickBox(bool ticked) {
    return [ticked](double x, double y) -> COLORREF {
        if (x < 1.5 || x > 14.5 || y < 1.5 || y > 14.5) return kNone;
        // One pixel thick: of the pixel centres inside the box, only 1.5 and 14.5 pass this test
        // in either direction.
        if (x < 2.5 || x > 13.5 || y < 2.5 || y > 13.5) return kDark;  // the frame
        if (ticked) {
            auto near = [&](double x1, double y1, double x2, double y2) {
                const double vx = x2 - x1, vy = y2 - y1;
                // The nearest place on the stroke is found by projection, with t held to 0..1 for
                // round ends; 1.3 is half the stroke's thickness.
                double t = ((x - x1) * vx + (y - y1) * vy) / (vx * vx + vy * vy);
                t = t < 0 ? 0 : (t > 1 ? 1 : t);
                return std::hypot(x - (x1 + t * vx), y - (y1 + t * vy)) <= 1.3;
            };
            if (near(4, 8, 7, 11) || near(7, 11, 12, 4.5)) return kGreen;
        }
        return kWhite;
    };
}

// A triangle pointing up (buy) or down (sell) in its colour, with 1..3 dots
// for the strategy or a bar across for the mixed and several signals.
Picture Arrow(bool up, COLORREF c, int dots) {
    return [=](double x, double y) -> COLORREF {
        // The down triangle is the up one mirrored, so the dots also stay near its wide side.
        const double row = up ? y : 16 - y;
        if (row < 2 || row > 14 || std::abs(x - 8) > (row - 2) * 0.58 + 0.5) return kNone;
        if (dots > 0 && row >= 10.5 && row <= 12.5) {
            // Centres the dots on x = 8 with a step of 3.5: one at 8, two at 6.25 and 9.75, three
            // at 4.5, 8 and 11.5. At row 10.5 the half width is already 5.43, so three fit.
            const double first = 8 - (dots - 1) * 1.75;
            for (int k = 0; k < dots; ++k)
                if (std::abs(x - (first + 3.5 * k)) <= 0.8) return kWhite;
        }
        return c;
    };
}

Picture Mixed() {
    return [](double x, double y) -> COLORREF {
        if (Dist(x, y, 8, 8) > 6.5) return kNone;
        return x < 8 ? kRed : kGreen;
    };
}

// The trade marks: a buy "B" disc, a sell "S" disc, both halves.
Picture TradeDisc(COLORREF left, COLORREF right) {
    return [=](double x, double y) -> COLORREF {
        if (Dist(x, y, 8, 8) > 6.5) return kNone;
        // The white middle is tested before the halves, so it covers the seam where two colours
        // meet.
        if (Dist(x, y, 8, 8) <= 2) return kWhite;
        return x < 8 ? left : right;
    };
}

// The picture (16 x 16) at the bottom middle of a canvas of `size` pixels.
plat::Bitmap Draw(const Picture& p, int size = kSize) {
    plat::Bitmap b(size, size);
    b.SetHasAlpha(true);
    // For a 32 pixel canvas the offsets are 8 and 16, so the picture fills columns 8 to 23 and
    // rows 16 to 31. At 16 pixels both are 0.
    const int atX = (size - kSize) / 2, atY = size - kSize;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // An empty Picture must not be called, as std::function would throw, so it counts as
            // transparent. On a larger canvas the picture is also asked about points outside 0..16
            // and has to answer kNone there.
            const COLORREF c = p ? p(x - atX + 0.5, y - atY + 0.5) : kNone;
            b.SetPixel(x, y, c == kNone ? 0 : c);
            b.SetAlpha(x, y, c == kNone ? 0 : 255);
        }
    return b;
}

plat::Bitmap Strip(const std::vector<Picture>& cells) {
    plat::Bitmap strip(kSize * static_cast<int>(cells.size()), kSize);
    strip.SetHasAlpha(true);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const plat::Bitmap cell = Draw(cells[i]);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Cell i starts at column 16 * i, so the order of the vector is the image number
                // in the list.
                const int sx = static_cast<int>(i) * kSize + x;
                strip.SetPixel(sx, y, cell.GetPixel(x, y));
                strip.SetAlpha(sx, y, cell.GetAlpha(x, y));
            }
    }
    return strip;
}

// The one table of icon ids: registering and loading both walk it, so a new entry here is picked
// up by both.
const std::map<int, Picture>& Icons() {
    static const std::map<int, Picture> icons = [] {
        std::map<int, Picture> m{
            {kIconSplitMark, SplitMark()}, {kIconMine, OneMine(kYellow)}, {kIconMines, TwoMines()},
            {kIconRenameMark, RenameMark()}, {kIconDiaryMark, DiaryMark()}, {kIconUnticked, TickBox(false)},
            {kIconTicked, TickBox(true)},
        };
        const COLORREF kinds[kMineKinds] = {kYellow, kRed, kBlue, kGreen, kMagenta, kCyan};
        for (int k = 0; k < kMineKinds; ++k) m.emplace(kIconMineKindFirst + k, OneMine(kinds[k]));
        return m;
    }();
    return icons;
}

std::vector<Picture> TradeCells() {
    // Starts with empty Pictures, which Strip turns into transparent cells. The unused numbers
    // must keep their place, or images 2, 3 and 10 would shift; kTradeMarkImages must be at least
    // 11.
    std::vector<Picture> cells(kTradeMarkImages);
    cells[2] = TradeDisc(kRed, kRed);
    cells[3] = TradeDisc(kGreen, kGreen);
    cells[10] = TradeDisc(kRed, kGreen);
    return cells;
}

std::vector<Picture> SignalCells() {
    // The position is the image number: up and down alternate with one, two and three dots in 0 to
    // 5, the mixed disc is 6, and the plain triangles are 7 and 8.
    return {Arrow(true, kRed, 1),  Arrow(false, kGreen, 1), Arrow(true, kRed, 2),
            Arrow(false, kGreen, 2), Arrow(true, kRed, 3),  Arrow(false, kGreen, 3),
            Mixed(),               Arrow(true, kOrange, 0), Arrow(false, kCyan, 0)};
}

plat::ImageList LoadStrip(const char* name) {
    // Must come first: Create looks the strip up by name.
    RegisterEventMarkArt();
    plat::ImageList list;
    list.Create(plat::ResId(name), kSize, 0, CLR_NONE);
    return list;
}

}  // namespace

void RegisterEventMarkArt() {
    for (const auto& [id, picture] : Icons()) {
        const plat::ResId res(id);
        // A resource that already exists wins over the drawn one, and a second call draws nothing
        // again.
        if (plat::HasResource(plat::kProgramModule, res, plat::RT_ICON)) continue;
        // The chart marks are 32 x 32 icons drawn 16 left of their bar or minute.
        const int size = id == kIconUnticked || id == kIconTicked ? kSize : kEventIconSize;
        plat::RegisterResource(plat::RT_ICON, res, Draw(picture, size).EncodePng());
    }
    if (!plat::HasResource(plat::kProgramModule, plat::ResId(kTradeMarkStrip), plat::RT_BITMAP))
        plat::RegisterResource(plat::RT_BITMAP, plat::ResId(kTradeMarkStrip), Strip(TradeCells()).EncodePng());
    if (!plat::HasResource(plat::kProgramModule, plat::ResId(kSignalMarkStrip), plat::RT_BITMAP))
        plat::RegisterResource(plat::RT_BITMAP, plat::ResId(kSignalMarkStrip), Strip(SignalCells()).EncodePng());
}

const plat::Icon* EventMarkIcon(int id) {
    static const std::map<int, plat::Icon> loaded = [] {
        RegisterEventMarkArt();
        std::map<int, plat::Icon> m;
        for (const auto& [icon, picture] : Icons()) {
            (void)picture;
            m.emplace(icon, plat::LoadIconResource(plat::kProgramModule, plat::ResId(icon)));
        }
        return m;
    }();
    // An id outside the table gives null. The map never changes after loading, so a returned
    // pointer stays valid.
    const auto it = loaded.find(id);
    return it == loaded.end() ? nullptr : &it->second;
}

const plat::ImageList& TradeMarkImages() {
    // The strip is loaded on the first call, and later calls return the same list.
    static const plat::ImageList list = LoadStrip(kTradeMarkStrip);
    return list;
}

const plat::ImageList& SignalMarkImages() {
    static const plat::ImageList list = LoadStrip(kSignalMarkStrip);
    return list;
}
