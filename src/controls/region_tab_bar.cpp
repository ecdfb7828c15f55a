/*
 * Shows a row or column of tabs whose windows are cut to interlocking shapes, and pages through
 * them in groups when they don't all fit. AddTab builds a button and its shape, InsertTab places
 * it in one continuous run, and Relayout then splits the run into groups, moves the current group
 * into view and recuts the overlaps. A click comes back from a button as a message, passes through
 * OnTabClick to SelectTab and is reported to the parent. Init comes first, then the skin and
 * scroll bitmaps, then window creation and last the tabs, because each step uses sizes or settings
 * from the one before.
 */
#include "controls/region_tab_bar.h"

#include <algorithm>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/gdi_helper.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/resources.h"

// Either switch being nonzero forces the light skin, but only when ApplyRegionTabBarSkin is called
// with mode 1.
int g_RegionTabLightSwitchA = 0;
int g_RegionTabLightSwitchB = 0;

namespace {

constexpr COLORREF kTabKey = 0x00FF00;  // transparent colour of the tab pieces
constexpr int kSkinHeight = 20;

// The program's own art for the tab skin, registered under the bitmap numbers
// the skin names when no resource pack supplies them.
plat::Bitmap Piece(int width, COLORREF fill, COLORREF edge, int kind) {
    plat::Bitmap b(width, kSkinHeight);
    b.Fill(fill);
    for (int y = 0; y < kSkinHeight; ++y)
        for (int x = 0; x < width; ++x) {
            if (kind == 1) {  // left piece: slanted outer edge
                // The slant runs from the bottom left to the top: in a piece 23 wide, row 0 is
                // keyed out up to x = 18 with the edge at 19, and row 19 has its edge at x = 0.
                const int x0 = (kSkinHeight - 1 - y);
                if (x < x0) b.SetPixel(x, y, kTabKey);
                else if (x == x0) b.SetPixel(x, y, edge);
            } else if (kind == 2 && x == width - 1) {  // right piece: upright edge
                b.SetPixel(x, y, edge);
            }
            // The top edge skips keyed pixels, or it would fill the corner that the slant cuts
            // away.
            if (y == 0 && b.GetPixel(x, y) != kTabKey) b.SetPixel(x, y, edge);
        }
    return b;
}

plat::Bitmap Arrow(bool back) {
    plat::Bitmap b(9, kSkinHeight);
    b.Fill(0xD8D8D8);
    for (int y = 0; y < kSkinHeight; ++y) b.SetPixel(back ? 8 : 0, y, 0x808080);
    // Four columns growing from 1 to 7 pixels form a triangle, with its tip at x = 2 for back and
    // x = 6 for forward.
    for (int i = 0; i < 4; ++i)
        for (int y = 10 - i; y <= 10 + i; ++y) b.SetPixel(back ? 2 + i : 6 - i, y, 0x404040);
    return b;
}

// Registers a drawn piece only under numbers that have no bitmap yet, so art from a resource pack
// takes precedence. It has to run before the skin is loaded by number.
void EnsureSkinArt() {
    struct Art {
        unsigned id;
        int width;
        COLORREF fill;
        int kind;
    };
    const COLORREF edge = 0x404040;
    const Art art[] = {
        {743, 1, 0xB8B8B8, 0},
        {744, 1, 0x8A4A1E, 0}, {754, 23, 0x8A4A1E, 1}, {760, 3, 0x8A4A1E, 2},
        {746, 1, 0xE0E0E0, 0}, {756, 23, 0xE0E0E0, 1}, {762, 3, 0xE0E0E0, 2},
        {748, 1, 0xF0D8B0, 0}, {758, 23, 0xF0D8B0, 1}, {764, 3, 0xF0D8B0, 2},
    };
    for (const Art& a : art)
        if (!plat::HasResource(plat::kProgramModule, plat::ResId(a.id), plat::RT_BITMAP))
            plat::RegisterBitmap(plat::ResId(a.id), Piece(a.width, a.fill, edge, a.kind));
    if (!plat::HasResource(plat::kProgramModule, plat::ResId(750u), plat::RT_BITMAP))
        plat::RegisterBitmap(plat::ResId(750u), Arrow(true));
    if (!plat::HasResource(plat::kProgramModule, plat::ResId(751u), plat::RT_BITMAP))
        plat::RegisterBitmap(plat::ResId(751u), Arrow(false));
}

// An empty skin slot counts as size 0, so the layout sums work without separate checks.
int Width(const plat::Bitmap& b) { return b.IsNull() ? 0 : b.Width(); }
int Height(const plat::Bitmap& b) { return b.IsNull() ? 0 : b.Height(); }

// Gives the visible part of an end piece, moved to x and cut to the tab's height, as the bitmap
// may be taller than the tab. A missing bitmap gives an empty region that can still be combined.
plat::Region KeyedPiece(const plat::Bitmap& b, int x, int height) {
    plat::Region r;
    r.CreateRectRgn(0, 0, 0, 0);
    if (b.IsNull()) return r;
    r.CreateFromBitmapColor(b, kTabKey);
    r.OffsetRgn(x, 0);
    plat::Region clip;
    clip.CreateRectRgn(x, 0, x + b.Width(), height);
    r.CombineRgn(r, clip, RGN_AND);
    return r;
}

}  // namespace

CRegionTabBar::CRegionTabBar() = default;

// Button windows are destroyed before the objects that own them, and the bar's own window last.
CRegionTabBar::~CRegionTabBar() {
    for (auto& t : tabs_)
        if (t->button && t->button->IsWindow()) t->button->DestroyWindow();
    tabs_.clear();
    if (back_.IsWindow()) back_.DestroyWindow();
    if (forward_.IsWindow()) forward_.DestroyWindow();
    if (IsWindow()) DestroyWindow();
}

// Resets the settings, groups and selection but leaves tabs_ alone, so it belongs before the first
// AddTab. It also sets the overlap back to 1, so SetOverlap has to follow it.
void CRegionTabBar::Init(int barId, int orientation, int startMargin, int topMargin) {
    barId_ = barId;
    orientation_ = orientation;
    startMargin_ = startMargin;
    topMargin_ = topMargin;
    groups_.clear();
    currentGroup_ = -1;
    hook_ = nullptr;
    backgroundMode_ = 1;
    gradientDark_ = gradientLight_ = base_ = 0xC0C0C0;
    gradientDirection_ = FALSE;
    for (COLORREF& c : labelColours_) c = 0;
    overlap_ = 1;
    indent_ = 0;
    lockCount_ = 0;
    deferred_ = FALSE;
    current_ = -1;
    reselectable_.clear();
    back_.Init(kRegionTabBackId, "", 0, 0, 1, 0xFF00);
    forward_.Init(kRegionTabForwardId, "", 0, 0, 1, 0xFF00);
}

// The leading slots are for the tab buttons, with 0 and 1 as end pieces and 2 as the middle; slots
// 9, 10 and 11 are the left, right and middle of the bar's background. An id of 0 leaves a slot
// empty. CreateTab cuts a tab's shape from the skin of that moment, so set the skin before adding
// tabs.
void CRegionTabBar::SetSkinBitmaps(const UINT ids[12]) {
    for (int i = 0; i < 12; ++i)
        skin_[static_cast<size_t>(i)] = ids[i] ? plat::LoadBitmapResource(plat::ResId(ids[i])) : plat::Bitmap();
    for (auto& t : tabs_) GiveSkin(*t->button);
}

void CRegionTabBar::GiveSkin(BitmapButton& b) const {
    std::array<const plat::Bitmap*, BitmapButton::kSlots> p{};
    // Hands over addresses of entries in skin_, with null for an empty slot.
    for (int i = 0; i < BitmapButton::kSlots; ++i) p[static_cast<size_t>(i)] = skin_[static_cast<size_t>(i)].IsNull() ? nullptr : &skin_[static_cast<size_t>(i)];
    b.SetBitmaps(p);
}

// The first three ids are for the back button and the last three for the forward button; each
// triple is repeated to fill three sets of states.
void CRegionTabBar::SetScrollButtonBitmaps(const UINT ids[6]) {
    std::array<UINT, BitmapButton::kSlots> backIds{ids[0], ids[1], ids[2], ids[0], ids[1], ids[2], ids[0], ids[1], ids[2]};
    std::array<UINT, BitmapButton::kSlots> fwdIds{ids[3], ids[4], ids[5], ids[3], ids[4], ids[5], ids[3], ids[4], ids[5]};
    back_.SetBitmaps(backIds);
    forward_.SetBitmaps(fwdIds);
    const plat::Bitmap b = plat::LoadBitmapResource(plat::ResId(ids[0]));
    const plat::Bitmap f = plat::LoadBitmapResource(plat::ResId(ids[3]));
    // Only the sizes matter here. OnSize reads them to place the buttons, so they must be known
    // before the window is created.
    backRect_ = plat::Rect{0, 0, Width(b), Height(b)};
    forwardRect_ = plat::Rect{0, 0, Width(f), Height(f)};
}

void CRegionTabBar::SetBackgroundColors(COLORREF base, COLORREF dark, COLORREF light) {
    base_ = base;
    gradientDark_ = dark;
    gradientLight_ = light;
}

void CRegionTabBar::SetLabelColors(COLORREF normal, COLORREF pressed, COLORREF hover, int index) {
    // An index from 0 up changes that one tab, and one past the end is ignored. A negative index
    // changes all present tabs and the default for later ones.
    if (index >= 0) {
        if (index < TabCount()) tabs_[static_cast<size_t>(index)]->button->SetTextColors(normal, pressed, hover);
        return;
    }
    labelColours_[0] = normal, labelColours_[1] = pressed, labelColours_[2] = hover;
    for (auto& t : tabs_) t->button->SetTextColors(normal, pressed, hover);
}

int CRegionTabBar::IndexOfId(int id) const {
    for (int i = 0; i < TabCount(); ++i)
        if (tabs_[static_cast<size_t>(i)]->id == id) return i;
    return -1;
}

// Accepts an index out of range, so callers can pass current_ while it is still -1.
int CRegionTabBar::IdAt(int index) const {
    return index >= 0 && index < TabCount() ? tabs_[static_cast<size_t>(index)]->id : -1;
}

std::unique_ptr<RegionTab> CRegionTabBar::CreateTab(int id, const char* text, const char* tip, int flag) {
    // Ids must be unique, because IndexOfId and the click message identify a tab by its id alone.
    // The bar's window must exist as the parent of the button.
    if (IndexOfId(id) >= 0 || !IsWindow()) return nullptr;
    auto tab = std::make_unique<RegionTab>();
    tab->button = std::make_unique<BitmapButton>(static_cast<UINT>(id), text ? text : "", BitmapButton::kTab,
                                                 DT_CENTER | DT_VCENTER, TRUE, 0xFF00);
    BitmapButton& b = *tab->button;
    GiveSkin(b);
    b.SetTextColors(labelColours_[0], labelColours_[1], labelColours_[2]);
    b.SetTooltipText(tip ? tip : "");
    b.SetPaintHook(hook_);
    const plat::Rect client = GetClientRect();
    int w = 0, h = 0;
    if (Horizontal()) {
        plat::LogFont lf;
        lf.height = b.FontHeight(BitmapButton::kNormal);
        lf.faceName = "宋体";
        const plat::Font font(lf);
        // Text 40 pixels wide with end pieces of 23 and 3 gives a tab of 70.
        w = font.MeasureText(b.Text()).cx + Width(skin_[0]) + Width(skin_[1]) + 4;
        h = client.Height() - topMargin_;
    } else {
        // In a vertical bar the width comes from the bar and the height from the middle piece,
        // whatever the text.
        w = client.Width() - startMargin_;
        h = Height(skin_[2]);
    }
    if (!b.CreateButton(this, plat::Rect{0, 0, w, h}, WS_CHILD | WS_VISIBLE | WS_TABSTOP)) return nullptr;
    tab->id = id;
    tab->flag = flag;
    // The tab's own shape: the two end pieces without their key colour, the middle whole.
    const int lw = Width(skin_[0]), rw = Width(skin_[1]);
    // For a tab of 70 the middle runs from 23 to 67 and the right piece starts at 67. The max
    // keeps the rectangle from turning inside out when the tab is narrower than its ends.
    tab->shape.CreateRectRgn(lw, 0, std::max(lw, w - rw), h);
    const plat::Region l = KeyedPiece(skin_[0], 0, h);
    const plat::Region r = KeyedPiece(skin_[1], w - rw, h);
    tab->shape.CombineRgn(tab->shape, l, RGN_OR);
    tab->shape.CombineRgn(tab->shape, r, RGN_OR);
    if (skin_[0].IsNull() && skin_[1].IsNull()) tab->shape.CreateRectRgn(0, 0, w, h);
    return tab;
}

BOOL CRegionTabBar::AddTab(int index, int id, const char* text, const char* tip, int flag) {
    auto tab = CreateTab(id, text, tip, flag);
    if (!tab) return FALSE;
    // Any index outside the present range appends the tab.
    if (index < 0 || index > TabCount()) index = TabCount();
    InsertTab(index, std::move(tab));
    return TRUE;
}

void CRegionTabBar::InsertTab(int index, std::unique_ptr<RegionTab> tab) {
    LockRedraw(FALSE);
    // Remembered by id, since inserting before the current tab moves its index.
    const int currentId = IdAt(current_);
    tab->rect = tab->button->GetClientRect();
    if (Horizontal()) {
        // Each tab starts overlap_ pixels inside its left neighbour: with tabs of 70 and an
        // overlap of 10 they start at 0, 60 and 120.
        const int x = index == 0 ? startMargin_ : tabs_[static_cast<size_t>(index - 1)]->rect.right - overlap_;
        tab->rect.Offset(x, topMargin_);
    } else {
        const int y = index == 0 ? topMargin_ : tabs_[static_cast<size_t>(index - 1)]->rect.bottom - overlap_;
        tab->rect.Offset(startMargin_, y);
        // A flagged tab is shorter by the indent. In orientation 2 it is also moved right, so the
        // gap appears on its left side.
        if (tab->flag && indent_ > 0) {
            tab->rect.right -= indent_;
            if (orientation_ == 2) tab->rect.Offset(indent_, 0);
        }
    }
    tab->button->MoveWindow(tab->rect, FALSE);
    // Later tabs move by the length less one overlap, 60 for a tab of 70. This runs before the
    // insert, while index still names the first tab to move.
    const int shift = Length(*tab) - overlap_;
    for (int i = index; i < TabCount(); ++i) {
        RegionTab& t = *tabs_[static_cast<size_t>(i)];
        Horizontal() ? t.rect.Offset(shift, 0) : t.rect.Offset(0, shift);
        t.button->MoveWindow(t.rect, TRUE);
    }
    tabs_.insert(tabs_.begin() + index, std::move(tab));
    // The first tab added becomes current without a message to the parent.
    if (current_ < 0) {
        current_ = 0;
        tabs_[0]->button->SetCheck(TRUE);
    } else {
        current_ = IndexOfId(currentId);
    }
    if (!deferred_) Relayout();
    LockRedraw(TRUE);
}

// The order matters: RecalcGroups also brings currentGroup_ into range, and the three calls after
// it read both the groups and that index.
void CRegionTabBar::Relayout() {
    RecalcGroups();
    ShowTabGroup();
    UpdateScrollButtons();
    UpdateShapes();
}

void CRegionTabBar::RemoveAllTabs() {
    LockRedraw(FALSE);
    for (auto& t : tabs_)
        if (t->button->IsWindow()) t->button->DestroyWindow();
    tabs_.clear();
    groups_.clear();
    current_ = -1;
    currentGroup_ = -1;
    UpdateScrollButtons();
    LockRedraw(TRUE);
}

// Brackets the adding of many tabs: between FALSE and TRUE, InsertTab skips the layout, which then
// runs once while redrawing is still locked.
void CRegionTabBar::EnableUpdate(BOOL on) {
    if (!on) {
        LockRedraw(FALSE);
        deferred_ = TRUE;
        return;
    }
    Relayout();
    LockRedraw(TRUE);
    deferred_ = FALSE;
}

void CRegionTabBar::LockRedraw(BOOL on) {
    // A negative count means locked, so locks nest. EnableUpdate(FALSE) gives -1, an InsertTab
    // inside it goes to -2 and back to -1, and EnableUpdate(TRUE) returns to 0 and repaints. Calls
    // must be paired, since a surplus TRUE would cancel out the next lock.
    lockCount_ += on ? 1 : -1;
    if (!IsWindow()) return;
    if (lockCount_ < 0) {
        SendMessage(WM_SETREDRAW, FALSE, 0);
    } else {
        SendMessage(WM_SETREDRAW, TRUE, 0);
        Invalidate(TRUE);
    }
}

// Fills groups greedily, restarting at the margin for each. With a limit of 200, an overlap of 10
// and five tabs of 70, three tabs end at 190 and the fourth would reach 250, so the groups are 0
// to 2 and 3 to 4.
void CRegionTabBar::RecalcGroups() {
    groups_.clear();
    const int n = TabCount();
    const int margin = Horizontal() ? startMargin_ : topMargin_;
    const int limit = Horizontal() ? tabArea_.left : tabArea_.top;
    const plat::Rect client = GetClientRect();
    const int full = Horizontal() ? client.Width() : client.Height();
    int s = 0;
    while (s < n) {
        int pos = margin, i = s;
        while (i < n && pos + Length(*tabs_[static_cast<size_t>(i)]) <= limit) {
            pos += Length(*tabs_[static_cast<size_t>(i)]) - overlap_;
            ++i;
        }
        if (i == n) {
            // The last group gets no real length, because ShowTabGroup adds up only the groups
            // before the current one.
            groups_.push_back({s, n - 1, -1});
            break;
        }
        // Before a first split, checks whether all tabs fit once the scroll buttons' room is used
        // too. Three tabs of 75 end at 205, over a limit of 200 but within a bar of 221, so they
        // stay one group without buttons.
        if (groups_.empty()) {
            int p = margin, k = 0;
            while (k < n && p + Length(*tabs_[static_cast<size_t>(k)]) <= full) p += Length(*tabs_[static_cast<size_t>(k++)]) - overlap_;
            if (k == n) {
                groups_.push_back({0, n - 1, -1});
                break;
            }
        }
        RegionTabGroup g;
        g.first = s;
        // Without this case s would not advance and the loop would never end.
        if (i == s) {  // one tab longer than the room forms its own group
            g.last = s;
            g.length = Length(*tabs_[static_cast<size_t>(s)]);
        } else {
            g.last = i - 1;
            // Each step took one overlap off pos, so the last one is added back: three tabs of 70
            // leave pos at 180 and the length is 190.
            g.length = g.last == s ? Length(*tabs_[static_cast<size_t>(s)]) : pos - margin + overlap_;
        }
        groups_.push_back(g);
        s = g.last + 1;
    }
    if (n == 0)
        currentGroup_ = -1;
    else
        currentGroup_ = std::clamp(currentGroup_, 0, static_cast<int>(groups_.size()) - 1);
}

void CRegionTabBar::ShowTabGroup() {
    if (currentGroup_ < 0 || currentGroup_ >= static_cast<int>(groups_.size()) || tabs_.empty()) return;
    int skip = 0;
    // Moves the whole run so that the group's first tab lands on the margin. A first group of
    // length 190 with an overlap of 10 gives 180, which is where the fourth tab starts.
    for (int g = 0; g < currentGroup_; ++g) skip += groups_[static_cast<size_t>(g)].length - overlap_;
    const RegionTab& first = *tabs_[0];
    const int dx = Horizontal() ? startMargin_ - first.rect.left - skip : 0;
    const int dy = Horizontal() ? 0 : topMargin_ - first.rect.top - skip;
    const RegionTabGroup& cur = groups_[static_cast<size_t>(currentGroup_)];
    for (int i = 0; i < TabCount(); ++i) {
        RegionTab& t = *tabs_[static_cast<size_t>(i)];
        t.rect.Offset(dx, dy);
        t.button->MoveWindow(t.rect, FALSE);
        t.button->ShowWindow(i >= cur.first && i <= cur.last ? SW_SHOW : SW_HIDE);
    }
}

BOOL CRegionTabBar::ShowGroup(int group) {
    // Scrolling past either end is refused here, so OnTabClick can pass the neighbouring group
    // unchecked. Paging does not change the selected tab.
    if (group < 0 || group >= static_cast<int>(groups_.size())) return FALSE;
    currentGroup_ = group;
    ShowTabGroup();
    UpdateScrollButtons();
    UpdateShapes();
    return TRUE;
}

void CRegionTabBar::UpdateScrollButtons() {
    if (!back_.IsWindow() || !forward_.IsWindow()) return;
    const int n = static_cast<int>(groups_.size());
    if (n > 1) {
        back_.ShowWindow(currentGroup_ >= 1 ? SW_SHOW : SW_HIDE);
        forward_.ShowWindow(currentGroup_ <= n - 2 ? SW_SHOW : SW_HIDE);
    } else {
        back_.ShowWindow(SW_HIDE);
        forward_.ShowWindow(SW_HIDE);
    }
}

// Decides which of two neighbours owns their overlap by cutting the other's shape out of its
// window region. Works only on the shown group and needs the rectangles left by ShowTabGroup.
void CRegionTabBar::UpdateShapes() {
    if (currentGroup_ < 0 || currentGroup_ >= static_cast<int>(groups_.size())) return;
    const RegionTabGroup& g = groups_[static_cast<size_t>(currentGroup_)];
    auto in = [&](int i) { return i >= g.first && i <= g.last; };
    for (int i = g.first; i <= g.last; ++i) tabs_[static_cast<size_t>(i)]->beforeCurrent = FALSE;
    if (in(current_) && in(current_ - 1)) tabs_[static_cast<size_t>(current_ - 1)]->beforeCurrent = TRUE;
    for (int i = g.first; i <= g.last; ++i) {
        RegionTab& t = *tabs_[static_cast<size_t>(i)];
        // Cuts are made in a copy, as t.shape stays whole for the next selection and for the
        // neighbours' cuts.
        plat::Region rgn(t.shape);
        if (Horizontal() && g.last > g.first) {
            // When the left neighbour is marked, this tab is the current one and keeps the
            // overlap.
            if (i > g.first && !tabs_[static_cast<size_t>(i - 1)]->beforeCurrent) {
                // Every tab lies under its left neighbour where they overlap.
                const RegionTab& l = *tabs_[static_cast<size_t>(i - 1)];
                plat::Region cut(l.shape);
                // Brings the neighbour's shape into this tab's coordinates: with a width of 70 and
                // an overlap of 10 it starts at -60.
                cut.OffsetRgn(overlap_ - l.rect.Width(), 0);
                rgn.CombineRgn(rgn, cut, RGN_DIFF);
            }
            if (t.beforeCurrent && i < g.last) {
                // The tab left of the current one lies under the current tab.
                const RegionTab& r = *tabs_[static_cast<size_t>(i + 1)];
                plat::Region cut(r.shape);
                cut.OffsetRgn(t.rect.Width() - overlap_, 0);
                rgn.CombineRgn(rgn, cut, RGN_DIFF);
            }
        }
        t.button->SetWindowRgn(&rgn, FALSE);
    }
}

// Selects by index, or by id when the index is negative. It fails until a layout has built the
// groups, sends nothing to the parent and does not page to a tab in a hidden group.
BOOL CRegionTabBar::SelectTab(int index, int id) {
    if (tabs_.empty() || groups_.empty()) return FALSE;
    if (currentGroup_ < 0) currentGroup_ = 0;
    if (index < 0) {
        index = IndexOfId(id);
        if (index < 0) return FALSE;
    }
    if (index >= TabCount()) return FALSE;
    const int previous = current_;
    current_ = index;
    for (int i = 0; i < TabCount(); ++i) tabs_[static_cast<size_t>(i)]->button->SetCheck(i == current_);
    const RegionTabGroup& g = groups_[static_cast<size_t>(std::min<int>(currentGroup_, static_cast<int>(groups_.size()) - 1))];
    auto in = [&](int i) { return i >= g.first && i <= g.last; };
    // Overlaps change only around the old and the new current tab, so nothing is recut when
    // neither is on the shown page.
    if (in(current_) || in(previous)) UpdateShapes();
    return TRUE;
}

void CRegionTabBar::GetCurSel(int* index, int* id) const {
    if (index) *index = current_;
    // Without a selection the index is -1 but the id is 0. Either pointer may be null.
    if (id) *id = current_ >= 0 ? IdAt(current_) : 0;
}

// Marks a tab that reports a click even when it is already current. Positions are stored, not ids,
// so call this once the tabs are in place.
void CRegionTabBar::AddReselectIndex(int index) {
    if (std::find(reselectable_.begin(), reselectable_.end(), index) == reselectable_.end())
        reselectable_.push_back(index);
}

int CRegionTabBar::OnCreate(plat::CreateParams& cp) {
    if (plat::Window::OnCreate(cp) == -1) return -1;
    // Both buttons start hidden; UpdateScrollButtons shows them when there is more than one group.
    back_.Create("QOVA_BitmapButton", "Backward", WS_CHILD, backRect_, this, kRegionTabBackId);
    forward_.Create("QOVA_BitmapButton", "Forward", WS_CHILD, forwardRect_, this, kRegionTabForwardId);
    return 0;
}

void CRegionTabBar::OnSize(UINT, int cx, int cy) {
    const int bw = backRect_.Width(), bh = backRect_.Height();
    const int fw = forwardRect_.Width(), fh = forwardRect_.Height();
    if (Horizontal()) {
        // With arrows 9 wide and a bar of 221, forward takes 211 to 220, back 201 to 210, and
        // tabArea_.left becomes 200, the limit RecalcGroups fills up to.
        forwardRect_ = plat::Rect{cx - 1 - fw, topMargin_, cx - 1, topMargin_ + fh};
        backRect_ = plat::Rect{forwardRect_.left - 1 - bw, topMargin_, forwardRect_.left - 1, topMargin_ + bh};
        tabArea_ = plat::Rect{backRect_.left - 1, topMargin_, cx, backRect_.bottom};
    } else {
        // Spreads the free width evenly before, between and after the two buttons, with no gap
        // when the bar is too narrow.
        const int gap = std::max(0, (cx - startMargin_ - bw - fw) / 3);
        backRect_ = plat::Rect{startMargin_ + gap, cy - 1 - bh, startMargin_ + gap + bw, cy - 1};
        forwardRect_ = plat::Rect{backRect_.right + gap, cy - 1 - fh, backRect_.right + gap + fw, cy - 1};
        tabArea_ = plat::Rect{startMargin_ + 1, backRect_.top - 1, cx - 1, cy};
        for (auto& t : tabs_) {
            // Vertical tabs follow the bar's width; in orientation 3 a flagged tab keeps its
            // indent on the right.
            t->rect.right = (orientation_ == 3 && t->flag) ? cx - indent_ : cx;
            t->button->MoveWindow(t->rect, FALSE);
        }
    }
    if (back_.IsWindow() && forward_.IsWindow()) {
        back_.MoveWindow(backRect_, TRUE);
        forward_.MoveWindow(forwardRect_, TRUE);
    }
    Relayout();
}

void CRegionTabBar::OnTabClick(int id) {
    // The scroll buttons' ids are tested first, so no tab may use them.
    if (id == static_cast<int>(kRegionTabBackId)) {
        ShowGroup(currentGroup_ - 1);
        return;
    }
    if (id == static_cast<int>(kRegionTabForwardId)) {
        ShowGroup(currentGroup_ + 1);
        return;
    }
    const int index = IndexOfId(id);
    if (index < 0) return;
    const bool again = std::find(reselectable_.begin(), reselectable_.end(), index) != reselectable_.end();
    if (index == current_ && !again) return;
    // Filled in before SelectTab overwrites current_. The struct lives on the stack and is valid
    // only during the SendMessage, so the parent must copy what it wants to keep.
    RegionTabChange change{barId_, current_, current_ >= 0 ? IdAt(current_) : -1, index, id};
    SelectTab(index, 0);
    if (plat::Window* parent = GetParent()) parent->SendMessage(UM_REGIONTAB_CHANGED, 0, reinterpret_cast<LPARAM>(&change));
}

LRESULT CRegionTabBar::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == UM_BITMAPBUTTON_CLICK) {
        OnTabClick(static_cast<int>(lp));
        return 0;
    }
    return plat::Window::WindowProc(msg, wp, lp);
}

// Does nothing here; PaintBackground calls it when the background is drawn but not yet copied to
// the screen.
void CRegionTabBar::DrawBackgroundExtra(plat::Dc*) {}

void CRegionTabBar::PaintBackground(plat::Dc& dc) {
    const plat::Rect c = GetClientRect();
    if (c.IsEmpty()) return;
    // Composed off-screen and copied in one go, so the layers don't flicker.
    plat::Bitmap off(c.Width(), c.Height());
    plat::Dc mem(off);
    if (backgroundMode_ == 0) {
        // Missing end pieces have width 0, so the middle piece then spans the whole bar, as it
        // does with both sets in ApplyRegionTabBarSkin.
        const int lw = Width(skin_[9]), rw = Width(skin_[10]);
        mem.FillSolidRect(c, base_);
        if (!skin_[11].IsNull()) g_GdiHelper.DrawBitmap(&mem, &skin_[11], lw, 0, std::max(0, c.Width() - lw - rw), c.Height());
        if (!skin_[9].IsNull()) g_GdiHelper.DrawBitmap(&mem, &skin_[9], 0, 0, lw, c.Height());
        if (!skin_[10].IsNull()) g_GdiHelper.DrawBitmap(&mem, &skin_[10], c.Width() - rw, 0, rw, c.Height());
    } else {
        g_GdiHelper.GradientFillRect(&mem, &c, gradientDark_, gradientLight_, gradientDirection_);
    }
    DrawBackgroundExtra(&mem);
    dc.BitBlt(0, 0, c.Width(), c.Height(), &mem, 0, 0, SRCCOPY);
}

BOOL CRegionTabBar::OnEraseBkgnd(plat::Dc& dc) {
    PaintBackground(dc);
    return TRUE;
}

void CRegionTabBar::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    if (dc) PaintBackground(*dc);
    EndPaint(ps);
}

// Init would undo the overlap, so it comes first. The skin is applied before Create, because
// creating and sizing the window use the scroll buttons' sizes.
BOOL InitRegionTabBar(plat::Window* parent, CRegionTabBar* bar, UINT id) {
    if (!bar) return FALSE;
    bar->Init(static_cast<int>(id), 0, 0, 0);
    bar->SetOverlap(10);
    ApplyRegionTabBarSkin(bar, 0);
    return bar->Create("", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, plat::Rect{}, parent, id) ? TRUE : FALSE;
}

void ApplyRegionTabBarSkin(CRegionTabBar* bar, int mode) {
    if (!bar) return;
    EnsureSkinArt();
    // The sets differ in that the first two triples of tab pieces change places; the label colours
    // below are exchanged along with them so that the text stands out from its tab.
    static const UINT kSetA[12] = {756, 762, 746, 754, 760, 744, 758, 764, 748, 0, 0, 743};
    static const UINT kSetB[12] = {754, 760, 744, 756, 762, 746, 758, 764, 748, 0, 0, 743};
    const bool forcedLight = mode == 1 && (g_RegionTabLightSwitchA || g_RegionTabLightSwitchB);
    const COLORREF background = SchemeColor(0);
    // The scheme colour decides between dark and light unless the light skin is forced, which also
    // replaces the background with a fixed grey.
    const bool dark = !forcedLight && IsDarkColor(background);
    bar->SetSkinBitmaps(dark ? kSetB : kSetA);
    static const UINT kScroll[6] = {750, 750, 750, 751, 751, 751};
    bar->SetScrollButtonBitmaps(kScroll);
    const COLORREF base = forcedLight ? 0xC0C0C0 : background;
    bar->SetBackgroundColors(base, DarkenColor(50, base), LightenColor(50, base));
    if (dark)
        bar->SetLabelColors(0xFFFFFF, 0, 0, -1);
    else
        bar->SetLabelColors(0, 0xFFFFFF, 0, -1);
}
