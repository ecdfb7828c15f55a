// The quote-row decoders (the quote block of 1341/1396 and the full 1318 row)
// against a plain model of their rows: every number read on its own by a byte
// loop, every field scaled as the row defines it. For every kind of instrument,
// rows with numbers of every length, rows with damaged numbers and every cut of
// a body, the records must agree byte for byte, and so must the result and the
// position after each row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "comm/login_session.h"
#include "comm/reply_fields.h"
#include "comm/wide_rows.h"
#include "core/globals.h"
#include "core/stock_kinds.h"
#include "core/store_fixture.h"
#include "libs/gear/number_codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- The model --------------------------------------------------------------

// One number at a time; once a read fails every later read yields 0.
struct ModelReader {
    const std::uint8_t* b;
    int len;
    int pos;
    bool ok = true;

    double Num() {
        if (!ok) return 0;
        std::uint64_t z = 0;
        for (int i = 0; i < 8 && pos >= 0 && pos + i < len; ++i) {
            const std::uint8_t byte = b[pos + i];
            z |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
            if (byte & 0x80) continue;
            const std::int64_t n = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
            if (n > (std::int64_t{1} << 53) || n < -(std::int64_t{1} << 53)) break;
            pos += i + 1;
            return static_cast<double>(n);
        }
        ok = false;
        return 0;
    }
    std::uint32_t Int() { return static_cast<std::uint32_t>(static_cast<std::int64_t>(Num())); }
    void Raw(void* dst, int k) {
        if (!ok || pos < 0 || k > len - pos) {
            ok = false;
            std::memset(dst, 0, static_cast<std::size_t>(k));
            return;
        }
        std::memcpy(dst, b + pos, static_cast<std::size_t>(k));
        pos += k;
    }
    bool Finish(int* at) {
        *at = ok ? pos : len;
        return ok;
    }
};

void Put(void* rec, int off, double v) {
    const float f = static_cast<float>(v);
    std::memcpy(static_cast<std::uint8_t*>(rec) + off, &f, 4);
}
void Put(void* rec, int off, std::uint32_t v) { std::memcpy(static_cast<std::uint8_t*>(rec) + off, &v, 4); }

// The last price and the four prices sent as steps from it.
double ModelLastAndSteps(ModelReader& c, std::uint8_t* q, double D) {
    const double P = c.Num() / D;
    Put(q, 20, P);
    for (int off : {4, 8, 12, 16}) Put(q, off, c.Num() / D + P);
    return P;
}

bool ModelKey(ModelReader& c, std::uint8_t* market, char code[7]) {
    std::uint8_t k[7];
    c.Raw(k, 7);
    *market = k[0];
    std::memcpy(code, k + 1, 6);
    code[6] = '\0';
    return c.ok;
}

bool ModelQuoteBlock(const ReplySource& src, QuoteRecord* out, int* pos, int levels, bool extra) {
    ModelReader c{src.body, src.length, *pos};
    std::uint8_t market = 0;
    char code[7];
    if (!ModelKey(c, &market, code)) return c.Finish(pos);
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
    const double D = PriceDivisor(r);
    const bool isIndex = r && IsIndexStock(r);
    const bool isBlock = isIndex && std::strncmp(code, "880", 3) == 0;
    if (r) g_pStockDataManager->GetCurrentQuote(r, out);
    auto* q = reinterpret_cast<std::uint8_t*>(out);
    c.Raw(q, 2);
    const double P = ModelLastAndSteps(c, q, D);
    c.Num();
    const double f28 = c.Num();
    Put(q, 28, isIndex ? f28 * 0.01 : f28 / D + P);
    Put(q, 32, c.Int());
    Put(q, 36, c.Int());
    c.Raw(q + 40, 4);
    Put(q, 44, c.Int());
    Put(q, 48, c.Int());
    Put(q, 52, c.Num() / D);
    const double f56 = c.Num();
    Put(q, 56, isIndex ? f56 / D + P : f56 * 0.01);
    for (int i = 0; i < std::clamp(levels, 0, 5); ++i) {
        const double A = c.Num(), B = c.Num();
        const bool scaled = isIndex && !isBlock;
        Put(q, 60 + 4 * i, scaled ? A * 10000 : A / D + P);
        Put(q, 100 + 4 * i, scaled ? (i == 2 ? B / D : B * 10000) : B / D + P);
        Put(q, 80 + 4 * i, c.Int());
        Put(q, 120 + 4 * i, c.Int());
    }
    if (isBlock) {
        float a;
        std::memcpy(&a, q + 100, 4);
        Put(q, 100, a - 2.0);
    }
    c.Raw(q + 140, 2);
    if (extra) {
        c.Raw(q + 142, 4);
        c.Raw(q + 146, 4);
    }
    return c.Finish(pos);
}

bool ModelFullRow(const ReplySource& src, FullQuoteRow* out, int* pos) {
    ModelReader c{src.body, src.length, *pos};
    std::memset(out, 0, sizeof *out);
    std::uint8_t market = 0;
    char code[7];
    if (!ModelKey(c, &market, code)) return c.Finish(pos);
    out->market = market;
    std::memcpy(out->code, code, 6);
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, market);
    const double D = PriceDivisor(r);
    const bool isIndex = IsIndexCode(code, market);
    QuoteRecord quote{};
    if (r) g_pStockDataManager->GetCurrentQuote(r, &quote);
    auto* q = reinterpret_cast<std::uint8_t*>(&quote);
    c.Raw(q, 2);
    const double P = ModelLastAndSteps(c, q, D);
    c.Raw(q + 24, 4);
    Put(q, 28, c.Num() * 0.001);
    Put(q, 32, c.Int());
    Put(q, 36, c.Int());
    c.Raw(q + 40, 4);
    Put(q, 44, c.Int());
    Put(q, 48, c.Int());
    Put(q, 52, c.Num() / D);
    Put(q, 56, c.Num() * 0.001);
    for (int i = 0; i < 5; ++i) {
        const double A = c.Num(), B = c.Num();
        Put(q, 60 + 4 * i, isIndex ? A * 10000 : A / D + P);
        Put(q, 100 + 4 * i, isIndex ? (i == 2 ? B / D : B * 10000) : B / D + P);
        Put(q, 80 + 4 * i, g_HostVersionChecked ? c.Int() : 0u);
        Put(q, 120 + 4 * i, g_HostVersionChecked ? c.Int() : 0u);
    }
    c.Raw(q + 140, 2);
    c.Raw(q + 142, 4);
    c.Raw(q + 146, 4);
    std::uint8_t* e = out->ext.bytes;
    for (int k = 0; k < 5; ++k) {
        Put(e, 4 * k, c.Num() / D + P);
        Put(e, 40 + 4 * k, c.Num() / D + P);
        Put(e, 20 + 4 * k, c.Int());
        Put(e, 60 + 4 * k, c.Int());
    }
    Put(e, 80, c.Num() / D + P);
    Put(e, 84, c.Num() / D + P);
    Put(e, 88, c.Int());
    Put(e, 92, c.Int());
    std::memcpy(&out->quote, &quote, sizeof quote);
    return c.Finish(pos);
}

// The list rows: the key, the quote block, then what each form carries after it.
bool ModelListHead(const ReplySource& src, ListQuoteRow* out, int* pos, int levels) {
    if (*pos < 0 || *pos + 7 > src.length) {
        *pos = src.length;
        return false;
    }
    out->market = src.body[*pos];
    std::memcpy(out->code, src.body + *pos + 1, 6);
    out->zero = 0;
    return ModelQuoteBlock(src, &out->quote, pos, levels, false);
}
void ModelHundredths(ModelReader& c, void* dst) {
    std::int16_t n = 0;
    c.Raw(&n, 2);
    Put(dst, 0, n * 0.01);
}
bool ModelListRowNew(const ReplySource& src, ListQuoteRow* out, int* pos) {
    if (!ModelListHead(src, out, pos, 1)) return false;
    ModelReader c{src.body, src.length, *pos};
    auto* row = reinterpret_cast<std::uint8_t*>(out);
    c.Raw(row + 158, 36);
    ModelHundredths(c, row + 198);
    ModelHundredths(c, row + 194);
    c.Raw(row + 202, 2);
    return c.Finish(pos);
}
bool ModelListRowOld(const ReplySource& src, ListQuoteRow* out, int* pos) {
    if (!ModelListHead(src, out, pos, 5)) return false;
    ModelReader c{src.body, src.length, *pos};
    auto* row = reinterpret_cast<std::uint8_t*>(out);
    std::uint8_t skip;
    c.Raw(&skip, 1);
    for (int i = 0; i < 3; ++i) c.Num();
    ModelHundredths(c, row + 198);
    c.Raw(row + 202, 2);
    return c.Finish(pos);
}

// ---- Bodies -----------------------------------------------------------------

// A row as a list of fields: a run of numbers (n > 0) or -k raw bytes.
using Layout = std::vector<int>;
Layout BlockLayout(int levels, bool extra) {
    Layout l = {-2, 9, -4, 4 + 4 * levels, -2};
    if (extra) l.push_back(-8);
    return l;
}
Layout FullRowLayout(bool volumes) { return {-2, 5, -4, 3, -4, 4 + 5 * (volumes ? 4 : 2), -10, 24}; }
Layout ListRowLayout(bool newer) {
    Layout l = BlockLayout(newer ? 1 : 5, false);
    if (newer) {
        l.push_back(-42);
    } else {
        l.insert(l.end(), {-1, 3, -4});
    }
    return l;
}

struct BodyMaker {
    std::mt19937_64 rng;
    bool damaged = false;

    std::uint32_t Next(std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); }
    // Numbers of every length the codec allows, most of them short, and now and
    // then (in damaged bodies) one it refuses.
    void Number(Bytes& b) {
        const std::uint32_t k = Next(1000);
        if (damaged && k < 15) {
            if (k % 2) {
                b.insert(b.end(), 8 + Next(3), 0x80 | static_cast<std::uint8_t>(Next(128)));  // no last byte
                b.push_back(static_cast<std::uint8_t>(Next(128)));
            } else {
                // Eight bytes beyond +-2^53: -(2^53 + 1), or further.
                const std::uint64_t z = (std::uint64_t{1} << 54) + 1 + (k % 4 == 0 ? 0 : 1 + Next(1000000));
                for (int i = 0; i < 7; ++i) b.push_back(static_cast<std::uint8_t>(((z >> (7 * i)) & 0x7F) | 0x80));
                b.push_back(static_cast<std::uint8_t>(z >> 49));
            }
            return;
        }
        static const int kBits[] = {6, 13, 20, 27, 34, 41, 48, 53};
        const int cls = k < 400 ? 0 : k < 650 ? 1 : k < 800 ? 2 : k < 880 ? 3 : k < 960 ? 4 + static_cast<int>(Next(3)) : 7;
        const std::int64_t top = std::int64_t{1} << kBits[cls];
        std::int64_t v = static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(top));
        if (cls == 7 && Next(4) == 0) v = top;  // the largest there are
        gear::AppendVarnum(b, Next(2) ? v : -v);
    }
    void Row(Bytes& b, const Layout& layout, std::uint8_t market, const char* code) {
        b.push_back(market);
        b.insert(b.end(), code, code + 6);
        for (int f : layout) {
            if (f < 0) {
                for (int i = 0; i < -f; ++i) b.push_back(static_cast<std::uint8_t>(Next(256)));
            } else {
                for (int i = 0; i < f; ++i) Number(b);
            }
        }
    }
};

struct Key {
    std::uint8_t market;
    const char* code;
};
// Plain shares of two and three decimals, both kinds of index, a block index
// and a code the store does not know.
const Key kKeys[] = {{0, "000001"}, {1, "600000"}, {0, "399001"}, {1, "000001"}, {1, "880001"}, {0, "123456"}};

struct Form;

// Every case runs on the plain path and on each wide one the processor has.
enum class Path { kPlain, kWide256, kWide512 };
class QuoteRowDecodeTest : public ::testing::TestWithParam<Path> {
protected:
    void SetUp() override {
        if (GetParam() != Path::kPlain && !WideRowDecodingAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
        if (GetParam() == Path::kWide512 && !widerows::Has512()) GTEST_SKIP() << "no AVX-512 on this processor";
        SetWideRowDecoding(GetParam() != Path::kPlain);
        widerows::Allow512(GetParam() == Path::kWide512);
        env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"399001", "深证成指", 9000.0f}});
        env.WriteTable(1, {{"600000", "浦发银行", 8.0f}, {"000001", "上证指数", 3000.0f}, {"880001", "模拟板块", 1000.0f}});
        ASSERT_NE(env.Load(), nullptr);
        ResetLoginSession();
        // Three decimals: the divisor is 1000.
        InstrumentRecord* r = env.store->GetStockByCode("600000", 1);
        ASSERT_NE(r, nullptr);
        reinterpret_cast<std::uint8_t*>(r)[9] = 3;
        ASSERT_EQ(PriceDivisor(r), 1000.0);
        // Stored quotes, so that the fields a row does not carry keep theirs.
        for (const Key& k : kKeys)
            if (InstrumentRecord* s = env.store->GetStockByCode(k.code, k.market)) {
                QuoteRecord q;
                auto* b = reinterpret_cast<std::uint8_t*>(&q);
                for (std::size_t i = 0; i < sizeof q; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + k.market);
                env.store->SetCurrentQuote(k.market, s->position, &q, nullptr);
            }
    }
    void TearDown() override {
        SetWideRowDecoding(true);
        widerows::Allow512(true);
        ResetLoginSession();
    }

    // Decodes the body row by row with both, from the same starting records.
    template <class Rec, class Real, class Model>
    void Compare(const Bytes& body, int len, Real real, Model model, const char* what, int rows) {
        const ReplySource src{body.data(), len};
        int posReal = 0, posModel = 0;
        for (int row = 0; row < rows; ++row) {
            Rec a, b;
            for (std::size_t i = 0; i < sizeof a; ++i) reinterpret_cast<std::uint8_t*>(&a)[i] = static_cast<std::uint8_t>(i ^ 0x5A);
            std::memcpy(&b, &a, sizeof a);
            const bool okReal = real(src, &a, &posReal);
            const bool okModel = model(src, &b, &posModel);
            ASSERT_EQ(okReal, okModel) << what << " row " << row << " of " << len << " bytes";
            ASSERT_EQ(posReal, posModel) << what << " row " << row << " of " << len << " bytes";
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << what << " row " << row << " of " << len << " bytes";
            if (!okReal) return;
        }
    }

    // Decodes body[0, len) as form f with the decoder and with the model.
    void DecodeBoth(const Form& f, const Bytes& body, int len, int rows = 8);

    storetest::StoreEnv env;
};

// The quote block at every level count, with and without its extra fields; the
// full row before and after the version reply; the two list rows.
enum class Kind { kBlock, kFull, kListNew, kListOld };
struct Form {
    const char* name;
    Kind kind;
    int levels;  // the block's
    bool extra;  // the block's extra fields, or the full row's level volumes
};
const Form kForms[] = {{"block/0", Kind::kBlock, 0, false},     {"block/1", Kind::kBlock, 1, false},
                       {"block/3", Kind::kBlock, 3, true},      {"block/5", Kind::kBlock, 5, false},
                       {"block/5+", Kind::kBlock, 5, true},     {"full", Kind::kFull, 0, true},
                       {"full/before version", Kind::kFull, 0, false}, {"list/new", Kind::kListNew, 0, false},
                       {"list/old", Kind::kListOld, 0, false}};

Layout LayoutOf(const Form& f) {
    switch (f.kind) {
    case Kind::kBlock: return BlockLayout(f.levels, f.extra);
    case Kind::kFull: return FullRowLayout(f.extra);
    case Kind::kListNew: return ListRowLayout(true);
    case Kind::kListOld: break;
    }
    return ListRowLayout(false);
}

void QuoteRowDecodeTest::DecodeBoth(const Form& f, const Bytes& body, int len, int rows) {
    switch (f.kind) {
    case Kind::kFull: Compare<FullQuoteRow>(body, len, DecodeFullQuoteRow, ModelFullRow, f.name, rows); return;
    case Kind::kListNew: Compare<ListQuoteRow>(body, len, DecodeListRowNew, ModelListRowNew, f.name, rows); return;
    case Kind::kListOld: Compare<ListQuoteRow>(body, len, DecodeListRowOld, ModelListRowOld, f.name, rows); return;
    case Kind::kBlock: break;
    }
    const int levels = f.levels;
    const bool extra = f.extra;
    Compare<QuoteRecord>(
        body, len, [&](const ReplySource& s, QuoteRecord* q, int* p) { return DecodeQuoteBlock(s, q, p, levels, extra); },
        [&](const ReplySource& s, QuoteRecord* q, int* p) { return ModelQuoteBlock(s, q, p, levels, extra); }, f.name,
        rows);
}

TEST_P(QuoteRowDecodeTest, RowsOfEveryKindDecodeAsTheModelReadsThem) {
    for (const Form& f : kForms) {
        g_HostVersionChecked = f.kind != Kind::kFull || f.extra ? 1 : 0;
        const Layout layout = LayoutOf(f);
        for (int damaged = 0; damaged < 2; ++damaged) {
            for (unsigned seed = 1; seed <= 40; ++seed) {
                BodyMaker maker{std::mt19937_64(seed * 977 + static_cast<unsigned>(damaged)), damaged != 0};
                Bytes body;
                for (int row = 0; row < 6; ++row) {
                    const Key& k = kKeys[maker.Next(std::size(kKeys))];
                    maker.Row(body, layout, k.market, k.code);
                }
                DecodeBoth(f, body, static_cast<int>(body.size()));
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST_P(QuoteRowDecodeTest, EveryCutOfABodyStopsWhereTheModelStops) {
    for (const Form& f : {kForms[4], kForms[5], kForms[7], kForms[8]}) {
        g_HostVersionChecked = 1;
        const Layout layout = LayoutOf(f);
        BodyMaker maker{std::mt19937_64(4242), false};
        Bytes body;
        for (const Key& k : {kKeys[0], kKeys[2], kKeys[1]}) maker.Row(body, layout, k.market, k.code);
        for (int len = 0; len <= static_cast<int>(body.size()); ++len) {
            // The body in a buffer of its own length, so that the sanitizer sees a read past it.
            const Bytes cut(body.begin(), body.begin() + len);
            DecodeBoth(f, cut, len);
            if (HasFatalFailure()) return;
        }
    }
}

// A long reply of plain shares with short numbers: the wide path decodes every
// row but the last few (within 72 bytes of the end), and the records are the model's.
TEST_P(QuoteRowDecodeTest, ALongReplyOfShortNumbersDecodesAsTheModelReadsIt) {
    g_HostVersionChecked = 1;
    for (const Form& f : {kForms[5], kForms[7], kForms[8]}) {
        Bytes body;
        std::mt19937_64 rng(77);
        for (int row = 0; row < 40; ++row) {
            const Key& k = kKeys[row % 2 ? 0 : 1];
            body.push_back(k.market);
            body.insert(body.end(), k.code, k.code + 6);
            for (int field : LayoutOf(f)) {
                for (int i = 0; i < -field; ++i) body.push_back(static_cast<std::uint8_t>(rng()));
                for (int i = 0; i < field; ++i) gear::AppendVarnum(body, static_cast<std::int64_t>(rng() % 20001) - 10000);
            }
        }
        DecodeBoth(f, body, static_cast<int>(body.size()), 40);
        if (HasFatalFailure()) return;
    }
}

// Numbers of every length the wide paths take (1 to 7 bytes, log-uniform, so
// that a run of 24 often spans two 64-byte windows): the wide path itself takes
// every full row that is not near the end of the body, with the model's record.
TEST_P(QuoteRowDecodeTest, RowsOfNumbersUpToSevenBytesLongDecodeAsTheModelReadsThem) {
    g_HostVersionChecked = 1;
    std::mt19937_64 rng(2025);
    Bytes body;
    constexpr int kRowCount = 60;
    for (int row = 0; row < kRowCount; ++row) {
        const Key& k = kKeys[row % 2 ? 0 : 1];
        body.push_back(k.market);
        body.insert(body.end(), k.code, k.code + 6);
        for (int field : FullRowLayout(true)) {
            for (int i = 0; i < -field; ++i) body.push_back(static_cast<std::uint8_t>(rng()));
            for (int i = 0; i < field; ++i) {
                const int bits = 1 + static_cast<int>(rng() % 48);  // zig-zag: up to 49 bits, 7 bytes
                const std::int64_t v = static_cast<std::int64_t>(rng() & ((std::uint64_t{1} << bits) - 1));
                gear::AppendVarnum(body, rng() % 2 ? v : -v);
            }
        }
    }
    DecodeBoth(kForms[5], body, static_cast<int>(body.size()), kRowCount);
    if (HasFatalFailure() || GetParam() == Path::kPlain) return;
    const ReplySource src{body.data(), static_cast<int>(body.size())};
    int pos = 0, posModel = 0, taken = 0;
    for (int row = 0; row < kRowCount; ++row) {
        FullQuoteRow wide, model;
        std::memset(&wide, 0x5A, sizeof wide);
        std::memset(&model, 0x5A, sizeof model);
        ASSERT_TRUE(ModelFullRow(src, &model, &posModel));
        if (widerows::FullRow(src, &wide, &pos)) {
            ++taken;
            ASSERT_EQ(pos, posModel) << "row " << row;
            ASSERT_EQ(std::memcmp(&wide, &model, sizeof wide), 0) << "row " << row;
        } else {
            ASSERT_GT(row, kRowCount - 3) << "declined";
            pos = posModel;
        }
    }
    EXPECT_GE(taken, kRowCount - 2);
}

INSTANTIATE_TEST_SUITE_P(Paths, QuoteRowDecodeTest, ::testing::Values(Path::kWide512, Path::kWide256, Path::kPlain),
                         [](const ::testing::TestParamInfo<Path>& i) {
                             return i.param == Path::kPlain ? "Plain" : i.param == Path::kWide256 ? "Wide" : "Wide512";
                         });

// The rows look their instrument up from the 6 key bytes they carry; the store
// finds what the plain lookup by the same code finds: ignoring case, up to a NUL
// among the six, nothing for a code the exchange does not hold; a market beyond
// the two exchanges is left to the plain lookup.
TEST(RowLookupTest, FindsWhatTheLookupByCodeFinds) {
    storetest::StoreEnv env;
    env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"AB1234", "字母代码", 5.0f}, {"0003", "四位代码", 3.0f}});
    env.WriteTable(1, {{"600000", "浦发银行", 8.0f}});
    ASSERT_NE(env.Load(), nullptr);
    struct Case {
        const char key[7];  // the row's six bytes (and a NUL the lookup does not read)
        int market;
        const char* code;  // what the plain lookup is given; null: nothing is found
    };
    const Case cases[] = {
        {"000001", 0, "000001"}, {"ab1234", 0, "AB1234"}, {"Ab1234", 0, "AB1234"}, {{'0', '0', '0', '3', '\0', '9', '\0'}, 0, "0003"},
        {"600000", 1, "600000"}, {"600000", 0, nullptr},  {"000001", 1, nullptr},  {"999999", 0, nullptr},
        {"000001", 7, "000001"}, {"", 0, nullptr},
    };
    for (const Case& c : cases) {
        // The key in a buffer of its own six bytes, so that the sanitizer sees a read past them.
        const std::vector<char> six(c.key, c.key + 6);
        InstrumentRecord* found = env.store->GetStockByCodeForQuote(six.data(), c.market);
        InstrumentRecord* plain = c.code ? env.store->GetStockByCode(c.code, c.market) : nullptr;
        if (c.code) ASSERT_NE(plain, nullptr) << c.code;
        EXPECT_EQ(found, plain) << std::string(c.key, 6) << " in market " << c.market;
        EXPECT_EQ(found, env.store->GetStockByCode(std::string(c.key, 6).c_str(), c.market)) << std::string(c.key, 6);
    }
}

// The wide path itself: it takes a plain share's full row and gives the model's
// record, and leaves what it does not take (an index, a row near the end of the
// body, an eight-byte number) to the plain path without writing a byte.
TEST(WideRowsTest, TakesTheCommonRowsAndLeavesTheRestUntouched) {
    if (!WideRowDecodingAvailable()) GTEST_SKIP() << "no AVX2 on this processor";
    storetest::StoreEnv env;
    env.WriteTable(0, {{"000001", "平安银行", 10.0f}, {"399001", "深证成指", 9000.0f}});
    env.WriteTable(1, {{"600000", "浦发银行", 8.0f}});
    ASSERT_NE(env.Load(), nullptr);
    ResetLoginSession();
    g_HostVersionChecked = 1;
    auto row = [](std::uint8_t market, const char* code, std::int64_t big) {
        Bytes b{market};
        b.insert(b.end(), code, code + 6);
        for (int field : FullRowLayout(true)) {
            for (int i = 0; i < -field; ++i) b.push_back(static_cast<std::uint8_t>(0x11 * (i + 1)));
            for (int i = 0; i < field; ++i) gear::AppendVarnum(b, i == 0 && field == 5 ? big : 1234 - 37 * i);
        }
        return b;
    };
    Bytes pad(80, 0);
    struct Case {
        const char* what;
        Bytes body;
        bool taken;
    };
    auto withPad = [&](Bytes b) {
        b.insert(b.end(), pad.begin(), pad.end());
        return b;
    };
    const Case cases[] = {
        {"a share", withPad(row(0, "000001", 1050)), true},
        {"a share of the other exchange", withPad(row(1, "600000", 1050)), true},
        {"a code the store does not know", withPad(row(1, "600999", 1050)), true},
        {"an index", withPad(row(0, "399001", 1050)), false},
        {"the last price in 8 bytes", withPad(row(0, "000001", std::int64_t{1} << 50)), false},
        {"the row at the end of the body", row(0, "000001", 1050), false},
    };
    for (int wide512 = 0; wide512 < (widerows::Has512() ? 2 : 1); ++wide512)
    for (const Case& c : cases) {
        widerows::Allow512(wide512 != 0);
        const ReplySource src{c.body.data(), static_cast<int>(c.body.size())};
        FullQuoteRow wide, model;
        std::memset(&wide, 0xA5, sizeof wide);
        std::memset(&model, 0xA5, sizeof model);
        int posWide = 0, posModel = 0;
        ASSERT_EQ(widerows::FullRow(src, &wide, &posWide), c.taken) << c.what;
        if (c.taken) {
            ASSERT_TRUE(ModelFullRow(src, &model, &posModel)) << c.what;
            EXPECT_EQ(posWide, posModel) << c.what;
            EXPECT_EQ(std::memcmp(&wide, &model, sizeof wide), 0) << c.what;
        } else {
            EXPECT_EQ(posWide, 0) << c.what;
            for (std::size_t i = 0; i < sizeof wide; ++i)
                ASSERT_EQ(reinterpret_cast<const std::uint8_t*>(&wide)[i], 0xA5) << c.what << " byte " << i;
        }
    }
    widerows::Allow512(true);
    ResetLoginSession();
}

}  // namespace
