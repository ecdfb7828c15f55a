#pragma once
// "退出确认": asked when the main frame closes; the user exits, logs in again
// (the program starts anew) or stays.
#include "platform/dialog.h"

class ExitConfirmDlg : public plat::Dialog {
public:
    static constexpr UINT kExitId = 961, kReloginId = 962, kTextId = 963;
    enum Choice { kCancel = 0, kExit = 1, kRelogin = 2 };

    explicit ExitConfirmDlg(plat::Window* parent = nullptr);
    int choice = kCancel;
};
