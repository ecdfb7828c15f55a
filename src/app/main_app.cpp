/*
 * Takes the program from its parsed options to its exit code. Run calls InitInstance, which works
 * through the start in a fixed order: folders, switches, instance guard, settings, shared objects,
 * login, instrument store and at last the main frame. After that the event loop runs, and
 * ExitInstance releases what was made. The steps share global pointers that are tested before
 * release, so the same exit path serves a start that stopped half-way. A step that cannot go on
 * leaves its name in failedStep_, from which Run chooses the exit code.
 */
#include "app/main_app.h"
#include "app/config/product_list.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/app_services.h"
#include "app/color_scheme.h"
#include "app/config/broker_settings.h"
#include "app/config/column_files.h"
#include "app/config/program_switches.h"
#include "app/frame/grid_market_tabs.h"
#include "app/frame/roll_info_window.h"
#include "libs/info/info_mines.h"
#include "app/config/shell_links.h"
#include "app/config/startup_settings.h"
#include "app/frame/frame_menus.h"
#include "app/navigation/gn_tree.h"
#include "app/history_day_services.h"
#include "app/login/host_file.h"
#include "app/login/login_config.h"
#include "app/login/login_dlg.h"
#include "app/login/login_services.h"
#include "app/login/login_state.h"
#include "app/main_frame.h"
#include "app/navigation/layout_pages.h"
#include "app/navigation/keyboard_spirit.h"
#include "app/navigation/view_switch.h"
#include "app/open_views.h"
#include "app/snapshot.h"
#include "app/startup/edition.h"
#include "app/startup/instance_guard.h"
#include "app/startup/log_writer.h"
#include "app/startup/overlay_settings.h"
#include "app/startup/risk_disclosure_dlg.h"
#include "app/startup/session_resets.h"
#include "app/startup/splash.h"
#include "app/startup/shared_state.h"
#include "app/startup/startup_folders.h"
#include "blocks/system_blocks.h"
#include "blocks/user_blocks.h"
#include "comm/comm_globals.h"
#include "comm/ext_host.h"
#include "comm/host_connection.h"
#include "comm/login_decoders.h"
#include "comm/login_session.h"
#include "comm/main_frame_replies.h"
#include "comm/net_areas.h"
#include "comm/supervision.h"
#include "comm/sysdata_download.h"
#include "controls/draw_helper.h"
#include "controls/frame_hooks.h"
#include "controls/progress.h"
#include "core/category_manager.h"
#include "core/core_hooks.h"
#include "core/data_hooks.h"
#include "core/day_stats.h"
#include "core/globals.h"
#include "core/instrument_events.h"
#include "core/instrument_store.h"
#include "core/message_box.h"
#include "core/user_options.h"
#include "core/view_services.h"
#include "formula/formula_engine.h"
#include "formula/indicator_templates.h"
#include "info/internal_url.h"
#include "intraday/intraday_units.h"
#include "controls/chart_cursors.h"
#include "kline/drawing/draw_line_store.h"
#include "kline/cost/cb_unit.h"
#include "kline/dialogs/install_dialogs.h"
#include "kline/unit/kline_interaction.h"
#include "kline/painters/install_painters.h"
#include "kline/unit/kline_context.h"
#include "kline/unit/kline_services.h"
#include "kline/unit/kline_user_lines.h"
#include "libs/gear/machine.h"
#include "libs/usercomm/user_comm.h"
#include "modules/trade_launch.h"
#include "platform/eventloop.h"
#include "platform/instance.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "platform/resources.h"
#include "platform/sysmetrics.h"
#include "platform/text.h"
#include "platform/userstore.h"

int g_CustomJCB = 0;
// 1 when the first view is the layout page "Com2". OpenFirstView sets it before it opens the
// document and clears it again when it has to fall back to the grid.
int g_StartWithLayoutPage = 0;
CMainApp* g_pMainApp = nullptr;

namespace {

// The progress window of long passes (the core's sink), over the cancellable window.
class CancelProgressSink : public ProgressSink {
public:
    void Begin(const std::string& text, const std::string& title, int range) override {
        wnd_ = std::make_unique<CCancelProgressWnd>(plat::Window::FromHandle(g_pMainFrame.load()), title.c_str());
        // A range of 0 or less becomes 1, so the bar is not given an empty range.
        wnd_->SetRange(0, range > 0 ? range : 1);
        // The text goes through "%s", so a percent sign in it is shown and not read as a format.
        wnd_->SetText("%s", text.c_str());
        wnd_->GoModal(title.c_str());
    }
    // Does nothing outside Begin and End. An empty name keeps the text already shown and moves
    // just the bar.
    void Step(const std::string& name, int pos) override {
        if (!wnd_) return;
        if (!name.empty()) wnd_->SetText("%s", name.c_str());
        wnd_->SetPos(pos);
    }
    // Pumps the messages before it asks, so a cancel click still waiting in the queue counts in
    // this same call. Without a window the answer is false, and the pass goes on.
    bool PumpAndCheckCancel() override {
        if (!wnd_) return false;
        wnd_->PumpMessages();
        return wnd_->IsCancelled();
    }
    // The window may already be gone, so IsWindow is asked before it is destroyed; the object is
    // freed either way.
    void End() override {
        if (wnd_ && wnd_->IsWindow()) wnd_->DestroyWindow();
        wnd_.reset();
    }

private:
    std::unique_ptr<CCancelProgressWnd> wnd_;
};

// InstallStartupHooks hands the address of this object to the core hooks, so it has to live as
// long as the program does.
CancelProgressSink g_ProgressSink;

// Follows the Linux link /proc/self/exe; the result is an empty string when the link cannot be
// read.
std::string ProgramFilePath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// Put together at each call, because g_AppPath gets its value from PrepareFolders during the
// start.
std::string ConnectCfg() { return g_AppPath + "connect.cfg"; }

int CfgInt(const char* section, const char* key, int def) {
    return plat::GetProfileInt(ConnectCfg(), section, key, def);
}

std::string CfgText(const char* section, const char* key, const char* def, std::size_t bytes) {
    return plat::GetProfileString(ConnectCfg(), section, key, def, bytes);
}

}  // namespace

// The folder options are taken out first and the rest is read in order. Words it does not know are
// not refused but kept in args: "--demo connect" gives demo = true and args {"connect"}, which
// CommandLineIs then recognises.
bool ParseStartOptions(int argc, const char* const* argv, StartOptions& out, std::string* error) {
    plat::FolderOptions folders;
    if (!plat::ParseFolderOptions(argc, argv, folders, error)) return false;
    out.appDir = folders.appDir;
    out.homeDir = folders.homeDir;
    for (std::size_t i = 0; i < folders.rest.size(); ++i) {
        const std::string& a = folders.rest[i];
        if (a == "--demo") {
            out.demo = true;
        } else if (a == "--snapshot" || a.rfind("--snapshot=", 0) == 0) {
            if (a == "--snapshot") {
                if (i + 1 >= folders.rest.size()) {
                    if (error) *error = "--snapshot needs a file";
                    return false;
                }
                // Moves i past the file name, so the loop does not also put it into args.
                out.snapshot = folders.rest[++i];
            } else {
                out.snapshot = a.substr(std::string("--snapshot=").size());
            }
            // Both spellings meet here, so "--snapshot=" with nothing behind it is refused just
            // like an empty next word.
            if (out.snapshot.empty()) {
                if (error) *error = "--snapshot needs a file";
                return false;
            }
        } else {
            out.args.push_back(a);
        }
    }
    return true;
}

// Acts on whichScreen 2 and above. It replaces the values these switches and the first four button
// targets had until then, which is why OpenMainFrame calls it long after the settings were loaded.
void ApplySecondScreenSwitches() {
    ChromeSettings& chrome = GetChromeSettings();
    if (chrome.whichScreen < 2) return;
    g_CanDown = 0;
    g_DayWriteDisk = 0;
    g_NoAutoup = 1;
    const char* links[4] = {"HOTBLOCK", "SORT67", "F3", "MYPAD"};
    for (int i = 0; i < 4; ++i) {
        chrome.buttonTarget[i] = InternalLink(links[i]);
        chrome.buttonTargetLocal[i] = false;
    }
}

// The word must be the one argument left after the options: "connect" alone matches, "connect
// nodetect" matches neither word.
bool CommandLineIs(const StartOptions& options, const char* word) {
    return options.args.size() == 1 && options.args[0] == word;
}

CMainApp::CMainApp(StartOptions options) : options_(std::move(options)) { g_pMainApp = this; }

// Covers a way out that did not reach the ExitInstance call in Run, such as an exception. The
// pointer is cleared just when it still names this object.
CMainApp::~CMainApp() {
    if (!exited_) ExitInstance();
    if (g_pMainApp == this) g_pMainApp = nullptr;
}

// Returns 0, the failure result of InitInstance, so a step can end with "return Fail(...)". Run
// compares the name with "login" and "risk disclosure", so renaming either of them changes the
// exit code.
int CMainApp::Fail(const char* step) {
    failedStep_ = step;
    return 0;
}

// Carries over the two folders and the demo switch, but neither args nor the snapshot file: a
// program started with "connect" is restarted without that word.
std::vector<std::string> CMainApp::RestartCommand() const {
    std::vector<std::string> argv = {options_.programFile.empty() ? ProgramFilePath() : options_.programFile};
    if (!options_.appDir.empty()) argv.insert(argv.end(), {"--appdir", options_.appDir});
    if (!options_.homeDir.empty()) argv.insert(argv.end(), {"--home", options_.homeDir});
    if (options_.demo) argv.push_back("--demo");
    return argv;
}

// The program and user folders; the demo seeds its own folder and starts its host first.
bool CMainApp::PrepareFolders() {
    plat::FolderSettings settings;
    settings.appDir = options_.appDir;
    settings.homeDir = options_.homeDir;
    settings.shareFolder = options_.shareFolder;
    std::string error;
    if (options_.demo) {
        std::string folder;
        const std::string share = options_.shareFolder.empty() ? plat::DefaultShareFolder() : options_.shareFolder;
        if (!PrepareDemoFolder(options_.appDir, share, folder, &error)) {
            DataLog("demo: " + error);
            return false;
        }
        demoHost_ = std::make_unique<DemoHostProcess>();
        if (!demoHost_->Start(folder, options_.demoHostProgram, 10000, &error)) {
            DataLog("demo: " + error);
            return false;
        }
        // From here on the seeded folder is the program folder, and the folder given with --appdir
        // has served just as input to PrepareDemoFolder.
        settings.appDir = folder;
    }
    plat::StartupFolders folders;
    if (!plat::ResolveStartupFolders(settings, folders, &error)) {
        DataLog("folders: " + error);
        return false;
    }
    g_AppPath = folders.app;
    // Stays empty unless a home folder was given; InitInstance passes it on to SetupUserFolders.
    chosenHome_ = options_.homeDir.empty() ? std::string() : folders.home;
    return true;
}

// OpenMainFrame starts the second screen's copy with the word "connect" too, so the whichScreen
// test is what keeps that copy from touching the shortcuts and files.
void CMainApp::ShortcutUpkeep() {
    if (!CommandLineIs(options_, "connect") || GetChromeSettings().whichScreen >= 2) return;
    const std::string make = CfgText("Other", "AutoupMakeLinkName", "", 260);
    if (!make.empty() && CreateDesktopShortcut(make, ProgramFilePath()) == 1) NotifyShellFolder(0, make);
    for (const char* key : {"AutoupDeleteLinkName1", "AutoupDeleteLinkName2"}) {
        const std::string name = CfgText("Other", key, "", 260);
        if (!name.empty()) DeleteDesktopShortcut(name);
    }
    for (const char* key : {"AutoupDeleteFile1", "AutoupDeleteFile2"}) {
        const std::string name = CfgText("Other", key, "", 260);
        // Only a file of the program folder itself, never a path elsewhere.
        if (!name.empty() && plat::IsPlainChildName(plat::Utf8ToGbk(name)))
            plat::DeleteFile(g_AppPath + name);
        else if (!name.empty())
            DataLog("connect.cfg [Other] " + std::string(key) + " is not a file name of the program folder");
    }
}

void CMainApp::ReadVersionTexts() {
    const std::string version = plat::GetProfileString(g_AppPath + "mainver.cfg", "VERSION", "MAINVERSION", "5.81", 9);
    g_VersionText = version.substr(0, 8);
    g_AppTitle = CfgText("Other", "PreName", "穹岱汐集成版", 256);
    const std::string info = CfgText("Other", "VynInfoIniName", "vyninfo.ini", 256);
    // A value that is not a plain file name is replaced by the default, while an empty one leaves
    // g_InfoIniName as it was.
    if (!info.empty()) g_InfoIniName = plat::IsPlainChildName(plat::Utf8ToGbk(info)) ? info : "vyninfo.ini";
    g_LogoAdvert = CfgText("Other", "LogoAdvert", "", 198);
}

// Without the custom menu no library is needed, which counts as success. A false result makes
// InitInstance end the start.
bool CMainApp::LoadResourceLibrary() {
    if (!g_CustomMenu) return true;
    const int which = GetChromeSettings().whichScreen;
    std::string name = g_Edition.resourceLibrary;
    if (which == 1) name = "skinpak_d1.dll";
    else if (which == 2) name = "skinpak_d2.dll";
    // This fallback concerns the edition's own library: with whichScreen 0 and no "skinpak.dll" in
    // the program folder the name becomes "skinpak2.dll", while the names for screens 1 and 2 are
    // used as they are.
    if (name == "skinpak.dll" && plat::ResolveExisting(g_AppPath + name).empty()) name = "skinpak2.dll";
    g_Edition.resourceLibrary = name;
    MoveResourceLibraries(g_Edition.resourceLibrary, g_Edition.ribbonLibrary);
    const plat::ResModule m = plat::IsPlainChildName(name) ? plat::LoadResourceModule(g_AppPath + name) : plat::kNoModule;
    if (m == plat::kNoModule) return false;
    // Set after a successful load and not before, since ExitInstance frees whatever module other
    // than the program's own it finds here.
    g_hResDll = m;
    return true;
}

// The services that lower layers reach through their hooks, once the folders are known.
void CMainApp::InstallStartupHooks() {
    InstallApplicationServices();
    InstallSysDataHooks();
    InstallLoginServices();
    RegisterIntradayUnits();
    RegisterKLineUnit();
    InstallKLineServices();
    InstallKLinePainters();
    InstallKLineDialogs();
    LoadKLineCursors();
    LoadChartCursors();  // the hand and drawn-line cursors of both charts
    InstallKLineUserLines();
    RegisterCostUnit();
    InstallInternalUrlDispatch();
    InstallTradeLauncher();
    InstallFrameViewServices();
    // Chrome: the caption bar's and child frames' menus are built by the frame's menu builders.
    InstallFrameMenuHooks();
    InstallFunctionTreeServices();
    InstallRollInfoServices();  // the rolling rows' titles, from the information library's slots
    InstallGridSpecialTabs();  // auxiliary commands: the grid's market and signal tabs
    InstallInfoLibCalls();     // the charts' mine calls, from the information library
    InstallViewSwitch();
    InstallKeyboardSpirit();
    InstallHistoryDayServices();
    GetDataHooks().connectExtHostOnDemand = [] {
        // Success needs both the return value and ok. Starting ok at 0 makes a call that never
        // sets it count as not connected.
        int ok = 0;
        return EnsureExtMarketConnected(1, &ok) != 0 && ok != 0;
    };
    GetCoreHooks().extHostOnline = [] { return g_ExtHostOnline.load() != 0; };
    GetCoreHooks().progress = &g_ProgressSink;
    // InstallLoginServices has already put the user name, password and login value into these
    // services. Starting from an empty structure instead of the current one would lose them.
    ExtHostServices ext = GetExtHostServices();
    ext.stateFlag32 = [] { return g_pStateFlags ? g_pStateFlags->words[32] : 0u; };
    SetExtHostServices(std::move(ext));
    InstallAutoUpNoticeWriter();
}

// Cancel and an exception both post the quit message and return false. Logging in and choosing to
// work offline both return true; InitInstance tells them apart by g_OfflineMode.
bool CMainApp::RunLogin() {
    try {
        LoginDlg dlg(nullptr, true);
        dlg.autoConnect = CommandLineIs(options_, "connect");
        if (dlg.DoModal() == IDCANCEL) {
            plat::PostQuitMessage(0);
            return false;
        }
    } catch (const std::exception&) {
        ShowMessage(nullptr, "登录过程中出现未知错误，请重新运行本程序!", MB_OK | MB_ICONWARNING);
        plat::PostQuitMessage(0);
        return false;
    }
    // The dialog stood in for both during the login and is destroyed by now, so neither pointer
    // may go on naming it.
    g_pConnectDlg = nullptr;
    g_pMainFrame = nullptr;
    return true;
}

// Returns false when the window cannot be created, with frame_ empty again. On success the frame
// is placed and shown, but has no view until OpenFirstView runs.
bool CMainApp::OpenMainFrame() {
    RegisterDocTemplates(templates);
    frame_ = std::make_unique<CMainFrame>();
    // With the title "qova" and the version "5.81" the caption becomes "qovaV5.81".
    const std::string title = g_ShowVersoin ? g_ProductTitle + "V" + g_VersionText : g_ProductTitle;
    if (!frame_->Create(title, g_CustomMenu != 0)) {
        frame_.reset();
        return false;
    }
    frame_->SetQuitOnDestroy(true);
    frame_->SetDocTemplates(&templates);
    // Creation chrome: the demo opens the side bar on its function tree.
    if (options_.demo && frame_->SideBarPage(0) >= 0) frame_->SideBar().SetActivePage(frame_->SideBarPage(0));
    if (!g_CustomMenu) templates.SetSharedMenu(&frame_->MainMenu());

    ApplySecondScreenSwitches();
    const ChromeSettings& chrome = GetChromeSettings();
    if (chrome.whichScreen == 2) {
        const plat::Rect r = frame_->GetWindowRect();
        // Puts the left edge 200 pixels beyond the screen width, so at 1920 pixels x is 2120.
        // SWP_NOSIZE makes the width and height passed here have no effect.
        frame_->SetWindowPos(nullptr, plat::GetSystemMetrics(SM_CXSCREEN) + 200, 0, r.Width(), r.Height(),
                             SWP_NOSIZE | SWP_NOZORDER);
    } else if (chrome.whichScreen == 1 && !plat::IsProgramRunningIn(g_AppPath + "dp2/")) {
        // The second screen's copy: this program in the "dp2" folder, told to connect at once.
        const std::vector<std::string> argv = {options_.programFile.empty() ? ProgramFilePath() : options_.programFile,
                                               "--appdir", g_AppPath + "dp2/", "connect"};
        std::string error;
        // A failed start of the second copy is logged and does not stop this one.
        if (!plat::StartProgram(argv, {}, nullptr, &error)) DataLog("dp2: not started (" + error + ")");
    }

    // A saved rectangle counts when its width and height are both positive; four zeros give 0 - 0
    // = 0 and so the default placement. A rectangle that counts also replaces the second-screen
    // position set above.
    const bool placed = g_SaveMainRect_Right - g_SaveMainRect_Left > 0 && g_SaveMainRect_Bottom - g_SaveMainRect_Top > 0;
    if (placed) {
        frame_->MoveWindow(plat::Rect{g_SaveMainRect_Left, g_SaveMainRect_Top, g_SaveMainRect_Right, g_SaveMainRect_Bottom});
        frame_->ShowWindow(SW_SHOW);
    } else {
        frame_->ShowWindow(g_EmbedTabSel != 2 ? SW_SHOWMAXIMIZED : SW_SHOW);
    }
    frame_->UpdateWindow();
    return true;
}

// Tries the home page, then the user's layout page, then the grid. If the chosen view cannot be
// opened, the grid is opened in its place.
void CMainApp::OpenFirstView() {
    std::string first = "Grid";
    g_StartWithLayoutPage = 0;
    if (g_HasHomePage && g_ShowHomePage == 1 && !g_Edition.homePageBlock) {
        first = "HomePage";
    } else if (!g_UserDef_CudPad.empty() && (FindLayoutPageByShortName(g_UserDef_CudPad, 0) >= 0 ||
                                             FindLayoutPage(g_UserDef_CudPad, 0) >= 0)) {
        first = "Com2";
        // Set before OpenDocument, so the view can already read it while it is being made.
        g_StartWithLayoutPage = 1;
    }
    plat::MdiChildWnd* child = frame_->OpenDocument(templates, first);
    if (!child && first != "Grid") {
        g_StartWithLayoutPage = 0;
        child = frame_->OpenDocument(templates, "Grid");
    }
    // The first child stays while the frame lives: its Close is greyed.
    if (child) {
        if (plat::Menu* sys = plat::GetSystemMenu(child, false, true)) sys->EnableMenuItem(SC_CLOSE, MF_GRAYED);
        g_hStartupChild = child->hwnd();
    }
    frame_->SetActiveWindow();
    g_MenuDrawStyle = g_MenuMode ? 3 : 1;
}

// Returns 1 once the frame and its first view are up, and 0 through Fail otherwise. A failed step
// cleans up nothing itself: what the earlier steps made is left to ExitInstance, which Run calls
// in both cases.
int CMainApp::InitInstance() {
    // 1: the folders (the command line, the current folder, the per-user folder).
    if (!PrepareFolders()) return Fail("folders");
    const std::string cfg = ConnectCfg();
    // 2, 3: the early switches and the log (a refused copy's lines are its only writes).
    LoadStartupSwitches(cfg);
    InstallLogWriter();
    if (g_HasLog) g_Log.Open(1, g_AppPath, "vuro");
    // 4: one copy per program folder.
    GuardSwitches guard;
    guard.terminalMode = GetChromeSettings().terminalMode;
    guard.whichScreen = GetChromeSettings().whichScreen;
    guard.onlyOne = g_OnlyOne;
    guard.noDetect = CommandLineIs(options_, "nodetect");
    const GuardResult passed = RunInstanceGuard(g_AppPath, guard);
    lockTaken_ = passed.lockHeld;
    if (!passed.goOn) {
        // Makes ExitInstance return before its first step, so a refused copy neither saves quote
        // caches nor starts the program again.
        refused = 1;
        return Fail("guard");
    }
    // 6
    ShortcutUpkeep();
    // 7
    if (!InitSharedState()) return Fail("shared state");
    // 8, 9
    ReadVersionTexts();
    LoadProgramSwitches(cfg);
    // 10: folders, then the services that read them.
    const UserFolderSwitches yyb = SetupUserFolders(chosenHome_);
    g_ShareMode = yyb.shareMode;
    // A first value: step 26 sets it back to 0 for a wide-screen edition or one whose caption 4 is
    // empty.
    g_InitAutoConnectHQ = yyb.initAutoConnectHQ;
    g_UserModulePath = g_AppPath + "T0001/";
    g_SysModulePath = g_AppPath + "figs/";
    g_VipDocPath = g_F10Path;
    plat::TheUserStore().SetFolder(g_HomePath);
    CreateDataFolders();
    MigrateUserFiles();
    InstallStartupHooks();
    // 11, 12
    LoadStartupSettings();
    // Creation chrome: the demo shows the side bar with its function tree.
    if (options_.demo) g_bTreeShow = 1;
    // Comes after LoadStartupSettings, so the free login is preset whatever tab was set before;
    // whichScreen 1 keeps its tab.
    if (GetChromeSettings().whichScreen != 1) g_LoginTab = 1;
    // 14 .. 16
    g_CustomMenu = CfgInt("Version", "CustomMenu", 0);
    g_CustomJCB = CfgInt("Version", "CustomJCB", 0);
    if (g_CustomJCB) g_Edition.brokerModule = 1;
    g_QSID = "ubinotwb8";
    // Has to come before the copy into g_HostFileName, because the version check further down
    // tests the file of that name.
    if (g_HKVersionOn) g_Edition.hostFileName = "sscomte.dat";
    g_HostFileName = g_Edition.hostFileName;
    // 17
    if (!LoadResourceLibrary()) {
        ShowMessage(nullptr, "加载资源文件失败!", MB_OK | MB_ICONWARNING);
        return Fail("resource library");
    }
    // 18: the maker's modules of this program are built in; each reports loaded.
    if (g_Edition.reportEngine && plat::ResolveExisting(g_AppPath + "VynUpex.exe").empty()) {
        ShowMessage(nullptr, "缺少穹岱汐AppStore的核心VynUpex文件!", MB_OK | MB_ICONWARNING);
        return Fail("report engine");
    }
    // 19
    if (g_Edition.wideScreen && plat::GetSystemMetrics(SM_CXSCREEN) < 1024)
        ShowMessage(nullptr, "提示：建议将显示器的屏幕区域设置为 1024 X 768 以上分辨率", MB_OK | MB_ICONWARNING, 1, "");
    // 20
    if (!CheckVersionFile(g_HostFileName)) {
        ShowMessage(nullptr, "版本文件不匹配!", MB_OK | MB_ICONWARNING);
        return Fail("version file");
    }
    // 21
    LoadColumnAndAlertFiles();
    // The charts' shared state from the options and "user_fx.dat" just read.
    ResetKLineContext();
    LoadColorSchemes();
    if (g_EnableClassXP) gear::ClassXP(0, 1);
    g_DrawHelper.RebuildSchemeObjects();
    g_DrawLineStore.Load();
    LoadOverlaySettings();
    LoadCompanyBranchList();
    // 22 .. 24: the shared objects.
    g_pMainHostConn = new QuoteConnection(0);
    g_pExtHostConn = new QuoteConnection(1);
    // InstallLoginServices has normally made the module already, so this is a second try for when
    // it left none.
    if (!g_pUserComm) g_pUserComm = NewUserCommModule();
    g_pRequestBuffer = new RequestBuffer();
    if (!g_pUserComm || g_pRequestBuffer->Init() != 1) {
        plat::PostQuitMessage(0);
        return Fail("shared objects");
    }
    // 25
    ReadHostFile(7, false, g_HostFileKey);
    // 26
    if (g_Edition.forbidTradingTabs || g_Edition.forceEmbeddedTrading) {
        // If both switches are set, forbidTradingTabs decides and the selection is 0.
        g_EmbedTabSel = g_Edition.forbidTradingTabs ? 0 : 1;
        // Caption 4 is among those cleared, so the next test takes its first branch and
        // g_InitAutoConnectHQ ends as 0.
        for (int i = 3; i < 6; ++i) g_Edition.modeCaptions[i].clear();
        if (g_Edition.forceEmbeddedTrading) g_Edition.embeddedTrading = 1;
    }
    if (g_Edition.wideScreen || g_Edition.modeCaptions[4].empty()) {
        g_InitAutoConnectHQ = 0;
    } else if (g_InitAutoConnectHQ) {
        g_EmbedTabSel = 1;
        g_SaveEmbedTabSel = 0;
    }
    // 27
    if (g_VynUseCount == 1 && g_RiskDisclosureMode == 1 && HasRiskDisclosureText()) {
        // An answer other than IDOK ends the start, but Run takes it as the user's choice and
        // returns exit code 0.
        RiskDisclosureDlg risk;
        if (risk.DoModal() != IDOK) {
            plat::PostQuitMessage(0);
            return Fail("risk disclosure");
        }
    }
    // 28
    ClearNeedNoteTexts();
    // 29: the logo splash closes itself.
    if (g_Edition.logoSplash) {
        const std::string logo = plat::ResolveExisting(g_AppPath + "logo.gif");
        // Without the picture file the splash is left out and the start goes on.
        if (!logo.empty()) {
            SplashDlg splash;
            splash.imagePath = logo;
            splash.DoModal();
        }
    }
    // 30: the network areas.
    g_pNetAreaTable = new NetAreaTable();
    if (g_pNetAreaTable->Load(g_HasAreas != 0) != 1) {
        ShowMessage(nullptr, "模块配置装载失败!请检查运行环境是否正确.", MB_OK | MB_ICONERROR);
        plat::PostQuitMessage(0);
        return Fail("network areas");
    }
    // Asks while no area is chosen (a value below 0) and the table offers at least one. The start
    // goes on however the dialog ends.
    if (g_CurArea < 0 && g_pNetAreaTable->GetAreaCount() >= 1) {
        ChooseNetAreaDlg areas;
        areas.DoModal();
    }
    // 31, 33
    if (!RunLogin()) return Fail("login");
    // 32
    SplashWnd::Show(nullptr);
    g_MainHostOnline = g_OfflineMode ? 0 : 1;
    // 34: the instrument store of this login.
    ResetSessionStores();
    // A store that already exists is saved and deleted first, since the assignment below would
    // otherwise lose it together with its unsaved caches.
    if (g_pStockDataManager) {
        g_pStockDataManager->SaveQuoteCaches();
        delete g_pStockDataManager;
    }
    // Made after the login, because the login brings up to date the code tables that are loaded
    // next.
    g_pStockDataManager = new StockDataManager();
    storeMade_ = true;
    if (g_pStockDataManager->LoadCodeTables(g_OfflineMode) != 1) {
        plat::PostQuitMessage(0);
        return Fail("code tables");
    }
    // 35
    LoadSessionLists();
    ResetQuoteState();
    FormulaEngineInit();
    // 37
    if (g_pStateFlags && g_pStateFlags->forcedRoll) {
        GetChromeSettings().supportStatusRoll = 1;
        GetChromeSettings().rollOpen[0] = 1;
    }
    // 38
    LoadIndicatorTemplates();
    LoadIndicatorBindings();
    LoadLayoutPageList();
    LoadNeedNoteTexts();
    // 39
    if (g_HasHomePage && g_ShowHomePage > 0 && !g_Edition.homePageBlock) g_bTreeShow = 0;
    // Clears the home page before OpenFirstView, which then cannot choose it. The side bar test
    // above has still seen the earlier value of g_HasHomePage.
    if (g_EmbedTabSel == 2) {
        g_HasHomePage = 0;
        GetChromeSettings().hasTopHomePage = 0;
    }
    // 40
    LoadSystemBlockTables();
    LoadUserBlockList();
    ReloadUserBlockLists();
    LoadWebPageLists();
    // 41 .. 49
    if (!OpenMainFrame()) return Fail("main frame");
    OpenFirstView();
    // The frame is up: the splash gives way (the end of the frame's start does this too).
    HideSplash();
    return 1;
}

// Hands frameworkResult back unchanged and notes the name of each finished step in exitSteps_.
// Each release has its own test, so the steps whose objects were never made are passed over.
int CMainApp::ExitInstance(int frameworkResult) {
    if (exited_) return frameworkResult;
    // Set before any work, so a second call, such as the one in the destructor, returns at once.
    exited_ = true;
    auto step = [this](const char* name) { exitSteps_.emplace_back(name); };
    if (refused) return frameworkResult;
    if (lockTaken_) {
        plat::ReleaseProgramLock();
        lockTaken_ = false;
        step("lock");
    }
    g_DrawHelper.DeleteSchemeObjects();
    step("drawing objects");
    if (g_pStockDataManager) {
        // The caches are saved from the store itself, so this has to come before the delete.
        g_pStockDataManager->SaveQuoteCaches();
        step("quote caches");
        delete g_pStockDataManager;
        g_pStockDataManager = nullptr;
        step("instrument store");
    }
    // The event table, the network areas and the classifications, in this order; then the day package.
    if (g_pStockEventTable) {
        DestroyStockEventTable();
        step("event table");
    }
    if (g_pNetAreaTable) {
        delete g_pNetAreaTable;
        g_pNetAreaTable = nullptr;
        step("network areas");
    }
    if (g_pCategoryManager || g_pExtDayPackage) {
        // Both are noted beforehand, because after the release the pointers no longer tell what
        // there was to free.
        const bool categories = g_pCategoryManager != nullptr;
        const bool package = g_pExtDayPackage != nullptr;
        ReleaseCoreServices();  // the classifications, then the day package (closing both files)
        if (categories) step("classifications");
        if (package) step("day package");
    }
    if (g_pRequestBuffer) {
        delete g_pRequestBuffer;
        g_pRequestBuffer = nullptr;
        step("request buffer");
    }
    if (g_pMainHostConn) {
        g_pMainHostConn->Disconnect();
        delete g_pMainHostConn;
        g_pMainHostConn = nullptr;
        step("main connection");
    }
    if (g_pExtHostConn) {
        g_pExtHostConn->Disconnect();
        delete g_pExtHostConn;
        g_pExtHostConn = nullptr;
        step("extended connection");
    }
    if (g_pUserComm) {
        ReleaseLoginServices();
        step("user-data module");
    }
    if (g_pFormulaCalc) {
        FormulaEngineExit();
        step("formula engine");
    }
    ResetMarketEvents();
    if (!g_StartupWorkBuf.empty()) {
        ReleaseWorkBuffers();
        step("work buffers");
    }
    // The program's own module and the "no module" value are not freed. Going back to
    // kProgramModule leaves no handle to a library that is no longer loaded.
    if (g_hResDll != plat::kProgramModule && g_hResDll != plat::kNoModule) {
        plat::FreeResourceModule(g_hResDll);
        g_hResDll = plat::kProgramModule;
        step("resource library");
    }
    if (g_pStateFlags) {
        ReleaseStateFlags();
        step("state flags");
    }
    frame_.reset();
    if (demoHost_) {
        // The host is stopped after both connections were closed above, so it does not vanish
        // under a live link.
        demoHost_->Stop();
        demoHost_.reset();
        step("demo host");
    }
    // Comes last: the program lock is released and the demo host stopped by now, so the new copy
    // is not refused by the lock of this one.
    if (g_RestartOnExit) {
        std::string error;
        if (plat::StartProgram(RestartCommand(), {}, nullptr, &error))
            step("restart");
        else
            DataLog("restart: " + error);
    }
    return frameworkResult;
}

int CMainApp::Run() {
    if (!options_.snapshot.empty()) {
        // Modal loops run for real; only message boxes answer at once.
        plat::modal::SetMode(plat::ModalMode::Interactive);
        plat::modal::SetBoxesAnswerAtOnce(true);
    }
    if (!InitInstance()) {
        // A refused risk disclosure or a cancelled login is the user's own choice to quit.
        const int code = failedStep_ == "login" || failedStep_ == "risk disclosure" ? 0 : kExitStartFailed;
        // Messages still waiting are handled here, while the objects they may need have not yet
        // been released.
        plat::EventLoop::Get().PumpMessages();
        return ExitInstance(code);
    }
    const int result = options_.snapshot.empty() ? plat::EventLoop::Get().Run() : RunSnapshot();
    return ExitInstance(result);
}

// The watch lives as long as the event loop. Its own result wins when it is not 0; with a watch
// result of 0 and a loop result of 3 the function returns 3. Without a demo host the process id
// passed is 0.
int CMainApp::RunSnapshot() {
    SnapshotWatch watch(*frame_, options_.snapshot, options_.snapshotTimeoutMs, demoHost_ ? demoHost_->Pid() : 0);
    const int loop = plat::EventLoop::Get().Run();
    return watch.Result() != 0 ? watch.Result() : loop;
}
