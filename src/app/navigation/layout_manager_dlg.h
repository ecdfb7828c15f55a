#pragma once
// 版面管理器 (dialog 9430): opens, imports, exports, deletes, copies, reorders
// and shows or hides the user pages, and sets the page play interval.
// 设置初始版面 (dialog 136): chooses the user page start-up opens.
#include <string>

#include "platform/dialog.h"

class LayoutManagerDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 9430;
    static constexpr UINT kListId = 2230;
    static constexpr UINT kImportId = 2231;
    static constexpr UINT kExportId = 2232;
    static constexpr UINT kDeleteId = 35;
    static constexpr UINT kShowId = 36;
    static constexpr UINT kCopyId = 37;
    static constexpr UINT kUpId = 6009;
    static constexpr UINT kDownId = 6010;
    static constexpr UINT kIntervalId = 2046;

    explicit LayoutManagerDlg(plat::Window* parent = nullptr);

    // What the frame must refresh after the dialog: the function tree and the
    // open custom-layout views (UM_LAYOUT_RECALC).
    bool pagesChanged = false;      // imported, deleted, copied or reordered
    bool showFlagsChanged = false;

    // The selected row (a user page), -1 when none.
    int SelectedRow() const;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Fill();
    void UpdateShowButton();
    // The user page j of the selected row, after telling the user when there is none.
    int NeedSelection();
    void Import();
    void Export();
    void Delete();
    void ToggleShow();
    void Copy();
    void Move(bool up);
    void IntervalChanged();
    int remembered_ = -1;
    bool filling_ = false;
};

class InitialLayoutDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 136;
    static constexpr UINT kListId = 1007;
    static constexpr UINT kUseId = 1008;

    explicit InitialLayoutDlg(plat::Window* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void Fill();
    void RowChosen();
    bool filling_ = false;
};

// The frame's commands 版面管理器 (34393) and 设置初始版面. The manager answers
// its two change flags; the initial-page command first checks that user pages
// exist and that no home page is configured.
struct LayoutManagerResult {
    bool pagesChanged = false;
    bool showFlagsChanged = false;
};
LayoutManagerResult RunLayoutManager(plat::Window* parent);
void RunInitialLayoutChoice(plat::Window* parent);

inline constexpr const char* kTextTooManyPages = "超过系统支持的最大定制版面数!";
inline constexpr const char* kTextChoosePage = "请在列表中选择操作的版面";
inline constexpr const char* kTextInitialPageKept = "您设置的初始版面不能删除!";
inline constexpr const char* kTextExportFailed = "导出版面失败!";
