// The split tree of a custom-layout page: limits, shares and fixed sizes,
// rectangles and paint modes, deleting and inserting units, splitter drags with
// the mouse, and the split steps a page file is rebuilt from.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>

#include "controls/color_table.h"
#include "core/user_options.h"
#include "layout_fixture.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace layouttest {
namespace {

namespace ut = unit_types;
using plat::Rect;

constexpr int kHq = ut::kHq;  // a placeholder unit that records what it gets

PlaceholderUnit* Unit(LayoutViewCore& v, int n) { return UnitAs<PlaceholderUnit>(v, n); }

// The last rectangle message a unit got as (x, y, width, height).
std::array<int, 4> LastRect(LayoutViewCore& v, int n) {
    const auto got = Unit(v, n)->ReceivedOf(UNIT_SET_RECT);
    if (got.empty()) return {-99, -99, -99, -99};
    const auto& r = got.back();
    return {static_cast<std::int16_t>(LOWORD(r.wParam)), static_cast<std::int16_t>(HIWORD(r.wParam)),
            static_cast<std::int16_t>(LOWORD(static_cast<UINT>(r.lParam))),
            static_cast<std::int16_t>(HIWORD(static_cast<UINT>(r.lParam)))};
}

// What identifies the tree: the unit count, each unit's cell id and rectangle, the bars.
struct Shape {
    int count;
    std::vector<int> ids;
    std::vector<Rect> rects;
    std::size_t bars;
    friend bool operator==(const Shape&, const Shape&) = default;
};
Shape ShapeOf(const LayoutViewCore& v) {
    Shape s{v.area.table.count, {}, {}, v.Bars().size()};
    for (int n = 0; n < v.area.table.count; ++n) {
        s.ids.push_back(v.NodeOfUnit(n) ? v.NodeOfUnit(n)->cell.positionId : -1);
        s.rects.push_back(v.area.rects[n]);
    }
    return s;
}

std::multiset<std::tuple<int, int, int, int, int>> VisibleUnits(const LayoutViewCore& p) {
    std::multiset<std::tuple<int, int, int, int, int>> out;
    for (int n = 0; n < p.area.table.count; ++n)
        if (!p.area.hidden[n]) {
            const Rect& r = p.area.rects[n];
            out.insert({p.area.styles[n] * 100 + p.area.types[n], r.left, r.top, r.right, r.bottom});
        }
    return out;
}

// A page rebuilt from the steps of another, as the page file would rebuild it.
void Replay(const LayoutViewCore& from, LayoutViewCore& to) {
    for (const SplitStep& s : from.Steps()) {
        const SplitCell& c = s.node->cell;
        if (s.splitWhich < 0) to.CreateFirstUnit(c.unitType, c.unitStyle, 0, 0);
        else ASSERT_EQ(to.SplitUnit(s.splitWhich, c.unitType, c.unitStyle, s.howToSplit, s.share, 0, 0), 1);
    }
    to.LayoutAll(LayoutViewCore::kPaintOnly);
}

class SplitTreeTest : public LayoutTest {
protected:
    void ExpectRefused() {
        ASSERT_EQ(env.messages.size(), 1u);
        EXPECT_EQ(env.messages[0].text, kTextSplitRefused);
        EXPECT_EQ(env.messages[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
    }
    HeadlessLayout v;
};

TEST_F(SplitTreeTest, CellIdsStayBelow1024AndFiftyUnitsAreTheMost) {
    // Nine splits that keep the old unit first take it to cell 511.
    v.CreateFirstUnit(kHq, 0, 0, 0);
    for (int k = 0; k < 9; ++k) ASSERT_EQ(v.SplitUnit(0, kHq, 0, 1, 50, 0, 0), 1);
    EXPECT_EQ(v.NodeOfUnit(0)->cell.positionId, 511);
    const Shape before = ShapeOf(v);
    EXPECT_EQ(v.SplitUnit(0, kHq, 0, 1, 50, 0, 0), 0);
    ExpectRefused();
    EXPECT_EQ(ShapeOf(v), before);
    EXPECT_EQ(v.NodeAt(1023), nullptr);

    // Splitting the newest unit each time reaches cell 510, which still splits.
    HeadlessLayout w;
    w.CreateFirstUnit(kHq, 0, 0, 0);
    for (int k = 0; k < 8; ++k) ASSERT_EQ(w.SplitUnit(w.area.table.count - 1, kHq, 0, -1, 50, 0, 0), 1);
    EXPECT_EQ(w.NodeOfUnit(8)->cell.positionId, 510);
    ASSERT_EQ(w.SplitUnit(8, kHq, 0, 1, 50, 0, 0), 1);
    EXPECT_EQ(w.NodeOfUnit(8)->cell.positionId, 1021);
    EXPECT_EQ(w.NodeOfUnit(9)->cell.positionId, 1022);
    EXPECT_EQ(w.SplitUnit(9, kHq, 0, 1, 50, 0, 0), 0);

    // The 51st unit, in a shallow tree.
    HeadlessLayout x;
    x.CreateFirstUnit(kHq, 0, 0, 0);
    for (int n = 1; n < kMaxUnitSlots; ++n) ASSERT_EQ(x.SplitUnit((n - 1) / 2, kHq, 0, n % 2 ? 1 : -1, 50, 0, 0), 1);
    EXPECT_EQ(x.area.table.count, 50);
    env.messages.clear();
    const Shape full = ShapeOf(x);
    EXPECT_EQ(x.SplitUnit(3, kHq, 0, 1, 50, 0, 0), 0);
    ExpectRefused();
    EXPECT_EQ(ShapeOf(x), full);
    // A unit number without a leaf is refused silently.
    env.messages.clear();
    EXPECT_EQ(x.SplitUnit(50, kHq, 0, 1, 50, 0, 0), 0);
    EXPECT_EQ(x.SplitUnit(-1, kHq, 0, 1, 50, 0, 0), 0);
    EXPECT_TRUE(env.messages.empty());
}

TEST_F(SplitTreeTest, SharesAndDirectionsOfASplit) {
    const Rect all{0, 0, 600, 420};
    struct Case {
        int direction;
        float share;
        Rect oldRect, newRect;
        int newHidden;
    } cases[] = {
        {1, 25.0f, {0, 0, 450, 420}, {450, 0, 600, 420}, 0},  // the old unit keeps 75 %
        {-1, 40.0f, {0, 0, 600, 252}, {0, 252, 600, 420}, 0},
        {1, 33.7f, {0, 0, 397, 420}, {397, 0, 600, 420}, 0},  // 66.3 % of 600 is 397.8
        {0, 50.0f, all, {}, 0},                               // no direction: the new unit has no room
        {1, 0.5f, all, {}, 1},                                // below 1 %: hidden
        {1, 99.5f, {}, all, 0},                               // above 99 %: the old unit loses its room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.share);
        HeadlessLayout p;
        p.CreateFirstUnit(kHq, 0, 0, 0);
        ASSERT_EQ(p.SplitUnit(0, kHq, 0, c.direction, c.share, 0, 0), 1);
        EXPECT_EQ(p.area.rects[0], c.oldRect);
        EXPECT_EQ(p.area.rects[1], c.newRect);
        EXPECT_EQ(p.area.hidden[0], 0);
        EXPECT_EQ(p.area.hidden[1], c.newHidden);
        p.LayoutAll(LayoutViewCore::kPaintRequest);
        // The old unit always gets its rectangle inside the one-pixel frame; a
        // hidden unit gets none.
        const Rect& o = c.oldRect;
        EXPECT_EQ(LastRect(p, 0), (std::array<int, 4>{o.left + 1, o.top + 1, o.Width() - 1, o.Height() - 1}));
        if (c.newHidden) {
            EXPECT_TRUE(Unit(p, 1)->ReceivedOf(UNIT_SET_RECT).empty());
        }
    }
}

TEST_F(SplitTreeTest, FixedSizesAgainstTheParent) {
    struct Case {
        int direction;
        int fixedFirst, fixedSecond;
        Rect first, second;
    } cases[] = {
        {1, 400, 0, {0, 0, 400, 420}, {400, 0, 600, 420}},
        {1, 0, 400, {0, 0, 200, 420}, {200, 0, 600, 420}},
        {1, 100, 0, {0, 0, 300, 420}, {300, 0, 600, 420}},  // narrower than its share: the share holds
        {1, 600, 0, {0, 0, 600, 420}, {}},  // as wide as the parent: it takes it all
        {1, 0, 600, {}, {0, 0, 600, 420}},
        {-1, 420, 0, {0, 0, 600, 420}, {0, 420, 600, 420}},  // as high: the split sits at the bottom
        {-1, 0, 420, {0, 0, 600, 0}, {0, 0, 600, 420}},
        {-1, 421, 0, {0, 0, 600, 421}, {}},  // all of it, then made as high as its fixed height
        {-1, 300, 0, {0, 0, 600, 300}, {0, 300, 600, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction << " " << c.fixedFirst << " " << c.fixedSecond);
        HeadlessLayout p;
        p.CreateFirstUnit(kHq, 0, 0, 0);
        ASSERT_EQ(p.SplitUnit(0, kHq, 0, c.direction, 50, 0, 0), 1);
        SplitCell& a = p.NodeOfUnit(0)->cell;
        SplitCell& b = p.NodeOfUnit(1)->cell;
        (c.direction > 0 ? a.fixedWidth : a.fixedHeight) = c.fixedFirst;
        (c.direction > 0 ? b.fixedWidth : b.fixedHeight) = c.fixedSecond;
        p.LayoutAll(LayoutViewCore::kPaintOnly);
        EXPECT_EQ(a.rect, c.first);
        EXPECT_EQ(b.rect, c.second);
    }
}

TEST_F(SplitTreeTest, FixingAUnitAddsUpTheTree) {
    // (0 | 1) above 2: fixing unit 0's width and unit 1's width sums them in the
    // side-by-side cell; the cell above takes the larger height.
    v.CreateFirstUnit(kHq, 0, 0, 0);
    ASSERT_EQ(v.SplitUnit(0, kHq, 0, -1, 50, 0, 0), 1);
    ASSERT_EQ(v.SplitUnit(0, kHq, 0, 1, 50, 0, 0), 1);
    v.LayoutAll(LayoutViewCore::kPaintOnly);
    v.activeUnit = 0;
    v.ToggleFixedSize(true);
    EXPECT_TRUE(v.ActiveUnitHasFixedSize(true));
    v.activeUnit = 2;
    v.ToggleFixedSize(true);
    v.ToggleFixedSize(false);
    const SplitNode* top = v.NodeOfUnit(0)->parent;
    EXPECT_EQ(top->cell.fixedWidth, 600);
    EXPECT_EQ(top->cell.fixedHeight, 210);
    EXPECT_EQ(v.Root()->cell.fixedHeight, 210);  // the bottom unit is not fixed
    EXPECT_EQ(v.Root()->cell.fixedWidth, 600);
    v.ToggleFixedSize(false);  // again: freed
    EXPECT_FALSE(v.ActiveUnitHasFixedSize(false));
    EXPECT_EQ(top->cell.fixedHeight, 0);
}

TEST_F(SplitTreeTest, PaintModesOfARelayout) {
    // A grid, a main-force monitor, a radar, a quote panel and an empty unit.
    v.CreateFirstUnit(ut::kHqGrid, 801, 0, 0);
    ASSERT_EQ(v.SplitUnit(0, ut::kBigVol, 0, 1, 50, 0, 0), 1);
    ASSERT_EQ(v.SplitUnit(1, ut::kRadar, 0, -1, 50, 0, 0), 1);
    ASSERT_EQ(v.SplitUnit(2, kHq, 0, 1, 50, 0, 0), 1);
    ASSERT_EQ(v.SplitUnit(3, ut::kEmpty, -1, -1, 50, 0, 0), 1);
    v.slots.gridPending[0] = 1;
    v.slots.gridListKind[0] = 12;
    v.slots.gridBlock[0] = 605;
    v.slots.gridRankByChange[0] = 1;
    struct Case {
        int mode;
        std::vector<PlaceholderUnit::Received> panel;
    } cases[] = {{0, {{UNIT_PAINT, 0, 0}}},
                 {1, {{UNIT_PAINT, 1, 0}, {UNIT_REQUEST_DATA, 0, 0}}},  // the placeholder asks before it paints
                 {2, {{UNIT_REQUEST_DATA, 0, 0}}},
                 {3, {{UNIT_PAINT, 3, 0}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        for (int n = 0; n < 4; ++n) Unit(v, n)->received.clear();
        auto* grid = UnitAs<RecGrid>(v, 0);
        grid->log.clear();
        v.LayoutAll(c.mode);
        auto without5 = [&](int n) {
            std::vector<PlaceholderUnit::Received> out;
            for (const auto& r : Unit(v, n)->received)
                if (r.message != UNIT_SET_RECT) out.push_back(r);
            return out;
        };
        EXPECT_EQ(without5(3), c.panel);
        // Monitor and radar ask for data whatever the mode.
        EXPECT_EQ(without5(1), (std::vector<PlaceholderUnit::Received>{{UNIT_REQUEST_DATA, 0, 0}}));
        EXPECT_EQ(without5(2), (std::vector<PlaceholderUnit::Received>{{UNIT_REQUEST_DATA, 0, 0}}));
        // The grid applies the page's settings at its first rectangle only, and always asks.
        const std::string first = c.mode == 0 ? "apply 1 12 605" : "current";
        EXPECT_EQ(grid->log, (std::vector<std::string>{"scroll", first, "request", "parts 0,0,300,420"}));
    }
}

TEST_F(SplitTreeTest, MinimisedAndRestored) {
    v.CreateFirstUnit(kHq, 0, 0, 0);
    ASSERT_EQ(v.SplitUnit(0, ut::kRadar, 0, 1, 50, 0, 0), 1);
    ASSERT_EQ(v.SplitUnit(0, ut::kHqGrid, 801, -1, 50, 0, 0), 1);
    v.LayoutAll(LayoutViewCore::kPaintRequest);
    for (int n = 0; n < 3; ++n) Unit(v, n)->received.clear();
    UnitAs<RecGrid>(v, 2)->log.clear();

    v.client = Rect{0, 0, 0, 0};
    v.RecalcUnitRects();
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(v.area.rects[n], Rect{});
        EXPECT_EQ(Unit(v, n)->received,
                  (std::vector<PlaceholderUnit::Received>{{UNIT_SET_RECT, UnitRectWParam(1, 1), UnitRectLParam(-1, -1)},
                                                          {UNIT_PAINT, 0, 0}}));
        Unit(v, n)->received.clear();
    }
    v.client = Rect{0, 0, 600, 420};
    v.RecalcUnitRects();
    EXPECT_EQ(v.area.rects[0], (Rect{0, 0, 300, 210}));
    EXPECT_EQ(Unit(v, 0)->ReceivedOf(UNIT_PAINT), (std::vector<PlaceholderUnit::Received>{{UNIT_PAINT, 3, 0}}));
    EXPECT_TRUE(Unit(v, 0)->ReceivedOf(UNIT_REQUEST_DATA).empty());
    EXPECT_EQ(Unit(v, 1)->ReceivedOf(UNIT_REQUEST_DATA).size(), 1u);
    EXPECT_TRUE(Unit(v, 1)->ReceivedOf(UNIT_PAINT).empty());
    EXPECT_EQ(UnitAs<RecGrid>(v, 2)->log,
              (std::vector<std::string>{"scroll", "current", "request", "parts 0,210,300,420"}));
}

TEST_F(SplitTreeTest, TheTabRowTakesTwentyPixels) {
    v.tabs = true;
    v.CreateFirstUnit(kHq, 0, 0, 0);
    v.LayoutAll(LayoutViewCore::kPaintOnly);
    EXPECT_EQ(v.area.rects[0], (Rect{0, 20, 600, 420}));
    v.tabs = false;
    v.LayoutAll(LayoutViewCore::kPaintOnly);
    EXPECT_EQ(v.area.rects[0], (Rect{0, 0, 600, 420}));
}

TEST_F(SplitTreeTest, DeletingAUnit) {
    // 0 | (1 above 2): deleting 2 gives 1 the right half.
    v.CreateFirstUnit(kHq, 0, 0, 0);
    ASSERT_EQ(v.SplitUnit(0, kHq, 0, 1, 50, 0, 0), 1);
    ASSERT_EQ(v.SplitUnit(1, kHq, 0, -1, 50, 0, 0), 1);
    v.LayoutAll(LayoutViewCore::kPaintRequest);
    v.activeUnit = 2;
    ASSERT_TRUE(v.CanDeleteActiveUnit());

    env.answer = IDCANCEL;
    EXPECT_EQ(v.DeleteActiveUnit(), 0);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0].text, kTextDeleteUnitAsk);
    EXPECT_EQ(env.messages[0].flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(v.area.hidden[2], 0);

    env.answer = IDOK;
    Unit(v, 1)->received.clear();
    ASSERT_EQ(v.DeleteActiveUnit(), 1);
    EXPECT_EQ(v.area.hidden[2], 1);
    EXPECT_EQ(Unit(v, 2)->ReceivedOf(UNIT_SET_RECT).back(), (PlaceholderUnit::Received{UNIT_SET_RECT, 0, 0}));
    EXPECT_EQ(v.area.rects[1], (Rect{300, 0, 600, 420}));
    EXPECT_EQ(Unit(v, 1)->ReceivedOf(UNIT_PAINT).back(), (PlaceholderUnit::Received{UNIT_PAINT, 3, 0}));
    EXPECT_EQ(v.activeUnit, 0);  // the first visible unit

    // Two visible units left; deleting one leaves one, which cannot go.
    v.activeUnit = 1;
    ASSERT_EQ(v.DeleteActiveUnit(), 1);
    EXPECT_EQ(v.area.rects[0], (Rect{0, 0, 600, 420}));
    EXPECT_EQ(v.VisibleUnitCount(), 1);
    v.activeUnit = 0;
    EXPECT_FALSE(v.CanDeleteActiveUnit());
    env.messages.clear();
    EXPECT_EQ(v.DeleteActiveUnit(), 0);
    EXPECT_TRUE(env.messages.empty());
    v.activeUnit = 2;  // a hidden unit is no target either
    EXPECT_FALSE(v.CanDeleteActiveUnit());
}

TEST_F(SplitTreeTest, DeletingBesideAHiddenSiblingCollapsesTheParent) {
    // 0 | (1 over a hidden 2) | ... : deleting 1 removes the right cell, so 0 fills the page.
    v.CreateFirstUnit(kHq, 0, 0, 0);
    ASSERT_EQ(v.SplitUnit(0, kHq, 0, 1, 50, 0, 0), 1);
    ASSERT_EQ(v.SplitUnit(1, kHq, 0, -1, 0.5f, 0, 0), 1);  // 2 is hidden
    ASSERT_EQ(v.SplitUnit(0, kHq, 0, -1, 50, 0, 0), 1);    // 3 under 0
    v.LayoutAll(LayoutViewCore::kPaintRequest);
    ASSERT_EQ(v.area.hidden[2], 1);
    v.activeUnit = 1;
    ASSERT_EQ(v.DeleteActiveUnit(), 1);
    EXPECT_EQ(v.NodeOfUnit(1)->parent->cell.share, 0.0f);  // the right cell went with it
    EXPECT_EQ(v.area.rects[0], (Rect{0, 0, 600, 210}));
    EXPECT_EQ(v.area.rects[3], (Rect{0, 210, 600, 420}));
    EXPECT_TRUE(v.Bars()[0].rect.IsEmpty());  // no bar beside a hidden cell

    // The page file keeps the two visible units and rebuilds the same page.
    v.BuildSplitSteps(v.Root());
    HeadlessLayout again;
    Replay(v, again);
    EXPECT_EQ(VisibleUnits(again), VisibleUnits(v));
}

TEST_F(SplitTreeTest, InsertingPutsTheEmptyUnitOnTheAskedSide) {
    struct Case {
        UINT command;
        Rect oldRect, newRect;
    } cases[] = {
        {kCmdInsertUnitLeft, {300, 0, 600, 420}, {0, 0, 300, 420}},
        {kCmdInsertUnitRight, {0, 0, 300, 420}, {300, 0, 600, 420}},
        {kCmdInsertUnitUp, {0, 210, 600, 420}, {0, 0, 600, 210}},
        {kCmdInsertUnitDown, {0, 0, 600, 210}, {0, 210, 600, 420}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        HeadlessLayout p;
        p.CreateFirstUnit(kHq, 0, 0, 0);
        p.activeUnit = 0;
        ASSERT_EQ(p.InsertUnit(c.command), 1);
        EXPECT_EQ(p.activeUnit, 1);
        EXPECT_EQ(p.area.types[1], ut::kEmpty);
        EXPECT_EQ(p.area.rects[0], c.oldRect);
        EXPECT_EQ(p.area.rects[1], c.newRect);
        // The cells keep their ids: the first child is still cell 1.
        EXPECT_EQ(p.NodeAt(1)->cell.unitNo, c.command == kCmdInsertUnitLeft || c.command == kCmdInsertUnitUp ? 1 : 0);
        EXPECT_EQ(p.NodeOfUnit(0)->cell.unit, p.area.table.units[0]);
    }
}

// ---- Split steps -------------------------------------------------------------------------------

TEST_F(SplitTreeTest, OneUnitIsOneStepHoweverOftenSaved) {
    v.shortName = "one";
    v.displayName = "一个";
    v.CreateFirstUnit(kHq, 0, 0, 0);
    for (int k = 0; k < 3; ++k) {
        v.LayoutAll(LayoutViewCore::kPaintOnly);
        ASSERT_TRUE(v.SaveLayoutFile(-1));
        ASSERT_EQ(v.Steps().size(), 1u);
        EXPECT_EQ(v.Steps()[0].splitWhich, -1);
        EXPECT_EQ(v.Steps()[0].howToSplit, 0);
        EXPECT_EQ(v.Steps()[0].share, 100.0f);
    }
    const std::string path = PagePath("one");
    EXPECT_EQ(Key(path, "DEAFULTGP", "UnitNum"), "1");
    EXPECT_EQ(Key(path, "STEP0", "SplitWhich"), "-1");
    EXPECT_EQ(Key(path, "STEP0", "HowToSplit"), "0");
    EXPECT_EQ(Key(path, "STEP0", "SplitRatio"), "100");
    EXPECT_EQ(Key(path, "STEP1", "SplitWhich"), "<none>");
}

// A random page: splits of visible units, deletions and drags.
void BuildRandomPage(HeadlessLayout& p, std::mt19937& rng, bool wholeShares, int& style) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    p.CreateFirstUnit(kHq, style++, 0, 0);
    const int ops = 1 + pick(30);
    for (int k = 0; k < ops; ++k) {
        std::vector<int> visible;
        for (int n = 0; n < p.area.table.count; ++n)
            if (!p.area.hidden[n]) visible.push_back(n);
        const int unit = visible[static_cast<std::size_t>(pick(static_cast<int>(visible.size())))];
        const int what = pick(10);
        const float share = wholeShares ? static_cast<float>(1 + pick(99)) : 1.0f + pick(981) / 10.0f;
        if (what < 7) {
            p.SplitUnit(unit, 2 + pick(6), wholeShares ? 0 : style++, pick(2) ? 1 : -1, share, 0, 0);
        } else if (what < 9) {
            p.activeUnit = unit;
            if (p.CanDeleteActiveUnit()) p.DeleteActiveUnit();
        } else if (SplitNode* parent = p.NodeOfUnit(unit)->parent;
                   parent && parent->first->cell.share >= 1.0f && parent->second->cell.share >= 1.0f) {
            // A drag: only a bar between two visible cells can be dragged.
            parent->first->cell.share = share;
            parent->second->cell.share = 100.0f - share;
        }
    }
    p.LayoutAll(LayoutViewCore::kPaintOnly);
}

TEST_F(SplitTreeTest, RandomPagesRebuildFromTheirSteps) {
    std::mt19937 rng(42);
    env.answer = IDOK;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        HeadlessLayout p;
        p.client = Rect{0, 0, 300 + static_cast<int>(rng() % 900), 200 + static_cast<int>(rng() % 700)};
        int style = 1000;
        BuildRandomPage(p, rng, false, style);
        p.BuildSplitSteps(p.Root());
        HeadlessLayout q;
        q.client = p.client;
        Replay(p, q);
        ASSERT_EQ(VisibleUnits(q), VisibleUnits(p));
    }
}

TEST_F(SplitTreeTest, RandomPagesOfWholeSharesSurviveTheirFile) {
    std::mt19937 rng(7);
    env.answer = IDOK;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        HeadlessLayout p;
        p.client = Rect{0, 0, 300 + static_cast<int>(rng() % 900), 200 + static_cast<int>(rng() % 700)};
        p.shortName = "rand";
        p.displayName = "随机";
        int style = 0;
        BuildRandomPage(p, rng, true, style);
        ASSERT_TRUE(p.SaveLayoutFile(-1));
        HeadlessLayout q;
        q.client = p.client;
        ASSERT_EQ(q.LoadLayoutFile("rand"), 1);
        q.LayoutAll(LayoutViewCore::kPaintOnly);
        ASSERT_EQ(VisibleUnits(q), VisibleUnits(p));
        EXPECT_EQ(Key(PagePath("rand"), "DEAFULTGP", "UnitNum"), std::to_string(p.Steps().size()));
    }
}

// ---- The mouse ------------------------------------------------------------------------------------

class SplitterDragTest : public LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        g_ShowCustomPadSwitch = 0;
        ASSERT_TRUE(view.Open(600, 420));
        view.CreateFirstUnit(kHq, 0, 0, 0);
        ASSERT_EQ(view.SplitUnit(0, kHq, 0, 1, 50, 0, 0), 1);
        view.LayoutAll(LayoutViewCore::kPaintRequest);
        plat::EventLoop::Get().PumpMessages();
    }
    void TearDown() override {
        view.ClearPage();
        view.DestroyWindow();
        LayoutTest::TearDown();
    }
    void Drag(int fromX, int toX, int y = 200) {
        plat::input::MouseMove(view.Screen({fromX, y}));
        plat::input::MouseDown(VK_LBUTTON, view.Screen({fromX, y}));
        plat::input::MouseMove(view.Screen({toX, y}));
        plat::input::MouseUp(VK_LBUTTON, view.Screen({toX, y}));
        plat::EventLoop::Get().PumpMessages();
    }
    TestLayoutView view;
};

TEST_F(SplitterDragTest, ReleasePointDecidesTheShares) {
    ASSERT_EQ(view.Bars().size(), 1u);
    EXPECT_EQ(view.Bars()[0].rect, (Rect{298, 0, 302, 420}));
    EXPECT_EQ(view.SplitterDirectionAt({300, 100}), 1);
    EXPECT_EQ(view.SplitterDirectionAt({310, 100}), 0);
    struct Case {
        int releaseX;
        int fixedWidth;
        float first;
        int edge;
    } cases[] = {
        {24, 0, 4.0f, 24},     // 4 %
        {18, 0, 50.0f, 300},   // 3 %: too close to the edge
        {582, 0, 50.0f, 300},  // 97 %
        {576, 0, 96.0f, 576},
        {24, 300, 50.0f, 300},  // a fixed width in the dragged dimension
    };
    int y = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseX);
        y += 70;  // a press at the same place as the last one would be a double click
        SplitNode* root = view.Root();
        root->first->cell.share = 50.0f;
        root->second->cell.share = 50.0f;
        root->first->cell.fixedWidth = c.fixedWidth;
        view.LayoutAll(LayoutViewCore::kPaintOnly);
        Drag(300, c.releaseX, y);
        EXPECT_FALSE(view.Dragging());
        EXPECT_FLOAT_EQ(root->first->cell.share, c.first);
        EXPECT_FLOAT_EQ(root->second->cell.share, 100.0f - c.first);
        EXPECT_EQ(view.area.rects[0].right, c.edge);
    }
}

TEST_F(SplitterDragTest, AGuideLineFollowsThePointer) {
    plat::input::MouseMove(view.Screen({300, 200}));
    plat::input::MouseDown(VK_LBUTTON, view.Screen({300, 200}));
    plat::input::MouseMove(view.Screen({150, 200}));
    plat::EventLoop::Get().PumpMessages();
    ASSERT_TRUE(view.Dragging());
    const COLORREF guide = SchemeColor(0) ^ 0xFFFF;
    EXPECT_EQ(view.BackingPixel(150, 200), guide);
    EXPECT_EQ(view.BackingPixel(150, 5), guide);  // from the bar's top + 1 down
    EXPECT_NE(view.BackingPixel(160, 200), guide);
    EXPECT_NE(view.BackingPixel(300, 200), guide);  // the old place is painted over
    plat::input::MouseUp(VK_LBUTTON, view.Screen({150, 200}));
    plat::EventLoop::Get().PumpMessages();
    EXPECT_FLOAT_EQ(view.Root()->first->cell.share, 25.0f);
    view.Invalidate();
    view.UpdateWindow();
    view.BackingImage().SavePng((qtest::ArtifactDir() / "layout_split_drag.png").string());
    // The frames of the two units meet at the new split.
    EXPECT_EQ(view.BackingPixel(149, 100), SchemeColor(1));
    EXPECT_EQ(view.BackingPixel(150, 100), SchemeColor(1));
}

}  // namespace
}  // namespace layouttest
