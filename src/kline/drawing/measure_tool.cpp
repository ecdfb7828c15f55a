// 4137 测量距离: the segment being measured and a label with the bar distance,
// the change and the change in per cent. The label is copied in opaque, so each
// painting first wipes the area all its earlier labels covered.
#include <algorithm>
#include <cstdio>

#include "controls/color_table.h"
#include "kline/drawing/straight_tools.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

namespace {

// A block of the background colour at (x, y).
void Wipe(plat::Dc* dc, int x, int y, int w, int h, COLORREF bg) {
    if (w <= 0 || h <= 0) return;
    plat::Bitmap block(w, h);
    block.Fill(bg);
    plat::Dc src(block);
    dc->BitBlt(x, y, w, h, &src, 0, 0, SRCCOPY);
}

}  // namespace

void PaintMeasure(const LinePaintJob& j) {
    if (j.extra.values == nullptr) return;
    DrawLineRecord& r = *j.rec;
    const float v1 = j.extra.values[0], v2 = j.extra.values[1];
    const int bars = j.pt[6] - j.pt[4];
    const float change = v2 - v1;
    const bool three = r.priceDecimals >= 3;
    char text[256];
    if (v1 >= -0.0001f && v1 <= 0.0001f)
        std::snprintf(text, sizeof text, three ? "距离:%d 涨跌:%.3f 幅度:-%%" : "距离:%d 涨跌:%.2f 幅度:-%%", bars,
                      static_cast<double>(change));
    else
        std::snprintf(text, sizeof text, three ? "距离:%d 涨跌:%.3f 幅度:%.2f%%" : "距离:%d 涨跌:%.2f 幅度:%.2f%%",
                      bars, static_cast<double>(change), static_cast<double>(change * 100.0f / v1));
    SetLineText(r, text);

    plat::Dc* dc = j.dc;
    plat::Font* font = j.store->LineFont();
    plat::Font* oldFont = dc->SelectObject(font);
    const int oldBk = dc->SetBkMode(TRANSPARENT);
    const int x1 = j.X(0), y1 = j.Y(0);
    j.Segment(x1, y1, j.X(1), j.Y(1));

    const plat::Size ext = dc->GetTextExtent(text);
    const COLORREF bg = SchemeColor(0);
    const int top = y1 - 7;
    if (r.labelWidth > 0) Wipe(dc, r.labelLeft, top, r.labelWidth + 2, ext.cy + 2, bg);

    int x = x1 + 5;
    if (x + ext.cx + 2 > j.clip.right && j.clip.left + ext.cx + 2 < x1 - 5) x = x1 - ext.cx - 7;
    const int w = x + ext.cx + 2 > j.clip.right ? j.clip.right - x - 2 : ext.cx;
    const int h = top + ext.cy + 2 > j.clip.bottom ? j.clip.bottom - top - 2 : ext.cy;
    if (w > 0 && h > 0) {
        // The area always covers the label just drawn, so the next painting wipes it.
        if (r.labelWidth <= 0) {
            r.labelLeft = x;
            r.labelWidth = w + 2;
        } else {
            const int oldLeft = r.labelLeft, oldWidth = r.labelWidth;  // packed: copied out
            const int left = std::min(oldLeft, x);
            r.labelLeft = left;
            r.labelWidth = std::max(oldWidth, x + w + 2 - left);
        }
        plat::Bitmap label(w + 2, h + 2);
        label.Fill(bg);
        plat::Dc mem(label);
        mem.SelectObject(font);
        mem.SetBkMode(TRANSPARENT);
        mem.SetTextColor(j.style.colour);
        mem.TextOut(0, 0, text);
        dc->BitBlt(x, top, w + 2, h + 2, &mem, 0, 0, SRCCOPY);
    }
    dc->SetBkMode(oldBk);
    if (oldFont) dc->SelectObject(oldFont);
}
