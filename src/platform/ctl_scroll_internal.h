#pragma once
// Shared pieces of the drawn complex controls (list view, tree view, rich text):
// scroll bars in the non-client area, check boxes and small glyphs.
//
// Scroll bars live in the non-client strip that WS_VSCROLL / WS_HSCROLL reserve,
// so a control whose owner takes the non-client area away (an empty
// WM_NCCALCSIZE) has neither a frame nor bars, while its scroll state stays.
#include <string>

#include "platform/dc.h"
#include "platform/notify.h"
#include "platform/types.h"
#include "platform/window.h"

namespace plat::internal {

struct ScrollAxis {
    int pos = 0;   // first unit shown
    int page = 0;  // units that fit
    int total = 0; // units of content
    int MaxPos() const { return total > page ? total - page : 0; }
    bool Needed() const { return total > page && page > 0; }
    bool Clamp() {
        int p = pos < 0 ? 0 : (pos > MaxPos() ? MaxPos() : pos);
        bool changed = p != pos;
        pos = p;
        return changed;
    }
};

// The bars of one control: geometry, painting and the mouse on them. The owner
// turns clicks into WM_VSCROLL / WM_HSCROLL codes to itself.
class NcScrollBars {
public:
    ScrollAxis v, h;

    // Bar rectangles in window coordinates (empty when there is no room).
    static Rect VBar(const Window& w);
    static Rect HBar(const Window& w);
    void Paint(Window& w) const;

    // WM_NCLBUTTONDOWN on HTVSCROLL/HTHSCROLL: the SB_ code of the part hit, and
    // for the thumb a drag is started (the caller captures the mouse).
    int Press(Window& w, bool vertical, Point windowPt);
    bool Dragging() const { return drag_ != 0; }
    bool DragVertical() const { return drag_ == 1; }
    // During a drag: the position under the pointer (client point); -1 when none.
    int DragTo(Window& w, Point clientPt) const;
    void EndDrag() { drag_ = 0; }

    // Applies a scroll code to an axis; true when the position changed.
    static bool Apply(ScrollAxis& a, UINT code, int thumb, int line = 1);

private:
    struct Track {
        int start = 0, length = 0;  // of the track, along the bar
        int thumbStart = 0, thumbLen = 0;
    };
    static Track Layout(const ScrollAxis& a, int barLength, int arrow);
    int drag_ = 0;  // 1 vertical, 2 horizontal
    int grab_ = 0;  // pointer offset inside the thumb
};

// A classic 13x13 sunken check box at (x, y).
void DrawCheckBox(Dc& dc, int x, int y, bool checked);
// A 9x9 tree button (plus or minus) centred at (cx, cy), filled with face, framed
// in frame and marked in glyph (a tree passes its background, line and text colours).
void DrawExpandButton(Dc& dc, int cx, int cy, bool expanded, COLORREF face, COLORREF frame, COLORREF glyph);
// A solid triangle glyph pointing down (dir 0), up (1), left (2) or right (3), centred.
void DrawArrowGlyph(Dc& dc, const Rect& r, int dir, COLORREF c);

// Code points of a UTF-8 text, and back.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);

// Fills an NMHDR-led notice and sends WM_NOTIFY to the control's parent (or owner).
LRESULT SendNotice(Window& ctl, NmHdr& hdr, UINT code);

}  // namespace plat::internal
