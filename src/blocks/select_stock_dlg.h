#pragma once
// The 选择品种 dialog: picks one instrument by its code, typed as the code of an
// exchange instrument ("600000"; Shenzhen is looked up first) or as market and
// code of an extended-market instrument ("31#00700"). After OK `chosen` holds
// the running index, -1 when the text named no instrument of the store.
#include <string>

#include "platform/dialog.h"

class CSelectStockDlg : public plat::Dialog {
public:
    static constexpr UINT kCodeId = 1001;
    // current: the running index the dialog starts from (its code is shown).
    explicit CSelectStockDlg(int current = -1, plat::Window* parent = nullptr);

    int chosen = -1;  // after IDOK

    // What the caller narrows the choice by: two settings (the intraday chart's
    // overlay chooser gives 1 and 1, 4 or 5 by its instrument) and the market.
    void SetOptions(int first, int second, int market) {
        settings[0] = first;
        settings[1] = second;
        startMarket = market;
    }
    int settings[2] = {0, 0};
    int startMarket = 0;

    // The running index a typed text names, -1 for none.
    static int ResolveCode(const std::string& text);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int current_;
};
