// The order-flow and order-book layers of the intraday chart's third pane,
// drawn over hand-made arrays into a 300 x 120 image, with the order-flow
// statistics served from a table of the test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "controls/color_table.h"
#include "controls/controls_fixture.h"
#include "core/core_hooks.h"
#include "intraday/intraday_layers.h"
#include "intraday_fixture.h"
#include "platform/dc.h"
#include "support/testutil.h"

namespace {

constexpr int kW = 300, kH = 120, kMid = 60;
constexpr COLORREF kOrange = RGB(255, 150, 50);
constexpr COLORREF kGreen = RGB(110, 200, 90);

COLORREF Word(int w) { return SchemeColor(w); }

// Statistics of a minute by the minute's id (its first word), so that a record
// copied over another brings its values along.
using Items = std::map<int, double>;

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctltest::UseColorSet(1);
        ResetCoreHooks();
        GetCoreHooks().orderFlowStats = [this](const OrderStatRecord* r, int item) {
            const auto t = table.find(r->head);
            if (t == table.end()) return 0.0;
            const auto v = t->second.find(item);
            return v == t->second.end() ? 0.0 : v->second;
        };
        image.Create(kW, kH);
        Clear();
        dc = std::make_unique<plat::Dc>(image);
    }
    void TearDown() override {
        dc.reset();
        ResetCoreHooks();
    }
    void Clear() { image.Fill(Word(0)); }
    // Minute `id` with its statistics; a scale of 0 marks a minute without data.
    OrderStatRecord Stat(int id, const Items& items, float scale = 1) {
        table[id] = items;
        OrderStatRecord r{};
        r.head = static_cast<std::uint16_t>(id);
        r.volumeBase = scale;
        return r;
    }
    static OrderBookMinute Book(std::uint32_t bid, std::uint32_t ask, float netBid = 0, float bidCancels = 0,
                                float netAsk = 0, float askCancels = 0) {
        OrderBookMinute r{};
        r.f6 = bid;
        r.f14 = ask;
        std::memcpy(&r.f22, &netBid, 4);
        std::memcpy(&r.f26, &bidCancels, 4);
        std::memcpy(&r.f30, &netAsk, 4);
        std::memcpy(&r.f34, &askCancels, 4);
        return r;
    }
    static void Place(IntradayLayer& l, int slots, int offset = 0, int first = 0) {
        l.SetArea(0, kW, 0, kH);
        l.SetWindow(slots, offset, first);
    }
    COLORREF At(int x, int y) const { return image.GetPixel(x, y); }
    int InkColumns() const {
        int n = 0;
        for (int x = 0; x < kW; ++x)
            for (int y = 0; y < kH; ++y)
                if (At(x, y) != Word(0)) {
                    ++n;
                    break;
                }
        return n;
    }
    void Save(const char* name) const { image.SavePng((qtest::ArtifactDir() / name).string()); }

    std::map<int, Items> table;
    plat::Bitmap image;
    std::unique_ptr<plat::Dc> dc;
};

// x of slot s in a window of `slots` slots over the 300 pixels.
int X(int s, int slots) { return s * kW / slots; }

TEST_F(LayerTest, ValuesToPixelsFollowTheRangeOfTheKind) {
    IntradayCancelLayer a;
    a.SetArea(10, kW, 5, kH);
    a.SetRange(100, -100, 11);
    a.SetRange(50, 0, 12);
    a.SetRange(100, 0, 5);  // not served by this layer
    EXPECT_EQ(a.ValueToY(0, 11), 5 + 60);
    EXPECT_EQ(a.ValueToY(100, 11), 5);
    EXPECT_EQ(a.ValueToY(25, 12), 5 + 60);
    EXPECT_EQ(a.ValueToY(-50, 11), 5 + 90);
    EXPECT_EQ(a.ValueToY(10, 5), 5 + kH);  // a kind of another layer: the bottom
    a.SetRange(0.5, 0, 11);
    EXPECT_EQ(a.ValueToY(0.25, 11), 5 + kH);  // narrower than 0.9999: the bottom
    // Layer D takes any range as its kind's.
    IntradayBookLayer d;
    d.SetArea(0, kW, 0, kH);
    d.SetRange(200, 0, 7);
    EXPECT_EQ(d.ValueToY(50, 10), 90);
    // Negative sizes are kept as 0; the clip follows the area until set apart.
    d.SetArea(3, -5, 4, -1);
    EXPECT_EQ(d.ClipRect(), (plat::Rect{3, 4, 3, 4}));
    d.SetClipRect(plat::Rect{1, 2, 3, 4});
    EXPECT_EQ(d.ClipRect(), (plat::Rect{1, 2, 3, 4}));
}

TEST_F(LayerTest, NothingToDrawAnswersZeroOrOne) {
    const Items items = {{0, 30}, {1, 10}, {40, 5}, {32, 20}, {14, 30}, {15, 10}};
    std::vector<OrderStatRecord> stats = {Stat(0, items), Stat(1, items)};
    std::vector<OrderBookMinute> book = {Book(80, 20, 5, 5, 5, 5), Book(80, 20, 5, 5, 5, 5)};
    IntradayFundLayer c;
    IntradayCauseLayer b;
    IntradayBookLayer d;
    IntradayCancelLayer a;
    struct Case {
        IntradayLayer* layer;
        void* records;
        int kind;
    };
    const Case cases[] = {{&c, stats.data(), 5}, {&c, stats.data(), 6}, {&c, stats.data(), 7},
                          {&b, stats.data(), 8}, {&b, stats.data(), 9}, {&d, book.data(), 10},
                          {&a, book.data(), 11},  {&a, book.data(), 12}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        IntradayLayer& l = *k.layer;
        Place(l, 10);
        EXPECT_EQ(l.SetData(k.records, 2), 1);
        // A range of 0.5 draws nothing.
        l.SetRange(0.5, 0, k.kind);
        Clear();
        EXPECT_EQ(l.Draw(dc.get(), k.kind), 0);
        EXPECT_EQ(InkColumns(), 0);
        // The same records over a range of 100 draw.
        l.SetRange(k.kind == 11 || k.kind == 5 || k.kind == 6 ? 50 : 100,
                   k.kind == 11 || k.kind == 5 || k.kind == 6 ? -50 : 0, k.kind);
        Clear();
        EXPECT_EQ(l.Draw(dc.get(), k.kind), 1);
        EXPECT_GT(InkColumns(), 0);
        // A kind of another layer, no slots, no records: 0 and nothing drawn.
        Clear();
        EXPECT_EQ(l.Draw(dc.get(), k.kind == 10 ? 11 : 10), 0);
        Place(l, 0);
        EXPECT_EQ(l.Draw(dc.get(), k.kind), 0);
        Place(l, 10);
        l.SetData(k.records, 0);
        EXPECT_EQ(l.Draw(dc.get(), k.kind), 0);
        // Records that all lie before the first drawn one: drawn, but nothing to show.
        l.SetData(k.records, 2);
        Place(l, 10, 0, 2);
        EXPECT_EQ(l.Draw(dc.get(), k.kind), 1);
        EXPECT_EQ(InkColumns(), 0);
        l.SetData(nullptr, 2);
        EXPECT_EQ(l.Draw(dc.get(), k.kind), 0);
    }
    // The base keeps nothing.
    IntradayLayer base;
    EXPECT_EQ(base.SetData(book.data(), 2), 0);
    EXPECT_EQ(base.Calc(), 0);
    EXPECT_EQ(base.Draw(dc.get(), 10), 0);
}

// With one record the kinds with bars draw one bar at x(1) and no line; 撤单累计
// (running sums only) draws nothing.
TEST_F(LayerTest, OneRecordDrawsOneBarAndNoLine) {
    IntradayCauseLayer b;
    IntradayBookLayer d;
    IntradayCancelLayer a;
    OrderStatRecord cause = Stat(0, {{0, 30}, {1, 10}, {14, 20}, {12, 10}, {15, 5}, {13, 5}});
    OrderBookMinute rising = Book(80, 20, 0, 40, 0, 20), falling = Book(20, 80);
    struct Case {
        IntradayLayer* layer;
        void* record;
        int kind;
        double max, min;
        int barTop, barBottom;  // rows of the bar
        COLORREF colour;
    };
    // Kind 8: d = 20 > 0, in the falling colour, to y((100 + 20) / 2) = 48.
    // Kind 9: d = 20 > 0, in the rising colour. Kind 10: v = 40 - 10 = 30, to
    // y(50 + 30) = 24; bid below ask: v = -30 to y(20) = 96, falling colour.
    // Kind 11: bid cancellations 40 up to y(40) = 36 in word 3.
    const Case cases[] = {
        {&b, &cause, 8, 100, 0, 49, 60, Word(6)},  {&b, &cause, 9, 100, 0, 49, 60, Word(3)},
        {&d, &rising, 10, 100, 0, 25, 60, Word(3)}, {&d, &falling, 10, 100, 0, 60, 95, Word(6)},
        {&a, &rising, 11, 100, -100, 37, 59, Word(3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        Clear();
        Place(*k.layer, 10);
        k.layer->SetData(k.record, 1);
        k.layer->SetRange(k.max, k.min, k.kind);
        ASSERT_EQ(k.layer->Draw(dc.get(), k.kind), 1);
        const int x = X(1, 10);
        EXPECT_EQ(At(x, k.barTop), k.colour);
        EXPECT_EQ(At(x, k.barBottom), k.colour);
        EXPECT_EQ(At(x, k.barTop - 1), Word(0));
        EXPECT_EQ(InkColumns(), 1);  // the bar alone
    }
    // Kind 11's second bar: ask cancellations 20 down to y(-20) = 72 in word 4.
    Clear();
    a.SetData(&rising, 1);
    a.Draw(dc.get(), 11);
    EXPECT_EQ(At(30, 65), Word(4));
    EXPECT_EQ(At(30, 71), Word(4));
    EXPECT_EQ(At(30, 72), Word(0));
    // 撤单累计 has no bars.
    Clear();
    a.SetRange(100, 0, 12);
    EXPECT_EQ(a.Draw(dc.get(), 12), 1);
    EXPECT_EQ(InkColumns(), 0);
}

TEST_F(LayerTest, LinesOfEachKindInTheirPens) {
    // Two minutes of the same values draw each line flat from x(1) = 30 to x(2) = 60.
    struct Case {
        int kind;
        Items items;
        std::vector<std::pair<int, COLORREF>> rows;  // y of each line and its colour
    };
    // Range 10..-10 (kinds 5, 6) maps v to 60 - 6v; 100..0 maps v to 120 - 1.2v.
    const Case stats[] = {
        {5, {{40, 5}, {44, -1}, {42, -1}, {43, 1}, {45, 0}, {48, 1}, {46, 1}},
         {{30, Word(12)}, {78, Word(13)}, {48, Word(15)}}},
        {6, {{42, 5}, {43, 0}, {44, 2}, {45, 4}, {46, 0}, {47, 6}, {48, 3}, {49, 0}},
         {{30, Word(13)}, {72, Word(14)}, {96, Word(15)}, {42, Word(16)}}},
        {7, {{32, 30}, {30, 20}, {33, 10}, {31, 15}}, {{60, Word(12)}, {90, Word(13)}}},
        {8, {{0, 50}, {1, 25}}, {{60, Word(12)}, {90, Word(13)}}},
        {9, {{14, 30}, {12, 20}, {15, 10}, {13, 15}}, {{60, Word(12)}, {90, Word(13)}}},
    };
    for (const Case& k : stats) {
        SCOPED_TRACE(k.kind);
        std::vector<OrderStatRecord> r = {Stat(0, k.items), Stat(1, k.items)};
        IntradayFundLayer c;
        IntradayCauseLayer b;
        IntradayLayer& l = k.kind <= 7 ? static_cast<IntradayLayer&>(c) : b;
        Place(l, 10);
        l.SetData(r.data(), 2);
        l.SetRange(k.kind <= 6 ? 10 : 100, k.kind <= 6 ? -10 : 0, k.kind);
        Clear();
        ASSERT_EQ(l.Draw(dc.get(), k.kind), 1);
        for (const auto& [y, colour] : k.rows) {
            EXPECT_EQ(At(31, y), colour) << y;
            EXPECT_EQ(At(59, y), colour) << y;
        }
        if (k.kind <= 6) {
            // The dotted zero line: word 1, one pixel in two across the pane.
            EXPECT_EQ(At(0, 60), Word(1));
            EXPECT_EQ(At(1, 60), Word(0));
            EXPECT_EQ(At(298, 60), Word(1));
        }
    }
    // Order-book kinds: totals (pens 10, 11), net values (words 12, 13), sums (pens 10, 11).
    {
        IntradayBookLayer d;
        std::vector<OrderBookMinute> r = {Book(50, 25), Book(50, 25)};
        Place(d, 10);
        d.SetData(r.data(), 2);
        d.SetRange(100, 0, 10);
        Clear();
        d.Draw(dc.get(), 10);
        EXPECT_EQ(At(35, 60), Word(12));
        EXPECT_EQ(At(35, 90), Word(13));
    }
    {
        IntradayCancelLayer a;
        std::vector<OrderBookMinute> r = {Book(0, 0, 50, 0, 25), Book(0, 0, 50, 0, 25)};
        Place(a, 10);
        a.SetData(r.data(), 2);
        a.SetRange(100, -100, 11);
        Clear();
        a.Draw(dc.get(), 11);
        EXPECT_EQ(At(35, 30), Word(12));  // net bid 50
        EXPECT_EQ(At(35, 75), Word(13));  // minus the net ask: -25
    }
}

TEST_F(LayerTest, NetPlacedLineStartsFlatAtTheSecondRecord) {
    IntradayCancelLayer a;
    // Net bid 0, 50, 0 over range 100..-100: y 60, 30, 60.
    std::vector<OrderBookMinute> r = {Book(0, 0, 0), Book(0, 0, 50), Book(0, 0, 0)};
    Place(a, 10);
    a.SetData(r.data(), 3);
    a.SetRange(100, -100, 11);
    a.Draw(dc.get(), 11);
    Save("intraday_layer_net_placed.png");
    // The segment ending at record 1 (x 30..60) is flat at record 1's value ...
    for (int x : {30, 40, 59}) EXPECT_EQ(At(x, 30), Word(12)) << x;
    EXPECT_NE(At(31, 59), Word(12));
    // ... the next one slants from 50 back to 0 (x 60..90).
    EXPECT_EQ(At(60, 30), Word(12));
    EXPECT_EQ(At(75, 45), Word(12));
    EXPECT_NE(At(89, 30), Word(12));
}

TEST_F(LayerTest, CancellationsAddUpFromTheFirstDrawnRecord) {
    IntradayCancelLayer a;
    std::vector<OrderBookMinute> r = {Book(0, 0, 0, 10, 0, 5), Book(0, 0, 0, 20, 0, 5), Book(0, 0, 0, 30, 0, 5)};
    Place(a, 10);
    a.SetData(r.data(), 3);
    a.SetRange(100, 0, 12);
    a.Draw(dc.get(), 12);
    // Bid sums 10, 30, 60: y 108, 84, 48 at x 30, 60, 90 (pen 10); ask sums 5, 10, 15.
    EXPECT_EQ(At(30, 108), Word(12));
    EXPECT_EQ(At(60, 84), Word(12));
    EXPECT_EQ(At(89, 49), Word(12));
    EXPECT_NE(At(60, 96), Word(12));  // not the minute's own value
    EXPECT_EQ(At(60, 108), Word(13));
    // Drawn from record 1 (in slot 0): the sums start at 20, and record 2's
    // segment runs from x(1) at 20 (y 96) to x(2) at 50 (y 60).
    Clear();
    Place(a, 10, 0, 1);
    a.Draw(dc.get(), 12);
    EXPECT_EQ(At(30, 96), Word(12));
    EXPECT_EQ(At(45, 78), Word(12));
    EXPECT_NE(At(30, 108), Word(12));  // not the sum from record 0
    for (int y = 0; y < kH; ++y) EXPECT_EQ(At(10, y), Word(0)) << y;  // nothing in slot 0
}

// 资金驱动力: increments of the running totals of at least 1000 stand as bars,
// x - 2 .. x of the minute's bar position.
TEST_F(LayerTest, FundDriveBarsCountIncrementsOfAtLeastOneThousand) {
    struct Case {
        const char* name;
        Items second;  // record 1's totals; record 0 holds none
        int first;
        std::vector<std::tuple<int, int, COLORREF>> runs;  // rows top..bottom of a colour at x - 2
    };
    const Case cases[] = {
        {"999", {{46, 500}, {48, 499}}, 0, {}},
        {"1000", {{46, 500}, {48, 500}}, 0, {{0, 59, kOrange}}},
        {"large and small buying", {{44, 1000}, {46, 1000}}, 0, {{30, 59, kOrange}, {0, 29, Word(3)}}},
        {"large and small selling", {{45, 1000}, {47, 1000}}, 0, {{60, 89, kGreen}, {90, 119, Word(4)}}},
        {"the first drawn record gets 0", {{46, 500}, {48, 500}}, 1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<OrderStatRecord> r = {Stat(0, {}), Stat(1, k.second)};
        IntradayFundLayer c;
        Place(c, 10, 0, k.first);
        c.SetData(r.data(), 2);
        c.SetRange(1, -1, 5);
        Clear();
        ASSERT_EQ(c.Draw(dc.get(), 5), 1);
        const int x = X(2 - k.first, 10);  // record 1 at slot 1 - first, its bar at x(slot + 1)
        bool any = false;
        for (int y = 0; y < kH; ++y)
            if (At(x - 2, y) == kOrange || At(x - 2, y) == kGreen) any = true;
        EXPECT_EQ(any, !k.runs.empty());
        for (const auto& [top, bottom, colour] : k.runs) {
            for (int y : {top, bottom}) {
                EXPECT_EQ(At(x - 2, y), colour) << y;
                EXPECT_EQ(At(x - 1, y), colour) << y;
                EXPECT_NE(At(x, y), colour) << y;
                EXPECT_NE(At(x - 3, y), colour) << y;
            }
        }
        if (std::string(k.name) == "1000") Save("intraday_layer_fund_drive.png");
    }
}

TEST_F(LayerTest, MinutesWithoutStatisticsRepeatThePreviousMinute) {
    IntradayCauseLayer b;
    std::vector<OrderStatRecord> r = {Stat(0, {{0, 30}, {1, 10}}), Stat(1, {{0, 0}, {1, 50}}, 0),
                                      Stat(2, {{0, 0}, {1, 50}}, 1)};
    const OrderStatRecord before0 = r[0];
    Place(b, 10);
    b.SetData(r.data(), 3);
    b.SetRange(100, 0, 8);
    b.Draw(dc.get(), 8);
    // The array keeps the copy: minute 1 is minute 0 now, minute 2 stays.
    EXPECT_EQ(std::memcmp(&r[1], &before0, sizeof before0), 0);
    EXPECT_EQ(r[2].head, 2);
    // Minutes 0 and 1 show the same bar (d = 20: falling colour to y 48), minute 2 its own (d = -50).
    for (int s : {1, 2}) {
        EXPECT_EQ(At(X(s, 10), 50), Word(6)) << s;
        EXPECT_EQ(At(X(s, 10), 48), Word(0)) << s;
    }
    EXPECT_EQ(At(X(3, 10), 70), Word(3));
}

// A whole day of each kind, as the pane shows it (the images are for people to
// look at); each bar of minute 60 stands where its rule puts it.
TEST_F(LayerTest, AWholeDayOfEachKind) {
    constexpr int n = 240;
    std::vector<OrderBookMinute> book(n);
    std::vector<OrderStatRecord> stats(n);
    for (int i = 0; i < n; ++i) {
        const double t = i;
        book[i] = Book(static_cast<std::uint32_t>(5000 + 3000 * std::sin(t / 20)),
                       static_cast<std::uint32_t>(5000 + 3000 * std::cos(t / 25)),
                       static_cast<float>(400 * std::sin(t / 15)), static_cast<float>(150 + 120 * std::sin(t / 9)),
                       static_cast<float>(300 * std::cos(t / 17)), static_cast<float>(150 + 120 * std::cos(t / 11)));
        Items items;
        for (int k = 0; k < 50; ++k) items[k] = 50 + 40 * std::sin(t / (10 + k) + k);
        // Running totals that grow by more than 1000 a minute now and then.
        for (int k = 42; k <= 49; ++k) items[k] = t * (600 + 50 * (k - 42)) + 2000 * std::sin(t / 7 + k);
        stats[i] = Stat(i, items);
    }
    struct Case {
        int kind;
        double max, min;
    };
    const Case cases[] = {{5, 20000, -20000}, {6, 20000, -20000}, {7, 200, 0},    {8, 200, 0},
                          {9, 200, 0},        {10, 10000, 0},     {11, 500, -500}, {12, 60000, 0}};
    IntradayFundLayer c;
    IntradayCauseLayer b;
    IntradayBookLayer d;
    IntradayCancelLayer a;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        IntradayLayer& l = k.kind <= 7 ? static_cast<IntradayLayer&>(c)
                           : k.kind <= 9 ? static_cast<IntradayLayer&>(b)
                           : k.kind == 10 ? static_cast<IntradayLayer&>(d)
                                          : static_cast<IntradayLayer&>(a);
        Place(l, n);
        l.SetData(k.kind <= 9 ? static_cast<void*>(stats.data()) : static_cast<void*>(book.data()), n);
        l.SetRange(k.max, k.min, k.kind);
        Clear();
        ASSERT_EQ(l.Draw(dc.get(), k.kind), 1);
        Save(("intraday_layer_day_kind" + std::to_string(k.kind) + ".png").c_str());
        const int x = X(61, n);
        if (k.kind == 10) {
            // v = bid / 2 - ask / 2 from the middle to y(max / 2 + v).
            const double v = TotalBid(book[60]) / 2.0 - TotalAsk(book[60]) / 2.0;
            const int y = static_cast<int>(kH - (k.max / 2 + v) * kH / k.max);
            EXPECT_EQ(At(x, (y + kMid) / 2), Word(v > 0 ? 3 : 6));
        }
        if (k.kind == 11) {
            // Bid cancellations up from the middle in word 3, ask cancellations down in word 4.
            EXPECT_EQ(At(x, kMid - 2), Word(3));
            EXPECT_EQ(At(x, kMid + 2), Word(4));
        }
    }
}

// The unit's window rule, and the afternoon of a one-session chart drawn from record 120 in slot 0.
class LayerWindowTest : public zsttest::IntradayTest {};

TEST_F(LayerWindowTest, TheUnitChoosesTheSlotsByItsMode) {
    auto u = Make(0, share);
    ASSERT_EQ(u->sessionMinutes, 240);
    std::vector<OrderBookMinute> book(240);
    IntradayBookLayer& d = u->layerD;
    struct Case {
        int multi, past, wholeDay, records;
        int slots, offset, first;
    };
    const Case cases[] = {
        {1, 2, 1, 240, 720, 480, 0},  // two past days: today fills the last day
        {0, 1, 1, 240, 240, 0, 0},
        {0, 1, 0, 120, 120, 0, 0},    // one session, still the morning
        {0, 1, 0, 121, 120, 0, 120},  // the afternoon
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.records);
        u->overlays.multiDayOn = k.multi;
        u->overlays.pastDays = k.past;
        u->data.wholeDay = k.wholeDay;
        d.SetData(book.data(), k.records);
        u->SetLayerWindow(d);
        EXPECT_EQ(d.SlotCount(), k.slots);
        EXPECT_EQ(d.SlotOffset(), k.offset);
        EXPECT_EQ(d.FirstRecord(), k.first);
    }
    // Extended instruments always show the whole day.
    auto hk = Make(0, hkStock);
    hk->data.wholeDay = 0;
    hk->layerD.SetData(book.data(), 200);
    hk->SetLayerWindow(hk->layerD);
    EXPECT_EQ(hk->layerD.FirstRecord(), 0);
    EXPECT_EQ(hk->layerD.SlotCount(), hk->sessionMinutes);
}

TEST_F(LayerWindowTest, TheAfternoonStartsWithRecordOneHundredTwenty) {
    ctltest::UseColorSet(1);
    auto u = Make(10, share);
    // Record 0 is a falling bar, record 120 a rising one: only record 120 may stand in slot 0.
    std::vector<OrderBookMinute> book(240);
    book[0].f14 = 80;
    book[120].f6 = 80;
    u->data.wholeDay = 0;
    IntradayBookLayer& d = u->layerD;
    d.SetArea(0, kW, 0, kH);
    d.SetData(book.data(), 240);
    d.SetRange(100, 0, 10);
    u->SetLayerWindow(d);
    plat::Bitmap image(kW, kH);
    image.Fill(SchemeColor(0));
    plat::Dc dc(image);
    ASSERT_EQ(d.Draw(&dc, 10), 1);
    const int x = 1 * kW / 120;  // slot 0's bar at x(1)
    EXPECT_EQ(image.GetPixel(x, 55), SchemeColor(3));
    EXPECT_EQ(image.GetPixel(x, 65), SchemeColor(0));
    for (int y = 0; y < kH; ++y) EXPECT_EQ(image.GetPixel(0, y), SchemeColor(0)) << y;
}

}  // namespace
