#pragma once
// The built-in quick commands (".501", "M5", "81" ...) that the keyboard spirit
// lists and the frame runs through its view switch, the main-chart styles and
// the region blocks. The rows' order is the search's ranking.
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct QuickCommandRow {
    char display[50];  // GBK: the code padded to 8 columns, then the name
    char code[8];
    std::uint32_t viewKind;
    std::uint32_t param;
};
#pragma pack(pop)

inline constexpr int kQuickCommandRows = 241;
// Hit codes count the empty closing row as well.
inline constexpr int kQuickCommandSlots = kQuickCommandRows + 1;

// The table: 241 rows and the empty closing row.
const std::vector<QuickCommandRow>& QuickCommands();
std::vector<QuickCommandRow>& MutableQuickCommands();
// The row of a code (exact case), -1 none.
int FindQuickCommand(const std::string& code);
// Rewrites the indicator rows .301 .. .322 from the formula engine (".3%02d    "
// name and description, "未知指标" when it lacks one), at most 39 characters.
void UpdateIndicatorQuickCommands();

struct ChartStyleRow {
    const char* code;
    const char* name;
};
inline constexpr int kChartStyleCount = 6;
extern const ChartStyleRow kChartStyles[kChartStyleCount];

struct RegionRow {
    const char* pinyin;
    const char* name;
};
inline constexpr int kRegionCount = 32;
extern const RegionRow kRegions[kRegionCount];

// The main chart's style: 0 K-line (solid with the flag), 1 美国线, 2 收盘线,
// 3 收盘站线, 4 宝塔线.
extern int g_MainChartStyle;
extern int g_MainChartSolid;
