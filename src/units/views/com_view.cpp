/*
 * Runs a chart view whose layout is coded in one mode word made of a screen, a lower panel and a
 * level-2 part. StoreMode splits that word into the fields the other methods read. SetMode
 * compares old and new parts to recreate as few units as it can, while BuildUnits discards the
 * units and makes the set of the current screen. Units live in a slot table and are made by
 * CreateUnit, which then sends them their instrument. The constructor settles instrument and mode
 * before a window exists; OnInitialUpdate builds the units, and SaveViewOptions returns settings
 * to the globals when the view is destroyed.
 */
#include "units/views/com_view.h"

#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "controls/tooltips.h"
#include "controls/view_colors.h"
#include "core/builtin_indicators.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/formula_engine.h"
#include "modules/te_modules.h"
#include "platform/eventloop.h"
#include "platform/text.h"
#include "units/base/module_host_unit.h"
#include "units/base/placeholder_unit.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"

PLAT_IMPLEMENT_DYNCREATE(CComView, CUnitView)

namespace {

namespace ut = unit_types;
namespace cm = com_mode;
namespace cs = com_slot;

constexpr const char* kRegistryTitle = "组合图";
constexpr int kFallbackStock = 14;
constexpr int kMultiPeriodCells = kComMultiPeriodCells;
constexpr int kPeriodRingSize = kComPeriodRingSize;
constexpr const int* kPeriodRing = kComPeriodRing;

// One lower panel: code is the part ORed into the mode word, text and tip dress its tab, and kind
// and style are what CreatePanelUnit passes to CreateUnit.
struct PanelDef {
    std::uint32_t code;
    const char* text;
    const char* tip;
    int kind;
    int style;
};
// The lower-panel bar: tab = position. Tab 7 is the screen's side page, tab 8 has no item.
constexpr PanelDef kPanels[] = {
    {cm::kPanelTick, "笔", "分时成交明细\n双击内容区放大,再次双击返回", ut::kTick, unit_styles::kTickSmall},
    {cm::kPanelFjb, "价", "分价表\n双击内容区放大,再次双击返回", ut::kFjb, unit_styles::kFjbSmall},
    {cm::kPanelTick2, "细", "逐笔成交明细\n双击内容区放大,再次双击返回", ut::kTick2, unit_styles::kTickSmall},
    {cm::kPanelMmp, "盘", "详细买卖盘\n双击内容区放大,再次双击返回", ut::kMmp, unit_styles::kMmpSmall},
    {cm::kPanelZst, "势", "分时走势图", ut::kZst, 51},
    {cm::kPanelIndex, "指", "大盘走势", ut::kZst, 52},
    {cm::kPanelCdp, "值", "相关数值", ut::kCdp, 0},
};
constexpr PanelDef kPanelCb = {cm::kPanelCb, "筹", "移动筹码分布", ut::kCb, 0};
constexpr PanelDef kPanelBigVol = {cm::kPanelBigVol, "主", "主力监控精灵", ut::kBigVol, 0};
// Text and tip are empty because OnCreate adds no item for this panel. Kind 27 leads CreateUnit to
// the ZJStat plugin page.
constexpr PanelDef kPanelZjStat = {cm::kPanelZjStat, "", "", 27, 0};

// Null for an unknown code, including 0; CreatePanelUnit then falls back to the first panel.
const PanelDef* FindPanel(std::uint32_t code) {
    for (const PanelDef& p : kPanels)
        if (p.code == code) return &p;
    if (code == cm::kPanelCb) return &kPanelCb;
    if (code == cm::kPanelBigVol) return &kPanelBigVol;
    if (code == cm::kPanelZjStat) return &kPanelZjStat;
    return nullptr;
}

// Item 7 of the lower-panel bar.
const PanelDef& SidePanelOf(std::uint32_t screen) { return screen == cm::kIntraday ? kPanelBigVol : kPanelCb; }

// Tab 7 needs the screen: it means kPanelBigVol on the intraday screen and kPanelCb elsewhere. A
// tab outside 0 to 8 gives 0, no panel.
std::uint32_t PanelOfTab(int tab, std::uint32_t screen) {
    if (tab >= 0 && tab < 7) return kPanels[tab].code;
    if (tab == 7) return SidePanelOf(screen).code;
    if (tab == 8) return cm::kPanelZjStat;
    return 0;
}

}  // namespace

std::uint32_t ComPanelOfTab(int tab, std::uint32_t screen) { return PanelOfTab(tab, screen); }

namespace {

// The reverse of PanelOfTab, without the screen: both side panels map to tab 7. An unknown code
// gives tab 0.
int TabOfPanel(std::uint32_t code) {
    for (int i = 0; i < 7; ++i)
        if (kPanels[i].code == code) return i;
    if (code == cm::kPanelCb || code == cm::kPanelBigVol) return 7;
    if (code == cm::kPanelZjStat) return 8;
    return 0;
}

struct Level2Def {
    std::uint32_t code;
    const char* text;
    const char* tip;
    int kind;
};
constexpr Level2Def kLevel2[] = {
    {cm::kL2Queue, "队列", "最有可能成交的前50个委托单队列信息\n双击内容区放大,再次双击返回", ut::kQueue},
    {cm::kL2Dist, "分布", "当前买卖盘委托分布", ut::kWtfb},
    {cm::kL2Stat, "龙虎", "针对逐笔成交的各类成交统计信息", ut::kTickStat},
    {cm::kL2Wind, "风向", "主力风向标,Level2行情深度分析", ut::kZlfxb},
};

// An unknown code gives 0 rather than -1, so CreateLevel2Unit can index kLevel2 with the result
// unchecked.
int TabOfLevel2(std::uint32_t code) {
    for (int i = 0; i < 4; ++i)
        if (kLevel2[i].code == code) return i;
    return 0;
}

constexpr const char* kScreenItems[] = {"分时走势", "技术分析", "基本资料", "财务透视"};

bool IsChartScreen(std::uint32_t s) { return s == cm::kIntraday || s == cm::kKLine; }

// The two screen codes that show an index (101 .. 119): code and market.
struct IndexCode {
    const char* code;
    int market;
};
// The entry is the screen code minus 101: 108 takes entry 7, "399001" in market 0. Entries repeat
// because some codes differ in the variant they choose: 102, 105 and 106 share "999999", but
// ApplyScreenCode sets a variant for the last two.
constexpr IndexCode kIndexCodes[19] = {
    {"000010", 1}, {"999999", 1}, {"999998", 1}, {"999997", 1}, {"999999", 1}, {"999999", 1}, {"399004", 0},
    {"399001", 0}, {"399106", 0}, {"399107", 0}, {"399108", 0}, {"399106", 0}, {"399106", 0}, {"000016", 1},
    {"000011", 1}, {"399006", 0}, {"399005", 0}, {"000015", 1}, {"399300", 0},
};

// Slot of the per-kind option lists.
int KindSlot(int k) { return k >= 0 && k < kChartKinds ? k : 0; }

std::string NameOf(int stock) {
    const InstrumentRecord* r = CUnitView::StockRecord(stock);
    if (!r) return {};
    // strnlen stops at the end of the field, so a name that fills it without a terminator is not
    // read past. The conversion follows because the record holds GBK.
    return plat::GbkToUtf8(std::string(r->name, strnlen(r->name, sizeof(r->name))));
}

}  // namespace

// ---- Construction ---------------------------------------------------------------------------

CComView::CComView() : CUnitView(0) {
    requestIdKind = 2;
    browseList.assign(kGridListRows, 0);
    // -1 marks a cell without an instrument; GetCurrentStock returns it as it stands.
    std::fill(std::begin(multiStocks), std::end(multiStocks), static_cast<std::int16_t>(-1));

    int stock = -1;
    if (g_pStockDataManager && !g_ComStockCode.empty())
        stock = g_pStockDataManager->GetIndexByCode(g_ComStockCode.c_str(), g_ComStockMarket);
    // The record decides, not the sign of the index: a remembered code the store does not know
    // falls back to instrument 14, and to 0 when 14 has no record either.
    if (!StockRecord(stock)) stock = StockRecord(kFallbackStock) ? kFallbackStock : 0;
    currentStock = static_cast<std::int16_t>(stock);

    // A screen code left for the next view, used once; -1 means none. The instrument must be set
    // by now, because codes 506 and 507 test it. A code without a screen yields mode 0, which the
    // default below replaces.
    if (g_PendingScreenCode != -1) {
        const int code = g_PendingScreenCode;
        StoreMode(ScreenCodeToMode(code));
        ApplyScreenCode(code);
        g_PendingScreenCode = -1;
    }
    if (mode == 0) mode = g_PinAssistPad ? (cm::kKLine | cm::kPanelTick | 1) : (cm::kKLine | cm::kPanelZst | 1);
    // Runs after the pending code, which may have changed both mode and instrument; the rules
    // depend on the two together.
    StoreMode(ApplyLevel2Rules(mode, currentStock));
    prevMode = mode;
    quoteWanted = quoteShown = g_RightShow ? TRUE : FALSE;
    // A ring position: anything else from the options starts the ring at 1分钟.
    firstPeriod = g_MultiPeriod_First >= 0 && g_MultiPeriod_First < kPeriodRingSize ? g_MultiPeriod_First : 0;
    extBarShown = TRUE;
    vBarShown = g_ShowSwitchV ? TRUE : FALSE;
    extKind = GetExtAreaStockKind(currentStock);
    stockClass = GetStockClass(currentStock);
    // The saved variant must be one the instrument allows.
    intradayVariant = g_ZstStyleSel[KindSlot(stockClass)];
    if (intradayVariant < 0 || intradayVariant >= GetIntradayVariantCount(currentStock)) intradayVariant = 0;
    // Reads screen and currentStock, so it has to follow the StoreMode call above.
    level2Face = ComputeLevel2Face() ? TRUE : FALSE;
    RememberStocks();
    RegisterComCommands();
    RegisterInputCommands();
}

CComView::~CComView() {
    // The window must go while this class's OnDestroy can still be reached; from the base
    // destructor the override would no longer run and the options would not be saved.
    if (IsWindow()) DestroyWindow();
    DeleteAllUnits();
}

// Change the mode through here: assigning mode alone would leave screen, panel, level2 and the two
// tab numbers at their old values.
void CComView::StoreMode(std::uint32_t m) {
    mode = m;
    DeriveModeParts();
}

void CComView::DeriveModeParts() {
    screen = ScreenOf(mode);
    panel = PanelOf(mode);
    level2 = Level2Of(mode);
    panelTab = static_cast<std::uint16_t>(TabOfPanel(panel));
    level2Tab = static_cast<std::uint16_t>(TabOfLevel2(level2));
}

// The kMultiFxt screen has two uses. With multiPeriod set its cells show one instrument in several
// periods, so it does not count as a multi-stock screen.
bool CComView::InMultiStock() const { return screen == cm::kMultiZst || (screen == cm::kMultiFxt && !multiPeriod); }

bool CComView::IsHongKongStock(int stock) {
    const InstrumentRecord* r = StockRecord(stock);
    return r && r->kind == 2;
}

bool CComView::IsLevel2Stock(int stock) {
    const InstrumentRecord* r = StockRecord(stock);
    if (!r) return false;
    // Kind 2 qualifies whatever its market; other instruments need a market of at most 1 and must
    // not be an index.
    return r->kind == 2 || (r->market <= 1 && !IsIndexStock(r));
}

// Returns the mode adjusted to the instrument without storing it. With g_Tick2Priority on, a
// level-2 stock's kPanelTick becomes kPanelTick2; for an index kPanelTick2 goes back to
// kPanelTick. Kind 2 gets fixed panels, and screens other than the two chart screens pass through
// unchanged.
std::uint32_t CComView::ApplyLevel2Rules(std::uint32_t m, int stock) {
    const std::uint32_t s = ScreenOf(m);
    if (!IsChartScreen(s)) return m;
    std::uint32_t p = PanelOf(m), l = Level2Of(m);
    if (IsHongKongStock(stock)) {
        p = cm::kPanelTick;
        l = cm::kL2Queue;
    } else if (IsLevel2Stock(stock)) {
        if (p == cm::kPanelTick && g_Tick2Priority) p = cm::kPanelTick2;
    } else if (p == cm::kPanelTick2) {
        p = cm::kPanelTick;
    }
    return s | p | l;
}

bool CComView::ComputeLevel2Face() const {
    if (!IsLevel2Stock(currentStock)) return false;
    // Each chart screen has an option of its own, so the answer can change with the screen while
    // the instrument stays.
    return (screen == cm::kIntraday ? g_ZSTLevel2Face : g_FXTLevel2Face) != 0;
}

// Translates a screen code into a mode word, 0 when the code has none. The result also depends on
// the present state: missing panel parts get defaults, and g_PinAssistPad keeps the current panel
// where the new screen can show it.
std::uint32_t CComView::ScreenCodeToMode(int code) {
    const bool pin = g_PinAssistPad != 0;
    const std::uint32_t p = panel ? panel : cm::kPanelTick;
    const std::uint32_t l = level2 ? level2 : 1;
    if (code >= 101 && code <= 119) return cm::kIntraday | (pin ? p : cm::kPanelTick) | l;
    if (code == 300) {
        // A side effect beside the returned mode: the next K-line unit made by CreateUnit takes
        // this period.
        periodCode = g_DefPeriod;
        // kPanelBigVol is the side page of the intraday screen, so it is not carried over to the
        // K-line screen; 501 and 506 to 508 treat kPanelCb the same way in the other direction.
        return cm::kKLine | (pin ? (p == cm::kPanelBigVol ? cm::kPanelTick : p) : cm::kPanelZst) | l;
    }
    if (code >= 301 && code <= 350) return cm::kKLine | (pin ? p : cm::kPanelZst) | l;
    switch (code) {
    case 501:
    case 506:
    case 507:
    case 508: return cm::kIntraday | (pin ? (p == cm::kPanelCb ? cm::kPanelTick : p) : cm::kPanelTick) | l;
    case 502: return cm::kBigTick | l;
    case 503: return cm::kBigFjb | l;
    case 504: return cm::kBigTick2 | l;
    case 505: return cm::kBigMmp | l;
    case 900: return cm::kMultiZst | l;
    case 901:
        // 901 to 903 work as switches: asking again for the panel already shown on that screen
        // returns to an ordinary panel.
        if (screen == cm::kKLine && panel == cm::kPanelCb) return cm::kKLine | (pin ? cm::kPanelTick : cm::kPanelZst) | l;
        return cm::kKLine | cm::kPanelCb | l;
    case 902:
        if (screen == cm::kIntraday && panel == cm::kPanelBigVol) return cm::kIntraday | cm::kPanelTick | l;
        return cm::kIntraday | cm::kPanelBigVol | l;
    case 903: {
        const std::uint32_t s = screen ? screen : cm::kIntraday;
        return s | (panel == cm::kPanelZjStat ? cm::kPanelTick : cm::kPanelZjStat) | l;
    }
    default: return 0;
    }
}

// Applies what a mode word cannot hold: instrument, variant, period, indicator and cell list.
// Returns 0 for a code it has nothing to do for, and for 501 and 508 when the tick chart switch
// already stood as asked.
int CComView::ApplyScreenCode(int code) {
    if (code >= 101 && code <= 119) {
        const IndexCode& ic = kIndexCodes[code - 101];
        const int stock = g_pStockDataManager ? g_pStockDataManager->GetIndexByCode(ic.code, ic.market) : -1;
        // An index the store does not hold leaves currentStock alone; the remembered code and
        // market still change below.
        if (StockRecord(stock)) currentStock = static_cast<std::int16_t>(stock);
        if (code == 105 || code == 112) intradayVariant = 3;
        if (code == 106 || code == 113) intradayVariant = 2;
        g_ComStockCode = ic.code;
        g_ComStockMarket = ic.market;
        return 1;
    }
    if (code >= 301 && code < 301 + kBuiltinIndicatorCount) {
        // The code waits here until CreateUnit makes a K-line unit, which resolves it to an
        // indicator and resets it to -1.
        periodCode2 = code;
        periodCode = 4;  // 日线
        return 1;
    }
    // Instruments from kExtBase up keep their variant; 506 and 507 still return 1 for them.
    const bool ordinary = currentStock >= 0 && currentStock < StockDataManager::kExtBase;
    switch (code) {
    case 506:
        if (ordinary) intradayVariant = 2;
        return 1;
    case 507:
        if (ordinary) intradayVariant = 3;
        return 1;
    case 508: {
        const int changed = g_TickChartOn ? 0 : 1;
        g_TickChartOn = 1;
        intradayVariant = 0;
        return changed;
    }
    case 501: {
        const int was = g_TickChartOn ? 1 : 0;
        g_TickChartOn = 0;
        return was;
    }
    case 900: {
        // The list of the grid that opened an instrument last; without one the store is walked.
        const LastGridList& last = g_LastGridList;
        // Bounded by the rows actually held, so a larger count cannot make SetBrowseList read past
        // them.
        const int n = std::min(last.count, static_cast<int>(last.rows.size()));
        if (n > 0) {
            const int current = last.current >= 0 ? last.current : last.rows[0];
            SetBrowseList(last.rows.data(), n, current, last.state.valid ? &last.state : nullptr);
            if (StockRecord(current)) currentStock = static_cast<std::int16_t>(current);
        } else {
            SetBrowseList(nullptr, -1, 0);
        }
        selectedCell = 0;
        // The working count must be refreshed before ActiveMulNum reads it for the fill below.
        g_MulNumWork = g_MulNum;
        multiCount = static_cast<std::uint16_t>(FillMultiStockPage(multiStocks, ActiveMulNum(), TRUE));
        if (const InstrumentRecord* r = StockRecord(currentStock)) {
            g_ComStockCode.assign(r->code, strnlen(r->code, sizeof(r->code)));
            g_ComStockMarket = r->market;
        }
        return 1;
    }
    default: return 0;
    }
}

// ---- The window -----------------------------------------------------------------------------

bool CComView::CreateSwitchBar(int, QOVA_SwitchEx& bar) { return bar.CreateBar(this, 0); }

int CComView::OnCreate(plat::CreateParams& cp) {
    if (CUnitView::OnCreate(cp) == -1) return -1;
    static constexpr int kStyles[5] = {1, 1, 2, 1, 5};
    for (int i = 0; i < 5; ++i) {
        bars_[i] = std::make_unique<QOVA_SwitchEx>(GetSafeHwnd(), this);
        bars_[i]->SetSwitchBarStyle(kStyles[i]);
        if (!CreateSwitchBar(i, *bars_[i])) {
            // One bar that fails drops those already made, and -1 reports the creation as failed.
            for (auto& b : bars_) b.reset();
            return -1;
        }
    }
    for (int tab = 0; tab < 7; ++tab)
        PanelBar()->AddItemWithTip(tab, kPanels[tab].text, kPanels[tab].tip, WM_COMMAND, com_cmd::kPanelTab0 + tab, 0);
    // Chosen from the screen at creation, which the constructor has already settled.
    const PanelDef& side = SidePanelOf(screen);
    PanelBar()->AddItemWithTip(7, side.text, side.tip, WM_COMMAND, com_cmd::kPanelTab0 + 7, 0);
    for (int tab = 0; tab < 4; ++tab)
        Level2Bar()->AddItemWithTip(tab, kLevel2[tab].text, kLevel2[tab].tip, WM_COMMAND, com_cmd::kLevel2Tab0 + tab, 0);
    InfoBar()->AddItemWithTip(0, "资讯工场", "点击打开资讯工场功能界面", WM_COMMAND, com_cmd::kInfoButton, 0);
    InfoBar()->SetItemTextColor(0, SchemeColor(kComHighlightWord));
    InfoBar()->SetCurSel(kSwitchNoSelection);
    // Without configured screen pages the vertical bar has its four fixed items.
    for (int i = 0; i < 4; ++i)
        ScreenBar()->AddItemWithTip(i, kScreenItems[i], kScreenItems[i], WM_COMMAND,
                                    com_cmd::kScreenIntraday + static_cast<UINT>(i), 0);
    FillExtTabs(TRUE, extKind);
    return 0;
}

void CComView::OnInitialUpdate() {
    CUnitView::OnInitialUpdate();
    // Registered before the units are built, because BuildUnits ends by sending this view's title
    // through the same services.
    if (const auto& add = GetViewServices().addView) add(kRegistryTitle, this);
    BuildUnits(TRUE);
}

void CComView::OnSize(UINT type, int cx, int cy) {
    CUnitView::OnSize(type, cx, cy);
    screenRect = plat::Rect{0, 0, cx, cy};
    // A size without width or height, as for a minimised window, is not laid out; the units keep
    // their last rectangles.
    if (cx >= 1 && cy >= 1) LayoutUnits(3);
    PositionSwitchBars();
}

void CComView::OnDestroy() {
    // Comes first, while units and bars still exist.
    SaveViewOptions();
    // The bars are children: their windows go with this one, their objects with the view.
    if (const auto& remove = GetViewServices().removeView) remove(this);
    // The units go with the object: module pages own child windows that are
    // being destroyed with this one.
    history.clear();
    CUnitView::OnDestroy();
}

void CComView::SaveViewOptions() {
    // Saves once per view, however many paths lead here.
    if (optionsSaved_) return;
    optionsSaved_ = true;
    // Outside the chart screens BuildUnits sets quoteShown to FALSE; saving it there would switch
    // the quote panel off for the next view.
    if (InChartScreens()) {
        g_RightShow = quoteShown ? 1 : 0;
        SaveExtState();
        g_ZstStyleSel[KindSlot(stockClass)] = intradayVariant;
    }
    g_MultiPeriod_First = firstPeriod;
}

void CComView::OnActivateView(bool activate, plat::View* activated, plat::View* deactivated) {
    if (const auto& note = GetViewServices().noteActivation) note(activate ? 1 : 0, this);
    CUnitView::OnActivateView(activate, activated, deactivated);
    if (!activate) {
        ForEachUnit([](int, UnitBase* u) { u->CancelDrawing(); });
        // Released only when this view holds the capture, so that another window's drag is not cut
        // off.
        if (plat::GetCapture() == this) plat::ReleaseCapture();
        PostMessage(UM_SELECT_UNIT, 1, 0);
        // With these flags cleared, the next instrument shown can enter the history again.
        openedFromMulti = FALSE;
        paging = FALSE;
        return;
    }
    NotifyToolbar();
    if (const auto& info = GetViewServices().setActiveViewInfo) info("Com", "组合分析", "");
}

void CComView::OnDraw(plat::Dc&) {
    if (g_pToolTipManager) g_pToolTipManager->RemoveHotSpots(this);
    ForEachUnit([](int, UnitBase* u) { u->ProcessMsg(UNIT_PAINT, 0, 0); });
}

// Resets the queue and reply flags of each connection that exists, then takes a new request id
// before repainting, so that new requests do not share an id with those made before the break.
void CComView::OnHostReconnected() {
    for (QuoteConnection* c : {g_pMainHostConn, g_pExtHostConn}) {
        if (!c) continue;
        c->SetQueueIdle(1);
        c->SetReplySinceSend(1);
    }
    RenewRequestId();
    RepaintUnits();
}

LRESULT CComView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // ForwardComMessage sees every message first; one it takes reaches neither the cases below nor
    // the base class.
    if (ForwardComMessage(msg, wp, lp)) return 0;
    switch (msg) {
    case UM_HOST_RECONNECTED: OnHostReconnected(); return 0;
    case UM_SCHEME_CHANGED:
        ApplySchemeToUnits();
        PositionSwitchBars();
        return 0;
    default: break;
    }
    return CUnitView::WindowProc(msg, wp, lp);
}

void CComView::RegisterComCommands() {
    OnCommandRange(com_cmd::kPanelTab0, com_cmd::kPanelTab0 + 8, [this](UINT id) {
        if (!InChartScreens()) return;
        // Replaces the panel part and keeps the other two. The range runs to tab 8, so
        // kPanelZjStat can be chosen by command although the bar has no item for it.
        SetMode(screen | PanelOfTab(static_cast<int>(id - com_cmd::kPanelTab0), screen) | level2);
    });
    OnCommandRange(com_cmd::kLevel2Tab0, com_cmd::kLevel2Tab0 + 3, [this](UINT id) {
        if (!InChartScreens()) return;
        SetMode(screen | panel | kLevel2[id - com_cmd::kLevel2Tab0].code);
    });
    OnCommandId(com_cmd::kExtToggle, [this] { ToggleExtArea(); });
    OnCommandRange(com_cmd::kExtItem1, com_cmd::kExtItem1 + kComMaxExtRows - 1, [this](UINT id) { OnExtItem(id); });
    OnCommandRange(com_cmd::kExtSelect0, com_cmd::kExtSelect0 + kComMaxExtRows - 1,
                   [this](UINT id) { SelectExtTab(id); });
}

int CComView::GetCurrentStock() {
    // The multi-stock screens answer with the selected cell, or -1 when the selection lies outside
    // the table. On the other screens the second chart's instrument counts only while that chart
    // is the active unit.
    if (InMultiStock()) return selectedCell < kMaxUnitSlots ? multiStocks[selectedCell] : -1;
    if (secondSlot >= 0 && activeUnit == secondSlot) return secondStock;
    return currentStock;
}

// ---- Building units ---------------------------------------------------------------------------

int CComView::MainKind() const {
    if (screen == cm::kIntraday) return g_TickChartOn ? ut::kTickZst : ut::kZst;
    return ut::kFxt;
}

int CComView::MainStyle() const { return screen == cm::kIntraday ? intradayVariant : unit_styles::kFxtBig; }

// A MulNum of 0 from user.ini works as 1 (the saved option stays). One above 50
// stays: its pages hold no entries, and the cells stop at the slots there are.
int CComView::ActiveMulNum() const { return std::max(g_MulNumWork, 1); }

void CComView::CreatePanelUnit(int stock) {
    const PanelDef* p = FindPanel(panel);
    if (!p) p = &kPanels[0];
    // The index panel shows the reference index of the instrument; the other panels show the
    // instrument itself.
    const int shown = p->code == cm::kPanelIndex ? GetRefIndexOfStock(stock) : stock;
    CreateUnit(cs::kLower, shown, p->kind, p->style);
}

void CComView::CreateLevel2Unit(int stock) {
    int kind = kLevel2[TabOfLevel2(level2)].kind;
    // Only the unit kind differs for Hong Kong instruments: level2 keeps kL2Queue, so the same tab
    // stays selected.
    if (kind == ut::kQueue && IsHongKongStock(stock)) kind = ut::kSeat;
    CreateUnit(cs::kLevel2, stock, kind, 0);
}

// Makes every unit anew for the current screen. Mode, instrument, variant and cell list must be
// settled before the call, since they are read here and not passed in.
void CComView::BuildUnits(BOOL firstBuild) {
    DeleteAllUnits();
    std::memset(extPage, 0, sizeof(extPage));
    secondSlot = -1;
    level2Face = ComputeLevel2Face() ? TRUE : FALSE;
    const int cur = currentStock;
    if (InChartScreens()) {
        // Set before the units are made: CreateUnit hands them a pointer to this table, and a unit
        // that looks at it while being constructed finds the final count.
        units.count = cs::kCount;
        CreateUnit(cs::kMain, cur, MainKind(), MainStyle());
        CreateUnit(cs::kQuote, cur, level2Face ? ut::kLowHq : ut::kHq, 0);
        CreatePanelUnit(cur);
        CreateUnit(cs::kHq10, cur, ut::kHq10, 0);
        CreateLevel2Unit(cur);
        const int kind = g_ModulePageSel == 1 ? ut::kF10 : g_ModulePageSel == 2 ? ut::kCwct : ut::kTv;
        CreateUnit(cs::kModule, cur, kind, 0);
        CreateUnit(cs::kExt, cur, 21, 0);
        CreateUnit(cs::kSecond, secondStock, MainKind(), MainStyle());
        secondSlot = cs::kSecond;
    } else if (screen >= cm::kBigTick && screen <= cm::kBigMmp) {
        units.count = 1;
        static constexpr int kKinds[4][2] = {{ut::kTick, unit_styles::kTickBig},
                                             {ut::kFjb, unit_styles::kFjbBig},
                                             {ut::kTick2, unit_styles::kTickBig},
                                             {ut::kMmp, unit_styles::kMmpBig}};
        // Screen codes lie 0x10000 apart, so the shift turns the distance from kBigTick into a
        // row: 0x20000 above it picks row 2, kTick2. The range test above keeps the row within 0
        // to 3.
        const int* k = kKinds[(screen - cm::kBigTick) >> 16];
        CreateUnit(0, cur, k[0], k[1]);
    } else if (screen == cm::kMultiFxt && multiPeriod) {
        units.count = kMultiPeriodCells;
        for (int i = 0; i < kMultiPeriodCells; ++i) {
            CreateUnit(i, cur, ut::kFxt, 101);
            if (UnitBase* u = units.units[i]) {
                // The periods run round the ring: with firstPeriod at the last position, cell 0
                // shows the last period and cell 1 the first.
                u->ProcessMsg(UNIT_SET_PERIOD, static_cast<UINT>(kPeriodRing[(firstPeriod + i) % kPeriodRingSize]), 0);
                u->ProcessMsg(UNIT_SET_SELECTED, i == selectedPeriodCell ? 1 : 0, 0);
            }
        }
        // While paging is set, SetUnitStock leaves openedFromMulti alone, and that flag in turn
        // keeps the instrument out of the history.
        openedFromMulti = paging = TRUE;
    } else if (screen == cm::kMultiZst || screen == cm::kMultiFxt) {
        const int n = std::min(ActiveMulNum(), kMaxUnitSlots);
        units.count = n;
        const bool zst = screen == cm::kMultiZst;
        for (int i = 0; i < n; ++i) {
            CreateUnit(i, multiStocks[i], zst ? ut::kZst : ut::kFxt, zst ? 50 : 101);
            if (UnitBase* u = units.units[i]) u->ProcessMsg(UNIT_SET_SELECTED, i == selectedCell ? 1 : 0, 0);
        }
        openedFromMulti = paging = TRUE;
    }
    // quoteShown tells what is on the screen, quoteWanted what is wished for; the wish outlives
    // screens without a quote panel.
    quoteShown = InChartScreens() && units.units[cs::kQuote] && !hidden[cs::kQuote] ? TRUE : FALSE;
    LayoutUnits(firstBuild ? 2 : 1);
    UpdateTitleAndHistory();
}

void CComView::RebuildUnits() {
    // Before initialisation nothing needs rebuilding: the first BuildUnits reads the stored mode
    // anyway.
    if (!initialised) return;
    RenewRequestId();
    BuildUnits(FALSE);
    NotifyToolbar();
}

void CComView::SetModeAndRebuild(std::uint32_t newMode, int stock) {
    StoreMode(newMode);
    // 0xFFFF means keep the present instrument. Unlike SetMode, this rebuilds even when the mode
    // is unchanged.
    if (stock != 0xFFFF) currentStock = static_cast<std::int16_t>(stock);
    RebuildUnits();
}

// Replaces whatever the slot holds: the old unit is deleted, the slot's records are reset, and the
// new unit gets its instrument. A slot outside the table is ignored, and a kind that yields no
// unit leaves the slot null, so callers must test it.
void CComView::CreateUnit(int slot, int stock, int kind, int style) {
    if (slot < 0 || slot >= kMaxUnitSlots) return;
    // The pointer is cleared at once because the new unit receives this table and must not find a
    // deleted unit in it.
    delete units.units[slot];
    units.units[slot] = nullptr;
    extPage[slot] = 0;
    unitTypes[slot] = static_cast<std::uint16_t>(kind);
    unitStyles[slot] = static_cast<std::uint16_t>(style);
    hidden[slot] = 0;
    // For these kinds in the quote slot the wish in quoteWanted decides; other slots start
    // visible.
    if (slot == cs::kQuote &&
        (kind == ut::kHq || kind == ut::kLowHq || kind == ut::kCb || kind == ut::kBigVol || kind == ut::kWeb))
        hidden[slot] = quoteWanted ? 0 : 1;

    // A local that ends with this call: a unit has to copy what it wants to keep.
    UnitCreateInfo info;
    info.ownerView = this;
    info.viewMode = mode;
    info.unitTable = &units;
    info.unitNo = slot;
    info.unitType = kind;
    info.unitStyle = style;
    info.viewFlag = multiPeriod ? 1 : 0;

    UnitBase* u = nullptr;
    switch (kind) {
    case ut::kZst: case ut::kFxt: case ut::kHq: case ut::kFjb: case ut::kCdp: case ut::kMmp: case ut::kCb:
    case ut::kBigVol: case ut::kLowHq: case ut::kWeb: case ut::kTickStat: case ut::kTickZst: case ut::kSeat:
    case ut::kHq10: case ut::kTick2: case ut::kQueue: case ut::kTv: case ut::kWtfb: case ut::kF10:
        u = CreateUnitOfType(info);
        break;
    case ut::kTick:
        // Used once and cleared before the unit is made, so that later tick units are ordinary
        // again.
        if (g_ListSwitchOnce) {
            // The enlarged tick list asked for from a K-line screen is the K-line list.
            g_ListSwitchOnce = 0;
            info.unitType = ut::kKList;
            unitTypes[slot] = ut::kKList;
            u = CreateUnitOfType(info);
            // The factory may return null for the K-line list; a placeholder then fills the slot.
            if (!u) u = PlaceholderUnitClass(ut::kKList).create(info);
        } else {
            u = CreateUnitOfType(info);
        }
        break;
    case 21:
        extPage[slot] = 1;
        u = BuildExtPage(info, slot);
        break;
    case ut::kCwct: u = BuildPluginPage(info, slot, "CWCT"); break;
    case 27: u = BuildPluginPage(info, slot, "ZJStat"); break;
    case ut::kZlfxb:
        u = CreateUnitOfType(info);
        if (u) SetUpUnit(ut::kZlfxb, *u, {UnitSetupOp::DisplayMode, 2, 0, 0, nullptr, {}});
        break;
    default: break;  // no unit class: the slot stays empty
    }
    // Stored first, because SetUnitStock finds the unit through the table.
    units.units[slot] = u;
    if (!u) return;
    SetUnitStock(slot, stock);
    if (kind != ut::kFxt) return;
    // -1 means no period was chosen, and the unit keeps its own. The message goes out after the
    // instrument is set.
    if (periodCode != -1) u->ProcessMsg(UNIT_SET_PERIOD, static_cast<UINT>(periodCode), 0);
    if (periodCode2 != -1) {
        // Code 303 gives k = 2, the third built-in name, which the formula engine turns into its
        // own number. That number goes to the unit in the main slot, whichever slot is being
        // filled.
        const int k = periodCode2 - 301;
        if (k >= 0 && k < kBuiltinIndicatorCount && g_pFormulaCalc) {
            const std::string name(kBuiltinIndicatorNames[static_cast<std::size_t>(k)]);
            const int number = g_pFormulaCalc->GetIndexNo(0, name.c_str());
            if (number >= 0)
                if (UnitBase* main = units.units[cs::kMain])
                    main->ProcessMsg(UNIT_SET_MAIN_INDICATOR, static_cast<UINT>(number), 0);
        }
        // Used up even when the lookup fails, so a later K-line unit does not try again.
        periodCode2 = -1;
    }
}

// Null when the module is not registered or has a negative unit type. Otherwise the module's type
// replaces both the kind and the style CreateUnit recorded, so unitTypes may no longer hold the
// kind that was asked for.
UnitBase* CComView::BuildPluginPage(UnitCreateInfo& info, int slot, const char* moduleName) {
    const TEModuleEntry* e = g_TEModuleRegistry.FindModule(moduleName);
    if (!e || e->unitType < 0) return nullptr;
    unitTypes[slot] = static_cast<std::uint16_t>(e->unitType);
    unitStyles[slot] = static_cast<std::uint16_t>(e->unitType);
    info.unitType = e->unitType;
    info.unitStyle = e->unitType;
    info.pluginFollowsStock = e->followsStock;
    return new ModuleHostUnit(&info, moduleName);
}

void CComView::SetUnitStock(int slot, int stock) {
    // The message carries the index as 16 bits: -1, no instrument, arrives as 65535.
    if (UnitBase* u = UnitAt(slot)) u->ProcessMsg(UNIT_SET_STOCK, static_cast<std::uint16_t>(stock), 0);
    if (!paging) openedFromMulti = FALSE;
}

// Brings the ext tabs, class and variant in line with an instrument. With allowClassSwitch the
// saved variant of the new class is loaded for a chart still to be made; without it the existing
// chart is asked which variant it keeps.
void CComView::UpdateKindState(int stock, BOOL allowClassSwitch) {
    const int newKind = GetExtAreaStockKind(stock);
    const int newClass = GetStockClass(stock);
    const int variants = GetIntradayVariantCount(stock);
    auto bound = [&] {
        if (intradayVariant < 0 || intradayVariant >= variants) intradayVariant = 0;
    };
    if (newClass != stockClass && allowClassSwitch) {
        // The old class's variant must be stored before intradayVariant is overwritten by the new
        // one's.
        g_ZstStyleSel[KindSlot(stockClass)] = intradayVariant;
        intradayVariant = g_ZstStyleSel[KindSlot(newClass)];
        stockClass = newClass;
        bound();  // before a rebuild hands it to a chart
    }
    if (newKind != extKind) {
        FillExtTabs(FALSE, newKind);
        extKind = newKind;
    }
    // Not reached after the switch above, which has already made the two classes equal.
    if (newClass != stockClass) {
        // The chart says which variant it keeps for the new instrument.
        if (UnitBase* main = units.units[cs::kMain]; main && unitTypes[cs::kMain] == ut::kZst) {
            main->ProcessMsg(UNIT_SET_VARIANT, static_cast<UINT>(intradayVariant), 0);
            intradayVariant = main->unitStyle;
        }
        stockClass = newClass;
    }
    // Needed even when the class stays the same: variant 3 on an instrument with three variants, 0
    // to 2, becomes 0.
    bound();
}

// ---- Mode switching ---------------------------------------------------------------------------

void CComView::SetMode(std::uint32_t newMode, BOOL rebuildQuotePanel, BOOL level2Stock) {
    // The same mode still goes through when the quote panel has to be remade.
    if (newMode == mode && !rebuildQuotePanel) return;
    const std::uint32_t newScreen = ScreenOf(newMode);
    // Judged by newScreen, since screen holds the old value until StoreMode runs.
    if (rebuildQuotePanel)
        level2Face = level2Stock && (newScreen == cm::kIntraday ? g_ZSTLevel2Face : g_FXTLevel2Face) ? TRUE : FALSE;
    // Copied now because StoreMode overwrites them, and the branches below compare old with new.
    const std::uint32_t oldScreen = screen, oldPanel = panel, oldLevel2 = level2;
    prevMode = mode;
    // Takes over the panel's present visibility, so that leaving for a screen without a quote
    // panel and coming back restores it.
    if (InChartScreens() && units.units[cs::kQuote]) quoteWanted = hidden[cs::kQuote] ? FALSE : TRUE;
    StoreMode(newMode);
    quoteShown = quoteWanted;

    if (oldScreen != screen && IsChartScreen(oldScreen) && IsChartScreen(screen) && oldPanel == panel) {
        // 分时走势 <-> 技术分析: only the chart changes; the panels keep their data.
        if (g_ModulePageSel <= 0) {
            CreateUnit(cs::kMain, currentStock, MainKind(), MainStyle());
            if (secondStock != -1 && secondSlot >= 0) CreateUnit(secondSlot, secondStock, MainKind(), MainStyle());
            const MainRects r = CalcMainRects(RightColumnWidth(), IsExtAreaOpen());
            SetUnitRect(cs::kMain, r.main, 1);
            if (secondSlot > 1) SetUnitRect(secondSlot - 1, r.ext, 1);
            if (secondSlot >= 0) SetUnitRect(secondSlot, r.second, 1);
            PositionSwitchBars();
            NotifyToolbar();
        }
    } else if (oldScreen != screen) {
        // Must precede the rebuild, which creates the main chart with intradayVariant.
        UpdateKindState(currentStock, TRUE);
        RebuildUnits();
    } else if (oldPanel != panel || rebuildQuotePanel) {
        // Requests of the panel that goes are dropped with the old id.
        RenewRequestId();
        if (rebuildQuotePanel) CreateUnit(cs::kQuote, currentStock, level2Face ? ut::kLowHq : ut::kHq, 0);
        CreatePanelUnit(currentStock);
        // With rebuildQuotePanel set, the new units get neither a data request nor a layout here.
        if (!rebuildQuotePanel) {
            if (UnitBase* u = UnitAt(cs::kLower)) u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
            LayoutUnits(0);
        }
    } else if (oldLevel2 != level2) {
        RenewRequestId();
        CreateLevel2Unit(currentStock);
        LayoutUnits(0);
        if (UnitBase* u = UnitAt(cs::kLevel2)) u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0);
    }
    plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
}

// ---- Painting and notices ---------------------------------------------------------------------

void CComView::RepaintUnits() {
    // On these screens the kQuote slot is an ordinary cell or unused, so the units paint in slot
    // order. On the chart screens the quote panel paints first and is then skipped.
    if (InMultiScreens() || units.count == 1) {
        ForEachUnit([](int, UnitBase* u) { u->ProcessMsg(UNIT_PAINT, 1, 0); });
        return;
    }
    if (UnitBase* quote = UnitAt(cs::kQuote)) quote->ProcessMsg(UNIT_PAINT, 1, 0);
    ForEachUnit([](int i, UnitBase* u) {
        if (i != cs::kQuote) u->ProcessMsg(UNIT_PAINT, 1, 0);
    });
}

void CComView::NotifyToolbar() {
    // 4 stands for the remaining screens, among them multi-period and the enlarged lists.
    WPARAM kind = 4;
    if (screen == cm::kIntraday) kind = 1;
    else if (screen == cm::kKLine) kind = 2;
    else if (InMultiStock()) kind = 3;
    plat::SendMessage(g_pMainFrame.load(), UM_UPDATE_TOOLBAR, kind, 0);
}

void CComView::RememberStocks() {
    auto keep = [](int stock, std::string& code, int& market) {
        const InstrumentRecord* r = StockRecord(stock);
        // An index without a record keeps the code and market remembered before. The second
        // instrument differs: -1 clears its code.
        if (!r) return;
        code.assign(r->code, strnlen(r->code, sizeof(r->code)));
        market = r->market;
    };
    keep(currentStock, currentCode, currentMarket);
    if (secondStock == -1) secondCode.clear();
    else keep(secondStock, secondCode, secondMarket);
}

void CComView::UpdateTitleAndHistory() {
    RememberStocks();
    const auto& setTitle = GetViewServices().setViewTitle;
    plat::FrameWnd* frame = GetParentFrame();
    if (InMultiStock()) {
        if (setTitle) setTitle("多股同列", this);
        if (frame) frame->SetWindowText(std::string(kRegistryTitle) + "-多股同列");
        // Cleared on both ways out, so one step through the history suppresses one entry and no
        // more.
        navigating = FALSE;
        return;
    }
    const std::string name = NameOf(currentStock);
    if (setTitle) setTitle(name, this);
    if (frame) frame->SetWindowText(std::string(kRegistryTitle) + "-" + name);
    if (!navigating && !openedFromMulti && currentStock >= 0) {
        // A new instrument opened after stepping back drops the entries ahead: with A, B, C and
        // the position on A, opening D leaves A, D and the position on D.
        if (historyPos >= 0 && historyPos + 1 < static_cast<int>(history.size()))
            history.resize(static_cast<std::size_t>(historyPos) + 1);
        const auto cur = static_cast<std::uint16_t>(currentStock);
        const bool atPos = historyPos >= 0 && historyPos < static_cast<int>(history.size()) &&
                           history[static_cast<std::size_t>(historyPos)] == cur;
        // An instrument equal to the last entry is not added twice, so rebuilding the same chart
        // does not lengthen the history.
        if (history.empty() || (history.back() != cur && !atPos)) history.push_back(cur);
        historyPos = static_cast<int>(history.size()) - 1;
    }
    navigating = FALSE;
}
