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
inline constexpr UINT UM_VIEW_RELOAD = 0x854;            // 2132: reload the page or the column lists
inline constexpr UINT UM_GRID_TITLE_CHANGED = 0x8D5;     // grid unit -> its view after a list switch
inline constexpr UINT UM_BLOCKS_CHANGED = 0xFD6;         // 4054: blocks changed; the frame passes it to every view
inline constexpr UINT UM_EXT_QUOTES_ARRIVED = 0xFE2;     // posted to the frame after watched extended quotes
inline constexpr UINT UM_SELECT_UNIT = 0x1410;           // wParam a value, lParam unit number + 1
inline constexpr UINT UM_UPDATE_TOOLBAR = 0x1411;        // wParam the toolbar kind of the active view
inline constexpr UINT UM_SHOW_STOCK_BLOCKS = 0x1798;     // wParam running index: the 所属板块 window
inline constexpr UINT UM_RELOAD_GRID_TABS = 0x1799;      // 6041: rebuild the grid tabs
inline constexpr UINT UM_OPEN_GRID_VIEW = 0x1820;        // wParam running index: show it in the grid view
inline constexpr UINT UM_SHOW_CONTROLBAR = 0x1821;      // wParam which bar the frame hides (a number of our own)
