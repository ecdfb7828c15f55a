/*
 * Draws and operates the scroll bars that sit beside a control's client area, and supplies small
 * glyphs, UTF-8 conversion and a notice sender. Bar rectangles are worked out afresh from the
 * window on each use, and Paint, Press and DragTo pass the same arrow size to Layout, so what the
 * mouse hits matches what was drawn. Press on the thumb records the axis and the grab offset,
 * DragTo turns later pointer positions into a scroll position, and Apply is what stores a position
 * in an axis.
 */
#include "platform/ctl_scroll_internal.h"

#include <algorithm>

#include "platform/sysmetrics.h"

namespace plat::internal {

namespace {
// Keeps the thumb visible and easy to grab when the content is far longer than a page.
constexpr int kMinThumb = 8;

void DrawButtonFace(Dc& dc, const Rect& r) {
    dc.FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
    Rect e = r;
    dc.DrawEdge(&e, EDGE_RAISED, BF_RECT);
}
}  // namespace

// The strip starts at the client area's right edge, in window coordinates. Clipping to the window
// makes it empty when the client area fills the whole window, and callers take an empty rectangle
// as "no bar".
Rect NcScrollBars::VBar(const Window& w) {
    if (!(w.GetStyle() & WS_VSCROLL)) return {};
    Point off = w.ClientOffset();
    Rect c = w.GetClientRect();
    Rect win{0, 0, w.GetRectInParent().Width(), w.GetRectInParent().Height()};
    Rect r{off.x + c.right, off.y, off.x + c.right + GetSystemMetrics(SM_CXVSCROLL), off.y + c.bottom};
    return r.Intersect(win);
}

Rect NcScrollBars::HBar(const Window& w) {
    if (!(w.GetStyle() & WS_HSCROLL)) return {};
    Point off = w.ClientOffset();
    Rect c = w.GetClientRect();
    Rect win{0, 0, w.GetRectInParent().Width(), w.GetRectInParent().Height()};
    Rect r{off.x, off.y + c.bottom, off.x + c.right, off.y + c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    return r.Intersect(win);
}

// Splits a bar into arrows, track and thumb, measured from the bar's start. With barLength 200,
// arrow 16, total 1000, page 250 and pos 300, the track is 168 long, the thumb 168 * 250 / 1000 =
// 42, the free room 126, and the thumb starts at 16 + 126 * 300 / 750 = 66.
NcScrollBars::Track NcScrollBars::Layout(const ScrollAxis& a, int barLength, int arrow) {
    Track t;
    t.start = arrow;
    t.length = std::max(0, barLength - 2 * arrow);
    // Leaves thumbLen at 0, which Paint reads as "draw no thumb".
    if (a.total <= 0 || !a.Needed()) return t;
    // The product is taken in 64 bits because length times page can exceed an int when units are
    // pixels.
    t.thumbLen = std::max(kMinThumb, static_cast<int>(static_cast<long long>(t.length) * a.page / a.total));
    // On a very short track the minimum length would stick out over the far arrow, so the track
    // length wins.
    if (t.thumbLen > t.length) t.thumbLen = t.length;
    int room = t.length - t.thumbLen;
    int maxPos = a.MaxPos();
    t.thumbStart = t.start + (maxPos > 0 ? static_cast<int>(static_cast<long long>(room) * a.pos / maxPos) : 0);
    return t;
}

void NcScrollBars::Paint(Window& w) const {
    Rect vb = VBar(w), hb = HBar(w);
    if (vb.IsEmpty() && hb.IsEmpty()) return;
    // The bars lie outside the client area, so a window Dc is needed, and it has to be released at
    // the end.
    Dc* dc = w.GetWindowDC();
    if (!dc) return;
    auto bar = [&](const Rect& r, const ScrollAxis& a, bool vertical) {
        if (r.IsEmpty()) return;
        dc->FillSolidRect(r, GetSysColor(COLOR_3DLIGHT));
        // The classic track is a light dither of face and white.
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left + ((y + r.left) & 1); x < r.right; x += 2) dc->SetPixel(x, y, RGB(255, 255, 255));
        int len = vertical ? r.Height() : r.Width();
        int thick = vertical ? r.Width() : r.Height();
        // A bar too short for two full arrows is shared between them: thickness 16 and length 20
        // give two arrows of 10 and no track. Press and DragTo must use the same rule.
        int arrow = std::min(thick, len / 2);
        Rect a1 = vertical ? Rect{r.left, r.top, r.right, r.top + arrow} : Rect{r.left, r.top, r.left + arrow, r.bottom};
        Rect a2 = vertical ? Rect{r.left, r.bottom - arrow, r.right, r.bottom}
                           : Rect{r.right - arrow, r.top, r.right, r.bottom};
        const bool enabled = a.Needed() && w.IsWindowEnabled();
        const COLORREF glyph = GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
        DrawButtonFace(*dc, a1);
        DrawArrowGlyph(*dc, a1, vertical ? 1 : 2, glyph);
        DrawButtonFace(*dc, a2);
        DrawArrowGlyph(*dc, a2, vertical ? 0 : 3, glyph);
        // With nothing to scroll, or a disabled window, the bar stays visible with grey arrows and
        // no thumb.
        if (!enabled) return;
        Track t = Layout(a, len, arrow);
        if (t.thumbLen <= 0) return;
        Rect th = vertical ? Rect{r.left, r.top + t.thumbStart, r.right, r.top + t.thumbStart + t.thumbLen}
                           : Rect{r.left + t.thumbStart, r.top, r.left + t.thumbStart + t.thumbLen, r.bottom};
        DrawButtonFace(*dc, th);
    };
    bar(vb, v, true);
    bar(hb, h, false);
    // The corner where both bars meet belongs to neither rectangle, so it is filled here.
    if (!vb.IsEmpty() && !hb.IsEmpty())
        dc->FillSolidRect(Rect{vb.left, hb.top, vb.right, hb.bottom}, GetSysColor(COLOR_BTNFACE));
    w.ReleaseDC(dc);
}

// Tests the parts from the start of the bar to its end and answers -1 when there is no bar or
// nothing to scroll. With the numbers given at Layout, 50 along the bar is a page up, 70 takes
// hold of the thumb with grab_ 4, and 120 is a page down. A hit on the thumb is what changes state
// here.
int NcScrollBars::Press(Window& w, bool vertical, Point p) {
    Rect r = vertical ? VBar(w) : HBar(w);
    const ScrollAxis& a = vertical ? v : h;
    if (r.IsEmpty() || !a.Needed()) return -1;
    int len = vertical ? r.Height() : r.Width();
    int thick = vertical ? r.Width() : r.Height();
    int arrow = std::min(thick, len / 2);
    int along = vertical ? p.y - r.top : p.x - r.left;
    if (along < arrow) return SB_LINEUP;
    if (along >= len - arrow) return SB_LINEDOWN;
    Track t = Layout(a, len, arrow);
    if (along < t.thumbStart) return SB_PAGEUP;
    if (along >= t.thumbStart + t.thumbLen) return SB_PAGEDOWN;
    drag_ = vertical ? 1 : 2;
    grab_ = along - t.thumbStart;
    return SB_THUMBTRACK;
}

// Computes the position without storing it; the caller hands it to Apply as the thumb value. The
// client point is shifted by ClientOffset, since the bar rectangle is in window coordinates.
int NcScrollBars::DragTo(Window& w, Point clientPt) const {
    if (!drag_) return -1;
    const bool vertical = drag_ == 1;
    Rect r = vertical ? VBar(w) : HBar(w);
    const ScrollAxis& a = vertical ? v : h;
    if (r.IsEmpty()) return -1;
    Point off = w.ClientOffset();
    int len = vertical ? r.Height() : r.Width();
    int thick = vertical ? r.Width() : r.Height();
    int arrow = std::min(thick, len / 2);
    Track t = Layout(a, len, arrow);
    int along = (vertical ? clientPt.y + off.y - r.top : clientPt.x + off.x - r.left) - grab_;
    int room = t.length - t.thumbLen;
    // A thumb that fills its track cannot travel, and going on would divide by zero.
    if (room <= 0) return a.pos;
    // The pointer may run past either end during a drag; the thumb then rests at that end.
    int rel = std::clamp(along - t.start, 0, room);
    // Adding half the room rounds to the nearest position, and the far end still gives exactly
    // MaxPos: room 126 and MaxPos 750 turn rel 126 into 750 and rel 50 into 298.
    return static_cast<int>((static_cast<long long>(rel) * a.MaxPos() + room / 2) / room);
}

bool NcScrollBars::Apply(ScrollAxis& a, UINT code, int thumb, int line) {
    int old = a.pos;
    switch (code) {
        case SB_LINEUP: a.pos -= line; break;
        case SB_LINEDOWN: a.pos += line; break;
        // A page of 0 still moves by one unit.
        case SB_PAGEUP: a.pos -= std::max(1, a.page); break;
        case SB_PAGEDOWN: a.pos += std::max(1, a.page); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: a.pos = thumb; break;
        case SB_TOP: a.pos = 0; break;
        case SB_BOTTOM: a.pos = a.MaxPos(); break;
        default: break;
    }
    // The steps above may overshoot and are pulled back here: total 100, page 30 and pos 65 go to
    // 95 on a page down, then to 70.
    a.Clamp();
    return a.pos != old;
}

void DrawCheckBox(Dc& dc, int x, int y, bool checked) {
    Rect r{x, y, x + 13, y + 13};
    dc.Draw3dRect(r, GetSysColor(COLOR_3DSHADOW), GetSysColor(COLOR_3DHIGHLIGHT));
    // Each of the two frames takes one pixel per side, which leaves a 9x9 field for the tick.
    r.Inflate(-1, -1);
    dc.Draw3dRect(r, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    r.Inflate(-1, -1);
    dc.FillSolidRect(r, GetSysColor(COLOR_WINDOW));
    if (!checked) return;
    // The classic tick: three pixels thick, from the left down to the bottom, up to the right.
    const COLORREF c = GetSysColor(COLOR_WINDOWTEXT);
    // Over the seven columns dy runs 0, 1, 2, 1, 0, -1, -2, so the tick covers x + 3 to x + 9 and
    // y + 3 to y + 9, one pixel clear of the frame.
    int bx = x + 3, by = y + 5;
    for (int i = 0; i < 7; ++i) {
        int dy = i < 3 ? i : 4 - i;
        for (int k = 0; k < 3; ++k) dc.SetPixel(bx + i, by + dy + k, c);
    }
}

void DrawExpandButton(Dc& dc, int cx, int cy, bool expanded, COLORREF face, COLORREF frameColour, COLORREF glyph) {
    // The odd size gives a true centre pixel for the strokes to cross on.
    Rect r{cx - 4, cy - 4, cx + 5, cy + 5};
    dc.FillSolidRect(r, face);
    Brush frame(frameColour);
    dc.FrameRect(r, &frame);
    const COLORREF c = glyph;
    for (int x = cx - 2; x <= cx + 2; ++x) dc.SetPixel(x, cy, c);
    if (!expanded)
        for (int y = cy - 2; y <= cy + 2; ++y) dc.SetPixel(cx, y, c);
}

void DrawArrowGlyph(Dc& dc, const Rect& r, int dir, COLORREF c) {
    int cx = r.left + r.Width() / 2, cy = r.top + r.Height() / 2;
    // The rows are 7, 5, 3 and 1 pixels wide; dir decides which way they advance, so the last,
    // single pixel is the tip.
    for (int i = 0; i < 4; ++i) {
        for (int k = -3 + i; k <= 3 - i; ++k) {
            switch (dir) {
                case 0: dc.SetPixel(cx + k, cy - 1 + i, c); break;
                case 1: dc.SetPixel(cx + k, cy + 1 - i, c); break;
                case 2: dc.SetPixel(cx + 1 - i, cy + k, c); break;
                default: dc.SetPixel(cx - 1 + i, cy + k, c); break;
            }
        }
    }
}

// Bad input never fails: a wrong lead or continuation byte yields U+FFFD and decoding resumes one
// byte later, so C3 41 gives U+FFFD and then 'A'. The bytes E2 82 AC build up 0x2, 0x82 and
// finally 0x20AC.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int n;
        if (c < 0x80) { cp = c; n = 1; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; n = 2; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; n = 3; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; n = 4; }
        else { out.push_back(0xFFFD); ++i; continue; }
        // Checked before the continuation bytes are read, so the loop below stays inside the text.
        if (i + n > s.size()) { out.push_back(0xFFFD); break; }
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The size of the code point picks the number of bytes, and each continuation byte carries six
// bits: 0x20AC becomes E2 82 AC.
std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : s) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace plat::internal

namespace plat::internal {

// Sends synchronously, so hdr may live on the caller's stack, and fields the receiver writes can
// be read after the return. Answers 0 when there is neither a parent nor an owner.
LRESULT SendNotice(Window& ctl, NmHdr& hdr, UINT code) {
    hdr.hwndFrom = ctl.GetSafeHwnd();
    hdr.idFrom = ctl.GetDlgCtrlID();
    hdr.code = code;
    Window* to = ctl.GetParent() ? ctl.GetParent() : ctl.GetOwner();
    if (!to) return 0;
    return to->SendMessage(WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

}  // namespace plat::internal
