/*
 * Loads the user's options into the globals of several layers and writes them back. Plain options
 * are rows of two tables, UserOptionKeys() and AppKeys(), that tie a file key to a variable;
 * ReadKey and SaveUserOptions walk the same rows. Options whose default or range depends on other
 * values are handled by hand in LoadUserOptions and again in SaveUserOptions, so a new one of that
 * sort needs a line in both. The program switches have to be loaded first, because they decide
 * which options are read and how.
 */
#include "app/config/user_options_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "app/config/program_switches.h"
#include "comm/comm_settings_dlg.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/net_areas.h"
#include "controls/frame_hooks.h"
#include "controls/sidebar_hooks.h"
#include "controls/ui_options.h"
#include "core/builtin_indicators.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/market_categories.h"
#include "core/stock_kinds.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"

namespace {

using Key = UserOptionKey;
using Kind = UserOptionKey::Kind;

constexpr const char* kOther = "Other";

// ---- The options of the layers that the core does not hold -------------------------

// Rows of the chrome, the side bar, the fonts and the communication layer. Built
// at each use: the chrome's settings can be replaced as a whole.
std::vector<Key> AppKeys() {
    ChromeSettings& s = GetChromeSettings();
    std::vector<Key> k;
    // Each row refers to the live variable, so ReadKey stores through it and SaveUserOptions reads
    // through it; the variable has to outlive the row.
    k.push_back(Key::Int(kOther, "ZFPeriod", g_ZFPeriod, 5).InRange(Key::Range::kDefault, 1, 240));
    k.push_back(Key::Int(kOther, "WarnSwitch", g_WarnSwitch, 0, Kind::kFlag));
    k.push_back(Key::Int(kOther, "TjWarnSwitch", g_TjWarnSwitch, 0, Kind::kFlag));
    k.push_back(Key::Int(kOther, "BigFontGrid", g_BigFontGrid, 0, Kind::kFlag));
    k.push_back(Key::Int(kOther, "BoldZSTLine", g_BoldZSTLine, 0, Kind::kFlag));
    k.push_back(Key::Int(kOther, "BoldFXTLine", g_BoldFXTLine, 0, Kind::kFlag));
    k.push_back(Key::Int(kOther, "StatusBarShowZCJ", s.statusBarShowZcj, 0, Kind::kFlag));
    Key top = Key::Int(kOther, "ShowTopHomePage", s.showTopHomePage, 1);
    // Read at start-up but skipped by SaveUserOptions, so a value in the file stays as it is.
    top.saved = false;
    k.push_back(top);
    k.push_back(Key::Int(kOther, "DefaultRestHeight", GetSideBarSettings().defaultRestHeight, 250)
                    .InRange(Key::Range::kClamp, 50, 0x7FFFFFFF));
    for (int i = 0; i < kFontSettings; ++i) {
        // The keys count from 1 while the arrays count from 0: g_FontName[0] belongs to FONTNAME1.
        const std::string n = std::to_string(i + 1);
        k.push_back(Key::Text(kOther, "FONTNAME" + n, g_FontName[i], kDefaultFontNames[i], 37));
        k.push_back(Key::Int(kOther, "FONTSIZE" + n, g_FontSize[i], kDefaultFontSizes[i]));
        // The key is spelt FontWeigth in the file; another spelling would no longer find the
        // weights already stored there.
        k.push_back(Key::Int(kOther, "FontWeigth" + n, g_FontWeight[i], kDefaultFontWeights[i]));
    }
    const char* roll = "Roll";
    k.push_back(Key::Int(roll, "ScrollType", s.scrollType[0], 0));
    k.push_back(Key::Int(roll, "ScrollType_Slow", s.scrollType[1], 0));
    k.push_back(Key::Int(roll, "InfoType", s.infoType[0], 0));
    k.push_back(Key::Int(roll, "InfoType_Slow", s.infoType[1], 0));
    // The fast counterpart, MovingSpaceTime_Fast, is not a row because its default depends on
    // supportSlowStatusRoll; LoadUserOptions reads it.
    k.push_back(Key::Int(roll, "MovingSpaceTime_Slow", s.movingSpaceTime[1], 25));
    k.push_back(Key::Int(roll, "MovingStopTime", s.movingStopTime[0], 50));
    k.push_back(Key::Int(roll, "MovingStopTime_Slow", s.movingStopTime[1], 50));
    // The int row works directly on the colour's own storage, so the colour type has to stay as
    // wide as an int. The default 16711680 is 0xFF0000.
    Key c0 = Key::Int(roll, "Color", *reinterpret_cast<int*>(&s.rollColour[0]), 16711680);
    Key c1 = Key::Int(roll, "Color_Slow", *reinterpret_cast<int*>(&s.rollColour[1]), 16711680);
    k.push_back(c0);
    k.push_back(c1);
    return k;
}

std::string PathOf(const Key& k) { return g_HomePath + k.file; }

void ReadKey(const Key& k) {
    const std::string path = PathOf(k);
    // Text rows are limited only in length, with one byte added for the terminator. Number rows go
    // through Fix before Set, so the variable does not receive the raw number from the file.
    if (k.text) {
        *k.text = plat::GetProfileString(path, k.section, k.key, k.defText, k.maxBytes + 1);
        return;
    }
    k.Set(k.Fix(plat::GetProfileInt(path, k.section, k.key, k.def)));
}

// Texts of a row: "%02d" keys and the kind suffix.
std::string Numbered(const char* stem, int n) {
    char b[48];
    // Numbered("FavUseZb", 3) gives "FavUseZb03". snprintf cuts a longer result at 47 characters,
    // so stems have to stay short.
    std::snprintf(b, sizeof b, "%s%02d", stem, n);
    return b;
}
std::string KindSuffix(int kind) {
    // Kind 0 uses the bare key and the others add their number: LastKLine for kind 0, LastKLine_07
    // for kind 7. Loading and saving both build their keys here, which keeps them in step.
    if (kind == 0) return {};
    char b[16];
    std::snprintf(b, sizeof b, "_%02d", kind);
    return b;
}

struct StatusRowDefault {
    const char* key;
    const char* name;
    int market;
    const char* code;
};
// The position of a row is its index in g_StatusStocks, and SaveUserOptions takes its keys from
// here too, so reordering rows would move the stored instruments to other places on the status
// bar.
constexpr StatusRowDefault kStatusRows[kStatusStockRows] = {
    {"StatusGP1", "上证", 1, "999999"}, {"StatusGP2", "深证", 0, "399001"}, {"StatusGP3", "中小", 0, "399005"},
    {"StatusGP1_2", "", 0, ""},         {"StatusGP2_2", "沪深", 0, "399300"}, {"StatusGP3_2", "创业", 0, "399006"},
};

void LoadStatusRows(const std::string& ini, bool hkOrDz) {
    for (int i = 0; i < kStatusStockRows; ++i) {
        const StatusRowDefault& d = kStatusRows[i];
        // Only the built-in defaults of the last two rows are blanked; an instrument stored in the
        // file for them is still used.
        const bool empty = hkOrDz && (i == 4 || i == 5);
        const std::string key = d.key;
        const std::string name = plat::GetProfileString(ini, kOther, key + "_Script", empty ? "" : d.name, 9);
        int market = plat::GetProfileInt(ini, kOther, key + "_SetCode", empty ? 0 : d.market);
        // The field is a single byte, so a value such as 300 would wrap to 44; anything outside
        // 0..255 becomes 0 instead.
        if (market < 0 || market > 255) market = 0;
        const std::string code = plat::GetProfileString(ini, kOther, key + "_Code", empty ? "" : d.code, 7);
        StatusBarInstrument& row = g_StatusStocks[i];
        // Clears what an earlier load left in the fixed-size fields before the new texts are
        // copied in.
        std::memset(&row, 0, sizeof row);
        plat::CopyToGbkField(row.name, 9, name);
        plat::CopyToGbkField(row.code, code);
        row.market = static_cast<std::uint8_t>(market);
    }
}

void LoadChartKinds(const std::string& ini) {
    for (int kind = 0; kind < kChartKinds; ++kind) {
        ChartKindSettings& r = g_ChartKindSettings[kind];
        const ChartKindSettings def = DefaultChartKindSettings(kind);
        const std::string sfx = KindSuffix(kind);
        auto text = [&](const std::string& key, const std::string& d) {
            // The size counts the terminator, so an indicator name keeps at most 13 bytes.
            return plat::GetProfileString(ini, kOther, key + sfx, d, 14);
        };
        r.firstChartZb = text("FirstChartZb", def.firstChartZb);
        r.lastKLine = text("LastKLine", def.lastKLine);
        r.lastExp = text("LastExp", def.lastExp);
        for (int f = 0; f < kFavouriteIndicators; ++f) r.favUseZb[f] = text(Numbered("FavUseZb", f), def.favUseZb[f]);
        r.zbWinNum = plat::GetProfileInt(ini, kOther, "ZBWINNUM" + sfx, def.zbWinNum);
        r.bigVol = plat::GetProfileInt(ini, kOther, "BigVol" + sfx, def.bigVol);
        const bool otherMarkets = kind == 7 || kind == 8 || kind == 10;
        // Set after the read, so for kinds 7, 8 and 10 the stored number has no effect.
        if (otherMarkets) r.zbWinNum = 2;
        // Only the first favourite is replaced, whether VOL came from the file or from the
        // defaults: kinds 7, 8 and 10 get MACD, kind 9 gets AMO, and the remaining kinds keep VOL.
        if (r.favUseZb[0] == "VOL") {
            if (otherMarkets) r.favUseZb[0] = "MACD";
            else if (kind == 9) r.favUseZb[0] = "AMO";
        }
    }
}

void LoadArbitrageLines(const std::string& ini) {
    const char* tl = "TL";
    g_HasTLLine = plat::GetProfileInt(ini, tl, "HasTLLine", 0);
    g_UPTLSpan = plat::GetProfileInt(ini, tl, "UPTLSpan", 25);
    g_DownTLSpan = plat::GetProfileInt(ini, tl, "DownTLSpan", 25);
    g_TLGraphType = plat::GetProfileInt(ini, tl, "TLGraphType", 0);
    g_TLCType = static_cast<std::uint16_t>(plat::GetProfileInt(ini, tl, "TLCType", 0));
    g_TLFS = plat::GetProfileInt(ini, tl, "TLFS", 1);
    TLInstrumentList& l = g_TLInstrumentList;
    // The list is cleared as raw bytes, so it has to remain a plain structure without strings or
    // other owning members.
    std::memset(&l, 0, sizeof l);
    for (int i = 0; i < 5; ++i) {
        const std::string n = std::to_string(i + 1);
        l.scOrder[i] = static_cast<std::uint16_t>(plat::GetProfileInt(ini, tl, "sc_order" + n, 0));
        l.setcode[i] = static_cast<std::uint16_t>(plat::GetProfileInt(ini, tl, "setcode" + n, 47));
        // The codes are in [Other], not [TL].
        plat::CopyToGbkField(l.code[i], 10, plat::GetProfileString(ini, kOther, "code" + n, "", 10));
        l.preVol[i] = static_cast<std::uint32_t>(plat::GetProfileInt(ini, tl, "PreVol" + n, 1));
    }
    l.count = 4;
}

void Log(const std::string& line) { DataLog(line); }

}  // namespace

std::string UserIniPath() { return g_HomePath + "user.ini"; }

// Runs in a fixed order: make sure there is a user.ini, read the values that later rules test,
// read both tables, then apply the dependent rules. It relies on LoadStartupSwitches and
// LoadProgramSwitches having set whichScreen, the version switches, g_HasTL, g_UseSWHY and the
// status-roll support.
void LoadUserOptions() {
    const std::string ini = UserIniPath();
    // user_def.ini is a template for a first start and is looked at only while user.ini does not
    // exist. A failed copy is logged and loading goes on, each read then giving its default.
    if (!plat::FileExists(ini)) {
        const std::string def = g_HomePath + "user_def.ini";
        std::string why;
        if (plat::FileExists(def) && !plat::CopyFile(def, ini, false, &why))
            Log("user.ini: the copy of user_def.ini failed (" + why + "); the built-in options are used");
    }
    ChromeSettings& chrome = GetChromeSettings();
    const bool hkOrDz = g_HKVersion || g_DZVersion;

    // The values the other rules depend on come first.
    g_HasBigToolBar = plat::GetProfileInt(g_AppPath + "Connect.cfg", kOther, "HasBigToolBar", 0);
    // Decides further down whether saved accounts are loaded, and in SaveUserOptions whether they
    // are written.
    g_SAVEZH = plat::GetProfileInt(g_HomePath + "newmodem.ini", "OTHER", "SAVEZH", 1);

    for (const Key& k : UserOptionKeys()) ReadKey(k);
    for (const Key& k : AppKeys()) ReadKey(k);

    int net = plat::GetProfileInt(ini, kOther, "NetCondition", 1);
    // An invalid value becomes 1 first, and only then does g_HKVersion raise it to at least 2. A
    // stored 7 with g_HKVersion set thus ends as 2, and the batch size is (2 + 1) * 140 = 420; the
    // plain default of 1 gives 280.
    if (net < 0 || net > 4) net = 1;
    if (g_HKVersion && net < 2) net = 2;
    g_NetCondition = net;
    g_NetBatchSize = (net + 1) * 140;

    g_nOftenUseZb = plat::GetProfileInt(ini, kOther, "nOftenUseZb", kBuiltinIndicatorCount);
    // g_nOftenUseZb keeps the number from the file, while this clamped copy bounds the reads. With
    // 3 names, slots 0 to 2 come from the file and fall back to the built-in name, and later slots
    // take the built-in name directly, or an empty text once the built-in names run out.
    const int names = std::clamp(g_nOftenUseZb, 0, kMaxOftenUseZb);
    for (int i = 0; i < kMaxOftenUseZb; ++i) {
        const std::string builtIn =
            i < kBuiltinIndicatorCount ? std::string(kBuiltinIndicatorNames[static_cast<std::size_t>(i)]) : "";
        g_OftenUseZb[i] = i < names ? plat::GetProfileString(ini, kOther, Numbered("OftenUseZb", i), builtIn, 14)
                                    : builtIn;
    }
    g_MulNumWork = g_MulNum;

    // Without a stored choice the big tool bar selects 2. The side bar gets a plain flag that is
    // on for exactly that value.
    g_AutoHideToolBar = plat::GetProfileInt(ini, kOther, "AutoHideToolBar", g_HasBigToolBar ? 2 : 0);
    GetSideBarSettings().autoHideToolBar = g_AutoHideToolBar == 2 ? 1 : 0;
    g_NotifyDownLoad = plat::GetProfileInt(ini, kOther, "NotifyDownLoad", hkOrDz ? 0 : 1);

    g_BOSSKEY = plat::GetProfileInt(ini, "HOTKEY", "BOSSKEY", 0);
    // The boss key is dropped, whatever the file says, when a particular screen has been chosen.
    if (chrome.whichScreen > 0) g_BOSSKEY = 0;

    const bool roll = chrome.supportStatusRoll != 0;
    const bool slowRoll = roll && chrome.supportSlowStatusRoll != 0;
    // The stored state counts only if the matching roll is supported; the slow row needs both
    // support switches. newsToggle below is on as soon as either row is open.
    chrome.rollOpen[0] = roll ? plat::GetProfileInt(ini, "Roll", "RollOpen", 1) : 0;
    chrome.rollOpen[1] = slowRoll ? plat::GetProfileInt(ini, "Roll", "RollOpen_Slow", 1) : 0;
    chrome.movingSpaceTime[0] =
        plat::GetProfileInt(ini, "Roll", "MovingSpaceTime_Fast", chrome.supportSlowStatusRoll ? 1 : 16);
    chrome.newsToggle = (chrome.rollOpen[0] || chrome.rollOpen[1]) ? 1 : 0;
    g_NoStatusRoll = roll ? 0 : 1;
    chrome.bigStatusBar = g_BigStatusBar;

    g_ShortPeriod = plat::GetProfileInt(ini, "DDESUP", "ShortPeriod", 5);
    g_LongPeriod = plat::GetProfileInt(ini, "DDESUP", "LongPeriod", 60);
    // Keeps the short period from exceeding the long one: a stored pair of 60 and 5 is used as 5
    // and 60. It has to come before the two current-period copies, or they would keep the reversed
    // order.
    if (g_ShortPeriod > g_LongPeriod) std::swap(g_ShortPeriod, g_LongPeriod);
    g_CurShortPeriod = g_ShortPeriod;
    g_CurLongPeriod = g_LongPeriod;

    if (g_HasTL) LoadArbitrageLines(ini);

    g_TQType = plat::GetProfileInt(ini, kOther, "TQType", 0);
    // Type 2 is turned into 0 in every case, type 3 only while g_PartTQ is 1.
    if (g_TQType == 2 || (g_TQType == 3 && g_PartTQ == 1)) g_TQType = 0;

    // Counts this start in memory, so a missing key gives 1; the file gets the new count when
    // SaveUserOptions runs.
    g_VynUseCount = plat::GetProfileInt(ini, kOther, "VynUseCount", 0) + 1;
    g_TipFilePos = plat::GetProfileInt(ini, kOther, "TipFilePos", 0);

    // The clamp keeps the loop inside the array whatever g_IndexSortNum holds, and slots past the
    // count are emptied so that no name of an earlier load remains.
    const int sorts = std::clamp(g_IndexSortNum, 0, kMaxZBSort);
    for (int i = 0; i < kMaxZBSort; ++i)
        g_ZBSort[i] = i < sorts ? plat::GetProfileString(ini, kOther, Numbered("ZBSort", i), "", 14) : std::string();

    g_SpecialUseHY = plat::GetProfileInt(ini, kOther, "SpecialUseHY", 0);
    if (g_SpecialUseHY < 0 || g_SpecialUseHY > 2) g_SpecialUseHY = 0;
    // Applied after the range check, so g_UseSWHY wins over any stored value. SaveUserOptions
    // leaves the key alone in that case, and the user's own choice is still in the file if the
    // switch is later turned off.
    if (g_UseSWHY) g_SpecialUseHY = 2;

    // Cleared before g_SAVEZH is tested, so that with saving switched off no account from an
    // earlier load stays in memory.
    g_EmbedSaveZhNum = 0;
    for (std::string& a : g_EmbedSaveZH) a.clear();
    g_Embed_LastZhInfo.clear();
    if (g_SAVEZH) {
        g_Embed_LastZhInfo = plat::GetProfileString(ini, kOther, "Embed_LastZhInfo", "", 30);
        // The count comes from a file that can be edited by hand; the clamp keeps the loop below
        // within the kMaxSavedAccounts slots. The keys count from 01, so slot 0 is Embed_SaveZH01.
        g_EmbedSaveZhNum = std::clamp(plat::GetProfileInt(ini, kOther, "Embed_SaveZhNum", 0), 0, kMaxSavedAccounts);
        for (int i = 0; i < g_EmbedSaveZhNum; ++i)
            g_EmbedSaveZH[i] = plat::GetProfileString(ini, kOther, Numbered("Embed_SaveZH", i + 1), "", 30);
    }

    // The rates are kept as text and parsed here. A missing key gives 6.8 and 0.87, whereas text
    // that does not start with a number makes strtof return 0.
    g_DollarRate = std::strtof(plat::GetProfileString(ini, "RATE", "DOLLAR_RATE", "6.800", 40).c_str(), nullptr);
    g_HongKongRate = std::strtof(plat::GetProfileString(ini, "RATE", "HONKONG_RATE", "0.870", 40).c_str(), nullptr);

    LoadChartKinds(ini);
    LoadStatusRows(ini, hkOrDz);
    g_CurUserBlockName = g_ZDGBlockFileName;

    // Other files of the user folder.
    g_CurArea = plat::GetProfileInt(g_HomePath + "userareas.ini", kOther, "CurArea", -1);
    // Kept in syscomm.ini rather than user.ini, which is why SaveUserOptions opens a second write
    // session for it.
    g_FindFastestHost = plat::GetProfileInt(g_HomePath + "syscomm.ini", kOther, "NLB", 0);

    g_ExportPath = g_HomePath + "export/";

    g_LevelUpLastTime = plat::GetProfileInt(ini, "LevelUp", "LastTime", 0);
    // Zero means that no date has been recorded yet. Today's date then takes its place and is
    // written at once instead of waiting for SaveUserOptions; if the write fails, the date still
    // holds for this run.
    if (g_LevelUpLastTime == 0) {
        g_LevelUpLastTime = g_TodayDate > 0 ? g_TodayDate : GetTodayDate();
        if (!plat::WriteProfileString(ini, "LevelUp", "LastTime", std::to_string(g_LevelUpLastTime)))
            Log("user.ini: [LevelUp] LastTime could not be written");
    }
}

// Gathers the options in a write session for each file and commits the files one after another. A
// failed commit makes the result false but does not stop the files after it. LoadUserOptions has
// to have run before, or the variables' initial values would replace what the user had stored.
bool SaveUserOptions() {
    const std::string ini = UserIniPath();
    const ChromeSettings& chrome = GetChromeSettings();
    plat::ProfileWriteSession user(ini);
    int refused = 0;
    auto put = [&](const char* section, const std::string& key, const std::string& value) {
        // A refused value is counted and logged at the end; it neither stops the remaining options
        // nor changes the return value.
        if (!user.WriteString(section, key, value)) ++refused;
    };
    auto putInt = [&](const char* section, const std::string& key, long long v) { put(section, key, std::to_string(v)); };
    auto write = [&](const Key& k) {
        // The tables can also hold rows of other files. ReadKey loads those from their own file,
        // but this session belongs to user.ini, so they are passed over here.
        if (!k.saved || k.file != "user.ini") return;
        // Text rows are recognised by their text pointer, as in ReadKey. Flags are written as 1
        // for any non-zero value, other numbers as they are.
        if (k.text)
            put(k.section.c_str(), k.key, *k.text);
        else if (k.kind == Kind::kFlag)
            put(k.section.c_str(), k.key, k.Get() ? "1" : "0");
        else
            putInt(k.section.c_str(), k.key, k.Get());
    };
    for (const Key& k : UserOptionKeys()) write(k);
    for (const Key& k : AppKeys()) write(k);

    putInt(kOther, "NetCondition", g_NetCondition);
    putInt(kOther, "AutoHideToolBar", g_AutoHideToolBar);
    putInt(kOther, "NotifyDownLoad", g_NotifyDownLoad);
    putInt(kOther, "TQType", g_TQType);
    putInt(kOther, "VynUseCount", g_VynUseCount);
    // Moves on by one with each save, before the write: a position loaded as 4 is stored as 5, and
    // the next start begins there.
    ++g_TipFilePos;
    putInt(kOther, "TipFilePos", g_TipFilePos);
    putInt("HOTKEY", "BOSSKEY", g_BOSSKEY);
    putInt("Roll", "RollOpen", chrome.rollOpen[0]);
    putInt("Roll", "RollOpen_Slow", chrome.rollOpen[1]);
    putInt("Roll", "MovingSpaceTime_Fast", chrome.movingSpaceTime[0]);
    putInt("DDESUP", "ShortPeriod", g_ShortPeriod);
    putInt("DDESUP", "LongPeriod", g_LongPeriod);
    // Uses the same limit as the load, so a count above kMaxZBSort does not read past the array.
    for (int i = 0; i < std::clamp(g_IndexSortNum, 0, kMaxZBSort); ++i) put(kOther, Numbered("ZBSort", i), g_ZBSort[i]);
    if (!g_UseSWHY) putInt(kOther, "SpecialUseHY", g_SpecialUseHY);
    if (g_SAVEZH) {
        put(kOther, "Embed_LastZhInfo", g_Embed_LastZhInfo);
        // Clamped again because the count is a global that can change after loading; the number
        // written then agrees with the entries that follow it.
        const int n = std::clamp(g_EmbedSaveZhNum, 0, kMaxSavedAccounts);
        putInt(kOther, "Embed_SaveZhNum", n);
        for (int i = 0; i < n; ++i) put(kOther, Numbered("Embed_SaveZH", i + 1), g_EmbedSaveZH[i]);
    }
    for (int kind = 0; kind < kChartKinds; ++kind) {
        const ChartKindSettings& r = g_ChartKindSettings[kind];
        // Has to produce the same suffix as LoadChartKinds, otherwise the next start would not
        // find these values.
        const std::string sfx = KindSuffix(kind);
        put(kOther, "FirstChartZb" + sfx, r.firstChartZb);
        put(kOther, "LastKLine" + sfx, r.lastKLine);
        put(kOther, "LastExp" + sfx, r.lastExp);
        for (int f = 0; f < kFavouriteIndicators; ++f) put(kOther, Numbered("FavUseZb", f) + sfx, r.favUseZb[f]);
        putInt(kOther, "ZBWINNUM" + sfx, r.zbWinNum);
        putInt(kOther, "BigVol" + sfx, r.bigVol);
    }
    for (int i = 0; i < kStatusStockRows; ++i) {
        const StatusBarInstrument& row = g_StatusStocks[i];
        const std::string key = kStatusRows[i].key;
        // The row holds GBK bytes in fixed fields; they are turned back into UTF-8 here, the
        // reverse of CopyToGbkField in LoadStatusRows.
        put(kOther, key + "_Script", plat::GbkFieldToUtf8(row.name));
        putInt(kOther, key + "_SetCode", row.market);
        put(kOther, key + "_Code", plat::GbkFieldToUtf8(row.code));
    }

    bool ok = true;
    std::string why;
    if (refused) Log("user.ini: " + std::to_string(refused) + " option(s) with line breaks were not written");
    // The values put so far reach user.ini with this commit. On failure the reason is logged and
    // saving goes on with syscomm.ini.
    if (!user.Commit(&why)) {
        Log("user.ini: the options were not saved: " + why);
        ok = false;
    }
    plat::ProfileWriteSession syscomm(g_HomePath + "syscomm.ini");
    syscomm.WriteString(kOther, "NLB", g_FindFastestHost ? "1" : "0");
    if (!syscomm.Commit(&why)) {
        Log("syscomm.ini: NLB was not saved: " + why);
        ok = false;
    }
    // Connect.cfg lies in the program folder and is touched only when its own SaveEmbedTabSel
    // switch asks for it. LoadProgramSwitches reads the value back at the next start.
    if (g_SaveEmbedTabSel) {
        plat::ProfileWriteSession cfg(g_AppPath + "Connect.cfg");
        cfg.WriteInt(kOther, "EmbedTabSel", g_EmbedTabSel);
        if (!cfg.Commit(&why)) {
            Log("Connect.cfg: EmbedTabSel was not saved: " + why);
            ok = false;
        }
    }
    return ok;
}
