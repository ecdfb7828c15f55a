#pragma once
// The main frame: the menu bar (menu 128), the status bar and the document
// area, in which each view lives in its own maximised child frame. It hands
// every arrived reply to the views that asked for it, and its close saves the
// user's settings and files.
#include <cstdint>
#include <string>
#include <vector>

#include "app/doc_templates.h"
#include "app/frame/frame_caption.h"
#include "app/frame/frame_modes.h"
#include "app/frame/frame_events.h"
#include "app/frame/main_toolbar.h"
#include "app/frame/side_bar.h"
#include "controls/status_bar.h"
#include "app/frame/frame_timers.h"
#include "app/frame/alert_engine.h"
#include "platform/bitmap.h"
#include "platform/frame.h"
#include "platform/menu.h"
#include "platform/statusbar.h"

class RefreshHqDlg;

// Flags of the close (program-wide).
extern int g_CalcCancelled;  // a long computation runs: a close is refused
extern int g_QuietClose;     // the program itself asked for the close: no confirmation
extern int g_ExitOnError;    // the close follows a fatal re-login error: no confirmation
// The child frame of the first view, which lives until the frame closes (null before).
extern HWND g_hStartupChild;
// The menus' drawing style: 3 with the user option MenuMode, else 1.
extern int g_MenuDrawStyle;

// The main toolbar once its window exists (null before and after the frame).
extern MainToolBar* g_pMainToolBar;

// The main menu's description (menu 128).
extern const char* const kMainMenuText;
inline constexpr UINT kCmdAppExit = 57665;
inline constexpr UINT kCmdAppAbout = 57664;
inline constexpr UINT kCmdTipOfTheDay = 182;  // 每日一帖

// Boss-key modifiers: the option's HOTKEYF bits (Shift 1, Ctrl 2, Alt 4) as
// RegisterHotKey's MOD_SHIFT, MOD_CONTROL, MOD_ALT.
UINT ComboKeyToModifiers(unsigned combo);

// Side-bar pages by kind (0 功能, 1 股票, 2 指标, 4 资讯, 5 服务, 6 网站服务):
// table[kind] is the page index, -1 none; titles in page order. Reads
// CustomJCB, HasWebInfo and the extended editions.
inline constexpr int kPageKinds = 20;
void BuildSideBarPageTable(int (&table)[kPageKinds], std::vector<std::string>* titles);

// The frame's own tags of the notice exchange (main host; 40, kTagNoticeStamps,
// asks for the stamps).
inline constexpr int kTagHostNoteReply = 111;
inline constexpr int kTagUrgentNoticeReply = 145;

// Whether the frame uses the extended host. A login granting extended data or
// an extended edition also sets g_HasDS and ends the idle drop
// (g_ExtHostIdleLimit 0); UseDS or a login asking for it only sets the flag.
// Raises g_FixedWidth to 194 with g_HasDS, 240 in the futures layout.
bool ApplyExtHostFlags(bool loginGrantsExt, bool useDS, bool loginAsksExt);

// Windows that take the replies of a request-id kind (9, 10, 12..16, 19): held
// by handle, so a reply for a window gone is dropped. Null clears the kind.
void SetReplyReceiver(int kind, plat::Window* window);
plat::Window* ReplyReceiver(int kind);

// The grid tabs read again, then every grid view (6041) and custom-layout view
// (2132) rebuilds its tabs.
void ReloadGridTabsInViews();
// The extended host's table check runs at most once in five minutes; the first
// stamp reply always passes. True when a check is due at nowMs (tick count).
inline constexpr std::uint64_t kExtTableCheckMs = 5 * 60 * 1000;
bool ExtTableCheckDue(std::uint64_t nowMs);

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
    StatusBarEx& StatusEx() { return status_; }
    MainToolBar& ToolBar() { return toolbar_; }
    // The document name of the first view opened.
    const std::string& FirstDocName() const { return firstDocName_; }
    // The views' replies handed on since the frame opened.
    int RoutedReplies() const { return routed_; }
    // The posts and sends of the creation, in order (18 0x888, 21 the alert
    // thread, 22 the quotes, 23 the connections, 27 0x889, 28 the session
    // thread, 29 the trading client), by step number.
    const std::vector<int>& CreationSteps() const { return steps_; }
    int SideBarPage(int kind) const { return kind >= 0 && kind < kPageKinds ? sidePages_[kind] : -1; }
    const std::vector<std::string>& SideBarTitles() const { return sideTitles_; }
    bool ExtHostInUse() const { return extInUse_; }
    // The hot keys registered: (id, modifiers, key).
    struct HotKey {
        int id;
        UINT mods;
        UINT vk;
    };
    const std::vector<HotKey>& HotKeys() const { return hotKeys_; }
    // Hot key 1001 again with the boss key of the options (none while it is off).
    void ReRegisterBossKey();
    // Ends the pop-ups over the frame: the download flag is cleared, the last
    // active pop-up (the frame when none) and the history-day dialog get IDCANCEL.
    void CancelPopups();
    // Invalidates the status bar's quote area while the frame is ready.
    void RepaintStatusQuotes();
    int StatusRepaints() const { return statusRepaints_; }
    void RecalcLayout(bool notify = true) override;
    // The assistant area's full-size state (left by 0x910).
    bool AssistantFullSize() const;
    void SetAssistantFullSize(bool on);
    // The frame's own request ids (kind 0).
    std::uint16_t NextFrameRequestId();
    // ---- Chrome: the drawn caption, the caption menus and the menus built as they open ----
    FrameCaption& Caption() { return caption_; }
    FrameModes& Modes() { return modes_; }
    // ---- Creation chrome: the side bar, the assistant area, the drawing tools ----
    TabControlBar& SideBar() { return bars_.SideBar(); }
    TabControlBar& AssistArea() { return bars_.AssistArea(); }
    CWrapToolBar& DrawTools() { return bars_.DrawTools(); }
    FrameSideBars& Bars() { return bars_; }
    int AssistPage(int kind) const { return kind >= 0 && kind < kPageKinds ? assistPages_[kind] : -1; }
    // The side the main toolbar was docked at (IDW_DOCKBAR_*).
    UINT ToolBarSide() const { return toolBarSide_; }
    void EnableDockingEx(DWORD style, bool layoutBars);

    // ---- Timers (frame/frame_timers.cpp) ----
    // UM_REQUEST_VIEW_QUOTES: 0 the status-bar instruments, 1 the fixed index list.
    void RequestStatusQuotes(WPARAM which);
    // UM_UNIT_NEEDS_QUOTES: the active composite view asks for its watched quotes.
    void OnUnitNeedsQuotes(WPARAM flag);
    // The next block of up to 50 自选股 instruments; wide: the second send mode.
    void RequestZxgQuotes(bool wide);
    // Forgets the information-mine counts and starts the scan again; restart
    // also sets timer 13 back to 3000 ms.
    void ResetInfoMineScan(bool restart);
    // After the 自选股 list was reloaded.
    void RefreshRollingInfo();
    bool IsGNShown() const;
    FrameTimerState& TimerState() { return timers_; }
    AlertEngine& Alerts() { return GetAlertEngine(); }
    // The messages the timer ticks sent or posted to the frame itself, in order.
    struct SelfMessage {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    const std::vector<SelfMessage>& SelfMessages() const { return selfMessages_; }
    void ClearSelfMessages() { selfMessages_.clear(); }
    // The document templates new views come from (the application's; not owned).
    void SetDocTemplates(const DocTemplateList* templates) { docTemplates_ = templates; }

    // ---- Host connection events, re-login, messages between programs
    // (frame/frame_events.cpp, frame/frame_wndproc.cpp) ----
    // A connect notice of host 0 (main) or 1 (extended) that the frame started.
    void OnHostSocketEvent(int code, int host);
    void OnHostDisconnected();
    void OnReconnectHost(int host);
    // Reconnect attempt 4: pops the pop-ups, pauses, then asks for a re-login.
    void AutoRelogin();
    // The login dialog again (mode 0 from the menu, 1 after a speed test).
    void Relogin(int mode);
    // Drops the main link while online; with the notice the user is told.
    void DropQuoteHost(bool notice);
    void OnHostSpeedTest();
    // Closes the frames of the registered views, newest first, but the main
    // child frame's and the embedded browsers'.
    void CloseSecondaryViews();
    bool ViewSwitcherShown() const { return switcherShown_; }
    ConnectBurstGuard& BurstGuard() { return burst_; }
    // ---- The end of the start (frame/frame_start.cpp) ----
    void OnAfterCreate();
    void OnStartHomePage();
    void OnCheckLevelUp();
    void LaunchProductUpgrade(BOOL forced);
    bool ClipboardWatching() const { return clipboardWatch_; }
    void SetClipboardWatch(bool on);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnTimer(UINT_PTR id) override;
    void OnHotKey(int id, UINT modifiers, UINT vk) override;

private:
    // ---- frame/frame_events.cpp, frame/frame_wndproc.cpp ----
    void InstallHostEvents();
    void InstallProgramMessages();
    void ReleaseHostEvents();
    bool HandleEventMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    bool HandleStartMessage(UINT msg);
    LRESULT OnCopyData(WPARAM wp, LPARAM lp);
    void ShowTradeStock(WPARAM code, LPARAM replyWindow);
    void OnInfoDisconnect();
    void OnDrawClipboard();
    void ToggleProgramShown();
    void RunViewSwitcher();
    bool HandleEscape();
    bool HandleFunctionKey(UINT vk);
    std::vector<plat::Window*> InfoTrees();
    void RebuildToolbarForView();
    ConnectBurstGuard burst_;
    HWND nextViewer_ = nullptr;
    bool clipboardWatch_ = false;
    bool inDrawClipboard_ = false;
    bool switcherShown_ = false;
    bool bossPromptOpen_ = false;
    bool programHidden_ = false;
    std::vector<HWND> hiddenBefore_;
    UINT closeClientPlain_ = 0;
    UINT closeClientFolder_ = 0;

    void RouteReply(int connection);
    void Forward(const std::vector<HWND>& to, int connection, const std::uint8_t* body, std::size_t length);
    void CreateFrameObjects();
    void InstallFrameServices();
    // The close's saves, in their order.
    void SaveOnClose();

    plat::Menu menu_;
    StatusBarEx status_;
    MainToolBar toolbar_;
    std::string firstDocName_;
    int routed_ = 0;
    std::vector<int> steps_;
    int sidePages_[kPageKinds];
    int assistPages_[kPageKinds];
    std::vector<std::string> sideTitles_;
    bool extInUse_ = false;
    std::vector<HotKey> hotKeys_;
    int statusRepaints_ = 0;
    bool assistFull_ = false;
    std::uint16_t frameSeq_ = 0;
    RefreshHqDlg* refreshDlg_ = nullptr;
    // ---- Chrome ----
    FrameCaption caption_{*this};
    FrameModes modes_{*this, toolbar_, status_};
    // ---- Creation chrome ----
    bool CreateChrome();
    void HandleNoticeReply(int tag);
    FrameSideBars bars_{*this};
    UINT toolBarSide_ = 0;


    // ---- Timers (frame/frame_timers.cpp) ----
    void StartFrameTimers();
    void TickNotices();
    void TickMarketEvents();
    bool TickDayChange();
    bool TickLinks();
    void TickZxgQuotes();
    void TickAlertQuotes();
    void TickStaleStocks(int kind);
    void TickInfoMines();
    void TickAutoHide();
    void TickTradeStrategies();
    void CloseCtrlPopup();
    void PostSelf(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    void SendSelf(UINT msg, WPARAM wp = 0, LPARAM lp = 0);
    FrameTimerState timers_;
    // ---- Creation: the system menu and the frame's icon ----
public:
    plat::Menu* SystemMenu() const { return systemMenu_; }
    const plat::Icon& FrameIcon() const { return frameIcon_; }

private:
    plat::Menu* systemMenu_ = nullptr;
    plat::Icon frameIcon_;
    bool drawToolsHooked_ = false;  // the start's drawing-tools hook is this frame's
    // ---- Closing (frame/frame_closing.cpp) ----
public:
    // The close's steps in the order they ran (the last close).
    const std::vector<std::string>& CloseSteps() const { return closeSteps_; }

private:
    void ReleaseFrameObjects();
    std::vector<std::string> closeSteps_;
    std::vector<SelfMessage> selfMessages_;
    // Navigation: the view switch's commands, messages and services.
    void InstallNavigation();
    const DocTemplateList* docTemplates_ = nullptr;
};
