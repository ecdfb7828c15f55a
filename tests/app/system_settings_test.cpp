// 系统设置 through a real main frame: the pages and their order, the start pages
// of 9062 and 9063, the refusal in terminal mode, and what the frame applies
// after the sheet was confirmed.
#include "app/system_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/color_scheme.h"
#include "app/doc_templates.h"
#include "app/frame/frame_modes.h"
#include "app/main_frame.h"
#include "app/navigation/gn_tree.h"
#include "app/navigation/tool_windows.h"
#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "app/open_views.h"
#include "config_fixture.h"
#include "controls/color_table.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/frame_messages.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "options/color_page.h"
#include "options/option_pages.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_treeview.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "res/program_resources.h"
#include "support/testutil.h"
#include "units/views/unit_view.h"

namespace {

// Filled by Recorder and cleared in SetUp. Reading a name that has not ticked yet adds it with 0,
// so a test can compare without looking it up first.
std::map<std::string, int> g_RefreshTicks;  // timer 1 of the views, by document name

// Puts a real view base under a document name and reports its life to the view services, as the
// frame's lookup by name needs. Each hook is tested before the call, because the services can be
// reset while a view still exists.
template <class Base>
class Recorder : public Base {
public:
    // The name stays with the recorder and the remaining arguments go to the base, so one template
    // serves bases with and without constructor arguments.
    template <class... A>
    explicit Recorder(std::string doc, A... a) : Base(a...), doc_(std::move(doc)) {}

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Counts the tick and still passes it on, so that the base treats its refresh timer as
        // usual.
        if (msg == WM_TIMER && wp == view_timers::kRefresh) ++g_RefreshTicks[doc_];
        return Base::WindowProc(msg, wp, lp);
    }
    void OnInitialUpdate() override {
        // The base is set up before the view is announced, and OnDestroy goes the other way round:
        // the view leaves the list first. So the list never names a view that is only half built
        // or already taken down.
        Base::OnInitialUpdate();
        if (GetViewServices().addView) GetViewServices().addView(doc_, this);
    }
    void OnDestroy() override {
        if (GetViewServices().removeView) GetViewServices().removeView(this);
        Base::OnDestroy();
    }
    void OnActivateView(bool activate, plat::View* a, plat::View* d) override {
        // The services hear of the activation after the base has handled it, as 1 or 0 with the
        // view itself.
        Base::OnActivateView(activate, a, d);
        if (GetViewServices().noteActivation) GetViewServices().noteActivation(activate ? 1 : 0, this);
    }

private:
    std::string doc_;
};

class UnitRecorder : public Recorder<CUnitView> {
public:
    explicit UnitRecorder(std::string doc, int kind) : Recorder<CUnitView>(std::move(doc), kind) {}
    // Answers FALSE for whatever it is asked, in place of the base's own check.
    BOOL CheckUnit(int, int) override { return FALSE; }
};

// Builds a default-constructible view class with the runtime class that a document template needs.
// The runtime class is a local static, so every call gives the same pointer. __VA_OPT__ adds the
// comma only with extra arguments: RecCom calls base("Com", 0), RecGrid base("Grid").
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

// The one recorder on a CUnitView; the refresh timer test needs the base's own timer, which a
// plain View would not bring.
QOVA_RECORDING_VIEW(RecCom, UnitRecorder, "CComView", "Com", 0)
QOVA_RECORDING_VIEW(RecGrid, Recorder<plat::View>, "CGridView", "Grid")
QOVA_RECORDING_VIEW(RecTxt, Recorder<plat::View>, "CTxtView", "Txt")
QOVA_RECORDING_VIEW(RecNews, Recorder<plat::View>, "CNewsView", "News")
#undef QOVA_RECORDING_VIEW

struct Shown {
    std::string text;
    UINT flags;
};

// The seven fixed pages, then the optional ones in sheet order. This full set needs both
// g_HasHomePage and g_HasTL, and an edition without the switches that take pages away.
const std::vector<std::string> kAllTitles = {"外观", "设置1", "设置2", "设置3", "设置4", "界面",
                                             "热键", "外挂", "首页", "套利", "决策"};

// Fixture with a real frame and real templates, in which four view classes are replaced by
// recorders. A test queues its dialog work with AnswerSheet, then sends the command that opens the
// sheet, and pumps before it checks effects that arrive by message.
class SystemSheetTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        g_OpenViews.Reset();
        ResetViewState();
        g_RefreshTicks.clear();
        g_MainHostOnline = 0;
        LoadColorSchemes();  // the seven built-in schemes, 红黑 in use
        // Every box is answered with OK and remembered, so tests can look for a text. The capture
        // of this is why TearDown removes the sink.
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            shown.push_back({text, flags});
            return IDOK;
        });
        RegisterDocTemplates(templates);
        const std::map<std::string, const plat::RuntimeClass*> recorders = {{"Com", RecCom::StaticClass()},
                                                                            {"Grid", RecGrid::StaticClass()},
                                                                            {"Txt", RecTxt::StaticClass()},
                                                                            {"News", RecNews::StaticClass()}};
        // The templates are registered as in the program and only then patched: a document named
        // in the map gets its recorder, the others keep their own class. This has to happen before
        // the frame opens a view.
        for (int i = 0; i < templates.Count(); ++i) {
            auto it = recorders.find(templates.At(i).docName);
            if (it != recorders.end()) templates.At(i).viewClass = it->second;
        }
        // Installed before any view is opened, as the recorders enter themselves through these
        // services; without them FindOpenView would have nothing to find.
        InstallFrameViewServices();
        frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(frame->Create("穹岱汐", false));
        // The frame gets a pointer, not a copy. `templates` is declared before `frame`, so it is
        // still there when the frame is destroyed.
        frame->SetDocTemplates(&templates);
        frame->ShowWindow(SW_SHOW);
        // Counts the posted messages 0xFE2 that are meant for the frame and returns false, so that
        // they are still delivered. It sees them only when the loop takes them out, hence the Pump
        // before a test reads the counter.
        notices = plat::EventLoop::Get().AddPreTranslateHook([this](plat::Msg& m) {
            if (m.message == 0xFE2 && m.hwnd == frame->GetSafeHwnd()) ++pluginNotices;
            return false;
        });
    }
    void TearDown() override {
        // Removed first, because the hook uses both the fixture and the frame, which go away
        // below.
        plat::EventLoop::Get().RemovePreTranslateHook(notices);
        // The timer test switches to virtual time; a later test would otherwise wait on a clock
        // that nobody advances.
        if (plat::EventLoop::Get().IsVirtualTime()) plat::EventLoop::Get().UseRealTime();
        // The window is destroyed while the frame object and the services are still complete, so
        // that the open views can sign off.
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
        GetFrameModeSettings() = {};
        // Single switches that the tests set are put back one by one; left on, terminal mode would
        // refuse the sheet in the next test.
        GetChromeSettings().terminalMode = 0;
        g_HasHomePage = 0;
        g_HasTL = 0;
        g_SystemSheetStart = 0;
        cfgtest::ConfigTest::TearDown();
    }

    plat::Window* Open(const std::string& doc) {
        plat::Window* v = OpenViewByDocName(doc);
        EXPECT_NE(v, nullptr) << doc;
        return v;
    }
    void Pump() { plat::EventLoop::Get().PumpMessages(); }
    // Answers the sheet: `work` gets it with its pages, then OK (or Cancel).
    void AnswerSheet(std::function<void(plat::PropertySheet&, plat::ModalContext&)> work, INT_PTR answer = IDOK) {
        // Only queues the handler, so it must be called before the command that opens the sheet.
        // `work` is captured by value because it runs after this function has returned.
        plat::modal::Handle([this, work, answer](plat::ModalContext& ctx) {
            auto* sheet = dynamic_cast<plat::PropertySheet*>(ctx.GetWindow());
            ASSERT_NE(sheet, nullptr);
            caption = ctx.Caption();
            // The titles are collected anew for each sheet, so that a test can open several and
            // compare each list.
            titles.clear();
            for (int i = 0; i < sheet->GetPageCount(); ++i) titles.push_back(sheet->GetPage(i)->Title());
            startTitle = sheet->GetActivePage() ? sheet->GetActivePage()->Title() : "";
            hasApply = sheet->GetDlgItem(ID_APPLY_NOW) != nullptr;
            if (work) work(*sheet, ctx);
            ctx.Press(answer == IDOK ? IDOK : IDCANCEL);
            // Read right after the press: a page that refuses OK leaves the sheet open, and this
            // stays false.
            endedAtOk = ctx.Done();
            // A sheet still open at this point is cancelled, so that a refused OK ends as a failed
            // check and not as a test that hangs.
            if (!ctx.Done()) ctx.Press(IDCANCEL);
        });
    }
    // The page of a title, shown.
    template <class P>
    static P* Show(plat::PropertySheet& sheet, const std::string& title) {
        // Finds the page by title and not by index, as the index moves with the optional pages.
        // The result is null for a missing title and for a page of another class, so callers
        // assert it before use.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (sheet.GetPage(i)->Title() == title) {
                EXPECT_TRUE(sheet.SetActivePage(i)) << title;
                return dynamic_cast<P*>(sheet.GetPage(i));
            }
        ADD_FAILURE() << "no page " << title;
        return nullptr;
    }
    bool BoxShown(const std::string& text) const {
        return std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.text == text; });
    }

    plat::modal::Scope scope;
    DocTemplateList templates;
    std::unique_ptr<CMainFrame> frame;
    std::vector<Shown> shown;
    std::string caption, startTitle;
    std::vector<std::string> titles;
    // hasApply starts as true on purpose: if the handler never ran, the check for a sheet without
    // an Apply button would fail instead of passing unnoticed.
    bool hasApply = true, endedAtOk = false;
    int notices = 0, pluginNotices = 0;
};

// ---- The pages ----------------------------------------------------------------------------------

struct OrderCase {
    const char* name;
    SystemSheetConditions c;
    std::vector<SystemPage> tail;  // after the seven pages that are always there
};

// Needs no frame, since the page list depends on nothing but the conditions passed in.
TEST(SystemSheetPages, OrderOverTheConditions) {
    using P = SystemPage;
    // Turns a row of digits into named switches, in the order HK, DZ, layout A, layout B, home
    // page, top home page, TL. So conds(0, 0, 0, 0, 0, 1, 1) is a top home page with TL.
    auto conds = [](bool hk, bool dz, bool a, bool b, bool home, bool top, bool tl) {
        SystemSheetConditions c;
        c.hkVersion = hk, c.dzVersion = dz, c.editionLayoutA = a, c.editionLayoutB = b;
        c.hasHomePage = home, c.hasTopHomePage = top, c.hasTL = tl;
        return c;
    };
    // The rows show how the switches combine. kExtern goes with HK, DZ or an edition layout; kMain
    // needs one of the two home page switches and neither layout; kTl follows its own switch even
    // with everything on; kDdesup closes every list.
    const OrderCase cases[] = {
        {"plain", conds(0, 0, 0, 0, 0, 0, 0), {P::kExtern, P::kDdesup}},
        {"HKVersion", conds(1, 0, 0, 0, 0, 0, 0), {P::kDdesup}},
        {"DZVersion", conds(0, 1, 0, 0, 0, 0, 0), {P::kDdesup}},
        {"home page", conds(0, 0, 0, 0, 1, 0, 0), {P::kExtern, P::kMain, P::kDdesup}},
        {"top home page, TL", conds(0, 0, 0, 0, 0, 1, 1), {P::kExtern, P::kMain, P::kTl, P::kDdesup}},
        {"HK with home page", conds(1, 0, 0, 0, 1, 0, 0), {P::kMain, P::kDdesup}},
        {"edition layout A, home page", conds(0, 0, 1, 0, 1, 1, 0), {P::kDdesup}},
        {"edition layout B, TL", conds(0, 0, 0, 1, 0, 1, 1), {P::kTl, P::kDdesup}},
        {"everything", conds(1, 1, 1, 1, 1, 1, 1), {P::kTl, P::kDdesup}},
    };
    for (const OrderCase& oc : cases) {
        SCOPED_TRACE(oc.name);
        std::vector<P> expected = {P::kColor, P::kOther, P::kOther2, P::kOther3, P::kOther4, P::kTabSet, P::kShortCut};
        expected.insert(expected.end(), oc.tail.begin(), oc.tail.end());
        EXPECT_EQ(SystemSheetPages(oc.c), expected);
    }
}

TEST_F(SystemSheetTest, TheSheetHoldsItsPagesInOrderWithoutApply) {
    g_HasHomePage = 1;
    g_HasTL = 1;
    AnswerSheet(nullptr, IDCANCEL);
    // 32958 is the plain command for the sheet. It returns after the scripted Cancel, so the
    // collected values can be checked at once.
    frame->ExecuteCommand(32958);
    EXPECT_EQ(caption, "系统设置");
    EXPECT_EQ(titles, kAllTitles);
    EXPECT_EQ(startTitle, "外观");
    EXPECT_FALSE(hasApply);
    // Exactly one dialog: nothing else was opened before or after the sheet.
    EXPECT_EQ(plat::modal::Records().size(), 1u);
}

TEST_F(SystemSheetTest, TheSwitchesOfThisRunChooseThePages) {
    // HK removes 外挂, while the top home page alone is enough for 首页.
    g_HKVersion = 1;
    GetChromeSettings().hasTopHomePage = 1;
    AnswerSheet(nullptr, IDCANCEL);
    frame->ExecuteCommand(32958);
    EXPECT_EQ(titles, (std::vector<std::string>{"外观", "设置1", "设置2", "设置3", "设置4", "界面", "热键", "首页", "决策"}));
    // Set without a new frame: the second sheet already lacks 首页, so the conditions are read again
    // at each opening.
    GetFrameModeSettings().editionLayoutB = 1;
    AnswerSheet(nullptr, IDCANCEL);
    frame->ExecuteCommand(32958);
    EXPECT_EQ(titles, (std::vector<std::string>{"外观", "设置1", "设置2", "设置3", "设置4", "界面", "热键", "决策"}));
    // The fixture's TearDown resets only the terminal mode of these settings, so the test clears
    // this one itself.
    GetChromeSettings().hasTopHomePage = 0;
}

TEST_F(SystemSheetTest, NinetyOneSixtyThreeAndSixtyTwoOpenAtTheirPages) {
    g_HasHomePage = 1;
    g_HasTL = 1;
    AnswerSheet(nullptr, IDCANCEL);
    // 9063 asks for 首页 and 9062 for 套利, by way of g_SystemSheetStart. The choice holds for one
    // sheet only; left in place, it would also steer the plain command that follows.
    frame->ExecuteCommand(9063);
    EXPECT_EQ(startTitle, "首页");
    EXPECT_EQ(g_SystemSheetStart, 0) << "the choice is cleared";
    AnswerSheet(nullptr, IDCANCEL);
    frame->ExecuteCommand(9062);
    EXPECT_EQ(startTitle, "套利");
    EXPECT_EQ(g_SystemSheetStart, 0);
    AnswerSheet(nullptr, IDCANCEL);
    frame->ExecuteCommand(32958);
    EXPECT_EQ(startTitle, "外观") << "the next sheet opens at the first page again";
    // Without the arbitrage page 9062 opens at the first page.
    g_HasTL = 0;
    AnswerSheet(nullptr, IDCANCEL);
    frame->ExecuteCommand(9062);
    EXPECT_EQ(startTitle, "外观");
}

TEST_F(SystemSheetTest, FunctionNumberNineThirtyRunsTheSheet) {
    AnswerSheet(nullptr, IDCANCEL);
    ExecFunctionNumber(930);
    // Lets a command that the function number posted run before the caption is checked.
    Pump();
    EXPECT_EQ(caption, "系统设置");
}

TEST_F(SystemSheetTest, TerminalModeRefusesTheSheet) {
    GetChromeSettings().terminalMode = 1;
    g_HasHomePage = 1;
    g_HasTL = 1;
    for (UINT id : {32958u, 9062u, 9063u}) {
        SCOPED_TRACE(id);
        shown.clear();
        frame->ExecuteCommand(id);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "此功能使用被限制!");
        // A refused 9062 or 9063 must not leave its start page behind, or the next sheet would
        // open there.
        EXPECT_EQ(g_SystemSheetStart, 0);
    }
    // No answer was queued in this test, so a sheet that did open would show up in these records.
    EXPECT_TRUE(plat::modal::Records().empty()) << "no sheet was shown";
}

// ---- After the sheet ----------------------------------------------------------------------------

TEST_F(SystemSheetTest, AnEditedColourBecomesSchemeZeroAppliedAndSaved) {
    ASSERT_EQ(g_CurrentScheme, 2);
    Open("Com");
    Open("Txt");
    Open("News");
    Open("Grid");
    // Two edits on scheme 2. Each press of the change button opens a colour dialog from inside
    // this handler, and its answer comes from the two AnswerColor lines below.
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext& ctx) {
        auto* page = Show<CColorPage>(sheet, "外观");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetItemSel(CColorPage::kSchemeId), 2) << "红黑 in use";
        page->PickItem(CColorPage::kItemListId, 0);  // 背景色
        ctx.Press(CColorPage::kChangeId);
        page->PickItem(CColorPage::kItemListId, 27);  // 财经资讯和功能树背景
        ctx.Press(CColorPage::kChangeId);
        // The edit goes to the page's working copy; as the cancel test shows, the active colours
        // do not follow unless the sheet ends with OK.
        EXPECT_EQ(page->working[0], 0x102030u);
    });
    // Queued in the order in which the dialogs open: the sheet itself, then the colour for item 0,
    // then the one for item 27.
    plat::modal::AnswerColor(0x102030);
    plat::modal::AnswerColor(0x405060);
    frame->ExecuteCommand(32958);
    ASSERT_TRUE(endedAtOk);
    // The built-in scheme 2 is not overwritten. The result goes to scheme 0, which takes the
    // unedited words from the scheme in use, and becomes current.
    EXPECT_EQ(g_CurrentScheme, 0);
    EXPECT_EQ(g_ColorSchemes[0][0], 0x102030u);
    EXPECT_EQ(g_ColorSchemes[0][21], 0x102030u) << "the grid background with it";
    EXPECT_EQ(g_ColorSchemes[0][35], 0x405060u);
    EXPECT_EQ(g_ColorSchemes[0][33], 0x405060u);
    EXPECT_EQ(g_ColorSchemes[0][3], 0x3C3CFFu) << "the other words are 红黑's";
    // The active table: word 0 in slot 4, word 35 in slot 1, word 33 in slot 3.
    EXPECT_EQ(g_ColorTable[4], 0x102030u);
    EXPECT_EQ(g_ColorTable[1], 0x405060u);
    EXPECT_EQ(g_ColorTable[3], 0x405060u);
    // The file: scheme 0 current, its first word's bytes little-endian.
    const std::string dat = g_HomePath + "scheme.dat";
    EXPECT_EQ(plat::GetProfileInt(dat, "Color", "CurrentScheme", -1), 0);
    EXPECT_EQ(plat::GetProfileInt(dat, "Color", "SchemeNum", -1), 7);
    // 0x00102030 has the bytes 30 20 10 00 from the lowest up, which gives the eight digits
    // "30201000".
    EXPECT_EQ(plat::GetProfileString(dat, "Color", "Scheme0", "").substr(0, 8), "30201000");
    Pump();
    EXPECT_EQ(FindOpenView("Txt"), nullptr) << "basic-data views reopen in the new colours";
    EXPECT_EQ(FindOpenView("News"), nullptr);
    EXPECT_NE(FindOpenView("Com"), nullptr) << "no layout option changed";
    EXPECT_NE(FindOpenView("Grid"), nullptr);
    // Without a live tree the loop below would check nothing and still pass.
    ASSERT_FALSE(CGnTree::LiveTrees().empty()) << "the side bar's function tree";
    for (CGnTree* t : CGnTree::LiveTrees()) {
        EXPECT_EQ(t->Tree()->GetBkColor(), 0x405060u);
        EXPECT_EQ(t->Tree()->GetTextColor(), g_ColorSchemes[0][34]);
    }
    EXPECT_EQ(pluginNotices, 1);
}

TEST_F(SystemSheetTest, ChoosingAnotherSchemeAppliesItAsItIs) {
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext&) {
        auto* page = Show<CColorPage>(sheet, "外观");
        ASSERT_NE(page, nullptr);
        // Choosing a scheme without editing a word makes that scheme current itself; scheme 0 is
        // used only for edited colours.
        page->PickItem(CColorPage::kSchemeId, 5);  // 海蓝
    });
    frame->ExecuteCommand(32958);
    EXPECT_EQ(g_CurrentScheme, 5);
    EXPECT_EQ(g_ColorTable[4], 0x5E0000u) << "海蓝's background";
    EXPECT_EQ(g_ColorSchemes[0][0], 0xFFFFFFu) << "自定义 untouched";
    EXPECT_EQ(plat::GetProfileInt(g_HomePath + "scheme.dat", "Color", "CurrentScheme", -1), 5);
}

TEST_F(SystemSheetTest, CancelAppliesNothing) {
    Open("News");
    AnswerSheet(
        [](plat::PropertySheet& sheet, plat::ModalContext& ctx) {
            auto* page = Show<CColorPage>(sheet, "外观");
            ASSERT_NE(page, nullptr);
            ctx.Press(CColorPage::kChangeId);
            auto* other = Show<COther3Page>(sheet, "设置3");
            ASSERT_NE(other, nullptr);
            // A second page is changed too, so that Cancel has to drop the pending values of more
            // than one page.
            ctx.SetItemText(OptionFieldId(*other, "FixedWidth"), "250");
        },
        IDCANCEL);
    plat::modal::AnswerColor(0x102030);
    frame->ExecuteCommand(32958);
    EXPECT_EQ(g_CurrentScheme, 2);
    EXPECT_EQ(g_ColorTable[4], 0x0A0A0Au);
    EXPECT_EQ(g_FixedWidth, 188);
    // Neither file may even exist: a cancelled sheet must not write out the defaults.
    EXPECT_FALSE(std::filesystem::exists(home / "scheme.dat"));
    EXPECT_FALSE(std::filesystem::exists(home / "user.ini"));
    Pump();
    EXPECT_NE(FindOpenView("News"), nullptr);
    EXPECT_EQ(pluginNotices, 0);
}

TEST_F(SystemSheetTest, ALayoutOptionClosesTheCompositeViews) {
    Open("Grid");
    Open("Com");
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext& ctx) {
        auto* page = Show<COther3Page>(sheet, "设置3");
        ASSERT_NE(page, nullptr);
        // 250 differs from the default of 188, so it counts as a changed layout. "Com" has to be
        // built again for it, while "Grid" does not.
        ctx.SetItemText(OptionFieldId(*page, "FixedWidth"), "250");
    });
    frame->ExecuteCommand(32958);
    Pump();
    EXPECT_EQ(g_FixedWidth, 250);
    EXPECT_EQ(plat::GetProfileInt(g_HomePath + "user.ini", "Other", "FixedWidth", 0), 250);
    EXPECT_EQ(FindOpenView("Com"), nullptr);
    EXPECT_NE(FindOpenView("Grid"), nullptr);
    // The same value again changes nothing: the view stays.
    Open("Com");
    // The page is shown and confirmed with 250 still in the field. Views are closed because a
    // value differs, not because its page was visited.
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext&) { Show<COther3Page>(sheet, "设置3"); });
    frame->ExecuteCommand(32958);
    Pump();
    EXPECT_NE(FindOpenView("Com"), nullptr);
}

TEST_F(SystemSheetTest, AChangedAutoHideTellsThatItNeedsARestart) {
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext&) {
        auto* page = Show<CTabSetPage>(sheet, "界面");
        ASSERT_NE(page, nullptr);
        page->ClickItem(OptionFieldId(*page, "AutoHideToolBar"));
    });
    frame->ExecuteCommand(32958);
    EXPECT_EQ(g_AutoHideToolBar, 2);
    EXPECT_TRUE(BoxShown("工具栏自动隐藏需要重新进入系统才能生效!"));
    // Emptied so that the second check sees only boxes of the second sheet.
    shown.clear();
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext&) { Show<CTabSetPage>(sheet, "界面"); });
    frame->ExecuteCommand(32958);
    EXPECT_FALSE(BoxShown("工具栏自动隐藏需要重新进入系统才能生效!")) << "unchanged";
}

TEST_F(SystemSheetTest, TheBossKeyIsRegisteredAgain) {
    // The pointer leads into the frame's own list, which a confirmed sheet may rebuild. So it is
    // asked for again after each command and not kept.
    auto boss = [this]() -> const CMainFrame::HotKey* {
        for (const CMainFrame::HotKey& k : frame->HotKeys())
            if (k.id == 1001) return &k;
        return nullptr;
    };
    ASSERT_EQ(boss(), nullptr) << "off by default";
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext&) {
        auto* page = Show<CShortCutPage>(sheet, "热键");
        ASSERT_NE(page, nullptr);
        page->ClickItem(CShortCutPage::kBossId);
        page->ClickItem(CShortCutPage::kCtrlId);
        // The key list starts at A, so 'Q' - 'A' = 16 picks Q, and the frame must register the
        // virtual key 'Q'.
        page->PickItem(CShortCutPage::kKeyId, 'Q' - 'A');
    });
    frame->ExecuteCommand(32958);
    const CMainFrame::HotKey* k = boss();
    ASSERT_NE(k, nullptr);
    // The test switches on Ctrl alone; Alt is there because the page has it set from the start.
    EXPECT_EQ(k->mods, MOD_CONTROL | MOD_ALT);
    EXPECT_EQ(k->vk, static_cast<UINT>('Q'));
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext&) {
        auto* page = Show<CShortCutPage>(sheet, "热键");
        ASSERT_NE(page, nullptr);
        page->ClickItem(CShortCutPage::kBossId);  // off
    });
    frame->ExecuteCommand(32958);
    EXPECT_EQ(boss(), nullptr);
    EXPECT_EQ(std::count_if(frame->HotKeys().begin(), frame->HotKeys().end(),
                            [](const CMainFrame::HotKey& h) { return h.id == 1001; }),
              0);
}

TEST_F(SystemSheetTest, TheViewsRefreshTimerTakesTheNewInterval) {
    // Switched before the view is opened, so that its refresh timer is created on the clock that
    // the test moves by hand.
    plat::EventLoop::Get().UseVirtualTime();
    Open("Com");  // 6000 ms on a normal network
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext&) {
        auto* page = Show<COther4Page>(sheet, "设置4");
        ASSERT_NE(page, nullptr);
        page->PickItem(1420, 0);  // 慢速网络: 10000 ms
    });
    frame->ExecuteCommand(32958);
    EXPECT_EQ(g_NetCondition, 0);
    // Cleared after the sheet, so that only ticks of the new interval are counted.
    g_RefreshTicks.clear();
    // At 9000 ms the old interval of 6000 would have ticked once, the new one of 10000 not yet.
    // Another 1500 ms makes 10500, just past the first tick and far from a second.
    plat::EventLoop::Get().AdvanceTime(9000);
    EXPECT_EQ(g_RefreshTicks["Com"], 0) << "not at 6000 ms any more";
    plat::EventLoop::Get().AdvanceTime(1500);
    EXPECT_EQ(g_RefreshTicks["Com"], 1);
}

TEST_F(SystemSheetTest, PicturesOfTheSheet) {
    g_HasHomePage = 1;
    g_HasTL = 1;
    AnswerSheet([](plat::PropertySheet& sheet, plat::ModalContext&) {
        auto* colours = Show<CColorPage>(sheet, "外观");
        ASSERT_NE(colours, nullptr);
        colours->PickItem(CColorPage::kItemListId, 3);  // 阳线及上涨字: 红黑's 3C3CFF
        // Changes are painted by messages, so the loop runs before the screen is refreshed and
        // copied; otherwise the picture could show the state before the choice.
        plat::EventLoop::Get().PumpMessages();
        sheet.RefreshScreen();
        const plat::Bitmap shot = sheet.ScreenImage();
        shot.SavePng((qtest::ArtifactDir() / "system_sheet_colours.png").string());
        // The sample beside the list shows the chosen item's colour.
        const plat::Rect s = colours->GetDlgItem(CColorPage::kSampleId)->GetWindowRect();
        const plat::Rect w = sheet.GetWindowRect();
        // Window rectangles are in screen coordinates, while the picture starts at the sheet's
        // corner. With a sample from 300 to 340 and a sheet at 100, the middle is 320 - 100 = 220
        // in the picture.
        const int cx = (s.left + s.right) / 2 - w.left, cy = (s.top + s.bottom) / 2 - w.top;
        EXPECT_EQ(shot.GetPixel(cx, cy) & 0xFFFFFF, 0x3C3CFFu);
        // One pixel inside the sample's top left corner, where the frame is drawn and not the
        // chosen colour.
        EXPECT_EQ(shot.GetPixel(s.left - w.left + 1, s.top - w.top + 1) & 0xFFFFFF, 0xC0C0C0u) << "its frame";
        Show<COther4Page>(sheet, "设置4");
        plat::EventLoop::Get().PumpMessages();
        sheet.RefreshScreen();
        sheet.ScreenImage().SavePng((qtest::ArtifactDir() / "system_sheet_network.png").string());
        Show<CTlPage>(sheet, "套利");
        plat::EventLoop::Get().PumpMessages();
        sheet.RefreshScreen();
        sheet.ScreenImage().SavePng((qtest::ArtifactDir() / "system_sheet_arbitrage.png").string());
    }, IDCANCEL);
    // The sheet ends with Cancel, so the pictures change no settings.
    frame->ExecuteCommand(32958);
    EXPECT_TRUE(std::filesystem::exists(qtest::ArtifactDir() / "system_sheet_colours.png"));
}

}  // namespace
