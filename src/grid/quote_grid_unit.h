#pragma once
// The quote-grid unit (HQGRID_UNIT, type 8) at its least: a list of instruments
// by category or block (the lists of ResolveCategory), its rows painted from the
// instrument store, a current row with the navigation keys and paging, a list
// snapshot for the views, statistic rows, the sub-list pages chosen by tab
// group, and the quote requests of the rows on screen with their replies. The
// column sets, sorting, tabs and module grids of the full grid engine are not
// here. It is hosted by the grid view (placement 0) or a custom layout
// (placement 1), is driven by its host's timers (1 refresh, 2 auto page, 3
// repaint) and paints through UnitCanvas into its owner view.
#include <cstdint>
#include <string>
#include <vector>

#include "core/grid_list_state.h"
#include "units/base/unit_base.h"
#include "units/base/view_unit_ops.h"
#include "units/layout/layout_unit_ops.h"

// Unit messages of the grid besides those of every unit.
inline constexpr UINT GRID_SCROLL_H = 2129;          // wParam position
inline constexpr UINT GRID_SCROLL_V = 2130;
inline constexpr UINT GRID_COLUMNS_CHANGED = 2132;   // reload the list
inline constexpr UINT GRID_WIDTHS_CHANGED = 2139;
inline constexpr UINT GRID_LIST_BY_KIND = 2228;      // wParam kind << 16 | index
inline constexpr UINT GRID_QUICK_NUMBER = 2229;      // wParam the quick number
inline constexpr UINT GRID_BLOCKS_CHANGED = 4054;
inline constexpr UINT GRID_RELATED_PANEL = 4065;
inline constexpr UINT GRID_RELOAD_TABS = 6041;
inline constexpr UINT GRID_SELECT_STOCK = 6056;      // wParam running index
inline constexpr UINT GRID_TAB_PAGE = 6085;          // wParam tab group, lParam entry
inline constexpr UINT GRID_SHOW_BLOCK = 9001;        // wParam -1 条件股, -2 自选股, else block id
inline constexpr UINT GRID_SHOW_BLOCK_LIST = 9025;   // wParam block id, lParam category

// Program-wide state of the grid units.
extern int g_LastGridCategory;  // the last grid list, from FirstGPType / FirstBlockFlag
extern int g_LastGridBlock;
// The grid columns were changed elsewhere: a grid view activated after another
// view asks for its data again.
extern int g_GridColumnsDirty;
// Resets the program-wide grid state from the options (start-up, tests).
void ResetGridState();

// Category names of the quote lists (categories 0..32); "" for other codes.
const char* GridCategoryName(int category);
// 1 for the non-exchange lists 15..32 and for a block list (-1).
int IsSpecialListCategory(int category);
// 1 for 自选股, 条件股 and the user blocks (category -1 with a block id 0..399).
int IsUserBlockCategory(int category, int blockId);

class QuoteGridUnit : public UnitBase, public ViewUnitOps, public LayoutGridOps {
public:
    static constexpr int kMaxRows = kGridListRows;
    static constexpr int kHeaderHeight = 22;
    static constexpr int kRowHeight = 20;
    static constexpr int kStatRows = 10;
    static constexpr int kMaxRequestRows = 80;

    explicit QuoteGridUnit(const UnitCreateInfo* info);
    ~QuoteGridUnit() override;

    // placement 0 in the grid view, 1 in a custom layout; replyValue: the value the
    // reply tags of a layout grid are made from.
    int Create(int placement, plat::Window* owner, const plat::Rect& rect, int replyValue);

    int ProcessMsg(UINT message, UINT wParam, int lParam) override;

    // ---- What the host views call ----
    // Switches the list (block id, category; -1, -1: the last grid list).
    void SetList(int blockId, int category, int setSort = 0, int sortColumnId = 0, int descending = 0);
    void ResetScroll() override;
    // The timer refresh: the rows on screen are asked for, while their host is online.
    void RequestData() override;
    void AutoPageStep();
    // Running index of the current row, 0xFFFF when none.
    int GetCurrentStock() const;
    int GetStockList(std::uint16_t* out, int max) const;
    const GridListState* GetListState();
    int GetRowCount() const { return rowCount_; }
    const std::string& GetTitle() const { return title_; }
    plat::Rect GetGridRect() const { return unitRect; }
    // Mode 1 after a scheme change, 2 before printing: list reloaded, repainted.
    void Refresh(int mode);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    // The grid view's reply hook: decodes a quote reply that belongs to the grid.
    void OnReplyHook(std::uint16_t requestId, int extended);
    // Shows the current instrument in the analysis view with the list as browse list.
    void OpenCurrentStock();
    // The list object hears that its view became active.
    void NoteViewActivated();

    // ---- Fields the views read ----
    int ListMode() const { return 0; }  // 2 would host a list object
    int Category() const { return category_; }
    int BlockId() const { return blockId_; }
    int TabGroup() const { return tabGroup_; }
    // A sub-list is shown: a page of the tab group other than the list itself.
    bool InSubList() const { return subPageShown_ != 0 && displayMode_ != 2; }
    int AutoPageTurn() const { return autoPageTurn_; }
    void SetAutoPageTurn(int on) { autoPageTurn_ = on ? 1 : 0; }
    int StatRow(int k) const { return k >= 0 && k < kStatRows ? statRows_[k] : 0; }
    // Toggles statistic row k (0..4); true when it was switched on.
    bool ToggleStatRow(int k);
    int CurrentRow() const { return currentRow_; }
    int TopRow() const { return topRow_; }
    int VisibleRows() const;
    int ViewActivations() const { return activations_; }

    void RefreshScheme() override { Refresh(1); }

    // ---- In a custom layout (placement 1) ----
    void ApplyListSettings(int rankingByChange, int listKind, int blockSelector) override;
    void ShowCurrentList() override { SetList(blockId_, category_); }
    void LayoutParts(const plat::Rect& rect) override;
    // The least grid has no category tabs and no display modes.
    void RebuildTabs(int) override {}
    void OfferDisplayMode(int) override {}
    int ListKind() const override { return category_; }
    int BlockSelector() const override { return blockId_; }
    bool HitsRow(int x, int y) const override;
    // Decodes a list reply (tags 99 and 100 of a layout grid) and repaints.
    void OnListReply(int extended) override;
    int NextStock(int current, bool down) const override;
    int StockList(std::uint16_t* out, int max) const override { return GetStockList(out, max); }
    const GridListState* ListState() override { return GetListState(); }
    int ListedCount() const override { return rowCount_; }
    void KeyDown(UINT vk) override { OnKeyDown(vk, 1, 0); }
    void KeyUp(UINT vk) override { OnKeyUp(vk, 1, 0); }
    int RankByChange() const override { return rankByChange_; }
    void SetRankByChange(int on) override;
    void OpenSelected() override { OpenCurrentStock(); }

private:
    void BuildRows();
    void Paint();
    void PaintRow(plat::Dc* dc, int row, int y);
    void PaintStatRows(plat::Dc* dc, int y);
    int HeaderHeight() const;
    int RowAt(int y) const;
    void MoveUp();
    void MoveDown();
    void PageUp();
    void PageDown();
    void FirstRow();
    void LastRow();
    void ShowPage(int top, int current);
    int OnCommand(UINT id);
    int QuickNumber(int n);
    void SendQuoteRequest();
    void DecodeMainReply();
    void DecodeExtReply();
    void DeleteCurrentFromBlock();

    int placement_ = 0;
    int replyValue_ = 0;
    int category_ = 6;
    int blockId_ = -1;
    int tradeDate_ = 0;
    std::vector<std::int16_t> rows_;
    int rowCount_ = 0;
    int currentRow_ = 0;
    int topRow_ = 0;
    int leftColumn_ = 0;
    int pageMode_ = 1;
    std::string title_;
    int tabGroup_ = 0;
    int subPageShown_ = 0;
    int displayMode_ = 2;
    int autoPageTurn_ = 0;
    int rankByChange_ = 0;  // kept for the layout file: the least grid does not sort
    std::int16_t statRows_[kStatRows] = {};
    int activations_ = 0;
    int requesting_ = 0;
    GridListState state_{};
};
