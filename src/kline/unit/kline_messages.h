#pragma once
// Numbers of the K-line unit's own unit messages, of the commands it posts and
// of its timers. The common unit messages (5, 15, 5084, 5086, 5088, 2233, 4045,
// 5136, 6162, 2249, 2250) are those of units/base/unit_messages.h.
#include "platform/types.h"

namespace fxtmsg {

// ---- Lifecycle, data and host messages ----
inline constexpr UINT kTimer = 275;              // WM_TIMER passed on: wParam the timer id
inline constexpr UINT kPlaceSwitchBar = 1159;    // the mode bar was clicked
inline constexpr UINT kTemplatesManaged = 1164;  // after the template manager ran in the view
inline constexpr UINT kMoreBars = 1175;          // "+" of the strip
inline constexpr UINT kFewerBars = 1176;         // "-"
inline constexpr UINT kZoomButton = 1177;        // "Z" or "O"
inline constexpr UINT kFormulasChanged = 2136;
inline constexpr UINT kStatsDecoded = 2232;      // wParam a running index
inline constexpr UINT kDisplayOptions = 2247;    // a display option of all charts changed (翻转 ...)
inline constexpr UINT kMines = 2259;             // 信息地雷: wParam passed on
inline constexpr UINT kSetPanelSwitch = 5089;
inline constexpr UINT kGetPanelSwitch = 5090;
inline constexpr UINT kFillSnapshot = 5098;      // fills g_ChartSnapshot
inline constexpr UINT kMarksChanged = 6744;      // the mine objects take the bars again
inline constexpr UINT kTradeDataChanged = 6752;  // UM_TRADE_DATA_CHANGED: wParam 4 or 7 for the CJMX marks

// ---- Input ----
inline constexpr UINT kKey = 256;   // WM_KEYDOWN
inline constexpr UINT kChar = 258;  // WM_CHAR

// ---- Indicator commands ----
inline constexpr UINT kIndicatorCommands[] = {1126, 1128, 1129, 1130, 1131, 1133, 1134, 1135,
                                              1136, 1137, 1138, 1139, 1141, 1146, 1147, 2250};
inline constexpr UINT kSelectIndicator = 1133;  // wParam the indicator's number
inline constexpr UINT kSelectSpecial = 1134;    // wParam the row of the special-drawing table
// ---- Templates, pane counts and periods ----
inline constexpr UINT kTemplateCommands[] = {1124, 1145, 1155, 1156, 1157, 1163, 2249};
inline constexpr UINT kApplyTemplate = 1156;    // wParam the template
inline constexpr UINT kOwnLayout = 1157;
inline constexpr UINT kKindLayout = 1163;
// ---- Chart tools ----
inline constexpr UINT kChartToolCommands[] = {1125, 1127, 1142, 1143, 1144, 1149, 1152, 5097};

// ---- Timers the view passes on ----
inline constexpr UINT kTimerQuote = 4369;  // 5 s: the quote again

// ---- Commands posted to the main frame ----
inline constexpr UINT kCmdZoomOut = 33295;   // a custom-layout unit: 分时/分析图切换 in a view of its own
inline constexpr UINT kCmdBack = 4439;       // 后退
inline constexpr UINT kCmdChooseIndicator = 33274;  // "全部" of the strip
inline constexpr UINT kCmdManageTemplates = 34107;  // "管理"
inline constexpr UINT kCmdSaveTemplate = 34104;     // "另存为"
inline constexpr UINT kCmdTemplate0 = 34110;        // + the template

}  // namespace fxtmsg
