#pragma once
// 系统设置 (command 32958, function number 930): the option sheet and what the
// frame applies after it was confirmed. 9063 opens it at 首页, 9062 at the
// arbitrage page. UI thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace plat {
class CommandTarget;
}

class COptionPage;
class CColorPage;

// The pages the sheet can hold, in the sheet's order.
enum class SystemPage { kColor, kOther, kOther2, kOther3, kOther4, kTabSet, kShortCut, kExtern, kMain, kTl, kDdesup };

struct SystemSheetConditions {
    bool hkVersion = false;       // [Version] HKVersion
    bool dzVersion = false;       // [Version] DZVersion
    bool editionLayoutA = false;  // the two edition layout options
    bool editionLayoutB = false;
    bool hasHomePage = false;     // [Other] HasHomePage
    bool hasTopHomePage = false;  // [Other] HasTopHomePage
    bool hasTL = false;           // [Version] HasTL
};
// The settings of this run.
SystemSheetConditions CurrentSystemSheetConditions();
std::vector<SystemPage> SystemSheetPages(const SystemSheetConditions& c);

// The page the next sheet opens at: 0 the first, 1 首页, 2 the arbitrage page.
// Cleared when the sheet has run.
extern int g_SystemSheetStart;

// What the frame does after the sheet that the navigation cannot reach itself.
struct SystemSheetHooks {
    // Hot key 1001 again with the new boss key (nothing while the option is off).
    // Default: nothing.
    std::function<void()> reRegisterBossKey;
    // The colour schemes handed to the information library. Default: nothing.
    std::function<void()> handSchemesToInfo;
};
SystemSheetHooks& GetSystemSheetHooks();

// The sheet, then ApplySystemSheet on OK. Refused in terminal mode.
void RunSystemSheet();
// 9063 and 9062: the sheet at 首页 or at the arbitrage page.
void RunSystemSheetAt(int start);

// What the confirmed pages changed (null for a page not in the sheet).
struct SystemSheetResult {
    CColorPage* color = nullptr;
    std::vector<const COptionPage*> pages;
    bool Changed(const std::string& key) const;
};
// The steps after OK: indicator quick commands; a changed scheme applied, the
// basic-data and news views closed, the function trees recoloured, the schemes
// saved and handed on; the views' refresh timers restarted; the auto-hide
// notice; the boss key again; composite views closed after a layout change; the
// function trees refilled and 0xFE2 posted to the frame.
void ApplySystemSheet(const SystemSheetResult& r);
// Keys whose change closes the composite views.
const std::vector<std::string>& CompositeLayoutKeys();

// The frame's handlers of 32958, 9063 and 9062.
void InstallSystemSheetCommands(plat::CommandTarget& frame);
