// The analysis commands of CUnitView: menu, toolbar and accelerator commands
// turned into unit messages for the active unit, with their update handlers.
#include <cstring>

#include "blocks/mark_text_dlg.h"
#include "blocks/marks.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "core/chart_settings.h"
#include "core/core_hooks.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/session_clock.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/indicator_templates.h"
#include "formula/template_dlg.h"
#include "grid/grid_dialogs.h"
#include "kline/drawing/draw_line_store.h"
#include "platform/eventloop.h"
#include "units/base/unit_messages.h"
#include "units/base/unit_types.h"
#include "units/base/view_unit_ops.h"
#include "units/views/fixed_adjust_dlg.h"
#include "units/views/unit_view.h"

namespace {

namespace ut = unit_types;

constexpr UINT kUnitKeyDown = 256;

constexpr const char* kBackwardNotice =
    "注意：当前操作将进行后复权(不推荐).\r\n\r\n后复权时,最后的分析数据不进行盘中动态维护.";
constexpr const char* kBindingLimit = "最多允许将200只品种绑定到模板!\r\n请使用模板管理功能整理!";

// 33762..33767: the main-chart type of each item.
constexpr int kMainChartType[6] = {0, 0, 1, 2, 3, 4};

}  // namespace

// Static and free of view state, so adjustType and the messages to the charts remain the caller's
// job; the caller acts only on IDOK.
INT_PTR CUnitView::RunFixedAdjustDialog(plat::Window* parent) {
    if (fixedAdjustRunner) return fixedAdjustRunner(parent);
    FixedAdjustDlg dlg(parent);
    return dlg.DoModal();
}

// Looks at the active unit only, and a hidden one does not count: a visible flash chart gives page
// 501, anything else, an empty slot included, gives 508.
void CUnitView::SwitchToFlashOrIntraday() {
    // 进入闪电走势图 from the intraday chart, 进入分时走势图 from the flash chart.
    const int page = ActiveUnitOfType(ut::kTickZst) ? 501 : 508;
    // The hook is tested first, so the command does nothing where no switchView is installed.
    if (const auto& sw = GetViewServices().switchView) sw(2, page);
}

// Works out the new adjustment in a local copy and stores it only once it is settled, so
// cancelling the dialog leaves adjustType and the charts as they were. 33096, 33097 and 33098 are
// toggles: with adjustType 1, a second 33097 gives 0, while 33096 goes straight to 2.
void CUnitView::OnAdjustCommand(UINT id) {
    int a = adjustType;
    switch (id) {
    case 33095: a = 0; break;
    case 33096: a = a == 2 ? 0 : 2; break;
    case 33097: a = a == 1 ? 0 : 1; break;
    default:
        // Switching 定点复权 off needs no date, so the dialog runs only on the way to 3.
        if (a == 3) {
            a = 0;
        } else {
            if (RunFixedAdjustDialog(this) != IDOK) return;
            a = 3;
        }
        break;
    }
    adjustType = a;
    // A toggle that switches off ends in 0, so the notice appears only when an adjustment is being
    // switched on.
    if (a == 2 || (a == 3 && g_PartAdjust == 1)) ShowMessage(GetSafeHwnd(), kBackwardNotice, MB_ICONINFORMATION);
    // Menu order differs from the numbering of adjustType: the second item is 后复权 (2) and the
    // third 前复权 (1). The index is in range because the command is registered for 33095..33098
    // only.
    static constexpr UINT kUnitAdjust[4] = {0, 2, 1, 3};  // 33095 .. 33098
    // Taken from the command, not from the new state: switching 后复权 off sends 2 again although
    // adjustType is already 0.
    const UINT wanted = kUnitAdjust[id - 33095];
    const int remembered = g_AdjustType;
    ForEachUnit([&](int i, UnitBase* u) {
        if (unitTypes[i] != ut::kFxt || hidden[i] != 0) return;
        // Charts that are hidden or have an empty rectangle get no message, though adjustType has
        // changed for the whole view.
        if (unitRects[i].Width() <= 0 || unitRects[i].Height() <= 0) return;
        // Every chart converts from the same starting adjustment.
        g_AdjustType = remembered;
        u->ProcessMsg(1149, wanted, 0);
    });
}

// In the composite view with an active intraday chart, a period means changing the page: 4204
// gives n = 4 and posts page 805. Otherwise the active K-line chart switches in place, after the
// menu position has been converted to a period kind.
void CUnitView::OnPeriodCommand(UINT id) {
    const int n = static_cast<int>(id) - 4200;
    if (viewKind == 0 && ActiveUnitOfType(ut::kZst)) {
        // Posted, not sent, so this handler has returned before the page change is carried out.
        PostMessage(UM_CONTAINER_SHOW_STOCK, static_cast<WPARAM>(801 + n), 0);
        return;
    }
    if (UnitBase* k = ActiveUnitOfType(ut::kFxt)) k->ProcessMsg(1124, static_cast<UINT>(PeriodMenuOrderToKind(n)), 0);
}

// Both menus share g_MultiDayCount and g_MultiDayOn; only the base id and the unit type differ.
// The base item means a single day: 4870 sets count 1 and switches the mode off, 4873 sets count 3
// and switches it on.
void CUnitView::OnMultiDayCommand(UINT id, int flash) {
    const UINT base = flash ? 34503 : 4870;
    UnitBase* u = ActiveUnitOfType(flash ? ut::kTickZst : ut::kZst);
    if (!u) return;
    if (!flash) {
        ViewUnitOps* ops = ViewOpsOf(u);
        // With the host online, the command is dropped until the intraday chart has loaded its
        // data; offline it goes on regardless.
        if (u->IsHostOnline() && !(ops && ops->DataLoaded())) return;
        // Must come before message 1153, so that whatever the unit requests while handling it goes
        // out under the new request id.
        RenewRequestId();
    }
    g_MultiDayCount = id == base ? 1 : static_cast<int>(id - base);
    g_MultiDayOn = id != base ? 1 : 0;
    u->ProcessMsg(1153, 0, 0);
}

// Removes the instrument's binding, lets the dialog append a new one at the end of g_PriBands,
// then applies the template named there to the active K-line chart. Removing first keeps an
// instrument from being bound twice and frees its place: with 200 bindings, one of them its own,
// 199 remain and the limit test passes.
void CUnitView::OnTemplateBind() {
    RemoveTemplateBinding();
    if (g_PriBandCount > 199) {
        ShowMessage(GetSafeHwnd(), kBindingLimit, MB_ICONEXCLAMATION);
        return;
    }
    const InstrumentRecord* r = CurrentRecord();
    if (!r) return;
    CIndicatorTemplateDlg dlg(this);
    dlg.SetMode(0, 1);
    dlg.SetContextValue(r);
    // Taken after the removal, so that a larger count later can only mean that the dialog appended
    // a binding.
    const int before = g_PriBandCount;
    if (dlg.DoModal() != IDOK) return;
    // Only a binding that was appended names a template to apply.
    if (g_PriBandCount <= before || g_PriBandCount < 1) return;
    // A binding holds the template's name, not its index, so the index must be looked up; a name
    // that is no longer found ends the command here.
    const int k = FindIndicatorTemplate(g_PriBands[g_PriBandCount - 1].templateName);
    if (k < 0) return;
    if (UnitBase* kline = ActiveUnitOfType(ut::kFxt, true)) {
        kline->ProcessMsg(1156, static_cast<UINT>(k), 0);
        kline->ProcessMsg(UNIT_PAINT, 0, 0);
    }
}

void CUnitView::OnTemplateManage() {
    CIndicatorTemplateDlg dlg(this);
    dlg.SetMode(0, 0);
    if (dlg.DoModal() != IDOK) return;
    if (UnitBase* k = ActiveUnitOfType(ut::kFxt)) k->ProcessMsg(1164, 0, 0);
}

// The mark number is the distance from 33751, so the registered ids 33752..33761 give 1..10. The
// text mark is stored only after IDOK; the other numbers are set at once.
void CUnitView::OnMarkCommand(UINT id) {
    InstrumentRecord* r = CurrentRecord();
    if (!r) return;
    const int k = static_cast<int>(id) - 33751;
    if (k == kTextMark) {
        CMarkTextDlg dlg(r, this);
        if (dlg.DoModal() == IDOK) SetStockMarkText(r, dlg.text);
    } else {
        SetStockMark(r, k);
    }
    // Quote units are repainted whether active or not, and also after a cancelled text dialog.
    ForEachUnit([&](int i, UnitBase* u) {
        if (unitTypes[i] == ut::kHq) u->ProcessMsg(UNIT_PAINT, 0, 0);
    });
}

// Confirmation is asked only when switching on; a refusal leaves the flag alone. Message 115
// carries no on or off state, and the grids that pass CheckUnit receive it in both directions,
// after autoPage has been changed.
void CUnitView::OnAutoPage() {
    if (!autoPage && !ConfirmAutoPageTurn(this)) return;
    autoPage = autoPage ? 0 : 1;
    ForEachUnit([&](int i, UnitBase* u) {
        if (unitTypes[i] == ut::kHqGrid && CheckUnit(i, 21)) u->ProcessMsg(WM_COMMAND, 115, 0);
    });
}

// Binds command ids to handlers that look up the active unit each time they run, so a change of
// layout or active unit needs no new registration. The helper lambdas are locals of this function,
// so handlers must capture them by value; a reference would dangle once it returns.
void CUnitView::RegisterCommands() {
    using plat::CmdUI;
    // A command for the active unit of a type (hidden flag tested unless told).
    auto toKLine = [this](UINT unitMsg, bool ignoreHidden = false) {
        return [this, unitMsg, ignoreHidden](UINT id) {
            if (UnitBase* k = ActiveUnitOfType(ut::kFxt, ignoreHidden)) k->ProcessMsg(unitMsg, id, 0);
        };
    };
    auto kline = [this](bool ignoreHidden = false) { return ActiveUnitOfType(ut::kFxt, ignoreHidden); };
    // Only one unit is active, so at most one of the two lookups can succeed.
    auto klineOrZst = [this](bool ignoreHidden = false) -> UnitBase* {
        if (UnitBase* k = ActiveUnitOfType(ut::kFxt, ignoreHidden)) return k;
        return ActiveUnitOfType(ut::kZst, ignoreHidden);
    };
    // Tests slot and type only; the hidden flag plays no part. The range check protects the array
    // accesses while no unit is active.
    auto activeTypeIs = [this](int type) {
        return activeUnit >= 0 && activeUnit < kMaxUnitSlots && units.units[activeUnit] && unitTypes[activeUnit] == type;
    };
    auto send = [](UnitBase* u, UINT msg, UINT wp = 0, int lp = 0) {
        if (u) u->ProcessMsg(msg, wp, lp);
    };

    // 主图类型
    OnCommandRange(33762, 33767, [this, kline](UINT id) {
        UnitBase* k = kline();
        if (!k) return;
        g_MainZb = kMainChartType[id - 33762];
        // Items 33762 and 33763 are both chart type 0 and differ only in g_RealUPK; the other
        // items leave that flag as it is.
        if (id == 33762) g_RealUPK = 0;
        if (id == 33763) g_RealUPK = 1;
        k->ProcessMsg(UNIT_PAINT, 0, 0);
    });
    OnUpdateRange(33762, 33767, [kline](CmdUI& ui) {
        ui.Enable(kline(true) != nullptr);
        // Inverse of the command's mapping: type 0 is split by g_RealUPK, types 1..4 map to
        // 33764..33767. Type 2, for example, checks 33765.
        const UINT item = g_MainZb == 0 ? (g_RealUPK ? 33763u : 33762u) : static_cast<UINT>(33763 + g_MainZb);
        ui.SetCheck(ui.Id() == item ? 1 : 0);
    });
    // 主图坐标
    OnCommandRange(22211, 22216, [kline](UINT id) {
        if (UnitBase* k = kline()) {
            k->ProcessMsg(1125, id - 22211, 0);
            g_MainAxis = static_cast<int>(id - 22211);
        }
    });
    OnUpdateRange(22211, 22216, [kline](CmdUI& ui) {
        UnitBase* k = kline(true);
        ViewUnitOps* ops = ViewOpsOf(k);
        ui.Enable(k != nullptr);
        // The check follows the axis kind the chart itself reports, not g_MainAxis.
        ui.SetCheck(ops && ops->KLineAxisKind() == static_cast<int>(ui.Id() - 22211) ? 1 : 0);
    });
    // 分析周期
    OnCommandRange(4200, 4211, [this](UINT id) { OnPeriodCommand(id); });
    OnUpdateRange(4200, 4211, [this, kline](CmdUI& ui) {
        UnitBase* k = kline(true);
        ViewUnitOps* ops = ViewOpsOf(k);
        // Also enabled over an intraday chart in the composite view, where OnPeriodCommand turns
        // the period into a page.
        ui.Enable(k || (viewKind == 0 && ActiveUnitOfType(ut::kZst)));
        ui.SetCheck(ops && PeriodKindToMenuOrder(ops->KLinePeriod()) == static_cast<int>(ui.Id() - 4200) ? 1 : 0);
    });
    // 常规周期图, 涨跌周期图, 圈叉图
    OnCommandRange(4220, 4222, [kline](UINT id) {
        UnitBase* k = kline(true);
        if (ViewUnitOps* ops = ViewOpsOf(k)) {
            ops->SetKLineChartStyle(static_cast<int>(id - 4220));
            k->ProcessMsg(UNIT_PAINT, 1, 0);
        }
    });
    OnUpdateRange(4220, 4222, [kline](CmdUI& ui) {
        ViewUnitOps* ops = ViewOpsOf(kline(true));
        ui.Enable(ops != nullptr);
        ui.SetRadio(ops && ops->KLineChartStyle() == static_cast<int>(ui.Id() - 4220));
    });
    // 指标窗口个数
    OnCommandRange(4061, 4070, [kline](UINT id) {
        // The message carries the number of windows itself, not an index: 4061 sends 1 and 4070
        // sends 10.
        if (UnitBase* k = kline()) k->ProcessMsg(1145, id - 4060, 0);
    });
    OnUpdateRange(4061, 4070, [kline](CmdUI& ui) {
        ViewUnitOps* ops = ViewOpsOf(kline(true));
        ui.Enable(ops != nullptr);
        int n = ops ? ops->KLineWindowCount() : 0;
        // A count outside 1..10 is shown as 3, so item 4063 is checked.
        if (n < 1 || n > 10) n = 3;
        ui.SetCheck(ops && static_cast<int>(ui.Id() - 4060) == n ? 1 : 0);
    });
    // 复权处理
    OnCommandRange(33095, 33098, [this](UINT id) { OnAdjustCommand(id); });
    OnUpdateRange(33095, 33098, [this, kline](CmdUI& ui) {
        // Same order as kUnitAdjust in OnAdjustCommand; the two tables must agree or the check
        // lands on the wrong item.
        static constexpr int kAdjustOf[4] = {0, 2, 1, 3};
        ui.Enable(kline(true) != nullptr);
        ui.SetCheck(kline(true) && adjustType == kAdjustOf[ui.Id() - 33095] ? 1 : 0);
    });
    // Indicators of the K-line chart.
    OnCommandRange(33035, 33036, toKLine(1126));
    OnUpdateRange(33035, 33036, [activeTypeIs](CmdUI& ui) { ui.Enable(activeTypeIs(ut::kFxt)); });
    OnCommandRange(33252, 33253, toKLine(1126));
    OnCommandRange(33996, 34019, toKLine(1129));
    OnUpdateRange(33996, 34019, [activeTypeIs](CmdUI& ui) { ui.Enable(activeTypeIs(ut::kFxt)); });
    OnCommandId(33274, [kline, send] { send(kline(), 1130); });
    OnCommandId(33265, [kline, send] { send(kline(), 1131); });
    OnCommandId(33043, [klineOrZst, send] { send(klineOrZst(), 1128); });
    OnCommandId(33255, [klineOrZst, send] { send(klineOrZst(), 1136); });
    OnCommandId(33064, [klineOrZst, send] { send(klineOrZst(), 1137); });
    OnCommandId(33038, [kline, send] { send(kline(), 1138); });
    OnUpdate(33038, [kline](CmdUI& ui) {
        ViewUnitOps* ops = ViewOpsOf(kline());
        ui.Enable(ops && ops->ShowsExpertIndication());
    });
    OnCommandId(33254, [kline, send] { send(kline(), 1141); });
    OnCommandId(33250, [kline, send] { send(kline(), 1146); });
    OnUpdate(33250, [](CmdUI& ui) { ui.Enable(g_SideTreeOpen != 0); });
    OnCommandId(33259, [kline, send] { send(kline(), 1147); });
    OnCommandId(33181, [this, kline] {
        if (UnitBase* k = kline()) {
            // Clears only the view's own flag, before the chart gets the message; the grids are
            // not told.
            autoPage = 0;
            k->ProcessMsg(1142, 1, 0);
        }
    });
    OnUpdate(33181, [activeTypeIs](CmdUI& ui) { ui.Enable(activeTypeIs(ut::kFxt)); });
    // One command with two message numbers: the K-line chart takes 1143, the intraday chart 2264,
    // with the same selector in wParam.
    auto rangeStats = [this](UINT which) {
        if (UnitBase* k = ActiveUnitOfType(ut::kFxt)) k->ProcessMsg(1143, which, 0);
        else if (UnitBase* z = ActiveUnitOfType(ut::kZst)) z->ProcessMsg(2264, which, 0);
    };
    OnCommandId(33256, [rangeStats] { rangeStats(0); });
    OnCommandId(922, [rangeStats] { rangeStats(1); });
    OnCommandId(33257, [kline, send] { send(kline(), 1144); });
    OnCommandId(33180, [klineOrZst, send] { send(klineOrZst(), 1127); });
    OnCommandId(571, [klineOrZst, send] { send(klineOrZst(), 1152); });
    // 叠加品种: only without a usable active unit of another type than intraday.
    auto otherActive = [this] {
        const int i = activeUnit;
        return i >= 0 && i < kMaxUnitSlots && units.units[i] && hidden[i] == 0 && unitTypes[i] != ut::kZst;
    };
    OnCommandRange(34041, 34049, [this, otherActive](UINT id) {
        if (otherActive()) return;
        static constexpr int kBit[3] = {kOverlayMarketIndex, kOverlayIndustryIndex, kOverlayWarrantUnderlying};
        // The range is registered up to 34049 but kBit has three entries, so larger ids must leave
        // before the array is indexed.
        if (id > 34043) return;
        // Each item flips its own bit and leaves the other two. The global setting changes even
        // when no intraday chart is active to receive the message.
        g_ZstAutoOverlay ^= kBit[id - 34041];
        if (UnitBase* z = ActiveUnitOfType(ut::kZst)) z->ProcessMsg(1154, 0, 0);
    });
    OnUpdateRange(34041, 34043, [otherActive](CmdUI& ui) {
        static constexpr int kBit[3] = {kOverlayMarketIndex, kOverlayIndustryIndex, kOverlayWarrantUnderlying};
        ui.SetCheck((g_ZstAutoOverlay & kBit[ui.Id() - 34041]) ? 1 : 0);
        ui.Enable(!otherActive() && !(ui.Id() == 34042 && g_HasSpecialMarket880 == 0));
    });
    // 画线工具
    OnCommandRange(4105, 4151, [klineOrZst](UINT id) {
        if (ViewUnitOps* ops = ViewOpsOf(klineOrZst(true))) ops->DrawingCommand(id);
    });
    OnUpdateRange(4105, 4151, [klineOrZst](CmdUI& ui) {
        // Checked while the drawn lines are not shown, the reverse of the flag. It returns before
        // the Enable call below, so it is not greyed together with the tools when the lines are
        // hidden.
        if (ui.Id() == 4150) {
            ui.SetCheck(g_DrawLineStore.IsShown() ? 0 : 1);
            return;
        }
        ViewUnitOps* ops = ViewOpsOf(klineOrZst(true));
        ui.Enable(g_DrawLineStore.IsShown() != 0);
        ui.SetCheck(ops && ops->CurrentDrawingTool() == ui.Id() ? 1 : 0);
    });
    OnCommandRange(33292, 33293, [](UINT) {});
    OnUpdateRange(33292, 33293, [kline](CmdUI& ui) { ui.Enable(kline() != nullptr); });
    OnCommandId(4869, [] {});
    OnUpdate(4869, [this](CmdUI& ui) { ui.Enable(ActiveUnitOfType(ut::kZst) != nullptr); });
    // Axes.
    OnCommandId(33234, [this] {
        // Cycles through 0, 1, 2 and back to 0.
        g_ZstAxisType = (g_ZstAxisType + 1) % 3;
        SendToComViews(UM_AXIS_CHANGED, 0, 0);
    });
    OnCommandId(33185, [this] {
        g_ZstAxisFlip = g_ZstAxisFlip ? 0 : 1;
        SendToComViews(UM_AXIS_CHANGED, 0, 0);
    });
    OnUpdate(33185, [](CmdUI& ui) { ui.SetCheck(g_ZstAxisFlip ? 1 : 0); });
    OnCommandId(33186, [this] {
        g_FxtAxisFlip = g_FxtAxisFlip ? 0 : 1;
        SendToComViews(UM_AXIS_CHANGED, 0, 0);
    });
    OnUpdate(33186, [](CmdUI& ui) { ui.SetCheck(g_FxtAxisFlip ? 1 : 0); });
    // Passes a Tab key press to the chart, as if it had been typed there.
    OnCommandId(921, [klineOrZst, send] { send(klineOrZst(), kUnitKeyDown, VK_TAB); });
    // 多日分时图, 多日闪电图
    OnCommandRange(4870, 4879, [this](UINT id) { OnMultiDayCommand(id, 0); });
    OnUpdateRange(4870, 4879, [this](CmdUI& ui) {
        ui.Enable(ActiveUnitOfType(ut::kZst) != nullptr);
        // The base item is checked while the multi-day mode is off, whatever the count; 4873 needs
        // the mode on and a count of 3.
        ui.SetCheck(ui.Id() == 4870 ? !g_MultiDayOn : (g_MultiDayOn && g_MultiDayCount == static_cast<int>(ui.Id() - 4870)));
    });
    OnCommandRange(34503, 34512, [this](UINT id) { OnMultiDayCommand(id, 1); });
    OnUpdateRange(34503, 34512, [](CmdUI& ui) {
        ui.SetCheck(ui.Id() == 34503 ? !g_MultiDayOn : (g_MultiDayOn && g_MultiDayCount == static_cast<int>(ui.Id() - 34503)));
    });
    OnCommandId(34501, [this, send] { send(ActiveUnitOfType(ut::kTickZst), 1160); });
    OnCommandId(34502, [this] { SwitchToFlashOrIntraday(); });
    // 分时主图指标
    OnCommandRange(35398, 35400, [this](UINT id) {
        // Here the id selects the message: 35398..35400 become 1178..1180 without a parameter. The
        // next range uses the single message 1181 and passes an index of 0..49.
        if (UnitBase* z = ActiveUnitOfType(ut::kZst, true)) z->ProcessMsg(1178 + (id - 35398), 0, 0);
    });
    OnCommandRange(35401, 35450, [this](UINT id) {
        if (UnitBase* z = ActiveUnitOfType(ut::kZst, true)) z->ProcessMsg(1181, id - 35401, 0);
    });
    OnUpdateRange(35401, 35450, [](CmdUI&) {});
    // 指标模板
    OnCommandId(34104, [kline, send] { send(kline(true), 1155); });
    OnCommandId(34105, [this] { OnTemplateBind(); });
    OnCommandId(34106, [this] { RemoveTemplateBinding(); });
    OnUpdate(34106, [this](CmdUI& ui) {
        const InstrumentRecord* r = CurrentRecord();
        const int b = r ? FindIndicatorBinding(*r) : -1;
        // Needs both a binding and a template that still exists under its name. The test of b
        // comes first because -1 must not index g_PriBands.
        ui.Enable(b >= 0 && FindIndicatorTemplate(g_PriBands[b].templateName) >= 0);
    });
    OnCommandId(34107, [this] { OnTemplateManage(); });
    OnCommandRange(34110, 34159, [kline](UINT id) {
        const int k = static_cast<int>(id - 34110);
        UnitBase* u = kline(true);
        // The menu range has room for 50 templates; ids beyond the loaded ones are ignored.
        if (!u || k >= g_PriPackCount) return;
        u->ProcessMsg(1156, static_cast<UINT>(k), 1);
        u->ProcessMsg(UNIT_PAINT, 0, 0);
    });
    OnUpdateRange(34110, 34159, [](CmdUI&) {});
    // 关联报价
    OnCommandRange(3201, 3300, [this](UINT id) {
        if (UnitBase* g = ActiveUnitOfType(ut::kGlhq, true)) g->ProcessMsg(5444, id - 3201, 0);
    });
    OnCommandRange(3301, 3302, [this](UINT id) {
        if (UnitBase* g = ActiveUnitOfType(ut::kGlhq, true)) g->ProcessMsg(5445, id - 3301, 0);
    });
    // 标记当前证券
    OnCommandId(33751, [this] {
        if (InstrumentRecord* r = CurrentRecord()) SetStockMark(r, 0);
    });
    OnCommandRange(33752, 33761, [this](UINT id) { OnMarkCommand(id); });
    OnUpdateRange(33752, 33761, [this](CmdUI& ui) {
        const InstrumentRecord* r = CurrentRecord();
        ui.SetCheck(r && r->mark == static_cast<int>(ui.Id() - 33751) ? 1 : 0);
    });
    // Blocks.
    OnCommandId(559, [this] {
        const int s = GetCurrentStock();
        if (s >= 0) plat::SendMessage(g_pMainFrame.load(), UM_SHOW_STOCK_BLOCKS, static_cast<WPARAM>(s), 0);
    });
    OnCommandId(32795, [this] {
        // An active grid gets the command itself and this view's current instrument is not used;
        // only without a usable grid does the view act on its own instrument. 32796 and 32794
        // follow the same order.
        if (UnitBase* g = ActiveUnitOfType(ut::kHqGrid)) g->ProcessMsg(WM_COMMAND, 32795, 0);
        else if (GetCurrentStock() >= 0) AddStockToBlockDlg(GetCurrentStock(), this);
    });
    OnCommandId(32796, [this] {
        if (UnitBase* g = ActiveUnitOfType(ut::kHqGrid)) g->ProcessMsg(WM_COMMAND, 32796, 0);
        else if (GetCurrentStock() >= 0) AddStockToZxg(GetCurrentStock());
        PostMessage(WM_PAINT);
        // Tested after either path, so a change to the blocks is announced whether the grid or the
        // view made it.
        if (g_BlockChanged[0]) plat::PostMessage(g_pMainFrame.load(), UM_BLOCKS_CHANGED, 0, 0);
    });
    OnCommandId(32797, [this] {
        if (GetCurrentStock() >= 0) ShowStockUserBlocksDlg(GetCurrentStock(), this);
        PostMessage(WM_PAINT);
    });
    OnCommandId(32794, [this] {
        if (UnitBase* g = ActiveUnitOfType(ut::kHqGrid)) g->ProcessMsg(WM_COMMAND, 32794, 0);
        else if (GetCurrentStock() >= 0) SendStockToRz(GetCurrentStock());
    });
    // Information.
    OnCommandId(33176, [klineOrZst] {
        // Without a usable chart, the information opens in the side pane instead, provided the
        // hook is installed.
        if (UnitBase* u = klineOrZst()) u->ProcessMsg(2259, 0, 0);
        else if (const auto& tab = GetViewServices().showSidePaneTab) tab(4);
    });
    OnCommandId(32977, [klineOrZst] {
        if (UnitBase* u = klineOrZst()) u->ProcessMsg(g_msgReReadGGBW, 1, 0);
        else if (const auto& tab = GetViewServices().showSidePaneTab) tab(6);
    });
    // 自动换页
    OnCommandId(115, [this] { OnAutoPage(); });
    OnUpdate(115, [this](CmdUI& ui) { ui.SetCheck(autoPage ? 1 : 0); });
    OnCommandId(649, [] { plat::PostMessage(g_pMainFrame.load(), WM_COMMAND, 644, 0); });
    // 打印, 打印预览 (a preview is the print of the same picture)
    OnCommandRange(57607, 57608, [this](UINT) { PrintView(); });
    OnCommandId(57609, [this] {
        // Carries out any pending repaint first, because the print is a picture of the client area
        // as it stands.
        UpdateWindow();
        PrintView();
    });
}
