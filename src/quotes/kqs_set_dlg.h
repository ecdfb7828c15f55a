#pragma once
// dudid设置: which warrant order book the frame opens (five levels or ten) and
// whether a warrant chosen in the five-level book also shows in the active
// view. OK stores both options and writes them to "user.ini". UI thread only.
#include "platform/dialog.h"

class KQSSetDlg : public plat::Dialog {
public:
    static constexpr UINT kFiveLevelId = 1373, kTenLevelId = 1374, kRelationId = 1996;

    explicit KQSSetDlg(plat::Window* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnOK() override;

private:
    // The follow box only means something in the five-level mode.
    void UpdateRelationState();
};
