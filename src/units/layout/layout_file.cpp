// The page file of the custom-layout view: reading builds the page by replaying
// its split steps, writing stores the steps rebuilt from the tree. The file is an
// ini file: section DEAFULTGP for the page, STEP0 .. for the units.
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "blocks/system_blocks.h"
#include "comm/comm_globals.h"
#include "comm/supervision.h"
#include "controls/small_dialogs.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "units/base/module_host_unit.h"
#include "units/base/unit_types.h"
#include "units/layout/layout_file.h"
#include "units/layout/layout_view_core.h"

namespace ut = unit_types;
namespace us = unit_styles;

namespace {

// Reader and writer share this exact spelling. Changing it would make the page keys of existing
// files read as their defaults.
constexpr const char* kPageSection = "DEAFULTGP";
constexpr std::size_t kValueBytes = 64;     // 63 characters
constexpr std::size_t kFormulaBytes = 31;   // 30 characters
constexpr std::size_t kUrlBytes = 259;      // 258 characters
constexpr std::size_t kPyNameBytes = 100;   // 99 characters
// Placeholder for a group whose code is not in the store: group index 2 gets 102. A real
// instrument can have the same index, so groupUnresolved is kept beside it and SaveLayoutFile
// tests both.
constexpr int kUnknownGroupBase = 100;

std::string Section(int step) { return "STEP" + std::to_string(step); }

std::string Trim(std::string s) {
    const char* blanks = " \t\r\n";
    const std::size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    const std::size_t e = s.find_last_not_of(blanks);
    return s.substr(b, e - b + 1);
}

}  // namespace

// ---- Parsing without the locale ---------------------------------------------------------

bool ParseLayoutInt(std::string_view text, int& out) {
    // Stops at the first character that is no digit, so "12abc" gives 12. On false, out is left as
    // it was, and callers rely on that to keep their preset value.
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    const std::size_t digits = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // Capping after every digit keeps v from overflowing on a long run of digits, while one
        // above the int maximum still fits, so "-2147483648" stays exact. "99999999999" ends as
        // 2147483647.
        if (v > 2147483648LL) v = 2147483648LL;
    }
    if (i == digits) return false;
    if (negative) v = -v;
    out = static_cast<int>(v > 2147483647LL ? 2147483647LL : v < -2147483648LL ? -2147483648LL : v);
    return true;
}

bool ParseLayoutShare(std::string_view text, double& out) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    // from_chars takes a leading '-' but no '+', so the plus is skipped by hand.
    if (i < text.size() && text[i] == '+') ++i;
    const char* b = text.data() + i;
    const char* e = text.data() + text.size();
    // The fixed format takes no exponent, so "1e2" reads as 1, and text after the number is
    // ignored. If nothing can be parsed, out keeps its value.
    const auto r = std::from_chars(b, e, out, std::chars_format::fixed);
    return r.ec == std::errc() && r.ptr != b;
}

bool IsLayoutUrlAllowed(std::string_view url) {
    auto startsNoCase = [&](std::string_view prefix) {
        return url.size() >= prefix.size() && plat::EqualsNoCase(url.substr(0, prefix.size()), prefix);
    };
    if (startsNoCase("http://") || startsNoCase("https://")) return true;
    // A scheme: a letter, then letters, digits, '+', '-' or '.', then ':'. One
    // letter before the ':' is a drive, so "C:\..." stays a local path.
    std::size_t i = 0;
    auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (i < url.size() && isAlpha(url[i])) {
        ++i;
        while (i < url.size() && (isAlpha(url[i]) || (url[i] >= '0' && url[i] <= '9') || url[i] == '+' ||
                                  url[i] == '-' || url[i] == '.'))
            ++i;
        // With i at the ':', i is the length of the scheme: "ftp:" has 3 and is refused, "C:" has
        // 1 and passes. A host with a port and no scheme, such as "localhost:80", looks like a
        // scheme too and is refused.
        if (i < url.size() && url[i] == ':' && i >= 2) return false;
    }
    return true;
}

std::string LayoutFilePath(int pageKind, const std::string& shortName) {
    // Tested before the page kind, so an empty name leads to the scratch file of the user folder
    // even for a system page.
    if (shortName.empty() || plat::EqualsNoCase(shortName, "tmp")) return plat::JoinPath(g_HomePath, "pad\\tmp.spo");
    const std::string file = shortName + ".sp";
    // The empty path is the failure signal: LoadLayoutFile then returns 0 and SaveLayoutFile
    // reports an error.
    if (!plat::IsPlainChildName(file)) return {};
    return pageKind == 1 ? plat::JoinPath(g_AppPath, "funcs\\" + file) : plat::JoinPath(g_HomePath, "pad\\" + file);
}

// ---- Reading ------------------------------------------------------------------------------

struct LayoutViewCore::ReadContext {
    // Set by the first connection attempt, successful or not, so one load tries the extended
    // market at most once however many steps ask for it.
    bool extTried = false;
    std::vector<int> unitOfStep;  // the unit each step made, -1 when refused
};

std::string LayoutViewCore::PageFilePath() const { return LayoutFilePath(pageKind, shortName); }

// Fills groupStocks and groupUnresolved from the page's lines. needExt is set when a code is not
// found but never cleared here, so the caller has to start it at false. It can run again after a
// connection, since each pass overwrites both arrays.
void LayoutViewCore::ReadGroupStocks(const std::string& path, bool& needExt) {
    for (int g = 1; g <= kLayoutGroups; ++g) {
        char key[32], def[32];
        std::snprintf(key, sizeof key, "GPSetCode_Code%d", g);
        // Each group has its own default: group 1 falls back to "1_600800", group 2 to "1_600801".
        std::snprintf(def, sizeof def, "1_60080%d", g - 1);
        const std::string value = plat::GetProfileString(path, kPageSection, key, def, kValueBytes);
        // The text before the first '_' is the market, the rest the code: "1_600801" gives market
        // 1 and code "600801". Without a '_' the code stays empty and the group counts as
        // unresolved.
        const std::size_t sep = value.find('_');
        int market = 0;
        const bool hasMarket = ParseLayoutInt(value.substr(0, sep), market);
        const std::string code = sep == std::string::npos ? std::string() : value.substr(sep + 1);
        int index = -1;
        if (hasMarket && !code.empty() && g_pStockDataManager)
            index = g_pStockDataManager->GetIndexByCode(code.c_str(), market);
        groupUnresolved[g - 1] = index < 0;
        if (index < 0) {
            groupStocks[g - 1] = static_cast<std::int16_t>(kUnknownGroupBase + g - 1);
            needExt = true;
        } else {
            groupStocks[g - 1] = static_cast<std::int16_t>(index);
        }
    }
}

// True only when this very call made the connection, which tells LoadLayoutFile that a second
// lookup is worthwhile. It is false when an attempt was already made, when g_HasDS is off or when
// the host is already online.
bool LayoutViewCore::ConnectExtOnDemand(ReadContext& ctx) {
    if (ctx.extTried || !g_HasDS || g_ExtHostOnline.load()) return false;
    ctx.extTried = true;
    const int connected = EnsureExtMarketConnected(1, nullptr);
    // Looked up again after the attempt whatever its result, and -1 without a store. ReadStep
    // calls this before it creates the unit, so a Hang Seng unit is built with the fresh index.
    fixedStocks[kHangSeng] = g_pStockDataManager ? g_pStockDataManager->GetIndexByCode("HSI", 27) : -1;
    return connected == 1;
}

// Returns 0 with the current page untouched when the name gives no path or the file cannot be
// opened. Otherwise the old page is cleared and the result is 1, even if some steps made no unit.
int LayoutViewCore::LoadLayoutFile(const std::string& name) {
    const std::string path = LayoutFilePath(pageKind, name);
    if (path.empty()) return 0;
    // Opened just to see that the file can be read. This has to come before ClearPage, or a wrong
    // name would cost the user the page on screen.
    if (std::FILE* f = plat::OpenFile(path, "rb")) std::fclose(f);
    else return 0;
    if (root_ || area.table.count > 0) ClearPage();
    shortName = name;

    ReadContext ctx;
    bool needExt = false;
    ReadGroupStocks(path, needExt);
    // The second pass lets codes of the extended market resolve. Its flag is not used: a group
    // still unknown keeps its placeholder.
    if (needExt && ConnectExtOnDemand(ctx)) {
        bool again = false;
        ReadGroupStocks(path, again);
    }

    int steps = plat::GetProfileInt(path, kPageSection, "UnitNum", 3);
    // Bounds both the loops and the size of unitOfStep, whatever number the file holds.
    steps = steps < 0 ? 0 : steps > kMaxLayoutSteps ? kMaxLayoutSteps : steps;
    ctx.unitOfStep.assign(static_cast<std::size_t>(steps), -1);
    for (int i = 0; i < steps; ++i) {
        ReadStep(path, i, ctx);
        // ReadStep sets this global for a K-line step before the unit is created. Resetting it
        // after each step keeps the count from leaking into the next unit.
        g_InitShowNum = -1;
    }

    // Fixed sizes once every unit exists.
    for (int i = 0; i < steps; ++i) {
        // Units are found through unitOfStep, not by step number, because a refused step makes no
        // unit and shifts the numbers of the later ones.
        SplitNode* node = NodeOfUnit(ctx.unitOfStep[static_cast<std::size_t>(i)]);
        if (!node) continue;
        const std::string section = Section(i);
        int v = 0;
        bool any = false;
        // An absent or unreadable key leaves the cell's value alone. Zero or a negative number is
        // stored, but by itself does not start the propagation below.
        if (auto w = plat::FindProfileString(path, section, "Fixed_Width"); w && ParseLayoutInt(*w, v)) {
            node->cell.fixedWidth = v;
            any |= v > 0;
        }
        if (auto h = plat::FindProfileString(path, section, "Fixed_Height"); h && ParseLayoutInt(*h, v)) {
            node->cell.fixedHeight = v;
            any |= v > 0;
        }
        if (any) PropagateFixedSize(node->cell.positionId);
    }
    return 1;
}

// Works in three stages: read and correct the keys, create the unit, then hand the rest to
// ApplyUnitKeys. Whatever the unit may need while it is being created, such as the market
// connection or g_InitShowNum, has to be settled in the first stage.
void LayoutViewCore::ReadStep(const std::string& path, int i, ReadContext& ctx) {
    const std::string sec = Section(i);
    auto getInt = [&](const char* key, int def) { return plat::GetProfileInt(path, sec, key, def); };
    auto getText = [&](const char* key, std::size_t bytes = kValueBytes) {
        return plat::GetProfileString(path, sec, key, "", bytes);
    };

    int splitWhich = getInt("SplitWhich", i - 1);
    // A step can split only a unit of an earlier step, so step 3 accepts 0 to 2 and anything else
    // becomes 2. For step 0 this gives -1, which goes unused because the first unit splits
    // nothing.
    if (splitWhich < 0 || splitWhich >= i) splitWhich = i - 1;
    const int type = FindUnitTypeByName(getText("UnitType"));
    int style = FindUnitStyleByName(getText("UnitStyle"));
    // An unknown style name becomes the first style of the type, so type 5 gets 501. An unknown
    // type has no such style and stays at -1.
    if (style == -1) style = type > 0 ? 100 * type + 1 : -1;
    if (type == ut::kEmpty) style = -1;  // only -1 / -1 builds the empty unit
    int how = getInt("HowToSplit", 1);
    if (how > 1 || how < -1) how = 1;
    double ratio = 50.0;
    // Text without a number and shares outside 0 to 100 both give an even split: "120" becomes 50.
    if (!ParseLayoutShare(getText("SplitRatio"), ratio) || ratio < 0.0 || ratio > 100.0) ratio = 50.0;
    // The file counts groups from 1, the program from 0.
    int group = getInt("ShowGpNo", 1) - 1;
    const int locked = getInt("IsLocked", 0);

    int listKind = -1, block = -1, rankByChange = 0;
    int cursor = -1;  // the 自选股 cursor the step sets, with its start
    if (type == ut::kHqGrid) {
        listKind = getInt("GPType", 6);
        int v = 0;
        if (auto b = plat::FindProfileString(path, sec, "BlockFlag"); b && ParseLayoutInt(*b, v)) block = v;
        struct Lookup {
            int base;
            const char* key;
            int (*find)(const std::string&);
        };
        static constexpr Lookup kLookups[] = {
            {1400, "ZSBlockName", &FindIndexBlock}, {1000, "FGBlockName", &FindStyleBlock},
            {600, "ConceptBlockName", &FindConceptBlock}};
        // The bases run downwards, so the first one not above the block marks its range, and the
        // break keeps lower ranges out. The stored name outranks the stored position: block 1005
        // whose FGBlockName is now found at position 12 becomes 1012. If the name is not found,
        // the number from the file stands.
        for (const Lookup& l : kLookups) {
            if (block < l.base) continue;
            const int pos = l.find(getText(l.key));
            if (pos >= 0) block = l.base + pos;
            break;
        }
        if (listKind >= 50 || (block >= 3300 && block <= 3315)) ConnectExtOnDemand(ctx);
        // Without g_HasDS the lists 50 to 299 cannot be shown, so the grid falls back to list 6
        // without a block.
        if (listKind >= 50 && listKind <= 299 && !g_HasDS) {
            listKind = 6;
            block = -1;
        }
        rankByChange = getInt("ZAFMode", 0);
    } else if (type == ut::kFxt) {
        // Set before the unit is created further down. ApplyUnitKeys reads the same key once more
        // to keep it for saving.
        g_InitShowNum = getInt("InitShowNum", 0);
        if (style == us::kFxtHsi) ConnectExtOnDemand(ctx);
        // The three styles differ by the cursor they follow: the offset from the first one is the
        // cursor number. They take the last group whatever ShowGpNo says.
        if (style >= us::kFxtZxg0 && style <= us::kFxtZxg2) {
            cursor = style - us::kFxtZxg0;
            group = kLayoutGroups - 1;
        }
    } else if (type == ut::kZst) {
        if (style == us::kZstHsi) ConnectExtOnDemand(ctx);
        if (style >= us::kZstZxg0 && style <= us::kZstZxg2) {
            cursor = style - us::kZstZxg0;
            group = kLayoutGroups - 1;
        }
    }

    int made = 0;
    if (i == 0) {
        CreateFirstUnit(type, style, group, locked);
        // Success of the first unit is judged by the tree: it has a root afterwards or it has not.
        made = root_ != nullptr;
    } else {
        made = SplitUnit(splitWhich, type, style, how, static_cast<float>(ratio), group, locked);
    }
    // A refused step ends here with its unitOfStep still -1, and neither the cursors nor the slots
    // are touched.
    if (!made) return;
    // A new unit takes the end of the table, so its number is the count less one. This must be
    // read before anything else adds a unit.
    const int n = area.table.count - 1;
    ctx.unitOfStep[static_cast<std::size_t>(i)] = n;
    // Cursors 0 and 1 start at position 0, cursor 2 at position 1.
    if (cursor >= 0) zxgCursors[static_cast<std::size_t>(cursor)] = cursor == 2 ? 1 : 0;
    if (type == ut::kHqGrid) {
        slots.gridListKind[n] = listKind;
        slots.gridBlock[n] = block;
        slots.gridRankByChange[n] = rankByChange;
        // Marks that the grid has not taken over this list yet. While it is set, SaveLayoutFile
        // writes the slot values and does not ask the grid.
        slots.gridPending[n] = 1;
    }
    ApplyUnitKeys(path, sec, n, type, style, ctx);
}

// Stores the type's own keys in the slots and passes them to the unit if it offers the matching
// interface. The stored copy matters when the cast gives null: SaveLayoutFile then falls back on
// it, so loading and saving a page does not lose the settings.
void LayoutViewCore::ApplyUnitKeys(const std::string& path, const std::string& sec, int n, int type, int style,
                                   ReadContext& ctx) {
    UnitBase* unit = area.table.units[n];
    LayoutUnitKeys& keys = slots.keys[static_cast<std::size_t>(n)];
    auto getInt = [&](const char* key, int def) { return plat::GetProfileInt(path, sec, key, def); };
    auto getText = [&](const char* key, std::size_t bytes) { return plat::GetProfileString(path, sec, key, "", bytes); };

    switch (type) {
    case ut::kFxt: {
        keys.initShowNum = getInt("InitShowNum", 0);
        slots.fxtAxisMode[n] = getInt("FxtYAxisEmpty", 0);
        ChartSettingsRecord& rec = keys.chart;
        rec = ChartSettingsRecord{};
        const int windows = getInt("WndNum", 0);
        rec.windowCount = static_cast<std::int16_t>(windows);
        // The file counts periods from 1: FXPeriod 4 is stored as 3, and SaveLayoutFile adds the 1
        // again.
        rec.period = static_cast<std::int16_t>(getInt("FXPeriod", 4) - 1);
        // Limits the loop to the size of the indicator array. windowCount itself keeps the number
        // from the file, so other loops over the indicators need the same limit.
        const int names = windows < 0 ? 0 : windows > ChartSettingsRecord::kMaxWindows ? ChartSettingsRecord::kMaxWindows
                                                                                         : windows;
        for (int w = 0; w < names; ++w) {
            char key[16];
            std::snprintf(key, sizeof key, "Formula%02d", w + 1);
            plat::CopyToGbkField(rec.indicators[w], Trim(getText(key, kFormulaBytes)));
        }
        if (auto* ops = dynamic_cast<LayoutKLineOps*>(unit)) {
            ops->SetYAxisMode(slots.fxtAxisMode[n]);
            ops->ApplyChartSettings(rec);
        }
        break;
    }
    case ut::kZst:
        slots.zstAxisMode[n] = getInt("ZstYAxisEmpty", 0);
        if (auto* ops = dynamic_cast<LayoutIntradayOps*>(unit)) ops->SetYAxisMode(slots.zstAxisMode[n]);
        break;
    case ut::kWeb: {
        keys.url = getText("Url", kUrlBytes);
        if (keys.url.empty()) break;
        // A refused address is kept but not given to the unit. The flag lets SaveLayoutFile write
        // it back, so opening and saving the page does not erase it.
        keys.urlRefused = !IsLayoutUrlAllowed(keys.url);
        if (!keys.urlRefused)
            if (auto* ops = dynamic_cast<LayoutWebOps*>(unit)) ops->SetUrlTemplate(keys.url);
        break;
    }
    case ut::kCwct: {
        std::string name = getText("PyName", kPyNameBytes);
        // A name that is no plain file name is dropped, which leads to the same question as a
        // missing one.
        if (!plat::IsPlainChildName(name)) name.clear();
        if (name.empty()) {
            // Loading waits here for the user. The caption names the section, such as [STEP2],
            // because a page may ask for several units. Cancelling, or typing a name that is not
            // plain, leaves the unit without a script.
            TextInputDlg dlg(UnitHostWindow());
            dlg.caption = "[" + sec + "]请输入vyn脚本文件名";
            dlg.prompt = "请输入vyn脚本文件(不写扩展名),此文件应该存在于figs/py目录下:";
            if (dlg.DoModal() == IDOK) {
                // The typed text gets the limit that a name from the file has: 99 bytes in GBK,
                // since one Chinese character takes more than one byte.
                name = plat::Utf8CutToGbkBytes(Trim(dlg.text), kPyNameBytes - 1);
                if (!plat::IsPlainChildName(name)) name.clear();
            }
        }
        keys.pyName = name;
        if (auto* m = dynamic_cast<ModuleHostUnit*>(unit)) m->SetModuleText(name);
        break;
    }
    case ut::kInfo: {
        int topic = getInt("Topic", 0);
        // Topics start at 1, so a missing key, read as 0, makes the user choose. Cancelling or
        // typing no number keeps the value from the file.
        if (topic < 1) {
            TextInputDlg dlg(UnitHostWindow());
            dlg.caption = "[" + sec + "]请输入Topic数字";
            dlg.prompt = "请输入Topic数字,此文件应该存在于figs/info2目录下:";
            int typed = 0;
            if (dlg.DoModal() == IDOK && ParseLayoutInt(dlg.text, typed)) topic = typed;
        }
        keys.topic = topic;
        if (auto* m = dynamic_cast<ModuleHostUnit*>(unit)) m->SetModuleParams(topic, 0);
        break;
    }
    case ut::kHqGrid:
        if (auto* ops = dynamic_cast<LayoutGridOps*>(unit)) {
            // The tabs depend on the style, counted from kGridBase. They are rebuilt before a
            // display mode is offered.
            ops->RebuildTabs(style - us::kGridBase);
            const int whichGui = getInt("WhichGUI", 0);
            if (whichGui != 0) ops->OfferDisplayMode(whichGui);
        }
        break;
    case ut::kZhSort: {
        keys.sortNum = getInt("SortNum", 2);
        keys.sortListKind = getInt("GPType", 6);
        if (keys.sortListKind >= 50) ConnectExtOnDemand(ctx);
        keys.sortOptions = getText("NewSortOpt", kValueBytes);
        if (auto* ops = dynamic_cast<LayoutRankingOps*>(unit)) {
            ops->SetBoardCode(keys.sortNum);
            ops->SetListKind(keys.sortListKind);
            if (!keys.sortOptions.empty()) {
                LayoutRankingOps::OptionBytes bytes{};
                std::size_t at = 0;
                // Splits at the commas by position, so an empty field gives 0 and does not shift
                // the rest: "3,,7" sets bytes 0 to 2 to 3, 0 and 7, and the others stay 0. After
                // the last field, at is moved past the end, which stops the loop.
                for (std::size_t f = 0; f < bytes.size() && at <= keys.sortOptions.size(); ++f) {
                    const std::size_t comma = keys.sortOptions.find(',', at);
                    int v = 0;
                    ParseLayoutInt(std::string_view(keys.sortOptions).substr(at, comma - at), v);
                    // Only the low eight bits are kept, so 300 would become 44.
                    bytes[f] = static_cast<std::uint8_t>(v);
                    at = comma == std::string::npos ? keys.sortOptions.size() + 1 : comma + 1;
                }
                ops->SetOptionBytes(bytes);
            }
            ops->SetLayout(RankingLayoutOfCode(keys.sortNum));
        }
        // Comes after the settings so that the rebuild works with the new code, list, options and
        // layout. It goes to any unit in this slot, even one without the ranking interface.
        if (unit) unit->ProcessMsg(kRankingRebuildMessage, 0, 0);
        break;
    }
    default:
        break;
    }
}

// ---- Writing -------------------------------------------------------------------------------

bool LayoutViewCore::SaveLayoutFile(int cmdNum, std::string* error) {
    // An empty page counts as success without a file being written, so true does not prove that a
    // file exists.
    if (area.table.count == 0) return true;
    // The blank page is never written: it would be listed as a page "tmp".
    if (shortName.empty() || plat::EqualsNoCase(shortName, "tmp")) return true;
    // Each failure goes through here: it is logged with the page name, and the reason is handed
    // over if the caller wants it.
    auto fail = [&](const std::string& why) {
        DataLog("layout page " + shortName + ": " + why);
        if (error) *error = why;
        return false;
    };
    const std::string path = PageFilePath();
    if (path.empty()) return fail("the short name is no file name");
    const std::string folder = plat::FolderOf(path);
    if (!folder.empty() && !plat::FolderExists(folder) && !plat::CreateFolders(folder))
        return fail("cannot create the folder " + folder);

    // Refreshes steps_ from the tree. It must run before UnitNum is counted and the sections are
    // written, or they would describe an earlier state of the page.
    BuildSplitSteps(root_);
    plat::ProfileWriteSession s(path);
    if (pageKind == 0) {
        s.WriteString(kPageSection, "Name", displayName);
        // A negative cmdNum means that the caller gives no number, and the key is not written.
        if (cmdNum >= 0) s.WriteInt(kPageSection, "CmdNum", cmdNum);
    }
    for (int g = 0; g < kLayoutGroups; ++g) {
        const int index = groupStocks[static_cast<std::size_t>(g)];
        // A code the store did not know keeps its line until the group is given another instrument.
        if (groupUnresolved[static_cast<std::size_t>(g)] && index == kUnknownGroupBase + g) continue;
        InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetRecordByIndex(index) : nullptr;
        // Without a record there is no market or code to write, so the group's line is left alone.
        if (!r) continue;
        char key[32];
        std::snprintf(key, sizeof key, "GPSetCode_Code%d", g + 1);
        // Same form as ReadGroupStocks splits: market 1 and code 600800 become "1_600800".
        s.WriteString(kPageSection, key,
                      std::to_string(static_cast<int>(r->market)) + "_" + plat::GbkFieldToUtf8(r->code));
    }
    int written = 0;
    for (const SplitStep& step : steps_) written += step.node != nullptr;
    s.WriteInt(kPageSection, "UnitNum", written);
    s.WriteString(kPageSection, "KeyGuyToExtern", keyGuyToExtern ? "1" : "0");

    for (std::size_t i = 0; i < steps_.size(); ++i) {
        const SplitStep& step = steps_[i];
        if (!step.node) continue;
        const SplitCell& cell = step.node->cell;
        const std::string sec = Section(static_cast<int>(i));
        auto putInt = [&](const char* key, long long v) { s.WriteInt(sec, key, v); };
        auto putText = [&](const char* key, const std::string& v) { s.WriteString(sec, key, v); };
        putInt("SplitWhich", step.splitWhich);
        putText("UnitType", UnitTypeName(cell.unitType));
        putText("UnitStyle", UnitStyleName(cell.unitStyle));
        putInt("HowToSplit", step.howToSplit);
        // The share is written as a whole number with its fraction cut off: 33.7 becomes 33.
        putInt("SplitRatio", static_cast<long long>(step.share));
        // Link values of the groups start at 7 here: 7 is written as 1, which ReadStep turns back
        // into group 0.
        putInt("ShowGpNo", cell.linkValue - 6);
        putInt("IsLocked", cell.locked);
        putInt("Fixed_Width", cell.fixedWidth);
        putInt("Fixed_Height", cell.fixedHeight);

        const int n = cell.unitNo;
        // Without a valid slot there are no unit or stored keys to ask. The general keys above are
        // already written by then.
        if (n < 0 || n >= kMaxUnitSlots) continue;
        UnitBase* unit = area.table.units[n];
        const LayoutUnitKeys& keys = slots.keys[static_cast<std::size_t>(n)];
        switch (cell.unitType) {
        case ut::kFxt: {
            const auto* ops = dynamic_cast<const LayoutKLineOps*>(unit);
            // The live unit is asked first, since the user may have changed it after loading. The
            // value from the file serves when the unit lacks the interface.
            putInt("InitShowNum", ops ? ops->InitialBarCount() : keys.initShowNum);
            putInt("FxtYAxisEmpty", slots.fxtAxisMode[n]);
            const ChartSettingsRecord rec = ops ? ops->ChartSettings() : keys.chart;
            putInt("WndNum", rec.windowCount);
            putInt("FXPeriod", rec.period + 1);
            for (int w = 0; w < rec.windowCount && w < ChartSettingsRecord::kMaxWindows; ++w) {
                char key[16];
                std::snprintf(key, sizeof key, "Formula%02d", w + 1);
                putText(key, plat::GbkFieldToUtf8(rec.indicators[w]));
            }
            break;
        }
        case ut::kZst:
            putInt("ZstYAxisEmpty", slots.zstAxisMode[n]);
            break;
        case ut::kZhSort: {
            const auto* ops = dynamic_cast<const LayoutRankingOps*>(unit);
            const int code = ops ? ops->BoardCode() : keys.sortNum;
            // The code goes to its layout and back, so the file gets the code that stands for that
            // layout, which may differ from the one the unit reports.
            putInt("SortNum", RankingCodeOfLayout(RankingLayoutOfCode(code)));
            putInt("GPType", ops ? ops->ListKind() : keys.sortListKind);
            if (ops) {
                const LayoutRankingOps::OptionBytes b = ops->Options();
                char text[64];
                // The nine bytes are written in the order in which ApplyUnitKeys splits them. With
                // three digits each, eight commas and the final zero they need at most 36 of the
                // 64 characters.
                std::snprintf(text, sizeof text, "%d,%d,%d,%d,%d,%d,%d,%d,%d", b[0], b[1], b[2], b[3], b[4], b[5],
                              b[6], b[7], b[8]);
                putText("NewSortOpt", text);
            } else {
                // What the page said, or no key: options of another unit must not stay behind.
                s.WriteString(sec, "NewSortOpt", keys.sortOptions.empty() ? nullptr : keys.sortOptions.c_str());
            }
            break;
        }
        case ut::kHqGrid: {
            // Until its first rectangle the grid has not taken the page's list yet.
            const auto* ops = dynamic_cast<const LayoutGridOps*>(unit);
            if (ops && !slots.gridPending[n]) {
                // Copied into the slots first, so the lines below have one source whether the grid
                // has taken its list or not.
                slots.gridListKind[n] = ops->ListKind();
                slots.gridBlock[n] = ops->BlockSelector();
            }
            const int sel = slots.gridBlock[n];
            putInt("GPType", slots.gridListKind[n]);
            putInt("BlockFlag", sel);
            struct Names {
                int base;
                const std::vector<SystemBlockEntry>* table;
                const char* key;
            };
            const Names kNames[] = {{600, &g_ConceptBlocks, "ConceptBlockName"},
                                    {1000, &g_StyleBlocks, "FGBlockName"},
                                    {1400, &g_IndexBlocks, "ZSBlockName"}};
            // The name is stored beside the number because positions in these tables can change.
            // Block 605 gets the name of concept entry 5, and ReadStep uses it to find the block
            // again. A number beyond the end of a table gets no name from it.
            for (const Names& nm : kNames)
                if (sel >= nm.base && sel < nm.base + static_cast<int>(nm.table->size()))
                    putText(nm.key, SystemBlockName(*nm.table, sel - nm.base));
            putText("ZAFMode", slots.gridRankByChange[n] ? "1" : "0");
            break;
        }
        case ut::kWeb: {
            const auto* ops = dynamic_cast<const LayoutWebOps*>(unit);
            std::string url = ops ? ops->UrlTemplate() : keys.url;
            // An empty template after a refusal means that the unit was never given an address, so
            // the one from the file is written back.
            if (ops && url.empty() && keys.urlRefused) url = keys.url;
            putText("Url", url);
            break;
        }
        case ut::kCwct: {
            auto* m = dynamic_cast<ModuleHostUnit*>(unit);
            std::string name = m ? m->GetModuleText() : std::string();
            // An empty answer from the unit, or a unit that is no module host, falls back on the
            // name settled at loading.
            putText("PyName", name.empty() ? keys.pyName : name);
            break;
        }
        case ut::kInfo: {
            auto* m = dynamic_cast<ModuleHostUnit*>(unit);
            const int topic = m ? m->GetModuleNumber() : 0;
            // Zero stands for no topic, so the number from loading is used in its place.
            putInt("Topic", topic != 0 ? topic : keys.topic);
            break;
        }
        default:
            break;
        }
    }
    std::string why;
    // A write error is reported here and not by the single writes above, so the result of Commit
    // decides whether the page counts as saved.
    if (!s.Commit(&why)) return fail(why.empty() ? "cannot write " + path : why);
    return true;
}
