#pragma once
// CGridView: the view of one quote-grid unit filling its client area. It passes
// the unit the window's messages, keys, mouse input, timers (only while it is the
// active view), replies and commands, registers with the open-view registry as
// "行情图" and reports itself to the main frame as "Grid" titled "行情报价".
// Unlike the analysis views it derives directly from the platform view.
#include <cstdint>
#include <memory>

#include "core/grid_list_state.h"
#include "grid/quote_grid_unit.h"
#include "platform/bitmap.h"
#include "platform/frame.h"
#include "platform/print.h"

class CGridView : public plat::View {
    PLAT_DECLARE_DYNCREATE(CGridView)
public:
    CGridView();
    ~CGridView() override;

    QuoteGridUnit* Unit() { return unit_.get(); }

    // ---- Lookups of the registry ----
    int GetCurrentStock() const { return unit_->GetCurrentStock(); }
    int GetStockList(std::uint16_t* out, int max) const { return unit_->GetStockList(out, max); }
    const GridListState* GetListState() { return unit_->GetListState(); }
    // Mode 1 after a scheme change, 2 before printing.
    void Refresh(int mode);

    // The initial list of the options (FirstGPType, FirstBlockFlag) made valid.
    static void NormalizeFirstList(int* category, int* blockId);
    // The registry title and the frame title the view carries ("行情图-" + list).
    static constexpr const char* kRegistryTitle = "行情图";

    // EnsureExtHost: the extended-market host for a command; false drops it.
    bool EnsureExtHost();

    int noCharacters = 0;  // the view does not hand characters on
    int closing = 0;
    int created = 0;
    std::uint16_t requestCounter = 0;
    plat::PrintOptions printOptions;
    // The print of the picture (57607, 57608); false when nothing was printed.
    bool PrintView();
    const plat::Bitmap& PrintPictureImage() const { return printPicture_; }

protected:
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    int OnCreate(plat::CreateParams& cp) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnDestroy() override;
    void OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT vk, UINT repeat, UINT flags) override;
    void OnLButtonDown(UINT flags, plat::Point p) override;
    void OnLButtonUp(UINT flags, plat::Point p) override;
    void OnLButtonDblClk(UINT flags, plat::Point p) override;
    void OnRButtonUp(UINT flags, plat::Point p) override;
    void OnMouseMove(UINT flags, plat::Point p) override;
    BOOL OnMouseWheel(UINT flags, int delta, plat::Point screen) override;
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, plat::View* activated, plat::View* deactivated) override;
    void OnDraw(plat::Dc& dc) override;

private:
    void RegisterCommands();
    void PassClick(UINT unitMsg, plat::Point p);
    void PageKey(UINT vk);
    void OnMarkCommand(UINT id);
    void OnStatRow(UINT id);
    void OnStatWeight();

    std::unique_ptr<QuoteGridUnit> unit_;
    plat::Bitmap printPicture_;
};

// Registers what the views offer the lower layers (the grid view's colour
// refresh) and the grid unit class; start-up calls it.
void InstallAnalysisViews();
