#pragma once
// Numbers of the intraday chart's own unit messages, of the view messages it
// sends and of the commands it sends or posts. The common unit messages (5, 15,
// 5084, 5086, 5088, ...) are those of units/base/unit_messages.h.
#include "platform/types.h"

// The chart's styles: the kind of its lower pane, and the compact charts that
// have no input of their own.
namespace zststyle {
inline constexpr int kVolume = 0;       // price and volume only
inline constexpr int kIndicator = 1;    // the lower-pane indicator
inline constexpr int kSeries = 2;       // 量比, 多空指标, 价格模型
inline constexpr int kForce = 3;        // 买卖力道, 涨跌率
inline constexpr int kAuction = 4;      // 竞价图; not beside past days
inline constexpr int kFundDrive = 5;    // 资金驱动力 .. 撤单累计: 5..12
inline constexpr int kCancelSum = 12;
inline constexpr int kCompact = 50;     // compact chart of a host view: from here on no keys
inline constexpr int kSmall = 51;       // small charts of the extension area: 51, 52
inline constexpr int kSmall2 = 52;
}  // namespace zststyle

namespace zstmsg {

// ---- Unit messages (sent to the chart by its view, its dialogs or itself) ----
inline constexpr UINT kAddOverlay = 1127;        // 叠加指定品种
inline constexpr UINT kIndicatorParams = 1128;   // 调整指标参数
inline constexpr UINT kIndicatorFormula = 1136;  // 修改当前指标公式
inline constexpr UINT kIndicatorUsage = 1137;    // 指标用法注释
inline constexpr UINT kIndicatorChanged = 1139;
inline constexpr UINT kDeleteOverlays = 1152;    // 删除叠加品种
inline constexpr UINT kMultiDayChanged = 1153;   // g_MultiDayOn / g_MultiDayCount changed
inline constexpr UINT kAutoOverlays = 1154;
inline constexpr UINT kDayMore = 1175;           // button "+", Ctrl+Down
inline constexpr UINT kDayLess = 1176;           // button "-", Ctrl+Up
inline constexpr UINT kBack = 1177;              // button "O"
inline constexpr UINT kChooseMainIndicator = 1178;
inline constexpr UINT kDeleteMainIndicator = 1179;
inline constexpr UINT kChooseLowerIndicator = 1180;
inline constexpr UINT kLowerIndicatorItem = 1181;  // wParam the menu entry
inline constexpr UINT kReplayStart = 2244;       // wParam 1 start, other stop
inline constexpr UINT kReplayQuery = 2245;       // answers 1 while replaying
inline constexpr UINT kReplayStep = 2246;        // wParam 0 first, 1 back 10, 2 on 10, 3 last, 4 on 1
inline constexpr UINT kOptionsChanged = 2247;    // axis flip and the like: recompute, repaint
inline constexpr UINT kMines = 2259;             // 信息地雷
inline constexpr UINT kRangeStat = 2264;         // 区间统计: wParam 1 the whole shown time
inline constexpr UINT kSetActive = 5089;
inline constexpr UINT kGetActive = 5090;
inline constexpr UINT kAutoAuctionPane = 5092;
inline constexpr UINT kSetStyle = 5093;          // wParam style, lParam non-zero: request its data
inline constexpr UINT kStepPaneKind = 5094;      // wParam 0 next, 1 previous
inline constexpr UINT kGridOrderPrice = 6752;    // wParam 6: lParam x 0.0001 is the grid-order price

// ---- Timers the view passes on ----
inline constexpr UINT kTimerMines = 17476;   // 50 s, unit 0
inline constexpr UINT kTimerBlink = 17477;   // 1 s
inline constexpr UINT kTimerRefresh = 4369;  // 5 s

// ---- View messages (to the owner view) ----
inline constexpr UINT kViewDateShown = 5083;  // wParam the date (YYYYMMDD) now shown
// 5087 (UM_UNIT_NOTIFY): wParam 1 Enter at the cursor, 2 a replay step; lParam a minute of day.
inline constexpr WPARAM kNotifyEnter = 1;
inline constexpr WPARAM kNotifyReplayStep = 2;

// ---- Commands (WM_COMMAND ids) ----
inline constexpr UINT kCmdIntradayToday = 4870;   // 当日分时图
inline constexpr UINT kCmdIntradayDays10 = 4879;  // 最近10日; 4871 + n - 2 is 最近n日
inline constexpr UINT kCmdEnterAnalysis = 4330;   // 进入分析图 (main frame)
inline constexpr UINT kCmdBack = 4439;            // 后退 (main frame)
inline constexpr UINT kCmdAxisType = 33234;       // 分时坐标类型切换 (view)
inline constexpr UINT kCmdStepPaneKind = 33187;   // 切换走势模式: every tab of the switch bar
inline constexpr UINT kCmdDeleteLine = 4126;      // 删除画线

// ---- Control ids ----
inline constexpr UINT kTabBarId = 215;
inline constexpr UINT kButtonIds[3] = {254, 255, 256};

}  // namespace zstmsg
