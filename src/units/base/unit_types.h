#pragma once
// Unit types (what a unit shows) and unit styles (a variant: a fixed index, a
// single- or multi-column form, a grid category), their names in layout files,
// and the command map of the 设置单元类型 menu. The numbers are shared by the
// composite views, the layout files, the menu and the units.
#include <map>
#include <string>

#include "platform/types.h"

namespace unit_types {
inline constexpr int kEmpty = -1;  // an empty unit of a layout
inline constexpr int kZst = 0, kFxt = 1, kHq = 2, kTick = 3, kFjb = 4, kFsb = 5, kCdp = 6, kMmp = 7;
inline constexpr int kHqGrid = 8, kCb = 9, kHisk = 10, kBigVol = 11, kKList = 12, kZhSort = 13;
inline constexpr int kRadar = 15, kLowHq = 16, kWeb = 17, kTickStat = 18, kTickZst = 19, kSeat = 20;
inline constexpr int kGlhq = 22, kF10 = 24, kRmReport = 25, kCwct = 26, kInfo = 28;
inline constexpr int kOrder = 29, kHq10 = 30, kTick2 = 31, kQueue = 32, kMiniHq = 33;
inline constexpr int kTv = 37, kWtfb = 38, kZlgjt = 39, kZlfxb = 40;
inline constexpr int kGpPjPage = 42, kHyPjPage = 43, kGpPage = 44, kHyPage = 45, kObPage = 46;
inline constexpr int kClientAr = 48, kGrcg = 49;
inline constexpr int kFirstPlugin = 50;  // EXTERN1_UNIT
inline constexpr int kPluginEnd = 149;   // EXTERN100_UNIT; plug-in units are built below it
inline constexpr int kCount = 50;        // types 0 .. 49
}  // namespace unit_types

namespace unit_styles {
inline constexpr int kZstBig = 0;
inline constexpr int kZstShdp = 53, kZstSzdp = 54, kZstHs300 = 55, kZstZxb = 56, kZstCyb = 57, kZstHsi = 58;
inline constexpr int kZstZxg0 = 59, kZstZxg1 = 60, kZstZxg2 = 61;
inline constexpr int kFxtBig = 100;
inline constexpr int kFxtShdp = 102, kFxtSzdp = 103, kFxtHs300 = 104, kFxtZxb = 105, kFxtCyb = 106, kFxtHsi = 107;
inline constexpr int kFxtZxg0 = 108, kFxtZxg1 = 109, kFxtZxg2 = 110;
inline constexpr int kTickBig = 300, kTickSmall = 301, kFjbBig = 400, kFjbSmall = 401;
inline constexpr int kFsbBig = 500, kFsbSmall = 501, kMmpBig = 700, kMmpSmall = 701;
inline constexpr int kGridBase = 800;     // 800 + category
inline constexpr int kGridLast = 824;     // HQGRID_SYSBK
inline constexpr int kGridExtBase = 832;  // 832 + extended-market display set
}  // namespace unit_styles

// What the custom-layout factory builds for a type.
enum class UnitBuild {
    None,        // a name without a unit class (10), or built by the composite view (12)
    Class,       // the unit class of the type (the constructor table)
    ModuleHost,  // a module-host unit with a built-in adapter (24, 25, 26, 28, 48, 49)
    Blank,       // TV_UNIT (37)
};

struct UnitTypeInfo {
    int type;
    const char* name;  // key of the unit-name map
    const char* role;  // entry of the 设置单元类型 menu (UTF-8)
    UnitBuild build;
};
// The named types 0 .. 49; null for a number without a name (14, 21, 23, 27, 34 .. 36, 41, 47)
// and for numbers outside 0 .. 49.
const UnitTypeInfo* FindUnitTypeInfo(int type);

// ---- Name maps (texts compared by content, ordered by the text) ----------------------
using UnitNameMap = std::map<std::string, int>;
// Clears and fills the unit-name map (the named types, then EXTERN1_UNIT ..
// EXTERN100_UNIT as 50 .. 149) and the style-name map (the styles, then
// "HQGRID_%s" = 832 + i for each extended-market display set i, at most 64).
// Every custom-layout view runs it before it reads a layout.
void InitUnitNameMaps();
const UnitNameMap& GetUnitNameMap();
const UnitNameMap& GetStyleNameMap();
// -1 when the map lacks the name.
int FindUnitTypeByName(const std::string& name);
int FindUnitStyleByName(const std::string& name);
// The name of a number found by walking the map; "" when none.
std::string UnitTypeName(int type);
std::string UnitStyleName(int style);

// ---- Command map of the 设置单元类型 menu: command id -> type x 1000 + style ------------
inline constexpr UINT kCmdUnitTypeExtGridBase = 33460;  // + display set (0 .. 60)
inline constexpr int kUnitMenuExtGridSets = 61;         // 33521 .. 33523 are other commands
inline constexpr UINT kCmdUnitTypePluginBase = 33530;   // + plug-in number (0 .. 99)
using UnitCommandMap = std::map<UINT, int>;
// Clears and fills the command map.
void BuildUnitCommandMap();
const UnitCommandMap& GetUnitCommandMap();
// type x 1000 + style of a command; -1 when the map lacks it.
int FindUnitCommand(UINT command);
