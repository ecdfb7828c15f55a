#include "app/frame/frame_create.h"

#include <cstdio>
#include <cstring>

#include "app/frame/frame_timers.h"
#include "app/login/login_state.h"
#include "app/navigation/frame_requests.h"
#include "app/navigation/keyboard_spirit.h"
#include "app/navigation/view_finder.h"
#include "app/open_views.h"
#include "app/startup/log_writer.h"
#include "app/startup/shared_state.h"
#include "controls/color_table.h"
#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/region_tab_bar.h"
#include "comm/comm_globals.h"
#include "core/globals.h"
#include "formula/formula_data_callback.h"
#include "formula/formula_host_callback.h"
#include "info/home_pages.h"
#include "info/internal_url.h"
#include "libs/info/info_lib.h"
#include "libs/xmlfunc/xml_func_module.h"
#include "platform/eventloop.h"
#include "platform/text.h"

FrameStartSwitches& GetFrameStartSwitches() {
    static FrameStartSwitches s;
    return s;
}

TradeClientStart StartTradeClient(HWND frame, const std::string& path) {
    if (path.empty()) return TradeClientStart::kNone;
    if (GetFrameStartSwitches().tradeModule) {
        plat::PostMessage(frame, WM_COMMAND, kCmdTradeModuleEntry, 0);
        return TradeClientStart::kPostedToModule;
    }
    const auto& launch = GetFrameHooks().launchTradeClient;
    const int started = launch ? launch(path, std::string()) : 0;
    return started == 1 ? TradeClientStart::kStarted : TradeClientStart::kNotStarted;
}

void PostStartTradeWindows(HWND frame, bool openOrders) {
    if (openOrders) plat::PostMessage(frame, WM_COMMAND, kCmdTradeOrders, 0);
    if (GetFrameStartSwitches().openBrokerInfo) plat::PostMessage(frame, WM_COMMAND, kCmdBrokerInfoWindow, 0);
}

bool LoadXmlFunctionModule(const std::string& appPath, const std::string& homePath) {
    if (!XMLFUNC_Load()) return false;
    XMLFUNC_Init(appPath.c_str(), homePath.c_str(), (appPath + "connect.cfg").c_str());
    XMLFUNC_RegisterCallBack(FormulaDataCallback, FormulaHostCallback);
    return true;
}

std::string InfoLoginName() {
    if (g_UserAccount.empty() || g_UserAccount == "GUEST") return "GUEST";
    char number[8];
    std::snprintf(number, sizeof number, "%04d", static_cast<int>(g_LoginInfoNumber));
    return g_UserAccount + "|" + number;
}

void BuildInfoSchemeBlocks(InfoSchemeColourBlock& colours, InfoSchemeFontBlock& fonts, InfoSchemeMenuBlock& menu) {
    COLORREF words[kSchemeColorWords];
    SchemeFontEntry faces[3];
    std::uint16_t extra[3];
    GetSchemeColors(words, faces, extra);
    static_assert(sizeof faces == sizeof fonts.fonts && kSchemeColorWords == kInfoSchemeColours);
    const COLORREF background = g_CurrentSchemeColors[0];
    words[0] = g_CurrentSchemeColors[3];
    words[1] = background;
    if (g_RegionTabLightSwitchA || g_RegionTabLightSwitchB) {
        words[0] = RGB(255, 255, 255);
        words[2] = words[3] = words[4] = 0;
    }
    if (!IsDarkColor(background)) words[2] = g_CurrentSchemeColors[9];
    std::memcpy(colours.colours, words, sizeof words);
    std::memcpy(fonts.fonts, faces, sizeof faces);
    std::memcpy(menu.words, extra, sizeof extra);
}

void StartInfoLibrary(HWND frame, bool analysisCapability) {
    INFO_RegisterCallBack(FormulaDataCallback, FormulaHostCallback, FormulaRemoteCallback);
    INFO_Init(frame, g_DataDate, g_AppPath.c_str(), g_HomePath.c_str(), (g_AppPath + "connect.cfg").c_str(),
              "embui.dai", 6419, analysisCapability ? 1 : 0);
    INFO_SetLoginName(InfoLoginName().c_str(), g_LoginInfoValue, g_LoginKind, g_QSID.c_str());
    HandSchemeToInfoLibrary();
}

void HandSchemeToInfoLibrary() {
    InfoSchemeColourBlock colours{};
    InfoSchemeFontBlock fonts{};
    InfoSchemeMenuBlock menu{};
    BuildInfoSchemeBlocks(colours, fonts, menu);
    INFO_Scheme(colours, fonts, menu);
}

void InstallFormulaCallbackServices() {
    FormulaHostHooks& h = GetFormulaHostHooks();
    h.postHostCall = [](int kind, const char* code, int market, const std::uint16_t* list, int count, LPARAM param) {
        return PostFormulaHostCall(kind, code, market, list, count, param);
    };
    h.dispatchUrl = [](const std::string& link, int mode) {
        DispatchInternalUrl(plat::Window::FromHandle(g_pMainFrame.load()), link, mode);
    };
    h.notifyHomePageViews = [] { NotifyHomePageViews(); };
    h.log = [](const std::string& line) {
        if (g_Log.IsOpen()) g_Log.Entry(line);
    };
    h.firstGridView = []() -> HWND {
        for (int i = 0; i < g_OpenViews.GetCount(); ++i) {
            plat::Window* v = g_OpenViews.GetAt(i);
            if (v && DocClassOf(v) == nav_class::kGrid) return v->GetSafeHwnd();
        }
        return nullptr;
    };
    h.pickStock = [](const std::uint32_t (&values)[4], const std::uint8_t (&bytes)[3], std::uint8_t (&code)[20],
                     std::uint8_t* kind) {
        int market = 0;
        const char* picked =
            PickStockBySpirit(static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                              static_cast<int>(values[3]), bytes[0], bytes[1] != 0, static_cast<char>(bytes[2]), &market);
        if (!picked) return false;
        std::memcpy(code, picked, strnlen(picked, sizeof code));
        *kind = static_cast<std::uint8_t>(market);
        return true;
    };
    h.spiritMatch = [](const std::string& text, int mode, int filter, int max, std::uint8_t* out) {
        // The caller's record holds 274 bytes of hits: never more than 68.
        std::vector<std::uint32_t> hits;
        const int n = std::min(KeyboardSpiritMatch(text, mode, filter, std::min(max, 68), hits), 68);
        for (int i = 0; i < n && i < static_cast<int>(hits.size()); ++i)
            std::memcpy(out + 4 * i, &hits[static_cast<std::size_t>(i)], 4);
        return std::min(n, static_cast<int>(hits.size()));
    };
    h.spiritHit = [](int kind, const std::string& text) {
        KeyboardSpiritDispatch(kind, text, 0);
        if (IsCurrentViewValid())
            if (plat::Window* v = g_OpenViews.CurrentView()) v->SetFocus();
    };
    FormulaDataHooks& d = GetFormulaDataHooks();
    d.activeViewStock = [] { return GetActiveViewStock(); };
    d.mainWindowRect = [](plat::Rect* rc) {
        plat::Window* f = plat::Window::FromHandle(g_pMainFrame.load());
        if (!f) return false;
        *rc = f->GetWindowRect();
        return true;
    };
    d.activeViewRect = [](plat::Rect* rc) {
        if (!IsCurrentViewValid()) return false;
        plat::Window* v = g_OpenViews.CurrentView();
        if (!v) return false;
        *rc = v->GetWindowRect();
        return true;
    };
    d.infoMineCount = [](int index) { return index >= 0 && index < kInfoMineSlots ? g_InfoMineFlags[index] : 0; };
    d.productTag = [] { return g_AccountProductName; };
    d.userAccount = [] { return g_UserAccount; };
    d.stateFlagWord32 = [] { return g_pStateFlags != nullptr && g_pStateFlags->words[8] != 0; };
}

OptionalModuleEntries& GetOptionalModuleEntries() {
    static OptionalModuleEntries e;
    return e;
}

void StartOptionalModules(bool offline, bool sideTreeOpen) {
    const FrameStartSwitches& sw = GetFrameStartSwitches();
    const OptionalModuleEntries& e = GetOptionalModuleEntries();
    if (sw.optionalModule && e.start) e.start(0);
    if (!offline && sideTreeOpen && sw.rzLogin && e.rzLogin) e.rzLogin(0, std::string(), std::string());
}

void StopOptionalModules() {
    const OptionalModuleEntries& e = GetOptionalModuleEntries();
    if (GetFrameStartSwitches().optionalModule && e.stop) e.stop(0);
    if (e.runnerStop) e.runnerStop(0);
}
