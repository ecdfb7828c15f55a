// Unit rectangles and switch-bar places of the composite view.
#include <algorithm>

#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "units/base/unit_messages.h"
#include "units/views/com_view.h"

namespace {

namespace cm = com_mode;
namespace cs = com_slot;

constexpr int kMultiPeriodCols = 3, kMultiPeriodRows = 2;
constexpr int kLevel2MinHeight = 400;  // below it the level-2 panel has no room
// In a lower window PositionSwitchBars hides the panel and level-2 bars.
constexpr int kSmallBarsMinHeight = 240;

// Columns and rows of 多股同列 by MulNum; 2 x 2 for any other value.
void MultiGrid(int mulNum, int* cols, int* rows) {
    // Each row is MulNum, columns, rows: 8 gives two columns of four rows, while 7 is not listed
    // and keeps 2 x 2.
    static constexpr int kGrids[][3] = {{6, 3, 2},  {8, 2, 4},  {9, 3, 3},  {12, 4, 3},
                                        {16, 4, 4}, {18, 3, 6}, {20, 5, 4}, {25, 5, 5}};
    *cols = 2;
    *rows = 2;
    for (const auto& g : kGrids)
        if (g[0] == mulNum) {
            *cols = g[1];
            *rows = g[2];
        }
}

// Cell (col, row) of a cols x rows grid over w x h; the last column and row take the remainder.
plat::Rect Cell(int col, int row, int cols, int rows, int w, int h) {
    // Whole-number division loses pixels, which the last cell regains: 1000 over 3 columns gives
    // 333, 333 and 334.
    const int cw = w / cols, ch = h / rows;
    const int left = col * cw, top = row * ch;
    const int right = col == cols - 1 ? w : left + cw;
    const int bottom = row == rows - 1 ? h : top + ch;
    return plat::Rect{left, top, right, bottom};
}

// A bar that is null or has no window yet is ignored. Z-order and activation stay as they are, so
// hiding a bar never moves the focus.
void Hide(QOVA_SwitchEx* bar) {
    if (bar && bar->IsWindow()) bar->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

void Place(QOVA_SwitchEx* bar, int x, int y, int cx, int cy) {
    if (!bar || !bar->IsWindow()) return;
    // Recoloured from the scheme each time: a scheme change places the bars again.
    const COLORREF bg = SchemeColor(0);
    bar->SetColors(bg, bg, bg, bg, SchemeColor(1), SchemeColor(9), SchemeColor(4), SchemeColor(5), 128, 12, "宋体");
    bar->SetWindowPos(nullptr, x, y, std::max(0, cx), std::max(0, cy), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

}  // namespace

// The combined width of quote and level-2 columns. Despite the name it also holds when
// g_LeftHQInfo puts them on the left.
int CComView::RightColumnWidth() const {
    if (!quoteShown) return 0;
    return g_FixedWidth + (level2Face ? g_FixedWidth2 : 0);
}

int CComView::GetMainWidth() const {
    const int w = GetClientRect().Width();
    return quoteShown ? std::max(0, w - RightColumnWidth()) : w;
}

// Height left for the chart above the extension bar and the open page; never negative, however low
// the window is.
int CComView::GetMainHeight() const {
    int h = GetClientRect().Height();
    if (extBarShown) h -= kComBarHeight;
    if (IsExtAreaOpen()) h -= g_FixedMoreHeight;
    return std::max(0, h);
}

// Works out the chart, second chart and extension rectangles without moving a unit. A second stock
// takes precedence over an open extension page, and rectangles that don't apply stay at their
// defaults.
CComView::MainRects CComView::CalcMainRects(int columnWidth, BOOL extOpen) const {
    const plat::Rect client = GetClientRect();
    const int W = client.Width(), H = client.Height();
    const int left = g_LeftHQInfo ? columnWidth : 0;
    const int right = g_LeftHQInfo ? W : std::max(0, W - columnWidth);
    const bool chartScreens = InChartScreens();
    // The vertical screen bar stands at the chart's left edge; the extension page keeps the edge.
    const int chartLeft = left + (chartScreens && vBarShown ? kComVBarWidth : 0);
    const int usable = chartScreens && extBarShown ? std::max(0, H - kComBarHeight) : H;
    MainRects r;
    if (secondStock != -1) {
        // Both halves share the row usable / 2, so an odd height leaves no gap: 501 splits into 0
        // to 250 and 250 to 501.
        r.main = plat::Rect{chartLeft, 0, right, usable / 2};
        r.second = plat::Rect{chartLeft, usable / 2, right, usable};
    } else if (extOpen) {
        const int top = std::max(0, usable - g_FixedMoreHeight);
        r.ext = plat::Rect{left, top, right, top + g_FixedMoreHeight};
        r.main = plat::Rect{chartLeft, 0, right, top};
    } else {
        r.main = plat::Rect{chartLeft, 0, right, usable};
    }
    return r;
}

// Stores the rectangle, tells the unit, then acts on repaint: 0 and 1 are passed on with a paint
// message, 2 requests data, and any other value such as 3 changes the place only.
void CComView::SetUnitRect(int slot, const plat::Rect& rect, int repaint) {
    if (slot < 0 || slot >= kMaxUnitSlots) return;
    // An inverted rectangle collapses to zero size: left 300 with right 200 becomes 300 to 300.
    // Width and height sent below are therefore never negative.
    const plat::Rect r = plat::Rect{rect.left, rect.top, std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    // Stored even when the slot has no unit, because SlotAt, HotCornerAt and SplitterAt read this
    // array.
    unitRects[slot] = r;
    UnitBase* u = UnitAt(slot);
    if (!u) return;
    u->ProcessMsg(UNIT_SET_RECT, UnitRectWParam(r.left, r.top), UnitRectLParam(r.Width(), r.Height()));
    switch (repaint) {
    case 2: u->ProcessMsg(UNIT_REQUEST_DATA, 0, 0); break;
    case 0:
    case 1: u->ProcessMsg(UNIT_PAINT, static_cast<UINT>(repaint), 0); break;
    default: break;
    }
}

void CComView::LayoutMultiStock(int repaint, int cells, int cols, int rows) {
    const plat::Rect client = GetClientRect();
    for (int i = 0; i < cells; ++i) {
        const plat::Rect r =
            i < cols * rows ? Cell(i % cols, i / cols, cols, rows, client.Width(), client.Height()) : plat::Rect{};
        SetUnitRect(i, r, repaint);
    }
}

// Gives every unit of the current screen its place and then the switch bars theirs. Slots that
// don't apply are set to an empty rectangle on purpose, since an old one would still catch clicks.
void CComView::LayoutUnits(int repaint, int stock) {
    if (stock == -1) stock = currentStock;
    const plat::Rect client = GetClientRect();
    const int W = client.Width(), H = client.Height();
    // A window without a client area, as when minimized, keeps its last layout.
    if (W < 1 || H < 1) return;
    const plat::Rect none{};
    if (InChartScreens()) {
        const bool hongKong = IsHongKongStock(stock);
        const bool modulePage = g_ModulePageSel > 0;
        const MainRects r = CalcMainRects(RightColumnWidth(), IsExtAreaOpen());
        const int fw = g_FixedWidth, fw2 = g_FixedWidth2;
        if (quoteShown) {
            const int qx1 = g_LeftHQInfo ? 0 : std::max(0, W - fw);
            const int qx2 = g_LeftHQInfo ? fw : W;
            const int qh = level2Face ? kComQuoteHeightL2 : kComQuoteHeight;
            // A side panel takes the whole column down to the bar, so the quote unit gives up its
            // place.
            const bool side = IsSidePanel(panel);
            SetUnitRect(cs::kQuote, side ? none : plat::Rect{qx1, 0, qx2, std::min(H, qh)}, repaint);
            SetUnitRect(cs::kMain, modulePage ? none : r.main, repaint);
            // Stays empty when the window is too low to leave room between the quote unit and the
            // bar.
            plat::Rect lower = none;
            if (side) lower = plat::Rect{qx1, 0, qx2, std::max(0, H - kComBarHeight)};
            else if (H > qh && qh <= H - kComBarHeight) lower = plat::Rect{qx1, qh, qx2, H - kComBarHeight};
            SetUnitRect(cs::kLower, lower, repaint);
            if (level2Face) {
                const int lx1 = g_LeftHQInfo ? fw : std::max(0, W - fw2 - fw);
                const int lx2 = g_LeftHQInfo ? fw + fw2 : W - fw;
                SetUnitRect(cs::kHq10, plat::Rect{lx1, 0, lx2, std::min(H, kComQuoteHeight)}, repaint);
                // Hong Kong stocks have no level-2 bar, see PositionSwitchBars, so the panel runs
                // down to the client edge.
                const int bottom = hongKong ? std::max(kComQuoteHeight, H) : std::max(kComQuoteHeight, H - kComBarHeight);
                SetUnitRect(cs::kLevel2,
                            H < kLevel2MinHeight ? plat::Rect{lx1, H, lx2, H} : plat::Rect{lx1, kComQuoteHeight, lx2, bottom},
                            repaint);
            } else {
                SetUnitRect(cs::kHq10, none, repaint);
                SetUnitRect(cs::kLevel2, none, repaint);
            }
        } else {
            SetUnitRect(cs::kQuote, none, repaint);
            SetUnitRect(cs::kMain, modulePage ? none : r.main, repaint);
            SetUnitRect(cs::kLower, none, repaint);
            SetUnitRect(cs::kHq10, none, repaint);
            SetUnitRect(cs::kLevel2, none, repaint);
        }
        // An open module page takes the chart's place, while the main unit was given an empty
        // rectangle above.
        SetUnitRect(cs::kModule, modulePage ? plat::Rect{r.main.left, 0, r.main.right, r.main.bottom} : none, repaint);
        SetUnitRect(cs::kExt, r.ext, repaint);
        // An empty second chart gets 3, which sets the rectangle without a paint message.
        SetUnitRect(cs::kSecond, r.second, r.second.Height() < 1 ? 3 : repaint);
    } else if (screen == cm::kMultiFxt && multiPeriod) {
        // The period screen has 3 x 2 places, so at most six units are laid out.
        LayoutMultiStock(repaint, std::min(units.count, 6), kMultiPeriodCols, kMultiPeriodRows);
    } else if (InMultiScreens()) {
        int cols = 2, rows = 2;
        MultiGrid(g_MulNumWork, &cols, &rows);
        LayoutMultiStock(repaint, units.count, cols, rows);
    } else {
        SetUnitRect(0, client, repaint);
    }
    PositionSwitchBars(stock);
}

void CComView::PositionSwitchBars(int stock) {
    // One test stands for all the bars: further down they are used without a check of their own.
    if (!PanelBar()) return;
    if (stock == -1) stock = currentStock;
    const plat::Rect client = GetClientRect();
    const int W = client.Width(), H = client.Height();
    const bool chartScreens = InChartScreens();
    const int m = GetMainWidth();

    if (chartScreens && extBarShown) {
        // With the page closed the bar starts one pixel higher and is one pixel taller; its bottom
        // edge stays at H in both cases.
        const int closed = IsExtAreaOpen() ? 0 : 1;
        const int y = H - closed - kComBarHeight, h = closed + kComBarHeight;
        const int bw = kComInfoButtonWidth;
        if (g_LeftHQInfo) {
            Place(ExtBar(), W - m, y, m - bw, h);
            Place(InfoBar(), W - bw, y, bw, h);
        } else {
            // The extra pixel lets the bar reach under the edge of the info button, leaving no
            // seam.
            Place(ExtBar(), 0, y, m - bw + 1, h);
            Place(InfoBar(), m - bw, y, bw, h);
        }
        if (g_HKVersion) InfoBar()->SetItemText(0, "港股资讯", "点击打开港股资讯界面");
        // Follows Place, which recolours the whole bar from the scheme.
        InfoBar()->SetItemTextColor(0, SchemeColor(kComHighlightWord));
        InfoBar()->SetCurSel(kSwitchNoSelection);
        const int rows = std::min(static_cast<int>(extTabs.size()), kComMaxExtRows);
        // Item 0 of the bar is not an extension tab, so tab i is item i + 1; the selection below
        // uses the same shift.
        for (int i = 0; i < rows; ++i)
            if (extTabs[static_cast<std::size_t>(i)].highlight == 1) ExtBar()->SetItemTextColor(i + 1, SchemeColor(kComHighlightWord));
        ExtBar()->SetCurSel(IsExtAreaOpen() ? extTab + 1 : kSwitchNoSelection);
    } else {
        Hide(ExtBar());
        Hide(InfoBar());
    }

    if (chartScreens && vBarShown) {
        Place(ScreenBar(), g_LeftHQInfo ? W - m : 0, 0, kComVBarWidth, GetMainHeight());
        // Items 0 and 1 are the intraday and K-line screens, and module pages follow: page 1
        // selects item 2.
        ScreenBar()->SetCurSel(g_ModulePageSel > 0 ? g_ModulePageSel + 1 : (screen == cm::kIntraday ? 0 : 1));
    } else {
        Hide(ScreenBar());
    }

    if (chartScreens && quoteShown && H >= kSmallBarsMinHeight) {
        const int fw = g_FixedWidth, fw2 = g_FixedWidth2;
        Place(PanelBar(), g_LeftHQInfo ? 0 : W - fw, H - kComBarHeight, fw, kComBarHeight);
        // Item 7 names a different panel on the intraday screen than on the others, so its text is
        // set on each placement.
        if (screen == cm::kIntraday) PanelBar()->SetItemText(7, "主", "主力监控精灵");
        else PanelBar()->SetItemText(7, "筹", "移动筹码分布");
        // A tab the bar has no item for shows no selection instead of a wrong one.
        PanelBar()->SetCurSel(panelTab < panelItemCount ? panelTab : kSwitchNoSelection);
        if (level2Face && !IsHongKongStock(stock)) {
            Place(Level2Bar(), g_LeftHQInfo ? fw : W - fw2 - fw, H - kComBarHeight, fw2, kComBarHeight);
            Level2Bar()->SetCurSel(level2Tab);
        } else {
            Hide(Level2Bar());
        }
    } else {
        Hide(PanelBar());
        Hide(Level2Bar());
    }
}
