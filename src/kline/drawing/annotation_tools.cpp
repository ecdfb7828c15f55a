/*
 * Paints and hit-tests the up and down marks and the text boxes, which hang on the first anchor. A
 * text box must be painted before it can be hit correctly: PaintTextBox measures the text and
 * stores the size in the record, and HitTextBox reads it back. The marks keep no such state, as
 * both of their functions work out the side of the anchor from the tool id.
 */
#include "kline/drawing/annotation_tools.h"

#include <algorithm>
#include <cstdlib>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "kline/drawing/mark_icons.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/gdi.h"

// ---- 4122 涨标记, 4123 跌标记 -------------------------------------------------------------------

namespace {

constexpr int kUpIcon = 475;
constexpr int kDownIcon = 476;

}  // namespace

void PaintMark(const LinePaintJob& j) {
    const bool up = j.rec->toolId == kToolUpMark;
    const int id = (up ? kUpIcon : kDownIcon) + (j.selected ? kMarkIconSelectedShift : 0);
    const plat::Icon* icon = MarkIcon(id);
    if (icon == nullptr || icon->IsNull()) return;
    const int x = j.X(0) - kMarkIconSize / 2;
    // The up icon has its top edge on the anchor, the down icon its bottom edge.
    const int y = up ? j.Y(0) : j.Y(0) - kMarkIconSize;
    j.dc->DrawIconEx(x, y, *icon, kMarkIconSize, kMarkIconSize);
}

int HitMark(const LineHitJob& j) {
    // The arrow's head: 8 pixels below the anchor for the up mark, above for the down mark.
    const int headY = j.rec->toolId == kToolUpMark ? j.Y(0) + 8 : j.Y(0) - 8;
    // With an up mark anchored at y 100 the head is at 108, so y 99 to 117 hits. The differences
    // are 64-bit because far-off anchors could overflow int.
    const bool hit = std::abs(static_cast<long long>(j.mx) - j.X(0)) < 10 &&
                     std::abs(static_cast<long long>(j.my) - headY) < 10;
    return hit ? kLineHitBody : kLineHitMiss;
}

// ---- 4118 文字注释, 4133 定点文字注释 --------------------------------------------------------------

std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        // For "a\n" this moves start to the text's end, so no empty line follows, while "a\n\nb"
        // keeps its empty middle line.
        start = end + 1;
    }
    return lines;
}

int TextBoxFontHeight(int fontSize) {
    // Size 8 gives -14 and size 50 gives -56; 51 falls outside the range and gets -14 again.
    // Widening first keeps extreme sizes from overflowing.
    const long long h = -(static_cast<long long>(fontSize) + 6);
    return h >= -56 && h <= -7 ? static_cast<int>(h) : -14;
}

void PaintTextBox(const LinePaintJob& j) {
    DrawLineRecord& r = *j.rec;
    const std::vector<std::string> lines = SplitTextLines(GetLineText(r));
    plat::Font font;
    font.CreateFont(TextBoxFontHeight(r.fontSize), 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
    plat::Dc* dc = j.dc;
    plat::Font* oldFont = dc->SelectObject(&font);
    const int lineHeight = dc->GetTextExtent(GetLineText(r)).cy;
    int w = 0;
    for (const std::string& line : lines) w = std::max(w, dc->GetTextExtent(line).cx);
    int h = lineHeight * static_cast<int>(lines.size());
    // The font is a local, so it must leave the caller's DC before it is destroyed.
    if (oldFont) dc->SelectObject(oldFont);

    const COLORREF colour = r.textCustomColour != 0 ? r.textColour : SchemeColor(9);
    if (r.textCustomColour == 0) r.textColour = colour;
    // Stored before the cuts below, so the hit test sees the full box; empty text stores 0 by 0.
    r.textBoxWidth = w;
    r.textBoxHeight = h;
    if (lines.empty()) return;

    // Composed over a copy of what is on screen, so the text keeps a transparent look.
    const int x1 = j.X(0), y1 = j.Y(0);
    plat::Bitmap box(w + 3, h + 3);
    plat::Dc mem(box);
    mem.BitBlt(0, 0, w + 3, h + 3, dc, x1 - 1, y1 - 1, SRCCOPY);
    mem.SelectObject(&font);
    mem.SetBkMode(TRANSPARENT);
    for (std::size_t k = 0; k < lines.size(); ++k)
        g_DrawHelper.TextOutStr(&mem, 1, 1 + static_cast<int>(k) * lineHeight, colour, lines[k]);
    if (j.selected) g_DrawHelper.DrawColorBox(&mem, 0, 0, w, h, SchemeColor(10), PS_SOLID, 1);

    if (x1 + 2 + w > j.clip.right) w = j.clip.right - x1 - 1;
    if (y1 + 2 + h > j.clip.bottom) h = j.clip.bottom - y1 - 1;
    // An anchor well past the right or bottom edge makes the cut size negative, and nothing is
    // copied.
    if (w + 3 > 0 && h + 3 > 0) dc->BitBlt(x1 - 1, y1 - 1, w + 3, h + 3, &mem, 0, 0, SRCCOPY);
}

int HitTextBox(const LineHitJob& j) {
    const long long x1 = j.X(0), y1 = j.Y(0);
    // A box 40 wide at x 100 is hit from 96 to 144.
    const bool hit = x1 - 5 < j.mx && j.mx < x1 + j.rec->textBoxWidth + 5 && y1 - 5 < j.my &&
                     j.my < y1 + j.rec->textBoxHeight + 5;
    return hit ? kLineHitBody : kLineHitMiss;
}
