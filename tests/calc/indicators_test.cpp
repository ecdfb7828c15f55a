// The shipped technical indicators against independent computations: plain loops
// over optional values, written without the engine's rolling sums and queues.
#include <functional>

#include "calc_fixture.h"

namespace calctest {
namespace {

using Fn2 = std::function<double(double, double)>;

// Works bar by bar and leaves a bar missing unless both inputs are present, which is how gaps pass
// through the arithmetic below. The result has the length of a, so b must be at least as long. f
// returns an Opt and can drop a bar itself, as Div does.
OSeries Zip(const OSeries& a, const OSeries& b, const std::function<Opt(double, double)>& f) {
    OSeries r(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] && b[i]) r[i] = f(*a[i], *b[i]);
    return r;
}
OSeries Add(const OSeries& a, const OSeries& b) { return Zip(a, b, [](double x, double y) { return Opt(x + y); }); }
OSeries Sub(const OSeries& a, const OSeries& b) { return Zip(a, b, [](double x, double y) { return Opt(x - y); }); }
OSeries Mul(const OSeries& a, const OSeries& b) { return Zip(a, b, [](double x, double y) { return Opt(x * y); }); }
// A zero divisor gives a missing bar instead of an infinity, so a flat price range in KDJ or WR
// yields no value.
OSeries Div(const OSeries& a, const OSeries& b) {
    return Zip(a, b, [](double x, double y) { return y == 0 ? Opt() : Opt(x / y); });
}
OSeries K(std::size_t n, double v) { return OSeries(n, v); }
// Builds a constant series and multiplies, so a missing bar stays missing.
OSeries Scale(const OSeries& a, double k) { return Mul(a, K(a.size(), k)); }

// Re-adds the whole window for each bar, so no rounding error or gap carries over from earlier
// windows. With n = 5 the first value is at index 4. One missing input blanks the n windows that
// contain it, after which values resume. n must be at least 1.
OSeries Ma(const OSeries& x, int n) {
    OSeries r(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (static_cast<int>(i) + 1 < n) continue;
        double s = 0;
        bool ok = true;
        for (int j = 0; j < n; ++j) {
            const Opt& v = x[i - static_cast<std::size_t>(j)];
            if (!v) ok = false;
            else s += *v;
        }
        if (ok) r[i] = s / n;
    }
    return r;
}
// Taken from the mean, so it has the same warm-up and gap rule as Ma: a partial window gives
// nothing, not a partial sum.
OSeries Sum(const OSeries& x, int n) { return Scale(Ma(x, n), n); }
// Bars before the first present value stay missing; a later gap repeats the total reached so far.
OSeries CumSum(const OSeries& x) {
    OSeries r(x.size());
    double s = 0;
    bool any = false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i]) {
            s += *x[i];
            any = true;
        }
        if (any) r[i] = s;
    }
    return r;
}
// Y = (m·X + (n−m)·Y') / n from the first present value.
OSeries Smooth(const OSeries& x, double n, double m) {
    OSeries r(x.size());
    Opt y;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (!x[i]) continue;
        y = y ? (m * *x[i] + (n - m) * *y) / n : *x[i];
        r[i] = y;
    }
    return r;
}
// Weights 2/(n+1) for the new value. With n = 3, the inputs 1 and 3 give 1, then (2·3 + 2·1)/4 =
// 2.
OSeries Ema(const OSeries& x, int n) { return Smooth(x, n + 1, 2); }
OSeries Sma(const OSeries& x, int n, int m) { return Smooth(x, n, m); }
// Shifts the series k bars later: bar i receives the value of bar i−k. The first k bars stay
// missing, and the loop does not run at all when k reaches the length.
OSeries Ref(const OSeries& x, int k) {
    OSeries r(x.size());
    for (std::size_t i = static_cast<std::size_t>(k); i < x.size(); ++i) r[i] = x[i - static_cast<std::size_t>(k)];
    return r;
}
OSeries Extreme(const OSeries& x, int n, bool high) {
    OSeries r(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (static_cast<int>(i) + 1 < n) continue;
        // Starts empty so that the first value is taken whatever its sign or size; a zero start
        // would beat negative inputs when looking for the highest.
        Opt m;
        bool ok = true;
        for (int j = 0; j < n; ++j) {
            const Opt& v = x[i - static_cast<std::size_t>(j)];
            if (!v) ok = false;
            else if (!m || (high ? *v > *m : *v < *m)) m = v;
        }
        if (ok) r[i] = m;
    }
    return r;
}
OSeries Hhv(const OSeries& x, int n) { return Extreme(x, n, true); }
OSeries Llv(const OSeries& x, int n) { return Extreme(x, n, false); }
// Raises values below floor to floor. With floor 0, a change series keeps its rises and turns
// falls into 0, which still count as present bars in the averages.
OSeries Max0(const OSeries& x, double floor) {
    OSeries r(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i]) r[i] = std::max(*x[i], floor);
    return r;
}
OSeries Abs(const OSeries& x) {
    OSeries r(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i]) r[i] = std::fabs(*x[i]);
    return r;
}
// Window statistics, direct sums.
OSeries Window(const OSeries& x, int n, const std::function<double(const std::vector<double>&)>& f) {
    OSeries r(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (static_cast<int>(i) + 1 < n) continue;
        std::vector<double> w;
        for (int j = n - 1; j >= 0; --j)
            if (x[i - static_cast<std::size_t>(j)]) w.push_back(*x[i - static_cast<std::size_t>(j)]);
        if (static_cast<int>(w.size()) == n) r[i] = f(w);
    }
    return r;
}
double Mean(const std::vector<double>& w) {
    double s = 0;
    for (double v : w) s += v;
    return s / static_cast<double>(w.size());
}
// Divides by n−1, so n must be at least 2. The window 1, 3 has mean 2 and squared deviations
// adding to 2, which gives √2.
OSeries StdSample(const OSeries& x, int n) {
    return Window(x, n, [](const std::vector<double>& w) {
        double m = Mean(w), s = 0;
        for (double v : w) s += (v - m) * (v - m);
        return std::sqrt(s / static_cast<double>(w.size() - 1));
    });
}
// Mean distance from the window's own mean: 1, 3, 2 has mean 2 and distances 1, 1, 0, which gives
// 2/3.
OSeries AveDev(const OSeries& x, int n) {
    return Window(x, n, [](const std::vector<double>& w) {
        double m = Mean(w), s = 0;
        for (double v : w) s += std::fabs(v - m);
        return s / static_cast<double>(w.size());
    });
}
// name is the indicator passed to Run; expected returns one series per output line. Lines are
// matched by position, so their order has to be the indicator's own.
struct Case {
    const char* name;
    std::function<std::vector<OSeries>(const std::vector<CalcBarRecord>&)> expected;
};

// The periods are literals and Run is given none, so the numbers here have to agree with the ones
// the indicators run with.
std::vector<Case> Cases() {
    return {
        {"MA", [](const auto& b) {
             auto c = Col(b, 'C');
             return std::vector<OSeries>{Ma(c, 5), Ma(c, 10), Ma(c, 20), Ma(c, 60)};
         }},
        {"VOL", [](const auto& b) {
             auto v = Col(b, 'V');
             return std::vector<OSeries>{v, Ma(v, 5), Ma(v, 10)};
         }},
        {"VOL-VYN", [](const auto& b) {
             auto v = Col(b, 'V');
             return std::vector<OSeries>{v, Ma(v, 5), Ma(v, 10), Ma(v, 20)};
         }},
        {"MACD", [](const auto& b) {
             auto c = Col(b, 'C');
             // Both averages start from the first close, so DIF exists from bar 0, where it is 0,
             // and no line of this indicator has a warm-up.
             auto dif = Sub(Ema(c, 12), Ema(c, 26));
             auto dea = Ema(dif, 9);
             return std::vector<OSeries>{dif, dea, Scale(Sub(dif, dea), 2)};
         }},
        {"KDJ", [](const auto& b) {
             auto c = Col(b, 'C'), h = Col(b, 'H'), l = Col(b, 'L');
             auto rsv = Scale(Div(Sub(c, Llv(l, 9)), Sub(Hhv(h, 9), Llv(l, 9))), 100);
             // RSV first exists at index 8, and K and D both start from that value, so K, D and J
             // are equal there: 3K − 2D = K.
             auto k = Sma(rsv, 3, 1), d = Sma(k, 3, 1);
             return std::vector<OSeries>{k, d, Sub(Scale(k, 3), Scale(d, 2))};
         }},
        {"RSI", [](const auto& b) {
             auto c = Col(b, 'C');
             auto diff = Sub(c, Ref(c, 1));
             std::vector<OSeries> r;
             // The change is missing at bar 0, so both averages start at bar 1. The ratio there is
             // 100 after a rise, 0 after a fall, and missing if the close did not move, because
             // the divisor is 0.
             for (int n : {6, 12, 24}) r.push_back(Scale(Div(Sma(Max0(diff, 0), n, 1), Sma(Abs(diff), n, 1)), 100));
             return r;
         }},
        {"DMI", [](const auto& b) {
             auto c = Col(b, 'C'), h = Col(b, 'H'), l = Col(b, 'L');
             const std::size_t n = c.size();
             OSeries tr(n), up(n), dn(n);
             for (std::size_t i = 0; i < n; ++i) {
                 // True range needs the previous close and stays missing at bar 0, while up and dn
                 // hold 0 there. The 14-bar sum of tr therefore starts at index 14, one bar after
                 // the other two, and it decides where PDI and MDI begin.
                 if (i > 0) tr[i] = std::max({*h[i] - *l[i], std::fabs(*h[i] - *c[i - 1]), std::fabs(*c[i - 1] - *l[i])});
                 double hd = i ? *h[i] - *h[i - 1] : 0, ld = i ? *l[i - 1] - *l[i] : 0;
                 // Only the larger of the two moves counts. A high up by 2 with a low down by 1
                 // gives up = 2 and dn = 0; equal moves give 0 for both.
                 up[i] = (i && hd > 0 && hd > ld) ? hd : 0;
                 dn[i] = (i && ld > 0 && ld > hd) ? ld : 0;
             }
             auto mtr = Sum(tr, 14);
             auto pdi = Div(Scale(Sum(up, 14), 100), mtr), mdi = Div(Scale(Sum(dn, 14), 100), mtr);
             auto adx = Ma(Scale(Div(Abs(Sub(mdi, pdi)), Add(mdi, pdi)), 100), 6);
             // The last line averages ADX with its value six bars earlier. ADX can start at index
             // 19, so this line can start at 25.
             return std::vector<OSeries>{pdi, mdi, adx, Scale(Add(adx, Ref(adx, 6)), 0.5)};
         }},
        {"DMA", [](const auto& b) {
             auto c = Col(b, 'C');
             auto dif = Sub(Ma(c, 10), Ma(c, 50));
             return std::vector<OSeries>{dif, Ma(dif, 10)};
         }},
        {"FSL", [](const auto& b) {
             auto c = Col(b, 'C');
             auto swl = Scale(Add(Scale(Ema(c, 5), 7), Scale(Ema(c, 10), 3)), 0.1);
             // The weight is at least 1, so SWS follows EMA(C,12) once SUM(VOL,5) exists.
             auto sws = Ema(c, 12);
             // A 5-bar sum first exists at index 4, so indexes 0 to 3 are blanked. This comes
             // after the average is computed, because the average itself still starts from bar 0.
             // The size check covers series shorter than four bars.
             for (std::size_t i = 0; i < 4 && i < sws.size(); ++i) sws[i].reset();
             return std::vector<OSeries>{swl, sws};
         }},
        {"TRIX", [](const auto& b) {
             auto t = Ema(Ema(Ema(Col(b, 'C'), 12), 12), 12);
             // The change against the previous bar is missing at bar 0, so TRIX starts at index 1
             // and its 9-bar average at index 9.
             auto trix = Scale(Div(Sub(t, Ref(t, 1)), Ref(t, 1)), 100);
             return std::vector<OSeries>{trix, Ma(trix, 9)};
         }},
        {"BRAR", [](const auto& b) {
             auto c = Col(b, 'C'), h = Col(b, 'H'), l = Col(b, 'L'), o = Col(b, 'O');
             auto lc = Ref(c, 1);
             // BR compares with the previous close and so starts at index 26; AR uses only the
             // bar's own prices and starts at 25.
             auto br = Scale(Div(Sum(Max0(Sub(h, lc), 0), 26), Sum(Max0(Sub(lc, l), 0), 26)), 100);
             auto ar = Scale(Div(Sum(Sub(h, o), 26), Sum(Sub(o, l), 26)), 100);
             return std::vector<OSeries>{br, ar};
         }},
        {"CR", [](const auto& b) {
             auto h = Col(b, 'H'), l = Col(b, 'L');
             auto mid = Scale(Ref(Add(h, l), 1), 0.5);
             auto cr = Scale(Div(Sum(Max0(Sub(h, mid), 0), 26), Sum(Max0(Sub(mid, l), 0), 26)), 100);
             // Each average is shifted later by its own number of bars. The last one has the
             // longest warm-up in this table: CR from index 26, its 40-bar mean from 65, shifted
             // by 17 to 82.
             return std::vector<OSeries>{cr, Ref(Ma(cr, 10), 5), Ref(Ma(cr, 20), 9), Ref(Ma(cr, 40), 17)};
         }},
        {"VR", [](const auto& b) {
             auto c = Col(b, 'C'), v = Col(b, 'V');
             const std::size_t n = c.size();
             OSeries th(n), tl(n), tq(n);
             for (std::size_t i = 0; i < n; ++i) {
                 // Each bar's volume goes into exactly one of the three series, and the others get
                 // 0. Bar 0 has no previous close and is 0 in all three, present rather than
                 // missing, so the 26-bar sums start at index 25.
                 th[i] = (i && *c[i] > *c[i - 1]) ? *v[i] : 0;
                 tl[i] = (i && *c[i] < *c[i - 1]) ? *v[i] : 0;
                 tq[i] = (i && *c[i] == *c[i - 1]) ? *v[i] : 0;
             }
             auto TH = Sum(th, 26), TL = Sum(tl, 26), TQ = Sum(tq, 26);
             // Volume on unchanged closes counts half for each side. With TH 30, TL 10 and TQ 20
             // the result is (60 + 20)/(20 + 20)·100 = 200.
             auto vr = Scale(Div(Add(Scale(TH, 2), TQ), Add(Scale(TL, 2), TQ)), 100);
             return std::vector<OSeries>{vr, Ma(vr, 6)};
         }},
        {"OBV", [](const auto& b) {
             auto c = Col(b, 'C'), v = Col(b, 'V');
             OSeries step(c.size());
             for (std::size_t i = 0; i < c.size(); ++i)
                 step[i] = (i && *c[i] > *c[i - 1]) ? *v[i] : (i && *c[i] < *c[i - 1]) ? -*v[i] : 0.0;
             // Bar 0 contributes a present 0, so the running total begins there.
             auto obv = CumSum(step);
             return std::vector<OSeries>{obv, Ma(obv, 30)};
         }},
        {"ASI", [](const auto& b) {
             const std::size_t n = b.size();
             OSeries si(n);
             for (std::size_t i = 1; i < n; ++i) {
                 double c = b[i].close, o = b[i].open, h = b[i].high, l = b[i].low;
                 double lc = b[i - 1].close, lo = b[i - 1].open, ll = b[i - 1].low;
                 double aa = std::fabs(h - lc), bb = std::fabs(l - lc), cc = std::fabs(h - ll), dd = std::fabs(lc - lo);
                 // The comparisons are strict, so when aa and bb tie for the largest the last form
                 // applies. For aa 4, bb 1, cc 3, dd 2 the first form gives 4 + 0.5 + 0.5 = 5.
                 double r = (aa > bb && aa > cc) ? aa + bb / 2 + dd / 4 : (bb > cc && bb > aa) ? bb + aa / 2 + dd / 4 : cc + dd / 4;
                 // lc cancels out, so x equals c − lo + (c − o)/2.
                 double x = c - lc + (c - o) / 2 + lc - lo;
                 // A zero r leaves the bar missing, and with it every 26-bar sum that covers the
                 // bar.
                 if (r != 0) si[i] = 16 * x / r * std::max(aa, bb);
             }
             auto asi = Sum(si, 26);
             return std::vector<OSeries>{asi, Ma(asi, 10)};
         }},
        {"EMV", [](const auto& b) {
             auto h = Col(b, 'H'), l = Col(b, 'L'), v = Col(b, 'V');
             auto hl = Add(h, l);
             // Average volume over the bar's own volume: a bar with half the usual volume weighs
             // its price move twice.
             auto volume = Div(Ma(v, 14), v);
             auto mid = Scale(Div(Sub(hl, Ref(hl, 1)), hl), 100);
             auto emv = Ma(Div(Mul(Mul(mid, volume), Sub(h, l)), Ma(Sub(h, l), 14)), 14);
             return std::vector<OSeries>{emv, Ma(emv, 9)};
         }},
        {"WR", [](const auto& b) {
             auto c = Col(b, 'C'), h = Col(b, 'H'), l = Col(b, 'L');
             std::vector<OSeries> r;
             // The order 10, then 6 is the order of the output lines. A close at the window's high
             // gives 0, at its low 100.
             for (int n : {10, 6}) r.push_back(Scale(Div(Sub(Hhv(h, n), c), Sub(Hhv(h, n), Llv(l, n))), 100));
             return r;
         }},
        {"CCI", [](const auto& b) {
             auto typ = Scale(Add(Add(Col(b, 'H'), Col(b, 'L')), Col(b, 'C')), 1.0 / 3);
             return std::vector<OSeries>{Div(Sub(typ, Ma(typ, 14)), Scale(AveDev(typ, 14), 0.015))};
         }},
        {"ROC", [](const auto& b) {
             auto c = Col(b, 'C');
             auto roc = Scale(Div(Sub(c, Ref(c, 12)), Ref(c, 12)), 100);
             return std::vector<OSeries>{roc, Ma(roc, 6)};
         }},
        {"MTM", [](const auto& b) {
             auto c = Col(b, 'C');
             auto mtm = Sub(c, Ref(c, 12));
             return std::vector<OSeries>{mtm, Ma(mtm, 6)};
         }},
        {"BOLL", [](const auto& b) {
             auto c = Col(b, 'C');
             auto mid = Ma(c, 20), sd = StdSample(c, 20);
             return std::vector<OSeries>{mid, Add(mid, Scale(sd, 2)), Sub(mid, Scale(sd, 2))};
         }},
        {"PSY", [](const auto& b) {
             auto c = Col(b, 'C');
             OSeries up(c.size());
             for (std::size_t i = 0; i < c.size(); ++i) up[i] = (i && *c[i] > *c[i - 1]) ? 1.0 : 0.0;
             // Share of rising bars in percent: 3 rises in 12 bars give 25. Bar 0 counts as not
             // rising.
             auto psy = Scale(Sum(up, 12), 100.0 / 12);
             return std::vector<OSeries>{psy, Ma(psy, 6)};
         }},
        {"MCST", [](const auto& b) {
             // DMA by hand: Y = A·X + (1 − A)·Y' with A = 100·VOL / tradable shares.
             OSeries r(b.size());
             Opt y;
             for (std::size_t i = 0; i < b.size(); ++i) {
                 double x = b[i].amount / (100.0 * b[i].volume);
                 // Capped at 1, where the result is just the current bar's average price. A volume
                 // of 10000 gives 1e6/5e6 = 0.2. The share count must match the one the engine
                 // sees.
                 double a = std::min(1.0, 100.0 * b[i].volume / 5.0e6);
                 y = y ? a * x + (1 - a) * *y : x;
                 r[i] = y;
             }
             return std::vector<OSeries>{r};
         }},
    };
}

class IndicatorTest : public EngineTest {};

TEST_F(IndicatorTest, ShippedIndicatorsMatchIndependentComputation) {
    // Long enough for every line in the table to pass its warm-up, the longest of which ends at
    // index 82.
    const auto bars = MakeBars(150);
    Market().bars["600000"] = bars;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        Result r = Run(0, c.name, bars);
        ASSERT_EQ(r.rc, 0) << calc_->LastError();
        auto want = c.expected(bars);
        // Fatal, because the loop below indexes r.lines by the expected count.
        ASSERT_EQ(r.lines.size(), want.size());
        for (std::size_t k = 0; k < want.size(); ++k)
            ExpectSeries(r.lines[k], r.n, want[k], 1e-4, std::string(c.name) + " line " + std::to_string(k));
    }
}

TEST_F(IndicatorTest, SarFollowsTheParabolicRule) {
    const auto bars = MakeBars(120, 3);
    Result r = Run(0, "SAR", bars);
    ASSERT_EQ(r.rc, 0);
    // Independent state machine: N 10, step 2%, limit 20%.
    const int n0 = 10;
    OSeries want(bars.size());
    // Start values outside the price range, so the first bar replaces both.
    double hh = -1e9, ll = 1e9;
    for (int j = 0; j < n0; ++j) {
        hh = std::max(hh, static_cast<double>(bars[static_cast<std::size_t>(j)].high));
        ll = std::min(ll, static_cast<double>(bars[static_cast<std::size_t>(j)].low));
    }
    // The last two closes of the first ten bars set the direction; equal closes count as rising.
    int trend = bars[n0 - 1].close >= bars[n0 - 2].close ? 1 : -1;
    double stop = trend > 0 ? ll : hh, extreme = trend > 0 ? hh : ll, accel = 0.02;
    want[n0 - 1] = stop;
    for (std::size_t i = n0; i < bars.size(); ++i) {
        const double hi = bars[i].high, lo = bars[i].low;
        // Moves the stop with the extreme and step left by the previous bar, before this bar
        // changes either. Stop 10, extreme 12 and step 0.02 give 10.04.
        stop += accel * (extreme - stop);
        // Strict: a price that only touches the stop does not reverse the trend.
        const bool reverse = trend > 0 ? lo < stop : hi > stop;
        if (reverse) {
            // The order matters: stop must take the old extreme before that is overwritten, and
            // trend must already be flipped so that the new extreme comes from the right side of
            // this bar.
            trend = -trend;
            stop = extreme;
            extreme = trend > 0 ? hi : lo;
            accel = 0.02;
        } else if (trend > 0 ? hi > extreme : lo < extreme) {
            extreme = trend > 0 ? hi : lo;
            // The step grows only on a new extreme and reaches the limit of 0.2 after nine of
            // them.
            accel = std::min(0.2, accel + 0.02);
        }
        want[i] = stop;
    }
    ExpectSeries(r.lines[0], r.n, want, 1e-4, "SAR");
    const calc::tag_INDEXINFO* info = engine_.GetIndexInfo(0, "SAR");
    EXPECT_TRUE(info->flags & calc::kFlagSar);
}

TEST_F(IndicatorTest, ZxnhMarksTurningPointsOfTheZigzag) {
    // Closes 10 11 12 11 10 10.5 11.5 12.5 with a 5% reversal: peak at bar 2,
    // trough at bar 4; the zigzag runs straight between the turning points.
    const double closes[] = {10, 11, 12, 11, 10, 10.5, 11.5, 12.5};
    std::vector<CalcBarRecord> bars = MakeBars(8);
    // Only the closes are replaced; the other fields keep their generated values.
    for (std::size_t i = 0; i < 8; ++i) bars[i].close = static_cast<float>(closes[i]);
    Result r = Run(0, "ZXNH", bars);
    ASSERT_EQ(r.rc, 0);
    // 1 marks a peak and −1 a trough. The end of the last, still open leg is not marked.
    ExpectSeries(r.lines[0], r.n, {0, 0, 1, 0, -1, 0, 0, 0}, 1e-6, "ZX");
    // The last leg rises from 10 at bar 4 to 12.5 at bar 7, so each bar adds 2.5/3.
    ExpectSeries(r.lines[1], r.n, {10, 11, 12, 11, 10, 10 + 2.5 / 3, 10 + 5.0 / 3, 12.5}, 1e-4, "ZIG");
    const calc::tag_INDEXINFO* info = engine_.GetIndexInfo(0, "ZXNH");
    // A turn is known only from later bars: the peak at bar 2 needs the fall to 11 at bar 3, more
    // than 5%.
    EXPECT_TRUE(info->state & calc::kStateFuture);
}

// Four bars are one fewer than the shortest MA period and less than the nine KDJ needs.
TEST_F(IndicatorTest, ShortSeriesGiveMissingValues) {
    const auto bars = MakeBars(4);
    Result ma = Run(0, "MA", bars);
    ASSERT_EQ(ma.rc, 0);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(ma.At(k, i)) << k << "," << i;
    Result kdj = Run(0, "KDJ", bars);
    ASSERT_EQ(kdj.rc, 0);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(kdj.At(2, i));
    // MACD seeds its averages at the first bar: DIF is 0 there, not missing.
    Result macd = Run(0, "MACD", bars);
    // Fatal, because the next line dereferences the value.
    ASSERT_TRUE(macd.At(0, 0));
    EXPECT_NEAR(*macd.At(0, 0), 0.0, 1e-9);
}

TEST_F(IndicatorTest, LibraryHoldsTheOftenUsedIndicatorsAndFlags) {
    // The names from Cases, plus SAR and ZXNH, which have tests of their own.
    for (const char* name : {"MACD", "DMI", "DMA", "FSL", "TRIX", "BRAR", "CR", "VR", "OBV", "ASI", "EMV", "VOL-VYN",
                             "RSI", "WR", "SAR", "KDJ", "CCI", "ROC", "MTM", "BOLL", "PSY", "MCST", "MA", "VOL", "ZXNH"})
        EXPECT_GE(engine_.GetIndexNo(0, name), 0) << name;
    EXPECT_TRUE(engine_.GetIndexInfo(0, "MA")->flags & calc::kFlagMainChart);
    EXPECT_FALSE(engine_.GetIndexInfo(0, "MACD")->flags & calc::kFlagMainChart);
    // KDJ line 2 is J, DMI line 2 is ADX.
    EXPECT_STREQ(engine_.GetIndexInfo(0, "KDJ")->lines[2].name, "J");
    EXPECT_STREQ(engine_.GetIndexInfo(0, "DMI")->lines[2].name, "ADX");
    // The braces copy the field into a plain integer for the comparison and would not compile if
    // the conversion narrowed.
    EXPECT_EQ(std::uint32_t{engine_.GetIndexInfo(0, "MACD")->lines[2].style}, calc::kStyleColorStick);
    EXPECT_EQ(std::uint32_t{engine_.GetIndexInfo(0, "VOL")->lines[0].style}, calc::kStyleVolStick);
    // Every group byte names one of the engine's groups.
    for (int i = 0; i < engine_.GetIndexNum(0); ++i)
        EXPECT_LT(int{engine_.GetIndexInfo(0, i)->group}, engine_.GetTypeNum());
}

}  // namespace
}  // namespace calctest
