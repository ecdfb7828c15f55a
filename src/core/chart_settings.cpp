#include "core/chart_settings.h"

int g_AdjustType = 0;
int g_PartAdjust = 0;
int g_PartAdjustStart = 20060101;
int g_MultiDayOn = 0;
int g_MultiDayCount = 1;
int& g_MultiDayPast = g_MultiDayCount;
int g_ZstAxisType = 0;
int g_ZstAxisFlip = 0;
int& g_ZstFlipAxis = g_ZstAxisFlip;
int g_FxtAxisFlip = 0;
int g_ZstAutoOverlay = 0;

void ResetChartSettings() {
    g_AdjustType = 0;
    g_PartAdjust = 0;
    g_PartAdjustStart = 20060101;
    g_MultiDayOn = 0;
    g_MultiDayCount = 1;
    g_ZstAxisType = 0;
    g_ZstAxisFlip = 0;
    g_FxtAxisFlip = 0;
    g_ZstAutoOverlay = 0;
}
