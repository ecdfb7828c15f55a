// Formula evaluation against hand-written loops that compute the same numbers.
// The internal series path has no bar cap; the interface path takes at most 32767
// bars per call; screening runs a condition over 4000 instruments × 1000 day bars.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "libs/calc/calc_interface.h"
#include "libs/calc/eval.h"
#include "libs/calc/lang.h"

namespace {

struct Columns {
    std::vector<double> o, h, l, c, v;
};

Columns MakeColumns(std::size_t n, unsigned seed = 1) {
    Columns k;
    double p = 10;
    unsigned s = seed;
    for (std::size_t i = 0; i < n; ++i) {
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

calc::SeriesData MakeData(std::size_t n) {
    Columns k = MakeColumns(n);
    calc::SeriesData d;
    d.AssignColumns(k.o, k.h, k.l, k.c, k.v, {});
    return d;
}

calc::Program Compile(const char* src, std::vector<std::string> params = {}) {
    calc::CompileOptions opt;
    opt.paramNames = std::move(params);
    calc::Program p;
    calc::CompileError e;
    if (!calc::CompileFormula(src, opt, p, e)) std::abort();
    return p;
}

constexpr std::size_t kMillion = 1000000;

// Reads every output so that nothing is optimised away.
double Touch(const calc::Evaluator& ev) {
    double s = 0;
    for (int k = 0; k < ev.OutputCount(); ++k) {
        const calc::Val& v = ev.Output(k, 0);
        s += v.At(ev.BarCount() - 1);
    }
    return s;
}

void RunEngine(benchmark::State& state, const char* src, std::vector<double> params = {},
               std::vector<std::string> names = {}) {
    const calc::SeriesData d = MakeData(kMillion);
    const calc::Program p = Compile(src, std::move(names));
    calc::Evaluator ev;
    for (auto _ : state) {
        ev.Run(p, d, params.data(), static_cast<int>(params.size()), nullptr);
        benchmark::DoNotOptimize(Touch(ev));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMillion));
}

// ---- (H+L)/2 ----------------------------------------------------------------------
void BM_Engine_Mid(benchmark::State& s) { RunEngine(s, "(H+L)/2;"); }
void BM_Loop_Mid(benchmark::State& state) {
    const Columns k = MakeColumns(kMillion);
    std::vector<double> out(kMillion);
    for (auto _ : state) {
        for (std::size_t i = 0; i < kMillion; ++i) out[i] = (k.h[i] + k.l[i]) / 2;
        benchmark::DoNotOptimize(out.back());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMillion));
}
BENCHMARK(BM_Engine_Mid);
BENCHMARK(BM_Loop_Mid);

// ---- MA(C,20) ----------------------------------------------------------------------
void BM_Engine_Ma20(benchmark::State& s) { RunEngine(s, "MA(C,20);"); }
void BM_Loop_Ma20(benchmark::State& state) {
    const Columns k = MakeColumns(kMillion);
    std::vector<double> out(kMillion);
    for (auto _ : state) {
        double sum = 0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            sum += k.c[i];
            if (i >= 20) sum -= k.c[i - 20];
            out[i] = i >= 19 ? sum / 20 : NAN;
        }
        benchmark::DoNotOptimize(out.back());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMillion));
}
BENCHMARK(BM_Engine_Ma20);
BENCHMARK(BM_Loop_Ma20);

// ---- MACD(12,26,9) -------------------------------------------------------------------
void BM_Engine_Macd(benchmark::State& s) {
    RunEngine(s, "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG); DEA:EMA(DIF,MID); MACD:(DIF-DEA)*2;", {12, 26, 9},
              {"SHORT", "LONG", "MID"});
}
void BM_Loop_Macd(benchmark::State& state) {
    const Columns k = MakeColumns(kMillion);
    std::vector<double> dif(kMillion), dea(kMillion), macd(kMillion);
    for (auto _ : state) {
        double e12 = k.c[0], e26 = k.c[0], d = 0;
        for (std::size_t i = 0; i < kMillion; ++i) {
            e12 += 2.0 / 13 * (k.c[i] - e12);
            e26 += 2.0 / 27 * (k.c[i] - e26);
            dif[i] = e12 - e26;
            d = i == 0 ? dif[i] : d + 0.2 * (dif[i] - d);
            dea[i] = d;
            macd[i] = (dif[i] - d) * 2;
        }
        benchmark::DoNotOptimize(macd.back());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMillion));
}
BENCHMARK(BM_Engine_Macd);
BENCHMARK(BM_Loop_Macd);

// ---- KDJ(9,3,3) ----------------------------------------------------------------------
void BM_Engine_Kdj(benchmark::State& s) {
    RunEngine(s,
              "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100; K:SMA(RSV,M1,1); D:SMA(K,M2,1); J:3*K-2*D;",
              {9, 3, 3}, {"N", "M1", "M2"});
}
void BM_Loop_Kdj(benchmark::State& state) {
    const Columns k = MakeColumns(kMillion);
    std::vector<double> kk(kMillion), dd(kMillion), jj(kMillion);
    for (auto _ : state) {
        double K = 0, D = 0;
        bool started = false;
        for (std::size_t i = 0; i < kMillion; ++i) {
            if (i < 8) {
                kk[i] = dd[i] = jj[i] = NAN;
                continue;
            }
            double hh = k.h[i], ll = k.l[i];
            for (std::size_t j = i - 8; j < i; ++j) {
                hh = std::max(hh, k.h[j]);
                ll = std::min(ll, k.l[j]);
            }
            double rsv = (k.c[i] - ll) / (hh - ll) * 100;
            if (!started) {
                K = rsv;
                D = rsv;
                started = true;
            } else {
                K = (rsv + 2 * K) / 3;
                D = (K + 2 * D) / 3;
            }
            kk[i] = K;
            dd[i] = D;
            jj[i] = 3 * K - 2 * D;
        }
        benchmark::DoNotOptimize(jj.back());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kMillion));
}
BENCHMARK(BM_Engine_Kdj);
BENCHMARK(BM_Loop_Kdj);

// ---- Through the interface: 32767 bars per call ------------------------------------

std::vector<calc::CalcBarRecord> MakeRecords(std::size_t n, unsigned seed) {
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

// The shipped formulas, found from this file's place in the source tree.
std::string FormulaDir() {
    std::string f = __FILE__;
    return f.substr(0, f.rfind("bench/calc/")) + "src/res/formulas/";
}

struct Engine {
    calc::CMainCalcInterface engine;
    calc::CCalcBase* calc = nullptr;
    Engine() {
        const std::string dir = FormulaDir();
        if (!engine.Init(dir.c_str(), "", "", dir.c_str())) std::abort();
        calc = engine.NewCalc();
    }
    ~Engine() { engine.DelCalc(calc); }
};

void BM_Interface_Macd32767(benchmark::State& state) {
    Engine e;
    const auto bars = MakeRecords(32767, 3);
    const int no = e.engine.GetIndexNo(0, "MACD");
    std::vector<float*> lines(3);
    for (auto& l : lines) l = e.calc->AllocLine(32767);
    for (auto _ : state) {
        e.calc->SetData("600000", 1, 4, bars.data(), 32767, 0, 0);
        benchmark::DoNotOptimize(e.calc->Calculate(0, no, lines.data()));
    }
    for (auto* l : lines) e.calc->FreeLine(l);
    state.SetItemsProcessed(state.iterations() * 32767);
}
BENCHMARK(BM_Interface_Macd32767);

void BM_Interface_Kdj32767_NoReload(benchmark::State& state) {
    Engine e;
    const auto bars = MakeRecords(32767, 4);
    const int no = e.engine.GetIndexNo(0, "KDJ");
    std::vector<float*> lines(3);
    for (auto& l : lines) l = e.calc->AllocLine(32767);
    e.calc->SetData("600000", 1, 4, bars.data(), 32767, 0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(e.calc->Calculate(0, no, lines.data()));
    for (auto* l : lines) e.calc->FreeLine(l);
    state.SetItemsProcessed(state.iterations() * 32767);
}
BENCHMARK(BM_Interface_Kdj32767_NoReload);

// ---- Screening: MACD买入 at the last bar of 4000 instruments × 1000 day bars --------

void BM_Screening4000x1000(benchmark::State& state) {
    Engine e;
    std::vector<std::vector<calc::CalcBarRecord>> market;
    for (unsigned i = 0; i < 4000; ++i) market.push_back(MakeRecords(1000, i + 1));
    const int no = e.engine.GetIndexNo(1, "MACD买入");
    float* line = e.calc->AllocLine(1000);
    float* lines[1] = {line};
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const auto& bars : market) {
            e.calc->SetData("600000", 1, 4, bars.data(), 1000, 0, 0);
            if (e.calc->Calculate(1, no, lines, 1, nullptr, 0) == 0 && std::fabs(line[999]) > 0.1f) ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    e.calc->FreeLine(line);
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_Screening4000x1000)->Unit(benchmark::kMillisecond);

// The hand loop of the same screening: MACD crossing at the last bar.
void BM_Loop_Screening4000x1000(benchmark::State& state) {
    std::vector<Columns> market;
    for (unsigned i = 0; i < 4000; ++i) market.push_back(MakeColumns(1000, i + 1));
    for (auto _ : state) {
        int hits = 0;
        for (const auto& k : market) {
            double e12 = k.c[0], e26 = k.c[0], dea = 0, prevDif = 0, prevDea = 0, dif = 0;
            for (std::size_t i = 0; i < 1000; ++i) {
                prevDif = dif;
                prevDea = dea;
                e12 += 2.0 / 13 * (k.c[i] - e12);
                e26 += 2.0 / 27 * (k.c[i] - e26);
                dif = e12 - e26;
                dea = i == 0 ? dif : dea + 0.2 * (dif - dea);
            }
            if (dif > dea && prevDif <= prevDea) ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_Loop_Screening4000x1000)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// Single functions of the KDJ, to see where its time goes.
void BM_Engine_Hhv9(benchmark::State& s) { RunEngine(s, "HHV(H,9);"); }
void BM_Engine_Sma3(benchmark::State& s) { RunEngine(s, "SMA(C,3,1);"); }
BENCHMARK(BM_Engine_Hhv9);
BENCHMARK(BM_Engine_Sma3);
}  // namespace
