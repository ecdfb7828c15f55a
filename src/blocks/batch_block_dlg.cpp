/*
 * Lists given instruments in a dialog, one row of code and name each. The constructor takes over
 * the running indexes, and OnInitDialog looks them up in the global instrument store once the
 * controls exist.
 */
#include "blocks/batch_block_dlg.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/instrument_store.h"
#include "core/globals.h"
#include "platform/ctl_basic.h"
#include "platform/text.h"

namespace {

plat::DialogTemplate BatchTemplate() {
    plat::DialogTemplate t;
    t.caption = "批量加入板块";
    t.size = plat::Size{260, 300};
    t.AddStatic(0, "找到的证券:", plat::Rect{10, 8, 250, 26});
    t.AddList(CBatchBlockDlg::kListId, plat::Rect{10, 30, 250, 250});
    t.AddOkCancel();
    return t;
}

}  // namespace

CBatchBlockDlg::CBatchBlockDlg(plat::Window* parent, std::vector<int> runningIndexes)
    : plat::Dialog(BatchTemplate(), parent), indexes_(std::move(runningIndexes)) {}

BOOL CBatchBlockDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    auto* list = ItemAs<plat::ListBox>(kListId);
    // Without a list control or a store the dialog still opens, with no rows.
    if (list == nullptr || g_pStockDataManager == nullptr) return TRUE;
    for (int index : indexes_) {
        const InstrumentRecord* r = g_pStockDataManager->GetRecordByIndex(index);
        // Indexes without a record get no row, so a row number need not match a position in
        // Instruments().
        if (r == nullptr) continue;
        list->AddString(std::string(r->code, strnlen(r->code, sizeof r->code)) + " " +
                        plat::GbkToUtf8(std::string_view(r->name, strnlen(r->name, sizeof r->name))));
    }
    return TRUE;
}
