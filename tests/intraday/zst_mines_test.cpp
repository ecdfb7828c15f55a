// Information mines of the intraday chart over the information library's test
// mode: the ask, the 45-second table shared by the units, the reply's checks,
// grouping by trading minute, keyboard browsing and the side-pane list.
#include <cstring>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "controls/sidebar_hooks.h"
#include "core/globals.h"
#include "core/mine_titles.h"
#include "core/view_services.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "libs/info/info_mines.h"
#include "platform/text.h"
#include "res/event_mark_art.h"
#include "core/user_options.h"
#include "units/base/unit_messages.h"
#include "support/testutil.h"

namespace zsttest {
namespace {

// The main frame of these tests: hands "SendMineMessage" to the units, as the
// frame and the view would.
class MineFrame : public plat::Window {
public:
    // Hands the library's notice to the listed units in the order they were added and ends it
    // there; other messages take the base window's path. Sending it through ProcessMsg puts each
    // unit's own check of wParam and lParam under test.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == g_msgSendMine) {
            // Counted before the units are walked, so a notice is seen even while the list is
            // empty.
            ++notices;
            for (ZST_UNIT* u : units) u->ProcessMsg(msg, static_cast<UINT>(wp), static_cast<int>(lp));
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
    // Plain pointers the frame does not own. A unit destroyed while the message loop may still run
    // must be taken out first, or the next notice reaches a dead object.
    std::vector<ZST_UNIT*> units;
    int notices = 0;
};

// The time is one decimal number, so 92000 is 09:20:00. The date is today, which a test that needs
// another day has to change itself.
ext_info_title Title(std::uint32_t hhmmss, const std::string& text, std::uint16_t flags = 0, std::uint16_t kind = 0) {
    // Zeroing the record also ends the title: the copy below writes at most one byte less than the
    // field holds.
    ext_info_title t{};
    t.flags = flags;
    t.date = kToday;
    t.time = hhmmss;
    t.mineKind = kind;
    std::strncpy(t.title, plat::Utf8ToGbk(text).c_str(), sizeof t.title - 1);
    return t;
}

// Copies the matching calls out of the recorded history in their order, so a result taken earlier
// does not grow when more calls are made.
std::vector<InfoCall> CallsNamed(const char* name) {
    std::vector<InfoCall> out;
    for (const InfoCall& c : InfoMineCallHistory())
        if (c.name == name) out.push_back(c);
    return out;
}

class ZstMinesTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        ResetInfoMines();
        FreeInfoMineCaches();
        // Start from an empty call table, then let InstallInfoLibCalls fill it; TearDown empties
        // it again.
        GetInfoMineCalls() = InfoMineCalls{};
        InstallInfoLibCalls();
        SetInfoTestMode(true);
        SetInfoTestConnected(true);
        ASSERT_TRUE(mineFrame.CreateEx(0, "QOVA_ZstMineFrame", "", WS_POPUP, plat::Rect{0, 0, 50, 50}, nullptr));
        // From here the main-frame handle names mineFrame, whose list of units and notice counter
        // the tests read.
        g_pMainFrame = mineFrame.hwnd();
        ASSERT_TRUE(sidePane.CreateEx(0, "QOVA_ZstMinePane", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, 50, 50},
                                      nullptr));
        ViewServices& s = GetViewServices();
        // Only kind 1 has a window. These hooks hold the fixture's address, which is why TearDown
        // resets them before the fixture goes.
        s.sidePaneWindow = [this](int kind) -> plat::Window* { return kind == 1 ? &sidePane : nullptr; };
        s.showSidePaneTab = [this](int kind) { tabs.push_back(kind); };
        // Read at the time of the call, so a test can make a view active after SetUp by setting
        // activeView.
        GetSideBarHooks().activeComView = [this]() -> plat::Window* { return activeView; };
        // The zero point of the age cases: ShanghaiTime(13, 30, 44) is 44 seconds after a request
        // made at this clock.
        loop->UseVirtualTime(ShanghaiTime(13, 30));
        SetInfoTestTitles(0, "000001",
                          {Title(92000, "开盘前"), Title(100000, "十点一", 1), Title(100000, "十点二"),
                           Title(114500, "午间", 0, 3), Title(125000, "午后前"), Title(151000, "收盘后")});
    }
    void TearDown() override {
        // Cleared before the window is destroyed, so the global never names a window that is gone.
        g_pMainFrame = nullptr;
        mineFrame.DestroyWindow();
        sidePane.DestroyWindow();
        ResetViewServices();
        ResetSideBarSettings();
        GetInfoMineCalls() = InfoMineCalls{};
        FreeInfoMineCaches();
        ResetInfoMines();
        IntradayTest::TearDown();
    }
    // A unit of 000001 that has asked and been answered.
    std::unique_ptr<TracedZst> Loaded(int style = 0) {
        auto u = Make(style, share);
        SingleDay(*u);
        // The unit has to be listed before Pump runs, because the answer reaches it only through
        // mineFrame.
        mineFrame.units.push_back(u.get());
        u->RequestMines();
        Pump();
        return u;
    }
    // The parts of a mark the tests compare. The minute counts from midnight, so 570 is 09:30 and
    // 780 is 13:00; the two kind fields are the mark's extra words 0 and 1.
    struct Group {
        int minute, count, kindFlag, mineKind;
        friend bool operator==(const Group&, const Group&) = default;
    };
    // Returns copies, so a list taken before a message can be compared with the unit's marks after
    // it.
    static std::vector<Group> Groups(const ZST_UNIT& u) {
        std::vector<Group> out;
        for (int i = 0; i < u.marks.markCount; ++i) {
            const MineMark& m = u.marks.marks[i];
            out.push_back({m.minute, m.titleCount, m.extra[0], m.extra[1]});
        }
        return out;
    }

    MineFrame mineFrame;
    plat::Window sidePane;
    // Null until a test sets it, so by default no view counts as active.
    plat::Window* activeView = nullptr;
    std::vector<int> tabs;
};

TEST_F(ZstMinesTest, OneAskOfTodayAndTitlesGroupedByTradingMinute) {
    auto u = Loaded();
    const auto asks = CallsNamed("INFO_AskMineTitle");
    ASSERT_EQ(asks.size(), 1u);
    // The arguments as recorded text: the market, the code, the third argument, then the four
    // words of the date array with today in the first two.
    const std::vector<std::string> want = {"0", "000001", "0", std::to_string(kToday), std::to_string(kToday), "0",
                                           "0"};
    EXPECT_EQ(asks[0].args, want);
    EXPECT_EQ(mineFrame.notices, 1);
    // 09:20 before the open goes to 09:30; 11:45 and 12:50 in the break to 13:00;
    // 15:10 after the close to 15:00. Kind flag 1 when the first title's first word is 0.
    const std::vector<Group> groups = {{570, 1, 1, 0}, {600, 2, 0, 0}, {780, 2, 1, 3}, {900, 1, 1, 0}};
    EXPECT_EQ(Groups(*u), groups);
    // All six titles are kept, and the groups account for them: 1 + 2 + 2 + 1. The 13:00 group
    // takes its kind 3 from its first title, the one of 11:45; the 12:50 title has kind 0.
    EXPECT_EQ(u->marks.mineTitleCount, 6);
    EXPECT_EQ(u->marks.selected, -1);
}

TEST_F(ZstMinesTest, SecondUnitReusesTheTitlesFor45Seconds) {
    auto a = Loaded();
    struct Case {
        int seconds;
        std::size_t asksAfter;
    };
    // At 44 seconds the first answer still serves, so the count stays 1; at exactly 45 it is too
    // old and a second ask goes out. The reuse at 44 must not renew the age, or the table would be
    // one second old in the second case and nothing would be asked.
    for (const Case& c : {Case{44, 1}, Case{45, 2}}) {
        loop->UseVirtualTime(ShanghaiTime(13, 30, c.seconds));
        auto b = Loaded();
        EXPECT_EQ(CallsNamed("INFO_AskMineTitle").size(), c.asksAfter) << c.seconds << " s later";
        EXPECT_EQ(Groups(*b), Groups(*a));
        // The unit b ends with this pass of the loop, so its pointer, the last one added, leaves
        // the list first.
        mineFrame.units.pop_back();
    }
}

TEST_F(ZstMinesTest, RepliesForOthersOrOfTheWrongKindChangeNothing) {
    auto u = Loaded();
    const std::vector<Group> before = Groups(*u);
    SetInfoTestTitles(0, "000002", {Title(140000, "别的")});
    const std::uint32_t d[4] = {kToday, kToday, 0, 0};
    // Asking the library directly replaces its answer with the title of 000002. A unit that took a
    // reply without checking it would now show a 14:00 group.
    GetInfoMineCalls().askMineTitle(0, "000002", 0, d);  // the library now holds another answer
    struct Case {
        UINT wParam;
        int lParam;
    };
    // The pair (1, 0) is the one the unit accepts in the next test; each case here changes one
    // half of it.
    for (const Case& c : {Case{2, 0}, Case{1, 1}}) {
        u->ProcessMsg(g_msgSendMine, c.wParam, c.lParam);
        EXPECT_EQ(Groups(*u), before) << c.wParam << "," << c.lParam;
        EXPECT_EQ(u->marks.mineTitleCount, 6);
    }
    // With the list empty, whatever the direct ask left in the queue is delivered to no unit.
    mineFrame.units.clear();
    Pump();
}

TEST_F(ZstMinesTest, AnAnswerNotMarkedIntradayLeavesNoTitlesAndNoGroups) {
    auto u = Loaded();
    ASSERT_GT(u->marks.markCount, 0);
    // A selection other than -1, so that its reset with the groups can be seen.
    u->marks.selected = 1;
    // A K-line answer (second word 2) arrives while the unit listens.
    const std::uint32_t d[4] = {0, 0, 0, 0};
    // Taking the unit out keeps Pump from passing it the notice; it then gets exactly one, by
    // hand, below.
    mineFrame.units.clear();
    GetInfoMineCalls().askMineTitle(0, "000001", 1, d);
    Pump();
    u->ProcessMsg(g_msgSendMine, 1, 0);
    EXPECT_EQ(u->marks.mineTitleCount, 0);
    EXPECT_EQ(u->marks.mineTitles, nullptr);
    EXPECT_EQ(u->marks.markCount, 0);
    EXPECT_EQ(u->marks.selected, -1);
}

TEST_F(ZstMinesTest, CompactChartOrNoLibraryAsksNothing) {
    // The library is still connected here, so the style alone stops the request.
    auto small = Loaded(zststyle::kCompact);
    EXPECT_TRUE(CallsNamed("INFO_AskMineTitle").empty());
    SetInfoTestConnected(false);
    auto u = Loaded();
    EXPECT_TRUE(CallsNamed("INFO_AskMineTitle").empty());
    EXPECT_EQ(u->marks.markCount, 0);
}

TEST_F(ZstMinesTest, CacheResetMakesTheNextRequestAsk) {
    auto a = Loaded();
    // The clock has not moved since the first ask, so without this reset the second unit would
    // reuse the table and the count would stay 1.
    FreeInfoMineCaches();
    auto b = Loaded();
    EXPECT_EQ(CallsNamed("INFO_AskMineTitle").size(), 2u);
}

TEST_F(ZstMinesTest, ShiftArrowParksThenBrowsesWithEightTitles) {
    std::vector<ext_info_title> titles = {Title(93500, "早")};
    // Nine titles at 10:00, one more than the tip lists, between two groups of a single title.
    for (int i = 0; i < 9; ++i) titles.push_back(Title(100000, "标题" + std::to_string(i)));
    titles.push_back(Title(150000, "尾"));
    // Replaced before the unit is loaded, because an answer already taken would be reused for 45
    // seconds.
    SetInfoTestTitles(0, "000001", titles);
    auto u = Loaded();
    ASSERT_EQ(u->marks.markCount, 3);
    plat::Rect screen = u->unitRect;
    view.ClientToScreen(screen);
    const plat::Point ref{screen.left + 55, screen.top + 20};
    // Away from the parking point on purpose: a pointer already there would make the first press
    // select a group.
    plat::SetCursorPos(ref.x + 40, ref.y + 40);

    Key(*u, VK_LEFT, false, true);
    plat::Point p{};
    plat::GetCursorPos(p);
    EXPECT_EQ(p.x, ref.x);
    EXPECT_EQ(p.y, ref.y);
    EXPECT_EQ(u->marks.selected, -1) << "the first press only parks the pointer";
    EXPECT_EQ(u->browseTip, "");

    Key(*u, VK_LEFT, false, true);  // group 0 (09:35)
    Key(*u, VK_LEFT, false, true);  // group 1 (10:00, nine titles)
    ASSERT_EQ(u->marks.selected, 1);
    EXPECT_EQ(u->cursor.shown, 1);
    // The chart runs from 55 to 295, 240 pixels for 240 trading minutes, so 10:00 lies 30 pixels
    // from the left edge and the cursor stands at 88.
    EXPECT_EQ(u->cursor.x, 55 + 30 + 3) << "three pixels right of 10:00";
    // The repaint lays the panes out again: the middle of the price pane as it now stands.
    EXPECT_EQ(u->cursor.y, (u->layout.priceTop + u->layout.priceBottom) / 2);
    EXPECT_GT(u->cursor.y, u->layout.priceTop + 20);
    std::string want;
    // Titles 0 to 7 with a line break between them; the ninth is replaced by the line of dots.
    for (int i = 0; i < 8; ++i) want += (i ? "\r\n标题" : "标题") + std::to_string(i);
    EXPECT_EQ(u->browseTip, want + "\r\n........");

    Key(*u, VK_LEFT, false, true);  // group 2 (15:00): at the right edge
    // Three pixels right of 15:00 would be 298, outside the chart, so the cursor is held five
    // pixels inside the edge.
    EXPECT_EQ(u->cursor.x, 295 - 5);
    EXPECT_EQ(u->browseTip, "尾");
}

TEST_F(ZstMinesTest, MineCommandShowsTheListOnlyInTheActiveView) {
    auto u = Loaded();
    // Calls already in the history are counted first, so only what the command adds is judged.
    std::size_t shows = CallsNamed("INFO_ShowFunc").size();
    u->ProcessMsg(zstmsg::kMines, 3, 0);
    EXPECT_EQ(CallsNamed("INFO_ShowFunc").size(), shows) << "the view is not active";
    EXPECT_TRUE(tabs.empty());
    activeView = &view;
    u->ProcessMsg(zstmsg::kMines, 3, 0);
    // The tab number 4 is not the window kind 1: the hook that shows a tab and the hook that finds
    // the pane take different numbers.
    EXPECT_EQ(tabs, std::vector<int>{4});
    const auto calls = CallsNamed("INFO_ShowFunc");
    ASSERT_EQ(calls.size(), shows + 1);
    const std::vector<std::string>& a = calls.back().args;
    char pane[32];
    std::snprintf(pane, sizeof pane, "%p", static_cast<void*>(sidePane.hwnd()));
    EXPECT_EQ(a[0], pane);
    const std::vector<std::string> rest(a.begin() + 1, a.end());
    // The entry rest[6] stands as its own expected value, so this comparison leaves it open and
    // the check below only requires that it is not "null". The 3 near the end is the command's
    // wParam.
    const std::vector<std::string> want = {"1", "0", "0", "0", "000001", "6", rest[6], "null", "3", "0"};
    EXPECT_EQ(rest, want);
    EXPECT_NE(rest[6], "null");
}

}  // namespace
}  // namespace zsttest

namespace zsttest {
namespace {

TEST_F(ZstMinesTest, APaintDrawsEachGroupsIconAtItsMinute) {
    auto u = Loaded();
    FillToday(*u, 60);
    u->data.quote.prevClose = 10.0f;
    // The last price is that of minute 59, the last of the 60 filled, so the quote and the minutes
    // agree.
    u->data.quote.last = u->data.minutes[59].price;
    u->UpdateAxisCentre();
    u->ComputeScales();
    u->data.dataReady = 1;
    const std::uint8_t saved = g_TokenShow[1];
    g_TokenShow[1] = 1;
    ASSERT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
    const plat::Bitmap shot = Screen(*u);
    shot.SavePng((qtest::ArtifactDir() / "zst_mine_icons.png").string());
    const ZstLayout& L = u->layout;
    // By kind for a title of a known kind (flag 1), else one or several.
    const struct {
        int minute, icon;
    } want[] = {{570, kIconMineKindFirst}, {600, kIconMines}, {780, kIconMineKindFirst + 3}, {900, kIconMineKindFirst}};
    for (const auto& w : want) {
        SCOPED_TRACE(w.minute);
        int x = u->MinuteToX(w.minute, -1);
        // At 15:00 the mark falls on the chart's right edge, where the icon is drawn eight pixels
        // further left.
        if (x == L.chartRight) x -= 8;
        const plat::Icon* icon = EventMarkIcon(w.icon);
        ASSERT_NE(icon, nullptr);
        // The probed pixel must be opaque; a translucent one would mix with the background and
        // never equal the icon's own colour.
        ASSERT_EQ(icon->image.GetAlpha(16, 27), 255);
        // Drawn at (x - 15, title - 20): its pixel (16, 27) lands at (x + 1, title + 7).
        EXPECT_EQ(shot.GetPixel(u->unitRect.left + x + 1, u->unitRect.top + L.priceTop + 7), icon->image.GetPixel(16, 27));
    }
    // The switch off: no icons.
    g_TokenShow[1] = 0;
    ASSERT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
    const plat::Bitmap off = Screen(*u);
    const int x = u->MinuteToX(600, -1);
    // Probes the same spot of the 10:00 icon as the loop above, so the difference comes from the
    // switch.
    EXPECT_NE(off.GetPixel(u->unitRect.left + x + 1, u->unitRect.top + L.priceTop + 7),
              EventMarkIcon(kIconMines)->image.GetPixel(16, 27));
    g_TokenShow[1] = saved;
}

}  // namespace
}  // namespace zsttest

namespace zsttest {
namespace {

TEST_F(ZstMinesTest, AnOfflineLoadReadsTheDiaryAgainThroughItsMessage) {
    ext_ggbw_title d{};
    d.date = kToday;
    plat::CopyToGbkField(d.text, sizeof d.text, "记一笔");
    SetInfoTestDiary(0, "000001", {d});
    auto u = Make(0, share);
    SingleDay(*u);
    const int saved = g_MainHostOnline;
    g_MainHostOnline = 0;
    // Drops what Make and SingleDay caused, so that only messages of the load are counted.
    u->received.clear();
    u->LoadData(false, false);  // nothing else sends the unit this notice here
    // Restored right after the load, before an assertion can end the test.
    g_MainHostOnline = saved;
    const auto sent = u->Received(g_msgReReadGGBW);
    ASSERT_EQ(sent.size(), 1u) << "the unit sends itself the diary notice";
    EXPECT_EQ(sent[0], (Got{g_msgReReadGGBW, 0, 0}));
    EXPECT_EQ(u->marks.noticeTitleCount, 1) << "and its handler read the entry";
}

}  // namespace
}  // namespace zsttest
