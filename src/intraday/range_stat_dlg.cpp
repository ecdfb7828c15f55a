/*
 * Runs the dialog that sums up the ticks between two minutes of the chart, which may lie on
 * different days. SetRange must come before DoModal, because OnInitDialog starts the loading from
 * it. RequestDayTicks sends one request at a time, OnReplyArrived decodes the page, and TakeBatch
 * adds it to the running totals and asks for the next. Loading goes backwards, from the newest
 * page of the last day to the first day, and the order of several steps relies on that.
 * UpdateStatistics turns the totals into texts after each page.
 */
#include "intraday/range_stat_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "controls/pie_chart.h"
#include "controls/small_controls.h"
#include "core/bar_files.h"
#include "core/bar_records.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/ext_code_tables.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "intraday/intraday_hooks.h"
#include "intraday/zst_unit.h"
#include "platform/ctl_tab.h"
#include "platform/text.h"
#include "units/base/stock_kind.h"

using namespace rangestat;

RangeStatDlg* g_pRangeStatDlg = nullptr;

namespace {

// Outlives the dialog object, so the next dialog opens on the tab the last one was closed with.
int g_lastTab = 0;

// ShowTab hides these fields and OnCtlColor paints them white. A value field left out of the list
// would stay visible over the big order list.
constexpr UINT kValueFields[] = {kMinutes, kStartPrice, kHigh, kLow, kEndPrice, kAverage, kVolume, kPerTick,
                                 kChange, kAmplitude, kInner, kOuter, kTickCount, kBig, kBigBuy, kBigSell};

// The label ids matter beyond the template: ShowTab hides the labels by the same tables.
struct LabelDef {
    UINT labelId;
    const char* label;
    UINT fieldId;
};
// Left column, then the right column above the pie.
constexpr LabelDef kLeft[] = {
    {1368, "分钟数目", kMinutes},   {1369, "起始价", kStartPrice}, {1370, "最高价", kHigh},
    {1371, "最低价", kLow},         {1372, "终止价", kEndPrice},   {1373, "区间均价", kAverage},
    {kVolumeLabel, "总成交量", kVolume}, {1374, "每笔均量", kPerTick}, {1375, "区间涨幅", kChange},
    {1376, "区间振幅", kAmplitude}, {1377, "区间内盘", kInner},    {1378, "区间外盘", kOuter},
    {1379, "分笔数目", kTickCount}};
constexpr LabelDef kRight[] = {{1380, "大单成交", kBig}, {1381, "主买大单", kBigBuy}, {1382, "主卖大单", kBigSell}};

// Longer results are cut to 63 characters.
std::string Fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

plat::DialogTemplate BuildTemplate(CPlainListCtrl* list) {
    plat::DialogTemplate t;
    t.caption = "分时区间统计";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.dialogUnits = true;
    t.size = plat::Size{237, 239};
    t.fontFace = "宋体";
    t.fontPoint = 9;
    t.Add(plat::kind::Tab, kTab, "", WS_TABSTOP, plat::Rect{4, 4, 120, 18});
    t.AddStatic(1383, "大单门限值:", plat::Rect{124, 8, 168, 18});
    t.AddEdit(kThresholdEdit, plat::Rect{168, 5, 200, 17}, ES_AUTOHSCROLL);
    t.AddButton(kThresholdButton, "修改", plat::Rect{203, 5, 233, 17});
    t.AddStatic(1384, "起始时间", plat::Rect{6, 24, 40, 34});
    t.AddEdit(kStartTime, plat::Rect{42, 22, 116, 34}, ES_READONLY);
    t.AddStatic(1385, "终止时间", plat::Rect{122, 24, 156, 34});
    t.AddEdit(kEndTime, plat::Rect{158, 22, 233, 34}, ES_READONLY);
    // Rows are 14 units apart. The 13 rows of the left column end at 220; the three on the right
    // end at 80, above the dividing line at 84.
    int y = 40;
    for (const LabelDef& l : kLeft) {
        t.AddStatic(l.labelId, l.label, plat::Rect{6, y + 2, 40, y + 12});
        t.AddEdit(l.fieldId, plat::Rect{42, y, 116, y + 12}, ES_READONLY);
        y += 14;
    }
    y = 40;
    for (const LabelDef& l : kRight) {
        t.AddStatic(l.labelId, l.label, plat::Rect{122, y + 2, 156, y + 12});
        t.AddEdit(l.fieldId, plat::Rect{158, y, 233, y + 12}, ES_READONLY);
        y += 14;
    }
    t.AddStatic(kLine, "", plat::Rect{122, 84, 233, 85}, SS_ETCHEDHORZ);
    // Stands in for the pie until the dialog puts the chart in its place.
    t.AddStatic(kPie, "", plat::Rect{122, 88, 233, 222});
    auto& l = t.Add(plat::kind::ListView, kList, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP,
                    plat::Rect{4, 38, 233, 222});
    // The template works with the dialog's own list object. It covers the same area as the value
    // fields and therefore starts hidden.
    l.object = list;
    l.hidden = true;
    auto& h = t.AddStatic(kHint, "在大单成交列表中点右键可以导出", plat::Rect{4, 226, 233, 236});
    h.hidden = true;
    return t;
}

// The 16 x 16 icons of the direction column: a red up arrow (active buy), a green
// down arrow (active sell) and a grey bar (neutral), on the mask blue.
plat::Bitmap DirectionIcons() {
    plat::Bitmap b;
    b.Create(48, 16);
    plat::Dc dc(b);
    // This colour, blue in COLORREF order, must equal the mask passed to icons_.Add, or the
    // background would show in the list.
    dc.FillSolidRect(plat::Rect{0, 0, 48, 16}, 0xFF0000);
    // The arrow heads grow by two pixels a row: row 0 covers only x = 8, row 5 covers 3 to 13. The
    // second icon is built from the bottom up, which turns the arrow over.
    for (int row = 0; row < 6; ++row) {
        dc.FillSolidRect(plat::Rect{8 - row, 3 + row, 8 + row + 1, 4 + row}, 0x0000E0);
        dc.FillSolidRect(plat::Rect{16 + 8 - row, 12 - row, 16 + 8 + row + 1, 13 - row}, 0x00A000);
    }
    dc.FillSolidRect(plat::Rect{6, 9, 11, 14}, 0x0000E0);
    dc.FillSolidRect(plat::Rect{16 + 6, 2, 16 + 11, 7}, 0x00A000);
    dc.FillSolidRect(plat::Rect{32 + 3, 7, 32 + 13, 10}, 0x808080);
    return b;
}

}  // namespace

// ---- Owner ----------------------------------------------------------------------------------

RangeStatOwner RangeStatOwner::FromUnit(const ZST_UNIT& unit) {
    RangeStatOwner o;
    // At least 1, so that n - 1 below is a valid session.
    const int n = std::clamp(unit.layout.daySessionCount, 1, kMaxAxisSessions);
    if (unit.layout.axisSessions[0][1] > unit.layout.axisSessions[0][0]) {
        o.firstOpen = unit.layout.axisSessions[0][0];
        o.lastClose = unit.layout.axisSessions[n - 1][1];
    }
    // Filled before the next test, because the fallback reads the first opening and the last
    // closing minute from this table when the chart's axis has no usable first session.
    GetSessionTable(unit.stockRecord, &o.sessions);
    if (unit.layout.axisSessions[0][1] <= unit.layout.axisSessions[0][0]) {
        o.firstOpen = o.sessions.Open(0);
        o.lastClose = o.sessions.Close(std::max(0, GetSessionCount(&o.sessions) - 1));
    }
    o.minutesPerDay = GetSessionMinutes(&o.sessions);
    // The function holds the unit's address, not a copy, so dayDate may be called only while the
    // unit exists.
    const ZST_UNIT* u = &unit;
    o.dayDate = [u](int c) { return u->GetDayDate(c); };
    return o;
}

// ---- Dialog ---------------------------------------------------------------------------------

RangeStatDlg::RangeStatDlg() {
    CPieChartCtrl::RegisterClass();
    pie_ = new CPieChartCtrl;
    list_ = new CPlainListCtrl;
    SetTemplate(BuildTemplate(list_));
}

// The window goes first, as it still refers to the two control objects deleted after it.
RangeStatDlg::~RangeStatDlg() {
    if (IsWindow())
        DestroyWindow();
    delete pie_;
    delete list_;
    icons_.DeleteImageList();
}

// Days count backwards, 0 being the newest, so the start day can't be smaller than the end day.
// endDay is set first because it is the lower bound for startDay: an end of 1 with a start of 0
// makes both 1. Without a unit hasOwner is left as it was.
void RangeStatDlg::SetRange(const RangeStatRequest& r) {
    ownerUnit = r.unit;
    if (r.unit) {
        owner = RangeStatOwner::FromUnit(*r.unit);
        hasOwner = true;
    }
    stockIndex = static_cast<std::int16_t>(r.stockIndex);
    date = r.date;
    endDay = static_cast<std::uint8_t>(std::clamp(r.endDaysBack, 0, kDays - 1));
    startDay = static_cast<std::uint8_t>(std::clamp(r.startDaysBack, static_cast<int>(endDay), kDays - 1));
    endMinute = static_cast<std::uint16_t>(std::max(0, r.endMinute));
    startMinute = static_cast<std::uint16_t>(std::max(0, r.startMinute));
    pastDays = static_cast<std::uint32_t>(std::max(0, r.pastDays));
}

// The threshold belongs to the kind of instrument and lives in the shared chart settings, so a
// change holds for all instruments of that kind.
int RangeStatDlg::Threshold(int kind) {
    return g_ChartKindSettings[std::clamp(kind, 0, kChartKinds - 1)].bigVol;
}
void RangeStatDlg::SetThreshold(int kind, int value) {
    g_ChartKindSettings[std::clamp(kind, 0, kChartKinds - 1)].bigVol = value;
}
int RangeStatDlg::LastTab() { return g_lastTab; }

CPlainListCtrl* RangeStatDlg::List() const { return list_; }

const InstrumentRecord* RangeStatDlg::Instrument() const {
    if (!g_pStockDataManager || stockIndex < 0)
        return nullptr;
    return g_pStockDataManager->GetStockByIndex(stockIndex);
}

// No tab control, or none selected, counts as the first tab.
int RangeStatDlg::CurrentTab() const {
    auto* tab = ItemAs<plat::TabControl>(kTab);
    return tab ? std::max(0, tab->GetCurSel()) : 0;
}

BOOL RangeStatDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // Without an owner there are no sessions and no day dates to work with, so nothing is
    // requested.
    if (!hasOwner)
        return FALSE;
    // Must be known before the first ticks arrive: Threshold and IsBig depend on it, just as they
    // do on isIndex below.
    kindCode = static_cast<std::uint32_t>(GetPlainStockKind(stockIndex));
    SetItemText(kThresholdEdit, std::to_string(Threshold(static_cast<int>(kindCode))));
    const InstrumentRecord* r = Instrument();
    isIndex = r && IsIndexStock(r) ? 1 : 0;
    if (isIndex)
        SetItemText(kVolumeLabel, "成交额");
    pie_->SubclassDlgItem(kPie, this);
    pie_->SetTitle("龙虎统计:");
    pie_->RemoveAllPieces();
    pie_->ShowWindow(SW_HIDE);
    if (auto* tab = ItemAs<plat::TabControl>(kTab)) {
        tab->InsertItem(0, "统计信息");
        tab->InsertItem(1, "大单成交");
        tab->InsertItem(2, "价量分布");
        tab->SetCurSel(std::clamp(g_lastTab, 0, 2));
    }
    ShowItem(kList, false);
    ShowItem(kHint, false);
    list_->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    icons_.Create(16, 16, plat::ILC_COLOR24 | plat::ILC_MASK, 3, 0);
    icons_.Add(DirectionIcons(), 0xFF0000);
    list_->SetImageList(&icons_, LVSIL_SMALL);
    sortColumn = 4;
    // Begins with the newest day of the range; the older ones follow from the replies. Days found
    // in the tick cache are added within this very call.
    RequestDayTicks(endDay);
    // Kept in client coordinates, since UpdateStatistics invalidates this area for the third tab.
    listRect = list_->GetWindowRect();
    ScreenToClient(listRect);
    UpdateStatistics();
    ShowTab(CurrentTab());
    if (CurrentTab() == 0)
        UpdateStatistics();
    return TRUE;
}

void RangeStatDlg::ShowTab(int tab) {
    // Redrawing is off while the many controls change, so they don't flicker one by one. The
    // Invalidate at the end then paints the result in one go.
    SetRedraw(FALSE);
    const bool values = tab == 0;
    for (UINT id : kValueFields)
        ShowItem(id, values);
    ShowItem(kLine, values);
    // The pie is only hidden here. UpdateStatistics shows it again, as that depends on there being
    // any volume.
    if (!values)
        pie_->ShowWindow(SW_HIDE);
    ShowItem(kList, tab == 1);
    ShowItem(kHint, tab == 1);
    // The list and the picture take the labels' place: none may stand over them.
    for (const LabelDef& l : kLeft)
        ShowItem(l.labelId, values);
    for (const LabelDef& l : kRight)
        ShowItem(l.labelId, values);
    SetRedraw(TRUE);
    if (tab == 1)
        FillBigOrderList();
    Invalidate();
}

void RangeStatDlg::OnTabChange() {
    const int tab = CurrentTab();
    ShowTab(tab);
    if (tab == 0)
        UpdateStatistics();
}

void RangeStatDlg::OnCancel() {
    for (Day& d : days) {
        // clear() alone would keep the memory, and a busy day can hold many ticks.
        d.ticks.clear();
        d.ticks.shrink_to_fit();
    }
    // Read while the tab control still exists.
    g_lastTab = CurrentTab();
    plat::Dialog::OnCancel();
}

plat::Brush* RangeStatDlg::OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) {
    static plat::Brush white(0xFFFFFF);
    // Windows asks for the colours of read-only edit fields with the static control's message, so
    // they are picked out by id. The brush is static because it must outlive this call.
    if (ctl && ctlType == CTLCOLOR_STATIC) {
        const UINT id = static_cast<UINT>(ctl->GetDlgCtrlID());
        if (id == kStartTime || id == kEndTime || std::find(std::begin(kValueFields), std::end(kValueFields), id) !=
                                                     std::end(kValueFields)) {
            dc.SetBkColor(0xFFFFFF);
            return &white;
        }
    }
    return plat::Dialog::OnCtlColor(dc, ctl, ctlType);
}

LRESULT RangeStatDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case UM_REPLY_ARRIVED:
        OnReplyArrived(static_cast<int>(wp));
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == kThresholdButton && HIWORD(wp) == BN_CLICKED) {
            OnThresholdChange();
            return 0;
        }
        if (LOWORD(wp) == kExportCommand) {
            ExportBigOrders();
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* h = reinterpret_cast<const plat::NmHdr*>(lp);
        if (h && h->idFrom == kTab && h->code == TCN_SELCHANGE) {
            OnTabChange();
            return 0;
        }
        if (h && h->idFrom == kList && h->code == LVN_COLUMNCLICK) {
            OnColumnClick(reinterpret_cast<const plat::NmListView*>(lp)->iSubItem);
            return 0;
        }
        if (h && h->idFrom == kList && h->code == NM_RCLICK) {
            OnListRightClick();
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

// ---- Days -----------------------------------------------------------------------------------

int RangeStatDlg::DayDate(int d) const {
    if (d == 0)
        return static_cast<int>(date);
    // The owner numbers its days upwards in time: with four past days, one day back is its day 3.
    if (owner.dayDate)
        return owner.dayDate(static_cast<int>(pastDays) - d);
    return 0;
}

// Only the two border days are cut; days between them count in full. From minute 600 two days back
// to minute 700 today, day 2 passes from 600 on, day 1 entirely, and day 0 up to 700. If start and
// end share a day, both tests apply to it.
bool RangeStatDlg::InRange(int d, int minute) const {
    if (d == endDay && minute > endMinute)
        return false;
    if (d == startDay && minute < startMinute)
        return false;
    return true;
}

// Gives the first and last index inside the range. For the times 569, 570, 575, 580 and the range
// 570 to 575 these are 1 and 2. If none fits, last stays below first, so a loop over the run does
// nothing. AccumulateRun takes everything between the two, which relies on ticks in time order.
void RangeStatDlg::SelectRun(int d, const TickRecord* ticks, int n, int* first, int* last) const {
    *first = -1;
    *last = -2;
    for (int i = 0; i < n; ++i) {
        if (!InRange(d, ticks[i].time))
            continue;
        if (*first < 0)
            *first = i;
        *last = i;
    }
}

// The threshold itself counts as big. An index never has big orders. Comparing in 64 bits keeps
// large volumes from turning negative.
bool RangeStatDlg::IsBig(const TickRecord& t) const {
    return !isIndex && static_cast<std::int64_t>(t.volume) >= Threshold(static_cast<int>(kindCode));
}

void RangeStatDlg::CountBig(int flag, const TickRecord& t) {
    const float v = static_cast<float>(t.volume);
    ++bigCount;
    bigVolume += v;
    // Flag 0 is an active buy and 1 an active sell. Other ticks count in the total alone, so the
    // two sides need not add up to it.
    if (flag == 0) {
        ++bigBuyCount;
        bigBuyVolume += v;
    } else if (flag == 1) {
        ++bigSellCount;
        bigSellVolume += v;
    }
}

// Adds one tick to the totals. They are never taken back, so a tick must pass through here only
// once.
void RangeStatDlg::Accumulate(int d, const TickRecord& t) {
    const InstrumentRecord* r = Instrument();
    ++tickCount;
    const int flag = static_cast<int>(GetRecordKindValue(r, &t));
    const std::int32_t price = t.price;  // the record is packed: no references into it
    // A tick without a price still counts with its volume, but must not pull the low down to zero.
    if (price > 0) {
        high = std::max(high, price);
        // A low below 1 means "not set yet"; without this step the min would stay at zero for
        // good.
        if (low < 1)
            low = price;
        low = std::min(low, price);
        // Multiplied in double, as price times volume soon exceeds 32 bits.
        amount += static_cast<float>(static_cast<double>(price) * static_cast<double>(t.volume));
    }
    volume += static_cast<float>(t.volume);
    // For an index the split into buys and sells is not kept, and neither are big orders.
    if (isIndex)
        return;
    if (flag == 1)
        sellVolume += static_cast<float>(t.volume);
    else if (flag == 0)
        buyVolume += static_cast<float>(t.volume);
    if (!IsBig(t))
        return;
    CountBig(flag, t);
    InsertBigOrder(DayDate(d), t);
}

// Newest first; a new tick goes before equal ones: before the first order of an
// earlier day, or of the same day at the same minute or earlier.
void RangeStatDlg::InsertBigOrder(std::int32_t dd, const TickRecord& t) {
    const int minute = t.time;
    auto atOrBefore = [&](std::size_t k) {
        return bigOrderDates[k] < dd || (bigOrderDates[k] == dd && bigOrders[k].time <= minute);
    };
    std::size_t at = 0;
    if (bigOrdersNewestFirst_) {
        // The orders at or before the new one form the tail: halve towards its start.
        std::size_t lo = 0, hi = bigOrders.size();
        // Example: orders at 600, 590 and 580 of one day, new one at 590. mid = 1 fits, so hi = 1;
        // mid = 0 does not, so lo = 1. The new tick goes in at 1, before the equal one.
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (atOrBefore(mid))
                hi = mid;
            else
                lo = mid + 1;
        }
        at = lo;
    } else {
        while (at < bigOrders.size() && !atOrBefore(at)) ++at;
    }
    bigOrders.insert(bigOrders.begin() + static_cast<std::ptrdiff_t>(at), t);
    bigOrderDates.insert(bigOrderDates.begin() + static_cast<std::ptrdiff_t>(at), dd);
    // Noted only while the visible list follows the stored order, so that it can be brought up to
    // date row by row. The position is valid only if the notes are applied in this order.
    if (listInStoredOrder_)
        listInserts_.push_back(ListInsert{at, t, dd});
}

void RangeStatDlg::AccumulateRun(int d, const TickRecord* ticks, int n) {
    int first = 0, last = 0;
    SelectRun(d, ticks, n, &first, &last);
    if (first < 0)
        return;
    for (int i = first; i <= last; ++i)
        Accumulate(d, ticks[i]);
    // Pages arrive newest first, so the first run with ticks in range fixes the end price, while
    // each older run replaces the start price. Runs from 1005 to 1010 and then from 1000 to 1004
    // leave 1000 as the start and 1010 as the end.
    if (endPrice < 1)
        endPrice = ticks[last].price;
    startPrice = ticks[first].price;
    AddPriceLevels(ticks, first, last);
}

void RangeStatDlg::AccumulateCachedDay(int d) {
    Day& day = days[d];
    if (!day.ticks.empty())
        AccumulateRun(d, day.ticks.data(), static_cast<int>(day.ticks.size()));
}

// Sends at most one request and returns; the reply brings control back through TakeBatch. The loop
// serves days found in the tick cache, so several of them in a row are added without waiting.
void RangeStatDlg::RequestDayTicks(int d) {
    for (;;) {
        // A reply doesn't say which of the dialog's days it is for; TakeBatch books it on this
        // one.
        currentDay = static_cast<std::uint8_t>(d);
        const InstrumentRecord* r = Instrument();
        if (!r || d < 0 || d >= kDays || days[d].loaded == 1)
            return;
        // The date of the day: the trading day before, d times, by the local day bars
        // (once: the next pages of the day keep it).
        std::uint32_t dayDate = date;
        if (d > 0 && days[d].date != 0) {
            dayDate = days[d].date;
        } else if (d > 0) {
            const int cap = std::max(g_NetBatchSize, 1);
            std::vector<BarRecord> bars(static_cast<std::size_t>(cap) + 50);
            // The local day bars supply the calendar: the bar cache first, the bar file if that
            // yields nothing.
            int n = ReadBarCache(r->code, r->market, bars.data(), cap, 4, 1);
            if (n < 1 && g_pStockDataManager)
                n = ReadBarFile(*g_pStockDataManager, r, bars.data(), cap, 4, 1);
            n = std::clamp(n, 0, cap);
            // One step per day: d = 2 goes back two trading days from date.
            for (int k = 0; k < d; ++k)
                dayDate = static_cast<std::uint32_t>(PrevTradingDay(bars.data(), n, static_cast<int>(dayDate)));
        }
        RequestBuffer* rb = g_pRequestBuffer;
        const bool ext = g_pStockDataManager && g_pStockDataManager->IsExtStock(r);
        Day& day = days[d];
        // The ticks held are also the start position of the next page: none held asks for the
        // newest page, and later requests go on behind those.
        const int held = static_cast<int>(day.ticks.size());
        // The current day is still growing, so it uses the live request and never the tick cache.
        if (d == 0 && static_cast<int>(dayDate) == g_DataDate) {
            day.date = dayDate;
            if (!rb)
                return;
            // requestCounter is what OnReplyArrived compares with the reply's id, and the tag set
            // next chooses the decoder. Both must be in place before the request goes out.
            g_RequestSeqId = NextRequestId(&requestCounter, kRequestKind);
            g_RequestTag = kTagToday;
            ++day.pages;
            waiting = true;
            if (ext)
                rb->ExtReqTicks(r, static_cast<std::uint32_t>(held), kPageTicks);
            else
                rb->ReqTicks(r, held, kPageTicks, true);
            return;
        }
        // The cache holds whole days, so it is asked only while the day is empty; mixed with pages
        // already taken it would count ticks twice.
        if (held == 0) {
            const int count = ReadTickCache(r, static_cast<int>(dayDate), nullptr, 0);
            if (count >= 1) {
                day.ticks.assign(static_cast<std::size_t>(count), TickRecord{});
                const int got = ReadTickCache(r, static_cast<int>(dayDate), day.ticks.data(), count);
                // The file may yield less than the index promised, and blank records must not
                // enter the totals.
                day.ticks.resize(static_cast<std::size_t>(std::max(got, 0)));
                day.date = dayDate;
                AccumulateCachedDay(d);
                day.loaded = 1;
                // The first day of the range is reached, so the figures are shown; otherwise the
                // loop goes on with the next older day.
                if (startDay <= d) {
                    UpdateStatistics();
                    return;
                }
                ++d;
                continue;
            }
        }
        day.date = dayDate;
        if (!rb)
            return;
        g_RequestSeqId = NextRequestId(&requestCounter, kRequestKind);
        g_RequestTag = kTagHistory;
        ++day.pages;
        waiting = true;
        if (ext)
            rb->ExtReqTickChart(r, dayDate, static_cast<std::uint32_t>(held), kPageTicks);
        else
            rb->ReqHisTicks(r, dayDate, held, kPageTicks);
        return;
    }
}

void RangeStatDlg::OnReplyArrived(int connection) {
    const InstrumentRecord* r = Instrument();
    if (!r)
        return;
    const bool ext = g_pStockDataManager && g_pStockDataManager->IsExtStock(r);
    // Extended instruments answer on connection 1 and all others elsewhere, so a reply on the
    // wrong connection isn't for this dialog.
    if ((connection == 1) != ext)
        return;
    ReplyHeader h{};
    std::memcpy(&h, ReplyHeaderArea(ext ? 1 : 0), sizeof h);
    // A reply to an earlier request would be booked on the wrong day or counted twice.
    if (h.seqId != requestCounter)
        return;
    waiting = false;
    // A page at most: TakeBatch puts it before the ticks held.
    std::vector<TickRecord> batch(kPageTicks + 10);
    int n = 0;
    std::uint32_t unused = 0, unused2 = 0;
    if (h.tag == kTagHistory)
        n = ext ? DecodeExtTickChart(batch.data(), kPageTicks, &unused, &unused2)
                : DecodeHisTicks(r, batch.data(), kPageTicks, &unused);
    else if (h.tag == kTagToday)
        n = ext ? DecodeExtTicks(batch.data(), kPageTicks) : DecodeTicks(r, batch.data(), kPageTicks);
    // A page of 0 ticks tells TakeBatch that the day has no older ones.
    TakeBatch(batch, std::clamp(n, 0, kPageTicks));
}

void RangeStatDlg::TakeBatch(std::vector<TickRecord>& batch, int n) {
    const InstrumentRecord* r = Instrument();
    const bool ext = r && g_pStockDataManager && g_pStockDataManager->IsExtStock(r);
    const int d = currentDay;
    Day& day = days[d];
    // An empty page ends the day. Only now is a past day known to be complete, so this is the one
    // place that writes it to the tick cache.
    if (n == 0) {
        day.loaded = 1;
        const bool today = d == 0 && static_cast<int>(day.date) == g_DataDate;
        if (!today && !day.capped)
            AppendTickCache(d);
        if (startDay > d)
            RequestDayTicks(d + 1);
        return;
    }
    if (batch.size() < static_cast<std::size_t>(n))
        batch.resize(static_cast<std::size_t>(n));
    // Only the new page is added, as the ticks held are already in the totals.
    AccumulateRun(d, batch.data(), n);
    // Ticks within a page run from old to new, so the first one shows how far back the loading has
    // come.
    const TickRecord oldest = batch[0];
    // The older page goes before the ticks held.
    day.ticks.insert(day.ticks.begin(), batch.begin(), batch.begin() + n);
    UpdateStatistics();
    // The start minute has been passed, so older ticks could not count. The day stays incomplete:
    // it isn't marked as loaded and doesn't go to the tick cache.
    if (d == startDay && oldest.time < startMinute)
        return;
    // A host that never sends the empty page: the day ends here, and is not cached.
    const int held = static_cast<int>(day.ticks.size());
    if (day.pages >= kMaxPages || (!ext && held > kMaxMainStart)) {
        day.capped = 1;
        day.loaded = 1;
        if (startDay > d)
            RequestDayTicks(d + 1);
        return;
    }
    RequestDayTicks(d);
}

// ---- Figures --------------------------------------------------------------------------------

int RangeStatDlg::ClampMinute(int minute) const { return std::clamp(minute, owner.firstOpen, owner.lastClose); }

// Counts both end minutes. With 240 minutes a day, from index 200 of yesterday to index 10 of
// today: 240 + 10 - 200 + 1 = 51. The clamping keeps minutes outside trading hours from shifting
// the count.
int RangeStatDlg::MinuteCount() const {
    const int me = GetSessionMinuteIndex(ClampMinute(endMinute), &owner.sessions);
    const int ms = GetSessionMinuteIndex(ClampMinute(startMinute), &owner.sessions);
    return (startDay - endDay) * owner.minutesPerDay + me - ms + 1;
}

// Most figures stay as they were from one page to the next: a text set again
// would only be laid out again.
void RangeStatDlg::SetField(UINT id, const std::string& text) {
    if (GetItemText(id) != text)
        SetItemText(id, text);
}

void RangeStatDlg::UpdateStatistics() {
    const InstrumentRecord* r = Instrument();
    if (!r || !IsWindow())
        return;
    // The name may fill its field without a terminator, hence the bounded length.
    const std::string name = plat::GbkToUtf8(std::string_view(r->name, strnlen(r->name, sizeof r->name)));
    const bool ext = g_pStockDataManager && g_pStockDataManager->IsExtStock(r);
    SetWindowText(name + (ext ? " 分时区间统计" : " 分时区间统计(基于分时成交明细统计)"));
    SetField(kStartTime, std::string(FormatMonthDay(DayDate(startDay))) + "/" +
                             FormatMinuteOfDay(ClampMinute(startMinute)));
    SetField(kEndTime,
             std::string(FormatMonthDay(DayDate(endDay))) + "/" + FormatMinuteOfDay(ClampMinute(endMinute)));
    const int tab = CurrentTab();
    // The title and the two times above are common to all tabs; from here on each tab updates only
    // what it shows.
    if (tab == 1) {
        SyncBigOrderList();
        return;
    }
    // A hidden list is filled when its tab is shown.
    listInStoredOrder_ = false;
    listInserts_.clear();
    if (tab == 2) {
        InvalidateRect(&listRect, FALSE);
        return;
    }
    SetField(kMinutes, std::to_string(MinuteCount()) + "个");
    const int decimals = GetPriceDecimals(r);
    const char* pf = decimals >= 3 ? "%9.3f" : "%9.2f";
    // Raw prices as the list converts them: thousandths, or the instrument's own decimals.
    auto price = [&](double raw) { return RawToPrice(r, static_cast<std::uint32_t>(raw), decimals); };
    // Converted from 1000 steps and divided again, so that averages and differences with fractions
    // can be scaled; price() itself cuts its argument to a whole number.
    auto unit = price(1000.0) / 1000.0;  // one raw step in the price unit
    SetField(kHigh, Fmt(pf, price(high)));
    SetField(kStartPrice, Fmt(pf, price(startPrice)));
    SetField(kLow, Fmt(pf, price(low)));
    SetField(kEndPrice, Fmt(pf, price(endPrice)));
    // Example: an amount of 1,000,000 raw steps over a volume of 1000 is 1000 steps, or 10.00 when
    // one step is 0.01. An index shows no average.
    SetField(kAverage, amount > 0.0001f && !isIndex && volume > 0
                           ? Fmt(pf, static_cast<double>(amount) * unit / static_cast<double>(volume))
                           : std::string());
    SetField(kVolume, FormatAmount(isIndex ? static_cast<double>(volume) * 10000.0 : static_cast<double>(volume)));
    std::string change;
    // Guards the division and leaves the field empty until a start price is known. A start of 1000
    // and an end of 1050 with steps of 0.01 show as 0.50(5.00%).
    if (startPrice > 1) {
        const double diff = static_cast<double>(endPrice) - static_cast<double>(startPrice);
        char b[96];
        std::snprintf(b, sizeof b, decimals >= 3 ? "%.3f(%.2f%%)" : "%.2f(%.2f%%)", diff * unit,
                      diff * 100.0 / startPrice);
        change = b;
    }
    SetField(kChange, change);
    SetField(kAmplitude, low > 1 ? Fmt("%.2f", (static_cast<double>(high) - low) * 100.0 / low) : std::string());
    SetField(kPerTick, tickCount > 0 ? std::to_string(static_cast<long long>(volume / tickCount)) : std::string());
    SetField(kInner, FormatAmount(sellVolume));
    SetField(kOuter, FormatAmount(buyVolume));
    SetField(kTickCount, std::to_string(tickCount) + "个");
    auto big = [](float v, int c) { return std::string(FormatAmount(v)) + "[" + std::to_string(c) + "个]"; };
    SetField(kBig, big(bigVolume, bigCount));
    SetField(kBigBuy, big(bigBuyVolume, bigBuyCount));
    SetField(kBigSell, big(bigSellVolume, bigSellCount));
    if (!isIndex && volume > 0) {
        pie_->RemoveAllPieces();
        pie_->ShowWindow(SW_SHOW);
        const double V = volume;
        // Example in degrees: of a volume of 1000, big buys of 200 give 72 and big sells of 100
        // give 36. With 500 bought and 400 sold in all, the small orders give 108 on each side.
        const int a = static_cast<int>(bigBuyVolume * 360.0 / V);
        const int b = static_cast<int>(bigSellVolume * 360.0 / V);
        const int c = static_cast<int>((static_cast<double>(buyVolume) - bigBuyVolume) * 360.0 / V);
        const int dd = static_cast<int>((static_cast<double>(sellVolume) - bigSellVolume) * 360.0 / V);
        // The rest of the circle, 36 in that example, takes the neutral ticks and also what the
        // cuts to whole degrees lost, so the pieces fill 360.
        const int e = std::max(0, 360 - a - b - c - dd);
        const struct {
            const char* f;
            COLORREF colour;
            int deg;
        } pieces[5] = {{"主买大单:%2.0f%%", 0x0000C8, a},
                       {"主买小单:%2.0f%%", 0x000078, c},
                       {"主卖大单:%2.0f%%", 0x00BE00, b},
                       {"主卖小单:%2.0f%%", 0x006E00, dd},
                       {"不明成交:%2.0f%%", 0x000000, e}};
        // The label is worked back from the degrees: 72 / 3.6 = 20%. It can therefore differ
        // slightly from the exact share.
        for (const auto& p : pieces)
            pie_->AddPiece(p.colour, 0xFFFFFF, p.deg, Fmt(p.f, p.deg / 3.6));
        pie_->Invalidate();
    } else {
        pie_->ShowWindow(SW_HIDE);
    }
}

void RangeStatDlg::OnThresholdChange() {
    // Text that is no number reads as 0 and is refused like any small value. The field then shows
    // 5, while the stored threshold stays as it was.
    const int v = std::atoi(GetItemText(kThresholdEdit).c_str());
    if (v < 5) {
        ShowMessage(hwnd(), "门限值必须大于5!", MB_ICONSTOP);
        SetItemText(kThresholdEdit, "5");
        return;
    }
    if (v == Threshold(static_cast<int>(kindCode)))
        return;
    SetThreshold(static_cast<int>(kindCode), v);
    RecountBigOrders();
    UpdateStatistics();
}

// Rebuilds only what the threshold affects, from the ticks held. Prices, volumes and price levels
// keep their totals, and nothing is requested again.
void RangeStatDlg::RecountBigOrders() {
    bigCount = bigSellCount = bigBuyCount = 0;
    bigVolume = bigSellVolume = bigBuyVolume = 0;
    bigOrders.clear();
    bigOrderDates.clear();
    // The rows on screen belong to the old threshold, so the noted inserts no longer match them.
    listInStoredOrder_ = false;
    listInserts_.clear();
    const InstrumentRecord* r = Instrument();
    for (int d = startDay; d >= endDay; --d) {
        const Day& day = days[d];
        const std::int32_t dd = DayDate(d);
        for (const TickRecord& t : day.ticks) {
            if (!InRange(d, t.time) || !IsBig(t))
                continue;
            CountBig(static_cast<int>(GetRecordKindValue(r, &t)), t);
            bigOrders.push_back(t);
            bigOrderDates.push_back(dd);
        }
    }
    // Oldest first now (unless all fall on one minute): later inserts then search
    // from the start.
    bigOrdersNewestFirst_ = true;
    // Neighbouring pairs are enough to prove the order. It holds for no orders or a single one
    // too, so InsertBigOrder may use its halving search again.
    for (std::size_t k = 1; k < bigOrders.size() && bigOrdersNewestFirst_; ++k)
        bigOrdersNewestFirst_ = bigOrderDates[k - 1] > bigOrderDates[k] ||
                                (bigOrderDates[k - 1] == bigOrderDates[k] && bigOrders[k - 1].time >= bigOrders[k].time);
}

// ---- Opener ---------------------------------------------------------------------------------

void RunRangeStatDialog(const RangeStatRequest& r) {
    auto* dlg = new RangeStatDlg;
    // Set for as long as the dialog runs and cleared afterwards. DoModal returns only when it has
    // closed, which is why it can be deleted right here.
    g_pRangeStatDlg = dlg;
    dlg->SetRange(r);
    dlg->DoModal();
    delete dlg;
    g_pRangeStatDlg = nullptr;
}

void InstallRangeStatistics() {
    GetIntradayHooks().openRangeStat = RunRangeStatDialog;
    // The rows of the tick index are matched by running index, which comes from the instrument
    // store. They are therefore dropped with the other local caches and when the code table of
    // market 0 is written anew; other markets leave them alone.
    GetDataHooks().localCachesCleared = [] { ClearTickCacheIndex(); };
    GetDataHooks().codeTableWritten = [](int market) {
        if (market == 0)
            ClearTickCacheIndex();
    };
}
