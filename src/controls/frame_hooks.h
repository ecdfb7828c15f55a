#pragma once
// What the main frame's chrome (caption bar, status bar, status window) reads of
// the application's settings and asks of the subsystems above it. The settings
// are filled by the application at start-up; the hooks are registered by the
// subsystems named in their comments, and until then do the least their callers
// need. Tests set both; ResetFrameChrome() puts them back.
#include <functional>
#include <string>
#include <vector>

#include "libs/marquee/marquee.h"
#include "platform/resources.h"
#include "platform/types.h"

namespace plat {
class Menu;
class Window;
}  // namespace plat

// The skin library (resource pack); the program module until one is loaded.
extern plat::ResModule g_hResDll;

struct ChromeWebPage {
    std::string name;  // at most 47 bytes
    std::string url;   // at most 297 bytes; empty gives a separator
};

// An entry of the table of specially coloured menu titles and items.
struct HighlightedMenuEntry {
    std::string name;  // at most 49 characters; empty entries are skipped
    COLORREF colour = 0;
    UINT command = 0;
};

// What the chrome reads of the settings. The extended-market switch, the start
// mode and the two alert switches are g_HasDS, g_EmbedTabSel (core/core_hooks.h),
// g_WarnSwitch and g_TjWarnSwitch (comm/main_frame_replies.h).
struct ChromeSettings {
    // ---- Program-wide (connect.cfg) ----
    int terminalMode = 0;        // [Other] TerminalMode: only the close system button
    int whichScreen = 0;         // [Version] WhichScreen: 2 or more is the extended-market screen
    int hasTopHomePage = 0;      // [Other] HasTopHomePage
    int supportStatusRoll = 0;   // [Other] SupportStatusRoll
    int supportSlowStatusRoll = 0;  // [Other] SupportSlowStatusRoll, read only with SupportStatusRoll
    // Web-page lists of the caption menu ([Other] MainWebTitle, WebPageNum, ...).
    std::string webTitle[2];
    std::vector<ChromeWebPage> webPages[2];
    // ---- Keys of our own, connect.cfg [Interface] ----
    int interfaceStyle = 0;      // InterfaceStyle: 4 is the alternative style
    std::string styleSkinFile;   // StyleSkinFile: resource pack of style 4, in the program folder
    // Caption command buttons 0-5 (ButtonTarget0..5): a web address, an internal address or a program path.
    std::string buttonTarget[6];
    // The target was read from [Interface] of the installation's own connect.cfg
    // (not from files that host packages replace); only such program targets start.
    bool buttonTargetLocal[6] = {};
    int button4Shown = 0;         // Button4Shown
    int button5Shown = 0;         // Button5Shown
    int buttons45NearSystem = 0;  // Buttons45NearSystem
    int button4StartsRz = 0;      // Button4StartsRz
    int button4ShowsSideBar = 0;  // Button4ShowsSideBar: a web target of button 4 first shows side-bar page 7
    int tradeSwitchA = 0;         // TradeSwitchA: trading buttons use the frame's own trading commands
    int tradeSwitchB = 0;         // TradeSwitchB: no popup of other trading programs
    std::string tradePrograms[3];  // TradeProgram1..3
    int tradeBridgeEdition = 0;   // TradeBridgeEdition
    int webOpenMode = 0;          // WebOpenMode
    std::string statusLogoLink;   // StatusLogoLink: web address of the status-bar row logo
    std::vector<HighlightedMenuEntry> highlightedMenus;
    std::string extMarketMenuTitle = "扩展市场";

    // ---- User options (user.ini) ----
    int showTopHomePage = 0;     // [Other] ShowTopHomePage
    int bigStatusBar = 0;        // [Other] BigStatusBar (the copy in use)
    int statusBarShowZcj = 0;    // [Other] StatusBarShowZCJ
    // [Roll]: index 0 the fast row, 1 the slow row.
    int rollOpen[2] = {};        // RollOpen, RollOpen_Slow
    int scrollType[2] = {};      // ScrollType, ScrollType_Slow
    int infoType[2] = {};        // InfoType, InfoType_Slow
    int movingSpaceTime[2] = {16, 25};  // MovingSpaceTime_Fast, MovingSpaceTime_Slow
    int movingStopTime[2] = {50, 50};   // MovingStopTime, MovingStopTime_Slow
    COLORREF rollColour[2] = {0xFF0000, 0xFF0000};  // Color, Color_Slow
    int newsToggle = 0;  // "滚动资讯栏": on when either row was open at load

    // ---- State the frame keeps ----
    int noticeFlag = 0;           // notices are to be shown
    std::string chosenHostName;   // the main host chosen at login (host list name)
    int hostNameOnly = 0;         // any of the switches that show only the chosen host's name
    int addChosenHostName = 0;    // "%s %s" of the reply's host name and the chosen one
    std::string outsideProgramArgs;  // start-up argument string for outside programs
};
ChromeSettings& GetChromeSettings();

// An information title or notice of the scrolling rows.
struct RollText {
    std::string text;  // UTF-8
    int kind = 0;      // notices: the notice kind (4 is drawn in purple)
};
// An entry of the 自选股 list: market byte and code.
struct UserListEntry {
    int market = 0;
    std::string code;
};

struct FrameHooks {
    // Main frame (application): the popups the caption bar inserts and the fillers
    // of the dynamic items. Defaults: the depth and extended-market popups get no
    // items, the fillers add nothing.
    std::function<void(plat::Menu* popup)> buildDepthMenu;
    std::function<void(plat::Menu* popup)> buildExtMarketMenu;
    std::function<void(plat::Menu* popup, int kind)> fillFrameMenu;
    std::function<void(plat::Menu* popup)> fillExtMarketMenu;
    // Opens an instrument in the current view (application). Default: nothing.
    std::function<void(const char* code, int market, int flag)> gotoStock;
    // The system-state dialog (application). Default: a box with the link states.
    std::function<void(plat::Window* owner)> showSystemState;
    // The side tab bar on a page (application). Default: nothing.
    std::function<void(int page)> showSideBarPage;
    // The registered display name of the notice badge (application). Default: "".
    std::function<std::string()> registeredName;
    // Internal addresses (information and web pages). Default: http(s) addresses
    // go to the desktop opener, anything else is dropped.
    std::function<void(plat::Window* frame, const std::string& url, int mode)> dispatchInternalUrl;
    // 1 after dispatching an internal address (information and web pages). Default: 0.
    std::function<int(const std::string& url)> isTreeIdUrl;
    // Starts a program in its own folder (trading bridge). Default: the platform's
    // argument-vector start. 1 on success.
    std::function<int(const std::string& path, const std::string& args)> launchTradeClient;
    // The trading module's status query (trading bridge). Default: -1, no module.
    std::function<int()> tradeModuleStatus;
    // The 自选股 list (blocks). Default: empty.
    std::function<std::vector<UserListEntry>()> userStockList;
    // Titles of a scrolling row (0 fast, 1 slow) and the notice list (information).
    // Defaults: none.
    std::function<std::vector<RollText>(int row)> rollTitles;
    std::function<std::vector<RollText>()> notices;
    // Figures of a marquee instrument item (formulas). Default: from the store.
    marquee::MarqueeQuoteFn marqueeQuote = nullptr;
};
FrameHooks& GetFrameHooks();

// The window the chrome's commands go to: the application's main window, else
// the given fallback.
plat::Window* ChromeMainWindow(plat::Window* fallback);

// Settings and hooks back to their start values.
void ResetFrameChrome();
