/*
 * Keeps the state shared by the K-line units in step with the user's options and the pane-height
 * file. Options are UTF-8 and the kind rows GBK, so loading converts one way and the setters
 * convert back after each write. Pane heights pass from file bytes through a validity test into
 * StorePaneHeights, which fills both the context and the options' byte block. ResetKLineContext
 * rebuilds everything from the options and that block, so these must be loaded before it runs.
 */
#include "kline/unit/kline_context.h"

#include <algorithm>
#include <cstring>

#include "core/user_options.h"
#include "core/globals.h"
#include "platform/paths.h"
#include "platform/text.h"

KLineContext g_KLineContext;
BarRecord g_EmptyBar;

// Each number equals the row's position, 0 to 7, so the index FindSpecialChart answers is also the
// drawing's number. Keep the two equal when adding a row.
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

// Compares with a template of its own instead of g_EmptyBar, so the answer does not depend on
// FillEmptyBar having run.
bool IsEmptyBar(const BarRecord& bar) {
    BarRecord empty;
    std::memset(&empty, kEmptyBarByte, sizeof empty);
    return std::memcmp(&bar, &empty, sizeof bar) == 0;
}

// The field is cleared before the name is read, so name must not point into out. Twelve one-byte
// characters followed by a two-byte one make 14 bytes; the cut falls back to 12 rather than keep
// half a character.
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
    // Clamped because the count comes from the options: 0 becomes 1 and 40 becomes 16.
    row.paneCount = static_cast<std::uint16_t>(std::clamp(s.zbWinNum, 1, kMaxChartPanes));
    CopyOption(row.mainIndicator, s.firstChartZb);
    for (int k = 0; k < kKindPaneNames; ++k) CopyOption(row.paneIndicators[k], s.favUseZb[k]);
    CopyOption(row.colorKLine, s.lastKLine);
    CopyOption(row.tradingSystem, s.lastExp);
}

}  // namespace

void ResetKLineContext() {
    // Assigning into the same object keeps the g_ references of the header valid. The pane heights
    // are zero from here until StorePaneHeights below.
    g_KLineContext = KLineContext{};
    for (int k = 0; k < kKLineKinds; ++k)
        LoadKindRow(g_KLineContext.kinds[k], k < kChartKinds ? g_ChartKindSettings[k] : DefaultChartKindSettings(k));
    g_KLineContext.showMainIndicator = g_DrawMainZb ? 1 : 0;
    // What the options loader read of "user_fx.dat" when the charts can lay it
    // out, else the default table (which the close then writes back).
    float stored[kPaneHeightEntries];
    std::memcpy(stored, g_KLineChartBlock.bytes, sizeof stored);
    if (!IsValidPaneHeightTable(stored)) DefaultPaneHeights(stored);
    StorePaneHeights(stored);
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

// Pane 1 is stored at index 0 and pane 11 at index 10; pane 0 has its own field, mainIndicator.
// The option is read back from the cut field, so both agree.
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
    // The parameter is a reference to an array, so sizeof gives the full 576 bytes and not the
    // size of a pointer.
    static_assert(sizeof g_KLineChartBlock.bytes == sizeof table);
    std::memcpy(g_KLineChartBlock.bytes, table, sizeof table);
}

void DefaultPaneHeights(float (&table)[kPaneHeightEntries]) {
    std::fill(std::begin(table), std::end(table), 0.0f);
    // For n = 3 the row starts at entry 3 and holds 3/5, 4/5 and 5/5, that is 0.6, 0.8 and 1. The
    // last value of each row is 1, so the panes fill the height.
    for (int n = 1; n <= kMaxChartPanes; ++n)
        for (int k = 1; k <= n; ++k)
            table[PaneHeightRow(n) + k - 1] = static_cast<float>(k + 2) / static_cast<float>(n + 2);
}

// Equal neighbours fail, since a pane between them would have no height. The 8 entries past row 16
// are not looked at.
bool IsValidPaneHeightTable(const float (&table)[kPaneHeightEntries]) {
    for (int n = 1; n <= kMaxChartPanes; ++n) {
        float previous = 0.0f;
        for (int k = 0; k < n; ++k) {
            const float v = table[PaneHeightRow(n) + k];
            // NaN fails both tests.
            if (!(v > previous) || !(v <= 1.0f)) return false;
            previous = v;
        }
    }
    return true;
}

bool DecodePaneHeightFile(const std::string& bytes, float (&table)[kPaneHeightEntries]) {
    static_assert(sizeof table == kPaneHeightFileBytes);
    if (bytes.size() == kPaneHeightFileBytes) {
        // Decoded into a local array first, so table is written only once the whole file has
        // passed.
        float read[kPaneHeightEntries];
        for (int i = 0; i < kPaneHeightEntries; ++i) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i;
            // Built from single bytes, so the result does not depend on the machine's byte order:
            // 00 00 80 3F gives 0x3F800000, which is 1.0. The top byte is widened first because
            // shifting it by 24 as an int could reach the sign bit.
            const std::uint32_t bits = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
            std::memcpy(&read[i], &bits, 4);
        }
        if (IsValidPaneHeightTable(read)) {
            std::memcpy(table, read, sizeof table);
            return true;
        }
    }
    DefaultPaneHeights(table);
    return false;
}

std::string EncodePaneHeightFile(const float (&table)[kPaneHeightEntries]) {
    std::string out(kPaneHeightFileBytes, '\0');
    for (int i = 0; i < kPaneHeightEntries; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &table[i], 4);
        for (int b = 0; b < 4; ++b) out[static_cast<std::size_t>(4 * i + b)] = static_cast<char>((bits >> (8 * b)) & 0xFF);
    }
    return out;
}

void LoadPaneHeightFile() {
    std::string bytes;
    plat::ReadWholeFile(plat::JoinPath(g_HomePath, kPaneHeightFileName), bytes);
    float table[kPaneHeightEntries];
    // The answer can be ignored, as table is filled either way, with the file's heights or the
    // default ones.
    DecodePaneHeightFile(bytes, table);
    StorePaneHeights(table);
}

bool SavePaneHeightFile() {
    return plat::WriteFileReplace(plat::JoinPath(g_HomePath, kPaneHeightFileName),
                                  EncodePaneHeightFile(g_PaneHeightTable));
}
