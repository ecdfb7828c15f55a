/*
 * Runs formulas on a real engine whose data requests are answered from an in-memory market, and
 * compares the resulting lines with expected series. SetUp loads the formulas, registers the
 * callback and creates the calculator that Run uses. Run hands its bars straight to the
 * calculator, while anything else a formula requests comes through the callback from Market(),
 * which a test must fill beforehand. RunSource compiles a formula under a fresh name and then goes
 * through Run.
 */
#include "calc_fixture.h"

#include <filesystem>

namespace calctest {

// One instance serves the whole process, so bars and counters stay from one test to the next
// unless a test sets them itself.
FakeMarket& Market() {
    static FakeMarket m;
    return m;
}

long FakeDataCallback(const char* code, short, short kind, void* buffer, short count, calc::tag_NTime,
                      calc::tag_NTime, unsigned char, unsigned long param) {
    FakeMarket& m = Market();
    std::string c = code ? code : "";
    if (kind == 105) {
        if (!m.bars.count(c) || !buffer) return -1;
        // The buffer must hold 201 bytes; count is not consulted for this kind. The two floats go
        // in by memcpy because offsets 49 and 61 are not aligned.
        std::uint8_t rec[201] = {};
        std::memcpy(rec + 49, &m.tradableShares, 4);
        std::memcpy(rec + 61, &m.totalShares, 4);
        std::memcpy(buffer, rec, sizeof rec);
        return 1;
    }
    if (kind < 0 || kind > 11) return 0;  // not served
    auto it = m.bars.find(c);
    if (it == m.bars.end()) return -1;  // unknown instrument
    {
        // The lock covers the counters only. The bars are read without it, so they must not change
        // while a calculation runs.
        std::lock_guard lock(m.mu);
        ++m.barRequests;
        m.lastParam = static_cast<long>(param);
    }
    const auto& v = it->second;
    // A count of -1 asks how many bars there are and needs no buffer.
    if (count == -1) return static_cast<long>(v.size());
    if (count < 0 || !buffer) return 0;
    // With 500 bars and a count of 100, bars 400 to 499 are copied, oldest first.
    std::size_t n = std::min<std::size_t>(v.size(), static_cast<std::size_t>(count));
    std::memcpy(buffer, v.data() + (v.size() - n), n * sizeof(CalcBarRecord));  // the latest n bars
    return static_cast<long>(n);
}

void EngineTest::SetUp() {
    const std::string formulas = std::string(QOVA_SOURCE_DIR) + "/src/res/formulas/";
    ASSERT_NE(engine_.Init(home_.str().c_str(), home_.str().c_str(), "", formulas.c_str()), 0);
    ASSERT_TRUE(engine_.LoadErrors().empty()) << engine_.LoadErrors().front();
    engine_.RegisterCallBackFunc(FakeDataCallback, nullptr, nullptr);
    calc_ = engine_.NewCalc();
}

void EngineTest::TearDown() { engine_.DelCalc(calc_); }

// Neither index is checked: k must be below the number of lines and i below n.
std::optional<double> EngineTest::Result::At(int k, int i) const {
    float f = lines[static_cast<std::size_t>(k)][static_cast<std::size_t>(i)];
    if (calc::IsMissingFloat(f)) return std::nullopt;
    return static_cast<double>(f);
}

EngineTest::Result EngineTest::Run(int type, const char* name, const std::vector<CalcBarRecord>& bars,
                                   int period, const std::vector<float>* params) {
    Result r;
    int no = engine_.GetIndexNo(type, name);
    EXPECT_GE(no, 0) << name;
    // An unknown formula gives a result with rc -1 and no lines, so callers must not index into
    // it.
    if (no < 0) return r;
    const calc::tag_INDEXINFO* info = engine_.GetIndexInfo(type, no);
    // The bar count passes through a short, so a series may have at most 32767 bars.
    r.n = calc_->SetData("600000", 1, static_cast<short>(period), bars.data(), static_cast<short>(bars.size()), 0, 0);
    // Slots beyond the formula's line count stay null; that count must not exceed 50.
    std::vector<float*> lines(50, nullptr);
    const int count = info->lineCount;
    for (int k = 0; k < count; ++k) lines[static_cast<std::size_t>(k)] = calc_->AllocLine(static_cast<short>(r.n));
    r.rc = params ? calc_->Calculate(type, no, lines.data(), 50, params->data(), static_cast<int>(params->size()))
                  : calc_->Calculate(type, no, lines.data());
    for (int k = 0; k < count; ++k) {
        float* l = lines[static_cast<std::size_t>(k)];
        // Each line is copied whole, 6 * n + 1 floats, before it is freed: 601 for 100 bars, the
        // first 100 being series 0.
        r.lines.emplace_back(l, l + 6 * r.n + 1);
        calc_->FreeLine(l);
    }
    return r;
}

EngineTest::Result EngineTest::RunSource(int type, const std::string& source,
                                         const std::vector<CalcBarRecord>& bars, const std::string& paramLines) {
    const std::string name = "T" + std::to_string(++sourceCounter_);
    // The parameter lines must end with a newline, or "CODE" would join the last of them.
    std::string text = "FORMULA " + name + "\nTYPE " + std::to_string(type) + "\n" + paramLines + "CODE\n" +
                       source + "\nEND\n";
    std::string err;
    int no = engine_.AddFormulaText(text, nullptr, &err);
    EXPECT_GE(no, 0) << err;
    EXPECT_TRUE(engine_.GetCompileError(type, no).empty()) << engine_.GetCompileError(type, no);
    return Run(type, name.c_str(), bars);
}

// A letter other than these six yields zeros, not missing values.
OSeries Col(const std::vector<CalcBarRecord>& b, char field) {
    OSeries s;
    for (const CalcBarRecord& r : b) {
        float v = 0;
        switch (field) {
            case 'O': v = r.open; break;
            case 'H': v = r.high; break;
            case 'L': v = r.low; break;
            case 'C': v = r.close; break;
            case 'V': v = r.volume; break;
            case 'A': v = r.amount; break;
        }
        s.push_back(static_cast<double>(v));
    }
    return s;
}

void ExpectSeries(const std::vector<float>& line, int n, const OSeries& want, double tol, const std::string& what) {
    ASSERT_GE(static_cast<int>(line.size()), n);
    ASSERT_EQ(static_cast<int>(want.size()), n) << what;
    int bad = 0;
    for (int i = 0; i < n && bad < 5; ++i) {
        const float f = line[static_cast<std::size_t>(i)];
        const bool miss = calc::IsMissingFloat(f);
        if (!want[static_cast<std::size_t>(i)]) {
            if (!miss) {
                ADD_FAILURE() << what << " bar " << i << ": expected missing, got " << f;
                ++bad;
            }
            continue;
        }
        if (miss) {
            ADD_FAILURE() << what << " bar " << i << ": expected " << *want[static_cast<std::size_t>(i)] << ", got missing";
            ++bad;
            continue;
        }
        const double w = *want[static_cast<std::size_t>(i)];
        // The tolerance is relative above 1 and absolute below: with tol 0.001, a wanted 250
        // allows 0.25 and a wanted 0.2 allows 0.001.
        const double scale = std::max(1.0, std::fabs(w));
        if (std::fabs(static_cast<double>(f) - w) > tol * scale) {
            ADD_FAILURE() << what << " bar " << i << ": expected " << w << ", got " << f;
            ++bad;
        }
    }
}

}  // namespace calctest
