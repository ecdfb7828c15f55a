// What the user does with the intraday chart: its indicator commands, overlays,
// range statistics, the right-click menus (checked by their item texts and by
// where the chosen command goes), and the mouse over hot spots, drawn lines and
// the right-button drag box. Menus and dialogs answer by script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blocks/select_stock_dlg.h"
#include "controls/chart_cursors.h"
#include "controls/color_table.h"
#include "core/chart_settings.h"
#include "core/chart_tool_globals.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "formula/formula_engine.h"
#include "formula/indicator_select_dlg.h"
#include "formula/indicator_usage_dlg.h"
#include "intraday/intraday_hooks.h"
#include "intraday/zst_line_tools.h"
#include "intraday/zst_messages.h"
#include "intraday_fixture.h"
#include "kline/drawing/draw_line_record.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/modal.h"
#include "platform/resources.h"
#include "res/program_resources.h"
#include "support/testutil.h"

using namespace zsttest;

namespace {

// Drives a painted chart the way a user would and checks what comes out: unit state, globals,
// recorded dialogs and the commands posted to the frame or the view. Chart places the unit at this
// offset inside the view, so Mouse takes coordinates relative to the unit and adds the offset.
// Answers to menus and dialogs have to be queued before the message that opens them, because they
// run inside that ProcessMsg call. Posted commands show up only after the loop is pumped. Overlay
// lists, indicator names and options are globals shared by all units, so cases clear or set them
// before they act.
constexpr int kUx = 20, kUy = 30;

// Records the drawn-line operations; BeginUserLine and HitTestUserLines answer as set.
struct LineRecorder : ZstLineTools {
    // Borrowed from the test. The recorder itself is handed over to SetZstLineTools, so results
    // are read from this list, which belongs to the test body.
    std::vector<std::string>* calls;
    // begin = false refuses the start of a line; hit = true pretends that a drawn line lies under
    // the pointer wherever it is.
    bool begin = true, hit = false;
    INT_PTR textAnswer = IDCANCEL;
    int adds = 0;
    explicit LineRecorder(std::vector<std::string>* c) : calls(c) {}
    // The call is logged before the answer is given, so a refused start is recorded as well.
    bool BeginUserLine(ZST_UNIT&, plat::Point at) override {
        calls->push_back("Begin " + std::to_string(at.x) + "," + std::to_string(at.y));
        return begin;
    }
    void SetLineAnchor(ZST_UNIT&, int row, int anchor, plat::Point) override {
        calls->push_back("Anchor " + std::to_string(row) + "," + std::to_string(anchor));
    }
    void TrackNewLinePoint(ZST_UNIT&, int row, plat::Point) override {
        calls->push_back("Track " + std::to_string(row));
    }
    void DragSelectedLine(ZST_UNIT&, plat::Point at) override {
        calls->push_back("Drag " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
    // Not logged, so the exact call lists in the tests do not depend on how often the pointer is
    // tested against the lines.
    bool HitTestUserLines(ZST_UNIT&, plat::Point) override { return hit; }
    // The text is filled in only for IDOK, as a cancelled dialog leaves the caller's string alone.
    // The colour is not touched.
    INT_PTR TextToolDialog(ZST_UNIT&, int, std::string* text, COLORREF*) override {
        calls->push_back("Text");
        if (textAnswer == IDOK) *text = "注释";
        return textAnswer;
    }
    // Keeps a copy, so the fields can be checked after the caller's record is gone.
    void Add(const DrawLineRecord& r) override {
        calls->push_back("Add");
        ++adds;
        last = r;
    }
    DrawLineRecord last{};
};

class ZstCommandsTest : public IntradayTest {
protected:
    void SetUp() override {
        IntradayTest::SetUp();
        RegisterProgramResources();
        SetMessageBoxSink({});  // the platform's boxes: the modal script answers and records them
        // Both paths point into this test's temporary directory. The directory is a member, so it
        // outlives TearDown, which empties the paths again.
        g_AppPath = g_HomePath = home.str();
        // If the engine does not load its formulas, the assertion ends SetUp and the test body is
        // not run; TearDown still is.
        ASSERT_EQ(FormulaEngineInit(std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/"), 1);
        ClearZstOverlays();
        g_ZstAutoOverlay = 0;
        LoadChartCursors();
    }
    void TearDown() override {
        // The recorder goes first, then the formula engine, and the base fixture last. The clip is
        // released because a press on a drawn line confines the pointer, and a test that stops
        // early would leave it confined.
        SetZstLineTools(nullptr);
        FormulaEngineExit();
        ClearZstOverlays();
        g_ZstAutoOverlay = 0;
        g_AppPath.clear();
        g_HomePath.clear();
        plat::ClipCursor(nullptr);
        IntradayTest::TearDown();
    }
    // Brings a unit to the state after its first paint. The order counts: the rectangle and 60
    // minutes of data come first, then the quote, then the centre derived from the quote, then the
    // scales around that centre, and only then the paint. The previous close 10.0 and the open
    // 10.2 differ, so that a switch of the centre can be seen.
    std::unique_ptr<TracedZst> Chart(int style, int stock, int inLayout = 0, int reserved = 0) {
        auto u = Make(style, stock, 1, inLayout, reserved);
        u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(kUx, kUy), UnitRectLParam(300, 200));
        FillToday(*u, 60);
        u->data.quote.prevClose = 10.0f;
        u->data.quote.open = 10.2f;
        u->data.quote.last = 10.5f;
        u->UpdateAxisCentre();
        u->ComputeScales();
        u->data.dataReady = 1;
        view.BackingImage().Fill(RGB(1, 2, 3));
        EXPECT_EQ(u->ProcessMsg(UNIT_PAINT, 0, 0), 1);
        return u;
    }
    // Packs a point as Win32 mouse messages carry it, x in the low word and y in the high word.
    // At(100, 80) becomes 120 | 110 << 16 with the unit's offset added.
    static LPARAM At(int x, int y) { return static_cast<LPARAM>((kUx + x) | ((kUy + y) << 16)); }
    static void Mouse(ZST_UNIT& u, UINT message, int x, int y) { u.ProcessMsg(message, 0, static_cast<int>(At(x, y))); }
    // A move somewhere first: a unit's very first point is only stored.
    static void Arm(ZST_UNIT& u) { Mouse(u, WM_MOUSEMOVE, 120, 60); }
    // Answers the next popup menu with `command`, keeping its item texts.
    void AnswerMenu(UINT command, std::string* items) {
        // The pointer is captured, not the string, so the caller's string must live until the menu
        // has opened. A command of 0 closes the menu without a choice.
        plat::modal::Handle([command, items](plat::ModalContext& ctx) {
            if (items && ctx.GetMenu()) *items = ctx.GetMenu()->Describe();
            ctx.End(static_cast<INT_PTR>(command));
        });
    }
    std::vector<WPARAM> Posted(RecordingWindow& w) {
        // The chosen command is posted, not sent, so it is missing from the window's list until
        // the loop has run. The list keeps growing, which is why loops over cases clear got first.
        Pump();
        return w.Commands();
    }
    qtest::TempDir home;
};

std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t at = 0;
    // The <= keeps an empty last line: for "a\n" the position becomes 2, equal to the size, and
    // one more empty entry is added. An empty string therefore gives one empty line, not none.
    while (at <= s.size()) {
        const auto nl = s.find('\n', at);
        out.push_back(s.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// ---- Menus --------------------------------------------------------------------------------------

TEST_F(ZstCommandsTest, TheMainMenuOfAChartAndOfALayoutUnit) {
    auto u = Chart(0, share);
    std::string items;
    AnswerMenu(4870, &items);
    Arm(*u);
    Mouse(*u, WM_RBUTTONDOWN, 100, 80);
    Mouse(*u, WM_RBUTTONUP, 100, 80);
    // In the described text "> " marks a sub-menu, "-" a separator, and a tab parts the name from
    // its shortcut. The whole list is compared, so an added, dropped or moved item fails here.
    const std::vector<std::string> want = {"> 切换操作",
                                           "基本资料\tF10",
                                           "分时区间统计\tCtrl+W",
                                           "> 叠加品种",
                                           "> 多日分时图",
                                           "分时重播",
                                           "设置条件预警\tCtrl+Y",
                                           "> 分时主图指标",
                                           "-",
                                           "AB股自动显示竞价图",
                                           "AB股半场走势切换\tTAB",
                                           "分时坐标类型切换\t;",
                                           "翻转坐标",
                                           "-",
                                           "信息地雷\t16",
                                           "投资日记\t17",
                                           "所属板块\tCtrl+R",
                                           "重仓持股基金\t36",
                                           "上市公司网站\t37",
                                           "-",
                                           "> 标记当前证券",
                                           "加入到自选股\tAlt+Z",
                                           "加入到板块股\tCtrl+Z",
                                           "从板块中删除\tAlt+D"};
    EXPECT_EQ(Lines(items), want);
    // Owned by the main frame: the choice reaches it.
    EXPECT_EQ(Posted(frame), std::vector<WPARAM>{4870});

    // Its sub-menus as listed.
    plat::Menu menu;
    // The popup's description shows a sub-menu only by its title, so the contents are read from
    // the menu resource itself.
    ASSERT_TRUE(menu.LoadFromText(plat::LoadTextResource(plat::GetResourceModule(), 455, plat::RT_MENU)));
    const plat::Menu* seven = menu.GetSubMenu(7);
    ASSERT_NE(seven, nullptr);
    // Positions count separators and plain items too, matching the list above: 0 is the switching
    // menu, 3 the overlays, 4 the days, 7 the main indicators and 20 the marks.
    EXPECT_EQ(seven->GetSubMenu(0)->Describe(),
              "后退\tEsc\n前只品种\tBack\n后只品种\tShift+Back\n进入分析图\tF5\n进入闪电走势图\tF8\n多股同列\tCtrl+M\n"
              "切换走势模式\t/*");
    EXPECT_EQ(seven->GetSubMenu(3)->Describe(),
              "叠加指定品种\tCtrl+O\n自动叠加对应大盘\n自动叠加对应行业指数\n自动叠加权证的正股\n删除叠加品种\tCtrl+G\n"
              "双品种组合\tIns");
    const auto days = Lines(seven->GetSubMenu(4)->Describe());
    ASSERT_EQ(days.size(), 10u);
    EXPECT_EQ(days.front(), "当日分时图\tAlt+1");
    EXPECT_EQ(days.back(), "最近10日\tAlt+0");
    EXPECT_EQ(seven->GetSubMenu(7)->Describe(), "选择主图指标\n删除主图指标");
    EXPECT_EQ(Lines(seven->GetSubMenu(20)->Describe()).size(), 9u);

    // A unit of the custom-layout view: 11, 33187 first, without the switching items.
    auto layoutUnit = Chart(0, share, 1);
    std::string layoutItems;
    // Command 0 chooses nothing, since only the item texts matter for this unit.
    AnswerMenu(0, &layoutItems);
    Arm(*layoutUnit);
    Mouse(*layoutUnit, WM_RBUTTONDOWN, 100, 80);
    Mouse(*layoutUnit, WM_RBUTTONUP, 100, 80);
    const auto got = Lines(layoutItems);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "切换走势模式\t/*");
    for (const char* absent : {"> 切换操作", "基本资料\tF10", "分时重播", "AB股自动显示竞价图"})
        EXPECT_FALSE(Has(got, absent)) << absent;
    EXPECT_TRUE(Has(got, "分时区间统计\tCtrl+W"));
}

TEST_F(ZstCommandsTest, WhichMenuOpensWhere) {
    struct Case {
        const char* name;
        int style;
        std::uint32_t history;
        int dragTo;  // x the pointer drags to from 100, 0 none
        int y;
        const char* first;  // first item, "" for no menu
        bool viewOwns;
        UINT answer;
    };
    // The drag limit is tested from both sides with a start at x = 100: 111 is 11 pixels away and
    // opens the range menu, 110 is 10 away and still counts as a plain click. y = 170 falls into
    // the lower pane of a unit 200 high, y = 80 into the price pane.
    const Case cases[] = {
        {"compact", 50, 0, 0, 80, "放大", false, 33275},
        {"drag of 11", 0, 0, 111, 80, "区间统计", true, 33256},
        {"drag of 10", 0, 0, 110, 80, "> 切换操作", false, 4871},
        {"lower pane of style 1", 1, 0, 0, 170, "选择分时指标...", true, 35400},
        {"past date", 0, 20240301, 0, 80, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.got.clear();
        frame.got.clear();
        // The past-date case leaves its answer unused, and windows and script are shared by all
        // rounds, so each one starts from empty lists and an empty queue.
        plat::modal::Reset();
        auto u = Chart(c.style, share);
        // Set after Chart, so the unit is filled and painted as for today and differs from the
        // first cases only by its date.
        u->historyDate = c.history;
        std::string items;
        AnswerMenu(c.answer, &items);
        Arm(*u);
        Mouse(*u, WM_RBUTTONDOWN, 100, c.y);
        if (c.dragTo) Mouse(*u, WM_MOUSEMOVE, c.dragTo, c.y);
        Mouse(*u, WM_RBUTTONUP, c.dragTo ? c.dragTo : 100, c.y);
        if (!*c.first) {
            // The queued answer is still waiting, which proves that no menu asked for it.
            EXPECT_EQ(plat::modal::PendingSteps(), 1u);
            continue;
        }
        ASSERT_FALSE(items.empty());
        EXPECT_EQ(Lines(items)[0], c.first);
        EXPECT_EQ(Posted(c.viewOwns ? view : frame), std::vector<WPARAM>{c.answer});
        // The other window must get nothing, or the command would be carried out twice.
        EXPECT_TRUE(Posted(c.viewOwns ? frame : view).empty());
    }
}

TEST_F(ZstCommandsTest, TheCornerMenuByDateAndALinesMenu) {
    for (std::uint32_t history : {0u, 20240301u}) {
        SCOPED_TRACE(history);
        view.got.clear();
        frame.got.clear();
        auto u = Chart(0, share);
        u->historyDate = history;
        // The corner is switched on by hand and then hit with the left button, 10 pixels right of
        // the chart and 5 below it. The same spot opens one of two menus: the frame owns the one
        // for today, the view the one for a past date.
        u->cornerMenu = 1;
        std::string items;
        AnswerMenu(history ? 33233u : 4023u, &items);
        Mouse(*u, WM_LBUTTONDOWN, u->layout.chartRight + 10, u->layout.chartBottom + 5);
        ASSERT_FALSE(items.empty());
        if (history == 0) {
            EXPECT_EQ(items, "分析图中显示十档盘\n分时图中显示十档盘\n优先显示逐笔成交明细");
            EXPECT_EQ(Posted(frame), std::vector<WPARAM>{4023});
        } else {
            EXPECT_EQ(Lines(items)[0], "分时区间统计");
            EXPECT_EQ(Lines(items).back(), "明细数据导出");
            EXPECT_EQ(Posted(view), std::vector<WPARAM>{33233});
        }
    }
    // A drawn line under the pointer: its menu, owned by the view.
    std::vector<std::string> calls;
    auto recorder = std::make_unique<LineRecorder>(&calls);
    // Set before the move below, after which this pointer is empty.
    recorder->hit = true;
    SetZstLineTools(std::move(recorder));
    view.got.clear();
    auto u = Chart(0, share);
    std::string items;
    AnswerMenu(4126, &items);
    // The release alone is enough here: with a line under the pointer its own menu comes up in
    // place of the chart's.
    Mouse(*u, WM_RBUTTONUP, 100, 80);
    EXPECT_EQ(items, "编辑画线\n删除画线");
    EXPECT_EQ(Posted(view), std::vector<WPARAM>{4126});
}

TEST_F(ZstCommandsTest, TheLowerPanesIndicatorMenu) {
    g_nOftenUseZb = 4;
    g_OftenUseZb[0] = "MACD";
    // A name the formula engine does not know. It is skipped and takes no number, so the items are
    // MACD 0, KDJ 1 and RSI 2, and command 35402 means KDJ although it is stored at index 2.
    g_OftenUseZb[1] = "NOSUCHZB";
    g_OftenUseZb[2] = "KDJ";
    g_OftenUseZb[3] = "RSI";
    auto u = Chart(1, share);
    std::string items;
    AnswerMenu(35402, &items);
    Mouse(*u, WM_RBUTTONUP, 100, 170);
    EXPECT_EQ(Lines(items), (std::vector<std::string>{"选择分时指标...", "指标用法注释\tAlt+R", "调整指标参数\tAlt+T",
                                                      "修改指标公式\tAlt+S", "-", "MACD", "KDJ", "RSI"}));
    EXPECT_EQ(u->lowerMenuCount, 3);
    EXPECT_EQ(Posted(view), std::vector<WPARAM>{35402});
    // The view turns 35401 + k into 1181 with k: the lower pane shows name k.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kLowerIndicatorItem, 1, 0), 1);
    EXPECT_EQ(u->lowerPane.GetAcronym(), "KDJ");
    EXPECT_EQ(u->lowerIndicator, "KDJ");
    EXPECT_EQ(g_ZstZb, "KDJ");
    // Three items were listed, so the valid numbers are 0 to 2 and 3 is refused.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kLowerIndicatorItem, 3, 0), 0);

    // Fifty known names: every one listed, columns from entries 0 and 25; the
    // history-day dialog's chart inserts nothing and lists from position 2.
    g_nOftenUseZb = kMaxOftenUseZb;
    for (int i = 0; i < kMaxOftenUseZb; ++i) g_OftenUseZb[i] = i % 2 ? "KDJ" : "MACD";
    // The last argument, 1, makes this the history-day dialog's chart, whose menu has just the
    // chooser and a separator before the names.
    auto hist = Chart(1, share, 0, 1);
    plat::modal::Handle([](plat::ModalContext& ctx) {
        const plat::Menu* m = ctx.GetMenu();
        ASSERT_NE(m, nullptr);
        const auto& it = m->Items();
        // Two leading items plus 50 names make 52. The ids run from 35401 to 35450, and a column
        // break at names 0 and 25 gives two columns of 25.
        ASSERT_EQ(it.size(), 52u);
        EXPECT_EQ(it[0].text, "选择分时指标...");
        EXPECT_TRUE(it[1].IsSeparator());
        EXPECT_EQ(it[2].id, 35401u);
        EXPECT_EQ(it[51].id, 35450u);
        for (int k = 0; k < 50; ++k)
            EXPECT_EQ((it[2 + k].flags & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0, k == 0 || k == 25) << k;
        ctx.End(0);
    });
    Mouse(*hist, WM_RBUTTONUP, 100, 170);
    EXPECT_EQ(hist->lowerMenuCount, 50);
}

// ---- Indicators -------------------------------------------------------------------------------

TEST_F(ZstCommandsTest, ChoosingIndicatorsOfBothPanes) {
    auto u = Chart(1, share);
    const std::string before = u->lowerPane.GetAcronym();
    // The chooser's leaf of a formula (kind 3) or of a special drawing (kind 4), then OK.
    auto pick = [](unsigned code) {
        plat::modal::Handle([code](plat::ModalContext& ctx) {
            // The cast gives null when some other window opened. Whatever is still open after the
            // attempt is cancelled, so that a code that cannot be selected does not leave the
            // dialog running.
            auto* dlg = dynamic_cast<CIndicatorSelectDlg*>(ctx.GetWindow());
            if (dlg && dlg->SelectCode(code)) ctx.Press(IDOK);
            if (!ctx.Done()) ctx.End(IDCANCEL);
        });
    };
    auto choose = [&](const char* name) {
        // The code holds the kind in the upper 16 bits and the formula's number in the lower ones.
        // The number is looked up by name when the choice is queued, so the test does not rely on
        // the order of the formulas.
        pick(static_cast<unsigned>(CIndicatorSelectDlg::kKindIndicator << 16 | g_pFormulaCalc->GetIndexNo(0, name)));
    };
    // Found by acronym, for the same reason; -1 stays if the table has no such entry and stops the
    // test before a wrong code is built.
    int tower = -1;
    for (int i = 0; i < kSpecialDrawingCount; ++i)
        if (std::string(SpecialDrawingIndicators()[i].acronym) == "TOW") tower = SpecialDrawingIndicators()[i].number;
    ASSERT_GE(tower, 0);
    // A special drawing (宝塔线) is refused and nothing changes.
    pick(static_cast<unsigned>(CIndicatorSelectDlg::kKindSpecial << 16 | tower));
    EXPECT_EQ(u->ProcessMsg(zstmsg::kChooseLowerIndicator, 0, 0), 0);
    EXPECT_TRUE(plat::modal::WasShown("分时图不支持特殊画线!"));
    EXPECT_EQ(u->lowerPane.GetAcronym(), before);
    // Cancelled: nothing either.
    plat::modal::Answer(IDCANCEL);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kChooseLowerIndicator, 0, 0), 0);
    EXPECT_EQ(u->lowerIndicator, before);
    // A known one goes to the pane and the options.
    choose("RSI");
    EXPECT_EQ(u->ProcessMsg(zstmsg::kChooseLowerIndicator, 0, 0), 1);
    EXPECT_EQ(u->lowerPane.GetAcronym(), "RSI");
    EXPECT_EQ(g_ZstZb, "RSI");
    // The main pane: shown and written, then hidden.
    choose("MA");
    EXPECT_EQ(u->ProcessMsg(zstmsg::kChooseMainIndicator, 0, 0), 1);
    EXPECT_EQ(u->overlays.mainIndicatorShown, 1);
    EXPECT_EQ(u->mainPane.GetAcronym(), "MA");
    EXPECT_EQ(g_ZstMainZb, "MA");
    EXPECT_EQ(g_HasZstMainZb, 1);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kDeleteMainIndicator, 0, 0), 1);
    EXPECT_EQ(u->overlays.mainIndicatorShown, 0);
    EXPECT_EQ(g_HasZstMainZb, 0);
}

TEST_F(ZstCommandsTest, TheFormulaEditorRunsWithoutAutomaticRestart) {
    auto u = Chart(1, share);
    // Both start at values the checks below reject, so a hook that is never called cannot pass.
    int inside = -1, number = -2;
    g_pFormulaCalc->SetDialogHook([&](calc::CMainCalcInterface&, void*, int, int n, int) {
        inside = g_NoAutoRestart;
        number = n;
        return 1;
    });
    EXPECT_EQ(u->ProcessMsg(zstmsg::kIndicatorFormula, 0, 0), 1);
    // The flag is up only while the editor is open: 1 as seen from inside the hook, 0 again once
    // the message has returned.
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(g_NoAutoRestart, 0);
    EXPECT_EQ(number, g_pFormulaCalc->GetIndexNo(0, u->lowerIndicator.c_str()));
    // The hook refers to locals of this test, so it has to be taken out before they end.
    g_pFormulaCalc->SetDialogHook(nullptr);

    // Without a current indicator the commands go to the base and open nothing.
    auto plain = Chart(0, share);
    // Clears the records first, so that an empty list afterwards really means that these two
    // commands opened nothing.
    plat::modal::Reset();
    EXPECT_EQ(plain->ProcessMsg(zstmsg::kIndicatorParams, 0, 0), 0);
    EXPECT_EQ(plain->ProcessMsg(zstmsg::kIndicatorUsage, 0, 0), 0);
    EXPECT_TRUE(plat::modal::Records().empty());
    // With one, the parameter and usage dialogs open.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kIndicatorParams, 0, 0), 1);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kIndicatorUsage, 0, 0), 1);
    // Opened in the order of the messages, parameters first and usage second, each with the
    // current indicator's name in its caption.
    const auto shown = plat::modal::Records();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "[" + u->lowerIndicator + "]指标参数调整");
    EXPECT_EQ(shown[1].caption, "[" + u->lowerIndicator + "]指标用法");
}

// ---- Overlays ---------------------------------------------------------------------------------

void Store(int k, const char* code, int market) {
    g_ZstOverlays.markets[k] = static_cast<std::uint16_t>(market);
    std::memset(g_ZstOverlays.codes[k], 0, 7);
    std::memcpy(g_ZstOverlays.codes[k], code, std::strlen(code));
}

// Reads at most 7 bytes, so a slot filled to its end without a closing zero is also read
// correctly.
std::string Entry(int k) { return std::string(g_ZstOverlays.codes[k], strnlen(g_ZstOverlays.codes[k], 7)); }

TEST_F(ZstCommandsTest, AddingOverlaysAndItsMessages) {
    auto pick = [](const char* code) {
        plat::modal::Handle([code](plat::ModalContext& ctx) {
            ctx.SetItemText(CSelectStockDlg::kCodeId, code);
            ctx.Press(IDOK);
        });
    };
    auto u = Chart(0, share);
    // The instrument itself.
    pick("000001");
    // The message counts as handled even though the choice is refused, so the box and the
    // unchanged count are what tell the outcome.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kAddOverlay, 0, 0), 1);
    EXPECT_TRUE(plat::modal::WasShown("当前品种已经存在该品种!"));
    EXPECT_EQ(g_ZstOverlays.count, 0);
    // A new one is stored and requested.
    u->selfSent.clear();
    pick("399001");
    u->ProcessMsg(zstmsg::kAddOverlay, 0, 0);
    EXPECT_EQ(g_ZstOverlays.count, 1);
    EXPECT_EQ(Entry(0), "399001");
    EXPECT_EQ(u->ToSelf(UNIT_REQUEST_DATA).size(), 1u);
    // One already overlaid adds nothing, but asks again.
    u->UpdateOverlays();
    ASSERT_EQ(u->overlays.count, 1);
    u->selfSent.clear();
    pick("399001");
    u->ProcessMsg(zstmsg::kAddOverlay, 0, 0);
    EXPECT_EQ(g_ZstOverlays.count, 1);
    EXPECT_EQ(u->ToSelf(UNIT_REQUEST_DATA).size(), 1u);
    // Three shown: a fourth is refused before the chooser.
    Store(1, "600001", 1);
    Store(2, "999999", 1);
    // Slot 0 still holds 399001 from above, so with slots 1 and 2 filled the block has three
    // entries. The count goes last, then the unit takes them over.
    g_ZstOverlays.count = 3;
    u->UpdateOverlays();
    ASSERT_EQ(u->overlays.count, 3);
    plat::modal::Reset();
    u->ProcessMsg(zstmsg::kAddOverlay, 0, 0);
    EXPECT_EQ(plat::modal::LastText(), "超过叠加的最大品种数!");
    // The one record is the refusal itself, so no chooser was opened.
    EXPECT_EQ(plat::modal::Records().size(), 1u);
    // 删除叠加品种: the shared block and the unit's overlays go.
    EXPECT_EQ(u->ProcessMsg(zstmsg::kDeleteOverlays, 0, 0), 1);
    EXPECT_EQ(u->overlays.count, 0);
    EXPECT_EQ(g_ZstOverlays.count, 0);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kDeleteOverlays, 0, 0), 0);  // nothing to delete: the base's
}

TEST_F(ZstCommandsTest, AutomaticOverlaysAskFirst) {
    auto u = Chart(0, share);
    // The shared block is empty here; the single overlay comes from this option bit alone.
    g_ZstAutoOverlay = kOverlayMarketIndex;
    u->UpdateOverlays();
    ASSERT_EQ(u->overlays.count, 1);
    // No: nothing changes and no chooser opens.
    plat::modal::Answer(IDNO);
    u->ProcessMsg(zstmsg::kAddOverlay, 0, 0);
    EXPECT_EQ(plat::modal::Records().size(), 1u);
    EXPECT_EQ(plat::modal::Records()[0].text, "是否删除自动叠加的品种?");
    EXPECT_EQ(g_ZstAutoOverlay, kOverlayMarketIndex);
    EXPECT_EQ(u->overlays.count, 1);
    // Yes: the bits and the overlays go, then the chooser opens.
    plat::modal::Reset();
    // Answers are used up in the order they are queued: Yes goes to the question, Cancel to the
    // chooser that follows.
    plat::modal::Answer(IDYES);
    plat::modal::Answer(IDCANCEL);
    u->ProcessMsg(zstmsg::kAddOverlay, 0, 0);
    EXPECT_EQ(g_ZstAutoOverlay, 0);
    EXPECT_EQ(u->overlays.count, 0);
    ASSERT_EQ(plat::modal::Records().size(), 2u);
    EXPECT_EQ(plat::modal::Records()[1].kind, plat::ModalKind::Dialog);
}

TEST_F(ZstCommandsTest, TheChooserIsNarrowedByTheInstrument) {
    struct Case {
        const char* name;
        int stock;
        int second;
    };
    for (const Case c : {Case{"share", share, 1}, Case{"market-47 contract", future, 4}, Case{"Hong Kong stock", hkStock, 5}}) {
        SCOPED_TRACE(c.name);
        plat::modal::Reset();
        auto u = Make(0, c.stock, 1);
        // -1 is neither setting's expected value, so a chooser that never opened fails the checks.
        // Element 0 is 1 for each of the three instruments, and only element 1 changes with the
        // kind.
        int settings[2] = {-1, -1};
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<CSelectStockDlg*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            settings[0] = dlg->settings[0];
            settings[1] = dlg->settings[1];
            // Cancelled, so that no overlay is stored and the next instrument starts from the same
            // state.
            ctx.Press(IDCANCEL);
        });
        u->ProcessMsg(zstmsg::kAddOverlay, 0, 0);
        EXPECT_EQ(settings[0], 1);
        EXPECT_EQ(settings[1], c.second);
    }
    // A kind without overlays.
    plat::modal::Reset();
    auto fundUnit = Make(0, hkStock, 1);
    // The same Hong Kong stock opened the chooser in the loop above, so the refusal comes from
    // this flag alone.
    fundUnit->isOpenFundOrHG = 1;
    fundUnit->ProcessMsg(zstmsg::kAddOverlay, 0, 0);
    EXPECT_EQ(plat::modal::LastText(), "该品种不支持叠加!");
}

// A stored code the unit cannot find is not shown, yet it fills a slot. In the first case the
// block is full with 3 entries while the unit shows 2, so the limit does not apply and 600001
// replaces 009999 in slot 1. With no such entry, as in the last case, it is added at the end. The
// count is 3 after each of them.
TEST_F(ZstCommandsTest, AChoiceTakesTheSlotOfAnEntryTheStoreLacks) {
    struct Case {
        std::vector<const char*> stored;
        std::vector<std::string> after;
    };
    // 009999 names nothing in the store.
    for (const Case& c : {Case{{"399001", "009999", "999999"}, {"399001", "600001", "999999"}},
                          Case{{"399001", "999999", "009999"}, {"399001", "999999", "600001"}},
                          Case{{"399001", "999999"}, {"399001", "999999", "600001"}}}) {
        SCOPED_TRACE(c.stored.size());
        ClearZstOverlays();
        // Codes starting with 9 or 6 are stored with market 1, the others with market 0.
        for (std::size_t k = 0; k < c.stored.size(); ++k)
            Store(static_cast<int>(k), c.stored[k], c.stored[k][0] == '9' || c.stored[k][0] == '6' ? 1 : 0);
        g_ZstOverlays.count = static_cast<std::int16_t>(c.stored.size());
        auto u = Chart(0, share);
        u->UpdateOverlays();
        // Makes sure that 009999 was left out, since the rest of the test rests on that.
        ASSERT_EQ(u->overlays.count, 2);
        plat::modal::Handle([](plat::ModalContext& ctx) {
            ctx.SetItemText(CSelectStockDlg::kCodeId, "600001");
            ctx.Press(IDOK);
        });
        u->ProcessMsg(zstmsg::kAddOverlay, 0, 0);
        EXPECT_EQ(g_ZstOverlays.count, 3);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(Entry(k), c.after[static_cast<std::size_t>(k)]) << k;
    }
}

// ---- Range statistics ----------------------------------------------------------------------------

TEST_F(ZstCommandsTest, RangeStatisticsOfTheWholeShownTime) {
    auto u = Make(0, share, 1);
    SingleDay(*u);
    FillToday(*u, 240);
    EXPECT_EQ(u->ProcessMsg(zstmsg::kRangeStat, 1, 0), 1);
    ASSERT_EQ(RecordedRangeStatRequests().size(), 1u);
    const RangeStatRequest& r = RecordedRangeStatRequests()[0];
    EXPECT_EQ(r.startDaysBack, 0);
    // The bounds lie outside the trading day, 570 - 31 and 900 + 31 minutes, so the first and the
    // last minute are both inside the range.
    EXPECT_EQ(r.startMinute, 539);  // 9:30 - 31
    EXPECT_EQ(r.endDaysBack, 0);
    EXPECT_EQ(r.endMinute, 931);    // 15:00 + 31
    EXPECT_EQ(r.date, static_cast<std::uint32_t>(kToday));
    // Two past days: from two days back.
    auto multi = Make(0, share, 1);
    MultiDay(*multi, 2);
    multi->ProcessMsg(zstmsg::kRangeStat, 1, 0);
    ASSERT_EQ(RecordedRangeStatRequests().size(), 2u);
    EXPECT_EQ(RecordedRangeStatRequests()[1].startDaysBack, 2);
    EXPECT_EQ(RecordedRangeStatRequests()[1].endDaysBack, 0);
    // Offline: the message, and no dialog.
    g_MainHostOnline = 0;
    u->ProcessMsg(zstmsg::kRangeStat, 1, 0);
    EXPECT_TRUE(plat::modal::WasShown("请先连接行情主站!"));
    EXPECT_EQ(RecordedRangeStatRequests().size(), 2u);
}

// ---- Mouse --------------------------------------------------------------------------------------

TEST_F(ZstCommandsTest, DoubleClicksToggleTheCrosshairAndOpenTheAnalysisChart) {
    auto u = Chart(0, share);
    // Taken before the crosshair is drawn, to be compared pixel by pixel once it has been removed.
    const plat::Bitmap painted = view.BackingImage().Copy(view.GetClientRect());
    Mouse(*u, WM_LBUTTONDBLCLK, 100, 80);
    EXPECT_EQ(u->cursor.shown, 1);
    EXPECT_EQ(u->cursor.tip, 1);
    EXPECT_EQ(u->cursor.x, 100);
    view.BackingImage().Copy(u->unitRect).SavePng((qtest::ArtifactDir() / "zst_mouse_crosshair.png").string());
    // A point 50 pixels above the click in the same column, so it can only have this colour if the
    // vertical line is drawn there.
    EXPECT_EQ(view.BackingPixel(kUx + 100, kUy + 30), SchemeColor(9));
    Mouse(*u, WM_LBUTTONDBLCLK, 100, 80);
    EXPECT_EQ(u->cursor.shown, 0);
    const plat::Bitmap after = view.BackingImage().Copy(view.GetClientRect());
    // Counts differences over the whole client area, not just the unit, so leftovers of the
    // crosshair or its tip outside the chart show up as well.
    int differ = 0;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x) differ += after.GetPixel(x, y) != painted.GetPixel(x, y);
    EXPECT_EQ(differ, 0);
    // Right of the chart: the analysis chart.
    Mouse(*u, WM_LBUTTONDBLCLK, u->layout.chartRight + 10, 80);
    EXPECT_EQ(Posted(frame), std::vector<WPARAM>{zstmsg::kCmdEnterAnalysis});
}

TEST_F(ZstCommandsTest, TheCursorFollowsThePointerInCursorMode) {
    auto u = Chart(0, share);
    // Cursor mode is switched on directly, without a double click, so the stored position is still
    // unset and the first move below is really the first.
    u->cursor.shown = 1;
    Mouse(*u, WM_MOUSEMOVE, 90, 70);  // the first point is only stored
    EXPECT_EQ(u->cursor.tip, 0);
    Mouse(*u, WM_MOUSEMOVE, 100, 80);
    EXPECT_EQ(u->cursor.tip, 1);
    EXPECT_EQ(u->cursor.x, 100);
    EXPECT_EQ(u->cursor.y, 80);
    // Out of the chart the crosshair goes.
    Mouse(*u, WM_MOUSEMOVE, 10, 80);
    EXPECT_EQ(u->cursor.tip, 0);
    EXPECT_EQ(u->cursor.x, 0);
}

TEST_F(ZstCommandsTest, HotSpotsShowTheHandAndTheirTipsAndAct) {
    struct Case {
        const char* name;
        // A pointer to member, so each row can name the rectangle it wants to place.
        plat::Rect ZstHotSpots::*spot;
        const char* tip;
        UINT framePosted;  // 0 none
        UINT viewGot;      // 0 none
    };
    const Case cases[] = {
        {"axis centre", &ZstHotSpots::axisCentreSwitch, "点击切换分时图中轴方式(昨收盘/今开盘)", 0, 0},
        {"alert", &ZstHotSpots::alertRange,
         "深A股01 价格预警区间\r\n下破价:9.500 上破价:11.000\r\n\r\n点击可以重新设置此股的条件预警", 5350, 0},
        {"statistics", &ZstHotSpots::statistics, "点击进行分时区间统计", 922, 0},
        {"quote panel", &ZstHotSpots::quotePanelSwitch, "显隐行情信息", 0, 4021},
        {"overlay delete", &ZstHotSpots::deleteOverlays, "点击删除叠加品种", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.got.clear();
        frame.got.clear();
        auto u = Chart(0, share);
        ZstHotSpots& h = u->layout.hot;
        // Clears the rectangles left by painting, so that only the one set next can be hit. The
        // pointer at (160, 47) lies inside it.
        h = ZstHotSpots{};
        h.*c.spot = plat::Rect{150, 40, 170, 55};
        u->layout.alertLower = 9.5f;
        u->layout.alertUpper = 11.0f;
        Arm(*u);
        // Removes the cursor left by the arming move, so the hand found afterwards was set by the
        // move onto the spot.
        plat::SetCursor(nullptr);
        Mouse(*u, WM_MOUSEMOVE, 160, 47);
        EXPECT_EQ(plat::GetCursor(), g_hHandCursor);
        EXPECT_EQ(u->lastTip, c.tip);
        u->selfSent.clear();
        Mouse(*u, WM_LBUTTONDOWN, 160, 47);
        // Posted pumps the loop, so it has to come before view.Commands() is read below, which
        // does not pump.
        const auto posted = Posted(frame);
        EXPECT_EQ(posted, c.framePosted ? std::vector<WPARAM>{c.framePosted} : std::vector<WPARAM>{});
        EXPECT_EQ(view.Commands(), c.viewGot ? std::vector<WPARAM>{c.viewGot} : std::vector<WPARAM>{});
        if (c.spot == &ZstHotSpots::axisCentreSwitch) {
            // One click turns the mode from 0 to 1 and recomputes the centre at once: it moves
            // from the previous close 10.0 to the open 10.2.
            EXPECT_EQ(u->data.axisCentreMode, 1);
            EXPECT_NEAR(u->layout.axisCentre, 10.2, 1e-6);  // today's open
        }
        if (c.spot == &ZstHotSpots::deleteOverlays) {
            // The spot posts no command to either window; the unit sends itself the delete
            // message.
            EXPECT_EQ(u->ToSelf(zstmsg::kDeleteOverlays).size(), 1u);
        }
    }
    // Off a hot spot the arrow.
    auto u = Chart(0, share);
    u->layout.hot = ZstHotSpots{};
    Arm(*u);
    Mouse(*u, WM_MOUSEMOVE, 160, 47);
    EXPECT_EQ(plat::StandardCursorId(plat::GetCursor()), IDC_ARROW);
}

TEST_F(ZstCommandsTest, ClicksOfTheOtherButtons) {
    // 统计 with the international flag, a web-page button, the close button of style 3.
    auto u = Chart(3, share);
    ZstHotSpots& h = u->layout.hot;
    h = ZstHotSpots{};
    h.statistics = plat::Rect{150, 40, 170, 55};
    // With this flag the same statistics rectangle posts 9312 in place of 922.
    u->layout.foreignButton = 1;
    Mouse(*u, WM_LBUTTONDOWN, 160, 47);
    EXPECT_EQ(Posted(frame), std::vector<WPARAM>{9312});
    frame.got.clear();
    h = ZstHotSpots{};
    // Index 2 is the third button, so the stored count has to be at least 3 for it to be looked
    // at.
    h.webButtonsStored = 3;
    h.titleButtons[2] = plat::Rect{2, 100, 53, 121};
    Mouse(*u, WM_LBUTTONDOWN, 10, 110);
    EXPECT_EQ(Posted(frame), std::vector<WPARAM>{2303});
    h = ZstHotSpots{};
    h.closeButton = plat::Rect{200, 150, 216, 165};
    u->selfSent.clear();
    Mouse(*u, WM_LBUTTONDOWN, 205, 155);
    EXPECT_EQ(u->unitStyle, 0);
    ASSERT_EQ(u->ToSelf(zstmsg::kSetStyle).size(), 1u);
    // The closing goes through the style message, back to style 0. Its lParam is 1, whereas the
    // automatic auction switch sends 0.
    EXPECT_EQ(u->ToSelf(zstmsg::kSetStyle)[0], (Got{zstmsg::kSetStyle, 0, 1}));
}

TEST_F(ZstCommandsTest, AMineMarksTipShowsEightTitlesAtMost) {
    auto u = Chart(0, share);
    g_TokenShow[1] = 1;
    // Nine titles at 10:00 and one at 10:30 between them (title 4); titles are GBK
    // from byte 18, their hhmmss at byte 14.
    constexpr int kTitles = 10;
    // One flat block with records of fixed size. make_unique zeroes it, so each title copied in
    // without its closing zero still ends correctly.
    u->marks.mineTitles = std::make_unique<std::uint8_t[]>(kTitles * ZstMarks::kMineTitleSize);
    for (int t = 0; t < kTitles; ++t) {
        const std::string title = "title" + std::to_string(t);
        std::uint8_t* record = u->marks.mineTitles.get() + t * ZstMarks::kMineTitleSize;
        std::memcpy(record + 18, title.data(), title.size());
        const std::uint32_t hhmmss = t == 4 ? 103000 : 100000;
        // Bytes 14 to 17, directly before the title. Copied with memcpy because the offset need
        // not be aligned for a 32-bit value.
        std::memcpy(record + 14, &hhmmss, sizeof hhmmss);
    }
    u->marks.mineTitleCount = kTitles;
    // Minute 600 is 10:00, with 9 titles starting at index 0; minute 630 is 10:30, with 1 title at
    // index 4. The nine are not contiguous, so the tip has to pick them by time and not simply
    // take the next nine records.
    u->marks.marks[0] = MineMark{600, 9, 0, {0, 0}};
    u->marks.marks[1] = MineMark{630, 1, 4, {0, 0}};
    u->marks.markCount = 2;
    const int x = u->MinuteToX(600, -1) + 5, y = u->layout.priceTop + 10;
    Arm(*u);
    Mouse(*u, WM_MOUSEMOVE, x, y);
    // The 10:00 group's own titles: 0..3 and 5..8 of its nine, then the dots.
    std::string want = "实时信息地雷(双击标记进入查看)\n";
    // Index 4 belongs to the other mark and is passed over. Title 9 is the ninth of its group and
    // over the limit of eight, so the dots stand for it.
    for (int t : {0, 1, 2, 3, 5, 6, 7, 8}) want += (t ? "\n" : "") + std::string("title") + std::to_string(t);
    want += "\n........";
    EXPECT_EQ(u->lastTip, want);
    // The other mark: its one title; below the box none.
    u->lastTip.clear();
    Mouse(*u, WM_MOUSEMOVE, u->MinuteToX(630, -1) + 3, y);
    EXPECT_EQ(u->lastTip, "实时信息地雷(双击标记进入查看)\ntitle4");
    // Ten pixels below the top of the price area still hits the mark, 21 pixels is past its box.
    EXPECT_EQ(u->MineMarkAt(x, u->layout.priceTop + 21), -1);
    // A double click on a mark opens its titles from its first.
    u->selfSent.clear();
    Mouse(*u, WM_LBUTTONDBLCLK, u->MinuteToX(630, -1) + 3, y);
    ASSERT_EQ(u->ToSelf(zstmsg::kMines).size(), 1u);
    // The message carries the index of the mark's first title, here 4. The double click is used up
    // by the mark, so the crosshair stays off.
    EXPECT_EQ(u->ToSelf(zstmsg::kMines)[0].wParam, 4u);
    EXPECT_EQ(u->cursor.shown, 0);
    // With the marks switched off, no tip.
    g_TokenShow[1] = 0;
    EXPECT_EQ(u->MineMarkAt(x, y), -1);
    // The option is global and would stay off for whatever runs next, so it is put back.
    g_TokenShow[1] = 1;
}

// ---- Drawn lines ----------------------------------------------------------------------------------

TEST_F(ZstCommandsTest, PlacingALineThroughTheLineOperations) {
    std::vector<std::string> calls;
    auto owned = std::make_unique<LineRecorder>(&calls);
    // Kept because ownership moves on the next line. It stays valid until TearDown removes the
    // line tools.
    LineRecorder* rec = owned.get();
    SetZstLineTools(std::move(owned));
    auto u = Chart(0, share);
    ASSERT_EQ(GetLineToolPointCount(4106), 2);
    Arm(*u);
    u->drawing.toolArmed = 1;
    u->drawing.toolId = 4106;
    // With the default line option off, the finished record has to take its style and colour from
    // the global line options.
    g_DefaultLine = 0;
    g_LineStyle = 2;
    Mouse(*u, WM_LBUTTONDOWN, 100, 60);
    Mouse(*u, WM_MOUSEMOVE, 130, 70);
    Mouse(*u, WM_LBUTTONUP, 130, 70);
    // The press begins the line, the move tracks it, and the release sets anchor 1 and only then
    // adds the record. The line being placed goes by row -10.
    EXPECT_EQ(calls, (std::vector<std::string>{"Begin 100,60", "Track -10", "Anchor -10,1", "Add"}));
    EXPECT_EQ(rec->adds, 1);
    EXPECT_EQ(u->drawing.toolArmed, 0);
    // Without the default line option the record carries the line options.
    EXPECT_EQ(+rec->last.customStyle, 1);
    EXPECT_EQ(+rec->last.penStyle, 2);
    EXPECT_EQ(+rec->last.colour, static_cast<std::uint32_t>(g_LineColor));
    // The measuring tool is never stored.
    calls.clear();
    u->drawing.toolArmed = 1;
    // Press and release run as for any tool and disarm it, but adds stays at 1.
    u->drawing.toolId = 4137;
    Mouse(*u, WM_LBUTTONDOWN, 100, 60);
    Mouse(*u, WM_LBUTTONUP, 130, 70);
    EXPECT_EQ(rec->adds, 1);
    EXPECT_EQ(u->drawing.toolArmed, 0);
    // A cancelled text dialog cancels the drawing.
    calls.clear();
    u->drawing.toolArmed = 1;
    u->drawing.toolId = 4118;
    Mouse(*u, WM_LBUTTONDOWN, 100, 60);
    Mouse(*u, WM_LBUTTONUP, 100, 60);
    // The text is asked for only after the anchor is set. As the dialog is cancelled, no Add
    // follows and the tool is disarmed all the same.
    EXPECT_EQ(calls, (std::vector<std::string>{"Begin 100,60", "Anchor -10,1", "Text"}));
    EXPECT_EQ(rec->adds, 1);
    EXPECT_EQ(u->drawing.toolArmed, 0);
    // A text given: stored with its font size and no line options.
    rec->textAnswer = IDOK;
    g_TxtFontSize = 12;
    u->drawing.toolArmed = 1;
    u->drawing.toolId = 4118;
    Mouse(*u, WM_LBUTTONDOWN, 100, 60);
    Mouse(*u, WM_LBUTTONUP, 100, 60);
    EXPECT_EQ(rec->adds, 2);
    // The line options are still on from above, yet a text record does not carry them. It has the
    // font size and a measured extent greater than 0 instead.
    EXPECT_EQ(+rec->last.customStyle, 0);
    EXPECT_EQ(+rec->last.fontSize, 12);
    EXPECT_GT(+rec->last.textExtent, 0);
    // A refused start drops the tool.
    rec->begin = false;
    u->drawing.toolArmed = 1;
    u->drawing.toolId = 4106;
    Mouse(*u, WM_LBUTTONDOWN, 100, 60);
    EXPECT_EQ(u->drawing.toolArmed, 0);
}

TEST_F(ZstCommandsTest, ALineUnderThePointerIsSelectedAndThePointerKeptInThePriceArea) {
    std::vector<std::string> calls;
    auto owned = std::make_unique<LineRecorder>(&calls);
    owned->hit = true;
    SetZstLineTools(std::move(owned));
    auto u = Chart(0, share);
    Arm(*u);
    Mouse(*u, WM_LBUTTONDOWN, 100, 60);
    EXPECT_EQ(u->drawing.hover.selected, 1);
    plat::Rect clip;
    ASSERT_TRUE(plat::GetClipCursor(clip));
    // The price area is relative to the unit. Adding the unit's offset makes it relative to the
    // view, and ClientToScreen brings it to screen coordinates, in which the clip is kept.
    plat::Rect want{kUx + u->layout.chartLeft, kUy + u->layout.priceTop, kUx + u->layout.chartRight,
                    kUy + u->layout.priceBottom};
    view.ClientToScreen(want);
    EXPECT_EQ(clip, want);
    // The pointer reported beyond the area stands on its edge.
    ASSERT_TRUE(plat::SetCursorPos(want.right + 40, want.bottom + 40));
    plat::Point reported;
    ASSERT_TRUE(plat::GetCursorPos(reported));
    EXPECT_LE(reported.x, want.right);
    EXPECT_LE(reported.y, want.bottom);
    EXPECT_GE(reported.x, want.right - 1);
    Pump();
    // Moving drags it until the button is released.
    Mouse(*u, WM_MOUSEMOVE, 110, 65);
    EXPECT_EQ(calls.back(), "Drag 110,65");
    Mouse(*u, WM_LBUTTONUP, 110, 65);
    // The free clip area depends on the screen, so the check asks only that it is no longer the
    // price area.
    plat::Rect freed;
    plat::GetClipCursor(freed);
    EXPECT_NE(freed, want);
    EXPECT_EQ(u->drawing.hover.moving, 0);
}

}  // namespace
