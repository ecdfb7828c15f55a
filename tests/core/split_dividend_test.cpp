// Split and dividend data: the gbbq file, the adjustment arithmetic and the
// dispatcher of adjusted series.
#include <gtest/gtest.h>

#include <cstring>

#include "core/adjusted_series.h"
#include "core/blowfish.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "data_fixture.h"
#include "platform/clock.h"

using datatest::DataEnv;

namespace {

// One event in plain values. Cases fill it by position, and the zero defaults let them stop at the
// last value that matters: {0, "000001", 20120105, 1, 3} pays 3 in cash per 10 shares.
struct G {
    int market;
    const char* code;
    std::uint32_t date;
    int category;
    float v1 = 0, v2 = 0, v3 = 0, v4 = 0;
};

// The low byte goes first, so 3 is stored as 03 00 00 00 on any host. The string must already hold
// the four bytes.
void PutLE(std::string& b, std::size_t off, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[off + i] = static_cast<char>(v >> (8 * i));
}
// Each byte passes through uint8_t because a plain char may be signed; 0x80 and above would then
// be sign-extended and set the higher bits of the result.
std::uint32_t GetLE(const std::string& b, std::size_t off) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[off + i]);
    return v;
}
std::uint32_t FloatBits(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

// The file as its layout says: a count, then 29-byte records whose first 24
// bytes are three enciphered blocks of little-endian word pairs.
std::string GbbqFile(const std::vector<G>& list) {
    const BlowfishCipher bf(reinterpret_cast<const std::uint8_t*>("915846391548"), 12);
    std::string out(4, '\0');
    PutLE(out, 0, static_cast<std::uint32_t>(list.size()));
    for (const G& g : list) {
        std::string r(29, '\0');
        r[0] = static_cast<char>(g.market);
        // Six digits fill bytes 1 to 6 and leave byte 7 zero as terminator. The date starts at
        // byte 8, so a code has room for seven characters at most.
        std::memcpy(&r[1], g.code, std::strlen(g.code));
        PutLE(r, 8, g.date);
        r[12] = static_cast<char>(g.category);
        std::string tail(16, '\0');
        PutLE(tail, 0, FloatBits(g.v1));
        PutLE(tail, 4, FloatBits(g.v2));
        PutLE(tail, 8, FloatBits(g.v3));
        PutLE(tail, 12, FloatBits(g.v4));
        r.replace(13, 16, tail);
        // Enciphering must wait until the fields are in place. The blocks end at byte 23, inside
        // v3, so the last byte of v3 and the whole of v4 stay plain.
        for (std::size_t blk = 0; blk < 24; blk += 8) {
            std::uint32_t l = GetLE(r, blk), h = GetLE(r, blk + 4);
            bf.EncryptBlock(l, h);
            PutLE(r, blk, l);
            PutLE(r, blk + 4, h);
        }
        out += r;
    }
    return out;
}

BarRecord Flat(std::uint32_t date, float p, std::uint32_t vol = 1000) {
    BarRecord b{};
    b.date = date;
    b.open = b.high = b.low = b.close = p;
    b.amount = p * static_cast<float>(vol);
    b.volume = vol;
    return b;
}

std::vector<float> Closes(const std::vector<BarRecord>& bars) {
    std::vector<float> v;
    for (const BarRecord& b : bars)
        v.push_back(b.close);
    return v;
}

// Gives each test a store and a holder that reads the file written for it. Options and clock are
// process-wide, so they are put back around each test; a mode or date left behind would change the
// results of the next. The holder is declared after env and is therefore destroyed first, while
// the store it was built on still exists.
class Gbbq : public ::testing::Test {
protected:
    void SetUp() override { ResetReferenceOptions(); }
    void TearDown() override {
        ResetReferenceOptions();
        plat::clock_control::SetReal();
    }
    // The file is written before the holder is built, and each call builds a new one, so events
    // read earlier cannot carry over. A reference returned by an earlier call becomes invalid
    // here.
    HqCacheDataStore& Holder(const std::vector<G>& list) {
        env.WriteRaw("hq_cache/gbbq", GbbqFile(list));
        holder = std::make_unique<HqCacheDataStore>(env.store.get());
        return *holder;
    }
    InstrumentRecord* Sz(const char* code) { return env.store->GetStockByCode(code, 0); }

    DataEnv env;
    std::unique_ptr<HqCacheDataStore> holder;
};

// Variable arguments let a braced list with commas pass as one value. A size mismatch returns from
// the test at once, because the loop would otherwise index past the end of the shorter vector.
#define EXPECT_PRICES(bars, ...)                                       \
    do {                                                               \
        const std::vector<float> want = __VA_ARGS__;                   \
        const std::vector<float> got = Closes(bars);                   \
        ASSERT_EQ(got.size(), want.size());                            \
        for (std::size_t i = 0; i < want.size(); ++i)                  \
            EXPECT_NEAR(got[i], want[i], 1e-4) << "bar " << i;         \
    } while (0)

}  // namespace

TEST_F(Gbbq, LoadsTheRecordsOfAValidFileOnly) {
    HqCacheDataStore& h = Holder({{0, "000001", 20120105, 1, 3}, {1, "600000", 20120106, 11, 0, 0, 2},
                                  {0, "000001", 20120301, 2, 1, 2, 3, 4}});
    EXPECT_EQ(h.LoadGbbq(), 3);
    GbbqRecord out[4];
    const int n = h.GetGbbqRecords(Sz("000001"), out, 4, 0);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(+out[0].date, 20120105u);
    EXPECT_FLOAT_EQ(out[0].v1, 3.0f);
    EXPECT_EQ(std::string(out[1].code), "000001");
    EXPECT_EQ(h.GetGbbqRecords(Sz("000001"), out, 4, 1), 1);  // price events only
    EXPECT_EQ(h.GetGbbqRecords(Sz("000001"), out, 0, 0), 0);

    // A valid file has exactly 4 + 29 x count bytes. One record makes 33, so 32 and 34 are both
    // refused with -1, as is a file too short for its count. A zero count without records is valid
    // and gives 0.
    const struct {
        const char* name;
        std::string bytes;
        int want;
    } files[] = {
        {"empty list", std::string(4, '\0'), 0},
        {"one byte short", GbbqFile({{0, "000001", 20120105, 1, 3}}).substr(0, 32), -1},
        {"one byte long", GbbqFile({{0, "000001", 20120105, 1, 3}}) + "x", -1},
        {"no count", "ab", -1},
    };
    for (const auto& f : files) {
        env.WriteRaw("hq_cache/gbbq", f.bytes);
        // One holder makes both calls below, which shows that neither an empty list nor a refused
        // file is remembered as loaded.
        HqCacheDataStore fresh(env.store.get());
        EXPECT_EQ(fresh.LoadGbbq(), f.want) << f.name;
        // Nothing loaded: the next call reads the file again.
        env.WriteRaw("hq_cache/gbbq", GbbqFile({{0, "000001", 20120105, 1, 3}}));
        EXPECT_EQ(fresh.LoadGbbq(), 1) << f.name;
    }
}

TEST_F(Gbbq, BShareDividendsAreTakenInTheTradingCurrency) {
    g_HongKongRate = 0.870;
    g_DollarRate = 6.8;
    // Each amount equals its rate, so the conversion gives one unit: 0.87 / 0.870 for the Shenzhen
    // code and 6.8 / 6.8 for the Shanghai code.
    HqCacheDataStore& h = Holder({{0, "200011", 20120105, 1, 0.87f}, {1, "900901", 20120105, 1, 6.8f}});
    GbbqRecord out[1];
    ASSERT_EQ(h.GetGbbqRecords(Sz("200011"), out, 1, 0), 1);
    EXPECT_NEAR(out[0].v1, 1.0f, 1e-6);
    ASSERT_EQ(h.GetGbbqRecords(env.store->GetStockByCode("900901", 1), out, 1, 0), 1);
    EXPECT_NEAR(out[0].v1, 1.0f, 1e-6);
}

// Day bars of 3..6 Jan 2012; each case gives the events, the mode and the
// closes after adjustment, computed by hand.
TEST_F(Gbbq, DayAdjustmentAgreesWithTheHandTable) {
    const std::vector<G> cash = {{0, "000001", 20120105, 1, 3}};               // 3 per 10
    // Forward, the first close becomes (20.3 - 0.3) / 2 = 10. Backward, the last becomes 10 x 2 +
    // 0.3 = 20.3; in the other order it would be (10 + 0.3) x 2 = 20.6, so the case also fixes the
    // order of events.
    const std::vector<G> two = {{0, "000001", 20120104, 1, 3}, {0, "000001", 20120106, 11, 0, 0, 2}};
    // Modes 1 and 3 change the bars before the event and leave the newest prices as traded: 10.3 -
    // 0.3 = 10.0. Modes 2 and 4 change the bars from the event day on: 10.0 + 0.3 = 10.3. In the
    // proportional form prices are multiplied by a factor. A ratio of 100000 asks for 0.00001, the
    // floor raises it to 0.0001, and 100 becomes 0.01.
    const struct {
        const char* name;
        std::vector<G> events;
        std::vector<float> closes;
        int mode;
        int proportional;
        std::vector<float> want;
    } cases[] = {
        {"cash fwd 1", cash, {10.3f, 10.3f, 10.0f, 10.0f}, 1, 0, {10.0f, 10.0f, 10.0f, 10.0f}},
        {"cash fwd 3", cash, {10.3f, 10.3f, 10.0f, 10.0f}, 3, 0, {10.0f, 10.0f, 10.0f, 10.0f}},
        {"cash back 2", cash, {10.3f, 10.3f, 10.0f, 10.0f}, 2, 0, {10.3f, 10.3f, 10.3f, 10.3f}},
        {"cash back 4", cash, {10.3f, 10.3f, 10.0f, 10.0f}, 4, 0, {10.3f, 10.3f, 10.3f, 10.3f}},
        {"no mode", cash, {10.3f, 10.3f, 10.0f, 10.0f}, 0, 0, {10.3f, 10.3f, 10.0f, 10.0f}},
        {"two fwd", two, {20.3f, 20.0f, 20.0f, 10.0f}, 1, 0, {10.0f, 10.0f, 10.0f, 10.0f}},
        {"two back", two, {20.3f, 20.0f, 20.0f, 10.0f}, 2, 0, {20.3f, 20.3f, 20.3f, 20.3f}},
        {"two fwd prop", two, {20.3f, 20.0f, 20.0f, 10.0f}, 1, 1, {10.0f, 10.0f, 10.0f, 10.0f}},
        {"two back prop", two, {20.3f, 20.0f, 20.0f, 10.0f}, 2, 1, {20.3f, 20.3f, 20.3f, 20.3f}},
        {"ratio 0.5 inert", {{0, "000001", 20120105, 11, 0, 0, 0.5f}}, {10, 10, 10, 10}, 1, 0, {10, 10, 10, 10}},
        {"non-trading day", {{0, "000001", 20120101, 1, 3}}, {10.3f, 10, 10, 10}, 1, 0, {10.3f, 10, 10, 10}},
        {"before first back", {{0, "000001", 20111230, 1, 3}}, {10, 10, 10, 10}, 2, 0, {10, 10, 10, 10}},
        {"weekend event", {{0, "000001", 20120105, 1, 3}}, {10.3f, 10.3f, 10, 10}, 1, 0, {10, 10, 10, 10}},
        // The proportional factor is held at 0.0001.
        {"clamp", {{0, "000001", 20120105, 11, 0, 0, 1e5f}}, {100, 100, 10, 10}, 1, 1, {0.01f, 0.01f, 10, 10}},
        // A dividend above the price: forward, the factor falls below 0.0001 and is
        // held there (10 x 0.0001); backward cannot divide by it and skips the event.
        {"cash above price", {{0, "000001", 20120105, 1, 200}}, {10, 10, 10, 10}, 1, 1, {0.001f, 0.001f, 10, 10}},
        {"cash above price back", {{0, "000001", 20120105, 1, 200}}, {10, 10, 10, 10}, 2, 1, {10, 10, 10, 10}},
    };
    // Events of 30 December and 1 January lie before the first bar, so they must leave the whole
    // series unchanged.
    const std::uint32_t dates[] = {20120103, 20120104, 20120105, 20120106};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_DBTQ = c.proportional;
        HqCacheDataStore& h = Holder(c.events);
        std::vector<BarRecord> bars;
        for (int i = 0; i < 4; ++i)
            bars.push_back(Flat(dates[i], c.closes[static_cast<std::size_t>(i)]));
        // The bars are adjusted in place. The arguments after them are the first and last index,
        // the number of bars, the mode and the period: 4 for days, 5 for weeks.
        h.AdjustDayBars(Sz("000001"), bars.data(), 0, 3, 4, c.mode, 4);
        EXPECT_PRICES(bars, c.want);
    }
}

TEST_F(Gbbq, VolumesFollowTheEventWhenAsked) {
    g_VOLTQ = 1;
    // The share count doubles, so price and volume move in opposite ways: 20 with 1000 becomes 10
    // with 2000 forward, and the reverse backward. Their product stays 20000.
    HqCacheDataStore& h = Holder({{0, "000001", 20120105, 1, 0, 0, 10}});  // 10 bonus per 10
    std::vector<BarRecord> bars = {Flat(20120104, 20, 1000), Flat(20120105, 10, 2000)};
    h.AdjustDayBars(Sz("000001"), bars.data(), 0, 1, 2, 1, 4);
    EXPECT_FLOAT_EQ(bars[0].close, 10.0f);
    EXPECT_EQ(+bars[0].volume, 2000u);
    bars = {Flat(20120104, 20, 1000), Flat(20120105, 10, 2000)};
    h.AdjustDayBars(Sz("000001"), bars.data(), 0, 1, 2, 2, 4);
    EXPECT_FLOAT_EQ(bars[1].close, 20.0f);
    EXPECT_EQ(+bars[1].volume, 1000u);
}

TEST_F(Gbbq, PartialAdjustmentStopsAtTheStartDate) {
    g_TQType = 3;
    g_AdjustStartDate = 20120104;
    HqCacheDataStore& h = Holder({{0, "000001", 20120105, 1, 3}});
    std::vector<BarRecord> bars = {Flat(20120104, 10.3f), Flat(20120105, 10)};
    h.AdjustDayBars(Sz("000001"), bars.data(), 0, 1, 2, 1, 4);  // after the start: skipped forward
    EXPECT_FLOAT_EQ(bars[0].close, 10.3f);
    // The same bars serve again without a reset, because the skipped forward pass leaves them as
    // they were.
    h.AdjustDayBars(Sz("000001"), bars.data(), 0, 1, 2, 2, 4);  // backward still applies
    EXPECT_NEAR(bars[1].close, 10.3f, 1e-5);
}

TEST_F(Gbbq, WeekHoldingTheEventBlendsItsNeighbours) {
    HqCacheDataStore& h = Holder({{0, "000001", 20120111, 1, 3}});
    std::vector<BarRecord> bars = {Flat(20120106, 10.3f), Flat(20120113, 10.1f), Flat(20120120, 9.9f)};
    // An open unlike the week's other prices shows which field is blended: 0.382 x 10.0 + 0.618 x
    // 9.5 = 9.691, whereas 9.9 would give 9.9382.
    bars[2].open = 9.5f;
    h.AdjustDayBars(Sz("000001"), bars.data(), 0, 2, 3, 1, 5);
    EXPECT_NEAR(bars[0].open, 10.0f, 1e-5);
    EXPECT_NEAR(bars[1].open, 0.382f * 10.0f + 0.618f * 9.5f, 1e-5);
    EXPECT_FLOAT_EQ(bars[1].close, 10.1f);
    // The first bar holding the event has no bar before it: nothing to blend.
    Holder({{0, "000001", 20120113, 1, 3}});
    bars = {Flat(20120113, 10.1f), Flat(20120120, 9.9f)};
    // The reference h belongs to the holder that the second call of Holder has replaced, so the
    // call goes through the member.
    holder->AdjustDayBars(Sz("000001"), bars.data(), 0, 1, 2, 2, 5);
    EXPECT_NEAR(bars[0].close, (10 * 10.1f + 3) * 0.1f, 1e-5);
    EXPECT_NEAR(bars[1].close, (10 * 9.9f + 3) * 0.1f, 1e-5);
}

// The week that holds a cash event (3 per 10: ex-price p - 0.3, inverse p + 0.3)
// when it is the newest bar, forward and backward, and when a later week follows,
// backward. Values worked out by hand from the repair rules.
TEST_F(Gbbq, WeekRepairsAtTheLastBarAndBeforeIt) {
    auto week = [](std::uint32_t date, float o, float h, float l, float c) {
        BarRecord b = Flat(date, c);
        b.open = o, b.high = h, b.low = l;
        return b;
    };
    struct Case {
        const char* name;
        int mode;
        std::vector<BarRecord> bars;
        BarRecord want;  // the repaired week
        int at;
    };
    // In the second case the ex-prices 7.7 and 7.9 lie below 0.9 x 10.0 = 9.0, so open and high
    // return to 8.0 and 8.2. The low of 8.1 is then 0.1 above the open and is mirrored to 7.9. In
    // the last case the week's own prices are 1, so a trace of them in the blend would show; the
    // open must be 9.8764.
    const Case cases[] = {
        // Forward, newest week: open and high take the ex-price; no rule fires.
        {"forward last plain", 1, {week(20120106, 10.3f, 10.3f, 10.3f, 10.3f), week(20120113, 10.3f, 10.5f, 9.9f, 10.0f)},
         week(20120113, 10.0f, 10.2f, 9.9f, 10.0f), 1},
        // Forward, newest week far below 0.9 x the previous close (10.0): high and open
        // go back to the week's own, and the low is mirrored below the open.
        {"forward last rules", 1, {week(20120106, 10.3f, 10.3f, 10.3f, 10.3f), week(20120113, 8.0f, 8.2f, 8.1f, 8.5f)},
         week(20120113, 8.0f, 8.2f, 7.9f, 8.5f), 1},
        // Backward, newest week: the inverse on its four prices.
        {"backward last", 2, {week(20120106, 10.3f, 10.3f, 10.3f, 10.3f), week(20120113, 9.8f, 10.1f, 9.6f, 9.9f)},
         week(20120113, 10.1f, 10.4f, 9.9f, 10.2f), 1},
        // Backward before the last: the week blends the unadjusted week before and
        // the adjusted week after (9.5/9.9/9.4/9.7 + 0.3), close included.
        {"backward before last", 2,
         {week(20120106, 10.0f, 10.6f, 9.8f, 10.3f), week(20120113, 1, 1, 1, 1), week(20120120, 9.5f, 9.9f, 9.4f, 9.7f)},
         week(20120113, 0.382f * 10.0f + 0.618f * 9.8f, 0.382f * 10.6f + 0.618f * 10.2f, 0.382f * 9.8f + 0.618f * 9.7f,
              0.382f * 10.3f + 0.618f * 10.0f),
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder({{0, "000001", 20120111, 1, 3}});
        std::vector<BarRecord> bars = c.bars;
        // Volume adjustment is on, since with it off an unchanged volume would prove nothing.
        g_VOLTQ = 1;
        holder->AdjustDayBars(Sz("000001"), bars.data(), 0, static_cast<int>(bars.size()) - 1,
                              static_cast<int>(bars.size()), c.mode, 5);
        const BarRecord& b = bars[static_cast<std::size_t>(c.at)];
        EXPECT_NEAR(b.open, c.want.open, 1e-4);
        EXPECT_NEAR(b.high, c.want.high, 1e-4);
        EXPECT_NEAR(b.low, c.want.low, 1e-4);
        EXPECT_NEAR(b.close, c.want.close, 1e-4);
        EXPECT_EQ(+b.volume, 1000u) << "the repaired week keeps its volume";
    }
}

TEST_F(Gbbq, MinuteBarsAcrossTheYearTurnAreTwoSpans) {
    // A fixed clock makes 2013 the current year on whatever day the test runs, which decides where
    // the spans divide.
    plat::clock_control::SetVirtualLocal(2013, 1, 3, 15, 0);
    // Called for the file it writes. The adjustments below use the holder made through the hook,
    // which is set before the load.
    HqCacheDataStore& h = Holder({{0, "000001", 20121231, 11, 0, 0, 2}, {0, "000001", 20130103, 11, 0, 0, 4}});
    (void)h;
    env.store.get();
    // The store's holder is the one the dispatcher uses.
    GetCoreHooks().createReferenceData = [](StockDataManager& s) -> std::unique_ptr<ReferenceData> {
        return std::make_unique<HqCacheDataStore>(&s);
    };
    ASSERT_NE(env.Load(), nullptr);
    auto mk = [](int y, int m, int d, float p) { return Flat(datatest::MinuteDate(y, m, d, 600), p); };
    std::vector<BarRecord> bars = {mk(2012, 12, 29, 80), mk(2012, 12, 31, 40), mk(2013, 1, 2, 40), mk(2013, 1, 3, 10)};
    InstrumentRecord* r = env.store->GetStockByCode("000001", 0);
    // The dispatcher covers both spans: 80 / 2 / 4 = 10 for the bar before both events, and 40 / 4
    // = 10 for the bars between them.
    EXPECT_EQ(AdjustBars(*env.store, r, bars.data(), 0, 3, 4, 1, 0), 4);
    EXPECT_PRICES(bars, {10, 10, 10, 10});

    // One span only: the December event is out of this year's window.
    bars = {mk(2012, 12, 29, 80), mk(2012, 12, 31, 40), mk(2013, 1, 2, 40), mk(2013, 1, 3, 10)};
    // Only the January ratio applies here, so the first bar stops at 80 / 4 = 20 instead of 10.
    GetHqCacheDataStore(*env.store)->AdjustMinuteBars(r, bars.data(), 0, 3, 4, 1, 0);
    EXPECT_PRICES(bars, {20, 10, 10, 10});
}

// Minute bars follow the day rule: forward, a factor below 0.0001 is held there.
TEST_F(Gbbq, MinuteProportionalFactorIsHeldAtTheFloor) {
    plat::clock_control::SetVirtualLocal(2013, 1, 3, 15, 0);
    // That takes 20 off each share, a factor of (10 - 20) / 10 = -1. Held at 0.0001, it turns 10
    // into 0.001 instead of a negative price.
    Holder({{0, "000001", 20130103, 1, 200}});  // 200 per 10 on a price of 10
    GetCoreHooks().createReferenceData = [](StockDataManager& s) -> std::unique_ptr<ReferenceData> {
        return std::make_unique<HqCacheDataStore>(&s);
    };
    ASSERT_NE(env.Load(), nullptr);
    g_DBTQ = 1;
    InstrumentRecord* r = env.store->GetStockByCode("000001", 0);
    auto mk = [](int d, float p) { return Flat(datatest::MinuteDate(2013, 1, d, 600), p); };
    std::vector<BarRecord> bars = {mk(1, 10), mk(2, 10), mk(3, 10), mk(4, 10)};
    GetHqCacheDataStore(*env.store)->AdjustMinuteBars(r, bars.data(), 0, 3, 4, 1, 0);
    EXPECT_PRICES(bars, {0.001f, 0.001f, 10, 10});
}

// A December cash dividend and a January bonus issue: forward, the dividend comes
// off in the old share units before the bonus halves the price; backward, the bonus
// is undone before the dividend is added back.
TEST_F(Gbbq, MinuteSpansComposeEventsInTimeOrder) {
    plat::clock_control::SetVirtualLocal(2013, 1, 3, 15, 0);
    // The wrong order would show: forward the first bar would be 20.3 / 2 - 0.3 = 9.85, and
    // backward the last would be (10 + 0.3) x 2 = 20.6.
    Holder({{0, "000001", 20121231, 1, 3}, {0, "000001", 20130103, 1, 0, 0, 10}});
    GetCoreHooks().createReferenceData = [](StockDataManager& s) -> std::unique_ptr<ReferenceData> {
        return std::make_unique<HqCacheDataStore>(&s);
    };
    ASSERT_NE(env.Load(), nullptr);
    InstrumentRecord* r = env.store->GetStockByCode("000001", 0);
    auto mk = [](int y, int m, int d, float p) { return Flat(datatest::MinuteDate(y, m, d, 600), p); };
    std::vector<BarRecord> bars = {mk(2012, 12, 29, 20.3f), mk(2012, 12, 31, 20), mk(2013, 1, 2, 20),
                                   mk(2013, 1, 3, 10)};
    AdjustBars(*env.store, r, bars.data(), 0, 3, 4, 1, 0);
    EXPECT_NEAR(bars[0].close, (20.3f - 0.3f) / 2, 1e-4);
    EXPECT_NEAR(bars[1].close, 10, 1e-4);
    EXPECT_NEAR(bars[2].close, 10, 1e-4);
    EXPECT_NEAR(bars[3].close, 10, 1e-4);

    bars = {mk(2012, 12, 29, 20.3f), mk(2012, 12, 31, 20), mk(2013, 1, 2, 20), mk(2013, 1, 3, 10)};
    AdjustBars(*env.store, r, bars.data(), 0, 3, 4, 2, 0);
    EXPECT_NEAR(bars[0].close, 20.3f, 1e-4);
    EXPECT_NEAR(bars[1].close, 20 + 0.3f, 1e-4);
    EXPECT_NEAR(bars[3].close, 10 * 2 + 0.3f, 1e-4);
}

TEST_F(Gbbq, SharesAtDatesFollowTheCapitalChanges) {
    // Each event carries the share counts before it in v1 and v2 and those after it in v3 and v4.
    // A date before the first event takes 100 and 200; the event day itself already takes 150 and
    // 300, which hold until the next event.
    HqCacheDataStore& h = Holder({{0, "000001", 20120105, 2, 100, 200, 150, 300},
                                  {0, "000001", 20120110, 3, 150, 300, 180, 360}});
    const std::int32_t dates[] = {20120104, 20120105, 20120109, 20120111};
    float fl[4], tot[4];
    ASSERT_EQ(h.GetSharesForDates(Sz("000001"), dates, fl, tot, 4, 1, 2), 4);
    const float wantF[] = {100, 150, 150, 180};
    const float wantT[] = {200, 300, 300, 360};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(fl[i], wantF[i]) << i;
        EXPECT_FLOAT_EQ(tot[i], wantT[i]) << i;
    }
    float a = 0, b = 0;
    h.GetSharesAtDate(Sz("000001"), 20120107, &a, &b, 1, 2);
    EXPECT_FLOAT_EQ(a, 150);
    EXPECT_FLOAT_EQ(b, 300);
    h.GetSharesAtDate(Sz("000002"), 20120107, &a, &b, 1, 2);  // not in the file: defaults
    EXPECT_FLOAT_EQ(a, 1);
}

TEST_F(Gbbq, RecentEventsAreFilteredByTheDataDate) {
    g_DataDate = 20120217;
    // With 2, only 20110218 is returned: the event exactly one year before the data date is just
    // outside, and so are the data date and later days. The calls with 1 and 0 are checked by
    // count alone.
    HqCacheDataStore& h = Holder({{0, "000001", 20110217, 1, 1}, {0, "000001", 20110218, 1, 1},
                                  {0, "000001", 20120217, 1, 1}, {0, "000001", 20120301, 1, 1},
                                  {0, "399001", 20120301, 1, 1}});
    std::vector<GbbqRecord> out;
    EXPECT_EQ(h.GetRecentGbbqEvents(out, 2), 1);
    EXPECT_EQ(+out[0].date, 20110218u);
    EXPECT_EQ(h.GetRecentGbbqEvents(out, 1), 1);
    EXPECT_EQ(h.GetRecentGbbqEvents(out, 0), 1);  // the index is not a stock
}
