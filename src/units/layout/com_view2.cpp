/*
 * Runs the custom-layout view, which shows one page of linked analysis units at a time and keeps
 * it in a layout file. Pages open through UM_LAYOUT_COMMAND: the old page is written, its units
 * are cleared and the new file is loaded. A unit's link number ties it to a fixed index (1 to 6)
 * or to one of twenty stock groups (7 to 26). SetCurrentStock stores a choice in the active unit's
 * group and repaints the followers. Timers advance the groups, play the user list and ask for
 * quotes, and a grid's list reply must carry the current request id to be taken.
 */
#include "units/layout/com_view2.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "blocks/recent_stocks.h"
#include "blocks/system_blocks.h"
#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/protocol_constants.h"
#include "comm/request_ids.h"
#include "comm/supervision.h"
#include "comm/wire.h"
#include "controls/color_table.h"
#include "controls/frame_hooks.h"
#include "controls/tooltips.h"
#include "controls/view_colors.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "info/home_pages.h"
#include "platform/clock.h"
#include "platform/dc.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "units/base/module_host_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/base/view_unit_ops.h"
#include "units/layout/layout_catalog.h"
#include "units/layout/layout_file.h"
#include "units/layout/save_layout_dlg.h"

PLAT_IMPLEMENT_DYNCREATE(CComView2, CUnitView)

namespace ut = unit_types;
namespace us = unit_styles;

// Either switch hides the tab row on pages of kind 1, and makes the opening of a page post
// UM_SHOW_CONTROLBAR to the main frame.
int g_LayoutRzSwitchA = 0;
int g_LayoutRzSwitchB = 0;
// Set by a page opening as well as by a group change, so ActivateUnitStock also ignores the first
// 200 ms after a new page.
DWORD g_LastGroupChangeTick = 0;
// Counts the refresh rounds of both hosts together; warrant underlyings join when it is a multiple
// of 6.
int g_WatchedQuoteRequests = 0;
// While zero, the kInfoHost timer does not reach the intraday units.
int g_InfoHostInUse = 0;
// Non-zero stops cursor notifications (codes 5 and 6) from spreading to linked units.
int g_LockFollowArea = 0;

namespace {

constexpr const char* kRegistryTitle = "定制版面";
constexpr const char* kCaptionPrefix = "定制版面-";
constexpr const char* kSettingCaption = "正在设置...";
constexpr const char* kMenuTabText = "定制版面";
constexpr const char* kMenuTabTip = "定制版面操作和总体切换菜单";
constexpr const char* kBlankName = "tmp";
constexpr DWORD kGroupDebounceMs = 200;
constexpr int kBackgroundWord = 0;
constexpr UINT kToolbarOfLayoutView = 12;
constexpr UINT kUnitKeyDown = 256;
constexpr UINT kUnitEscape = VK_ESCAPE;
// A fresh stamp already lies 21600 below the clock, so this allows an age of 15 seconds. At
// 10:00:00 (36000) the stamp is 14400; at 10:00:15 the difference is 21615 and still fresh, at
// 10:00:16 it is 21616 and stale.
constexpr int kStaleSeconds = 21615;
constexpr int kWarrantEvery = 6;

// A missing store or a negative index gives null, so the -1 that stands for "no instrument" can be
// passed in unchecked.
InstrumentRecord* RecordOf(int runningIndex) {
    return g_pStockDataManager && runningIndex >= 0 ? g_pStockDataManager->GetRecordByIndex(runningIndex) : nullptr;
}

// An empty name and the scratch name both mean that the page has no file of its own yet.
bool IsBlankName(const std::string& name) { return name.empty() || plat::EqualsNoCase(name, kBlankName); }

// The 自选股 cursor (0 .. 2) a style shows, -1 for other styles.
int CursorOfStyle(int style) {
    // Intraday and K-line charts share the three cursors: styles 60 and 109 both give cursor 1, so
    // such units move through the list together.
    if (style >= us::kZstZxg0 && style <= us::kZstZxg2) return style - us::kZstZxg0;
    if (style >= us::kFxtZxg0 && style <= us::kFxtZxg2) return style - us::kFxtZxg0;
    return -1;
}

bool IsListType(int type) {
    return type == ut::kHqGrid || type == ut::kBigVol || type == ut::kZhSort || type == ut::kRadar ||
           type == ut::kRmReport || type == ut::kCwct || type == ut::kInfo;
}

// The plug-in range is half open: 50 to 148 count as module hosts, kPluginEnd (149) does not.
bool IsModuleHostType(int type) {
    return type == ut::kF10 || type == ut::kRmReport || type == ut::kCwct || type == ut::kInfo ||
           type == ut::kClientAr || type == ut::kGrcg || (type >= ut::kFirstPlugin && type < ut::kPluginEnd);
}

int SecondsOfDay() {
    const plat::SystemTime t = plat::Now();
    return t.wHour * 3600 + t.wMinute * 60 + t.wSecond;
}

// The stamp the statistics decoder keeps in the instrument record (+212 the
// summary's, +214 the record's): seconds of the day less 21600.
int StatsStampOf(const InstrumentRecord& r, int which) {
    // Sixteen bits are enough because of the offset: the last second of the day, 86399, is kept as
    // 64799. Copying the bytes avoids assumptions about alignment.
    std::uint16_t v = 0;
    std::memcpy(&v, r.host212 + (which ? 2 : 0), sizeof v);
    return v;
}

// Takes exchange instruments only (below kExtBase), and of those neither local nor already listed
// ones. False covers a full list as well as a fresh instrument, so it does not tell the caller to
// stop.
bool AddStaleStock(std::uint16_t* out, int* count, int max, int index, int whichStamp) {
    if (!out || *count >= max || index < 0 || index >= StockDataManager::kExtBase) return false;
    const InstrumentRecord* r = RecordOf(index);
    if (!r || IsLocalStock(r)) return false;
    if (SecondsOfDay() - StatsStampOf(*r, whichStamp) <= kStaleSeconds) return false;
    for (int i = 0; i < *count; ++i)
        if (out[i] == index) return false;
    out[(*count)++] = static_cast<std::uint16_t>(index);
    return true;
}

// A message about a page, its display name in the %s.
std::string FormatPageText(const char* format, const std::string& name) {
    // The format must take exactly one string; a longer result is cut at 255 bytes.
    char text[256];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

// A setting of 0 or 1 gives 2 seconds, so the play timer cannot run without pause.
int ClampedPlaySeconds() { return std::clamp(g_PadPlaySeconds, 2, 3600); }

}  // namespace

// ---- Construction -------------------------------------------------------------------------

CComView2::CComView2()
    : CUnitView(1),
      LayoutViewCore(LayoutUnitStorage{&units, unitTypes, unitStyles, unitRects, hidden, &static_cast<CUnitView*>(this)->activeUnit}) {
    // LayoutViewCore received pointers to the base view's unit arrays and active-unit number, so
    // both halves work on the same units and a change through one is seen by the other.
    requestIdKind = 8;
    groupListUnit_.fill(-1);
    pageIndex = -1;
    settingMode = 0;
    RegisterLayoutCommands();
}

// The view leaves the registry before its units go, so the registry does not offer a view that is
// already being emptied.
CComView2::~CComView2() {
    if (const auto& remove = GetViewServices().removeView) remove(this);
    ClearPage();
}

// The tab bar is made with this view as its parent, so the base must have created the window
// first. A -1 from the base is passed on and stops the creation.
int CComView2::OnCreate(plat::CreateParams& cp) {
    if (CUnitView::OnCreate(cp) == -1) return -1;
    InitRegionTabBar(this, &tabBar_, kPageTabBarId);
    return 0;
}

// The start page is opened by a sent message, so it goes through OpenPage and its guard and is
// finished on return. Without a start page the view stays empty.
void CComView2::OnInitialUpdate() {
    CUnitView::OnInitialUpdate();
    if (const auto& add = GetViewServices().addView) add(kRegistryTitle, this);
    const int start = StartPageIndex();
    if (start >= 0) SendMessage(UM_LAYOUT_COMMAND, static_cast<WPARAM>(start), 0);
}

void CComView2::OnDestroy() {
    // The windows are going: the page is written, the tabs are left as they are.
    closing_ = true;
    // Runs before the base's OnDestroy. A view destroyed in setting mode does not write its page
    // here.
    if (!settingMode) SaveLayout(-1);
    CUnitView::OnDestroy();
}

// The name is looked up afresh on each call, because page indexes shift when the catalog is
// reloaded. A negative answer means there is no page to open.
int CComView2::StartPageIndex() const {
    if (g_UserDef_CudPad.empty()) return -1;
    const LayoutPageCatalog& c = GetLayoutPageCatalog();
    return c.FindByName(g_UserDef_CudPad, 0);
}

// Indexed by the link number itself, not by the group number that is 7 lower.
int CComView2::GroupListUnit(int link) const {
    return link >= 0 && link < static_cast<int>(groupListUnit_.size()) ? groupListUnit_[static_cast<std::size_t>(link)]
                                                                         : -1;
}

bool CComView2::TabRowShown() const {
    if (!g_ShowCustomPadSwitch) return false;
    return !(pageKind == 1 && (g_LayoutRzSwitchA || g_LayoutRzSwitchB));
}

// Being the current view is not enough: a running download also counts as inactive, which keeps
// the timers that test this from adding requests. Without the after-hours hook no such download is
// assumed.
bool CComView2::ViewIsActive() const {
    if (CurrentView() != this || g_Downloading.load()) return false;
    const auto& running = GetDataHooks().afterHoursDownloadRunning;
    return !(running && running());
}

// ---- The unit test of the masks -------------------------------------------------------------

BOOL CComView2::CheckUnit(int unitNo, int mask) {
    // Each mask bit is a condition and all the given ones must hold; mask 0 accepts any valid
    // slot. Pairs: 0x1 unit present, 0x2 absent; 0x4 shown, 0x8 hidden; 0x10 typed, 0x20 empty;
    // 0x40 follows an instrument, 0x80 shows a list; 0x400 locked, 0x800 unlocked; 0x1000 linked
    // like the active unit, 0x2000 otherwise; 0x10000 current instrument from the exchanges,
    // 0x20000 extended; 0x100000 has an area, 0x200000 none. So 0x55 means present, shown, typed
    // and following.
    if (unitNo < 0 || unitNo >= kMaxUnitSlots) return FALSE;
    const auto m = static_cast<std::uint32_t>(mask);
    // A slot at or past units.count is treated as having no unit, whatever the array still holds
    // there.
    UnitBase* u = unitNo < units.count ? units.units[unitNo] : nullptr;
    const int type = unitTypes[unitNo];
    const int style = unitStyles[unitNo];
    const bool plugin = u && u->IsPluginUnit();
    const bool pluginFollows = plugin && u->PluginFollowsStock();
    // Fails only when the bit is asked for and its condition does not hold; a bit outside the mask
    // passes.
    auto test = [&](std::uint32_t bit, bool cond) { return !(m & bit) || cond; };
    if (!test(0x1, u != nullptr) || !test(0x2, u == nullptr)) return FALSE;
    if (!test(0x4, hidden[unitNo] == 0) || !test(0x8, hidden[unitNo] != 0)) return FALSE;
    if (!test(0x10, !(type == -1 && style == -1)) || !test(0x20, type == -1)) return FALSE;
    // Unlike IsListType, this leaves out the grid of style 823. Such a grid passes both 0x40 and
    // 0x80: it follows an instrument and still counts as a list.
    const bool listType = (type == ut::kHqGrid && style != 823) || type == ut::kBigVol || type == ut::kZhSort ||
                          type == ut::kRadar || type == ut::kRmReport || type == ut::kCwct || type == ut::kInfo;
    if (!test(0x40, !listType && (!plugin || pluginFollows))) return FALSE;
    if (!test(0x80, IsListType(type) || (plugin && !pluginFollows))) return FALSE;
    // A unit without a split node fails both lock bits, so a missing cell does not count as
    // unlocked.
    if (m & (0x400 | 0x800)) {
        const SplitNode* node = NodeOfUnit(unitNo);
        if (!node) return FALSE;
        if (!test(0x400, node->cell.locked != 0) || !test(0x800, node->cell.locked == 0)) return FALSE;
    }
    // Without a valid active unit the link compared with is -1.
    if (m & (0x1000 | 0x2000)) {
        const int a = activeUnit;
        const int activeLink = a >= 0 && a < kMaxUnitSlots ? area.links[a] : -1;
        if (!test(0x1000, area.links[unitNo] == activeLink) || !test(0x2000, area.links[unitNo] != activeLink))
            return FALSE;
    }
    if (m & (0x10000 | 0x20000)) {
        // GetCurrentStock may send a message to the active unit, so it is called only when the
        // mask asks for it.
        const int current = GetCurrentStock();
        if (!test(0x10000, current < StockDataManager::kExtBase) || !test(0x20000, current >= StockDataManager::kExtBase))
            return FALSE;
    }
    const plat::Rect& r = unitRects[unitNo];
    if (!test(0x100000, r.Width() >= 1 && r.Height() >= 1) || !test(0x200000, r.Width() <= 0 || r.Height() <= 0))
        return FALSE;
    return TRUE;
}

// ---- The current instrument -------------------------------------------------------------

int CComView2::GroupOf(int unitNo) const {
    // Link 9 gives group 2. Fixed indexes and unlinked units give -1, unlike GroupStockOf, which
    // falls back to group 0 for unlinked units.
    if (unitNo < 0 || unitNo >= kMaxUnitSlots) return -1;
    const int link = area.links[unitNo];
    return link >= 7 && link <= 26 ? link - 7 : -1;
}

// Needs no unit in the slot, just its link. Bad slot numbers and links outside 1 .. 26 answer the
// instrument of group 0.
std::int16_t CComView2::GroupStockOf(int unitNo) const {
    if (unitNo < 0 || unitNo >= kMaxUnitSlots) return groupStocks[0];
    const int link = area.links[unitNo];
    if (link >= 1 && link <= 6) return static_cast<std::int16_t>(fixedStocks[FixedIndexOfLink(link)]);
    if (link >= 7 && link <= 26) return groupStocks[static_cast<std::size_t>(link - 7)];
    return groupStocks[0];
}

// The first source that has an answer wins: the selected row of an active list, the fixed index of
// the link, the user-list cursor of the style, the group's instrument, and last group 0.
int CComView2::GetCurrentStock() {
    const int a = activeUnit;
    UnitBase* u = UnitAt(a);
    if (!u) return groupStocks[0];
    const int type = unitTypes[a];
    if (type == ut::kHqGrid || type == ut::kZhSort || type == ut::kBigVol || type == ut::kRadar) {
        // The cast restores the sign of a 16-bit index: 0xFFFF becomes -1, RecordOf rejects it and
        // the search goes on with the link.
        const int row = static_cast<std::int16_t>(u->ProcessMsg(UNIT_GET_STOCK, 0, 0));
        if (RecordOf(row)) return row;
    }
    const int link = area.links[a];
    if (link >= 1 && link <= 6) return fixedStocks[FixedIndexOfLink(link)];
    const int cursor = CursorOfStyle(unitStyles[a]);
    if (cursor >= 0) {
        const int at = zxgCursors[static_cast<std::size_t>(cursor)];
        const int entry = at >= 0 ? UserListStock(static_cast<std::size_t>(at)) : -1;
        if (entry >= 0) return entry;
    }
    if (link >= 7 && link <= 26) return groupStocks[static_cast<std::size_t>(link - 7)];
    return groupStocks[0];
}

// A host that is not connected does not count as busy, so one host being offline does not hold up
// the callers.
bool CComView2::HostsBusy() const {
    auto busy = [](QuoteConnection* c) { return c && c->IsConnected() && c->GetQueuedCount() > 0; };
    return busy(g_pMainHostConn) || busy(g_pExtHostConn);
}

// The instrument must be set first, because painting with wParam 1 asks for data, and that request
// has to be for the new instrument.
void CComView2::GiveStock(int unitNo, std::int16_t stock) {
    UnitBase* u = UnitAt(unitNo);
    if (!u) return;
    SetUnitStock(u, stock);
    u->ProcessMsg(UNIT_PAINT, 1, 0);
}

bool CComView2::IsGrid(int unitNo) const { return UnitAt(unitNo) && unitTypes[unitNo] == ut::kHqGrid; }

// Null for a unit of another type and also for a grid whose class lacks the interface, so callers
// test this one result.
LayoutGridOps* CComView2::GridOps(int unitNo) const {
    return IsGrid(unitNo) ? dynamic_cast<LayoutGridOps*>(UnitAt(unitNo)) : nullptr;
}

// Narrower than IsListType: the module types 25, 26 and 28 are left out.
bool CComView2::IsListUnit(int unitNo) const {
    UnitBase* u = UnitAt(unitNo);
    if (!u) return false;
    const int type = unitTypes[unitNo];
    return type == ut::kHqGrid || type == ut::kZhSort || type == ut::kBigVol || type == ut::kRadar;
}

// The active unit is preferred, then the lowest-numbered free grid. Grids fixed to a category are
// passed over, since callers use the result to change what a grid lists.
int CComView2::ActiveListGrid() const {
    auto free = [this](int n) {
        LayoutGridOps* g = GridOps(n);
        return g && !g->FixedToCategory();
    };
    if (free(activeUnit)) return activeUnit;
    const int n = std::clamp(units.count, 0, kMaxUnitSlots);
    for (int i = 0; i < n; ++i)
        if (free(i)) return i;
    return -1;
}

// A grid opens its own selection; another unit is asked for its instrument, and nothing happens
// when that has no record.
void CComView2::OpenOwnScreen(int unitNo) {
    if (LayoutGridOps* g = GridOps(unitNo)) {
        g->OpenSelected();
        return;
    }
    UnitBase* u = UnitAt(unitNo);
    InstrumentRecord* r = u ? RecordOf(static_cast<std::int16_t>(u->ProcessMsg(UNIT_GET_STOCK, 0, 0))) : nullptr;
    if (!r) return;
    if (const auto& go = GetViewServices().gotoStockEx) go(r, r->market, nullptr, 0, r->position, nullptr);
}

// Answers 0 when nothing was changed: no such record, or a busy host while checkBusy is set. With
// checkBusy the request id is renewed before a unit asks for data, so that replies to older
// requests no longer match.
int CComView2::SetCurrentStock(std::int16_t stockIndex, int checkBusy) {
    InstrumentRecord* record = RecordOf(stockIndex);
    if (!record) return 0;
    if (checkBusy) {
        if (HostsBusy()) return 0;
        RenewRequestId();
    }
    const int a = activeUnit;
    const int activeLink = a >= 0 && a < kMaxUnitSlots ? area.links[a] : -1;
    const int n = std::clamp(units.count, 0, kMaxUnitSlots);
    // An instrument whose code starts with 880 also fills the free grids whose link is one above
    // the active unit's: with active link 7, those of link 8. A negative selector ends the loop
    // before its first step.
    if (std::strncmp(record->code, "880", 3) == 0) {
        const int selector = BlockSelectorOfIndex(*record);
        for (int i = 0; i < n && selector >= 0; ++i) {
            if (i == a || area.links[i] != activeLink + 1) continue;
            LayoutGridOps* g = GridOps(i);
            if (g && !g->FixedToCategory())
                UnitAt(i)->ProcessMsg(9025, static_cast<UINT>(selector), -1);
        }
    }
    // The group takes the instrument before any follower paints, since units and timers read it
    // from there. An active unit on a fixed index has no group and stores nothing.
    const int group = GroupOf(a);
    if (group >= 0) {
        groupStocks[static_cast<std::size_t>(group)] = stockIndex;
        groupUnresolved[static_cast<std::size_t>(group)] = false;
    }
    // Present, shown, typed, following an instrument, unlocked, linked like the active unit and
    // with an area: 0x1 + 0x4 + 0x10 + 0x40 + 0x800 + 0x1000 + 0x100000.
    constexpr int kFollowers = 0x101855;
    int reached = 0;
    const bool activeFollows = CheckUnit(a, kFollowers) != 0;
    if (activeFollows) {
        // The one kind of grid that passes the mask, style 823, is repainted but not given the
        // instrument.
        if (!IsGrid(a)) SetUnitStock(UnitAt(a), stockIndex);
        UnitAt(a)->ProcessMsg(UNIT_PAINT, 1, 0);
    }
    for (int i = 0; i < n; ++i) {
        if (i == a || !CheckUnit(i, kFollowers)) continue;
        GiveStock(i, stockIndex);
        ++reached;
    }
    // One follower is enough to keep the choice on this page, and the active unit counts as one.
    if (!activeFollows && reached == 0) {
        // Nothing of the group shows it: the instrument's own screen, with the grid's list.
        LayoutGridOps* g = GridOps(a);
        const auto& go = GetViewServices().gotoStockEx;
        if (go && g) {
            std::vector<std::uint16_t> list(kGridListRows);
            const int count = g->StockList(list.data(), kGridListRows);
            go(record, record->market, list.data(), count, stockIndex, g->ListState());
        } else if (go) {
            go(record, record->market, nullptr, 0, stockIndex, nullptr);
        }
    }
    return 1;
}

void CComView2::ActivateUnitStock(int unitNo, int checkBusy, int x, int y) {
    UnitBase* u = UnitAt(unitNo);
    if (!u) return;
    const DWORD now = plat::GetTickCount();
    // Unsigned subtraction stays right when the tick counter wraps: now 50 and a last tick 50
    // before the wrap give 100, which is below 200.
    if (now - g_LastGroupChangeTick < kGroupDebounceMs) return;
    // Stamped before the row test, so a call that misses the rows also starts a new 200 ms wait.
    g_LastGroupChangeTick = now;
    int stock = static_cast<std::int16_t>(u->ProcessMsg(UNIT_GET_STOCK, 0, 0));
    // With x and y both positive the point must lie on a row of a list unit, or nothing is chosen.
    // Otherwise the unit's own instrument is taken as it is.
    if (x > 0 && y > 0) {
        const auto* list = dynamic_cast<const LayoutListOps*>(u);
        if (!list || !list->HitsRow(x, y)) return;
        const auto* grid = dynamic_cast<const LayoutGridOps*>(u);
        // Over the linked column the choice switches to the linked H share, if there is one;
        // otherwise the row's own instrument stays.
        if (grid && grid->OverLinkedColumn(x, y) && g_pStockDataManager)
            if (const InstrumentRecord* h = GetLinkedHShare(*g_pStockDataManager, RecordOf(stock))) stock = h->position;
    }
    SetCurrentStock(static_cast<std::int16_t>(stock), checkBusy);
    const int link = area.links[unitNo];
    // NextStockInList later steps through this unit's list for units of the same link.
    if (link >= 0 && link < static_cast<int>(groupListUnit_.size()))
        groupListUnit_[static_cast<std::size_t>(link)] = static_cast<std::int16_t>(unitNo);
}

// Looks for a list in three places: the grid last activated for the active link, then a shown list
// unit of another link, and last the whole exchange table.
int CComView2::NextStockInList(int current, bool down) {
    const int a = activeUnit;
    const int link = a >= 0 && a < kMaxUnitSlots ? area.links[a] : -1;
    if (LayoutGridOps* g = GridOps(GroupListUnit(link))) return g->NextStock(current, down);
    const int n = std::clamp(units.count, 0, kMaxUnitSlots);
    for (int i = 0; i < n; ++i) {
        // The first unit that passes decides: if it is not a grid, the search stops there and the
        // exchange table is used.
        if (!CheckUnit(i, 0x1 | 0x4 | 0x10 | 0x80 | 0x2000)) continue;
        if (LayoutGridOps* g = GridOps(i)) return g->NextStock(current, down);
        break;
    }
    const int count = g_pStockDataManager ? g_pStockDataManager->GetStockCount(10) : 0;
    if (count <= 0) return current;
    // An instrument outside the table, such as an extended one, enters at the first or last row.
    // Inside it the step wraps: with 5000 rows, down from 4999 gives 0 and up from 0 gives 4999.
    if (current < 0 || current >= count) return down ? 0 : count - 1;
    return down ? (current + 1) % count : (current + count - 1) % count;
}

int CComView2::GetGridStockList(std::uint16_t* out, int max) {
    LayoutGridOps* g = GridOps(activeUnit);
    return g && out && max > 0 ? g->StockList(out, max) : 0;
}

int CComView2::GetGridListState(const GridListState** out) {
    LayoutGridOps* g = GridOps(activeUnit);
    if (!g || !out) return 0;
    *out = g->ListState();
    return *out ? 1 : 0;
}

int CComView2::HasFreeGridUnit() {
    int found = 0;
    ForEachUnit([&](int i, UnitBase*) {
        if (LayoutGridOps* g = GridOps(i); g && !g->FixedToCategory()) found = 1;
    });
    return found;
}

int CComView2::HasStockBoundUnit() {
    int found = 0;
    ForEachUnit([&](int i, UnitBase*) {
        // Links below 7 are fixed indexes or no link, so the group's instrument does not reach
        // them.
        if (hidden[i] || area.links[i] < 7) return;
        const int type = unitTypes[i], style = unitStyles[i];
        switch (type) {
        // The user-list styles are left out here and for K-lines, because the play cursor chooses
        // their instruments.
        case ut::kZst: found |= !(style >= us::kZstZxg0 && style <= us::kZstZxg2); break;
        case ut::kFxt: found |= !(style >= us::kFxtZxg0 && style <= us::kFxtZxg2); break;
        case ut::kHq: case ut::kTick: case ut::kLowHq: case ut::kTickZst: case ut::kF10: case ut::kHq10:
        case ut::kMiniHq: case ut::kClientAr: case ut::kGrcg: found = 1; break;
        default: break;
        }
    });
    return found;
}

bool CComView2::SomeUnitShowsGroupStock() const { return const_cast<CComView2*>(this)->HasStockBoundUnit() != 0; }

int CComView2::SendEscapeToActiveUnit() {
    UnitBase* u = UnitAt(activeUnit);
    if (!u || hidden[activeUnit]) return 0;
    return u->ProcessMsg(kUnitKeyDown, kUnitEscape, 0);
}

void CComView2::SwitchChartPage() {
    const auto& sw = GetViewServices().switchView;
    if (!sw) return;
    if (UnitBase* k = ActiveUnitOfType(ut::kFxt)) {
        const ViewUnitOps* ops = ViewOpsOf(k);
        const int period = ops ? ops->KLinePeriod() : g_DefPeriod;
        // A K-line unit on another period than the default takes two switches, the second carrying
        // the period's place in the menu. A unit without view operations counts as having the
        // default period and ends at 501.
        if (period != g_DefPeriod) {
            sw(2, 300);
            sw(2, 801 + PeriodKindToMenuOrder(period));
            return;
        }
    }
    sw(2, 501);
}

// ---- Quote refresh ---------------------------------------------------------------------------

void CComView2::RequestWatchedQuotes(int extHost) {
    if (!g_pStockDataManager) return;
    // The counter grows even if nothing is sent below, so an idle round also brings the next
    // warrant round closer.
    ++g_WatchedQuoteRequests;
    const bool withWarrants = g_WatchedQuoteRequests % kWarrantEvery == 0;
    // A main-host row is one market byte and six code bytes; an extended row is a ten-byte list
    // key.
    std::uint8_t mainRows[kWatchedRowsMax * 7] = {};
    std::uint8_t extRows[kWatchedRowsMax * 10] = {};
    int nMain = 0, nExt = 0;
    std::vector<int> added;
    // Unknown, local and repeated instruments are dropped, as are those past the row limit.
    // Markets 0 and 1 go to the main host's rows, higher ones to the extended host's.
    auto add = [&](int index) {
        const InstrumentRecord* r = RecordOf(index);
        if (!r || IsLocalStock(r)) return;
        if (std::find(added.begin(), added.end(), index) != added.end()) return;
        if (r->market <= 1) {
            if (nMain >= kWatchedRowsMax) return;
            std::uint8_t* row = mainRows + 7 * nMain++;
            row[0] = r->market;
            std::memcpy(row + 1, r->code, 6);
        } else {
            if (nExt >= kWatchedRowsMax) return;
            MakeExtListKey(r, extRows + 10 * nExt++);
        }
        added.push_back(index);
    };
    const int n = std::clamp(units.count, 0, kMaxUnitSlots);
    auto linkUsed = [&](int link) {
        for (int i = 0; i < n; ++i)
            if (units.units[i] && !hidden[i] && area.links[i] == link) return true;
        return false;
    };
    // Stricter than linkUsed: the unit must also follow an instrument, so a group with nothing but
    // lists asks for no quote.
    auto followed = [&](int link) {
        for (int i = 0; i < n; ++i)
            if (area.links[i] == link && CheckUnit(i, 0x45)) return true;
        return false;
    };
    for (int g = 0; g < kLayoutGroups; ++g) {
        if (!followed(g + 7)) continue;
        const int index = groupStocks[static_cast<std::size_t>(g)];
        add(index);
        if (withWarrants && index < StockDataManager::kExtBase && nMain < kWatchedRowsMax) {
            const int before = nMain;
            AddWarrantUnderlying(index, mainRows, &nMain);
            // AddWarrantUnderlying writes straight into mainRows, past the duplicate check.
            // Reading the index back from the new row lets a unit that shows the same underlying
            // be recognised and not asked for twice.
            if (nMain > before) {
                char code[7] = {};
                std::memcpy(code, mainRows + 7 * before + 1, 6);
                added.push_back(g_pStockDataManager->GetIndexByCode(code, mainRows[7 * before]));
            }
        }
    }
    // The fixed indexes in use: 上证指数, 深证成指, 沪深300, 中小板, 创业板, then HSI.
    static constexpr int kFixedLinks[] = {5, 6, 1, 2, 3, 4};
    for (int link : kFixedLinks)
        if (linkUsed(link)) add(fixedStocks[FixedIndexOfLink(link)]);
    for (int i = 0; i < n; ++i) {
        if (!CheckUnit(i, 0x55)) continue;
        // A locked unit can show another instrument than its group, so the unit's own one is added
        // too; add drops it when both are the same.
        add(units.units[i]->stockIndex);
        if (unitTypes[i] == ut::kZst) {
            CollectOverlayRows(i, mainRows, &nMain, FALSE);
            CollectOverlayRows(i, extRows, &nExt, TRUE);
        }
    }
    // Rows were gathered for both hosts, but one call sends those of the host it was asked for.
    const int count = extHost ? nExt : nMain;
    if (ViewIsActive())
        for (int index : added)
            if (const InstrumentRecord* r = RecordOf(index); r && (r->market > 1) == (extHost != 0))
                g_RecentStocks.AddVisit(r, r->market);
    if (count <= 0 || !g_pRequestBuffer) return;
    if (extHost ? !g_ExtHostOnline.load() : !g_MainHostOnline) return;
    // The id and the tag are set before the request is made, since OnReply recognises the extended
    // reply by the tag.
    SendMessage(UM_ALLOC_REQUEST_ID, static_cast<WPARAM>(extHost ? 1 : 0), 0);
    g_RequestTag = kWatchedQuotesTag;
    if (extHost) {
        g_pRequestBuffer->ExtReqQuoteList(extRows, nExt, 1);
    } else {
        // The mode is meant for this one request, so it is set back right after it.
        g_NextReqMode = proto::kModeAfterReply;
        g_pRequestBuffer->ReqQuoteList(mainRows, nMain);
        g_NextReqMode = proto::kModeNormal;
    }
}

// The three passes may meet the same instrument; AddStaleStock keeps it once. whichStamp 0 tests
// the summary's stamp, any other value the record's.
int CComView2::CollectStaleStocks(std::uint16_t* out, int max, int whichStamp) {
    int count = 0;
    if (!out || max <= 0) return 0;
    const int n = std::clamp(units.count, 0, kMaxUnitSlots);
    auto linkUsed = [&](int link) {
        for (int i = 0; i < n; ++i)
            if (units.units[i] && !hidden[i] && area.links[i] == link) return true;
        return false;
    };
    for (int g = 0; g < kLayoutGroups; ++g)
        if (linkUsed(g + 7)) AddStaleStock(out, &count, max, groupStocks[static_cast<std::size_t>(g)], whichStamp);
    for (int link = 1; link <= 6; ++link)
        if (linkUsed(link)) AddStaleStock(out, &count, max, fixedStocks[FixedIndexOfLink(link)], whichStamp);
    for (int i = 0; i < n; ++i)
        if (CheckUnit(i, 0x15)) AddStaleStock(out, &count, max, units.units[i]->stockIndex, whichStamp);
    return count;
}

// ---- Pages -------------------------------------------------------------------------------------

void CComView2::OpenPage(int index, int force) {
    // Opening a page sends messages that can lead back here; such a nested call is ignored. Where
    // OpenPageSteps wants a nested opening it clears the flag itself.
    if (openingPage_) return;
    openingPage_ = true;
    try {
        OpenPageSteps(index, force);
    } catch (const std::exception& e) {
        // A page that fails halfway keeps the units made so far. Unit 0 becomes active, or else
        // the first that exists, or -1, so that activeUnit does not name a unit of the old page.
        DataLog(std::string("layout page: ") + e.what());
        int first = -1;
        ForEachUnit([&](int i, UnitBase*) {
            if (first < 0) first = i;
        });
        activeUnit = UnitAt(0) ? 0 : first;
        hoveredUnit_ = -1;
    }
    openingPage_ = false;
}

void CComView2::OpenPageSteps(int index, int force) {
    LayoutPageCatalog& catalog = GetLayoutPageCatalog();
    // Tested before anything is written or cleared, so a refused blank page leaves the open one
    // untouched.
    if (index == kNewBlankPage && catalog.UserCount() >= kMaxLayoutPagesPerKind) {
        ShowMessage(GetSafeHwnd(), kTextTooManyLayoutPages, MB_ICONINFORMATION);
        return;
    }
    g_LastGroupChangeTick = plat::GetTickCount();
    if (settingMode && (IsBlankName(shortName) || plat::EqualsNoCase(displayName, kBlankName)) && index != pageIndex) {
        // The blank page is offered for saving before it goes; a cancelled save keeps nothing.
        openingPage_ = false;
        SaveLayout(-1);
        openingPage_ = true;
    }
    // Must follow the save above, which can give the page a new index. With force set the same
    // page is read again from its file.
    if (index == pageIndex && !force) return;
    if (g_LayoutRzSwitchA || g_LayoutRzSwitchB) plat::PostMessage(g_pMainFrame.load(), UM_SHOW_CONTROLBAR, 0, 0);
    LookUpFixedIndexes();
    SetTimer(layout_timers::kZxgPlay, static_cast<UINT>(ClampedPlaySeconds() * 1000));
    SetTimer(layout_timers::kReloadCheck, 1000);
    zxgCursors = {-1, -1, -1};
    reloadOnActivation_ = 0;

    // The old page has to be written while its units and names are still in place: ClearPage drops
    // the units, and the names are replaced further down.
    WritePage(-1);
    ClearPage();
    groupListUnit_.fill(-1);
    // From here on, replies still under way for the old units carry an outdated id.
    RenewRequestId();

    const int oldKind = pageKind;
    const LayoutPageInfo* entry = index == kNewBlankPage ? nullptr : catalog.Entry(index);
    if (index == kNewBlankPage) {
        settingMode = 1;
        pageKind = 0;
        keyGuyToExtern = 0;
        shortName = displayName = kBlankName;
    } else if (entry) {
        settingMode = 0;
        shortName = entry->shortName;
        displayName = entry->displayName;
        pageKind = entry->kind;
        keyGuyToExtern = entry->inputSwitch;
    } else {
        settingMode = 0;
        pageKind = 0;
        keyGuyToExtern = 0;
        shortName = displayName = kBlankName;
    }
    const bool kindChanged = oldKind != pageKind;
    pageIndex = index;
    // No unit is active while the new ones are being made; unit 0 is chosen after the layout is
    // done.
    activeUnit = -1;

    ResetResendStates();
    if (!LoadLayoutFile(shortName)) {
        if (index != kNewBlankPage) {
            // The page is not there: a new blank page in its place.
            openingPage_ = false;
            // NewBlankPage sends UM_LAYOUT_COMMAND, which the guard in OpenPage would swallow if
            // the flag were still set. This cannot repeat without end, because a blank page that
            // fails to load takes the other branch.
            NewBlankPage();
            return;
        }
        // Even the scratch file of the blank page is missing: one empty unit.
        CreateFirstUnit(ut::kEmpty, -1, 0, 0);
    }
    LayoutAll(kPaintRequest);
    UpdateCaptionAndTabs();
    // The kind decides whether the tab row shows, so the unit area may have changed. As
    // openingPage_ is still set, the handler skips its catalog lookup and just recomputes
    // rectangles and tabs.
    if (kindChanged) SendMessage(UM_LAYOUT_RECALC, 0, 0);
    activeUnit = UnitAt(0) ? 0 : -1;
    hoveredUnit_ = -1;
    InvalidateView();
}

// Writes a scratch page with one unit and opens it before the hint appears. A failed write is
// logged and the opening goes on; without a loadable file OpenPageSteps makes one empty unit.
void CComView2::NewBlankPage() {
    const std::string path = LayoutFilePath(0, kBlankName);
    const std::string folder = plat::FolderOf(path);
    if (!folder.empty() && !plat::FolderExists(folder)) plat::CreateFolders(folder);
    std::string why;
    if (!plat::WriteFileReplace(path, "[DEAFULTGP]\r\nUnitNum=1\r\n", &why)) DataLog("blank layout page: " + why);
    SendMessage(UM_LAYOUT_COMMAND, kNewBlankPage, 0);
    ShowMessage(GetSafeHwnd(), kTextNewPageHint, MB_ICONINFORMATION);
}

void CComView2::UpdateCaptionAndTabs() {
    RebuildTabs();
    const std::string title = std::string(kCaptionPrefix) + (settingMode ? kSettingCaption : displayName);
    if (plat::FrameWnd* f = GetParentFrame()) f->SetWindowText(title);
    if (const auto& set = GetViewServices().setViewTitle) set(title, this);
    if (const auto& info = GetViewServices().setActiveViewInfo) info("Com2", kRegistryTitle, shortName);
}

void CComView2::RebuildTabs() {
    // SaveLayout also leads here while the window is being destroyed; closing_ then keeps the tab
    // bar untouched.
    if (closing_ || !tabBar_.IsWindow()) return;
    tabBar_.RemoveAllTabs();
    const LayoutPageCatalog& c = GetLayoutPageCatalog();
    int at = 0, selected = -1;
    if (pageKind == 0) {
        tabBar_.AddTab(at++, kPageMenuTabId, kMenuTabText, kMenuTabTip, 0);
        tabBar_.AddReselectIndex(0);
    }
    for (int i = 0; i < c.Count(); ++i) {
        // Pages of the other kind and hidden ones get no tab, so position and catalog index drift
        // apart. If page 1 is hidden, page 2 stands at position 2 behind the menu tab and page 0,
        // yet its id is kFirstPageTabId + 2.
        const LayoutPageInfo* e = c.Entry(i);
        if (!e || e->kind != pageKind || !e->showFlag) continue;
        if (i == pageIndex) selected = at;
        tabBar_.AddTab(at++, kFirstPageTabId + i, e->displayName.c_str(), e->displayName.c_str(), 0);
    }
    // A page without a tab, such as a new blank one, leaves the selection alone.
    if (selected >= 0) tabBar_.SelectTab(selected, kFirstPageTabId + pageIndex);
    const bool shown = TabRowShown();
    const plat::Rect client = GetClientRect();
    tabBar_.MoveWindow(0, 0, client.Width(), shown ? kPageTabRowHeight : 0);
    tabBar_.ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

void CComView2::OnTabChanged(const RegionTabChange& change) {
    if (change.barId != static_cast<std::int32_t>(kPageTabBarId)) return;
    if (change.newId == kPageMenuTabId) {
        const int i = tabBar_.IndexOfId(kPageMenuTabId);
        plat::Rect r = i >= 0 ? tabBar_.Tab(i).rect : plat::Rect{};
        plat::Point p{r.left, r.bottom};
        tabBar_.ClientToScreen(p);
        ShowLayoutMenu(p);
        return;
    }
    // Posted, because opening a page removes and rebuilds the tabs while the bar is still
    // delivering this notification.
    if (change.newId >= kFirstPageTabId) PostMessage(UM_LAYOUT_COMMAND, static_cast<WPARAM>(change.newId - kFirstPageTabId), 0);
}

void CComView2::SaveLayout(int cmdNum) {
    const bool frameReady = g_MainFrameReady.load() != 0;
    // The new blank page asks for its names; a view without a page has nothing to save.
    if (frameReady && plat::EqualsNoCase(shortName, kBlankName) && units.count > 0) {
        // A cancelled dialog leaves everything as it was: setting mode stays on and nothing is
        // written.
        if (!RunSaveDialog(false)) return;
        cmdNum = pendingCmdNum_;  // the quick command the dialog confirmed
    }
    settingMode = 0;
    WritePage(cmdNum);
    AfterPagesChanged();
}

bool CComView2::WritePage(int cmdNum) {
    // The user hears of a page that could not be written: it is lost when the view goes.
    std::string why;
    // EditPageInfo relies on the result to decide whether the old file may be deleted.
    if (SaveLayoutFile(cmdNum, &why)) return true;
    ShowMessage(GetSafeHwnd(), FormatPageText(kTextPageNotSaved, displayName).c_str(), MB_ICONSTOP);
    return false;
}

void CComView2::AfterPagesChanged() {
    LayoutPageCatalog& c = GetLayoutPageCatalog();
    // The reload comes first: the index has to be looked up in the new order of pages, and the
    // tabs below are built from both.
    c.Reload();
    if (!IsBlankName(shortName)) {
        pageIndex = c.FindByName(displayName, pageKind == 1 ? 1 : 0);
    }
    // While the main frame is not ready, the index is still updated but no window or other view is
    // touched.
    if (!g_MainFrameReady.load()) return;
    UpdateCaptionAndTabs();
    const ViewServices& s = GetViewServices();
    if (s.recalcFrameLayout) s.recalcFrameLayout();
    if (s.refreshLayoutPages) s.refreshLayoutPages();
    NotifyHomePageViews();
}

bool CComView2::RunSaveDialog(bool editing) {
    SaveLayoutDlg dlg(this);
    const bool blank = IsBlankName(shortName);
    dlg.name = blank ? std::string() : displayName;
    dlg.shortName = blank ? std::string() : shortName;
    dlg.inputSwitch = keyGuyToExtern;
    if (dlg.DoModal() != IDOK) return false;
    const std::string oldShort = shortName, oldName = displayName;
    // Changes the names in memory; writing the file is left to the caller. An empty display name
    // takes the short name.
    displayName = dlg.name.empty() ? dlg.shortName : dlg.name;
    shortName = dlg.shortName;
    keyGuyToExtern = dlg.inputSwitch;
    pendingCmdNum_ = dlg.number;
    // Kept for EditPageInfo, which removes the file under the old name after the new one is
    // written.
    if (editing && !blank) renamedFrom_ = oldShort;
    // The start page is remembered by its display name, so a rename must carry over or
    // StartPageIndex would no longer find the page.
    if (!blank && plat::EqualsNoCase(g_UserDef_CudPad, oldName)) g_UserDef_CudPad = displayName;
    return true;
}

void CComView2::ToggleSettingMode() {
    if (pageKind == 1) return;
    // Leaving the mode is a save. If its dialog is cancelled, settingMode stays on and the caption
    // keeps saying so.
    if (settingMode) SaveLayout(-1);
    else settingMode = 1;
    ArrangeModuleUnits();
    UpdateCaptionAndTabs();
    SendMessage(UM_LAYOUT_RECALC, 0, 0);
}

void CComView2::ArrangeModuleUnits() {
    ForEachUnit([&](int i, UnitBase*) {
        // The rectangle does not change; setting it again lets module windows follow the setting
        // mode, in which they are hidden.
        if (!hidden[i] && IsModuleHostType(unitTypes[i])) SetUnitRect(i, unitRects[i], kPaintOnly);
    });
}

void CComView2::EditPageInfo() {
    if (pageKind != 0) return;
    if (!RunSaveDialog(true)) return;
    // Taken out and cleared at once, so that a later edit cannot act on this old name.
    const std::string renamed = renamedFrom_;
    renamedFrom_.clear();
    settingMode = 0;
    // After a failed write the old file is the one copy of the page, so the result decides below
    // whether it may go.
    const bool saved = WritePage(pendingCmdNum_);
    // A new short name renames the page: its old file goes once the new one is written.
    if (saved && !renamed.empty() && !plat::EqualsNoCase(renamed, shortName))
        plat::DeleteFile(LayoutFilePath(0, renamed));
    AfterPagesChanged();
    ArrangeModuleUnits();
}

void CComView2::DeletePage() {
    if (pageKind != 0 || IsBlankName(shortName)) return;
    // The start page has to stay, since views open it by its name.
    if (plat::EqualsNoCase(displayName, g_UserDef_CudPad)) {
        ShowMessage(GetSafeHwnd(), kTextStartPageUndeletable, MB_ICONINFORMATION);
        return;
    }
    if (ShowMessage(GetSafeHwnd(), FormatPageText(kTextDeletePageAsk, displayName).c_str(), MB_OKCANCEL | MB_ICONQUESTION) !=
        IDOK)
        return;
    LayoutPageCatalog& c = GetLayoutPageCatalog();
    // The path is fetched while the names and the index still describe the page.
    const std::string file = PageFilePath();
    if (pageIndex >= 0) c.Remove(pageIndex);
    // The file goes, and so does the page: nothing may write it back.
    if (!file.empty()) plat::DeleteFile(file);
    ClearPage();
    // With empty names the UM_LAYOUT_RECALC below skips its catalog lookup.
    shortName.clear();
    displayName.clear();
    pageIndex = -1;
    settingMode = 0;
    c.Reload();
    const ViewServices& s = GetViewServices();
    if (s.recalcFrameLayout) s.recalcFrameLayout();
    if (s.refreshLayoutPages) s.refreshLayoutPages();
    NotifyHomePageViews();
    SendMessage(UM_LAYOUT_RECALC, 0, 0);
    const int start = StartPageIndex();
    if (start >= 0) {
        SendMessage(UM_LAYOUT_COMMAND, static_cast<WPARAM>(start), 0);
    } else if (plat::FrameWnd* f = GetParentFrame()) {
        // Posted, because closing the frame takes this view with it, and the function is still
        // running.
        f->PostMessage(WM_CLOSE, 0, 0);
    }
    InvalidateView();
}

// ---- Painting -----------------------------------------------------------------------------------

void CComView2::OnDraw(plat::Dc& dc) {
    if (g_pToolTipManager) g_pToolTipManager->RemoveHotSpots(this);
    const COLORREF background = SchemeColor(kBackgroundWord);
    // Without a unit, or an active one, the unit area shows the background only.
    if (!UnitAt(activeUnit) || units.count <= 0) dc.FillSolidRect(UnitArea(), background);
    ForEachUnit([&](int i, UnitBase* u) {
        // Present, shown and with an area. The typed bit 0x10 is left out on purpose, so that
        // empty units come through and get their placeholder.
        if (!CheckUnit(i, 0x100005)) return;
        if (unitTypes[i] == ut::kEmpty) {
            PaintEmptyUnit(i);
            return;
        }
        // wParam 0 paints what the unit has without asking for data, so a plain repaint causes no
        // traffic.
        u->ProcessMsg(UNIT_PAINT, 0, 0);
        if (LayoutGridOps* g = GridOps(i)) g->LayoutParts(unitRects[i]);
    });
    // Drawn after the units, whose own painting would otherwise cover the frames.
    DrawUnitFrames(dc);
    const plat::Rect client = GetClientRect();
    dc.FillSolidRect(plat::Rect{0, 0, 1, client.Height()}, background);
    if (!TabRowShown()) dc.FillSolidRect(plat::Rect{0, 0, client.Width(), 1}, background);
}

void CComView2::OnSize(UINT type, int cx, int cy) {
    CUnitView::OnSize(type, cx, cy);
    RecalcUnitRects();
    // A first size message can arrive before the tab bar has its window.
    if (tabBar_.IsWindow()) tabBar_.MoveWindow(0, 0, cx, TabRowShown() ? kPageTabRowHeight : 0);
}

// ---- Activation -----------------------------------------------------------------------------------

void CComView2::OnActivateView(bool activate, plat::View* activated, plat::View* deactivated) {
    if (const auto& note = GetViewServices().noteActivation) note(activate ? 1 : 0, this);
    CUnitView::OnActivateView(activate, activated, deactivated);
    const HWND frame = g_pMainFrame.load();
    if (!activate) {
        // Half-finished drawings and a held mouse capture are dropped, or the mouse would keep
        // going to a view that is no longer active.
        ForEachUnit([](int, UnitBase* u) { u->CancelDrawing(); });
        if (plat::GetCapture() == this) plat::ReleaseCapture();
        PostMessage(UM_SELECT_UNIT, 1, 0);
    } else {
        plat::SendMessage(frame, UM_UPDATE_TOOLBAR, kToolbarOfLayoutView, 0);
        if (const auto& info = GetViewServices().setActiveViewInfo) info("Com2", kRegistryTitle, shortName);
    }
    plat::PostMessage(frame, UM_BLOCKS_CHANGED, 0, 0);
}

// ---- Timers ---------------------------------------------------------------------------------------

void CComView2::ForEachVisibleOfType(int type, const std::function<void(int, UnitBase*)>& f) {
    ForEachUnit([&](int i, UnitBase* u) {
        if (!hidden[i] && unitTypes[i] == type) f(i, u);
    });
}

void CComView2::OnTimer(UINT_PTR id) {
    namespace vt = view_timers;
    const UINT tid = static_cast<UINT>(id);
    switch (id) {
    case vt::kRefresh:
    case vt::kAutoPageUnits:
    case vt::kUnits3s:
    case 4:
        if (ViewIsActive()) ForEachVisibleOfType(ut::kHqGrid, [&](int, UnitBase* u) { u->ProcessMsg(WM_TIMER, tid, 0); });
        return;
    case vt::kUnits5s:
    case vt::kUnits1s:
    case vt::kUnits25s:
    case vt::kUnits1500:
        // These ticks reach all shown units even when the view is not the current one; the grid
        // timers above do not.
        if (IsSlowNetAfterHours()) return;
        ForEachUnit([&](int i, UnitBase* u) {
            if (!hidden[i]) u->ProcessMsg(WM_TIMER, tid, 0);
        });
        return;
    case vt::kAutoPage: AutoPageStep(); return;
    case layout_timers::kZxgPlay: ZxgPlayStep(); return;
    case layout_timers::kReloadCheck: ReloadCheckStep(); return;
    case vt::kWatchedMain:
    case vt::kWatchedExt:
        // One handler serves both hosts; the timer id picks which of them is asked.
        if (!IsSlowNetAfterHours()) RequestWatchedQuotes(id == vt::kWatchedExt ? 1 : 0);
        return;
    case vt::kInfoHost:
        if (g_InfoHostInUse && !IsSlowNetAfterHours())
            ForEachVisibleOfType(ut::kZst, [&](int, UnitBase* u) { u->ProcessMsg(WM_TIMER, tid, 0); });
        return;
    case vt::kRanking:
    case vt::kRelated:
        if (ViewIsActive() && !IsSlowNetAfterHours())
            ForEachVisibleOfType(id == vt::kRanking ? ut::kZhSort : ut::kGlhq,
                                 [&](int, UnitBase* u) { u->ProcessMsg(WM_TIMER, tid, 0); });
        return;
    default: return;
    }
}

void CComView2::AutoPageStep() {
    if (!autoPage || !ViewIsActive() || HostsBusy() || !g_pStockDataManager) return;
    // Renewed once for the whole step and before the first unit asks, so the requests of all units
    // share one id.
    RenewRequestId();
    const int exchanges = g_pStockDataManager->GetStockCount(10);
    const int extended = g_pStockDataManager->GetExtCount();
    // Groups 0 .. 18 move on; group 19 (保留分组) keeps its instruments.
    for (int g = 0; g < kLayoutGroups - 1; ++g) {
        std::int16_t& s = groupStocks[static_cast<std::size_t>(g)];
        // Extended and exchange instruments move in separate rings. With 100 extended ones,
        // kExtBase + 99 goes back to kExtBase; with 5000 exchange ones, 4999 goes to 0. Without
        // extended data those groups stand still.
        if (s >= StockDataManager::kExtBase) {
            if (!g_HasDS || extended <= 0) continue;
            const int next = s + 1;
            s = static_cast<std::int16_t>(next >= StockDataManager::kExtBase + extended ? StockDataManager::kExtBase : next);
        } else if (exchanges > 0) {
            s = static_cast<std::int16_t>(s + 1 >= exchanges ? 0 : s + 1);
        }
        groupUnresolved[static_cast<std::size_t>(g)] = false;
    }
    const int n = std::clamp(units.count, 0, kMaxUnitSlots);
    for (int i = 0; i < n; ++i) {
        // Link 26 is group 19, which does not move. The mask lacks 0x1000, so units of other links
        // than the active one are served too, each with the instrument of its own link.
        if (area.links[i] == 26 || !CheckUnit(i, 0x100855)) continue;
        GiveStock(i, GroupStockOf(i));
    }
}

void CComView2::ZxgPlayStep() {
    const int count = UserListCount();
    const bool anySet = std::any_of(zxgCursors.begin(), zxgCursors.end(), [](int c) { return c >= 0; });
    if (count <= 0 || !anySet || !ViewIsActive() || HostsBusy()) return;
    RenewRequestId();
    // Cursors 1 and 2 form a pair that shows neighbouring entries: started at 0 and 1, they move
    // to 2 and 3. With 5 entries the next step gives 4 and 5; 5 is past the end, so cursor 2
    // restarts at 1. Cursor 0 walks one entry at a time.
    static constexpr int kStep[3] = {1, 2, 2};
    static constexpr int kRestart[3] = {0, 0, 1};
    for (int k = 0; k < 3; ++k) {
        int& c = zxgCursors[static_cast<std::size_t>(k)];
        // A negative cursor is unused on this page and must not start moving.
        if (c < 0) continue;
        c += kStep[k];
        if (c >= count) c = kRestart[k];
    }
    ForEachUnit([&](int i, UnitBase*) {
        const int k = CursorOfStyle(unitStyles[i]);
        if (k < 0) return;
        const int at = zxgCursors[static_cast<std::size_t>(k)];
        // A cursor past a short list leaves its units as they are.
        if (at < 0 || at >= count) return;
        const int stock = UserListStock(static_cast<std::size_t>(at));
        if (stock >= 0) GiveStock(i, static_cast<std::int16_t>(stock));
    });
}

void CComView2::ReloadCheckStep() {
    if (ViewIsActive()) {
        if (reloadOnActivation_) {
            // Cleared before the message is posted, so one return to the view causes one reload.
            // The lParam 1 forces it, as the page index is the current one and would be ignored
            // otherwise.
            reloadOnActivation_ = 0;
            PostMessage(UM_LAYOUT_COMMAND, static_cast<WPARAM>(pageIndex), 1);
        }
        return;
    }
    if (reloadOnActivation_) return;
    // While the view is inactive, an intraday chart that still lacks its data marks the page for
    // reloading on return.
    ForEachVisibleOfType(ut::kZst, [&](int, UnitBase* u) {
        const ViewUnitOps* ops = ViewOpsOf(u);
        if (ops && !ops->DataLoaded()) reloadOnActivation_ = 1;
    });
}

// ---- Replies -------------------------------------------------------------------------------------

void CComView2::OnReply(WPARAM connection) {
    const int extended = connection == 1 ? 1 : 0;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(extended));
    std::uint8_t* body = ReplyBodyArea(extended);
    // Every decoder reads the body as it arrived (decoders unmask in place).
    const std::vector<std::uint8_t> arrived(body, body + std::min<std::size_t>(h.unpackedLength, proto::kReplyBodyArea));
    auto restore = [&] { std::memcpy(body, arrived.data(), arrived.size()); };
    int unitNo = -1, kind = 0;
    SplitReplyTag(h.tag, &unitNo, &kind);
    bool taken = false;
    // The body is put back before the grid decodes it, as an earlier decoder may have changed it.
    // Units that are not grids are passed over and leave taken unset.
    auto toGrid = [&](int n) {
        LayoutGridOps* g = n >= 0 && n < kMaxUnitSlots ? GridOps(n) : nullptr;
        if (!g) return;
        restore();
        g->OnListReply(extended);
        taken = true;
    };
    if (!extended) {
        // Kind 99 marks a grid list from the main host, 100 one from the extended host. The
        // request id must match, or the reply belongs to an earlier page or choice.
        if (kind == 99 && h.tag > 0xFF && h.seqId == requestId && units.count >= 1) toGrid(unitNo);
    } else if (h.tag == kWatchedQuotesTag) {
        // One reply answers for the whole page, so every grid gets it, whatever its request id.
        ForEachUnit([&](int i, UnitBase*) { toGrid(i); });
    } else if (kind == 100 && h.tag > 0xFF && h.seqId == requestId) {
        toGrid(unitNo);
    }
    // Parked requests go out after the last part, when the grid has its whole list, and not
    // between two parts.
    if (taken && h.part != proto::kPartMoreFollows) {
        QuoteConnection* c = extended ? g_pExtHostConn : g_pMainHostConn;
        if (c) c->ResendParked();
    }
    // The message goes on to the base view, whose units decode the same body once more.
    restore();
}

// ---- Window messages --------------------------------------------------------------------------------

void CComView2::ToFreeGrid(UINT msg, WPARAM wp, LPARAM lp) {
    const int n = ActiveListGrid();
    if (UnitBase* u = UnitAt(n)) u->ProcessMsg(msg, static_cast<UINT>(wp), static_cast<int>(lp));
}

bool CComView2::HandleViewMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    // True ends the handling; false lets WindowProc call the base.
    const UINT w = static_cast<UINT>(wp);
    switch (msg) {
    case UM_LAYOUT_COMMAND: OpenPage(static_cast<int>(wp), static_cast<int>(lp)); return true;
    case UM_LAYOUT_RECALC:
        // While a page is being opened its names and index are in flux, so the lookup waits for a
        // later message.
        if (!IsBlankName(shortName) && !openingPage_) {
            // The manager may have renumbered the pages or deleted this one.
            const LayoutPageCatalog& c = GetLayoutPageCatalog();
            const int index = c.FindByName(displayName, pageKind == 1 ? 1 : 0);
            if (index >= 0) {
                pageIndex = index;
            } else {
                pageIndex = -1;
                shortName.clear();
                displayName.clear();
            }
        }
        RecalcUnitRects();
        RebuildTabs();
        return true;
    case UM_REGIONTAB_CHANGED:
        if (lp) OnTabChanged(*reinterpret_cast<const RegionTabChange*>(lp));
        return true;
    case UM_HOST_RECONNECTED:
        // Both links wait for nothing and have seen their last reply: the repaints below may ask.
        for (QuoteConnection* c : {g_pMainHostConn, g_pExtHostConn}) {
            if (!c) continue;
            c->SetQueueIdle(1);
            c->SetReplySinceSend(1);
        }
        RenewRequestId();
        ForEachUnit([&](int i, UnitBase* u) {
            if (!hidden[i]) u->ProcessMsg(UNIT_PAINT, 1, 0);
        });
        return true;
    case UM_REPLY_ARRIVED: OnReply(wp); return false;  // then the base: the units that asked
    case UM_GRID_LIST_BY_KIND:
    case UM_GRID_SHOW_BLOCK: ToFreeGrid(msg, wp, lp); return true;
    case UM_CONTAINER_SHOW_STOCK: {
        // The free grid sees the message first; the K-line unit then acts by range of w. 805
        // becomes command 4204, 20005 sends 1133 with 5, and 42007 sends 1134 with 7.
        ToFreeGrid(msg, wp, lp);
        UnitBase* k = ActiveUnitOfType(ut::kFxt);
        if (w == 8 && k) k->ProcessMsg(kUnitKeyDown, 0x77, 0);
        else if (w >= 801 && w <= 812 && k) SendMessage(WM_COMMAND, w + 3399, 0);
        else if (w >= 20000 && w <= 41999 && k) k->ProcessMsg(1133, w - 20000, 0);
        else if (w >= 42000 && k) k->ProcessMsg(1134, w - 42000, 0);
        return true;
    }
    case UM_BLOCKS_CHANGED:
        ForEachUnit([&](int i, UnitBase* u) {
            if (unitTypes[i] == ut::kHqGrid) u->ProcessMsg(msg, w, static_cast<int>(lp));
        });
        return true;
    case UM_UNIT_GROUP_MESSAGE: {
        const int from = static_cast<int>(lp);
        // The record is read through the address in wParam, so it must live until this handler
        // returns.
        const auto* rec = reinterpret_cast<const UnitGroupMessage*>(wp);
        if (!rec || !UnitAt(from)) return true;
        const int link = area.links[from];
        // The sender gets its own message back, unlike in UM_UNIT_NOTIFY below.
        ForEachUnit([&](int i, UnitBase* u) {
            if (area.links[i] == link) u->ProcessMsg(rec->message, rec->wParam, rec->lParam);
        });
        return true;
    }
    case UM_VIEW_RELOAD:
    case UM_GRID_WIDTHS_RELOAD: {
        const int start = StartPageIndex();
        if (start >= 0) SendMessage(UM_LAYOUT_COMMAND, static_cast<WPARAM>(start), 1);
        return true;
    }
    case UM_RELOAD_GRID_TABS:
        ForEachUnit([&](int i, UnitBase*) {
            LayoutGridOps* g = GridOps(i);
            if (!g || g->FixedToCategory()) return;
            // The tab number is the style less 800: style 805 gives 5.
            g->RebuildTabs(unitStyles[i] - us::kGridBase);
            g->ShowCurrentList();
        });
        return true;
    case UM_ALERT_FIRED:
        ForEachUnit([&](int i, UnitBase* u) {
            if (unitTypes[i] == ut::kBigVol || unitTypes[i] == ut::kRadar) u->ProcessMsg(UM_ALERT_FIRED, 0, 0);
        });
        return true;
    case UM_UNIT_NOTIFY: {
        static constexpr UINT kUnitMsgOf[] = {5114, 5115, 5116, 5324};
        const int from = static_cast<int>(lp);
        // The range test must come before the table lookup: code 3 reads entry 0 (5114) and code 6
        // entry 3 (5324).
        if (w < 3 || w > 6 || !UnitAt(from)) return true;
        if ((w == 5 || w == 6) && g_LockFollowArea) return true;
        const int link = area.links[from];
        ForEachUnit([&](int i, UnitBase* u) {
            if (i != from && area.links[i] == link) u->ProcessMsg(kUnitMsgOf[w - 3], 0, 0);
        });
        return true;
    }
    default: break;
    }
    // These ids are variables filled at run time and so cannot be case labels. The zero test keeps
    // an id that is not set from matching message 0.
    if (msg != 0 && (msg == g_msgSendMine || msg == g_msgReReadGGBW)) {
        ForEachUnit([&](int i, UnitBase* u) {
            if ((unitTypes[i] == ut::kZst || unitTypes[i] == ut::kFxt) && CheckUnit(i, 0x15))
                u->ProcessMsg(msg, w, static_cast<int>(lp));
        });
        return true;
    }
    if (msg != 0 && msg == g_msgGGCjzxTitleOK) {
        ForEachUnit([&](int i, UnitBase* u) {
            if (unitTypes[i] == ut::kGpPage) u->ProcessMsg(msg, w, static_cast<int>(lp));
        });
        return true;
    }
    (void)result;
    return false;
}

LRESULT CComView2::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    LRESULT result = 0;
    if (HandleViewMessage(msg, wp, lp, &result)) return result;
    return CUnitView::WindowProc(msg, wp, lp);
}
