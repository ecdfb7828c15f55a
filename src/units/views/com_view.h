#pragma once
// CComView: the standard analysis view ("组合图"). It shows one current
// instrument in one of a fixed set of screens, each made of units in fixed
// slots:
//
//   分时走势 / 技术分析 (0x10000 / 0x20000), eight slots:
//     0 main chart, 1 quote panel, 2 lower panel (by the lower-panel code),
//     3 ten-level book and 4 level-2 panel (the level-2 column), 5 module page,
//     6 extension page (the extension area below the main chart), 7 the chart of
//     a second instrument;
//   four enlarged lists (0x30000 .. 0x60000), one unit filling the view;
//   多股同列 (0x70000 intraday, 0x80000 K-line charts): MulNum cells;
//   多周期同列 (0x80000 with the multi-period flag): six K-line cells.
//
// The mode word holds the screen (bits 16-23), the lower-panel code (8-15) and
// the level-2 code (0-7). Five switch bars select panels and screens. A mode
// change rebuilds only the units that change; the others keep their data.
//
// The extension area (扩展区) is a tab bar at the bottom of the main area and,
// while open, one page in slot 6; each view keeps the tab rows its own bar
// shows, built for the extension kind of its instrument (GetExtAreaStockKind).
//
// Program-wide state comes from core/view_services.h (pending screen code,
// module-page selection, tick-chart switch, one-shot list switch, current
// instrument) and the options of core/user_options.h. UI thread only.
//
// What later work adds on this view (navigation, paging, keys, mouse, timers,
// watched quotes, export) goes through the operations below: SetMode for a new
// mode word, SetModeAndRebuild / RebuildUnits for a full rebuild,
// UpdateKindState after the instrument changed, LayoutUnits after a geometry
// change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/grid_list_state.h"
#include "units/views/unit_view.h"

class QOVA_SwitchEx;
namespace plat {
class Menu;
}

namespace com_mode {
// Screens.
inline constexpr std::uint32_t kIntraday = 0x10000;  // 分时走势
inline constexpr std::uint32_t kKLine = 0x20000;     // 技术分析
inline constexpr std::uint32_t kBigTick = 0x30000;   // enlarged 分时成交明细
inline constexpr std::uint32_t kBigFjb = 0x40000;    // enlarged 分价表
inline constexpr std::uint32_t kBigTick2 = 0x50000;  // enlarged 逐笔成交明细
inline constexpr std::uint32_t kBigMmp = 0x60000;    // enlarged 详细买卖盘
inline constexpr std::uint32_t kMultiZst = 0x70000;  // 多股同列 of intraday charts
inline constexpr std::uint32_t kMultiFxt = 0x80000;  // 多股同列 of K-line charts, or 多周期同列
inline constexpr std::uint32_t kScreenMask = 0xFF0000, kPanelMask = 0xFF00, kLevel2Mask = 0xFF;
// Lower-panel codes.
inline constexpr std::uint32_t kPanelTick = 0x100, kPanelFjb = 0x200, kPanelTick2 = 0x300, kPanelMmp = 0x400;
inline constexpr std::uint32_t kPanelZst = 0x500, kPanelIndex = 0x600, kPanelCdp = 0x700;
// Side pages: their unit takes the whole right column.
inline constexpr std::uint32_t kPanelCb = 0xA00, kPanelBigVol = 0xB00, kPanelZjStat = 0xC00;
// Level-2 codes.
inline constexpr std::uint32_t kL2Queue = 1, kL2Stat = 2, kL2Dist = 3, kL2Wind = 8;
}  // namespace com_mode

// Slots of 分时走势 and 技术分析.
namespace com_slot {
inline constexpr int kMain = 0, kQuote = 1, kLower = 2, kHq10 = 3, kLevel2 = 4, kModule = 5, kExt = 6,
                     kSecond = 7, kCount = 8;
}

// Commands of the view's switch bars.
namespace com_cmd {
inline constexpr UINT kPanelTab0 = 23277;   // + lower-panel tab
inline constexpr UINT kLevel2Tab0 = 23291;  // + level-2 tab
inline constexpr UINT kExtToggle = 23300;   // 扩展区
inline constexpr UINT kExtItem1 = 23301;    // + item - 1 (items 1 .. 15)
inline constexpr UINT kExtSelect0 = 23331;  // + tab (0 .. 14)
inline constexpr UINT kInfoButton = 649;    // 资讯工场
inline constexpr UINT kScreenIntraday = 23321, kScreenKLine = 23322, kScreenF10 = 23323, kScreenCwct = 23324;
}  // namespace com_cmd

// Commands of the view's menus and keys.
namespace com_cmd2 {
inline constexpr UINT kExport = 33233;          // 数据导出
inline constexpr UINT kEnlarge = 33275;         // 放大
inline constexpr UINT kShrink = 33285;          // 缩小
inline constexpr UINT kMultiStock = 33235;      // 多股同列
inline constexpr UINT kMultiPeriod = 33236;     // 多周期同列
inline constexpr UINT kReplay = 33294;          // 分时重播
inline constexpr UINT kKLineOption = 33263;
inline constexpr UINT kScreenItem0 = 4330;      // 4330 .. 4338: the screen items, checks only
inline constexpr UINT kToggleQuote = 4021;      // 显隐行情信息
inline constexpr UINT kZstLevel2Face = 4023, kFxtLevel2Face = 4024, kTick2Priority = 4025;
inline constexpr UINT kIntradayMode = 33187;    // 切换走势模式
inline constexpr UINT kAxisKind = 33234;        // 分时坐标类型切换
inline constexpr UINT kAuction = 920;           // AB股自动显示竞价图
inline constexpr UINT kPageUp = 6001, kPageDown = 6002;
inline constexpr UINT kSecondStock = 34050;     // 双品种组合
inline constexpr UINT kHistoryBack = 34020, kHistoryForward = 34021;
inline constexpr UINT kOrderFirst = 34056, kOrderLast = 34061;
inline constexpr UINT kUnitsScroll = 2130;      // WM_USER+1106: to every unit
inline constexpr UINT kDiary = 32977;           // 投资日记, of the main frame
}  // namespace com_cmd2

// Unit messages of this view.
inline constexpr UINT UNIT_SET_SELECTED = 5089;  // wParam 1: the selected cell of a multi screen
inline constexpr UINT UNIT_SET_VARIANT = 5093;   // wParam the intraday variant; the chart keeps what it allows
inline constexpr UINT UNIT_AUCTION_CHANGED = 5092;
inline constexpr UINT UNIT_INTRADAY_MODE = 5094;
inline constexpr UINT UNIT_KLINE_PAGE = 1133;       // wParam a page code - 20000
inline constexpr UINT UNIT_KLINE_SPECIAL = 1134;    // wParam a page code - 42000
inline constexpr UINT UNIT_INFO_MINES = 2259;
inline constexpr UINT UNIT_QUOTE_PAGE = 2263;
inline constexpr UINT UNIT_REPLAY = 2244;           // wParam 1 start, 0 stop; answers 0 when refused
inline constexpr UINT UNIT_REPLAY_STATE = 2245;     // answers 1 while replaying
inline constexpr UINT UNIT_CURSOR_MOVED = 5104, UNIT_CURSOR_MOVED2 = 5105;

// Window messages of the composite view (besides the shared ones).
inline constexpr UINT UM_SET_UNITS_HISDATE = 5083;    // wParam YYYYMMDD: the lower panels follow the chart
inline constexpr UINT UM_UNITS_6752 = 6752;
inline constexpr UINT UM_KLINE_5098 = 5098;
inline constexpr UINT UM_INTRADAY_2246 = 0x8C6;       // 2246

// The period ring of 多周期同列: 1分钟, 5分钟, 15分钟, 30分钟, 60分钟, 日线, 周线, 月线.
inline constexpr int kComPeriodRingSize = 8;
inline constexpr int kComPeriodRing[kComPeriodRingSize] = {7, 0, 1, 2, 3, 4, 5, 6};
inline constexpr int kComMultiPeriodCells = 6;

// The hot corners and splitter zones of the view (pixels).
inline constexpr int kComHotCorner = 30;
inline constexpr int kComSplitterZone = 5;
// Limits of the dragged widths and heights.
inline constexpr int kComMinColumn = 178, kComMaxColumn = 320;
inline constexpr int kComExtHostColumn = 194, kComDzColumn = 240;
inline constexpr int kComMinExtHeight = 19, kComMaxExtHeight = 480;
// A stale order-statistics stamp: seconds behind the local time of day.
inline constexpr int kComStaleSeconds = 21615;
// The context menu of the lower panel and the enlarged screens.
inline constexpr int kComContextMenu = 455;

// The lower-panel code of tab `tab` of the lower-panel bar in a screen (0: none).
std::uint32_t ComPanelOfTab(int tab, std::uint32_t screen);
// The cursors of the view's splitters and hot corners: the resource cursors when
// start-up loaded them, else standard cursors of the same meaning.
HCURSOR ComViewCursor(int resourceId);
// Loads the view's context menu (resource 455; a built-in copy of the
// sub-menus the view shows when the program has no such resource).
bool LoadComContextMenu(plat::Menu& menu);

// Margins of the screens (pixels).
inline constexpr int kComBarHeight = 18;       // small bars and the extension tab bar
inline constexpr int kComVBarWidth = 17;       // vertical screen bar
inline constexpr int kComInfoButtonWidth = 51;
inline constexpr int kComQuoteHeight = 399;    // quote panel, ten-level book
inline constexpr int kComQuoteHeightL2 = 240;  // quote panel with the level-2 face
inline constexpr int kComMaxExtRows = 15;      // tabs the extension bar offers
inline constexpr int kComHighlightWord = 10;   // scheme word of highlighted tab texts

#pragma pack(push, 1)
// One row of the extension tab list (the built-in tables and the view's list).
struct ExtTabRow {
    char text[21];      // GBK, NUL-terminated
    char tooltip[51];   // GBK, NUL-terminated
    std::uint32_t pageKind;
    std::uint32_t highlight;  // 1: the tab text in the highlight colour
};
#pragma pack(pop)
static_assert(sizeof(ExtTabRow) == 80);
static_assert(offsetof(ExtTabRow, pageKind) == 72);
inline constexpr int kExtTabListRows = 38;

// The extension tab rows for an extension kind: the built-in tables in their
// order, each under its condition (host protocol flags, HasTL, the extended
// host with the fund market, HKVersion, the trading module's query entry);
// at most 38 rows.
std::vector<ExtTabRow> BuildExtTabList(int extKind);
std::string ExtTabText(const ExtTabRow& row);  // UTF-8

class CComView : public CUnitView {
    PLAT_DECLARE_DYNCREATE(CComView)
public:
    CComView();
    ~CComView() override;

    // ---- Mode words ----
    static std::uint32_t ScreenOf(std::uint32_t m) { return m & com_mode::kScreenMask; }
    static std::uint32_t PanelOf(std::uint32_t m) { return m & com_mode::kPanelMask; }
    static std::uint32_t Level2Of(std::uint32_t m) { return m & com_mode::kLevel2Mask; }
    bool InChartScreens() const { return screen == com_mode::kIntraday || screen == com_mode::kKLine; }
    // 多股同列 (either kind of chart), not 多周期同列.
    bool InMultiStock() const;
    bool InMultiScreens() const { return screen == com_mode::kMultiZst || screen == com_mode::kMultiFxt; }

    // The level-2 rules for an instrument, on a mode word of 分时走势 or 技术分析:
    // Hong Kong: lower panel "笔", level-2 code 1; other level-2 instruments: "笔"
    // becomes "细" with Tick2Priority; the others: "细" becomes "笔".
    static std::uint32_t ApplyLevel2Rules(std::uint32_t mode, int stock);
    // A Hong Kong instrument, or an exchange instrument that is no index.
    static bool IsLevel2Stock(int stock);
    // 筹, 主 and the ZJStat page take the whole right column.
    static bool IsSidePanel(std::uint32_t code) {
        return code == com_mode::kPanelCb || code == com_mode::kPanelBigVol || code == com_mode::kPanelZjStat;
    }
    static bool IsHongKongStock(int stock);

    // The mode word of a screen code (0: nothing to do). 300 also sets the
    // pending period to DefPeriod.
    std::uint32_t ScreenCodeToMode(int code);
    // With an instrument (code and market): it becomes current first; a level-2
    // instrument with exactly one of the two level-2 face options set switches to
    // the mode at once with a full rebuild.
    std::uint32_t ScreenCodeToMode(int code, const char* stockCode, int market);
    // The side effects of a screen code; 1 when it changed the instrument or the chart.
    int ApplyScreenCode(int code);

    // ---- Navigation ----
    // Message 2229: a page code (screens, periods, chart pages).
    void OnPageCode(int code);
    // Message 2231: the program-wide current instrument; 2234: a page code for it.
    void ShowProgramStock();
    void ShowPageOfProgramStock(int code);
    // Shows an instrument (code and market), adapting the screen; newMode 0 keeps
    // the screen. An instrument the store does not hold changes nothing.
    void ChangeStock(const char* code, int market, std::uint32_t newMode = 0);
    // count -1 removes the browse list; a state (a quote grid's list) lets paging
    // continue past the rows the grid has loaded.
    void SetBrowseList(const std::uint16_t* list, int count, int current, const GridListState* state = nullptr);
    // 1 when there is no browse list or it holds the instrument (then its position);
    // 0 when the store or the list does not hold it.
    int LocateInBrowseList(int market, const char* code);
    // Copies at most max entries; the number copied (0 without a list).
    int GetBrowseList(std::uint16_t* out, int max) const;
    // The next or previous page of n instruments (0 .. 50) from the browse list or
    // the store; out (n entries) is filled with -1 first; *first the first entry
    // written (-1 for none). Returns the entries written; n outside 0..50 gives 0.
    int PageMultiStocks(std::int16_t* out, int n, BOOL forward, int* first);
    // The page of n instruments that holds the current instrument (only n = 1
    // without fromCurrent); its first entry becomes current, the selected cell
    // the current instrument's place. Returns the entries written.
    int FillMultiStockPage(std::int16_t* out, int n, BOOL fromCurrent);
    // Enters or leaves a screen: how 0 back (to a multi screen or from an enlarged
    // one), other values enlarge slot 2 or open a multi-screen cell. 1 when it switched.
    int ToggleScreen(int slot, int how);
    // 34020 / 34021: back and forward through the instruments shown.
    void GoHistory(int step);
    // 34050: sets (through the 选择品种 dialog) or removes the second instrument.
    void ToggleSecondStock();
    // UM_UNIT_GOTO_STOCK: a unit opens an instrument; flag 1 opens the extension
    // area on its first tab.
    void OnUnitGotoStock(int stock, int flag);
    // UM_VIEW_RELOAD: the store was built again (a new login).
    void OnStoreReloaded();
    // Vertical screen bar: 23321 .. 23325.
    void OnScreenBarCommand(UINT id);

    // ---- Input and refresh ----
    // Esc while the view is active (the main frame's key chain): TRUE when taken.
    BOOL HandleEscape();
    // The quotes of the instruments the view shows, from host 0 (main) or 1 (extended).
    void RequestWatchedQuotes(int host);
    // Ordinary instruments the view shows whose order statistics (stamp 0 or 1)
    // are stale; at most max; the count.
    int CollectStaleStocks(std::uint16_t* out, int max, int whichStamp);
    // In 技术分析: an indicator (by name) into a pane of the K-line chart of slot 0.
    void SetKLinePaneIndicator(const std::string& name, int pane);
    // 33233: the 数据导出 dialog, then the picture or the text of the view.
    void ExportView();
    // 33294: starts or stops the intraday replay of the chart of slot 0.
    void ToggleReplay();
    // Key handling of WM_KEYDOWN / WM_KEYUP (also the page commands 6001, 6002).
    void KeyDown(UINT vk);
    void KeyUp(UINT vk);
    // The slot whose rectangle holds the point (client coordinates), -1 for none.
    int SlotAt(plat::Point p) const;

    // ---- Mode switching and building ----
    void SetMode(std::uint32_t newMode, BOOL rebuildQuotePanel = FALSE, BOOL level2Stock = FALSE);
    void BuildUnits(BOOL firstBuild);
    // After the initial update only: renews the request id, builds, tells the toolbar.
    void RebuildUnits();
    // Stores the mode (and the instrument unless 0xFFFF), then rebuilds.
    void SetModeAndRebuild(std::uint32_t newMode, int stock);
    // Deletes the slot's unit and builds one of `kind` (unit type, or 21 the
    // extension page, 26 / 27 the plug-in pages) for the instrument.
    void CreateUnit(int slot, int stock, int kind, int style);
    // Kind-dependent state after an instrument change: extension kind (refills
    // the tabs and rebuilds when it changed) and intraday variant class.
    void UpdateKindState(int stock, BOOL allowClassSwitch);

    // ---- Layout ----
    // Every unit rectangle, then the switch bars. repaint as SetUnitRect.
    void LayoutUnits(int repaint, int stock = -1);
    // repaint 2: then 5086; 0 / 1: then 15 with that wParam; 3: nothing more.
    void SetUnitRect(int slot, const plat::Rect& rect, int repaint);
    void SetUnitStock(int slot, int stock);
    void PositionSwitchBars(int stock = -1);
    void NotifyToolbar();
    void RepaintUnits();
    void UpdateTitleAndHistory();
    int GetMainWidth() const;
    int GetMainHeight() const;
    // The right column (quote panel, with the level-2 face also the level-2
    // column) while the quote panel shows, else 0.
    int RightColumnWidth() const;
    // Main, extension and second-instrument rectangles of 分时走势 / 技术分析 for a
    // right-column width.
    struct MainRects {
        plat::Rect main, ext, second;
    };
    MainRects CalcMainRects(int columnWidth, BOOL extOpen) const;

    // ---- Extension area ----
    void FillExtTabs(BOOL reset, int kind);
    BOOL IsExtAreaOpen() const;
    void ToggleExtArea();
    void SelectExtTab(UINT id);
    void OnExtItem(UINT id);
    // The apostrophe: first tab, next tab, closed after the last.
    void StepExtTab();

    // The running index of an instrument by code and market; -1 when the store does not hold it.
    static int FindStock(const char* code, int market);
    // A held running index, else -1 (lists keep indexes of a store that may have changed).
    static int HeldStock(int stock) { return StockRecord(stock) ? stock : -1; }

    // ---- CUnitView ----
    int GetCurrentStock() override;
    BOOL CheckUnit(int, int) override { return TRUE; }

    // The switch bars (null before the window exists).
    QOVA_SwitchEx* PanelBar() const { return bars_[0].get(); }
    QOVA_SwitchEx* Level2Bar() const { return bars_[1].get(); }
    QOVA_SwitchEx* ExtBar() const { return bars_[2].get(); }
    QOVA_SwitchEx* InfoBar() const { return bars_[3].get(); }
    QOVA_SwitchEx* ScreenBar() const { return bars_[4].get(); }

    // ---- State (public: the navigation and input code and the tests read it) ----
    std::uint32_t mode = 0, prevMode = 0, screen = 0, panel = 0, level2 = 0;
    BOOL quoteWanted = TRUE, quoteShown = TRUE;
    std::int16_t currentStock = -1;
    std::int16_t secondStock = -1;
    std::int16_t secondSlot = -1;
    std::vector<std::uint16_t> browseList;  // kGridListRows entries
    int browseCount = -1;                   // -1: no browse list
    int browsePos = -1;
    std::int16_t multiStocks[kMaxUnitSlots] = {};
    std::uint16_t multiCount = 1, selectedCell = 0, panelTab = 0, level2Tab = 0;
    BOOL dragQuote = FALSE, dragLevel2 = FALSE, dragExt = FALSE;
    int trackX = -10, trackY = -10;
    int intradayVariant = 0;  // the style of the intraday main chart
    BOOL openedFromMulti = FALSE, paging = FALSE;
    GridListState listState{};
    std::vector<std::uint16_t> history;
    BOOL navigating = FALSE;
    int historyPos = -1;
    BOOL level2Face = FALSE, multiPeriod = FALSE;
    int firstPeriod = 0, selectedPeriodCell = 0;
    int extTab = 0;
    BOOL extOpenZst = FALSE, extOpenFxt = FALSE;
    int panelItemCount = 8, level2ItemCount = 4;
    BOOL extBarShown = TRUE, vBarShown = TRUE;
    int extKind = 11, stockClass = 11;
    // Slots holding an extension page.
    std::uint8_t extPage[kMaxUnitSlots] = {};
    // The view's own extension tab rows (its bar shows at most 15 of them).
    std::vector<ExtTabRow> extTabs;
    // The pending period (periodCode) and pending indicator code (periodCode2)
    // of the base are applied when a K-line chart is built.
    // Code and market of the current and the second instrument, kept at every
    // change so that they can be found again in a new store.
    std::string currentCode, secondCode;
    int currentMarket = 0, secondMarket = 0;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    void OnTimer(UINT_PTR id) override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnChar(char32_t ch, const std::string& utf8, UINT repeat, UINT flags) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonUp(UINT flags, plat::Point p) override;
    void OnLButtonDblClk(UINT flags, plat::Point p) override;
    void OnRButtonDown(UINT flags, plat::Point p) override;
    void OnRButtonUp(UINT flags, plat::Point p) override;
    BOOL OnMouseWheel(UINT flags, int delta, plat::Point screen) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnDestroy() override;
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, plat::View* activated, plat::View* deactivated) override;
    void OnDraw(plat::Dc& dc) override;
    // Creates bar `which` (0 lower panel, 1 level 2, 2 extension tabs, 3 information
    // button, 4 vertical screen bar) as a child of the view; false fails the creation.
    virtual bool CreateSwitchBar(int which, QOVA_SwitchEx& bar);

private:
    void RegisterComCommands();
    void RegisterInputCommands();
    bool ForwardComMessage(UINT msg, WPARAM wp, LPARAM lp);
    void RememberStocks();
    // Makes sure 技术分析 shows (lower panel P ? panel : 0x500); true when it does.
    bool EnsureKLineScreen();
    // The level-2 face and the panels for a new instrument whose level-2 or Hong
    // Kong flag differs; true when that rebuilt the view (with the instrument).
    bool AdaptScreenTo(int stock);
    // The mode of a multi screen's instrument opened without a mode.
    std::uint32_t SingleModeFromMulti(std::uint32_t multiScreen) const;
    // Single-screen stepping with PageUp / PageDown.
    void StepStock(UINT vk);
    void PageMultiScreen(UINT vk);
    // Gives every unit but the second-instrument chart the instrument (style 52:
    // the reference index of its market).
    void SendStockToUnits(int stock);
    void SelectCells();
    void SelectCellAt(plat::Point p, int slot);
    bool HotCornerAt(plat::Point p, int* which) const;
    int SplitterAt(plat::Point p) const;  // 1 quote column, 2 level-2 column, 3 extension band, 0 none
    void DrawTrackLine(int x, int y);
    void ShowContextMenu(int slot, plat::Point client);
    void ShowStockHere(int stock);
    bool ExportPicture(const std::string& path);
    bool ExportText(const std::string& path, int kind, bool* tickList);
    void SendUnits(UINT msg, UINT wp, int lp, int exceptSlot = -1);
    void DeriveModeParts();
    void StoreMode(std::uint32_t m);
    bool ComputeLevel2Face() const;
    int MainKind() const;
    int MainStyle() const;
    int ActiveMulNum() const;
    void CreatePanelUnit(int stock);
    void CreateLevel2Unit(int stock);
    UnitBase* BuildExtPage(UnitCreateInfo& info, int slot);
    UnitBase* BuildPluginPage(UnitCreateInfo& info, int slot, const char* moduleName);
    void FillExtBar();
    void SaveExtState();
    void SaveViewOptions();
    void LayoutMultiStock(int repaint, int cells, int cols, int rows);
    void OnHostReconnected();

    std::unique_ptr<QOVA_SwitchEx> bars_[5];
    bool optionsSaved_ = false;
};
