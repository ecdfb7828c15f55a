#include "app/main_frame.h"
#include "app/system_settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/config/column_files.h"
#include "app/config/user_options_file.h"
#include "app/frame/alert_engine.h"
#include "app/frame/child_frame.h"
#include "app/frame/frame_create.h"
#include "app/frame/frame_menus.h"
#include "app/frame/frame_start.h"
#include "app/frame/frame_commands.h"
#include "app/navigation/frame_refresh.h"
#include "app/navigation/frame_rolling.h"
#include "controls/caption_bar.h"
#include "app/frame/frame_programs.h"
#include "app/open_views.h"
#include "app/navigation/frame_requests.h"
#include "app/navigation/keyboard_spirit.h"
#include "app/navigation/quick_commands.h"
#include "app/navigation/tool_windows.h"
#include "app/navigation/view_finder.h"
#include "app/navigation/view_switch.h"
#include "app/startup/exit_confirm_dlg.h"
#include "app/startup/overlay_settings.h"
#include "app/startup/tips_dlg.h"
#include "app/startup/session_resets.h"
#include "app/config/program_switches.h"
#include "app/login/login_config.h"
#include "app/login/login_state.h"
#include "app/main_app.h"
#include "app/navigation/gn_tree.h"
#include "blocks/client_notify.h"
#include "blocks/recent_stocks.h"
#include "comm/comm_settings_dlg.h"
#include "comm/ext_host.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/refresh_jobs.h"
#include "comm/reply_decoders.h"
#include "controls/frame_hooks.h"
#include "controls/sidebar_hooks.h"
#include "kline/marks/token_show_dlg.h"
#include "core/mine_titles.h"
#include "formula/select_signal_table.h"
#include "libs/info/info_lib.h"
#include "core/ui_utils.h"
#include "controls/tooltips.h"
#include "controls/ui_helpers.h"
#include "core/frame_messages.h"
#include "comm/supervision.h"
#include "core/ext_code_tables.h"
#include "core/hq_cache_store.h"
#include "grid/grid_tabs.h"
#include "intraday/range_stat_dlg.h"
#include "platform/clock.h"
#include "platform/eventloop.h"
#include "comm/comm_globals.h"
#include "comm/request_ids.h"
#include "comm/wire.h"
#include "core/core_hooks.h"
#include "core/globals.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "kline/drawing/draw_line_store.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "units/views/unit_view.h"

int g_QuietClose = 0;
int g_ExitOnError = 0;
HWND g_hStartupChild = nullptr;
int g_MenuDrawStyle = 1;
MainToolBar* g_pMainToolBar = nullptr;

const char* const kMainMenuText =
    "popup \"系统(&S)\" {\n"
    "    item \"退出(&X)\" 57665\n"
    "}\n"
    "popup \"功能(&F)\" {\n"
    "    item \"行情报价\" 33700 grayed\n"
    "    item \"技术分析\" 33701 grayed\n"
    "}\n"
    "popup \"资讯(&I)\" {\n"
    "    item \"公告信息\" 33702 grayed\n"
    "}\n"
    "popup \"帮助(&H)\" {\n"
    "    item \"关于本系统(&A)...\" 57664\n"
    "}\n";

UINT ComboKeyToModifiers(unsigned combo) {
    UINT m = 0;
    if (combo & 1u) m |= MOD_SHIFT;
    if (combo & 2u) m |= MOD_CONTROL;
    if (combo & 4u) m |= MOD_ALT;
    return m;
}

void BuildSideBarPageTable(int (&table)[kPageKinds], std::vector<std::string>* titles) {
    for (int& t : table) t = -1;
    std::vector<std::string> local;
    std::vector<std::string>& names = titles ? *titles : local;
    names.clear();
    auto add = [&](const char* title, int kind) {
        table[kind] = static_cast<int>(names.size());
        names.emplace_back(title);
    };
    if (g_CustomJCB) {
        add("网站服务", 6);
        add("市场信息", 4);
        add("技术指标", 2);
        return;
    }
    if (g_HasWebInfo) add("服务", 5);
    add("功能", 0);
    add("资讯", 4);
    if (!g_ExtVersionOn) add("股票", 1);
    add("指标", 2);
}

bool ApplyExtHostFlags(bool loginGrantsExt, bool useDS, bool loginAsksExt) {
    bool inUse = false;
    if (loginGrantsExt || g_ExtVersionOn) {
        inUse = true;
        g_HasDS = 1;
        g_ExtHostIdleLimit = 0;  // never dropped for idleness
    } else if (useDS || loginAsksExt) {
        inUse = true;
    }
    if (g_HasDS && g_FixedWidth < 194) g_FixedWidth = 194;
    if (g_DZVersion && g_FixedWidth < 240) g_FixedWidth = 240;
    return inUse;
}

namespace {
HWND g_ReplyReceivers[kPageKinds] = {};
}  // namespace

void SetReplyReceiver(int kind, plat::Window* window) {
    if (kind < 0 || kind >= kPageKinds) return;
    g_ReplyReceivers[kind] = window ? window->GetSafeHwnd() : nullptr;
}

plat::Window* ReplyReceiver(int kind) {
    if (kind < 0 || kind >= kPageKinds || g_ReplyReceivers[kind] == nullptr) return nullptr;
    plat::Window* w = plat::Window::FromHandle(g_ReplyReceivers[kind]);
    if (w == nullptr) g_ReplyReceivers[kind] = nullptr;
    return w;
}

CMainFrame::CMainFrame() {
    g_MainFrameReady = 0;
    for (int& p : sidePages_) p = -1;
    for (int& p : assistPages_) p = -1;
}
CMainFrame::~CMainFrame() { ReleaseFrameObjects(); }

bool CMainFrame::Create(const std::string& title, bool customMenu) {
    {
        // The auxiliary messages' border handling, from the first size on.
        FrameAuxServices aux = GetFrameAuxServices();
        aux.customMenu = [customMenu] { return customMenu; };
        SetFrameAuxServices(std::move(aux));
    }
    // Menu 128 of the program's resources; the built-in text when it is not registered.
    const std::string menuText = plat::LoadTextResource(plat::kProgramModule, plat::ResId(128), plat::RT_MENU);
    if (!customMenu && !menu_.LoadFromText(menuText.empty() ? std::string(kMainMenuText) : menuText)) return false;
    // The first size before the start-up places the frame.
    const plat::Rect wa = plat::WorkArea();
    const plat::Rect place{wa.left, wa.top, wa.left + 795, wa.top + 526};
    // Chrome: the frame's own window class.
    RegisterMainFrameClass();
    SetFrameClassName(kMainFrameClass);
    if (!CreateFrame(title, WS_OVERLAPPEDWINDOW, place)) return false;
    // Creation: the window's system menu and the program's icon (icon 128).
    systemMenu_ = plat::GetSystemMenu(this);
    frameIcon_ = plat::LoadIconResource(plat::kProgramModule, plat::ResId(128));
    if (!frameIcon_.IsNull()) {
        SetIcon(frameIcon_, true);
        SetIcon(frameIcon_, false);
    }
    // The indicator rows of the quick commands follow the formula engine.
    UpdateIndicatorQuickCommands();
    modes_.InstallCommands();
    if (!customMenu) {
        SetMenu(&menu_);
        SetDefaultMenu(&menu_);
    }
    // Chrome: with custom menus the caption bar carries the title and the menus.
    if (customMenu && !caption_.CreateCaptionBar()) return false;
    OnCommandId(kCmdAppExit, [this] { PostMessage(WM_CLOSE); });
    OnCommandId(kCmdTipOfTheDay, [this] {
        TipsDlg tips(this);
        tips.DoModal();
    });
    InstallFrameCommands(this);  // auxiliary commands
    InstallFramePrograms(this);  // outside programs, trading entry, upgrade, about box, system status
    if (!CreateChrome()) return false;
    RecalcLayout();
    CreateFrameObjects();
    return true;
}

// The bars around the views, in their creation order: the toolbar, the status
// bar, the dock bars, the drawing tools, the toolbar's buttons, the side bar and
// the assistant area. False when a bar cannot be made.
bool CMainFrame::CreateChrome() {
    // The toolbar: 32-pixel images from 980-982 and the frame's own buttons in the
    // big mode, else toolbar 128 with the 16-pixel images of bitmap 128. A missing
    // bitmap leaves the buttons without images, never stops the frame.
    const bool big = g_AutoHideToolBar == 2;
    if (!toolbar_.CreateEx(this, TBSTYLE_FLAT | TBSTYLE_TRANSPARENT, WS_CHILD | WS_VISIBLE | CBRS_TOP, IDW_TOOLBAR))
        return false;
    if (big) {
        if (!toolbar_.LoadToolBar(plat::ResId(980)) && !toolbar_.LoadToolBar(plat::ResId(128))) return false;
        if (!toolbar_.SetImageLists(32, 980, 981, 982)) toolbar_.SetImageLists(16, 128, 128);
    } else {
        if (!toolbar_.LoadToolBar(plat::ResId(128))) return false;
        toolbar_.SetImageLists(16, 128, 128);
    }
    g_pMainToolBar = &toolbar_;
    if (!status_.CreateBar(this)) return false;
    status_.SetPaneInfo(0, ID_SEPARATOR, SBPS_STRETCH | SBPS_NOBORDERS, 0);
    status_.SetPaneText(0, g_MainHostOnline ? "行情主站已连接" : "脱机浏览");
    if (!g_bStatusBarShow) ShowControlBar(&status_, false, false);
    // Docking: a toolbar that hides itself stays at the top, over layout dock bars.
    toolBarSide_ = ToolBarDockSide(g_AutoHideToolBar, g_ToolBarPos);
    toolbar_.EnableDocking(g_AutoHideToolBar ? CBRS_ALIGN_TOP : CBRS_ALIGN_ANY);
    EnableDockingEx(CBRS_ALIGN_ANY, g_AutoHideToolBar != 0);
    if (!DockControlBar(&toolbar_, toolBarSide_)) return false;
    if (g_AutoHideToolBar) GetSideBarSettings().autoHideBar = &toolbar_;
    if (g_AutoHideToolBar || !g_bToolBarShow) ShowControlBar(&toolbar_, false, false);
    EnableDockingEx(CBRS_ALIGN_ANY, false);
    if (!bars_.CreateDrawToolBar()) return false;
    // Chrome: the toolbar starts with the common buttons (the big one is the frame's own).
    if (big) modes_.FillBigToolBar(true);
    else SendMessage(UM_UPDATE_TOOLBAR, 13, 1);
    bars_.LoadMenuImages();
    const std::vector<SidePageSpec> pages = SideBarPageSpecs(g_CustomJCB != 0, g_HasWebInfo != 0, g_ExtVersionOn != 0);
    auto pageClass = [](int kind) -> const plat::RuntimeClass* {
        return kind == kSideGn ? CGnTree::StaticClass() : nullptr;
    };
    if (!bars_.CreateSideBar(pages, GetSideBarSettings().sideBarWidth, g_bTreeShow != 0, g_LastTreeSel, pageClass,
                             sidePages_))
        return false;
    if (GetSideBarCreateSettings().observerInfo) AppendObserverAssistPage(g_AppPath);
    if (!bars_.CreateAssistArea(GetSideBarSettings().defaultRestHeight, GetSideBarCreateSettings().assistCaptionRight != 0, g_bRestShow != 0,
                                g_LastRestSel, assistPages_))
        return false;
    GetFrameModeHooks().controlBars = [this] { return bars_.Bars(); };
    // The side bar for the navigation: shown on a page, and its window.
    GetFrameHooks().showSideBarPage = [this](int page) {
        TabControlBar& side = bars_.SideBar();
        if (!side.IsWindow() || page < 0 || page >= side.GetPageCount()) return;
        if (!side.IsWindowVisible()) ShowControlBar(&side, true, false);
        side.SetActivePage(page);
    };
    GetViewServices().sidePaneWindow = [this](int kind) -> plat::Window* {
        return kind == 1 && bars_.SideBar().IsWindow() ? &bars_.SideBar() : nullptr;
    };
    // The end of the start floats the drawing tools at their stored place (a
    // toolbar registered before the frame keeps its place).
    if (!GetFrameStartHooks().drawToolBar) {
        drawToolsHooked_ = true;
        GetFrameStartHooks().drawToolBar = [this]() -> plat::ControlBar* {
            return bars_.DrawTools().IsWindow() ? &bars_.DrawTools() : nullptr;
        };
    }
    return true;
}

void CMainFrame::EnableDockingEx(DWORD style, bool layoutBars) { bars_.EnableDockingEx(style, layoutBars); }

// The part of the creation that follows the bars: the frame becomes the main
// window, its workers and shared objects are made, and the first requests go out.
void CMainFrame::CreateFrameObjects() {
    // The login's grant and its own wish for the extended market are not carried
    // by our login records; syscomm.ini's UseDS is.
    extInUse_ = ApplyExtHostFlags(false, g_AutoConnectExt != 0, false);
    BuildSideBarPageTable(sidePages_, &sideTitles_);
    StartFrameTimers();
    g_MainFrameReady = 1;
    g_pMainFrame = hwnd();
    StartOptionalModules(g_OfflineMode != 0, g_SideTreeOpen != 0);
    InstallFrameServices();
    InstallNavigation();
    InstallHostEvents();
    steps_.push_back(18);
    PostMessage(UM_FRAME_STARTED);
    if (!g_pRefreshJobs) g_pRefreshJobs = new RefreshJobTable();
    if (!g_pRefreshHqDlg) refreshDlg_ = CreateRefreshHqDlg(g_pRefreshJobs, this);
    if (!g_pToolTipManager) {
        auto* tips = new ToolTipManager(this);
        if (tips->Create()) {
            g_pToolTipManager = tips;
            SetMarkTipHook([this](const plat::Rect& spot, const std::string& text) {
                // One tool of its own id: each paint replaces the last mark's tip.
                if (g_pToolTipManager) g_pToolTipManager->AddTool(this, text.c_str(), &spot, 'T');
            });
        } else {
            delete tips;
        }
    }
    // The alert engine and its thread.
    InstallAlertEngineHooks();
    if (GetAlertEngine().Start(hwnd())) steps_.push_back(21);
    steps_.push_back(22);
    SendMessage(UM_REQUEST_VIEW_QUOTES, 0);
    SendMessage(UM_REQUEST_VIEW_QUOTES, 1);
    steps_.push_back(23);
    if (g_AutoConnectInfo && g_MainHostOnline) PostMessage(WM_COMMAND, kCmdConnectInfoHost);
    if (g_HasDS && extInUse_ && g_MainHostOnline) PostMessage(UM_CONNECT_EXT_HOST);
    if (g_BOSSKEY) {
        const UINT mods = ComboKeyToModifiers(g_COMBOKEY);
        if (RegisterHotKey(1001, mods, g_VIRTKEY)) hotKeys_.push_back({1001, mods, g_VIRTKEY});
    }
    if (GetChromeSettings().whichScreen == 1 && RegisterHotKey(1003, 0, VK_F9)) hotKeys_.push_back({1003, 0, VK_F9});
    // The information library gets the formula callbacks, the user and the scheme.
    StartInfoLibrary(hwnd(), GetFrameMenuSwitches().analysisCapability && GetFrameMenuSwitches().analysisCapability());
    steps_.push_back(25);
    // The XML functions: without their module the switch goes off.
    if (g_HasXMLFunc) {
        if (LoadXmlFunctionModule(g_AppPath, g_HomePath)) steps_.push_back(26);
        else g_HasXMLFunc = 0;
    }
    steps_.push_back(27);
    PostMessage(UM_FRAME_STARTED2);
    if (g_Level2Mode2 && StartUserSessionThread(hwnd(), g_UserAccount)) steps_.push_back(28);
    // The trading client and the trading windows asked for at start-up.
    const TradeClientStart trade = StartTradeClient(hwnd(), g_AlongPathFile);
    if (trade == TradeClientStart::kPostedToModule || trade == TradeClientStart::kStarted) steps_.push_back(29);
    PostStartTradeWindows(hwnd(), g_AlongOpenWT != 0);
}

void CMainFrame::InstallFrameServices() {
    InstallFormulaCallbackServices();
    ViewServices& s = GetViewServices();
    s.recalcFrameLayout = [this] { RecalcLayout(); };
    g_RepaintStatusQuotes = [] {
        if (auto* f = dynamic_cast<CMainFrame*>(plat::Window::FromHandle(g_pMainFrame.load()))) f->RepaintStatusQuotes();
    };
    DecoderHooks().repaintStatusQuotes = g_RepaintStatusQuotes;
    GetExtFrameHooks().repaintStatusQuotes = g_RepaintStatusQuotes;
    GetMainFrameReplyHooks().postToComViews = [](UINT msg, WPARAM wp, LPARAM lp) {
        for (int i = 0; i < g_OpenViews.GetCount(); ++i) {
            plat::Window* v = g_OpenViews.GetAt(i);
            const int cls = ViewClassIndex(v);
            if (cls == 4 || cls == 5) v->PostMessage(msg, wp, lp);
        }
    };
    // Extended tag 40: at most one table check in five minutes; stale tables drop
    // the link, and the frame connects again once the receive thread's send is over.
    GetExtFrameHooks().statusChecked = [] {
        if (!ExtTableCheckDue(plat::GetTickCount64())) return;
        // The check only ever raises the reload flags: see whether this one did.
        const int code = g_ExtCodeReload, time = g_ExtTimeReload;
        g_ExtCodeReload = g_ExtTimeReload = 0;
        CheckExtCodeCache();
        if (!g_ExtCodeReload && !g_ExtTimeReload) {
            g_ExtCodeReload = code;
            g_ExtTimeReload = time;
            return;
        }
        DropExtHostConnection();
        if (HWND f = g_pMainFrame.load()) plat::PostMessage(f, UM_CONNECT_EXT_HOST, 1, 0);
    };
    GetExtFrameHooks().loginRefused = [](const std::string&) { DropExtHostConnection(); };
    GetUiStateHooks().mainFrameReady = [] { return g_MainFrameReady.load() != 0; };
    GetExtTableHooks().requestViewQuotes = [] {
        if (HWND f = g_pMainFrame.load()) plat::SendMessage(f, UM_REQUEST_VIEW_QUOTES, 0, 0);
    };
    GetSideBarHooks().activeComView = []() -> plat::Window* {
        return g_OpenViews.IsLive(g_pActiveComView) ? g_pActiveComView : nullptr;
    };
    // Any menu of the program's resources.
    GetSideBarHooks().loadMenu = [](UINT id, plat::Menu& menu) {
        const std::string text = plat::LoadTextResource(plat::kProgramModule, plat::ResId(id), plat::RT_MENU);
        return !text.empty() && menu.LoadFromText(text);
    };
    FrameServices fs;
    fs.frameVisible = [] {
        plat::Window* f = plat::Window::FromHandle(g_pMainFrame.load());
        return f != nullptr && f->IsWindowVisible();
    };
    fs.historyDayDialog = [] {
        plat::Window* w = ReplyReceiver(12);
        return w ? w->GetSafeHwnd() : nullptr;
    };
    fs.reloadGridTabs = [] { ReloadGridTabsInViews(); };
    fs.resetReconnectFailures = [] { g_ReconnectAttempts = 0; };
    SetFrameServices(std::move(fs));
    GetExtFrameHooks().reloadActiveView = [] {
        if (!IsCurrentViewValid()) return;
        plat::Window* v = g_OpenViews.CurrentView();
        const int cls = ViewClassIndex(v);
        if (cls == 4 || cls == 5) v->PostMessage(UM_HOST_RECONNECTED);
    };
}

// Navigation: views open from the templates in this frame; the view switch's
// commands and the side pane's tabs are the frame's.
void CMainFrame::InstallNavigation() {
    GetNavigationHost().openDocument = [this](const std::string& name) {
        const DocTemplateList* t = docTemplates_ ? docTemplates_ : (g_pMainApp ? &g_pMainApp->templates : nullptr);
        return t != nullptr && OpenDocument(*t, name) != nullptr;
    };
    FrameNavHooks& nav = GetFrameNavHooks();
    nav.cancelPopups = [this] { CancelPopups(); };
    nav.sidePanePage = [this](int kind) { return SideBarPage(kind); };
    nav.activateMainChild = [this] {
        if (auto* child = dynamic_cast<plat::MdiChildWnd*>(plat::Window::FromHandle(g_hStartupChild))) MDIActivate(child);
    };
    nav.showBar = [this](int which, bool show) { ShowTabBar(this, which, show); };
    nav.sideBarFullSize = [this] { return AssistantFullSize(); };
    nav.setSideBarFullSize = [this](bool on) { SetAssistantFullSize(on); };
    nav.repaintCaption = [this] { SendMessage(WM_NCPAINT, 1, 0); };
    nav.refreshInfoTrees = [this] { RefreshInfoTrees(this); };
    nav.rebuildAlertList = [] { GetAlertEngine().BuildStockList(); };
    nav.alertTableLock = [] { return &GetAlertEngine().TableLock(); };
    nav.alertHistoryMinutes = [] { return &GetAlertEngine().historyMinutes; };
    nav.dialogBar = [this]() -> plat::Window* { return caption_.Bar(); };
    nav.setReplyReceiver = [](int kind, plat::Window* w) { SetReplyReceiver(kind, w); };
    nav.statusBar = [this]() -> plat::Window* { return status_.IsWindow() ? &status_ : nullptr; };
    InstallViewSwitch();
    InstallViewSwitchCommands(*this);
    InstallSystemSheetCommands(*this);
    GetSystemSheetHooks().reRegisterBossKey = [this] { ReRegisterBossKey(); };
    GetSystemSheetHooks().handSchemesToInfo = HandSchemeToInfoLibrary;
    InstallFrameRequestCommands(*this);
    InstallKeyboardSpirit();
}

void CMainFrame::ReRegisterBossKey() {
    UnregisterHotKey(1001);
    hotKeys_.erase(std::remove_if(hotKeys_.begin(), hotKeys_.end(), [](const HotKey& k) { return k.id == 1001; }),
                   hotKeys_.end());
    if (!g_BOSSKEY) return;
    const UINT mods = ComboKeyToModifiers(g_COMBOKEY);
    if (RegisterHotKey(1001, mods, g_VIRTKEY)) hotKeys_.push_back({1001, mods, g_VIRTKEY});
}

void ReloadGridTabsInViews() {
    LoadGridTabs(1);
    for (int i = 0; i < g_OpenViews.GetCount(); ++i) {
        plat::Window* v = g_OpenViews.GetAt(i);
        const int cls = ViewClassIndex(v);
        if (cls == 0) v->SendMessage(UM_RELOAD_GRID_TABS);
        else if (cls == 5) v->SendMessage(UM_VIEW_RELOAD);
    }
}

bool ExtTableCheckDue(std::uint64_t nowMs) {
    static bool passed = false;
    static std::uint64_t last = 0;
    if (passed && nowMs - last < kExtTableCheckMs) return false;
    passed = true;
    last = nowMs;
    return true;
}

void CMainFrame::CancelPopups() {
    g_Downloading = 0;
    const FrameServices& fs = GetFrameServices();
    HWND popup = fs.lastActivePopup ? fs.lastActivePopup() : nullptr;
    if (popup == nullptr) popup = hwnd();
    plat::SendMessage(popup, WM_COMMAND, IDCANCEL, 0);
    if (fs.historyDayDialog)
        if (HWND day = fs.historyDayDialog()) plat::SendMessage(day, WM_COMMAND, IDCANCEL, 0);
}

void CMainFrame::RecalcLayout(bool notify) {
    plat::MdiFrameWnd::RecalcLayout(notify);
    if (g_MainFrameReady && status_.IsWindow()) status_.LayoutChildren();
    // A toolbar that hides itself lies over the other windows.
    if (g_AutoHideToolBar && toolbar_.IsWindow())
        if (plat::DockBar* dock = GetDockBar(toolBarSide_))
            dock->SetWindowPos(HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
}

bool CMainFrame::AssistantFullSize() const {
    const TabControlBar& a = const_cast<CMainFrame*>(this)->bars_.AssistArea();
    return a.IsWindow() ? a.IsFullSize() != FALSE : assistFull_;
}

void CMainFrame::SetAssistantFullSize(bool on) {
    assistFull_ = on;
    if (bars_.AssistArea().IsWindow()) bars_.AssistArea().SetFullSize(on ? TRUE : FALSE);
}

void CMainFrame::RepaintStatusQuotes() {
    if (!g_MainFrameReady || !status_.IsWindow()) return;
    ++statusRepaints_;
    if (QOVA_StatusWnd* quotes = status_.StatusWindow(); quotes && quotes->IsWindow()) quotes->Invalidate(FALSE);
    else status_.Invalidate(FALSE);
}

std::uint16_t CMainFrame::NextFrameRequestId() { return NextRequestId(&frameSeq_, 0); }

void CMainFrame::OnSize(UINT type, int cx, int cy) {
    plat::MdiFrameWnd::OnSize(type, cx, cy);
    if (!g_MainFrameReady) return;
    PostWmhbClientMessage(0);
    for (TabControlBar* bar : {&bars_.SideBar(), &bars_.AssistArea()})
        if (bar->IsWindow()) bar->ReapplyFullSize();
}

void CMainFrame::OnMove(int x, int y) {
    plat::MdiFrameWnd::OnMove(x, y);
    PostWmhbClientMessage(4);
}

int CMainFrame::OnCreate(plat::CreateParams& cp) {
    if (plat::MdiFrameWnd::OnCreate(cp) == -1) return -1;
    // Until the bars exist the login dialog stays the main window.
    g_Closing = 0;
    return 0;
}

plat::MdiChildWnd* CMainFrame::OpenDocument(const DocTemplateList& templates, const std::string& docName) {
    const DocTemplate* t = templates.Find(docName);
    if (!t || !t->viewClass) return nullptr;
    plat::MdiChildWnd* child = CreateChild(t->viewClass, docName, t->frameClass);
    if (auto* cf = dynamic_cast<CChildFrame*>(child)) cf->AttachDocument(t->docClass);
    if (child && firstDocName_.empty()) firstDocName_ = docName;
    return child;
}

// CMainFrame::PreTranslateMessage: frame/frame_wndproc.cpp.

namespace {
constexpr UINT kTokenShowCommand = 1928;  // 工具 / 显隐图形标识
}  // namespace

LRESULT CMainFrame::WindowProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Chrome: the drawn caption, its input and menus, the menus built as they open.
    LRESULT chrome = 0;
    if (caption_.Handle(msg, wp, lp, [&] { return plat::MdiFrameWnd::WindowProc(msg, wp, lp); }, &chrome))
        return chrome;
    if (modes_.Handle(msg, wp, lp, [&] { return plat::MdiFrameWnd::WindowProc(msg, wp, lp); }, &chrome))
        return chrome;
    // ---- Auxiliary messages ----
    {
        LRESULT handled = 0;
        if (HandleFrameAuxMessage(this, msg, wp, lp, &handled)) return handled;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == kTokenShowCommand) {
        RunTokenShowDlg(this);
        return 0;
    }
    if (LRESULT r = 0; HandleEventMessage(msg, wp, lp, &r)) return r;
    switch (msg) {
    case UM_REPLY_ARRIVED:
        RouteReply(static_cast<int>(wp));
        return 0;
    case UM_FRAME_RELAYOUT:
        LockWindowUpdate();
        RecalcLayout(true);
        UnlockWindowUpdate();
        if (g_MainHostOnline && g_MainFrameReady) SetAssistantFullSize(false);
        return 0;
    case UM_FRAME_RELAYOUT_LOCKED:
        LockWindowUpdate();
        RecalcLayout(true);
        UnlockWindowUpdate();
        return 0;
    case UM_REQUEST_VIEW_QUOTES:
        RequestStatusQuotes(wp);
        return 0;
    case UM_UNIT_NEEDS_QUOTES:
        OnUnitNeedsQuotes(wp);
        return 0;
    case UM_OPEN_FUNCTION:
        OnOpenFunction(static_cast<int>(wp), lp);
        return 0;
    case UM_TOOL_WINDOW_CLOSED:
        OnToolWindowClosed(wp);
        return 0;
    case UM_POPUP_PAGE_A:
    case UM_POPUP_PAGE_B:
    case UM_POPUP_PAGE_C:
    case UM_POPUP_STOCK_PAGE:
        ShowPopupPage(msg, wp);
        return 0;
    case UM_SHOW_STOCK_BLOCKS:
        ShowStockBlocks(wp, lp);
        return 0;
    case UM_SHOW_INDEX_CONTRIB:
        ShowIndexContribution(wp);
        return 0;
    case UM_SHOW_SEAT_TRACK:
        ShowSeatTracking(wp);
        return 0;
    case UM_ROLLINFO_TICKER_CLICK:
        OnRollingClick(wp, lp);
        return 0;
    case UM_ROLLINFO_CLOSE_FAST:
    case UM_ROLLINFO_CLOSE_SLOW:
        CloseRollingRow(msg == UM_ROLLINFO_CLOSE_FAST ? 0 : 1);
        return 0;
    case UM_MARKET_REFRESH_STEP:
        OnMarketRefreshStep(wp);
        return 0;
    case UM_RUN_QUOTE_REFRESH:
        OnRunQuoteRefresh(reinterpret_cast<const GridListState*>(wp));
        return 0;
    case WM_COMMAND: {
        const int filter = FilterFrameCommand(wp, assistFull_);
        if (filter == 1) return 1;
        if (filter == 2) SendMessage(UM_FRAME_RELAYOUT);
        break;
    }
    case UM_FORMULA_HOST_CALL:
        OnFormulaHostCall(wp, lp);
        return 0;
    case WM_TIMER:
        // Every tick, the navigation's too, first ends an open Ctrl pop-up once Ctrl is up.
        if (timers_.ctrlPopupOpen && plat::GetKeyState(VK_CONTROL) >= 0) CloseCtrlPopup();
        if (OnViewSwitchTimer(static_cast<UINT_PTR>(wp)) || OnSpiritTimer(static_cast<UINT_PTR>(wp))) return 0;
        break;
    case UM_FRAME_HISTORY:
        if (wp == 0) PostMessage(WM_COMMAND, kCmdViewHistoryMenu);
        else if (wp == 1) g_OpenViews.GoBack();
        else if (wp == 2) g_OpenViews.GoForward();
        return 0;
    default:
        break;
    }
    return plat::MdiFrameWnd::WindowProc(msg, wp, lp);
}

// Replies of the frame's own requests (kind 0) are decoded here; every other
// reply goes to the window its request-id kind names: 1, 3, 4, 5 the active
// view, 2 every composite view, 8 every custom-layout view, 11 the refresh
// worker, 9, 10, 12..16, 19 the windows registered for them. The watched quotes
// of the extended host (tag 41) reach every composite view of both kinds and the
// active grid view whatever the id. Decoders unmask the body in place, so each
// receiver gets the body as it arrived.
void CMainFrame::RouteReply(int connection) {
    if (g_Closing || (connection != 0 && connection != 1)) return;
    const ReplyHeader h = wire::ReadReplyHeader(ReplyHeaderArea(connection));
    std::uint8_t* body = ReplyBodyArea(connection);
    if (h.unpackedLength > proto::kReplyBodyArea) return;
    const int kind = GetSeqKind(h.seqId);
    const int tag = h.tag;
    std::vector<HWND> to;
    auto addClass = [&to](int cls) {
        for (int i = 0; i < g_OpenViews.GetCount(); ++i) {
            plat::Window* v = g_OpenViews.GetAt(i);
            if (v && ViewClassIndex(v) == cls) to.push_back(v->GetSafeHwnd());
        }
    };
    if (connection == 1 && tag == kWatchedQuotesTag) {
        addClass(4);
        addClass(5);
        plat::Window* cur = g_OpenViews.CurrentView();
        if (ViewClassIndex(cur) == 0) to.push_back(cur->GetSafeHwnd());
        Forward(to, connection, body, h.unpackedLength);
        return;
    }
    if (kind == 0) {
        if (connection == 1) {
            if (tag == 40 || tag == 42 || tag == 43 || tag == 44 || tag == 101) HandleExtFrameReply(tag);
        } else if (tag >= kTagStatusQuotes && tag <= kTagWatchedQuotes2) {
            HandleMainFrameReply(tag);
        } else if (tag == kTagNoticeStamps || tag == kTagHostNoteReply || tag == kTagUrgentNoticeReply) {
            HandleNoticeReply(tag);
        } else if (tag == kTagSelectSignals) {
            // The host holds more signals: they are asked for at once.
            if (g_SelectSignalTable.OnReply() > 0 && g_MainHostOnline && !g_Downloading.load() && g_pRequestBuffer) {
                g_RequestSeqId = NextFrameRequestId();
                g_RequestTag = kTagSelectSignals;
                g_SelectSignalTable.RequestSignals(g_pRequestBuffer);
            }
        }
        return;
    }
    if (connection == 0 && kind > 16) return;
    switch (kind) {
    case 1: case 3: case 4: case 5:
        if (IsCurrentViewValid()) to.push_back(g_OpenViews.CurrentView()->GetSafeHwnd());
        break;
    case 2: addClass(4); break;
    case 8: addClass(5); break;
    case 11:
        if (g_pRefreshHqDlg && g_pRefreshHqDlg->IsWindow()) to.push_back(g_pRefreshHqDlg->GetSafeHwnd());
        break;
    case 15:
        // The range statistics dialog, while it runs, takes its ticks from either host.
        if (g_pRangeStatDlg && g_pRangeStatDlg->IsWindow()) {
            to.push_back(g_pRangeStatDlg->GetSafeHwnd());
        } else if (plat::Window* w = ReplyReceiver(kind)) {
            to.push_back(w->GetSafeHwnd());
        }
        break;
    case 10:
        if (connection != 0) return;
        [[fallthrough]];
    case 9: case 12: case 13: case 14: case 16: case 19:
        if (kind == 19 && connection != 1) return;
        if (plat::Window* w = ReplyReceiver(kind)) to.push_back(w->GetSafeHwnd());
        break;
    default:
        return;
    }
    Forward(to, connection, body, h.unpackedLength);
}

// The notice stamps of the main host (tag 40): a newer note (with HasNote) asks
// for the note (tag 111), else a newer urgent notice for the notice (tag 145),
// which is written to tmp/urgent.dat and shown.
void CMainFrame::HandleNoticeReply(int tag) {
    if (tag == kTagNoticeStamps) {
        g_PushNoticesEnabled = g_HasNote;
        int result = 0;
        DecodeKeepAlive(&result);
        if (result == 0 || !g_pRequestBuffer) return;
        g_RequestSeqId = NextFrameRequestId();
        if (result == 2) {
            g_RequestTag = kTagHostNoteReply;
            g_pRequestBuffer->ReqNoticeConfig();
        } else {
            g_RequestTag = kTagUrgentNoticeReply;
            g_pRequestBuffer->ReqNotices();
        }
    } else if (tag == kTagHostNoteReply) {
        DecodeNoticeConfig();
    } else {
        DecodeUrgentNotice();
        PostMessage(UM_SHOW_URGENT_NOTICES, 0);
    }
}

void CMainFrame::Forward(const std::vector<HWND>& to, int connection, const std::uint8_t* body, std::size_t length) {
    if (to.empty()) return;
    auto* area = ReplyBodyArea(connection);
    const std::vector<std::uint8_t> arrived(body, body + length);
    for (HWND hw : to) {
        // A receiver may close another one while it handles the reply.
        plat::Window* v = plat::Window::FromHandle(hw);
        if (v == nullptr) continue;
        if (!arrived.empty()) std::memcpy(area, arrived.data(), arrived.size());
        ++routed_;
        v->SendMessage(UM_REPLY_ARRIVED, static_cast<WPARAM>(connection), 0);
    }
}

// CMainFrame::OnClose: frame/frame_closing.cpp.

void CMainFrame::SaveOnClose() {
    SaveUserOptions();
    SaveColumnAndAlertFiles();
    g_RecentStocks.Save(g_HomePath + kRecentStocksFile);
    g_DrawLineStore.PurgeStale();
    g_DrawLineStore.Save();
    SaveOverlaySettings();
}

void CMainFrame::OnDestroy() {
    if (g_pMainFrame.load() == hwnd()) g_pMainFrame = nullptr;
    g_MainFrameReady = 0;
    g_hStartupChild = nullptr;
    if (g_pMainToolBar == &toolbar_) g_pMainToolBar = nullptr;
    if (GetSideBarSettings().autoHideBar == &toolbar_) GetSideBarSettings().autoHideBar = nullptr;
    GetFrameModeHooks().controlBars = nullptr;
    GetFrameHooks().showSideBarPage = [](int) {};
    GetViewServices().sidePaneWindow = nullptr;
    if (drawToolsHooked_) GetFrameStartHooks().drawToolBar = nullptr;
    drawToolsHooked_ = false;
    StopUserSessionThread(5000);
    DestroyToolWindows();
    // The navigation's links to this frame go with it.
    GetNavigationHost().openDocument = nullptr;
    GetFrameNavHooks().cancelPopups = nullptr;
    GetFrameNavHooks().sidePanePage = nullptr;
    GetSystemSheetHooks().reRegisterBossKey = nullptr;
    GetSystemSheetHooks().handSchemesToInfo = nullptr;
    ReleaseHostEvents();
    if (GetAlertEngine().Frame() == hwnd()) GetAlertEngine().Stop();
    for (const HotKey& k : hotKeys_) UnregisterHotKey(k.id);
    hotKeys_.clear();
    GetViewServices().recalcFrameLayout = nullptr;
    SetMarkTipHook(nullptr);
    if (g_pToolTipManager) {
        delete g_pToolTipManager;
        g_pToolTipManager = nullptr;
    }
    // The worker's window goes with the frame's; its object is the frame's to free.
    if (refreshDlg_ != nullptr) {
        if (g_pRefreshHqDlg == refreshDlg_) DestroyRefreshHqDlg();
        else delete refreshDlg_;
        refreshDlg_ = nullptr;
    }
    plat::MdiFrameWnd::OnDestroy();
}
