#pragma once
// The help topics of the intraday chart's lower-pane kinds.
#include "platform/types.h"

// The order-statistics kinds 5 to 9 have a help topic.
BOOL HasIntradayFeatureHelp(int style);
// Opens the help of a kind that has one; false when none opened.
bool OpenIntradayFeatureHelp(int style);
