#pragma once
// The frame's modeless tool windows: one slot each, 0 while closed. Opening
// creates and shows a closed window, restores a minimised one and otherwise
// leaves it (it is not brought to the front). A window that closes sends
// UM_TOOL_WINDOW_CLOSED to the frame, which destroys it and forgets it; the
// message acts only on a window held in a slot. UI thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/command.h"
#include "platform/dialog.h"

enum class ToolWindow {
    Ranking,           // 综合排名
    ConditionSelect,   // 条件选股 (33030)
    CustomSelect,      // 定制选股 (33154)
    SmartSelect,       // 智能选股 (33177)
    PluginSelect,      // 插件选股 (9100)
    ComboSelect,       // 综合选股 (9002)
    BestIndicator,     // 探索最佳指标
    WarrantBookLarge,  // dudid, the large window (owned by the desktop)
    WarrantBookSmall,  // dudid, the small window
    SeatTracking,      // 经纪席位追踪
    MainForceMonitor,  // 主力监控精灵 (1927)
    OnlinePopularity,  // 在线人气 (32160)
    DividendQuery,     // 深沪权息查询 (32161)
    RecentStocks,      // 最近浏览品种 (32162)
    StockBlocks,       // 所属板块 (6040)
    IndexContribution, // 个股对指数的贡献度 (6043)
    StockSetCalc,      // 股票组合计算 (32979)
    TrafficStats,      // 网络流量统计 (32921)
    PopPageA,          // the pop-up browser windows of 0x884 .. 0x886
    PopPageB,
    PopPageC,
    PopStockPage,      // 深度查询 of the active instrument (0x887)
    Count
};

// The title of a slot's window.
const char* ToolWindowTitle(ToolWindow kind);

// Stands for the windows of the subsystems not built yet: titled as the
// window, it keeps the commands and messages it was handed.
class ToolWindowPlaceholder : public plat::Dialog {
public:
    explicit ToolWindowPlaceholder(const std::string& title, plat::Window* owner);
    std::vector<UINT> commands;
    struct Message {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
    };
    std::vector<Message> messages;  // WM_USER and above

protected:
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnCancel() override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

// The window of a slot, null while closed (or gone).
plat::Window* ToolWindowOf(ToolWindow kind);
// Opens (or restores) the window; null when it could not be made. `created`
// tells whether it was made just now.
plat::Window* OpenToolWindow(ToolWindow kind, bool* created = nullptr);
// UM_TOOL_WINDOW_CLOSED: true when the window was one of the slots.
bool OnToolWindowClosed(WPARAM window);
// Command 1926: 主力监控设置 modally, then the block lists are read again and the
// monitor views (the active view, the 主力监控精灵 window) filter anew.
void RunMainForceSettings();
// The frame's destruction: every open tool window goes.
void DestroyToolWindows();
// A screening window other than `kind` is open (the four exclude each other).
bool OtherScreeningOpen(ToolWindow kind);
// The 综合排名 window with a board command of the menus (33103 .. 33114, 3000 .. 3200).
void RunRankingCommand(UINT command);

// Messages of the views that open tool windows.
// UM_SHOW_STOCK_BLOCKS: the 所属板块 window for an instrument (wParam); nothing without one.
void ShowStockBlocks(WPARAM stock, LPARAM lp);
// UM_SHOW_INDEX_CONTRIB: the contribution window gets 6043 with wParam and, as
// lParam, 1 when it was just made.
void ShowIndexContribution(WPARAM wp);
// UM_SHOW_SEAT_TRACK: needs the extended host; the seat window takes the
// seat number (wParam, -1 none) and tracks it.
void ShowSeatTracking(WPARAM stock);
// 33661 (dudid): needs the main host and the Level-2 login; the small window
// with KQS_Use10 on, else the large one. 33660 closes both first.
void ShowWarrantBook();

// UM_POPUP_PAGE_A .. _C: the pop-up browser window of the message; a new one
// takes its shared page pair, an open one is restored and, with wParam 1, gets
// the pair's caption and address again and loads the page.
// UM_POPUP_STOCK_PAGE: only for an active instrument: 深度查询 with its
// address; then, with wParam 1 and an active view that is not a composite
// view, "Com" is found or opened; the frame comes to the front.
void ShowPopupPage(UINT msg, WPARAM reload);

// The reply routes of the tool windows that ask the hosts (在线人气 kind 10,
// 经纪席位追踪 kind 19) and what they read of the login.
void InstallToolWindowServices();

// The commands of the tool windows on a command target (the main frame).
void InstallToolWindowCommands(plat::CommandTarget& frame);
