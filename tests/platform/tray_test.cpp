#include "platform/tray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/modal.h"

namespace {

using plat::EventLoop;
using plat::Rect;
using plat::TrayIconData;

constexpr UINT kTrayMsg = 0x1C03;

class Sink : public plat::Window {
public:
    std::vector<std::pair<WPARAM, LPARAM>> tray;
    std::vector<UINT> commands;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == kTrayMsg) tray.emplace_back(wp, lp);
        if (msg == WM_COMMAND) commands.push_back(LOWORD(wp));
        return Window::WindowProc(msg, wp, lp);
    }
};

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        loop = &EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        plat::tray::Reset();
        ASSERT_TRUE(w.CreateEx(0, "QOVA_Test", "托盘", WS_POPUP | WS_VISIBLE, Rect{0, 0, 100, 100}, nullptr));
    }
    void TearDown() override {
        w.DestroyWindow();
        plat::tray::Reset();
    }
    void Pump() { loop->AdvanceTime(0); }
    TrayIconData Data(UINT flags) {
        TrayIconData d;
        d.hwnd = w.hwnd();
        d.id = 1;
        d.flags = flags;
        d.callbackMessage = kTrayMsg;
        d.tip = "鼠标左键点击激活";
        return d;
    }
    EventLoop* loop = nullptr;
    Sink w;
    plat::modal::Scope modal;
};

TEST_F(TrayTest, AddModifyDeleteFollowTheIconsThatExist) {
    EXPECT_FALSE(plat::ShellNotifyIcon(NIM_MODIFY, Data(NIF_TIP)));
    EXPECT_FALSE(plat::ShellNotifyIcon(NIM_DELETE, Data(0)));
    ASSERT_TRUE(plat::ShellNotifyIcon(NIM_ADD, Data(NIF_MESSAGE | NIF_TIP)));
    EXPECT_FALSE(plat::ShellNotifyIcon(NIM_ADD, Data(NIF_MESSAGE)));  // a second add of the same icon
    auto st = plat::tray::Find(w.hwnd(), 1);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->tip, "鼠标左键点击激活");
    EXPECT_EQ(st->callbackMessage, kTrayMsg);

    TrayIconData d = Data(NIF_TIP);
    d.tip = "新提示";
    d.callbackMessage = 0;  // not in the flags: kept
    ASSERT_TRUE(plat::ShellNotifyIcon(NIM_MODIFY, d));
    st = plat::tray::Find(w.hwnd(), 1);
    EXPECT_EQ(st->tip, "新提示");
    EXPECT_EQ(st->callbackMessage, kTrayMsg);
    EXPECT_TRUE(plat::ShellNotifyIcon(NIM_DELETE, Data(0)));
    EXPECT_FALSE(plat::tray::Find(w.hwnd(), 1));
    EXPECT_TRUE(plat::tray::Icons().empty());
}

TEST_F(TrayTest, LongTipsAreCutWithoutSplittingACharacter) {
    TrayIconData d = Data(NIF_TIP);
    d.tip = std::string(126, 'a') + "字字";  // the first 字 would end at byte 129
    ASSERT_TRUE(plat::ShellNotifyIcon(NIM_ADD, d));
    EXPECT_EQ(plat::tray::Find(w.hwnd(), 1)->tip, std::string(126, 'a'));
}

TEST_F(TrayTest, ClicksArriveAsTheCallbackMessage) {
    plat::TrayIcon icon;
    ASSERT_TRUE(icon.Create(&w, 7, kTrayMsg, plat::Icon{}, "提示"));
    EXPECT_TRUE(icon.IsAdded());
    EXPECT_TRUE(plat::tray::Click(w.hwnd(), 7, WM_LBUTTONDOWN));
    EXPECT_TRUE(plat::tray::Click(w.hwnd(), 7, WM_RBUTTONUP));
    EXPECT_FALSE(plat::tray::Click(w.hwnd(), 8, WM_LBUTTONDOWN));
    Pump();
    const std::vector<std::pair<WPARAM, LPARAM>> want{{7, WM_LBUTTONDOWN}, {7, WM_RBUTTONUP}};
    EXPECT_EQ(w.tray, want);

    // The menu: the script picks an item, the owner gets it as a command.
    plat::Menu menu;
    ASSERT_TRUE(menu.LoadFromText("popup \"托盘\" {\n item \"还原\" 33166\n item \"退出\" 57665\n}\n"));
    icon.SetMenu(menu.GetSubMenu(0));
    plat::modal::Answer(57665);
    EXPECT_EQ(icon.ShowMenu(), 57665u);
    Pump();
    EXPECT_EQ(w.commands, std::vector<UINT>{57665});

    icon.Remove();
    EXPECT_FALSE(icon.IsAdded());
    EXPECT_FALSE(plat::tray::Click(w.hwnd(), 7, WM_LBUTTONDOWN));
}

TEST_F(TrayTest, TheIconGoesWithItsObject) {
    {
        plat::TrayIcon icon;
        ASSERT_TRUE(icon.Create(&w, 3, kTrayMsg, plat::Icon{}, ""));
        EXPECT_EQ(plat::tray::Icons().size(), 1u);
    }
    EXPECT_TRUE(plat::tray::Icons().empty());
}

TEST_F(TrayTest, FlashingTogglesTheCaptionLookAndCounts) {
    w.SetActiveWindow();
    EXPECT_TRUE(plat::FlashWindow(w, true));
    EXPECT_TRUE(plat::IsFlashed(w.hwnd()));
    plat::FlashWindow(w, true);
    EXPECT_FALSE(plat::IsFlashed(w.hwnd()));
    plat::FlashWindow(w, true);
    plat::FlashWindow(w, false);  // back to the true look, not counted
    EXPECT_FALSE(plat::IsFlashed(w.hwnd()));
    EXPECT_EQ(plat::FlashCount(w.hwnd()), 3);
}

}  // namespace
