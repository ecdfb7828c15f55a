// The function library. Semantics are written down in README.md of this folder;
// the comments here say only what is not obvious from there.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "libs/calc/eval.h"
#include "libs/calc/lang.h"

namespace calc {

namespace {

// Missing values count as false, because both comparisons fail for NaN; x != 0 would call them
// true.
inline bool Truthy(double x) { return x > 0 || x < 0; }

// Sizes the buffer and points the result at it, so the buffer must outlive out and must not be
// resized while out is in use. Elements already in the buffer keep their old numbers, so a caller
// has to write every bar or fill the buffer first.
double* Out(std::vector<double>& buf, std::size_t n, Val& out) {
    buf.resize(n);
    out.p = buf.data();
    return buf.data();
}

// A period argument: a scalar, or the value at the last bar of a series.
double ScalarOf(const EvalCtx& c, const Val& v) {
    if (v.IsScalar()) return v.s;
    // With no bars there is no last value, so the result is missing.
    return c.n ? v.p[c.n - 1] : kNaN;
}
// Period at bar i (per-bar periods are allowed where the README says so).
inline long PeriodAt(const Val& v, std::size_t i) {
    // The fraction is cut off: 5.9 becomes 5. A missing period becomes -1, which callers treat
    // like any negative period; 0 must stay distinct, as the window functions read it as "from the
    // first bar".
    double x = v.At(i);
    if (IsNaN(x)) return -1;
    return static_cast<long>(x);
}

template <class F>
void Map1(EvalCtx& c, const Val* a, Val& out, std::vector<double>& buf, F f) {
    // A scalar in gives a scalar out, without touching the buffer. Map2 and Map3 do the same when
    // all their arguments are scalars; one series among them makes the result a series.
    if (a[0].IsScalar()) {
        out.s = f(a[0].s);
        return;
    }
    double* o = Out(buf, c.n, out);
    for (std::size_t i = 0; i < c.n; ++i) o[i] = f(a[0].p[i]);
}
template <class F>
void Map2(EvalCtx& c, const Val* a, Val& out, std::vector<double>& buf, F f) {
    if (a[0].IsScalar() && a[1].IsScalar()) {
        out.s = f(a[0].s, a[1].s);
        return;
    }
    double* o = Out(buf, c.n, out);
    // At(i) lets a scalar and a series be mixed without a broadcast copy.
    for (std::size_t i = 0; i < c.n; ++i) o[i] = f(a[0].At(i), a[1].At(i));
}
template <class F>
void Map3(EvalCtx& c, const Val* a, Val& out, std::vector<double>& buf, F f) {
    if (a[0].IsScalar() && a[1].IsScalar() && a[2].IsScalar()) {
        out.s = f(a[0].s, a[1].s, a[2].s);
        return;
    }
    double* o = Out(buf, c.n, out);
    for (std::size_t i = 0; i < c.n; ++i) o[i] = f(a[0].At(i), a[1].At(i), a[2].At(i));
}

// Broadcast a scalar argument into a series when a function needs one.
struct Series {
    // Filled only for a scalar; for a series p points straight at the argument's data. A copied
    // Series would keep pointing into the original's vector, so create it in place and use it
    // there.
    std::vector<double> own;
    const double* p;
    Series(const EvalCtx& c, const Val& v) {
        if (v.IsScalar()) {
            own.assign(c.n, v.s);
            p = own.data();
        } else {
            p = v.p;
        }
    }
};

// ---- elementwise ------------------------------------------------------------------

void FnAbs(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::fabs(x); }); }
// A negative input gives missing; a missing one passes through sqrt as NaN.
void FnSqrt(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map1(c, a, o, b, [](double x) { return x < 0 ? kNaN : std::sqrt(x); });
}
// Zero, negative and missing inputs all fail x > 0, so no minus infinity gets into a series.
void FnLn(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map1(c, a, o, b, [](double x) { return x > 0 ? std::log(x) : kNaN; });
}
void FnLog(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map1(c, a, o, b, [](double x) { return x > 0 ? std::log10(x) : kNaN; });
}
void FnExp(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::exp(x); }); }
void FnIntPart(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::trunc(x); }); }
void FnCeiling(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::ceil(x); }); }
void FnFloor(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::floor(x); }); }
// Without the NaN test a missing value would fail both comparisons and come out as 0.
void FnSign(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map1(c, a, o, b, [](double x) { return IsNaN(x) ? kNaN : (x > 0 ? 1.0 : (x < 0 ? -1.0 : 0.0)); });
}
void FnSin(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::sin(x); }); }
void FnCos(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::cos(x); }); }
void FnTan(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::tan(x); }); }
void FnAtan(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Map1(c, a, o, b, [](double x) { return std::atan(x); }); }
// Halves round away from zero. The optional second argument is the number of decimals, cut to a
// whole number, and may be negative: ROUND(3.14159,2) goes 314.159, 314, 3.14, and
// ROUND(1234.5,-2) gives 1200.
void FnRound(EvalCtx& c, const Val* a, int argc, Val& o, std::vector<double>& b) {
    if (argc < 2) {
        Map1(c, a, o, b, [](double x) { return std::round(x); });
        return;
    }
    Map2(c, a, o, b, [](double x, double d) {
        if (IsNaN(d)) return kNaN;
        double m = std::pow(10.0, std::trunc(d));
        return std::round(x * m) / m;
    });
}
// std::max alone would return one operand or the other for NaN, depending on their order; a
// missing side has to make the result missing.
void FnMax(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map2(c, a, o, b, [](double x, double y) { return (IsNaN(x) || IsNaN(y)) ? kNaN : std::max(x, y); });
}
void FnMin(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map2(c, a, o, b, [](double x, double y) { return (IsNaN(x) || IsNaN(y)) ? kNaN : std::min(x, y); });
}
// Overflow and undefined powers become missing, so infinities do not spread into later sums.
void FnPow(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map2(c, a, o, b, [](double x, double y) {
        double r = std::pow(x, y);
        return std::isfinite(r) ? r : kNaN;
    });
}
// The result takes the sign of x: MOD(-7,3) is -1.
void FnMod(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map2(c, a, o, b, [](double x, double y) { return y == 0 ? kNaN : std::fmod(x, y); });
}
void FnIf(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    // The result then refers to the chosen argument itself, scalar or series, and the buffer stays
    // unused. With a series as condition, the choice is made bar by bar. A missing condition gives
    // missing in both cases and does not count as false.
    if (a[0].IsScalar()) {
        // Constant condition: the chosen branch as it is.
        if (IsNaN(a[0].s)) o.s = kNaN;
        else o = Truthy(a[0].s) ? a[1] : a[2];
        return;
    }
    Map3(c, a, o, b, [](double k, double x, double y) { return IsNaN(k) ? kNaN : (Truthy(k) ? x : y); });
}
// The bounds may come in either order and belong to the range: BETWEEN(5,10,1) is 1. Anything
// missing gives 0, not a missing value.
void FnBetween(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map3(c, a, o, b, [](double x, double lo, double hi) {
        if (IsNaN(x) || IsNaN(lo) || IsNaN(hi)) return 0.0;
        return ((x >= lo && x <= hi) || (x >= hi && x <= lo)) ? 1.0 : 0.0;
    });
}
// Unlike BETWEEN, both ends are excluded and lo must be the smaller. Missing values fail the
// comparisons and give 0.
void FnRange(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map3(c, a, o, b, [](double x, double lo, double hi) { return (x > lo && x < hi) ? 1.0 : 0.0; });
}
// Red sits in the lowest byte: RGB(255,128,0) is 255 + 128*256 = 33023. Channels are cut to whole
// numbers and clamped to 0..255.
void FnRgb(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Map3(c, a, o, b, [](double r, double g, double bl) {
        auto ch = [](double v) { return static_cast<double>(std::clamp(static_cast<long>(v), 0L, 255L)); };
        // Must run before ch, as converting NaN to an integer is undefined.
        if (IsNaN(r) || IsNaN(g) || IsNaN(bl)) return kNaN;
        return ch(r) + ch(g) * 256.0 + ch(bl) * 65536.0;
    });
}

// ---- references ---------------------------------------------------------------------

void FnRef(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    // A constant is the same at every bar, so the shift is ignored and the first bars are not
    // missing.
    if (a[0].IsScalar()) {
        o.s = a[0].s;
        return;
    }
    double* r = Out(b, c.n, o);
    const double* x = a[0].p;
    if (a[1].IsScalar()) {
        // A missing shift becomes -1 and fails the k >= 0 test below. With a shift of 2, bars 0
        // and 1 are missing and bar 2 takes bar 0.
        const long k = IsNaN(a[1].s) ? -1 : static_cast<long>(a[1].s);
        for (std::size_t i = 0; i < c.n; ++i)
            r[i] = (k >= 0 && static_cast<long>(i) >= k) ? x[i - static_cast<std::size_t>(k)] : kNaN;
        return;
    }
    for (std::size_t i = 0; i < c.n; ++i) {
        // The shift may differ from bar to bar, so each bar is checked against its own distance
        // from the start.
        long k = PeriodAt(a[1], i);
        r[i] = (k >= 0 && static_cast<long>(i) >= k) ? x[i - static_cast<std::size_t>(k)] : kNaN;
    }
}
// The mirror of REF: it reads k bars ahead, so the last k bars are missing.
void FnRefX(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    if (a[0].IsScalar()) {
        o.s = a[0].s;
        return;
    }
    double* r = Out(b, c.n, o);
    for (std::size_t i = 0; i < c.n; ++i) {
        long k = PeriodAt(a[1], i);
        // For a negative k this wraps around, which is defined for unsigned types; the k >= 0 test
        // keeps such an index from being used.
        std::size_t j = i + static_cast<std::size_t>(k);
        r[i] = (k >= 0 && j < c.n) ? a[0].p[j] : kNaN;
    }
}

// ---- windows --------------------------------------------------------------------------

// Rolling sum over n bars of valid values; missing when the window is not full or
// holds a missing value. win 0: cumulative from the first valid value.
void RollingSum(const double* x, std::size_t n, long win, double* r, bool mean) {
    // Callers pass a negative width for "no valid period", and the whole result is missing.
    if (win < 0) {
        std::fill(r, r + n, kNaN);
        return;
    }
    // Missing values are skipped here, so their bars repeat the running result: 1, missing, 3 sums
    // to 1, 1, 4 and averages to 1, 1, 2.
    if (win == 0) {
        double s = 0;
        bool started = false;
        long cnt = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!IsNaN(x[i])) {
                s += x[i];
                started = true;
                ++cnt;
            }
            r[i] = started ? (mean ? s / static_cast<double>(cnt) : s) : kNaN;
        }
        return;
    }
    double s = 0;
    // Number of missing values now in the window. They are counted instead of added, because one
    // NaN in s could not be subtracted again and would spoil all later bars.
    long bad = 0;
    const std::size_t w = static_cast<std::size_t>(win);
    const double inv = 1.0 / static_cast<double>(win);
    for (std::size_t i = 0; i < n; ++i) {
        const double xi = x[i];
        if (IsNaN(xi)) ++bad;
        else s += xi;
        // The bar leaving the window is undone just as it came in. For width 3 over 1, 2, 3, 4:
        // bar 2 holds 6, and bar 3 adds 4 and takes off 1 for 9.
        if (i >= w) {
            const double xo = x[i - w];
            if (IsNaN(xo)) --bad;
            else s -= xo;
        }
        r[i] = (i + 1 >= w && bad == 0) ? (mean ? s * inv : s) : kNaN;
    }
}

// Follows the window rules of RollingSum but adds up each window anew, since a width that changes
// per bar leaves nothing to carry over. The cost grows with the width.
void WindowPerBar(EvalCtx& c, const Val* a, Val& o, std::vector<double>& b, bool mean) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    for (std::size_t i = 0; i < c.n; ++i) {
        long k = PeriodAt(a[1], i);
        if (k < 0) {
            r[i] = kNaN;
            continue;
        }
        // c.n stands for "the window does not fit"; a real start is at most i, so the two cannot
        // be confused.
        std::size_t from = k == 0 ? 0 : (static_cast<long>(i) + 1 >= k ? i + 1 - static_cast<std::size_t>(k) : c.n);
        if (from == c.n) {
            r[i] = kNaN;
            continue;
        }
        double s = 0;
        long cnt = 0;
        bool bad = false;
        for (std::size_t j = from; j <= i; ++j) {
            if (IsNaN(x.p[j])) {
                // A fixed window is spoiled by one missing value; a window from the first bar (k
                // 0) skips it.
                if (k != 0) bad = true;
                continue;
            }
            s += x.p[j];
            ++cnt;
        }
        r[i] = (bad || cnt == 0) ? kNaN : (mean ? s / static_cast<double>(cnt) : s);
    }
}

void FnMa(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    if (!a[1].IsScalar()) return WindowPerBar(c, a, o, b, true);
    const long k = IsNaN(a[1].s) ? -1 : static_cast<long>(a[1].s);
    // The mean of a constant is that constant, so the result stays a scalar.
    if (a[0].IsScalar()) {
        o.s = k >= 1 ? a[0].s : kNaN;
        return;
    }
    double* r = Out(b, c.n, o);
    // Zero is turned into -1, because RollingSum would read 0 as a cumulative mean.
    RollingSum(a[0].p, c.n, k < 1 ? -1 : k, r, true);
}
void FnSum(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    if (!a[1].IsScalar()) return WindowPerBar(c, a, o, b, false);
    const long k = IsNaN(a[1].s) ? -1 : static_cast<long>(a[1].s);
    // A constant has to be spread out here, unlike in MA, since its sum depends on the bar:
    // SUM(1,3) is missing at bars 0 and 1 and then 3, while SUM(1,0) counts 1, 2, 3.
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    RollingSum(x.p, c.n, k, r, false);
}

// Recursive averages: seeded with the first valid value; a missing input gives a
// missing output and leaves the state as it was.
template <class Step>
void Recursive(EvalCtx& c, const Val& xv, Val& o, std::vector<double>& b, Step step) {
    Series x(c, xv);
    double* r = Out(b, c.n, o);
    bool started = false;
    double y = 0;
    for (std::size_t i = 0; i < c.n; ++i) {
        const double xi = x.p[i];
        if (IsNaN(xi)) {
            r[i] = kNaN;
            continue;
        }
        // The first valid input is taken over as it is. From then on step receives the input, the
        // previous output and the bar, and its result is both the output and the next state.
        if (!started) {
            y = xi;
            started = true;
        } else {
            y = step(xi, y, i);
        }
        r[i] = y;
    }
}

// One period holds for the whole series; if it is given as a series, its last bar decides.
// Fractions are kept, not cut.
void FnEma(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    const double n = ScalarOf(c, a[1]);
    if (IsNaN(n) || n < 1) {
        Out(b, c.n, o);
        // Needed because the buffer may still hold numbers from earlier use.
        std::fill(b.begin(), b.end(), kNaN);
        return;
    }
    // For N = 9 alpha is 0.2 and beta 0.8, so 10 followed by 20 gives 0.2*20 + 0.8*10 = 12.
    const double alpha = 2.0 / (n + 1.0);
    const double beta = 1 - alpha;
    Recursive(c, a[0], o, b, [alpha, beta](double x, double y, std::size_t) { return alpha * x + beta * y; });
}
void FnSma(EvalCtx& c, const Val* a, int argc, Val& o, std::vector<double>& b) {
    const double n = ScalarOf(c, a[1]);
    const double m = argc > 2 ? ScalarOf(c, a[2]) : 1.0;
    // m > n would give the old state a negative weight. m equal to n is allowed and returns the
    // input unchanged.
    if (IsNaN(n) || IsNaN(m) || n < 1 || m <= 0 || m > n) {
        Out(b, c.n, o);
        std::fill(b.begin(), b.end(), kNaN);
        return;
    }
    // For N = 3 and M = 1 the weights are 1/3 and 2/3, so 9 followed by 12 gives 4 + 6 = 10.
    const double w = m / n, keep = (n - m) / n;
    Recursive(c, a[0], o, b, [w, keep](double x, double y, std::size_t) { return w * x + keep * y; });
}
// Keeps its own loop instead of using Recursive, because a missing weight must also give a missing
// bar and leave the state alone.
void FnDma(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    const Val w = a[1];
    double* r = Out(b, c.n, o);
    bool started = false;
    double y = 0;
    for (std::size_t i = 0; i < c.n; ++i) {
        const double xi = x.p[i];
        double wi = w.At(i);
        if (IsNaN(xi) || IsNaN(wi)) {
            r[i] = kNaN;
            continue;
        }
        // Outside 0..1 the result would overshoot the input or the previous value, and the error
        // would build up from bar to bar.
        wi = std::clamp(wi, 0.0, 1.0);
        if (!started) {
            y = xi;
            started = true;
        } else {
            y = wi * xi + (1 - wi) * y;
        }
        r[i] = y;
    }
}
void FnWma(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    const double nd = ScalarOf(c, a[1]);
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    if (IsNaN(nd) || nd < 1) {
        std::fill(r, r + c.n, kNaN);
        return;
    }
    const std::size_t w = static_cast<std::size_t>(nd);
    // Sum of the weights 1..w. The newest bar weighs most: for w = 3, values 1, 2, 3 give (1*1 +
    // 2*2 + 3*3) / 6, about 2.33.
    const double den = static_cast<double>(w) * static_cast<double>(w + 1) / 2.0;
    for (std::size_t i = 0; i < c.n; ++i) {
        if (i + 1 < w) {
            r[i] = kNaN;
            continue;
        }
        double s = 0;
        // A missing value turns the sum into NaN by itself. Since every window is added up afresh,
        // the result recovers once that bar has left.
        for (std::size_t j = 0; j < w; ++j) s += x.p[i + 1 - w + j] * static_cast<double>(j + 1);
        r[i] = s / den;
    }
}

// HHV / LLV: monotonic queue for a scalar window, direct scan for per-bar windows.
template <bool High>
void Extreme(EvalCtx& c, const Val* a, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    // Equality counts as better, so the newer of two equal values replaces the older one.
    auto better = [](double p, double q) { return High ? p >= q : p <= q; };
    if (a[1].IsScalar()) {
        const long k = IsNaN(a[1].s) ? -1 : static_cast<long>(a[1].s);
        if (k < 0) {
            std::fill(r, r + c.n, kNaN);
            return;
        }
        // Running extreme since the first valid value; missing bars repeat it instead of breaking
        // it.
        if (k == 0) {
            bool started = false;
            double m = 0;
            for (std::size_t i = 0; i < c.n; ++i) {
                if (!IsNaN(x.p[i]) && (!started || better(x.p[i], m))) {
                    m = x.p[i];
                    started = true;
                }
                r[i] = started ? m : kNaN;
            }
            return;
        }
        const std::size_t w = static_cast<std::size_t>(k);
        if (w <= 16) {
            // Short windows: a direct scan beats any queue.
            std::size_t lastBad = SIZE_MAX;  // a missing value in the window makes it missing
            for (std::size_t i = 0; i < c.n; ++i) {
                if (IsNaN(x.p[i])) lastBad = i;
                // The window covers bars i+1-w to i, so a missing value lies inside while lastBad
                // + w > i. SIZE_MAX has to be ruled out first, because adding w to it would wrap.
                if (i + 1 < w || (lastBad != SIZE_MAX && lastBad + w > i)) {
                    r[i] = kNaN;
                    continue;
                }
                // Seeded with the oldest bar of the window; for w = 1 the loop below does not run
                // and this value is the answer.
                double m = x.p[i + 1 - w];
                for (std::size_t j = i + 2 - w; j <= i; ++j) {
                    const double v = x.p[j];
                    m = High ? (v > m ? v : m) : (v < m ? v : m);
                }
                r[i] = m;
            }
            return;
        }
        // Holds bar indexes, oldest first, whose values get worse towards the back, so the front
        // is the extreme of the window. Each bar enters and leaves at most once, so the cost per
        // bar does not grow with the width. For HHV over 5, 3, 4 the queue holds 5, then 5 3, then
        // 5 4, as the 4 drives out the 3.
        std::deque<std::size_t> q;
        std::size_t lastBad = SIZE_MAX;
        for (std::size_t i = 0; i < c.n; ++i) {
            if (IsNaN(x.p[i])) {
                lastBad = i;
                // Dropping everything loses nothing: a window that reaches back past the missing
                // bar is itself missing.
                q.clear();
            } else {
                while (!q.empty() && better(x.p[i], x.p[q.back()])) q.pop_back();
                q.push_back(i);
            }
            while (!q.empty() && q.front() + w <= i) q.pop_front();
            // The queue alone cannot tell whether the window is complete, as bars dropped from it
            // leave no trace; the bar count and lastBad decide that.
            const bool full = i + 1 >= w && (lastBad == SIZE_MAX || lastBad + w <= i);
            r[i] = (full && !q.empty()) ? x.p[q.front()] : kNaN;
        }
        return;
    }
    for (std::size_t i = 0; i < c.n; ++i) {
        long k = PeriodAt(a[1], i);
        // As in WindowPerBar, c.n marks a window that does not fit. Each window is scanned in
        // full, because a width that can grow may need bars the queue has already dropped.
        std::size_t from = k == 0 ? 0 : (k > 0 && static_cast<long>(i) + 1 >= k ? i + 1 - static_cast<std::size_t>(k) : c.n);
        if (k < 0 || from == c.n) {
            r[i] = kNaN;
            continue;
        }
        bool started = false, bad = false;
        double m = 0;
        for (std::size_t j = from; j <= i; ++j) {
            if (IsNaN(x.p[j])) {
                // In a window of fixed length one missing value makes the bar missing; with period
                // 0 it is passed over.
                if (k != 0) bad = true;
                continue;
            }
            if (!started || better(x.p[j], m)) {
                m = x.p[j];
                started = true;
            }
        }
        r[i] = (bad || !started) ? kNaN : m;
    }
}
void FnHhv(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Extreme<true>(c, a, o, b); }
void FnLlv(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Extreme<false>(c, a, o, b); }

// Bars since the extreme of the window (the latest one on ties).
template <bool High>
void ExtremeBars(EvalCtx& c, const Val* a, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    for (std::size_t i = 0; i < c.n; ++i) {
        long k = PeriodAt(a[1], i);
        std::size_t from = k == 0 ? 0 : (k > 0 && static_cast<long>(i) + 1 >= k ? i + 1 - static_cast<std::size_t>(k) : c.n);
        if (k < 0 || from == c.n) {
            r[i] = kNaN;
            continue;
        }
        // SIZE_MAX means that no valid bar has been found yet.
        std::size_t best = SIZE_MAX;
        for (std::size_t j = from; j <= i; ++j) {
            // Missing values are skipped for every period, so unlike HHV and LLV the result is
            // missing only if no valid value remains in a window that fits.
            if (IsNaN(x.p[j])) continue;
            // Over 7, 9, 9 the highest counts from the last bar, giving 0, not 1.
            if (best == SIZE_MAX || (High ? x.p[j] >= x.p[best] : x.p[j] <= x.p[best])) best = j;
        }
        r[i] = best == SIZE_MAX ? kNaN : static_cast<double>(i - best);
    }
}
void FnHhvBars(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { ExtremeBars<true>(c, a, o, b); }
void FnLlvBars(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { ExtremeBars<false>(c, a, o, b); }

// COUNT over a window; missing until the window fits (0: from the first bar).
void CountWindow(EvalCtx& c, const Val* a, double* r) {
    Series x(c, a[0]);
    // pre[i] is the number of true bars before bar i, so any window costs one subtraction. For X =
    // 1, 0, 1, 1 it is 0, 1, 1, 2, 3, and a window of 3 at the last bar gives pre[4] - pre[1] = 2.
    std::vector<long> pre(c.n + 1, 0);
    // A missing X counts as not true and does not make the window missing.
    for (std::size_t i = 0; i < c.n; ++i) pre[i + 1] = pre[i] + (Truthy(x.p[i]) ? 1 : 0);
    for (std::size_t i = 0; i < c.n; ++i) {
        long k = PeriodAt(a[1], i);
        if (k < 0 || (k > 0 && static_cast<long>(i) + 1 < k)) {
            r[i] = kNaN;
            continue;
        }
        std::size_t from = k == 0 ? 0 : i + 1 - static_cast<std::size_t>(k);
        r[i] = static_cast<double>(pre[i + 1] - pre[from]);
    }
}
void FnCount(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { CountWindow(c, a, Out(b, c.n, o)); }
void FnEvery(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    double* r = Out(b, c.n, o);
    // The counts go into the result buffer and are replaced in place below; bars where the window
    // did not fit stay missing.
    CountWindow(c, a, r);
    for (std::size_t i = 0; i < c.n; ++i) {
        if (IsNaN(r[i])) continue;
        long k = PeriodAt(a[1], i);
        // Period 0 covers bars 0 to i, which are i + 1 bars. X held throughout if the count
        // reaches that span.
        long span = k == 0 ? static_cast<long>(i) + 1 : k;
        r[i] = static_cast<long>(r[i]) == span ? 1.0 : 0.0;
    }
}
void FnExist(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    double* r = Out(b, c.n, o);
    CountWindow(c, a, r);
    // Needs no span as EVERY does: any count above 0 will do.
    for (std::size_t i = 0; i < c.n; ++i)
        if (!IsNaN(r[i])) r[i] = r[i] > 0 ? 1.0 : 0.0;
}
// LAST(X,A,B): X held at every bar from A bars ago to B bars ago.
void FnLast(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    for (std::size_t i = 0; i < c.n; ++i) {
        // Both distances are read per bar. At bar 10, LAST(X,3,1) tests bars 7 to 9.
        long fa = PeriodAt(a[1], i), fb = PeriodAt(a[2], i);
        if (fa < 0 || fb < 0) {
            r[i] = kNaN;
            continue;
        }
        // A of 0 means from the first bar, as period 0 does in the other windows.
        const long from = fa == 0 ? 0 : static_cast<long>(i) - fa;
        const long to = static_cast<long>(i) - fb;
        // Missing when a distance reaches back before bar 0, or when B is larger than A and the
        // stretch would be empty.
        if (from < 0 || to < 0 || to < from) {
            r[i] = kNaN;
            continue;
        }
        bool all = true;
        for (long j = from; j <= to; ++j)
            if (!Truthy(x.p[j])) {
                all = false;
                break;
            }
        r[i] = all ? 1.0 : 0.0;
    }
}

// Statistics over the last N values (two passes per window for accuracy).
enum class Stat { Std, StdP, Var, VarP, AveDev };
// One body for five measures: S is fixed per instantiation and picks the smallest period, squares
// or absolute deviations, and the divisor.
template <Stat S>
void Statistic(EvalCtx& c, const Val* a, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    const double nd = ScalarOf(c, a[1]);
    const long k = IsNaN(nd) ? 0 : static_cast<long>(nd);
    // STD and VAR divide by w - 1, which would be zero for a single value.
    const long minN = (S == Stat::Std || S == Stat::Var) ? 2 : 1;
    if (k < minN) {
        std::fill(r, r + c.n, kNaN);
        return;
    }
    const std::size_t w = static_cast<std::size_t>(k);
    for (std::size_t i = 0; i < c.n; ++i) {
        if (i + 1 < w) {
            r[i] = kNaN;
            continue;
        }
        const double* p = x.p + (i + 1 - w);
        double mean = 0;
        bool bad = false;
        for (std::size_t j = 0; j < w; ++j) {
            // The NaN also gets into mean, which does no harm because the bar is given up before
            // mean is used.
            if (IsNaN(p[j])) bad = true;
            mean += p[j];
        }
        if (bad) {
            r[i] = kNaN;
            continue;
        }
        // First pass gives the mean, second the deviations. For 2, 4, 6 the mean is 4 and the
        // squares add up to 8: VAR is 8/2 = 4, STD 2, VARP 8/3, and AVEDEV is 4/3.
        mean /= static_cast<double>(w);
        double acc = 0;
        for (std::size_t j = 0; j < w; ++j) {
            const double d = p[j] - mean;
            acc += S == Stat::AveDev ? std::fabs(d) : d * d;
        }
        switch (S) {
            case Stat::Std: r[i] = std::sqrt(acc / static_cast<double>(w - 1)); break;
            case Stat::StdP: r[i] = std::sqrt(acc / static_cast<double>(w)); break;
            case Stat::Var: r[i] = acc / static_cast<double>(w - 1); break;
            case Stat::VarP: r[i] = acc / static_cast<double>(w); break;
            case Stat::AveDev: r[i] = acc / static_cast<double>(w); break;
        }
    }
}
void FnStd(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Statistic<Stat::Std>(c, a, o, b); }
void FnStdP(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Statistic<Stat::StdP>(c, a, o, b); }
void FnVar(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Statistic<Stat::Var>(c, a, o, b); }
void FnVarP(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Statistic<Stat::VarP>(c, a, o, b); }
void FnAveDev(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { Statistic<Stat::AveDev>(c, a, o, b); }

// Least-squares slope of the last N values against 0..N−1.
void FnSlope(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    const double nd = ScalarOf(c, a[1]);
    const long k = IsNaN(nd) ? 0 : static_cast<long>(nd);
    // One point has no slope, and sxx would be zero in the division below.
    if (k < 2) {
        std::fill(r, r + c.n, kNaN);
        return;
    }
    const std::size_t w = static_cast<std::size_t>(k);
    // The positions 0..w-1 are the same in every window, so their mean and spread are worked out
    // once. For w = 3 they are 1 and 2.
    const double mx = static_cast<double>(w - 1) / 2.0;
    double sxx = 0;
    for (std::size_t j = 0; j < w; ++j) sxx += (static_cast<double>(j) - mx) * (static_cast<double>(j) - mx);
    for (std::size_t i = 0; i < c.n; ++i) {
        if (i + 1 < w) {
            r[i] = kNaN;
            continue;
        }
        const double* p = x.p + (i + 1 - w);
        double my = 0;
        for (std::size_t j = 0; j < w; ++j) my += p[j];
        my /= static_cast<double>(w);
        // With w = 3 and values 1, 3, 5, my is 3 and sxy is (-1)(-2) + 0 + (1)(2) = 4, so the
        // slope is 4 / 2 = 2 per bar.
        double sxy = 0;
        for (std::size_t j = 0; j < w; ++j) sxy += (static_cast<double>(j) - mx) * (p[j] - my);
        r[i] = sxy / sxx;  // NaN inputs give NaN
    }
}

// ---- events ---------------------------------------------------------------------------

void FnCross(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    double* r = Out(b, c.n, o);
    for (std::size_t i = 0; i < c.n; ++i) {
        // The first bar has no predecessor to compare with; it gives 0, not a missing value.
        if (i == 0) {
            r[i] = 0;
            continue;
        }
        // Equality on the earlier bar still counts as below: X = 1, 2 against Y = 1, 1 crosses at
        // the second bar. Merely touching Y does not, as x1 must be strictly above.
        const double x0 = a[0].At(i - 1), x1 = a[0].At(i), y0 = a[1].At(i - 1), y1 = a[1].At(i);
        r[i] = (x1 > y1 && x0 <= y0) ? 1.0 : 0.0;  // false when any is missing
    }
}
void FnBarsLast(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    // -1 until X first holds; those bars are missing. For X = 0, 1, 0, 0 the result is missing, 0,
    // 1, 2.
    long last = -1;
    for (std::size_t i = 0; i < c.n; ++i) {
        if (Truthy(x.p[i])) last = static_cast<long>(i);
        r[i] = last < 0 ? kNaN : static_cast<double>(static_cast<long>(i) - last);
    }
}
void FnBarsCount(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    long first = -1;
    for (std::size_t i = 0; i < c.n; ++i) {
        // Fixed once at the first valid value, whose bar counts as 1. Later missing values do not
        // interrupt the count.
        if (first < 0 && !IsNaN(x.p[i])) first = static_cast<long>(i);
        r[i] = first < 0 ? kNaN : static_cast<double>(static_cast<long>(i) - first + 1);
    }
}
// FILTER(X,N): a signal, then the next N bars are cleared.
void FnFilter(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    const double nd = ScalarOf(c, a[1]);
    // A missing or negative N becomes 0, which suppresses nothing.
    const long k = IsNaN(nd) ? 0 : std::max(0L, static_cast<long>(nd));
    // Last bar still suppressed. A signal inside that stretch is dropped and does not extend it:
    // with N = 2 and signals at bars 0, 1 and 3, bars 0 and 3 get 1.
    long block = -1;
    for (std::size_t i = 0; i < c.n; ++i) {
        if (static_cast<long>(i) <= block) {
            r[i] = 0;
            continue;
        }
        if (Truthy(x.p[i])) {
            r[i] = 1;
            block = static_cast<long>(i) + k;
        } else {
            r[i] = 0;
        }
    }
}
// BACKSET(X,N): where X holds, the N bars ending there become 1.
void FnBackSet(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Series x(c, a[0]);
    double* r = Out(b, c.n, o);
    // The loop writes only ones, and to earlier bars as well, so the zeros have to be in place
    // beforehand.
    std::fill(r, r + c.n, 0.0);
    for (std::size_t i = 0; i < c.n; ++i) {
        if (!Truthy(x.p[i])) continue;
        long k = PeriodAt(a[1], i);
        if (k < 1) continue;
        // A stretch longer than the history is cut off at bar 0 instead of being dropped. With N =
        // 3, a signal at bar 5 sets bars 3 to 5.
        std::size_t from = static_cast<long>(i) + 1 >= k ? i + 1 - static_cast<std::size_t>(k) : 0;
        for (std::size_t j = from; j <= i; ++j) r[j] = 1;
    }
}
// The result is a scalar, the value at the last bar, so every bar sees it and the buffer stays
// unused.
void FnConst(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>&) { o.s = ScalarOf(c, a[0]); }

// ---- SAR --------------------------------------------------------------------------------

// SAR(N,S,M): parabolic stop and reverse, step S% up to M%. The first value stands at
// bar N−1: rising when C[N−1] ≥ C[N−2], starting from LLV(L,N) (falling: HHV(H,N)).
void FnSar(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    // Prices come from the bars of the context; the three arguments are settings only.
    const SeriesData& bars = *c.data;
    struct {
        const double *close, *high, *low;
    } d{bars.Col(SeriesData::kClose), bars.Col(SeriesData::kHigh), bars.Col(SeriesData::kLow)};
    double* r = Out(b, c.n, o);
    std::fill(r, r + c.n, kNaN);
    const double nd = ScalarOf(c, a[0]), sd = ScalarOf(c, a[1]), md = ScalarOf(c, a[2]);
    if (IsNaN(nd) || IsNaN(sd) || IsNaN(md) || nd < 1 || sd <= 0 || md < sd) return;
    const std::size_t n0 = static_cast<std::size_t>(nd);
    // The start compares two closes, so it needs N of at least 2 and a full first window.
    // Otherwise the result stays missing throughout.
    if (c.n < n0 || n0 < 2) return;
    const double step = sd / 100.0, maxAf = md / 100.0;
    std::size_t s = n0 - 1;
    bool up = d.close[s] >= d.close[s - 1];
    double hh = d.high[s], ll = d.low[s];
    // As s is n0 - 1, this runs over the first n0 bars, from bar 0 on.
    for (std::size_t j = s + 1 - n0; j <= s; ++j) {
        hh = std::max(hh, d.high[j]);
        ll = std::min(ll, d.low[j]);
    }
    double sar = up ? ll : hh;
    // ep is the best price of the current trend, the high when rising and the low when falling; af
    // is the share of the distance to it that sar covers per bar.
    double ep = up ? hh : ll;
    double af = step;
    r[s] = sar;
    for (std::size_t i = s + 1; i < c.n; ++i) {
        // A bar without high or low stays missing, and the trend carries on unchanged at the next
        // valid bar.
        if (IsNaN(d.high[i]) || IsNaN(d.low[i])) continue;
        // With sar 10, ep 12 and af 0.02 the new value is 10 + 0.02 * 2 = 10.04. It is moved
        // before the test below, so the bar is judged against its own value.
        sar = sar + af * (ep - sar);
        if (up) {
            // Reversal: the value jumps to the old trend's extreme, so sar must take ep before ep
            // is overwritten with this bar's low. The step starts over.
            if (d.low[i] < sar) {
                up = false;
                sar = ep;
                ep = d.low[i];
                af = step;
            } else if (d.high[i] > ep) {
                ep = d.high[i];
                // The step grows only on bars that set a new extreme, and stops at maxAf.
                af = std::min(af + step, maxAf);
            }
        } else {
            // Mirror image of the rising case, with high and low exchanged.
            if (d.high[i] > sar) {
                up = true;
                sar = ep;
                ep = d.high[i];
                af = step;
            } else if (d.low[i] < ep) {
                ep = d.low[i];
                af = std::min(af + step, maxAf);
            }
        }
        r[i] = sar;
    }
}

// ---- zigzag -----------------------------------------------------------------------------

// The price ZIG works on: K 0..3 open, high, low, close; any other value: K as a series.
const double* ZigPrice(const EvalCtx& c, const Val& k, Series& holder) {
    if (k.IsScalar() && !IsNaN(k.s)) {
        // The fraction is cut before the choice, so 3.5 selects the close.
        switch (static_cast<int>(k.s)) {
            case 0: return c.data->Col(SeriesData::kOpen);
            case 1: return c.data->Col(SeriesData::kHigh);
            case 2: return c.data->Col(SeriesData::kLow);
            case 3: return c.data->Col(SeriesData::kClose);
            default: break;
        }
    }
    // Reached for a series and for constants outside 0..3, which holder has spread over all bars.
    // The pointer may lead into holder, so the caller has to keep holder alive while using it.
    return holder.p;
}

// ZigPivots returns these in strictly rising bar order, which FnZig needs for its division and
// PeakTrough for its search.
struct Pivot {
    std::size_t bar;
    int kind;  // 1 peak, −1 trough, 0 end point
};

// Turning points where the price reverses by at least pct per cent from the last
// extreme. The first bar and the last bar are end points.
std::vector<Pivot> ZigPivots(const double* p, std::size_t n, double pct) {
    std::vector<Pivot> piv;
    std::size_t i0 = 0;
    while (i0 < n && IsNaN(p[i0])) ++i0;
    // Without a single valid price the list is empty, and the callers leave everything missing.
    if (i0 >= n) return piv;
    piv.push_back({i0, 0});
    const double up = 1 + pct / 100.0, down = 1 - pct / 100.0;
    // 0 while no direction is known, 1 rising, -1 falling. ext is the bar of the best price in the
    // current direction.
    int dir = 0;
    std::size_t ext = i0;
    for (std::size_t i = i0 + 1; i < n; ++i) {
        const double x = p[i];
        if (IsNaN(x)) continue;
        if (dir == 0) {
            // The first direction is measured from the first valid price. Once it is known, that
            // first point becomes a trough (rising) or a peak (falling) instead of a plain end
            // point.
            if (x >= p[i0] * up) {
                dir = 1;
                ext = i;
                piv[0].kind = -1;
            } else if (x <= p[i0] * down) {
                dir = -1;
                ext = i;
                piv[0].kind = 1;
            }
        } else if (dir == 1) {
            // A new high merely moves the candidate. It becomes a peak when a later price falls by
            // pct, so a pivot is settled at a later bar than its own, and new bars can still
            // change the last leg.
            if (x > p[ext]) ext = i;
            else if (x <= p[ext] * down) {
                piv.push_back({ext, 1});
                dir = -1;
                ext = i;
            }
        } else {
            if (x < p[ext]) ext = i;
            else if (x >= p[ext] * up) {
                piv.push_back({ext, -1});
                dir = 1;
                ext = i;
            }
        }
    }
    // The running extreme is added although no reversal has confirmed it. With 10 per cent, prices
    // 100, 112, 108, 100, 105 give a trough at bar 0, a peak at bar 1, this trough at bar 3 and an
    // end point at bar 4.
    if (dir != 0 && ext != piv.back().bar) piv.push_back({ext, dir});
    std::size_t last = n - 1;
    while (last > i0 && IsNaN(p[last])) --last;
    // Left out when the extreme already is the last valid bar; a repeated bar would make a leg of
    // length zero.
    if (last != piv.back().bar) piv.push_back({last, 0});
    return piv;
}

void FnZig(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) {
    Series holder(c, a[0]);
    const double* p = ZigPrice(c, a[0], holder);
    double* r = Out(b, c.n, o);
    std::fill(r, r + c.n, kNaN);
    const double pct = ScalarOf(c, a[1]);
    if (IsNaN(pct) || pct <= 0) return;
    auto piv = ZigPivots(p, c.n, pct);
    // One valid price makes no leg, so its single bar is set here.
    if (piv.size() == 1) r[piv[0].bar] = p[piv[0].bar];
    for (std::size_t k = 1; k < piv.size(); ++k) {
        const std::size_t i0 = piv[k - 1].bar, i1 = piv[k].bar;
        // Straight line between neighbouring pivots, which also covers bars whose own price is
        // missing. From 10 at bar 2 to 16 at bar 5, bar 3 gets 12. Neighbouring pivots lie on
        // different bars, so the divisor is not zero.
        for (std::size_t i = i0; i <= i1; ++i)
            r[i] = p[i0] + (p[i1] - p[i0]) * static_cast<double>(i - i0) / static_cast<double>(i1 - i0);
    }
}

// PEAK/TROUGH(K,N,M): value of (or bars since) the M-th latest peak or trough at or
// before each bar.
template <int Kind, bool Bars>
void PeakTrough(EvalCtx& c, const Val* a, Val& o, std::vector<double>& b) {
    Series holder(c, a[0]);
    const double* p = ZigPrice(c, a[0], holder);
    double* r = Out(b, c.n, o);
    // Bars before the M-th hit are not written below and stay missing.
    std::fill(r, r + c.n, kNaN);
    const double pct = ScalarOf(c, a[1]);
    const double md = ScalarOf(c, a[2]);
    if (IsNaN(pct) || pct <= 0 || IsNaN(md) || md < 1) return;
    const std::size_t m = static_cast<std::size_t>(md);
    std::vector<std::size_t> hits;
    for (const Pivot& pv : ZigPivots(p, c.n, pct))
        if (pv.kind == Kind) hits.push_back(pv.bar);
    // Number of hits at or before bar i. It only moves forward, so all bars together take one pass
    // over hits.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < c.n; ++i) {
        while (seen < hits.size() && hits[seen] <= i) ++seen;
        if (seen >= m) {
            // With hits at bars 4 and 9, bar 10 has seen 2: M = 1 picks bar 9, and M = 2 picks bar
            // 4, which is 6 bars back.
            const std::size_t bar = hits[seen - m];
            r[i] = Bars ? static_cast<double>(i - bar) : p[bar];
        }
    }
}
void FnPeak(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { PeakTrough<1, false>(c, a, o, b); }
void FnTrough(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { PeakTrough<-1, false>(c, a, o, b); }
void FnPeakBars(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { PeakTrough<1, true>(c, a, o, b); }
void FnTroughBars(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>& b) { PeakTrough<-1, true>(c, a, o, b); }

// ---- outside data -----------------------------------------------------------------------

// FINANCE(k): fields of the finance record, numbered as README.md lists them.
void FnFinance(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>&) {
    // Indexed by k. Slot 0 is a filler that the k >= 1 test keeps from being read, which leaves
    // 1..31 as usable numbers.
    static constexpr int offsets[] = {0,   61,  49,  89,  93,  97,  101, 109, 117, 121, 125, 129,
                                      133, 137, 141, 145, 149, 153, 157, 161, 165, 169, 173, 177,
                                      181, 185, 189, 193, 197, 77,  81,  105};
    const double kd = ScalarOf(c, a[0]);
    if (IsNaN(kd)) {
        o.s = kNaN;
        return;
    }
    const int k = static_cast<int>(kd);
    // These three are read as integers, not floats, and their numbers lie beyond the table, so
    // they are handled apart. The result is one scalar for all bars.
    if (k == 40) o.s = c.FinanceU32(53);       // listing date
    else if (k == 41) o.s = c.FinanceU16(57);  // region
    else if (k == 42) o.s = c.FinanceU16(59);  // industry
    else if (k >= 1 && k < static_cast<int>(std::size(offsets))) o.s = c.FinanceFloat(offsets[k]);
    else o.s = kNaN;
}
// DYNAINFO(k): fields of the short quote record.
void FnDynaInfo(EvalCtx& c, const Val* a, int, Val& o, std::vector<double>&) {
    const double kd = ScalarOf(c, a[0]);
    // A missing k becomes 0, which has no case and ends in the missing default. Fractions are cut.
    const int k = IsNaN(kd) ? 0 : static_cast<int>(kd);
    switch (k) {
        case 3: o.s = c.QuoteFloat(2); break;
        case 4: o.s = c.QuoteFloat(6); break;
        case 5: o.s = c.QuoteFloat(10); break;
        case 6: o.s = c.QuoteFloat(14); break;
        case 7: o.s = c.QuoteFloat(18); break;
        // Cases 8 and 9 are stored as unsigned integers; reading them as floats would give
        // nonsense.
        case 8: o.s = c.QuoteU32(22); break;
        case 9: o.s = c.QuoteU32(26); break;
        case 10: o.s = c.QuoteFloat(30); break;
        case 11: o.s = c.QuoteFloat(47); break;
        case 12: o.s = c.QuoteFloat(51); break;
        default: o.s = kNaN; break;
    }
}

// Pairs what is known about a name with the code that runs it. The two numbers after the name are
// the smallest and largest argument count, which is why ROUND (1, 2) and SMA (2, 3) look at argc.
struct Entry {
    FunctionInfo info;
    FunctionImpl impl;
};

// The position in this table is the index that FindFunction returns, so inserting or moving rows
// changes indexes. The flag after the counts is true for functions whose value at a bar can draw
// on later bars, such as REFX, BACKSET, CONST and the zigzag family. Drawing functions carry a
// kDraw code and no implementation. EMA and EXPMA share one function.
const Entry kFunctions[] = {
    {{"ABS", 1, 1, false, 0}, FnAbs},
    {{"SQRT", 1, 1, false, 0}, FnSqrt},
    {{"LN", 1, 1, false, 0}, FnLn},
    {{"LOG", 1, 1, false, 0}, FnLog},
    {{"EXP", 1, 1, false, 0}, FnExp},
    {{"INTPART", 1, 1, false, 0}, FnIntPart},
    {{"CEILING", 1, 1, false, 0}, FnCeiling},
    {{"FLOOR", 1, 1, false, 0}, FnFloor},
    {{"SIGN", 1, 1, false, 0}, FnSign},
    {{"SIN", 1, 1, false, 0}, FnSin},
    {{"COS", 1, 1, false, 0}, FnCos},
    {{"TAN", 1, 1, false, 0}, FnTan},
    {{"ATAN", 1, 1, false, 0}, FnAtan},
    {{"ROUND", 1, 2, false, 0}, FnRound},
    {{"MAX", 2, 2, false, 0}, FnMax},
    {{"MIN", 2, 2, false, 0}, FnMin},
    {{"POW", 2, 2, false, 0}, FnPow},
    {{"MOD", 2, 2, false, 0}, FnMod},
    {{"IF", 3, 3, false, 0}, FnIf},
    {{"BETWEEN", 3, 3, false, 0}, FnBetween},
    {{"RANGE", 3, 3, false, 0}, FnRange},
    {{"RGB", 3, 3, false, 0}, FnRgb},
    {{"REF", 2, 2, false, 0}, FnRef},
    {{"REFX", 2, 2, true, 0}, FnRefX},
    {{"MA", 2, 2, false, 0}, FnMa},
    {{"SUM", 2, 2, false, 0}, FnSum},
    {{"EMA", 2, 2, false, 0}, FnEma},
    {{"EXPMA", 2, 2, false, 0}, FnEma},
    {{"SMA", 2, 3, false, 0}, FnSma},
    {{"DMA", 2, 2, false, 0}, FnDma},
    {{"WMA", 2, 2, false, 0}, FnWma},
    {{"HHV", 2, 2, false, 0}, FnHhv},
    {{"LLV", 2, 2, false, 0}, FnLlv},
    {{"HHVBARS", 2, 2, false, 0}, FnHhvBars},
    {{"LLVBARS", 2, 2, false, 0}, FnLlvBars},
    {{"COUNT", 2, 2, false, 0}, FnCount},
    {{"EVERY", 2, 2, false, 0}, FnEvery},
    {{"EXIST", 2, 2, false, 0}, FnExist},
    {{"LAST", 3, 3, false, 0}, FnLast},
    {{"STD", 2, 2, false, 0}, FnStd},
    {{"STDP", 2, 2, false, 0}, FnStdP},
    {{"VAR", 2, 2, false, 0}, FnVar},
    {{"VARP", 2, 2, false, 0}, FnVarP},
    {{"AVEDEV", 2, 2, false, 0}, FnAveDev},
    {{"SLOPE", 2, 2, false, 0}, FnSlope},
    {{"CROSS", 2, 2, false, 0}, FnCross},
    {{"BARSLAST", 1, 1, false, 0}, FnBarsLast},
    {{"BARSCOUNT", 1, 1, false, 0}, FnBarsCount},
    {{"FILTER", 2, 2, false, 0}, FnFilter},
    {{"BACKSET", 2, 2, true, 0}, FnBackSet},
    {{"CONST", 1, 1, true, 0}, FnConst},
    {{"SAR", 3, 3, false, 0}, FnSar},
    {{"ZIG", 2, 2, true, 0}, FnZig},
    {{"PEAK", 3, 3, true, 0}, FnPeak},
    {{"TROUGH", 3, 3, true, 0}, FnTrough},
    {{"PEAKBARS", 3, 3, true, 0}, FnPeakBars},
    {{"TROUGHBARS", 3, 3, true, 0}, FnTroughBars},
    {{"FINANCE", 1, 1, false, 0}, FnFinance},
    {{"DYNAINFO", 1, 1, false, 0}, FnDynaInfo},
    {{"DRAWKLINE", 4, 4, false, kDrawKLine}, nullptr},
    {{"STICKLINE", 5, 5, false, kDrawStickLine}, nullptr},
    {{"DRAWICON", 3, 3, false, kDrawIcon}, nullptr},
    {{"DRAWTEXT", 3, 3, false, kDrawText}, nullptr},
    {{"DRAWBAND", 4, 4, false, kDrawBand}, nullptr},
    {{"DRAWNUMBER", 3, 3, false, kDrawNumber}, nullptr},
    {{"DRAWTEXT_FIX", 5, 5, false, kDrawTextFix}, nullptr},
    {{"DRAWNUMBER_FIX", 5, 5, false, kDrawNumberFix}, nullptr},
    {{"DRAWBMP", 3, 3, false, kDrawBmp}, nullptr},
    {{"DRAWGBK", 6, 6, false, kDrawBackground}, nullptr},
    {{"DRAWRECTREL", 5, 5, false, kDrawRectRel}, nullptr},
};

}  // namespace

// Compares exactly, so the caller has to pass the name in upper case. An unknown name gives -1.
int FindFunction(std::string_view upperName) {
    for (std::size_t i = 0; i < std::size(kFunctions); ++i)
        if (upperName == kFunctions[i].info.name) return static_cast<int>(i);
    return -1;
}
// Does not check the index: test the result of FindFunction for -1 before passing it on.
const FunctionInfo& FunctionAt(int index) { return kFunctions[index].info; }
int FunctionCount() { return static_cast<int>(std::size(kFunctions)); }
// Null has two meanings here, an index out of range or a drawing function, so it does not prove
// that the name is unknown.
FunctionImpl FunctionImplAt(int index) {
    if (index < 0 || index >= FunctionCount()) return nullptr;
    return kFunctions[index].impl;
}

}  // namespace calc
