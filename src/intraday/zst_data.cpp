// Data of the intraday chart: what it asks the hosts for (today, a past date,
// the lower-pane kinds), how each reply is decoded into the unit's arrays by
// its reply kind, how gaps are filled, how the newest minute follows the quote
// between replies, and the records handed to the indicator panes. The
// overlays and the past days of multi-day mode are in zst_overlays.cpp, the
// value scales in zst_scales.cpp.
#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "core/chart_settings.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/stock_minute_index.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "libs/calc/calc_records.h"
#include "units/base/unit_messages.h"

namespace {

// Reply kinds (the low byte of the reply tag).
constexpr int kKindMinutes = 0;
// Kinds from here to 12 are unit styles as well: SendStyleRequest puts the style into the tag, and
// LoadData passes this constant as a style, so it must stay equal to zststyle::kSeries.
constexpr int kKindSeries = 2;
constexpr int kKindOverlayToday = 30;    // 30..32
constexpr int kKindOverlayPast = 35;     // 35..37
constexpr int kKindOverlayExt = 40;      // 40..42
// The kind is this base plus the slot in dayBuffers, so a reply of kind 52 belongs to slot 2. The
// overlay kinds have three slots each.
constexpr int kKindPastDay = 50;         // 50..59

constexpr std::uint32_t kDamagedIndexVolume = 2100000000u;
constexpr float kPresent = 0.0001f;

// The lower-pane request of a style; 0 for none.
int StyleRequestCode(int style, bool index) {
    // Some styles share one request. OnReply maps the kinds back to these codes on its own, so a
    // change here has to be repeated there.
    switch (style) {
    case zststyle::kSeries: return index ? 1308 : 0;
    case zststyle::kForce: return 1307;
    case zststyle::kAuction: return 1385;
    case 5: case 6: return 1391;
    case 7: return 1393;
    case 8: case 9: return 1392;
    case 10: return 1380;
    case 11: case 12: return 1381;
    default: return 0;
    }
}

float F32At(const void* record, std::size_t at) {
    float v;
    // Copied byte by byte because the offsets used, such as 2, 10 and 146, are not aligned for a
    // float.
    std::memcpy(&v, static_cast<const std::uint8_t*>(record) + at, sizeof v);
    return v;
}

// Order statistics: a minute without statistics (its f32 at `at` not above
// 0.0001) repeats the minute before it.
void RepeatEmptyStatMinutes(OrderStatRecord* rows, int count, std::size_t at) {
    // Goes forward, so a run of empty minutes takes on the last filled one: 5, 0, 0 becomes 5, 5,
    // 5. Minute 0 has nothing before it and stays as it came.
    for (int i = 1; i < count; ++i)
        if (F32At(&rows[i], at) < kPresent)
            std::memcpy(static_cast<void*>(&rows[i]), &rows[i - 1], sizeof(OrderStatRecord));
}

std::uint32_t QuoteU32(const QuoteRecord& q, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&q) + at, sizeof v);
    return v;
}

}  // namespace

// ---- Requests ---------------------------------------------------------------------

bool ZST_UNIT::BeginRequest(int kind, bool extendedHost) {
    // Callers rely on this test: LoadData uses its buffer pointer unchecked once BeginRequest has
    // returned true.
    if (!g_pRequestBuffer)
        return false;
    if (extendedHost ? !g_ExtHostOnline.load() : !g_MainHostOnline)
        return false;
    SendToView(UM_ALLOC_REQUEST_ID, 0, 0);
    // The tag is a single global, so this must come directly before the request it belongs to; the
    // next call overwrites it. It carries the unit and the kind, which is how OnReply knows what
    // to decode.
    g_RequestTag = MakeReplyTag(unitNo, kind);
    return true;
}

std::uint32_t ZST_UNIT::ExtQuoteDate() const {
    // 0 stands for "no date". For an extended instrument the result is only as fresh as
    // data.quote2, so the quote has to be read first.
    if (!isExtended)
        return 0;
    std::uint32_t d;
    std::memcpy(&d, data.quote2.bytes + kExtQuoteDateOffset, sizeof d);
    return d;
}

void ZST_UNIT::SendStyleRequest(int style) {
    if (isExtended || !stockRecord || !g_pRequestBuffer)
        return;
    const int code = StyleRequestCode(style, isIndex != 0);
    if (code == 0)
        return;
    g_RequestTag = MakeReplyTag(unitNo, style);
    // The auction records are not one per minute, so this request states its own range, up to the
    // capacity of data.auction.
    if (code == 1385)
        g_pRequestBuffer->ReqIntradayStats(code, stockRecord, 0, kMaxAuctionRecords);
    else
        g_pRequestBuffer->ReqIntradayStats(code, stockRecord);
}

std::int16_t ZST_UNIT::GetMinuteCount() {
    if (!isExtended)
        return static_cast<std::int16_t>(GetCurrentMinuteIndex(&sessions));
    // Stored as a side effect, which is why the method is not const. The extended count depends on
    // data.quote2, so callers read the quote before asking.
    data.extQuoteBeforeDay = IsBeforeTradingDay(&data.quote2);
    return static_cast<std::int16_t>(GetExtMinuteIndex(extTimeRecord, data.extQuoteBeforeDay));
}

bool ZST_UNIT::ShowsFundValue() const {
    // Decides what the last field of a minute means: the fund value if true, open interest for
    // futures.
    return stockRecord && !isExtended && (isETF || isSzFundCode || isShFundCode);
}

// ---- Loading ------------------------------------------------------------------------

void ZST_UNIT::ShareIndexVolumes(MinuteRecord* records, int count) const {
    // An index's replies count shares; the chart shows lots. A volume past 2.1
    // billion is a damaged one and repeats the minute before.
    if (!isIndex)
        return;
    count = std::clamp(count, 0, kMaxMinuteRecords);
    // A loop of its own, ahead of the division: the minute copied from is then still in shares. In
    // one loop a damaged minute would take a value already divided and divide it again.
    for (int i = 0; i < count; ++i)
        if (records[i].volume > kDamagedIndexVolume)
            records[i].volume = i > 0 ? records[i - 1].volume : 0;
    // Divides in place, so it must run once per decoded array. 12345 shares become 123 lots; the
    // rest is dropped.
    for (int i = 0; i < count; ++i)
        records[i].volume /= 100;
}

void ZST_UNIT::PostProcessToday(int count) {
    StockDataManager* store = g_pStockDataManager;
    QuoteRecord& q = data.quote;
    const int n = std::clamp(count, 0, kMaxMinuteRecords);
    // The times come from the session table, by position, and replace whatever the decoder wrote.
    for (int i = 0; i < n; ++i)
        data.minutes[i].minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &sessions));
    if (q.prevClose < kPresent)
        q.prevClose = q.open;
    UpdateAxisCentre();
    // Leaves after the axis centre is set, so a day without minutes still has an axis.
    if (n < 1)
        return;
    MinuteRecord& first = data.minutes[0];
    if (first.price < kPresent) {
        // A day that opened late: the first minute stands at the previous close.
        const std::uint16_t minute = first.minute;
        // The whole record is reset, not just the price, so the minute is saved and put back.
        first = MinuteRecord{};
        first.minute = minute;
        first.price = first.average = q.prevClose;
    }
    if (first.average < kPresent)
        first.average = q.prevClose;
    if (data.localAverage && g_ZsShowAverage)
        CalcLocalAverage();
    const bool futures = IsFutures();
    const bool value = ShowsFundValue();
    // The first minute's open interest comes from the extra quote, then from the main one. Once it
    // is there, the loop below can carry it forward.
    if (futures && OpenInterest(first) < 1) {
        std::uint32_t oi;
        std::memcpy(&oi, data.quote2.bytes + 12, sizeof oi);
        if (oi < 1)
            oi = QuoteU32(q, 56);
        SetOpenInterest(first, oi);
    }
    if (value && Iopv(first) < kPresent) {
        float v = F32At(&q, 146) * 0.01f;
        // A Shanghai ETF's value is the price of an instrument of its own.
        const char* iopvCode = v < kPresent ? GetEtfIopvCode(stockRecord) : nullptr;
        QuoteRecord iq{};
        if (iopvCode && store && store->GetCurrentQuoteByCode(&iq, iopvCode, 1))
            v = iq.last;
        // The last resort, so that the following minutes have a value to repeat.
        if (v < kPresent)
            v = q.prevClose;
        SetIopv(first, v);
    }
    // Starts at 1 and relies on minute 0 having been completed above. Going forward, a gap of
    // several minutes repeats the last real one. The volume is left alone: a minute without trades
    // keeps its 0.
    for (int i = 1; i < n; ++i) {
        MinuteRecord& r = data.minutes[i];
        const MinuteRecord& before = data.minutes[i - 1];
        if (r.price < kPresent) {
            r.price = before.price;
            r.average = before.average;
        }
        if (r.average < kPresent)
            r.average = before.average;
        if (futures && OpenInterest(r) < 1)
            SetOpenInterest(r, OpenInterest(before));
        if (value && Iopv(r) < kPresent)
            SetIopv(r, Iopv(before));
    }
}

// Runs in two roles. With decode false it clears the data and asks the hosts, or reads the local
// cache; with decode true it is called again from OnReply to decode the minutes that came.
// fullRequest matters only in the first role: false rebuilds without sending the requests for
// today. Both roles then pass through the same steps, from the index volumes to the scales.
void ZST_UNIT::LoadData(bool decode, bool fullRequest) {
    StockDataManager* store = g_pStockDataManager;
    if (!stockRecord || !store)
        return;
    RequestBuffer* rb = g_pRequestBuffer;
    // 1. Everything of the last load goes.
    data.quote = QuoteRecord{};
    data.quote2 = ExtQuoteExtra{};
    std::memset(static_cast<void*>(data.minutes), 0, sizeof data.minutes);
    std::memset(data.series, 0, sizeof data.series);
    std::memset(static_cast<void*>(data.orderBook), 0, sizeof data.orderBook);
    std::memset(static_cast<void*>(data.orderStats), 0, sizeof data.orderStats);
    std::memset(static_cast<void*>(data.auction), 0, sizeof data.auction);
    data.seriesCount = data.orderBookCount = data.orderStatCount = data.auctionCount = 0;
    data.seriesReceived = 0;
    {
        // A quote of its own: data.quote has just been cleared and is filled only later, and not
        // from here for a past date.
        QuoteRecord now{};
        store->GetCurrentQuote(stockRecord, &now);
        trading.gridOrderPrice = now.last < kPresent ? now.prevClose : now.last;
    }
    // 2.
    if (!decode) {
        // Only when asking anew. Past days arrive in replies of their own, and decoding today's
        // minutes must not wipe those already here.
        std::fill(std::begin(overlays.dayPrevClose), std::end(overlays.dayPrevClose), 0.0f);
        if (overlays.dayBuffers[0])
            for (auto& b : overlays.dayBuffers)
                if (b) std::memset(static_cast<void*>(b.get()), 0, sizeof(MinuteRecord) * kMaxMinuteRecords);
    }
    // 3.
    UpdateOverlays();
    // 4. Multi-day: the history-day dialog's pair for a past date.
    const int past = historyDate != 0 ? g_MultiDayPastHist : g_MultiDayPast;
    const int on = historyDate != 0 ? g_MultiDayOnHist : g_MultiDayOn;
    overlays.pastDays = std::clamp(past, 1, kMaxPastDays);
    // Past days are offered only up to the kCompact style; beyond that the option is ignored for
    // this chart.
    overlays.multiDayOn = on && unitStyle <= zststyle::kCompact ? 1 : 0;
    if (overlays.multiDayOn) {
        data.wholeDay = 1;
        if (unitStyle == zststyle::kAuction) {
            unitStyle = zststyle::kVolume;  // no call-auction strip beside past days
            SyncSwitchBarSelection();
        }
    }
    // 5.
    layout.seriesMax = layout.seriesMin = 0;
    data.recordCount = 0;
    // Settled before the loading steps, because both the series request and PostProcessToday
    // depend on it.
    data.localAverage = isIndex && HasNoHostAverage(stockRecord) ? 1 : 0;

    bool loaded = false;
    int cnt = 0;
    if (historyDate == 0) {
        // 6. Today.
        store->GetCurrentQuote(stockRecord, &data.quote, nullptr, &data.quote2);
        // Counted after the quote is read, since an extended instrument's count is taken from it.
        cnt = std::clamp<int>(GetMinuteCount(), 0, kMaxMinuteRecords);
        const std::uint32_t extDate = ExtQuoteDate();
        const int dayDate = isExtended && extDate > 0 ? static_cast<int>(extDate) : g_DataDate;
        // These have no host to ask, so they read the local cache even when the program is online.
        const bool local = isLocalIndex || isExternStock || isDelisted;
        if (!decode && IsHostOnline() && !local) {
            if (fullRequest) {
                // The kind is set for the minutes first; each later request calls BeginRequest
                // again for a tag of its own.
                if (BeginRequest(kKindMinutes, isExtended != 0)) {
                    int count = cnt;
                    if (isExtended)
                        rb->ExtReqTodayMinutes(stockRecord, &count, data.minutes, &sessions,
                                               static_cast<int>(extDate));
                    else
                        rb->ReqMinuteData(stockRecord, &count, data.minutes, &sessions);
                    if (count > 0) {
                        // Answered from the intraday cache: nothing was sent.
                        data.recordCount = std::min(count, kMaxMinuteRecords);
                        // No kKindMinutes reply will follow to set this, and OnDataArrived ignores
                        // quotes until it is set.
                        data.dataReady = 1;
                        loaded = true;
                    }
                }
                if (!isExtended) {
                    // The series is also requested for an index with a local average, whatever its
                    // style.
                    if ((data.localAverage || (isIndex && unitStyle == zststyle::kSeries)) &&
                        BeginRequest(kKindSeries, false))
                        SendStyleRequest(kKindSeries);
                    if (unitStyle > zststyle::kSeries && StyleRequestCode(unitStyle, isIndex != 0) != 0 &&
                        BeginRequest(unitStyle, false))
                        SendStyleRequest(unitStyle);
                }
                RequestOverlays();
                RequestDays(dayDate);
                RequestMines();
                RereadDiary();
                LoadTradeMarks();
            }
        } else if (!decode) {
            // Offline, or an instrument no host serves: the local intraday cache.
            if (ReadIntradayCache(stockRecord, data.minutes, sizeof data.minutes, 0, nullptr, extDate)) {
                // The count follows the clock, not the cache; minutes the cache lacks are zero and
                // are filled in by PostProcessToday.
                data.recordCount = cnt;
                loaded = true;
                LoadOverlaysFromCache();
                LoadDaysFromCache(dayDate);
            }
            RereadDiary();
            LoadTradeMarks();
        } else {
            if (isExtended)
                DecodeExtTodayMinutes(stockRecord, data.minutes, &sessions, cnt, static_cast<int>(extDate),
                                      kMaxMinuteRecords);
            else
                DecodeMinuteData(stockRecord, data.minutes);
            data.recordCount = cnt;
            loaded = true;
        }
        // True for cached and decoded minutes. After a request that still waits for its reply the
        // arrays stay empty.
        if (loaded)
            PostProcessToday(data.recordCount);
    } else {
        // 7. A past date: a whole day.
        cnt = std::clamp(sessionMinutes, 0, kMaxMinuteRecords);
        if (!decode) {
            if (fullRequest && IsHostOnline() && BeginRequest(kKindMinutes, isExtended != 0)) {
                if (isExtended)
                    rb->ExtReqMinuteData(stockRecord, historyDate);
                else
                    rb->ReqHisMinuteData(stockRecord, historyDate);
            }
            RequestHistoryOverlay();
            RequestDays(static_cast<int>(historyDate));
        } else {
            data.recordCount = cnt;
            std::uint32_t dayValue = 0;
            if (isExtended)
                DecodeExtMinuteData(stockRecord, data.minutes, &dayValue, static_cast<int>(historyDate), &sessions,
                                    cnt, kMaxMinuteRecords);
            else
                DecodeHisMinuteData(stockRecord, data.minutes, &dayValue, static_cast<int>(historyDate));
            // The day value is the previous close's f32 bits.
            std::memcpy(&data.quote.prevClose, &dayValue, sizeof dayValue);
            // Set directly, because a past date does not go through PostProcessToday, which does
            // this for today.
            layout.axisCentre = data.quote.prevClose;
            loaded = true;
        }
    }
    // 8.
    if (loaded)
        ShareIndexVolumes(data.minutes, data.recordCount);
    // 9.
    data.completedVolume = 0;
    // -1 marks that no minute is being followed; it stays so for a past date.
    data.lastMinuteIndex = -1;
    data.lastRefreshTime = -1;
    // 10.
    const int n = data.recordCount;
    // Runs before the completed volume is summed: with that still 0, AppendLiveMinute adds up the
    // earlier minutes itself.
    if (historyDate == 0 && n > 0 && data.quote.last > kPresent)
        AppendLiveMinute();
    // 11. A past date stays as it came: no minute to follow.
    if (loaded && historyDate == 0) {
        double completed = 0;
        // Stops before the newest minute, whose volume still grows: of 100, 200 and 50 only 300 is
        // complete.
        for (int i = 0; i + 1 < n; ++i)
            completed += data.minutes[i].volume;
        data.completedVolume = completed;
        data.lastMinuteIndex = GetMinuteCount();
    }
    // 12. The volume ratio (量比).
    data.shownCount = n;
    const std::int32_t base = GetMinuteVolumeBase(stockRecord);
    if (!data.pairMode && !isIndex && base > 0) {
        // The mean volume per minute so far against the base. Volumes 100, 200 and 300 with base
        // 100 give 1, 1.5 and 2.
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            sum += data.minutes[i].volume;
            data.series[i] = static_cast<float>(sum / (i + 1) / base);
        }
    }
    // 13.
    if (unitStyle == zststyle::kIndicator || overlays.mainIndicatorShown)
        FeedPanes();
    // After FeedPanes, as everywhere in this unit, and run even if nothing was loaded.
    ComputeScales();
}

int ZST_UNIT::OnRequestData(UINT wParam, int) {
    // Quotes are ignored by OnDataArrived from here until the minutes arrive or the cache answers.
    data.dataReady = 0;
    LayoutSwitchBar();
    // A wParam other than 0 rebuilds the chart from the quote without asking the hosts for today's
    // minutes.
    LoadData(false, wParam == 0);
    if (unitStyle == zststyle::kIndicator || overlays.mainIndicatorShown)
        FeedPanes();
    ComputeScales();
    return 1;  // no repaint: the sender paints
}

// ---- The newest minute ---------------------------------------------------------------

void ZST_UNIT::AppendLiveMinute() {
    const int n = data.recordCount;
    // Works on the last record only, so the caller sets recordCount and reads the quote
    // beforehand.
    if (n < 1 || n > kMaxMinuteRecords || !stockRecord)
        return;
    QuoteRecord& q = data.quote;
    MinuteRecord& r = data.minutes[n - 1];
    const MinuteRecord* before = n > 1 ? &data.minutes[n - 2] : nullptr;
    // 1, 2.
    r.minute = static_cast<std::uint16_t>(MinuteIndexToTime(n - 1, 1, &sessions));
    if (q.last < kPresent)
        q.last = before ? +before->price : +q.prevClose;
    r.price = q.last;
    // 3.
    UpdateOverlaysLive();
    // 4. The last field.
    if (IsFutures()) {
        std::uint32_t oi = QuoteU32(q, 56);
        // An empty value repeats the minute before; for the first minute there is none and the 0
        // stays.
        if (before && oi < 1)
            oi = OpenInterest(*before);
        SetOpenInterest(r, oi);
    } else if (ShowsFundValue()) {
        const float v = F32At(&q, 146);
        if (v > kPresent)
            SetIopv(r, v);
        else if (before)
            SetIopv(r, Iopv(*before));
    } else {
        // The field is unused for other instruments and is cleared so that nothing old is read
        // from it.
        r.m22 = 0;
    }
    // 5. Buy and sell force: an index's advancing and declining counts.
    if (isIndex) {
        // For an index the quote keeps two 16-bit counts at the start of the bid and ask volumes,
        // so those bytes are read as such instead of being summed.
        std::uint16_t up, down;
        std::memcpy(&up, reinterpret_cast<const std::uint8_t*>(&q) + offsetof(QuoteRecord, bidVol), sizeof up);
        std::memcpy(&down, reinterpret_cast<const std::uint8_t*>(&q) + offsetof(QuoteRecord, askVol), sizeof down);
        SetBuyForce(r, up);
        SetSellForce(r, down);
    } else {
        std::uint32_t bid = 0, ask = 0;
        // For other instruments the force is the sum of the five quoted levels on each side.
        for (int k = 0; k < 5; ++k) {
            bid += q.bidVol[k];
            ask += q.askVol[k];
        }
        SetBuyForce(r, bid);
        SetSellForce(r, ask);
    }
    // 6, 7. The average.
    if (!isExtended) {
        float avg = CalcAveragePrice(stockRecord, &q, nullptr);
        if (isIndex) {
            // Scales the average to the index's level: an average of 1010 with f28 at 1000 and a
            // previous close of 3000 becomes 3030. A ratio of 0 leaves it unscaled.
            const float ratio = q.f28;
            if (ratio > 0)
                avg = static_cast<float>(static_cast<double>(avg) * q.prevClose / ratio);
            // A result near zero is no average; the previous minute's is kept so the line does not
            // drop.
            if (avg < 0.1f && before)
                avg = before->average;
        }
        r.average = avg;
        // Rewrites the average of the whole day, including the one just stored.
        if (data.localAverage && g_ZsShowAverage)
            CalcLocalAverage();
    } else if (g_ExtHostVersion > 2.179f) {
        // Newer extended hosts send the average in the extra quote; for older ones it is computed
        // below from the minutes.
        r.average = F32At(data.quote2.bytes, 0);
    } else {
        double s = 0, v = 0;
        for (int i = 0; i < n; ++i) {
            s += static_cast<double>(data.minutes[i].price) * data.minutes[i].volume;
            v += data.minutes[i].volume;
        }
        // Volume-weighted price of the day; 0 as long as nothing has traded.
        r.average = v > 0.0001 ? static_cast<float>(s / v) : 0.0f;
    }
    // 8. The minute's volume: the day's so far less the completed minutes.
    double completed = data.completedVolume;
    // Used when the sum of the completed minutes is not known yet. The newest minute is left out.
    if (!(completed > 0.0001)) {
        completed = 0;
        for (int i = 0; i + 1 < n; ++i)
            completed += data.minutes[i].volume;
    }
    // An index is measured by its amount, in units of 10000, other instruments by their volume.
    const double total = isIndex ? q.amount * 0.0001 : static_cast<double>(GetQuoteVolume(isExtended, &q));
    // A day total of 1000 with 940 completed leaves 60. The lower limit matters because a negative
    // difference must not be cast to unsigned.
    r.volume = static_cast<std::uint32_t>(std::max(0.0, total - completed));
    // 9. The series of the newest minute.
    if (!data.pairMode) {
        const std::int32_t base = GetMinuteVolumeBase(stockRecord);
        if (!isIndex && base > 0) {
            // The same ratio as in LoadData, from the day's total: 600 over 3 minutes with base
            // 100 gives 2.
            data.series[n - 1] = static_cast<float>(static_cast<double>(GetQuoteVolume(isExtended, &q)) / n / base);
        } else if (isIndex && data.seriesReceived) {
            // Waits for the series reply; otherwise one live value would stand alone behind an
            // empty series.
            data.series[n - 1] = q.f52;
            data.seriesCount = static_cast<std::uint16_t>(n);
        }
    }
}

void ZST_UNIT::CalcLocalAverage() {
    const int n = std::clamp(data.recordCount, 0, kMaxMinuteRecords);
    // Running sums, so minute i gets the average up to itself. Equal volumes at 10 and 11 give 10
    // and then 10.5. Before the first trade the previous close stands in.
    double s = 0, v = 0;
    for (int i = 0; i < n; ++i) {
        MinuteRecord& r = data.minutes[i];
        s += static_cast<double>(r.volume) * r.price;
        v += r.volume;
        r.average = v > 0.0001 ? static_cast<float>(s / v) : data.quote.prevClose;
    }
}

// ---- Indicator input -----------------------------------------------------------------------

void ZST_UNIT::BuildIndicatorInput() {
    if (!indicatorInput)
        return;
    // The whole buffer is cleared, so no records of a longer earlier input remain behind the new
    // ones.
    std::memset(indicatorInput.get(), 0, static_cast<std::size_t>(kIndicatorInputRecords) * kIndicatorInputRecordSize);
    int count = 0;
    // An index's volume counts as its amount, so does an "FH" instrument's.
    const bool volumeIsAmount = isIndex || isFHMarket;
    // Turns lots into single units for the volume; extended instruments already count them.
    const float unit = isExtended || !stockRecord ? 1.0f : stockRecord->lotSize;
    auto put = [&](const MinuteRecord& m, int date) {
        // Records beyond the buffer's capacity are dropped.
        if (count >= kIndicatorInputRecords)
            return;
        calc::CalcBarRecord b{};
        // The date is a decimal yyyymmdd number: 20240315 splits into 2024, 3 and 15. The minute
        // is one of the day: 571 becomes 9:31.
        b.year = static_cast<std::uint16_t>(date / 10000);
        b.month = static_cast<std::uint8_t>(date / 100 % 100);
        b.day = static_cast<std::uint8_t>(date % 100);
        b.hour = static_cast<std::uint8_t>(m.minute / 60);
        b.minute = static_cast<std::uint8_t>(m.minute % 60);
        // A minute has a single price, so the four prices of the bar are the same.
        b.open = b.high = b.low = b.close = m.price;
        b.amount = volumeIsAmount ? static_cast<float>(m.volume) : m.price * static_cast<float>(m.volume);
        b.volume = static_cast<float>(m.volume) * unit;
        // Records are placed at a fixed stride in a byte buffer, hence the copy instead of an
        // assignment.
        std::memcpy(indicatorInput.get() + static_cast<std::size_t>(count) * kIndicatorInputRecordSize, &b, sizeof b);
        ++count;
    };
    // Past days go in before the chart's own day, in slot order, so the engine gets one continuous
    // run.
    if (overlays.multiDayOn) {
        const int days = std::clamp(overlays.pastDays, 1, kMaxPastDays);
        const int perDay = std::clamp(sessionMinutes, 0, kMaxMinuteRecords);
        for (int d = 0; d < days; ++d)
            if (const MinuteRecord* day = overlays.dayBuffers[d].get())
                for (int i = 0; i < perDay; ++i)
                    put(day[i], overlays.dayDates[d]);
    }
    const int n = std::clamp(data.recordCount, 0, kMaxMinuteRecords);
    for (int i = 0; i < n; ++i)
        put(data.minutes[i], historyDate != 0 ? static_cast<int>(historyDate) : g_TodayDate);
    // Set last, when the records it counts are in place.
    indicatorInputCount = count;
}

// ---- Replies and refresh -------------------------------------------------------------------

void ZST_UNIT::FinishPastDay(int slot) {
    MinuteRecord* day = overlays.dayBuffers[slot].get();
    if (!day)
        return;
    // A past day is complete, so its count is the session length, as far as a buffer holds it.
    const int n = std::clamp(sessionMinutes, 0, kMaxMinuteRecords);
    overlays.dayCounts[slot] = n;
    // Belongs after the decode of this slot and must run once for it, as the volumes are divided
    // in place.
    ShareIndexVolumes(day, n);
    for (int i = 1; i < n; ++i)
        if (day[i].average < kPresent)
            day[i].average = day[i - 1].average;
}

int ZST_UNIT::OnReply(UINT kindParam) {
    const int kind = static_cast<int>(kindParam);
    // Replies of the lower pane are decoded up to the minutes the chart holds.
    const int records = std::clamp(data.recordCount, 0, kMaxMinuteRecords);
    switch (kind) {
    case kKindMinutes:
        // Set before the load, which does not touch it in this role; from now on OnDataArrived
        // follows the quote.
        data.dataReady = 1;
        LoadData(true, true);
        break;
    case kKindSeries: {
        if (!isIndex)
            return 1;
        data.seriesCount = static_cast<std::uint16_t>(records);
        const int n = DecodeIntradayStats(1308, stockRecord, data.series, records);
        data.seriesCount = static_cast<std::uint16_t>(std::clamp(n, 0, records));
        // Allows AppendLiveMinute to extend the series from the quote.
        data.seriesReceived = 1;
        break;
    }
    case 3:
        // Written into the minute records themselves, so there is no array or count of its own.
        DecodeIntradayStats(1307, stockRecord, data.minutes, records);
        break;
    case 4: {
        const int n = DecodeIntradayStats(1385, stockRecord, data.auction, kMaxAuctionRecords);
        data.auctionCount = static_cast<std::uint16_t>(std::clamp(n, 0, kMaxAuctionRecords));
        break;
    }
    case 5: case 6: case 7: case 8: case 9: {
        const int code = kind == 7 ? 1393 : kind >= 8 ? 1392 : 1391;
        const int n = std::clamp(DecodeIntradayStats(code, stockRecord, data.orderStats, records), 0, records);
        data.orderStatCount = static_cast<std::uint16_t>(n);
        // The two record layouts keep their test value at different offsets, 10 and 2. Kinds 8 and
        // 9 are shown as they came.
        if (kind <= 6)
            RepeatEmptyStatMinutes(data.orderStats, n, 10);
        else if (kind == 7)
            RepeatEmptyStatMinutes(data.orderStats, n, 2);
        if (kind <= 7)
            layerC.SetData(data.orderStats, n);
        else
            layerB.SetData(data.orderStats, n);
        break;
    }
    case 10: case 11: case 12: {
        const int code = kind == 10 ? 1380 : 1381;
        const int n = std::clamp(DecodeIntradayStats(code, stockRecord, data.orderBook, records), 0, records);
        data.orderBookCount = static_cast<std::uint16_t>(n);
        if (kind == 10)
            layerD.SetData(data.orderBook, n);
        else
            layerA.SetData(data.orderBook, n);
        break;
    }
    default:
        if ((kind >= kKindOverlayToday && kind < kKindOverlayToday + 3) ||
            (kind >= kKindOverlayPast && kind < kKindOverlayPast + 3) ||
            (kind >= kKindOverlayExt && kind < kKindOverlayExt + 3)) {
            DecodeOverlayReply(kind);
            break;
        }
        if (kind >= kKindPastDay && kind < kKindPastDay + kMaxChartDays) {
            const int slot = kind - kKindPastDay;
            MinuteRecord* day = overlays.dayBuffers[slot].get();
            // A reply can come after the buffers are gone or before they exist; it is then dropped
            // without a repaint.
            if (!overlays.dayBuffers[0] || !day)
                return 1;  // no multi-day buffers yet
            std::uint32_t value = 0;
            // The slot's date has to be the one the request was made with, since it is passed to
            // the decoder.
            const int date = overlays.dayDates[slot];
            if (isExtended)
                DecodeExtMinuteData(stockRecord, day, &value, date, &sessions, sessionMinutes, kMaxMinuteRecords);
            else
                DecodeHisMinuteData(stockRecord, day, &value, date);
            // The decoder returns the previous close as the bits of a float, so they are copied,
            // not converted.
            std::memcpy(&overlays.dayPrevClose[slot], &value, sizeof value);
            FinishPastDay(slot);
            FeedPanes();
            break;
        }
        // Leaves before the scales and the repaint, because nothing has changed.
        return 1;  // not a kind of this chart
    }
    ComputeScales();
    if (kind >= kKindSeries && kind <= zststyle::kCancelSum)
        ComputeScales();
    Repaint();
    return 1;
}

int ZST_UNIT::OnDataArrived() {
    // A past date does not follow the quote, and before the minutes are here there is nothing to
    // extend.
    if (historyDate != 0 || !data.dataReady || !stockRecord || !g_pStockDataManager)
        return 1;
    StockDataManager& store = *g_pStockDataManager;
    // First, because the minute count of an extended instrument comes from this quote.
    store.GetCurrentQuote(stockRecord, &data.quote, nullptr, &data.quote2);
    const int before = std::clamp(data.recordCount, 0, kMaxMinuteRecords);
    const int n = std::clamp<int>(GetMinuteCount(), 0, kMaxMinuteRecords);
    // Minutes the chart did not see (the refresh came late) repeat the last one.
    for (int i = std::max(before, 1); i < n - 1; ++i) {
        // With 100 minutes held and 104 now due, this fills 100 to 102; the last, 103, is left to
        // AppendLiveMinute. The volume of a filled minute is 0.
        MinuteRecord& r = data.minutes[i];
        r = MinuteRecord{};
        r.minute = static_cast<std::uint16_t>(MinuteIndexToTime(i, 1, &sessions));
        r.price = data.minutes[i - 1].price;
        r.average = data.minutes[i - 1].average;
        r.m22 = data.minutes[i - 1].m22;
    }
    // Has to be raised before AppendLiveMinute, which writes to the record at recordCount - 1.
    data.recordCount = n;
    if (data.quote.prevClose < kPresent)
        data.quote.prevClose = data.quote.open;
    UpdateAxisCentre();
    for (int k = 0; k < overlays.count && k < 3; ++k) {
        if (!overlays.stocks[k])
            continue;
        // Overlay quotes are refreshed ahead of AppendLiveMinute, which updates the overlays'
        // newest minute.
        store.GetCurrentQuote(overlays.stocks[k], &overlays.quotes[k]);
        if (overlays.quotes[k].prevClose < kPresent)
            overlays.quotes[k].prevClose = overlays.quotes[k].open;
    }
    AppendLiveMinute();
    // During a replay the arrays are kept up to date, but shownCount and the picture stay at the
    // replayed minute.
    if (data.replayOn)
        return 1;
    data.shownCount = data.recordCount;
    FeedPanes();
    ComputeScales();
    Repaint();
    return 1;
}

int ZST_UNIT::OnQuoteChanged(UINT runningIndex) {
    // Only the low 16 bits carry the index, and they are signed: 0xFFFF becomes -1.
    const int index = static_cast<std::int16_t>(runningIndex & 0xFFFF);
    // Any quote may move an underlying or an overlay.
    if (index == stockIndex || isType12Or1 || overlays.count > 0)
        ProcessMsg(UNIT_QUOTE_CHANGED, 0, 0);
    return 1;
}
