#pragma once
// FXT_UNIT, the K-line chart unit (unit type 1): one instrument's bars in one of
// twelve periods, the main chart (pane 0) and up to fifteen indicator panes.
//
// The model, in the order the chart uses it:
// - Instances (IndicatorInstance): everything a pane draws: the main K-line
//   ("STANDK", the head of the list, whose bar array is the chart's bar array),
//   overlaid instruments ("OVERLAPK"), formulas of the engine (types 0..3),
//   special drawings (type 6) and the pseudo-indicators 31..38 that mark events.
//   One list through `next`, headed by mainKLine; a pane holds pointers, and an
//   instance in several panes counts them in refCount (indicator_instances.cpp).
// - Panes (ChartPane x 16): rectangles, the value range and its scale, the
//   instances; pane 0 is the main chart.
// - Bars: rawBars as loaded, the main K-line's bars as shown (adjusted, merged by
//   "不定周期"), calcRecords in the engine's layout. Index 0 is the oldest bar,
//   barCount - 1 the newest. Every per-bar array is sized to the bar capacity
//   (bars held + 600; host requests: + one batch) (bar_loading.cpp).
// - Layout: the visible window (firstVisible .. lastVisible), bar x centres,
//   value <-> y and x -> bar conversions (bar_layout.cpp).
// - Live bars: the newest bar follows the quote; price adjustment (live_bars.cpp).
// - Messages (kline_dispatch.cpp), painting (kline_paint.cpp), the strip below
//   the chart, the data window and the handed-on settings (kline_strip.cpp).
//
// The unit is no window: its host view passes it unit messages (ProcessMsg). It
// asks the view for request ids (UM_ALLOC_REQUEST_ID), receives replies as 4045
// with the request kind of the reply tag, and tells the view UM_UNIT_NOTIFY 4
// when it starts loading bars and 3 after its ranges were recomputed. It paints
// into an image of its own and copies it to the view; the output painters, the
// drawn lines and the data window are reached through the table of
// kline_entry_points.h. The titles (kline_titles.cpp), the axes (kline_axes.cpp)
// and the cursor bar texts (kline_cursor_texts.cpp) are drawn around the bars;
// keys, mouse and commands (kline_input.cpp), and the operations marked "later"
// draw or do nothing yet.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bar_records.h"
#include "core/records.h"
#include "kline/drawing/draw_line_record.h"
#include "kline/marks/info_mine_tip.h"
#include "kline/unit/kline_context.h"
#include "libs/calc/calc_records.h"
#include "platform/types.h"
#include "units/base/unit_base.h"

namespace plat {
class Dc;
}
class QOVA_SwitchEx;
class SkinToolTip;
struct IndicatorTemplateRecord;

// ---- "No instrument": −1 as a running index, 65535 (0xFFFF) as its 16 bits ------------
inline constexpr std::int16_t kNoInstrument = -1;
constexpr bool IsNoInstrument(int index) { return index == kNoInstrument || index == 0xFFFF; }

// Unit message 1135: a signal set (wParam 1 交易系统, 2 五彩K线, 0 all off).
inline constexpr UINT kMsgApplySignalSet = 1135;
// The per-kind name of the 交易系统 (type 2) or 五彩K线 (type 3) last applied.
void SetKindSignalName(int kind, int type, const char* name);
// A formula acronym as the name of the file it is sent in ("" when none can be).
std::string FormulaSendName(const char* acronym);

// ---- Instance types ----------------------------------------------------------------
inline constexpr std::uint8_t kInstIndicator = 0;   // 技术指标
inline constexpr std::uint8_t kInstCondition = 1;   // 条件选股
inline constexpr std::uint8_t kInstTrading = 2;     // 交易系统
inline constexpr std::uint8_t kInstColorK = 3;      // 五彩K线
inline constexpr std::uint8_t kInstSpecial = 6;     // special drawing (kSpecialChartTable)
inline constexpr std::uint8_t kInstKLine = 35;      // '#': K-line of an instrument
inline constexpr std::uint8_t kInstGbbq = 31, kInstThunder = 32, kInstGgbw = 33, kInstFc = 34, kInstCjmx = 36,
                              kInstDsdiv = 37, kInstSign = 38;
constexpr bool IsPseudoIndicator(int type) { return type >= 31 && type <= 38 && type != 35; }
inline constexpr int kMineTips = 7;  // GBBQ, GGBW, FC, THUNDER, CJMX, DSDIV, SIGN
// The mineTips entry of a pseudo-indicator type, -1 for other types.
int MineTipSlot(int type);
// The name of a pseudo-indicator type ("GBBQ" ...), "" for other types.
const char* PseudoIndicatorName(int type);

// ---- Instance flags (a formula's own flags word, with these bits added) -------------
inline constexpr std::uint32_t kInstFlagMainChart = 0x1;     // the formula's 主图叠加 bit
inline constexpr std::uint32_t kInstFlagKLine = 0x2;         // K-line instances
inline constexpr std::uint32_t kInstFlagRefLines = 0x100;    // display byte 0: draw the reference lines
inline constexpr std::uint32_t kInstFlagAxisValues = 0x200;  // display byte 1: fixed axis labels
inline constexpr std::uint32_t kInstFlagDraw32 = 0x400;      // the formula's flag 32 (first of 32, 64, 128)
inline constexpr std::uint32_t kInstFlagDraw64 = 0x800;
inline constexpr std::uint32_t kInstFlagDraw128 = 0x1000;
// The instance flags of a formula record.
std::uint32_t InstanceFlagsOf(const calc::tag_INDEXINFO& info);

inline constexpr int kMaxPaneInstances = 100;
inline constexpr int kInstanceLines = 50;
inline constexpr int kSignalLabelBytes = 40;  // the two signal labels: 39 bytes and a zero

// The empty range of an instance or pane.
inline constexpr double kEmptyRangeMax = -99999999.0;
inline constexpr double kEmptyRangeMin = 999999999999.0;

// One indicator, K-line or pseudo-indicator, shared by the panes that show it.
struct IndicatorInstance {
    std::int16_t instrument = kNoInstrument;  // running index; -1: the unit's current instrument
    std::uint8_t type = 0;
    std::uint32_t indexNo = 0;                // number in the engine's table of the type, or the special table
    char name[kIndicatorNameBytes] = {};      // the acronym
    std::uint8_t calcPeriod = 0;              // period when the output was last allocated
    std::uint8_t refCount = 1;                // panes that hold the instance
    std::uint16_t calcBarCount = 0;           // bars the output was sized or computed for
    std::uint8_t lineCount = 0;               // outputs of the formula, at most kInstanceLines
    // Formula outputs, allocated on g_pFormulaCalcData (formula/formula_calc.h).
    float* lines[kInstanceLines] = {};
    // Types 35 and 6: the bar array in place of the first output line.
    std::vector<BarRecord> bars;
    // Types 35 and 6: visible offsets of the highest high and the lowest low.
    int highOffset = 0;
    int lowOffset = 0;
    double rangeMax = kEmptyRangeMax;
    double rangeMin = kEmptyRangeMin;
    std::uint32_t flags = 0;
    IndicatorInstance* next = nullptr;

    bool HasBars() const { return type == kInstKLine || type == kInstSpecial; }
    BarRecord* Bars() { return bars.empty() ? nullptr : bars.data(); }
};

// One output text of a pane's title line, in drawing order: the mouse code finds
// the clicked output by it (textRect: x where the text starts and ends, 0..32).
struct TitleItem {
    std::uint16_t instanceIndex = 0;
    std::uint8_t lineIndex = 0;
    plat::Rect textRect;
};
inline constexpr int kMaxTitleItems = 61;  // further texts are drawn but not recorded

// One pane; pane 0 is the main chart.
struct ChartPane {
    plat::Rect outerRect;  // with the title line
    plat::Rect innerRect;  // the plot area
    std::uint16_t instanceCount = 0;
    double axisMax = 0, axisMin = 0;    // decimal logarithms in logarithmic coordinates
    double axisScale = 0;               // pixels per axis unit
    double valueMax = 0, valueMin = 0;  // as plain values
    double valueScale = 0;
    std::uint8_t ticksValid = 0;
    int unitDivisor = 0;
    double firstTick = 0, tickStep = 0, lastTick = 0;
    IndicatorInstance* instances[kMaxPaneInstances] = {};  // index 0 is drawn first and sets the scale
    std::uint8_t tickCount = 0, zeroTick = 0;
    std::int16_t tickY[50] = {};
    std::uint16_t titleItemCount = 0;
    TitleItem titleItems[kMaxTitleItems];
};

// The label of a shown 交易系统 or 五彩K线 formula.
struct SignalLabel {
    plat::Rect hotRect;
    IndicatorInstance* instance = nullptr;
    char text[kSignalLabelBytes] = {};
};

// The chart object the mouse selected last (drawn lines: kind 30).
struct ChartSelection {
    std::uint8_t selected = 0;
    std::uint8_t dragging = 0;
    std::uint8_t pane = 0;
    std::uint8_t kind = 0;
    int instanceIndex = 0;
    int number = 0;
    int outputLine = 0;
    std::uint8_t copy = 0;
    int lineIndex = 0;        // drawn lines: the store row
    std::int16_t anchor = 0;  // drawn lines: 0 the body, 1..3 an anchor
    plat::Point press;        // where it was grabbed
    std::uint8_t moved = 0;
};
inline constexpr std::uint8_t kSelectDrawnLine = 30;

// The state of placing and dragging drawn lines (after lineDraft, the line being
// placed): reset all together when a tool finishes or is cancelled.
struct UserLineState {
    int activeTool = 0;        // tool id of the drawing tool bar, 0 none
    int placing = 0;           // clicks place anchors
    int placedCount = 0;       // anchors placed of the line being placed
    int secondDrawn = 0, thirdDrawn = 0;  // rubber-band bookkeeping
    int paneIndex = 0;         // pane of the line being placed or dragged
    plat::Rect paneRect;       // relative to the unit
    plat::Rect paneRectInView;
    plat::Point track[8];      // anchors being placed or dragged, view coordinates
    plat::Point drawPoints[4];
    int visible = 0;           // cleared when an anchor's date is not among the bars
    int handlesShown = 0;
};
void ResetLineState(UserLineState& state);

// The texts of one bar for the titles, the data window and the tips.
#pragma pack(push, 1)
struct BarTextRecord {
    std::uint32_t head;
    char code[20];
    char name[20];
    char dateText[20];
    char cursorValueText[20];
    char openText[20];
    char openChangeText[20];
    char highText[20];
    char lowText[20];
    char closeText[20];
    char volumeText[20];
    char amountText[20];
    char openInterestText[20];
    char spareText[20];
    char changeText[20];
    char changePercentText[20];
    char amplitudeText[20];
    char amplitudePercentText[20];
    char referenceText[20];
    char turnoverText[20];
    char floatSharesText[20];
    std::uint32_t spareWord;
    std::uint8_t kindFlag;
};
#pragma pack(pop)
static_assert(sizeof(BarTextRecord) == 4 + 20 * 20 + 4 + 1);

// Unit message 5091: like 5088 (UNIT_QUOTE_CHANGED), without its skip tests.
inline constexpr UINT kUnitQuoteRefreshFull = 5091;

// Reply kinds of the unit's requests (the low byte of the reply tag).
inline constexpr int kReplyBarsFirst = 100;
inline constexpr int kReplyBarsMore = 101;
inline constexpr int kReplyQuote = 103;
inline constexpr int kReplyExtQuote = 105;
inline constexpr int kReplyExtBarsFirst = 106;
inline constexpr int kReplyExtBarsMore = 107;
inline constexpr int kReplyDayStats = 109;
inline constexpr int kDayStatsDays = 340;

// Bars the unit holds at most for a batch size: the counts are 16-bit and the
// capacity (held + batch + 600) must stay within them.
constexpr int MaxHeldBars(int batch) { return 32767 - 600 - batch; }

// The K-line styles of the layout files; 101 is the small two-pane variant.
inline constexpr int kStyleSmallKLine = 101;

class FXT_UNIT : public UnitBase, public MineTipHost {
public:
    explicit FXT_UNIT(const UnitCreateInfo* info);
    ~FXT_UNIT() override;

    // The dispatcher of the unit's messages (kline_dispatch.cpp): every message
    // the unit takes reaches its handler here; the rest goes to UnitBase.
    int ProcessMsg(UINT message, UINT wParam, int lParam) override;
    // The deactivate hook: resets the drawing-tool placement and the selection's
    // dragging flag (the cursor clip and the repaint come with the mouse code).
    void CancelDrawing() override;

    // Mode 1: no value axis (width 0); any other mode: the default width 51.
    void SetYAxisMode(int mode);

    // ---- Indicator instances (indicator_instances.cpp) ---------------------------
    IndicatorInstance* NewIndicatorInstance(std::uint8_t type, std::uint32_t indexNo, std::int16_t instrument);
    IndicatorInstance* CreateIndicator(std::uint8_t type, const char* name, std::int16_t instrument);
    IndicatorInstance* CreateIndicatorForCode(std::uint8_t type, const char* name, const char* code, int market);
    BOOL ReleaseIndicatorInstance(IndicatorInstance* inst);
    void AllocIndicatorLines(IndicatorInstance* inst, int barCount);
    void ResizeBarBuffers(int capacity);
    void FreeAllIndicators();
    BOOL CalcIndicator(IndicatorInstance* inst);
    BOOL CalcAllIndicators();
    void AddPaneIndicator(int pane, std::uint32_t indexNo, std::uint8_t type, BOOL calcNow, BOOL replace);
    void RemovePaneIndicator(int pane, IndicatorInstance* inst, BOOL forget);
    void RemoveAllOverlays();
    // Instances of the list in order (the head first).
    std::vector<IndicatorInstance*> Instances() const;

    // ---- Bar layout and coordinates (bar_layout.cpp) ----------------------------
    void LayoutPanes();
    void LayoutBars(BOOL recalcPaneRanges, BOOL keepCursor);
    BOOL ScrollBars(int delta);
    void CalcInstanceRange(IndicatorInstance* inst, int first);
    void CalcPaneRange(int pane);
    void CalcPercentAxis(int pane);
    int ValueToY(int pane, double value, int instanceIndex) const;
    int PercentValueToY(int pane, double value, int instanceIndex) const;
    double YToValue(int pane, int y) const;
    int XToVisibleBar(int x) const;
    int XToBarIndex(int x) const;
    int FindBarByDate(std::uint32_t date) const;
    void GetBarClosePoint(plat::Point* out, int visibleOffset) const;

    // ---- Bar loading (bar_loading.cpp) --------------------------------------------
    BOOL LoadBars(BOOL isReply);
    BOOL UseLocalData(BOOL extended) const;
    BOOL NeedsDayStats() const;
    void TrimEmptyTail();
    void ApplyIrregularPeriod(BOOL apply);
    void LoadOverlayBars(IndicatorInstance* inst);
    void AlignOverlayBars(IndicatorInstance* inst);
    // The unit's batch size (g_NetBatchSize, 140 when unset).
    static int BatchSize();

    // ---- Live bars and adjustment (live_bars.cpp) ---------------------------------
    void UpdateLastBar();
    void RecalcAfterData(BOOL followEnd, BOOL recalcRanges);
    void SetAdjustMode(int mode);

    // ---- The dispatcher (kline_dispatch.cpp) ----------------------------------------
    int RequestData(UINT wParam);
    int OnReply(int kind);
    int RefreshQuote(BOOL full);
    // The paint message (15): the chart into the unit's image, the image to the
    // view, then the cursor and what follows it straight into the view.
    int PaintMessage(UINT wParam, int lParam);
    // The unit repaints (self 15 with wParam 0).
    void Repaint();
    // A shown cursor ends (self 256 with Esc).
    void EndCursor();
    // The instrument's template binding: self 1156 with the bound template; else
    // self 1163 when the kind changed and allowKindLayout is set; else 1157.
    void ApplyTemplateBinding(BOOL kindChanged, BOOL allowKindLayout);
    // Message 5098: the chart snapshot the formula engine's data callback reads.
    void FillChartSnapshot();
    // The right-button menu of the small style, for a point of the view.
    void ShowSmallStyleMenu(plat::Point viewPoint);

    // ---- Painting (kline_paint.cpp) ---------------------------------------------------
    // The whole chart into the unit's own image (origin at the unit's corner).
    void PaintChart(plat::Dc* dc);
    // One pane's plot area, painted into a bitmap of its own and copied into place.
    void PaintPane(plat::Dc* dc, int pane);
    // Separators, the two view buttons of the composite view, the axis strip's edge.
    void PaintFrame(plat::Dc* dc);
    // The last price gap that later bars left open (into pane 0's plot image).
    void PaintLastGap(plat::Dc* dc);
    // The highest and lowest price marks and the information-mine icons.
    void PaintExtremes(plat::Dc* dc);
    // Where an information-mine icon of a kind goes (for the mine objects).
    int GetMineIconY(std::int16_t kind, int visibleOffset, BOOL below) const;
    // The XOR cross-hair in view coordinates; drawing it twice erases it.
    void DrawCrossHair(plat::Dc* dc);
    // Draws it once more (erasing it) and ends both cursor modes.
    void EraseCrossHair(plat::Dc* dc);
    // What the cost-distribution unit reads of this chart (g_KLineLink).
    void PublishChartLink(int y, int bar);
    // A formula instance's outputs and a trading system's signal icons, into the
    // pane's plot image.
    void PaintFormulaInstance(plat::Dc& dc, int pane, int instance, bool reduced);
    void PaintTradingSignals(plat::Dc& dc, int pane, int instance);

    // ---- Titles, axes and cursor texts (kline_titles, kline_axes, kline_cursor_texts) --------------------------
    // Pane titles for the cursor x (unit-relative, negative: none); local: into
    // the unit's own image, else into the view.
    void PaintTitles(plat::Dc* dc, int x, int y, BOOL local);
    // The value-axis strip and the time axis for a cursor point (unit-relative,
    // (-1, -1) none); local as for the titles.
    void PaintAxisStrip(plat::Dc* dc, BOOL local, int x, int y);
    void PaintTimeAxis(plat::Dc* dc, BOOL local, int x, int y);
    // The x positions of the vertical grid lines (gridX, gridCount).
    void BuildTimeGrid();
    // The one-line quote header of the small style (part of the frame).
    void PaintCompactHeader(plat::Dc* dc);
    // The tick tables of every pane.
    void CalcAllTicks();
    // The texts of a bar, into out or the unit's cursorData.
    void FillCursorData(int bar, BarTextRecord* out = nullptr);
    // The data window's labels follow the instrument; it reads cursorData again.
    void UpdateDataWindow();
    // One pane's title into a row image whose origin is the title's top-left.
    void PaintPaneTitle(plat::Dc* dc, int pane, int barOffset);
    // One pane's scale (CalcAllTicks runs it for every pane).
    void CalcPaneTicks(int pane);
    // One pane's part of the axis strip; the cursor value box goes to viewDc.
    void PaintPaneAxis(plat::Dc* viewDc, plat::Dc* stripDc, int pane, int x, int y);

    // ---- Switch strip, data window, remembered settings (kline_strip.cpp) ------------
    // Colours and places the five controls below the chart and fills the tab bar
    // for the current mode.
    void PlaceSwitchBar();
    void FillIndicatorTabs();
    void FillTemplateTabs();
    // Selects the tab of the active pane's indicator or of the current template.
    void SelectCurrentTab();
    // The switch strip is shown (the option "FxtShowTab").
    std::uint32_t IsSwitchBarShown() const;
    void ShowDataWnd();
    void HideDataWnd();
    void LoadRememberedSettings();
    void SaveRememberedSettings();
    BOOL LoadPaneHeights();
    void SavePaneHeights();

    // ---- Keys, mouse and commands (kline_input.cpp) -------------------------------------
    // Keys (256) and characters (258): the base's answer until they are built.
    int OnKeyDown(UINT key, int lParam);
    int OnChar(UINT ch, int lParam);
    // Mouse handlers: the view's context (taken for the call) and a view point.
    void OnMouseMove(plat::Dc* dc, plat::Point p);
    void OnLButtonDown(plat::Dc* dc, plat::Point p);
    void OnLButtonUp(plat::Dc* dc, plat::Point p);
    void OnLButtonDblClk(plat::Dc* dc, plat::Point p);
    void OnRButtonDown(plat::Dc* dc, plat::Point p);
    void OnRButtonUp(plat::Dc* dc, plat::Point p);
    // ---- Hits, context menu, hover tips (kline_hit.cpp, kline_tips.cpp) ----------------
    // The object under a view point into selection; sets the active pane.
    BOOL HitTest(int x, int y);
    // A local y on the bar's high-low range (reversed on a flipped pane 0).
    BOOL HitCandle(int pane, const BarRecord& bar, int item, int y);
    // The labels and arrows of a 交易系统 or 五彩K线 instance (local point).
    BOOL HitSignals(int pane, int item, IndicatorInstance* inst, int bar, int x, int y);
    // The context-menu zone of a local point (-1 outside every pane).
    int GetContextMenuZone(int x, int y);
    // The hover text of a local point into tipText.
    BOOL BuildHoverTip(int x, int y);
    // The band (local) a mark of a kind is drawn in for a bar.
    void GetMineTipBand(std::int16_t kind, int* top, int* bottom, int bar, BOOL below);
    // Indicator, template and chart-tool commands: the base's answer until built.
    int OnIndicatorCommand(UINT message, UINT wParam, int lParam);
    int OnTemplateCommand(UINT message, UINT wParam, int lParam);
    int OnChartToolCommand(UINT message, UINT wParam, int lParam);
    // The information library's mine titles; mines shown in the panes; every
    // formula instance rebuilt after the formulas changed.
    void OnMineTitles(UINT wParam, int lParam);
    void ShowMinesInPanes(int showTab4, int showTab6, UINT index);
    void RequestMineTitles();
    void ApplyMineTitles(BOOL repaint);
    void RefreshThunderMarks();  // the "THUNDER" marks after a load
    // What the mark objects read of the chart (kline_mines.cpp; GetMineIconY and
    // GetMineTipBand above).
    int MarkPeriodKind() const override;
    int MarkFirstVisible() const override;
    int MarkVisibleCount() const override;
    int MarkBarX(int visibleOffset) const override;
    int MarkRunningIndex() const override;
    void RefreshFromEngine();


    // ---- Indicator commands (kline_commands.cpp) --------------------------------------
    // The host view's quick commands: a pane's indicator, a signal set taken
    // off or put on, or (empty name) the pane count.
    void SetPaneIndicatorByName(const char* name, int pane);
    BOOL HasSignalSets() const;
    // Every instance of the main pane from its first signal set on goes.
    void DeleteSignalSets(BOOL forget);
    void ChooseLineColour();
    // Applies a 交易系统 (2) or 五彩K线 (3): 1 done, 0 not compiled, -1 unknown.
    int ApplySignalSet(int type, std::uint32_t number, bool quiet);
    // The chooser of the main chart (33252, 33253, 33035, 33036) and of a pane
    // (34018 add, 34019 replace); the usage text of a formula.
    void ChooseMainIndicator(UINT command);
    void ChoosePaneIndicator(UINT command, int pane);
    void ShowUsage(const IndicatorInstance* inst);
    void AdjustParams(IndicatorInstance* inst, int pane);
    // Stand-in of the drawn-line commands: the tool is logged, the selection cleared.
    void OnLineCommand(int tool);
    // The armed drawing tool (0 none): the tool bar shows it pressed.
    int GetActiveLineTool() const { return lineState.activeTool; }
    std::vector<int> lineCommands;

    // ---- Templates, pane counts, periods (kline_templates.cpp) -------------------------
    void SetPeriod(std::uint8_t kind, BOOL request, BOOL repaint, BOOL remember);
    // Counts outside 1..16 are ignored (0).
    int SetPaneCount(int n, int keepZoom);
    // A template of the table: from the menu it becomes the own layout. A
    // template or count out of range is ignored (0).
    int ApplyTemplate(int t, int fromMenu);
    int RestoreOwnLayout();
    int SwitchKindLayout();
    // The layout file's hooks; a record names at most ten panes.
    void ApplyLayoutRecord(const IndicatorTemplateRecord* record, BOOL withMain);
    void FillLayoutRecord(IndicatorTemplateRecord* record) const;

    // ---- Chart tools and dividers (kline_tools.cpp) ---------------------------------
    int HitPaneDivider(int x, int y);
    void MovePaneDivider();
    void SetPanMode(BOOL on);

    // ---- Overlays (kline_overlays.cpp) -------------------------------------------------
    void AddOverlay();
    void RememberOverlays();
    void RestoreOverlays();  // the remembered overlays, first thing of a load
    std::int16_t LoadRememberedOverlays(InstrumentRecord** out, std::int16_t max) const;

    // ---- Export, formula sending, engine refresh (kline_export.cpp) --------------------
    void RefreshFromEngine(IndicatorInstance* inst);
    void ApplyExpertIndications();  // the remembered 五彩K线 and 交易系统, once
    BOOL ExportToText(const std::string& path);
    BOOL SendFormula(const calc::tag_INDEXINFO* info);

    // ---- Output painters (defined in src/kline/painters/) ----------------------------
    // Each paints into the pane's bitmap while the pane painter runs: the pane's
    // innerRect is then (0, 0, width, height), so visibleX and ValueToY give
    // bitmap coordinates. `indicator` is the instance's place in the pane,
    // `output` its output line. Objects the painters make are deleted before they
    // return; the DC's pen and brush are as they found them.
    //
    // The bars of the K-line instance `indicator` of `pane` as `style` (0 candles,
    // 1 US bars, 2 close line, 3 close station line, 4 tower), point-and-figure
    // columns for 圈叉图, recoloured by a shown 五彩K线. drawPane -1 draws into
    // `pane` and moves the overlay pen and brush on; both wrap past their limits.
    void DrawKLines(plat::Dc* dc, int pane, int indicator, int style, int drawPane, std::uint8_t penLimit,
                    std::uint8_t brushLimit);
    // Output line styles: 0 and 9 (dotted) curves, 1 volume sticks, 2 colour
    // sticks, 4 sticks, 5 curve with sticks, 6 circles, 7 crosses, 8 dots.
    void DrawOutputCurve(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width, BOOL dotted);
    void DrawVolumeSticks(plat::Dc* dc, int pane, int indicator, int output);
    void DrawColorSticks(plat::Dc* dc, int pane, int indicator, int output);
    void DrawSticks(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width);
    void DrawLineSticks(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width);
    void DrawCircleDots(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width);
    void DrawCrossDots(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width);
    void DrawPointDots(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width);
    // The two marked bars of a range (rangeStart, rangeEnd) as dotted lines through
    // every pane below its title row; local: into the unit's own image, else into
    // the view (offset by the unit's place).
    void DrawRangeMarkers(plat::Dc* dc, BOOL local);
    // Drawing-function outputs (the code after the six rows of a line): 1 candles,
    // 2 stick lines, 3 icons, 4 texts at prices, 5 band, 6 numbers at prices, 7 and
    // 8 texts and numbers placed by pane fractions, 9 bitmaps, 10 pane background,
    // 11 a box placed in thousandths of the pane.
    void DrawOutputCandles(plat::Dc* dc, int pane, int indicator, int output, int width);
    void DrawStickLines(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour, int width);
    void DrawOutputIcons(plat::Dc* dc, int pane, int indicator, int output);
    void DrawPriceTexts(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour);
    void DrawPlacedTexts(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour);
    void DrawPriceNumbers(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour);
    void DrawPlacedNumbers(plat::Dc* dc, int pane, int indicator, int output, COLORREF colour);
    void DrawBand(plat::Dc* dc, int pane, int indicator, int output);
    void DrawPriceBitmaps(plat::Dc* dc, int pane, int indicator, int output);
    void DrawPaneBackground(plat::Dc* dc, int pane, int indicator, int output);
    void DrawPlacedBox(plat::Dc* dc, int pane, int indicator, int output);
    // A bar (inclusive right edge) in any colour: at most two pixels wide, one
    // vertical line in the middle.
    void FillBarColor(plat::Dc* dc, int left, int top, int right, int bottom, COLORREF colour);
    // The special chart (type 6 instance) `indicator` of `pane`, by its number
    // 0..7 (EQUVOL, EQUK, CAN, OX, OXHL, TPO, TBL, TOW); other numbers draw nothing.
    void DrawSpecialChart(plat::Dc* dc, int pane, int indicator);
    // The volumes of the first `count` visible bars.
    double SumVisibleVolume(int count) const;
    // The colour of a main bar (level, rising or falling) and its brush index.
    COLORREF GetBarColor(int bar, int* brush) const;
    // One point-and-figure column of 8 x 8 cells between two prices in pane 0:
    // kind 1 X marks, others O circles.
    void DrawOXCells(plat::Dc* dc, std::int16_t column, float value1, float value2, std::int16_t kind,
                     double cellsPerUnit);
    // The formulas that draw themselves: SAR dots above or below the closes, and
    // the PUCU track of output 0 against output 1.
    void DrawSarDots(plat::Dc* dc, int pane, int indicator);
    void DrawPucuTrack(plat::Dc* dc, int pane, int indicator);

    // The main instrument's bars as shown (null before the first instance).
    BarRecord* MainBars() const;
    // Pane of an instance's slot, for tests and painters: instance k of pane p.
    IndicatorInstance* PaneInstance(int pane, int k) const;

    // ---- Fields ---------------------------------------------------------------------
    std::uint32_t panelSwitch = 0;
    QuoteRecord quote{};
    ExtQuoteExtra extQuote{};
    std::uint32_t hasData = 0;
    std::uint32_t requestPending = 0;
    std::uint32_t historyComplete = 0;
    std::uint32_t dayStatsState = 0;
    std::unique_ptr<SkinToolTip> toolTip;
    BarTextRecord cursorData{};
    plat::Window* dataWnd = nullptr;  // the data window, made on demand (ShowDataWnd)
    std::uint32_t dataWndCreating = 0;
    QOVA_SwitchEx* indicatorBar = nullptr;
    QOVA_SwitchEx* tabModeBar = nullptr;
    QOVA_SwitchEx* moreBarsButton = nullptr;
    QOVA_SwitchEx* fewerBarsButton = nullptr;
    QOVA_SwitchEx* zoomButton = nullptr;
    int tabMode = 0;
    const InstrumentRecord* dayVolumeInstrument = nullptr;
    double dayVolumeBase = 0;
    double dayAmountBase = 0;
    int overlayPen = 26, overlayBrush = 18;
    plat::Point tipPoint;
    std::string tipText;
    std::uint32_t hasOverlay = 0;
    int irregularPeriod = 0;
    plat::Rect switchBarRect{-1, -1, 0, 0};
    int axisWidth = 51;
    int droppedTailBars = 0;
    std::uint16_t cursorSet = 0;
    plat::Rect axisRect;
    plat::Rect periodBoxRect;
    plat::Point dragRef;
    int dragStartBar = 0;
    int dragPane = 0;
    double dragStartValue = 0;
    // Entry 0: the main-chart indicator; entry k: the indicator of pane k.
    char paneIndicatorNames[kMaxChartPanes][kIndicatorNameBytes] = {};
    char ownIndicatorNames[kMaxChartPanes][kIndicatorNameBytes] = {};  // a custom-layout unit's own
    std::uint32_t layoutWord = 0;
    std::uint32_t ownShowMainIndicator = 0;
    std::uint16_t initialPaneCount = 0;
    std::uint32_t temporaryIndicators = 0;
    std::uint32_t showMainIndicator = 0;
    int templateIndex = -1, templateIndex2 = -1;
    const calc::tag_INDEXINFO* colorKLineInfo = nullptr;
    const calc::tag_INDEXINFO* tradingSystemInfo = nullptr;
    int periodMenuOrder = 0;
    std::uint32_t paintSuspended = 0;
    std::uint8_t previousPeriod = 4;
    std::uint8_t period = 4;
    std::uint8_t periodOrder = 5;
    IndicatorInstance* mainKLine = nullptr;
    std::int16_t paneCount = 0;
    std::int16_t savedPaneCount = 0;
    std::int16_t zoomedPane = -1;
    std::uint32_t paneZoomed = 0;
    char zoomedName[15] = {};
    std::int16_t barCount = 0;
    ChartPane panes[kMaxChartPanes];
    float paneHeightTable[kPaneHeightEntries] = {};
    std::uint32_t selectionDrawn = 0;
    ChartSelection selection;
    std::int16_t activePane = 0;
    std::int16_t altPane = 0;
    struct PaneSlot {
        std::uint8_t flag = 0;
        std::uint32_t formula = 0;
    };
    PaneSlot paneSlots[16];
    std::uint16_t paneSlotCount = 0;
    std::uint32_t signalsShown = 0;
    SignalLabel tradingSystemLabel;
    SignalLabel colorKLineLabel;
    int slotCount = 0;
    int visibleCount = 0;
    int todayBarCount = 0;
    int firstVisible = 0, lastVisible = 0;
    double bodyWidth = 0, gapWidth = 0;
    int* visibleX = nullptr;  // barX at the first visible bar
    std::vector<int> barX;    // x centre of every bar slot (capacity entries)
    std::vector<std::array<std::uint8_t, 8>> barAux;  // work array of the output painters
    std::vector<plat::Point> pointBuffer;  // the painters' polylines: room for the visible bars + 1
    int gridCount = 0;
    std::vector<int> gridX;
    int halfTextHeight = 0;
    float cursorValue = 0;
    BarRecord cursorBar{};
    int cursorIndex = -1;
    int homeCount = 0, endCount = 0;
    std::uint32_t colorKLineActive = 0;
    std::uint32_t overlapMode = 0;
    int overlayCount = 0;
    plat::Point lastMouse;
    std::uint32_t crossCursor = 0;
    plat::Point crossPoint;
    std::uint32_t keyCursor = 0;
    plat::Point keyPoint;
    int cursorBarIndex = 0;
    std::uint32_t leftDown = 0, rightDown = 0;
    std::uint32_t boxActive = 0;
    plat::Point boxLast;
    plat::Point dragStart;
    std::uint32_t boxShown = 0;
    DrawLineRecord lineDraft{};
    UserLineState lineState;
    BarRecord* calcBars = nullptr;       // the bars last converted (the main K-line's)
    std::vector<BarRecord> rawBars;      // as loaded, before adjustment
    std::vector<calc::CalcBarRecord> calcRecords;
    std::vector<BarRecord> irregularSource;  // the bars before the "不定周期" merge
    int irregularSourceCount = 0;
    int savedFirstVisible = 0, savedLastVisible = 0;
    int defaultVisible = 0;
    int axisMode = 0;  // 0 普通, 1 等比, 2 等分, 3 百分比, 4 对数, 5 黄金分割
    std::uint32_t narrowPercent = 0;
    std::uint32_t layoutDirty = 1;
    std::uint32_t rangesDirty = 1;
    std::uint32_t panMode = 0;
    InfoMineTip* mineTips[kMineTips] = {};
    std::uint8_t firstDataDone = 0;
    int rangeStart = -1, rangeEnd = -1;
    plat::Rect panelRect1, panelRect2;
    std::string lastContextMenu;  // the description of the last right-button menu shown
    int settingsKind = 0;
    std::uint32_t fromLocalFiles = 0;
    std::uint32_t dividerDrag = 0;
    plat::Point dividerLine;
    int dividerIndex = 0;
    double percentMax = 0, percentMin = 0, percentScale = 0;

    // The active view's instrument at construction is an open-end fund or of "HG".
    int activeIsOpenFundOrHG = 0;

    // The kind row this unit remembers indicators in: the current instrument's
    // kind, settingsKind before an instrument is set.
    int RememberedKind() const { return stockRecord ? kindCode : settingsKind; }

private:
    // Centre of every bar for a slot width, the first visible bar's slot at the left.
    void FillBarX(double slot);
    void BuildPanes();
    void AddToPane(int pane, IndicatorInstance* inst);
    void CreateSwitchBars();
    void WriteBackIndicatorNames();
    // The record of an instance's instrument (the current one for -1).
    InstrumentRecord* InstanceRecord(const IndicatorInstance* inst) const;
    void FeedEngine(const InstrumentRecord* r, const calc::CalcBarRecord* records, int count);
    void ConvertBars();
    void ShiftHeldBars(int from, int to, int count);
    int MinutesPerBar() const;
    int TodayBarsByClock() const;
    void SetSignalLabel(IndicatorInstance* inst, const calc::tag_INDEXINFO& info);
    void Notify(int code);
    void AllocRequestId();
    int AdjustModeOf() const;  // the store's mode for g_TQType / g_PartTQ; 0 none
    void ApplyAdjustment();
    void AfterAdjustChange();
    void UpdateMinuteBar(int b, int d, double v);
    void UpdateDayBar(double v);

    // Commands, templates and tools.
    void Warn(const char* utf8);
    bool RemembersPerKind() const;
    void RemoveWithMemory(int pane, IndicatorInstance* inst, BOOL forget);
    void ForgetSignalSet(int type, BOOL forget);
    IndicatorInstance* SelectedFormula(int maxKind) const;
    IndicatorInstance* FallbackInstance(int* pane) const;
    int PaneOf(const IndicatorInstance* inst) const;
    void RecalcShown(IndicatorInstance* inst, int pane);
    void EditFormula(IndicatorInstance* inst, int pane);
    void DeleteSelected();
    void PushPaneSlot(std::uint32_t formula);
    void ResetPaneNames();
    void DropInstance(int pane, IndicatorInstance* inst, BOOL forget);
    void ClearPanesTo(int n, BOOL forget);
    void PlaceNewInstance(int pane, IndicatorInstance* inst);
    void BuildPanesFromNames(int n, BOOL withMain);
    void ActivePanesInRange(int n);
    void TemplatePeriodSwitch(int templatePeriod);
    void SetAxisMode(int mode);
    void RemoveOverlaysCommand();
    int RecallBar(BOOL startAtMouse);
    int HistoryDayRecall(UINT wParam, int lParam);
    int StepHistoryDay(UINT wParam);
    void BoxRange(int* from, int* to) const;
    void RangeStatistics(UINT wParam);
    void PatternMatching();
    void AddOverlayInstrument(const InstrumentRecord* r);

    bool engineHoldsOwnBars_ = false;  // the calculation object was last fed calcRecords
    // The images the paint draws into, kept from one paint to the next.
    plat::Bitmap chartImage_;
    plat::Bitmap paneImages_[kMaxChartPanes];
};

// Bars of the same period bucket: the same week (5), month (6), quarter (10),
// year (11) or date (4); FALSE for every other period.
BOOL SamePeriodBucket(std::uint32_t a, std::uint32_t b, int period);

// StoreBarVolume: volume, amount and the last four bytes of a bar from a quote.
// An equity whose volume times its unit (lot size) exceeds 4,290,000,000 keeps
// the unscaled volume with the unit in byte 30 and the marker 0xC3 in byte 31.
void StoreBarVolume(const InstrumentRecord* r, BarRecord* bar, QuoteRecord quote, double volume, BOOL isEquity,
                    BOOL isIndex);
