#pragma once
// Dialogs of the personal data that the main frame opens: "标记管理" (the
// marks of instruments) and the 自选股 transfer (dialog 800: mode 0 upload,
// 1 download). The transfer needs the user-data service, which is not built
// yet: the dialog says so and transfers nothing. Also the member table of the
// local composite indexes.
#include "platform/dialog.h"

class MarkManageDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 768;
    static constexpr UINT kListId = 1001;
    explicit MarkManageDlg(plat::Window* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
};

class CUserDataSyncDlg : public plat::Dialog {
public:
    static constexpr UINT kTemplateId = 800;
    static constexpr UINT kTextId = 1001;
    CUserDataSyncDlg(plat::Window* parent, int mode);
    int mode;

protected:
    BOOL OnInitDialog() override;
};

// Rebuilds the member table of the local composite indexes; the number of
// indexes with members. None are defined yet: 0.
int LoadLocalIndexMembers();
// Times the table was rebuilt (what the frame's commands leave behind).
int LocalIndexMemberLoads();
