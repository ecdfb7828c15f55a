#pragma once
// What all K-line units of the program share: the remembered settings per
// instrument kind, the pane-height table, the remembered overlays, the settings
// one unit hands on to the next, the chart link the cost-distribution unit reads
// and the chart switches. One object (g_KLineContext) holds all of it, so that a
// test puts the whole program-wide state back with one ResetKLineContext(); the
// g_ names below are references into it.
//
// The kind rows 0..11 mirror the user's per-kind options (g_ChartKindSettings,
// core/user_options.h): ResetKLineContext reads them and every write of a row
// goes back to them, so the options writer saves what the charts remembered.
// Row 12 (kind code 12) has no option row and lives only while the program runs.
#include <cstdint>
#include <string>

#include "core/bar_records.h"
#include "core/records.h"
#include "core/user_options.h"
#include "units/layout/layout_unit_ops.h"

// ---- Sizes -------------------------------------------------------------------------
inline constexpr int kKLineKinds = 13;          // kind codes 0..12 (GetUnitStockKind)
inline constexpr int kMaxChartPanes = 16;
inline constexpr int kKindPaneNames = 11;       // a kind row names panes 1..11
inline constexpr int kKindRowPanes = 12;        // panes 0..11 have kind rows; 12..15 never
inline constexpr int kIndicatorNameBytes = 14;  // 13 characters and the terminating zero
inline constexpr int kExtraIndicatorBytes = 100;
inline constexpr int kPaneHeightEntries = 144;  // rows for 1..16 panes

// The row of n panes in a pane-height table starts at this entry.
constexpr int PaneHeightRow(int n) { return (n - 1) * n / 2; }
static_assert(PaneHeightRow(17) == kPaneHeightEntries - 8);  // 16 rows hold 136 entries, the table 144

// ---- Remembered settings of one instrument kind --------------------------------------
struct KLineKindRow {
    std::uint16_t paneCount = 3;                          // 1..16
    char mainIndicator[kIndicatorNameBytes] = {};         // drawn over the main chart
    char paneIndicators[kKindPaneNames][kIndicatorNameBytes] = {};  // panes 1..11
    // Further indicators of panes 0..11: "|NAME|NAME..." (GBK, at most 99 bytes).
    char extraIndicators[kKindRowPanes][kExtraIndicatorBytes] = {};
    char tradingSystem[kIndicatorNameBytes] = {};         // the remembered 交易系统
    char colorKLine[kIndicatorNameBytes] = {};            // the remembered 五彩K线
};

// ---- The remembered overlays ("overlap.dat", 898 bytes) ------------------------------
#pragma pack(push, 1)
struct OverlaySetRecord {
    std::uint8_t reserved;
    std::uint16_t axisMode;
    std::uint16_t count;  // 0..3
    std::uint16_t markets[3];
    char codes[3][7];     // six characters and a zero byte each
    std::uint8_t rest[898 - 32];
};
#pragma pack(pop)
static_assert(sizeof(OverlaySetRecord) == 898);
static_assert(offsetof(OverlaySetRecord, axisMode) == 1 && offsetof(OverlaySetRecord, count) == 3 &&
              offsetof(OverlaySetRecord, markets) == 5 && offsetof(OverlaySetRecord, codes) == 11);

// ---- The chart link: what the K-line unit that painted last publishes ------------------
struct KLineChartLink {
    const BarRecord* bars = nullptr;  // the chart's bars (the main K-line's array)
    int barCount = 0;
    int period = 0;
    int bar = 0;       // the bar of interest (cursor bar, or the last visible bar)
    int y = 0;         // the y of interest, view coordinates
    int closeY = 0;    // y of that bar's close in pane 0
    int minY = 0;      // y of pane 0's valueMin
    int maxY = 0;      // y of pane 0's valueMax
    float cursorValue = 0;
    double priceMax = 0, priceMin = 0;
    const InstrumentRecord* instrument = nullptr;
};

// ---- The special drawings (type 6 instances) ----------------------------------------
struct SpecialChartInfo {
    std::uint16_t number;
    std::uint8_t type;      // 6
    const char* acronym;
    const char* fullName;   // UTF-8
};
inline constexpr int kSpecialCharts = 8;
extern const SpecialChartInfo kSpecialChartTable[kSpecialCharts];
// Position of an acronym (case-insensitive) in the table, -1 when none.
int FindSpecialChart(const char* acronym);

// ---- The empty bar: 32 bytes of 0x7A mark a bar without data --------------------------
inline constexpr std::uint8_t kEmptyBarByte = 0x7A;
// The shared template; every unit construction fills it again.
extern BarRecord g_EmptyBar;
void FillEmptyBar();
// Compared over all 32 bytes.
bool IsEmptyBar(const BarRecord& bar);

// ---- The context --------------------------------------------------------------------
struct KLineContext {
    KLineKindRow kinds[kKLineKinds];
    int showMainIndicator = 1;                // the main-chart indicator is shown (all kinds)
    float paneHeights[kPaneHeightEntries] = {};  // cumulative fractions; 0 in entry 0: none stored
    OverlaySetRecord overlaySet{};
    // Handed from one unit to the next.
    int lastVisibleBars = 130;     // visible bars of the last unit destroyed
    int lastIrregularPeriod = 0;   // "不定周期" mode of the last unit destroyed
    int cycleIndex = 0;            // position in the indicator cycle list (keys of the chart)
    int rotatingCounter = 0;       // names of panes added without a remembered indicator
    KLineChartLink link;
    int chartFlipped = 0;          // "翻转": value axes upside down
    int titleLineHeight = 16;      // height of one pane title row
};
extern KLineContext g_KLineContext;

// The documented names of the shared values.
inline KLineChartLink& g_KLineLink = g_KLineContext.link;
inline OverlaySetRecord& g_OverlaySet = g_KLineContext.overlaySet;
inline int& g_ChartFlipped = g_KLineContext.chartFlipped;
inline int& g_TitleLineHeight = g_KLineContext.titleLineHeight;
inline int& g_LastVisibleBars = g_KLineContext.lastVisibleBars;
inline int& g_LastIrregularPeriod = g_KLineContext.lastIrregularPeriod;
inline float (&g_PaneHeightTable)[kPaneHeightEntries] = g_KLineContext.paneHeights;
// "InitShowNum" of the layout file being loaded (the layout reader sets it, -1 none).
inline int& g_LayoutInitShowNum = g_InitShowNum;
// The data window's place and state: the options "HQX", "HQY", "HQMINIMIZE".
inline int& g_DataWndX = g_HQX;
inline int& g_DataWndY = g_HQY;
inline int& g_DataWndMinimized = g_HQMINIMIZE;

// Everything back to its start: kind rows 0..11 from g_ChartKindSettings, row 12
// from the built-in defaults, the switch from g_DrawMainZb, the pane heights from
// g_KLineChartBlock when the charts can lay it out, else the default table (into
// g_KLineChartBlock too); the rest zero.
void ResetKLineContext();

// Writes of a kind row (kinds outside 0..12 and panes outside 1..11 are ignored);
// rows 0..11 also go to g_ChartKindSettings.
void SetKindMainIndicator(int kind, const char* name);
void SetKindPaneIndicator(int kind, int pane, const char* name);
void SetShowMainIndicator(int on);
// The row of a kind code; kinds outside 0..12 read row 11 ("no instrument").
KLineKindRow& KindRow(int kind);

// The pane-height table shared by all units; also fills g_KLineChartBlock
// (the bytes of "user_fx.dat").
void StorePaneHeights(const float (&table)[kPaneHeightEntries]);

// ---- "user_fx.dat": the pane-height table as 144 little-endian f32, no header ----------
inline constexpr int kPaneHeightFileBytes = kPaneHeightEntries * 4;
inline constexpr const char* kPaneHeightFileName = "user_fx.dat";
// The default table: for n panes three shares for pane 0 and one for each other
// pane, as cumulative fractions (k + 2) / (n + 2); the entries past row 16 zero.
void DefaultPaneHeights(float (&table)[kPaneHeightEntries]);
// A table the charts can lay out: every row n (1..16) strictly rising within (0, 1].
bool IsValidPaneHeightTable(const float (&table)[kPaneHeightEntries]);
// The table of a file's bytes: the default table unless the bytes are exactly
// 576 long and make a valid table. Answers whether the bytes were taken.
bool DecodePaneHeightFile(const std::string& bytes, float (&table)[kPaneHeightEntries]);
std::string EncodePaneHeightFile(const float (&table)[kPaneHeightEntries]);
// Start-up: the user folder's "user_fx.dat" (a missing file reads as empty)
// into the shared table; the close writes the shared table back.
void LoadPaneHeightFile();
bool SavePaneHeightFile();

// Copies at most 13 bytes of a name and terminates it (names are GBK bytes).
void CopyIndicatorName(char (&out)[kIndicatorNameBytes], const char* name);
