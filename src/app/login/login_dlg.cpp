#include "app/login/login_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/config/password_store.h"
#include "app/config/program_switches.h"
#include "app/login/host_file.h"
#include "app/login/l2_account_dlg.h"
#include "app/login/login_config.h"
#include "app/login/login_state.h"
#include "app/startup/risk_disclosure_dlg.h"
#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/host_connection.h"
#include "comm/host_list.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/net_areas.h"
#include "comm/request_catalogue.h"
#include "comm/request_ids.h"
#include "comm/speed_probe.h"
#include "comm/speed_test.h"
#include "comm/wire.h"
#include "controls/frame_hooks.h"
#include "core/data_hooks.h"
#include "core/formatting.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/local_cache.h"
#include "core/market_categories.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/sysdata_update.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "libs/usercomm/user_comm.h"
#include "platform/clock.h"
#include "platform/ctl_basic.h"
#include "platform/ctl_tab.h"
#include "platform/eventloop.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"

namespace {

// ---- What a program run remembers ----
bool g_RiskAskedThisRun = false;
std::vector<int> g_RandomTried;  // hosts of the main list tried in random order

LoginHooks WithDefaults(LoginHooks h) {
    if (!h.checkPassAccount)
        h.checkPassAccount = [](const std::string&, const std::string&, std::string* message) {
            if (message) *message = "通行证检验不能进行!";
            return false;
        };
    return h;
}

LoginHooks& Hooks() {
    static LoginHooks h = WithDefaults({});
    return h;
}

std::string PasswordName() { return std::string(kLoginPasswordName) + g_AppTitle; }

void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

bool SameTextNoCase(const std::string& a, const char* b) {
    const std::size_t n = std::strlen(b);
    if (a.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string Format(const char* fmt, int value) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, value);
    return buf;
}

int Percent(int part, int whole) { return whole > 0 ? static_cast<int>(static_cast<long long>(part) * 100 / whole) : 0; }

// The network areas are in use: a table with areas and a chosen area.
bool AreasInUse() { return g_pNetAreaTable && g_pNetAreaTable->GetAreaCount() > 0 && g_CurArea >= 1; }

// The primary index of a list, made valid for the current area.
std::int16_t ValidPrimaryHost(const HostList& list, int index) {
    if (list.Count() == 0) return 0;
    if (index < 0 || index >= list.Count()) index = 0;
    if (HostInCurrentArea(list.hosts[static_cast<std::size_t>(index)].areas)) return static_cast<std::int16_t>(index);
    for (int i = 0; i < list.Count(); ++i)
        if (HostInCurrentArea(list.hosts[static_cast<std::size_t>(i)].areas)) return static_cast<std::int16_t>(i);
    return 0;
}

UINT CloseClientMessage(std::string name) {
    std::replace(name.begin(), name.end(), '\\', ' ');
    std::replace(name.begin(), name.end(), '/', ' ');
    return plat::RegisterWindowMessage(name);
}

plat::DialogTemplate LoginTemplate(LeadPicture* picture, HyperLinkStatic* reg, HyperLinkStatic* speed) {
    using D = LoginDlg;
    using plat::Rect;
    plat::DialogTemplate t;
    t.caption = "用户登录";
    t.size = plat::Size{420, 388};
    t.AddStatic(D::kPicture, "", Rect{0, 0, 420, 70}).object = picture;
    t.Add(plat::kind::Tab, D::kTab, "", WS_TABSTOP, Rect{8, 76, 412, 100});
    t.AddStatic(D::kMethodLabel, "登录方式:", Rect{30, 116, 110, 134});
    // No scroll strips: the platform leaves a combo's WS_VSCROLL strip unpainted.
    constexpr DWORD kNoScroll = ~static_cast<DWORD>(WS_VSCROLL);
    (t.AddCombo(D::kMethodCombo, Rect{112, 112, 300, 200}).style |= WS_TABSTOP) &= kNoScroll;
    t.AddStatic(D::kUserLabel, "登录用户:", Rect{30, 146, 110, 164});
    t.AddEdit(D::kUserEdit, Rect{112, 142, 300, 164}, ES_AUTOHSCROLL | WS_TABSTOP);
    t.AddStatic(D::kPassLabel, "登录密码:", Rect{30, 176, 110, 194});
    t.AddEdit(D::kPassEdit, Rect{112, 172, 300, 194}, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP);
    t.AddCheck(D::kSavePass, "记住密码", Rect{310, 174, 404, 192}, WS_TABSTOP);
    t.AddStatic(D::kHostLabel, "行情主站:", Rect{30, 206, 110, 224});
    (t.AddCombo(D::kHostCombo, Rect{112, 202, 404, 360}).style |= WS_TABSTOP) &= kNoScroll;
    t.AddCheck(D::kFindFastest, "登录时查找最快的主站", Rect{112, 230, 404, 248}).hidden = true;
    t.AddStatic(D::kRegisterLink, "注册新用户", Rect{30, 236, 130, 254}).object = reg;
    t.AddStatic(D::kSpeedLink, "主站测速", Rect{140, 236, 240, 254}).object = speed;
    t.AddCheck(D::kRememberAccount, "记住帐号", Rect{250, 236, 326, 254}).hidden = true;
    t.AddCheck(D::kProtectAccount, "保护帐号", Rect{330, 236, 404, 254}).hidden = true;
    t.AddCombo(D::kCombo1896, Rect{250, 236, 404, 300}).hidden = true;
    t.AddCombo(D::kCombo1878, Rect{250, 236, 404, 300}).hidden = true;
    t.AddStatic(D::kStatus, "", Rect{10, 262, 410, 280});
    t.AddProgress(D::kProgress, Rect{10, 284, 410, 296});
    t.AddButton(D::kSettings, "通讯配置", Rect{10, 306, 90, 332});
    t.AddButton(D::kOffline, "脱机运行", Rect{150, 306, 230, 332});
    t.AddDefButton(IDOK, "登录", Rect{240, 306, 320, 332});
    t.AddButton(IDCANCEL, "取消", Rect{330, 306, 410, 332});
    t.AddStatic(D::kCompany1, "公司1", Rect{10, 342, 410, 358});
    t.AddStatic(D::kCompany2, "公司2", Rect{10, 362, 410, 380});
    return t;
}

}  // namespace

void SetLoginHooks(LoginHooks hooks) { Hooks() = WithDefaults(std::move(hooks)); }
const LoginHooks& GetLoginHooks() { return Hooks(); }

void ResetLoginRunState() {
    g_RiskAskedThisRun = false;
    g_RandomTried.clear();
}

// ---------------------------------------------------------------------------
// The picture strip

void LeadPicture::OnPaint() {
    plat::PaintInfo ps;
    plat::Dc* dc = BeginPaint(ps);
    const plat::Rect client = GetClientRect();
    plat::Bitmap off;
    if (off.Create(std::max(client.Width(), 1), std::max(client.Height(), 1))) {
        plat::Dc mem(off);
        mem.FillSolidRect(client, plat::GetSysColor(COLOR_BTNFACE));
        drawn_ = plat::Rect{};
        if (bitmap_ && bitmap_->Width() > 0) {
            mem.DrawBitmap(0, 0, *bitmap_);
            drawn_ = plat::Rect{0, 0, bitmap_->Width(), bitmap_->Height()};
        }
        dc->DrawBitmap(0, 0, off);
    }
    EndPaint(ps);
}

// ---------------------------------------------------------------------------
// Construction and initialisation

LoginDlg::LoginDlg(plat::Window* parent, bool firstLogin, int reloginMode)
    : plat::Dialog(LoginTemplate(&picture_, &registerLink_, &speedLink_), parent),
      firstLogin_(firstLogin),
      reloginMode_(reloginMode) {}

LoginDlg::~LoginDlg() {
    Wipe(password_);
}

BOOL LoginDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    // While the dialog runs the connection reports to it and prompts go over it.
    savedConnectDlg_ = g_pConnectDlg.exchange(hwnd());
    savedMainFrame_ = g_pMainFrame.exchange(hwnd());
    closeClientFolder_ = CloseClientMessage(g_AppPath + "_CLOSECLIENT");
    closeClientPlain_ = CloseClientMessage("_CLOSECLIENT");

    // 1: on the right half of a two-screen desktop.
    if (firstLogin_ && GetChromeSettings().whichScreen == 2) {
        const plat::Rect w = GetWindowRect();
        const int screen = plat::GetSystemMetrics(SM_CXSCREEN);
        SetWindowPos(nullptr, screen + (screen - w.Width()) / 2, w.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    // 2: configuration, the basic-data table.
    LoadLoginConfig();
    const std::string baseTable = plat::JoinPath(g_HomePath, "hq_cache/base.dbf");
    if (plat::ResolveExisting(baseTable).empty()) {
        const std::string shipped = plat::ResolveExisting(plat::JoinPath(g_AppPath, "base.dbf"));
        if (!shipped.empty()) {
            plat::CreateFolders(plat::FolderOf(baseTable));
            plat::CopyFile(shipped, baseTable, false);
        }
    }

    // 4: the tabs.
    tabsShown_ = firstLogin_ && !g_HKVersionOn && GetChromeSettings().whichScreen < 2;
    if (auto* tab = ItemAs<plat::TabControl>(kTab)) {
        tab->InsertItem(0, "收费高级行情登录 ");
        tab->InsertItem(1, "免费精选行情登录 ");
        tab->SetCurSel(g_LoginTab == 0 ? 0 : 1);
    }
    ShowItem(kTab, tabsShown_);

    // 5: the debug mode.
    if (g_DebugMode) {
        if (ShowMessage(hwnd(), "您是否是调试版方式进入客户端?\r\n调试版用于调试新功能和校对数据等",
                        MB_YESNO | MB_ICONQUESTION) == IDYES)
            g_ProductTitle = "穹岱汐[调试模式]";
        else
            g_DebugMode = 0;
    }

    // 6: links and texts.
    const HCURSOR hand = plat::LoadStandardCursor(IDC_HAND);
    registerLink_.SetNotify(hwnd(), kUmLinkNotify1);
    speedLink_.SetNotify(hwnd(), kUmLinkNotify2);
    for (HyperLinkStatic* link : {&registerLink_, &speedLink_}) {
        link->SetColors(0x0000FF, 0x408080);
        link->SetUnderline(FALSE);
        link->SetBkColor(plat::GetSysColor(COLOR_BTNFACE));  // drawn over the dialog
        if (hand) link->SetLinkCursor(hand);
    }
    SetItemText(kCompany1, "");
    SetItemText(kCompany2, "穹岱汐软件 版权所有");
    SetItemText(kRegisterLink, "注册与购买");
    ShowItem(kRegisterLink, true);

    // 7: the picture.
    const std::string lead = plat::ResolveExisting(plat::JoinPath(g_AppPath, "lead.bmp"));
    if (!lead.empty() && lead_.LoadFile(lead)) picture_.SetPicture(&lead_);

    // 8, 9: hosts.
    HostList& main = g_HostLists.Kind(0);
    if (firstLogin_ && g_EveryFirstHost) {
        main.preferred = 0;
        g_HostLists.Kind(2).preferred = 0;
    }
    CheckItem(kFindFastest, g_FindFastestHost ? BST_CHECKED : BST_UNCHECKED);
    EnableItem(kHostCombo, g_FindFastestHost == 0);
    EnableItem(kOffline, firstLogin_);

    // 10: the account.
    if (g_Level2Mode && !firstLogin_) password_ = g_UserPass;
    userName_ = g_UserAccount;
    rememberPassword_ = g_SavePass != 0;
    if (rememberPassword_) {
        std::string stored;
        if (LoadStoredPassword(PasswordName(), stored)) password_ = stored;
        Wipe(stored);
    }
    if (auto* e = ItemAs<plat::Edit>(kUserEdit)) e->SetLimitText(49);
    if (auto* e = ItemAs<plat::Edit>(kPassEdit)) e->SetLimitText(19);

    // 11: combos.
    for (UINT id : {kHostCombo, kMethodCombo, kCombo1878, kCombo1896})
        if (auto* c = ItemAs<plat::ComboBox>(id)) c->SetItemHeight(0, 18);
    if (AreasInUse()) {
        for (int kind : {1, 2, 0, 5}) {
            HostList& l = g_HostLists.Kind(kind);
            l.preferred = ValidPrimaryHost(l, l.preferred);
        }
    }
    FillHostCombo();
    ShowItem(kCombo1878, false);
    if (g_GuestLogin) AddItemString(kMethodCombo, g_GuestLogin_Str, 0);
    if (g_RegisterLogin) AddItemString(kMethodCombo, g_RegisterLogin_Str, 1);
    int methodItem = 0;
    for (int i = 0; i < ItemCount(kMethodCombo); ++i)
        if (ItemData(kMethodCombo, i) == g_LoginMethod) methodItem = i;
    SetItemSel(kMethodCombo, methodItem);

    // 12: caption and status.
    SetWindowText(g_ShowVersoin ? g_ProductTitle + "V" + g_VersionText : g_ProductTitle);
    if (g_LogoAdvert.empty())
        SetStatusText("欢迎使用" + g_ProductTitle + "V" + g_VersionText);
    else if (g_LogoAdvert[0] == '@')
        SetStatusText("");
    else
        SetStatusText(g_LogoAdvert);

    // 13: what a re-login and the configuration allow.
    if (!firstLogin_) {
        EnableItem(kMethodCombo, false);
        EnableItem(kCombo1878, false);
    }
    if (!g_HasUserHost) ShowItem(kRegisterLink, false);
    UpdateAccountFields();

    // 14.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    SetItemText(kUserEdit, userName_);
    SetItemText(kPassEdit, password_);
    CheckItem(kSavePass, rememberPassword_ ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void LoginDlg::UpdateAccountFields() {
    const bool allowed = firstLogin_ && g_EnableUserName != 0;
    const bool method1 = SelectedMethod() == 1;
    const bool on = allowed && method1 && g_LoginTab == 0;
    EnableItem(kUserEdit, on);
    EnableItem(kPassEdit, on);
    EnableItem(kSavePass, on);
    ShowItem(kSavePass, allowed && method1);
}

int LoginDlg::SelectedMethod() const {
    const int sel = GetItemSel(kMethodCombo);
    return sel >= 0 ? static_cast<int>(ItemData(kMethodCombo, sel)) : g_LoginMethod;
}

void LoginDlg::FillHostCombo() {
    ClearItems(kHostCombo);
    const HostList& main = g_HostLists.Kind(0);
    int selected = -1;
    for (int i = 0; i < main.Count(); ++i) {
        const HostEntry& h = main.hosts[static_cast<std::size_t>(i)];
        if (!HostInCurrentArea(h.areas)) continue;
        const int item = AddItemString(kHostCombo, h.name, i);
        if (i == main.preferred) selected = item;
    }
    if (selected < 0 && ItemCount(kHostCombo) > 0) selected = 0;
    if (selected >= 0) SetItemSel(kHostCombo, selected);
}

void LoginDlg::SelectHostInCombo(int index) {
    for (int i = 0; i < ItemCount(kHostCombo); ++i)
        if (ItemData(kHostCombo, i) == index) SetItemSel(kHostCombo, i);
}

void LoginDlg::SetStatusText(const std::string& text) { SetItemText(kStatus, text); }

void LoginDlg::EnableLoginControls(bool on) {
    EnableItem(IDOK, on);
    if (firstLogin_) EnableItem(kOffline, on);
    EnableItem(kSpeedLink, on);
    EnableItem(kFindFastest, on);
}

void LoginDlg::SetProgressRange(int upper) {
    if (auto* p = ItemAs<plat::Progress>(kProgress)) {
        p->SetRange(0, std::max(upper, 0));
        p->SetPos(0);
    }
}

void LoginDlg::SetProgressPos(int pos) {
    if (auto* p = ItemAs<plat::Progress>(kProgress)) p->SetPos(pos);
}

// ---------------------------------------------------------------------------
// Messages

void LoginDlg::OnShowWindow(BOOL show, UINT status) {
    plat::Dialog::OnShowWindow(show, status);
    if (!firstShow_ || !show) return;
    firstShow_ = false;
    const bool frameMissing = !g_MainFrameReady.load();
    if (g_AutoLogin || autoConnect || g_AutoLoginOnce || (g_InitAutoConnectHQ && frameMissing))
        plat::PostMessage(hwnd(), WM_COMMAND, IDOK, 0);
    g_AutoLoginOnce = 0;
}

bool LoginDlg::PreTranslateMessage(plat::Msg& msg) {
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
        ShowHelp();
        return true;
    }
    return plat::Dialog::PreTranslateMessage(msg);
}

LRESULT LoginDlg::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case UM_LOGIN_START: LoginStart(); return 0;
    case UM_LOGIN_CONNECT: ConnectFlow(); return 0;
    case UM_HOST_SOCKET_EVENT:
        if (lp == 0) OnSocketEvent(static_cast<int>(wp));
        return 0;
    case UM_REPLY_ARRIVED:
        if (wp == 0) OnReply();
        return 0;
    case UM_SESSION_LOGIN_FAILED:
        // The link broke during the login; the connection layer tells the user, then
        // UM_SESSION_LOGIN_STATE asks for the next host.
        if (phase_ != Phase::kIdle) {
            SetStatusText(kTextLoginFailed);
            Drop();
            linkLost_ = true;
        }
        return 0;
    case UM_SESSION_LOGIN_STATE:
        if (linkLost_) {
            linkLost_ = false;
            if (!TryNextHost()) BackToIdle();
        }
        return 0;
    case kUmLinkNotify1: OpenRegistration(); return 0;
    case kUmLinkNotify2: OnSpeedTest(); return 0;
    case WM_DESTROY:
        plat::KillTimer(hwnd(), kConnectTimer);
        plat::KillTimer(hwnd(), kReplyTimer);
        if (g_pConnectDlg.load() == hwnd()) g_pConnectDlg = savedConnectDlg_;
        if (g_pMainFrame.load() == hwnd()) g_pMainFrame = savedMainFrame_;
        g_LoginRunning = 0;
        g_LoginPending = 0;
        break;
    default:
        if (msg != 0 && (msg == closeClientFolder_ || msg == closeClientPlain_)) {
            plat::PostQuitMessage(0);
            Cancel();
            return 0;
        }
        break;
    }
    return plat::Dialog::WindowProc(msg, wp, lp);
}

BOOL LoginDlg::OnCommand(WPARAM wp, LPARAM lp) {
    const UINT id = LOWORD(wp), code = HIWORD(wp);
    if (code == CBN_SELCHANGE) {
        if (id == kHostCombo) { OnHostChange(); return TRUE; }
        if (id == kMethodCombo) { OnMethodChange(); return TRUE; }
        if (id == kCombo1878 || id == kCombo1896) return TRUE;
    }
    if (code == BN_CLICKED) {
        if (id == kFindFastest) { OnFindFastest(); return TRUE; }
        if (id == kSettings) { OnCommSettings(); return TRUE; }
        if (id == kOffline) { OnOffline(); return TRUE; }
    }
    if (id == kCmdAccountSettings) { OnAccountSettings(); return TRUE; }
    // The trading module's entries 3 and 4: no trading module in this program.
    if (id == kCmdTrade3 || id == kCmdTrade4) return TRUE;
    return plat::Dialog::OnCommand(wp, lp);
}

BOOL LoginDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) {
    auto* hdr = reinterpret_cast<plat::NmHdr*>(lp);
    if (hdr && hdr->idFrom == kTab && hdr->code == TCN_SELCHANGE) {
        OnTabChange();
        if (result) *result = 0;
        return TRUE;
    }
    return plat::Dialog::OnNotify(wp, lp, result);
}

void LoginDlg::OnOK() {
    // The login button is disabled while an attempt runs; Enter does nothing then.
    if (phase_ != Phase::kIdle || !IsItemEnabled(IDOK)) return;
    sameHostRetries_ = 0;
    cycleStart_ = -1;
    plat::SendMessage(hwnd(), UM_LOGIN_START, 0, 0);
}

void LoginDlg::OnCancel() { Cancel(); }

void LoginDlg::OnTimer(UINT_PTR id) {
    if (id == kConnectTimer) {
        OnConnectTimeout();
        return;
    }
    if (id == kReplyTimer) {
        OnReplyTimeout();
        return;
    }
    plat::Dialog::OnTimer(id);
}

// ---------------------------------------------------------------------------
// An attempt

void LoginDlg::ReadFields() {
    userName_ = GetItemText(kUserEdit);
    Wipe(password_);
    password_ = GetItemText(kPassEdit);
    rememberPassword_ = IsChecked(kSavePass) == BST_CHECKED;
    TrimCString(userName_);
    TrimCString(password_);
}

void LoginDlg::LoginStart() {
    EnableLoginControls(false);
    ReadFields();
    g_SavePass = rememberPassword_ ? 1 : 0;
    plat::SendMessage(hwnd(), UM_LOGIN_CONNECT, 0, 0);
    // Not remembered: a password kept from before goes too.
    if (!StorePassword(PasswordName(), rememberPassword_ ? password_ : std::string()))
        DataLog("the login password was not stored");
}

void LoginDlg::ResetAccountModule() {
    if (g_Level2Mode && g_pUserComm) g_pUserComm->Reset();
}

void LoginDlg::ResetDownloadState() {
    for (int m = 0; m < 2; ++m) {
        counts_[m] = received_[m] = 0;
        rows_[m].clear();
        records_[m].clear();
    }
    std::fill(std::begin(stamps_), std::end(stamps_), 0u);
    capabilityByte_ = false;
    sysData_.reset();
    batches_.reset();
    ForgetWrittenTables();  // a new attempt fetches the tables again
    SetProgressRange(0);
}

void LoginDlg::BackToIdle() {
    phase_ = Phase::kIdle;
    EnableLoginControls(true);
    FocusItem(IDOK);
}

void LoginDlg::ConnectFlow() {
    // 1: the risk disclosure, once per run.
    if (firstLogin_ && !g_RiskAskedThisRun &&
        (g_RiskDisclosureMode == 0 || (g_RiskDisclosureMode == 2 && g_VynUseCount == 1)) &&
        HasRiskDisclosureText()) {
        g_RiskAskedThisRun = true;
        RiskDisclosureDlg risk(this);
        if (risk.DoModal() != IDOK) {
            EnableLoginControls(true);
            return;
        }
    }
    // 2: the Level-2 mode follows the tab.
    SetStatusText("正在连接服务器...");
    SetLevel2Mode(g_LoginTab == 0);
    if (g_Level2Mode)
        for (int i = 0; i < ItemCount(kMethodCombo); ++i)
            if (ItemData(kMethodCombo, i) == 1) SetItemSel(kMethodCombo, i);

    // 3: the fastest host, on the first attempt only.
    HostList& main = g_HostLists.Kind(0);
    if (g_FindFastestHost && firstAttempt_ && sameHostRetries_ == 0 && !(!firstLogin_ && reloginMode_ != 0)) {
        SetStatusText("正在查找最快的主站...");
        firstAttempt_ = false;
        const int best = SpeedTestHosts(0);
        if (best < 0 || best >= main.Count()) {
            SetStatusText("查找最快主站失败,请重试,或检查通讯设置!");
            EnableLoginControls(true);
            return;
        }
        main.preferred = static_cast<std::int16_t>(best);
        SelectHostInCombo(best);
    }

    // 4, 5.
    ResetDownloadState();
    if (g_pUserComm) {
        g_pUserComm->Reset();
        g_pUserComm->SetConnection(&g_ProxySettings, sizeof g_ProxySettings, &g_UserHostList, sizeof g_UserHostList,
                                   -1);
    }

    // 6: the user.
    if (g_Level2Mode || !firstLogin_) {
        while (!VerifyUser()) {
            if (g_pUserComm) g_pUserComm->Reset();
            EnableLoginControls(true);
            FocusItem(IDOK);
            if (!(g_LoginMethod == 1 && g_GuestLogin)) return;
            char ask[256];
            std::snprintf(ask, sizeof ask, "%s方式检验失败,\n您是否想以%s方式进入系统?", g_RegisterLogin_Str.c_str(),
                          g_GuestLogin_Str.c_str());
            if (ShowMessage(hwnd(), ask, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) return;
            SetItemSel(kMethodCombo, 0);
            g_LoginMethod = static_cast<int>(ItemData(kMethodCombo, 0));
            UpdateAccountFields();
            EnableLoginControls(false);
        }
    } else {
        // The free login: the fields go as they are.
        g_UserAccount = g_LoginMethod == 0 ? std::string("GUEST") : userName_;
        Wipe(g_UserPass);
        g_UserPass = g_LoginMethod == 0 ? std::string() : password_;
    }
    if (!g_Level2Mode && g_pUserComm) g_pUserComm->Reset();

    // 7: the host.
    const HostEntry* host = main.At(main.preferred);
    if (!host) host = main.At(0);
    if (!host || !g_pMainHostConn) {
        SetStatusText(kTextCannotConnect);
        BackToIdle();
        return;
    }
    hostName_ = host->name;
    attempts_.push_back(main.At(main.preferred) ? main.preferred : 0);

    // 8, 9: connect.
    if (RelayConditionHolds())
        SetStatusText("通过绿色通道连接到主站,请稍等...");
    else if (g_ProxySettings.hasProxy)
        SetStatusText("通过代理连接到主站,请稍等...");
    else
        SetStatusText("正在连接到主站,请稍等...");
    // A link left from before is not this attempt's: connect afresh.
    if (g_pMainHostConn->IsConnected()) g_pMainHostConn->Disconnect();
    g_pMainHostConn->SetHost(host->address.c_str(), host->port);
    g_MainHostState = 0;  // the notices come here, not to the frame
    phase_ = Phase::kConnecting;
    plat::SetTimer(hwnd(), kConnectTimer, static_cast<UINT>(std::max(1, g_LogoTimeOut)) * 1000u);
    if (g_pMainHostConn->Connect()) return;

    // 10: the connect could not start.
    nextHostBusy_ = false;  // this may run inside TryNextHost
    plat::KillTimer(hwnd(), kConnectTimer);
    ConnectFailed(kTextCannotConnect, IsPreOpenTime() != 0);
}

void LoginDlg::ConnectFailed(const std::string& text, bool preOpen) {
    ResetAccountModule();
    phase_ = Phase::kIdle;
    if (g_pMainHostConn) g_pMainHostConn->Disconnect();
    if (preOpen) {
        SetStatusText(kTextPreOpen);
        BackToIdle();
        return;
    }
    SetStatusText(text);
    if (!TryNextHost()) BackToIdle();
}

bool LoginDlg::VerifyUser() {
    std::string user = userName_, pass = password_;
    if (g_LoginMethod == 0) {
        user = "GUEST";
        pass.clear();
    }
    g_UserAccount = user;
    Wipe(g_UserPass);
    g_UserPass = pass;
    Wipe(pass);
    if (g_LoginMethod == 0) return true;
    if (g_LoginMethod != 1) return false;
    if (!g_CheckUserURL.empty()) {
        if (user.empty()) {
            SetStatusText("请输入通行证用户!");
            ShowMessage(hwnd(), "请输入通行证用户!", MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        std::string message;
        if (GetLoginHooks().checkPassAccount(g_CheckUserURL, user, &message)) return true;
        SetStatusText(message);
        ShowMessage(hwnd(), message.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!g_HasUserHost || (!g_Level2Mode && SameTextNoCase(user, "GUEST"))) return true;
    if (user.empty()) {
        SetStatusText("请输入用户名!");
        ShowMessage(hwnd(), "请输入用户名!", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!g_pUserComm) {
        SetStatusText("用户验证模块不可用!");
        return false;
    }
    SetStatusText("开始进行用户验证...");
    g_pUserComm->SetProduct(g_AccountProductName, 0, 0);
    std::string message;
    std::vector<std::uint8_t> data;
    int result = 0;
    g_pUserComm->CheckUser(user, g_UserPass, g_VersionText, &message, &data, &result, 0, 0);
    if (result == 1) return true;
    SetStatusText(g_pUserComm->ErrorText());
    return false;
}

void LoginDlg::OnSocketEvent(int code) {
    if (phase_ != Phase::kConnecting) return;  // a late notice of an attempt already given up
    plat::KillTimer(hwnd(), kConnectTimer);
    if (!CompleteHostConnect(0, code)) {
        const std::string why = g_pMainHostConn ? g_pMainHostConn->GetStatusText() : std::string();
        ConnectFailed(why.empty() ? std::string(kTextCannotConnect) : why, IsPreOpenTime() != 0);
        return;
    }
    if (!g_pMainHostConn->StartThreads()) {
        ConnectFailed(kTextCannotConnect, false);
        return;
    }
    const plat::SystemTime now = plat::Now();
    g_MainConnectTime.date = now.wYear * 10000 + now.wMonth * 100 + now.wDay;
    g_MainConnectTime.time = now.wHour * 10000 + now.wMinute * 100 + now.wSecond;
    phase_ = Phase::kLoggingIn;
    g_LoginPending = 1;
    g_LoginRunning = 1;
    const std::string user = plat::Utf8ToGbk(g_UserAccount);
    std::string pass = plat::Utf8ToGbk(g_UserPass);
    RequestBuffer* rb = g_pRequestBuffer;
    Send(kTagUserCheck, [rb, &user, &pass] { return rb->ReqUserCheck(user.c_str(), pass.c_str()); });
    Wipe(pass);
}

void LoginDlg::OnConnectTimeout() {
    plat::KillTimer(hwnd(), kConnectTimer);
    if (phase_ != Phase::kConnecting) return;
    ConnectFailed(kTextLoginTimeout, false);
}

void LoginDlg::OnReplyTimeout() {
    plat::KillTimer(hwnd(), kReplyTimer);
    replyTimerRunning_ = false;
    if (phase_ != Phase::kLoggingIn) return;
    g_LoginRunning = 0;
    g_LoginPending = 0;
    sysData_.reset();
    ConnectFailed(kTextLoginTimeout, false);
}

void LoginDlg::EndAttempt() {
    plat::KillTimer(hwnd(), kConnectTimer);
    plat::KillTimer(hwnd(), kReplyTimer);
    replyTimerRunning_ = false;
    ResetAccountModule();
    sysData_.reset();
    phase_ = Phase::kIdle;
    g_LoginRunning = 0;
    g_LoginPending = 0;
    if (g_pMainHostConn) g_pMainHostConn->Disconnect();
}

void LoginDlg::Drop() {
    EndAttempt();
    EnableLoginControls(true);
}

bool LoginDlg::TryNextHost() {
    if (nextHostBusy_) return false;
    nextHostBusy_ = true;
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{nextHostBusy_};

    if (sameHostRetries_ < g_ReConnectNum) {
        ++sameHostRetries_;
        plat::SendMessage(hwnd(), UM_LOGIN_START, 0, 0);
        return true;
    }
    HostList& main = g_HostLists.Kind(0);
    const int count = main.Count();
    if (count < 2) return false;
    const int primary = std::clamp<int>(main.preferred, 0, count - 1);
    int next = -1;
    if (g_RandSwitch && !AreasInUse()) {
        if (std::find(g_RandomTried.begin(), g_RandomTried.end(), primary) == g_RandomTried.end())
            g_RandomTried.push_back(primary);
        if (static_cast<int>(g_RandomTried.size()) >= count) return false;
        static bool seeded = false;
        if (!seeded) {
            std::srand(static_cast<unsigned>(plat::GetTickCount()));
            seeded = true;
        }
        do {
            next = std::rand() % count;
        } while (std::find(g_RandomTried.begin(), g_RandomTried.end(), next) != g_RandomTried.end());
        g_RandomTried.push_back(next);
    } else {
        // Round the list once from where the search began, within the current area.
        if (cycleStart_ < 0) cycleStart_ = primary;
        next = primary;
        for (;;) {
            next = (next + 1) % count;
            if (next == cycleStart_) return false;
            if (HostInCurrentArea(main.hosts[static_cast<std::size_t>(next)].areas)) break;
        }
    }
    if (g_HintSwitch && !g_FindFastestHost) {
        const std::string ask = kTextAskOtherHost + main.hosts[static_cast<std::size_t>(next)].name;
        if (ShowMessage(hwnd(), ask.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
    }
    SelectHostInCombo(next);
    main.preferred = static_cast<std::int16_t>(next);
    sameHostRetries_ = 0;
    plat::SendMessage(hwnd(), UM_LOGIN_START, 0, 0);
    return true;
}

// ---------------------------------------------------------------------------
// The conversation

void LoginDlg::Tag(std::uint16_t tag) {
    g_RequestSeqId = NextRequestId(&requestCounter_, kSeqKind);
    g_RequestTag = tag;
    lastSeq_ = g_RequestSeqId;
    // Every reply is awaited: a host that stops answering is left after the time-out.
    plat::SetTimer(hwnd(), kReplyTimer, static_cast<UINT>(std::max(1, g_LogoTimeOut)) * 1000u);
    replyTimerRunning_ = true;
}

bool LoginDlg::Send(std::uint16_t tag, const std::function<int()>& send) {
    Tag(tag);
    if (!g_pRequestBuffer || send() != 1) {
        SetStatusText(kTextLoginFailed);
        Drop();
        return false;
    }
    return true;
}

CodeTableStamp LoginDlg::HostStamp(int market) const {
    CodeTableStamp s;
    if (g_pMainHostConn) {
        s.hostAddress = g_pMainHostConn->GetHostAddress();
        s.hostPort = static_cast<std::uint16_t>(g_pMainHostConn->GetPort());
    }
    s.date = market == 0 ? stamps_[0] : stamps_[1];
    s.stamp = market == 0 ? stamps_[2] : stamps_[3];
    return s;
}

void LoginDlg::OnReply() {
    if (phase_ != Phase::kLoggingIn) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(0));
    if (h.seqId != lastSeq_) return;  // not the answer awaited
    plat::KillTimer(hwnd(), kReplyTimer);
    replyTimerRunning_ = false;
    switch (h.tag) {
    case kTagUserCheck: OnUserCheck(); return;
    case kTagLoginData: OnLoginData(); return;
    case kTagProduct: OnProduct(); return;
    case kTagSysFileInfo:
    case kTagSysFilePiece:
        if (sysData_) After(sysData_->OnReply(h.tag));
        return;
    case kTagMessageConfig: {
        DecodeRemoteMsgConfig();
        RequestBuffer* rb = g_pRequestBuffer;
        Send(kTagUrgentNotice, [rb] { return rb->ReqNotices(); });
        return;
    }
    case kTagUrgentNotice: {
        DecodeUrgentNotice();
        SetStatusText("提取通告...");
        RequestBuffer* rb = g_pRequestBuffer;
        Send(kTagHostNote, [rb] { return rb->ReqNoticeConfig(); });
        return;
    }
    case kTagHostNote:
        DecodeNoticeConfig();
        OnCodeTableCheck();
        return;
    case kTagCountSz: OnCount(0); return;
    case kTagCountSh: OnCount(1); return;
    case kTagRowsSz: OnRows(0); return;
    case kTagRowsSh: OnRows(1); return;
    case kTagBaseBlocks:
        if (!batches_) return;
        batches_->OnBaseReply();
        SetProgressPos(batches_->baseDone());
        if (!batches_->SendNextBase()) SaveFinance();
        return;
    case kTagGbbq:
        if (!batches_) return;
        if (!batches_->OnGbbqReply()) {
            Drop();  // the status says "权息资料库不能存盘!"
            return;
        }
        SetProgressPos(batches_->gbbqDone());
        if (!batches_->SendNextGbbq()) FinishSplits();
        return;
    default: return;
    }
}

void LoginDlg::OnUserCheck() {
    std::uint8_t status = 1, flag = 0;
    char message[49] = {};
    DecodeUserCheck(&status, message, &flag);
    if (status != 0) {
        Drop();
        const std::string text = plat::GbkToUtf8(message);
        SetStatusText(text.empty() ? std::string(kTextLoginFailed) : text);
        return;
    }
    SetStatusText("初始化数据...");
    const std::uint8_t level = g_Level2Mode && g_pUserComm ? g_pUserComm->Level2Byte() : 1;
    RequestBuffer* rb = g_pRequestBuffer;
    if (Send(kTagLoginData, [rb, level] { return rb->ReqLoginInfo(level); })) g_LoginPending = 0;
}

void LoginDlg::OnLoginData() {
    std::uint8_t refusal = 0;
    if (!DecodeLoginReply(stamps_, &refusal)) {
        SetStatusText(kTextLoginFailed);
        Drop();
        return;
    }
    if (refusal != 0) {
        SetStatusText(kTextLoginFailed);
        ShowMessage(hwnd(), kTextHostRefused, MB_OK | MB_ICONINFORMATION);
        Drop();
        return;
    }
    // The first of the login data's flag bytes asks for the institutions' data package.
    capabilityByte_ = BodyU8(MainReply(), 58) != 0;
    SetStatusText("提取通行证信息...");
    const float version = static_cast<float>(std::atof(g_VersionText.c_str()));
    const std::string id = plat::Utf8ToGbk(g_QSID);
    RequestBuffer* rb = g_pRequestBuffer;
    Send(kTagProduct, [rb, &id, version] { return rb->ReqVersionCheck(id.c_str(), version, g_WhichAutoUpInfo); });
}

void LoginDlg::OnProduct() {
    char message[256] = {};
    const bool noUpgrade = g_NoAutoup || (g_Level2Mode && !g_L2AutoUpgrade);
    if (!DecodeVersionCheck(message, sizeof message, noUpgrade)) {
        std::string text = plat::GbkToUtf8(message);
        if (text.empty()) text = kTextLoginFailed;
        SetStatusText(text);
        ShowMessage(hwnd(), text.c_str(), MB_OK | MB_ICONSTOP);
        Drop();
        return;
    }
    SysDataOptions options;
    options.interfaceSwitch = g_InterfaceSwitch != 0;
    options.hasXmlFunc = g_HasXMLFunc != 0;
    options.capabilityByte = capabilityByte_;
    SysDataNames names;
    names.otherFileName = g_OtherFileName;
    names.cacheFileName = g_CacheFileName;
    names.cacheFileName2 = g_CacheFileName2;
    sysData_ = std::make_unique<SysDataUpdater>(
        names, options, [this](std::uint16_t tag) { Tag(tag); }, [this](const std::string& s) { SetStatusText(s); });
    StartSysStep(0);
}

void LoginDlg::StartSysStep(int step) {
    if (!sysData_) return;
    After(sysData_->StartStep(step));
}

void LoginDlg::After(SysDataNext next) {
    if (phase_ != Phase::kLoggingIn) return;
    if (next == SysDataNext::kMessageConfig) {
        SetStatusText("提取远程消息配置...");
        RequestBuffer* rb = g_pRequestBuffer;
        Send(kTagMessageConfig, [rb] { return rb->ReqRemoteMsgConfig(); });
    } else if (next == SysDataNext::kFinanceBatches) {
        StartFinance();
    }
}

void LoginDlg::OnCodeTableCheck() {
    if (CheckCodeTableCache(0, HostStamp(0)) || CheckCodeTableCache(1, HostStamp(1))) {
        RequestBuffer* rb = g_pRequestBuffer;
        const auto date = static_cast<std::uint32_t>(g_TodayDate);
        Send(kTagCountSz, [rb, date] { return rb->ReqMarketCount(0, date); });
        return;
    }
    if (g_OnlyHK) {
        StartSysStep(1);
        return;
    }
    Finish();
}

void LoginDlg::OnCount(int market) {
    const int n = DecodeMarketCount();
    if (n < kMinInstruments) {
        ShowMessage(hwnd(), market == 0 ? "深圳INF数据有问题!" : "上海初始化数据有问题!", MB_OK | MB_ICONSTOP);
        if (g_pMainHostConn) g_pMainHostConn->Disconnect();
        Cancel();
        return;
    }
    counts_[market] = n;
    received_[market] = 0;
    rows_[market].assign(static_cast<std::size_t>(n), CodeTableRow{});
    records_[market].assign(static_cast<std::size_t>(n), InstrumentRecord{});
    SetProgressRange(n);
    SetStatusText(market == 0 ? "传输深圳初始化数据" : "传输上海初始化数据");
    RequestBuffer* rb = g_pRequestBuffer;
    Send(market == 0 ? kTagRowsSz : kTagRowsSh, [rb, market] { return rb->ReqCodeTablePage(market, 0); });
}

void LoginDlg::OnRows(int market) {
    const int count = counts_[market];
    const int room = count - received_[market];
    if (room <= 0 || rows_[market].size() != static_cast<std::size_t>(count)) return;
    // A page never brings more rows than are still to come, and never none before the end.
    const int announced = BodyU16(MainReply(), 0);
    const int n = DecodeCodeTablePage(rows_[market].data() + received_[market], room);
    if (announced > room || n <= 0) {
        DataLog(market == 0 ? "深圳代码表的数据页不符: 连接断开" : "上海代码表的数据页不符: 连接断开");
        SetStatusText(kTextLoginFailed);
        Drop();
        return;
    }
    received_[market] += n;
    SetProgressPos(received_[market]);
    SetStatusText(Format(market == 0 ? "传输深圳初始化数据%3d%%" : "传输上海初始化数据%3d%%",
                         Percent(received_[market], count)));
    RequestBuffer* rb = g_pRequestBuffer;
    if (received_[market] < count) {
        const int first = received_[market];
        Send(market == 0 ? kTagRowsSz : kTagRowsSh, [rb, market, first] { return rb->ReqCodeTablePage(market, first); });
        return;
    }
    if (market == 0) {
        SetStatusText("传输上海初始化数据");
        const auto date = static_cast<std::uint32_t>(g_TodayDate);
        Send(kTagCountSh, [rb, date] { return rb->ReqMarketCount(1, date); });
        return;
    }
    BuildCodeTables();
}

void LoginDlg::BuildCodeTables() {
    for (int m = 0; m < 2; ++m) {
        ConvertCodeTableRows(m, rows_[m].data(), counts_[m], records_[m].data());
        if (!SaveCodeTable(m, HostStamp(m), records_[m].data(), counts_[m], hwnd(), false)) {
            ShowMessage(hwnd(), kTextTablesNotSaved, MB_OK | MB_ICONINFORMATION);
            if (g_pMainHostConn) g_pMainHostConn->Disconnect();
            Cancel();
            return;
        }
        codeTablesWritten_ = true;
    }
    ApplyChangeMaps(static_cast<std::int16_t>(counts_[0]), static_cast<std::int16_t>(counts_[1]), records_[0].data(),
                    records_[1].data());
    if (g_DebugMode) {
        Finish();
        return;
    }
    StartSysStep(1);
}

void LoginDlg::StartFinance() {
    auto tag = [this](std::uint16_t t) { Tag(t); };
    auto status = [this](const std::string& s) { SetStatusText(s); };
    batches_ = std::make_unique<ChangeBatches>(counts_[0], counts_[1], records_[0].data(), records_[1].data(), tag,
                                               status);
    SetProgressRange(batches_->baseTotal());
    if (!batches_->SendNextBase()) SaveFinance();
}

void LoginDlg::SaveFinance() {
    SetStatusText("正在将更新结果存盘...");
    if (UpdateBaseTable(counts_[0], counts_[1], records_[0].data(), records_[1].data()))
        WriteChangeMap(1, counts_[0], counts_[1], records_[0].data(), records_[1].data());
    SetProgressRange(batches_->gbbqTotal());
    if (!batches_->SendNextGbbq()) FinishSplits();
}

void LoginDlg::FinishSplits() {
    WriteChangeMap(0, counts_[0], counts_[1], records_[0].data(), records_[1].data());
    Finish();
}

void LoginDlg::Finish() {
    plat::KillTimer(hwnd(), kConnectTimer);
    plat::KillTimer(hwnd(), kReplyTimer);
    replyTimerRunning_ = false;
    phase_ = Phase::kIdle;
    g_LoginRunning = 0;
    g_LoginPending = 0;  // the link stays: the program goes on online
    SaveLoginConfig();
    if (firstLogin_) {
        if (g_LoginMethod == 1 && !SameTextNoCase(g_UserAccount, "GUEST"))
            g_GuestSession = 0;
        else
            g_UserAccount = "GUEST";
    }
    g_OfflineMode = 0;
    g_MainHostLoggedIn = 1;
    GetChromeSettings().chosenHostName = hostName_;
    EndDialog(IDOK);
}

void LoginDlg::ForgetWrittenTables() {
    if (!codeTablesWritten_) return;
    ResetCodeTableHeader(0);
    ResetCodeTableHeader(1);
    codeTablesWritten_ = false;
}

void LoginDlg::Cancel() {
    ForgetWrittenTables();
    EndAttempt();
    SaveLoginConfig();
    EndDialog(IDCANCEL);
}

// ---------------------------------------------------------------------------
// The other controls

void LoginDlg::OnTabChange() {
    const int sel = GetItemSel(kTab);
    g_LoginTab = sel == 0 ? 0 : 1;
    UpdateAccountFields();
    const bool advanced = g_LoginTab == 0;
    LoadHostLists(&g_HostLists.Kind(0), nullptr, nullptr, nullptr, &g_HostLists.Kind(2), nullptr, true,
                  HostListFile(), advanced);
    g_HostLists.mainIsAdvanced = advanced;
    FillHostCombo();
}

void LoginDlg::OnMethodChange() {
    g_LoginMethod = SelectedMethod();
    UpdateAccountFields();
}

void LoginDlg::OnHostChange() {
    const int sel = GetItemSel(kHostCombo);
    if (sel >= 0) g_HostLists.Kind(0).preferred = static_cast<std::int16_t>(ItemData(kHostCombo, sel));
}

void LoginDlg::OnFindFastest() {
    g_FindFastestHost = IsChecked(kFindFastest) == BST_CHECKED ? 1 : 0;
    EnableItem(kHostCombo, g_FindFastestHost == 0);
}

void LoginDlg::OnCommSettings() {
    if (firstLogin_ && phase_ == Phase::kIdle) {
        if (g_pMainHostConn) g_pMainHostConn->Disconnect();
        EnableLoginControls(true);
        SetStatusText("通讯设置,就绪.");
    }
    if (!g_HostLists.mainIsAdvanced)
        plat::WriteProfileString(HostListFile(), "HQHOST", "PrimaryHost", std::to_string(g_HostLists.Kind(0).preferred));
    CommSettingsDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    FillHostCombo();
    EnableItem(kHostCombo, g_FindFastestHost == 0);
}

void LoginDlg::OnOffline() {
    if (!firstLogin_ || phase_ != Phase::kIdle) return;
    ReadFields();
    g_EmbedTabSel = 1;  // written to connect.cfg by the close, when that is asked for
    g_OfflineMode = 1;
    SaveLoginConfig();
    SetStatusText("初始化系统平台...");
    EndDialog(IDOK);
}

void LoginDlg::OnSpeedTest() {
    if (phase_ != Phase::kIdle) return;
    const bool advanced = HasL2Account();
    HostSpeedTestDlg dlg(this);
    dlg.mainKind = advanced ? 1 : 0;
    if (dlg.DoModal() != IDOK || dlg.chosenHost < 0) return;
    HostList& list = g_HostLists.Kind(advanced ? 1 : 0);
    if (dlg.chosenHost >= list.Count()) return;
    list.preferred = static_cast<std::int16_t>(dlg.chosenHost);
    if (!advanced) SelectHostInCombo(dlg.chosenHost);
    firstAttempt_ = false;
    sameHostRetries_ = 0;
    cycleStart_ = -1;
    plat::SendMessage(hwnd(), UM_LOGIN_START, 0, 0);
}

void LoginDlg::OnAccountSettings() {
    L2AccountDlg dlg(this);
    dlg.DoModal();
    SetItemText(kUserEdit, g_UserAccount);
    CheckItem(kSavePass, g_SavePass ? BST_CHECKED : BST_UNCHECKED);
    UpdateAccountFields();
}

void LoginDlg::OpenRegistration() {
    // The address comes from connect.cfg, which a host package may replace: web pages only.
    if (!IsWebAddress(g_Web_RegisterURL.c_str())) {
        DataLog("注册地址不是网页地址, 未打开: " + g_Web_RegisterURL);
        return;
    }
    std::string error;
    if (!plat::OpenWithDesktop(g_Web_RegisterURL, &error)) DataLog("注册页面未打开: " + error);
}
