#pragma once
// The 指标模板管理 dialog over copies of the template and binding tables. In
// bind mode it binds one instrument to the template chosen in the list (OK
// appends one binding record); in management mode it deletes, renames and
// reorders templates and deletes bindings. OK puts the copies in place of the
// tables and saves both files; Cancel drops every change.
#include <string>

#include "formula/indicator_templates.h"
#include "platform/dialog.h"

struct InstrumentRecord;

class CIndicatorTemplateDlg : public plat::Dialog {
public:
    static constexpr UINT kListId = 1938;
    static constexpr UINT kTabId = 1939;    // chooser: 0 templates, 1 bindings (management mode)
    static constexpr UINT kNameId = 1940;
    static constexpr UINT kDeleteId = 1942;
    static constexpr UINT kRenameId = 1943;
    static constexpr UINT kUpId = 1944;
    static constexpr UINT kDownId = 1945;

    explicit CIndicatorTemplateDlg(plat::Window* parent = nullptr);

    // (0, 1) bind mode, (0, 0) management mode. Saving a chart's panes as a
    // template (1, 0) belongs to the K-line chart and is not offered here.
    void SetMode(int saveMode, int bindMode);
    void SetContextValue(const InstrumentRecord* instrument) { context_ = instrument; }
    // The tab shown in management mode.
    int CurrentTab() const { return tab_; }

    // The copies the dialog edits.
    IndicatorTemplateRecord packs[kMaxIndicatorTemplates];
    int packCount = 0;
    IndicatorBindingRecord bands[kMaxIndicatorBindings];
    int bandCount = 0;

    // A list row's text: "name  周期:.. 主:.. 副:.." or "name(code)  template".
    std::string TemplateRowText(int i) const;
    std::string BindingRowText(int i) const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void Fill(int select);
    int Selected();
    void Delete();
    void Rename();
    void Move(int by);

    int bindMode_ = 0;
    int tab_ = 0;
    const InstrumentRecord* context_ = nullptr;
};
