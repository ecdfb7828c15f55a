// Input of the composite view: keys and characters, the lower-panel key, the
// multi screens' cells and periods, the deferred repaint, the splitters and hot
// corners under the mouse, the context menu, the wheel, the command table and
// the view timers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "com_view_fixture.h"
#include "core/hq_cache_store.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/frame_messages.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/modal.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

namespace {

using namespace comtest;
namespace ut = unit_types;
namespace cm = com_mode;
using R = plat::Rect;

// Milliseconds since the Unix epoch: 1,331,085,600 seconds is 02:00 UTC on that day, which is
// 10:00 at UTC+8.
constexpr std::int64_t kTenOClock = 1'331'085'600'000;  // 2012-03-07 10:00 in Shanghai

// Packs a client point the way mouse messages carry it in lParam, x in the low 16 bits and y above
// them. The mask on x keeps the sign bits of a negative x from overwriting y.
LPARAM Pt(int x, int y) { return static_cast<LPARAM>((y << 16) | (x & 0xFFFF)); }

// Drives a real CComView whose units are placeholders that log the messages they receive. The
// tests open a view, bring it to a screen, call Clear to empty the logs, send input with Post,
// Command or SendMessage, then read the view's fields and the logs through Got. Clear matters
// because opening a view or changing its mode can itself send messages to the units, and the
// checks on counts and first entries would pick those up.
class ComInputTest : public ComViewTest {
protected:
    void SetUp() override {
        ComViewTest::SetUp();
        plat::EventLoop::Get().UseVirtualTime(kTenOClock);
    }
    // These globals outlive a test, so values left here would leak into the next one. The clock
    // goes back to real time before the base class tears down, the reverse of the order in SetUp.
    void TearDown() override {
        g_pMainHostConn = nullptr;
        g_pExtHostConn = nullptr;
        g_Downloading = 0;
        g_DZVersion = 0;
        plat::EventLoop::Get().UseRealTime();
        ComViewTest::TearDown();
    }
    void Key(CComView* v, UINT vk) {
        Post(v, WM_KEYDOWN, vk);
        Post(v, WM_KEYUP, vk);
    }
    int CursorAt(CComView* v, int x, int y) {
        // The cursor is cleared first, so a move that sets none cannot report the one left by an
        // earlier call. The table of splitter points depends on this, since it probes points
        // inside and outside the zones in turn.
        plat::SetCursor(nullptr);
        Post(v, WM_MOUSEMOVE, 0, Pt(x, y));
        return plat::StandardCursorId(plat::GetCursor());
    }
    // A drag with the real pointer from one client point to another.
    void Drag(CComView* v, plat::Point from, plat::Point to) {
        plat::EventLoop& loop = plat::EventLoop::Get();
        // Both points are local copies that are turned into screen coordinates in place, because
        // the simulated pointer works on the screen. The queue is pumped after the press, the move
        // and the release separately, so the view has handled the press and started its drag
        // before the pointer moves.
        v->ClientToScreen(from);
        v->ClientToScreen(to);
        plat::input::MouseMove(from);
        plat::input::MouseDown(VK_LBUTTON, from);
        loop.PumpMessages();
        plat::input::MouseMove(to);
        loop.PumpMessages();
        plat::input::MouseUp(VK_LBUTTON, to);
        loop.PumpMessages();
        loop.AdvanceTime(600);
    }
    // Returns the last period sent to each multi-period cell since the logs were cleared, or -1
    // for a cell that got none. Reading the last message gives the final state even if a cell was
    // set more than once.
    std::vector<int> Periods(CComView* v) {
        std::vector<int> out;
        for (int i = 0; i < kComMultiPeriodCells; ++i) {
            const Msgs got = Got(v, i, UNIT_SET_PERIOD);
            out.push_back(got.empty() ? -1 : static_cast<int>(got.back().wParam));
        }
        return out;
    }
    // Finds the cell whose last selection message was 1, so a cell that was selected and then
    // deselected does not count. Returns -1 if there is none, and the highest index if several are
    // left selected.
    int Selected(CComView* v, int cells) {
        int selected = -1;
        for (int i = 0; i < cells; ++i) {
            const Msgs got = Got(v, i, UNIT_SET_SELECTED);
            if (!got.empty() && got.back().wParam == 1) selected = i;
        }
        return selected;
    }
};

// ---- Keys -------------------------------------------------------------------------------------

TEST_F(ComInputTest, MultiStockCellsWrapAtBothEnds) {
    g_MulNum = 9;
    CComView* v = Open();
    ASSERT_EQ(v->ToggleScreen(-1, 0), 1);
    ASSERT_EQ(v->multiCount, 9);
    v->selectedCell = 0;
    Clear(v);
    Post(v, WM_KEYDOWN, VK_LEFT);
    // Left from cell 0 wraps to 8, the last of nine cells. Right then wraps from 8 back to 0, and
    // Tab moves forward like Right.
    EXPECT_EQ(v->selectedCell, 8);
    EXPECT_EQ(Selected(v, 9), 8);
    // Cell 3 neither gains nor loses the selection, yet it is repainted too. The ASSERT has to
    // come first, because front() on an empty log is undefined.
    ASSERT_FALSE(Got(v, 3, UNIT_PAINT).empty());
    EXPECT_EQ(Got(v, 3, UNIT_PAINT).front().wParam, 0u);
    Post(v, WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(v->selectedCell, 0);
    Post(v, WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(v->selectedCell, 1);
    // Enter opens the selected cell.
    const int chosen = v->multiStocks[1];
    Post(v, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(v->screen, cm::kKLine);
    EXPECT_EQ(v->currentStock, chosen);
}

TEST_F(ComInputTest, F8InTheMultiPeriodScreenStepsEveryCellOneRingStep) {
    g_MultiPeriod_First = 2;  // 15分钟 .. 月线
    CComView* v = Open();
    Command(v, com_cmd2::kMultiPeriod);
    ASSERT_EQ(v->screen, cm::kMultiFxt);
    ASSERT_TRUE(v->multiPeriod);
    // The cells' codes start one below firstPeriod: 2 gives 1 to 6, and after F8 a value of 3
    // gives 2 to 7.
    EXPECT_EQ(Periods(v), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    Clear(v);
    Post(v, WM_KEYDOWN, VK_F8);
    EXPECT_EQ(v->firstPeriod, 3);
    EXPECT_EQ(Periods(v), (std::vector<int>{2, 3, 4, 5, 6, 7}));  // 月线 becomes 1分钟
    ASSERT_FALSE(Got(v, 0, UNIT_PAINT).empty());
    EXPECT_EQ(Got(v, 0, UNIT_PAINT).front().wParam, 1u);
    // While the host is online a busy chart holds the key.
    g_MainHostOnline = 1;
    // One busy chart is enough to hold the key for the whole screen: cell 4 is busy, and cell 0
    // gets no new period either.
    At(v, 4)->busy = true;
    Clear(v);
    Post(v, WM_CHAR, ']');
    EXPECT_EQ(v->firstPeriod, 3);
    EXPECT_TRUE(Got(v, 0, UNIT_SET_PERIOD).empty());
    g_MainHostOnline = 0;
    // Tab and Left move the period cell; Enter opens it with its period.
    Post(v, WM_KEYDOWN, VK_LEFT);
    // Left wraps from period cell 0 to 5, the last of the six.
    EXPECT_EQ(v->selectedPeriodCell, 5);
    Post(v, WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(v->screen, cm::kKLine);
    // Cell 5 still holds 7, the last code of the list 2 to 7 above, because the blocked ']'
    // changed no period.
    EXPECT_EQ(v->periodCode, 7);
    // In 多股同列 of K-line charts every chart cycles its own period, '[' backwards.
    Command(v, com_cmd2::kMultiStock);
    ASSERT_TRUE(v->InMultiStock());
    Clear(v);
    Post(v, WM_CHAR, '[');
    // Both keys reach the chart as F8 and lParam carries the direction: 1 for '[' (backwards) and
    // 0 for F8 itself (forwards).
    EXPECT_EQ(Got(v, 0, WM_KEYDOWN), (Msgs{{WM_KEYDOWN, VK_F8, 1}}));
    Post(v, WM_KEYDOWN, VK_F8);
    EXPECT_EQ(Got(v, 1, WM_KEYDOWN).back(), (PlaceholderUnit::Received{WM_KEYDOWN, VK_F8, 0}));
}

TEST_F(ComInputTest, APageKeyThatChangedTheExtensionKindRepaintsNothingOnRelease) {
    // The order of the list matters. The step from the index to the first stock changes the
    // extension kind, while the step from the first stock to the second keeps it, so two presses
    // of Page Down cover both cases.
    const std::vector<std::uint16_t> list{static_cast<std::uint16_t>(szIndex), static_cast<std::uint16_t>(szStock),
                                          static_cast<std::uint16_t>(szStock2)};
    CComView* v = Open(szIndex);
    v->SetBrowseList(list.data(), 3, szIndex);
    Post(v, WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(v->currentStock, szStock);
    EXPECT_EQ(v->extKind, 3);
    // The flag links the press to the release: at 1 the release of the page key skips the repaint,
    // at 0 it does the repaint that the press left open.
    EXPECT_EQ(g_DeferredRepaint, 1);
    Clear(v);
    Post(v, WM_KEYUP, VK_NEXT);
    for (int s = 0; s < 8; ++s) EXPECT_TRUE(Got(v, s, UNIT_PAINT).empty()) << s;
    // The next one of the same kind clears the flag: its release repaints.
    Post(v, WM_KEYDOWN, VK_NEXT);
    EXPECT_EQ(v->currentStock, szStock2);
    EXPECT_EQ(g_DeferredRepaint, 0);
    Clear(v);
    Post(v, WM_KEYUP, VK_NEXT);
    EXPECT_FALSE(Got(v, 0, UNIT_PAINT).empty());
}

TEST_F(ComInputTest, ArrowsCharactersAndOtherKeysReachTheirUnits) {
    CComView* v = Open();
    v->secondStock = static_cast<std::int16_t>(shStock);
    Clear(v);
    // 技术分析: the chart, and Up and Down also the second chart.
    Post(v, WM_KEYDOWN, VK_LEFT);
    Post(v, WM_KEYDOWN, VK_UP);
    // Slot 0 holds the chart and gets both keys. Slot 7 holds the second chart and gets Up but not
    // Left.
    EXPECT_EQ(Got(v, 0, WM_KEYDOWN).size(), 2u);
    EXPECT_EQ(Got(v, 7, WM_KEYDOWN), (Msgs{{WM_KEYDOWN, VK_UP, 0}}));
    EXPECT_TRUE(Got(v, 1, WM_KEYDOWN).empty());
    // 分时走势: every unit but the second chart; only slot 0 under function 1.
    v->SetMode(0x10301);
    Clear(v);
    Post(v, WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Got(v, 1, WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(Got(v, 7, WM_KEYDOWN).empty());
    g_CurFunctionNo = 1;
    Clear(v);
    Post(v, WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(Got(v, 0, WM_KEYDOWN).size(), 1u);
    EXPECT_TRUE(Got(v, 1, WM_KEYDOWN).empty());
    // '/' and ';' are commands of 分时走势 (切换走势模式, the axis kind); other characters go to every unit.
    Clear(v);
    // The axis kind is read beforehand because ';' steps it through a ring of three, so a start
    // value of 2 must end at 0.
    const int axis = g_ZstAxisType;
    Post(v, WM_CHAR, '/');
    Post(v, WM_CHAR, ';');
    EXPECT_EQ(Got(v, 0, UNIT_INTRADAY_MODE).size(), 1u);
    EXPECT_EQ(g_ZstAxisType, (axis + 1) % 3);
    // A character that the view takes as a command is used up and is not also passed on as
    // WM_CHAR.
    EXPECT_TRUE(Got(v, 0, WM_CHAR).empty());
    Clear(v);
    Post(v, WM_CHAR, 'x');
    EXPECT_EQ(Got(v, 2, WM_CHAR), (Msgs{{WM_CHAR, 'x', 0}}));
}

// ---- The mouse ----------------------------------------------------------------------------------

TEST_F(ComInputTest, DraggedColumnAndExtensionSizesKeepTheirLimits) {
    // hasDs and dz choose which minimum width applies to the quote column, and want is that
    // minimum.
    struct Case {
        const char* what;
        int hasDs, dz;
        int want;
    } cases[] = {{"plain", 0, 0, 178}, {"extended host", 1, 0, 194}, {"DZVersion", 0, 1, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_HasDS = c.hasDs;
        g_DZVersion = c.dz;
        g_FixedWidth = 188;
        CComView* v = Open();
        // The quote column's inner edge is at 1024 - 188; drag it to 100 pixels from the right.
        Drag(v, {836, 300}, {924, 300});
        // The drag asks for 1024 - 924 = 100 pixels, below each of the limits, so the width stops
        // at the limit. With a limit of 240 the column even ends up wider than the 188 it started
        // from, although it was dragged narrower.
        EXPECT_EQ(g_FixedWidth, c.want);
        EXPECT_FALSE(v->dragQuote);
        EXPECT_EQ(RectOf(v, 1).left, 1024 - c.want);
        Close(v);
    }
    g_HasDS = 1;
    CComView* v = Open();
    v->ToggleExtArea();
    ASSERT_TRUE(v->IsExtAreaOpen());
    // The press at y = 480 lies inside the band that moves the extension area. Dragging to the top
    // asks for more height than is allowed, so it stops at 480 and the area's top ends at 750 -
    // 480 = 270.
    Drag(v, {300, 480}, {300, 0});  // to the top
    EXPECT_EQ(g_FixedMoreHeight, 480);
    EXPECT_EQ(RectOf(v, 6).top, 750 - 480);
}

TEST_F(ComInputTest, SplitterZonesAreFivePixelsExclusiveAndTheBandStrictlyInside) {
    CComView* v = Open();
    v->ToggleExtArea();
    const int ns = IDC_SIZENS, we = IDC_SIZEWE;
    // A column edge reacts at less than five pixels' distance: for the edge at 836 that is 832 to
    // 840, while 831 and 841 are outside. The band also leaves out the chart's left edge, so x =
    // 17 misses and 18 hits. A cursor of 0 means neither of the two sizing cursors, since some
    // other cursor may be shown there.
    struct Case {
        int x, y, cursor;
    } cases[] = {
        {836, 300, we}, {832, 300, we}, {840, 300, we}, {831, 300, 0}, {841, 300, 0},  // quote column
        {648, 300, we}, {644, 300, we}, {643, 300, 0},                                 // level-2 column
        // The band: 768 - 262 - 41 = 465 .. 768 - 262 - 13 = 493, both excluded; inside the chart.
        {300, 466, ns}, {300, 492, ns}, {300, 465, 0}, {300, 493, 0}, {17, 480, 0}, {18, 480, ns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const int got = CursorAt(v, c.x, c.y);
        if (c.cursor) {
            EXPECT_EQ(got, c.cursor);
        } else {
            EXPECT_NE(got, we);
            EXPECT_NE(got, ns);
        }
    }
    // A press in the zone starts the drag, one pixel further does not.
    Post(v, WM_LBUTTONDOWN, MK_LBUTTON, Pt(832, 300));
    EXPECT_TRUE(v->dragQuote);
    // No button release is posted, so the drag has to be ended by hand. Otherwise the flag and the
    // mouse capture from the first press would carry over into the second and spoil its result.
    v->dragQuote = FALSE;
    plat::ReleaseCapture();
    Post(v, WM_LBUTTONDOWN, MK_LBUTTON, Pt(831, 300));
    EXPECT_FALSE(v->dragQuote);
}

TEST_F(ComInputTest, HotCornersAreThirtyPixelSquares) {
    // The chart spans x = 17 to 648 here, so its right corner starts at 648 - 30 = 618 and takes
    // in y = 0 to 29. With LeftHQInfo the corner hangs on the view's right edge instead and starts
    // at 1024 - 30 = 994. The enlarged screen has its corner at the top left, where 29 hits and 30
    // misses.
    struct Case {
        const char* what;
        int leftInfo;
        std::uint32_t mode;
        int x, y;
        std::uint32_t screen;  // after the click
        bool multiPeriod;
    } cases[] = {
        {"main chart corner", 0, 0x20301, 618, 0, cm::kMultiFxt, false},
        {"its lower left", 0, 0x20301, 618, 29, cm::kMultiFxt, false},
        {"left of it", 0, 0x20301, 617, 5, cm::kKLine, false},
        {"below it", 0, 0x20301, 630, 30, cm::kKLine, false},
        {"intraday", 0, 0x10301, 630, 5, cm::kMultiZst, false},
        {"K-line corner", 0, 0x20301, 20, 5, cm::kMultiFxt, true},
        {"no K-line corner in 分时走势", 0, 0x10301, 20, 5, cm::kIntraday, false},
        {"LeftHQInfo: the view's corner", 1, 0x20301, 994, 5, cm::kMultiFxt, false},
        {"LeftHQInfo: the chart's own right edge is the view's", 1, 0x20301, 993, 5, cm::kKLine, false},
        {"enlarged screen", 0, 0x60001, 29, 29, cm::kKLine, false},
        {"enlarged screen, outside", 0, 0x60001, 30, 5, cm::kBigMmp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_LeftHQInfo = c.leftInfo;
        CComView* v = Open();
        v->SetMode(c.mode);
        Clear(v);
        Post(v, WM_LBUTTONDOWN, MK_LBUTTON, Pt(c.x, c.y));
        EXPECT_EQ(v->screen, c.screen);
        EXPECT_EQ(v->multiPeriod != 0, c.multiPeriod);
        // The mask keeps the screen part of the mode, for example 0x20000 out of 0x20301. If the
        // click left the screen as it was, it missed the corner and must have gone on to the unit
        // in slot 0.
        if (v->screen == (c.mode & 0xFF0000)) EXPECT_EQ(Got(v, 0, WM_LBUTTONDOWN).size(), 1u);
        Close(v);
    }
}

TEST_F(ComInputTest, TheRightButtonShowsTheMenuOfTheLowerPanelOrTheEnlargedList) {
    struct Case {
        const char* what;
        std::uint32_t mode;
        int x, y;
        const char* firstItem;  // null: the unit gets the release
        int slot;
    } cases[] = {
        {"lower panel 细: sub-menu 9", 0x20301, 900, 500, "放大", 2},
        {"lower panel 盘", 0x20401, 900, 500, "放大", 2},
        {"lower panel 势: sub-menu 8", 0x20501, 900, 500, "分时成交明细", 2},
        {"enlarged list: sub-menu 10", 0x60001, 300, 300, "向前翻页", 0},
        {"the chart takes its own", 0x20301, 300, 300, nullptr, 0},
        {"the quote panel", 0x20301, 900, 100, nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the menu records of the previous row, so that the count of one below belongs to
        // this row.
        plat::modal::Reset();
        CComView* v = Open();
        v->SetMode(c.mode);
        Clear(v);
        mainFrame->received.clear();
        // The answer has to be set before the click, because the menu runs modally while the
        // message is being handled. 6002 stands for a chosen item and 0 for no choice.
        plat::modal::Answer(c.firstItem ? 6002 : 0);
        Post(v, WM_RBUTTONUP, 0, Pt(c.x, c.y));
        const auto records = plat::modal::Records();
        if (!c.firstItem) {
            EXPECT_TRUE(records.empty());
            EXPECT_EQ(Got(v, c.slot, WM_RBUTTONUP).size(), 1u);
        } else {
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].kind, plat::ModalKind::PopupMenu);
            // Compares the beginning of the recorded text, so the check rests on the first item
            // and not on the rest of the menu.
            EXPECT_EQ(records[0].text.substr(0, std::string(c.firstItem).size()), c.firstItem);
            EXPECT_TRUE(Got(v, c.slot, WM_RBUTTONUP).empty());
            if (std::string(c.firstItem) == "向前翻页") {
                // Its commands go to the main window.
                ASSERT_EQ(mainFrame->Of(WM_COMMAND).size(), 1u);
                // The low word of wParam carries the command id, so the mask removes whatever the
                // high word holds.
                EXPECT_EQ(mainFrame->Of(WM_COMMAND)[0].wParam & 0xFFFF, 6002u);
            }
        }
        Close(v);
    }
    // The small intraday chart drops its menu state and repaints first.
    CComView* v = Open();
    v->SetMode(0x20601);
    plat::modal::Answer(0);
    Post(v, WM_RBUTTONUP, 0, Pt(900, 500));
    EXPECT_EQ(At(v, 2)->contextMenuNotices, 1);
}

TEST_F(ComInputTest, TheWheelPagesAndDoubleClicksEnlarge) {
    CComView* v = Open();
    const int before = v->currentStock;
    // The wheel delta sits in the high word of wParam. Casting -120 to unsigned before the shift
    // avoids shifting a negative number and gives 0xFF880000. One notch down moves to the next
    // stock, one notch up goes back.
    Post(v, WM_MOUSEWHEEL, static_cast<WPARAM>(static_cast<std::uint32_t>(-120) << 16), Pt(300, 300));
    // Paging by wheel is checked after the queue has been pumped, whereas the key tests read the
    // result straight after Post.
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(v->currentStock, before + 1);
    Post(v, WM_MOUSEWHEEL, static_cast<WPARAM>(120u << 16), Pt(300, 300));
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(v->currentStock, before);
    // A double-click on the lower panel enlarges it; on the chart the chart gets it.
    Post(v, WM_LBUTTONDBLCLK, 0, Pt(300, 300));
    EXPECT_EQ(v->screen, cm::kKLine);
    EXPECT_EQ(Got(v, 0, WM_LBUTTONDBLCLK).size(), 1u);
    Post(v, WM_LBUTTONDBLCLK, 0, Pt(900, 500));
    EXPECT_EQ(v->mode, 0x50001u);
}

// ---- Commands ---------------------------------------------------------------------------------

TEST_F(ComInputTest, TheQuotePanelIsShownAndHidden) {
    CComView* v = Open();
    ASSERT_EQ(RectOf(v, 0), (R{17, 0, 648, 750}));
    Clear(v);
    Command(v, com_cmd2::kToggleQuote);
    EXPECT_EQ(v->hidden[1], 1);
    EXPECT_FALSE(v->quoteShown);
    // The chart grows from 648 to the full 1024, so it takes over the level-2 column as well as
    // the quote column.
    EXPECT_EQ(RectOf(v, 0), (R{17, 0, 1024, 750}));
    EXPECT_TRUE(RectOf(v, 1).IsEmpty());
    ASSERT_FALSE(Got(v, 0, UNIT_PAINT).empty());
    EXPECT_EQ(Got(v, 0, UNIT_PAINT).front().wParam, 0u);  // laid out with repaint mode 0
    Command(v, com_cmd2::kToggleQuote);
    EXPECT_EQ(v->hidden[1], 0);
    EXPECT_EQ(RectOf(v, 0), (R{17, 0, 648, 750}));
}

TEST_F(ComInputTest, TheLevelTwoFaceCommandsRebuildTheQuotePanel) {
    CComView* v = Open();
    v->SetMode(0x10301);
    ASSERT_EQ(v->unitTypes[1], ut::kLowHq);
    Command(v, com_cmd2::kZstLevel2Face);
    // The intraday and K-line screens have separate options for this face. Turning one off
    // replaces the level-2 panel in slot 1 with the plain quote panel, and in the intraday screen
    // it also empties slot 3.
    EXPECT_EQ(g_ZSTLevel2Face, 0);
    EXPECT_EQ(v->unitTypes[1], ut::kHq);
    EXPECT_TRUE(RectOf(v, 3).IsEmpty());
    Command(v, com_cmd2::kZstLevel2Face);
    EXPECT_EQ(v->unitTypes[1], ut::kLowHq);
    v->SetMode(0x20301);
    Command(v, com_cmd2::kFxtLevel2Face);
    EXPECT_EQ(g_FXTLevel2Face, 0);
    EXPECT_EQ(v->unitTypes[1], ut::kHq);
    plat::CmdUI ui(com_cmd2::kFxtLevel2Face);
    v->UpdateCommandUI(ui);
    EXPECT_EQ(ui.Check(), 0);
    // An index has no level-2 face: the option flips, the panel stays.
    CComView* w = Open(szIndex);
    Command(w, com_cmd2::kFxtLevel2Face);
    // The option is global, not per view: the first view left it at 0, so the command in the
    // second view turns it back to 1.
    EXPECT_EQ(g_FXTLevel2Face, 1);
    EXPECT_EQ(w->unitTypes[1], ut::kHq);
}

TEST_F(ComInputTest, TickByTickPriorityTurnsTicksIntoTickByTickOnly) {
    g_Tick2Priority = 0;
    CComView* v = Open();
    ASSERT_EQ(v->mode, 0x20101u);
    Command(v, com_cmd2::kTick2Priority);
    EXPECT_EQ(g_Tick2Priority, 1);
    // The switch works in one direction. Turning the priority on moves the lower panel from
    // 0x20101 to 0x20301, but turning it off resets the option alone.
    EXPECT_EQ(v->mode, 0x20301u);
    Command(v, com_cmd2::kTick2Priority);
    EXPECT_EQ(g_Tick2Priority, 0);
    EXPECT_EQ(v->mode, 0x20301u);  // 细 stays
}

TEST_F(ComInputTest, TheLowerPanelTabsStopAtTheTable) {
    CComView* v = Open();
    v->SetMode(0x10301);
    // Tab ids count up from 23277 for tab 0, so tab 8 is 23277 + 8 = 23285.
    v->SendMessage(WM_COMMAND, 23285, 0);  // tab 8: 资金统计
    EXPECT_EQ(v->mode, 0x10C01u);
    v->SendMessage(WM_COMMAND, 23286, 0);  // tab 9 has no panel: nothing changes
    EXPECT_EQ(v->mode, 0x10C01u);
    v->SetMode(0x30001);
    v->SendMessage(WM_COMMAND, 23277, 0);  // only in the chart screens
    EXPECT_EQ(v->mode, 0x30001u);
}

TEST_F(ComInputTest, TheScreenItemsAreCheckedByScreenVariantAndTickChart) {
    CComView* v = Open();
    // The mode alone does not decide the item: four rows share 0x10301, and the variant or the
    // tick chart flag moves the check mark from 4331 to 4336, 4337 or 4338.
    struct Case {
        std::uint32_t mode;
        int variant, tick;
        UINT checked;
    } cases[] = {
        {0x20301, 0, 0, 4330}, {0x10301, 0, 0, 4331}, {0x30001, 0, 0, 4332}, {0x40001, 0, 0, 4333},
        {0x50001, 0, 0, 4334}, {0x60001, 0, 0, 4335}, {0x10301, 2, 0, 4336}, {0x10301, 3, 0, 4337},
        {0x10301, 0, 1, 4338},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checked);
        v->SetMode(c.mode);
        v->intradayVariant = c.variant;
        g_TickChartOn = c.tick;
        // Goes through all nine ids for each row, so an item that wrongly keeps its check mark
        // next to the right one fails the test too.
        for (UINT id = 4330; id <= 4338; ++id) {
            plat::CmdUI ui(id);
            v->UpdateCommandUI(ui);
            EXPECT_EQ(ui.Check(), id == c.checked ? 1 : 0) << id;
        }
    }
}

TEST_F(ComInputTest, ChartCommandsReachTheChartOfTheirScreen) {
    CComView* v = Open();
    v->SetMode(0x10301);
    // Plays the part of a chart that changes its style when told to switch the intraday mode. The
    // view must read unitStyle back after sending the message, which is how intradayVariant
    // becomes 2 below.
    At(v, 0)->answer = [v](UINT m, UINT, int) -> std::optional<int> {
        if (m == UNIT_INTRADAY_MODE) v->units.units[0]->unitStyle = 2;
        return std::nullopt;
    };
    Command(v, com_cmd2::kIntradayMode);
    EXPECT_EQ(Got(v, 0, UNIT_INTRADAY_MODE).size(), 1u);
    EXPECT_EQ(v->intradayVariant, 2);
    Command(v, com_cmd2::kAuction);
    // The auction command has two effects: it stores the option in a global and tells the chart
    // about the change with a message of its own.
    EXPECT_EQ(g_AutoShowAution, 1);
    EXPECT_EQ(Got(v, 0, UNIT_AUCTION_CHANGED).size(), 1u);
    Command(v, 34056);
    EXPECT_EQ(Got(v, 0, WM_COMMAND), (Msgs{{WM_COMMAND, 34056, 0}}));
    v->SendMessage(com_cmd2::kUnitsScroll, 7, 3);
    // The message id itself serves as the broadcast, and these slots receive it with both
    // parameters unchanged.
    for (int s : {0, 1, 2, 7}) EXPECT_EQ(Got(v, s, com_cmd2::kUnitsScroll), (Msgs{{com_cmd2::kUnitsScroll, 7, 3}})) << s;
    // In 技术分析 the intraday commands do nothing to the K-line chart.
    v->SetMode(0x20301);
    Clear(v);
    Command(v, com_cmd2::kIntradayMode);
    Command(v, 34057);
    EXPECT_TRUE(Got(v, 0, UNIT_INTRADAY_MODE).empty());
    EXPECT_TRUE(Got(v, 0, WM_COMMAND).empty());
    // The K-line display option toggles and is checked.
    Command(v, com_cmd2::kKLineOption);
    EXPECT_TRUE(At(v, 0)->displayOption);
    plat::CmdUI ui(com_cmd2::kKLineOption);
    v->UpdateCommandUI(ui);
    EXPECT_EQ(ui.Check(), 1);
    v->SetKLinePaneIndicator("MACD", 2);
    EXPECT_EQ(At(v, 0)->paneIndicators, (std::vector<std::pair<std::string, int>>{{"MACD", 2}}));
}

TEST_F(ComInputTest, TheMultiScreenCommandsAreCheckedAndEnabledByScreen) {
    CComView* v = Open();
    // Builds a fresh CmdUI for each query, so the enabled and checked state of one item cannot
    // colour the next.
    auto state = [&](UINT id) {
        plat::CmdUI ui(id);
        v->UpdateCommandUI(ui);
        return std::make_pair(ui.Enabled(), ui.Check());
    };
    EXPECT_EQ(state(com_cmd2::kMultiStock), std::make_pair(true, 0));
    EXPECT_EQ(state(com_cmd2::kMultiPeriod), std::make_pair(true, 0));
    Command(v, com_cmd2::kMultiPeriod);
    // Both multi layouts count as a multi screen, so the multi-stock item is checked here too, but
    // it is disabled while the cells show periods of one stock.
    EXPECT_EQ(state(com_cmd2::kMultiStock), std::make_pair(false, 1));
    EXPECT_EQ(state(com_cmd2::kMultiPeriod), std::make_pair(true, 1));
    v->SetMode(0x10301);
    // Clears the flag by hand, so that the query below depends on the intraday screen and not on
    // the multi-period layout opened before.
    v->multiPeriod = FALSE;
    EXPECT_FALSE(state(com_cmd2::kMultiPeriod).first);
    Command(v, com_cmd2::kMultiStock);
    EXPECT_EQ(v->screen, cm::kMultiZst);
    EXPECT_EQ(state(com_cmd2::kMultiStock), std::make_pair(true, 1));
}

TEST_F(ComInputTest, UnitNoticesAreHandedToTheirSlots) {
    CComView* v = Open();
    Clear(v);
    v->SendMessage(UM_UNIT_NOTIFY, 1, 540);
    // The notice's lParam, 540, arrives at the unit as wParam.
    EXPECT_EQ(Got(v, 2, UNIT_CURSOR_MOVED), (Msgs{{UNIT_CURSOR_MOVED, 540, 0}}));
    v->SendMessage(UM_UNIT_NOTIFY, 2, 7);
    EXPECT_EQ(Got(v, 1, UNIT_CURSOR_MOVED2).size(), 1u);
    EXPECT_EQ(Got(v, 2, UNIT_CURSOR_MOVED2).size(), 1u);
    v->SendMessage(UM_UNIT_NOTIFY, 5, 0);
    EXPECT_EQ(Got(v, 4, 5116).size(), 1u);
    g_FollowAreaLocked = 1;  // 锁定随动分析区
    v->SendMessage(UM_UNIT_NOTIFY, 5, 0);
    v->SendMessage(UM_UNIT_NOTIFY, 6, 0);
    // The log is not cleared in between, so a count still at one shows that the second notice was
    // held back by the lock. Notice 3 goes to slot 6 and gets through while the lock is on.
    EXPECT_EQ(Got(v, 4, 5116).size(), 1u);
    EXPECT_TRUE(Got(v, 4, 5324).empty());
    v->SendMessage(UM_UNIT_NOTIFY, 3, 0);
    EXPECT_EQ(Got(v, 6, 5114).size(), 1u);
    // The chart's history date reaches the two lower panels.
    v->SendMessage(UM_SET_UNITS_HISDATE, 20120301, 0);
    for (int s : {1, 2}) {
        EXPECT_EQ(Got(v, s, UNIT_SET_HISDATE), (Msgs{{UNIT_SET_HISDATE, 20120301, 0}})) << s;
        // The date is followed by a paint request with wParam 1. Without it the panels would hold
        // the new date but have no request to redraw.
        EXPECT_EQ(Got(v, s, UNIT_PAINT).back().wParam, 1u);
    }
    EXPECT_TRUE(Got(v, 0, UNIT_SET_HISDATE).empty());
}

// ---- Timers -----------------------------------------------------------------------------------

TEST_F(ComInputTest, TheAutoPageTimerPagesOnlyForTheActiveViewOfANormalRun) {
    // The first row meets all the conditions and each further row breaks exactly one, so a failing
    // row points to the condition that was not respected.
    struct Case {
        const char* what;
        int autoPage;
        bool valid, current, downloading;
        bool pages;
    } cases[] = {
        {"all four", 1, true, true, false, true},   {"no auto page", 0, true, true, false, false},
        {"not running normally", 1, false, true, false, false}, {"another view is active", 1, true, false, false, false},
        {"a download runs", 1, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CComView* v = Open();
        v->autoPage = c.autoPage;
        GetViewServices().isCurrentViewValid = [&] { return c.valid ? 1 : 0; };
        registry.current = c.current ? v : nullptr;
        g_Downloading = c.downloading ? 1 : 0;
        const int before = v->currentStock;
        // The timer message is sent directly, so the result does not depend on the clock or on a
        // timer having been started.
        v->SendMessage(WM_TIMER, view_timers::kAutoPage, 0);
        EXPECT_EQ(v->currentStock != before, c.pages);
        g_Downloading = 0;
        Close(v);
    }
}

TEST_F(ComInputTest, ViewTimersReachTheirUnits) {
    CComView* v = Open();
    v->SetMode(0x10301);
    Clear(v);
    v->SendMessage(WM_TIMER, view_timers::kUnits1500, 0);
    // The units get the view's timer id unchanged as wParam. Slot 5 is not part of this check.
    for (int s : {0, 1, 2, 3, 4, 6, 7}) EXPECT_EQ(Got(v, s, WM_TIMER), (Msgs{{WM_TIMER, 4372, 0}})) << s;
    Clear(v);
    v->SendMessage(WM_TIMER, view_timers::kIntraday1s, 0);
    EXPECT_EQ(Got(v, 0, WM_TIMER).size(), 1u);
    EXPECT_TRUE(Got(v, 1, WM_TIMER).empty());
    v->SendMessage(WM_TIMER, view_timers::kInfoHost, 0);
    EXPECT_EQ(Got(v, 0, WM_TIMER).size(), 1u);  // no information host
    GetViewServices().infoHostOn = [] { return true; };
    v->SendMessage(WM_TIMER, view_timers::kInfoHost, 0);
    // The count goes on from the one-second timer above, as the log was not cleared: the first
    // information host timer added nothing, and the second, with the host on, makes it two.
    EXPECT_EQ(Got(v, 0, WM_TIMER).size(), 2u);
    // In 技术分析 neither reaches the chart.
    v->SetMode(0x20301);
    // The information host stays switched on from above, so it is the K-line screen that keeps the
    // timer from the chart.
    Clear(v);
    v->SendMessage(WM_TIMER, view_timers::kIntraday1s, 0);
    v->SendMessage(WM_TIMER, view_timers::kInfoHost, 0);
    EXPECT_TRUE(Got(v, 0, WM_TIMER).empty());
    // The related-quote page refreshes while its view is active and shown.
    v->ToggleExtArea();
    ASSERT_EQ(v->unitTypes[6], ut::kGlhq);
    Clear(v);
    v->SendMessage(WM_TIMER, view_timers::kRelated, 0);
    EXPECT_EQ(Got(v, 6, WM_TIMER), (Msgs{{WM_TIMER, 30583, 0}}));
    // With no active view the refresh stops, although the page is still shown, so the count stays
    // at one.
    registry.current = nullptr;
    v->SendMessage(WM_TIMER, view_timers::kRelated, 0);
    EXPECT_EQ(Got(v, 6, WM_TIMER).size(), 1u);
}

}  // namespace
