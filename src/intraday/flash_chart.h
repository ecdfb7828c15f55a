#pragma once
// TICKZST_UNIT: the flash chart (闪电图), unit type 19. Every trade of the day
// is one point on the x axis, so busy minutes stretch and quiet ones shrink:
// price line, running average and one volume bar per trade, for today alone or
// with up to nine past trading days (最近%d日闪电图).
//
// Trades come in pages of 1000 counted back from the newest; each page lies
// before what is held. Quote changes add synthesized trades to today. Home, End
// and a dragged box zoom, the arrow keys move a cursor with a data box.
//
// flash_chart.cpp holds the object, the message table, keys, mouse and zoom;
// flash_chart_data.cpp the requests, replies, synthesized trades and the
// series; flash_chart_paint.cpp the layout, painting, axes, cursor and data box.
#include <cstdint>
#include <string>
#include <vector>

#include "comm/reply_fields.h"
#include "core/records.h"
#include "platform/bitmap.h"
#include "platform/dc.h"
#include "platform/types.h"
#include "units/base/unit_base.h"

#pragma pack(push, 1)
// One slot on the x axis.
struct FlashPoint {
    std::uint32_t flags;    // bit 0 grid-mark minute, bit 1 a time label under it
    std::int32_t date;      // YYYYMMDD of the slot's day
    std::int32_t minute;    // minute of day
    std::int32_t index;     // of the trade in its day's array; -1 an empty minute slot
    std::int32_t price;     // raw
    std::int32_t volume;
    std::uint16_t direction;
    std::int32_t average;   // raw running average of the day up to this trade
    std::int32_t openInterest;
};
#pragma pack(pop)
static_assert(sizeof(FlashPoint) == 34);

namespace flash {
inline constexpr int kPageTrades = 1000;
inline constexpr int kPastDays = 10;          // days 1 (oldest) .. 10 (newest past day)
inline constexpr int kShowAll = 9999999;      // the visible-count setting for all points
inline constexpr float kNoPrevClose = -1000000.0f;
inline constexpr int kMaxPages = 300;         // pages a day may take before it counts as complete
inline constexpr int kMaxMainStart = 65535;   // the main host's start field is 16 bits
inline constexpr std::uint32_t kVolumeCeiling = 2000000000u;
inline constexpr int kMaxTimeMarks = 5;
// Reply kinds.
inline constexpr int kKindFirstPage = 0;
inline constexpr int kKindTodayPage = 1;
inline constexpr int kKindPastPage = 2;
inline constexpr std::uint16_t kQuoteListTag = 41;
// Unit messages of its own.
inline constexpr UINT kDayCountChanged = 1153;
inline constexpr UINT kShowAllPoints = 1160;
inline constexpr UINT kActiveSet = 5089;
inline constexpr UINT kActiveGet = 5090;
// Commands.
inline constexpr UINT kCmdEnterAnalysis = 4330;  // 进入分析图
inline constexpr UINT kCmdSingleDay = 34503;     // 当日闪电图; 34504..34512 最近2日..最近10日
inline constexpr UINT kCmdTenDays = 34512;
inline constexpr int kMenuResource = 455;
inline constexpr int kMenuPosition = 27;
}  // namespace flash

// One past trading day.
struct FlashDay {
    int date = 0;
    std::vector<TickRecord> ticks;
    float prevClose = flash::kNoPrevClose;
    std::int32_t closingOpenInterest = 0;
    int complete = 0;
    int received = 0;  // trades the host sent (the next page's start)
    int pages = 0;
};

// A row of the data box: the label, then its value text in a colour.
struct FlashDataRow {
    std::string label;
    std::string value;
    COLORREF colour = 0;
};

class TICKZST_UNIT : public UnitBase {
public:
    explicit TICKZST_UNIT(const UnitCreateInfo& info);
    ~TICKZST_UNIT() override;

    int ProcessMsg(UINT message, UINT wParam, int lParam) override;

    // ---- Data (flash_chart_data.cpp) ----
    void LoadData(bool fromReply, bool request);
    void RequestNextPage();
    void ComputePastDates(int date);
    void BuildSeries();
    int NextMinute(int minute, int* next) const;
    void ComputeTimeMarks();
    int OnReply(int kind, int extended);
    void OnDayCountChanged();
    void OnQuoteChanged(int runningIndex);
    // Drops the whole state of the instrument (5084).
    void ResetData();

    // ---- Zoom and scroll (flash_chart.cpp) ----
    void ZoomIn();   // Home
    void ZoomOut();  // End
    void ShowAllPoints();

    // ---- Painting and cursor (flash_chart_paint.cpp) ----
    void ComputeLayout();
    int XOfIndex(int i) const;
    int IndexAtX(int x) const;
    int MinuteAtX(int x) const;
    int YOfPrice(double p) const;
    int YOfVolume(double v) const;
    int YOfOpenInterest(double v) const;
    void DrawFrame(plat::Dc* dc);
    void Paint(plat::Dc* dc);
    void DrawAxis(plat::Dc* dc, int dx, int dy, int which, int showTag, int value);
    void RedrawAxisStrip(int which, int showTag, int value);
    void ShowCursorAt(int x, int y);
    void HideCursor();
    void MoveCursor(int direction, int step);
    void DrawDataBox(int x);
    // The data box's rows for the visible point under x (empty when none is shown).
    std::vector<FlashDataRow> DataBoxRows(int x) const;
    // The x where the chart's kind ("闪电图" or "最近%d日闪电图") starts in the title row.
    int TitleKindX(plat::Dc* dc) const;

    // ---- State ----
    // Today.
    std::vector<TickRecord> today;
    int todayComplete = 0;
    int todayReceived = 0;
    int todayPages = 0;
    QuoteRecord quote{};
    ExtQuoteExtra quoteExtra{};
    // Past days 1..10 (index 0 unused).
    FlashDay days[flash::kPastDays + 1];
    int pendingDay = -1;  // -1 none, 0 today, 1..10 a past day
    int dataArrived = 0;
    int multiDay = 0;
    int includedDays = 0;
    int timeMarks[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The series.
    std::vector<FlashPoint> points;   // all points, `pointCount` used
    std::vector<FlashPoint> visible;  // the visible range, `visibleCount` used
    int pointCount = 0;
    int visibleCount = 0;
    int capacity = 0;
    int start = 0;
    int visibleSetting = flash::kShowAll;
    int followEnd = 1;
    int built = 0;
    // Layout and scale.
    int plotLeft = 52, plotTop = 20, plotRight = 52, plotBottom = 20;
    int priceBottom = 20, priceMiddle = 20;
    int priceGrid = 1, volumeGrid = 1;
    double pointWidth = 1.0;
    double centre = 0;
    double halfRange = 0;
    double maxVolume = 30;
    double oiMax = 0, oiMin = 0;
    // Cursor.
    int cursorOn = 0;
    int crosshairDrawn = 0;
    int cursorX = 0, cursorY = 0;
    int tagsShown = 0;
    int lastMouseX = -1, lastMouseY = -1;
    int mouseSeen = 0;
    // Drag box.
    int dragStartX = 0, dragStartY = 0, dragEndX = 0, dragEndY = 0;
    int dragging = 0;
    int boxDrawn = 0;
    int active = 0;
    // The last painted picture of the unit: the strips of the axes come back from it.
    plat::Bitmap picture;
    // Baseline of synthesized trades.
    double baseVolume = 0;
    std::uint32_t baseSecond = 0;
    float basePrice = 0;
    int synthesized = 0;

    bool IsFutures() const { return stockRecord && isExtended && stockRecord->kind == 3; }
    bool IsEmbedded() const { return inLayoutView != 0 || reserved != 0; }
    bool IsShowingMultiDay() const { return multiDay != 0 && includedDays > 0; }
    const char* OpenInterestTitle() const;
    // The day's tick array of a point (today or a past day), null when none.
    const std::vector<TickRecord>* DayTicks(int date) const;
    void Repaint();

private:
    void ShowZoomedWindow(long long s, int n, int anchor);
    int KeyDown(UINT key);
    int MouseMessage(UINT message, UINT wParam, int lParam);
    void ContextMenu(int x, int y);
    void EndDragBox();
    bool BeginRequest(int kind);
    void SendPage(int day, int first);
    void KeepBaseline();
    void AfterLoad();
    void XorCrosshair(int x, int y);
    void XorBox(int x1, int y1, int x2, int y2);
    void DrawTag(plat::Dc* dc, int which, int dx, int dy, int value);
    std::uint32_t QuoteOpenInterest() const;
    std::uint32_t QuoteSecondTotal() const;
    int TradeCount(int day) const;
};
