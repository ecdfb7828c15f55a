#pragma once
// The chart's event-mark objects live with the marks.
#include "kline/marks/info_mine_tip.h"
