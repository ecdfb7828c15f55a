// The extension area of the composite view: its tab rows, the tab bar, opening
// and closing, and the page unit of slot 6.
#include <algorithm>
#include <cstring>

#include "comm/login_session.h"
#include "controls/color_table.h"
#include "controls/switch_bar.h"
#include "core/core_hooks.h"
#include "core/hq_cache_store.h"
#include "core/user_options.h"
#include "modules/trade_module.h"
#include "platform/text.h"
#include "units/base/placeholder_unit.h"
#include "units/base/unit_factory.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/views/com_view.h"

namespace {

namespace ut = unit_types;
namespace cs = com_slot;

// Row texts are kept here in UTF-8; MakeRow turns them into the fixed GBK fields of ExtTabRow.
struct RowDef {
    const char* text;
    const char* tip;
    std::uint32_t pageKind;
    std::uint32_t highlight;
};

bool IsStockKind(int k) { return k >= 0 && k <= 4; }

// Texts are cut to one byte less than their field, and the row starts zeroed, so the last byte
// remains a terminator even for a text that fills the field.
ExtTabRow MakeRow(const RowDef& d) {
    ExtTabRow r{};
    const std::string text = plat::Utf8ToGbkCut(d.text, sizeof(r.text) - 1);
    const std::string tip = plat::Utf8ToGbkCut(d.tip, sizeof(r.tooltip) - 1);
    std::memcpy(r.text, text.data(), text.size());
    std::memcpy(r.tooltip, tip.data(), tip.size());
    r.pageKind = d.pageKind;
    r.highlight = d.highlight;
    return r;
}

// Reverses the conversion of MakeRow, reading no further than the field even if no zero is found.
std::string Field(const char* gbk, std::size_t size) { return plat::GbkToUtf8(std::string(gbk, strnlen(gbk, size))); }

// Page kinds of the related-quote list and its list mode.
int RelatedListMode(std::uint32_t pageKind) {
    switch (pageKind) {
    case 30: return 2;
    case 31: return 3;
    case 32: return 4;
    case 35: return 5;
    case 36: return 6;
    case 37: return 7;
    default: return 0;
    }
}

}  // namespace

// The position of a row is its tab number, which extTab and g_MoreSel store, so a row added in the
// middle shifts the saved choices. Positions also differ by kind: with the host flags off, row 4
// is 逐笔委托 for kind 3 but 综合资讯 for kind 0. The related-quote row comes first for every kind, so tab
// 0 exists even when no condition holds.
std::vector<ExtTabRow> BuildExtTabList(int k) {
    std::vector<ExtTabRow> rows;
    // Rows beyond kExtTabListRows are dropped silently, so the order of the calls below also
    // decides which ones survive.
    auto add = [&](std::initializer_list<RowDef> defs) {
        for (const RowDef& d : defs)
            if (static_cast<int>(rows.size()) < kExtTabListRows) rows.push_back(MakeRow(d));
    };
    add({{"关联报价", "关联的个股和板块报价", 0, 0}});
    // The edition's capital-flow switch is zero: the login reply's flag decides.
    if (IsStockKind(k) && g_HostNewProtocol && g_HostNewProtocol2) add({{"资金流向分布", "对参入资金流向进行统计", 22, 1}});
    if (k == 7 && g_HasDS && g_HasFundMarket)
        add({{"基金持股", "该基金最近季度的持股情况", 35, 0},
             {"基金系", "与该基金相同基金公司的基金品种", 36, 0},
             {"同期发行", "与该基金同期发行的基金品种", 37, 0}});
    if (k == 6 && g_HKVersion) add({{"相关资讯", "与该品种相关的新闻,公告,评析和研究", 6, 1}});
    // The edition configures no web tab and no information tabs.
    if (k == 5 && g_HasTL == 2) add({{"套利矩阵", "对期货品种进行套利", 24, 1}});
    if (IsStockKind(k))
        add({{"智能解盘", "计算机对当前品种智能解盘,自动根据模型计算", 8, 0},
             {"机构攻略", "个股的机构评级和诊断数据", 4, 1},
             {"行业攻略", "所在行业的机构评级和诊断数据", 5, 1}});
    if (k == 3) add({{"逐笔委托", "按逐笔的详细委托和撤单情况", 1, 0}});
    if (IsStockKind(k) && g_HostNewProtocol) add({{"主力轨迹", "主力轨迹图,Level2行情深度分析", 2, 0}});
    if (IsStockKind(k)) add({{"综合资讯", "个股新闻,公告,评析和研究", 6, 1}, {"行业资讯", "行业新闻,评析和研究", 7, 1}});
    // The account rows appear only when the trade module supplies an account query.
    if (IsStockKind(k) && g_TradeModule.queryAccount)
        add({{"委托成交", "委托列表", 32, 0}, {"持仓股份", "交易持仓信息", 30, 0}, {"帐户资金", "帐户资金信息", 31, 0}});
    return rows;
}

std::string ExtTabText(const ExtTabRow& row) { return Field(row.text, sizeof(row.text)); }

// The intraday screen has its own open flag; all other screens share the second one.
BOOL CComView::IsExtAreaOpen() const { return screen == com_mode::kIntraday ? extOpenZst : extOpenFxt; }

// Must run while extKind still names the old kind, since that picks the slot the state is stored
// in. Kinds outside the range share slot 0.
void CComView::SaveExtState() {
    const int k = extKind >= 0 && extKind < kChartKinds ? extKind : 0;
    g_MoreSel[k] = extTab;
    g_ZstMoreShow[k] = extOpenZst ? 1 : 0;
    g_FxtMoreShow[k] = extOpenFxt ? 1 : 0;
}

void CComView::FillExtBar() {
    QOVA_SwitchEx* bar = ExtBar();
    if (!bar) return;
    bar->RemoveAllItems();
    // Every item fires even when current: a click on the selected tab closes the area.
    bar->AddItemWithTip(0, "扩展区", "关闭或打开扩展分析区,`键(ESC下面的那个键)可以开关扩展区", WM_COMMAND,
                        com_cmd::kExtToggle, 0, FALSE, TRUE);
    // The bar can show fewer rows than the list holds. Item 0 is the toggle, so row i becomes item
    // i + 1 and sends kExtItem1 + i.
    const int rows = std::min(static_cast<int>(extTabs.size()), kComMaxExtRows);
    for (int i = 0; i < rows; ++i) {
        const ExtTabRow& r = extTabs[static_cast<std::size_t>(i)];
        bar->AddItemWithTip(i + 1, ExtTabText(r).c_str(), Field(r.tooltip, sizeof(r.tooltip)).c_str(), WM_COMMAND,
                            com_cmd::kExtItem1 + static_cast<UINT>(i), 0, FALSE, TRUE);
        if (r.highlight == 1) bar->SetItemTextColor(i + 1, SchemeColor(kComHighlightWord));
    }
}

// Switches the tabs to another kind. Without reset the old kind's state is saved first and the
// units are rebuilt at the end; with reset the saved globals are only read, so the values held
// before the call are not written over them.
void CComView::FillExtTabs(BOOL reset, int kind) {
    if (!reset) {
        if (!extBarShown) return;
        SaveExtState();
    }
    extKind = kind;
    extTabs = BuildExtTabList(kind);
    const int k = kind >= 0 && kind < kChartKinds ? kind : 0;
    extTab = g_MoreSel[k];
    // The area counts as open only while the tab bar is shown, whatever the saved flag says.
    extOpenZst = extBarShown && g_ZstMoreShow[k] ? TRUE : FALSE;
    extOpenFxt = extBarShown && g_FxtMoreShow[k] ? TRUE : FALSE;
    const int rows = std::min(static_cast<int>(extTabs.size()), kComMaxExtRows);
    // The saved tab may come from a longer list, as the rows depend on host flags. A saved 6 with
    // only 5 rows left falls back to tab 0.
    if (!extBarShown || extTab < 0 || extTab >= rows) extTab = 0;
    FillExtBar();
    if (reset) return;
    StoreMode(ApplyLevel2Rules(mode, currentStock));
    RebuildUnits();
}

void CComView::ToggleExtArea() {
    if (!InChartScreens()) return;
    // A reference to the flag of the present screen, so the flip is in place before LayoutUnits
    // runs.
    BOOL& open = screen == com_mode::kIntraday ? extOpenZst : extOpenFxt;
    open = open ? FALSE : TRUE;
    LayoutUnits(3);
    if (!open) return;
    // Only the extension pages are repainted, and only after opening.
    ForEachUnit([&](int i, UnitBase* u) {
        if (extPage[i]) u->ProcessMsg(UNIT_PAINT, 1, 0);
    });
}

// Clicking the selected tab of an open area closes it. Any other click is translated by row into
// the select range: kExtItem1 + 2 is passed on as kExtSelect0 + 2.
void CComView::OnExtItem(UINT id) {
    if (!InChartScreens()) return;
    const int row = static_cast<int>(id - com_cmd::kExtItem1);
    if (IsExtAreaOpen() && row == extTab) {
        ToggleExtArea();
        return;
    }
    SelectExtTab(com_cmd::kExtSelect0 + static_cast<UINT>(row));
}

void CComView::SelectExtTab(UINT id) {
    if (!InChartScreens()) return;
    const int tab = static_cast<int>(id - com_cmd::kExtSelect0);
    // Read before the flag is set below, because the later steps need to know whether the area was
    // closed until now.
    const BOOL wasOpen = IsExtAreaOpen();
    if (wasOpen && tab == extTab) return;
    (screen == com_mode::kIntraday ? extOpenZst : extOpenFxt) = TRUE;
    extTab = tab;
    if (QOVA_SwitchEx* bar = ExtBar()) bar->SetCurSel(tab + 1);
    const MainRects r = CalcMainRects(RightColumnWidth(), TRUE);
    // extTab has to be set by now, since BuildExtPage picks the page from it. The full layout is
    // needed only when the area has just opened; replacing a page in an open area just places the
    // new unit.
    CreateUnit(cs::kExt, currentStock, 21, 0);
    if (!wasOpen) LayoutUnits(3);
    SetUnitRect(cs::kExt, r.ext, 1);
}

// Cycles through the tabs by sending the same commands as clicks on the bar. With three rows the
// sequence is closed, tab 0, tab 1, tab 2, closed.
void CComView::StepExtTab() {
    const int rows = std::min(static_cast<int>(extTabs.size()), kComMaxExtRows);
    if (rows < 1) return;
    if (!IsExtAreaOpen()) {
        SendMessage(WM_COMMAND, com_cmd::kExtItem1, 0);
        return;
    }
    if (extTab != rows - 1) {
        SendMessage(WM_COMMAND, com_cmd::kExtItem1 + static_cast<UINT>((extTab + 1) % rows), 0);
        return;
    }
    ToggleExtArea();
}

UnitBase* CComView::BuildExtPage(UnitCreateInfo& info, int slot) {
    // A tab outside the list gives page kind 0, which ends in the related-quote list below.
    const std::uint32_t pageKind =
        extTab >= 0 && extTab < static_cast<int>(extTabs.size()) ? extTabs[static_cast<std::size_t>(extTab)].pageKind : 0;
    // Records the type in the creation info and in the slot's arrays together, so it has to be
    // called before the unit is created from info.
    auto typed = [&](int type, int style) {
        info.unitType = type;
        info.unitStyle = style;
        unitTypes[slot] = static_cast<std::uint16_t>(type);
        unitStyles[slot] = static_cast<std::uint16_t>(style);
    };
    // A web page: the page file of the slot ("%d" = slot + 1), per instrument, no caption button.
    auto webPage = [&](int type, const char* pattern, int industryMode) -> UnitBase* {
        typed(type, 0);
        UnitBase* u = CreateUnitOfType(info);
        UnitClass own;
        if (!u) {
            // The run-module page has no class of its own yet.
            own = PlaceholderUnitClass(type);
            // When the type has no class, the unit comes from the placeholder class, and own stays
            // filled so that setUp uses that class's setup function. For a normal unit own.setup
            // is empty and the call goes by type.
            u = own.create(info);
        }
        auto setUp = [&](const UnitSetupCall& c) {
            if (own.setup) own.setup(*u, c);
            else SetUpUnit(type, *u, c);
        };
        // A mode of -1 means the page has no industry switch; 0 and 1 are passed on.
        if (industryMode >= 0) setUp({UnitSetupOp::IndustryMode, industryMode, 0, 0, nullptr, {}});
        // For slot 6 the pattern's number is 7, as in gppjpage_7.htm.
        setUp({UnitSetupOp::UrlTemplate, 0, 1, 0, nullptr, WebPageTemplate(pattern, slot + 1)});
        setUp({UnitSetupOp::CaptionButton, 0, 0, 0, nullptr, {}});
        return u;
    };
    switch (pageKind) {
    case 1: {
        typed(ut::kOrder, unit_styles::kTickBig);
        return CreateUnitOfType(info);
    }
    case 2: {
        typed(ut::kZlgjt, 0);
        UnitBase* u = CreateUnitOfType(info);
        if (u) SetUpUnit(ut::kZlgjt, *u, {UnitSetupOp::DisplayMode, 1, 0, 0, nullptr, {}});
        return u;
    }
    case 4: return webPage(ut::kGpPjPage, "webs\\gppjpage_%d.htm", 0);
    case 5: return webPage(ut::kHyPjPage, "webs\\hypjpage_%d.htm", 1);
    case 6: return webPage(ut::kGpPage, "webs\\gppage_%d.htm", -1);
    case 7: return webPage(ut::kHyPage, "webs\\hypage_%d.htm", -1);
    case 8: return webPage(47, "webs\\znjppage_%d.htm", -1);
    case 22: return BuildPluginPage(info, slot, "VynTA_ZJLX");
    case 23: return BuildPluginPage(info, slot, "VynTA_FZZQ");
    case 24: return BuildPluginPage(info, slot, "Arbitrage");
    default: break;
    }
    // Related quotes, in the list mode of the page kind (0 for kinds without a page of their own).
    typed(ut::kGlhq, 0);
    UnitBase* u = CreateUnitOfType(info);
    // Kinds 30 to 32 arrive here as modes 2 to 4 and kinds 35 to 37 as modes 5 to 7. A failed
    // creation skips the setup and returns null to the caller.
    if (u) SetUpUnit(ut::kGlhq, *u, {UnitSetupOp::RelatedList, RelatedListMode(pageKind), 0, 0, this, {}});
    return u;
}
