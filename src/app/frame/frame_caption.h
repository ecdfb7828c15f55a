#pragma once
// The main frame's caption. Without custom menus the frame draws it into the
// free part of its menu-bar row, right of the last menu item: the brand and the
// page on show, the frame buttons of connect.cfg [VitalBtn] and the minimise,
// maximise/restore and close buttons, which the frame presses and releases
// itself. With custom menus the caption bar carries the title and the menus,
// and the frame paints its border in a solid colour and opens the caption
// bar's menus (UM_CAPTION_MENU).
//
// The frame owns one FrameCaption and hands it its messages first.
#include <functional>
#include <memory>
#include <string>

#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/types.h"

class CaptionBar;

// Commands the caption runs on the frame.
inline constexpr UINT kCmdFrameMinimize = 33065;
inline constexpr UINT kCmdRestoreFromTray = 33166;
inline constexpr UINT kCaptionMenuResource = 181;
inline constexpr int kCaptionSubMenu = 7;
inline constexpr UINT kCaptionFrameButtonText = RGB(0, 45, 45);

class FrameCaption {
public:
    // Caption items of the hit test.
    enum { kMinimize = 0, kMaximize = 1, kClose = 2, kFrameButton0 = 10 };

    explicit FrameCaption(plat::MdiFrameWnd& frame);
    ~FrameCaption();
    FrameCaption(const FrameCaption&) = delete;
    FrameCaption& operator=(const FrameCaption&) = delete;

    // With custom menus: the caption bar along the top of the frame, its menu
    // buttons from menu 128 (menu 555 on a second screen or beyond). False
    // when the bar could not be made.
    bool CreateCaptionBar();
    CaptionBar* Bar() const { return bar_.get(); }
    void DestroyCaptionBar();

    // The frame's message, first: true when handled (*result is the answer).
    // `base` runs the frame's own handling of the same message.
    bool Handle(UINT msg, WPARAM wp, LPARAM lp, const std::function<LRESULT()>& base, LRESULT* result);

    // ---- The operations, also for the frame's other parts ----
    void OnNcPaint(const std::function<void()>& defaultPaint);
    void DrawMenuBarCaption(const std::function<void()>& defaultPaint);
    BOOL TrackCaptionItem(int item, int screenX, int screenY, BOOL pressed);
    void OnNcLButtonDown(plat::Point screen);
    void OnNcMouseMove(plat::Point screen);
    void OnNcLButtonUp(plat::Point screen);
    // A right click in the frame's top 20 pixels: sub-menu 7 of menu 181.
    void OnNcRButtonUp(plat::Point screen);
    void OnCaptionMenu(int n, plat::Point screen);
    // A point that the default hit test answers HTMENU inside the title
    // rectangle drags the window (HTCAPTION); the free part of the menu row,
    // which the menu bar leaves to the caption, answers HTMENU.
    LRESULT HitTest(plat::Point screen, LRESULT defaultHit) const;

    // The caption text: the program title, a blank and the page on show.
    std::string CaptionText() const;
    // The page text of the drawn caption: " " + the page, or " 版面播放中.."; "" for none.
    std::string PageText() const;

    // ---- State ----
    int CaptionDrawn() const { return drawn_; }
    const plat::Rect& TitleRect() const { return title_; }  // window coordinates
    int MinButtonX() const { return minX_; }
    int FrameButtonX() const { return buttonsX_; }
    bool Pressed(int item) const { return item >= 0 && item < 3 && pressed_[item] != 0; }
    int SelectedButton() const { return selected_; }
    // The frame plays its layout pages automatically (set by the page player).
    void SetLayoutPlaying(bool on) { playing_ = on; }
    bool LayoutPlaying() const { return playing_; }

private:
    plat::Point ToWindow(plat::Point screen) const;
    void DrawWindowButton(plat::Dc* dc, int item, bool pressed);
    void ReleaseAll();
    void ClickFrameButton(int i);
    void TrackMenu(plat::Menu& popup, plat::Point screen);

    plat::MdiFrameWnd& frame_;
    std::unique_ptr<CaptionBar> bar_;
    plat::Menu barMenu_;
    int drawn_ = 0;
    plat::Rect title_;
    int minX_ = 0;
    int buttonsX_ = 0;
    int pressed_[3] = {};
    int selected_ = -1;
    bool playing_ = false;
    bool inPaint_ = false;
};
