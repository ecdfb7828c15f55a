/*
 * Fills the program's global switches and the shared ChromeSettings object from a profile file
 * whose path the caller passes in. Loading comes in two stages: LoadStartupSwitches takes the few
 * values needed early, and LoadProgramSwitches takes the rest, derives the combined switches and
 * ends by calling LoadInterfaceSettings. Nothing is returned or reported, so a missing key shows
 * up as its default. LoadUserOptions tests several of these values, so both stages have to run
 * before it.
 */
#include "app/config/program_switches.h"

#include <algorithm>
#include <cstdint>

#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/hq_cache_store.h"
#include "core/market_categories.h"
#include "core/user_options.h"
#include "platform/profile.h"
#include "platform/text.h"

// These initial values match the defaults passed to Read below and the values in
// ResetProgramSwitches; a changed default has to be changed in all three places.
int g_HasLog = 0;
int g_OnlyOne = 0;
int g_SaveEmbedTabSel = 0;
int g_EnableClassXP = 1;
int g_ExtHostIdleLimit = 60;
int g_HasAreas = 0;
int g_ReVerifySpan = 80;
int g_HasXMLFunc = 0;

namespace {

constexpr const char* kInterface = "Interface";

int Read(const std::string& file, const char* section, const char* key, int def) {
    return plat::GetProfileInt(file, section, key, def);
}

}  // namespace

void LoadStartupSwitches(const std::string& cfg) {
    ChromeSettings& s = GetChromeSettings();
    g_HasLog = Read(cfg, "Other", "HasLog", 0);
    s.terminalMode = Read(cfg, "Other", "TerminalMode", 0);
    s.whichScreen = Read(cfg, "Version", "WhichScreen", 0);
    g_OnlyOne = Read(cfg, "Other", "OnlyOne", 0);
}

void LoadProgramSwitches(const std::string& cfg) {
    ChromeSettings& s = GetChromeSettings();
    g_EmbedTabSel = Read(cfg, "Other", "EmbedTabSel", 0);
    g_SaveEmbedTabSel = Read(cfg, "Other", "SaveEmbedTabSel", 0);
    g_EnableClassXP = Read(cfg, "Other", "EnableClassXP", 1);
    g_HasDS = Read(cfg, "Other", "HasDS", 0);
    g_HKVersion = Read(cfg, "Version", "HKVersion", 0);
    g_OnlyHK = Read(cfg, "Version", "OnlyHK", 0);
    // Has to stay ahead of the derived switches: with OnlyHK=1 and HKVersion=0 in the file,
    // g_HKVersion becomes 1 here, and g_HKVersionOn and g_ExtVersionOn then follow as 1.
    if (g_OnlyHK) g_HKVersion = 1;
    g_QHVersion = Read(cfg, "Version", "QHVersion", 0);
    g_DZVersion = Read(cfg, "Version", "DZVersion", 0);
    g_HasTL = static_cast<std::uint8_t>(Read(cfg, "Version", "HasTL", 0));
    g_HasVYNF11 = Read(cfg, "Version", "HasVYNF11", 0);
    g_HasBroadHQ = Read(cfg, "Version", "HasBroadHQ", 1);
    g_HasHYFLSel = Read(cfg, "Version", "HasHYFLSel", 0);
    g_UseSWHY = Read(cfg, "Version", "UseSWHY", 0);
    // Not read from the file; assigning it here puts the limit back to 60 on each load.
    g_ExtHostIdleLimit = 60;
    g_Personal = Read(cfg, "Other", "Personal", 0);
    s.supportStatusRoll = Read(cfg, "Other", "SupportStatusRoll", 0);
    // Slow rolling is thereby on only when rolling itself is on. LoadUserOptions tests
    // supportSlowStatusRoll by itself when it picks the fast row's default and relies on this.
    s.supportSlowStatusRoll = s.supportStatusRoll ? Read(cfg, "Other", "SupportSlowStatusRoll", 0) : 0;
    g_HasHomePage = Read(cfg, "Other", "HasHomePage", 0);
    s.hasTopHomePage = Read(cfg, "Other", "HasTopHomePage", 0);
    g_HasNote = Read(cfg, "Version", "HasNote", 0);
    g_HasAreas = Read(cfg, "Version", "HasAreas", 0);
    // Out-of-range values move to the nearest bound: 0 becomes 1 and 250 becomes 100.
    g_ReVerifySpan = std::clamp(Read(cfg, "UserHost", "ReVerifySpan", 80), 1, 100);
    g_HasXMLFunc = Read(cfg, "Other", "HasXMLFunc", 0);

    // The derived switches are strictly 0 or 1, whatever non-zero number the file holds.
    g_HKVersionOn = g_HKVersion ? 1 : 0;
    g_ExtVersionOn = (g_HKVersion || g_QHVersion || g_DZVersion) ? 1 : 0;
    LoadInterfaceSettings(cfg);
}

void LoadInterfaceSettings(const std::string& cfg) {
    ChromeSettings& s = GetChromeSettings();
    // The size given to GetProfileString counts a terminating byte, hence the + 1: a limit of 259
    // bytes is passed as 260.
    auto text = [&](const char* key, const std::string& def, std::size_t bytes) {
        return plat::GetProfileString(cfg, kInterface, key, def, bytes + 1);
    };
    // The current value serves as the default here and for the other settings below except the
    // button targets, so a key missing from the section leaves its setting unchanged.
    s.interfaceStyle = Read(cfg, kInterface, "InterfaceStyle", s.interfaceStyle);
    s.styleSkinFile = text("StyleSkinFile", s.styleSkinFile, 259);
    s.webOpenMode = Read(cfg, kInterface, "WebOpenMode", s.webOpenMode);
    for (int i = 0; i < 6; ++i) {
        const std::string key = "ButtonTarget" + std::to_string(i);
        // The default is empty rather than the current target, because otherwise a target set
        // elsewhere would come back non-empty and be marked local.
        const std::string target = text(key.c_str(), "", 299);
        s.buttonTargetLocal[i] = !target.empty();
        if (!target.empty()) s.buttonTarget[i] = target;
    }
    s.button4Shown = Read(cfg, kInterface, "Button4Shown", s.button4Shown);
    s.button5Shown = Read(cfg, kInterface, "Button5Shown", s.button5Shown);
    s.buttons45NearSystem = Read(cfg, kInterface, "Buttons45NearSystem", s.buttons45NearSystem);
    s.button4StartsRz = Read(cfg, kInterface, "Button4StartsRz", s.button4StartsRz);
    s.button4ShowsSideBar = Read(cfg, kInterface, "Button4ShowsSideBar", s.button4ShowsSideBar);
    s.tradeSwitchA = Read(cfg, kInterface, "TradeSwitchA", s.tradeSwitchA);
    s.tradeSwitchB = Read(cfg, kInterface, "TradeSwitchB", s.tradeSwitchB);
    for (int i = 0; i < 3; ++i) {
        // These keys count from 1, unlike ButtonTarget: tradePrograms[0] is read from
        // TradeProgram1.
        const std::string key = "TradeProgram" + std::to_string(i + 1);
        s.tradePrograms[i] = text(key.c_str(), s.tradePrograms[i], 259);
    }
    s.tradeBridgeEdition = Read(cfg, kInterface, "TradeBridgeEdition", s.tradeBridgeEdition);
    s.statusLogoLink = text("StatusLogoLink", s.statusLogoLink, 299);
}

void ResetProgramSwitches() {
    g_HasLog = g_OnlyOne = g_SaveEmbedTabSel = 0;
    g_EnableClassXP = 1;
    g_ExtHostIdleLimit = 60;
    g_HasAreas = 0;
    g_ReVerifySpan = 80;
    g_HasXMLFunc = 0;
}
