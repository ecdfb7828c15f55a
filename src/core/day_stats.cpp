/*
 * Reads the stored day records of one instrument, converts them to scaled floats and, when the
 * newest one is dated before g_DataDate, appends a record built from the current quote and order
 * statistics. ConvertDayRecord and the live path multiply raw counts by kScale and a factor from
 * the same record, so both kinds of row are comparable. Callers reach the reader through the
 * readDayStats hook.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/core_hooks.h"
#include "core/day_stats.h"
#include "core/globals.h"
#include "core/instrument_store.h"

namespace {
constexpr float kScale = 0.00002f;
// Must stay within the 350 records of the work buffer in ReadDayStatCache.
constexpr int kStoredMax = 340;

// Copies bytes because callers pass offsets such as 2 and 6, where a cast float pointer would be
// misaligned.
float F32At(const void* base, int off) {
    float f;
    std::memcpy(&f, static_cast<const std::uint8_t*>(base) + off, 4);
    return f;
}
std::uint32_t U32At(const void* base, int off) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + off, 4);
    return v;
}
std::uint16_t U16At(const void* base, int off) {
    std::uint16_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(base) + off, 2);
    return v;
}
}  // namespace

DayStatRecord ConvertDayRecord(const DayRawRecord& raw) {
    DayStatRecord d{};
    const float a = raw.scaleA, b = raw.scaleB, c = raw.scaleC;
    d.date = raw.date;
    d.c = c;
    for (int i = 0; i < 16; ++i) {
        d.g1[i] = raw.g1[i] * a * kScale;
        d.g2[i] = raw.g2[i] * b * kScale;
    }
    for (int i = 0; i < 4; ++i)
        d.g3[i] = raw.g3[i] * c * kScale;
    for (int i = 0; i < 6; ++i)
        d.amounts[i] = raw.amounts[i];
    // Clamped at zero: amounts of 5 and 3 with a = 4 give -2, stored as 0.
    d.net[0] = std::max(0.0f, raw.amounts[0] - raw.amounts[1] - a);
    d.net[1] = std::max(0.0f, raw.amounts[2] - raw.amounts[3] - a);
    return d;
}

int ReadDayStatCache(StockDataManager& sdm, InstrumentRecord* r, DayStatRecord* out, int max) {
    if (!r || !out || max < 1)
        return 0;
    std::vector<DayRawRecord> work(350, DayRawRecord{});
    const std::string code(r->code, strnlen(r->code, sizeof(r->code)));
    int got = 0;
    if (g_pExtDayPackage) {
        // The newest 340 records, not the oldest.
        const int total = g_pExtDayPackage->ReadDays(nullptr, r->market, code.c_str(), 0, 0);
        // A total of 500 starts at record 160; a total below 340 starts at 0.
        got = g_pExtDayPackage->ReadDays(work.data(), r->market, code.c_str(), kStoredMax,
                                         std::max(0, total - kStoredMax));
        if (got < 1)
            got = 0;
    }
    // With 340 read and max 100, the copy starts at index 240, so the oldest are dropped and the
    // order stays ascending.
    const int keep = std::min(got, max);
    int n = 0;
    for (int i = got - keep; i < got; ++i)
        out[n++] = ConvertDayRecord(work[static_cast<std::size_t>(i)]);
    if (n == 0 || static_cast<int>(out[n - 1].date) < g_DataDate) {
        // A full buffer gives up its oldest row, so the new one fits without exceeding max.
        if (n == max) {
            std::memmove(out, out + 1, sizeof(DayStatRecord) * static_cast<std::size_t>(n - 1));
            --n;
        }
        DayStatRecord t{};
        QuoteRecord q{};
        QuoteExtRecord ext{};
        if (sdm.GetCurrentQuote(r, &q, &ext)) {
            t.date = static_cast<std::uint32_t>(g_DataDate);
            t.amounts[4] = F32At(ext.bytes, 80);
            t.amounts[5] = F32At(ext.bytes, 84);
            t.net[0] = static_cast<float>(U32At(ext.bytes, 88));
            t.net[1] = static_cast<float>(U32At(ext.bytes, 92));
        }
        OrderStatSummary m{};
        OrderStatRecord s{};
        if (sdm.GetOrderStats(r, &m, &s)) {
            const float s2 = F32At(&s, 2), s6 = F32At(&s, 6), s10 = F32At(&s, 10);
            t.c = s6;
            for (int i = 0; i < 16; ++i) {
                t.g1[i] = U16At(&s, 14 + 2 * i) * s2 * kScale;
                t.g2[i] = U16At(&s, 78 + 2 * i) * s10 * kScale;
            }
            // Each g3 value sums two counts that lie eight bytes apart, between the g1 and g2
            // runs; the sum is formed as int, so it cannot wrap at 16 bits.
            t.g3[0] = (U16At(&s, 46) + U16At(&s, 54)) * s6 * kScale;
            t.g3[1] = (U16At(&s, 48) + U16At(&s, 56)) * s6 * kScale;
            t.g3[2] = (U16At(&s, 62) + U16At(&s, 70)) * s6 * kScale;
            t.g3[3] = (U16At(&s, 64) + U16At(&s, 72)) * s6 * kScale;
            for (int i = 0; i < 4; ++i)
                std::memcpy(&t.amounts[i], m.bytes + 4 + 4 * i, 4);
        }
        out[n++] = t;
    }
    return n;
}

void InstallDayStatReader() {
    GetCoreHooks().readDayStats = [](const InstrumentRecord* r, DayStatRecord* out, int max) {
        // The store hands its own records; the reader only reads them.
        return g_pStockDataManager ? ReadDayStatCache(*g_pStockDataManager, const_cast<InstrumentRecord*>(r), out, max)
                                   : 0;
    };
}
