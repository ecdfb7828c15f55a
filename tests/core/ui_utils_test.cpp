#include "core/ui_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "core/core_hooks.h"
#include "core/globals.h"
#include "platform/clock.h"
#include "platform/ctl_basic.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/notifier.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window.h"
#include "support/testutil.h"

namespace fs = std::filesystem;

namespace {

class UiUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetUiUtils();
        ResetCoreHooks();
        netCondition_ = g_NetCondition;
        appPath_ = g_AppPath;
    }
    void TearDown() override {
        ResetUiUtils();
        ResetCoreHooks();
        g_NetCondition = netCondition_;
        g_AppPath = appPath_;
        plat::ClearProfileCache();
    }
    std::string P(const char* rel) const { return dir.str() + rel; }

    qtest::TempDir dir;
    int netCondition_ = 0;
    std::string appPath_;
};

// ---- Files ----

TEST_F(UiUtilsTest, FileExistsAndNotEmpty) {
    dir.write("data/full.dat", "abc");
    dir.write("data/Empty.DAT", "");
    fs::create_directories(dir / "data/folder");
    struct Case {
        const char* rel;
        int exists;
        int nonEmpty;
    } cases[] = {
        {"data/full.dat", 1, 1},
        {"data\\full.dat", 1, 1},  // the system's separators
        {"DATA/FULL.dat", 1, 1},   // names copied from Windows mix cases
        {"data/empty.dat", 1, 0},
        {"data/missing.dat", 0, 0},
        {"data/folder", 0, 0},     // a folder is not a file
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileExists(P(c.rel).c_str()), c.exists) << c.rel;
        int flag = 7;
        EXPECT_EQ(CheckFileNotEmpty(P(c.rel).c_str(), &flag), c.exists) << c.rel;
        EXPECT_EQ(flag, c.nonEmpty) << c.rel;
    }
    EXPECT_EQ(FileExists(nullptr), 0);
}

TEST_F(UiUtilsTest, FileMd5) {
    dir.write("abc.txt", "abc");
    dir.write("empty.txt", "");
    unsigned char d[16];
    ASSERT_EQ(GetFileMD5(P("abc.txt").c_str(), d), 1);
    const unsigned char want[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                    0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(std::memcmp(d, want, 16), 0);
    for (const char* rel : {"empty.txt", "missing.txt"}) {
        std::memset(d, 0xAA, sizeof d);
        EXPECT_EQ(GetFileMD5(P(rel).c_str(), d), 0) << rel;
        EXPECT_EQ(d[0], 0) << rel;
    }
}

TEST_F(UiUtilsTest, ClearReadOnlyAndFileLength) {
    const auto f = dir.write("ro.txt", "12345");
    ::chmod(f.c_str(), 0444);
    EXPECT_EQ(ClearReadOnlyFlag(f.c_str()), 1);
    struct stat st {};
    ASSERT_EQ(::stat(f.c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_EQ(ClearReadOnlyFlag(P("none.txt").c_str()), 0);

    std::FILE* fp = std::fopen(f.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    std::fseek(fp, 2, SEEK_SET);
    EXPECT_EQ(GetFileLength(fp), 5);
    EXPECT_EQ(std::ftell(fp), 2);  // position kept
    std::fclose(fp);
    EXPECT_EQ(GetFileLength(nullptr), 0);
}

TEST_F(UiUtilsTest, CopyFolderFilesOverwritesSkipsDotsAndLinks) {
    dir.write("src/a.txt", "new a");
    dir.write("src/.hidden", "h");
    dir.write("src/sub/b.txt", "b");
    dir.write("src/.dotdir/c.txt", "c");
    dir.write("outside/secret.txt", "s");
    fs::create_symlink(dir / "outside/secret.txt", dir / "src/link.txt");
    fs::create_symlink(dir / "outside", dir / "src/linkdir");
    const auto old = dir.write("dst/a.txt", "old a");
    ::chmod(old.c_str(), 0444);
    ::chmod((dir / "src/a.txt").c_str(), 0444);  // the copy is made writable

    EXPECT_EQ(CopyFolderFiles(P("src\\").c_str(), P("dst\\").c_str(), 0), 1);
    EXPECT_EQ(qtest::ReadFile(dir / "dst/a.txt"), "new a");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "dst/a.txt").c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IWUSR);
    EXPECT_FALSE(fs::exists(dir / "dst/.hidden"));
    EXPECT_FALSE(fs::exists(dir / "dst/sub"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dst/link.txt")));

    EXPECT_EQ(CopyFolderFiles(P("src/").c_str(), P("dst/").c_str(), 1), 2);
    EXPECT_EQ(qtest::ReadFile(dir / "dst/sub/b.txt"), "b");
    EXPECT_FALSE(fs::exists(dir / "dst/.dotdir"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "dst/linkdir")));
    EXPECT_FALSE(fs::exists(dir / "dst/secret.txt"));
    EXPECT_EQ(CopyFolderFiles(P("nowhere/").c_str(), P("dst/").c_str(), 1), 0);
}

TEST_F(UiUtilsTest, CopyFolderFilesIntoItsOwnSubfolderEnds) {
    dir.write("tree/a.txt", "a");
    dir.write("tree/sub/b.txt", "b");
    EXPECT_EQ(CopyFolderFiles(P("tree/").c_str(), P("tree/sub/").c_str(), 1), 1);
    EXPECT_EQ(qtest::ReadFile(dir / "tree/sub/a.txt"), "a");
    EXPECT_FALSE(fs::exists(dir / "tree/sub/sub"));
}

TEST_F(UiUtilsTest, DeleteMatchingFiles) {
    dir.write("eday/000001.cah", "1");
    dir.write("eday/600000.CAH", "2");
    dir.write("eday/keep.day", "3");
    EXPECT_EQ(DeleteMatchingFiles(P("eday\\").c_str(), "*.cah"), 2);
    EXPECT_TRUE(fs::exists(dir / "eday/keep.day"));
    EXPECT_FALSE(fs::exists(dir / "eday/000001.cah"));
    EXPECT_EQ(DeleteMatchingFiles(P("eday/").c_str(), ""), 0);
}

TEST_F(UiUtilsTest, DeleteFolderTreeKeepsTheFolderAndNeverFollowsLinks) {
    dir.write("cache/a.day", "a");
    dir.write("cache/sub/deep/b.day", "b");
    dir.write("keep/precious.txt", "p");
    fs::create_symlink(dir / "keep", dir / "cache/linkdir");
    fs::create_symlink(dir / "keep/precious.txt", dir / "cache/link.txt");
    fs::create_symlink(dir / "gone", dir / "cache/dangling");

    EXPECT_EQ(DeleteFolderTree(P("cache").c_str()), 1);
    EXPECT_TRUE(fs::is_directory(dir / "cache"));
    EXPECT_TRUE(fs::is_empty(dir / "cache"));
    EXPECT_EQ(qtest::ReadFile(dir / "keep/precious.txt"), "p");

    // A folder that is itself a link is not emptied through it.
    fs::create_symlink(dir / "keep", dir / "alias");
    EXPECT_EQ(DeleteFolderTree(P("alias/").c_str()), 0);
    EXPECT_TRUE(fs::exists(dir / "keep/precious.txt"));
    EXPECT_EQ(DeleteFolderTree(P("missing").c_str()), 0);
}

TEST_F(UiUtilsTest, IsFileModifiedWithinWholeMinutes) {
    const auto f = dir.write("aged.dat", "x");
    const std::int64_t now = plat::NowMs();
    struct Case {
        std::int64_t ageMs;
        int minutes;
        int want;
    } cases[] = {
        {9 * 60000, 10, 1},
        {65 * 60000, 10, 0},  // 1 h 5 min is 65 minutes, not 5
        {10 * 60000, 10, 0},
        {10 * 60000 - 1000, 10, 1},
        {0, 0, 0},
        {59 * 60000, 60, 1},
        {-5 * 60000, 1, 1},  // stamped in the future
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(plat::SetFileMTimeMs(f.string(), now - c.ageMs));
        EXPECT_EQ(IsFileModifiedWithin(f.c_str(), c.minutes), c.want) << c.ageMs << " " << c.minutes;
    }
    EXPECT_EQ(IsFileModifiedWithin(P("missing.dat").c_str(), 10), 0);
}

TEST_F(UiUtilsTest, ReadIniStringIsBoundedByTheBuffer) {
    const std::string ini = P("connect.cfg");
    ASSERT_TRUE(plat::WriteProfileString(ini, "Other", "Version_Title", std::string("汉字ab")));
    char buf[64];
    EXPECT_EQ(ReadIniString("other", "VERSION_TITLE", "d", buf, sizeof buf, ini.c_str()), 8);
    EXPECT_STREQ(buf, "汉字ab");
    // 5 bytes: the GBK form would take 4 bytes ("汉字"), the UTF-8 copy must still fit.
    char small[5];
    std::memset(small, 'Z', sizeof small);
    const int n = ReadIniString("Other", "Version_Title", "", small, sizeof small, ini.c_str());
    EXPECT_EQ(n, 3);
    EXPECT_STREQ(small, "汉");
    EXPECT_EQ(ReadIniString("Other", "Missing", "def", buf, sizeof buf, ini.c_str()), 3);
    EXPECT_STREQ(buf, "def");
    EXPECT_EQ(ReadIniString("Other", "Missing", "def", buf, 0, ini.c_str()), 0);
}

TEST_F(UiUtilsTest, ProgramFolder) {
    g_AppPath = "/opt/qova/";
    char buf[64];
    EXPECT_EQ(GetProgramFolder(buf, sizeof buf), 10);
    EXPECT_STREQ(buf, "/opt/qova/");
    char small[5];
    EXPECT_EQ(GetProgramFolder(small, sizeof small), 4);
    EXPECT_STREQ(small, "/opt");
    g_AppPath.clear();
    EXPECT_EQ(GetProgramFolder(), plat::ProgramFileFolder());
}

// ---- Message pump and store generation ----

class PumpTest : public UiUtilsTest {
protected:
    void SetUp() override {
        UiUtilsTest::SetUp();
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime();
        hook = loop->AddPreTranslateHook([this](plat::Msg& m) {
            if (m.message != kMsg)
                return false;
            ++seen;
            if (onMessage)
                onMessage();
            return true;
        });
    }
    void TearDown() override {
        loop->RemovePreTranslateHook(hook);
        ready = true;
        loop->PumpMessages();
        loop->UseRealTime();
        UiUtilsTest::TearDown();
    }
    static constexpr UINT kMsg = 0x7F11;
    plat::EventLoop* loop = nullptr;
    int hook = 0;
    int seen = 0;
    bool ready = true;
    std::function<void()> onMessage;
};

TEST_F(PumpTest, DispatchesWhileReadyAndStopsWhenClosing) {
    GetUiStateHooks().mainFrameReady = [this] { return ready; };
    struct Case {
        bool ready;
        int posted;
        int want;
        int dispatched;
    } cases[] = {
        {true, 0, 1, 0},
        {true, 3, 1, 3},
        {false, 2, 0, 0},  // closing: the messages stay queued
        {false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ready = true;
        loop->PumpMessages();
        seen = 0;
        ready = c.ready;
        for (int i = 0; i < c.posted; ++i)
            plat::PostMessage(nullptr, kMsg);
        EXPECT_EQ(PumpMessages(), c.want);
        EXPECT_EQ(seen, c.dispatched);
        EXPECT_EQ(loop->PendingCount(), static_cast<std::size_t>(c.posted - c.dispatched));
    }
}

TEST_F(PumpTest, FrameClosingDuringThePumpGivesZero) {
    GetUiStateHooks().mainFrameReady = [this] { return ready; };
    onMessage = [this] { ready = false; };
    plat::PostMessage(nullptr, kMsg);
    EXPECT_EQ(PumpMessages(), 0);
}

TEST_F(PumpTest, WithoutHookTheFrameCountsAsReady) {
    plat::PostMessage(nullptr, kMsg);
    EXPECT_EQ(PumpMessages(), 1);
    EXPECT_EQ(seen, 1);
}

TEST_F(PumpTest, PassStopsWhenTheStoreIsReplaced) {
    StorePassGuard guard;
    plat::PostMessage(nullptr, kMsg);
    EXPECT_EQ(PumpMessagesInPass(guard), 1);
    onMessage = [] { BumpStoreGeneration(); };  // a re-login inside the pump
    plat::PostMessage(nullptr, kMsg);
    EXPECT_EQ(PumpMessagesInPass(guard), 0);
    EXPECT_TRUE(guard.StoreChanged());
    onMessage = nullptr;
    EXPECT_EQ(PumpMessagesInPass(guard), 0);  // and stays stopped
    EXPECT_FALSE(StorePassGuard().StoreChanged());
}

// ---- Intervals ----

TEST_F(UiUtilsTest, RefreshAndPollIntervals) {
    struct Case {
        int net;
        bool enhanced;
        int shortRefresh;
        int refreshFast, refreshSlow, poll0, poll1;
    } cases[] = {
        {0, false, 0, 10000, 10000, 3000, 6000},
        {0, false, 1, 10000, 10000, 3000, 6000},
        {0, true, 0, 10000, 10000, 800, 6000},
        {1, false, 0, 3000, 6000, 1200, 6000},
        {1, false, 1, 3000, 6000, 800, 6000},
        {2, true, 0, 3000, 6000, 800, 6000},
    };
    for (const Case& c : cases) {
        g_NetCondition = c.net;
        g_ShortRefreshHQ = c.shortRefresh;
        GetUiStateHooks().enhancedQuoteService = [&c] { return c.enhanced; };
        EXPECT_EQ(GetRefreshInterval(1), c.refreshFast);
        EXPECT_EQ(GetRefreshInterval(0), c.refreshSlow);
        EXPECT_EQ(GetPollInterval(0), c.poll0) << c.net << c.enhanced << c.shortRefresh;
        EXPECT_EQ(GetPollInterval(1), c.poll1);
    }
    GetUiStateHooks().enhancedQuoteService = nullptr;
    g_NetCondition = 1;
    g_ShortRefreshHQ = 0;
    EXPECT_EQ(GetPollInterval(0), 1200);
}

// ---- Small helpers ----

TEST_F(UiUtilsTest, PointInRectIsStrict) {
    struct Case {
        int x, y, want;
    } cases[] = {{5, 5, 1}, {0, 5, 0}, {10, 5, 0}, {5, 0, 0}, {5, 10, 0}, {1, 9, 1}, {-1, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInRect(0, 0, 10, 10, c.x, c.y), c.want) << c.x << "," << c.y;
    plat::Rect r{1, 2, 3, 4};
    ClearRect(r);
    EXPECT_EQ(r, (plat::Rect{0, 0, 0, 0}));
}

TEST_F(UiUtilsTest, ColumnIdsAndModes) {
    for (int id : {13, 40, 50, 88, 100, 106, 110, 175, 203, 273, -1})
        EXPECT_FALSE(IsColumnIdInBaseSet(id)) << id;
    for (int id : {0, 12, 14, 39, 41, 49, 89, 99, 107, 109, 167, 174, 204, 272})
        EXPECT_TRUE(IsColumnIdInBaseSet(id)) << id;
    EXPECT_EQ(OffsetIdForMode(5, 1), 106);
    EXPECT_EQ(OffsetIdForMode(5, 0), 6);
    EXPECT_EQ(OffsetIdForMode(5, 2), 6);
}

TEST_F(UiUtilsTest, MaskLeadingChars) {
    struct Case {
        int length, keep;
        const char* want;
    } cases[] = {
        {8, 4, "****5678"}, {8, 0, "********"}, {8, 8, "12345678"},
        {8, 9, "12345678"}, {8, -3, "********"}, {3, 1, "**345678"}, {0, 0, "12345678"},
    };
    for (const Case& c : cases) {
        char buf[9] = "12345678";
        MaskLeadingChars(buf, c.length, c.keep);
        EXPECT_STREQ(buf, c.want) << c.length << "/" << c.keep;
    }
}

TEST_F(UiUtilsTest, StatusBarStocks) {
    auto row = [](int i, const char* code, int market) {
        std::memset(&g_StatusStocks[i], 0, sizeof(StatusBarInstrument));
        std::memcpy(g_StatusStocks[i].code, code, std::strlen(code));
        g_StatusStocks[i].market = static_cast<std::uint8_t>(market);
    };
    row(0, "999999", 1);
    row(4, "399001", 0);
    row(2, "", 0);  // unused row
    InstrumentRecord r{};
    struct Case {
        const char* code;
        int market, want;
    } cases[] = {{"999999", 1, 1}, {"999999", 0, 0}, {"399001", 0, 1}, {"39900", 0, 0}, {"", 0, 0}};
    for (const Case& c : cases) {
        std::memset(r.code, 0, sizeof r.code);
        std::strncpy(r.code, c.code, sizeof r.code - 1);
        r.market = static_cast<std::uint8_t>(c.market);
        EXPECT_EQ(IsStatusBarStock(&r), c.want) << c.code;
    }
    EXPECT_EQ(IsStatusBarStock(nullptr), 0);
}

TEST_F(UiUtilsTest, CategoryCommandsToHide) {
    static const LocalStockEntry* const kNone = nullptr;
    struct Case {
        int localCount;  // -1: no local-instrument holder
        int hasDS;
        int hideLocal, hideExt;
    } cases[] = {{-1, 0, 1, 1}, {0, 1, 1, 0}, {3, 0, 0, 1}, {3, 1, 0, 0}};
    for (const Case& c : cases) {
        ResetCoreHooks();
        if (c.localCount >= 0)
            GetCoreHooks().getLocalStockList = [n = c.localCount](const LocalStockEntry** out) {
                *out = kNone;
                return n;
            };
        g_HasDS = c.hasDS;
        EXPECT_EQ(ShouldHideCategoryCmd(kCmdCategoryLocal), c.hideLocal);
        EXPECT_EQ(ShouldHideCategoryCmd(kCmdCategoryExtMarket), c.hideExt);
        EXPECT_EQ(ShouldHideCategoryCmd(kCmdCategoryBlockIndex), 0);
        EXPECT_EQ(ShouldHideCategoryCmd(33000), 0);
    }
}

TEST_F(UiUtilsTest, AlertBeepOrder) {
    plat::ResetSoundLog();
    PlayAlertBeep(1);
    EXPECT_EQ(plat::GetSoundLog().beeps, 2u);
    EXPECT_EQ(plat::GetSoundLog().lastBeep, MB_BEEP_SIMPLE);
    PlayAlertBeep(0);
    EXPECT_EQ(plat::GetSoundLog().beeps, 4u);
    EXPECT_EQ(plat::GetSoundLog().lastBeep, MB_BEEP_ASTERISK);
}

TEST_F(UiUtilsTest, HelpTarget) {
    g_AppPath = dir.str();
    EXPECT_EQ(HelpTarget(), std::string("http://") + kDefaultCorpWeb);
    g_CorpWeb = "www.broker.test/help";
    EXPECT_EQ(HelpTarget(), "http://www.broker.test/help");
    g_CorpWeb.clear();
    EXPECT_EQ(HelpTarget(), "");
    EXPECT_FALSE(ShowHelp());
    dir.write("VURO.CHM", "chm");
    EXPECT_EQ(HelpTarget(), dir.str() + "VURO.CHM");
    // A setting that is no address is refused by the opener, never run.
    g_CorpWeb = "x\n; rm -rf /";
    plat::SetDesktopOpener({"/bin/true"});
    EXPECT_FALSE(ShowHelp());
    plat::SetDesktopOpener({"xdg-open"});
}

// ---- Windows ----

class WindowUtilsTest : public UiUtilsTest {
protected:
    void SetUp() override {
        UiUtilsTest::SetUp();
        plat::EventLoop::Get().UseVirtualTime();
        ASSERT_TRUE(host.CreateEx(0, "", "host", WS_POPUP | WS_VISIBLE, plat::Rect{100, 100, 500, 400}, nullptr));
    }
    void TearDown() override {
        DestroyTipWindow();
        host.DestroyWindow();
        plat::EventLoop::Get().PumpMessages();
        plat::EventLoop::Get().UseRealTime();
        UiUtilsTest::TearDown();
    }
    plat::Window host;
};

TEST_F(WindowUtilsTest, PointInDlgItem) {
    plat::Window child;
    ASSERT_TRUE(child.CreateEx(0, "", "c", WS_CHILD | WS_VISIBLE, plat::Rect{20, 30, 60, 50}, &host, 1201));
    struct Case {
        UINT id;
        int x, y, want;
    } cases[] = {{1201, 20, 30, 1}, {1201, 59, 49, 1}, {1201, 60, 40, 0}, {1201, 19, 40, 0}, {1202, 30, 40, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(IsPointInDlgItem(&host, c.id, c.x, c.y), c.want) << c.id << " " << c.x << "," << c.y;
    EXPECT_EQ(IsPointInDlgItem(nullptr, 1201, 30, 40), 0);
    child.DestroyWindow();
}

TEST_F(WindowUtilsTest, MenuColumnBreak) {
    plat::Menu m;
    ASSERT_TRUE(m.CreatePopupMenu());
    for (UINT id : {101u, 102u, 103u})
        m.AppendMenu(MF_STRING, id, "x");
    SetMenuColumnBreak(1, &m);
    EXPECT_TRUE(m.GetMenuState(1, MF_BYPOSITION) & MF_MENUBARBREAK);
    EXPECT_FALSE(m.GetMenuState(0, MF_BYPOSITION) & MF_MENUBARBREAK);
    SetMenuColumnBreak(1, nullptr);  // nothing to do
}

TEST_F(WindowUtilsTest, TipWindowIsMadeOnceAndRunsItsTimes) {
    EXPECT_EQ(GetTipWindow(), nullptr);
    ShowTipWindow("新消息", 2);
    plat::Notifier* tip = GetTipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsWindow());
    EXPECT_EQ(tip->Text(), "新消息");
    EXPECT_EQ(tip->GetState(), plat::Notifier::State::Appearing);
    plat::EventLoop::Get().AdvanceTime(700);
    EXPECT_EQ(tip->GetState(), plat::Notifier::State::Showing);
    plat::EventLoop::Get().AdvanceTime(2000 + 700);
    EXPECT_EQ(tip->GetState(), plat::Notifier::State::Hidden);
    ShowTipWindow("再一条", 1);
    EXPECT_EQ(GetTipWindow(), tip);
    EXPECT_EQ(tip->Text(), "再一条");
}

TEST_F(WindowUtilsTest, ComboTextToHistory) {
    plat::ComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, plat::Rect{10, 10, 200, 200}, &host, 1300));
    for (const char* s : {"A", "B", "C", "D"})
        combo.AddString(s);
    struct Case {
        const char* text;
        int count, max;
        std::vector<std::string> want;
    } cases[] = {
        {"新", 4, 10, {"新", "A", "B", "C", "D"}},
        {"新", 4, 3, {"新", "A", "B"}},
        {"  C ", 4, 10, {"C", "B", "A", "D"}},  // trimmed; rows 0 and 2 exchanged
        {"A", 4, 10, {"A", "B", "C", "D"}},
        {"D", 4, 2, {"D", "A"}},  // the item lies beyond the rows: taken as new
        {"", 4, 10, {"A", "B", "C", "D"}},
        {"新", 9, 10, {"新", "A", "B", "C", "D"}},  // the count is bounded by the items
        {"新", 4, 0, {}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(combo.GetEdit(), nullptr);
        combo.GetEdit()->SetWindowText(c.text);
        char rows[10][kHistoryRowSize];
        std::memset(rows, 'Z', sizeof rows);
        const int n = ComboTextToHistory(&combo, rows, c.count, c.max);
        ASSERT_EQ(n, static_cast<int>(c.want.size())) << c.text;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(plat::GbkFieldToUtf8(rows[i], kHistoryRowSize), c.want[static_cast<std::size_t>(i)]) << c.text;
    }
    // A long text is cut to the row, on a character boundary.
    combo.GetEdit()->SetWindowText(std::string(20, 'x') + "汉字汉字汉字");
    char rows[1][kHistoryRowSize];
    ASSERT_EQ(ComboTextToHistory(&combo, rows, 4, 1), 1);
    EXPECT_EQ(plat::GbkFieldToUtf8(rows[0], kHistoryRowSize), std::string(20, 'x') + "汉字汉字");
    combo.DestroyWindow();
}

}  // namespace
