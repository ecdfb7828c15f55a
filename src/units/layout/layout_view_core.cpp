/*
 * Keeps the units of a custom layout page in a binary tree of splits and turns that tree into
 * screen rectangles. An inner node divides its rectangle between two children by percentage
 * shares, and a leaf holds one unit. Flat arrays in area, indexed by unit number, mirror what the
 * leaves show, while unitNodes_ leads from a unit number back to its leaf, so a change to one has
 * to be carried into the others. Splitting, deleting and dragging a bar change shares or nodes
 * first; a layout pass then computes rectangles from the top down and hands them to the units. The
 * tree can also be flattened into an ordered list of split steps.
 */
#include "units/layout/layout_view_core.h"

#include <algorithm>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "platform/dc.h"
#include "platform/window.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace ut = unit_types;
namespace us = unit_styles;

int g_InitShowNum = -1;

namespace {

constexpr int kTabRowHeight = 20;
constexpr int kFrameWord = 1;       // the units' frames and the splitter bars
constexpr int kBackgroundWord = 0;
constexpr int kMainTextWord = 9;
constexpr int kPlaceholderFont = 12;
constexpr int kGuideWidth = 4;
constexpr UINT kUnitPaintOnly = 3;

// AppendUnit asks this to leave units of these styles without the group's instrument, even when
// their link value names a group.
bool IsUserListStyle(int style) {
    return (style >= us::kZstZxg0 && style <= us::kZstZxg2) || (style >= us::kFxtZxg0 && style <= us::kFxtZxg2);
}

int Sign(int v) { return (v > 0) - (v < 0); }

}  // namespace

// Links 1 to 5 have their own case; 6 and every other value fall to kSzComponent. InitialStockOf
// passes group + 7, so group -6 arrives as 1 and group -1 as 6.
LayoutUnitHost::FixedIndex FixedIndexOfLink(int link) {
    switch (link) {
    case 1: return LayoutUnitHost::kHs300;
    case 2: return LayoutUnitHost::kSmeBoard;
    case 3: return LayoutUnitHost::kGrowthBoard;
    case 4: return LayoutUnitHost::kHangSeng;
    case 5: return LayoutUnitHost::kShComposite;
    default: return LayoutUnitHost::kSzComponent;
    }
}

// ---- Small tables -------------------------------------------------------------------

void LayoutUnitArea::Clear() {
    // Only the arrays are reset here. The table's unit pointers are dropped without being deleted,
    // so the owner has to delete the units first, as ClearPage does.
    table = UnitTable{};
    for (int i = 0; i < kMaxUnitSlots; ++i) {
        types[i] = -1;
        styles[i] = -1;
        rects[i] = plat::Rect{};
        hidden[i] = 0;
        links[i] = 0;
        extra[i] = 0;
    }
}

void LayoutUnitSlots::Clear() {
    gridListKind.fill(-1);
    gridBlock.fill(-1);
    // While a slot's pending flag is 0, SetUnitRect does not read its list kind, block or ranking
    // entries, so the -1 values above are not handed to a grid.
    gridPending.fill(0);
    gridRankByChange.fill(0);
    zstAxisMode.fill(0);
    fxtAxisMode.fill(0);
    keys.fill(LayoutUnitKeys{});
}

int RankingLayoutOfCode(int code) {
    // The position in the table gives the layout, not the size of the code: 14 stands second, so
    // it is layout 2, and 12 is layout 3. RankingCodeOfLayout holds the same order with code 2 put
    // in front for layout 0; both tables must be changed together.
    static constexpr int kCodes[] = {3, 14, 12, 13, 15, 16, 23};
    for (int i = 0; i < 7; ++i)
        if (kCodes[i] == code) return i + 1;
    return 0;
}

int RankingCodeOfLayout(int layout) {
    static constexpr int kCodes[] = {2, 3, 14, 12, 13, 15, 16, 23};
    return layout >= 0 && layout <= 7 ? kCodes[layout] : 2;
}

// ---- Construction ---------------------------------------------------------------------

struct LayoutViewCore::OwnUnits {
    // Backing store for a view that is given none from outside. Storage() hands out pointers into
    // this object, so it must stay at one address and live as long as the view's area uses them.
    UnitTable table;
    std::int16_t types[kMaxUnitSlots] = {};
    std::int16_t styles[kMaxUnitSlots] = {};
    plat::Rect rects[kMaxUnitSlots] = {};
    std::uint16_t hidden[kMaxUnitSlots] = {};
    int activeUnit = 0;
    LayoutUnitStorage Storage() { return {&table, types, styles, rects, hidden, &activeUnit}; }
};

// area and activeUnit refer into *ownUnits_, and members are initialised in the order of their
// declaration, so ownUnits_ has to be declared before both.
LayoutViewCore::LayoutViewCore()
    : ownUnits_(std::make_unique<OwnUnits>()), area(ownUnits_->Storage()), activeUnit(ownUnits_->activeUnit) {
    InitUnitNameMaps();
}

// Works on arrays that belong to the caller. They must outlive the view, because the destructor's
// ClearPage still writes to them, and it also deletes the units found in the table.
LayoutViewCore::LayoutViewCore(const LayoutUnitStorage& storage) : area(storage), activeUnit(*storage.activeUnit) {
    InitUnitNameMaps();
    activeUnit = 0;
}

LayoutViewCore::~LayoutViewCore() { ClearPage(); }

void LayoutViewCore::ClearPage() {
    // The units go first, while the table still names them; area.Clear() would lose the pointers.
    // nodes_ owns the tree nodes, whereas root_, unitNodes_, bars_ and steps_ only point at them,
    // so all of these must be emptied together or they would dangle.
    for (UnitBase*& u : area.table.units) {
        delete u;
        u = nullptr;
    }
    area.Clear();
    for (auto& n : nodes_) n.reset();
    root_ = nullptr;
    unitNodes_.fill(nullptr);
    bars_.clear();
    steps_.clear();
    slots.Clear();
    dragging_ = 0;
    draggedBar_ = -1;
    guideShown_ = false;
    activeUnit = 0;
}

int LayoutViewCore::FixedIndexStock(FixedIndex which) const {
    return which >= 0 && which < kFixedIndexes ? fixedStocks[which] : -1;
}

bool LayoutViewCore::IsUnitLocked(const UnitBase* unit) const {
    if (!unit) return false;
    const int n = unit->unitNo;
    if (n < 0 || n >= kMaxUnitSlots) return false;
    const SplitNode* node = unitNodes_[n];
    // The node's unit is compared as well as the number, so a unit whose unitNo does not match its
    // place in this tree counts as not locked.
    return node && node->cell.unit == unit && node->cell.locked != 0;
}

void LayoutViewCore::LookUpFixedIndexes() {
    struct Code {
        FixedIndex which;
        const char* code;
        int market;
    };
    static constexpr Code kCodes[] = {{kHs300, "399300", 0},      {kSmeBoard, "399005", 0},
                                      {kGrowthBoard, "399006", 0}, {kHangSeng, "HSI", 27},
                                      {kShComposite, "999999", 1}, {kSzComponent, "399001", 0}};
    // Without an instrument store every entry becomes -1, the same value FixedIndexStock returns
    // for an index out of range.
    for (const Code& c : kCodes)
        fixedStocks[c.which] = g_pStockDataManager ? g_pStockDataManager->GetIndexByCode(c.code, c.market) : -1;
}

// ---- Window hooks ---------------------------------------------------------------------

plat::Rect LayoutViewCore::ViewClientRect() {
    // With no live window the result is the empty rectangle, which RecalcUnitRects treats like a
    // minimised view.
    plat::Window* w = UnitHostWindow();
    return w && w->IsWindow() ? w->GetClientRect() : plat::Rect{};
}

bool LayoutViewCore::TabRowShown() const { return g_ShowCustomPadSwitch != 0; }

void LayoutViewCore::InvalidateView() {
    plat::Window* w = UnitHostWindow();
    if (w && w->IsWindow()) w->Invalidate(FALSE);
}

HWND LayoutViewCore::MessageParent() {
    plat::Window* w = UnitHostWindow();
    return w && w->IsWindow() ? w->hwnd() : nullptr;
}

UnitBase* LayoutViewCore::CreateUnit(std::int16_t initialStock, int type, int style, int unitNo, UnitBase** slot) {
    return CreateLayoutUnit(*this, initialStock, type, style, unitNo, slot);
}

int LayoutViewCore::SetUnitStock(UnitBase* unit, std::int16_t runningIndex) {
    return SetLayoutUnitStock(*this, unit, runningIndex);
}

// Draws straight into the window's device context, not through a unit, since an empty unit's
// picture is the view's own work. The early returns come before GetDC, so each context obtained is
// also released.
void LayoutViewCore::PaintEmptyUnit(int unitNo) {
    plat::Window* w = UnitHostWindow();
    if (!w || !w->IsWindow() || unitNo < 0 || unitNo >= kMaxUnitSlots) return;
    const plat::Rect r = area.rects[unitNo];
    if (r.IsEmpty()) return;
    plat::Dc* dc = w->GetDC();
    if (!dc) return;
    dc->FillSolidRect(r, SchemeColor(kBackgroundWord));
    dc->SetBkMode(TRANSPARENT);
    plat::Font* old = g_DrawHelper.SelectFont(dc, kPlaceholderFont);
    g_DrawHelper.DrawTextStr(dc, r, SchemeColor(kMainTextWord), DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                             settingMode ? "空白单元 请点右键进行操作" : "空白单元");
    g_DrawHelper.RestoreFont(dc, old);
    w->ReleaseDC(dc);
}

void LayoutViewCore::DrawDragLine(const SplitterBar& bar, plat::Point p) {
    plat::Window* w = UnitHostWindow();
    if (!w || !w->IsWindow()) return;
    plat::Dc* dc = w->GetDC();
    if (!dc) return;
    // Flipping the low 16 bits of a COLORREF inverts red and green and leaves blue alone: a black
    // background, 0x000000, gives 0x00FFFF, which is yellow. The line is a plain fill, so drawing
    // it twice does not remove it; SplitterMouseMove repaints the units before each new line.
    const COLORREF colour = SchemeColor(kBackgroundWord) ^ 0xFFFF;
    if (bar.direction > 0)
        dc->FillSolidRect(plat::Rect{p.x - kGuideWidth / 2, bar.rect.top + 1, p.x + kGuideWidth / 2, bar.rect.bottom - 1},
                          colour);
    else
        dc->FillSolidRect(plat::Rect{bar.rect.left + 1, p.y - kGuideWidth / 2, bar.rect.right - 1, p.y + kGuideWidth / 2},
                          colour);
    w->ReleaseDC(dc);
}

// The frame takes the outermost pixel on each side of a unit's rectangle. Hidden units, missing
// units and empty rectangles get none.
void LayoutViewCore::DrawUnitFrames(plat::Dc& dc) {
    const COLORREF frame = SchemeColor(kFrameWord);
    for (int n = 0; n < area.table.count; ++n) {
        if (!area.table.units[n] || area.hidden[n]) continue;
        const plat::Rect& r = area.rects[n];
        if (r.IsEmpty()) continue;
        dc.FillSolidRect(plat::Rect{r.left, r.top, r.right, r.top + 1}, frame);
        dc.FillSolidRect(plat::Rect{r.left, r.bottom - 1, r.right, r.bottom}, frame);
        dc.FillSolidRect(plat::Rect{r.left, r.top, r.left + 1, r.bottom}, frame);
        dc.FillSolidRect(plat::Rect{r.right - 1, r.top, r.right, r.bottom}, frame);
    }
}

// ---- The tree -------------------------------------------------------------------------

plat::Rect LayoutViewCore::UnitArea() const {
    // The cast is needed because ViewClientRect is not const. When the tab row is shown the units
    // start 20 pixels down, but the bottom stays at the full client height.
    const plat::Rect client = const_cast<LayoutViewCore*>(this)->ViewClientRect();
    return plat::Rect{0, TabRowShown() ? kTabRowHeight : 0, client.Width(), client.Height()};
}

// Positions are numbered as in a binary heap: the root is 0 and the children of id are 2 * id + 1
// and 2 * id + 2. Node 2 therefore has its children at 5 and 6.
SplitNode* LayoutViewCore::NodeAt(int positionId) const {
    return positionId >= 0 && positionId < kSplitNodeSlots ? nodes_[positionId].get() : nullptr;
}

SplitNode* LayoutViewCore::NodeOfUnit(int unitNo) const {
    return unitNo >= 0 && unitNo < kMaxUnitSlots ? unitNodes_[unitNo] : nullptr;
}

// Groups -6 to -1 stand for the fixed indexes and 0 upwards for the layout's groups. Anything else
// is turned into group 0 with instrument 0, and callers must go on with the returned group, not
// the one they passed. The cell's link value is this group + 7, so group 0 is stored as 7.
LayoutViewCore::InitialStock LayoutViewCore::InitialStockOf(int group) const {
    if (group >= -6 && group <= -1) return {group, static_cast<std::int16_t>(fixedStocks[FixedIndexOfLink(group + 7)])};
    if (group >= 0 && group < kLayoutGroups) return {group, groupStocks[group]};
    return {0, 0};
}

// Fills the next free slot of the arrays from a finished cell. There is no bounds check here, so
// callers make sure that a slot is free and that the cell's unitNo equals the present count.
int LayoutViewCore::AppendUnit(SplitCell& cell, int type, int style, int group, int hidden) {
    const int n = area.table.count;
    area.table.units[n] = cell.unit;
    area.types[n] = static_cast<std::int16_t>(type);
    area.styles[n] = static_cast<std::int16_t>(style);
    area.rects[n] = cell.rect;
    area.hidden[n] = static_cast<std::uint16_t>(hidden);
    area.links[n] = cell.linkValue;
    area.extra[n] = 0;
    area.table.count = n + 1;
    // Link values 7 to 26 are groups 0 to 19, so only units tied to a group receive its current
    // instrument; units on a fixed index keep what they were created with.
    if (cell.linkValue >= 7 && cell.linkValue <= 26 && !IsUserListStyle(style))
        SetUnitStock(cell.unit, groupStocks[group]);
    return n;
}

void LayoutViewCore::CreateFirstUnit(int type, int style, int group, int locked) {
    // Only an empty page takes a first unit; with a root or any unit present the call does
    // nothing, and further units come through SplitUnit.
    if (root_ || area.table.count > 0) return;
    const InitialStock is = InitialStockOf(group);
    nodes_[0] = std::make_unique<SplitNode>();
    root_ = nodes_[0].get();
    SplitCell& cell = root_->cell;
    cell.positionId = 0;
    cell.direction = 0;
    cell.share = 100.0f;
    cell.rect = UnitArea();
    cell.unitNo = 0;
    CreateUnit(is.stock, type, style, 0, &cell.unit);
    cell.unitType = type;
    cell.unitStyle = static_cast<std::int16_t>(style);
    cell.linkValue = static_cast<std::int16_t>(is.group + 7);
    cell.locked = locked;
    cell.fixedWidth = cell.fixedHeight = 0;
    unitNodes_[0] = root_;
    AppendUnit(cell, type, style, is.group, 0);
}

plat::Rect LayoutViewCore::BarRect(int direction, const plat::Rect& first, const plat::Rect& second) {
    // The bar reaches two pixels into each neighbour. With the shared edge at x = 300 it covers
    // 298 to 302. A positive direction means side by side, a negative one means one above the
    // other, and 0 gives no bar.
    if (direction > 0) return plat::Rect{first.right - 2, first.top, second.left + 2, second.bottom};
    if (direction < 0) return plat::Rect{first.left, first.bottom - 2, second.right, second.top + 2};
    return plat::Rect{};
}

int LayoutViewCore::SplitUnit(int unitNo, int type, int style, int direction, float share, int group,
                              int locked) {
    // The leaf being split becomes the inner node and keeps its position, rectangle and own share.
    // Its unit moves, with its number unchanged, to a new first child, and the new unit becomes
    // the second child. Returns 1 on success and 0 if nothing was changed. The new rectangles are
    // stored but not passed on through SetUnitRect, so the caller lays out afterwards, as
    // InsertUnit does.
    SplitNode* node = NodeOfUnit(unitNo);
    if (!node || !node->IsLeaf()) return 0;
    const int id = node->cell.positionId;
    // Both limits are tested before anything is touched: the deeper child positions must fit the
    // node array, and a unit slot must be free. Hidden units still occupy their slots.
    if (2 * id + 2 >= kSplitNodeSlots || area.table.count >= kMaxUnitSlots) {
        ShowMessage(MessageParent(), kTextSplitRefused, MB_ICONINFORMATION);
        return 0;
    }
    // share is the new unit's part in percent; the old unit gets the rest, so 30 leaves it 70.
    // Values under 1 or over 99 snap to 0 or 100, which gives the whole area to one side.
    if (share < 1.0f) share = 0.0f;
    else if (share > 99.0f) share = 100.0f;
    direction = Sign(direction);

    auto first = std::make_unique<SplitNode>();
    // The copy has to be taken before the parent cell is cleared below, because it is the same
    // cell and the only one in the tree that knows the old unit.
    first->cell = node->cell;
    first->cell.positionId = 2 * id + 1;
    first->cell.direction = 0;
    first->cell.share = 100.0f - share;

    SplitCell& parent = node->cell;
    parent.unit = nullptr;
    parent.unitType = -1;
    parent.unitStyle = -1;
    parent.linkValue = -1;
    parent.locked = 1;
    parent.fixedWidth = parent.fixedHeight = 0;
    parent.direction = direction;
    // A unit number of -1 marks a cell without a unit; ComputeChildRects and BuildSplitSteps rely
    // on it.
    parent.unitNo = -1;

    const InitialStock is = InitialStockOf(group);
    const int newNo = area.table.count;
    auto second = std::make_unique<SplitNode>();
    SplitCell& cell = second->cell;
    cell.positionId = 2 * id + 2;
    cell.share = share;
    cell.direction = direction;
    cell.unitType = type;
    cell.unitStyle = static_cast<std::int16_t>(style);
    cell.linkValue = static_cast<std::int16_t>(is.group + 7);
    cell.fixedWidth = cell.fixedHeight = 0;
    cell.unitNo = newNo;
    CreateUnit(is.stock, type, style, newNo, &cell.unit);
    cell.locked = locked;

    // Needs the parent's direction and rectangle, both already in place. With direction 0 it
    // changes nothing.
    ComputeChildRects(&first->cell, &cell, node);
    bars_.push_back(SplitterBar{direction, BarRect(direction, first->cell.rect, cell.rect), SchemeColor(kFrameWord), node});

    // These links are plain pointers taken before the unique_ptrs move into nodes_; the move
    // leaves the nodes at their addresses, so the links stay valid.
    first->parent = second->parent = node;
    node->first = first.get();
    node->second = second.get();
    const int oldNo = first->cell.unitNo;
    if (oldNo >= 0 && oldNo < kMaxUnitSlots) {
        unitNodes_[oldNo] = first.get();
        area.rects[oldNo] = first->cell.rect;
    }
    unitNodes_[newNo] = second.get();
    nodes_[2 * id + 1] = std::move(first);
    SplitNode* placed = second.get();
    nodes_[2 * id + 2] = std::move(second);
    // A new unit with share 0 is entered as hidden, so SetUnitRect will pass over it.
    AppendUnit(placed->cell, type, style, is.group, share < 1.0f ? 1 : 0);
    return 1;
}

// Divides the parent's rectangle by the first child's share, then lets fixed sizes push the edge.
// A fixed size acts as a minimum. In a parent 1000 wide with a first share of 25 the edge is at
// 250; a first fixed width of 300 moves it to 300, while a second fixed width of 800, more than
// the 750 left, moves it to 200. If both apply, the first child wins. One that needs the full
// width takes the whole rectangle.
void LayoutViewCore::ComputeChildRects(SplitCell* first, SplitCell* second, SplitNode* parent) {
    if (!first || !second || !parent) return;
    const plat::Rect p = parent->cell.rect;
    const int direction = parent->cell.direction;
    if (direction == 0) return;
    if (first->share < 1.0f) {
        first->rect = plat::Rect{};
        second->rect = p;
    } else if (first->share > 99.0f) {
        first->rect = p;
        second->rect = plat::Rect{};
    } else if (direction > 0) {
        const int w = p.right - p.left;
        int x = p.left + static_cast<int>(first->share * 0.01 * w);
        const int fw1 = first->fixedWidth, fw2 = second->fixedWidth;
        int whole = 0;  // 1: the first child gets all, 2: the second
        if (fw1 >= x - p.left) {
            if (fw1 < w) x = p.left + fw1;
            else whole = 1;
        } else if (fw2 >= p.right - x) {
            if (fw2 < w) x = p.right - fw2;
            else whole = 2;
        }
        first->rect = whole == 1 ? p : whole == 2 ? plat::Rect{} : plat::Rect{p.left, p.top, x, p.bottom};
        second->rect = whole == 2 ? p : whole == 1 ? plat::Rect{} : plat::Rect{x, p.top, p.right, p.bottom};
    } else {
        const int h = p.bottom - p.top;
        int y = p.top + static_cast<int>(first->share * 0.01 * h);
        const int fh1 = first->fixedHeight, fh2 = second->fixedHeight;
        int whole = 0;
        if (fh1 >= y - p.top) {
            // With <= a fixed height equal to the parent's height still goes through the edge: the
            // first child fills the parent and the second is left a strip of height 0 at the
            // bottom.
            if (fh1 <= h) y = p.top + fh1;
            else whole = 1;
        } else if (fh2 >= p.bottom - y) {
            if (fh2 <= h) y = p.bottom - fh2;
            else whole = 2;
        }
        first->rect = whole == 1 ? p : whole == 2 ? plat::Rect{} : plat::Rect{p.left, p.top, p.right, y};
        second->rect = whole == 2 ? p : whole == 1 ? plat::Rect{} : plat::Rect{p.left, y, p.right, p.bottom};
    }
    // A leaf still smaller than its fixed size is enlarged, even past its parent. With fixed
    // widths 300 and 800 in a width of 1000 and a first share of 25, the second child spans 300 to
    // 1000 and is stretched to 1100. Inner nodes, with unit number -1, are left as divided.
    for (SplitCell* c : {first, second}) {
        if (c->unitNo < 0) continue;
        if (c->fixedWidth > 0 && c->rect.Width() < c->fixedWidth) c->rect.right = c->rect.left + c->fixedWidth;
        if (c->fixedHeight > 0 && c->rect.Height() < c->fixedHeight) c->rect.bottom = c->rect.top + c->fixedHeight;
    }
}

// The pointer leads into the bars_ vector, so it must not be kept across a push_back.
SplitterBar* LayoutViewCore::BarOf(const SplitNode* node) {
    for (SplitterBar& b : bars_)
        if (b.node == node) return &b;
    return nullptr;
}

void LayoutViewCore::SendRect(UnitBase* unit, const plat::Rect& r) {
    // Leaves the left and top frame pixels out: a rectangle from (0, 0) to (100, 50) is sent as
    // position (1, 1) with extent 99 by 49.
    unit->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(r.left + 1, r.top + 1),
                     UnitRectLParam(r.right - r.left - 1, r.bottom - r.top - 1));
}

// Stores the rectangle, sends it to the unit and then makes the unit show something, in a way that
// depends on its type and on paintMode. Hidden units are skipped, which is what keeps a deleted
// unit from coming back in a later layout.
void LayoutViewCore::SetUnitRect(int unitNo, plat::Rect rect, int paintMode) {
    if (unitNo < 0 || unitNo >= area.table.count) return;
    UnitBase* unit = area.table.units[unitNo];
    if (!unit || area.hidden[unitNo]) return;
    area.rects[unitNo] = rect;
    const int type = area.types[unitNo];
    if (type == ut::kEmpty) PaintEmptyUnit(unitNo);
    SendRect(unit, rect);
    if (type == ut::kEmpty) return;
    // The cast gives null for a grid unit that does not implement the interface; it then takes the
    // general path below like other types.
    LayoutGridOps* grid = type == ut::kHqGrid ? dynamic_cast<LayoutGridOps*>(unit) : nullptr;
    if (grid) {
        grid->ResetScroll();
        // The settings read from the page are applied once, at the first rectangle. After the flag
        // is cleared, later layouts let the grid show its current list, so a list chosen since
        // then is not overwritten.
        if (slots.gridPending[unitNo]) {
            grid->ApplyListSettings(slots.gridRankByChange[unitNo], slots.gridListKind[unitNo],
                                    slots.gridBlock[unitNo]);
            slots.gridPending[unitNo] = 0;
        } else {
            grid->ShowCurrentList();
        }
        grid->RequestData();
        grid->LayoutParts(rect);
        return;
    }
    // These two types are asked for data whatever the paint mode. For the rest, the two request
    // modes are passed on as the paint message's parameter, and any other mode paints with
    // kUnitPaintOnly.
    if (paintMode == kRequestOnly || type == ut::kBigVol || type == ut::kRadar)
        unit->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    else if (paintMode == kPaintRequest0 || paintMode == kPaintRequest)
        unit->ProcessMsg(UNIT_PAINT, static_cast<UINT>(paintMode), 0);
    else
        unit->ProcessMsg(UNIT_PAINT, kUnitPaintOnly, 0);
}

void LayoutViewCore::LayoutSubtree(SplitNode* node, int paintMode) {
    if (!node) return;
    // Only the root takes its rectangle from the window. Any other starting node must already hold
    // a current one, which allows a drag or a deletion to lay out just the part below it.
    if (node == root_) node->cell.rect = UnitArea();
    // A leaf gets its rectangle from the pass over its parent, so starting at one only invalidates
    // the view. LayoutAll therefore handles a page of one unit itself.
    if (node->IsLeaf()) {
        InvalidateView();
        return;
    }
    ComputeChildRects(&node->first->cell, &node->second->cell, node);
    if (SplitterBar* bar = BarOf(node)) {
        bar->direction = node->cell.direction;
        const plat::Rect& a = node->first->cell.rect;
        const plat::Rect& b = node->second->cell.rect;
        // When one side has no area there is no boundary to drag, and the bar gets the empty
        // rectangle.
        bar->rect = !a.IsEmpty() && !b.IsEmpty() ? BarRect(bar->direction, a, b) : plat::Rect{};
    }
    for (SplitNode* child : {node->first, node->second}) {
        if (child->IsLeaf()) SetUnitRect(child->cell.unitNo, child->cell.rect, paintMode);
        else LayoutSubtree(child, paintMode);
    }
    InvalidateView();
}

void LayoutViewCore::LayoutAll(int paintMode) {
    if (area.table.count > 1) {
        LayoutSubtree(root_, paintMode);
    } else if (area.table.count == 1) {
        const plat::Rect a = UnitArea();
        if (root_) root_->cell.rect = a;
        SetUnitRect(0, a, paintMode);
    }
    InvalidateView();
}

void LayoutViewCore::RecalcUnitRects() {
    const plat::Rect client = ViewClientRect();
    if (client.Width() <= 0 || client.Height() <= 0) {
        // Minimised: every unit gets the empty rectangle.
        for (int n = 0; n < area.table.count; ++n) {
            // Only the flat rectangles are emptied. The shares in the tree are untouched, so the
            // next call with a real client area rebuilds the same layout.
            UnitBase* u = area.table.units[n];
            if (!u || area.hidden[n]) continue;
            area.rects[n] = plat::Rect{};
            SendRect(u, plat::Rect{});
            u->ProcessMsg(UNIT_PAINT, 0, 0);
        }
        return;
    }
    LayoutAll(kPaintOnly);
}

void LayoutViewCore::PropagateFixedSize(int positionId) {
    // Climbs from the given position to the root and recomputes each parent from its two children;
    // the starting cell itself is not changed. Side by side, widths add up and the larger height
    // counts: 200 x 100 next to 0 x 150 gives 200 x 150. ComputeChildRects looks only one level
    // down, so a fixed size deep in the tree has no effect higher up without this.
    SplitNode* node = NodeAt(positionId);
    while (node && node->parent) {
        SplitNode* p = node->parent;
        const SplitCell& a = p->first->cell;
        const SplitCell& b = p->second->cell;
        SplitCell& c = p->cell;
        if (c.direction > 0) {
            c.fixedWidth = a.fixedWidth + b.fixedWidth;
            c.fixedHeight = std::max(a.fixedHeight, b.fixedHeight);
        } else if (c.direction < 0) {
            c.fixedHeight = a.fixedHeight + b.fixedHeight;
            c.fixedWidth = std::max(a.fixedWidth, b.fixedWidth);
        } else {
            c.fixedWidth = std::max(a.fixedWidth, b.fixedWidth);
            c.fixedHeight = std::max(a.fixedHeight, b.fixedHeight);
        }
        node = p;
    }
}

// ---- Split steps ------------------------------------------------------------------------

SplitNode* LayoutViewCore::RepresentativeLeaf(SplitNode* node) {
    // Follows the first child that is not hidden, preferring the first side. If both sides are
    // hidden the result is an inner node, so callers must still test for a leaf.
    while (node && !node->IsLeaf()) {
        if (node->first->cell.share >= 1.0f) node = node->first;
        else if (node->second->cell.share >= 1.0f) node = node->second;
        else break;
    }
    return node;
}

int LayoutViewCore::StepOf(const SplitNode* node) const {
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (steps_[i].node == node) return static_cast<int>(i);
    return -1;
}

void LayoutViewCore::BuildSplitSteps(SplitNode* node) {
    // Flattens the tree so that each step splits a unit placed by an earlier one. For A beside a
    // column of B over C: the root gives A as step 0 and B as a split of step 0, then the column
    // gives C as a split of step 1. A node adds its step before its children are visited, which is
    // why StepOf can find the unit to split. The list is cleared only at the root, so a rebuild
    // has to start there.
    if (!node || node->cell.share < 1.0f) return;
    if (node == root_) {
        steps_.clear();
        if (node->IsLeaf()) {
            steps_.push_back(SplitStep{-1, 0, 100.0f, node});
            return;
        }
    }
    if (node->IsLeaf()) return;
    // A leaf keeps its step when its cell holds a unit slot, also when the
    // unit's class is missing this run (a plug-in not installed): the page keeps it.
    auto shows = [](const SplitNode* n) { return n && n->IsLeaf() && n->cell.unitNo >= 0; };
    SplitNode* a = RepresentativeLeaf(node);
    SplitNode* b = RepresentativeLeaf(node->second);
    if (shows(a) && a->cell.share >= 1.0f && steps_.empty()) steps_.push_back(SplitStep{-1, 0, 100.0f, a});
    // If the first side is hidden, both representatives are the same leaf and the split leaves no
    // step. The share recorded below is that of the whole second side, not that of the leaf
    // standing for it.
    if (shows(b) && b != a && b->cell.share >= 1.0f && StepOf(b) < 0) {
        if (steps_.empty()) steps_.push_back(SplitStep{-1, 0, 100.0f, b});
        else steps_.push_back(SplitStep{StepOf(a), node->cell.direction, node->second->cell.share, b});
    }
    BuildSplitSteps(node->first);
    BuildSplitSteps(node->second);
}

// ---- Commands -------------------------------------------------------------------------------

int LayoutViewCore::VisibleUnitCount() const {
    int n = 0;
    for (int i = 0; i < area.table.count; ++i) n += area.table.units[i] && !area.hidden[i];
    return n;
}

int LayoutViewCore::InsertUnit(UINT command) {
    if (command < kCmdInsertUnitLeft || command > kCmdInsertUnitDown) return 0;
    const int n = activeUnit;
    if (n < 0 || n >= area.table.count || area.hidden[n] || !NodeOfUnit(n)) return 0;
    // Relies on the order of the command numbers: left and right come before up and down.
    const int direction = command <= kCmdInsertUnitRight ? 1 : -1;
    if (!SplitUnit(n, ut::kEmpty, -1, direction, 50.0f, 0, 0)) return 0;
    const int added = area.table.count - 1;
    if (command == kCmdInsertUnitLeft || command == kCmdInsertUnitUp) {
        // The empty unit comes first: the cells change places, their ids stay.
        SplitNode* parent = NodeOfUnit(n)->parent;
        // SplitUnit always places the new unit second. Both nodes are leaves, so swapping the
        // cells is enough; the position ids are swapped back because they must agree with the
        // slots in nodes_, and unitNodes_ is pointed at the new places.
        SplitCell& a = parent->first->cell;
        SplitCell& b = parent->second->cell;
        std::swap(a, b);
        std::swap(a.positionId, b.positionId);
        unitNodes_[a.unitNo] = parent->first;
        unitNodes_[b.unitNo] = parent->second;
    }
    activeUnit = added;
    LayoutAll(kPaintRequest);
    return 1;
}

bool LayoutViewCore::CanDeleteActiveUnit() const {
    // The last visible unit cannot be deleted, so a page never becomes blank this way, and
    // DeleteActiveUnit can count on finding another unit to activate.
    const int n = activeUnit;
    return n >= 0 && n < area.table.count && area.table.units[n] && !area.hidden[n] && NodeOfUnit(n) &&
           VisibleUnitCount() > 1;
}

int LayoutViewCore::DeleteActiveUnit() {
    // The unit is not destroyed but hidden with share 0, so the numbers of the other units stay
    // valid and its slot remains in use until ClearPage.
    if (!CanDeleteActiveUnit()) return 0;
    if (ShowMessage(MessageParent(), kTextDeleteUnitAsk, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return 0;
    const int n = activeUnit;
    SplitNode* node = NodeOfUnit(n);
    SplitNode* relayout = nullptr;
    while (node->parent) {
        SplitNode* sibling = node->parent->first == node ? node->parent->second : node->parent->first;
        // Read before the sibling's share is overwritten. A hidden sibling means the whole parent
        // is now empty, so the same step is repeated one level up. With A beside a column of B
        // over C and B already deleted, deleting C empties the column, and A then gets 100 percent
        // of the root.
        const bool siblingHidden = sibling->cell.share < 1.0f;
        node->cell.share = 0.0f;
        // A fixed size left here would make ComputeChildRects stretch the emptied rectangle again.
        node->cell.fixedWidth = node->cell.fixedHeight = 0;
        node->cell.rect = plat::Rect{};
        sibling->cell.share = 100.0f;
        if (!siblingHidden) {
            relayout = node->parent;
            break;
        }
        node = node->parent;
    }
    if (!relayout) relayout = root_;
    UnitBase* unit = area.table.units[n];
    // Has to be set before LayoutSubtree runs. SetUnitRect ignores hidden units, so the empty
    // rectangle is sent to the unit directly.
    area.hidden[n] = 1;
    area.rects[n] = plat::Rect{};
    unit->ProcessMsg(UNIT_SET_RECT, 0, 0);
    if (area.types[n] == ut::kHqGrid)
        if (auto* grid = dynamic_cast<LayoutGridOps*>(unit)) grid->LayoutParts(plat::Rect{});
    for (int i = 0; i < area.table.count; ++i)
        if (area.table.units[i] && !area.hidden[i]) {
            activeUnit = i;
            break;
        }
    LayoutSubtree(relayout, kPaintOnly);
    InvalidateView();
    return 1;
}

void LayoutViewCore::ToggleFixedSize(bool width) {
    SplitNode* node = NodeOfUnit(activeUnit);
    if (!node) return;
    const plat::Rect& r = area.rects[activeUnit];
    int& fixed = width ? node->cell.fixedWidth : node->cell.fixedHeight;
    // 0 means not fixed. The first call freezes the unit's present extent and the second frees it;
    // neither moves anything until the next layout.
    fixed = fixed ? 0 : (width ? r.Width() : r.Height());
    PropagateFixedSize(node->cell.positionId);
}

bool LayoutViewCore::ActiveUnitHasFixedSize(bool width) const {
    const SplitNode* node = NodeOfUnit(activeUnit);
    return node && (width ? node->cell.fixedWidth : node->cell.fixedHeight) != 0;
}

// ---- Splitter dragging ----------------------------------------------------------------------

int LayoutViewCore::SplitterDirectionAt(plat::Point p) const {
    for (const SplitterBar& b : bars_)
        if (b.rect.Contains(p)) return b.direction;
    return 0;
}

void LayoutViewCore::RepaintAllUnits() {
    for (int n = 0; n < area.table.count; ++n) {
        UnitBase* u = area.table.units[n];
        if (!u || area.hidden[n] || area.rects[n].IsEmpty()) continue;
        if (area.types[n] == ut::kEmpty) PaintEmptyUnit(n);
        else u->ProcessMsg(UNIT_PAINT, 0, 0);
    }
}

bool LayoutViewCore::SplitterMouseMove(plat::Point p) {
    // Returns false while no bar is held, so the caller can go on with the mouse move, and true
    // during a drag.
    if (!dragging_) {
        splitterUnderMouse_ = SplitterDirectionAt(p);
        return false;
    }
    if (draggedBar_ < 0 || draggedBar_ >= static_cast<int>(bars_.size())) return true;
    const SplitterBar& bar = bars_[static_cast<std::size_t>(draggedBar_)];
    if (bar.node && bar.node->cell.rect.Contains(p)) {
        // The repaint wipes the previous guide line. Outside the split's own rectangle nothing is
        // drawn, and the last line stays where it was.
        RepaintAllUnits();
        DrawDragLine(bar, p);
    }
    return true;
}

bool LayoutViewCore::SplitterButtonDown(plat::Point p) {
    int hit = -1;
    // The search does not stop at the first hit, so where bars overlap the one added last is
    // taken.
    for (std::size_t i = 0; i < bars_.size(); ++i)
        if (bars_[i].rect.Contains(p)) hit = static_cast<int>(i);
    if (hit < 0) return false;
    draggedBar_ = hit;
    dragging_ = 1;
    // With the capture held, the moves and the button release still reach the window when the
    // mouse leaves it.
    if (plat::Window* w = UnitHostWindow(); w && w->IsWindow()) w->SetCapture();
    return true;
}

bool LayoutViewCore::SplitterButtonUp(plat::Point p) {
    if (!dragging_) return false;
    dragging_ = 0;
    if (plat::Window* w = UnitHostWindow(); w && w->IsWindow() && plat::GetCapture() == w)
        plat::ReleaseCapture();
    if (draggedBar_ >= 0 && draggedBar_ < static_cast<int>(bars_.size())) {
        SplitNode* node = bars_[static_cast<std::size_t>(draggedBar_)].node;
        if (node && !node->IsLeaf()) {
            const SplitCell& a = node->first->cell;
            const SplitCell& b = node->second->cell;
            const plat::Rect& r = node->cell.rect;
            const bool across = node->cell.direction > 0;
            // A fixed size on either side along the drag direction blocks the move. For an inner
            // node that includes sizes passed up by PropagateFixedSize.
            const bool fixed = across ? (a.fixedWidth || b.fixedWidth) : (a.fixedHeight || b.fixedHeight);
            const int extent = across ? r.Width() : r.Height();
            if (!fixed && node->cell.direction != 0 && extent > 0) {
                // In a split that starts at x = 200 and is 800 wide, a drop at 400 gives 200 * 100
                // / 800 = 25, so the shares become 25 and 75. Drops at 3 percent or less, or 97 or
                // more, are ignored, which keeps a drag well away from the shares below 1 that
                // mean hidden.
                const float f = static_cast<float>((across ? p.x - r.left : p.y - r.top) * 100) / extent;
                if (f > 3.0f && f < 97.0f) {
                    node->first->cell.share = f;
                    node->second->cell.share = 100.0f - f;
                    LayoutSubtree(node, kPaintRequest0);
                }
            }
        }
    }
    draggedBar_ = -1;
    // Done for a refused drop as well, since the guide line is still on the screen.
    InvalidateView();
    return true;
}
