// The chart's keys (unit message 256) and the period characters "[" and "]"
// (258): zoom steps, older bars past the loaded history, the keyboard cursor,
// jumps to the ends, indicator and period cycling and the range marks.
#include <algorithm>
#include <cstring>

#include "controls/tooltips.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/formula_engine.h"
#include "kline/unit/fxt_unit.h"
#include "kline/unit/kline_entry_points.h"
#include "kline/unit/kline_interaction.h"
#include "kline/unit/kline_messages.h"
#include "libs/calc/calc_interface.h"
#include "platform/eventloop.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace {

constexpr UINT kSelfHistoryRecall = 1142;
constexpr UINT kSelfDeleteSelected = 1147;
constexpr UINT kSelfPeriod = 1124;
// homeCount and endCount hold the number of presses in their low 16 bits; bit 16 above them marks
// that a Ctrl jump has been made.
constexpr int kLowCount = 0xFFFF;
constexpr int kJumped = 0x10000;
constexpr int kMaxEdgePresses = 10;

bool KeyDown(int vk) { return (plat::GetKeyState(vk) & 0x8000) != 0; }

// The steps of the table: the first row that n reaches.
int ZoomInStep(int n) {
    // The rows fall in n, so the first match is the closest one. With 150 slots the row for 100
    // applies and the step is 40, leaving 110.
    static constexpr int rows[][2] = {{1700, 500}, {1200, 400}, {800, 300}, {500, 200}, {300, 100},
                                      {200, 50},   {100, 40},   {60, 20},   {40, 20},   {20, 10}};
    for (const auto& r : rows)
        if (n >= r[0]) return r[1];
    return 5;
}
int ZoomOutStep(int n) {
    // The steps do not mirror ZoomInStep: 150 zooms in to 110, but 110 zooms out by 50 to 160.
    static constexpr int rows[][2] = {{1700, 1000}, {1200, 500}, {800, 400}, {500, 300}, {300, 200},
                                      {200, 100},   {100, 50},   {60, 40},   {40, 20},   {20, 20}};
    for (const auto& r : rows)
        if (n >= r[0]) return r[1];
    return n >= 10 ? 10 : 5;
}

// The owner view's context for the call, released by the destructor.
class ViewDc {
public:
    // dc_ stays null when the unit has no live owner window, so painting code tests get() first.
    explicit ViewDc(FXT_UNIT& u) : u_(u) {
        if (u.ownerView && u.ownerView->IsWindow()) dc_ = u.ownerView->GetDC();
    }
    // ownerView is read again here, so it must stay the same while a ViewDc is alive.
    ~ViewDc() {
        if (dc_) u_.ownerView->ReleaseDC(dc_);
    }
    // A copy would release the same context a second time.
    ViewDc(const ViewDc&) = delete;
    ViewDc& operator=(const ViewDc&) = delete;
    plat::Dc* get() const { return dc_; }

private:
    FXT_UNIT& u_;
    plat::Dc* dc_ = nullptr;
};

bool CursorShown(const FXT_UNIT& u) { return u.crossCursor || u.keyCursor; }

// The unit-local point of the shown cursor.
plat::Point CursorPoint(const FXT_UNIT& u) {
    // keyPoint is already unit-local; crossPoint is in view coordinates and has the unit's corner
    // taken off. The keyboard cursor wins when both are shown, and (-1, -1) stands for no cursor.
    if (u.keyCursor) return u.keyPoint;
    if (u.crossCursor) return plat::Point{u.crossPoint.x - u.unitRect.left, u.crossPoint.y - u.unitRect.top};
    return plat::Point{-1, -1};
}

void CopyCursorBar(FXT_UNIT& u) {
    const BarRecord* bars = u.MainBars();
    if (bars && u.cursorIndex > 0 && u.cursorIndex < u.barCount) u.cursorBar = bars[u.cursorIndex];
}

// The cursor labels and titles for the cursor point, then the cursor.
void PaintAtCursor(FXT_UNIT& u, plat::Dc* dc) {
    if (!dc) return;
    const plat::Point at = CursorPoint(u);
    u.PaintTimeAxis(dc, FALSE, at.x, at.y);
    u.PaintAxisStrip(dc, FALSE, at.x, at.y);
    u.PaintTitles(dc, at.x, at.y, FALSE);
    // The cross comes last, on top of the labels and titles just painted.
    u.DrawCrossHair(dc);
}

// After a zoom: the cursor on its bar again.
void RedrawCursorAfterZoom(FXT_UNIT& u) {
    if (u.cursorIndex < 0 || u.cursorIndex >= u.barCount) return;
    ViewDc dc(u);
    // This call takes the cross off its old point, so it has to run before keyPoint changes.
    if (dc.get()) u.DrawCrossHair(dc.get());
    // GetBarClosePoint counts from the first visible bar, so the absolute index is shifted by
    // firstVisible.
    u.GetBarClosePoint(&u.keyPoint, u.cursorIndex - u.firstVisible);
    PaintAtCursor(u, dc.get());
}

// Publishes the cursor when g_KLineLink has bars, then refreshes the cursor data, data window and
// titles. publishOnly stops after the first half; ShiftUpDown uses it because its cursor stays on
// the same bar.
void CommonTail(FXT_UNIT& u, bool publishOnly = false) {
    if (g_KLineLink.bars) {
        const plat::Point at = CursorPoint(u);
        // The link takes a y in view coordinates, while CursorPoint answers a unit-local one.
        u.PublishChartLink(at.y + u.unitRect.top, u.cursorBarIndex);
        if (u.ownerView) {
            u.ownerView->SendMessage(UM_UNIT_NOTIFY, 5, u.unitNo);
            if (CursorShown(u)) u.ownerView->SendMessage(UM_UNIT_NOTIFY, 6, u.unitNo);
        }
    }
    if (publishOnly) return;
    u.FillCursorData(u.cursorBarIndex);
    u.UpdateDataWindow();
    if (!g_FxtShowInfoDlg) {
        ViewDc dc(u);
        const plat::Point at = CursorPoint(u);
        if (dc.get()) u.PaintTitles(dc.get(), at.x, at.y, FALSE);
    }
}

void ZoomIn(FXT_UNIT& u) {
    const int n = u.slotCount;
    if (n <= 8) return;
    // Eight slots are the floor: from 12 the step of 5 would leave 7, so 8 is used.
    u.slotCount = std::max(8, n - ZoomInStep(n));
    u.rangesDirty = 1;
    u.Repaint();
    RedrawCursorAfterZoom(u);
}

// Zooming out past the loaded bars of a hosted chart asks for older bars instead of adding slots.
// Only when the history is complete, or bars are still off screen, does the slot count grow.
void ZoomOut(FXT_UNIT& u) {
    const int n = u.slotCount;
    // The widest normal view is the bars plus three empty slots, so that counts as everything
    // shown.
    const bool allShown = n >= u.barCount + 3;
    if (!u.UseLocalData(u.isExtended)) {
        if (allShown && !u.historyComplete) {
            // One request at a time: further presses do nothing until the pending one is answered.
            if (u.requestPending) return;
            if (u.LoadBars(FALSE)) {
                u.LayoutBars(TRUE, FALSE);
                u.rangesDirty = 1;
                u.Repaint();
                RedrawCursorAfterZoom(u);
            }
            return;
        }
    } else if (n == u.barCount + 3) {
        return;
    }
    u.homeCount = u.endCount = 0;
    // With every bar on screen, more slots would only make the bars thinner; below a body width of
    // 4 this stops.
    if (allShown && u.bodyWidth < 4.0) return;
    u.slotCount = n + ZoomOutStep(n);
    u.rangesDirty = 1;
    u.Repaint();
    RedrawCursorAfterZoom(u);
}

// Presses saturate at ten. Only the low bits are compared, so a set jump mark does not disturb the
// limit, while the opposite end loses both its count and its mark.
void Count(int& counter, int& other) {
    if ((counter & kLowCount) < kMaxEdgePresses) ++counter;
    other = 0;
}

void ScrollAndRepaint(FXT_UNIT& u, int delta) {
    if (delta == 0) return;
    u.ScrollBars(delta);
    // The ticks depend on the visible range, so they are worked out after the scroll and before
    // the paint.
    u.CalcAllTicks();
    u.Repaint();
}

// The keyboard cursor on bar `bar` (absolute), its point, index and bar copied.
void PlaceKeyCursor(FXT_UNIT& u, int bar) {
    // The inner max keeps the upper bound from falling below 0 on an empty chart, where std::clamp
    // would be undefined; the cursor is then at 0. Scrolls must be done before this call, as the
    // point is taken relative to firstVisible.
    u.cursorBarIndex = std::clamp(bar, 0, std::max(u.barCount - 1, 0));
    u.GetBarClosePoint(&u.keyPoint, u.cursorBarIndex - u.firstVisible);
    // CopyCursorBar reads cursorIndex, so it is set first.
    u.cursorIndex = u.cursorBarIndex;
    CopyCursorBar(u);
}

// Without a cursor, Home and End act as the indicator keys: Home steps back and End steps forward.
// With one, they put the keyboard cursor on the first or last visible bar, and Ctrl scrolls to
// that end of the data first.
int HomeEnd(FXT_UNIT& u, bool home) {
    if (!CursorShown(u)) {
        u.ProcessMsg(fxtmsg::kKey, home ? VK_DIVIDE : VK_MULTIPLY, 0);
        return 1;
    }
    if (!u.dataWnd) {
        u.ShowDataWnd();
        u.homeCount = u.endCount = 0;
    }
    int& mine = home ? u.homeCount : u.endCount;
    int& other = home ? u.endCount : u.homeCount;
    Count(mine, other);
    // One jump per run of presses: the first Ctrl press turns 1 into 0x10001, the next counts to
    // 0x10002 and fails this test. The other end's key, or a reset of the counters, allows a jump
    // again.
    if (KeyDown(VK_CONTROL) && mine <= kJumped + 1) {
        mine |= kJumped;
        int delta;
        if (home) {
            u.cursorBarIndex = 0;
            delta = -u.firstVisible;
        } else {
            u.cursorBarIndex = u.barCount - 1;
            // Brings the last bar to the right edge: 500 bars, first visible 300 and 100 visible
            // give a scroll of 100.
            delta = u.barCount - u.firstVisible - u.visibleCount;
        }
        ScrollAndRepaint(u, delta);
    }
    // From the fifth press in a row the cursor is not placed again; only the tail below runs.
    if ((mine & kLowCount) <= 4) {
        ViewDc dc(u);
        if (u.crossCursor) {
            u.EraseCrossHair(dc.get());
        } else if (u.keyCursor && dc.get()) {
            u.DrawCrossHair(dc.get());
        }
        u.keyCursor = 1;
        u.crossCursor = 0;
        const int offset = home ? 0 : u.visibleCount - 1;
        u.GetBarClosePoint(&u.keyPoint, offset);
        // Read after any scroll above, so this is the edge of the new window.
        u.cursorBarIndex = home ? u.firstVisible : u.lastVisible;
        u.cursorIndex = u.cursorBarIndex;
        CopyCursorBar(u);
        PaintAtCursor(u, dc.get());
    }
    CommonTail(u);
    return 1;
}

void WarpPointer(FXT_UNIT& u) {
    if (!u.ownerView) return;
    // unitRect is in the view's client coordinates, whereas SetCursorPos wants screen coordinates.
    plat::Point p{u.unitRect.left + 1, u.unitRect.top + 20};
    u.ownerView->ClientToScreen(p);
    plat::SetCursorPos(p.x, p.y);
}

// Shift scrolls the chart by one bar under the cursor. Otherwise the first press only brings up
// the keyboard cursor, on the mouse cross's bar or the last visible bar, and later presses step
// it, scrolling when it leaves the window.
int LeftRight(FXT_UNIT& u, bool right, int repeat) {
    int s = right ? 1 : -1;
    // Ctrl widens the step with the repeat count: 4 bars for 1, 40 bars for 2.
    if (KeyDown(VK_CONTROL)) s *= 4 * (9 * repeat - 8);
    if (!u.dataWnd && repeat != 8) u.ShowDataWnd();
    if (KeyDown(VK_SHIFT)) {
        int delta = 0;
        if (!right && u.firstVisible > 0) delta = -1;
        if (right && u.lastVisible < u.barCount - 1) delta = 1;
        if (delta != 0) {
            u.ScrollBars(delta);
            // The absolute index moves with the window, so the cursor keeps its place on screen.
            if (u.keyCursor) u.cursorBarIndex += delta;
            u.CalcAllTicks();
            u.Repaint();
        }
        if (u.keyCursor) u.cursorIndex = u.cursorBarIndex;
        ViewDc dc(u);
        if (dc.get()) {
            const plat::Point at = CursorPoint(u);
            u.PaintTimeAxis(dc.get(), FALSE, at.x, at.y);
            u.PaintAxisStrip(dc.get(), FALSE, at.x, at.y);
            u.PaintTitles(dc.get(), at.x, at.y, FALSE);
        }
        CommonTail(u);
        return 1;
    }
    if (u.crossCursor) {
        // The bar is taken from the mouse cross before that is erased and the pointer moved away.
        const int bar = u.firstVisible + u.XToVisibleBar(u.crossPoint.x - u.unitRect.left);
        {
            ViewDc dc(u);
            u.EraseCrossHair(dc.get());
        }
        WarpPointer(u);
        u.keyCursor = 1;
        PlaceKeyCursor(u, bar);
        ViewDc dc(u);
        if (dc.get()) u.DrawCrossHair(dc.get());
        CommonTail(u);
        return 1;
    }
    if (!u.keyCursor) {
        WarpPointer(u);
        u.keyCursor = 1;
        PlaceKeyCursor(u, u.lastVisible);
        ViewDc dc(u);
        if (dc.get()) u.DrawCrossHair(dc.get());
        CommonTail(u);
        return 1;
    }
    WarpPointer(u);
    const int p = u.cursorBarIndex - u.firstVisible;
    const int q = p + s;
    // Reaching the first bar counts as a Home press. The press that arrives makes homeCount 1 and
    // still moves; the next makes it 2, and the cursor stays.
    if (q <= 0 && u.firstVisible == 0) {
        Count(u.homeCount, u.endCount);
    } else if (!right && (u.IsHostOnline() || u.firstVisible > 0)) {
        u.homeCount = u.endCount = 0;
    }
    // The same at the right end: with 100 visible bars, a step from offset 98 to 99 counts 1 and
    // moves, the next counts 2 and does not.
    if (q >= u.visibleCount - 1 && u.lastVisible >= u.barCount - 1 && (u.endCount & kLowCount) < kMaxEdgePresses) {
        Count(u.endCount, u.homeCount);
    } else if (right && u.lastVisible < u.barCount - 1) {
        u.homeCount = u.endCount = 0;
    }
    const bool moves = (!right && (u.homeCount & kLowCount) <= 1) ||
                       (right && (u.endCount & kLowCount) <= 1 && p < u.barCount - u.firstVisible);
    if (moves) {
        ViewDc dc(u);
        if (dc.get()) u.DrawCrossHair(dc.get());  // erased at its old place
        if (q > u.visibleCount - 1) {
            // Scrolls by the overshoot only: with 100 visible, offset 99 and a step of 4 aim at
            // 103, so the chart moves 4 bars and the cursor takes the new last bar.
            ScrollAndRepaint(u, p - u.visibleCount + s + 1);
            u.cursorBarIndex = u.lastVisible;
        } else if (q < 0) {
            ScrollAndRepaint(u, q);
            u.cursorBarIndex = u.firstVisible;
        } else {
            // A window wider than the data has empty slots at the right; the cursor stops at the
            // last bar.
            u.cursorBarIndex = std::min(u.firstVisible + q, u.lastVisible);
        }
        PlaceKeyCursor(u, u.cursorBarIndex);
        PaintAtCursor(u, dc.get());
    }
    CommonTail(u);
    return 1;
}

int ShiftUpDown(FXT_UNIT& u, bool up) {
    if (!CursorShown(u)) return 1;
    plat::Point at = CursorPoint(u);
    // The cursor is kept out of the top 20 and bottom 16 pixels of the unit.
    if (up && at.y < 20) return 1;
    if (!up && at.y > u.localRect.bottom - 16) return 1;
    ViewDc dc(u);
    if (dc.get()) u.DrawCrossHair(dc.get());
    at.y += up ? -1 : 1;
    // The moved point goes back in the coordinates it came from, local for the keyboard cursor and
    // view for the mouse cross.
    if (u.keyCursor)
        u.keyPoint = at;
    else
        u.crossPoint = plat::Point{at.x + u.unitRect.left, at.y + u.unitRect.top};
    if (dc.get()) {
        u.DrawCrossHair(dc.get());
        u.PaintTimeAxis(dc.get(), FALSE, at.x, at.y);
        u.PaintAxisStrip(dc.get(), FALSE, at.x, at.y);
    }
    CommonTail(u, true);
    return 1;
}

// The first Space sets the start, the second the end. Both marks then open the statistics and are
// cleared, so the next Space begins a new range.
int RangeMark(FXT_UNIT& u) {
    const int bar = u.crossCursor ? u.firstVisible + u.XToVisibleBar(u.crossPoint.x - u.unitRect.left) : u.cursorBarIndex;
    if (u.rangeStart >= 0 && u.rangeEnd < 0) {
        u.rangeEnd = bar;
    } else {
        u.rangeEnd = -1;
        u.rangeStart = bar;
    }
    {
        ViewDc dc(u);
        KLineEntryPoints& entries = GetKLineEntryPoints();
        if (dc.get() && entries.drawRangeMarkers) entries.drawRangeMarkers(u, *dc.get(), FALSE);
    }
    if (u.rangeStart >= 0 && u.rangeEnd >= 0) {
        u.crossCursor = u.keyCursor = 0;
        u.Repaint();
        // The marks may be set in either order: 120 and then 80 gives the range 80..120.
        if (auto open = GetKLineInteractionEntries().openRangeStats)
            open(u, std::min(u.rangeStart, u.rangeEnd), std::max(u.rangeStart, u.rangeEnd));
        u.rangeStart = u.rangeEnd = -1;
        u.Repaint();
    }
    return 1;
}

int CycleIndicator(FXT_UNIT& u, bool next) {
    // Pane 0 is never cycled; an active pane outside 1..paneCount - 1 becomes the last pane.
    if (u.activePane <= 0 || u.activePane >= u.paneCount) u.activePane = static_cast<std::int16_t>(u.paneCount - 1);
    const int count = std::min(g_nOftenUseZb, kMaxOftenUseZb);
    // An empty list (nOftenUseZb 0) has nothing to cycle through.
    if (count <= 0) return 1;
    int& pos = g_KLineContext.cycleIndex;
    // Wraps at both ends: with five names, next from 4 gives 0 and back from 0 gives 4. The
    // remainder also brings an old position into range after the list has shrunk.
    pos = next ? (pos + 1) % count : (pos <= 0 ? count - 1 : (pos - 1) % count);
    if (!g_pFormulaCalc || !u.ownerView) return 1;
    const int number = g_pFormulaCalc->GetIndexNo(0, g_OftenUseZb[pos].c_str());
    if (number < 0) return 1;
    // Posted, so the selection runs after this key has been handled.
    plat::PostMessage(u.ownerView->hwnd(), fxtmsg::kSelectIndicator, static_cast<WPARAM>(number), u.unitNo);
    return 1;
}

// Data window and range marks go in any case. The result is 0 when no cursor was shown to remove,
// else 1.
int Escape(FXT_UNIT& u) {
    u.HideDataWnd();
    u.rangeStart = u.rangeEnd = -1;
    if (!CursorShown(u)) return 0;
    {
        ViewDc dc(u);
        // Erased while keyPoint still holds the old place; the titles then return to the last
        // visible bar.
        u.EraseCrossHair(dc.get());
        u.GetBarClosePoint(&u.keyPoint, u.visibleCount - 1);
        u.cursorIndex = -1;
        u.FillCursorData(u.lastVisible);
        if (dc.get()) u.PaintTitles(dc.get(), u.keyPoint.x, u.keyPoint.y, FALSE);
    }
    u.homeCount = u.endCount = 0;
    return 1;
}

int Tab(FXT_UNIT& u) {
    if (IsViewSwitcherShown() || !g_pFormulaCalc) return 1;
    const char* name = u.inLayoutView ? u.ownIndicatorNames[0] : u.paneIndicatorNames[0];
    const int number = g_pFormulaCalc->GetIndexNo(0, name);
    if (number >= 0) u.ProcessMsg(fxtmsg::kSelectIndicator, static_cast<UINT>(number), u.unitNo);
    return 1;
}

int Enter(FXT_UNIT& u) {
    if (!KeyDown(VK_SHIFT)) {
        u.ProcessMsg(kSelfHistoryRecall, 0, 0);
        return 1;
    }
    // Refreshes the selection under the mouse cross, so that the test below sees the object it
    // points at now.
    if (u.crossCursor && !u.keyCursor) u.HitTest(u.crossPoint.x, u.crossPoint.y);
    const bool mine = u.selection.selected && u.selection.kind == kInstThunder;
    u.ProcessMsg(fxtmsg::kMines, mine ? static_cast<UINT>(u.selection.number) : 0, 0);
    return 1;
}

}  // namespace

// The small chart handles only Up, Down and F8 itself, and a chart without data only Escape and
// the page keys; the base class gets the others. lParam serves as the repeat count for Left and
// Right.
int FXT_UNIT::OnKeyDown(UINT key, int lParam) {
    // 1..3.
    if (unitStyle == kStyleSmallKLine && key != VK_UP && key != VK_DOWN && key != VK_F8)
        return UnitBase::ProcessMsg(WM_KEYDOWN, key, lParam);
    if (!hasData && key != VK_ESCAPE && key != VK_PRIOR && key != VK_NEXT)
        return UnitBase::ProcessMsg(WM_KEYDOWN, key, lParam);
    tipText.clear();
    if (toolTip && ownerView) toolTip->UpdateText(ownerView, std::string());
    // 4.
    const bool shift = KeyDown(VK_SHIFT);
    switch (key) {
        case VK_TAB: return Tab(*this);
        case VK_RETURN: return Enter(*this);
        case VK_ESCAPE: return Escape(*this);
        case VK_SPACE: return RangeMark(*this);
        case VK_PRIOR:
        case VK_NEXT:
            FillCursorData(cursorBarIndex);
            UpdateDataWindow();
            return 1;
        case VK_END: return HomeEnd(*this, false);
        case VK_HOME: return HomeEnd(*this, true);
        case VK_LEFT: return LeftRight(*this, false, lParam);
        case VK_RIGHT: return LeftRight(*this, true, lParam);
        case VK_UP:
            if (shift) return ShiftUpDown(*this, true);
            ZoomIn(*this);
            return 1;
        case VK_DOWN:
            if (shift) return ShiftUpDown(*this, false);
            ZoomOut(*this);
            return 1;
        case VK_DELETE:
            if (selection.selected && selection.pane < paneCount) ProcessMsg(kSelfDeleteSelected, 0, 0);
            return 1;
        case VK_MULTIPLY: return CycleIndicator(*this, true);
        case VK_DIVIDE: return CycleIndicator(*this, false);
        case VK_F8:
            // F8 is replayed as a period character, backward with Shift or an lParam of 1,
            // otherwise forward.
            ProcessMsg(fxtmsg::kChar, lParam == 1 || shift ? '[' : ']', 0);
            return 1;
        default: return 1;
    }
}

int FXT_UNIT::OnChar(UINT ch, int lParam) {
    if (!hasData) return UnitBase::ProcessMsg(WM_CHAR, ch, lParam);
    tipText.clear();
    if (toolTip && ownerView) toolTip->UpdateText(ownerView, std::string());
    if (ch == ']' || ch == '[') {
        // The twelve orders form a ring: 11 goes on to 0 and 0 goes back to 11.
        periodMenuOrder = ch == ']' ? (periodMenuOrder + 1) % 12 : (periodMenuOrder <= 0 ? 11 : periodMenuOrder - 1);
        // The period switch itself (request, repaint, remember) is the period command's.
        ProcessMsg(kSelfPeriod, static_cast<UINT>(PeriodMenuOrderToKind(periodMenuOrder)), 0);
        // Read after the period command, so lastVisible is that of the chart as the command left
        // it.
        FillCursorData(lastVisible);
        UpdateDataWindow();
    }
    return UnitBase::ProcessMsg(WM_CHAR, ch, lParam);
}
