// Data of the flash chart: the paged trade requests of today, of a history date
// and of up to ten past days, their replies, the trades synthesized from quote
// changes and the series of points the painter draws.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "core/bar_files.h"
#include "core/bar_records.h"
#include "core/chart_settings.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "intraday/flash_chart.h"
#include "intraday/zst_unit.h"
#include "platform/window.h"

namespace {

// The period code ComputePastDates passes to both bar readers, so that the file fallback is asked
// for the same series as the cache.
constexpr int kDayBars = 4;
// The third quote record of an extended instrument: trade time in seconds and
// the trade's direction word; open interest of a futures contract.
constexpr std::size_t kExtTradeSecondsAt = 101;
constexpr std::size_t kExtDirectionAt = 8;
constexpr std::size_t kExtOpenInterestAt = 12;
// The exchange quote: open interest and the running trade count.
constexpr std::size_t kQuoteOpenInterestAt = 56;
constexpr std::size_t kQuoteTradeCountAt = 36;

// Copies the bytes because the offsets need not be aligned: the trade time sits at 101, where a
// cast pointer would be misaligned. The caller must keep at + 4 within the object, as nothing is
// checked here.
std::uint32_t U32At(const void* p, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(p) + at, sizeof v);
    return v;
}

std::uint16_t U16At(const void* p, std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(p) + at, sizeof v);
    return v;
}

// The dated decoders hand over the previous close as the raw bits of a float, so they are
// reinterpreted and not converted: 0x41200000 becomes 10.0, not 1092616192.
float BitsToFloat(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

}  // namespace

// ---- Helpers ---------------------------------------------------------------------------------

std::uint32_t TICKZST_UNIT::QuoteOpenInterest() const {
    // An extended instrument reports its open interest in the extra record. A zero there counts as
    // not supplied and falls through to the field of the main quote.
    if (isExtended) {
        const std::uint32_t oi = U32At(quoteExtra.bytes, kExtOpenInterestAt);
        if (oi > 0)
            return oi;
    }
    return U32At(&quote, kQuoteOpenInterestAt);
}

// The running total whose growth since baseSecond becomes the trades field of a synthesized trade.
// KeepBaseline and OnQuoteChanged must both take it from here, or the difference would mix two
// counters.
std::uint32_t TICKZST_UNIT::QuoteSecondTotal() const {
    // Futures count the change of open interest per trade, the others the trades.
    if (IsFutures())
        return QuoteOpenInterest();
    return U32At(&quote, kQuoteTradeCountAt);
}

// Leads from a point (date and index) back to its trade. Today is tested first, and null means
// that no slot holds the date. The pointer refers to the unit's own vector, so it must not be kept
// across a load or a new page.
const std::vector<TickRecord>* TICKZST_UNIT::DayTicks(int date) const {
    const int todayDate = historyDate ? static_cast<int>(historyDate) : g_DataDate;
    if (date == todayDate)
        return &today;
    for (int k = 1; k <= flash::kPastDays; ++k)
        if (days[k].date == date)
            return &days[k].ticks;
    return nullptr;
}

// day must be 0 to kPastDays; it indexes the slots unchecked.
int TICKZST_UNIT::TradeCount(int day) const {
    return day == 0 ? static_cast<int>(today.size()) : static_cast<int>(days[day].ticks.size());
}

// Callers may send only when this returns true. The tag is stored after the owner has handled its
// message, so it is the one in force when the request goes out; it carries the unit number and the
// kind that OnReply later switches on.
bool TICKZST_UNIT::BeginRequest(int kind) {
    if (!g_pRequestBuffer || !stockRecord || !IsHostOnline())
        return false;
    if (ownerView && ownerView->IsWindow())
        ownerView->SendMessage(UM_ALLOC_REQUEST_ID, isExtended ? 1 : 0, 0);
    g_RequestTag = MakeReplyTag(unitNo, kind);
    return true;
}

// One page of a day: today (day 0; the history date of a dated unit) or past day k.
void TICKZST_UNIT::SendPage(int day, int first) {
    RequestBuffer* rb = g_pRequestBuffer;
    if (!rb)
        return;
    // first is the number of trades already received for the day, since pages run from the newest
    // trades to the oldest. The page is counted before it is sent, which lets RequestNextPage stop
    // a day that never ends.
    if (day == 0) {
        ++todayPages;
        if (historyDate) {
            // A dated unit's own day uses the same requests as a past day, so its replies need the
            // dated decoders. LoadData and OnReply test historyDate for the same reason.
            if (isExtended)
                rb->ExtReqTickChart(stockRecord, historyDate, static_cast<std::uint32_t>(first), flash::kPageTrades);
            else
                rb->ReqHisTicks(stockRecord, historyDate, first, flash::kPageTrades);
        } else if (isExtended) {
            rb->ExtReqTicks(stockRecord, static_cast<std::uint32_t>(first), flash::kPageTrades);
        } else {
            rb->ReqTicks(stockRecord, first, flash::kPageTrades, true);
        }
        return;
    }
    FlashDay& d = days[day];
    ++d.pages;
    if (isExtended)
        rb->ExtReqTickChart(stockRecord, static_cast<std::uint32_t>(d.date), static_cast<std::uint32_t>(first),
                            flash::kPageTrades);
    else
        rb->ReqHisTicks(stockRecord, static_cast<std::uint32_t>(d.date), first, flash::kPageTrades);
}

// Stores the state from which OnQuoteChanged measures the next trade. An index has its amount in
// units of ten thousand as volume, so an amount of 25,000,000 gives 2500; OnQuoteChanged must
// scale it in the same way.
void TICKZST_UNIT::KeepBaseline() {
    if (isIndex) {
        baseVolume = quote.amount * 0.0001;
        baseSecond = 0;
    } else {
        baseVolume = static_cast<double>(GetQuoteVolume(isExtended, &quote));
        baseSecond = QuoteSecondTotal();
    }
    basePrice = quote.last;
}

void TICKZST_UNIT::ResetData() {
    today.clear();
    today.shrink_to_fit();
    todayComplete = 0;
    todayReceived = 0;
    todayPages = 0;
    for (int k = 1; k <= flash::kPastDays; ++k)
        days[k] = FlashDay{};
    points.clear();
    visible.clear();
    pointCount = visibleCount = 0;
    // Zero makes the next BuildSeries allocate both buffers again, because the need it computes is
    // at least 100.
    capacity = 0;
    start = 0;
    visibleSetting = flash::kShowAll;
    followEnd = 1;
    includedDays = 0;
    // With no day pending, a later page still under way is dropped by OnReply instead of being
    // joined to the emptied data.
    pendingDay = -1;
    built = 0;
    synthesized = 0;
    centre = 0;
}

// ---- Loading ---------------------------------------------------------------------------------

void TICKZST_UNIT::LoadData(bool fromReply, bool request) {
    // Runs twice for each load. The first call, with fromReply false, clears the counters and
    // sends the request; the second comes from OnReply, decodes the first page and asks for the
    // next. request matters only in the first call. Both end in AfterLoad, so the chart is also
    // drawn while it is still empty.
    StockDataManager* store = g_pStockDataManager;
    if (!stockRecord || !store)
        return;
    quote = QuoteRecord{};
    quoteExtra = ExtQuoteExtra{};
    centre = 0;
    // The first page replaces what is held, including trades synthesized since the request went
    // out.
    today.clear();
    if (!fromReply) {
        todayComplete = 0;
        todayReceived = 0;
        todayPages = 0;
    }
    TickRecord page[flash::kPageTrades];
    if (historyDate == 0) {
        store->GetCurrentQuote(stockRecord, &quote, nullptr, &quoteExtra);
        if (!fromReply) {
            today.reserve(3000);
            if (IsHostOnline() && request) {
                dataArrived = 0;
                // BeginRequest serves here for its checks and the request id. The tag it stores is
                // overwritten at once, so the quote request does not carry the tag of a trade
                // page.
                if (inLayoutView && g_pRequestBuffer && BeginRequest(flash::kKindFirstPage)) {
                    // The custom-layout view keeps no quote of its own for the unit: ask for it first.
                    g_RequestTag = flash::kQuoteListTag;
                    // The mode is global and applies to whatever is sent next, so it is set back
                    // to normal below, before the first trade page is requested.
                    g_NextReqMode = proto::kModeAfterReply;
                    if (isExtended) {
                        std::uint8_t key[10] = {};
                        key[0] = static_cast<std::uint8_t>(stockRecord->market);
                        // The limit keeps the copy within both the key and the code field. Bytes
                        // that a shorter field leaves over stay zero.
                        std::memcpy(key + 1, stockRecord->code, std::min<std::size_t>(9, sizeof stockRecord->code));
                        g_pRequestBuffer->ExtReqQuoteList(key, 1, 1);
                    } else {
                        std::uint8_t key[7] = {};
                        key[0] = static_cast<std::uint8_t>(stockRecord->market);
                        std::memcpy(key + 1, stockRecord->code, 6);
                        g_pRequestBuffer->ReqQuoteList(key, 1);
                    }
                    g_NextReqMode = proto::kModeNormal;
                }
                // A second call is needed because the quote request above may have replaced the
                // tag.
                if (BeginRequest(flash::kKindFirstPage))
                    SendPage(0, 0);
            }
        } else {
            // The clamp guards the copy below: a negative count becomes an empty page, and a count
            // above the page size cannot make page + n run past the array.
            const int n = std::clamp(isExtended ? DecodeExtTicks(page, flash::kPageTrades)
                                                : DecodeTicks(stockRecord, page, flash::kPageTrades),
                                     0, flash::kPageTrades);
            today.reserve(static_cast<std::size_t>(n) + 3000);
            today.assign(page, page + n);
            // Counts what the host sent, not what today holds. AfterLoad may drop records and
            // OnQuoteChanged may add some, while the next request has to start at the host's own
            // offset.
            todayReceived = n;
            if (n == 0)
                todayComplete = 1;  // nothing traded yet: no second request for the same page
            RequestNextPage();
        }
        KeepBaseline();
    } else {
        if (!fromReply) {
            if (request && IsHostOnline() && BeginRequest(flash::kKindFirstPage)) {
                dataArrived = 0;
                SendPage(0, 0);
            }
        } else {
            std::uint32_t prevBits = 0, closingOi = 0;
            const int n = std::clamp(isExtended ? DecodeExtTickChart(page, flash::kPageTrades, &prevBits, &closingOi)
                                                : DecodeHisTicks(stockRecord, page, flash::kPageTrades, &prevBits),
                                     0, flash::kPageTrades);
            // A dated unit has no live quote, so this is the only quote field filled in. The
            // others stay zero, and BuildSeries then starts its high and low from this previous
            // close.
            quote.prevClose = BitsToFloat(prevBits);
            today.reserve(static_cast<std::size_t>(n) + 3000);
            today.assign(page, page + n);
            todayReceived = n;
            if (n == 0)
                todayComplete = 1;
            RequestNextPage();
        }
    }
    AfterLoad();
}

void TICKZST_UNIT::AfterLoad() {
    // Records a host should not send: no minute, no price, a negative volume.
    std::erase_if(today, [](const TickRecord& t) {
        // The casts make large unsigned values negative: a time of 40000 reads as -25536 and is
        // dropped, and so is a volume of 2^31 or more.
        return static_cast<std::int16_t>(t.time) < 1 || t.price < 1 || static_cast<std::int32_t>(t.volume) < 0;
    });
    centre = quote.prevClose;
    // Without a previous close the price axis would be centred on zero, so the last price stands
    // in: previous close 0 and last 12.5 give a centre of 12.5.
    if (quote.prevClose < 0.0001f && quote.last > quote.prevClose)
        centre = quote.last;
    BuildSeries();
    int lastTrade = -1;
    for (int i = pointCount - 1; i >= 0; --i)
        if (points[static_cast<std::size_t>(i)].index >= 0) {
            lastTrade = i;
            break;
        }
    // The sum is formed in 64 bits so that a large visibleSetting cannot overflow an int.
    // followEnd records whether the newest trade lies inside the window; with no trade at all
    // lastTrade is -1 and it comes out as 1.
    const long long end = std::min<long long>(static_cast<long long>(start) + visibleSetting - 1, pointCount - 1);
    followEnd = lastTrade <= end ? 1 : 0;
    start = 0;
    // The number of points is known only after the first build, and that build filled visible and
    // the scale for the old window. Hence the second build once the window spans the whole series.
    visibleSetting = pointCount;
    BuildSeries();
    Repaint();
}

// ---- Paging ----------------------------------------------------------------------------------

void TICKZST_UNIT::RequestNextPage() {
    // Today always goes first. Past days are served only once today is complete, and then only the
    // slot the caller has put in pendingDay; with -1 there, as after an ordinary reply, nothing is
    // sent.
    if (!todayComplete) {
        // A misbehaving host that never sends an empty page: stop after 300 pages,
        // or when the start no longer fits the main host's 16-bit field.
        if (todayPages >= flash::kMaxPages || (!isExtended && todayReceived > flash::kMaxMainStart)) {
            todayComplete = 1;
            return;
        }
        dataArrived = 0;
        // The tag tells the kind of a page but not its day, so pendingDay has to remember it until
        // OnReply takes it. That allows one page request under way at a time.
        pendingDay = 0;
        if (BeginRequest(flash::kKindTodayPage))
            SendPage(0, todayReceived);
        return;
    }
    const int k = pendingDay;
    if (k < 1 || k > flash::kPastDays || !multiDay || days[k].complete)
        return;
    FlashDay& d = days[k];
    if (d.pages >= flash::kMaxPages || (!isExtended && d.received > flash::kMaxMainStart)) {
        d.complete = 1;
        return;
    }
    dataArrived = 0;
    if (BeginRequest(flash::kKindPastPage))
        SendPage(k, d.received);
}

// Returns 1 when the kind belongs to the flash chart, even if the page is then dropped for want of
// a pending day, and 0 when it is not handled or no instrument is set.
int TICKZST_UNIT::OnReply(int kind, int) {
    if (!stockRecord)
        return 0;
    if (kind == flash::kKindFirstPage) {
        pendingDay = -1;
        dataArrived = 1;
        LoadData(true, true);
        return 1;
    }
    if (kind != flash::kKindTodayPage && kind != flash::kKindPastPage)
        return 0;
    // Taken and cleared first, because RequestNextPage further down may already set it for the
    // following request.
    const int d = pendingDay;
    pendingDay = -1;
    dataArrived = 1;
    if (d < 0 || d > flash::kPastDays)
        return 1;
    TickRecord page[flash::kPageTrades];
    int n = 0;
    std::uint32_t prevBits = 0, closingOi = 0;
    // The decoder must match the request SendPage made: past days and a dated unit use the dated
    // layout, which also brings the previous close.
    const bool dated = kind == flash::kKindPastPage || historyDate != 0;
    if (!dated)
        n = isExtended ? DecodeExtTicks(page, flash::kPageTrades) : DecodeTicks(stockRecord, page, flash::kPageTrades);
    else if (isExtended)
        n = DecodeExtTickChart(page, flash::kPageTrades, &prevBits, &closingOi);
    else
        n = DecodeHisTicks(stockRecord, page, flash::kPageTrades, &prevBits);
    n = std::clamp(n, 0, flash::kPageTrades);
    if (kind == flash::kKindPastPage && d >= 1) {
        days[d].prevClose = BitsToFloat(prevBits);
        if (isExtended)
            days[d].closingOpenInterest = static_cast<std::int32_t>(closingOi);
    } else if (dated && d == 0) {
        quote.prevClose = BitsToFloat(prevBits);
    }
    std::vector<TickRecord>& held = d == 0 ? today : days[d].ticks;
    if (n > 0) {
        // Each page is older than what is held.
        std::vector<TickRecord> joined;
        joined.reserve(held.size() + static_cast<std::size_t>(n) + 3000);
        joined.assign(page, page + n);
        joined.insert(joined.end(), held.begin(), held.end());
        // Putting trades in front shifts the index of those already held: with 300 new trades,
        // index 0 becomes 300. The index in each point is therefore out of date until BuildSeries
        // runs below.
        held.swap(joined);
        if (d == 0)
            todayReceived += n;
        else
            days[d].received += n;
        // Lets RequestNextPage go on with the same past day. Today needs no such hint, since it is
        // served as long as it is incomplete.
        if (kind == flash::kKindPastPage)
            pendingDay = d;
        BuildSeries();
        int lastTrade = -1;
        for (int i = pointCount - 1; i >= 0; --i)
            if (points[static_cast<std::size_t>(i)].index >= 0) {
                lastTrade = i;
                break;
            }
        const long long end = std::min<long long>(static_cast<long long>(start) + visibleSetting - 1, pointCount - 1);
        followEnd = lastTrade <= end ? 1 : 0;
        const long long span = end - start + 1;
        visibleSetting = pointCount;
        // For example, a window of 500 points at start 0 gives a span of 500; when the new page
        // brings the series to 800, the window is widened to 800, redrawn, and the next older page
        // is requested.
        if (span != pointCount) {
            BuildSeries();
            Repaint();
            RequestNextPage();
        }
        return 1;
    }
    // An empty page completes the day.
    const bool wasAll = start == 0 && (visibleSetting == flash::kShowAll || visibleSetting >= pointCount);
    if (d == 0) {
        todayComplete = 1;
    } else {
        days[d].complete = 1;
        pendingDay = d;
    }
    if (g_MultiDayOn && g_MultiDayPast >= 1 && (d <= 0 || 11 - d <= g_MultiDayPast)) {
        if (visibleSetting != flash::kShowAll && visibleSetting != pointCount) {
            ShowAllPoints();
            return 1;
        }
        if (start == 0) {
            if (d == 0) {
                if (!days[flash::kPastDays].complete && historyDate == 0) {
                    // The order matters: ComputePastDates returns at once unless multiDay is set,
                    // and SendPage reads the slot's date, which ComputePastDates fills in. Loading
                    // starts with the newest past day and moves on to lower slots as each one
                    // completes.
                    multiDay = 1;
                    pendingDay = flash::kPastDays;
                    ComputePastDates(g_DataDate);
                    RequestNextPage();
                }
            } else if (d - 1 >= 1) {
                pendingDay = d - 1;
                RequestNextPage();
            }
        }
    }
    // The day's empty minutes before its first trade count from now on.
    BuildSeries();
    if (wasAll) {
        visibleSetting = pointCount;
        BuildSeries();
    }
    Repaint();
    return 1;
}

// Fills the slots from kPastDays downwards, each with the trading day before the one above it.
// Starting from a Tuesday in a week without holidays, slot 10 gets Monday and slot 9 the Friday
// before.
void TICKZST_UNIT::ComputePastDates(int date) {
    if (!multiDay || !stockRecord || !g_pStockDataManager)
        return;
    // At least 1, so that a zero or negative setting still gives a valid buffer size and a valid
    // range for the clamp below.
    const int batch = std::max(1, g_NetBatchSize);
    std::vector<BarRecord> bars(static_cast<std::size_t>(batch) + 50);
    int count = ReadBarCache(stockRecord->code, stockRecord->market, bars.data(), batch, kDayBars, 1);
    if (count < 1)
        count = ReadBarFile(*g_pStockDataManager, stockRecord, bars.data(), batch, kDayBars, 1);
    count = std::clamp(count, 0, batch);
    int d = date;
    for (int k = flash::kPastDays; k >= 1; --k) {
        d = PrevTradingDay(bars.data(), count, d);
        // A slot whose date is unchanged keeps its trades and page counters, so calling this again
        // does not throw away days already loaded.
        if (days[k].date != d) {
            // Another day in this slot: what it held belongs to the old date.
            days[k] = FlashDay{};
            days[k].date = d;
        }
    }
}

void TICKZST_UNIT::OnDayCountChanged() {
    if (!stockRecord)
        return;
    // Slot 10 is one trading day back, so three past days reach down to slot 8. The clamp keeps
    // the result between 2 and 10.
    const int oldest = 11 - std::clamp(g_MultiDayPast, 1, 9);
    // Clearing multiDay is enough to hide the past days. Their trades stay in the slots and can be
    // shown again without a new request.
    if (!g_MultiDayOn) {
        multiDay = 0;
        start = 0;
        BuildSeries();
        if (visibleSetting != pointCount) {
            visibleSetting = pointCount;
            BuildSeries();
        }
        Repaint();
        return;
    }
    if (pendingDay < 0 && !days[oldest].complete && historyDate == 0) {
        multiDay = 1;
        pendingDay = flash::kPastDays;
        ComputePastDates(g_DataDate);
        start = 0;
        // If today is still incomplete, this call requests today's next page and sets pendingDay
        // to 0; the past days then follow from OnReply once today has completed.
        RequestNextPage();
        return;
    }
    if (pendingDay >= 1 && !days[oldest].complete) {
        multiDay = 1;
        for (int k = flash::kPastDays; k >= 1; --k)
            if (!days[k].complete) {
                pendingDay = k;
                break;
            }
        start = 0;
        RequestNextPage();
        return;
    }
    multiDay = 1;
    start = 0;
    BuildSeries();
    visibleSetting = pointCount;
    BuildSeries();
    Repaint();
}

// ---- Synthesized trades ------------------------------------------------------------------------

void TICKZST_UNIT::OnQuoteChanged(int runningIndex) {
    // Turns a changed quote into one trade: the growth of volume and trade count since the stored
    // baseline, at the last price. A dated unit takes no live trades, and quotes of other
    // instruments are ignored by index.
    StockDataManager* store = g_pStockDataManager;
    if (!stockRecord || !store || historyDate != 0 || runningIndex != stockIndex)
        return;
    store->GetCurrentQuote(stockRecord, &quote, nullptr, &quoteExtra);
    if (!HasNewTrade(stockRecord, &quote, isIndex, basePrice, baseVolume)) {
        return;
    }
    TickRecord t{};
    int minute = 0;
    if (isExtended) {
        const std::uint32_t seconds = U32At(quoteExtra.bytes, kExtTradeSecondsAt);
        // A trade time is accepted up to two days, so one past midnight keeps counting: 90000
        // seconds give minute 1500. A missing or larger value falls back to the clock.
        minute = seconds > 0 && seconds < 86400 * 2 ? static_cast<int>(seconds / 60) : GetMinuteOfDay(1);
    } else {
        minute = GetMinuteOfDay(0);
    }
    t.time = static_cast<std::uint16_t>(minute);
    t.price = static_cast<std::int32_t>(PriceToRaw(stockRecord, quote.last));
    double volume;
    if (isIndex) {
        volume = quote.amount * 0.0001 - baseVolume;
        baseVolume = quote.amount * 0.0001;
    } else {
        const double now = static_cast<double>(GetQuoteVolume(isExtended, &quote));
        // With a baseline of 1200 and a quote of 1350 the trade gets 150. The baseline moves even
        // when the total has fallen, in which case the volume is 0 and counting goes on from the
        // lower total.
        volume = now - baseVolume;
        baseVolume = now;
    }
    t.volume = volume > 0 ? static_cast<std::uint32_t>(volume + 0.5) : 0;
    const std::uint32_t second = isIndex ? 0 : QuoteSecondTotal();
    // Both totals are unsigned, so the comparison prevents a wrap when the total falls, as a
    // futures contract's open interest can.
    t.trades = second > baseSecond ? second - baseSecond : 0;
    baseSecond = second;
    const std::uint16_t bits = static_cast<std::uint16_t>(quote.flags & 3);
    const int kind = stockRecord->kind;
    // The layout of flags depends on the instrument kind. Here the two quote bits go above four
    // decimal digits, so bits 2 and a direction word of 345 give 20345, and the largest value,
    // 39999, still fits 16 bits. In the next branch the bits form the high byte and the low byte
    // of the total the low one: bits 2 and a total of 300 give 556.
    if (isExtended && kind == 3)
        t.flags = static_cast<std::uint16_t>(bits * 10000 + U16At(quoteExtra.bytes, kExtDirectionAt) % 10000);
    else if (isExtended && kind == 2)
        t.flags = static_cast<std::uint16_t>((bits << 8) | (second & 0xFF));
    else if (isIndex)
        t.flags = 2;
    else
        t.flags = bits;
    basePrice = quote.last;
    today.push_back(t);
    ++synthesized;
    // Widens the window by the new point. kShowAll is a marker rather than a count and must stay
    // as it is.
    if (visibleSetting != flash::kShowAll)
        ++visibleSetting;
    BuildSeries();
    Repaint();
}

// ---- The series --------------------------------------------------------------------------------

void TICKZST_UNIT::ComputeTimeMarks() {
    // Walks the sessions in quarters of the trading time and jumps to the next open on reaching a
    // close. Sessions 570-690 and 780-900 with 240 minutes give a step of 60 and the marks 570,
    // 630, 780, 840 and 900. Unused entries stay -1.
    for (int& m : timeMarks)
        m = -1;
    const int n = GetSessionCount(&sessions);
    if (n < 1)
        return;
    const int step = std::max(1, sessionMinutes / 4);
    int s = 0;
    int mark = sessions.Open(0);
    timeMarks[0] = mark;
    for (int i = 1; i < flash::kMaxTimeMarks; ++i) {
        mark += step;
        if (mark >= sessions.Close(s)) {
            if (s == n - 1) {
                timeMarks[i] = sessions.Close(s);
                break;
            }
            ++s;
            mark = sessions.Open(s);
        }
        timeMarks[i] = mark;
    }
}

// Returns 1 when the minute gets a grid line, and sets next to the minute the walk visits
// afterwards. With sessions 570-690 and 780-900, minute 690 leads to 780, skipping the break. It
// reads timeMarks, so ComputeTimeMarks must have run for the current sessions.
int TICKZST_UNIT::NextMinute(int minute, int* next) const {
    const int n = GetSessionCount(&sessions);
    if (next)
        *next = minute + 1;
    int mark = 0;
    for (int s = 0; s < n; ++s) {
        if (minute == sessions.Open(s) || minute == sessions.Close(s))
            mark = 1;
        if (minute == sessions.Close(s) && s < n - 1 && next)
            *next = sessions.Open(s + 1);
    }
    for (int m : timeMarks)
        if (m >= 0 && m == minute)
            mark = 1;
    return mark;
}

// Rebuilds the whole series from the held trades and the current start, visibleSetting and
// followEnd, so callers change those first and call this afterwards. It does not repaint. It also
// writes to the held trades, clearing excessive volumes and restamping times.
void TICKZST_UNIT::BuildSeries() {
    built = 1;
    if (!stockRecord) {
        pointCount = visibleCount = 0;
        return;
    }
    ComputeTimeMarks();
    const int decimals = stockRecord->decimals;
    const int todayDate = historyDate ? static_cast<int>(historyDate) : g_DataDate;
    auto priceOf = [&](std::int32_t raw) { return RawToPrice(stockRecord, static_cast<std::uint32_t>(raw), decimals); };
    // 2. High, low and open interest from the quote, then today's trades.
    double high = quote.high > 0.001f ? quote.high : quote.prevClose;
    double low = quote.low > 0.001f ? quote.low : quote.prevClose;
    // Prices near zero are ignored, or one empty record would drag the low down to 0. A high or
    // low that is not yet set takes the first valid price.
    auto widen = [&](double p) {
        if (p < 0.0001)
            return;
        if (high < 0.0001 || p > high)
            high = p;
        if (low < 0.0001 || p < low)
            low = p;
    };
    long long trades = 0;
    for (TickRecord& t : today) {
        ++trades;
        widen(priceOf(t.price));
        if (t.volume > flash::kVolumeCeiling)
            t.volume = 0;
    }
    // 3. The past days shown beside today.
    bool included[flash::kPastDays + 1] = {};
    includedDays = 0;
    if (multiDay) {
        for (int k = 1; k <= flash::kPastDays; ++k) {
            // Three past days keep slots 10, 9 and 8; slot 7 gives 4 and is skipped. A slot
            // without a date or with a negative previous close is left out as well.
            if (days[k].prevClose < -0.0001f || 11 - k > g_MultiDayPast || days[k].date <= 0)
                continue;
            included[k] = true;
            ++includedDays;
            for (const TickRecord& t : days[k].ticks) {
                ++trades;
                widen(priceOf(t.price));
            }
        }
    }
    // 4. Capacity: one point a trade and at most one slot a walked minute (opens
    // and closes both count). An estimate from the trades per minute would drop
    // the newest trades of a day whose minutes repeat out of order.
    int walked = 0;
    for (int s = 0; s < GetSessionCount(&sessions); ++s)
        walked += std::max(sessions.Close(s) - sessions.Open(s) + 1, 0);
    // Sessions 570-690 and 780-900 walk 242 minutes, so 3000 trades with two past days need 3000 +
    // 3 * 242 + 100 = 3826 and get a capacity of 4826. The buffers are replaced again only when
    // the need reaches 4825 or falls below 1206, not at each new trade.
    const long long need = trades + static_cast<long long>(includedDays + 1) * walked + 100;
    if (need >= capacity - 1 || need < capacity / 4) {
        capacity = static_cast<int>(std::min<long long>(need + 1000, 1LL << 30));  // room for synthesized trades
        points.assign(static_cast<std::size_t>(capacity), FlashPoint{});
        visible.assign(static_cast<std::size_t>(capacity), FlashPoint{});
    }
    // 5. Points, day by day.
    int count = 0;
    const int sessionCount = GetSessionCount(&sessions);
    const int firstOpen = sessionCount > 0 ? sessions.Open(0) : 0;
    const int lastClose = sessionCount > 0 ? sessions.Close(sessionCount - 1) : -1;
    bool firstPoint = true;
    std::int32_t prevAverage = 0;
    auto sessionOpenOf = [&](int minute) {
        int open = firstOpen;
        for (int s = 0; s < sessionCount; ++s)
            if (minute >= sessions.Open(s))
                open = sessions.Open(s);
        return open;
    };
    // Adds a point without a trade. Its index of -1 is what later steps test to skip it. Bit 0
    // marks a grid line and bit 1 a time label, set on today's grid minutes that lie whole hours
    // after their session's open.
    auto addSlot = [&](int date, int minute, bool grid, bool isToday) -> FlashPoint* {
        if (count >= capacity)
            return nullptr;
        FlashPoint& p = points[static_cast<std::size_t>(count++)];
        p = FlashPoint{};
        p.date = date;
        p.minute = minute;
        p.index = -1;
        if (grid) {
            p.flags |= 1;
            if (isToday && (minute - sessionOpenOf(minute)) % 60 == 0)
                p.flags |= 2;
        }
        return &p;
    };
    // Merges the day's trades with the minutes of its sessions. j only moves forward, so each
    // trade is placed at most once and in the order held. The volume and value sums start anew for
    // each day.
    auto walkDay = [&](int date, std::vector<TickRecord>& ticks, bool complete, bool isToday) {
        const int n = static_cast<int>(ticks.size());
        int j = 0;
        double sumPV = 0, sumV = 0;
        if (sessionCount < 1)
            return;
        for (int minute = firstOpen; minute <= lastClose && count < capacity;) {
            int next = minute + 1;
            const bool grid = NextMinute(minute, &next) != 0;
            const bool last = minute == lastClose;
            bool slotGrid = grid;  // bit 0 goes to the first slot of the minute
            // While older pages may still arrive, these minutes get no slots, since trades could
            // yet fall into them.
            if (n > 0 && j == 0 && !last && ticks[0].time >= next) {
                // Before the day's first trade.
                if (complete)
                    addSlot(date, minute, grid, isToday);
            } else if (j < n) {
                bool any = false;
                // A trade joins the current minute if it comes before the next one walked, so one
                // at 700 between sessions 570-690 and 780-900 is placed with minute 690. At the
                // last close all remaining trades are taken whatever their time, so late ones are
                // not lost.
                while (j < n && (last || ticks[static_cast<std::size_t>(j)].time < next) && count < capacity) {
                    TickRecord& t = ticks[static_cast<std::size_t>(j)];
                    if (t.time < minute)
                        t.time = static_cast<std::uint16_t>(minute);  // out of order: restamped to the walk
                    FlashPoint& p = points[static_cast<std::size_t>(count++)];
                    p = FlashPoint{};
                    if (slotGrid) {
                        p.flags |= 1;
                        if (isToday && (minute - sessionOpenOf(minute)) % 60 == 0)
                            p.flags |= 2;
                        slotGrid = false;
                    }
                    p.date = date;
                    p.minute = t.time;
                    p.index = j;
                    p.price = t.price;
                    p.volume = static_cast<std::int32_t>(t.volume);
                    p.direction = static_cast<std::uint16_t>(static_cast<int>(GetRecordKindValue(stockRecord, &t)));
                    const double price = priceOf(t.price);
                    sumPV += price * static_cast<double>(t.volume);
                    sumV += static_cast<double>(t.volume);
                    // Until the day has volume its average is the trade's own price.
                    std::int32_t average =
                        sumV > 0 ? static_cast<std::int32_t>(PriceToRaw(stockRecord, sumPV / sumV)) : t.price;
                    if (!firstPoint && prevAverage > 0) {
                        // Rejects a jump of the average: with a price of 1000 and a previous
                        // average of 1010 the band is 900 to 1111, so a computed 1200 is replaced
                        // by 1010. prevAverage carries over from one day to the next.
                        const double lo = 0.9 * std::min<double>(t.price, prevAverage);
                        const double hi = 1.1 * std::max<double>(t.price, prevAverage);
                        if (average < lo || average > hi)
                            average = prevAverage;
                    }
                    p.average = average;
                    prevAverage = average;
                    firstPoint = false;
                    any = true;
                    ++j;
                }
                // Between trades a quiet minute gets no point unless it carries a grid line, so
                // the axis follows the trades rather than the clock.
                if (!any && grid)
                    addSlot(date, minute, true, isToday);
            } else if (n > 0 || complete) {
                // After the last trade (or a whole day without trades).
                addSlot(date, minute, grid, isToday);
            }
            minute = next;
        }
    };
    // Slots rise from the oldest day to the newest and today comes last, which keeps the points in
    // time order.
    for (int k = 1; k <= flash::kPastDays; ++k)
        if (included[k])
            walkDay(days[k].date, days[k].ticks, days[k].complete != 0, false);
    walkDay(todayDate, today, todayComplete != 0, true);
    pointCount = count;
    // 6. Open interest, from the last point backwards.
    {
        const double quoteOi = QuoteOpenInterest();
        double running = quoteOi;
        int curDate = todayDate;
        std::uint32_t changeAfter = 0;
        bool haveAfter = false;
        double maxOi = quoteOi, minOi = quoteOi;
        bool any = false;
        auto closingOf = [&](int date) {
            for (int k = 1; k <= flash::kPastDays; ++k)
                if (days[k].date == date)
                    return static_cast<double>(days[k].closingOpenInterest);
            return quoteOi;
        };
        for (int i = count - 1; i >= 0; --i) {
            FlashPoint& p = points[static_cast<std::size_t>(i)];
            if (p.date != curDate) {
                curDate = p.date;
                running = p.date == todayDate ? quoteOi : closingOf(p.date);
                haveAfter = false;
            }
            if (p.index < 0) {
                p.openInterest = static_cast<std::int32_t>(running);
                continue;
            }
            if (haveAfter) {
                // Each point shows the open interest after its trade, so the change of the later
                // trade is taken off on the way back: 5000 at the last trade with a change of 20
                // gives 4980 at the one before. A result below 1 is not used.
                const double v = running - changeAfter;
                if (v >= 1)
                    running = v;
            }
            p.openInterest = static_cast<std::int32_t>(running);
            const std::vector<TickRecord>* ticks = DayTicks(p.date);
            changeAfter = ticks && p.index < static_cast<int>(ticks->size())
                              ? (*ticks)[static_cast<std::size_t>(p.index)].trades
                              : 0;
            haveAfter = true;
            if (!any || running > maxOi)
                maxOi = running;
            if (!any || running < minOi)
                minOi = running;
            any = true;
        }
        // The span is at least 100, so a flat line still gets a range: a constant 5000 gives 4990
        // to 5010.
        const double d = std::max(std::trunc(maxOi - minOi), 100.0);
        oiMin = minOi - d * 0.1;
        oiMax = maxOi + d * 0.1;
    }
    // 7. The visible window.
    if (count == 0) {
        visibleCount = 0;
        start = 0;
        maxVolume = 30 * 1.1;
        // An empty series still gets usable scales: at least 0.4% of the centre for a stock, or
        // 0.04 at a centre of 10, and 1% for an index.
        halfRange = std::max(std::max(std::fabs(high - centre), std::fabs(low - centre)),
                             (isIndex ? 0.01 : 0.004) * centre);
        return;
    }
    start = std::clamp(start, 0, count - 1);
    long long end = std::min<long long>(static_cast<long long>(start) + visibleSetting - 1, count - 1);
    if (followEnd) {
        int lastTrade = -1;
        for (int i = count - 1; i >= 0; --i)
            if (points[static_cast<std::size_t>(i)].index >= 0) {
                lastTrade = i;
                break;
            }
        // The window may grow beyond visibleSetting here: start 100 with 50 points ends at 149,
        // and a last trade at 155 stretches it to 56 points. Empty slots after that trade do not
        // stretch it.
        if (lastTrade > end)
            end = lastTrade;
    }
    visibleCount = static_cast<int>(end - start + 1);
    std::fill(visible.begin(), visible.end(), FlashPoint{});
    std::copy(points.begin() + start, points.begin() + start + visibleCount, visible.begin());
    // 8. Scale over the visible range.
    double largest = 30.0;
    for (int i = 0; i < visibleCount; ++i) {
        const FlashPoint& p = visible[static_cast<std::size_t>(i)];
        if (p.index < 0)
            continue;
        largest = std::max(largest, static_cast<double>(p.volume));
        // high and low already cover every included trade, so the price range does not narrow with
        // the window; only the volume scale depends on which points are visible.
        widen(priceOf(p.price));
    }
    maxVolume = largest * 1.1;
    if (quote.last > 0.0001f)
        widen(quote.last);
    // The range is symmetric around the centre: centre 10 with a high of 10.5 and a low of 9.8
    // gives 0.5 on both sides.
    halfRange = std::max(std::fabs(high - centre), std::fabs(low - centre));
    halfRange = std::max(halfRange, (isIndex ? 0.01 : 0.004) * centre);
    // 9. A time label at the left edge of a scrolled view.
    if (start > 0)
        visible[0].flags |= 2;
}
