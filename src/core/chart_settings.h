#pragma once
// Program-wide chart settings that the analysis views' commands write and the
// intraday and K-line charts read. The main-chart type (g_MainZb, g_RealUPK) and
// the main axis (g_MainAxis) are user options (core/user_options.h).

// Price adjustment of the K-line charts: 0 none (不复权), 1 forward (前复权),
// 2 backward (后复权), 3 fixed-date (定点复权). A K-line chart converts its bars
// from this kind to the one it is asked for and stores the new kind here.
extern int g_AdjustType;
// The fixed-date adjustment: its direction (0 forward, 1 backward) and the
// date it starts from (YYYYMMDD).
extern int g_PartAdjust;
extern int g_PartAdjustStart;

// Multi-day minutes of the intraday and flash charts: on, and the number of
// past trading days shown beside today (1..9).
extern int g_MultiDayOn;
extern int g_MultiDayCount;
extern int& g_MultiDayPast;  // the name the charts use

// Intraday axis kind (0 normal, 1 limit-based, 2 full range) and the two axis
// flips (intraday and K-line chart).
extern int g_ZstAxisType;
extern int g_ZstAxisFlip;
extern int& g_ZstFlipAxis;  // the name the charts use
extern int g_FxtAxisFlip;

// Automatic overlays of the intraday chart (bits).
inline constexpr int kOverlayMarketIndex = 0x01;
inline constexpr int kOverlayWarrantUnderlying = 0x02;
inline constexpr int kOverlayIndustryIndex = 0x04;
extern int g_ZstAutoOverlay;

// Back to the start values.
void ResetChartSettings();
