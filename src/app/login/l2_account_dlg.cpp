#include "app/login/l2_account_dlg.h"

#include <algorithm>

#include "app/config/password_store.h"
#include "app/login/login_config.h"
#include "core/data_hooks.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

std::string UserIni() { return g_HomePath + "user.ini"; }
std::string PasswordName() { return std::string(kL2PasswordName) + g_AppTitle; }

void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

plat::DialogTemplate AccountTemplate(HyperLinkStatic* reg, HyperLinkStatic* account, ColorStatic* note) {
    using D = L2AccountDlg;
    plat::DialogTemplate t;
    t.caption = "穹岱汐金融终端设置";
    t.size = plat::Size{360, 250};
    t.AddStatic(D::kTypeLabel, "登录类型:", plat::Rect{16, 18, 86, 36});
    // Three items: no scroll bar.
    t.AddCombo(D::kTypeCombo, plat::Rect{90, 14, 344, 120}).style &= ~static_cast<DWORD>(WS_VSCROLL);
    t.AddStatic(D::kNameLabel, "登录用户:", plat::Rect{16, 52, 86, 70});
    t.AddEdit(D::kNameEdit, plat::Rect{90, 48, 260, 70}, ES_AUTOHSCROLL | WS_TABSTOP);
    t.AddStatic(D::kPassLabel, "用户密码:", plat::Rect{16, 84, 86, 102});
    t.AddEdit(D::kPassEdit, plat::Rect{90, 80, 260, 102}, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP);
    t.AddStatic(D::kRegisterLink, "了解和申请穹岱汐金融终端服务", plat::Rect{16, 116, 344, 134}).object = reg;
    t.AddStatic(D::kAccountLink, "穹岱汐帐户信息及密码修改", plat::Rect{16, 138, 344, 156}).object = account;
    t.AddStatic(D::kNote,
                "穹岱汐金融终端为收费产品，包含Level2等行情；传统行情数据为免费行情。若金融终端行情出现故障，请使用传统行情。",
                plat::Rect{16, 164, 344, 208})
        .object = note;
    t.AddDefButton(IDOK, "保存设置", plat::Rect{180, 216, 258, 240});
    t.AddButton(IDCANCEL, "取消", plat::Rect{266, 216, 344, 240});
    return t;
}

}  // namespace

void ReadL2Account(std::string& name, std::string& password, int& type) {
    name = plat::GetProfileString(UserIni(), "L2", "L2UserName", "", L2AccountDlg::kMaxTextBytes + 1);
    if (!LoadStoredPassword(PasswordName(), password)) password.clear();
    type = plat::GetProfileInt(UserIni(), "L2", "L2Type", 0);
    if (type < 0 || type >= kL2TypeCount) type = 0;
}

bool HasL2Account() { return g_HKVersionOn != 0; }

L2AccountDlg::L2AccountDlg(plat::Window* parent)
    : plat::Dialog(AccountTemplate(&registerLink_, &accountLink_, &note_), parent) {
    back_.CreateSolidBrush(kBackColour);
    OnCommandId(kTypeCombo, CBN_SELCHANGE, [this] { ShowAccountFields(SelectedType() == 1); });
}

L2AccountDlg::~L2AccountDlg() { Wipe(accountPassword); }

int L2AccountDlg::SelectedType() const {
    const int sel = GetItemSel(kTypeCombo);
    return sel >= 0 ? static_cast<int>(ItemData(kTypeCombo, sel)) : 0;
}

void L2AccountDlg::ShowAccountFields(bool show) {
    for (UINT id : {kNameEdit, kPassEdit, kNameLabel, kPassLabel}) ShowItem(id, show);
}

BOOL L2AccountDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    note_.SetTextColor(0x0000FF);
    note_.SetBkColor(kBackColour);
    const bool hk = g_HKVersion != 0;
    static const char* const kNormal[kL2TypeCount] = {"根据资金帐号自动登录", "输入穹岱汐金融终端帐号", "使用传统行情数据"};
    static const char* const kHk[kL2TypeCount] = {"根据交易帐号自动登录", "输入穹岱汐实时港股帐号", "默认显示延时行情"};
    if (auto* combo = ItemAs<plat::ComboBox>(kTypeCombo)) combo->SetItemHeight(0, 18);
    for (int i = 0; i < kL2TypeCount; ++i) AddItemString(kTypeCombo, hk ? kHk[i] : kNormal[i], i);
    SetWindowText(hk ? "实时港股设置" : "穹岱汐金融终端设置");

    ReadL2Account(accountName, accountPassword, loginType);
    if (auto* e = ItemAs<plat::Edit>(kNameEdit)) e->SetLimitText(kMaxTextBytes);
    if (auto* e = ItemAs<plat::Edit>(kPassEdit)) e->SetLimitText(kMaxTextBytes);
    SetItemText(kNameEdit, accountName);
    SetItemText(kPassEdit, accountPassword);
    ShowItem(kNote, g_ExtVersionOn == 0);
    SetItemSel(kTypeCombo, loginType);
    ShowAccountFields(loginType == 1);

    const HCURSOR hand = plat::LoadStandardCursor(IDC_HAND);
    struct Link {
        HyperLinkStatic& link;
        unsigned message;
        const std::string& url;
    };
    for (const Link& l : {Link{registerLink_, kUmLinkNotify1, g_Web_RegisterURL},
                          Link{accountLink_, kUmLinkNotify2, g_Web_UserInfoURL}}) {
        l.link.SetURL(l.url);
        l.link.SetNotify(GetSafeHwnd(), l.message);
        l.link.SetColors(0x0000FF, 0x408080);
        l.link.SetUnderline(FALSE);
        l.link.SetBkColor(kBackColour);  // drawn over the dialog's colour
        if (hand) l.link.SetLinkCursor(hand);
    }
    ShowItem(kRegisterLink, g_RestrictedTerminal == 0);
    ShowItem(kAccountLink, g_RestrictedTerminal == 0);

    if (loginType == 1) {
        FocusItem(accountName.empty() ? kNameEdit : accountPassword.empty() ? kPassEdit : static_cast<UINT>(IDOK));
        return FALSE;
    }
    return TRUE;
}

void L2AccountDlg::OnOK() {
    std::string name = GetItemText(kNameEdit);
    std::string password = GetItemText(kPassEdit);
    TrimCString(name);
    TrimCString(password);
    const int type = SelectedType();
    if (type == 1 && (name.empty() || password.empty())) {
        const bool noName = name.empty();
        Wipe(password);
        ShowMessage(GetSafeHwnd(), noName ? "请输入用户名" : "请输入密码", MB_OK | MB_ICONEXCLAMATION);
        FocusItem(noName ? kNameEdit : kPassEdit);
        return;
    }
    plat::ProfileWriteSession ini(UserIni());
    ini.WriteInt("L2", "L2Type", type);
    ini.WriteString("L2", "L2UserName", name);
    std::string why;
    if (!ini.Commit(&why)) DataLog("user.ini: the advanced account was not saved: " + why);
    if (!StorePassword(PasswordName(), password)) DataLog("the advanced account's password was not stored");
    accountName = name;
    Wipe(accountPassword);
    accountPassword = password;
    Wipe(password);
    loginType = type;
    EndDialog(IDOK);
}

plat::Brush* L2AccountDlg::OnCtlColor(plat::Dc& dc, plat::Window* ctl, UINT ctlType) {
    if (ctlType == CTLCOLOR_DLG) return &back_;
    if (ctlType != CTLCOLOR_STATIC || !ctl) return nullptr;
    const int id = ctl->GetDlgCtrlID();
    if (id == static_cast<int>(kRegisterLink) || id == static_cast<int>(kAccountLink) || id == static_cast<int>(kNote))
        return nullptr;
    dc.SetBkColor(kBackColour);
    return &back_;
}

LRESULT L2AccountDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == kUmLinkNotify1 || msg == kUmLinkNotify2) {
        const std::string& url = msg == kUmLinkNotify1 ? g_Web_RegisterURL : g_Web_UserInfoURL;
        HyperLinkStatic::OpenLink(url);
        return 0;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}
