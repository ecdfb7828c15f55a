// Formula evaluation against hand-written loops that compute the same numbers,
// each pair timed in the same run. The internal series path has no bar cap; the
// interface path takes at most 32767 bars per call; screening runs a condition
// over 4000 instruments × 1000 day bars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "libs/calc/calc_interface.h"
#include "libs/calc/eval.h"
#include "libs/calc/lang.h"

#include "../pair.h"

namespace {

struct Columns {
    std::vector<double> o, h, l, c, v;
};

// Builds a random walk from a price of 10 that is the same for the same seed. Each bar opens at
// the previous close and moves at most 2% either way; high and low lie 1% outside the body, so no
// bar has a zero range. With p = 10 and r = 1 the close is 10.2, the high 10.302, the low 9.9 and
// the volume 10000.
Columns MakeColumns(std::size_t n, unsigned seed = 1) {
    Columns k;
    double p = 10;
    unsigned s = seed;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned arithmetic wraps by definition, so the sequence is repeatable. Bits 8 to 23 of
        // the state give r between 0 and 1 inclusive.
        s = s * 1103515245u + 12345u;
        double r = static_cast<double>((s >> 8) & 0xFFFF) / 65535.0;
        double close = p * (1 + (r - 0.5) * 0.04);
        k.o.push_back(p);
        k.c.push_back(close);
        k.h.push_back(std::max(p, close) * 1.01);
        k.l.push_back(std::min(p, close) * 0.99);
        k.v.push_back(1000 + r * 9000);
        p = close;
    }
    return k;
}


// Names in params can be used as variables in the formula; their values are handed over later, at
// the run. A formula that does not compile aborts the program.
calc::Program Compile(const char* src, std::vector<std::string> params = {}) {
    calc::CompileOptions opt;
    opt.paramNames = std::move(params);
    calc::Program p;
    calc::CompileError e;
    if (!calc::CompileFormula(src, opt, p, e)) std::abort();
    return p;
}

// Length of the generated columns and of the Out buffers. The hand loops index up to it without
// checks, so all of them have to share it.
constexpr std::size_t kMillion = 1000000;

// Reads every output so that nothing is optimised away.
double Touch(const calc::Evaluator& ev) {
    // Only the last bar of each output is read, which needs at least one bar.
    double s = 0;
    for (int k = 0; k < ev.OutputCount(); ++k) {
        const calc::Val& v = ev.Output(k, 0);
        s += v.At(ev.BarCount() - 1);
    }
    return s;
}

// The engine over 1M bars against `loop`, a hand-written loop computing the same
// numbers over the same columns.
template <class Loop>
void RunPair(benchmark::State& state, const char* src, Loop loop, double goal = 0,
             std::vector<double> params = {}, std::vector<std::string> names = {}) {
    // Columns, series and compiled program are made once, outside the timed lambdas. The evaluator
    // also lives across passes, so only the evaluation itself is measured. Values in params match
    // names by position.
    const Columns k = MakeColumns(kMillion);
    calc::SeriesData d;
    d.AssignColumns(k.o, k.h, k.l, k.c, k.v, {});
    const calc::Program p = Compile(src, std::move(names));
    calc::Evaluator ev;
    benchpair::Run(
        state,
        [&] {
            ev.Run(p, d, params.data(), static_cast<int>(params.size()), nullptr);
            benchmark::DoNotOptimize(Touch(ev));
        },
        [&] { loop(k); }, goal);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMillion));
}

// Output buffers of the hand loops, kept across runs as the engine keeps its own.
std::vector<double>& Out(int k) {
    // The buffers are shared by all hand loops, so an index that a loop skips would keep a value
    // from an earlier benchmark. k must be 0, 1 or 2.
    static std::vector<double> out[3] = {std::vector<double>(kMillion), std::vector<double>(kMillion),
                                         std::vector<double>(kMillion)};
    return out[k];
}

// ---- (H+L)/2 ----------------------------------------------------------------------
void BM_Mid(benchmark::State& s) {
    RunPair(s, "(H+L)/2;", [](const Columns& k) {
        double* out = Out(0).data();
        for (std::size_t i = 0; i < kMillion; ++i) out[i] = (k.h[i] + k.l[i]) / 2;
        benchmark::DoNotOptimize(out[kMillion - 1]);
    }, 1.5);
}
QOVA_PAIR(BM_Mid);

// ---- the array operations of KDJ, each against its loop ------------------------------
// The RSV arithmetic; a zero range gives a missing value in both.
void BM_KdjArithmetic(benchmark::State& s) {
    RunPair(s, "(C-L)/(H-L)*100;", [](const Columns& k) {
        double* out = Out(0).data();
        for (std::size_t i = 0; i < kMillion; ++i) {
            const double r = k.h[i] - k.l[i];
            out[i] = r == 0 ? NAN : (k.c[i] - k.l[i]) / r * 100;
        }
        benchmark::DoNotOptimize(out[kMillion - 1]);
    }, 1.5);
}
QOVA_PAIR(BM_KdjArithmetic);

void BM_Hhv9(benchmark::State& s) {
    RunPair(s, "HHV(H,9);", [](const Columns& k) {
        double* out = Out(0).data();
        // Bars 0 to 7 have no full window of nine and get a missing value.
        for (std::size_t i = 0; i < 8; ++i) out[i] = NAN;
        for (std::size_t i = 8; i < kMillion; ++i) {
            double m = k.h[i];
            // Each bar scans its window again, from i - 8 to i; bar 8 is the first and covers bars
            // 0 to 8.
            for (std::size_t j = i - 8; j < i; ++j) m = std::max(m, k.h[j]);
            out[i] = m;
        }
        benchmark::DoNotOptimize(out[kMillion - 1]);
    }, 1.5);
}
QOVA_PAIR(BM_Hhv9);

void BM_Sma3(benchmark::State& s) {
    RunPair(s, "SMA(C,3,1);", [](const Columns& k) {
        double* out = Out(0).data();
        // The weights as constants, so that the recursion is a multiply-add chain.
        const double w = 1.0 / 3, keep = 2.0 / 3;
        // The recursion starts from the first close itself. Closes of 10 and 13 give 10 and then
        // 13/3 + 20/3 = 11.
        double y = k.c[0];
        out[0] = y;
        for (std::size_t i = 1; i < kMillion; ++i) out[i] = y = w * k.c[i] + keep * y;
        benchmark::DoNotOptimize(out[kMillion - 1]);
    }, 1.5);
}
QOVA_PAIR(BM_Sma3);

// ---- MA(C,20) ----------------------------------------------------------------------
void BM_Ma20(benchmark::State& s) {
    RunPair(s, "MA(C,20);", [](const Columns& k) {
        double* out = Out(0).data();
        double sum = 0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            sum += k.c[i];
            // The bar leaving the window is subtracted after the new one is added: at i = 20 close
            // 0 goes, leaving closes 1 to 20. The first mean comes at i = 19, when the sum holds
            // exactly 20 closes.
            if (i >= 20) sum -= k.c[i - 20];
            out[i] = i >= 19 ? sum / 20 : NAN;
        }
        benchmark::DoNotOptimize(out[kMillion - 1]);
    });
}
QOVA_PAIR(BM_Ma20);

// ---- MACD(12,26,9) -------------------------------------------------------------------
void MacdLoop(const Columns& k) {
    double *dif = Out(0).data(), *dea = Out(1).data(), *macd = Out(2).data();
    double e12 = k.c[0], e26 = k.c[0], d = 0;
    for (std::size_t i = 0; i < kMillion; ++i) {
        // An EMA of n bars has the weight 2/(n+1): 2/13 for 12, 2/27 for 26 and 0.2 for the 9 bars
        // of DEA. Both averages start at the first close, so DIF, DEA and MACD are all 0 at bar 0.
        e12 += 2.0 / 13 * (k.c[i] - e12);
        e26 += 2.0 / 27 * (k.c[i] - e26);
        dif[i] = e12 - e26;
        d = i == 0 ? dif[i] : d + 0.2 * (dif[i] - d);
        dea[i] = d;
        macd[i] = (dif[i] - d) * 2;
    }
    benchmark::DoNotOptimize(macd[kMillion - 1]);
}
void BM_Macd(benchmark::State& s) {
    // The values bind by position: SHORT is 12, LONG is 26 and MID is 9.
    RunPair(s, "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG); DEA:EMA(DIF,MID); MACD:(DIF-DEA)*2;", MacdLoop, 0,
            {12, 26, 9}, {"SHORT", "LONG", "MID"});
}
QOVA_PAIR(BM_Macd);

// ---- KDJ(9,3,3) ----------------------------------------------------------------------
void KdjLoop(const Columns& k) {
    double *kk = Out(0).data(), *dd = Out(1).data(), *jj = Out(2).data();
    double K = 0, D = 0;
    bool started = false;
    for (std::size_t i = 0; i < kMillion; ++i) {
        // The nine-bar range is first complete at bar 8; the earlier bars are missing in all three
        // lines.
        if (i < 8) {
            kk[i] = dd[i] = jj[i] = NAN;
            continue;
        }
        double hh = k.h[i], ll = k.l[i];
        for (std::size_t j = i - 8; j < i; ++j) {
            hh = std::max(hh, k.h[j]);
            ll = std::min(ll, k.l[j]);
        }
        // The divisor is not zero with these columns, because MakeColumns puts every high above
        // its low.
        double rsv = (k.c[i] - ll) / (hh - ll) * 100;
        if (!started) {
            K = rsv;
            D = rsv;
            started = true;
        } else {
            // K is updated first and D then uses the new K, so the order matters. With K = D = 50
            // and rsv = 80, K becomes 60, D about 53.33 and J about 73.33.
            K = (rsv + 2 * K) / 3;
            D = (K + 2 * D) / 3;
        }
        kk[i] = K;
        dd[i] = D;
        jj[i] = 3 * K - 2 * D;
    }
    benchmark::DoNotOptimize(jj[kMillion - 1]);
}
void BM_Kdj(benchmark::State& s) {
    RunPair(s, "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100; K:SMA(RSV,M1,1); D:SMA(K,M2,1); J:3*K-2*D;",
            KdjLoop, 3, {9, 3, 3}, {"N", "M1", "M2"});
}
QOVA_PAIR(BM_Kdj);

// ---- Through the interface: 32767 bars per call ------------------------------------

std::vector<calc::CalcBarRecord> MakeRecords(std::size_t n, unsigned seed) {
    // Prices are computed in double and narrowed to float only here. Every bar gets the same date,
    // and the fields not set stay zero.
    Columns k = MakeColumns(n, seed);
    std::vector<calc::CalcBarRecord> r(n);
    for (std::size_t i = 0; i < n; ++i) {
        calc::CalcBarRecord b{};
        b.year = 2010;
        b.month = 1;
        b.day = 1;
        b.open = static_cast<float>(k.o[i]);
        b.high = static_cast<float>(k.h[i]);
        b.low = static_cast<float>(k.l[i]);
        b.close = static_cast<float>(k.c[i]);
        b.volume = static_cast<float>(k.v[i]);
        r[i] = b;
    }
    return r;
}

// The shipped formulas of the source tree.
std::string FormulaDir() { return std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/"; }

struct Engine {
    calc::CMainCalcInterface engine;
    calc::CCalcBase* calc = nullptr;
    // Loads the formulas and takes one calculator from the engine, aborting if the load fails. The
    // destructor hands the calculator back while the engine member still exists.
    Engine() {
        const std::string dir = FormulaDir();
        if (!engine.Init(dir.c_str(), "", "", dir.c_str())) std::abort();
        calc = engine.NewCalc();
    }
    ~Engine() { engine.DelCalc(calc); }
};

// The hand loop of MACD over engine bars: closes read from the records, lines
// written as floats, as the interface hands them out.
void MacdLoopOnBars(const std::vector<calc::CalcBarRecord>& bars, std::vector<std::vector<float>>& out) {
    // Needs at least one bar, since bars[0] seeds both averages, and three output lines with room
    // for a float per bar.
    const std::size_t n = bars.size();
    float *dif = out[0].data(), *dea = out[1].data(), *macd = out[2].data();
    double e12 = bars[0].close, e26 = bars[0].close, d = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double c = bars[i].close;
        e12 += 2.0 / 13 * (c - e12);
        e26 += 2.0 / 27 * (c - e26);
        const double df = e12 - e26;
        d = i == 0 ? df : d + 0.2 * (df - d);
        // The recursion stays in double and only the stored values are narrowed, so float rounding
        // never feeds into the next bar.
        dif[i] = static_cast<float>(df);
        dea[i] = static_cast<float>(d);
        macd[i] = static_cast<float>((df - d) * 2);
    }
    benchmark::DoNotOptimize(macd[n - 1]);
}

void BM_Interface_Macd32767(benchmark::State& state) {
    Engine e;
    const auto bars = MakeRecords(32767, 3);
    // The formula is looked up by name once, before timing. The 0 passed here is also the first
    // argument of Calculate below, as the number belongs to that group.
    const int no = e.engine.GetIndexNo(0, "MACD");
    std::vector<float*> lines(3);
    // Lines come from the calculator and go back to it through FreeLine before e is destroyed.
    for (auto& l : lines) l = e.calc->AllocLine(32767);
    std::vector<std::vector<float>> out(3, std::vector<float>(6 * 32767 + 1));
    benchpair::Run(
        state,
        [&] {
            // The bars are handed over again in every pass, so the cost of SetData is part of the
            // measured time, unlike in the KDJ benchmark below.
            e.calc->SetData("600000", 1, 4, bars.data(), 32767, 0, 0);
            benchmark::DoNotOptimize(e.calc->Calculate(0, no, lines.data()));
        },
        [&] { MacdLoopOnBars(bars, out); }, 3);
    for (auto* l : lines) e.calc->FreeLine(l);
    state.SetItemsProcessed(state.iterations() * 32767);
}
QOVA_PAIR(BM_Interface_Macd32767);

void BM_Interface_Kdj32767_NoReload(benchmark::State& state) {
    Engine e;
    const auto bars = MakeRecords(32767, 4);
    const int no = e.engine.GetIndexNo(0, "KDJ");
    std::vector<float*> lines(3);
    for (auto& l : lines) l = e.calc->AllocLine(32767);
    // The bars are set once, outside the timed part, so each pass measures Calculate alone.
    e.calc->SetData("600000", 1, 4, bars.data(), 32767, 0, 0);
    std::vector<std::vector<float>> out(3, std::vector<float>(32767));
    benchpair::Run(
        state, [&] { benchmark::DoNotOptimize(e.calc->Calculate(0, no, lines.data())); },
        [&] {
            // KDJ(9,3,3) over the record fields, written as floats.
            double K = 0, D = 0;
            bool started = false;
            // The loop starts at the first full window, so entries 0 to 7 of the output lines keep
            // their initial zeros.
            for (std::size_t i = 8; i < bars.size(); ++i) {
                double hh = bars[i].high, ll = bars[i].low;
                for (std::size_t j = i - 8; j < i; ++j) {
                    hh = std::max(hh, static_cast<double>(bars[j].high));
                    ll = std::min(ll, static_cast<double>(bars[j].low));
                }
                const double rsv = (bars[i].close - ll) / (hh - ll) * 100;
                // On the first bar K and D both take rsv, which makes J = 3 * rsv - 2 * rsv = rsv.
                // The flag is set only after both have tested it.
                K = started ? (rsv + 2 * K) / 3 : rsv;
                D = started ? (K + 2 * D) / 3 : rsv;
                started = true;
                out[0][i] = static_cast<float>(K);
                out[1][i] = static_cast<float>(D);
                out[2][i] = static_cast<float>(3 * K - 2 * D);
            }
            benchmark::DoNotOptimize(out[2].back());
        });
    for (auto* l : lines) e.calc->FreeLine(l);
    state.SetItemsProcessed(state.iterations() * 32767);
}
QOVA_PAIR(BM_Interface_Kdj32767_NoReload);

// ---- Screening: MACD买入 at the last bar of 4000 instruments × 1000 day bars --------

void BM_Screening4000x1000(benchmark::State& state) {
    Engine e;
    std::vector<std::vector<calc::CalcBarRecord>> market;
    // Seeds 1 to 4000 give each instrument its own price walk, the same in every run.
    for (unsigned i = 0; i < 4000; ++i) market.push_back(MakeRecords(1000, i + 1));
    const int no = e.engine.GetIndexNo(1, "MACD买入");
    // One line of 1000 values serves all instruments; each result is read before the next
    // Calculate writes to it.
    float* line = e.calc->AllocLine(1000);
    float* lines[1] = {line};
    int hits = 0, loopHits = 0;
    benchpair::Run(
        state,
        [&] {
            // The count restarts in each pass, so the counter reported at the end is the number of
            // hits in one screening and not a sum over passes.
            hits = 0;
            for (const auto& bars : market) {
                e.calc->SetData("600000", 1, 4, bars.data(), 1000, 0, 0);
                // The line is read only when Calculate returned 0, so values left by the previous
                // instrument do not count as a hit. Index 999 is the last bar.
                if (e.calc->Calculate(1, no, lines, 1, nullptr, 0) == 0 && std::fabs(line[999]) > 0.1f) ++hits;
            }
            benchmark::DoNotOptimize(hits);
        },
        [&] {
            // The same screening by hand: MACD crossing at the last bar.
            loopHits = 0;
            for (const auto& bars : market) {
                double e12 = bars[0].close, e26 = bars[0].close, dea = 0, prevDif = 0, prevDea = 0, dif = 0;
                for (std::size_t i = 0; i < 1000; ++i) {
                    // The old values are saved before the update, so after the loop prevDif and
                    // prevDea belong to bar 998, and dif and dea to bar 999.
                    prevDif = dif;
                    prevDea = dea;
                    e12 += 2.0 / 13 * (bars[i].close - e12);
                    e26 += 2.0 / 27 * (bars[i].close - e26);
                    dif = e12 - e26;
                    dea = i == 0 ? dif : dea + 0.2 * (dif - dea);
                }
                // A hit needs DIF above DEA on the last bar and not above it on the bar before. A
                // DIF going from 0.01 to 0.03 while DEA goes from 0.02 to 0.025 counts; one
                // already above on bar 998 does not.
                if (dif > dea && prevDif <= prevDea) ++loopHits;
            }
            benchmark::DoNotOptimize(loopHits);
        });
    e.calc->FreeLine(line);
    // Both counts are reported, so the engine's result can be compared with the hand loop's.
    state.counters["hits"] = hits;
    state.counters["loop_hits"] = loopHits;
    // Items are instruments here, not bars as in the other benchmarks.
    state.SetItemsProcessed(state.iterations() * 4000);
}
QOVA_PAIR(BM_Screening4000x1000)->Unit(benchmark::kMillisecond);

}  // namespace
