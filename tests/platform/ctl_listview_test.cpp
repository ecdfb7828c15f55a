/*
 * Drives a report-style ListView with clicks, keys, direct calls and messages, and checks its
 * notices, selection, check boxes, sorting, scrolling and pixels. The fixture fills four rows and
 * hooks the host afterwards; the host then logs notice codes in order while the inspect callback
 * copies details into the fixture's fields. Host::Take empties the log, so a test calls it to drop
 * the notices of a step it does not check. Pump lets pending input and paints run before a result
 * is read.
 */
#include "platform/ctl_listview.h"

#include <gtest/gtest.h>

#include "ctl_test_util.h"
#include "platform/ctl_register.h"
#include "platform/dc.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace {

using ctltest::Host;
using plat::ListView;
using plat::NmHdr;
using plat::NmItemActivate;
using plat::NmListView;
using plat::Point;
using plat::Rect;

// One LVN_ITEMCHANGED notice, copied out of the live record. The state words pack the selected and
// focused bits together with the state image index, so the tests mask them before they compare.
struct Change {
    int item;
    UINT oldState, newState;
};

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::EventLoop::Get().UseVirtualTime(1700000000000);
        ASSERT_TRUE(host.Make());
        ASSERT_TRUE(lv.Create(WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, Rect{10, 10, 330, 210}, &host, 1755));
        lv.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
        lv.InsertColumn(0, "主站", LVCFMT_LEFT, 120);
        lv.InsertColumn(1, "权重", LVCFMT_RIGHT, 60);
        lv.InsertColumn(2, "延迟", LVCFMT_LEFT, 100);
        const char* names[] = {"上海电信", "深圳联通", "北京移动", "广州电信"};
        // Row i gets the data 100 + i and the weight 40 - 10 * i, so weight falls as data rises:
        // row 0 has 100 and "40", row 3 has 103 and "10". The sort test depends on this.
        for (int i = 0; i < 4; ++i) {
            lv.InsertItem(i, names[i], static_cast<LPARAM>(100 + i));
            lv.SetItemText(i, 1, std::to_string(40 - i * 10));
            lv.SetItemText(i, 2, "....");
        }
        host.inspect = [this](const NmHdr& h) {
            if (h.code == LVN_ITEMCHANGED) {
                const auto& nm = reinterpret_cast<const NmListView&>(h);
                changes.push_back({nm.iItem, nm.uOldState, nm.uNewState});
            }
            if (h.code == NM_CLICK) clicked = reinterpret_cast<const NmItemActivate&>(h).iItem;
            if (h.code == LVN_COLUMNCLICK) column = reinterpret_cast<const NmListView&>(h).iSubItem;
            if (h.code == LVN_KEYDOWN) {
                // The selection is read inside the notice, before the list acts on the key. The
                // initial -2 cannot be confused with -1, which means that no item is selected.
                keyDownSelection = lv.GetNextItem(-1, LVNI_SELECTED);
            }
        };
        ctltest::Pump();
        host.Take();
    }
    // A client point 5 pixels below the top of a row. The default x of 60 is right of the check
    // box and inside the first column, which is 120 wide. The top index is not taken into account,
    // so the result is right only while the list is scrolled to its start.
    Point RowPoint(int row, int x = 60) const { return Point{x, lv.GetHeaderHeight() + row * lv.GetRowHeight() + 5}; }

    Host host;
    ListView lv;
    std::vector<Change> changes;
    int clicked = -2;
    int column = -1;
    int keyDownSelection = -2;
};

TEST_F(ListViewTest, ClickingARowSelectsItThenReportsTheClick) {
    ctltest::ClickAt(lv, RowPoint(1));
    // NM_SETFOCUS leads because this first click also gives the list the focus. Selection and item
    // focus arrive in a single change, so there is one LVN_ITEMCHANGED and not two.
    EXPECT_EQ(host.Take(), (std::vector<UINT>{NM_SETFOCUS, LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}));
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].item, 1);
    EXPECT_EQ(changes[0].newState & (LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(lv.GetItemData(lv.GetNextItem(-1, LVNI_SELECTED)), 101);

    // Another row: the old one loses selection and focus first.
    changes.clear();
    ctltest::ClickAt(lv, RowPoint(3, 200));  // a sub-item counts with full-row select
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].item, 1);
    EXPECT_EQ(changes[0].newState & (LVIS_SELECTED | LVIS_FOCUSED), 0u);
    EXPECT_EQ(changes[1].item, 3);
    EXPECT_EQ(lv.GetSelectedItems(), std::vector<int>{3});
}

TEST_F(ListViewTest, ClickOnTheCheckBoxTogglesTheCheckOnly) {
    ctltest::ClickAt(lv, RowPoint(2, 8));
    EXPECT_TRUE(lv.GetCheck(2));
    ASSERT_EQ(changes.size(), 1u);
    // State image 1 is the empty box and 2 the ticked one. The index sits in bits 12 to 15 of the
    // state, so the macro turns 1 into 0x1000 and 2 into 0x2000.
    EXPECT_EQ(changes[0].oldState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changes[0].newState & LVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(lv.GetSelectedCount(), 0);
    ctltest::ClickAt(lv, RowPoint(2, 8));
    EXPECT_FALSE(lv.GetCheck(2));
}

TEST_F(ListViewTest, AnOwnerCanRefuseAStateChange) {
    // TRUE in answer to LVN_ITEMCHANGING vetoes the change, so no LVN_ITEMCHANGED follows and
    // `changes` stays empty. Other notices still get 0.
    host.answer = [](const NmHdr& h) -> LRESULT { return h.code == LVN_ITEMCHANGING ? TRUE : 0; };
    ctltest::ClickAt(lv, RowPoint(0));
    EXPECT_EQ(lv.GetSelectedCount(), 0);
    EXPECT_TRUE(changes.empty());
}

TEST_F(ListViewTest, KeysNotifyBeforeTheyMoveTheSelection) {
    ctltest::ClickAt(lv, RowPoint(0));
    host.Take();
    ctltest::Key(VK_DOWN);
    EXPECT_EQ(keyDownSelection, 0);  // LVN_KEYDOWN saw the old selection
    EXPECT_EQ(lv.GetNextItem(-1, LVNI_SELECTED), 1);
    ctltest::Key(VK_END);
    EXPECT_EQ(lv.GetNextItem(-1, LVNI_FOCUSED), 3);
    ctltest::Key(VK_SPACE);  // space checks the focused row
    EXPECT_TRUE(lv.GetCheck(3));
    ctltest::Key(VK_HOME);
    EXPECT_EQ(lv.GetSelectedItems(), std::vector<int>{0});
}

TEST_F(ListViewTest, HeaderClickReportsTheColumnAndTheOwnerSorts) {
    // The columns are 120, 60 and 100 wide, so x = 150 falls in the second one, which spans 120 to
    // 180; y = 5 is inside the header.
    ctltest::ClickAt(lv, Point{150, 5});
    EXPECT_EQ(column, 1);
    // Selects the row with data 103 so that the last check can follow it through the sort.
    ctltest::ClickAt(lv, RowPoint(3));
    // Sort by weight ascending: the compare gets the item data.
    lv.SortItems([](LPARAM a, LPARAM b, LPARAM dir) { return static_cast<int>((b - a) * dir); }, 1);
    // With dir = 1 the compare returns b - a, which puts higher data first: for a = 100 and b =
    // 103 it gives 3, so 103 goes ahead. Data 103 has the weight 10 and data 100 the weight 40,
    // hence the order is ascending by weight.
    EXPECT_EQ(lv.GetItemText(0, 0), "广州电信");
    EXPECT_EQ(lv.GetItemText(3, 0), "上海电信");
    EXPECT_EQ(lv.GetNextItem(-1, LVNI_SELECTED), 0);  // the selection went with its row
}

TEST_F(ListViewTest, EdgeCasesOfTheItemApi) {
    EXPECT_EQ(lv.InsertItem(99, "末尾", static_cast<LPARAM>(7)), 4);  // past the end appends
    // An index out of range gives an empty text: there is no row -1, and column 9 is past the
    // three that exist.
    EXPECT_EQ(lv.GetItemText(-1, 0), "");
    EXPECT_EQ(lv.GetItemText(0, 9), "");
    // Five rows have the indexes 0 to 4, so 5 is just past the end and nothing is deleted.
    EXPECT_FALSE(lv.DeleteItem(5));
    EXPECT_EQ(lv.FindItemByData(7), 4);
    host.Take();
    lv.SelectItem(2);
    EXPECT_TRUE(lv.DeleteItem(2));
    // Neither selection nor item focus passes to a neighbour when the selected row is deleted; the
    // owner has to pick a new row itself.
    EXPECT_EQ(lv.GetSelectedCount(), 0);
    EXPECT_EQ(lv.GetNextItem(-1, LVNI_FOCUSED), -1);
    auto codes = host.Take();
    EXPECT_EQ(codes.back(), LVN_DELETEITEM);
    // The generic face of the dialogs reaches the same rows.
    plat::Control& c = lv;
    EXPECT_EQ(c.GetCount(), 4);
    // Here SetCurSel returns the index it has just selected, not the previous one.
    EXPECT_EQ(c.SetCurSel(1), 1);
    EXPECT_EQ(c.GetCurSel(), 1);
    // This was the text of row 2, deleted above, so the search fails with -1.
    EXPECT_EQ(c.FindItem("北京移动"), -1);
    EXPECT_EQ(c.FindItem("深圳联通"), 1);
}

TEST_F(ListViewTest, ManyRowsScrollAndStayVisible) {
    // Inserting at the current count appends, which gives 4 + 40 = 44 rows with 43 as the last
    // index.
    for (int i = 0; i < 40; ++i) lv.InsertItem(lv.GetItemCount(), "行" + std::to_string(i), static_cast<LPARAM>(i));
    ctltest::Pump();
    EXPECT_TRUE(lv.GetStyle() & WS_VSCROLL);
    lv.SelectItem(lv.GetItemCount() - 1);
    EXPECT_GT(lv.GetTopIndex(), 0);
    // Selecting the last row must have scrolled the list: row 43 may lie no further than one page
    // below the top row.
    EXPECT_LE(lv.GetItemCount() - 1, lv.GetTopIndex() + lv.GetCountPerPage());
    lv.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(lv.GetTopIndex(), 0);
}

TEST_F(ListViewTest, CreatedByClassNameAndHiddenHeader) {
    // The class name has to be registered before CreateWindowByClass can find it.
    plat::RegisterComplexControlClasses();
    plat::Window* w = plat::CreateWindowByClass(0, "SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER,
                                                Rect{0, 220, 200, 290}, &host, 77);
    // The cast succeeds only if the class name produced a real ListView and not some other kind of
    // window.
    auto* other = dynamic_cast<ListView*>(w);
    ASSERT_NE(other, nullptr);
    other->InsertColumn(0, "x", LVCFMT_LEFT, 100);
    EXPECT_EQ(other->GetHeaderHeight(), 0);
    other->InsertItem(0, "a", static_cast<LPARAM>(0));
    // With no header the rows start at y = 0, so y = 3 already hits the first row.
    EXPECT_EQ(other->HitTest(Point{10, 3}), 0);
    w->DestroyWindow();
}

TEST_F(ListViewTest, RendersGridLinesAndCheckBoxes) {
    // Row 1 gets the check and row 2 the selection, so row 0 keeps its plain look for the grid
    // line check.
    lv.SetCheck(1, true);
    lv.SelectItem(2);
    lv.SetFocus();
    ctltest::Pump();
    host.RefreshScreen();
    const plat::Bitmap& img = host.ScreenImage();
    ASSERT_TRUE(img.SavePng((qtest::ArtifactDir() / "listview_grid_checks.png").string()));
    // The grid line under the first row and the selected row's highlight.
    Rect r;
    lv.GetItemRect(0, &r, LVIR_BOUNDS);
    // The grid line is the last pixel row inside the item's bounds, hence bottom - 1. Item
    // rectangles are in client coordinates, and ClientOffset shifts them to those of the backing
    // image.
    EXPECT_EQ(lv.BackingPixel(250 + lv.ClientOffset().x, r.bottom - 1 + lv.ClientOffset().y),
              plat::GetSysColor(COLOR_BTNFACE));
    lv.GetItemRect(2, &r, LVIR_BOUNDS);
    EXPECT_EQ(lv.BackingPixel(250, r.top + 3), plat::GetSysColor(COLOR_HIGHLIGHT));
}

// Counts the non-client paints that reach the list.
class CountingListView : public ListView {
public:
    int ncPaints = 0;

protected:
    // The base class must still run, since the test later reads the drawn bar from the backing
    // image.
    void OnNcPaint() override {
        ++ncPaints;
        ListView::OnNcPaint();
    }
};

TEST_F(ListViewTest, RowsAddedTogetherRepaintTheBarsOnceAtTheNextPaint) {
    CountingListView list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, Rect{10, 220, 330, 420}, &host, 1756));
    list.InsertColumn(0, "时间", LVCFMT_LEFT, 120);
    ctltest::Pump();
    // Enough rows for a bar; then what one paint costs with one new row, and with sixty: the same.
    for (int i = 0; i < 20; ++i) list.InsertItem(i, "行" + std::to_string(i), static_cast<LPARAM>(i));
    ctltest::Pump();
    ASSERT_TRUE(list.GetStyle() & WS_VSCROLL);
    // The count restarts once the bar exists, so the paints caused by its first appearance are not
    // part of the measurement.
    list.ncPaints = 0;
    list.InsertItem(20, "行20", static_cast<LPARAM>(20));
    EXPECT_EQ(list.ncPaints, 0);
    ctltest::Pump();
    // The cost of one paint is measured and not assumed, so the test does not depend on how many
    // non-client paints a single Pump makes.
    const int perPaint = list.ncPaints;
    ASSERT_GT(perPaint, 0);
    list.ncPaints = 0;
    for (int i = 21; i < 80; ++i) list.InsertItem(i, "行" + std::to_string(i), static_cast<LPARAM>(i));
    EXPECT_EQ(list.ncPaints, 0) << "no bar repaint per row";
    ctltest::Pump();
    EXPECT_EQ(list.ncPaints, perPaint) << "the bars are repainted with the paint, not per row";
    // The bar is drawn as before: at the top the thumb sits below the upper arrow,
    // at the bottom above the lower one; the other end of the track shows the track.
    const int cxv = plat::GetSystemMetrics(SM_CXVSCROLL);
    const Point off = list.ClientOffset();
    const Rect c = list.GetClientRect();
    // The bar lies just right of the client area, so its middle is half a bar width past c.right.
    const int x = off.x + c.right + cxv / 2;
    // The arrows are taken to be as high as the bar is wide; 4 pixels beyond each is where the
    // thumb begins when it rests at that end. With 80 rows the thumb is too short to reach both
    // points at once.
    const int nearTop = off.y + c.top + cxv + 4, nearBottom = off.y + c.bottom - cxv - 4;
    const COLORREF face = plat::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(list.BackingPixel(x, nearTop), face);
    EXPECT_NE(list.BackingPixel(x, nearBottom), face);
    list.ncPaints = 0;
    list.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    // Scrolling, like inserting, leaves the bar alone until the next paint.
    EXPECT_EQ(list.ncPaints, 0);
    ctltest::Pump();
    EXPECT_EQ(list.ncPaints, perPaint);
    EXPECT_NE(list.BackingPixel(x, nearTop), face);
    EXPECT_EQ(list.BackingPixel(x, nearBottom), face);
    list.DestroyWindow();
}

}  // namespace
