#pragma once
// The K-line unit's world: a synthetic market's code tables in a store, the
// simulated host over loopback (logged in, 400 trading days of bars), the
// formula engine on the shipped formula files, the virtual clock, a recording
// host view that answers UM_ALLOC_REQUEST_ID and hands replies (4045) to the
// unit their tag names, and the main frame of the communication tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "comm/comm_fixture.h"
#include "comm/login_session.h"
#include "core/data_fixture.h"
#include "hostsim/synthetic_market.h"
#include "kline/unit/fxt_unit.h"
#include "platform/window.h"

namespace klinetest {

// A host view: records UM_UNIT_NOTIFY and the request-id requests; routes replies.
class TestView : public plat::Window {
public:
    struct Notice {
        WPARAM code;
        LPARAM unit;
    };
    bool Open();
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    // Hands a reply of `tag` to the unit its high byte names (unit number + 1).
    void Route(int tag, int connection);
    void Attach(UnitBase* unit) { units[unit->unitNo] = unit; }
    void Detach(UnitBase* unit) { units.erase(unit->unitNo); }

    std::map<int, UnitBase*> units;
    std::vector<Notice> notices;
    int idRequests = 0;
    std::uint16_t counter = 0;
};

// What a bar request (1321) asked for.
struct BarAsk {
    int period = 0, multiplier = 0, offset = 0, count = 0;
    std::uint16_t tag = 0;
};

// One bar of a scripted 1321 reply (prices in thousandths as the host sends them).
struct ScriptBar {
    std::uint32_t date;
    std::int64_t open, high, low, close;
    std::uint32_t volume;
    float amount;
};
// The body of a 1321 reply announcing `announced` bars and carrying `bars`.
std::vector<std::uint8_t> BarReplyBody(const std::vector<ScriptBar>& bars, int announced);

class KLineTest : public commtest::CommTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A unit of the host view (not yet shown); style 100 unless told.
    std::unique_ptr<FXT_UNIT> MakeUnit(int style = 100, int inLayoutView = 0, int unitNo = 0);
    // Instrument and rectangle (5084, 5): the chart width x height, the strip below it.
    void Show(FXT_UNIT& unit, int runningIndex, int width = 800, int height = 582);
    // 5086 and the first reply; false when no bars arrived.
    bool LoadFirst(FXT_UNIT& unit);
    // Waits until the unit has no request pending.
    bool WaitIdle(FXT_UNIT& unit);
    // The bar requests the host received, in order.
    std::vector<BarAsk> BarAsks() const;
    // Running index of an exchange instrument of the market.
    int IndexOf(const char* code, int market) const;
    // The first ordinary share (not an index) of an exchange.
    const hostsim::SynthInstrument& Share(int market) const;

    std::shared_ptr<hostsim::SyntheticMarket> market;
    std::unique_ptr<datatest::DataEnv> data;
    // The first ordinary share of Shenzhen, also the active view's instrument
    // (activeStock) unless a test chooses another.
    int share = -1;
    InstrumentRecord* record = nullptr;
    int activeStock = -1;
    RequestBuffer rb;
    TestView view;
    // The next 1321 request is answered with this body instead of the host's own.
    void ScriptBars(std::vector<std::uint8_t> body);
    // Called before the store loads (files the store reads at load).
    virtual void PrepareFiles() {}
    // A unit with bars set by hand: shown, capacity for them and 600 more, bars
    // as loaded and as shown, engine records, laid out; hasData set.
    void FillBars(FXT_UNIT& unit, const std::vector<BarRecord>& bars);

    std::vector<std::vector<std::uint8_t>> scriptedBars;
    static constexpr int kTradingDate = 20260318;  // a Wednesday
};

// The engine's lines of a formula over bars, computed on a calculation object of
// its own (CalculateEx over ConvertToCalcData's records).
std::vector<std::vector<float>> EngineLines(const char* acronym, const InstrumentRecord* r, int period,
                                            const BarRecord* bars, int count);

}  // namespace klinetest
