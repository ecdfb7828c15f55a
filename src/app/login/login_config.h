#pragma once
// The login configuration: what the login dialog reads each time it opens
// (LoadLoginConfig) and writes back (SaveLoginConfig): the user name, the host
// lists with their preferred hosts, the relay and proxy settings, and the
// program-wide switches, addresses and button lists of "connect.cfg".
// One variable per key, named after it. Switches that lower layers read are
// declared with their readers: g_CorpWeb and g_ShortRefreshHQ
// (core/ui_utils.h), g_CanDown (core/data_hooks.h), the Version_Title message
// title (core/message_box.h), g_AutoConnectInfo (AutoConnectIn), g_AutoLogin
// (AutoLogo), g_AutoConnectExt (syscomm.ini UseDS) and g_AutoStartRZ
// (comm/comm_settings_dlg.h), g_UseSpecNet (comm/comm_globals.h).
#include <cstdint>
#include <string>
#include <vector>

// ---- connect.cfg [Other] ----
extern std::string g_EmailStr;        // mail button text (47 bytes)
extern std::string g_EmailURL;        // and address (249)
extern std::string g_HelpWebStr;      // help-site button text and address
extern std::string g_HelpWebURL;
extern std::string g_Corp;            // company button text, "访问网站"
extern std::string g_ForumURL;        // the maker's forum when empty
extern std::string g_WebInfoURL;
extern std::string g_AddZxStr;
extern std::string g_AddZxURL;
extern std::string g_OtherBtURL;
extern std::string g_UserGuideBtURL;
extern std::string g_BuyRealHKURL;    // a fixed purchase page when empty
extern std::string g_TitleName;       // window and dialog title (77 bytes); also g_ProductTitle
extern std::string g_HelpURL;         // ShowHelp's address
extern int g_RiskPost;                // 1
extern int g_ShowVersoin;             // 1: version number in the login caption
extern int g_RestRightBtn;
extern int g_EveryFirstHost;          // primary host 0 at every start
extern int g_HasUserHost;             // 1: registration link and user check (the Level-2 mode forces it on)
extern int g_NoUrgent;                // no urgent notices; read only while 0
extern int g_HasWebInfo;              // 1
extern int g_HintSwitch;              // 1: ask before trying another host
extern int g_RandSwitch;              // random order for the next host
extern int g_NetErrorReLogin;         // 1: re-login after a failed host connection
extern int g_ForbidOtherHost;         // no host other than the configured ones (no host editing)
extern int g_ReConnectNum;            // attempts on the same host before another
extern int g_LogoTimeOut;             // connect and reply time-out, seconds; below 1: 8
extern std::string g_AboutURL;
extern int g_NoAutoup;                // no automatic upgrade; forced on in the shared-folder mode
extern int g_WhichAutoUpInfo;         // 2
extern int g_DebugMode;
// Keys of our own (no other part of the program sets them): the login fetches the
// terminal configuration package ("zd.zip") only with InterfaceSwitch, and offers
// the automatic upgrade in a Level-2 login only with L2AutoUpgrade.
extern int g_InterfaceSwitch;         // [Other] InterfaceSwitch, 0
extern int g_L2AutoUpgrade;           // [Other] L2AutoUpgrade, 0
extern std::string g_OtherFileName;   // system data step 0 (read only outside the shared-folder mode)
extern std::string g_CacheFileName;   // system data steps 12 and 13
extern std::string g_CacheFileName2;
extern int g_RestrictedTerminal;      // CanDown 0 or the terminal mode: no downloads, no web links

// The maker's addresses that the keys above fall back on.
inline constexpr const char* kDefaultForumURL = "http://www.example.com/qova/forum/";
inline constexpr const char* kDefaultBuyRealHKURL = "http://www.example.com/qova/hkquotes/";
inline constexpr const char* kDefaultMemberURL = "http://www.example.com/qova/member/";

// ---- connect.cfg [UserHost] ----
extern int g_GuestLogin;                  // 1 (the Level-2 mode forces 0)
extern int g_RegisterLogin;               // 1
extern std::string g_GuestLogin_Str;      // "浏览用户" (17 bytes)
extern std::string g_RegisterLogin_Str;   // "注册用户"
extern int g_EnableUserName;              // 1
extern std::string g_Web_RegisterURL;     // 197 bytes; the maker's member page when empty
extern std::string g_Web_UserInfoURL;
extern std::string g_CheckUserURL;
extern int g_DudovWtOnlyTXMM;             // trading-login switch

// ---- connect.cfg [EXTERN] ----
extern std::string g_AlongPathFile;   // a companion program (77 bytes)
extern int g_AlongJy;                 // it is opened together with trading
extern int g_AlongOpenWT;
// The F11 information program: registry path and value that locate it, run
// parameters, menu name ("F11资讯程序") and the message when it is missing.
extern std::string g_HKey_Path, g_HKey_KeyString, g_HKey_RunParam, g_HKey_MenuName, g_HKey_ErrorInfo;
// The page list: [EXTERN] WebPageURL%d and WebPageName%d from 0, of user.ini
// when it has WebPageURL0, else of connect.cfg; at most 20, up to the first
// entry without an address or a name.
struct ExternWebPage {
    std::string name;  // 63 bytes
    std::string url;   // 259 bytes
};
inline constexpr int kMaxExternWebPages = 20;
extern std::vector<ExternWebPage> g_ExternWebPages;
extern std::string g_F11WebPageURL, g_F11WebPageName;

// ---- connect.cfg [INFOHOST], [VYNPROXY], usercomm.ini [Other] ----
extern int g_UseInfoHost;     // [INFOHOST] Info: the information host is in use
extern int g_HasVynProxy;     // [VYNPROXY] HasVynProxy: the relay is offered
extern int g_CXMode;          // usercomm.ini [Other] CXMode: trading-login mode

// ---- connect.cfg [Integrity]: chat areas of types 2, 4, 6 and 9 ----
struct ChatArea {
    std::string name;  // 47 bytes
    int type = 0;
};
inline constexpr int kMaxChatAreas = 19;
extern std::vector<ChatArea> g_ChatAreas;

// ---- connect.cfg [VitalBtn]: the frame buttons of the caption ----
struct FrameButton {
    std::string label;       // 47 bytes
    std::uint8_t kind = 0;   // BtnType
    std::uint32_t command = 0;
    std::string execFile;    // BtnExecFile, as read (177 bytes); the caption decides what may start
};
inline constexpr int kMaxFrameButtons = 20;
extern FrameButton g_FrameButtons[kMaxFrameButtons];
extern int g_FrameButtonCount;
// The command of a button type; type 8 keeps `previous`.
std::uint32_t FrameButtonCommand(int type, std::uint32_t previous);

// ---- Program state that start-up sets ----
extern int g_ShareMode;  // winyyb.cfg [YYB] ShareMode
// The shared-folder (diskless) mode: ShareMode above 0 on the only screen.
bool SharedFolderMode();

// ---- Operations ----

// usercomm.ini [USER] UserName (49 bytes) and SavePass into g_UserAccount and
// g_SavePass; an empty name takes connect.cfg [USER] UserName ("GUEST" when it
// is empty too) and its SavePass.
void LoadUserName();
// Writes them back to usercomm.ini. False when the file could not be written.
bool SaveUserName();

// Reads the login configuration, in this order: the user name; the host file's
// account hosts, advanced hosts, extended hosts and broker VIP lists; the
// advanced and extended primary hosts ([OTHERHOST] L2PrimaryHost,
// SSDSPrimaryHost); [HQHOST] and [DSHOST] with their primary hosts (the
// advanced list standing for the main one on the advanced tab), switching the
// extended markets off when [DSHOST] is empty outside the HK edition;
// [INFOHOST] Info; once per run "dsmarket.dat" [OEM]; the page list; the relay
// list; the [Other] and [UserHost] keys; the Level-2 mode (which forces
// HasUserHost 1, GuestLogin 0, RegisterLogin 1, EnableUserName 1); chat areas,
// frame buttons and [EXTERN]; then usercomm.ini's proxy and relay settings
// into g_ProxySettings (the relay in use only with HasVynProxy), UseSpecNet,
// CXMode, and syscomm.ini UseDS and UseRZ. Last, g_CommSettingsConfig.
void LoadLoginConfig();

// Writes the user name, connect.cfg [HQHOST] PrimaryHost (not while the main
// list is the advanced one: its choice goes to the advanced list), [OTHERHOST]
// L2PrimaryHost and SSDSPrimaryHost, and syscomm.ini [Other] NLB. False when a
// file could not be written (logged).
bool SaveLoginConfig();

// Every value of this header, and the run-once flag of LoadLoginConfig, back
// to its start value (tests).
void ResetLoginConfig();
