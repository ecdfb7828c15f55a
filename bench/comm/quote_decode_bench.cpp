// Decoding ranked and listed quote replies: 25 replies of 80 full 1318 rows and
// 25 replies of 80 newer-form 1396 rows (2000 rows each). Each decoder is timed
// twice: the fields alone (an empty store, so that the per-row store lookup finds
// nothing at once) against a plain copy of the same bytes, and the whole decode
// with the store lookup of every row against the copy plus one hash-map lookup
// per row of the same codes. The simulated market's figures are small and alike
// from row to row; the "Varied" replies carry the same rows with figures of every
// size, as a busy market sends them, so that numbers of 1 to 4 bytes follow one
// another in no fixed order.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/reply_fields.h"
#include "comm/wire.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "hostsim/reply_writer.h"
#include "libs/gear/number_codec.h"
#include "hostsim/synthetic_market.h"
#include "platform/paths.h"

#include "../pair.h"

namespace {

constexpr int kReplies = 25;
constexpr int kRows = 80;

// Figures of a busy market: a price of 1.00 to 200.00, steps from it of up to
// a few yuan, volumes from a lot to millions (log-uniform, so every length of
// number is as common as the others).
struct VariedFigures {
    std::mt19937 rng{2024};
    std::int64_t Uniform(std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    }
    std::int64_t LogUniform(double lo, double hi) {
        return static_cast<std::int64_t>(std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(rng)));
    }
    hostsim::QuoteFigures Head(bool fullRow) {
        hostsim::QuoteFigures q;
        q.last = Uniform(100, 20000);
        q.prevClose = q.last + Uniform(-q.last / 10, q.last / 10);
        q.open = q.prevClose + Uniform(-q.last / 20, q.last / 20);
        q.high = std::max(q.last, q.open) + Uniform(0, q.last / 20);
        q.low = std::min(q.last, q.open) - Uniform(0, q.last / 20);
        q.volume = LogUniform(10, 5e6);
        q.amount = static_cast<float>(q.volume * q.last);
        q.rawStamp = fullRow;
        q.stamp = static_cast<std::uint32_t>(Uniform(0, 240));
        return q;
    }
    void Levels(hostsim::Out& o, int levels, int far) {
        for (int i = 0; i < levels; ++i) {
            o.N(-Uniform(1, far));
            o.N(Uniform(1, far));
            o.N(LogUniform(1, 1e5));
            o.N(LogUniform(1, 1e5));
        }
    }
};

// Rows of the 1318 and 1396 layouts (as the simulated host writes them) with
// varied figures. Row i of reply k is of the same instrument as in the
// simulated host's replies.
void VariedRowHead(hostsim::Out& o, const hostsim::SyntheticMarket& market, VariedFigures& f, int k, int i,
                   bool fullRow) {
    const auto& s = market.Exchange(0)[static_cast<std::size_t>((k * kRows + i) % 1900)];
    o.U8(s.market);
    o.Raw(s.code, 6);
    o.U16(1);
    hostsim::WriteQuoteHead(o, f.Head(fullRow));
}
std::vector<std::uint8_t> VariedFullReply(const hostsim::SyntheticMarket& market, VariedFigures& f, int k) {
    hostsim::Out o;
    o.U16(kRows);
    for (int i = 0; i < kRows; ++i) {
        VariedRowHead(o, market, f, k, i, true);
        f.Levels(o, 5, 50);
        o.U16(0);
        o.U32(0);
        o.U32(0);
        f.Levels(o, 5, 100);
        for (int j = 0; j < 4; ++j) o.N(f.LogUniform(1, 1e6));
    }
    return o.b;
}
std::vector<std::uint8_t> VariedListReply(const hostsim::SyntheticMarket& market, VariedFigures& f, int k) {
    hostsim::Out o;
    o.U16(0);
    o.U16(kRows);
    for (int i = 0; i < kRows; ++i) {
        VariedRowHead(o, market, f, k, i, false);
        f.Levels(o, 1, 50);
        o.U16(0);
        o.Zero(36);
        o.U16(150);
        o.U16(75);
        o.U16(7);
    }
    return o.b;
}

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
            variedFullReplies.push_back(VariedFullReply(market, varied, k));
            variedListReplies.push_back(VariedListReply(market, varied, k));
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
    VariedFigures varied;
    std::vector<std::vector<std::uint8_t>> fullReplies, listReplies, variedFullReplies, variedListReplies;
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

// The codes of every row in reply order, as the decoder finds them, and a hash
// map of them: the baseline's one lookup per row.
struct RowCodes {
    std::vector<std::string> codes;
    std::unordered_map<std::string, int> map;
};
template <class Row, class Decode>
RowCodes CollectCodes(const std::vector<std::vector<std::uint8_t>>& replies, int first, Decode decode) {
    RowCodes rc;
    for (const auto& body : replies) {
        const ReplySource src{body.data(), static_cast<int>(body.size())};
        int pos = first;
        Row row{};
        for (int i = 0; i < kRows && decode(src, &row, &pos); ++i) rc.codes.emplace_back(row.code, 6);
    }
    for (std::size_t k = 0; k < rc.codes.size(); ++k) rc.map.emplace(rc.codes[k], static_cast<int>(k));
    return rc;
}

template <class Row, class Decode>
void DecodeAll(benchmark::State& state, const std::vector<std::vector<std::uint8_t>>& replies, int first,
               Decode decode) {
    Row row{};
    for (const auto& body : replies) {
        const ReplySource src{body.data(), static_cast<int>(body.size())};
        int pos = first;
        for (int i = 0; i < kRows; ++i)
            if (!decode(src, &row, &pos)) state.SkipWithError("row did not decode");
        benchmark::DoNotOptimize(row);
    }
}

void CopyAll(const std::vector<std::vector<std::uint8_t>>& replies, std::vector<std::uint8_t>& area) {
    for (const auto& body : replies) {
        std::memcpy(area.data(), body.data(), std::min(body.size(), area.size()));
        benchmark::DoNotOptimize(area.data());
        benchmark::ClobberMemory();
    }
}

void CopyAndLookUp(const std::vector<std::vector<std::uint8_t>>& replies, std::vector<std::uint8_t>& area,
                   const RowCodes& rc) {
    CopyAll(replies, area);
    long sum = 0;
    for (const std::string& code : rc.codes) {
        auto it = rc.map.find(code);
        sum += it == rc.map.end() ? -1 : it->second;
    }
    benchmark::DoNotOptimize(sum);
}

// The floor of a row's fields: each price is float(n / D + P) with n / D an IEEE
// division, the rounding the decoders keep (a product by 1 / D rounds otherwise
// now and then), so a row costs at least its divisions: 28 for a full row, 9 for
// a list row. They are timed alone, four to an AVX2 division, from the rows'
// numbers read beforehand, against the same copy as the fields.
struct RowPrices {
    std::vector<std::int64_t> numbers;  // every number of every row, row after row
    int perRow = 0;
    int rows = 0;
    std::vector<int> withLast;  // the numbers that are steps from the last price (n / D + P)
    std::vector<int> alone;     // the ones divided alone (n / D)
};
// layout: a row as runs of numbers (n > 0) and raw bytes (-k), after its 7-byte key.
RowPrices ReadRowNumbers(const std::vector<std::vector<std::uint8_t>>& replies, int first,
                         std::initializer_list<int> layout) {
    RowPrices rp;
    for (int f : layout) rp.perRow += f > 0 ? f : 0;
    for (const auto& body : replies) {
        const std::uint8_t* p = body.data() + first;
        const std::uint8_t* end = body.data() + body.size();
        for (int i = 0; i < kRows; ++i) {
            p += 7;
            for (int f : layout) {
                if (f < 0) {
                    p += -f;
                    continue;
                }
                for (int k = 0; k < f; ++k) {
                    std::int64_t n = 0;
                    const int used = gear::DecodeVarnum(p, end, &n);
                    if (used == 0) std::abort();
                    rp.numbers.push_back(n);
                    p += used;
                }
            }
            ++rp.rows;
        }
    }
    return rp;
}
RowPrices FullRowPrices(const std::vector<std::vector<std::uint8_t>>& replies) {
    RowPrices rp = ReadRowNumbers(replies, 2, {2, 5, -4, 3, -4, 24, -10, 24});
    rp.withLast = {1, 2, 3, 4};
    for (int lv = 0; lv < 5; ++lv) rp.withLast.insert(rp.withLast.end(), {12 + 4 * lv, 13 + 4 * lv});
    for (int lv = 0; lv < 5; ++lv) rp.withLast.insert(rp.withLast.end(), {32 + 4 * lv, 33 + 4 * lv});
    rp.withLast.insert(rp.withLast.end(), {52, 53});
    rp.alone = {10};
    return rp;
}
RowPrices ListRowPrices(const std::vector<std::vector<std::uint8_t>>& replies) {
    RowPrices rp = ReadRowNumbers(replies, 4, {-2, 9, -4, 8, -44});
    rp.withLast = {1, 2, 3, 4, 6, 13, 14};
    rp.alone = {11};
    return rp;
}
// The prices of every row as the divisions take them: the last price, then the
// numbers divided, four to a group, with 1 where the last price is added.
struct PriceGroups {
    std::vector<double> numbers;  // per row: the last price's number, 3 unused, then groups of 4
    std::vector<double> addLast;  // per lane of a group: 1 or 0
    std::size_t groups = 0;
    int rows = 0;
};
PriceGroups GroupPrices(const RowPrices& rp) {
    PriceGroups pg;
    std::vector<int> index(rp.withLast);
    index.insert(index.end(), rp.alone.begin(), rp.alone.end());
    pg.groups = (index.size() + 3) / 4;
    pg.addLast.assign(4 * pg.groups, 0);
    std::fill_n(pg.addLast.begin(), rp.withLast.size(), 1.0);
    index.resize(4 * pg.groups, 0);
    pg.rows = rp.rows;
    for (int r = 0; r < rp.rows; ++r) {
        const std::int64_t* n = rp.numbers.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(rp.perRow);
        pg.numbers.insert(pg.numbers.end(), {static_cast<double>(n[0]), 0, 0, 0});
        for (int k : index) pg.numbers.push_back(static_cast<double>(n[k]));
    }
    return pg;
}
#if defined(__x86_64__)
__attribute__((target("avx2")))
#endif
void DividePrices(const PriceGroups& pg, float* out) {
    using D4 = double __attribute__((vector_size(32)));
    using F4 = float __attribute__((vector_size(16)));
    const D4 D = {100, 100, 100, 100};
    const std::size_t stride = 4 + 4 * pg.groups;
    const double* n = pg.numbers.data();
    for (int r = 0; r < pg.rows; ++r, n += stride) {
        const double P = n[0] / 100;
        out[0] = static_cast<float>(P);
        for (std::size_t g = 0; g < pg.groups; ++g) {
            D4 v, add;
            std::memcpy(&v, n + 4 + 4 * g, sizeof v);
            std::memcpy(&add, pg.addLast.data() + 4 * g, sizeof add);
            const F4 f = __builtin_convertvector(v / D + add * P, F4);
            std::memcpy(out + 1 + 4 * g, &f, sizeof f);
        }
        benchmark::DoNotOptimize(out);
    }
    benchmark::ClobberMemory();
}

enum class Replies { kFull, kList, kVariedFull, kVariedList };
const std::vector<std::vector<std::uint8_t>>& RepliesOf(const Fixture& f, Replies r) {
    switch (r) {
    case Replies::kFull: return f.fullReplies;
    case Replies::kList: return f.listReplies;
    case Replies::kVariedFull: return f.variedFullReplies;
    case Replies::kVariedList: break;
    }
    return f.variedListReplies;
}

// Fields only: the store is empty for the time of the operation.
template <class Row, class Decode>
void FieldsPair(benchmark::State& state, Replies which, int first, Decode decode) {
    Fixture& f = TheFixture();
    const auto& replies = RepliesOf(f, which);
    StockDataManager empty;
    std::vector<std::uint8_t> area(proto::kReplyBodyArea);
    benchpair::Run(
        state,
        [&] {
            g_pStockDataManager = &empty;
            DecodeAll<Row>(state, replies, first, decode);
            g_pStockDataManager = f.store.get();
        },
        [&] { CopyAll(replies, area); }, 4);
    state.SetItemsProcessed(state.iterations() * kReplies * kRows);
}

template <class Row, class Decode>
void LookupPair(benchmark::State& state, Replies which, int first, Decode decode) {
    Fixture& f = TheFixture();
    const auto& replies = RepliesOf(f, which);
    const RowCodes rc = CollectCodes<Row>(replies, first, decode);
    std::vector<std::uint8_t> area(proto::kReplyBodyArea);
    benchpair::Run(
        state, [&] { DecodeAll<Row>(state, replies, first, decode); },
        [&] { CopyAndLookUp(replies, area, rc); }, 3);
    state.counters["rows_with_code"] = static_cast<double>(rc.codes.size());
    state.SetItemsProcessed(state.iterations() * kReplies * kRows);
}

void DivisionsPair(benchmark::State& state, Replies which, RowPrices (*read)(const std::vector<std::vector<std::uint8_t>>&)) {
    Fixture& f = TheFixture();
    const auto& replies = RepliesOf(f, which);
    const RowPrices rp = read(replies);
    const PriceGroups pg = GroupPrices(rp);
    std::vector<float> row(64);
    std::vector<std::uint8_t> area(proto::kReplyBodyArea);
    benchpair::Run(state, [&] { DividePrices(pg, row.data()); }, [&] { CopyAll(replies, area); });
    state.counters["divisions_per_row"] = static_cast<double>(1 + rp.withLast.size() + rp.alone.size());
    state.SetItemsProcessed(state.iterations() * rp.rows);
}
void FullQuoteRowsDivisionsAlone(benchmark::State& s) { DivisionsPair(s, Replies::kFull, FullRowPrices); }
void ListQuoteRowsDivisionsAlone(benchmark::State& s) { DivisionsPair(s, Replies::kList, ListRowPrices); }

void FullQuoteRowsFields(benchmark::State& s) { FieldsPair<FullQuoteRow>(s, Replies::kFull, 2, DecodeFullQuoteRow); }
void ListQuoteRowsFields(benchmark::State& s) { FieldsPair<ListQuoteRow>(s, Replies::kList, 4, DecodeListRowNew); }
void FullQuoteRowsFieldsVaried(benchmark::State& s) {
    FieldsPair<FullQuoteRow>(s, Replies::kVariedFull, 2, DecodeFullQuoteRow);
}
void ListQuoteRowsFieldsVaried(benchmark::State& s) {
    FieldsPair<ListQuoteRow>(s, Replies::kVariedList, 4, DecodeListRowNew);
}
void FullQuoteRowsWithLookups(benchmark::State& s) { LookupPair<FullQuoteRow>(s, Replies::kFull, 2, DecodeFullQuoteRow); }
void ListQuoteRowsWithLookups(benchmark::State& s) { LookupPair<ListQuoteRow>(s, Replies::kList, 4, DecodeListRowNew); }
void FullQuoteRowsWithLookupsVaried(benchmark::State& s) {
    LookupPair<FullQuoteRow>(s, Replies::kVariedFull, 2, DecodeFullQuoteRow);
}
void ListQuoteRowsWithLookupsVaried(benchmark::State& s) {
    LookupPair<ListQuoteRow>(s, Replies::kVariedList, 4, DecodeListRowNew);
}

}  // namespace

QOVA_PAIR(FullQuoteRowsFields);
QOVA_PAIR(ListQuoteRowsFields);
QOVA_PAIR(FullQuoteRowsFieldsVaried);
QOVA_PAIR(ListQuoteRowsFieldsVaried);
QOVA_PAIR(FullQuoteRowsWithLookups);
QOVA_PAIR(ListQuoteRowsWithLookups);
QOVA_PAIR(FullQuoteRowsWithLookupsVaried);
QOVA_PAIR(ListQuoteRowsWithLookupsVaried);
QOVA_PAIR(FullQuoteRowsDivisionsAlone);
QOVA_PAIR(ListQuoteRowsDivisionsAlone);
