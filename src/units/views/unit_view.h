#pragma once
// CUnitView: the common base of the views that host analysis units, the
// composite view of the fixed screens (view kind 0) and the custom-layout view
// (view kind 1). It owns the table of at most 50 units that the subclasses fill
// and the index of the active unit, hands out the one request id under which
// all its units ask the hosts, passes host replies to the unit that asked,
// forwards a fixed set of window messages to one, some or all units, turns the
// analysis commands, keys and timers into unit messages, relays mouse input to
// the tooltips and prints the view as a picture. UI thread only.
//
// Writing a subclass:
// - construct the base with the view kind, set requestIdKind (2 for the
//   composite view, 8 for the custom-layout view) and fill the unit area
//   (units.count, units.units[i], unitTypes, unitStyles, unitRects, hidden)
//   when the window is created or a layout is loaded; build units with
//   CreateUnitOfType and a UnitCreateInfo whose unitTable is &units;
// - override CheckUnit (the mask test of the custom-layout view) and
//   GetCurrentStock; call the base's OnInitialUpdate first (it starts the view
//   timers) and register the view in the open-view registry (GetViewServices());
// - act on the view timers in OnTimer (the base has no timer handler);
// - call RenewRequestId whenever what the view shows changes;
// - delete the units with DeleteAllUnits on destruction and unregister.
// A slot may be empty: every walk over the table skips empty slots.
#include <cstdint>
#include <string>

#include "controls/skin_scrollbar.h"
#include "platform/bitmap.h"
#include "platform/frame.h"
#include "platform/modal.h"
#include "platform/print.h"
#include "units/base/unit_base.h"

namespace plat {
class WebView;
}

// View timers started by OnInitialUpdate.
namespace view_timers {
inline constexpr UINT_PTR kRefresh = 1, kAutoPageUnits = 2, kUnits3s = 3;
inline constexpr UINT_PTR kUnits5s = 4369, kUnits1s = 4370, kUnits25s = 4371, kUnits1500 = 4372;
inline constexpr UINT_PTR kAutoPage = 8738;
inline constexpr UINT_PTR kWatchedMain = 13107, kWatchedExt = 13108;
inline constexpr UINT_PTR kInfoHost = 17476, kIntraday1s = 17477;
inline constexpr UINT_PTR kRanking = 26214, kRelated = 30583;
}  // namespace view_timers

// Window messages the base forwards to its units (besides the shared ones).
inline constexpr UINT UM_KLINE_PAGE = 0x46D;        // 1133 and 1134: chart page and indicator commands
inline constexpr UINT UM_KLINE_INDICATOR = 0x46E;
inline constexpr UINT UM_KLINE_1135 = 0x8B6;        // 2230, passed on as 1135
inline constexpr UINT UM_KLINE_2136 = 0x858;
inline constexpr UINT UM_CHART_1139 = 0x473;
inline constexpr UINT UM_KLINE_1159 = 0x487;
// 2129, 2130: a unit's skinned scroll bar reports its position; lParam the unit index.
inline constexpr UINT UM_UNIT_POSITION_H = UM_SCROLLBAR_HPOS;
inline constexpr UINT UM_UNIT_POSITION_V = UM_SCROLLBAR_VPOS;
inline constexpr UINT UM_STOCK_QUOTE_CHANGED = 0x8B9;  // 2233: wParam running index
inline constexpr UINT UM_AXIS_CHANGED = 0x8C7;      // 2247
inline constexpr UINT UM_CHART_MARKS_CHANGED = 0x1A58;  // 6744
inline constexpr UINT UM_KLINE_QUERY = 0x13E9;      // 5097: answered by the K-line unit
// Messages of the grid and page units that a view passes straight to them.
inline constexpr UINT UM_GRID_FIRST = 0xFEA;
inline constexpr UINT UM_GRID_LAST = 0x101C;

// The reply tag of the watched quotes the view timers ask for.
inline constexpr int kWatchedQuotesTag = 41;
inline constexpr int kWatchedRowsMax = 50;

class CUnitView : public plat::View {
    PLAT_DECLARE_DYNAMIC(CUnitView)
public:
    // viewKind: 0 the composite view, 1 the custom-layout view.
    explicit CUnitView(int viewKind);
    ~CUnitView() override;

    // ---- What the subclasses provide ----
    // The running index of the instrument the view shows; the base answers -1.
    virtual int GetCurrentStock();
    // TRUE when unit `index` meets every condition of the mask (21 for the auto
    // page and the page messages).
    virtual BOOL CheckUnit(int index, int mask) = 0;

    // ---- The unit table ----
    // Deletes every unit (all 50 slots) and clears the unit area.
    void DeleteAllUnits();
    // The active unit when it is usable (index set, slot filled, hidden flag 0)
    // and of `type`; with ignoreHidden the hidden flag is not tested.
    UnitBase* ActiveUnitOfType(int type, bool ignoreHidden = false) const;
    int ActiveUnitIndex() const { return activeUnit; }
    void SetActiveUnit(int index);
    // The slot's unit, null for an empty slot or an index outside 0..count-1.
    UnitBase* UnitAt(int index) const;
    // The store's record of a running index (exchange or extended), null when none.
    static InstrumentRecord* StockRecord(int runningIndex);

    // ---- Request ids ----
    // Drops the requests queued on both connections, advances the view's
    // request id and restarts the watched-quote timers.
    void RenewRequestId();
    std::uint16_t RequestId() const { return requestId; }

    // ---- Support of the subclasses ----
    // Every unit not hidden re-applies the scheme to its controls and repaints.
    void ApplySchemeToUnits();
    // Rows of the instruments an intraday unit shows beside its own: 7-byte rows
    // (market, 6-character code) of exchange instruments, or with `extended`
    // 10-byte rows (market, 9-character code) of the others; stops at 50 rows.
    void CollectOverlayRows(int unitIndex, std::uint8_t* rows, int* count, BOOL extended);
    // For a warrant (type 1 or 12) the first related ordinary share (type 0, 8,
    // 9 or 11) as a 7-byte row, while the count is below 50.
    void AddWarrantUnderlying(int runningIndex, std::uint8_t* rows, int* count);
    // Removes every binding of the current instrument, closes the gaps and
    // zero-fills the table.
    void RemoveTemplateBinding();
    // The BeforeNavigate2 sink: true cancels (an internal link the program ran).
    bool OnBeforeNavigate(UINT controlId, const std::string& url);
    // Sinks the navigation events of an embedded browser of control id 363.
    void SinkBrowserEvents(plat::WebView& browser);

    // ---- Printing (the picture of the screen) ----
    // Where the print goes: the default printer, or a PDF with pdfPath.
    plat::PrintOptions printOptions;
    // Asks about a dark background; false when the user cancelled.
    bool OnPreparePrinting();
    // Takes the picture of the client area, framed in pen 7.
    void OnBeginPrinting();
    // Prints the picture stretched to the page; false when nothing was printed.
    bool PrintPicture();
    const plat::Bitmap& PrintPictureImage() const { return printPicture; }
    // The whole print command (57607, 57608): false when nothing was printed.
    bool PrintView();

    // ---- State (public: the subclasses and their tests read and write it) ----
    int adjustType = 0;  // 0 不复权, 1 前复权, 2 后复权, 3 定点复权
    UnitTable units;
    std::int16_t unitTypes[kMaxUnitSlots] = {};   // -1 for an empty unit of a layout
    std::int16_t unitStyles[kMaxUnitSlots] = {};
    plat::Rect unitRects[kMaxUnitSlots] = {};
    std::uint16_t hidden[kMaxUnitSlots] = {};
    int periodCode = -1;     // K-line period code of the fixed screens
    int periodCode2 = -1;
    plat::Rect screenRect;
    std::uint16_t requestIdKind = 2;
    std::uint16_t requestId = 0;
    int autoPage = 0;        // automatic page turning of the grids
    int initialised = 0;     // set by OnInitialUpdate
    int viewKind = 0;
    int activeUnit = 0;

    // The fixed-date adjustment dialog (定点复权设置), run by command 33098;
    // IDOK applies. The K-line chart's dialog replaces it when it exists.
    static INT_PTR RunFixedAdjustDialog(plat::Window* parent);
    // The K-line chart's dialog, installed at start-up; null runs the plain one.
    static inline INT_PTR (*fixedAdjustRunner)(plat::Window* parent) = nullptr;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    void OnInitialUpdate() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;

    // A walk over the table in order, skipping empty slots, at most 50 slots.
    template <class F>
    void ForEachUnit(F&& f) const {
        const int n = units.count < 0 ? 0 : (units.count > kMaxUnitSlots ? kMaxUnitSlots : units.count);
        for (int i = 0; i < n; ++i)
            if (UnitBase* u = units.units[i]) f(i, u);
    }

private:
    void RegisterCommands();
    void OnReplyArrived(WPARAM connection);
    void OnWatchedQuotes(int extended);
    bool ForwardToUnits(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
    void KLineOrAll(UINT unitMsg, UINT wp, int lp, bool orIntraday);
    void OnAdjustCommand(UINT id);
    void OnPeriodCommand(UINT id);
    void OnMultiDayCommand(UINT id, int flash);
    void OnTemplateBind();
    void OnTemplateManage();
    void OnMarkCommand(UINT id);
    void OnAutoPage();
    void SendToComViews(UINT msg, WPARAM wp, LPARAM lp);
    void SwitchToFlashOrIntraday();
    bool TranslateKey(plat::Msg& msg);
    void RelayToTooltips(plat::Msg& msg);
    InstrumentRecord* CurrentRecord();

    plat::Bitmap printPicture;
    plat::Rect printRect;
};
