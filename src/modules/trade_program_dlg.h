#pragma once
// The choice among the configured trading programs: a list of their paths;
// OK hands back the chosen row.
#include <string>
#include <vector>

#include "platform/dialog.h"

class TradeProgramDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1001;
    TradeProgramDlg(plat::Window* parent, std::vector<std::string> programs, int selected);
    std::vector<std::string> programs;
    int choice = -1;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
