#pragma once
// The 标记文字 dialog: the text of an instrument's text mark, shown with the
// stored text (line breaks restored) and handed back after OK.
#include <string>

#include "platform/dialog.h"

struct InstrumentRecord;

class CMarkTextDlg : public plat::Dialog {
public:
    static constexpr UINT kTextId = 1777;
    CMarkTextDlg(const InstrumentRecord* instrument, plat::Window* parent = nullptr);

    std::string text;  // after IDOK

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    const InstrumentRecord* instrument_;
};
