// What a press touches (HitTest and its candle and signal tests), the zone of
// the right-button menu and the menu itself (resource 472).
#include <cmath>
#include <cstring>
#include <string>

#include "comm/comm_globals.h"
#include "controls/draw_helper.h"
#include "core/globals.h"
#include "formula/indicator_templates.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/info_mine_tip.h"
#include "kline/unit/kline_interaction.h"
#include "libs/calc/calc_records.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Turns a point on the chart into a selection, and the selection into a popup menu. HitTest clears
// the shared selection, makes the pane under the point active and tries the pane's instances in
// order until something is touched. GetContextMenuZone runs HitTest and reduces the result to a
// submenu number, which OnRButtonUp uses to pick, adapt and show a submenu. HitTest and
// OnRButtonUp take view coordinates, while GetContextMenuZone, HitCandle and HitSignals take
// coordinates relative to the unit, so callers must shift by unitRect.
constexpr unsigned kChartContextMenu = 472;
// Submenu positions inside the menu resource, not command ids; reordering the resource changes
// what they pick.
constexpr int kSubMenuSelected = 2, kSubMenuBox = 8;
constexpr UINT kCmdEditFormula = 33255, kCmdDeleteIndicator = 33254, kCmdDeleteSignals = 33259;
constexpr int kTemplatePosition = 5;
constexpr UINT kCmdTemplateFirst = 34110;

// Infinite and NaN values are refused besides the missing marker, as they have no pixel position
// to compare with.
bool Usable(float v) { return !calc::IsMissingFloat(v) && std::isfinite(v); }

// The value of output k of an instance at a bar, or false.
bool OutputAt(const IndicatorInstance* inst, int k, int bar, float* out) {
    // Bounded by calcBarCount, since an instance may have fewer calculated bars than the chart
    // shows. On false, *out is left alone.
    if (!inst || k < 0 || k >= inst->lineCount || !inst->lines[k] || bar < 0 || bar >= inst->calcBarCount) return false;
    *out = inst->lines[k][bar];
    return true;
}

}  // namespace

// Tests only the vertical span; the caller has already picked the bar from x. Both ends are
// excluded: with the high at 100 and the low at 140, y from 101 to 139 hits, and a bar whose high
// equals its low cannot be hit.
BOOL FXT_UNIT::HitCandle(int pane, const BarRecord& bar, int item, int y) {
    const int yh = ValueToY(pane, bar.high, item), yl = ValueToY(pane, bar.low, item);
    // In the flipped main pane the high lies below the low on screen, so the comparisons turn
    // round.
    if (pane == 0 && g_ChartFlipped) return yh > y && y > yl ? TRUE : FALSE;
    return yh < y && y < yl ? TRUE : FALSE;
}

// Tests the signal label first and then the arrows at the bar, so a label can be hit even where
// there is no valid bar. The selection is written only when something is hit.
BOOL FXT_UNIT::HitSignals(int pane, int item, IndicatorInstance* inst, int bar, int x, int y) {
    if (!signalsShown || !inst) return FALSE;
    const plat::Point local{x, y};
    auto select = [&](std::uint8_t kind) {
        selection.selected = 1;
        selection.pane = static_cast<std::uint8_t>(pane);
        selection.kind = kind;
        selection.instanceIndex = item;
        selection.number = static_cast<int>(inst->indexNo);
        return TRUE;
    };
    if (colorKLineLabel.instance && colorKLineLabel.instance == inst && colorKLineLabel.hotRect.Contains(local))
        return select(kInstColorK);
    if (tradingSystemLabel.instance && tradingSystemLabel.instance == inst) {
        if (tradingSystemLabel.hotRect.Contains(local)) return select(kInstTrading);
        const BarRecord* bars = MainBars();
        if (!bars || bar < 0 || bar >= barCount) return FALSE;
        const int bh = ValueToY(0, bars[bar].high, 0), bl = ValueToY(0, bars[bar].low, 0);
        // Arrow rows for outputs 0 to 3, placed from the bar's low and high in the main pane's
        // scale. With the high at y 100 and the low at 140 they are 148, 92, 84 and 156.
        const int at[4] = {bl + 8, bh - 8, bh - 16, bl + 16};
        for (int k = 0; k < 4; ++k) {
            float v = 0;
            // The output only says whether there is an arrow: up to 0.1 in size counts as none,
            // and the value does not move the arrow.
            if (!OutputAt(inst, k, bar, &v) || !Usable(v) || std::fabs(v) <= 0.1f) continue;
            // Rows 8 pixels apart overlap with this tolerance; the lower output number wins.
            if (std::abs(y - at[k]) < 6) return select(kInstTrading);
        }
    }
    return FALSE;
}

// Returns FALSE when nothing is touched, but the previous selection is gone by then and the active
// pane may have changed.
BOOL FXT_UNIT::HitTest(int x, int y) {
    selection = ChartSelection{};
    const plat::Point local{x - unitRect.left, y - unitRect.top};
    int hit = -1;
    for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) {
        const plat::Rect& r = panes[p].outerRect;
        // The strip one title line above a pane also activates it, though it is no hit. If pane 0
        // ends at 200 where pane 1 starts and the title height is 16, y 190 activates pane 1 while
        // the hit tests run on pane 0.
        if (local.y >= r.top - g_TitleLineHeight && local.y < r.bottom) {
            activePane = altPane = static_cast<std::int16_t>(p);
            SelectCurrentTab();
        }
        if (hit < 0 && r.Contains(local)) hit = p;
    }
    if (hit < 0) return FALSE;
    ChartPane& pane = panes[hit];
    // May lie outside the data, so each test below checks the bar against its own range.
    const int bar = firstVisible + XToVisibleBar(local.x);
    auto select = [&](std::uint8_t kind, int item, int number, int line, bool dragging) {
        selection.selected = 1;
        selection.pane = static_cast<std::uint8_t>(hit);
        selection.kind = kind;
        selection.instanceIndex = item;
        selection.number = number;
        selection.outputLine = line;
        selection.dragging = dragging ? 1 : 0;
        return TRUE;
    };
    KLineInteractionEntries& lines = GetKLineInteractionEntries();
    // All tests run for one instance before the next is tried, so a candle of an earlier instance
    // wins over a curve of a later one at the same spot.
    for (int k = 0; k < pane.instanceCount && k < kMaxPaneInstances; ++k) {
        IndicatorInstance* inst = pane.instances[k];
        if (!inst) continue;
        // 1. Information mines just above the plot.
        if (inst->type == kInstThunder && local.y >= pane.innerRect.top - 13 && local.y < pane.innerRect.top + 3)
            if (InfoMineTip* tip = mineTips[MineTipSlot(kInstThunder)]) {
                // The band reaches from 13 pixels above the plot to 3 inside it; with the plot top
                // at 50 that is y 37 to 52. A bar without a mark falls through to the next tests.
                const int mark = tip->MarkOf(bar);
                if (mark >= 0) return select(kInstThunder, k, mark, 0, false);
            }
        // 2. Drawn lines.
        if (lines.hitTestUserLines && lines.hitTestUserLines(*this, hit, plat::Point{x, y}, selection)) {
            // The line test was given the view point, not the local one, and the selection by
            // reference; these fields are set after it so that they hold whatever it wrote.
            selection.selected = 1;
            selection.kind = kSelectDrawnLine;
            selection.pane = static_cast<std::uint8_t>(hit);
            selection.dragging = 1;
            // The same rectangle is kept twice, relative to the unit and shifted into the view.
            lineState.paneRect = pane.innerRect;
            lineState.paneRectInView = pane.innerRect;
            lineState.paneRectInView.Offset(unitRect.left, unitRect.top);
            return TRUE;
        }
        // 3. A K-line.
        if (inst->type == kInstKLine) {
            if (bar >= 0 && bar < static_cast<int>(inst->bars.size()) && HitCandle(hit, inst->bars[bar], k, local.y)) {
                // While colouring is active, a candle hit in the main pane selects the colour
                // instance instead of the K-line, so later commands act on the colouring.
                if (hit == 0 && colorKLineActive)
                    for (int j = 1; j < pane.instanceCount; ++j)
                        if (pane.instances[j] && pane.instances[j]->type == kInstColorK)
                            return select(kInstColorK, j, static_cast<int>(pane.instances[j]->indexNo), 0, false);
                // Only an overlaid K-line may be dragged, not the main one.
                return select(kInstKLine, k, static_cast<int>(inst->indexNo), 0, inst != mainKLine);
            }
        }
        // 4. Signal labels and arrows.
        if ((inst->type == kInstTrading || inst->type == kInstColorK) && HitSignals(hit, k, inst, bar, local.x, local.y)) {
            selection.instanceIndex = k;
            return TRUE;
        }
        // 5. Output lines.
        if (inst->type == kInstIndicator)
            for (int line = 0; line < inst->lineCount; ++line) {
                // Compares with the value at this bar alone, within 4 pixels; the slope drawn
                // between two bars is not followed. Flag bit 0x0001 rules out dragging.
                float v = 0;
                if (!OutputAt(inst, line, bar, &v) || !Usable(v)) continue;
                if (std::abs(ValueToY(hit, v, k) - local.y) < 5)
                    return select(kInstIndicator, k, static_cast<int>(inst->indexNo), line, !(inst->flags & 0x0001));
            }
        // 6. The output's name in the title line.
        if (local.y >= pane.outerRect.top && local.y < pane.innerRect.top)
            for (int t = 0; t < pane.titleItemCount && t < kMaxTitleItems; ++t) {
                const TitleItem& item = pane.titleItems[t];
                if (item.instanceIndex != k) continue;
                // Title rectangles are relative to the pane's outer corner, so a copy is moved
                // into unit coordinates before the test.
                plat::Rect r = item.textRect;
                r.Offset(pane.outerRect.left, pane.outerRect.top);
                if (r.Contains(local)) return select(inst->type, k, static_cast<int>(inst->indexNo), item.lineIndex, false);
            }
        // 7. Marks below the plot.
        if (local.y >= pane.innerRect.bottom && IsPseudoIndicator(inst->type) && inst->type != kInstThunder)
            if (InfoMineTip* tip = mineTips[MineTipSlot(inst->type)]) {
                const int mark = tip->MarkOf(bar);
                // Only kInstGgbw reports which mark was hit; the other kinds report 0.
                if (mark >= 0) return select(inst->type, k, inst->type == kInstGgbw ? mark : 0, 0, false);
            }
    }
    return FALSE;
}

// Returns a submenu position, 100 or 101 for a trading or colour signal, or -1 outside every zone.
// Calling it changes the selection and possibly the active pane, through HitTest.
int FXT_UNIT::GetContextMenuZone(int x, int y) {
    const plat::Point local{x, y};
    if (periodBoxRect.Contains(local)) return 5;
    const plat::Rect& main = panes[0].outerRect;
    if (paneCount > 0 && x >= main.right && x < localRect.right && y >= main.top && y < main.bottom) return 4;
    for (int p = 0; p < paneCount && p < kMaxChartPanes; ++p) {
        if (!panes[p].outerRect.Contains(local)) continue;
        // Empty space gives 1 in the main pane and 0 in the others.
        if (!HitTest(x + unitRect.left, y + unitRect.top)) return p == 0 ? 1 : 0;
        switch (selection.kind) {
            case kSelectDrawnLine: return 6;
            case kInstGbbq:
            case kInstGgbw:
            case kInstFc:
            case kInstCjmx:
            case kInstDsdiv:
            case kInstSign: return 1;
            default: break;
        }
        if (signalsShown && selection.kind == kInstTrading) return 100;
        if (signalsShown && selection.kind == kInstColorK) return 101;
        // Indicators, and K-lines outside the main pane, share the menu for a selected item.
        if (selection.pane != 0 || selection.kind != kInstKLine) return 2;
        const IndicatorInstance* inst = PaneInstance(0, selection.instanceIndex);
        return inst && std::strcmp(inst->name, "OVERLAPK") == 0 ? 7 : 1;
    }
    return -1;
}

namespace {
// One line per item, nested menus indented: "text #id", "> text", "-".
std::string DescribeMenu(const plat::Menu& menu, int depth) {
    // Submenus are recognised first and described by recursion, each level indented two more
    // spaces; an entry with id 0 and no text is a separator.
    std::string out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        out += std::string(static_cast<std::size_t>(depth) * 2, ' ');
        const std::string text = menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION);
        if (const plat::Menu* sub = menu.GetSubMenu(i)) {
            out += "> " + text + "\n" + DescribeMenu(*sub, depth + 1);
            continue;
        }
        const UINT id = menu.GetMenuItemID(i);
        out += id == 0 && text.empty() ? std::string("-") : text + " #" + std::to_string(id);
        out += "\n";
    }
    return out;
}
}  // namespace

// Releases the pointer clip before anything else, so no early return leaves the pointer confined.
// Every way out also clears rightDown.
void FXT_UNIT::OnRButtonUp(plat::Dc*, plat::Point p) {
    plat::ClipCursor(nullptr);
    // 1. A pan or time-axis drag ends without a menu.
    if (panMode || dragStartBar > 0) {
        dragPane = 0;
        // Goes back to 1 rather than 0, so the mode stays on after the drag.
        if (panMode) panMode = 1;
        dragStartBar = 0;
        rightDown = 0;
        return;
    }
    // 2.
    plat::Menu menu;
    const std::string text = plat::LoadTextResource(plat::GetResourceModule(), kChartContextMenu, plat::RT_MENU);
    // A menu that fails to load does not stop here: the box and hit handling still run, and the
    // missing submenu ends the call later.
    const bool loaded = !text.empty() && menu.LoadFromText(text);
    int zone = -1;
    if (boxActive) {
        boxActive = 0;
        // Only the width counts: from x 100, ending at 111 opens the box menu, while 110 falls
        // through to the normal zone test.
        if (rightDown && boxLast.x + boxLast.y > 0 && std::abs(boxLast.x - dragStart.x) > 10) zone = kSubMenuBox;
    }
    if (zone < 0) {
        // 3.
        zone = GetContextMenuZone(p.x - unitRect.left, p.y - unitRect.top);
        if (zone < 0) {
            rightDown = 0;
            return;
        }
        // HitTest marks a touched drawn line as being dragged; the button is already up, so the
        // mark is taken off before the menu opens.
        if (selection.kind == kSelectDrawnLine && selection.dragging) selection.dragging = 0;
        Repaint();
    }
    // Zones 100 and 101 share one submenu, adapted below. The menu is loaded anew for each
    // release, so these edits do not pile up.
    plat::Menu* sub = loaded ? menu.GetSubMenu(zone >= 100 ? kSubMenuSelected : zone) : nullptr;
    if (sub && zone >= 100) {
        const bool trading = zone == 100;
        sub->SetItemText(kCmdEditFormula, MF_BYCOMMAND, trading ? "修改交易系统公式\tAlt+S" : "修改五彩K线公式\tAlt+S");
        sub->DeleteMenu(kCmdDeleteIndicator, MF_BYCOMMAND);
        sub->AppendMenu(MF_STRING, kCmdDeleteSignals, trading ? "删除交易系统指示\tDel" : "删除五彩K线\tDel");
    }
    // 4. The price templates.
    if (sub && (zone == 0 || zone == 1) && g_PriPackCount > 0)
        if (plat::Menu* templates = sub->GetSubMenu(kTemplatePosition)) {
            // Template i gets command id 34110 + i, so the fourth entry is 34113; the order must
            // match g_PriPacks.
            templates->AppendMenu(MF_SEPARATOR);
            for (int i = 0; i < g_PriPackCount; ++i)
                templates->AppendMenu(MF_STRING, kCmdTemplateFirst + i,
                                     plat::GbkToUtf8(std::string(g_PriPacks[i].name, strnlen(g_PriPacks[i].name, sizeof g_PriPacks[i].name))));
        }
    // 5.
    if (!sub || (selection.selected && selection.kind == kInstThunder)) {
        rightDown = 0;
        return;
    }
    // 6.
    Repaint();
    // Taken after all edits, so the text describes the menu as it is about to be shown.
    lastContextMenu = DescribeMenu(*sub, 0);
    plat::Point at = p;
    if (ownerView) ownerView->ClientToScreen(at);
    if (plat::Window* frame = plat::Window::FromHandle(g_pMainFrame.load())) sub->TrackPopupMenu(TPM_RIGHTBUTTON, at.x, at.y, frame);
    rightDown = 0;
}
