#pragma once
// The pieces the side trees of the frame's side bar are built from: a tree that
// can paint through off-screen images over a background of its derived class and
// tells its parent after every paint, the common base window of the side trees
// (a typed character opens the keyboard search), and two helpers.
#include "platform/ctl_treeview.h"
#include "platform/window.h"

class SkinScrollBar;

// Posted to the tree's parent before each paint of the tree (0, 0).
inline constexpr UINT UM_TREE_PAINTED = WM_USER + 1022;

class CBufferedTreeCtrl : public plat::TreeView {
public:
    explicit CBufferedTreeCtrl(BOOL buffered);
    ~CBufferedTreeCtrl() override;

    BOOL IsBuffered() const { return buffered_; }
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

protected:
    // The background under the tree's white pixels (buffered painting); nothing here.
    virtual void DrawBackground(plat::Dc* dc, int left, int top, int right, int bottom);

    void OnPaint() override;
    BOOL OnEraseBkgnd(plat::Dc& dc) override;
    void OnNcPaint() override;
    void OnNcCalcSize(BOOL calcValid, plat::NcCalcSizeParams& params) override;
    bool OnReflectNotify(plat::NmHdr& hdr, LRESULT* result) override;

private:
    BOOL buffered_;
};

class CSideTreeWnd : public plat::Window {
public:
    CSideTreeWnd();
    ~CSideTreeWnd() override;
    bool PreTranslateMessage(plat::Msg& msg) override;
    BOOL IsSearchOpen() const { return searchOpen_; }

private:
    BOOL searchOpen_ = FALSE;
};

// Background and text colours of a tree, and the scheme colour of its skinned bar.
void SetTreeColors(plat::TreeView* tree, SkinScrollBar* bar, COLORREF background, COLORREF text);
// The n-th item (from 0) in the order the tree shows them, counting roots, the
// children of expanded roots and their expanded children's children; null when
// there are fewer.
HTREEITEM GetTreeItemByVisibleIndex(const plat::TreeView* tree, int n);
