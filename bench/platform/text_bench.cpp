// Text conversion at the file and wire boundary, each against the raw iconv
// call on the same text (GB18030, as the helper decodes) or a hand loop.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cstring>
#include <string>

#include "platform/text.h"

#include "../pair.h"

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

// One converter opened once; a conversion into a string of room enough.
class RawIconv {
public:
    RawIconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~RawIconv() { iconv_close(cd_); }
    std::string Convert(const std::string& in) {
        std::string out(in.size() * 2 + 4, '\0');
        char* src = const_cast<char*>(in.data());
        char* dst = out.data();
        std::size_t inLeft = in.size(), outLeft = out.size();
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        iconv(cd_, &src, &inLeft, &dst, &outLeft);
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t cd_;
};

// Short texts are converted in batches, so that a timed run is well above the
// clock's resolution.
int Batch(const std::string& text) { return text.size() < 1000 ? 100 : 1; }

void BM_Utf8ToGbk(benchmark::State& state, const std::string& utf8) {
    RawIconv raw("GB18030", "UTF-8");
    const int batch = Batch(utf8);
    benchpair::Run(
        state,
        [&] {
            for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(plat::Utf8ToGbk(utf8));
        },
        [&] {
            for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(raw.Convert(utf8));
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()) * batch);
}

void BM_GbkToUtf8(benchmark::State& state, const std::string& utf8) {
    const std::string gbk = plat::Utf8ToGbk(utf8);
    RawIconv raw("UTF-8", "GB18030");
    const int batch = Batch(gbk);
    benchpair::Run(
        state,
        [&] {
            for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(plat::GbkToUtf8(gbk));
        },
        [&] {
            for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(raw.Convert(gbk));
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gbk.size()) * batch);
}

BENCHMARK_CAPTURE(BM_Utf8ToGbk, short_chinese, kShortCn)->UseManualTime();
BENCHMARK_CAPTURE(BM_Utf8ToGbk, ascii_line, kAsciiLine)->UseManualTime();
BENCHMARK_CAPTURE(BM_Utf8ToGbk, mixed_4k, kMixedText)->UseManualTime();
BENCHMARK_CAPTURE(BM_GbkToUtf8, short_chinese, kShortCn)->UseManualTime();
BENCHMARK_CAPTURE(BM_GbkToUtf8, ascii_line, kAsciiLine)->UseManualTime();
BENCHMARK_CAPTURE(BM_GbkToUtf8, mixed_4k, kMixedText)->UseManualTime();

// The GBK length of UTF-8 text against a hand count: one byte for ASCII, two for
// every other character of this text.
void BM_GbkLength(benchmark::State& state) {
    benchpair::Run(
        state, [&] { benchmark::DoNotOptimize(plat::GbkLength(kMixedText)); },
        [&] {
            std::size_t n = 0;
            for (const char ch : kMixedText) {
                const auto c = static_cast<unsigned char>(ch);
                n += c < 0x80 ? 1 : ((c & 0xC0) == 0xC0 ? 2 : 0);
            }
            benchmark::DoNotOptimize(n);
        });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kMixedText.size()));
}
QOVA_PAIR(BM_GbkLength);

constexpr int kFields = 100;

void BM_CopyToGbkField(benchmark::State& state) {
    char name[9];
    RawIconv raw("GB18030", "UTF-8");
    const std::string text = "上证指数成份";
    benchpair::Run(
        state,
        [&] {
            for (int i = 0; i < kFields; ++i) {
                plat::CopyToGbkField(name, text);
                benchmark::DoNotOptimize(name);
            }
        },
        [&] {
            for (int i = 0; i < kFields; ++i) {
                const std::string g = raw.Convert(text);
                std::memset(name, 0, sizeof name);
                std::memcpy(name, g.data(), std::min(g.size(), sizeof name - 1));
                benchmark::DoNotOptimize(name);
            }
        });
}
QOVA_PAIR(BM_CopyToGbkField);

void BM_GbkFieldToUtf8(benchmark::State& state) {
    char name[9];
    plat::CopyToGbkField(name, "上证指数");
    RawIconv raw("UTF-8", "GB18030");
    const std::string field(name, strnlen(name, sizeof name));
    benchpair::Run(
        state,
        [&] {
            for (int i = 0; i < kFields; ++i) benchmark::DoNotOptimize(plat::GbkFieldToUtf8(name));
        },
        [&] {
            for (int i = 0; i < kFields; ++i) benchmark::DoNotOptimize(raw.Convert(std::string(name, strnlen(name, sizeof name))));
        });
    benchmark::DoNotOptimize(field);
}
QOVA_PAIR(BM_GbkFieldToUtf8);

}  // namespace
