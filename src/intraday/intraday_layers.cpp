/*
 * Draws the minute lines and bars of four chart layers from record arrays that belong to the
 * caller. Records, area, window and value ranges must all be set before Draw, which keeps no
 * results between calls and reads the array afresh. Draw first asks DrawGuard whether there is
 * anything to paint, then gives the shared helpers small lambdas that turn a record index into a
 * value. The helpers map the index through SlotX and the value through ValueToY, so lines and bars
 * of one record share the same x and scale.
 */
#include "intraday/intraday_layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/core_hooks.h"
#include "intraday/pen_scope.h"

namespace {

constexpr double kMinRange = 0.9999;
constexpr COLORREF kOrange = RGB(255, 150, 50);
constexpr COLORREF kGreen = RGB(110, 200, 90);
constexpr double kMinIncrement = 1000;  // smaller increments of the running totals are noise

// One order-flow statistic of a minute; 0 until the statistics library is there
// and for a value that is not a number.
double Item(const OrderStatRecord& r, int item) {
    const auto& f = GetCoreHooks().orderFlowStats;
    if (!f) return 0;
    const double v = f(&r, item);
    // One NaN or infinity would otherwise spread through the sums and differences built from these
    // items.
    return std::isfinite(v) ? v : 0;
}

void Bar(plat::Dc* dc, int x, int from, int to, COLORREF colour) {
    g_DrawHelper.DrawColorLine(dc, x, from, x, to, colour, PS_SOLID, 1);
}

}  // namespace

// ---- IntradayLayer ----------------------------------------------------------------

int IntradayLayer::SetData(void*, int) { return 0; }

// Stores the pointer without copying, so the array must outlive the drawing or be replaced by
// another SetData. Answers 1 even for null or an empty array; DrawGuard turns those away later. A
// negative count becomes 0.
int IntradayLayer::KeepRecords(void* records, int count) {
    records_ = records;
    recordCount_ = std::clamp(count, 0, kMaxMinuteRecords);
    return 1;
}
int IntradayLayer::Calc() { return 0; }
int IntradayLayer::Draw(plat::Dc*, int) { return 0; }

// The arguments go x, width, y, height, not x, y, width, height. A clip rectangle set earlier is
// overwritten here, so SetClipRect has to come after this call.
void IntradayLayer::SetArea(int x, int width, int y, int height) {
    left_ = x;
    width_ = std::max(width, 0);
    top_ = y;
    height_ = std::max(height, 0);
    clip_ = plat::Rect{x, y, x + width_, y + height_};
}

void IntradayLayer::SetClipRect(const plat::Rect& clip) { clip_ = clip; }

// Stores the values unchecked. firstRecord may be negative: the loops start at record 0 then,
// while the slot formula keeps the raw number.
void IntradayLayer::SetWindow(int slotCount, int slotOffset, int firstRecord) {
    slotCount_ = slotCount;
    slotOffset_ = slotOffset;
    firstRecord_ = firstRecord;
}

// The position of a kind in the list is also the index of its range in max_ and min_. Kinds beyond
// kMaxKinds are dropped.
void IntradayLayer::Serve(std::initializer_list<int> kinds) {
    int i = 0;
    for (int k : kinds)
        if (i < kMaxKinds) kinds_[i++] = k;
}

int IntradayLayer::KindSlot(int paneKind) const {
    for (int i = 0; i < kMaxKinds; ++i)
        if (kinds_[i] == paneKind) return i;
    return -1;
}

// A kind the layer does not serve is ignored. The width of the range is not tested here but when
// it is read, in RangeOf.
void IntradayLayer::SetRange(double max, double min, int paneKind) {
    const int k = KindSlot(paneKind);
    if (k < 0) return;
    max_[k] = max;
    min_[k] = min;
}

bool IntradayLayer::RangeOf(int paneKind, double* max, double* min) const {
    const int k = KindSlot(paneKind);
    // Written as a negated >= so that NaN limits and a max below min are refused too. The outputs
    // stay untouched on false, which is why callers set them to 0 first.
    if (k < 0 || !(max_[k] - min_[k] >= kMinRange)) return false;
    *max = max_[k];
    *min = min_[k];
    return true;
}

int IntradayLayer::PixelY(double y) const {
    if (!std::isfinite(y)) return Middle();
    // Far enough outside the pane that a clamped line still leaves it the same way.
    const double lo = top_ - 2.0 * height_ - 64, hi = top_ + 3.0 * height_ + 64;
    // The cast truncates towards zero. With top 100 and height 200 the result stays within -364 to
    // 764, which fits an int for any finite input.
    return static_cast<int>(std::clamp(y, lo, hi));
}

// Linear, with max at the top edge and min at the bottom. With top 100, height 200 and a range of
// 0 to 50, the value 20 gives 300 - 20 * 200 / 50 = 220.
int IntradayLayer::ValueToY(double value, int paneKind) const {
    double max = 0, min = 0;
    if (!RangeOf(paneKind, &max, &min)) return top_ + height_;
    return PixelY(top_ + height_ - (value - min) * height_ / (max - min));
}

int IntradayLayer::SlotX(long long slot) const {
    if (slotCount_ < 1) return left_;
    // Multiplying before dividing spreads the rounding over the pane: slot 100 of 240 in a width
    // of 500 is at 208, while 500 / 240 first would give 200. The long long slot keeps the product
    // from overflowing an int.
    return static_cast<int>(left_ + slot * width_ / slotCount_);
}

int IntradayLayer::DrawGuard(int paneKind) const {
    if (!records_ || recordCount_ < 1 || slotCount_ < 1) return 0;
    double max = 0, min = 0;
    if (!RangeOf(paneKind, &max, &min)) return 0;
    // A window that starts past the last record counts as drawn, though nothing is painted. After
    // -1 a caller may rely on the first drawn record existing.
    if (std::max(firstRecord_, 0) >= recordCount_) return 1;
    return -1;
}

template <class Value>
void IntradayLayer::Segments(plat::Dc* dc, int paneKind, Value value) const {
    // A segment needs the record before it, so a single drawn record gives no line.
    for (int i = std::max(firstRecord_, 0) + 1; i < recordCount_; ++i) {
        // Widened before the subtraction so that extreme offsets cannot overflow. With offset 0
        // and firstRecord 5, record 6 gets slot 1 and its segment runs from x(1) to x(2).
        const long long s = static_cast<long long>(slotOffset_) - firstRecord_ + i;
        dc->MoveTo(SlotX(s), ValueToY(value(i - 1), paneKind));
        dc->LineTo(SlotX(s + 1), ValueToY(value(i), paneKind));
    }
}

template <class A, class B>
void IntradayLayer::TwoLines(plat::Dc* dc, int paneKind, A a, B b) const {
    PenScope pen(dc, 10);
    Segments(dc, paneKind, a);
    g_DrawHelper.SelectPen(dc, 11);
    Segments(dc, paneKind, b);
}

namespace {

// Records of a layer with their slots: record i of [first, count) at bar x.
template <class F>
void ForEachBar(const IntradayLayer& layer, F f) {
    // Starts at the first drawn record itself, unlike Segments, so a single record still gets its
    // bar.
    for (int i = std::max(layer.FirstRecord(), 0); i < layer.RecordCount(); ++i) {
        const long long s = static_cast<long long>(layer.SlotOffset()) - layer.FirstRecord() + i;
        f(i, layer.SlotX(s + 1));
    }
}

}  // namespace

template <class Buy, class Sell>
void IntradayLayer::DifferenceBars(plat::Dc* dc, int paneKind, Buy buy, Sell sell, bool risingWhenMore) const {
    double max = 0, min = 0;
    RangeOf(paneKind, &max, &min);
    const int mid = Middle();
    ForEachBar(*this, [&](int i, int x) {
        const double d = buy(i) - sell(i);
        const bool rising = (d > 0) == risingWhenMore;
        // Halving d lets a difference as large as the whole range just reach the pane's edge, and
        // d = 0 lands on the middle. With range 0 to 100, top 0 and height 200, d = 40 maps the
        // value 70 to y 60, a bar of 40 pixels above the middle at 100.
        Bar(dc, x, mid, ValueToY((max + min + d) / 2, paneKind), SchemeColor(rising ? 3 : 6));
    });
}

// ---- Layer D: 总买总卖 ----------------------------------------------------------------

int IntradayBookLayer::SetData(void* records, int count) { return KeepRecords(records, count); }

void IntradayBookLayer::SetRange(double max, double min, int) { IntradayLayer::SetRange(max, min, 10); }

int IntradayBookLayer::Draw(plat::Dc* dc, int paneKind) {
    // A null dc takes the same way out as a layer without records: Draw answers 0.
    const int guard = dc ? DrawGuard(paneKind) : 0;
    if (guard >= 0) return guard;
    const auto* r = static_cast<const OrderBookMinute*>(records_);
    TwoLines(dc, paneKind, [&](int i) { return static_cast<double>(TotalBid(r[i])); },
             [&](int i) { return static_cast<double>(TotalAsk(r[i])); });
    double max = 0, min = 0;
    RangeOf(paneKind, &max, &min);
    const int mid = Middle();
    ForEachBar(*this, [&](int i, int x) {
        // The middle stands for a balanced book.
        const double v = TotalBid(r[i]) / 2.0 - TotalAsk(r[i]) / 2.0;
        // With min at 0, max / 2 falls on the middle, where the bar starts. For max 1000, 600 bid
        // and 200 ask, v is 200 and the bar ends at the y of 700.
        Bar(dc, x, mid, ValueToY(max / 2 + v, paneKind), SchemeColor(v > 0 ? 3 : 6));
    });
    return 1;
}

// ---- Layer A: 净挂净撤, 撤单累计 ------------------------------------------------------

int IntradayCancelLayer::SetData(void* records, int count) { return KeepRecords(records, count); }

int IntradayCancelLayer::Draw(plat::Dc* dc, int paneKind) {
    const int guard = dc ? DrawGuard(paneKind) : 0;
    if (guard >= 0) return guard;
    const auto* r = static_cast<const OrderBookMinute*>(records_);
    const int first = std::max(firstRecord_, 0);
    if (paneKind == 11) {
        auto line = [&](auto value, COLORREF colour) {
            for (int i = first + 1; i < recordCount_; ++i) {
                const long long s = static_cast<long long>(slotOffset_) - firstRecord_ + i;
                // The array's first change has nothing before it: its segment is flat.
                const double from = i == 1 ? value(1) : value(i - 1);
                g_DrawHelper.DrawColorLine(dc, SlotX(s), ValueToY(from, paneKind), SlotX(s + 1),
                                           ValueToY(value(i), paneKind), colour, PS_SOLID, 1);
            }
        };
        line([&](int i) { return static_cast<double>(NetBid(r[i])); }, SchemeColor(12));
        // Negated, so the ask side is plotted downwards as the mirror of the bid side.
        line([&](int i) { return -static_cast<double>(NetAsk(r[i])); }, SchemeColor(13));
        const int mid = Middle();
        ForEachBar(*this, [&](int i, int x) {
            // Bars start at the pixel middle, not at the y of 0; the two agree when the range is
            // symmetric, with min equal to -max.
            Bar(dc, x, mid, ValueToY(BidCancels(r[i]), paneKind), SchemeColor(3));
            Bar(dc, x, mid, ValueToY(-static_cast<double>(AskCancels(r[i])), paneKind), SchemeColor(4));
        });
        return 1;
    }
    // 12: running sums of the cancellations from the first drawn record.
    auto sums = [&](int pen, auto value) {
        PenScope scope(dc, pen);
        // Relies on DrawGuard having shown that record first exists. The sum restarts with the
        // window, so moving firstRecord changes the whole curve. Cancellations of 5, 3 and 4 give
        // the segments 5 to 8 and 8 to 12.
        double sum = value(first);
        for (int i = first + 1; i < recordCount_; ++i) {
            const long long s = static_cast<long long>(slotOffset_) - firstRecord_ + i;
            const double next = sum + value(i);
            dc->MoveTo(SlotX(s), ValueToY(sum, paneKind));
            dc->LineTo(SlotX(s + 1), ValueToY(next, paneKind));
            sum = next;
        }
    };
    sums(10, [&](int i) { return static_cast<double>(BidCancels(r[i])); });
    sums(11, [&](int i) { return static_cast<double>(AskCancels(r[i])); });
    return 1;
}

// ---- Layer B: 涨跌动因, 大单差分 ------------------------------------------------------

int IntradayCauseLayer::SetData(void* records, int count) { return KeepRecords(records, count); }

int IntradayCauseLayer::Draw(plat::Dc* dc, int paneKind) {
    const int guard = dc ? DrawGuard(paneKind) : 0;
    if (guard >= 0) return guard;
    auto* r = static_cast<OrderStatRecord*>(records_);
    // A minute without statistics repeats the one before it, in the unit's array.
    for (int i = 1; i < recordCount_; ++i) {
        // The field is read as a float through memcpy because a pointer cast could break aliasing
        // or alignment rules.
        float scale;
        std::memcpy(&scale, reinterpret_cast<const std::uint8_t*>(&r[i]) + offsetof(OrderStatRecord, volumeBase),
                    sizeof scale);
        // Going upwards lets a run of empty minutes all inherit the last filled one. The loop
        // covers the whole array, not just the window, so the first drawn record is filled from
        // earlier ones. Record 0 has no predecessor and stays as it is. This must happen before
        // buy and sell read the items.
        if (scale < 0.0001f) std::memcpy(&r[i], &r[i - 1], sizeof(OrderStatRecord));
    }
    auto buy = [&](int i) { return paneKind == 8 ? Item(r[i], 0) : Item(r[i], 14) + Item(r[i], 12); };
    auto sell = [&](int i) { return paneKind == 8 ? Item(r[i], 1) : Item(r[i], 15) + Item(r[i], 13); };
    TwoLines(dc, paneKind, buy, sell);
    // 涨跌动因 shows more buying orders in the falling colour, 大单差分 in the rising one.
    DifferenceBars(dc, paneKind, buy, sell, paneKind != 8);
    return 1;
}

// ---- Layer C: 资金驱动力, 资金搏弈, 大单动向 ----------------------------------------------

int IntradayFundLayer::SetData(void* records, int count) { return KeepRecords(records, count); }

int IntradayFundLayer::Draw(plat::Dc* dc, int paneKind) {
    const int guard = dc ? DrawGuard(paneKind) : 0;
    if (guard >= 0) return guard;
    const auto* r = static_cast<const OrderStatRecord*>(records_);
    // The inner lambda captures a and b by value because it outlives the call of diff that holds
    // them; r is captured by reference and lives as long as Draw.
    auto diff = [&](int a, int b) { return [&, a, b](int i) { return Item(r[i], a) - Item(r[i], b); }; };
    if (paneKind == 5 || paneKind == 6) {
        const int y0 = ValueToY(0, paneKind);
        g_DrawHelper.DrawDottedLine(dc, left_, y0, left_ + width_, y0, SchemeColor(1), 2);
    }
    if (paneKind == 5) {
        PenScope pen(dc, 10);
        Segments(dc, paneKind, diff(40, 41));
        g_DrawHelper.SelectPen(dc, 11);
        Segments(dc, paneKind,
                 [&](int i) { return Item(r[i], 44) + Item(r[i], 42) - (Item(r[i], 43) + Item(r[i], 45)); });
        g_DrawHelper.SelectPen(dc, 13);
        Segments(dc, paneKind,
                 [&](int i) { return Item(r[i], 48) + Item(r[i], 46) - (Item(r[i], 47) + Item(r[i], 49)); });
    } else if (paneKind == 6) {
        PenScope pen(dc, 11);
        Segments(dc, paneKind, diff(42, 43));
        g_DrawHelper.SelectPen(dc, 12);
        Segments(dc, paneKind, diff(44, 45));
        g_DrawHelper.SelectPen(dc, 13);
        Segments(dc, paneKind, diff(46, 47));
        g_DrawHelper.SelectPen(dc, 14);
        Segments(dc, paneKind, diff(48, 49));
    } else {
        auto buy = [&](int i) { return Item(r[i], 32) + Item(r[i], 30); };
        auto sell = [&](int i) { return Item(r[i], 33) + Item(r[i], 31); };
        TwoLines(dc, paneKind, buy, sell);
        DifferenceBars(dc, paneKind, buy, sell, true);
        return 1;
    }
    // Comes after the curves, so the bars are painted over them.
    if (paneKind == 5) DrawIncrementBars(dc);
    return 1;
}

// Stacks the minute's buying upwards and its selling downwards from the middle. A first pass finds
// the tallest stack for the scale, a second one paints. The bars have their own scale and ignore
// the pane's value range.
void IntradayFundLayer::DrawIncrementBars(plat::Dc* dc) const {
    const auto* r = static_cast<const OrderStatRecord*>(records_);
    const int first = std::max(firstRecord_, 0);
    // The four running totals: large and small buying (A, B), large and small selling (C, D).
    auto totals = [&](int i, double t[4]) {
        t[0] = Item(r[i], 44) + Item(r[i], 42);
        t[1] = Item(r[i], 48) + Item(r[i], 46);
        t[2] = Item(r[i], 45) + Item(r[i], 43);
        t[3] = Item(r[i], 49) + Item(r[i], 47);
    };
    auto increments = [&](int i, double d[4]) {
        double now[4], before[4] = {0, 0, 0, 0};
        totals(i, now);
        if (i > first) totals(i - 1, before);
        for (int k = 0; k < 4; ++k) {
            // Record 0 has nothing before it, so its full totals count as its increment. When the
            // window starts later, its first record gets 0 instead, since its totals would hold
            // everything since the start and dwarf the other bars.
            d[k] = i == first && first != 0 ? 0 : now[k] - before[k];
            // Falling totals are cleared as well, so no bar has a negative height. A step from
            // 5000 to 5800 is 800 and becomes 0.
            if (!(d[k] >= kMinIncrement)) d[k] = 0;
        }
    };
    double m = 0;
    for (int i = first; i < recordCount_; ++i) {
        double d[4];
        increments(i, d);
        // Buying and selling share one maximum, which keeps their heights comparable.
        m = std::max({m, d[0] + d[1], d[2] + d[3]});
    }
    // Without any increment left there is nothing to paint, and the scale below would divide by
    // zero.
    if (m < 0.0001) return;
    const int mid = Middle();
    // The taller stack fills half the pane. With height 200 and m = 5000, k is 0.02, so d[1] =
    // 2000 takes 40 pixels and d[0] = 3000 the 60 beyond it.
    const double k = (height_ / 2) / m;
    ForEachBar(*this, [&](int i, int x2) {
        double d[4];
        increments(i, d);
        // Bars are two pixels wide and end at the record's x; the left edge is held at 0.
        const int x1 = std::max(0, x2 - 2);
        // The outer part is measured from the already rounded edge of the inner one, so the two
        // meet without a gap or an overlap.
        const int yB = PixelY(mid - d[1] * k), yA = PixelY(yB - d[0] * k);
        const int yD = PixelY(mid + d[3] * k), yC = PixelY(yD + d[2] * k);
        g_DrawHelper.FillSolid(dc, x1, yB, x2, mid, kOrange);
        g_DrawHelper.FillSolid(dc, x1, yA, x2, yB, SchemeColor(3));
        g_DrawHelper.FillSolid(dc, x1, mid, x2, yD, kGreen);
        g_DrawHelper.FillSolid(dc, x1, yD, x2, yC, SchemeColor(4));
    });
}
