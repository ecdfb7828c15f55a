// Decoding extended quote lists: replies of 80 rows in each row form (0 plain,
// 3 with second and short third records) from the simulated extended market,
// into a store of 2000 extended instruments, against a plain copy of the same
// bytes plus one hash-map lookup per row of the same keys.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "hostsim/ext_market.h"

#include "../pair.h"

namespace {

constexpr int kRows = 80;

struct Fixture {
    explicit Fixture(int form) {
        // mkdtemp replaces the six X's in place, so the template has to be a writable array and
        // not a string literal.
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
            // Copies all eight code bytes, terminated or not; the fields not set here stay zero
            // from the initialiser.
            std::memcpy(r.code, s.code, 8);
            r.market = s.market;
            r.kind = static_cast<std::int8_t>(s.kind);
            store->AddExtInstrument(r);
        }
        // One request of 80 keys spread over the markets.
        std::vector<std::uint8_t> req(4 + 10 * kRows, 0);
        // The request is a 2-byte code and a 2-byte row count, then 10 bytes per row: the market,
        // eight code bytes and a last byte left zero. Row 1 therefore starts at offset 14, with
        // its code at 15.
        wire::PutU16(req.data(), form == 0 ? extcode::kQuoteList : extcode::kQuoteListNew);
        wire::PutU16(req.data() + 2, kRows);
        const auto& insts = market->Instruments();
        for (int i = 0; i < kRows; ++i) {
            // A step of 23 spreads the rows over the list: with 2000 instruments the last index is
            // 79 * 23 = 1817, so nothing wraps and no row repeats. The modulo keeps the index in
            // range for a shorter list.
            const auto& s = insts[static_cast<std::size_t>(i * 23) % insts.size()];
            req[4 + 10 * i] = s.market;
            std::memcpy(&req[5 + 10 * i], s.code, 8);
        }
        body = *market->Answer(req);
    }
    // The global pointer is cleared before the store is destroyed, so it never points at a dead
    // object, and the directory goes only after the store that was created while it existed.
    ~Fixture() {
        g_pStockDataManager = nullptr;
        store.reset();
        std::filesystem::remove_all(dir);
        g_HomePath.clear();
    }
    // DecodeExtQuoteRows is given no reply bytes as arguments, so the header and body are placed
    // in the shared reply areas beforehand. This is done once, ahead of the timed pair, which
    // keeps the copy out of the measurement.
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
    // The baseline's keys: market and code of the rows asked for.
    std::vector<std::string> rowKeys;
    std::unordered_map<std::string, int> map;
    // strnlen stops at eight because a full-length code has no terminator. The market prefix keeps
    // equal codes of different markets apart.
    for (const auto& s : f.market->Instruments())
        map.emplace(std::to_string(s.market) + "#" + std::string(s.code, strnlen(s.code, 8)), static_cast<int>(map.size()));
    const auto& insts = f.market->Instruments();
    for (int i = 0; i < kRows; ++i) {
        // Must use the same step as the fixture's request, or the baseline would look up other
        // rows than the reply holds.
        const auto& s = insts[static_cast<std::size_t>(i * 23) % insts.size()];
        rowKeys.push_back(std::to_string(s.market) + "#" + std::string(s.code, strnlen(s.code, 8)));
    }
    std::vector<std::uint8_t> out(f.body.size());
    benchpair::Run(
        state, [&] { benchmark::DoNotOptimize(DecodeExtQuoteRows(keys, kRows)); },
        [&] {
            std::memcpy(out.data(), f.body.data(), f.body.size());
            benchmark::DoNotOptimize(out.data());
            long sum = 0;
            // The result of find is used unchecked because each key comes from the same instrument
            // list that filled the map. The sum gives the lookups a result that cannot be
            // optimised away.
            for (const std::string& k : rowKeys) sum += map.find(k)->second;
            benchmark::DoNotOptimize(sum);
        });
    state.SetItemsProcessed(state.iterations() * kRows);
}
QOVA_PAIR(ExtQuoteRows)->Arg(0)->Arg(3);

}  // namespace
