// Decoding extended quote lists: replies of 80 rows in each row form (0 plain,
// 3 with second and short third records) from the simulated extended market,
// into a store of 2000 extended instruments, in rows per second, against a
// plain copy of the same bytes as the limit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "hostsim/ext_market.h"

namespace {

constexpr int kRows = 80;

struct Fixture {
    explicit Fixture(int form) {
        char tmpl[] = "/tmp/qova-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        g_HomePath = dir + "/";
        std::filesystem::create_directories(dir + "/hq_cache");
        hostsim::ExtHostOptions opt;
        opt.codeCount = 2000;
        opt.quoteForm = form;
        market = std::make_unique<hostsim::ExtMarket>(opt);
        store = std::make_unique<StockDataManager>();
        g_pStockDataManager = store.get();
        for (const auto& s : market->Instruments()) {
            InstrumentRecord r{};
            std::memcpy(r.code, s.code, 8);
            r.market = s.market;
            r.kind = static_cast<std::int8_t>(s.kind);
            store->AddExtInstrument(r);
        }
        // One request of 80 keys spread over the markets.
        std::vector<std::uint8_t> req(4 + 10 * kRows, 0);
        wire::PutU16(req.data(), form == 0 ? extcode::kQuoteList : extcode::kQuoteListNew);
        wire::PutU16(req.data() + 2, kRows);
        const auto& insts = market->Instruments();
        for (int i = 0; i < kRows; ++i) {
            const auto& s = insts[static_cast<std::size_t>(i * 23) % insts.size()];
            req[4 + 10 * i] = s.market;
            std::memcpy(&req[5 + 10 * i], s.code, 8);
        }
        body = *market->Answer(req);
    }
    ~Fixture() {
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
        g_HomePath.clear();
    }
    void Put() const {
        ReplyHeader h{};
        h.unpackedLength = static_cast<std::uint16_t>(body.size());
        std::memcpy(ReplyHeaderArea(1), &h, sizeof h);
        std::memcpy(g_ExtReplyBody, body.data(), body.size());
    }
    std::string dir;
    std::unique_ptr<hostsim::ExtMarket> market;
    std::unique_ptr<StockDataManager> store;
    std::vector<std::uint8_t> body;
};

void ExtQuoteRows(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    f.Put();
    ExtListKey keys[kRows];
    for (auto _ : state) benchmark::DoNotOptimize(DecodeExtQuoteRows(keys, kRows));
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ExtQuoteRows)->Arg(0)->Arg(3);

void ExtQuoteRowsCopyLimit(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out(f.body.size());
    for (auto _ : state) {
        std::memcpy(out.data(), f.body.data(), f.body.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(ExtQuoteRowsCopyLimit)->Arg(0)->Arg(3);

}  // namespace
