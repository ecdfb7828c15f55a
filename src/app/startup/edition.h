#pragma once
// The edition configuration: switches and texts by which an edition of the
// terminal differs (module wishes, screen-width warnings, the risk disclosure's
// mode, the logo splash, trading entries). The shared-state step sets its
// defaults; nothing in this program fills its flags, so each stays 0 and the
// steps that read them do nothing.
#include <string>

struct EditionConfig {
    std::string hostFileName;              // "testcomte.dat"; "sscomte.dat" in the HK edition
    std::string modeCaptions[7];           // 系统检测, 使用指南, (empty), 行情+交易, 独立行情, 独立交易, 研究资讯
    std::string resourceLibrary;           // "skinpak.dll"
    std::string ribbonLibrary;             // "Bandres.dll"
    std::string brokerId;                  // "stdqs"
    std::string sslProductName;            // "穹岱汐SSL"
    std::string loginMethodNames[7];       // 认证口令 ... 短信口令
    std::string rzProductName;             // "穹岱汐RZ"
    std::string corpLinkText;              // "访问网站"
    std::string tradingEntry;              // the caption bar's trading entry (program or internal link)
    int noticeFirstSwitch = 0;             // first switch of the notice dialog, on
    int tradingLinkState[4] = {};          // trading-link state bytes, cleared
    int brokerModule = 0;                  // the broker module is wanted ([Version] CustomJCB)
    int reportEngine = 0;                  // the report engine module is wanted
    int wideScreen = 0;                    // wide-screen flags: warn below 1024 pixels, container folders
    int logoSplash = 0;                    // the logo splash dialog
    int homePageBlock = 0;                 // the home page is blocked
    int forbidTradingTabs = 0;             // the trading tabs are forbidden
    int forceEmbeddedTrading = 0;          // embedded trading is forced
    int embeddedTrading = 0;               // set when embedded trading is forced
    int productLists = 0;                  // the product and package lists are loaded at login
};
extern EditionConfig g_Edition;

// The defaults of the shared-state step (every flag 0).
void SetEditionDefaults();
