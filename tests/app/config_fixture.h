/*
 * Isolates tests that work through global state: the readers under test take their folders from
 * g_AppPath and g_HomePath and leave their results in globals. The fixture resets those globals,
 * points both paths at temporary folders and collects log lines in a vector. The reset has to come
 * first in SetUp, since the paths and the log hook are set on top of it. Text helpers take and
 * return UTF-8 while the files on disk are GBK.
 */
#pragma once
// A program folder and a user folder of their own for each test of the
// configuration readers, with every option they fill put back before and after.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/config/ini_lists.h"
#include "app/config/program_switches.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_connect_dlg.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/net_areas.h"
#include "controls/frame_hooks.h"
#include "controls/sidebar_hooks.h"
#include "controls/ui_options.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/market_categories.h"
#include "core/session_clock.h"
#include "core/stock_kinds.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/userstore.h"
#include "support/testutil.h"

namespace cfgtest {

// An option that a configuration reader fills has to be put back here too, or its value carries
// over into the next test of the same process.
inline void ResetEverything() {
    ResetUserOptions();
    ResetProgramSwitches();
    ResetFrameChrome();
    ResetSideBarSettings();
    ResetUiOptions();
    ResetUiUtils();
    ResetCoreHooks();
    ResetDataHooks();
    ResetReferenceOptions();
    ResetSessionClock();
    ClearExtMarketGroups();
    g_OnlyHK = 0;
    g_UseSWHY = 0;
    g_CurSpecialIndex = 0;
    g_TLCType = 0;
    std::memset(&g_TLInstrumentList, 0, sizeof g_TLInstrumentList);
    g_ExtGroupsConfigured = 0;
    g_CurUserBlockName.clear();
    g_ZFPeriod = 5;
    g_WarnSwitch = 0;
    g_TjWarnSwitch = 0;
    g_FindFastestHost = 1;
    g_CurArea = -1;
    g_HasHKMarket = 0;
    g_CommSettingsConfig = CommSettingsConfig{};
    g_InfoIniName = "vyninfo.ini";
    g_MinNNum = 10;
    g_DayNNum = 45;
    g_NetCondition = 1;
    g_NetBatchSize = 140;
    g_Shortcuts.clear();
    // Drops cached profile contents, so that a test reads the files it has written itself.
    plat::ClearProfileCache();
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEverything();
        g_AppPath = app.str();
        g_HomePath = home.str();
        // Installed after ResetEverything, which resets the data hooks. The lambda holds this, so
        // it must not be called once the fixture is gone.
        GetDataHooks().log = [this](const std::string& line) { logs.push_back(line); };
    }
    void TearDown() override {
        ResetEverything();
        g_AppPath.clear();
        g_HomePath.clear();
    }
    // UTF-8 text written as the GBK file the program reads.
    void App(const std::string& rel, const std::string& utf8) { app.write(rel, plat::Utf8ToGbk(utf8)); }
    // For text only; binary images go through home.write directly, as the conversion would change
    // their bytes.
    void Home(const std::string& rel, const std::string& utf8) { home.write(rel, plat::Utf8ToGbk(utf8)); }
    std::string ReadHome(const std::string& rel) const { return plat::GbkToUtf8(qtest::ReadFile(home / rel)); }
    std::string ReadApp(const std::string& rel) const { return plat::GbkToUtf8(qtest::ReadFile(app / rel)); }

    qtest::TempDir app, home;
    std::vector<std::string> logs;
};

}  // namespace cfgtest
