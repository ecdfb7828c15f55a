// The splash window, the logo splash, the tip of the day and the risk
// disclosure's links, offscreen in virtual time; PNGs of the splash and the
// tips dialog are kept as artefacts.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/startup/risk_disclosure_dlg.h"
#include "app/startup/splash.h"
#include "app/startup/tips_dlg.h"
#include "comm/comm_globals.h"
#include "config_fixture.h"
#include "platform/ctl_richtext.h"
#include "platform/eventloop.h"
#include "platform/modal.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/sysmetrics.h"
#include "platform/thread.h"
#include "support/testutil.h"

namespace {

// Every test here runs on the event loop's virtual clock, so AdvanceTime moves the timers and no
// test waits out real seconds. SetUp also resets the modal state, so a handler left by an earlier
// test cannot answer this one's dialog.
class DialogsTest : public cfgtest::ConfigTest {
protected:
    void SetUp() override {
        cfgtest::ConfigTest::SetUp();
        plat::EventLoop::Get().UseVirtualTime();
        plat::modal::Reset();
    }
    void TearDown() override {
        // The splash hangs on the global g_pSplashWnd, so one left open by a failed test would
        // reach the next. It is hidden and the queue pumped before the loop goes back to real
        // time.
        HideSplash();
        plat::modal::Reset();
        plat::EventLoop::Get().PumpMessages();
        plat::EventLoop::Get().UseRealTime();
        // The tests write these globals directly, so they are put back here rather than in each
        // test.
        g_StartTips = 0;
        g_TipFilePos = 0;
        cfgtest::ConfigTest::TearDown();
    }
    // A splash picture: a blue field with a yellow band, 300 x 200.
    void WriteSplashBitmap() {
        plat::Bitmap b(300, 200);
        b.Fill(RGB(20, 60, 160));
        // The band takes rows 90 to 109. A sample at (150, 100) is therefore yellow and one at
        // (10, 10) blue, which tells a drawn picture from a plain fill.
        for (int y = 90; y < 110; ++y)
            for (int x = 0; x < 300; ++x) b.SetPixel(x, y, RGB(250, 210, 0));
        // A failed ASSERT leaves only this helper, not the test that called it; the test then
        // stops at its own check of g_pSplashWnd.
        ASSERT_TRUE(b.SaveBmp(app.str() + "load.bmp"));
    }
};

// A window under the splash that counts what reaches it.
class CountingWindow : public plat::Window {
public:
    int downs = 0;
    int keys = 0;

protected:
    void OnLButtonDown(UINT, plat::Point) override { ++downs; }
    void OnKeyDown(UINT, UINT, UINT) override { ++keys; }
};

TEST_F(DialogsTest, TheSplashShowsTheBitmapAndHidesAfterTwentySeconds) {
    WriteSplashBitmap();
    SplashWnd::Show(nullptr);
    ASSERT_NE(g_pSplashWnd, nullptr);
    const plat::Rect r = g_pSplashWnd->GetWindowRect();
    EXPECT_EQ(r.Width(), 300);
    EXPECT_EQ(r.Height(), 200);
    // On a screen 1920 wide, for example, the left edge is (1920 - 300) / 2 = 810.
    EXPECT_EQ(r.left, (plat::GetSystemMetrics(SM_CXSCREEN) - 300) / 2) << "centred";
    EXPECT_TRUE(g_pSplashWnd->GetExStyle() & WS_EX_TOPMOST);
    plat::EventLoop::Get().PumpMessages();
    g_pSplashWnd->RefreshScreen();
    const plat::Bitmap shot = g_pSplashWnd->ScreenImage();
    shot.SavePng((qtest::ArtifactDir() / "splash.png").string());
    EXPECT_EQ(shot.GetPixel(10, 10), RGB(20, 60, 160));
    EXPECT_EQ(shot.GetPixel(150, 100), RGB(250, 210, 0));
    // The two steps bracket the limit: at 19999 ms the splash must still stand, and the one
    // further millisecond makes 20000 and must clear the global pointer.
    plat::EventLoop::Get().AdvanceTime(19999);
    EXPECT_NE(g_pSplashWnd, nullptr);
    plat::EventLoop::Get().AdvanceTime(1);
    EXPECT_EQ(g_pSplashWnd, nullptr);
}

TEST_F(DialogsTest, AClickOrAKeyHidesTheSplashAndDoesNothingElse) {
    WriteSplashBitmap();
    CountingWindow below;
    const int cx = plat::GetSystemMetrics(SM_CXSCREEN), cy = plat::GetSystemMetrics(SM_CYSCREEN);
    // The window covers the whole screen, so a click at the centre lies over both it and the
    // splash and would be counted here if the splash let it through.
    ASSERT_TRUE(below.CreateEx(0, "QOVA_TestBelow", "", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, cx, cy}, nullptr));
    for (int how = 0; how < 2; ++how) {
        SCOPED_TRACE(how == 0 ? "click" : "key");
        SplashWnd::Show(nullptr);
        ASSERT_NE(g_pSplashWnd, nullptr);
        // The focus goes to the window below, so the key press would normally be delivered to it.
        // Its count stays 0 only if the splash takes the key first.
        below.SetFocus();
        if (how == 0)
            plat::input::MouseDown(VK_LBUTTON, plat::Point{cx / 2, cy / 2});
        else
            plat::input::KeyDown('A');
        plat::EventLoop::Get().PumpMessages();
        EXPECT_EQ(g_pSplashWnd, nullptr);
        EXPECT_EQ(below.downs, 0);
        EXPECT_EQ(below.keys, 0);
        // Both releases are sent whichever press was made, so the second round and the final click
        // start with nothing held down.
        plat::input::MouseUp(VK_LBUTTON, plat::Point{cx / 2, cy / 2});
        plat::input::KeyUp('A');
        plat::EventLoop::Get().PumpMessages();
    }
    // With no splash the same press arrives.
    plat::input::MouseDown(VK_LBUTTON, plat::Point{cx / 2, cy / 2});
    plat::EventLoop::Get().PumpMessages();
    // This is the counter-check: the zeros above mean something only if the window does receive
    // clicks. The count is exactly 1 because no earlier press got through.
    EXPECT_EQ(below.downs, 1);
    plat::input::MouseUp(VK_LBUTTON, plat::Point{cx / 2, cy / 2});
    below.DestroyWindow();
}

TEST_F(DialogsTest, NoBitmapNoSplash) {
    // This test writes no load.bmp, and without the picture Show creates no window and leaves the
    // pointer null.
    SplashWnd::Show(nullptr);
    EXPECT_EQ(g_pSplashWnd, nullptr);
    HideSplash();  // nothing to hide
}

TEST_F(DialogsTest, TheLogoSplashTakesThePicturesSizeAndClosesAfter1180Ms) {
    // The smallest GIF there is (1 x 1): the image module reads it by content.
    const std::string gif = app.str() + "logo.gif";
    static const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,
                                         0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00,
                                         0x00, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02,
                                         0x44, 0x01, 0x00, 0x3B};
    // The length is passed explicitly because the data contains zero bytes; a string made from the
    // pointer alone would end at the first of them.
    qtest::WriteFile(gif, std::string_view(reinterpret_cast<const char*>(kGif), sizeof kGif));
    SplashDlg dlg;
    dlg.imagePath = gif;
    // DoModal returns only after the dialog has closed, so the handler stores what it sees in
    // these locals and the checks follow the call.
    bool openAt1179 = false;
    plat::Size client;
    bool picture = false;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        picture = dlg.Picture() != nullptr && dlg.Picture()->GetDlgCtrlID() == 0xFFFF;
        client = plat::Size{dlg.GetClientRect().Width(), dlg.GetClientRect().Height()};
        // The time stops one millisecond short of the limit; 1179 + 1 = 1180 then lets the closing
        // timer fire, and the pump delivers what it posted.
        plat::EventLoop::Get().AdvanceTime(1179);
        openAt1179 = !ctx.Done();
        plat::EventLoop::Get().AdvanceTime(1);
        plat::EventLoop::Get().PumpMessages();
    });
    // The handler presses no button, so the IDCANCEL comes from the timer's own close.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(picture);
    EXPECT_EQ(client.cx, 1);
    EXPECT_EQ(client.cy, 1);
    EXPECT_TRUE(openAt1179);
    EXPECT_EQ(dlg.Picture(), nullptr) << "Cancel deleted the picture";
}

class TipsTest : public DialogsTest {
protected:
    // Shows the dialog, presses the buttons named, and answers what control 1004 showed after each.
    std::vector<std::string> Run(const std::vector<UINT>& presses, bool* navEnabled = nullptr,
                                 const char* artefact = nullptr) {
        std::vector<std::string> shown;
        TipsDlg dlg;
        plat::modal::Handle([&](plat::ModalContext& ctx) {
            // The text before any press is stored first, so the answer has one entry more than
            // there are presses.
            shown.push_back(dlg.GetItemText(TipsDlg::kTipTextId));
            for (UINT id : presses) {
                dlg.ClickItem(id);
                shown.push_back(dlg.GetItemText(TipsDlg::kTipTextId));
            }
            // The two buttons are joined with "or": a false result proves both disabled, while a
            // true one says only that at least one is enabled.
            if (navEnabled) *navEnabled = dlg.IsItemEnabled(TipsDlg::kNextId) || dlg.IsItemEnabled(TipsDlg::kPrevId);
            if (artefact) {
                plat::EventLoop::Get().PumpMessages();
                dlg.RefreshScreen();
                const plat::Bitmap shot = dlg.ScreenImage();
                shot.SavePng((qtest::ArtifactDir() / artefact).string());
                // The tip's control is painted white.
                plat::Window* text = dlg.GetDlgItem(TipsDlg::kTipTextId);
                plat::Rect r = text->GetWindowRect();
                const plat::Rect w = dlg.GetWindowRect();
                // Window rectangles are in screen coordinates and the picture starts at the
                // dialog's corner, so the dialog's origin is subtracted. With r.right 300 and
                // w.left 100 the sample is at x = 300 - 100 - 12 = 188. The lower right corner is
                // used because a short tip leaves it free of text.
                whiteAtTip = shot.GetPixel(r.right - w.left - 12, r.bottom - w.top - 12) == RGB(255, 255, 255);
            }
            ctx.Press(IDOK);
        });
        dlg.DoModal();
        return shown;
    }
    // Set by Run only when an artefact name is given; otherwise it stays false.
    bool whiteAtTip = false;
};

TEST_F(TipsTest, TheTipOfTheLineTipFilePosAndItsNeighbours) {
    App("Tips.dat", "第一条：按F10看个股资料。\r\n第二条：双击K线看当日分时。\r\n第三条：输入代码即可切换。\r\n");
    // The position counts from 0, so 1 selects the second line.
    g_TipFilePos = 1;
    g_StartTips = 1;
    const auto shown = Run({TipsDlg::kNextId, TipsDlg::kNextId, TipsDlg::kPrevId, TipsDlg::kPrevId, TipsDlg::kPrevId},
                           nullptr, "tips_dialog.png");
    // Six texts for five presses. The position runs 1, 2, then past the end to 0, and the three
    // steps back stay at 0. Each tip is shown after a line break and three spaces.
    const std::vector<std::string> want = {
        "\n   第二条：双击K线看当日分时。", "\n   第三条：输入代码即可切换。",
        "\n   第一条：按F10看个股资料。",   // past the end: the first tip, TipFilePos 0
        "\n   第一条：按F10看个股资料。",   // previous at 0 stays at the first
        "\n   第一条：按F10看个股资料。", "\n   第一条：按F10看个股资料。"};
    EXPECT_EQ(shown, want);
    EXPECT_EQ(g_TipFilePos, 0);
    EXPECT_EQ(g_StartTips, 1) << "the box kept the setting";
    EXPECT_TRUE(whiteAtTip);
}

TEST_F(TipsTest, APositionPastTheEndShowsTheFirstTipAndStoresZero) {
    App("Tips.dat", "甲\r\n乙\r\n");
    // The file has two lines, so 7 is out of range. Run presses no navigation button, so the
    // correction to 0 comes from opening and closing the dialog alone.
    g_TipFilePos = 7;
    EXPECT_EQ(Run({}), std::vector<std::string>{"\n   甲"});
    EXPECT_EQ(g_TipFilePos, 0);
}

TEST_F(TipsTest, AnEmptyFileAndAMissingOne) {
    App("Tips.dat", "");
    g_TipFilePos = 3;
    bool nav = false;
    // An empty file and a missing one are separate cases: this one shows its own message and
    // resets the position but leaves navigation enabled, while the missing file disables it.
    EXPECT_EQ(Run({}, &nav), std::vector<std::string>{"\n   Tips文件中没有内容。"});
    EXPECT_EQ(g_TipFilePos, 0);
    EXPECT_TRUE(nav);
    std::filesystem::remove(app.path() / "Tips.dat");
    EXPECT_EQ(Run({}, &nav), std::vector<std::string>{"\n   每日一帖文件Tips.txt不存在!"});
    EXPECT_FALSE(nav) << "both buttons disabled";
}

TEST_F(TipsTest, OkKeepsTheCheckBox) {
    App("Tips.dat", "甲\r\n");
    g_StartTips = 0;
    TipsDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        // The setting starts at 0, so the click ticks the box, and OK has to carry the tick back
        // to g_StartTips.
        dlg.ClickItem(TipsDlg::kStartCheckId);
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(g_StartTips, 1);
}

// The desktop opener is a script that records what it was given.
TEST_F(DialogsTest, RiskDisclosureLinksOpenOnlyWebAddresses) {
    const std::string record = app.str() + "opened.txt";
    const std::string script = app.str() + "opener.sh";
    // The script appends, so an address opened by mistake would add a line of its own instead of
    // replacing the right one.
    qtest::WriteFile(script, "#!/bin/sh\necho \"$1\" >> " + record + "\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    plat::SetDesktopOpener({script});
    App("declare.txt", "详见 https://risk.example/a 或 ftp://files.example/b 与 file:///etc/passwd\r\n");
    g_CheckRisk = 1;
    RiskDisclosureDlg dlg;
    plat::modal::Handle([&](plat::ModalContext& ctx) {
        auto* view = dlg.ItemAs<plat::RichTextView>(RiskDisclosureDlg::kTextId);
        const std::string text = view->GetText();
        for (const char* url : {"https://risk.example/a", "ftp://files.example/b", "file:///etc/passwd"}) {
            // This builds by hand the notification a rich text control sends its parent when a
            // link is clicked. The dialog must find the address from the character range alone.
            plat::EnLink link;
            link.hdr.hwndFrom = view->hwnd();
            link.hdr.idFrom = RiskDisclosureDlg::kTextId;
            link.hdr.code = EN_LINK;
            link.msg = WM_LBUTTONUP;
            // Character positions count code points.
            std::size_t cps = 0;
            // UTF-8 continuation bytes, of the form 10xxxxxx, are skipped. Two Chinese characters
            // and a space before the first address are 7 bytes but only 3 characters, so cpMin is
            // 3.
            for (std::size_t i = 0; i < text.find(url); ++i)
                if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++cps;
            link.chrg.cpMin = static_cast<LONG>(cps);
            // The addresses are plain ASCII, so their byte length is also their length in
            // characters.
            link.chrg.cpMax = static_cast<LONG>(cps + std::string(url).size());
            dlg.SendMessage(WM_NOTIFY, RiskDisclosureDlg::kTextId, reinterpret_cast<LPARAM>(&link));
        }
        ctx.Press(IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    std::string opened;
    // The opener is a separate process that virtual time does not drive, so this polls in real
    // time, for at most 200 x 10 ms = 2 seconds.
    for (int i = 0; i < 200 && !(plat::ReadWholeFile(record, opened) && !opened.empty()); ++i) plat::Sleep(10);
    plat::Sleep(100);  // a wrongly opened second address would have arrived
    plat::ReadWholeFile(record, opened);
    // Exactly one line is expected: the ftp and file links were clicked in the same way and must
    // leave no trace.
    EXPECT_EQ(opened, "https://risk.example/a\n");
    plat::SetDesktopOpener({"xdg-open"});
}

}  // namespace
