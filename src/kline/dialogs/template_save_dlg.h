#pragma once
// 另存为指标模板: the chart's panes saved as an indicator template. 保存 adds a
// template under a new name at once (a name already there goes to 替换); 替换
// puts the panes in place of the chosen template, which keeps its own name.
#include <string>

#include "formula/indicator_templates.h"
#include "platform/dialog.h"

class CTemplateSaveDlg : public plat::Dialog {
public:
    static constexpr UINT kResourceId = 805;
    static constexpr UINT kListId = 1938, kNameId = 1940, kBindPeriodId = 1941, kSaveId = 2225;

    explicit CTemplateSaveDlg(plat::Window* parent = nullptr);

    // The chart's panes; its name is given in the dialog.
    void SetCurrentTemplate(const IndicatorTemplateRecord& record) { current_ = record; }

    // The copy of the template table the dialog edits (taken at construction).
    IndicatorTemplateRecord packs[kMaxIndicatorTemplates];
    int packCount = 0;
    // A list row: "name  周期:.. 主:.. 副:..".
    std::string RowText(int i) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void Fill(int select);
    void Save();
    IndicatorTemplateRecord current_{};
};

// Runs the dialog over a record; true when the template table changed.
bool RunTemplateSaveDlg(plat::Window* owner, const IndicatorTemplateRecord& record);
