/*
 * Styles 5 to 9 share one ShowHelp call; others open nothing.
 */
#include "options/intraday_help.h"

#include "core/ui_utils.h"

BOOL HasIntradayFeatureHelp(int style) { return style >= 5 && style <= 9 ? TRUE : FALSE; }

bool OpenIntradayFeatureHelp(int style) { return HasIntradayFeatureHelp(style) && ShowHelp(); }
