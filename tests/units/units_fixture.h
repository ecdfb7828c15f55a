#pragma once
// The small market of the unit tests (exchange instruments chosen for the unit
// flags, extended instruments of several markets), a recording host view that
// implements the custom-layout host, and the resets every test needs.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/store_fixture.h"
#include "platform/window.h"
#include "units/base/unit_base.h"
#include "units/base/unit_host.h"
#include "units/base/unit_messages.h"

namespace unittest {

// Running indexes of the test market.
namespace idx {
// Shenzhen
inline constexpr int kPingAn = 0, kNewListing = 1, kGapOpen = 2, kSmallGap = 3, kSzComponent = 4;
inline constexpr int kSzComposite = 5, kSzHs300 = 6, kSz100 = 7, kSme = 8, kGrowth = 9, kSzEtf = 10;
inline constexpr int kSzLof = 11;
// Shanghai
inline constexpr int kShHs300 = 12, kSh100 = 13, kBlockIndex = 14, kShComposite = 15, kPuFa = 16, kShEtf = 17;
inline constexpr int kClosedFund = 18, kBond = 19, kWarrant = 20;
// Extended
inline constexpr int kTencent = 10000, kIndexFuture = 10001, kHangSeng = 10002, kCopper = 10003;
inline constexpr int kOpenFund = 10004, kWealthHG = 10005, kNightMarket = 10006, kLateMarket = 10007;
}  // namespace idx

// Row `row` of the extended-market table: market id and short name.
void SetExtMarketRow(int row, int id, const char* shortName);

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    InstrumentRecord* Record(int runningIndex);
    // Sets the exchange quote slot's previous close and open.
    void SetQuote(int runningIndex, float prevClose, float open);
    // The extended quote's third-record date.
    void SetExtQuoteDate(int runningIndex, std::uint32_t date);

    storetest::StoreEnv env;
    StockDataManager* store = nullptr;
};

// A host view: a top-level window that records what units send it and answers
// what the layout factory asks.
class TestHost : public plat::Window, public LayoutUnitHost {
public:
    struct Sent {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    bool Open(int width = 640, int height = 480);

    plat::Window* UnitHostWindow() override { return this; }
    std::uint32_t ShownPageIndex() const override { return pageIndex; }
    UnitTable* HostUnitTable() override { return &table; }
    int FixedIndexStock(FixedIndex which) const override { return fixed[which]; }
    bool IsUnitLocked(const UnitBase* unit) const override;
    int KLinePeriodCode() const override { return periodCode; }
    int MainIndicatorCode() const override { return indicatorCode; }
    bool InLayoutSettingMode() const override { return settingMode; }

    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    // Records of one message number.
    std::vector<Sent> SentOf(UINT message) const;

    std::uint32_t pageIndex = 7;
    UnitTable table;
    std::array<int, kFixedIndexes> fixed{idx::kShComposite, idx::kSzComponent, idx::kSzHs300,
                                          idx::kSme, idx::kGrowth, idx::kHangSeng};
    std::vector<const UnitBase*> locked;
    int periodCode = -1;
    int indicatorCode = -1;
    bool settingMode = false;
    std::vector<Sent> sent;  // messages of the user range and WM_COMMAND
    std::vector<UnitGroupMessage> groupRecords;
    LRESULT groupAnswer = 0;
};

// A creation record for a unit of `type` in slot `unitNo` of the host.
UnitCreateInfo InfoFor(TestHost& host, int type, int unitNo = 0, int inLayoutView = 1);

}  // namespace unittest
