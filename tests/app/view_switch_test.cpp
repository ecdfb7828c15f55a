// The frame's view switch: views by document name, showing instruments and pages
// in the composite view, SwitchView and UM_OPEN_FUNCTION, the function numbers
// and the layout-page commands, through a real main frame whose templates open
// recording views.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <chrono>
#include <thread>

#include "app/config/column_files.h"
#include "app/doc_templates.h"
#include "app/frame/alert_engine.h"
#include "app/frame/frame_commands.h"
#include "app/main_frame.h"
#include "app/login/login_config.h"
#include "core/ui_utils.h"
#include "info/internal_url.h"
#include "info/roll_info_set_dlg.h"
#include "info/pop_ie_dlg.h"
#include "libs/info/info_mines.h"
#include "platform/process.h"
#include "app/navigation/frame_requests.h"
#include "app/navigation/layout_pages.h"
#include "app/navigation/settings_sheets.h"
#include "app/navigation/tool_windows.h"
#include "blocks/block_page.h"
#include "blocks/select_stock_dlg.h"
#include "formula/alert_stock_page.h"
#include "formula/radar_pages.h"
#include "blocks/user_blocks.h"
#include "formula/condition_select_dlg.h"
#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "app/open_views.h"
#include "comm/comm_globals.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "comm/comm_dialogs.h"
#include "core/data_hooks.h"
#include "options/after_hours_download_dlg.h"
#include "options/refresh_quotes_dlg.h"
#include "options/update_data_dlg.h"
#include "platform/profile.h"
#include "quotes/kqs_set_dlg.h"
#include "config_fixture.h"
#include "controls/frame_hooks.h"
#include "controls/tabbed_bar.h"
#include "core/frame_messages.h"
#include "core/market_category_hooks.h"
#include "core/message_box.h"
#include "core/core_hooks.h"
#include "core/user_options.h"
#include "formula/formula_engine.h"
#include "libs/calc/calc_interface.h"
#include "modules/trade_bridge.h"
#include "core/chart_settings.h"
#include "core/view_services.h"
#include "platform/ctl_basic.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "res/program_resources.h"
#include "support/testutil.h"
#include "quotes/seat_track_dlg.h"
#include "units/layout/com_view2.h"
#include "units/views/unit_view.h"
#include "../core/store_fixture.h"

namespace {

// One message as a recorder got it. lp is kept as the bare number it arrived as and a pointer in
// it is not followed, so a test can compare it but must not read through it later.
struct Rec {
    std::string view;  // document name of the receiver
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};
// Shared by all recorders and filled in order of arrival. Opening or activating a view may itself
// add entries, so tests clear the log right before the step they check; without that, the exact
// comparisons of Received() would also see the preparation.
std::vector<Rec> g_Log;

// What the recording views report when asked.
struct Answers {
    // Index into the instrument store, -1 for none. With the lists written in SetUp, 10 is 600000
    // of Shanghai, 0 is 000001 of Shenzhen and 16 is 601398.
    int stock = -1;
    int pageGroup = 0;
    int freeGrid = 0;
    int boundUnit = 0;
    // Store indexes that the view reports as its browse list. Empty means it has none to offer,
    // which sends the callers down their fallback path.
    std::vector<std::uint16_t> list;
};
// Keyed by document name and not by window, so two open Grid views give the same answers. Reading
// a name that has no entry yet creates one with the defaults: no instrument, page group 0, empty
// list.
std::map<std::string, Answers> g_Answers;
// Browse lists handed to the views (kSetBrowseList), by document name.
std::map<std::string, std::vector<std::uint16_t>> g_ListsSet;
// Counts the kSetBrowseList requests that came with a negative count. They are kept apart from
// g_ListsSet because an empty list and a cleared one would look the same there.
std::map<std::string, int> g_ListCleared;

// The messages a recorder notes and swallows. WM_COMMAND is among them, so a command routed to a
// view shows up in the log and is not carried out. To test a new message add it here, otherwise it
// falls through to the base class and leaves no trace.
bool Recorded(UINT m) {
    return m == UM_CONTAINER_SHOW_STOCK || m == UM_SHOW_PROGRAM_STOCK || m == UM_SHOW_PAGE_OF_STOCK ||
           m == UM_CHART_PAGE_CODE || m == UM_VIEW_LIST_CODE || m == UM_F10_SHOW_STOCK || m == UM_SHOW_INFO_CONTENT ||
           m == UM_INFO_PAGE_2133 || m == UM_LAYOUT_COMMAND || m == UM_KLINE_2136 || m == WM_COMMAND ||
           m == UM_RELOAD_GRID_TABS || m == 9001;
}

// The view half the recorders share: register, record, answer.
template <class Base>
class Recorder : public Base {
public:
    // The first argument is the document name, the rest go unchanged to the base class. The base
    // is built before doc_, so nothing that runs in the base constructor may rely on the name.
    template <class... A>
    explicit Recorder(std::string doc, A... a) : Base(a...), doc_(std::move(doc)) {}
    // The name used in the log, in g_Answers and in the view registration. Derived recorders read
    // it here because doc_ is private.
    const std::string& Doc() const { return doc_; }

protected:
    // Queries are answered first and do not enter the log by themselves; otherwise each look at
    // the current instrument would spoil the expected lists. Recorded messages return 1 without
    // reaching the base class. The remaining ones get the normal handling, which the window needs
    // to live.
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_VIEW_QUERY) return Answer(wp, reinterpret_cast<BrowseListArg*>(lp));
        if (Recorded(msg)) {
            g_Log.push_back({doc_, msg, wp, lp});
            return 1;
        }
        return Base::WindowProc(msg, wp, lp);
    }
    // Registers the view under its document name once the base has set itself up. The lookups by
    // name find the recorder through this registration, so InstallFrameViewServices must have run
    // before a view is opened.
    void OnInitialUpdate() override {
        Base::OnInitialUpdate();
        if (GetViewServices().addView) GetViewServices().addView(doc_, this);
    }
    // Takes the view off the register while the object is still whole, before the base handles the
    // destruction. In the other order the list of open views could still hand out a window that is
    // being torn down.
    void OnDestroy() override {
        if (GetViewServices().removeView) GetViewServices().removeView(this);
        Base::OnDestroy();
    }
    // Reports both directions, 1 for gaining and 0 for losing the activation.
    // g_OpenViews.CurrentView() follows these reports, so tests can switch the active view with
    // ActivateViewFrame.
    void OnActivateView(bool activate, plat::View* a, plat::View* d) override {
        Base::OnActivateView(activate, a, d);
        if (GetViewServices().noteActivation) GetViewServices().noteActivation(activate ? 1 : 0, this);
    }
    // Plays the view's side of UM_VIEW_QUERY from the scripted answers. A query with no case
    // returns 0, which the caller sees as no answer.
    LRESULT Answer(WPARAM what, BrowseListArg* a) {
        Answers& ans = g_Answers[doc_];
        switch (what) {
        // The reply is the index plus one, so that 0 can mean no instrument: a stock of 10 answers
        // 11, a stock of -1 answers 0.
        case view_query::kCurrentStock: return ans.stock + 1;
        case view_query::kPageGroup: return ans.pageGroup;
        case view_query::kFreeGridUnit: return ans.freeGrid;
        case view_query::kStockBoundUnit: return ans.boundUnit;
        case view_query::kBrowseList: {
            // The caller's buffer holds a->max entries, so the copy stops there. Three scripted
            // instruments with max 2 copy two and return 2.
            const int n = std::min<int>(static_cast<int>(ans.list.size()), a->max);
            std::copy_n(ans.list.begin(), n, a->out);
            return n;
        }
        case view_query::kSetBrowseList:
            // A negative count asks for the list to be cleared and is only counted. A count of 0
            // takes the other branch and stores an empty list.
            if (a->count < 0) ++g_ListCleared[doc_];
            else g_ListsSet[doc_].assign(a->list, a->list + a->count);
            return 1;
        case view_query::kLocateStock: return 1;
        // The one query that is logged, since it is an action and not a question. It is entered as
        // UM_VIEW_QUERY with the query number as wParam, which is the form the F5 test compares
        // with.
        case view_query::kSwitchChartPage: g_Log.push_back({doc_, UM_VIEW_QUERY, what, 0}); return 1;
        default: return 0;
        }
    }

private:
    std::string doc_;
};

// Recorder for the views built on CUnitView. Code may ask such a view for its instrument by the
// virtual call as well as by the query message, and both must agree, so GetCurrentStock reads the
// same scripted answer.
class UnitRecorder : public Recorder<CUnitView> {
public:
    // The kind is passed through to the CUnitView constructor; the table below uses 0 for Com and
    // 1 for Com2.
    explicit UnitRecorder(std::string doc, int kind) : Recorder<CUnitView>(std::move(doc), kind) {}
    BOOL CheckUnit(int, int) override { return FALSE; }
    // Returns the plain index with -1 for none, unlike the query reply, which is shifted by one.
    int GetCurrentStock() override { return g_Answers[Doc()].stock; }
};

// Each recorder class carries the class name of the view it stands for.
#define QOVA_RECORDING_VIEW(cls, base, className, doc, ...)                                     \
    class cls : public base {                                                                   \
    public:                                                                                     \
        cls() : base(doc __VA_OPT__(, ) __VA_ARGS__) {}                                         \
        static plat::Object* Create() { return new cls; }                                       \
        static const plat::RuntimeClass* StaticClass() {                                        \
            static const plat::RuntimeClass rc{className, plat::View::StaticClass(), &Create};  \
            return &rc;                                                                         \
        }                                                                                       \
        const plat::RuntimeClass* GetRuntimeClass() const override { return StaticClass(); }    \
    };

// The quoted class name is what runtime class checks see, the next string is the document name.
// The two are not always alike: WebInfo stands for CIEBrowserView. A document without a line here
// keeps the view class its template was registered with.
QOVA_RECORDING_VIEW(RecCom, UnitRecorder, "CComView", "Com", 0)
QOVA_RECORDING_VIEW(RecCom2, UnitRecorder, "CComView2", "Com2", 1)
QOVA_RECORDING_VIEW(RecGrid, Recorder<plat::View>, "CGridView", "Grid")
QOVA_RECORDING_VIEW(RecTxt, Recorder<plat::View>, "CTxtView", "Txt")
QOVA_RECORDING_VIEW(RecHis, Recorder<plat::View>, "CHisView", "His")
QOVA_RECORDING_VIEW(RecNews, Recorder<plat::View>, "CNewsView", "News")
QOVA_RECORDING_VIEW(RecCjzx, Recorder<plat::View>, "CCjzxView", "Cjzx")
QOVA_RECORDING_VIEW(RecWebInfo, Recorder<plat::View>, "CIEBrowserView", "WebInfo")
QOVA_RECORDING_VIEW(RecJj, Recorder<plat::View>, "CJJView", "Jj")
#undef QOVA_RECORDING_VIEW

struct Shown {
    // A message box the program tried to show. The sink drops the caption, so tests can check the
    // text and the flags but not the title.
    std::string text;
    UINT flags;
};

// Base of the suites below. It builds a real main frame on a small instrument store, swaps the
// view classes for recorders and catches message boxes. The state under test lives in globals, so
// SetUp and TearDown both reset it; a test that changes another global has to put it back itself.
class ViewSwitchTest : public cfgtest::ConfigTest {
protected:
    // The order matters: resources and cleared globals first, then the store, the message box
    // sink, the templates with their recorders and the view services, and the frame last, because
    // it uses all of them.
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        // The register of open views is global and holds plain pointers, so it must be empty
        // before the first view of this test is added.
        g_OpenViews.Reset();
        ResetViewState();
        g_Log.clear();
        g_Answers.clear();
        g_ListsSet.clear();
        g_ListCleared.clear();
        g_LayoutPages.entries.clear();
        g_LayoutPages.systemCount = 0;
        g_MainHostOnline = 0;
        g_CalcCancelled = 0;
        g_TxtPage = -1;
        // The store: both exchanges of the small standard market.
        const std::string home = g_HomePath;
        // The store reads its tables below g_HomePath, so the path points to the store's own
        // folder while the tables are written and loaded. It goes back to the configuration folder
        // afterwards, where user.ini, the blocks and the layout files of the tests belong.
        g_HomePath = storeEnv.home();
        storeEnv.WriteTable(0, storetest::ShenzhenList());
        std::vector<storetest::Inst> sh = storetest::ShanghaiList();
        // Added behind the standard list because the special analyses jump to this instrument when
        // no view has one. Indexes count through both exchanges, so appending it leaves the
        // indexes used elsewhere, such as 10 for 600000, as they are.
        sh.push_back({"601398", "工商银行", 5.0f});  // 16
        storeEnv.WriteTable(1, sh);
        ASSERT_NE(storeEnv.Load(1), nullptr);
        g_HomePath = home;
        // Catches each box and returns the button chosen in answer, so no test waits for a user.
        // The lambda holds the fixture's address, which is why TearDown must take the sink out
        // before the fixture goes.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            shown.push_back({text, flags});
            return answer;
        });
        // The templates are registered as in the program and only then altered. Changing viewClass
        // has to happen before the frame opens a view, since the class found in the template
        // decides which window is made.
        RegisterDocTemplates(templates);
        const std::map<std::string, const plat::RuntimeClass*> recorders = {
            {"Com", RecCom::StaticClass()},   {"Com2", RecCom2::StaticClass()},  {"Grid", RecGrid::StaticClass()},
            {"Txt", RecTxt::StaticClass()},   {"His", RecHis::StaticClass()},    {"News", RecNews::StaticClass()},
            {"Cjzx", RecCjzx::StaticClass()}, {"WebInfo", RecWebInfo::StaticClass()}, {"Jj", RecJj::StaticClass()}};
        for (int i = 0; i < templates.Count(); ++i) {
            // Matched by document name. Templates not in the map, such as HomePage and F11Txt, are
            // left as registered, so views of these kinds open as well but record nothing.
            auto it = recorders.find(templates.At(i).docName);
            if (it != recorders.end()) templates.At(i).viewClass = it->second;
        }
        // Has to precede the first opened view: the recorders register and report their activation
        // through the services installed here.
        InstallFrameViewServices();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐", false));
        // The frame gets the address of the list, not a copy as far as its lifetime is concerned,
        // so templates has to outlive the frame.
        frame->SetDocTemplates(&templates);
        frame->ShowWindow(SW_SHOW);
    }
    // The frame is destroyed first, while the view services still work, so that the views can
    // leave the register. Only then are the services, hooks and globals reset.
    void TearDown() override {
        // Some tests close the frame themselves, for example through host call 51, so the window
        // may be gone while the object still exists.
        if (frame && frame->IsWindow()) frame->DestroyWindow();
        frame.reset();
        SetMessageBoxSink(nullptr);
        g_OpenViews.Reset();
        g_pMainFrame = nullptr;
        g_MainFrameReady = 0;
        ResetViewServices();
        ResetViewState();
        GetNavigationHost() = {};
        GetFrameNavHooks() = {};
        DestroyToolWindows();
        g_RepaintStatusQuotes = nullptr;
        g_LayoutPages.entries.clear();
        g_LayoutPages.systemCount = 0;
        g_CycleReturn = 0;
        g_HasHomePage = 0;
        g_TickChartOn = 0;
        g_CalcCancelled = 0;
        // Terminal mode makes many commands refuse with a message box. If it stayed on, later
        // tests would see boxes in place of the actions they expect.
        GetChromeSettings().terminalMode = 0;
        cfgtest::ConfigTest::TearDown();
    }

    // Opens a new view even if one of the same name exists, and leaves it active. A failure is
    // reported but does not stop the test, so the result can be null.
    plat::Window* Open(const std::string& doc) {
        plat::Window* v = OpenViewByDocName(doc);
        EXPECT_NE(v, nullptr) << doc;
        return v;
    }
    // What the views received, as "Doc msg wp".
    std::vector<std::string> Received() const {
        // lParam is left out of the text. Tests that care about it look at g_Log directly.
        std::vector<std::string> out;
        for (const Rec& r : g_Log) out.push_back(r.view + " " + std::to_string(r.msg) + " " + std::to_string(r.wp));
        return out;
    }
    // Builds an expected entry in exactly the format of Received(): R("Com", msg, 501) gives the
    // name, the message number and 501, parted by blanks. Change the two together.
    static std::string R(const std::string& doc, UINT msg, WPARAM wp) {
        return doc + " " + std::to_string(msg) + " " + std::to_string(wp);
    }
    // Counts by document class and not by name. It shows whether a command reused an open view or
    // opened a second one.
    int CountOf(int cls) const {
        int n = 0;
        for (int i = 0; i < g_OpenViews.GetCount(); ++i)
            if (DocClassOf(g_OpenViews.GetAt(i)) == cls) ++n;
        return n;
    }
    // Posted commands reach the frame's handlers.
    void Pump() { plat::EventLoop::Get().PumpMessages(); }
    // Adds a page the way the program orders them: system pages (kind 1) first, then the user
    // pages. A user page gets its function number from its place among the user pages: with one
    // system page, the first user page gets 2000 + 1 - 1 = 2000 and the next one 2000 + 2 - 1 =
    // 2001.
    void AddPage(const std::string& name, int kind, int show) {
        LayoutPageEntry e;
        e.shortName = name;
        e.displayName = name;
        e.kind = kind;
        e.showFlag = show;
        if (kind == 1) {
            // Inserted behind the system pages already there, so the first systemCount entries are
            // always the system ones. The count must rise with each insert, or the next page would
            // land in the wrong half.
            g_LayoutPages.entries.insert(g_LayoutPages.entries.begin() + g_LayoutPages.systemCount, e);
            ++g_LayoutPages.systemCount;
        } else {
            e.functionNumber = 2000 + static_cast<int>(g_LayoutPages.entries.size()) - g_LayoutPages.systemCount;
            g_LayoutPages.entries.push_back(e);
        }
    }
    // The wParam values of the layout commands in order. For a listed page this is its position in
    // g_LayoutPages.entries, system pages included, so with one system page the first user page is
    // 1.
    std::vector<WPARAM> LayoutCommands() const {
        std::vector<WPARAM> out;
        for (const Rec& r : g_Log)
            if (r.msg == UM_LAYOUT_COMMAND) out.push_back(r.wp);
        return out;
    }

    storetest::StoreEnv storeEnv;
    // Declared before frame on purpose: members are destroyed in reverse order, so the list is
    // still there when the frame goes.
    DocTemplateList templates;
    std::unique_ptr<CMainFrame> frame;
    std::vector<Shown> shown;
    // The button the message box sink returns. Tests set it to IDYES or IDNO before the command
    // that asks.
    int answer = IDOK;
};

// ---- Views by document name ---------------------------------------------------------------------

TEST_F(ViewSwitchTest, ViewsByDocumentName) {
    // Two Grid views with a Com view between them, so that the newest, the first registered and
    // the active view are different windows and each lookup can be told apart.
    plat::Window* g1 = Open("Grid");
    plat::Window* c = Open("Com");
    plat::Window* g2 = Open("Grid");
    EXPECT_NE(g1, g2);
    EXPECT_EQ(g_OpenViews.CurrentView(), g2) << "the newest view, activated";
    // FindOrOpenView does more than find: it also activates the view it returns, which the next
    // line relies on.
    EXPECT_EQ(FindOrOpenView("Grid"), g1) << "the one registered first";
    EXPECT_EQ(g_OpenViews.CurrentView(), g1);
    EXPECT_EQ(FindOpenView("Com"), c);
    EXPECT_EQ(FindOpenView("grid"), nullptr) << "names keep their case";
    EXPECT_EQ(FindOpenView("Unknown"), nullptr);
    // An unknown name opens nothing and leaves no half-made entry; the count of three below proves
    // it.
    EXPECT_EQ(OpenViewByDocName("Unknown"), nullptr);
    EXPECT_EQ(FindOpenView("Com2"), nullptr);
    EXPECT_EQ(g_OpenViews.GetCount(), 3);
    // A placeholder kind counts as its document's class.
    plat::Window* his = OpenViewByDocName("F11Txt");
    ASSERT_NE(his, nullptr);
    EXPECT_EQ(DocClassOf(his), nav_class::kF11);
    EXPECT_EQ(FindOpenView("F11Txt"), his);
}

// The icon number is chosen by the kind of the view. A null view gives 0, so a caller need not
// check first.
TEST_F(ViewSwitchTest, SwitcherIcons) {
    plat::Window* g = Open("Grid");
    plat::Window* c = Open("Com");
    plat::Window* c2 = Open("Com2");
    plat::Window* home = Open("HomePage");
    EXPECT_EQ(GetViewKindIcon(g), 130);
    EXPECT_EQ(GetViewKindIcon(c), 449);
    EXPECT_EQ(GetViewKindIcon(c2), 448);
    EXPECT_EQ(GetViewKindIcon(home), 132);
    EXPECT_EQ(GetViewKindIcon(nullptr), 0);
}

TEST_F(ViewSwitchTest, BrowseListFallsBackToTheFirstBrowsableView) {
    // The news view is opened first and is the active one later on. Its own list {1, 2} must not
    // show up, because this kind is not among the browsable ones.
    plat::Window* news = Open("News");
    g_Answers["News"].list = {1, 2};
    Open("Txt");
    // A null buffer is answered with 0 and nothing is written.
    EXPECT_EQ(GetBrowseStockList(nullptr, 10), 0);
    std::uint16_t out[10] = {};
    EXPECT_EQ(GetBrowseStockList(out, 10), 0) << "no browsable view open";
    Open("Grid");
    g_Answers["Grid"].list = {3, 4, 5};
    Open("Com");
    g_Answers["Com"].list = {7, 8};
    // With a view active that is not browsable, the search runs through the open views in the
    // order of registration. Grid was opened before Com, so its three instruments come back.
    ActivateViewFrame(news);
    ASSERT_EQ(g_OpenViews.CurrentView(), news);
    EXPECT_EQ(GetBrowseStockList(out, 10), 3) << "the first registered grid, layout, composite or history view";
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(GetBrowseStockList(out, 2), 2) << "never more than max";
    ActivateViewFrame(FindOpenView("Com"));
    EXPECT_EQ(GetBrowseStockList(out, 10), 2) << "the active composite view's own";
    EXPECT_EQ(out[0], 7);
}

TEST_F(ViewSwitchTest, ActiveViewStockThroughTheCategoryHook) {
    ASSERT_TRUE(GetMarketCategoryHooks().activeViewStock);
    // The hook must cope with being called before a view exists, hence -1 and no crash.
    EXPECT_EQ(GetMarketCategoryHooks().activeViewStock(), -1) << "no view";
    Open("Com");
    g_Answers["Com"].stock = 10;
    EXPECT_EQ(GetMarketCategoryHooks().activeViewStock(), 10);
    Open("Txt");
    EXPECT_EQ(GetMarketCategoryHooks().activeViewStock(), -1);
    // The flag blocks the answer even though the composite view is active again and still reports
    // instrument 10. It is put back to 0 at the end because the fixture does not reset it.
    g_Closing = 1;
    ActivateViewFrame(FindOpenView("Com"));
    EXPECT_EQ(GetActiveViewStock(), -1) << "not while the frame closes";
    g_Closing = 0;
}

// ---- ShowInComView ------------------------------------------------------------------------------

TEST_F(ViewSwitchTest, ShowInComViewByModeAndPage) {
    // One row per path through ShowInComView: which view gets which message, and whether a
    // composite view exists afterwards. The return fields matter in mode 0, where they choose
    // between the remembered page and a plain jump.
    struct Case {
        const char* what;
        bool comOpen;
        int mode, page, cycleReturn, returnFlag;
        std::vector<std::string> received;  // after the set-up
        bool comOpenAfter;
    };
    const UINT show = UM_CONTAINER_SHOW_STOCK, prog = UM_SHOW_PROGRAM_STOCK, page = UM_SHOW_PAGE_OF_STOCK;
    // In the rows with Com open, mode 1 sends the page alone, mode 2 sends it with the instrument,
    // and mode 0 sends the instrument with page 0. Mode 0 goes to 501 when cycleReturn is 2 or 3
    // and returnFlag is set: 2 with flag 1 gives 501, 2 with flag 0 and 1 with flag 1 do not.
    // Pages 8 and 805 go to the layout view in mode 1.
    const std::vector<Case> cases = {
        {"layout period page to Com2", true, 1, 805, 0, 0, {R("Com2", show, 805)}, true},
        {"layout page 8 to Com2", false, 1, 8, 0, 0, {R("Com2", show, 8)}, false},
        {"mode 1 page to Com", true, 1, 300, 0, 0, {R("Com", show, 300)}, true},
        {"mode 1 index page", true, 1, 101, 0, 0, {R("Com", show, 101)}, true},
        {"mode 2 page of the instrument", true, 2, 501, 0, 0, {R("Com", page, 501)}, true},
        {"mode 2 page 900 ends", true, 2, 900, 0, 0, {R("Com", page, 900)}, true},
        {"mode 0 returns to 501", true, 0, 0, 2, 1, {R("Com", page, 501)}, true},
        {"mode 0 cycle 3 returns", true, 0, 0, 3, 1, {R("Com", page, 501)}, true},
        {"mode 0 without the flag", true, 0, 0, 2, 0, {R("Com", prog, 0)}, true},
        {"mode 0 cycle 1", true, 0, 0, 1, 1, {R("Com", prog, 0)}, true},
        {"no Com: period page does nothing", false, 2, 812, 0, 0, {}, false},
        {"no Com: new view, page below 30000 not sent", false, 1, 300, 0, 0, {}, true},
        {"no Com: page 30000 sent", false, 1, 30000, 0, 0, {R("Com", show, 30000)}, true},
        {"no Com: page 900 not sent", false, 2, 900, 0, 0, {}, true},
        {"no Com: mode 0 opens", false, 0, 0, 0, 0, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counted downwards, because each destroyed view takes itself off the list. Counting
        // upwards would skip the one that moves into the free place.
        for (int i = g_OpenViews.GetCount(); i-- > 0;)
            if (auto* v = dynamic_cast<plat::View*>(g_OpenViews.GetAt(i))) v->GetParentFrame()->DestroyWindow();
        g_OpenViews.Reset();
        if (c.comOpen) Open("Com");
        // Com2 is always open and, being the last one opened, is the active view at the start of
        // each row.
        Open("Com2");
        g_CycleReturn = c.cycleReturn;
        // Cleared so that the value checked below can only come from this row. A new composite
        // view takes its first page from here.
        g_NextComPage = 0;
        g_Log.clear();
        ShowInComView(c.mode, "600000", 1, c.page, nullptr, 0, 0, nullptr, c.returnFlag);
        EXPECT_EQ(Received(), c.received);
        EXPECT_EQ(CountOf(nav_class::kCom) > 0, c.comOpenAfter);
        // Without an open composite view the page is stored before the new view is made. That is
        // why page 300 and page 900 send no message: the view starts on them.
        if (!c.comOpen && c.comOpenAfter && c.mode != 0) EXPECT_EQ(g_NextComPage, c.page);
        // The instrument is checked for modes 0 and 2, where ShowInComView has one to carry over.
        // The rows of mode 1 are about the page alone.
        if (c.mode != 1 && c.comOpenAfter) {
            EXPECT_EQ(g_ComStockCode, "600000");
            EXPECT_EQ(g_ComStockMarket, 1);
        }
    }
}

// The browse list travels with a jump to an instrument, so that the composite view can step
// through the same instruments as the list the user came from.
TEST_F(ViewSwitchTest, ShowInComViewHandsTheBrowseListOrClearsIt) {
    Open("Com");
    Open("Grid");
    const std::uint16_t list[] = {10, 0, 2};
    // Grid is the active view here, and the jump has to bring the composite view to the front as
    // well as hand it the three instruments.
    ShowInComView(0, "000001", 0, 0, list, 3, 1, nullptr, 0);
    EXPECT_EQ(g_ListsSet["Com"], (std::vector<std::uint16_t>{10, 0, 2}));
    EXPECT_EQ(g_OpenViews.CurrentView(), FindOpenView("Com")) << "its activation is recorded";
    ShowInComView(1, nullptr, 0, 110);
    EXPECT_EQ(g_ListCleared["Com"], 1) << "index screens clear the browse list";
    // Page 120 leaves the browse list alone: the count stays at the 1 that page 110 caused.
    ShowInComView(1, nullptr, 0, 120);
    EXPECT_EQ(g_ListCleared["Com"], 1);
}

// The last argument of the hook chooses the target: 1 asks for the intraday page 501, 0 keeps the
// composite view's own page. The first call has to open the view, the second one finds it, and the
// two deliver the page in different ways.
TEST_F(ViewSwitchTest, GotoStockThroughTheFrameHook) {
    Open("Grid");
    ASSERT_TRUE(GetFrameHooks().gotoStock);
    GetFrameHooks().gotoStock("600000", 1, 1);
    EXPECT_TRUE(Received().empty()) << "a new composite view starts on the page itself";
    EXPECT_EQ(g_NextComPage, 501) << "to intraday: page 501";
    EXPECT_EQ(CountOf(nav_class::kCom), 1);
    g_Log.clear();
    GetFrameHooks().gotoStock("600000", 1, 1);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_SHOW_PAGE_OF_STOCK, 501)})) << "an open one gets it";
    g_Log.clear();
    GetFrameHooks().gotoStock("000001", 0, 0);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_SHOW_PROGRAM_STOCK, 0)}));
    EXPECT_EQ(g_ComStockCode, "000001");
    EXPECT_EQ(g_ComStockMarket, 0);
}

// ---- SwitchView and UM_OPEN_FUNCTION --------------------------------------------------------------

TEST_F(ViewSwitchTest, GridCategoriesGoToAFreeLayoutGridElseToTheGridView) {
    // A layout view with a free grid unit takes the category itself. The number is shifted on the
    // way: 200 arrives as 201, while the grid view gets its categories unchanged.
    Open("Com2");
    g_Answers["Com2"].freeGrid = 1;
    EXPECT_EQ(SwitchView(1, 200), 1);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com2", UM_CONTAINER_SHOW_STOCK, 201)}));
    // With no free grid unit the request falls back to the grid view, which is opened the first
    // time and reused the second time.
    g_Answers["Com2"].freeGrid = 0;
    g_Log.clear();
    EXPECT_EQ(SwitchView(1, 7), 1);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Grid", UM_CONTAINER_SHOW_STOCK, 7)})) << "opened";
    EXPECT_EQ(CountOf(nav_class::kGrid), 1);
    g_Log.clear();
    SwitchView(1, 16);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Grid", UM_CONTAINER_SHOW_STOCK, 16)})) << "found";
    EXPECT_EQ(CountOf(nav_class::kGrid), 1);
}

TEST_F(ViewSwitchTest, KindsAnswerAndPagesFollowTheirRules) {
    // The return value tells whether the kind is known: 6 is accepted, 8 is not, and an unknown
    // function number returns 0. None of the three may open a view.
    EXPECT_EQ(SwitchView(6, 0), 1);
    EXPECT_EQ(SwitchView(8, 0), 0);
    EXPECT_EQ(SwitchView(0, 12345), 0);
    EXPECT_EQ(g_OpenViews.GetCount(), 0);
    // A chart page needs an active view to start from, so with none open the request is dropped
    // and no composite view is made.
    SwitchView(2, 300);
    EXPECT_EQ(CountOf(nav_class::kCom), 0) << "no valid active view: nothing";
    Open("Com");
    g_Log.clear();
    // Request 350 is delivered as page 300.
    SwitchView(2, 350);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_CONTAINER_SHOW_STOCK, 300)}));
    g_Log.clear();
    // The same request 351 depends on the page group the view reports: in group 2 it becomes
    // command 33035, in group 1 it is shown as page 351.
    g_Answers["Com"].pageGroup = 2;
    SwitchView(2, 351);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", WM_COMMAND, 33035)})) << "signals on an analysis page";
    g_Log.clear();
    g_Answers["Com"].pageGroup = 1;
    SwitchView(2, 351);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_CONTAINER_SHOW_STOCK, 351)}));
    // An instrument of a non-composite active view goes with the page.
    Open("Grid");
    // The active view is now the grid, so its instrument 10 is carried to the composite view. The
    // message is therefore the page-of-stock one, and the globals name 600000.
    g_Answers["Grid"].stock = 10;
    g_Log.clear();
    SwitchView(2, 501);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_SHOW_PAGE_OF_STOCK, 501)}));
    EXPECT_EQ(g_ComStockCode, "600000");
    // The step before left the composite view active. The grid must be made active again for the
    // rule about views with an instrument to apply.
    ActivateViewFrame(FindOpenView("Grid"));
    g_Log.clear();
    SwitchView(2, 16);
    EXPECT_TRUE(Received().empty()) << "16, 17, 30 with an instrument do nothing";
}

TEST_F(ViewSwitchTest, IntradayAnalysisToggle) {
    struct Case {
        const char* what;
        const char* active;
        int group, tick;
        std::string expect;
    };
    // F5 leads to the other family of pages: groups 1 and 7 go to 300, group 2 goes to 501, or to
    // 508 when g_TickChartOn is set. In a layout view it is passed on as a query and the view
    // decides by itself.
    const std::vector<Case> cases = {
        {"layout view switches its chart", "Com2", 0, 0, R("Com2", UM_VIEW_QUERY, view_query::kSwitchChartPage)},
        {"intraday group", "Com", 1, 0, R("Com", UM_CONTAINER_SHOW_STOCK, 300)},
        {"multi intraday group", "Com", 7, 0, R("Com", UM_CONTAINER_SHOW_STOCK, 300)},
        {"analysis group", "Com", 2, 0, R("Com", UM_CONTAINER_SHOW_STOCK, 501)},
        {"analysis group, tick chart", "Com", 2, 1, R("Com", UM_CONTAINER_SHOW_STOCK, 508)},
    };
    Open("Com");
    Open("Com2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both views stay open during the whole table. Only the activation decides who handles the
        // key.
        ActivateViewFrame(FindOpenView(c.active));
        g_Answers["Com"].pageGroup = c.group;
        g_TickChartOn = c.tick;
        g_Log.clear();
        frame->ExecuteCommand(nav_cmd::kF5);
        EXPECT_EQ(Received(), std::vector<std::string>{c.expect});
    }
}

TEST_F(ViewSwitchTest, BasicDataTakesTheActiveViewsList) {
    Open("Grid");
    g_Answers["Grid"].stock = 10;
    // 8100 entries are 100 more than a browse list may carry. The remainder of 16 keeps each value
    // a valid store index.
    std::vector<std::uint16_t> many(8100);
    for (std::size_t i = 0; i < many.size(); ++i) many[i] = static_cast<std::uint16_t>(i % 16);
    g_Answers["Grid"].list = many;
    // A value different from both the reset value 0 and the start value -1, so it is visible
    // whether a call keeps or resets the page.
    g_TxtPage = 3;
    SwitchView(3, 801);
    EXPECT_EQ(g_TxtPage, 3) << "801 keeps the page";
    EXPECT_EQ(g_TxtSlot.code, "600000");
    EXPECT_EQ(g_TxtSlot.market, 1);
    // The list is cut to 8000 and the request still goes through; the surplus at the end is
    // dropped.
    ASSERT_EQ(g_ListsSet["Txt"].size(), 8000u) << "at most 8000 instruments";
    SwitchView(3, 802);
    EXPECT_EQ(g_TxtPage, 0) << "802 resets the page";
    // An empty list: the active view shows the basic data itself.
    plat::Window* com = Open("Com");
    g_Answers["Com"].stock = 0;
    // Com has no scripted list, so no text view is asked to browse. The active view gets the basic
    // data message, and the slot is filled from its instrument 0, which is 000001 of market 0.
    g_Log.clear();
    SwitchView(3, 801);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_F10_SHOW_STOCK, 0)}));
    EXPECT_EQ(g_TxtSlot.code, "000001");
    EXPECT_EQ(g_TxtSlot.market, 0);
    EXPECT_NE(com, nullptr);
}

TEST_F(ViewSwitchTest, ReportsStoreTheirKindForTheNewView) {
    struct Case {
        int code, kind, sub;
    };
    // The report kind and its sub kind are stored in globals before the view is made, because a
    // new view reads them when it starts. Codes 403 and 406 share kind 3 and differ in the sub
    // kind alone.
    for (const Case c : {Case{400, 0, 0}, Case{402, 2, 0}, Case{403, 3, 0}, Case{406, 3, 3}}) {
        SCOPED_TRACE(c.code);
        // Each code must meet the case without an open report view, so the views of the previous
        // pass are destroyed, from the end of the list to its start.
        for (int i = g_OpenViews.GetCount(); i-- > 0;)
            if (auto* v = dynamic_cast<plat::View*>(g_OpenViews.GetAt(i))) v->GetParentFrame()->DestroyWindow();
        g_OpenViews.Reset();
        answer = IDYES;
        EXPECT_EQ(SwitchView(5, c.code), 1);
        EXPECT_EQ(g_HisReportKind, c.kind);
        EXPECT_EQ(g_HisReportSub, c.sub);
        EXPECT_EQ(CountOf(nav_class::kHis), 1);
    }
    // The report view of the last pass is still open. In this case the code is sent to it as a
    // message.
    g_Log.clear();
    SwitchView(5, 404);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("His", UM_CONTAINER_SHOW_STOCK, 404)})) << "an open one gets the code";
}

TEST_F(ViewSwitchTest, OpenFunctionKinds) {
    Open("Com");
    g_Answers["Com"].stock = 10;
    struct Case {
        const char* what;
        int kind;
        LPARAM lp;
        std::vector<std::string> received;
    };
    // The high word of lParam selects the family and the low word the item: (2 << 16) | 501 is
    // family 2, item 501. For kind 2 the high words 1 and 2 are chart pages, 3 is sent as 0, high
    // word 0 adds 20000 to the item (5 gives 20005), and high word 9 with item 5 gives 42005.
    const std::vector<Case> cases = {
        {"kind 0 is the view switch", 0, (2 << 16) | 501, {R("Com", UM_CONTAINER_SHOW_STOCK, 501)}},
        {"chart page 1", 2, (1 << 16) | 7, {R("Com", UM_CHART_PAGE_CODE, 1)}},
        {"chart page 2", 2, (2 << 16) | 7, {R("Com", UM_CHART_PAGE_CODE, 2)}},
        {"chart page 3 sends 0", 2, (3 << 16) | 7, {R("Com", UM_CHART_PAGE_CODE, 0)}},
        {"information page", 2, 5, {R("Com", UM_CONTAINER_SHOW_STOCK, 20005)}},
        {"special page", 2, (9 << 16) | 5, {R("Com", UM_CONTAINER_SHOW_STOCK, 42005)}},
        {"65535 nothing", 2, 65535, {}},
        {"kind 3 nothing", 3, 1, {}},
        {"grid list code", 1, 33, {R("Grid", UM_VIEW_LIST_CODE, 33)}},
        {"10000 nothing", 1, 10000, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The grid row leaves the grid view active, so each row starts from the composite view
        // again.
        ActivateViewFrame(FindOpenView("Com"));
        g_Log.clear();
        frame->SendMessage(UM_OPEN_FUNCTION, static_cast<WPARAM>(c.kind), c.lp);
        EXPECT_EQ(Received(), c.received);
    }
}

TEST_F(ViewSwitchTest, InformationKindsFillTheirSlots) {
    Open("Com");
    g_Answers["Com"].stock = 10;
    std::vector<int> tabs;
    // Notes which bottom tab is asked for, so that the test can tell kind 6, which shows one, from
    // kind 5 with a negative item, which does not.
    GetFrameNavHooks().showBottomTab = [&](int k) { tabs.push_back(k); };
    frame->SendMessage(UM_OPEN_FUNCTION, 6, 77);
    EXPECT_EQ(g_CjzxSlot.code, "600000");
    EXPECT_EQ(CountOf(nav_class::kCjzx), 1);
    ASSERT_FALSE(g_Log.empty());
    EXPECT_EQ(g_Log.back().view, "Cjzx") << "the information view is the active one then";
    EXPECT_EQ(g_Log.back().msg, UM_SHOW_INFO_CONTENT);
    EXPECT_EQ(g_Log.back().lp, 77);
    // The instrument for the slot is taken from the active view. The information view has none, so
    // the composite view must be in front before the next request.
    ActivateViewFrame(FindOpenView("Com"));
    frame->SendMessage(UM_OPEN_FUNCTION, 5, -1);
    EXPECT_EQ(g_WebInfoSlot.code, "600000");
    EXPECT_EQ(g_Log.back().view, "WebInfo");
    EXPECT_EQ(g_Log.back().msg, UM_INFO_PAGE_2133);
    EXPECT_EQ(tabs, (std::vector<int>{6})) << "kind 5 with a negative item shows no tab";
}

TEST_F(ViewSwitchTest, EveryInformationKindFillsTheCjzxSlotAndShowsItsContent) {
    Open("Com");
    g_Answers["Com"].stock = 10;
    for (int kind : {4, 6, 7, 8}) {
        SCOPED_TRACE(kind);
        // Emptied in each pass; otherwise the code left by the previous kind would hide a kind
        // that does not fill the slot.
        g_CjzxSlot = {};
        g_Log.clear();
        // The item differs per kind (104, 106, 107, 108), so an lParam left from an earlier pass
        // cannot pass for the right one.
        frame->SendMessage(UM_OPEN_FUNCTION, static_cast<WPARAM>(kind), 100 + kind);
        EXPECT_EQ(g_CjzxSlot.code, "600000");
        EXPECT_EQ(CountOf(nav_class::kCjzx), 1) << "found again, not opened twice";
        ASSERT_FALSE(g_Log.empty());
        EXPECT_EQ(g_Log.back().view, "Cjzx");
        EXPECT_EQ(g_Log.back().msg, UM_SHOW_INFO_CONTENT);
        EXPECT_EQ(g_Log.back().lp, 100 + kind);
        ActivateViewFrame(FindOpenView("Com"));
    }
    EXPECT_EQ(CountOf(nav_class::kWebInfo), 0) << "kinds 4, 6-8 are not the web view's";
}

// A page of the side bar that counts the information-function notices it gets.
class InfoFuncPage : public plat::Window {
public:
    // The tab bar makes its pages from a runtime class, so the page needs a factory function and
    // cannot be given anything through its constructor.
    static plat::Object* Create() { return new InfoFuncPage; }
    static const plat::RuntimeClass* StaticClass() {
        static const plat::RuntimeClass rc{"InfoFuncPage", plat::Window::StaticClass(), &Create};
        return &rc;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return StaticClass(); }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Counts the notice and still passes it on, so the page behaves like any other window.
        if (msg == UM_SHOW_INFO_FUNC) ++seen;
        return plat::Window::WindowProc(msg, wp, lp);
    }
    // Static because the bar creates the object: the test has no constructor through which to hand
    // in its counter. Each case sets it back to 0.
    static inline int seen = 0;
};

TEST_F(ViewSwitchTest, SidePaneTabsTellThePagesFirstUnlessThePaneIsRestored) {
    // The side bar of the real frame is used, with one extra page that counts the notices. What
    // the bar shows is checked on the bar itself.
    TabControlBar& side = frame->SideBar();
    ASSERT_TRUE(side.AddPage("记录", InfoFuncPage::StaticClass(), FALSE));
    const int mineAt = side.GetPageCount() - 1;
    // Takes over the page object. It is taken out of the bar and its window destroyed at the end
    // of the test, before the pointer deletes it, so that the bar does not keep a page that is
    // gone.
    std::unique_ptr<plat::Window> mine(side.GetPage(mineAt));
    ASSERT_TRUE(GetViewServices().showSidePaneTab);
    struct Case {
        const char* what;
        int restore, kind;
        // The two counts tell a sent notice from a posted one: sent is 1 at once, posted is 0
        // until the message loop has run.
        int atOnce, afterPump;
    };
    const Case cases[] = {
        {"a tab kind: sent", 0, 2, 1, 1},
        {"the trading pane: posted", 0, 9, 0, 1},
        {"restore pane on: none", 1, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Hidden and pumped first, so that a bar found visible afterwards was shown by this very
        // call and no older message is counted.
        frame->ShowControlBar(&side, false, false);
        Pump();
        InfoFuncPage::seen = 0;
        g_RestorePane = c.restore;
        GetViewServices().showSidePaneTab(c.kind);
        EXPECT_EQ(InfoFuncPage::seen, c.atOnce);
        Pump();
        EXPECT_EQ(InfoFuncPage::seen, c.afterPump);
        // Not each kind has a tab in the side bar; a negative page means there is none, and then
        // the bar must stay hidden.
        const int page = frame->SideBarPage(c.kind);
        if (page >= 0) {
            EXPECT_TRUE(side.IsWindowVisible()) << "a hidden side bar is shown";
            EXPECT_EQ(side.GetCurrentPage(), page);
        } else {
            EXPECT_FALSE(side.IsWindowVisible()) << "no tab of the kind: nothing selected";
        }
    }
    g_RestorePane = 0;
    side.RemovePage(mineAt);
    mine->DestroyWindow();
}

// ---- Function numbers -----------------------------------------------------------------------------

class CommandRecorder : public plat::Window {
public:
    std::vector<UINT> commands;
    // A small popup without a parent. The tests need it for its window handle and address, it is
    // not meant to be seen.
    bool Open() { return CreateEx(0, "qova_cmd_recorder", "r", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr); }
    // The low word of wParam is the command id; the high word, a notification code, is cut off.
    // TRUE marks the command as handled.
    BOOL OnCommand(WPARAM wp, LPARAM) override {
        commands.push_back(static_cast<UINT>(wp & 0xFFFF));
        return TRUE;
    }
};

TEST_F(ViewSwitchTest, FunctionNumbersPostTheirCommands) {
    std::vector<UINT> ran;
    // Puts a noting handler in place of the real action, so no dialog opens. The id is captured by
    // value because each handler outlives its turn of the loop.
    for (UINT id : {4104u, 33045u, 33235u, 645u, 605u, 33669u, 4137u, 33666u})
        frame->OnCommandId(id, [&ran, id] { ran.push_back(id); });
    struct Case {
        int number;
        UINT command;
    };
    for (const Case c : {Case{9, 4104}, Case{0, 33045}, Case{900, 33235}, Case{800, 645}, Case{1101, 605},
                         Case{1103, 33669}, Case{914, 4137}, Case{921, 33666}}) {
        SCOPED_TRACE(c.number);
        ran.clear();
        SwitchView(0, c.number);
        // SwitchView posts the command and returns. A caller that needs the command's effect has
        // to let the message loop run first.
        EXPECT_TRUE(ran.empty()) << "posted, not sent";
        Pump();
        EXPECT_EQ(ran, std::vector<UINT>{c.command});
        EXPECT_EQ(g_CurFunctionNo, c.number);
    }
    ran.clear();
    // Numbers in the four-digit range without a command of their own post nothing.
    SwitchView(0, 1040);
    SwitchView(0, 1999);
    Pump();
    EXPECT_TRUE(ran.empty());
}

TEST_F(ViewSwitchTest, TradingNumbersPostTheirOrderCommands) {
    struct Case {
        int number;
        UINT command;
    };
    // Besides single numbers the table holds the ends of the runs: 1011 and 1015 give 5091 and
    // 5095, 1016 and 1020 give 5081 and 5085, 1021 and 1025 give 5102 and 5106, 1026 and 1030 give
    // 5112 and 5116. The step from number to command differs per run, so one formula does not
    // cover them.
    const Case cases[] = {{1000, 33029}, {1001, 5091}, {1002, 5322}, {1003, 5102}, {1004, 5324}, {1005, 5323},
                          {1006, 5291}, {1007, 5302}, {1008, 5191}, {1009, 5202}, {1011, 5091}, {1015, 5095},
                          {1016, 5081}, {1020, 5085}, {1021, 5102}, {1025, 5106}, {1026, 5112}, {1030, 5116},
                          {1102, 624}};
    std::vector<UINT> ran;
    // All handlers are set before the first number is run, so a number that posts a neighbour's
    // command shows up as a wrong id and does not vanish.
    for (const Case& c : cases) frame->OnCommandId(c.command, [&ran, id = c.command] { ran.push_back(id); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        ran.clear();
        SwitchView(0, c.number);
        Pump();
        EXPECT_EQ(ran, std::vector<UINT>{c.command});
    }
    ran.clear();
    SwitchView(0, 1010);
    SwitchView(0, 1031);
    Pump();
    EXPECT_TRUE(ran.empty()) << "1010 and 1031 are no order numbers";
}

TEST_F(ViewSwitchTest, GridTradingOnTheActiveCompositeView) {
    // A trade module made of slots on the stack, whose login state the test turns on and off. The
    // global pointer to it must be cleared before this function ends.
    TradeModuleSlots module;
    module.present = 1;
    int loggedIn = 0;
    module.loggedInState = [&](int, int, int) { return loggedIn; };
    g_pTradeModule = &module;
    g_ChartOrderMode = g_ChartOrderCount = 0;
    Open("Com");
    g_Answers["Com"].stock = 10;  // 浦发银行
    SwitchView(0, 1045);
    EXPECT_EQ(g_ChartOrderMode, 0) << "not logged in";
    loggedIn = 1;
    // The count comes from the number: 1045 asks for 5 lines.
    SwitchView(0, 1045);
    EXPECT_EQ(g_ChartOrderMode, 1);
    EXPECT_EQ(g_ChartOrderCount, 5);
    // While the mode is on, another number of the group switches it off. It does not change to its
    // own count: 1043 leads to mode 0 and count 0, not to 3.
    SwitchView(0, 1043);
    EXPECT_EQ(g_ChartOrderMode, 0) << "on already: off, the line count not changed to 3";
    EXPECT_EQ(g_ChartOrderCount, 0);
    // Logged in by now, so this refusal comes from the instrument: orders by chart are not
    // possible on it, and a box says so.
    g_Answers["Com"].stock = 3;  // 深证成指
    SwitchView(0, 1042);
    EXPECT_EQ(g_ChartOrderMode, 0);
    // The first refusal was the module's own, while not logged in.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "穹岱汐交易系统尚未登录!不能使用此功能");
    EXPECT_EQ(shown[1].text, "该品种不能进行此操作!");
    EXPECT_EQ(shown[1].flags & MB_ICONERROR, static_cast<UINT>(MB_ICONERROR));
    // A grid view is not a composite view.
    Open("Grid");
    // The instrument itself would be accepted; it is the kind of the active view that keeps the
    // mode at 0.
    g_Answers["Grid"].stock = 10;
    SwitchView(0, 1041);
    EXPECT_EQ(g_ChartOrderMode, 0);
    g_pTradeModule = nullptr;
}

TEST_F(ViewSwitchTest, ExportGoesToTheActiveViewAndRankingsToTheirBoards) {
    Open("Com");
    g_Log.clear();
    ExecFunctionNumber(920);
    // Nothing arrives until the loop has run, since the export command is posted to the view.
    EXPECT_TRUE(g_Log.empty());
    Pump();
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", WM_COMMAND, 33233)}));
    std::vector<UINT> boards;
    GetFrameNavHooks().rankingBoard = [&](UINT b) { boards.push_back(b); };
    // The board commands are not one straight run: 81 gives 33103 and 88 gives 33110, but 89 gives
    // 33112, 811 gives 33113 and 812 gives 33114. 80 and 813 lie outside and open nothing.
    for (int n : {81, 88, 89, 811, 812, 80, 813}) ExecFunctionNumber(n);
    EXPECT_EQ(boards, (std::vector<UINT>{33103, 33110, 33112, 33113, 33114}));
}

TEST_F(ViewSwitchTest, FormulaManagerReloadsEveryCompositeView) {
    Open("Com");
    Open("Com2");
    Open("Grid");
    calc::CMainCalcInterface calc;
    // The global calculator is swapped for a local one and must be put back at the end, or later
    // users would hold a pointer into this stack frame.
    calc::CMainCalcInterface* saved = g_pFormulaCalc;
    g_pFormulaCalc = &calc;
    int popups = 0, change = 1;
    // Stands in for the formula manager dialog. Its return value says whether the user changed
    // something, and the reload of the views depends on it.
    calc.SetDialogHook([&](calc::CMainCalcInterface&, void*, int type, int, int) {
        ++popups;
        EXPECT_EQ(type, 5);
        return change;
    });
    g_CalcCancelled = 1;
    ExecFunctionNumber(901);
    EXPECT_EQ(popups, 0) << "not while a long computation runs";
    g_CalcCancelled = 0;
    g_Log.clear();
    ExecFunctionNumber(901);
    EXPECT_EQ(popups, 1);
    // Both unit views are told to reload, in the order they were opened. The grid view is open too
    // and gets nothing.
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_KLINE_2136, 0), R("Com2", UM_KLINE_2136, 0)}));
    change = 0;
    g_Log.clear();
    ExecFunctionNumber(901);
    EXPECT_TRUE(g_Log.empty()) << "no change, no reload";
    g_pFormulaCalc = saved;
}

TEST_F(ViewSwitchTest, TerminalModeRefusesInEachFunction) {
    GetChromeSettings().terminalMode = 1;
    // Each command checks the mode by itself and shows exactly one box, hence the list is emptied
    // before each.
    for (UINT id : {9061u, 32958u, 32929u, 32976u, 33031u}) {
        SCOPED_TRACE(id);
        shown.clear();
        frame->ExecuteCommand(id);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "此功能使用被限制!");
        EXPECT_TRUE(shown[0].flags & MB_ICONEXCLAMATION);
    }
    shown.clear();
    // These two numbers refuse directly, so the boxes are there without pumping the message loop.
    ExecFunctionNumber(915);
    ExecFunctionNumber(901);
    EXPECT_EQ(shown.size(), 2u);
    // 930, 931, 932, 934 and 924 reach the commands that refuse in their own handlers.
    std::vector<UINT> ran;
    // With the real handlers replaced, the test can see that these numbers still post their
    // commands in terminal mode; the refusal belongs to the handler and not to the number.
    for (UINT id : {32958u, 9061u, 9272u, 540u, 34393u}) frame->OnCommandId(id, [&ran, id] { ran.push_back(id); });
    for (int n : {930, 931, 932, 934, 924}) ExecFunctionNumber(n);
    Pump();
    EXPECT_EQ(ran, (std::vector<UINT>{32958, 9061, 9272, 540, 34393}));
    GetChromeSettings().terminalMode = 0;
    shown.clear();
    // With the mode off the same kind of request goes further and fails for another reason, the
    // module that cannot be loaded.
    ExecFunctionNumber(912);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Numera.dll模块装载失败!");
}

// ---- Layout pages ---------------------------------------------------------------------------------

TEST_F(ViewSwitchTest, LayoutPageNumbersAndCommands) {
    // The entries are sys1 at 0, u0 at 1 and u1 at 2, and the commands carry these positions. 2000
    // and 2001 are the user pages by function number, 2101 is the second user page by menu
    // command, 2500 the first system page. 2002, 2102 and 2501 lie past their lists, so four
    // commands remain: 1, 2, 2, 0.
    AddPage("sys1", 1, 1);
    AddPage("u0", 0, 1);
    AddPage("u1", 0, 1);
    ExecFunctionNumber(2000);
    ExecFunctionNumber(2001);
    ExecFunctionNumber(2002);  // past the list
    frame->ExecuteCommand(2101);
    frame->ExecuteCommand(2102);
    frame->ExecuteCommand(2500);
    frame->ExecuteCommand(2501);
    EXPECT_EQ(LayoutCommands(), (std::vector<WPARAM>{1, 2, 2, 0}));
    EXPECT_EQ(CountOf(nav_class::kCom2), 1) << "found, not opened again";
}

TEST_F(ViewSwitchTest, WithoutUserPagesTheLayoutCommandsRefuse) {
    // A system page alone does not count: all three commands ask for pages made by the user.
    AddPage("sys1", 1, 1);
    frame->ExecuteCommand(nav_cmd::kRecentLayout);
    frame->ExecuteCommand(nav_cmd::kPlayLayouts);
    frame->ExecuteCommand(nav_cmd::kInitialLayout);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "无定制版面，请先新建至少一个定制版面");
    EXPECT_EQ(shown[1].text, "请先定义一些定制版面.");
    EXPECT_TRUE(shown[1].flags & MB_ICONERROR);
    EXPECT_EQ(shown[2].text, "请先定义一些定制版面,才能设置初始版面!");
    EXPECT_FALSE(LayoutPlaying());
    AddPage("u0", 0, 1);
    // With a home page in force the initial layout may not be set, even though a user page exists
    // now. The text differs from the one for missing pages.
    g_HasHomePage = 1;
    shown.clear();
    frame->ExecuteCommand(nav_cmd::kInitialLayout);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "当前系统中不允许设置初始版面!");
}

TEST_F(ViewSwitchTest, PlayShowsTheMarkedUserPagesInTurn) {
    // On virtual time the timers fire only when the test moves the clock, so the intervals can be
    // checked to the millisecond without waiting. The event loop is shared, so real time must be
    // restored at the end.
    plat::EventLoop::Get().UseVirtualTime();
    AddPage("sys1", 1, 1);
    AddPage("u0", 0, 1);
    AddPage("u1", 0, 0);
    AddPage("u2", 0, 1);
    g_PadPlaySeconds = 3;
    // The question is asked before the first page is shown, so No must leave the timer unset and
    // the log empty.
    answer = IDNO;
    frame->ExecuteCommand(nav_cmd::kPlayLayouts);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "您是否想自动播放定制版面吗?(播放间隔:3秒)\r\n\r\n您可以在[版面管理器]中设置播放的版面和间隔");
    EXPECT_FALSE(LayoutPlaying()) << "No: nothing";
    answer = IDYES;
    frame->ExecuteCommand(nav_cmd::kPlayLayouts);
    EXPECT_TRUE(LayoutPlaying());
    // The first marked user page, position 1, is shown at once and does not wait for the first
    // interval.
    EXPECT_EQ(LayoutCommands(), (std::vector<WPARAM>{1}));
    plat::EventLoop::Get().AdvanceTime(2900);
    EXPECT_EQ(LayoutCommands(), (std::vector<WPARAM>{1})) << "not before the interval";
    // 2900 + 200 ms passes the 3 second mark. Position 2 has showFlag 0, so the play goes on to 3.
    plat::EventLoop::Get().AdvanceTime(200);
    EXPECT_EQ(LayoutCommands(), (std::vector<WPARAM>{1, 3})) << "the unmarked page is skipped";
    plat::EventLoop::Get().AdvanceTime(3000);
    EXPECT_EQ(LayoutCommands(), (std::vector<WPARAM>{1, 3, 1})) << "round again, past the system page";
    shown.clear();
    // The same command is a switch: while the play runs it stops it and reports that, without
    // asking again.
    frame->ExecuteCommand(nav_cmd::kPlayLayouts);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "定制版面的自动播放已停止.");
    // More than three intervals without a new command show that the timer is really gone.
    plat::EventLoop::Get().AdvanceTime(10000);
    EXPECT_EQ(LayoutCommands().size(), 3u);
    plat::EventLoop::Get().UseRealTime();
}

TEST_F(ViewSwitchTest, PlayWithOnlySystemPagesMarkedTakesNoStep) {
    plat::EventLoop::Get().UseVirtualTime();
    AddPage("sys1", 1, 1);
    // The system page is marked but does not take part, and the user page is not marked. The
    // search for the next page must therefore end without a result and not go round forever.
    AddPage("u0", 0, 0);
    answer = IDYES;
    g_PadPlaySeconds = 0;  // clamped to 2 s: never a 0-ms timer
    frame->ExecuteCommand(nav_cmd::kPlayLayouts);
    plat::EventLoop::Get().AdvanceTime(20000);
    EXPECT_TRUE(LayoutCommands().empty());
    plat::EventLoop::Get().UseRealTime();
}

TEST_F(ViewSwitchTest, ThePlayIntervalIsKeptBetweenTwoSecondsAndAnHour) {
    plat::EventLoop::Get().UseVirtualTime();
    AddPage("u0", 0, 1);
    answer = IDYES;
    // Pairs of the configured and the effective number of seconds. Values below 2 are raised to 2
    // and values above 3600 are cut to 3600: 1 gives 2, 5000 gives 3600.
    const std::pair<int, std::int64_t> cases[] = {{0, 2}, {1, 2}, {7, 7}, {3600, 3600}, {5000, 3600}};
    for (const auto& [configured, seconds] : cases) {
        SCOPED_TRACE(configured);
        g_Log.clear();
        g_PadPlaySeconds = configured;
        frame->ExecuteCommand(nav_cmd::kPlayLayouts);
        ASSERT_TRUE(LayoutPlaying());
        EXPECT_EQ(LayoutCommands().size(), 1u) << "the first step at once";
        // One millisecond before the interval ends, then the last one: 7 seconds are checked at
        // 6999 and at 7000 ms.
        plat::EventLoop::Get().AdvanceTime(seconds * 1000 - 1);
        EXPECT_EQ(LayoutCommands().size(), 1u) << "not before the interval";
        plat::EventLoop::Get().AdvanceTime(1);
        EXPECT_EQ(LayoutCommands().size(), 2u) << "the next step after it";
        // Stops the play so that the next value starts with a fresh timer and a first step of its
        // own.
        frame->ExecuteCommand(nav_cmd::kPlayLayouts);  // stops
        ASSERT_FALSE(LayoutPlaying());
    }
    plat::EventLoop::Get().UseRealTime();
    g_PadPlaySeconds = 0;
}

TEST_F(ViewSwitchTest, NewBlankLayoutWritesTheScratchPage) {
    frame->ExecuteCommand(nav_cmd::kNewBlankLayout);
    // The scratch file is written before the layout view is told to show it. The section name is
    // compared exactly as it stands in the file, so its spelling is part of the format.
    const std::string file = qtest::ReadFile(home / "pad/tmp.spo");
    EXPECT_NE(file.find("[DEAFULTGP]"), std::string::npos);
    EXPECT_NE(file.find("UnitNum=1"), std::string::npos);
    // 10000 is not a position in the page list; it is the number sent for the scratch page.
    EXPECT_EQ(LayoutCommands(), (std::vector<WPARAM>{10000}));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].flags & MB_ICONINFORMATION);
}

TEST_F(ViewSwitchTest, MenuViewCommands) {
    Open("Com");
    struct Case {
        UINT id;
        std::string expect;
    };
    // Two runs map by a fixed step: 4301 to 4319 give pages 101 to 119 (id - 4200), and 4331 to
    // 4338 give 501 to 508 (id - 3830). 4330 is outside both and gives 300. 30005 is handed on to
    // the grid view as the same command.
    const std::vector<Case> cases = {
        {4301, R("Com", UM_CONTAINER_SHOW_STOCK, 101)}, {4319, R("Com", UM_CONTAINER_SHOW_STOCK, 119)},
        {4330, R("Com", UM_CONTAINER_SHOW_STOCK, 300)}, {4331, R("Com", UM_CONTAINER_SHOW_STOCK, 501)},
        {4338, R("Com", UM_CONTAINER_SHOW_STOCK, 508)}, {33040, R("Com", UM_CONTAINER_SHOW_STOCK, 501)},
        {33041, R("Com", UM_CONTAINER_SHOW_STOCK, 300)}, {570, R("Grid", UM_CONTAINER_SHOW_STOCK, 16)},
        {30005, R("Grid", WM_COMMAND, 30005)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ActivateViewFrame(FindOpenView("Com"));
        g_Log.clear();
        frame->ExecuteCommand(c.id);
        EXPECT_EQ(Received(), std::vector<std::string>{c.expect});
    }
    // The last row ended in the grid view, so going back must return to the composite view that
    // was active before it.
    frame->ExecuteCommand(nav_cmd::kBack);
    EXPECT_EQ(g_OpenViews.CurrentView(), FindOpenView("Com"));
}

// ---- Requests of the formula engine and plug-ins ----------------------------------------------

// Catches the posted requests before a handler frees them.
class HostCallCatcher : public plat::Window {
public:
    std::vector<WPARAM> wps;
    std::vector<FormulaHostCall*> calls;
    bool Open() { return CreateEx(0, "qova_hostcall_catcher", "c", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr); }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == UM_FORMULA_HOST_CALL) {
            // Keeps wParam beside the request, because the kind and the list size are packed into
            // it.
            wps.push_back(wp);
            calls.push_back(reinterpret_cast<FormulaHostCall*>(lp));
            // The message ends here, so the request objects are now the test's to pass on. Each
            // must reach a handler, which frees it, once and only once.
            return 0;
        }
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

TEST_F(ViewSwitchTest, HostCallsCarryTheirOwnCopy) {
    // Longer than the limit of 8000, with each value equal to its position.
    std::vector<std::uint16_t> list(9000);
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<std::uint16_t>(i);
    HostCallCatcher catcher;
    ASSERT_TRUE(catcher.Open());
    // Requests are posted to the window named in g_pMainFrame, so pointing it at the catcher
    // diverts them from the frame. It must point to the frame again before the handlers run.
    g_pMainFrame = catcher.hwnd();
    ASSERT_TRUE(PostFormulaHostCall(14, "600000", 1, list.data(), 9000, 0));
    // Posted while the first request is still waiting. If the requests shared one buffer, the
    // first would now carry this code and an empty list.
    ASSERT_TRUE(PostFormulaHostCall(11, "000001", 0, nullptr, 0, 0));
    ASSERT_TRUE(PostFormulaHostCall(14, "600000", 1, list.data(), 20, 0));
    Pump();
    g_pMainFrame = frame->hwnd();
    ASSERT_EQ(catcher.calls.size(), 3u);
    EXPECT_EQ(catcher.calls[0]->list.size(), 8000u) << "never more than 8000";
    // The list size is in the high word and the kind in the low word: 8000 * 65536 + 14 =
    // 524288014. A request without a list has just its kind, here 11.
    EXPECT_EQ(catcher.wps[0], (WPARAM{8000} << 16) | 14);
    EXPECT_EQ(catcher.calls[0]->code, "600000") << "the second call leaves the first alone";
    EXPECT_EQ(catcher.calls[1]->code, "000001");
    EXPECT_EQ(catcher.wps[1], WPARAM{11});
    EXPECT_EQ(catcher.calls[2]->list.size(), 20u) << "never more than it holds";
    Open("Grid");
    for (FormulaHostCall* c : catcher.calls) OnFormulaHostCall(0, reinterpret_cast<LPARAM>(c));
    // A request without an object behind it has to be ignored and must not be read.
    OnFormulaHostCall(0, 0);
    EXPECT_EQ(g_NextComPage, 501) << "kind 11 opened the composite view on page 501";
    EXPECT_EQ(g_ComStockCode, "000001");
    EXPECT_EQ(CountOf(nav_class::kCom), 1);
}

TEST_F(ViewSwitchTest, HostCallKinds) {
    std::vector<UINT> ran;
    frame->OnCommandId(5350, [&] { ran.push_back(5350); });
    frame->OnCommandId(605, [&] { ran.push_back(605); });
    // Kinds with nothing to do: no command, no view. They are run directly and pumped afterwards,
    // so a posted command would be seen as well.
    for (int kind : {9, 63, 28}) {
        FormulaHostCall c;
        c.kind = kind;
        RunFormulaHostCall(c);
    }
    Pump();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(g_OpenViews.GetCount(), 0);
    ASSERT_TRUE(PostFormulaHostCall(10, "", 0, nullptr, 0, 0));
    Pump();
    EXPECT_EQ(CountOf(nav_class::kGrid), 1);
    ASSERT_TRUE(PostFormulaHostCall(10, "", 0, nullptr, 0, 0));
    // Kinds 18 and 24 are passed on as the commands 5350 and 605, in the order they were posted.
    ASSERT_TRUE(PostFormulaHostCall(18, "", 0, nullptr, 0, 0));
    ASSERT_TRUE(PostFormulaHostCall(24, "", 0, nullptr, 0, 0));
    Pump();
    EXPECT_EQ(CountOf(nav_class::kGrid), 1) << "found, not opened again";
    EXPECT_EQ(ran, (std::vector<UINT>{5350, 605}));
    // 51 closes without asking.
    g_HasPopTip = 1;
    ASSERT_TRUE(PostFormulaHostCall(51, "", 0, nullptr, 0, 0));
    // Pumped twice, so that messages posted during the first round are handled as well before the
    // window is checked.
    Pump();
    Pump();
    EXPECT_EQ(g_QuietClose, 1);
    EXPECT_FALSE(frame->IsWindow());
    // Both flags are global and not reset by the fixture. Left on, they would make a later frame
    // close without its question.
    g_QuietClose = 0;
    g_HasPopTip = 0;
}

TEST_F(ViewSwitchTest, HostCallsOnTheBars) {
    ShowTabBar(frame.get(), 0, true);
    ShowTabBar(frame.get(), 1, true);
    ASSERT_TRUE(frame->SideBar().IsWindowVisible());
    ASSERT_TRUE(frame->AssistArea().IsWindowVisible());
    // Runs the request directly without posting it, so the effect on the bars can be checked in
    // the next line.
    auto run = [](int kind) {
        FormulaHostCall c;
        c.kind = kind;
        RunFormulaHostCall(c);
    };
    // 25: the main child frame, and the assistant area (first bar) goes.
    run(25);
    EXPECT_TRUE(frame->SideBar().IsWindowVisible());
    EXPECT_FALSE(frame->AssistArea().IsWindowVisible());
    // 26: the side bar goes.
    run(26);
    EXPECT_FALSE(frame->SideBar().IsWindowVisible());
    // 30 toggles full size, but not in the independent-trading start offline.
    g_MainHostOnline = 1;
    run(30);
    EXPECT_TRUE(frame->AssistantFullSize());
    // Tab selection 2 together with an offline host is the independent-trading state. The next
    // lines stay in it, so 30 and 26 are both refused there.
    g_EmbedTabSel = 2;
    g_MainHostOnline = 0;
    run(30);
    EXPECT_TRUE(frame->AssistantFullSize()) << "independent trading offline: kept";
    // 26 leaves the bars alone there, with the bar at full size.
    ShowTabBar(frame.get(), 0, true);
    run(26);
    EXPECT_TRUE(frame->SideBar().IsWindowVisible());
    // 52 reads the trading run mode again.
    qtest::WriteFile(home / "user.ini", "[Trans]\r\nRunType=2\r\n");
    g_RunType = 0;
    run(52);
    EXPECT_EQ(g_RunType, 2);
    // 29 there closes the program without asking.
    g_HasPopTip = 1;
    // In the independent-trading state the same kind 29 that hides the side bar elsewhere closes
    // the program.
    run(29);
    Pump();
    Pump();
    EXPECT_EQ(g_QuietClose, 1);
    EXPECT_FALSE(frame->IsWindow());
    g_QuietClose = 0;
    g_HasPopTip = 0;
    g_EmbedTabSel = 0;
    g_RunType = 0;
}

TEST_F(ViewSwitchTest, HostCallTwentyNineOutsideIndependentTradingHidesTheSideBar) {
    // The side bar must be visible first, or its being hidden afterwards would prove nothing.
    ShowTabBar(frame.get(), 0, true);
    g_EmbedTabSel = 2;
    g_MainHostOnline = 1;  // online: not the independent start's case
    FormulaHostCall c;
    c.kind = 29;
    RunFormulaHostCall(c);
    Pump();
    EXPECT_TRUE(frame->IsWindow());
    EXPECT_EQ(g_QuietClose, 0);
    EXPECT_FALSE(frame->SideBar().IsWindowVisible());
    g_EmbedTabSel = 0;
    g_MainHostOnline = 0;
}

TEST_F(ViewSwitchTest, KindFourteenStoresItsListInTheChosenBlock) {
    g_UserBlockCount = 1;
    // Only the first entry is used, as g_UserBlockCount is 1, so only that one is cleared before
    // its fields are filled.
    std::memset(g_UserBlocks, 0, sizeof(UserBlockEntry));
    plat::CopyToGbkField(g_UserBlocks[0].name, "科技");
    plat::CopyToGbkField(g_UserBlocks[0].fileName, "KJ");
    // The answer to the dialog has to be in place before the request runs, because the dialog is
    // modal and the call returns only after it has closed.
    plat::modal::Handle([](plat::ModalContext& ctx) {
        auto* list = dynamic_cast<plat::ListBox*>(ctx.Item(ChooseBlockDlg::kListId));
        ASSERT_NE(list, nullptr);
        // The list starts with two fixed blocks, so the first user block is at 2.
        list->SetCurSel(2);  // 自选股, 条件股, then the user blocks
        ctx.Press(IDOK);
    });
    FormulaHostCall c;
    c.kind = 14;
    c.list = {10, 0};
    RunFormulaHostCall(c);
    // One line per instrument, the market digit followed by the code: index 10 is market 1 with
    // 600000, index 0 is market 0 with 000001.
    EXPECT_EQ(qtest::ReadFile(home / "blocknew/KJ.blk"), "1600000\n0000001\n");
    plat::modal::Handle([](plat::ModalContext& ctx) { ctx.Press(IDCANCEL); });
    c.list = {9};
    RunFormulaHostCall(c);
    EXPECT_EQ(qtest::ReadFile(home / "blocknew/KJ.blk"), "1600000\n0000001\n") << "Cancel stores nothing";
    g_UserBlockCount = 0;
}

TEST_F(ViewSwitchTest, TradeLinkFindsTheInstrumentAndShowsIt) {
    // Instruments of the extended markets get indexes from 10000 upwards, in the order they are
    // added: this one is 10000, the next one 10001.
    storeEnv.AddExt("161005", 34, 3, "富国天惠");
    storeEnv.AddExt("IFL0", 47, 3, "股指连续");
    EXPECT_EQ(FindTradeLinkStock("600000", 1), 10);
    EXPECT_EQ(FindTradeLinkStock("161005", 33), 10000) << "33 retried as 34";
    // The second try with 34 belongs to market 33 alone; 35 finds nothing though the code exists.
    EXPECT_EQ(FindTradeLinkStock("161005", 35), -1);
    EXPECT_EQ(FindTradeLinkStock("IFL0", 47), 10001) << "any market";
    EXPECT_EQ(FindTradeLinkStock("999998", 1), -1);
    Open("Com");
    g_Answers["Com"].stock = 10;
    std::vector<int> quoted;
    // Notes the instrument whose quote would go to the trading client.
    GetFrameNavHooks().sendQuoteToTradeClient = [&](int idx, HWND) { quoted.push_back(idx); };
    CommandRecorder client;
    ASSERT_TRUE(client.Open());
    FormulaHostCall c;
    c.kind = 22;
    c.code = "600000";
    c.market = 1;
    // The window that wants the answer travels as a handle in param.
    c.param = reinterpret_cast<LPARAM>(client.hwnd());
    g_Log.clear();
    RunFormulaHostCall(c);
    EXPECT_EQ(quoted, std::vector<int>{10}) << "the active composite view shows it: the quote goes at once";
    EXPECT_TRUE(g_Log.empty());
    c.code = "000001";
    // The view still shows instrument 10, so the requested one must be brought up first. The quote
    // does not go out, and the number of quotes stays at 1.
    c.market = 0;
    RunFormulaHostCall(c);
    EXPECT_EQ(quoted.size(), 1u);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_SHOW_PROGRAM_STOCK, 0)})) << "else a jump";
    // The handle in param is now that of a destroyed window. The instrument matches again, so the
    // missing window is the one reason why no quote is sent.
    client.DestroyWindow();
    c.code = "600000";
    c.market = 1;
    RunFormulaHostCall(c);
    EXPECT_EQ(quoted.size(), 1u) << "no reply window, no quote";
}

// ---- Special analyses and 541 ---------------------------------------------------------------------

TEST_F(ViewSwitchTest, SpecialAnalyses) {
    Open("Com");
    g_Log.clear();
    // The order matters: the grid must show category 7 before the command for the analysis reaches
    // it.
    frame->ExecuteCommand(33701);
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Grid", UM_CONTAINER_SHOW_STOCK, 7), R("Grid", WM_COMMAND, 7093)}));
    // No active instrument: 601398 of Shanghai, jumped to with the intraday flag.
    ActivateViewFrame(FindOpenView("Com"));
    g_Log.clear();
    // Com reports no instrument, so the fallback applies: 601398, the one SetUp adds to the
    // Shanghai list. The page message comes at once and the command follows by post, hence the
    // pump.
    frame->ExecuteCommand(33706);
    Pump();
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Com", UM_SHOW_PAGE_OF_STOCK, 501), R("Com", WM_COMMAND, 23331)}));
    EXPECT_EQ(g_ComStockCode, "601398");
    // An index has no main-force data.
    g_Answers["Com"].stock = 9;
    g_Log.clear();
    frame->ExecuteCommand(33707);
    Pump();
    EXPECT_TRUE(g_Log.empty());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "当前品种无主力轨迹图数据,请切换到相应的深或沪市场的品种!");
    // The market decides which command follows: an instrument of Shenzhen gives 23337, one of
    // Shanghai 23336.
    g_Answers["Com"].stock = 0;  // 000001 of Shenzhen
    frame->ExecuteCommand(33707);
    Pump();
    EXPECT_EQ(g_Log.back().msg, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(g_Log.back().wp, 23337u) << "Shenzhen";
    g_Answers["Com"].stock = 10;
    frame->ExecuteCommand(33707);
    Pump();
    EXPECT_EQ(g_Log.back().wp, 23336u) << "Shanghai";
    // The continuous future has to be in the store, since 33712 looks it up by its code and market
    // and jumps to it before sending its command.
    storeEnv.AddExt("IFL0", 47, 3, "股指连续");
    g_Log.clear();
    frame->ExecuteCommand(33712);
    Pump();
    EXPECT_EQ(g_ComStockCode, "IFL0");
    EXPECT_EQ(g_ComStockMarket, 47);
    EXPECT_EQ(g_Log.back().wp, 23332u);
}

TEST_F(ViewSwitchTest, DayWriteDiskClearsTheCachesOfTheHomeFolderOnly) {
    // A folder outside the home folder, with a file whose name would match the caches. It is
    // reached through a link named like a cache folder, so clearing must not descend into links.
    qtest::TempDir outside;
    outside.write("keep.cah", "x");
    home.write("zst_cache/a.dat", "x");
    home.write("sz/eday/a.cah", "x");
    home.write("sz/eday/a.day", "x");
    home.write("sh/eday/b.cah", "x");
    std::filesystem::create_symlink(outside.path(), home.path() / "cache");
    // Without the right to download, the command must change neither the flag nor the files.
    g_CanDown = 0;
    frame->ExecuteCommand(541);
    EXPECT_EQ(g_DayWriteDisk, 0) << "not without downloads";
    g_CanDown = 1;
    frame->ExecuteCommand(541);
    EXPECT_EQ(g_DayWriteDisk, 1);
    // The cache folder goes as a whole. In the day folders only the .cah files go, and the .day
    // file, which is real data, stays.
    EXPECT_FALSE(std::filesystem::exists(home.path() / "zst_cache"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "sz/eday/a.cah"));
    EXPECT_FALSE(std::filesystem::exists(home.path() / "sh/eday/b.cah"));
    EXPECT_TRUE(std::filesystem::exists(home.path() / "sz/eday/a.day"));
    EXPECT_TRUE(std::filesystem::exists(outside.path() / "keep.cah")) << "no link followed";
    // A new cache file, made after the clearing, shows that the second call switches the flag off
    // without clearing again.
    home.write("sz/eday/c.cah", "x");
    frame->ExecuteCommand(541);
    EXPECT_EQ(g_DayWriteDisk, 0);
    EXPECT_TRUE(std::filesystem::exists(home.path() / "sz/eday/c.cah")) << "switching off keeps the caches";
    g_CanDown = 0;
}

TEST_F(ViewSwitchTest, TheCommandFilter) {
    int ran = 0;
    // A handler for one of the swallowed commands. If the filter let it through, ran would rise.
    frame->OnCommandId(kCmdWindowCascade, [&] { ++ran; });
    frame->OnCommandId(33700, [&] { ++ran; });
    // The reply 1 tells the sender that the message was handled, although nothing was done.
    for (UINT id : {kCmdWindowArrange, kCmdWindowCascade, kCmdWindowTileHorz, kCmdWindowTileVert})
        EXPECT_EQ(frame->SendMessage(WM_COMMAND, id, 0), 1) << id;
    EXPECT_EQ(ran, 0) << "the arrangement commands are swallowed";
    struct Case {
        const char* what;
        int online;
        WPARAM wp;
        bool fullAfter;
    };
    // Full size ends only if three things hold together: the host is online, the high word of
    // wParam is 0 (a menu command and not a control's notification), and the id is above 100. Each
    // row after the first breaks one of them.
    const Case cases[] = {
        {"menu command above 100", 1, 33700, false},
        {"a control notification", 1, (WPARAM{1} << 16) | 33700, true},
        {"offline", 0, 33700, true},
        {"id 100", 1, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, because the first one clears it.
        frame->SetAssistantFullSize(true);
        g_MainHostOnline = c.online;
        frame->SendMessage(WM_COMMAND, c.wp, 0);
        EXPECT_EQ(frame->AssistantFullSize(), c.fullAfter);
    }
    EXPECT_GE(ran, 1) << "the command itself still runs";
    g_MainHostOnline = 0;
}

TEST_F(ViewSwitchTest, QuoteRefreshesRunTheDialogOnce) {
    // A local type that hides the message box record of the same name inside this test.
    struct Shown {
        int mode;
        std::vector<std::int16_t> list;
        bool receiver;
    };
    std::vector<Shown> dialogs;
    plat::modal::Reset();
    // Prepares the answer for one dialog. It must be called before each command that is expected
    // to open one; the commands that should show nothing run without it.
    auto script = [&] {
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            auto* dlg = dynamic_cast<RefreshQuotesDlg*>(ctx.GetWindow());
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(g_RefreshDialogBusy, 1);
            // Taken while the dialog is open: the reply window for kind 13 is registered only for
            // this time, so checking it after the command would be too late.
            dialogs.push_back({dlg->Mode(), dlg->Indexes(), ReplyReceiver(13) == dlg});
            ctx.End(IDCANCEL);
        });
    };
    g_RefreshIndexList = {3, 10, 11};
    g_RefreshIndexCount = 3;
    // Offline nothing runs.
    frame->ExecuteCommand(kCmdRefreshQuotes);
    frame->SendMessage(UM_MARKET_REFRESH_STEP, 4);
    EXPECT_TRUE(dialogs.empty());
    g_MainHostOnline = 1;
    script();
    frame->ExecuteCommand(kCmdRefreshQuotes);
    script();
    frame->SendMessage(UM_MARKET_REFRESH_STEP, 4);
    // A composite view's state: rows 2..4 of its window.
    auto state = std::make_unique<GridListState>();
    state->valid = 1;
    // Top row 2 with 3 drawn rows covers rows 2, 3 and 4. Row i holds 20 + i, so the dialog must
    // get 22, 23 and 24.
    state->topRow = 2;
    state->drawnRows = 3;
    state->rowCount = 100;
    for (int i = 0; i < 10; ++i) state->rows[i] = static_cast<std::uint16_t>(20 + i);
    script();
    // The state's address travels in wParam. The message is sent and not posted, so the object is
    // still alive while the frame reads it.
    frame->SendMessage(UM_RUN_QUOTE_REFRESH, reinterpret_cast<WPARAM>(state.get()));
    ASSERT_EQ(dialogs.size(), 3u);
    EXPECT_EQ(dialogs[0].mode, 0);
    EXPECT_EQ(dialogs[0].list, (std::vector<std::int16_t>{3, 10, 11}));
    EXPECT_EQ(dialogs[1].mode, 4);
    EXPECT_EQ(dialogs[1].list, (std::vector<std::int16_t>{3, 10, 11}));
    EXPECT_EQ(dialogs[2].mode, 1);
    EXPECT_EQ(dialogs[2].list, (std::vector<std::int16_t>{22, 23, 24}));
    for (const Shown& d : dialogs) EXPECT_TRUE(d.receiver) << "kind 13 goes to the dialog while it is open";
    EXPECT_EQ(ReplyReceiver(13), nullptr);
    EXPECT_EQ(g_RefreshDialogBusy, 0);
    // An empty list, or a dialog already running, shows nothing.
    state->rowCount = 2;
    frame->SendMessage(UM_RUN_QUOTE_REFRESH, reinterpret_cast<WPARAM>(state.get()));
    // The busy flag is what keeps a second dialog from opening over the first. Here it is set by
    // hand and must be cleared by hand.
    g_RefreshDialogBusy = 1;
    frame->ExecuteCommand(kCmdRefreshQuotes);
    EXPECT_EQ(dialogs.size(), 3u);
    g_RefreshDialogBusy = 0;
    g_MainHostOnline = 0;
    // The refresh steps sent above leave state behind in globals that the fixture does not reset.
    ResetMarketRefreshState();
}

// The rolling information in the status bar: rows shown, the bar's height and
// the switch's check mark.
class RollingTest : public ViewSwitchTest {
protected:
    // Both kinds of rolling row are allowed but closed, and the bar starts at its small height, so
    // each test starts from the same bar.
    void SetUp() override {
        ViewSwitchTest::SetUp();
        ChromeSettings& c = GetChromeSettings();
        c.supportStatusRoll = 1;
        c.supportSlowStatusRoll = 1;
        c.rollOpen[0] = c.rollOpen[1] = 0;
        c.newsToggle = 0;
        c.bigStatusBar = 0;
    }
    void TearDown() override {
        ChromeSettings& c = GetChromeSettings();
        c.supportStatusRoll = c.supportSlowStatusRoll = 0;
        c.rollOpen[0] = c.rollOpen[1] = 0;
        c.newsToggle = 0;
        c.bigStatusBar = 0;
        // Tests may install a source of titles; it must not outlive the test that made it.
        GetFrameHooks().rollTitles = nullptr;
        ResetInfoMines();
        ViewSwitchTest::TearDown();
    }
    int Height() const { return frame->Status().GetMinHeight(); }
    // Asks the frame in the way a menu does before it opens, so the check mark is tested through
    // the real update handler.
    int Checked() {
        plat::CmdUI ui(kCmdRollInfoBar);
        frame->UpdateCommandUI(ui);
        return ui.Check();
    }
};

TEST_F(RollingTest, TheSwitchOpensTheRowsAndSizesTheBar) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int fast, slow, toggle, height;
    };
    // The steps build on each other, so their order must be kept. The height is 19 for the bare
    // bar plus 24 for each open row: both rows give 67, one gives 43. The big bar starts from 22,
    // so both rows give 70.
    const Step steps[] = {
        {"33335 on: both rows", [this] { frame->ExecuteCommand(33335); }, 1, 1, 1, 19 + 48},
        {"the fast row's close", [this] { frame->SendMessage(UM_ROLLINFO_CLOSE_FAST); }, 0, 1, 1, 19 + 24},
        {"the slow row's close", [this] { frame->SendMessage(UM_ROLLINFO_CLOSE_SLOW); }, 0, 0, 0, 19},
        {"1702 opens them", [this] { frame->ExecuteCommand(1702); }, 1, 1, 1, 19 + 48},
        {"1701 turns them off", [this] { frame->ExecuteCommand(1701); }, 0, 0, 0, 19},
        {"big status bar", [this] {
             GetChromeSettings().bigStatusBar = 1;
             // The rows are off at this point, so the command switches them on and the new base
             // height takes effect in the same layout.
             frame->ExecuteCommand(33335);
         }, 1, 1, 1, 22 + 48},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        st.act();
        const ChromeSettings& c = GetChromeSettings();
        EXPECT_EQ(c.rollOpen[0], st.fast);
        EXPECT_EQ(c.rollOpen[1], st.slow);
        EXPECT_EQ(c.newsToggle, st.toggle);
        EXPECT_EQ(Checked(), st.toggle);
        EXPECT_EQ(Height(), st.height);
    }
}

TEST_F(RollingTest, SettingsAfterOkRelayTheRows) {
    frame->ExecuteCommand(33335);
    ASSERT_EQ(Height(), 19 + 48);
    // Cancel, or OK without a change, leaves everything.
    plat::modal::Handle([](plat::ModalContext& ctx) { ctx.Press(IDCANCEL); });
    frame->ExecuteCommand(1700);
    plat::modal::Handle([](plat::ModalContext& ctx) { ctx.Press(IDOK); });
    frame->ExecuteCommand(1700);
    EXPECT_EQ(Height(), 19 + 48);
    std::string caption;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        caption = ctx.Caption();
        auto* slow = dynamic_cast<plat::Button*>(ctx.Item(RollInfoSetDlg::kSlowRowId));
        ASSERT_NE(slow, nullptr);
        slow->SetCheck(BST_UNCHECKED);
        if (plat::Window* w = ctx.GetWindow()) {
            w->RedrawWindow(nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
            w->RefreshScreen();
            // The slow row's box shows its new state: no tick inside it.
            EXPECT_EQ(dynamic_cast<plat::Button*>(ctx.Item(RollInfoSetDlg::kSlowRowId))->GetCheck(), BST_UNCHECKED);
            // Saves a picture of the dialog for a look by eye; the test itself does not compare
            // it.
            w->ScreenImage().SavePng((qtest::ArtifactDir() / "roll_info_settings.png").string());
        }
        ctx.Press(IDOK);
    });
    frame->ExecuteCommand(1700);
    EXPECT_EQ(caption, "滚动资讯设置");
    EXPECT_EQ(GetChromeSettings().rollOpen[1], 0);
    // One row is left: 19 + 24 = 43.
    EXPECT_EQ(Height(), 19 + 24);
}

TEST_F(RollingTest, ClicksJumpOrShowTheTitle) {
    Open("Grid");
    // For wParam 3 the lParam is an instrument index, so 10 brings up 600000 and opens the
    // composite view.
    frame->SendMessage(UM_ROLLINFO_TICKER_CLICK, 3, 10);
    EXPECT_EQ(g_ComStockCode, "600000");
    EXPECT_EQ(CountOf(nav_class::kCom), 1);
    // In test mode the information calls are noted in a history, which the test reads further
    // down.
    SetInfoTestMode(true);
    GetFrameHooks().rollTitles = [](int) { return std::vector<RollText>{{"第一条"}, {"第二条"}}; };
    // For wParam 2 the lParam is the number of a title, counted from 1. With two titles, 0 and 3
    // are out of range and must do nothing, and 2 is the second one.
    frame->SendMessage(UM_ROLLINFO_TICKER_CLICK, 2, 3);  // past the list
    frame->SendMessage(UM_ROLLINFO_TICKER_CLICK, 2, 0);
    EXPECT_TRUE(InfoMineCallHistory().empty());
    frame->SendMessage(UM_ROLLINFO_TICKER_CLICK, 2, 2);
    const std::vector<InfoCall> calls = InfoMineCallHistory();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "INFO_ShowFunc");
    EXPECT_EQ(calls[0].args[1], "976");
}

TEST_F(ViewSwitchTest, AFileDownloadPostsTheUpdateWithItsTexts) {
    std::vector<std::string> seen;
    auto script = [&] {
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            // Packs the whole state at the moment the dialog is open into one text: caption, both
            // file names, transfer kind, and 1 if a window is registered for replies of kind 16.
            seen.push_back(ctx.Caption() + " " + g_DownRemoteFile + " " + g_DownLocalFile + " " +
                           std::to_string(g_DownTransferKind) + " " + std::to_string(ReplyReceiver(16) != nullptr));
            ctx.End(IDCANCEL);
        });
    };
    ASSERT_TRUE(GetDataHooks().startFileDownload) << "installed with the view switch";
    // The names are stored even while offline; it is the dialog that does not open.
    GetDataHooks().startFileDownload("vipdoc/sh/lday/sh600000.day", "/x/sh600000.day", 3);
    EXPECT_EQ(g_DownRemoteFile, "vipdoc/sh/lday/sh600000.day");
    Pump();
    EXPECT_TRUE(seen.empty()) << "offline: no dialog";
    g_MainHostOnline = 1;
    script();
    // The call only posts the update and returns, so the prepared answer is used up during the
    // pump and not before.
    GetDataHooks().startFileDownload("data/day/47#IFL0.day", "/x/47#IFL0.day", 5);
    EXPECT_TRUE(seen.empty()) << "posted, not run at once";
    Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{"更新数据 data/day/47#IFL0.day /x/47#IFL0.day 5 1"}));
    EXPECT_EQ(ReplyReceiver(16), nullptr);
    g_MainHostOnline = 0;
    g_DownRemoteFile.clear();
    g_DownLocalFile.clear();
    g_DownTransferKind = 0;
}

TEST_F(ViewSwitchTest, AfterHoursDownloadNeedsDownloadsAndTheHost) {
    // The right to download is checked before the connection: without it there is not even a
    // message.
    g_CanDown = 0;
    frame->ExecuteCommand(9281);
    EXPECT_TRUE(shown.empty()) << "nothing without downloads allowed";
    g_CanDown = 1;
    frame->ExecuteCommand(9281);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "请先连接到行情主站!");
    EXPECT_TRUE(shown[0].flags & MB_ICONINFORMATION);
    // Online: the download dialog runs modally, the reply window of kind 14 while it runs.
    g_MainHostOnline = 1;
    plat::modal::Reset();
    std::vector<std::string> seen;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* dlg = dynamic_cast<AfterHoursDownloadDlg*>(ctx.GetWindow());
        // The two digits are the reply window and the running state. "1 0" means that the dialog
        // receives the replies but has not begun to load.
        seen.push_back(ctx.Caption() + " " + std::to_string(dlg != nullptr && ReplyReceiver(14) == dlg) + " " +
                       std::to_string(dlg != nullptr && dlg->Running()));
        ctx.Press(IDCANCEL);
    });
    frame->ExecuteCommand(9281);
    EXPECT_EQ(seen, (std::vector<std::string>{"盘后数据下载 1 0"})) << "waits for the user's start";
    EXPECT_EQ(ReplyReceiver(14), nullptr);
    EXPECT_EQ(shown.size(), 1u);
    g_MainHostOnline = 0;
    g_CanDown = 0;
}

// ---- Tool windows ------------------------------------------------------------------------------

TEST_F(ViewSwitchTest, TheRankingWindowGetsItsBoardEveryTime) {
    ExecFunctionNumber(81);
    // The ranking window is a placeholder that notes the commands it gets. The cast fails if
    // another kind of window sits in the slot.
    auto* w = dynamic_cast<ToolWindowPlaceholder*>(ToolWindowOf(ToolWindow::Ranking));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsWindowVisible());
    ExecFunctionNumber(88);
    ExecFunctionNumber(89);
    ExecFunctionNumber(812);
    frame->ExecuteCommand(3005);
    EXPECT_EQ(ToolWindowOf(ToolWindow::Ranking), w) << "one window";
    // Each request is delivered to the same window: 81 as 3001, 88 as 3008, 89 as 3012, 812 as
    // 3014, and the menu command 3005 as itself.
    EXPECT_EQ(w->commands, (std::vector<UINT>{3001, 3008, 3012, 3014, 3005}));
    // Minimised, it is restored.
    w->ShowWindow(SW_MINIMIZE);
    ASSERT_TRUE(w->IsIconic());
    ExecFunctionNumber(82);
    EXPECT_FALSE(w->IsIconic());
    // Its close: destroyed and forgotten.
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    // The window is destroyed and its slot emptied only when the message loop runs, so w must not
    // be used after this line.
    Pump();
    EXPECT_EQ(ToolWindowOf(ToolWindow::Ranking), nullptr);
    ExecFunctionNumber(83);
    ASSERT_NE(ToolWindowOf(ToolWindow::Ranking), nullptr) << "opened anew";
}

TEST_F(ViewSwitchTest, ClosingActsOnlyOnAnOpenToolWindow) {
    CommandRecorder stranger;
    ASSERT_TRUE(stranger.Open());
    // wParam carries the address of a window. It is looked up among the open tool windows before
    // something is done with it, so an address that is not in a slot is turned away with 0.
    EXPECT_EQ(frame->SendMessage(UM_TOOL_WINDOW_CLOSED, reinterpret_cast<WPARAM>(&stranger), 0), 0);
    EXPECT_TRUE(stranger.IsWindow()) << "not ours: left alone";
    EXPECT_FALSE(OnToolWindowClosed(reinterpret_cast<WPARAM>(&stranger)));
    EXPECT_FALSE(OnToolWindowClosed(0));
}

TEST_F(ViewSwitchTest, ScreeningWindowsExcludeEachOther) {
    frame->ExecuteCommand(33030);
    ASSERT_NE(ToolWindowOf(ToolWindow::ConditionSelect), nullptr);
    // Asks the frame for the menu state of a command, without running it.
    auto enabled = [this](UINT id) {
        plat::CmdUI ui(id);
        frame->UpdateCommandUI(ui);
        return ui.Enabled();
    };
    // The open window's own command must stay available, because it is the way to bring that
    // window to the front.
    EXPECT_TRUE(enabled(33030)) << "its own command stays";
    EXPECT_FALSE(enabled(33154));
    EXPECT_FALSE(enabled(33177));
    EXPECT_FALSE(enabled(9002));
    // Running the command directly, past the greyed menu entry, must be refused as well.
    frame->ExecuteCommand(33154);
    EXPECT_EQ(ToolWindowOf(ToolWindow::CustomSelect), nullptr) << "refused while another is open";
    frame->ExecuteCommand(9100);
    EXPECT_NE(ToolWindowOf(ToolWindow::PluginSelect), nullptr) << "插件选股 is not one of the four";
    DestroyToolWindows();
    EXPECT_TRUE(enabled(33154));
}

TEST_F(ViewSwitchTest, TheConditionScreeningWindowAndItsBlockInTheGrid) {
    frame->ExecuteCommand(33030);
    auto* w = dynamic_cast<CConditionSelectDlg*>(ToolWindowOf(ToolWindow::ConditionSelect));
    ASSERT_NE(w, nullptr) << "the real window, not a stand-in";
    EXPECT_EQ(w->GetWindowText(), "条件选股");
    EXPECT_TRUE(w->IsWindowVisible());
    EXPECT_EQ(w->GetItemText(CConditionSelectDlg::kRangeTextId), "上证Ａ股 深证Ａ股 ");
    EXPECT_EQ(w->GetItemText(IDCANCEL), "关闭");
    // Hits written with the show flag reach the grid view as its block.
    ASSERT_TRUE(GetBlocksHooks().showBlockInGrid);
    g_Log.clear();
    // The block number reaches the grid view as wParam of message 9001; -1 is passed on as it is.
    GetBlocksHooks().showBlockInGrid(-1);
    EXPECT_NE(FindOpenView("Grid"), nullptr);
    const std::vector<std::string> got = Received();
    // Searched for and not compared as a whole, because the grid view is opened by this call and
    // may get other messages too.
    EXPECT_NE(std::find(got.begin(), got.end(), R("Grid", 9001, static_cast<WPARAM>(-1))), got.end());
    // 关闭 tells the frame, which destroys and forgets it.
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Pump();
    EXPECT_EQ(ToolWindowOf(ToolWindow::ConditionSelect), nullptr);
}

TEST_F(ViewSwitchTest, EveryCatalogueWindowHasItsSlot) {
    struct Case {
        UINT command;
        ToolWindow slot;
        const char* title;
    };
    // Needed for 在线人气, which opens only while the host is connected. The other windows do not
    // mind.
    g_MainHostOnline = 1;
    const Case cases[] = {{1927, ToolWindow::MainForceMonitor, "主力监控精灵"},
                          {32160, ToolWindow::OnlinePopularity, "在线人气"},
                          {32161, ToolWindow::DividendQuery, "深沪权息查询"},
                          {32162, ToolWindow::RecentStocks, "最近浏览品种"},
                          {32979, ToolWindow::StockSetCalc, "股票组合计算"},
                          {33034, ToolWindow::BestIndicator, "探索最佳指标"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        frame->ExecuteCommand(c.command);
        plat::Window* w = ToolWindowOf(c.slot);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->GetWindowText(), c.title);
        EXPECT_TRUE(w->IsWindowVisible());
        frame->ExecuteCommand(c.command);
        EXPECT_EQ(ToolWindowOf(c.slot), w) << "one window";
        // Its close tells the frame, which destroys and forgets it.
        const HWND h = w->hwnd();
        w->SendMessage(WM_COMMAND, IDCANCEL, 0);
        Pump();
        EXPECT_EQ(ToolWindowOf(c.slot), nullptr);
        EXPECT_EQ(plat::Window::FromHandle(h), nullptr) << "destroyed";
    }
    // Function numbers 913 and 917 reach their windows.
    SwitchView(0, 913);
    SwitchView(0, 917);
    Pump();
    EXPECT_NE(ToolWindowOf(ToolWindow::StockSetCalc), nullptr);
    EXPECT_NE(ToolWindowOf(ToolWindow::DividendQuery), nullptr);
    // 在线人气 needs the main host.
    DestroyToolWindows();
    g_MainHostOnline = 0;
    frame->ExecuteCommand(32160);
    EXPECT_EQ(ToolWindowOf(ToolWindow::OnlinePopularity), nullptr);
}

TEST_F(ViewSwitchTest, TheTrafficWindowIsTheRealOneShownEveryTime) {
    frame->ExecuteCommand(32921);
    auto* w = dynamic_cast<CTrafficStatDlg*>(ToolWindowOf(ToolWindow::TrafficStats));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsWindowVisible());
    // Unlike the other tool windows this one stays in its slot when closed, so the next command
    // shows the same object again.
    w->SendMessage(WM_COMMAND, IDCANCEL, 0);  // its close only hides it
    Pump();
    EXPECT_FALSE(w->IsWindowVisible());
    frame->ExecuteCommand(32921);
    EXPECT_EQ(ToolWindowOf(ToolWindow::TrafficStats), w);
    EXPECT_TRUE(w->IsWindowVisible());
}

TEST_F(ViewSwitchTest, ViewMessagesOpenTheirToolWindows) {
    // Returns a copy of the messages the placeholder in a slot has noted, or an empty list if the
    // slot is empty or holds another kind of window.
    auto messages = [](ToolWindow k) {
        auto* w = dynamic_cast<ToolWindowPlaceholder*>(ToolWindowOf(k));
        return w ? w->messages : std::vector<ToolWindowPlaceholder::Message>{};
    };
    // 所属板块: only for an instrument of the store.
    frame->SendMessage(UM_SHOW_STOCK_BLOCKS, 3000, 0);
    EXPECT_EQ(ToolWindowOf(ToolWindow::StockBlocks), nullptr);
    frame->SendMessage(UM_SHOW_STOCK_BLOCKS, 10, 7);
    ASSERT_EQ(messages(ToolWindow::StockBlocks).size(), 1u);
    EXPECT_EQ(messages(ToolWindow::StockBlocks)[0].msg, UM_SHOW_STOCK_BLOCKS);
    EXPECT_EQ(messages(ToolWindow::StockBlocks)[0].wp, 10u);
    EXPECT_EQ(messages(ToolWindow::StockBlocks)[0].lp, 7);
    // The contribution window hears whether it was just made.
    frame->SendMessage(UM_SHOW_INDEX_CONTRIB, 10, 0);
    frame->SendMessage(UM_SHOW_INDEX_CONTRIB, 16, 0);
    const auto contrib = messages(ToolWindow::IndexContribution);
    ASSERT_EQ(contrib.size(), 2u);
    // lParam tells the window whether this message has just created it: 1 the first time, 0 when
    // it was already open.
    EXPECT_EQ(contrib[0].lp, 1);
    EXPECT_EQ(contrib[1].wp, 16u);
    EXPECT_EQ(contrib[1].lp, 0);
    // Seat tracking needs the extended host.
    g_FundMarketName = "扩展行情";
    frame->ExecuteCommand(34392);
    Pump();
    EXPECT_EQ(ToolWindowOf(ToolWindow::SeatTracking), nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "没有连接扩展行情，请先连接!");
    g_ExtHostOnline = 1;
    frame->ExecuteCommand(34392);
    Pump();
    // From the menu the seat window opens without a seat: nothing is tracked.
    auto* seats = dynamic_cast<CSeatTrackDlg*>(ToolWindowOf(ToolWindow::SeatTracking));
    ASSERT_NE(seats, nullptr);
    EXPECT_EQ(seats->GetItemText(CSeatTrackDlg::kSeatEditId), "");
    EXPECT_EQ(seats->RequestId(), 0);
    EXPECT_EQ(g_CurrentSeat, 0);
    g_ExtHostOnline = 0;
}

TEST_F(ViewSwitchTest, PopupBrowsersTakeTheirSharedPagePair) {
    // Each pair is a title and an address. Window C reads the first pair, windows A and B the
    // second one.
    g_PopPages[0] = {"资讯", "http://a.example.com/1"};
    g_PopPages[1] = {"公告", "http://b.example.com/2"};
    frame->SendMessage(UM_POPUP_PAGE_C, 0);
    auto* c = dynamic_cast<CPopIEDlg*>(ToolWindowOf(ToolWindow::PopPageC));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetWindowText(), "资讯");
    EXPECT_EQ(c->Page().Shown(), (std::vector<std::string>{"http://a.example.com/1"}));
    // The three numbers are how the windows tell themselves apart: C has 0, 0, 0, A has 0, 1, 0
    // and B has 0, 1, 1.
    EXPECT_EQ((std::vector<int>{c->Kind(), c->Flag(), c->Value()}), (std::vector<int>{0, 0, 0}));
    // Open already: wParam 0 leaves the page, 1 loads the pair again.
    g_PopPages[0] = {"资讯2", "http://a.example.com/3"};
    c->ShowWindow(SW_MINIMIZE);
    frame->SendMessage(UM_POPUP_PAGE_C, 0);
    EXPECT_FALSE(c->IsIconic()) << "restored";
    // Still one page in the history: the changed pair was not loaded, the window was just brought
    // back.
    EXPECT_EQ(c->Page().Shown().size(), 1u);
    frame->SendMessage(UM_POPUP_PAGE_C, 1);
    EXPECT_EQ(c->GetWindowText(), "资讯2");
    EXPECT_EQ(c->Page().GetLocationURL(), "http://a.example.com/3");
    // 0x884 and 0x885 take the second pair, each its own window.
    frame->SendMessage(UM_POPUP_PAGE_A, 0);
    frame->SendMessage(UM_POPUP_PAGE_B, 0);
    auto* a = dynamic_cast<CPopIEDlg*>(ToolWindowOf(ToolWindow::PopPageA));
    auto* b = dynamic_cast<CPopIEDlg*>(ToolWindowOf(ToolWindow::PopPageB));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Page().GetLocationURL(), "http://b.example.com/2");
    EXPECT_EQ((std::vector<int>{a->Kind(), a->Flag(), a->Value()}), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ((std::vector<int>{b->Kind(), b->Flag(), b->Value()}), (std::vector<int>{0, 1, 1}));
    // Its close tells the frame, which forgets it.
    a->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Pump();
    EXPECT_EQ(ToolWindowOf(ToolWindow::PopPageA), nullptr);
    // The pairs are global and not reset by the fixture, so they are emptied here.
    g_PopPages[0] = g_PopPages[1] = {};
}

TEST_F(ViewSwitchTest, TheDepthPageNeedsAnActiveInstrument) {
    // An address alone is not enough; the page opens only with an instrument in the active view.
    g_DepthQueryURL = "http://depth.example.com/q";
    frame->SendMessage(UM_POPUP_STOCK_PAGE, 1);
    EXPECT_EQ(ToolWindowOf(ToolWindow::PopStockPage), nullptr) << "no active view";
    Open("Grid");
    g_Answers["Grid"].stock = 10;
    frame->SendMessage(UM_POPUP_STOCK_PAGE, 1);
    auto* w = dynamic_cast<CPopIEDlg*>(ToolWindowOf(ToolWindow::PopStockPage));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetWindowText(), "深度查询");
    EXPECT_EQ(w->Page().GetLocationURL(), "http://depth.example.com/q");
    EXPECT_EQ((std::vector<int>{w->Kind(), w->Flag(), w->Value()}), (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(CountOf(nav_class::kCom), 1) << "wParam 1 from a grid view opens the composite view";
    // The composite view is active since the first call, so a second call must not open another
    // one.
    frame->SendMessage(UM_POPUP_STOCK_PAGE, 1);
    EXPECT_EQ(CountOf(nav_class::kCom), 1) << "from the composite view it stays";
    g_DepthQueryURL.clear();
}

TEST_F(ViewSwitchTest, WarrantBooksNeedTheHostAndTheLevelTwoLogin) {
    struct Case {
        int online, level2, use10;
        // Null means that no message is expected; it is turned into an empty text for the
        // comparison. Count in the next field stands for no window at all.
        const char* told;
        ToolWindow opens;
    };
    // The host is checked before the login level. After that use10 chooses the window: 1 the small
    // book, 0 the large one. The row with the large book comes last because the test goes on with
    // it.
    const Case cases[] = {{0, 1, 1, "请先连接行情主站!", ToolWindow::Count},
                          {1, 0, 1, "高级行情版本才支持此功能!", ToolWindow::Count},
                          {1, 1, 1, nullptr, ToolWindow::WarrantBookSmall},
                          {1, 1, 0, nullptr, ToolWindow::WarrantBookLarge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.use10);
        DestroyToolWindows();
        shown.clear();
        g_MainHostOnline = c.online;
        g_Level2Mode = c.level2;
        g_KQS_Use10 = c.use10;
        frame->ExecuteCommand(33661);
        EXPECT_EQ(shown.empty() ? std::string() : shown[0].text, c.told ? c.told : "");
        for (ToolWindow k : {ToolWindow::WarrantBookSmall, ToolWindow::WarrantBookLarge})
            EXPECT_EQ(ToolWindowOf(k) != nullptr, k == c.opens);
    }
    plat::Window* large = ToolWindowOf(ToolWindow::WarrantBookLarge);
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->GetParent(), nullptr) << "the large window belongs to the desktop";
    // The settings close both books first, then edit the two options.
    g_KQS_Use10 = 0;
    g_KQS_RelationGP = 0;
    bool closedFirst = false, enabledFive = false, enabledTen = true;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // The books are closed by messages, so the loop has to run inside the dialog before their
        // absence can be seen.
        Pump();
        closedFirst = ToolWindowOf(ToolWindow::WarrantBookLarge) == nullptr;
        EXPECT_EQ(ctx.Caption(), "dudid设置");
        enabledFive = ctx.Item(KQSSetDlg::kRelationId)->IsWindowEnabled();
        auto* relation = dynamic_cast<plat::Button*>(ctx.Item(KQSSetDlg::kRelationId));
        relation->SetCheck(BST_CHECKED);
        dynamic_cast<plat::Button*>(ctx.Item(KQSSetDlg::kFiveLevelId))->SetCheck(BST_UNCHECKED);
        dynamic_cast<plat::Button*>(ctx.Item(KQSSetDlg::kTenLevelId))->SetCheck(BST_CHECKED);
        // Setting the marks alone does not run the dialog's handler. The press does, and it
        // updates the follow box.
        ctx.Press(KQSSetDlg::kTenLevelId);
        enabledTen = ctx.Item(KQSSetDlg::kRelationId)->IsWindowEnabled();
        ctx.Press(IDOK);
    });
    frame->ExecuteCommand(33660);
    Pump();
    EXPECT_TRUE(closedFirst);
    EXPECT_TRUE(enabledFive) << "the follow box belongs to the five-level mode";
    EXPECT_FALSE(enabledTen);
    EXPECT_EQ(g_KQS_Use10, 1);
    EXPECT_EQ(g_KQS_RelationGP, 1);
    const std::string ini = (home / "user.ini").string();
    // Read back from the file, so that the options are known to survive a restart and not just to
    // sit in the globals.
    EXPECT_EQ(plat::GetProfileString(ini, "Other", "KQS_Use10", ""), "1");
    EXPECT_EQ(plat::GetProfileString(ini, "Other", "KQS_RelationGP", ""), "1");
    g_MainHostOnline = 0;
    g_Level2Mode = 0;
    g_KQS_Use10 = 1;
}

TEST_F(ViewSwitchTest, AlertSheetsOfferToSwitchTheAlertsOn) {
    struct Case {
        const char* what;
        UINT command;
        INT_PTR sheetAnswer;
        int online, before;
        INT_PTR yesNo;
        int after;
        bool asked;
    };
    // The question comes only if the sheet ended with OK, the alerts are off and the host is
    // online. Each row marked false breaks one of these, and the switch must then keep its old
    // value.
    const Case cases[] = {
        {"radar: OK, off, online, Yes", 33093, IDOK, 1, 0, IDYES, 1, true},
        {"radar: No", 33093, IDOK, 1, 0, IDNO, 0, true},
        {"radar: offline", 33093, IDOK, 0, 0, IDYES, 0, false},
        {"radar: on already", 33093, IDOK, 1, 1, IDYES, 1, false},
        {"radar: Cancel", 33093, IDCANCEL, 1, 0, IDYES, 0, false},
        {"alerts: OK, off, online, Yes", 33720, IDOK, 1, 0, IDYES, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool radar = c.command == 33093;
        // The two sheets have a switch each; the row's command decides which one is set here and
        // compared below.
        if (radar) g_WarnSwitch = c.before;
        else g_TjWarnSwitch = c.before;
        g_MainHostOnline = c.online;
        std::string caption;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            caption = ctx.Caption();
            ctx.End(c.sheetAnswer);
        });
        // The button for the question that follows the sheet. It is set in the rows without a
        // question too, to show that it has no effect there.
        answer = static_cast<int>(c.yesNo);
        shown.clear();
        frame->ExecuteCommand(c.command);
        EXPECT_EQ(caption, c.command == 33093 ? "市场雷达设置" : "条件预警设置");
        EXPECT_EQ(radar ? g_WarnSwitch : g_TjWarnSwitch.load(), c.after);
        ASSERT_EQ(shown.size(), c.asked ? 1u : 0u);
        if (c.asked)
            EXPECT_EQ(shown[0].text, c.command == 33093 ? "市场雷达还没有打开,您是否想打开?" : "条件预警还没有打开,您是否想打开?");
    }
    g_WarnSwitch = 0;
    g_TjWarnSwitch = 0;
    g_MainHostOnline = 0;
}

TEST_F(ViewSwitchTest, AlertSheetsRebuildTheAlertListOkOrNot) {
    // The table holds 浦发银行 (10) and an instrument the store does not know.
    g_AlertStocks.assign(kMaxAlertStocks, AlertStockRecord{});
    std::strcpy(g_AlertStocks[0].code, "600000");
    g_AlertStocks[0].market = 1;
    // This code is not in the loaded lists, so it has to be skipped when the engine's list is
    // rebuilt.
    std::strcpy(g_AlertStocks[1].code, "688999");
    g_AlertStocks[1].market = 1;
    g_AlertStockCount = 2;
    for (UINT command : {33093u, 33720u}) {
        for (INT_PTR end : {IDOK, IDCANCEL}) {
            // Emptied before each sheet; otherwise the list left by the previous pass would look
            // like a fresh one.
            GetAlertEngine().Reset();
            ASSERT_TRUE(GetAlertEngine().UsedStocks().empty());
            plat::modal::Handle([end](plat::ModalContext& ctx) { ctx.End(end); });
            frame->ExecuteCommand(command);
            // Only store index 10 is left of the two table entries, after OK and after Cancel
            // alike.
            EXPECT_EQ(GetAlertEngine().UsedStocks(), (std::vector<int>{10})) << command << " " << end;
        }
    }
    // With a radar list open the radar sheet does not ask.
    GetFrameNavHooks().radarListOpen = [] { return true; };
    g_MainHostOnline = 1;
    g_WarnSwitch = 0;
    shown.clear();
    plat::modal::Handle([](plat::ModalContext& ctx) { ctx.End(IDOK); });
    frame->ExecuteCommand(33093);
    EXPECT_TRUE(shown.empty());
    g_MainHostOnline = 0;
    g_AlertStockCount = 0;
    GetAlertEngine().Reset();
}

// The sheets' pages, in order, through the frame's commands; what OK stores
// reaches the alert files byte for byte when the frame saves them.
TEST_F(ViewSwitchTest, TheRadarSheetStoresItsOptionsAndRangeOnOk) {
    g_RadarSettings = kDefaultRadarSettings;
    g_AlertOptions = AlertOptionBlock{};
    g_SelfAlertStocks.clear();
    // Shorter than the window entered below, so the engine has to extend its history from 5 to 9
    // minutes.
    GetAlertEngine().historyMinutes = 5;
    std::vector<std::string> titles;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* sheet = dynamic_cast<plat::PropertySheet*>(ctx.GetWindow());
        ASSERT_NE(sheet, nullptr);
        for (int i = 0; i < sheet->GetPageCount(); ++i) titles.push_back(sheet->GetPage(i)->Title());
        auto* options = sheet->GetActivePage();
        // The page takes percent and the setting holds a ratio: 7 becomes 0.07.
        options->SetItemText(COtherWarnPage::kRiseId, "7");
        options->ClickItem(COtherWarnPage::kSeriesOnId);
        options->SetItemText(COtherWarnPage::kWindowId, "9");
        ASSERT_TRUE(sheet->SetActivePage(1));
        plat::PropertyPage* range = sheet->GetActivePage();
        range->ClickItem(CWarnInfoPage::kOwnId);
        // A second answer is prepared inside the first, because the Add button opens a dialog of
        // its own on top of the sheet. It must be in place before the click.
        plat::modal::Handle([](plat::ModalContext& pick) {
            pick.SetItemText(CSelectStockDlg::kCodeId, "601398");
            pick.Press(IDOK);
        });
        range->ClickItem(CWarnInfoPage::kAddId);
        plat::EventLoop::Get().PumpMessages();
        sheet->RefreshScreen();
        EXPECT_TRUE(sheet->ScreenImage().SavePng((qtest::ArtifactDir() / "radar_sheet_range.png").string()));
        // OK comes last. The file checks below depend on the options having been taken over from
        // both pages.
        ctx.Press(IDOK);
    });
    frame->ExecuteCommand(33093);
    EXPECT_EQ(titles, (std::vector<std::string>{"雷达选项", "其它设置"}));
    EXPECT_FLOAT_EQ(g_RadarSettings.riseRatio, 0.07f);
    EXPECT_EQ(g_RadarSettings.minuteVolOn, 1);
    EXPECT_EQ(GetAlertEngine().historyMinutes, 9) << "the engine's history keeps the longer window";
    // Choosing the user's own list as range is stored as 2 and is the byte found again at offset
    // 88 of the file.
    EXPECT_EQ(g_AlertOptions.flag88, 2);
    ASSERT_EQ(g_SelfAlertStocks.size(), 1u);
    ASSERT_TRUE(SaveColumnAndAlertFiles());
    // "col_warn_self.dat": 601398, market 1, 16 zero bytes.
    const std::string self = qtest::ReadFile(std::filesystem::path(g_HomePath) / "col_warn_self.dat");
    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 6 characters, the zero and the market make 8 bytes, and 16 more make a record of 24.
    EXPECT_EQ(self, std::string("601398\0\x01", 8) + std::string(16, '\0'));
    // "col_warn3.dat": 200 bytes, then the settings: the breakout ratio at 8, the window at 88.
    const std::string warn3 = qtest::ReadFile(std::filesystem::path(g_HomePath) / "col_warn3.dat");
    ASSERT_GE(warn3.size(), 384u);
    float ratio = 0;
    std::int32_t window = 0;
    // Copied out with memcpy, since the position in the text buffer need not be aligned for a
    // float. The offsets are 200 + 8 = 208 and 200 + 88 = 288.
    std::memcpy(&ratio, warn3.data() + 200 + 8, 4);
    std::memcpy(&window, warn3.data() + 200 + 88, 4);
    EXPECT_FLOAT_EQ(ratio, 0.07f);
    EXPECT_EQ(window, 9);
    // "col_warn2.dat": the range byte at 88.
    const std::string warn2 = qtest::ReadFile(std::filesystem::path(g_HomePath) / "col_warn2.dat");
    ASSERT_EQ(warn2.size(), 188u);
    EXPECT_EQ(warn2[88], '\x02');
    g_SelfAlertStocks.clear();
    g_RadarSettings = kDefaultRadarSettings;
    g_AlertOptions = AlertOptionBlock{};
}

TEST_F(ViewSwitchTest, TheConditionSheetAddsInstrumentsAtOnceEvenWhenCancelled) {
    g_AlertStocks.assign(kMaxAlertStocks, AlertStockRecord{});
    g_AlertStockCount = 0;
    g_AlertOptions = AlertOptionBlock{};
    // The options start with known values, so a change that slips through in spite of Cancel can
    // be noticed.
    g_AlertOptions.popupList = 1;
    g_AlertOptions.soundMode = 1;
    GetAlertEngine().Reset();
    std::vector<std::string> titles;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* sheet = dynamic_cast<plat::PropertySheet*>(ctx.GetWindow());
        ASSERT_NE(sheet, nullptr);
        for (int i = 0; i < sheet->GetPageCount(); ++i) titles.push_back(sheet->GetPage(i)->Title());
        plat::PropertyPage* stocks = sheet->GetActivePage();
        plat::modal::Handle([](plat::ModalContext& pick) {
            pick.SetItemText(CSelectStockDlg::kCodeId, "600000");
            pick.Press(IDOK);
        });
        // Adding an instrument works on the table right away, while the sound chosen on the third
        // page is only held by the page until OK. Cancel therefore keeps the first and drops the
        // second.
        stocks->ClickItem(CAbsWarnPage::kAddId);
        ASSERT_TRUE(sheet->SetActivePage(2));
        sheet->GetActivePage()->ClickItem(alert_sound::kNoneId);
        ctx.Press(IDCANCEL);
    });
    frame->ExecuteCommand(33720);
    EXPECT_EQ(titles, (std::vector<std::string>{"预警品种", "公式设置", "其它设置"}));
    ASSERT_EQ(g_AlertStockCount, 1);
    EXPECT_STREQ(g_AlertStocks[0].code, "600000");
    EXPECT_EQ(g_AlertStocks[0].market, 1);
    EXPECT_EQ(g_AlertOptions.soundMode, 1) << "the sound waits for OK";
    EXPECT_EQ(GetAlertEngine().UsedStocks(), (std::vector<int>{10})) << "the list is rebuilt after the sheet";
    g_AlertStockCount = 0;
    GetAlertEngine().Reset();
}

TEST_F(ViewSwitchTest, WebLinkMenusGoToTheDispatcherUnchanged) {
    std::vector<std::string> urls;
    // Takes the place of the dispatcher and notes the text as it comes, so that a change in case
    // or in the query part would be seen.
    GetFrameHooks().dispatchInternalUrl = [&](plat::Window*, const std::string& url, int) { urls.push_back(url); };
    GetChromeSettings().webPages[0] = {{"首页", "HTTP://Example.com/A?b=1"}, {"分隔", ""}};
    GetChromeSettings().webPages[1] = {{"论坛", "vyn://page/7"}};
    // The ids from 34201 belong to the first list and those from 34241 to the second. 34202 is the
    // separator with an empty address, and 34203 and 34242 lie past the ends, so two addresses
    // remain.
    for (UINT id : {34201u, 34202u, 34203u, 34241u, 34242u}) frame->ExecuteCommand(id);
    EXPECT_EQ(urls, (std::vector<std::string>{"HTTP://Example.com/A?b=1", "vyn://page/7"}))
        << "a separator and entries past the lists open nothing";
    GetChromeSettings().webPages[0].clear();
    GetChromeSettings().webPages[1].clear();
    GetFrameHooks().dispatchInternalUrl = nullptr;
}

// The configured links and pages reach the real dispatcher, whose web addresses
// go to the desktop opener (a script recording its argument).
class LinkTest : public ViewSwitchTest {
protected:
    // Installs the real dispatcher, and in place of the desktop's browser a script that appends
    // its argument to a file. No browser starts during the tests.
    void SetUp() override {
        ViewSwitchTest::SetUp();
        InstallInternalUrlDispatch();
        log = (home / "opened.txt").string();
        // The argument is quoted in the script, so an address with a blank stays on one line and
        // the test can see that it arrived as one argument.
        home.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + log + "\n");
        std::filesystem::permissions(home / "opener.sh", std::filesystem::perms::owner_all);
        plat::SetDesktopOpener({(home / "opener.sh").string()});
    }
    void TearDown() override {
        // Put back first, because the script is deleted together with the test's folder.
        plat::SetDesktopOpener({"xdg-open"});
        GetFrameHooks().dispatchInternalUrl = nullptr;
        g_ExternWebPages.clear();
        g_F11WebPageURL.clear();
        g_WebInfoURL.clear();
        g_HelpWebURL.clear();
        g_UserGuideBtURL.clear();
        g_CorpWeb = kDefaultCorpWeb;
        g_ForumURL = kDefaultForumURL;
        ViewSwitchTest::TearDown();
    }
    // The opener's arguments, once `n` arrived (or after five seconds).
    std::vector<std::string> Opened(std::size_t n) {
        std::vector<std::string> lines;
        // The opener is a separate program, so its output comes some time later. 500 rounds of 10
        // ms give it five seconds; the file is read anew in each round and the wait ends as soon
        // as enough lines are there.
        for (int i = 0; i < 500; ++i) {
            lines.clear();
            if (std::filesystem::exists(log)) {
                std::string all = qtest::ReadFile(log), line;
                for (char ch : all) {
                    // A line counts only once its line end is written, so an address that is still
                    // being written is not taken for a whole one.
                    if (ch == '\n') lines.push_back(line), line.clear();
                    else line += ch;
                }
            }
            // Fewer lines are returned after the time is up, and the comparison in the test then
            // fails with what did arrive.
            if (lines.size() >= n) break;
            plat::ReapFinishedPrograms();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return lines;
    }
    std::string log;
};

TEST_F(LinkTest, LinksGoToTheDispatcherAsTheyStand) {
    g_CorpWeb = "www.Example.com/Corp";
    g_ForumURL = "bbs.example.com/f?id=3&x=Y";
    g_ExternWebPages = {{"一", "https://a.example.com/1"}, {"二", "http://b.example.com/2?q=%E4"}};
    g_F11WebPageURL = "http://f11.example.com/";
    g_WebInfoURL = "";
    // 2300 without a web-information address and 2303 past the list open nothing.
    for (UINT id : {9280u, 9282u, 2300u, 2301u, 2302u, 2303u, 2321u}) frame->ExecuteCommand(id);
    // The opener runs as its own program each time: they may finish in any order.
    std::vector<std::string> opened = Opened(5);
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{"http://b.example.com/2?q=%E4", "http://bbs.example.com/f?id=3&x=Y",
                                                "http://f11.example.com/", "http://www.Example.com/Corp",
                                                "https://a.example.com/1"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(LinkTest, PagesOpenInTheBrowserOnlyAsWebAddresses) {
    g_HelpWebURL = "https://help.example.com/a b";
    // Not a web address, so it must end in a message box and not reach the opener.
    g_UserGuideBtURL = "file:///etc/passwd";
    g_WebInfoURL = "http://service.example.com/";
    // With the web information view switched off, its command opens the address in the browser,
    // which is what this test needs.
    g_HasWebInfo = 0;
    frame->ExecuteCommand(32970);
    frame->ExecuteCommand(9299);
    frame->ExecuteCommand(33308);
    std::vector<std::string> opened = Opened(2);
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{"http://service.example.com/", "https://help.example.com/a b"}))
        << "the address is one argument; another scheme is not opened";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("file:///etc/passwd"), std::string::npos);
    EXPECT_EQ(shown[0].flags & MB_ICONEXCLAMATION, static_cast<UINT>(MB_ICONEXCLAMATION));
    g_HasWebInfo = 1;
}

// ---- 用户板块设置 ----------------------------------------------------------------------------------

class BlockSheetTest : public ViewSwitchTest {
protected:
    // Answers the sheet: the block page reports what `fill` sets.
    void AnswerSheet(INT_PTR answer, std::function<void(CBlockPage&)> fill) {
        // Runs later, when the command opens the sheet, so answer and fill are captured by value.
        // fill sets the page's results directly, in place of clicks on its controls.
        plat::modal::Handle([answer, fill, this](plat::ModalContext& ctx) {
            auto* sheet = dynamic_cast<plat::PropertySheet*>(ctx.GetWindow());
            ASSERT_NE(sheet, nullptr);
            caption = ctx.Caption();
            pages = sheet->GetPageCount();
            auto* page = dynamic_cast<CBlockPage*>(sheet->GetPage(0));
            ASSERT_NE(page, nullptr) << "the block page first";
            fill(*page);
            // Ends the sheet with the given button after the page has been filled, which is the
            // moment the command reads the page's results.
            ctx.End(answer);
        });
    }
    std::string caption;
    int pages = 0;
};

TEST_F(BlockSheetTest, TheEditedListIsWrittenLineByLine) {
    // The first instrument added this way, so it has index 10000 in the list below.
    ASSERT_NE(storeEnv.AddExt("00700", 31, 2, "腾讯控股"), nullptr);
    std::fill(std::begin(g_BlockColors), std::end(g_BlockColors), 0u);
    // The first and the last of the 160 colours, to check both ends of the file.
    g_BlockColors[0] = 0x123456;
    g_BlockColors[159] = 0xABCDEF;
    AnswerSheet(IDOK, [](CBlockPage& p) {
        p.editedBlock = 0;
        p.editedFileName = "KJG";
        // 10 and 0 are written as market digit and code, 10000 as 31#00700 with the market number
        // and a separator, and 9999 is left out because nothing stands behind it.
        p.stocks = {10, 0, 10000, 9999};  // the last one is no instrument
        p.listChanged = true;
    });
    frame->ExecuteCommand(9061);
    EXPECT_EQ(caption, "用户板块设置");
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(qtest::ReadFile(home / "blocknew/KJG.blk"), "1600000\n0000001\n31#00700\n");
    const std::string clr = qtest::ReadFile(home / "blocknew/blocknew.clr");
    // 160 colours of 4 bytes each are 640. The lowest byte is stored first, so 0x123456 starts
    // with 0x56, and the last colour begins at 159 * 4 = 636 with 0xEF.
    ASSERT_EQ(clr.size(), 640u);
    EXPECT_EQ(static_cast<unsigned char>(clr[0]), 0x56u);
    EXPECT_EQ(static_cast<unsigned char>(clr[636]), 0xEFu);
    EXPECT_TRUE(shown.empty());
}

TEST_F(BlockSheetTest, CancelWritesNoListButTheColours) {
    AnswerSheet(IDCANCEL, [](CBlockPage& p) {
        p.editedFileName = "KJG";
        p.stocks = {10};
        // The page reports a changed list, so it is the Cancel alone that keeps the file from
        // being written.
        p.listChanged = true;
    });
    frame->ExecuteCommand(9061);
    EXPECT_FALSE(std::filesystem::exists(home / "blocknew/KJG.blk"));
    EXPECT_EQ(qtest::ReadFile(home / "blocknew/blocknew.clr").size(), 640u) << "always";
}

TEST_F(BlockSheetTest, ANameLeavingTheBlockFolderIsRefused) {
    AnswerSheet(IDOK, [](CBlockPage& p) {
        // A name that would lead to the folder above. It must be refused with a message, and no
        // file may appear there.
        p.editedFileName = "../KJG";
        p.stocks = {10};
        p.listChanged = true;
    });
    frame->ExecuteCommand(9061);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "不能打开板块股文件!");
    EXPECT_TRUE(shown[0].flags & MB_ICONEXCLAMATION);
    EXPECT_FALSE(std::filesystem::exists(home / "KJG.blk"));
}

TEST_F(BlockSheetTest, StructureChangesRebuildTheTabsOfGridAndLayoutViews) {
    Open("Grid");
    Open("Com");
    Open("Com2");
    g_UserBlockCount = 2;
    // Exactly the two entries in use are cleared before their names are set, so no old bytes reach
    // the file.
    std::memset(g_UserBlocks, 0, 2 * sizeof(UserBlockEntry));
    plat::CopyToGbkField(g_UserBlocks[0].name, "科技");
    plat::CopyToGbkField(g_UserBlocks[0].fileName, "KJ");
    plat::CopyToGbkField(g_UserBlocks[1].name, "银行");
    plat::CopyToGbkField(g_UserBlocks[1].fileName, "YH");
    AnswerSheet(IDOK, [](CBlockPage& p) { p.structureChanged = true; });
    // Opening the three views is over by now; from here on the log holds only what the sheet
    // causes.
    g_Log.clear();
    frame->ExecuteCommand(9061);
    // Grid and Com2 are told to rebuild their tabs. The composite view Com is open as well and is
    // left out.
    EXPECT_EQ(Received(), (std::vector<std::string>{R("Grid", UM_RELOAD_GRID_TABS, 0), R("Com2", UM_RELOAD_GRID_TABS, 0)}));
    // Two blocks give 240 bytes, so each block takes a record of 120.
    EXPECT_EQ(qtest::ReadFile(home / "blocknew/blocknew.cfg").size(), 240u);
    g_UserBlockCount = 0;
}

}  // namespace
