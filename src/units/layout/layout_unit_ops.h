#pragma once
// What the custom-layout view and its layout files read of the units and hand
// to them beyond the unit messages: a unit class that keeps layout settings
// derives from the matching interface below, and the view reaches it by a
// dynamic_cast. A unit that derives from none (the placeholders of classes not
// built yet) gets nothing, and the view keeps what its page file said
// (LayoutUnitKeys) so that saving the page writes it back unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/types.h"

// The number of bars the next K-line chart shows when it is created; -1 leaves
// the chart's own default. The layout reader sets it before building a K-line
// unit and puts it back to -1 right after.
extern int g_InitShowNum;

// The K-line chart's settings record: window count, period code, then the
// indicator of each window (window 1 is the main chart), GBK, NUL-terminated.
#pragma pack(push, 1)
struct ChartSettingsRecord {
    static constexpr int kMaxWindows = 10;
    static constexpr int kNameBytes = 32;
    std::int16_t windowCount;
    std::int16_t period;
    char indicators[kMaxWindows][kNameBytes];
    char reserved[kNameBytes];
};
#pragma pack(pop)
static_assert(sizeof(ChartSettingsRecord) == 356);
static_assert(offsetof(ChartSettingsRecord, period) == 2);
static_assert(offsetof(ChartSettingsRecord, indicators) == 4);

// ZST_UNIT.
class LayoutIntradayOps {
public:
    virtual ~LayoutIntradayOps() = default;
    // 0 both value axes, 1 no left, 2 no right, 3 none.
    virtual void SetYAxisMode(int mode) = 0;
};

// FXT_UNIT.
class LayoutKLineOps {
public:
    virtual ~LayoutKLineOps() = default;
    // 1 hides the right value axis; other values give the default.
    virtual void SetYAxisMode(int mode) = 0;
    // The chart ignores a record whose window count is not 1 .. 10.
    virtual void ApplyChartSettings(const ChartSettingsRecord& record) = 0;
    virtual ChartSettingsRecord ChartSettings() const = 0;
    // The initial bar count the chart was created with.
    virtual int InitialBarCount() const = 0;
};

// A list unit (grid, ranking, main-force monitor, radar): whether a click hits
// one of its rows; the view lets a clicked row drive the unit's group only then.
class LayoutListOps {
public:
    virtual ~LayoutListOps() = default;
    // (x, y) in the view's client coordinates.
    virtual bool HitsRow(int x, int y) const = 0;
};

struct GridListState;

// HQGRID_UNIT.
class LayoutGridOps : public LayoutListOps {
public:
    virtual void ResetScroll() = 0;
    // The settings a page gave the grid, applied at its first rectangle.
    virtual void ApplyListSettings(int rankingByChange, int listKind, int blockSelector) = 0;
    // Shows its own current list again.
    virtual void ShowCurrentList() = 0;
    virtual void RequestData() = 0;
    // Lays out its parts in the rectangle; an empty one hides them.
    virtual void LayoutParts(const plat::Rect& rect) = 0;
    // Rebuilds the category tabs for grid number (style - 800).
    virtual void RebuildTabs(int gridNumber) = 0;
    // The page's WhichGUI value (the grid may ignore it).
    virtual void OfferDisplayMode(int whichGui) = 0;
    virtual int ListKind() const = 0;
    virtual int BlockSelector() const = 0;

    // ---- What the custom-layout view asks of its grids ----
    bool HitsRow(int, int) const override { return false; }
    // The click is on the column of the H share linked to the row's A share.
    virtual bool OverLinkedColumn(int /*x*/, int /*y*/) const { return false; }
    // A grid fixed to its category takes no category or block commands.
    virtual bool FixedToCategory() const { return false; }
    // Decodes a list reply of the main (0) or the extended host (1).
    virtual void OnListReply(int /*extended*/) {}
    // The entry after (down) or before the instrument in its list, wrapping; an
    // instrument outside the list steps through the store. -1 when there is none.
    virtual int NextStock(int /*current*/, bool /*down*/) const { return -1; }
    virtual int StockList(std::uint16_t* /*out*/, int /*max*/) const { return 0; }
    virtual const GridListState* ListState() { return nullptr; }
    virtual int ListedCount() const { return 0; }
    // The grid's own key handlers.
    virtual void KeyDown(UINT /*vk*/) {}
    virtual void KeyUp(UINT /*vk*/) {}
    // Ranking by 涨幅 (ZAFMode).
    virtual int RankByChange() const { return 0; }
    virtual void SetRankByChange(int /*on*/) {}
    // Shows the selected instrument in its own screen with the list as browse list.
    virtual void OpenSelected() {}
};

// ZHSORT_UNIT. After its settings it gets this unit message (0, 0) to rebuild.
inline constexpr UINT kRankingRebuildMessage = 201;
class LayoutRankingOps {
public:
    using OptionBytes = std::array<std::uint8_t, 9>;
    virtual ~LayoutRankingOps() = default;
    virtual void SetBoardCode(int code) = 0;
    virtual void SetListKind(int kind) = 0;
    virtual void SetOptionBytes(const OptionBytes& bytes) = 0;
    // Board layout 0 .. 7.
    virtual void SetLayout(int layout) = 0;
    virtual int BoardCode() const = 0;
    virtual int ListKind() const = 0;
    virtual OptionBytes Options() const = 0;
};

// WEB_UNIT.
class LayoutWebOps {
public:
    virtual ~LayoutWebOps() = default;
    virtual void SetUrlTemplate(const std::string& url) = 0;
    virtual std::string UrlTemplate() const = 0;
};

// The type keys of a page file's step as read, kept for the unit built from it.
struct LayoutUnitKeys {
    int initShowNum = 0;                   // InitShowNum
    ChartSettingsRecord chart{};           // WndNum, FXPeriod - 1, Formula01 ..
    int sortNum = 2;                       // SortNum
    int sortListKind = 6;                  // GPType of a ranking unit
    std::string sortOptions;               // NewSortOpt as read
    std::string url;                       // Url as read
    bool urlRefused = false;               // the Url was not handed to the unit
    std::string pyName;                    // the script name handed to the unit
    int topic = 0;                         // the topic handed to the unit
};

// Board codes of the ranking unit's layouts 1 .. 7; any other code is layout 0,
// whose code is 2.
int RankingLayoutOfCode(int code);
int RankingCodeOfLayout(int layout);
