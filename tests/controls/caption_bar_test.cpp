// The frame's own title row on an offscreen frameless frame: menu-button layout,
// system and command buttons, popups and sliding between them, dragging, the
// terminal form, the web strip and the program targets of buttons 4 and 5.
#include "controls/caption_bar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "controls/frame_hooks.h"
#include "controls/gdi_helper.h"
#include "comm/comm_globals.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "support/testutil.h"

namespace {

// The application's main window as the chrome sees it: it records the commands.
class RecordingMain : public plat::Window {
public:
    std::vector<UINT> commands;
    int cancelModes = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_COMMAND) {
            commands.push_back(LOWORD(wp));
            return 0;
        }
        if (msg == WM_CANCELMODE) ++cancelModes;
        return plat::Window::WindowProc(msg, wp, lp);
    }
};

// The frame records the system commands; SC_CLOSE and SC_MINIMIZE stop here.
class RecordingFrame : public plat::FrameWnd {
public:
    std::vector<UINT> sysCommands;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_SYSCOMMAND) {
            sysCommands.push_back(static_cast<UINT>(wp));
            if (wp == SC_CLOSE || wp == SC_MINIMIZE) return 0;
        }
        return plat::FrameWnd::WindowProc(msg, wp, lp);
    }
};

plat::Bitmap Tile(int w, int h, COLORREF face, COLORREF edge) {
    plat::Bitmap b(w, h);
    b.Fill(face);
    for (int x = 0; x < w; ++x) b.SetPixel(x, h - 1, edge), b.SetPixel(x, 0, edge);
    for (int y = 0; y < h; ++y) b.SetPixel(0, y, edge), b.SetPixel(w - 1, y, edge);
    return b;
}

// A small skin in the program module: system buttons 26x18, command buttons 44x20.
void RegisterSkin() {
    const char* sys[] = {"CLOSEBT", "STOREBT", "MINBT", "MAXBT"};
    const COLORREF sysFace[] = {RGB(200, 60, 50), RGB(90, 120, 170), RGB(90, 120, 170), RGB(90, 120, 170)};
    for (int i = 0; i < 4; ++i)
        for (const char* st : {"N", "D", "O"}) {
            const std::string name = std::string("IDB_CAPTIONBAR_SYS_") + sys[i] + "_" + st;
            plat::RegisterBitmap(plat::ResId(name), Tile(26, 18, st[0] == 'D' ? DarkenColor(60, sysFace[i]) : sysFace[i],
                                                          RGB(40, 40, 40)));
        }
    for (int i = 0; i < 6; ++i)
        for (const char* st : {"N", "D"}) {
            const std::string name = "IDB_CAPTIONBAR_BT" + std::to_string(i) + "_" + st;
            plat::RegisterBitmap(plat::ResId(name),
                                 Tile(44, 20, st[0] == 'D' ? RGB(230, 180, 60) : RGB(250, 210, 90), RGB(150, 110, 30)));
        }
    plat::RegisterBitmap(plat::ResId("IDB_CAPTIONBAR_MENUBK_N"), Tile(8, 20, RGB(60, 80, 120), RGB(60, 80, 120)));
    plat::RegisterBitmap(plat::ResId("IDB_CAPTIONBAR_MENUBK_D"), Tile(8, 20, RGB(30, 40, 70), RGB(30, 40, 70)));
    plat::Bitmap bk(4, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 4; ++x) bk.SetPixel(x, y, RGB(70 - y, 90 - y, 140 - y));
    plat::RegisterBitmap(plat::ResId("IDB_CAPTIONBAR_BK"), bk);
    plat::Bitmap logo(60, 22);
    logo.Fill(RGB(64, 128, 128));
    for (int y = 4; y < 18; ++y)
        for (int x = 4; x < 56; ++x) logo.SetPixel(x, y, (x / 6 + y / 6) % 2 ? RGB(250, 200, 0) : RGB(200, 30, 30));
    plat::RegisterBitmap(plat::ResId("IDB_TOPLEFT"), logo);
    plat::RegisterResource(plat::RT_HTML, plat::ResId("IDR_COLOR"),
                           std::string_view("MyCaptionBar_MenuBt_0=0x00E0E0E0\r\nMyCaptionBar_MenuBt_1=0x00404040\r\n"
                                            "MyCaptionBar_MenuBt_2=0x00FFFFFF\r\n"));
}

constexpr int kSysW = 26, kCmdW = 44, kLogoW = 60;

class CaptionBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        ResetFrameChrome();
        RegisterSkin();
        g_AppPath = app.str();
        modalScope = std::make_unique<plat::modal::Scope>();
        SetMessageBoxSink([this](HWND, const std::string& text, UINT flags, const std::string&) {
            boxes.push_back(text);
            return DefaultMessageAnswer(flags);
        });
        GetFrameHooks().dispatchInternalUrl = [this](plat::Window*, const std::string& url, int mode) {
            dispatched.push_back(url + "|" + std::to_string(mode));
        };
        GetFrameHooks().launchTradeClient = [this](const std::string& path, const std::string& args) {
            launched.push_back(path + "|" + args);
            return 1;
        };
        GetFrameHooks().fillFrameMenu = [this](plat::Menu*, int kind) { filled.push_back(kind); };
        BuildMenu({"系统", "功能", "报价", "分析", "资讯", "工具", "帮助"});
        ASSERT_TRUE(main.CreateEx(0, "QOVA_H17Main", "main", WS_POPUP, plat::Rect{0, 0, 10, 10}, nullptr));
        g_pMainFrame = main.hwnd();
    }
    void TearDown() override {
        bar.reset();
        if (frame.IsWindow()) frame.DestroyWindow();
        g_pMainFrame = nullptr;
        main.DestroyWindow();
        loop->PumpMessages();
        SetMessageBoxSink({});
        ResetFrameChrome();
        g_HasDS = 0;
        g_AppPath.clear();
        modalScope.reset();
    }
    void BuildMenu(const std::vector<std::string>& titles) {
        menu.DestroyMenu();
        menu.CreateMenu();
        UINT id = 100;
        for (const std::string& t : titles) {
            plat::Menu* sub = menu.AppendPopup(t);
            sub->AppendMenu(MF_STRING, id++, t + "一");
            sub->AppendMenu(MF_STRING, id++, t + "二");
        }
    }
    // The frame (frameless), the bar with the menu, laid out and painted.
    void Make(int width, int height = 300) {
        ASSERT_TRUE(frame.CreateFrame("qova", WS_POPUP | WS_VISIBLE | WS_SYSMENU | WS_MAXIMIZEBOX | WS_MINIMIZEBOX,
                                      plat::Rect{40, 40, 40 + width, 40 + height}));
        bar = std::make_unique<CaptionBar>();
        ASSERT_TRUE(bar->Create(&frame));
        bar->SetMenu(&menu);
        bar->SetTitle("穹岱汐 行情分析");
        frame.RecalcLayout();
        Run();
    }
    void Run(int ms = 0) { ms ? loop->AdvanceTime(ms) : (void)loop->PumpMessages(); }
    plat::Point Centre(plat::Window* w) {
        const plat::Rect r = w->GetWindowRect();
        return plat::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void ClickButton(plat::Window* w) {
        plat::input::Click(VK_LBUTTON, Centre(w));
        Run();
        Run(100);  // past the double-click time of the next click
        Run(500);
    }

    plat::EventLoop* loop = nullptr;
    qtest::TempDir app;
    RecordingMain main;
    RecordingFrame frame;
    plat::Menu menu;
    std::unique_ptr<CaptionBar> bar;
    std::unique_ptr<plat::modal::Scope> modalScope;
    std::vector<std::string> boxes, dispatched, launched;
    std::vector<int> filled;
};

TEST_F(CaptionBarTest, MenuButtonsAreSevenPixelsPerTitleByteWithinSixAndTwelve) {
    GetChromeSettings().whichScreen = 2;  // no inserted popups: the buttons are the menu's own
    BuildMenu({"系统", "A", "报价分析", "abcdefghijklmnopqrst", "自选股"});
    Make(1200);
    ASSERT_EQ(bar->MenuButtonCount(), 5);
    const int widths[] = {42, 42, 56, 84, 42};
    int x = kLogoW;
    for (int i = 0; i < 5; ++i) {
        const plat::Rect r = bar->MenuButtonRect(i);
        EXPECT_EQ(r, (plat::Rect{x, 3, x + widths[i], 23})) << bar->MenuTitle(i);
        EXPECT_TRUE(bar->MenuButton(i)->IsWindowVisible()) << i;
        x = r.right + 1;
    }
    EXPECT_EQ(bar->MenuTitle(2), "报价分析");
}

TEST_F(CaptionBarTest, InsertedPopupsAndMenuButtonTexts) {
    ChromeSettings& s = GetChromeSettings();
    g_HasDS = 1;
    s.extMarketMenuTitle = "港股期货";
    s.webTitle[0] = "网站";
    s.webPages[0] = {{"首页", "http://a.example/"}, {"", ""}, {"论坛", "http://b.example/"}};
    s.webTitle[1] = "资讯站";
    s.webPages[1] = {{"财经", "http://c.example/"}};
    Make(1600);
    // Depth at 2, the extended-market menu at 5, then the two web lists at 6 and 7.
    const std::vector<std::string> want = {"系统", "功能", " 深度 ", "报价", "分析", "港股期货", "网站", "资讯站",
                                           "资讯", "工具", "帮助"};
    ASSERT_EQ(bar->MenuButtonCount(), static_cast<int>(want.size()));
    for (int i = 0; i < bar->MenuButtonCount(); ++i) {
        EXPECT_EQ(bar->MenuTitle(i), want[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(bar->MenuButton(i)->Text(), want[static_cast<std::size_t>(i)]);
    }
    plat::Menu* list = bar->LoadedMenu().GetSubMenu(6);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetMenuString(0, MF_BYPOSITION), "首页");
    EXPECT_EQ(list->GetMenuString(2, MF_BYPOSITION), "论坛");
    EXPECT_EQ(list->GetMenuItemID(0), 34201u);
    EXPECT_EQ(list->GetMenuItemID(1), 0u);  // separator for an empty address
    EXPECT_EQ(list->GetMenuItemID(2), 34203u);
    EXPECT_EQ(bar->LoadedMenu().GetSubMenu(7)->GetMenuItemID(0), 34241u);
}

TEST_F(CaptionBarTest, TrailingMenuButtonsHideWhenTheyDoNotFitAndComeBack) {
    Make(620);
    const int limit = bar->CommandRect(3).left - 5;
    const int n = bar->MenuButtonCount();
    ASSERT_GT(n, 4);
    int shown = 0;
    for (int i = 0; i < n; ++i) {
        const plat::Rect r = bar->MenuButtonRect(i);
        if (bar->MenuButton(i)->IsWindowVisible()) {
            ++shown;
            EXPECT_FALSE(r.IsEmpty());
        } else {
            EXPECT_TRUE(r.IsEmpty()) << i;
        }
    }
    ASSERT_LT(shown, n);
    ASSERT_GT(shown, 0);
    // The last shown button is the one after which another of its width would pass the limit.
    const plat::Rect last = bar->MenuButtonRect(shown - 1);
    EXPECT_GT(last.right + 1 + last.Width(), limit);

    frame.MoveWindow(40, 40, 1400, 300);
    Run();
    for (int i = 0; i < n; ++i) EXPECT_TRUE(bar->MenuButton(i)->IsWindowVisible()) << i;

    frame.MoveWindow(40, 40, 620, 300);
    Run();
    EXPECT_FALSE(bar->MenuButton(n - 1)->IsWindowVisible());
}

TEST_F(CaptionBarTest, ButtonRectanglesEndFivePixelsFromTheRight) {
    Make(900);
    const int cx = bar->GetClientRect().Width();
    EXPECT_EQ(bar->SystemRect(CaptionBar::kClose), (plat::Rect{cx - 5 - kSysW, 3, cx - 5, 21}));
    EXPECT_EQ(bar->SystemRect(CaptionBar::kRestore).right, cx - 5 - kSysW - 2);
    EXPECT_EQ(bar->SystemRect(CaptionBar::kMinimize).right, cx - 5 - 2 * kSysW - 4);
    const int minLeft = bar->SystemRect(CaptionBar::kMinimize).left;
    EXPECT_EQ(bar->CommandRect(0), (plat::Rect{minLeft - 2 - kCmdW, 2, minLeft - 2, 22}));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(bar->CommandRect(i).right, bar->CommandRect(i - 1).left) << i;
    EXPECT_TRUE(bar->CommandRect(4).IsEmpty());
    EXPECT_EQ(bar->CommandButton(4), nullptr);
}

TEST_F(CaptionBarTest, ButtonsFourAndFivePlacement) {
    struct Case {
        const char* name;
        bool near, five;
    };
    for (const Case& c : {Case{"next to the system buttons", true, true}, Case{"near, without 5", true, false},
                          Case{"after button 3", false, true}}) {
        SCOPED_TRACE(c.name);
        ResetFrameChrome();
        ChromeSettings& s = GetChromeSettings();
        s.button4Shown = 1;
        s.button5Shown = c.five;
        s.buttons45NearSystem = c.near;
        CaptionBar b;
        const plat::Rect minR = b.SystemRect(CaptionBar::kMinimize);
        const plat::Rect r0 = b.CommandRect(0), r3 = b.CommandRect(3), r4 = b.CommandRect(4), r5 = b.CommandRect(5);
        if (c.near) {
            if (c.five) {
                EXPECT_EQ(r5.right, minR.left - 2);
                EXPECT_EQ(r4.right, r5.left - 1);
            } else {
                EXPECT_EQ(r4.right, minR.left - 2);
                EXPECT_TRUE(r5.IsEmpty());
            }
            EXPECT_EQ(r0.right, r4.left - 1);
        } else {
            EXPECT_EQ(r0.right, minR.left - 2);
            EXPECT_EQ(r4.right, r3.left);
            EXPECT_EQ(r5.right, r4.left);
        }
        EXPECT_EQ(r4.top, 2);
    }
}

TEST_F(CaptionBarTest, SystemButtonsPostSysCommandsAndDoubleClickTogglesMaximise) {
    Make(900);
    ClickButton(bar->SystemButton(CaptionBar::kClose));
    ClickButton(bar->SystemButton(CaptionBar::kMinimize));
    EXPECT_EQ(frame.sysCommands, (std::vector<UINT>{SC_CLOSE, SC_MINIMIZE}));
    EXPECT_TRUE(frame.IsWindow());

    ASSERT_TRUE(bar->SystemButton(CaptionBar::kMaximize)->IsWindowVisible());
    EXPECT_FALSE(bar->SystemButton(CaptionBar::kRestore)->IsWindowVisible());
    ClickButton(bar->SystemButton(CaptionBar::kMaximize));
    EXPECT_TRUE(frame.IsZoomed());
    EXPECT_TRUE(bar->SystemButton(CaptionBar::kRestore)->IsWindowVisible());
    EXPECT_FALSE(bar->SystemButton(CaptionBar::kMaximize)->IsWindowVisible());
    ClickButton(bar->SystemButton(CaptionBar::kRestore));
    EXPECT_FALSE(frame.IsZoomed());
    EXPECT_TRUE(main.commands.empty());

    // Double clicks on the bar between the buttons.
    plat::Point p{bar->TitleRect().left + 2, 12};
    if (bar->TitleRect().IsEmpty()) p = plat::Point{bar->CommandRect(3).left - 3, 12};
    bar->ClientToScreen(p);
    plat::input::Click(VK_LBUTTON, p);
    plat::input::Click(VK_LBUTTON, p);
    Run();
    EXPECT_TRUE(frame.IsZoomed());
    Run(1000);
    p = plat::Point{bar->CommandRect(3).left - 3, 12};
    bar->ClientToScreen(p);
    plat::input::Click(VK_LBUTTON, p);
    plat::input::Click(VK_LBUTTON, p);
    Run();
    EXPECT_FALSE(frame.IsZoomed());
}

TEST_F(CaptionBarTest, DraggingMovesTheFrameButNotWhileMaximised) {
    Make(900);
    const plat::Rect before = frame.GetWindowRect();
    plat::Point p{bar->CommandRect(3).left - 20, 12};
    bar->ClientToScreen(p);
    plat::input::MouseDown(VK_LBUTTON, p);
    Run();
    EXPECT_TRUE(bar->IsDragging());
    plat::input::MouseMove(plat::Point{p.x + 30, p.y + 15});
    Run();
    plat::input::MouseUp(VK_LBUTTON, plat::Point{p.x + 30, p.y + 15});
    Run();
    EXPECT_FALSE(bar->IsDragging());
    plat::Rect moved = before;
    moved.Offset(30, 15);
    EXPECT_EQ(frame.GetWindowRect(), moved);

    frame.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    Run(1000);
    const plat::Rect zoomed = frame.GetWindowRect();
    plat::Point q{bar->CommandRect(3).left - 20, 12};
    bar->ClientToScreen(q);
    plat::input::MouseDown(VK_LBUTTON, q);
    Run();
    EXPECT_FALSE(bar->IsDragging());
    plat::input::MouseMove(plat::Point{q.x + 40, q.y + 40});
    plat::input::MouseUp(VK_LBUTTON, plat::Point{q.x + 40, q.y + 40});
    Run();
    EXPECT_EQ(frame.GetWindowRect(), zoomed);
}

TEST_F(CaptionBarTest, CommandButtonsSendTheirCommandOnlyWithoutATarget) {
    struct Case {
        const char* name;
        int button;
        bool switchA;
        const char* target;
        std::vector<UINT> commands;
        std::vector<std::string> dispatched;
    };
    const Case cases[] = {
        {"button 0, switch A off", 0, false, "", {9280}, {}},
        {"button 0, switch A on", 0, true, "", {33029}, {}},
        {"button 0 with a target", 0, true, "http://trade.example/", {}, {"http://trade.example/|3"}},
        {"button 1, switch A on", 1, true, "", {611}, {}},
        {"button 1 without programs", 1, false, "", {33029}, {}},
        {"button 1 with a target", 1, false, "vuro://F3", {}, {"vuro://F3|3"}},
        {"button 2", 2, false, "", {605}, {}},
        {"button 2 with a target", 2, false, "vuro://SORT67", {}, {"vuro://SORT67|3"}},
        {"button 3", 3, false, "", {372}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChromeSettings& s = GetChromeSettings();
        s.tradeSwitchA = c.switchA;
        s.webOpenMode = 3;
        for (auto& t : s.buttonTarget) t.clear();
        s.buttonTarget[c.button] = c.target;
        if (!bar) Make(900);
        main.commands.clear();
        dispatched.clear();
        ClickButton(bar->CommandButton(c.button));
        EXPECT_EQ(main.commands, c.commands);
        EXPECT_EQ(dispatched, c.dispatched);
    }
}

TEST_F(CaptionBarTest, TradingProgramsPopupOfButtonOne) {
    ChromeSettings& s = GetChromeSettings();
    s.tradePrograms[0] = "甲证券";
    s.tradePrograms[2] = "丙证券";
    Make(900);
    std::string shown;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        shown = ctx.Text();
        ctx.End(33004);
    });
    ClickButton(bar->CommandButton(1));
    EXPECT_EQ(shown, "甲证券\n丙证券");
    EXPECT_EQ(main.commands, (std::vector<UINT>{33004}));
}

TEST_F(CaptionBarTest, MenuButtonOpensItsPopupLatchedAndReleasesIt) {
    Make(1200);
    // With the depth menu at 2 there are eight buttons: 0 system, 1 function, 5 tool (count - 3).
    ASSERT_EQ(bar->MenuButtonCount(), 8);
    struct Case {
        int index;
        std::vector<int> kinds;
    };
    for (const Case& c : {Case{0, {1}}, Case{1, {3}}, Case{3, {}}, Case{5, {4}}}) {
        SCOPED_TRACE(c.index);
        filled.clear();
        const plat::Menu* shownMenu = nullptr;
        BOOL latchedWhileOpen = FALSE;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            shownMenu = ctx.GetMenu();
            latchedWhileOpen = bar->MenuButton(c.index)->IsLatched();
            ctx.End(0);
        });
        ClickButton(bar->MenuButton(c.index));
        EXPECT_EQ(shownMenu, bar->LoadedMenu().GetSubMenu(c.index));
        EXPECT_TRUE(latchedWhileOpen);
        EXPECT_FALSE(bar->MenuButton(c.index)->IsLatched());
        EXPECT_EQ(filled, c.kinds);
    }
    // A chosen item reaches the main window as its command.
    plat::modal::Answer(bar->LoadedMenu().GetSubMenu(3)->GetMenuItemID(1));
    ClickButton(bar->MenuButton(3));
    EXPECT_EQ(main.commands, (std::vector<UINT>{bar->LoadedMenu().GetSubMenu(3)->GetMenuItemID(1)}));
}

TEST_F(CaptionBarTest, SlidingToAnotherMenuButtonReopensOnItsButton) {
    Make(1200);
    const plat::Menu* second = nullptr;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // While the first popup is up the pointer moves over button 3; the latched
        // button's timer notices it.
        plat::SetCursorPos(Centre(bar->MenuButton(3)).x, Centre(bar->MenuButton(3)).y);
        bar->SendMessage(UM_BITMAPBUTTON_DOWN, 0, CaptionBar::kIdMenuBase + 0);
        EXPECT_EQ(main.cancelModes, 1);
        EXPECT_TRUE(bar->MenuButton(3)->IsLatched());
        ctx.End(0);  // the frame's cancel closes the popup
    });
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        second = ctx.GetMenu();
        ctx.End(0);
    });
    ClickButton(bar->MenuButton(0));
    // The frame asks again: nothing is latched any more, nothing opens.
    bar->PostMessage(UM_CAPTIONBAR_REOPEN_MENU);
    Run();
    EXPECT_EQ(second, bar->LoadedMenu().GetSubMenu(3));
    EXPECT_FALSE(bar->MenuButton(0)->IsLatched());
    EXPECT_FALSE(bar->MenuButton(3)->IsLatched());
    EXPECT_EQ(plat::modal::Records().size(), 2u);
}

TEST_F(CaptionBarTest, BarSwallowsKeysAndOtherButtons) {
    Make(900);
    struct Case {
        UINT msg;
        bool swallowed;
    };
    for (const Case& c : {Case{WM_RBUTTONDOWN, true}, Case{WM_RBUTTONUP, true}, Case{WM_MBUTTONDOWN, true},
                          Case{WM_MBUTTONUP, true}, Case{WM_KEYDOWN, true}, Case{WM_CHAR, true},
                          Case{WM_LBUTTONDOWN, false}, Case{WM_KEYUP, false}}) {
        plat::Msg m;
        m.hwnd = bar->hwnd();
        m.message = c.msg;
        EXPECT_EQ(bar->PreTranslateMessage(m), c.swallowed) << c.msg;
    }
    // Aimed at a button, the same keys pass.
    plat::Msg m;
    m.hwnd = bar->SystemButton(CaptionBar::kClose)->hwnd();
    m.message = WM_KEYDOWN;
    EXPECT_FALSE(bar->PreTranslateMessage(m));
}

TEST_F(CaptionBarTest, TerminalModeKeepsOnlyTheCloseButton) {
    GetChromeSettings().terminalMode = 1;
    Make(900);
    EXPECT_TRUE(bar->SystemButton(CaptionBar::kClose)->IsWindowVisible());
    for (int k : {CaptionBar::kRestore, CaptionBar::kMinimize, CaptionBar::kMaximize})
        EXPECT_FALSE(bar->SystemButton(k)->IsWindowVisible()) << k;
    EXPECT_TRUE(bar->SystemRect(CaptionBar::kMinimize).IsEmpty());
}

TEST_F(CaptionBarTest, WebStripMakesTheBar52HighAndAsksForInternalAddresses) {
    ChromeSettings& s = GetChromeSettings();
    s.hasTopHomePage = 1;
    s.showTopHomePage = 1;
    std::vector<std::string> asked;
    GetFrameHooks().isTreeIdUrl = [&](const std::string& url) {
        asked.push_back(url);
        return url.rfind("vuro://", 0) == 0 ? 1 : 0;
    };
    Make(900);
    EXPECT_EQ(bar->GetClientRect().Height(), CaptionBar::kHeightWithWeb);
    ASSERT_NE(bar->WebStrip(), nullptr);
    EXPECT_EQ(bar->WebStrip()->GetRectInParent().top, CaptionBar::kHeightWithWeb - 28);
    EXPECT_EQ(bar->WebStrip()->GetLocationURL(), g_AppPath + "pages/topmain.htm");
    EXPECT_FALSE(bar->WebStrip()->Navigate("vuro://HOTBLOCK"));
    EXPECT_TRUE(bar->WebStrip()->Navigate("http://news.example/"));
    EXPECT_EQ(asked.back(), "http://news.example/");
    // The background stops 28 pixels above the bottom: the strip's rows are not painted.
    bar->Invalidate(FALSE);
    Run();
    plat::Bitmap& img = bar->BackingImage();
    const int x = bar->CommandRect(3).left - 3;
    EXPECT_EQ(img.GetPixel(x, 10), RGB(60, 80, 130));
    for (int y = CaptionBar::kHeightWithWeb - 28; y < CaptionBar::kHeightWithWeb; ++y) {
        const COLORREF c = img.GetPixel(x, y);
        EXPECT_NE(c, RGB(70 - y % 24, 90 - y % 24, 140 - y % 24)) << y;
        EXPECT_NE(c, RGB(60, 80, 130)) << y;
    }
}

TEST_F(CaptionBarTest, ProgramTargetsStartOnlyFromLocalConfigurationInsideTheProgramFolder) {
    app.write("tools/run.sh", "#!/bin/sh\n");
    struct Case {
        const char* name;
        int button;
        std::string target;
        bool local;
        std::string launched;  // empty: refused (or not a program)
        std::string dispatched;
    };
    const Case cases[] = {
        {"relative path inside", 5, "tools\\run.sh", true, "tools/run.sh|", ""},
        {"absolute path inside", 4, app.str() + "tools/run.sh", true, "tools/run.sh|", ""},
        {"leaves the folder", 5, "..\\..\\bin\\sh", true, "", ""},
        {"absolute path outside", 4, "/bin/sh", true, "", ""},
        {"from a host package", 5, "tools\\run.sh", false, "", ""},
        {"missing program", 5, "tools\\gone.sh", true, "", ""},
        {"web address", 4, "HTTP://www.example.com/x", false, "", "HTTP://www.example.com/x|0"},
    };
    ChromeSettings& s = GetChromeSettings();
    s.button4Shown = s.button5Shown = 1;
    Make(900);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launched.clear();
        dispatched.clear();
        boxes.clear();
        for (int i = 0; i < 6; ++i) s.buttonTarget[i].clear(), s.buttonTargetLocal[i] = false;
        s.buttonTarget[c.button] = c.target;
        s.buttonTargetLocal[c.button] = c.local;
        ClickButton(bar->CommandButton(c.button));
        if (c.launched.empty()) {
            EXPECT_TRUE(launched.empty());
            EXPECT_EQ(boxes.size(), c.dispatched.empty() ? 1u : 0u);
        } else {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0], app.str() + c.launched);
        }
        EXPECT_EQ(dispatched, c.dispatched.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dispatched});
    }
    // Button 4 as the RZ starter.
    launched.clear();
    s.button4StartsRz = 1;
    ClickButton(bar->CommandButton(4));
    EXPECT_EQ(launched, (std::vector<std::string>{g_AppPath + "MRZB/RZ.exe|TYPE:10"}));
}

TEST_F(CaptionBarTest, ProgramTargetRunsThroughThePlatformWithoutAShell) {
    // The default starter: the real program in its own folder, arguments as a vector.
    ResetFrameChrome();
    const char* script = "#!/bin/sh\necho \"$#:$1\" > ran.txt\n";
    app.write("tools/mark.sh", script);
    app.write("tools/汀岚盈川/mark.sh", script);
    for (const char* f : {"tools/mark.sh", "tools/汀岚盈川/mark.sh"})
        std::filesystem::permissions(app / f, std::filesystem::perms::owner_all);
    struct Case {
        const char* target;
        const char* output;
        const char* written;
    };
    const Case cases[] = {
        {"tools/mark.sh", "tools/ran.txt", "0:\n"},  // no arguments for other programs
        {"tools/汀岚盈川/mark.sh", "tools/汀岚盈川/ran.txt", "3:x;rm\n"},  // split, never seen by a shell
    };
    ChromeSettings& s = GetChromeSettings();
    s.button4Shown = 1;
    s.buttonTargetLocal[4] = true;
    s.outsideProgramArgs = "x;rm -rf /";
    Make(900);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        s.buttonTarget[4] = c.target;
        ClickButton(bar->CommandButton(4));
        // A bounded wait for the program to write its file.
        std::string text;
        for (int i = 0; i < 500 && text.empty(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (std::filesystem::exists(app / c.output)) text = qtest::ReadFile(app / c.output);
        }
        EXPECT_EQ(text, c.written);
    }
}

TEST_F(CaptionBarTest, ScreenshotOfTheCaptionBar) {
    GetChromeSettings().button4Shown = 1;
    Make(1100, 120);
    frame.SetActiveWindow();
    bar->Invalidate(FALSE);
    Run();
    frame.RefreshScreen();
    const plat::Bitmap& screen = frame.ScreenImage();
    plat::Bitmap strip = screen.Copy(plat::Rect{0, 0, screen.Width(), bar->GetClientRect().Height()});
    ASSERT_TRUE(strip.SavePng((qtest::ArtifactDir() / "caption_bar.png").string()));
    // The title is drawn red in the active frame.
    int red = 0;
    const plat::Rect t = bar->TitleRect();
    ASSERT_FALSE(t.IsEmpty());
    for (int y = t.top; y < t.bottom; ++y)
        for (int x = t.left; x < t.right; ++x) {
            const COLORREF c = strip.GetPixel(x, y);
            red += GetRValue(c) > 180 && GetGValue(c) < 90 && GetBValue(c) < 90;
        }
    EXPECT_GT(red, 20);
}

}  // namespace
