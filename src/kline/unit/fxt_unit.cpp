// FXT_UNIT: construction, destruction, the remembered settings and the data flow
// of the dispatcher (request, replies, refresh).
#include "kline/unit/fxt_unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/reply_decoders.h"
#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "controls/tooltips.h"
#include "controls/ui_options.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/market_category_hooks.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "formula/formula_calc.h"
#include "kline/unit/info_mine_tip.h"
#include "modules/signal_switch.h"
#include "platform/window.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"

namespace {

// The index alone picks the table: 9999 goes to GetStockByIndex, 10000 to GetExtStockByIndex,
// which gets the index unreduced. A negative index or a store not yet created gives null, so the
// constructor can pass the -1 of "no active view" straight in.
InstrumentRecord* StockOfIndex(int index) {
    if (!g_pStockDataManager || index < 0) return nullptr;
    return index >= 10000 ? g_pStockDataManager->GetExtStockByIndex(index) : g_pStockDataManager->GetStockByIndex(index);
}

// An invalid kind becomes 4, the period whose bars are bucketed by date, so the constructor
// derives both period orders from a valid kind.
int ValidPeriod(int kind) { return IsValidPeriodKind(kind) ? kind : 4; }

}  // namespace

// Slots do not follow the type numbers: kInstThunder is 32 but has slot 3, kInstGgbw is 33 but has
// slot 1. Results index mineTips, so they must stay below kMineTips, and a caller has to test for
// -1 before indexing.
int MineTipSlot(int type) {
    switch (type) {
        case kInstGbbq: return 0;
        case kInstGgbw: return 1;
        case kInstFc: return 2;
        case kInstThunder: return 3;
        case kInstCjmx: return 4;
        case kInstDsdiv: return 5;
        case kInstSign: return 6;
        default: return -1;
    }
}

// The result is a string literal: it needs no freeing and is not null even for an unknown type, so
// testing its first character is enough.
const char* PseudoIndicatorName(int type) {
    switch (type) {
        case kInstGbbq: return "GBBQ";
        case kInstThunder: return "THUNDER";
        case kInstGgbw: return "GGBW";
        case kInstFc: return "FC";
        case kInstCjmx: return "CJMX";
        case kInstDsdiv: return "DSDIV";
        case kInstSign: return "SIGN";
        default: return "";
    }
}

void ResetLineState(UserLineState& state) { state = UserLineState{}; }

// The order matters: settingsKind selects the kind row, the row supplies the indicator names, and
// BuildPanes reads those names and sets paneCount, from which the active pane follows.
FXT_UNIT::FXT_UNIT(const UnitCreateInfo* info) : UnitBase(info), toolTip(std::make_unique<SkinToolTip>()) {
    // 2. The shared empty bar.
    FillEmptyBar();
    // 3. Initial values are the members' own; the value axis of the default width.
    SetYAxisMode(0);
    // 4. One pane title row fits the user's second font.
    g_TitleLineHeight = std::max(16, 3 * std::abs(g_FontSize[1]) - 29);
    // 5. The default period.
    period = previousPeriod = static_cast<std::uint8_t>(ValidPeriod(g_DefPeriod));
    periodMenuOrder = PeriodKindToMenuOrder(period);
    periodOrder = static_cast<std::uint8_t>(PeriodKindToOrder(period));
    // 6. Pane heights: the shared table, else three shares for pane 0 and one for each other pane.
    if (!LoadPaneHeights()) DefaultPaneHeights(paneHeightTable);
    // 7. What the last unit handed on.
    LoadRememberedSettings();
    // 9. The kind of the active view's instrument chooses the remembered row.
    const auto& active = GetMarketCategoryHooks().activeViewStock;
    // The hook may be unset; -1 then stands for no instrument, and StockOfIndex turns it into
    // null.
    const int activeIndex = active ? active() : -1;
    settingsKind = GetUnitStockKind(activeIndex);
    activeIsOpenFundOrHG = IsOpenFundOrHG(StockOfIndex(activeIndex)) ? 1 : 0;
    // 10. The kind's names.
    const KLineKindRow& row = KindRow(settingsKind);
    CopyIndicatorName(paneIndicatorNames[0], row.mainIndicator);
    CopyIndicatorName(ownIndicatorNames[0], row.mainIndicator);
    // Entry 0 is the main chart's indicator, so the row's zero-based pane list is shifted by one:
    // paneIndicators[0] becomes the name of pane 1.
    for (int k = 1; k <= kKindPaneNames; ++k) {
        CopyIndicatorName(paneIndicatorNames[k], row.paneIndicators[k - 1]);
        CopyIndicatorName(ownIndicatorNames[k], row.paneIndicators[k - 1]);
    }
    layoutWord = row.paneCount;
    showMainIndicator = ownShowMainIndicator = static_cast<std::uint32_t>(g_KLineContext.showMainIndicator);
    if (g_pFormulaCalc) {
        // An empty name in the row means no such formula is remembered; the info pointer then
        // stays null.
        if (row.colorKLine[0]) colorKLineInfo = g_pFormulaCalc->GetIndexInfo(calc::kTypeColorK, row.colorKLine);
        if (row.tradingSystem[0]) tradingSystemInfo = g_pFormulaCalc->GetIndexInfo(calc::kTypeTrading, row.tradingSystem);
    }
    // 11, 12. Panes and their indicators.
    BuildPanes();
    // 13.
    initialPaneCount = static_cast<std::uint16_t>(paneCount);
    // The last pane starts active: with four panes that is number 3.
    activePane = altPane = static_cast<std::int16_t>(paneCount - 1);
    // 14, 15. The tooltip and the switch bars belong to the host view's window.
    if (ownerView && ownerView->IsWindow()) {
        // Without a host window no controls are made and the bar pointers stay null, so their
        // users must allow for null.
        toolTip->CreateFor(ownerView, 0);
        CreateSwitchBars();
    }
}

void FXT_UNIT::BuildPanes() {
    const bool showMain = showMainIndicator && !activeIsOpenFundOrHG;
    // A remembered name that yields no instance is replaced by KDJ. If that fails too, the null
    // goes on to AddToPane, which ignores it.
    auto kdjOr = [this](IndicatorInstance* inst) {
        return inst ? inst : CreateIndicator(kInstIndicator, "KDJ", kNoInstrument);
    };
    auto mainChart = [&] {
        // The K-line must go in first, because a pane's instance 0 sets its scale and is drawn
        // beneath the others.
        AddToPane(0, CreateIndicator(kInstKLine, "STANDK", kNoInstrument));
        if (showMain) AddToPane(0, CreateIndicator(kInstIndicator, paneIndicatorNames[0], kNoInstrument));
    };
    slotCount = defaultVisible + 3;
    visibleCount = defaultVisible;
    if (unitStyle == kStyleSmallKLine) {
        paneCount = 2;
        paneHeightTable[PaneHeightRow(2)] = 0.75f;
        paneHeightTable[PaneHeightRow(2) + 1] = 1.0f;
        mainChart();
        AddToPane(1, kdjOr(CreateIndicatorForCode(kInstIndicator, paneIndicatorNames[1], nullptr, market)));
        // The small style stops here, so it gets neither event marks nor the row's extra
        // indicators.
        return;
    }
    const int option = inLayoutView ? g_InitKNum2 : g_InitKNum;
    // Values below 20 leave the default in place, larger ones are capped at one batch. With the
    // batch size unset, 200 gives 140, while 10 keeps defaultVisible.
    if (option >= 20) visibleCount = std::min(option, BatchSize());
    // The clamp keeps every later pane loop inside the panes array, whatever count the row holds.
    paneCount = static_cast<std::int16_t>(std::clamp<int>(KindRow(settingsKind).paneCount, 1, kMaxChartPanes));
    mainChart();
    for (int type : {kInstGbbq, kInstGgbw, kInstFc, kInstThunder, kInstDsdiv})
        AddToPane(0, NewIndicatorInstance(static_cast<std::uint8_t>(type), 0, kNoInstrument));
    if (g_SignalSwitch) AddToPane(0, NewIndicatorInstance(kInstSign, 0, kNoInstrument));
    for (int k = 1; k < paneCount; ++k) {
        IndicatorInstance* inst = k == 1
                                      ? CreateIndicatorForCode(kInstIndicator, paneIndicatorNames[1], nullptr, market)
                                      : CreateIndicator(kInstIndicator, paneIndicatorNames[k], kNoInstrument);
        AddToPane(k, kdjOr(inst));
    }
    if (inLayoutView) return;
    const KLineKindRow& row = KindRow(settingsKind);
    for (int k = 0; k < std::min<int>(paneCount, kKindRowPanes); ++k) {
        // Reading starts at field 2 and ends at the first empty field, so names after an empty
        // field are not reached. The buffer is cleared on each round, which leaves no earlier name
        // behind to keep the loop running.
        for (int field = 2;; ++field) {
            char name[kExtraIndicatorBytes] = {};
            GetNthField(row.extraIndicators[k], name, "|", field, sizeof name);
            if (!name[0]) break;
            AddToPane(k, CreateIndicator(kInstIndicator, name, kNoInstrument));
        }
    }
}

// Null is accepted so that the result of a creation call can be passed on untested. The pane takes
// over the reference a new instance starts with (refCount 1).
void FXT_UNIT::AddToPane(int pane, IndicatorInstance* inst) {
    if (!inst || pane < 0 || pane >= kMaxChartPanes) return;
    ChartPane& p = panes[pane];
    if (p.instanceCount >= kMaxPaneInstances) {
        // A full pane cannot hold the instance, so that reference is given back here.
        ReleaseIndicatorInstance(inst);
        return;
    }
    p.instances[p.instanceCount++] = inst;
}

void FXT_UNIT::CreateSwitchBars() {
    plat::Window* parent = ownerView;
    const HWND notify = parent->hwnd();
    const COLORREF background = SchemeColor(0), axis = SchemeColor(1), text = SchemeColor(9),
                   downBar = SchemeColor(4), level = SchemeColor(5);
    // Returns null when the window cannot be created, after deleting the object. A bar that
    // succeeds belongs to the unit, and the destructor deletes it.
    auto make = [&](int style, UINT id) -> QOVA_SwitchEx* {
        auto* bar = new QOVA_SwitchEx(notify, parent);
        bar->SetSwitchBarStyle(style);
        if (!bar->CreateBar(parent, id)) {
            delete bar;
            return nullptr;
        }
        bar->SetColors(background, background, background, background, axis, text, downBar, level, 128, 12, "宋体");
        return bar;
    };
    indicatorBar = make(2, 216);
    tabModeBar = make(3, 217);
    if (tabModeBar) {
        tabModeBar->AddItemWithTip(0, "指标", "", 1159, 0, 0);
        tabModeBar->AddItemWithTip(1, "模板", "", 1159, 1, 0);
        tabModeBar->SetCurSel(tabMode);
    }
    // The field is taken by reference because the lambda stores the new bar in the member itself.
    // Each button is a bar with one item, whose selection is cleared.
    auto button = [&](QOVA_SwitchEx*& field, UINT id, const char* label, const char* tip, WPARAM command) {
        field = make(1, id);
        if (!field) return;
        // The view hands 1174 on to the unit numbered lParam.
        field->AddItemWithTip(0, label, tip, 1174, command, unitNo);
        field->SetCurSel(kSwitchNoSelection);
    };
    button(moreBarsButton, 254, "+", "增加显示的分析数据", 1175);
    button(fewerBarsButton, 255, "-", "减少显示的分析数据", 1176);
    if (inLayoutView)
        button(zoomButton, 256, "Z", "在单独的界面中放大显示", 1177);
    else
        button(zoomButton, 256, "O", "后退至上一界面", 1177);
}

FXT_UNIT::~FXT_UNIT() {
    // 1. An ordinary unit hands its indicators on to the next unit of the kind.
    if (stockRecord && !inLayoutView && unitStyle != kStyleSmallKLine) {
        // The constructor took settingsKind from the active view's instrument. It is derived again
        // from the unit's own instrument, or the names would land in another kind's row.
        settingsKind = GetUnitStockKind(stockIndex);
        WriteBackIndicatorNames();
    }
    // 2. The switch bars and the data window.
    for (QOVA_SwitchEx** bar : {&indicatorBar, &tabModeBar, &moreBarsButton, &fewerBarsButton, &zoomButton}) {
        // The window goes before its object. Looping over the members' addresses lets each pointer
        // be nulled as well, so nothing called later in the destructor meets a deleted bar.
        if (*bar && (*bar)->IsWindow()) (*bar)->DestroyWindow();
        delete *bar;
        *bar = nullptr;
    }
    dataWndCreating = 0;
    HideDataWnd();
    // 3. The mine tips.
    for (InfoMineTip*& tip : mineTips) {
        delete tip;
        tip = nullptr;
    }
    // 4. Every instance and its output lines.
    if (toolTip && toolTip->IsWindow() && ownerView) toolTip->RemoveTool(ownerView);
    FreeAllIndicators();
    // 5.
    calcRecords.clear();
    irregularSource.clear();
    barAux.clear();
    rawBars.clear();
    // 6. The visible-bar setting for the next unit.
    if (!inLayoutView && reserved == 0) SaveRememberedSettings();
    // 7.
    if (toolTip && toolTip->IsWindow()) toolTip->DestroyWindow();
}

void FXT_UNIT::WriteBackIndicatorNames() {
    SetKindMainIndicator(settingsKind, paneIndicatorNames[0]);
    // All kKindPaneNames entries are written, not just those of the panes currently shown.
    for (int k = 1; k <= kKindPaneNames; ++k) SetKindPaneIndicator(settingsKind, k, paneIndicatorNames[k]);
}

void FXT_UNIT::SetYAxisMode(int mode) { axisWidth = mode == 1 ? 0 : 51; }

// The view breaks off whatever the mouse was doing: the tool being placed, an
// object drag (the selection itself stays) and the cursor clip.
void FXT_UNIT::CancelDrawing() {
    ResetLineState(lineState);
    // The line being placed is kept outside UserLineState, so it needs a reset of its own.
    lineDraft = DrawLineRecord{};
    selection.dragging = 0;
    // Null lifts the confinement of the mouse pointer; without it the pointer could stay locked in
    // the area after the drag has ended.
    plat::ClipCursor(nullptr);
    if (stockRecord) Repaint();
}

int FXT_UNIT::BatchSize() { return g_NetBatchSize > 0 ? g_NetBatchSize : 140; }

// ---- Helpers of the dispatcher ----------------------------------------------------------

void FXT_UNIT::Notify(int code) {
    // unitNo tells the view which of its units is reporting. Without a live host window the
    // notification is dropped silently.
    if (ownerView && ownerView->IsWindow()) ownerView->SendMessage(UM_UNIT_NOTIFY, static_cast<WPARAM>(code), unitNo);
}

void FXT_UNIT::AllocRequestId() {
    if (ownerView && ownerView->IsWindow()) ownerView->SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
}
