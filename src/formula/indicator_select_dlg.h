#pragma once
// The indicator chooser (dialog 488): a tree of the formulas of a type, the
// parameter panel of the highlighted one, and its usage text. OK on a formula ends
// with its number, whether it is a special drawing, and its sixteen parameter
// values at the caller's parameter set.
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace plat {
class TreeView;
}
class CDescFormDlg;

class CIndicatorSelectDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 488;
    static constexpr UINT kUsageId = 1607, kTreeId = 1632, kPanelId = 1399;
    // Item codes: kind << 16 | number.
    static constexpr int kKindTrading = 1, kKindColorK = 2, kKindIndicator = 3, kKindSpecial = 4;

    explicit CIndicatorSelectDlg(plat::Window* parent = nullptr);
    ~CIndicatorSelectDlg() override;

    // Before DoModal: engine type (0, 2, 3), parameter set, main chart only; the
    // formula shown now (GBK acronym), which the tree opens on.
    void SetOptions(int type, int paramSet, int mainChart);
    void SetCurrent(const std::string& acronym) { current_ = acronym; }
    // The code of the highlighted leaf, 0 none.
    unsigned SelectedCode() const;

    // After IDOK.
    int number = -1;
    int special = 0;
    float values[16] = {};

    // The tree as shown: group texts and their leaves' texts and codes (tests read it).
    struct Leaf {
        std::string text;
        unsigned code;
    };
    struct Group {
        std::string text;
        std::vector<Leaf> leaves;
    };
    std::vector<Group> Tree() const;
    // Selects the leaf of a code (as a click would).
    bool SelectCode(unsigned code);
    // The parameter panel of the highlighted formula (while the dialog is open).
    CDescFormDlg* Panel() const { return panel_.get(); }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void Fill();
    void ShowSelection();
    plat::TreeView* TreeCtl() const;

    int type_ = 0;
    int paramSet_ = 5;
    int mainChart_ = 0;
    std::string current_;
    std::unique_ptr<CDescFormDlg> panel_;
};

// The parameter panel in a dialog's placeholder (shrunk by 2), telling owner.
std::unique_ptr<CDescFormDlg> MakeParamPanel(plat::Dialog& dlg, UINT placeholder, plat::Window* owner);

// The chooser run modally; true on OK with the results copied out.
bool RunIndicatorSelectDlg(plat::Window* owner, int type, int paramSet, const std::string& current, int mainChart,
                           int* number, int* special, float values[16]);

