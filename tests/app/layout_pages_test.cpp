// The layout page list over fixture folders, the layout manager and the
// initial-page dialog, scripted.
#include <gtest/gtest.h>

#include <functional>

#include "app/navigation/layout_manager_dlg.h"
#include "app/navigation/layout_pages.h"
#include "comm/comm_globals.h"
#include "config_fixture.h"
#include "platform/ctl_listview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "units/layout/save_layout_dlg.h"

namespace {

using cfgtest::ConfigTest;

// Works on real page files, user pages under pad in the home folder and system pages under funcs
// in the application folder, and on the process-wide g_LayoutPages read from them. Writing a page
// file does not change the list: it follows after LoadLayoutPageList or when the manager runs.
class LayoutPagesTest : public ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        plat::EventLoop::Get();
        plat::modal::Reset();
        InstallLayoutPageList();
        // The entries and systemCount go together: the count says how many entries at the front
        // are system pages, so a stale count over an empty list would misplace the user pages.
        g_LayoutPages.entries.clear();
        g_LayoutPages.systemCount = 0;
    }
    void TearDown() override {
        // The catalogue and the list are process-wide and would outlive the test, so they are
        // cleared before the base fixture is taken down.
        SetLayoutPageCatalog(nullptr);
        g_LayoutPages.entries.clear();
        g_LayoutPages.systemCount = 0;
        plat::modal::Reset();
        ConfigTest::TearDown();
    }
    // The section name must match the one UserKey reads, letter for letter. keys is either empty
    // or ends with a line break, because [STEP0] follows it directly.
    void UserPage(const std::string& shortName, const std::string& keys) {
        Home("pad/" + shortName + ".sp", "[DEAFULTGP]\r\n" + keys + "[STEP0]\r\nUnitType=HQ_UNIT\r\n");
    }
    void SystemPage(const std::string& shortName, const std::string& keys) {
        App("funcs/" + shortName + ".sp", "[DEAFULTGP]\r\n" + keys);
    }
    std::string UserKey(const std::string& shortName, const char* key) {
        const auto v = plat::FindProfileString(UserLayoutFile(shortName), "DEAFULTGP", key);
        return v ? *v : "<none>";
    }
    // One line per entry: short name, display name, kind (1 system, 0 user), quick command,
    // function number, number. The first user page below reads "y|乙|0|.001|2000|1".
    std::vector<std::string> Rows() {
        std::vector<std::string> out;
        for (const LayoutPageEntry& e : g_LayoutPages.entries)
            out.push_back(e.shortName + "|" + e.displayName + "|" + std::to_string(e.kind) + "|" + e.quickCommand +
                          "|" + std::to_string(e.functionNumber) + "|" + std::to_string(e.number));
        return out;
    }
};

TEST_F(LayoutPagesTest, BothFoldersInTheirOrder) {
    SystemPage("b", "CmdNum=3\r\n");
    SystemPage("a", "CmdNum=1\r\nName=系统一\r\n");
    SystemPage("c", "CmdNum=3\r\n");  // equal numbers keep the listing order
    App("funcs/d.SP", "[DEAFULTGP]\r\nCmdNum=2\r\n");  // any case
    UserPage("m", "CmdNum=9\r\n");        // no Name: listed under its short name
    UserPage("x", "CmdNum=5\r\nName=甲\r\n");
    UserPage("y", "CmdNum=5\r\nName=乙\r\n");  // 5 is x's: the first free number, written back
    UserPage("z", "Name=丙\r\n");              // none: the next free one
    Home("pad/.sp", "[DEAFULTGP]\r\nCmdNum=4\r\n");  // no short name
    Home("pad/w.txt", "[DEAFULTGP]\r\n");
    // The extension begins with ".sp" but is longer, so it has to be compared whole for this file
    // to stay out of the list.
    Home("pad/tmp.spo", "[DEAFULTGP]\r\nUnitNum=1\r\n");
    const std::string xBefore = qtest::ReadFile(home / "pad/x.sp");

    // System pages sort by CmdNum, 1, 2, 3, 3, and are then numbered 1 to 4 by position, with no
    // quick command. Of the user pages x keeps 5 and m keeps 9, y finds 5 taken and gets 1, z gets
    // 2. Sorted by number they become y, z, x, m with function numbers from 2000 up.
    LoadLayoutPageList();
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "a|系统一|1||0|1", "d|d|1||0|2", "b|b|1||0|3", "c|c|1||0|3",
                          "y|乙|0|.001|2000|1", "z|丙|0|.002|2001|2", "x|甲|0|.005|2002|5", "m|m|0|.009|2003|9"}));
    EXPECT_EQ(g_LayoutPages.SystemCount(), 4);
    EXPECT_EQ(UserKey("y", "CmdNum"), "1");
    EXPECT_EQ(UserKey("z", "CmdNum"), "2");
    EXPECT_EQ(qtest::ReadFile(home / "pad/x.sp"), xBefore);  // its own number: untouched
    // Index 4 is the first user page, after four system pages. Its file has no ShowShortCut key,
    // and the flag then comes out as 1.
    EXPECT_EQ(g_LayoutPages.entries[4].showFlag, 1);
    EXPECT_EQ(g_LayoutPages.entries[4].secondName, "乙");
    // User pages now hold 1, 2, 5 and 9, so 3 is the lowest free number. The system pages' numbers
    // 3 and 4 do not block it.
    EXPECT_EQ(FirstFreeLayoutCmdNum(), 3);

    // Lookups: names without case, each kind by itself.
    EXPECT_EQ(FindLayoutPage("系统一", 1), 0);
    EXPECT_EQ(FindLayoutPage("系统一", 0), -1);
    EXPECT_EQ(FindLayoutPage("甲", 1), -1);  // a user page is no system page
    // The page without a Name is found by its short name, in the other case. The result, 7, counts
    // from the start of the whole list and not from the first user page.
    EXPECT_EQ(FindLayoutPage("M", 0), 7);
    EXPECT_EQ(FindLayoutPageByShortName("Y", 0), 4);
    EXPECT_EQ(FindLayoutPageByShortName("y", 1), -1);

    // Read again, nothing moves and nothing is written.
    const std::string yAfter = qtest::ReadFile(home / "pad/y.sp");
    // The first load wrote 1 and 2 into y and z, so now no number is missing or doubled, and the
    // second load has no reason to write.
    LoadLayoutPageList();
    EXPECT_EQ(g_LayoutPages.entries[4].shortName, "y");
    EXPECT_EQ(qtest::ReadFile(home / "pad/y.sp"), yAfter);
}

// User numbers run from 1 to 99 while the list holds 100 user pages. So p000 to p098 take 1 to 99,
// p099 is left with 0, and p100 falls outside the list.
TEST_F(LayoutPagesTest, AHundredUserPagesAtMost) {
    for (int i = 0; i < 101; ++i) {
        // Room for "p", three digits and the terminator; the largest name is "p100".
        char name[8];
        std::snprintf(name, sizeof name, "p%03d", i);
        UserPage(name, "");
    }
    LoadLayoutPageList();
    EXPECT_EQ(g_LayoutPages.UserCount(), 100);
    EXPECT_EQ(FindLayoutPageByShortName("p100", 0), -1);
    EXPECT_EQ(UserKey("p100", "CmdNum"), "<none>");  // never read, never written
    EXPECT_EQ(UserKey("p098", "CmdNum"), "99");
    EXPECT_EQ(UserKey("p099", "CmdNum"), "0");  // all 99 numbers taken
    // The page without a free number has 0 and so sorts ahead of number 1.
    EXPECT_EQ(g_LayoutPages.entries[0].quickCommand, ".000");
    // 0 is the answer for "none free"; a caller must not take it for a usable number.
    EXPECT_EQ(FirstFreeLayoutCmdNum(), 0);
}

TEST_F(LayoutPagesTest, NumbersAndFiles) {
    struct {
        int n;
        const char* text;
    } formats[] = {{7, "007"}, {0, "000"}, {99, "099"}, {123, "123"}};
    for (const auto& f : formats) EXPECT_EQ(FormatLayoutCmdNum(f.n), f.text);

    UserPage("a", "CmdNum=4\r\n");
    UserPage("b", "CmdNum=abc\r\n");
    // Starts as true so that the first check also proves that the function clears the flag, and
    // does not merely leave it alone.
    bool changed = true;
    EXPECT_EQ(ReadLayoutCmdNum(UserLayoutFile("a"), changed), 4);
    EXPECT_FALSE(changed);
    EXPECT_EQ(ReadLayoutCmdNum(UserLayoutFile("b"), changed), 1);  // no number: the first free one
    EXPECT_TRUE(changed);
    // A negative number is refused before the file is touched; the next check still finds 4.
    EXPECT_FALSE(WriteLayoutCmdNum(UserLayoutFile("a"), -1));
    EXPECT_EQ(UserKey("a", "CmdNum"), "4");
    EXPECT_TRUE(WriteLayoutName(UserLayoutFile("a"), "新名"));
    EXPECT_EQ(UserKey("a", "Name"), "新名");
    EXPECT_EQ(GetFileSizeByName(UserLayoutFile("a")), static_cast<std::uint32_t>(plat::FileSize(UserLayoutFile("a"))));
    // A missing file counts as size 0, the same as an empty one.
    EXPECT_EQ(GetFileSizeByName(UserLayoutFile("none")), 0u);
}

// ---- 版面管理器 ----------------------------------------------------------------------------

// A window in place of the main frame, recording the commands posted to it.
class FrameStandIn : public plat::Window {
public:
    std::vector<WPARAM> commands;
    // Notes the whole WPARAM and then hands the message on, so the window keeps its normal
    // behaviour. Its high word would show up in a comparison with a bare command id.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND) commands.push_back(wp);
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

class LayoutManagerTest : public LayoutPagesTest {
protected:
    void SetUp() override {
        LayoutPagesTest::SetUp();
        // Numbers 1, 2, 3 make the rows aa, bb, cc, so a row index is the page's number less one.
        // The additional keys of bb and cc give the pages different switches to start from.
        UserPage("aa", "CmdNum=1\r\nName=第一\r\n");
        UserPage("bb", "CmdNum=2\r\nName=第二\r\nKeyGuyToExtern=1\r\n");
        UserPage("cc", "CmdNum=3\r\nName=第三\r\nShowShortCut=1\r\n");
    }
    using Script = std::function<void(plat::ModalContext&, LayoutManagerDlg&)>;
    // Runs the manager with a script (the dialog is closed afterwards unless the
    // script did); `then` queues the answers of what the script opens, which come
    // after the manager's own step.
    LayoutManagerResult Run(Script script, std::function<void()> then = {}) {
        // Queued ahead of anything `then` adds, so this handler gets the first modal window, the
        // manager. The static_cast below relies on that order.
        plat::modal::Handle([script](plat::ModalContext& ctx) {
            auto& dlg = *static_cast<LayoutManagerDlg*>(ctx.GetWindow());
            script(ctx, dlg);
            if (!ctx.Done()) ctx.Press(IDCANCEL);
        });
        // Calling an empty std::function would throw, hence the test; scripts that open nothing
        // leave it out.
        if (then) then();
        return RunLayoutManager(nullptr);
    }
    static plat::ListView& List(plat::ModalContext& ctx) {
        return *dynamic_cast<plat::ListView*>(ctx.Item(LayoutManagerDlg::kListId));
    }
    static void Select(plat::ModalContext& ctx, int row) { List(ctx).SelectItem(row); }
    // Message box texts in the order they appeared. Dialog records are skipped, so the manager's
    // own record does not count.
    static std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const plat::ModalRecord& r : plat::modal::Records())
            if (r.kind == plat::ModalKind::MessageBox) out.push_back(r.text);
        return out;
    }
};

TEST_F(LayoutManagerTest, RowsAndTheShowSwitch) {
    std::vector<std::string> seen;
    const LayoutManagerResult r = Run([&](plat::ModalContext& ctx, LayoutManagerDlg&) {
        plat::ListView& lv = List(ctx);
        // Inside a lambda a failed ASSERT leaves the script and not the test; Run then cancels the
        // dialog, so DoModal still returns.
        ASSERT_EQ(lv.GetItemCount(), 3);
        EXPECT_EQ(lv.GetItemText(1, 0), "bb");
        EXPECT_EQ(lv.GetItemText(1, 1), "第二");
        EXPECT_EQ(lv.GetItemText(1, 2), ".002");
        EXPECT_EQ(lv.GetItemText(1, 3), "显示");
        // bb has no ShowShortCut key and so starts as shown. The column gives the present state
        // and the button the action that comes next: with "显示" in the row the button says "隐藏快捷",
        // and after a press the two have changed over.
        Select(ctx, 1);
        seen.push_back(ctx.ItemText(LayoutManagerDlg::kShowId));
        ctx.Press(LayoutManagerDlg::kShowId);
        seen.push_back(lv.GetItemText(1, 3) + "/" + ctx.ItemText(LayoutManagerDlg::kShowId));
        ctx.Press(LayoutManagerDlg::kShowId);
        seen.push_back(lv.GetItemText(1, 3) + "/" + ctx.ItemText(LayoutManagerDlg::kShowId));
        // The third press, so the page ends hidden and the key is written as 0.
        ctx.Press(LayoutManagerDlg::kShowId);
        ctx.Pump();
        ctx.GetWindow()->RefreshScreen();
        ctx.GetWindow()->ScreenImage().SavePng((qtest::ArtifactDir() / "layout_manager.png").string());
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"隐藏快捷", "  隐藏/显示快捷", "显示/隐藏快捷"}));
    EXPECT_EQ(UserKey("bb", "ShowShortCut"), "0");
    // Switching a shortcut is reported apart from changes to the pages: no page was added,
    // removed, renamed or moved here.
    EXPECT_TRUE(r.showFlagsChanged);
    EXPECT_FALSE(r.pagesChanged);
}

TEST_F(LayoutManagerTest, EveryPageCommandNeedsARow) {
    Run(
        [&](plat::ModalContext& ctx, LayoutManagerDlg&) {
            // Seven commands need a selected row, matched by the seven answers queued below.
            // Import is left out because it works without one.
            for (UINT id : {LayoutManagerDlg::kDeleteId, LayoutManagerDlg::kShowId, LayoutManagerDlg::kCopyId,
                            LayoutManagerDlg::kExportId, LayoutManagerDlg::kUpId, LayoutManagerDlg::kDownId,
                            static_cast<UINT>(IDOK)})
                ctx.Press(id);
            EXPECT_FALSE(ctx.Done());  // 打开版面 without a row keeps the dialog
        },
        [] {
            for (int i = 0; i < 7; ++i) plat::modal::Answer(IDOK);
        });
    EXPECT_EQ(Texts(), std::vector<std::string>(7, kTextChoosePage));
}

TEST_F(LayoutManagerTest, Deleting) {
    // The initial page is remembered by display name, not by short name, so this protects aa.
    g_UserDef_CudPad = "第一";
    const LayoutManagerResult r = Run(
        [&](plat::ModalContext& ctx, LayoutManagerDlg&) {
            Select(ctx, 0);
            ctx.Press(LayoutManagerDlg::kDeleteId);
            Select(ctx, 2);
            ctx.Press(LayoutManagerDlg::kDeleteId);
            // The refused confirmation leaves the row selected, so the same page is asked about
            // again without selecting it.
            ctx.Press(LayoutManagerDlg::kDeleteId);
            EXPECT_EQ(List(ctx).GetItemCount(), 2);
        },
        [] {
            plat::modal::Answer(IDOK);      // the refusal
            plat::modal::Answer(IDCANCEL);  // not this one after all
            plat::modal::Answer(IDOK);      // yes
        });
    EXPECT_EQ(Texts(), (std::vector<std::string>{kTextInitialPageKept, "您确定删除'第三'版面吗?", "您确定删除'第三'版面吗?"}));
    EXPECT_TRUE(plat::FileExists(UserLayoutFile("aa")));
    EXPECT_FALSE(plat::FileExists(UserLayoutFile("cc")));
    EXPECT_TRUE(r.pagesChanged);

    // The initial page is told apart with case.
    UserPage("dd", "CmdNum=4\r\nName=Alpha\r\n");
    // Differs from "Alpha" in case alone. The page is therefore not the initial one and can be
    // deleted, although FindLayoutPage would match the two names.
    g_UserDef_CudPad = "ALPHA";
    plat::modal::Reset();
    Run([&](plat::ModalContext& ctx, LayoutManagerDlg&) {
        // With cc gone the rows are aa, bb, dd, so dd stands in row 2.
        Select(ctx, 2);
        ctx.Press(LayoutManagerDlg::kDeleteId);
    },
        [] { plat::modal::Answer(IDOK); });
    EXPECT_EQ(Texts(), (std::vector<std::string>{"您确定删除'Alpha'版面吗?"}));
    EXPECT_FALSE(plat::FileExists(UserLayoutFile("dd")));
}

TEST_F(LayoutManagerTest, MovingWrapsAround) {
    int selected = -1;
    const LayoutManagerResult r = Run([&](plat::ModalContext& ctx, LayoutManagerDlg& dlg) {
        Select(ctx, 0);
        // A swap of two numbers and not a rotation: aa goes from 1 to 3, cc from 3 to 1, and bb
        // keeps 2. The selection moves along with aa to row 2.
        ctx.Press(LayoutManagerDlg::kUpId);  // the top row swaps with the bottom row
        selected = dlg.SelectedRow();
        EXPECT_EQ(List(ctx).GetItemText(2, 0), "aa");
        EXPECT_EQ(List(ctx).GetItemText(0, 0), "cc");
    });
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(UserKey("aa", "CmdNum"), "3");
    EXPECT_EQ(UserKey("cc", "CmdNum"), "1");
    EXPECT_EQ(UserKey("bb", "CmdNum"), "2");
    EXPECT_TRUE(r.pagesChanged);
    Run([&](plat::ModalContext& ctx, LayoutManagerDlg&) {
        // The rows are now cc, bb, aa. Moving bb down gives cc, aa, bb; moving it down again from
        // the bottom swaps it with cc and gives bb, aa, cc.
        Select(ctx, 1);
        ctx.Press(LayoutManagerDlg::kDownId);  // bb and aa
        Select(ctx, 2);
        ctx.Press(LayoutManagerDlg::kDownId);  // the bottom row swaps with the top row
    });
    EXPECT_EQ(UserKey("bb", "CmdNum"), "1");
    EXPECT_EQ(UserKey("cc", "CmdNum"), "3");
    EXPECT_EQ(UserKey("aa", "CmdNum"), "2");
}

TEST_F(LayoutManagerTest, ThePlayInterval) {
    std::vector<int> stored;
    g_PadPlaySeconds = 6;
    Run([&](plat::ModalContext& ctx, LayoutManagerDlg&) {
        EXPECT_EQ(ctx.ItemText(LayoutManagerDlg::kIntervalId), "6");
        // The setting follows the text at once, without a confirming button, and is held within 2
        // to 3600: 1 becomes 2, 5000 becomes 3600, and an empty field gives 2.
        for (const char* t : {"1", "5000", "30", "2", "3600", ""}) {
            ctx.SetItemText(LayoutManagerDlg::kIntervalId, t);
            stored.push_back(g_PadPlaySeconds);
        }
    });
    EXPECT_EQ(stored, (std::vector<int>{2, 3600, 30, 2, 3600, 2}));
}

TEST_F(LayoutManagerTest, ImportingAndExporting) {
    qtest::TempDir outside;
    // Page files are GBK on disk while the literals here are UTF-8, so the text is converted
    // before it is written.
    outside.write("new.sp", plat::Utf8ToGbk("[DEAFULTGP]\r\nCmdNum=2\r\nName=外来\r\n"));
    outside.write("aa.sp", plat::Utf8ToGbk("[DEAFULTGP]\r\nCmdNum=7\r\nName=覆盖\r\n"));
    const LayoutManagerResult r = Run(
        [&](plat::ModalContext& ctx, LayoutManagerDlg&) {
            ctx.Press(LayoutManagerDlg::kImportId);
            EXPECT_EQ(List(ctx).GetItemCount(), 4);
            ctx.Press(LayoutManagerDlg::kImportId);
            // The import answered with cancel must leave our own aa in the list, name and all.
            EXPECT_EQ(g_LayoutPages.UserPage(0)->displayName, "第一");
            ctx.Press(LayoutManagerDlg::kImportId);
            // The imported aa brings number 7, which is free, so it sorts behind bb 2, cc 3 and
            // new 4. Row 0 is therefore bb.
            Select(ctx, 0);
            ctx.Press(LayoutManagerDlg::kExportId);
            ctx.Press(LayoutManagerDlg::kExportId);
        },
        [&] {
            // Paths and button answers are used up in the order in which the presses ask. new.sp
            // needs a path alone, as its short name is not in use; aa.sp needs a path and then an
            // answer to the question about replacing.
            plat::modal::AnswerPath(outside.str() + "new.sp");
            plat::modal::AnswerPath(outside.str() + "aa.sp");
            plat::modal::Answer(IDCANCEL);  // keep our aa
            plat::modal::AnswerPath(outside.str() + "aa.sp");
            plat::modal::Answer(IDOK);                        // now replace it
            plat::modal::AnswerPath(outside.str());           // export folder
            plat::modal::AnswerPath(outside.str() + "gone");  // a folder that does not exist
            plat::modal::Answer(IDOK);
        });
    EXPECT_TRUE(r.pagesChanged);
    // new.sp kept its 2 until the reload gave it a free number; aa is the imported one.
    EXPECT_EQ(UserKey("new", "CmdNum"), "4");
    EXPECT_EQ(UserKey("aa", "Name"), "覆盖");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"当前系统中存在相同的版面存盘名称,是否覆盖?",
                                                 "当前系统中存在相同的版面存盘名称,是否覆盖?", kTextExportFailed}));
    // The first row after the reload (bb, number 2) went out.
    EXPECT_EQ(plat::GbkToUtf8(qtest::ReadFile(outside / "bb.sp")), ReadHome("pad/bb.sp"));
}

TEST_F(LayoutManagerTest, AHundredPagesTakeNoMore) {
    // Adds p3 to p99, 97 pages, to the three of the fixture, which makes exactly 100.
    for (int i = 3; i < 100; ++i) UserPage("p" + std::to_string(i), "");
    Run(
        [&](plat::ModalContext& ctx, LayoutManagerDlg&) {
            ASSERT_EQ(List(ctx).GetItemCount(), 100);
            // The refusal comes before the file choice, so no path is queued for the import, just
            // one answer for its message.
            ctx.Press(LayoutManagerDlg::kImportId);
            Select(ctx, 0);
            ctx.Press(LayoutManagerDlg::kCopyId);
        },
        [] {
            plat::modal::Answer(IDOK);
            plat::modal::Answer(IDOK);
        });
    EXPECT_EQ(Texts(), std::vector<std::string>(2, kTextTooManyPages));
}

TEST_F(LayoutManagerTest, CopyingAPage) {
    std::string refused;
    const LayoutManagerResult r = Run(
        [&](plat::ModalContext& ctx, LayoutManagerDlg&) {
            Select(ctx, 1);
            ctx.Press(LayoutManagerDlg::kCopyId);
        },
        [&] {
            // Queued after the manager's handler, so it serves the save dialog which the copy
            // command opens.
            plat::modal::Handle([&](plat::ModalContext& ctx) {
                EXPECT_EQ(ctx.Caption(), "请输入复制成新版面的信息");
                EXPECT_EQ(ctx.ItemText(SaveLayoutDlg::kShortNameId), "bb");
                EXPECT_EQ(ctx.ItemText(SaveLayoutDlg::kNameId), "");
                // A refused OK leaves the dialog open with its reason in the status line. The text
                // is read now, before the later edits can change it.
                ctx.Press(IDOK);  // the page's own short name: a duplicate
                refused = ctx.ItemText(SaveLayoutDlg::kStatusId);
                ctx.SetItemText(SaveLayoutDlg::kNameId, "复制的");
                // The quick command is typed as a dot and three digits and is stored as the plain
                // number 50.
                ctx.SetItemText(SaveLayoutDlg::kQuickCommandId, ".050");
                ctx.Press(IDOK);
            });
        });
    EXPECT_EQ(refused, kTextNameDuplicate);
    EXPECT_TRUE(r.pagesChanged);
    // No short name was typed after the refusal, yet the page lands in FZD.sp: entering the name
    // 复制的 (fu zhi de) supplied its pinyin initials.
    EXPECT_EQ(UserKey("FZD", "Name"), "复制的");
    EXPECT_EQ(UserKey("FZD", "CmdNum"), "50");
    EXPECT_EQ(UserKey("FZD", "KeyGuyToExtern"), "1");  // bb's input switch
    EXPECT_NE(ReadHome("pad/FZD.sp").find("UnitType=HQ_UNIT"), std::string::npos);
    // The source page must come through the copy unchanged.
    EXPECT_EQ(UserKey("bb", "Name"), "第二");
}

TEST_F(LayoutManagerTest, OpeningPostsTheCommandOfThePage) {
    FrameStandIn frame;
    // The command can be posted only to an existing window, so a failure here ends the test before
    // the handle is used.
    ASSERT_TRUE(frame.CreateEx(0, "QOVA_FrameStandIn", "", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
    g_pMainFrame = frame.hwnd();
    bool closed = false;
    Run([&](plat::ModalContext& ctx, LayoutManagerDlg&) {
        Select(ctx, 2);
        ctx.Press(IDOK);
        closed = ctx.Done();
    });
    // The command is posted, not sent, so it reaches the frame when the messages are pumped after
    // the manager has closed. Without this the list of commands could still be empty.
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(closed);
    // The command id carries the row: row 2 gives the base id plus 2.
    EXPECT_EQ(frame.commands, (std::vector<WPARAM>{kCmdOpenUserLayoutPage + 2}));
    // Cleared before the window is destroyed, so the global does not keep a dead handle for later
    // tests.
    g_pMainFrame = nullptr;
    frame.DestroyWindow();
}

// ---- 设置初始版面 ------------------------------------------------------------------------------

class InitialLayoutTest : public LayoutManagerTest {
protected:
    // The choice works from the list in memory, so it is loaded here; the manager tests leave that
    // to the manager.
    void SetUp() override {
        LayoutManagerTest::SetUp();
        LoadLayoutPageList();
    }
    // Hides the base class's List, which looks up the manager's control id. The inherited Select
    // still uses the base version and so does not fit this dialog.
    static plat::ListView& List(plat::ModalContext& ctx) {
        return *dynamic_cast<plat::ListView*>(ctx.Item(InitialLayoutDlg::kListId));
    }
    static void ClickRow(plat::ModalContext& ctx, int row) {
        plat::ListView& lv = List(ctx);
        plat::Rect r;
        lv.GetItemRect(row, &r, LVIR_BOUNDS);
        // Five pixels in from the left edge and halfway down the row, then turned into screen
        // coordinates, which the simulated mouse takes.
        plat::Point p{r.left + 5, (r.top + r.bottom) / 2};
        lv.ClientToScreen(p);
        plat::input::Click(VK_LBUTTON, p);
        ctx.Pump();
    }
};

TEST_F(InitialLayoutTest, WhenTheChoiceIsOffered) {
    // Emptying the list is enough for the refusal, though the page files still exist. It is loaded
    // again below so that g_HasHomePage is the sole reason for the second refusal.
    g_LayoutPages.entries.clear();
    plat::modal::Answer(IDOK);
    RunInitialLayoutChoice(nullptr);
    LoadLayoutPageList();
    g_HasHomePage = 1;
    plat::modal::Answer(IDOK);
    RunInitialLayoutChoice(nullptr);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"请先定义一些定制版面,才能设置初始版面!", "当前系统中不允许设置初始版面!"}));
    EXPECT_EQ(plat::modal::Records().size(), 2u);  // no dialog
}

TEST_F(InitialLayoutTest, ChoosingClickingAndClearing) {
    g_UserDef_CudPad = "第二";
    // The -1 values match no row or check state, so a look that never ran would fail the
    // comparisons.
    struct Seen {
        int selected = -1, image1 = -1, checked = -1;
        bool enabled = false;
    } atOpen, afterClick;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        plat::ListView& lv = List(ctx);
        // Image 1 marks the row chosen as the initial page. It is recorded apart from the
        // selection, since the two are separate properties of the list and must agree both on
        // opening and after a click.
        auto look = [&](Seen& s) {
            s.selected = lv.GetNextItem(-1, LVNI_SELECTED);
            for (int i = 0; i < lv.GetItemCount(); ++i)
                if (lv.GetItemImage(i) == 1) s.image1 = i;
            s.checked = static_cast<plat::Dialog*>(ctx.GetWindow())->IsChecked(InitialLayoutDlg::kUseId);
            s.enabled = lv.IsWindowEnabled();
        };
        look(atOpen);
        EXPECT_EQ(lv.GetItemText(0, 2), ".001");
        ClickRow(ctx, 0);  // chosen at once
        look(afterClick);
        ctx.Press(IDCANCEL);
    });
    InitialLayoutDlg dlg;
    dlg.DoModal();
    // The dialog opens on the page named in g_UserDef_CudPad: 第二 is row 1.
    EXPECT_EQ(atOpen.selected, 1);
    EXPECT_EQ(atOpen.image1, 1);
    EXPECT_EQ(atOpen.checked, BST_CHECKED);
    EXPECT_TRUE(atOpen.enabled);
    EXPECT_EQ(afterClick.selected, 0);
    EXPECT_EQ(afterClick.image1, 0);
    EXPECT_EQ(g_UserDef_CudPad, "第一");  // 取消 keeps a click's choice

    // 确定 with the box checked takes the selected row and says when it counts.
    plat::modal::Reset();
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // Selects by code and without a mouse click, so it is OK that has to carry the choice of
        // row 2 over.
        List(ctx).SelectItem(2);
        ctx.Press(IDOK);
    });
    plat::modal::Answer(IDOK);
    InitialLayoutDlg choose;
    choose.DoModal();
    EXPECT_EQ(g_UserDef_CudPad, "第三");
    EXPECT_EQ(Texts(), (std::vector<std::string>{"提示:您设置的初始版面下次系统进入后才能生效!"}));

    // Unchecked: the list is disabled and 确定 clears the initial page.
    bool enabled = true;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // The box starts checked because 第三 is set by now, so this press unchecks it.
        ctx.Press(InitialLayoutDlg::kUseId);
        enabled = List(ctx).IsWindowEnabled();
        ctx.Press(IDOK);
    });
    InitialLayoutDlg clear;
    clear.DoModal();
    EXPECT_FALSE(enabled);
    EXPECT_EQ(g_UserDef_CudPad, "");
}

}  // namespace
