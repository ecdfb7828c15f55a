#pragma once
// The function tree (功能), a page of the frame's side bar: the terminal's
// functions by group, the user's layout pages first when there are any, and the
// built-in indicators of the formula engine. Choosing an item sends the main
// window UM_OPEN_FUNCTION with the item's (kind << 16) | code, as the matching
// quick command would open it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/side_tree.h"
#include "controls/skin_scrollbar.h"
#include "platform/bitmap.h"
#include "platform/gdi.h"

// One group row of the fixed function table.
struct GnGroupRow {
    const char* name;   // empty closes the table
    unsigned children;  // 0: the group itself is an item
};
// The fixed function table: group rows, item labels and item data slots, read in step.
const std::vector<GnGroupRow>& GnGroupRows();
const std::vector<const char*>& GnItemLabels();
const std::vector<std::uint32_t>& GnItemData();  // (kind << 16) | code
inline constexpr unsigned kGnTechnicalSlots = 50;
inline constexpr unsigned kGnTechnicalItems = 22;

class CGnTree : public CSideTreeWnd {
    PLAT_DECLARE_DYNCREATE(CGnTree)
public:
    static constexpr UINT kTreeId = 601;
    static constexpr UINT kBarId = 801;
    static constexpr int kBarWidth = 15;

    CGnTree();
    ~CGnTree() override;

    // Empties the tree and fills it again.
    void FillTree();
    void SetTreeColors(COLORREF background, COLORREF text);
    // Makes the n-th shown item (from 0) the first row.
    void ScrollToVisibleItem(int n);

    CBufferedTreeCtrl* Tree() const { return tree_.get(); }
    SkinScrollBar* Bar() const { return bar_.get(); }

    // Every function tree that exists, and their refill (after a page save, a
    // layout-manager change or the option sheet).
    static std::vector<CGnTree*> LiveTrees();
    static void RefillAll();
    // The scroll bar is made through this (a test makes it fail); null = the standard one.
    static void SetBarFactory(std::function<SkinScrollBar*()> factory);

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

private:
    void OnSelChanged(HTREEITEM item);
    void OnClick();
    void OnTreePainted();

    std::unique_ptr<CBufferedTreeCtrl> tree_;
    std::unique_ptr<plat::Font> font_;
    plat::ImageList images_;
    std::unique_ptr<SkinScrollBar> bar_;
    bool deleting_ = false;
};

// Registers GetViewServices().refreshLayoutPages: every function tree refills.
void InstallFunctionTreeServices();
