#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "libs/gear/gear.h"
#include "platform/text.h"

namespace {

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {"上证指数", "深证成指", "中国平安", "浦发银行", "*ST海航",
                                                   "万  科Ａ", "长江电力", "N中芯",    "国债0901", "贵州茅台"};
    return names;
}

// The keyboard search takes the initials of every name it looks at.
void BM_GetPYStrGbk(benchmark::State& state) {
    std::vector<std::string> gbk;
    for (const auto& n : Names()) gbk.push_back(plat::Utf8ToGbk(n));
    for (auto _ : state)
        for (const auto& g : gbk) benchmark::DoNotOptimize(gear::GetPYStr(g.data(), g.size(), 8));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(gbk.size()));
}
BENCHMARK(BM_GetPYStrGbk);

void BM_GetPYStrUtf8(benchmark::State& state) {
    for (auto _ : state)
        for (const auto& n : Names()) benchmark::DoNotOptimize(gear::GetPYStrUtf8(n, 8));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Names().size()));
}
BENCHMARK(BM_GetPYStrUtf8);

// Downloaded files are checked against the host's digest.
void BM_Md5Buffer(benchmark::State& state) {
    std::string data(static_cast<std::size_t>(state.range(0)), 'q');
    for (auto _ : state) benchmark::DoNotOptimize(gear::MD5_Buffer(data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Md5Buffer)->Arg(30000)->Arg(1 << 20);

}  // namespace
