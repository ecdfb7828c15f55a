#pragma once
// The page of 条件预警设置 that edits what condition alerts watch: "预警品种"
// (instrument mode: the alert-instrument table) and "公式设置" (formula mode: the
// 20 condition-formula slots). Additions, changes and removals go into the
// tables at once; only the formula check boxes wait for OK. The formula slots
// change under the lock the alert thread reads them under.
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/user_options.h"
#include "platform/dialog.h"

class CDescFormDlg;
class ColorStatic;

// "公式条件预警设置": one condition formula, its period and parameters.
class CFormulaAlertDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 901;
    static constexpr UINT kPeriodId = 1782, kFormulaId = 1783, kNoteId = 1114, kFrameId = 1784, kUsageId = 1592;
    // editMode: the formula cannot be changed.
    CFormulaAlertDlg(const FormulaAlertRecord& record, bool editMode, plat::Window* parent = nullptr);
    ~CFormulaAlertDlg() override;

    FormulaAlertRecord record;
    bool editMode;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ShowFormula();
    std::unique_ptr<CDescFormDlg> panel_;
    std::unique_ptr<ColorStatic> note_;
};

class CAbsWarnPage : public plat::PropertyPage {
public:
    static constexpr UINT kTemplateId = 354;
    static constexpr UINT kListId = 1271, kAddId = 1597, kModifyId = 1614, kRemoveId = 1621, kClearId = 1626,
                          kHintId = 1114;
    // mode 0: the instruments ("预警品种"); 1: the formulas ("公式设置").
    CAbsWarnPage(int mode, std::mutex* formulaLock);

    const int mode;
    int selected = -1;

    // Picks instruments for 添加品种 (running indexes; empty when cancelled). The
    // sheet sets it; without it 选择品种 picks one.
    std::function<std::vector<int>()> chooseStocks;
    // Shows the instrument in the main view before its conditions are edited.
    std::function<void(int)> gotoStock;

    // The button handlers.
    void AddStocks(const std::vector<int>& indexes);
    void AddFormula();
    void Modify();
    void Remove();
    void Clear();
    void Fill();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    bool PreTranslateMessage(plat::Msg& msg) override;

private:
    void ShowStockRow(int row, const AlertStockRecord& r);
    std::mutex* lock_;
};
