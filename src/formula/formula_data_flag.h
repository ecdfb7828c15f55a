#pragma once
// Set by the intraday chart's time marker for its order-statistics panes: 1 while
// a crosshair is on screen, else 0. The formula data callback reads it.
extern int g_FormulaCursorDataFlag;
