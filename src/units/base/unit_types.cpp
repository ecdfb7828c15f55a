/*
 * Translates between the texts of layout files, the numbers of unit types and styles, and the
 * command ids of the menu. Constant tables supply the fixed entries; plug-in names and
 * extended-market grid categories are added at run time, into one function-local set of maps.
 * InitUnitNameMaps fills the two name maps and BuildUnitCommandMap the command map; until they
 * have run, lookups in the maps answer -1 or an empty text. A command packs its pair into one
 * number: 33426 gives 3 x 1000 + 301 = 3301.
 */
#include "units/base/unit_types.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "core/ext_code_tables.h"
#include "platform/text.h"

namespace {

using UB = UnitBuild;

// The number in a row counts, not its position: 15 follows 13 directly, so indexing the array by
// type would reach the wrong row. The names become map keys and must stay distinct.
constexpr UnitTypeInfo kTypes[] = {
    {0, "ZST_UNIT", "分时走势图", UB::Class},
    {1, "FXT_UNIT", "分析图", UB::Class},
    {2, "HQ_UNIT", "普通行情信息", UB::Class},
    {3, "TICK_UNIT", "分时成交明细", UB::Class},
    {4, "FJB_UNIT", "分价表", UB::Class},
    {5, "FSB_UNIT", "每分钟成交", UB::Class},
    {6, "CDP_UNIT", "相关数值", UB::Class},
    {7, "MMP_UNIT", "详细买卖盘", UB::Class},
    {8, "HQGRID_UNIT", "行情报价", UB::Class},
    {9, "CB_UNIT", "移动筹码分布", UB::Class},
    {10, "HISK_UNIT", "", UB::None},
    {11, "BIGVOL_UNIT", "主力监控精灵", UB::Class},
    {12, "KLIST_UNIT", "", UB::None},
    {13, "ZHSORT_UNIT", "综合排名", UB::Class},
    {15, "RADAR_UNIT", "市场雷达", UB::Class},
    {16, "LOWHQ_UNIT", "无盘口行情信息", UB::Class},
    {17, "WEB_UNIT", "通用浏览组件", UB::Class},
    {18, "TICKSTAT_UNIT", "龙虎看盘统计", UB::Class},
    {19, "TICKZST_UNIT", "闪电走势图", UB::Class},
    {20, "SEAT_UNIT", "港股经纪排位", UB::Class},
    {22, "GLHQ_UNIT", "关联报价", UB::Class},
    {24, "F10_UNIT", "基本资料", UB::ModuleHost},
    {25, "RMREPORT_UNIT", "热门板块分析", UB::ModuleHost},
    {26, "CWCT_UNIT", "财务分析组件", UB::ModuleHost},
    {28, "INFO_UNIT", "资讯专题组件", UB::ModuleHost},
    {29, "ORDER_UNIT", "逐笔委托明细", UB::Class},
    {30, "HQ10_UNIT", "十档买卖盘", UB::Class},
    {31, "TICK2_UNIT", "逐笔成交明细", UB::Class},
    {32, "QUEUE_UNIT", "买一卖一队列", UB::Class},
    {33, "MINIHQ_UNIT", "大字简式行情", UB::Class},
    {37, "TV_UNIT", "", UB::Blank},
    {38, "WTFB_UNIT", "委托分布图", UB::Class},
    {39, "ZLGJT_UNIT", "主力轨迹图", UB::Class},
    {40, "ZLFXB_UNIT", "主力风向标", UB::Class},
    {42, "GP_PJPAGE_UNIT", "个股机构攻略", UB::Class},
    {43, "HY_PJPAGE_UNIT", "行业机构攻略", UB::Class},
    {44, "GPPAGE_UNIT", "综合资讯", UB::Class},
    {45, "HYPAGE_UNIT", "行业资讯", UB::Class},
    {46, "OBPAGE_UNIT", "观察员资讯", UB::Class},
    {48, "CLIENTAR_UNIT", "客户分析组件", UB::ModuleHost},
    {49, "GRCG_UNIT", "持仓分析组件", UB::ModuleHost},
};

// The numbers in kStyles are distinct, so the walk back from a number to its text has one answer
// among the fixed styles.
struct StyleName {
    const char* name;
    int style;
};
constexpr StyleName kStyles[] = {
    {"ZST_BIG", 0},        {"ZST_SHDP", 53},      {"ZST_SZDP", 54},     {"ZST_HS300", 55},    {"ZST_ZXB", 56},
    {"ZST_CYB", 57},       {"ZST_HSI", 58},       {"ZST_ZXG0", 59},     {"ZST_ZXG1", 60},     {"ZST_ZXG2", 61},
    {"FXT_BIG", 100},      {"FXT_SHDP", 102},     {"FXT_SZDP", 103},    {"FXT_HS300", 104},   {"FXT_ZXB", 105},
    {"FXT_CYB", 106},      {"FXT_HSI", 107},      {"FXT_ZXG0", 108},    {"FXT_ZXG1", 109},    {"FXT_ZXG2", 110},
    {"TICK_BIG", 300},     {"TICK_SMALL", 301},   {"FJB_BIG", 400},     {"FJB_SMALL", 401},   {"FSB_BIG", 500},
    {"FSB_SMALL", 501},    {"MMP_BIG", 700},      {"MMP_SMALL", 701},   {"HQGRID_ALL", 800},  {"HQGRID_AG", 801},
    {"HQGRID_BG", 802},    {"HQGRID_QZ", 803},    {"HQGRID_ZQ", 804},   {"HQGRID_JJ", 805},   {"HQGRID_SB", 806},
    {"HQGRID_SPEC", 807},  {"HQGRID_ZX", 808},    {"HQGRID_DY", 809},   {"HQGRID_HY", 810},   {"HQGRID_GN", 811},
    {"HQGRID_FG", 812},    {"HQGRID_ZS", 813},    {"HQGRID_ZH", 814},   {"HQGRID_ZD", 815},   {"HQGRID_ZJHHY", 816},
    {"HQGRID_CCG", 817},   {"HQGRID_SHAG", 818},  {"HQGRID_SZAG", 819}, {"HQGRID_ZXB", 820},  {"HQGRID_CYB", 821},
    {"HQGRID_AJH", 822},   {"HQGRID_HKRELATE", 823}, {"HQGRID_SYSBK", 824},
};

// Commands of the 设置单元类型 menu with their type and style.
struct UnitCommand {
    UINT command;
    int type;
    // Must stay below 1000, or it would spill into the type when the two are packed.
    int style;
};
// Ids and styles do not run in step: 33386 is style 816, 33387 is 824 and 33388 is 817. A style
// therefore cannot be computed from its command id.
constexpr UnitCommand kCommands[] = {
    // Intraday and K-line charts of the current instrument, the fixed indexes and 自选股.
    {33404, 0, 0},     {33405, 0, 53},    {33406, 0, 54},    {33407, 0, 55},    {33408, 0, 56},
    {33409, 0, 57},    {33410, 0, 58},    {33411, 0, 59},    {33412, 0, 60},    {33413, 0, 61},
    {33414, 1, 100},   {33415, 1, 102},   {33416, 1, 103},   {33417, 1, 104},   {33418, 1, 105},
    {33419, 1, 106},   {33420, 1, 107},   {33421, 1, 108},   {33422, 1, 109},   {33423, 1, 110},
    // Lists and tables in their multi- and single-column forms.
    {33425, 3, 300},   {33426, 3, 301},   {33438, 29, 300},  {33437, 29, 301},  {33436, 31, 301},
    {33427, 4, 400},   {33428, 4, 401},   {33430, 5, 500},   {33431, 5, 501},   {33432, 7, 700},
    {33433, 7, 701},
    // Quote-grid categories.
    {33370, 8, 800},   {33371, 8, 801},   {33372, 8, 802},   {33373, 8, 803},   {33374, 8, 804},
    {33375, 8, 805},   {33376, 8, 806},   {33377, 8, 807},   {33378, 8, 808},   {33379, 8, 809},
    {33380, 8, 810},   {33381, 8, 811},   {33382, 8, 812},   {33383, 8, 813},   {33384, 8, 814},
    {33385, 8, 815},   {33386, 8, 816},   {33388, 8, 817},   {33389, 8, 818},   {33390, 8, 819},
    {33391, 8, 820},   {33392, 8, 821},   {33393, 8, 822},   {33394, 8, 823},   {33387, 8, 824},
    // Types without a style.
    {33395, 13, 0},    {33424, 2, 0},     {33429, 6, 0},     {33434, 30, 0},    {33435, 32, 0},
    {33439, 18, 0},    {33440, 38, 0},    {33441, 16, 0},    {33442, 33, 0},    {33446, 9, 0},
    {33447, 11, 0},    {33448, 15, 0},    {33449, 17, 0},    {33450, 20, 0},    {33451, 19, 0},
    {33452, 24, 0},    {33453, 25, 0},    {33454, 39, 0},    {33455, 40, 0},    {33456, 22, 0},
    {33521, 26, 0},    {33522, 28, 0},    {33523, 48, 0},    {33524, 49, 0},    {33525, 42, 0},
    {33526, 43, 0},    {33527, 44, 0},    {33528, 45, 0},    {33529, 46, 0},
};

// Bounds both the gridNames array and the reads of g_ExtGroups.
constexpr int kMaxDisplaySets = 64;
constexpr std::size_t kGridNameBytes = 63;    // buffers of 64 characters
constexpr std::size_t kPluginNameBytes = 40;  // texts of 41 characters

struct NameMaps {
    UnitNameMap units;
    UnitNameMap styles;
    // The texts the maps name, living as long as the maps.
    std::array<std::string, unit_types::kPluginEnd - unit_types::kFirstPlugin + 1> pluginNames;
    std::array<std::string, kMaxDisplaySets> gridNames;
    UnitCommandMap commands;
};

// Created on first use and kept to the end of the program, so references from the getters stay
// valid, but a refill changes the contents behind them.
NameMaps& Maps() {
    static NameMaps maps;
    return maps;
}

// For types, the -1 of an unknown name equals unit_types::kEmpty, so the number alone does not
// tell the two apart.
int Find(const UnitNameMap& map, const std::string& name) {
    const auto it = map.find(name);
    return it == map.end() ? -1 : it->second;
}

// The walk follows text order: if two names share a number, the one that sorts first is answered.
std::string NameOf(const UnitNameMap& map, int number) {
    for (const auto& [name, value] : map)
        if (value == number)
            return name;
    return {};
}

// Brings the core's count into 0 .. 64 so that the loops stay inside gridNames; 70 counts as 64
// and a negative count as 0.
int DisplaySetCount() { return std::clamp(g_ExtGroupCount, 0, kMaxDisplaySets); }

}  // namespace

// Reads the constant table, so it works before the maps are filled. Plug-in types, from 50 up,
// have no row and give null.
const UnitTypeInfo* FindUnitTypeInfo(int type) {
    for (const UnitTypeInfo& t : kTypes)
        if (t.type == type)
            return &t;
    return nullptr;
}

// May be run again: both maps are emptied first, so display sets that no longer exist leave no
// names behind.
void InitUnitNameMaps() {
    NameMaps& m = Maps();
    m.units.clear();
    for (const UnitTypeInfo& t : kTypes)
        m.units[t.name] = t.type;
    // i starts at 1 as in the names: EXTERN1_UNIT sits at index 0 and gets 50 - 1 + 1 = 50,
    // EXTERN100_UNIT sits at index 99 and gets 149.
    for (int i = 1; i <= static_cast<int>(m.pluginNames.size()); ++i) {
        char text[kPluginNameBytes + 1];
        std::snprintf(text, sizeof(text), "EXTERN%d_UNIT", i);
        m.pluginNames[i - 1] = text;
        m.units[m.pluginNames[i - 1]] = unit_types::kFirstPlugin - 1 + i;
    }

    m.styles.clear();
    for (const StyleName& s : kStyles)
        m.styles[s.name] = s.style;
    for (std::string& n : m.gridNames)
        n.clear();
    for (int i = 0; i < DisplaySetCount(); ++i) {
        const std::string set = plat::GbkFieldToUtf8(g_ExtGroups[i].name);
        // The limit covers the prefix too: HQGRID_ takes 7 of the 63 bytes and leaves 56 for the
        // set's own name.
        m.gridNames[i] = plat::Utf8CutToGbkBytes("HQGRID_" + set, kGridNameBytes);
        // Set 2 becomes style 834. Sets whose names are equal after the cut share one key, and the
        // later set's number stays.
        m.styles[m.gridNames[i]] = unit_styles::kGridExtBase + i;
    }
}

const UnitNameMap& GetUnitNameMap() { return Maps().units; }
const UnitNameMap& GetStyleNameMap() { return Maps().styles; }
int FindUnitTypeByName(const std::string& name) { return Find(Maps().units, name); }
int FindUnitStyleByName(const std::string& name) { return Find(Maps().styles, name); }
std::string UnitTypeName(int type) { return NameOf(Maps().units, type); }
std::string UnitStyleName(int style) { return NameOf(Maps().styles, style); }

void BuildUnitCommandMap() {
    UnitCommandMap& c = Maps().commands;
    c.clear();
    for (const UnitCommand& u : kCommands)
        c[u.command] = u.type * 1000 + u.style;
    // Only 61 grid sets fit below 33521, where the component commands start.
    const int sets = std::min(DisplaySetCount(), kUnitMenuExtGridSets);
    // Set 3 is command 33463 and packs to 8 x 1000 + 832 + 3 = 8835.
    for (int i = 0; i < sets; ++i)
        c[kCmdUnitTypeExtGridBase + i] = unit_types::kHqGrid * 1000 + unit_styles::kGridExtBase + i;
    // Plug-in commands carry style 0: 33530 gives 50000 and 33629 gives 149000.
    for (int k = 0; k < 100; ++k)
        c[kCmdUnitTypePluginBase + k] = (unit_types::kFirstPlugin + k) * 1000;
}

const UnitCommandMap& GetUnitCommandMap() { return Maps().commands; }

// Test the answer against -1, not against zero: command 33404 packs type 0 and style 0 into a
// valid 0.
int FindUnitCommand(UINT command) {
    const auto it = Maps().commands.find(command);
    return it == Maps().commands.end() ? -1 : it->second;
}
