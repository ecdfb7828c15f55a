// The selection-signal table: how reply items are merged into records, and what
// the grid and the category lists read from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/store_fixture.h"
#include "formula/select_signal_table.h"

namespace {

// One reply item: 25 header bytes and `count` values (count is what the header says).
void Item(std::vector<std::uint8_t>& b, int market, const char* code, const char* set, std::vector<float> v,
          int count = -1) {
    b.push_back(static_cast<std::uint8_t>(market));
    b.insert(b.end(), code, code + 6);
    b.push_back(0x10);
    b.push_back(0x0E);  // 3600 s after 06:00
    b.push_back(0);
    char name[14] = {};
    std::strncpy(name, set, 13);
    b.insert(b.end(), name, name + 14);
    b.push_back(static_cast<std::uint8_t>(count < 0 ? static_cast<int>(v.size()) : count));
    for (float f : v) {
        std::uint8_t raw[4];
        std::memcpy(raw, &f, 4);
        b.insert(b.end(), raw, raw + 4);
    }
}

std::vector<float> Kinds(std::initializer_list<int> set, int n = 22) {
    std::vector<float> v(static_cast<std::size_t>(n), 0.0f);
    for (int k : set) v[static_cast<std::size_t>(k)] = 1.0f;
    return v;
}

class SignalTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.WriteTable(0, {{"000001", "甲"}, {"000002", "乙"}, {"000003", "丙"}, {"000004", "丁"}});
        env.WriteTable(1, {{"999999", "上证指数", 3000.0f, 100, 0}, {"600000", "戊"}});
        ASSERT_NE(env.Load(), nullptr);
        table.Reset();
    }
    int Index(int market, const char* code) { return env.store->GetIndexByCode(code, market); }
    storetest::StoreEnv env;
    SelectSignalTable table;
};

TEST_F(SignalTableTest, ItemsAreMergedByInstrumentAndSet) {
    std::vector<std::uint8_t> b;
    Item(b, 0, "000001", "VYN_ZLXG", Kinds({0}));
    Item(b, 0, "000001", "BHH_X", Kinds({0}, 1));
    // k 0 and k 50 carry no values: the next item starts right after the header.
    Item(b, 0, "000002", "VYN_ZLXG", {}, 0);
    Item(b, 0, "000003", "VYN_ZLXG", {}, 50);
    Item(b, 0, "000001", "VYN_ZLXG", Kinds({4}));  // replaces the first
    table.ParseReply(b.data(), static_cast<int>(b.size()));
    ASSERT_EQ(table.Count(), 4);
    const std::uint8_t* r = table.Record(0);
    EXPECT_EQ(r[225] | (r[226] << 8), Index(0, "000001"));
    EXPECT_EQ(table.GetSignalSlot(Index(0, "000001"), 0), -1) << "the newer item's values only";
    EXPECT_EQ(table.GetSignalSlot(Index(0, "000001"), 1), 4);
    EXPECT_EQ(table.GetLatestSignal(Index(0, "000002"), nullptr), -1) << "no values";
    EXPECT_EQ(table.Record(3)[24], 50) << "kept as received";
    // A cut item is not taken; an unknown set name stays its own record.
    std::vector<std::uint8_t> cut;
    Item(cut, 0, "000004", "VYN_ZLXG", Kinds({0}));
    table.ParseReply(cut.data(), static_cast<int>(cut.size()) - 1);
    EXPECT_EQ(table.Count(), 4);
}

TEST_F(SignalTableTest, TheLatestSignalLooksAtEightToThirteenFirstAndSkipsTheUnnamed) {
    struct Case {
        std::vector<int> set;
        int latest;
    } cases[] = {
        {{0, 20}, 20},   // 20 down to 0
        {{20, 9}, 9},    // 13..8 first
        {{13, 12}, 12},  // 13 has no name
        {{2, 3, 6}, -1}, // nameless only
        {{21}, -1},      // beyond the 21 kinds
        {{5, 1}, 5},
    };
    for (const Case& c : cases) {
        table.Reset();
        std::vector<std::uint8_t> b;
        std::vector<float> v(22, 0.0f);
        for (int k : c.set) v[static_cast<std::size_t>(k)] = 1.0f;
        Item(b, 0, "000001", "VYN_ZLXG", v);
        table.ParseReply(b.data(), static_cast<int>(b.size()));
        EXPECT_EQ(table.GetLatestSignal(Index(0, "000001"), nullptr), c.latest) << c.set.front();
    }
    EXPECT_EQ(SelectSignalTable::GetSignalName(8), "主力拉抬");
    EXPECT_EQ(SelectSignalTable::GetSignalName(20), "蓄势冲关");
    EXPECT_EQ(SelectSignalTable::GetSignalName(2), "");
    EXPECT_EQ(SelectSignalTable::GetSignalName(21), "");
}

TEST_F(SignalTableTest, CategoryListsFollowTheSwitchedConditionsAndTheMarketSignal) {
    std::vector<std::uint8_t> b;
    Item(b, 0, "000001", "VYN_ZLXG", Kinds({0, 10}));
    Item(b, 0, "000002", "VYN_ZLXG", Kinds({4, 16}));
    Item(b, 0, "000003", "VYN_ZLXG", Kinds({0, 4, 21}));
    Item(b, 0, "000004", "BHH_L", Kinds({0}, 1));
    table.ParseReply(b.data(), static_cast<int>(b.size()));
    std::uint16_t out[8];
    auto list = [&](int kind) {
        const int n = table.CollectByCategory(out, kind, 8);
        return std::vector<std::uint16_t>(out, out + n);
    };
    const auto i1 = static_cast<std::uint16_t>(Index(0, "000001")), i2 = static_cast<std::uint16_t>(Index(0, "000002")),
               i3 = static_cast<std::uint16_t>(Index(0, "000003")), i4 = static_cast<std::uint16_t>(Index(0, "000004"));
    EXPECT_EQ(list(0), (std::vector<std::uint16_t>{i2})) << "switch 5 alone: one of 15..20";
    table.conditions[5] = 0;
    EXPECT_TRUE(list(0).empty()) << "no condition switched on: nothing passes";
    table.conditions[1] = 1;
    EXPECT_EQ(list(0), (std::vector<std::uint16_t>{i3, i1})) << "newest record first";
    table.conditions[2] = 1;
    EXPECT_EQ(list(0), (std::vector<std::uint16_t>{i3})) << "every switched condition holds";
    table.conditions[1] = table.conditions[2] = 0;
    table.conditions[4] = 1;
    EXPECT_TRUE(list(0).empty()) << "condition 4 fails without a market signal";
    std::vector<std::uint8_t> m;
    Item(m, 1, "999999", "DPNX", {0, 1.0f, 0, 0, 0});
    table.ParseReply(m.data(), static_cast<int>(m.size()));
    EXPECT_EQ(table.GetMarketSignal(), 1);
    EXPECT_EQ(list(0), (std::vector<std::uint16_t>{i1})) << "market signal 1: value 10";
    EXPECT_EQ(list(1), (std::vector<std::uint16_t>{i3})) << "value 21";
    EXPECT_EQ(list(3), (std::vector<std::uint16_t>{i4})) << "BHH_L";
    EXPECT_TRUE(list(2).empty());
}

}  // namespace
