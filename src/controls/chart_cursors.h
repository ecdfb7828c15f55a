#pragma once
// The mouse cursors of the two charts: the hand over hot spots (134) and the
// drawn-line cursors (407 placing a line, 473 and 474 over a handle, 322 over
// a line). Our own art, made once (LoadChartCursors at start-up, or on first use).
#include "platform/window.h"

inline constexpr int kHandCursorId = 134;
inline constexpr int kLineToolCursorId = 407;
inline constexpr int kLineMoveCursorId = 473;
inline constexpr int kLineHandleCursorId = 474;
inline constexpr int kLineCursorId = 322;

extern HCURSOR g_hHandCursor;

void LoadChartCursors();
// The cursor of an id above (made when first asked); null for another id.
HCURSOR ChartCursor(int id);
// The id of one of these cursors, 0 for any other.
int ChartCursorId(HCURSOR cursor);
