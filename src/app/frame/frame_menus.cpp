/*
 * Fills the program's menus at the moment they open, from catalogs, global state and the functions
 * held in one shared switch table. The frame's menu-open message picks a builder by the place of
 * the pop-up in the bar, while the caption bar, child frames and charts reach the same builders
 * through installed hooks. Because a menu can be opened many times, each rebuild must first undo
 * or detect its earlier additions: some menus are emptied, some keep their leading items, some
 * look for an id, and the layout lists delete the items they tagged. Toolbar drop-downs load a
 * fresh menu instead and need no cleanup.
 */
#include "app/frame/frame_menus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/login/login_config.h"
#include "app/main_app.h"
#include "comm/comm_globals.h"
#include "controls/frame_hooks.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/ui_utils.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "units/layout/layout_catalog.h"

namespace {

// Shared by the builders and handed out by reference, so a function registered later takes effect
// the next time a menu is built.
FrameMenuSwitches g_switches;

// Items the builders add to a menu that the next rebuild takes away again.
constexpr std::uintptr_t kGeneratedItem = 0x51A7E;

// An unset function counts as off; calling an empty std::function would throw.
bool On(const std::function<bool()>& f) { return f && f(); }

// Replaces the whole table, which also drops whatever a subsystem registered. The lambda reads
// g_CustomMenu when it is called, so a later change of menu mode needs no new install.
void InstallDefaults() {
    g_switches = FrameMenuSwitches{};
    g_switches.featureOn = [](UINT command) { return !(command == kCmdFullScreen && g_CustomMenu); };
}

// Runs during static initialisation. It has to stand below g_switches, since objects of one source
// file are constructed in the order of their definitions.
struct Installer {
    Installer() { InstallDefaults(); }
} g_installer;

// Texts from settings and the host are GBK-bounded and cut on a character.
std::string Bounded(const std::string& text, std::size_t gbkBytes) { return plat::Utf8CutToGbkBytes(text, gbkBytes); }

// A name of a fixed GBK field (not necessarily terminated).
std::string FieldName(const char* field, std::size_t size) {
    // strnlen stops at the field size, so a name that fills its field without a terminator is not
    // read past the end.
    return plat::GbkToUtf8(std::string(field, strnlen(field, size)));
}

// Appends an item and tags it for DropGenerated. A failed append must return first, or the tag
// would land on the item that was last before and the next rebuild would delete it.
void Append(plat::Menu* menu, UINT flags, UINT id = 0, const std::string& text = {}) {
    if (!menu->AppendMenu(flags, id, text)) return;
    menu->SetItemData(static_cast<UINT>(menu->GetMenuItemCount() - 1), MF_BYPOSITION, kGeneratedItem);
}

// Walks from the end so that a deletion never shifts an item still to be looked at.
void DropGenerated(plat::Menu* menu) {
    for (int i = menu->GetMenuItemCount() - 1; i >= 0; --i)
        if (menu->GetItemData(static_cast<UINT>(i), MF_BYPOSITION) == kGeneratedItem)
            menu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
}

// Puts the item above all earlier ones, so callers issue their items from bottom to top. An empty
// menu has no item to insert before and gets an append.
void InsertTop(plat::Menu* menu, UINT id, const char* label) {
    if (menu->GetMenuItemCount() == 0) menu->AppendMenu(MF_STRING, id, label);
    else menu->InsertMenu(0, MF_BYPOSITION | MF_STRING, id, label);
}

// Bounds the count before it is used as a loop limit over g_ExtGroups; a negative count gives no
// groups.
int ExtGroupCount() { return std::clamp(g_ExtGroupCount, 0, kExtMaxGroups); }

// Does nothing when the menu lacks the item, so callers may name ids that a particular menu does
// not carry.
void SetItemLabel(plat::Menu* menu, UINT id, const std::string& label) {
    if (menu->FindItem(id, MF_BYCOMMAND)) menu->SetItemText(id, MF_BYCOMMAND, label);
}

}  // namespace

FrameMenuSwitches& GetFrameMenuSwitches() { return g_switches; }
void ResetFrameMenuSwitches() { InstallDefaults(); }

// An empty text stands for a missing resource, and a text that fails to parse gives the same
// false. Callers must not use the menu in either case.
bool LoadProgramMenu(unsigned id, plat::Menu& menu) {
    const std::string text = plat::LoadTextResource(plat::kProgramModule, plat::ResId(id), plat::RT_MENU);
    return !text.empty() && menu.LoadFromText(text);
}

// ---- Trade items ----------------------------------------------------------------------

void AppendTradeMenu(plat::Menu* menu, int buyLevel, int sellLevel, bool instrument, bool noCredit,
                     bool currentPrice) {
    if (menu == nullptr) return;
    // Everything below is added in reverse of its display order: this item ends up lowest of the
    // added ones and the flash buy item, inserted last, stands at the very top.
    InsertTop(menu, kCmdAlertOrder, "设置预警委托");
    if (On(g_switches.relatedInfo)) InsertTop(menu, kCmdRelatedInfo, "相关资讯");
    InsertTop(menu, kCmdCancelQuery, "撤单查询\t22");
    // Without an instrument there is nothing to trade, so only the alert, information and
    // cancel-query items remain.
    if (!instrument) return;
    const bool credit = On(g_switches.marginTrading) && !noCredit;
    // kNoLevel and other values outside 0 to 9 fail both tests and lead to the items without a
    // level. The sell level is looked at only when the buy level is not valid.
    const bool buy = buyLevel >= 0 && buyLevel <= 9;
    const bool sell = !buy && sellLevel >= 0 && sellLevel <= 9;
    if (buy || sell) {
        // The levels' ids: sell level s is base + 1 + s, buy level b base + 11 + b.
        const UINT off = buy ? 11u + static_cast<UINT>(buyLevel) : 1u + static_cast<UINT>(sellLevel);
        // Both directions take the same offset, so buying and selling refer to the clicked level.
        // Sell level 2 gives offset 3, with flash buy 5083 and flash sell 5104; buy level 0 gives
        // offset 11, with 5091 and 5112. The largest offset is 20, and 5080 + 20 = 5100 stays just
        // below the flash sell base 5101.
        InsertTop(menu, kCmdPlainSell + off, "普通卖出\t223");
        InsertTop(menu, kCmdPlainBuy + off, "普通买入\t221");
        if (credit) {
            InsertTop(menu, kCmdFlashShortSell + off, "闪电融券卖出\t233");
            InsertTop(menu, kCmdFlashMarginBuy + off, "闪电融资买入\t211");
        }
        InsertTop(menu, kCmdFlashSell + off, "闪电卖出\t23");
        InsertTop(menu, kCmdFlashBuy + off, "闪电买入\t21");
        return;
    }
    // The plain items keep offset 0 whatever the current-price flag says; only the flash and
    // margin items below are shifted.
    InsertTop(menu, kCmdPlainSell, "普通卖出\t223");
    InsertTop(menu, kCmdPlainBuy, "普通买入\t221");
    if (On(g_switches.cancelAllOffered) && !noCredit) InsertTop(menu, kCmdCancelAll, "一键全撤\t24");
    // Without the current-price flag the flash items take the first level of
    // the other side (sell 1 for a buy, buy 1 for a sell).
    const UINT sellOff = currentPrice ? 0u : 1u, buyOff = currentPrice ? 0u : 11u;
    // With the flag off the buy items become base + 1 and the sell items base + 11, for example
    // 5081 and 5112.
    if (credit) {
        InsertTop(menu, kCmdFlashShortSell + sellOff, "闪电融券卖出\t233");
        InsertTop(menu, kCmdFlashMarginBuy + buyOff, "闪电融资买入\t211");
    }
    InsertTop(menu, kCmdFlashSell + sellOff, "闪电卖出\t23");
    InsertTop(menu, kCmdFlashBuy + buyOff, "闪电买入\t21");
}

// ---- Layout pages -------------------------------------------------------------------------

void AppendLayoutPageMenu(plat::Menu* menu) {
    if (menu == nullptr) return;
    const LayoutPageCatalog& pages = GetLayoutPageCatalog();
    // The catalog holds the system pages first, so the user pages start at this index.
    const int first = pages.SystemCount();
    int added = 0;
    for (int i = first; i < pages.Count(); ++i) {
        const LayoutPageInfo* p = pages.Entry(i);
        if (p == nullptr) continue;
        std::string label = Bounded(p->displayName, 63);
        // The comparison uses the full name and the mark is added after the cut, so a long name
        // can neither miss the match nor lose the mark.
        if (!g_UserDef_CudPad.empty() && p->displayName == g_UserDef_CudPad) label += "(初始)";
        if (!p->quickCommand.empty()) label += "\t" + p->quickCommand;
        UINT flags = MF_STRING;
        // Counts the items really added, not catalog positions, so a skipped entry does not
        // shorten a column. The 26th and the 51st item each open a new one.
        if (added > 0 && added % 25 == 0) flags |= MF_MENUBREAK;
        // The id comes from the catalog position, not from the number of items added, so a null
        // entry leaves a gap and the later ids still point to their own pages. With 6 system
        // pages, entry 8 gets 2102.
        Append(menu, flags, kCmdUserLayoutPage + static_cast<UINT>(i - first), label);
        ++added;
    }
}

// Uses the tagging Append for the separator too, so DropGenerated takes it away along with the
// pages. The separator is left out when there are no system pages to follow it.
void AppendSystemLayoutPageMenu(plat::Menu* menu, bool separatorFirst) {
    if (menu == nullptr) return;
    const LayoutPageCatalog& pages = GetLayoutPageCatalog();
    if (separatorFirst && pages.SystemCount() > 0) Append(menu, MF_SEPARATOR);
    for (int i = 0; i < pages.SystemCount(); ++i)
        if (const LayoutPageInfo* p = pages.Entry(i))
            Append(menu, MF_STRING, kCmdSystemLayoutPage + static_cast<UINT>(i), Bounded(p->displayName, 63));
}

// Each kind has its own run of ids, and only entries that are shown use one up. Kinds 1, 2, 1 in
// the list give 23401, 23501, 23402; an entry hidden for lack of Level 2 mode takes no number.
void AppendPluginMenu(plat::Menu* menu, bool separatorFirst) {
    if (menu == nullptr || !g_switches.plugins) return;
    const auto list = g_switches.plugins();
    UINT next[2] = {kCmdPluginKind1, kCmdPluginKind2};
    bool first = true;
    for (const auto& p : list) {
        if (p.kind != 1 && p.kind != 2) continue;
        if (p.level2Only && !g_Level2Mode) continue;
        // Held back until the first entry passes the filters, so a list with nothing to show
        // leaves no separator behind.
        if (first && separatorFirst) Append(menu, MF_SEPARATOR);
        first = false;
        Append(menu, MF_STRING, next[p.kind - 1]++, Bounded(p.title, 63));
    }
}

// ---- Extended markets -------------------------------------------------------------------

void AppendExtMarketMenu(plat::Menu* menu, bool rankingForm) {
    if (menu == nullptr) return;
    // These two layouts get a single separator in front of the whole list and none between the
    // groups. The others get separators between groups only, and the caller supplies the leading
    // one.
    const bool layouts = g_HKVersionOn || g_DZVersion;
    if (layouts) Append(menu, MF_SEPARATOR);
    bool anyGroup = false;
    for (int g = 0; g < ExtGroupCount(); ++g) {
        const ExtMarketGroup& group = g_ExtGroups[g];
        bool separated = false;
        for (int k = 0; k < 64; ++k) {
            const std::uint32_t m = group.ids[k];
            // Ids are accepted from 1 to 63; a zero marks an unused place, which may have used
            // places after it, so the scan goes on.
            if (m == 0 || m > 63) continue;
            const int slot = GetExtMarketSlot(static_cast<int>(m));
            // The ranking command is built from the slot, so a market without one cannot be
            // offered in this form.
            if (rankingForm && slot < 0) continue;
            // Placed just before the first market a group really shows, and only if an earlier
            // group showed something. Empty or fully filtered groups thus cause no doubled
            // separators.
            if (anyGroup && !separated && !layouts) Append(menu, MF_SEPARATOR);
            separated = true;
            // The cut to 23 GBK bytes keeps the UTF-8 name at roughly 34 bytes, which leaves room
            // in the 64-byte label for the tab and the number.
            const std::string name = Bounded(FieldName(group.names[k], sizeof group.names[k]), 23);
            char label[64];
            if (rankingForm) {
                std::snprintf(label, sizeof label, "%s\t%u", name.c_str(), static_cast<unsigned>(m + 800));
                // Market 49 in slot 3 reads "849" behind the tab and has id 3053. In the plain
                // form the same market reads ".649" and has id 9349.
                Append(menu, MF_STRING, kCmdExtRanking + static_cast<UINT>(slot), label);
            } else {
                std::snprintf(label, sizeof label, "%s\t.%u", name.c_str(), static_cast<unsigned>(m + 600));
                Append(menu, MF_STRING, kCmdExtMarket + m, label);
                // The Hong Kong block groups have no source in this system yet, so
                // market 49 gets no "香港板块" pop-up.
            }
        }
        if (separated) anyGroup = true;
    }
}

// Empties the pop-up first, so it can be filled again on each opening and show the current host
// name.
void BuildExtHostMenu(plat::Menu* popup) {
    if (popup == nullptr) return;
    while (popup->GetMenuItemCount() > 0) popup->DeleteMenu(0, MF_BYPOSITION);
    const std::string name = Bounded(g_FundMarketName, 47);
    popup->AppendMenu(MF_STRING, kCmdConnectExtHost, "连接" + name);
    popup->AppendMenu(MF_STRING, kCmdDisconnectExtHost, "断开" + name);
}

// Deleting at index 2 until two items are left keeps the host items and clears the earlier build,
// whatever its length. The tags are not needed here, so the fixed items below can use plain
// AppendMenu.
void BuildExtMarketPopup(plat::Menu* menu) {
    if (menu == nullptr) return;
    while (menu->GetMenuItemCount() > 2) menu->DeleteMenu(2, MF_BYPOSITION);
    const bool groups = ExtGroupCount() > 1;
    // The list brings a separator of its own first only in the Hong Kong and futures layouts.
    if (!(g_HKVersionOn || g_DZVersion)) menu->AppendMenu(MF_SEPARATOR);
    AppendExtMarketMenu(menu, false);
    // The ranking pop-up is offered only while the extended host is online. The state is read at
    // each build, so the pop-up comes and goes with the connection.
    if (g_ExtHostOnline.load()) {
        if (groups) menu->AppendMenu(MF_SEPARATOR);
        if (plat::Menu* rank = menu->AppendPopup("综合排名")) AppendExtMarketMenu(rank, true);
    }
    if (groups) menu->AppendMenu(MF_SEPARATOR);
    if (On(g_switches.hs300Quotes)) menu->AppendMenu(MF_STRING, kCmdHs300Quotes, "沪深300报价");
    menu->AppendMenu(MF_STRING, kCmdSeatTracking, "经纪席位追踪");
    if (g_HasTL == 2) menu->AppendMenu(MF_STRING, kCmdArbitrageMatrix, "套利矩阵");
}

// ---- Special functions ---------------------------------------------------------------------

void FillSpecialMenu(plat::Menu* m) {
    if (m == nullptr) return;
    while (m->GetMenuItemCount() > 0) m->DeleteMenu(0, MF_BYPOSITION);
    // The switch chooses between two complete menus, not additions to one. The first also lists
    // the system layout pages and returns early; the warrant item belongs to the second only.
    if (On(g_switches.analysisCapability)) {
        m->AppendMenu(MF_STRING, 33179, "移动筹码分布");
        m->AppendMenu(MF_STRING, 1927, "主力监控精灵");
        m->AppendMenu(MF_STRING, 33000, "市场雷达");
        m->AppendMenu(MF_STRING, 5350, "设置条件预警\tCtrl+Y");
        m->AppendMenu(MF_STRING, 33035, "交易系统指示\tCtrl+E");
        m->AppendMenu(MF_SEPARATOR);
        m->AppendMenu(MF_STRING, 33705, "板块指数和成份股");
        m->AppendMenu(MF_STRING, 33191, "机构评测和诊断\t18");
        m->AppendMenu(MF_SEPARATOR);
        m->AppendMenu(MF_STRING, 33706, "关联报价");
        m->AppendMenu(MF_STRING, 33709, "机构攻略");
        m->AppendMenu(MF_STRING, 33710, "行业攻略");
        AppendSystemLayoutPageMenu(m, true);
        return;
    }
    m->AppendMenu(MF_STRING, 33191, "机构评测和诊断\t18");
    m->AppendMenu(MF_STRING, 33701, "DDE排名");
    m->AppendMenu(MF_STRING, 33703, "多空阵线");
    m->AppendMenu(MF_SEPARATOR);
    m->AppendMenu(MF_STRING, 33705, "板块指数和成份股");
    m->AppendMenu(MF_STRING, 33702, "SUP统计");
    m->AppendMenu(MF_STRING, 33704, "板块SUP统计");
    m->AppendMenu(MF_STRING, 33707, "主力轨迹图");
    m->AppendMenu(MF_STRING, 33708, "主力风向标");
    m->AppendMenu(MF_SEPARATOR);
    m->AppendMenu(MF_STRING, 33661, "dudid");
    m->AppendMenu(MF_STRING, 33660, "dudid设置");
    if (On(g_switches.warrantQuickOrder)) {
        m->AppendMenu(MF_SEPARATOR);
        m->AppendMenu(MF_STRING, kCmdWarrantFlash, "权证闪电手\t25");
    }
}

// Passes the new pop-up on unchecked, since FillSpecialMenu accepts null; the caller may get null
// back as well.
plat::Menu* AppendSpecialMenu(plat::Menu* menu, std::string_view title) {
    if (menu == nullptr) return nullptr;
    plat::Menu* popup = menu->AppendPopup(title);
    FillSpecialMenu(popup);
    return popup;
}

// ---- The main menu ---------------------------------------------------------------------------

void AdjustMainMenu(plat::Menu* menu, int section, bool captionMenu) {
    if (menu == nullptr) return;
    const FrameMenuSwitches& s = g_switches;
    switch (section) {
    case 1: {
        const bool personal = g_Level2Mode && g_MainHostOnline;
        SetItemLabel(menu, kCmdUploadList, personal ? "上传个性化数据" : "上传自选股");
        SetItemLabel(menu, kCmdDownloadList, personal ? "下载个性化数据" : "下载自选股");
        // The menu outlives one opening, so this check keeps a second opening from inserting the
        // item again. The branch below removes it once the switch goes off.
        const bool has = menu->FindItem(kCmdListRanking, MF_BYCOMMAND) != nullptr;
        if (On(s.listRanking) && !has) {
            if (plat::Menu* at = menu->FindMenuOf(kCmdDownloadList)) {
                const auto& items = at->Items();
                for (std::size_t i = 0; i < items.size(); ++i)
                    if (items[i].id == kCmdDownloadList) {
                        // Position -1 stands for the end of the menu, used when the download item
                        // is the last one.
                        const UINT where = i + 1 < items.size() ? static_cast<UINT>(i + 1) : static_cast<UINT>(-1);
                        at->InsertMenu(where, MF_BYPOSITION | MF_STRING, kCmdListRanking,
                                       "查看自选股排名");
                        // The insertion changed the list that items refers to, so the loop must
                        // not go on.
                        break;
                    }
            }
        } else if (!On(s.listRanking) && has) {
            menu->DeleteMenu(kCmdListRanking, MF_BYCOMMAND);
        }
        break;
    }
    case 2:
        // The order matters: the tagged items go first, then the catalog is read again, and only
        // then are the lists built. Without the removal every opening would add the pages once
        // more.
        DropGenerated(menu);
        GetLayoutPageCatalog().Reload();
        AppendLayoutPageMenu(menu);
        AppendSystemLayoutPageMenu(menu, true);
        AppendPluginMenu(menu, true);
        break;
    case 3:
        // The edition's basic-data names and information items: the edition
        // configuration is zero, so nothing is relabelled or inserted before 622.
        break;
    case 4:
        if (s.helpLabels) {
            const auto labels = s.helpLabels();
            // A list shorter than three is allowed and leaves the remaining help items with their
            // own labels.
            for (std::size_t i = 0; i < 3 && i < labels.size(); ++i)
                if (!labels[i].empty()) SetItemLabel(menu, kCmdHelpItems[i], Bounded(labels[i], 63));
        }
        break;
    case 5:
        // Unlike the other switches, an unset featureOn keeps every item. A deleted item is not
        // put back here when its feature comes on again.
        for (UINT id : {kCmdFullScreen, kCmdTrafficStats, kCmdGnWindow, kCmdToolbarToggle})
            if (s.featureOn && !s.featureOn(id) && menu->FindItem(id, MF_BYCOMMAND)) menu->DeleteMenu(id, MF_BYCOMMAND);
        break;
    case 6:
        // The search for the first item stops a second set from being appended when the menu opens
        // again.
        if (g_HKVersionOn && !captionMenu && !menu->FindItem(kCmdHkItems[0], MF_BYCOMMAND)) {
            menu->AppendMenu(MF_SEPARATOR);
            menu->AppendMenu(MF_STRING, kCmdHkItems[0], "购买实时港股");
            menu->AppendMenu(MF_STRING, kCmdHkItems[1], "港交所休市日");
            menu->AppendMenu(MF_STRING, kCmdHkItems[2], "窝轮和牛熊证信息");
        }
        break;
    default:
        break;
    }
}

// The test on the last item also guards against repetition: whatever is added here then stands
// last in place of 32797, so the same pop-up is not extended twice.
void AppendStockPopupItems(plat::Menu* popup) {
    if (popup == nullptr) return;
    const int n = popup->GetMenuItemCount();
    if (n == 0 || popup->GetMenuItemID(n - 1) != kCmdRemoveFromBlock) return;
    const FrameMenuSwitches& s = g_switches;
    if (On(s.sendToIm)) popup->AppendMenu(MF_STRING, kCmdSendToIm, "发送给IM联系人");
    const std::vector<std::string> links = s.stockLinks ? s.stockLinks() : std::vector<std::string>{};
    if (!links.empty()) {
        popup->AppendMenu(MF_SEPARATOR);
        if (plat::Menu* sites = popup->AppendPopup("个股关联网站")) {
            UINT id = kCmdStockLink;
            for (const std::string& name : links) {
                // Caps the list at 20 links, ids 2301 to 2320.
                if (id > kCmdStockLink + 19) break;
                sites->AppendMenu(MF_STRING, id++, Bounded(name, 63));
            }
        }
    }
    if (On(s.graphMarks)) popup->AppendMenu(MF_STRING, kCmdGraphMarks, "显隐图形标识");
}

// The stock items are tried on each pop-up before the menu mode is looked at, so custom menus get
// them too. The rest works by the pop-up's position in the bar.
void AdjustMenuOnOpen(plat::Menu* bar, plat::Menu* popup, bool systemMenu) {
    if (popup == nullptr || systemMenu) return;
    AppendStockPopupItems(popup);
    if (g_CustomMenu || bar == nullptr) return;
    const int count = bar->GetMenuItemCount();
    int pos = -1;
    for (int i = 0; i < count; ++i)
        if (bar->GetSubMenu(i) == popup) pos = i;
    plat::Menu* sub1 = bar->GetSubMenu(1);
    if (pos < 0) {
        // The layout-page list is no direct child of the bar: it is sub-menu 8 of the second menu,
        // so it is recognised only after the search above found nothing.
        if (sub1 && sub1->GetSubMenu(8) == popup) AdjustMainMenu(popup, 2);
        return;
    }
    if (pos == 1) AdjustMainMenu(popup, 3);
    if (pos == 0 && g_HasWebInfo) AdjustMainMenu(popup, 1);
    // The extended-market menu wherever the child frame put it.
    if (g_HasDS && (pos == 4 || pos == 5) &&
        bar->GetMenuString(static_cast<UINT>(pos), MF_BYPOSITION) == GetChromeSettings().extMarketMenuTitle)
        BuildExtMarketPopup(popup);
    // The help and Hong Kong sections are counted from the end, so menus inserted in the middle do
    // not move them. With 8 menus they are positions 5 and 7.
    if (pos == count - 3) AdjustMainMenu(popup, 4);
    if (pos == count - 1) AdjustMainMenu(popup, 6);
}

// ---- Toolbar drop-downs ---------------------------------------------------------------------

int ToolbarDropDownSubMenu(UINT button) {
    // The results are positions within menu 455. The buttons listed here are the same nine that
    // IsDropDownToolbarButton gives an arrow, and the two lists must change together, or an arrow
    // would open nothing.
    switch (button) {
    case 33188: return 0;
    case 33199: return 1;
    case 33292: return 12;
    case 33293: return 13;
    case 31703: return 5;
    case 31701: return 3;
    case 31702: return 4;
    case 582: return 28;
    case 4869: return 18;
    default: return -1;
    }
}

bool ShowToolbarDropDown(plat::Window* owner, UINT button, const plat::Rect& r, bool vertical) {
    const int sub = ToolbarDropDownSubMenu(button);
    if (sub < 0) return false;
    // Loaded anew for each click and destroyed on return, so the markets appended below need no
    // removal. The pop-up belongs to this object and must not be kept.
    plat::Menu menu;
    if (!LoadProgramMenu(455, menu)) return false;
    plat::Menu* popup = menu.GetSubMenu(sub);
    if (popup == nullptr) return false;
    if (button == 31701 && g_HasDS) {
        AppendExtMarketMenu(popup, false);
        // Splits the lengthened list into two columns at its middle: 30 items break at index 15.
        SetMenuColumnBreak(popup->GetMenuItemCount() / 2, popup);
    } else if (button == 31703 && g_ExtHostOnline.load()) {
        AppendExtMarketMenu(popup, true);
        SetMenuColumnBreak(popup->GetMenuItemCount() / 2, popup);
    }
    const int x = vertical ? r.right : r.left;
    const int y = vertical ? r.top : r.bottom;
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, x, y, owner, &r);
    return true;
}

// ---- Hooks ----------------------------------------------------------------------------------

void InstallFrameMenuHooks() {
    // Overwrites whatever these hooks held before. The section hook passes no caption flag, so its
    // menus count as ordinary ones and may get the Hong Kong items.
    FrameHooks& h = GetFrameHooks();
    h.fillFrameMenu = [](plat::Menu* popup, int section) { AdjustMainMenu(popup, section); };
    h.buildDepthMenu = [](plat::Menu* popup) { FillSpecialMenu(popup); };
    // The two extended-market hooks differ: this one writes the connect and disconnect items,
    // while the next keeps the first two items and builds the market list behind them.
    h.buildExtMarketMenu = [](plat::Menu* popup) { BuildExtHostMenu(popup); };
    h.fillExtMarketMenu = [](plat::Menu* popup) { BuildExtMarketPopup(popup); };
    // The charts' menus take the trade items from here.
    GetViewServices().appendTradeMenu = [](plat::Menu* menu, int buy, int sell, bool instrument, bool noCredit,
                                           bool currentPrice) {
        AppendTradeMenu(menu, buy, sell, instrument, noCredit, currentPrice);
    };
}
