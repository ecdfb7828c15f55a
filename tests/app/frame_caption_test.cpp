// The frame's drawn caption (pixels offscreen), its input by synthetic
// non-client mouse messages, and the caption menus of UM_CAPTION_MENU.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/main_app.h"
#include "chrome_fixture.h"
#include "controls/caption_bar.h"
#include "core/frame_messages.h"
#include "core/user_options.h"
#include "info/internal_url.h"
#include "modules/trade_launch.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/process.h"
#include "platform/sysmetrics.h"
#include "res/window_buttons.h"

using namespace chrometest;

namespace {

// The caption writes the brand in red and the page text in blue, which lets ColumnsOf tell the two
// apart by exact colour.
constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// Measures with its own DC, without a frame. The font has to be the one the caption draws with,
// since the tests work out text positions from these widths.
int TextWidth(const std::string& text) {
    plat::Dc dc;
    plat::Font f;
    f.CreateFont(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    dc.SelectObject(&f);
    return dc.GetTextExtent(text).cx;
}

// Asks every 20 ms and once more at the end, so a condition met during the last sleep still
// counts. It pumps no messages, so it suits waiting for other processes but not for posted
// messages.
bool WaitFor(const std::function<bool()>& done, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class CaptionTest : public ChromeTest {
protected:
    void SetUp() override {
        ChromeTest::SetUp();
        g_AppTitle = "穹岱汐";
    }
    // The frame (without the system caption, so that its menu row is the top row).
    void Open(int width = 800) {
        MakeFrame();
        ASSERT_EQ(frame->GetStyle() & WS_CAPTION, 0u) << "removed at the first size query";
        frame->ShowWindow(SW_SHOW);
        // Placed at the screen origin, so that window and screen coordinates are the same; NcMouse
        // depends on this.
        frame->MoveWindow(plat::Rect{0, 0, width, 560});
        Paint();
    }
    // Handles what is queued first, such as size changes, then sends the non-client paint. A sent
    // message has been handled on return, so the pixels can be read at once.
    void Paint() {
        plat::EventLoop::Get().PumpMessages();
        frame->SendMessage(WM_NCPAINT, 1, 0);
    }
    // L, T and W as the caption computes them from the menu bar's last item.
    struct Row {
        int L, T, W;
    };
    // Turns the last menu item's rectangle from client to screen to window coordinates. L leaves a
    // gap of 3, and W leaves 55 for the window buttons: if the item ends at 300 in a frame 800
    // wide, L is 303 and W is 442.
    Row Expected() {
        plat::MenuBar* mb = frame->GetMenuBar();
        plat::Rect last = mb->ItemRect(frame->GetMenu()->GetMenuItemCount() - 1);
        mb->ClientToScreen(last);
        const plat::Rect wr = frame->GetWindowRect();
        const int L = last.right - wr.left + 3;
        return Row{L, last.top - wr.top, wr.Width() - L - 55};
    }
    // Columns of the caption row (window coordinates) that hold the colour.
    std::vector<int> ColumnsOf(COLORREF c, const Row& r) {
        // Goes from left to right and adds a column once, at its first matching pixel, so front()
        // and back() are the left and right edges of the drawn text. Blended edge pixels do not
        // match.
        std::vector<int> xs;
        for (int x = r.L; x < r.L + r.W; ++x)
            for (int y = r.T; y < r.T + 19; ++y)
                if (frame->BackingPixel(x, y) == c) {
                    xs.push_back(x);
                    break;
                }
        return xs;
    }
    // The message carries screen coordinates while the tests pass window coordinates. The two
    // agree because the frame stands at 0, 0.
    void NcMouse(UINT msg, int x, int y) { frame->SendMessage(msg, HTMENU, MAKELPARAM(x, y)); }
    // A child frame whose text names the page.
    void ShowPage(const std::string& childText) {
        DocTemplateList templates;
        RegisterDocTemplates(templates);
        plat::MdiChildWnd* child = frame->OpenDocument(templates, "Grid");
        ASSERT_NE(child, nullptr);
        child->SetWindowText(childText);
        // Makes the current view count as valid without setting up a real one.
        GetViewServices().isCurrentViewValid = [] { return 1; };
    }
};

TEST_F(CaptionTest, BrandAndPageCentredLeftOfTheWindowButtons) {
    Open();
    // The page text is what follows the hyphen. The two spaces before it and the one behind it
    // come out as a single leading space.
    ShowPage("行情报价 -  分析图 ");
    Paint();
    const Row r = Expected();
    ASSERT_LE(r.T, 15);
    ASSERT_GT(r.W, 0);
    EXPECT_EQ(frame->Caption().CaptionDrawn(), 1);
    EXPECT_EQ(frame->Caption().TitleRect(), (plat::Rect{r.L, r.T, r.L + r.W, r.T + 19}))
        << "without frame buttons it runs to L + W";
    EXPECT_EQ(frame->Caption().PageText(), " 分析图");
    EXPECT_EQ(frame->Caption().CaptionText(), "穹岱汐 分析图");
    const int w1 = TextWidth("澈岫霖棠决策版"), w2 = TextWidth(" 分析图");
    // Both texts are centred as one run in W - 2 pixels. With W = 442 and widths of 98 and 49, the
    // run starts at L + (440 - 147) / 2 = L + 146.
    const int x0 = r.W - 2;
    const int x = r.L + (x0 - w1 - w2) / 2;
    const std::vector<int> red = ColumnsOf(kRed, r), blue = ColumnsOf(kBlue, r);
    ASSERT_FALSE(red.empty());
    ASSERT_FALSE(blue.empty());
    // Ink need not fill the measured width of a text, so the edges are checked as bounds; the
    // check within 4 pixels of x below fixes the start.
    EXPECT_GE(red.front(), x);
    EXPECT_LT(red.back(), x + w1);
    EXPECT_GE(blue.front(), x + w1);
    EXPECT_LT(blue.back(), x + w1 + w2);
    EXPECT_LT(red.front(), x + 4) << "the brand starts at the computed x";
    EXPECT_EQ(frame->BackingPixel(r.L + 1, r.T + 10), plat::GetSysColor(COLOR_BTNFACE));
    // Minimise, maximise and close at width - 55, - 38, - 21, one row below T.
    const int w = frame->GetWindowRect().Width();
    // The three buttons are 17 pixels apart. Each probe adds an offset inside the bitmap, where
    // face and glyph colours tell which bitmap was drawn.
    EXPECT_EQ(frame->Caption().MinButtonX(), w - 55);
    EXPECT_EQ(frame->BackingPixel(w - 55 + 13, r.T + 1 + 3), kWindowButtonFace);
    EXPECT_EQ(frame->BackingPixel(w - 38 + 3, r.T + 1 + 3), kWindowButtonGlyph) << "the maximise bitmap";
    EXPECT_EQ(frame->BackingPixel(w - 21 + 13, r.T + 1 + 3), kWindowButtonCloseFace);
    // On the screen too: the menu bar leaves the row right of its items to the caption.
    frame->RefreshScreen();
    EXPECT_EQ(frame->ScreenPixel(w - 21 + 13, r.T + 1 + 3), kWindowButtonCloseFace);
    bool redOnScreen = false;
    for (int y = r.T; y < r.T + 19; ++y) redOnScreen = redOnScreen || frame->ScreenPixel(red.front(), y) == kRed;
    EXPECT_TRUE(redOnScreen);
    frame->ScreenImage().SavePng((qtest::ArtifactDir() / "frame_caption.png").string());

    // While the pages play, the page text says so.
    frame->Caption().SetLayoutPlaying(true);
    Paint();
    EXPECT_EQ(frame->Caption().PageText(), " 版面播放中..");
    const int w3 = TextWidth(" 版面播放中..");
    const int xp = r.L + (x0 - w1 - w3) / 2;
    const std::vector<int> playing = ColumnsOf(kBlue, r);
    ASSERT_FALSE(playing.empty());
    EXPECT_GE(playing.front(), xp + w1);
    EXPECT_LT(playing.back(), xp + w1 + w3);
    EXPECT_GT(playing.back(), blue.back()) << "a longer page text than before";
    frame->Caption().SetLayoutPlaying(false);

    // Maximised: the restore bitmap.
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Paint();
    // The buttons follow the right edge, so width and row are measured again after maximising.
    const int wz = frame->GetWindowRect().Width();
    const Row rz = Expected();
    EXPECT_EQ(frame->BackingPixel(wz - 38 + 3, rz.T + 1 + 3), kWindowButtonFace) << "restore: its front window starts lower";
    EXPECT_EQ(frame->BackingPixel(wz - 38 + 6, rz.T + 1 + 3), kWindowButtonGlyph);
}

TEST_F(CaptionTest, RoomAndRowDecideWhetherAnythingIsDrawn) {
    struct Case {
        const char* what;
        bool keepSystemCaption;
        // With the window at L + 55, W is L + 55 - L - 55 = 0 and nothing is drawn; one pixel more
        // gives W = 1, the smallest width that counts.
        int widthOverL;  // window width = L + this (0: 800)
        std::string page;
        // Drawn and texts are separate results: when the texts do not fit, the caption still
        // counts as drawn but neither text appears.
        int drawn;
        bool texts;
    };
    const Case cases[] = {
        {"room", false, 0, "a-短", 1, true},
        {"texts too wide: neither", false, 0, "a-" + std::string(60, 'W'), 1, false},
        {"W = 0", false, 55, "a-短", 0, false},
        {"W = 1", false, 56, "a-短", 1, false},
        {"menu bar below the system caption (T > 15)", true, 0, "a-短", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeFrame();
        // Putting the system caption back moves the menu bar down by its height, which takes T
        // past 15.
        if (c.keepSystemCaption) frame->ModifyStyle(0, WS_CAPTION, SWP_FRAMECHANGED);
        frame->ShowWindow(SW_SHOW);
        frame->MoveWindow(plat::Rect{0, 0, 800, 560});
        ShowPage(c.page);
        Paint();
        // L depends on the width of the menu texts, so it is measured in a first layout at 800 and
        // the narrow width is set from it.
        if (c.widthOverL) {
            const Row r = Expected();
            frame->MoveWindow(plat::Rect{0, 0, r.L + c.widthOverL, 560});
            Paint();
        }
        const Row r = Expected();
        EXPECT_EQ(frame->Caption().CaptionDrawn(), c.drawn);
        if (c.drawn) {
            // Brand and page text appear together or not at all, so both colours have to agree
            // with the case.
            EXPECT_EQ(ColumnsOf(kRed, r).empty(), !c.texts);
            EXPECT_EQ(ColumnsOf(kBlue, r).empty(), !c.texts);
        } else {
            // Clicks in the menu row get only the default handling.
            const int w = frame->GetWindowRect().Width();
            // With this set, a posted WM_CLOSE would destroy the window without a question, so a
            // click wrongly taken by the close button would fail the IsWindow check after the
            // pump.
            g_QuietClose = 1;
            NcMouse(WM_NCLBUTTONDOWN, w - 21 + 8, r.T + 8);
            NcMouse(WM_NCLBUTTONUP, w - 21 + 8, r.T + 8);
            plat::EventLoop::Get().PumpMessages();
            EXPECT_TRUE(frame->IsWindow());
            EXPECT_FALSE(frame->Caption().Pressed(FrameCaption::kClose));
            g_QuietClose = 0;
        }
        // Each case builds its own frame, and the list of open views is emptied so that the page
        // of this case does not reach the next one.
        frame->DestroyWindow();
        frame.reset();
        g_OpenViews.Reset();
    }
}

TEST_F(CaptionTest, FrameButtonsStandLeftOfTheWindowButtons) {
    // Set before Open, so that the first paint already lays the buttons out.
    g_FrameButtonCount = 2;
    g_FrameButtons[0] = FrameButton{"交易", 5, 33029, ""};
    g_FrameButtons[1] = FrameButton{"资讯", 5, 605, ""};
    Open();
    const Row r = Expected();
    // Each button takes 60 pixels from the right end of the title: with W = 442, two of them start
    // at L + 320.
    const int x0 = r.W - 60 * 2 - 2;
    EXPECT_EQ(frame->Caption().FrameButtonX(), r.L + x0);
    EXPECT_EQ(frame->Caption().TitleRect().right, r.L + x0) << "the title ends where the buttons begin";
    const int bx = r.L + x0;
    EXPECT_EQ(frame->BackingPixel(bx, r.T + 9), RGB(0, 45, 45)) << "the outline";
    EXPECT_EQ(frame->BackingPixel(bx + 60, r.T + 9), RGB(0, 45, 45));
    EXPECT_EQ(frame->BackingPixel(bx + 3, r.T + 15), plat::GetSysColor(COLOR_BTNFACE));
    // A press redraws the button gold; moving off redraws it released and clears the selection.
    NcMouse(WM_NCLBUTTONDOWN, bx + 60 + 20, r.T + 8);
    EXPECT_EQ(frame->Caption().SelectedButton(), 1);
    EXPECT_EQ(frame->BackingPixel(bx + 60 + 3, r.T + 15), RGB(244, 199, 94));
    NcMouse(WM_NCMOUSEMOVE, bx - 20, r.T + 8);
    EXPECT_EQ(frame->Caption().SelectedButton(), -1);
    EXPECT_EQ(frame->BackingPixel(bx + 60 + 3, r.T + 15), plat::GetSysColor(COLOR_BTNFACE));
    // A button of another kind posts its command.
    int commands = 0;
    frame->OnCommandId(605, [&] { ++commands; });
    // The press is repeated because moving off has cleared the selection, and the command belongs
    // to a press followed by a release.
    NcMouse(WM_NCLBUTTONDOWN, bx + 60 + 20, r.T + 8);
    NcMouse(WM_NCLBUTTONUP, bx + 60 + 20, r.T + 8);
    EXPECT_EQ(commands, 0) << "posted";
    plat::EventLoop::Get().PumpMessages();
    EXPECT_EQ(commands, 1);
    frame->ScreenImage().SavePng((qtest::ArtifactDir() / "frame_caption_buttons.png").string());
}

TEST_F(CaptionTest, WindowButtonsPressAndActOnRelease) {
    Open();
    const Row r = Expected();
    const int mx = frame->Caption().MinButtonX();
    // Moving off a pressed button redraws it normal and clears the flags.
    NcMouse(WM_NCLBUTTONDOWN, mx + 17 + 8, r.T + 8);
    EXPECT_TRUE(frame->Caption().Pressed(FrameCaption::kMaximize));
    EXPECT_EQ(frame->BackingPixel(mx + 17 + 13, r.T + 1 + 3), kWindowButtonFacePressed);
    NcMouse(WM_NCMOUSEMOVE, mx - 30, r.T + 8);
    EXPECT_FALSE(frame->Caption().Pressed(FrameCaption::kMaximize));
    EXPECT_EQ(frame->BackingPixel(mx + 17 + 13, r.T + 1 + 3), kWindowButtonFace);
    // Moving within the button keeps it pressed.
    NcMouse(WM_NCLBUTTONDOWN, mx + 8, r.T + 8);
    NcMouse(WM_NCMOUSEMOVE, mx + 10, r.T + 10);
    EXPECT_TRUE(frame->Caption().Pressed(FrameCaption::kMinimize));
    // Pressed on minimise, released over close: the close acts.
    g_QuietClose = 1;
    // The handle is kept because the closed window has to be checked for after it is gone.
    const HWND h = frame->hwnd();
    // The release acts on the button under the mouse, not on the one that was pressed.
    NcMouse(WM_NCLBUTTONUP, mx + 34 + 8, r.T + 8);
    EXPECT_TRUE(plat::IsWindow(h)) << "WM_CLOSE is posted";
    plat::EventLoop::Get().PumpMessages();
    EXPECT_FALSE(plat::IsWindow(h));
    g_QuietClose = 0;
}

TEST_F(CaptionTest, MinimiseAndMaximiseRunTheFrameCommands) {
    Open();
    const Row r = Expected();
    const int mx = frame->Caption().MinButtonX();
    std::vector<UINT> ran;
    frame->OnCommandId(kCmdFrameMinimize, [&] { ran.push_back(kCmdFrameMinimize); });
    frame->OnCommandId(kCmdRestoreFromTray, [&] { ran.push_back(kCmdRestoreFromTray); });
    // No messages are pumped before the check, so both commands must run within the release
    // itself, unlike the close and the frame buttons' commands, which are posted. The maximise
    // button runs kCmdRestoreFromTray.
    NcMouse(WM_NCLBUTTONDOWN, mx + 8, r.T + 8);
    NcMouse(WM_NCLBUTTONUP, mx + 8, r.T + 8);
    NcMouse(WM_NCLBUTTONDOWN, mx + 17 + 8, r.T + 8);
    NcMouse(WM_NCLBUTTONUP, mx + 17 + 8, r.T + 8);
    EXPECT_EQ(ran, (std::vector<UINT>{kCmdFrameMinimize, kCmdRestoreFromTray}));
    EXPECT_FALSE(frame->Caption().Pressed(FrameCaption::kMinimize));
    EXPECT_FALSE(frame->Caption().Pressed(FrameCaption::kMaximize));
}

TEST_F(CaptionTest, FrameButtonsOfKindZeroOpenAddressesOrProgramsOfTheFolder) {
    InstallInternalUrlDispatch();
    InstallTradeLauncher();
    const std::string opened = app.str() + "opened.txt", ran = app.str() + "ran.txt";
    // This script serves as the desktop opener and adds a line for each address it is given, so
    // both the address and the number of calls can be checked.
    app.write("opener.sh", "#!/bin/sh\necho \"$1\" >> " + opened + "\n");
    app.write("bin/run.sh", "#!/bin/sh\necho run >> " + ran + "\n");
    // The files are written as plain data; without the execute right neither script could be
    // started.
    for (const char* f : {"opener.sh", "bin/run.sh"})
        std::filesystem::permissions(app / f, std::filesystem::perms::owner_all);
    plat::SetDesktopOpener({(app / "opener.sh").string()});
    g_FrameButtonCount = 4;
    g_FrameButtons[0] = FrameButton{"网页", 0, 0, "HTTP://127.0.0.1/a.htm"};
    g_FrameButtons[1] = FrameButton{"程序", 0, 0, "bin/run.sh"};
    g_FrameButtons[2] = FrameButton{"越界", 0, 0, "../outside.sh"};
    g_FrameButtons[3] = FrameButton{"伪址", 0, 0, "httpx:whatever"};
    // Wider than the default, since four frame buttons take 60 * 4 + 2 = 242 pixels from the
    // title.
    Open(900);
    // The started programs write their files when they get to it: none yet reads empty.
    auto read = [](const std::string& f) { return std::filesystem::exists(f) ? qtest::ReadFile(f) : std::string(); };
    const Row r = Expected();
    const int bx = frame->Caption().FrameButtonX();
    for (int i = 0; i < 4; ++i) {
        NcMouse(WM_NCLBUTTONDOWN, bx + 60 * i + 20, r.T + 8);
        NcMouse(WM_NCLBUTTONUP, bx + 60 * i + 20, r.T + 8);
    }
    EXPECT_TRUE(WaitFor([&] { return read(opened) == "HTTP://127.0.0.1/a.htm\n"; }, 20000))
        << "an address in capitals is still opened as one: " << read(opened);
    EXPECT_TRUE(WaitFor([&] { return read(ran) == "run\n"; }, 20000)) << read(ran);
    // Gives a program that should not have started time to write its line, so that the two checks
    // below are not passed merely by being early.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(read(ran), "run\n") << "nothing outside the program folder starts";
    EXPECT_EQ(read(opened), "HTTP://127.0.0.1/a.htm\n") << "the opener takes no other scheme";
    bool refused = false;
    for (const std::string& l : logs) refused = refused || l.find("outside.sh") != std::string::npos;
    EXPECT_TRUE(refused);
    // The opener is set for the whole process, and the script disappears with the temporary
    // folder, so later tests need the usual one back.
    plat::SetDesktopOpener({"xdg-open"});
}

TEST_F(CaptionTest, HitTestAndTheRightClickMenu) {
    Open();
    const Row r = Expected();
    const plat::Rect wr = frame->GetWindowRect();
    // Takes window coordinates and adds the frame's position, because WM_NCHITTEST expects screen
    // coordinates.
    auto hit = [&](int x, int y) {
        return frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(wr.left + x, wr.top + y));
    };
    EXPECT_EQ(hit(r.L + 10, r.T + 5), HTCAPTION) << "the empty part of the menu row drags the window";
    EXPECT_EQ(hit(frame->Caption().MinButtonX() + 5, r.T + 5), HTMENU);
    EXPECT_EQ(hit(r.L + 10, r.T + 40), HTCLIENT);
    ShownMenu shown;
    // Has to be armed before the click, since it records the next menu to be shown.
    RecordNextMenu(&shown);
    frame->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(r.L + 10, 10));
    ASSERT_TRUE(shown.shown);
    EXPECT_EQ(shown.items[0], (Item{kCmdRestoreFromTray, "显示主窗口"}));
    // Taken after the first menu, so an unchanged number means that the following clicks opened
    // nothing.
    const std::size_t before = plat::modal::Records().size();
    frame->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(r.L + 10, 25));
    EXPECT_EQ(plat::modal::Records().size(), before) << "below the top 20 pixels";
    g_CustomMenu = 1;
    frame->SendMessage(WM_NCRBUTTONUP, HTCAPTION, MAKELPARAM(r.L + 10, 10));
    EXPECT_EQ(plat::modal::Records().size(), before) << "not with custom menus";
    g_CustomMenu = 0;
}

TEST_F(CaptionTest, CustomMenusPaintTheBorderAndTitleTheCaptionBar) {
    for (int style : {0, 4}) {
        SCOPED_TRACE(style);
        // The border style is set before the frame is made, and each style gets a frame of its
        // own.
        g_FrameBorderStyle = style;
        MakeFrame(true);
        frame->ShowWindow(SW_SHOW);
        frame->MoveWindow(plat::Rect{0, 0, 800, 560});
        plat::EventLoop::Get().PumpMessages();
        frame->SendMessage(WM_NCPAINT, 1, 0);
        const COLORREF want = style == 4 ? RGB(110, 0, 0) : RGB(45, 45, 45);
        const plat::Rect wr = frame->GetWindowRect();
        // The border is one pixel wide once the frame has measured its own (the client grows over the rest).
        EXPECT_EQ(frame->BackingPixel(0, wr.Height() / 2), want) << "left border";
        EXPECT_EQ(frame->BackingPixel(wr.Width() / 2, 0), want) << "no default painting of the frame";
        EXPECT_EQ(frame->BackingPixel(wr.Width() - 1, wr.Height() - 1), want);
        ASSERT_NE(frame->Caption().Bar(), nullptr);
        // The title is the program's name, a space and the page text. Without a page the space
        // remains; while the pages play, their notice follows it.
        EXPECT_EQ(frame->Caption().Bar()->Title(), "穹岱汐 ");
        frame->Caption().SetLayoutPlaying(true);
        frame->SendMessage(WM_NCPAINT, 1, 0);
        EXPECT_EQ(frame->Caption().Bar()->Title(), "穹岱汐 版面播放中..");
        if (style == 4) frame->ScreenImage().SavePng((qtest::ArtifactDir() / "frame_custom_menus.png").string());
        frame->DestroyWindow();
        frame.reset();
    }
}

// Opens the frame in SetUp, so the tests below begin with a shown frame and plain menus.
class CaptionMenuTest : public CaptionTest {
protected:
    void SetUp() override {
        CaptionTest::SetUp();
        Open();
    }
    ShownMenu Show(int n) {
        ShownMenu m;
        RecordNextMenu(&m);
        frame->SendMessage(UM_CAPTION_MENU, static_cast<WPARAM>(n), MAKELPARAM(100, 100));
        // A number that opens no menu leaves the recorder waiting with the address of the local m,
        // so it is cleared before returning.
        plat::modal::Reset();
        return m;
    }
};

TEST_F(CaptionMenuTest, NothingAndTheCategories) {
    EXPECT_FALSE(Show(0).shown);
    EXPECT_FALSE(Show(38).shown) << "menu 455 has 37 sub-menus";
    EXPECT_FALSE(Show(-3).shown);
    // The menu before extended markets are set up; the sizes below are measured against it.
    const ShownMenu plain = Show(4);
    ASSERT_TRUE(plain.shown);
    EXPECT_EQ(plain.items[0], (Item{32845, "上证Ａ股\t1"}));
    for (UINT f : plain.flags) EXPECT_EQ(f & (MF_MENUBREAK | MF_MENUBARBREAK), 0u) << "one column";
    SetExtTable({31, 33});
    SetExtGroups({{{31, "香港主板"}, {33, "开放式基金"}}});
    g_HasDS = 1;
    const ShownMenu ext = Show(4);
    ASSERT_EQ(ext.items.size(), plain.items.size() + 2);
    EXPECT_EQ(ext.items.back(), (Item{9333, "开放式基金\t.633"}));
    // The column break is at the item with index size / 2, so the two added markets move it along.
    EXPECT_NE(ext.flags[ext.items.size() / 2] & MF_MENUBARBREAK, 0u) << "the second column at half";
    // The rankings take the markets only while the extended host is online.
    EXPECT_EQ(Show(6).items.size(), 12u);
    // Adds the same two markets to the 12 rankings, giving 14.
    g_ExtHostOnline = 1;
    const ShownMenu rank = Show(6);
    ASSERT_EQ(rank.items.size(), 14u);
    EXPECT_EQ(rank.items.back(), (Item{3051, "开放式基金\t833"}));
}

TEST_F(CaptionMenuTest, TheWholeMainMenuAsOnePopup) {
    struct Case {
        const char* what;
        int hasDS, screen;
        std::vector<std::string> titles;
    };
    const std::string t4 = "\t\t\t\t";
    const Case cases[] = {
        {"plain", 0, 0, {"系统(&S)" + t4, "功能(&F)" + t4, "深度" + t4 + t4, "资讯(&I)" + t4, "工具(&T)" + t4, "帮助(&H)" + t4}},
        {"extended markets at 5", 1, 0,
         {"系统(&S)" + t4, "功能(&F)" + t4, "深度" + t4 + t4, "资讯(&I)" + t4, "工具(&T)" + t4, "扩展行情" + t4,
          "帮助(&H)" + t4}},
        {"second screen: no depth, markets at 4", 1, 2,
         {"系统(&S)" + t4, "功能(&F)" + t4, "资讯(&I)" + t4, "工具(&T)" + t4, "扩展行情" + t4, "帮助(&H)" + t4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_HasDS = c.hasDS;
        GetChromeSettings().whichScreen = c.screen;
        const ShownMenu m = Show(999);
        ASSERT_TRUE(m.shown);
        std::vector<std::string> titles;
        // Leaves out the first two bytes of each title, which are not compared.
        for (const Item& i : m.items) titles.push_back(i.text.substr(2));
        EXPECT_EQ(titles, c.titles);
        if (c.hasDS) {
            // On the second screen the depth menu is missing, so the extended markets move up from
            // position 5 to 4.
            const auto& ext = m.subs[static_cast<std::size_t>(c.screen >= 2 ? 4 : 5)];
            ASSERT_GE(ext.size(), 2u);
            EXPECT_EQ(ext[0], (Item{34384, "连接扩展行情"}));
        }
    }
    GetChromeSettings().whichScreen = 0;
    // The caption menu leaves the Hong Kong items out.
    g_HasDS = 0;
    g_HKVersionOn = 1;
    const ShownMenu hk = Show(999);
    // The help menu is the last one, so its items are those of subs.back().
    for (const Item& i : hk.subs.back()) EXPECT_NE(i.id, kCmdHkItems[0]);
    // The loaded menu keeps its sub-menus: opening it again shows the same.
    EXPECT_EQ(Show(999).items.size(), hk.items.size());
}

TEST_F(CaptionMenuTest, TheFunctionMenuTakesTheUserPages) {
    pages = Pages(2, {"甲", "乙"});
    // The same menu is opened twice. Getting 13 entries both times, 11 kept and 2 pages, shows
    // that the old pages are removed before the new ones are added.
    for (int open : {0, 1}) {
        SCOPED_TRACE(open);
        g_SideTreeOpen = open;
        const ShownMenu m = Show(35);
        ASSERT_TRUE(m.shown);
        const auto& sub = m.subs[8];
        ASSERT_EQ(sub.size(), 13u) << "11 kept, two pages";
        EXPECT_EQ(sub[10], (Item{33673, "版面操作选项"}));
        EXPECT_EQ(sub[11], (Item{2100, "甲\t.001"}));
        EXPECT_EQ(sub[12], (Item{2101, "乙\t.002"}));
        bool rz = false;
        for (const Item& i : m.items) rz = rz || i.id == 629;
        // Item 629 is in the menu just when the side tree is open.
        EXPECT_EQ(rz, open == 1);
    }
    // The user pages are loaded again at each opening, so changed pages show without a restart.
    EXPECT_GE(pages.reloads, 2);
}

TEST_F(CaptionMenuTest, TheChartMenusFirstShowTheirPage) {
    std::vector<std::pair<int, int>> switched;
    // Records the page asked for and reports success, so no real view has to be switched.
    GetViewServices().switchView = [&](int kind, int code) {
        switched.emplace_back(kind, code);
        return 1;
    };
    for (int n : {14, 19, 34}) Show(n);
    EXPECT_TRUE(switched.empty()) << "only with the edition's frame-border style 1";
    g_FrameBorderStyle = 1;
    for (int n : {14, 19, 34, 13}) EXPECT_TRUE(Show(n).shown);
    // Four menus are shown but three switches are made: 14 and 34 go to page 300, 19 goes to 501,
    // and 13 needs no page of its own.
    EXPECT_EQ(switched, (std::vector<std::pair<int, int>>{{2, 300}, {2, 501}, {2, 300}}));
}

TEST_F(CaptionMenuTest, TheConnectionMenuDropsTheSwitchedOffItems) {
    const ShownMenu all = Show(37);
    ASSERT_TRUE(all.shown);
    EXPECT_EQ(all.items[0], (Item{33296, "自动升级"}));
    // Switches off a single command. The size check below shows that one item went, and the loop
    // shows that it was this one.
    GetFrameMenuSwitches().featureOn = [](UINT id) { return id != kCmdTrafficStats; };
    const ShownMenu less = Show(37);
    EXPECT_EQ(less.items.size(), all.items.size() - 1);
    for (const Item& i : less.items) EXPECT_NE(i.id, kCmdTrafficStats);
}

}  // namespace
