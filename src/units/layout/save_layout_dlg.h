#pragma once
// 保存版面 (dialog 630): the name, short name, quick command and input switch of
// a page being saved, edited or copied. Set the public fields before DoModal;
// after IDOK they hold what was confirmed, `number` the quick command (1 .. 99).
// The other pages are those of the layout page catalogue (layout_catalog.h).
#include <string>

#include "controls/filter_edit.h"
#include "controls/small_controls.h"
#include "platform/dialog.h"

class SaveLayoutDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 630;
    static constexpr UINT kNameId = 1801;
    static constexpr UINT kShortNameId = 1803;
    static constexpr UINT kQuickCommandId = 1804;
    static constexpr UINT kInputSwitchId = 2051;
    static constexpr UINT kStatusId = 1798;
    static constexpr int kMaxNameBytes = 49;
    static constexpr std::size_t kMaxPinyin = 19;

    explicit SaveLayoutDlg(plat::Window* parent = nullptr);

    std::string caption = "保存版面";
    std::string name;
    std::string shortName;
    int inputSwitch = 0;
    int number = 0;

    // The catalogue position of the user page the two names belonged to at
    // opening (-1: a new page); that page is not its own duplicate.
    int EditedPage() const { return edited_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChanged();
    void Refuse(const char* text);

    CFilterEdit shortEdit_;
    ColorStatic status_;
    int edited_ = -1;
    bool filling_ = false;
};

// The refusals of 确定.
inline constexpr const char* kTextQuickCommandEmpty = "快捷命令为空，请重新输入！";
inline constexpr const char* kTextNameDuplicate = "名字或存盘简称有重复,请重新输入!";
inline constexpr const char* kTextNameEmpty = "名字为空，请重新输入！";
inline constexpr const char* kTextShortNameNoFile = "存盘简称不能用作文件名,请重新输入!";
inline constexpr const char* kTextQuickCommandLength = "快捷命令长度不匹配!格式为.0??";
inline constexpr const char* kTextQuickCommandFormat = "快捷命令格式错误!格式为.0??";
inline constexpr const char* kTextQuickCommandRange = "快捷命令数字范围不对!格式为.0??";
inline constexpr const char* kTextQuickCommandTaken = "已有版面用此快捷命令!";
