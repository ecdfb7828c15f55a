/*
 * Carries out a set of menu commands and private messages for the main frame. InstallFrameCommands
 * binds command ids to the helpers here, and HandleFrameAuxMessage takes the messages that are not
 * commands. Both reach other parts of the program through one FrameAuxServices record, in which
 * WithDefaults fills gaps, so that many services can be called without a test. The services it
 * leaves optional, such as showGN, are tested at each use.
 */
#include "app/frame/frame_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "app/frame/alert_engine.h"
#include "app/login/login_config.h"
#include "app/navigation/layout_manager_dlg.h"
#include "blocks/user_data_dlgs.h"
#include "comm/comm_globals.h"
#include "comm/login_session.h"
#include "comm/refresh_jobs.h"
#include "comm/supervision.h"
#include "controls/frame_hooks.h"
#include "controls/sidebar_hooks.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/ext_code_tables.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/hq_cache_store.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/stock_kinds.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/formula_engine.h"
#include "grid/fund_holding_dlg.h"
#include "grid/quote_grid_unit.h"
#include "info/internal_url.h"
#include "info/notices.h"
#include "info/vendor_reports.h"
#include "libs/calc/calc_interface.h"
#include "modules/te_modules.h"
#include "modules/trade_caches.h"
#include "options/local_instruments_dlg.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/text.h"
#include "units/layout/com_view2.h"
#include "units/views/com_view.h"

const char* const kTextRestricted = "此功能使用被限制!";
std::string g_ReportServiceURL;

namespace {

// -1 stands for "no instrument", both when no code is set and when the store does not exist yet;
// CurrentStock turns it into a null record.
int DefaultActiveViewStock() {
    if (g_ComStockCode.empty() || g_pStockDataManager == nullptr) return -1;
    return g_pStockDataManager->GetIndexByCode(g_ComStockCode.c_str(), g_ComStockMarket);
}

// In mode 2 value is an instrument index and page the page to show. In the other modes value is
// the page itself and the instrument stays as it is.
void DefaultShowInComView(int mode, int value, int page) {
    if (mode == 2) {
        const InstrumentRecord* r = g_pStockDataManager ? g_pStockDataManager->GetRecordByIndex(value) : nullptr;
        if (r == nullptr) return;
        // The message below carries only the page number, so the instrument must be in the globals
        // before it is sent.
        g_ComStockCode = r->code;
        g_ComStockMarket = r->market;
    } else {
        page = value;
    }
    const ViewServices& vs = GetViewServices();
    plat::Window* com = vs.findOrOpenView ? vs.findOrOpenView("Com") : nullptr;
    if (com) com->SendMessage(UM_SHOW_PAGE_OF_STOCK, static_cast<WPARAM>(page));
}

int DefaultSpiritIndicatorId(const std::string& name) {
    if (g_pFormulaCalc == nullptr) return -1;
    const int no = g_pFormulaCalc->GetIndexNo(0, name.c_str());
    // Formula numbers become page numbers by adding 20000: formula 5 is page 20005. -1 means that
    // there is no such formula.
    return no < 0 ? -1 : 20000 + no;
}

// Fills only the gaps; services already set are kept. showGN, prepareHomePage and customMenu get
// no default, so their callers must test them.
FrameAuxServices WithDefaults(FrameAuxServices s) {
    if (!s.activeViewStock) s.activeViewStock = DefaultActiveViewStock;
    if (!s.showInComView) s.showInComView = DefaultShowInComView;
    if (!s.spiritIndicatorId) s.spiritIndicatorId = DefaultSpiritIndicatorId;
    if (!s.refillFunctionTrees) s.refillFunctionTrees = [] {};
    if (!s.refillStockTrees) s.refillStockTrees = [] {};
    if (!s.rzBridge) s.rzBridge = [](WPARAM, LPARAM) {};
    if (!s.activeComView)
        s.activeComView = []() -> plat::Window* {
            // The hook is looked up at each call, so one installed later is still found.
            const auto& hook = GetSideBarHooks().activeComView;
            return hook ? hook() : nullptr;
        };
    return s;
}

FrameAuxServices& Services() {
    // Built at the first use, so callers do not depend on the order in which globals are
    // initialised.
    static FrameAuxServices s = WithDefaults({});
    return s;
}

HWND H(plat::Window* w) { return w ? w->GetSafeHwnd() : nullptr; }

void Warn(plat::Window* frame, const char* text) { ShowMessage(H(frame), text, MB_OK | MB_ICONWARNING); }
void Inform(plat::Window* frame, const std::string& text) {
    ShowMessage(H(frame), text.c_str(), MB_OK | MB_ICONINFORMATION);
}
// Shows the message itself; a caller only has to return when the answer is true.
bool Restricted(plat::Window* frame) {
    if (!GetChromeSettings().terminalMode) return false;
    ShowMessage(H(frame), kTextRestricted, MB_OK | MB_ICONEXCLAMATION, 0);
    return true;
}

bool IsClass(const plat::Window* w, const char* name) { return IsViewOfClass(w, name); }

const InstrumentRecord* CurrentStock() {
    const int index = Services().activeViewStock();
    return index >= 0 && g_pStockDataManager ? g_pStockDataManager->GetRecordByIndex(index) : nullptr;
}

// Two markets count as a whole; elsewhere the kind of the instrument decides.
bool IsCompanyShare(const InstrumentRecord& r) {
    if (r.market == 31 || r.market == 48) return true;
    switch (GetStockType(r.market, r.code)) {
    case 0: case 7: case 8: case 9: case 11: case 18: return true;
    default: return false;
    }
}

// A web address from the host's notice file opens only as a web address.
void OpenHostWebAddress(const std::string& url) {
    if (!IsWebAddress(url.c_str())) {
        // An empty address is passed over in silence; any other text that is no web address leaves
        // a log line.
        if (!url.empty()) DataLog("host page not opened (not a web address)");
        return;
    }
    std::string error;
    if (!plat::OpenWithDesktop(url, &error)) DataLog("host page not opened: " + error);
}

void FundHoldings(plat::FrameWnd* frame, int mode) {
    const InstrumentRecord* r = CurrentStock();
    if (r == nullptr) return;
    if (mode == 0 && IsOpenFundOrHG(r)) {
        Warn(frame, "该品种无持仓股数据!");
        return;
    }
    // The code is copied before the update below runs, as that may change the store the record
    // lies in; r is not used after this.
    const std::string code = r->code;
    if (!g_DataUpdateRan && !g_DebugMode) {
        g_DataUpdateMode = 2;
        // Sent, not posted: the update command's handler runs before the dialog opens. It is
        // skipped when an update has already run, and in debug mode.
        frame->SendMessage(WM_COMMAND, kCmdUpdateData);
    }
    char caption[128];
    std::snprintf(caption, sizeof caption, mode == 0 ? "%s主要持有下列品种" : "%s在以下基金的最新十大持股中出现",
                  code.c_str());
    FundHoldingDlg dlg(frame, mode, code, caption);
    dlg.DoModal();
}

void CustomInstruments(plat::FrameWnd* frame, int page) {
    {
        // The pages outlive the sheet.
        CLocalIndexMngDlg indexes;
        CLocalExternMngDlg externs;
        CLocalPtStkMngDlg delisted;
        plat::PropertySheet sheet("定制品种管理", frame, page);
        sheet.AddPage(&indexes);
        sheet.AddPage(&externs);
        sheet.AddPage(&delisted);
        sheet.ShowApplyButton(false);
        sheet.DoModal();
    }
    // Done however the sheet was closed, since its result is not looked at. The grid tabs, the
    // index members and the trees all draw on the lists edited there.
    GetFrameServices().reloadGridTabs();
    LoadLocalIndexMembers();
    Services().refillStockTrees();
}

void LayoutManager(plat::FrameWnd* frame) {
    if (Restricted(frame)) return;
    LayoutManagerDlg dlg(frame);
    dlg.DoModal();
    // Without a change the trees and the open views are left alone, which saves a full
    // recalculation.
    if (!dlg.pagesChanged && !dlg.showFlagsChanged) return;
    Services().refillFunctionTrees();
    const int n = RegisteredViewCount();
    for (int i = 0; i < n; ++i) {
        plat::Window* v = RegisteredViewAt(i);
        if (IsClass(v, "CComView2")) v->SendMessage(UM_LAYOUT_RECALC);
    }
}

// The command's offset j counts from one over the open views without the active one. With five
// views and the active one at index 2, j = 1 to 4 lead to 0, 1, 3 and 4.
void SwitchOpenView(UINT id) {
    const int j = static_cast<int>(id - kCmdSwitchOpenViewFirst);
    if (j <= 0) return;
    const int count = RegisteredViewCount();
    plat::Window* active = CurrentView();
    // With no active view among the registered ones, a stays at count, so each j leads to j - 1
    // and none is skipped.
    int a = count == 0 ? 0 : count;
    for (int i = 0; i < count; ++i)
        if (RegisteredViewAt(i) == active && active != nullptr) {
            a = i;
            break;
        }
    const int target = j <= a ? j - 1 : j;
    if (target < 0 || target >= count) return;
    plat::Window* view = RegisteredViewAt(target);
    if (view == nullptr) return;
    plat::Window* parent = view->GetParent();
    // An MDI child must be activated through its MDI frame; another kind of parent is shown and
    // given the focus.
    if (auto* child = dynamic_cast<plat::MdiChildWnd*>(parent)) {
        child->MDIActivate();
    } else if (parent) {
        parent->ShowWindow(SW_SHOW);
        parent->SetFocus();
    }
    // The registry records the activation the view's frame reports.
    if (GetViewServices().noteActivation) GetViewServices().noteActivation(1, view);
}

void PageKey(UINT id) {
    if (!CurrentViewValid()) return;
    if (plat::Window* com = Services().activeComView()) com->PostMessage(WM_COMMAND, id);
}

void DecisionIndicator(UINT id) {
    switch (id) {
    case 4661: ShowIndicatorPage("短线决策", 0, nullptr); break;
    case 4662: ShowIndicatorPage("中线决策", 0, nullptr); break;
    case 4663: ShowIndicatorPage("XLPL", 0, nullptr); break;
    case 4664: {
        const InstrumentRecord* r = CurrentStock();
        // The page opens on the current instrument only when that is an index; otherwise a fixed
        // index code is used.
        if (r && IsIndexStock(r)) ShowIndicatorPage("NXSD", r->market, r->code);
        else ShowIndicatorPage("NXSD", 1, "999999");
        break;
    }
    default: break;
    }
}

plat::Window* GridView() {
    // The flag is 0 while the view is looked up or opened. The callers set it to 1 after they have
    // posted their message.
    g_GridColumnsDirty = 0;
    const ViewServices& vs = GetViewServices();
    plat::Window* grid = vs.findOrOpenView ? vs.findOrOpenView("Grid") : nullptr;
    return grid;
}

void PluginModule(plat::FrameWnd* frame, UINT id) {
    // The offset from the first id is the module's number, so kCmdPluginFirst + 2 asks for number
    // 2. An id without a module does nothing.
    TEModuleEntry* m = g_TEModuleRegistry.NthModule(1, static_cast<int>(id - kCmdPluginFirst));
    if (m == nullptr) return;
    // Quotes are refreshed before the module's window opens: at 1 by the first request only, above
    // 1 also by the second when the host speaks the new protocol.
    if (m->refresh != 0) {
        RefreshMarketQuotes(600, 0);
        if (m->refresh > 1 && g_HostNewProtocol) RefreshMarketQuotesEx(600);
    }
    if (m->TE_ShowFunc) m->TE_ShowFunc(H(frame), 0, 0, 0);
}

void ServerNotices(plat::FrameWnd* frame) {
    // The numbers 3 and 0 are those under which InstallFrameCommands sets the host's note and its
    // urgent notice. The note is tried first, and the warning comes only when neither was shown.
    if (g_HasNote && ShowUrgentNotices(1, 3)) return;
    if (ShowUrgentNotices(1, 0)) return;
    Warn(frame, "无服务器通告信息!");
}

void PublishNotice(plat::FrameWnd* frame) {
    if (!g_MainHostOnline) {
        Warn(frame, "脱机状态下不能发布!");
        return;
    }
    // One user session at a time: while a record exists, a second notice cannot be started.
    if (g_pUserSession.load()) {
        Warn(frame, "通告正在发布中,请稍侯再试!");
        return;
    }
    PublishNoticeDlg dlg(frame);
    dlg.DoModal();
}

// Research reports: the downloaded rows become the user folder's page.
void ShowVendorReportPage(plat::FrameWnd* frame, int kind, const std::string& address) {
    std::vector<std::uint8_t> data;
    std::string error;
    if (!DownloadUrlToBuffer(address, &data, &error)) {
        DataLog("vendor page not downloaded: " + error);
        ShowMessage(H(frame), "取数据失败!", MB_OK | MB_ICONSTOP);
        return;
    }
    // A download that worked but brought no data ends without a message, unlike a failed one.
    if (data.empty()) return;
    // An older page must not stand in for this one.
    if (!BuildQlixMetaPage(kind, data.data(), data.size(), g_HomePath)) {
        ShowMessage(H(frame), "取数据失败!", MB_OK | MB_ICONSTOP);
        return;
    }
    DispatchInternalUrl(frame, plat::JoinPath(g_HomePath, kVendorPageFile), 0);
}

}  // namespace

// Follows the chain of base classes, so a derived view also answers to the name of its base. Names
// are compared as text; a null view matches nothing.
bool IsViewOfClass(const plat::Window* view, const char* name) {
    if (view == nullptr) return false;
    for (const plat::RuntimeClass* c = view->GetRuntimeClass(); c; c = c->base)
        if (c->name && std::strcmp(c->name, name) == 0) return true;
    return false;
}

// Replaces the whole record: a service left out goes back to its default, not to the value set
// before.
void SetFrameAuxServices(FrameAuxServices services) { Services() = WithDefaults(std::move(services)); }
const FrameAuxServices& GetFrameAuxServices() { return Services(); }

std::string ExpandShortYear(const std::string& url) {
    const plat::SystemTime now = plat::Now();
    char yy[8];
    // Two digits with a leading zero: 2007 gives "07".
    std::snprintf(yy, sizeof yy, "%02d", now.wYear % 100);
    std::string out = url;
    const std::string key = "#ShortYear#";
    // The search goes on behind the two digits just written, so each marker is replaced once and
    // the loop ends.
    for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 2)) out.replace(at, key.size(), yy);
    return out;
}

// Percent-encodes the bytes that may not stand in a query as they are, while the commas between
// codes stay plain: "600000" and "A B" give "600000,A%20B".
std::string JoinReportCodes(const std::vector<std::string>& codes) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i) out += ',';
        // unsigned char keeps both halves of the byte within 0 to 15, the range of the digit
        // table; a blank, 32, gives digits 2 and 0.
        for (unsigned char c : codes[i]) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
                out += static_cast<char>(c);
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    }
    return out;
}

// Builds the query address, or an empty string when there is nothing to ask. w = 0 uses the codes
// typed in, while 1 and 2 use the positions held, each with its own limits from head.
std::string ReportSearchAddress(int w, const std::vector<std::string>& positionCodes, const std::int32_t (&head)[6],
                                const std::string& entered) {
    std::int32_t v[6];
    // Limits below 1 count as not set and become 5.
    for (int i = 0; i < 6; ++i) v[i] = head[i] < 1 ? 5 : head[i];
    char tail[64];
    if (w == 0) {
        if (entered.empty()) return {};
        std::snprintf(tail, sizeof tail, "&topcount=%d", v[1]);
        std::vector<std::string> parts;
        // Splits at commas and keeps empty parts: "a,,b" gives three. The part after the last
        // comma is stored before the loop ends.
        for (std::size_t at = 0;;) {
            const std::size_t comma = entered.find(',', at);
            parts.push_back(entered.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        return g_ReportServiceURL + "/YCPJ/YJBGByCodes.aspx?codes=" + JoinReportCodes(parts) + tail;
    }
    if (w != 1 && w != 2) return {};
    // Never takes more codes than there are: a limit of 5 with 3 positions takes 3.
    const int take = std::min<int>(w == 1 ? v[2] : v[4], static_cast<int>(positionCodes.size()));
    const std::vector<std::string> codes(positionCodes.begin(), positionCodes.begin() + take);
    std::snprintf(tail, sizeof tail, "&topcount=%d", w == 1 ? v[3] : v[5]);
    return g_ReportServiceURL + (w == 1 ? "/YCPJ/YJBGByCodes.aspx?codes=" : "/YCPJ/GSGGByCodes.aspx?codes=") +
           JoinReportCodes(codes) + tail;
}

void ReportSearch(plat::FrameWnd* frame, int w) {
    if (w < 0 || w > 2) return;
    if (g_ReportServiceURL.empty()) {
        DataLog("report search: no report service address is set");
        return;
    }
    TradePositionRecord positions[100];
    // The count is forced into the array's range before it serves as a loop bound.
    const int p = std::clamp(ReadTradePositionCache(positions, 100), 0, 100);
    std::uint8_t headBytes[kTradeCodeCacheHead];
    ReadTradeCodeCache(nullptr, 1000, headBytes);
    std::int32_t head[6];
    // Copying avoids reading integers from a byte buffer that may not be aligned for them. The
    // head has to hold at least the 24 bytes of six values.
    std::memcpy(head, headBytes, sizeof head);
    std::vector<std::string> codes;
    // Reads at most 7 bytes, so a code that fills its field without a closing zero is still
    // bounded.
    for (int i = 0; i < p; ++i) codes.emplace_back(std::string(positions[i].code, strnlen(positions[i].code, 7)));
    std::string entered;
    if (w == 0) {
        ReportSearchDlg dlg(frame);
        if (dlg.DoModal() != IDOK || dlg.codes.empty()) return;
        entered = dlg.codes;
    }
    const std::string address = ReportSearchAddress(w, codes, head, entered);
    if (!address.empty()) ShowVendorReportPage(frame, w == 2 ? 0 : 1, address);
}

void ShowTabBar(plat::FrameWnd* frame, int which, bool show) {
    // 0 is the side bar and 1 the assistant area; other numbers are ignored.
    if (which != 0 && which != 1) return;
    if (plat::ControlBar* bar = frame->GetControlBar(which == 0 ? kSideBarId : kAssistantAreaId))
        frame->ShowControlBar(bar, show, false);
}

bool IsGNShown() {
    const auto& gn = Services().showGN;
    if (!gn) return false;
    int result = 0;
    // The service is driven by numbers: 6 asks whether the window is shown, 4 shows it, 5 hides
    // it, and 7 is used by the settings command.
    return gn(6, &result) != 0;
}

void ShowGN(plat::FrameWnd* frame, bool show, bool interactive) {
    // Only showing is restricted; hiding still works in terminal mode. The message appears only
    // when the user asked for the window.
    if (show && GetChromeSettings().terminalMode) {
        if (interactive) ShowMessage(H(frame), kTextRestricted, MB_OK | MB_ICONEXCLAMATION, 0);
        return;
    }
    const auto& gn = Services().showGN;
    if (!gn) return;
    int result = 0;
    gn(show ? 4 : 5, &result);
    // A window just shown needs data, so the frame is asked for the view's quotes.
    if (show && frame) frame->SendMessage(UM_REQUEST_VIEW_QUOTES, 0);
}

void RefreshInfoTrees(plat::FrameWnd* frame) {
    frame->PostMessage(UM_TREE_REFRESH, 1);
    if (Services().prepareHomePage) Services().prepareHomePage(0);
}

// Without a code the indicator opens as a page of its own, under its formula's number. With a code
// page 300 of that instrument opens and the indicator is set in the chart pane.
void ShowIndicatorPage(const std::string& name, int market, const char* code) {
    if (code == nullptr) {
        const int id = Services().spiritIndicatorId(name);
        if (id >= 0) Services().showInComView(1, id, id);
        return;
    }
    int index = g_pStockDataManager ? g_pStockDataManager->GetIndexByCode(code, market) : -1;
    // A code the store does not know falls back to the instrument on show; without that either,
    // nothing opens.
    if (index < 0) index = Services().activeViewStock();
    if (index < 0) return;
    Services().showInComView(2, index, 300);
    if (!CurrentViewValid()) return;
    if (auto* com = dynamic_cast<CComView*>(Services().activeComView())) com->SetKLinePaneIndicator(name, -1);
}

namespace {
int g_FrameBorder = 0;
}

int FrameBorderWidth(plat::Window* frame) {
    // Measured once and then kept until ResetFrameBorderWidth. Zero means "not measured", so the
    // result is held at 1 or more. With the client area starting at 108 and the window at 100, the
    // width is 8.
    if (g_FrameBorder == 0) {
        plat::Point p{0, 0};
        frame->ClientToScreen(p);
        g_FrameBorder = std::max(1, p.x - frame->GetWindowRect().left);
    }
    return g_FrameBorder;
}
void ResetFrameBorderWidth() { g_FrameBorder = 0; }

namespace {

// Fixed fields need not end with a zero byte; strnlen stops at the field's end.
std::string GbkField(const char* p, std::size_t n) { return plat::GbkToUtf8(std::string(p, strnlen(p, n))); }

// The host's urgent notice as the login's decoder left it in the user folder.
PendingNotice HostUrgentNotice() {
    std::string rec;
    // A missing or short file gives an empty notice. The later field ends at byte 126 + 2048 =
    // 2174, so the required size must not be below that.
    if (!plat::ReadWholeFile(UrgentNoticePath(), rec) || rec.size() < kUrgentNoticeSize) return {};
    return PendingNotice{GbkField(rec.data() + 95, 26), GbkField(rec.data() + 126, 2048)};
}

// The host's note: its push text and the text that comes with it.
PendingNotice HostNote() {
    return PendingNotice{GbkField(g_PushNoticeText, sizeof g_PushNoticeText),
                         GbkField(g_HostExtraText, sizeof g_HostExtraText)};
}

}  // namespace

// The handlers keep the frame's pointer, so they must not be run after it is gone. The two notice
// sources are set first because the notice commands draw on them.
void InstallFrameCommands(plat::FrameWnd* frame) {
    SetNoticeSource(0, HostUrgentNotice);
    SetNoticeSource(3, HostNote);
    frame->OnCommandId(kCmdSystemStatus, [frame] {
        if (GetFrameHooks().showSystemState) GetFrameHooks().showSystemState(frame);
    });
    frame->OnCommandId(kCmdMarkManage, [frame] {
        MarkManageDlg dlg(frame);
        dlg.DoModal();
    });
    frame->OnCommandRange(kCmdSwitchOpenViewFirst, kCmdSwitchOpenViewLast, [](UINT id) { SwitchOpenView(id); });
    frame->OnCommandId(kCmdFundPlatform, [frame] {
        if (g_HasDS && g_HasFundMarket) {
            frame->PostMessage(WM_COMMAND, kCmdFundCategory);
        } else if (GetViewServices().switchView) {
            GetViewServices().switchView(7, 0);
        }
    });
    frame->OnCommandId(kCmdFundHoldings, [frame] { FundHoldings(frame, 0); });
    frame->OnCommandId(kCmdHoldingFunds, [frame] { FundHoldings(frame, 1); });
    frame->OnCommandId(kCmdCompanyWebsite, [frame] {
        const InstrumentRecord* r = CurrentStock();
        if (r == nullptr) return;
        // Checked here as well as in the update handler, because a command can arrive without
        // passing through a menu that greys it out.
        if (!IsCompanyShare(*r)) {
            Warn(frame, "当前品种无公司网址!");
            return;
        }
        if (GetFrameHooks().dispatchInternalUrl) GetFrameHooks().dispatchInternalUrl(frame, g_CompanyWebURL, 0);
    });
    frame->OnUpdate(kCmdCompanyWebsite, [](plat::CmdUI& ui) {
        const InstrumentRecord* r = CurrentStock();
        ui.Enable(r != nullptr && IsCompanyShare(*r));
    });
    frame->OnCommandId(kCmdPublishNotice, [frame] { PublishNotice(frame); });
    frame->OnCommandId(kCmdServerNotices, [frame] { ServerNotices(frame); });
    for (const int mode : {0, 1}) {
        // mode is captured by value, since the loop variable is gone by the time the handler runs:
        // 0 uploads, 1 downloads.
        frame->OnCommandId(mode == 0 ? kCmdUploadZxg : kCmdDownloadZxg, [frame, mode] {
            CUserDataSyncDlg dlg(frame, mode);
            dlg.DoModal();
        });
    }
    frame->OnCommandId(kCmdComputeLocalIndexes, [frame] {
        if (g_pLocalStockManager) g_pLocalStockManager->ComputeIndexes(H(frame));
    });
    frame->OnCommandId(kCmdConnectExtAuto, [] {
        // The automatic connection stays silent while the main host is offline; the user's own
        // command below gives a message.
        if (g_MainHostOnline) EnsureExtMarketConnected(1, nullptr);
    });
    frame->OnCommandId(kCmdConnectExt, [frame] {
        if (g_MainHostOnline) EnsureExtMarketConnected(0, nullptr);
        else Inform(frame, "请先连接到行情主站!");
    });
    frame->OnUpdate(kCmdConnectExt, [](plat::CmdUI& ui) { ui.Enable(g_HasDS && !g_ExtHostOnline.load()); });
    frame->OnCommandId(kCmdDisconnectExt, [frame] {
        DropExtHostConnection();
        Inform(frame, g_FundMarketName + "连接被断开!");
    });
    frame->OnUpdate(kCmdDisconnectExt, [](plat::CmdUI& ui) { ui.Enable(g_HasDS && g_ExtHostOnline.load()); });
    frame->OnCommandId(kCmdLocalIndexes, [frame] { CustomInstruments(frame, 0); });
    frame->OnCommandId(kCmdLocalExtern, [frame] { CustomInstruments(frame, 1); });
    frame->OnCommandId(kCmdLocalDelisted, [frame] { CustomInstruments(frame, 2); });
    frame->OnCommandId(kCmdHKTradingTime, [] { OpenHostWebAddress(ExpandShortYear(g_HKJyTimeURL)); });
    frame->OnCommandId(kCmdHKCenter, [] { OpenHostWebAddress(g_HKCenterURL); });
    frame->OnCommandId(kCmdLayoutManager, [frame] { LayoutManager(frame); });
    frame->OnCommandId(kCmdPageUp, [] { PageKey(kCmdPageUp); });
    frame->OnCommandId(kCmdPageDown, [] { PageKey(kCmdPageDown); });
    frame->OnCommandRange(kCmdDecisionFirst, kCmdDecisionLast, [](UINT id) { DecisionIndicator(id); });
    frame->OnCommandRange(kCmdGridModelFirst, kCmdGridModelLast, [](UINT id) {
        plat::Window* grid = GridView();
        // The grid has its own command for each model, numbered 13 lower than the frame's.
        if (grid) grid->PostMessage(WM_COMMAND, id - 13);
        g_GridColumnsDirty = 1;
    });
    frame->OnCommandRange(kCmdPluginFirst, kCmdPluginLast, [frame](UINT id) { PluginModule(frame, id); });
    frame->OnCommandId(kCmdGNWindow, [frame] { ShowGN(frame, !IsGNShown(), true); });
    frame->OnUpdate(kCmdGNWindow, [](plat::CmdUI& ui) { ui.SetCheck(IsGNShown() ? 1 : 0); });
    frame->OnCommandId(kCmdGNSettings, [frame] {
        if (Restricted(frame)) return;
        if (!Services().showGN) return;
        int result = 0;
        Services().showGN(7, &result);
    });
    frame->OnCommandId(kCmdAddConditionAlert, [frame] { AddConditionAlert(frame); });
}

bool HandleFrameAuxMessage(plat::FrameWnd* frame, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
    *result = 0;
    switch (msg) {
    case UM_CONNECT_EXT_HOST:
        if (g_MainHostOnline) EnsureExtMarketConnected(1, nullptr);
        return true;
    case UM_SHOW_URGENT_NOTICES:
        // A non-zero lp turns the first argument to 0, where the menu command passes 1; wp names
        // the notice source.
        ShowUrgentNotices(lp ? 0 : 1, static_cast<int>(wp));
        return true;
    case UM_SHOW_CONTROLBAR: {
        // Only ever hides; other values (the toolbar switch's 3) do nothing.
        auto hide = [frame](int which) {
            plat::ControlBar* bar = frame->GetControlBar(which == 0 ? kSideBarId : kAssistantAreaId);
            if (bar && bar->IsWindowVisible()) ShowTabBar(frame, which, false);
        };
        // Value 2 meets both conditions and hides both bars.
        if (wp == 0 || wp == 2) hide(0);
        if (wp == 1 || wp == 2) hide(1);
        return true;
    }
    case UM_OPEN_GRID_VIEW: {
        plat::Window* grid = GridView();
        if (grid) grid->PostMessage(kGridOpenMessage, wp, lp);
        g_GridColumnsDirty = 1;
        return true;
    }
    case UM_REPORT_SEARCH:
        ReportSearch(frame, static_cast<int>(wp));
        return true;
    case UM_SIDE_TREE_PAGE:
        // Page 3 marks the side tree as closed; FrameCaption::OnCaptionMenu reads the same flag to
        // leave out an entry. Other pages go to the bridge service.
        if (wp == 3) g_SideTreeOpen = 0;
        else Services().rzBridge(wp, lp);
        return true;
    case UM_DRAWLINE_ADDED:
        DrawLineAdded(frame, static_cast<int>(wp));
        return true;
    case UM_ALERT_ENGINE_NOTIFY:
        GetAlertEngine().OnNotify(wp, lp);
        return true;
    case WM_NCCALCSIZE:
        // With wp at zero, lp points to a plain rectangle and not to this structure, so the case
        // is left alone.
        if (Services().customMenu && Services().customMenu() && wp) {
            auto* nc = reinterpret_cast<plat::NcCalcSizeParams*>(lp);
            // The window rectangle is enlarged before the default processing takes its border off.
            // With a border of 8 it grows by 7, and a border of one pixel remains.
            const int grow = FrameBorderWidth(frame) - 1;
            nc->rgrc[0].left -= grow;
            nc->rgrc[0].top -= grow;
            nc->rgrc[0].right += grow;
            nc->rgrc[0].bottom += grow;
        }
        return false;  // the default processing follows in every case
    case WM_NCACTIVATE:
        // The default processing would draw the system's caption over the custom one, so it is
        // skipped; TRUE lets the change of activation go ahead.
        if (Services().customMenu && Services().customMenu()) {
            *result = TRUE;
            return true;
        }
        return false;
    default:
        return false;
    }
}
