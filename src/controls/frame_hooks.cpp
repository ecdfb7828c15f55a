/*
 * Holds the settings and the table of callbacks through which the frame's chrome reaches the rest
 * of the program. Both are file-local objects handed out by reference, so a subsystem registers
 * itself by assigning to a member, and callers see the change at their next call. A static
 * installer fills in the defaults before main, and the reset puts the same defaults back.
 */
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

// False leaves out untouched. The buffer starts zeroed, so a code that fills item.code is still
// terminated, as long as that field stays shorter than 21 bytes.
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

// Gives every std::function hook a target, since calling an empty one throws; a new hook needs its
// default here too.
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

// Must stay below g_settings and g_hooks: objects in one source file are constructed in order of
// definition, and this constructor assigns to both.
struct Installer {
    Installer() { InstallDefaults(); }
} g_installer;

}  // namespace

ChromeSettings& GetChromeSettings() { return g_settings; }
FrameHooks& GetFrameHooks() { return g_hooks; }

plat::Window* ChromeMainWindow(plat::Window* fallback) {
    if (plat::Window* w = plat::Window::FromHandle(g_pMainFrame.load())) return w;
    return fallback;
}

// Assigns in place, so references obtained earlier stay valid, but registered hooks are dropped.
void ResetFrameChrome() {
    InstallDefaults();
    g_hResDll = plat::kProgramModule;
}
