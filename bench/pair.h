#pragma once
// Every figure next to its baseline. The machine is shared and absolute times
// drift, so a benchmark times its operation and a baseline that does comparable
// work alternately, in the same run, and reports:
//   op_ns        fastest operation run
//   baseline_ns  fastest baseline run
//   ratio        op_ns / baseline_ns
//   ratio_median median over iterations of (operation time / baseline time)
//   goal         the ratio the operation is to stay within (absent: none set)
// Load from other programs only ever adds time, so the fastest runs of many are
// the closest to what the code costs on a quiet machine; the median ratio shows
// how far the load moved it. The benchmark's own time is the slower of the two
// (manual time), so that the number of iterations, and the length of the run, is
// set by whichever costs more: register it with QOVA_PAIR, which sets
// UseManualTime. scripts/bench_table reads the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace benchpair {

inline double Median(std::vector<double>& v) {
    if (v.empty()) return 0;
    const auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

template <class F>
double Seconds(F& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    benchmark::ClobberMemory();  // what f wrote is written before the clock is read
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One operation and one baseline per iteration; which runs first alternates, so
// that neither always finds the caches warmed by the other.
template <class Op, class Base>
void Run(benchmark::State& state, Op&& op, Base&& base, double goal = 0) {
    std::vector<double> ops, bases, ratios;
    bool baseFirst = false;
    for (auto _ : state) {
        double o, b;
        if (baseFirst) {
            b = Seconds(base);
            o = Seconds(op);
        } else {
            o = Seconds(op);
            b = Seconds(base);
        }
        baseFirst = !baseFirst;
        ops.push_back(o);
        bases.push_back(b);
        ratios.push_back(b > 0 ? o / b : 0);
        state.SetIterationTime(std::max(o, b));
    }
    const double mo = ops.empty() ? 0 : *std::min_element(ops.begin(), ops.end());
    const double mb = bases.empty() ? 0 : *std::min_element(bases.begin(), bases.end());
    state.counters["op_ns"] = mo * 1e9;
    state.counters["baseline_ns"] = mb * 1e9;
    state.counters["ratio"] = mb > 0 ? mo / mb : 0;
    state.counters["ratio_median"] = Median(ratios);
    if (goal > 0) state.counters["goal"] = goal;
}

}  // namespace benchpair

#define QOVA_PAIR(fn) BENCHMARK(fn)->UseManualTime()
