/*
 * Shows two small dialogs and counts the reloads of the local index table. MarkManageDlg walks the
 * store when it opens and lists the records whose mark is not zero. CUserDataSyncDlg only displays
 * a fixed notice, with a caption chosen by its mode. LoadLocalIndexMembers raises a counter that
 * LocalIndexMemberLoads reads back.
 */
#include "blocks/user_data_dlgs.h"

#include <atomic>
#include <string>

#include "blocks/local_indexes.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/ctl_listview.h"
#include "platform/text.h"

namespace {

plat::DialogTemplate MarkTemplate() {
    plat::DialogTemplate t;
    t.caption = "标记管理";
    t.size = plat::Size{360, 280};
    t.Add(plat::kind::ListView, MarkManageDlg::kListId, "", LVS_REPORT, plat::Rect{10, 10, 350, 236});
    // The one button carries IDCANCEL, so there is no OK path and nothing to apply.
    t.AddDefButton(IDCANCEL, "关闭", plat::Rect{270, 246, 350, 272});
    return t;
}

plat::DialogTemplate SyncTemplate(int mode) {
    plat::DialogTemplate t;
    t.caption = mode == 0 ? "上传自选股" : "下载自选股";
    t.size = plat::Size{320, 120};
    t.AddStatic(CUserDataSyncDlg::kTextId, "", plat::Rect{12, 14, 308, 70});
    t.AddDefButton(IDCANCEL, "关闭", plat::Rect{230, 84, 308, 110});
    return t;
}

// Atomic, so the count can be raised and read without a lock.
std::atomic<int> g_LocalIndexLoads{0};

}  // namespace

MarkManageDlg::MarkManageDlg(plat::Window* parent) : plat::Dialog(MarkTemplate(), parent) {}

BOOL MarkManageDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    auto* list = ItemAs<plat::ListView>(kListId);
    if (!list) return TRUE;
    list->InsertColumn(0, "代码", LVCFMT_LEFT, 90);
    list->InsertColumn(1, "名称", LVCFMT_LEFT, 120);
    list->InsertColumn(2, "标记", LVCFMT_LEFT, 90);
    if (!g_pStockDataManager) return TRUE;
    // The marked instruments of both exchanges.
    int row = 0;
    // The walk ends at the first index without a record. Rows are counted separately because
    // unmarked records are skipped: marks at indexes 0 and 5 fill rows 0 and 1.
    for (int i = 0; InstrumentRecord* r = g_pStockDataManager->GetStockByIndex(i); ++i) {
        if (r->mark == 0) continue;
        list->InsertItem(row, r->code);
        list->SetItemText(row, 1, plat::GbkToUtf8(r->name));
        list->SetItemText(row, 2, std::to_string(r->mark));
        ++row;
    }
    return TRUE;
}

CUserDataSyncDlg::CUserDataSyncDlg(plat::Window* parent, int m) : plat::Dialog(SyncTemplate(m), parent), mode(m) {}

BOOL CUserDataSyncDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    SetItemText(kTextId, "个人数据服务未开通,不能传送自选股.");
    return TRUE;
}

int LoadLocalIndexMembers() {
    ++g_LocalIndexLoads;
    LoadLocalIndexTable();
    return 0;
}

int LocalIndexMemberLoads() { return g_LocalIndexLoads.load(); }
