#include "kline/unit/kline_context.h"

#include <algorithm>
#include <cstring>

#include "core/user_options.h"
#include "platform/text.h"

KLineContext g_KLineContext;
BarRecord g_EmptyBar;

const SpecialChartInfo kSpecialChartTable[kSpecialCharts] = {
    {0, 6, "EQUVOL", "等量图"},   {1, 6, "EQUK", "等量Ｋ线"},   {2, 6, "CAN", "压缩图"},
    {3, 6, "OX", "圈叉图"},       {4, 6, "OXHL", "高低圈叉图"}, {5, 6, "TPO", "四度空间"},
    {6, 6, "TBL", "新三价线"},    {7, 6, "TOW", "宝塔线"},
};

int FindSpecialChart(const char* acronym) {
    if (!acronym) return -1;
    for (int i = 0; i < kSpecialCharts; ++i)
        if (plat::EqualsNoCase(kSpecialChartTable[i].acronym, acronym)) return i;
    return -1;
}

void FillEmptyBar() { std::memset(&g_EmptyBar, kEmptyBarByte, sizeof g_EmptyBar); }

bool IsEmptyBar(const BarRecord& bar) {
    BarRecord empty;
    std::memset(&empty, kEmptyBarByte, sizeof empty);
    return std::memcmp(&bar, &empty, sizeof bar) == 0;
}

void CopyIndicatorName(char (&out)[kIndicatorNameBytes], const char* name) {
    std::memset(out, 0, sizeof out);
    if (!name) return;
    // Cut on a character boundary: a name is GBK.
    const std::size_t n = plat::GbkPrefixLength(std::string_view(name, strnlen(name, kIndicatorNameBytes - 1)),
                                                kIndicatorNameBytes - 1);
    std::memcpy(out, name, n);
}

namespace {

void CopyOption(char (&out)[kIndicatorNameBytes], const std::string& utf8) {
    plat::CopyToGbkField(out, utf8);
}

void LoadKindRow(KLineKindRow& row, const ChartKindSettings& s) {
    row = KLineKindRow{};
    row.paneCount = static_cast<std::uint16_t>(std::clamp(s.zbWinNum, 1, kMaxChartPanes));
    CopyOption(row.mainIndicator, s.firstChartZb);
    for (int k = 0; k < kKindPaneNames; ++k) CopyOption(row.paneIndicators[k], s.favUseZb[k]);
    CopyOption(row.colorKLine, s.lastKLine);
    CopyOption(row.tradingSystem, s.lastExp);
}

}  // namespace

void ResetKLineContext() {
    g_KLineContext = KLineContext{};
    for (int k = 0; k < kKLineKinds; ++k)
        LoadKindRow(g_KLineContext.kinds[k], k < kChartKinds ? g_ChartKindSettings[k] : DefaultChartKindSettings(k));
    g_KLineContext.showMainIndicator = g_DrawMainZb ? 1 : 0;
    std::memcpy(g_KLineContext.paneHeights, g_KLineChartBlock.bytes, sizeof g_KLineContext.paneHeights);
    g_KLineContext.tabSel = g_FxtTabSel;
    FillEmptyBar();
}

KLineKindRow& KindRow(int kind) {
    if (kind < 0 || kind >= kKLineKinds) kind = 11;
    return g_KLineContext.kinds[kind];
}

void SetKindMainIndicator(int kind, const char* name) {
    if (kind < 0 || kind >= kKLineKinds) return;
    CopyIndicatorName(g_KLineContext.kinds[kind].mainIndicator, name);
    if (kind < kChartKinds) g_ChartKindSettings[kind].firstChartZb = plat::GbkFieldToUtf8(g_KLineContext.kinds[kind].mainIndicator);
}

void SetKindPaneIndicator(int kind, int pane, const char* name) {
    if (kind < 0 || kind >= kKLineKinds || pane < 1 || pane > kKindPaneNames) return;
    char (&field)[kIndicatorNameBytes] = g_KLineContext.kinds[kind].paneIndicators[pane - 1];
    CopyIndicatorName(field, name);
    if (kind < kChartKinds) g_ChartKindSettings[kind].favUseZb[pane - 1] = plat::GbkFieldToUtf8(field);
}

void SetShowMainIndicator(int on) {
    g_KLineContext.showMainIndicator = on ? 1 : 0;
    g_DrawMainZb = g_KLineContext.showMainIndicator;
}

void StorePaneHeights(const float (&table)[kPaneHeightEntries]) {
    std::memcpy(g_KLineContext.paneHeights, table, sizeof table);
    static_assert(sizeof g_KLineChartBlock.bytes == sizeof table);
    std::memcpy(g_KLineChartBlock.bytes, table, sizeof table);
}
