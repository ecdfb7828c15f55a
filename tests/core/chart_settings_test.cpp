// The intraday half of "overlap.dat": what is taken from it and what is
// written back, byte by byte, against hand-made halves.
#include "core/chart_settings.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using Half = std::array<std::uint8_t, kOverlayHalfSize>;

class ChartSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetChartSettings(); }
    void TearDown() override { ResetChartSettings(); }
    static void Put16(Half& h, int at, int v) {
        h[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(v & 0xFF);
        h[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    }
    static int Get16(const Half& h, int at) {
        return static_cast<std::int16_t>(h[static_cast<std::size_t>(at)] | (h[static_cast<std::size_t>(at + 1)] << 8));
    }
    static void PutCode(Half& h, int entry, const char* seven) {
        std::memcpy(h.data() + 11 + 7 * entry, seven, 7);
    }
    static std::string Code(int i) { return std::string(g_ZstOverlays.codes[i]); }
};

TEST_F(ChartSettingsTest, LoadTakesTheManualList) {
    Half h;
    h.fill(0xAB);
    h[0] = 1;          // on flag
    Put16(h, 1, 5);    // mode
    Put16(h, 3, 2);    // count
    Put16(h, 5, 1);
    Put16(h, 7, 0);
    Put16(h, 9, 47);
    PutCode(h, 0, "600000\0");
    PutCode(h, 1, "000001\0");
    PutCode(h, 2, "1234567");  // no terminator in the file
    LoadZstOverlays(h.data());
    EXPECT_EQ(g_ZstOverlays.count, 2);
    EXPECT_EQ(g_ZstOverlays.markets[0], 1);
    EXPECT_EQ(g_ZstOverlays.markets[1], 0);
    EXPECT_EQ(g_ZstOverlays.markets[2], 47);  // other markets keep their codes
    EXPECT_EQ(Code(0), "600000");
    EXPECT_EQ(Code(1), "000001");
    EXPECT_EQ(Code(2), "123456");
    // What the file does not hold starts empty.
    EXPECT_EQ(g_ZstAutoOverlay, 0);
    EXPECT_EQ(g_ZstOverlays.historyOverlay, 0);
    EXPECT_EQ(g_ZstOverlays.pairFlag, 0);
    EXPECT_EQ(g_ZstOverlays.pairCode[0], '\0');

    for (const auto& [stored, taken] : {std::pair{5, 3}, std::pair{3, 3}, std::pair{0, 0}, std::pair{-2, 0},
                                         std::pair{-32768, 0}, std::pair{32767, 3}}) {
        Put16(h, 3, stored);
        LoadZstOverlays(h.data());
        EXPECT_EQ(g_ZstOverlays.count, taken) << stored;
    }
    LoadZstOverlays(nullptr);  // nothing to read: nothing changes
    EXPECT_EQ(g_ZstOverlays.count, 3);
}

TEST_F(ChartSettingsTest, SaveWritesItsFieldsAndKeepsTheRest) {
    g_ZstOverlays.count = 2;
    g_ZstOverlays.markets[0] = 1;
    g_ZstOverlays.markets[1] = 0;
    std::strcpy(g_ZstOverlays.codes[0], "999999");
    std::strcpy(g_ZstOverlays.codes[1], "399001");
    g_ZstAutoOverlay = kOverlayMarketIndex | kOverlayIndustryIndex;
    g_ZstOverlays.historyOverlay = 1;
    g_ZstOverlays.pairFlag = 1;
    std::strcpy(g_ZstOverlays.pairCode, "IF1206");
    Half h;
    h.fill(0xCD);
    SaveZstOverlays(h.data());
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(Get16(h, 1), 0);
    EXPECT_EQ(Get16(h, 3), 2);
    EXPECT_EQ(Get16(h, 5), 1);
    EXPECT_EQ(Get16(h, 7), 0);
    EXPECT_EQ(Get16(h, 9), 0);
    EXPECT_EQ(std::memcmp(h.data() + 11, "999999\0", 7), 0);
    EXPECT_EQ(std::memcmp(h.data() + 18, "399001\0", 7), 0);
    EXPECT_EQ(std::memcmp(h.data() + 25, "\0\0\0\0\0\0\0", 7), 0);
    // Bytes 32..448 belong to nobody here; the unsaved fields went nowhere.
    for (std::size_t i = 32; i < h.size(); ++i) ASSERT_EQ(h[i], 0xCD) << i;

    // Saved and loaded again, the manual list is the same.
    ResetChartSettings();
    LoadZstOverlays(h.data());
    EXPECT_EQ(g_ZstOverlays.count, 2);
    EXPECT_EQ(Code(0), "999999");
    EXPECT_EQ(Code(1), "399001");
    EXPECT_EQ(g_ZstAutoOverlay, 0);
}

TEST_F(ChartSettingsTest, ClearingRemovesEveryOverlay) {
    g_ZstAutoOverlay = kOverlayWarrantUnderlying;
    g_ZstOverlays.count = 1;
    std::strcpy(g_ZstOverlays.codes[0], "600000");
    g_ZstOverlays.pairFlag = 1;
    ClearZstOverlays();
    EXPECT_EQ(g_ZstAutoOverlay, 0);
    EXPECT_EQ(g_ZstOverlays.count, 0);
    EXPECT_EQ(g_ZstOverlays.codes[0][0], '\0');
    EXPECT_EQ(g_ZstOverlays.pairFlag, 0);
    // The other names of the shared switches are the same variables.
    g_MultiDayCount = 4;
    EXPECT_EQ(g_MultiDayPast, 4);
    g_ZstFlipAxis = 1;
    EXPECT_EQ(g_ZstAxisFlip, 1);
}

}  // namespace
