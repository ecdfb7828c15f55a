// Decoding ranked and listed quote replies: 25 replies of 80 full 1318 rows and
// 25 replies of 80 newer-form 1396 rows (2000 rows each), in rows per second,
// against a plain copy of the same bytes as the limit.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/reply_fields.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "hostsim/synthetic_market.h"
#include "platform/paths.h"

namespace {

constexpr int kReplies = 25;
constexpr int kRows = 80;

// The simulated market's instruments, loaded into a store as the login would.
struct Fixture {
    Fixture() : market(11, 2000) {
        char tmpl[] = "/tmp/qova-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        g_HomePath = dir + "/";
        std::filesystem::create_directories(dir + "/hq_cache");
        for (int m = 0; m < 2; ++m) {
            const std::vector<std::uint8_t> bytes = hostsim::CodeTableRows(market, m);
            std::vector<CodeTableRow> rows(bytes.size() / sizeof(CodeTableRow));
            std::memcpy(rows.data(), bytes.data(), rows.size() * sizeof(CodeTableRow));
            SaveCodeTableRows(m, CodeTableStamp{}, rows.data(), static_cast<int>(rows.size()));
        }
        store = std::make_unique<StockDataManager>();
        g_pStockDataManager = store.get();
        if (!store->LoadCodeTables(1)) std::abort();
        g_HostVersionChecked = 1;

        hostsim::HostSession session;
        session.versionChecked = true;
        for (int k = 0; k < kReplies; ++k) {
            // 1318: 80 stamped entries of Shenzhen instruments.
            std::vector<std::uint8_t> rq(4 + 11 * kRows, 0);
            wire::PutU16(rq.data(), 1318);
            wire::PutU16(rq.data() + 2, kRows);
            for (int i = 0; i < kRows; ++i) {
                const auto& s = market.Exchange(0)[static_cast<std::size_t>((k * kRows + i) % 1900)];
                rq[4 + 11 * static_cast<std::size_t>(i)] = 0;
                std::memcpy(rq.data() + 5 + 11 * i, s.code, 6);
            }
            auto full = market.Answer(session, rq).value();
            for (auto& b : full) b ^= proto::kSessionXor3;  // the reply decoder unmasks first
            fullReplies.push_back(std::move(full));
            // 1396: 80 ranked rows from row k * 80.
            std::vector<std::uint8_t> sorted(20, 0);
            wire::PutU16(sorted.data(), 1396);
            wire::PutU16(sorted.data() + 6, static_cast<std::uint16_t>(k * kRows));
            wire::PutU16(sorted.data() + 8, kRows);
            listReplies.push_back(market.Answer(session, sorted).value());
        }
    }
    ~Fixture() {
        g_pStockDataManager = nullptr;
        store.reset();
        g_HomePath.clear();
        std::filesystem::remove_all(dir);
    }
    std::size_t Bytes(const std::vector<std::vector<std::uint8_t>>& v) const {
        std::size_t n = 0;
        for (const auto& b : v) n += b.size();
        return n;
    }
    hostsim::SyntheticMarket market;
    std::string dir;
    std::unique_ptr<StockDataManager> store;
    std::vector<std::vector<std::uint8_t>> fullReplies, listReplies;
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

void FullQuoteRows(benchmark::State& state) {
    Fixture& f = TheFixture();
    FullQuoteRow row;
    for (auto _ : state) {
        for (const auto& body : f.fullReplies) {
            const ReplySource src{body.data(), static_cast<int>(body.size())};
            int pos = 2;
            for (int i = 0; i < kRows; ++i)
                if (!DecodeFullQuoteRow(src, &row, &pos)) state.SkipWithError("row did not decode");
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetItemsProcessed(state.iterations() * kReplies * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Bytes(f.fullReplies)));
}

void ListQuoteRows(benchmark::State& state) {
    Fixture& f = TheFixture();
    ListQuoteRow row{};
    for (auto _ : state) {
        for (const auto& body : f.listReplies) {
            const ReplySource src{body.data(), static_cast<int>(body.size())};
            int pos = 4;
            for (int i = 0; i < kRows; ++i)
                if (!DecodeListRowNew(src, &row, &pos)) state.SkipWithError("row did not decode");
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetItemsProcessed(state.iterations() * kReplies * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Bytes(f.listReplies)));
}

// The limit: the same bytes copied once into a body-sized area.
void PlainCopy(benchmark::State& state) {
    Fixture& f = TheFixture();
    const auto& replies = state.range(0) ? f.listReplies : f.fullReplies;
    std::vector<std::uint8_t> area(proto::kReplyBodyArea);
    for (auto _ : state) {
        for (const auto& body : replies) {
            std::memcpy(area.data(), body.data(), std::min(body.size(), area.size()));
            benchmark::DoNotOptimize(area.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * kReplies * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.Bytes(replies)));
}

}  // namespace

BENCHMARK(FullQuoteRows);
BENCHMARK(ListQuoteRows);
BENCHMARK(PlainCopy)->ArgName("list")->Arg(0)->Arg(1);
