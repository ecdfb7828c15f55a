#pragma once
// The main frame's private window messages are numbered here, each number once.
// Numbers that the connection layer and the controls define stay in their
// headers (comm/comm_globals.h, comm/refresh_jobs.h, comm/main_frame_replies.h,
// controls/*.h); none of them is used again here.
#include "platform/types.h"

inline constexpr UINT UM_DRAWLINE_ADDED = 0x859;  // posted by the line store's Add; wParam the tool id

// ---- Between the views and the main frame ----
// A view's list or page request of the frame's view switching: wParam a page,
// category or code. Views take it too (the composite view turns to that screen).
inline constexpr UINT UM_CONTAINER_SHOW_STOCK = 0x8B5;   // 2229
// To the composite view: show the program-wide current instrument (2231), or a
// page code for it (2234, wParam the code).
inline constexpr UINT UM_SHOW_PROGRAM_STOCK = 0x8B7;
inline constexpr UINT UM_SHOW_PAGE_OF_STOCK = 0x8BA;
inline constexpr UINT UM_VIEW_RELOAD = 0x854;            // 2132: reload the page or the column lists
inline constexpr UINT UM_GRID_TITLE_CHANGED = 0x8D5;     // grid unit -> its view after a list switch
inline constexpr UINT UM_BLOCKS_CHANGED = 0xFD6;         // 4054: blocks changed; the frame passes it to every view
inline constexpr UINT UM_EXT_QUOTES_ARRIVED = 0xFE2;     // posted to the frame after watched extended quotes
inline constexpr UINT UM_SELECT_UNIT = 0x1410;           // wParam a value, lParam unit number + 1
inline constexpr UINT UM_UPDATE_TOOLBAR = 0x1411;        // wParam the toolbar kind of the active view
inline constexpr UINT UM_SHOW_STOCK_BLOCKS = 0x1798;     // wParam running index: the 所属板块 window
inline constexpr UINT UM_RELOAD_GRID_TABS = 0x1799;      // 6041: rebuild the grid tabs
inline constexpr UINT UM_SHOW_INDEX_CONTRIB = 0x179B;    // 6043: the 个股对指数的贡献度 window, wParam passed on
inline constexpr UINT UM_SHOW_SEAT_TRACK = 0x179C;       // 6044: the seat tracking window, wParam instrument or -1
inline constexpr UINT UM_OPEN_GRID_VIEW = 0x1820;        // wParam running index: show it in the grid view
inline constexpr UINT UM_SHOW_CONTROLBAR = 0x1821;      // wParam which bar the frame hides (a number of our own)
// A composite view continues a grid's list past its loaded rows: wParam the
// view's GridListState, whose window the frame has the list refresh fill.
inline constexpr UINT UM_RUN_QUOTE_REFRESH = 0x1822;

// ---- The main frame's own messages ----
// The caption bar's and the views' layout requests.
inline constexpr UINT UM_FRAME_RELAYOUT = 0x910;       // re-lay out locked; online and ready: assistant leaves full size
inline constexpr UINT UM_FRAME_HISTORY = 0x911;        // wParam 0 command 33045, 1 back, 2 forward
inline constexpr UINT UM_CAPTION_MENU = 0x912;         // wParam the caption bar's menu number
inline constexpr UINT UM_FRAME_RELAYOUT_LOCKED = 0x913;  // re-lay out locked
inline constexpr UINT UM_FRAME_STARTED = 0x888;        // posted once at the end of creation's bars
inline constexpr UINT UM_FRAME_STARTED2 = 0x889;       // posted once after the information library
inline constexpr UINT UM_CHECK_LEVEL_UP = 0x88A;       // sent by the end of the start: the upgrade check
inline constexpr UINT UM_REQUEST_VIEW_QUOTES = 0xFCE;  // sent: wParam 0 watched quotes, 1 status-bar quotes
inline constexpr UINT UM_UNIT_NEEDS_QUOTES = 0xFD1;   // sent by units: the active composite view asks for its watched quotes
inline constexpr UINT UM_CONNECT_EXT_HOST = 0x1813;    // the frame connects the extended host
inline constexpr UINT UM_OPEN_FUNCTION = 0x1900;       // wParam kind, lParam item code
inline constexpr UINT UM_SHOW_URGENT_NOTICES = 0x1C04; // wParam 0
inline constexpr UINT UM_TRAY_NOTIFY = 0x1C03;         // the tray icon's callback: lParam the mouse message
// The four pop-up browser windows (wParam 1: caption and address anew).
inline constexpr UINT UM_POPUP_PAGE_A = 0x884, UM_POPUP_PAGE_B = 0x885, UM_POPUP_PAGE_C = 0x886;
inline constexpr UINT UM_POPUP_STOCK_PAGE = 0x887;
// A tool window closes (wParam the window object): the frame destroys it. A
// number of our own: 0xA7 is a system mouse message.
inline constexpr UINT UM_TOOL_WINDOW_CLOSED = 0x1C10;
// To the information views: show an information function (971, 973, 974 ...)
// of lParam.
inline constexpr UINT UM_SHOW_INFO_CONTENT = 0x1902;
// To a basic-data view (or the active view when no list goes with it): show the
// instrument of its slot. A number of our own.
inline constexpr UINT UM_F10_SHOW_STOCK = 0x1C21;

// Command numbers the frame posts to itself.
inline constexpr UINT kCmdViewHistoryMenu = 33045;
inline constexpr UINT kCmdConnectInfoHost = 33305;  // 连接资讯主站
inline constexpr UINT kCmdRollInfoBar = 33335;      // 滚动资讯栏
// The status bar's scrolling rows: a click on an item (wParam its kind, lParam
// the item) and the close buttons of the fast and the slow row.
inline constexpr UINT UM_ROLLINFO_TICKER_CLICK = 0x1D06;
inline constexpr UINT UM_ROLLINFO_CLOSE_FAST = 0x1D07;
inline constexpr UINT UM_ROLLINFO_CLOSE_SLOW = 0x1D08;

// ---- Auxiliary commands of the frame ----
inline constexpr UINT UM_TREE_REFRESH = 0x1913;         // wParam 1: the information trees refresh
inline constexpr UINT UM_TREE_RELOAD = 0x1914;          // the information tree reloads its nodes
// Numbers of our own.
inline constexpr UINT UM_ALERT_ENGINE_NOTIFY = 0x1C11;  // posted by the alert thread; both words go back to it
inline constexpr UINT UM_REPORT_SEARCH = 0x1C12;        // wParam 0 the search dialog, 1 reports, 2 notices of the positions
inline constexpr UINT UM_SIDE_TREE_PAGE = 0x1C13;       // wParam 3 closes the RZ side tree, others go to its bridge
