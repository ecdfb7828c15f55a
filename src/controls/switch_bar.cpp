/*
 * Lays out, draws and runs a strip of tabs in one of the styles 0 to 8, horizontal or vertical.
 * MeasureItems turns the item texts into tab and label rectangles, Layout adds overflow arrows and
 * scrolling, and both painting and hit testing read those rectangles. Changes to items, style,
 * thickness or font therefore show correctly only after Layout or RecalcLayout has run again, and
 * a style must be set before SetColors, which derives colours from it. A click selects an item and
 * then fires it: a drop-down callback, a popup menu of the items that did not fit, or a message
 * posted to the notify window. Painting goes through Redraw, which composes the strip off screen.
 */
#include "controls/switch_bar.h"

#include <algorithm>

#include "controls/draw_helper.h"
#include "controls/ui_options.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/text.h"

namespace {

// Runs for every bar constructed, so it returns early once the class exists.
void RegisterSwitchBarClass() {
    if (plat::FindWindowClass(kSwitchBarClass)) return;
    plat::WindowClass wc;
    wc.name = kSwitchBarClass;
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    plat::RegisterWindowClass(wc);
}

// Appended to the stored text of drop-down items by MeasureItems, so it counts towards their
// width.
constexpr const char* kDropMark = "▲";

// Length in GBK bytes, where a double-byte character counts two; half of it estimates how many
// lines VerticalLabel needs.
int GbkBytes(const std::string& s) { return static_cast<int>(plat::GbkLength(s)); }

plat::Region PolygonRgn(std::initializer_list<plat::Point> pts) {
    std::vector<plat::Point> v(pts);
    plat::Region r;
    r.CreatePolygonRgn(v.data(), static_cast<int>(v.size()), ALTERNATE);
    return r;
}

// Cuts one pixel out of a region; TabShape uses it to round off a corner.
void RemovePixel(plat::Region& r, int x, int y) {
    plat::Region px;
    px.CreateRectRgn(x, y, x + 1, y + 1);
    r.CombineRgn(r, px, RGN_DIFF);
}

}  // namespace

std::string QOVA_SwitchEx::VerticalLabel(const std::string& text) {
    // Two GBK bytes a line; a double-byte character is never split, so a lone
    // single-byte character before one stands on its own line.
    const std::string gbk = plat::Utf8ToGbk(text);
    std::string out;
    size_t i = 0;
    while (i < gbk.size()) {
        size_t take = 2;
        if (!plat::IsGbkLeadByte(static_cast<std::uint8_t>(gbk[i])) && i + 1 < gbk.size() &&
            plat::IsGbkLeadByte(static_cast<std::uint8_t>(gbk[i + 1])))
            take = 1;
        // Keeps an odd last byte from reading past the end: "abc" gives "ab" and then "c". Every
        // line, the last included, ends in a line break.
        take = std::min(take, gbk.size() - i);
        out += plat::GbkToUtf8(std::string_view(gbk).substr(i, take));
        out += "\r\n";
        i += take;
    }
    return out;
}

// notify receives the messages of clicked items; menuOwner owns the popup menu of clipped items
// and may be null, in which case no such menu opens.
QOVA_SwitchEx::QOVA_SwitchEx(HWND notify, plat::Window* menuOwner) : notify_(notify), menuOwner_(menuOwner) {
    RegisterSwitchBarClass();
    MakeFont(g_FontSize[7] > 0 ? g_FontSize[7] : 15, "Arial", FW_BOLD);
    MakeBrushes();
    // Placeholder shapes only; Layout deletes both and builds the real arrows from the bar's size.
    backArrow_.CreateRectRgn(1, 2, 3, 4);
    forwardArrow_.CreateRectRgn(1, 2, 3, 5);
}

QOVA_SwitchEx::~QOVA_SwitchEx() {
    // The window has to go while this object is still whole, because destroying it can still
    // deliver messages to the handlers here.
    if (IsWindow()) DestroyWindow();
}

// Replaces the font used for both measuring and drawing. A new font changes the text widths, so
// the item rectangles are stale until the next measurement.
void QOVA_SwitchEx::MakeFont(int height, const char* face, int weight) {
    font_.DeleteObject();
    font_.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     ANTIALIASED_QUALITY, DEFAULT_PITCH, face ? face : "Arial");
}

// Brushes keep the colour they were created with, so this has to follow every change of colours_.
void QOVA_SwitchEx::MakeBrushes() {
    unselectedBrush_.CreateSolidBrush(colours_[2]);
    frameBrush_.CreateSolidBrush(colours_[7]);
    selectedBrush_.CreateSolidBrush(colours_[1]);
    selectedHoverBrush_.CreateSolidBrush(colours_[5]);
    backgroundBrush_.CreateSolidBrush(colours_[0]);
    arrowBrush_.CreateSolidBrush(colours_[8]);
}

// Out-of-range values are clamped, so 12 becomes 8 and the switches on style_ can treat 8 as their
// default case. Only the number is stored: colours, font weight and rectangles that depend on the
// style follow with SetColors and Layout.
int QOVA_SwitchEx::SetSwitchBarStyle(int style) {
    style_ = std::clamp(style, 0, 8);
    return style_;
}

// Starts with an empty rectangle; the tabs get their places when the bar is first sized.
bool QOVA_SwitchEx::CreateBar(plat::Window* parent, UINT id) {
    return Create(kSwitchBarClass, "", WS_CHILD | WS_VISIBLE, plat::Rect{}, parent, id);
}

int QOVA_SwitchEx::OnCreate(plat::CreateParams& cp) {
    if (plat::Window::OnCreate(cp) == -1) return -1;
    // The tooltip is optional: if it can't be created the bar still works, which is why its other
    // uses test IsWindow first. One tool covers the whole bar, and HandleMouseMove swaps its text.
    if (tip_.Create(this, 0)) {
        tip_.Activate(true);
        tip_.AddTool(this, "", nullptr, 0);
        tip_.SetMaxTipWidth(500);
        tip_.SetDelayTime(TTDT_AUTOMATIC, 500);
    }
    return 0;
}

int QOVA_SwitchEx::SetColors(COLORREF background, COLORREF selectedFill, COLORREF unselectedFill,
                             COLORREF selectedHoverFill, COLORREF frame, COLORREF defaultLabel,
                             COLORREF selectedLabel, COLORREF hoverLabel, COLORREF arrows, int fontHeight,
                             const char* fontFace) {
    // The slots of colours_ don't follow the parameter order; slot 9 has no parameter and is
    // derived below.
    colours_[0] = background;
    colours_[1] = selectedFill;
    colours_[2] = unselectedFill;
    colours_[5] = selectedHoverFill;
    colours_[7] = frame;
    colours_[3] = defaultLabel;
    colours_[4] = selectedLabel;
    colours_[6] = hoverLabel;
    colours_[8] = arrows;
    const bool dark = IsDarkColor(background) != FALSE;
    // Slot 9 fills the current tab in the flat styles and is also the ground of styles 2 and 6. It
    // depends on style_ and on how dark the background is.
    colours_[9] = style_ == 3 ? (dark ? 0x505050 : 0xB4B4B4) : (dark ? 0x1C1C1C : 0xE6E6E6);
    // These flat styles ignore the selectedLabel argument. COLORREF keeps red in the low byte, so
    // this is cyan on a dark background and red on a light one.
    if (style_ == 1 || style_ == 2 || style_ == 6 || style_ == 7) colours_[4] = dark ? 0xE0E000 : 0x0000FA;
    const int weight = style_ == 0 ? (dark ? FW_BOLD : FW_NORMAL) : FW_NORMAL;
    MakeFont(fontHeight, fontFace, weight);
    MakeBrushes();
    // Items without a colour of their own follow the new default; those set through
    // SetItemTextColor keep theirs.
    for (SwitchItemColor& c : itemColours_)
        if (!c.own) c.colour = colours_[3];
    return ItemCount();
}

// An index below 0 or past the end appends. items_ and itemColours_ are parallel arrays and must
// grow and shrink together. The new item has no rectangles until the next measurement, and the
// current index isn't moved along when an item goes in before it.
void QOVA_SwitchEx::InsertItem(int index, const char* text, UINT message, WPARAM wParam, LPARAM lParam,
                               BOOL dropDown, BOOL alwaysFire, BOOL indented) {
    SwitchItem it;
    it.text = text ? text : "";
    it.message = message;
    it.wParam = wParam;
    it.lParam = lParam;
    it.dropDown = dropDown;
    it.alwaysFire = alwaysFire;
    it.indented = indented;
    const int n = ItemCount();
    const int at = (index < 0 || index > n) ? n : index;
    items_.insert(items_.begin() + at, it);
    itemColours_.insert(itemColours_.begin() + at, SwitchItemColor{colours_[3], FALSE});
}

void QOVA_SwitchEx::AddItemWithTip(int index, const char* text, const char* tip, UINT message, WPARAM wParam,
                                   LPARAM lParam, BOOL dropDown, BOOL alwaysFire, BOOL indented) {
    // The index is resolved here as well, because after the insertion the same position is needed
    // to attach the tip: with 3 items, -1 becomes 3 for both steps.
    const int n = ItemCount();
    const int at = (index < 0 || index > n) ? n : index;
    InsertItem(at, text, message, wParam, lParam, dropDown, alwaysFire, indented);
    items_[static_cast<size_t>(at)].tooltip = tip ? tip : "";
}

// Leaves current_ and firstVisible_ as they are; code that indexes with them checks the range
// first.
int QOVA_SwitchEx::RemoveAllItems() {
    items_.clear();
    itemColours_.clear();
    savedLabels_.clear();
    savedTabs_.clear();
    return 0;
}

// Replaces both strings, so a null tip clears the tooltip. The tab keeps its old size until the
// next measurement.
void QOVA_SwitchEx::SetItemText(int index, const char* text, const char* tip) {
    if (index < 0 || index >= ItemCount()) return;
    items_[static_cast<size_t>(index)].text = text ? text : "";
    items_[static_cast<size_t>(index)].tooltip = tip ? tip : "";
}

std::string QOVA_SwitchEx::GetItemText(int index) const {
    if (index < 0 || index >= ItemCount()) return {};
    return items_[static_cast<size_t>(index)].text;
}

void QOVA_SwitchEx::SetItemTextColor(int index, COLORREF colour) {
    if (index < 0 || index >= ItemCount()) return;
    // The TRUE marks the colour as the item's own, which protects it from SetColors.
    itemColours_[static_cast<size_t>(index)] = SwitchItemColor{colour, TRUE};
}

void QOVA_SwitchEx::SetCurSel(int index) {
    if (index == kSwitchNoSelection) {
        current_ = kSwitchNoSelection;
    } else {
        // A negative index other than kSwitchNoSelection keeps the current item and only clamps
        // it. With 3 items, 7 selects item 2; with no items the result is 0, so users of current_
        // must still compare it with ItemCount().
        if (index >= 0) current_ = index;
        current_ = std::min(current_, ItemCount() - 1);
        current_ = std::max(current_, 0);
    }
    Redraw();
}

// A value below 1 makes the tabs as thick as the bar itself. It takes effect at the next
// measurement.
int QOVA_SwitchEx::SetTabThickness(int thickness) {
    thickness_ = thickness;
    return thickness_;
}

bool QOVA_SwitchEx::SetWindowPos(HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // Rectangles are in client coordinates, so the layout starts at 0, 0 whatever x and y are.
    Layout(0, 0, cx, cy);
    return plat::Window::SetWindowPos(insertAfter, x, y, cx, cy, flags);
}

// Measures again within the last bar rectangle and returns the length the tabs need. It neither
// decides anew about the arrows nor applies the scroll position; Layout does both.
int QOVA_SwitchEx::RecalcLayout() {
    plat::Dc dc;
    dc.SelectObject(&font_);
    return MeasureItems(dc);
}

BOOL QOVA_SwitchEx::PtInBar(plat::Point p) const {
    return plat::Rect{barLeft_, barTop_, barRight_, barBottom_}.Contains(p);
}

// Computes the tab and label rectangles of all items along the bar and returns their total length
// without the arrow boxes. The caller must have selected font_ into dc, or the widths won't match
// what is drawn. In the loop x is where the next tab starts and c where the current one ends.
int QOVA_SwitchEx::MeasureItems(plat::Dc& dc) {
    const int L = barLeft_, T = barTop_, R = barRight_, B = barBottom_;
    const int t = thickness_ >= 1 ? thickness_ : (Vertical() ? R - L : B - T);
    const int h = t / 2;
    // Half the thickness is the width of a slanted edge; ScrollOffset adds it as the gap between
    // labels.
    gap_ = h;
    const int n = ItemCount();
    savedLabels_.assign(static_cast<size_t>(n), plat::Rect{});
    savedTabs_.assign(static_cast<size_t>(n), plat::Rect{});
    int x = 0, c = 0, start = Vertical() ? T : L;
    switch (style_) {
        case 0: case 4: x = L, c = L + h; break;
        case 1: case 2: case 3: x = L + 1, c = L; break;
        case 5: case 8: x = T, c = T + h; break;
        default: x = T + 1, c = T; break;
    }
    bool clippedOne = false;
    for (int i = 0; i < n; ++i) {
        SwitchItem& it = items_[static_cast<size_t>(i)];
        // The mark goes into the stored text, so GetItemText returns it too; the search keeps
        // repeated measurements from adding a second one.
        if ((style_ == 0 || style_ == 5) && it.dropDown && it.text.find(kDropMark) == std::string::npos)
            it.text += kDropMark;
        const plat::Size ext = dc.GetTextExtentPoint32(it.text);
        const int chars = GbkBytes(it.text) / 2;
        switch (style_) {
            case 0:
                // Neighbouring tabs overlap by h. With L = 0, t = 20 and texts 40 and 30 wide, the
                // first tab spans 0 to 66 with its label at 10 to 56, and the second spans 56 to
                // 112 with its label at 66 to 102.
                c += ext.cx + 2 * h - 4;
                it.tab = {x, B - t, c, B};
                it.label = {x + h, B - t, c - h, B};
                x = c - h;
                break;
            case 1:
            case 3:
                c += (R - L) / n;
                // Equal shares lose the remainder of the division, so the last tab is stretched to
                // the edge: 100 pixels for 3 items end at 33, 66 and 100.
                if (i == n - 1) c = R;
                it.tab = {x, B - t, c, B};
                it.label = {it.tab.left, it.tab.top + 1, it.tab.right - 1, it.tab.bottom - 1};
                x = c;
                break;
            case 2:
                it.clipped = FALSE;
                c += ext.cx + 8;
                if (c > R) {
                    c = R;
                    // Only the first command item that runs over the edge is marked clipped; it
                    // stands for itself and all items after it, whose tabs shrink to zero width at
                    // R.
                    if (!clippedOne && it.message == WM_COMMAND) {
                        it.clipped = TRUE;
                        clippedOne = true;
                    }
                }
                it.tab = {x, B - t, c, B};
                it.label = {it.tab.left, it.tab.top + 1, it.tab.right - 1, it.tab.bottom - 1};
                x = c;
                break;
            case 4:
                c += ext.cx + 2 * h;
                it.tab = {x, B - t, c, B};
                it.label = {x + h, B - t, c - 2 * h, B};
                x = c - h;
                break;
            case 5:
                // Vertical text takes one line of height ext.cy for every two GBK bytes.
                c += chars * ext.cy + 2 * h - 4;
                it.tab = {R - t, x, R, c};
                it.label = {R - t, x + h, R, c - h};
                x = c - h;
                break;
            case 6:
                c = std::min(c + chars * ext.cy + 8, B);
                it.tab = {R - t, x, R, c};
                it.label = {it.tab.left + 1, it.tab.top, it.tab.right - 1, it.tab.bottom - 1};
                x = c;
                break;
            case 7:
                c += (B - T) / n;
                if (i == n - 1) c = B;
                it.tab = {R - t, x, R, c};
                it.label = {it.tab.left + 1, it.tab.top, it.tab.right - 1, it.tab.bottom - 1};
                x = c;
                break;
            default:  // 8
                c += chars * ext.cy + 2 * h;
                it.tab = {R - t, x, R, c};
                it.label = {R - t, x + h, R, c - 2 * h};
                x = c - h;
                break;
        }
        // Once the bar is known to overflow, the tabs start behind the two arrow boxes. The
        // returned length leaves this shift out, so Layout compares the same figure whether or not
        // the arrows are showing.
        if (overflow_) {
            const int dx = Vertical() ? 0 : 2 * kArrowBox, dy = Vertical() ? 2 * kArrowBox : 0;
            it.tab.Offset(dx, dy);
            it.label.Offset(dx, dy);
        }
        if (it.indented && (style_ == 0 || style_ == 1 || style_ == 2 || style_ == 4)) it.label.top += 3;
        // The saved copies hold the unscrolled positions, from which RestoreAndScroll starts
        // again.
        savedTabs_[static_cast<size_t>(i)] = it.tab;
        savedLabels_[static_cast<size_t>(i)] = it.label;
    }
    // With no items the slanted styles still carry the initial h in c; this reports an empty bar
    // as 0.
    if (c == start + h) return 0;
    return c - start;
}

// Shifts the live rectangles along the bar and leaves the saved ones alone.
void QOVA_SwitchEx::MoveAll(int delta) {
    const int dx = Vertical() ? 0 : delta, dy = Vertical() ? delta : 0;
    for (SwitchItem& it : items_) {
        it.tab.Offset(dx, dy);
        it.label.Offset(dx, dy);
    }
}

// Distance to scroll so that firstVisible_ comes first. In style 0 a label width plus gap_ is
// exactly the step between tabs: a label from 10 to 56 with a gap of 10 gives 56, where the second
// tab starts.
int QOVA_SwitchEx::ScrollOffset() const {
    int sum = 0;
    for (int i = 0; i < firstVisible_ && i < ItemCount(); ++i) {
        const plat::Rect& l = items_[static_cast<size_t>(i)].label;
        sum += (Vertical() ? l.Height() : l.Width()) + gap_;
    }
    return sum;
}

// Always starts from the saved positions, so repeated scrolling doesn't add up. The loop stops at
// the shorter array because items may have been added since the last measurement.
void QOVA_SwitchEx::RestoreAndScroll() {
    for (size_t i = 0; i < items_.size() && i < savedTabs_.size(); ++i) {
        items_[i].tab = savedTabs_[i];
        items_[i].label = savedLabels_[i];
    }
    scrollOffset_ = ScrollOffset();
    MoveAll(-scrollOffset_);
}

// Rebuilds everything that depends on the bar's size: arrow boxes and shapes, item rectangles,
// overflow state and scroll. The arrow boxes are computed even when no overflow shows them.
void QOVA_SwitchEx::Layout(int left, int top, int right, int bottom) {
    barLeft_ = left, barTop_ = top, barRight_ = right, barBottom_ = bottom;
    client_ = plat::Rect{left, top, right, bottom};
    backArrow_.DeleteObject();
    forwardArrow_.DeleteObject();
    const bool v = Vertical();
    if (v) {
        backBox_ = {left, top, right, top + kArrowBox};
        forwardBox_ = {left, top + kArrowBox, right, top + 2 * kArrowBox};
    } else {
        backBox_ = {left, top, left + kArrowBox, bottom};
        forwardBox_ = {left + kArrowBox, top, left + 2 * kArrowBox, bottom};
    }
    const int m = v ? (right - left) / 2 : (bottom - top) / 2;
    {
        const plat::Rect& a = backBox_;
        const plat::Rect& f = forwardBox_;
        if (v) {
            backArrow_ = PolygonRgn({{a.right - 3, a.bottom - 3}, {a.left + 3, a.bottom - 3}, {a.left + m, a.top + 3}});
            forwardArrow_ = PolygonRgn({{f.right - 3, f.top + 3}, {f.left + 3, f.top + 3}, {f.right - m, f.bottom - 3}});
        } else {
            backArrow_ = PolygonRgn({{a.right - 3, a.top + 3}, {a.right - 3, a.bottom - 3}, {a.left + 3, a.top + m}});
            forwardArrow_ = PolygonRgn({{f.left + 3, f.top + 3}, {f.left + 3, f.bottom - 3}, {f.right - 3, f.bottom - m}});
        }
    }
    plat::Dc dc;
    dc.SelectObject(&font_);
    const int extent = MeasureItems(dc);
    const int far = v ? bottom : right;
    const int length = v ? bottom - top : right - left;
    // MeasureItems ran while overflow_ was still off, so the room for the arrows is added here and
    // the saved copies are renewed. Flat styles fit or cut their tabs to the bar, so this concerns
    // the slanted ones. A bar of zero length is ignored, or a bar not yet sized would count as
    // overflowing.
    if (extent > far && !overflow_ && length > 0) {
        overflow_ = TRUE;
        MoveAll(2 * kArrowBox);
        for (size_t i = 0; i < items_.size(); ++i) savedTabs_[i] = items_[i].tab, savedLabels_[i] = items_[i].label;
    } else if (extent <= far && overflow_ && length > 0) {
        overflow_ = FALSE;
        MoveAll(-2 * kArrowBox);
        for (size_t i = 0; i < items_.size(); ++i) savedTabs_[i] = items_[i].tab, savedLabels_[i] = items_[i].label;
    }
    // The saved rectangles must already be final here, since the scroll shift belongs only in the
    // live ones. Without overflow the view returns to the first item.
    if (overflow_ && firstVisible_ > 0 && firstVisible_ < ItemCount()) {
        scrollOffset_ = ScrollOffset();
        MoveAll(-scrollOffset_);
    } else if (!overflow_) {
        firstVisible_ = 0;
        scrollOffset_ = 0;
    }
}

// Trims the slanted ends so that overlapping tabs don't compete for the pointer. In style 0 with a
// bar and tabs 20 high, tabs at 0 to 66 and 56 to 112 become 5 to 61 and 61 to 107.
plat::Rect QOVA_SwitchEx::HitRect(const SwitchItem& it) const {
    plat::Rect r = it.tab;
    const int bh = barBottom_ - barTop_, bw = barRight_ - barLeft_;
    switch (style_) {
        case 0: r.left += bh / 4, r.right -= bh / 4; break;
        case 4: r.right -= bh / 2; break;
        case 5: r.top += bw / 4, r.bottom -= bw / 4; break;
        case 8: r.bottom -= bw / 2; break;
        default: break;
    }
    return r;
}

void QOVA_SwitchEx::HandleMouseMove(plat::Point p) {
    // The first move after the pointer came in starts a 100 ms timer, which notices when it leaves
    // again; OnMouseLeave arms this for the next visit.
    if (mouseOut_) {
        mouseOut_ = FALSE;
        SetTimer(kLeaveTimer, 100);
    }
    for (int i = 0; i < ItemCount(); ++i) {
        const SwitchItem& it = items_[static_cast<size_t>(i)];
        if (!HitRect(it).Contains(p)) continue;
        // Items without a tooltip don't take the hover highlight, and an item already hovered
        // isn't redrawn on every move.
        if (i == hover_ || it.tooltip.empty()) return;
        if (tip_.IsWindow()) tip_.UpdateTipText(it.tooltip, this, 0);
        hover_ = i;
        Redraw();
        return;
    }
    if (tip_.IsWindow()) tip_.UpdateTipText("", this, 0);
}

void QOVA_SwitchEx::OnTimer(UINT_PTR id) {
    if (id == kLeaveTimer) {
        plat::Point cur;
        plat::GetCursorPos(cur);
        // Both the cursor and the window rectangle are in screen coordinates. The timer is stopped
        // before posting, so one leave gives one message.
        if (!GetWindowRect().Contains(cur)) {
            KillTimer(kLeaveTimer);
            PostMessage(WM_MOUSELEAVE);
        }
    }
    Default();
}

void QOVA_SwitchEx::OnMouseLeave() {
    hover_ = -1;
    mouseOut_ = TRUE;
    Redraw();
}

void QOVA_SwitchEx::HandleLButtonDown(plat::Point p) {
    if (!PtInBar(p)) return;
    if (overflow_) {
        bool changed = false;
        // Going back needs a hidden item in front; going forward needs the last tab to reach the
        // bar's end, so scrolling stops once the end is in view.
        if (backBox_.Contains(p) && firstVisible_ >= 1) {
            firstVisible_ = std::max(firstVisible_ - 1, 0);
            changed = true;
        } else if (forwardBox_.Contains(p) && !items_.empty()) {
            const plat::Rect& last = items_.back().tab;
            const bool reaches = Vertical() ? last.bottom >= barBottom_ : last.right >= barRight_;
            if (reaches) {
                firstVisible_ = std::min(firstVisible_ + 1, ItemCount() - 1);
                changed = true;
            }
        }
        if (changed) {
            RestoreAndScroll();
            Redraw();
        }
        // Scrolled tabs can lie underneath the arrow boxes, so a click there must not go on to the
        // items, even when nothing scrolled.
        if (backBox_.Contains(p) || forwardBox_.Contains(p)) return;
    }
    for (int i = 0; i < ItemCount(); ++i) {
        const SwitchItem& it = items_[static_cast<size_t>(i)];
        if (!it.tab.Contains(p)) continue;
        // Clicking the current item again does nothing unless it is marked alwaysFire, opens a
        // drop-down or the menu of clipped items, or is the only item.
        const bool repeat = ItemCount() > 1 && !it.alwaysFire && !it.clipped && !it.dropDown && i == current_;
        if (!repeat) {
            SetCurSel(i);
            FireCurrentItem();
            Redraw();
        }
        return;
    }
}

// Carries out the current item's action, in this order of precedence: drop-down callback, menu of
// clipped items, posted message. A drop-down item without a callback does nothing, and neither
// does an item whose message is 0.
void QOVA_SwitchEx::FireCurrentItem() {
    if (current_ < 0 || current_ >= ItemCount()) return;
    const int index = current_;
    // A copy, because the callback may change items_ and would leave a reference dangling.
    const SwitchItem it = items_[static_cast<size_t>(index)];
    if (it.dropDown) {
        if (dropDown_) {
            dropDown_(this, GetTopLevel(), it.tab.left, it.tab.top, it.tab.right, it.tab.bottom, it.message,
                      it.wParam, it.lParam);
            // Puts the selection back on the drop-down item should the callback have moved it.
            current_ = index;
        }
        return;
    }
    if (it.clipped && it.message == WM_COMMAND && menuOwner_) {
        plat::Menu menu;
        menu.CreatePopupMenu();
        // The menu lists the clipped item and all after it, with each wParam as the command id, so
        // the owner gets the WM_COMMAND the tab itself would stand for. It opens upwards from the
        // tab's top edge.
        for (int i = index; i < ItemCount(); ++i) {
            const SwitchItem& m = items_[static_cast<size_t>(i)];
            menu.AppendMenu(MF_STRING, static_cast<UINT>(m.wParam), (m.indented ? "  " : "") + m.text);
        }
        plat::Point at{it.tab.left, it.tab.top};
        ClientToScreen(at);
        menu.TrackPopupMenu(TPM_BOTTOMALIGN | TPM_RIGHTBUTTON, at.x, at.y, menuOwner_);
        return;
    }
    if (it.message != 0) plat::PostMessage(notify_, it.message, it.wParam, it.lParam);
}

LRESULT QOVA_SwitchEx::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // The messages handled here return at once and don't reach the base class.
        case WM_SIZE: {
            const int left = 0, top = 0;
            Layout(left, top, left + LOWORD(static_cast<std::uintptr_t>(lp)), top + HIWORD(static_cast<std::uintptr_t>(lp)));
            return 1;
        }
        case WM_MOUSEMOVE:
            HandleMouseMove(plat::Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 1;
        case WM_LBUTTONDOWN:
            HandleLButtonDown(plat::Point{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
            return 1;
        default:
            return plat::Window::WindowProc(msg, wp, lp);
    }
}

bool QOVA_SwitchEx::PreTranslateMessage(plat::Msg& msg) {
    // The tooltip sees the mouse messages only if they are relayed before normal dispatch.
    if (tip_.IsWindow()) tip_.RelayEvent(msg);
    return plat::Window::PreTranslateMessage(msg);
}

// Claims the background as erased; Redraw covers the whole bar, and a separate erase would
// flicker.
BOOL QOVA_SwitchEx::OnEraseBkgnd(plat::Dc&) { return TRUE; }

void QOVA_SwitchEx::OnPaint() {
    Redraw();
    // Redraw paints through GetDC, which leaves the update region in place; without this call
    // WM_PAINT would keep coming.
    ValidateRect(nullptr);
}

void QOVA_SwitchEx::DrawLine(plat::Dc* dc, int x1, int y1, int x2, int y2, COLORREF colour, int penStyle,
                             int penWidth) {
    plat::Pen pen(penStyle, penWidth, colour);
    plat::Pen* old = dc->SelectObject(&pen);
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
    dc->SelectObject(old);
}

// Outline of a slanted tab, built from the tab's corners and the inset label edges. Style 0
// narrows towards the bottom, style 4 slopes on its right side, and the vertical styles slope
// along their lower edge.
plat::Region QOVA_SwitchEx::TabShape(const SwitchItem& it) const {
    const plat::Rect& t = it.tab;
    const plat::Rect& l = it.label;
    plat::Region r;
    if (style_ == 0) {
        r = PolygonRgn({{t.left, t.top}, {t.right, t.top}, {l.right, l.bottom}, {l.left, l.bottom}});
    } else if (style_ == 4) {
        r = PolygonRgn({{t.left, t.top}, {l.right, l.top}, {t.right, t.bottom}, {t.left, t.bottom}});
        RemovePixel(r, t.left, t.top);
        RemovePixel(r, t.left + 1, t.top);
        RemovePixel(r, t.left, t.top + 1);
    } else {
        r = PolygonRgn({{t.left, t.top}, {l.left, l.bottom}, {t.right, t.bottom}, {t.right, t.top}});
        RemovePixel(r, t.left, t.top);
        RemovePixel(r, t.left, t.top + 1);
        RemovePixel(r, t.left + 1, t.top);
    }
    return r;
}

// Drawn last, over whatever scrolled tabs lie beneath the boxes.
void QOVA_SwitchEx::DrawArrows(plat::Dc& dc) {
    if (!overflow_) return;
    const plat::Rect both = Vertical() ? plat::Rect{backBox_.left, backBox_.top, backBox_.right, forwardBox_.bottom}
                                       : plat::Rect{backBox_.left, backBox_.top, forwardBox_.right, backBox_.bottom};
    dc.FillSolidRect(both, colours_[0]);
    dc.FrameRect(both, &arrowBrush_);
    dc.FillRgn(backArrow_, &arrowBrush_);
    dc.FillRgn(forwardArrow_, &arrowBrush_);
}

void QOVA_SwitchEx::DrawShaped(plat::Dc& dc) {
    dc.FillSolidRect(client_, colours_[0]);
    const bool vertical = style_ == 5 || style_ == 8;
    auto label = [&](const SwitchItem& it, COLORREF colour, bool current) {
        dc.SetTextColor(colour);
        plat::Rect r = it.label;
        if (style_ == 0) {
            r.Offset(1, 0);
            dc.DrawText(it.text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        } else if (style_ == 4) {
            r.bottom += 1;
            if (current) r.Offset(1, 0);
            dc.DrawText(it.text, &r, DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        } else {
            dc.DrawText(VerticalLabel(it.text), &r, DT_CENTER | DT_NOPREFIX);
        }
    };
    for (int i = 0; i < ItemCount(); ++i) {
        const SwitchItem& it = items_[static_cast<size_t>(i)];
        // A horizontal tab whose label would be cut off is left out along with those after it.
        // Vertical labels end at the bar's right edge, so this doesn't stop them.
        if (it.label.right > barRight_) break;
        const plat::Region shape = TabShape(it);
        dc.FillRgn(shape, &unselectedBrush_);
        dc.FrameRgn(shape, &frameBrush_, 1, 1);
        label(it, i == hover_ ? colours_[6] : itemColours_[static_cast<size_t>(i)].colour, false);
    }
    // The current tab is painted again after the others so that it lies on top of the neighbours
    // it overlaps.
    if (current_ >= 0 && current_ < ItemCount()) {
        const SwitchItem& it = items_[static_cast<size_t>(current_)];
        const plat::Region shape = TabShape(it);
        dc.FillRgn(shape, current_ == hover_ ? &selectedHoverBrush_ : &selectedBrush_);
        dc.FrameRgn(shape, &frameBrush_, 1, 1);
        label(it, colours_[4], true);
        // Open the current tab into the area it belongs to.
        if (style_ == 0)
            DrawLine(&dc, it.tab.left, it.tab.top, it.tab.right, it.tab.top, colours_[0], PS_SOLID, 1);
        else if (style_ == 4)
            DrawLine(&dc, it.tab.left, it.tab.bottom - 1, it.tab.right, it.tab.bottom - 1, colours_[1], PS_SOLID, 1);
        else
            DrawLine(&dc, it.tab.right - 1, it.tab.top, it.tab.right - 1, it.tab.bottom, colours_[1], PS_SOLID, 1);
    }
    if (style_ == 5 && vertical) {
        DrawLine(&dc, barLeft_, barBottom_ - 1, barRight_, barBottom_ - 1, colours_[7], PS_SOLID, 1);
        if (!items_.empty()) {
            const int first = std::clamp(firstVisible_, 0, ItemCount() - 1);
            const int firstH = items_[static_cast<size_t>(first)].tab.Height();
            // Estimates from the first visible tab's height whether the remaining tabs fit, and if
            // so continues the edge line below the last one. In a bar 300 high with tabs of 60, up
            // to 5 remaining items pass.
            if (firstH > 0 && (barBottom_ - barTop_) / firstH >= ItemCount() - firstVisible_)
                DrawLine(&dc, barRight_ - 1, items_.back().tab.bottom, barRight_ - 1, barBottom_, colours_[7],
                         PS_SOLID, 1);
        }
    }
    DrawArrows(dc);
}

void QOVA_SwitchEx::DrawFlat(plat::Dc& dc) {
    const bool vertical = style_ >= 6;
    const bool clippedStyle = style_ == 2 || style_ == 6;
    const COLORREF ground = clippedStyle ? colours_[9] : colours_[0];
    const COLORREF fill = clippedStyle ? colours_[9] : colours_[2];
    dc.FillSolidRect(client_, ground);
    dc.FrameRect(client_, &frameBrush_);
    for (int i = 0; i < ItemCount(); ++i) {
        const SwitchItem& it = items_[static_cast<size_t>(i)];
        if (vertical)
            DrawLine(&dc, it.tab.left, it.tab.bottom - 1, it.tab.right, it.tab.bottom - 1, colours_[7], PS_SOLID, 1);
        else
            DrawLine(&dc, it.tab.right - 1, it.tab.top, it.tab.right - 1, it.tab.bottom, colours_[7], PS_SOLID, 1);
        COLORREF text = i == hover_ ? colours_[6] : itemColours_[static_cast<size_t>(i)].colour;
        if (i == current_) {
            // Fills the label with the background first and then a slightly smaller area, which
            // leaves a one-pixel border at two opposite sides.
            dc.FillSolidRect(it.label, colours_[0]);
            plat::Rect in = it.label;
            if (vertical)
                in.top += 1, in.bottom -= 1;
            else
                in.left += 1, in.right -= 1;
            dc.FillSolidRect(in, colours_[9]);
            text = colours_[4];
        } else {
            dc.FillSolidRect(it.label, fill);
        }
        // Skips the text of tabs squeezed against the bar's end; the clipped tab of style 2 is
        // exempt because it has to show its ">>".
        if (style_ == 2 && !it.clipped && it.label.right >= barRight_ - 3) continue;
        if (style_ == 6 && it.label.bottom >= barBottom_ - 3) continue;
        dc.SetTextColor(text);
        plat::Rect r = it.label;
        if (vertical) {
            r.Offset(0, 1);
            dc.DrawText(VerticalLabel(it.text), &r, DT_CENTER | DT_NOPREFIX);
        } else {
            r.Offset(1, 0);
            dc.DrawText(it.clipped ? it.text + ">>" : it.text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }
}

// Does nothing without a window or before the bar has a size, so setters may call it at any time.
void QOVA_SwitchEx::Redraw() {
    if (!IsWindow()) return;
    const int w = barRight_ - barLeft_, h = barBottom_ - barTop_;
    if (w <= 0 || h <= 0) return;
    plat::Dc* wdc = GetDC();
    if (!wdc) return;
    if (items_.empty()) {
        wdc->FillSolidRect(client_, colours_[0]);
        ReleaseDC(wdc);
        return;
    }
    // mem is declared after off and so is destroyed first, while the bitmap it draws on still
    // exists.
    plat::Bitmap off(w, h);
    plat::Dc mem(off);
    mem.SetViewportOrg(-barLeft_, -barTop_);
    mem.SetBkMode(TRANSPARENT);
    mem.SelectObject(&font_);
    switch (style_) {
        case 1: case 2: case 3: case 6: case 7: DrawFlat(mem); break;
        default: DrawShaped(mem); break;
    }
    wdc->BitBlt(barLeft_, barTop_, w, h, &mem, 0, 0, SRCCOPY);
    ReleaseDC(wdc);
}
