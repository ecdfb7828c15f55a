#pragma once
// 历史分时: one past trading day of an instrument, opened from a day bar of the
// K-line chart. That day's intraday chart fills the left; the side column on the
// right shows the day's trades (分笔), minutes (分钟) or values (数值), chosen on
// a tab strip below it. PageUp / PageDown step through the trading days of the
// K-line chart that opened it; the border between the two can be dragged; the
// dialog exports its picture or the trade list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "controls/switch_bar.h"
#include "core/records.h"
#include "platform/command.h"
#include "platform/dialog.h"
#include "units/base/unit_base.h"

namespace histday {
inline constexpr int kDialogId = 502;
inline constexpr int kIconId = 381;
inline constexpr UINT kTabBarId = 194;
inline constexpr UINT kCmdTrades = 33286, kCmdMinutes = 33287, kCmdValues = 33288;  // 分笔 分钟 数值
inline constexpr int kTabs = 3;
inline constexpr int kStripHeight = 18;
inline constexpr int kSplitZone = 5;
inline constexpr int kMinSide = 178, kMaxSide = 320;
inline constexpr int kRequestKind = 12;
inline constexpr int kViewValue = 0x10000;
// Unit types and styles of the slots.
inline constexpr int kPanelType = 10;  // the history-day panel
inline constexpr int kTradeStyle = 301, kMinuteStyle = 501, kPanelStyle = 0;
// Commands of the dialog.
inline constexpr UINT kCmdRangeStat = 33256, kCmdRangeStatAll = 922;
inline constexpr UINT kCmdStepPaneKind = 33187, kCmdFlipAxis = 33185;
inline constexpr UINT kCmdSyncIndex = 33232, kCmdExport = 33233;
inline constexpr UINT kCmdLowerItemFirst = 35401, kCmdLowerItemLast = 35450;
inline constexpr UINT kCmdChooseMain = 35398, kCmdDeleteMain = 35399, kCmdChooseLower = 35400;
// Unit messages: the trade list follows the chart's minute; the K-line view steps a day.
inline constexpr UINT kUnitFollowMinute = 5104;
inline constexpr UINT kViewStepDay = 5097;
}  // namespace histday

// What the dialog asks of others; ResetHistoryDayHooks puts the defaults back.
struct HistoryDayHooks {
    // Builds the history-day panel (数值) until the quote panels bring one;
    // default: a recording placeholder of type 10.
    std::function<UnitBase*(const UnitCreateInfo& info)> createPanel;
    // The dialog opened (its window) or closed (null): the main frame routes the
    // replies of its request-id kind there. Registered by the application;
    // default: nothing.
    std::function<void(plat::Window* dialog)> shown;
};
HistoryDayHooks& GetHistoryDayHooks();
void ResetHistoryDayHooks();

// Remembered from one dialog to the next: the side tab (0 分笔, 1 分钟, 2 数值) and the chart's style.
extern int g_HistoryDayTab;
extern int g_HistoryDayStyle;

// Also a command target: the chart's menus ask it for the checks of its entries.
class HistoryDayDlg : public plat::Dialog, public plat::CommandTarget {
public:
    explicit HistoryDayDlg(plat::Window* parent = nullptr);
    ~HistoryDayDlg() override;

    // The open dialog, null when none.
    static HistoryDayDlg* OpenWindow();

    // Set before DoModal.
    std::int16_t stockIndex = -1;
    std::int32_t date = 0;
    plat::Window* klineView = nullptr;

    // ---- State (read by tests) ----
    InstrumentRecord record{};
    bool hasRecord = false;
    std::unique_ptr<QOVA_SwitchEx> tabBar;
    plat::Rect client;
    UnitTable units;
    std::uint16_t unitTypes[2] = {};
    std::uint16_t unitStyles[2] = {};
    std::uint8_t unitFlags[2] = {};
    plat::Rect unitRects[2];
    std::int16_t currentTab = 0;
    bool dragging = false;
    int dragX = -1;  // of the drawn splitter line; -1 none
    std::uint16_t requestId = 0;
    std::uint16_t requestCounter = 0;

    UnitBase* Unit(int slot) const { return slot >= 0 && slot < 2 ? units.units[slot] : nullptr; }
    // The side column's width: the option, kept within 178..320.
    static int SideWidth();
    // The x of the border between the chart and the side column.
    int BorderX() const;
    // "name(code) 2024年03月08日 星期五 PageUp/Down:前后日 " and the product label.
    std::string TitleText() const;
    // Builds the unit of `type` and `style` in `slot` (the old one deleted),
    // gives it the instrument and the date and retitles.
    void CreateSlot(int slot, int type, int style);
    // Mode 0 / 1: rectangles then a paint with that wParam; 2: then a request; 3: rectangles only.
    void LayoutUnits(int mode);
    void SwitchTab(int tab);
    // Drops the queued requests of both connections and takes the next id of kind 12.
    void RenewRequestId();
    // PageUp (next false) / PageDown (next true): the K-line view's previous or next day.
    void StepDay(bool next);
    void Export();
    // The XOR splitter line at x over the client height (drawn twice it is gone).
    void DrawSplitLine(int x);
    // The client image with a pen-0 frame 1 pixel inside the edge.
    plat::Bitmap ClientPicture();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void ToAllUnits(UINT message, UINT wParam, int lParam);
    bool ChartInSlot0() const;
    bool ChartReady() const;
    void OnMouse(UINT msg, WPARAM wp, LPARAM lp);
    void OnReply(WPARAM connection);
    void PlaceTabBar();
    void RelayToTips(plat::Msg& msg);
    void DestroyUnits();
    bool ExportPicture(const std::string& path);
};

// Registers the dialog as the K-line chart's history-day opener. The
// application calls it once at start-up.
void InstallHistoryDayDialog();
