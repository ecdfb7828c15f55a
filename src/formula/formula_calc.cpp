#include "formula/formula_calc.h"

#include <cmath>
#include <cstring>

#include "core/stock_kinds.h"

namespace fcalc {

int LineDrawCode(const float* line, int n) {
    if (!line || n < 0) return 0;
    const float v = line[6 * static_cast<std::size_t>(n)];
    if (!std::isfinite(v) || v < 0.0f || v > 9999.0f) return 0;
    return static_cast<int>(v);
}

}  // namespace fcalc

int ConvertToCalcData(const InstrumentRecord*, int, int period, const BarRecord* bars, calc::CalcBarRecord* out,
                      int count, const std::uint8_t*) {
    if (!bars || !out || count <= 0) return 0;
    const bool minutes = !calc::IsDayBasedPeriod(period);
    for (int i = 0; i < count; ++i) {
        BarRecord b;
        std::memcpy(&b, &bars[i], sizeof b);
        calc::CalcBarRecord c{};
        if (minutes) {
            const std::uint16_t day = static_cast<std::uint16_t>(b.date & 0xFFFF);
            const int minute = static_cast<int>(b.date >> 16);
            c.year = static_cast<std::uint16_t>(2004 + (day >> 11));
            c.month = static_cast<std::uint8_t>((day & 0x7FF) / 100);
            c.day = static_cast<std::uint8_t>((day & 0x7FF) % 100);
            c.hour = static_cast<std::uint8_t>(minute / 60);
            c.minute = static_cast<std::uint8_t>(minute % 60);
        } else {
            c.year = static_cast<std::uint16_t>(b.date / 10000);
            c.month = static_cast<std::uint8_t>(b.date / 100 % 100);
            c.day = static_cast<std::uint8_t>(b.date % 100);
        }
        c.open = b.open;
        c.high = b.high;
        c.low = b.low;
        c.close = b.close;
        c.amount = b.amount;
        c.volume = static_cast<float>(GetBarVolume(&b));
        const bool large = (b.count2 >> 8) == 0xC3;
        c.advance = large ? 0 : b.count1;
        c.decline = large ? 0 : b.count2;
        std::memcpy(&out[i], &c, sizeof c);
    }
    return count;
}
