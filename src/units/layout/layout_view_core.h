#pragma once
// The page of the custom-layout view without its window: the unit area, the
// split tree that arranges the units, its splitter bars and split steps, the
// page's state (names, kind, link-group instruments, 自选股 cursors, the slots
// the page file keeps per unit) and the page file's reader and writer.
//
// The custom-layout view derives from it beside its window class and answers
// UnitHostWindow(); everything else has a default here. UI thread only.
//
// The tree: the root cell is the unit area; splitting a leaf turns it into an
// inner cell with two children (first: left or top; second: right or bottom),
// each with a share in percent of the parent's width or height. Cells have
// position ids: the root 0, the children of k are 2k + 1 and 2k + 2, below 1024.
// Every leaf shows one unit; a unit whose share is below 1 (or that was deleted)
// is hidden but keeps its slot until the page is cleared.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dc.h"
#include "platform/types.h"
#include "units/base/unit_base.h"
#include "units/base/unit_host.h"
#include "units/layout/layout_unit_ops.h"

struct HWND__;
using HWND = HWND__*;

inline constexpr int kSplitNodeSlots = 1024;
inline constexpr int kLayoutGroups = 20;  // instrument groups 0 .. 19 (link values 7 .. 26)
inline constexpr int kMaxLayoutSteps = 1024;

// The fixed-index instrument of a link value 1 .. 6 (6 for any other value).
LayoutUnitHost::FixedIndex FixedIndexOfLink(int link);

// Commands of the view that act on the active unit.
inline constexpr UINT kCmdInsertUnitLeft = 33336;
inline constexpr UINT kCmdInsertUnitRight = 33337;
inline constexpr UINT kCmdInsertUnitUp = 33338;
inline constexpr UINT kCmdInsertUnitDown = 33339;
inline constexpr UINT kCmdDeleteUnit = 33340;
inline constexpr UINT kCmdFixUnitWidth = 33656;
inline constexpr UINT kCmdFixUnitHeight = 33657;

inline constexpr const char* kTextSplitRefused = "不要再乱折腾啦,偶受不了的啦!";
inline constexpr const char* kTextDeleteUnitAsk = "您确定删除本单元吗？";

// Where a page keeps its units: the unit table of its view (the custom-layout
// view keeps them in its analysis-view base, so that both walk one table) or,
// for a page without a view, a table of its own. Every array has kMaxUnitSlots
// entries; slot = unit number.
struct LayoutUnitStorage {
    UnitTable* table = nullptr;             // count and the units (owned by the page)
    std::int16_t* types = nullptr;
    std::int16_t* styles = nullptr;
    plat::Rect* rects = nullptr;            // view client coordinates
    std::uint16_t* hidden = nullptr;
    int* activeUnit = nullptr;
};

// The units of the page, one entry a unit in creation order.
struct LayoutUnitArea {
    explicit LayoutUnitArea(const LayoutUnitStorage& s)
        : table(*s.table), types(s.types), styles(s.styles), rects(s.rects), hidden(s.hidden) {
        Clear();
    }
    LayoutUnitArea(const LayoutUnitArea&) = delete;
    LayoutUnitArea& operator=(const LayoutUnitArea&) = delete;
    UnitTable& table;
    std::int16_t* const types;             // -1 and -1 for an empty unit
    std::int16_t* const styles;
    plat::Rect* const rects;
    std::uint16_t* const hidden;
    std::int16_t links[kMaxUnitSlots];     // 1 .. 6 fixed-index groups, 7 .. 26 groups 0 .. 19
    std::uint8_t extra[kMaxUnitSlots];     // always 0
    // Empties the table without deleting the units.
    void Clear();
};

struct SplitCell {
    int positionId = 0;
    int direction = 0;           // 1 side by side, -1 one above the other, 0 none
    float share = 100.0f;        // percent of the parent's width or height
    plat::Rect rect;
    int unitType = -1;
    UnitBase* unit = nullptr;    // null for an inner cell and for a type without a class
    std::int16_t unitStyle = -1;
    std::int16_t linkValue = -1;
    int locked = 0;              // the unit keeps its instrument
    int fixedWidth = 0;          // 0: not fixed
    int fixedHeight = 0;
    int unitNo = -1;             // the unit's slot; -1 for an inner cell
};

struct SplitNode {
    SplitCell cell;
    SplitNode* parent = nullptr;
    SplitNode* first = nullptr;
    SplitNode* second = nullptr;
    bool IsLeaf() const { return !first && !second; }
};

struct SplitterBar {
    int direction = 0;
    plat::Rect rect;
    COLORREF colour = 0;        // the frame colour (scheme word 1)
    SplitNode* node = nullptr;  // the inner node it divides
};

// One step of the page file: split the unit made by step splitWhich (-1: the
// first unit), in direction howToSplit, giving the new unit `share`.
struct SplitStep {
    int splitWhich = -1;
    int howToSplit = 0;
    float share = 100.0f;
    SplitNode* node = nullptr;  // the leaf of the step's unit
};

// The settings the page file keeps per unit, stored at the unit's number.
struct LayoutUnitSlots {
    std::array<int, kMaxUnitSlots> gridListKind;
    std::array<int, kMaxUnitSlots> gridBlock;
    std::array<int, kMaxUnitSlots> gridPending;      // 1 until the grid's first rectangle applied them
    std::array<int, kMaxUnitSlots> gridRankByChange;  // ZAFMode
    std::array<int, kMaxUnitSlots> zstAxisMode;
    std::array<int, kMaxUnitSlots> fxtAxisMode;
    std::array<LayoutUnitKeys, kMaxUnitSlots> keys;
    LayoutUnitSlots() { Clear(); }
    void Clear();
};

class LayoutViewCore : public LayoutUnitHost {
    struct OwnUnits;
    std::unique_ptr<OwnUnits> ownUnits_;  // before area: it may be area's storage

public:
    // Paint modes of SetUnitRect: 0 and 1 paint with a data request, 2 requests
    // without painting, 3 paints without a request (after a resize).
    enum PaintMode { kPaintRequest0 = 0, kPaintRequest = 1, kRequestOnly = 2, kPaintOnly = 3 };

    // A page with a unit table of its own.
    LayoutViewCore();
    // A page over the unit table of its view.
    explicit LayoutViewCore(const LayoutUnitStorage& storage);
    ~LayoutViewCore() override;
    LayoutViewCore(const LayoutViewCore&) = delete;
    LayoutViewCore& operator=(const LayoutViewCore&) = delete;

    // ---- LayoutUnitHost ------------------------------------------------------------
    std::uint32_t ShownPageIndex() const override { return static_cast<std::uint32_t>(pageIndex); }
    UnitTable* HostUnitTable() override { return &area.table; }
    int FixedIndexStock(FixedIndex which) const override;
    bool IsUnitLocked(const UnitBase* unit) const override;
    bool InLayoutSettingMode() const override { return settingMode != 0; }

    // ---- The split tree --------------------------------------------------------------
    // group: -6 .. -1 a fixed-index group, 0 .. 19 an instrument group.
    void CreateFirstUnit(int type, int style, int group, int locked);
    // 1 when unit unitNo's cell was split; 0 when refused (the page is unchanged).
    int SplitUnit(int unitNo, int type, int style, int direction, float share, int group, int locked);
    void SetUnitRect(int unitNo, plat::Rect rect, int paintMode);
    void LayoutSubtree(SplitNode* node, int paintMode);
    void LayoutAll(int paintMode);
    // After a resize (WM_SIZE) and for UM_LAYOUT_RECALC.
    void RecalcUnitRects();
    void PropagateFixedSize(int positionId);
    void BuildSplitSteps(SplitNode* node);
    void ComputeChildRects(SplitCell* first, SplitCell* second, SplitNode* parent);

    // The unit area: the client area below the page tab row.
    plat::Rect UnitArea() const;
    SplitNode* Root() const { return root_; }
    SplitNode* NodeAt(int positionId) const;
    SplitNode* NodeOfUnit(int unitNo) const;
    const std::vector<SplitterBar>& Bars() const { return bars_; }
    const std::vector<SplitStep>& Steps() const { return steps_; }
    // Deletes the tree and the units, empties the bars and the steps.
    void ClearPage();

    // ---- Commands on the active unit ------------------------------------------------
    // 左插入, 右插入, 上插入, 下插入: an empty unit beside the active one; 1 when made.
    int InsertUnit(UINT command);
    // 删除单元 is offered while the active unit is visible and another one is too.
    bool CanDeleteActiveUnit() const;
    // Asks, then hides the active unit's cell; 1 when deleted.
    int DeleteActiveUnit();
    // 锁定单元宽度 / 高度: fixes the active unit's current width or height, or frees it.
    void ToggleFixedSize(bool width);
    bool ActiveUnitHasFixedSize(bool width) const;
    int VisibleUnitCount() const;
    // A one-pixel frame in the frame colour round every visible unit.
    void DrawUnitFrames(plat::Dc& dc);

    // ---- Splitter dragging (from the view's mouse handlers, client coordinates) -------
    // The direction of the first bar under the point, 0 when none.
    int SplitterDirectionAt(plat::Point p) const;
    // WM_MOUSEMOVE; true while a bar is dragged (the guide line follows the pointer).
    bool SplitterMouseMove(plat::Point p);
    // WM_LBUTTONDOWN; true when a drag started.
    bool SplitterButtonDown(plat::Point p);
    // WM_LBUTTONUP; true when a drag ended (with or without new shares).
    bool SplitterButtonUp(plat::Point p);
    bool Dragging() const { return dragging_ != 0; }

    // ---- The page file ------------------------------------------------------------------
    // Builds the page from the file of short name `name` ("" or "tmp": the scratch
    // file "pad\tmp.spo"); 1 when the file could be opened, 0 otherwise.
    int LoadLayoutFile(const std::string& name);
    // Writes the page to its file; cmdNum -1 leaves CmdNum untouched. False with
    // the reason when nothing could be written (also logged); a page without units
    // and the blank page write nothing and answer true.
    bool SaveLayoutFile(int cmdNum, std::string* error = nullptr);
    // The file of the shown page ("" when its short name is no file name).
    std::string PageFilePath() const;
    // Looks up the six fixed-index instruments.
    void LookUpFixedIndexes();

    // ---- Page state -----------------------------------------------------------------------
    LayoutUnitArea area;
    LayoutUnitSlots slots;
    int& activeUnit;          // in the storage
    int settingMode = 0;      // layout-setting mode
    int pageKind = 0;         // 0 user page ("pad\"), 1 system page ("funcs\")
    int keyGuyToExtern = 0;   // input switch
    int pageIndex = -1;       // in the page list
    std::string shortName;
    std::string displayName;
    std::array<int, 3> zxgCursors{-1, -1, -1};       // ZXG0, ZXG1, ZXG2
    std::array<std::int16_t, kLayoutGroups> groupStocks{};
    std::array<int, kFixedIndexes> fixedStocks{-1, -1, -1, -1, -1, -1};
    // Groups whose code the store did not know when the page was read: their
    // placeholder instrument (100 + group) is never written over the file's code.
    std::array<bool, kLayoutGroups> groupUnresolved{};

protected:
    // The view's window hooks; the defaults use UnitHostWindow().
    virtual plat::Rect ViewClientRect();
    virtual bool TabRowShown() const;
    virtual void InvalidateView();
    // Draws an empty unit's cell: background and "空白单元" (font 12, main text colour).
    virtual void PaintEmptyUnit(int unitNo);
    // The factory of the view (CreateLayoutUnit) and its instrument setter.
    virtual UnitBase* CreateUnit(std::int16_t initialStock, int type, int style, int unitNo, UnitBase** slot);
    virtual int SetUnitStock(UnitBase* unit, std::int16_t runningIndex);
    // Draws the drag guide line over the freshly painted units.
    virtual void DrawDragLine(const SplitterBar& bar, plat::Point p);

private:
    struct InitialStock {
        int group;
        std::int16_t stock;
    };
    InitialStock InitialStockOf(int group) const;
    int AppendUnit(SplitCell& cell, int type, int style, int group, int hidden);
    SplitterBar* BarOf(const SplitNode* node);
    static plat::Rect BarRect(int direction, const plat::Rect& first, const plat::Rect& second);
    void SendRect(UnitBase* unit, const plat::Rect& rect);
    static SplitNode* RepresentativeLeaf(SplitNode* node);
    int StepOf(const SplitNode* node) const;
    HWND MessageParent();
    void RepaintAllUnits();

    // The reader's steps.
    struct ReadContext;
    void ReadGroupStocks(const std::string& path, bool& needExt);
    // Connects the extended host at most once per read; true when it came up.
    bool ConnectExtOnDemand(ReadContext& ctx);
    void ReadStep(const std::string& path, int step, ReadContext& ctx);
    void ApplyUnitKeys(const std::string& path, const std::string& section, int unitNo, int type, int style,
                       ReadContext& ctx);

    std::array<std::unique_ptr<SplitNode>, kSplitNodeSlots> nodes_;
    SplitNode* root_ = nullptr;
    std::array<SplitNode*, kMaxUnitSlots> unitNodes_{};
    std::vector<SplitterBar> bars_;
    std::vector<SplitStep> steps_;
    int dragging_ = 0;
    int draggedBar_ = -1;
    int splitterUnderMouse_ = 0;
    bool guideShown_ = false;
    plat::Point guideAt_;
};
