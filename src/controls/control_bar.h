#pragma once
// The resizable docking bar of the main frame: docks at any side of the frame or
// floats, is resized by dragging its inner edge, carries a strip of small caption
// buttons (hide, float or dock, one third, two thirds and full size of the frame,
// back, forward, home) and can remember in user.ini ([Other] RestFloat) whether it
// was floating. Built on the platform's control bars (platform/controlbar.h): the
// sizes it answers decide where the frame's dock bars put it. UI thread only.
#include <array>
#include <memory>

#include "controls/small_buttons.h"
#include "platform/bitmap.h"
#include "platform/controlbar.h"
#include "platform/ctl_tooltip.h"

// Caption-button commands.
inline constexpr UINT ID_BAR_HIDE = 1000;
inline constexpr UINT ID_BAR_FLOAT = 1001;
inline constexpr UINT ID_BAR_THIRD = 1002;
inline constexpr UINT ID_BAR_TWO_THIRDS = 1003;
inline constexpr UINT ID_BAR_FULL = 1004;
inline constexpr UINT ID_BAR_BACK = 1010;
inline constexpr UINT ID_BAR_FORWARD = 1011;
inline constexpr UINT ID_BAR_HOME = 1012;

inline constexpr const char* kControlBarClass = "QOVA_ControlBar";

class CMyControlBar : public plat::ControlBar {
    PLAT_DECLARE_DYNAMIC(CMyControlBar)
public:
    static constexpr int kButtons = 8;
    static constexpr int kStrip = 14;  // the caption strip and the button step

    CMyControlBar();
    ~CMyControlBar() override;

    virtual BOOL Create(plat::Window* parent, UINT id, const char* title, int width, int height, DWORD style);
    // Before Create.
    virtual void SetOptions(BOOL flatHideAndFloat, BOOL extraButtons, BOOL rememberFloating);
    // Icons of the caption buttons (0 hide, 1 and 2 float or dock, 3-8 the others);
    // not owned. Returns the previous list.
    const plat::ImageList* SetMenuImageList(const plat::ImageList* list);
    void SetCaptionAtRight(BOOL right) { captionAtRight_ = right; }
    void SetCaptionStrip(BOOL on) { captionStrip_ = on; }
    void SetCaptionButtons(BOOL on) { captionButtons_ = on; }
    void SetContextMenuId(UINT id) { menuId_ = id; }
    // The window destroyed with the bar (taken over).
    void SetOwnedWindow(plat::Window* w) { owned_.reset(w); }
    void SetMinimumSize(int cx, int cy) { minWidth_ = cx, minHeight_ = cy; }

    BOOL IsHorzDocked() const;
    BOOL IsVertDocked() const;
    virtual BOOL IsFloating() const;
    int GetDockedHeight() const { return horzSize_.cy; }
    int GetDockedWidth() const { return vertSize_.cx; }
    int GetMinWidth() const { return minWidth_; }
    int GetMinHeight() const { return minHeight_; }
    UINT DockBarId() const { return dockBarId_; }
    BOOL IsTracking() const { return tracking_; }
    plat::Rect EdgeRect() const { return edge_; }  // window coordinates

    BOOL IsFullSize() const { return fullSize_; }
    void SetFullSize(BOOL full);
    void ReapplyFullSize();
    void PostShrinkToThird();

    CMyButton* CaptionButton(UINT id);
    plat::ToolTip& Tooltip() { return tip_; }

    plat::Size CalcFixedLayout(BOOL stretch, BOOL horz) override;
    plat::Size CalcDynamicLayout(int length, DWORD mode) override;
    void OnUpdateCmdUI(plat::FrameWnd* target, bool disableIfNoHandler) override;
    bool PreTranslateMessage(plat::Msg& msg) override;

    // The first paint of the program has not restored a floating bar yet (tests).
    static void ResetFirstPaint();

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnNcCalcSize(BOOL calcValid, plat::NcCalcSizeParams& params) override;
    void OnNcPaint() override;
    LRESULT OnNcHitTest(plat::Point screen) override;
    BOOL OnSetCursor(plat::Window* w, UINT hitTest, UINT message) override;
    void OnNcLButtonDown(UINT hit, plat::Point p) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnLButtonUp(UINT flags, plat::Point p) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonDblClk(UINT flags, plat::Point p) override;
    void OnCaptureChanged(plat::Window* next) override;
    void OnWindowPosChanged(plat::WindowPos& pos) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnContextMenu(plat::Window* w, plat::Point screen) override;

    // Back, forward and home (handled by the tabbed bar); FALSE when not handled.
    virtual BOOL OnNavigationCommand(UINT id);
    virtual BOOL IsNavigationEnabled(UINT id) const;
    // Places the caption buttons for the current docking.
    void LayoutButtons();
    void RunCommand(UINT id);

    BOOL captionStrip_ = TRUE;
    BOOL captionAtRight_ = TRUE;
    BOOL stripShown_ = TRUE;

private:
    UINT CurrentDockId() const;
    UINT EdgeSide() const;  // the border flag of the edge's side, 0 floating
    void StopTracking(bool accept);
    void InvertTracker();
    plat::FrameWnd* Frame() const { return GetDockingFrame(); }

    BOOL reentry_ = FALSE;
    BOOL tracking_ = FALSE;
    BOOL captionButtons_ = TRUE;
    int edgeWidth_ = 3;
    UINT menuId_ = 0;
    UINT dockBarId_ = 0;
    UINT lastDockId_ = 0;
    int minWidth_ = 32, minHeight_ = 32;
    plat::Rect edge_;
    plat::Rect tracker_;  // screen coordinates
    plat::Point dragStart_;
    int sizeBefore_ = 0;
    std::array<CMyButton, kButtons> buttons_;
    std::unique_ptr<plat::Window> owned_;
    const plat::ImageList* images_ = nullptr;
    plat::ToolTip tip_;
    BOOL flatHideAndFloat_ = FALSE;
    BOOL extraButtons_ = FALSE;
    BOOL rememberFloating_ = FALSE;
    BOOL fullSize_ = FALSE;
    BOOL buttonsMade_ = FALSE;
    BOOL wasFloating_ = FALSE;
    plat::Size lastDocked_{-1, -1};
};

// Index of a caption button id in the bar's button row, -1 for other ids.
int CaptionButtonIndex(UINT id);
