/*
 * Holds the single instance of the list that the charts share.
 */
#include "intraday/grid_order_marks.h"

std::vector<GridOrderMark> g_GridOrderMarks;
