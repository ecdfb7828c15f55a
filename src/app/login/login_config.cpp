#include "app/login/login_config.h"

#include <algorithm>
#include <cstdio>

#include "app/config/broker_settings.h"
#include "app/login/host_file.h"
#include "app/login/l2_account_dlg.h"
#include "app/login/login_state.h"
#include "comm/comm_globals.h"
#include "comm/comm_settings_dlg.h"
#include "comm/host_list.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/message_box.h"
#include "core/sysdata_update.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "platform/profile.h"
#include "platform/text.h"

// [Other]
std::string g_EmailStr, g_EmailURL, g_HelpWebStr, g_HelpWebURL;
std::string g_Corp = "访问网站";
std::string g_ForumURL = kDefaultForumURL;
std::string g_WebInfoURL, g_AddZxStr, g_AddZxURL, g_OtherBtURL, g_UserGuideBtURL;
std::string g_BuyRealHKURL = kDefaultBuyRealHKURL;
std::string g_TitleName;
std::string g_HelpURL;
int g_RiskPost = 1;
int g_ShowVersoin = 1;
int g_RestRightBtn = 0;
int g_EveryFirstHost = 0;
int g_HasUserHost = 1;
int g_NoUrgent = 0;
int g_HasWebInfo = 1;
int g_HintSwitch = 1;
int g_RandSwitch = 0;
int g_NetErrorReLogin = 1;
int g_ForbidOtherHost = 0;
int g_ReConnectNum = 0;
int g_LogoTimeOut = 8;
std::string g_AboutURL;
int g_NoAutoup = 0;
int g_WhichAutoUpInfo = 2;
int g_DebugMode = 0;
int g_InterfaceSwitch = 0;
int g_L2AutoUpgrade = 0;
std::string g_OtherFileName = "customcfg_vyn.zip";
std::string g_CacheFileName, g_CacheFileName2;
int g_RestrictedTerminal = 0;
// [UserHost]
int g_GuestLogin = 1;
int g_RegisterLogin = 1;
std::string g_GuestLogin_Str = "浏览用户";
std::string g_RegisterLogin_Str = "注册用户";
int g_EnableUserName = 1;
std::string g_Web_RegisterURL = kDefaultMemberURL;
std::string g_Web_UserInfoURL = kDefaultMemberURL;
std::string g_CheckUserURL;
int g_DudovWtOnlyTXMM = 0;
// [EXTERN]
std::string g_AlongPathFile;
int g_AlongJy = 0;
int g_AlongOpenWT = 0;
std::string g_HKey_Path, g_HKey_KeyString, g_HKey_RunParam;
std::string g_HKey_MenuName = "F11资讯程序";
std::string g_HKey_ErrorInfo;
std::vector<ExternWebPage> g_ExternWebPages;
std::string g_F11WebPageURL, g_F11WebPageName;
// Others
int g_UseInfoHost = 0;
int g_HasVynProxy = 0;
int g_CXMode = 0;
std::vector<ChatArea> g_ChatAreas;
FrameButton g_FrameButtons[kMaxFrameButtons];
int g_FrameButtonCount = 0;
int g_ShareMode = 0;

namespace {

bool g_ExtMarketOemRead = false;

std::string ConnectCfg() { return HostListFile(); }
std::string UserComm() { return g_HomePath + "usercomm.ini"; }
std::string SysComm() { return g_HomePath + "syscomm.ini"; }
std::string UserIni() { return g_HomePath + "user.ini"; }

std::string Key(const char* base, int n, const char* form = "%s%02d") {
    char buf[48];
    std::snprintf(buf, sizeof buf, form, base, n);
    return buf;
}

void Log(const std::string& line) { DataLog(line); }

// A text key of a section of connect.cfg, read into a buffer of `buf` bytes.
std::string Text(const char* section, const char* key, std::size_t buf, const char* def = "") {
    return plat::GetProfileString(ConnectCfg(), section, key, def, buf);
}
int Int(const char* section, const char* key, int def) { return plat::GetProfileInt(ConnectCfg(), section, key, def); }
std::string OrDefault(std::string v, const char* def) { return v.empty() ? std::string(def) : v; }

std::int16_t ClampPrimary(int v, const HostList& list) {
    return static_cast<std::int16_t>(std::clamp(v, 0, std::max(0, list.Count() - 1)));
}

void LoadWebPages() {
    const std::string userIni = UserIni();
    const std::string file = plat::FindProfileString(userIni, "EXTERN", "WebPageURL0") ? userIni : ConnectCfg();
    g_ExternWebPages.clear();
    for (int i = 0; i < kMaxExternWebPages; ++i) {
        ExternWebPage p;
        p.url = plat::GetProfileString(file, "EXTERN", Key("WebPageURL", i, "%s%d"), "", 260);
        p.name = plat::GetProfileString(file, "EXTERN", Key("WebPageName", i, "%s%d"), "", 64);
        if (p.url.empty() || p.name.empty()) break;
        g_ExternWebPages.push_back(std::move(p));
    }
    g_F11WebPageURL = Text("EXTERN", "F11WebPageURL", 260);
    g_F11WebPageName = Text("EXTERN", "F11WebPageName", 64);
}

void LoadRelay() {
    g_HasVynProxy = Int("VYNPROXY", "HasVynProxy", 0);
    LoadHostLists(nullptr, nullptr, nullptr, nullptr, nullptr, &g_ProxySettings, false, ConnectCfg());
}

void LoadOtherKeys() {
    g_EmailStr = Text("Other", "EmailStr", 48);
    g_EmailURL = Text("Other", "EmailURL", 250);
    g_HelpWebStr = Text("Other", "HelpWebStr", 48);
    g_HelpWebURL = Text("Other", "HelpWebURL", 250);
    g_Corp = Text("Other", "Corp", 48, "访问网站");
    g_CorpWeb = Text("Other", "CorpWeb", 250, kDefaultCorpWeb);
    g_ForumURL = OrDefault(Text("Other", "ForumURL", 250), kDefaultForumURL);
    g_WebInfoURL = Text("Other", "WebInfoURL", 250);
    g_AddZxStr = Text("Other", "AddZxStr", 48);
    g_AddZxURL = Text("Other", "AddZxURL", 250);
    g_OtherBtURL = Text("Other", "OtherBtURL", 250);
    g_UserGuideBtURL = Text("Other", "UserGuideBtURL", 250);
    g_BuyRealHKURL = OrDefault(Text("Other", "BuyRealHKURL", 250), kDefaultBuyRealHKURL);
    g_TitleName = Text("Other", "TitleName", 78);
    if (g_TitleName.empty()) g_TitleName = plat::Utf8CutToGbkBytes(g_AppTitle + "证券分析交易系统", 77);
    g_ProductTitle = g_TitleName;
    g_HelpURL = Text("Other", "HelpURL", 250);
    g_RiskPost = Int("Other", "RiskPost", 1);
    g_AutoConnectInfo = Int("Other", "AutoConnectIn", 0);
    g_AutoLogin = Int("Other", "AutoLogo", 0);
    g_ShowVersoin = Int("Other", "ShowVersoin", 1);
    g_RestRightBtn = Int("Other", "RestRightBtn", 0);
    g_EveryFirstHost = Int("Other", "EveryFirstHost", 0);
    g_HasUserHost = Int("Other", "HasUserHost", 1);
    if (!g_NoUrgent) g_NoUrgent = Int("Other", "NoUrgent", 0);
    g_HasWebInfo = Int("Other", "HasWebInfo", 1);
    g_HintSwitch = Int("Other", "HintSwitch", 1);
    g_RandSwitch = Int("Other", "RandSwitch", 0);
    g_NetErrorReLogin = Int("Other", "NetErrorReLogin", 1);
    g_ForbidOtherHost = Int("Other", "ForbidOtherHost", 0);
    g_ReConnectNum = Int("Other", "ReConnectNum", 0);
    g_LogoTimeOut = Int("Other", "LogoTimeOut", 8);
    if (g_LogoTimeOut < 1) g_LogoTimeOut = 8;
}

void LoadUserHostKeys() {
    g_GuestLogin = Int("UserHost", "GuestLogin", 1);
    g_RegisterLogin = Int("UserHost", "RegisterLogin", 1);
    g_GuestLogin_Str = Text("UserHost", "GuestLogin_Str", 18, "浏览用户");
    g_RegisterLogin_Str = Text("UserHost", "RegisterLogin_Str", 18, "注册用户");
    g_EnableUserName = Int("UserHost", "EnableUserName", 1);
    g_Web_RegisterURL = OrDefault(Text("UserHost", "Web_RegisterURL", 198), kDefaultMemberURL);
    g_Web_UserInfoURL = OrDefault(Text("UserHost", "Web_UserInfoURL", 198), kDefaultMemberURL);
    g_CheckUserURL = Text("UserHost", "CheckUserURL", 198);
    g_DudovWtOnlyTXMM = Int("UserHost", "DudovWtOnlyTXMM", 0);
}

void LoadChatAreas() {
    int n = Int("Integrity", "ChatAreaNum", 1);
    if (n < 0 || n > kMaxChatAreas) n = 0;
    g_ChatAreas.clear();
    for (int i = 1; i <= n; ++i) {
        ChatArea a;
        a.name = Text("Integrity", Key("ChatAreaStr", i).c_str(), 48);
        a.type = Int("Integrity", Key("AreaType", i).c_str(), 0);
        if (a.type == 2 || a.type == 4 || a.type == 6 || a.type == 9) g_ChatAreas.push_back(std::move(a));
    }
}

void LoadFrameButtons() {
    int n = Int("VitalBtn", "BtnNum", 0);
    if (n < 0 || n > kMaxFrameButtons) n = 0;
    g_FrameButtonCount = n;
    for (int i = 0; i < n; ++i) {
        FrameButton& b = g_FrameButtons[i];
        b.label = Text("VitalBtn", Key("BtnStr", i + 1).c_str(), 48);
        const int type = Int("VitalBtn", Key("BtnType", i + 1).c_str(), 0);
        b.kind = static_cast<std::uint8_t>(type);
        b.command = FrameButtonCommand(type, b.command);
        b.execFile = Text("VitalBtn", Key("BtnExecFile", i + 1).c_str(), 178);
    }
}

void LoadRemainingKeys() {
    g_AboutURL = Text("Other", "AboutURL", 250);
    g_NoAutoup = Int("Other", "NoAutoup", 0);
    if (SharedFolderMode()) g_NoAutoup = 1;
    g_WhichAutoUpInfo = Int("Other", "WhichAutoUpInfo", 2);
    g_DebugMode = Int("Other", "DebugMode", 0);
    g_InterfaceSwitch = Int("Other", "InterfaceSwitch", 0);
    g_L2AutoUpgrade = Int("Other", "L2AutoUpgrade", 0);
    SetMessageTitleFromSetting(Text("Other", "Version_Title", 4096));
    const SysDataNames names = ReadSysDataNames(ConnectCfg());
    if (!SharedFolderMode()) g_OtherFileName = names.otherFileName;
    g_CacheFileName = names.cacheFileName;
    g_CacheFileName2 = names.cacheFileName2;
    g_ShortRefreshHQ = Int("Other", "ShortRefreshHQ", 0);
    g_CanDown = Int("Other", "CanDown", 1);
    g_RestrictedTerminal = !g_CanDown || GetChromeSettings().terminalMode ? 1 : 0;
    if (g_RestrictedTerminal) g_DayWriteDisk = 0;

    g_AlongPathFile = Text("EXTERN", "AlongPathFile", 78);
    g_AlongJy = Int("EXTERN", "AlongJy", 0);
    g_AlongOpenWT = Int("EXTERN", "AlongOpenWT", 0);
    g_HKey_Path = Text("EXTERN", "HKey_Path", 178);
    g_HKey_KeyString = Text("EXTERN", "HKey_KeyString", 178);
    g_HKey_RunParam = Text("EXTERN", "HKey_RunParam", 178);
    g_HKey_MenuName = Text("EXTERN", "HKey_MenuName", 38, "F11资讯程序");
    g_HKey_ErrorInfo = Text("EXTERN", "HKey_ErrorInfo", 178);
}

void LoadUserCommSettings() {
    const std::string uc = UserComm();
    LoadProxySettings(g_ProxySettings, uc);
    g_ProxySettings.greenChannelOn = g_ProxySettings.greenChannelOn && g_HasVynProxy ? 1 : 0;
    g_UseSpecNet = plat::GetProfileInt(uc, "Other", "UseSpecNet", 0);
    g_CXMode = plat::GetProfileInt(uc, "Other", "CXMode", 0);
    const std::string sc = SysComm();
    g_AutoConnectExt = plat::GetProfileInt(sc, "Other", "UseDS", 0);
    g_AutoStartRZ = plat::GetProfileInt(sc, "Other", "UseRZ", 0);
}

void FillCommSettingsConfig() {
    CommSettingsConfig& c = g_CommSettingsConfig;
    c.level2Account = HasL2Account();
    c.allowHostEditing = g_ForbidOtherHost == 0;
    c.extMarketsInUse = g_HasDS != 0;
    c.relayOffered = g_HasVynProxy != 0;
}

}  // namespace

std::uint32_t FrameButtonCommand(int type, std::uint32_t previous) {
    switch (type) {
        case 1:
        case 11: return 605;
        case 2: return 33029;
        case 3: return 622;
        case 4: return 372;
        case 5: return 33176;
        case 6: return 33251;
        case 7: return 611;
        case 8: return previous;
        case 9: return 33302;
        case 10: return 645;
        default: return 0;
    }
}

bool SharedFolderMode() { return g_ShareMode > 0 && GetChromeSettings().whichScreen == 0; }

void LoadUserName() {
    std::string name = plat::GetProfileString(UserComm(), "USER", "UserName", "", 50);
    int savePass = 0;
    if (name.empty()) {
        name = plat::GetProfileString(ConnectCfg(), "USER", "UserName", "", 50);
        if (name.empty()) name = "GUEST";
        savePass = Int("USER", "SavePass", 0);
    } else {
        savePass = plat::GetProfileInt(UserComm(), "USER", "SavePass", 0);
    }
    g_UserAccount = name;
    g_SavePass = savePass ? 1 : 0;
}

bool SaveUserName() {
    plat::ProfileWriteSession s(UserComm());
    s.WriteString("USER", "UserName", plat::Utf8CutToGbkBytes(g_UserAccount, 49));
    s.WriteString("USER", "SavePass", g_SavePass ? "1" : "0");
    std::string why;
    if (s.Commit(&why)) return true;
    Log("usercomm.ini: the user name was not saved: " + why);
    return false;
}

void LoadLoginConfig() {
    const std::string cfg = ConnectCfg();
    LoadUserName();

    g_HostFileKey = plat::GetProfileString(cfg, "Interface", "HostFileKey", kDefaultHostFileKey, 64);
    ReadHostFile(3, false, g_HostFileKey);
    ReadHostFile(2, false, g_HostFileKey);
    ReadHostFile(6, false, g_HostFileKey);
    ReadHostFile(1, true, g_HostFileKey);

    HostList& advanced = g_HostLists.Kind(1);
    HostList& accountExt = g_HostLists.Kind(5);
    advanced.preferred = ClampPrimary(Int("OTHERHOST", "L2PrimaryHost", 0), advanced);
    accountExt.preferred = ClampPrimary(Int("OTHERHOST", "SSDSPrimaryHost", 0), accountExt);

    const bool advancedTab = g_LoginTab == 0;
    LoadHostLists(&g_HostLists.Kind(0), nullptr, nullptr, nullptr, &g_HostLists.Kind(2), nullptr, true, cfg, advancedTab);
    g_HostLists.mainIsAdvanced = advancedTab;
    if (g_HostLists.Kind(2).Count() == 0 && !g_HKVersionOn) g_HasDS = 0;

    g_UseInfoHost = Int("INFOHOST", "Info", 0);
    if (!g_ExtMarketOemRead) {
        LoadExtMarketOem();
        g_ExtMarketOemRead = true;
    }
    LoadWebPages();
    LoadRelay();
    LoadOtherKeys();
    LoadUserHostKeys();

    SetLevel2Mode(true);
    g_HasUserHost = 1;
    g_GuestLogin = 0;
    g_RegisterLogin = 1;
    g_EnableUserName = 1;

    LoadChatAreas();
    LoadFrameButtons();
    LoadRemainingKeys();
    LoadUserCommSettings();
    FillCommSettingsConfig();
}

bool SaveLoginConfig() {
    bool ok = SaveUserName();
    HostLists& lists = g_HostLists;
    if (lists.mainIsAdvanced) lists.Kind(1).preferred = lists.Kind(0).preferred;
    plat::ProfileWriteSession cfg(ConnectCfg());
    if (!lists.mainIsAdvanced) cfg.WriteInt("HQHOST", "PrimaryHost", lists.Kind(0).preferred);
    cfg.WriteInt("OTHERHOST", "L2PrimaryHost", lists.Kind(1).preferred);
    cfg.WriteInt("OTHERHOST", "SSDSPrimaryHost", lists.Kind(5).preferred);
    std::string why;
    if (!cfg.Commit(&why)) {
        Log("connect.cfg: the primary hosts were not saved: " + why);
        ok = false;
    }
    plat::ProfileWriteSession sys(SysComm());
    sys.WriteString("Other", "NLB", g_FindFastestHost ? "1" : "0");
    if (!sys.Commit(&why)) {
        Log("syscomm.ini: NLB was not saved: " + why);
        ok = false;
    }
    return ok;
}

void ResetLoginConfig() {
    g_EmailStr.clear();
    g_EmailURL.clear();
    g_HelpWebStr.clear();
    g_HelpWebURL.clear();
    g_Corp = "访问网站";
    g_ForumURL = kDefaultForumURL;
    g_WebInfoURL.clear();
    g_AddZxStr.clear();
    g_AddZxURL.clear();
    g_OtherBtURL.clear();
    g_UserGuideBtURL.clear();
    g_BuyRealHKURL = kDefaultBuyRealHKURL;
    g_TitleName.clear();
    g_HelpURL.clear();
    g_RiskPost = 1;
    g_ShowVersoin = 1;
    g_RestRightBtn = 0;
    g_EveryFirstHost = 0;
    g_HasUserHost = 1;
    g_NoUrgent = 0;
    g_HasWebInfo = 1;
    g_HintSwitch = 1;
    g_RandSwitch = 0;
    g_NetErrorReLogin = 1;
    g_ForbidOtherHost = 0;
    g_ReConnectNum = 0;
    g_LogoTimeOut = 8;
    g_AboutURL.clear();
    g_NoAutoup = 0;
    g_WhichAutoUpInfo = 2;
    g_DebugMode = 0;
    g_InterfaceSwitch = 0;
    g_L2AutoUpgrade = 0;
    g_OtherFileName = "customcfg_vyn.zip";
    g_CacheFileName.clear();
    g_CacheFileName2.clear();
    g_RestrictedTerminal = 0;
    g_GuestLogin = 1;
    g_RegisterLogin = 1;
    g_GuestLogin_Str = "浏览用户";
    g_RegisterLogin_Str = "注册用户";
    g_EnableUserName = 1;
    g_Web_RegisterURL = kDefaultMemberURL;
    g_Web_UserInfoURL = kDefaultMemberURL;
    g_CheckUserURL.clear();
    g_DudovWtOnlyTXMM = 0;
    g_AlongPathFile.clear();
    g_AlongJy = 0;
    g_AlongOpenWT = 0;
    g_HKey_Path.clear();
    g_HKey_KeyString.clear();
    g_HKey_RunParam.clear();
    g_HKey_MenuName = "F11资讯程序";
    g_HKey_ErrorInfo.clear();
    g_ExternWebPages.clear();
    g_F11WebPageURL.clear();
    g_F11WebPageName.clear();
    g_UseInfoHost = 0;
    g_HasVynProxy = 0;
    g_CXMode = 0;
    g_ChatAreas.clear();
    for (FrameButton& b : g_FrameButtons) b = FrameButton{};
    g_FrameButtonCount = 0;
    g_ShareMode = 0;
    g_ExtMarketOemRead = false;
}
