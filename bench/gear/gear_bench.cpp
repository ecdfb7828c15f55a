// The keyboard search's initials and the download digest, each against a plain
// baseline: a hash map of the same characters' initials, and OpenSSL's MD5.
#include <benchmark/benchmark.h>

#include <openssl/md5.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "libs/gear/gear.h"
#include "platform/text.h"

#include "../pair.h"

namespace {

// Times the extraction of initials from ten short names, in GBK and in UTF-8, and an MD5 digest
// over buffers of two sizes. InitialMap first converts the names to GBK and asks gear::GetPYStr
// for the initial of each double-byte character; its Initials() then serves as the baseline for
// both text benchmarks. The map therefore covers just the characters of these names, and a new
// name joins both sides by being added to this list.
const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = {"上证指数", "深证成指", "中国平安", "浦发银行", "*ST海航",
                                                   "万  科Ａ", "长江电力", "N中芯",    "国债0901", "贵州茅台"};
    return names;
}

constexpr int kRounds = 20;  // passes over the names per timed run

// Initial of every GBK character of the names, looked up in a hash map.
struct InitialMap {
    InitialMap() {
        for (const auto& n : Names()) {
            gbk.push_back(plat::Utf8ToGbk(n));
            const std::string& g = gbk.back();
            for (std::size_t i = 0; i < g.size();) {
                // The unsigned cast matters: where char is signed, a lead byte would be negative
                // and the test against 0x80 would fail.
                const auto c = static_cast<unsigned char>(g[i]);
                if (c >= 0x80 && i + 1 < g.size()) {
                    // Lead byte in the high half, trail byte in the low half: the bytes D6 D0
                    // become the key 0xD6D0.
                    const std::uint16_t key = static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(g[i + 1]));
                    // The length of 2 confines the call to this one character, as the string runs
                    // on after it. An empty result is stored as a space, and emplace ignores
                    // characters seen before.
                    const std::string one = gear::GetPYStr(g.data() + i, 2, 8);
                    map.emplace(key, one.empty() ? ' ' : one[0]);
                    i += 2;
                } else {
                    ++i;
                }
            }
        }
    }
    // Emits one output character per GBK character, at most 8. Single bytes are copied as they
    // are, double bytes go through the map, and an unknown pair becomes a space. A lead byte at
    // the very end has no trail byte to read and is copied alone.
    std::string Initials(const std::string& g) const {
        std::string out;
        for (std::size_t i = 0; i < g.size() && out.size() < 8;) {
            const auto c = static_cast<unsigned char>(g[i]);
            if (c >= 0x80 && i + 1 < g.size()) {
                auto it = map.find(static_cast<std::uint16_t>(c << 8 | static_cast<unsigned char>(g[i + 1])));
                out += it == map.end() ? ' ' : it->second;
                i += 2;
            } else {
                out += static_cast<char>(c);
                ++i;
            }
        }
        return out;
    }
    std::vector<std::string> gbk;
    std::unordered_map<std::uint16_t, char> map;
};

// The keyboard search takes the initials of every name it looks at.
void BM_GetPYStrGbk(benchmark::State& state) {
    const InitialMap m;
    benchpair::Run(
        state,
        [&] {
            for (int r = 0; r < kRounds; ++r)
                for (const auto& g : m.gbk) benchmark::DoNotOptimize(gear::GetPYStr(g.data(), g.size(), 8));
        },
        [&] {
            for (int r = 0; r < kRounds; ++r)
                for (const auto& g : m.gbk) benchmark::DoNotOptimize(m.Initials(g));
        });
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(m.gbk.size()) * kRounds);
}
QOVA_PAIR(BM_GetPYStrGbk);

void BM_GetPYStrUtf8(benchmark::State& state) {
    const InitialMap m;
    benchpair::Run(
        state,
        [&] {
            for (int r = 0; r < kRounds; ++r)
                for (const auto& n : Names()) benchmark::DoNotOptimize(gear::GetPYStrUtf8(n, 8));
        },
        [&] {
            // The baseline still walks the prepared GBK copies, so any cost of handling UTF-8
            // falls on the measured side only.
            for (int r = 0; r < kRounds; ++r)
                for (const auto& g : m.gbk) benchmark::DoNotOptimize(m.Initials(g));
        });
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Names().size()) * kRounds);
}
QOVA_PAIR(BM_GetPYStrUtf8);

// Downloaded files are checked against the host's digest.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"  // the one-shot MD5 call
void BM_Md5Buffer(benchmark::State& state) {
    std::string data(static_cast<std::size_t>(state.range(0)), 'q');
    unsigned char digest[MD5_DIGEST_LENGTH];
    benchpair::Run(
        state, [&] { benchmark::DoNotOptimize(gear::MD5_Buffer(data.data(), data.size())); },
        [&] {
            MD5(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
            benchmark::DoNotOptimize(digest);
        });
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
#pragma GCC diagnostic pop
QOVA_PAIR(BM_Md5Buffer)->Arg(30000)->Arg(1 << 20);

}  // namespace
