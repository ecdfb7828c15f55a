#pragma once
// 主力监控设置: which kinds of main-force events the monitor views show, and
// what their 自定 scope holds (the 沪深300 members or one user block). Modal;
// OK writes user.ini [BigVol] and the globals. UI thread only.
#include <array>
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/dialog.h"

inline constexpr int kMonitorKinds = 12;

class CMainForceSettingsDlg : public plat::Dialog {
public:
    static constexpr UINT kKindList = 2048, kBlockCombo = 2049, kRadioHs300 = 1373, kRadioUserBlock = 1374;
    static constexpr const char* kEmptyBlockText = "请选择正确的用户自定义板块";
    explicit CMainForceSettingsDlg(plat::Window* parent);

    // The dialog's copy of the flags (tests read it).
    const std::array<std::uint8_t, kMonitorKinds>& Flags() const { return flags_; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void ToggleSelected();
    void EnableCombo();

    int radio_ = 0;
    std::array<std::uint8_t, kMonitorKinds> flags_{};
    plat::ImageList images_;
};

// The texts of the kind list, in order (flag n is "WarnCheck" n).
const char* MonitorKindText(int n);  // n 1..12
