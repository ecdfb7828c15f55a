// Mouse input of the intraday chart: the cursor that follows the pointer, the
// hand cursor and tips over the painters' hot spots and their clicks, drawn
// lines, the right-button drag box and the right-click menus.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "comm/comm_globals.h"
#include "controls/chart_cursors.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "intraday/zst_line_tools.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "kline/drawing/draw_line_record.h"
#include "modules/trade_bridge.h"
#include "options/intraday_help.h"
#include "platform/eventloop.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace {

constexpr UINT kMenuViews = 455, kMenuCharts = 472;
constexpr int kSubMain = 7, kSubLayout = 11, kSubCompact = 21, kSubCornerToday = 22, kSubCornerPast = 23,
              kSubLower = 30, kSubBox = 3, kSubLine = 6;
constexpr int kTipWidth = 208;
// Passed to the line tools in place of a stored row, to mean the line still being drawn.
constexpr int kNewLineRow = -10;
// The two text tools ask for their text on button release; a line of the third is finished like
// others but not added to the stored lines.
constexpr int kTextTool = 4118, kTextTool2 = 4133, kNeverStoredTool = 4137;
constexpr int kMineTipTitles = 8;
// The title text of an information-mine record: from byte 18 up to the mine kind at 108.
constexpr int kMineTitleText = 18, kMineTitleTextBytes = 90;

// The hot spots in the order they are tested.
enum HotSpot {
    kNews,
    kTrade0,
    kTrade1,
    // Twenty values, 3 to 22, are set aside for the title buttons, so the next spot must start at
    // 23.
    kTitleButton0,  // .. kTitleButton0 + 19
    kTitleLink = kTitleButton0 + 20,
    kAxisCentre,
    kAlertRange,
    kQuotePanel,
    kStatistics,
    kDeleteOverlays,
    kArbSettings,
    kArbStart,
    kClose,
    kHelp,
};

// An empty rectangle holds no point, so a button that was never laid out cannot be hit.
bool Holds(const plat::Rect& r, int x, int y) { return r.Width() > 0 && r.Height() > 0 && r.Contains({x, y}); }

// Posted and not sent, so the frame acts after the current mouse message is finished.
void PostToFrame(UINT command) { plat::PostMessage(g_pMainFrame.load(), WM_COMMAND, command, 0); }

}  // namespace

// Returns the index of the mark under the point, or -1. It applies the same filters as
// DrawMineIcons, so a mark that is not drawn cannot be hit.
int ZST_UNIT::MineMarkAt(int x, int y) const {
    const ZstLayout& L = layout;
    if (!g_TokenShow[1] || !marks.mineTitles || marks.markCount <= 0)
        return -1;
    if (y < L.priceTop + 2 || y > L.priceTop + 20)
        return -1;
    for (int i = 0; i < std::min(marks.markCount, kMaxMinuteRecords); ++i) {
        const MineMark& m = marks.marks[i];
        if (m.minute < L.axisSessions[0][0])
            continue;
        int left = MinuteToX(m.minute, -1);
        if (left == L.chartRight)
            left -= 8;
        // Each mark is 15 pixels wide. Where marks of neighbouring minutes overlap, the one with
        // the lower index wins.
        if (x >= left && x <= left + 14)
            return i;
    }
    return -1;
}

// The index is not checked here, so it must come from MineMarkAt.
std::string ZST_UNIT::MineTip(int mark) const {
    std::string text = "实时信息地雷(双击标记进入查看)\n";
    const MineMark& m = marks.marks[mark];
    // The group's titles are those of its minute, wherever they stand in the list.
    int shown = 0;
    for (int t = std::max<int>(m.firstTitle, 0); t < marks.mineTitleCount && shown < kMineTipTitles; ++t) {
        const std::uint8_t* record = marks.mineTitles.get() + static_cast<std::size_t>(t) * ZstMarks::kMineTitleSize;
        std::uint32_t hhmmss = 0;
        // Byte 14 is not aligned for a 32-bit value, hence the copy instead of a cast pointer.
        std::memcpy(&hhmmss, record + 14, sizeof hhmmss);
        if (MineMinute(hhmmss) != m.minute)
            continue;
        if (shown++ > 0)
            text += "\n";
        text += plat::GbkFieldToUtf8(reinterpret_cast<const char*>(record + kMineTitleText), kMineTitleTextBytes);
    }
    if (m.titleCount > kMineTipTitles)
        text += "\n........";
    return text;
}

// Returns the first spot that holds the point, or -1. The order of the tests decides where
// rectangles overlap. Several tests repeat the condition for showing a spot, because its rectangle
// may outlive the state it was drawn in.
int ZST_UNIT::HotSpotAt(int x, int y) const {
    const ZstHotSpots& h = layout.hot;
    if (g_InfoNoticeState != 0 && Holds(h.news, x, y))
        return kNews;
    // The trade buttons count only while the module is ready (it may log out after the paint).
    if (g_pTradeModule && g_pTradeModule->present && IsTradeModuleReady(stockRecord))
        for (int i = 0; i < 2; ++i)
            if (Holds(h.tradeButtons[i], x, y))
                return kTrade0 + i;
    // The clamp keeps the result within the 20 values set aside for title buttons, also when the
    // stored count is out of range.
    for (int i = 0; i < std::clamp(h.webButtonsStored, 0, 20); ++i)
        if (Holds(h.titleButtons[i], x, y))
            return kTitleButton0 + i;
    if (Holds(h.titleLink, x, y))
        return kTitleLink;
    if (layout.axisCentreSwitchable && Holds(h.axisCentreSwitch, x, y))
        return kAxisCentre;
    // HotSpotTip reads the name through stockRecord for this spot without a check of its own, so
    // the test here must stay.
    if ((layout.alertUpper > 0.0001f || layout.alertLower > 0.0001f) && stockRecord && Holds(h.alertRange, x, y))
        return kAlertRange;
    if (Holds(h.quotePanelSwitch, x, y))
        return kQuotePanel;
    if (Holds(h.statistics, x, y))
        return kStatistics;
    if (Holds(h.deleteOverlays, x, y))
        return kDeleteOverlays;
    if (Holds(h.arbitrageSettings, x, y))
        return kArbSettings;
    if (Holds(h.arbitrageStart, x, y))
        return kArbStart;
    // DrawLowerPaneValues does not clear the rectangle when the pane goes away, so the style is
    // tested as well.
    if (unitStyle != 0 && Holds(h.closeButton, x, y))
        return kClose;
    if (HasIntradayFeatureHelp(unitStyle) && Holds(h.featureHelp, x, y))
        return kHelp;
    return -1;
}

namespace {

// The general tip of a hot spot, empty for none.
std::string HotSpotTip(const ZST_UNIT& u, int spot) {
    switch (spot) {
    case kAxisCentre:
        return "点击切换分时图中轴方式(昨收盘/今开盘)";
    case kAlertRange: {
        const std::string name = plat::GbkFieldToUtf8(u.stockRecord->name, sizeof u.stockRecord->name);
        char buf[256];
        std::snprintf(buf, sizeof buf, "%s 价格预警区间\r\n下破价:%.3f 上破价:%.3f\r\n\r\n点击可以重新设置此股的条件预警",
                      name.c_str(), static_cast<double>(u.layout.alertLower), static_cast<double>(u.layout.alertUpper));
        return buf;
    }
    case kQuotePanel:
        return "显隐行情信息";
    case kStatistics:
        return u.layout.foreignButton ? "点击查看国际指数报价" : "点击进行分时区间统计";
    case kDeleteOverlays:
        return "点击删除叠加品种";
    case kArbSettings:
        return "点击设置套利参数";
    case kArbStart:
        return "点击开始当前两品种间的套利";
    case kClose:
        return "关闭子窗口";
    default:
        // The news, trade, title and help spots have no general tip; for them OnMouse shows the
        // hand cursor and leaves the tip window alone.
        return {};
    }
}

}  // namespace

// Works in coordinates relative to the unit. Returning 1 ends the message here, while base()
// passes it on to the base class with its original parameters.
int ZST_UNIT::OnMouse(UINT message, UINT wParam, int lParam) {
    // The cast to a signed 16-bit value keeps positions left of or above the view negative: 0xFFFB
    // is -5, not 65531.
    const int x = static_cast<std::int16_t>(LOWORD(static_cast<std::uint32_t>(lParam))) - unitRect.left;
    const int y = static_cast<std::int16_t>(HIWORD(static_cast<std::uint32_t>(lParam))) - unitRect.top;
    const ZstLayout& L = layout;
    const plat::Rect chart{L.chartLeft, L.priceTop, L.chartRight, L.chartBottom};
    const bool inChart = chart.Contains(plat::Point{x, y});
    ZstLineTools& lines = GetZstLineTools();
    const bool compact = unitStyle >= zststyle::kCompact;
    auto base = [&] { return UnitBase::ProcessMsg(message, wParam, lParam); };

    switch (message) {
    case WM_MOUSEMOVE: {
        if (compact)
            return 1;
        // The pointer takes over from the keyboard, so the index set by keys no longer counts.
        cursor.keyIndexValid = 0;
        const bool first = cursor.lastMouseX == 0 && cursor.lastMouseY == 0;
        const bool same = cursor.lastMouseX == x && cursor.lastMouseY == y;
        const int previousX = cursor.lastMouseX;
        cursor.lastMouseX = x;
        cursor.lastMouseY = y;
        // The position has been stored by now, so the next move is compared with this one. Repeats
        // without real movement end here. So does the first move away from the column chartLeft,
        // where BrowseMine parks the pointer; otherwise its cursor and tip would be replaced at
        // once.
        if (first || same || previousX == L.chartLeft)
            return 1;
        // In this mode the pointer only sets the order price; cursor, tips and line tests are
        // skipped.
        if (g_ChartOrderMode == 1) {
            trading.gridOrderPrice = static_cast<float>(YToPrice(y));
            Repaint();
            return 1;
        }
        // The trade icons answer once the chart has its data (or offline).
        if (!drawing.toolArmed && (data.dataReady || !IsHostOnline()) && UpdateTradeHover(x, y))
            return 1;
        // While a line is being placed no tip may cover it. The cursor stops at the chart's
        // border, but the point of the line goes on following the pointer.
        if (drawing.toolArmed) {
            tip.Pop();
            lastTip.clear();
            if (ownerView)
                tip.UpdateText(ownerView, "");
            plat::SetCursor(ChartCursor(kLineToolCursorId));
            if (inChart)
                ShowCursor(nullptr, x, y, 1);
            lines.TrackNewLinePoint(*this, kNewLineRow, plat::Point{x, y});
            return 1;
        }
        // A line being dragged takes the move for itself, so no tip or hot spot answers on the
        // way.
        if (drawing.hover.selected && drawing.hover.moving) {
            lines.DragSelectedLine(*this, plat::Point{x, y});
            return base();
        }
        if (inChart) {
            ShowCursor(nullptr, x, y, 1);
        } else {
            // Leaving the chart abandons the drag box, and the repaint removes what was drawn of
            // it.
            if (cursor.dragOn) {
                cursor.dragOn = 0;
                Repaint();
            }
            HideCursor(nullptr);
        }
        const int mark = MineMarkAt(x, y);
        if (mark >= 0) {
            // Set before the hot spots are tested, so a spot with a text of its own replaces this
            // tip.
            lastTip = MineTip(mark);
            if (ownerView && tip.IsWindow()) {
                tip.SetMaxTipWidth(kTipWidth);
                tip.UpdateText(ownerView, lastTip);
            }
        }
        // The drag box follows the pointer once it is more than 10 pixels wide.
        if (cursor.dragOn && std::abs(x - cursor.boxAnchorX) > 10 && ownerView) {
            if (plat::Dc* dc = ownerView->GetDC()) {
                // Drawing the same box twice in this mode restores the pixels beneath. The old box
                // is therefore drawn once more to erase it, and no repaint is needed for each
                // move.
                const int old = dc->SetROP2(R2_XORPEN);
                // Combined with a pixel of scheme colour 0 this value yields scheme colour 9.
                const COLORREF c = SchemeColor(0) ^ SchemeColor(9);
                const int ox = unitRect.left, oy = unitRect.top;
                // A corner of 0, 0, as set on button down, means that no box has been drawn yet
                // and there is nothing to erase.
                if (cursor.boxCornerX != 0 || cursor.boxCornerY != 0)
                    g_DrawHelper.DrawColorBox(dc, cursor.boxAnchorX + ox, cursor.boxAnchorY + oy, cursor.boxCornerX + ox,
                                              cursor.boxCornerY + oy, c, PS_SOLID, 1);
                cursor.boxCornerX = x;
                cursor.boxCornerY = y;
                g_DrawHelper.DrawColorBox(dc, cursor.boxAnchorX + ox, cursor.boxAnchorY + oy, x + ox, y + oy, c,
                                          PS_SOLID, 1);
                dc->SetROP2(old);
                ownerView->ReleaseDC(dc);
            }
        }
        const int spot = HotSpotAt(x, y);
        if (spot >= 0) {
            plat::SetCursor(g_hHandCursor ? g_hHandCursor : ChartCursor(kHandCursorId));
            const std::string text = HotSpotTip(*this, spot);
            if (!text.empty() && ownerView && tip.IsWindow()) {
                tip.SetMaxTipWidth(kTipWidth);
                tip.UpdateText(ownerView, text);
            }
            lastTip = text;
            return 1;
        }
        // The hit test records what it finds in drawing.hover. A mere move must not change the
        // selection, so the state is put back after the part that was hit has been read.
        const ZstLineHover saved = drawing.hover;
        const bool overLine = lines.HitTestUserLines(*this, plat::Point{x, y});
        const std::uint16_t part = drawing.hover.hitKind;
        drawing.hover = saved;
        plat::SetCursor(overLine ? ChartCursor(part != 0 ? kLineHandleCursorId : kLineCursorId)
                                 : plat::LoadStandardCursor(IDC_ARROW));
        return 1;
    }
    case WM_LBUTTONDOWN: {
        // Each press starts without a selection; a line is selected again only if the hit test at
        // the end finds one.
        drawing.hover = ZstLineHover{};
        // In order mode with a price set, a press anywhere places the order, before any hot spot
        // is asked.
        if (g_ChartOrderMode == 1 && trading.gridOrderPrice > 0.0001f) {
            PlaceGridOrder();
            return base();
        }
        if (drawing.pendingRepaint) {
            drawing.pendingRepaint = 0;
            Repaint();
        }
        // Cases that return are finished here. The title and help buttons go through default and
        // are handled after the switch.
        const int spot = HotSpotAt(x, y);
        switch (spot) {
        case kQuotePanel:
            SendToView(WM_COMMAND, 4021, 0);
            return base();
        case kNews:
            return base();  // the urgent notices belong to the information library
        case kAxisCentre:
            data.axisCentreMode = data.axisCentreMode ? 0 : 1;
            // The order matters: the new centre first, then the panes if an indicator is shown,
            // then the scales, and the repaint last, so that it draws with values that agree.
            UpdateAxisCentre();
            if (unitStyle == zststyle::kIndicator || overlays.mainIndicatorShown)
                FeedPanes();
            ComputeScales();
            Repaint();
            return base();
        case kAlertRange:
            PostToFrame(5350);
            return base();
        case kTrade0:
            ProcessMsg(WM_COMMAND, 34057, 0);
            return base();
        case kTrade1:
            g_ShowBSToken = g_ShowBSToken ? 0 : 1;
            Repaint();
            return base();
        case kTitleLink:
            PostToFrame(2300);
            return base();
        case kStatistics:
            PostToFrame(layout.foreignButton ? 9312 : 922);
            return base();
        case kDeleteOverlays:
            ProcessMsg(zstmsg::kDeleteOverlays, 0, 0);
            return base();
        case kArbSettings:
            PostToFrame(9062);
            return base();
        case kClose:
            // The style is already 0 when the message arrives, and lParam 1 asks for the data of
            // the new style.
            unitStyle = 0;
            ProcessMsg(zstmsg::kSetStyle, 0, 1);
            return base();
        default:
            break;
        }
        // Button 0 posts 2301 and button 19 posts 2320; 2300 belongs to the title link.
        if (spot >= kTitleButton0 && spot < kTitleButton0 + 20)
            PostToFrame(2301 + static_cast<UINT>(spot - kTitleButton0));
        if (spot == kHelp)
            OpenIntradayFeatureHelp(unitStyle);
        // The corner below and to the right of the chart, where both axes end. The menu depends on
        // whether a past day is shown.
        if (spot < 0 && cornerMenu && x > L.chartRight && y > L.chartBottom) {
            Repaint();
            if (historyDate == 0)
                ShowChartMenu(kMenuViews, kSubCornerToday, x, y, false);
            else
                ShowChartMenu(kMenuViews, kSubCornerPast, x, y, true);
        }
        if (drawing.toolArmed) {
            tip.Pop();
            lastTip.clear();
            // The first press starts the line and its release sets point 1, which makes two
            // points. A tool with two points is finished by that release. With three, the next
            // press sets point 2, brings the count to 3 and finishes the line.
            if (drawing.pointsPlaced == 0) {
                drawing.pointsPlaced = 1;
                // If the line cannot be started the tool is put away, so that the release does not
                // go on with it.
                if (!lines.BeginUserLine(*this, plat::Point{x, y})) {
                    ResetDrawingState();
                    return base();
                }
            } else {
                lines.SetLineAnchor(*this, kNewLineRow, drawing.pointsPlaced, plat::Point{x, y});
                ++drawing.pointsPlaced;
                if (drawing.pointsPlaced >= lines.GetLineToolPointCount(drawing.toolId))
                    FinishLine();
            }
            return base();
        }
        // Unlike on a move, the result stays in drawing.hover: it names the line that the
        // following moves will drag.
        if (lines.HitTestUserLines(*this, plat::Point{x, y})) {
            drawing.hover.selected = 1;
            drawing.hover.moving = 1;
            // Holds the pointer inside the price area during the drag; the button release frees
            // it.
            ClipToPriceArea();
            Repaint();
        }
        return base();
    }
    case WM_LBUTTONUP: {
        if (!drawing.toolArmed) {
            // Frees the pointer after any press, whether or not a line was being dragged.
            plat::ClipCursor(nullptr);
        } else {
            lines.SetLineAnchor(*this, kNewLineRow, 1, plat::Point{x, y});
            ++drawing.pointsPlaced;
            const int tool = drawing.toolId;
            if (tool == kTextTool || tool == kTextTool2) {
                plat::ClipCursor(nullptr);
                // Disarmed while the dialog is open, so that mouse messages arriving meanwhile do
                // not continue the line. It is armed again once the text is accepted.
                drawing.toolArmed = 0;
                std::string text;
                COLORREF colour = 0;
                // An empty text counts as a cancel, so no invisible line is stored.
                if (lines.TextToolDialog(*this, tool, &text, &colour) != IDOK || text.empty()) {
                    CancelDrawing();
                    return 1;
                }
                // What the record's field holds, cut between GBK characters: the
                // width is measured on the text as stored.
                text = plat::Utf8CutToGbkBytes(text, kLineTextBytes);
                lines.SetLineText(drawing.record, text);
                drawing.record.fontSize = g_TxtFontSize;
                drawing.record.textColour = colour;
                drawing.record.textCustomColour = 1;
                if (ownerView)
                    if (plat::Dc* dc = ownerView->GetDC()) {
                        drawing.record.textExtent = dc->GetTextExtentPoint32(text).cx;
                        ownerView->ReleaseDC(dc);
                    }
                drawing.toolArmed = 1;
            }
            if (drawing.pointsPlaced >= lines.GetLineToolPointCount(tool)) {
                FinishLine();
                plat::ClipCursor(nullptr);
            }
            return 1;
        }
        if (drawing.hover.selected && drawing.hover.moving) {
            drawing.hover.moving = 0;
            // Lines with three points get all their anchors written here from drawing.points. This
            // must come before the reset, which ends the selection.
            if (drawing.hover.threePoint)
                for (int k = 0; k < 3; ++k) lines.SetLineAnchor(*this, drawing.hover.row, k, drawing.points[k]);
            ResetDrawingState();
            Repaint();
        }
        return base();
    }
    case WM_LBUTTONDBLCLK: {
        if (compact)
            return 1;
        // The tests run from the smallest target to the largest: trade icon, mine mark, the strip
        // right of the chart, then the chart itself.
        if ((data.dataReady || !IsHostOnline()) && DoubleClickTradeIcon(x, y))
            return 1;
        const int mark = MineMarkAt(x, y);
        if (mark >= 0) {
            marks.keyboardFlag = 1;
            // The message carries the index of the group's first title, not the index of the mark.
            ProcessMsg(zstmsg::kMines, static_cast<UINT>(marks.marks[mark].firstTitle), 0);
            return 1;
        }
        if (x > L.chartRight && y < L.chartBottom && !IsEmbedded()) {
            PostToFrame(zstmsg::kCmdEnterAnalysis);
            return 1;
        }
        if (inChart) {
            cursor.x = x;
            cursor.y = y;
            // Cursor and tip are switched separately, so if they differed before the double click
            // they still differ after it.
            cursor.shown = cursor.shown ? 0 : 1;
            cursor.tip = cursor.tip ? 0 : 1;
            Repaint();
        }
        return 1;
    }
    case WM_RBUTTONDOWN:
        if (compact)
            return 1;
        // A zero corner tells the move handler and the button release that no box has been drawn.
        cursor.boxCornerX = cursor.boxCornerY = 0;
        cursor.boxAnchorX = x;
        cursor.boxAnchorY = y;
        cursor.dragOn = 1;
        return 1;
    case WM_RBUTTONUP:
        // Style 50 has a menu of its own; the small charts, 51 and 52, stop at the next test and
        // get none.
        if (unitStyle == zststyle::kCompact) {
            Repaint();
            ShowChartMenu(kMenuViews, kSubCompact, x, y, false);
            return 1;
        }
        if (compact)
            return 1;
        if (cursor.dragOn) {
            cursor.dragOn = 0;
            // Uses the same 10 pixels as the move handler. From anchor 100 a corner at 140 opens
            // the range menu, while a shorter pull counts as a plain right click and goes on to
            // the menus below.
            if ((cursor.boxCornerX != 0 || cursor.boxCornerY != 0) && std::abs(cursor.boxCornerX - cursor.boxAnchorX) > 10) {
                // Clears the box from the screen before the menu opens.
                Repaint();
                ShowChartMenu(kMenuCharts, kSubBox, x, y, true);
                return 1;
            }
        }
        if (unitStyle == zststyle::kIndicator && y > L.volumeBottom) {
            ShowChartMenu(kMenuViews, kSubLower, x, y, true, &ZST_UNIT::FillLowerIndicatorMenu);
            return 1;
        }
        // Over a past day neither the trade icons, the drawn lines nor the main menu answer; the
        // range menu and the lower-pane menu above still do.
        if (historyDate != 0)
            return 1;
        if ((data.dataReady || !IsHostOnline()) && ShowTradeIconMenu(x, y))
            return 1;
        if (lines.HitTestUserLines(*this, plat::Point{x, y})) {
            ShowChartMenu(kMenuCharts, kSubLine, x, y, true);
            return 1;
        }
        Repaint();
        ShowChartMenu(kMenuViews, inLayoutView ? kSubLayout : kSubMain, x, y, false, &ZST_UNIT::AddTradeMenuEntries);
        return 1;
    default:
        return base();
    }
}

// ---- Drawn lines -----------------------------------------------------------------------------

void ZST_UNIT::FinishLine() {
    const int tool = drawing.toolId;
    DrawLineRecord& r = drawing.record;
    // The text tools have received their size and colour on button release, so the general line
    // style is not applied to them.
    if (tool != kTextTool && tool != kTextTool2) {
        if (!g_DefaultLine) {
            r.customStyle = 1;
            r.penStyle = g_LineStyle;
            r.penWidth = g_LineWidth;
            r.colour = static_cast<std::uint32_t>(g_LineColor);
        } else {
            r.customStyle = 0;
        }
    }
    // The record lives in the drawing state, so it has to be added before the reset below.
    if (tool != kNeverStoredTool)
        GetZstLineTools().Add(r);
    ResetDrawingState();
    Repaint();
}

// Confines the pointer to the price area and keeps that area in view coordinates in drawing.clip.
// The second rectangle leaves out the first pixel column.
void ZST_UNIT::ClipToPriceArea() {
    if (!ownerView)
        return;
    const ZstLayout& L = layout;
    plat::Rect area{L.chartLeft + unitRect.left, L.priceTop + unitRect.top, L.chartRight + unitRect.left,
                    L.priceBottom + unitRect.top};
    drawing.clip[0] = area;
    drawing.clip[1] = plat::Rect{area.left + 1, area.top, area.right, area.bottom};
    // Converted only after the copies above are taken, because ClipCursor expects screen
    // coordinates and the stored rectangles must not be in them.
    ownerView->ClientToScreen(area);
    plat::ClipCursor(&area);
}
