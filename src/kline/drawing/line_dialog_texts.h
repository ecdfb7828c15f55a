#pragma once
// What the line-properties dialog and the line browser show of a drawn line:
// the instrument, pane and period it is bound to, its type and its anchors.
#include <string>

#include "kline/drawing/draw_line_record.h"

inline constexpr const char* kUnknownLineText = "无法识别";

// "SZ600000"-style: market 0 "SZ", 1 "SH", 3 and up "DS"; otherwise 无法识别.
std::string LineInstrumentText(const DrawLineRecord& r);
// "STANDK(K线)", "ZST_PX(分时价线)" (either without regard to case), or the name.
std::string LineIndicatorText(const DrawLineRecord& r);
// 分时走势 for the intraday chart, else the period's name (无法识别 when unknown).
std::string LinePeriodText(const DrawLineRecord& r);
// The tool's short name; 无法识别 for ids without one.
std::string LineTypeText(int toolId);
// Anchors the dialogs show: 1, 2 or 3; 0 for ids without a name.
int LineShownAnchorCount(int toolId);
// Anchor i (0..2): the value with 2 or 3 decimals by priceDecimals, and the time
// ("MMDD/hh:mm" on minute periods, else the stored number).
std::string LineAnchorValueText(const DrawLineRecord& r, int i);
std::string LineAnchorTimeText(const DrawLineRecord& r, int i);
// The browser's last column: "定位1:值:10.00/时:20240110;" for each shown anchor.
std::string LineAnchorsText(const DrawLineRecord& r);
