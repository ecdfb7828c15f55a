/*
 * Builds the option sheet, runs it modally and applies what the user confirmed. RunSystemSheet
 * turns the program's settings into an ordered list of page kinds, creates those pages and
 * collects raw pointers to them in a SystemSheetResult. ApplySystemSheet then reads that result,
 * so it has to run while the pages are still alive. The wanted start page travels through
 * g_SystemSheetStart, which RunSystemSheetAt sets just before the run. Two optional hooks carry
 * the steps that belong to other subsystems.
 */
#include "app/system_settings.h"

#include <algorithm>
#include <memory>

#include "app/color_scheme.h"
#include "app/frame/frame_modes.h"
#include "app/main_frame.h"
#include "app/navigation/gn_tree.h"
#include "app/navigation/quick_commands.h"
#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "controls/color_table.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/message_box.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "options/color_page.h"
#include "options/option_pages.h"
#include "platform/dialog.h"
#include "units/views/unit_view.h"

int g_SystemSheetStart = 0;

// Created on the first call, so code that installs a hook does not depend on the order of static
// initialisation. Both members start empty and are tested before they are called.
SystemSheetHooks& GetSystemSheetHooks() {
    static SystemSheetHooks hooks;
    return hooks;
}

SystemSheetConditions CurrentSystemSheetConditions() {
    SystemSheetConditions c;
    c.hkVersion = g_HKVersion != 0;
    c.dzVersion = g_DZVersion != 0;
    c.editionLayoutA = GetFrameModeSettings().editionLayoutA != 0;
    c.editionLayoutB = GetFrameModeSettings().editionLayoutB != 0;
    c.hasHomePage = g_HasHomePage != 0;
    c.hasTopHomePage = GetChromeSettings().hasTopHomePage != 0;
    c.hasTL = g_HasTL != 0;
    return c;
}

std::vector<SystemPage> SystemSheetPages(const SystemSheetConditions& c) {
    using P = SystemPage;
    std::vector<P> pages = {P::kColor, P::kOther, P::kOther2, P::kOther3, P::kOther4, P::kTabSet, P::kShortCut};
    const bool editionLayout = c.editionLayoutA || c.editionLayoutB;
    // With every condition false the sheet has nine pages: the seven above, kExtern and kDdesup.
    // Either edition layout drops both kExtern and kMain, whatever the home-page settings say.
    if (!c.hkVersion && !c.dzVersion && !editionLayout) pages.push_back(P::kExtern);
    if (!editionLayout && (c.hasHomePage || c.hasTopHomePage)) pages.push_back(P::kMain);
    if (c.hasTL) pages.push_back(P::kTl);
    pages.push_back(P::kDdesup);
    return pages;
}

// One page reporting the key is enough. The pointers are borrowed, so this may be asked only while
// the pages exist.
bool SystemSheetResult::Changed(const std::string& key) const {
    for (const COptionPage* p : pages)
        if (p != nullptr && p->Changed(key)) return true;
    return false;
}

const std::vector<std::string>& CompositeLayoutKeys() {
    static const std::vector<std::string> keys = {"FixedWidth", "FixedWidth2", "HisFixedWidth", "FixedMoreHeight",
                                                  "LeftHQInfo", "BigHQ"};
    return keys;
}

namespace {

HWND FrameHwnd() {
    plat::Window* f = NavFrame();
    return f ? f->GetSafeHwnd() : nullptr;
}

// Views of other classes, and views without a parent frame, stay open. WM_CLOSE is sent rather
// than posted, so each frame has handled it before the caller goes on.
void CloseViewsOf(std::initializer_list<int> classes) {
    std::vector<plat::FrameWnd*> frames;
    for (int i = 0; i < NavViewCount(); ++i) {
        auto* v = dynamic_cast<plat::View*>(NavViewAt(i));
        if (v == nullptr) continue;
        const int cls = DocClassOf(v);
        if (std::find(classes.begin(), classes.end(), cls) == classes.end()) continue;
        if (plat::FrameWnd* f = v->GetParentFrame()) frames.push_back(f);
    }
    // Closing unregisters the view, so the list is taken first.
    for (plat::FrameWnd* f : frames) f->SendMessage(WM_CLOSE);
}

// The colour page's copies become the program's schemes.
bool TakeOverSchemes(const CColorPage& page) {
    if (!page.WantsApply()) return false;
    // At least 1 keeps count - 1 a valid upper bound for the chosen scheme below; at most
    // kMaxColorSchemes keeps it within the arrays. A page count of 0 becomes 1, and the choice can
    // then only be 0.
    const int count = std::clamp(page.count, 1, kMaxColorSchemes);
    for (int i = 0; i < kMaxColorSchemes; ++i) {
        if (i < count) {
            std::copy(std::begin(page.schemes[i]), std::end(page.schemes[i]), std::begin(g_ColorSchemes[i]));
            g_ColorSchemeNames[i] = page.names[i];
        } else {
            // Slots past the count are blanked, so a shorter list leaves no colours or names of
            // the previous one behind.
            std::fill(std::begin(g_ColorSchemes[i]), std::end(g_ColorSchemes[i]), 0u);
            g_ColorSchemeNames[i].clear();
        }
    }
    g_ColorSchemeCount = count;
    // This has to follow the loop, which also fills slot 0 and would otherwise overwrite the
    // edited colours.
    if (page.edited) {
        // Edited colours are the user's own scheme.
        std::copy(std::begin(page.working), std::end(page.working), std::begin(g_ColorSchemes[0]));
        g_CurrentScheme = 0;
    } else {
        g_CurrentScheme = std::clamp(page.chosen, 0, count - 1);
    }
    return true;
}

void RestartViewTimers() {
    namespace vt = view_timers;
    // Seconds to milliseconds: a setting of 5 gives 5000. Both automatic paging timers share this
    // period.
    const UINT autoPageMs = static_cast<UINT>(g_AutoPageTime * 1000);
    for (int i = 0; i < NavViewCount(); ++i) {
        auto* v = dynamic_cast<CUnitView*>(NavViewAt(i));
        // Timers belong to a window, so views of another type and views whose window does not
        // exist are passed over.
        if (v == nullptr || !v->IsWindow()) continue;
        v->SetTimer(vt::kRefresh, static_cast<UINT>(GetRefreshInterval(0)));
        v->SetTimer(vt::kAutoPageUnits, autoPageMs);
        v->SetTimer(vt::kAutoPage, autoPageMs);
    }
}

}  // namespace

void ApplySystemSheet(const SystemSheetResult& r) {
    UpdateIndicatorQuickCommands();
    // TakeOverSchemes sets g_CurrentScheme, which the next call uses. Without a colour page, or
    // when the page wants nothing applied, this whole block is skipped; the steps after it run on
    // every OK.
    if (r.color != nullptr && TakeOverSchemes(*r.color)) {
        ApplyColorScheme(g_CurrentScheme, 0);
        CloseViewsOf({nav_class::kTxt, nav_class::kF11, nav_class::kNews});
        for (CGnTree* t : CGnTree::LiveTrees()) t->SetTreeColors(SchemeColor(35), SchemeColor(34));
        std::string why;
        // A failed save is only reported: the new scheme stays in effect in memory and the
        // remaining steps still run.
        if (!SaveColorSchemes(&why))
            ShowMessage(FrameHwnd(), ("不能保存配色方案文件scheme.dat!\n" + why).c_str(), MB_OK | MB_ICONEXCLAMATION, 0);
        if (GetSystemSheetHooks().handSchemesToInfo) GetSystemSheetHooks().handSchemesToInfo();
    }
    // The periods the decision views use now are the page's.
    g_CurShortPeriod = g_ShortPeriod;
    g_CurLongPeriod = g_LongPeriod;
    // The setting counts from zero: 0 gives a batch of 140, 2 gives 420.
    g_NetBatchSize = (g_NetCondition + 1) * 140;
    RestartViewTimers();
    if (r.Changed("AutoHideToolBar"))
        ShowMessage(FrameHwnd(), "工具栏自动隐藏需要重新进入系统才能生效!", MB_OK | MB_ICONINFORMATION, 0);
    if (GetSystemSheetHooks().reRegisterBossKey) GetSystemSheetHooks().reRegisterBossKey();
    const std::vector<std::string>& layout = CompositeLayoutKeys();
    if (std::any_of(layout.begin(), layout.end(), [&](const std::string& k) { return r.Changed(k); }))
        CloseViewsOf({nav_class::kCom, nav_class::kHis});
    CGnTree::RefillAll();
    // Posted, not sent, so the frame handles it from its message loop after this function has
    // returned.
    if (plat::Window* f = NavFrame()) f->PostMessage(UM_EXT_QUOTES_ARRIVED);
}

void RunSystemSheetAt(int start) {
    g_SystemSheetStart = start;
    RunSystemSheet();
}

void RunSystemSheet() {
    const int start = g_SystemSheetStart;
    // Cleared before the terminal-mode check, so a refused request for a certain page does not
    // carry over to the next opening.
    g_SystemSheetStart = 0;
    if (RefusedInTerminalMode()) return;
    const std::vector<SystemPage> order = SystemSheetPages(CurrentSystemSheetConditions());
    // The pages outlive the sheet, which lets go of them when it ends.
    std::vector<std::unique_ptr<plat::PropertyPage>> pages;
    SystemSheetResult result;
    // Declared after the pages, and therefore destroyed before them.
    plat::PropertySheet sheet("系统设置", NavFrame());
    int startIndex = 0;
    for (SystemPage p : order) {
        std::unique_ptr<plat::PropertyPage> page;
        switch (p) {
        case SystemPage::kColor: {
            auto c = std::make_unique<CColorPage>();
            // The raw pointer is taken before the move; moving the unique_ptr hands on ownership
            // but leaves the page at the same address.
            result.color = c.get();
            page = std::move(c);
            break;
        }
        case SystemPage::kOther: page = std::make_unique<COtherPage>(); break;
        case SystemPage::kOther2: page = std::make_unique<COther2Page>(); break;
        case SystemPage::kOther3: page = std::make_unique<COther3Page>(); break;
        case SystemPage::kOther4: page = std::make_unique<COther4Page>(); break;
        case SystemPage::kTabSet: page = std::make_unique<CTabSetPage>(); break;
        case SystemPage::kShortCut: page = std::make_unique<CShortCutPage>(); break;
        case SystemPage::kExtern: page = std::make_unique<CExternPage>(); break;
        case SystemPage::kMain: page = std::make_unique<CMainPage>(); break;
        case SystemPage::kTl: page = std::make_unique<CTlPage>(); break;
        case SystemPage::kDdesup: page = std::make_unique<CDdesupPage>(); break;
        }
        // The page is not in the list yet, so the list's size is the index it will get: kMain gets
        // 8 after the seven fixed pages and kExtern, or 7 without kExtern. If the wanted page is
        // not in this sheet, the index stays 0 and the first page opens.
        if ((start == 1 && p == SystemPage::kMain) || (start == 2 && p == SystemPage::kTl))
            startIndex = static_cast<int>(pages.size());
        // Pages that are not a COptionPage are shown but take no part in Changed.
        if (auto* o = dynamic_cast<COptionPage*>(page.get())) result.pages.push_back(o);
        sheet.AddPage(page.get());
        pages.push_back(std::move(page));
    }
    sheet.SetStartPage(startIndex);
    // Any other way of ending the sheet applies nothing here.
    if (sheet.DoModal() == IDOK) ApplySystemSheet(result);
}

void InstallSystemSheetCommands(plat::CommandTarget& frame) {
    frame.OnCommandId(32958, [] { RunSystemSheet(); });
    frame.OnCommandId(9063, [] { RunSystemSheetAt(1); });
    frame.OnCommandId(9062, [] { RunSystemSheetAt(2); });
}
