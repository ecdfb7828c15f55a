// The information library's stand-in: never connected on its own, its test
// mode answers asks as the library does, and the installer hands its calls to
// the charts.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "comm/comm_globals.h"
#include "core/globals.h"
#include "core/mine_titles.h"
#include "libs/info/info_mines.h"
#include "platform/eventloop.h"
#include "platform/window.h"

namespace {

// The fixture puts a real window behind g_pMainFrame, so what the library posts arrives in
// FrameWindow::got once the loop is pumped. Tests load titles or a diary through the SetInfoTest
// calls. INFO_AskMineTitle then picks the titles in a date range and posts a message, after which
// INFO_GetMineNum and INFO_GetMineTitle read what was picked. The library's state and the charts'
// call table are global, so both are reset before and after each fixture test.
struct Posted {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

class FrameWindow : public plat::Window {
public:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // RegisterWindowMessage hands out numbers from 0xC000 up, so this keeps the library's
        // messages and leaves out those of window creation and painting.
        if (msg >= 0xC000) got.push_back({msg, wp, lp});
        return plat::Window::WindowProc(msg, wp, lp);
    }
    std::vector<Posted> got;
};

// The record starts zeroed and at most size minus one bytes are copied, so a long title is cut and
// still ends in a zero. Times are written as plain numbers: 93000 is 09:30:00.
ext_info_title Title(std::uint32_t date, std::uint32_t hhmmss, const char* text, std::uint16_t mineKind = 0) {
    ext_info_title t{};
    t.date = date;
    t.time = hhmmss;
    t.mineKind = mineKind;
    std::strncpy(t.title, text, sizeof t.title - 1);
    return t;
}

class InfoLibTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        ResetInfoMines();
        GetInfoMineCalls() = InfoMineCalls{};
        ASSERT_TRUE(frame.CreateEx(0, "QOVA_InfoLibFrame", "", WS_POPUP, plat::Rect{0, 0, 50, 50}, nullptr));
        g_pMainFrame = frame.hwnd();
    }
    void TearDown() override {
        // The global handle is cleared before the window goes, so nothing can be posted to a dead
        // window. Pumping afterwards drains what is still queued.
        g_pMainFrame = nullptr;
        frame.DestroyWindow();
        loop->PumpMessages();
        ResetInfoMines();
        GetInfoMineCalls() = InfoMineCalls{};
    }
    plat::EventLoop* loop = nullptr;
    FrameWindow frame;
};

TEST_F(InfoLibTest, RecordLayoutsAreTheLibrarys) {
    // The charts and the library share these records byte for byte. The four-byte date at offset
    // 10 shows that the layout is packed, since natural alignment would move it to 12.
    EXPECT_EQ(offsetof(ext_info_title, kind), 2u);
    EXPECT_EQ(offsetof(ext_info_title, date), 10u);
    EXPECT_EQ(offsetof(ext_info_title, time), 14u);
    EXPECT_EQ(offsetof(ext_info_title, title), 18u);
    EXPECT_EQ(offsetof(ext_info_title, mineKind), 108u);
    EXPECT_EQ(offsetof(ext_ggbw_title, date), 12u);
    EXPECT_EQ(offsetof(ext_ggbw_title, text), 24u);
}

TEST_F(InfoLibTest, NotConnectedEveryCallAnswersZeroAndPostsNothing) {
    // A matching title is loaded on purpose: the zeros below then come from the missing connection
    // and not from an empty store.
    SetInfoTestTitles(0, "000001", {Title(20240305, 93000, "a")});
    const std::uint32_t d[2] = {20240305, 20240305}, t[2] = {0, 0};
    EXPECT_EQ(INFO_IsConnect(), 0);
    EXPECT_EQ(INFO_Connect(1), 0) << "no host is reachable";
    EXPECT_EQ(INFO_AskMineTitle(0, "000001", 0, d, t), 0);
    EXPECT_EQ(INFO_GetMineNum(), 0);
    ext_info_title out[2]{};
    EXPECT_EQ(INFO_GetMineTitle(2, out), 0);
    ext_ggbw_title diary[2]{};
    EXPECT_EQ(INFO_GetGGBWTitle(0, "000001", diary, 2), 0);
    // Posted messages arrive only when pumped, so checking without this would prove nothing.
    loop->PumpMessages();
    EXPECT_TRUE(frame.got.empty());
}

TEST_F(InfoLibTest, AskPostsTheCodeNumberAndKindAndAnswersKindPlusOne) {
    SetInfoTestMode(true);
    SetInfoTestConnected(true);
    SetInfoTestTitles(1, "600123", {Title(20240305, 93000, "a", 3), Title(20240304, 100000, "yesterday"),
                                    Title(20240305, 101500, "b")});
    struct Case {
        int kind;
        std::uint32_t from, to;
        int expectedCount;
        std::uint16_t expectedWord;
    };
    // The first case asks for one day and gets "a" and "b", leaving out yesterday's title. The
    // second starts on 20240101 and gets all three. The expected word is the kind plus one: 0
    // gives 1, and 1 gives 2.
    for (const Case& c : {Case{0, 20240305, 20240305, 2, 1}, Case{1, 20240101, 20240305, 3, 2}}) {
        frame.got.clear();
        const std::uint32_t d[2] = {c.from, c.to}, t[2] = {0, 0};
        ASSERT_EQ(INFO_AskMineTitle(1, "600123", c.kind, d, t), 1);
        loop->PumpMessages();
        ASSERT_EQ(frame.got.size(), 1u);
        EXPECT_EQ(frame.got[0].msg, g_msgSendMine);
        // The text from index 2 of "600123" is "0123", which as a number is 123.
        EXPECT_EQ(frame.got[0].wp, 123u) << "the code from its third character, as a number";
        EXPECT_EQ(frame.got[0].lp, c.kind);
        ASSERT_EQ(INFO_GetMineNum(), c.expectedCount);
        std::vector<ext_info_title> out(4);
        // Asked for fewer than there are: no more than asked is written.
        EXPECT_EQ(INFO_GetMineTitle(1, out.data()), 1);
        // Packed fields are copied into a plain value first, because EXPECT_EQ takes its arguments
        // by reference and a packed field cannot be bound to one. The date is 0 because the second
        // slot has not been written.
        EXPECT_EQ(std::uint32_t{out[1].date}, 0u);
        // Reading does not use the titles up: this second call starts again from the first one.
        ASSERT_EQ(INFO_GetMineTitle(4, out.data()), c.expectedCount);
        EXPECT_EQ(std::uint16_t{out[0].kind}, c.expectedWord);
        EXPECT_STREQ(out[0].title, "a");
        EXPECT_EQ(std::uint16_t{out[0].mineKind}, 3);
    }
    // Every call is recorded with its arguments.
    const std::vector<InfoCall> h = InfoMineCallHistory();
    int asks = 0;
    // The history also holds the count and title calls made in the loop, so the asks are picked
    // out by name.
    for (const InfoCall& call : h)
        if (call.name == "INFO_AskMineTitle") {
            ++asks;
            ASSERT_EQ(call.args.size(), 7u);
            EXPECT_EQ(call.args[0], "1");
            EXPECT_EQ(call.args[1], "600123");
        }
    EXPECT_EQ(asks, 2);
}

TEST_F(InfoLibTest, DiaryIsCutAtTheAskedMaximum) {
    SetInfoTestMode(true);
    SetInfoTestConnected(true);
    std::vector<ext_ggbw_title> diary(3);
    // The dates run from 20240301 to 20240303. With a maximum of two, the third slot keeps its
    // zero.
    for (int i = 0; i < 3; ++i) diary[i].date = 20240301 + i;
    SetInfoTestDiary(0, "000001", diary);
    std::vector<ext_ggbw_title> out(3);
    EXPECT_EQ(INFO_GetGGBWTitle(0, "000001", out.data(), 2), 2);
    EXPECT_EQ(std::uint32_t{out[1].date}, 20240302u);
    EXPECT_EQ(std::uint32_t{out[2].date}, 0u);
    // The diary is stored by market and code, so another code in the same market finds nothing.
    EXPECT_EQ(INFO_GetGGBWTitle(0, "000002", out.data(), 3), 0);
}

TEST_F(InfoLibTest, PostsTheDiaryAndCacheMessages) {
    // Both helpers post straight to the frame, with neither test mode nor a connection switched
    // on.
    InfoTestPostReReadDiary(1);
    InfoTestPostCleanCache();
    loop->PumpMessages();
    ASSERT_EQ(frame.got.size(), 2u);
    EXPECT_EQ(frame.got[0].msg, g_msgReReadGGBW);
    EXPECT_EQ(frame.got[0].wp, 1u);
    EXPECT_EQ(frame.got[1].msg, plat::RegisterWindowMessage("CleanCacheMineTitle"));
    EXPECT_EQ(frame.got[1].msg, g_msgCleanCacheMineTitle);
}

TEST_F(InfoLibTest, InstallerHandsTheCallsToTheCharts) {
    EXPECT_FALSE(InfoLibraryConnected());
    InstallInfoLibCalls();
    // Installing alone does not make the library connected: the answer is still no, but now it
    // comes from the library and turns to yes as soon as the test connection is set.
    EXPECT_FALSE(InfoLibraryConnected());
    SetInfoTestMode(true);
    SetInfoTestConnected(true);
    EXPECT_TRUE(InfoLibraryConnected());
    SetInfoTestTitles(0, "000001", {Title(20240305, 93000, "a")});
    // The charts pass one array of four, two dates and then two times, where INFO_AskMineTitle
    // takes two arrays of two. The installed call has to bridge the two forms.
    const std::uint32_t d[4] = {20240305, 20240305, 0, 0};
    GetInfoMineCalls().askMineTitle(0, "000001", 0, d);
    EXPECT_EQ(GetInfoMineCalls().getMineNum(), 1);
    GetInfoMineCalls().showFunc(nullptr, 1, 0, 0, 0, "000001", 1, nullptr, nullptr, -1, 0);
    const std::vector<InfoCall> h = InfoMineCallHistory();
    ASSERT_FALSE(h.empty());
    EXPECT_EQ(h.back().name, "INFO_ShowFunc");
    // Arguments are recorded in order from 0 with the leading window handle included, so the -1 is
    // number 9.
    EXPECT_EQ(h.back().args[9], "-1");
}

TEST(InfoMineCaches, FreeEmptiesBothTables) {
    ext_info_title t{};
    StoreMineTitles(7, &t, 1, 100);
    StoreIntradayMineTitles(7, &t, 1, 100);
    StoreIntradayMineTitles(30000, &t, 1, 100);  // outside: ignored
    ASSERT_NE(IntradayMineEntryOf(7)->titles, nullptr);
    EXPECT_EQ(IntradayMineEntryOf(30000), nullptr);
    FreeInfoMineCaches();
    // Freeing drops the titles but keeps the table: an index inside it still yields an entry, now
    // with a null pointer and a count of 0, while an index outside yields null.
    EXPECT_EQ(MineTitleEntryOf(7)->titles, nullptr);
    EXPECT_EQ(IntradayMineEntryOf(7)->titles, nullptr);
    EXPECT_EQ(std::uint16_t{IntradayMineEntryOf(7)->titleCount}, 0);
}

}  // namespace
