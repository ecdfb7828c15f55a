#include "controls/side_tree.h"

#include "controls/gdi_helper.h"
#include "controls/sidebar_hooks.h"
#include "controls/skin_scrollbar.h"
#include "platform/bitmap.h"
#include "platform/dc.h"

CBufferedTreeCtrl::CBufferedTreeCtrl(BOOL buffered) : buffered_(buffered) {}

CBufferedTreeCtrl::~CBufferedTreeCtrl() {
    if (IsWindow()) DestroyWindow();
}

void CBufferedTreeCtrl::DrawBackground(plat::Dc*, int, int, int, int) {}

BOOL CBufferedTreeCtrl::OnEraseBkgnd(plat::Dc&) { return TRUE; }
void CBufferedTreeCtrl::OnNcPaint() {}
void CBufferedTreeCtrl::OnNcCalcSize(BOOL, plat::NcCalcSizeParams&) {}

void CBufferedTreeCtrl::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    const plat::Rect rc = GetClientRect();
    if (!buffered_) {
        plat::TreeView::WindowProc(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    } else if (rc.Width() > 0 && rc.Height() > 0) {
        plat::Bitmap treeImage(rc.Width(), rc.Height()), backImage(rc.Width(), rc.Height());
        plat::Dc treeDc(treeImage), backDc(backImage);
        plat::TreeView::WindowProc(WM_PAINT, reinterpret_cast<WPARAM>(&treeDc), 0);
        DrawBackground(&backDc, rc.left, rc.top, rc.right, rc.bottom);
        g_GdiHelper.DrawTransparentFromDC(&backDc, 0, 0, rc.Width(), rc.Height(), &treeDc, rc.Width(), rc.Height(),
                                          0xFFFFFF);
        dc->BitBlt(0, 0, rc.Width(), rc.Height(), &backDc, 0, 0, SRCCOPY);
    }
    EndPaint(ps);
}

bool CBufferedTreeCtrl::OnReflectNotify(plat::NmHdr& hdr, LRESULT* result) {
    if (hdr.code == TVN_ITEMEXPANDING) {
        SendMessage(WM_SETREDRAW, FALSE, 0);
        *result = 0;
        return true;
    }
    if (hdr.code == TVN_ITEMEXPANDED) {
        Invalidate(TRUE);
        SendMessage(WM_SETREDRAW, TRUE, 0);
        *result = 0;
        return true;
    }
    return plat::TreeView::OnReflectNotify(hdr, result);
}

LRESULT CBufferedTreeCtrl::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_MOUSEWHEEL: {
            const LRESULT r = plat::TreeView::WindowProc(msg, wp, lp);
            if (IsWindow()) SendMessage(WM_SETREDRAW, TRUE, 0);
            return r;
        }
        case WM_PAINT:
            // A paint into a caller's DC is the tree drawing itself, not a screen paint.
            if (wp == 0)
                if (plat::Window* parent = GetParent()) parent->PostMessage(UM_TREE_PAINTED, 0, 0);
            return plat::TreeView::WindowProc(msg, wp, lp);
        default: return plat::TreeView::WindowProc(msg, wp, lp);
    }
}

CSideTreeWnd::CSideTreeWnd() = default;

CSideTreeWnd::~CSideTreeWnd() {
    if (IsWindow()) DestroyWindow();
}

bool CSideTreeWnd::PreTranslateMessage(plat::Msg& msg) {
    if (!GetSideBarSettings().keyboardSearchOff && msg.message == WM_CHAR && !searchOpen_) {
        auto& spirit = GetSideBarHooks().showKeyboardSpirit;
        if (spirit && spirit(&msg, this, &searchOpen_, 0)) return true;
    }
    return plat::Window::PreTranslateMessage(msg);
}

void SetTreeColors(plat::TreeView* tree, SkinScrollBar* bar, COLORREF background, COLORREF text) {
    if (tree) {
        tree->SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(background));
        tree->SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(text));
    }
    if (bar) bar->SetSchemeColor(0x808080, TRUE, background, 0x808080);
}

HTREEITEM GetTreeItemByVisibleIndex(const plat::TreeView* tree, int n) {
    if (!tree || n < 0) return nullptr;
    auto expanded = [&](HTREEITEM h) { return (tree->GetItemState(h, TVIS_EXPANDED) & TVIS_EXPANDED) != 0; };
    int at = 0;
    for (HTREEITEM root = tree->GetRootItem(); root; root = tree->GetNextSiblingItem(root)) {
        if (at++ == n) return root;
        if (!expanded(root)) continue;
        for (HTREEITEM child = tree->GetChildItem(root); child; child = tree->GetNextSiblingItem(child)) {
            if (at++ == n) return child;
            if (!expanded(child)) continue;
            for (HTREEITEM leaf = tree->GetChildItem(child); leaf; leaf = tree->GetNextSiblingItem(leaf))
                if (at++ == n) return leaf;
        }
    }
    return nullptr;
}
