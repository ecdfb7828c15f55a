#pragma once
// A benchmark that times its operation and a baseline alternately in the same run
// and reports both and their ratio, so that the figure survives a busy machine.
#include <benchmark/benchmark.h>

#include <chrono>

namespace qbench {

template <class Op, class Base>
void RunPaired(benchmark::State& state, Op&& op, Base&& base) {
    using Clock = std::chrono::steady_clock;
    double opNs = 0, baseNs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        op();
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        base();
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        opNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        baseNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["op_ms"] = opNs / n / 1e6;
    state.counters["base_ms"] = baseNs / n / 1e6;
    state.counters["ratio"] = baseNs > 0 ? opNs / baseNs : 0;
}

}  // namespace qbench
