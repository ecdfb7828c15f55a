// The child frames (system-menu rules, the menu bar they build, the custom menu
// mode's client area), the shared document of the 25 templates, and the main
// toolbar's image lists from bitmap resources (hand-made BMP fixtures).
#include <gtest/gtest.h>

#include <cstring>

#include "app/doc_templates.h"
#include "app/frame/child_frame.h"
#include "app/frame/com_doc.h"
#include "app/frame/main_toolbar.h"
#include "app/main_app.h"
#include "app/main_frame.h"
#include "app/startup/edition.h"
#include "config_fixture.h"
#include "platform/eventloop.h"
#include "platform/resources.h"
#include "res/program_resources.h"
#include "res/toolbar_art.h"
#include "support/testutil.h"

namespace {

// The smallest view that CreateChild can make from a runtime class; the frame tests need no view
// behaviour.
class PlainTestView : public plat::View {
    PLAT_DECLARE_DYNCREATE(PlainTestView)
};
PLAT_IMPLEMENT_DYNCREATE(PlainTestView, plat::View)

class ChildFrameTest : public cfgtest::ConfigTest {
protected:
    // The base fixture comes first, then the resources and the zeroed mode globals, and only then
    // the main frame. Tests change the globals before they open a child, so each starts from the
    // standard mode.
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        RegisterProgramResources();
        g_CustomMenu = 0;
        g_FrameBorderStyle = 0;
        g_Edition.wideScreen = 0;
        g_HasDS = 0;
        frame = std::make_unique<plat::MdiFrameWnd>();
        ASSERT_TRUE(frame->CreateFrame("测试", WS_OVERLAPPEDWINDOW | WS_VISIBLE, plat::Rect{0, 0, 800, 600}));
    }
    // Windows go before the base fixture is taken down, and the globals are zeroed again because
    // they outlive the test.
    void TearDown() override {
        frame->DestroyWindow();
        frame.reset();
        g_CustomMenu = 0;
        g_FrameBorderStyle = 0;
        g_Edition.wideScreen = 0;
        g_HasDS = 0;
        cfgtest::ConfigTest::TearDown();
    }
    // Yields null when the created frame is not a CChildFrame, so callers check the result before
    // using it.
    CChildFrame* Open(const plat::RuntimeClass* frameClass = CChildFrame::StaticClass()) {
        return dynamic_cast<CChildFrame*>(frame->CreateChild(PlainTestView::StaticClass(), "Grid", frameClass));
    }
    // Reads by position, since popup entries have no command id to look them up by.
    static std::vector<std::string> Titles(const plat::Menu& m) {
        std::vector<std::string> t;
        for (int i = 0; i < m.GetMenuItemCount(); ++i) t.push_back(m.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        return t;
    }

    std::unique_ptr<plat::MdiFrameWnd> frame;
};

TEST_F(ChildFrameTest, TheFirstFrameCannotCloseAndNoFrameMinimisesOrRestores) {
    CChildFrame* first = Open();
    ASSERT_NE(first, nullptr);
    CChildFrame* second = Open();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetWindowText(), "") << "no document name in the caption";
    EXPECT_EQ(first->GetStyle() & WS_SYSMENU, 0u);
    // The handles are kept because the frame object may no longer be usable once its window has
    // closed.
    const HWND h1 = first->hwnd(), h2 = second->hwnd();
    for (UINT sc : {SC_MINIMIZE, SC_RESTORE}) {
        // Both commands must leave the child maximised: restoring is refused just as minimising
        // is.
        second->SendMessage(WM_SYSCOMMAND, sc, 0);
        EXPECT_TRUE(second->IsZoomed()) << sc;
        EXPECT_FALSE(second->IsIconic()) << sc;
    }
    first->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    // Pumping lets a posted close take effect before the window is checked; without it, a
    // surviving window would prove little.
    plat::EventLoop::Get().PumpMessages();
    EXPECT_TRUE(plat::IsWindow(h1)) << "the start-up frame's close box does nothing";
    second->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_FALSE(plat::IsWindow(h2)) << "other frames close";
}

// Each case compares the whole title row, so a menu that is missing, extra or misplaced fails
// there even though the popup checks below would pass over it.
TEST_F(ChildFrameTest, TheMenuBarTakesTheDepthTheExtendedMarketAndTheWebPageMenus) {
    const std::vector<ChromeWebPage> list1 = {{"首页", "http://a.example"}, {"", ""}, {"行情", "https://b.example"}};
    const std::vector<ChromeWebPage> list2 = {{"网站甲", "http://c.example"}};
    struct Case {
        const char* name;
        int hasDS;
        bool l1, l2;
        std::vector<std::string> titles;
    };
    const std::string d = " 深度 ";
    // The plain bar has six entries, with help at index 5. The extended market goes in at 5 and
    // pushes help on; the first list then takes 6, or 5 without that market. The second list takes
    // 7 in the full case and 6 without the market, even when the first list is absent, which puts
    // it behind help.
    const Case cases[] = {
        {"nothing but depth", 0, false, false, {"系统(&S)", "功能(&F)", d, "资讯(&I)", "工具(&T)", "帮助(&H)"}},
        {"extended market at 5", 1, false, false,
         {"系统(&S)", "功能(&F)", d, "资讯(&I)", "工具(&T)", "扩展市场", "帮助(&H)"}},
        {"all", 1, true, true,
         {"系统(&S)", "功能(&F)", d, "资讯(&I)", "工具(&T)", "扩展市场", "券商网", "网站", "帮助(&H)"}},
        {"first list moves up", 0, true, false, {"系统(&S)", "功能(&F)", d, "资讯(&I)", "工具(&T)", "券商网", "帮助(&H)"}},
        {"second list one place on", 0, false, true,
         {"系统(&S)", "功能(&F)", d, "资讯(&I)", "工具(&T)", "帮助(&H)", "网站"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_HasDS = c.hasDS;
        // The settings are shared, so every case writes both titles and both page lists; otherwise
        // pages of the previous case would remain.
        ChromeSettings& s = GetChromeSettings();
        s.webTitle[0] = c.l1 ? "券商网" : "";
        s.webPages[0] = c.l1 ? list1 : std::vector<ChromeWebPage>{};
        s.webTitle[1] = c.l2 ? "网站" : "";
        s.webPages[1] = c.l2 ? list2 : std::vector<ChromeWebPage>{};
        // The bar is built from the settings in force when the child opens, so this comes after
        // them. Children of earlier cases stay open, and the new one must be the active one.
        CChildFrame* f = Open();
        ASSERT_NE(f, nullptr);
        const plat::Menu& bar = f->ChildMenuBar();
        EXPECT_EQ(Titles(bar), c.titles);
        EXPECT_EQ(frame->GetMenu(), &f->ChildMenuBar()) << "the main frame shows the active frame's bar";
        ASSERT_NE(bar.GetSubMenu(2), nullptr) << "the depth menu is a popup";
        for (int i = 0; i < bar.GetMenuItemCount(); ++i) {
            const plat::Menu* sub = bar.GetSubMenu(i);
            // Entries without a popup have nothing further to check.
            if (!sub) continue;
            const std::string title = bar.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
            if (title == "券商网") {
                ASSERT_EQ(sub->GetMenuItemCount(), 3);
                // Ids are a base plus the index in the page list, 34201 for the first list and
                // 34241 for the second. A separator still uses up its index, so the third page has
                // 34203, not 34202.
                EXPECT_EQ(sub->GetMenuItemID(0), 34201u);
                EXPECT_EQ(sub->GetMenuString(0, MF_BYPOSITION), "首页");
                EXPECT_EQ(sub->GetMenuItemID(1), 0u) << "an entry without address is a separator";
                EXPECT_EQ(sub->GetMenuItemID(2), 34203u);
            } else if (title == "网站") {
                ASSERT_EQ(sub->GetMenuItemCount(), 1);
                EXPECT_EQ(sub->GetMenuItemID(0), 34241u);
            }
        }
    }
}

// dx and dy are the client size minus the window size, so positive values mean the client area
// reaches beyond the window rectangle.
TEST_F(ChildFrameTest, TheCustomMenuModeDropsTheMenuBarAndWidensTheClientArea) {
    struct Case {
        int customMenu, borderStyle, wide;
        int dx, dy;
    };
    // In custom mode the width always grows by 4 here. The height grows by 4 for border styles 1
    // and 4, by 1 for style 0 on a wide screen, and not at all for style 2 or for style 0 without
    // it.
    const Case cases[] = {
        {0, 1, 1, 0, 0},  // standard mode: the frame's own client area
        {1, 0, 0, 4, 0}, {1, 1, 0, 4, 4}, {1, 4, 1, 4, 4}, {1, 2, 0, 4, 0}, {1, 0, 1, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.customMenu << c.borderStyle << c.wide);
        g_CustomMenu = c.customMenu;
        g_FrameBorderStyle = c.borderStyle;
        g_Edition.wideScreen = c.wide;
        // Gives the main window a menu bar first, so that its removal by the child can be seen.
        plat::Menu main;
        main.CreateMenu();
        main.AppendMenu(MF_STRING, 1, "x");
        frame->SetMenu(&main);
        CChildFrame* f = Open();
        ASSERT_NE(f, nullptr);
        // The second pass measures after the frame was resized and must find the same differences:
        // the widening may not add up from one size calculation to the next.
        for (int pass = 0; pass < 2; ++pass) {
            const plat::Rect w = f->GetWindowRect(), cl = f->GetClientRect();
            EXPECT_EQ(cl.Width() - w.Width(), c.dx) << pass;
            EXPECT_EQ(cl.Height() - w.Height(), c.dy) << pass;
            frame->MoveWindow(plat::Rect{0, 0, 900, 700});  // the children follow the frame's size
        }
        if (c.customMenu) {
            EXPECT_EQ(frame->GetMenu(), nullptr) << "the main window's menu bar is removed";
            EXPECT_EQ(f->ChildMenuBar().GetMenuItemCount(), 0);
        }
        f->DestroyWindow();
        // The menu is a local of this iteration, so the frame must let go of it before it is
        // destroyed.
        frame->SetMenu(nullptr);
    }
}

TEST_F(ChildFrameTest, AFixedChildAreaIsTheMaximisedAndLargestTrackingSize) {
    CChildFrame* f = Open();
    ASSERT_NE(f, nullptr);
    // Once a fixed area is set, the child reports it in place of sizes taken from the frame.
    frame->GetMdiClient()->SetChildAreaSize(plat::Size{640, 480});
    plat::MinMaxInfo info;
    // The message carries the structure's address in its last parameter, and the handler writes
    // the result into it.
    f->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.maxSize.x, 640);
    EXPECT_EQ(info.maxSize.y, 480);
    EXPECT_EQ(info.maxTrackSize.x, 640);
    EXPECT_EQ(info.maxTrackSize.y, 480);
}

TEST_F(ChildFrameTest, TheOutBarFrameClosesAsAPlainFrameAndIgnoresItsLinks) {
    // Takes the role of the first frame, which refuses to close; otherwise the frame under test
    // would be that one.
    Open();
    auto* f = dynamic_cast<CChildFrame_OutBar*>(Open(CChildFrame_OutBar::StaticClass()));
    ASSERT_NE(f, nullptr);
    const HWND h = f->hwnd();
    // The arguments are arbitrary, as the handler only has to leave the window standing.
    f->OnOutBarUrl(1, 2, 3);
    EXPECT_TRUE(plat::IsWindow(h));
    f->SendMessage(WM_CLOSE);
    plat::EventLoop::Get().PumpMessages();
    EXPECT_FALSE(plat::IsWindow(h));
}

// Every template shares one document class, and only MultiPy has a frame class of its own.
TEST_F(ChildFrameTest, OneDocumentClassServesEveryTemplateAndHoldsNothing) {
    DocTemplateList list;
    RegisterDocTemplates(list);
    ASSERT_EQ(list.Count(), 25);
    for (int i = 0; i < list.Count(); ++i) {
        const DocTemplate& t = list.At(i);
        SCOPED_TRACE(t.docName);
        EXPECT_EQ(t.docClass, CComDoc::StaticClass());
        EXPECT_EQ(t.frameClass, t.docName == "MultiPy" ? CChildFrame_OutBar::StaticClass() : CChildFrame::StaticClass());
    }
    // CreateObject returns a raw pointer, so the caller takes ownership here.
    std::unique_ptr<plat::Object> o(CComDoc::StaticClass()->CreateObject());
    auto* doc = dynamic_cast<CComDoc*>(o.get());
    ASSERT_NE(doc, nullptr);
    // Set beforehand so that the clearing done by OnNewDocument shows.
    doc->SetModifiedFlag(true);
    EXPECT_EQ(doc->OnNewDocument(), 1);
    EXPECT_FALSE(doc->IsModified());
    std::vector<std::uint8_t> archive;
    // Both directions run on the same buffer, which must still be empty afterwards.
    doc->Serialize(archive, true);
    doc->Serialize(archive, false);
    EXPECT_TRUE(archive.empty()) << "nothing stored";
    CChildFrame* f = Open();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->AttachDocument(list.Find("Grid")->docClass));
    EXPECT_NE(f->GetDocument(), nullptr);
}

// ---- The main toolbar --------------------------------------------------------------

void Le16(std::vector<std::uint8_t>& v, unsigned x) {
    // Low byte first, as BMP requires; the casts drop any higher bits.
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
// The low half goes first, which gives four little-endian bytes.
void Le32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    Le16(v, x & 0xFFFF);
    Le16(v, x >> 16);
}

// A 24-bit BMP written by hand: `rows` top row first; bottomUp stores the rows
// from the bottom (positive height), else from the top (negative height).
std::vector<std::uint8_t> HandMadeBmp(const std::vector<std::vector<COLORREF>>& rows, bool bottomUp) {
    const int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored as 16.
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    std::vector<std::uint8_t> v = {'B', 'M'};
    // Pixel data starts at 54, after a 14-byte file header and a 40-byte info header, so the file
    // size is 54 plus all rows.
    Le32(v, 54 + stride * h);
    Le32(v, 0);
    Le32(v, 54);
    Le32(v, 40);
    Le32(v, static_cast<std::uint32_t>(w));
    // A negative height marks top-down storage; the cast keeps its two's complement bits.
    Le32(v, static_cast<std::uint32_t>(bottomUp ? h : -h));
    Le16(v, 1);
    Le16(v, 24);
    Le32(v, 0);
    Le32(v, stride * h);
    Le32(v, 0);
    Le32(v, 0);
    Le32(v, 0);
    Le32(v, 0);
    for (int k = 0; k < h; ++k) {
        // With two rows stored bottom-up, k = 0 picks row 1, the bottom one.
        const auto& row = rows[static_cast<std::size_t>(bottomUp ? h - 1 - k : k)];
        std::uint32_t n = 0;
        for (COLORREF c : row) {
            // 24-bit pixels are stored blue, green, red.
            v.push_back(GetBValue(c));
            v.push_back(GetGValue(c));
            v.push_back(GetRValue(c));
            n += 3;
        }
        for (; n < stride; ++n) v.push_back(0);
    }
    return v;
}

// The two corner colours differ, so a test can tell which row supplied the transparent colour; ink
// fills the rest.
constexpr COLORREF kTop = RGB(10, 20, 30), kBottom = RGB(200, 100, 50), kInk = RGB(0, 0, 255);

// width x 2: the top row kTop then ink, the bottom row kBottom then ink.
std::vector<std::uint8_t> Strip(int width, bool bottomUp) {
    // The width must be at least 17, because pixel 16 of the top row is written below.
    std::vector<COLORREF> top(static_cast<std::size_t>(width), kInk), bottom(static_cast<std::size_t>(width), kInk);
    top[0] = kTop;
    bottom[0] = kBottom;
    top[16] = kBottom;  // a pixel of the second image in the bottom-left colour
    return HandMadeBmp({top, bottom}, bottomUp);
}

class MainToolBarTest : public ChildFrameTest {
protected:
    void SetUp() override {
        ChildFrameTest::SetUp();
        // The toolbar is a child of the frame, so the base set-up has to run first.
        ASSERT_TRUE(bar.CreateEx(frame.get(), TBSTYLE_FLAT));
    }
    void TearDown() override {
        // Registered resources outlive a test, so all three ids are removed, whether or not this
        // test used them. The bar then goes before its parent frame.
        for (unsigned id : {900u, 901u, 902u}) plat::UnregisterResource(plat::RT_BITMAP, plat::ResId(id));
        bar.DestroyWindow();
        ChildFrameTest::TearDown();
    }
    MainToolBar bar;
};

// The image count is the whole number of 16-pixel pieces: 480 gives 30, and 488 gives 30 with 8
// pixels left over. The first stored pixel is the bottom-left one in a bottom-up bitmap and the
// top-left one in a top-down bitmap.
TEST_F(MainToolBarTest, ImagesAreCutFromTheBitmapWithItsFirstStoredPixelTransparent) {
    struct Case {
        const char* name;
        int width;
        bool bottomUp;
        int count;
        COLORREF transparent;
    };
    const Case cases[] = {
        {"480 wide, bottom-up", 480, true, 30, kBottom},
        {"top-down", 480, false, 30, kTop},
        {"a partial last image is dropped", 488, true, 30, kBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share id 900, so each registration has to take the place of the previous one.
        plat::RegisterResource(plat::RT_BITMAP, plat::ResId(900u), Strip(c.width, c.bottomUp));
        ASSERT_EQ(bar.SetImageLists(16, 900), 1);
        const plat::ImageList& list = bar.GetImageList();
        EXPECT_EQ(list.GetImageCount(), c.count);
        EXPECT_EQ(list.GetImageSize().cx, 16);
        EXPECT_EQ(list.GetImageSize().cy, 2);
        const plat::Bitmap* first = list.Image(0);
        ASSERT_NE(first, nullptr);
        // The pixel of the transparent colour is clear, the other corner opaque.
        const int clearY = c.transparent == kBottom ? 1 : 0;
        EXPECT_EQ(first->GetAlpha(0, clearY), 0);
        EXPECT_EQ(first->GetAlpha(0, 1 - clearY), 255);
        EXPECT_EQ(first->GetAlpha(5, 0), 255) << "ink stays";
        // Pixel 16 of the strip is column 0 of image 1 and has the colour kBottom. It turns clear
        // only when that is the colour chosen for the whole strip; a colour picked for each image
        // would be ink here.
        EXPECT_EQ(list.Image(1)->GetAlpha(0, 0), c.transparent == kBottom ? 0 : 255) << "one colour for every image";
        EXPECT_TRUE(bar.GetHotImageList().IsNull()) << "only the normal bitmap given";
        EXPECT_TRUE(bar.GetDisabledImageList().IsNull());
    }
}

// Lists are loaded in the order normal, hot, disabled, and the first missing bitmap ends the call
// with 0 while lists already set stay.
TEST_F(MainToolBarTest, AMissingBitmapFailsAtItsListAndLeavesTheOthers) {
    plat::RegisterResource(plat::RT_BITMAP, plat::ResId(900u), Strip(480, true));
    // 160 pixels make 10 images, which tells this list apart from the normal one with 30.
    plat::RegisterResource(plat::RT_BITMAP, plat::ResId(902u), Strip(160, true));
    EXPECT_EQ(bar.SetImageLists(16, 901), 0) << "no normal bitmap";
    EXPECT_TRUE(bar.GetImageList().IsNull());
    // 902 is registered, so an empty disabled list shows that loading stopped at 901.
    EXPECT_EQ(bar.SetImageLists(16, 900, 901, 902), 0) << "the hot bitmap is missing";
    EXPECT_EQ(bar.GetImageList().GetImageCount(), 30) << "the normal list was set first";
    EXPECT_TRUE(bar.GetHotImageList().IsNull());
    EXPECT_TRUE(bar.GetDisabledImageList().IsNull()) << "nothing after the failure";
    // An id of 0 means the list is not wanted, which is no failure, so loading goes on to the
    // disabled bitmap.
    EXPECT_EQ(bar.SetImageLists(16, 900, 0, 902), 1) << "hot id 0 is not asked for";
    EXPECT_TRUE(bar.GetHotImageList().IsNull());
    EXPECT_EQ(bar.GetDisabledImageList().GetImageCount(), 10);
    // 480 pixels hold no complete image of 500, and a list without images counts as a failure.
    EXPECT_EQ(bar.SetImageLists(500, 900), 0) << "narrower than one image";
}

TEST_F(ChildFrameTest, TheShellsToolbarShowsToolbar128WithItsImages) {
    CMainFrame main;
    ASSERT_TRUE(main.Create("穹岱汐集成版证券分析交易系统V5.81", false));
    main.ShowWindow(SW_SHOW);
    MainToolBar& tb = main.ToolBar();
    std::vector<UINT> ids;
    for (int i = 0; i < tb.GetCount(); ++i) ids.push_back(tb.GetItemID(i));
    // The comparison covers the order of the buttons as well as their ids.
    EXPECT_EQ(ids, MainToolbarButtons());
    EXPECT_EQ(tb.GetImageList().GetImageCount(), 56) << "the images of every button the toolbar can switch to";
    EXPECT_EQ(tb.GetHotImageList().GetImageCount(), 56);
    // Pending messages are handled before the refresh, so the picture shows the settled window.
    plat::EventLoop::Get().PumpMessages();
    main.RefreshScreen();
    const plat::Bitmap shot = main.ScreenImage();
    // Saved for looking at by eye; the checks below use the bitmap in memory.
    shot.SavePng((qtest::ArtifactDir() / "main_frame_toolbar.png").string());
    // Button 0, 最近定制版面: a white sheet inside an ink frame; the magenta background never shows.
    plat::Rect r;
    ASSERT_TRUE(tb.GetItemRect(0, &r));
    plat::Rect onFrame = r;
    tb.ClientToScreen(onFrame);
    const plat::Rect w = main.GetWindowRect();
    // The picture's origin is the window's top-left corner, so screen coordinates are shifted by
    // the window's position.
    onFrame = plat::Rect{onFrame.left - w.left, onFrame.top - w.top, onFrame.right - w.left, onFrame.bottom - w.top};
    const plat::Size img = tb.GetImageList().GetImageSize();
    // Finds the image's corner on the assumption that it is centred in the button; an odd
    // remainder is rounded down.
    const int ox = onFrame.left + (onFrame.Width() - img.cx) / 2, oy = onFrame.top + (onFrame.Height() - img.cy) / 2;
    EXPECT_EQ(shot.GetPixel(ox + 5, oy + 2), RGB(255, 255, 255));
    // The whole button area is searched, not just the image, and the assertion stops at the first
    // background pixel instead of reporting each one.
    for (int y = 0; y < onFrame.Height(); ++y)
        for (int x = 0; x < onFrame.Width(); ++x)
            ASSERT_NE(shot.GetPixel(onFrame.left + x, onFrame.top + y), kToolbarArtBackground) << x << "," << y;
    main.DestroyWindow();
}

}  // namespace
