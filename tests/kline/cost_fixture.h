#pragma once
// The cost-distribution unit's world: a store with a few shares and an index of
// each exchange, a host view to paint on, the chart link filled by hand and the
// unit fed through 5114 and 5116 as the view relays them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bar_records.h"
#include "core/globals.h"
#include "core/store_fixture.h"
#include "kline/cost/cb_unit.h"
#include "platform/window.h"

namespace costtest {

inline constexpr int kW = 188, kH = 500;

class CostView : public plat::Window {
public:
    bool Open() { return CreateEx(0, "QOVA_CostTestView", "view", WS_POPUP, plat::Rect{0, 0, 400, 600}, nullptr); }
};

// A bar of one price range (low, high, volume); the close is the low unless given.
BarRecord Bar(std::uint32_t date, float low, float high, std::uint32_t volume, float close = -1);

// What the K-line unit publishes, as the tests set it.
struct Link {
    int bar = 0;
    int yHigh = 20, yLow = 380;
    double axisLow = 9.0, axisHigh = 9.36;
    int yCursor = 150;
    float cursorValue = 0;
    int yClose = -1;  // -1: from the close on the axis
};

class CostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // A unit of the view at (0, 0), kW x kH, showing the instrument.
    std::unique_ptr<CB_UNIT> MakeUnit(const char* code = "000001", int market = 0);
    // Fills the link for `bars` and sends 5114 (or 5116).
    void Publish(const std::vector<BarRecord>& bars, const Link& link, const char* code = "000001", int market = 0);
    void Feed(CB_UNIT& u, const std::vector<BarRecord>& bars, const Link& link, const char* code = "000001",
              int market = 0);
    void Move(CB_UNIT& u, const std::vector<BarRecord>& bars, const Link& link, const char* code = "000001",
              int market = 0);
    // The view's picture of the unit after a paint.
    plat::Bitmap Render(CB_UNIT& u);
    void Save(const plat::Bitmap& b, const std::string& name) const;
    int RunningIndex(const char* code, int market) const;

    storetest::StoreEnv env;
    CostView view;
    int savedSwitch_ = 1;
    COLORREF savedColours_[kColorTableSize] = {};
};

}  // namespace costtest
