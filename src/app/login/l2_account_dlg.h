#pragma once
// "高级设置": the account of the advanced quote service (the real-time HK quote
// account in the HK edition): how the terminal logs in to it, the account name
// and its password. The account lives in user.ini [L2] (L2Type, L2UserName) and
// the password in the password store, never in the clear.
#include <string>

#include "controls/small_controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"

inline constexpr unsigned kUmLinkNotify1 = 0x1943;  // WM_USER + 5443
inline constexpr unsigned kUmLinkNotify2 = 0x1944;  // WM_USER + 5444

// The password-store name of the account's password: this + the application title.
inline constexpr const char* kL2PasswordName = "HHtthkzN3";
// Login types: 0 by the trading account, 1 with the account below, 2 the free quotes.
inline constexpr int kL2TypeCount = 3;

// The stored account: name (19 bytes), password, type (outside 0..2: 0).
void ReadL2Account(std::string& name, std::string& password, int& type);
// The advanced host list applies (HK edition: HKVersion or OnlyHK).
bool HasL2Account();

class L2AccountDlg : public plat::Dialog {
public:
    static constexpr UINT kTypeCombo = 1920, kNameEdit = 1921, kPassEdit = 1922;
    static constexpr UINT kRegisterLink = 1923, kAccountLink = 1925, kNote = 1726;
    static constexpr UINT kTypeLabel = 1919, kNameLabel = 4830, kPassLabel = 4831;
    static constexpr COLORREF kBackColour = 0xFEFBF6;
    static constexpr unsigned kMaxTextBytes = 19;

    explicit L2AccountDlg(plat::Window* parent = nullptr);
    ~L2AccountDlg() override;

    // The fields as the dialog holds them (after OK: as saved).
    std::string accountName;
    std::string accountPassword;
    int loginType = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    plat::Brush* OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) override;
    LRESULT WindowProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void ShowAccountFields(bool show);
    int SelectedType() const;

    HyperLinkStatic registerLink_;
    HyperLinkStatic accountLink_;
    ColorStatic note_;
    plat::Brush back_;
};
