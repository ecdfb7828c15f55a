// Unit-type and style names of the layout files, and the command map of the
// unit-type menu.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/ext_code_tables.h"
#include "platform/text.h"
#include "units/base/unit_types.h"

namespace {

// Fills the display-set globals with a chosen number of sets, rebuilds the name maps or the
// command map from them, and checks lookups and map sizes. The maps are built from g_ExtGroups at
// the time of the call, so a test has to call Sets before InitUnitNameMaps or BuildUnitCommandMap.
// SetUp and TearDown both go back to zero sets because these globals outlive a test.
class UnitTypesTest : public ::testing::Test {
protected:
    void SetUp() override { Sets(0); }
    void TearDown() override { Sets(0); }
    // n display sets named "市场<i>".
    static void Sets(int n) {
        // Clearing the whole table keeps names of an earlier, larger call from surviving behind
        // the new count.
        std::memset(g_ExtGroups, 0, sizeof(g_ExtGroups));
        for (int i = 0; i < n && i < kExtMaxGroups; ++i)
            plat::CopyToGbkField(g_ExtGroups[i].name, "市场" + std::to_string(i));
        g_ExtGroupCount = n;
    }
};

TEST_F(UnitTypesTest, UnitAndStyleNames) {
    InitUnitNameMaps();
    const struct {
        const char* name;
        int type;
    } types[] = {{"ZST_UNIT", 0},       {"FXT_UNIT", 1},        {"HQGRID_UNIT", 8},    {"HISK_UNIT", 10},
                 {"KLIST_UNIT", 12},    {"ZHSORT_UNIT", 13},    {"RADAR_UNIT", 15},    {"GLHQ_UNIT", 22},
                 {"INFO_UNIT", 28},     {"TV_UNIT", 37},        {"OBPAGE_UNIT", 46},   {"GRCG_UNIT", 49},
                 {"EXTERN1_UNIT", 50},  {"EXTERN2_UNIT", 51},   {"EXTERN100_UNIT", 149}};
    for (const auto& t : types) {
        EXPECT_EQ(FindUnitTypeByName(t.name), t.type) << t.name;
        EXPECT_EQ(UnitTypeName(t.type), t.name);
    }
    // Types 0 to 49 less the nine unnamed ones below make 41; EXTERNn_UNIT is type 49 + n, for n
    // from 1 to 100.
    EXPECT_EQ(GetUnitNameMap().size(), 41u + 100u);
    EXPECT_EQ(FindUnitTypeByName("EXTERN101_UNIT"), -1);
    EXPECT_EQ(FindUnitTypeByName("zst_unit"), -1);  // compared by content
    for (int unnamed : {14, 21, 23, 27, 34, 35, 36, 41, 47}) EXPECT_EQ(UnitTypeName(unnamed), "") << unnamed;

    const struct {
        const char* name;
        int style;
    } styles[] = {{"ZST_BIG", 0},      {"ZST_SHDP", 53},        {"ZST_HS300", 55},    {"ZST_ZXG2", 61},
                  {"FXT_BIG", 100},    {"FXT_SHDP", 102},       {"FXT_HSI", 107},     {"FXT_ZXG2", 110},
                  {"TICK_SMALL", 301}, {"FJB_BIG", 400},        {"FSB_SMALL", 501},   {"MMP_SMALL", 701},
                  {"HQGRID_ALL", 800}, {"HQGRID_ZJHHY", 816},   {"HQGRID_CCG", 817},  {"HQGRID_SYSBK", 824}};
    for (const auto& s : styles) {
        EXPECT_EQ(FindUnitStyleByName(s.name), s.style) << s.name;
        EXPECT_EQ(UnitStyleName(s.style), s.name);
    }
    EXPECT_EQ(UnitStyleName(101), "");  // the small two-pane K-line has no name
    EXPECT_EQ(GetStyleNameMap().size(), 53u);
}

TEST_F(UnitTypesTest, GridStylesOfTheDisplaySets) {
    Sets(3);
    InitUnitNameMaps();
    // Set i gets style 832 + i, so the 64th set ends at 895.
    EXPECT_EQ(FindUnitStyleByName("HQGRID_市场0"), 832);
    EXPECT_EQ(FindUnitStyleByName("HQGRID_市场2"), 834);
    EXPECT_EQ(GetStyleNameMap().size(), 53u + 3u);

    // Every run clears both maps: fewer sets leave no stale names.
    Sets(1);
    InitUnitNameMaps();
    EXPECT_EQ(FindUnitStyleByName("HQGRID_市场0"), 832);
    EXPECT_EQ(FindUnitStyleByName("HQGRID_市场2"), -1);
    EXPECT_EQ(GetStyleNameMap().size(), 54u);
    EXPECT_EQ(GetUnitNameMap().size(), 141u);

    // At most 64 sets, each name cut to its 64-character buffer.
    Sets(kExtMaxGroups);
    const std::string longName(40, 'A');
    plat::CopyToGbkField(g_ExtGroups[5].name, "长名" + longName);  // 44 GBK bytes of a 32-byte field
    InitUnitNameMaps();
    EXPECT_EQ(GetStyleNameMap().size(), 53u + 64u);
    EXPECT_EQ(UnitStyleName(832 + 63), "HQGRID_市场63");
    const std::string five = UnitStyleName(837);
    // Compared as GBK because the cut is made in bytes: the field keeps 31 of the 44, four for 长名
    // and 27 of the A's, behind the seven bytes of the prefix.
    EXPECT_EQ(plat::Utf8ToGbk(five), plat::Utf8ToGbk("HQGRID_") + std::string(g_ExtGroups[5].name, 31));
    // The builder must stop at the table's 64 entries even when the count says 70, or it would
    // read past the array.
    g_ExtGroupCount = 70;  // more than the table holds
    InitUnitNameMaps();
    EXPECT_EQ(GetStyleNameMap().size(), 53u + 64u);
}

TEST_F(UnitTypesTest, CommandMap) {
    Sets(2);
    BuildUnitCommandMap();
    // A value is type * 1000 + style: 8824 is type 8 with style 824, 55 is type 0 with style 55
    // and 49000 is type 49 with style 0. Module commands run from 33530 for type 50 to 33629 for
    // type 149.
    const struct {
        UINT command;
        int value;
    } cases[] = {
        {33370, 8800},   {33387, 8824},   {33388, 8817},  {33438, 29300}, {33437, 29301}, {33436, 31301},
        {33404, 0},      {33407, 55},     {33413, 61},    {33414, 1100},  {33415, 1102},  {33423, 1110},
        {33425, 3300},   {33426, 3301},   {33433, 7701},  {33395, 13000}, {33424, 2000},  {33446, 9000},
        {33456, 22000},  {33521, 26000},  {33522, 28000}, {33523, 48000}, {33524, 49000}, {33529, 46000},
        {33460, 8832},   {33461, 8833},   {33530, 50000}, {33531, 51000}, {33629, 149000},
    };
    for (const auto& c : cases) EXPECT_EQ(FindUnitCommand(c.command), c.value) << c.command;
    EXPECT_EQ(FindUnitCommand(33462), -1);  // a third set does not exist
    EXPECT_EQ(FindUnitCommand(33630), -1);
    EXPECT_EQ(FindUnitCommand(33403), -1);
    EXPECT_EQ(GetUnitCommandMap().size(), 85u + 2u + 100u);
}

TEST_F(UnitTypesTest, ComponentCommandsStayWithSixtyFourSets) {
    Sets(kExtMaxGroups);
    BuildUnitCommandMap();
    // Set commands start at 33460, so set 61 would land on 33521, which already opens type 26. The
    // fixed commands win and just 61 sets, 0 to 60, get an entry: 85 + 61 + 100 = 246.
    EXPECT_EQ(FindUnitCommand(33460 + 60), 8832 + 60);
    // 33460 + 61 .. 63 are the commands of three components, not grid sets.
    EXPECT_EQ(FindUnitCommand(33521), 26000);
    EXPECT_EQ(FindUnitCommand(33522), 28000);
    EXPECT_EQ(FindUnitCommand(33523), 48000);
    EXPECT_EQ(GetUnitCommandMap().size(), 85u + 61u + 100u);
    // Rebuilding clears the map first.
    Sets(0);
    BuildUnitCommandMap();
    EXPECT_EQ(FindUnitCommand(33460), -1);
    EXPECT_EQ(GetUnitCommandMap().size(), 85u + 100u);
}

}  // namespace
