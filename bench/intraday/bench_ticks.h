#pragma once
// Shared inputs of the intraday benchmarks: a one-instrument code table and a
// day of synthetic trades spread over the 240 trading minutes.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "comm/reply_fields.h"
#include "core/instrument_store.h"

namespace benchticks {

inline std::string OneInstrumentTable(int market, const char* code) {
    std::string b(kCodeTableHeaderSize, '\0');
    InstrumentRecord r{};
    std::snprintf(r.code, sizeof(r.code), "%s", code);
    std::snprintf(r.name, sizeof(r.name), "B%s", code);
    r.lotSize = 100;
    r.prevClose = 10.0f;
    r.market = static_cast<std::uint8_t>(market);
    b.append(reinterpret_cast<const char*>(&r), sizeof(r));
    return b;
}

// `count` trades from minute `firstMinute` (09:30 is 570), prices around 10.000
// (raw 10000), volumes 100 .. 100 + volumeSpread - 1.
inline std::vector<TickRecord> Day(int count, int salt, int firstMinute, int volumeSpread) {
    std::vector<TickRecord> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TickRecord t{};
        const int k = i * 240 / count;
        t.time = static_cast<std::uint16_t>(k < 120 ? firstMinute + k : firstMinute + 210 + k - 120);
        t.price = 10000 + ((i * 7 + salt) % 61) - 30;
        t.volume = 100 + static_cast<std::uint32_t>((i * 13 + salt) % volumeSpread);
        t.flags = static_cast<std::uint16_t>(i % 3);
        out.push_back(t);
    }
    return out;
}

}  // namespace benchticks
