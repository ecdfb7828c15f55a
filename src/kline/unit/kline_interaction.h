#pragma once
// What the chart's keys and mouse reach beyond the unit: the range-statistics
// dialog, the user-line operations of the drawn-line code and the chart's
// cursors. The user-line operations are the chart's drawn lines
// (kline_user_lines.h) from the start; the range dialog is null (Space marks
// open nothing) until the chart's dialogs are installed.
#include "platform/types.h"
#include "platform/window.h"

class FXT_UNIT;
struct ChartSelection;

struct KLineInteractionEntries {
    // 区间统计 over bars first..last (modal); null: none.
    void (*openRangeStats)(FXT_UNIT& unit, int first, int last) = nullptr;
    // Starts the line being placed at a view point: header and anchor 0 of
    // lineDraft; FALSE (with the message shown) when it is refused.
    BOOL (*beginUserLine)(FXT_UNIT& unit, plat::Point at);
    // Anchor k of lineDraft from a view point.
    void (*setLineAnchor)(FXT_UNIT& unit, int k, plat::Point at);
    // The rubber line of the line being placed follows the pointer (XOR).
    void (*trackNewLinePoint)(FXT_UNIT& unit, plat::Dc* dc, plat::Point at);
    // The selected drawn line follows the pointer (XOR).
    void (*dragSelectedLine)(FXT_UNIT& unit, plat::Dc* dc, plat::Point at);
    // A dragged line's anchors from the dragged points.
    void (*moveSelectedLine)(FXT_UNIT& unit);
    // A drawn line of `pane` under a view point fills the selection (kind 30).
    BOOL (*hitTestUserLines)(FXT_UNIT& unit, int pane, plat::Point at, ChartSelection& out);
    // The line commands 4105..4151 (choose a tool, delete, browse, hide, edit);
    // null: the unit only notes the command and drops its selection.
    void (*lineCommand)(FXT_UNIT& unit, int id) = nullptr;
};
KLineInteractionEntries& GetKLineInteractionEntries();
void ResetKLineInteractionEntries();

// The chart's cursors by resource number: the resource when the program has it,
// else a drawn placeholder, made once.
HCURSOR KLineCursor(int resourceId);
// Makes the cursors start-up loads once (486, 348, 4004, 470, 463, 819, 453,
// 451, 362, 471, 361, 350; 134 and 407 too).
void LoadKLineCursors();
// Whether a cursor of the chart has been made.
bool KLineCursorLoaded(int resourceId);
// The resource number of a cursor KLineCursor made, 0 for the arrow or another.
int KLineCursorId(HCURSOR cursor);
