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

// Unit messages of this view.
inline constexpr UINT UNIT_SET_SELECTED = 5089;  // wParam 1: the selected cell of a multi screen
inline constexpr UINT UNIT_SET_VARIANT = 5093;   // wParam the intraday variant; the chart keeps what it allows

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
    // The side effects of a screen code; 1 when it changed the instrument or the chart.
    int ApplyScreenCode(int code);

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

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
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
