/*
 * Turns a typed instrument code into a running index of the data store, and a running index back
 * into text that can be typed. OnInitDialog fills the edit with the code of current_; OnOK passes
 * the edited text through ResolveCode and leaves the answer in chosen. ResolveCode is static and
 * uses no dialog state, so it also works without a window.
 */
#include "blocks/select_stock_dlg.h"

#include <cstdlib>
#include <cstring>

#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/records.h"

namespace {

plat::DialogTemplate MakeTemplate() {
    plat::DialogTemplate t;
    t.caption = "选择品种";
    t.size = plat::Size{260, 90};
    t.AddStatic(0, "代码:", plat::Rect{10, 14, 50, 32});
    t.AddEdit(CSelectStockDlg::kCodeId, plat::Rect{55, 10, 250, 32});
    t.AddOkCancel();
    return t;
}

InstrumentRecord* RecordOf(int index) {
    if (!g_pStockDataManager || index < 0) return nullptr;
    return index >= StockDataManager::kExtBase ? g_pStockDataManager->GetExtStockByIndex(index)
                                               : g_pStockDataManager->GetStockByIndex(index);
}

std::string Trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

CSelectStockDlg::CSelectStockDlg(int current, plat::Window* parent)
    : plat::Dialog(MakeTemplate(), parent), current_(current) {}

int CSelectStockDlg::ResolveCode(const std::string& typed) {
    if (!g_pStockDataManager) return -1;
    const std::string text = Trimmed(typed);
    // Twelve characters is the longest form accepted below: two market digits, the '#' and nine
    // code characters.
    if (text.empty() || text.size() > 12) return -1;
    const auto hash = text.find('#');
    if (hash != std::string::npos) {
        const std::string marketText = text.substr(0, hash), code = text.substr(hash + 1);
        if (marketText.empty() || marketText.size() > 2 || code.empty() || code.size() > 9) return -1;
        for (char c : marketText)
            if (c < '0' || c > '9') return -1;
        const int market = std::atoi(marketText.c_str());
        if (market <= 1) return g_pStockDataManager->GetIndexByCode(code.c_str(), market);
        const InstrumentRecord* r = g_pStockDataManager->FindExtStock(market, code.c_str());
        return r ? r->position : -1;
    }
    if (text.size() > 6) return -1;
    // The first hit ends the search, so a code held by both markets needs a form such as
    // "1#600000" to reach market 1.
    for (int market : {0, 1}) {
        const int index = g_pStockDataManager->GetIndexByCode(text.c_str(), market);
        if (index >= 0) return index;
    }
    return -1;
}

BOOL CSelectStockDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    if (const InstrumentRecord* r = RecordOf(current_)) {
        const std::string code(r->code, strnlen(r->code, sizeof(r->code)));
        SetItemText(kCodeId, r->market <= 1 ? code : std::to_string(r->market) + "#" + code);
    }
    return TRUE;
}

void CSelectStockDlg::OnOK() {
    const int index = ResolveCode(GetItemText(kCodeId));
    // A text that resolves to nothing gives -1 and the base OnOK still runs, so the caller must
    // test chosen.
    chosen = RecordOf(index) ? index : -1;
    plat::Dialog::OnOK();
}
