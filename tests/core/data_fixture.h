#pragma once
// Test helpers of the local data files: bar records laid out byte by byte at their
// documented offsets (independent of the readers' structs), and an environment
// with a loaded store, a data folder and fresh data hooks.
#include <cstdint>
#include <string>
#include <vector>

#include "core/bar_records.h"
#include "core/data_hooks.h"
#include "store_fixture.h"

namespace datatest {

// One 32-byte bar as the files hold it. Exchange day files store the four prices
// as integers (`raw`); the other files as floats.
struct Bar {
    std::uint32_t date = 0;
    double open = 0, high = 0, low = 0, close = 0;
    float amount = 0;
    std::uint32_t volume = 0;
    std::uint16_t c1 = 0, c2 = 0;
};
std::string BarBytes(const Bar& b, int rawScale);  // rawScale 0: floats
std::string BarFile(const std::vector<Bar>& bars, int rawScale = 0);
// Minute-bar date word: day part (low u16) and minute of day (high u16).
std::uint32_t MinuteDate(int year, int month, int day, int minuteOfDay);

template <typename T>
T At(const std::string& bytes, std::size_t off) {
    T v{};
    std::memcpy(&v, bytes.data() + off, sizeof(T));
    return v;
}

class DataEnv : public storetest::StoreEnv {
public:
    // Standard market loaded; data folder home + "vipdoc/".
    explicit DataEnv(bool load = true);
    ~DataEnv();
    std::string Read(const std::string& rel) const;
    std::vector<std::string> logs;
};

}  // namespace datatest
