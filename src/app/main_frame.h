#pragma once
// The main frame: the menu bar (menu 128), the status bar and the document
// area, in which each view lives in its own maximised child frame. It hands
// every arrived reply to the views that asked for it, and its close saves the
// user's settings and files.
#include <string>

#include "app/doc_templates.h"
#include "app/frame/main_toolbar.h"
#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/statusbar.h"

// Flags of the close (program-wide).
extern int g_CalcCancelled;  // a long computation runs: a close is refused
extern int g_QuietClose;     // the program itself asked for the close: no confirmation
extern int g_ExitOnError;    // the close follows a fatal re-login error: no confirmation
// The child frame of the first view, which lives until the frame closes (null before).
extern HWND g_hStartupChild;
// The menus' drawing style: 3 with the user option MenuMode, else 1.
extern int g_MenuDrawStyle;

// The main menu's description (menu 128).
extern const char* const kMainMenuText;
inline constexpr UINT kCmdAppExit = 57665;
inline constexpr UINT kCmdAppAbout = 57664;
inline constexpr UINT kCmdTipOfTheDay = 182;  // 每日一帖

class CMainFrame : public plat::MdiFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // The frame window with `title` in its caption, menu 128 unless `customMenu`,
    // and the status bar. False when a window could not be made.
    bool Create(const std::string& title, bool customMenu);
    // A new view of the document kind in its own child frame; null for an unknown
    // kind or when the view could not be made.
    plat::MdiChildWnd* OpenDocument(const DocTemplateList& templates, const std::string& docName);
    plat::Menu& MainMenu() { return menu_; }
    plat::StatusBar& Status() { return status_; }
    MainToolBar& ToolBar() { return toolbar_; }
    // The document name of the first view opened.
    const std::string& FirstDocName() const { return firstDocName_; }
    // The views' replies handed on since the frame opened.
    int RoutedReplies() const { return routed_; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnClose() override;
    void OnDestroy() override;

private:
    void RouteReply(int connection);
    // The close's saves, in their order.
    void SaveOnClose();

    plat::Menu menu_;
    plat::StatusBar status_;
    MainToolBar toolbar_;
    std::string firstDocName_;
    int routed_ = 0;
};
