/*
 * Loads the start-up settings that come from the program folder and the user folder into globals
 * and ChromeSettings. LoadStartupSettings does the session times and F10 sources and then runs
 * LoadUserOptions and LoadShortcuts; the notice texts and the web-page menus have loaders of their
 * own, called separately. Paths are built by plain joining, so g_AppPath and g_HomePath have to
 * end in a separator.
 */
#include "app/config/startup_settings.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/config/ini_lists.h"
#include "app/config/user_options_file.h"
#include "controls/frame_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "platform/profile.h"

namespace {

constexpr const char* kTimeKeys[6] = {"QSK", "QSS", "HSK", "HSS", "YSK", "YSS"};

void ReadSessions(const std::string& file, const char* market, TradingSessions& table) {
    for (int i = 0; i < 6; ++i) {
        const std::string key = std::string(market) + kTimeKeys[i];
        // The table's present entry is the default, so a missing key changes nothing.
        const int v = plat::GetProfileInt(file, "TIME", key, table.t[i]);
        // Both ends are allowed, since 1440 (24 * 60) is the end of the day; 570 would be 9:30.
        // The check also keeps the value within the int16 entry.
        if (v < 0 || v > 1440)
            DataLog("VurO.Ini: [TIME] " + key + "=" + std::to_string(v) + " is not a minute of the day; " +
                    std::to_string(table.t[i]) + " is kept");
        else
            table.t[i] = static_cast<std::int16_t>(v);
    }
    // Done after the loop so that both entries follow the value just loaded for entry 5, not the
    // earlier one.
    table.t[6] = table.t[7] = table.t[5];
}

}  // namespace

int LoadStartupSettings() {
    const std::string vuro = g_AppPath + "VurO.Ini";
    ReadSessions(vuro, "SZ", g_SessionTimesSZ);
    ReadSessions(vuro, "SH", g_SessionTimesSH);

    F10SourceTable& f10 = g_F10Sources;
    f10.count = 1;
    for (int i = 0; i < 3; ++i) {
        f10.names[i] = "基本资料" + std::to_string(i + 1);
        f10.szFolders[i] = DataFolder() + "szf10/";
        f10.shFolders[i] = DataFolder() + "shf10/";
    }
    LoadUserOptions();
    LoadShortcuts();
    return 1;
}

void ClearNeedNoteTexts() {
    // Has to name the same six strings that LoadNeedNoteTexts fills, or an old text would survive
    // a clear.
    for (std::string* s : {&g_ADSTR1, &g_ADSTR2, &g_FreePopURL, &g_HKJyTimeURL, &g_HKCenterURL, &g_CompanyWebURL})
        s->clear();
}

void LoadNeedNoteTexts() {
    const std::string file = g_HomePath + "hq_cache/neednote.dat";
    auto read = [&](const char* section, const char* key) { return plat::GetProfileString(file, section, key, "", 255); };
    g_ADSTR1 = read("F10", "ADSTR1");
    g_ADSTR2 = read("F10", "ADSTR2");
    g_FreePopURL = read("URL", "FreePopURL");
    g_HKJyTimeURL = read("URL", "HKJyTimeURL");
    g_HKCenterURL = read("URL", "HKCenterURL");
    g_CompanyWebURL = read("URL", "CompanyWebURL");
}

void LoadWebPageLists() {
    const std::string file = g_AppPath + "Connect.cfg";
    ChromeSettings& s = GetChromeSettings();
    const char* titleKey[2] = {"MainWebTitle", "MainWebTitle2"};
    const char* numKey[2] = {"WebPageNum", "WebPageNum2"};
    const char* strKey[2] = {"WebPageStr%02d", "WebPageStr2%02d"};
    const char* urlKey[2] = {"WebPageURL%02d", "WebPageURL2%02d"};
    // Both lists are emptied before anything is read, because the loop below can break early and
    // would otherwise leave entries of a previous load.
    for (int l = 0; l < 2; ++l) {
        s.webTitle[l].clear();
        s.webPages[l].clear();
    }
    for (int l = 0; l < 2; ++l) {
        if (l == 1 && s.webPages[0].empty()) break;
        s.webTitle[l] = plat::GetProfileString(file, "Other", titleKey[l], "券商网", 98);
        if (s.webTitle[l].empty()) break;
        // The limit of 40 also keeps the entry numbers at two digits.
        const int n = std::clamp(plat::GetProfileInt(file, "Other", numKey[l], 0), 0, 40);
        for (int i = 1; i <= n; ++i) {
            char key[32];
            ChromeWebPage page;
            // For the third entry the first list reads WebPageStr03 and the second WebPageStr203,
            // where the leading 2 belongs to the list.
            std::snprintf(key, sizeof key, strKey[l], i);
            page.name = plat::GetProfileString(file, "Other", key, "", 48);
            std::snprintf(key, sizeof key, urlKey[l], i);
            page.url = plat::GetProfileString(file, "Other", key, "", 298);
            // An entry whose keys are missing is still added with empty texts, so the list has
            // exactly n entries.
            s.webPages[l].push_back(std::move(page));
        }
    }
}
