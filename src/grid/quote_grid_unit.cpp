/*
 * Shows a scrollable quote list for one category or block, keeps its quotes fresh and turns keys,
 * mouse and commands into cursor moves or list changes. SetList picks the list and BuildRows
 * resolves it into running indices, from which painting, requests and navigation look up records
 * in the shared instrument store. RequestData asks the hosts for the rows on screen; OnReplyHook
 * recognises the answers by tag and request id, decodes them and repaints. Cursor and scroll
 * changes mostly pass through ShowPage, which clamps and paints. Globals remember the last list,
 * so a later grid or a SetList(-1, -1) returns to it.
 */
#include "grid/quote_grid_unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/login_session.h"
#include "comm/protocol_constants.h"
#include "comm/reply_decoders.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/tooltips.h"
#include "core/core_hooks.h"
#include "core/ext_code_tables.h"
#include "core/frame_messages.h"
#include "core/instrument_store.h"
#include "core/market_categories.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "grid/grid_dialogs.h"
#include "platform/eventloop.h"
#include "platform/text.h"
#include "platform/window.h"
#include "units/base/unit_messages.h"

// Category and block of the list shown last. SetList writes them after each rebuild and reads them
// back when both of its arguments are -1.
int g_LastGridCategory = 6;
int g_LastGridBlock = -1;
int g_GridColumnsDirty = 0;

namespace {

// The position is the category number, so the order is fixed: command 32845 + n opens entry n, and
// the tests for 15 (自选股) and 16 (条件股) elsewhere rely on it.
constexpr const char* kCategoryNames[33] = {
    "上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "上证债券", "深证债券", "深沪Ａ股", "深沪Ｂ股", "深沪债券",
    "交易所基金", "所有股票", "所有指数", "中小企业", "深沪权证", "创业板", "自选股", "条件股", "三板证券",
    "板块指数", "A+H对照", "定制品种", "持仓股", "港股关联权证", "即时决策模型", "资金背离模型", "决策先锋模型",
    "资金强势模型", "交易系统池", "吸筹", "拉升", "板块吸筹", "板块拉升", "决策信号",
};

// Colour words: frame and lines 1, text 9.
constexpr int kFrameWord = 1;
constexpr int kTextWord = 9;
constexpr int kFont = 6;
// Width of the row number strip; the header, the rows and the statistics rows start their columns
// here and so stay aligned.
constexpr int kNumberWidth = 36;

enum class Col { Code, Name, Change, Last, Diff, Bid, Ask, Volume, PrevClose, Open, High, Low, Amount };
struct Column {
    Col what;
    const char* title;
    int width;  // pixels
};
// Drawing order, left to right. The first kFixedColumns entries stay in place while the others
// scroll sideways, so code and name must remain in front.
constexpr Column kColumns[] = {
    {Col::Code, "代码", 64},      {Col::Name, "名称", 80},     {Col::Change, "涨幅%", 64},
    {Col::Last, "现价", 64},      {Col::Diff, "涨跌", 64},     {Col::Bid, "买入价", 64},
    {Col::Ask, "卖出价", 64},     {Col::Volume, "总量", 80},   {Col::PrevClose, "昨收", 64},
    {Col::Open, "今开", 64},      {Col::High, "最高", 64},     {Col::Low, "最低", 64},
    {Col::Amount, "总金额", 96},
};
constexpr int kFixedColumns = 2;
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

// Same order as statRows_ and as the out array in PaintStatRows; a change to one needs a change to
// all three.
constexpr const char* kStatNames[5] = {"平均值", "合计", "最大值", "最小值", "方差"};

// Running indices from kExtBase up belong to the extended markets, those below to the main ones.
// The -1 that fills unused rows gives null, so callers must test the result.
InstrumentRecord* RecordOf(int runningIndex) {
    if (!g_pStockDataManager || runningIndex < 0) return nullptr;
    return runningIndex >= StockDataManager::kExtBase ? g_pStockDataManager->GetExtStockByIndex(runningIndex)
                                                      : g_pStockDataManager->GetStockByIndex(runningIndex);
}

// Categories 50 to 299 are extended markets, served by their own host; the others, blocks (-1)
// included, depend on the main host.
bool HostOnlineFor(int category) {
    return category >= 50 && category < 300 ? g_ExtHostOnline.load() != 0 : g_MainHostOnline != 0;
}

float Reference(const QuoteRecord& q) { return q.prevClose; }
// Before the first trade last is zero, and the previous close stands in for it.
float Shown(const QuoteRecord& q) { return q.last > 0.0001f ? q.last : q.prevClose; }

// The value of a numeric column of one instrument; false when it has none.
bool ColumnValue(Col c, const QuoteRecord& q, double* v) {
    // Used by the statistics rows for their columns, and by PaintRow only for the change and the
    // difference.
    switch (c) {
    case Col::Change:
        // Without a previous close the division has no base, and without a trade the result would
        // be -100 %. With 10.00 before and 10.50 now the value is 5.
        if (q.prevClose <= 0.0001f || q.last <= 0.0001f) return false;
        *v = (q.last - q.prevClose) / q.prevClose * 100.0;
        return true;
    case Col::Last: *v = Shown(q); return true;
    case Col::Diff:
        if (q.last <= 0.0001f) return false;
        *v = q.last - q.prevClose;
        return true;
    case Col::Volume: *v = q.volume; return true;
    case Col::PrevClose: *v = q.prevClose; return true;
    case Col::Open: *v = q.open; return true;
    case Col::High: *v = q.high; return true;
    case Col::Low: *v = q.low; return true;
    case Col::Amount: *v = q.amount; return true;
    // Code, name, bid and ask give no value, so their cells in the statistics rows stay blank.
    default: return false;
    }
}

}  // namespace

// Takes the starting list from the same two globals that the destructor writes.
void ResetGridState() {
    g_LastGridCategory = g_FirstGPType;
    g_LastGridBlock = g_FirstBlockFlag;
    g_GridColumnsDirty = 0;
}

// An empty string answers numbers outside the table, such as -1 for a block or 50 and up for
// extended markets.
const char* GridCategoryName(int category) {
    return category >= 0 && category < static_cast<int>(std::size(kCategoryNames)) ? kCategoryNames[category] : "";
}

// Lists 15 to 32 and the blocks. OnReplyHook accepts replies for them by tag alone, without
// comparing the request id.
int IsSpecialListCategory(int category) { return (category >= 15 && category < 33) || category == -1 ? 1 : 0; }

// The lists a user can edit: 自选股, 条件股 and blocks 0 to 399. Deleting a row and reloading after a
// block change apply to these only.
int IsUserBlockCategory(int category, int blockId) {
    return category == 15 || category == 16 || (category == -1 && blockId >= 0 && blockId < 400) ? 1 : 0;
}

// The row array gets its full size once; BuildRows refills it in place and rowCount_ tells how
// much of it counts.
QuoteGridUnit::QuoteGridUnit(const UnitCreateInfo* info) : UnitBase(info), rows_(kMaxRows, -1) {
    pageMode_ = g_NoVScroll ? 1 : 0;
}

QuoteGridUnit::~QuoteGridUnit() {
    // The next grid opens on this list.
    g_FirstGPType = category_;
    g_FirstBlockFlag = blockId_;
}

// Only stores the placement and the geometry, and paints nothing. unitRect is in the owner's
// coordinates, localRect is the same size with its origin at 0,0.
int QuoteGridUnit::Create(int placement, plat::Window* owner, const plat::Rect& rect, int replyValue) {
    placement_ = placement;
    ownerView = owner;
    replyValue_ = replyValue;
    unitRect = rect;
    localRect = plat::Rect{0, 0, rect.Width(), rect.Height()};
    return 1;
}

// ---- The list --------------------------------------------------------------------------

void QuoteGridUnit::BuildRows() {
    // Clears the whole array, so no index of a longer earlier list survives behind the new end.
    std::fill(rows_.begin(), rows_.end(), -1);
    // Fetched once and then kept; later rebuilds reuse the same date.
    if (tradeDate_ == 0) tradeDate_ = GetLastTradingDate();
    rowCount_ = std::clamp(ResolveCategory(blockId_, category_, rows_.data(), kMaxRows, tradeDate_, 1), 0, kMaxRows);
    // The cursor is kept as a row number, not as an instrument, so after a rebuild it may stand on
    // a different one. If its row is gone, both cursor and scroll position go back to the top.
    if (currentRow_ >= rowCount_ || currentRow_ < 0) currentRow_ = topRow_ = 0;
}

// Every change of list ends here: choose, rebuild, remember, title, paint. The scroll position is
// kept if it still fits, so callers that want the top call ResetScroll first.
void QuoteGridUnit::SetList(int blockId, int category, int /*setSort*/, int /*sortColumnId*/, int /*descending*/) {
    if (blockId == -1 && category == -1) {
        blockId = g_LastGridBlock;
        category = g_LastGridCategory;
    }
    // An extended category needs the extended markets.
    if (!(category >= 50 && category < 300) || g_HasDS) {
        // When an extended category is refused, the current list stays and is merely rebuilt. A
        // block number counts only with category -1; otherwise it is stored as -1, so that two
        // lists are never selected at once.
        category_ = category;
        blockId_ = category == -1 ? blockId : -1;
    }
    BuildRows();
    // Remembers what is really shown, which after a refusal is not what was asked for.
    g_LastGridCategory = category_;
    g_LastGridBlock = blockId_;
    if (category_ >= 50 && category_ < 300) {
        // Category 53, for instance, is slot 3 of the extended markets.
        const int slot = category_ - 50;
        title_ = plat::GbkToUtf8(GetExtMarketName(slot));
    } else if (category_ == -1) {
        // Only user blocks that exist have a name here; other block numbers leave the title empty.
        title_ = blockId_ >= 0 && blockId_ < 400 && blockId_ < g_UserBlockCount
                     ? plat::GbkFieldToUtf8(g_UserBlocks[blockId_].name)
                     : std::string();
    } else {
        title_ = GridCategoryName(category_);
    }
    // Sent after title_ is set, because SendMessage returns only when the owner has handled the
    // message, and the owner may read the title meanwhile.
    if (ownerView && ownerView->IsWindow()) ownerView->SendMessage(UM_GRID_TITLE_CHANGED, 0, 0);
    Paint();
}

void QuoteGridUnit::ResetScroll() {
    currentRow_ = topRow_ = leftColumn_ = 0;
}

// 0xFFFF means no instrument: an empty list, a cursor outside it or an unresolved row. Callers
// must test for it before using the index.
int QuoteGridUnit::GetCurrentStock() const {
    if (rowCount_ <= 0 || currentRow_ < 0 || currentRow_ >= rowCount_) return 0xFFFF;
    const int index = rows_[static_cast<std::size_t>(currentRow_)];
    return index < 0 ? 0xFFFF : index;
}

// ---- In a custom layout ---------------------------------------------------------------

void QuoteGridUnit::ApplyListSettings(int rankingByChange, int listKind, int blockSelector) {
    rankByChange_ = rankingByChange ? 1 : 0;
    SetList(blockSelector, listKind);
}

void QuoteGridUnit::LayoutParts(const plat::Rect& rect) {
    // No bars of its own: the rows fill the unit; an empty rectangle shows nothing.
    if (!rect.IsEmpty()) Paint();
}

bool QuoteGridUnit::HitsRow(int x, int y) const {
    return x >= unitRect.left && x < unitRect.right && RowAt(y) >= 0;
}

// Goes back to the first row, since the old position means nothing in a new ranking, and then
// rebuilds the same list.
void QuoteGridUnit::SetRankByChange(int on) {
    rankByChange_ = on ? 1 : 0;
    ResetScroll();
    SetList(blockId_, category_, rankByChange_, 14, 1);
}

// Steps through the list with wrap-around, starting from the first row that holds the instrument:
// in a list of 3, up from row 0 gives (0 + 3 - 1) % 3 = 2. The cursor itself does not move.
int QuoteGridUnit::NextStock(int current, bool down) const {
    for (int i = 0; i < rowCount_; ++i) {
        if (rows_[static_cast<std::size_t>(i)] != current) continue;
        const int next = down ? (i + 1) % rowCount_ : (i + rowCount_ - 1) % rowCount_;
        return rows_[static_cast<std::size_t>(next)];
    }
    // An instrument that is not in the list is stepped through the store instead. A start outside
    // 0..n-1 enters at the first index going down or at the last going up; -1 means there is
    // nothing to step to.
    const int n = g_pStockDataManager ? g_pStockDataManager->GetStockCount(10) : 0;
    if (n <= 0) return -1;
    if (current < 0 || current >= n) return down ? 0 : n - 1;
    return down ? (current + 1) % n : (current + n - 1) % n;
}

// Copies at most max indices and returns how many. They are narrowed to 16 bits, so a row of -1
// arrives as 0xFFFF.
int QuoteGridUnit::GetStockList(std::uint16_t* out, int max) const {
    if (!out || max <= 0) return 0;
    const int n = std::min(max, rowCount_);
    for (int i = 0; i < n; ++i) out[i] = static_cast<std::uint16_t>(rows_[static_cast<std::size_t>(i)]);
    return n;
}

// Returns a pointer to a member that the next call overwrites; the unit keeps ownership, so a
// caller that needs the state for longer must copy it.
const GridListState* QuoteGridUnit::GetListState() {
    std::memset(&state_, 0, sizeof state_);
    state_.valid = 1;
    state_.category = static_cast<std::uint32_t>(category_);
    state_.topRow = static_cast<std::uint32_t>(topRow_);
    state_.rowCount = static_cast<std::uint32_t>(rowCount_);
    const int visible = VisibleRows();
    // One row more than fits completely, to count the row cut off at the bottom: 20 visible rows
    // give 21 drawn.
    state_.drawnRows = static_cast<std::uint32_t>(std::min(visible + 1, 80));
    state_.visibleRows = static_cast<std::uint32_t>(visible);
    for (int i = 0; i < rowCount_; ++i) state_.rows[i] = static_cast<std::uint16_t>(rows_[static_cast<std::size_t>(i)]);
    return &state_;
}

void QuoteGridUnit::Refresh(int /*mode*/) {
    BuildRows();
    if (ownerView && ownerView->IsWindow()) ownerView->Invalidate(FALSE);
    Paint();
}

void QuoteGridUnit::NoteViewActivated() { ++activations_; }

// Returns the new state, and false for a number outside 0 to 4 as well. The header height changes
// with it, but painting is left to the caller.
bool QuoteGridUnit::ToggleStatRow(int k) {
    if (k < 0 || k >= 5) return false;
    statRows_[k] = statRows_[k] ? 0 : 1;
    return statRows_[k] != 0;
}

// ---- Geometry and painting -----------------------------------------------------------------

int QuoteGridUnit::HeaderHeight() const {
    // Each statistics row switched on pushes the list down by one row height. Painting, hit
    // testing and the row count all use this value and so stay in step.
    int h = kHeaderHeight;
    for (std::int16_t s : statRows_)
        if (s > 0) h += kRowHeight;
    return h;
}

// Counts complete rows only. A low unit gives 0, which is why code that divides by the count or
// pages by it raises it to 1.
int QuoteGridUnit::VisibleRows() const {
    return std::clamp((unitRect.Height() - HeaderHeight()) / kRowHeight, 0, 79);
}

// Takes y in the coordinates of unitRect, unlike the paint code, which works from 0. Returns the
// list row, or -1 above the first row, below the last complete row and past the end of the list.
int QuoteGridUnit::RowAt(int y) const {
    const int top = unitRect.top + HeaderHeight();
    if (y < top) return -1;
    const int row = (y - top) / kRowHeight;
    if (row >= VisibleRows() || topRow_ + row >= rowCount_) return -1;
    return topRow_ + row;
}

void QuoteGridUnit::Paint() {
    UnitCanvas canvas(*this);
    plat::Dc* dc = canvas.Dc();
    if (!dc) return;
    plat::Font* oldFont = g_DrawHelper.SelectFont(dc, kFont);
    // Header.
    int x = kNumberWidth;
    for (int c = 0; c < kColumnCount; ++c) {
        // leftColumn_ counts the columns hidden behind the fixed ones: with 2, columns 2 and 3
        // (涨幅% and 现价) are skipped. PaintRow and PaintStatRows repeat this test and must skip the
        // same columns, or values would stand under wrong titles.
        if (c >= kFixedColumns && c < kFixedColumns + leftColumn_) continue;
        const Column& col = kColumns[c];
        g_DrawHelper.DrawTextStr(dc, plat::Rect{x, 2, x + col.width - 4, kHeaderHeight}, SchemeColor(kTextWord),
                                 (c < kFixedColumns ? DT_LEFT : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE, col.title);
        x += col.width;
        // A column that begins inside the unit is still drawn when it is cut off at the right; the
        // loop ends at the first one that would start outside.
        if (x >= localRect.Width()) break;
    }
    PaintStatRows(dc, kHeaderHeight);
    const int header = HeaderHeight();
    g_DrawHelper.DrawColorLine(dc, 0, header - 1, localRect.Width(), header - 1, SchemeColor(kFrameWord), PS_SOLID, 1);
    const int visible = VisibleRows();
    for (int i = 0; i < visible && topRow_ + i < rowCount_; ++i) PaintRow(dc, topRow_ + i, header + i * kRowHeight);
    // Puts back the font selected at the start, after the last text has been drawn.
    g_DrawHelper.RestoreFont(dc, oldFont);
}

void QuoteGridUnit::PaintRow(plat::Dc* dc, int row, int y) {
    g_DrawHelper.TextOutFmt(dc, 2, y + 2, SchemeColor(kTextWord), "%d", row + 1);
    InstrumentRecord* r = RecordOf(rows_[static_cast<std::size_t>(row)]);
    // Number and cursor box come before the record test, so a row whose instrument can't be found
    // still shows where the cursor is.
    if (row == currentRow_)
        g_DrawHelper.DrawColorBox(dc, 1, y, localRect.Width() - 2, y + kRowHeight - 1, SchemeColor(kFrameWord),
                                  PS_SOLID, 1);
    if (!r) return;
    QuoteRecord q{};
    g_pStockDataManager->GetCurrentQuote(r, &q);
    const int decimals = GetPriceDecimals(r);
    int x = kNumberWidth;
    for (int c = 0; c < kColumnCount; ++c) {
        if (c >= kFixedColumns && c < kFixedColumns + leftColumn_) continue;
        const Column& col = kColumns[c];
        const int w = col.width - 4;
        double v = 0;
        switch (col.what) {
        case Col::Code: g_DrawHelper.TextOutStr(dc, x, y + 2, SchemeColor(kTextWord), plat::GbkFieldToUtf8(r->code)); break;
        case Col::Name: g_DrawHelper.TextOutStr(dc, x, y + 2, SchemeColor(kTextWord), plat::GbkFieldToUtf8(r->name)); break;
        case Col::Change:
            // The value is coloured against 0, so its sign decides; a dash stands for no trade or
            // no previous close.
            if (ColumnValue(col.what, q, &v))
                g_DrawHelper.TextOutPriceColored(dc, x, y + 2, static_cast<float>(v), 0.0f, 2, w, 0);
            else
                g_DrawHelper.TextOutRightStr(dc, x, y + 2, SchemeColor(kTextWord), w, "-");
            break;
        case Col::Diff:
            if (ColumnValue(col.what, q, &v))
                g_DrawHelper.TextOutPriceColored(dc, x, y + 2, static_cast<float>(v), 0.0f, decimals, w, 0);
            else
                g_DrawHelper.TextOutRightStr(dc, x, y + 2, SchemeColor(kTextWord), w, "-");
            break;
        case Col::Last:
        case Col::Open:
        case Col::High:
        case Col::Low:
        case Col::Bid:
        case Col::Ask: {
            // Takes the raw last price, so an instrument without a trade shows a dash here,
            // although the statistics count its previous close instead.
            const float p = col.what == Col::Last ? q.last
                            : col.what == Col::Open ? q.open
                            : col.what == Col::High ? q.high
                            : col.what == Col::Low  ? q.low
                            : col.what == Col::Bid  ? q.bid[0]
                                                    : q.ask[0];
            if (p > 0.0001f)
                g_DrawHelper.TextOutPriceColored(dc, x, y + 2, p, Reference(q), decimals, w, 0);
            else
                g_DrawHelper.TextOutRightStr(dc, x, y + 2, SchemeColor(kTextWord), w, "-");
            break;
        }
        case Col::PrevClose: g_DrawHelper.TextOutFloat(dc, x, y + 2, SchemeColor(kTextWord), q.prevClose, decimals, w, 0); break;
        case Col::Volume: g_DrawHelper.TextOutVolume(dc, x, y + 2, 0, w, q.volume); break;
        // Shown in units of ten thousand: 25,000,000 appears as 2500. The statistics rows use the
        // undivided amount.
        case Col::Amount: g_DrawHelper.TextOutFloat(dc, x, y + 2, SchemeColor(kTextWord), q.amount / 10000.0f, 0, w, 0); break;
        }
        x += col.width;
        if (x >= localRect.Width()) break;
    }
}

void QuoteGridUnit::PaintStatRows(plat::Dc* dc, int y) {
    for (int k = 0; k < 5; ++k) {
        // A row that is off takes no space, because y advances only at the end of the loop body;
        // HeaderHeight counts in the same way.
        if (statRows_[k] <= 0) continue;
        // The label goes into the name column, which has no figures of its own.
        g_DrawHelper.TextOutStr(dc, kNumberWidth + kColumns[0].width, y + 2, SchemeColor(kTextWord), kStatNames[k]);
        int x = kNumberWidth;
        for (int c = 0; c < kColumnCount; ++c) {
            if (c >= kFixedColumns && c < kFixedColumns + leftColumn_) continue;
            const Column& col = kColumns[c];
            double sum = 0, weighted = 0, weights = 0, maxV = -99999.99, minV = 99999.99;
            std::vector<double> values;
            if (c >= kFixedColumns) {
                // Runs over the whole list, not just the rows on screen, and does so again for
                // each column and each statistics row, so the cost of a paint grows with the list.
                for (int i = 0; i < rowCount_; ++i) {
                    InstrumentRecord* r = RecordOf(rows_[static_cast<std::size_t>(i)]);
                    if (!r) continue;
                    QuoteRecord q{};
                    g_pStockDataManager->GetCurrentQuote(r, &q);
                    double v;
                    if (!ColumnValue(col.what, q, &v)) continue;
                    const double p = Shown(q);
                    // The weight is price times floatShares for type 1, price times fin[0] for
                    // type 2 and otherwise 1, a plain mean. It affects the mean and the deviation,
                    // not the sum, maximum or minimum.
                    double w = g_GridHZType == 1 ? p * r->floatShares : g_GridHZType == 2 ? p * r->fin[0] : 1.0;
                    // An instrument without share figures or price still counts, with weight 1;
                    // this also keeps the divisor of the mean above zero.
                    if (w < 0.0001) w = 1.0;
                    values.push_back(v);
                    sum += v;
                    weighted += v * w;
                    weights += w;
                    maxV = std::max(maxV, v);
                    minV = std::min(minV, v);
                }
            }
            if (!values.empty()) {
                // Values 2 and 4 with weights 100 and 300 give (200 + 1200) / 400 = 3.5, while the
                // sum stays 6.
                const double mean = weighted / weights;
                double dev = 0;
                for (double v : values) dev += (v - mean) * (v - mean);
                // The fifth figure is the root of the unweighted mean squared distance from that
                // mean: for 2 and 4 around 3.5, the root of (2.25 + 0.25) / 2, about 1.12.
                const double out[5] = {mean, sum, maxV, minV, std::sqrt(dev / static_cast<double>(values.size()))};
                g_DrawHelper.TextOutRightStr(dc, x, y + 2, SchemeColor(kTextWord), col.width - 4,
                                             FormatDrawText("%.2f", out[k]));
            }
            x += col.width;
            if (x >= localRect.Width()) break;
        }
        y += kRowHeight;
    }
}

// ---- Navigation ----------------------------------------------------------------------------

void QuoteGridUnit::ShowPage(int top, int current) {
    // Hides the tooltip first, since the row under the mouse may change. The cursor is clamped
    // into the list, but top only against 0, so callers must pass a top that lies inside the list.
    if (g_pToolTipManager) g_pToolTipManager->Deactivate();
    topRow_ = std::max(0, top);
    currentRow_ = std::clamp(current, 0, std::max(0, rowCount_ - 1));
    Paint();
}

void QuoteGridUnit::MoveUp() {
    if (rowCount_ <= 0) return;
    const int bottom = std::min(topRow_ + VisibleRows() - 1, rowCount_ - 1);
    // After the unit has become lower, the cursor can lie below the last visible row; the first
    // key press only brings it back into view.
    if (currentRow_ > bottom) return ShowPage(topRow_, bottom);
    if (currentRow_ > topRow_) return ShowPage(topRow_, currentRow_ - 1);
    // In page mode the cursor goes round within the page, here from its first row to its last, and
    // the list doesn't scroll.
    if (pageMode_) return ShowPage(topRow_, bottom);
    if (currentRow_ > 0) ShowPage(topRow_ - 1, currentRow_ - 1);
}

// Mirror of MoveUp: return into view, step, go round in page mode, and otherwise scroll by one row
// until the list ends.
void QuoteGridUnit::MoveDown() {
    if (rowCount_ <= 0) return;
    const int bottom = std::min(topRow_ + VisibleRows() - 1, rowCount_ - 1);
    if (currentRow_ > bottom) return ShowPage(topRow_, bottom);
    if (currentRow_ < bottom) return ShowPage(topRow_, currentRow_ + 1);
    if (pageMode_) return ShowPage(topRow_, topRow_);
    if (currentRow_ < rowCount_ - 1) ShowPage(topRow_ + 1, currentRow_ + 1);
}

void QuoteGridUnit::PageDown() {
    if (rowCount_ <= 0) return;
    const int visible = std::max(1, VisibleRows());
    const int bottom = topRow_ + visible - 1;
    // With 50 rows, 20 visible and top 20, the last visible row is 39, so the next page starts at
    // 40 and the cursor moves 20 down, at most to 49.
    if (bottom < rowCount_ - 1) return ShowPage(bottom + 1, std::min(currentRow_ + visible, rowCount_ - 1));
    // When everything fits on one page, the key moves the cursor to the last row; otherwise the
    // last page wraps to the start.
    if (visible >= rowCount_) return ShowPage(topRow_, rowCount_ - 1);
    ShowPage(0, 0);
}

void QuoteGridUnit::PageUp() {
    if (rowCount_ <= 0) return;
    const int visible = std::max(1, VisibleRows());
    if (topRow_ > 0) {
        // A full page back keeps the cursor's place on the page. If less than that or exactly that
        // is left, the list goes to its start with the cursor on row 0: top 30 becomes 10, top 20
        // becomes 0.
        if (topRow_ - visible > 0) return ShowPage(topRow_ - visible, currentRow_ - visible);
        return ShowPage(0, 0);
    }
    if (visible >= rowCount_) return ShowPage(0, 0);
    // From the top it wraps to the last full page: 50 rows with 20 visible give top 30.
    ShowPage(rowCount_ - visible, rowCount_ - visible);
}

void QuoteGridUnit::FirstRow() {
    if (rowCount_ > 0) ShowPage(0, 0);
}

void QuoteGridUnit::LastRow() {
    if (rowCount_ <= 0) return;
    const int bottom = topRow_ + VisibleRows() - 1;
    // If the last row is not in view it becomes the top row, alone on its page; otherwise the page
    // stays and only the cursor moves.
    if (bottom < rowCount_ - 1) return ShowPage(rowCount_ - 1, rowCount_ - 1);
    ShowPage(topRow_, rowCount_ - 1);
}

void QuoteGridUnit::AutoPageStep() {
    if (rowCount_ <= 0) return;
    // A list that fits on one page returns to row 0 here, whereas PageDown would put the cursor on
    // its last row.
    if (topRow_ + VisibleRows() >= rowCount_) return ShowPage(0, 0);
    PageDown();
}

void QuoteGridUnit::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/) {
    const bool ctrl = (plat::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    const bool shift = (plat::GetKeyState(VK_SHIFT) & 0x8000) != 0;
    switch (key) {
    case VK_PRIOR: PageUp(); break;
    case VK_NEXT: PageDown(); break;
    case VK_UP:
        if (!shift) MoveUp();
        break;
    case VK_DOWN:
        if (!shift) MoveDown();
        break;
    case VK_HOME:
        if (ctrl) FirstRow();
        else leftColumn_ = 0, Paint();
        break;
    case VK_END:
        // The limit is 13 - 2 - 1 = 10 hidden columns, so that the last one, 总金额, always remains.
        if (ctrl) LastRow();
        else leftColumn_ = kColumnCount - kFixedColumns - 1, Paint();
        break;
    case VK_LEFT:
        if (leftColumn_ > 0) --leftColumn_, Paint();
        break;
    case VK_RIGHT:
        if (leftColumn_ < kColumnCount - kFixedColumns - 1) ++leftColumn_, Paint();
        break;
    case VK_RETURN: OpenCurrentStock(); break;
    case VK_DELETE: OnCommand(32798); break;
    default:
        // Ctrl+Z and Ctrl+F11 open the same dialog for adding to a block as command 32795.
        if (ctrl && (key == 'Z' || key == VK_F11)) OnCommand(32795);
        break;
    }
}

void QuoteGridUnit::OnKeyUp(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}

void QuoteGridUnit::OpenCurrentStock() {
    const int index = GetCurrentStock();
    InstrumentRecord* r = index == 0xFFFF ? nullptr : RecordOf(index);
    if (!r) return;
    const ViewServices& s = GetViewServices();
    // The extended service also gets the list with its scroll state, as background for the view
    // that opens. Without it, the frame hook gets only code and market.
    if (s.gotoStockEx) {
        std::vector<std::uint16_t> list(static_cast<std::size_t>(std::max(rowCount_, 1)));
        const int n = GetStockList(list.data(), rowCount_);
        s.gotoStockEx(r, r->market, list.data(), n, index, GetListState());
        return;
    }
    if (const auto& go = GetFrameHooks().gotoStock) go(r->code, r->market, 0);
}

// ---- Requests and replies ----------------------------------------------------------------

void QuoteGridUnit::RequestData() {
    if (IsSlowNetAfterHours()) return;
    requesting_ = 1;
    if (HostOnlineFor(category_)) {
        // The mode is a global read for the next request. It is set around this call alone and put
        // back at once, so that requests made elsewhere don't go out with it.
        g_NextReqMode = proto::kModeAfterReply;
        SendQuoteRequest();
        g_NextReqMode = proto::kModeNormal;
    }
    requesting_ = 0;
}

void QuoteGridUnit::SendQuoteRequest() {
    if (rowCount_ <= 0 || !g_pRequestBuffer || !g_pStockDataManager) return;
    // Category 20 asks no host for quotes; it is just painted again from the store.
    if (category_ == 20) {
        Paint();
        return;
    }
    // A main key is 7 bytes, the market and 6 bytes of code, so key 2 starts at byte 14; an
    // extended key is 10 bytes. Either buffer could take all requested rows.
    std::uint8_t mainKeys[kMaxRequestRows * 7] = {};
    std::uint8_t extKeys[kMaxRequestRows * 10] = {};
    int nMain = 0, nExt = 0;
    // Only the rows on screen are asked for, plus one that is partly visible, and never more than
    // the buffers hold.
    const int drawn = std::min(VisibleRows() + 1, kMaxRequestRows);
    for (int i = 0; i < drawn && topRow_ + i < rowCount_; ++i) {
        const InstrumentRecord* r = RecordOf(rows_[static_cast<std::size_t>(topRow_ + i)]);
        if (!r || IsLocalStock(r)) continue;
        // A block may mix both kinds, so the keys are sorted by market into two requests, one for
        // each host.
        if (r->market >= 2) {
            MakeExtListKey(r, extKeys + 10 * nExt++);
        } else {
            mainKeys[7 * nMain] = r->market;
            std::memcpy(mainKeys + 7 * nMain + 1, r->code, 6);
            ++nMain;
        }
    }
    if (nExt > 0 && g_ExtHostOnline.load() && ownerView) {
        // The owner allocates the request id before the request is built; wParam 1 stands for the
        // extended host and 0 for the main one. Without an owner nothing is sent.
        ownerView->SendMessage(UM_ALLOC_REQUEST_ID, 1, 0);
        // In a custom layout the tag is made from replyValue_, which tells this unit's replies
        // from those of its neighbours. OnReplyHook tests for the same tags, so both places must
        // change together.
        g_RequestTag = placement_ == 1 ? MakeReplyTag(replyValue_, 100) : 41;
        g_pRequestBuffer->ExtReqQuoteList(extKeys, nExt, 1);
    }
    if (nMain > 0 && g_MainHostOnline && ownerView) {
        ownerView->SendMessage(UM_ALLOC_REQUEST_ID, 0, 0);
        g_RequestTag = placement_ == 1 ? MakeReplyTag(replyValue_, 99) : 10;
        g_pRequestBuffer->ReqQuotesByList(mainKeys, nMain);
    }
}

void QuoteGridUnit::OnReplyHook(std::uint16_t requestId, int extended) {
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(extended ? 1 : 0));
    // The id guards against a late reply for a list that has since been left; the special lists
    // are exempt.
    const bool mine = IsSpecialListCategory(category_) || h.seqId == requestId;
    if (extended) {
        const bool listTag = placement_ == 1 ? h.tag == MakeReplyTag(replyValue_, 100) : (h.tag == 11 || h.tag == 41);
        if (!listTag) return;
        // Tag 41 is decoded whatever the id, whereas tag 11 has to pass the test above.
        if (mine || h.tag == 41) DecodeExtReply();
        if (g_pExtHostConn) g_pExtHostConn->ResendParked();
        return;
    }
    const bool listTag = placement_ == 1 ? h.tag == MakeReplyTag(replyValue_, 99) : h.tag == 10;
    if (!listTag) return;
    if (mine) DecodeMainReply();
    // Parked requests go out even when the reply was too old to decode, so that a skipped reply
    // doesn't hold them up. Replies with a foreign tag return earlier and don't trigger this.
    if (g_pMainHostConn) g_pMainHostConn->ResendParked();
}

void QuoteGridUnit::OnListReply(int extended) {
    if (extended) DecodeExtReply();
    else DecodeMainReply();
}

void QuoteGridUnit::DecodeMainReply() {
    // The decoded rows are a local buffer and are dropped on return; Paint takes its quotes from
    // the instrument store.
    std::vector<ListQuoteRow> rows(kMaxRequestRows);
    DecodeQuoteRows(rows.data(), kMaxRequestRows);
    Paint();
}

void QuoteGridUnit::DecodeExtReply() {
    ExtListKey keys[kMaxRequestRows];
    DecodeExtQuoteRows(keys, kMaxRequestRows);
    Paint();
}

// ---- Messages and commands -------------------------------------------------------------------

void QuoteGridUnit::DeleteCurrentFromBlock() {
    if (!IsUserBlockCategory(category_, blockId_)) return;
    const int index = GetCurrentStock();
    const InstrumentRecord* r = index == 0xFFFF ? nullptr : RecordOf(index);
    if (!r) return;
    // User blocks are numbered from 0 in the grid but 2 higher in the block functions, so block 0
    // is passed as 2; the two special lists have their own constants.
    const int block = category_ == 15 ? kZxgBlock : category_ == 16 ? kTjgBlock : blockId_ + 2;
    // The change is marked and the list reloaded only after a successful removal. The cursor then
    // stays on its row number and so on the following instrument, or goes to the top if that was
    // the last row.
    if (RemoveStockFromBlock(block, *r)) {
        MarkBlocksChanged();
        SetList(blockId_, category_);
    }
}

// Returns 0 when the number selected a list and 1 when it means nothing here. Numbers 1 to 19 open
// categories 0 to 18, and 61 to 68 open 0 to 7.
int QuoteGridUnit::QuickNumber(int n) {
    if (n >= 1 && n <= 19) {
        ResetScroll();
        SetList(-1, n - 1);
        return 0;
    }
    if (n >= 61 && n <= 68) {
        ResetScroll();
        SetList(-1, n - 61, 1, 14, 1);
        return 0;
    }
    if (n == 69 || n == 611 || n == 612 || n == 615) {
        ResetScroll();
        SetList(-1, n == 69 ? 12 : n == 611 ? 13 : n == 612 ? 14 : 18, 1, 14, 1);
        return 0;
    }
    if (n == 613) {
        ResetScroll();
        // 613 switches between two lists: any category above 0 leads to 0 (上证Ａ股), while 0 itself
        // or a block leads to 2 (深证Ａ股).
        SetList(-1, category_ > 0 ? 0 : 2, 1, 14, 1);
        return 0;
    }
    return 1;
}

// Returns 0 after a change of list and 1 in the other cases, also for a command that it doesn't
// know.
int QuoteGridUnit::OnCommand(UINT id) {
    auto list = [this](int blockId, int category) {
        ResetScroll();
        SetList(blockId, category);
        return 0;
    };
    // Each range maps to a run of categories or block numbers by subtracting an offset: 32845 to
    // 32877 give categories 0 to 32, 9123 to 9154 blocks 400 to 431, and 36901 to 37300 the user
    // blocks 0 to 399.
    if (id >= 32845 && id <= 32877) return list(-1, static_cast<int>(id) - 32845);
    if (id >= 9123 && id <= 9154) return list(static_cast<int>(id) - 8723, -1);
    if (id >= 30001 && id <= 30300) return list(static_cast<int>(id) - 26501, -1);
    if (id >= 35501 && id <= 35900) return list(static_cast<int>(id) - 33701, -1);
    if (id >= 36000 && id <= 36499) return list(static_cast<int>(id) - 33800, -1);
    // This range and the one from 36801 lead to the same blocks, 500 to 599.
    if (id >= 36500 && id <= 36599) return list(static_cast<int>(id) - 36000, -1);
    if (id >= 36801 && id <= 36900) return list(static_cast<int>(id) - 36301, -1);
    if (id >= 36600 && id <= 36799) return list(static_cast<int>(id) - 33900, -1);
    if (id >= 36901 && id <= 37300) return list(static_cast<int>(id) - 36901, -1);
    if (id >= 37301 && id <= 38500) return list(static_cast<int>(id) - 36701, -1);
    if (id >= 39401 && id <= 39600) return list(static_cast<int>(id) - 36101, -1);
    if (id >= 39601 && id <= 40000) return list(static_cast<int>(id) - 36701, -1);
    if (id >= 9300 && id <= 9363) {
        // The cast keeps the low byte: 9300 - 84 = 9216 is 0x2400 and gives 0, and 9363 gives 63.
        // A market without a slot leaves the list as it is.
        const int slot = GetExtMarketSlot(static_cast<std::uint8_t>(id - 84));
        if (slot >= 0) return list(-1, slot + 50);
        return 1;
    }
    switch (id) {
    case 115:
        // In the grid view switching it on needs the user's agreement.
        if (!autoPageTurn_ && placement_ == 0 && !ConfirmAutoPageTurn(ownerView)) return 1;
        autoPageTurn_ = !autoPageTurn_;
        return 1;
    case 559: {
        const int index = GetCurrentStock();
        if (index != 0xFFFF) plat::SendMessage(g_pMainFrame.load(), UM_SHOW_STOCK_BLOCKS, static_cast<WPARAM>(index), 0);
        return 1;
    }
    case 32792:
    case 32793: OpenCurrentStock(); return 1;
    case 32794: {
        const int index = GetCurrentStock();
        if (index != 0xFFFF && !SendStockToRz(index)) ShowMessage(nullptr, "发送失败!", MB_ICONEXCLAMATION);
        return 1;
    }
    case 32795: {
        const int index = GetCurrentStock();
        if (index != 0xFFFF) AddStockToBlockDlg(index, ownerView);
        return 1;
    }
    case 32796: {
        const int index = GetCurrentStock();
        if (index != 0xFFFF) AddStockToZxg(index);
        Paint();
        return 1;
    }
    case 32797: {
        const int index = GetCurrentStock();
        if (index != 0xFFFF) ShowStockUserBlocksDlg(index, ownerView);
        Paint();
        return 1;
    }
    case 32798: DeleteCurrentFromBlock(); return 1;
    default: return 1;
    }
}

int QuoteGridUnit::ProcessMsg(UINT message, UINT wParam, int lParam) {
    switch (message) {
    case UNIT_SET_RECT: {
        // Read before the base class stores the new rectangle. Only a gain in height paints here,
        // since it uncovers new rows.
        const int oldHeight = unitRect.Height();
        UnitBase::ProcessMsg(message, wParam, lParam);
        if (unitRect.Height() > oldHeight) Paint();
        return 1;
    }
    case UNIT_PAINT:
        Paint();
        return 1;
    // The narrowing turns 0xFFFF, no instrument, into -1.
    case UNIT_GET_STOCK: return static_cast<std::int16_t>(GetCurrentStock());
    case WM_COMMAND: return OnCommand(wParam & 0xFFFF);
    case WM_TIMER:
        // Timer 1 asks for quotes, 2 turns the page and 3 repaints. The first two pause while a
        // download runs.
        if (wParam == 1 && !g_Downloading.load()) RequestData();
        else if (wParam == 2 && autoPageTurn_ && !g_Downloading.load()) AutoPageStep();
        else if (wParam == 3) Paint();
        return 1;
    case WM_MOUSEMOVE: {
        if (g_pToolTipManager && ownerView) g_pToolTipManager->OnMouseMove(LOWORD(lParam), HIWORD(lParam), ownerView);
        return 1;
    }
    case WM_LBUTTONDOWN: {
        // The signed cast keeps a y above the owner's area negative, so that RowAt rejects it
        // instead of seeing a large positive number.
        const int row = RowAt(static_cast<std::int16_t>(HIWORD(lParam)));
        if (row >= 0 && row != currentRow_) ShowPage(topRow_, row);
        return 1;
    }
    case WM_LBUTTONDBLCLK: {
        const int row = RowAt(static_cast<std::int16_t>(HIWORD(lParam)));
        if (row >= 0) {
            // Must be set first, because OpenCurrentStock works on the cursor row.
            currentRow_ = row;
            OpenCurrentStock();
        }
        return 1;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return 1;
    case WM_CHAR:
        if (wParam == '\t') {
            if (!IsViewSwitcherShown()) OnCommand(33092);
        } else if (wParam == '-') {
            OnCommand(115);
        }
        return 1;
    case GRID_SCROLL_V:
        // wParam is the new top row, and the cursor keeps its distance from it: top 10 and cursor
        // 15 scrolled to 30 give cursor 35, at most the last row.
        if (static_cast<int>(wParam) != topRow_ && rowCount_ > 0)
            ShowPage(std::min(static_cast<int>(wParam), rowCount_ - 1),
                     std::min(currentRow_ - topRow_ + static_cast<int>(wParam), rowCount_ - 1));
        return 1;
    case GRID_SCROLL_H:
        leftColumn_ = std::clamp(static_cast<int>(wParam), 0, kColumnCount - kFixedColumns - 1);
        Paint();
        return 1;
    case GRID_COLUMNS_CHANGED: SetList(blockId_, category_); return 1;
    case GRID_WIDTHS_CHANGED: Paint(); return 1;
    case GRID_LIST_BY_KIND: {
        // First block number of each kind; kinds above 7 are treated as 7. Kind 3 with index 5 is
        // block 505, while kind 0 takes the index as a category.
        static constexpr int kBase[] = {0, 0, 400, 500, 600, 1000, 1400, 1800};
        const int kind = static_cast<int>(wParam >> 16), index = static_cast<int>(wParam & 0xFFFF);
        ResetScroll();
        if (kind == 0) SetList(-1, index);
        else SetList(index + kBase[std::min(kind, 7)], -1);
        return 0;
    }
    case GRID_QUICK_NUMBER: return QuickNumber(static_cast<int>(wParam));
    case GRID_BLOCKS_CHANGED:
        // Only the user's own lists can have changed; others keep their rows.
        if (IsUserBlockCategory(category_, blockId_)) SetList(blockId_, category_);
        return 1;
    case GRID_RELOAD_TABS: Paint(); return 1;
    case UM_OPEN_GRID_VIEW:
    case GRID_SELECT_STOCK: {
        const int index = static_cast<int>(wParam);
        for (int i = 0; i < rowCount_; ++i)
            if (rows_[static_cast<std::size_t>(i)] == index) {
                const int visible = std::max(1, VisibleRows());
                // The top is rounded down to a page boundary: with 20 visible rows, row 47 gives
                // 47 / 20 * 20 = 40. An instrument that isn't in the list changes nothing.
                ShowPage(i / visible * visible, i);
                return 1;
            }
        return 1;
    }
    case GRID_TAB_PAGE:
        // Entry 0 of a tab group is the list itself; the others are its sub-lists.
        tabGroup_ = static_cast<int>(wParam);
        subPageShown_ = lParam != 0 ? 1 : 0;
        displayMode_ = lParam != 0 ? 1 : 2;
        Paint();
        return 1;
    case GRID_SHOW_BLOCK:
        ResetScroll();
        // Two negative values stand for the special lists, -1 for 条件股 and -2 for 自选股; the rest are
        // block numbers.
        if (static_cast<int>(wParam) == -1) SetList(-1, 16);
        else if (static_cast<int>(wParam) == -2) SetList(-1, 15);
        else SetList(static_cast<int>(wParam), -1);
        // Comes after SetList, as the instrument is looked up in the new rows; a negative lParam
        // leaves the cursor at the top.
        if (lParam >= 0) ProcessMsg(GRID_SELECT_STOCK, static_cast<UINT>(lParam), 0);
        return 1;
    case GRID_SHOW_BLOCK_LIST:
        ResetScroll();
        // Here wParam is the block and lParam the category; -1 for both brings back the last list.
        SetList(static_cast<int>(wParam), lParam);
        return 1;
    default: return UnitBase::ProcessMsg(message, wParam, lParam);
    }
}
