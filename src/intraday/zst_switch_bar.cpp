// The bottom tab bar that chooses the lower pane, the price-axis centre, the
// range marks, the warrant's strike text and the automatic call-auction pane.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/login_session.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

constexpr int kBarHeight = 18;
constexpr int kRangeMarkWord = 11;  // drawing-tool colour
constexpr int kRangeMarkStep = 4;

// The tabs, in pane-kind order (the tab index is the style it selects).
constexpr const char* kIndexTabs[] = {"成交额", "指标", "多空指标", "涨跌率", "竞价图", "资金驱动力", "资金搏弈",
                                      "大单动向", "涨跌动因", "大单差分", "总买总卖", "净挂净撤", "撤单累计"};
constexpr const char* kStockTabs[] = {"成交量", "指标", "量比", "买卖力道", "竞价图", "资金驱动力", "资金搏弈",
                                      "大单动向", "涨跌动因", "大单差分", "总买总卖", "净挂净撤", "撤单累计"};
constexpr const char* kPairTabs[] = {"成交量", "指标", "价格模型"};
// These counts take the leading entries of a tab table, so none may exceed the length of its
// table: 13 for indexes and stocks, 3 for pairs.
constexpr int kAllKinds = 13, kFirstFlagKinds = 7, kOldIndexKinds = 4, kOldStockKinds = 5;
constexpr int kPairKinds = 3, kExtendedKinds = 2;

}  // namespace

// Marks the bar as hidden before any test, so each early return leaves a state that
// LayoutSwitchBar answers by hiding the windows.
void ZST_UNIT::BuildSwitchBar() {
    tabBarShown = 0;
    tabCount = 0;
    if (!tabBar)
        return;
    tabBar->RemoveAllItems();
    // Only a standard chart: unit 0 of its view, not in a layout or a dialog,
    // today, a full chart, and no factory argument.
    if (unitNo != 0 || IsEmbedded() || historyDate != 0 || unitStyle >= zststyle::kCompact || viewFlag != 0)
        return;
    // The newer data kinds of the host: all of them with both capability flags,
    // the first seven with the first flag only.
    const int newer = g_HostNewProtocol2 ? kAllKinds : g_HostNewProtocol ? kFirstFlagKinds : 0;
    const char* const* tabs;
    int count;
    // The order decides mixed cases: an index wins over pair mode, and pair mode over an extended
    // instrument. When newer is 0, an index falls back to four tabs and a stock to five.
    if (isIndex) {
        tabs = kIndexTabs;
        count = newer ? newer : kOldIndexKinds;
    } else if (data.pairMode) {
        tabs = kPairTabs;
        count = kPairKinds;
    } else if (isExtended) {
        tabs = kStockTabs;
        count = kExtendedKinds;
    } else {
        tabs = kStockTabs;
        count = newer ? newer : kOldStockKinds;
    }
    for (int i = 0; i < count; ++i)
        tabBar->AddItemWithTip(i, tabs[i], "", WM_COMMAND, zstmsg::kCmdStepPaneKind, 0);
    ApplyZstSwitchColors(*tabBar);
    for (auto& b : buttons)
        if (b)
            ApplyZstSwitchColors(*b);
    // The count and the shown flag must be set before the selection is synchronised, which returns
    // early without the flag and checks the style against the count.
    tabCount = static_cast<std::int16_t>(count);
    tabBarShown = 1;
    SyncSwitchBarSelection();
}

// The tab of the current pane kind is the selected one.
void ZST_UNIT::SyncSwitchBarSelection() {
    if (!tabBar || !tabBarShown)
        return;
    // A style beyond the offered tabs clears the selection: with five tabs, style 7 selects
    // nothing.
    tabBar->SetCurSel(unitStyle >= 0 && unitStyle < tabCount ? unitStyle : kSwitchNoSelection);
}

// The bar sits directly below unitRect, not inside it, so the layout has to leave kBarHeight free
// there. Neighbouring controls overlap by one pixel: with right at 800 the tabs end at 750 and the
// buttons start at 749, 765 and 781.
void ZST_UNIT::PlaceSwitchBar() {
    const plat::Rect& r = unitRect;
    if (tabBar)
        tabBar->SetWindowPos(nullptr, r.left, r.bottom, r.Width() - 50, kBarHeight, SWP_SHOWWINDOW);
    const int lefts[3] = {r.right - 51, r.right - 35, r.right - 19};
    const int widths[3] = {17, 17, 20};
    for (int i = 0; i < 3; ++i)
        if (buttons[i])
            buttons[i]->SetWindowPos(nullptr, lefts[i], r.bottom, widths[i], kBarHeight, SWP_SHOWWINDOW);
}

void ZST_UNIT::HideSwitchBar() {
    if (tabBar && tabBar->IsWindow())
        tabBar->ShowWindow(SW_HIDE);
    for (auto& b : buttons)
        if (b && b->IsWindow())
            b->ShowWindow(SW_HIDE);
}

void ZST_UNIT::LayoutSwitchBar() {
    BuildSwitchBar();
    if (tabBarShown)
        PlaceSwitchBar();
    else
        HideSwitchBar();
}

// Has to run before ComputeScales, which measures its half range from this centre.
void ZST_UNIT::UpdateAxisCentre() {
    if (historyDate != 0)
        return;  // a past day keeps the centre its load gave it
    const QuoteRecord& q = data.quote;
    double centre = q.prevClose;
    // Both prices are required, since a zero high or low would drag the midpoint away; without
    // them the choice falls through to the open or the previous close. High 10.60 and low 10.00
    // give 10.30.
    if (g_ZstAxisType == 2 && q.high > 0.0001f && q.low > 0.0001f)
        centre = (static_cast<double>(q.high) + q.low) / 2;
    else if (layout.axisCentreSwitchable && data.axisCentreMode == 1 && q.open > 0.0001f)
        centre = q.open;
    layout.axisCentre = centre;
}

void ZST_UNIT::DrawRangeMarks(plat::Dc* dc, bool inMemoryDc) {
    const int at[2] = {cursor.rangeStart, cursor.rangeEnd};
    // -1 marks an end that is not set; one end alone is still drawn.
    if (at[0] == -1 && at[1] == -1)
        return;
    plat::Dc* target = dc;
    bool release = false;
    if (!target) {
        // Without a caller's context one is borrowed from the owner view, and just that one is
        // released at the end.
        if (!ownerView || !ownerView->IsWindow() || !(target = ownerView->GetDC()))
            return;
        release = true;
    }
    // A memory context has its origin at the unit's corner, while the window's context needs the
    // unit's offset added.
    const int dx = inMemoryDc ? 0 : unitRect.left, dy = inMemoryDc ? 0 : unitRect.top;
    for (int x : at)
        if (x != -1)
            g_DrawHelper.DrawDottedLine(target, x + dx, layout.priceTop + dy, x + dx, layout.chartBottom + dy,
                                        SchemeColor(kRangeMarkWord), kRangeMarkStep);
    if (release)
        ownerView->ReleaseDC(target);
}

// Stocks on markets 0 and 1 qualify directly; an index also needs the host flag and a block index
// code.
bool ZST_UNIT::HasAuctionPane() const {
    if (!stockRecord || isExtended || (market != 0 && market != 1))
        return false;
    if (!isIndex)
        return true;
    return g_HostNewProtocol && IsBlockIndexCode(stockRecord->code, 1);
}

void ZST_UNIT::AutoAuctionPane() {
    if (g_CodeTablesStale || unitStyle >= zststyle::kCompact || IsEmbedded() || !HasAuctionPane())
        return;
    if (IsInMorningAuctionWindow()) {
        // The check keeps repeated calls from sending the style message again. Inside the window
        // another pane is switched back to the auction at the next call.
        if (unitStyle != zststyle::kAuction) {
            unitStyle = zststyle::kAuction;
            ProcessMsg(zstmsg::kSetStyle, zststyle::kAuction, 0);
        }
    } else if (unitStyle == zststyle::kAuction && !g_AuctionPaneKept) {
        unitStyle = zststyle::kVolume;
        ProcessMsg(zstmsg::kSetStyle, zststyle::kVolume, 0);
    }
}

void FormatStrikeMark(std::string* out, const InstrumentRecord* warrant) {
    if (!out)
        return;
    // Cleared before the other tests, so anything that is not a warrant with a known underlying
    // yields an empty text.
    out->clear();
    if (!warrant)
        return;
    const int kind = GetWarrantKind(warrant);
    const InstrumentRecord* u = GetWarrantUnderlying(warrant);
    if (kind == 0 || !u)
        return;
    float prevClose = g_pStockDataManager ? g_pStockDataManager->GetPrevClose(u) : 0.0f;
    if (prevClose < 0.0001f)
        prevClose = u->prevClose;
    // Before the first trade the previous close stands in for the last price, which then shows the
    // unchanged mark.
    float p = GetLastPrice(u);
    if (p < 0.0001f)
        p = prevClose;
    const char* arrow = "";
    // The tolerance of 0.0001 keeps float noise from showing as a move. With no price at all the
    // arrow stays empty.
    if (p > 0.0001f)
        arrow = p > prevClose + 0.0001f ? "▲" : p < prevClose - 0.0001f ? "▼" : "◆";
    const float strike = warrant->fin[28];
    char figures[96];
    // A negative kind is labelled as a put, a positive one as a call. Price 10.5 over a close of
    // 10 with strike 9 gives 10.50▲ 认购价:9.00.
    std::snprintf(figures, sizeof figures, "%.2f%s %s:%.2f", static_cast<double>(p), arrow,
                  kind < 0 ? "认沽价" : "认购价", static_cast<double>(strike));
    // The length is bounded because the name may fill its array without a terminating zero.
    const std::string name = plat::GbkToUtf8(std::string(u->name, ::strnlen(u->name, sizeof(u->name))));
    *out = "[" + name + ":" + figures + "]";
}
