#pragma once
// "通讯设置": the host lists with their preferred hosts, the proxy, the relay
// ("绿色通道"), the special network mode and the automatic connections. Works on
// copies; OK writes everything back, Cancel nothing. Plain platform buttons and
// statics: the skinned controls live in a layer above this one.
#include <cstdint>
#include <string>

#include "comm/comm_globals.h"
#include "comm/host_list.h"
#include "platform/dialog.h"

// Check boxes of the dialog, kept by the program (read at start-up).
extern int g_AutoConnectInfo;  // connect.cfg [Other] AutoConnectIn
extern int g_AutoLogin;        // connect.cfg [Other] AutoLogo
extern int g_FindFastestHost;  // syscomm.ini [Other] NLB
extern int g_AutoConnectExt;   // syscomm.ini [Other] UseDS
extern int g_AutoStartRZ;      // syscomm.ini [Other] UseRZ

// What the configuration and the account tell the dialog (filled by the application).
struct CommSettingsConfig {
    bool level2Account = false;
    bool allowHostEditing = true;  // the login dialog's permission
    bool extDataVersion = false;
    bool lockSwitch = false;
    bool extMarketsInUse = true;
    bool rzPresent = false;
    bool relayOffered = true;
    bool loginModeOffered = true;
    std::string extMarketName = "扩展行情";
};
extern CommSettingsConfig g_CommSettingsConfig;

// Reads [PROXY] and [VYNPROXY] of "usercomm.ini" into the record: HasProxy,
// SockType (2; other than 0, 1, 2 gives 0), ProxyPort (80), ProxyIP, ProxyUser,
// ProxyPass, buse, and Primary (0 when negative or not below the record's
// relayCount). A protected ProxyPass is unprotected; a plain one (older files)
// is taken as it is. The relay list (connect.cfg's, LoadHostLists) is kept.
void LoadProxySettings(ProxySettings& out, const std::string& usercommPath);

class CommSettingsDlg : public plat::Dialog {
public:
    // Host list boxes of the dialog.
    enum Box { kBoxQuote, kBoxInfo, kBoxExt, kBoxL2, kBoxTrade0, kBoxTrade1, kBoxTrade2, kBoxTrade3, kBoxCount };

    static constexpr UINT kQuoteCombo = 1450, kQuoteAdd = 1610, kQuoteModify = 1451, kQuoteDelete = 1462;
    static constexpr UINT kInfoCombo = 1463, kInfoAdd = 1467, kInfoModify = 1468, kInfoDelete = 1470;
    static constexpr UINT kExtCombo = 1473, kExtAdd = 1475, kExtModify = 1476, kExtDelete = 1480;
    static constexpr UINT kL2Combo = 1477;
    static constexpr UINT kTradeCombo0 = 1452, kTradeCombo1 = 1472, kTradeCombo2 = 1483, kTradeCombo3 = 1484;
    static constexpr UINT kTradeAdd = 1453, kTradeModify = 1454, kTradeDelete = 1471;
    static constexpr UINT kUseProxy = 1455, kSocks4 = 1456, kSocks5 = 1457, kHttp = 1458;
    static constexpr UINT kProxyIP = 1466, kProxyPort = 1459, kProxyUser = 1460, kProxyPass = 1461;
    static constexpr UINT kProxyUserLabel = 1464, kProxyPassLabel = 1465;
    static constexpr UINT kRelay = 1820, kSpecNet = 1821, kAutoInfo = 1413, kAutoLogin = 1414;
    static constexpr UINT kFindFastest = 4421, kAutoExt = 4422, kAutoRZ = 4423;
    static constexpr UINT kTestProxy = 1904, kChooseRelay = 1905, kLoginMode = 1935, kChangeArea = 1936;
    static constexpr UINT kAreaLabel = 2047, kAreaText = 2048;
    static constexpr UINT kTradeLabel0 = 1486;

    explicit CommSettingsDlg(plat::Window* parent = nullptr);

    void FillHostCombo(int box, bool selectLast);
    void AddHost(int box);
    void ModifyHost(int box);
    void DeleteHost(int box);
    void EnableHostEditing(bool findFastest);
    void SelectPreferredHosts();
    void ChooseRelay();
    void TestProxy();

    HostList quote, info, trade, ext, level2;
    bool lockFlag = false;
    bool level2Flag = false;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    HostList& ListOf(int box);
    UINT ComboOf(int box) const;
    int EditKindOf(int box) const;
    int SelectedHost(int box) const;
    void EnableProxyControls();
    void OnProxyKind(std::uint8_t kind);
    void OnRelaySwitch();
    void OnFindFastest();
    void OnAutoExt();
    void OnChangeArea();
    ProxySettings DialogProxy() const;

    ProxySettings proxy_{};
};
