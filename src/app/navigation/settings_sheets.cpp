/*
 * Runs the modal property sheets for user blocks, the market radar and condition alerts, then
 * carries their results into files, globals and open views. Each Run function builds its pages on
 * the stack, shows the sheet and hands the outcome to an Apply or After function, which can also
 * be called on its own. The alert pages work on the global settings through pointers, so their
 * follow-up has to run after Cancel as well. The alert table lock and the history minutes come
 * from the frame's hooks, with local statics when the hooks give nothing.
 */
#include "app/navigation/settings_sheets.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "blocks/block_page.h"
#include "formula/alert_stock_page.h"
#include "formula/radar_pages.h"
#include "comm/main_frame_replies.h"
#include "blocks/user_blocks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "grid/grid_tabs.h"
#include "units/views/unit_view.h"
#include "options/block_color_page.h"
#include "platform/dialog.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {
HWND FrameHwnd() {
    plat::Window* f = NavFrame();
    return f ? f->GetSafeHwnd() : nullptr;
}

// The block file's bytes: one line a known instrument.
std::string BlockFileBytes(const std::vector<std::uint16_t>& stocks) {
    // An index that resolves to no record is skipped, so the file may hold fewer lines than the
    // list; without a data manager the result is empty.
    std::string bytes;
    for (std::uint16_t idx : stocks) {
        const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetRecordByIndex(idx) : nullptr;
        if (r == nullptr) continue;
        // The code field may fill its array without a closing zero, so the length is bounded by
        // the field's size.
        const std::string code(r->code, strnlen(r->code, sizeof r->code));
        char line[32];
        // Markets 0 and 1 are one digit set directly before the code; any other number is parted
        // from it by '#'. Market 1 with code 600000 gives "1600000", market 31 with code 00700
        // gives "31#00700".
        if (r->market == 0 || r->market == 1) std::snprintf(line, sizeof line, "%d%s\n", r->market, code.c_str());
        else std::snprintf(line, sizeof line, "%d#%s\n", r->market, code.c_str());
        bytes += line;
    }
    return bytes;
}
}  // namespace

void ApplyUserBlockSheet(bool ok, const CBlockPage& page) {
    if (ok && page.listChanged) {
        const std::string name = page.editedFileName + ".blk";
        const std::string folder = plat::JoinPath(g_HomePath, "blocknew/");
        // Stays false for a refused name as well as for a failed write, so both end in the same
        // message and MarkBlocksChanged runs only after a successful write.
        bool written = false;
        // The name comes from the block table: it must stay a plain file of the block folder.
        if (!page.editedFileName.empty() && plat::IsPlainChildName(name)) {
            plat::CreateFolders(folder);
            written = plat::WriteFileReplace(folder + name, BlockFileBytes(page.stocks));
        }
        if (!written) ShowMessage(FrameHwnd(), "不能打开板块股文件!", MB_OK | MB_ICONEXCLAMATION, 0);
        else MarkBlocksChanged();
    }
    if (!SaveBlockColors()) ShowMessage(FrameHwnd(), "不能将板块颜色配置存盘!", MB_OK | MB_ICONEXCLAMATION, 0);
    ReloadUserBlockLists();
    if (!page.structureChanged) return;
    // The order matters: the block list is saved and the tabs are loaded before the views are
    // told, so they rebuild from the new tabs.
    SaveUserBlockList();
    LoadGridTabs(1);
    for (int i = 0; i < NavViewCount(); ++i) {
        plat::Window* v = NavViewAt(i);
        const int cls = DocClassOf(v);
        if (cls == nav_class::kGrid || cls == nav_class::kCom2) v->SendMessage(UM_RELOAD_GRID_TABS);
    }
}

void RunUserBlockSheet() {
    if (RefusedInTerminalMode()) return;
    // The pages outlive the sheet, which lets go of them when it ends.
    CBlockPage blocks;
    CBlockColorPage colours(g_BlockColors, kBlockColorWords);
    plat::PropertySheet sheet("用户板块设置", NavFrame());
    sheet.AddPage(&blocks);
    sheet.AddPage(&colours);
    const INT_PTR r = sheet.DoModal();
    ApplyUserBlockSheet(r == IDOK, blocks);
}

namespace {
// Without the hook, or when it returns null, a static mutex serves instead, so callers get a
// usable lock in every case.
std::mutex& AlertLock() {
    static std::mutex own;
    const FrameNavHooks& hooks = GetFrameNavHooks();
    std::mutex* m = hooks.alertTableLock ? hooks.alertTableLock() : nullptr;
    return m ? *m : own;
}
// The fallback starts at 5 and is static, so the pointer stays valid after the return and an
// edited value lasts while the program runs.
int* AlertHistoryMinutes() {
    static int own = 5;
    const FrameNavHooks& hooks = GetFrameNavHooks();
    int* m = hooks.alertHistoryMinutes ? hooks.alertHistoryMinutes() : nullptr;
    return m ? m : &own;
}
}  // namespace

void AfterAlertSheet(bool radar, bool ok) {
    const FrameNavHooks& hooks = GetFrameNavHooks();
    if (ok) {
        const bool on = radar ? g_WarnSwitch != 0 : g_TjWarnSwitch.load() != 0;
        // A missing radarListOpen hook counts as no list window being open, so it does not
        // suppress the question.
        const bool listOpen = radar && hooks.radarListOpen && hooks.radarListOpen();
        if (!on && g_MainHostOnline && !listOpen &&
            ShowMessage(FrameHwnd(), radar ? "市场雷达还没有打开,您是否想打开?" : "条件预警还没有打开,您是否想打开?",
                        MB_YESNO | MB_ICONQUESTION, 0) == IDYES) {
            if (radar) g_WarnSwitch = 1;
            else g_TjWarnSwitch = 1;
        }
    }
    // What the pages changed reaches the alert thread's list in every case.
    if (hooks.rebuildAlertList) hooks.rebuildAlertList();
    if (!radar)
        if (plat::Window* active = NavActiveView())
            if (NavActiveClass() == nav_class::kCom) active->SendMessage(UM_AXIS_CHANGED);
}

void RunRadarSheet() {
    COtherWarnPage other(&g_RadarSettings, AlertHistoryMinutes());
    CWarnInfoPage info(&g_AlertOptions.flag88, &g_SelfAlertStocks);
    plat::PropertySheet sheet("市场雷达设置", NavFrame());
    sheet.AddPage(&other);
    sheet.AddPage(&info);
    AfterAlertSheet(true, sheet.DoModal() == IDOK);
}

void RunConditionAlertSheet() {
    CAbsWarnPage stocks(0, &AlertLock());
    CAbsWarnPage formula(1, &AlertLock());
    COtherWarn2Page other(&g_AlertOptions, 0);
    // The page reports an index while GotoStock wants code and market, so the record is looked up
    // first; an index without a record does nothing.
    stocks.gotoStock = [](int index) {
        const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetStockByIndex(index) : nullptr;
        if (r) GotoStock(r->code, r->market, 0);
    };
    plat::PropertySheet sheet("条件预警设置", NavFrame());
    sheet.AddPage(&stocks);
    sheet.AddPage(&formula);
    sheet.AddPage(&other);
    AfterAlertSheet(false, sheet.DoModal() == IDOK);
}

// Any nonzero value counts as on and goes to 0; the condition alert switch below follows the same
// rule.
void ToggleRadar() { g_WarnSwitch = g_WarnSwitch ? 0 : 1; }
void ToggleConditionAlert() { g_TjWarnSwitch = g_TjWarnSwitch ? 0 : 1; }
