/*
 * Lists the drawn lines in a dialog and lets the user edit or delete them on a private copy. The
 * constructor copies the store's records, the commands change only that copy, and OK hands it back
 * to the store and saves; Cancel leaves the store as it was. After each change the list is filled
 * again from the copy, and each item carries the position of its record, which is how a command
 * gets from the selected item to its row.
 */
#include "kline/drawing/line_browser_dlg.h"

#include <cstring>

#include "core/message_box.h"
#include "kline/drawing/line_dialog_texts.h"
#include "kline/drawing/line_properties_dlg.h"
#include "platform/ctl_listview.h"

namespace {

constexpr int kRec = static_cast<int>(sizeof(DrawLineRecord));

plat::DialogTemplate BrowserTemplate() {
    using D = CLineBrowserDlg;
    plat::DialogTemplate t;
    t.caption = "画线浏览";
    t.size = plat::Size{680, 400};
    // Single selection lets each command work on one item, and a header that does not sort keeps
    // the items in record order.
    t.Add(plat::kind::ListView, D::kListId, "",
          WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL | LVS_NOSORTHEADER,
          plat::Rect{10, 10, 670, 356}, WS_EX_CLIENTEDGE);
    t.AddButton(D::kDeleteId, "删除选中", plat::Rect{10, 366, 96, 390});
    t.AddButton(D::kEditId, "编辑选中", plat::Rect{104, 366, 190, 390});
    t.AddButton(D::kDeleteAllId, "删除全部", plat::Rect{198, 366, 284, 390});
    t.AddDefButton(IDOK, "确定", plat::Rect{500, 366, 580, 390});
    t.AddButton(IDCANCEL, "取消", plat::Rect{590, 366, 670, 390});
    return t;
}

}  // namespace

CLineBrowserDlg::CLineBrowserDlg(plat::Window* parent, DrawLineStore* store) : store_(store) {
    SetTemplate(BrowserTemplate());
    SetParentWindow(parent);
    DrawLineRecord* lines = nullptr;
    const int n = store_ ? store_->GetLines(&lines) : 0;
    if (n > 0 && lines != nullptr) {
        // Room for 200 more, as the store keeps.
        const int cap = n + DrawLineStore::kGrowth;
        rows_.reset(static_cast<DrawLineRecord*>(std::calloc(static_cast<std::size_t>(cap), kRec)));
        // If the allocation fails, rows_ stays null and the list is empty. OnOK then skips the
        // store, so a dialog without a copy cannot wipe the lines.
        if (rows_) {
            std::memcpy(rows_.get(), lines, static_cast<std::size_t>(n) * kRec);
            count_ = n;
            capacity_ = cap;
        }
    }
    OnCommandId(kDeleteId, BN_CLICKED, [this] { DeleteSelected(); });
    OnCommandId(kEditId, BN_CLICKED, [this] { EditSelected(); });
    OnCommandId(kDeleteAllId, BN_CLICKED, [this] { DeleteAll(); });
    OnNotifyId(kListId, NM_DBLCLK, [this](plat::NmHdr& hdr) -> LRESULT {
        // A double click beside the items has iItem -1 and is ignored; EditSelected would
        // otherwise ask the user to select something.
        if (reinterpret_cast<plat::NmItemActivate&>(hdr).iItem >= 0) EditSelected();
        return 0;
    });
}

CLineBrowserDlg::~CLineBrowserDlg() = default;

BOOL CLineBrowserDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (auto* list = ItemAs<plat::ListView>(kListId)) {
        list->SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        list->InsertColumn(0, "证券", LVCFMT_LEFT, 60);
        list->InsertColumn(1, "指标", LVCFMT_LEFT, 120);
        list->InsertColumn(2, "周期", LVCFMT_LEFT, 60);
        list->InsertColumn(3, "类型", LVCFMT_LEFT, 80);
        list->InsertColumn(4, "定位值", LVCFMT_LEFT, 320);
    }
    // The columns must exist by now, as Fill writes texts into columns 1 to 4.
    Fill();
    return TRUE;
}

void CLineBrowserDlg::Fill() {
    SetWindowText("画线浏览(共" + std::to_string(count_) + "个)");
    auto* list = ItemAs<plat::ListView>(kListId);
    if (list == nullptr) return;
    // Redrawing is off while the items are replaced, so a long list is not repainted for every
    // insertion.
    list->SetRedraw(FALSE);
    list->DeleteAllItems();
    for (int i = 0; i < count_; ++i) {
        const DrawLineRecord& r = rows_.get()[i];
        // The item data is the row's position in the copy, so whatever shifts rows must call Fill
        // again before the next command.
        const int item = list->InsertItem(i, LineInstrumentText(r), static_cast<LPARAM>(i));
        list->SetItemText(item, 1, LineIndicatorText(r));
        list->SetItemText(item, 2, LinePeriodText(r));
        list->SetItemText(item, 3, LineTypeText(r.toolId));
        list->SetItemText(item, 4, LineAnchorsText(r));
    }
    list->SetRedraw(TRUE);
    list->Invalidate();
}

void CLineBrowserDlg::SelectAt(int position) {
    auto* list = ItemAs<plat::ListView>(kListId);
    if (list == nullptr || list->GetItemCount() == 0) return;
    // After the last of 5 items is deleted, position 4 no longer exists and item 3 is selected
    // instead.
    list->SelectItem(position < list->GetItemCount() ? position : list->GetItemCount() - 1);
}

// Tells the user itself when nothing is selected, so callers simply return on a negative result.
int CLineBrowserDlg::FirstSelected() {
    auto* list = ItemAs<plat::ListView>(kListId);
    const int item = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (item < 0) ShowMessage(hwnd(), "请在列表中进行选择!", MB_OK | MB_ICONEXCLAMATION);
    return item;
}

void CLineBrowserDlg::DeleteSelected() {
    const int item = FirstSelected();
    if (item < 0) return;
    const int row = static_cast<int>(ItemData(kListId, item));
    if (row < 0 || row >= count_) return;
    DrawLineRecord* rows = rows_.get();
    // Source and target overlap, hence memmove. With 5 rows and row 1 deleted, 3 records move down
    // by one and the last slot is then zeroed; both steps need the old count_.
    std::memmove(rows + row, rows + row + 1, static_cast<std::size_t>(count_ - row - 1) * kRec);
    std::memset(rows + count_ - 1, 0, kRec);
    --count_;
    Fill();
    SelectAt(item);
}

void CLineBrowserDlg::EditSelected() {
    const int item = FirstSelected();
    if (item < 0) return;
    const int row = static_cast<int>(ItemData(kListId, item));
    if (row < 0 || row >= count_) return;
    CLinePropertiesDlg dlg(this);
    dlg.SetRecord(&rows_.get()[row]);
    // The row is written only after OK, so cancelling the properties leaves the copy and the
    // selection alone.
    if (dlg.DoModal() != IDOK) return;
    dlg.GetRecord(&rows_.get()[row]);
    Fill();
    SelectAt(item);
}

void CLineBrowserDlg::DeleteAll() {
    if (ShowMessage(hwnd(), "确认要删除所有画线吗?", MB_YESNO | MB_ICONEXCLAMATION) != IDYES) return;
    if (count_ <= 0) return;
    // The array is zeroed but kept. With rows_ still set, OnOK passes a count of 0 to ReplaceAll,
    // which empties the store.
    std::memset(rows_.get(), 0, static_cast<std::size_t>(capacity_) * kRec);
    count_ = 0;
    Fill();
}

void CLineBrowserDlg::OnOK() {
    // rows_ is null when the store had no lines at the start, and there is then nothing to hand
    // back.
    if (rows_ && store_) {
        if (!store_->ReplaceAll(rows_.get(), count_)) {
            // The store keeps its lines and the dialog its edits.
            ShowMessage(hwnd(), "内存不足,画线未能保存!", MB_OK | MB_ICONEXCLAMATION);
            // The dialog stays open, so the user can try again or cancel.
            return;
        }
        // Records that moved up after a deletion still carry their old rowId; the Compact inside
        // Save renumbers them before writing.
        store_->Save();
    }
    plat::Dialog::OnOK();
}
