/*
 * Answers requests for quotes, order queues, ticks, past minutes and bars of the synthetic market.
 * AnswerMarketData picks a function by the code in the first two bytes; that function reads the
 * request at fixed offsets, finds the instrument and writes the reply into an Out. Past prices are
 * not stored: PastPrice scales today's minute price by a factor for the number of trading days
 * back, so the computed ticks, minutes and bars of a day agree with each other. TradingDays and
 * DayBack tie dates to that number. A list found by FindTickList takes the place of computed
 * ticks.
 */
#include "hostsim/market_data_answers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "comm/protocol_constants.h"
#include "core/dates.h"
#include "hostsim/reply_writer.h"
#include "hostsim/tick_lists.h"
#include "hostsim/wire_format.h"

namespace hostsim {

namespace {

// Replies stay well inside the terminal's reply area.
constexpr int kMaxBarsPerReply = 800;
constexpr int kMaxTicksPerReply = 2000;
constexpr int kMaxListRows = 80;
// A whole day is 240 * 3 = 720 computed ticks, so one page of at most 2000 can hold it.
constexpr int kTicksPerMinute = 3;

// Hash of the market's stamps, the code and the exchange. History and volumes hang on it, so
// different requests for one instrument must use the same salt to agree.
std::uint32_t Salt(const SyntheticMarket& mk, const SynthInstrument& s) {
    std::uint32_t h = mk.StampA(0) ^ (mk.StampB(1) * 31u);
    for (int i = 0; i < 6; ++i) h = h * 131u + static_cast<std::uint8_t>(s.code[i]);
    return Mix(h + s.market);
}

// Minute index to minutes since midnight, skipping the lunch break: 119 is 689 (11:29) and 120 is
// 780 (13:00).
int MinuteOfDay(int index) { return index < 120 ? 570 + index : 780 + (index - 120); }

bool IsWeekday(int date) {
    const int w = GetWeekday(date);
    return w >= 1 && w <= 5;
}

// Today counts as a trading day only on a weekday and once its first minute exists. There is no
// holiday calendar here.
bool TodayLive() { return IsWeekday(GetTodayDate()) && MinutesSoFar() > 0; }

struct Day {
    int date;
    int back;  // trading days back: 0 today (while it trades), 1 the last whole day, ...
};

// The newest n trading days, newest first.
std::vector<Day> TradingDays(int n) {
    std::vector<Day> days;
    int d = GetTodayDate();
    int back = 0;
    // With no live session the list starts at the previous weekday with back = 1, not 0. On a
    // Sunday the newest entry is Friday with back 1, so Friday is treated as a whole day and not
    // cut off at the clock.
    if (!TodayLive()) {
        d = GetPrevWeekday(d);
        back = 1;
    }
    for (int i = 0; i < n && d > 0; ++i, ++back) {
        days.push_back(Day{d, back});
        d = GetPrevWeekday(d);
    }
    return days;
}

// Price level of the day k trading days back against today's, as a factor.
double CloseFactor(std::uint32_t salt, int k) {
    const double phase = static_cast<double>(salt % 628) / 100.0;
    auto f = [&](int j) { return 1.0 + 0.15 * std::sin(phase + j / 17.0) + 0.03 * std::sin(phase * 3 + j / 2.3); };
    return f(k) / f(0);
}

// Price in instrument units at a minute index of the day k back (0 = today).
std::int64_t PastPrice(const SyntheticMarket& mk, const SynthInstrument& s, int k, int minuteIndex) {
    const std::int64_t today = mk.PriceUnits(s, minuteIndex);
    if (k == 0) return today;
    const double f = CloseFactor(Salt(mk, s), k);
    return std::max<std::int64_t>(1, std::llround(static_cast<double>(today) * f));
}

// Brings prices to thousandths whatever the instrument's decimals: 1003 units with two decimals
// become 10030, while three decimals pass unchanged.
std::int64_t Thousandths(const SynthInstrument& s, std::int64_t units) {
    return s.decimals >= 3 ? units : units * 10;
}

// One simulated day of minute prices: today up to the clock, past days whole.
int MinutesOfDay(int k) { return k == 0 ? std::min(MinutesSoFar(), 240) : 240; }

// Trading days back of a date; -1 when the host has no such day.
int DayBack(int date) {
    // Searches the same list that the bars are built from, so a date has ticks and minutes exactly
    // when it is in the daily history. Weekends, future dates, today before it trades and days
    // that are too old give -1.
    for (const Day& d : TradingDays(kSynthHistoryDays))
        if (d.date == date) return d.back;
    return -1;
}

SynthBar DayBar(const SyntheticMarket& mk, const SynthInstrument& s, int k, int date) {
    SynthBar b;
    b.date = static_cast<std::uint32_t>(date);
    // Today's bar grows with the clock. The max(minutes, 1) below makes sure one minute is read,
    // so the close index cannot become -1.
    const int minutes = MinutesOfDay(k);
    std::int64_t hi = 0, lo = 0;
    for (int i = 0; i < std::max(minutes, 1); ++i) {
        const std::int64_t p = PastPrice(mk, s, k, i);
        hi = i == 0 ? p : std::max(hi, p);
        lo = i == 0 ? p : std::min(lo, p);
    }
    b.open = Thousandths(s, PastPrice(mk, s, k, 0));
    b.close = Thousandths(s, PastPrice(mk, s, k, std::max(minutes, 1) - 1));
    b.high = Thousandths(s, hi);
    b.low = Thousandths(s, lo);
    const std::uint32_t salt = Salt(mk, s);
    // Taken from the salt and the date, so the same day shows the same volume in each reply,
    // between 20000 and 99999.
    b.volume = 20000 + (Mix(salt + static_cast<std::uint32_t>(date)) % 80000);
    // Price times volume times 100: a close of 10030 (10.03) with volume 20000 gives 20,060,000.
    b.amount = static_cast<float>(static_cast<double>(b.close) / 1000.0 * b.volume * 100.0);
    if (s.index) {
        // Counts derived from the date: 20240105 gives 405 up here and 305 down on the next line.
        b.up = static_cast<std::uint16_t>(300 + date % 500);
        b.down = static_cast<std::uint16_t>(200 + date % 400);
    }
    return b;
}

// Day bars grouped by a key; a new key starts a bar.
template <class Key>
std::vector<SynthBar> Group(const std::vector<SynthBar>& days, Key key) {
    // Expects days oldest first. The first day of a group supplies the open, the last one the date
    // and close; high, low, volume and amount are combined. The key function is called exactly
    // once per day and in order, which the counting key of period 9 depends on.
    std::vector<SynthBar> out;
    int last = -1;
    for (const SynthBar& d : days) {
        const int k = key(d);
        // The test for empty comes first, so the first day opens a bar even if its key equals the
        // initial -1.
        if (out.empty() || k != last) {
            out.push_back(d);
            last = k;
            continue;
        }
        SynthBar& b = out.back();
        b.date = d.date;
        b.high = std::max(b.high, d.high);
        b.low = std::min(b.low, d.low);
        b.close = d.close;
        b.volume += d.volume;
        b.amount += d.amount;
    }
    return out;
}

std::vector<SynthBar> MinuteBars(const SyntheticMarket& mk, const SynthInstrument& s, int minutesPerBar) {
    std::vector<SynthBar> out;
    const std::vector<Day> days = TradingDays(kSynthMinuteDays);
    // TradingDays gives the newest day first, so it is walked backwards to put the oldest bar
    // first.
    for (auto it = days.rbegin(); it != days.rend(); ++it) {
        const int date = it->date, k = it->back;
        const int minutes = MinutesOfDay(k);
        // Packs the date as years since 2004 times 2048, plus month * 100 + day: 20240105 becomes
        // 20 * 2048 + 105 = 41065. Sixteen bits hold the years 2004 to 2035.
        const std::uint16_t dayPart =
            static_cast<std::uint16_t>((date / 10000 - 2004) * 2048 + (date / 100 % 100) * 100 + date % 100);
        // Only full bars are made: 47 minutes at 5 a bar give 9 bars, and the last two minutes
        // wait. Bars do not run from one day into the next.
        for (int from = 0; from + minutesPerBar <= minutes; from += minutesPerBar) {
            SynthBar b;
            const int to = from + minutesPerBar - 1;
            // The high half holds the closing time. Adding 1 after the conversion labels the last
            // morning bar 690 (11:30); converting to + 1 would give 780 (13:00). The first
            // 5-minute bar reads 575 (9:35).
            b.date = dayPart | (static_cast<std::uint32_t>(MinuteOfDay(to) + 1) << 16);
            std::int64_t hi = 0, lo = 0;
            for (int i = from; i <= to; ++i) {
                const std::int64_t p = PastPrice(mk, s, k, i);
                hi = i == from ? p : std::max(hi, p);
                lo = i == from ? p : std::min(lo, p);
            }
            b.open = Thousandths(s, PastPrice(mk, s, k, from));
            b.close = Thousandths(s, PastPrice(mk, s, k, to));
            b.high = Thousandths(s, hi);
            b.low = Thousandths(s, lo);
            // A made-up volume that depends on width and position only: the 5-minute bar from
            // minute 10 has 510.
            b.volume = static_cast<std::uint32_t>(100 * minutesPerBar + from);
            b.amount = static_cast<float>(static_cast<double>(b.close) / 1000.0 * b.volume * 100.0);
            if (s.index) {
                b.up = static_cast<std::uint16_t>(from);
                b.down = static_cast<std::uint16_t>(to);
            }
            out.push_back(b);
        }
    }
    return out;
}

// ---- Quote rows of 1342 / 1397, as the 1341 / 1396 rows ----

void ListRow(Out& o, const SyntheticMarket& mk, const SynthInstrument& s, bool newer) {
    const int now = MinutesSoFar();
    // Uses the last minute begun; before the open, when now is 0, index 0 stands in.
    const std::int64_t p = mk.PriceUnits(s, std::max(now - 1, 0));
    const std::int64_t pc = std::llround(s.prevClose * SyntheticMarket::Divisor(s));
    o.U8(s.market);
    o.Raw(s.code, 6);
    o.U16(1);
    QuoteFigures q;
    q.last = p;
    q.prevClose = pc;
    q.open = mk.PriceUnits(s, 0);
    // High and low are set around the last price and previous close, not searched in the day: last
    // 1003 and previous close 1000 give 1005 and 998.
    q.high = std::max(p, pc) + 2;
    q.low = std::min(p, pc) - 2;
    q.volume = 2000 + now * 10;
    q.amount = static_cast<float>(static_cast<double>(p) * 2000);
    WriteQuoteHead(o, q);
    // The 1397 row carries one level where the 1342 row carries five; the fields after the levels
    // differ too, so the two layouts cannot be mixed.
    WriteQuoteLevels(o, s.index, newer ? 1 : 5, true, 300, 400);
    o.U16(0);
    if (newer) {
        o.U32(static_cast<std::uint32_t>(now));
        for (int i = 0; i < 4; ++i) o.U32(static_cast<std::uint32_t>(10 * (i + 1)));
        for (int i = 0; i < 4; ++i) o.U32(static_cast<std::uint32_t>(20 * (i + 1)));
        o.U16(250);  // x 0.01
        o.U16(125);
        o.U16(9);
    } else {
        o.U8(0);
        o.N(0);
        o.N(0);
        o.N(0);
        o.U16(250);
        o.U16(9);
    }
}

std::optional<std::vector<std::uint8_t>> QuotesByList(const SyntheticMarket& mk, const std::vector<std::uint8_t>& rq,
                                                      bool newer) {
    Out o;
    std::vector<const SynthInstrument*> rows;
    // The count sits at offset 10 and the entries follow from 12, seven bytes each: market, then
    // code. A request too short for the count asks for nothing.
    const int n = rq.size() >= 12 ? LE16(rq.data() + 10) : 0;
    // The cap counts instruments found, so unknown codes do not use up places.
    for (int i = 0; i < n && rows.size() < static_cast<std::size_t>(kMaxListRows); ++i) {
        const std::size_t at = 12 + 7 * static_cast<std::size_t>(i);
        // The count may promise more than was sent: a 30-byte request claiming three entries gives
        // two, since the third would end at 33.
        if (at + 7 > rq.size()) break;
        if (const SynthInstrument* s = mk.Find(rq[at], reinterpret_cast<const char*>(rq.data() + at + 1)))
            rows.push_back(s);
    }
    o.U16(0);
    // Written after the search, because unknown instruments are left out. The reply can be shorter
    // than the request, and each row names its own instrument.
    o.U16(static_cast<std::uint16_t>(rows.size()));
    for (const SynthInstrument* s : rows) ListRow(o, mk, *s, newer);
    return o.b;
}

// ---- 1319 ----

std::optional<std::vector<std::uint8_t>> OrderQueues(const SyntheticMarket& mk, const HostSession& session,
                                                     const std::vector<std::uint8_t>& rq) {
    Out o;
    std::vector<const SynthInstrument*> rows;
    const int n = rq.size() >= 4 ? LE16(rq.data() + 2) : 0;
    for (int i = 0; i < n; ++i) {
        // Entries are 11 bytes here, of which the first seven are read as market and code.
        const std::size_t at = 4 + 11 * static_cast<std::size_t>(i);
        if (at + 11 > rq.size()) break;
        if (const SynthInstrument* s = mk.Find(rq[at], reinterpret_cast<const char*>(rq.data() + at + 1)))
            rows.push_back(s);
    }
    o.U16(static_cast<std::uint16_t>(rows.size()));
    const int now = MinutesSoFar();
    for (const SynthInstrument* s : rows) {
        o.U8(s->market);
        o.Raw(s->code, 6);
        if (!session.versionChecked) continue;  // the key alone before 4059
        const std::int64_t p = mk.PriceUnits(*s, std::max(now - 1, 0));
        o.U32(static_cast<std::uint32_t>(now));
        o.N(p - 1);
        o.N(p + 1);
        // Some instruments queue more orders than the terminal keeps.
        const int bids = 10 + (s->code[5] - '0') * 6, asks = 5 + (s->code[4] - '0') * 2;
        o.N(bids);
        o.N(asks);
        for (int i = 0; i < bids; ++i) o.N(100 + i);
        for (int i = 0; i < asks; ++i) o.N(200 + i);
    }
    // Must come last, as it covers the whole reply including the row count, and also applies to a
    // reply without rows.
    for (auto& b : o.b) b ^= proto::kSessionXor0;
    return o.b;
}

// ---- Ticks ----

void WriteTicks(Out& o, const SynthInstrument& s, const std::vector<SynthTick>& ticks, std::size_t from,
                std::size_t to, bool withCount) {
    // Prices go out as differences and start from 0 on each page, so a page can be decoded on its
    // own: 1003, 1004, 1002 is sent as 1003, 1, -2.
    std::int64_t running = 0;
    for (std::size_t i = from; i < to; ++i) {
        const SynthTick& t = ticks[i];
        o.U16(t.minute);
        o.N(t.price - running);
        running = t.price;
        o.N(s.index ? static_cast<std::int64_t>(t.volume) * 100 : t.volume);
        if (withCount) o.N(t.trades);
        o.U16(t.flags);
    }
}

// The page that ends `back` ticks before the newest, at most count ticks.
void PageOf(std::size_t total, int back, int count, std::size_t& from, std::size_t& to) {
    const std::size_t b = static_cast<std::size_t>(std::max(back, 0));
    // Compared before subtracting because size_t cannot go negative. With 720 ticks, back 100 and
    // count 50 the page is 570 to 620; a `back` past the oldest tick gives an empty page.
    to = total > b ? total - b : 0;
    const std::size_t n = static_cast<std::size_t>(std::clamp(count, 0, kMaxTicksPerReply));
    from = to > n ? to - n : 0;
}

std::optional<std::vector<std::uint8_t>> Ticks(const SyntheticMarket& mk, const std::vector<std::uint8_t>& rq) {
    Out o;
    if (rq.size() < 14) {
        o.U16(0);
        return o.b;
    }
    const SynthInstrument* s = mk.Find(LE16(rq.data() + 2), reinterpret_cast<const char*>(rq.data() + 4));
    if (!s) {
        o.U16(0);
        return o.b;
    }
    // Date 0 asks for today's list. When there is one, it is paged and written by the helpers for
    // such lists, and the computed ticks are not used.
    if (const auto list = FindTickList(s->market, s->code, 0)) {
        std::size_t from = 0, to = 0;
        TickPage(list->ticks.size(), LE16(rq.data() + 10), LE16(rq.data() + 12), from, to);
        return MainTickBody(*s, {list->ticks.begin() + static_cast<std::ptrdiff_t>(from),
                                 list->ticks.begin() + static_cast<std::ptrdiff_t>(to)}, true);
    }
    // Empty while today does not trade, which gives a reply with count 0.
    const std::vector<SynthTick> ticks = DayTicks(mk, *s, 0);
    std::size_t from = 0, to = 0;
    PageOf(ticks.size(), LE16(rq.data() + 10), LE16(rq.data() + 12), from, to);
    o.U16(static_cast<std::uint16_t>(to - from));
    WriteTicks(o, *s, ticks, from, to, true);
    return o.b;
}

std::optional<std::vector<std::uint8_t>> HisTicks(const SyntheticMarket& mk, const std::vector<std::uint8_t>& rq,
                                                  bool fundForm) {
    Out o;
    // This request has the date at 2, the market at 6, the code at 8 and the page at 14 and 16, so
    // 18 bytes are needed before the instrument is looked up.
    const SynthInstrument* s =
        rq.size() >= 18 ? mk.Find(LE16(rq.data() + 6), reinterpret_cast<const char*>(rq.data() + 8)) : nullptr;
    const int date = rq.size() >= 6 ? static_cast<int>(LE32(rq.data() + 2)) : 0;
    const int k = s ? DayBack(date) : -1;
    // Tried before the test of k, so a date with its own list is answered even if it lies outside
    // the computed history.
    if (s && rq.size() >= 18)
        if (const auto list = FindTickList(s->market, s->code, date)) {
            std::size_t from = 0, to = 0;
            TickPage(list->ticks.size(), LE16(rq.data() + 14), LE16(rq.data() + 16), from, to);
            float prev = list->prevClose;
            // A list without a previous close gets the computed one: the last minute (239) of the
            // day before. If the date is not in the history, the instrument's own previous close
            // is used.
            if (prev <= 0)
                prev = k >= 0 ? static_cast<float>(static_cast<double>(PastPrice(mk, *s, k + 1, 239)) /
                                                   SyntheticMarket::Divisor(*s))
                              : static_cast<float>(s->prevClose);
            return MainHisTickBody(*s, {list->ticks.begin() + static_cast<std::ptrdiff_t>(from),
                                        list->ticks.begin() + static_cast<std::ptrdiff_t>(to)},
                                   prev, fundForm);
        }
    // The empty reply keeps the normal head: count 0, then four zero bytes where the previous
    // close would be.
    if (!s || k < 0) {
        o.U16(0);
        o.U32(0);
        return o.b;
    }
    const std::vector<SynthTick> ticks = DayTicks(mk, *s, date);
    std::size_t from = 0, to = 0;
    PageOf(ticks.size(), LE16(rq.data() + 14), LE16(rq.data() + 16), from, to);
    o.U16(static_cast<std::uint16_t>(to - from));
    o.F32(static_cast<float>(static_cast<double>(PastPrice(mk, *s, k + 1, 239)) / SyntheticMarket::Divisor(*s)));
    // The trade count of each tick is written only in the 4038 form; 4021 leaves it out.
    WriteTicks(o, *s, ticks, from, to, fundForm);
    return o.b;
}

// ---- Past minutes (4020 chained, 4075 anchored, 4036 chained with a fund value) ----

std::optional<std::vector<std::uint8_t>> HisMinutes(const SyntheticMarket& mk, const std::vector<std::uint8_t>& rq,
                                                    std::uint16_t code) {
    Out o;
    // The market is a single byte here, so the code starts at 7 and 13 bytes are enough, unlike
    // the two-byte market of the tick and bar requests.
    const SynthInstrument* s =
        rq.size() >= 13 ? mk.Find(rq[6], reinterpret_cast<const char*>(rq.data() + 7)) : nullptr;
    const int k = s ? DayBack(static_cast<int>(LE32(rq.data() + 2))) : -1;
    if (!s || k < 0) {
        o.U16(0);
        o.U32(0);
        return o.b;
    }
    const int minutes = MinutesOfDay(k);
    o.U16(static_cast<std::uint16_t>(minutes));
    o.F32(static_cast<float>(static_cast<double>(PastPrice(mk, *s, k + 1, 239)) / SyntheticMarket::Divisor(*s)));
    // The three codes share head and prices and differ in the two flags: 4075 sets the first, 4036
    // the second, 4020 neither. The lambda gives the price of minute i of the chosen day.
    WriteMinuteRows(o, minutes, code == 4075, code == 4036, [&](int i) { return PastPrice(mk, *s, k, i); });
    return o.b;
}

// ---- Bars ----

std::optional<std::vector<std::uint8_t>> Bars(const SyntheticMarket& mk, const std::vector<std::uint8_t>& rq,
                                              bool delisted) {
    Out o;
    // The 1323 request has no period or multiplier, so its page fields sit four bytes earlier, at
    // 10 and 12, and the period is fixed at 4, the daily bars.
    const std::size_t need = delisted ? 14 : 18;
    const SynthInstrument* s =
        rq.size() >= need ? mk.Find(LE16(rq.data() + 2), reinterpret_cast<const char*>(rq.data() + 4)) : nullptr;
    if (!s) {
        o.U16(0);
        return o.b;
    }
    const int period = delisted ? 4 : LE16(rq.data() + 10);
    const int multiplier = delisted ? 1 : LE16(rq.data() + 12);
    const int first = LE16(rq.data() + (delisted ? 10 : 14));
    const int count = std::min<int>(LE16(rq.data() + (delisted ? 12 : 16)), kMaxBarsPerReply);
    const std::vector<SynthBar> all = PeriodBars(mk, *s, period, multiplier);
    const int total = static_cast<int>(all.size());
    // `first` counts back from the newest bar: 500 bars, first 100 and count 50 select 350 to 399,
    // sent oldest first. Asking past the oldest bar gives count 0.
    const int to = std::max(total - first, 0);
    const int from = std::max(to - count, 0);
    o.U16(static_cast<std::uint16_t>(to - from));
    std::int64_t base = 0;  // opens follow the previous bar's close
    for (int i = from; i < to; ++i) {
        const SynthBar& b = all[static_cast<std::size_t>(i)];
        o.U32(b.date);
        // Chained to the previous close, the other three prices to this bar's open. After a close
        // of 10050 an open of 10040 is sent as -10; the page's first open is sent in full.
        o.N(b.open - base);
        o.N(b.close - b.open);
        o.N(b.high - b.open);
        o.N(b.low - b.open);
        o.N(b.volume);
        o.F32(b.amount);
        // The terminal asks 1323 for its local "394" code, which reads as an index
        // code: those bars carry the two counts whatever the former instrument was.
        if (s->index || delisted) {
            o.U16(b.up);
            o.U16(b.down);
        }
        base = b.close;
    }
    return o.b;
}

}  // namespace

std::vector<SynthTick> DayTicks(const SyntheticMarket& mk, const SynthInstrument& s, int date) {
    std::vector<SynthTick> out;
    // Date 0 means today and gives nothing while today does not trade; another date must be in the
    // history.
    const int k = date == 0 ? (TodayLive() ? 0 : -1) : DayBack(date);
    if (k < 0) return out;
    const int minutes = MinutesOfDay(k);
    const std::uint32_t salt = Salt(mk, s);
    for (int i = 0; i < minutes; ++i) {
        const std::int64_t p = PastPrice(mk, s, k, i);
        for (int j = 0; j < kTicksPerMinute; ++j) {
            SynthTick t;
            t.minute = static_cast<std::uint16_t>(MinuteOfDay(i));
            // The three ticks of a minute sit one unit below, at and above its price, but not
            // below 1.
            t.price = std::max<std::int64_t>(1, p + (j - 1));
            // Depends on the instrument and the tick's place in the day, not on the date, so
            // volumes lie between 1 and 500 and repeat from day to day.
            t.volume = 1 + Mix(salt + static_cast<std::uint32_t>(i * kTicksPerMinute + j)) % 500;
            t.trades = 1 + static_cast<std::uint32_t>(j);
            t.flags = static_cast<std::uint16_t>((i + j) % 3);
            out.push_back(t);
        }
    }
    return out;
}

// Minute periods are built from minute prices and return early; the longer ones are grouped from
// one daily series, so a week's high matches its days.
std::vector<SynthBar> PeriodBars(const SyntheticMarket& mk, const SynthInstrument& s, int period, int multiplier) {
    switch (period) {
    case 7: return MinuteBars(mk, s, 1);
    case 0: return MinuteBars(mk, s, 5);
    case 1: return MinuteBars(mk, s, 15);
    case 2: return MinuteBars(mk, s, 30);
    case 3: return MinuteBars(mk, s, 60);
    // A multiplier of 0 counts as 1. Above 240 it becomes one bar a day, which today gets only
    // when its 240 minutes are complete.
    case 8: return MinuteBars(mk, s, std::clamp(multiplier, 1, 240));
    default: break;
    }
    const std::vector<Day> days = TradingDays(kSynthHistoryDays);
    std::vector<SynthBar> daily;
    daily.reserve(days.size());
    // Turns the newest-first days round, because Group takes the open from the first day it sees
    // and the close from the last.
    for (auto it = days.rbegin(); it != days.rend(); ++it) daily.push_back(DayBar(mk, s, it->back, it->date));
    switch (period) {
    case 4: return daily;
    case 5: return Group(daily, [](const SynthBar& b) { return GetWeekEndDate(static_cast<int>(b.date)); });
    case 6: return Group(daily, [](const SynthBar& b) { return static_cast<int>(b.date / 100); });
    case 10:
        // The key is the year followed by the quarter from 0 to 3: May 2024 gives 2024 * 10 + (5 -
        // 1) / 3 = 20241.
        return Group(daily, [](const SynthBar& b) { return static_cast<int>(b.date / 10000 * 10 + (b.date / 100 % 100 - 1) / 3); });
    case 11: return Group(daily, [](const SynthBar& b) { return static_cast<int>(b.date / 10000); });
    case 9: {
        const int n = std::clamp(multiplier, 1, 100);
        int i = 0;
        // Counts days from the oldest in the history: with n = 5, days 0 to 4 get key 0 and days 5
        // to 9 key 1. The newest bar may hold fewer days.
        return Group(daily, [&i, n](const SynthBar&) { return i++ / n; });
    }
    // An unknown period gives no bars, which Bars sends as count 0.
    default: return {};
    }
}

std::optional<std::vector<std::uint8_t>> AnswerMarketData(const SyntheticMarket& market, HostSession& session,
                                                          const std::vector<std::uint8_t>& rq) {
    // Too short to hold a code, so it is treated like a code this family does not serve.
    if (rq.size() < 2) return std::nullopt;
    const std::uint16_t code = LE16(rq.data());
    switch (code) {
    case 1342: return QuotesByList(market, rq, false);
    case 1397: return QuotesByList(market, rq, true);
    case 1319: return OrderQueues(market, session, rq);
    case 1327: case 4037: return Ticks(market, rq);
    case 4021: return HisTicks(market, rq, false);
    case 4038: return HisTicks(market, rq, true);
    case 4020: case 4075: case 4036: return HisMinutes(market, rq, code);
    case 1321: return Bars(market, rq, false);
    case 1323: return Bars(market, rq, true);
    default: return std::nullopt;
    }
}

}  // namespace hostsim
