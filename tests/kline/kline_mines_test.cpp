// The chart's information mines: asking the library, the program-wide title
// cache, the notices that hand titles to the chart's mine marks, and showing
// them in the frame's side panes. The test plays the information library
// through the call table its installer fills.
#include <gtest/gtest.h>

#include <cstring>

#include "controls/sidebar_hooks.h"
#include "core/mine_titles.h"
#include "core/view_services.h"
#include "kline/unit/info_mine_tip.h"
#include "kline/unit/kline_messages.h"
#include "kline_chart_fixture.h"
#include "res/event_mark_art.h"
#include "res/program_resources.h"
#include "units/base/unit_messages.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace klinetest {
namespace {

// The record starts zeroed, so whatever a test does not set reads as zero. The text is stored as
// GBK within the size of the title field, which is why an expected Chinese title goes through Gbk
// before it is compared.
ext_info_title Title(std::uint16_t kind, std::uint32_t date, const char* text) {
    ext_info_title t{};
    t.kind = kind;
    t.date = date;
    plat::CopyToGbkField(t.title, sizeof t.title, text);
    return t;
}
std::string Gbk(const char* utf8) { return plat::Utf8ToGbk(utf8); }

// Stands in for the information library. SetUp fills the program-wide call table with lambdas that
// capture this: connected and answer steer what the chart is told, while asks, shows and numCalls
// record what it does. The lambdas read the members at the moment of the call, so a test can
// change them between two messages.
class KLineMinesTest : public KLineChartTest {
protected:
    void SetUp() override {
        KLineChartTest::SetUp();
        // The cache is shared by the whole program and a chart with cached titles does not ask for
        // new ones, so entries left by another test would change the number of asks counted here.
        EmptyMineTitleCache();
        InfoMineCalls& calls = GetInfoMineCalls();
        calls.isConnect = [this] { return connected; };
        calls.askMineTitle = [this](int market, const char* code, int kind, const std::uint32_t dates[4]) {
            // The four dates are folded into their sum, which is enough for the one check made on
            // it: zero for a request that names no dates.
            asks.push_back({market, code, kind, dates[0] + dates[1] + dates[2] + dates[3]});
        };
        calls.getMineNum = [this] {
            ++numCalls;
            return static_cast<int>(answer.size());
        };
        calls.getMineTitle = [this](int n, ext_info_title* out) {
            // Hands out no more records than answer holds and returns the number really copied: a
            // request for 5 with 3 titles ready copies 3 and returns 3.
            const int k = std::min<int>(n, static_cast<int>(answer.size()));
            std::memcpy(out, answer.data(), sizeof(ext_info_title) * static_cast<std::size_t>(k));
            return k;
        };
        calls.showFunc = [this](HWND__* pane, int listKind, int flag1, int flag2, int market, const char* code,
                                int count, const void* titles, const void* diary, int selected, int extra) {
            // The code is copied into a string, but the two data blocks are noted only as present
            // or absent, so a test can look at shows long after the caller's blocks are gone.
            shows.push_back({pane, listKind, flag1, flag2, market, code, count, titles != nullptr, diary != nullptr,
                             selected, extra});
        };
    }
    // The call table captures the fixture, and the services and the side bar hook may capture
    // locals of a test body that has already ended. They are all cleared before the base class
    // takes the chart's surroundings down, so that nothing can call into them from there.
    void TearDown() override {
        GetInfoMineCalls() = InfoMineCalls{};
        EmptyMineTitleCache();
        ResetViewServices();
        GetSideBarHooks().activeComView = nullptr;
        KLineChartTest::TearDown();
    }
    std::unique_ptr<RecordingChart> Chart(int index) {
        std::vector<BarRecord> bars;
        for (int i = 0; i < 40; ++i) {
            BarRecord b{};
            // Dates are plain rising numbers, not a calendar: bar i has 20100104 + i and the last
            // bar 20100143. A title's bar can thus be read off by subtraction, 20100111 giving bar
            // 7.
            b.date = static_cast<std::uint32_t>(20100104 + i);
            b.open = b.low = 10.0f;
            b.close = b.high = 11.0f;
            b.volume = 1000;
            bars.push_back(b);
        }
        auto u = MakeChart();
        Show(*u, index);
        FillBars(*u, bars);
        return u;
    }
    static InfoMineTip* Thunder(FXT_UNIT& u) { return u.mineTips[MineTipSlot(kInstThunder)]; }
    // (bar, mark) of every marked bar.
    static std::vector<std::pair<int, int>> Marks(FXT_UNIT& u) {
        std::vector<std::pair<int, int>> out;
        // A negative MarkOf means the bar has no mark. The loop condition also tests the tip
        // itself, so a chart without one yields an empty list.
        for (int b = 0; Thunder(u) && b < u.barCount; ++b)
            if (Thunder(u)->MarkOf(b) >= 0) out.emplace_back(b, Thunder(u)->MarkOf(b));
        return out;
    }
    struct Shown {
        HWND__* pane;
        int listKind, flag1, flag2, market;
        std::string code;
        int count;
        bool titles, diary;
        int selected, extra;
    };
    std::vector<Shown> shows;

    struct Ask {
        int market;
        std::string code;
        int kind;
        std::uint32_t dateSum;
    };
    bool connected = true;
    std::vector<ext_info_title> answer;
    std::vector<Ask> asks;
    int numCalls = 0;
};

TEST_F(KLineMinesTest, ANoticeForEveryUnitPutsTheLibrarysTitlesOnTheirBars) {
    auto a = Chart(share);
    // The second chart needs an instrument other than share; where the data has no 399001, the
    // neighbour of share takes its place.
    auto b = Chart(IndexOf("399001", 0) >= 0 ? IndexOf("399001", 0) : share + 1);
    ASSERT_NE(Thunder(*a), nullptr);
    ASSERT_NE(Thunder(*b), nullptr);
    // Each bar takes the titles dated on or after it: one after the last bar
    // belongs to the last bar.
    answer = {Title(2, 20100109, "业绩预增"), Title(2, 20100120, "分红方案"), Title(2, 20300101, "after the last bar")};
    for (auto* u : {a.get(), b.get()}) u->ProcessMsg(g_msgSendMine, 0, 0);
    using Marks_ = std::vector<std::pair<int, int>>;
    // 20100109 - 20100104 = 5 and 20100120 - 20100104 = 16, so the first two titles land on bars 5
    // and 16. The second number of each pair is the title's position in the answer.
    EXPECT_EQ(Marks(*a), (Marks_{{5, 0}, {16, 1}, {39, 2}}));
    EXPECT_EQ(Marks(*b), (Marks_{{5, 0}, {16, 1}, {39, 2}}));
    ASSERT_TRUE(HasCachedMineTitles(a->stockIndex));
    const MineTitleEntry* e = MineTitleEntryOf(a->stockIndex);
    EXPECT_EQ(e->titleCount, 3);
    EXPECT_EQ(std::string(e->titles[1].title), Gbk("分红方案"));
    EXPECT_EQ(std::uint32_t{e->titles[3].date}, 0u) << "one record more than the count, zeroed";
    EXPECT_TRUE(HasCachedMineTitles(b->stockIndex));
}

TEST_F(KLineMinesTest, NoticesForOtherInstrumentsAreIgnoredAndTheMillionReappliesTheCache) {
    auto u = Chart(share);
    // A notice names its instrument by the number that follows the first two characters of the
    // code: 601398 would be announced as 1398.
    const long number = std::atol(u->stockRecord->code + 2);
    answer = {Title(2, 20100105, "one")};
    struct Case {
        UINT wParam;
        int lParam;
        bool taken;
    };
    // The first case has the right flag but another number, the second the right number but flag
    // 0. Only the third, with both right, may fill the cache and set the mark.
    for (const Case& c : {Case{static_cast<UINT>(number + 1), 1, false}, Case{static_cast<UINT>(number), 0, false},
                          Case{static_cast<UINT>(number), 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.wParam << "/" << c.lParam);
        // Each case starts with an empty cache and a chart that has taken over that emptiness;
        // otherwise a mark from an earlier case could pass for the result of this one.
        EmptyMineTitleCache();
        u->ApplyMineTitles(FALSE);  // nothing cached: no marks
        u->ProcessMsg(g_msgSendMine, c.wParam, c.lParam);
        EXPECT_EQ(HasCachedMineTitles(u->stockIndex), c.taken);
        EXPECT_EQ(Marks(*u).size(), c.taken ? 1u : 0u);
    }
    // 1,000,000: what the cache holds, without reading the library's answer.
    const ext_info_title cached[] = {Title(2, 20100111, "x"), Title(2, 20100112, "y")};
    StoreMineTitles(u->stockIndex, cached, 2, 0);
    // The accepted case above has already read the library, so the counter starts again before the
    // check that this notice leaves it alone.
    numCalls = 0;
    u->ProcessMsg(g_msgSendMine, 1000000, 0);
    EXPECT_EQ(numCalls, 0);
    EXPECT_EQ(Marks(*u), (std::vector<std::pair<int, int>>{{7, 0}, {8, 1}}));
}

TEST_F(KLineMinesTest, TitlesOfAnotherKindAndAnEmptyAnswerLeaveTheCache) {
    auto u = Chart(share);
    const ext_info_title cached[] = {Title(2, 20100111, "kept")};
    StoreMineTitles(u->stockIndex, cached, 1, 7);
    answer = {Title(3, 20100105, "a notice"), Title(2, 20100106, "second")};
    // The first record is of kind 3, and that is enough to keep the whole answer out: the second
    // one, of kind 2, is not stored either. The update time still being 7 shows that the entry was
    // not rewritten.
    u->ProcessMsg(g_msgSendMine, 0, 0);
    EXPECT_EQ(MineTitleEntryOf(u->stockIndex)->titleCount, 1);
    EXPECT_EQ(std::string(MineTitleEntryOf(u->stockIndex)->titles[0].title), "kept");
    EXPECT_EQ(MineTitleEntryOf(u->stockIndex)->updateTime, 7u);
    // No titles in the answer: the cached ones are shown.
    answer.clear();
    u->ProcessMsg(g_msgSendMine, 0, 0);
    EXPECT_EQ(Marks(*u), (std::vector<std::pair<int, int>>{{7, 0}}));
}

TEST_F(KLineMinesTest, AnIndexOutsideTheCacheGetsNoEntry) {
    auto u = Chart(share);
    // The index is changed by hand after the chart is shown. The notice has to be turned down
    // before the library is read, and the last valid entry, one below, must stay empty.
    u->stockIndex = kMineTitleCacheSize;  // the first index the cache does not hold
    answer = {Title(2, 20100105, "one")};
    u->ProcessMsg(g_msgSendMine, 0, 0);
    EXPECT_EQ(numCalls, 0);
    EXPECT_EQ(MineTitleEntryOf(kMineTitleCacheSize), nullptr);
    EXPECT_EQ(MineTitleEntryOf(kMineTitleCacheSize - 1)->titleCount, 0);
    EXPECT_TRUE(Marks(*u).empty()) << "no entry, no marks";
}

TEST_F(KLineMinesTest, WithoutTheLibraryNothingIsAskedOrShown) {
    auto u = Chart(share);
    connected = false;
    // Showing the chart may already have asked, so the list is cleared to leave only what happens
    // while the library is away.
    asks.clear();
    answer = {Title(2, 20100105, "one")};
    u->RequestMineTitles();
    u->ProcessMsg(g_msgSendMine, 0, 0);
    EXPECT_TRUE(asks.empty());
    EXPECT_EQ(numCalls, 0);
    EXPECT_FALSE(HasCachedMineTitles(u->stockIndex));
    // Titles cached meanwhile are not put on the bars either.
    const ext_info_title cached[] = {Title(2, 20100111, "x")};
    StoreMineTitles(u->stockIndex, cached, 1, 0);
    u->ProcessMsg(g_msgSendMine, 1000000, 0);
    EXPECT_TRUE(Marks(*u).empty());
}

TEST_F(KLineMinesTest, ARequestAsksOnlyWithoutCachedTitles) {
    auto u = Chart(share);
    asks.clear();
    u->RequestMineTitles();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].market, u->stockRecord->market);
    EXPECT_EQ(asks[0].code, std::string(u->stockRecord->code));
    EXPECT_EQ(asks[0].kind, 1);
    EXPECT_EQ(asks[0].dateSum, 0u);
    const ext_info_title cached[] = {Title(2, 20100104, "first bar")};
    StoreMineTitles(u->stockIndex, cached, 1, 0);
    // With a title in the cache the request becomes a local step: the count of asks stays at 1 and
    // the cached title is put on its bar at once, here bar 0.
    u->RequestMineTitles();
    EXPECT_EQ(asks.size(), 1u);
    EXPECT_EQ(Marks(*u), (std::vector<std::pair<int, int>>{{0, 0}}));
    // The reduced chart never asks.
    EmptyMineTitleCache();
    // The cache was emptied just before, so the missing ask can only come from the chart's style
    // and not from titles already held.
    u->unitStyle = kStyleSmallKLine;
    u->RequestMineTitles();
    EXPECT_EQ(asks.size(), 1u);
}

TEST_F(KLineMinesTest, TheMinesCommandShowsTheSidePaneOfTheActiveViewOnly) {
    auto u = Chart(share);
    std::vector<int> tabs;
    ViewServices& services = GetViewServices();
    services.showSidePaneTab = [&](int kind) { tabs.push_back(kind); };
    services.sidePaneWindow = [&](int kind) -> plat::Window* { return kind == 1 || kind == 3 ? host.get() : nullptr; };
    plat::Window* active = nullptr;
    // The hook reads active by reference, so the assignment further down is enough to make this
    // chart's view the active one.
    GetSideBarHooks().activeComView = [&] { return active; };
    ASSERT_NE(u->mineTips[MineTipSlot(kInstGgbw)], nullptr);
    const ext_info_title cached[] = {Title(2, 20100111, "x"), Title(2, 20100112, "y")};
    StoreMineTitles(u->stockIndex, cached, 2, 0);
    u->ProcessMsg(fxtmsg::kMarksChanged, 0, 0);  // the diary marks take the instrument
    u->ApplyMineTitles(FALSE);
    shows.clear();
    // Another view is active: nothing.
    u->ProcessMsg(fxtmsg::kMines, 3, 0);
    EXPECT_TRUE(tabs.empty());
    EXPECT_TRUE(shows.empty());
    active = host.get();
    // The 3 in wParam reaches the pane as the selected position unchanged; it is not limited to
    // the two titles in the list.
    u->ProcessMsg(fxtmsg::kMines, 3, 0);
    EXPECT_EQ(tabs, std::vector<int>{4});
    ASSERT_EQ(shows.size(), 2u);
    // The mines: list 1 with the two titles, the third selected; then the diary: list 3.
    EXPECT_EQ(shows[0].pane, host->hwnd());
    EXPECT_EQ(shows[0].listKind, 1);
    EXPECT_EQ(shows[0].flag1, 1);
    EXPECT_EQ(shows[0].count, 2);
    EXPECT_TRUE(shows[0].titles);
    EXPECT_FALSE(shows[0].diary);
    EXPECT_EQ(shows[0].selected, 3);
    EXPECT_EQ(shows[0].code, std::string(u->stockRecord->code));
    EXPECT_EQ(shows[0].market, u->stockRecord->market);
    EXPECT_EQ(shows[1].listKind, 3);
    EXPECT_EQ(shows[1].flag1, 0);
    EXPECT_FALSE(shows[1].titles);
    // A refresh with the side bar hidden shows nothing.
    host->ShowWindow(SW_HIDE);
    u->ShowMinesInPanes(0, 0, static_cast<UINT>(-1));
    EXPECT_EQ(shows.size(), 2u);
    host->ShowWindow(SW_SHOW);
    u->ShowMinesInPanes(0, 0, static_cast<UINT>(-1));
    ASSERT_EQ(shows.size(), 4u);
    // The UINT made from -1 arrives as the signed -1, no selection. The direct call also leaves
    // the tabs alone: the single 4 from the command stays the only entry.
    EXPECT_EQ(shows[2].selected, -1);
    EXPECT_EQ(tabs, std::vector<int>{4});
}

}  // namespace
}  // namespace klinetest

namespace klinetest {
namespace {

TEST_F(KLineMinesTest, AMineAboveTheMainPlotIsSelectedAndHasNoMenu) {
    // The mine's icon comes from the program's resources, and the pixel comparison at the end
    // needs it.
    RegisterProgramResources();
    auto u = Chart(share);
    // The flat bars put the MA right at the plot's top: off the main chart for this one.
    for (int k = u->panes[0].instanceCount - 1; k >= 0; --k)
        if (u->panes[0].instances[k]->type == kInstIndicator) u->RemovePaneIndicator(0, u->panes[0].instances[k], TRUE);
    u->slotCount = 40;
    u->LayoutBars(1, 0);
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    // A bar near the right edge: clear of the title line's items, which start at the left.
    const int k = u->visibleCount - 3;
    const int bar = u->firstVisible + k;
    // The title takes the date of the chosen bar itself, so the mark falls on exactly that bar
    // wherever the layout has put it.
    answer = {Title(2, u->MainBars()[bar].date, "mark")};
    u->ProcessMsg(g_msgSendMine, 0, 0);
    ASSERT_EQ(Marks(*u), (std::vector<std::pair<int, int>>{{bar, 0}}));
    const int x = u->visibleX[k];
    const int top = u->panes[0].innerRect.top;
    // 13 pixels above the plot is the mine's band (and 1 above it).
    for (int y : {top - 13, top - 1}) {
        SCOPED_TRACE(y);
        ASSERT_TRUE(u->HitTest(x, y));
        EXPECT_EQ(u->selection.kind, kInstThunder);
        EXPECT_EQ(u->selection.number, 0u);
    }
    // Another kind of hit is allowed here. The kind is looked at only after a successful HitTest,
    // because the selection may still hold the hit from the loop above.
    EXPECT_FALSE(u->HitTest(x, top - 14) && u->selection.kind == kInstThunder);
    EXPECT_FALSE(u->HitTest(u->visibleX[k - 1], top - 5) && u->selection.kind == kInstThunder) << "the bar before has none";
    // The painted chart shows the mine's icon over the bar, 28 above the plot.
    u->ProcessMsg(UNIT_PAINT, 0, 0);
    const plat::Icon* icon = EventMarkIcon(kIconMine);
    ASSERT_NE(icon, nullptr);
    // The icon's top edge is 28 above the plot and its column 16 stands on the bar's x, so its row
    // 24 is found on the screen at top - 4.
    EXPECT_EQ(Screen().GetPixel(x, top - 28 + 24), icon->image.GetPixel(16, 24));
    SaveScreen("kline_mine_mark");
    u->lastContextMenu.clear();
    u->ProcessMsg(WM_RBUTTONDOWN, 0, ((top - 5) << 16) | x);
    u->ProcessMsg(WM_RBUTTONUP, 0, ((top - 5) << 16) | x);
    EXPECT_EQ(u->lastContextMenu, "");
}

}  // namespace
}  // namespace klinetest
