/*
 * Keeps a tree of items in a map from numeric id to node, with ordered id lists for the roots and
 * for the children of a node, and draws it as rows. A handle is the id cast to a pointer, so a
 * handle to a deleted item simply fails in Find. The rows are not stored: painting, hit testing,
 * scrolling and key handling call VisibleRows again, and the vertical scroll position is an index
 * into its result. Changes of structure end in Changed, while expansion and selection run through
 * ExpandImpl and SelectImpl. Notices to the parent can change the tree during a call, so code that
 * continues after one looks its nodes up again by id.
 */
#include "platform/ctl_treeview.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/dc.h"
#include "platform/sysmetrics.h"

namespace plat {

PLAT_IMPLEMENT_DYNCREATE(TreeView, Control)

namespace {
constexpr int kImageWidth = 16;
constexpr int kImageGap = 2;
constexpr int kLeftPad = 3;
// One counter serves all trees of the process, so an id is not handed out again after its item is
// deleted. Id 0 means "no item" or "the root level" throughout.
std::atomic<std::uintptr_t> g_nextTreeId{0x1000};

// Null and TVI_ROOT are treated alike. The meaning depends on the caller: insert at the top level,
// delete the whole tree, sort the roots, or clear the selection.
bool IsRootHandle(HTREEITEM h) { return h == nullptr || h == TVI_ROOT; }

// The dots follow the parity of x + y in the coordinates of the dc, not the start of the line, so
// pieces drawn separately join without a doubled or missing dot. With y = 9 and x from 10 up to
// but not including 14, pixels 11 and 13 are set.
void DottedH(Dc& dc, int x0, int x1, int y, COLORREF c) {
    for (int x = x0; x < x1; ++x)
        if (((x + y) & 1) == 0) dc.SetPixel(x, y, c);
}
void DottedV(Dc& dc, int x, int y0, int y1, COLORREF c) {
    for (int y = y0; y < y1; ++y)
        if (((x + y) & 1) == 0) dc.SetPixel(x, y, c);
}
}  // namespace

TreeView::TreeView() = default;
TreeView::~TreeView() {
    // The window goes down here, while the object is still a TreeView. In a base class destructor
    // the virtual calls would no longer reach the overrides of this class.
    if (IsWindow()) DestroyWindow();
}

void TreeView::RegisterClass() { RegisterControlClassOnce<TreeView>("SysTreeView32"); }

bool TreeView::Create(DWORD style, const Rect& rect, Window* parent, UINT id, DWORD exStyle) {
    RegisterClass();
    return CreateEx(exStyle, "SysTreeView32", "", style | WS_CHILD, rect, parent, id);
}

// Copies the model and the look of another tree and does nothing if old is not a TreeView. The ids
// stay the same, so handles taken from the old control also find their items here. The image lists
// are shared pointers to the same objects, not copies.
void TreeView::TakeOverState(Window& old) {
    auto* o = dynamic_cast<TreeView*>(&old);
    if (!o) return;
    nodes_ = o->nodes_;
    roots_ = o->roots_;
    sel_ = o->sel_;
    bk_ = o->bk_;
    text_ = o->text_;
    line_ = o->line_;
    itemHeight_ = o->itemHeight_;
    indent_ = o->indent_;
    normal_ = o->normal_;
    state_ = o->state_;
    sb_.v.pos = o->sb_.v.pos;
    sb_.h.pos = o->sb_.h.pos;
    Changed();
}

// ---- Model -------------------------------------------------------------------

TreeView::Node* TreeView::Find(HTREEITEM h) {
    auto it = nodes_.find(reinterpret_cast<std::uintptr_t>(h));
    return it == nodes_.end() ? nullptr : &it->second;
}
const TreeView::Node* TreeView::Find(HTREEITEM h) const {
    auto it = nodes_.find(reinterpret_cast<std::uintptr_t>(h));
    return it == nodes_.end() ? nullptr : &it->second;
}

// Parent 0 picks the root list. Any other id must exist, because at() throws for an unknown one.
std::vector<std::uintptr_t>& TreeView::Siblings(std::uintptr_t parent) {
    return parent ? nodes_.at(parent).kids : roots_;
}
const std::vector<std::uintptr_t>& TreeView::Siblings(std::uintptr_t parent) const {
    return parent ? nodes_.at(parent).kids : roots_;
}

bool TreeView::ItemExists(HTREEITEM item) const { return Find(item) != nullptr; }
int TreeView::GetCount() const { return static_cast<int>(nodes_.size()); }

// Counts the ancestors, so a root has level 0 and its grandchild level 2.
int TreeView::Level(const Node& n) const {
    int l = 0;
    for (std::uintptr_t p = n.parent; p; p = nodes_.at(p).parent) ++l;
    return l;
}

// True when all ancestors are expanded. The item's own expansion does not matter, nor does the
// scroll position: an item scrolled out of the window still counts as shown.
bool TreeView::Shown(const Node& n) const {
    for (std::uintptr_t p = n.parent; p; p = nodes_.at(p).parent)
        if (!(nodes_.at(p).state & TVIS_EXPANDED)) return false;
    return true;
}

// Walks the tree depth first, parents before children, and skips what lies under a collapsed item.
// With roots A and D, and B and C under A, the result is A, B, C, D while A is open and A, D once
// it is closed, even if B is itself expanded.
std::vector<std::uintptr_t> TreeView::VisibleRows() const {
    std::vector<std::uintptr_t> out;
    std::function<void(const std::vector<std::uintptr_t>&)> walk = [&](const std::vector<std::uintptr_t>& ids) {
        for (std::uintptr_t id : ids) {
            out.push_back(id);
            const Node& n = nodes_.at(id);
            if (n.state & TVIS_EXPANDED) walk(n.kids);
        }
    };
    walk(roots_);
    return out;
}

// The row counts from the top of the whole list, not of the window. An item under a collapsed
// ancestor has no row and gives -1.
int TreeView::RowOf(std::uintptr_t id) const {
    auto rows = VisibleRows();
    auto it = std::find(rows.begin(), rows.end(), id);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

void TreeView::FillItem(const Node& n, TvItem& out) const {
    out.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM | TVIF_CHILDREN;
    out.hItem = Handle(n.id);
    out.state = n.state;
    out.stateMask = 0xFFFF;
    out.text = n.text;
    out.iImage = n.image;
    out.iSelectedImage = n.selImage;
    // Real children win over the flag set by the owner. The flag counts only while the item has
    // none, which lets an owner announce children that it will insert later.
    out.cChildren = n.kids.empty() ? n.children : 1;
    out.lParam = n.data;
}

HTREEITEM TreeView::InsertItem(const TvInsertStruct& ins) {
    std::uintptr_t parent = 0;
    if (!IsRootHandle(ins.hParent)) {
        const Node* p = Find(ins.hParent);
        // A parent that no longer exists fails the insertion before an id is taken or a node
        // stored.
        if (!p) return nullptr;
        parent = p->id;
    }
    Node n;
    n.id = g_nextTreeId.fetch_add(1);
    n.parent = parent;
    const TvItem& it = ins.item;
    if (it.mask & TVIF_TEXT) n.text = it.text;
    if (it.mask & TVIF_IMAGE) n.image = it.iImage;
    // Without an image of its own for the selected state, the item keeps its normal image when
    // selected.
    n.selImage = (it.mask & TVIF_SELECTEDIMAGE) ? it.iSelectedImage : n.image;
    if (it.mask & TVIF_PARAM) n.data = it.lParam;
    if (it.mask & TVIF_CHILDREN) n.children = it.cChildren;
    // The selected bit is dropped because it has to agree with sel_, which only the selection code
    // sets to an item.
    if (it.mask & TVIF_STATE) n.state = it.state & it.stateMask & ~TVIS_SELECTED;
    const std::uintptr_t id = n.id;
    // The text is copied before the node is moved into the map, as the sorted insertion below
    // still compares against it.
    const std::string text = n.text;
    nodes_.emplace(id, std::move(n));
    auto& sibs = Siblings(parent);
    if (ins.hInsertAfter == TVI_FIRST) {
        sibs.insert(sibs.begin(), id);
    } else if (ins.hInsertAfter == TVI_SORT) {
        // The item goes before the first sibling with a greater text, so equal texts keep their
        // order of insertion. Into "a", "c", "c" a new "b" goes to index 1 and a new "c" to the
        // end. The comparison is by bytes and expects the siblings to be in order already.
        auto pos = std::find_if(sibs.begin(), sibs.end(), [&](std::uintptr_t s) { return nodes_.at(s).text > text; });
        sibs.insert(pos, id);
    } else {
        auto pos = std::find(sibs.begin(), sibs.end(), reinterpret_cast<std::uintptr_t>(ins.hInsertAfter));
        // A handle that is not among these siblings counts as TVI_LAST. The test for end() must
        // come before pos + 1 is formed.
        if (ins.hInsertAfter == TVI_LAST || pos == sibs.end()) sibs.push_back(id);
        else sibs.insert(pos + 1, id);
    }
    if (parent == 0 || Shown(nodes_.at(id))) Changed();
    else SendMessage(WM_NCPAINT);
    return Handle(id);
}

HTREEITEM TreeView::InsertItem(std::string_view text, HTREEITEM parent, HTREEITEM after) {
    TvInsertStruct ins;
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT;
    ins.item.text = std::string(text);
    return InsertItem(ins);
}

HTREEITEM TreeView::InsertItem(std::string_view text, int image, int selectedImage, HTREEITEM parent,
                               HTREEITEM after) {
    TvInsertStruct ins;
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.text = std::string(text);
    ins.item.iImage = image;
    ins.item.iSelectedImage = selectedImage;
    return InsertItem(ins);
}

// The items are copied into the notice, and a null one leaves its half at the defaults. The result
// is the parent's answer, which the callers of the "-ING" notices read as a refusal when it is not
// zero.
LRESULT TreeView::NotifyTree(UINT code, UINT action, const Node* oldItem, const Node* newItem, Point pt) {
    NmTreeView nm;
    nm.action = action;
    if (oldItem) FillItem(*oldItem, nm.itemOld);
    if (newItem) FillItem(*newItem, nm.itemNew);
    nm.ptDrag = pt;
    return Notify(nm, code);
}

LRESULT TreeView::NotifyClick(UINT code) { return NotifyParent(code); }

// Deletes children before their parent, so the owner hears TVN_DELETEITEM for the leaves first and
// can still look up the parent then. It leaves sel_ and the scroll ranges alone: both are the
// caller's business.
void TreeView::DeleteRec(std::uintptr_t id) {
    // The list is copied because each nested call removes its own id from the parent's list while
    // this loop runs.
    auto kids = nodes_.at(id).kids;
    for (std::uintptr_t k : kids)
        if (nodes_.count(k)) DeleteRec(k);
    auto it = nodes_.find(id);
    if (it == nodes_.end()) return;
    NotifyTree(TVN_DELETEITEM, 0, &it->second, nullptr);
    // The handler of the notice may have deleted this very item, so the iterator from before the
    // call cannot be used.
    it = nodes_.find(id);
    if (it == nodes_.end()) return;
    auto& sibs = Siblings(it->second.parent);
    sibs.erase(std::remove(sibs.begin(), sibs.end(), id), sibs.end());
    nodes_.erase(it);
}

bool TreeView::DeleteItem(HTREEITEM item) {
    if (IsRootHandle(item)) {
        auto roots = roots_;
        const bool hadSel = sel_ != 0;
        // The selection is cleared before the first TVN_DELETEITEM, so a handler that asks for the
        // caret gets none instead of an item about to go. One TVN_SELCHANGED without items follows
        // at the end if there was a selection.
        sel_ = 0;
        for (std::uintptr_t r : roots)
            if (nodes_.count(r)) DeleteRec(r);
        sb_.v.pos = 0;
        Changed();
        if (hadSel) NotifyTree(TVN_SELCHANGED, TVC_UNKNOWN, nullptr, nullptr);
        return true;
    }
    Node* n = Find(item);
    if (!n) return false;
    const std::uintptr_t id = n->id;
    // Who takes the selection when it goes with the deleted branch.
    bool selInside = false;
    // Climbs from the selected item to its root, so it finds both a selection on the deleted item
    // itself and one deeper in its branch.
    for (std::uintptr_t s = sel_; s; s = nodes_.at(s).parent)
        if (s == id) selInside = true;
    std::uintptr_t heir = 0;
    if (selInside) {
        const auto& sibs = Siblings(n->parent);
        auto pos = std::find(sibs.begin(), sibs.end(), id);
        // The next sibling inherits, then the previous one, then the parent. Among B, C, D,
        // deleting C selects D and deleting D selects C. A lone root has parent 0, which leaves no
        // heir. This must be worked out before the deletion, while the item still has a place in
        // the list.
        if (pos + 1 != sibs.end()) heir = *(pos + 1);
        else if (pos != sibs.begin()) heir = *(pos - 1);
        else heir = n->parent;
        // SelectImpl looks up the old selection with at(), which would throw once that node is
        // erased. With sel_ at 0 it sees no old item.
        sel_ = 0;
    }
    DeleteRec(id);
    Changed();
    if (selInside) {
        // The heir is checked again because a TVN_DELETEITEM handler may have removed it too.
        if (heir && nodes_.count(heir)) SelectImpl(Handle(heir), TVC_UNKNOWN);
        else NotifyTree(TVN_SELCHANGED, TVC_UNKNOWN, nullptr, nullptr);
    }
    return true;
}

bool TreeView::GetItem(TvItem& item) const {
    const Node* n = Find(item.hItem);
    if (!n) return false;
    TvItem full;
    FillItem(*n, full);
    if (item.mask & TVIF_TEXT) item.text = full.text;
    if (item.mask & TVIF_IMAGE) item.iImage = full.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) item.iSelectedImage = full.iSelectedImage;
    if (item.mask & TVIF_PARAM) item.lParam = full.lParam;
    if (item.mask & TVIF_CHILDREN) item.cChildren = full.cChildren;
    // A state mask of 0 asks for all of the low 16 bits, where it would otherwise blank the
    // answer.
    if (item.mask & TVIF_STATE) item.state = full.state & (item.stateMask ? item.stateMask : 0xFFFF);
    return true;
}

bool TreeView::SetItem(const TvItem& item) {
    Node* n = Find(item.hItem);
    if (!n) return false;
    if (item.mask & TVIF_TEXT) n->text = item.text;
    if (item.mask & TVIF_IMAGE) n->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) n->selImage = item.iSelectedImage;
    if (item.mask & TVIF_PARAM) n->data = item.lParam;
    if (item.mask & TVIF_CHILDREN) n->children = item.cChildren;
    if (item.mask & TVIF_STATE) {
        // Selection and expansion have their own paths with their notices.
        UINT mask = item.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
        // Only bits named in the mask change. With state 0101, mask 0110 and new value 0010 the
        // result is 0011.
        n->state = (n->state & ~mask) | (item.state & mask);
        // The exclusive or is non-zero only when the wanted expansion differs from the present
        // one, and the bit is then flipped in place. No expansion notice is sent on this path.
        if ((item.stateMask & TVIS_EXPANDED) && ((item.state ^ n->state) & TVIS_EXPANDED)) {
            n->state ^= TVIS_EXPANDED;
        }
        // Only setting the selected bit has an effect here; a request to clear it is ignored. The
        // node pointer is not used after this call, since the notices in it may delete the item.
        if ((item.stateMask & TVIS_SELECTED) && (item.state & TVIS_SELECTED)) SelectImpl(item.hItem, TVC_UNKNOWN);
    }
    Changed();
    return true;
}

std::string TreeView::GetItemText(HTREEITEM item) const {
    const Node* n = Find(item);
    return n ? n->text : std::string();
}

bool TreeView::SetItemText(HTREEITEM item, std::string_view text) {
    Node* n = Find(item);
    if (!n) return false;
    n->text = std::string(text);
    Changed();
    return true;
}

LPARAM TreeView::GetItemData(HTREEITEM item) const {
    const Node* n = Find(item);
    return n ? n->data : 0;
}

bool TreeView::SetItemData(HTREEITEM item, LPARAM data) {
    Node* n = Find(item);
    if (!n) return false;
    n->data = data;
    // The data value is not drawn, so nothing needs repainting. Siblings sorted by it keep their
    // order until the next SortChildren.
    return true;
}

bool TreeView::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
    const Node* n = Find(item);
    if (!n) return false;
    image = n->image;
    selectedImage = n->selImage;
    return true;
}

bool TreeView::SetItemImage(HTREEITEM item, int image, int selectedImage) {
    Node* n = Find(item);
    if (!n) return false;
    n->image = image;
    n->selImage = selectedImage;
    // A repaint is enough, as the image column has a fixed width and the row extents stay the
    // same.
    Invalidate(FALSE);
    return true;
}

UINT TreeView::GetItemState(HTREEITEM item, UINT mask) const {
    const Node* n = Find(item);
    return n ? (n->state & mask) : 0;
}

bool TreeView::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    TvItem it;
    it.mask = TVIF_STATE;
    it.hItem = item;
    it.state = state;
    it.stateMask = mask;
    return SetItem(it);
}

bool TreeView::SetChildrenFlag(HTREEITEM item, int children) {
    Node* n = Find(item);
    if (!n) return false;
    // A non-zero flag gives an item without children a button and lets ExpandImpl go ahead, so the
    // owner can insert the children while handling TVN_ITEMEXPANDING.
    n->children = children;
    Invalidate(FALSE);
    return true;
}

bool TreeView::ItemHasChildren(HTREEITEM item) const {
    const Node* n = Find(item);
    return n && (!n->kids.empty() || n->children != 0);
}

HTREEITEM TreeView::GetNextItem(HTREEITEM item, UINT code) const {
    // These codes ignore the item argument. TVGN_FIRSTVISIBLE is the top row of the window, but
    // TVGN_LASTVISIBLE is the last row of the expanded tree, which may lie far below the window.
    switch (code) {
        case TVGN_ROOT: return roots_.empty() ? nullptr : Handle(roots_.front());
        case TVGN_CARET: return sel_ ? Handle(sel_) : nullptr;
        case TVGN_FIRSTVISIBLE: {
            auto rows = VisibleRows();
            return sb_.v.pos < static_cast<int>(rows.size()) ? Handle(rows[sb_.v.pos]) : nullptr;
        }
        case TVGN_LASTVISIBLE: {
            auto rows = VisibleRows();
            return rows.empty() ? nullptr : Handle(rows.back());
        }
        default: break;
    }
    if (code == TVGN_CHILD && IsRootHandle(item)) return roots_.empty() ? nullptr : Handle(roots_.front());
    const Node* n = Find(item);
    if (!n) return nullptr;
    switch (code) {
        case TVGN_PARENT: return n->parent ? Handle(n->parent) : nullptr;
        case TVGN_CHILD: return n->kids.empty() ? nullptr : Handle(n->kids.front());
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            const auto& sibs = Siblings(n->parent);
            auto pos = std::find(sibs.begin(), sibs.end(), n->id);
            if (code == TVGN_NEXT) return pos + 1 != sibs.end() ? Handle(*(pos + 1)) : nullptr;
            return pos != sibs.begin() ? Handle(*(pos - 1)) : nullptr;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            // An item under a collapsed ancestor is not among the rows. Without this test the
            // search would give end(), and pos + 1 would step beyond it.
            if (!Shown(*n)) return nullptr;
            auto rows = VisibleRows();
            auto pos = std::find(rows.begin(), rows.end(), n->id);
            if (code == TVGN_NEXTVISIBLE) return pos + 1 != rows.end() ? Handle(*(pos + 1)) : nullptr;
            return pos != rows.begin() ? Handle(*(pos - 1)) : nullptr;
        }
        default: return nullptr;
    }
}

// ---- Expansion and selection ----------------------------------------------------

bool TreeView::ExpandImpl(HTREEITEM item, UINT action, bool byUser) {
    // Returns true if the item is, or already was, in the wanted state. It returns false for an
    // unknown item, for one with nothing to expand, and when the owner refuses. Calls from code
    // and from the user differ only in when the owner is told.
    Node* n = Find(item);
    if (!n) return false;
    const std::uintptr_t id = n->id;
    UINT what = action & 0x3;
    const bool reset = (action & TVE_COLLAPSERESET) != 0;
    if (what == TVE_TOGGLE) what = (n->state & TVIS_EXPANDED) ? TVE_COLLAPSE : TVE_EXPAND;
    const bool expand = what == TVE_EXPAND;
    if (expand && n->kids.empty() && n->children == 0) return false;
    // A request for the present state succeeds without notices. TVE_COLLAPSERESET goes on even for
    // a collapsed item, because its children must still be deleted.
    if (expand == ((n->state & TVIS_EXPANDED) != 0) && !reset) return true;
    // User actions notify each time. Calls from code do so only until the item has been expanded
    // once, which gives an owner that fills branches on demand its chance to do so. A reset clears
    // TVIS_EXPANDEDONCE, so the next expansion from code notifies again.
    const bool notify = byUser || !(n->state & TVIS_EXPANDEDONCE);
    if (notify && NotifyTree(TVN_ITEMEXPANDING, what, nullptr, n)) return false;
    n = Find(item);  // the owner may have changed the tree meanwhile
    if (!n) return false;
    if (expand) {
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        // The bit is cleared before the selection moves. SelectImpl opens only the ancestors of
        // its item, so the item itself stays closed.
        n->state &= ~TVIS_EXPANDED;
        // A selection inside the branch moves up to the collapsed item.
        for (std::uintptr_t s = sel_ ? nodes_.at(sel_).parent : 0; s; s = nodes_.at(s).parent)
            if (s == id) {
                SelectImpl(item, TVC_UNKNOWN);
                break;
            }
        // Moving the selection sent notices, so the node is looked up afresh.
        n = Find(item);
        if (!n) return false;
        if (reset) {
            auto kids = n->kids;
            for (std::uintptr_t k : kids)
                if (nodes_.count(k)) DeleteRec(k);
            n = Find(item);
            if (!n) return false;
            n->state &= ~TVIS_EXPANDEDONCE;
        }
    }
    Changed();
    if (notify) NotifyTree(TVN_ITEMEXPANDED, what, nullptr, Find(item));
    return true;
}

bool TreeView::Expand(HTREEITEM item, UINT action) { return ExpandImpl(item, action, false); }

// Changes the selection in a fixed order: ask the owner, move the state bit and sel_ together,
// open the parents, scroll, repaint, then report. A root handle clears the selection. False means
// an unknown item or a refusal.
bool TreeView::SelectImpl(HTREEITEM item, UINT cause) {
    const std::uintptr_t id = IsRootHandle(item) ? 0 : reinterpret_cast<std::uintptr_t>(item);
    if (id && !nodes_.count(id)) return false;
    // Selecting the present item again only scrolls it into view, with no notices.
    if (id == sel_) {
        if (id) EnsureVisible(item);
        return true;
    }
    const Node* oldN = sel_ ? &nodes_.at(sel_) : nullptr;
    const Node* newN = id ? &nodes_.at(id) : nullptr;
    if (NotifyTree(TVN_SELCHANGING, cause, oldN, newN)) return false;
    if (id && !nodes_.count(id)) return false;
    // The TVN_SELCHANGING handler may have deleted the old item or selected another, so sel_ is
    // read again instead of using the pointer taken before.
    const std::uintptr_t before = nodes_.count(sel_) ? sel_ : 0;
    if (before) nodes_.at(before).state &= ~TVIS_SELECTED;
    sel_ = id;
    if (id) {
        nodes_.at(id).state |= TVIS_SELECTED;
        // The parents open so that the new selection can be seen.
        for (std::uintptr_t p = nodes_.at(id).parent; p; p = nodes_.at(p).parent)
            if (!(nodes_.at(p).state & TVIS_EXPANDED)) ExpandImpl(Handle(p), TVE_EXPAND, false);
        EnsureVisible(item);
    }
    Invalidate(FALSE);
    // The old item is reported from a copy taken after the change, so without TVIS_SELECTED. If it
    // was deleted while the parents opened, the notice carries a blank item.
    Node copyOld;
    if (before && nodes_.count(before)) copyOld = nodes_.at(before);
    NotifyTree(TVN_SELCHANGED, cause, before ? &copyOld : nullptr, id && nodes_.count(id) ? &nodes_.at(id) : nullptr);
    return true;
}

bool TreeView::SelectItem(HTREEITEM item) { return SelectImpl(item, TVC_UNKNOWN); }

bool TreeView::EnsureVisible(HTREEITEM item) {
    const Node* n = Find(item);
    if (!n) return false;
    if (!Shown(*n)) {
        // Ids are gathered first and then opened from the root down. Each expansion may run owner
        // code that changes the tree, so every id is checked again before use.
        std::vector<std::uintptr_t> chain;
        for (std::uintptr_t p = n->parent; p; p = nodes_.at(p).parent) chain.push_back(p);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            if (nodes_.count(*it) && !(nodes_.at(*it).state & TVIS_EXPANDED)) ExpandImpl(Handle(*it), TVE_EXPAND, false);
    }
    // The ranges must be fresh before page and position are used below, as the tree or the window
    // may have changed.
    UpdateScroll();
    int row = RowOf(reinterpret_cast<std::uintptr_t>(item));
    if (row < 0) return false;
    int page = std::max(1, sb_.v.page);
    int old = sb_.v.pos;
    // Scrolls by the least amount. With a page of 10 at position 5, rows 5 to 14 show: row 20
    // moves the position to 11, row 3 moves it to 3, and row 8 leaves it alone.
    if (row < sb_.v.pos) sb_.v.pos = row;
    else if (row >= sb_.v.pos + page) sb_.v.pos = row - page + 1;
    sb_.v.Clamp();
    if (old != sb_.v.pos) {
        Invalidate(FALSE);
        SendMessage(WM_NCPAINT);
    }
    return true;
}

bool TreeView::SelectSetFirstVisible(HTREEITEM item) {
    if (!EnsureVisible(item)) return false;
    const int row = RowOf(reinterpret_cast<std::uintptr_t>(item));
    const int old = sb_.v.pos;
    // Here the item is meant to become the top row, not just to be visible. Clamp follows because
    // a row near the end may lie past the last allowed position.
    sb_.v.pos = row;
    sb_.v.Clamp();
    if (old != sb_.v.pos) {
        Invalidate(FALSE);
        SendMessage(WM_NCPAINT);
    }
    return true;
}

// Sorts one level only; deeper branches keep their order. The callback gets the two data values
// and answers below zero if the first goes first. Without a callback the texts are compared by
// bytes. Equal items keep their order, and only ids move, so handles stay valid.
bool TreeView::SortChildren(HTREEITEM item, const std::function<int(LPARAM, LPARAM)>& compare) {
    std::vector<std::uintptr_t>* sibs = nullptr;
    if (IsRootHandle(item)) sibs = &roots_;
    else if (Node* n = Find(item)) sibs = &n->kids;
    if (!sibs) return false;
    std::stable_sort(sibs->begin(), sibs->end(), [&](std::uintptr_t a, std::uintptr_t b) {
        const Node& x = nodes_.at(a);
        const Node& y = nodes_.at(b);
        return compare ? compare(x.data, y.data) < 0 : x.text < y.text;
    });
    Changed();
    return true;
}

// ---- Geometry -------------------------------------------------------------------

int TreeView::GetItemHeight() const {
    // A set height wins; otherwise the font decides, with a floor of 18. A font height of 13 gives
    // 18, and 20 gives 23. The result is at least 1, which the divisions by it rely on.
    if (itemHeight_ > 0) return itemHeight_;
    return std::max(GetFont()->GetTextMetrics().tmHeight + 3, 18);
}

int TreeView::SetItemHeight(int h) {
    int old = GetItemHeight();
    // Zero or a negative height returns the control to the height derived from the font. The old
    // value handed back is the one in effect, not the stored setting.
    itemHeight_ = h;
    Changed();
    return old;
}

void TreeView::SetIndent(int indent) {
    indent_ = std::max(indent, 8);
    Changed();
}

unsigned TreeView::GetVisibleCount() const {
    // Counts whole rows only: a client height of 100 with rows of 18 gives 5.
    return static_cast<unsigned>(std::max(0, GetClientRect().Height() / GetItemHeight()));
}

int TreeView::ItemLeft(const Node& n) const {
    const DWORD st = GetStyle();
    const bool rootCol = (st & TVS_LINESATROOT) && (st & (TVS_HASLINES | TVS_HASBUTTONS));
    // The left edge of the image or text, after scrolling. With an indent of 20, level 2 and a
    // root column this is 3 + 3 * 20 = 63. The button and the item's own line lie in the indent_
    // pixels to the left of it.
    return kLeftPad + (Level(n) + (rootCol ? 1 : 0)) * indent_ - sb_.h.pos;
}

HTREEITEM TreeView::HitTest(Point p, UINT* flags) const {
    UINT f = TVHT_NOWHERE;
    HTREEITEM hit = nullptr;
    const Rect c = GetClientRect();
    if (p.y < 0) f = TVHT_ABOVE;
    else if (p.y >= c.bottom) f = TVHT_BELOW;
    else if (p.x < 0) f = TVHT_TOLEFT;
    else if (p.x >= c.right) f = TVHT_TORIGHT;
    else {
        auto rows = VisibleRows();
        // A row is hit across its full width, and the flags tell which part. With position 4 and
        // rows of 18, y = 40 falls in row 6.
        int row = sb_.v.pos + p.y / GetItemHeight();
        if (row < static_cast<int>(rows.size())) {
            const Node& n = nodes_.at(rows[row]);
            hit = Handle(n.id);
            const int left = ItemLeft(n);
            // Has to match the condition under which PaintTo draws a button, or clicks would
            // toggle where nothing is drawn. Roots have a button only with TVS_LINESATROOT.
            const bool button = (GetStyle() & TVS_HASBUTTONS) && (!n.kids.empty() || n.children != 0) &&
                                (n.parent || (GetStyle() & TVS_LINESATROOT));
            const int imgW = normal_ ? kImageWidth + kImageGap : 0;
            const int textW = GetFont()->MeasureText(n.text).cx + 4;
            // For left = 43, an indent of 20, images and a text 50 wide, x below 23 is indent, 23
            // to 42 button, 43 to 60 icon, 61 to 114 label, and the rest lies to the right of the
            // item.
            if (p.x < left - indent_) f = TVHT_ONITEMINDENT;
            else if (p.x < left) f = button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
            else if (p.x < left + imgW) f = TVHT_ONITEMICON;
            else if (p.x < left + imgW + textW) f = TVHT_ONITEMLABEL;
            else f = TVHT_ONITEMRIGHT;
        }
    }
    if (flags) *flags = f;
    return hit;
}

bool TreeView::GetItemRect(HTREEITEM item, Rect* r, bool textOnly) const {
    const Node* n = Find(item);
    // Fails for an item under a collapsed ancestor, but not for one scrolled away: row 2 at
    // position 5 with rows of 18 gets a top of -54.
    if (!n || !r || !Shown(*n)) return false;
    int row = RowOf(n->id) - sb_.v.pos;
    const int h = GetItemHeight();
    if (!textOnly) {
        *r = Rect{0, row * h, GetClientRect().right, row * h + h};
        return true;
    }
    int left = ItemLeft(*n) + (normal_ ? kImageWidth + kImageGap : 0);
    *r = Rect{left, row * h, left + GetFont()->MeasureText(n->text).cx + 4, row * h + h};
    return true;
}

TreeScrollInfo TreeView::GetScrollInfo(int bar) const {
    const internal::ScrollAxis& a = bar == SB_HORZ ? sb_.h : sb_.v;
    return TreeScrollInfo{a.pos, a.page, std::max(0, a.total - 1)};
}

void TreeView::UpdateScroll() {
    // Changing the scroll bar styles can resize the client area and lead back here through OnSize.
    // The flag stops that recursion, and the loop below deals with the new size itself.
    if (!IsWindow() || updatingScroll_) return;
    updatingScroll_ = true;
    const DWORD st = GetStyle();
    auto rows = VisibleRows();
    int widest = 0;
    const Font* f = GetFont();
    for (std::uintptr_t id : rows) {
        const Node& n = nodes_.at(id);
        // ItemLeft has the horizontal scroll position subtracted. Adding it back makes the width
        // independent of how far the tree is scrolled.
        int right = ItemLeft(n) + sb_.h.pos + (normal_ ? kImageWidth + kImageGap : 0) + f->MeasureText(n.text).cx + 6;
        widest = std::max(widest, right);
    }
    // One bar takes room that may make the other necessary. Five rows of 20 just fit a height of
    // 100, but if a wide item brings in a horizontal bar, only four fit and the second pass adds
    // the vertical one. The loop ends early once the styles agree.
    for (int pass = 0; pass < 2; ++pass) {
        Rect c = GetClientRect();
        sb_.v.total = static_cast<int>(rows.size());
        sb_.v.page = std::max(1, c.Height() / GetItemHeight());
        sb_.h.total = widest;
        sb_.h.page = std::max(1, c.Width());
        DWORD want = 0;
        if (!(st & TVS_NOSCROLL)) {
            if (sb_.v.Needed()) want |= WS_VSCROLL;
            if (!(st & TVS_NOHSCROLL) && sb_.h.Needed()) want |= WS_HSCROLL;
        }
        const DWORD have = GetStyle() & (WS_VSCROLL | WS_HSCROLL);
        if (want == have) break;
        ModifyStyle(have & ~want, want & ~have, SWP_FRAMECHANGED);
    }
    // Clamped last, when the final page sizes are known, so that a tree that shrank is not left
    // scrolled past its end.
    sb_.v.Clamp();
    sb_.h.Clamp();
    updatingScroll_ = false;
}

// To be called after a change that affects rows or their widths. The ranges come first, since the
// repaint of the client area and of the bars draws from them.
void TreeView::Changed() {
    UpdateScroll();
    Invalidate(FALSE);
    SendMessage(WM_NCPAINT);
}

// ---- Colours and images --------------------------------------------------------

COLORREF TreeView::SetBkColor(COLORREF c) {
    // The setters return the stored value, which may be the CLR_NONE or CLR_DEFAULT marker that
    // PaintTo turns into a system colour, so it can be passed back to restore the setting.
    COLORREF old = bk_;
    bk_ = c;
    Invalidate(FALSE);
    return old;
}

COLORREF TreeView::SetTextColor(COLORREF c) {
    COLORREF old = text_;
    text_ = c;
    Invalidate(FALSE);
    return old;
}

COLORREF TreeView::SetLineColor(COLORREF c) {
    COLORREF old = line_;
    line_ = c;
    Invalidate(FALSE);
    return old;
}

ImageList* TreeView::SetImageList(ImageList* list, int which) {
    // TVSIL_STATE picks the state list, any other value the normal one. The old list is returned
    // and not deleted. Changed is needed because having a normal list widens each row by the image
    // column.
    ImageList*& slot = which == TVSIL_STATE ? state_ : normal_;
    ImageList* old = slot;
    slot = list;
    Changed();
    return old;
}

// ---- Painting -----------------------------------------------------------------------

void TreeView::OnPaint() {
    PaintInfo ps;
    Dc* dc = BeginPaint(ps);
    if (dc) PaintTo(*dc);
    EndPaint(ps);
}

// PaintTo fills the whole client area, so erasing first would only cause flicker.
BOOL TreeView::OnEraseBkgnd(Dc&) { return TRUE; }

void TreeView::OnNcPaint() {
    // The default frame goes first, and the scroll bars are painted over it.
    Default();
    sb_.Paint(*this);
}

void TreeView::PaintTo(Dc& dc) {
    // This may add or remove a scroll bar, so it must run before the client rectangle is read.
    UpdateScroll();
    const Rect c = GetClientRect();
    const DWORD st = GetStyle();
    const int h = GetItemHeight();
    const COLORREF bk = bk_ == CLR_NONE ? GetSysColor(COLOR_WINDOW) : bk_;
    const COLORREF fg = !IsWindowEnabled() ? GetSysColor(COLOR_GRAYTEXT)
                        : text_ == CLR_NONE ? GetSysColor(COLOR_WINDOWTEXT) : text_;
    const COLORREF lines = line_ == CLR_DEFAULT ? GetSysColor(COLOR_GRAYTEXT) : line_;
    const bool focused = hasFocus_ && GetFocus() == this;
    const bool rootCol = (st & TVS_LINESATROOT) && (st & (TVS_HASLINES | TVS_HASBUTTONS));
    dc.SaveDC();
    const Font* font = GetFont();
    // Declared outside the row loop so that it outlives each row that selects it into the dc.
    Font bold;
    {
        LogFont lf = font->GetLogFont();
        lf.weight = FW_BOLD;
        bold.CreateFontIndirect(lf);
    }
    dc.SelectObject(const_cast<Font*>(font));
    dc.FillSolidRect(c, bk);
    dc.SetBkMode(TRANSPARENT);
    auto rows = VisibleRows();
    // Starts at the top row of the window and stops at the first row wholly below it, so a row cut
    // by the bottom edge is still drawn.
    for (int r = sb_.v.pos, y = 0; r < static_cast<int>(rows.size()) && y < c.bottom; ++r, y += h) {
        const Node& n = nodes_.at(rows[r]);
        const int level = Level(n);
        const int left = ItemLeft(n);
        const int cy = y + h / 2;
        // Lines: through the row for every ancestor with a later sibling, then the item's own.
        if (st & TVS_HASLINES) {
            std::vector<std::uintptr_t> chain;  // the item, its parent, ...
            for (std::uintptr_t a = n.id; a; a = nodes_.at(a).parent) chain.push_back(a);
            for (int k = 0; k < static_cast<int>(chain.size()); ++k) {
                const Node& a = nodes_.at(chain[k]);
                const int aLevel = level - k;
                if (aLevel == 0 && !rootCol) continue;
                // Each step up the chain moves one indent to the left. With left = 63 and an
                // indent of 20, the item's own line is at 53, its parent's at 33 and the root's at
                // 13. The middle of the column is also where the button sits.
                const int x = left - k * indent_ - indent_ / 2;
                const auto& sibs = Siblings(a.parent);
                const bool hasNext = sibs.back() != a.id;
                if (k == 0) {
                    // A first child still gets the upper half, which joins it to its parent above.
                    // Only the very first root has nothing to connect to.
                    const bool hasPrev = sibs.front() != a.id || a.parent != 0;
                    if (hasPrev) DottedV(dc, x, y, cy, lines);
                    if (hasNext) DottedV(dc, x, cy, y + h, lines);
                    DottedH(dc, x, left - 2, cy, lines);
                } else if (hasNext) {
                    DottedV(dc, x, y, y + h, lines);
                }
            }
        }
        const bool button = (st & TVS_HASBUTTONS) && (!n.kids.empty() || n.children != 0) && (n.parent || rootCol);
        if (button)
            internal::DrawExpandButton(dc, left - indent_ / 2, cy, (n.state & TVIS_EXPANDED) != 0, bk, lines, fg);
        int x = left;
        const bool selected = n.id == sel_ || (n.state & TVIS_DROPHILITED);
        if (normal_) {
            int img = selected ? n.selImage : n.image;
            // A negative index draws nothing, but x still moves on, so the texts stay aligned.
            if (img >= 0) normal_->Draw(dc, img, Point{x, y + (h - 16) / 2}, ILD_TRANSPARENT);
            x += kImageWidth + kImageGap;
        }
        const bool isBold = (n.state & TVIS_BOLD) != 0;
        if (isBold) dc.SelectObject(&bold);
        Size ts = (isBold ? bold : *font).MeasureText(n.text);
        Rect label{x, y, x + ts.cx + 4, y + h};
        if (st & TVS_FULLROWSELECT) label.right = c.right;
        // Without focus a selection shows only with TVS_SHOWSELALWAYS, and then in the button face
        // colour. A drop target is painted as selected in either case.
        const bool showSel = selected && (focused || (st & TVS_SHOWSELALWAYS) || (n.state & TVIS_DROPHILITED));
        if (showSel) {
            dc.FillSolidRect(label, focused ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNFACE));
            dc.SetTextColor(focused ? GetSysColor(COLOR_HIGHLIGHTTEXT) : fg);
        } else {
            dc.SetTextColor(fg);
        }
        Rect t{label.left + 2, y, label.right, y + h};
        dc.DrawText(n.text, &t, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        if (selected && focused) dc.DrawFocusRect(label);
        if (isBold) dc.SelectObject(const_cast<Font*>(font));
    }
    dc.RestoreDC(-1);
}

// ---- Input ---------------------------------------------------------------------------

void TreeView::OnSize(UINT, int, int) {
    UpdateScroll();
    Invalidate(FALSE);
}

void TreeView::OnLButtonDown(UINT, Point p) {
    if (GetFocus() != this) SetFocus();
    UINT ht = 0;
    HTREEITEM item = HitTest(p, &ht);
    // A press on the button toggles without selecting. The indent and the space to the right of
    // the label select only with TVS_FULLROWSELECT.
    if (item && (ht & TVHT_ONITEMBUTTON)) ExpandImpl(item, TVE_TOGGLE, true);
    else if (item && (ht & TVHT_ONITEM)) SelectImpl(item, TVC_BYMOUSE);
    else if (item && (GetStyle() & TVS_FULLROWSELECT)) SelectImpl(item, TVC_BYMOUSE);
    clickPending_ = true;
}

void TreeView::OnLButtonUp(UINT, Point) {
    // The end of a scroll bar drag is not a click, so no NM_CLICK is sent.
    if (sb_.Dragging()) {
        sb_.EndDrag();
        ReleaseCapture();
        return;
    }
    if (!clickPending_) return;
    clickPending_ = false;
    NotifyClick(NM_CLICK);
}

void TreeView::OnLButtonDblClk(UINT, Point p) {
    // The release that ends a double click must not send another NM_CLICK.
    clickPending_ = false;
    UINT ht = 0;
    HTREEITEM item = HitTest(p, &ht);
    if (item && (ht & TVHT_ONITEMBUTTON)) {
        ExpandImpl(item, TVE_TOGGLE, true);
        return;
    }
    if (item && (ht & TVHT_ONITEM)) SelectImpl(item, TVC_BYMOUSE);
    // A double click on an item opens or closes it unless the owner answers TRUE.
    if (NotifyClick(NM_DBLCLK) == 0 && item && Find(item) && (ht & TVHT_ONITEM)) ExpandImpl(item, TVE_TOGGLE, true);
}

void TreeView::OnRButtonDown(UINT, Point) {
    if (GetFocus() != this) SetFocus();
    rclickPending_ = true;
}

void TreeView::OnRButtonUp(UINT, Point p) {
    if (!rclickPending_) return;
    rclickPending_ = false;
    // If the owner does not handle NM_RCLICK, the click becomes a WM_CONTEXTMENU, which carries
    // screen coordinates.
    if (NotifyClick(NM_RCLICK) == 0) {
        Point s = p;
        ClientToScreen(s);
        SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetSafeHwnd()), MAKELPARAM(s.x, s.y));
    }
}

void TreeView::OnMouseMove(UINT, Point p) {
    if (!sb_.Dragging()) return;
    int pos = sb_.DragTo(*this, p);
    if (pos >= 0) SendMessage(sb_.DragVertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
}

void TreeView::OnCaptureChanged(Window* next) {
    if (next != this) sb_.EndDrag();
}

BOOL TreeView::OnMouseWheel(UINT, int delta, Point) {
    // One notch up, a delta of 120, gives -3 rows. A smaller delta such as 40 divides to 0 and is
    // raised to one row, so fine wheels still scroll.
    int rows = -delta / WHEEL_DELTA * 3;
    if (rows == 0) rows = delta > 0 ? -1 : 1;
    SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, std::max(0, sb_.v.pos + rows)), 0);
    return TRUE;
}

void TreeView::OnNcLButtonDown(UINT hit, Point p) {
    if (hit != HTVSCROLL && hit != HTHSCROLL) {
        Default();
        return;
    }
    const bool vertical = hit == HTVSCROLL;
    int code = sb_.Press(*this, vertical, p);
    if (code < 0) return;
    if (code == SB_THUMBTRACK) {
        // Dragging the thumb needs the capture so that moves and the release arrive even outside
        // the window. OnLButtonUp releases it.
        SetCapture();
        return;
    }
    SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, 0), 0);
}

void TreeView::OnKeyDown(UINT vk, UINT, UINT) {
    NmKeyDown kd;
    kd.wVKey = static_cast<WORD>(vk);
    Notify(kd, TVN_KEYDOWN);
    // The owner may have destroyed the window while handling the key. The rows are read only after
    // the notice, so they include its changes to the tree.
    if (!IsWindow()) return;
    auto rows = VisibleRows();
    if (rows.empty()) return;
    int cur = sel_ ? RowOf(sel_) : -1;
    const int page = std::max(1, sb_.v.page);
    auto go = [&](int row) {
        row = std::clamp(row, 0, static_cast<int>(rows.size()) - 1);
        SelectImpl(Handle(rows[row]), TVC_BYKEYBOARD);
    };
    const Node* n = sel_ ? Find(Handle(sel_)) : nullptr;
    switch (vk) {
        case VK_UP: go(cur < 0 ? 0 : cur - 1); break;
        case VK_DOWN: go(cur < 0 ? 0 : cur + 1); break;
        case VK_HOME: go(0); break;
        case VK_END: go(static_cast<int>(rows.size()) - 1); break;
        // Moves one row less than a page, so one row of the old view remains: a page of 10 moves
        // 9. Without a selected row the first one is taken, and go() holds the target within the
        // list.
        case VK_PRIOR: go(cur < 0 ? 0 : cur - std::max(1, page - 1)); break;
        case VK_NEXT: go(cur < 0 ? 0 : cur + std::max(1, page - 1)); break;
        case VK_LEFT:
            if (!n) break;
            // The first press closes an open item and the next one moves to its parent. VK_RIGHT
            // mirrors this by opening the item and then moving to its first child.
            if (n->state & TVIS_EXPANDED) ExpandImpl(Handle(n->id), TVE_COLLAPSE, true);
            else if (n->parent) SelectImpl(Handle(n->parent), TVC_BYKEYBOARD);
            break;
        case VK_RIGHT:
            if (!n) break;
            if (!(n->state & TVIS_EXPANDED) && (!n->kids.empty() || n->children)) ExpandImpl(Handle(n->id), TVE_EXPAND, true);
            else if (!n->kids.empty()) SelectImpl(Handle(n->kids.front()), TVC_BYKEYBOARD);
            break;
        case VK_ADD:
            if (n) ExpandImpl(Handle(n->id), TVE_EXPAND, true);
            break;
        case VK_SUBTRACT:
            if (n) ExpandImpl(Handle(n->id), TVE_COLLAPSE, true);
            break;
        case VK_RETURN: NotifyClick(NM_RETURN); break;
        default: break;
    }
}

void TreeView::OnSetFocus(Window*) {
    hasFocus_ = true;
    // The colour of the selected row and its focus rectangle depend on the focus, so both focus
    // handlers repaint.
    Invalidate(FALSE);
    NotifyParent(NM_SETFOCUS);
}

void TreeView::OnKillFocus(Window*) {
    hasFocus_ = false;
    Invalidate(FALSE);
    NotifyParent(NM_KILLFOCUS);
}

// ---- Messages ----------------------------------------------------------------------

LRESULT TreeView::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    auto item = [&] { return reinterpret_cast<HTREEITEM>(lp); };
    switch (msg) {
        case WM_PAINT:
        case WM_PRINTCLIENT:
            // A caller can pass a Dc in wParam to have the tree drawn into it. With 0 the message
            // goes on to the base class.
            if (wp) {
                PaintTo(*reinterpret_cast<Dc*>(wp));
                return 0;
            }
            break;
        case WM_SETFONT: {
            // The base class must take the new font first, because Changed measures the rows with
            // it.
            LRESULT r = Control::WindowProc(msg, wp, lp);
            Changed();
            return r;
        }
        case WM_VSCROLL:
            if (internal::NcScrollBars::Apply(sb_.v, LOWORD(wp), HIWORD(wp), 1)) {
                Invalidate(FALSE);
                SendMessage(WM_NCPAINT);
            }
            return 0;
        case WM_HSCROLL:
            // The horizontal axis counts pixels and the vertical one rows, hence the different
            // last argument.
            if (internal::NcScrollBars::Apply(sb_.h, LOWORD(wp), HIWORD(wp), 16)) {
                Invalidate(FALSE);
                SendMessage(WM_NCPAINT);
            }
            return 0;
        case TVM_INSERTITEM:
            return lp ? reinterpret_cast<LRESULT>(InsertItem(*reinterpret_cast<const TvInsertStruct*>(lp))) : 0;
        case TVM_DELETEITEM: return DeleteItem(item());
        case TVM_EXPAND: return Expand(item(), static_cast<UINT>(wp));
        case TVM_GETITEMRECT: {
            if (!lp) return FALSE;
            auto* r = reinterpret_cast<Rect*>(lp);
            HTREEITEM h;
            static_assert(sizeof(HTREEITEM) <= sizeof(Rect));
            // On entry the first bytes of the rectangle hold the item handle. It is copied out
            // before GetItemRect writes the result over it.
            std::memcpy(&h, r, sizeof h);
            return GetItemRect(h, r, wp != 0);
        }
        case TVM_GETCOUNT: return GetCount();
        case TVM_GETINDENT: return GetIndent();
        case TVM_SETINDENT: SetIndent(static_cast<int>(wp)); return 0;
        case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(GetImageList(static_cast<int>(wp)));
        case TVM_SETIMAGELIST:
            return reinterpret_cast<LRESULT>(SetImageList(reinterpret_cast<ImageList*>(lp), static_cast<int>(wp)));
        case TVM_GETNEXTITEM: return reinterpret_cast<LRESULT>(GetNextItem(item(), static_cast<UINT>(wp)));
        case TVM_SELECTITEM:
            if (wp == TVGN_FIRSTVISIBLE) return SelectSetFirstVisible(item());
            return (wp == TVGN_CARET) ? SelectItem(item()) : FALSE;
        case TVM_GETITEM: return lp && GetItem(*reinterpret_cast<TvItem*>(lp));
        case TVM_SETITEM: return lp && SetItem(*reinterpret_cast<const TvItem*>(lp));
        case TVM_HITTEST: {
            if (!lp) return 0;
            auto* h = reinterpret_cast<TvHitTestInfo*>(lp);
            h->hItem = HitTest(h->pt, &h->flags);
            return reinterpret_cast<LRESULT>(h->hItem);
        }
        case TVM_ENSUREVISIBLE: return EnsureVisible(item());
        case TVM_SORTCHILDREN: return SortChildren(item());
        case TVM_GETVISIBLECOUNT: return GetVisibleCount();
        // The cast through intptr_t keeps the sign, so -1 arrives as a negative height and selects
        // the default.
        case TVM_SETITEMHEIGHT: return SetItemHeight(static_cast<int>(static_cast<std::intptr_t>(wp)));
        case TVM_GETITEMHEIGHT: return GetItemHeight();
        case TVM_SETBKCOLOR: return static_cast<LRESULT>(SetBkColor(static_cast<COLORREF>(lp)));
        case TVM_SETTEXTCOLOR: return static_cast<LRESULT>(SetTextColor(static_cast<COLORREF>(lp)));
        case TVM_GETBKCOLOR: return static_cast<LRESULT>(GetBkColor());
        case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(GetTextColor());
        case TVM_SETLINECOLOR: return static_cast<LRESULT>(SetLineColor(static_cast<COLORREF>(lp)));
        case TVM_GETLINECOLOR: return static_cast<LRESULT>(line_);
        case TVM_GETITEMSTATE:
            // Unlike the other item messages, this one has the handle in wParam and the mask in
            // lParam, so item() does not fit.
            return GetItemState(reinterpret_cast<HTREEITEM>(wp), static_cast<UINT>(lp));
        default: break;
    }
    return Control::WindowProc(msg, wp, lp);
}

}  // namespace plat
