/*
 * Builds the replies to eight intraday request codes out of hashed figures instead of stored data.
 * AnswerIntraday filters the code, looks up the instrument and passes both to one builder, which
 * writes a u16 count and then that many rows into an Out. The numbers come from Figure, so asking
 * twice for the same minute gives the same row and nothing is kept between requests. The
 * per-minute builders share one minute count taken from MinutesSoFar, while the auction list reads
 * the clock itself through SynthAuctionSteps.
 */
#include "hostsim/intraday_answers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "hostsim/reply_writer.h"
#include "hostsim/synthetic_market.h"
#include "hostsim/wire_format.h"
#include "platform/clock.h"

namespace hostsim {

namespace {

constexpr int kAuctionFirstMinute = 555;  // 9:15
constexpr int kAuctionSeconds = 600;      // to 9:25
// Ten minutes in 20-second steps make at most 600 / 20 + 1 = 31 records, so this cap does not
// shorten a full list.
constexpr int kMaxAuctionRecords = 100;

// A figure of (instrument, minute, field): the same every run for a seed.
std::uint32_t Figure(const SyntheticMarket& mk, const SynthInstrument& s, int minute, int field) {
    // Unsigned arithmetic wraps by definition, and the code characters go through uint8_t so that
    // the signedness of char cannot change the result.
    std::uint32_t h = mk.StampA(0) * 7u + static_cast<std::uint32_t>(field) * 0x9E3779B9u;
    for (int i = 0; i < 6; ++i) h = h * 131u + static_cast<std::uint8_t>(s.code[i]);
    return Mix(h + static_cast<std::uint32_t>(minute) * 2654435761u + s.market);
}

// Returns null for a request shorter than its 10-byte key or when Find has no match. The mask
// keeps bit 0 of the market's low byte, so Find is asked for market 0 or 1.
const SynthInstrument* Instrument(const SyntheticMarket& mk, const std::vector<std::uint8_t>& rq) {
    // u16 code, u16 market, char[6] code.
    if (rq.size() < 10) return nullptr;
    return mk.Find(rq[2] & 1, reinterpret_cast<const char*>(rq.data() + 4));
}

void PutF32Bits(Out& o, float f) { o.F32(f); }

// 1307: two integers a minute.
std::vector<std::uint8_t> MinuteCounts(const SyntheticMarket& mk, const SynthInstrument& s, int now) {
    Out o;
    o.U16(static_cast<std::uint16_t>(now));
    // Goes through the two exported functions, so a test can call them for minute i and compare
    // with what it decoded.
    for (int i = 0; i < now; ++i) {
        o.N(SynthBidSum(mk, s, i));
        o.N(SynthAskSum(mk, s, i));
    }
    return o.b;
}

// 1308: one number a minute; an index sends the increments of its running
// series in units of 0.0001, any other instrument the value itself.
std::vector<std::uint8_t> MinuteSeries(const SyntheticMarket& mk, const SynthInstrument& s, int now) {
    Out o;
    o.U16(static_cast<std::uint16_t>(now));
    // Starting from 0 makes the first increment the full value: 120, 163, 150 goes out as 120, 43,
    // -13. The phase uses minute 0 for the whole series; a phase that changed with i would break
    // the smooth curve.
    std::int64_t previous = 0;
    for (int i = 0; i < now; ++i) {
        if (s.index) {
            // The series wanders around 0 by at most 0.05 a minute.
            const std::int64_t value = std::llround(10000.0 * std::sin(i / 23.0 + (Figure(mk, s, 0, 9) % 628) / 100.0));
            o.N(value - previous);
            previous = value;
        } else {
            o.N(50 + Figure(mk, s, i, 3) % 200);
        }
    }
    return o.b;
}

// 1385: 16-byte records from `first`, at most `count` and 100.
std::vector<std::uint8_t> Auction(const SyntheticMarket& mk, const SynthInstrument& s, std::uint32_t first,
                                  std::uint32_t count) {
    Out o;
    const int steps = SynthAuctionSteps();
    // The minimum is taken while still unsigned, so a huge `first` becomes `steps` and not a
    // negative int. With 31 steps, first 25 and count 10, n is 6.
    const int from = static_cast<int>(std::min<std::uint32_t>(first, static_cast<std::uint32_t>(steps)));
    const int n = std::min({steps - from, static_cast<int>(std::min<std::uint32_t>(count, kMaxAuctionRecords)),
                            kMaxAuctionRecords});
    o.U16(static_cast<std::uint16_t>(std::max(n, 0)));
    double before = s.prevClose;
    // Runs from step 0 even when the page starts later, because `before` must hold the price of
    // the step ahead of the page. Otherwise the first direction would depend on where the page
    // begins.
    for (int k = 0; k < from + n; ++k) {
        const int at = k * kSynthAuctionStepSeconds;
        const double price =
            std::round(s.prevClose * (1.0 + 0.01 * std::sin(k / 3.0)) * SyntheticMarket::Divisor(s)) /
            SyntheticMarket::Divisor(s);
        const int direction = price > before + 1e-9 ? 1 : price < before - 1e-9 ? -1 : 0;
        before = price;
        if (k < from) continue;
        Record r(16);
        // Minute and second are stored apart: step 4 is 80 seconds in, giving minute 556 here and
        // second 20 at offset 14.
        r.U16(0, static_cast<std::uint16_t>(kAuctionFirstMinute + at / 60));
        r.F32(2, static_cast<float>(price));
        // The hashed part stays below 500 and the step adds 1000, so the figure rises with each
        // step.
        r.U32(6, 1000u * static_cast<std::uint32_t>(k + 1) + Figure(mk, s, k, 5) % 500);
        r.U32(10, static_cast<std::uint32_t>(direction));
        r.U8(14, static_cast<std::uint8_t>(at % 60));
        o.Raw(r.b.data(), r.b.size());
    }
    return o.b;
}

// 1380: total bid (raw u32), a varnum, total ask (raw u32), a varnum.
std::vector<std::uint8_t> BookTotals(const SyntheticMarket& mk, const SynthInstrument& s, int now) {
    Out o;
    o.U16(static_cast<std::uint16_t>(now));
    for (int i = 0; i < now; ++i) {
        o.U32(100000 + Figure(mk, s, i, 10) % 900000);
        // Widened to signed before the subtraction, since an unsigned result below 2500 would
        // wrap. The range is -2500 to 2499.
        o.N(static_cast<std::int64_t>(Figure(mk, s, i, 11) % 5000) - 2500);
        o.U32(100000 + Figure(mk, s, i, 14) % 900000);
        o.N(static_cast<std::int64_t>(Figure(mk, s, i, 18) % 5000) - 2500);
    }
    return o.b;
}

// 1381: the f32 bits of net bid placed, bid cancellations, net ask placed, ask cancellations.
std::vector<std::uint8_t> BookChanges(const SyntheticMarket& mk, const SynthInstrument& s, int now) {
    Out o;
    o.U16(static_cast<std::uint16_t>(now));
    for (int i = 0; i < now; ++i) {
        PutF32Bits(o, static_cast<float>(static_cast<int>(Figure(mk, s, i, 22) % 20000) - 10000));
        PutF32Bits(o, static_cast<float>(Figure(mk, s, i, 26) % 8000));
        PutF32Bits(o, static_cast<float>(static_cast<int>(Figure(mk, s, i, 30) % 20000) - 10000));
        PutF32Bits(o, static_cast<float>(Figure(mk, s, i, 34) % 8000));
    }
    return o.b;
}

// 1391, 1392, 1393: per minute one raw u32 (an f32 scale) and sixteen raw u16 counters.
std::vector<std::uint8_t> StatRows(const SyntheticMarket& mk, const SynthInstrument& s, int now, int code) {
    Out o;
    o.U16(static_cast<std::uint16_t>(now));
    for (int i = 0; i < now; ++i) {
        PutF32Bits(o, 1.0f + static_cast<float>(Figure(mk, s, i, code) % 1000) / 100.0f);
        // code * 32 + k gives each of the three codes its own sixteen fields, so their counters do
        // not share figures.
        for (int k = 0; k < 16; ++k) o.U16(static_cast<std::uint16_t>(Figure(mk, s, i, code * 32 + k) % 3000));
    }
    return o.b;
}

}  // namespace

std::uint32_t SynthBidSum(const SyntheticMarket& mk, const SynthInstrument& s, int minuteIndex) {
    return s.index ? 200 + Figure(mk, s, minuteIndex, 1) % 600 : 5000 + Figure(mk, s, minuteIndex, 1) % 50000;
}

std::uint32_t SynthAskSum(const SyntheticMarket& mk, const SynthInstrument& s, int minuteIndex) {
    return s.index ? 150 + Figure(mk, s, minuteIndex, 2) % 600 : 5000 + Figure(mk, s, minuteIndex, 2) % 50000;
}

int SynthAuctionSteps() {
    const plat::SystemTime t = plat::Now();
    // Negative before 9:15, which means no steps yet.
    const int seconds = (t.wHour * 60 + t.wMinute - kAuctionFirstMinute) * 60 + t.wSecond;
    if (seconds < 0) return 0;
    // The step at 9:15:00 itself counts, hence the + 1: at 9:16:05, 65 / 20 + 1 = 4. After 9:25
    // the number stays at 31.
    return std::min(seconds, kAuctionSeconds) / kSynthAuctionStepSeconds + 1;
}

std::optional<std::vector<std::uint8_t>> AnswerIntraday(const SyntheticMarket& mk, HostSession&,
                                                        const std::vector<std::uint8_t>& rq) {
    if (rq.size() < 2) return std::nullopt;
    const std::uint16_t code = LE16(rq.data());
    switch (code) {
    // Checked before the instrument, so a foreign code yields nullopt while a served code with an
    // unknown instrument gets a reply with count 0.
    case 1307: case 1308: case 1385: case 1380: case 1381: case 1391: case 1392: case 1393: break;
    default: return std::nullopt;
    }
    const SynthInstrument* s = Instrument(mk, rq);
    if (!s) {
        Out o;
        o.U16(0);
        return o.b;
    }
    // Read once, so that the count written first and the rows after it agree even if the minute
    // changes meanwhile.
    const int now = MinutesSoFar();
    const BodyFields f{rq};
    switch (code) {
    case 1307: return MinuteCounts(mk, *s, now);
    case 1308: return MinuteSeries(mk, *s, now);
    case 1385: return Auction(mk, *s, f.U32(10), f.U32(14));
    case 1380: return BookTotals(mk, *s, now);
    case 1381: return BookChanges(mk, *s, now);
    // Only 1391, 1392 and 1393 get here, as the first switch has turned away the other codes.
    default: return StatRows(mk, *s, now, code);
    }
}

}  // namespace hostsim
