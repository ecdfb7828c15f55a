// The custom-layout view's pages: opening one (units, tabs, caption, the
// debounce tick, hold states, the relayout on a change of page kind), the
// blank page and the scratch file, painting, and the page commands of the
// layout menu (setting mode, new, delete, edit, saving on close).
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "app/navigation/layout_pages.h"
#include "com_view2_fixture.h"
#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/user_options.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window.h"
#include "core/view_services.h"
#include "modules/component_host_wnd.h"
#include "support/testutil.h"
#include "units/base/module_host_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_types.h"
#include "units/layout/save_layout_dlg.h"

namespace {

using namespace layouttest;
namespace ut = unit_types;

// A grid on the left, an intraday chart above an empty unit on the right.
std::vector<std::string> ThreeUnits() {
    return {Step(0, "HQGRID_UNIT", "HQGRID_ALL"), Step(1, "ZST_UNIT", "ZST_BIG", 0, 1, 50),
            Step(2, "", "", 1, -1, 50)};
}

// The empty unit's cell as the view paints it: background and the centred text.
plat::Bitmap PlaceholderOf(const plat::Rect& r, const char* text) {
    plat::Bitmap b(r.Width(), r.Height());
    plat::Dc dc(b);
    dc.FillSolidRect(plat::Rect{0, 0, r.Width(), r.Height()}, SchemeColor(0));
    dc.SetBkMode(TRANSPARENT);
    plat::Font* old = g_DrawHelper.SelectFont(&dc, 12);
    g_DrawHelper.DrawTextStr(&dc, plat::Rect{0, 0, r.Width(), r.Height()}, SchemeColor(9),
                             DT_CENTER | DT_VCENTER | DT_SINGLELINE, text);
    g_DrawHelper.RestoreFont(&dc, old);
    return b;
}

plat::Rect Inner(const plat::Rect& r) { return plat::Rect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}; }

class ComView2PagesTest : public ComView2Test {
protected:
    void SetUp() override {
        ComView2Test::SetUp();
        AddSystemPage("sysa", {Step(0, "FXT_UNIT", "FXT_BIG")});
        AddUserPage("pa", "版面甲", ThreeUnits(), 1);
        WritePage("pb", PageText("版面乙", {Step(0, "ZST_UNIT", "ZST_BIG")}, "CmdNum=2\r\nShowShortCut=0\r\n"));
        AddUserPage("pc", "版面丙", {Step(0, "FXT_UNIT", "FXT_BIG")}, 3);
        ASSERT_EQ(g_LayoutPages.Count(), 4);
        ASSERT_EQ(g_LayoutPages.SystemCount(), 1);
    }
    std::vector<int> TabIds() const {
        std::vector<int> ids;
        for (int i = 0; i < view->TabBar().TabCount(); ++i) ids.push_back(view->TabBar().Tab(i).id);
        return ids;
    }
};

TEST_F(ComView2PagesTest, OpeningAPageBuildsItsUnitsTabsAndCaption) {
    QuoteConnection mainConn(0), extConn(1);
    g_pMainHostConn = &mainConn;
    g_pExtHostConn = &extConn;
    mainConn.SetResendState(2);
    extConn.SetResendState(1);
    ASSERT_NE(OpenView(640, 480), nullptr);
    Advance(1000);
    const int pa = IndexOf("pa");
    Open(pa);
    ASSERT_EQ(view->units.count, 3);
    EXPECT_EQ(view->unitTypes[0], ut::kHqGrid);
    EXPECT_EQ(view->unitTypes[1], ut::kZst);
    EXPECT_EQ(view->unitTypes[2], ut::kEmpty);
    // The tab row takes 20 pixels; the right half is split one above the other.
    EXPECT_EQ(view->unitRects[0], (plat::Rect{0, 20, 320, 480}));
    EXPECT_EQ(view->unitRects[1], (plat::Rect{320, 20, 640, 250}));
    EXPECT_EQ(view->unitRects[2], (plat::Rect{320, 250, 640, 480}));
    EXPECT_EQ(view->ActiveUnitIndex(), 0);
    EXPECT_EQ(view->HoveredUnit(), -1);
    // The menu tab, then the shown user pages (版面乙 hides its tab), ids by list index.
    EXPECT_EQ(TabIds(), (std::vector<int>{19400, 19401 + pa, 19401 + IndexOf("pc")}));
    EXPECT_EQ(view->TabBar().CurrentTab(), 1);
    EXPECT_EQ(frame->GetWindowText(), "定制版面-版面甲");
    ASSERT_FALSE(registry.viewInfos.empty());
    EXPECT_EQ(registry.viewInfos.back(), (std::vector<std::string>{"Com2", "定制版面", "pa"}));
    ASSERT_EQ(registry.IndexOf(view), 0);
    EXPECT_EQ(registry.titles[0], "定制版面-版面甲");
    // The debounce tick and both hold states.
    EXPECT_EQ(g_LastGroupChangeTick, plat::GetTickCount());
    EXPECT_EQ(mainConn.GetResendState(), 0);
    EXPECT_EQ(extConn.GetResendState(), 0);
    // Same kind of page: no relayout message; a system page (other kind) sends one and has no menu tab.
    EXPECT_TRUE(view->SeenOf(UM_LAYOUT_RECALC).empty());
    Open(IndexOf("pc"));
    EXPECT_TRUE(view->SeenOf(UM_LAYOUT_RECALC).empty());
    Open(IndexOf("sysa"));
    EXPECT_EQ(view->SeenOf(UM_LAYOUT_RECALC).size(), 1u);
    EXPECT_EQ(TabIds(), (std::vector<int>{19401 + IndexOf("sysa")}));
    EXPECT_EQ(frame->GetWindowText(), "定制版面-sysa");
    Open(pa);
    EXPECT_EQ(view->SeenOf(UM_LAYOUT_RECALC).size(), 2u);
    // The same page again only when forced.
    const UnitBase* before = view->units.units[0];
    Open(pa);
    EXPECT_EQ(view->units.units[0], before);
    Open(pa, 1);
    EXPECT_NE(view->units.units[0], before);
    g_pMainHostConn = nullptr;
    g_pExtHostConn = nullptr;
}

TEST_F(ComView2PagesTest, TheImageShowsTheUnitFramesAndBothPlaceholderTexts) {
    ASSERT_NE(OpenView(640, 480), nullptr);
    Open(IndexOf("pa"));
    view->UpdateWindow();
    plat::EventLoop::Get().PumpMessages();
    const plat::Bitmap& img = view->BackingImage();
    const plat::Point o = view->ClientOffset();
    auto at = [&](int x, int y) { return img.GetPixel(o.x + x, o.y + y); };
    const COLORREF frameColour = SchemeColor(1);
    // One-pixel frames round each unit; the left edge is covered by the background.
    EXPECT_EQ(at(100, 20), frameColour);
    EXPECT_EQ(at(100, 479), frameColour);
    EXPECT_EQ(at(319, 100), frameColour);
    EXPECT_EQ(at(320, 100), frameColour);
    EXPECT_EQ(at(500, 249), frameColour);
    EXPECT_EQ(at(500, 250), frameColour);
    EXPECT_EQ(at(0, 100), SchemeColor(0));
    const plat::Rect empty = view->unitRects[2];
    auto cell = [&] {
        plat::Rect r = Inner(empty);
        r.left += o.x, r.right += o.x, r.top += o.y, r.bottom += o.y;
        return img.Copy(r);
    };
    const plat::Bitmap normal = PlaceholderOf(empty, "空白单元").Copy(Inner(plat::Rect{0, 0, empty.Width(), empty.Height()}));
    EXPECT_TRUE(cell().SamePixels(normal));
    img.SavePng((qtest::ArtifactDir() / "layout_view_page.png").string());
    frame->RefreshScreen();
    frame->ScreenImage().SavePng((qtest::ArtifactDir() / "layout_view_screen.png").string());

    Command(kCmdToggleSetting);
    view->Invalidate();
    view->UpdateWindow();
    EXPECT_EQ(view->settingMode, 1);
    EXPECT_EQ(frame->GetWindowText(), "定制版面-正在设置...");
    const plat::Bitmap setting =
        PlaceholderOf(empty, "空白单元 请点右键进行操作").Copy(Inner(plat::Rect{0, 0, empty.Width(), empty.Height()}));
    EXPECT_TRUE(cell().SamePixels(setting));
    EXPECT_FALSE(setting.SamePixels(normal));
    img.SavePng((qtest::ArtifactDir() / "layout_view_setting_mode.png").string());
}

TEST_F(ComView2PagesTest, ClickingATabOpensItsPageAndTheMenuTabTheLayoutMenu) {
    ASSERT_NE(OpenView(640, 480), nullptr);
    Open(IndexOf("pa"));
    const CRegionTabBar& bar = view->TabBar();
    auto click = [&](int id) {
        const int i = bar.IndexOfId(id);
        ASSERT_GE(i, 0);
        const RegionTab& t = bar.Tab(i);
        plat::Point p{t.rect.Width() / 2, 10};
        t.button->ClientToScreen(p);
        plat::input::MouseMove(p);
        plat::EventLoop::Get().PumpMessages();
        plat::input::Click(VK_LBUTTON, p);
        plat::EventLoop::Get().PumpMessages();
        Advance(600);
    };
    // A page tab: the page of its list index (not its place in the row, which skips 版面乙).
    const int pc = IndexOf("pc");
    click(19401 + pc);
    EXPECT_EQ(view->shortName, "pc");
    EXPECT_EQ(view->pageIndex, pc);
    EXPECT_EQ(bar.Tab(bar.CurrentTab()).id, 19401 + pc);
    // The menu tab: the layout menu below the tab, opening no page.
    std::vector<UINT> items;
    plat::Point at{-1, -1};
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        if (const plat::Menu* m = ctx.GetMenu())
            for (int i = 0; i < m->GetMenuItemCount(); ++i) items.push_back(m->GetMenuItemID(i));
        if (plat::Window* w = ctx.GetWindow()) {
            const plat::Rect r = w->GetWindowRect();
            at = plat::Point{r.left, r.top};
        }
        ctx.End(0);
    });
    click(kPageMenuTabId);
    EXPECT_EQ(view->shortName, "pc");
    ASSERT_GE(items.size(), 5u);
    EXPECT_EQ(std::vector<UINT>(items.begin(), items.begin() + 5),
              (std::vector<UINT>{33654, 33653, 33655, 33672, 33664}));
    const RegionTab& menuTab = bar.Tab(bar.IndexOfId(kPageMenuTabId));
    plat::Point below{menuTab.rect.left, menuTab.rect.bottom};
    bar.ClientToScreen(below);
    EXPECT_EQ(at, below);
    // A record of another bar is not the view's.
    RegionTabChange other{1234, 0, 19400, 1, 19401 + IndexOf("pa")};
    view->SendMessage(UM_REGIONTAB_CHANGED, 0, reinterpret_cast<LPARAM>(&other));
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(view->shortName, "pc");
}

TEST_F(ComView2PagesTest, WithoutTheTabRowTheUnitAreaStartsAtTheTop) {
    g_ShowCustomPadSwitch = 0;
    ASSERT_NE(OpenView(640, 480), nullptr);
    Open(IndexOf("pa"));
    EXPECT_EQ(view->unitRects[0], (plat::Rect{0, 0, 320, 480}));
    EXPECT_EQ(view->TabBar().GetClientRect().Height(), 0);
    EXPECT_FALSE(view->TabBar().IsWindowVisible());
}

TEST_F(ComView2PagesTest, AnIndexOutsideTheListReadsTheScratchFileElseMakesTheBlankPage) {
    ASSERT_NE(OpenView(), nullptr);
    // With the scratch file: its page, named "tmp", outside setting mode.
    env.dir.write("pad/tmp.spo", plat::Utf8ToGbk(PageText("", {Step(0, "FXT_UNIT", "FXT_BIG")})));
    plat::ClearProfileCache();
    Open(50);
    EXPECT_EQ(view->pageIndex, 50);
    EXPECT_EQ(view->shortName, "tmp");
    EXPECT_EQ(view->displayName, "tmp");
    EXPECT_EQ(view->settingMode, 0);
    ASSERT_EQ(view->units.count, 1);
    EXPECT_EQ(view->unitTypes[0], ut::kFxt);
    EXPECT_TRUE(boxes.empty());

    // Without it: the blank page is made (the scratch file with one unit) and opened in setting mode.
    ASSERT_TRUE(plat::DeleteFile(env.home() + "pad/tmp.spo"));
    plat::ClearProfileCache();
    Open(51);
    EXPECT_EQ(Key(env.home() + "pad/tmp.spo", "DEAFULTGP", "UnitNum"), "1");
    EXPECT_EQ(view->pageIndex, kNewBlankPage);
    EXPECT_EQ(view->settingMode, 1);
    ASSERT_EQ(view->units.count, 1);
    EXPECT_EQ(view->unitTypes[0], ut::kEmpty);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kTextNewPageHint}));
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(frame->GetWindowText(), "定制版面-正在设置...");
}

TEST_F(ComView2PagesTest, ABlankPageWhoseScratchFileCannotBeWrittenHasOneEmptyUnit) {
    ASSERT_NE(OpenView(), nullptr);
    // "pad" is a file: the scratch file cannot be written.
    ASSERT_TRUE(plat::DeleteFile(PagePath("pa")));
    ASSERT_TRUE(plat::DeleteFile(PagePath("pb")));
    ASSERT_TRUE(plat::DeleteFile(PagePath("pc")));
    std::filesystem::remove(env.dir / "pad");
    env.dir.write("pad", "not a folder");
    Open(IndexOf("pa"));  // the list still names it; its file is gone
    EXPECT_EQ(view->pageIndex, kNewBlankPage);
    ASSERT_EQ(view->units.count, 1);
    EXPECT_EQ(view->unitTypes[0], ut::kEmpty);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kTextNewPageHint}));
}

TEST_F(ComView2PagesTest, SettingModeIsForUserPagesAndHidesTheModuleWindows) {
    WritePage("pm", PageText("模块", {Step(0, "INFO_UNIT", "", -1, 1, 50, 1, 0, "Topic=3\r\n")}, "CmdNum=4\r\n"));
    ReloadPages();
    ASSERT_NE(OpenView(640, 480), nullptr);
    // 开始设置版面 is disabled on system pages.
    Open(IndexOf("sysa"));
    plat::CmdUI sysUi(kCmdToggleSetting);
    view->UpdateCommandUI(sysUi);
    EXPECT_FALSE(sysUi.Enabled());
    Command(kCmdToggleSetting);
    EXPECT_EQ(view->settingMode, 0);

    Open(IndexOf("pm"));
    auto* module = Unit<ModuleHostUnit>(0);
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->HostWindow()->IsWindow());
    EXPECT_EQ(module->HostWindow()->GetRectInParent().Width(), 639);
    plat::CmdUI ui(kCmdToggleSetting);
    view->UpdateCommandUI(ui);
    EXPECT_TRUE(ui.Enabled());
    EXPECT_EQ(ui.Text().value_or(""), "开始设置版面");
    const std::size_t recalcs = view->SeenOf(UM_LAYOUT_RECALC).size();
    Command(kCmdToggleSetting);
    EXPECT_EQ(view->settingMode, 1);
    EXPECT_EQ(module->HostWindow()->GetRectInParent().Width(), 0);
    EXPECT_EQ(view->SeenOf(UM_LAYOUT_RECALC).size(), recalcs + 1);
    plat::CmdUI on(kCmdToggleSetting);
    view->UpdateCommandUI(on);
    EXPECT_EQ(on.Text().value_or(""), "退出设置版面");
    // Leaving saves the page and shows the module again.
    Command(kCmdToggleSetting);
    EXPECT_EQ(view->settingMode, 0);
    EXPECT_EQ(module->HostWindow()->GetRectInParent().Width(), 639);
    EXPECT_EQ(Key(PagePath("pm"), "STEP0", "UnitType"), "INFO_UNIT");
    EXPECT_EQ(Key(PagePath("pm"), "STEP0", "Topic"), "3");
}

TEST_F(ComView2PagesTest, LeavingTheBlankPageOffersTheSaveFirst) {
    ASSERT_NE(OpenView(), nullptr);
    Open(IndexOf("pa"));
    Command(kCmdNewBlankPage);
    ASSERT_EQ(view->pageIndex, kNewBlankPage);
    ASSERT_EQ(view->settingMode, 1);
    // 新建空白版面 is disabled while the blank page is shown.
    plat::CmdUI ui(kCmdNewBlankPage);
    view->UpdateCommandUI(ui);
    EXPECT_FALSE(ui.Enabled());

    // 退出设置版面 with a cancelled save: nothing saved, still setting.
    plat::modal::Answer(IDCANCEL);
    Command(kCmdToggleSetting);
    EXPECT_EQ(view->settingMode, 1);
    EXPECT_EQ(view->pageIndex, kNewBlankPage);
    EXPECT_FALSE(plat::FileExists(env.home() + "pad/tmp.sp"));

    // Another page: the save is offered first; cancelled, the other page opens and nothing is written.
    const std::size_t dialogs = static_cast<std::size_t>(DialogsShown());
    plat::modal::Answer(IDCANCEL);
    Open(IndexOf("pc"));
    EXPECT_EQ(static_cast<std::size_t>(DialogsShown()), dialogs + 1);
    EXPECT_EQ(view->shortName, "pc");
    EXPECT_EQ(view->settingMode, 0);
    EXPECT_FALSE(plat::FileExists(env.home() + "pad/tmp.sp"));
    ReloadPages();
    EXPECT_EQ(IndexOf("tmp"), -1);

    // Confirmed: the page gets its names and joins the list.
    Command(kCmdNewBlankPage);
    Command(kCmdInsertUnitRight);
    plat::modal::Handle([](plat::ModalContext& ctx) {
        ctx.SetItemText(SaveLayoutDlg::kNameId, "新版面");
        ctx.SetItemText(SaveLayoutDlg::kShortNameId, "xbm");
        ctx.SetItemText(SaveLayoutDlg::kQuickCommandId, ".007");
        ctx.Press(IDOK);
    });
    Command(kCmdToggleSetting);
    EXPECT_EQ(view->settingMode, 0);
    EXPECT_EQ(view->shortName, "xbm");
    EXPECT_EQ(view->displayName, "新版面");
    EXPECT_EQ(Key(PagePath("xbm"), "DEAFULTGP", "Name"), "新版面");
    EXPECT_EQ(Key(PagePath("xbm"), "DEAFULTGP", "CmdNum"), "7");
    EXPECT_EQ(Key(PagePath("xbm"), "DEAFULTGP", "UnitNum"), "2");
    EXPECT_EQ(view->pageIndex, IndexOf("xbm"));
    EXPECT_EQ(frame->GetWindowText(), "定制版面-新版面");
}

TEST_F(ComView2PagesTest, NewBlankPageWithAHundredUserPagesKeepsThePage) {
    for (int i = 0; i < 97; ++i) WritePage("u" + std::to_string(i), PageText("", {Step(0, "ZST_UNIT", "ZST_BIG")}));
    ReloadPages();
    ASSERT_EQ(g_LayoutPages.UserCount(), 100);
    ASSERT_NE(OpenView(), nullptr);
    Open(IndexOf("pa"));
    Command(kCmdNewBlankPage);
    EXPECT_EQ(Key(env.home() + "pad/tmp.spo", "DEAFULTGP", "UnitNum"), "1");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kTextTooManyLayoutPages, kTextNewPageHint}));
    EXPECT_EQ(view->shortName, "pa");
    EXPECT_EQ(view->units.count, 3);
}

TEST_F(ComView2PagesTest, DeletingAPage) {
    g_UserDef_CudPad = "版面丙";
    ASSERT_NE(OpenView(), nullptr);
    // The view opened the start-up page; it may not be deleted.
    ASSERT_EQ(view->shortName, "pc");
    Command(kCmdDeletePage);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{kTextStartPageUndeletable}));
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_TRUE(plat::FileExists(PagePath("pc")));

    // Another page: asked first; cancelled, nothing happens.
    Open(IndexOf("pa"));
    boxes.clear();
    answers = {IDCANCEL};
    Command(kCmdDeletePage);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"您确定删除当前版面[版面甲]吗?"}));
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_TRUE(plat::FileExists(PagePath("pa")));

    // Confirmed: its file goes, the start-up page opens and keeps its file.
    int recalcs = 0;
    GetViewServices().recalcFrameLayout = [&] { ++recalcs; };
    Command(kCmdDeletePage);
    EXPECT_FALSE(plat::FileExists(PagePath("pa")));
    EXPECT_TRUE(plat::FileExists(PagePath("pc")));
    EXPECT_EQ(IndexOf("pa"), -1);
    EXPECT_EQ(view->shortName, "pc");
    EXPECT_EQ(view->pageIndex, IndexOf("pc"));
    EXPECT_GE(recalcs, 1);
    EXPECT_TRUE(mainFrame->Of(WM_CLOSE).empty());

    // Without a start-up page the view's frame is closed, and no file comes back.
    g_UserDef_CudPad.clear();
    Open(IndexOf("pb"));
    Command(kCmdDeletePage);
    EXPECT_FALSE(plat::FileExists(PagePath("pb")));
    EXPECT_FALSE(frame->IsWindow());
    EXPECT_FALSE(view->IsWindow());
    EXPECT_FALSE(plat::FileExists(PagePath("pb")));
}

TEST_F(ComView2PagesTest, APageTheManagerRenumberedIsFoundAgainByName) {
    ASSERT_NE(OpenView(), nullptr);
    Open(IndexOf("pc"));
    const int before = view->pageIndex;
    // A new system page moves every user page one place on.
    AddSystemPage("sysb", {Step(0, "ZST_UNIT", "ZST_BIG")});
    ASSERT_EQ(IndexOf("pc"), before + 1);
    Post(UM_LAYOUT_RECALC);
    EXPECT_EQ(view->pageIndex, before + 1);
    EXPECT_EQ(view->TabBar().Tab(view->TabBar().CurrentTab()).id, 19401 + before + 1);
    // A page the manager deleted is forgotten: closing does not write it back.
    ASSERT_TRUE(plat::DeleteFile(PagePath("pc")));
    ReloadPages();
    Post(UM_LAYOUT_RECALC);
    EXPECT_EQ(view->pageIndex, -1);
    view->DestroyWindow();
    EXPECT_FALSE(plat::FileExists(PagePath("pc")));
}

TEST_F(ComView2PagesTest, ClosingSavesThePageOutsideSettingMode) {
    ASSERT_NE(OpenView(), nullptr);
    Open(IndexOf("pa"));
    Command(kCmdInsertUnitDown);  // a fourth unit below the grid
    ASSERT_EQ(view->units.count, 4);
    view->DestroyWindow();
    EXPECT_EQ(Key(PagePath("pa"), "DEAFULTGP", "UnitNum"), "4");

    // In setting mode nothing is written.
    delete view;
    view = nullptr;
    frame.reset();
    ASSERT_NE(OpenView(), nullptr);
    Open(IndexOf("pc"));
    Command(kCmdToggleSetting);
    Command(kCmdInsertUnitDown);
    view->DestroyWindow();
    EXPECT_EQ(Key(PagePath("pc"), "DEAFULTGP", "UnitNum"), "1");
}

TEST_F(ComView2PagesTest, APageThatCannotBeWrittenIsReported) {
    ASSERT_NE(OpenView(), nullptr);
    Open(IndexOf("pa"));
    // A folder where the page's file was: it cannot be written when another page opens, nor on closing.
    auto block = [](const std::string& path) {
        ASSERT_TRUE(plat::DeleteFile(path));
        std::filesystem::create_directory(path);
    };
    block(PagePath("pa"));
    Open(IndexOf("pc"));
    EXPECT_EQ(view->shortName, "pc");
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"版面[版面甲]存盘失败!"}));
    EXPECT_EQ(boxes[0].flags, static_cast<UINT>(MB_ICONSTOP));
    block(PagePath("pc"));
    view->DestroyWindow();
    EXPECT_EQ(BoxTexts().back(), "版面[版面丙]存盘失败!");
    EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(ComView2PagesTest, EditingThePageInformationRenamesIt) {
    g_UserDef_CudPad = "版面甲";
    ASSERT_NE(OpenView(), nullptr);
    ASSERT_EQ(view->shortName, "pa");
    plat::modal::Handle([](plat::ModalContext& ctx) {
        EXPECT_EQ(ctx.ItemText(SaveLayoutDlg::kShortNameId), "pa");
        ctx.SetItemText(SaveLayoutDlg::kNameId, "版面丁");
        ctx.SetItemText(SaveLayoutDlg::kShortNameId, "pd");
        ctx.Press(IDOK);
    });
    Command(kCmdEditPageInfo);
    EXPECT_FALSE(plat::FileExists(PagePath("pa")));
    EXPECT_EQ(Key(PagePath("pd"), "DEAFULTGP", "Name"), "版面丁");
    EXPECT_EQ(Key(PagePath("pd"), "DEAFULTGP", "UnitNum"), "3");
    EXPECT_EQ(view->pageIndex, IndexOf("pd"));
    EXPECT_EQ(g_UserDef_CudPad, "版面丁");
    EXPECT_EQ(frame->GetWindowText(), "定制版面-版面丁");
}

}  // namespace

namespace {

TEST_F(ComView2PagesTest, AUnitThatFailsToBuildLeavesAUsableView) {
    // K-line units cannot be built: opening throws out of the page's steps.
    UnitClass c = PlaceholderUnitClass(ut::kFxt);
    c.create = [](const UnitCreateInfo&) -> UnitBase* { throw std::runtime_error("no K-line"); };
    RegisterUnitClass(ut::kFxt, c);
    WritePage("pk", PageText("坏页", {Step(0, "ZST_UNIT", "ZST_BIG"), Step(1, "FXT_UNIT", "FXT_BIG", 0)}, "CmdNum=5\r\n"));
    ReloadPages();
    ASSERT_NE(OpenView(), nullptr);
    struct Case {
        const char* page;
        int active;  // unit 0 when it was built, else none
    } cases[] = {{"pk", 0}, {"pc", -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.page);
        Open(IndexOf(k.page));
        EXPECT_EQ(view->ActiveUnitIndex(), k.active);
        EXPECT_EQ(view->HoveredUnit(), -1);
        if (k.active >= 0) {
            EXPECT_NE(P(0), nullptr);
        }
        // Still usable: it paints, takes keys and opens another page.
        view->Invalidate();
        view->UpdateWindow();
        Post(WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_GE(view->GetCurrentStock(), 0);
    }
    Open(IndexOf("pa"));
    EXPECT_EQ(view->shortName, "pa");
    EXPECT_EQ(view->units.count, 3);
    EXPECT_EQ(view->ActiveUnitIndex(), 0);
}

}  // namespace
