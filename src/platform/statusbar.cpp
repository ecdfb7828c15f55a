/*
 * Keeps a row of text panes, works out where they lie and paints them as a control bar of a frame
 * window. Setters store their value and, once the window exists, invalidate it; those that can
 * change the height also have the frame lay itself out again. PaneRects is the one source of pane
 * positions, for painting, queries and partial repaints, and works them out anew on each call.
 * Indexes are checked against the pane count before a pane is touched.
 */
#include "platform/statusbar.h"

#include <algorithm>

#include "platform/dc.h"
#include "platform/frame.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(StatusBar, ControlBar)

namespace {
constexpr int kPaneGap = 2;
constexpr int kTextPad = 3;
}  // namespace

StatusBar::StatusBar() {
    if (Font* f = Font::Stock(DEFAULT_GUI_FONT)) font_ = *f;
}

bool StatusBar::Create(Window* parent, DWORD style, UINT id) {
    if (!parent) return false;
    barStyle_ = style & CBRS_ALL & ~CBRS_GRIPPER;
    frame_ = dynamic_cast<FrameWnd*>(parent);
    // The upper 16 bits of `style` go on as window style. The gripper flag is taken out here and
    // above, so a status bar has none.
    const DWORD ws = (style & 0xFFFF0000u & ~CBRS_GRIPPER) | WS_CHILD;
    return CreateEx(0, "QOVA_StatusBar", "", ws, Rect{}, parent, id);
}

// Replaces all panes, so earlier texts, widths, styles and colours are lost; SetPaneInfo and
// SetPaneText have to come after it.
bool StatusBar::SetIndicators(const UINT* ids, int count) {
    if (count < 0 || (count > 0 && !ids)) return false;
    panes_.assign(static_cast<std::size_t>(count), Pane{});
    for (int i = 0; i < count; ++i) panes_[static_cast<std::size_t>(i)].id = ids[i];
    if (IsWindow()) Invalidate();
    return true;
}

// With duplicate ids the first pane wins.
int StatusBar::CommandToIndex(UINT id) const {
    for (std::size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == id) return static_cast<int>(i);
    return -1;
}

UINT StatusBar::GetItemID(int index) const {
    if (index < 0 || index >= GetCount()) return 0;
    return panes_[static_cast<std::size_t>(index)].id;
}

// Fixed panes keep their width and stretch panes share the rest. With a width of 205, no borders,
// two stretch panes and one fixed at 100, the gaps take 4 and leave 101, so the panes run 0 to 51,
// 53 to 103 and 105 to 205.
std::vector<Rect> StatusBar::PaneRects() const {
    std::vector<Rect> out;
    const Rect c = GetClientRect();
    const int top = c.top + borders_.top, bottom = c.bottom - borders_.bottom;
    int fixed = 0, stretch = 0;
    for (const Pane& p : panes_) {
        if (p.style & SBPS_STRETCH)
            ++stretch;
        else
            fixed += p.width;
    }
    const int gaps = panes_.empty() ? 0 : kPaneGap * static_cast<int>(panes_.size() - 1);
    // When the fixed panes need more than there is, the room is 0 rather than negative: stretch
    // panes get no width and fixed ones run past the right edge.
    const int room = std::max(0, c.Width() - borders_.left - borders_.right - fixed - gaps);
    int x = c.left + borders_.left, share = stretch ? room / stretch : 0, rest = stretch ? room % stretch : 0;
    for (const Pane& p : panes_) {
        int w = p.width;
        if (p.style & SBPS_STRETCH) {
            // The pixels left over by the division go one each to the first stretch panes, so the
            // shares add up to the whole room.
            w = share + (rest > 0 ? 1 : 0);
            if (rest > 0) --rest;
        }
        out.push_back(Rect{x, top, x + w, bottom});
        x += w + kPaneGap;
    }
    return out;
}

bool StatusBar::GetItemRect(int index, Rect* r) const {
    if (!r || index < 0 || index >= GetCount()) return false;
    *r = PaneRects()[static_cast<std::size_t>(index)];
    return true;
}

// Leaves text and colour alone. The width is kept but has no effect on the layout while the style
// has SBPS_STRETCH.
void StatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index < 0 || index >= GetCount()) return;
    Pane& p = panes_[static_cast<std::size_t>(index)];
    p.id = id;
    p.style = style;
    p.width = std::max(0, width);
    if (IsWindow()) Invalidate();
}

// A bad index leaves the three outputs unchanged, so callers should set them beforehand.
void StatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (index < 0 || index >= GetCount()) return;
    const Pane& p = panes_[static_cast<std::size_t>(index)];
    id = p.id;
    style = p.style;
    width = p.width;
}

UINT StatusBar::GetPaneStyle(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].style : 0;
}

void StatusBar::SetPaneStyle(int index, UINT style) {
    if (index < 0 || index >= GetCount()) return;
    panes_[static_cast<std::size_t>(index)].style = style;
    if (IsWindow()) Invalidate();
}

bool StatusBar::SetPaneText(int index, std::string_view text, bool update) {
    if (index < 0 || index >= GetCount()) return false;
    Pane& p = panes_[static_cast<std::size_t>(index)];
    // Setting the same text again causes no repaint.
    if (p.text == text) return true;
    p.text = std::string(text);
    if (IsWindow()) {
        // Text does not affect pane widths, so repainting this one pane is enough.
        Rect r = PaneRects()[static_cast<std::size_t>(index)];
        InvalidateRect(&r, TRUE);
        if (update) UpdateWindow();
    }
    return true;
}

std::string StatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? panes_[static_cast<std::size_t>(index)].text : std::string();
}

void StatusBar::SetPaneTextColor(int index, COLORREF c) {
    if (index < 0 || index >= GetCount()) return;
    panes_[static_cast<std::size_t>(index)].color = c;
    if (IsWindow()) Invalidate();
}

int StatusBar::GetHeight() const {
    // The 4 extra pixels leave room above and below the text. A font height of 16 with borders of
    // 1 and 1 gives 22, unless the minimum height is larger.
    const int text = font_.GetTextMetrics().tmHeight + 4;
    return std::max(minHeight_, text + borders_.top + borders_.bottom);
}

void StatusBar::RelayoutFrame() {
    if (!IsWindow()) return;
    Invalidate();
    if (FrameWnd* f = GetDockingFrame()) f->RecalcLayout();
}

LRESULT StatusBar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == SB_SETMINHEIGHT) {
        SetMinHeight(static_cast<int>(wp));
        return 0;
    }
    return ControlBar::WindowProc(msg, wp, lp);
}

void StatusBar::SetMinHeight(int cy) {
    cy = std::max(0, cy);
    // Saves the frame a new layout when the height stays the same.
    if (cy == minHeight_) return;
    minHeight_ = cy;
    RelayoutFrame();
}

void StatusBar::SetBorders(int left, int top, int right, int bottom) {
    borders_ = Rect{left, top, right, bottom};
    RelayoutFrame();
}

void StatusBar::SetFont(const Font* font) {
    // A null font or one not yet created falls back to the stock font.
    if (font && font->IsCreated())
        font_ = *font;
    else if (Font* f = Font::Stock(DEFAULT_GUI_FONT))
        font_ = *f;
    RelayoutFrame();
}

Size StatusBar::CalcFixedLayout(BOOL stretch, BOOL) {
    int w = borders_.left + borders_.right;
    for (const Pane& p : panes_) w += p.width + kPaneGap;
    // With `stretch` the large width asks for the full length of the frame's side.
    return Size{stretch ? 32767 : w, GetHeight()};
}

// A new width moves the panes that follow a stretch pane, so the whole bar is repainted.
void StatusBar::OnSize(UINT, int, int) { Invalidate(); }

void StatusBar::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    Rect all = GetClientRect();
    dc->FillSolidRect(all, GetSysColor(COLOR_BTNFACE));
    DrawBorders(*dc, all);
    Font* old = dc->SelectObject(&font_);
    dc->SetBkMode(TRANSPARENT);
    const std::vector<Rect> rects = PaneRects();
    for (std::size_t i = 0; i < panes_.size(); ++i) {
        const Pane& p = panes_[i];
        Rect r = rects[i];
        // Stretch panes without room end up here.
        if (r.IsEmpty()) continue;
        if (!(p.style & SBPS_NOBORDERS)) {
            // A popped-out pane swaps the two edge colours, so it looks raised instead of sunken.
            const bool out = (p.style & SBPS_POPOUT) != 0;
            dc->Draw3dRect(r, GetSysColor(out ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW),
                           GetSysColor(out ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT));
        }
        // A disabled pane keeps its border and loses only its text.
        if ((p.style & SBPS_DISABLED) || p.text.empty()) continue;
        dc->SetTextColor(p.color == CLR_DEFAULT ? GetSysColor(COLOR_BTNTEXT) : p.color);
        Rect tr{r.left + kTextPad, r.top + 1, r.right - kTextPad, r.bottom - 1};
        dc->DrawText(p.text, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
    // The former font goes back before EndPaint, so the device context does not keep using font_.
    dc->SelectObject(old);
    EndPaint(ps);
}

}  // namespace plat
