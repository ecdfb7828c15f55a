#pragma once
// 分时区间统计: the trades of a range marked on the intraday chart, fetched tick
// by tick (newest first) and summed while they arrive; the big orders of the
// range (sortable, exportable) and the volume traded at each price. Whole past
// days go to a cache file so that the next opening asks the host nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "comm/reply_fields.h"
#include "core/session_clock.h"
#include "platform/bitmap.h"
#include "platform/dialog.h"

class ZST_UNIT;
class CPieChartCtrl;
class CPlainListCtrl;
struct InstrumentRecord;
struct RangeStatRequest;

// What the dialog reads of the chart that opened it. FromUnit fills it from an
// intraday unit; tests may fill it by hand.
struct RangeStatOwner {
    int firstOpen = 570;    // open of the first axis session (minute of day)
    int lastClose = 900;    // close of the last axis session
    int minutesPerDay = 240;
    TradingSessions sessions{{570, 690, 780, 900, 900, 900, 900, 900}};
    // Date of multi-day column c (0 the oldest shown day).
    std::function<int(int column)> dayDate;
    static RangeStatOwner FromUnit(const ZST_UNIT& unit);
};

// One price of the price-volume map.
struct PriceLevel {
    std::int32_t price = 0;
    std::int32_t volume = 0;
    std::int32_t buyVolume = 0;
    std::int32_t sellVolume = 0;
    std::uint16_t ticks = 0;
    std::uint16_t buyTicks = 0;
    std::uint16_t sellTicks = 0;
};

// A row of the tick-cache index. The instrument is kept by market and code as
// well as by running index, so that a block is never taken for another
// instrument once the code tables have changed.
struct TickCacheEntry {
    std::int32_t runningIndex = 0;
    std::int32_t date = 0;
    std::int32_t count = 0;
    std::int32_t offset = 0;
    std::uint8_t market = 0;
    char code[10] = {};
};
inline constexpr int kTickCacheRows = 1000;
struct TickCacheIndex {
    TickCacheEntry rows[kTickCacheRows];
    int next = 0;
};
extern TickCacheIndex g_TickCacheIndex;
void ClearTickCacheIndex();
// The cache file: home folder + "zst_cache\histicache.htc".
std::string TickCachePath();

// Height rule of a price-volume bar: 1 to 21 pixels, centred in its row.
void ClampBarHeight(plat::Rect* r);

namespace rangestat {
inline constexpr int kDialogId = 635;
inline constexpr UINT kThresholdEdit = 1890, kThresholdButton = 1891, kTab = 1855, kList = 1856;
inline constexpr UINT kPie = 572, kLine = 1858, kHint = 1211, kVolumeLabel = 1202;
inline constexpr UINT kStartTime = 1354, kEndTime = 1812, kMinutes = 1367, kStartPrice = 1356, kHigh = 1357,
                      kLow = 1358, kEndPrice = 1359, kAverage = 1815, kVolume = 1360, kPerTick = 1284,
                      kChange = 1362, kAmplitude = 1363, kInner = 1810, kOuter = 1811, kTickCount = 1366,
                      kBig = 1287, kBigBuy = 1288, kBigSell = 1289;
inline constexpr UINT kExportCommand = 34389;
inline constexpr int kRequestKind = 15;
inline constexpr int kTagHistory = 163, kTagToday = 164;
inline constexpr int kPageTicks = 1000;
inline constexpr int kMaxPages = 300;          // a host that never sends the empty page
inline constexpr int kMaxMainStart = 65535;    // the main host's 16-bit start field
inline constexpr int kDays = 11;
}  // namespace rangestat

class RangeStatDlg : public plat::Dialog {
public:
    RangeStatDlg();
    ~RangeStatDlg() override;

    // The range, set before DoModal.
    ZST_UNIT* ownerUnit = nullptr;
    RangeStatOwner owner;
    bool hasOwner = false;
    std::int16_t stockIndex = -1;
    std::uint32_t date = 0;
    std::uint8_t endDay = 0;
    std::uint16_t endMinute = 0;
    std::uint8_t startDay = 0;
    std::uint16_t startMinute = 0;
    std::uint32_t pastDays = 1;
    void SetRange(const RangeStatRequest& r);

    // State the tests read.
    struct Day {
        std::vector<TickRecord> ticks;
        int loaded = 0;
        std::uint32_t date = 0;
        int pages = 0;
        int capped = 0;   // stopped by the page cap: never cached
    };
    Day days[rangestat::kDays];
    std::uint16_t requestCounter = 0;
    std::uint8_t currentDay = 0;
    bool waiting = false;  // a request is outstanding

    std::int32_t tickCount = 0, bigCount = 0;
    float bigVolume = 0;
    std::int32_t bigSellCount = 0;
    float bigSellVolume = 0;
    std::int32_t bigBuyCount = 0;
    float bigBuyVolume = 0;
    std::int32_t high = 0, startPrice = 0, low = 0, endPrice = 0;
    float volume = 0, amount = 0, sellVolume = 0, buyVolume = 0;
    int isIndex = 0;
    std::uint32_t kindCode = 0;

    std::map<std::int32_t, PriceLevel> priceLevels;
    std::vector<TickRecord> bigOrders;
    std::vector<std::int32_t> bigOrderDates;
    int sortAscending = 1;
    int sortColumn = 4;
    plat::Rect listRect;

    // The threshold table shared by every opening (by kind code).
    static int Threshold(int kind);
    static void SetThreshold(int kind, int value);
    static int LastTab();

    int DayDate(int d) const;
    int MinuteCount() const;
    int CurrentTab() const;
    CPlainListCtrl* List() const;
    CPieChartCtrl* Pie() const { return pie_; }

    // Operations (public for the tests that drive them as the controls do).
    void RequestDayTicks(int d);
    void AccumulateCachedDay(int d);
    void UpdateStatistics();
    void RecountBigOrders();
    void OnThresholdChange();
    void OnTabChange();
    void FillBigOrderList();
    void OnColumnClick(int column);
    void OnListRightClick();
    void ExportBigOrders();
    int AddPriceLevels(const TickRecord* batch, int first, int last);
    void DrawPriceVolume(plat::Dc& dc);
    int AppendTickCache(int d);
    static int ReadTickCache(const InstrumentRecord* r, int date, TickRecord* buffer, int maximum);
    // What a reply of this connection does (UM_REPLY_ARRIVED).
    void OnReplyArrived(int connection);
    // The decoded batch of the current day (its first n records; n = 0: the day
    // is complete): figures, the day's array, the next request.
    void TakeBatch(std::vector<TickRecord>& batch, int n);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    plat::Brush* OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnPaint() override;

private:
    const InstrumentRecord* Instrument() const;
    bool InRange(int d, int minute) const;
    void Accumulate(int d, const TickRecord& t);
    void SelectRun(int d, const TickRecord* ticks, int n, int* first, int* last) const;
    void AccumulateRun(int d, const TickRecord* ticks, int n);
    int ClampMinute(int minute) const;
    void ShowTab(int tab);
    void SetField(UINT id, const std::string& text);
    bool IsBig(const TickRecord& t) const;
    void CountBig(int flag, const TickRecord& t);
    void InsertBigOrder(std::int32_t dayDate, const TickRecord& t);
    void SetBigOrderRow(int row, const TickRecord& t, std::int32_t dayDate);
    void SyncBigOrderList();

    // bigOrders runs newest first (no recount since it was last empty), so that
    // the place of a new one is found by halving.
    bool bigOrdersNewestFirst_ = true;
    // The list shows bigOrders as they were at its last fill, and the inserts
    // since then are in listInserts_ (in the order made); false once the rows
    // were sorted or the orders recounted.
    struct ListInsert {
        std::size_t at;
        TickRecord tick;
        std::int32_t dayDate;
    };
    bool listInStoredOrder_ = false;
    std::vector<ListInsert> listInserts_;

    CPieChartCtrl* pie_ = nullptr;
    CPlainListCtrl* list_ = nullptr;
    plat::ImageList icons_;
};

// Set while a range dialog runs.
extern RangeStatDlg* g_pRangeStatDlg;

// The opener: runs the dialog modally for a range of the chart.
void RunRangeStatDialog(const RangeStatRequest& r);
// Registers the opener and the cache-index hooks (intraday installer).
void InstallRangeStatistics();
