/*
 * Turns a request body into the reply body for the codes listed in the switch of AnswerThird,
 * which reads the code from the first two bytes and hands the rest to one builder. A builder looks
 * up the instrument, bounds the count or range asked for, and writes its figures in the order the
 * client reads them. Prices come from the market's price function through Units, and other figures
 * from hashes or indexes, so the same market and clock give the same bytes. Nothing is kept
 * between requests. An instrument that is not found gives zero counts or zero figures, while
 * nullopt is left for codes without a builder.
 */
#include "hostsim/third_answers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "comm/protocol_constants.h"
#include "hostsim/reply_writer.h"
#include "hostsim/synthetic_market.h"
#include "hostsim/wire_format.h"
#include "platform/clock.h"
#include "platform/text.h"

namespace hostsim {

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono;

using Req = BodyFields;

// A null code gives null without reaching Find, so callers have one pointer to test.
const SynthInstrument* Lookup(const SyntheticMarket& mk, int market, const char* code) {
    return code ? mk.Find(market, code) : nullptr;
}

// The market starts the hash, so equal digits on the two exchanges enter Mix as different numbers.
// Overflow wraps, as unsigned arithmetic does, and the cast of the characters keeps the result the
// same whether char is signed or not.
std::uint32_t CodeHash(const SynthInstrument& s) {
    std::uint32_t h = s.market;
    for (int i = 0; i < 6; ++i) h = h * 31 + static_cast<std::uint8_t>(s.code[i]);
    return Mix(h);
}

// Seven bytes, the six code characters going out without a terminator. Row sizes such as 7 + data
// in StockList count on this width.
void Key(Out& o, const SynthInstrument& s) {
    o.U8(s.market);
    o.Raw(s.code, 6);
}

// ---- Dates of the simulated market ----

int Ymd(const year_month_day& d) {
    // The fifth of March 2024 becomes 20240305. Numeric order is date order, which lets the code
    // below compare these integers directly.
    return static_cast<int>(d.year()) * 10000 + static_cast<int>(static_cast<unsigned>(d.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(d.day()));
}
bool ToDays(int ymd, sys_days* out) {
    const year_month_day d{year{ymd / 10000}, month{static_cast<unsigned>(ymd / 100 % 100)},
                           day{static_cast<unsigned>(ymd % 100)}};
    // The calendar types accept impossible parts, so 20240230 splits into 2024, 2 and 30 and is
    // refused by ok(). On failure *out is left untouched, so its value counts only after a true
    // result.
    if (ymd < 19900101 || ymd > 21001231 || !d.ok()) return false;
    *out = sys_days{d};
    return true;
}
// The encoding runs from 0 for Sunday to 6 for Saturday. Holidays are not known here: a Monday to
// Friday date counts as a trading day.
bool IsWeekday(sys_days d) {
    const unsigned wd = weekday{d}.c_encoding();
    return wd != 0 && wd != 6;
}
int Today() {
    const plat::SystemTime t = plat::Now();
    return t.wYear * 10000 + t.wMonth * 100 + t.wDay;
}
// Weekdays in [from, to] before today, ascending; the newest max of them.
std::vector<int> PastWeekdays(int from, int to, int max) {
    std::vector<int> out;
    sys_days a, b, today;
    if (!ToDays(from, &a) || !ToDays(to, &b) || !ToDays(Today(), &today)) return out;
    // An end of today or later is cut back to yesterday. If the start then lies after the end, the
    // loop does not run and the list is empty.
    b = std::min(b, today - days{1});
    // Walking back from the end makes the cap drop the oldest days. For 20240301 to 20240305 with
    // max 2, Tuesday the 5th and Monday the 4th are taken and Friday the 1st is left out; the
    // reversal then restores ascending order.
    for (sys_days d = b; d >= a && static_cast<int>(out.size()) < max; d -= days{1})
        if (IsWeekday(d)) out.push_back(Ymd(year_month_day{d}));
    std::reverse(out.begin(), out.end());
    return out;
}
// The days a download serves: the weekdays of [from, to] before today, and today
// too once its session is over; the newest max of them.
std::vector<int> DownloadWeekdays(int from, int to, int max) {
    std::vector<int> out = PastWeekdays(from, to, max);
    sys_days today;
    // Today joins only with its full 240 minutes, because the bars built from these dates read
    // minutes 0 to 239.
    if (!ToDays(Today(), &today) || !IsWeekday(today) || MinutesSoFar() < 240 || Today() < from || Today() > to)
        return out;
    out.push_back(Today());
    // The past days may already have filled the cap. Dropping the first one keeps the newest, and
    // the order stays ascending since today is later than the others.
    if (static_cast<int>(out.size()) > max) out.erase(out.begin());
    return out;
}
// The newest n weekdays before today, ascending.
std::vector<int> LastWeekdays(int n) {
    sys_days today;
    ToDays(Today(), &today);
    // The window is a whole number of weeks, so it holds five weekdays per week and at least n in
    // total. For n = 340 it spans 70 weeks with 350 weekdays, and PastWeekdays keeps the newest
    // 340.
    return PastWeekdays(Ymd(year_month_day{today - days{7 * (n / 5 + 2)}}), Today(), n);
}

// Minutes a day has by now: all of a past day, the elapsed ones today.
int MinutesOfDay(int date) {
    const int today = Today();
    // Past days are complete, and a date after today has no minutes, which makes the callers'
    // counts come out as zero.
    if (date < today) return 240;
    return date == today ? MinutesSoFar() : 0;
}
// Minute of day of minute index i (09:30-11:29, 13:00-14:59).
int MinuteTime(int i) { return i < 120 ? 570 + i : 780 + (i - 120); }

// Price of a minute of a day, in the instrument's units; today's as the core answers.
std::int64_t Units(const SyntheticMarket& mk, const SynthInstrument& s, int date, int minute) {
    // A past day reads another stretch of the same price function, chosen by its date. For
    // 20240305 the remainder is 208 and the shift 2704, so its minute 0 is index 2704. PriceUnits
    // must therefore accept indexes well beyond 239.
    const int shift = date == Today() ? 0 : (date % 997) * 13;
    return mk.PriceUnits(s, minute + shift);
}

// Prices as integers in the instrument's units. The zero defaults matter: Cdp sends them when the
// instrument is not found.
struct Ohlc {
    std::int64_t open = 0, high = 0, low = 0, close = 0;
};
// Both ends are included. The close is set inside the loop, so last must not be less than first or
// it stays 0; callers see to this by handling a day without elapsed minutes beforehand.
Ohlc DayRange(const SyntheticMarket& mk, const SynthInstrument& s, int date, int first, int last) {
    Ohlc r;
    r.open = r.high = r.low = Units(mk, s, date, first);
    for (int i = first; i <= last; ++i) {
        const std::int64_t p = Units(mk, s, date, i);
        r.high = std::max(r.high, p);
        r.low = std::min(r.low, p);
        r.close = p;
    }
    return r;
}

std::int64_t PrevCloseUnits(const SynthInstrument& s) {
    // Rounding is needed because the product can fall just short: 1.15 * 100 is slightly under 115
    // in a double, and truncation would give 114.
    return static_cast<std::int64_t>(std::llround(s.prevClose * SyntheticMarket::Divisor(s)));
}

// XOR undoes itself, so the receiver applies the same byte. Run it once, after the body is
// complete.
void Mask(Bytes& b, std::uint8_t mask) {
    for (auto& c : b) c ^= mask;
}

// ---- Order statistics lists (1390, 1395, 1398) ----

Bytes StockList(const SyntheticMarket& mk, const Req& rq, int code) {
    // An entry starts with the market byte and six code characters; the 11-byte form has four more
    // bytes that are skipped here.
    const std::size_t entry = code == 1398 ? 7 : 11;
    // Bytes after the key of a row, which must equal what the loop below writes: 4 + 4 * 4 = 20
    // for 1390, 2 + 3 * 4 + 48 * 2 = 110 for 1395, and 132 single bytes for 1398. The row cap is
    // computed from it.
    const int data = code == 1390 ? 20 : code == 1395 ? 110 : 132;
    const int maxRows = static_cast<int>((proto::kReplyBodyArea - 2) / static_cast<std::size_t>(7 + data));
    const int now = MinutesSoFar();
    std::vector<const SynthInstrument*> rows;
    // The count in the request is not enough to go on: the loop also ends at the first entry that
    // the body does not hold completely.
    for (int i = 0, n = rq.U16(2); i < n && rq.Has(4 + entry * static_cast<std::size_t>(i), entry); ++i) {
        const std::size_t at = 4 + entry * static_cast<std::size_t>(i);
        if (const SynthInstrument* s = Lookup(mk, rq.U8(at), rq.Code(at + 1)))
            if (static_cast<int>(rows.size()) < maxRows) rows.push_back(s);
    }
    Out o;
    // The count is written after the lookup, so entries that were not found or went over the cap
    // are not included. The client has to match rows by key and not by position.
    o.U16(static_cast<std::uint16_t>(rows.size()));
    for (const SynthInstrument* s : rows) {
        Key(o, *s);
        const std::uint32_t h = CodeHash(*s);
        if (code == 1390) {
            o.U32(static_cast<std::uint32_t>(now));
            for (int k = 0; k < 4; ++k) o.F32(static_cast<float>((h % 1000 + 100 * k) * 1000.0 + now * 10));
        } else if (code == 1395) {
            o.U16(static_cast<std::uint16_t>(now));
            o.F32(1.5f);
            o.F32(static_cast<float>(1000 + now * 10));
            o.F32(2.5f);
            // The remainder keeps the shift below the 32 bits of h, and adding k spreads the
            // values, which run up to 499 + 47 = 546.
            for (int k = 0; k < 48; ++k) o.U16(static_cast<std::uint16_t>((h >> (k % 16)) % 500 + k));
        } else {
            for (int k = 0; k < 132; ++k) o.U8(static_cast<std::uint8_t>(h + static_cast<std::uint32_t>(k)));
        }
    }
    Mask(o.b, proto::kStockListMask);
    return o.b;
}

// ---- Day quotes (4029) ----

Bytes DayQuotes(const SyntheticMarket& mk, const Req& rq) {
    const int now = MinutesSoFar();
    std::vector<const SynthInstrument*> rows;
    for (int i = 0, n = rq.U16(2); i < n && rq.Has(4 + 7 * static_cast<std::size_t>(i), 7); ++i)
        if (const SynthInstrument* s = Lookup(mk, rq.U8(4 + 7 * i), rq.Code(5 + 7 * i))) rows.push_back(s);
    Out o;
    o.U16(static_cast<std::uint16_t>(rows.size()));
    for (const SynthInstrument* s : rows) {
        // With no minute elapsed, max keeps the range at minute 0, so the row still has prices.
        const Ohlc d = DayRange(mk, *s, Today(), 0, std::max(now - 1, 0));
        Key(o, *s);
        o.N(d.close);
        // Open, high and low are sent as differences from the close, which has to go first for the
        // reader to restore them. A close of 1010 and an open of 1000 give 1010 and -10.
        o.N(d.open - d.close);
        o.N(d.high - d.close);
        o.N(d.low - d.close);
        o.N(1000 + now * 10);
        o.F32(static_cast<float>(static_cast<double>(d.close) * 1000));
    }
    return o.b;
}

// ---- Details (4013, 4023): one a minute with the five levels ----

void DetailRecord(Out& o, const SyntheticMarket& mk, const SynthInstrument& s, int date, int minute) {
    const std::int64_t p = Units(mk, s, date, minute);
    o.U16(static_cast<std::uint16_t>(MinuteTime(minute)));
    o.N(p);
    o.N(20 + minute % 30);
    for (int k = 0; k < 5; ++k) {
        // Level k lies k + 1 units below and above the price. At 1000 the first level is 999 with
        // 100 and 1001 with 200, the fifth 995 with 500 and 1005 with 1000.
        o.N(p - (k + 1));
        o.N(100 * (k + 1));
        o.N(p + (k + 1));
        o.N(200 * (k + 1));
    }
    o.U16(static_cast<std::uint16_t>(minute % 2));
}

Bytes Details(const SyntheticMarket& mk, const Req& rq, int code) {
    const bool past = code == 4023;
    const int date = past ? static_cast<int>(rq.U32(2)) : Today();
    // The past-day request has a four-byte date in front of the market, which moves the later
    // fields by four.
    const std::size_t at = past ? 6 : 2;
    const SynthInstrument* s = Lookup(mk, rq.U16(at) & 1, rq.Code(at + 2));
    const int total = s ? MinutesOfDay(date) : 0;
    const int first = rq.U16(at + 8);
    // A start beyond the total makes the difference negative, and the clamp turns it into 0. With
    // 240 minutes, a start of 230 and 50 wanted, 10 records follow; a start of 300 gives none.
    const int count = std::clamp(std::min<int>(rq.U16(at + 10), total - first), 0, 240);
    Out o;
    o.U16(static_cast<std::uint16_t>(count));
    if (past) {
        o.U16(static_cast<std::uint16_t>(total));
        o.U16(0);
    }
    // The instrument is dereferenced without a test because a count above 0 needs a total above 0,
    // which needs an instrument.
    for (int i = first; i < first + count; ++i) DetailRecord(o, mk, *s, date, i);
    return o.b;
}

// ---- Tick-by-tick lists (1360/1365 heads, 1361/1362 trades, 1366/1367 orders) ----

constexpr int kSeqPerMinute = 5;

Bytes SeqHead(const SyntheticMarket& mk, const Req& rq) {
    Out o;
    const int market = rq.U16(2);
    o.U16(static_cast<std::uint16_t>(market));
    // The code goes back as it was sent, or as six zeros from a short request, so the reply has
    // the same length whether or not the instrument exists.
    if (rq.Has(4, 6)) o.Raw(rq.b.data() + 4, 6); else o.Zero(6);
    const SynthInstrument* s = Lookup(mk, market & 1, rq.Code(4));
    o.U32(s ? static_cast<std::uint32_t>(MinutesSoFar() * kSeqPerMinute) : 0);
    return o.b;
}

Bytes SeqList(const SyntheticMarket& mk, const Req& rq, bool orders) {
    const SynthInstrument* s = Lookup(mk, rq.U16(2) & 1, rq.Code(4));
    const int total = s ? MinutesSoFar() * kSeqPerMinute : 0;
    const std::uint32_t start = rq.U32(10);
    // The start is compared as unsigned before it is cast, so a huge value cannot turn into a
    // negative index. After 100 minutes the total is 500; a start of 480 with 50 wanted gives 20
    // entries.
    const int count = start >= static_cast<std::uint32_t>(total)
                          ? 0
                          : std::clamp(std::min<int>(rq.U16(14), total - static_cast<int>(start)), 0, 2000);
    Out o;
    o.U16(static_cast<std::uint16_t>(count));
    o.U32(static_cast<std::uint32_t>(total));
    std::int64_t running = 0;
    for (int k = 0; k < count; ++k) {
        const int t = static_cast<int>(start) + k;
        const int minute = t / kSeqPerMinute;
        // Five entries share a minute and move by -1, 0 or 1 unit around its price. Entry 8
        // belongs to minute 1 and lies one unit above it.
        const std::int64_t p = Units(mk, *s, Today(), minute) + (t % 3) - 1;
        o.U16(static_cast<std::uint16_t>(MinuteTime(minute)));
        // The running price begins at 0 in each reply, so the first entry holds the full price
        // wherever the list starts. Prices 1000, 1001 and 999 go out as 1000, 1 and -2.
        o.N(p - running);
        running = p;
        o.N(100 * (1 + t % 9));
        if (orders) {
            o.U8(static_cast<std::uint8_t>(t % 2));
            o.U8(static_cast<std::uint8_t>(t % 3));
            o.U8(0);
        } else {
            o.N(t % 2);
        }
    }
    // The mask covers the count and total too. Orders use a byte derived from the market's seed,
    // trades a constant one.
    Mask(o.b, orders ? mk.SessionByte2() : proto::kSessionXor1);
    return o.b;
}

// ---- Downloads (4045 bars, 4043 data pieces) ----

void PlainBar(Out& o, std::uint32_t date, const Ohlc& d, double D, std::uint32_t volume) {
    BarFields b;
    b.date = date;
    b.open = static_cast<float>(d.open / D);
    b.high = static_cast<float>(d.high / D);
    b.low = static_cast<float>(d.low / D);
    b.close = static_cast<float>(d.close / D);
    b.volume = volume;
    // A unit of volume stands for 100 shares in the amount: volume 200 at a price of 10.00 gives
    // 200000.
    b.amount = static_cast<float>(volume * 100.0 * (d.close / D));
    const auto bytes = BarBytes(b);
    o.Raw(bytes.data(), bytes.size());
}

// A day bar as the exchange day files hold it: prices as integers in the
// instrument's units (hundredths, thousandths with three decimals).
void FileDayBar(Out& o, std::uint32_t date, const Ohlc& d, double D, std::uint32_t volume) {
    Record r(kBarSize);
    // Prices go in undivided, so D serves the amount alone. Unlike the order of the arguments, the
    // amount at 20 comes before the volume at 24.
    r.U32(0, date)
        .U32(4, static_cast<std::uint32_t>(d.open))
        .U32(8, static_cast<std::uint32_t>(d.high))
        .U32(12, static_cast<std::uint32_t>(d.low))
        .U32(16, static_cast<std::uint32_t>(d.close))
        .F32(20, static_cast<float>(volume * 100.0 * (d.close / D)))
        .U32(24, volume);
    o.Raw(r.b.data(), r.b.size());
}

// Depends on the date alone: 20240305 gives 10305. DownloadBars and DownloadDays both take it from
// here, which keeps their volumes equal.
std::uint32_t DayVolume(int date) { return static_cast<std::uint32_t>(10000 + date % 5000); }

Bytes DownloadBars(const SyntheticMarket& mk, const Req& rq) {
    constexpr int kMaxBars = 1000;
    const SynthInstrument* s = Lookup(mk, rq.U16(2) & 1, rq.Code(4));
    const int kind = rq.U16(18);
    Out bars;
    if (s && (kind == 4 || kind == 0)) {
        const double D = SyntheticMarket::Divisor(*s);
        // A five-minute day takes 48 bars, so the cap of 1000 bars becomes 20 days, or 960 bars,
        // and days are served whole.
        const std::vector<int> dates =
            DownloadWeekdays(static_cast<int>(rq.U32(10)), static_cast<int>(rq.U32(14)), kind == 4 ? kMaxBars : kMaxBars / 48);
        for (int date : dates) {
            if (kind == 4) {
                FileDayBar(bars, static_cast<std::uint32_t>(date), DayRange(mk, *s, date, 0, 239), D, DayVolume(date));
                continue;
            }
            // The day goes into the low 16 bits and the closing minute above them. For 20240305 it
            // is 20 * 2048 + 305 = 41265.
            const std::uint32_t dayPart =
                static_cast<std::uint32_t>((date / 10000 - 2004) * 2048 + (date / 100 % 100) * 100 + date % 100);
            for (int k = 0; k < 48; ++k) {
                // The 1 is added after the conversion so that a bar ends on its own side of the
                // midday break. Bar 23 ends at minute 119, 11:29, and is stamped 11:30; converting
                // index 120 would give 13:00. Bar 47 is stamped 15:00.
                const std::uint32_t end = static_cast<std::uint32_t>(MinuteTime(5 * k + 4) + 1);
                PlainBar(bars, dayPart | (end << 16), DayRange(mk, *s, date, 5 * k, 5 * k + 4), D,
                         static_cast<std::uint32_t>(200 + k));
            }
        }
    }
    Out o;
    o.U16(static_cast<std::uint16_t>(kind));
    // The byte length goes before the bars, which is why they are collected in a buffer of their
    // own. An unserved kind or an instrument that is not found leaves it empty and the length 0.
    o.U32(static_cast<std::uint32_t>(bars.b.size()));
    o.Raw(bars.b.data(), bars.b.size());
    return o.b;
}

// The index counts from the start of the whole data, not of the piece, so pieces fetched
// separately fit together. Kind 10 at offset 40 gives 290, stored as 34.
std::uint8_t DataPieceByte(int kind, std::uint32_t i) { return static_cast<std::uint8_t>(i * 7 + static_cast<std::uint32_t>(kind)); }

// A is the offset of the piece, B is carried without use.
Bytes DataPiece(const Req& rq) {
    const int kind = rq.U16(2);
    const std::uint32_t offset = rq.U32(4);
    Out o;
    o.U16(static_cast<std::uint16_t>(kind));
    if (kind != 10 && kind != 11) {
        o.U32(0);
        o.U32(0);
        return o.b;
    }
    // The offset is tested first because the unsigned subtraction would wrap past the end. A reply
    // holds at most 30000 bytes, so a client moves its offset on by n until it reaches the total.
    const std::uint32_t n =
        offset >= kDataPieceTotal ? 0 : std::min({rq.U32(12), kDataPieceTotal - offset, std::uint32_t{30000}});
    o.U32(kDataPieceTotal);
    o.U32(n);
    for (std::uint32_t i = 0; i < n; ++i) o.U8(DataPieceByte(kind, offset + i));
    return o.b;
}

// ---- Day statistics (4044): the first 88 bytes of each day's record ----

Bytes DayStats(const SyntheticMarket& mk, const Req& rq) {
    constexpr int kMaxRecords = 340;
    const int market = rq.U8(2);
    const SynthInstrument* s = Lookup(mk, market & 1, rq.Code(3));
    const int want = std::clamp(static_cast<int>(rq.U16(10)), 0, kMaxRecords);
    const std::vector<int> dates = s ? LastWeekdays(want) : std::vector<int>{};
    Out o;
    o.U8(static_cast<std::uint8_t>(market));
    if (rq.Has(3, 6)) o.Raw(rq.b.data() + 3, 6); else o.Zero(6);
    o.Zero(11);
    o.U16(static_cast<std::uint16_t>(dates.size()));
    // 88 is the sum of the writes below: 4 for the date, 8 for two floats, 64 for the 32 short
    // values, 4 for a float and 8 for the last four. A changed field needs a changed length here.
    o.U32(static_cast<std::uint32_t>(dates.size() * 88));
    for (int date : dates) {
        // Date and code together give figures that differ between days and instruments yet repeat
        // on the next request.
        const std::uint32_t h = Mix(static_cast<std::uint32_t>(date) ^ CodeHash(*s));
        o.U32(static_cast<std::uint32_t>(date));
        o.F32(1.0f + static_cast<float>(h % 7));
        o.F32(2.0f + static_cast<float>(h % 5));
        for (int k = 0; k < 32; ++k) o.U16(static_cast<std::uint16_t>((h >> (k % 20)) % 1000));
        o.F32(3.0f);
        for (int k = 0; k < 4; ++k) o.U16(static_cast<std::uint16_t>(k + 1));
    }
    return o.b;
}

// ---- Unit data (1306, 4024 price tables, 1322 CDP) ----

void PriceRows(Out& o, const SynthInstrument& s, const Ohlc& d) {
    std::int64_t running = 0;
    // One row for each unit from low to high, the price sent as the step from the row before. A
    // range of 998 to 1001 gives 998, 1, 1, 1. The range must have been through Clip, or more rows
    // follow than PriceRowCount announced.
    for (std::int64_t p = d.low; p <= d.high; ++p) {
        o.N(p - running);
        running = p;
        const std::uint32_t h = Mix(static_cast<std::uint32_t>(p) ^ CodeHash(s));
        o.N(100 + h % 900);
        o.N(h % 100);
        o.N((h >> 8) % 100);
    }
}
int PriceRowCount(const Ohlc& d) { return static_cast<int>(std::min<std::int64_t>(d.high - d.low + 1, 2000)); }
Ohlc Clip(Ohlc d) {
    // Low to low + 1999 is 2000 prices, the limit in PriceRowCount, so the count and the rows
    // agree.
    d.high = std::min(d.high, d.low + 1999);
    return d;
}

Bytes PriceTable(const SyntheticMarket& mk, const Req& rq) {
    Out o;
    const SynthInstrument* s = Lookup(mk, rq.U16(2) & 1, rq.Code(4));
    const int now = MinutesSoFar();
    // Leaving at minute 0 also keeps now - 1 below from becoming -1.
    if (!s || now == 0) {
        o.U16(0);
        return o.b;
    }
    const Ohlc d = Clip(DayRange(mk, *s, Today(), 0, now - 1));
    o.U16(static_cast<std::uint16_t>(PriceRowCount(d)));
    // The 3-level quote block the terminal steps over.
    const std::int64_t p = Units(mk, *s, Today(), now - 1);
    Key(o, *s);
    o.U16(1);
    QuoteFigures q;
    q.last = p;
    q.prevClose = PrevCloseUnits(*s);
    q.open = d.open;
    q.high = d.high;
    q.low = d.low;
    q.volume = 1000 + now * 10;
    q.amount = static_cast<float>(static_cast<double>(p) * 1000);
    WriteQuoteHead(o, q);
    WriteQuoteLevels(o, s->index, 3, true, 100, 200);
    o.U16(0);
    PriceRows(o, *s, d);
    return o.b;
}

Bytes HisPriceTable(const SyntheticMarket& mk, const Req& rq) {
    Out o;
    const int date = static_cast<int>(rq.U32(2));
    const SynthInstrument* s = Lookup(mk, rq.U16(6) & 1, rq.Code(8));
    const int n = s ? MinutesOfDay(date) : 0;
    // Zero covers both an instrument that is not found and a date after today. Today itself is
    // served with the minutes elapsed so far.
    if (n == 0) {
        o.U16(0);
        o.U32(0);
        return o.b;
    }
    const Ohlc d = Clip(DayRange(mk, *s, date, 0, n - 1));
    o.U16(static_cast<std::uint16_t>(PriceRowCount(d)));
    o.U32(static_cast<std::uint32_t>(date));
    PriceRows(o, *s, d);
    return o.b;
}

// From the last day's high, low and close: CDP, AH, NH, NL, AL; then H, L, C.
Bytes Cdp(const SyntheticMarket& mk, const Req& rq) {
    Out o;
    const SynthInstrument* s = Lookup(mk, rq.U16(2) & 1, rq.Code(4));
    const std::vector<int> last = LastWeekdays(1);
    Ohlc d;
    if (s && !last.empty()) d = DayRange(mk, *s, last.back(), 0, 239);
    // Integer arithmetic in the instrument's units. High 1010, low 990 and close 1004 give cdp
    // 4008 / 4 = 1002 and range 20, so the five values are 1002, 1022, 1014, 994 and 982.
    const std::int64_t cdp = (d.high + d.low + 2 * d.close) / 4, range = d.high - d.low;
    for (std::int64_t v : {cdp, cdp + range, 2 * cdp - d.low, 2 * cdp - d.high, cdp - range}) o.N(v);
    o.U8(s ? 1 : 0);
    for (std::int64_t v : {d.high, d.low, d.close}) o.N(v);
    return o.b;
}

// ---- Ranking boards (1343, 1344): nine boards of the exchange selection A names ----

constexpr int kBoardRows = 10;

Bytes RankingBoards(const SyntheticMarket& mk, const Req& rq) {
    const auto& ex = mk.Exchange(rq.U8(2) & 1);
    // At least 1, so that now - 1 is a valid minute before the session starts.
    const int now = std::max(MinutesSoFar(), 1);
    std::vector<const SynthInstrument*> stocks;
    for (const SynthInstrument& s : ex)
        if (!s.index) stocks.push_back(&s);
    const int n = std::min<int>(kBoardRows, static_cast<int>(stocks.size()));
    Out o;
    o.U8(static_cast<std::uint8_t>(n));
    for (int board = 0; board < 9; ++board) {
        // Value A of a board: change in hundredths of a percent (boards 0, 1), a
        // hashed figure otherwise; odd boards rank ascending.
        auto value = [&](const SynthInstrument* s) -> std::int64_t {
            const std::int64_t p = Units(mk, *s, Today(), now - 1), pc = PrevCloseUnits(*s);
            // A price of 1023 against 1000 gives 230, which is 2.30 percent. A previous close of 0
            // counts as no change, avoiding the division.
            if (board < 2) return pc > 0 ? (p - pc) * 10000 / pc : 0;
            return static_cast<std::int64_t>(Mix(CodeHash(*s) + static_cast<std::uint32_t>(board)) % 100000);
        };
        std::vector<const SynthInstrument*> order = stocks;
        // The stable sort leaves equal values in exchange order, so ties come out the same way on
        // each run. Boards 0 and 1 use the same change, one from the top and one from the bottom.
        std::stable_sort(order.begin(), order.end(), [&](auto* a, auto* b) {
            return board % 2 ? value(a) < value(b) : value(a) > value(b);
        });
        for (int r = 0; r < n; ++r) {
            const SynthInstrument* s = order[static_cast<std::size_t>(r)];
            Key(o, *s);
            o.U32(static_cast<std::uint32_t>(static_cast<std::int32_t>(value(s))));
            // Brings the price to thousandths for both kinds of instrument: 1023 with two decimals
            // is sent as 10230, and three-decimal prices go unchanged.
            o.U32(static_cast<std::uint32_t>(Units(mk, *s, Today(), now - 1) * (s->decimals >= 3 ? 1 : 10)));
        }
    }
    return o.b;
}

// ---- Basic-data (F10) texts (715 catalogue, 719 titles, 720 text) ----

constexpr const char* kF10Titles[] = {"最新提示", "公司概况", "财务分析", "股东研究", "股本结构", "分红扩股"};
constexpr int kF10TitleCount = 6;
// Six sections of 6000 bytes cover the first 36000 of the 40000. The last 4000 belong to no title
// entry and repeat the first title.
constexpr std::uint32_t kF10Section = 6000;
constexpr std::uint32_t kF10Length = 40000;

std::string F10Document(const SynthInstrument& s, int category) {
    // The name is stored as GBK while the literals are UTF-8, so it is converted to join them and
    // the whole line is converted back.
    std::string doc = plat::Utf8ToGbk("【" + plat::GbkToUtf8(s.nameGbk) + "】" + std::string(s.code, 6) + "\r\n");
    char line[96];
    for (int k = 0; doc.size() < kF10Length; ++k) {
        // The title follows from where the line begins, so a line begun just before a section
        // boundary can run across it.
        const int t = static_cast<int>(doc.size() / kF10Section) % kF10TitleCount;
        std::snprintf(line, sizeof line, "%s %d-%05d\r\n", kF10Titles[t], category, k);
        doc += plat::Utf8ToGbk(line);
    }
    // The loop ends at or past the length, and cutting to the exact size keeps the total that
    // F10DocumentLength reports true.
    doc.resize(kF10Length);
    return doc;
}

Bytes F10Catalog(const Req&) {
    Out o;
    o.U16(kF10TitleCount);
    std::string text;
    for (const char* t : kF10Titles) text += std::string(t) + "\r\n";
    const std::string gbk = plat::Utf8ToGbk(text);
    o.Raw(gbk.data(), gbk.size());
    return o.b;
}

// A title entry (152 bytes): char[64] title, char[80] file name, u32 offset, u32 length.
Bytes F10Titles(const SyntheticMarket& mk, const Req& rq) {
    Out o;
    const SynthInstrument* s = Lookup(mk, rq.U16(2) & 1, rq.Code(4));
    const int n = s ? kF10TitleCount : 0;
    o.U8(static_cast<std::uint8_t>(n));
    o.U8(0);
    for (int t = 0; t < n; ++t) {
        char title[64] = {}, file[80] = {};
        const std::string gbk = plat::Utf8ToGbk(kF10Titles[t]);
        // At most 63 bytes are copied into the zeroed array, so a terminator remains.
        std::memcpy(title, gbk.data(), std::min<std::size_t>(gbk.size(), 63));
        std::snprintf(file, sizeof file, "%.6s.txt", s->code);
        o.Raw(title, sizeof title);
        o.Raw(file, sizeof file);
        // The entries share one file name and differ by offset; these are offsets into the text
        // that F10Text serves.
        o.U32(static_cast<std::uint32_t>(t) * kF10Section);
        o.U32(kF10Section);
    }
    return o.b;
}

Bytes F10Text(const SyntheticMarket& mk, const Req& rq) {
    const int market = rq.U16(2);
    const int category = rq.U16(10);
    const SynthInstrument* s = Lookup(mk, market & 1, rq.Code(4));
    Out o;
    o.U16(static_cast<std::uint16_t>(market));
    if (rq.Has(4, 6)) o.Raw(rq.b.data() + 4, 6); else o.Zero(6);
    o.U16(static_cast<std::uint16_t>(category));
    // The cap of 30720 keeps the size within the 16-bit length written next. An offset past the
    // end gives an empty text behind the usual header.
    const std::vector<std::uint8_t> text =
        s ? F10DocumentBytes(*s, category, rq.U32(92), std::min<std::uint32_t>(rq.U32(96), 30720)) : Bytes{};
    o.U16(static_cast<std::uint16_t>(text.size()));
    o.Raw(text.data(), text.size());
    return o.b;
}

// ---- Frame-driven and module lists (1379, 4051, 4080, 4093) ----

// Event record (32 bytes): u8 market, char[6] code, u32 time hhmmss, u32 id,
// u8 kind, f32 price, u32 volume, f32 amount, u16 flags, u16 0.
Bytes MarketEvents(const SyntheticMarket& mk, const Req& rq) {
    const int kind = rq.U16(2) & 1;
    std::uint32_t from = rq.U32(4);
    if (from == 0xFFFFFFFFu) from = 0;  // the first request after a login
    const std::uint32_t total = MarketEventCount();
    const std::uint32_t cap = static_cast<std::uint32_t>((proto::kReplyBodyArea - 2) / 32);
    // The start is tested before the subtraction, which would otherwise wrap. The cap is the
    // number of whole 32-byte records that fit behind the count.
    const std::uint32_t n = from >= total ? 0 : std::min({rq.U32(8), total - from, cap});
    Out o;
    o.U16(static_cast<std::uint16_t>(n));
    const auto& ex = mk.Exchange(kind);
    for (std::uint32_t id = from; id < from + n; ++id) {
        // Instrument, minute and figures follow from the id, so an event asked for again names the
        // same instrument and time. Minutes repeat after 240 ids, so times do not rise steadily
        // with the id.
        const SynthInstrument& s = ex[(id * 7 + 4) % ex.size()];
        const int minute = static_cast<int>(id % 240);
        const int t = MinuteTime(minute);
        const double price = static_cast<double>(Units(mk, s, Today(), minute)) / SyntheticMarket::Divisor(s);
        Key(o, s);
        // Minute 10 is 580 minutes after midnight, 09:40, and becomes 94000.
        o.U32(static_cast<std::uint32_t>((t / 60) * 10000 + (t % 60) * 100));
        o.U32(id);
        o.U8(static_cast<std::uint8_t>(kind));
        o.F32(static_cast<float>(price));
        o.U32(5000 + id % 1000);
        o.F32(static_cast<float>(price * (5000 + id % 1000) * 100));
        o.U16(static_cast<std::uint16_t>(id % 4));
        o.U16(0);
    }
    return o.b;
}

// Host name and popularity lists: first and second of Shenzhen, third and
// fourth of Shanghai, 20 entries each; value = a popularity score.
Bytes Popularity(const SyntheticMarket& mk) {
    constexpr int kRows = 20;
    Out o;
    // The fixed part is laid out as zeros and filled in by offset; the text is appended last, once
    // nothing more is written by pointer into the buffer.
    o.Zero(3565);
    auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(o.b.data() + at, &v, 4); };
    auto put16 = [&](std::size_t at, std::int16_t v) { std::memcpy(o.b.data() + at, &v, 2); };
    put32(0, static_cast<std::uint32_t>(Today()));
    put32(4, static_cast<std::uint32_t>(MinutesSoFar()));
    put32(8, 4 * kRows);
    std::memcpy(o.b.data() + 12, "qova-demohost", 13);
    const std::size_t countAt[4] = {33, 37, 35, 39};
    // In the reply the lists alternate between the exchanges, hence the order here. They start 880
    // bytes apart, room for 80 entries of 11 bytes, and the last ends at 3561, where the text
    // length stands. Unfilled entries stay zero.
    const std::size_t entriesAt[4] = {41, 1801, 921, 2681};
    for (int l = 0; l < 4; ++l) {
        const auto& ex = mk.Exchange(l / 2);
        const int n = std::min<int>(kRows, static_cast<int>(ex.size()));
        put16(countAt[l], static_cast<std::int16_t>(n));
        for (int i = 0; i < n; ++i) {
            // Steps of three with a start that depends on the list give the two lists of an
            // exchange different instruments: 0, 3, 6 and 1, 4, 7 for Shenzhen.
            const SynthInstrument& s = ex[static_cast<std::size_t>((i * 3 + l) % static_cast<int>(ex.size()))];
            std::uint8_t* e = o.b.data() + entriesAt[l] + static_cast<std::size_t>(i) * 11;
            e[0] = s.market;
            std::memcpy(e + 1, s.code, 6);
            // The hash takes off less than 100 while a place takes off 1000, so values fall
            // strictly down the list.
            const std::uint32_t v = 100000 - static_cast<std::uint32_t>(i) * 1000 - CodeHash(s) % 100;
            std::memcpy(e + 7, &v, 4);
        }
    }
    const std::string text = plat::Utf8ToGbk("人气排行: 模拟行情");
    put32(3561, static_cast<std::uint32_t>(text.size()));
    o.Raw(text.data(), text.size());
    return o.b;
}

// Module records (372 bytes): u32 number, u32 score, u32 second score, u8
// market, char[6] code, the name (GBK, 17 bytes), zeros; sent unsorted. The
// count wanted is d (20 when 0, at most 80).
Bytes ModuleQuery(const SyntheticMarket& mk, const Req& rq) {
    const int want = rq.U16(9) == 0 ? 20 : std::min<int>(rq.U16(9), 80);
    const auto& ex = mk.Exchange(rq.U8(2) & 1);
    const int n = std::min<int>(want, static_cast<int>(ex.size()));
    Out o;
    // The size of the whole exchange goes first, then the number of records that follow.
    o.U16(static_cast<std::uint16_t>(ex.size()));
    o.U16(static_cast<std::uint16_t>(n));
    for (int i = 0; i < n; ++i) {
        const SynthInstrument& s = ex[static_cast<std::size_t>(i)];
        std::uint8_t r[372] = {};
        const std::uint32_t number = static_cast<std::uint32_t>(i);
        const std::uint32_t score = CodeHash(s) % 50;  // ties happen: the second score decides
        const std::uint32_t second = Mix(static_cast<std::uint32_t>(i)) % 1000;
        std::memcpy(r, &number, 4);
        std::memcpy(r + 4, &score, 4);
        std::memcpy(r + 8, &second, 4);
        r[12] = s.market;
        std::memcpy(r + 13, s.code, 6);
        // Sixteen of the 17 name bytes at most, so a zero ends the name.
        std::memcpy(r + 19, s.nameGbk.data(), std::min<std::size_t>(s.nameGbk.size(), 16));
        o.Raw(r, sizeof r);
    }
    return o.b;
}

// Signal table: a and b echoed, then six lists of entries (u8 list, u8 market,
// char[6] code), five instruments each.
// The selection signals: items of 25 header bytes (market, code, u16 seconds
// after 06:00, the set name to +23, the value count k) and k f32 values. The
// first request (version 0) gets the VYN_ZLXG signals of the first five Shenzhen
// instruments (instrument j: value 4j set, at 07:00 + j hours) and "more"; a
// later one the market signal "DPNX" of 999999 (value 2 set) and a newer signal
// of the first instrument (value 1 alone). The new version is the asked one + 1.
void SignalItem(Out& o, const SynthInstrument& s, std::uint16_t seconds, const char* set,
                const std::vector<float>& values) {
    Key(o, s);
    o.U16(seconds);
    o.U8(0);
    char name[14] = {};
    // Copying 13 of 14 bytes keeps the last one zero. With the key, the seconds and the zero byte
    // the name ends at +23 and the value count lands at +24.
    std::strncpy(name, set, 13);
    o.Raw(name, 14);
    o.U8(static_cast<std::uint8_t>(values.size()));
    for (float v : values) o.F32(v);
}

Bytes SignalTable(const SyntheticMarket& mk, const Req& rq) {
    const std::uint32_t asked = rq.U32(6);
    Out body;
    const auto& sz = mk.Exchange(0);
    if (asked == 0) {
        for (int j = 0; j < 5 && j < static_cast<int>(sz.size()); ++j) {
            // Values 0 to 20 leave room for the highest one set, 4 * 4 = 16 for the fifth
            // instrument.
            std::vector<float> v(21, 0.0f);
            v[static_cast<std::size_t>(4 * j)] = 1.0f;
            SignalItem(body, sz[static_cast<std::size_t>(j)], static_cast<std::uint16_t>(3600 * (j + 1)), "VYN_ZLXG", v);
        }
    } else {
        // The index is searched by code, and without it in the Shanghai list its item is simply
        // left out.
        for (const SynthInstrument& s : mk.Exchange(1))
            if (std::strncmp(s.code, "999999", 6) == 0) SignalItem(body, s, 7200, "DPNX", {0, 0, 1.0f, 0, 0});
        if (!sz.empty()) {
            std::vector<float> v(21, 0.0f);
            v[1] = 1.0f;
            SignalItem(body, sz[0], 3 * 3600, "VYN_ZLXG", v);
        }
    }
    Out o;
    // A client that sends this number back with its next request has a version other than 0 and so
    // reaches the second branch, which reports no more to come.
    o.U32(asked + 1);
    o.U32(asked == 0 ? 1 : 0);
    o.U32(0);
    o.U32(static_cast<std::uint32_t>(body.b.size()));
    o.U32(0);
    o.Raw(body.b.data(), body.b.size());
    return o.b;
}

}  // namespace

// Starts at 1500 and grows by four a minute, reaching 2460 after 240, so a client that polls from
// its last id finds new events during the session.
std::uint32_t MarketEventCount() { return 1500 + static_cast<std::uint32_t>(MinutesSoFar()) * 4; }

std::uint32_t F10DocumentLength() { return kF10Length; }

// Uses the same dates, price range and volume as the day bars of DownloadBars, so the two can be
// compared day by day. The 1000 here has to stay equal to kMaxBars there.
std::vector<DownloadDay> DownloadDays(const SyntheticMarket& market, const SynthInstrument& s, int from, int to) {
    std::vector<DownloadDay> out;
    for (int date : DownloadWeekdays(from, to, 1000)) {
        const Ohlc d = DayRange(market, s, date, 0, 239);
        out.push_back({date, d.open, d.high, d.low, d.close, DayVolume(date)});
    }
    return out;
}

std::vector<std::uint8_t> F10DocumentBytes(const SynthInstrument& s, int category, std::uint32_t offset,
                                           std::uint32_t n) {
    // Has to come before the subtraction below, which is unsigned and would wrap for an offset
    // past the end.
    if (offset >= kF10Length) return {};
    const std::string doc = F10Document(s, category);
    n = std::min(n, kF10Length - offset);
    return std::vector<std::uint8_t>(doc.begin() + offset, doc.begin() + offset + n);
}

std::optional<std::vector<std::uint8_t>> AnswerThird(const SyntheticMarket& mk, HostSession&,
                                                     const std::vector<std::uint8_t>& request) {
    // The code itself takes two bytes, so a shorter body cannot name a request.
    if (request.size() < 2) return std::nullopt;
    const Req rq{request};
    switch (const int code = rq.U16(0)) {
    case 1390: case 1395: case 1398: return StockList(mk, rq, code);
    case 4029: return DayQuotes(mk, rq);
    case 4013: case 4023: return Details(mk, rq, code);
    case 1360: case 1365: return SeqHead(mk, rq);
    case 1361: case 1362: return SeqList(mk, rq, false);
    case 1366: case 1367: return SeqList(mk, rq, true);
    case 4045: return DownloadBars(mk, rq);
    case 4043: return DataPiece(rq);
    case 4044: return DayStats(mk, rq);
    case 1306: return PriceTable(mk, rq);
    case 4024: return HisPriceTable(mk, rq);
    case 1322: return Cdp(mk, rq);
    case 1343: case 1344: return RankingBoards(mk, rq);
    case 715: return F10Catalog(rq);
    case 719: return F10Titles(mk, rq);
    case 720: return F10Text(mk, rq);
    case 1379: return MarketEvents(mk, rq);
    case 4051: return Popularity(mk);
    case 4080: return ModuleQuery(mk, rq);
    case 4093: return SignalTable(mk, rq);
    default: return std::nullopt;
    }
}

}  // namespace hostsim
