#pragma once
// Shared fixture of the engine tests: an engine loaded with the shipped formulas,
// a temporary user folder and a test double of the data callback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "libs/calc/calc_interface.h"
#include "support/testutil.h"

namespace calctest {

using calc::CalcBarRecord;

// A deterministic bar series: a random walk with small ranges.
inline std::vector<CalcBarRecord> MakeBars(int n, unsigned seed = 7, bool minutes = false) {
    std::vector<CalcBarRecord> v(static_cast<std::size_t>(n));
    double price = 10.0;
    unsigned s = seed;
    auto rnd = [&s]() {
        s = s * 1103515245u + 12345u;
        return static_cast<double>((s >> 8) & 0xFFFF) / 65535.0;
    };
    for (int i = 0; i < n; ++i) {
        CalcBarRecord b{};
        b.year = 2011;
        b.month = static_cast<std::uint8_t>(1 + (i / 28) % 12);
        b.day = static_cast<std::uint8_t>(1 + i % 28);
        if (minutes) {
            b.hour = static_cast<std::uint8_t>(9 + i / 60 % 6);
            b.minute = static_cast<std::uint8_t>(i % 60);
        }
        const double open = price;
        const double close = std::round((open * (1 + (rnd() - 0.5) * 0.06)) * 100) / 100;
        const double high = std::max(open, close) + std::round(rnd() * 20) / 100;
        const double low = std::min(open, close) - std::round(rnd() * 20) / 100;
        b.open = static_cast<float>(open);
        b.close = static_cast<float>(close);
        b.high = static_cast<float>(high);
        b.low = static_cast<float>(low);
        b.volume = static_cast<float>(std::round(1000 + rnd() * 9000));
        b.amount = static_cast<float>(b.volume * close * 100);
        v[static_cast<std::size_t>(i)] = b;
        price = close;
    }
    return v;
}

// The data callback's world: instruments by code, read-only while tests compute.
struct FakeMarket {
    std::map<std::string, std::vector<CalcBarRecord>> bars;  // "600000" -> day bars
    float tradableShares = 5.0e6f;  // finance +49
    float totalShares = 8.0e6f;     // finance +61
    std::mutex mu;
    int barRequests = 0;
    long lastParam = 0;
};
FakeMarket& Market();

long FakeDataCallback(const char* code, short market, short kind, void* buffer, short count,
                      calc::tag_NTime from, calc::tag_NTime to, unsigned char flag, unsigned long param);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads `bars` as day bars and computes (type, name) with the record's values;
    // the lines are returned as copies. Fails the test when the formula is absent.
    struct Result {
        short rc = -1;
        int n = 0;
        std::vector<std::vector<float>> lines;
        // Series 0 of line k as optional doubles (missing = nullopt).
        std::optional<double> At(int k, int i) const;
        float Raw(int k, std::size_t element) const { return lines[static_cast<std::size_t>(k)][element]; }
    };
    Result Run(int type, const char* name, const std::vector<CalcBarRecord>& bars, int period = 4,
               const std::vector<float>* params = nullptr);
    // Compiles a formula from source as a user formula of `type` and runs it.
    Result RunSource(int type, const std::string& source, const std::vector<CalcBarRecord>& bars,
                     const std::string& paramLines = "");

    qtest::TempDir home_;
    calc::CMainCalcInterface engine_;
    calc::CCalcBase* calc_ = nullptr;
    int sourceCounter_ = 0;
};

// Missing-aware series helpers for the independent computations of the tests.
using Opt = std::optional<double>;
using OSeries = std::vector<Opt>;
OSeries Col(const std::vector<CalcBarRecord>& b, char field);

// Expects `got` (series 0 of a line) to match `want` within tol, missing where missing.
void ExpectSeries(const std::vector<float>& line, int n, const OSeries& want, double tol,
                  const std::string& what);

}  // namespace calctest
