// Input of the composite view: key pre-translation, Esc, keys and characters,
// the mouse (cells, hot corners, splitters, context menus), the view timers and
// the window messages the view hands to its units.
#include <algorithm>
#include <cstring>

#include "comm/comm_globals.h"
#include "comm/host_connection.h"
#include "comm/main_frame_replies.h"
#include "controls/color_table.h"
#include "controls/sidebar_hooks.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/core_hooks.h"
#include "core/frame_messages.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "info/browser_keys.h"
#include "platform/dc.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "units/base/stock_kind.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/base/view_unit_ops.h"
#include "units/views/com_view.h"

namespace {

namespace cm = com_mode;
namespace cs = com_slot;
namespace ut = unit_types;

// Timers reach the units as plain WM_TIMER messages whose wp is the view's own timer id.
constexpr UINT kUnitTimer = WM_TIMER;
// Resource ids that ComViewCursor looks up; an id without a row in its table gets the standard
// arrow.
constexpr int kCursorColumn = 463, kCursorExt = 470, kCursorToMulti = 451, kCursorToPeriods = 819, kCursorBack = 453;
// Values HotCornerAt writes through its out parameter; OnMouseMove and OnLButtonDown choose the
// cursor and the screen change by them.
constexpr int kHotMain = 1, kHotKLine = 2, kHotBack = 3;

// A plain range test, so it relies on the enlarged screens having consecutive mode values from
// kBigTick to kBigMmp.
bool IsEnlargedScreen(std::uint32_t s) { return s >= cm::kBigTick && s <= cm::kBigMmp; }
bool IsArrow(UINT vk) { return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN; }
bool ShiftDown() { return (plat::GetKeyState(VK_SHIFT) & 0x8000) != 0; }
// Packs a point the way mouse messages carry it, y in the high word and x in the low one. Both are
// masked first so that the sign bits of a negative coordinate can't spill into the other half: x =
// -1, y = 2 gives 0x0002FFFF.
LPARAM PointParam(plat::Point p) {
    return static_cast<LPARAM>((static_cast<std::uint32_t>(p.y & 0xFFFF) << 16) | static_cast<std::uint32_t>(p.x & 0xFFFF));
}
int PointLParam(plat::Point p) { return static_cast<int>(PointParam(p)); }

}  // namespace

// Loads a cursor resource the first time it is asked for and keeps it in a static table for the
// life of the process. If the resource can't be loaded, the standard shape of the same table row
// is returned instead.
HCURSOR ComViewCursor(int resourceId) {
    struct Slot {
        int id;
        int standard;
        HCURSOR loaded;
        bool tried;
    };
    static Slot slots[] = {{kCursorColumn, IDC_SIZEWE, nullptr, false},
                           {kCursorExt, IDC_SIZENS, nullptr, false},
                           {kCursorToMulti, IDC_HAND, nullptr, false},
                           {kCursorToPeriods, IDC_HAND, nullptr, false},
                           {kCursorBack, IDC_HAND, nullptr, false}};
    for (Slot& s : slots) {
        if (s.id != resourceId) continue;
        // Marked before the load, so a missing resource costs one attempt and not one on every
        // mouse move.
        if (!s.tried) {
            s.tried = true;
            const plat::Icon icon = plat::LoadCursorResource(plat::GetResourceModule(), resourceId);
            if (!icon.IsNull()) s.loaded = plat::CreateImageCursor(icon.image, icon.hotSpot);
        }
        return s.loaded ? s.loaded : plat::LoadStandardCursor(s.standard);
    }
    return plat::LoadStandardCursor(IDC_ARROW);
}

// Sends one message to the units in slot order and drops their results. A caller that needs to
// know whether the message was taken must call ProcessMsg itself, as HandleEscape does.
void CComView::SendUnits(UINT msg, UINT wp, int lp, int exceptSlot) {
    ForEachUnit([&](int i, UnitBase* u) {
        if (i != exceptSlot) u->ProcessMsg(msg, wp, lp);
    });
}

// Finds the unit under a client point. The right and bottom edges are exclusive, so neighbours
// never share a pixel, and a unit hidden with an empty rectangle can't be hit. The lowest matching
// slot wins; -1 means no unit is there.
int CComView::SlotAt(plat::Point p) const {
    const int n = std::clamp(units.count, 0, kMaxUnitSlots);
    for (int i = 0; i < n; ++i) {
        if (!units.units[i]) continue;
        const plat::Rect& r = unitRects[i];
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return i;
    }
    return -1;
}

// ---- Pre-translation and Esc ----------------------------------------------------------------

bool CComView::PreTranslateMessage(plat::Msg& msg) {
    const UINT m = msg.message;
    // Mouse coordinates are relative to the window named in the message, so they can be compared
    // with unitRects only when that window is this view.
    const bool forView = msg.hwnd == GetSafeHwnd();
    if (forView && (m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN || m == WM_RBUTTONUP)) {
        const plat::Point p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        const int slot = SlotAt(p);
        // In the chart screens the main chart stays active unless the second chart is clicked.
        if (slot >= 0) SetActiveUnit(InChartScreens() ? (slot == secondSlot ? slot : cs::kMain) : slot);
    }
    // On this screen F8 and the brackets change the period. They are consumed here and go no
    // further, whichever branch below is taken.
    if (screen == cm::kMultiFxt &&
        ((m == WM_KEYDOWN && msg.wParam == VK_F8) || (m == WM_CHAR && (msg.wParam == ']' || msg.wParam == '[')))) {
        bool busy = false;
        ForEachUnit([&](int, UnitBase* u) {
            if (ViewUnitOps* ops = ViewOpsOf(u); ops && ops->KLineBusy()) busy = true;
        });
        // While the main host is online and some unit still reports KLineBusy, the key is
        // swallowed, so no further period change is started on top of the running one.
        if (g_MainHostOnline && busy) return true;
        if (!multiPeriod) {
            // With several stocks on screen the units change the period themselves; lp tells them
            // the direction, 1 for '[' and 0 for F8 and ']'.
            const int back = m == WM_CHAR && msg.wParam == '[' ? 1 : 0;
            SendUnits(WM_KEYDOWN, VK_F8, back);
            return true;
        }
        // Cell i shows ring entry firstPeriod + i, wrapped at the ring's end, so moving the start
        // by one shifts the period of every cell.
        firstPeriod = (firstPeriod + 1) % kComPeriodRingSize;
        // Period and selection are set before the paint message, so the repaint already works with
        // both.
        ForEachUnit([&](int i, UnitBase* u) {
            u->ProcessMsg(UNIT_SET_PERIOD, static_cast<UINT>(kComPeriodRing[(firstPeriod + i) % kComPeriodRingSize]), 0);
            u->ProcessMsg(UNIT_SET_SELECTED, i == selectedPeriodCell ? 1 : 0, 0);
            u->ProcessMsg(UNIT_PAINT, 1, 0);
        });
        return true;
    }
    // Without the extension bar these two characters are ordinary input and fall through to the
    // keyboard handling below.
    if (m == WM_CHAR && InChartScreens() && extBarShown) {
        if (msg.wParam == '\'') {
            StepExtTab();
            return true;
        }
        if (msg.wParam == '`') {
            ToggleExtArea();
            return true;
        }
    }
    if (m == WM_CHAR) {
        // Not for a key typed into an embedded page, nor over a page unit.
        const bool fromPage = msg.hwnd && msg.hwnd == g_LastBrowserKeyWnd && g_WebPageKeySwitch;
        // activeUnit is range-checked first because it indexes both arrays.
        const bool pageUnit = activeUnit >= 0 && activeUnit < kMaxUnitSlots && units.units[activeUnit] &&
                              unitTypes[activeUnit] == ut::kWeb;
        if (!fromPage && !pageUnit)
            if (const auto& spirit = GetSideBarHooks().showKeyboardSpirit) {
                // A true result means the character was consumed; otherwise it continues to the
                // base class.
                BOOL open = FALSE;
                if (spirit(&msg, this, &open, 0)) return true;
            }
    }
    return CUnitView::PreTranslateMessage(msg);
}

// Esc undoes one layer per press: first an open module page, then whatever the active chart wants
// to close, and last the jump from a multi screen into this one. FALSE tells the caller that
// nothing used the key.
BOOL CComView::HandleEscape() {
    if (InChartScreens() && g_ModulePageSel > 0) {
        g_ModulePageSel = 0;
        RebuildUnits();
        return TRUE;
    }
    int taken = 0;
    // Without a second stock the main unit gets Esc whichever unit is active. With one, the main
    // unit gets it only while it is the active unit.
    if (secondStock == -1 || activeUnit == cs::kMain) {
        if (UnitBase* main = UnitAt(cs::kMain)) taken = main->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0);
    } else if (secondSlot >= 0 && activeUnit == secondSlot) {
        // The second chart's answer is final: even if it declines, the return to the multi screen
        // below is not tried.
        if (UnitBase* second = UnitAt(secondSlot)) return second->ProcessMsg(WM_KEYDOWN, VK_ESCAPE, 0) ? TRUE : FALSE;
    }
    if (taken) return TRUE;
    if (openedFromMulti && !InMultiScreens()) {
        ToggleScreen(-1, 0);
        return TRUE;
    }
    return FALSE;
}

// ---- Keys -----------------------------------------------------------------------------------

void CComView::SelectCells() {
    const bool periods = screen == cm::kMultiFxt && multiPeriod;
    // Every cell is told and repainted, not just the new one, because the cell that loses the
    // selection must drop its mark too.
    ForEachUnit([&](int i, UnitBase* u) {
        const int selected = periods ? selectedPeriodCell : selectedCell;
        u->ProcessMsg(UNIT_SET_SELECTED, i == selected ? 1 : 0, 0);
        u->ProcessMsg(UNIT_PAINT, 0, 0);
    });
}

// Pages a multi screen. With several periods of one stock, a page means the next stock in all
// cells; otherwise multiStocks is refilled with up to ActiveMulNum() stocks.
void CComView::PageMultiScreen(UINT vk) {
    const bool periods = screen == cm::kMultiFxt && multiPeriod;
    int first = -1;
    if (periods) {
        std::int16_t one[1];
        // Without a following stock nothing has been changed yet, so the screen stays as it was.
        if (PageMultiStocks(one, 1, vk == VK_NEXT, &first) < 1 || first < 0) return;
        currentStock = static_cast<std::int16_t>(first);
    } else {
        multiCount = static_cast<std::uint16_t>(PageMultiStocks(multiStocks, ActiveMulNum(), vk == VK_NEXT, &first));
        if (first >= 0) currentStock = static_cast<std::int16_t>(first);
    }
    // Raised before the units receive their new stocks; this method does not lower it again.
    paging = TRUE;
    // The order matters: stock and selection first, then the paint, and last the key itself, which
    // the unit handles with the new stock already set.
    ForEachUnit([&](int i, UnitBase* u) {
        SetUnitStock(i, periods ? currentStock : multiStocks[i]);
        u->ProcessMsg(UNIT_SET_SELECTED, i == (periods ? selectedPeriodCell : selectedCell) ? 1 : 0, 0);
        u->ProcessMsg(UNIT_PAINT, 1, 0);
        u->ProcessMsg(WM_KEYDOWN, vk, 0);
    });
    UpdateTitleAndHistory();
}

// Moves the chart screens to the previous or next stock. Either the stock's kind forces a rebuild,
// or AdaptScreenTo takes over, or the units keep their places and just receive the new stock.
void CComView::StepStock(UINT vk) {
    std::int16_t one[1];
    int next = -1;
    if (PageMultiStocks(one, 1, vk == VK_NEXT, &next) < 1 || next < 0) return;
    // A stock of another kind needs other extension tabs. currentStock is written before the
    // rebuild, and g_DeferredRepaint makes KeyUp skip its repaint for this step.
    if (GetExtAreaStockKind(next) != extKind && extBarShown) {
        currentStock = static_cast<std::int16_t>(next);
        UpdateKindState(next, TRUE);  // new tabs, every unit rebuilt
        g_DeferredRepaint = 1;
        return;
    }
    UpdateKindState(next, FALSE);
    g_DeferredRepaint = 0;
    // When AdaptScreenTo returns true the step ends here, without the writes and unit messages
    // below.
    if (AdaptScreenTo(next)) return;
    currentStock = static_cast<std::int16_t>(next);
    paging = TRUE;
    SendStockToUnits(next);
    ForEachUnit([&](int i, UnitBase* u) {
        // The second chart shows a stock of its own, so paging leaves it alone.
        if (i == secondSlot) return;
        u->ProcessMsg(UNIT_PAINT, 1, 0);
        u->ProcessMsg(WM_KEYDOWN, vk, 0);
    });
    UpdateTitleAndHistory();
}

// Handles a key by screen: the multi screens take their navigation keys first, then come paging,
// arrows and Insert, and what is left goes to the units. The order matters, since Left and Page
// Down mean cell and page on a multi screen but chart movement and next stock on a chart.
void CComView::KeyDown(UINT vk) {
    const bool periods = screen == cm::kMultiFxt && multiPeriod;
    const bool page = vk == VK_PRIOR || vk == VK_NEXT;
    if (periods) {
        if (vk == VK_TAB || vk == VK_RIGHT || vk == VK_LEFT) {
            // Left adds the cell count less one instead of subtracting, so the modulo never sees a
            // negative number: from cell 0 it lands on the last cell.
            selectedPeriodCell = (selectedPeriodCell + (vk == VK_LEFT ? kComMultiPeriodCells - 1 : 1)) % kComMultiPeriodCells;
            SelectCells();
            return;
        }
        if (vk == VK_RETURN) {
            // The period of the chosen cell is stored before ToggleScreen, so it is in place when
            // the screen changes.
            periodCode = kComPeriodRing[(firstPeriod + selectedPeriodCell) % kComPeriodRingSize];
            ToggleScreen(selectedPeriodCell, 1);
            return;
        }
        if (page) {
            PageMultiScreen(vk);
            return;
        }
    }
    if (InMultiStock()) {
        // At least 1, so with no stocks on the page Tab and Left both settle on cell 0.
        const int n = std::max<int>(multiCount, 1);
        if (vk == VK_TAB || vk == VK_RIGHT) {
            selectedCell = static_cast<std::uint16_t>(selectedCell + 1 >= n ? 0 : selectedCell + 1);
            SelectCells();
            return;
        }
        if (vk == VK_LEFT) {
            // selectedCell can lie past the end, since paging may shorten the page without moving
            // it. With 4 stocks and selectedCell 7, Left goes to cell 3.
            selectedCell = static_cast<std::uint16_t>(selectedCell == 0 || selectedCell >= n ? n - 1 : selectedCell - 1);
            SelectCells();
            return;
        }
        if (vk == VK_RETURN) {
            ToggleScreen(selectedCell, 1);
            return;
        }
        if (page) {
            PageMultiScreen(vk);
            return;
        }
    }
    if (page) {
        // The enlarged lists page themselves on the key's release.
        if (!IsEnlargedScreen(screen)) StepStock(vk);
        return;
    }
    if (IsArrow(vk)) {
        // On the K-line screen Up and Down also go to the second chart, which keeps both charts in
        // step; Left and Right stay with the main one.
        if (screen == cm::kKLine) {
            if (UnitBase* main = UnitAt(cs::kMain)) main->ProcessMsg(WM_KEYDOWN, vk, 0);
            if (secondStock != -1 && (vk == VK_UP || vk == VK_DOWN))
                if (UnitBase* second = UnitAt(secondSlot)) second->ProcessMsg(WM_KEYDOWN, vk, 0);
            return;
        }
        ForEachUnit([&](int i, UnitBase* u) {
            if (i == secondSlot) return;
            // While g_CurFunctionNo is 1 the arrows belong to the main unit alone.
            if (i != cs::kMain && g_CurFunctionNo == 1) return;
            u->ProcessMsg(WM_KEYDOWN, vk, 0);
        });
        return;
    }
    if (vk == VK_INSERT) {
        // Posted, not called, so the command runs after this key has been dealt with.
        PostMessage(WM_COMMAND, com_cmd2::kSecondStock, 0);
        return;
    }
    SendUnits(WM_KEYDOWN, vk, 0, secondSlot);
}

// Completes what KeyDown began. A held page key repeats its key-down, while the full repaint and
// the title update done here come once, on release.
void CComView::KeyUp(UINT vk) {
    const bool page = vk == VK_PRIOR || vk == VK_NEXT;
    if (InMultiScreens()) {
        if (page) {
            RepaintUnits();
            UpdateTitleAndHistory();
        }
        return;
    }
    if (page) {
        if (IsEnlargedScreen(screen)) {
            // The enlarged lists page on release, yet they are sent WM_KEYDOWN, the message units
            // handle for keys.
            SendUnits(WM_KEYDOWN, vk, 0);
            return;
        }
        // Set when StepStock has already rebuilt every unit, which makes another repaint here
        // needless.
        if (!g_DeferredRepaint) {
            RepaintUnits();
            UpdateTitleAndHistory();
        }
        return;
    }
    if (vk == VK_ADD && InChartScreens()) {
        // The panel doesn't change while either host connection still has queued items, so holding
        // or tapping the key can't pile up panel switches.
        for (QuoteConnection* c : {g_pMainHostConn, g_pExtHostConn})
            if (c && c->GetQueuedCount() > 0) return;
        int tab = panelTab;
        // Eight tabs in a ring: Shift steps back, from 0 to 7, and the plain key steps on, from 7
        // to 0.
        if (ShiftDown()) tab = tab - 1 < 0 ? 7 : tab - 1;
        else tab = (tab + 1) % 8;
        // The mode is one word made of screen, panel and level-2 bits, so all three must be passed
        // together.
        SetMode(screen | ComPanelOfTab(tab, screen) | level2);
    }
}

// KeyDown and KeyUp are separate from the window handlers so that the auto-page timer can drive
// the same code.
void CComView::OnKeyDown(UINT vk, UINT, UINT) { KeyDown(vk); }
void CComView::OnKeyUp(UINT vk, UINT, UINT) { KeyUp(vk); }

void CComView::OnChar(char32_t ch, const std::string&, UINT, UINT) {
    // On these two screens the characters are shortcuts for commands and the units don't see them;
    // elsewhere they are ordinary input.
    if (screen == cm::kIntraday || screen == cm::kMultiZst) {
        if (ch == '/' || ch == '*') {
            PostMessage(WM_COMMAND, com_cmd2::kIntradayMode, 0);
            return;
        }
        if (ch == ';') {
            PostMessage(WM_COMMAND, com_cmd2::kAxisKind, 0);
            return;
        }
    }
    SendUnits(WM_CHAR, static_cast<UINT>(ch), 0);
}

// ---- The mouse --------------------------------------------------------------------------------

bool CComView::HotCornerAt(plat::Point p, int* which) const {
    // Tests a square whose top-left corner is given; its right and bottom edges are exclusive.
    auto in = [&](int left, int top) {
        return p.x >= left && p.x < left + kComHotCorner && p.y >= top && p.y < top + kComHotCorner;
    };
    const int W = GetClientRect().Width();
    if (InChartScreens()) {
        // The corner sits at the right end of the chart, which is the client edge when the quote
        // column stands on the left.
        const int right = g_LeftHQInfo ? W : unitRects[cs::kMain].right;
        if (in(right - kComHotCorner, 0)) {
            *which = kHotMain;
            return true;
        }
        // The second corner, top left, exists only on the K-line screen and only with the quote
        // column on the right.
        if (screen == cm::kKLine && !g_LeftHQInfo && in(0, 0)) {
            *which = kHotKLine;
            return true;
        }
    } else if (IsEnlargedScreen(screen) && in(0, 0)) {
        *which = kHotBack;
        return true;
    }
    return false;
}

// Names the draggable edge under the point: 1 the quote column, 2 the level-2 column, 3 the bar
// over the extension page, 0 none. The quote column is tested first and wins where the zones
// overlap.
int CComView::SplitterAt(plat::Point p) const {
    if (!InChartScreens()) return 0;
    const plat::Rect client = GetClientRect();
    const int W = client.Width(), H = client.Height();
    const int quoteEdge = g_LeftHQInfo ? g_FixedWidth : W - g_FixedWidth;
    if (quoteShown && std::abs(p.x - quoteEdge) < kComSplitterZone) return 1;
    if (quoteShown && level2Face) {
        // The level-2 column lies between chart and quote column, so its edge adds both widths.
        // With W 1200, g_FixedWidth 200 and g_FixedWidth2 180 on the right, the quote edge is at
        // 1000 and this one at 820.
        const int edge = g_LeftHQInfo ? g_FixedWidth + g_FixedWidth2 : W - g_FixedWidth2 - g_FixedWidth;
        if (std::abs(p.x - edge) < kComSplitterZone) return 2;
    }
    if (extBarShown && IsExtAreaOpen()) {
        const plat::Rect& main = unitRects[cs::kMain];
        // Both limits are exclusive. With H 800 and g_FixedMoreHeight 200 they are 559 and 587, so
        // rows 560 to 586 start a drag.
        const int top = H - g_FixedMoreHeight - 41, bottom = H - g_FixedMoreHeight - 13;
        if (p.y > top && p.y < bottom && p.x > main.left && p.x < main.right) return 3;
    }
    return 0;
}

// Draws a vertical line at x, or a horizontal one at y when x is negative. The pen XORs the
// screen, so drawing the same line a second time removes it; the drag code relies on this to move
// the line.
void CComView::DrawTrackLine(int x, int y) {
    plat::Dc* dc = GetDC();
    if (!dc) return;
    const plat::Rect client = GetClientRect();
    const int saved = dc->SaveDC();
    // Mixing the two colours makes the line come out in scheme colour 4 over a background of
    // scheme colour 0.
    plat::Pen pen(PS_SOLID, 1, SchemeColor(0) ^ SchemeColor(4));
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    if (x >= 0) {
        dc->MoveTo(x, 0);
        dc->LineTo(x, client.Height());
    } else {
        dc->MoveTo(0, y);
        dc->LineTo(client.Width(), y);
    }
    // Takes the local pen out of the device context before the pen is destroyed at the end of the
    // method.
    dc->RestoreDC(saved);
}

// During a drag the move only shifts the track line; the layout stays untouched until the button
// is released. Otherwise splitters come before hot corners, and a unit sees the move only when
// neither is under the pointer.
void CComView::OnMouseMove(UINT flags, plat::Point p) {
    if (dragQuote || dragLevel2) {
        // -10 means no line is on screen yet, so the first move has nothing to erase. Later moves
        // redraw the old line to remove it before drawing the new one.
        if (trackX != -10) DrawTrackLine(trackX, -1);
        trackX = p.x;
        DrawTrackLine(trackX, -1);
        return;
    }
    if (dragExt) {
        if (trackY != -10) DrawTrackLine(-1, trackY);
        trackY = p.y;
        DrawTrackLine(-1, trackY);
        return;
    }
    if (const int s = SplitterAt(p)) {
        plat::SetCursor(ComViewCursor(s == 3 ? kCursorExt : kCursorColumn));
        return;
    }
    const int slot = SlotAt(p);
    // Over the main chart the cursor is left as it is, because resetting it on every move would
    // override what the chart has set.
    if (!(InChartScreens() && slot == cs::kMain)) plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
    int corner = 0;
    if (HotCornerAt(p, &corner)) {
        plat::SetCursor(ComViewCursor(corner == kHotMain ? kCursorToMulti : corner == kHotKLine ? kCursorToPeriods : kCursorBack));
        return;
    }
    if (UnitBase* u = UnitAt(slot)) u->ProcessMsg(WM_MOUSEMOVE, flags, PointLParam(p));
}

// Makes the clicked cell the selected one on a multi screen and does nothing elsewhere, so the
// button handlers can call it unconditionally.
void CComView::SelectCellAt(plat::Point, int slot) {
    if (slot < 0 || !InMultiScreens()) return;
    if (screen == cm::kMultiFxt && multiPeriod) {
        if (slot >= kComMultiPeriodCells) return;
        selectedPeriodCell = slot;
        periodCode = kComPeriodRing[(firstPeriod + slot) % kComPeriodRingSize];
    } else {
        // Cells past multiCount have no stock on this page and can't be selected.
        if (slot >= multiCount) return;
        selectedCell = static_cast<std::uint16_t>(slot);
    }
    SelectCells();
}

// A press on a splitter starts a drag and reaches no unit. Any other press selects the cell, then
// tries the hot corners, and goes to the unit last.
void CComView::OnLButtonDown(UINT flags, plat::Point p) {
    const int splitter = SplitterAt(p);
    switch (splitter) {
    case 1:
    case 2:
        (splitter == 1 ? dragQuote : dragLevel2) = TRUE;
        // Capture keeps moves and the release coming to this view even when the pointer leaves it,
        // so a drag always gets its end.
        SetCapture();
        trackX = -10;
        return;
    case 3:
        dragExt = TRUE;
        SetCapture();
        trackY = -10;
        return;
    default: break;
    }
    const int slot = SlotAt(p);
    SelectCellAt(p, slot);
    if (slot < 0) return;
    int corner = 0;
    if (HotCornerAt(p, &corner)) {
        if (corner == kHotMain) {
            // multiPeriod is settled before ToggleScreen runs: FALSE from the main corner, TRUE
            // from the K-line corner.
            multiPeriod = FALSE;
            ToggleScreen(-1, 0);
        } else if (corner == kHotKLine) {
            multiPeriod = TRUE;
            // A code outside 0 to 11 is replaced by 7 before the switch, so -1 and 12 both become
            // 7.
            if (periodCode < 0 || periodCode > 11) periodCode = 7;
            ToggleScreen(-1, 0);
        } else {
            ToggleScreen(cs::kMain, 0);
        }
        return;
    }
    if (UnitBase* u = UnitAt(slot)) u->ProcessMsg(WM_LBUTTONDOWN, flags, PointLParam(p));
}

// Ends a drag by turning the release point into a new column width or page height and laying the
// units out again; without a drag the release goes to the unit below.
void CComView::OnLButtonUp(UINT flags, plat::Point p) {
    const plat::Rect client = GetClientRect();
    const int W = client.Width(), H = client.Height();
    if (dragQuote || dragLevel2 || dragExt) {
        // The line must be erased before the layout repaints. Drawn afterwards, the XOR would put
        // it back on the fresh picture.
        if (trackX != -10) DrawTrackLine(trackX, -1);
        if (trackY != -10) DrawTrackLine(-1, trackY);
        trackX = trackY = -10;
        plat::ReleaseCapture();
    }
    if (dragQuote) {
        dragQuote = FALSE;
        plat::SetCursor(plat::LoadStandardCursor(IDC_ARROW));
        // The width is the distance from the client edge the column stands on: with W 1200, a
        // release at x 950 gives 250 for a column on the right, before the limits.
        int width = std::clamp(g_LeftHQInfo ? p.x : W - p.x, kComMinColumn, kComMaxColumn);
        if (g_HasDS) width = std::max(width, kComExtHostColumn);
        if (g_DZVersion) width = std::max(width, kComDzColumn);
        g_FixedWidth = width;
        LayoutUnits(0);
        plat::SetCursor(ComViewCursor(kCursorColumn));
        return;
    }
    if (dragLevel2) {
        dragLevel2 = FALSE;
        // Measured from the inner edge of the quote column: W 1200, g_FixedWidth 200 and a release
        // at 820 give 180.
        g_FixedWidth2 = std::clamp(g_LeftHQInfo ? p.x - g_FixedWidth : W - g_FixedWidth - p.x, kComMinColumn, kComMaxColumn);
        LayoutUnits(0);
        return;
    }
    if (dragExt) {
        dragExt = FALSE;
        // The page ends where the bar at the bottom begins, at H - kComBarHeight, so its height is
        // that row less the release row.
        g_FixedMoreHeight = std::clamp(H - p.y - kComBarHeight, kComMinExtHeight, kComMaxExtHeight);
        LayoutUnits(0);
        plat::SetCursor(ComViewCursor(kCursorExt));
        return;
    }
    if (UnitBase* u = UnitAt(SlotAt(p))) u->ProcessMsg(WM_LBUTTONUP, flags, PointLParam(p));
}

void CComView::OnLButtonDblClk(UINT flags, plat::Point p) {
    const int slot = SlotAt(p);
    SelectCellAt(p, slot);
    if (slot < 0) return;
    // Enlarging the clicked unit is tried first. If ToggleScreen declines, an enlarged screen is
    // switched back, and the unit gets the double click only when neither applies.
    if (ToggleScreen(slot, 1)) return;
    if (IsEnlargedScreen(screen)) {
        ToggleScreen(slot, 0);
        return;
    }
    if (UnitBase* u = UnitAt(slot)) u->ProcessMsg(WM_LBUTTONDBLCLK, flags, PointLParam(p));
}

void CComView::OnRButtonDown(UINT flags, plat::Point p) {
    const int slot = SlotAt(p);
    SelectCellAt(p, slot);
    if (UnitBase* u = UnitAt(slot)) u->ProcessMsg(WM_RBUTTONDOWN, flags, PointLParam(p));
}

void CComView::OnRButtonUp(UINT flags, plat::Point p) {
    const int slot = SlotAt(p);
    UnitBase* u = UnitAt(slot);
    if (!u) return;
    // In these two places the view shows its own menu and the unit never receives the release.
    const bool menu = (slot == cs::kMain && IsEnlargedScreen(screen)) || (slot == cs::kLower && InChartScreens());
    if (!menu) {
        u->ProcessMsg(WM_RBUTTONUP, flags, PointLParam(p));
        return;
    }
    ShowContextMenu(slot, p);
}

// Picks a submenu of the shared menu resource by position: 10 for an enlarged list, 9 or 8 for the
// lower panel depending on the panel mode. Reordering that resource breaks these numbers.
void CComView::ShowContextMenu(int slot, plat::Point client) {
    int sub = 10;
    if (slot == cs::kLower) {
        sub = panel <= cm::kPanelMmp ? 9 : 8;
        if (panel == cm::kPanelZst || panel == cm::kPanelIndex)
            if (UnitBase* chart = UnitAt(cs::kLower)) {
                // The panel is prepared and painted before TrackPopupMenu, which doesn't return
                // until the menu is closed.
                if (ViewUnitOps* ops = ViewOpsOf(chart)) ops->BeforeContextMenu();
                chart->ProcessMsg(UNIT_PAINT, 0, 0);
            }
    }
    plat::Menu menu;
    if (!LoadComContextMenu(menu)) return;
    plat::Menu* popup = menu.GetSubMenu(sub);
    if (!popup) return;
    plat::Point screenPoint = client;
    ClientToScreen(screenPoint);
    // The chosen command goes to the owner window, so the main frame is preferred and this view is
    // the fallback.
    plat::Window* owner = plat::Window::FromHandle(g_pMainFrame.load());
    popup->TrackPopupMenu(TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, owner ? owner : this);
}

BOOL CComView::OnMouseWheel(UINT, int delta, plat::Point) {
    // One wheel message is one page whatever the size of delta; a delta of 0 counts as up.
    PostMessage(WM_COMMAND, delta >= 0 ? com_cmd2::kPageUp : com_cmd2::kPageDown, 0);
    return TRUE;
}

// ---- Timers -----------------------------------------------------------------------------------

void CComView::OnTimer(UINT_PTR id) {
    namespace vt = view_timers;
    // Each timer below checks just those of the three conditions that concern it.
    const bool slow = IsSlowNetAfterHours() != 0;
    const bool downloading = g_Downloading.load() != 0;
    const bool active = CurrentViewValid() && CurrentView() == this;
    switch (id) {
    case vt::kUnits5s:
    case vt::kUnits1s:
    case vt::kUnits25s:
    case vt::kUnits1500: SendUnits(kUnitTimer, static_cast<UINT>(id), 0); break;
    case vt::kAutoPage:
        if (autoPage && active && !downloading) {
            // A press and a release, because KeyDown changes the stock and KeyUp does the repaint
            // and title.
            KeyDown(VK_NEXT);
            KeyUp(VK_NEXT);
        }
        break;
    case vt::kWatchedMain:
        if (!slow) RequestWatchedQuotes(0);
        break;
    case vt::kWatchedExt:
        if (!slow) RequestWatchedQuotes(1);
        break;
    case vt::kInfoHost: {
        // The service may not be installed, so it is tested before the call.
        const auto& info = GetViewServices().infoHostOn;
        if (info && info() && !slow && !downloading && screen == cm::kIntraday)
            if (UnitBase* main = UnitAt(cs::kMain)) main->ProcessMsg(kUnitTimer, vt::kInfoHost, 0);
        break;
    }
    case vt::kIntraday1s:
        if (screen == cm::kIntraday)
            if (UnitBase* main = UnitAt(cs::kMain)) main->ProcessMsg(kUnitTimer, vt::kIntraday1s, 0);
        break;
    case vt::kRelated:
        if (!slow && active && !downloading)
            ForEachUnit([&](int i, UnitBase* u) {
                // Hidden units and those laid out with an empty rectangle are skipped, so no work
                // is spent on what can't be seen.
                if (unitTypes[i] == ut::kGlhq && hidden[i] == 0 && !unitRects[i].IsEmpty())
                    u->ProcessMsg(kUnitTimer, vt::kRelated, 0);
            });
        break;
    default: break;
    }
}

// ---- Window messages for the units --------------------------------------------------------

bool CComView::ForwardComMessage(UINT msg, WPARAM wp, LPARAM lp) {
    const UINT w = static_cast<UINT>(wp);
    const int l = static_cast<int>(lp);
    // The g_msg ids are run-time values and may still be 0; refusing 0 here keeps it from matching
    // one of them. For the same reason they are compared with if and not listed in the switch.
    if (msg == 0) return false;
    if (msg == g_msgSendMine || msg == g_msgReReadGGBW) {
        if (UnitBase* main = UnitAt(cs::kMain)) main->ProcessMsg(msg, w, l);
        return true;
    }
    if (msg == g_msgGGCjzxTitleOK) {
        ForEachUnit([&](int i, UnitBase* u) {
            if (unitTypes[i] == ut::kGpPage) u->ProcessMsg(msg, w, l);
        });
        return true;
    }
    switch (msg) {
    case UM_UNITS_6752:
        // The main unit gets this on the chart screens only, while the list units are found by
        // type and get it on every screen.
        if (InChartScreens())
            if (UnitBase* main = UnitAt(cs::kMain)) main->ProcessMsg(msg, w, l);
        ForEachUnit([&](int i, UnitBase* u) {
            const int t = unitTypes[i];
            if (t == ut::kHq10 || t == ut::kHq || t == ut::kGlhq) u->ProcessMsg(msg, w, l);
        });
        return true;
    case UM_KLINE_5098:
        if (screen == cm::kKLine)
            if (UnitBase* main = UnitAt(cs::kMain)) main->ProcessMsg(UM_KLINE_5098, 0, 0);
        // Counts as handled even when the screen doesn't fit, so the caller won't pass it on.
        return true;
    case UM_SET_UNITS_HISDATE:
        for (int slot : {cs::kQuote, cs::kLower})
            if (UnitBase* u = UnitAt(slot)) {
                // The date goes first, so the paint that follows already uses it.
                u->ProcessMsg(UNIT_SET_HISDATE, w, 0);
                u->ProcessMsg(UNIT_PAINT, 1, 0);
            }
        return true;
    case UM_UNIT_NOTIFY:
        // wp selects which unit message is sent, and lp travels on as that message's wp.
        switch (w) {
        case 1:
            if (UnitBase* u = UnitAt(cs::kLower)) u->ProcessMsg(UNIT_CURSOR_MOVED, static_cast<UINT>(l), 0);
            break;
        case 2:
            for (int slot : {cs::kQuote, cs::kLower})
                if (UnitBase* u = UnitAt(slot)) u->ProcessMsg(UNIT_CURSOR_MOVED2, static_cast<UINT>(l), 0);
            break;
        case 3: SendUnits(5114, static_cast<UINT>(l), 0); break;
        case 4: SendUnits(5115, static_cast<UINT>(l), 0); break;
        case 5:
            // Kinds 5 and 6 are dropped while the follow area is locked, yet still count as
            // handled.
            if (!g_FollowAreaLocked) SendUnits(5116, static_cast<UINT>(l), 0);
            break;
        case 6:
            if (!g_FollowAreaLocked) SendUnits(5324, static_cast<UINT>(l), 0);
            break;
        default: break;
        }
        return true;
    case UM_ALERT_FIRED: SendUnits(UM_ALERT_FIRED, w, l); return true;
    case UM_CONTAINER_SHOW_STOCK: OnPageCode(static_cast<int>(wp)); return true;
    case UM_SHOW_PROGRAM_STOCK: ShowProgramStock(); return true;
    case UM_SHOW_PAGE_OF_STOCK: ShowPageOfProgramStock(static_cast<int>(wp)); return true;
    case UM_INTRADAY_2246:
        if (screen == cm::kIntraday)
            if (UnitBase* main = UnitAt(cs::kMain)) main->ProcessMsg(msg, w, l);
        return true;
    case com_cmd2::kUnitsScroll: SendUnits(msg, w, l); return true;
    case UM_UNIT_GOTO_STOCK: OnUnitGotoStock(static_cast<int>(wp & 0xFFFF), l); return true;
    case UM_VIEW_RELOAD: OnStoreReloaded(); return true;
    // False leaves the message to the caller.
    default: return false;
    }
}
