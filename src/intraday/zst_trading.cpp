// The user's orders, pre-set orders and deals on the intraday chart, over the
// trading bridge (modules/trade_bridge.h). Without a trading module the bridge
// answers no records: nothing is loaded, laid out or drawn, and the trading
// commands reach the unit base.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>

#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/status_window.h"
#include "core/chart_settings.h"
#include "core/dates.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/view_services.h"
#include "intraday/grid_order_marks.h"
#include "core/user_options.h"
#include "intraday/zst_messages.h"
#include "intraday/zst_unit.h"
#include "modules/trade_bridge.h"
#include "platform/bitmap.h"
#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/resources.h"
#include "platform/messages.h"
#include "platform/modal.h"

namespace {

constexpr int kIcon = 12;
// Half an icon: icons that step aside by one cell overlap their neighbour by half and both remain
// visible.
constexpr int kCell = 6;
constexpr int kTitleWord = 7;  // 大标题

// Rounds a coordinate of zero or more to the nearest multiple of 6, halves upwards: 14 becomes 12
// and 15 becomes 18. Nearby icons thus land on exactly the same corner, which is what Corners
// looks up.
int Snap(int v) { return (v + kCell / 2) / kCell * kCell; }

// These helpers view the raw byte buffers of ZstTrading as record arrays. A buffer is null until
// it has been allocated, so callers must first check the pointer or stay below the list's count.
TradeQueryRecord* Orders(ZstTrading& t) { return reinterpret_cast<TradeQueryRecord*>(t.orders.get()); }
const TradeQueryRecord* Orders(const ZstTrading& t) { return reinterpret_cast<const TradeQueryRecord*>(t.orders.get()); }
TradePresetRecord* Presets(ZstTrading& t) { return reinterpret_cast<TradePresetRecord*>(t.presets.get()); }
TradePositionRecord* Positions(ZstTrading& t) { return reinterpret_cast<TradePositionRecord*>(t.positions.get()); }
TradeDealRecord* Deals(ZstTrading& t) { return reinterpret_cast<TradeDealRecord*>(t.deals.get()); }

// The corners the icons of one list hold so far, each with the first icon that
// took it (a crowded list walks many steps: each is a lookup, not a scan).
class Corners {
public:
    // A negative count is raised to 0, because converted to size_t it would ask for an enormous
    // table.
    explicit Corners(int expected) { first_.reserve(static_cast<std::size_t>(std::max(expected, 0))); }
    int Find(int x, int y) const {
        const auto it = first_.find(Key(x, y));
        return it == first_.end() ? -1 : it->second;
    }
    // emplace leaves an existing entry alone, so a corner keeps the first icon that took it.
    void Add(int x, int y, int i) { first_.emplace(Key(x, y), i); }

private:
    static std::uint64_t Key(int x, int y) {
        // x fills the upper 32 bits and y the lower: (1, 6) becomes 0x100000006. Going through
        // uint32_t stops a negative y from spreading its sign bits over x.
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(y);
    }
    std::unordered_map<std::uint64_t, int> first_;
};

// Places icon i of a list at the snapped (x, y): on a corner an earlier icon
// holds, it steps 6 pixels up (its price above the first such icon's) or down,
// until the corner is free; a step that would cross the pane's edge leaves it
// empty.
template <class PriceOf>
void PlaceIcon(plat::Rect* rects, Corners& corners, int i, int x, int y, int paneTop, int paneBottom, PriceOf priceOf) {
    // The direction is chosen once, from the icon on the wanted corner, and kept for the whole
    // walk. Choosing again at each step could send the icon back and forth between two held
    // corners.
    const int first = corners.Find(x, y);
    if (first >= 0) {
        // An equal price counts as not higher, so such icons stack downwards.
        const bool up = priceOf(i) > priceOf(first);
        while (corners.Find(x, y) >= 0) {
            if (up) {
                if (y <= paneTop) {
                    rects[i] = plat::Rect{};
                    return;
                }
                y -= kCell;
            } else {
                // Checked before stepping. With paneBottom 120 an icon at y 102 ends at 114 and
                // may step to 108, where it ends at 120; one at 108 may not step and is left
                // empty.
                if (y + kIcon >= paneBottom) {
                    rects[i] = plat::Rect{};
                    return;
                }
                y += kCell;
            }
        }
    }
    rects[i] = plat::Rect{x, y, x + kIcon, y + kIcon};
    // Only a placed icon claims its corner; one that was left empty returned earlier and blocks
    // nobody.
    corners.Add(x, y, i);
}

}  // namespace

// Refreshes the orders, pre-set orders, positions and account text for the current stock. The
// counts are cleared first, so a chart that fails the tests below ends with empty lists and not
// with those of the previous stock.
void ZST_UNIT::LoadTradeMarks() {
    ZstTrading& t = trading;
    t.orderCount = t.positionCount = t.presetCount = 0;
    t.heldQuantity = 0;
    t.fundAccount[0] = 0;
    // The lists are loaded just for a full, non-embedded chart of the current day that has a
    // stock.
    const bool normalToday =
        !IsEmbedded() && viewFlag == 0 && unitStyle < zststyle::kCompact && historyDate == 0 && stockRecord;
    if (normalToday && IsTradeModuleReady(stockRecord)) {
        // Each buffer is allocated at full capacity on first need and reused by later loads.
        if (!t.orders) t.orders = std::make_unique<std::uint8_t[]>(sizeof(TradeQueryRecord) * ZstTrading::kMaxOrders);
        if (!t.presets)
            t.presets = std::make_unique<std::uint8_t[]>(sizeof(TradePresetRecord) * ZstTrading::kMaxPresets);
        if (!t.positions)
            t.positions = std::make_unique<std::uint8_t[]>(sizeof(TradePositionRecord) * ZstTrading::kMaxPositions);
        QueryPresetOrders(stockRecord, &t.presetCount, Presets(t));
        // The count returned here is compared with the capacity next. The switch cleared at that
        // limit is a global, not a setting of this chart.
        QueryTradeRecords(0, stockRecord, &t.orderCount, Orders(t), ZstTrading::kMaxOrders);
        // A list that fills the buffer would bury the chart: the marks go off.
        if (t.orderCount >= ZstTrading::kMaxOrders) g_ShowBSToken = 0;
        QueryTradePositions(1, &t.positionCount, Positions(t), ZstTrading::kMaxPositions);
        std::string account;
        QueryFundAccount(&account);
        // The account is masked before it is stored, so the title works with the masked text.
        // snprintf cuts it to the array and terminates it; an empty first byte means that no
        // account is known.
        std::snprintf(t.fundAccount, sizeof t.fundAccount, "%s", MaskAccount(account).c_str());
        const std::string code(stockRecord->code, ::strnlen(stockRecord->code, sizeof(stockRecord->code)));
        // Market and code must both match, since the same code can exist in two markets. The first
        // match supplies the held quantity, and without one it stays 0.
        for (int i = 0; i < t.positionCount; ++i) {
            const TradePositionRecord& p = Positions(t)[i];
            if (p.market == stockRecord->market && TradeText(p.code, sizeof p.code) == code) {
                t.heldQuantity = p.quantity;
                break;
            }
        }
    }
    // These are indices into the lists just replaced, so they are dropped even when nothing was
    // loaded. A copied order is therefore forgotten on each reload.
    t.hoveredOrder = t.selectedPreset = t.copiedOrder = -1;
}

// Derives the state from the two quantities. For 500 ordered, 0 dealt gives 1, 200 gives 2 and 500
// gives 3; 600 dealt is inconsistent and gives 0, as does an index outside the list.
int ZST_UNIT::OrderState(int i) const {
    if (i < 0 || i >= trading.orderCount || !trading.orders) return 0;
    const TradeQueryRecord& o = Orders(trading)[i];
    if (o.dealt > o.ordered) return 0;
    if (o.dealt == 0) return 1;
    return o.dealt == o.ordered ? 3 : 2;
}

// Fills orderIcons so that entry i belongs to order i, which drawing and hit testing rely on.
// DrawTradeMarks calls it on each draw, so the icons follow a changed price scale.
void ZST_UNIT::LayoutOrderIcons() {
    ZstTrading& t = trading;
    const ZstLayout& L = layout;
    const bool hideDealt = g_pTradeModule && g_pTradeModule->hideDealt;
    Corners corners(t.orderCount);
    for (int i = 0; i < t.orderCount; ++i) {
        const TradeQueryRecord& o = Orders(t)[i];
        // A hidden order still gets its entry, set to an empty rectangle; drawing and hover skip
        // those.
        if (!g_ShowBSToken || o.side == 65535 || (hideDealt && OrderState(i) == 3)) {
            t.orderIcons[i] = plat::Rect{};
            continue;
        }
        // The order time is in seconds: 34200 / 60 is minute 570, or 09:30. Column -1 stands for
        // the chart's own day. The 13 leaves room at the right edge for the 12-pixel icon.
        const int x = Snap(std::clamp(MinuteToX(o.time / 60, -1), L.chartLeft, L.chartRight - 13));
        const int y = Snap(std::clamp(PriceToY(o.orderPrice), L.priceTop, L.priceBottom - kIcon));
        PlaceIcon(t.orderIcons, corners, i, x, y, L.priceTop, L.priceBottom,
                  [&](int k) { return Orders(t)[k].orderPrice; });
    }
}

// The x is fixed here, so icons can collide only vertically, and PlaceIcon spreads them by price.
// It is called from DrawAxisTradeItems, not from DrawTradeMarks.
void ZST_UNIT::LayoutPresetIcons() {
    ZstTrading& t = trading;
    const ZstLayout& L = layout;
    Corners corners(t.presetCount);
    for (int i = 0; i < t.presetCount; ++i) {
        // With the marks off the entries are emptied as well, so icons from an earlier layout do
        // not stay clickable.
        if (!g_ShowBSToken) {
            t.presetIcons[i] = plat::Rect{};
            continue;
        }
        const TradePresetRecord& p = Presets(t)[i];
        const int y = Snap(std::clamp(PriceToY(p.price), L.priceTop, L.priceBottom - kIcon));
        // Pre-set orders stand at the left edge, x 1..13.
        PlaceIcon(t.presetIcons, corners, i, 1, y, L.priceTop, L.priceBottom, [&](int k) { return Presets(t)[k].price; });
    }
}

// Queries the deals again whenever DrawTradeMarks runs and lays them out at once. Unlike the
// orders, deals are also placed on past days, so this method allocates its own buffer and does not
// depend on LoadTradeMarks.
void ZST_UNIT::LoadAndLayoutDealIcons() {
    ZstTrading& t = trading;
    const ZstLayout& L = layout;
    if (!t.deals) t.deals = std::make_unique<std::uint8_t[]>(sizeof(TradeDealRecord) * ZstTrading::kMaxDeals);
    t.dealCount = 0;
    const int past = std::clamp(overlays.pastDays, 1, kMaxChartDays);
    const bool multi = overlays.multiDayOn != 0;
    // A historyDate of 0 means the current day, for which g_DataDate is used.
    const int chartDate = historyDate ? static_cast<int>(historyDate) : g_DataDate;
    const int from = multi ? overlays.dayDates[0] : chartDate;
    // The chart's own day stands beside the past days: its deals are asked too.
    const int to = chartDate;
    QueryTradeDeals(from, to, &t.dealCount, Deals(t), ZstTrading::kMaxDeals);
    Corners corners(t.dealCount);
    for (int i = 0; i < t.dealCount; ++i) {
        const TradeDealRecord& d = Deals(t)[i];
        // Packs the date as yyyymmdd, the form of the chart's dates, so that a plain comparison
        // finds the day.
        const int date = d.year * 10000 + d.month * 100 + d.day;
        // Three kinds of value: -2 hides the deal, -1 is the chart's own day, and 0 or more is an
        // index into dayDates.
        int column = -2;  // not shown
        if (multi && date != g_DataDate) {
            // A date that matches no shown past day leaves column at -2, and the deal gets an
            // empty rectangle.
            for (int c = 0; c < past; ++c)
                if (overlays.dayDates[c] == date) column = c;
        } else if (date == (multi ? g_DataDate : chartDate)) {
            column = -1;
        }
        if (column == -2) {
            t.dealIcons[i] = plat::Rect{};
            continue;
        }
        // Seconds are dropped by the division: 14:35:20 becomes minute 875.
        const int minute = (d.hour * 3600 + d.minute * 60 + d.second) / 60;
        const int x = Snap(std::clamp(MinuteToX(minute, column), L.chartLeft, L.chartRight - 13));
        const int y = Snap(std::clamp(PriceToY(d.price), L.priceTop, L.priceBottom - kIcon));
        PlaceIcon(t.dealIcons, corners, i, x, y, L.priceTop, L.priceBottom, [&](int k) { return Deals(t)[k].price; });
    }
}

std::string ZST_UNIT::TradeAccountText() const { return trading.fundAccount; }

namespace {

// The marks of orders and deals, 12 x 12, in the module's image order: filled
// boxes, red and green for buy and sell orders, orange and cyan for deals.
constexpr COLORREF kMarkColours[4] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(255, 128, 0), RGB(0, 200, 200)};

// Fills the list on first use. The order of kMarkColours gives the image numbers that
// DrawTradeMarks uses, so it must stay 0 and 1 for orders, 2 and 3 for deals.
const plat::ImageList& OwnMarkImages() {
    static plat::ImageList list;
    if (list.IsNull()) {
        list.Create(kIcon, kIcon, 0);
        for (COLORREF c : kMarkColours) {
            plat::Bitmap b(kIcon, kIcon);
            b.Fill(c);
            list.Add(b, CLR_NONE);
        }
    }
    return list;
}

// The module's list when it has the four marks, else ours.
const plat::ImageList& MarkImages() {
    // Four images are required because numbers up to 3 are drawn. The module is looked up on each
    // call, so a change of module takes effect at the next draw.
    const TradeModuleSlots* m = g_pTradeModule;
    if (m && m->images && m->images->GetImageCount() >= 4) return *m->images;
    return OwnMarkImages();
}

}  // namespace

// Lays out the orders, loads and lays out the deals, then paints both lists. The layout must come
// first because the painting reads the rectangles it leaves behind. Pre-set orders are painted by
// DrawAxisTradeItems.
void ZST_UNIT::DrawTradeMarks(plat::Dc* dc) {
    if (!dc) return;
    ZstTrading& t = trading;
    if (!g_pTradeModule || !g_pTradeModule->present) return;
    LayoutOrderIcons();
    LoadAndLayoutDealIcons();
    const plat::ImageList& images = MarkImages();
    auto draw = [&](const plat::Rect& r, int image) {
        if (!r.IsEmpty()) images.Draw(*dc, image, plat::Point{r.left, r.top}, plat::ILD_TRANSPARENT);
    };
    // Orders are painted before deals, so a deal lies on top where the two share a place; the
    // lists are spread separately. A side other than 0 gets the sell image.
    for (int i = 0; i < t.orderCount; ++i) draw(t.orderIcons[i], Orders(t)[i].side == 0 ? 0 : 1);
    for (int i = 0; i < t.dealCount; ++i) draw(t.dealIcons[i], Deals(t)[i].side == 0 ? 2 : 3);
}

// Returns the x for the next title item: past the text plus 4 pixels, or the x passed in when
// nothing was written.
int ZST_UNIT::DrawTradeTitle(plat::Dc* dc, int x) {
    if (!dc || trading.fundAccount[0] == 0) return x;
    const plat::Size s = g_DrawHelper.DrawTextStr(dc, plat::Rect{x, 2, x + 200, 18}, SchemeColor(9),
                                                  DT_LEFT | DT_SINGLELINE, trading.fundAccount);
    return x + s.cx + 4;
}

// Draws the horizontal line at the grid order's price in XOR mode, so a second call at the same
// height removes it again. Returns whether a line was drawn and, if so, hands its height back
// through y, which may be null.
bool ZST_UNIT::DrawGridPriceLine(plat::Dc* dc, int* y) {
    if (!dc || g_ChartOrderMode == 0 || trading.gridOrderPrice <= 0.0001f) return false;
    const ZstLayout& L = layout;
    const int yy = std::clamp(PriceToY(trading.gridOrderPrice), L.priceTop, L.priceBottom);
    if (y) *y = yy;
    // XOR applies the pen to what is already there. Over a pixel of SchemeColor(0) the two copies
    // of that colour cancel out and the title colour remains.
    plat::Pen pen(PS_SOLID, 1, SchemeColor(0) ^ SchemeColor(kTitleWord));
    plat::Pen* old = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_XORPEN);
    // LineTo leaves out its end point, so each step sets one pixel and skips the next, giving a
    // dotted line.
    for (int x = L.chartLeft; x < L.chartRight; x += 2) {
        dc->MoveTo(x, yy);
        dc->LineTo(x + 1, yy);
    }
    dc->SetROP2(rop);
    // The pen is a local object, so the old one must be selected again before this function ends.
    dc->SelectObject(old);
    return true;
}

// Writes the price into a box on the left axis that ends one pixel above the height of the line,
// leaving the line itself visible.
void ZST_UNIT::DrawGridPriceLabel(plat::Dc* dc, float price) {
    if (!dc) return;
    const ZstLayout& L = layout;
    const int y = std::clamp(PriceToY(price), L.priceTop, L.priceBottom);
    if (price <= 0.0001f || y < 0) return;
    char text[32];
    // The format pads to nine characters and the blanks are then cut: 12.5 becomes "    12.50" and
    // then "12.50".
    std::snprintf(text, sizeof text, priceDecimals < 3 ? "%9.2f" : "%9.3f", static_cast<double>(price));
    std::string trimmed(text);
    trimmed.erase(0, trimmed.find_first_not_of(' '));
    const int mode = dc->SetBkMode(TRANSPARENT);
    plat::Font* oldFont = g_DrawHelper.SelectFont(dc, 1);
    plat::Pen* oldPen = g_DrawHelper.SelectPen(dc, 0);
    g_DrawHelper.DrawLabelBox(dc, 0, y - 17, 55, y - 1, trimmed.c_str(), 5);
    g_DrawHelper.RestorePen(dc, oldPen);
    g_DrawHelper.RestoreFont(dc, oldFont);
    dc->SetBkMode(mode);
}

// The left axis's trading items: the order pane button and the switch of the
// order marks (only for a normal chart of today with a ready module), then the
// pre-set orders at their prices, the selected one in a dotted frame.
void ZST_UNIT::DrawAxisTradeItems(plat::Dc* dc, int xOffset, int yOffset) {
    ZstHotSpots& h = layout.hot;
    // Cleared before any return, so a button that is not drawn this time leaves no clickable area
    // behind.
    h.tradeButtons[0] = plat::Rect{};
    h.tradeButtons[1] = plat::Rect{};
    if (!dc) return;
    EnsureStatusImages();
    // The offsets move just what is painted; the stored rectangles stay in unshifted coordinates.
    // An image number beyond the list is skipped.
    auto image = [&](int i, int x, int y) {
        if (i < g_hTreeImages.GetImageCount())
            g_hTreeImages.Draw(*dc, i, plat::Point{x + xOffset, y + yOffset}, plat::ILD_TRANSPARENT);
    };
    const bool tradable = unitStyle != zststyle::kCompact && inLayoutView == 0 && reserved == 0 && historyDate == 0 &&
                          g_pTradeModule && g_pTradeModule->present && IsTradeModuleReady(stockRecord);
    if (tradable) {
        h.tradeButtons[0] = plat::Rect{2, 3, 14, 15};
        image(9, 2, 3);
        // The second button exists only while the marks are shown.
        if (g_ShowBSToken) {
            h.tradeButtons[1] = plat::Rect{2, 18, 14, 30};
            image(8, 2, 18);
        }
    }
    ZstTrading& t = trading;
    if (t.presetCount <= 0 || !t.presets) return;
    // The rectangles are renewed here, just before they are used for the icons and the frame.
    LayoutPresetIcons();
    for (int i = 0; i < t.presetCount; ++i) {
        const plat::Rect& r = t.presetIcons[i];
        // An empty rectangle starts at 0, 0, while a placed icon has left 1, so this test skips
        // the hidden ones.
        if (r.left == 0 && r.top == 0) continue;
        // The side of a pre-set order is the character '0', not the number 0 used by orders and
        // deals.
        image(Presets(t)[i].side == '0' ? 4 : 5, r.left, r.top);
    }
    if (t.selectedPreset >= 0 && t.selectedPreset < t.presetCount) {
        const plat::Rect& r = t.presetIcons[t.selectedPreset];
        // The selected pre-set order may itself be hidden, in which case no frame is drawn.
        if (r.left != 0 || r.top != 0) {
            const plat::Rect box{r.left - 1 + xOffset, r.top - 1 + yOffset, r.right + xOffset, r.bottom + yOffset};
            g_DrawHelper.DrawDottedBoxRect(dc, &box, SchemeColor(18), 1);
        }
    }
}

// Sends the order for the price chosen on the grid line through the module's gridOrder slot,
// remembers a mark if it succeeded, and leaves grid mode. Without a stock or a price it returns
// early and changes nothing.
void ZST_UNIT::PlaceGridOrder() {
    ZstTrading& t = trading;
    if (!stockRecord || t.gridOrderPrice <= 0.0001f) return;
    char text[32];
    std::snprintf(text, sizeof text, priceDecimals >= 3 ? "%9.3f" : "%9.2f", static_cast<double>(t.gridOrderPrice));
    std::string price(text);
    price.erase(0, price.find_first_not_of(' '));
    // The module works on a copy, so what it writes there does not reach the unit's own block.
    TradeOrderRequest block{};
    std::memcpy(&block, &t.block, sizeof block);
    block.count = g_ChartOrderCount;
    int side = 0;
    int result = 0;
    char buffer[50] = {};
    const std::string name = TradeText(stockRecord->name, sizeof stockRecord->name);
    if (g_pTradeModule && g_pTradeModule->gridOrder)
        result = g_pTradeModule->gridOrder(stockRecord->market, stockRecord, name.c_str(), price.c_str(), buffer, &side,
                                           &block);
    // The block is good for one order. If it were kept, a later grid order would carry the key and
    // account that DoubleClickTradeIcon stored for a re-order. Mode -1 marks it as unused.
    std::memset(&t.block, 0, sizeof t.block);
    t.block.mode = -1;
    // result starts at 0, so a module without the gridOrder slot records no mark; nor does a side
    // other than 0 or 1.
    if (result != 0 && (side == 0 || side == 1)) {
        GridOrderMark m{};
        m.market = stockRecord->market;
        // Copies at most 10 bytes. The mark was zero-initialised, so a shorter code is followed by
        // zeros.
        std::memcpy(m.code, stockRecord->code, std::min<std::size_t>(10, sizeof stockRecord->code));
        m.orderKind = static_cast<std::uint16_t>(result);
        m.price = t.gridOrderPrice;
        g_GridOrderMarks.push_back(m);
    }
    // Grid mode ends whether or not the order succeeded. DrawGridPriceLine tests this mode, so the
    // line is gone after the repaint.
    g_ChartOrderMode = 0;
    g_ChartOrderCount = 0;
    Repaint();
}

namespace {
constexpr const char* kCopied = "复制成功,请点击右键,选择[粘贴委托单]\r\n注:只能复制成当前帐号的委托单";
constexpr const char* kNothingCopied = "请先选中一个委托单,点右键选择[复制委托单],再进行粘贴";
}  // namespace

// Carries out the trading commands, using the indices that UpdateTradeHover or ShowTradeIconMenu
// set before. Handled commands return 1; others go to the unit base. An index is checked against
// its list again because it may be -1.
int ZST_UNIT::OnTradeCommand(UINT command) {
    ZstTrading& t = trading;
    const TradeModuleSlots* m = g_pTradeModule;
    const std::string name = stockRecord ? TradeText(stockRecord->name, sizeof stockRecord->name) : std::string();
    const int mkt = stockRecord ? stockRecord->market : 0;
    switch (command) {
    case 34056:  // 发送预埋单
        if (t.selectedPreset >= 0 && t.selectedPreset < t.presetCount && stockRecord && m && m->orderEntry) {
            const TradePresetRecord& p = Presets(t)[t.selectedPreset];
            // Refreshes the chart's quote before the order entry is called.
            if (g_pStockDataManager) g_pStockDataManager->GetCurrentQuote(stockRecord, &data.quote);
            std::string qty, price;
            IntToCString(qty, p.quantity, 0);
            FormatPriceCString(price, p.price, static_cast<std::int16_t>(priceDecimals));
            // The character side of the pre-set order is turned into 0 for buy and 1 for sell, as
            // in the paste command below.
            m->orderEntry(p.side == '0' ? 0 : 1, -1, mkt, stockRecord, name.c_str(), price.c_str(), qty.c_str(), 1);
        }
        break;
    case 34057:  // 设置预埋单
        if (CanUseOneClickOrder(ownerView ? ownerView->GetSafeHwnd() : nullptr)) {
            // The side pane's tab is brought up before the order entry is called.
            if (GetViewServices().showSidePaneTab) GetViewServices().showSidePaneTab(9);
            if (m && m->orderEntry) m->orderEntry(5, 0, mkt, stockRecord, "", "", "", 0);
        }
        break;
    case 34059:  // 复制委托单
        if (t.hoveredOrder >= 0 && t.hoveredOrder < t.orderCount) {
            // Remembers the index, not the record, so the copy lasts until LoadTradeMarks resets
            // it.
            t.copiedOrder = t.hoveredOrder;
            ShowMessage(ownerView ? ownerView->GetSafeHwnd() : nullptr, kCopied, 0x40);
        }
        break;
    case 34060:  // 粘贴委托单
        if (t.copiedOrder >= 0 && t.copiedOrder < t.orderCount) {
            if (m && m->orderEntry && stockRecord) {
                const TradeQueryRecord& o = Orders(t)[t.copiedOrder];
                std::string qty, price;
                // The full ordered quantity is pasted, not the open rest: an order of 500 with 200
                // dealt is offered again as 500.
                IntToCString(qty, o.ordered, 0);
                FormatPriceCString(price, o.orderPrice, static_cast<std::int16_t>(priceDecimals));
                m->orderEntry(o.side == 0 ? 0 : 1, -1, mkt, stockRecord, name.c_str(), price.c_str(), qty.c_str(), 2);
            }
        } else {
            ShowMessage(ownerView ? ownerView->GetSafeHwnd() : nullptr, kNothingCopied, 0x30);
        }
        break;
    case 34061:  // 撤单
        if (t.hoveredOrder >= 0 && t.hoveredOrder < t.orderCount)
            CancelTradeOrder(ownerView, Orders(t)[t.hoveredOrder]);
        // Returns at once and so skips the repaint the other handled commands get.
        return 1;
    default:
        return UnitBase::ProcessMsg(WM_COMMAND, command, 0);
    }
    Repaint();
    return 1;
}

// ---- Tips and double clicks ----------------------------------------------------------------------

namespace {
constexpr const char* kUnknown = "信息未知";
constexpr const char* kCancelHint = "\r\n\r\n双击可提交撤单";
constexpr const char* kSendHint = "\r\n\r\n双击可发送预埋单";
constexpr const char* kReorder = "撤单成功,是否换价位重新委托?";

// Declared separately to carry the format attribute, which lets the compiler check the arguments
// against the format string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, format);
    // Bounded by the buffer: a longer text is cut to 1023 bytes and still terminated.
    std::vsnprintf(buf, sizeof buf, format, ap);
    va_end(ap);
    return buf;
}

std::string PriceText(float price, int decimals) {
    std::string out;
    FormatPriceCString(out, price, static_cast<std::int16_t>(decimals));
    return out;
}
}  // namespace

std::string ZST_UNIT::PresetTip(int i) const {
    if (i < 0 || i >= trading.presetCount || !trading.presets) return kUnknown;
    const TradePresetRecord& p = reinterpret_cast<const TradePresetRecord*>(trading.presets.get())[i];
    const std::string price = PriceText(p.price, priceDecimals);
    // Widened to long to match the %ld in the formats.
    const long qty = p.quantity;
    if (p.side == '0') return Format("预埋单[买入]\r\n委托价格: %s\r\n买入数量: %ld", price.c_str(), qty) + kSendHint;
    return Format("预埋单[卖出]\r\n委托价格: %s\r\n卖出数量: %ld", price.c_str(), qty) + kSendHint;
}

// OrderState does the checking: a bad index, a missing buffer or more dealt than ordered gives 0
// and the unknown text.
std::string ZST_UNIT::OrderTip(int i) const {
    const int state = OrderState(i);
    if (state == 0) return kUnknown;
    const TradeQueryRecord& o = Orders(trading)[i];
    if (o.side != 0 && o.side != 1) return kUnknown;
    const std::string account = MaskAccount(TradeText(o.account, sizeof o.account));
    const std::string contract = TradeText(o.contract, sizeof o.contract);
    const std::string time = FormatMinuteOfDay(o.time / 60);
    // An order without deals has no deal price, so its own price is shown; the other states show
    // the deal price.
    const std::string price = PriceText(state == 1 ? o.orderPrice : o.dealPrice, priceDecimals);
    const long ordered = o.ordered, dealt = o.dealt;
    // The buy texts keep a blank after the state word.
    const char* head = o.side == 0 ? "委托[买入]" : "委托[卖出]";
    const char* gap = o.side == 0 ? " " : "";
    switch (state) {
    case 1:
        return Format("%s\r\n成交状态: 未成交%s\r\n资金帐号: %s\r\n合 同 号: %s\r\n委托时间: %s\r\n委托价格: %s\r\n"
                      "委托数量: %ld\r\n成交数量: %ld\r\n可撤数量: %ld",
                      head, gap, account.c_str(), contract.c_str(), time.c_str(), price.c_str(), ordered, 0L,
                      ordered) +
               kCancelHint;
    // A fully dealt order has nothing left to cancel, so both the cancellable quantity and the
    // double-click hint are left out.
    case 3:
        return Format("%s\r\n成交状态: 全部成交%s\r\n资金帐号: %s\r\n合 同 号: %s\r\n成交时间: %s\r\n成交价格: %s\r\n"
                      "委托数量: %ld\r\n成交数量: %ld",
                      head, gap, account.c_str(), contract.c_str(), time.c_str(), price.c_str(), ordered, ordered);
    // State 0 returned above, so this is the partly dealt order. With 500 ordered and 200 dealt,
    // 300 can still be cancelled.
    default:
        return Format("%s\r\n成交状态: 部分成交%s\r\n资金帐号: %s\r\n合 同 号: %s\r\n成交时间: %s\r\n成交价格: %s\r\n"
                      "委托数量: %ld\r\n成交数量: %ld\r\n可撤数量: %ld",
                      head, gap, account.c_str(), contract.c_str(), time.c_str(), price.c_str(), ordered, dealt,
                      ordered - dealt) +
               kCancelHint;
    }
}

std::string ZST_UNIT::DealTip(int i) const {
    if (i < 0 || i >= trading.dealCount || !trading.deals) return kUnknown;
    const TradeDealRecord& d = reinterpret_cast<const TradeDealRecord*>(trading.deals.get())[i];
    if (d.side != 0 && d.side != 1) return kUnknown;
    const std::string kind = TradeText(d.kindName, sizeof d.kindName);
    const std::string account = MaskAccount(TradeText(d.account, sizeof d.account));
    const std::string contract = TradeText(d.contract, sizeof d.contract);
    // Hour and minute become a minute of the day, 14:35 giving 875; the seconds are not shown.
    const std::string time = FormatMinuteOfDay(d.hour * 60 + d.minute);
    const std::string price = PriceText(static_cast<float>(d.price), priceDecimals);
    return Format("%s%s\r\n资金帐号: %s\r\n合 同 号: %s\r\n成交时间: %s\r\n成交价格: %s\r\n成交数量: %ld", kind.c_str(),
                  d.side == 0 ? "[买入]" : "[卖出]", account.c_str(), contract.c_str(), time.c_str(), price.c_str(),
                  static_cast<long>(d.quantity));
}

// Finds the icon under the point and shows its tip. It also sets selectedPreset or hoveredOrder,
// which the commands and the double click read afterwards. Returns true for a hit on any of the
// three lists.
bool ZST_UNIT::UpdateTradeHover(int x, int y) {
    ZstTrading& t = trading;
    // Reset before the module test, so moving off an icon, or losing the module, clears the old
    // target.
    t.hoveredOrder = t.selectedPreset = -1;
    if (!g_pTradeModule || !g_pTradeModule->present) return false;
    const plat::Point p{x, y};
    std::string text;
    // Pre-set orders come first, then orders, then deals. A tip is never empty, not even for
    // unknown data, so a filled text both marks the hit and stops the remaining loops.
    for (int i = 0; i < t.presetCount && text.empty(); ++i)
        if (!t.presetIcons[i].IsEmpty() && t.presetIcons[i].Contains(p)) {
            t.selectedPreset = i;
            text = PresetTip(i);
        }
    for (int i = 0; i < t.orderCount && text.empty(); ++i)
        if (!t.orderIcons[i].IsEmpty() && t.orderIcons[i].Contains(p)) {
            t.hoveredOrder = i;
            text = OrderTip(i);
        }
    for (int i = 0; i < t.dealCount && text.empty(); ++i)
        if (!t.dealIcons[i].IsEmpty() && t.dealIcons[i].Contains(p)) text = DealTip(i);
    if (text.empty()) return false;
    // The result does not depend on the tip window: without one a hit still returns true.
    if (tradeTip.IsWindow() && ownerView) {
        tradeTip.SetMaxTipWidth(205);
        tradeTip.UpdateText(ownerView, text);
    }
    return true;
}

// Repeats the hit test at the clicked point, so it does not rely on an earlier mouse move. True
// means that an icon was hit, even where nothing follows, as for a deal.
bool ZST_UNIT::DoubleClickTradeIcon(int x, int y) {
    if (!UpdateTradeHover(x, y)) return false;
    ZstTrading& t = trading;
    if (t.selectedPreset >= 0) {
        // Takes the same path as the menu command, including its checks and the repaint.
        OnTradeCommand(34056);
        return true;
    }
    const int i = t.hoveredOrder;
    const int state = OrderState(i);
    if (i < 0 || (state != 1 && state != 2)) return true;  // a fully dealt order: nothing
    // Copied by value, so the price, key and account used after the cancellation do not depend on
    // the order list staying as it was.
    const TradeQueryRecord o = Orders(t)[i];
    if (!CancelTradeOrder(ownerView, o)) return true;
    if (!HasGridTrading()) return true;
    if (ShowMessage(ownerView ? ownerView->GetSafeHwnd() : nullptr, kReorder, 0x24) != IDYES) return true;
    // Prepares a re-order at the old price: grid mode goes on with a count of one, and the price
    // line appears with the repaint. Nothing is sent yet; PlaceGridOrder does that later.
    t.gridOrderPrice = o.orderPrice;
    g_ChartOrderMode = 1;
    g_ChartOrderCount = 1;
    std::memset(&t.block, 0, sizeof t.block);
    TradeOrderRequest block{};
    // Mode -2 with the key and account of the cancelled order travels in the block, which
    // PlaceGridOrder hands to the module.
    block.mode = -2;
    std::memcpy(block.key, o.key, sizeof block.key);
    // The smaller of the two field sizes limits the copy; the zeroed block supplies the remaining
    // bytes.
    std::memcpy(block.account, o.account, std::min(sizeof block.account, sizeof o.account));
    std::memcpy(&t.block, &block, sizeof block);
    Repaint();
    return true;
}

// ---- Menus ------------------------------------------------------------------------------------

namespace {
constexpr UINT kTradeIconMenu = 784;
constexpr int kSubPreset = 2, kSubOrder = 3, kSubDealtOrder = 4;
}  // namespace

// Adds the entries that fit the unit's instrument. Since inserting happens at the top, the code
// reads from the lowest entry to the highest.
void ZST_UNIT::AddTradeMenuEntries(ZST_UNIT& u, plat::Menu& menu) {
    const TradeModuleSlots* m = g_pTradeModule;
    const InstrumentRecord* r = u.stockRecord;
    // Each entry goes to the top: the last inserted stands first.
    auto top = [&](UINT id, const char* text) { menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, id, text); };
    auto separator = [&] { menu.InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR); };
    if (m && m->tradingMode && r) {
        if (IsTradableKind(r)) {
            // Inserted first, so it ends up below the trading entries and divides them from the
            // menu that was already there.
            separator();
            const bool fund = u.isOpenFund || u.isOpenFundOrHG || u.isWealthProduct;
            const bool ext = u.isExtended != 0;
            if (IsComboIndexCode(r)) {
                // Sell is inserted before buy, so buy stands above it.
                top(5301, "一键式组合卖出\t223");
                top(5280, "一键式组合买入\t221");
            } else if (fund) {
                top(5301, g_TradeInFund ? "退出理财\t223" : "赎回该基金\t223");
                top(5280, g_TradeInFund ? "参与理财\t221" : "申购该基金\t221");
            } else {
                if (m->present && g_ShowBSToken && !ext) {
                    // From the top these three inserts read: separator, paste, set pre-set order.
                    top(34057, "设置预埋单");
                    top(34060, "粘贴委托单");
                    separator();
                }
                if (GetViewServices().appendTradeMenu) GetViewServices().appendTradeMenu(&menu, -1, -1, true, ext, false);
                if (HasGridTrading() && !ext) {
                    plat::Menu* grid = menu.InsertPopup(0, MF_BYPOSITION, "格线交易");
                    if (grid) {
                        grid->AppendMenu(MF_STRING, 5361, "格线交易\t26");
                        // The number of orders is part of both the id and the key text: n = 3
                        // gives command 5363 and "格线交易(3单)" with key 263.
                        for (int n = 2; n <= 9; ++n) {
                            char text[40];
                            std::snprintf(text, sizeof text, "格线交易(%d单)\t26%d", n, n);
                            grid->AppendMenu(MF_STRING, static_cast<UINT>(5360 + n), text);
                        }
                    }
                }
            }
        } else if (g_SideTreeOpen && g_TradeSignalMode) {
            separator();
            top(5328, "查看所有领航信号");
            top(5327, "卖出领航信号");
            top(5326, "买入领航信号");
        }
    }
    // The entry is found by its id, wherever the inserts have moved it. It stays grey until an
    // order has been copied.
    if (u.trading.copiedOrder < 0) menu.EnableMenuItem(34060, MF_BYCOMMAND | MF_GRAYED);
}

bool ZST_UNIT::ShowTradeIconMenu(int x, int y) {
    ZstTrading& t = trading;
    if (!g_pTradeModule || !g_pTradeModule->present) return false;
    const plat::Point p{x, y};
    int order = -1, preset = -1;
    // Pre-set orders win over orders, the same priority as in UpdateTradeHover. Deals are not
    // tested, so a click on one returns false.
    for (int i = 0; i < t.presetCount && preset < 0; ++i)
        if (!t.presetIcons[i].IsEmpty() && t.presetIcons[i].Contains(p)) preset = i;
    for (int i = 0; i < t.orderCount && preset < 0 && order < 0; ++i)
        if (!t.orderIcons[i].IsEmpty() && t.orderIcons[i].Contains(p)) order = i;
    if (order < 0 && preset < 0) return false;
    // Both indices are set before the menu opens, because the command chosen there reads them. One
    // of them is -1, which clears an older selection.
    t.hoveredOrder = order;
    t.selectedPreset = preset;
    // Redrawn before the menu appears, so the dotted frame already stands around the chosen
    // pre-set order.
    Repaint();
    // The submenu depends on the target: pre-set orders have one of their own, and fully dealt
    // orders get a different one from those still open.
    if (preset >= 0) ShowChartMenu(kTradeIconMenu, kSubPreset, x, y, false);
    else ShowChartMenu(kTradeIconMenu, OrderState(order) == 3 ? kSubDealtOrder : kSubOrder, x, y, false);
    return true;
}
