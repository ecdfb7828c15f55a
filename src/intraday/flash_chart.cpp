// The flash chart's object, message table, keys, mouse, context menu and zoom.
#include "intraday/flash_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "comm/comm_globals.h"
#include "controls/draw_helper.h"
#include "core/chart_settings.h"
#include "platform/eventloop.h"
#include "platform/menu.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

namespace {

constexpr int kChartFont = 1;
constexpr int kAxisPen = 0;
constexpr int kDragThreshold = 10;     // pixels before a drag box is drawn
constexpr int kZoomBoxPoints = 16;     // a box must be wider than this many points to zoom
// Fewest points that Home or a drag box sets as the visible count.
constexpr int kMinVisible = 16;

// The high bit of GetKeyState tells that the key is down; the low bit is only its toggle state.
bool CtrlHeld() { return (plat::GetKeyState(VK_CONTROL) & 0x8000) != 0; }

}  // namespace

TICKZST_UNIT::TICKZST_UNIT(const UnitCreateInfo& info) : UnitBase(&info) {}

TICKZST_UNIT::~TICKZST_UNIT() = default;

// wParam 0 paints what is held without asking for data.
void TICKZST_UNIT::Repaint() { ProcessMsg(UNIT_PAINT, 0, 0); }

const char* TICKZST_UNIT::OpenInterestTitle() const { return isMarket23To26Or47 ? "订货量" : "持仓量"; }

int TICKZST_UNIT::ProcessMsg(UINT message, UINT wParam, int lParam) {
    // Until an instrument is set, only UNIT_SET_STOCK gets past this block, so the other handlers
    // below can rely on stockRecord.
    if (!stockRecord && message != UNIT_SET_STOCK) {
        if (message == UNIT_PAINT) {
            UnitCanvas canvas(*this);  // the background alone
            return 1;
        }
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
    switch (message) {
    case UNIT_PAINT: {
        // wParam 1 reloads before painting. lParam becomes the wParam of UNIT_REQUEST_DATA, where
        // 0 makes LoadData's request argument true.
        if (wParam == 1)
            ProcessMsg(UNIT_REQUEST_DATA, static_cast<UINT>(lParam), 0);
        // A repaint would lose the XOR drag box being drawn.
        if (dragging && std::abs(dragEndX - dragStartX) > kDragThreshold)
            return 1;
        {
            UnitCanvas canvas(*this);
            if (plat::Dc* dc = canvas.Dc()) {
                plat::Font* oldFont = g_DrawHelper.SelectFont(dc, kChartFont);
                plat::Pen* oldPen = g_DrawHelper.SelectPen(dc, kAxisPen);
                Paint(dc);
                g_DrawHelper.RestorePen(dc, oldPen);
                g_DrawHelper.RestoreFont(dc, oldFont);
                // Taken before the crosshair is drawn, so the axis strips restored from it carry
                // no cursor lines.
                picture = canvas.Picture();
            }
        }
        tagsShown = 0;
        if (crosshairDrawn) {
            // The picture holds no crosshair now: draw it once where it stood.
            const bool inPlot =
                cursorX >= plotLeft && cursorX <= plotRight && cursorY >= plotTop && cursorY <= plotBottom;
            if (inPlot && cursorOn) {
                XorCrosshair(cursorX, cursorY);
                DrawDataBox(cursorX);
            } else {
                // The point lies outside the plot or the cursor is off, so nothing was drawn;
                // leaving the flag set would make a later XOR draw a line instead of erasing one.
                crosshairDrawn = 0;
            }
        }
        return 1;
    }
    case WM_KEYDOWN: {
        // Return and Escape end here with KeyDown's own result. Other keys go on to the base class
        // even when the chart has used them, and the base result is returned.
        const int r = KeyDown(wParam);
        if (wParam == VK_RETURN || wParam == VK_ESCAPE)
            return r;
        return UnitBase::ProcessMsg(message, wParam, lParam);
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return MouseMessage(message, wParam, lParam);
    case flash::kDayCountChanged: OnDayCountChanged(); return 1;
    case flash::kShowAllPoints: ShowAllPoints(); return 1;
    // The running index is a signed 16-bit value, so 0xFFFF arrives as -1.
    case UNIT_STOCK_UPDATED: OnQuoteChanged(static_cast<int>(static_cast<std::int16_t>(wParam))); return 1;
    case UNIT_REPLY: return OnReply(static_cast<int>(wParam), lParam);
    case UNIT_SET_STOCK: {
        // The base class handles the change first. Its result is kept and returned once the cursor
        // and the old instrument's data are gone.
        const int r = UnitBase::ProcessMsg(message, wParam, lParam);
        if (crosshairDrawn)
            HideCursor();
        cursorOn = crosshairDrawn = 0;
        ResetData();
        return r;
    }
    case UNIT_REQUEST_DATA:
        // A reload goes back to the full series, so an earlier zoom does not survive it.
        start = 0;
        visibleSetting = flash::kShowAll;
        LoadData(false, wParam == 0);
        return 1;
    case flash::kActiveSet: active = static_cast<int>(wParam); return 1;
    case flash::kActiveGet: return active ? 1 : 0;
    case UNIT_POINTER_LEFT:
        if (dragging)
            EndDragBox();
        HideCursor();
        return 1;
    default: break;
    }
    return UnitBase::ProcessMsg(message, wParam, lParam);
}

// ---- Keys ------------------------------------------------------------------------------------

int TICKZST_UNIT::KeyDown(UINT key) {
    // Returns 1 for a key the chart has used and 0 for one it leaves alone.
    switch (key) {
    case VK_RETURN: {
        // Return has two meanings: without a crosshair it opens the analysis view, unless the
        // chart is embedded; with one it sends the minute under the cursor to the owner view.
        if (!crosshairDrawn) {
            if (!IsEmbedded())
                plat::PostMessage(g_pMainFrame.load(), WM_COMMAND, flash::kCmdEnterAnalysis, 0);
            return 1;
        }
        const int i = IndexAtX(cursorX);
        if (i >= 0 && i < visibleCount) {
            const FlashPoint& p = visible[static_cast<std::size_t>(i)];
            // Empty minute slots have index -1 and are not reported.
            if (p.index >= 0 && p.minute > 0 && ownerView && ownerView->IsWindow())
                ownerView->SendMessage(UM_UNIT_NOTIFY, 1, static_cast<LPARAM>(p.minute));
        }
        return 1;
    }
    case VK_ESCAPE:
        if (!crosshairDrawn)
            return 0;
        HideCursor();
        cursorOn = crosshairDrawn = 0;
        Repaint();
        return 1;
    case VK_HOME: ZoomIn(); return 1;
    case VK_END: ZoomOut(); return 1;
    case VK_LEFT: MoveCursor(0, CtrlHeld() ? 5 : 1); return 1;
    case VK_RIGHT: MoveCursor(1, CtrlHeld() ? 5 : 1); return 1;
    case VK_UP:
    case VK_DOWN: {
        if (!CtrlHeld())
            return 0;
        UINT cmd;
        // The command for the current view is 34503 plus includedDays, so Up asks for one day
        // fewer and Down for one more. With includedDays 3, Up sends 34505 (最近3日) and Down 34507
        // (最近5日). Outside multi-day mode Down starts at two days.
        if (key == VK_UP)
            cmd = 34502 + static_cast<UINT>(includedDays);
        else
            cmd = multiDay ? 34504 + static_cast<UINT>(includedDays) : 34504;
        // Keeps the ends in range: Up at 0 included days gives 34502 and is raised to 34503, Down
        // at 9 gives 34513 and is lowered to 34512.
        cmd = std::clamp(cmd, flash::kCmdSingleDay, flash::kCmdTenDays);
        if (ownerView && ownerView->IsWindow())
            ownerView->SendMessage(WM_COMMAND, cmd, 0);
        return 1;
    }
    default: return 0;
    }
}

// ---- Mouse -----------------------------------------------------------------------------------

void TICKZST_UNIT::EndDragBox() {
    // XOR drawing the same box a second time removes it. dragging must be cleared before Repaint,
    // because UNIT_PAINT returns early while a wide drag is under way.
    if (boxDrawn)
        XorBox(dragStartX, dragStartY, dragEndX, dragEndY);
    boxDrawn = 0;
    dragging = 0;
    Repaint();
}

int TICKZST_UNIT::MouseMessage(UINT message, UINT, int lParam) {
    // The signed 16-bit casts keep positions left of or above the view negative: 0xFFFF becomes
    // -1, not 65535. vx and vy are relative to the view, x and y to this unit.
    const int vx = static_cast<std::int16_t>(LOWORD(static_cast<DWORD>(lParam)));
    const int vy = static_cast<std::int16_t>(HIWORD(static_cast<DWORD>(lParam)));
    const int x = vx - unitRect.left, y = vy - unitRect.top;
    const bool online = IsHostOnline() != 0;
    switch (message) {
    case WM_MOUSEMOVE: {
        // A repeated move at the same place is ignored, and the first move only records the
        // position, so the cursor does not appear until the mouse really moves.
        if (mouseSeen && vx == lastMouseX && vy == lastMouseY)
            return 1;
        const bool first = !mouseSeen;
        mouseSeen = 1;
        lastMouseX = vx;
        lastMouseY = vy;
        if (first)
            return 1;
        const bool inPlot = x >= plotLeft && x <= plotRight && y >= plotTop && y <= plotBottom;
        if (!inPlot) {
            if (dragging)
                EndDragBox();
            HideCursor();
            return 1;
        }
        ShowCursorAt(x, y);
        if (dragging && std::abs(x - dragStartX) > kDragThreshold) {
            // Erase the old box, then draw the new one. dragEndX and dragEndY hold the corner last
            // drawn, because erasing needs exactly the same box.
            if (boxDrawn && (dragEndX != x || dragEndY != y))
                XorBox(dragStartX, dragStartY, dragEndX, dragEndY);
            if (!boxDrawn || dragEndX != x || dragEndY != y) {
                XorBox(dragStartX, dragStartY, x, y);
                boxDrawn = 1;
            }
            dragEndX = x;
            dragEndY = y;
        }
        return 1;
    }
    case WM_LBUTTONDOWN:
        // While the host is online, a press is ignored until data has arrived; offline it is
        // accepted at once.
        if (!dataArrived && online)
            return 1;
        dragging = 1;
        boxDrawn = 0;
        dragStartX = dragEndX = x;
        dragStartY = dragEndY = y;
        return 1;
    case WM_LBUTTONUP: {
        if (!dragging)
            return 1;
        // Remembered before the flag is cleared, since the zoom below needs to know that a box was
        // visible.
        const bool drawn = boxDrawn != 0;
        if (boxDrawn)
            XorBox(dragStartX, dragStartY, dragEndX, dragEndY);
        boxDrawn = 0;
        dragging = 0;
        const int width = dragEndX - dragStartX;
        // width is signed, so only a drag to the right zooms. At 2 pixels a point the box must be
        // wider than 32 pixels, and 100 pixels show 50 points.
        if (drawn && pointWidth > 0 && width > kZoomBoxPoints * pointWidth && visibleCount > 0) {
            if (crosshairDrawn)
                HideCursor();
            // IndexAtX counts from the first visible point, so adding start makes it an index into
            // the whole series: start 200 and visible point 30 give 230. With 260 points and 50
            // visible, the clamp below lowers that to 210.
            start += IndexAtX(dragStartX);
            visibleSetting = std::max(static_cast<int>(width / pointWidth), kMinVisible);
            start = std::clamp(start, 0, std::max(pointCount - visibleSetting, 0));
            int lastTrade = -1;
            for (int i = pointCount - 1; i >= 0; --i)
                if (points[static_cast<std::size_t>(i)].index >= 0) {
                    lastTrade = i;
                    break;
                }
            // The view follows new trades only if the newest one lies inside the chosen range.
            followEnd = lastTrade >= start && lastTrade <= start + visibleSetting - 1 ? 1 : 0;
            BuildSeries();
        }
        Repaint();
        return 1;
    }
    case WM_LBUTTONDBLCLK: {
        // A double click right of the plot and above its bottom opens the analysis view instead of
        // toggling the cursor.
        if (x > plotRight && y < plotBottom && !IsEmbedded()) {
            plat::PostMessage(g_pMainFrame.load(), WM_COMMAND, flash::kCmdEnterAnalysis, 0);
            return 1;
        }
        if (cursorOn) {
            HideCursor();
            cursorOn = crosshairDrawn = 0;
        } else {
            if (tagsShown)
                HideCursor();
            cursorOn = 1;
            // Nothing is drawn here. The repaint finds the flag set and draws the crosshair once
            // at this position, or clears the flag if the position is outside the plot.
            crosshairDrawn = 1;
            cursorX = x;
            cursorY = y;
        }
        Repaint();
        return 1;
    }
    case WM_RBUTTONUP:
        if (!dataArrived && online)
            return 1;
        ContextMenu(vx, vy);
        return 1;
    default: return 1;
    }
}

void TICKZST_UNIT::ContextMenu(int vx, int vy) {
    if (!ownerView || !ownerView->IsWindow())
        return;
    const std::string text = plat::LoadTextResource(plat::kProgramModule, flash::kMenuResource, plat::RT_MENU);
    plat::Menu menu;
    // A missing or unreadable menu resource simply shows no menu.
    if (text.empty() || !menu.LoadFromText(text))
        return;
    plat::Menu* sub = menu.GetSubMenu(flash::kMenuPosition);
    if (!sub)
        return;
    plat::Point screen{vx, vy};
    // The point must be in view coordinates, not the unit's own, since the view converts it.
    ownerView->ClientToScreen(screen);
    // Chosen commands go to the main frame, or to the owner view when there is no frame window.
    plat::Window* target = plat::Window::FromHandle(g_pMainFrame.load());
    sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, target ? target : ownerView);
}

// ---- Zoom and scroll ---------------------------------------------------------------------------

void TICKZST_UNIT::ShowAllPoints() {
    if (crosshairDrawn)
        HideCursor();
    start = 0;
    visibleSetting = flash::kShowAll;
    // The series is built with the show-all setting first, because pointCount is only then up to
    // date; the setting is afterwards fixed at that count.
    BuildSeries();
    visibleSetting = pointCount;
    Repaint();
}

namespace {
// Index of the newest slot holding a trade, skipping empty minutes at the end; -1 when there is
// none, which then turns followEnd off.
int LastTradePoint(const std::vector<FlashPoint>& points, int count) {
    for (int i = count - 1; i >= 0; --i)
        if (points[static_cast<std::size_t>(i)].index >= 0)
            return i;
    return -1;
}
}  // namespace

void TICKZST_UNIT::ZoomIn() {
    const int span = visibleCount;
    if (span <= 0)
        return;
    // Halves the visible count but does not go below 16, and does nothing when the series has
    // fewer points than that.
    const int n = std::max(static_cast<int>(span * 0.5), kMinVisible);
    if (n == span || n > pointCount)
        return;
    const int a = cursorOn && crosshairDrawn ? IndexAtX(cursorX) : span - 1;
    const int anchor = start + a;
    // Keeps the cursor's relative place when the count is halved. With start 100, 200 visible and
    // the cursor at 50, cut is 25 and the new start 125, so point 150 sits at 25 of 100. Without a
    // cursor the last visible point is the anchor, giving 200 to 299.
    const long long cut = static_cast<long long>(std::abs(n - span)) * a / span;
    long long s = static_cast<long long>(start) + a - std::max<long long>(cut, 0);
    ShowZoomedWindow(s, n, anchor);
}

void TICKZST_UNIT::ZoomOut() {
    const int span = visibleCount;
    if (span <= 0)
        return;
    // Grows the view by half, at most to the whole series.
    int n = static_cast<int>(span * 1.5);
    if (n >= pointCount)
        n = pointCount;
    if (n == span)
        return;
    const int a = cursorOn && crosshairDrawn ? IndexAtX(cursorX) : span - 1;
    const int anchor = start + a;
    // With start 200, 100 visible and the cursor at 50, n is 150, cut is 75 and the new start 175,
    // so point 250 stays in the middle.
    const long long cut = static_cast<long long>(a) * n / span;
    long long s = static_cast<long long>(start) + a - std::max<long long>(cut, 0);
    ShowZoomedWindow(s, n, anchor);
}

// Shows n points from start s (kept inside the series), the cursor staying on the
// point it was on; the view follows the newest trade only when it is shown.
void TICKZST_UNIT::ShowZoomedWindow(long long s, int n, int anchor) {
    // The inner max keeps the upper bound from falling below 0, as clamp requires.
    s = std::clamp<long long>(s, 0, std::max(pointCount - n, 0));
    // The old crosshair has to go before start changes, while its position still fits the drawn
    // picture.
    if (crosshairDrawn)
        HideCursor();
    start = static_cast<int>(s);
    visibleSetting = n;
    const int lastTrade = LastTradePoint(points, pointCount);
    followEnd = lastTrade >= start && lastTrade <= start + n - 1 ? 1 : 0;
    BuildSeries();
    Repaint();
    if (cursorOn) {
        // Worked out only after the rebuild and first repaint, so that XOfIndex works from the new
        // window; the second repaint then draws the crosshair there.
        cursorX = XOfIndex(anchor - start);
        crosshairDrawn = 1;
        Repaint();
    }
}
