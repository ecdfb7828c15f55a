#include "controls/frame_hooks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "comm/comm_globals.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/ui_utils.h"
#include "platform/msgbox.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/window.h"

plat::ResModule g_hResDll = plat::kProgramModule;

namespace {

ChromeSettings g_settings;
FrameHooks g_hooks;

bool StoreMarqueeQuote(const marquee::MarqueeStockItem& item, marquee::MarqueeQuote* out) {
    if (!g_pStockDataManager || !out) return false;
    char code[21] = {};
    std::memcpy(code, item.code, sizeof item.code);
    InstrumentRecord* r = g_pStockDataManager->GetStockByCode(code, item.market);
    if (!r) return false;
    QuoteRecord q{};
    if (!g_pStockDataManager->GetCurrentQuote(r, &q)) return false;
    out->last = q.last;
    out->prevClose = q.prevClose;
    out->decimals = GetPriceDecimals(r);
    return true;
}

void DefaultSystemState(plat::Window* owner) {
    std::string text = g_MainHostOnline ? "行情主站:已连接" : "行情主站:未连接";
    if (g_HasDS) text += g_ExtHostOnline.load() ? "\n扩展市场:已连接" : "\n扩展市场:未连接";
    ShowMessage(owner ? owner->hwnd() : nullptr, text.c_str(), MB_OK | MB_ICONINFORMATION, 1, "系统状态");
}

bool IsWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

void DefaultDispatch(plat::Window*, const std::string& url, int) {
    // Until the information subsystem handles internal addresses, only web pages open.
    std::string arg;
    if (IsWebAddress(url) && plat::DesktopOpenTarget(url, arg)) plat::OpenWithDesktop(url);
}

int DefaultLaunch(const std::string& path, const std::string& args) {
    std::string error;
    return plat::StartProgramInItsFolder(path, args, nullptr, &error) ? 1 : 0;
}

void InstallDefaults() {
    g_settings = ChromeSettings{};
    g_hooks = FrameHooks{};
    g_hooks.buildDepthMenu = [](plat::Menu*) {};
    g_hooks.buildExtMarketMenu = [](plat::Menu*) {};
    g_hooks.fillFrameMenu = [](plat::Menu*, int) {};
    g_hooks.fillExtMarketMenu = [](plat::Menu*) {};
    g_hooks.gotoStock = [](const char*, int, int) {};
    g_hooks.showSystemState = DefaultSystemState;
    g_hooks.showSideBarPage = [](int) {};
    g_hooks.registeredName = [] { return std::string(); };
    g_hooks.dispatchInternalUrl = DefaultDispatch;
    g_hooks.isTreeIdUrl = [](const std::string&) { return 0; };
    g_hooks.launchTradeClient = DefaultLaunch;
    g_hooks.tradeModuleStatus = [] { return -1; };
    g_hooks.userStockList = [] { return std::vector<UserListEntry>(); };
    g_hooks.rollTitles = [](int) { return std::vector<RollText>(); };
    g_hooks.notices = [] { return std::vector<RollText>(); };
    g_hooks.marqueeQuote = StoreMarqueeQuote;
}

struct Installer {
    Installer() { InstallDefaults(); }
} g_installer;

struct StatusRowDefault {
    const char* key;
    const char* name;
    int market;
    const char* code;
};
constexpr StatusRowDefault kStatusRows[kStatusStockRows] = {
    {"StatusGP1", "上证", 1, "999999"}, {"StatusGP2", "深证", 0, "399001"}, {"StatusGP3", "中小", 0, "399005"},
    {"StatusGP1_2", "", 0, ""},         {"StatusGP2_2", "沪深", 0, "399300"}, {"StatusGP3_2", "创业", 0, "399006"},
};

std::string Cut(const std::string& s, std::size_t maxChars) {
    return plat::Utf8CutToGbkBytes(s, maxChars);
}

}  // namespace

ChromeSettings& GetChromeSettings() { return g_settings; }
FrameHooks& GetFrameHooks() { return g_hooks; }

plat::Window* ChromeMainWindow(plat::Window* fallback) {
    if (plat::Window* w = plat::Window::FromHandle(g_pMainFrame.load())) return w;
    return fallback;
}

void ResetFrameChrome() {
    InstallDefaults();
    g_hResDll = plat::kProgramModule;
}

void LoadStatusStocks(const std::string& userIni, bool hkOrDz) {
    for (int i = 0; i < kStatusStockRows; ++i) {
        const StatusRowDefault& d = kStatusRows[i];
        const bool empty = hkOrDz && (i == 4 || i == 5);
        const std::string key = d.key;
        const std::string name = plat::GetProfileString(userIni, "Other", key + "_Script", empty ? "" : d.name);
        int market = plat::GetProfileInt(userIni, "Other", key + "_SetCode", empty ? 0 : d.market);
        if (market < 0 || market > 255) market = 0;
        std::string code = plat::GetProfileString(userIni, "Other", key + "_Code", empty ? "" : d.code);
        if (code.size() > 6) code.resize(6);
        StatusBarInstrument& row = g_StatusStocks[i];
        std::memset(&row, 0, sizeof row);
        // The row keeps at most 8 bytes of name, as the options page writes it.
        plat::CopyToGbkField(row.name, 9, name);
        row.market = static_cast<std::uint8_t>(market);
        std::memcpy(row.code, code.data(), code.size());
    }
}

void LoadChromeOptions(const std::string& userIni, const std::string& connectCfg) {
    ChromeSettings& s = g_settings;
    auto uiInt = [&](const char* section, const char* key, int def) {
        return plat::GetProfileInt(userIni, section, key, def);
    };
    auto cfgInt = [&](const char* key, int def) { return plat::GetProfileInt(connectCfg, "Other", key, def); };
    s.hasDS = uiInt("Other", "HasDS", 0);
    s.showTopHomePage = uiInt("Other", "ShowTopHomePage", 0);
    s.bigStatusBar = uiInt("Other", "BigStatusBar", 0);
    s.statusBarShowZcj = uiInt("Other", "StatusBarShowZCJ", 0);
    s.warnSwitch = uiInt("Other", "WarnSwitch", 0);
    s.tjWarnSwitch = uiInt("Other", "TjWarnSwitch", 0);
    s.embedTabSel = uiInt("Other", "EmbedTabSel", 0);
    s.rollOpen[0] = uiInt("Roll", "RollOpen", 0);
    s.rollOpen[1] = uiInt("Roll", "RollOpen_Slow", 0);
    s.scrollType[0] = uiInt("Roll", "ScrollType", 0);
    s.scrollType[1] = uiInt("Roll", "ScrollType_Slow", 0);
    s.infoType[0] = uiInt("Roll", "InfoType", 0);
    s.infoType[1] = uiInt("Roll", "InfoType_Slow", 0);
    s.movingSpaceTime[0] = uiInt("Roll", "MovingSpaceTime_Fast", 25);
    s.movingSpaceTime[1] = uiInt("Roll", "MovingSpaceTime_Slow", 25);
    s.movingStopTime[0] = uiInt("Roll", "MovingStopTime", 50);
    s.movingStopTime[1] = uiInt("Roll", "MovingStopTime_Slow", 50);
    s.rollColour[0] = static_cast<COLORREF>(uiInt("Roll", "Color", 0xFF0000));
    s.rollColour[1] = static_cast<COLORREF>(uiInt("Roll", "Color_Slow", 0xFF0000));
    s.newsToggle = (s.rollOpen[0] || s.rollOpen[1]) ? 1 : 0;

    s.supportStatusRoll = cfgInt("SupportStatusRoll", 0);
    s.supportSlowStatusRoll = s.supportStatusRoll ? cfgInt("SupportSlowStatusRoll", 0) : 0;
    s.hasTopHomePage = cfgInt("HasTopHomePage", 0);
    s.terminalMode = cfgInt("TerminalMode", 0);
    s.whichScreen = cfgInt("WhichScreen", 0);

    // Web-page lists: a list with an empty title holds nothing, and the second is
    // read only when the first has entries.
    const char* titleKey[2] = {"MainWebTitle", "MainWebTitle2"};
    const char* numKey[2] = {"WebPageNum", "WebPageNum2"};
    const char* strKey[2] = {"WebPageStr%02d", "WebPageStr2%02d"};
    const char* urlKey[2] = {"WebPageURL%02d", "WebPageURL2%02d"};
    const int maxEntries[2] = {40, 20};
    for (int l = 0; l < 2; ++l) {
        s.webTitle[l].clear();
        s.webPages[l].clear();
        if (l == 1 && s.webPages[0].empty()) break;
        s.webTitle[l] = Cut(plat::GetProfileString(connectCfg, "Other", titleKey[l], ""), 98);
        if (s.webTitle[l].empty()) continue;
        const int n = std::clamp(cfgInt(numKey[l], 0), 0, maxEntries[l]);
        for (int i = 0; i < n; ++i) {
            char k[32];
            ChromeWebPage page;
            std::snprintf(k, sizeof k, strKey[l], i + 1);
            page.name = Cut(plat::GetProfileString(connectCfg, "Other", k, ""), 48);
            std::snprintf(k, sizeof k, urlKey[l], i + 1);
            page.url = Cut(plat::GetProfileString(connectCfg, "Other", k, ""), 298);
            s.webPages[l].push_back(page);
        }
    }
}
