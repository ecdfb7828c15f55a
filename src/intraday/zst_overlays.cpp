// Overlaid instruments and the past days of multi-day mode: which overlays a
// chart shows, their minutes today and on a past date (by request or from the
// intraday cache), how they are laid on the chart's own minutes, and the past
// days before the chart's day with the dates of the trading days before it.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/reply_decoders.h"
#include "core/bar_files.h"
#include "core/chart_settings.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/stock_minute_index.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"

namespace {

// Prices are compared with this small bound instead of zero, so a zeroed record reads as a minute
// without a price. The fill loops, the load checks and the request checks below all depend on
// buffers being cleared to zero.
constexpr float kPresent = 0.0001f;
// The request kind carries the slot: base plus overlay number, or base plus past-day number. With
// three overlay slots the ranges are 30 to 32 and 40 to 42, so a new base must leave room for its
// slots.
constexpr int kKindOverlayToday = 30;
constexpr int kKindOverlayPast = 35;
constexpr int kKindOverlayExt = 40;
constexpr int kKindPastDay = 50;
constexpr int kMaxRelations = 100;
constexpr int kDayBars = 4;  // period kind of day bars

InstrumentRecord* RecordOfIndex(int index) {
    StockDataManager* store = g_pStockDataManager;
    if (!store || index < 0)
        return nullptr;
    return index >= StockDataManager::kExtBase ? store->GetExtStockByIndex(index) : store->GetStockByIndex(index);
}

// Takes at most nine characters into a zeroed ten-byte key, so the key is terminated even when the
// code fills it. Markets up to 1 are looked up as ordinary stocks, higher ones as extended
// instruments.
InstrumentRecord* RecordOfCode(const char* code, int market) {
    StockDataManager* store = g_pStockDataManager;
    if (!store || !code || !code[0])
        return nullptr;
    char key[10] = {};
    std::memcpy(key, code, strnlen(code, 9));
    return market <= 1 ? store->GetStockByCode(key, market) : store->FindExtStock(market, key);
}

bool IsExtended(const InstrumentRecord* r) { return r && g_pStockDataManager && g_pStockDataManager->IsExtStock(r); }

// The date of an extended instrument's third quote record (0 for others).
std::uint32_t QuoteDateOf(InstrumentRecord* r) {
    if (!IsExtended(r))
        return 0;
    QuoteRecord q{};
    // Zeroed first, so the date reads 0 if the quote call leaves the extra bytes alone. It is
    // copied out with memcpy because a byte offset promises no alignment.
    ExtQuoteExtra extra{};
    g_pStockDataManager->GetCurrentQuote(r, &q, nullptr, &extra);
    std::uint32_t d;
    std::memcpy(&d, extra.bytes + kExtQuoteDateOffset, sizeof d);
    return d;
}

// The time of day a minute record ends at. The stamp of a session's last bar
// is the next session's open (the stamp rule of MinuteIndexToTime); across
// markets with other breaks that bar ends at its own session's close.
int BarEnd(int stamp, const TradingSessions& s) {
    // The table holds open and close pairs in minutes of the day. With sessions 570-690 and
    // 780-900, stamp 780 equals the second open and returns 690, the first close. A pair with
    // equal ends closes the list.
    for (int k = 1; k < 4; ++k) {
        const int open = s.t[2 * k], close = s.t[2 * k + 1];
        if (open == close)
            break;
        if (stamp == open)
            return s.t[2 * k - 1];
    }
    // The remainder is taken twice because % keeps the sign in C++: -60 becomes 1380, and 1500
    // becomes 60.
    return ((stamp % 1440) + 1440) % 1440;
}

// Clamped to the buffer capacity because callers use the result directly as a loop bound over the
// minute arrays.
int OwnMinuteCount(const InstrumentRecord* r) {
    return std::clamp<int>(GetStockMinuteIndex(r, nullptr, g_CodeTablesStale), 0, kMaxMinuteRecords);
}

}  // namespace

// Searches from the newest bar back and returns the date of the bar before the match. For bars A,
// B, C, date C gives B. Date A has no earlier bar, and a date without a bar has no match, so both
// fall back to the previous weekday.
int PrevTradingDay(const BarRecord* bars, int count, int date) {
    if (bars)
        for (int k = count - 1; k >= 0; --k)
            if (static_cast<int>(bars[k].date) == date)
                return k >= 1 ? static_cast<int>(bars[k - 1].date) : GetPrevWeekday(date);
    return GetPrevWeekday(date);
}

// The table is cleared before the record is looked at, so a null record leaves an empty table and
// not the hours of an earlier call.
void GetSessionTable(const InstrumentRecord* r, TradingSessions* out) {
    if (!out)
        return;
    *out = TradingSessions{};
    if (!r)
        return;
    if (r->market <= 1) {
        GetMarketSessions(r->market, out);
        return;
    }
    BuildExtSessions(g_pStockDataManager ? g_pStockDataManager->GetExtTradingTime(r->timeTable) : nullptr, out);
}

bool ZST_UNIT::TakesNoOverlay() const { return isExtended && isOpenFundOrHG; }

// ---- Which overlays ---------------------------------------------------------------------

int ZST_UNIT::CollectAutoOverlays(InstrumentRecord** out, int max) {
    if (!out || max < 1 || !stockRecord)
        return 0;
    int n = 0;
    // Every candidate passes through here, so lookups can be handed over unchecked: null, the
    // chart's own instrument, a duplicate and anything beyond max are dropped, and the order of
    // the calls decides the slots.
    auto add = [&](InstrumentRecord* r) {
        if (!r || r == stockRecord || n >= max)
            return;
        for (int i = 0; i < n; ++i)
            if (out[i] == r)
                return;
        out[n++] = r;
    };
    ZstOverlaySettings& s = g_ZstOverlays;
    // Pair mode is settled before TakesNoOverlay is asked, so the pair's instrument is offered
    // even on a chart that takes no other overlay. The result is 0 or 1.
    if (data.pairMode) {
        if (s.pairFlag)
            add(RecordOfCode(s.pairCode, s.pairMarket));
        return n;
    }
    if (TakesNoOverlay())
        return 0;
    if (g_ZstAutoOverlay != 0) {
        // The reference s points at the global settings, so the list is emptied for everything
        // that reads them and not just for this chart. Switching the automatic flags off later
        // does not bring the codes back.
        s.count = 0;  // the automatic overlays replace the list
        if (g_ZstAutoOverlay & kOverlayMarketIndex)
            add(RecordOfIndex(GetRefIndex(stockRecord)));
        if (g_ZstAutoOverlay & kOverlayIndustryIndex)
            add(RecordOfIndex(GetIndexDefRefIndex(stockRecord)));
        // Extended instruments get -1, which matches neither warrant type, so the search for
        // related stocks is passed over for them.
        const int type = isExtended ? -1 : GetStockType(stockRecord->market, stockRecord->code);
        if ((g_ZstAutoOverlay & kOverlayWarrantUnderlying) && (type == 1 || type == 12) && g_pStockDataManager) {
            std::vector<RelationRecord> rows(kMaxRelations);
            // The returned count is limited to the size of rows because it bounds the loop that
            // reads them.
            const int count =
                std::clamp(g_pStockDataManager->GetRelatedStocks(stockRecord, rows.data(), kMaxRelations), 0,
                           kMaxRelations);
            for (int i = 0; i < count && n < max; ++i) {
                const RelationRecord& row = rows[static_cast<std::size_t>(i)];
                // Seven zeroed bytes for a six-byte code, so the copy ends in a terminator
                // whatever the source field holds.
                char code[7] = {};
                std::memcpy(code, row.code, 6);
                if (row.market > 1)
                    continue;
                const int t = GetStockType(row.market, code);
                if (t == 0 || t == 8 || t == 9 || t == 11)
                    add(RecordOfCode(code, row.market));
            }
        }
        return n;
    }
    for (int k = 0; k < std::clamp<int>(s.count, 0, kMaxZstOverlays) && n < max; ++k) {
        char code[7] = {};
        std::memcpy(code, s.codes[k], 6);
        add(RecordOfCode(code, s.markets[k]));
    }
    return n;
}

// Chooses the overlays and clears just the slots whose instrument or day has changed. Calling it
// again with the same choice keeps the minutes already loaded, and the request step then sees them
// as present.
void ZST_UNIT::UpdateOverlays() {
    InstrumentRecord* chosen[3] = {};
    int count = 0;
    if (historyDate != 0) {
        // A past date: the market's composite, when the history-day dialog asks for it.
        if (g_ZstOverlays.historyOverlay && stockRecord && !isExtended && market <= 1) {
            chosen[0] = RecordOfCode(market == 1 ? "999999" : "399001", market);
            // An unknown index, or a chart that shows the index itself, leaves no overlay for the
            // past date.
            count = chosen[0] && chosen[0] != stockRecord ? 1 : 0;
        }
    } else {
        count = CollectAutoOverlays(chosen, 3);
    }
    // Buffers loaded for another day start again.
    const bool otherDay = overlays.loadedFor != historyDate;
    overlays.loadedFor = historyDate;
    // Runs over all three slots and not just count, so a slot that has fallen out of use is set to
    // null and its old minutes are wiped.
    for (int k = 0; k < 3; ++k) {
        InstrumentRecord* want = k < count ? chosen[k] : nullptr;
        if (overlays.stocks[k] == want && !otherDay)
            continue;
        overlays.stocks[k] = want;
        overlays.quotes[k] = QuoteRecord{};
        overlays.minuteCounts[k] = 0;
        std::memset(static_cast<void*>(overlays.raw[k]), 0, sizeof overlays.raw[k]);
        std::memset(static_cast<void*>(overlays.aligned[k]), 0, sizeof overlays.aligned[k]);
    }
    overlays.count = static_cast<std::int16_t>(count);
    if (!g_pStockDataManager)
        return;
    // Quotes are read again on every call, also for slots that kept their minutes. The previous
    // close is the reference the overlay is scaled by, so the open stands in when it is absent.
    for (int k = 0; k < count; ++k) {
        QuoteRecord& q = overlays.quotes[k];
        g_pStockDataManager->GetCurrentQuote(overlays.stocks[k], &q);
        if (q.prevClose < kPresent)
            q.prevClose = q.open;
    }
}

// ---- Overlay minutes ----------------------------------------------------------------------

void ZST_UNIT::LoadOverlaysFromCache() {
    if (unitStyle >= zststyle::kCompact)
        return;
    for (int k = 0; k < overlays.count && k < 3; ++k) {
        InstrumentRecord* o = overlays.stocks[k];
        MinuteRecord* aligned = overlays.aligned[k];
        // A price in the first minute marks the slot as loaded. The cache is read into aligned
        // while raw stays empty, so RequestOverlays still treats the minutes as wanted.
        if (!o || aligned[0].price >= kPresent)
            continue;
        if (!ReadIntradayCache(o, aligned, sizeof overlays.aligned[k], 0, nullptr, QuoteDateOf(o)))
            continue;
        TradingSessions os;
        GetSessionTable(o, &os);
        const int m = OwnMinuteCount(o);
        overlays.minuteCounts[k] = m;
        for (int j = 0; j < m; ++j) {
            // Stamps are worked out from the position in the array. A minute without a trade takes
            // the price before it, so the line has no holes after the first priced minute.
            aligned[j].minute = static_cast<std::uint16_t>(MinuteIndexToTime(j, 1, &os));
            if (j > 0 && aligned[j].price < kPresent)
                aligned[j].price = aligned[j - 1].price;
        }
    }
}

void ZST_UNIT::RequestOverlays() {
    if (unitStyle >= zststyle::kSmall || !g_pRequestBuffer)
        return;
    for (int k = 0; k < overlays.count && k < 3; ++k) {
        InstrumentRecord* o = overlays.stocks[k];
        if (!o)
            continue;
        // Only an empty raw buffer leads to a request; later calls skip it once the reply has been
        // decoded there.
        if (overlays.raw[k][0].price < kPresent) {
            const bool ext = IsExtended(o);
            // The slot goes into the kind so that DecodeOverlayReply can find it again: slot 2 of
            // an extended instrument is sent as 42.
            if (BeginRequest((ext ? kKindOverlayExt : kKindOverlayToday) + k, ext)) {
                TradingSessions os;
                GetSessionTable(o, &os);
                int m = OwnMinuteCount(o);
                if (ext)
                    g_pRequestBuffer->ExtReqTodayMinutes(o, &m, overlays.raw[k], &os, static_cast<int>(QuoteDateOf(o)));
                else
                    g_pRequestBuffer->ReqMinuteData(o, &m, overlays.raw[k], &os);
            }
        }
        // Runs whether or not a request went out, because the chart's own minute count may have
        // grown since the last alignment.
        AlignOverlay(k, o, overlays.raw[k], overlays.aligned[k]);
    }
}

// Slot 0 is enough here, since UpdateOverlays chooses at most one overlay for a past date.
void ZST_UNIT::RequestHistoryOverlay() {
    InstrumentRecord* o = overlays.count > 0 ? overlays.stocks[0] : nullptr;
    if (historyDate == 0 || !o || !g_pRequestBuffer)
        return;
    const bool ext = IsExtended(o);
    if (!BeginRequest(kKindOverlayPast, ext))
        return;
    if (ext)
        g_pRequestBuffer->ExtReqMinuteData(o, historyDate);
    else
        g_pRequestBuffer->ReqHisMinuteData(o, historyDate);
}

void ZST_UNIT::DecodeOverlayReply(int kind) {
    // The bases are tested from the highest down, because a kind of 41 also lies above the two
    // lower bases. So 41 gives slot 1, 35 gives slot 0 and 32 gives slot 2.
    const int k = kind >= kKindOverlayExt ? kind - kKindOverlayExt
                  : kind >= kKindOverlayPast ? kind - kKindOverlayPast : kind - kKindOverlayToday;
    // A reply for a slot that is no longer in use finds no instrument and is dropped before
    // anything is written.
    InstrumentRecord* o = k >= 0 && k < overlays.count && k < 3 ? overlays.stocks[k] : nullptr;
    if (!o)
        return;
    MinuteRecord* raw = overlays.raw[k];
    if (kind >= kKindOverlayExt) {
        TradingSessions os;
        GetSessionTable(o, &os);
        DecodeExtTodayMinutes(o, raw, &os, OwnMinuteCount(o), static_cast<int>(QuoteDateOf(o)), kMaxMinuteRecords);
    } else if (kind >= kKindOverlayPast) {
        std::uint32_t value = 0;
        DecodeHisMinuteData(o, raw, &value, static_cast<int>(historyDate));
        // The value carries the bits of a float, so they are copied as they are; an ordinary
        // conversion would turn the bit pattern into a huge number.
        std::memcpy(&overlays.quotes[k].prevClose, &value, sizeof value);
    } else {
        DecodeMinuteData(o, raw);
    }
    AlignOverlay(k, o, raw, overlays.aligned[k]);
}

void ZST_UNIT::AlignOverlay(int i, InstrumentRecord* instrument, MinuteRecord* raw, MinuteRecord* aligned) {
    if (!instrument || !raw || !aligned)
        return;
    int n = data.recordCount;
    // Before the chart has records of its own, the minute count is taken from the clock side after
    // a fresh quote, so the overlay can be laid out ahead of the chart's data.
    if (n == 0 && stockRecord && g_pStockDataManager) {
        g_pStockDataManager->GetCurrentQuote(stockRecord, &data.quote, nullptr, &data.quote2);
        n = GetMinuteCount();
    }
    n = std::clamp(n, 0, kMaxMinuteRecords);
    TradingSessions os;
    GetSessionTable(instrument, &os);
    // A past date's overlay is a whole day.
    const int m = historyDate != 0 ? std::clamp(GetSessionMinutes(&os), 0, kMaxMinuteRecords) : OwnMinuteCount(instrument);
    if (i >= 0 && i < 3)
        overlays.minuteCounts[i] = m;
    // Raw is completed in place before it is used: stamps by position, and missing prices carried
    // forward. Repeating this on the same buffer changes nothing in minutes already filled.
    for (int j = 0; j < m; ++j) {
        raw[j].minute = static_cast<std::uint16_t>(MinuteIndexToTime(j, 1, &os));
        if (j > 0 && raw[j].price < kPresent)
            raw[j].price = raw[j - 1].price;
    }
    // With equal session tables, minute j means the same time in both, so the whole buffer can be
    // copied without a search.
    if (std::memcmp(os.t, sessions.t, sizeof os.t) == 0) {
        std::memcpy(static_cast<void*>(aligned), raw, sizeof(MinuteRecord) * kMaxMinuteRecords);
        return;
    }
    // Other sessions: each minute of the chart takes the overlay's minute of the
    // same time of day; minutes the overlay does not trade keep its last price.
    std::memset(static_cast<void*>(aligned), 0, sizeof(MinuteRecord) * kMaxMinuteRecords);
    // Maps a time of day to the first overlay minute that ends then, with -1 where there is none.
    int at[1440];
    std::fill(std::begin(at), std::end(at), -1);
    for (int k = 0; k < m; ++k) {
        int& slot = at[BarEnd(raw[k].minute, os) % 1440];
        if (slot < 0)
            slot = k;
    }
    for (int j = 0; j < n; ++j) {
        const int t = MinuteIndexToTime(j, 1, &sessions);
        // Both sides go through BarEnd so that breaks of different length still meet. If the chart
        // closes at 690 and the overlay trades on to 720, both reopening at 780, the chart's last
        // morning bar is stamped 780 but looked up at 690, where the overlay has its bar of that
        // time.
        const int k = at[BarEnd(t, sessions) % 1440];
        if (k >= 0)
            aligned[j] = raw[k];
        // Set after the copy, which brought the overlay's stamp with it; the painter needs the
        // chart's own minute.
        aligned[j].minute = static_cast<std::uint16_t>(t);
    }
    // The first minute needs a price because the loop below fills forward from it, and because
    // other methods test minute 0 to decide whether the overlay is loaded at all.
    if (n > 0 && aligned[0].price < kPresent)
        aligned[0].price = raw[0].price;
    for (int j = 1; j < n; ++j)
        if (aligned[j].price < kPresent)
            aligned[j].price = aligned[j - 1].price;
}

void ZST_UNIT::UpdateOverlaysLive() {
    const int n = std::clamp(data.recordCount, 0, kMaxMinuteRecords);
    for (int k = 0; k < overlays.count && k < 3; ++k) {
        InstrumentRecord* o = overlays.stocks[k];
        const QuoteRecord& q = overlays.quotes[k];
        if (!o || overlays.aligned[k][0].price < kPresent || q.prevClose < kPresent)
            continue;
        const int m = OwnMinuteCount(o);
        if (m < 1)
            continue;
        float price = q.last;
        // Without a last price the minute before the current one is used: with m = 5 that is
        // raw[3]. In the first minute there is none before it, so the previous close is taken.
        if (price < kPresent)
            price = m >= 2 ? +overlays.raw[k][m - 2].price : +q.prevClose;  // values: the records are packed
        TradingSessions os;
        GetSessionTable(o, &os);
        // The current minute has a different index in the two buffers when the markets' hours
        // differ. With 130 overlay minutes and 100 chart minutes, raw[129] and aligned[99] receive
        // the same price.
        overlays.raw[k][m - 1].minute = static_cast<std::uint16_t>(MinuteIndexToTime(m - 1, 1, &os));
        overlays.raw[k][m - 1].price = price;
        if (n > 0) {
            overlays.aligned[k][n - 1].minute = static_cast<std::uint16_t>(MinuteIndexToTime(n - 1, 1, &sessions));
            overlays.aligned[k][n - 1].price = price;
        }
    }
    if (data.pairMode && overlays.count > 0) {
        // 价格模型: the pair's ratio or spread.
        const MinuteRecord* other = overlays.aligned[0];
        for (int j = 0; j < n; ++j) {
            const float own = data.minutes[j].price, theirs = other[j].price;
            if (g_TLGraphType == 1) {
                // A minute without the other price is left as it was, which avoids dividing by
                // zero.
                if (theirs >= kPresent)
                    data.series[j] = own / theirs;
            } else {
                data.series[j] = own - theirs;
            }
        }
    }
}

// ---- Overlay modes ------------------------------------------------------------------------

bool ZST_UNIT::IsOverlayInBand() const {
    // True when the chart or one of its overlays is of kind 3, at least one overlay has a usable
    // price, and each usable one lies within ten percent of the axis centre.
    if (overlays.count < 1 || !stockRecord || !g_pStockDataManager)
        return false;
    const double centre = layout.axisCentre;
    bool futures = stockRecord->kind == 3;
    bool anyReference = false;
    for (int k = 0; k < overlays.count && k < 3; ++k) {
        const InstrumentRecord* o = overlays.stocks[k];
        if (!o)
            continue;
        if (o->kind == 3)
            futures = true;
        if (overlays.aligned[k][0].price < kPresent)
            continue;
        double reference = overlays.quotes[k].prevClose;
        if (historyDate == 0) {
            QuoteRecord q{};
            g_pStockDataManager->GetCurrentQuote(const_cast<InstrumentRecord*>(o), &q);
            reference = q.last;
        }
        if (reference < 0.0001)
            continue;
        anyReference = true;
        // Written as a negated comparison so that a NaN centre is refused too, before it is
        // divided by.
        if (!(centre > 0.0001))
            return false;
        // With a centre of 4000, a price of 4100 deviates by 2.5 and passes, while 4500 deviates
        // by 12.5 and ends the test. A price that practically equals the centre also ends it.
        const double deviation = std::fabs(reference - centre) * 100 / centre;
        if (deviation < 0.0001 || deviation > 10)
            return false;
    }
    return futures && anyReference;
}

bool ZST_UNIT::IsAbsoluteOverlay() const {
    return !inLayoutView && !reserved && data.pairMode && g_HasTLLine && overlays.absolute && overlays.count > 0;
}

// ---- Past days ------------------------------------------------------------------------------

void ZST_UNIT::EnsureDayBuffers() {
    // The buffers are created together, so the first one tells whether all exist. The unit owns
    // them, and later calls keep their contents.
    if (overlays.dayBuffers[0])
        return;
    for (auto& b : overlays.dayBuffers)
        b = std::make_unique<MinuteRecord[]>(kMaxMinuteRecords);  // zeroed
}

// Reports false when the cache has no such day, which is what makes RequestDays ask for it. The
// previous close is stored as well, because the painter passes over a day without one.
bool ZST_UNIT::FillDayFromCache(int slot, int date) {
    MinuteRecord* day = overlays.dayBuffers[slot].get();
    if (!day || !stockRecord)
        return false;
    std::uint32_t value = 0;
    if (!ReadIntradayCache(stockRecord, day, sizeof(MinuteRecord) * kMaxMinuteRecords, date, &value, 0))
        return false;
    std::memcpy(&overlays.dayPrevClose[slot], &value, sizeof value);  // the previous close's f32 bits
    FinishPastDay(slot);
    return true;
}

void ZST_UNIT::LoadDaysFromCache(int date) {
    if (!overlays.multiDayOn || overlays.pastDays < 1 || !stockRecord || date < 1)
        return;
    EnsureDayBuffers();
    int d = GetPrevWeekday(date);
    // Fills from the newest slot down. With three past days, slot 2 gets the weekday before date
    // and slot 0 the earliest, so ascending slots run forward in time.
    for (int j = std::clamp(overlays.pastDays, 1, kMaxPastDays) - 1; j >= 0; --j) {
        FillDayFromCache(j, d);
        overlays.dayDates[j] = d;
        d = GetPrevWeekday(d);
    }
}

void ZST_UNIT::RequestDays(int date) {
    if (!overlays.multiDayOn || overlays.pastDays < 1 || !stockRecord || date < 1 || !g_pStockDataManager)
        return;
    EnsureDayBuffers();
    // The newest day bars name the trading days (holidays are not among them).
    const int batch = std::max(1, g_NetBatchSize);
    std::vector<BarRecord> bars(static_cast<std::size_t>(batch));
    int count = ReadBarCache(stockRecord->code, stockRecord->market, bars.data(), batch, kDayBars, 1);
    // The bar file is read only when the bar cache gives nothing. If both are empty, count is 0
    // and the dates come from weekdays alone.
    if (count < 1)
        count = ReadBarFile(*g_pStockDataManager, stockRecord, bars.data(), batch, kDayBars, 1);
    count = std::clamp(count, 0, batch);
    int d = PrevTradingDay(bars.data(), count, date);
    for (int j = std::clamp(overlays.pastDays, 1, kMaxPastDays) - 1; j >= 0; --j) {
        overlays.dayDates[j] = d;
        // The order of the tests matters: a day found in the cache ends the condition at once, so
        // no request is begun for it. The kind is 50 plus the slot.
        if (!FillDayFromCache(j, d) && g_pRequestBuffer && BeginRequest(kKindPastDay + j, isExtended != 0)) {
            if (isExtended)
                g_pRequestBuffer->ExtReqMinuteData(stockRecord, static_cast<std::uint32_t>(d));
            else
                g_pRequestBuffer->ReqHisMinuteData(stockRecord, static_cast<std::uint32_t>(d));
        }
        // Steps back from the day just placed, so a holiday missing from the bars is passed over:
        // after a Monday bar whose predecessor is a Thursday, the next slot gets that Thursday.
        d = PrevTradingDay(bars.data(), count, d);
    }
}
