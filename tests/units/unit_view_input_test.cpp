// The view base's keys, timers, tooltips, embedded browser, the support
// operations of the watched quotes and printing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "controls/controls_fixture.h"
#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/tooltips.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "info/browser_keys.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "platform/webview.h"
#include "support/testutil.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/views/view_print.h"
#include "views_fixture.h"

using namespace viewtest;
namespace ut = unit_types;
namespace idx = unittest::idx;

namespace {

// Fixture for the tests of keys, timers, tooltips, browser and printing. The tests drive a view
// through posted messages and then read what the view, its placeholder units and the registry have
// recorded.
class UnitViewInputTest : public ViewsTest {
protected:
    // Gives the wParam of each WM_COMMAND the view has seen, in order of arrival. The tests pump
    // the event loop first, so commands still in the queue are counted too.
    std::vector<WPARAM> Commands(TestUnitView* v) {
        std::vector<WPARAM> out;
        for (const Received& r : v->SeenOf(WM_COMMAND)) out.push_back(r.wParam);
        return out;
    }
};

// ---- Keys ----------------------------------------------------------------------------------

TEST_F(UnitViewInputTest, F8GoesToTheKLineChartElseSwitchesBetweenIntradayAndFlashChart) {
    // kline tells whether the unit itself must receive F8; switches lists the screen switches the
    // registry must have recorded after the key.
    struct Case {
        int type;
        bool kline;
        std::vector<std::pair<int, int>> switches;
    };
    // The K-line unit gets the key and nothing is switched; the two intraday types switch to
    // different screens, 508 and 501; a quote unit has neither effect.
    const Case cases[] = {
        {ut::kFxt, true, {}},
        {ut::kZst, false, {{2, 508}}},
        {ut::kTickZst, false, {{2, 501}}},
        {ut::kHq, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The registry outlives the round, so switches left from the previous type would be
        // counted again.
        registry.switches.clear();
        TestUnitView* v = OpenView();
        PlaceholderUnit* u = v->Put(0, c.type);
        Post(v, WM_KEYDOWN, VK_F8);
        EXPECT_EQ(u->ReceivedOf(WM_KEYDOWN), c.kline ? (Msgs{{WM_KEYDOWN, VK_F8, 0}}) : Msgs{});
        EXPECT_EQ(registry.switches, c.switches);
    }
}

// Each key gives one command, in the order typed: Backspace 34020, Shift+Backspace 34021, Alt+0
// 4879, Alt+3 4872, Ctrl+Z 32795 and Ctrl+V 33097. Shift and Ctrl go in as their own key-down and
// key-up around the keys they modify.
TEST_F(UnitViewInputTest, BackspaceAltDigitsMinusAndCtrlKeysBecomeCommands) {
    TestUnitView* v = OpenView();
    v->Put(0, ut::kZst);
    Post(v, WM_KEYDOWN, VK_BACK);
    Post(v, WM_KEYDOWN, VK_SHIFT);
    Post(v, WM_KEYDOWN, VK_BACK);
    Post(v, WM_KEYUP, VK_SHIFT);
    Post(v, WM_SYSKEYDOWN, '0');
    Post(v, WM_SYSKEYDOWN, '3');
    Post(v, WM_KEYDOWN, VK_CONTROL);
    Post(v, WM_KEYDOWN, 'Z');
    Post(v, WM_KEYDOWN, 'V');
    Post(v, WM_KEYUP, VK_CONTROL);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(Commands(v), (std::vector<WPARAM>{34020, 34021, 4879, 4872, 32795, 33097}));

    // The same Alt digits depend on the unit type: with a kTickZst unit Alt+0 gives 34512, not the
    // 4879 of a kZst unit.
    TestUnitView* flash = OpenView();
    flash->Put(0, ut::kTickZst);
    Post(flash, WM_SYSKEYDOWN, '0');
    Post(flash, WM_SYSKEYDOWN, '1');
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(Commands(flash), (std::vector<WPARAM>{34512, 34503}));

    // A quote unit has no Alt digit commands, so the key must leave no command at all.
    TestUnitView* other = OpenView();
    other->Put(0, ut::kHq);
    Post(other, WM_SYSKEYDOWN, '0');
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(Commands(other).empty());
}

// The minus key asks before switching automatic paging on. A cancelled question leaves the flag at
// 0 and tells no unit; an accepted one sets it to 1 and sends command 115 to the grids that pass
// the check.
TEST_F(UnitViewInputTest, MinusTogglesAutoPageAfterTheQuestion) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* g1 = v->Put(0, ut::kHqGrid);
    PlaceholderUnit* g2 = v->Put(1, ut::kHqGrid);
    // Slot 1 fails the view's check, so the second grid stays without a command although its type
    // is the same as the first one's.
    v->refused = {1};
    // One answer is queued for two questions: the first is cancelled, and the second gets the
    // fixture's usual OK.
    answers = {IDCANCEL};
    Post(v, WM_CHAR, '-');
    EXPECT_EQ(v->autoPage, 0);
    EXPECT_TRUE(g1->ReceivedOf(WM_COMMAND).empty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "您确认自动换页吗?(换页间隔:8秒)");
    Post(v, WM_CHAR, '-');
    EXPECT_EQ(v->autoPage, 1);
    EXPECT_EQ(g1->ReceivedOf(WM_COMMAND), (Msgs{{WM_COMMAND, 115, 0}}));
    EXPECT_TRUE(g2->ReceivedOf(WM_COMMAND).empty());
    Post(v, WM_CHAR, '-');  // switching off asks nothing
    EXPECT_EQ(v->autoPage, 0);
    EXPECT_EQ(boxes.size(), 2u);
    // Two commands for three key presses: one for switching on, one for switching off, none for
    // the cancelled attempt.
    EXPECT_EQ(g1->ReceivedOf(WM_COMMAND).size(), 2u);
}

// Three page messages go to overlapping sets of unit types. Slots 0 to 3 get all of them, the
// kRmReport unit in slot 4 gets 0xFED as well, and the kGlhq unit in slot 5 gets 0xFF1 as well.
TEST_F(UnitViewInputTest, PageMessagesReachTheGridAndPageUnitsThatPassTheCheck) {
    TestUnitView* v = OpenView();
    const int types[] = {ut::kHqGrid, ut::kGpPage, ut::kHyPage, 47, ut::kRmReport, ut::kGlhq, ut::kHq, ut::kHqGrid};
    for (int i = 0; i < 8; ++i) v->Put(i, types[i]);
    // Slot 7 holds the same type as slot 0, so its absence from the results can come only from the
    // refused check.
    v->refused = {7};
    // Lists the slots that have received message m at least once. Each message number is posted
    // once in this test, so the records need no clearing in between.
    auto who = [&](UINT m) {
        std::vector<int> got;
        for (int i = 0; i < 8; ++i)
            if (!v->At(i)->ReceivedOf(m).empty()) got.push_back(i);
        return got;
    };
    Post(v, 0xFF0, 4, 5);
    EXPECT_EQ(who(0xFF0), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(v->At(0)->ReceivedOf(0xFF0), (Msgs{{0xFF0, 4, 5}}));
    Post(v, 0xFED, 0, 0);
    EXPECT_EQ(who(0xFED), (std::vector<int>{0, 1, 2, 3, 4}));
    Post(v, 0xFF1, 0, 0);
    EXPECT_EQ(who(0xFF1), (std::vector<int>{0, 1, 2, 3, 5}));
    // The checks of all three messages are collected here, and each must have been made with 21 as
    // its second value.
    for (const auto& c : v->checks) EXPECT_EQ(c.second, 21);
}

// Backspace posted to the browser window becomes command 34020 in a view of kind 0 but is left to
// the page in a view of kind 1. The tracking of browser keys tells the view which window the key
// belongs to.
TEST_F(UnitViewInputTest, KeysOfTheBrowserWindowGoOnInACustomLayoutView) {
    for (int kind : {1, 0}) {
        SCOPED_TRACE(kind);
        TestUnitView* v = OpenView(kind);
        v->Put(0, ut::kZst);
        plat::WebView browser;
        ASSERT_TRUE(browser.Create(v, plat::Rect{0, 0, 100, 50}, 363));
        TrackBrowserKeys(browser);
        // A key typed into the page marks the page's window.
        browser.SetFocus();
        // The simulated key goes to the focused window, which is why the browser takes the focus
        // first. The key must leave the browser's handle in g_LastBrowserKeyWnd, on which the next
        // step builds.
        plat::input::KeyPress('A');
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(g_LastBrowserKeyWnd, browser.hwnd());
        Post(&browser, WM_KEYDOWN, VK_BACK);
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(Commands(v), kind == 1 ? std::vector<WPARAM>{} : std::vector<WPARAM>{34020});
        browser.DestroyWindow();
    }
    // The start-up switch leaves them alone in the fixed screens too.
    g_WebPageKeySwitch = 1;
    // This is the kind of view that turned Backspace into 34020 above, so an empty command list
    // now shows the effect of the switch.
    TestUnitView* v = OpenView(0);
    plat::Window child;
    ASSERT_TRUE(child.Create("QOVA_Child", "", WS_CHILD | WS_VISIBLE, plat::Rect{0, 0, 10, 10}, v));
    // An ordinary child window takes the browser's place here: its handle is written straight into
    // the global, without a page or a typed key.
    g_LastBrowserKeyWnd = child.hwnd();
    Post(&child, WM_KEYDOWN, VK_BACK);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(Commands(v).empty());
}

// One mouse move over the view is relayed as WM_USER + 7 to the tooltips of its units. How many
// tooltips of a unit count depends on its type: two for the intraday unit, one for the K-line
// unit, none for kFjb.
TEST_F(UnitViewInputTest, OtherMessagesAreRelayedToTheUnitsTooltips) {
    TestUnitView* v = OpenView();
    struct Tip : plat::Window {
        int relayed = 0;
        LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
            if (m == WM_USER + 7) ++relayed;
            return plat::Window::WindowProc(m, wp, lp);
        }
    };
    Tip tips[4];
    for (Tip& t : tips) ASSERT_TRUE(t.Create("QOVA_Tip", "", WS_POPUP, plat::Rect{0, 0, 5, 5}, nullptr));
    PlaceholderUnit* z = v->Put(0, ut::kZst);
    z->tooltips = {&tips[0], &tips[1]};
    PlaceholderUnit* fjb = v->Put(1, ut::kFjb);  // a type without tooltips
    fjb->tooltips = {&tips[2]};
    PlaceholderUnit* k = v->Put(2, ut::kFxt);
    // tips[2] belongs to the kFjb unit and is also the second tooltip here, so its count of 0
    // covers both rules at once.
    k->tooltips = {&tips[3], &tips[2]};  // one counts for a K-line unit
    Post(v, WM_MOUSEMOVE, 0, MAKELONG(10, 10));
    EXPECT_EQ(tips[0].relayed, 1);
    EXPECT_EQ(tips[1].relayed, 1);
    EXPECT_EQ(tips[2].relayed, 0);
    EXPECT_EQ(tips[3].relayed, 1);
}

// ---- Timers, the tooltip manager, the browser --------------------------------------------

TEST_F(UnitViewInputTest, InitialUpdateStartsTheViewTimersAtTheirPeriods) {
    plat::EventLoop& loop = plat::EventLoop::Get();
    for (int net : {0, 1}) {
        SCOPED_TRACE(net);
        // Under virtual time the 50 seconds pass at once and each timer fires at an exact
        // millisecond, which allows the periods to be compared for equality.
        loop.UseVirtualTime(1'330'000'000'000);
        g_NetCondition = net;
        // Both settings must be in place before the view opens, because its timers start during
        // the initial update. The 9 seconds turn up below as 9000 ms in two timers.
        g_AutoPageTime = 9;
        const std::int64_t start = plat::NowMs();
        TestUnitView* v = OpenView();
        EXPECT_EQ(v->initialised, 1);
        // Just long enough for the slowest timer, kInfoHost, to fire once at 50000 ms.
        loop.AdvanceTime(50000);
        // Time from opening the view to the first firing of a timer. A timer that has not fired
        // gives -1 and so fails its comparison.
        auto first = [&](UINT_PTR id) -> std::int64_t {
            for (const auto& f : v->fired)
                if (f.id == id) return f.atMs - start;
            return -1;
        };
        namespace vt = view_timers;
        EXPECT_EQ(first(vt::kRefresh), net == 0 ? 10000 : 6000);
        EXPECT_EQ(first(vt::kAutoPageUnits), 9000);
        EXPECT_EQ(first(vt::kUnits3s), 3000);
        EXPECT_EQ(first(vt::kUnits5s), 5000);
        EXPECT_EQ(first(vt::kUnits1s), 1000);
        EXPECT_EQ(first(vt::kUnits25s), 25000);
        EXPECT_EQ(first(vt::kUnits1500), 1500);
        EXPECT_EQ(first(vt::kAutoPage), 9000);
        EXPECT_EQ(first(vt::kWatchedMain), net == 0 ? 3000 : 1200);
        EXPECT_EQ(first(vt::kWatchedExt), 6000);
        EXPECT_EQ(first(vt::kInfoHost), 50000);
        EXPECT_EQ(first(vt::kIntraday1s), 1000);
        EXPECT_EQ(first(vt::kRanking), 6000);
        EXPECT_EQ(first(vt::kRelated), 12000);
        loop.UseRealTime();
    }
}

TEST_F(UnitViewInputTest, TheViewIsAToolOfTheTooltipManager) {
    plat::Window owner;
    ASSERT_TRUE(owner.CreateEx(0, "QOVA_Owner", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    ToolTipManager manager(&owner);
    ASSERT_TRUE(manager.Create());
    // The manager has to be known before the view opens, since the view registers itself as a tool
    // while opening.
    g_pToolTipManager = &manager;
    TestUnitView* v = OpenView();
    plat::ToolInfo ti;
    ti.hwnd = v->hwnd();
    ti.uId = reinterpret_cast<UINT_PTR>(v->hwnd());  // id 0 without a rectangle: the whole window
    EXPECT_TRUE(manager.Tip().GetToolInfo(ti));
    EXPECT_EQ(ti.text, "");
    // The manager is a local object, so the global pointer must not outlive this test.
    g_pToolTipManager = nullptr;
}

// The frame's hook decides which links are internal, and a link it claims makes Navigate return
// false. Events are sunk for control 363 but not for 364, so the same tree link goes through in
// the second browser.
TEST_F(UnitViewInputTest, InternalLinksOfTheBrowserAreCancelled) {
    TestUnitView* v = OpenView();
    std::vector<std::string> asked;
    GetFrameHooks().isTreeIdUrl = [&](const std::string& url) {
        asked.push_back(url);
        return url.rfind("tree://", 0) == 0 ? 1 : 0;
    };
    plat::WebView browser, other;
    ASSERT_TRUE(browser.Create(v, plat::Rect{0, 0, 100, 50}, 363));
    ASSERT_TRUE(other.Create(v, plat::Rect{0, 50, 100, 100}, 364));
    v->SinkBrowserEvents(browser);
    v->SinkBrowserEvents(other);  // not the browser control: not sunk
    EXPECT_FALSE(browser.Navigate("tree://F10"));
    EXPECT_TRUE(browser.Navigate("http://www.example.com/"));
    EXPECT_TRUE(other.Navigate("tree://F10"));
    // 607 characters long: the hook is shown the first 500, which still hold the prefix, so the
    // link is cancelled all the same.
    const std::string longUrl = "tree://" + std::string(600, 'a');
    EXPECT_FALSE(browser.Navigate(longUrl));
    // Three questions for four navigations: the browser that was not sunk never asked the hook.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[2], longUrl.substr(0, 500));
    browser.DestroyWindow();
    other.DestroyWindow();
}

// ---- Support of the watched quotes -------------------------------------------------------

TEST_F(UnitViewInputTest, OverlayRowsOfAnIntradayUnit) {
    TestUnitView* v = OpenView();
    PlaceholderUnit* z = v->Put(0, ut::kZst);
    PlaceholderUnit* k = v->Put(1, ut::kFxt);
    // Two shares of the main host alternate with two instruments of the extended host, so each
    // call has to pick out its own two and keep their order.
    z->overlays = {Record(idx::kPuFa), Record(idx::kTencent), Record(idx::kPingAn), Record(idx::kCopper)};
    k->overlays = z->overlays;
    std::uint8_t rows[50 * 10] = {};
    int n = 0;
    // FALSE collects main host rows of 7 bytes: the market byte, then the six characters of the
    // code.
    v->CollectOverlayRows(0, rows, &n, FALSE);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rows), 7), std::string("\x01" "600000", 7));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rows + 7), 7), std::string("\x00" "000001", 7));
    n = 0;
    std::memset(rows, 0, sizeof rows);
    // TRUE collects extended host rows of 10 bytes: the market byte, then the code filled up with
    // zeros. The second row therefore begins at byte 10.
    v->CollectOverlayRows(0, rows, &n, TRUE);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rows), 10), std::string("\x1f" "00700\0\0\0\0", 10));
    EXPECT_EQ(rows[10], 24);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rows + 11), 6), "CU1206");
    // Only intraday units; the count stops at 50.
    n = 0;
    v->CollectOverlayRows(1, rows, &n, FALSE);
    EXPECT_EQ(n, 0);
    // The count goes on from the caller's value: with 49 rows already there, one of the two shares
    // still fits and the other is dropped.
    n = 49;
    v->CollectOverlayRows(0, rows, &n, FALSE);
    EXPECT_EQ(n, 50);
}

// Fixture whose reference data relates a warrant to several instruments, of which one is the share
// to be found.
class WarrantTest : public UnitViewInputTest {
protected:
    // The hook is set before the base set-up runs, so that reference data created there already
    // comes from these rows.
    void SetUp() override {
        GetCoreHooks().createReferenceData = [](StockDataManager&) {
            // Builds a zero-filled row of 47 bytes with the market in byte 0 and the code from
            // byte 2 on.
            auto row = [](int market, const char* code) {
                std::string b(47, '\0');
                b[0] = static_cast<char>(market);
                std::memcpy(&b[2], code, std::strlen(code));
                return b;
            };
            return std::unique_ptr<ReferenceData>(new storetest::RelationsData(
                {row(1, "580001"), row(1, "510050"), row(31, "00700"), row(1, "600000"), row(0, "000001")}));
        };
        UnitViewInputTest::SetUp();
    }
};

// The rows are taken in their order: 580001, 510050 and the market 31 entry are passed over,
// 600000 is the first to qualify, and 000001 after it is no longer added.
TEST_F(WarrantTest, TheFirstRelatedOrdinaryShareOfAWarrant) {
    TestUnitView* v = OpenView();
    std::uint8_t rows[50 * 7] = {};
    int n = 0;
    v->AddWarrantUnderlying(idx::kWarrant, rows, &n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rows), 7), std::string("\x01" "600000", 7));
    n = 0;
    v->AddWarrantUnderlying(idx::kPuFa, rows, &n);  // not a warrant
    EXPECT_EQ(n, 0);
    // The buffer holds exactly 50 rows of 7 bytes, so with a full count nothing may be added.
    n = 50;
    v->AddWarrantUnderlying(idx::kWarrant, rows, &n);
    EXPECT_EQ(n, 50);
}

// ---- Printing ------------------------------------------------------------------------------

TEST_F(UnitViewInputTest, PrintingAsksOnADarkSchemeAndPrintsAFramedLandscapePicture) {
    TestUnitView* v = OpenView(0, 400, 300);
    PlaceholderUnit* u = v->Put(0, ut::kHq, plat::Rect{0, 0, 400, 300});
    // The unit has to paint first, as the printed picture is compared with the view's backing
    // pixels further down.
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    qtest::TempDir out;
    v->printOptions.pdfPath = (out / "view.pdf").string();
    // The question is asked for a dark background only, so the test depends on the fixture's
    // scheme being dark.
    ASSERT_TRUE(IsDarkColor(SchemeColor(0)));
    // Cancelling must stop the print before it has any effect: no file is written and the units do
    // not re-apply their scheme.
    answers = {IDCANCEL};
    EXPECT_FALSE(v->PrintView());
    EXPECT_FALSE(std::filesystem::exists(out / "view.pdf"));
    EXPECT_EQ(u->schemeRefreshes, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "背景太暗,建议将系统背景色调节白底再打印,要强制打印吗?");

    Command(v, 57607);  // answered OK
    ASSERT_TRUE(std::filesystem::exists(out / "view.pdf"));
    EXPECT_EQ(u->schemeRefreshes, 1);  // the units re-applied the scheme first
    const std::string pdf = qtest::ReadFile(out / "view.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    std::smatch m;
    // Reads the page's width and height from the PDF text; the width must be the larger of the
    // two.
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex(R"(/MediaBox \[\s*0\s+0\s+([0-9.]+)\s+([0-9.]+)\s*\])")));
    EXPECT_GT(std::stod(m[1]), std::stod(m[2]));  // landscape

    const plat::Bitmap& pic = v->PrintPictureImage();
    ASSERT_EQ(pic.Width(), 400);
    ASSERT_EQ(pic.Height(), 300);
    const COLORREF pen = g_DrawHelper.Pen(7)->GetLogPen().color;
    // Points on all four sides of the frame, which runs at 1 on the left and top and at 399 and
    // 299, the last column and row, on the right and bottom.
    for (auto [x, y] : {std::pair{1, 1}, {200, 1}, {399, 150}, {200, 299}, {1, 150}, {399, 299}})
        EXPECT_EQ(pic.GetPixel(x, y), pen) << x << "," << y;
    // Backing pixels are addressed with the client offset added, picture pixels without it, so the
    // same spot needs two sets of coordinates.
    EXPECT_EQ(pic.GetPixel(200, 150), v->BackingPixel(200 + v->ClientOffset().x, 150 + v->ClientOffset().y));
    EXPECT_EQ(boxes.size(), 2u);
    pic.SavePng((qtest::ArtifactDir() / "unit_view_print_picture.png").string());
}

// The width is the third argument scaled by the page's proportions: 768 * 2000 / 1000 = 1536, and
// 768 * 1000 / 2000 = 384. A zero in any of the three gives 0 instead of a division by zero.
TEST_F(UnitViewInputTest, APageOrScreenOfNoSizePrintsNothing) {
    EXPECT_EQ(PrintedPictureWidth(2000, 1000, 768), 1536);
    EXPECT_EQ(PrintedPictureWidth(1000, 2000, 768), 384);
    EXPECT_EQ(PrintedPictureWidth(0, 1000, 768), 0);
    EXPECT_EQ(PrintedPictureWidth(2000, 0, 768), 0);
    EXPECT_EQ(PrintedPictureWidth(2000, 1000, 0), 0);
    // A light scheme asks nothing; a view of no size has no picture to print.
    ctltest::UseColorSet(0);
    // The window is never created, so its capture has no size and there is nothing to put on a
    // page.
    plat::Window w;
    EXPECT_FALSE(PrintPictureOnPage(CaptureClientPicture(w), plat::PrintOptions{}));
    EXPECT_TRUE(ConfirmPrintBackground(nullptr));
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
