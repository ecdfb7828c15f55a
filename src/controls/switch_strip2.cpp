/*
 * Turns mouse presses into a tab index, reports a change to the owner and draws the strip in one
 * of three looks. The four button handlers share Select(), which stores the new index and sends
 * the owner's message but does not repaint; the new tab shows once the owner answers with
 * SetCurSel() or the window is painted again. Painting goes through Redraw(), which builds the
 * whole picture off screen and copies it over in one step. Tabs have no stored rectangles: drawing
 * and hit testing both work from a width computed from the client size and the tab count.
 */
#include "controls/switch_strip2.h"

#include <algorithm>

#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/gdi_helper.h"
#include "controls/sidebar_hooks.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/text.h"

namespace {
constexpr COLORREF kLine = 0x808080;

// As in GDI, the end point is not drawn, so callers pass one past the last pixel. The old pen goes
// back before the local one is destroyed, so the DC is not left holding a dead pen.
void Line(plat::Dc& dc, int x1, int y1, int x2, int y2, COLORREF c) {
    plat::Pen pen(PS_SOLID, 1, c);
    plat::Pen* old = dc.SelectObject(&pen);
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
    dc.SelectObject(old);
}

// The seven skin colours; without a skin resource a grey set of the same roles.
void SkinColours(COLORREF out[7]) {
    static const COLORREF kDefault[7] = {0xE8E8E8, 0xC8C8C8, 0x000000, 0x404040, 0x909090, 0xF4F4F4, 0xDCDCDC};
    bool any = false;
    for (int i = 0; i < 7; ++i) {
        out[i] = static_cast<COLORREF>(g_GdiHelper.GetSkinValue(g_hResDll, "IDR_COLOR", "CMySwitchBar2", i));
        any = any || out[i] != 0;
    }
    // One non-zero value is enough to keep the seven values as read, zeros included. Seven zeros
    // count as no skin, so an entirely black set cannot be chosen.
    if (!any) std::copy(kDefault, kDefault + 7, out);
}
}  // namespace

CMySwitchBar2::CMySwitchBar2() = default;

CMySwitchBar2::~CMySwitchBar2() {
    // Done in the destructor body, while texts_ and brush_ are still alive for messages that
    // arrive during destruction.
    if (IsWindow()) DestroyWindow();
}

void CMySwitchBar2::SetNotify(HWND window, UINT message) {
    notify_ = window;
    message_ = message;
}

BOOL CMySwitchBar2::AddItem(const char* text) {
    if (count_ >= kMaxTabs) return FALSE;
    // A null text still takes up a tab, with an empty label. Nothing is repainted here, so a strip
    // already on screen needs a Redraw().
    texts_[count_++] = plat::Utf8CutToGbkBytes(text ? text : "", kTextBytes);
    return TRUE;
}

BOOL CMySwitchBar2::RemoveItem(int index) {
    if (index < 0 || index >= count_) return FALSE;
    for (int i = index; i + 1 < count_; ++i) texts_[i] = std::move(texts_[i + 1]);
    // After the shift the last slot has been moved from and its content is unspecified; clearing
    // it keeps the slots from count_ on empty.
    texts_[--count_].clear();
    return TRUE;
}

std::string CMySwitchBar2::GetItemText(int index) const {
    return index >= 0 && index < count_ ? texts_[index] : std::string();
}

void CMySwitchBar2::SetCurSel(int index) {
    current_ = index >= 0 && index < count_ ? index : -1;
    Redraw();
}

int CMySwitchBar2::PlainTabWidth() const {
    if (count_ <= 0) return 0;
    // std::clamp needs its lower bound not to exceed the upper one, and the two setters accept
    // widths in any order. std::max ensures that, so the minimum wins: with minimum 120 and
    // maximum 100 the width is 120.
    return std::clamp(GetClientRect().Width() / count_, minTab_, std::max(minTab_, maxTab_));
}

int CMySwitchBar2::TabWidth() const {
    if (count_ <= 0) return 0;
    // n tabs with a 2-pixel gap between neighbours need n * w + 2 * (n - 1) pixels, which solved
    // for w gives the formula below. For 200 pixels and 4 tabs, 194 / 4 gives 48, and the row
    // takes 198.
    if (GetSideBarSettings().skinLook && !IsSwitchBar2Caption())
        return std::clamp((GetClientRect().Width() - 2 * count_ + 2) / count_, minTab_, std::max(minTab_, maxTab_));
    return PlainTabWidth();
}

int CMySwitchBar2::HitTab(int x) const {
    const int w = PlainTabWidth();
    if (w <= 0 || x < 0) return -1;
    // Works without rectangles because the tabs start at 0 and share one width. With w 50 and 4
    // tabs, x 149 gives tab 2, and x 230 gives 4, which is past the last tab and becomes -1.
    const int index = x / w;
    return index < count_ ? index : -1;
}

void CMySwitchBar2::Select(int x) {
    if (IsSwitchBar2Caption()) return;
    const int index = HitTab(x);
    if (index < 0 || index == current_) return;
    // Stored before the send, because the owner may read GetCurSel() while it handles the message,
    // as TabControlBar does.
    current_ = index;
    if (notify_) plat::SendMessage(notify_, message_, static_cast<WPARAM>(index), 0);
}

void CMySwitchBar2::OnLButtonDown(UINT, plat::Point p) { Select(p.x); }
// The second press of a quick pair can arrive as a double click instead of a button-down, so
// without this handler a fast change of tab would be lost.
void CMySwitchBar2::OnLButtonDblClk(UINT, plat::Point p) { Select(p.x); }
void CMySwitchBar2::OnRButtonDown(UINT, plat::Point p) { Select(p.x); }
void CMySwitchBar2::OnRButtonDblClk(UINT, plat::Point p) { Select(p.x); }

// Redraw() covers the whole client area, so erasing would just add flicker. It would also wipe the
// picture in OnPaint(), where BeginPaint() follows the drawing.
BOOL CMySwitchBar2::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void CMySwitchBar2::OnPaint() {
    Redraw();
    plat::PaintInfo ps;
    // Nothing is drawn between these two calls; the pair marks the window as painted, without
    // which WM_PAINT would keep coming.
    BeginPaint(ps);
    EndPaint(ps);
}

void CMySwitchBar2::Redraw() {
    if (!IsWindow()) return;
    const plat::Rect rc = GetClientRect();
    if (rc.Width() <= 0 || rc.Height() <= 0) return;
    plat::Bitmap image(rc.Width(), rc.Height());
    plat::Dc mem(image);
    mem.SetBkMode(TRANSPARENT);
    Paint(mem, rc.Width(), rc.Height());
    plat::Dc* dc = GetDC();
    dc->BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    ReleaseDC(dc);
}

void CMySwitchBar2::Paint(plat::Dc& dc, int cx, int cy) {
    if (IsSwitchBar2Caption())
        PaintCaption(dc, cx, cy);
    else if (GetSideBarSettings().skinLook)
        PaintSkinned(dc, cx, cy);
    else
        PaintPlain(dc, cx, cy);
}

void CMySwitchBar2::PaintCaption(plat::Dc& dc, int cx, int cy) {
    const plat::Rect r{0, 0, cx, cy};
    g_GdiHelper.GradientFillRect(&dc, &r, 0xDADADA, 0xEBEBEB, FALSE);
    g_DrawHelper.DrawDottedLine(&dc, 2, 0, 2, cy, 0x404040, 2);
    plat::Font* old = g_DrawHelper.SelectFont(&dc, 2);
    g_DrawHelper.TextOutStr(&dc, 6, 2, 0x000000, GetSideBarSettings().captionText);
    g_DrawHelper.RestoreFont(&dc, old);
}

void CMySwitchBar2::PaintSkinned(plat::Dc& dc, int cx, int cy) {
    COLORREF c[7];
    SkinColours(c);
    const plat::Rect all{0, 0, cx, cy};
    g_GdiHelper.GradientFillRect(&dc, &all, c[0], c[1], FALSE);
    if (count_ <= 0) return;
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    const int w = TabWidth();
    // The colour is read again at each paint, so the brush is rebuilt; the old one is released
    // before the new one is created.
    brush_.DeleteObject();
    brush_.CreateSolidBrush(c[4]);
    for (int i = 0; i < count_; ++i) {
        const int left = i * (w + 2);
        plat::Rect tab{left, 0, left + w, cy - 2};
        if (i == current_) {
            // Raised: two outer and two inner lines on each side.
            static const COLORREF kEdge[8] = {0x848484, 0x8D8D8D, 0x848484, 0x969696,
                                              0xD7D7D7, 0xFAFAFA, 0xF1F1F1, 0xD6D6D6};
            plat::Rect face{tab.left + 2, tab.top, tab.right - 2, tab.bottom - 2};
            // The fill has to come before the lines: kEdge[5] and kEdge[7] run along the first and
            // last row of this face and would be covered by it.
            g_GdiHelper.GradientFillRect(&dc, &face, c[5], c[6], FALSE);
            Line(dc, tab.left, tab.top, tab.left, tab.bottom, kEdge[0]);
            Line(dc, tab.left, tab.bottom - 1, tab.right, tab.bottom - 1, kEdge[1]);
            Line(dc, tab.right - 1, tab.top, tab.right - 1, tab.bottom, kEdge[2]);
            Line(dc, tab.left + 1, tab.bottom - 2, tab.right - 1, tab.bottom - 2, kEdge[3]);
            Line(dc, tab.left + 1, tab.top, tab.left + 1, tab.bottom - 2, kEdge[4]);
            Line(dc, tab.left + 2, tab.top, tab.right - 2, tab.top, kEdge[5]);
            Line(dc, tab.right - 2, tab.top, tab.right - 2, tab.bottom - 2, kEdge[6]);
            Line(dc, tab.left + 2, tab.bottom - 3, tab.right - 2, tab.bottom - 3, kEdge[7]);
        } else {
            dc.FrameRect(tab, &brush_);
            plat::Rect face{tab.left + 1, tab.top + 1, tab.right - 1, tab.bottom - 1};
            g_GdiHelper.GradientFillRect(&dc, &face, c[6], c[5], FALSE);
        }
        plat::Rect label{tab.left + 2, 4, tab.right - 2, cy - 3};
        dc.SetTextColor(i == current_ ? c[2] : c[3]);
        dc.DrawText(texts_[i], &label, DT_CENTER);
    }
}

void CMySwitchBar2::PaintPlain(plat::Dc& dc, int cx, int cy) {
    dc.FillSolidRect(plat::Rect{0, 0, cx, cy}, 0xD2D2D2);
    if (count_ <= 0) return;
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    const int w = PlainTabWidth();
    const int h = cy;
    for (int i = 0; i < count_; ++i) {
        const int l = i * w, r = (i + 1) * w;
        if (i == current_) {
            Line(dc, l + 1, 0, l + 1, h - 5, kLine);
            const plat::Rect face{l + 2, 1, r, h - 4};
            g_GdiHelper.GradientFillRect(&dc, &face, 0xA5A5A5, 0x808080, FALSE);
            Line(dc, l + 2, h - 4, r - 1, h - 4, kLine);
        }
        // The tab left of the current one leaves out its separator, since the current tab draws
        // its own left edge. With w 50 and tab 2 current, tab 1 skips the line at x 99 and tab 2
        // has its edge at x 101. When current_ is -1, no separator is skipped.
        if (i != current_ - 1) Line(dc, r - 1, 1, r - 1, h - 4, kLine);
        plat::Rect label{l + 3, 5, r - 3, h - 3};
        dc.SetTextColor(i == current_ ? 0x0000DC : 0x000000);
        dc.DrawText(texts_[i], &label, DT_CENTER);
    }
}
