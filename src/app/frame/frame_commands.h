#pragma once
// The main frame's auxiliary commands and messages: fund lists, the company web
// site, notices, the 自选股 transfer, the extended host's connect and drop, the
// custom instruments, the Hong Kong pages, the layout manager, the bars, the
// open-view switcher, page keys, decision indicators, the grid's model commands,
// research reports, plug-in menus, the 盯盘精灵 window, the frame border in
// custom-menu mode, and the condition-alert entry. InstallFrameCommands puts the
// command handlers on the frame; the frame's window procedure offers its
// messages to HandleFrameAuxMessage first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/frame.h"
#include "platform/types.h"

// ---- Commands ----
inline constexpr UINT kCmdSystemStatus = 33299;
inline constexpr UINT kCmdMarkManage = 34039;
inline constexpr UINT kCmdSwitchOpenViewFirst = 6101, kCmdSwitchOpenViewLast = 6120;
inline constexpr UINT kCmdFundPlatform = 795;
inline constexpr UINT kCmdFundCategory = 9333;
inline constexpr UINT kCmdFundHoldings = 34068, kCmdHoldingFunds = 34067;
inline constexpr UINT kCmdUpdateData = 33659;
inline constexpr UINT kCmdCompanyWebsite = 34103;
inline constexpr UINT kCmdPublishNotice = 6204, kCmdServerNotices = 33307;
inline constexpr UINT kCmdUploadZxg = 34051, kCmdDownloadZxg = 34052;
inline constexpr UINT kCmdComputeLocalIndexes = 34023;
inline constexpr UINT kCmdConnectExtAuto = 34383, kCmdConnectExt = 34384, kCmdDisconnectExt = 34385;
inline constexpr UINT kCmdLocalIndexes = 34386, kCmdLocalExtern = 34387, kCmdLocalDelisted = 34514;
inline constexpr UINT kCmdHKTradingTime = 34391, kCmdHKCenter = 34390;
inline constexpr UINT kCmdLayoutManager = 34393;
inline constexpr UINT kCmdPageUp = 6001, kCmdPageDown = 6002;
inline constexpr UINT kCmdDecisionFirst = 4661, kCmdDecisionLast = 4666;
inline constexpr UINT kCmdGridModelFirst = 32881, kCmdGridModelLast = 32885;
inline constexpr UINT kCmdPluginFirst = 23401, kCmdPluginLast = 23500;
inline constexpr UINT kCmdGNWindow = 4002, kCmdGNSettings = 4003;
inline constexpr UINT kCmdAddConditionAlert = 5350;
// To views: the grid's open message, the alert change of a composite view.
inline constexpr UINT kGridOpenMessage = 6056;
inline constexpr UINT kComViewAlertsChanged = 2247;
// The line-alert drawing tool.
inline constexpr int kAlertLineTool = 4139;
// Control ids of the frame's two tab bars.
inline constexpr UINT kSideBarId = 246, kAssistantAreaId = 245;

// Texts the user is told.
extern const char* const kTextRestricted;  // "此功能使用被限制!"

// What the frame's commands ask of parts that other packages build. Empty
// members take the defaults, which do the least the commands need (each says).
struct FrameAuxServices {
    // GetActiveViewStock: the running index of the active view's instrument.
    // Default: the program-wide current instrument (g_ComStockCode, g_ComStockMarket).
    std::function<int()> activeViewStock;
    // ShowInComView(mode, value): mode 1 a page number in the composite view,
    // mode 2 a running index with page 300. Default: the composite view ("Com",
    // found or opened) is sent UM_SHOW_PAGE_OF_STOCK with the page, after
    // g_ComStockCode/g_ComStockMarket are set for mode 2.
    std::function<void(int mode, int value, int page)> showInComView;
    // FindSpiritIndicatorId: 20000 + the indicator's index in the formula
    // engine's list, -1 when none. Default: the engine's indicator list.
    std::function<int(const std::string& name)> spiritIndicatorId;
    // Every CGnTree page of the side bar refills its tree. Default: nothing (no side bar trees).
    std::function<void()> refillFunctionTrees;
    // Every CGpTree page of the side bar refills its tree. Default: nothing.
    std::function<void()> refillStockTrees;
    // The RZ module's message bridge. Default: nothing (no RZ module).
    std::function<void(WPARAM kind, LPARAM value)> rzBridge;
    // VYN_ShowGN of the web module, absent when empty (the default: no module).
    std::function<int(int kind, int* result)> showGN;
    // The broker module's QS_PrepareHomePage, absent when empty.
    std::function<void(int)> prepareHomePage;
    // The window of the active composite view, null when none. Default: g_pActiveComView.
    std::function<plat::Window*()> activeComView;
    // The frame draws its own border (connect.cfg [Version] CustomMenu). Default: no.
    std::function<bool()> customMenu;
};
void SetFrameAuxServices(FrameAuxServices services);
const FrameAuxServices& GetFrameAuxServices();

// Puts the command and update handlers on the frame.
void InstallFrameCommands(plat::FrameWnd* frame);
// The frame's messages of these commands; true with *result set when handled.
bool HandleFrameAuxMessage(plat::FrameWnd* frame, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

// ---- Operations of the frame that other parts call ----
// which 0 the side bar (246), 1 the assistant area (245); others do nothing.
void ShowTabBar(plat::FrameWnd* frame, int which, bool show);
// The 盯盘精灵 window: shows or hides it (in terminal mode showing is refused).
// `interactive`: a user's command, which tells the user of the refusal; the
// timers and the start completion pass false and see no box.
void ShowGN(plat::FrameWnd* frame, bool show, bool interactive = false);
bool IsGNShown();
void RefreshInfoTrees(plat::FrameWnd* frame);
// A page of the composite view for an indicator: no code, the indicator's page;
// with a code, that instrument on page 300 and the indicator in its K-line pane.
void ShowIndicatorPage(const std::string& name, int market, const char* code);
// The frame border width in custom-menu mode, measured once per run.
int FrameBorderWidth(plat::Window* frame);
void ResetFrameBorderWidth();

// "#ShortYear#" becomes the local year modulo 100, two digits.
std::string ExpandShortYear(const std::string& url);
// The codes of research-report searches, URL-encoded and joined by ",".
std::string JoinReportCodes(const std::vector<std::string>& codes);
// The report service's base address (a setting of ours: connect.cfg [Other]
// ReportServiceURL, read when the frame installs its programs; empty by default:
// nothing is searched while it is empty).
extern std::string g_ReportServiceURL;
// The address of search w (0 the entered codes, 1 reports and 2 announcements of
// the first positions) from the code cache's six head values (below 1: 5);
// empty when there is nothing to search.
std::string ReportSearchAddress(int w, const std::vector<std::string>& positionCodes, const std::int32_t (&head)[6],
                                const std::string& entered);
void ReportSearch(plat::FrameWnd* frame, int w);

// The view's class is `name` or derives from it, by runtime class name.
bool IsViewOfClass(const plat::Window* view, const char* name);

// ---- Condition alerts ----
// 设置条件预警 for the active view's instrument.
void AddConditionAlert(plat::FrameWnd* frame);
// A new drawing-tool line (tool id): the alert line may switch the alert on.
void DrawLineAdded(plat::FrameWnd* frame, int toolId);
