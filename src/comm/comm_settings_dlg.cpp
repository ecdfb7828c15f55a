#include "comm/comm_settings_dlg.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "comm/comm_dialogs.h"
#include "comm/net_areas.h"
#include "core/globals.h"
#include "core/formatting.h"
#include "core/message_box.h"
#include "libs/gear/net_util.h"
#include "platform/profile.h"
#include "platform/secret.h"
#include "platform/text.h"

int g_AutoConnectInfo = 0;
int g_AutoLogin = 0;
int g_FindFastestHost = 1;
int g_AutoConnectExt = 0;
int g_AutoStartRZ = 0;
CommSettingsConfig g_CommSettingsConfig;

namespace {

constexpr std::size_t kProxyTextMax = 99;

std::string Field(const char* f, std::size_t n) { return std::string(f, strnlen(f, n)); }

void SetField(char* f, std::size_t n, const std::string& utf8) {
    const std::string g = plat::Utf8ToGbk(utf8);
    const std::size_t len = plat::GbkPrefixLength(g, n - 1);
    std::memset(f, 0, n);
    std::memcpy(f, g.data(), len);
}

std::string FieldUtf8(const char* f, std::size_t n) { return plat::GbkToUtf8(Field(f, n)); }

std::string UserComm() { return g_HomePath + "/usercomm.ini"; }
std::string SysComm() { return g_HomePath + "/syscomm.ini"; }

void Wipe(std::string& s) { std::fill(s.begin(), s.end(), '\0'); }

struct BoxIds {
    UINT combo, add, modify, del;
};
constexpr BoxIds kBoxIds[CommSettingsDlg::kBoxCount] = {
    {CommSettingsDlg::kQuoteCombo, CommSettingsDlg::kQuoteAdd, CommSettingsDlg::kQuoteModify, CommSettingsDlg::kQuoteDelete},
    {CommSettingsDlg::kInfoCombo, CommSettingsDlg::kInfoAdd, CommSettingsDlg::kInfoModify, CommSettingsDlg::kInfoDelete},
    {CommSettingsDlg::kExtCombo, CommSettingsDlg::kExtAdd, CommSettingsDlg::kExtModify, CommSettingsDlg::kExtDelete},
    {CommSettingsDlg::kL2Combo, 0, 0, 0},
    {CommSettingsDlg::kTradeCombo0, CommSettingsDlg::kTradeAdd, CommSettingsDlg::kTradeModify, CommSettingsDlg::kTradeDelete},
    {CommSettingsDlg::kTradeCombo1, 0, 0, 0},
    {CommSettingsDlg::kTradeCombo2, 0, 0, 0},
    {CommSettingsDlg::kTradeCombo3, 0, 0, 0},
};

plat::DialogTemplate SettingsTemplate() {
    using D = CommSettingsDlg;
    plat::DialogTemplate t;
    t.caption = "通讯设置";
    t.size = plat::Size{760, 520};
    const char* labels[D::kBoxCount] = {"行情主站:", "资讯主站:", "扩展行情主站:", "高级行情主站:",
                                        "证券交易中心:", "信用交易中心:", "期货交易中心:", "投顾登录中心:"};
    for (int b = 0; b < D::kBoxCount; ++b) {
        const int y = 12 + b * 30;
        t.AddStatic(b == D::kBoxTrade0 ? D::kTradeLabel0 : 0xFFFF, labels[b], plat::Rect{12, y + 2, 110, y + 22});
        t.AddCombo(kBoxIds[b].combo, plat::Rect{112, y, 420, y + 200});
        if (kBoxIds[b].add) {
            t.AddButton(kBoxIds[b].add, "添加", plat::Rect{428, y, 486, y + 24});
            t.AddButton(kBoxIds[b].modify, "修改", plat::Rect{492, y, 550, y + 24});
            t.AddButton(kBoxIds[b].del, "删除", plat::Rect{556, y, 614, y + 24});
        }
    }
    int y = 262;
    t.AddCheck(D::kUseProxy, "使用代理", plat::Rect{12, y, 110, y + 22});
    t.AddRadio(D::kSocks4, "SOCK4协议", plat::Rect{116, y, 216, y + 22}, true);
    t.AddRadio(D::kSocks5, "SOCK5协议", plat::Rect{220, y, 320, y + 22}, false);
    t.AddRadio(D::kHttp, "HTTP代理", plat::Rect{324, y, 424, y + 22}, false);
    y += 30;
    t.AddStatic(0xFFFF, "代理地址:", plat::Rect{12, y + 2, 90, y + 22});
    t.AddEdit(D::kProxyIP, plat::Rect{92, y, 300, y + 22}).style |= ES_AUTOHSCROLL;
    t.AddEdit(D::kProxyPort, plat::Rect{306, y, 370, y + 22}, ES_NUMBER);
    y += 30;
    t.AddStatic(D::kProxyUserLabel, "验证用户:", plat::Rect{12, y + 2, 90, y + 22});
    t.AddEdit(D::kProxyUser, plat::Rect{92, y, 230, y + 22});
    t.AddStatic(D::kProxyPassLabel, "验证密码:", plat::Rect{236, y + 2, 312, y + 22});
    t.AddEdit(D::kProxyPass, plat::Rect{314, y, 452, y + 22}, ES_PASSWORD);
    y += 32;
    t.AddCheck(D::kRelay, "启用绿色通道服务", plat::Rect{12, y, 250, y + 22});
    t.AddCheck(D::kSpecNet, "启用特异网络通讯模式(正常情况下请不要勾选)", plat::Rect{256, y, 740, y + 22});
    y += 28;
    t.AddCheck(D::kAutoInfo, "自动连接资讯主站", plat::Rect{12, y, 200, y + 22});
    t.AddCheck(D::kAutoLogin, "自动连接行情主站", plat::Rect{206, y, 400, y + 22});
    t.AddCheck(D::kFindFastest, "登录时查找最快的主站", plat::Rect{406, y, 640, y + 22});
    y += 28;
    t.AddCheck(D::kAutoExt, "自动连接扩展行情主站", plat::Rect{12, y, 300, y + 22});
    t.AddCheck(D::kAutoRZ, "自动连接RZ交流系统", plat::Rect{306, y, 560, y + 22});
    y += 32;
    t.AddButton(D::kTestProxy, "测试代理", plat::Rect{12, y, 100, y + 24});
    t.AddButton(D::kChooseRelay, "选择绿色通道", plat::Rect{106, y, 216, y + 24});
    t.AddButton(D::kLoginMode, "登录模式设置", plat::Rect{222, y, 332, y + 24});
    t.AddButton(D::kChangeArea, "更改网络区域", plat::Rect{338, y, 448, y + 24});
    t.AddStatic(D::kAreaLabel, "当前网络区域:", plat::Rect{456, y + 4, 560, y + 24});
    t.AddStatic(D::kAreaText, "未选择", plat::Rect{562, y + 4, 740, y + 24});
    t.AddDefButton(IDOK, "确定", plat::Rect{580, 486, 658, 510});
    t.AddButton(IDCANCEL, "取消", plat::Rect{666, 486, 744, 510});
    return t;
}

}  // namespace

void LoadProxySettings(ProxySettings& p, const std::string& file) {
    p.hasProxy = plat::GetProfileInt(file, "PROXY", "HasProxy", 0) ? 1 : 0;
    const int type = plat::GetProfileInt(file, "PROXY", "SockType", kSockTypeHttp);
    p.sockType = static_cast<std::uint8_t>(type >= 0 && type <= 2 ? type : kSockTypeSocks4);
    const int port = plat::GetProfileInt(file, "PROXY", "ProxyPort", 80);
    p.proxyPort = static_cast<std::uint32_t>(port >= 0 && port <= 65535 ? port : 80);
    SetField(p.proxyIP, sizeof p.proxyIP, plat::GetProfileString(file, "PROXY", "ProxyIP", "", 100));
    SetField(p.proxyUser, sizeof p.proxyUser, plat::GetProfileString(file, "PROXY", "ProxyUser", "", 100));
    std::memset(p.proxyPass, 0, sizeof p.proxyPass);
    std::string stored = plat::GetProfileString(file, "PROXY", "ProxyPass", "", 512);
    if (plat::IsProtectedForm(stored)) {
        auto plain = plat::UnprotectSecret(g_HomePath, stored);
        if (plain) {
            SetField(p.proxyPass, sizeof p.proxyPass, *plain);
            Wipe(*plain);
        }
    } else {
        SetField(p.proxyPass, sizeof p.proxyPass, stored);  // an older plain value
    }
    Wipe(stored);
    p.greenChannelOn = plat::GetProfileInt(file, "VYNPROXY", "buse", 0) ? 1 : 0;
    const int primary = plat::GetProfileInt(file, "VYNPROXY", "Primary", 0);
    p.relayIndex = static_cast<std::int8_t>(primary >= 0 && primary < std::min<int>(p.relayCount, 10) ? primary : 0);
}

CommSettingsDlg::CommSettingsDlg(plat::Window* parent) : plat::Dialog(SettingsTemplate(), parent) {
    for (int b = 0; b < kBoxCount; ++b) {
        if (!kBoxIds[b].add) continue;
        OnCommandId(kBoxIds[b].add, BN_CLICKED, [this, b] { AddHost(b); });
        OnCommandId(kBoxIds[b].modify, BN_CLICKED, [this, b] { ModifyHost(b); });
        OnCommandId(kBoxIds[b].del, BN_CLICKED, [this, b] { DeleteHost(b); });
    }
    OnCommandId(kUseProxy, BN_CLICKED, [this] { EnableProxyControls(); });
    OnCommandId(kSocks4, BN_CLICKED, [this] { OnProxyKind(kSockTypeSocks4); });
    OnCommandId(kSocks5, BN_CLICKED, [this] { OnProxyKind(kSockTypeSocks5); });
    OnCommandId(kHttp, BN_CLICKED, [this] { OnProxyKind(kSockTypeHttp); });
    OnCommandId(kRelay, BN_CLICKED, [this] { OnRelaySwitch(); });
    OnCommandId(kFindFastest, BN_CLICKED, [this] { OnFindFastest(); });
    OnCommandId(kAutoExt, BN_CLICKED, [this] { OnAutoExt(); });
    OnCommandId(kAutoRZ, BN_CLICKED, [this] {
        ShowMessage(GetSafeHwnd(), "设置后,下次重新登录本软件才生效", MB_OK | MB_ICONINFORMATION);
    });
    OnCommandId(kTestProxy, BN_CLICKED, [this] { TestProxy(); });
    OnCommandId(kChooseRelay, BN_CLICKED, [this] { ChooseRelay(); });
    OnCommandId(kChangeArea, BN_CLICKED, [this] { OnChangeArea(); });
}

HostList& CommSettingsDlg::ListOf(int box) {
    switch (box) {
    case kBoxQuote: return quote;
    case kBoxInfo: return info;
    case kBoxExt: return ext;
    case kBoxL2: return level2;
    default: return trade;
    }
}

UINT CommSettingsDlg::ComboOf(int box) const { return kBoxIds[std::clamp(box, 0, kBoxCount - 1)].combo; }

int CommSettingsDlg::EditKindOf(int box) const {
    switch (box) {
    case kBoxQuote: return kEditQuoteHost;
    case kBoxInfo: return kEditInfoHost;
    case kBoxExt: return kEditExtHost;
    default: return kEditTradeCentre;
    }
}

int CommSettingsDlg::SelectedHost(int box) const {
    const UINT id = ComboOf(box);
    const int sel = GetItemSel(id);
    return sel >= 0 ? static_cast<int>(ItemData(id, sel)) : -1;
}

BOOL CommSettingsDlg::OnInitDialog() {
    plat::Dialog::OnInitDialog();
    const CommSettingsConfig& cfg = g_CommSettingsConfig;
    quote = g_HostLists.Kind(0);
    info = g_HostLists.info;
    trade = g_HostLists.trade;
    level2Flag = cfg.level2Account;
    ext = g_HostLists.Kind(level2Flag ? 5 : 2);
    level2 = g_HostLists.Kind(1);
    lockFlag = cfg.level2Account || cfg.extDataVersion || cfg.lockSwitch || !cfg.allowHostEditing;

    const bool areas = g_pNetAreaTable && g_pNetAreaTable->GetAreaCount() > 0;
    ShowItem(kChangeArea, areas);
    ShowItem(kAreaLabel, areas);
    ShowItem(kAreaText, areas);
    if (areas) {
        const NetArea* a = g_pNetAreaTable->FindAreaByNumber(g_CurArea);
        SetItemText(kAreaText, g_CurArea >= 0 && a ? a->shortName : "未选择");
    }
    char label[160];
    std::snprintf(label, sizeof label, "自动连接%s主站", cfg.extMarketName.c_str());
    SetItemText(kAutoExt, label);
    ShowItem(kRelay, cfg.relayOffered);
    ShowItem(kLoginMode, cfg.loginModeOffered);
    for (UINT id : {kExtCombo, kExtAdd, kExtModify, kExtDelete, kAutoExt}) ShowItem(id, cfg.extMarketsInUse);
    ShowItem(kAutoRZ, cfg.rzPresent);
    const bool onlyType0 = std::all_of(trade.hosts.begin(), trade.hosts.end(), [](const HostEntry& h) { return h.hostType == 0; });
    if (onlyType0) SetItemText(kTradeLabel0, "交易中心:");

    for (int b = 0; b < kBoxCount; ++b) FillHostCombo(b, false);
    CheckItem(kAutoInfo, g_AutoConnectInfo ? BST_CHECKED : BST_UNCHECKED);
    CheckItem(kAutoLogin, g_AutoLogin ? BST_CHECKED : BST_UNCHECKED);
    CheckItem(kFindFastest, g_FindFastestHost ? BST_CHECKED : BST_UNCHECKED);
    CheckItem(kAutoExt, g_AutoConnectExt ? BST_CHECKED : BST_UNCHECKED);
    CheckItem(kAutoRZ, g_AutoStartRZ ? BST_CHECKED : BST_UNCHECKED);
    CheckItem(kSpecNet, g_UseSpecNet ? BST_CHECKED : BST_UNCHECKED);

    proxy_ = g_ProxySettings;
    CheckItem(kUseProxy, proxy_.hasProxy ? BST_CHECKED : BST_UNCHECKED);
    const std::uint8_t kind = proxy_.sockType <= 2 ? proxy_.sockType : kSockTypeSocks5;
    CheckRadio(kSocks4, kHttp, kSocks4 + kind);
    SetItemText(kProxyIP, FieldUtf8(proxy_.proxyIP, sizeof proxy_.proxyIP));
    SetItemText(kProxyPort, std::to_string(proxy_.proxyPort));
    SetItemText(kProxyUser, FieldUtf8(proxy_.proxyUser, sizeof proxy_.proxyUser));
    std::string pass = FieldUtf8(proxy_.proxyPass, sizeof proxy_.proxyPass);
    SetItemText(kProxyPass, pass);
    Wipe(pass);
    CheckItem(kRelay, proxy_.greenChannelOn ? BST_CHECKED : BST_UNCHECKED);
    EnableProxyControls();
    EnableHostEditing(g_FindFastestHost != 0);
    return TRUE;
}

void CommSettingsDlg::FillHostCombo(int box, bool selectLast) {
    const UINT id = ComboOf(box);
    ClearItems(id);
    HostList& list = ListOf(box);
    const bool tradeBox = box >= kBoxTrade0;
    const std::uint32_t type = tradeBox ? static_cast<std::uint32_t>(box - kBoxTrade0) : 0;
    const int preferred = tradeBox ? list.preferredByType[type] : list.preferred;
    int selectItem = -1;
    std::size_t longest = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const HostEntry& h = list.hosts[static_cast<std::size_t>(i)];
        if (tradeBox && h.hostType != type) continue;
        if (!HostInCurrentArea(h.areas)) continue;
        const std::string text = lockFlag ? " " + h.name : " " + h.name + "(" + h.address + ")";
        const int item = AddItemString(id, text, static_cast<LPARAM>(i));
        longest = std::max(longest, plat::GbkLength(text));
        if (i == preferred) selectItem = item;
    }
    const int count = ItemCount(id);
    if (auto* combo = ItemAs<plat::ComboBox>(id)) combo->SetDroppedWidth(static_cast<int>(static_cast<double>(longest) * 6.5));
    if (count == 0) return;
    SetItemSel(id, selectLast ? count - 1 : (selectItem >= 0 ? selectItem : 0));
}

void CommSettingsDlg::AddHost(int box) {
    if (lockFlag) return;
    HostList& list = ListOf(box);
    if (list.Full()) {
        ShowMessage(GetSafeHwnd(), "主站太多，不能再增加!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    HostEditDlg dlg(this);
    dlg.addFlag = 1;
    dlg.listKind = EditKindOf(box);
    if (dlg.DoModal() != IDOK) return;
    HostEntry h;
    h.name = dlg.name;
    h.address = dlg.address;
    TrimCString(h.address);
    auto cut = [](std::string& s) {
        const std::string g = plat::Utf8ToGbk(s);
        s = plat::GbkToUtf8(std::string_view(g).substr(0, plat::GbkPrefixLength(g, 48)));
    };
    cut(h.name);
    cut(h.address);
    h.port = static_cast<std::uint16_t>(dlg.port);
    list.hosts.push_back(std::move(h));
    FillHostCombo(box, true);
}

void CommSettingsDlg::ModifyHost(int box) {
    if (lockFlag) return;
    HostList& list = ListOf(box);
    const int i = SelectedHost(box);
    if (i < 0 || i >= list.Count()) return;
    HostEntry& h = list.hosts[static_cast<std::size_t>(i)];
    HostEditDlg dlg(this);
    dlg.addFlag = 0;
    dlg.listKind = EditKindOf(box);
    dlg.name = h.name;
    dlg.address = h.address;
    dlg.port = h.port;
    if (dlg.DoModal() != IDOK) return;
    std::string addr = dlg.address;
    TrimCString(addr);
    auto cut = [](const std::string& s) {
        const std::string g = plat::Utf8ToGbk(s);
        return plat::GbkToUtf8(std::string_view(g).substr(0, plat::GbkPrefixLength(g, 48)));
    };
    h.name = cut(dlg.name);
    h.address = cut(addr);
    h.port = static_cast<std::uint16_t>(dlg.port);
    const int pos = GetItemSel(ComboOf(box));
    FillHostCombo(box, false);
    if (pos >= 0 && pos < ItemCount(ComboOf(box))) SetItemSel(ComboOf(box), pos);
}

void CommSettingsDlg::DeleteHost(int box) {
    if (lockFlag) return;
    HostList& list = ListOf(box);
    if (list.Count() < 2) {
        ShowMessage(GetSafeHwnd(), "最后一个主站，不能删除!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const int i = SelectedHost(box);
    if (i < 0 || i >= list.Count()) return;
    if (ShowMessage(GetSafeHwnd(), "您确定删除该主站吗？", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
    const int pos = GetItemSel(ComboOf(box));
    list.hosts.erase(list.hosts.begin() + i);
    const int n = list.Count();
    // The preferred index follows its host; the removed one passes to the next.
    auto fix = [&](std::int16_t& p) {
        if (p == i) p = static_cast<std::int16_t>(i % n);
        else if (p > i) --p;
    };
    fix(list.preferred);
    for (auto& p : list.preferredByType) fix(p);
    FillHostCombo(box, false);
    const int items = ItemCount(ComboOf(box));
    SetItemSel(ComboOf(box), items > 0 ? pos % items : -1);
}

void CommSettingsDlg::EnableHostEditing(bool findFastest) {
    const bool on = !findFastest && !lockFlag;
    for (int b = 0; b < kBoxCount; ++b) {
        EnableItem(kBoxIds[b].combo, !findFastest);
        if (kBoxIds[b].add)
            for (UINT id : {kBoxIds[b].add, kBoxIds[b].modify, kBoxIds[b].del}) EnableItem(id, on);
    }
}

void CommSettingsDlg::EnableProxyControls() {
    const bool use = IsChecked(kUseProxy) == BST_CHECKED;
    for (UINT id : {kSocks4, kSocks5, kHttp, kProxyIP, kProxyPort}) EnableItem(id, use);
    const bool auth = use && GetCheckedRadio(kSocks4, kHttp) != kSocks4;
    for (UINT id : {kProxyUser, kProxyPass, kProxyUserLabel, kProxyPassLabel}) EnableItem(id, auth);
    const bool relay = IsChecked(kRelay) == BST_CHECKED;
    ShowItem(kTestProxy, use || relay);
    ShowItem(kChooseRelay, relay && proxy_.relayCount > 1);
}

void CommSettingsDlg::OnProxyKind(std::uint8_t kind) {
    SetItemText(kProxyPort, kind == kSockTypeHttp ? "80" : "1080");
    EnableProxyControls();
}

void CommSettingsDlg::OnRelaySwitch() {
    if (IsChecked(kRelay) == BST_CHECKED) {
        const int a = ShowMessage(GetSafeHwnd(),
                                  "绿色代理通道适用于办公网内由于上网端口限制不能使用本软件的情况,\r\n"
                                  "如果通过代理上网的话,在打开绿色通道时,也需要设置代理服务器地址,\r\n"
                                  "绿色代理方式会造成网络延时,如不是万不得己,请不要选用.\r\n"
                                  "如果使用后不能连接主站,请关闭此选项.\r\n确定使用吗?",
                                  MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
        if (a != IDOK) CheckItem(kRelay, BST_UNCHECKED);
        else ChooseRelay();
    }
    EnableProxyControls();
}

void CommSettingsDlg::ChooseRelay() {
    if (proxy_.relayCount < 2) return;
    ListChooserDlg dlg(this);
    dlg.prompt = "请选择合适的绿色通道服务器:";
    const int n = std::min<int>(proxy_.relayCount, 10);
    for (int i = 0; i < n; ++i) {
        const std::string name = FieldUtf8(proxy_.relayNames[i], 50);
        dlg.AddItem(name.empty() ? FieldUtf8(proxy_.relayAddresses[i], 50) : name);
    }
    dlg.selected = proxy_.relayIndex;
    dlg.DoModal();
    proxy_.relayIndex = static_cast<std::int8_t>(dlg.selected >= 0 && dlg.selected < n ? dlg.selected : 0);
}

void CommSettingsDlg::OnFindFastest() {
    if (IsChecked(kFindFastest) != BST_CHECKED) {
        const int a = ShowMessage(GetSafeHwnd(),
                                  "为保障连接顺畅,建议保留[登录时查找最快的主站]的设置,\r\n"
                                  "如果取消此选项,在交易高峰期可能会出现连接异常.\r\n\r\n"
                                  "您确定取消此选项,采用人工选择主站的方式吗?",
                                  MB_OKCANCEL | MB_ICONQUESTION);
        if (a != IDOK) CheckItem(kFindFastest, BST_CHECKED);
    }
    EnableHostEditing(IsChecked(kFindFastest) == BST_CHECKED);
}

void CommSettingsDlg::OnAutoExt() {
    if (IsChecked(kAutoExt) != BST_CHECKED) return;
    const std::string& n = g_CommSettingsConfig.extMarketName;
    const std::string text = "自动连接" + n + "主站后，您将可以得到" + n +
                             "的相关行情。\r\n但自动连接可能会造成进入程序稍慢且占用稍多的系统资源。\r\n"
                             "如果您没有这方面的行情信息需求，不建议选择自动连接。\r\n\r\n确定打开此选项吗?";
    if (ShowMessage(GetSafeHwnd(), text.c_str(), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        CheckItem(kAutoExt, BST_UNCHECKED);
}

void CommSettingsDlg::OnChangeArea() {
    ChooseNetAreaDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    const NetArea* a = g_pNetAreaTable ? g_pNetAreaTable->FindAreaByNumber(g_CurArea) : nullptr;
    SetItemText(kAreaText, a ? a->shortName : "未选择");
    for (int b = 0; b < kBoxCount; ++b) FillHostCombo(b, false);
}

ProxySettings CommSettingsDlg::DialogProxy() const {
    ProxySettings p = proxy_;
    p.hasProxy = IsChecked(kUseProxy) == BST_CHECKED ? 1 : 0;
    const UINT r = GetCheckedRadio(kSocks4, kHttp);
    p.sockType = static_cast<std::uint8_t>(r ? r - kSocks4 : kSockTypeSocks5);
    bool ok = false;
    const int port = GetItemInt(kProxyPort, &ok, false);
    p.proxyPort = static_cast<std::uint32_t>(ok && port >= 0 && port <= 65535 ? port : 0);
    SetField(p.proxyIP, sizeof p.proxyIP, GetItemText(kProxyIP));
    SetField(p.proxyUser, sizeof p.proxyUser, GetItemText(kProxyUser));
    std::string pass = GetItemText(kProxyPass);
    SetField(p.proxyPass, sizeof p.proxyPass, pass);
    Wipe(pass);
    p.greenChannelOn = IsChecked(kRelay) == BST_CHECKED ? 1 : 0;
    return p;
}

void CommSettingsDlg::TestProxy() {
    const int i = SelectedHost(kBoxQuote);
    if (i < 0 || i >= quote.Count()) {
        ShowMessage(GetSafeHwnd(), "没有选中行情主站", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    const HostEntry& h = quote.hosts[static_cast<std::size_t>(i)];
    ProxySettings p = DialogProxy();
    gear::ProxyRecord rec;
    static_assert(sizeof rec == sizeof p);
    std::memcpy(&rec, &p, sizeof rec);
    std::memset(p.proxyPass, 0, sizeof p.proxyPass);
    plat::Socket s;
    const bool relay = p.greenChannelOn && !g_Level2Mode;
    const int ok = gear::DirectConnect(&s, rec, h.address.c_str(), h.port, nullptr, nullptr, relay);
    std::memset(rec.proxyPass, 0, sizeof rec.proxyPass);
    s.Close();
    ShowMessage(GetSafeHwnd(), ok ? "测试结果:通过代理连接成功." : "测试结果:通过代理不能连接到当前行情主站.",
                MB_OK | MB_ICONINFORMATION);
}

void CommSettingsDlg::SelectPreferredHosts() {
    for (int b = 0; b < kBoxCount; ++b) {
        const int i = SelectedHost(b);
        if (i < 0) continue;
        HostList& list = ListOf(b);
        if (b >= kBoxTrade0) list.preferredByType[b - kBoxTrade0] = static_cast<std::int16_t>(i);
        else list.preferred = static_cast<std::int16_t>(i);
    }
    trade.preferred = trade.preferredByType[0];
}

void CommSettingsDlg::OnOK() {
    SelectPreferredHosts();
    // Globals first, so that the next connect uses them.
    proxy_ = DialogProxy();
    g_ProxySettings = proxy_;
    g_AutoConnectInfo = IsChecked(kAutoInfo) == BST_CHECKED;
    g_AutoLogin = IsChecked(kAutoLogin) == BST_CHECKED;
    g_FindFastestHost = IsChecked(kFindFastest) == BST_CHECKED;
    g_AutoConnectExt = IsChecked(kAutoExt) == BST_CHECKED;
    g_AutoStartRZ = IsChecked(kAutoRZ) == BST_CHECKED;
    g_UseSpecNet = IsChecked(kSpecNet) == BST_CHECKED;

    const std::string uc = UserComm(), sc = SysComm(), cfg = HostListFile();
    auto flag = [](int v) { return std::string(v ? "1" : "0"); };
    plat::WriteProfileString(uc, "PROXY", "HasProxy", flag(static_cast<int>(proxy_.hasProxy)));
    plat::WriteProfileString(uc, "PROXY", "SockType", std::to_string(proxy_.sockType));
    plat::WriteProfileString(uc, "PROXY", "ProxyIP", FieldUtf8(proxy_.proxyIP, sizeof proxy_.proxyIP));
    plat::WriteProfileString(uc, "PROXY", "ProxyPort", std::to_string(proxy_.proxyPort));
    plat::WriteProfileString(uc, "PROXY", "ProxyUser", FieldUtf8(proxy_.proxyUser, sizeof proxy_.proxyUser));
    std::string pass = FieldUtf8(proxy_.proxyPass, sizeof proxy_.proxyPass);
    // Never in the clear: an empty password stays empty, any other goes protected
    // (or, when the key cannot be made, is not written at all).
    const bool hadPass = !pass.empty();
    const std::string form = hadPass ? plat::ProtectSecret(g_HomePath, pass) : std::string();
    Wipe(pass);
    if (hadPass && form.empty()) plat::WriteProfileString(uc, "PROXY", "ProxyPass", nullptr);
    else plat::WriteProfileString(uc, "PROXY", "ProxyPass", form);
    plat::WriteProfileString(uc, "VYNPROXY", "buse", flag(static_cast<int>(proxy_.greenChannelOn)));
    plat::WriteProfileString(uc, "VYNPROXY", "Primary", std::to_string(proxy_.relayIndex));
    plat::WriteProfileString(uc, "Other", "UseSpecNet", std::to_string(g_UseSpecNet));
    plat::WriteProfileString(cfg, "Other", "AutoConnectIn", std::to_string(g_AutoConnectInfo));
    plat::WriteProfileString(cfg, "Other", "AutoLogo", std::to_string(g_AutoLogin));
    plat::WriteProfileString(cfg, "OTHERHOST", "L2PrimaryHost", std::to_string(level2.preferred));
    if (level2Flag) plat::WriteProfileString(cfg, "OTHERHOST", "SSDSPrimaryHost", std::to_string(ext.preferred));
    plat::WriteProfileString(sc, "Other", "NLB", std::to_string(g_FindFastestHost));
    plat::WriteProfileString(sc, "Other", "UseDS", std::to_string(g_AutoConnectExt));
    plat::WriteProfileString(sc, "Other", "UseRZ", std::to_string(g_AutoStartRZ));

    g_HostLists.Kind(0) = quote;
    g_HostLists.info = info;
    g_HostLists.trade = trade;
    g_HostLists.Kind(1).preferred = level2.preferred;
    if (!level2Flag) g_HostLists.Kind(2) = ext;
    SaveHostLists(g_HostLists, cfg);
    EndDialog(IDOK);
}
