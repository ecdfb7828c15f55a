#pragma once
// ZST_UNIT: the intraday minute chart (分时走势), unit type 0. It shows one
// instrument minute by minute, today or a past date, optionally with up to nine
// past days beside today (multi-day), up to three overlaid instruments, a lower
// pane of one of twelve kinds, drawn lines, information mines and the user's
// orders. Its host (a composite view, the custom-layout view or the history-day
// dialog) drives it only through ProcessMsg.
//
// The object is large (every array is a member) and is always made on the heap.
// Its state is kept in sub-objects, each read by the painters and handlers that
// need it:
//   data      today's records, the lower-pane arrays, the quote copy, replay and refresh state
//   layout    the geometry the frame painter computes at each paint, the value
//             scales, the time-axis sessions and the painters' hot spots
//   cursor    the crosshair and keyboard cursor, the right-drag box and the range marks
//   marks     information mines and notice titles
//   overlays  overlaid instruments and the past days of multi-day mode
//   trading   the user's orders, deals, positions and the grid order
//   drawing   the drawn line being placed and the line under the pointer
//
// Message handling is spread over one file per concern: zst_unit.cpp (object,
// coordinates), zst_dispatch.cpp (ProcessMsg, keys, timers, replay),
// zst_switch_bar.cpp (tab bar, axis centre, auction pane, range marks),
// zst_data.cpp, zst_paint.cpp, zst_axes.cpp, zst_cursor.cpp, zst_commands.cpp,
// zst_mines.cpp, zst_trading.cpp and zst_lines.cpp.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/switch_bar.h"
#include "controls/tooltips.h"
#include "core/bar_records.h"
#include "core/records.h"
#include "intraday/intraday_layers.h"
#include "intraday/intraday_records.h"
#include "kline/drawing/draw_line_record.h"
#include "platform/dc.h"
#include "platform/menu.h"
#include "platform/types.h"
#include "units/base/unit_base.h"

// ---- Sub-objects ------------------------------------------------------------------

// Today's data, the lower-pane arrays and the refresh state, filled from the
// host's replies.
struct ZstData {
    int replayOn = 0;       // 0 live
    int shownCount = 0;     // minutes drawn; the record count unless replaying
    int recordCount = 0;    // today's records
    int wholeDay = 1;       // 1 all sessions, 0 the current session only
    QuoteRecord quote{};    // copy of the instrument's quote
    ExtQuoteExtra quote2{};  // its second record (extended instruments)
    MinuteRecord minutes[kMaxMinuteRecords]{};
    float series[kMaxMinuteRecords]{};  // style 2: 量比, 多空指标 or the pair's ratio or spread
    std::uint16_t seriesCount = 0;
    std::uint32_t seriesReceived = 0;
    OrderBookMinute orderBook[kMaxMinuteRecords]{};  // layers D and A
    std::uint16_t orderBookCount = 0;
    OrderStatRecord orderStats[kMaxMinuteRecords]{};  // layers B and C
    std::uint16_t orderStatCount = 0;
    AuctionRecord auction[kMaxAuctionRecords]{};
    std::uint16_t auctionCount = 0;
    int localAverage = 0;   // the average price is computed here, not sent by the host
    int pairMode = 0;       // pair (arbitrage) mode: the instrument is an arbitrage contract
    // Refresh.
    double completedVolume = 0;  // volume of the completed minutes
    int lastMinuteIndex = -1;    // -1 until data
    int lastRefreshTime = -1;    // hhmmss
    int dataReady = 0;           // the minute reply arrived (or the cache answered an online request)
    // State of the view and the session.
    int active = 0;              // 5089
    int extQuoteBeforeDay = 0;   // extended quote still of the previous trading day
    int axisCentreMode = 0;      // 0 previous close, 1 today's open
    int intlIndexButton[2] = {};
};

// Hot spots the painters compute at each paint (mouse hit areas).
struct ZstHotSpots {
    plat::Rect titleLink;
    plat::Rect titleButtons[20];
    plat::Rect quotePanelSwitch;  // 显隐行情信息
    plat::Rect statistics;
    plat::Rect deleteOverlays;
    plat::Rect arbitrageSettings;
    plat::Rect arbitrageStart;
    plat::Rect news;
    plat::Rect tradeButtons[2];
    plat::Rect axisCentreSwitch;
    plat::Rect alertRange;
    plat::Rect closeButton;
    plat::Rect featureHelp;
    int webButtonsDrawn = 0;   // web-page buttons of the left axis drawn by the last paint
    int webButtonsStored = 0;  // of them, those kept in titleButtons (at most 20)
};

// A text of an axis or of the lower pane's band as its painter draws it: at
// (x, y), or, when `end` is above x, right-aligned to end there.
struct ZstLabel {
    int x = 0, y = 0;
    int end = 0;
    std::string text;
    COLORREF colour = 0;
};

// A row of the data box: its label and, on the line below, its value
// right-aligned to end at the left axis width - 2 (the full width with `fullWidth`).
struct ZstDataBoxRow {
    std::string label;
    COLORREF labelColour = 0;
    std::string value;
    COLORREF valueColour = 0;
    int fullWidth = 0;
};

inline constexpr int zstLayerKinds = 13;  // pane kinds 0..12

// Geometry in the unit's local coordinates, written by the frame painter at
// each paint; the value scales, written by ComputeScales; the sessions of the
// time axis.
struct ZstLayout {
    int priceTop = 0;       // the title row's bottom
    int priceMid = 0;
    int priceBottom = 0;
    int volumeBottom = 0;
    int lowerTop = 0;
    int chartBottom = 0;
    int leftAxisX = 0;
    int chartLeft = 0;
    int chartRight = 0;
    int priceGrid = 1, volumeGrid = 1, lowerGrid = 1;
    double pixelsPerMinute = 1.0;
    int leftAxisWidth = 55;
    int rightAxisWidth = 51;
    // Value scales.
    double axisCentre = 0;       // normally the previous close
    double priceHalfRange = 0;   // centre to the top (and bottom) of the price pane
    double volumeMax = 0;        // the top of the volume pane
    double oiMax = 0, oiMin = 0;  // open interest of a futures contract (volume pane)
    double seriesMax = 0, seriesMin = 0;  // the series of the lower pane
    double seriesMagnitude = 0;  // leading-indicator bars over the price pane
    int forceMax = 0;            // buy and sell force (the integer maximum)
    double indicatorMax = 0, indicatorMin = 0;  // the lower indicator pane
    int indicatorRangeSet = 0;
    double overlayIndicatorMax = 0, overlayIndicatorMin = 0;  // the indicator over the price pane
    float alertUpper = -0.0001f, alertLower = -0.0001f;  // alert prices; -0.0001 none
    int averageLine = 0;     // the average price line is drawn
    int volumeSticks = 0;    // volume sticks are drawn
    int seriesPresent = 0;   // the series has a non-zero sum
    double auctionHalfRange = 0;  // the call-auction strip: prices around the centre
    int auctionVolumeMax = 0;
    int arbitrage = 0;       // overlays of pair mode drawn with the arbitrage band
    // Ranges of the third pane's kinds 5..12 (indexed by kind), handed to their layers.
    double layerMax[zstLayerKinds] = {}, layerMin[zstLayerKinds] = {};
    // Sessions of the time axis: (open, close) minutes, per day in multi-day mode.
    int axisSessions[kMaxAxisSessions][2] = {};
    int sessionCount = 1;
    int currentSession = 0;
    int totalMinutes = 0;
    int axisCentreSwitchable = 0;  // the chart may centre on today's open (full charts)
    ZstHotSpots hot;
    // Written by each paint: the title row's flags, the ranges the data are drawn
    // with (the auction strip may widen them) and the sessions of one day.
    int layoutLabel = 0;       // "布局" / "操作" beside the time axis
    int foreignButton = 0;     // "外盘"
    int statisticsButton = 0;  // "统计"
    double paintHalfRange = 0;
    double paintVolumeMax = 0;
    int daySessionCount = 1;   // sessions of one shown day
    int firstOffset = 0;       // 15 when the axis starts with the call auction
    plat::Rect mainPaneRect;   // the indicator drawn over the prices
};

// The crosshair, the keyboard cursor, the right-drag box and the two range
// marks (the cursor code draws and moves them).
struct ZstCursor {
    int axisMarkers = 0;   // the axes' time and value markers are drawn
    int shown = 0;         // cursor mode
    int tip = 0;           // a crosshair is on screen
    int x = 0, y = 0;      // the stored cursor point (0, 0: none)
    int keyIndexValid = 0;
    int keyIndex = 0;      // 1-based minute position of the keyboard cursor
    int lastMouseX = 0, lastMouseY = 0;
    // Right-drag box (local coordinates).
    int boxCornerX = 0, boxCornerY = 0, boxAnchorX = 0, boxAnchorY = 0;
    int dragOn = 0;
    // Range marks: x positions, -1 unset.
    int rangeStart = -1;
    int rangeEnd = -1;
};

#pragma pack(push, 1)
// A mine mark of the time axis: minute, title count and first title, and two more words.
struct MineMark {
    std::int16_t minute;
    std::int16_t titleCount;
    std::int16_t firstTitle;
    std::int16_t extra[2];
};
#pragma pack(pop)
static_assert(sizeof(MineMark) == 10);

// Information mines and notices. The
// title records are the information library's (156 and 104 bytes).
struct ZstMarks {
    static constexpr int kMineTitleSize = 156;
    static constexpr int kNoticeTitleSize = 104;
    static constexpr int kMaxNoticeTitles = 1000;
    std::unique_ptr<std::uint8_t[]> mineTitles;
    int mineTitleCount = 0;
    std::unique_ptr<std::uint8_t[]> noticeTitles;  // kMaxNoticeTitles records, on first use
    int noticeTitleCount = 0;
    MineMark marks[kMaxMinuteRecords]{};
    int markCount = 0;
    int selected = -1;
    int keyboardFlag = 0;  // 2259 came from Shift+Enter
};

// Overlaid instruments and the past days of multi-day mode.
struct ZstOverlayDays {
    std::int16_t count = 0;  // overlays, at most kMaxZstOverlays (3)
    InstrumentRecord* stocks[3] = {};
    QuoteRecord quotes[3]{};
    MinuteRecord aligned[3][kMaxMinuteRecords]{};
    MinuteRecord raw[3][kMaxMinuteRecords]{};
    int minuteCounts[3] = {};     // minutes of each overlay's own day so far
    std::uint32_t loadedFor = 0;  // the history date the overlay buffers hold (0 today)
    int absolute = 0;             // absolute-overlay flag
    int mainIndicatorShown = 0;   // an indicator over the price pane
    // Multi-day: day 0 is the oldest past day, day past - 1 the newest.
    int multiDayOn = 0;
    int pastDays = 1;             // 1..9
    std::unique_ptr<MinuteRecord[]> dayBuffers[kMaxChartDays];  // kMaxMinuteRecords each, on first use
    float dayPrevClose[kMaxChartDays] = {};
    int dayCounts[kMaxChartDays] = {};
    int dayDates[kMaxChartDays] = {};
};

#pragma pack(push, 1)
// The trading module's order block: mode (-1 idle), order count, then the texts
// of a re-order.
struct TradeOrderBlock {
    std::int32_t mode;
    std::int32_t orderCount;
    std::uint8_t texts[106];
};
#pragma pack(pop)
static_assert(sizeof(TradeOrderBlock) == 114);

// The user's orders, deals, positions and pre-set orders shown on the chart,
// and the grid order being placed. The records are the
// trading module's (140, 169, 91 and 56 bytes); the lists are made on first use.
struct ZstTrading {
    static constexpr int kMaxOrders = 3000, kMaxDeals = 3000, kMaxPositions = 500, kMaxPresets = 200;
    float gridOrderPrice = 0;
    std::unique_ptr<std::uint8_t[]> orders, deals, positions, presets;
    char fundAccount[100] = {};
    std::uint32_t heldQuantity = 0;
    TradeOrderBlock block{-1, 0, {}};
    plat::Rect orderIcons[kMaxOrders];
    plat::Rect dealIcons[kMaxDeals];
    plat::Rect presetIcons[kMaxPresets];
    int orderCount = 0, positionCount = 0, presetCount = 0, dealCount = 0;
    int hoveredOrder = -1, selectedPreset = -1, copiedOrder = -1;
};

// The line under the pointer.
struct ZstLineHover {
    std::uint8_t selected = 0;
    std::uint8_t moving = 0;
    int row = -1;              // of the selected line in the line store
    std::uint16_t hitKind = 0;  // the part hit: non-zero for a handle
    std::uint8_t threePoint = 0;
    plat::Point last;           // the pointer when grabbed or last moved (local)
    std::uint8_t moved = 0;
};

// The drawn line being placed.
struct ZstDrawing {
    DrawLineRecord record{};
    ZstLineHover hover;
    int pendingRepaint = 0;  // cleared with a repaint by the next left click
    int pointsPlaced = 0;
    int toolArmed = 0;
    int toolId = 0;
    plat::Rect clip[2];
    // Local pixel points: 0..2 the anchors being placed or dragged, 2..7 the
    // regression's lines.
    plat::Point points[8];
    int secondDrawn = 0, thirdDrawn = 0;  // the rubber band's first two- and three-point figure
};

// ---- The unit ---------------------------------------------------------------------

class ZST_UNIT : public UnitBase {
public:
    explicit ZST_UNIT(const UnitCreateInfo& info);
    ~ZST_UNIT() override;

    int ProcessMsg(UINT message, UINT wParam, int lParam) override;
    // Ends any drawing or dragging, frees the cursor and repaints.
    void CancelDrawing() override;

    // Axis widths: 1 right only (0, 51), 2 left only (55, 0), 3 none, else both (55, 51).
    void SetYAxisMode(int mode);
    // Clears the tool, the placed points, the clip rectangles and the line
    // record under construction, without repainting.
    void ResetDrawingState();

    // ---- Coordinates (local to the unit; they read `layout`) ----
    InstrumentRecord* GetOverlay(int i) const;
    int XToMinute(double x) const;               // minute of day under x
    int MinuteToX(int minuteOfDay, int day) const;  // day -1 today, else a past column 0..
    int XToPriceY(double x) const;               // y of the price line under x
    int PriceToY(double price) const;
    int UpperValueToY(double v) const;           // leading-indicator bars (series magnitude)
    int VolumeToY(double v, bool volume) const;  // volume, or the open interest
    int LowerValueToY(double v) const;           // the series
    int LowerIntToY(int v) const;                // the force lines
    int LowerBarToY(int v) const;                // force bars, centred
    int AuctionTickToX(int i) const;             // auction record i in the 90-pixel strip
    int GetDayDate(int day) const;               // date of a multi-day column
    void XToDayTime(int x, std::uint8_t* daysBack, std::uint16_t* minuteOfDay) const;

    // ---- Switch bar, axis centre, range marks, auction pane ----
    void BuildSwitchBar();
    void LayoutSwitchBar();
    void UpdateAxisCentre();
    void DrawRangeMarks(plat::Dc* dc, bool inMemoryDc);
    bool HasAuctionPane() const;
    void AutoAuctionPane();

    // ---- Data, requests and replies ----
    void LoadData(bool decode, bool fullRequest);
    void AppendLiveMinute();
    std::int16_t GetMinuteCount();
    void CalcLocalAverage();
    void BuildIndicatorInput();
    void ComputeScales();
    // The lower pane's request of a style (kinds 2..12), sent after 4050.
    void SendStyleRequest(int style);
    int OnRequestData(UINT wParam, int lParam);  // 5086
    int OnReply(UINT kind);                      // 4045
    int OnDataArrived();                         // 5088
    int OnQuoteChanged(UINT runningIndex);       // 2233

    // ---- Overlays and the past days of multi-day mode ----
    // Chooses the overlays of the current rule; a slot whose instrument changed
    // starts empty. The quote copies are re-read.
    void UpdateOverlays();
    // The overlays of the current rule (pair partner, automatic, manual list), at most max.
    int CollectAutoOverlays(InstrumentRecord** out, int max);
    void LoadOverlaysFromCache();
    void RequestOverlays();
    void RequestHistoryOverlay();
    // The raw minutes of overlay i on the chart's own minutes (by time of day).
    void AlignOverlay(int i, InstrumentRecord* instrument, MinuteRecord* raw, MinuteRecord* aligned);
    void UpdateOverlaysLive();
    void EnsureDayBuffers();
    void LoadDaysFromCache(int date);
    void RequestDays(int date);
    // Every overlay (and the instrument) lies within 10 % of the axis centre and
    // one of them is a futures contract.
    bool IsOverlayInBand() const;
    // Overlays are drawn at their own prices (pair mode with the arbitrage line).
    bool IsAbsoluteOverlay() const;
    // A listed fund: its IOPV or real-time net value is drawn as a line.
    bool ShowsFundValue() const;
    // Open-end funds and the like have no intraday trading to compare with.
    bool TakesNoOverlay() const;
    // ---- The slots of a layer or indicator pane ----
    // Multi-day (n past days of m minutes): (m * (n + 1), m * n, 0), today in the
    // last day; a home-market chart showing one session: (m / 2, 0, m / 2) once
    // the layer's records or the day's minutes pass m / 2 (the afternoon), else
    // (m / 2, 0, 0); otherwise (m, 0, 0).
    void SetLayerWindow(IntradayLayer& layer);

    // ---- Painting and axis labels ----
    void Paint(plat::Dc* dc);
    void DrawFrame(plat::Dc* dc);
    // Room between x and the right axis, never below 0.
    int SpaceRightOf(int x) const;
    // Labels of side 0 (time), 1 (left), 2 (right) or 3 (inside the small
    // charts), and the marker box at `position` (an x for side 0, else a y).
    void DrawAxisLabels(plat::Dc* dc, int xOffset, int yOffset, int side, int marker, int position);
    // Redraws one axis strip off-screen and copies it; without a DC through the view's.
    void DrawAxisStrip(plat::Dc* dc, int side, int marker, int position);
    // The labels DrawAxisLabels writes; the DC measures the time labels' width.
    std::vector<ZstLabel> AxisLabels(plat::Dc* dc, int xOffset, int yOffset, int side);
    // The marker's text: the time under x for side 0, else the value at y ("" none).
    std::string AxisMarkerText(int side, int position);
    // The band over the lower pane: the values of the minute under x, or of the
    // latest minute, and the close and help buttons.
    void DrawLowerPaneValues(plat::Dc* dc, int x, int latest);
    // The band's texts at their places (in the band); `drawn` false when the band has none.
    std::vector<ZstLabel> LowerPaneTexts(plat::Dc* dc, int x, int latest, bool* drawn = nullptr);
    // Colours of row `row` of `rows` web-page buttons in a colour style.
    static void GetListRowColors(int row, int rows, int style, COLORREF* background, COLORREF* second,
                                 COLORREF* text);
    // Price decimals of the value axes.
    int AxisDecimals() const;
    // The web-page buttons of the left axis that this chart shows (0 none).
    int WebButtonCount() const;

    // ---- Cursor ----
    void ShowCursor(plat::Dc* dc, int x, int y, BOOL unitOffsets);
    void HideCursor(plat::Dc* dc);
    void DrawDataBox(plat::Dc* dc, int x, BOOL unitOffsets);
    // The rows the data box shows for the minute under x, in order.
    std::vector<ZstDataBoxRow> DataBoxRows(int x) const;
    // Price decimals of the data box: fewer for prices of 10000 and up.
    int DataBoxDecimals() const;
    // The three XOR pieces of the crosshair at (x, y) in the DC's coordinates;
    // (dx, dy) moves the unit's geometry onto the DC.
    void DrawCrosshair(plat::Dc* dc, int x, int y, int dx, int dy) const;
    void MoveCursorByKey(int mode, int step);  // 0 left, 1 right, 2 first, 3 last
    // The last position the keyboard cursor reaches (1-based, at least 1).
    int KeyCursorLast() const;

    // ---- Commands and mouse ----
    // 1127, 1128, 1136, 1137, 1139, 1152, 1154, 1178..1181, 2264.
    int OnCommand(UINT message, UINT wParam, int lParam);
    // 512..517.
    int OnMouse(UINT message, UINT wParam, int lParam);
    // The pane the indicator commands act on and the name it shows: the lower
    // pane in style 1, else the main pane while it is shown; null for none.
    IntradayIndicatorPane* CurrentIndicatorPane(std::string** name);
    // The price at y of the price pane (flipped with the axis flip).
    double YToPrice(int y) const;
    // Drawn lines: minute slots of today's segment and prices of the price pane (local).
    int XToMinuteIndex(int x) const;
    int MinuteIndexToX(int index) const;
    int LinePriceToY(double price) const;
    int GetActiveLineTool() const { return drawing.toolArmed ? drawing.toolId : 0; }
    // Menu `resource` sub-menu `sub` at a local point, owned by the view or the
    // main frame; `adjust` may change it before it shows. The chosen command
    // reaches the owner as WM_COMMAND.
    void ShowChartMenu(UINT resource, int sub, int x, int y, bool viewOwns,
                       void (*adjust)(ZST_UNIT&, plat::Menu&) = nullptr);
    // The lower pane's indicator menu: its fixed items and the known often-used names.
    static void FillLowerIndicatorMenu(ZST_UNIT& unit, plat::Menu& menu);
    // The hot spot under a local point (the first that holds it), -1 none.
    int HotSpotAt(int x, int y) const;
    std::string lastTip;  // the general tip's last text
    // The information mark under a local point, -1 none; the tip of mark i.
    int MineMarkAt(int x, int y) const;
    std::string MineTip(int mark) const;
    int AddOverlayCommand();                     // 1127
    int RangeStatCommand(UINT wParam, int lParam);  // 2264
    // The unit's overlays, their quote copies and minute buffers, emptied.
    void ClearUnitOverlays();
    // The line being placed has its points: its options, the store, a repaint.
    void FinishLine();
    // Confines the pointer to the price area while a line moves.
    void ClipToPriceArea();

    // ---- Information mines ----
    void OnMineTitles(UINT wParam, int lParam);
    // The mine icons over the price line (x positions of this paint's minutes).
    void DrawMineIcons(plat::Dc* dc);
    void ShowMinePane(bool showMineTab, bool showOtherTab, int selectedTitle);
    void RequestMines();
    void BrowseMine();
    // Rebuilds the mine groups from the titles, repaints, refreshes the side pane.
    void GroupMines();
    // The minute of day a title's hhmmss goes to, held inside the trading sessions.
    int MineMinute(std::uint32_t hhmmss) const;
    // The titles of a group joined by "\r\n", at most maxTitles, then "........".
    std::string MineGroupText(int group, int maxTitles) const;
    std::string browseTip;  // the tip BrowseMine last showed
    int IsInfoLibraryConnected() const;
    // The registered "ReReadGGBWMessage": reloads the diary titles into the side pane.
    void OnDiaryTitles(UINT wParam, int lParam);
    // The unit sends itself "ReReadGGBWMessage" (0, 0): the diary is read again.
    void RereadDiary();

    // ---- Trading marks and orders ----
    void LoadTradeMarks();
    // The order and deal marks of the painter, and the title row's account
    // texts from x on (returns the x after them).
    void DrawTradeMarks(plat::Dc* dc);
    int DrawTradeTitle(plat::Dc* dc, int x);
    // Draws the grid-order line; true when drawn (grid-order mode with a price), *y its y.
    bool DrawGridPriceLine(plat::Dc* dc, int* y);
    void DrawGridPriceLabel(plat::Dc* dc, float price);
    // The trading buttons and pre-set order icons of the left axis.
    void DrawAxisTradeItems(plat::Dc* dc, int xOffset, int yOffset);
    void PlaceGridOrder();
    int OnTradeCommand(UINT command);  // WM_COMMAND 34056..34061
    // 0 inconsistent (outside the list, dealt above ordered), 1 not dealt, 2 partly, 3 fully dealt.
    int OrderState(int i) const;
    // The icon rectangles of the orders, the pre-set orders and the deals (empty: not shown).
    void LayoutOrderIcons();
    void LayoutPresetIcons();
    void LoadAndLayoutDealIcons();
    // The title row's account text: the module's fund account, masked.
    std::string TradeAccountText() const;
    // The trade tips of pre-set order, order and deal i ("信息未知" for another side).
    std::string PresetTip(int i) const;
    std::string OrderTip(int i) const;
    std::string DealTip(int i) const;
    // The pointer over an icon: the hovered order or selected pre-set order and the
    // trade tip's text; true when over one.
    bool UpdateTradeHover(int x, int y);
    // A double click on an icon: cancels an open order (and offers the re-order)
    // or sends a pre-set order; true when it hit one.
    bool DoubleClickTradeIcon(int x, int y);
    // The trading entries at the top of the main menu (an adjuster of ShowChartMenu).
    static void AddTradeMenuEntries(ZST_UNIT& unit, plat::Menu& menu);
    // A right click on an order or pre-set icon: selects it and opens its menu;
    // true when it hit one.
    bool ShowTradeIconMenu(int x, int y);

    // ---- Drawn lines ----
    void PaintUserLines(plat::Dc* dc);
    void OnLineCommand(int command);

    // ---- State ----
    ZstData data;
    ZstLayout layout;
    ZstCursor cursor;
    ZstMarks marks;
    ZstOverlayDays overlays;
    ZstTrading trading;
    ZstDrawing drawing;

    // Indicators: the names of the lower pane (normal and futures) and of the
    // pane over the prices; the lower-pane indicator menu; the indicator input.
    std::string lowerIndicator, lowerIndicatorFutures, mainIndicator;
    std::string lowerMenuNames[50];
    int lowerMenuCount = 0;
    std::unique_ptr<std::uint8_t[]> indicatorInput;  // kIndicatorInputRecords records; null from style 51 on
    int indicatorInputCount = 0;
    IntradayCancelLayer layerA;
    IntradayCauseLayer layerB;
    IntradayFundLayer layerC;
    IntradayBookLayer layerD;
    IntradayIndicatorPane mainPane, lowerPane;

    int blinkState = 0;
    int cornerMenu = 0;
    int tabBarShown = 0;
    SkinToolTip tip;
    SkinToolTip tradeTip;
    // The bottom tab bar and its buttons "+", "-", "O" (null when not made).
    std::unique_ptr<QOVA_SwitchEx> tabBar;
    std::unique_ptr<QOVA_SwitchEx> buttons[3];
    std::int16_t tabCount = 0;

    // Helpers shared by the handlers.
    bool IsEmbedded() const { return inLayoutView != 0 || reserved != 0; }
    bool IsFutures() const;
    // Repaint: unit message 15 to itself.
    void Repaint();
    // Builds the indicator input and hands the panes `count` records (all when negative).
    void FeedPanes(int count = -1);
    // Left edge of today's column (the chart left on a single day).
    int TodayColumnLeft() const;

    // x of today's record i and of the record after it, for this paint.
    int paintX[kMaxMinuteRecords] = {};
    int paintNextX[kMaxMinuteRecords] = {};

private:
    // Frame and title row (zst_frame.cpp, zst_title.cpp).
    void LayoutPanes();
    void ComputeAxisSessions();
    void DrawTitleButtons(plat::Dc* dc);
    void DrawFrameLines(plat::Dc* dc);
    void DrawGrid(plat::Dc* dc);
    void DrawLowerGrid(plat::Dc* dc);
    void DrawTimeGrid(plat::Dc* dc);
    void DrawTitleRow(plat::Dc* dc);
    void DrawCompactQuote(plat::Dc* dc, int x);
    bool UsesOrderVolumeTitle() const;
    // Painter steps (zst_paint.cpp).
    void WidenPaintRanges();
    void DrawAlertLines(plat::Dc* dc);
    void DrawAuctionStrip(plat::Dc* dc);
    void DrawMinuteLines(plat::Dc* dc);
    void DrawOverlayLines(plat::Dc* dc);
    void DrawVolumeSticks(plat::Dc* dc);
    void DrawOpenInterest(plat::Dc* dc);
    void DrawLeadingBars(plat::Dc* dc);
    void DrawForceBars(plat::Dc* dc);
    void DrawThirdPane(plat::Dc* dc);
    void DrawMainIndicator(plat::Dc* dc);
    void DrawPastDays(plat::Dc* dc);
    void SyncSwitchBarToStyle();
    int PaintMessage(UINT wParam, int lParam);
    int SetRectMessage(UINT wParam, int lParam);
    int KeyMessage(UINT wParam, int lParam);
    int CharMessage(UINT wParam, int lParam);
    int TimerMessage(UINT wParam);
    void RefreshTimer();
    void SpaceKey();
    int EnterKey();
    int ReplayMessage(UINT message, UINT wParam);
    int SetStockMessage(UINT wParam, int lParam);
    int SetStyleMessage(UINT wParam, int lParam);
    int StepPaneKindMessage(UINT wParam);
    int MultiDayMessage(UINT message);
    void SelectIndicatorNames();
    void SyncSwitchBarSelection();
    void PlaceSwitchBar();
    void HideSwitchBar();
    // Day column and 1-based minute position of a replay count (multi-day).
    void ReplayPosition(int count, int* day, int* position) const;
    int ReplayDate(int day) const;
    int ReplayMinute(int day, int position) const;
    void SendToView(UINT message, WPARAM wParam, LPARAM lParam) const;
    void PostToView(UINT message, WPARAM wParam, LPARAM lParam) const;
    // A request of `kind` may go: the host is online; the view has set the
    // request id and g_RequestTag holds the unit's tag.
    bool BeginRequest(int kind, bool extendedHost);
    // The date of the extended quote's third record (0 for exchange instruments).
    std::uint32_t ExtQuoteDate() const;
    void PostProcessToday(int count);
    void ShareIndexVolumes(MinuteRecord* records, int count) const;
    bool FillDayFromCache(int slot, int date);
    void FinishPastDay(int slot);
    void DecodeOverlayReply(int kind);
    void ComputePriceRange();
    void ComputeLowerRanges();
};

// The trading day before `date`: the bar before the one dated `date` among the
// day bars (oldest first), else the weekday before it.
int PrevTradingDay(const BarRecord* bars, int count, int date);
// The trading sessions of an instrument: the exchange's table, or those of its
// extended market's trading-time record.
void GetSessionTable(const InstrumentRecord* r, TradingSessions* out);
// The integer range of the force and order-flow panes: at least 4, 5 % more,
// up to a multiple of 4.
int ZstIntRange(double v);

// The colours and font of the tab bar and its buttons: the scheme's background,
// frame, text, falling-bar and level colours, dark red arrows, "宋体" 12.
void ApplyZstSwitchColors(QOVA_SwitchEx& bar);

// The title-row text of a warrant: "[underlying:price arrow 认购价|认沽价:strike]",
// empty unless the warrant's kind and underlying are known.
void FormatStrikeMark(std::string* out, const InstrumentRecord* warrant);
