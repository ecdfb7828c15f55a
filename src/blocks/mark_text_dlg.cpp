/*
 * Lets the user edit the text mark of one instrument. The box is filled from the stored text on
 * opening and copied to the public member on OK; saving it is left to the caller.
 */
#include "blocks/mark_text_dlg.h"

#include "blocks/marks.h"
#include "core/records.h"
#include "platform/text.h"

namespace {
plat::DialogTemplate MakeTemplate() {
    plat::DialogTemplate t;
    t.caption = "标记文字";
    t.size = plat::Size{320, 170};
    t.AddEdit(CMarkTextDlg::kTextId, plat::Rect{10, 10, 310, 125}, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL);
    t.AddOkCancel();
    return t;
}
}  // namespace

CMarkTextDlg::CMarkTextDlg(const InstrumentRecord* instrument, plat::Window* parent)
    : plat::Dialog(MakeTemplate(), parent), instrument_(instrument) {}

BOOL CMarkTextDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (instrument_) {
        const std::string name = plat::GbkFieldToUtf8(instrument_->name, sizeof(instrument_->name));
        SetWindowText("标记文字 - " + name);
        std::string current;
        // Returns 0 unless the instrument carries the text mark, and the box then stays empty.
        if (GetStockMarkText(current, instrument_, FALSE, FALSE)) SetItemText(kTextId, current);
    }
    return TRUE;
}

void CMarkTextDlg::OnOK() {
    // Read before the base class ends the dialog, while the edit control still exists.
    text = GetItemText(kTextId);
    plat::Dialog::OnOK();
}
