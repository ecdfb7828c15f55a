#pragma once
// The menus built or rewritten as they open: the trade items of the quote
// panels and the intraday chart, the layout-page lists, the extended-market
// lists and pop-up, the extended-host connect items, the special-function
// menu, the option-dependent items of the main menu, and the drop-downs of the
// main toolbar (sub-menus of menu 455).
#include <functional>
#include <string>
#include <vector>

#include "controls/status_window.h"
#include "platform/menu.h"
#include "platform/types.h"

// Trade command bases: base + 0 current price, + 1 .. 10 the sell levels,
// + 11 .. 20 the buy levels.
inline constexpr UINT kCmdFlashBuy = 5080;
inline constexpr UINT kCmdFlashSell = 5101;
inline constexpr UINT kCmdFlashMarginBuy = 5180;
inline constexpr UINT kCmdFlashShortSell = 5201;
inline constexpr UINT kCmdPlainBuy = 5280;
inline constexpr UINT kCmdPlainSell = 5301;
inline constexpr UINT kCmdCancelQuery = 5322;
inline constexpr UINT kCmdCancelAll = 5324;
inline constexpr UINT kCmdWarrantFlash = 5323;
inline constexpr UINT kCmdAlertOrder = 5350;
inline constexpr UINT kCmdRelatedInfo = 5402;

inline constexpr UINT kCmdUserLayoutPage = 2100;    // + user page
inline constexpr UINT kCmdSystemLayoutPage = 2500;  // + system page
inline constexpr UINT kCmdExtMarket = 9300;         // + market id
inline constexpr UINT kCmdExtRanking = 3050;        // + the market's slot in the extended-market table
// kCmdConnectExtHost (34384): controls/status_window.h.
inline constexpr UINT kCmdDisconnectExtHost = 34385;
inline constexpr UINT kCmdPluginKind1 = 23401;
inline constexpr UINT kCmdPluginKind2 = 23501;
inline constexpr UINT kCmdStockLink = 2301;
inline constexpr UINT kCmdRemoveFromBlock = 32797;
inline constexpr UINT kCmdSendToIm = 32794;
inline constexpr UINT kCmdGraphMarks = 1928;
inline constexpr UINT kCmdFullScreen = 4000;
inline constexpr UINT kCmdTopMost = 4001;
inline constexpr UINT kCmdGnWindow = 4002;
inline constexpr UINT kCmdTrafficStats = 32921;
inline constexpr UINT kCmdToolbarToggle = 59392;
inline constexpr UINT kCmdUploadList = 34051;
inline constexpr UINT kCmdDownloadList = 34052;
inline constexpr UINT kCmdListRanking = 34066;
inline constexpr UINT kCmdHs300Quotes = 33671;
inline constexpr UINT kCmdSeatTracking = 34392;
inline constexpr UINT kCmdArbitrageMatrix = 33712;
inline constexpr UINT kCmdHelpItems[3] = {32967, 32968, 32969};
inline constexpr UINT kCmdHkItems[3] = {34661, 34662, 34663};  // 购买实时港股, 港交所休市日, 窝轮和牛熊证信息

// A level that is not given.
inline constexpr int kNoLevel = -1;

// The switches and lists the menus test. Nothing in this system sets the
// trading, information and capability switches yet: they answer off unless a
// subsystem (or a test) registers them.
struct FrameMenuSwitches {
    std::function<bool()> relatedInfo;        // 相关资讯 in the trade items
    std::function<bool()> marginTrading;      // the credit (margin) trade items
    std::function<bool()> cancelAllOffered;   // the trading module offers 一键全撤
    std::function<bool()> warrantQuickOrder;  // 权证闪电手
    std::function<bool()> analysisCapability; // the host offers the analysis functions
    std::function<bool()> sendToIm;           // 发送给IM联系人
    std::function<bool()> graphMarks;         // 显隐图形标识
    std::function<bool()> hs300Quotes;        // 沪深300报价
    std::function<bool()> listRanking;        // 查看自选股排名
    // A feature the main menu deletes the item of while it is off (4000 full
    // screen, 32921 traffic statistics, 4002 盯盘精灵, 59392 the toolbar).
    // Default: full screen is off in the custom menu mode, the rest on.
    std::function<bool(UINT command)> featureOn;
    // The configured link names (个股关联网站); default none.
    std::function<std::vector<std::string>()> stockLinks;
    // The configured labels of the help items 32967, 32968, 32969 ("" keeps the item's).
    std::function<std::vector<std::string>()> helpLabels;
    // Module plug-ins of kind 1 or 2 with their titles; default none.
    struct Plugin {
        int kind = 0;
        std::string title;
        bool level2Only = false;
    };
    std::function<std::vector<Plugin>()> plugins;
};
FrameMenuSwitches& GetFrameMenuSwitches();
void ResetFrameMenuSwitches();

// ---- Builders ----
// The trade items, each inserted at the top (so the last inserted stands first).
// A level is 0..9 or kNoLevel; with both given the buy level counts.
void AppendTradeMenu(plat::Menu* menu, int buyLevel, int sellLevel, bool instrument, bool noCredit,
                     bool currentPrice);
// The user layout pages (2100 + i), "(初始)" behind the start-up page, a new
// column every 25 items.
void AppendLayoutPageMenu(plat::Menu* menu);
// The system layout pages (2500 + i).
void AppendSystemLayoutPageMenu(plat::Menu* menu, bool separatorFirst);
// The extended markets of the group table: plain (9300 + m, "%s\t.%d" m + 600)
// or in ranking form (3050 + slot, "%s\t%d" m + 800).
void AppendExtMarketMenu(plat::Menu* menu, bool rankingForm);
// Keeps the first two items (the host items), appends the markets and the
// market tools.
void BuildExtMarketPopup(plat::Menu* menu);
// Fills the pop-up with "连接%s" and "断开%s" of the extended host's name.
void BuildExtHostMenu(plat::Menu* popup);
// Appends the special-function pop-up (titled `title`) and answers it.
plat::Menu* AppendSpecialMenu(plat::Menu* menu, std::string_view title = " 深度 ");
// Fills a pop-up with the special functions.
void FillSpecialMenu(plat::Menu* popup);
void AppendPluginMenu(plat::Menu* menu, bool separatorFirst);

// The option-dependent items of one sub-menu of the main menu, by section:
// 1 the list upload items, 2 the layout-page lists, 3 the basic-data items,
// 4 the help items, 5 items of features switched off, 6 the Hong Kong items
// (left out of a caption menu).
void AdjustMainMenu(plat::Menu* menu, int section, bool captionMenu = false);
// A pop-up ending in 32797 gets the IM, link and graph-mark items.
void AppendStockPopupItems(plat::Menu* popup);
// WM_INITMENUPOPUP of the frame whose menu bar shows `bar`: the pop-up items
// above, then (unless custom menus) the sub-menus of the main menu by their place.
void AdjustMenuOnOpen(plat::Menu* bar, plat::Menu* popup, bool systemMenu);

// The sub-menu of menu 455 a toolbar drop-down shows; -1 for other buttons.
int ToolbarDropDownSubMenu(UINT button);
// Opens the drop-down of the button under its screen rectangle (beside it when
// the toolbar stands); false when the button has none.
bool ShowToolbarDropDown(plat::Window* owner, UINT button, const plat::Rect& buttonOnScreen, bool vertical);

// Loads a menu resource of the program; false when missing or malformed.
bool LoadProgramMenu(unsigned id, plat::Menu& menu);

// Makes the frame hooks of the caption bar and the child frames build with
// these menus (fillFrameMenu, buildDepthMenu, buildExtMarketMenu, fillExtMarketMenu).
void InstallFrameMenuHooks();
