#pragma once
// The path of an outside program: the caption and prompt name the program,
// the current path is offered; OK hands back the path entered.
#include <string>

#include "platform/dialog.h"

class CProgramPathDlg : public plat::Dialog {
public:
    static constexpr UINT kPromptId = 1001, kPathId = 1002;
    CProgramPathDlg(plat::Window* parent, std::string caption, std::string prompt, std::string path);
    std::string path;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::string prompt_;
};
