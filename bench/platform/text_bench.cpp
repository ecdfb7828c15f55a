#include <benchmark/benchmark.h>

#include <string>

#include "platform/text.h"

namespace {

std::string Repeat(std::string_view s, std::size_t bytes) {
    std::string r;
    while (r.size() < bytes) r += s;
    return r;
}

// Instrument names are short; file lines and host texts are longer and mixed.
const std::string kShortCn = "上证指数";
const std::string kAsciiLine = Repeat("600000,1,SH ", 64);
const std::string kMixedText = Repeat("浦发银行600000 涨幅 +1.25% ", 4096);

void BM_Utf8ToGbk(benchmark::State& state, const std::string& utf8) {
    for (auto _ : state) benchmark::DoNotOptimize(plat::Utf8ToGbk(utf8));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}

void BM_GbkToUtf8(benchmark::State& state, const std::string& utf8) {
    const std::string gbk = plat::Utf8ToGbk(utf8);
    for (auto _ : state) benchmark::DoNotOptimize(plat::GbkToUtf8(gbk));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()));
}

BENCHMARK_CAPTURE(BM_Utf8ToGbk, short_chinese, kShortCn);
BENCHMARK_CAPTURE(BM_Utf8ToGbk, ascii_line, kAsciiLine);
BENCHMARK_CAPTURE(BM_Utf8ToGbk, mixed_4k, kMixedText);
BENCHMARK_CAPTURE(BM_GbkToUtf8, short_chinese, kShortCn);
BENCHMARK_CAPTURE(BM_GbkToUtf8, ascii_line, kAsciiLine);
BENCHMARK_CAPTURE(BM_GbkToUtf8, mixed_4k, kMixedText);

void BM_GbkLength(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(plat::GbkLength(kMixedText));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMixedText.size()));
}
BENCHMARK(BM_GbkLength);

void BM_CopyToGbkField(benchmark::State& state) {
    char name[9];
    for (auto _ : state) {
        plat::CopyToGbkField(name, "上证指数成份");
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_CopyToGbkField);

void BM_GbkFieldToUtf8(benchmark::State& state) {
    char name[9];
    plat::CopyToGbkField(name, "上证指数");
    for (auto _ : state) benchmark::DoNotOptimize(plat::GbkFieldToUtf8(name));
}
BENCHMARK(BM_GbkFieldToUtf8);

}  // namespace
