/*
 * Draws the images of two toolbars into horizontal strips and packs the strips and their button
 * tables into resource bytes. Constant tables drive everything: one list per toolbar gives the
 * buttons, another the command behind each strip image, and a third the lettered tiles. A strip is
 * filled with the background colour, each command is drawn into its own cell, and the result is
 * encoded as a BMP. The order of the lists is the contract, because a button finds its image by
 * position alone.
 */
#include "res/toolbar_art.h"

#include <cmath>
#include <cstring>

#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/resources.h"

namespace {

// The buttons of toolbar 128: the twelve common buttons the frame starts with.
const std::vector<UINT> kButtons = {645, 33039, 33040, 33041, 33068, 622, 605, 570, 33029, 33031, 33188, 0};

// Image i of bitmap 128 is the image of command kImageCommands[i]; the common
// buttons come first, in their order, so that the toolbar resource's running
// image numbers agree with the table.
const std::vector<UINT> kImageCommands = {
    645,   33039, 33040, 33041, 33068, 622,   605,   570,   33029, 33031, 33188,             // common
    31701, 31702, 31703, 33668, 32795,                                                    // kind 0
    33235, 33187, 4869,  33234, 4021,  4104,  33295,                                      // kinds 1, 2
    4200,  4201,  4202,  4203,  4204,  4205,  4206,  4207,  4208,  4209,  4210,  4211,    // periods
    33274, 33293, 33263,                                                                  // kind 2
    6001,  6002,                                                                          // kind 4
    33082, 33083, 33084, 33199, 33069, 33071, 33070, 33078, 33077, 33072,                 // kinds 5-8
    34393, 33654,                                                                         // kind 12
    582,   33292, 9061,  5091};

// The glyph and colour of the images drawn as a lettered tile.
struct Tile {
    UINT id;
    const char* glyph;
    COLORREF colour;
};
// Searched by id, so the order here is free, unlike that of the image lists. An id needs a row
// here or a case in DrawCommandImage, or its cell stays background. 5102 is in the big toolbar's
// list but not in the small one's, so only the big strip shows its tile.
const Tile kTiles[] = {
    {33068, "排", RGB(230, 120, 20)}, {622, "F", RGB(20, 150, 80)},    {570, "析", RGB(60, 110, 190)},
    {33029, "交", RGB(210, 40, 40)},  {33031, "式", RGB(140, 70, 170)}, {33188, "选", RGB(0, 140, 150)},
    {31701, "类", RGB(60, 110, 190)}, {31702, "栏", RGB(60, 110, 190)}, {31703, "综", RGB(60, 110, 190)},
    {33668, "沪", RGB(210, 40, 40)},  {32795, "板", RGB(230, 120, 20)}, {33235, "图", RGB(20, 150, 80)},
    {33187, "切", RGB(0, 140, 150)},  {4869, "多", RGB(0, 140, 150)},   {33234, "叠", RGB(140, 70, 170)},
    {4021, "十", RGB(210, 40, 40)},   {4104, "画", RGB(230, 120, 20)},  {33295, "换", RGB(20, 150, 80)},
    {4200, "1", RGB(60, 110, 190)},   {4201, "5", RGB(60, 110, 190)},   {4202, "15", RGB(60, 110, 190)},
    {4203, "30", RGB(60, 110, 190)},  {4204, "60", RGB(60, 110, 190)},  {4205, "M", RGB(60, 110, 190)},
    {4206, "日", RGB(210, 40, 40)},   {4207, "周", RGB(210, 40, 40)},   {4208, "月", RGB(210, 40, 40)},
    {4209, "D", RGB(210, 40, 40)},    {4210, "季", RGB(210, 40, 40)},   {4211, "年", RGB(210, 40, 40)},
    {33274, "指", RGB(140, 70, 170)}, {33293, "复", RGB(0, 140, 150)},  {33263, "标", RGB(230, 120, 20)},
    {6001, "前", RGB(20, 150, 80)},   {6002, "后", RGB(20, 150, 80)},   {33082, "一", RGB(60, 110, 190)},
    {33083, "四", RGB(60, 110, 190)}, {33084, "九", RGB(60, 110, 190)}, {33199, "区", RGB(0, 140, 150)},
    {33069, "港", RGB(210, 40, 40)},  {33071, "期", RGB(230, 120, 20)}, {33070, "基", RGB(20, 150, 80)},
    {33078, "外", RGB(140, 70, 170)}, {33077, "汇", RGB(140, 70, 170)}, {33072, "全", RGB(60, 110, 190)},
    {34393, "管", RGB(230, 120, 20)}, {33654, "设", RGB(230, 120, 20)}, {582, "自", RGB(210, 40, 40)},
    {33292, "K", RGB(0, 140, 150)},   {9061, "用", RGB(20, 150, 80)},   {5091, "买", RGB(210, 40, 40)},
    {5102, "卖", RGB(20, 150, 80)},
};

// The images of the 32-pixel strips, in the big toolbar's order without its
// separators: image i belongs to the i-th button.
const std::vector<UINT> kBigImageCommands = {645,  6001, 6002,  33039, 33068, 582,  33292, 9061, 31702, 4104,
                                             33031, 33235, 4869, 33293, 5091,  5102, 33040, 33041, 622};
// The big toolbar's button table (0 = separator).
const std::vector<UINT> kBigButtons = {645,  6001, 6002, 0,     33039, 33068, 0,     582,  33292, 9061, 31702, 4104,
                                       33031, 0,   33235, 4869, 33293, 0,     5091,  5102, 0,     33040, 33041, 622};

// Clips at the edges of the whole bitmap, not at those of one image. In a strip, a picture that
// goes past x offset 15 would paint into its neighbour's cell, so the drawing code has to stay
// inside its own cell.
void Put(plat::Bitmap& b, int x, int y, COLORREF c) {
    if (x >= 0 && y >= 0 && x < b.Width() && y < b.Height()) b.SetPixel(x, y, c);
}
void HLine(plat::Bitmap& b, int x0, int x1, int y, COLORREF c) {
    for (int x = x0; x <= x1; ++x) Put(b, x, y, c);
}
void VLine(plat::Bitmap& b, int x, int y0, int y1, COLORREF c) {
    for (int y = y0; y <= y1; ++y) Put(b, x, y, c);
}
// The end coordinates are inclusive here and in the other helpers: a box from 2 to 13 is 12 pixels
// wide. If an end lies before its start, nothing is drawn.
void Box(plat::Bitmap& b, int x0, int y0, int x1, int y1, COLORREF c) {
    for (int y = y0; y <= y1; ++y) HLine(b, x0, x1, y, c);
}
void Frame(plat::Bitmap& b, int x0, int y0, int x1, int y1, COLORREF c) {
    HLine(b, x0, x1, y0, c);
    HLine(b, x0, x1, y1, c);
    VLine(b, x0, y0, y1, c);
    VLine(b, x1, y0, y1, c);
}
// Takes one step per pixel of the longer axis, so the line has no gaps. From (1, 11) to (5, 6), n
// is 5 and the points are (1, 11), (1, 10), (2, 9), (3, 8), (4, 7), (5, 6). When both ends
// coincide n is 0; the test on n avoids a division by zero and one pixel is drawn.
void Line(plat::Bitmap& b, int x0, int y0, int x1, int y1, COLORREF c) {
    const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i)
        Put(b, x0 + (n ? (x1 - x0) * i / n : 0), y0 + (n ? (y1 - y0) * i / n : 0), c);
}

constexpr COLORREF kInk = RGB(40, 40, 48), kRed = RGB(220, 30, 30), kGreen = RGB(20, 160, 60),
                   kBlue = RGB(30, 90, 210), kYellow = RGB(245, 200, 20), kWhite = RGB(255, 255, 255),
                   kPaper = RGB(250, 246, 228), kGrey = RGB(150, 150, 160);

// One 16 x 16 image at x offset ox.
void DrawImage(plat::Bitmap& b, int ox, int which) {
    // Adds the cell offset for single pixels; the helper calls below have to add ox themselves.
    auto at = [&](int x, int y, COLORREF c) { Put(b, ox + x, y, c); };
    switch (which) {
        case 0:  // 行情报价: a quote sheet with red and green rows
            for (int y = 1; y <= 14; ++y)
                for (int x = 1; x <= 14; ++x) at(x, y, kWhite);
            Frame(b, ox + 1, 1, ox + 14, 14, kInk);
            HLine(b, ox + 1, ox + 14, 4, kInk);
            // The three rows fall at y = 6, 9 and 12, with the middle one green.
            for (int r = 0; r < 3; ++r) {
                HLine(b, ox + 3, ox + 7, 6 + r * 3, kInk);
                HLine(b, ox + 9, ox + 12, 6 + r * 3, r == 1 ? kGreen : kRed);
            }
            break;
        case 1:  // 技术分析: two candles
            VLine(b, ox + 4, 2, 13, kRed);
            Frame(b, ox + 2, 4, ox + 6, 10, kRed);
            VLine(b, ox + 11, 1, 12, kGreen);
            Box(b, ox + 9, 5, ox + 13, 9, kGreen);
            HLine(b, ox + 0, ox + 15, 14, kInk);
            break;
        case 2:  // 分时走势: a price line over the average line
            HLine(b, ox + 0, ox + 15, 14, kInk);
            VLine(b, ox + 0, 1, 14, kInk);
            Line(b, ox + 1, 11, ox + 5, 6, kBlue);
            Line(b, ox + 5, 6, ox + 8, 9, kBlue);
            Line(b, ox + 8, 9, ox + 14, 2, kBlue);
            // Drawn after the blue line, so yellow wins where the two cross.
            Line(b, ox + 1, 10, ox + 14, 7, kYellow);
            break;
        case 3:  // 公告信息: a page with lines and a red seal
            Box(b, ox + 3, 1, ox + 12, 14, kPaper);
            Frame(b, ox + 3, 1, ox + 12, 14, kInk);
            for (int y = 4; y <= 10; y += 2) HLine(b, ox + 5, ox + 10, y, kGrey);
            Box(b, ox + 9, 11, ox + 11, 13, kRed);
            break;
        case 4:  // 每日一帖: a light bulb
            for (int y = 1; y <= 9; ++y)
                for (int x = 3; x <= 12; ++x) {
                    const double dx = x - 7.5, dy = y - 5.5;
                    if (dx * dx + dy * dy <= 20.5) at(x, y, kYellow);
                }
            Box(b, ox + 6, 10, ox + 9, 12, kGrey);
            HLine(b, ox + 6, ox + 9, 13, kInk);
            at(6, 4, kWhite);
            at(6, 5, kWhite);
            break;
        case 5:  // 关于: "i" in a blue disc
            for (int y = 1; y <= 14; ++y)
                for (int x = 1; x <= 14; ++x) {
                    const double dx = x - 7.5, dy = y - 7.5;
                    if (dx * dx + dy * dy <= 42.0) at(x, y, kBlue);
                }
            Box(b, ox + 7, 3, ox + 8, 4, kWhite);
            Box(b, ox + 7, 6, ox + 8, 12, kWhite);
            break;
        case 6:  // 退出: a door with a red arrow
            Box(b, ox + 2, 1, ox + 9, 14, RGB(150, 100, 50));
            Frame(b, ox + 2, 1, ox + 9, 14, kInk);
            at(8, 8, kYellow);
            HLine(b, ox + 8, ox + 14, 7, kRed);
            Line(b, ox + 12, 5, ox + 14, 7, kRed);
            Line(b, ox + 12, 9, ox + 14, 7, kRed);
            break;
        default: break;
    }
}

// A rounded tile of the colour with the glyph in white (its corners stay background).
void DrawTile(plat::Bitmap& b, int ox, const Tile& t) {
    // The two boxes overlap in a cross: one is wider, the other taller. Only the four corner
    // pixels, such as (1, 1) and (14, 14), are left out, which gives the rounded look.
    Box(b, ox + 2, 1, ox + 13, 14, t.colour);
    Box(b, ox + 1, 2, ox + 14, 13, t.colour);
    plat::Bitmap glyph(16, 16);
    // The glyph is drawn white on black in a bitmap of its own, so that its brightness can be
    // tested below. Text drawn straight onto the strip could leave blended edge colours.
    glyph.Fill(RGB(0, 0, 0));
    {
        plat::Dc dc(glyph);
        plat::Font f;
        f.CreateFont(12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
        plat::Font* old = dc.SelectObject(&f);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        plat::Rect r{0, 0, 16, 16};
        dc.DrawText(t.glyph, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old) dc.SelectObject(old);
    }
    // The red channel serves as the brightness of the white text. Above 110 a pixel becomes pure
    // white, otherwise the tile colour stays, so the result has no in-between shades. The 2..13
    // range keeps the glyph off the tile's outermost pixels.
    for (int y = 2; y <= 13; ++y)
        for (int x = 2; x <= 13; ++x)
            if (GetRValue(glyph.GetPixel(x, y)) > 110) Put(b, ox + x, y, kWhite);
}

// A tile at twice the size, its glyph drawn at the larger size rather than enlarged.
void DrawTile32(plat::Bitmap& b, int ox, const Tile& t) {
    Box(b, ox + 3, 2, ox + 28, 29, t.colour);
    Box(b, ox + 2, 3, ox + 29, 28, t.colour);
    // A lighter top edge gives the larger tile some depth.
    const COLORREF light = RGB((GetRValue(t.colour) + 255) / 2, (GetGValue(t.colour) + 255) / 2,
                               (GetBValue(t.colour) + 255) / 2);
    // Each channel lies halfway to white: RGB(60, 110, 190) gives RGB(157, 182, 222). The line is
    // drawn after the boxes, which would otherwise cover it, and before the glyph.
    HLine(b, ox + 4, ox + 27, 3, light);
    plat::Bitmap glyph(32, 32);
    glyph.Fill(RGB(0, 0, 0));
    {
        plat::Dc dc(glyph);
        plat::Font f;
        f.CreateFont(22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
        plat::Font* old = dc.SelectObject(&f);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        plat::Rect r{0, 0, 32, 32};
        dc.DrawText(t.glyph, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (old) dc.SelectObject(old);
    }
    // The same threshold as in DrawTile, with a margin that suits the larger tile.
    for (int y = 4; y <= 27; ++y)
        for (int x = 4; x <= 27; ++x)
            if (GetRValue(glyph.GetPixel(x, y)) > 110) Put(b, ox + x, y, kWhite);
}

// The image of command id at x offset ox.
void DrawCommandImage(plat::Bitmap& b, int ox, UINT id) {
    // Commands with a picture of their own are settled first and the rest go to the tile table. An
    // id found in neither draws nothing, and its cell keeps whatever the caller filled it with.
    switch (id) {
        case 645: DrawImage(b, ox, 0); return;    // a quote sheet: the recent page
        case 33039: DrawImage(b, ox, 0); return;  // 报价分析
        case 33041: DrawImage(b, ox, 1); return;  // 技术分析: candles
        case 33040: DrawImage(b, ox, 2); return;  // 即时分析: the price line
        case 605: DrawImage(b, ox, 3); return;    // 资讯系统: a page with a seal
        default: break;
    }
    for (const Tile& t : kTiles)
        if (t.id == id) {
            DrawTile(b, ox, t);
            return;
        }
}

// Low byte first, whatever the machine's own byte order: 33039 is 0x810F and is stored as 0F 81.
// Bits above the sixteenth are dropped, so a command id has to fit in 16 bits.
void Put16(std::vector<std::uint8_t>& v, unsigned x) {
    v.push_back(static_cast<std::uint8_t>(x & 0xFF));
    v.push_back(static_cast<std::uint8_t>((x >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

}  // namespace

// These accessors return references to the file's own tables, which live as long as the program.
// The tables are filled during static initialisation, so initialisers of globals in other files
// must not rely on them.
const std::vector<UINT>& MainToolbarButtons() { return kButtons; }
const std::vector<UINT>& ToolbarImageCommands() { return kImageCommands; }

// The position in the list is the image number: 645 gives 0 and 31701, the first after the eleven
// common commands, gives 11. Inserting an entry renumbers all later ones; appending leaves the
// existing numbers alone.
int ToolbarImageOf(UINT id) {
    for (std::size_t i = 0; i < kImageCommands.size(); ++i)
        if (kImageCommands[i] == id) return static_cast<int>(i);
    return -1;
}

// Four 16-bit header words come first, then one word per button, separators included. The twelve
// buttons of the main toolbar therefore take 8 + 2 * 12 = 32 bytes. DecodeToolbarResource reads
// the same layout, so the two have to change together.
std::vector<std::uint8_t> EncodeToolbarResource(int width, int height, const std::vector<UINT>& ids) {
    std::vector<std::uint8_t> v;
    Put16(v, 1);
    Put16(v, static_cast<unsigned>(width));
    Put16(v, static_cast<unsigned>(height));
    Put16(v, static_cast<unsigned>(ids.size()));
    for (UINT id : ids) Put16(v, id);
    return v;
}

// The outputs are written only after both length checks pass, so on failure they keep their old
// values. Each output pointer may be null when the caller does not need it, and bytes after the
// last id are ignored.
bool DecodeToolbarResource(const std::vector<std::uint8_t>& bytes, int* width, int* height, std::vector<UINT>* ids) {
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(bytes[at] | (bytes[at + 1] << 8)); };
    // The size test has to come first: it stops u16 from reading past the end of a short or empty
    // input.
    if (bytes.size() < 8 || u16(0) != 1) return false;
    const std::size_t count = u16(6);
    if (bytes.size() < 8 + 2 * count) return false;
    if (width) *width = static_cast<int>(u16(2));
    if (height) *height = static_cast<int>(u16(4));
    if (ids) {
        ids->clear();
        for (std::size_t i = 0; i < count; ++i) ids->push_back(u16(8 + 2 * i));
    }
    return true;
}

std::vector<std::uint8_t> EncodeBmp24(const plat::Bitmap& bmp) {
    const int w = bmp.Width(), h = bmp.Height();
    // Rows in a BMP are padded to a multiple of four bytes. A width of 3 needs 9 bytes and gets
    // 12; the main strip's 896 pixels need 2688 and get no padding.
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> v;
    v.push_back('B');
    v.push_back('M');
    // The 54 bytes are the 14-byte file header and the 40-byte info header. For the 896 x 16 main
    // strip the image takes 2688 * 16 = 43008 bytes and the file 43062. The same 54 is written
    // below as the offset of the pixels.
    Put32(v, 54 + imageBytes);
    Put32(v, 0);
    Put32(v, 54);
    Put32(v, 40);
    Put32(v, static_cast<std::uint32_t>(w));
    Put32(v, static_cast<std::uint32_t>(h));  // positive: bottom-up rows
    Put16(v, 1);
    Put16(v, 24);
    Put32(v, 0);
    Put32(v, imageBytes);
    Put32(v, 2835);
    Put32(v, 2835);
    Put32(v, 0);
    Put32(v, 0);
    // Starts with the bottom row, as the positive height in the header promises. Each pixel is
    // stored blue, green, red, and row counts the bytes written so that the loop after it can pad
    // up to the stride.
    for (int y = h - 1; y >= 0; --y) {
        std::size_t row = 0;
        for (int x = 0; x < w; ++x, row += 3) {
            const COLORREF c = bmp.GetPixel(x, y);
            v.push_back(GetBValue(c));
            v.push_back(GetGValue(c));
            v.push_back(GetRValue(c));
        }
        for (; row < stride; ++row) v.push_back(0);
    }
    return v;
}

namespace {

// The 32-pixel image of a command: a tile drawn at that size, else the 16-pixel
// picture with every pixel doubled.
void DrawBigCommandImage(plat::Bitmap& b, int ox, UINT id) {
    // Tiles are looked up before the fallback, so that their glyphs are drawn sharp. Of the big
    // strip's commands only 645, 33039, 33040 and 33041 have no tile and are enlarged from the
    // small picture.
    for (const Tile& t : kTiles)
        if (t.id == id) {
            DrawTile32(b, ox, t);
            return;
        }
    plat::Bitmap small(kMainToolbarImage, kMainToolbarImage);
    // Pixels the picture leaves alone must hold the background colour, since the loop below copies
    // the whole square into the strip.
    small.Fill(kToolbarArtBackground);
    DrawCommandImage(small, 0, id);
    // Halving the coordinates makes each small pixel a 2 x 2 block: x = 6 and x = 7 both read
    // column 3. This relies on the big image being exactly twice the small one.
    for (int y = 0; y < kBigToolbarImage; ++y)
        for (int x = 0; x < kBigToolbarImage; ++x) Put(b, ox + x, y, small.GetPixel(x / 2, y / 2));
}

// The hot look: every colour a third of the way to white.
COLORREF Lighter(COLORREF c) {
    // RGB(60, 110, 190) becomes RGB(125, 158, 211), while white stays white. Green comes out as at
    // least 85, so the result can never equal the background colour.
    return RGB(GetRValue(c) + (255 - GetRValue(c)) / 3, GetGValue(c) + (255 - GetGValue(c)) / 3,
               GetBValue(c) + (255 - GetBValue(c)) / 3);
}
// The disabled look: the brightness as a light grey.
COLORREF Greyed(COLORREF c) {
    // The weights add up to 100, so lum stays in 0..255 and g in 128..255. RGB(210, 40, 40) has a
    // lum of 91 and turns into grey 173.
    const int lum = (GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11) / 100;
    const int g = 128 + lum / 2;
    return RGB(g, g, g);
}

}  // namespace

const std::vector<UINT>& BigToolbarImageCommands() { return kBigImageCommands; }
const std::vector<UINT>& BigToolbarButtons() { return kBigButtons; }

// The normal look is drawn first and the other two are recoloured from it, so all three strips
// share the same shapes and cell positions. Any look other than 0 or 1 comes out grey.
plat::Bitmap DrawBigToolbarStrip(int look) {
    const int images = static_cast<int>(kBigImageCommands.size());
    plat::Bitmap b(images * kBigToolbarImage, kBigToolbarImage);
    b.Fill(kToolbarArtBackground);
    for (int i = 0; i < images; ++i)
        DrawBigCommandImage(b, i * kBigToolbarImage, kBigImageCommands[static_cast<std::size_t>(i)]);
    if (look == 0) return b;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const COLORREF c = b.GetPixel(x, y);
            // The background has to keep its exact colour, because the strip's transparency
            // depends on it. Recolouring it would show a filled square around each image.
            if (c == kToolbarArtBackground) continue;
            b.SetPixel(x, y, look == 1 ? Lighter(c) : Greyed(c));
        }
    return b;
}

// Bitmap width follows from the command list: 56 entries of 16 pixels make 896. The first picture
// leaves column 0 of the bottom row unpainted, which keeps the first stored pixel the background.
plat::Bitmap DrawMainToolbarStrip() {
    const int images = static_cast<int>(kImageCommands.size());
    plat::Bitmap b(images * kMainToolbarImage, kMainToolbarImage);
    b.Fill(kToolbarArtBackground);
    for (int i = 0; i < images; ++i) DrawCommandImage(b, i * kMainToolbarImage, kImageCommands[static_cast<std::size_t>(i)]);
    return b;
}

void RegisterToolbarResources() {
    plat::RegisterResource(kRtToolbar, plat::ResId(kMainToolbarId),
                           EncodeToolbarResource(kMainToolbarImage, kMainToolbarImage, kButtons));
    // Table and strip share one id and differ only in resource type.
    plat::RegisterResource(plat::RT_BITMAP, plat::ResId(kMainToolbarId), EncodeBmp24(DrawMainToolbarStrip()));
    plat::RegisterResource(kRtToolbar, plat::ResId(kBigToolbarId),
                           EncodeToolbarResource(kBigToolbarImage, kBigToolbarImage, kBigButtons));
    // One button table serves all three strips, so every look must keep the same image order.
    for (int look = 0; look < 3; ++look)
        plat::RegisterResource(plat::RT_BITMAP, plat::ResId(static_cast<unsigned>(kBigToolbarId + look)),
                               EncodeBmp24(DrawBigToolbarStrip(look)));
}
