#pragma once
// Program-wide chart settings that the analysis views' commands write and the
// intraday and K-line charts read. The main-chart type (g_MainZb, g_RealUPK) and
// the main axis (g_MainAxis) are user options (core/user_options.h).
#include <cstdint>

// Price adjustment of the K-line charts: 0 none (不复权), 1 forward (前复权),
// 2 backward (后复权), 3 fixed-date (定点复权). A K-line chart converts its bars
// from this kind to the one it is asked for and stores the new kind here.
extern int& g_AdjustType;  // the user option TQType (g_TQType)
// The fixed-date adjustment: its direction (0 forward, 1 backward) and the
// date it starts from (YYYYMMDD).
extern int& g_PartAdjust;       // PartTQ (g_PartTQ)
extern int& g_PartAdjustStart;  // TqStart (g_AdjustStartDate)

// Multi-day minutes of the intraday and flash charts: on, and the number of
// past trading days shown beside today (1..9).
extern int g_MultiDayOn;
extern int g_MultiDayCount;
extern int& g_MultiDayPast;  // the name the charts use
// The history-day dialog's own pair.
extern int g_MultiDayOnHist;
extern int g_MultiDayPastHist;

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

// The rest of the overlay settings shared by every intraday chart. The manual
// list and its count are remembered in the second half of "overlap.dat"; the
// history flag and the pair instrument live for one run.
inline constexpr int kMaxZstOverlays = 3;
struct ZstOverlaySettings {
    std::int16_t count = 0;                  // manual overlays, 0..3
    std::uint16_t markets[kMaxZstOverlays] = {};
    char codes[kMaxZstOverlays][7] = {};     // six characters and a NUL
    std::uint8_t historyOverlay = 0;         // past dates: overlay the market's index (history-day dialog)
    std::uint8_t pairFlag = 0;               // pair (arbitrage) mode: the second instrument below
    std::uint16_t pairMarket = 0;
    char pairCode[7] = {};
};
extern ZstOverlaySettings g_ZstOverlays;
// "删除叠加品种": the whole block, automatic bits included.
void ClearZstOverlays();

// The intraday half of "overlap.dat" (file bytes 449..897; bytes 0..448 are the
// K-line chart's), 449 bytes from `half`.
inline constexpr int kOverlayHalfSize = 449;
// Takes the manual list: count at +3 (clamped to 0..3), markets at +5, codes at
// +11 (each cut at its seventh byte). Every code stays, whatever its market.
void LoadZstOverlays(const std::uint8_t* half);
// Writes +0 (0), +1 (u16 mode, 0), the count, the markets and the codes; bytes
// 32..448 are left as they are.
void SaveZstOverlays(std::uint8_t* half);

// The axis-centre mode of new intraday charts (0 previous close, 1 today's open):
// the last chart that closes leaves its choice here. Not saved.
extern int g_ZstAxisCentreMode;
// The user picked the call-auction pane by hand: the automatic return to the
// volume pane after the morning auction is skipped.
extern int g_AuctionPaneKept;
// A grid order is being placed on an intraday chart (1), and how many orders
// (2..9, or 1 for a re-order). Set by the main frame's grid-trading commands.
extern std::uint16_t g_ChartOrderMode;
extern std::uint16_t g_ChartOrderCount;
// Urgent notices: 0 none, 1 one is waiting (the intraday title label blinks),
// 2 shown without blinking.
extern int g_InfoNoticeState;

// Steps a minute of the intraday replay's play button (1..600), kept from one
// replay dialog to the next. Not saved.
extern int g_ReplaySpeed;

// Back to the start values.
void ResetChartSettings();
