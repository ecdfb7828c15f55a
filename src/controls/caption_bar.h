#pragma once
// The main frame's own title row (the frame has no system caption): the logo,
// one skinned button per top-level menu, the title, up to six command buttons
// and the minimise, restore/maximise and close buttons; optionally a web strip
// along its bottom. Dragging it moves the frame, a double click toggles
// maximised. Skin bitmaps come from the skin library g_hResDll.
#include <memory>
#include <string>
#include <vector>

#include "controls/bitmap_button.h"
#include "platform/bitmap.h"
#include "platform/controlbar.h"
#include "platform/dc.h"
#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/webview.h"

inline constexpr UINT UM_CAPTIONBAR_REOPEN_MENU = WM_USER + 200;  // 0x4C8

class CaptionBar : public plat::ControlBar {
public:
    static constexpr UINT kBarId = 0xE805;
    static constexpr UINT kIdClose = 9601, kIdRestore = 9602, kIdMinimize = 9603, kIdMaximize = 9608;
    static constexpr UINT kIdCommand0 = 9660;  // command buttons 0-5: 9660-9665
    static constexpr UINT kIdMenuBase = 1000;  // menu button i: 1000 + i
    static constexpr UINT kIdWebStrip = 634;
    static constexpr int kHeight = 24;
    static constexpr int kHeightWithWeb = 52;
    // Commands sent to the main window by the command buttons without targets.
    static constexpr UINT kCmdTrade = 33029, kCmdVisitWeb = 9280, kCmdOwnTrade = 611, kCmdInfoSystem = 605,
                          kCmdButton3 = 372, kCmdTradeProgram1 = 33002;
    // Index of the system buttons.
    enum { kClose = 0, kRestore = 1, kMinimize = 2, kMaximize = 3 };

    // Reads the bitmap sizes of the skin and places the buttons' rectangles.
    CaptionBar();
    ~CaptionBar() override;

    // A bar along the top of the frame (CBRS_TOP).
    bool Create(plat::Window* frame, UINT id = kBarId);
    void SetTitle(const char* title);
    // Stores the menu (not owned); the buttons are built at the first paint, or now
    // when the bar has painted already.
    void SetMenu(plat::Menu* menu);
    virtual void ShowMenuButtonMenu(int index);
    virtual void ExcludeButtons(plat::Dc* dc);
    void NavigateWebStrip();
    // SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE or SC_RESTORE posted to the frame.
    void SendSysCommand(UINT command);

    // ---- Inspection ----
    int MenuButtonCount() const { return static_cast<int>(menuButtons_.size()); }
    BitmapButton* MenuButton(int i) const;
    plat::Rect MenuButtonRect(int i) const;
    const std::string& MenuTitle(int i) const { return menuTitles_[static_cast<std::size_t>(i)]; }
    BitmapButton* SystemButton(int which) const { return systemButtons_[which].get(); }
    BitmapButton* CommandButton(int i) const { return commandButtons_[i].get(); }
    plat::Rect CommandRect(int i) const { return commandRects_[i]; }
    plat::Rect SystemRect(int which) const;
    plat::Rect TitleRect() const { return titleRect_; }
    const std::string& Title() const { return title_; }
    plat::WebView* WebStrip() const { return webStrip_; }
    // The menu the buttons were built from (with the inserted popups).
    plat::Menu& LoadedMenu() { return menu_; }
    bool IsDragging() const { return dragging_; }
    int BarHeight() const { return horzSize_.cy; }

    bool PreTranslateMessage(plat::Msg& msg) override;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnDestroy() override;
    void PostNcDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnLButtonUp(UINT flags, plat::Point p) override;
    void OnLButtonDblClk(UINT flags, plat::Point p) override;
    void OnCaptureChanged(plat::Window* next) override;

private:
    void BuildMenuButtons();
    void LayoutMenuButtons();
    void PlaceButtons();
    void PrepareSubmenu(int index);
    // Tracks sub at screen (x, y); false when the bar went away meanwhile.
    bool TrackSubmenu(plat::Menu* sub, int x, int y, plat::Window* owner);
    // The button of a closed popup comes up; a latch that moved on opens its own menu.
    void AfterPopup(int index);
    void OnButtonClick(UINT id);
    void OnButtonDown(UINT id);
    void Reopen();
    void OpenTarget(int button, int mode);
    bool StartProgramTarget(int button, const std::string& args);
    void TradeProgramsPopup();
    plat::Window* Frame();
    plat::Window* MainWindow();
    // The command button the menu buttons and the title stop before.
    plat::Rect LimitRect() const;
    plat::Menu* InsertListPopup(int list, UINT pos);

    plat::Menu* openPopup_ = nullptr;
    bool tracking_ = false;
    plat::Point dragPoint_;
    bool dragging_ = false;
    std::vector<std::unique_ptr<BitmapButton>> menuButtons_;
    std::vector<plat::Rect> menuRects_;
    std::unique_ptr<BitmapButton> commandButtons_[8];
    plat::Rect commandRects_[8];
    std::unique_ptr<BitmapButton> systemButtons_[4];
    plat::Rect closeRect_, restoreRect_, minimizeRect_;
    plat::Rect titleRect_;
    std::string title_;
    std::vector<std::string> menuTitles_;
    plat::Menu menu_;
    plat::Menu* menuResource_ = nullptr;
    bool painted_ = false;
    plat::Bitmap logo_;
    plat::Point logoPos_;
    plat::WebView* webStrip_ = nullptr;
    plat::Icon smallIcon_;
    int logoWidth_ = 18;
    bool hasLogo_ = false;
    int lastLatched_ = -1;
    bool button4_ = false, button5_ = false;
    plat::Bitmap offscreen_;
};
