#pragma once
// 每日一帖: the tip of the day, one tip per line of "Tips.dat" in the program
// folder. The tip shown is the line TipFilePos; next and previous move through
// them, the check box keeps StartTips (show the dialog once the program has
// started).
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/gdi.h"

class TipsDlg : public plat::Dialog {
public:
    static constexpr UINT kStartCheckId = 1001, kNextId = 1002, kPrevId = 1003, kTipTextId = 1004;
    // String 185 (it names the file as the users know it).
    static constexpr const char* kMissingText = "每日一帖文件Tips.txt不存在!";
    static constexpr const char* kEmptyText = "Tips文件中没有内容。";

    explicit TipsDlg(plat::Window* parent = nullptr);
    ~TipsDlg() override;

    int showAtStart = 0;  // the check box
    const std::string& Tip() const { return tip_; }
    bool FileMissing() const { return fileMissing_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    plat::Brush* OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) override;

private:
    void ShowCurrentTip();

    std::string tip_;
    int fd_ = -1;  // the tips file, open while the dialog lives
    bool fileMissing_ = false;
    plat::Brush white_;
};
