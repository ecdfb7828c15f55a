/*
 * Gives each side-bar test a new frame window with a filled document pane, and helpers to create
 * and dock bars in it. SetUp resets the shared side-bar state, points g_HomePath at a temporary
 * folder and builds the caption icons before it makes the host. MakeBar relies on that host and
 * those icons. TearDown undoes this in reverse: window, queued messages, host object, then the
 * saved path.
 */
#pragma once
// A frame with docking on every side and a plain document pane, the caption
// button icons, and a user folder of its own for user.ini.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controls/control_bar.h"
#include "controls/sidebar_hooks.h"
#include "core/globals.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/frame.h"
#include "platform/sysmetrics.h"
#include "support/testutil.h"

namespace sbtest {

// The document area: a plain grey-blue view.
class Pane : public plat::Window {
protected:
    void OnPaint() override {
        plat::PaintInfo ps;
        plat::Dc* dc = BeginPaint(ps);
        dc->FillSolidRect(GetClientRect(), RGB(96, 112, 140));
        EndPaint(ps);
    }
};

class Host : public plat::FrameWnd {
public:
    Pane pane;
    bool Make(int cx = 800, int cy = 600) {
        if (!CreateFrame("侧栏", WS_POPUP | WS_VISIBLE, plat::Rect{0, 0, cx, cy})) return false;
        return pane.CreateEx(0, "QOVA_H19Pane", "", WS_CHILD | WS_VISIBLE, plat::Rect{}, this, IDW_PANE_FIRST);
    }
};

// Nine 13 x 13 icons in distinct colours (0 hide, 1 and 2 float or dock, 3-8 the others).
inline COLORREF IconColour(int i) { return RGB(30 * i, 200 - 20 * i, 40 + 20 * i); }
// Icon i fills x from 13 * i to 13 * i + 12 of a 117-pixel strip. The mask colour RGB(255, 0, 255)
// matches none of the nine colours, so no icon pixel is masked out.
inline plat::ImageList MakeCaptionIcons() {
    plat::ImageList list;
    list.Create(13, 13, plat::ILC_COLOR32 | plat::ILC_MASK, 9);
    plat::Bitmap strip(13 * 9, 13);
    for (int i = 0; i < 9; ++i)
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 13; ++x) strip.SetPixel(13 * i + x, y, IconColour(i));
    list.Add(strip, RGB(255, 0, 255));
    return list;
}

class SideBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSideBarSettings();
        CMyControlBar::ResetFirstPaint();
        CMyButton::ResetHot();
        savedHome_ = g_HomePath;
        g_HomePath = home.str();
        loop = &plat::EventLoop::Get();
        loop->UseVirtualTime(1700000000000);
        icons = MakeCaptionIcons();
        ASSERT_TRUE(MakeHost());
    }
    void TearDown() override {
        // A test may have destroyed the frame itself, and TearDown also runs after a failed SetUp,
        // hence both checks. The Host object is freed after the pump, so queued messages still
        // find it alive.
        if (host && host->IsWindow()) host->DestroyWindow();
        loop->PumpMessages();
        host.reset();
        g_HomePath = savedHome_;
        ResetSideBarSettings();
    }
    // A second call within a test replaces the frame, so pointers taken from the old host are dead
    // afterwards.
    bool MakeHost(int cx = 800, int cy = 600) {
        if (host && host->IsWindow()) host->DestroyWindow();
        host = std::make_unique<Host>();
        if (!host->Make(cx, cy)) return false;
        host->EnableDocking(CBRS_ALIGN_ANY);
        return true;
    }
    // A bar of the frame, docked at side (0: not docked).
    template <class Bar>
    bool MakeBar(Bar& bar, UINT side, int width = 200, int height = 200, BOOL extra = TRUE, BOOL remember = FALSE) {
        bar.SetMenuImageList(&icons);
        bar.SetOptions(FALSE, extra, remember);
        if (!bar.Create(host.get(), 0xE900 + 0x40, "侧栏", width, height,
                        WS_CHILD | WS_VISIBLE | CBRS_LEFT | CBRS_SIZE_DYNAMIC))
            return false;
        bar.EnableDocking(CBRS_ALIGN_ANY);
        if (side && !host->DockControlBar(&bar, side)) return false;
        loop->PumpMessages();
        return true;
    }
    plat::Point ScreenOf(plat::Window& w, plat::Point client) {
        w.ClientToScreen(client);
        return client;
    }
    // Plain concatenation: the folder string has to end with a path separator.
    std::string UserIni() const { return home.str() + "user.ini"; }

    qtest::TempDir home;
    std::string savedHome_;
    plat::EventLoop* loop = nullptr;
    plat::ImageList icons;
    std::unique_ptr<Host> host;
};

}  // namespace sbtest
